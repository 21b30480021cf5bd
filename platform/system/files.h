// Reading outside files within bounds: a whole file up to a size, and the
// resolution field of a BMP file without loading its picture.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <string_view>

namespace orv {

// Reads the whole file into Bytes when it holds at most Limit bytes; false
// with the reason otherwise: the system's, or "it is larger than N MiB",
// given before anything is read.
bool ReadWholeFile(const QString& FileName, std::uint64_t Limit, QByteArray& Bytes, QString& Reason);

// What ReadSignedFile found.
enum class TSignedFile { Read, OtherKind, Failed };
// As ReadWholeFile, for a file that starts with Signature: its first bytes
// are looked at before its size and the rest, so nothing more is read of a
// file of another kind (OtherKind, no reason) however large it is.
TSignedFile ReadSignedFile(const QString& FileName, std::string_view Signature, std::uint64_t Limit,
                           QByteArray& Bytes, QString& Reason);

// The horizontal resolution of a BMP file in dots per inch: its pixels-per-metre
// field (offset 38) / 39.370079, rounded. 0 when the file is too short or
// cannot be read (`error` then says why).
int BitmapFileDPI(const QString& FileName, QString* error = nullptr);

}  // namespace orv
