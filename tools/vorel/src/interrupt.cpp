#include "interrupt.h"

#include <csignal>

#include "error.h"
#include "messages.h"

namespace vorel {

namespace {

volatile std::sig_atomic_t interrupt_requested = 0;

}  // namespace

void request_interrupt() noexcept {
  interrupt_requested = 1;
}

bool take_interrupt() noexcept {
  if (interrupt_requested == 0) return false;
  interrupt_requested = 0;
  return true;
}

void stop_if_interrupted() {
  if (take_interrupt()) throw Error(_("Interrupted."));
}

}  // namespace vorel
