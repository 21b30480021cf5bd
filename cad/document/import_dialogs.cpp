/*
 * Asks for a DXF file and runs its import, and builds the progress callbacks for DXF and metafile
 * conversions. Each callback owns its dialog through shared state, moves the bar and answers false
 * once the user has cancelled. Between updates it only reads the cancel flag, so a converter can
 * call it very often.
 */
#include "cad/document/import_dialogs.h"

#include <QElapsedTimer>
#include <QProgressDialog>
#include <QString>

#include <algorithm>
#include <memory>

#include "platform/system/prompts.h"

namespace orv {

bool ImportDXFFile(TDLDrawing& Drawing, IUserPrompts& Prompts, QWidget* Parent, std::int32_t IntoLayer) {
  QString name;
  if (!Prompts.OpenFileName(QString::fromLatin1(kDXFImportCaption), QString::fromLatin1(kDXFFilter), name) ||
      name.isEmpty())
    return false;
  TDXFImportOptions options;
  options.IntoLayer = IntoLayer;
  options.Progress = DXFProgressDialog(Parent);
  return ImportDXF(Drawing, name, Prompts, options);
}

TDXFProgress DXFProgressDialog(QWidget* Parent) {
  struct TState {
    std::unique_ptr<QProgressDialog> Dialog;
    QElapsedTimer Since;
  };
  // Copies of the returned callable share this one dialog and timer. Parent must outlive them all,
  // since Qt deletes child widgets along with their parent.
  auto state = std::make_shared<TState>();
  state->Dialog = std::make_unique<QProgressDialog>(Parent);
  state->Dialog->setWindowTitle(QString::fromLatin1(kDXFImportCaption));
  state->Dialog->setWindowModality(Qt::WindowModal);
  state->Dialog->setMinimumDuration(500);
  // Qt would otherwise reset and hide the dialog when the bar reaches its maximum. The one dialog
  // has to last through both stages, Reading and Converting.
  state->Dialog->setAutoClose(false);
  state->Dialog->setAutoReset(false);
  state->Since.start();
  return [state](IDXFHost::Stage S, std::int64_t Done, std::int64_t Total) {
    // Turn the event loop at most every 50 ms: thousands of calls cost nothing then.
    if (state->Since.elapsed() < 50 && Done < Total) return !state->Dialog->wasCanceled();
    state->Since.restart();
    QProgressDialog& d = *state->Dialog;
    d.setLabelText(S == IDXFHost::Stage::Reading ? QStringLiteral("Reading the DXF file...")
                                                 : QStringLiteral("Converting the DXF entities..."));
    // Per mille keeps the bar within int whatever the file's size.
    d.setMaximum(1000);
    // Done 3 of 8 gives 375; a Done beyond Total stops at 1000. On a modal dialog setValue also
    // processes events, which is how a click on Cancel gets noticed.
    d.setValue(Total > 0 ? static_cast<int>(std::min<std::int64_t>(1000, Done * 1000 / Total)) : 0);
    return !d.wasCanceled();
  };
}

TMetafileProgress MetafileProgressDialog(QWidget* Parent) {
  struct TState {
    std::unique_ptr<QProgressDialog> Dialog;
    QElapsedTimer Since;
  };
  auto state = std::make_shared<TState>();
  state->Dialog = std::make_unique<QProgressDialog>(Parent);
  state->Dialog->setWindowTitle(QStringLiteral("Import metafile"));
  state->Dialog->setLabelText(QStringLiteral("Converting the metafile..."));
  state->Dialog->setWindowModality(Qt::WindowModal);
  state->Dialog->setMinimumDuration(500);
  state->Dialog->setAutoClose(false);
  state->Dialog->setAutoReset(false);
  state->Dialog->setMaximum(1000);
  state->Since.start();
  return [state](std::int64_t Done, std::int64_t Total) {
    // Turn the event loop at most every 50 ms.
    if (state->Since.elapsed() < 50 && Done < Total) return !state->Dialog->wasCanceled();
    state->Since.restart();
    QProgressDialog& d = *state->Dialog;
    d.setValue(Total > 0 ? static_cast<int>(std::min<std::int64_t>(1000, Done * 1000 / Total)) : 0);
    return !d.wasCanceled();
  };
}

}  // namespace orv
