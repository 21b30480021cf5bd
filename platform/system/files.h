// Readers of outside files the CAD layer peeks into without loading them whole.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace orv {

// The drawing-file signature.
inline constexpr std::uint8_t kDrawingFileSignature[8] = {0x7B, 0x7D, 0xD4, 0xEA, 0x4C, 0x41, 0xA9, 0xD6};
inline constexpr const char* kPreviewChunkName = "Preview";

// Reads the whole file into Bytes when it holds at most Limit bytes; false
// with the reason otherwise: the system's, or "it is larger than N MiB",
// given before anything is read.
bool ReadWholeFile(const QString& FileName, std::uint64_t Limit, QByteArray& Bytes, QString& Reason);

// The horizontal resolution of a BMP file in dots per inch: its pixels-per-metre
// field (offset 38) / 39.370079, rounded. 0 when the file is too short or
// cannot be read (`error` then says why).
int BitmapFileDPI(const QString& FileName, QString* error = nullptr);

// The preview picture of a drawing file: the bitmap of the "Preview" chunk
// when it is the file's first chunk. A null image when the file is no drawing
// file, has no preview first, or is damaged; `error` tells a read failure.
QImage ReadPreview(const QString& FileName, QString* error = nullptr);
QImage ReadPreviewFromBytes(const QByteArray& bytes);

}  // namespace orv
