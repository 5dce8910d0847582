// BSTR strings: a header holding the byte length just before the units, the units, a zero unit.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <marlet_common/huge_pages.h>
#include <wincompat/oleauto.h>

namespace {

// The header is 16 bytes so that the units keep malloc's alignment for vector loads; the byte
// length sits in its last 4 bytes, right before the units, as on Windows.
constexpr size_t header_size = 16;

char *block_of(BSTR text) {
  return reinterpret_cast<char *>(text) - header_size;
}

}  // namespace

extern "C" {

BSTR SysAllocStringLen(const WCHAR *source, UINT length) noexcept {
  // The byte length must fit its 32-bit field.
  if (length > UINT32_MAX / sizeof(WCHAR)) return nullptr;
  const size_t unit_bytes = static_cast<size_t>(length) * sizeof(WCHAR);
  char *block = static_cast<char *>(std::malloc(header_size + unit_bytes + sizeof(WCHAR)));
  if (block == nullptr) return nullptr;
  // A long text's units are written once, straight after: in huge pages that costs a fault a
  // 2 MiB page rather than one each 4 KiB.
  marlet_common::advise_huge_pages(block, header_size + unit_bytes + sizeof(WCHAR));
  BSTR text = reinterpret_cast<BSTR>(block + header_size);
  const uint32_t byte_length = static_cast<uint32_t>(unit_bytes);
  std::memcpy(block + header_size - sizeof byte_length, &byte_length, sizeof byte_length);
  if (source != nullptr) std::memcpy(text, source, unit_bytes);
  text[length] = 0;
  return text;
}

void SysFreeString(BSTR text) noexcept {
  if (text == nullptr) return;
  std::free(block_of(text));
}

UINT SysStringLen(BSTR text) noexcept {
  if (text == nullptr) return 0;
  uint32_t byte_length = 0;
  std::memcpy(&byte_length, block_of(text) + header_size - sizeof byte_length, sizeof byte_length);
  return byte_length / sizeof(WCHAR);
}

}  // extern "C"
