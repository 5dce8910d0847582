#pragma once

// Precomposed characters that a code page lacks but writes as one of its characters and
// its combining marks, canonically the same text. Written by
// dev/write-page-decompositions.py from Unicode's data and platform/data/windows_mbtable.txt;
// run the script rather than changing this file.

#include <cstddef>
#include <cstdint>

namespace marletconv {

struct PageDecomposition {
  char16_t unit;
  std::uint8_t length;
  unsigned char bytes[3];
};

inline constexpr PageDecomposition decompositions_1252[] = {
    {0x212B, 1, {0xC5}},  // Angstrom Sign
};

inline constexpr PageDecomposition decompositions_1253[] = {
    {0x1F71, 1, {0xDC}},  // Greek Small Letter Alpha With Oxia
    {0x1F73, 1, {0xDD}},  // Greek Small Letter Epsilon With Oxia
    {0x1F75, 1, {0xDE}},  // Greek Small Letter Eta With Oxia
    {0x1F77, 1, {0xDF}},  // Greek Small Letter Iota With Oxia
    {0x1F79, 1, {0xFC}},  // Greek Small Letter Omicron With Oxia
    {0x1F7B, 1, {0xFD}},  // Greek Small Letter Upsilon With Oxia
    {0x1F7D, 1, {0xFE}},  // Greek Small Letter Omega With Oxia
    {0x1FBB, 1, {0xA2}},  // Greek Capital Letter Alpha With Oxia
    {0x1FC9, 1, {0xB8}},  // Greek Capital Letter Epsilon With Oxia
    {0x1FCB, 1, {0xB9}},  // Greek Capital Letter Eta With Oxia
    {0x1FD3, 1, {0xC0}},  // Greek Small Letter Iota With Dialytika And Oxia
    {0x1FDB, 1, {0xBA}},  // Greek Capital Letter Iota With Oxia
    {0x1FE3, 1, {0xE0}},  // Greek Small Letter Upsilon With Dialytika And Oxia
    {0x1FEB, 1, {0xBE}},  // Greek Capital Letter Upsilon With Oxia
    {0x1FEE, 1, {0xA1}},  // Greek Dialytika And Oxia
    {0x1FF9, 1, {0xBC}},  // Greek Capital Letter Omicron With Oxia
    {0x1FFB, 1, {0xBF}},  // Greek Capital Letter Omega With Oxia
};

inline constexpr PageDecomposition decompositions_1254[] = {
    {0x212B, 1, {0xC5}},  // Angstrom Sign
};

inline constexpr PageDecomposition decompositions_1255[] = {
    {0xFB1D, 2, {0xE9, 0xC4}},        // Hebrew Letter Yod With Hiriq
    {0xFB1F, 2, {0xD6, 0xC7}},        // Hebrew Ligature Yiddish Yod Yod Patah
    {0xFB2A, 2, {0xF9, 0xD1}},        // Hebrew Letter Shin With Shin Dot
    {0xFB2B, 2, {0xF9, 0xD2}},        // Hebrew Letter Shin With Sin Dot
    {0xFB2C, 3, {0xF9, 0xCC, 0xD1}},  // Hebrew Letter Shin With Dagesh And Shin Dot
    {0xFB2D, 3, {0xF9, 0xCC, 0xD2}},  // Hebrew Letter Shin With Dagesh And Sin Dot
    {0xFB2E, 2, {0xE0, 0xC7}},        // Hebrew Letter Alef With Patah
    {0xFB2F, 2, {0xE0, 0xC8}},        // Hebrew Letter Alef With Qamats
    {0xFB30, 2, {0xE0, 0xCC}},        // Hebrew Letter Alef With Mapiq
    {0xFB31, 2, {0xE1, 0xCC}},        // Hebrew Letter Bet With Dagesh
    {0xFB32, 2, {0xE2, 0xCC}},        // Hebrew Letter Gimel With Dagesh
    {0xFB33, 2, {0xE3, 0xCC}},        // Hebrew Letter Dalet With Dagesh
    {0xFB34, 2, {0xE4, 0xCC}},        // Hebrew Letter He With Mapiq
    {0xFB35, 2, {0xE5, 0xCC}},        // Hebrew Letter Vav With Dagesh
    {0xFB36, 2, {0xE6, 0xCC}},        // Hebrew Letter Zayin With Dagesh
    {0xFB38, 2, {0xE8, 0xCC}},        // Hebrew Letter Tet With Dagesh
    {0xFB39, 2, {0xE9, 0xCC}},        // Hebrew Letter Yod With Dagesh
    {0xFB3A, 2, {0xEA, 0xCC}},        // Hebrew Letter Final Kaf With Dagesh
    {0xFB3B, 2, {0xEB, 0xCC}},        // Hebrew Letter Kaf With Dagesh
    {0xFB3C, 2, {0xEC, 0xCC}},        // Hebrew Letter Lamed With Dagesh
    {0xFB3E, 2, {0xEE, 0xCC}},        // Hebrew Letter Mem With Dagesh
    {0xFB40, 2, {0xF0, 0xCC}},        // Hebrew Letter Nun With Dagesh
    {0xFB41, 2, {0xF1, 0xCC}},        // Hebrew Letter Samekh With Dagesh
    {0xFB43, 2, {0xF3, 0xCC}},        // Hebrew Letter Final Pe With Dagesh
    {0xFB44, 2, {0xF4, 0xCC}},        // Hebrew Letter Pe With Dagesh
    {0xFB46, 2, {0xF6, 0xCC}},        // Hebrew Letter Tsadi With Dagesh
    {0xFB47, 2, {0xF7, 0xCC}},        // Hebrew Letter Qof With Dagesh
    {0xFB48, 2, {0xF8, 0xCC}},        // Hebrew Letter Resh With Dagesh
    {0xFB49, 2, {0xF9, 0xCC}},        // Hebrew Letter Shin With Dagesh
    {0xFB4A, 2, {0xFA, 0xCC}},        // Hebrew Letter Tav With Dagesh
    {0xFB4B, 2, {0xE5, 0xC9}},        // Hebrew Letter Vav With Holam
    {0xFB4C, 2, {0xE1, 0xCF}},        // Hebrew Letter Bet With Rafe
    {0xFB4D, 2, {0xEB, 0xCF}},        // Hebrew Letter Kaf With Rafe
    {0xFB4E, 2, {0xF4, 0xCF}},        // Hebrew Letter Pe With Rafe
};

inline constexpr PageDecomposition decompositions_1257[] = {
    {0x212B, 1, {0xC5}},  // Angstrom Sign
};

inline constexpr PageDecomposition decompositions_1258[] = {
    {0x00C3, 2, {0x41, 0xDE}},        // Latin Capital Letter A With Tilde
    {0x00CC, 2, {0x49, 0xCC}},        // Latin Capital Letter I With Grave
    {0x00D2, 2, {0x4F, 0xCC}},        // Latin Capital Letter O With Grave
    {0x00D5, 2, {0x4F, 0xDE}},        // Latin Capital Letter O With Tilde
    {0x00DD, 2, {0x59, 0xEC}},        // Latin Capital Letter Y With Acute
    {0x00E3, 2, {0x61, 0xDE}},        // Latin Small Letter A With Tilde
    {0x00EC, 2, {0x69, 0xCC}},        // Latin Small Letter I With Grave
    {0x00F2, 2, {0x6F, 0xCC}},        // Latin Small Letter O With Grave
    {0x00F5, 2, {0x6F, 0xDE}},        // Latin Small Letter O With Tilde
    {0x00FD, 2, {0x79, 0xEC}},        // Latin Small Letter Y With Acute
    {0x0106, 2, {0x43, 0xEC}},        // Latin Capital Letter C With Acute
    {0x0107, 2, {0x63, 0xEC}},        // Latin Small Letter C With Acute
    {0x0128, 2, {0x49, 0xDE}},        // Latin Capital Letter I With Tilde
    {0x0129, 2, {0x69, 0xDE}},        // Latin Small Letter I With Tilde
    {0x0139, 2, {0x4C, 0xEC}},        // Latin Capital Letter L With Acute
    {0x013A, 2, {0x6C, 0xEC}},        // Latin Small Letter L With Acute
    {0x0143, 2, {0x4E, 0xEC}},        // Latin Capital Letter N With Acute
    {0x0144, 2, {0x6E, 0xEC}},        // Latin Small Letter N With Acute
    {0x0154, 2, {0x52, 0xEC}},        // Latin Capital Letter R With Acute
    {0x0155, 2, {0x72, 0xEC}},        // Latin Small Letter R With Acute
    {0x015A, 2, {0x53, 0xEC}},        // Latin Capital Letter S With Acute
    {0x015B, 2, {0x73, 0xEC}},        // Latin Small Letter S With Acute
    {0x0168, 2, {0x55, 0xDE}},        // Latin Capital Letter U With Tilde
    {0x0169, 2, {0x75, 0xDE}},        // Latin Small Letter U With Tilde
    {0x0179, 2, {0x5A, 0xEC}},        // Latin Capital Letter Z With Acute
    {0x017A, 2, {0x7A, 0xEC}},        // Latin Small Letter Z With Acute
    {0x01D7, 2, {0xDC, 0xEC}},        // Latin Capital Letter U With Diaeresis And Acute
    {0x01D8, 2, {0xFC, 0xEC}},        // Latin Small Letter U With Diaeresis And Acute
    {0x01DB, 2, {0xDC, 0xCC}},        // Latin Capital Letter U With Diaeresis And Grave
    {0x01DC, 2, {0xFC, 0xCC}},        // Latin Small Letter U With Diaeresis And Grave
    {0x01F4, 2, {0x47, 0xEC}},        // Latin Capital Letter G With Acute
    {0x01F5, 2, {0x67, 0xEC}},        // Latin Small Letter G With Acute
    {0x01F8, 2, {0x4E, 0xCC}},        // Latin Capital Letter N With Grave
    {0x01F9, 2, {0x6E, 0xCC}},        // Latin Small Letter N With Grave
    {0x01FA, 2, {0xC5, 0xEC}},        // Latin Capital Letter A With Ring Above And Acute
    {0x01FB, 2, {0xE5, 0xEC}},        // Latin Small Letter A With Ring Above And Acute
    {0x01FC, 2, {0xC6, 0xEC}},        // Latin Capital Letter Ae With Acute
    {0x01FD, 2, {0xE6, 0xEC}},        // Latin Small Letter Ae With Acute
    {0x01FE, 2, {0xD8, 0xEC}},        // Latin Capital Letter O With Stroke And Acute
    {0x01FF, 2, {0xF8, 0xEC}},        // Latin Small Letter O With Stroke And Acute
    {0x0340, 1, {0xCC}},              // Combining Grave Tone Mark
    {0x0341, 1, {0xEC}},              // Combining Acute Tone Mark
    {0x0385, 2, {0xA8, 0xEC}},        // Greek Dialytika Tonos
    {0x1E04, 2, {0x42, 0xF2}},        // Latin Capital Letter B With Dot Below
    {0x1E05, 2, {0x62, 0xF2}},        // Latin Small Letter B With Dot Below
    {0x1E08, 2, {0xC7, 0xEC}},        // Latin Capital Letter C With Cedilla And Acute
    {0x1E09, 2, {0xE7, 0xEC}},        // Latin Small Letter C With Cedilla And Acute
    {0x1E0C, 2, {0x44, 0xF2}},        // Latin Capital Letter D With Dot Below
    {0x1E0D, 2, {0x64, 0xF2}},        // Latin Small Letter D With Dot Below
    {0x1E24, 2, {0x48, 0xF2}},        // Latin Capital Letter H With Dot Below
    {0x1E25, 2, {0x68, 0xF2}},        // Latin Small Letter H With Dot Below
    {0x1E2E, 2, {0xCF, 0xEC}},        // Latin Capital Letter I With Diaeresis And Acute
    {0x1E2F, 2, {0xEF, 0xEC}},        // Latin Small Letter I With Diaeresis And Acute
    {0x1E30, 2, {0x4B, 0xEC}},        // Latin Capital Letter K With Acute
    {0x1E31, 2, {0x6B, 0xEC}},        // Latin Small Letter K With Acute
    {0x1E32, 2, {0x4B, 0xF2}},        // Latin Capital Letter K With Dot Below
    {0x1E33, 2, {0x6B, 0xF2}},        // Latin Small Letter K With Dot Below
    {0x1E36, 2, {0x4C, 0xF2}},        // Latin Capital Letter L With Dot Below
    {0x1E37, 2, {0x6C, 0xF2}},        // Latin Small Letter L With Dot Below
    {0x1E3E, 2, {0x4D, 0xEC}},        // Latin Capital Letter M With Acute
    {0x1E3F, 2, {0x6D, 0xEC}},        // Latin Small Letter M With Acute
    {0x1E42, 2, {0x4D, 0xF2}},        // Latin Capital Letter M With Dot Below
    {0x1E43, 2, {0x6D, 0xF2}},        // Latin Small Letter M With Dot Below
    {0x1E46, 2, {0x4E, 0xF2}},        // Latin Capital Letter N With Dot Below
    {0x1E47, 2, {0x6E, 0xF2}},        // Latin Small Letter N With Dot Below
    {0x1E4C, 3, {0x4F, 0xDE, 0xEC}},  // Latin Capital Letter O With Tilde And Acute
    {0x1E4D, 3, {0x6F, 0xDE, 0xEC}},  // Latin Small Letter O With Tilde And Acute
    {0x1E54, 2, {0x50, 0xEC}},        // Latin Capital Letter P With Acute
    {0x1E55, 2, {0x70, 0xEC}},        // Latin Small Letter P With Acute
    {0x1E5A, 2, {0x52, 0xF2}},        // Latin Capital Letter R With Dot Below
    {0x1E5B, 2, {0x72, 0xF2}},        // Latin Small Letter R With Dot Below
    {0x1E62, 2, {0x53, 0xF2}},        // Latin Capital Letter S With Dot Below
    {0x1E63, 2, {0x73, 0xF2}},        // Latin Small Letter S With Dot Below
    {0x1E6C, 2, {0x54, 0xF2}},        // Latin Capital Letter T With Dot Below
    {0x1E6D, 2, {0x74, 0xF2}},        // Latin Small Letter T With Dot Below
    {0x1E78, 3, {0x55, 0xDE, 0xEC}},  // Latin Capital Letter U With Tilde And Acute
    {0x1E79, 3, {0x75, 0xDE, 0xEC}},  // Latin Small Letter U With Tilde And Acute
    {0x1E7C, 2, {0x56, 0xDE}},        // Latin Capital Letter V With Tilde
    {0x1E7D, 2, {0x76, 0xDE}},        // Latin Small Letter V With Tilde
    {0x1E7E, 2, {0x56, 0xF2}},        // Latin Capital Letter V With Dot Below
    {0x1E7F, 2, {0x76, 0xF2}},        // Latin Small Letter V With Dot Below
    {0x1E80, 2, {0x57, 0xCC}},        // Latin Capital Letter W With Grave
    {0x1E81, 2, {0x77, 0xCC}},        // Latin Small Letter W With Grave
    {0x1E82, 2, {0x57, 0xEC}},        // Latin Capital Letter W With Acute
    {0x1E83, 2, {0x77, 0xEC}},        // Latin Small Letter W With Acute
    {0x1E88, 2, {0x57, 0xF2}},        // Latin Capital Letter W With Dot Below
    {0x1E89, 2, {0x77, 0xF2}},        // Latin Small Letter W With Dot Below
    {0x1E92, 2, {0x5A, 0xF2}},        // Latin Capital Letter Z With Dot Below
    {0x1E93, 2, {0x7A, 0xF2}},        // Latin Small Letter Z With Dot Below
    {0x1EA0, 2, {0x41, 0xF2}},        // Latin Capital Letter A With Dot Below
    {0x1EA1, 2, {0x61, 0xF2}},        // Latin Small Letter A With Dot Below
    {0x1EA2, 2, {0x41, 0xD2}},        // Latin Capital Letter A With Hook Above
    {0x1EA3, 2, {0x61, 0xD2}},        // Latin Small Letter A With Hook Above
    {0x1EA4, 2, {0xC2, 0xEC}},        // Latin Capital Letter A With Circumflex And Acute
    {0x1EA5, 2, {0xE2, 0xEC}},        // Latin Small Letter A With Circumflex And Acute
    {0x1EA6, 2, {0xC2, 0xCC}},        // Latin Capital Letter A With Circumflex And Grave
    {0x1EA7, 2, {0xE2, 0xCC}},        // Latin Small Letter A With Circumflex And Grave
    {0x1EA8, 2, {0xC2, 0xD2}},        // Latin Capital Letter A With Circumflex And Hook Above
    {0x1EA9, 2, {0xE2, 0xD2}},        // Latin Small Letter A With Circumflex And Hook Above
    {0x1EAA, 2, {0xC2, 0xDE}},        // Latin Capital Letter A With Circumflex And Tilde
    {0x1EAB, 2, {0xE2, 0xDE}},        // Latin Small Letter A With Circumflex And Tilde
    {0x1EAC, 2, {0xC2, 0xF2}},        // Latin Capital Letter A With Circumflex And Dot Below
    {0x1EAD, 2, {0xE2, 0xF2}},        // Latin Small Letter A With Circumflex And Dot Below
    {0x1EAE, 2, {0xC3, 0xEC}},        // Latin Capital Letter A With Breve And Acute
    {0x1EAF, 2, {0xE3, 0xEC}},        // Latin Small Letter A With Breve And Acute
    {0x1EB0, 2, {0xC3, 0xCC}},        // Latin Capital Letter A With Breve And Grave
    {0x1EB1, 2, {0xE3, 0xCC}},        // Latin Small Letter A With Breve And Grave
    {0x1EB2, 2, {0xC3, 0xD2}},        // Latin Capital Letter A With Breve And Hook Above
    {0x1EB3, 2, {0xE3, 0xD2}},        // Latin Small Letter A With Breve And Hook Above
    {0x1EB4, 2, {0xC3, 0xDE}},        // Latin Capital Letter A With Breve And Tilde
    {0x1EB5, 2, {0xE3, 0xDE}},        // Latin Small Letter A With Breve And Tilde
    {0x1EB6, 2, {0xC3, 0xF2}},        // Latin Capital Letter A With Breve And Dot Below
    {0x1EB7, 2, {0xE3, 0xF2}},        // Latin Small Letter A With Breve And Dot Below
    {0x1EB8, 2, {0x45, 0xF2}},        // Latin Capital Letter E With Dot Below
    {0x1EB9, 2, {0x65, 0xF2}},        // Latin Small Letter E With Dot Below
    {0x1EBA, 2, {0x45, 0xD2}},        // Latin Capital Letter E With Hook Above
    {0x1EBB, 2, {0x65, 0xD2}},        // Latin Small Letter E With Hook Above
    {0x1EBC, 2, {0x45, 0xDE}},        // Latin Capital Letter E With Tilde
    {0x1EBD, 2, {0x65, 0xDE}},        // Latin Small Letter E With Tilde
    {0x1EBE, 2, {0xCA, 0xEC}},        // Latin Capital Letter E With Circumflex And Acute
    {0x1EBF, 2, {0xEA, 0xEC}},        // Latin Small Letter E With Circumflex And Acute
    {0x1EC0, 2, {0xCA, 0xCC}},        // Latin Capital Letter E With Circumflex And Grave
    {0x1EC1, 2, {0xEA, 0xCC}},        // Latin Small Letter E With Circumflex And Grave
    {0x1EC2, 2, {0xCA, 0xD2}},        // Latin Capital Letter E With Circumflex And Hook Above
    {0x1EC3, 2, {0xEA, 0xD2}},        // Latin Small Letter E With Circumflex And Hook Above
    {0x1EC4, 2, {0xCA, 0xDE}},        // Latin Capital Letter E With Circumflex And Tilde
    {0x1EC5, 2, {0xEA, 0xDE}},        // Latin Small Letter E With Circumflex And Tilde
    {0x1EC6, 2, {0xCA, 0xF2}},        // Latin Capital Letter E With Circumflex And Dot Below
    {0x1EC7, 2, {0xEA, 0xF2}},        // Latin Small Letter E With Circumflex And Dot Below
    {0x1EC8, 2, {0x49, 0xD2}},        // Latin Capital Letter I With Hook Above
    {0x1EC9, 2, {0x69, 0xD2}},        // Latin Small Letter I With Hook Above
    {0x1ECA, 2, {0x49, 0xF2}},        // Latin Capital Letter I With Dot Below
    {0x1ECB, 2, {0x69, 0xF2}},        // Latin Small Letter I With Dot Below
    {0x1ECC, 2, {0x4F, 0xF2}},        // Latin Capital Letter O With Dot Below
    {0x1ECD, 2, {0x6F, 0xF2}},        // Latin Small Letter O With Dot Below
    {0x1ECE, 2, {0x4F, 0xD2}},        // Latin Capital Letter O With Hook Above
    {0x1ECF, 2, {0x6F, 0xD2}},        // Latin Small Letter O With Hook Above
    {0x1ED0, 2, {0xD4, 0xEC}},        // Latin Capital Letter O With Circumflex And Acute
    {0x1ED1, 2, {0xF4, 0xEC}},        // Latin Small Letter O With Circumflex And Acute
    {0x1ED2, 2, {0xD4, 0xCC}},        // Latin Capital Letter O With Circumflex And Grave
    {0x1ED3, 2, {0xF4, 0xCC}},        // Latin Small Letter O With Circumflex And Grave
    {0x1ED4, 2, {0xD4, 0xD2}},        // Latin Capital Letter O With Circumflex And Hook Above
    {0x1ED5, 2, {0xF4, 0xD2}},        // Latin Small Letter O With Circumflex And Hook Above
    {0x1ED6, 2, {0xD4, 0xDE}},        // Latin Capital Letter O With Circumflex And Tilde
    {0x1ED7, 2, {0xF4, 0xDE}},        // Latin Small Letter O With Circumflex And Tilde
    {0x1ED8, 2, {0xD4, 0xF2}},        // Latin Capital Letter O With Circumflex And Dot Below
    {0x1ED9, 2, {0xF4, 0xF2}},        // Latin Small Letter O With Circumflex And Dot Below
    {0x1EDA, 2, {0xD5, 0xEC}},        // Latin Capital Letter O With Horn And Acute
    {0x1EDB, 2, {0xF5, 0xEC}},        // Latin Small Letter O With Horn And Acute
    {0x1EDC, 2, {0xD5, 0xCC}},        // Latin Capital Letter O With Horn And Grave
    {0x1EDD, 2, {0xF5, 0xCC}},        // Latin Small Letter O With Horn And Grave
    {0x1EDE, 2, {0xD5, 0xD2}},        // Latin Capital Letter O With Horn And Hook Above
    {0x1EDF, 2, {0xF5, 0xD2}},        // Latin Small Letter O With Horn And Hook Above
    {0x1EE0, 2, {0xD5, 0xDE}},        // Latin Capital Letter O With Horn And Tilde
    {0x1EE1, 2, {0xF5, 0xDE}},        // Latin Small Letter O With Horn And Tilde
    {0x1EE2, 2, {0xD5, 0xF2}},        // Latin Capital Letter O With Horn And Dot Below
    {0x1EE3, 2, {0xF5, 0xF2}},        // Latin Small Letter O With Horn And Dot Below
    {0x1EE4, 2, {0x55, 0xF2}},        // Latin Capital Letter U With Dot Below
    {0x1EE5, 2, {0x75, 0xF2}},        // Latin Small Letter U With Dot Below
    {0x1EE6, 2, {0x55, 0xD2}},        // Latin Capital Letter U With Hook Above
    {0x1EE7, 2, {0x75, 0xD2}},        // Latin Small Letter U With Hook Above
    {0x1EE8, 2, {0xDD, 0xEC}},        // Latin Capital Letter U With Horn And Acute
    {0x1EE9, 2, {0xFD, 0xEC}},        // Latin Small Letter U With Horn And Acute
    {0x1EEA, 2, {0xDD, 0xCC}},        // Latin Capital Letter U With Horn And Grave
    {0x1EEB, 2, {0xFD, 0xCC}},        // Latin Small Letter U With Horn And Grave
    {0x1EEC, 2, {0xDD, 0xD2}},        // Latin Capital Letter U With Horn And Hook Above
    {0x1EED, 2, {0xFD, 0xD2}},        // Latin Small Letter U With Horn And Hook Above
    {0x1EEE, 2, {0xDD, 0xDE}},        // Latin Capital Letter U With Horn And Tilde
    {0x1EEF, 2, {0xFD, 0xDE}},        // Latin Small Letter U With Horn And Tilde
    {0x1EF0, 2, {0xDD, 0xF2}},        // Latin Capital Letter U With Horn And Dot Below
    {0x1EF1, 2, {0xFD, 0xF2}},        // Latin Small Letter U With Horn And Dot Below
    {0x1EF2, 2, {0x59, 0xCC}},        // Latin Capital Letter Y With Grave
    {0x1EF3, 2, {0x79, 0xCC}},        // Latin Small Letter Y With Grave
    {0x1EF4, 2, {0x59, 0xF2}},        // Latin Capital Letter Y With Dot Below
    {0x1EF5, 2, {0x79, 0xF2}},        // Latin Small Letter Y With Dot Below
    {0x1EF6, 2, {0x59, 0xD2}},        // Latin Capital Letter Y With Hook Above
    {0x1EF7, 2, {0x79, 0xD2}},        // Latin Small Letter Y With Hook Above
    {0x1EF8, 2, {0x59, 0xDE}},        // Latin Capital Letter Y With Tilde
    {0x1EF9, 2, {0x79, 0xDE}},        // Latin Small Letter Y With Tilde
    {0x1FED, 2, {0xA8, 0xCC}},        // Greek Dialytika And Varia
    {0x1FEE, 2, {0xA8, 0xEC}},        // Greek Dialytika And Oxia
    {0x212B, 1, {0xC5}},              // Angstrom Sign
};

struct PageDecompositions {
  unsigned code_page;
  const PageDecomposition *first;
  std::size_t count;
};

// Each page's list, sorted by unit.
inline constexpr PageDecompositions page_decompositions[] = {
    {1252, decompositions_1252, sizeof decompositions_1252 / sizeof decompositions_1252[0]},
    {1253, decompositions_1253, sizeof decompositions_1253 / sizeof decompositions_1253[0]},
    {1254, decompositions_1254, sizeof decompositions_1254 / sizeof decompositions_1254[0]},
    {1255, decompositions_1255, sizeof decompositions_1255 / sizeof decompositions_1255[0]},
    {1257, decompositions_1257, sizeof decompositions_1257 / sizeof decompositions_1257[0]},
    {1258, decompositions_1258, sizeof decompositions_1258 / sizeof decompositions_1258[0]},
};

}  // namespace marletconv
