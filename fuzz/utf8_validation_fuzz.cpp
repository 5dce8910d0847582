// UTF-8 validation: the kernels at every target this processor can run, against the plain one and
// against the tests' model of Unicode's rules, on the bytes as they are and read as a C string,
// both by the kernel's own reading and in pieces; the input's bytes as they are, and as valid text
// with at most one fault.

#include <cstdint>
#include <string>

#include <kernel_targets.h>
#include <latin_reference.h>
#include <marlet_kernels/kernels.h>
#include <vorel/localization.h>

#include "fuzz_support.h"

namespace {

void check(const std::string &text, const fuzz_support::FuzzInput &input) {
  const bool model = reference::valid_utf8(text);
  const std::string c_text = text.substr(0, text.find('\0'));
  const bool c_model = reference::valid_utf8(c_text);
  // Pieces of 4 to 67 bytes, so that short inputs are cut too.
  const size_t piece_bytes = 4 + input.choice / 4;

  const fuzz_support::PlacedText in(text, input.offset, false);
  // Whatever follows the first zero stays in place: bytes after the terminator that the
  // C-string reading must not take in.
  const fuzz_support::PlacedText c_in(text + '\0', input.offset, false);
  const auto run = [&](const char *name, marlet_kernels::Utf8ValidationFunction kernel,
                       bool (*c_string_kernel)(const unsigned char *)) {
    if (kernel(in.data(), text.size()) != model) fuzz_support::disagreement(name, text);
    if (c_string_kernel(c_in.data()) != c_model) fuzz_support::disagreement(name, c_text);
    if (marlet_kernels::utf8_valid_in_pieces(c_in.data(), kernel, piece_bytes) != c_model) {
      fuzz_support::disagreement(name, c_text);
    }
  };
  run("plain", marlet_kernels::utf8_valid_plain, marlet_kernels::utf8_valid_c_string_plain);
  for (int64_t target : fuzz_support::runnable_targets()) {
    const kernel_targets::OnlyTarget restricted(target);
    run(marlet_kernels::target_name(target), marlet_kernels::utf8_valid,
        marlet_kernels::utf8_valid_c_string);
  }
  if ((IsValidUTF8(reinterpret_cast<const char *>(c_in.data())) != 0) != c_model) {
    fuzz_support::disagreement("IsValidUTF8", c_text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const fuzz_support::FuzzInput input = fuzz_support::split(data, size);
  check(input.text, input);
  check(fuzz_support::one_fault_text(input.text), input);
  check(fuzz_support::placed_fault_text(input.text, input.offset), input);
  return 0;
}
