#include <cstdint>

#include <vorel/localization.h>

#include "utf8_validation.h"

int IsValidUTF8(const char *text) {
  if (text == nullptr) return 0;
  return vorel_text::utf8_valid_scalar(reinterpret_cast<const unsigned char *>(text)) ? 1 : 0;
}
