#pragma once

#include <marlet_common/export.h>

// Everything the host library offers to modules and to the vorel program.
#define VOREL_HOST_API MARLET_EXPORT
