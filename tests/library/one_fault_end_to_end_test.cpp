// The exported functions on valid text with at most one fault, at every place of a block and of
// the next and at every alignment: the kernels they choose must not let a fault through that a
// carry between blocks hides.

#include <gtest/gtest.h>

#include <string>

#include <latin_reference.h>
#include <marlet/marlet.h>
#include <one_fault_text.h>
#include <placed_input.h>
#include <vorel/localization.h>

#include <tracked_heap.h>

namespace {

const char *c_string(const placed_input &in) {
  return reinterpret_cast<const char *>(in.data());
}

class OneFaultEndToEnd : public TrackedHeap {};

TEST_F(OneFaultEndToEnd, IsValidUtf8AndLatintoutfAtEveryPlaceAndAlignment) {
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(), [](const std::string &text, size_t offset, const auto &fault) {
        const placed_input in(text, offset, true);
        if ((IsValidUTF8(c_string(in)) != 0) != fault.valid) {
          ADD_FAILURE() << "IsValidUTF8 should be " << fault.valid << " with " << fault.name
                        << " for " << hex(text) << " at offset " << offset;
          return false;
        }
        // Valid text comes back as it is, any other is decoded from Windows-1252.
        const std::string want = reference::latin_to_utf8_cp1252(text);
        host_string result(latintoutf(c_string(in)));
        if (result == nullptr || result.get() != want) {
          ADD_FAILURE() << "latintoutf with " << fault.name << " of " << hex(text) << " at offset "
                        << offset << " gave " << (result ? hex(result.get()) : std::string("null"));
          return false;
        }
        return true;
      });
}

TEST_F(OneFaultEndToEnd, UtftolatinAtEveryPlaceAndAlignment) {
  one_fault::for_each_one_fault_text(
      one_fault::utf8_faults(), [](const std::string &text, size_t offset, const auto &fault) {
        const std::optional<std::string> expected = reference::utf8_to_latin(text);
        std::string want = expected ? *expected : text;
        want.push_back('\0');  // the whole block, zero bytes inside included
        const placed_input in(text, offset, true);
        host_string result(utftolatin(c_string(in)));
        std::string got;
        if (result != nullptr) got.assign(result.get(), want.size());
        if (result == nullptr || got != want) {
          ADD_FAILURE() << "utftolatin with " << fault.name << " of " << hex(text) << " at offset "
                        << offset << " gave " << hex(got) << ", expected " << hex(want);
          return false;
        }
        return true;
      });
}

}  // namespace
