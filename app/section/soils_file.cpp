#include "app/section/soils_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include "platform/system/files.h"

namespace orv {

QString SoilsFileName(const QString& ProjectFile) {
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
    if (end > start && Bytes[end - 1] == '\r') --end;
    records.emplace_back(reinterpret_cast<const char*>(Bytes.data() + start), end - start);
    start = i + 1;
  }
  if (start < Bytes.size())
    records.emplace_back(reinterpret_cast<const char*>(Bytes.data() + start), Bytes.size() - start);
  return records;
}

ByteBuffer SoilRecordsBytes(const std::vector<std::string>& Records) {
  ByteBuffer out;
  for (const std::string& r : Records) {
    out.insert(out.end(), r.begin(), r.end());
    out.push_back('\r');
    out.push_back('\n');
  }
  return out;
}

bool ReadSoilsFile(const QString& Path, std::vector<std::string>& Records, QString& Message) {
  const QString shown = QDir::toNativeSeparators(Path);
  if (!QFileInfo(Path).isFile()) {
    Message = QStringLiteral("File not found: %1").arg(shown);
    return false;
  }
  QByteArray bytes;
  QString reason;
  if (!ReadWholeFile(Path, kMaxSoilsFileSize, bytes, reason)) {
    Message = QStringLiteral("Cannot read %1: %2").arg(shown, reason);
    return false;
  }
  Records = ReadSoilRecords(ByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                     static_cast<std::size_t>(bytes.size())));
  return true;
}

}  // namespace orv
