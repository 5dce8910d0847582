#pragma once

#include <marlet_common/export.h>

// Everything the host library offers to modules and to the vorel program.
#define VOREL_HOST_API MARLET_EXPORT

// A compile-time check that C and C++ includers of the host's headers both make.
#ifdef __cplusplus
#define VOREL_LAYOUT_CHECK static_assert
#else
#define VOREL_LAYOUT_CHECK _Static_assert
#endif
