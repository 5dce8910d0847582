#pragma once

// The prompt's line editor (libedit): editing keys (a word left and right with Ctrl or Alt and an
// arrow), history of the lines entered, kept between sessions in $XDG_STATE_HOME/vorel/history
// (~/.local/state/vorel/history without it), Tab completing a name or, in a string, a file name,
// and Ctrl-C, which abandons the line being typed.

#include <signal.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history_file.h"

struct editline;
struct history;

namespace vorel {

class LineEditor {
 public:
  // The lines of history a session keeps.
  static constexpr std::size_t kept_lines = 1000;

  // Edits lines read from standard input, a terminal, and shows them on standard output when
  // that is the terminal too, else on standard error. Throws std::runtime_error when libedit
  // cannot start.
  LineEditor();
  ~LineEditor();
  LineEditor(const LineEditor &) = delete;
  LineEditor &operator=(const LineEditor &) = delete;

  // Shows prompt and stores the line entered, without its LF. False at the end of the input
  // (Ctrl-D on an empty line); throws InputInterrupted when an interrupt arrives while the line
  // is typed (request_interrupt, from the SIGINT handler).
  bool read(std::string &line, const char *prompt);

  // Where Tab finds the names it completes (the functions and variables); file names inside a
  // string come from the folder typed.
  void complete_names_from(std::function<std::vector<std::string>()> names) {
    names_ = std::move(names);
  }

 private:
  static char *show_prompt(editline *editor);
  static int read_key(editline *editor, wchar_t *key);
  static unsigned char complete_word(editline *editor, int key);
  // Where the history is kept; empty when neither variable names an absolute folder.
  static std::string history_file();

  editline *editor_ = nullptr;
  history *history_ = nullptr;
  const char *prompt_ = "";
  bool interrupted_ = false;
  std::optional<HistoryFile> history_on_disk_;
  std::function<std::vector<std::string>()> names_;
};

// Sends SIGINT to request_interrupt while it lives, so that Ctrl-C abandons a line or a
// statement and the session goes on.
class InterruptHandler {
 public:
  InterruptHandler();
  ~InterruptHandler();
  InterruptHandler(const InterruptHandler &) = delete;
  InterruptHandler &operator=(const InterruptHandler &) = delete;

 private:
  struct sigaction previous_ {};
};

}  // namespace vorel
