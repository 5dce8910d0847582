#include "interrupt.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include "error.h"
#include "messages.h"

namespace vorel {

namespace {

volatile std::sig_atomic_t interrupt_requested = 0;
// A pipe's two ends, both non-blocking: the handler never waits for room, and emptying it never
// waits for a byte.
int wakeup_read = -1;
int wakeup_write = -1;

}  // namespace

void request_interrupt() noexcept {
  interrupt_requested = 1;
  if (wakeup_write >= 0) {
    const char byte = 1;
    // A full pipe is readable already: nothing is lost when this write fails.
    [[maybe_unused]] const ssize_t written = write(wakeup_write, &byte, 1);
  }
}

bool take_interrupt() noexcept {
  if (interrupt_requested == 0) return false;
  interrupt_requested = 0;
  drain_interrupt_wakeup();
  return true;
}

void drain_interrupt_wakeup() noexcept {
  if (wakeup_read < 0) return;
  char bytes[64];
  while (read(wakeup_read, bytes, sizeof bytes) > 0) {
  }
}

int interrupt_wakeup_fd() noexcept {
  return wakeup_read;
}

void open_interrupt_wakeup() noexcept {
  if (wakeup_read >= 0) return;
  int ends[2];
  if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return;  // waits are then cut short by EINTR alone
  wakeup_read = ends[0];
  wakeup_write = ends[1];
}

void stop_if_interrupted() {
  if (take_interrupt()) throw Error(_("Interrupted."));
}

}  // namespace vorel
