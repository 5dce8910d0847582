#pragma once

// The failures the interpreter raises: an Error is a message, where it happened, and whether it
// is the host's own report (a plug-in's), which is shown as it is, after FILE:LINE:COLUMN: in a
// program; OutOfMemory is where memory ran out.

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>

namespace vorel {

// 64-bit counts, so that no text that fits in memory can make them overflow.
struct SourcePosition {
  std::uint64_t line = 0;    // 1-based; 0 when not known yet
  std::uint64_t column = 0;  // 1-based, counted in characters
};

class Error : public std::runtime_error {
 public:
  explicit Error(const std::string &message, SourcePosition where = {}, bool from_host = false)
      : std::runtime_error(message), where_(where), from_host_(from_host) {}

  SourcePosition where() const { return where_; }
  void set_where(SourcePosition where) { where_ = where; }
  bool from_host() const { return from_host_; }

 private:
  SourcePosition where_;
  bool from_host_;
};

// A fault in the program text. incomplete() is true when the text ended inside an open bracket,
// so that the prompt can ask for another line instead of failing.
class SyntaxError : public Error {
 public:
  SyntaxError(const std::string &message, SourcePosition where, bool incomplete = false)
      : Error(message, where), incomplete_(incomplete) {}
  bool incomplete() const { return incomplete_; }

 private:
  bool incomplete_;
};

// Memory ran out while the expression at where() was evaluated: a std::bad_alloc, so that what
// handles one handles it, which needs no memory to carry its place.
class OutOfMemory : public std::bad_alloc {
 public:
  explicit OutOfMemory(SourcePosition where) noexcept : where_(where) {}
  SourcePosition where() const noexcept { return where_; }

 private:
  SourcePosition where_;
};

// Raised when the line being typed is abandoned (Ctrl-C at the prompt).
struct InputInterrupted {};

// Raised by quit and exit; unwinds to the program's top level, which ends with status 0.
struct QuitRequest {};

}  // namespace vorel
