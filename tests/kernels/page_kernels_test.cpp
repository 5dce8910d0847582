// The exact converter's kernels, plain and at every target this processor can run, against the
// tests' model of a single-byte page: UTF-8 to the page stopping at each character it cannot
// write, the page to UTF-8 stopping at each byte that is no character, and the line feeds of a
// text counted. Each text is converted as the converter does it: called again past every stop,
// so that each stop is also a fresh start at another alignment.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <kernel_test_targets.h>
#include <latin_reference.h>
#include <marlet_kernels/kernels.h>
#include <one_fault_text.h>
#include <page_reference.h>

#include "kernel_inputs.h"

namespace {

using kernel_inputs::hex;
using marlet_kernels::PageRun;
using reference::PageModel;
using reference::PageStretch;

constexpr uint8_t canary = 0xA5;
constexpr size_t canary_bytes = 64;

struct NamedPage {
  const char *name;
  PageModel model;
};

// The pages the kernels meet: every kind of byte a table can hold.
const std::vector<NamedPage> &pages() {
  static const std::vector<NamedPage> list = [] {
    std::vector<NamedPage> all;
    PageModel latin1, cp1252, ascii, mixed;
    for (int b = 0; b < 256; ++b) {
      latin1.character[b] = static_cast<char32_t>(b);
      cp1252.character[b] = reference::cp1252_to_unicode(static_cast<unsigned char>(b));
      if (b < 0x80) ascii.character[b] = mixed.character[b] = static_cast<char32_t>(b);
    }
    // Three-byte characters, characters of their own value, two-byte characters elsewhere
    // (Cyrillic), bytes that are no character, and a Latin-1 letter at another byte.
    for (int b = 0x80; b < 0xA0; ++b) mixed.character[b] = 0x2000 + static_cast<char32_t>(b);
    for (int b = 0xA0; b < 0xC0; ++b) mixed.character[b] = static_cast<char32_t>(b);
    for (int b = 0xC0; b < 0xE0; ++b) mixed.character[b] = 0x0410 + static_cast<char32_t>(b - 0xC0);
    for (int b = 0xE0; b < 0x100; ++b) mixed.character[b] = static_cast<char32_t>(b);
    mixed.character[0xE5].reset();
    mixed.character[0xFD].reset();
    mixed.character[0xF5] = 0xC9;  // É, whose own byte is a Cyrillic letter here
    for (PageModel *page : {&latin1, &cp1252, &ascii, &mixed}) page->index();
    all.push_back({"latin1", latin1});
    all.push_back({"cp1252", cp1252});
    all.push_back({"ascii", ascii});
    all.push_back({"mixed", mixed});
    return all;
  }();
  return list;
}

// The kernels' tables of a page, as the converter builds them.
std::unique_ptr<marlet_kernels::Utf8ToPageTable> to_page_table(const PageModel &page) {
  auto table = std::make_unique<marlet_kernels::Utf8ToPageTable>();
  for (int b = 255; b >= 0x80; --b) {
    if (!page.character[b] || *page.character[b] >= 0x10000) continue;
    const char32_t c = *page.character[b];
    table->byte_of[c] = static_cast<uint8_t>(b);
  }
  for (int c = 0x80; c < 0x100; ++c) {
    if (table->byte_of[c] == c)
      table->keeps_value[c / 8] |= static_cast<unsigned char>(1 << (c % 8));
  }
  return table;
}

std::unique_ptr<marlet_kernels::PageToUtf8Table> from_page_table(const PageModel &page) {
  auto table = std::make_unique<marlet_kernels::PageToUtf8Table>();
  for (int b = 0; b < 256; ++b) {
    if (!page.character[b]) continue;
    const std::string utf8 = reference::encode_utf8(*page.character[b]);
    std::copy(utf8.begin(), utf8.end(), table->utf8[b].bytes);
    table->utf8[b].length = static_cast<uint8_t>(utf8.size());
    if (*page.character[b] == static_cast<char32_t>(b) && b >= 0x80)
      table->keeps_value[b / 8] |= static_cast<unsigned char>(1 << (b % 8));
  }
  return table;
}

// A text placed at an alignment, converted the converter's way: after each stop what skipped
// says is passed over and the kernel is called again on the rest, which starts at another
// alignment. Each call's output block has room for room times the rest's length, with canaries
// after it that must stay.
template <typename Kernel, typename Table, typename Skipped>
std::vector<PageStretch> kernel_stretches(Kernel kernel, const Table &table,
                                          const std::string &text, size_t offset, size_t room,
                                          Skipped skipped) {
  const kernel_inputs::PlacedInput in(text, offset);
  std::vector<uint8_t> out(room * text.size() + canary_bytes);
  std::vector<PageStretch> all;
  for (size_t at = 0;;) {
    const size_t rest = text.size() - at;
    std::fill(out.begin() + static_cast<ptrdiff_t>(room * rest), out.end(), canary);
    const PageRun run = kernel(in.data() + at, rest, table, out.data());
    for (size_t i = room * rest; i < out.size(); ++i) {
      if (out[i] != canary) {
        ADD_FAILURE() << "wrote past the output's end, at " << i - room * rest << " for "
                      << hex(text.substr(at));
        break;
      }
    }
    if (run.read > rest || run.written > room * rest) {
      ADD_FAILURE() << "read " << run.read << " and wrote " << run.written << " of " << rest;
      all.push_back({run.read, ""});
      return all;
    }
    all.push_back(
        {run.read, std::string(out.begin(), out.begin() + static_cast<ptrdiff_t>(run.written))});
    at += run.read;
    if (at == text.size()) return all;
    at += skipped(text, at);
  }
}

// The same from the model.
template <typename Model, typename Skipped>
std::vector<PageStretch> model_stretches(const std::string &text, Model model, Skipped skipped) {
  std::vector<PageStretch> all;
  for (size_t at = 0;;) {
    all.push_back(model(text, at));
    at += all.back().read;
    if (at == text.size()) return all;
    at += skipped(text, at);
  }
}

std::string show(const std::vector<PageStretch> &all) {
  std::string s;
  for (const PageStretch &one : all) s += std::to_string(one.read) + ":" + hex(one.output) + " ";
  return s;
}

size_t skipped_utf8(const std::string &text, size_t at) {
  return reference::utf8_skipped_at(text, at);
}

size_t skipped_byte(const std::string &, size_t) {
  return 1;
}

class PageKernels : public kernel_targets::TargetTest {
 protected:
  // A kernel's stretches against the model's (model: the reference's conversion of the same
  // direction), with room for room output bytes an input byte; false at the first disagreement.
  template <typename Kernel, typename Table, typename Model, typename Skipped>
  bool agrees(const NamedPage &page, Kernel kernel, const Table &table, Model model, size_t room,
              Skipped skipped, const std::string &text, size_t offset) {
    const auto want = model_stretches(
        text, [&](const std::string &t, size_t at) { return model(t, at, page.model); }, skipped);
    const auto got = kernel_stretches(kernel, table, text, offset, room, skipped);
    if (got == want) return true;
    ADD_FAILURE() << name() << ", page " << page.name << ", on " << hex(text) << " at offset "
                  << offset << " gave " << show(got) << "expected " << show(want);
    return false;
  }

