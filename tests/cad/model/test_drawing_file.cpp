// The drawing-file container: the bytes written, what a read gives back, and
// damaged files that must leave the document as it was.
#include "cad/editor/block_files.h"
#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/editor/input_routing.h"
#include "cad/model/insertion.h"
#include "cad/figures/text.h"
#include "tests/cad/editor/editor_fixture.h"
#include "cad/figures/group.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace orv {
namespace {

ByteSpan Span(const ByteBuffer& B) { return ByteSpan(B.data(), B.size()); }

// A document shown in a view, with a page of the given size.
struct Shown {
  explicit Shown(double W = 297, double H = 210) {
    view.resize(600, 500);
    doc = std::make_unique<TDLDrawing>(&view);
    view.SetPageOrient(W > H ? TPageOrient::poLandscape : TPageOrient::poPortrait);
    view.SetPageLayout(TPageLayout::plA4);
    if (W != 297 && W != 210) {
      view.SetWorkWidth(W);
      view.SetWorkHeight(H);
    }
    doc->SetModified(false);
  }
  TLine* Line(std::int32_t Layer, double X1, double Y1, double X2, double Y2) {
    return static_cast<TLine*>(
        doc->AppendFigure(TLine::Create(1, X1, Y1, X2, Y2, 0, clBlack, 0, doc->GetLayer(Layer), 1, doc.get())));
  }
  TPolyline* Poly(std::int32_t Layer, const TDoublePointArr& P) {
    return static_cast<TPolyline*>(doc->AppendFigure(
        TPolyline::Create(P, 1, 0, clBlue, 0, clYellow, 0, false, doc->GetLayer(Layer), 1, doc.get())));
  }
  ByteBuffer Save() {
    TMemoryStream s;
    doc->SaveToStream(s);
    return s.TakeBytes();
  }
  TDLDrawBox view;
  std::unique_ptr<TDLDrawing> doc;
};

// A drawing with something of everything the container stores.
void FillDrawing(Shown& S) {
  const std::int32_t a = S.doc->AddLayer("walls");
  const std::int32_t b = S.doc->AddLayer("hidden");
  S.doc->GetLayer(a)->FDescription = "outer walls";
  S.doc->GetLayer(b)->FMode = 1;
  S.doc->GetLayer(b)->FWorkWidth = 420;
  TLine* l = S.Line(a, 10, 10, 100, 40);
  TPolyline* p = S.Poly(0, {DoublePoint(100, 40), DoublePoint(150, 80), DoublePoint(200, 40)});
  TLine* m = S.Line(b, 200, 40, 250, 10);
  l->SetEndJoin(p);
  p->SetStartJoin(l);
  p->SetEndJoin(m);
  S.view.Input().Guides() = {TGuideLine(TGuideLine::kVertical, 12.5), TGuideLine(TGuideLine::kHorizontal, 33.25)};
  S.doc->SetMapScale(200);
  S.view.SetGridStep(2.5);
  S.view.SetPageColor(0x00E0E0E0);
}

// Assembles a container by hand: header, then each chunk as given.
class FileBuilder {
 public:
  explicit FileBuilder(std::uint8_t Count) {
    FStream.Write(kDrawingFileSignature, 8);
    FStream.WriteU16(290);
    FStream.WriteU8(Count);
  }
  FileBuilder& Chunk(const char* Name, const TMemoryStream& Payload) {
    FStream.WriteU32(static_cast<std::uint32_t>(Payload.Size()));
    WriteStreamString(FStream, Name);
    FStream.Write(Payload.View());
    return *this;
  }
  ByteBuffer Bytes() const { return FStream.Bytes(); }

