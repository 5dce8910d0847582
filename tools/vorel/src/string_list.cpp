/*
 * Packs strings into one text block with a table of end offsets, and shares the pair through a
 * reference-counted pointer. The builder grows both in step, so the last end equals the text's
 * size after each call that adds elements, and finish moves them into a list.
 */
#include "string_list.h"

#include <utility>

namespace vorel {

StringList::StringList(const std::vector<std::string> &elements) {
  StringListBuilder builder;
  std::size_t bytes = 0;
  for (const std::string &element : elements) bytes += element.size() + 1;
  builder.reserve(elements.size(), bytes);
  for (const std::string &element : elements) builder.push_back(element);
  *this = std::move(builder).finish();
}

StringList::StringList(std::initializer_list<std::string_view> elements) {
  StringListBuilder builder;
  for (const std::string_view element : elements) builder.push_back(element);
  *this = std::move(builder).finish();
}

void TextEnds::reserve(std::size_t count) {
  if (wide_) {
    wide_ends_.reserve(count);
  } else {
    narrow_ends_.reserve(count);
  }
}

void TextEnds::push_back_wide(std::size_t end) {
  // The first end above UINT32_MAX carries the earlier ends over; wide_ then stays set, so just
  // one vector holds ends at a time.
  if (!wide_) {
    wide_ends_.assign(narrow_ends_.begin(), narrow_ends_.end());
    narrow_ends_ = {};
    wide_ = true;
  }
  wide_ends_.push_back(end);
}

bool operator==(const TextEnds &a, const TextEnds &b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

StringList::StringList(std::string text, TextEnds ends) {
  // Without elements data_ stays null, which size() and text() read as an empty list.
  if (!ends.empty()) data_ = std::make_shared<Data>(Data{std::move(text), std::move(ends)});
}

bool StringList::take_if_sole(std::string &text, TextEnds &ends) && {
  // An empty list also gives false, having no block to hand over.
  if (data_ == nullptr || data_.use_count() != 1) return false;
  // Not const itself (see data_), and no other list can see it change.
  Data &data = const_cast<Data &>(*data_);
  text = std::move(data.text);
  ends = std::move(data.ends);
  data_.reset();
  return true;
}

bool operator==(const StringList &a, const StringList &b) {
  if (a.size() != b.size()) return false;
  if (a.empty() || a.data_ == b.data_) return true;
  return a.data_->text == b.data_->text && a.data_->ends == b.data_->ends;
}

void StringListBuilder::reserve(std::size_t count, std::size_t text_bytes) {
  ends_.reserve(count);
  text_.reserve(text_bytes);
}

void StringListBuilder::push_back(std::string_view element) {
  text_.append(element);
  text_.push_back('\0');
  ends_.push_back(text_.size());
}

void StringListBuilder::append_joined(const char *text, std::size_t count, const int *lengths) {
  std::size_t end = text_.size();
  std::size_t bytes = 0;
  // Lengths leave out the NUL: with 10 bytes held, lengths 2 and 0 copy 4 bytes and add the ends
  // 13 and 14.
  for (std::size_t i = 0; i < count; ++i) bytes += static_cast<std::size_t>(lengths[i]) + 1;
  text_.append(text, bytes);
  for (std::size_t i = 0; i < count; ++i) {
    end += static_cast<std::size_t>(lengths[i]) + 1;
    ends_.push_back(end);
  }
}

void StringListBuilder::append(const StringList &list, std::size_t first, std::size_t count) {
  // With first also 0, the index of the last element below would wrap around.
  if (count == 0) return;
  const std::size_t start = first == 0 ? 0 : list.data_end(first - 1);
  const std::size_t end = list.data_end(first + count - 1);
  // May wrap when less text is held than start, and the unsigned sum below wraps back: 2 bytes
  // held and start 6 turn a source end of 9 into 5.
  const std::size_t shift = text_.size() - start;
  text_.append(list.c_str(first), end - start);
  for (std::size_t i = first; i < first + count; ++i) ends_.push_back(list.data_end(i) + shift);
}

StringList StringListBuilder::finish() && {
  return StringList(std::move(text_), std::move(ends_));
}

}  // namespace vorel
