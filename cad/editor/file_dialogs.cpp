/*
 * Runs the open and save dialogs for drawing files, with a preview pane built into Qt's own file
 * dialog. A prompt call creates a dialog on the stack, and ChooseFile gives it the caption, filter
 * and starting name, runs it, and copies the chosen path back only on success. While the dialog
 * runs, a selection change is remembered in FSelected, and with the preview button down the file's
 * picture is read and scaled into the pane. The save dialog shares this path and differs in its
 * title and accept mode.
 */
#include "cad/editor/file_dialogs.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStringList>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "cad/model/drawing_thumbnail.h"

namespace orv {

namespace {

// The button's picture: a small landscape in a frame.
QIcon PreviewGlyph() {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(QColor(64, 64, 64));
  p.setBrush(QColor(255, 255, 255));
  p.drawRect(1, 2, 13, 11);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 128, 0));
  p.drawPolygon(QPolygon({QPoint(2, 12), QPoint(6, 7), QPoint(9, 10), QPoint(11, 8), QPoint(14, 12)}));
  p.setBrush(QColor(255, 200, 0));
  p.drawEllipse(QPoint(11, 5), 1, 1);
  return QIcon(pm);
}

}  // namespace

TDLOpenDialog::TDLOpenDialog(QWidget* Parent) : QFileDialog(Parent) {
  setObjectName(QStringLiteral("DLOpenDialog"));
  // The desktop's own dialog cannot take the preview pane.
  setOption(QFileDialog::DontUseNativeDialog, true);
  setFileMode(QFileDialog::ExistingFile);

  FPicturePanel = new QFrame(this);
  FPicturePanel->setObjectName(QStringLiteral("PicturePanel"));
  FPicturePanel->setFrameShape(QFrame::NoFrame);
  FPicturePanel->setFixedWidth(169);
  FPicturePanel->setMinimumHeight(200);
  auto* panel = new QVBoxLayout(FPicturePanel);
  panel->setContentsMargins(6, 6, 6, 6);

  auto* top = new QHBoxLayout;
  FPictureLabel = new QLabel(FPicturePanel);
  FPictureLabel->setObjectName(QStringLiteral("PictureLabel"));
  FPreviewButton = new QToolButton(FPicturePanel);
  FPreviewButton->setObjectName(QStringLiteral("PreviewButton"));
  FPreviewButton->setCheckable(true);
  FPreviewButton->setChecked(false);
  FPreviewButton->setAutoRaise(true);
  FPreviewButton->setToolTip(QStringLiteral("Preview"));
  FPreviewButton->setIcon(PreviewGlyph());
  FPreviewButton->setFixedSize(23, 22);
  top->addWidget(FPictureLabel, 1);
  top->addWidget(FPreviewButton);
  panel->addLayout(top);

  FPaintPanel = new QFrame(FPicturePanel);
  FPaintPanel->setObjectName(QStringLiteral("PaintPanel"));
  FPaintPanel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* paint = new QVBoxLayout(FPaintPanel);
  paint->setContentsMargins(2, 2, 2, 2);
  FPaintBox = new QLabel(FPaintPanel);
  FPaintBox->setObjectName(QStringLiteral("PaintBox"));
  FPaintBox->setAlignment(Qt::AlignCenter);
  FPaintBox->setMinimumSize(100, 100);
  paint->addWidget(FPaintBox);
  panel->addWidget(FPaintPanel, 1);

  // The pane takes the room right of the dialog's own controls.
  if (auto* grid = qobject_cast<QGridLayout*>(layout()))
    grid->addWidget(FPicturePanel, 0, grid->columnCount(), grid->rowCount(), 1);
  resize(sizeHint().width() + 169, sizeHint().height());

  SetTitle(QStringLiteral("Open Draftel Drawing"));
  SetFilter(QStringLiteral("Draftel Drawings|*.dfd"));
  SetFilterIndex(1);

  // Connected last, because both handlers reach into FPreviewButton and FPaintBox, which must
  // exist by then.
  connect(this, &QFileDialog::currentChanged, this, [this](const QString& Path) { DoSelectionChange(Path); });
  connect(FPreviewButton, &QToolButton::toggled, this, [this](bool Down) { PreviewButtonClick(Down); });
}

// The panels, labels and button were created with a Qt parent, so they are deleted along with the
// dialog.
TDLOpenDialog::~TDLOpenDialog() = default;

