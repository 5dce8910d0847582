// The interpreter's shared records. Modules built against the host read fields at fixed byte
// offsets, so the layout is part of the host's interface.

#include <stddef.h>

#include <vorel/api_vorel.h>
#include <vorel/interpreter.h>

static_assert(offsetof(com_record, fun) == 32 && sizeof(com_.fun) == 4);
static_assert(offsetof(com_record, rhs) == 44 && sizeof(com_.rhs) == 4);
static_assert(offsetof(intervorel_record, lhsvar) == 28676 && sizeof(intervorel_.lhsvar[0]) == 4);
static_assert(sizeof(api_error) == 7 * 4 && offsetof(api_error, code) == 0);
static_assert(sizeof(api_context) == sizeof(void *));

extern "C" {

com_record com_;
intervorel_record intervorel_;
api_context *pvApiCtx;

}  // extern "C"
