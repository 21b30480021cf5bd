#include "app/ui/commands/report_command.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <exception>
#include <string>

#include "analysis/calculation/analysis.h"
#include "app/section/project.h"
#include "app/section/report_data.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/widgets/toast.h"
#include "cad/editor/draftel.h"
#include "platform/report/rtf_template.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// Our template is a few kilobytes; anything near this is no template of ours.
constexpr qint64 kMaxTemplateBytes = 16 * 1024 * 1024;

QString Native(const QString& Path) { return QDir::toNativeSeparators(Path); }

// A step that failed, with what the user reads.
struct TReportFailure {
  QString Text;
};

std::string ReadTemplate(const QString& Folder) {
  const QString path = QDir(Folder).filePath(QString::fromLatin1(kReportTemplateName));
  if (!QFileInfo(path).isFile())
    throw TReportFailure{QStringLiteral("The report template \"%1\" was not found in the folder \"%2\".")
                             .arg(QString::fromLatin1(kReportTemplateName), Native(Folder))};
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw TReportFailure{
        QStringLiteral("The report template \"%1\" could not be read: %2.").arg(Native(path), file.errorString())};
  const QByteArray bytes = file.read(kMaxTemplateBytes + 1);
  if (bytes.size() > kMaxTemplateBytes)
    throw TReportFailure{QStringLiteral("The report template \"%1\" is too large to be a report template.")
                             .arg(Native(path))};
  if (file.error() != QFileDevice::NoError)
    throw TReportFailure{
        QStringLiteral("The report template \"%1\" could not be read: %2.").arg(Native(path), file.errorString())};
  return bytes.toStdString();
}

// The system's temporary folder. Qt answers an empty path for one that does
// not exist, which must not become the current directory.
QString TemporaryFolder() {
  const QString folder = QDir::tempPath();
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    throw TReportFailure{QStringLiteral("The temporary folder \"%1\" was not found.")
                             .arg(Native(qEnvironmentVariable("TMPDIR", folder)))};
  return folder;
}

// Creates the first free report name in Folder, empty, and answers it. The
// creation is exclusive: a name that another process made meanwhile, as a
// file or as a link, is refused and the next counter tried.
QString ReserveReportFile(const QString& Folder, const QString& Prefix) {
  const QDir dir(Folder);
  for (int counter = 1; counter <= kMaxReportCounter; ++counter) {
    const QString name = dir.filePath(ReportFileName(Prefix, counter));
    QFile file(name);
    if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      file.close();
      return name;
    }
    const QFileInfo taken(name);
    if (taken.exists() || taken.isSymLink()) continue;
    throw TReportFailure{QStringLiteral("The report could not be created in the temporary folder \"%1\": %2.")
                             .arg(Native(Folder), file.errorString())};
  }
  throw TReportFailure{
      QStringLiteral("The temporary folder \"%1\" has no free name left for a report.").arg(Native(Folder))};
}

// Replaces the reserved file's (empty) content with the report in one step;
// a failure removes the reserved file.
void WriteReportFile(const QString& Name, const std::string& Content) {
  QSaveFile out(Name);
  bool written = out.open(QIODevice::WriteOnly);
  if (written) written = out.write(Content.data(), static_cast<qint64>(Content.size())) == qint64(Content.size());
  if (written) written = out.commit();
  if (written) return;
  const QString reason = out.errorString();
  out.cancelWriting();
  QFile::remove(Name);
  throw TReportFailure{
      QStringLiteral("The report could not be written to \"%1\": %2. The file was removed.").arg(Native(Name), reason)};
}

}  // namespace

QString ReportPrefix(const QString& ProjectFile) {
  if (ProjectFile.isEmpty()) return QStringLiteral("output.doc");
  const QString name = QFileInfo(ProjectFile).fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  return (dot >= 0 ? name.left(dot) : name) + QStringLiteral(".doc");
}

QString ReportFileName(const QString& Prefix, int Counter) {
  return Prefix.left(3) + QString::number(Counter, 16).toUpper() + QStringLiteral(".doc");
}

TReportCommand::TReportCommand(const TWindowParts& Parts, const TSlopeProject& Project, TToast& Toast)
    : FCad(Parts.Cad), FPrompts(Parts.Prompts), FProject(Project), FToast(Toast) {
  QObject::connect(Parts.Actions.Action("RTFReport1"), &QAction::triggered, &Parts.Window,
                   [this] { RunGuarded(FPrompts, [&] { Execute(); }); });
}

QString TReportCommand::TemplateFolder() const {
  return FTemplateFolder.isEmpty() ? QCoreApplication::applicationDirPath() : FTemplateFolder;
}

QString TReportCommand::Execute() {
  QString failure;
  QString name;
  try {
    // Everything that can fail without a file comes first.
    const std::string templateBytes = ReadTemplate(TemplateFolder());
    const TReportData data = SectionReportData(FProject.Section(), FProject.Soils(), FProject.ShownSlices());
    const std::string content = FillRtfTemplate(templateBytes, data);

    name = ReserveReportFile(TemporaryFolder(), ReportPrefix(FCad.FGUIFileName));
    WriteReportFile(name, content);
  } catch (const TReportFailure& e) {
    failure = e.Text;
  } catch (const std::exception& e) {
    failure = QString::fromUtf8(e.what());
    // Whatever stopped the writing, no half-made report stays behind.
    if (!name.isEmpty()) QFile::remove(name);
  }
  if (!failure.isEmpty()) {
    FPrompts.Message(QString::fromLatin1(kErrorCaption), failure, TMsgButtons::Ok, TMsgIcon::Error);
    return {};
  }
  if (!FPrompts.OpenExternal(QUrl::fromLocalFile(name)))
    FPrompts.Message(QStringLiteral("Information"),
                     QStringLiteral("The report was written to \"%1\", but no application could open it.")
                         .arg(Native(name)),
                     TMsgButtons::Ok, TMsgIcon::Information);
  // The notice names the file whether or not an application shows it; shown
  // last, so it is not gone behind the hand-over or the message.
  FToast.Notify(QString::fromLatin1(kReportSavedNotice) + Native(name));
  return name;
}

}  // namespace orv
