// The editor's own drawing-file commands and the files dropped onto it.
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>
#include <QProgressDialog>
#include <QUrl>

#include <algorithm>

#include "cad/editor/draftel.h"
#include "cad/editor/page_output.h"
#include "platform/system/printer.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// Shared by every editor of the program, so two untitled drawings never share a name.
int GDrawingCounter = 0;

// Decides by the suffix alone, so one the user typed is kept: "plan" gains a dot and kDefaultExt,
// while "plan.v2" already has the suffix "v2" and comes back unchanged.
QString WithDefaultExt(const QString& Name) {
  if (!QFileInfo(Name).suffix().isEmpty()) return Name;
  return Name + QLatin1Char('.') + QLatin1String(TDraftel::kDefaultExt);
}

}  // namespace

// Counts up before use, so the first name is Drawing1 and the next Drawing2. Untitled recognises
// this prefix, so the two must change together.
QString TDraftel::NextDrawingName() { return QStringLiteral("Drawing%1").arg(++GDrawingCounter); }

// Tests the start of the whole string, not the last path part: Drawing3 counts as untitled,
// /tmp/Drawing3.dfd does not. The answer decides whether a save can go straight to FFileName or
// has to ask for a name.
bool TDraftel::Untitled() const { return FFileName.isEmpty() || FFileName.startsWith(QStringLiteral("Drawing")); }

void TDraftel::SetOnFileNameChange(TNotifyEvent Handler) {
  FOnFileNameChange = std::move(Handler);
  if (FOnFileNameChange) FOnFileNameChange(this);
}

void TDraftel::SetAcceptFiles(TFileDropStyle Value) {
  FAcceptFiles = Value;
  setAcceptDrops(Value != TFileDropStyle::dfsNone);
}

