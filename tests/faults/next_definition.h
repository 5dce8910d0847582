#pragma once

// The definition that the dynamic linker would have bound a call to if the test program did not
// define the function itself: the library's own, which the program's definition hands calls on
// to.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace injected_faults {

template <typename Function>
Function *next_definition(const char *name) {
  void *symbol = dlsym(RTLD_NEXT, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "injected faults: no library defines %s\n", name);
    std::abort();
  }
  return reinterpret_cast<Function *>(symbol);
}

}  // namespace injected_faults
