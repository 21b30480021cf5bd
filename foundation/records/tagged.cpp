/*
 * Writes and reads runs of tagged items and the lists that frame whole records. Each writer puts
 * the tag on the stream and then the payload in the form the tag's range calls for. ReadTaggedItem
 * goes the other way: the tag and the accepted ranges select a fixed-size, string or blob read.
 * Fixed-size payloads stay as little-endian bytes in Raw until an As method decodes them, while
 * blobs and listed records are views into the frame being read, which must outlive them.
 */
#include "foundation/records/tagged.h"

#include <cstring>
#include <limits>

namespace orv {

void WriteTaggedData(std::uint8_t tag, TMemoryStream& s, const void* data, std::size_t size) {
  s.WriteU8(tag);
  s.Write(data, size);
}

void WriteTaggedInt32(std::uint8_t tag, TMemoryStream& s, std::int32_t value) {
  s.WriteU8(tag);
  s.WriteI32(value);
}

void WriteTaggedByte(std::uint8_t tag, TMemoryStream& s, std::uint8_t value) {
  s.WriteU8(tag);
  s.WriteU8(value);
}

void WriteTaggedWord(std::uint8_t tag, TMemoryStream& s, std::uint16_t value) {
  s.WriteU8(tag);
  s.WriteU16(value);
}

void WriteTaggedDouble(std::uint8_t tag, TMemoryStream& s, double value) {
  s.WriteU8(tag);
  s.WriteF64(value);
}

void WriteTaggedString(std::uint8_t tag, TMemoryStream& s, std::string_view text) {
  s.WriteU8(tag);
  WriteStreamString(s, text);
}

void WriteTaggedBlob(std::uint8_t tag, TMemoryStream& s, const void* data, std::size_t size) {
  s.WriteU8(tag);
  s.WriteU32(static_cast<std::uint32_t>(size));
  s.Write(data, size);
}

void WriteTaggedBlob(std::uint8_t tag, TMemoryStream& s, ByteSpan bytes) {
  WriteTaggedBlob(tag, s, bytes.data(), bytes.size());
}

void WriteTaggedStream(std::uint8_t tag, TMemoryStream& s, TMemoryStream& source) {
  WriteTaggedBlob(tag, s, source.View());
  source.SeekToEnd();
}

void WriteStreamString(TMemoryStream& s, std::string_view text) {
  const std::size_t nul = text.find('\0');
  if (nul != std::string_view::npos) text = text.substr(0, nul);
  s.Write(text.data(), text.size());
  s.WriteU8(0);
}

// ---------------------------------------------------------------------------

bool ReadStreamString(TByteReader& r, std::string& text) {
  text.clear();
  ByteSpan rest = r.Rest();
  if (rest.empty()) return true;  // already at the end: the empty text
  const std::size_t window = rest.size() < kStringReadCap ? rest.size() : kStringReadCap;
  const void* hit = std::memchr(rest.data(), 0, window);
  if (hit != nullptr) {
    const std::size_t len = static_cast<const std::uint8_t*>(hit) - rest.data();
    // The 0 byte as the 15,000th byte still counts as too long.
    if (len + 1 >= kStringReadCap) {
      // A length of 14,998 passes the test above, but 14,999 makes 15,000 and lands here. The 0
      // byte is already found, so the skip ends exactly at the next item.
      text = kLongStringText;
      r.Skip(len + 1);
      return false;
    }
    text.assign(reinterpret_cast<const char*>(rest.data()), len);
    r.Skip(len + 1);
    return true;
  }
  // No 0 byte within the cap or the frame: the text is too long or cut off.
  // Step over the rest of the string, up to and including its 0 byte, so the
  // next item starts where the writer put it.
  text = kLongStringText;
  // The first window bytes are known to hold no 0, so the search resumes behind them. When the
  // window already covered the whole frame there is nothing left to search.
  const void* end = rest.size() > window ? std::memchr(rest.data() + window, 0, rest.size() - window)
                                         : nullptr;
  if (end == nullptr)
    r.SkipToEnd();
  else
    r.Skip(static_cast<const std::uint8_t*>(end) - rest.data() + 1);
  return false;
}

std::uint32_t TTaggedItem::Size() const {
  switch (Kind) {
    case TagPayload::Int32: return 4;
    case TagPayload::Byte: return 1;
    case TagPayload::Word: return 2;
    // The narrowing loses nothing for items filled by ReadTaggedItem, whose blob length was itself
    // read as 32 bits.
    case TagPayload::Blob: return static_cast<std::uint32_t>(Blob.size());
    case TagPayload::Double: return 8;
    case TagPayload::String:
    case TagPayload::None: return 0;
  }
  return 0;
}

ByteSpan TTaggedItem::Bytes() const {
  if (Kind == TagPayload::Blob) return Blob;
  // This view points into the item itself, so the next ReadTaggedItem on the same item overwrites
  // it. Strings give an empty span; their content is in Text.
  return ByteSpan(Raw, Size());
}

// Kind is not checked here. Since Raw is zeroed before each read, a 2-byte payload FF FF gives
// 65535 through AsInt32, not -1.
std::int32_t TTaggedItem::AsInt32() const { return static_cast<std::int32_t>(LoadU32(Raw)); }
std::uint16_t TTaggedItem::AsWord() const { return LoadU16(Raw); }
double TTaggedItem::AsDouble() const { return LoadF64(Raw); }

namespace {

// None maps to 0, which is in no accepted set, so a tag outside the ranges takes the same path as
// one the reader does not accept.
TagRangeSet RangeBit(TagPayload kind) {
  switch (kind) {
    case TagPayload::Int32: return kRangeInt32;
    case TagPayload::Byte: return kRangeByte;
    case TagPayload::Word: return kRangeWord;
    case TagPayload::Blob: return kRangeBlob;
    case TagPayload::String: return kRangeString;
    case TagPayload::Double: return kRangeDouble;
    case TagPayload::None: return 0;
  }
  return 0;
}

// A fixed-size payload: what is left of it is copied, the missing bytes stay 0.
void ReadFixed(TByteReader& r, TTaggedItem& item, std::size_t size) {
  ByteSpan rest = r.Rest();
  // With 2 bytes left for a 4-byte payload, 01 02 reads as 513 and Truncated is set. The frame is
  // then used up, so the next read ends the record without marking it refused.
  const std::size_t n = rest.size() < size ? rest.size() : size;
  if (n > 0) std::memcpy(item.Raw, rest.data(), n);
  r.Skip(n);
  item.Truncated = n < size;
}

}  // namespace

bool ReadTaggedItem(TByteReader& r, TTaggedItem& item, TagRangeSet accepted) {
  // Callers reuse one item for a whole record, so every field is reset first. ReadFixed depends on
  // Raw being zero here, and ReadTaggedRecord on Refused being false when the record simply ends.
  item.Tag = 0;
  item.Kind = TagPayload::None;
  item.Truncated = false;
  item.Refused = false;
  item.Text.clear();
  item.Blob = {};
  std::memset(item.Raw, 0, sizeof item.Raw);

  if (!r.ReadU8(item.Tag)) return false;
  const TagPayload kind = TagPayloadOf(item.Tag);
  // Tag stays set, so a handler still sees the item. With kLayerTagRanges, tag 130 gives Kind None
  // and the byte after it is read as the next tag.
  if ((RangeBit(kind) & accepted) == 0) return true;  // one byte, no payload
  item.Kind = kind;
  switch (kind) {
    case TagPayload::Int32: ReadFixed(r, item, 4); break;
    case TagPayload::Byte: ReadFixed(r, item, 1); break;
    case TagPayload::Word: ReadFixed(r, item, 2); break;
    case TagPayload::Double: ReadFixed(r, item, 8); break;
    // The answer is not needed: an overlong text still counts as an item, and the reader already
    // stands behind it.
    case TagPayload::String: ReadStreamString(r, item.Text); break;
    case TagPayload::Blob: {
      std::uint32_t len = 0;
      if (!r.ReadU32(len) || !r.ReadBytes(len, item.Blob)) {
        // A length (or its own 4 bytes) running past the record: the record ends here.
        item.Refused = true;
        // The failed read consumed nothing itself, so without this step a further call would take
        // the leftover bytes for tags.
        r.SkipToEnd();
        return false;
      }
      break;
    }
    case TagPayload::None: break;
  }
  return true;
}

// ---------------------------------------------------------------------------

void WriteFramedRecord(TMemoryStream& s, ByteSpan record) {
  s.WriteU32(static_cast<std::uint32_t>(record.size()));
  s.Write(record);
}

void WriteRecordList(TMemoryStream& s, const std::vector<ByteBuffer>& records) {
  // An empty list is just four 0 bytes, which ReadRecordList accepts as a list without records.
  s.WriteU32(static_cast<std::uint32_t>(records.size()));
  for (const ByteBuffer& rec : records) WriteFramedRecord(s, ByteSpan(rec.data(), rec.size()));
}

bool ReadRecordList(TByteReader& r, std::vector<ByteSpan>& records) {
  records.clear();
  std::uint32_t count = 0;
  if (!r.ReadU32(count)) return false;
  // No reservation by the stored count: it is only believed record by record.
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    ByteSpan rec;
    // On failure the reader stays where the damage was met, for an overrunning size just behind
    // its 4 bytes.
    if (!r.ReadU32(size) || !r.ReadBytes(size, rec)) return false;
    records.push_back(rec);
  }
  // Bytes after the last record are left unread for the caller.
  return true;
}

}  // namespace orv
