// The editor's own drawing-file commands and dropped files, answered through
// scripted prompts.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPrinter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include "cad/editor/draftel.h"
#include "editor_fixture.h"
#include "platform/system/scripted_prompts.h"
#include "platform/system/clipboard.h"

namespace orv {
namespace {

using Editor = test::TEditorFixture;

struct Files {
  Editor e;
  TScriptedPrompts prompts;
  QTemporaryDir dir;
  Files() { e.D().SetPrompts(&prompts); }
  QString Path(const char* Name) const { return QDir(dir.path()).filePath(QString::fromLatin1(Name)); }
  std::vector<TPromptKind> Kinds() const {
    std::vector<TPromptKind> k;
    for (const auto& c : prompts.Calls()) k.push_back(c.Kind);
    return k;
  }
};

TEST(FileCommands, NewAsksOnlyWhenModifiedAndClearsTheDrawing) {
  Files f;
  const QString first = f.e.cad.FileName();
  EXPECT_TRUE(first.startsWith(QStringLiteral("Drawing")));
  EXPECT_TRUE(f.e.cad.Untitled());
  int renamed = 0;
  f.e.cad.SetOnFileNameChange([&](void*) { ++renamed; });
  EXPECT_EQ(renamed, 1);  // storing the handler calls it once
  f.e.D().AddLayer("second");
  f.e.D().SetModified(false);
  EXPECT_TRUE(f.e.cad.FileNew());
  EXPECT_TRUE(f.prompts.Calls().empty());
  EXPECT_EQ(f.e.D().LayerCount(), 1);
  EXPECT_NE(f.e.cad.FileName(), first);
  EXPECT_EQ(renamed, 2);

  // Modified: the question; Cancel keeps everything.
  f.e.AddLine(10, 10, 20, 20);
  f.e.D().SetModified(true);
  f.prompts.AnswerMessage(TMsgResult::Cancel);
  EXPECT_FALSE(f.e.cad.FileNew());
  ASSERT_EQ(f.prompts.Calls().size(), 1u);
  EXPECT_EQ(f.prompts.Calls()[0].Text,
            QStringLiteral("Do you want to save the changes to %1?").arg(f.e.cad.FileName()));
  EXPECT_EQ(f.prompts.Calls()[0].Buttons, TMsgButtons::YesNoCancel);
  EXPECT_EQ(f.e.D().FigureCount(), 1);
  // No: the drawing goes without saving.
  f.prompts.AnswerMessage(TMsgResult::No);
  EXPECT_TRUE(f.e.cad.FileNew());
  EXPECT_EQ(f.e.D().FigureCount(), 0);
  EXPECT_FALSE(f.e.D().Modified());
}

TEST(FileCommands, SaveAppendsTheExtensionAsksBeforeOverwritingAndOpenReadsItBack) {
  Files f;
  f.e.AddLine(10, 10, 20, 20);
  f.e.D().SetModified(true);
  // Untitled: the save dialog; the extension is added.
  f.prompts.AnswerFile(f.Path("plan"));
  EXPECT_TRUE(f.e.cad.FileSave());
  EXPECT_EQ(f.e.cad.FileName(), f.Path("plan.dfd"));
  EXPECT_TRUE(QFileInfo::exists(f.Path("plan.dfd")));
  EXPECT_FALSE(f.e.D().Modified());
  EXPECT_EQ(f.prompts.Calls()[0].Kind, TPromptKind::SaveDrawingFile);
  EXPECT_EQ(f.prompts.Calls()[0].Caption, QStringLiteral("Save Draftel Drawing"));
  // Titled: saved at once, nothing asked.
  f.prompts.Clear();
  EXPECT_TRUE(f.e.cad.FileSave());
  EXPECT_TRUE(f.prompts.Calls().empty());
  // Save As onto an existing file asks; No keeps the name.
  f.prompts.AnswerFile(f.Path("plan.dfd"));
  f.prompts.AnswerMessage(TMsgResult::No);
  f.e.cad.FGUIFileName.clear();
  EXPECT_FALSE(f.e.cad.FileSaveAs());
  ASSERT_EQ(f.prompts.Calls().size(), 2u);
  EXPECT_EQ(f.prompts.Calls()[1].Text, QStringLiteral("plan.dfd already exists.Do you want to overwrite the file?"));
  // Open: a new drawing, then the file read back.
  f.prompts.Clear();
  f.e.D().SetModified(false);
  ASSERT_TRUE(f.e.cad.FileNew());
  f.prompts.AnswerFile(f.Path("plan.dfd"));
  EXPECT_TRUE(f.e.cad.FileOpen());
  EXPECT_EQ(f.e.D().FigureCount(), 1);
  EXPECT_EQ(f.e.cad.FileName(), f.Path("plan.dfd"));
  EXPECT_EQ(f.prompts.Calls().back().Kind, TPromptKind::OpenDrawingFile);
}

TEST(FileCommands, AFailedSaveKeepsTheOldNameAndStopsNew) {
  Files f;
  f.e.AddLine(10, 10, 20, 20);
  f.e.D().SetModified(true);
  const QString before = f.e.cad.FileName();
  // The question's Yes leads to a save into a folder that does not exist.
  f.prompts.AnswerMessage(TMsgResult::Yes);
  f.prompts.AnswerFile(f.Path("missing/plan.dfd"));
  f.prompts.AnswerMessage(TMsgResult::Ok);  // the error
  EXPECT_FALSE(f.e.cad.FileNew());
  EXPECT_EQ(f.e.cad.FileName(), before);
  EXPECT_EQ(f.e.D().FigureCount(), 1);
  EXPECT_TRUE(f.e.D().Modified());
  ASSERT_EQ(f.prompts.Calls().size(), 3u);
  EXPECT_EQ(f.prompts.Calls()[2].Icon, TMsgIcon::Error);
  // A failed open keeps the drawing and its name too.
  f.prompts.Clear();
  f.e.D().SetModified(false);
  QFile bad(f.Path("bad.dfd"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not a drawing");
  bad.close();
  f.prompts.AnswerFile(f.Path("bad.dfd"));
  f.prompts.AnswerMessage(TMsgResult::Ok);
  EXPECT_FALSE(f.e.cad.FileOpen());
  EXPECT_EQ(f.e.cad.FileName(), before);
  EXPECT_EQ(f.e.D().FigureCount(), 1);
}

TEST(FileCommands, ExitAsksWithItsOwnQuestionAndStopsOnCancel) {
  Files f;
  int ended = 0;
  f.e.cad.OnTerminate = [&] { ++ended; };
  f.e.D().SetModified(true);
  f.prompts.AnswerMessage(TMsgResult::Cancel);
  EXPECT_FALSE(f.e.cad.FileExit());
  EXPECT_EQ(ended, 0);
  EXPECT_TRUE(f.prompts.Calls()[0].Text.endsWith(QStringLiteral(" before exit?")));
  f.prompts.AnswerMessage(TMsgResult::No);
  EXPECT_TRUE(f.e.cad.FileExit());
  EXPECT_EQ(ended, 1);
}

TEST(FileCommands, ExportAndPrintWriteThePage) {
  Files f;
  f.e.AddLine(10, 10, 50, 50)->SelectFigure();
  // Export: a name without its extension is written as SVG, a .bmp name as a bitmap.
  f.prompts.AnswerFile(f.Path("page"));
  f.e.cad.DoGUICommand(TGUICommand::ExportPicture);
  EXPECT_TRUE(QSvgRenderer(f.Path("page.svg")).isValid());
  f.prompts.AnswerFile(f.Path("page.bmp"));
  f.e.cad.DoGUICommand(TGUICommand::ExportPicture);
  EXPECT_FALSE(QImage(f.Path("page.bmp")).isNull());
  ASSERT_EQ(f.prompts.Calls().size(), 2u);
  EXPECT_EQ(f.prompts.Calls()[0].Filter,
            QStringLiteral("Scalable Vector Graphics (*.svg)|*.SVG|Windows Bitmap (*.bmp)|*.BMP"));

  // Ctrl+P: the print dialog; cancelled it prints nothing, confirmed it prints to the chosen file.
  const QString pdf = f.Path("page.pdf");
  f.prompts.OnPrinter = [&](QPrinter& P) {
    P.setOutputFormat(QPrinter::PdfFormat);
    P.setOutputFileName(pdf);
  };
  f.prompts.AnswerCancel();
  EXPECT_FALSE(f.e.cad.FilePrint());
  EXPECT_FALSE(QFile::exists(pdf));
  f.prompts.AnswerMessage(TMsgResult::Ok);
  f.e.cad.setFocus();
  f.e.cad.KeyCommand(Qt::Key_P, 2);
  EXPECT_TRUE(QFile::exists(pdf));
  EXPECT_EQ(f.prompts.UnansweredCount(), 0);

  // Ctrl+C then Ctrl+V: one more line, selected, on top.
  f.e.cad.KeyCommand(Qt::Key_C, 2);
  EXPECT_TRUE(ClipboardHasFormat());
  f.e.cad.KeyCommand(Qt::Key_V, 2);
  EXPECT_EQ(f.e.D().FigureCount(), 2);
  f.e.cad.KeyCommand(Qt::Key_X, 2);
  EXPECT_EQ(f.e.D().FigureCount(), 0);
}

TEST(FileCommands, DroppedFiles) {
  Files f;
  std::vector<std::pair<QString, TDoublePoint>> blocks;
  f.e.cad.InsertBlockFile = [&](TDLDrawing&, const QString& Name, double X, double Y) {
    blocks.emplace_back(Name, DoublePoint(X, Y));
    return true;
  };
  // Nothing is accepted while dropping is off.
  EXPECT_FALSE(f.e.cad.acceptDrops());
  f.e.cad.DropFiles({f.Path("door.dfb")}, DoublePoint(30, 40));
  EXPECT_TRUE(blocks.empty());
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(f.Path("door.dfb"))});
  const QPointF at = f.e.cad.View()->Surface()->mapTo(&f.e.cad, f.e.Px(30, 40));
  {
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject&>(f.e.cad).event(&drop);  // no drag runs: past the application's drag filter
  }
  EXPECT_TRUE(blocks.empty());
  // Automatic: a block file is inserted at the drop point.
  f.e.cad.SetAcceptFiles(TDraftel::TFileDropStyle::dfsAutomatic);
  EXPECT_TRUE(f.e.cad.acceptDrops());
  {
    QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    static_cast<QObject&>(f.e.cad).event(&drop);  // no drag runs: past the application's drag filter
  }
  ASSERT_EQ(blocks.size(), 1u);
  EXPECT_EQ(blocks[0].first, f.Path("door.dfb"));
  EXPECT_NEAR(blocks[0].second.x, 30, 0.5);
  EXPECT_NEAR(blocks[0].second.y, 40, 0.5);
  // Another type is ignored; manual hands the list to the host.
  f.e.cad.DropFiles({f.Path("notes.txt")}, DoublePoint(0, 0));
  EXPECT_EQ(blocks.size(), 1u);
  QStringList heard;
  f.e.cad.OnDropFiles = [&](void*, const QStringList& List, const TDoublePoint&) { heard = List; };
  f.e.cad.SetAcceptFiles(TDraftel::TFileDropStyle::dfsManual);
  f.e.cad.DropFiles({f.Path("a.dfb"), f.Path("b.dfb")}, DoublePoint(0, 0));
  EXPECT_EQ(heard.size(), 2);
  EXPECT_EQ(blocks.size(), 1u);
  // A dropped drawing whose save question is cancelled is not opened.
  f.e.cad.SetAcceptFiles(TDraftel::TFileDropStyle::dfsAutomatic);
  f.e.D().SetModified(true);
  f.prompts.AnswerMessage(TMsgResult::Cancel);
  const QString name = f.e.cad.FileName();
  f.e.cad.DropFiles({f.Path("other.dfd")}, DoublePoint(0, 0));
  EXPECT_EQ(f.e.cad.FileName(), name);
}

}  // namespace
}  // namespace orv
