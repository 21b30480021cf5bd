/*
 * Writes small bitmap headers to temporary files and checks the dots per inch read from them, with
 * 0 for a resolution or file that gives none.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "platform/system/files.h"
#include "tests/support/temp_files.h"

namespace orv {
namespace {

using FilesTest = test::TempFilesTest;

QByteArray BmpHeader(std::uint32_t ppm, int size = 54) {
  QByteArray b(size, '\0');
  b[0] = 'B';
  b[1] = 'M';
  for (int i = 0; i < 4 && 38 + i < size; ++i) b[38 + i] = static_cast<char>((ppm >> (8 * i)) & 0xff);
  return b;
}

TEST_F(FilesTest, BitmapResolution) {
  struct Case {
    const char* name;
    QByteArray bytes;
    int dpi;
  };
  const Case cases[] = {
      {"96.bmp", BmpHeader(3780), 96},
      {"300.bmp", BmpHeader(11811), 300},
      {"2400.bmp", BmpHeader(94488), 2400},  // beyond the field's low half
      {"zero.bmp", BmpHeader(0), 0},
      {"negative.bmp", BmpHeader(0xffffff00u), 0},
      {"short.bmp", BmpHeader(3780, 30), 0},
      {"two-bytes.bmp", BmpHeader(3780, 40), 96},
  };
  for (const auto& c : cases) EXPECT_EQ(BitmapFileDPI(Write(c.name, c.bytes)), c.dpi) << c.name;
  QString error;
  EXPECT_EQ(BitmapFileDPI(dir.filePath("missing.bmp"), &error), 0);
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace orv