 private:
  TMemoryStream FStream;
};

TMemoryStream OneLayer(const char* Name) {
  TMemoryStream s, rec;
  WriteTaggedString(180, rec, Name);
  WriteTaggedByte(90, rec, 0);
  s.WriteU32(1);
  WriteFramedRecord(s, rec.View());
  return s;
}

TMemoryStream FigureList(const std::vector<ByteBuffer>& Records) {
  TMemoryStream s;
  WriteRecordList(s, Records);
  return s;
}

ByteBuffer LineRecord(const char* Name, double Y) {
  TDLDrawing scratch;
  auto l = TLine::Create(1, 0, Y, 10, Y, 0, clBlack, 0, scratch.GetLayer(0), 1, &scratch);
  l->FName = Name;
  return l->RecordBytes();
}

std::string ChunkNames(const ByteBuffer& File) {
  TByteReader r(Span(File));
  r.Skip(10);
  std::uint8_t n = 0;
  r.ReadU8(n);
  std::string names;
  for (int i = 0; i < n; ++i) {
    std::uint32_t size = 0;
    std::string name;
    r.ReadU32(size);
    ReadStreamString(r, name);
    r.Skip(size);
    names += (names.empty() ? "" : ",") + name;
  }
  return names;
}

QImage PreviewOf(const ByteBuffer& File) {
  return ReadPreviewFromBytes(
      QByteArray(reinterpret_cast<const char*>(File.data()), static_cast<qsizetype>(File.size())));
}

TEST(DrawingFile, HeaderChunksAndPreviewOfANewDrawing) {
  Shown s;
  const ByteBuffer file = s.Save();
  const std::uint8_t head[] = {0x7B, 0x7D, 0xD4, 0xEA, 0x4C, 0x41, 0xA9, 0xD6, 0x22, 0x01, 0x05};
  ASSERT_GT(file.size(), sizeof head);
  EXPECT_EQ(std::memcmp(file.data(), head, sizeof head), 0);
  EXPECT_EQ(ChunkNames(file), "Preview,Document,Layers,Figures,Joins");
  // The preview chunk is a bitmap file: "BM" right after the chunk's name.
  EXPECT_EQ(file[11 + 4 + 8], 'B');
  EXPECT_EQ(file[11 + 4 + 9], 'M');
  const QImage preview = PreviewOf(file);
  EXPECT_EQ(preview.size(), QSize(85, 60));

  s.doc->SetSaveWithPreview(false);
  const ByteBuffer plain = s.Save();
  EXPECT_EQ(plain[10], 0x04);
  EXPECT_EQ(ChunkNames(plain), "Document,Layers,Figures,Joins");
  EXPECT_TRUE(PreviewOf(plain).isNull());

  // A custom stream is one chunk more, written last.
  s.doc->SetCustomStream(std::make_unique<TMemoryStream>(ByteBuffer{1, 2, 3}));
  EXPECT_EQ(ChunkNames(s.Save()), "Document,Layers,Figures,Joins,Custom Stream");
}

TEST(DrawingFile, PreviewShowsThePageAtItsOwnScale) {
  Shown portrait(210, 297);
  EXPECT_EQ(portrait.doc->MakePreviewBitmap().size(), QSize(71, 100));

  // A black line across the middle of a landscape page, one on a hidden layer below it.
  Shown s;
  const std::int32_t hidden = s.doc->AddLayer("hidden");
  s.doc->GetLayer(hidden)->FMode = 1;
  s.view.SetVerticalZero(TVertZero::vzTop);
  s.Line(0, 0, 105, 297, 105);
  s.Line(hidden, 0, 150, 297, 150);
  const QImage img = s.doc->MakePreviewBitmap();
  auto blackIn = [&](int Y) {
    int n = 0;
    for (int x = 0; x < img.width(); ++x)
      if (img.pixelColor(x, Y) == Qt::black) ++n;
    return n;
  };
  const int row = static_cast<int>(105 * 85.0 / 297);  // 30
  EXPECT_GE(blackIn(row) + blackIn(row + 1), img.width() - 2);
  EXPECT_EQ(blackIn(42) + blackIn(43), 0);  // y 150
  EXPECT_EQ(img.pixelColor(5, 5), Qt::white);
}

// Painting the preview must not leave its pixels in the figures' hit regions,
// which the view's hit tests read in its own pixels.
TEST(DrawingFile, PreviewLeavesTheFiguresHitRegionsAlone) {
  Shown s;
  TPolyline* p = s.Poly(0, {DoublePoint(10, 10), DoublePoint(60, 10), DoublePoint(60, 60), DoublePoint(10, 60)});
  p->SetClosed(true);
  p->FBrushStyle = 0;
  p->FreeRegion();
  s.doc->SetSaveWithPreview(true);
  s.view.SetRepaintEnabled(false);
  s.Save();
  EXPECT_TRUE(p->FRegion.IsEmptySlot());
}

TEST(DrawingFile, SaveLoadSaveIsByteIdentical) {
  Shown a;
  FillDrawing(a);
  a.doc->SetCustomStream(std::make_unique<TMemoryStream>(ByteBuffer{9, 8, 7, 6}));
  const ByteBuffer first = a.Save();

  Shown b;
  b.Line(0, 1, 1, 2, 2);  // replaced by the file's
  std::string error;
  ASSERT_TRUE(b.doc->LoadFromStream(Span(first), &error)) << error;
  EXPECT_EQ(b.Save(), first);

  // What the reader gave back, beyond the bytes.
  ASSERT_EQ(b.doc->LayerCount(), 3);
  EXPECT_EQ(b.doc->GetLayer(1)->FName, "walls");
  EXPECT_EQ(b.doc->GetLayer(1)->FDescription, "outer walls");
  EXPECT_EQ(b.doc->GetLayer(2)->FMode, 1);
  EXPECT_EQ(b.doc->GetLayer(2)->FWorkWidth, 420);
  ASSERT_EQ(b.doc->FigureCount(), 3);
  EXPECT_EQ(b.doc->FigureAt(0)->FLayer, b.doc->GetLayer(1));
  EXPECT_EQ(b.doc->FigureAt(0)->FDrawing, b.doc.get());
  EXPECT_EQ(b.doc->MapScale(), 200);
  EXPECT_DOUBLE_EQ(b.view.GridStep(), 2.5);
  EXPECT_EQ(b.view.PageColor(), 0x00E0E0E0);
  EXPECT_EQ(b.view.PageLayout(), TPageLayout::plA4);
  EXPECT_EQ(b.view.PageOrient(), TPageOrient::poLandscape);
  ASSERT_EQ(b.view.Input().Guides().size(), 2u);
  EXPECT_DOUBLE_EQ(b.view.Input().Guides()[1].FPosition, 33.25);
  ASSERT_NE(b.doc->CustomStream(), nullptr);
  EXPECT_EQ(b.doc->CustomStream()->Bytes(), (ByteBuffer{9, 8, 7, 6}));
  EXPECT_FALSE(b.doc->Modified());
  EXPECT_TRUE(b.doc->UndoList().empty());
}

TEST(DrawingFile, PolylineJoinsAreWrittenTwiceAndReadOncePerEnd) {
  Shown a;
  a.doc->SetSaveWithPreview(false);
  TLine* left = a.Line(0, 0, 0, 10, 0);
  TPolyline* p = a.Poly(0, {DoublePoint(10, 0), DoublePoint(20, 10), DoublePoint(30, 0)});
  TLine* right = a.Line(0, 30, 0, 40, 0);
  left->FName = "L";
  p->FName = "P";
  right->FName = "R";
  p->SetStartJoin(left);
  p->SetEndJoin(right);
  const ByteBuffer file = a.Save();

  // The Joins chunk is the last one: four records for the polyline's two ends.
  const std::string tail(file.end() - 4 * 5, file.end());
  EXPECT_EQ(tail, std::string("\xB4P,L\0\xB5P,R\0\xB6P,L\0\xB7P,R\0", 20));

  Shown b;
  ASSERT_TRUE(b.doc->LoadFromStream(Span(file)));
  auto* q = dynamic_cast<TPolyline*>(b.doc->FigureAt(1));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->FStartJoin, b.doc->FigureAt(0));
  EXPECT_EQ(q->FEndJoin, b.doc->FigureAt(2));
  EXPECT_EQ(b.doc->FigureAt(0)->FJoinedLines, std::vector<TLine*>{q});
  EXPECT_EQ(b.doc->FigureAt(2)->FJoinedLines, std::vector<TLine*>{q});
}

