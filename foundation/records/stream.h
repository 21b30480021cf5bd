// Byte streams of the stored records: a growable in-memory stream to write
// into, and a bounded reader over a fixed frame of bytes. Every multi-byte
// value is little-endian; doubles are IEEE 754 binary64.
//
// Readers never look past their frame: each read that needs more bytes than
// are left fails and consumes nothing, so a damaged length or count can never
// reach past the end of its record or make us allocate without bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv {

using ByteBuffer = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// In-memory stream with a position, like the memory streams the records were
// designed around. Writing at the position overwrites and grows as needed.
class TMemoryStream {
 public:
  TMemoryStream() = default;
  explicit TMemoryStream(ByteBuffer bytes) : FData(std::move(bytes)) {}
  explicit TMemoryStream(ByteSpan bytes) : FData(bytes.begin(), bytes.end()) {}

  std::size_t Size() const { return FData.size(); }
  std::size_t Position() const { return FPos; }
  // Positions beyond the end are clamped to the end.
  void SetPosition(std::size_t pos) { FPos = pos < FData.size() ? pos : FData.size(); }
  void SeekToEnd() { FPos = FData.size(); }
  bool AtEnd() const { return FPos >= FData.size(); }
  void Clear() {
    FData.clear();
    FPos = 0;
  }

  // Writes n bytes at the position and moves past them.
  void Write(const void* data, std::size_t n);
  void Write(ByteSpan bytes) { Write(bytes.data(), bytes.size()); }
  // Reads up to n bytes from the position; answers how many were read.
  std::size_t Read(void* out, std::size_t n);

  void WriteU8(std::uint8_t v) { Write(&v, 1); }
  void WriteU16(std::uint16_t v);
  void WriteU32(std::uint32_t v);
  void WriteI32(std::int32_t v) { WriteU32(static_cast<std::uint32_t>(v)); }
  void WriteF64(double v);

  const ByteBuffer& Bytes() const { return FData; }
  ByteSpan View() const { return ByteSpan(FData.data(), FData.size()); }
  // Hands the content over and leaves the stream empty.
  ByteBuffer TakeBytes() {
    FPos = 0;
    return std::move(FData);
  }

 private:
  ByteBuffer FData;
  std::size_t FPos = 0;
};

// Bounded little-endian reader over a frame of bytes it does not own.
class TByteReader {
 public:
  TByteReader() = default;
  explicit TByteReader(ByteSpan frame) : FFrame(frame) {}
  explicit TByteReader(const ByteBuffer& frame) : FFrame(frame.data(), frame.size()) {}
  explicit TByteReader(const TMemoryStream& s) : FFrame(s.View()) {}

  std::size_t Size() const { return FFrame.size(); }
  std::size_t Position() const { return FPos; }
  std::size_t Remaining() const { return FFrame.size() - FPos; }
  bool AtEnd() const { return FPos >= FFrame.size(); }
  void SetPosition(std::size_t pos) { FPos = pos < FFrame.size() ? pos : FFrame.size(); }
  void SkipToEnd() { FPos = FFrame.size(); }

  // Each scalar read answers false and consumes nothing when too few bytes are left.
  bool ReadU8(std::uint8_t& v);
  bool ReadU16(std::uint16_t& v);
  bool ReadU32(std::uint32_t& v);
  bool ReadI32(std::int32_t& v);
  bool ReadF64(double& v);

  // A view of the next n bytes; false (nothing consumed) when fewer are left.
  bool ReadBytes(std::size_t n, ByteSpan& out);
  bool Skip(std::size_t n);

  // The bytes from the position to the end of the frame.
  ByteSpan Rest() const { return FFrame.subspan(FPos); }
  ByteSpan Frame() const { return FFrame; }

 private:
  ByteSpan FFrame;
  std::size_t FPos = 0;
};

// Little-endian decoding of a fixed-size field (the span must hold enough bytes).
std::uint16_t LoadU16(const std::uint8_t* p);
std::uint32_t LoadU32(const std::uint8_t* p);
std::uint64_t LoadU64(const std::uint8_t* p);
double LoadF64(const std::uint8_t* p);

}  // namespace orv
