#pragma once

// Ctrl-C at the prompt: the signal handler only sets a flag, which the interpreter reads between
// statements and in its longer loops, and the line editor while it waits for a key.

namespace vorel {

// Async-signal-safe: notes that an interrupt was asked for.
void request_interrupt() noexcept;

// True once for each request (the flag is cleared).
bool take_interrupt() noexcept;

// Throws Error("Interrupted.") when an interrupt was asked for.
void stop_if_interrupted();

}  // namespace vorel
