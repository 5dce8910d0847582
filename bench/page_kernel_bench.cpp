// The exact converter's page kernels on their own, into a buffer made once, at each target
// against the plain kernel: UTF-8 to ISO-8859-1 and to Windows-1252, each character the page
// lacks passed over as the converter passes over it, ISO-8859-1 and Windows-1252 to UTF-8, and
// the lines of a page's text that --to-utf8 tells apart from UTF-8.

#include <memory>
#include <string>
#include <vector>

#include <kernel_targets.h>
#include <marlet_common/utf8_bytes.h>
#include <marlet_kernels/kernels.h>
#include <wincompat/codepage.h>

#include "bench_common.h"

namespace marlet_bench {
namespace {

// Windows-1252's characters as the platform decodes them.
std::vector<char32_t> cp1252_characters() {
  char bytes[256];
  WCHAR units[256];
  for (int b = 0; b < 256; ++b) bytes[b] = static_cast<char>(b);
  MultiByteToWideChar(1252, 0, bytes, 256, units, 256);
  return std::vector<char32_t>(units, units + 256);
}

std::unique_ptr<marlet_kernels::Utf8ToPageTable> to_page_table(bool cp1252) {
  auto table = std::make_unique<marlet_kernels::Utf8ToPageTable>();
  std::vector<char32_t> characters(256);
  for (int b = 0; b < 256; ++b) characters[b] = static_cast<char32_t>(b);
  if (cp1252) characters = cp1252_characters();
  for (int b = 0x80; b < 256; ++b) {
    table->byte_of[characters[b]] = static_cast<uint8_t>(b);
    if (characters[b] == static_cast<char32_t>(b))
      table->keeps_value[b / 8] |= static_cast<unsigned char>(1u << (b % 8));
  }
  return table;
}

// ISO-8859-1's table has no byte that needs a lookup; Windows-1252's has 32.
std::unique_ptr<marlet_kernels::PageToUtf8Table> to_utf8_table(bool cp1252) {
  auto table = std::make_unique<marlet_kernels::PageToUtf8Table>();
  std::vector<char32_t> characters(256);
  for (int b = 0; b < 256; ++b) characters[b] = static_cast<char32_t>(b);
  if (cp1252) characters = cp1252_characters();
  for (int b = 0; b < 256; ++b) {
    auto &form = table->utf8[b];
    char *end = marlet_utf8::put_utf8(characters[b], reinterpret_cast<char *>(form.bytes));
    form.length = static_cast<uint8_t>(end - reinterpret_cast<char *>(form.bytes));
    if (b >= 0x80 && characters[b] == static_cast<char32_t>(b))
      table->keeps_value[b / 8] |= static_cast<unsigned char>(1u << (b % 8));
  }
  return table;
}

using ToPageKernel = marlet_kernels::PageRun (*)(const uint8_t *, size_t,
                                                 const marlet_kernels::Utf8ToPageTable &,
                                                 uint8_t *);

// The whole text, the kernel called again past each character it stops at; returns the bytes
// written.
size_t to_page(ToPageKernel kernel, const marlet_kernels::Utf8ToPageTable &table, const uint8_t *in,
               size_t length, uint8_t *out) {
  size_t i = 0, w = 0;
  for (;;) {
    const marlet_kernels::PageRun run = kernel(in + i, length - i, table, out + w);
    i += run.read;
    w += run.written;
    if (i == length) return w;
    // Every corpus is valid UTF-8: a stop is a character the page lacks.
    const unsigned lead = in[i];
    i += lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  }
}

void run_to_page(benchmark::State &state, const Corpus &c, int64_t target, bool cp1252) {
  const auto kernel =
      target == 0 ? marlet_kernels::utf8_to_page_plain : marlet_kernels::utf8_to_page;
  if (target != 0) hwy::SetSupportedTargetsForTest(target);
  const auto table = to_page_table(cp1252);
  const auto *in = reinterpret_cast<const uint8_t *>(c.text.data());
  std::vector<uint8_t> out(c.text.size() + 1, 1);
  const size_t first = to_page(kernel, *table, in, c.text.size(), out.data());
  // Windows-1252 has a few more of the corpora's characters than Latin-1: only Latin-1's output
  // is known here.
  if (!cp1252 &&
      !output_matches(state, {reinterpret_cast<const char *>(out.data()), first}, c.latin1_strict))
    return;
  for (auto _ : state) {
    size_t written = to_page(kernel, *table, in, c.text.size(), out.data());
    benchmark::DoNotOptimize(written);
    benchmark::ClobberMemory();
  }
  set_bytes_per_iteration(state, c.text.size());
  hwy::SetSupportedTargetsForTest(0);
}

// Every corpus it reads is Latin-1 text, which both tables decode alike.
void run_from_page(benchmark::State &state, const Corpus &c, int64_t target, bool cp1252) {
  const auto kernel =
      target == 0 ? marlet_kernels::page_to_utf8_plain : marlet_kernels::page_to_utf8;
  if (target != 0) hwy::SetSupportedTargetsForTest(target);
  const auto table = to_utf8_table(cp1252);
  const auto *in = reinterpret_cast<const uint8_t *>(c.text.data());
  std::vector<uint8_t> out(3 * c.text.size() + 1, 1);
  const marlet_kernels::PageRun first = kernel(in, c.text.size(), *table, out.data());
  if (!output_matches(state, {reinterpret_cast<const char *>(out.data()), first.written}, c.utf8))
    return;
  for (auto _ : state) {
    marlet_kernels::PageRun run = kernel(in, c.text.size(), *table, out.data());
    benchmark::DoNotOptimize(run);
    benchmark::ClobberMemory();
  }
  set_bytes_per_iteration(state, c.text.size());
  hwy::SetSupportedTargetsForTest(0);
}

// The lines of a page's text that --to-utf8 tells from UTF-8 by their first high byte: every
// line of the dense text in the page, so that one call takes it whole.
void run_page_lines(benchmark::State &state, const Corpus &c, int64_t target) {
  const auto kernel = target == 0 ? marlet_kernels::ascii_or_malformed_lines_span_plain
                                  : marlet_kernels::ascii_or_malformed_lines_span;
  if (target != 0) hwy::SetSupportedTargetsForTest(target);
  const auto *in = reinterpret_cast<const uint8_t *>(c.text.data());
  if (kernel(in, c.text.size()) != c.text.size()) {
    fail(state, "the text's lines were not all told in one run");
    return;
  }
  for (auto _ : state) {
    size_t span = kernel(in, c.text.size());
    benchmark::DoNotOptimize(span);
  }
  set_bytes_per_iteration(state, c.text.size());
  hwy::SetSupportedTargetsForTest(0);
}

// The dense-accent text beside the others: what marletconv's exact route is made for.
constexpr CorpusKind utf8_page_corpora[] = {CorpusKind::ascii, CorpusKind::french,
                                            CorpusKind::latin_2byte, CorpusKind::dense_french};
constexpr CorpusKind cp1252_corpora[] = {CorpusKind::french_cp1252,
                                         CorpusKind::dense_french_cp1252};
// The dense text in Windows-1252 is Latin-1 text too.
constexpr CorpusKind latin1_corpora[] = {CorpusKind::dense_french_cp1252};

}  // namespace

// "..._plain" is the reference; the others name the target that this processor runs.
void register_page_kernel_benchmarks() {
  for (int64_t target : runnable_targets()) {
    const std::string name = target == 0 ? "plain" : kernel_targets::name(target);
    for (bool cp1252 : {false, true}) {
      const std::string converter =
          std::string(cp1252 ? "to_cp1252" : "to_latin1") + "_kernel_" + name;
      register_on_corpora(converter.c_str(), utf8_page_corpora,
                          [target, cp1252](benchmark::State &state, const Corpus &c) {
                            run_to_page(state, c, target, cp1252);
                          });
    }
    for (bool cp1252 : {false, true}) {
      const std::string converter =
          std::string(cp1252 ? "from_cp1252" : "from_latin1") + "_kernel_" + name;
      register_on_corpora(converter.c_str(),
                          cp1252 ? std::span<const CorpusKind>(cp1252_corpora)
                                 : std::span<const CorpusKind>(latin1_corpora),
                          [target, cp1252](benchmark::State &state, const Corpus &c) {
                            run_from_page(state, c, target, cp1252);
                          });
    }
    register_on_corpora(
        ("page_lines_kernel_" + name).c_str(), latin1_corpora,
        [target](benchmark::State &state, const Corpus &c) { run_page_lines(state, c, target); });
  }
}

}  // namespace marlet_bench
