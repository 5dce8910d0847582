#pragma once

// What the host's own handing in and out of a string matrix costs: the string-matrix commands'
// calls to the host, in their order and into freshly allocated blocks, without any conversion.
// The result matrix is the input copied back out, published as output 1.

namespace marlet_bench {

int host_round_trip(const char *name);

}  // namespace marlet_bench
