#include <vorel/localization.h>

#include "utf8_validation.h"

int IsValidUTF8(const char *text) noexcept {
  if (text == nullptr) return 0;
  return vorel_text::utf8_valid_c_string(reinterpret_cast<const unsigned char *>(text)) ? 1 : 0;
}