  bool agrees_to_page(const NamedPage &page, const marlet_kernels::Utf8ToPageTable &table,
                      const std::string &text, size_t offset) {
    const auto kernel = pick(marlet_kernels::utf8_to_page_plain, marlet_kernels::utf8_to_page);
    return agrees(page, kernel, table, reference::utf8_to_page, 1, skipped_utf8, text, offset);
  }

  bool agrees_to_utf8(const NamedPage &page, const marlet_kernels::PageToUtf8Table &table,
                      const std::string &text, size_t offset) {
    const auto kernel = pick(marlet_kernels::page_to_utf8_plain, marlet_kernels::page_to_utf8);
    return agrees(page, kernel, table, reference::page_to_utf8, 3, skipped_byte, text, offset);
  }
};

// The valid characters of text in [from, to) that the page lacks, each made into as many ASCII
// letters as it has bytes: the text keeps its blocks, and the one fault is the first stop.
void keep_to_page(std::string &text, size_t from, size_t to, const PageModel &page) {
  for (size_t at = from; at < to;) {
    const size_t length = reference::utf8_skipped_at(text, at);
    if (reference::utf8_to_page(text.substr(at, length), 0, page).read == 0)
      text.replace(at, length, length, 'k');
    at += length;
  }
}

// Characters a page may hold or lack, beside UTF-8's own faults: each page writes some from its
// table, some as their own byte, and lacks others.
std::vector<one_fault::Fault> page_faults() {
  std::vector<one_fault::Fault> faults = one_fault::utf8_faults();
  faults.insert(faults.end(), {{"U+0100", "\xC4\x80", true},
                               {"U+0081", "\xC2\x81", true},
                               {"U+00A0", "\xC2\xA0", true},
                               {"U+00C9", "\xC3\x89", true},
                               {"U+00E5", "\xC3\xA5", true},
                               {"U+0152", "\xC5\x92", true},
                               {"U+0416", "\xD0\x96", true},
                               {"U+20AC", "\xE2\x82\xAC", true},
                               {"U+2019", "\xE2\x80\x99", true},
                               {"U+2085", "\xE2\x82\x85", true}});
  return faults;
}

// Each fault alone in text that the page otherwise writes whole, at every byte of a block and of
// the next, at every alignment, with blocks of each kind around it.
TEST_P(PageKernels, Utf8ToEachPageWithOneFaultAtEveryPlaceAndAlignment) {
  const std::vector<one_fault::Fault> faults = page_faults();
  const size_t block = one_fault_block();
  // The vectors take two ways: ISO-8859-1's, with no lookup, and the lookups of any other page,
  // which the mixed page takes with every kind of byte. ASCII's page would leave nothing but
  // ASCII around the fault. The other tests take every page.
  std::vector<const NamedPage *> swept;
  std::vector<std::unique_ptr<marlet_kernels::Utf8ToPageTable>> tables;
  for (const NamedPage &page : pages()) {
    if (std::string(page.name) != "latin1" && std::string(page.name) != "mixed") continue;
    swept.push_back(&page);
    tables.push_back(to_page_table(page.model));
  }
  std::mt19937 rng(2024);
  one_fault::for_each_placement_in_blocks(
      faults.size(),
      [&](size_t offset, size_t position, size_t fi,
          const std::array<one_fault::BlockKind, 4> &kinds) {
        const one_fault::Fault &fault = faults[fi];
        const std::string made = one_fault::text_with_fault(offset, position, fault, kinds,
                                                            3 * block - position + 7, rng, block);
        const size_t at = block + position - offset;
        for (size_t k = 0; k < swept.size(); ++k) {
          std::string text = made;
          keep_to_page(text, 0, at, swept[k]->model);
          keep_to_page(text, at + fault.bytes.size(), text.size(), swept[k]->model);
          if (!agrees_to_page(*swept[k], *tables[k], text, offset) ||
              !agrees_to_page(*swept[k], *tables[k], text.substr(0, at + fault.bytes.size()),
                              offset))
            return false;
        }
        return true;
      },
      1, block, one_fault::sweep_from_environment());
}

// Text that each page writes whole for a long way (its own characters, from every kind of byte),
// then one character it lacks or one malformed byte, at every distance from a vector boundary.
TEST_P(PageKernels, Utf8ToEachPageLongRunsEndedByOneFault) {
  std::mt19937 rng(5);
  for (const NamedPage &page : pages()) {
    const auto table = to_page_table(page.model);
    std::vector<std::string> high;  // the page's characters from its high bytes
    for (int b = 0x80; b < 256; ++b) {
      if (page.model.character[b]) high.push_back(reference::encode_utf8(*page.model.character[b]));
    }
    for (const char *share : {"ascii", "accents"}) {
      std::string base;
      while (base.size() < 1500) {
        const bool ascii =
            high.empty() || (std::string(share) == "ascii" ? rng() % 16 != 0 : rng() % 3 != 0);
        base += ascii ? std::string(1, static_cast<char>(0x20 + rng() % 0x5F))
                      : high[rng() % high.size()];
      }
      for (size_t at = 1200; at < 1200 + 70; ++at) {
        size_t cut = at;
        while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) --cut;
        for (const char *fault : {"\xA9", "\xC3", "\xC4\x80", "\xF0\x9F\x98\x80", "\xED\xA0\x80"}) {
          if (!agrees_to_page(page, *table, base.substr(0, cut) + fault + base.substr(cut),
                              at % 64))
            return;
        }
      }
      if (!agrees_to_page(page, *table, base, 0)) return;
    }
  }
}

