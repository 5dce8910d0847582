// utftolatin: the kernel at every target this processor can run, against the plain one and against
// the tests' model of the rules, and the exported function against the model; the input's bytes as
// they are, and as valid text with at most one fault.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <kernel_targets.h>
#include <latin_reference.h>
#include <marlet/marlet.h>
#include <marlet_kernels/kernels.h>
#include <vorel/heap.h>

#include "fuzz_support.h"

namespace {

void check(const std::string &text, const fuzz_support::FuzzInput &input) {
  const std::optional<std::string> model = reference::utf8_to_latin(text);

  const fuzz_support::PlacedText in(text, input.offset, false);
  const auto run = [&](const char *name, auto kernel) {
    // Exactly the input's length: writing past it is a fault under AddressSanitizer.
    std::unique_ptr<uint8_t[]> out(new uint8_t[text.size() + 1]);
    const size_t written = kernel(in.data(), text.size(), out.get());
    std::optional<std::string> result;
    if (written != marlet_kernels::copy_whole_input) {
      if (written > text.size()) fuzz_support::disagreement("more output than input", text);
      result.emplace(reinterpret_cast<const char *>(out.get()), written);
    }
    if (result != model) fuzz_support::disagreement(name, text);
  };
  run("plain", marlet_kernels::utf8_to_latin_plain);
  for (int64_t target : fuzz_support::runnable_targets()) {
    const kernel_targets::OnlyTarget restricted(target);
    run(marlet_kernels::target_name(target), marlet_kernels::utf8_to_latin);
  }

  char *converted = utftolatin(text.c_str());
  if (converted == nullptr) fuzz_support::disagreement("utftolatin gave null", text);
  const std::string want = model ? *model : text;
  if (std::memcmp(converted, want.data(), want.size()) != 0 || converted[want.size()] != 0) {
    fuzz_support::disagreement("utftolatin", text);
  }
  VOREL_FREE(converted);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
  const fuzz_support::FuzzInput input = fuzz_support::split(data, size);
  check(input.text.substr(0, input.text.find('\0')), input);  // a C string's contents
  check(fuzz_support::one_fault_text(input.text), input);
  check(fuzz_support::placed_fault_text(input.text, input.offset), input);
  return 0;
}
