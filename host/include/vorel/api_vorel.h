#pragma once

/* The host's variable API: how a command reads its arguments and creates its results. */

#include <stdint.h>

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

/* The API context; the host keeps a pointer to it in pvApiCtx. A plug-in entry creates it (one
 * pointer, a host block) when pvApiCtx is null; it belongs to the host from then on. */
struct api_context {
  const char *name; /* the interpreter function being run; points at the caller's constant */
};
VOREL_HOST_API extern struct api_context *pvApiCtx;

/* Error record of the variable API: seven 32-bit words, the first the code (0 = success). The
 * rest is the host's own; callers only hand the record to printError. */
struct api_error {
  int32_t code;
  int32_t position; /* argument position concerned, or 0 */
  int32_t reserved[5];
};
VOREL_LAYOUT_CHECK(sizeof(struct api_error) == 7 * 4, "api_error is seven 32-bit words");

/* An interpreter variable, opaque to modules. */
typedef struct vorel_variable vorel_variable;

/* Finds the variable at argument position (1-based). */
VOREL_HOST_API struct api_error getVarAddressFromPosition(struct api_context *ctx, int position,
                                                          vorel_variable **variable) VOREL_NOEXCEPT;

/* Nonzero when the variable is a string matrix. */
VOREL_HOST_API int isStringType(struct api_context *ctx, vorel_variable *variable) VOREL_NOEXCEPT;

/* Reads a string matrix in three phases. With lengths and strings null: fills rows and cols.
 * With lengths given and strings null: fills rows * cols byte lengths (without terminator),
 * column-major. With both given: copies each element, NUL-terminated, into strings[i], which
 * must hold lengths[i] + 1 bytes. */
VOREL_HOST_API struct api_error getMatrixOfString(struct api_context *ctx, vorel_variable *variable,
                                                  int *rows, int *cols, int *lengths,
                                                  char **strings) VOREL_NOEXCEPT;

/* Creates a new string-matrix variable at position from rows * cols NUL-terminated strings,
 * column-major. The strings are copied; the caller keeps its array. */
VOREL_HOST_API struct api_error createMatrixOfString(struct api_context *ctx, int position,
                                                     int rows, int cols,
                                                     const char *const *strings) VOREL_NOEXCEPT;

/* Prints a variable-API error through the host's error output and marks the call failed. */
VOREL_HOST_API int printError(struct api_error *error, int message_index) VOREL_NOEXCEPT;

VOREL_EXTERN_C_END
