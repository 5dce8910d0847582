/*
 * Builds a text of short French lines, most words accented, to an exact byte count in UTF-8 or
 * Latin-1, and converts between the two encodings. dense_french_text draws UTF-8 lines from
 * next_line with a fixed seed, converts each one if Latin-1 is asked for, and appends whole lines
 * while they fit. Both encodings therefore start with the same lines. The two converters handle
 * only characters up to U+00FF, which the word lists must respect.
 */
#include "dense_french_corpus.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "random_source.h"

namespace marlet_bench {
namespace {

constexpr uint64_t kDenseSeed = 0x64656E7365ull;  // "dense"

// Every letter in U+00C0..U+00FF, where ISO-8859-1 and Windows-1252 agree.
const char *const accented_words[] = {
    "été",        "à",        "où",        "déjà",      "très",      "après",       "première",
    "général",    "français", "ça",        "garçon",    "leçon",     "façon",       "reçu",
    "côté",       "hôtel",    "hôpital",   "bientôt",   "tôt",       "fête",        "tête",
    "être",       "même",     "forêt",     "fenêtre",   "âge",       "château",     "théâtre",
    "île",        "maître",   "connaître", "goût",      "août",      "sûr",         "là",
    "voilà",      "père",     "mère",      "frère",     "lumière",   "rivière",     "deuxième",
    "problème",   "système",  "élève",     "école",     "église",    "étoile",      "état",
    "étude",      "énergie",  "économie",  "réponse",   "résultat",  "vérité",      "société",
    "qualité",    "liberté",  "café",      "idée",      "année",     "journée",     "arrivée",
    "entrée",     "pensée",   "Noël",      "naïf",      "maïs",      "caractère",   "chaîne",
    "donnée",     "mémoire",  "numéro",    "opération", "évaluer",   "créé",        "réalité",
    "général",    "préféré",  "décembre",  "février",   "médecin",   "ménage",      "légume",
    "pâte",       "crème",    "brûlé",     "gâteau",    "fidèle",    "siècle",      "modèle",
    "complète",   "élégant",  "évident",   "répété",    "sécurité",  "électricité", "téléphone",
    "télévision", "région",   "départ",    "désert",    "épée",      "équipe",      "étranger",
    "été",        "écrit",    "élu",       "épaule",    "événement", "extrême",     "intérêt",
    "prêt",       "rêve",     "fraîche",   "goûter",    "où",        "déçu",        "aperçu",
    "français",   "Québec",   "Genève",    "Évian",     "Île",       "Sèvres",      "Nîmes",
};

const char *const plain_words[] = {
    "le",   "la",    "les", "de",   "des",  "un",   "une",  "et",    "en",     "dans",
    "pour", "par",   "sur", "avec", "sans", "que",  "qui",  "il",    "elle",   "nous",
    "vous", "ce",    "son", "sa",   "pas",  "plus", "mais", "tout",  "bien",   "temps",
    "jour", "monde", "vie", "nuit", "main", "rien", "soir", "matin", "enfant", "livre",
};

template <std::size_t n>
const char *pick(random_source &random, const char *const (&words)[n]) {
  // Each entry is equally likely, so a word listed twice, such as "été", comes up twice as often.
  return words[random.below(n)];
}

// The next line, in UTF-8 (as the word lists are written), with its line feed.
std::string next_line(random_source &random) {
  // The smaller of two draws sets the word count, so draws of 7 and 2 give 3 + 2 = 5 words. Which
  // of them is evaluated first does not matter, as the minimum is the same.
  std::string line;
  // 3 to 12 words, short lines the most often: about 42 bytes a line, as in the notes and
  // messages that users convert.
  const std::size_t words = 3 + std::min(random.below(10), random.below(10));
  for (std::size_t i = 0; i < words; ++i) {
    if (i > 0) line += random.chance(10) ? ", " : " ";
    // Three words in four carry an accent.
    std::string word = random.chance(75) ? pick(random, accented_words) : pick(random, plain_words);
    // "été" turns from C3 A9 to C3 89 at its start, while "Évian" already has 89 there and is left
    // alone. C3 B7 is the division sign. One byte is replaced by another, so the word keeps its
    // length.
    if (i == 0) {
      // A capital: ASCII by its case bit; é, à, ... (C3 A0..C3 BE) by their second byte.
      if (word[0] >= 'a' && word[0] <= 'z') {
        word[0] = static_cast<char>(word[0] - 0x20);
      } else if (static_cast<unsigned char>(word[0]) == 0xC3 &&
                 static_cast<unsigned char>(word[1]) >= 0xA0 &&
                 static_cast<unsigned char>(word[1]) != 0xB7) {
        word[1] = static_cast<char>(word[1] - 0x20);
      }
    }
    line += word;
  }
  // Repeated entries act as weights: three lines in eight end in a full stop and two in eight in
  // no mark.
  static constexpr const char *ends[] = {".", ".", ".", "", "", " ?", " !", " :"};
  line += ends[random.below(std::size(ends))];
  line += '\n';
  return line;
}

}  // namespace

std::string utf8_from_latin1(std::string_view latin1) {
  std::string out;
  // The worst case, where every byte becomes two.
  out.reserve(latin1.size() * 2);
  for (const char ch : latin1) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      out.push_back(ch);
    } else {
      // The lead is C2 or C3, as byte >> 6 is 2 or 3 here: E9 becomes C3 A9. Bytes 80 to 9F map to
      // U+0080..U+009F, which is not their Windows-1252 meaning, so the text must hold none of
      // them.
      out.push_back(static_cast<char>(0xC0 | (byte >> 6)));
      out.push_back(static_cast<char>(0x80 | (byte & 0x3F)));
    }
  }
  return out;
}

std::string latin1_from_utf8(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    // A high byte at the very end has no second byte to join, so it is copied as it stands and the
    // read below stays within the string.
    if (byte < 0x80 || i + 1 == utf8.size()) {
      out.push_back(utf8[i]);
    } else {
      // C3 A9 gives 3 << 6 = 0xC0 with 0x29, that is E9. The increment consumes the second byte.
      // Only two bits of the lead are kept, so a character above U+00FF would lose its upper part.
      out.push_back(static_cast<char>(((byte & 0x03) << 6) | (utf8[++i] & 0x3F)));
    }
  }
  return out;
}

std::string dense_french_text(std::size_t bytes, dense_french_encoding encoding) {
  std::string text;
  text.reserve(bytes);
  random_source random(kDenseSeed);
  for (;;) {
    std::string line = next_line(random);
    if (encoding == dense_french_encoding::latin1) line = latin1_from_utf8(line);
    // The line is measured in its final encoding, so the Latin-1 text holds at least as many lines
    // as the UTF-8 one. Stopping at the first line that does not fit means no line or character is
    // ever cut.
    if (text.size() + line.size() > bytes) break;
    text += line;
  }
  if (text.size() < bytes) {
    // Fills the gap with spaces and a closing line feed: 70 bytes out of 100 get 29 spaces and the
    // feed, and a gap of one gets the feed alone. If not even the first line fits, this padding is
    // the whole text.
    text.append(bytes - text.size() - 1, ' ');
    text.push_back('\n');
  }
  return text;
}

}  // namespace marlet_bench
