#pragma once

// The platform layer's own tables of the pages' high bytes (what latintoutf decodes with on
// Linux), reached from a file of their own: their header's types are not Windows'.

#include <cstdint>

// The 128 units of bytes 0x80 to 0xFF of code_page, or null for a page the layer lacks.
const uint16_t *stand_in_high_bytes(unsigned code_page);
