#pragma once

// The texts that every benchmark converts, generated from a fixed seed so that each run, on any
// machine, measures the same bytes. Each corpus also carries what every converter must make of
// it, so that a benchmark checks its converter once before it times it.

#include <cstddef>
#include <string>
#include <vector>

namespace marlet_bench {

enum class corpus_kind {
  ascii,          // English words, punctuation and newlines
  french,         // French-like UTF-8, about 7 % of its bytes in two-byte characters
  latin_2byte,    // two-byte characters only: U+00A0..U+00FF and some of U+0101..U+017F
  french_cp1252,  // the French text in Windows-1252
  // Short lines of French, most words accented (dense_french_corpus.h): UTF-8, and the same
  // lines in Windows-1252. Only the programs' benchmarks read them.
  dense_french,
  dense_french_cp1252,
};

inline constexpr corpus_kind all_corpora[] = {corpus_kind::ascii, corpus_kind::french,
                                              corpus_kind::latin_2byte, corpus_kind::french_cp1252};

const char *corpus_name(corpus_kind kind);
bool corpus_is_utf8(corpus_kind kind);

struct corpus {
  // Exactly the requested number of bytes, none of them zero, followed by a terminating zero
  // (text.c_str() is the NUL-terminated input).
  std::string text;
  // What utftolatin makes of a UTF-8 corpus: each character's low 8 bits.
  std::string latin;
  // What a strict converter to ISO-8859-1 that skips the unmappable makes of it (iconv with
  // //IGNORE, ICU with the skip callback): only U+0000..U+00FF survive.
  std::string latin1_strict;
  // What a Windows-1252 decoder makes of a cp1252 corpus, and what latintoutf returns for any
  // corpus (valid UTF-8 comes back unchanged).
  std::string utf8;
  // Share of the text's bytes that belong to characters of more than one byte.
  double multibyte_share = 0;
};

// The corpus of the given kind and size, made on first use and kept for the process.
const corpus &get_corpus(corpus_kind kind, size_t bytes);

// Short strings for the string-matrix commands: count elements of French words (one to three
// of them), in UTF-8 (french) or Windows-1252 (french_cp1252); expected holds the conversion of
// each element by the matching command.
struct string_elements {
  std::vector<std::string> input;
  std::vector<std::string> expected;
  std::vector<const char *> pointers;  // input[i].c_str(), for the host's calls
  size_t input_bytes = 0;
};
const string_elements &get_elements(corpus_kind kind, size_t count);

}  // namespace marlet_bench
