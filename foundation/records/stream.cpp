/*
 * Converts between values and little-endian bytes using shifts, so the stored layout does not
 * follow the machine's byte order. The multi-byte writers encode into a small local array and hand
 * it to TMemoryStream::Write, which grows the buffer and advances the position. The TByteReader
 * methods check Remaining() before they decode at FPos and advance, so a failed read changes
 * neither the position nor the output.
 */
#include "foundation/records/stream.h"

#include <bit>
#include <cstring>

namespace orv {

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big);

namespace {

template <class T>
void StoreLE(T v, std::uint8_t* out) {
  // Lowest byte first: the 16-bit value 0x0102 is stored as 02 01.
  for (std::size_t i = 0; i < sizeof(T); ++i) out[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

}  // namespace

std::uint16_t LoadU16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

std::uint32_t LoadU32(const std::uint8_t* p) {
  // Each byte is widened to unsigned before its shift; as a signed int, a top byte of 128 or more
  // would be shifted into the sign bit.
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint64_t LoadU64(const std::uint8_t* p) {
  return static_cast<std::uint64_t>(LoadU32(p)) | (static_cast<std::uint64_t>(LoadU32(p + 4)) << 32);
}

double LoadF64(const std::uint8_t* p) { return std::bit_cast<double>(LoadU64(p)); }

// ---------------------------------------------------------------------------

void TMemoryStream::Write(const void* data, std::size_t n) {
  if (n == 0) return;
  // Grows only by what runs past the end: with 10 bytes stored and the position at 8, writing 4
  // resizes to 12 and overwrites the last two.
  if (FPos + n > FData.size()) FData.resize(FPos + n);
  std::memcpy(FData.data() + FPos, data, n);
  FPos += n;
}

std::size_t TMemoryStream::Read(void* out, std::size_t n) {
  const std::size_t avail = FPos < FData.size() ? FData.size() - FPos : 0;
  const std::size_t count = n < avail ? n : avail;
  if (count > 0) std::memcpy(out, FData.data() + FPos, count);
  FPos += count;
  return count;
}

void TMemoryStream::WriteU16(std::uint16_t v) {
  std::uint8_t b[2];
  StoreLE(v, b);
  Write(b, 2);
}

void TMemoryStream::WriteU32(std::uint32_t v) {
  std::uint8_t b[4];
  StoreLE(v, b);
  Write(b, 4);
}

void TMemoryStream::WriteF64(double v) {
  std::uint8_t b[8];
  StoreLE(std::bit_cast<std::uint64_t>(v), b);
  Write(b, 8);
}

// ---------------------------------------------------------------------------

bool TByteReader::ReadU8(std::uint8_t& v) {
  if (Remaining() < 1) return false;
  v = FFrame[FPos++];
  return true;
}

bool TByteReader::ReadU16(std::uint16_t& v) {
  if (Remaining() < 2) return false;
  v = LoadU16(FFrame.data() + FPos);
  FPos += 2;
  return true;
}

bool TByteReader::ReadU32(std::uint32_t& v) {
  if (Remaining() < 4) return false;
  v = LoadU32(FFrame.data() + FPos);
  FPos += 4;
  return true;
}

bool TByteReader::ReadI32(std::int32_t& v) {
  std::uint32_t u;
  if (!ReadU32(u)) return false;
  v = static_cast<std::int32_t>(u);
  return true;
}

bool TByteReader::ReadF64(double& v) {
  if (Remaining() < 8) return false;
  v = LoadF64(FFrame.data() + FPos);
  FPos += 8;
  return true;
}

bool TByteReader::ReadBytes(std::size_t n, ByteSpan& out) {
  // Comparing with Remaining() avoids the sum FPos + n, which could wrap for a huge n.
  if (Remaining() < n) return false;
  out = FFrame.subspan(FPos, n);
  FPos += n;
  return true;
}

bool TByteReader::Skip(std::size_t n) {
  if (Remaining() < n) return false;
  FPos += n;
  return true;
}

}  // namespace orv
