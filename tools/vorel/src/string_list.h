#pragma once

// A string matrix's elements as the interpreter keeps them: one block of text in which each
// element is followed by a NUL, and where each starts. A file of a million lines is then two
// blocks rather than a million, read into place and handed to C where it lies. Immutable and
// shared: a copy of a value costs nothing.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorel {

// Where each element of a text ends: 32-bit offsets while the text is below 4 GiB, which halves
// the memory of a file's million lines, 64-bit from the first end past that on.
class TextEnds {
 public:
  void reserve(std::size_t count);
  // Inline for the narrow ends, which a file's million lines each add one of.
  void push_back(std::size_t end) {
    if (!wide_ && end <= UINT32_MAX) {
      narrow_ends_.push_back(static_cast<std::uint32_t>(end));
    } else {
      push_back_wide(end);
    }
  }
  std::size_t operator[](std::size_t i) const { return wide_ ? wide_ends_[i] : narrow_ends_[i]; }
  std::size_t size() const { return wide_ ? wide_ends_.size() : narrow_ends_.size(); }
  bool empty() const { return size() == 0; }
  friend bool operator==(const TextEnds &a, const TextEnds &b);

 private:
  void push_back_wide(std::size_t end);

  bool wide_ = false;
  std::vector<std::uint32_t> narrow_ends_;
  std::vector<std::size_t> wide_ends_;
};

class StringList {
 public:
  StringList() = default;
  // Copies of the elements, none of which may hold a NUL.
  StringList(const std::vector<std::string> &elements);
  StringList(std::initializer_list<std::string_view> elements);

  // Takes text whose elements each end with a NUL (none within one), and ends[i], the offset
  // just past element i's NUL; the last end is text's size.
  StringList(std::string text, TextEnds ends);

  std::size_t size() const { return data_ ? data_->ends.size() : 0; }
  bool empty() const { return size() == 0; }
  // Element i without its NUL; i below size().
  std::string_view operator[](std::size_t i) const {
    const std::size_t start = begin_of(i);
    return {data_->text.data() + start, data_->ends[i] - 1 - start};
  }
  // Element i as a C string.
  const char *c_str(std::size_t i) const { return data_->text.data() + begin_of(i); }
  std::string_view front() const { return (*this)[0]; }
  // Every element followed by its NUL, one after the other.
  std::string_view text() const {
    return data_ ? std::string_view(data_->text) : std::string_view();
  }
  std::size_t TextSize() const { return text().size(); }
  // Where each element ends in text(), as given to the constructor; the list must not be empty.
  const TextEnds &ends() const { return data_->ends; }

  // Moves the text and ends out of a list that shares them with no other (a temporary's), and
  // leaves it empty; false, and the list unchanged, when another list holds them too.
  bool take_if_sole(std::string &text, TextEnds &ends) &&;

  class const_iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = std::string_view;
    const_iterator() = default;
    const_iterator(const StringList *list, std::size_t i) : list_(list), i_(i) {}
    std::string_view operator*() const { return (*list_)[i_]; }
    const_iterator &operator++() {
      ++i_;
      return *this;
    }
    const_iterator operator++(int) {
      const_iterator was = *this;
      ++i_;
      return was;
    }
    friend bool operator==(const const_iterator &, const const_iterator &) = default;

   private:
    const StringList *list_ = nullptr;
    std::size_t i_ = 0;
  };
  const_iterator begin() const { return {this, 0}; }
  const_iterator end() const { return {this, size()}; }

  friend bool operator==(const StringList &a, const StringList &b);

 private:
  friend class StringListBuilder;
  std::size_t data_end(std::size_t i) const { return data_->ends[i]; }

  struct Data {
    std::string text;
    TextEnds ends;
  };
  std::size_t begin_of(std::size_t i) const { return i == 0 ? 0 : data_->ends[i - 1]; }

  // Made as a Data, which take_if_sole may move from once no other list holds it.
  std::shared_ptr<const Data> data_;
};

// Makes a StringList an element at a time.
class StringListBuilder {
 public:
  void reserve(std::size_t count, std::size_t text_bytes);
  // An element, which must hold no NUL.
  void push_back(std::string_view element);
  // count elements that lie one after another in text, each followed by its NUL, lengths[i]
  // bytes before it: in one copy.
  void append_joined(const char *text, std::size_t count, const int *lengths);
  // Elements first to first + count - 1 of list, in one copy.
  void append(const StringList &list, std::size_t first, std::size_t count);
  std::size_t size() const { return ends_.size(); }
  StringList finish() &&;

 private:
  std::string text_;
  TextEnds ends_;
};

}  // namespace vorel