void TDLOpenDialog::SetFilter(const QString& PipeFilter) {
  FFilter = PipeFilter;
  setNameFilter(QtFileFilter(PipeFilter));
}

void TDLOpenDialog::SetFilterIndex(int Index) {
  const QStringList filters = nameFilters();
  // Positions count from 1, so 1 picks filters[0]; an index outside the list leaves the selection
  // alone.
  if (Index >= 1 && Index <= filters.size()) selectNameFilter(filters[Index - 1]);
}

void TDLOpenDialog::SetFileName(const QString& FileName) {
  if (FileName.isEmpty()) return;
  const QFileInfo info(FileName);
  // A folder only sets where the dialog starts. For a file, the folder part is used if it exists,
  // and the name is selected either way; a bare Drawing1 resolves against the current directory.
  if (info.isDir()) {
    setDirectory(FileName);
  } else {
    if (info.dir().exists()) setDirectory(info.absolutePath());
    selectFile(info.fileName());
  }
}

QString TDLOpenDialog::FileName() const {
  const QStringList files = selectedFiles();
  return files.isEmpty() ? QString() : files.constFirst();
}

bool TDLOpenDialog::ExecuteAs(QFileDialog::AcceptMode Mode) {
  setAcceptMode(Mode);
  // Opening demands a file that is there, while saving must allow a name that does not exist yet.
  setFileMode(Mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  return exec() == QDialog::Accepted && !FileName().isEmpty();
}

bool TDLOpenDialog::Execute() { return ExecuteAs(QFileDialog::AcceptOpen); }

bool TDLSaveDialog::Execute() {
  SetTitle(QStringLiteral("Save Draftel Drawing"));
  return ExecuteAs(QFileDialog::AcceptSave);
}

void TDLOpenDialog::done(int Result) {
  QFileDialog::done(Result);
  QToolTip::hideText();
}

void TDLOpenDialog::DoSelectionChange(const QString& Path) {
  // Kept even while the button is up, so that pressing it later can show the file already
  // selected.
  FSelected = Path;
  if (FPreviewButton->isChecked()) ShowPreview();
}

void TDLOpenDialog::PreviewButtonClick(bool Down) {
  if (Down)
    ShowPreview();
  else
    SetPicture(QImage());
}

void TDLOpenDialog::ShowPreview() {
  const QFileInfo info(FSelected);
  // With nothing selected, or with a folder selected, the last picture stays in the pane.
  if (FSelected.isEmpty() || !info.isFile()) return;
  QString error;
  const QImage picture = ReadPreview(FSelected, &error);
  // A file that cannot be read leaves the picture as it was; one without a picture empties the pane.
  if (!error.isEmpty()) return;
  SetPicture(picture);
}

void TDLOpenDialog::SetPicture(const QImage& Picture) {
  FPicture = Picture;
  if (Picture.isNull()) {
    FPaintBox->clear();
    return;
  }
  // The room is never taken as less than 100 by 100, the minimum size given to the box. The ratio
  // is kept, so a 400 by 200 picture in that room becomes 100 by 50.
  const QSize room = FPaintBox->size().expandedTo(QSize(100, 100));
  FPaintBox->setPixmap(QPixmap::fromImage(Picture).scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

namespace {

bool ChooseFile(TDLOpenDialog& Dialog, const QString& Caption, const QString& Filter, QString& FileName) {
  Dialog.SetTitle(Caption);
  Dialog.SetFilter(Filter);
  Dialog.SetFileName(FileName);
  // Execute is called through the base reference, so the save dialog gets its own mode only as
  // long as the method is virtual. Cancelling leaves the caller's FileName untouched.
  if (!Dialog.Execute()) return false;
  FileName = Dialog.FileName();
  return true;
}

}  // namespace

bool TDrawingFilePrompts::OpenDrawingFileName(const QString& Caption, const QString& Filter, QString& FileName) {
  TDLOpenDialog dialog(QApplication::activeWindow());
  return ChooseFile(dialog, Caption, Filter, FileName);
}

bool TDrawingFilePrompts::SaveDrawingFileName(const QString& Caption, const QString& Filter,
                                              const QString& DefaultExt, QString& FileName) {
  TDLSaveDialog dialog(QApplication::activeWindow());
  // Qt appends this suffix to a typed name that has none.
  dialog.setDefaultSuffix(DefaultExt);
  return ChooseFile(dialog, Caption, Filter, FileName);
}

}  // namespace orv
