#pragma once

#include <marlet_common/export.h>

#define WINCOMPAT_API MARLET_EXPORT