// An older writer stored the grid step, the page size and the guides in tenths.
TEST(DrawingFile, TenthsOfOlderFilesAreDivided) {
  TMemoryStream d, guides;
  WriteTaggedInt32(23, d, 25);
  WriteTaggedInt32(25, d, 3105);
  WriteTaggedInt32(26, d, 1234);
  guides.WriteU8(1);
  guides.WriteI32(455);
  WriteTaggedStream(150, d, guides);
  const ByteBuffer file =
      FileBuilder(4).Chunk("Document", d).Chunk("Layers", OneLayer("L0")).Chunk("Figures", FigureList({})).Chunk(
          "Joins", {}).Bytes();
  Shown s;
  ASSERT_TRUE(s.doc->LoadFromStream(Span(file)));
  EXPECT_DOUBLE_EQ(s.view.GridStep(), 2.5);
  EXPECT_DOUBLE_EQ(s.view.WorkWidth(), 310.5);
  EXPECT_DOUBLE_EQ(s.view.WorkHeight(), 123.4);
  ASSERT_EQ(s.view.Input().Guides().size(), 1u);
  EXPECT_EQ(s.view.Input().Guides()[0].FKind, TGuideLine::kHorizontal);
  EXPECT_DOUBLE_EQ(s.view.Input().Guides()[0].FPosition, 45.5);
}