TEST_P(PageKernels, Utf8ToEachPageOnRandomTextAndRawBytes) {
  std::mt19937 rng(2024);
  for (const NamedPage &page : pages()) {
    const auto table = to_page_table(page.model);
    for (int k = 0; k < 300; ++k) {
      std::string raw(rng() % 400, '\0');
      for (char &c : raw) c = static_cast<char>(rng());
      if (!agrees_to_page(page, *table, kernel_inputs::random_text(rng, 600), k % 64) ||
          !agrees_to_page(page, *table, raw, k % 64))
        return;
    }
  }
}

// Bytes of each page (ASCII, bytes of their own value, bytes from the table) with one byte that
// is no character, or none, at every place of two blocks and at every alignment.
TEST_P(PageKernels, EachPageToUtf8WithOneGapAtEveryPlaceAndAlignment) {
  std::mt19937 rng(11);
  const size_t block = one_fault_block();
  const bool sample = one_fault::sweep_from_environment() == one_fault::Sweep::sample;
  for (const NamedPage &page : pages()) {
    const auto table = from_page_table(page.model);
    std::vector<unsigned char> high, gaps;  // high bytes that are characters, bytes that are not
    for (int b = 0x80; b < 256; ++b)
      (page.model.character[b] ? high : gaps).push_back(static_cast<unsigned char>(b));
    for (const char *kind : {"ascii", "accents", "high"}) {
      std::string base(3 * block + 7, 'a');
      for (char &c : base) {
        const unsigned r = rng() % 8;
        const bool take_high = !high.empty() && (std::string(kind) == "high" ||
                                                 (std::string(kind) == "accents" && r < 2));
        c = static_cast<char>(take_high ? high[rng() % high.size()] : 0x20 + rng() % 0x5F);
      }
      for (size_t offset = 0; offset < block; ++offset) {
        if (sample && !one_fault::sampled_offset(offset, block)) continue;
        for (size_t at = 0; at <= 2 * block; ++at) {
          if (sample && !one_fault::sampled_position(offset, offset + at, block)) continue;
          std::string text = base;
          if (!gaps.empty() && at < 2 * block) text[at] = static_cast<char>(gaps[at % gaps.size()]);
          if (!agrees_to_utf8(page, *table, text, offset) ||
              !agrees_to_utf8(page, *table, text.substr(0, at + 1), offset))
            return;
        }
      }
    }
  }
}

