#pragma once

// Every vector kernel of the project behind one interface. Each kernel is one source compiled
// for every target Highway has; the first call of a kernel picks the best target that the
// processor and the operating system run (Highway's dynamic dispatch), and every call after it
// goes there. Nothing runs at load time. The plain kernels beside them are the definition that
// every target must agree with.

#include <cstddef>
#include <cstdint>

namespace marlet_kernels {

// Every kernel takes a text shorter than the narrowest vector in plain steps, without the
// dispatch or any vector set-up: what a short string costs is its call. (Units for UTF-16; a
// string through its zero unit takes its first short_text_bytes units so.)
inline constexpr size_t short_text_bytes = 16;

// ---- UTF-8 to Latin (utftolatin)

// What utf8_to_latin returns instead of a length when a byte that can never begin a sequence
// stands in lead position: the caller then hands back a copy of the whole input.
inline constexpr size_t copy_whole_input = SIZE_MAX;

// Decodes in[0, length) (no zero byte inside) into out, which holds at least length bytes.
// Returns the number of bytes written, or copy_whole_input. Writes no terminator; bytes of out
// past the ones written may be overwritten too, but none at or beyond out + length.
size_t utf8_to_latin(const uint8_t *in, size_t length, uint8_t *out);
// The byte-at-a-time state machine: the definition of the conversion.
size_t utf8_to_latin_plain(const uint8_t *in, size_t length, uint8_t *out);

// The offset of the byte at which utf8_to_latin gives up decoding in[0, length) and asks for a
// copy of the whole input: the first byte from 80 to BF, FE or FF that stands where a sequence
// must begin. length when there is none. One plain pass of the state machine: a caller asks
// only about a text that it knows to be copied.
size_t utf8_to_latin_copy_cause(const uint8_t *in, size_t length);

// A place p, from <= p <= length and as near from as the text allows, where in[0, length) can be
// cut in two for utf8_to_latin: the two parts decoded apart write what the whole writes, and
// when the whole is copied, so is one of the parts. For text too long to decode at once. Looks
// at a few bytes around from; only text that holds no ASCII there is run through the state
// machine from its start, in plain steps.
size_t utf8_to_latin_resume_point(const uint8_t *in, size_t length, size_t from);

// The length of the longest prefix of in[0, length) made of characters U+0001 to U+00FF in
// their UTF-8 form alone: bytes 01 to 7F, and C2 or C3 followed by a continuation byte. Of such
// text utf8_to_latin loses nothing and writes each character's own value as one byte; the byte
// where the prefix ends (a zero byte too) is the first where a text may lose something or be
// copied. The prefix ends where a character does.
size_t utf8_latin1_span(const uint8_t *in, size_t length);
size_t utf8_latin1_span_plain(const uint8_t *in, size_t length);

// ---- UTF-8 validation (IsValidUTF8)

// Well-formed UTF-8 by Unicode's definition: shortest forms only, no surrogates, nothing above
// U+10FFFF. The same answer on a length or on NUL-terminated text.
bool utf8_valid(const unsigned char *in, size_t length);
// Finds the terminator in the same pass, reading whole aligned blocks: the block that holds the
// terminator is read to its end, which never leaves the terminator's page.
bool utf8_valid_c_string(const unsigned char *text);
// One character at a time.
bool utf8_valid_plain(const unsigned char *in, size_t length);
bool utf8_valid_c_string_plain(const unsigned char *text);

// How much of a NUL-terminated text utf8_valid_in_pieces looks at in one piece: small enough
// that the search for the terminator leaves the piece in the first-level cache for the kernel.
inline constexpr size_t default_piece_bytes = 8192;

using Utf8ValidationFunction = bool (*)(const unsigned char *in, size_t length);

// Checks NUL-terminated text with a kernel that needs the length, piece by piece (piece_bytes
// at least 4), never reading past the terminator: it is looked for with memchr, which stops at
// it.
bool utf8_valid_in_pieces(const unsigned char *text, Utf8ValidationFunction kernel,
                          size_t piece_bytes = default_piece_bytes);

// ---- Single-byte code pages to UTF-16 (MultiByteToWideChar)

inline constexpr int single_byte_table_size = 256;

struct SingleByteTable {
  uint16_t units[single_byte_table_size];  // the unit of each byte
  // The vector decoders widen bytes to units without looking them up, which is right for every
  // byte that decodes to the unit of its own value. Runs of ASCII rely on it: every Windows page
  // maps ASCII to itself, and each table is checked all the same.
  bool ascii_is_identity;
  // Bit b % 8 of keeps_value[b / 8] is set when byte b decodes to the unit of its own value
  // (Windows-1252's Latin-1 letters, for one), so that no lookup is needed for it.
  unsigned char keeps_value[single_byte_table_size / 8];
};

// True when bytes 0 to 0x7F decode to the units of their own value.
constexpr bool maps_ascii_to_itself(const uint16_t (&units)[single_byte_table_size]) {
  for (int byte = 0; byte < 0x80; ++byte) {
    if (units[byte] != byte) return false;
  }
  return true;
}

// Sets the fields that describe table's units; a table is complete only with them.
constexpr void describe_units(SingleByteTable &table) {
  table.ascii_is_identity = maps_ascii_to_itself(table.units);
  for (int byte = 0; byte < single_byte_table_size; ++byte) {
    if (table.units[byte] == byte) {
      table.keeps_value[byte / 8] =
          static_cast<unsigned char>(table.keeps_value[byte / 8] | 1 << byte % 8);
    }
  }
}

// Writes one unit per byte of in, looked up in table, which must map ASCII to itself
// (ascii_is_identity).
void decode_single_byte(const unsigned char *in, size_t length, const SingleByteTable &table,
                        uint16_t *out);
// Any table.
void decode_single_byte_plain(const unsigned char *in, size_t length, const SingleByteTable &table,
                              uint16_t *out);

// ---- UTF-16 to UTF-8 (WideCharToMultiByte)

// A string of units through its zero unit, measured.
struct Utf16Measure {
  size_t units;  // the zero unit included
  size_t bytes;  // of their UTF-8, the zero's byte included
};

// Number of UTF-8 bytes that length units of in encode to (an unpaired surrogate as U+FFFD).
size_t utf16_to_utf8_size(const uint16_t *in, size_t length);
// Finds the zero unit of in and sizes the UTF-8 of the units through it, in one pass. Reads no
// unit after the zero (the vector versions read whole aligned blocks, which never reach into
// another page).
Utf16Measure utf16_to_utf8_measure(const uint16_t *in);
// Encodes length units of in into out, which holds at least the size above (and no more need be
// writable); returns the number of bytes written.
size_t utf16_to_utf8_encode(const uint16_t *in, size_t length, char *out);

// A string of units through its zero unit, encoded into a buffer of a given size.
struct Utf16Encoding {
  Utf16Measure taken;  // what the string measures, when it fits
  bool fits;
};
// Encodes in through its zero unit into out, which holds size bytes, in one pass: the measure
// of what was written when it all fits. When it does not, no byte at or past out + size is
// written, and what out holds is unspecified. Reads in as utf16_to_utf8_measure does.
Utf16Encoding utf16_to_utf8_encode_to_zero(const uint16_t *in, char *out, size_t size);

size_t utf16_to_utf8_size_plain(const uint16_t *in, size_t length);
Utf16Measure utf16_to_utf8_measure_plain(const uint16_t *in);
size_t utf16_to_utf8_encode_plain(const uint16_t *in, size_t length, char *out);
Utf16Encoding utf16_to_utf8_encode_to_zero_plain(const uint16_t *in, char *out, size_t size);

// ---- UTF-8 to a single-byte page and back, and line feeds counted (marletconv's exact route)

// How far a conversion got: bytes read from the input and written to the output. It stops before
// the first character it cannot write, which the caller deals with and then calls again past.
struct PageRun {
  size_t read;
  size_t written;
};

// What a single-byte page writes for each character. ASCII must be itself (every page here has
// it); byte_of holds the byte of every other code point of the Basic Multilingual Plane, 0 where
// the page lacks it.
struct Utf8ToPageTable {
  uint8_t byte_of[0x10000];
  // Bit c % 8 of keeps_value[c / 8] is set when U+0080 to U+00FF, c, is the page's byte c (every
  // one in ISO-8859-1, most in Windows-1252), which the vector decoders write without a lookup.
  unsigned char keeps_value[32];
};

// Converts the UTF-8 in[0, length) to the page's bytes in out (room for length bytes) as long as
// each character is well-formed (Unicode's definition) and in the page; read stops at the start
// of the first that is not. Bytes of out past those written may be overwritten too, but none at
// or beyond out + length.
PageRun utf8_to_page(const uint8_t *in, size_t length, const Utf8ToPageTable &table, uint8_t *out);
PageRun utf8_to_page_plain(const uint8_t *in, size_t length, const Utf8ToPageTable &table,
                           uint8_t *out);

// A single-byte page's characters as UTF-8: one to three bytes each, or none for a byte that is
// no character (ASCII's high bytes). ASCII must be itself.
struct PageToUtf8Table {
  struct Form {
    uint8_t bytes[3];
    uint8_t length;
  } utf8[256];
  // As for Utf8ToPageTable: bit b set when byte b (0x80 to 0xFF) is U+00bb, whose two bytes
  // the vector encoders make without a lookup.
  unsigned char keeps_value[32];
};

// Writes the UTF-8 of in[0, length) to out (room for 3 * length bytes) up to the first byte that
// is no character, where read stops. Bytes of out past those written may be overwritten too, but
// none at or beyond out + 3 * length.
PageRun page_to_utf8(const uint8_t *in, size_t length, const PageToUtf8Table &table, uint8_t *out);
PageRun page_to_utf8_plain(const uint8_t *in, size_t length, const PageToUtf8Table &table,
                           uint8_t *out);

// How far in[0, length) runs in whole lines (each through its line feed, the last through
// length) that hold no zero byte and are either ASCII or not UTF-8 as their first byte from 80
// up shows: it begins no well-formed character (Unicode's definition). Returns where the first
// other line starts, or length.
size_t ascii_or_malformed_lines_span(const uint8_t *in, size_t length);
size_t ascii_or_malformed_lines_span_plain(const uint8_t *in, size_t length);

// How many bytes of in[0, length) are byte (line feeds, for the lines a block holds).
size_t count_byte(const uint8_t *in, size_t length, uint8_t byte);
size_t count_byte_plain(const uint8_t *in, size_t length, uint8_t byte);

// ---- Targets

// Highway's bits (HWY_AVX2 and so on) of every target the kernels are compiled for.
int64_t compiled_targets();
// The target that the kernels run now: the best that the processor runs, or the one a test set
// with hwy::SetSupportedTargetsForTest. Chooses it if no kernel has been called yet.
int64_t active_target();
// Bytes in a vector of the active target (1 for the portable fallback, which runs the plain
// kernels).
size_t vector_bytes();
// Highway's name of a target ("AVX2"), for reports.
const char *target_name(int64_t target);

}  // namespace marlet_kernels
