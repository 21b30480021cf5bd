// The tagged-record encoding every stored CAD record uses (document settings,
// layers, figures and the program's own figure properties).
//
// A record is a flat run of items with no count and no end marker; the tag byte
// alone fixes the payload that follows:
//
//   tag      payload
//   0..19    none (never written)
//   20..89   4 bytes: 32-bit signed integer or colour
//   90..119  1 byte: Boolean or small enumeration
//   120..149 2 bytes (only the figure reader accepts these)
//   150..179 u32 length L, then L bytes (raw block or a nested stream)
//   180..219 8-bit characters ended by one 0 byte
//   220..239 8 bytes: a double
//   240..255 none (never written)
//
// Records are embedded with an outer length, usually in a record list:
// u32 count N, then N times u32 size S and S bytes of one record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/records/stream.h"

namespace orv {

// What follows a tag byte, by the range the tag lies in.
enum class TagPayload : std::uint8_t { None, Int32, Byte, Word, Blob, String, Double };

constexpr TagPayload TagPayloadOf(std::uint8_t tag) {
  if (tag < 20) return TagPayload::None;
  if (tag < 90) return TagPayload::Int32;
  if (tag < 120) return TagPayload::Byte;
  if (tag < 150) return TagPayload::Word;
  if (tag < 180) return TagPayload::Blob;
  if (tag < 220) return TagPayload::String;
  if (tag < 240) return TagPayload::Double;
  return TagPayload::None;
}

// The set of payload ranges a record reader accepts. A tag outside the set
// costs one byte and carries nothing, exactly like a tag outside every range.
using TagRangeSet = unsigned;
inline constexpr TagRangeSet kRangeInt32 = 1u << 0;
inline constexpr TagRangeSet kRangeByte = 1u << 1;
inline constexpr TagRangeSet kRangeWord = 1u << 2;
inline constexpr TagRangeSet kRangeBlob = 1u << 3;
inline constexpr TagRangeSet kRangeString = 1u << 4;
inline constexpr TagRangeSet kRangeDouble = 1u << 5;

// Figure records accept all six payload ranges.
inline constexpr TagRangeSet kFigureTagRanges =
    kRangeInt32 | kRangeByte | kRangeWord | kRangeBlob | kRangeString | kRangeDouble;
// Layer records: no 2-byte and no double items.
inline constexpr TagRangeSet kLayerTagRanges = kRangeInt32 | kRangeByte | kRangeBlob | kRangeString;
// Document settings: no 2-byte items.
inline constexpr TagRangeSet kDocumentTagRanges =
    kRangeInt32 | kRangeByte | kRangeBlob | kRangeString | kRangeDouble;

// Strings longer than this many characters do not read back; see ReadStreamString.
inline constexpr std::size_t kMaxStoredStringLength = 14998;
inline constexpr std::size_t kStringReadCap = 15000;
inline constexpr std::string_view kLongStringText = "LONG STRING";

// ---------------------------------------------------------------------------
// Writers. They do not check a tag against its range: each caller pairs the
// tag with the payload of its range.

// The tag, then `size` bytes of `data` (4, 1, 2 or 8 by the tag's range).
void WriteTaggedData(std::uint8_t tag, TMemoryStream& s, const void* data, std::size_t size);
void WriteTaggedInt32(std::uint8_t tag, TMemoryStream& s, std::int32_t value);
void WriteTaggedByte(std::uint8_t tag, TMemoryStream& s, std::uint8_t value);
void WriteTaggedWord(std::uint8_t tag, TMemoryStream& s, std::uint16_t value);
void WriteTaggedDouble(std::uint8_t tag, TMemoryStream& s, double value);
// The tag, then the string primitive.
void WriteTaggedString(std::uint8_t tag, TMemoryStream& s, std::string_view text);
// The tag, u32 size, then the bytes.
void WriteTaggedBlob(std::uint8_t tag, TMemoryStream& s, const void* data, std::size_t size);
void WriteTaggedBlob(std::uint8_t tag, TMemoryStream& s, ByteSpan bytes);
// The tag, u32 size of `source`, then its whole content from its start;
// `source` is left positioned at its end.
void WriteTaggedStream(std::uint8_t tag, TMemoryStream& s, TMemoryStream& source);
// The string primitive: the characters, then one 0 byte. A 0 byte inside the
// text would end the string early when read and turn the rest into tags, so
// the text is written only up to its first 0 byte.
void WriteStreamString(TMemoryStream& s, std::string_view text);

// ---------------------------------------------------------------------------
// Readers.

// Reads the string primitive from the position. Texts of up to 14,998
// characters read back exactly. At the 15,000th byte without a 0 the text is
// "LONG STRING"; the rest of that string is then skipped up to and including
// its 0 byte so that the items after it still read. A frame that ends before
// the 0 byte also gives "LONG STRING" (the empty text when nothing was left).
// Answers true when the string ended at its 0 byte within the cap.
bool ReadStreamString(TByteReader& r, std::string& text);

// One item of a tagged record.
struct TTaggedItem {
  std::uint8_t Tag = 0;
  // None: the tag lies outside the reader's ranges and nothing followed it.
  TagPayload Kind = TagPayload::None;
  // A fixed-size payload cut off by the end of the frame: the missing bytes read as 0.
  bool Truncated = false;
  // A blob whose length is larger than the bytes left: refused, the record ends here.
  bool Refused = false;
  std::string Text;     // String items
  ByteSpan Blob;        // Blob items: the L bytes, a view into the record's frame (copy to keep)
  std::uint8_t Raw[8] = {};  // Int32/Byte/Word/Double payload as stored (zero-padded)

  // The payload size a figure's tag handler sees: 4, 1, 2, L or 8; 0 for strings and skipped tags.
  std::uint32_t Size() const;
  // The payload bytes as stored (blob bytes, or the 4/1/2/8 raw bytes).
  ByteSpan Bytes() const;

  std::int32_t AsInt32() const;
  std::uint8_t AsByte() const { return Raw[0]; }
  std::uint16_t AsWord() const;
  double AsDouble() const;
};

// Reads one item. Answers false when the frame has no byte left, or when a
// blob length overruns the frame (then item.Refused is set and the reader is
// moved to the end of the frame: nothing is allocated for it).
bool ReadTaggedItem(TByteReader& r, TTaggedItem& item, TagRangeSet accepted = kFigureTagRanges);

// Reads a whole tagged record and hands every item to `handler`, in order.
// Answers false when the record was cut short by a refused blob.
template <class Handler>
bool ReadTaggedRecord(ByteSpan record, TagRangeSet accepted, Handler&& handler) {
  TByteReader r(record);
  TTaggedItem item;
  while (ReadTaggedItem(r, item, accepted)) handler(static_cast<const TTaggedItem&>(item));
  return !item.Refused;
}

// ---------------------------------------------------------------------------
// Record lists: u32 count N, then N times u32 size S and S bytes.

// One framed record: u32 size, then the bytes.
void WriteFramedRecord(TMemoryStream& s, ByteSpan record);
void WriteRecordList(TMemoryStream& s, const std::vector<ByteBuffer>& records);

// Reads a record list into views of its records (each its own bounded frame,
// so no record can read into the next). Answers false when the count promises
// more records than the frame holds or a size overruns it; `records` then
// holds the complete records before the damage.
bool ReadRecordList(TByteReader& r, std::vector<ByteSpan>& records);

}  // namespace orv
