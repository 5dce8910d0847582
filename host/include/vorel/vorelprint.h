#pragma once

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

/* Reports a formatted error under the given error number through the host's error output
 * (standard error unless vorel_set_error_sink says otherwise) and marks the current call as
 * failed. Returns 0. */
VOREL_HOST_API int Vorelerror(int number, const char *format, ...) VOREL_NOEXCEPT
    __attribute__((format(printf, 2, 3)));

VOREL_EXTERN_C_END
