#pragma once

// Splits program text into tokens. Any bytes are accepted as input; what is not vorel raises a
// SyntaxError naming its line and column.

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

#include "token.h"

namespace vorel {

// The tokens of a program, lexed one at a time as the parser asks for them and kept until it
// releases them, so that each byte of the text is read once however the parser looks ahead or
// back. The last token is one TokenKind::end. Line breaks inside parentheses are dropped (a call
// may span lines); elsewhere each LF is a Newline token, which ends a statement or a matrix row.
class TokenStream {
 public:
  // Appends more text to the buffer that the stream reads; false when there is none.
  using MoreText = std::function<bool()>;

  // The tokens of text, which must outlive the stream.
  explicit TokenStream(std::string_view text);
  // The tokens of buffer, which grows through more (a prompt reading further lines) whenever the
  // text runs out while a bracket is still open.
  TokenStream(const std::string &buffer, MoreText more);

  // The token at index (0 for the first), lexing up to it; End for every index past the last.
  // The reference stays valid until the token is released.
  const Token &at(std::size_t index);

  // Drops the tokens before index, which the parser will not look at again (those of the
  // statements it has parsed), so that a long program's tokens need not all be held at once.
  void release_before(std::size_t index);

  // How many bytes of text have been lexed so far.
  std::uint64_t characters_lexed() const { return pos_; }

 private:
  bool at_end() const { return pos_ >= text_.size(); }
  char peek(std::size_t ahead = 0) const {
    return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0';
  }
  SourcePosition here() const { return {line_, column_}; }
  void advance();
  bool read_more();
  bool skip_blanks_and_comment();
  void lex_next();
  TokenKind punctuation(char c, SourcePosition where);
  void read_number(Token &token);
  void read_string(Token &token);

  std::string_view text_;
  const std::string *buffer_ = nullptr;  // what text_ views, when it can grow
  MoreText more_;
  std::size_t pos_ = 0;
  std::uint64_t line_ = 1;
  std::uint64_t column_ = 1;
  std::string open_;          // the brackets open at this point, innermost last
  bool space_ = false;        // a blank or comment since the last token
  std::deque<Token> tokens_;  // a deque: references to its tokens outlive later ones
  std::size_t released_ = 0;  // the index of tokens_.front()
};

}  // namespace vorel
