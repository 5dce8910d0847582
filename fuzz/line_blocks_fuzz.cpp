// marletconv's --to-latin and --to-utf8 a block of lines at a time, at every kernel target this
// processor can run, against each line through utftolatin or latintoutf alone: the same output
// and the same losses told. The text is the input's bytes as they are, and valid text with at
// most one fault, each cut into lines at a stride the first byte chooses; read in blocks small
// enough that many lines are longer than one, from a file or a pipe.

#include <cstdint>
#include <iterator>
#include <string>

#include <wincompat/codepage.h>
#include <windows_pages.h>

#include "fuzz_support.h"
#include "line_by_line.h"

namespace {

// The text with an LF after every stride bytes (none for stride 0), so that lines end inside
// characters and beside faults; the text's own LFs stay.
std::string in_lines(const std::string &text, std::size_t stride) {
  if (stride == 0) return text;
  std::string lines;
  for (std::size_t i = 0; i < text.size(); i += stride) lines += text.substr(i, stride) + "\n";
  return lines;
}

void check(marletconv::Direction direction, const std::string &input, std::size_t block_bytes,
           line_by_line::Source source) {
  const line_by_line::Run want = line_by_line::each_line_alone(direction, input);
  const auto compare = [&](const char *target) {
    const line_by_line::Run got =
        line_by_line::in_blocks(direction, input, block_bytes, 1 << 18, source);
    if (got.ok != want.ok || got.out != want.out || got.reports != want.reports) {
      std::fprintf(stderr, "%s, blocks of %zu, %s, from a %s holding %zu:\n", target, block_bytes,
                   direction == marletconv::Direction::to_latin ? "--to-latin" : "--to-utf8",
                   source.pipe ? "pipe" : "file", source.memory_bytes);
      fuzz_support::disagreement("blocks and lines differ", input);
    }
  };
  for (int64_t target : fuzz_support::runnable_targets()) {
    const kernel_targets::OnlyTarget restricted(target);
    compare(marlet_kernels::target_name(target));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const fuzz_support::FuzzInput input = fuzz_support::split(data, size);
  // The first byte: the direction, the code page, the stride of the lines and the block size.
  const unsigned choice = input.choice;
  const auto direction =
      choice & 1 ? marletconv::Direction::to_utf8 : marletconv::Direction::to_latin;
  const auto &pages = reference::windows_code_pages;
  if (direction == marletconv::Direction::to_utf8 &&
      wincompat_set_active_code_page(pages[(choice >> 1) % std::size(pages)]) == 0)
    std::abort();
  const std::size_t stride = (choice >> 2) % 40;
  const std::size_t block_bytes = 2 + (choice * 37u) % 300;
  // A line longer than a block is read again from a file; from a pipe (one input in four), it
  // is kept, the part of it past a small bound in a temporary file.
  const line_by_line::Source source{choice / 8 % 4 == 0, choice * 11u % 200};
  check(direction, input.text, block_bytes, source);
  check(direction, in_lines(fuzz_support::one_fault_text(input.text), stride), block_bytes, source);
  check(direction, in_lines(fuzz_support::placed_fault_text(input.text, input.offset), stride + 1),
        block_bytes, source);
  return 0;
}
