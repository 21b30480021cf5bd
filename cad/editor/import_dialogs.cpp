#include "cad/editor/import_dialogs.h"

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

namespace {

// The progress dialog of an import: it shows after half a second, keeps the
// window painted and offers Cancel. The bar counts per mille, which keeps it
// within int whatever the count, and the event loop turns at most every
// 50 ms, so thousands of reports cost nothing.
class TImportProgress {
 public:
  TImportProgress(QWidget* Parent, const QString& Title) : FDialog(Parent) {
    FDialog.setWindowTitle(Title);
    FDialog.setWindowModality(Qt::WindowModal);
    FDialog.setMinimumDuration(500);
    FDialog.setAutoClose(false);
    FDialog.setAutoReset(false);
    FDialog.setMaximum(1000);
    FSince.start();
  }
  // False once Cancel was pressed. Label (none: as it was) is shown from the next turn on.
  bool Report(std::int64_t Done, std::int64_t Total, const QString& Label = {}) {
    if (FSince.elapsed() < 50 && Done < Total) return !FDialog.wasCanceled();
    FSince.restart();
    if (!Label.isEmpty()) FDialog.setLabelText(Label);
    FDialog.setValue(Total > 0 ? static_cast<int>(std::min<std::int64_t>(1000, Done * 1000 / Total)) : 0);
    return !FDialog.wasCanceled();
  }

 private:
  QProgressDialog FDialog;
  QElapsedTimer FSince;
};

}  // namespace

TDXFProgress DXFProgressDialog(QWidget* Parent) {
  auto progress = std::make_shared<TImportProgress>(Parent, QString::fromLatin1(kDXFImportCaption));
  return [progress](IDXFHost::Stage S, std::int64_t Done, std::int64_t Total) {
    return progress->Report(Done, Total,
                            S == IDXFHost::Stage::Reading ? QStringLiteral("Reading the DXF file...")
                                                          : QStringLiteral("Converting the DXF entities..."));
  };
}

TMetafileProgress MetafileProgressDialog(QWidget* Parent) {
  auto progress = std::make_shared<TImportProgress>(Parent, QStringLiteral("Import metafile"));
  return [progress](std::int64_t Done, std::int64_t Total) {
    return progress->Report(Done, Total, QStringLiteral("Converting the metafile..."));
  };
}

}  // namespace orv
