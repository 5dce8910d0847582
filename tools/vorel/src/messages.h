#pragma once

// Messages for people go through gettext: _() marks and translates one, N_() only marks one
// that is translated later. format() fills a translated format, whose translation may reorder
// its arguments (%1$s).

#include <libintl.h>

#include <string>

#define _(text) gettext(text)
#define N_(text) text

namespace vorel {

// The text that printf would write; never throws for a bad format, only std::bad_alloc.
std::string format(const char *format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vorel
