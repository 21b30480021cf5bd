// libFuzzer target: a byte buffer read as a record list whose records are
// figure records, and the whole buffer read as one record under every set of
// accepted tag ranges. Nothing may crash, hang, read out of bounds or
// allocate by a stored length.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/records/tagged.h"

namespace {

std::size_t Consume(orv::ByteSpan record, orv::TagRangeSet ranges, int depth = 0) {
  std::size_t sum = 0;
  orv::ReadTaggedRecord(record, ranges, [&](const orv::TTaggedItem& item) {
    sum += item.Tag + item.Size() + item.Text.size();
    for (std::uint8_t b : item.Bytes()) sum += b;
    if (item.Kind == orv::TagPayload::Blob && depth < 4) {
      // Nested streams are records too (depth-limited so the harness's own stack stays small).
      sum += Consume(item.Blob, orv::kLayerTagRanges, depth + 1);
    }
  });
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const orv::ByteSpan bytes(data, size);

  orv::TByteReader r(bytes);
  std::vector<orv::ByteSpan> records;
  orv::ReadRecordList(r, records);
  volatile std::size_t sink = 0;
  for (orv::ByteSpan rec : records) sink = sink + Consume(rec, orv::kFigureTagRanges);

  sink = sink + Consume(bytes, orv::kFigureTagRanges);
  sink = sink + Consume(bytes, orv::kLayerTagRanges);
  sink = sink + Consume(bytes, orv::kDocumentTagRanges);

  orv::TByteReader sr(bytes);
  std::string text;
  while (!sr.AtEnd()) orv::ReadStreamString(sr, text);
  return 0;
}
