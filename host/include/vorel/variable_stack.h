#pragma once

/* The host side of a call: the variables at argument positions, the call's failure flag and the
 * error output. The vorel program and the tests drive plug-in calls through these. */

#include <stddef.h>

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

enum vorel_value_kind { VOREL_VALUE_NONE = 0, VOREL_VALUE_STRINGS = 1, VOREL_VALUE_REALS = 2 };

/* Positions run from 1 to VOREL_STACK_POSITIONS. */
enum { VOREL_STACK_POSITIONS = 64 };

/* Drops every variable at every position, clears the failure and published flags and the output
 * slots. Call before setting up each call. */
VOREL_HOST_API void vorel_stack_reset(void) VOREL_NOEXCEPT;

/* Stores a copy of a rows x cols matrix (column-major) at position (1-based). Returns 1, or 0
 * when the position is out of range or memory is exhausted. */
VOREL_HOST_API int vorel_stack_set_strings(int position, int rows, int cols,
                                           const char *const *elements) VOREL_NOEXCEPT;
VOREL_HOST_API int vorel_stack_set_reals(int position, int rows, int cols,
                                         const double *values) VOREL_NOEXCEPT;

/* What a position holds, its shape, and its elements (column-major index). Strings stay owned by
 * the stack until the next reset or until the position is replaced. vorel_stack_shape returns 1,
 * or 0 (and a 0 x 0 shape) for an empty position; vorel_stack_string returns null and
 * vorel_stack_real NaN when the position holds no such element. */
VOREL_HOST_API enum vorel_value_kind vorel_stack_kind(int position) VOREL_NOEXCEPT;
VOREL_HOST_API int vorel_stack_shape(int position, int *rows, int *cols) VOREL_NOEXCEPT;
VOREL_HOST_API const char *vorel_stack_string(int position, int index) VOREL_NOEXCEPT;
VOREL_HOST_API double vorel_stack_real(int position, int index) VOREL_NOEXCEPT;

/* Nonzero when a report (Vorelerror, printError, a failed count check) happened since the reset. */
VOREL_HOST_API int vorel_call_failed(void) VOREL_NOEXCEPT;

/* The error number of the first report since the reset, 0 when there was none. */
VOREL_HOST_API int vorel_call_error_number(void) VOREL_NOEXCEPT;

/* Nonzero when putlhsvar_ published the outputs since the reset. */
VOREL_HOST_API int vorel_outputs_published(void) VOREL_NOEXCEPT;

/* Where error reports go: each whole message, once formatted. Null restores standard error. The
 * sink is called from the host's C interface and must not throw. */
typedef void (*vorel_error_sink)(const char *message, void *user);
VOREL_HOST_API void vorel_set_error_sink(vorel_error_sink sink, void *user) VOREL_NOEXCEPT;

VOREL_EXTERN_C_END
