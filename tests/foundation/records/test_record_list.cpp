/*
 * Checks the framing of a record list: a four-byte little-endian count, then each record behind
 * its own four-byte size. Lists are written to a stream and compared as hex, then read back into
 * separate records that the tagged reader can take one at a time. Damaged frames make the read
 * fail but keep the records completed before the damage.
 */
#include <gtest/gtest.h>

#include "foundation/records/tagged.h"
#include "hex.h"

namespace orv {
namespace {

using test::FromHex;
using test::ToHex;

TEST(RecordList, WritesCountThenFramedRecords) {
  TMemoryStream s;
  WriteRecordList(s, {FromHex("14 01 00 00 00"), {}, FromHex("b4 41 00")});
  EXPECT_EQ(ToHex(s.View()),
            "03 00 00 00"
            " 05 00 00 00 14 01 00 00 00"
            " 00 00 00 00"
            " 03 00 00 00 b4 41 00");
  TByteReader r(s);
  std::vector<ByteSpan> recs;
  ASSERT_TRUE(ReadRecordList(r, recs));
  ASSERT_EQ(recs.size(), 3u);
  EXPECT_EQ(ToHex(recs[0]), "14 01 00 00 00");
  EXPECT_TRUE(recs[1].empty());
  EXPECT_EQ(ToHex(recs[2]), "b4 41 00");
  EXPECT_TRUE(r.AtEnd());
}

TEST(RecordList, RecordCannotReadIntoTheNextOne) {
  // The first record ends in the middle of an int item; its reader must not
  // borrow bytes from the second record.
  TMemoryStream s;
  WriteRecordList(s, {FromHex("14 01 02"), FromHex("b4 42 00")});
  TByteReader r(s);
  std::vector<ByteSpan> recs;
  ASSERT_TRUE(ReadRecordList(r, recs));
  std::vector<TTaggedItem> first;
  // Only 01 02 of the four payload bytes exist, which gives 0x0201. Reading on would pick up the
  // 03 that starts the next record's size and give 0x00030201.
  ReadTaggedRecord(recs[0], kFigureTagRanges, [&](const TTaggedItem& it) { first.push_back(it); });
  ASSERT_EQ(first.size(), 1u);
  EXPECT_TRUE(first[0].Truncated);
  EXPECT_EQ(first[0].AsInt32(), 0x0201);
}

TEST(RecordList, DamagedFramingIsRefused) {
  struct Case {
    const char* name;
    const char* hex;
    std::size_t complete;  // records before the damage
  };
  // In the "huge count" case the four zero bytes after the count form one complete empty record;
  // the next size field is then missing. A reader must not reserve space by the count alone.
  const Case cases[] = {
      {"no count", "01 00", 0},
      {"count larger than the records", "05 00 00 00 01 00 00 00 aa", 1},
      {"huge count", "ff ff ff ff 00 00 00 00", 1},
      {"size past the end", "02 00 00 00 01 00 00 00 aa ff 00 00 00 bb", 1},
      {"size field cut", "01 00 00 00 01 00", 0},
  };
  for (const auto& c : cases) {
    const ByteBuffer bytes = FromHex(c.hex);
    TByteReader r(bytes);
    std::vector<ByteSpan> recs;
    EXPECT_FALSE(ReadRecordList(r, recs)) << c.name;
    EXPECT_EQ(recs.size(), c.complete) << c.name;
  }
}

TEST(RecordList, EmptyListAndTrailingBytes) {
  const ByteBuffer bytes = FromHex("00 00 00 00 ee");
  TByteReader r(bytes);
  std::vector<ByteSpan> recs;
  ASSERT_TRUE(ReadRecordList(r, recs));
  EXPECT_TRUE(recs.empty());
  EXPECT_EQ(r.Remaining(), 1u);  // whatever follows the list is the caller's
}

}  // namespace
}  // namespace orv
