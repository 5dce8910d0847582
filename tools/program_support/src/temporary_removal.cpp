/*
 * Keeps one registered path and a handler on those ending signals that had their default action.
 * The path and the saved actions change only under SignalsHeld, so the handler meets a complete
 * registration or none. remove_on_signal first calls forget_temporary, which puts the earlier
 * actions back before they are saved anew.
 */
#include "temporary_removal.h"

#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace program_support {

namespace {

constexpr int ending_signals[] = {SIGHUP, SIGINT, SIGTERM};
constexpr int signal_count = sizeof ending_signals / sizeof ending_signals[0];

// What the handler reads: set while the signals are blocked, so that it never sees half of it.
char *volatile registered_path = nullptr;
struct sigaction earlier[signal_count];
bool replaced[signal_count];

sigset_t ending_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int number : ending_signals) sigaddset(&set, number);
  return set;
}

extern "C" void remove_and_end(int number) {
  // Only async-signal-safe calls from here on.
  if (char *path = registered_path) unlink(path);
  // Without the default action back, the raised signal would run this handler again.
  signal(number, SIG_DFL);
  // Delivered as soon as the handler returns, since the signal is blocked until then.
  raise(number);
}

}  // namespace

SignalsHeld::SignalsHeld() noexcept {
  const sigset_t set = ending_set();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

SignalsHeld::~SignalsHeld() {
  // Restoring the mask found, rather than unblocking, lets holders nest: the inner one's end
  // leaves the signals blocked for the outer.
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

int take_held_ending_signal() noexcept {
  sigset_t pending;
  if (sigpending(&pending) != 0) return 0;
  int taken = 0;
  for (const int number : ending_signals) {
    struct sigaction handling {};
    // A signal still handled by remove_and_end is not at SIG_DFL and stays pending, so
    // forget_temporary has to come before this call.
    if (!sigismember(&pending, number) || sigaction(number, nullptr, &handling) != 0 ||
        (handling.sa_flags & SA_SIGINFO) || handling.sa_handler != SIG_DFL)
      continue;
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, number);
    const timespec now{};
    // The zero timeout means no waiting. Each pending one is taken but the first in the array is
    // reported: SIGHUP with SIGTERM gives SIGHUP.
    if (sigtimedwait(&one, nullptr, &now) == number && taken == 0) taken = number;
  }
  return taken;
}

bool remove_on_signal(const char *path) noexcept {
  char *copy = strdup(path);
  if (copy == nullptr) return false;
  const SignalsHeld held;
  forget_temporary();
  registered_path = copy;
  struct sigaction ours {};
  ours.sa_handler = remove_and_end;
  sigfillset(&ours.sa_mask);
  for (int i = 0; i < signal_count; ++i) {
    // Marks only the signals switched here, so that forget_temporary leaves the others' handling
    // alone.
    replaced[i] = sigaction(ending_signals[i], nullptr, &earlier[i]) == 0 &&
                  !(earlier[i].sa_flags & SA_SIGINFO) && earlier[i].sa_handler == SIG_DFL &&
                  sigaction(ending_signals[i], &ours, nullptr) == 0;
  }
  return true;
}

void forget_temporary() noexcept {
  const SignalsHeld held;
  for (int i = 0; i < signal_count; ++i) {
    if (replaced[i]) sigaction(ending_signals[i], &earlier[i], nullptr);
    replaced[i] = false;
  }
  char *path = registered_path;
  registered_path = nullptr;
  std::free(path);
}

}  // namespace program_support
