#pragma once

// Fixture: every block of the host allocator is recorded during the test, and the test fails if
// one is still live at its end.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include <hex_dump.h>
#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>

#include "heap_faults.h"

struct host_block_release {
  void operator()(char *block) const { VOREL_FREE(block); }
};
using host_string = std::unique_ptr<char, host_block_release>;

class TrackedHeap : public ::testing::Test {
 protected:
  void SetUp() override {
    vorel_heap_fail_none();
    vorel_heap_set_tracking(1);
  }
  void TearDown() override {
    vorel_heap_fail_none();
    EXPECT_EQ(vorel_heap_live_blocks(), 0u) << "blocks left live:\n" << live_report();
    vorel_heap_set_tracking(0);
  }
  static std::string live_report() {
    char *text = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&text, &size);
    vorel_heap_report_leaks(out);
    std::fclose(out);
    std::string report(text, size);
    std::free(text);
    return report;
  }
};
