// Failures injected into the platform services: the nth call fails once, 0 disarms, and threads
// share the count.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include <wincompat/codepage.h>
#include <wincompat/oleauto.h>

#include "platform_faults.h"

namespace {

// One call of a service, true when it succeeded.
bool allocate_once() {
  // A null source asks for four characters without copying any. The pointer is only compared with
  // null after the release, never read, and a refused call passes null to SysFreeString, which
  // accepts it.
  BSTR text = SysAllocStringLen(nullptr, 4);
  SysFreeString(text);
  return text != nullptr;
}

bool decode_once() {
  WCHAR wide[3];
  // The explicit length of 3 leaves the terminator out, so the three wide characters fit exactly.
  return MultiByteToWideChar(CP_ACP, 0, "abc", 3, wide, 3) == 3;
}

bool encode_once() {
  const WCHAR wide[] = {'a', 'b'};
  char text[2];
  // Both characters are ASCII and take one byte each in UTF-8, hence 2.
  return WideCharToMultiByte(CP_UTF8, 0, wide, 2, text, 2, nullptr, nullptr) == 2;
}

struct HookCase {
  const char *name;
  void (*arm)(unsigned long nth);
  bool (*call)();
};

const HookCase hooks[] = {
    {"string alloc", wincompat_fail_string_alloc, allocate_once},
    {"multibyte to wide", wincompat_fail_multibyte_to_wide, decode_once},
    {"wide to multibyte", wincompat_fail_wide_to_multibyte, encode_once},
};

class TestHooks : public testing::Test {
 protected:
  // The countdowns outlive a test, so one left armed would fail a call in the next.
  void TearDown() override { wincompat_fail_none(); }
};

TEST_F(TestHooks, OnlyTheNthCallFails) {
  for (const HookCase &h : hooks) {
    SCOPED_TRACE(h.name);
    h.arm(1);
    EXPECT_FALSE(h.call());
    EXPECT_TRUE(h.call());
    // The count goes 3, 2, 1, 0 over three calls and the third fails; the two after it show that a
    // spent count stays at zero.
    h.arm(3);
    EXPECT_TRUE(h.call());
    EXPECT_TRUE(h.call());
    EXPECT_FALSE(h.call());
    EXPECT_TRUE(h.call());
    EXPECT_TRUE(h.call());
  }
}

TEST_F(TestHooks, ZeroAndFailNoneDisarm) {
  for (const HookCase &h : hooks) {
    SCOPED_TRACE(h.name);
    h.arm(2);
    h.arm(0);
    // Four calls go past the cancelled count of 2, so a countdown still running would show.
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(h.call());
    h.arm(1);
    wincompat_fail_none();
    EXPECT_TRUE(h.call());
  }
}

TEST_F(TestHooks, HooksAreIndependent) {
  // The other two services are called first: if they shared this countdown, one of them would fail
  // instead.
  wincompat_fail_string_alloc(1);
  EXPECT_TRUE(decode_once());
  EXPECT_TRUE(encode_once());
  EXPECT_FALSE(allocate_once());
}

TEST_F(TestHooks, ExactlyOneCallFailsAmongThreads) {
  constexpr int thread_count = 8;
  constexpr int calls_each = 2000;
  // Arms call 8000 of the 16000 made in all, so the failure falls amid the threads' calls,
  // whichever thread makes it.
  wincompat_fail_string_alloc(thread_count * calls_each / 2);
  std::atomic<int> failures{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < thread_count; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < calls_each; ++i) {
        if (!allocate_once()) ++failures;
      }
    });
  }
  for (auto &thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 1);
}

}  // namespace
