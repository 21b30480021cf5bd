// Reading the section figures' own tags back out of a figure record.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "foundation/records/tagged.h"

namespace orv::test {

// The text items after the base section ("BaseEnd") of a figure record, by tag.
inline std::map<std::uint8_t, std::string> OwnTextTags(const ByteBuffer& Record) {
  std::map<std::uint8_t, std::string> out;
  TByteReader r(ByteSpan(Record.data(), Record.size()));
  std::string skip;
  ReadStreamString(r, skip);  // class name
  ReadStreamString(r, skip);  // figure name
  TTaggedItem item;
  bool afterBase = false;
  while (ReadTaggedItem(r, item)) {
    if (item.Kind != TagPayload::String) continue;
    if (afterBase)
      out[item.Tag] = item.Text;
    else if (item.Text == "BaseEnd")
      afterBase = true;
  }
  return out;
}

}  // namespace orv::test
