// Writes the benchmark's dense French text to a file, so that the same bytes can be converted
// outside the benchmark:
//   dense_french_corpus [--latin1] [--one-line] BYTES FILE
// --latin1 writes it in ISO-8859-1 (the same bytes as Windows-1252) instead of UTF-8;
// --one-line makes every line feed a space, as the benchmark's one-line files are.

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "dense_french_corpus.h"

namespace {

int usage() {
  std::fputs("usage: dense_french_corpus [--latin1] [--one-line] BYTES FILE\n", stderr);
  return 2;
}

// BYTES as a count, with an optional K, M or G (powers of 1024): 64M is 64 MiB.
bool parse_size(std::string_view text, std::size_t &bytes) {
  std::size_t unit = 1;
  if (!text.empty()) {
    switch (text.back()) {
      case 'K':
        unit = std::size_t{1} << 10;
        break;
      case 'M':
        unit = std::size_t{1} << 20;
        break;
      case 'G':
        unit = std::size_t{1} << 30;
        break;
    }
    if (unit != 1) text.remove_suffix(1);
  }
  std::size_t count = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), count);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return false;
  if (count > SIZE_MAX / unit) return false;
  bytes = count * unit;
  return true;
}

}  // namespace

int main(int argc, char **argv) {
  auto encoding = marlet_bench::dense_french_encoding::utf8;
  bool one_line = false;
  int i = 1;
  for (; i < argc && argv[i][0] == '-' && argv[i][1] == '-'; ++i) {
    const std::string_view option = argv[i];
    if (option == "--latin1") {
      encoding = marlet_bench::dense_french_encoding::latin1;
    } else if (option == "--one-line") {
      one_line = true;
    } else {
      return usage();
    }
  }
  std::size_t bytes = 0;
  if (argc - i != 2 || !parse_size(argv[i], bytes)) return usage();
  std::string text = marlet_bench::dense_french_text(bytes, encoding);
  if (one_line) std::replace(text.begin(), text.end(), '\n', ' ');
  std::FILE *out = std::fopen(argv[i + 1], "wb");
  bool written = out != nullptr;
  if (written) {
    written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    written = std::fclose(out) == 0 && written;
  }
  if (!written) {
    std::fprintf(stderr, "dense_french_corpus: cannot write %s: %s\n", argv[i + 1],
                 std::strerror(errno));
    return 1;
  }
  return 0;
}
