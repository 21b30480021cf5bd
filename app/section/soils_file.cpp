/*
 * Names, reads, writes and compares the soils file kept beside a project. Bytes are cut into lines
 * and each line becomes one material, in file order; writing goes the other way and numbers the
 * materials by their place, from 1. ReadSoilsFile puts checks of the path in front of this, and
 * the comparison works on the records that would be written.
 */
#include "app/section/soils_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "analysis/support/text_fields.h"
#include "platform/system/files.h"

namespace orv {

QString SoilsFileName(const QString& ProjectFile) {
  // Empty parts are skipped, so ".slope.orv" gives "slope"; a name of nothing but dots leaves the
  // suffix alone.
  const QStringList parts = QFileInfo(ProjectFile).fileName().split(QLatin1Char('.'), Qt::SkipEmptyParts);
  return (parts.isEmpty() ? QString() : parts.constFirst()) + QLatin1String(kSoilsFileSuffix);
}

QString SoilsFilePath(const QString& ProjectFile) {
  return QDir(QFileInfo(ProjectFile).absolutePath()).filePath(SoilsFileName(ProjectFile));
}

std::vector<std::string> ReadSoilRecords(ByteSpan Bytes) {
  std::vector<std::string> records;
  std::size_t start = 0;
  for (std::size_t i = 0; i < Bytes.size(); ++i) {
    if (Bytes[i] != '\n') continue;
    std::size_t end = i;
    // The test end > start keeps the look back inside the current line. For "a", CR, LF, "b" the
    // LF at 2 gives end 1 and the record "a", and the next line starts at 3.
    if (end > start && Bytes[end - 1] == '\r') --end;
    records.emplace_back(reinterpret_cast<const char*>(Bytes.data() + start), end - start);
    start = i + 1;
  }
  // A last line without a line end is still a record.
  if (start < Bytes.size())
    records.emplace_back(reinterpret_cast<const char*>(Bytes.data() + start), Bytes.size() - start);
  return records;
}

TSoilMaterials ReadSoilMaterials(ByteSpan Bytes) {
  TSoilMaterials materials;
  for (const std::string& record : ReadSoilRecords(Bytes)) materials.push_back(SoilMaterialOfRecord(record));
  return materials;
}

ByteBuffer SoilMaterialsBytes(const TSoilMaterials& Materials) {
  ByteBuffer out;
  for (std::size_t i = 0; i < Materials.size(); ++i) {
    const std::string r = SoilRecordOf(Materials[i], static_cast<std::int32_t>(i + 1));
    out.insert(out.end(), r.begin(), r.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

bool SameSoilsFile(const TSoilMaterials& A, const TSoilMaterials& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    const auto number = static_cast<std::int32_t>(i + 1);
    if (SoilRecordOf(A[i], number) != SoilRecordOf(B[i], number)) return false;
  }
  return true;
}

bool ReadSoilsFile(const QString& Path, TSoilMaterials& Materials, QString& Message) {
  const QString shown = QDir::toNativeSeparators(Path);
  const QFileInfo info(Path);
  if (!info.exists()) {
    Message = QStringLiteral("File not found: %1").arg(shown);
    return false;
  }
  // A folder, a device or a pipe of that name is there, but holds no soils.
  if (!info.isFile()) {
    Message = QStringLiteral("Not a regular file: %1").arg(shown);
    return false;
  }
  QByteArray bytes;
  QString reason;
  if (!ReadWholeFile(Path, kMaxSoilsFileSize, bytes, reason)) {
    Message = QStringLiteral("Cannot read %1: %2").arg(shown, reason);
    return false;
  }
  // Materials is assigned only here, so a failed read leaves the caller's list as it was. The span
  // borrows the buffer, which must stay alive until the call returns.
  Materials = ReadSoilMaterials(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         static_cast<std::size_t>(bytes.size())));
  return true;
}

}  // namespace orv
