#pragma once

// How much stack is left: the parser and the evaluator walk nested expressions by recursion, and
// refuse nesting that the stack cannot hold instead of overflowing it.

#include <cstddef>
#include <cstdint>

#include "error.h"

namespace vorel {

// Stack that nesting leaves free for the deepest work below it: a builtin reading or writing a
// file, the plug-in, the prompt's line editor reading the next line, a message being translated,
// an exception being thrown (more under the sanitizers, whose frames are larger).
inline constexpr std::size_t stack_reserve = 96 * 1024;

// The lowest address that the calling thread's stack may grow to; 0 when it cannot be known
// (nesting is then bounded by its count alone).
std::uintptr_t stack_floor();

// Whether more than stack_reserve bytes are left between the caller and floor, a stack_floor()
// of the calling thread. The stack grows down on every target the program is built for.
inline bool stack_left(std::uintptr_t floor) {
  const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
  return floor == 0 || (here > floor && here - floor > stack_reserve);
}

// Raises the error of nesting that the stack cannot hold, at where.
[[noreturn]] void throw_nesting_too_deep(SourcePosition where);

// The levels of nesting that one walk by recursion (a parse, a statement's evaluation) has
// open, and the floor of the stack of the thread that walks.
struct NestingDepth {
  std::uintptr_t floor = 0;
  int levels = 0;
};

// One level of nesting, open for as long as it lives. Each level past the first needs the stack
// left that stack_left asks for; the first is what any program needs, and is left to run as it
// would without nesting.
class NestingLevel {
 public:
  NestingLevel(NestingDepth &depth, SourcePosition where) : depth_(depth) {
    if (depth_.levels > 0 && !stack_left(depth_.floor)) throw_nesting_too_deep(where);
    ++depth_.levels;
  }
  ~NestingLevel() { --depth_.levels; }
  NestingLevel(const NestingLevel &) = delete;
  NestingLevel &operator=(const NestingLevel &) = delete;

 private:
  NestingDepth &depth_;
};

}  // namespace vorel
