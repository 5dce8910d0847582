/*
 * Builds matrix values from elements in column order, and joins values into larger ones. Both
 * joins first drop the empty parts and settle the common kind, then check the shared dimension and
 * the size before allocating the result. A horizontal join appends whole parts one after another,
 * while a vertical one has to interleave them column by column.
 */
#include "value.h"

#include <utility>

#include "error.h"
#include "messages.h"

namespace vorel {

Value Value::real(double value) {
  return reals(1, 1, {value});
}

Value Value::string(std::string text) {
  StringListBuilder builder;
  builder.push_back(text);
  return StringMatrix(1, 1, std::move(builder).finish());
}

Value Value::reals(int rows, int cols, std::vector<double> elements) {
  Value v;
  v.kind_ = Kind::reals;
  v.rows_ = rows;
  v.cols_ = cols;
  // strings_ stays empty here, as reals_ does in StringMatrix, so the memberwise == is decided by
  // the shape, the kind and the elements in use.
  v.reals_ = std::move(elements);
  return v;
}

Value Value::strings(int rows, int cols, const std::vector<std::string> &elements) {
  return StringMatrix(rows, cols, StringList(elements));
}

Value Value::StringMatrix(int rows, int cols, StringList elements) {
  Value v;
  v.kind_ = Kind::strings;
  v.rows_ = rows;
  v.cols_ = cols;
  v.strings_ = std::move(elements);
  return v;
}

std::string describe(const Value &value) {
  return format(value.is_strings() ? _("%dx%d string matrix") : _("%dx%d real matrix"),
                value.rows(), value.cols());
}

namespace {

// The non-empty parts, all of one kind; the kind of the result (reals when every part is empty).
std::vector<const Value *> nonempty_parts(const std::vector<Value> &parts, Value::Kind &kind) {
  // These point into parts, so they hold only while that vector is left alone.
  std::vector<const Value *> kept;
  for (const Value &part : parts) {
    // Skipped before its kind is looked at, so [] joins with strings without an error.
    if (part.empty()) continue;
    if (!kept.empty() && part.kind() != kept.front()->kind())
      throw Error(_("A matrix cannot mix strings and reals."));
    kept.push_back(&part);
  }
  kind = kept.empty() ? Value::Kind::reals : kept.front()->kind();
  return kept;
}

void check_size(std::size_t rows, std::size_t cols) {
  // Dividing keeps the test itself from overflowing, and zero rows never reach the division. With
  // 65536 rows the quotient is 32767, so 32768 columns are refused.
  if (rows > max_elements || cols > max_elements || (rows != 0 && cols > max_elements / rows))
    throw Error(_("Matrix too large."));
}

}  // namespace

Value concatenate_horizontally(const std::vector<Value> &parts) {
  Value::Kind kind;
  std::vector<const Value *> kept = nonempty_parts(parts, kind);
  // The shape of empty parts is lost: joining only 0x3 values gives the 0x0 real matrix.
  if (kept.empty()) return Value();
  if (kept.size() == 1) return *kept.front();
  const int rows = kept.front()->rows();
  std::size_t cols = 0;
  for (const Value *part : kept) {
    if (part->rows() != rows)
      throw Error(format(_("Elements of one matrix row must have the same number of rows (%d and "
                           "%d)."),
                         rows, part->rows()));
    cols += static_cast<std::size_t>(part->cols());
    // Checked after each part, so the sum stays bounded while it grows and the cast of cols to int
    // below cannot overflow.
    check_size(static_cast<std::size_t>(rows), cols);
  }
  // Column order makes a horizontal join a plain append.
  if (kind == Value::Kind::strings) {
    StringListBuilder out;
    std::size_t bytes = 0;
    // TextSize counts the NULs too, so the reserved text holds the whole result.
    for (const Value *part : kept) bytes += part->StringElements().TextSize();
    out.reserve(static_cast<std::size_t>(rows) * cols, bytes);
    for (const Value *part : kept)
      out.append(part->StringElements(), 0, part->StringElements().size());
    return Value::StringMatrix(rows, static_cast<int>(cols), std::move(out).finish());
  }
  std::vector<double> out;
  out.reserve(static_cast<std::size_t>(rows) * cols);
  for (const Value *part : kept)
    out.insert(out.end(), part->real_elements().begin(), part->real_elements().end());
  return Value::reals(rows, static_cast<int>(cols), std::move(out));
}

Value concatenate_vertically(const std::vector<Value> &parts) {
  Value::Kind kind;
  std::vector<const Value *> kept = nonempty_parts(parts, kind);
  if (kept.empty()) return Value();
  if (kept.size() == 1) return *kept.front();
  const int cols = kept.front()->cols();
  std::size_t rows = 0;
  for (const Value *part : kept) {
    if (part->cols() != cols)
      throw Error(format(_("Matrix rows must have the same number of columns (%d and %d)."), cols,
                         part->cols()));
    rows += static_cast<std::size_t>(part->rows());
    check_size(rows, static_cast<std::size_t>(cols));
  }
  // The check in the last round covered this very product, so it is at most max_elements.
  const std::size_t total = rows * static_cast<std::size_t>(cols);
  if (kind == Value::Kind::strings) {
    StringListBuilder out;
    std::size_t bytes = 0;
    for (const Value *part : kept) bytes += part->StringElements().TextSize();
    out.reserve(total, bytes);
    // Column c of a part is one run of rows() elements starting at c * rows(), so each is copied
    // whole. A 2x2 part stored as a b c d above a 1x2 part e f gives a b e c d f.
    for (int c = 0; c < cols; ++c)
      for (const Value *part : kept)
        out.append(part->StringElements(), static_cast<std::size_t>(c) * part->rows(),
                   static_cast<std::size_t>(part->rows()));
    return Value::StringMatrix(static_cast<int>(rows), cols, std::move(out).finish());
  }
  std::vector<double> out;
  out.reserve(total);
  // The same order an element at a time: 1 2 above 3 4 is stored as 1 3 2 4.
  for (int c = 0; c < cols; ++c)
    for (const Value *part : kept)
      for (int r = 0; r < part->rows(); ++r) out.push_back(part->real_at(r, c));
  return Value::reals(static_cast<int>(rows), cols, std::move(out));
}

}  // namespace vorel
