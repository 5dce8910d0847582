// SysAllocStringLen, SysStringLen and SysFreeString.

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include <wincompat/oleauto.h>

#include "platform_faults.h"

namespace {

TEST(SysAllocStringLen, PutsAZeroUnitAfterTheUnitsAndKnowsItsLength) {
  // Length 0 must still give a real string with its zero unit, not null.
  for (UINT length : {0u, 1u, 7u, 8u, 1000u}) {
    SCOPED_TRACE(length);
    BSTR text = SysAllocStringLen(nullptr, length);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[length], 0);
    EXPECT_EQ(SysStringLen(text), length);
    // The values run from 0x4100 to 0x44E7 at most, so none is zero, and the check below shows
    // that filling the string leaves its terminator alone.
    for (UINT i = 0; i < length; ++i) text[i] = static_cast<WCHAR>(0x4100 + i);  // all writable
    EXPECT_EQ(text[length], 0);
    SysFreeString(text);
  }
}

TEST(SysAllocStringLen, CopiesExactlyLengthUnitsZerosIncluded) {
  // The fifth unit lies beyond the length passed. Copying one unit too many would leave 'c' where
  // the zero belongs.
  const WCHAR source[] = {'a', 0, 0xD800, 'b', 'c'};
  BSTR text = SysAllocStringLen(source, 4);
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::vector<WCHAR>(text, text + 5), (std::vector<WCHAR>{'a', 0, 0xD800, 'b', 0}));
  EXPECT_EQ(SysStringLen(text), 4u);
  SysFreeString(text);
}

TEST(SysAllocStringLen, RefusesALengthWhoseByteCountDoesNotFit) {
  EXPECT_EQ(SysAllocStringLen(nullptr, UINT_MAX), nullptr);
  // At two bytes a unit, 0x80000000 units take 0x100000000 bytes, which wraps to 0 in 32 bits.
  EXPECT_EQ(SysAllocStringLen(nullptr, UINT_MAX / 2 + 1), nullptr);
}

TEST(SysFreeString, IgnoresNullAndSysStringLenOfNullIsZero) {
  SysFreeString(nullptr);
  EXPECT_EQ(SysStringLen(nullptr), 0u);
}

TEST(SysAllocStringLen, LiveCountFollowsAllocationsAndReleases) {
  // Counts are compared with this starting value, so strings already live do not matter. The empty
  // string counts as one; freeing null changes nothing.
  const unsigned long before = wincompat_live_string_count();
  BSTR first = SysAllocStringLen(nullptr, 3);
  BSTR second = SysAllocStringLen(nullptr, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(wincompat_live_string_count(), before + 2);
  SysFreeString(first);
  SysFreeString(nullptr);
  EXPECT_EQ(wincompat_live_string_count(), before + 1);
  SysFreeString(second);
  EXPECT_EQ(wincompat_live_string_count(), before);
}

}  // namespace