// A stored scale that is no scale (0 or below) is still read: 0 is taken as
// 1, and a negative one leaves the scale as it was. The stored value is
// remembered until a scale is set, by the document a read fills as by the one
// that takes it. Saved again, the file stores the scale in use.
TEST(DrawingFile, AStoredScaleBelowOneIsTakenAndRemembered) {
  constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();
  const struct {
    std::int32_t Stored;
    std::int32_t Taken;  // by a drawing at 1:200
    std::optional<std::int32_t> Unused;
  } cases[] = {{500, 500, std::nullopt}, {1, 1, std::nullopt}, {2147483647, 2147483647, std::nullopt},
               {0, 1, 0},                {-7, 200, -7},         {kLowest, 200, kLowest}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored);
    TMemoryStream d;
    WriteTaggedInt32(28, d, c.Stored);
    const ByteBuffer file =
        FileBuilder(4).Chunk("Document", d).Chunk("Layers", OneLayer("L0")).Chunk("Figures", FigureList({})).Chunk(
            "Joins", {}).Bytes();
    TDrawingFileContent content;
    std::string message;
    ASSERT_TRUE(ReadDrawingFile(Span(file), content, message)) << message;
    EXPECT_EQ(content.Document->UnusedStoredMapScale(), c.Unused);

    Shown s;
    s.doc->SetMapScale(200);
    ASSERT_TRUE(s.doc->LoadFromStream(Span(file)));
    EXPECT_EQ(s.doc->MapScale(), c.Taken);
    EXPECT_EQ(s.doc->UnusedStoredMapScale(), c.Unused);

    Shown again;
    ASSERT_TRUE(again.doc->LoadFromStream(Span(s.Save())));
    EXPECT_EQ(again.doc->MapScale(), c.Taken);
    EXPECT_EQ(again.doc->UnusedStoredMapScale(), std::nullopt);

    // A refused scale is no scale set; any other is.
    s.doc->SetMapScale(-3);
    EXPECT_EQ(s.doc->UnusedStoredMapScale(), c.Unused);
    s.doc->SetMapScale(100);
    EXPECT_EQ(s.doc->UnusedStoredMapScale(), std::nullopt);

    // A file without a scale of its own leaves none unused.
    ASSERT_TRUE(s.doc->LoadFromStream(Span(file)));
    const ByteBuffer without = FileBuilder(4).Chunk("Document", {}).Chunk("Layers", OneLayer("L0")).Chunk(
        "Figures", FigureList({})).Chunk("Joins", {}).Bytes();
    ASSERT_TRUE(s.doc->LoadFromStream(Span(without)));
    EXPECT_EQ(s.doc->UnusedStoredMapScale(), std::nullopt);
  }
}

TEST(DrawingFile, UnknownClassesAndChunksAreSkippedAndEachFigureIsAnnounced) {
  ByteBuffer stranger = LineRecord("X", 0);
  stranger.erase(stranger.begin(), stranger.begin() + 6);  // "TLine\0"
  const std::string cls = "TNoSuchFigure";
  stranger.insert(stranger.begin(), cls.c_str(), cls.c_str() + cls.size() + 1);
  TMemoryStream other;
  other.WriteU32(0xFFFF);
  const ByteBuffer file = FileBuilder(5)
                              .Chunk("Layers", OneLayer("only"))
                              .Chunk("Something", other)
                              .Chunk("Figures", FigureList({LineRecord("A", 1), stranger, LineRecord("B", 2)}))
                              .Chunk("Joins", {})
                              .Chunk("Document", {})
                              .Bytes();
  Shown s;
  std::vector<std::string> heard;
  s.doc->OnObjectInserted = [&](void* Sender, TInsertReason Reason) {
    EXPECT_EQ(Sender, s.doc.get());
    EXPECT_EQ(Reason, TInsertReason::irRead);
    heard.push_back(s.doc->Figures().back()->FName);
  };
  ASSERT_TRUE(s.doc->LoadFromStream(Span(file)));
  EXPECT_EQ(heard, (std::vector<std::string>{"A", "B"}));
  EXPECT_EQ(s.doc->LayerCount(), 1);
  EXPECT_EQ(s.doc->GetLayer(0)->FName, "only");
}

