// The exact converter's kernels at every target this processor can run, against the plain ones
// and the tests' model of a page: UTF-8 to a page, the page to UTF-8, and a byte counted. Each
// text is converted the converter's way, called again past every stop.
//
// The first byte chooses the page: which high bytes keep their value, which are another
// two-byte or a three-byte character, and which are no character. The text is read as UTF-8 (raw,
// and valid with one fault put in) and as the page's bytes, and its lines are told apart as
// --to-utf8 tells a page's text from UTF-8.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <kernel_targets.h>
#include <latin_reference.h>
#include <marlet_kernels/kernels.h>
#include <page_reference.h>

#include "fuzz_support.h"

namespace {

namespace kernels = marlet_kernels;

struct Page {
  reference::PageModel model;
  std::unique_ptr<kernels::Utf8ToPageTable> to_page;
  std::unique_ptr<kernels::PageToUtf8Table> to_utf8;
};

Page page_for(unsigned choice) {
  Page p;
  for (unsigned b = 0; b < 256; ++b) {
    const unsigned kind = b < 0x80 ? 0 : ((b * 0x9Du) ^ choice) % 5;
    if (kind == 4) continue;  // no character
    const char32_t c = kind == 0   ? b
                       : kind == 1 ? 0x100 + b * 3
                       : kind == 2 ? 0x2000 + b
                                   : b - 0x40;
    p.model.character[b] = c;
  }
  p.model.index();
  p.to_page = std::make_unique<kernels::Utf8ToPageTable>();
  p.to_utf8 = std::make_unique<kernels::PageToUtf8Table>();
  for (unsigned c = 0x80; c < 0x10000; ++c) {
    const short b = p.model.byte_of[c];
    if (b < 0) continue;
    p.to_page->byte_of[c] = static_cast<uint8_t>(b);
    if (c < 0x100 && c == static_cast<unsigned>(b)) p.to_page->keeps_value[c / 8] |= 1u << (c % 8);
  }
  for (unsigned b = 0; b < 256; ++b) {
    if (!p.model.character[b]) continue;
    const std::string utf8 = reference::encode_utf8(*p.model.character[b]);
    std::memcpy(p.to_utf8->utf8[b].bytes, utf8.data(), utf8.size());
    p.to_utf8->utf8[b].length = static_cast<uint8_t>(utf8.size());
    if (b >= 0x80 && *p.model.character[b] == b) p.to_utf8->keeps_value[b / 8] |= 1u << (b % 8);
  }
  return p;
}

// Every stretch of text, after each stop passing over what skipped says, through kernel (room
// times the rest's length of output, in an exact block) or the model.
template <typename Kernel, typename Table, typename Skipped>
std::string kernel_stretches(Kernel kernel, const Table &table, const std::string &text,
                             unsigned offset, size_t room, Skipped skipped) {
  const fuzz_support::PlacedText in(text, offset, false);
  std::string all;
  for (size_t at = 0;;) {
    const size_t rest = text.size() - at;
    std::unique_ptr<uint8_t[]> out(new uint8_t[room * rest + 1]);
    const kernels::PageRun run = kernel(in.data() + at, rest, table, out.get());
    if (run.read > rest || run.written > room * rest) return "overrun";
    all += std::to_string(run.read) + ":";
    all.append(reinterpret_cast<const char *>(out.get()), run.written);
    at += run.read;
    if (at == text.size()) return all;
    at += skipped(text, at);
  }
}

template <typename Model, typename Skipped>
std::string model_stretches(const std::string &text, Model model, Skipped skipped) {
  std::string all;
  for (size_t at = 0;;) {
    const reference::PageStretch one = model(text, at);
    all += std::to_string(one.read) + ":" + one.output;
    at += one.read;
    if (at == text.size()) return all;
    at += skipped(text, at);
  }
}

size_t skipped_utf8(const std::string &text, size_t at) {
  return reference::utf8_skipped_at(text, at);
}

size_t skipped_byte(const std::string &, size_t) {
  return 1;
}

// The target's kernel and the plain one against the model (room output bytes an input byte).
template <typename Table, typename Model, typename Skipped>
void check(kernels::PageRun (*kernel)(const uint8_t *, size_t, const Table &, uint8_t *),
           kernels::PageRun (*plain)(const uint8_t *, size_t, const Table &, uint8_t *),
           const Table &table, Model model, size_t room, Skipped skipped, const std::string &text,
           unsigned offset, const char *target) {
  const std::string want = model_stretches(text, model, skipped);
  if (kernel_stretches(kernel, table, text, offset, room, skipped) != want)
    fuzz_support::disagreement(target, text);
  if (kernel_stretches(plain, table, text, offset, room, skipped) != want)
    fuzz_support::disagreement("plain", text);
}

void check_to_page(const Page &p, const std::string &text, unsigned offset, const char *target) {
  check(
      kernels::utf8_to_page, kernels::utf8_to_page_plain, *p.to_page,
      [&](const std::string &t, size_t at) { return reference::utf8_to_page(t, at, p.model); }, 1,
      skipped_utf8, text, offset, target);
}

void check_to_utf8(const Page &p, const std::string &text, unsigned offset, const char *target) {
  check(
      kernels::page_to_utf8, kernels::page_to_utf8_plain, *p.to_utf8,
      [&](const std::string &t, size_t at) { return reference::page_to_utf8(t, at, p.model); }, 3,
      skipped_byte, text, offset, target);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const fuzz_support::FuzzInput input = fuzz_support::split(data, size);
  const Page p = page_for(input.choice);
  const std::string texts[] = {input.text, fuzz_support::one_fault_text(input.text),
                               fuzz_support::placed_fault_text(input.text, input.offset)};
  for (int64_t target : fuzz_support::runnable_targets()) {
    const kernel_targets::OnlyTarget restricted(target);
    const char *name = kernels::target_name(target);
    for (const std::string &text : texts) check_to_page(p, text, input.offset, name);
    check_to_utf8(p, input.text, input.offset, name);
    const fuzz_support::PlacedText in(input.text, input.offset, false);
    const uint8_t byte = input.text.empty() ? '\n' : static_cast<uint8_t>(input.text[0]);
    if (kernels::count_byte(in.data(), input.text.size(), byte) !=
        kernels::count_byte_plain(in.data(), input.text.size(), byte))
      fuzz_support::disagreement("count", input.text);
    // The lines --to-utf8 decodes from the page unread, on the raw bytes and on the valid text
    // with one fault, whose lines are UTF-8 but for the fault's.
    for (const std::string &text : texts) {
      const fuzz_support::PlacedText placed(text, input.offset, false);
      const size_t want = reference::first_line_latin_or_zero(text);
      if (kernels::ascii_or_malformed_lines_span(placed.data(), text.size()) != want)
        fuzz_support::disagreement(name, text);
      if (kernels::ascii_or_malformed_lines_span_plain(placed.data(), text.size()) != want)
        fuzz_support::disagreement("plain", text);
    }
  }
  return 0;
}
