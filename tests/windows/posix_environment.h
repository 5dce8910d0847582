#pragma once

// setenv and unsetenv, which Windows' C runtime lacks, for the tests that set a variable of their
// own process (put in front of their sources by tests/CMakeLists.txt).

#include <stdlib.h>

inline int setenv(const char *name, const char *value, int) {
  return _putenv_s(name, value);
}
// An empty value removes the variable.
inline int unsetenv(const char *name) {
  return _putenv_s(name, "");
}