TEST_P(PageKernels, EachPageToUtf8OnRawBytesOfEveryLength) {
  std::mt19937 rng(3);
  for (const NamedPage &page : pages()) {
    const auto table = from_page_table(page.model);
    for (size_t length = 0; length < 700; length += 1 + length / 16) {
      std::string raw(length, '\0');
      for (char &c : raw) c = static_cast<char>(rng());
      if (!agrees_to_utf8(page, *table, raw, length % 64)) return;
    }
  }
}

TEST_P(PageKernels, LineFeedsCountedAtEveryLengthAndAlignment) {
  const auto kernel = pick(marlet_kernels::count_byte_plain, marlet_kernels::count_byte);
  std::mt19937 rng(9);
  // Sparse, dense, and every byte one: a vector's byte counters must not wrap, even over more
  // vectors than a byte can count.
  for (unsigned every : {40u, 2u, 1u}) {
    for (size_t length : {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{63},
                          size_t{64}, size_t{65}, size_t{200}, size_t{255 * 64 - 1},
                          size_t{255 * 64 + 1}, size_t{3 * 255 * 64 + 77}}) {
      std::string text(length, 'x');
      for (char &c : text) c = rng() % every == 0 ? '\n' : static_cast<char>(rng());
      for (size_t offset : {size_t{0}, size_t{1}, size_t{31}, size_t{63}}) {
        const kernel_inputs::PlacedInput in(text, offset);
        ASSERT_EQ(kernel(in.data(), in.size(), '\n'),
                  static_cast<size_t>(std::count(text.begin(), text.end(), '\n')))
            << name() << ", " << length << " bytes at offset " << offset << ", one in " << every;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, PageKernels,
                         ::testing::ValuesIn(kernel_targets::plain_and_every_target()),
                         kernel_targets::test_name);

}  // namespace
