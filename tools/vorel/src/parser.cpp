/*
 * Turns tokens into a Program of statements by recursive descent with one token of lookahead. The
 * loop in run() takes one statement at a time; a statement is an expression, optionally followed
 * by "=" and a second expression, and calls, parentheses, signs and matrices recurse through
 * parse_expression. There are no operators between two values, so + and - are signs alone. All
 * steps share the position in the stream, the nesting count and the list of open brackets, which
 * decides how a fault at the end of the text is reported. The first fault throws.
 */
#include "parser.h"

#include <string>
#include <utility>
#include <vector>

#include "lexer.h"
#include "messages.h"
#include "stack_room.h"

namespace vorel {

namespace {

std::string position_text(SourcePosition where) {
  return format(_("line %llu, column %llu"), static_cast<unsigned long long>(where.line),
                static_cast<unsigned long long>(where.column));
}

class Parser {
 public:
  explicit Parser(TokenStream &tokens) : tokens_(tokens), nesting_{stack_floor(), 0} {}

  // Skips stray separators, so empty lines and the second ";" of "x = 1;;" make no statement;
  // parse_statement has already taken the first one.
  Program run() {
    Program program;
    while (true) {
      // Between statements nothing refers to the tokens already parsed.
      tokens_.release_before(pos_);
      if (at(TokenKind::Newline) || at(TokenKind::Semicolon) || at(TokenKind::Comma)) {
        next();
        continue;
      }
      if (at(TokenKind::End)) return program;
      program.push_back(parse_statement());
    }
  }

 private:
  const Token &peek() { return tokens_.at(pos_); }
  bool at(TokenKind kind) { return peek().kind == kind; }
  const Token &next() {
    const Token &token = tokens_.at(pos_);
    // End is never passed, so peek() stays valid however often next() is called there.
    if (token.kind != TokenKind::End) ++pos_;
    return token;
  }

  [[noreturn]] void fail(const std::string &message, const Token &token) {
    // Brackets are popped from open_ only once closed, so a non-empty list at End means the text
    // stopped inside one, which more text could complete.
    throw SyntaxError(message, token.where, token.kind == TokenKind::End && !open_.empty());
  }
  [[noreturn]] void fail_expected(const std::string &what, const Token &token) {
    // At the end of the text, the bracket left open is what the user needs to hear about.
    if (token.kind == TokenKind::End && !open_.empty())
      fail(format(_("the \"%c\" at %s is not closed"), open_.back().first,
                  position_text(open_.back().second).c_str()),
           token);
    fail(format(_("expected %s but found %s"), what.c_str(), describe(token).c_str()), token);
  }

  // Whether the left side is a target is known only once "=" follows, so it is first parsed as an
  // ordinary expression and then converted. A second "=", as in a = b = 3, fails as a missing end
  // of statement.
  Statement parse_statement() {
    Statement statement;
    statement.where = peek().where;
    statement.value = parse_expression();
    if (at(TokenKind::Equals)) {
      // equals is read again after the right side is parsed, so this reference must outlive the
      // reading of further tokens.
      const Token &equals = next();
      make_targets(statement);
      statement.value = parse_expression();
      const Expr &value = *statement.value;
      // [a, b] = f and [a, b] = f(1) pass; [a, b] = (f) does not, nor does [a] = 2, since brackets
      // around even one name make an output list.
      if (statement.output_list &&
          (value.kind != Expr::Kind::Call &&
           !(value.kind == Expr::Kind::Identifier && !value.parenthesized)))
        throw SyntaxError(_("several outputs need a function call on the right of \"=\""),
                          equals.where);
    }
    switch (peek().kind) {
      // Only the separator directly after the statement counts: "x = 1,;" is not quiet, as run()
      // skips that ";".
      case TokenKind::Semicolon:
        statement.quiet = true;
        next();
        break;
      case TokenKind::Comma:
      case TokenKind::Newline:
        next();
        break;
      // End is left in place for run() to see and stop at.
      case TokenKind::End:
        break;
      default:
        fail_expected(_("the end of the statement"), peek());
    }
    return statement;
  }

  // Turns what was parsed before "=" into the statement's targets.
  void make_targets(Statement &statement) {
    const Expr &target = *statement.value;
    if (target.kind == Expr::Kind::Identifier && !target.parenthesized) {
      statement.targets.push_back(target.text);
    } else if (target.kind == Expr::Kind::Matrix && !target.parenthesized) {
      statement.output_list = true;
      // [a; b] is refused here, while [a b;] passes because parse_matrix drops the empty row.
      if (target.rows.size() > 1)
        throw SyntaxError(_("a list of outputs is one row of variable names"), target.where);
      if (target.rows.empty())
        throw SyntaxError(_("a list of outputs needs at least one variable name"), target.where);
      for (const ExprPtr &element : target.rows.front()) {
        if (element->kind != Expr::Kind::Identifier || element->parenthesized)
          throw SyntaxError(_("a list of outputs holds only variable names"), element->where);
        statement.targets.push_back(element->text);
      }
    } else {
      throw SyntaxError(_("only a variable or a list of variables can be assigned to"),
                        target.where);
    }
    // target refers into this expression, so the reset has to come last; the caller then stores
    // the right side in its place.
    statement.value.reset();
  }

  // One level of nesting (a sign, a call, brackets, parentheses), opened at token, counted for
  // as long as it lives, at most max_nesting_depth. Every level of recursion opens one.
  class Nesting {
   public:
    Nesting(Parser &parser, const Token &token) : level_(counted(parser, token), token.where) {}

