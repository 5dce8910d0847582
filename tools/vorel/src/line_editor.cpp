#include "line_editor.h"

#include <histedit.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <stdexcept>

#include "completion.h"
#include "error.h"
#include "interrupt.h"

namespace vorel {

LineEditor::LineEditor() {
  std::FILE *shown_on = isatty(STDOUT_FILENO) ? stdout : stderr;
  editor_ = el_init("vorel", stdin, shown_on, stderr);
  history_ = history_init();
  if (editor_ == nullptr || history_ == nullptr) {
    if (editor_ != nullptr) el_end(editor_);
    if (history_ != nullptr) history_end(history_);
    throw std::runtime_error("libedit cannot start");
  }
  HistEvent event;
  history(history_, &event, H_SETSIZE, static_cast<int>(kept_lines));
  history(history_, &event, H_SETUNIQUE, 1);
  el_set(editor_, EL_CLIENTDATA, this);
  el_set(editor_, EL_EDITOR, "emacs");
  el_set(editor_, EL_HIST, history, history_);
  el_set(editor_, EL_PROMPT, &LineEditor::show_prompt);
  // Our own key reader notices an interrupt while it waits; libedit's would read on.
  el_set(editor_, EL_SIGNAL, 0);
  el_set(editor_, EL_GETCFN, &LineEditor::read_key);
  // A word left or right with Ctrl or Alt and an arrow, as xterm and its kin send them.
  for (const char *left : {"\\e[1;5D", "\\e[1;3D", "\\e[5D", "\\e\\e[D"})
    el_set(editor_, EL_BIND, left, "ed-prev-word", nullptr);
  for (const char *right : {"\\e[1;5C", "\\e[1;3C", "\\e[5C", "\\e\\e[C"})
    el_set(editor_, EL_BIND, right, "em-next-word", nullptr);
  // The wide form keeps our constant names; the narrow one copies them and never frees them.
  el_wset(editor_, EL_ADDFN, L"vorel-complete", L"complete a name, or a file name in a string",
          &LineEditor::complete_word);
  el_set(editor_, EL_BIND, "^I", "vorel-complete", nullptr);
  el_source(editor_, nullptr);  // the user's ~/.editrc, if any, after ours
  if (const std::string path = history_file(); !path.empty()) {
    history_on_disk_.emplace(path, kept_lines);
    // The file opened once, never through a link, is the file that libedit reads.
    if (const int fd = history_on_disk_->open_for_loading(); fd >= 0) {
      const std::string opened = "/proc/self/fd/" + std::to_string(fd);
      history(history_, &event, H_LOAD, opened.c_str());
      close(fd);
    }
  }
}

LineEditor::~LineEditor() {
  el_end(editor_);
  history_end(history_);
}

char *LineEditor::show_prompt(editline *editor) {
  LineEditor *self = nullptr;
  el_get(editor, EL_CLIENTDATA, &self);
  return const_cast<char *>(self->prompt_);
}

// One character from standard input, in the locale's encoding: 1 when *key holds one, 0 at the
// end of the input, -1 on an error or an interrupt. SIGINT is let through only while waiting,
// so that an interrupt cannot slip in between the test of the flag and the wait.
int LineEditor::read_key(editline *editor, wchar_t *key) {
  LineEditor *self = nullptr;
  el_get(editor, EL_CLIENTDATA, &self);
  std::mbstate_t state{};
  sigset_t interrupt, previous;
  sigemptyset(&interrupt);
  sigaddset(&interrupt, SIGINT);
  while (true) {
    sigprocmask(SIG_BLOCK, &interrupt, &previous);
    if (take_interrupt()) {
      sigprocmask(SIG_SETMASK, &previous, nullptr);
      self->interrupted_ = true;
      return -1;
    }
    sigset_t waiting = previous;
    sigdelset(&waiting, SIGINT);
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {interrupt_wakeup_fd(), POLLIN, 0}};
    const int ready = ppoll(watched, watched[1].fd >= 0 ? 2 : 1, nullptr, &waiting);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (watched[1].revents != 0) {
      drain_interrupt_wakeup();
      continue;  // an interrupt: the flag tells, above
    }
    char byte;
    const ssize_t got = ::read(STDIN_FILENO, &byte, 1);
    if (got < 0) {
      if (errno == EINTR || errno == EAGAIN) continue;
      return -1;
    }
    if (got == 0) return 0;
    const std::size_t used = std::mbrtowc(key, &byte, 1, &state);
    if (used == static_cast<std::size_t>(-2)) continue;  // the character goes on
    if (used == static_cast<std::size_t>(-1)) {
      // Not in the locale's encoding: the byte as it is.
      *key = static_cast<wchar_t>(static_cast<unsigned char>(byte));
      state = std::mbstate_t{};
    }
    return 1;
  }
}

