/*
 * Loads outside files under a caller's size limit, and picks the resolution out of a bitmap
 * header. The plain whole-file read is the signature read with an empty signature, so both follow
 * one path: open, compare the first bytes, check the size, load.
 */
#include "platform/system/files.h"

#include <QFile>
#include <cmath>

#include "foundation/geom/types.h"
#include "foundation/records/stream.h"

namespace orv {

bool ReadWholeFile(const QString& FileName, std::uint64_t Limit, QByteArray& Bytes, QString& Reason) {
  return ReadSignedFile(FileName, {}, Limit, Bytes, Reason) == TSignedFile::Read;
}

TSignedFile ReadSignedFile(const QString& FileName, std::string_view Signature, std::uint64_t Limit,
                           QByteArray& Bytes, QString& Reason) {
  Bytes.clear();
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Reason = file.errorString();
    return TSignedFile::Failed;
  }
  if (!Signature.empty()) {
    // Peeking leaves the read position at 0, so readAll below still returns the signature as part
    // of Bytes.
    const QByteArray head = file.peek(static_cast<qint64>(Signature.size()));
    if (file.error() != QFileDevice::NoError) {
      Reason = file.errorString();
      return TSignedFile::Failed;
    }
    if (std::string_view(head.constData(), static_cast<std::size_t>(head.size())) != Signature)
      return TSignedFile::OtherKind;
  }
  if (file.size() < 0 || static_cast<std::uint64_t>(file.size()) > Limit) {
    Reason = QStringLiteral("it is larger than %1 MiB").arg(Limit / (1024 * 1024));
    return TSignedFile::Failed;
  }
  Bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    // A read that breaks off leaves no partial content behind.
    Bytes.clear();
    Reason = file.errorString();
    return TSignedFile::Failed;
  }
  return TSignedFile::Read;
}

int BitmapFileDPI(const QString& FileName, QString* error) {
  QFile f(FileName);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error) *error = f.errorString();
    return 0;
  }
  const QByteArray head = f.read(42);
  // Forty bytes reach just the low half of the field at offsets 38 to 41; that half is then used
  // alone.
  if (head.size() < 40) return 0;
  const auto* p = reinterpret_cast<const std::uint8_t*>(head.constData()) + 38;
  // The whole 32-bit field: high resolutions (above 1,664 dpi) do not fit its low half.
  std::int64_t ppm = head.size() >= 42 ? static_cast<std::int32_t>(LoadU32(p)) : LoadU16(p);
  if (ppm <= 0) return 0;
  // 3780 pixels per metre gives 96.01, so 96 dpi.
  return SafeRound(static_cast<double>(ppm) / 39.370079);
}

}  // namespace orv