TEST(DrawingFile, JoinsBeforeFiguresResolveNothingAndAFileWithoutLayersGetsTheBaseLayer) {
  TMemoryStream joins;
  WriteTaggedString(181, joins, "A,B");
  WriteTaggedString(180, joins, "A");        // no target: dropped
  WriteTaggedString(180, joins, "A,B,C");    // three parts: dropped
  const TMemoryStream figures = FigureList({LineRecord("A", 1), LineRecord("B", 2)});
  const ByteBuffer early = FileBuilder(2).Chunk("Joins", joins).Chunk("Figures", figures).Bytes();
  Shown s;
  ASSERT_TRUE(s.doc->LoadFromStream(Span(early)));
  ASSERT_EQ(s.doc->FigureCount(), 2);
  EXPECT_EQ(static_cast<TLine*>(s.doc->FigureAt(0))->FEndJoin, nullptr);
  ASSERT_EQ(s.doc->LayerCount(), 1);
  EXPECT_EQ(s.doc->GetLayer(0)->FName, TDLDrawing::kBaseLayerName);

  const ByteBuffer late = FileBuilder(2).Chunk("Figures", figures).Chunk("Joins", joins).Bytes();
  ASSERT_TRUE(s.doc->LoadFromStream(Span(late)));
  EXPECT_EQ(static_cast<TLine*>(s.doc->FigureAt(0))->FEndJoin, s.doc->FigureAt(1));
  EXPECT_EQ(static_cast<TLine*>(s.doc->FigureAt(0))->FStartJoin, nullptr);

  // Two figures of one name: the join takes the first of them in figure order.
  const ByteBuffer twins =
      FileBuilder(2)
          .Chunk("Figures", FigureList({LineRecord("A", 1), LineRecord("B", 2), LineRecord("B", 3)}))
          .Chunk("Joins", joins)
          .Bytes();
  ASSERT_TRUE(s.doc->LoadFromStream(Span(twins)));
  ASSERT_EQ(s.doc->FigureCount(), 3);
  EXPECT_EQ(static_cast<TLine*>(s.doc->FigureAt(0))->FEndJoin, s.doc->FigureAt(1));
}

// Every load sets the custom stream from the file: a file without one leaves none,
// so the next save cannot write another file's host data.
TEST(DrawingFile, EveryLoadResetsTheCustomStream) {
  Shown a;
  a.doc->SetSaveWithPreview(false);
  const ByteBuffer without = a.Save();
  a.doc->SetCustomStream(std::make_unique<TMemoryStream>(ByteBuffer{5}));
  int loaded = 0;
  a.doc->OnCustomStreamLoaded = [&](void*) { ++loaded; };
  const ByteBuffer with = a.Save();

  Shown b;
  b.doc->OnCustomStreamLoaded = [&](void*) { ++loaded; };
  ASSERT_TRUE(b.doc->LoadFromStream(Span(with)));
  ASSERT_NE(b.doc->CustomStream(), nullptr);
  EXPECT_EQ(loaded, 1);
  ASSERT_TRUE(b.doc->LoadFromStream(Span(without)));
  EXPECT_EQ(b.doc->CustomStream(), nullptr);
  EXPECT_EQ(ChunkNames(b.Save()), "Preview,Document,Layers,Figures,Joins");
}

ByteBuffer Patched(ByteBuffer File, std::size_t At, std::uint32_t Value) {
  for (int i = 0; i < 4; ++i) File[At + i] = static_cast<std::uint8_t>(Value >> (8 * i));
  return File;
}

// Offset of the size field of the chunk named Name.
std::size_t ChunkAt(const ByteBuffer& File, const std::string& Name) {
  TByteReader r(Span(File));
  r.Skip(11);
  while (!r.AtEnd()) {
    const std::size_t at = r.Position();
    std::uint32_t size = 0;
    std::string name;
    r.ReadU32(size);
    ReadStreamString(r, name);
    if (name == Name) return at;
    r.Skip(size);
  }
  return 0;
}

ByteBuffer Appended(ByteBuffer File, const ByteBuffer& More) {
  File.insert(File.end(), More.begin(), More.end());
  return File;
}

