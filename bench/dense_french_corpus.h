#pragma once

// Text dense with accents, as French users write it: short lines of 3 to 12 words (about 42 bytes
// on average) in which most words carry an accent, the kind of file on which a converter that is
// quick on ASCII runs can be slow. Made from a small list of real French words and a fixed seed, so
// that every run and every machine has the same bytes; `dense_french_corpus`
// (dense_french_corpus_main.cpp) writes it to a file for use outside the benchmark.

#include <cstddef>
#include <string>
#include <string_view>

namespace marlet_bench {

enum class dense_french_encoding { utf8, latin1 };

// Exactly bytes bytes of whole lines, each ended by a line feed, in the given encoding. Every
// character lies in U+0000..U+00FF (so the Latin-1 form is also the Windows-1252 one) and none is
// a control but the line feed. The two encodings hold the same lines in the same order; where the
// next line would not fit, the room left is a line of spaces.
std::string dense_french_text(std::size_t bytes, dense_french_encoding encoding);

// The other encoding of such text (any text of U+0000..U+00FF, for the first).
std::string utf8_from_latin1(std::string_view latin1);
std::string latin1_from_utf8(std::string_view utf8);

}  // namespace marlet_bench
