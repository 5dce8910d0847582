// glibc iconv, the converter most programs on this system would reach for.

#include <iconv.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "bench_common.h"

namespace marlet_bench {
namespace {

constexpr size_t conversion_failed = SIZE_MAX;

// Converts the whole input; returns the output length, or conversion_failed. With //IGNORE glibc
// stops with EILSEQ at the end of each internal chunk that held a skipped character, so the call is
// repeated while it makes progress.
size_t convert(iconv_t cd, const std::string &in, std::vector<char> &out) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char *source = const_cast<char *>(in.data());
  size_t source_left = in.size();
  char *target = out.data();
  size_t target_left = out.size();
  while (source_left > 0) {
    const size_t before = source_left;
    if (iconv(cd, &source, &source_left, &target, &target_left) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ || source_left == before) return conversion_failed;
  }
  return static_cast<size_t>(target - out.data());
}

void run(benchmark::State &state, const Corpus &c, const char *to, const char *from,
         const std::string &expected) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    fail(state, "iconv_open failed");
    return;
  }
  std::vector<char> out(c.text.size() * 2 + 16, 1);
  const size_t first = convert(cd, c.text, out);
  if (first == conversion_failed) {
    fail(state, "iconv failed");
  } else if (output_matches(state, {out.data(), first}, expected)) {
    for (auto _ : state) {
      size_t length = convert(cd, c.text, out);
      benchmark::DoNotOptimize(length);
      benchmark::ClobberMemory();
    }
    set_bytes_per_iteration(state, c.text.size());
  }
  iconv_close(cd);
}

}  // namespace

void register_iconv_benchmarks() {
  register_on_corpora("iconv_utf8_to_latin1", utf8_corpora,
                      [](benchmark::State &state, const Corpus &c) {
                        run(state, c, "ISO-8859-1//IGNORE", "UTF-8", c.latin1_strict);
                      });
  const CorpusKind cp1252[] = {CorpusKind::french_cp1252};
  register_on_corpora("iconv_cp1252_to_utf8", cp1252, [](benchmark::State &state, const Corpus &c) {
    run(state, c, "UTF-8", "CP1252", c.utf8);
  });
}

}  // namespace marlet_bench
