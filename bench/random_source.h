#pragma once

// The benchmark's one source of pseudo-random numbers: splitmix64 gives the same sequence from
// the same seed everywhere, unlike the standard library's distributions, whose results are the
// implementation's own.

#include <cstddef>
#include <cstdint>

namespace marlet_bench {

class random_source {
 public:
  explicit random_source(uint64_t seed) : state_(seed) {}
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Uniform enough in [0, bound) for bounds this small.
  size_t below(size_t bound) { return static_cast<size_t>(next() % bound); }
  bool chance(unsigned percent) { return below(100) < percent; }

 private:
  uint64_t state_;
};

}  // namespace marlet_bench
