// A library that links Highway's benchmark timer the way the kernels link Highway's dispatch:
// Highway measures the timer's resolution in a constructor, the very load-time cost that the
// load-time checks must see in any library that takes it in.

#include <hwy/nanobenchmark.h>

extern "C" __attribute__((visibility("default"))) double highway_timer_probe_now() {
  return hwy::platform::Now();
}
