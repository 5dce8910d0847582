// The single-byte decoding kernel, plain and at every target this processor runs, against the
// tests' model: each byte's unit as platform/data/windows_mbtable.txt gives Windows' pages (or as a
// test's own table says). Random and crafted inputs at every alignment and across every block
// boundary, into exact-size buffers with canaries after them.

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <guarded_buffer.h>
#include <kernel_test_targets.h>
#include <marlet_kernels/kernels.h>
#include <one_fault_text.h>
#include <windows_pages.h>

namespace {

using marlet_kernels::single_byte_table;
using units = std::vector<uint16_t>;
using bytes = std::vector<unsigned char>;

// Longer than two of the widest blocks (64 bytes), so that every block boundary, the plain tail
// and the slack the loops keep are all crossed.
constexpr size_t span = 80;
// Offsets of the input from a 64-byte boundary.
constexpr size_t alignments = 32;

// The kernels' table of a page of the data file, its flags set as the platform sets them.
single_byte_table table_of(unsigned code_page) {
  single_byte_table table{};
  const reference::page_high_bytes *page = reference::windows_high_bytes(code_page);
  EXPECT_NE(page, nullptr) << "platform/data/windows_mbtable.txt lacks code page " << code_page;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t unit = byte < 0x80 || page == nullptr ? byte : page->units[byte - 0x80];
    table.units[byte] = static_cast<uint16_t>(unit);
  }
  marlet_kernels::describe_units(table);
  return table;
}

// What decoding must give: one unit a byte, looked up.
units modelled(const bytes &in, const uint16_t (&table)[256]) {
  units out;
  for (const unsigned char byte : in) out.push_back(table[byte]);
  return out;
}

bytes random_bytes(std::mt19937 &random, size_t length, int high_percent) {
  bytes in(length);
  for (unsigned char &byte : in) {
    const bool high = static_cast<int>(random() % 100) < high_percent;
    byte = static_cast<unsigned char>(high ? 0x80 + random() % 128 : random() % 128);
  }
  return in;
}

class SingleByteKernel : public kernel_targets::target_test {
 protected:
  // Decodes in with the kernel under test at the given offsets of in and out, into an exact-size
  // buffer, and holds the result to the model.
  testing::AssertionResult decodes(const bytes &in, size_t in_offset, size_t out_offset,
                                   const single_byte_table &table) const {
    std::vector<unsigned char> placed(in_offset + in.size());
    std::copy(in.begin(), in.end(), placed.begin() + in_offset);
    guarded_buffer<uint16_t> out(out_offset + in.size());
    pick(marlet_kernels::decode_single_byte_plain, marlet_kernels::decode_single_byte)(
        placed.data() + in_offset, in.size(), table, out.data() + out_offset);
    if (!out.canaries_intact()) {
      return testing::AssertionFailure() << name() << " wrote past the last unit";
    }
    const units written = out.contents();
    const units expected = modelled(in, table.units);
    for (size_t i = 0; i < in.size(); ++i) {
      if (written[out_offset + i] != expected[i]) {
        return testing::AssertionFailure()
               << name() << " decodes byte " << i << " of " << in.size() << " (0x" << std::hex
               << int{in[i]} << ") to 0x" << written[out_offset + i] << ", not 0x" << expected[i]
               << std::dec << "; input at offset " << in_offset << ", output at " << out_offset;
      }
    }
    return testing::AssertionSuccess();
  }
};

TEST_P(SingleByteKernel, EveryPageDensityLengthAndAlignment) {
  std::mt19937 random(1252);
  for (const unsigned code_page : reference::windows_code_pages) {
    const single_byte_table table = table_of(code_page);
    ASSERT_TRUE(table.ascii_is_identity) << code_page;
    for (const int high_percent : {0, 7, 50, 100}) {
      for (size_t length = 0; length <= span; ++length) {
        const bytes in = random_bytes(random, length, high_percent);
        for (size_t offset = 0; offset < alignments; ++offset) {
          ASSERT_TRUE(decodes(in, offset, offset % 8, table))
              << "page " << code_page << ", " << high_percent << "% high bytes";
        }
      }
    }
  }
}

