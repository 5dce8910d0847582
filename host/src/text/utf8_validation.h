#pragma once

namespace vorel_text {

// Well-formed UTF-8 by Unicode's definition, read up to the terminating zero: shortest forms
// only, no surrogates, nothing above U+10FFFF.
bool utf8_valid_scalar(const unsigned char *text);

}  // namespace vorel_text
