#pragma once

// Ctrl-C at the prompt: the signal handler only sets a flag, which the interpreter reads between
// statements and in its longer loops, and the line editor while it waits for a key.

namespace vorel {

// Async-signal-safe: notes that an interrupt was asked for.
void request_interrupt() noexcept;

// True once for each request (the flag is cleared, and the wake-up descriptor below emptied).
bool take_interrupt() noexcept;

// A descriptor that turns readable when an interrupt is asked for, for a wait to watch beside
// its input: a signal cuts short only a wait of the thread it reaches, and a runtime that delays
// handlers (ThreadSanitizer's) may run ours just before the wait begins. -1 until
// open_interrupt_wakeup has made it.
int interrupt_wakeup_fd() noexcept;
void open_interrupt_wakeup() noexcept;
// Empties it, once a wait has woken for it: a byte may come after the flag was taken.
void drain_interrupt_wakeup() noexcept;

// Throws Error("Interrupted.") when an interrupt was asked for.
void stop_if_interrupted();

}  // namespace vorel
