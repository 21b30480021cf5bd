/*
 * Finds and decodes the preview bitmap of a drawing from the head of its file, without reading the
 * rest of the drawing. Both entry points pass the head to LocatePreview, which checks the
 * signature and the first chunk's name, and hand the bytes it points at to DecodeBitmap. Any
 * failure gives a null image. The error text is set only when opening, seeking or reading the
 * payload fails, so a null image without it means unsuitable or damaged content.
 */
#include "cad/model/drawing_thumbnail.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/records/stream.h"
#include "foundation/records/tagged.h"

namespace orv {

namespace {

// Header: signature, u16 version, u8 chunk count, then the first chunk's
// u32 payload size and its name. Answers the payload's offset and size.
bool LocatePreview(ByteSpan head, std::uint64_t fileSize, std::uint64_t& offset, std::uint32_t& size) {
  TByteReader r(head);
  ByteSpan sig;
  if (!r.ReadBytes(8, sig) || std::memcmp(sig.data(), kDrawingFileSignature, 8) != 0) return false;
  std::uint16_t version = 0;
  std::uint8_t chunks = 0;
  // The version and the chunk count are read only to step over them; no value of either is
  // refused.
  if (!r.ReadU16(version) || !r.ReadU8(chunks) || !r.ReadU32(size)) return false;
  std::string name;
  if (!ReadStreamString(r, name) || name != kPreviewChunkName) return false;
  offset = r.Position();
  // The size is compared with what remains after the offset, so no addition can overflow: with
  // 1000 bytes and an offset of 30, at most 970 are accepted.
  return size > 0 && size <= fileSize - offset;
}

QImage DecodeBitmap(const QByteArray& bytes) {
  QBuffer buf;
  buf.setData(bytes);
  buf.open(QIODevice::ReadOnly);
  QImageReader reader(&buf, "BMP");
  QImage img;
  if (!reader.read(&img)) return QImage();
  return img;
}

// Enough of the file for the header and the longest name that reads back.
constexpr qint64 kHeadBytes = 15 + static_cast<qint64>(kStringReadCap);

}  // namespace

QImage ReadPreviewFromBytes(const QByteArray& bytes) {
  const ByteSpan all(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  if (!LocatePreview(all.first(std::min<std::size_t>(all.size(), kHeadBytes)), all.size(), offset, size))
    return QImage();
  return DecodeBitmap(bytes.mid(static_cast<qsizetype>(offset), static_cast<qsizetype>(size)));
}

QImage ReadPreview(const QString& FileName, QString* error) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return QImage();
  }
  const qint64 fileSize = f.size();
  const QByteArray head = f.read(kHeadBytes);
  const ByteSpan span(reinterpret_cast<const std::uint8_t*>(head.constData()), static_cast<std::size_t>(head.size()));
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  // The sign is tested before the cast, which would turn a negative size into a huge limit.
  if (fileSize < 0 || !LocatePreview(span, static_cast<std::uint64_t>(fileSize), offset, size)) return QImage();
  if (!f.seek(static_cast<qint64>(offset))) {
    if (error) *error = f.errorString();
    return QImage();
  }
  const QByteArray payload = f.read(size);
  if (payload.size() != static_cast<qsizetype>(size)) {
    if (error) *error = f.errorString();
    return QImage();
  }
  return DecodeBitmap(payload);
}

}  // namespace orv
