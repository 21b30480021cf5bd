// The open and save dialogs of drawing files: the desktop's file dialog (Qt's
// own, so it can be extended) with a preview pane at its right that shows the
// picture a drawing file stores at its head. The pane's Preview button, up at
// first, turns the preview on; then every file selected shows its picture.
#pragma once

#include <QFileDialog>
#include <QImage>
#include <QString>

#include "platform/system/qt_prompts.h"

class QFrame;
class QLabel;
class QToolButton;

namespace orv {

class TDLOpenDialog : public QFileDialog {
 public:
  explicit TDLOpenDialog(QWidget* Parent = nullptr);
  ~TDLOpenDialog() override;

  // The caller's settings ("Description|*.ext" filters, the index from 1).
  void SetTitle(const QString& Title) { setWindowTitle(Title); }
  QString Title() const { return windowTitle(); }
  void SetFilter(const QString& PipeFilter);
  QString Filter() const { return FFilter; }
  void SetFilterIndex(int Index);
  void SetFileName(const QString& FileName);
  // The file chosen (after Execute answered true).
  QString FileName() const;
  // Runs the open dialog modally; true when a file was chosen.
  virtual bool Execute();

  // The preview pane.
  QFrame* PicturePanel() const { return FPicturePanel; }
  QLabel* PictureLabel() const { return FPictureLabel; }
  QToolButton* PreviewButton() const { return FPreviewButton; }
  QLabel* PaintBox() const { return FPaintBox; }
  // The picture shown (null when the pane is empty).
  const QImage& Picture() const { return FPicture; }
  // A file became the selection: with the button down its picture shows.
  void DoSelectionChange(const QString& Path);

 protected:
  void done(int Result) override;
  bool ExecuteAs(QFileDialog::AcceptMode Mode);

 private:
  void PreviewButtonClick(bool Down);
  void ShowPreview();
  void SetPicture(const QImage& Picture);

  QFrame* FPicturePanel;
  QLabel* FPictureLabel;
  QToolButton* FPreviewButton;
  QFrame* FPaintPanel;
  QLabel* FPaintBox;
  QImage FPicture;
  QString FFilter;
  QString FSelected;
};

class TDLSaveDialog : public TDLOpenDialog {
 public:
  explicit TDLSaveDialog(QWidget* Parent = nullptr) : TDLOpenDialog(Parent) {}
  // Titled "Save Draftel Drawing" whatever the caller set; runs the save dialog.
  bool Execute() override;
};

// The program's prompts: the Qt ones, with drawing files opened and saved
// through TDLOpenDialog and TDLSaveDialog.
class TDrawingFilePrompts : public TQtUserPrompts {
 public:
  bool OpenDrawingFileName(const QString& Caption, const QString& Filter, QString& FileName) override;
  // TDLSaveDialog, titled as it titles itself; a name chosen without an extension gets DefaultExt.
  bool SaveDrawingFileName(const QString& Caption, const QString& Filter, const QString& DefaultExt,
                           QString& FileName) override;
};

}  // namespace orv
