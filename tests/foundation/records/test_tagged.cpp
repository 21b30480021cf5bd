/*
 * Checks the tagged record format from both sides: an item is one tag byte, and the tag's number
 * decides which payload follows. The writers are compared byte for byte, then hand-made records go
 * through the reader, which needs a set of tag ranges to know the payload of each tag. Further
 * tests cover payloads cut off by the end of the record, blob lengths that do not fit, and strings
 * beyond the read cap. A round trip joins writers and reader at the end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "foundation/records/tagged.h"
#include "hex.h"

namespace orv {
namespace {

using test::FromHex;
using test::ToHex;

// ---------------------------------------------------------------------------
// Writers, byte for byte.

struct WriterCase {
  const char* name;
  // Writes one item into an empty stream, so the expected hex is the complete content.
  std::function<void(TMemoryStream&)> write;
  const char* hex;
};

// The tag comes first and numbers follow in little-endian order: tag 20 is 14, and 42 as four
// bytes is 2a 00 00 00. Strings end with a 0 byte and have no length field, while blobs carry a
// four-byte length and no terminator.
TEST(TaggedWriter, WritesByteExactItems) {
  const std::vector<WriterCase> cases = {
      {"int32", [](TMemoryStream& s) { WriteTaggedInt32(20, s, 42); }, "14 2a 00 00 00"},
      {"negative int32", [](TMemoryStream& s) { WriteTaggedInt32(89, s, -2); }, "59 fe ff ff ff"},
      {"colour", [](TMemoryStream& s) { WriteTaggedInt32(21, s, 0x00808080); }, "15 80 80 80 00"},
      {"byte", [](TMemoryStream& s) { WriteTaggedByte(90, s, 7); }, "5a 07"},
      {"word", [](TMemoryStream& s) { WriteTaggedWord(130, s, 0x1234); }, "82 34 12"},
      {"double", [](TMemoryStream& s) { WriteTaggedDouble(220, s, 1.5); }, "dc 00 00 00 00 00 00 f8 3f"},
      {"negative double", [](TMemoryStream& s) { WriteTaggedDouble(239, s, -2.0); },
       "ef 00 00 00 00 00 00 00 c0"},
      {"string", [](TMemoryStream& s) { WriteTaggedString(180, s, "Ab"); }, "b4 41 62 00"},
      {"empty string", [](TMemoryStream& s) { WriteTaggedString(219, s, ""); }, "db 00"},
      {"8-bit string", [](TMemoryStream& s) { WriteTaggedString(181, s, "\xc1\xe2"); }, "b5 c1 e2 00"},
      {"string cut at its 0 byte",
       [](TMemoryStream& s) { WriteTaggedString(180, s, std::string("ab\0cd", 5)); }, "b4 61 62 00"},
      {"blob",
       [](TMemoryStream& s) {
         const std::uint8_t b[] = {1, 2, 3};
         WriteTaggedBlob(150, s, b, 3);
       },
       "96 03 00 00 00 01 02 03"},
      {"empty blob", [](TMemoryStream& s) { WriteTaggedBlob(179, s, nullptr, 0); }, "b3 00 00 00 00"},
      {"raw data",
       [](TMemoryStream& s) {
         // Raw data goes out without a length, as the bytes lie in memory, so 04 03 02 01 is what
         // a little-endian machine gives. The reader can only find its end because tag 30 implies
         // four bytes.
         const std::int32_t v = 0x01020304;
         WriteTaggedData(30, s, &v, 4);
       },
       "1e 04 03 02 01"},
      {"plain string", [](TMemoryStream& s) { WriteStreamString(s, "Preview"); },
       "50 72 65 76 69 65 77 00"},
  };
  for (const auto& c : cases) {
    TMemoryStream s;
    c.write(s);
    EXPECT_EQ(ToHex(s.View()), c.hex) << c.name;
  }
}

TEST(TaggedWriter, NestedStreamIsFramedAndSourceLeftAtItsEnd) {
  TMemoryStream inner;
  WriteTaggedInt32(20, inner, 1);
  inner.SetPosition(2);  // written from its start regardless of the position
  TMemoryStream s;
  // Tag 151 is 97, and 05 is the size of the inner record, one tag byte plus four for the number.
  // Starting at the inner position 2 would have lost two of them.
  WriteTaggedStream(151, s, inner);
  EXPECT_EQ(ToHex(s.View()), "97 05 00 00 00 14 01 00 00 00");
  EXPECT_EQ(inner.Position(), inner.Size());

  TMemoryStream empty;
  TMemoryStream s2;
  WriteTaggedStream(151, s2, empty);
  EXPECT_EQ(ToHex(s2.View()), "97 00 00 00 00");
}

// ---------------------------------------------------------------------------
// Readers.

std::vector<TTaggedItem> ReadAll(const ByteBuffer& bytes, TagRangeSet ranges, bool* ok = nullptr) {
  // Gathers the items in the order they are handed on. Items read before a refusal stay in the
  // list, so a caller that cares about damage has to pass ok and look at it.
  std::vector<TTaggedItem> items;
  const bool good = ReadTaggedRecord(ByteSpan(bytes), ranges, [&](const TTaggedItem& it) { items.push_back(it); });
  if (ok) *ok = good;
  return items;
}

TEST(TaggedReader, ReadsEveryRangeOfAFigureRecord) {
  const ByteBuffer rec = FromHex(
      "14 2a 00 00 00"                 // 20: int 42
      "5a 07"                          // 90: byte 7
      "82 34 12"                       // 130: word
      "96 02 00 00 00 aa bb"           // 150: blob of 2
      "b4 41 62 00"                    // 180: "Ab"
      "dc 00 00 00 00 00 00 f8 3f"     // 220: 1.5
      "05"                             // 5: nothing
      "fa");                           // 250: nothing
  bool ok = false;
  const auto items = ReadAll(rec, kFigureTagRanges, &ok);
  ASSERT_TRUE(ok);
  // Tags 5 and 250 have no payload but still count as items, which makes eight.
  ASSERT_EQ(items.size(), 8u);
  EXPECT_EQ(items[0].Kind, TagPayload::Int32);
  EXPECT_EQ(items[0].AsInt32(), 42);
  EXPECT_EQ(items[0].Size(), 4u);
  EXPECT_EQ(items[1].AsByte(), 7);
  EXPECT_EQ(items[1].Size(), 1u);
  EXPECT_EQ(items[2].Kind, TagPayload::Word);
  EXPECT_EQ(items[2].AsWord(), 0x1234);
  EXPECT_EQ(items[2].Size(), 2u);
  EXPECT_EQ(ToHex(items[3].Bytes()), "aa bb");
  EXPECT_EQ(items[4].Text, "Ab");
  // The characters of a string item are in Text, and Size() stays 0 for it.
  EXPECT_EQ(items[4].Size(), 0u);
  EXPECT_DOUBLE_EQ(items[5].AsDouble(), 1.5);
  EXPECT_EQ(items[5].Size(), 8u);
  EXPECT_EQ(items[6].Tag, 5);
  EXPECT_EQ(items[6].Kind, TagPayload::None);
  EXPECT_EQ(items[7].Tag, 250);
  EXPECT_EQ(items[7].Kind, TagPayload::None);
}

TEST(TaggedReader, LayerRecordReadsAWordItemsPayloadAsTags) {
  // Tag 130 costs one byte in a layer record; its payload 14 and 5a then read
  // as tags: 0x14 (20) takes the next four bytes, and so on.
  const ByteBuffer rec = FromHex("82 14 5a 01 02 03 04");
  const auto figure = ReadAll(rec, kFigureTagRanges);
  ASSERT_EQ(figure.size(), 5u);  // the word, then tags 1 to 4 of one byte each
  EXPECT_EQ(figure[0].AsWord(), 0x5a14);
  EXPECT_EQ(figure[4].Tag, 4);

  // Nothing in the bytes says which set of ranges applies, so the caller has to pick the right
  // one: the same seven bytes give five items as a figure record and three as a layer record.
  const auto layer = ReadAll(rec, kLayerTagRanges);
  ASSERT_EQ(layer.size(), 3u);
  EXPECT_EQ(layer[0].Tag, 130);
  EXPECT_EQ(layer[0].Kind, TagPayload::None);
  EXPECT_EQ(layer[1].Tag, 20);
  EXPECT_EQ(ToHex(layer[1].Bytes()), "5a 01 02 03");
  EXPECT_EQ(layer[2].Tag, 4);
  // The document reader takes doubles but no words either.
  const auto doc = ReadAll(FromHex("82 dc 00 00 00 00 00 00 f0 3f"), kDocumentTagRanges);
  // 82 stands alone as the first item, then dc (220) takes the eight bytes of 1.0.
  ASSERT_EQ(doc.size(), 2u);
  EXPECT_DOUBLE_EQ(doc[1].AsDouble(), 1.0);
}

TEST(TaggedReader, EmptyRecordYieldsNoItem) {
  EXPECT_TRUE(ReadAll({}, kFigureTagRanges).empty());
}

TEST(TaggedReader, CutOffScalarIsHandedOnZeroPadded) {
  const auto items = ReadAll(FromHex("14 2a 01"), kFigureTagRanges);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].Truncated);
  // Only 2a 01 is there of the four bytes; the upper two count as 0, which gives 0x012a.
  EXPECT_EQ(items[0].AsInt32(), 0x012a);
  const auto d = ReadAll(FromHex("dc"), kFigureTagRanges);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_TRUE(d[0].Truncated);
  EXPECT_EQ(d[0].AsDouble(), 0.0);
}

TEST(TaggedReader, EmptyBlobIsHandedOnWithSizeZero) {
  const auto items = ReadAll(FromHex("96 00 00 00 00 14 01 00 00 00"), kFigureTagRanges);
  // A zero length takes up only its length field, so the 14 right after it starts the next item.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Kind, TagPayload::Blob);
  EXPECT_EQ(items[0].Size(), 0u);
  EXPECT_EQ(items[1].AsInt32(), 1);
}

TEST(TaggedReader, BlobLongerThanTheRecordIsRefused) {
  struct Case {
    const char* name;
    const char* hex;
    std::size_t itemsBefore;
  };
  // The first case asks for 3 bytes where 2 are left. In the second, the length would be -1 as a
  // signed number and could slip past a plain "larger than what is left" test.
  const Case cases[] = {
      {"length one past the end", "14 01 00 00 00 96 03 00 00 00 aa bb", 1},
      {"huge length", "96 ff ff ff ff aa bb cc dd", 0},
      {"length field cut", "96 01 00", 0},
  };
  for (const auto& c : cases) {
    // Starts as true so that the check below fails if the reader's result never arrives here.
    bool ok = true;
    const auto items = ReadAll(FromHex(c.hex), kFigureTagRanges, &ok);
    EXPECT_FALSE(ok) << c.name;
    EXPECT_EQ(items.size(), c.itemsBefore) << c.name;
  }
  // The reader stops at the end of the frame.
  const ByteBuffer rec = FromHex("96 ff ff ff ff aa bb");
  TByteReader r(rec);
  TTaggedItem item;
  EXPECT_FALSE(ReadTaggedItem(r, item));
  EXPECT_TRUE(item.Refused);
  // Moving to the end keeps a caller's loop from reading the leftover aa bb as tags.
  EXPECT_TRUE(r.AtEnd());
}

// ---------------------------------------------------------------------------
// The string primitive and its read cap.

ByteBuffer StringItemThenInt(std::size_t length) {
  // The int after the string shows whether the reader stopped at the right byte: one byte too few
  // or too many, and tag 20 with 77 would not come out.
  TMemoryStream s;
  WriteTaggedString(180, s, std::string(length, 'x'));
  WriteTaggedInt32(20, s, 77);
  return s.TakeBytes();
}

TEST(StreamString, ReadCapAndResynchronisation) {
  struct Case {
    std::size_t length;
    bool exact;
  };
  // 14998 is the longest text returned as written. From 14999 on the fixed text "LONG STRING"
  // replaces it, but the reader still skips to the end of the stored string.
  const Case cases[] = {{0, true}, {1, true}, {14997, true}, {14998, true},
                        {14999, false}, {15000, false}, {15001, false}, {40000, false}};
  for (const auto& c : cases) {
    const ByteBuffer rec = StringItemThenInt(c.length);
    const auto items = ReadAll(rec, kFigureTagRanges);
    ASSERT_EQ(items.size(), 2u) << c.length;
    if (c.exact)
      EXPECT_EQ(items[0].Text, std::string(c.length, 'x')) << c.length;
    else
      EXPECT_EQ(items[0].Text, "LONG STRING") << c.length;
    // The item after the string still reads: the reader stayed in step.
    EXPECT_EQ(items[1].Tag, 20) << c.length;
    EXPECT_EQ(items[1].AsInt32(), 77) << c.length;
  }
}

TEST(StreamString, ConsumesExactlyTheStoredBytes) {
  // 14,999 characters: the 0 byte is the 15,000th byte and is consumed with the cap.
  TMemoryStream s;
  WriteStreamString(s, std::string(14999, 'y'));
  TByteReader r(s);
  std::string text;
  EXPECT_FALSE(ReadStreamString(r, text));
  EXPECT_EQ(text, "LONG STRING");
  EXPECT_EQ(r.Position(), 15000u);

  TMemoryStream s2;
  WriteStreamString(s2, "abc");
  // A byte behind the terminator shows that reading stops there: three letters and the 0 byte make
  // position 4.
  s2.WriteU8(0x41);
  TByteReader r2(s2);
  EXPECT_TRUE(ReadStreamString(r2, text));
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(r2.Position(), 4u);
}

TEST(StreamString, FrameEndingBeforeTheZeroByte) {
  std::string text = "old";
  const ByteBuffer cut = FromHex("61 62 63");
  TByteReader r(cut);
  // Characters without a 0 byte before the end are treated like an overlong string: the result is
  // false and the three letters are not returned.
  EXPECT_FALSE(ReadStreamString(r, text));
  EXPECT_EQ(text, "LONG STRING");
  EXPECT_TRUE(r.AtEnd());

  TByteReader empty;
  // With no bytes at all the result is an empty string and true, unlike the cut string above. The
  // text left from the earlier read is overwritten.
  EXPECT_TRUE(ReadStreamString(empty, text));
  EXPECT_EQ(text, "");
}

// Everything a writer puts down reads back as written, in order.
TEST(TaggedRoundTrip, MixedRecordReadsBack) {
  TMemoryStream s;
  TMemoryStream nested;
  // The nested stream is a record of its own; it travels as the blob of tag 160 and is read by a
  // second pass below.
  WriteTaggedString(200, nested, "inner");
  WriteTaggedInt32(25, s, -123456);
  WriteTaggedInt32(26, s, 0xff00ff);
  WriteTaggedByte(95, s, 0);
  // Tag 149 still takes a word although 150 already takes a blob. Read as a signed 16-bit number,
  // 65535 would come back as -1.
  WriteTaggedWord(149, s, 65535);
  WriteTaggedDouble(230, s, -0.125);
  WriteTaggedString(184, s, "name,target");
  WriteTaggedStream(160, s, nested);
  const ByteBuffer bytes = s.TakeBytes();
  const auto items = ReadAll(bytes, kFigureTagRanges);
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].AsInt32(), -123456);
  EXPECT_EQ(items[1].AsInt32(), 0xff00ff);
  EXPECT_EQ(items[2].AsByte(), 0);
  EXPECT_EQ(items[3].AsWord(), 65535);
  EXPECT_EQ(items[4].AsDouble(), -0.125);
  EXPECT_EQ(items[5].Text, "name,target");
  const auto inner = ReadAll(ByteBuffer(items[6].Blob.begin(), items[6].Blob.end()), kFigureTagRanges);
  ASSERT_EQ(inner.size(), 1u);
  EXPECT_EQ(inner[0].Text, "inner");
}

}  // namespace
}  // namespace orv
