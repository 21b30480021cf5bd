// The drawing file's signature and its preview picture, read without loading
// the drawing: the file dialogs show it beside the file names.
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>

namespace orv {

// The drawing-file signature.
inline constexpr std::uint8_t kDrawingFileSignature[8] = {0x7B, 0x7D, 0xD4, 0xEA, 0x4C, 0x41, 0xA9, 0xD6};
inline constexpr const char* kPreviewChunkName = "Preview";

// The preview picture of a drawing file: the bitmap of the "Preview" chunk
// when it is the file's first chunk. A null image when the file is no drawing
// file, has no preview first, or is damaged; `error` tells a read failure.
QImage ReadPreview(const QString& FileName, QString* error = nullptr);
QImage ReadPreviewFromBytes(const QByteArray& bytes);

}  // namespace orv
