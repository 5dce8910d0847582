#pragma once

// An interpreter value: a rows x cols matrix of either byte strings or reals, stored in column
// order. Strings hold any bytes but NUL, so that each can be handed to C as it is.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "string_list.h"

namespace vorel {

class Value {
 public:
  enum class Kind { reals, strings };

  // The empty real matrix [].
  Value() = default;

  static Value real(double value);
  static Value string(std::string text);
  // Elements in column order; their count must be rows * cols.
  static Value reals(int rows, int cols, std::vector<double> elements);
  static Value strings(int rows, int cols, const std::vector<std::string> &elements);
  static Value StringMatrix(int rows, int cols, StringList elements);

  Kind kind() const { return kind_; }
  bool is_strings() const { return kind_ == Kind::strings; }
  int rows() const { return rows_; }
  int cols() const { return cols_; }
  std::size_t count() const { return static_cast<std::size_t>(rows_) * cols_; }
  bool empty() const { return count() == 0; }

  const std::vector<double> &real_elements() const { return reals_; }
  const StringList &StringElements() const { return strings_; }
  // The string elements moved out, the value left to be destroyed.
  StringList take_string_elements() && { return std::move(strings_); }
  // Element at row r, column c (0-based).
  double real_at(int r, int c) const { return reals_[static_cast<std::size_t>(c) * rows_ + r]; }
  std::string_view string_at(int r, int c) const {
    return strings_[static_cast<std::size_t>(c) * rows_ + r];
  }

  friend bool operator==(const Value &, const Value &) = default;

 private:
  Kind kind_ = Kind::reals;
  int rows_ = 0;
  int cols_ = 0;
  std::vector<double> reals_;
  StringList strings_;
};

// "1x3 string matrix", "2x2 real matrix": for messages.
std::string describe(const Value &value);

// Joins the values of one matrix row side by side: each needs the same number of rows. Empty
// values are left out. Throws Error when rows differ or strings meet reals.
Value concatenate_horizontally(const std::vector<Value> &parts);
// Stacks rows on top of each other: each needs the same number of columns.
Value concatenate_vertically(const std::vector<Value> &parts);

// The largest element count a value may have: the host's API counts in 32-bit integers.
inline constexpr std::size_t max_elements = 0x7fffffff;

}  // namespace vorel