// Damaged files: a message, and the drawing exactly as it was.
TEST(DrawingFile, DamagedFilesLeaveTheDrawingAsItWas) {
  Shown source;
  FillDrawing(source);
  const ByteBuffer good = source.Save();
  const std::size_t figures = ChunkAt(good, "Figures");
  const std::size_t figuresPayload = figures + 4 + std::strlen("Figures") + 1;
  const std::size_t layersPayload = ChunkAt(good, "Layers") + 4 + std::strlen("Layers") + 1;

  ByteBuffer wrongMagic = good;
  wrongMagic[3] ^= 0xFF;
  const struct {
    const char* Name;
    ByteBuffer File;
    std::string Message;
  } cases[] = {
      {"wrong signature", wrongMagic, kNotValidStreamFormat},
      {"empty", {}, kNotValidStreamFormat},
      {"chunk size FFFFFFFF", Patched(good, figures, 0xFFFFFFFF), "chunk \"Figures\" runs past the end of the file"},
      {"huge figure count", Patched(good, figuresPayload, 0x7FFFFFFF), "figure 4 of 2147483647 runs past its chunk"},
      {"huge layer count", Patched(good, layersPayload, 0xFFFFFFFF), "layer 4 of 4294967295 runs past its chunk"},
      {"header only", ByteBuffer(good.begin(), good.begin() + 11), "chunk 1 of 5 is missing"},
      {"a byte after the last chunk", Appended(good, {0}), "The drawing file is damaged: 1 byte follows its last chunk."},
      {"a chunk after the last one counted", Appended(good, good), "bytes follow its last chunk"},
  };
  Shown s;
  FillDrawing(s);
  s.doc->SetModified(true);
  const ByteBuffer before = s.Save();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    std::string error;
    EXPECT_FALSE(s.doc->LoadFromStream(Span(c.File), &error));
    EXPECT_NE(error.find(c.Message), std::string::npos) << error;
    EXPECT_EQ(s.Save(), before);
    EXPECT_TRUE(s.doc->Modified());
  }
}

TEST(DrawingFile, AFileCutAtAnyByteIsRefused) {
  Shown full;
  FillDrawing(full);
  Shown bare;  // no joins: the file ends with an empty chunk, its name last
  bare.doc->SetSaveWithPreview(false);
  for (Shown* source : {&full, &bare}) {
    const ByteBuffer good = source->Save();
    TDrawingFileContent content;
    std::string error;
    for (std::size_t n = 0; n < good.size(); ++n) {
      const ByteBuffer cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
      ASSERT_FALSE(ReadDrawingFile(Span(cut), content, error)) << "cut at " << n;
      ASSERT_FALSE(error.empty());
    }
    ASSERT_TRUE(ReadDrawingFile(Span(good), content, error)) << error;
    EXPECT_EQ(content.Document->FigureCount(), source->doc->FigureCount());
  }
}

// A drawing holding a rich-text box whose stored RTF has numbered lists and a
// picture but no character opens and draws (drawing the box copied its text,
// and Qt crashed on that copy).
TEST(DrawingFile, ARichTextWithoutACharacterOpensAndDraws) {
  QFile record(ORV_FIXTURES "/fuzz/fuzz_figure_record/rich_text_empty_list.bin");
  ASSERT_TRUE(record.open(QIODevice::ReadOnly));
  const QByteArray bytes = record.readAll();
  const ByteBuffer file =
      FileBuilder(2)
          .Chunk("Layers", OneLayer("base"))
          .Chunk("Figures", FigureList({ByteBuffer(bytes.begin(), bytes.end())}))
          .Bytes();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath("rich.dfd");
  QString error;
  ASSERT_TRUE(WriteFileAtomically(name, Span(file), error)) << error.toStdString();
  Shown s;
  ASSERT_TRUE(s.doc->LoadFromFile(name, &error)) << error.toStdString();
  ASSERT_EQ(s.doc->FigureCount(), 1);
  s.doc->Refresh();
  s.doc->FigureAt(0)->DrawFigure(*s.doc->Engine(), 0);
}

