// Metafile figure: size from the frame, the stored bytes, copies from memory,
// the open dialog, "Clone As Edit-Objects" and what it draws (probes).
#include "cad/figures/wmf_object.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "cad/render/metafile_player.h"
#include "cad/figures/figure_menu.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "platform/system/scripted_prompts.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"
#include "tests/support/metafile_builder.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::ExpectPoint;
using test::TEmfBuilder;

// Built during static initialisation, so it exists before a test in this file runs. It names the
// two figure classes used here: the metafile figure itself, and the group that the scripted import
// creates.
const test::TInstalledFigures<TWMFObject, TFigureGrp> kInstalled;

// A red rectangle over the left half of a metafile of Frame (0.01 mm).
std::vector<std::uint8_t> RedLeftHalf(test::TMfRect Frame = {0, 0, 5000, 2500}) {
  // The bounds are 188 wide and the rectangle ends at 94, so it fills half the width and the full
  // height. Metafile colours hold red in the low byte, which makes 0x0000FF red. Object 1 has to
  // be created before Select(1) can name it.
  return TEmfBuilder({0, 0, 188, 94}, Frame).Brush(1, 0, 0x0000FF).Select(1).Rectangle({0, 0, 94, 94}).Eof().Bytes();
}

// The file is closed when F goes out of scope, so the bytes are on disk before a test opens the
// returned path. Dir must outlive that use, because it removes the folder with its contents.
QString WriteFile(const QTemporaryDir& Dir, const char* Name, const std::vector<std::uint8_t>& Bytes) {
  const QString Path = Dir.filePath(QString::fromLatin1(Name));
  QFile F(Path);
  EXPECT_TRUE(F.open(QIODevice::WriteOnly));
  F.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<qint64>(Bytes.size()));
  return Path;
}

// A drawing whose metafile import is scripted: it records the call and puts
// a group of its own into the drawing.
class TImportingDrawing : public test::TFakeDrawing {
 public:
  TScriptedPrompts Script;
  int Imports = 0;
  std::int32_t ImportLayer = -1;
  IUserPrompts& Prompts() override { return Script; }
  // Differs from layer 0, where the tests create their figure, so ImportLayer shows whether the
  // import went to the active layer or to the figure's own.
  std::int32_t ActiveLayerIndex() const override { return 1; }
  // The drawing keeps ownership of the group through Add; the returned pointer is borrowed. The
  // metafile itself is ignored, since the tests look at where the import goes and not at what it
  // contains.
  TFigure* ImportMetafile(std::int32_t LayerIndex, const emf::TEnhMetafile&, double X, double Y) override {
    ++Imports;
    ImportLayer = LayerIndex;
    EXPECT_EQ(X, -1.0);
    EXPECT_EQ(Y, -1.0);
    auto G = NewFigure<TFigureGrp>(LayerAt(LayerIndex), 1, this);
    G->InitDefaults();
    return Add(std::move(G));
  }
  TImportingDrawing() : TFakeDrawing(2) {}
};

// One unit is one millimetre here: a frame of 5000 by 2500 hundredths gives 50 by 25. The size
// does not depend on the origin flags, which set the signs: y goes negative unless VertZero is 1,
// and x goes negative when HorzZero is 1.
TEST(WMFObject, SizedByTheFrameAtTheOrigin) {
  struct Case {
    const char* Name;
    std::int32_t VertZero, HorzZero;
    TDoublePoint P3;
  };
  const Case Cases[] = {
      {"origin at the top", 1, 0, {50, 25}},
      {"origin at the bottom", 0, 0, {50, -25}},
      {"origin at the right", 0, 1, {-50, -25}},
  };
  // The ByteSpans below only view this vector, so it has to stay alive and unchanged while the
  // figures are created.
  const auto Bytes = RedLeftHalf();
  for (const Case& K : Cases) {
    SCOPED_TRACE(K.Name);
    test::TFakeDrawing D;
    D.VertZero = K.VertZero;
    D.HorzZero = K.HorzZero;
    auto F = TWMFObject::CreateFromMetafile(ByteSpan(Bytes.data(), Bytes.size()), 0, 0, D.LayerAt(0), 1, &D);
    ASSERT_TRUE(F);
    ExpectPoint(F->ReadPoint(1), 0, 0);
    ExpectPoint(F->ReadPoint(3), K.P3.x, K.P3.y);
    EXPECT_EQ(F->FKeepRatio, 1);
    EXPECT_EQ(F->FPenStyle, 5);
    EXPECT_EQ(F->FBrushStyle, 1);
    EXPECT_EQ(F->FBrushColor, RGBColor(192, 192, 192));
  }
  test::TFakeDrawing D;
  D.VertZero = 1;
  auto F = TWMFObject::CreateFromMetafile(ByteSpan(Bytes.data(), Bytes.size()), 0, 0, D.LayerAt(0), 1, &D);
  // GetBounds fills the maxima before the minima. Swapping the arguments would still compile, as
  // they are four doubles.
  double MaxX, MaxY, MinX, MinY;
  F->GetBounds(MaxX, MaxY, MinX, MinY);
  EXPECT_DOUBLE_EQ(MinX, 0);
  EXPECT_DOUBLE_EQ(MinY, 0);
  EXPECT_DOUBLE_EQ(MaxX, 50);
  EXPECT_DOUBLE_EQ(MaxY, 25);
}

