/*
 * Generates the texts and short strings that the benchmarks convert, together with the output
 * expected for them, and caches both. get_corpus and get_elements look up a kind and size under a
 * lock and, on a miss, call a maker that seeds its own random source from constants, so a result
 * does not depend on the order of requests. Running text goes from the word lists through
 * french_words and prose as code points, then into the input and the expected strings side by
 * side. Each random draw shifts the later ones: adding or reordering one changes the bytes
 * measured.
 */
#include "corpus.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "dense_french_corpus.h"
#include "random_source.h"

namespace marlet_bench {
namespace {

constexpr uint64_t kSeed = 0x6D61726C6574ull;  // "marlet"

const char *const english_words[] = {
    "the",     "of",      "and",     "to",      "in",       "is",     "that",     "it",
    "for",     "was",     "on",      "are",     "as",       "with",   "his",      "they",
    "at",      "be",      "this",    "from",    "have",     "or",     "by",       "one",
    "had",     "not",     "but",     "what",    "all",      "were",   "when",     "we",
    "there",   "can",     "an",      "your",    "which",    "their",  "said",     "if",
    "will",    "each",    "about",   "how",     "up",       "out",    "them",     "then",
    "she",     "many",    "some",    "so",      "these",    "would",  "other",    "into",
    "has",     "more",    "her",     "two",     "like",     "him",    "see",      "time",
    "could",   "no",      "make",    "than",    "first",    "been",   "its",      "who",
    "now",     "people",  "my",      "made",    "over",     "did",    "down",     "only",
    "way",     "find",    "use",     "may",     "water",    "long",   "little",   "very",
    "after",   "words",   "called",  "just",    "where",    "most",   "know",     "number",
    "matrix",  "string",  "value",   "result",  "function", "memory", "encoding", "character",
    "between", "through", "because", "program", "system",   "output", "input",    "variable",
};

const char *const french_plain_words[] = {
    "le",      "la",     "les",      "de",      "des",      "du",     "un",       "une",
    "et",      "en",     "dans",     "pour",    "par",      "sur",    "avec",     "sans",
    "que",     "qui",    "il",       "elle",    "nous",     "vous",   "ils",      "ce",
    "cette",   "son",    "sa",       "ses",     "leur",     "pas",    "plus",     "mais",
    "comme",   "tout",   "bien",     "aussi",   "fait",     "dit",    "temps",    "jour",
    "monde",   "vie",    "homme",    "femme",   "maison",   "ville",  "pays",     "travail",
    "nuit",    "main",   "chose",    "point",   "moment",   "rien",   "encore",   "toujours",
    "souvent", "avant",  "depuis",   "pendant", "entre",    "sous",   "chez",     "donc",
    "alors",   "ainsi",  "quand",    "parce",   "chaque",   "autre",  "grand",    "petit",
    "nouveau", "jeune",  "long",     "rue",     "livre",    "porte",  "chemin",   "soir",
    "matin",   "enfant", "histoire", "raison",  "question", "valeur", "fonction", "variable",
};

// Letters here must stay at or below U+00FF: the Windows-1252 text and the Latin side of the
// string elements keep a letter by casting its code point to one byte. A repeated word is drawn
// more often; "où" is listed three times.
const char *const french_accented_words[] = {
    "été",      "à",       "où",      "déjà",     "très",     "après",     "première",  "général",
    "français", "ça",      "garçon",  "leçon",    "façon",    "reçu",      "côté",      "hôtel",
    "hôpital",  "bientôt", "tôt",     "fête",     "tête",     "être",      "même",      "forêt",
    "fenêtre",  "âge",     "château", "théâtre",  "île",      "maître",    "connaître", "naître",
    "goût",     "août",    "sûr",     "où",       "là",       "voilà",     "père",      "mère",
    "frère",    "lumière", "rivière", "deuxième", "problème", "système",   "élève",     "école",
    "église",   "étoile",  "état",    "étude",    "énergie",  "économie",  "réponse",   "résultat",
    "vérité",   "société", "qualité", "liberté",  "café",     "idée",      "année",     "journée",
    "arrivée",  "entrée",  "pensée",  "Noël",     "naïf",     "maïs",      "où",        "caractère",
    "chaîne",   "entrée",  "donnée",  "mémoire",  "numéro",   "opération", "matrice",   "évaluer",
};

template <size_t n>
const char *pick(random_source &random, const char *const (&words)[n]) {
  return words[random.below(n)];
}

// Decodes one word of the lists above (UTF-8 source text) into code points.
std::u32string decode_word(const char *word) {
  std::u32string out;
  for (const auto *p = reinterpret_cast<const unsigned char *>(word); *p != 0;) {
    if (*p < 0x80) {
      out.push_back(*p++);
    } else {  // the lists hold only one- and two-byte characters
      // "é" is C3 A9: the lead gives 3 << 6 = 0xC0, the second byte 0x29, together U+00E9. A
      // three-byte character would be decoded wrongly here and throw the pointer out of step.
      out.push_back(static_cast<char32_t>(((p[0] & 0x1Fu) << 6) | (p[1] & 0x3Fu)));
      p += 2;
    }
  }
  return out;
}

// Covers ASCII and the Latin-1 letters, whose capitals lie 0x20 lower: U+00E9 becomes U+00C9.
// U+00F7 is the division sign, not a letter, and U+00FF is left alone because its capital lies
// outside Latin-1.
char32_t to_upper(char32_t c) {
  if (c >= U'a' && c <= U'z') return c - 0x20;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
  return c;
}

// Holds only below U+0800, as does append_utf8; the largest character generated here is U+017F.
size_t utf8_length(char32_t c) {
  return c < 0x80 ? 1 : 2;
}

void append_utf8(std::string &out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else {
    // U+00E9 gives 0xC0 | 3 = C3 and 0x80 | 0x29 = A9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Words for the French-like text: accented ones whenever the two-byte share of the bytes made so
// far is below the target, so that the share stays close to it at every size.
class french_words {
 public:
  explicit french_words(random_source &random) : random_(random) {}
  std::u32string next() {
    // Compares the share by cross-multiplying, which needs no division while the total is still
    // zero; the first word is therefore a plain one, as 0 < 0 is false. After "été" has added 4
    // two-byte bytes, plain words follow until the total reaches 58, where 400 < 406.
    const bool accented = multibyte_bytes_ * 100 < total_bytes_ * kTargetPercent;
    std::u32string word = decode_word(accented ? pick(random_, french_accented_words)
                                               : pick(random_, french_plain_words));
    for (char32_t c : word) {
      total_bytes_ += utf8_length(c);
      if (c >= 0x80) multibyte_bytes_ += 2;
    }
    // Counted as one byte whatever follows, so the total is an estimate: a comma with its space
    // takes two.
    total_bytes_ += 1;  // the space or punctuation that follows
    return word;
  }

 private:
  static constexpr size_t kTargetPercent = 7;
  random_source &random_;
  size_t multibyte_bytes_ = 0;
  size_t total_bytes_ = 0;
};

// Running prose: sentences of words with commas, capitals, line breaks near 72 columns and a
// blank line between paragraphs.
class prose {
 public:
  prose(corpus_kind kind, random_source &random) : kind_(kind), random_(random), french_(random) {}

  // Appends the next piece of text (a word with what follows it) to out.
  void next(std::u32string &out) {
    std::u32string word =
        kind_ == corpus_kind::ascii ? decode_word(pick(random_, english_words)) : french_.next();
    // Needs a word of at least one character, so the lists must not hold an empty string.
    if (start_of_sentence_) word[0] = to_upper(word[0]);
    start_of_sentence_ = false;
    out += word;
    column_ += word.size();
    ++words_in_sentence_;
    if (words_in_sentence_ >= sentence_length_) {
      static constexpr char32_t ends[] = {U'.', U'.', U'.', U'.', U'?', U'!', U';', U':'};
      const char32_t end = ends[random_.below(std::size(ends))];
      out.push_back(end);
      // A semicolon or colon starts a new run of words but no new sentence: the next word stays in
      // lower case and the paragraph count does not move.
      start_of_sentence_ = end == U'.' || end == U'?' || end == U'!';
      words_in_sentence_ = 0;
      // 5 to 18 words up to the next end mark; only the first run has the fixed length of 9.
      sentence_length_ = 5 + random_.below(14);
      // The order of the conditions matters: the count rises only at a real sentence end, and
      // chance is drawn only from the sixth sentence on. Swapping them would change all the text
      // that follows.
      if (start_of_sentence_ && ++sentences_in_paragraph_ >= 6 && random_.chance(40)) {
        out += U"\n\n";
        column_ = 0;
        sentences_in_paragraph_ = 0;
        return;
      }
    } else if (random_.chance(8)) {
      out.push_back(U',');
    }
    // The break comes after the word that reaches the limit, so a line can run past 72.
    // Punctuation is not counted in the column.
    if (column_ >= 72) {
      out.push_back(U'\n');
      column_ = 0;
    } else {
      out.push_back(U' ');
      ++column_;
    }
  }

 private:
  corpus_kind kind_;
  random_source &random_;
  french_words french_;
  bool start_of_sentence_ = true;
  size_t column_ = 0;
  size_t words_in_sentence_ = 0;
  size_t sentence_length_ = 9;
  size_t sentences_in_paragraph_ = 0;
};

// Appends one character of a UTF-8 corpus with what each converter makes of it.
void append_utf8_character(corpus &c, char32_t ch) {
  append_utf8(c.text, ch);
  // U+0141 adds C5 81 to the text and its low byte 0x41, "A", to latin, but nothing to
  // latin1_strict. The two expected strings can thus differ in length.
  c.latin.push_back(static_cast<char>(ch & 0xFF));
  if (ch <= 0xFF) c.latin1_strict.push_back(static_cast<char>(ch));
}

std::unique_ptr<corpus> make_text_corpus(corpus_kind kind, size_t bytes) {
  auto c = std::make_unique<corpus>();
  c->text.reserve(bytes + 1);
  // The Windows-1252 corpus holds the same French text as the UTF-8 one.
  const corpus_kind text_kind = kind == corpus_kind::french_cp1252 ? corpus_kind::french : kind;
  // Seeding by text_kind makes both French corpora draw the same words. For an equal number of
  // bytes the Windows-1252 one reaches further into that text, since an accented letter costs it
  // one byte instead of two.
  random_source random(kSeed + static_cast<uint64_t>(text_kind));
  prose source(kind, random);
  std::u32string piece;
  size_t multibyte = 0;
  const bool cp1252 = kind == corpus_kind::french_cp1252;
  for (bool full = false; !full;) {
    piece.clear();
    source.next(piece);
    for (char32_t ch : piece) {
      const size_t size = cp1252 ? 1 : utf8_length(ch);
      // Tested before anything is appended, so a two-byte character is never split, though the
      // last word may be cut short. With bytes at 0 the first character already ends the loop.
      if (c->text.size() + size > bytes) {
        full = true;
        break;
      }
      // This kind fills only text and utf8; latin and latin1_strict stay empty, as its input is
      // not UTF-8.
      if (cp1252) {
        // The French letters all lie in U+00C0..U+00FF, where Windows-1252 is Latin-1.
        c->text.push_back(static_cast<char>(ch));
        append_utf8(c->utf8, ch);
      } else {
        append_utf8_character(*c, ch);
      }
      if (size > 1) multibyte += size;
    }
  }
  // A two-byte character that did not fit leaves one byte: a space fills it.
  while (c->text.size() < bytes) {
    c->text.push_back(' ');
    c->latin.push_back(' ');
    c->latin1_strict.push_back(' ');
    c->utf8.push_back(' ');
  }
  // The Windows-1252 corpus keeps the utf8 built character by character above; its one-byte
  // characters fill the text exactly, so the padding loop does not run for it.
  if (!cp1252) c->utf8 = c->text;
  c->multibyte_share = bytes == 0 ? 0 : static_cast<double>(multibyte) / static_cast<double>(bytes);
  return c;
}

// Two-byte characters only: nine in ten from U+00A0..U+00FF, the rest from U+0101..U+017F (never
// U+0100, whose low byte is zero and would end utftolatin's result there).
std::unique_ptr<corpus> make_two_byte_corpus(size_t bytes) {
  auto c = std::make_unique<corpus>();
  c->text.reserve(bytes + 1);
  random_source random(kSeed + static_cast<uint64_t>(corpus_kind::latin_2byte));
  while (c->text.size() + 2 <= bytes) {
    const char32_t ch = random.chance(90) ? static_cast<char32_t>(0xA0 + random.below(0x60))
                                          : static_cast<char32_t>(0x101 + random.below(0x7F));
    append_utf8_character(*c, ch);
  }
  // An odd size leaves one byte, which a space fills in the text and the expected strings alike.
  // For 7 bytes that makes three pairs and a space, and a share of 6/7.
  if (c->text.size() < bytes) append_utf8_character(*c, U' ');
  c->utf8 = c->text;
  c->multibyte_share = bytes == 0 ? 0 : static_cast<double>(bytes / 2 * 2) / bytes;
  return c;
}

// Every character of the dense text lies in U+0000..U+00FF: each converter keeps it.
std::unique_ptr<corpus> make_dense_corpus(corpus_kind kind, size_t bytes) {
  auto c = std::make_unique<corpus>();
  if (kind == corpus_kind::dense_french_cp1252) {
    c->text = dense_french_text(bytes, dense_french_encoding::latin1);
    c->utf8 = utf8_from_latin1(c->text);
  } else {
    c->text = dense_french_text(bytes, dense_french_encoding::utf8);
    c->latin = latin1_from_utf8(c->text);
    c->latin1_strict = c->latin;
    c->utf8 = c->text;
  }
  size_t multibyte = 0;
  for (const char ch : c->text) multibyte += static_cast<unsigned char>(ch) >= 0x80;
  c->multibyte_share = bytes == 0 ? 0 : static_cast<double>(multibyte) / static_cast<double>(bytes);
  return c;
}

std::unique_ptr<corpus> make_corpus(corpus_kind kind, size_t bytes) {
  std::unique_ptr<corpus> c;
  if (kind == corpus_kind::latin_2byte) {
    c = make_two_byte_corpus(bytes);
  } else if (kind == corpus_kind::dense_french || kind == corpus_kind::dense_french_cp1252) {
    c = make_dense_corpus(kind, bytes);
  } else {
    c = make_text_corpus(kind, bytes);
  }
  // Guards the two promises callers rely on: the exact size, from which throughput is computed,
  // and no zero byte, which would end the text early for a converter that reads it as a C string.
  // A generator that breaks either one stops the program before the text is cached.
  if (c->text.size() != bytes || c->text.find('\0') != std::string::npos) {
    std::fprintf(stderr, "corpus %s of %zu bytes came out wrong\n", corpus_name(kind), bytes);
    std::abort();
  }
  return c;
}

std::unique_ptr<string_elements> make_elements(corpus_kind kind, size_t count) {
  auto e = std::make_unique<string_elements>();
  e->input.reserve(count);
  e->expected.reserve(count);
  // The seed leaves out the kind, so both encodings get the same words and one's input is the
  // other's expected output. Any kind but french_cp1252 yields UTF-8 input.
  random_source random(kSeed ^ 0xE1E3E175ull);
  french_words words(random);
  for (size_t i = 0; i < count; ++i) {
    std::string utf8;
    std::string latin;
    const size_t word_count = 1 + random.below(3);
    for (size_t w = 0; w < word_count; ++w) {
      if (w > 0) {
        utf8.push_back(' ');
        latin.push_back(' ');
      }
      for (char32_t ch : words.next()) {
        append_utf8(utf8, ch);
        latin.push_back(static_cast<char>(ch));
      }
    }
    if (kind == corpus_kind::french_cp1252) {
      e->input.push_back(std::move(latin));
      e->expected.push_back(std::move(utf8));
    } else {
      e->input.push_back(std::move(utf8));
      e->expected.push_back(std::move(latin));
    }
    e->input_bytes += e->input.back().size();
  }
  // Taken only once input is complete: a vector that grows moves its strings, and a short string's
  // characters can move with it. The pointers belong to this object's strings, so a copy of the
  // struct would still point into the original.
  for (const std::string &s : e->input) e->pointers.push_back(s.c_str());
  return e;
}

// One lock serves both caches and is held while a text is made, so a second thread asking for the
// same entry waits and then finds it ready. The makers must not call get_corpus or get_elements,
// as the mutex is not recursive.
std::mutex cache_mutex;

}  // namespace

// These strings become part of the benchmark names that the report script parses, so changing one
// changes the names it reads.
const char *corpus_name(corpus_kind kind) {
  switch (kind) {
    case corpus_kind::ascii:
      return "ascii";
    case corpus_kind::french:
      return "french";
    case corpus_kind::latin_2byte:
      return "latin_2byte";
    case corpus_kind::french_cp1252:
      return "french_cp1252";
    case corpus_kind::dense_french:
      return "dense_french";
    case corpus_kind::dense_french_cp1252:
      return "dense_french_cp1252";
  }
  return "unknown";
}

// Lists the exceptions: a new kind counts as UTF-8 until it is added here.
bool corpus_is_utf8(corpus_kind kind) {
  return kind != corpus_kind::french_cp1252 && kind != corpus_kind::dense_french_cp1252;
}

const corpus &get_corpus(corpus_kind kind, size_t bytes) {
  static std::map<std::pair<corpus_kind, size_t>, std::unique_ptr<corpus>> cache;
  std::lock_guard<std::mutex> lock(cache_mutex);
  auto &slot = cache[{kind, bytes}];
  // The map owns each corpus through a pointer and drops none, so references given out earlier
  // stay valid as entries are added. If making one throws, the slot stays empty and the next call
  // tries again.
  if (!slot) slot = make_corpus(kind, bytes);
  return *slot;
}

const string_elements &get_elements(corpus_kind kind, size_t count) {
  static std::map<std::pair<corpus_kind, size_t>, std::unique_ptr<string_elements>> cache;
  std::lock_guard<std::mutex> lock(cache_mutex);
  auto &slot = cache[{kind, count}];
  if (!slot) slot = make_elements(kind, count);
  return *slot;
}

}  // namespace marlet_bench
