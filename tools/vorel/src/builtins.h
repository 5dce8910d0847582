#pragma once

#include <ostream>

#include "interpreter.h"

namespace vorel {

// Defines ascii, size, disp, readlines, writelines, help, quit and exit; disp and help write to
// out.
void define_builtins(Interpreter &interpreter, std::ostream &out);

}  // namespace vorel