TEST(WMFObject, FilesThatDoNotReadGiveAReasonAndNoFigure) {
  QTemporaryDir Dir;
  auto Truncated = RedLeftHalf();
  // Forty bytes stop just before the EMF signature, which starts at offset 40, so the file has a
  // plausible beginning but no complete header.
  Truncated.resize(40);
  const struct {
    const char* Name;
    QString Path;
  } Cases[] = {
      {"missing", Dir.filePath("none.emf")},
      {"not a metafile", WriteFile(Dir, "text.emf", {'h', 'e', 'l', 'l', 'o'})},
      {"cut inside its header", WriteFile(Dir, "cut.emf", Truncated)},
  };
  for (const auto& K : Cases) {
    SCOPED_TRACE(K.Name);
    std::string Error;
    // Layer and drawing may be null here: the figure is created from the file alone, and a failure
    // comes back as a null figure with the reason in Error.
    auto F = TWMFObject::CreateFromFile(QFile::encodeName(K.Path).toStdString(), 0, 0, nullptr, 1, nullptr, &Error);
    EXPECT_FALSE(F);
    EXPECT_FALSE(Error.empty());
  }
  std::string Error;
  // The upper-case extension checks that letter case does not matter, and the stored name must be
  // the bare file name without its folder.
  auto F = TWMFObject::CreateFromFile(QFile::encodeName(WriteFile(Dir, "Good.EMF", RedLeftHalf())).toStdString(), 3,
                                      4, nullptr, 1, nullptr, &Error);
  ASSERT_TRUE(F) << Error;
  EXPECT_EQ(F->FFileName, "Good.EMF");
  EXPECT_TRUE(IsMetafileName("a/b/Good.EMF"));
  EXPECT_TRUE(IsMetafileName("x.wmf"));
  EXPECT_FALSE(IsMetafileName("x.png"));
}

TEST(WMFObject, RecordKeepsTheLoadedBytesAndCopiesComeFromMemory) {
  const auto Bytes = RedLeftHalf();
  auto F = TWMFObject::CreateFromMetafile(ByteSpan(Bytes.data(), Bytes.size()), 5, 5, nullptr, 1, nullptr);
  ASSERT_TRUE(F);
  // No such file is written by this test, so a figure that still has its metafile after reading
  // can only have taken it from the record. The brush values differ from the defaults, so a lost
  // field would show.
  F->FFileName = "gone.emf";
  F->FBrushStyle = 0;
  F->FBrushColor = RGBColor(1, 2, 3);
  const ByteBuffer Record = F->RecordBytes();
  auto G = ReadFigureRecord(ByteSpan(Record.data(), Record.size()), nullptr, 1, nullptr);
  auto* W = dynamic_cast<TWMFObject*>(G.get());
  ASSERT_TRUE(W);
  EXPECT_EQ(W->FMetafileBytes, Bytes);
  EXPECT_TRUE(W->FMetafile);
  EXPECT_EQ(W->FFileName, "gone.emf");
  EXPECT_EQ(W->FBrushColor, RGBColor(1, 2, 3));
  // Writing the figure that was read back must give the same bytes, so repeated loading and saving
  // does not change a record.
  EXPECT_EQ(W->RecordBytes(), Record);

  // Unreadable stored bytes are kept and written back; the figure draws nothing.
  EXPECT_FALSE(W->SetMetafile(ByteSpan(Record.data(), 12)));
  EXPECT_FALSE(W->FMetafile);
  const ByteBuffer Kept = W->RecordBytes();
  auto H = ReadFigureRecord(ByteSpan(Kept.data(), Kept.size()), nullptr, 1, nullptr);
  ASSERT_TRUE(dynamic_cast<TWMFObject*>(H.get()));
  EXPECT_EQ(static_cast<TWMFObject*>(H.get())->FMetafileBytes, ByteBuffer(Record.begin(), Record.begin() + 12));

  // A copy in a folder without the file keeps the metafile, parsed once.
  QTemporaryDir Dir;
  const QString Old = QDir::currentPath();
  QDir::setCurrent(Dir.path());
  auto C = F->CloneFigure();
  // The current folder belongs to the whole process. It is put back before the ASSERT below, which
  // would return early and leave later tests in a temporary folder.
  QDir::setCurrent(Old);
  auto* Copy = dynamic_cast<TWMFObject*>(C.get());
  ASSERT_TRUE(Copy);
  EXPECT_EQ(Copy->FMetafile, F->FMetafile);
  EXPECT_EQ(Copy->FMetafileBytes, Bytes);
  EXPECT_EQ(Copy->FBrushColor, RGBColor(1, 2, 3));
  ExpectPoint(Copy->ReadPoint(3), F->ReadPoint(3).x, F->ReadPoint(3).y);
}

