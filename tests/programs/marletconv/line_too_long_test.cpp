// Lines whose UTF-8 form is too large for latintoutf: told apart from an exhausted memory to the
// byte, by the width of each character in the active code page.

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include <available_memory.h>
#include <vorel/heap_diagnostics.h>
#include <wincompat/codepage.h>

#include "heap_faults.h"
#include "line_conversion_names.h"
#include "platform_faults.h"

namespace marletconv_test {
namespace {

// A line of count copies of one byte and then the bytes of tail, with one writable byte past it,
// held in address space rather than memory: each whole mebibyte of it maps the same shared
// mebibyte again, read-only.
class RepeatedByteLine {
 public:
  RepeatedByteLine(unsigned char byte, std::size_t count, const std::string &tail = "")
      : length_(count + tail.size()) {
    const int fd = memfd_create("line", MFD_CLOEXEC);
    ok_ = fd >= 0 && map(fd, byte, count);
    if (fd >= 0) close(fd);
    if (ok_) std::memcpy(base_ + count, tail.data(), tail.size());
  }
  RepeatedByteLine(const RepeatedByteLine &) = delete;
  RepeatedByteLine &operator=(const RepeatedByteLine &) = delete;
  ~RepeatedByteLine() {
    if (base_ != nullptr) munmap(base_, mapped_);
  }

  bool ok() const { return ok_; }
  char *data() const { return base_; }
  std::size_t length() const { return length_; }

 private:
  static constexpr std::size_t chunk = std::size_t{1} << 20;

  bool map(int fd, unsigned char byte, std::size_t count) {
    if (ftruncate(fd, chunk) != 0) return false;
    void *pattern = mmap(nullptr, chunk, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pattern == MAP_FAILED) return false;
    std::memset(pattern, byte, chunk);
    munmap(pattern, chunk);
    mapped_ = (length_ / chunk + 1) * chunk;
    void *base = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE,
                      MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (base == MAP_FAILED) return false;
    base_ = static_cast<char *>(base);
    const std::size_t whole = count / chunk;
    for (std::size_t k = 0; k < whole; ++k) {
      if (mmap(base_ + k * chunk, chunk, PROT_READ, MAP_SHARED | MAP_FIXED, fd, 0) == MAP_FAILED)
        return false;
    }
    std::memset(base_ + whole * chunk, byte, count - whole * chunk);
    return true;
  }

  char *base_ = nullptr;
  std::size_t mapped_ = 0;
  std::size_t length_;
  bool ok_ = false;
};

// The largest UTF-8 form that latintoutf makes: with its terminating zero, INT_MAX bytes.
constexpr std::size_t largest = 2147483646;

// Lines as many characters of three bytes as fit: 80 is U+20AC in Windows-1252.
constexpr std::size_t euros_that_fit = largest / 3;

class LineTooLong : public ::testing::Test {
 protected:
  void TearDown() override {
    vorel_heap_fail_none();
    wincompat_fail_none();
    wincompat_set_active_code_page(1252);
  }
};

// latintoutf made to fail before it needs the gigabytes (no UTF-16 buffer, no copy), on lines
// around the limit: only those whose UTF-8 form would pass it are called too long.
TEST_F(LineTooLong, ToldFromMemoryExhaustedByTheUtf8FormsSize) {
  const struct {
    const char *name;
    unsigned code_page;
    unsigned char byte;
    std::size_t count;
    const char *tail;
    Conversion expected;
  } cases[] = {
      {"euros that fit", 1252, 0x80, euros_that_fit, "", Conversion::out_of_memory},
      {"one byte too many", 1252, 0x80, euros_that_fit, "a", Conversion::too_long},
      {"one euro too many", 1252, 0x80, euros_that_fit + 1, "", Conversion::too_long},
      {"two-byte characters that fit", 1252, 0xE9, largest / 2, "", Conversion::out_of_memory},
      {"one two-byte character too many", 1252, 0xE9, largest / 2 + 1, "", Conversion::too_long},
      // The same byte takes two bytes in Windows-1251 (U+0402).
      {"two bytes in the active page", 1251, 0x80, euros_that_fit + 1, "",
       Conversion::out_of_memory},
      {"more bytes than an int counts", 1252, 0xE9, std::size_t{1} << 31, "", Conversion::too_long},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    RepeatedByteLine line(c.byte, c.count, c.tail);
    ASSERT_TRUE(line.ok()) << std::strerror(errno);
    ASSERT_TRUE(wincompat_set_active_code_page(c.code_page));
    const unsigned long injected = vorel_heap_injected_failures();
    wincompat_fail_string_alloc(1);
    vorel_heap_fail_nth(1, "strdup_windows");
    ConvertedLine result;
    Loss loss;
    EXPECT_EQ(convert_line(Direction::to_utf8, line.data(), line.length(), result, loss),
              c.expected);
    EXPECT_EQ(vorel_heap_injected_failures(), injected + 1);  // the copy was refused
    vorel_heap_fail_none();
    wincompat_fail_none();
    EXPECT_EQ(result.data(), nullptr);
  }
}

// The real conversion at the limit, with nothing failed: the largest UTF-8 form converts.
TEST_F(LineTooLong, TheLargestUtf8FormConverts) {
#if defined(MARLET_SANITIZED)
  GTEST_SKIP() << "a sanitizer's shadow and quarantine add gigabytes to the four this needs";
#else
  constexpr unsigned long long needed = 8ull << 30;
  if (marlet_test::available_memory() < needed)
    GTEST_SKIP() << "needs 8 GiB of available memory (a 1.4 GB UTF-16 buffer and a 2 GiB result)";
  RepeatedByteLine line(0x80, euros_that_fit);
  ASSERT_TRUE(line.ok()) << std::strerror(errno);
  ConvertedLine result;
  Loss loss;
  ASSERT_EQ(convert_line(Direction::to_utf8, line.data(), line.length(), result, loss),
            Conversion::done);
  ASSERT_EQ(result.size(), largest);
  EXPECT_EQ(std::memcmp(result.data(), "\xE2\x82\xAC", 3), 0);
  EXPECT_EQ(std::memcmp(result.data() + largest - 3, "\xE2\x82\xAC", 3), 0);
#endif
}

}  // namespace
}  // namespace marletconv_test
