// ICU's converters, through one ucnv_convertEx call with a pivot buffer: the fast general path.

#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstdint>
#include <vector>

#include "bench_common.h"

namespace marlet_bench {
namespace {

constexpr size_t conversion_failed = SIZE_MAX;

// Owns both converters, so every early return in run closes whichever were opened. It is passed by
// reference: a copy would close the same converters twice.
struct Converters {
  UConverter *source = nullptr;
  UConverter *target = nullptr;
  ~Converters() {
    if (source != nullptr) ucnv_close(source);
    if (target != nullptr) ucnv_close(target);
  }
};

// Returns the bytes written, or conversion_failed. Both pivot pointers start at the front, which
// marks the pivot as empty, and the two true arguments reset the converters and flush them at the
// end of the input, so no state passes from one call to the next.
size_t convert(Converters &cnv, const std::string &in, std::vector<char> &out,
               std::vector<UChar> &pivot) {
  UErrorCode error = U_ZERO_ERROR;
  char *target = out.data();
  const char *source = in.data();
  UChar *pivot_source = pivot.data();
  UChar *pivot_target = pivot.data();
  ucnv_convertEx(cnv.target, cnv.source, &target, out.data() + out.size(), &source,
                 in.data() + in.size(), pivot.data(), &pivot_source, &pivot_target,
                 pivot.data() + pivot.size(), true, true, &error);
  return U_SUCCESS(error) ? static_cast<size_t>(target - out.data()) : conversion_failed;
}

void run(benchmark::State &state, const Corpus &c, const char *to, const char *from,
         const std::string &expected) {
  Converters cnv;
  // One code serves all three calls: ICU functions return at once when it already holds a failure,
  // so a single test after them is enough.
  UErrorCode error = U_ZERO_ERROR;
  cnv.source = ucnv_open(from, &error);
  cnv.target = ucnv_open(to, &error);
  // Characters that the target cannot hold are skipped, as iconv's //IGNORE does.
  ucnv_setFromUCallBack(cnv.target, UCNV_FROM_U_CALLBACK_SKIP, nullptr, nullptr, nullptr, &error);
  if (U_FAILURE(error)) {
    fail(state, u_errorName(error));
    return;
  }
  // Room for each byte to become two, as an accented letter does in UTF-8: 100 bytes of text get
  // 216. If that were too little, ICU would report an overflow and convert would return
  // conversion_failed.
  std::vector<char> out(c.text.size() * 2 + 16, 1);
  // The UTF-16 text passes through these 1024 units in rounds, so the pivot need not grow with the
  // corpus.
  std::vector<UChar> pivot(1024);
  const size_t first = convert(cnv, c.text, out, pivot);
  if (first == conversion_failed) {
    fail(state, "ucnv_convertEx failed");
    return;
  }
  if (!output_matches(state, {out.data(), first}, expected)) return;
  for (auto _ : state) {
    size_t length = convert(cnv, c.text, out, pivot);
    benchmark::DoNotOptimize(length);
    benchmark::ClobberMemory();
  }
  set_bytes_per_iteration(state, c.text.size());
}

}  // namespace

void register_icu_benchmarks() {
  register_on_corpora("icu_utf8_to_latin1", utf8_corpora,
                      [](benchmark::State &state, const Corpus &c) {
                        run(state, c, "ISO-8859-1", "UTF-8", c.latin1_strict);
                      });
  const CorpusKind cp1252[] = {CorpusKind::french_cp1252};
  register_on_corpora("icu_cp1252_to_utf8", cp1252, [](benchmark::State &state, const Corpus &c) {
    run(state, c, "UTF-8", "windows-1252", c.utf8);
  });
}

}  // namespace marlet_bench