TEST(WMFObject, OpenDialogAndCloneAsEditObjects) {
  QTemporaryDir Dir;
  const QString Good = WriteFile(Dir, "m.emf", RedLeftHalf());
  const QString Bad = WriteFile(Dir, "bad.wmf", {1, 2, 3, 4});
  TImportingDrawing D;
  auto Band = TWMFObject::Class().CreateRubberBand(7, 8);
  ASSERT_TRUE(Band);

  // Answers are scripted before the call that uses them: first a cancelled dialog, then an
  // unreadable file, then a good one. The first two give no figure, and the unreadable file also
  // ends in a message to the user.
  D.Script.AnswerCancel();
  EXPECT_FALSE(TWMFObject::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Band));
  D.Script.AnswerFile(Bad);
  EXPECT_FALSE(TWMFObject::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Band));
  ASSERT_FALSE(D.Script.Calls().empty());
  EXPECT_EQ(D.Script.Calls().back().Kind, TPromptKind::Message);
  D.Script.AnswerFile(Good);
  auto F = TWMFObject::Class().CreateFromRubberBand(&D, D.LayerAt(0), *Band);
  ASSERT_TRUE(F);
  // Calls accumulate over the three attempts, so entry 0 is still the cancelled file dialog.
  EXPECT_EQ(D.Script.Calls()[0].Filter, QStringLiteral("Windows Metafiles (*.emf;*.wmf)|*.emf;*.wmf"));
  ExpectPoint(F->ReadPoint(1), 7, 8);
  EXPECT_TRUE(TWMFObject::Class().CompleteOnCreate());

  TFigureMenu Menu;
  // The figure takes menu tags from this counter and leaves it at the next free one. Its single
  // item gets 40, the counter becomes 41, and MenuCommand(40) then runs that item.
  std::int32_t Tag = 40;
  F->AddMenuItems(&Menu, Tag);
  EXPECT_EQ(Tag, 41);
  ASSERT_EQ(Menu.actions().size(), 1);
  EXPECT_EQ(Menu.actions()[0]->text(), QStringLiteral("Clone As Edit-Objects"));
  F->MenuCommand(40);
  EXPECT_EQ(D.Imports, 1);
  EXPECT_EQ(D.ImportLayer, 1);
  // The count is the imported group alone. F belongs to the test and was not added to the drawing.
  EXPECT_EQ(D.FigureCount(), 1);

  // Exploded, the figure answers the import's group, which the drawing holds.
  std::unique_ptr<TFigure> Group = F->ExplodeFigure();
  ASSERT_TRUE(Group);
  EXPECT_EQ(D.IndexOfFigure(Group.get()), 1);
  (void)Group.release();
}

// Probes on the 200 x 200 view (2 px per unit, y up).
TEST(WMFObjectDrawing, ARedRectanglePlaysRedInTheBox) {
  test::TViewDrawing D;
  const auto Bytes = RedLeftHalf();
  // 50 x 25 units at (20, 80) going down: pixels (40, 40)-(140, 90).
  auto F = TWMFObject::CreateFromMetafile(ByteSpan(Bytes.data(), Bytes.size()), 20, 80, &D.Layer, 1, &D);
  ASSERT_TRUE(F);
  F->DrawFigure(D.View, 0);
  // The red half covers pixel columns 40 to 90. Column 60 lies in it, 120 is in the box but right
  // of the rectangle and stays white, and 30 is outside the box.
  EXPECT_EQ(D.At(60, 65), QColor(255, 0, 0));
  EXPECT_EQ(D.At(120, 65), QColor(255, 255, 255));
  EXPECT_EQ(D.At(30, 65), QColor(255, 255, 255));
  // Hit tests take world units, not pixels. The box spans x 20 to 70 and y 55 to 80, so (45, 70)
  // is inside and (10, 70) is left of it.
  EXPECT_TRUE(F->HitTest(45, 70));
  EXPECT_FALSE(F->HitTest(10, 70));
}

}  // namespace
}  // namespace orv