// Files far larger than what they hold are refused from the bytes before the
// excess: the signature, a chunk's size, the end of the last chunk. The files
// are sparse; each took seconds and gigabytes when it was read whole first.
TEST(DrawingFile, OversizedFilesAndChunksAreRefusedUnread) {
  Shown source;
  source.doc->SetSaveWithPreview(false);
  source.Line(0, 1, 1, 5, 5);
  const ByteBuffer good = source.Save();
  ASSERT_EQ(good[10], 4);
  constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;
  // The valid file with one more chunk counted, and that chunk's size and name.
  auto withChunk = [&](const char* Name, std::uint32_t Size) {
    ByteBuffer f = good;
    f[10] = 5;
    TMemoryStream h;
    h.WriteU32(Size);
    WriteStreamString(h, Name);
    return Appended(f, h.Bytes());
  };
  const ByteBuffer custom = withChunk("Custom Stream", 1u << 30), other = withChunk("Extra", 1u << 30),
                   figures = withChunk("Figures", 1u << 30), joins = withChunk("Joins", 1u << 30),
                   past = withChunk("Custom Stream", 1000);
  const struct {
    const char* Name;
    ByteBuffer Head;
    std::uint64_t Size;  // of the file, the head then zeros
    std::string Message;
  } cases[] = {
      {"zeros", {}, kGiB, kNotValidStreamFormat},
      {"zeros after a valid file", good, good.size() + kGiB,
       "The drawing file is damaged: 1073741824 bytes follow its last chunk."},
      {"a host stream of 1 GiB", custom, custom.size() + kGiB,
       "The drawing file is damaged: chunk \"Custom Stream\" is larger than 64 MiB."},
      {"a chunk of another name of 1 GiB", other, other.size() + kGiB,
       "The drawing file is damaged: chunk 5 of 5 is larger than 64 MiB."},
      {"figures of 1 GiB", figures, figures.size() + kGiB,
       "The drawing file is damaged: chunk \"Figures\" is larger than 512 MiB."},
      {"joins of 1 GiB", joins, joins.size() + kGiB,
       "The drawing file is damaged: chunk \"Joins\" is larger than 512 MiB."},
      {"a chunk past the end of the file", past, past.size() + 999,
       "The drawing file is damaged: chunk \"Custom Stream\" runs past the end of the file."},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString name = dir.filePath("big.dfd");
  Shown s;
  s.Line(0, 2, 2, 6, 6);
  const ByteBuffer before = s.Save();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    QString error;
    ASSERT_TRUE(WriteFileAtomically(name, Span(c.Head), error));
    std::filesystem::resize_file(name.toStdString(), c.Size);
    EXPECT_FALSE(s.doc->LoadFromFile(name, &error));
    EXPECT_EQ(error.toStdString(), c.Message);
    EXPECT_EQ(s.Save(), before);
  }
  // The same file without the excess reads.
  QString error;
  ASSERT_TRUE(WriteFileAtomically(name, Span(good), error));
  ASSERT_TRUE(s.doc->LoadFromFile(name, &error)) << error.toStdString();
  EXPECT_EQ(s.doc->FigureCount(), 1);
}

// The box of the dark pixels inside the page of an editor fixture's view.
QRect InkBox(const QImage& Image) {
  QRect box;
  for (int y = 70; y < 460; ++y)
    for (int x = 120; x < 510; ++x) {
      const QColor c = Image.pixelColor(x, y);
      if (c.red() < 80 && c.green() < 80 && c.blue() < 80) box |= QRect(x, y, 1, 1);
    }
  return box;
}

// A y-up drawing with one text, saved and opened again in another editor (whose
// page starts y-down): the text is hit on its letters, and not in the empty band
// above them, and its box is the one it had before.
TEST(DrawingFile, TextsOfAYUpDrawingAreHitOnTheirLettersAfterReopening) {
  struct Case {
    const char* What;
    const char* Text;
    double Height;
    const char* Font;
    std::uint8_t Charset;
  };
  const Case cases[] = {
      {"a text of the text tool", "Slope A", 5, "Tahoma", 0},
      {"a result label", "F.O.S. = 1.234", 3, "Tahoma", 161},
      {"a centre label", "C (12.50, 7.25)", 2.5, "Arial", 0},
  };
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    const QString name = dir.filePath("text.dfd");
    double before[4] = {};
    {
      test::TEditorFixture e;
      e.cad.View()->SetVerticalZero(TVertZero::vzBottom);
      AddText(e.D(), 0, c.Text, 20, 50, 0, c.Height, 0, c.Font, c.Charset, clBlack, false);
      e.D().Refresh();
      ASSERT_TRUE(e.D().GetFigureExtents(before[0], before[1], before[2], before[3]));
      QString error;
      ASSERT_TRUE(e.D().SaveToFile(name, &error)) << error.toStdString();
    }
    test::TEditorFixture e;
    ASSERT_EQ(e.cad.View()->VerticalZero(), TVertZero::vzTop);
    QString error;
    ASSERT_TRUE(e.D().LoadFromFile(name, &error)) << error.toStdString();
    ASSERT_EQ(e.cad.View()->VerticalZero(), TVertZero::vzBottom);
    ASSERT_EQ(e.D().FigureCount(), 1);
    EXPECT_EQ(e.D().FigureAt(0)->FVertZero, static_cast<std::int32_t>(TVertZero::vzBottom));
    e.D().Refresh();
    double after[4] = {};
    ASSERT_TRUE(e.D().GetFigureExtents(after[0], after[1], after[2], after[3]));
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(after[i], before[i], 1e-6) << i;

    const QRect ink = InkBox(e.cad.View()->BackBuffer());
    ASSERT_FALSE(ink.isEmpty());
    const QPoint letters = ink.center();
    const QPoint above(letters.x(), ink.top() - ink.height());
    auto clickPx = [&](QPoint P) {
      double x = P.x(), y = P.y();
      e.cad.View()->ScreenToWorld(x, y);
      e.Click(x, y);
      return e.D().Selection().size();
    };
    EXPECT_EQ(clickPx(above), 0u);
    EXPECT_EQ(clickPx(letters), 1u);
  }
}

