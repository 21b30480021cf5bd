/*
 * Checks that a drawing's preview bitmap is read when its chunk comes first, and that damaged or
 * unsuitable bytes give a null image without counting as a read failure. DrawingFile assembles a
 * file in memory with a bitmap from Bmp as payload, and the tests hand the bytes to the reader
 * that takes a path and to the one that takes bytes. Several damaged cases cut one good file at
 * fixed offsets, so they depend on the exact layout DrawingFile writes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "cad/model/drawing_thumbnail.h"
#include "foundation/records/stream.h"
#include "foundation/records/tagged.h"
#include "tests/support/temp_files.h"

namespace orv {
namespace {

using DrawingThumbnail = test::TempFilesTest;

QByteArray Bytes(const TMemoryStream& s) {
  return QByteArray(reinterpret_cast<const char*>(s.Bytes().data()), static_cast<qsizetype>(s.Size()));
}

// A drawing file as the document writes it: signature, version, chunk count,
// then chunks of u32 payload size, 0-ended name and payload.
QByteArray DrawingFile(const char* firstChunk, const QByteArray& payload, std::int64_t sizeOverride = -1) {
  // Only the size declared for the first chunk follows sizeOverride; the payload is still written
  // whole. A negative value means the true size, which leaves 0 free to be declared as a wrong
  // one.
  TMemoryStream s;
  s.Write(kDrawingFileSignature, 8);
  s.WriteU16(1);
  s.WriteU8(2);
  s.WriteU32(static_cast<std::uint32_t>(sizeOverride >= 0 ? sizeOverride : payload.size()));
  WriteStreamString(s, firstChunk);
  s.Write(payload.constData(), static_cast<std::size_t>(payload.size()));
  s.WriteU32(4);
  WriteStreamString(s, "Layers");
  s.WriteU32(0);
  return Bytes(s);
}

QByteArray Bmp(int w, int h, QRgb colour) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(colour);
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  // An ASSERT would not compile here, because it returns without a value.
  EXPECT_TRUE(img.save(&buf, "BMP"));
  return out;
}

TEST_F(DrawingThumbnail, PreviewChunkFirstGivesItsBitmap) {
  const QImage img = ReadPreview(Write("p.dfd", DrawingFile("Preview", Bmp(7, 5, qRgb(10, 200, 30)))));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.size(), QSize(7, 5));
  EXPECT_EQ(img.pixel(3, 2), qRgb(10, 200, 30));
}

TEST_F(DrawingThumbnail, NoPreviewOrDamagedFileGivesNothing) {
  const QByteArray bmp = Bmp(4, 4, qRgb(1, 2, 3));
  const QByteArray good = DrawingFile("Preview", bmp);
  QByteArray badSig = good;
  badSig[0] = 0x7C;
  struct Case {
    const char* name;
    QByteArray bytes;
  };
  // The first size field ends at byte 15 (8 + 2 + 1 + 4) and the name "Preview" with its 0 at byte
  // 23. So 17 bytes keep only "Pr" of the name, and half the file ends inside the bitmap.
  const Case cases[] = {
      {"document first", DrawingFile("Document", bmp)},
      {"wrong signature", badSig},
      {"empty file", QByteArray()},
      {"signature only", good.left(8)},
      {"cut in the name", good.left(17)},
      {"cut in the bitmap", good.left(good.size() / 2)},
      {"size beyond the file", DrawingFile("Preview", bmp, 0x7fffffff)},
      {"zero size", DrawingFile("Preview", bmp, 0)},
      {"garbage bitmap", DrawingFile("Preview", QByteArray(300, '\x5a'))},
      {"name without end", good.left(15) + QByteArray(20000, 'P')},
  };
  for (const auto& c : cases) {
    QString error;
    EXPECT_TRUE(ReadPreview(Write("x.dfd", c.bytes), &error).isNull()) << c.name;
    EXPECT_TRUE(error.isEmpty()) << c.name;  // not a read failure: just no preview
    EXPECT_TRUE(ReadPreviewFromBytes(c.bytes).isNull()) << c.name;
  }
  // A file that cannot be opened is the one case here that must fill in the error.
  QString error;
  EXPECT_TRUE(ReadPreview(dir.filePath("missing.dfd"), &error).isNull());
  EXPECT_FALSE(error.isEmpty());
}

TEST_F(DrawingThumbnail, ReadPreviewFromBytesMatchesTheFileReader) {
  const QImage img = ReadPreviewFromBytes(DrawingFile("Preview", Bmp(3, 2, qRgb(255, 0, 0))));
  ASSERT_FALSE(img.isNull());
  EXPECT_EQ(img.pixel(0, 0), qRgb(255, 0, 0));
}

}  // namespace
}  // namespace orv