// One high byte in a run of ASCII, at every position: the first and the last lane of each block,
// and the tail after the blocks.
TEST_P(SingleByteKernel, AHighByteInEveryLane) {
  const single_byte_table table = table_of(1252);
  for (const size_t length : {size_t{16}, size_t{31}, size_t{32}, size_t{33}, size_t{64}, span}) {
    for (size_t position = 0; position < length; ++position) {
      for (const unsigned char high : {0x80, 0x92, 0xFF}) {
        bytes in(length, 'a');
        in[position] = high;
        ASSERT_TRUE(decodes(in, 0, 0, table)) << "position " << position;
      }
    }
  }
}

// Every byte value in every lane of an ASCII block, each in a cell of 64 bytes of its own.
TEST_P(SingleByteKernel, EveryByteInEveryLane) {
  for (const unsigned code_page : {1252u, 874u, 1258u}) {
    const single_byte_table table = table_of(code_page);
    bytes in;
    for (size_t lane = 0; lane < 64; ++lane) {
      for (int value = 0; value < 256; ++value) {
        bytes cell(64, 'x');
        cell[(lane + static_cast<size_t>(value)) % 64] = static_cast<unsigned char>(value);
        in.insert(in.end(), cell.begin(), cell.end());
      }
    }
    EXPECT_TRUE(decodes(in, 0, 0, table)) << "page " << code_page;
  }
}

TEST_P(SingleByteKernel, LongTextOfEveryPage) {
  std::mt19937 random(7);
  const bytes in = random_bytes(random, 100000, 7);
  for (const unsigned code_page : reference::windows_code_pages) {
    EXPECT_TRUE(decodes(in, 3, 1, table_of(code_page))) << "page " << code_page;
  }
}

// UTF-8 text with one fault, at every place of a block and of the next and at every alignment,
// read as bytes of each page: the high bytes fall in every lane after every kind of block.
TEST_P(SingleByteKernel, OneFaultTextAtEveryPlaceAndAlignment) {
  std::vector<single_byte_table> tables;
  for (const unsigned code_page : {1252u, 1251u, 874u}) tables.push_back(table_of(code_page));
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(),
      [&](const std::string &text, size_t offset, const auto &fault) {
        const bytes in(text.begin(), text.end());
        for (const single_byte_table &table : tables) {
          const testing::AssertionResult result = decodes(in, offset, offset % 16, table);
          if (!result) {
            ADD_FAILURE() << result.message() << " (" << fault.name << ")";
            return false;
          }
        }
        return true;
      },
      3, one_fault_block());
}

// Tables whose high bytes keep their value at random, so that every entry of the bitmap and
// every bit in it is read.
TEST_P(SingleByteKernel, TablesWhereSomeHighBytesKeepTheirValue) {
  std::mt19937 random(874);
  for (int round = 0; round < 20; ++round) {
    single_byte_table table{};
    for (int byte = 0; byte < 256; ++byte) {
      const bool kept = byte < 0x80 || random() % 2 == 0;
      table.units[byte] = static_cast<uint16_t>(kept ? byte : 0x100 + random() % 0xFF00);
    }
    marlet_kernels::describe_units(table);
    for (size_t length = 0; length <= span; ++length) {
      ASSERT_TRUE(decodes(random_bytes(random, length, 60), length % 7, 0, table))
          << "round " << round;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, SingleByteKernel,
                         testing::ValuesIn(kernel_targets::plain_and_every_target()),
                         kernel_targets::test_name);

// What the kernels rely on: the check that lets a page use them (bytes below 0x80 only) and the
// bytes marked as keeping their value.
TEST(SingleByteTables, DescriptionMarksAsciiIdentityAndEachByteThatKeepsItsValue) {
  single_byte_table table{};
  for (int byte = 0; byte < 256; ++byte) table.units[byte] = static_cast<uint16_t>(byte);
  table.units[0x80] = 0x20AC;
  table.units[0xFF] = 0x0178;
  marlet_kernels::describe_units(table);
  EXPECT_TRUE(table.ascii_is_identity);
  for (int byte = 0; byte < 256; ++byte) {
    const bool kept = (table.keeps_value[byte / 8] >> byte % 8 & 1) != 0;
    EXPECT_EQ(kept, byte != 0x80 && byte != 0xFF) << byte;
  }
  for (const int byte : {0x00, 0x41, 0x7F}) {
    single_byte_table changed{};
    std::copy(std::begin(table.units), std::end(table.units), changed.units);
    changed.units[byte] = 0x00A5;
    marlet_kernels::describe_units(changed);
    EXPECT_FALSE(changed.ascii_is_identity) << byte;
  }
}

}  // namespace