// Tab: what all the fits share goes in; when that is nothing, they are listed under the line.
unsigned char LineEditor::complete_word(editline *editor, int) {
  LineEditor *self = nullptr;
  el_get(editor, EL_CLIENTDATA, &self);
  const LineInfo *line = el_line(editor);
  const std::string before(line->buffer, static_cast<std::size_t>(line->cursor - line->buffer));
  const Completion completion =
      complete(before, self->names_ ? self->names_() : std::vector<std::string>{});
  if (!completion.insert.empty()) {
    return el_insertstr(editor, completion.insert.c_str()) == 0 ? CC_REFRESH : CC_ERROR;
  }
  if (completion.candidates.empty()) return CC_ERROR;
  std::FILE *shown_on = isatty(STDOUT_FILENO) ? stdout : stderr;
  std::string listed = "\n";
  for (const std::string &candidate : completion.candidates) listed += candidate + "  ";
  listed.back() = '\n';
  std::fputs(listed.c_str(), shown_on);
  std::fflush(shown_on);
  return CC_REDISPLAY;
}

bool LineEditor::read(std::string &line, const char *prompt) {
  prompt_ = prompt;
  interrupted_ = false;
  take_interrupt();  // one that came before this line has been dealt with
  int count = 0;
  const char *text = el_gets(editor_, &count);
  if (interrupted_) {
    std::FILE *shown_on = isatty(STDOUT_FILENO) ? stdout : stderr;
    std::fputs("\n", shown_on);
    std::fflush(shown_on);
    throw InputInterrupted{};
  }
  if (text == nullptr || count <= 0) return false;
  line.assign(text, static_cast<std::size_t>(count));
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (line.find_first_not_of(" \t\r") != std::string::npos) {
    HistEvent event;
    // A line just like the one before is not kept twice, in memory or on the disk.
    const bool again = history(history_, &event, H_FIRST) == 0 && line == event.str;
    history(history_, &event, H_ENTER, line.c_str());
    if (!again && history_on_disk_) history_on_disk_->append(line);  // or no history kept
  }
  return true;
}

std::string LineEditor::history_file() {
  const char *state = std::getenv("XDG_STATE_HOME");
  if (state != nullptr && state[0] == '/') return std::string(state) + "/vorel/history";
  const char *home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/state/vorel/history";
  return {};
}

namespace {

void on_interrupt(int) {
  request_interrupt();
}

}  // namespace

InterruptHandler::InterruptHandler() {
  open_interrupt_wakeup();
  struct sigaction action {};
  action.sa_handler = on_interrupt;
  sigemptyset(&action.sa_mask);
  // Reads and writes of the statements go on; the line editor's wait watches the interrupt's
  // wake-up descriptor, and ppoll, which the signal cuts short in the thread it reaches.
  action.sa_flags = SA_RESTART;
  sigaction(SIGINT, &action, &previous_);
}

InterruptHandler::~InterruptHandler() {
  sigaction(SIGINT, &previous_, nullptr);
}

}  // namespace vorel
