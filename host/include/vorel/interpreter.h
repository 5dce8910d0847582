#pragma once

/* The interpreter's shared records and the calls that a plug-in's commands make on them. Entry
 * points with a trailing underscore follow the host's by-reference convention: every argument by
 * reference, then one trailing length (by value) for each string argument. */

#include <stddef.h>
#include <stdint.h>

#include <vorel/host_export.h>

VOREL_EXTERN_C_BEGIN

/* The interpreter's call record, filled by the host before it calls a plug-in's entry. */
struct com_record {
  int32_t reserved_0[8];
  int32_t fun; /* byte 32: 1-based index of the function called, in the plug-in's table */
  int32_t reserved_36;
  int32_t lhs; /* byte 40: number of outputs the caller asked for (fewer than 1 counts as 1) */
  int32_t rhs; /* byte 44: number of inputs passed (may arrive negative: read it clamped) */
  int32_t reserved_48[4];
};
VOREL_HOST_API extern struct com_record com_;

/* The interpreter's output slots: lhsvar[k] names the position of the variable that becomes
 * output k + 1. */
enum { VOREL_MAX_OUTPUTS = 8 };
struct intervorel_record {
  int32_t reserved[7169];
  int32_t lhsvar[VOREL_MAX_OUTPUTS]; /* byte 28676 onward */
};
VOREL_HOST_API extern struct intervorel_record intervorel_;

/* Modules read these words at fixed byte offsets: a build with another layout would talk past
 * the host, so every file that includes the records checks them. */
VOREL_LAYOUT_CHECK(offsetof(struct com_record, fun) == 32, "com_ function index at byte 32");
VOREL_LAYOUT_CHECK(offsetof(struct com_record, rhs) == 44, "com_ input count at byte 44");
VOREL_LAYOUT_CHECK(offsetof(struct intervorel_record, lhsvar) == 28676,
                   "intervorel_ output slot at byte 28676");

/* Checks the input (checkrhs_) or output (checklhs_) count of the call in com_ against
 * [*min, *max]. Nonzero when it lies within; otherwise the host reports, naming the function and
 * the count it expected, marks the call failed and returns 0. */
VOREL_HOST_API int checkrhs_(const char *name, const int *min, const int *max,
                             size_t name_length) VOREL_NOEXCEPT;
VOREL_HOST_API int checklhs_(const char *name, const int *min, const int *max,
                             size_t name_length) VOREL_NOEXCEPT;

/* Publishes the outputs that intervorel_.lhsvar names (the first com_.lhs of them, at least
 * one). Returns nonzero on success. */
VOREL_HOST_API int putlhsvar_(void) VOREL_NOEXCEPT;

/* A plug-in's command routine: receives the interpreter function's name, returns 0. */
typedef int (*vorel_command)(const char *name);

/* Runs command for the named function; the command publishes its own outputs with putlhsvar_. */
VOREL_HOST_API int vorel_gateway_without_putlhsvar(const char *name,
                                                   vorel_command command) VOREL_NOEXCEPT;

VOREL_EXTERN_C_END
