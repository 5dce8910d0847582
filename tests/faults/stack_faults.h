#pragma once

// A faulty host, for tests of a module's guards: the test program's getMatrixOfString reports a
// shape of the test's choosing for one string matrix, and refuses the reads that would follow it,
// instead of handing the call on to the host.

// Makes getMatrixOfString report rows x cols (any values) for the string matrix at position.
// Its later phases then fail with an API error instead of touching the caller's buffers.
// Returns 0 when position holds no string matrix. Cleared by the next vorel_stack_reset.
int vorel_stack_misreport_shape(int position, int rows, int cols) noexcept;
