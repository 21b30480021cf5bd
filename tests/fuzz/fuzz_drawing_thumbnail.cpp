// libFuzzer target: a byte buffer read as a drawing file whose preview picture
// is wanted (header, first chunk name and size, bitmap decoding). Nothing may
// crash, hang or allocate by a stored size.
#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>

#include "cad/model/drawing_thumbnail.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QImage img = orv::ReadPreviewFromBytes(bytes);
  volatile int sink = img.isNull() ? 0 : img.width() + img.height();
  (void)sink;
  return 0;
}