   private:
    static NestingDepth &counted(Parser &parser, const Token &token) {
      // Tested before level_ is built, so with 200 levels open the 201st throws without being
      // counted.
      if (parser.nesting_.levels == max_nesting_depth)
        throw SyntaxError(
            format(_("nesting deeper than %d levels"), static_cast<int>(max_nesting_depth)),
            token.where);
      return parser.nesting_;
    }
    NestingLevel level_;
  };

  ExprPtr parse_expression() {
    const Token &token = peek();
    auto expr = std::make_unique<Expr>();
    expr->where = token.where;
    switch (token.kind) {
      case TokenKind::Minus:
      case TokenKind::Plus: {
        const Nesting nesting(*this, token);
        expr->kind = token.kind == TokenKind::Minus ? Expr::Kind::Negate : Expr::Kind::Plus;
        next();
        // The sign applies to whatever expression follows: --1 becomes Negate of Negate of 1, two
        // levels deep.
        expr->arguments.push_back(parse_expression());
        return expr;
      }
      case TokenKind::Number:
        expr->kind = Expr::Kind::Number;
        expr->number = token.number;
        next();
        return expr;
      case TokenKind::String:
        expr->kind = Expr::Kind::String;
        expr->text = token.text;
        next();
        return expr;
      case TokenKind::Identifier:
        expr->text = token.text;
        next();
        // f (1) is f and then (1); only f(1) is a call.
        if (at(TokenKind::LeftParen) && !peek().space_before) {
          const Nesting nesting(*this, token);
          expr->kind = Expr::Kind::Call;
          parse_arguments(*expr);
        } else {
          expr->kind = Expr::Kind::Identifier;
        }
        return expr;
      case TokenKind::LeftBracket: {
        const Nesting nesting(*this, token);
        parse_matrix(*expr);
        return expr;
      }
      case TokenKind::LeftParen: {
        const Nesting nesting(*this, token);
        open_.emplace_back('(', token.where);
        next();
        // Parentheses get no node of their own: the inner expression replaces expr, keeping its
        // own position, and only the flag remains. make_targets relies on it to refuse (x) = 1.
        expr = parse_expression();
        expr->parenthesized = true;
        if (!at(TokenKind::RightParen)) fail_expected("\")\"", peek());
        next();
        open_.pop_back();
        return expr;
      }
      default:
        fail_expected(_("a value"), token);
    }
  }

  // Expects the next token to be "(", as the caller has checked. f() gives no arguments; unlike in
  // a matrix, a trailing comma is an error, since f(1,) needs a value after it.
  void parse_arguments(Expr &call) {
    open_.emplace_back('(', peek().where);
    next();
    if (!at(TokenKind::RightParen)) {
      while (true) {
        call.arguments.push_back(parse_expression());
        if (at(TokenKind::RightParen)) break;
        if (!at(TokenKind::Comma)) fail_expected(_("\",\" or \")\""), peek());
        next();
      }
    }
    next();
    open_.pop_back();
  }

  // These are the kinds parse_expression accepts. The two must change together, or a matrix would
  // refuse a value that is valid elsewhere.
  static bool starts_value(const Token &token) {
    switch (token.kind) {
      case TokenKind::Number:
      case TokenKind::String:
      case TokenKind::Identifier:
      case TokenKind::LeftParen:
      case TokenKind::LeftBracket:
      case TokenKind::Minus:
      case TokenKind::Plus:
        return true;
      default:
        return false;
    }
  }

  // [a b, c; d e f]: blanks or commas between columns, ";" or line breaks between rows. Empty
  // rows are ignored, as in [1 2;] or a matrix that starts on the line after its "["; so is a
  // comma that ends a row.
  void parse_matrix(Expr &matrix) {
    matrix.kind = Expr::Kind::Matrix;
    open_.emplace_back('[', peek().where);
    next();
    std::vector<ExprPtr> row;
    while (true) {
      const Token &token = peek();
      if (token.kind == TokenKind::RightBracket) {
        next();
        break;
      }
      if (token.kind == TokenKind::Semicolon || token.kind == TokenKind::Newline) {
        next();
        if (!row.empty()) matrix.rows.push_back(std::move(row));
        // Makes row empty for reuse whatever the move left in it.
        row.clear();
        continue;
      }
      if (!starts_value(token)) fail_expected(_("a value, \";\" or \"]\""), token);
      row.push_back(parse_expression());
      // A blank alone separates columns only if a value follows it: [1 - 2] holds 1 and -2, [f
      // (1)] holds f and 1, but [1-2] is an error.
      const Token &after = peek();
      if (after.kind == TokenKind::Comma) {
        next();  // a comma before the end of a row is allowed: [1, 2,] and [1,<LF> 2]
      } else if (after.kind != TokenKind::RightBracket && after.kind != TokenKind::Semicolon &&
                 after.kind != TokenKind::Newline && !(after.space_before && starts_value(after))) {
        fail_expected(_("\",\", \";\" or \"]\""), after);
      }
    }
    // The last row has no ";" to store it: in [1 2; 3] the 3 is added here. Row lengths are not
    // compared, and [] leaves no rows.
    if (!row.empty()) matrix.rows.push_back(std::move(row));
    open_.pop_back();
  }

  TokenStream &tokens_;
  // Counts from the start of the stream and is not reset when run() releases earlier tokens.
  std::size_t pos_ = 0;
  NestingDepth nesting_;
  std::vector<std::pair<char, SourcePosition>> open_;  // brackets open, innermost last
};

}  // namespace

Program parse_program(std::string_view source) {
  // The stream ends with this call, so the returned Program must not refer to its tokens.
  TokenStream tokens(source);
  return parse_program(tokens);
}

Program parse_program(TokenStream &tokens) {
  return Parser(tokens).run();
}

}  // namespace vorel