// Figures inserted from a drawing file take the axis corners of the drawing
// they come into, whatever the file's page said.
TEST(DrawingFile, InsertedFiguresTakeTheAxisCornersOfTheDrawing) {
  Shown yDown;
  AddText(*yDown.doc, 0, "abc", 20, 50, 0, 5, 0, "Arial", 0, clBlack, false);
  const ByteBuffer bytes = yDown.Save();
  for (const TVertZero into : {TVertZero::vzBottom, TVertZero::vzTop}) {
    Shown s;
    s.view.SetVerticalZero(into);
    std::string message;
    TFigureGrp* group = InsertDrawingStream(*s.doc, 0, Span(bytes), message);
    ASSERT_NE(group, nullptr) << message;
    ASSERT_EQ(group->FMembers.size(), 1u);
    EXPECT_EQ(group->FMembers[0]->FVertZero, static_cast<std::int32_t>(into));
  }
  // Read aside without a view, the figures are made for the file's own corners.
  Shown yUp;
  yUp.view.SetVerticalZero(TVertZero::vzBottom);
  AddText(*yUp.doc, 0, "abc", 20, 50, 0, 5, 0, "Arial", 0, clBlack, false);
  TDrawingFileContent content;
  std::string error;
  ASSERT_TRUE(ReadDrawingFile(Span(yUp.Save()), content, error)) << error;
  EXPECT_EQ(content.Document->VerticalZero(), static_cast<std::int32_t>(TVertZero::vzBottom));
  EXPECT_EQ(content.Document->FigureAt(0)->FVertZero, static_cast<std::int32_t>(TVertZero::vzBottom));
}

TEST(DrawingFile, SaveToFileReplacesAWholeFileOrNothing) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Shown s;
  s.Line(0, 1, 1, 5, 5);
  s.doc->SetModified(true);
  const QString name = dir.filePath("a.dfd");
  QString error;
  ASSERT_TRUE(s.doc->SaveToFile(name, &error)) << error.toStdString();
  EXPECT_FALSE(s.doc->Modified());
  QFile f(name);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray written = f.readAll();
  f.close();

  // A name taken by a folder cannot be written: nothing changes, the drawing stays modified.
  s.Line(0, 2, 2, 6, 6);
  s.doc->SetModified(true);
  ASSERT_TRUE(QDir(dir.path()).mkdir("folder.dfd"));
  EXPECT_FALSE(s.doc->SaveToFile(dir.filePath("folder.dfd"), &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_TRUE(s.doc->Modified());
  EXPECT_TRUE(QFileInfo(dir.filePath("folder.dfd")).isDir());

  // A folder that cannot be written keeps the old file whole (not for root, who writes anyway).
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const bool refused = !s.doc->SaveToFile(name, &error);
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  if (refused) {
    EXPECT_TRUE(s.doc->Modified());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), written);
    f.close();
  }

  Shown t;
  ASSERT_TRUE(t.doc->LoadFromFile(name, &error));
  EXPECT_EQ(t.doc->FigureCount(), refused ? 1 : 2);
  EXPECT_FALSE(t.doc->LoadFromFile(dir.filePath("missing.dfd"), &error));
  EXPECT_FALSE(error.isEmpty());
}

}  // namespace
}  // namespace orv
