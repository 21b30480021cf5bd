// The drawing-file dialogs with their preview pane, offscreen.
#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/editor/file_dialogs.h"
#include "cad/figures/line.h"
#include "platform/system/scripted_prompts.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QFrame>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace orv {
namespace {

struct Files {
  Files() {
    TDLDrawBox view;
    TDLDrawing doc(&view);
    view.SetPageOrient(TPageOrient::poLandscape);
    view.SetPageLayout(TPageLayout::plA4);
    doc.AppendFigure(TLine::Create(3, 0, 100, 297, 100, 0, clRed, 0, doc.GetLayer(0), 1, &doc));
    EXPECT_TRUE(doc.SaveToFile(Path("drawing.dfd")));
    doc.SetSaveWithPreview(false);
    EXPECT_TRUE(doc.SaveToFile(Path("plain.dfd")));
    QFile text(Path("notes.txt"));
    EXPECT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("no drawing here\n");
  }
  QString Path(const char* Name) const { return dir.filePath(Name); }
  QTemporaryDir dir;
};

TEST(FileDialogs, ThePreviewButtonShowsTheSelectedDrawingsPicture) {
  Files files;
  TDLOpenDialog d;
  EXPECT_EQ(d.Title(), "Open Draftel Drawing");
  EXPECT_EQ(d.Filter(), "Draftel Drawings|*.dfd");
  EXPECT_TRUE(d.testOption(QFileDialog::DontUseNativeDialog));
  ASSERT_NE(d.layout(), nullptr);
  EXPECT_GE(d.layout()->indexOf(d.PicturePanel()), 0);
  EXPECT_EQ(d.PreviewButton()->toolTip(), "Preview");
  EXPECT_FALSE(d.PreviewButton()->isChecked());

  // Button up: moving through files changes nothing.
  d.DoSelectionChange(files.Path("drawing.dfd"));
  EXPECT_TRUE(d.Picture().isNull());
  // Down: the selected drawing's picture at once; up: cleared.
  d.PreviewButton()->click();
  EXPECT_EQ(d.Picture().size(), QSize(85, 60));
  EXPECT_FALSE(d.PaintBox()->pixmap().isNull());
  d.PreviewButton()->click();
  EXPECT_TRUE(d.Picture().isNull());
  EXPECT_TRUE(d.PaintBox()->pixmap().isNull());

  // Down while moving: a text file or a drawing without a picture shows nothing.
  d.PreviewButton()->click();
  for (const char* other : {"notes.txt", "plain.dfd"}) {
    d.DoSelectionChange(files.Path("drawing.dfd"));
    EXPECT_FALSE(d.Picture().isNull());
    d.DoSelectionChange(files.Path(other));
    EXPECT_TRUE(d.Picture().isNull()) << other;
  }
  // A folder or a vanished file leaves the picture as it was.
  d.DoSelectionChange(files.Path("drawing.dfd"));
  d.DoSelectionChange(files.dir.path());
  d.DoSelectionChange(files.Path("gone.dfd"));
  EXPECT_FALSE(d.Picture().isNull());
}

TEST(FileDialogs, TheDialogsRunAndTheSaveDialogKeepsItsOwnTitle) {
  Files files;
  TDLSaveDialog save;
  save.SetTitle("Another title");
  QString shown;
  QTimer::singleShot(0, &save, [&] {
    shown = save.windowTitle();
    save.reject();
  });
  EXPECT_FALSE(save.Execute());
  EXPECT_EQ(shown, "Save Draftel Drawing");

  // The program's prompts open drawings through the dialog with the pane.
  TDrawingFilePrompts prompts;
  QString file = files.Path("drawing.dfd");
  QString title;
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<TDLOpenDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    title = d->windowTitle();
    static_cast<QDialog*>(d)->accept();
  });
  EXPECT_TRUE(prompts.OpenDrawingFileName("Open file from disk", "Orvale files|*.orv|All|*.*", file));
  EXPECT_EQ(title, "Open file from disk");
  EXPECT_EQ(QFileInfo(file).fileName(), "drawing.dfd");

  // ... and save them through the save dialog with the same pane.
  QString saved = files.Path("plan");
  bool withPane = false;
  QTimer::singleShot(0, [&] {
    auto* d = dynamic_cast<TDLSaveDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    title = d->windowTitle();
    withPane = d->PicturePanel() != nullptr;
    static_cast<QDialog*>(d)->accept();
  });
  EXPECT_TRUE(prompts.SaveDrawingFileName("Save Draftel Drawing", "Draftel Drawings|*.dfd", "dfd", saved));
  EXPECT_EQ(title, "Save Draftel Drawing");
  EXPECT_TRUE(withPane);
  EXPECT_EQ(QFileInfo(saved).fileName(), "plan.dfd");
}

}  // namespace
}  // namespace orv
