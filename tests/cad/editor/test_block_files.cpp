// Block files and drawing insertion: saving the selection as a block, the
// bytes of a block file, inserting blocks (centring, axis corners, map scale,
// member layers, undo) and damaged or unreadable files, the block folder, and
// inserting another drawing's figures as a group.
#include "cad/editor/block_files.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/model/edit_selection.h"
#include "cad/figures/arc.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "foundation/records/tagged.h"
#include "platform/system/scripted_prompts.h"
#include "platform/system/system.h"
#include "tests/cad/figures/hex_fixture.h"

namespace orv {
namespace {

ByteSpan Span(const ByteBuffer& B) { return ByteSpan(B.data(), B.size()); }

ByteBuffer ReadBytes(const QString& FileName) {
  QFile f(FileName);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << FileName.toStdString();
  const QByteArray a = f.readAll();
  return ByteBuffer(a.begin(), a.end());
}

void WriteBytes(const QString& FileName, ByteSpan Bytes) {
  QFile f(FileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(Bytes.data()), static_cast<qint64>(Bytes.size()));
}

// A drawing without a view (page 100 x 100, axis corner at the top) whose
// questions and messages are scripted.
struct Doc {
  Doc() {
    d.SetPrompts(&prompts);
    d.AddLayer("one");
    d.AddLayer("two");
  }
  ~Doc() { d.SetPrompts(nullptr); }
  TLine* Line(double X1, double Y1, double X2, double Y2, std::int32_t Layer = 0, bool Selected = true) {
    auto* l = static_cast<TLine*>(
        d.AppendFigure(TLine::Create(1, X1, Y1, X2, Y2, 0, clBlack, 0, d.GetLayer(Layer), 1, &d)));
    if (Selected) l->SelectFigure();
    return l;
  }
  QString File(const char* Name) const { return dir.filePath(QString::fromLatin1(Name)); }
  std::vector<TFigure*> Selected() const {
    std::vector<TFigure*> out;
    for (const auto& f : d.Figures())
      if (f->FSelected) out.push_back(f.get());
    return out;
  }
  TScriptedPrompts prompts;
  TDLDrawing d;
  QTemporaryDir dir;
};

// A block record made in code: lines (X1, Y1, X2, Y2, layer index) with the
// given stored axis corner and map scale.
struct LineSpec {
  double X1, Y1, X2, Y2;
  std::int32_t Layer;
};
ByteBuffer BlockRecord(TDLDrawing& Source, const std::vector<LineSpec>& Lines, std::int32_t MapScale,
                       std::int32_t VertZero) {
  auto b = TBlock::Create(nullptr, &Source);
  for (const LineSpec& l : Lines)
    b->AddMember(TLine::Create(1, l.X1, l.Y1, l.X2, l.Y2, 0, clBlack, 0, Source.GetLayer(l.Layer), 1, &Source));
  b->FBlockName = "door";
  b->FMapScale = MapScale;
  b->FVertZero = VertZero;
  b->UpdateCorners();
  return b->RecordBytes();
}

TDoubleRect Bounds(const TFigure* F) { return F->GetBoundsRect(); }

// ---------------------------------------------------------------------------
// Saving

TEST(BlockFiles, SavingThreeFiguresGroupsThemInTheDrawingAndWritesTheirRecords) {
  Doc s;
  TLine* a = s.Line(0, 0, 10, 0);
  TLine* b = s.Line(0, 5, 10, 5, 1);
  TLine* c = s.Line(0, 9, 10, 9);
  ASSERT_TRUE(SaveSelectionAsBlock(s.d, s.File("door.dfb")));
  ASSERT_EQ(s.d.FigureCount(), 1);
  auto* g = dynamic_cast<TFigureGrp*>(s.d.FigureAt(0));
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(g->FMembers.size(), 3u);
  EXPECT_EQ(g->FMembers[0].get(), a);
  EXPECT_EQ(g->FMembers[2].get(), c);
  EXPECT_TRUE(g->FSelected);
  EXPECT_EQ(s.d.UndoCursor(), 1);  // the grouping

  const ByteBuffer file = ReadBytes(s.File("door.dfb"));
  std::unique_ptr<TFigure> read = ReadFigureRecord(Span(file), nullptr, 1, &s.d);
  auto* block = dynamic_cast<TBlock*>(read.get());
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->BlockRecordComplete());
  EXPECT_EQ(block->FBlockName, "door");
  ASSERT_EQ(block->FMembers.size(), 3u);
  EXPECT_EQ(block->FMembers[1]->ReadPoint(1).y, 5.0);
  EXPECT_EQ(block->FMembers[1]->FLayer, s.d.GetLayer(1));
  EXPECT_EQ(block->FMapScale, 50);
  (void)b;
}

TEST(BlockFiles, ASelectedGroupGivesItsMembersAndTheDrawingStaysAsItWas) {
  Doc s;
  s.Line(0, 0, 10, 0);
  s.Line(0, 5, 10, 5);
  auto* g = static_cast<TFigureGrp*>(GroupSelection(s.d));
  g->SetCombined(1);
  const std::int32_t steps = s.d.UndoCursor();
  ASSERT_TRUE(SaveSelectionAsBlock(s.d, s.File("pair.dfb")));
  EXPECT_EQ(s.d.FigureCount(), 1);
  EXPECT_EQ(s.d.UndoCursor(), steps);
  EXPECT_EQ(g->FMembers.size(), 2u);
  std::unique_ptr<TFigure> read = ReadFigureRecord(Span(ReadBytes(s.File("pair.dfb"))), nullptr, 1, &s.d);
  auto* block = dynamic_cast<TBlock*>(read.get());
  ASSERT_NE(block, nullptr);
  ASSERT_EQ(block->FMembers.size(), 2u);
  EXPECT_EQ(dynamic_cast<TFigureGrp*>(block->FMembers[0].get()), nullptr);
  EXPECT_EQ(block->FCombined, 1);
}

TEST(BlockFiles, TheBlockIsNamedByTheWholeBaseNameOfItsFile) {
  const struct {
    const char* File;
    const char* Name;
  } cases[] = {{"door.dfb", "door"}, {"ab", "ab"}, {"door.v2.dfb", "door.v2"}, {"x.DFB", "x"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    Doc s;
    s.Line(0, 0, 1, 1);
    ASSERT_TRUE(SaveSelectionAsBlock(s.d, s.File(c.File)));
    std::unique_ptr<TFigure> read = ReadFigureRecord(Span(ReadBytes(s.File(c.File))), nullptr, 1, &s.d);
    ASSERT_NE(dynamic_cast<TBlock*>(read.get()), nullptr);
    EXPECT_EQ(static_cast<TBlock&>(*read).FBlockName, c.Name);
  }
}

TEST(BlockFiles, NothingSelectedWritesNothingAndAFailedWriteNamesTheFile) {
  Doc s;
  s.Line(0, 0, 1, 1, 0, false);
  EXPECT_FALSE(SaveSelectionAsBlock(s.d, s.File("none.dfb")));
  EXPECT_FALSE(QFile::exists(s.File("none.dfb")));
  EXPECT_TRUE(s.prompts.Calls().empty());

  s.Line(0, 0, 1, 1);
  s.Line(0, 2, 1, 3);
  const QString bad = s.File("missing/folder/door.dfb");
  EXPECT_FALSE(SaveSelectionAsBlock(s.d, bad));
  ASSERT_EQ(s.prompts.Calls().size(), 1u);
  EXPECT_TRUE(s.prompts.Calls()[0].Text.contains(QStringLiteral("door.dfb"))) << s.prompts.Calls()[0].Text.toStdString();
  // The grouping stays.
  EXPECT_EQ(s.d.FigureCount(), 2);
  EXPECT_NE(dynamic_cast<TFigureGrp*>(s.d.FigureAt(1)), nullptr);
}

// The block record with its own name and figure identifier (different in
// every run) set to "Block" and 0.
ByteBuffer Normalised(const ByteBuffer& File) {
  TByteReader r{Span(File)};
  std::string cls, name;
  ReadStreamString(r, cls);
  ReadStreamString(r, name);
  TMemoryStream out;
  WriteStreamString(out, cls);
  WriteStreamString(out, "Block");
  TTaggedItem item;
  for (;;) {
    const std::size_t at = r.Position();
    if (!ReadTaggedItem(r, item)) break;
    if (item.Tag == 29)
      WriteTaggedInt32(29, out, 0);
    else
      out.Write(Span(File).subspan(at, r.Position() - at));
    if (item.Tag == 180 && item.Text == "BaseEnd") break;
  }
  out.Write(r.Rest());
  return out.TakeBytes();
}

TEST(BlockFiles, ABlockFileMatchesItsBytes) {
  Doc s;
  s.d.SetMapScale(100);
  const double ends[3][4] = {{0, 0, 10, 0}, {0, 5, 10, 5}, {0, 10, 10, 10}};
  for (int i = 0; i < 3; ++i) {
    TLine* l = s.Line(ends[i][0], ends[i][1], ends[i][2], ends[i][3]);
    l->FName = "Line" + std::to_string(i + 1);
    l->FFigureId = 11 + i;
  }
  ASSERT_TRUE(SaveSelectionAsBlock(s.d, s.File("door.dfb")));
  const ByteBuffer expected = test::LoadHexFixture("tblock_file.hex");
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(Normalised(ReadBytes(s.File("door.dfb"))), expected);
}

// ---------------------------------------------------------------------------
// Inserting

TEST(BlockFiles, InsertingCentresTheBlockAtThePointOrOnThePage) {
  const struct {
    double X, Y, CX, CY;
  } cases[] = {{-1, -1, 50, 50}, {-1, 5, -1, 5}, {20, 30, 20, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Y);
    Doc s;
    TLine* other = s.Line(0, 0, 1, 1);
    WriteBytes(s.File("door.dfb"), Span(BlockRecord(s.d, {{0, 0, 10, 0, 0}, {0, 4, 10, 4, 0}}, 50, 1)));
    TBlock* b = InsertBlockFile(s.d, 1, s.File("door.dfb"), c.X, c.Y);
    ASSERT_NE(b, nullptr);
    const TDoubleRect r = Bounds(b);
    EXPECT_DOUBLE_EQ((r.x1 + r.x2) / 2, c.CX);
    EXPECT_DOUBLE_EQ((r.y1 + r.y2) / 2, c.CY);
    EXPECT_EQ(s.d.FigureAt(1), b);
    EXPECT_EQ(b->FName, "door" + std::to_string(b->FHandle));
    EXPECT_TRUE(b->FSelected);
    EXPECT_FALSE(other->FSelected);
    EXPECT_EQ(b->FKeepRatio, 1);
    EXPECT_EQ(b->FLayer, s.d.GetLayer(1));
    EXPECT_TRUE(s.d.Modified());
    EXPECT_TRUE(s.prompts.Calls().empty());
  }
}

TEST(BlockFiles, AnInsertedBlockIsOneUndoStep) {
  Doc s;
  const ByteBuffer record = BlockRecord(s.d, {{0, 0, 10, 0, 0}}, 50, 1);
  int inserted = 0;
  s.d.OnObjectInserted = [&](void*, TInsertReason Reason) {
    EXPECT_EQ(Reason, TInsertReason::irInserted);
    ++inserted;
  };
  TBlock* b = InsertBlockStream(s.d, 0, Span(record), 5, 5);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(inserted, 1);
  EXPECT_EQ(s.d.UndoCursor(), 1);
  s.d.Undo();
  EXPECT_EQ(s.d.FigureCount(), 0);
  s.d.Undo();  // nothing older
  s.d.Redo();
  s.d.Redo();
  ASSERT_EQ(s.d.FigureCount(), 1);
  EXPECT_EQ(s.d.FigureAt(0), b);
}

TEST(BlockFiles, AnotherMapScaleIsRescaledAboutTheFirstPointAsTheSettingSays) {
  const struct {
    const char* Label;
    TMapRescale Rescale;
    bool Answer;  // Yes to the question
    std::int32_t BlockScale;
    double Width;
    bool Asked;
  } cases[] = {
      {"always", TMapRescale::rsAlways, false, 100, 20, false},
      {"asked, Yes", TMapRescale::rsAskUser, true, 100, 20, true},
      {"asked, No", TMapRescale::rsAskUser, false, 100, 10, true},
      {"never", TMapRescale::rsNever, false, 100, 10, false},
      {"same scale", TMapRescale::rsAlways, false, 50, 10, false},
      {"no scale", TMapRescale::rsAlways, false, 0, 10, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    Doc s;
    s.d.SetRescaleToMap(c.Rescale);
    if (c.Asked) s.prompts.AnswerMessage(c.Answer ? TMsgResult::Yes : TMsgResult::No);
    const ByteBuffer record = BlockRecord(s.d, {{0, 0, 10, 0, 0}, {0, 4, 10, 4, 0}}, c.BlockScale, 1);
    TBlock* b = InsertBlockStream(s.d, 0, Span(record), 50, 50);
    ASSERT_NE(b, nullptr);
    const TDoubleRect r = Bounds(b);
    EXPECT_DOUBLE_EQ(r.x2 - r.x1, c.Width);
    EXPECT_DOUBLE_EQ(r.x1, 45.0);  // about the first point: the lower left corner stays
    EXPECT_DOUBLE_EQ(r.y1, 48.0);
    ASSERT_EQ(s.prompts.Calls().size(), c.Asked ? 1u : 0u);
    if (c.Asked) {
      EXPECT_EQ(s.prompts.Calls()[0].Text,
                QStringLiteral("Draftel will Rescale the block accoridng to the MapScale differences."));
    }
  }
}

TEST(BlockFiles, MembersOfOneLayerGoOnTheTargetLayerAndMembersOfSeveralKeepTheirs) {
  Doc s;
  TBlock* same = InsertBlockStream(s.d, 2, Span(BlockRecord(s.d, {{0, 0, 1, 0, 1}, {0, 1, 1, 1, 1}}, 50, 1)), 5, 5);
  ASSERT_NE(same, nullptr);
  for (auto& m : same->FMembers) EXPECT_EQ(m->FLayer, s.d.GetLayer(2));
  TBlock* mixed = InsertBlockStream(s.d, 2, Span(BlockRecord(s.d, {{0, 0, 1, 0, 0}, {0, 1, 1, 1, 1}}, 50, 1)), 5, 5);
  ASSERT_NE(mixed, nullptr);
  EXPECT_EQ(mixed->FMembers[0]->FLayer, s.d.GetLayer(0));
  EXPECT_EQ(mixed->FMembers[1]->FLayer, s.d.GetLayer(1));
}

TEST(BlockFiles, ALargeBlockFromTheOtherAxisCornerLandsCentred) {
  TScriptedPrompts prompts;
  TDLDrawBox view;
  TDLDrawing d(&view);
  d.SetPrompts(&prompts);
  view.SetVerticalZero(TVertZero::vzBottom);
  ASSERT_EQ(d.VerticalZero(), static_cast<std::int32_t>(TVertZero::vzBottom));
  TDLDrawing source;  // no view: its corner is at the top
  std::vector<LineSpec> lines;
  for (int i = 0; i < 6; ++i) lines.push_back({double(i), 10, double(i), 20, 0});
  const ByteBuffer record = BlockRecord(source, lines, 50, source.VerticalZero());
  TBlock* b = InsertBlockStream(d, 0, Span(record), 50, 40);
  ASSERT_NE(b, nullptr);
  const TDoubleRect r = Bounds(b);
  EXPECT_DOUBLE_EQ((r.y1 + r.y2) / 2, 40.0);
  EXPECT_DOUBLE_EQ((r.x1 + r.x2) / 2, 50.0);
  // Mirrored within the page: the member that was highest is lowest now.
  EXPECT_LT(b->FMembers[0]->ReadPoint(2).y, b->FMembers[0]->ReadPoint(1).y);
  d.SetPrompts(nullptr);
}

TEST(BlockFiles, ABlockCutAtAnyByteGoesInWholeOrIsReportedAndChangesNothing) {
  Doc s;
  TLine* kept = s.Line(0, 0, 1, 1);
  const ByteBuffer record = BlockRecord(s.d, {{0, 0, 10, 0, 0}, {0, 4, 10, 4, 1}}, 50, 1);
  for (std::size_t n = 0; n <= record.size(); ++n) {
    SCOPED_TRACE(n);
    s.prompts.Clear();
    WriteBytes(s.File("cut.dfb"), ByteSpan(record.data(), n));
    TBlock* b = InsertBlockFile(s.d, 0, s.File("cut.dfb"), 50, 50);
    if (n == record.size()) {
      ASSERT_NE(b, nullptr);
      EXPECT_EQ(b->FMembers.size(), 2u);
      EXPECT_TRUE(s.prompts.Calls().empty());
      break;
    }
    ASSERT_EQ(b, nullptr);
    EXPECT_EQ(s.d.FigureCount(), 1);
    EXPECT_TRUE(kept->FSelected);
    EXPECT_EQ(s.d.UndoCursor(), 0);
    if (n < 6) {
      // No "TBlock" at the head: nothing is said.
      EXPECT_TRUE(s.prompts.Calls().empty());
    } else {
      ASSERT_EQ(s.prompts.Calls().size(), 1u);
      EXPECT_EQ(s.prompts.Calls()[0].Text, QStringLiteral("The block file \"%1\" is damaged.")
                                               .arg(QDir::toNativeSeparators(s.File("cut.dfb"))));
    }
  }
}

TEST(BlockFiles, DamagedBlocks) {
  Doc s;
  // A block without members, and one that reaches toward the largest double.
  auto empty = TBlock::Create(nullptr, &s.d);
  empty->FBlockName = "empty";
  auto far = TBlock::Create(nullptr, &s.d);
  far->AddMember(TLine::Create(1, 0, 0, 1e308, 0, 0, clBlack, 0, nullptr, 1, &s.d));
  far->AddMember(TLine::Create(1, 0, 0, -1e308, 0, 0, clBlack, 0, nullptr, 1, &s.d));
  ByteBuffer farRecord = far->RecordBytes();
  const struct {
    const char* Label;
    ByteBuffer Bytes;
    TBlockRefusal Refusal;
  } damaged[] = {{"no member", empty->RecordBytes(), TBlockRefusal::Damaged},
                 {"endless", farRecord, TBlockRefusal::OutOfRange}};
  for (const auto& c : damaged) {
    SCOPED_TRACE(c.Label);
    TBlockRefusal refusal = TBlockRefusal::None;
    EXPECT_EQ(InsertBlockStream(s.d, 0, Span(c.Bytes), 5, 5, &refusal), nullptr);
    EXPECT_EQ(refusal, c.Refusal);
    EXPECT_EQ(s.d.FigureCount(), 0);
  }

  // Sound, but rescaled out of reach: nothing goes in.
  s.d.SetRescaleToMap(TMapRescale::rsAlways);
  const ByteBuffer huge = BlockRecord(s.d, {{0, 0, 1e295, 0, 0}}, 2000000000, 1);
  TBlockRefusal refusal = TBlockRefusal::None;
  EXPECT_EQ(InsertBlockStream(s.d, 0, Span(huge), 5, 5, &refusal), nullptr);
  EXPECT_EQ(refusal, TBlockRefusal::OutOfRange);
  EXPECT_EQ(s.d.FigureCount(), 0);
  EXPECT_EQ(s.d.UndoCursor(), 0);
}

QString CorpusFile(const char* Name) {
  return QStringLiteral(ORV_FIXTURES "/fuzz/fuzz_block_file/") + QString::fromLatin1(Name);
}

// The same figures, member by member, at the same points with the same bounds.
void ExpectSameFigures(const TFigure& A, const TFigure& B) {
  SCOPED_TRACE(A.ClassName());
  EXPECT_STREQ(A.ClassName(), B.ClassName());
  ASSERT_EQ(A.FPointCount, B.FPointCount);
  for (std::int32_t i = 1; i <= A.FPointCount; ++i) {
    EXPECT_EQ(A.ReadPoint(i).x, B.ReadPoint(i).x) << i;
    EXPECT_EQ(A.ReadPoint(i).y, B.ReadPoint(i).y) << i;
  }
  const TDoubleRect a = Bounds(&A), b = Bounds(&B);
  EXPECT_EQ(a.x1, b.x1);
  EXPECT_EQ(a.y1, b.y1);
  EXPECT_EQ(a.x2, b.x2);
  EXPECT_EQ(a.y2, b.y2);
  const auto* ga = dynamic_cast<const TFigureGrp*>(&A);
  const auto* gb = dynamic_cast<const TFigureGrp*>(&B);
  ASSERT_EQ(ga == nullptr, gb == nullptr);
  if (!ga) return;
  ASSERT_EQ(ga->FMembers.size(), gb->FMembers.size());
  for (std::size_t i = 0; i < ga->FMembers.size(); ++i) ExpectSameFigures(*ga->FMembers[i], *gb->FMembers[i]);
}

// A block of an arc and a group of two lines, made at map scale 100.
ByteBuffer ArcAndGroupRecord(TDLDrawing& Source) {
  TLayer* layer = Source.GetLayer(0);
  auto b = TBlock::Create(nullptr, &Source);
  b->AddMember(TArc::Create(1, 5, 5, 3, 0.5, 2.5, 0, clBlack, 1, clWhite, TArcStyle::asOpen, layer, 1, &Source));
  auto g = TFigureGrp::Create(layer, &Source);
  g->AddMember(TLine::Create(1, 0, 0, 4, 1, 0, clBlack, 0, layer, 1, &Source));
  g->AddMember(TLine::Create(1, 1, 2, 6, 3, 0, clBlack, 0, layer, 1, &Source));
  g->UpdateCorners();
  b->AddMember(std::move(g));
  b->FBlockName = "mixed";
  b->FMapScale = 100;
  b->FVertZero = Source.VerticalZero();
  b->UpdateCorners();
  return b->RecordBytes();
}

// A block drawn at another map scale goes in rescaled as the question is
// answered; stored from the drawing as a block file, it goes in again at
// once, and put where the first stands it is the same figures at the same
// points. The fuzz target's block holds an arc counting none of the points
// its record gives: a point it did not count used to set its bounds, so the
// stored copy stood elsewhere and reached out of range.
TEST(BlockFiles, ABlockStoredAgainGoesInAsTheSameFigures) {
  const struct {
    const char* Label;
    const char* Corpus;  // a file of the fuzz corpus, else the lines or the arc and group
    bool Lines;
    bool Rescaled;
  } cases[] = {{"lines, rescaled", nullptr, true, true},
               {"an arc and a group, rescaled", nullptr, false, true},
               {"the fuzz target's block, not rescaled", "arc_counting_none_of_its_points.dfb", false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    Doc s;
    s.d.SetRescaleToMap(TMapRescale::rsAskUser);
    s.prompts.AnswerMessage(c.Rescaled ? TMsgResult::Yes : TMsgResult::No);
    QString file = s.File("made.dfb");
    if (c.Corpus)
      file = CorpusFile(c.Corpus);
    else if (c.Lines)
      WriteBytes(file, Span(BlockRecord(s.d, {{0, 0, 10, 0, 0}, {0, 4, 10, 4, 0}}, 100, s.d.VerticalZero())));
    else
      WriteBytes(file, Span(ArcAndGroupRecord(s.d)));
    TBlock* first = InsertBlockFile(s.d, 0, file, 30, 40);
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(s.prompts.Calls().size(), 1u);  // the rescaling question, and no error
    if (c.Lines) EXPECT_DOUBLE_EQ(Bounds(first).x2 - Bounds(first).x1, 20.0);

    ASSERT_TRUE(SaveSelectionAsBlock(s.d, s.File("stored.dfb")));
    const TDoublePoint centre = first->GetCenter();
    TBlock* again = InsertBlockFile(s.d, 0, s.File("stored.dfb"), centre.x, centre.y);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(s.prompts.Calls().size(), 1u);  // stored at this drawing's scale: not rescaled again
    ASSERT_EQ(again->FMembers.size(), first->FMembers.size());
    for (std::size_t i = 0; i < first->FMembers.size(); ++i)
      ExpectSameFigures(*first->FMembers[i], *again->FMembers[i]);
    // And anywhere on the page.
    EXPECT_NE(InsertBlockFile(s.d, 0, s.File("stored.dfb"), 5, 5), nullptr);
    EXPECT_EQ(s.prompts.Calls().size(), 1u);
  }
}

// A block that the rescale would carry beyond the coordinates a drawing holds
// is refused as it is inserted, with the reason, and the drawing stays as it
// was; not rescaled (the question answered No) the same block goes in.
TEST(BlockFiles, ABlockRescaledBeyondReachIsRefusedWithTheReasonAndChangesNothing) {
  const struct {
    const char* Label;
    const char* Corpus;  // a file of the fuzz corpus, else a long line
  } cases[] = {{"a long line", nullptr},
               {"the fuzz target's block", "arc_counting_none_of_its_points.dfb"},
               {"the fuzz target's block at a larger scale",
                "arc_counting_none_of_its_points_rescaled_beyond_reach.dfb"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    Doc s;
    TLine* kept = s.Line(0, 0, 1, 1);
    const ByteBuffer keptRecord = kept->RecordBytes();
    s.d.SetRescaleToMap(TMapRescale::rsAskUser);
    s.prompts.AnswerMessage(TMsgResult::Yes);
    QString file = s.File("far.dfb");
    if (c.Corpus)
      file = CorpusFile(c.Corpus);
    else
      WriteBytes(file, Span(BlockRecord(s.d, {{0, 0, 1e295, 0, 0}}, 2000000000, s.d.VerticalZero())));
    EXPECT_EQ(InsertBlockFile(s.d, 0, file, -1, -1), nullptr);
    EXPECT_EQ(s.d.FigureCount(), 1);
    EXPECT_TRUE(kept->FSelected);
    EXPECT_EQ(kept->RecordBytes(), keptRecord);
    EXPECT_EQ(s.d.UndoCursor(), 0);
    ASSERT_EQ(s.prompts.Calls().size(), 2u);
    EXPECT_EQ(s.prompts.Calls()[0].Text,
              QStringLiteral("Draftel will Rescale the block accoridng to the MapScale differences."));
    EXPECT_EQ(s.prompts.Calls()[1].Text,
              QStringLiteral("The block file \"%1\" cannot be placed: its points would lie beyond the largest "
                             "coordinates a drawing holds.")
                  .arg(QDir::toNativeSeparators(file)));

    s.prompts.AnswerMessage(TMsgResult::No);
    EXPECT_NE(InsertBlockFile(s.d, 0, file, -1, -1), nullptr);
    EXPECT_EQ(s.d.FigureCount(), 2);
    EXPECT_EQ(s.prompts.Calls().size(), 3u);
  }
}

// Blocks the fuzz target found: an arc reaching near the largest double (its
// bounds finite as read, not once centred on the page), an arc whose centre
// is not a number (its bounds looked finite, having no curve), an arc whose
// radius is not a number (its record writes 0, so read back the block would
// stand elsewhere) and a block cut short. Each is refused with its reason,
// and the drawing stays as it was.
TEST(BlockFiles, ABlockOutOfReachOrNotANumberIsRefusedAndChangesNothing) {
  const struct {
    const char* File;
    const char* Message;  // after the file's name
  } cases[] = {
      {"arc_beyond_the_page_when_centred.dfb",
       "cannot be placed: its points would lie beyond the largest coordinates a drawing holds."},
      {"arc_centre_not_a_number.dfb", "is damaged."},
      {"arc_radius_not_a_number.dfb", "is damaged."},
      {"arc_counting_none_of_its_points_cut_short.dfb", "is damaged."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.File);
    Doc s;
    TLine* kept = s.Line(0, 0, 1, 1);
    const QString name = CorpusFile(c.File);
    EXPECT_EQ(InsertBlockFile(s.d, 0, name, -1, -1), nullptr);
    EXPECT_EQ(s.d.FigureCount(), 1);
    EXPECT_TRUE(kept->FSelected);
    EXPECT_EQ(s.d.UndoCursor(), 0);
    ASSERT_EQ(s.prompts.Calls().size(), 1u);
    EXPECT_EQ(s.prompts.Calls()[0].Text,
              QStringLiteral("The block file \"%1\" %2").arg(QDir::toNativeSeparators(name), QString::fromLatin1(c.Message)));
  }
}

// Files are judged by their first bytes before their size, and by their size
// before the rest is read: a file of another kind says nothing however large
// it is, a block file over the cap is refused unread. The large files are
// sparse; each was read whole (or refused by its size alone) before.
TEST(BlockFiles, UnreadableForeignAndOversizedFiles) {
  Doc s;
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  const ByteBuffer sound = BlockRecord(s.d, {{0, 0, 10, 0, 0}}, 50, 1);
  const std::string text = "Just some text, no block.";
  const std::string tooLarge = "cannot be read: it is larger than 256 MiB";
  const struct {
    const char* Label;
    ByteBuffer Head;  // nothing: no file at all
    std::uint64_t Size;  // of the file: the head, then zeros
    std::string Message;  // after the file's name; empty: nothing is said
  } cases[] = {
      {"no file", {}, 0, "cannot be read: "},
      {"text", ByteBuffer(text.begin(), text.end()), text.size(), ""},
      {"1 GiB of zeros", ByteBuffer(1, 0), kGiB, ""},
      {"1 GiB of text", ByteBuffer(text.begin(), text.end()), kGiB, ""},
      {"a block followed by zeros to 1 GiB", sound, kGiB, tooLarge},
      {"a block's name and zeros to 1 GiB", ByteBuffer{'T', 'B', 'l', 'o', 'c', 'k'}, kGiB, tooLarge},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Label);
    s.prompts.Clear();
    const QString name = s.File("big.dfb");
    QFile::remove(name);
    if (!c.Head.empty()) {
      WriteBytes(name, Span(c.Head));
      std::filesystem::resize_file(name.toStdString(), c.Size);
    }
    EXPECT_EQ(InsertBlockFile(s.d, 0, name, 5, 5), nullptr);
    EXPECT_EQ(s.d.FigureCount(), 0);
    EXPECT_EQ(s.d.UndoCursor(), 0);
    if (c.Message.empty()) {
      EXPECT_TRUE(s.prompts.Calls().empty());
      continue;
    }
    ASSERT_EQ(s.prompts.Calls().size(), 1u);
    EXPECT_TRUE(s.prompts.Calls()[0].Text.startsWith(
        QStringLiteral("The block file \"%1\" %2").arg(QDir::toNativeSeparators(name), QString::fromStdString(c.Message))))
        << s.prompts.Calls()[0].Text.toStdString();
  }
  // The same block without the zeros goes in.
  WriteBytes(s.File("big.dfb"), Span(sound));
  std::filesystem::resize_file(s.File("big.dfb").toStdString(), sound.size());
  EXPECT_NE(InsertBlockFile(s.d, 0, s.File("big.dfb"), 5, 5), nullptr);
}

// ---------------------------------------------------------------------------
// The block folder

TEST(BlockFiles, TheFolderIsTheSettingOrTheUsersOwnAndToolNamesLieInIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.filePath("settings"));
  const QByteArray savedData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", dir.filePath("data").toLocal8Bit());

  const QString own = BlockFolder();
  EXPECT_TRUE(own.startsWith(dir.filePath("data"))) << own.toStdString();
  EXPECT_TRUE(own.endsWith(QStringLiteral("/blocks"))) << own.toStdString();
  EXPECT_TRUE(QDir(own).exists());
  EXPECT_EQ(BlockFilePath("door.dfb"), QDir(own).filePath("door.dfb"));
  EXPECT_EQ(BlockFilePath(dir.filePath("abs.dfb")), dir.filePath("abs.dfb"));

  {
    QSettings set(QSettings::IniFormat, QSettings::UserScope, kSettingsOrganization, kSettingsApplication);
    set.setValue("Software/Corvantis/Draftel/Settings/BlockDir", dir.filePath("library"));
    set.sync();
  }
  EXPECT_EQ(BlockFolder(), dir.filePath("library"));
  EXPECT_FALSE(QDir(dir.filePath("library")).exists());  // only read, never made
  EXPECT_EQ(BlockFilePath("door.dfb"), QDir(dir.filePath("library")).filePath("door.dfb"));

  if (savedData.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", savedData);
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                     QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

// ---------------------------------------------------------------------------
// Inserting another drawing

TEST(DrawingInsertion, TheFiguresBecomeOneGroupOnTheLayersOfThisDrawing) {
  Doc source;
  source.Line(0, 0, 10, 0, 0, false);
  source.Line(0, 5, 10, 5, 2, false);
  source.d.SetSaveWithPreview(false);
  TMemoryStream file;
  source.d.SaveToStream(file);

  Doc s;  // layers 0, 1 and 2
  s.d.DeleteLayer(2);  // this drawing has no layer 2
  s.Line(0, 0, 1, 1);
  int inserted = 0;
  s.d.OnObjectInserted = [&](void*, TInsertReason Reason) {
    EXPECT_EQ(Reason, TInsertReason::irRead);
    ++inserted;
  };
  WriteBytes(s.File("other.dfd"), file.View());
  TFigureGrp* g = InsertDrawingFile(s.d, 1, s.File("other.dfd"));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(inserted, 1);
  ASSERT_EQ(g->FMembers.size(), 2u);
  EXPECT_EQ(g->FMembers[0]->FLayer, s.d.GetLayer(0));  // the layer its record names
  EXPECT_EQ(g->FMembers[1]->FLayer, s.d.GetLayer(1));  // none such here: the target layer
  EXPECT_EQ(g->FMembers[1]->FDrawing, &s.d);
  EXPECT_EQ(g->FLayer, s.d.GetLayer(1));
  EXPECT_FALSE(g->FSelected);
  EXPECT_EQ(s.d.UndoCursor(), 0);
  EXPECT_EQ(s.d.FigureAt(1), g);
  EXPECT_TRUE(s.d.Figures()[0]->FSelected);
}

TEST(DrawingInsertion, AnEmptyFiguresChunkAddsAnEmptyGroupAndBadFilesAreReported) {
  Doc empty;
  empty.d.SetSaveWithPreview(false);
  TMemoryStream file;
  empty.d.SaveToStream(file);
  Doc s;
  std::string message;
  TFigureGrp* g = InsertDrawingStream(s.d, 0, file.View(), message);
  ASSERT_NE(g, nullptr);
  EXPECT_TRUE(g->FMembers.empty());
  EXPECT_TRUE(message.empty());

  // Not a drawing file: the container's message, nothing inserted.
  WriteBytes(s.File("text.dfd"), ByteSpan(file.View().data() + 3, file.View().size() - 3));
  EXPECT_EQ(InsertDrawingFile(s.d, 0, s.File("text.dfd")), nullptr);
  ASSERT_EQ(s.prompts.Calls().size(), 1u);
  EXPECT_EQ(s.prompts.Calls()[0].Text, QStringLiteral("Not a Valid Stream Format"));
  // Cut inside its figures: the container's message.
  s.prompts.Clear();
  WriteBytes(s.File("cut.dfd"), ByteSpan(file.View().data(), file.View().size() - 30));
  EXPECT_EQ(InsertDrawingFile(s.d, 0, s.File("cut.dfd")), nullptr);
  ASSERT_EQ(s.prompts.Calls().size(), 1u);
  EXPECT_TRUE(s.prompts.Calls()[0].Text.startsWith(QStringLiteral("The drawing file is damaged")));
  EXPECT_EQ(s.d.FigureCount(), 1);
}

}  // namespace
}  // namespace orv
