// utftolatin and latintoutf end to end, through the host allocator, against the tests' model:
// on every code page the platform layer knows, at the alignment the first byte chooses, with the
// exact size of each result block, sometimes with one request failed on purpose, and with no
// block left behind. The second byte chooses the code page and the failure; the rest is the text,
// read as it is and as valid text with at most one fault.

#include <cstdint>
#include <cstring>
#include <string>

#include <marlet/marlet.h>
#include <vorel/heap.h>
#include <vorel/heap_diagnostics.h>
#include <wincompat/codepage.h>

#include "code_page_model.h"
#include "fuzz_support.h"
#include "heap_faults.h"

namespace {

struct Setup {
  unsigned page = 1252;
  unsigned long fail_request = 0;  // 0: none
};

void expect_no_live_block(const char *what, const std::string &text) {
  if (vorel_heap_live_blocks() != 0) {
    vorel_heap_report_leaks(stderr);
    fuzz_support::disagreement(what, text);
  }
}

// Runs convert on text placed at offset, with the failure armed; the result, and whether a
// request failed.
struct Outcome {
  char *result;
  bool failed;
};
Outcome run(char *(*convert)(const char *), const std::string &text, unsigned offset,
            const Setup &s) {
  const fuzz_support::PlacedText in(text, offset, true);
  vorel_heap_set_tracking(1);
  const unsigned long injected = vorel_heap_injected_failures();
  if (s.fail_request != 0) vorel_heap_fail_nth(s.fail_request, nullptr);
  char *result = convert(reinterpret_cast<const char *>(in.data()));
  vorel_heap_fail_none();
  return {result, vorel_heap_injected_failures() != injected};
}

// The result is one live block of size bytes holding want; released afterwards.
void expect_block(const char *what, char *result, const std::string &want, size_t size,
                  const std::string &text) {
  if (std::strlen(result) != want.size() || std::memcmp(result, want.data(), want.size()) != 0) {
    fuzz_support::disagreement(what, text);
  }
  if (vorel_heap_live_blocks() != 1 || vorel_heap_live_bytes() != size) {
    vorel_heap_report_leaks(stderr);
    fuzz_support::disagreement("result block of the wrong size", text);
  }
  VOREL_FREE(result);
  expect_no_live_block("a block left live", text);
}

// Whether the result is null, which only a failed request may give, leaving no block behind.
bool gave_null(const char *function, const Outcome &o, const std::string &text) {
  if (o.result != nullptr) return false;
  if (!o.failed) fuzz_support::disagreement((std::string(function) + " gave null").c_str(), text);
  expect_no_live_block((std::string(function) + " left a block after a failed request").c_str(),
                       text);
  return true;
}

void check_utftolatin(const std::string &text, unsigned offset, const Setup &s) {
  const Outcome o = run(utftolatin, text, offset, s);
  if (gave_null("utftolatin", o, text)) return;
  expect_block("utftolatin", o.result, fuzz_support::utf8_to_latin_expected(text), text.size() + 1,
               text);
}

void check_latintoutf(const std::string &text, unsigned offset, const Setup &s) {
  const Outcome o = run(latintoutf, text, offset, s);
  if (gave_null("latintoutf", o, text)) return;
  const std::string want = fuzz_support::latin_to_utf8_expected(text, s.page);
  if (want == text || (o.failed && std::strcmp(o.result, text.c_str()) == 0)) {
    // An unchanged copy: of valid UTF-8, or in place of a conversion that a failure stopped.
    expect_block("latintoutf copy", o.result, text, text.size() + 1, text);
  } else {
    // A conversion: its block holds the UTF-8 form, its terminator and one byte more.
    expect_block("latintoutf", o.result, want, want.size() + 2, text);
  }
}

void check(const std::string &text, unsigned offset, const Setup &s) {
  check_utftolatin(text, offset, s);
  check_latintoutf(text, offset, s);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  if (utftolatin(nullptr) != nullptr || latintoutf(nullptr) != nullptr) {
    fuzz_support::disagreement("a null text did not give null", "");
  }
  Setup s;
  if (size >= 2) {
    s.page = fuzz_support::code_pages[data[1] % fuzz_support::code_pages.size()];
    if (data[1] / 10 >= 20) s.fail_request = data[1] / 10 - 19u;
  }
  // A page the C library cannot decode leaves the active one, which the model then follows.
  wincompat_set_active_code_page(s.page);
  s.page = GetACP();

  const unsigned offset = size != 0 ? data[0] % 64 : 0;
  const std::string raw =
      size >= 2 ? std::string(reinterpret_cast<const char *>(data + 2), size - 2) : std::string();
  check(raw.substr(0, raw.find('\0')), offset, s);  // a C string's contents
  check(fuzz_support::one_fault_text(raw), offset, s);
  const std::string placed = fuzz_support::placed_fault_text(raw, offset);
  check(placed.substr(0, placed.find('\0')), offset, s);
  vorel_heap_set_tracking(0);
  return 0;
}
