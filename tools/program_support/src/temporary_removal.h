#pragma once

// A temporary file that a hangup, an interrupt or a termination must not leave behind: the
// signal's handler removes it, then ends the program as the signal would have.

#include <signal.h>

namespace program_support {

// Holds SIGHUP, SIGINT and SIGTERM back while it lives, so that a file created and registered
// meanwhile cannot be left between the two; the signal mask it found comes back after.
class SignalsHeld {
 public:
  SignalsHeld() noexcept;
  SignalsHeld(const SignalsHeld &) = delete;
  SignalsHeld &operator=(const SignalsHeld &) = delete;
  ~SignalsHeld();

 private:
  sigset_t previous_;
};

// While the signals are held: takes one of them that has come meanwhile and would end the
// program (its handling is the default), so that it does not; its number, or 0 for none. A
// signal the program handles itself is left to come when they are let through.
int take_held_ending_signal() noexcept;

// Removes path (a copy is kept) if one of those signals ends the program before
// forget_temporary(). Where a signal is ignored, or handled by the program already, that stays
// as it is: such a signal does not end the program. One file at a time; false, changing nothing,
// when there is no memory for the copy.
bool remove_on_signal(const char *path) noexcept;

// The file is no longer ours to remove (renamed into place, or removed); the signals' earlier
// handling comes back.
void forget_temporary() noexcept;

}  // namespace program_support
