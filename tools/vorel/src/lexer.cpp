#include "lexer.h"

#include <marlet_common/utf8_bytes.h>

#include <cstdlib>
#include <limits>
#include <string>
#include <utility>

#include "display.h"
#include "messages.h"
#include "name_characters.h"

namespace vorel {

namespace {

// At most about 40 bytes of a token's text, cut between characters, so that one huge token
// does not make a huge message.
std::string shorten(std::string_view text) {
  constexpr std::size_t most = 40;
  if (text.size() <= most) return std::string(text);
  std::size_t cut = most;
  while (cut > 0 && marlet_utf8::is_continuation(static_cast<unsigned char>(text[cut]))) --cut;
  return std::string(text.substr(0, cut)) + "...";
}

}  // namespace

std::string describe(const Token &token) {
  switch (token.kind) {
    case TokenKind::number:
      return format(_("number %s"), shorten(token.text).c_str());
    case TokenKind::string:
      return format(_("string %s"), quote_string(shorten(token.text)).c_str());
    case TokenKind::identifier:
      return format(_("name \"%s\""), shorten(token.text).c_str());
    case TokenKind::left_paren:
      return "\"(\"";
    case TokenKind::right_paren:
      return "\")\"";
    case TokenKind::left_bracket:
      return "\"[\"";
    case TokenKind::right_bracket:
      return "\"]\"";
    case TokenKind::comma:
      return "\",\"";
    case TokenKind::semicolon:
      return "\";\"";
    case TokenKind::newline:
      return _("end of line");
    case TokenKind::equals:
      return "\"=\"";
    case TokenKind::minus:
      return "\"-\"";
    case TokenKind::plus:
      return "\"+\"";
    case TokenKind::end:
      break;
  }
  return _("end of input");
}

namespace {

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_continuation(char c) {
  return marlet_utf8::is_continuation(static_cast<unsigned char>(c));
}

// A column or line never exceeds the size of the text, so neither count can overflow.
static_assert(std::numeric_limits<decltype(SourcePosition::column)>::max() >=
              std::numeric_limits<std::size_t>::max());
static_assert(std::numeric_limits<decltype(SourcePosition::line)>::max() >=
              std::numeric_limits<std::size_t>::max());

}  // namespace

TokenStream::TokenStream(std::string_view text) : text_(text) {}

TokenStream::TokenStream(const std::string &buffer, MoreText more)
    : text_(buffer), buffer_(&buffer), more_(std::move(more)) {}

const Token &TokenStream::at(std::size_t index) {
  while (index - released_ >= tokens_.size() &&
         (tokens_.empty() || tokens_.back().kind != TokenKind::end)) {
    lex_next();
  }
  return index - released_ < tokens_.size() ? tokens_[index - released_] : tokens_.back();
}

void TokenStream::release_before(std::size_t index) {
  // The last token stays, so that End can always be given again.
  while (released_ < index && tokens_.size() > 1) {
    tokens_.pop_front();
    ++released_;
  }
}

void TokenStream::advance() {
  const char c = text_[pos_++];
  if (c == '\n') {
    ++line_;
    column_ = 1;
  } else if (!is_continuation(c)) {
    ++column_;
  }
}

// Only while a bracket is open does the statement go on past the end of the text.
bool TokenStream::read_more() {
  if (open_.empty() || buffer_ == nullptr || !more_ || !more_()) return false;
  text_ = *buffer_;
  return true;
}

// Skips blanks and a // comment; true if it skipped anything.
bool TokenStream::skip_blanks_and_comment() {
  const std::size_t start = pos_;
  while (!at_end()) {
    const char c = peek();
    if (c == ' ' || c == '\t' || c == '\r') {
      advance();
    } else if (c == '/' && peek(1) == '/') {
      while (!at_end() && peek() != '\n') advance();
    } else {
      break;
    }
  }
  return pos_ != start;
}

// Appends the next token.
void TokenStream::lex_next() {
  while (true) {
    space_ |= skip_blanks_and_comment();
    if (at_end() && read_more()) continue;
    Token token;
    token.where = here();
    token.space_before = space_;
    space_ = false;
    if (at_end()) {
      tokens_.push_back(std::move(token));
      return;
    }
    const char c = peek();
    if (c == '\n') {
      advance();
      if (!open_.empty() && open_.back() == '(') {
        space_ = true;  // a line break inside a call is only a blank
        continue;
      }
      token.kind = TokenKind::newline;
    } else if (is_digit(c) || (c == '.' && is_digit(peek(1)))) {
      read_number(token);
    } else if (is_name_start(c)) {
      const std::size_t start = pos_;
      while (!at_end() && is_name_char(peek())) advance();
      token.kind = TokenKind::identifier;
      token.text = std::string(text_.substr(start, pos_ - start));
    } else if (c == '"' || c == '\'') {
      read_string(token);
    } else {
      token.kind = punctuation(c, token.where);
      advance();
    }
    tokens_.push_back(std::move(token));
    return;
  }
}

TokenKind TokenStream::punctuation(char c, SourcePosition where) {
  switch (c) {
    case '(':
      open_.push_back('(');
      return TokenKind::left_paren;
    case '[':
      open_.push_back('[');
      return TokenKind::left_bracket;
    case ')':
      if (!open_.empty()) open_.pop_back();
      return TokenKind::right_paren;
    case ']':
      if (!open_.empty()) open_.pop_back();
      return TokenKind::right_bracket;
    case ',':
      return TokenKind::comma;
    case ';':
      return TokenKind::semicolon;
    case '=':
      return TokenKind::equals;
    case '-':
      return TokenKind::minus;
    case '+':
      return TokenKind::plus;
    default:
      break;
  }
  // Name the whole character when it looks like UTF-8, so that the message shows it.
  std::size_t length = 1;
  while (length < 4 && pos_ + length < text_.size() && is_continuation(peek(length))) ++length;
  throw SyntaxError(
      format(_("unexpected character %s"), quote_string(text_.substr(pos_, length)).c_str()),
      where);
}

void TokenStream::read_number(Token &token) {
  const std::size_t start = pos_;
  while (is_digit(peek())) advance();
  if (peek() == '.') {
    advance();
    while (is_digit(peek())) advance();
  }
  bool malformed = false;
  if (peek() == 'e' || peek() == 'E') {
    advance();
    if (peek() == '+' || peek() == '-') advance();
    if (!is_digit(peek())) malformed = true;
    while (is_digit(peek())) advance();
  }
  // A number runs into a name or another point: 1abc, 1.2.3.
  while (!at_end() && (is_name_char(peek()) || peek() == '.')) {
    malformed = true;
    advance();
  }
  token.kind = TokenKind::number;
  token.text = std::string(text_.substr(start, pos_ - start));
  if (malformed)
    throw SyntaxError(format(_("malformed number \"%s\""), shorten(token.text).c_str()),
                      token.where);
  // Too large a number is Inf, too small a one 0, as strtod gives them.
  token.number = std::strtod(token.text.c_str(), nullptr);
}

void TokenStream::read_string(Token &token) {
  const char quote = peek();
  advance();
  token.kind = TokenKind::string;
  while (true) {
    if (at_end() || peek() == '\n') throw SyntaxError(_("unterminated string"), token.where);
    const char c = peek();
    if (c == '\0') throw SyntaxError(_("a string cannot hold a NUL byte"), here());
    advance();
    if (c == quote) {
      if (peek() != quote) return;
      advance();  // a doubled quote stands for one
    }
    token.text += c;
  }
}

}  // namespace vorel
