#pragma once

// Messages for people go through gettext: _() marks and translates one, N_() only marks one
// that is translated later. format() fills a translated format, whose translation may reorder
// its arguments (%1$s).

#include <libintl.h>

#include <message_format.h>

#define _(text) gettext(text)
#define N_(text) text

namespace vorel {

using program_support::format;

}  // namespace vorel