bool TDraftel::SaveToNamedFile(const QString& Name) {
  QString error;
  if (!FDrawing->SaveToFile(Name, &error)) {
    FDrawing->Prompts().Message(QCoreApplication::applicationName(),
                                QStringLiteral("The drawing could not be saved to %1: %2").arg(Name, error),
                                TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  // Only a completed save gives the drawing its new name.
  FFileName = Name;
  if (FOnFileNameChange) FOnFileNameChange(this);
  return true;
}

bool TDraftel::LoadNamedFile(const QString& Name) {
  QString error;
  if (!FDrawing->LoadFromFile(Name, &error)) {
    FDrawing->Prompts().Message(QCoreApplication::applicationName(),
                                QStringLiteral("The drawing %1 could not be opened: %2").arg(Name, error),
                                TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
  FFileName = Name;
  if (FOnFileNameChange) FOnFileNameChange(this);
  // Cleared last, so a freshly loaded drawing does not set off SaveQuestion on the next command,
  // even if the load or the handler touched the flag.
  FDrawing->SetModified(false);
  return true;
}

// FFileName is only the starting suggestion and changes inside SaveToNamedFile alone, so
// cancelling or declining to overwrite keeps the old name. False covers cancel, refusal and a
// failed write alike.
bool TDraftel::SaveDrawingAs(bool AskOverwrite) {
  IUserPrompts& prompts = FDrawing->Prompts();
  QString name = FFileName;
  if (!prompts.SaveDrawingFileName(QString::fromLatin1(kSaveTitle), QString::fromLatin1(kFilter),
                                   QString::fromLatin1(kDefaultExt), name))
    return false;
  // Completed before the existence test, so that the test and the save see the same final name. In
  // the other order, typing "plan" would look for "plan" and then overwrite an existing file with
  // the extension unasked.
  name = WithDefaultExt(name);
  if (AskOverwrite && QFileInfo::exists(name)) {
    const QString text =
        QStringLiteral("%1 already exists.Do you want to overwrite the file?").arg(QFileInfo(name).fileName());
    if (prompts.Message(QStringLiteral("Confirm"), text, TMsgButtons::YesNo, TMsgIcon::Question) != TMsgResult::Yes)
      return false;
  }
  return SaveToNamedFile(name);
}

// True means the caller may go on and replace or leave the drawing: nothing was modified, the user
// chose No, or the save succeeded. FileNew, FileOpen, FileExit and OpenDroppedDrawing call this
// before they touch anything.
bool TDraftel::SaveQuestion(bool Exiting) {
  if (!FDrawing->Modified()) return true;
  const QString shown = QFileInfo(FFileName).fileName();
  const QString text = Exiting ? QStringLiteral("Do you want to save the changes to %1 before exit?").arg(shown)
                               : QStringLiteral("Do you want to save the changes to %1?").arg(shown);
  switch (FDrawing->Prompts().Message(QStringLiteral("Confirm"), text, TMsgButtons::YesNoCancel, TMsgIcon::Question)) {
    case TMsgResult::Yes:
      // A save that was cancelled or failed stops the command that asked.
      if (Untitled()) return SaveDrawingAs(false);
      return SaveToNamedFile(FFileName);
    case TMsgResult::No: return true;
    default: return false;
  }
}

bool TDraftel::FileNew() {
  if (!SaveQuestion(false)) return false;
  FDrawing->ClearLayer(0, false);
  FDrawing->DeleteLayersButBase();
  FDrawing->SetCustomStream(nullptr);
  FFileName = NextDrawingName();
  if (FOnFileNameChange) FOnFileNameChange(this);
  FDrawing->SetModified(false);
  Refresh();
  return true;
}

bool TDraftel::FileOpen() {
  if (!SaveQuestion(false)) return false;
  QString name;
  if (!FDrawing->Prompts().OpenDrawingFileName(QString::fromLatin1(kOpenTitle), QString::fromLatin1(kFilter), name))
    return false;
  return LoadNamedFile(name);
}

bool TDraftel::FileSave() {
  if (Untitled()) return SaveDrawingAs(true);
  return SaveToNamedFile(FFileName);
}

bool TDraftel::FileSaveAs() { return SaveDrawingAs(true); }

bool TDraftel::FileExit() {
  if (!SaveQuestion(true)) return false;
  if (OnTerminate)
    OnTerminate();
  else
    QCoreApplication::quit();
  return true;
}

bool TDraftel::FileImport() {
  QString name;
  const QString filter = QString::fromLatin1(kFilter) + QStringLiteral("|AutoCad DXF File (*.dxf)|*.DXF");
  if (!FDrawing->Prompts().OpenFileName(QStringLiteral("Import"), filter, name)) return false;
  // The suffix picks the reader, not the filter chosen in the dialog, and case does not matter, so
  // PLAN.DXF goes to ImportDXF. Either hook may be unset, and the command then returns false.
  if (QFileInfo(name).suffix().compare(QStringLiteral("dxf"), Qt::CaseInsensitive) == 0)
    return ImportDXF && ImportDXF(*FDrawing, name);
  return InsertDrawingFile && InsertDrawingFile(*FDrawing, name);
}

bool TDraftel::FilePrint() {
  QPrinter& printer = SharedPrinter();
  if (!FDrawing->Prompts().PrintDialog(printer)) return false;
  QString error;
  // A tiled job shows its progress sheet by sheet and can be cancelled.
  QProgressDialog progress(QStringLiteral("Printing..."), QStringLiteral("Cancel"), 0, 100, this);
  // With a window-modal dialog, setValue also processes pending events, which is how a click on
  // Cancel gets noticed while printing keeps this thread busy.
  progress.setWindowModality(Qt::WindowModal);
  progress.setMinimumDuration(500);
  const auto report = [&progress](std::int32_t Done, std::int32_t Total) {
    // The product is formed in 64 bits so that a large count cannot overflow it, a Total of 0 is
    // divided as 1, and the result stops at 100. Done 3 of Total 8 gives 300 / 8 = 37.
    progress.setValue(static_cast<int>(std::min<std::int64_t>(100, std::int64_t{Done} * 100 / std::max(1, Total))));
    return !progress.wasCanceled();
  };
  if (PrintDrawing(*FDrawing, printer, FFileName, &error, report)) return true;
  FDrawing->Prompts().Message(QStringLiteral("Error"), error, TMsgButtons::Ok, TMsgIcon::Error);
  return false;
}

bool TDraftel::FileExport() {
  QString name;
  const QString filter = QStringLiteral("Scalable Vector Graphics (*.svg)|*.SVG|Windows Bitmap (*.bmp)|*.BMP");
  if (!FDrawing->Prompts().SaveFileName(QStringLiteral("Export"), filter, QStringLiteral("svg"), name)) return false;
  const QString ext = QFileInfo(name).suffix().toLower();
  const bool bitmap = ext == QLatin1String("bmp");
  // Any suffix other than bmp or svg is kept and extended, so "plan" becomes "plan.svg" and
  // "plan.png" becomes "plan.png.svg".
  if (!bitmap && ext != QLatin1String("svg")) name += QStringLiteral(".svg");
  QString error;
  const bool written = bitmap ? ExportBMP(*FDrawing, name, &error) : ExportSVG(*FDrawing, name, &error);
  if (!written)
    FDrawing->Prompts().Message(QStringLiteral("Error"),
                                QStringLiteral("The drawing could not be exported to %1: %2").arg(name, error),
                                TMsgButtons::Ok, TMsgIcon::Error);
  return written;
}

bool TDraftel::OpenDroppedDrawing(const QString& Name) {
  if (!SaveQuestion(false)) return false;
  return LoadNamedFile(Name);
}

void TDraftel::DropFiles(const QStringList& FileList, const TDoublePoint& DropPoint) {
  if (FileList.isEmpty() || FAcceptFiles == TFileDropStyle::dfsNone) return;
  // Manual mode without a handler falls through to the built-in treatment below.
  if (FAcceptFiles == TFileDropStyle::dfsManual && OnDropFiles) {
    OnDropFiles(this, FileList, DropPoint);
    return;
  }
  // Only the first file counts from here on. A drawing replaces the current one after the save
  // question, while a dfb file is inserted into it at the drop point.
  const QString& first = FileList.front();
  const QString ext = QFileInfo(first).suffix().toLower();
  if (ext == QLatin1String(kDefaultExt))
    OpenDroppedDrawing(first);
  else if (ext == QStringLiteral("dfb") && InsertBlockFile)
    InsertBlockFile(*FDrawing, first, DropPoint.x, DropPoint.y);
  Refresh();
}

void TDraftel::dragEnterEvent(QDragEnterEvent* Event) {
  if (FAcceptFiles != TFileDropStyle::dfsNone && Event->mimeData()->hasUrls()) Event->acceptProposedAction();
}

void TDraftel::dropEvent(QDropEvent* Event) {
  if (FAcceptFiles == TFileDropStyle::dfsNone) return;
  QStringList files;
  // Web links are left out here, though dragEnterEvent lets them in; a drop of nothing but links
  // yields an empty list, which DropFiles ignores.
  for (const QUrl& url : Event->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  // The event position is relative to the editor, so it is first moved to the surface's
  // coordinates; ScreenToWorld then overwrites x and y in place.
  const QPointF local = FView->Surface()->mapFrom(this, Event->position().toPoint());
  double x = local.x(), y = local.y();
  FView->ScreenToWorld(x, y);
  Event->acceptProposedAction();
  // Qt does not support exceptions passing through its event handlers, so a throw from a drop
  // handler or a file reader has to end here as a message.
  try {
    DropFiles(files, DoublePoint(x, y));
  } catch (const std::exception& e) {
    FDrawing->Prompts().Message(QCoreApplication::applicationName(), QString::fromLocal8Bit(e.what()), TMsgButtons::Ok,
                                TMsgIcon::Error);
  }
}

}  // namespace orv
