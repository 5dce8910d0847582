/*
 * Tests a C string for well-formed UTF-8; null counts as invalid.
 */
#include <marlet_kernels/kernels.h>
#include <vorel/localization.h>

int IsValidUTF8(const char *text) noexcept {
  if (text == nullptr) return 0;
  return marlet_kernels::utf8_valid_c_string(reinterpret_cast<const unsigned char *>(text)) ? 1 : 0;
}
