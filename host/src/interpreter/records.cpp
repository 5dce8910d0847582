// The interpreter's shared records. Modules built against the host read fields at fixed byte
// offsets, so the layout is part of the host's interface.

#include <stddef.h>

#include <vorel/api_vorel.h>
#include <vorel/interpreter.h>

// The offsets and sizes that modules rely on are checked where the records are declared.
static_assert(sizeof(api_context) == sizeof(void *));

extern "C" {

com_record com_;
intervorel_record intervorel_;
api_context *pvApiCtx;

}  // extern "C"
