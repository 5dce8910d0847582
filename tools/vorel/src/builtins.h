#pragma once

#include <ostream>

#include "interpreter.h"

namespace vorel {

// Defines ascii, size, disp, readlines, writelines, help, who, clear, quit and exit; disp, help
// and who write to out.
void define_builtins(Interpreter &interpreter, std::ostream &out);

}  // namespace vorel
