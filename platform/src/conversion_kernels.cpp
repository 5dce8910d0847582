#include "conversion_kernels.h"

namespace wincompat {
namespace {

constexpr conversion_kernels scalar_kernels = {
    decode_single_byte_scalar,
    utf16_to_utf8_size_scalar,
    utf16_to_utf8_encode_scalar,
};

}  // namespace

// Only the plain kernels exist yet; vector ones are to be chosen here, once, by the processor.
const conversion_kernels &active_conversion_kernels() {
  return scalar_kernels;
}

}  // namespace wincompat
