#include "app/section/project_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "app/section/section_kinds.h"
#include "app/section/section_state.h"
#include "app/section/soils_file.h"
#include "cad/document/drawing.h"

namespace orv {

namespace {

QString Shown(const QString& Path) { return QDir::toNativeSeparators(Path); }

// One file of the pair, written aside and not yet in place.
class TPendingFile {
 public:
  explicit TPendingFile(const QString& Path) : FPath(Path), FFile(Path) {}
  bool Write(ByteSpan Bytes, QString& Message) {
    const auto size = static_cast<qint64>(Bytes.size());
    if (FFile.open(QIODevice::WriteOnly) &&
        FFile.write(reinterpret_cast<const char*>(Bytes.data()), size) == size && FFile.flush())
      return true;
    return Failed(Message);
  }
  bool Commit(QString& Message) { return FFile.commit() || Failed(Message); }

 private:
  bool Failed(QString& Message) {
    Message = QStringLiteral("Cannot write %1: %2").arg(Shown(FPath), FFile.errorString());
    return false;
  }
  QString FPath;
  QSaveFile FFile;
};

// A project's drawing holds the program's own figures: their classes must be
// known before it is read, whoever reads it.
void RegisterProjectClasses() {
  static const bool registered = [] {
    TDLDrawing drawing;
    RegisterSectionClasses(drawing);
    return true;
  }();
  (void)registered;
}

}  // namespace

bool ReadProject(const QString& FileName, TProject& Project, QString& Message, const TDLDrawing* EventsFrom) {
  const QString path = QFileInfo(FileName).absoluteFilePath();
  Project = TProject{};
  RegisterProjectClasses();
  if (!ReadSoilsFile(SoilsFilePath(path), Project.Soils, Message)) return false;
  QString reason;
  if (!ReadDrawingFile(path, Project.Drawing, reason, EventsFrom)) {
    Message = QStringLiteral("Cannot open %1:\n%2").arg(Shown(path), reason);
    return false;
  }
  return true;
}

bool WriteProject(const QString& FileName, ByteSpan Drawing, const TSoilMaterials& Soils,
                  QString& Message) {
  const QString path = QFileInfo(FileName).absoluteFilePath();
  const QString sidePath = SoilsFilePath(path);
  const ByteBuffer side = SoilMaterialsBytes(Soils);
  TPendingFile drawing(path);
  TPendingFile soils(sidePath);
  if (!drawing.Write(Drawing, Message) || !soils.Write(ByteSpan(side.data(), side.size()), Message)) return false;

  // Both are complete. The side file goes in first; should the drawing then
  // fail to follow, the side file's old content is put back.
  QByteArray oldSide;
  bool hadSide = false;
  if (QFile old(sidePath); QFileInfo(sidePath).isFile() && old.open(QIODevice::ReadOnly)) {
    oldSide = old.readAll();
    hadSide = old.error() == QFileDevice::NoError;
  }
  if (!soils.Commit(Message)) return false;
  if (!drawing.Commit(Message)) {
    if (hadSide) {
      QString ignored;
      WriteFileAtomically(sidePath,
                          ByteSpan(reinterpret_cast<const std::uint8_t*>(oldSide.constData()),
                                   static_cast<std::size_t>(oldSide.size())),
                          ignored);
    } else {
      QFile::remove(sidePath);
    }
    return false;
  }
  return true;
}

QString OtherProjectSharingSoils(const QString& FileName) {
  const QFileInfo info(FileName);
  const QString side = SoilsFileName(FileName);
  const QDir folder = info.absoluteDir();
  const QStringList projects =
      folder.entryList({QStringLiteral("*.") + QLatin1String(kProjectExtension)}, QDir::Files, QDir::Name);
  for (const QString& other : projects) {
    if (other == info.fileName()) continue;
    if (SoilsFileName(other) == side) return folder.filePath(other);
  }
  return QString();
}

std::optional<TStoredParameters> StoredProjectParameters(const IDrawingServices& Drawing) {
  for (std::int32_t i = 0; i < Drawing.FigureCount(); ++i) {
    const TFigure* f = Drawing.FigureAt(i);
    if (!f || f->FCaption != kKindSurface) continue;
    if (const auto* surface = dynamic_cast<const TSurface*>(f)) return surface->StoredParameters();
    return std::nullopt;
  }
  return std::nullopt;
}

TCalculationParameters OpenedProjectParameters(const IDrawingServices& Drawing, const TCalculationParameters& Current) {
  const std::optional<TStoredParameters> stored = StoredProjectParameters(Drawing);
  return stored ? stored->AppliedTo(TCalculationParameters{}) : Current;
}

}  // namespace orv
