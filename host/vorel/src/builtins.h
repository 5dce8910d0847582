#pragma once

#include <ostream>

#include "interpreter.h"

namespace vorel {

// Defines ascii, size, disp, readlines, writelines and quit; disp writes to out.
void define_builtins(Interpreter &interpreter, std::ostream &out);

}  // namespace vorel
