// The DXF entities: blocks and insertions, attributes, polylines and meshes,
// colours, object coordinate systems, extents, the placement on the page and
// the limits that keep an import bounded.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "tests/cad/dxf/dxf_fixture.h"

using namespace orv;
using namespace orv::dxftest;

namespace {

constexpr double pi = std::numbers::pi;

// Writes only the opening of the definition. The caller appends the entities and the ENDBLK pair,
// and may put several blocks into one text. BX, BY is the base point, which lands on the insertion
// point.
TDxf& Block(TDxf& f, const std::string& Name, double BX, double BY) {
  return f.P(0, "BLOCK").P(8, "0").P(2, Name).P(70, "0").P(10, BX).P(20, BY).P(30, 0.0);
}

// The rotation comes before the scales in the parameter list, although its pair is written last.
// The z scale, code 43, is not written.
TDxf& Insert(TDxf& f, const std::string& Name, double X, double Y, double Rot = 0, double SX = 1, double SY = 1) {
  return f.P(0, "INSERT").P(8, "0").P(2, Name).P(10, X).P(20, Y).P(41, SX).P(42, SY).P(50, Rot);
}

// Negative Flags leave code 70 out altogether, while 0 writes it with the value 0.
TDxf& Vertex(TDxf& f, double X, double Y, int Flags = -1) {
  f.P(0, "VERTEX").P(8, "0").P(10, X).P(20, Y);
  if (Flags >= 0) f.P(70, std::to_string(Flags));
  return f;
}

// Flag 128 without 64 marks a face record rather than a position. Codes 71 to 74 hold 1-based
// vertex numbers; a negative number hides the edge that starts there and 0 means no corner. The
// coordinates are only filler.
TDxf& Face(TDxf& f, int A, int B, int C, int D) {
  f.P(0, "VERTEX").P(8, "0").P(10, 0.0).P(20, 0.0).P(70, "128");
  return f.P(71, std::to_string(A)).P(72, std::to_string(B)).P(73, std::to_string(C)).P(74, std::to_string(D));
}

// A file with the page header (no placement offsets), blocks and entities.
std::string File(const std::string& Blocks, const std::string& Entities) {
  TDxf f;
  f.PageHeader();
  // BLOCKS goes ahead of ENTITIES because an insertion finds only blocks already defined. With
  // empty Blocks the section is left out entirely, which the lookup test relies on.
  if (!Blocks.empty()) f.Section("BLOCKS").Raw(Blocks).EndSec();
  return f.Section("ENTITIES").Raw(Entities).EndSec().Eof().Text;
}

// Only x and y are compared. The tolerance absorbs the rounding of sines and cosines, and What
// names the table row, since a failure is reported here and not at the caller.
void ExpectPoint(const TDoublePoint& P, double X, double Y, const std::string& What) {
  EXPECT_NEAR(P.x, X, 1e-9) << What;
  EXPECT_NEAR(P.y, Y, 1e-9) << What;
}

}  // namespace

// Each row has one block and one insertion that should give a single figure. The contents are
// taken relative to the base point, scaled, rotated and then moved. For the circle, (10, 0) scaled
// by 2 is (20, 0), turned by 90 degrees is (0, 20), and moved by (100, 50) is (100, 70), while the
// radius stays 5.
TEST(DxfInsert, TransformsCompose) {
  struct Case {
    const char* Name;
    std::string Blocks, Entities;
    TFig Expected;
  };
  TDxf lineBlock, circleBlock, textBlock, baseBlock, nested;
  Block(lineBlock, "L", 0, 0).Line(0, 0, 10, 0).P(0, "ENDBLK");
  Block(circleBlock, "C", 0, 0).Circle(10, 0, 5).P(0, "ENDBLK");
  Block(textBlock, "T", 0, 0).P(0, "TEXT").P(8, "0").P(10, 3.0).P(20, 4.0).P(40, 2.5).P(1, "Hi").P(0, "ENDBLK");
  Block(baseBlock, "B", 10, 0).Line(10, 0, 20, 0).P(0, "ENDBLK");
  // Both blocks go into one text, A first, because N inserts it. A moves its line by 10 and N by
  // 100, so x runs from 110 to 111.
  Block(nested, "A", 0, 0).Line(0, 0, 1, 0).P(0, "ENDBLK");
  Insert(Block(nested, "N", 0, 0), "A", 10, 0).P(0, "ENDBLK");
  const Case cases[] = {
      {"rotated 90", lineBlock.Text, Insert(TDxf().Raw(""), "L", 100, 50, 90).Text,
       {"line", 1, {{100, 50, 0}, {100, 60, 0}}}},
      {"rotated 90 and scaled 2: the radius as read", circleBlock.Text,
       Insert(TDxf().Raw(""), "C", 100, 50, 90, 2, 2).Text, {"circle", 1, {{100, 70, 0}}, 5}},
      {"a text in a block stays put", textBlock.Text, Insert(TDxf().Raw(""), "T", 100, 50, 45, 3, 3).Text,
       {"text", 1, {{3, 4, 0}}}},
      {"the base point", baseBlock.Text, Insert(TDxf().Raw(""), "B", 0, 0).Text,
       {"line", 1, {{0, 0, 0}, {10, 0, 0}}}},
      {"nested insertions compose outward", nested.Text, Insert(TDxf().Raw(""), "N", 100, 0).Text,
       {"line", 1, {{110, 0, 0}, {111, 0, 0}}}},
  };
  for (const auto& c : cases) {
    TRecordingHost host;
    const TRecordingSink sink = Convert(File(c.Blocks, c.Entities), host);
    EXPECT_TRUE(host.Messages.empty()) << c.Name;
    // An assertion that ends the test, because the next lines index the first figure.
    ASSERT_EQ(sink.Figs.size(), 1u) << c.Name;
    const TFig& f = sink.Figs[0];
    EXPECT_EQ(f.Kind, c.Expected.Kind) << c.Name;
    ASSERT_EQ(f.Points.size(), c.Expected.Points.size()) << c.Name;
    for (std::size_t i = 0; i < f.Points.size(); ++i)
      ExpectPoint(f.Points[i], c.Expected.Points[i].x, c.Expected.Points[i].y, c.Name);
    // Compared for each kind: figures other than circles leave the radius at 0 on both sides.
    EXPECT_DOUBLE_EQ(f.Radius, c.Expected.Radius) << c.Name;
  }
}

TEST(DxfInsert, ScalesAttributesAndLookup) {
  TDxf block;
  Block(block, "Door", 0, 0).Line(0, 0, 1, 0).P(0, "ENDBLK");
  {  // scales 0, 2 and absent
    TDxf e;
    // A written scale of 0 is read as 1, as is the z scale that is absent; 2 is kept as it stands.
    e.P(0, "INSERT").P(8, "0").P(2, "Door").P(10, 1.0).P(20, 1.0).P(41, 0.0).P(42, 2.0);
    TRecordingHost host;
    auto doc = Read(File(block.Text, e.Text), host);
    // The pointer is borrowed from the document, so doc has to outlive it. The entity lists of a
    // layer are looked up by class name.
    const auto* ins = dynamic_cast<const Insert_*>(doc->Layers[0]->FindList("Insert_")->Entities[0].get());
    ASSERT_NE(ins, nullptr);
    EXPECT_EQ(ins->Scale.x, 1.0);
    EXPECT_EQ(ins->Scale.y, 2.0);
    EXPECT_EQ(ins->Scale.z, 1.0);
  }
  // Builds an insertion with its attributes, the visible ones first, then those with flag 1 in
  // code 70. Code 66 announces that attributes follow, and SEQEND closes them.
  auto withAttribs = [&](int Visible, int Hidden) {
    TDxf e;
    e.P(0, "INSERT").P(8, "0").P(66, "1").P(2, "Door").P(10, 1.0).P(20, 1.0);
    for (int i = 0; i < Visible + Hidden; ++i)
      e.P(0, "ATTRIB").P(8, "0").P(10, 1.0).P(20, 2.0).P(40, 1.0).P(1, "v" + std::to_string(i)).P(2, "TAG")
          .P(70, i < Visible ? "0" : "1");
    e.P(0, "SEQEND").P(8, "0");
    return e.Text;
  };
  {
    TRecordingHost host;
    // Fifteen visible and one hidden make 16 altogether, the largest number used here that reads
    // without a message.
    const TRecordingSink sink = Convert(File(block.Text, withAttribs(15, 1) + TDxf().Line(0, 0, 5, 5).Text), host);
    EXPECT_TRUE(host.Messages.empty());
    EXPECT_EQ(sink.Count("text"), 15);  // the hidden one makes none
    EXPECT_EQ(sink.Count("line"), 2);   // the block's and the one after the SEQEND
    // The attribute texts reach the sink ahead of the lines, in the order in which they were read.
    EXPECT_EQ(sink.Figs[0].Text, "v0");
  }
  {
    TRecordingHost host;
    // One attribute too many gives no text at all, not just 16, and the count of lines falls from
    // two to one.
    const TRecordingSink sink = Convert(File(block.Text, withAttribs(17, 0) + TDxf().Line(0, 0, 5, 5).Text), host);
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].K, TMessage::Plain);
    EXPECT_EQ(host.Messages[0].Text, "This version only handles 16 ATTRIBs");
    EXPECT_EQ(sink.Count("text"), 0);
    EXPECT_EQ(sink.Count("line"), 1);
  }
  // Only blocks defined earlier are found, and case counts.
  struct Case {
    const char* Name;
    std::string Text;
  } refused[] = {
      {"defined later", TDxf().Section("ENTITIES").Raw(Insert(TDxf().Raw(""), "Door", 0, 0).Text).EndSec()
                            .Section("BLOCKS").Raw(block.Text).EndSec().Text},
      {"case differs", File(block.Text, Insert(TDxf().Raw(""), "DOOR", 0, 0).Text)},
      {"no blocks at all", File("", Insert(TDxf().Raw(""), "Door", 0, 0).Text)},
  };
  for (const auto& c : refused) {
    TRecordingHost host;
    auto doc = Read(c.Text, host);
    // Only the first message is pinned down, so the reader may report more after it.
    ASSERT_FALSE(host.Messages.empty()) << c.Name;
    EXPECT_EQ(host.Messages[0].K, TMessage::Warning) << c.Name;
    // rfind with position 0 looks only at the start, so this is a prefix test; the line number
    // that follows is left out of the comparison.
    EXPECT_EQ(host.Messages[0].Text.rfind("Cannot reference an undefined BLOCK\r\n\r\n(File may not have been saved "
                                          "with BLOCKs)\r\n\r\nError occured at or near line number ",
                                          0),
              0u)
        << c.Name << ": " << host.Messages[0].Text;
    EXPECT_EQ(doc->TopLevelEntityCount(), 0) << c.Name;
  }
}

TEST(DxfInsert, ErrorOutsideTheEntitiesEndsTheRead) {
  // Seventeen attributes inside a block definition: not a read error, so it
  // leaves the reader for the import to show.
  TDxf b;
  Block(b, "Outer", 0, 0);
  // The insertion may name the block still being defined, since a block can be referred to from
  // within its own contents. The name is therefore no error here, and the 17 attributes are what
  // fails.
  b.P(0, "INSERT").P(8, "0").P(66, "1").P(2, "Outer").P(10, 0.0).P(20, 0.0);
  for (int i = 0; i < 17; ++i) b.P(0, "ATTRIB").P(8, "0").P(1, "v").P(2, "T");
  b.P(0, "SEQEND").P(0, "ENDBLK");
  TRecordingHost host;
  // The same excess among the ENTITIES is caught by the reader and shown as a plain message;
  // inside a block it reaches the caller as an exception.
  EXPECT_THROW(Read(File(b.Text, TDxf().Line(0, 0, 1, 1).Text), host), DXF_error);
}

TEST(DxfInsert, SelfInsertionAndBombsStayBounded) {
  {  // a block inserting itself: nesting stops at the depth limit
    TDxf b;
    // Every level draws one line and inserts the block again, so the number of lines equals the
    // number of levels allowed. Reaching the depth limit is silent, unlike reaching the other
    // limits.
    Block(b, "Self", 0, 0).Line(0, 0, 1, 0);
    Insert(b, "Self", 1, 0).P(0, "ENDBLK");
    TRecordingHost host;
    const TRecordingSink sink = Convert(File(b.Text, Insert(TDxf().Raw(""), "Self", 0, 0).Text), host);
    EXPECT_TRUE(host.Messages.empty());
    EXPECT_EQ(sink.Count("line"), DXF_Limits{}.MaxDepth);
  }
  // Ten levels of ten insertions: 10^10 lines, or as many empty insertions.
  for (bool withLine : {true, false}) {
    TDxf b;
    Block(b, "L0", 0, 0);
    if (withLine) b.Line(0, 0, 1, 0);
    b.P(0, "ENDBLK");
    // Levels are written from the bottom up because each one inserts the block just before it. The
    // eleven nested insertions from L10 down to L0 must fit within the default MaxDepth, or no
    // line would be reached.
    for (int level = 1; level <= 10; ++level) {
      Block(b, "L" + std::to_string(level), 0, 0);
      for (int i = 0; i < 10; ++i) Insert(b, "L" + std::to_string(level - 1), i, 0);
      b.P(0, "ENDBLK");
    }
    DXF_Limits limits;
    // Both limits are kept small so the test stays quick. With lines the 500 figures are reached
    // before the 5000 insertions; without lines no figure is ever made, so only the insertion
    // count can stop the walk.
    limits.MaxFigures = 500;
    limits.MaxInserts = 5000;
    TRecordingHost host;
    const TRecordingSink sink = Convert(File(b.Text, Insert(TDxf().Raw(""), "L10", 0, 0).Text), host, false, limits);
    ASSERT_EQ(host.Messages.size(), 1u) << withLine;
    EXPECT_NE(host.Messages[0].Text.find(withLine ? "500 figures" : "5000 times"), std::string::npos)
        << host.Messages[0].Text;
    // The figures made before the limit stay in the sink; nothing is rolled back.
    EXPECT_EQ(sink.Figs.size(), withLine ? 500u : 0u);
  }
}

TEST(DxfPolyline, VerticesLimitsAndClosing) {
  // The vertices zigzag between y 0 and 1, so no two are equal unless RepeatFirst adds one more at
  // the start point.
  auto plain = [](int N, bool Close, bool RepeatFirst) {
    TDxf e;
    e.P(0, "POLYLINE").P(8, "0").P(66, "1").P(70, Close ? "1" : "0");
    for (int i = 0; i < N; ++i) Vertex(e, i, i % 2);
    if (RepeatFirst) Vertex(e, 0, 0);
    return e.P(0, "SEQEND").P(8, "0").Text;
  };
  struct Case {
    const char* Name;
    std::string Entities;
    std::size_t Points;  // 0: no polyline
    bool Closed;
    const char* Message;
  } cases[] = {
      {"open", plain(3, false, false), 3, false, nullptr},
      {"closed flag", plain(3, true, false), 3, true, nullptr},
      {"last repeats the first", plain(3, false, true), 3, true, nullptr},
      {"8192 vertices", plain(8192, false, false), 8192, false, nullptr},
      {"8193 vertices", plain(8193, false, false), 0, false, "Polyline contained more than 8192 vertices"},
      {"no vertices", TDxf().P(0, "POLYLINE").P(8, "0").P(0, "SEQEND").P(8, "0").Text, 0, false,
       "Error reading POLYLINE entity"},
  };
  // In the row that repeats the first vertex, 3 + 1 vertices are read; the duplicate is dropped
  // and the polyline is closed instead, leaving 3 points. The 8192 and 8193 rows sit on either
  // side of the limit, and going past it loses the whole polyline rather than its tail.
  for (const auto& c : cases) {
    TRecordingHost host;
    const TRecordingSink sink = Convert(File("", c.Entities), host);
    if (c.Message) {
      ASSERT_EQ(host.Messages.size(), 1u) << c.Name;
      // The prefix includes the line end, so the message's first line must match completely; what
      // follows it is free.
      EXPECT_EQ(host.Messages[0].Text.rfind(std::string(c.Message) + "\r\n", 0), 0u) << host.Messages[0].Text;
      EXPECT_TRUE(sink.Figs.empty()) << c.Name;
      continue;
    }
    EXPECT_TRUE(host.Messages.empty()) << c.Name;
    ASSERT_EQ(sink.Figs.size(), 1u) << c.Name;
    EXPECT_EQ(sink.Figs[0].Points.size(), c.Points) << c.Name;
    EXPECT_EQ(sink.Figs[0].Closed, c.Closed) << c.Name;
  }
  {  // the file ends inside a POLYLINE
    TDxf f;
    // No SEQEND, ENDSEC or EOF follows. The unfinished POLYLINE is dropped, while the LINE read
    // before it stays in the document, which is why the entity count below is 1.
    f.Section("ENTITIES").Line(0, 0, 1, 1).P(0, "POLYLINE").P(8, "0").P(70, "0");
    Vertex(f, 0, 0);
    Vertex(f, 1, 1);
    TRecordingHost host;
    auto doc = Read(f.Text, host);
    ASSERT_EQ(host.Messages.size(), 2u);
    EXPECT_EQ(host.Messages[0].Text.rfind("Error reading POLYLINE entity\r\n", 0), 0u);
    EXPECT_EQ(host.Messages[1].Text, kDXFNoEntities);
    EXPECT_EQ(doc->TopLevelEntityCount(), 1);
  }
}

TEST(DxfPolyline, Meshes) {
  // Writes an M by N mesh: flag 16 on the POLYLINE marks the mesh and 64 each of its vertices.
  // Vertex i lies at (i % N, i / N), and Count is separate from M * N so that a mesh can be left
  // short.
  auto mesh = [](int M, int N, int Count, bool LastIsFirst) {
    TDxf e;
    e.P(0, "POLYLINE").P(8, "0").P(70, "16").P(71, std::to_string(M)).P(72, std::to_string(N));
    for (int i = 0; i < Count; ++i) {
      const bool last = LastIsFirst && i == Count - 1;
      Vertex(e, last ? 0 : i % N, last ? 0 : i / N, 64);
    }
    return e.P(0, "SEQEND").P(8, "0").Text;
  };
  {
    TRecordingHost host;
    // Eleven vertices where 3 x 4 needs 12: the mesh gives no figures and no message.
    EXPECT_TRUE(Convert(File("", mesh(3, 4, 11, false)), host).Figs.empty());
    EXPECT_TRUE(host.Messages.empty());
  }
  {  // a mesh whose last vertex equals its first keeps all 12
    TRecordingHost host;
    const TRecordingSink sink = Convert(File("", mesh(3, 4, 12, true)), host);
    EXPECT_TRUE(host.Messages.empty());
    // Three rows of 4 points come first, then four columns of 3 points, 7 polylines in all. A
    // plain polyline would drop the repeated vertex, but here that would break the grid.
    ASSERT_EQ(sink.Figs.size(), 7u);
    for (int r = 0; r < 3; ++r) EXPECT_EQ(sink.Figs[static_cast<std::size_t>(r)].Points.size(), 4u);
    for (int c = 3; c < 7; ++c) EXPECT_EQ(sink.Figs[static_cast<std::size_t>(c)].Points.size(), 3u);
    ExpectPoint(sink.Figs[2].Points[3], 0, 0, "the repeated first vertex");
  }
  {  // a mesh vertex without flag 64 fails the POLYLINE
    TDxf e;
    e.P(0, "POLYLINE").P(8, "0").P(70, "16").P(71, "1").P(72, "2");
    Vertex(e, 0, 0, 64);
    Vertex(e, 1, 0, 0);
    TRecordingHost host;
    EXPECT_TRUE(Convert(File("", e.P(0, "SEQEND").Text), host).Figs.empty());
    EXPECT_TRUE(host.Said("Error reading POLYLINE entity"));
  }
  // Flag 64 marks a polyface mesh, and 192 (128 + 64) its vertex positions. They must precede the
  // faces, whose numbers refer to them. All the faces are the same one repeated, since only their
  // count matters.
  auto polyface = [](int Faces, int A, int B, int C, int D) {
    TDxf e;
    e.P(0, "POLYLINE").P(8, "0").P(70, "64");
    Vertex(e, 0, 0, 192);
    Vertex(e, 10, 0, 192);
    Vertex(e, 10, 10, 192);
    for (int i = 0; i < Faces; ++i) Face(e, A, B, C, D);
    return e.P(0, "SEQEND").P(8, "0").Text;
  };
  {
    TRecordingHost host;
    auto doc = Read(File("", polyface(1, 1, -2, 3, 0)), host);
    const auto* pf = dynamic_cast<const Polyface_mesh_*>(doc->Layers[0]->Lists[0]->Entities[0].get());
    ASSERT_NE(pf, nullptr);
    ASSERT_EQ(pf->Faces.size(), 1u);
    // Numbers become 0-based and lose their sign: 1, -2, 3 turn into 0, 1, 2. The 0 for a missing
    // corner becomes -1, so the polygon has three points.
    EXPECT_EQ(pf->Faces[0], (Polyface_mesh_::Face{0, 1, 2, -1}));
    TRecordingSink sink;
    doc->ConvertToDrawing(sink, DXF_Page{}, false, false);
    ASSERT_EQ(sink.Figs.size(), 1u);
    EXPECT_EQ(sink.Figs[0].Kind, "polygon");
    EXPECT_EQ(sink.Figs[0].Points.size(), 3u);
  }
  {  // an index past the vertices makes no polygon
    TRecordingHost host;
    // Only 3 vertices exist, so corner 9 has nothing to refer to. The face is skipped without a
    // message.
    EXPECT_TRUE(Convert(File("", polyface(1, 1, 2, 9, 0)), host).Figs.empty());
    EXPECT_TRUE(host.Messages.empty());
  }
  {
    TRecordingHost host;
    EXPECT_EQ(Convert(File("", polyface(4096, 1, 2, 3, 0)), host).Figs.size(), 4096u);
    EXPECT_TRUE(host.Messages.empty());
  }
  {
    TRecordingHost host;
    // One face over the limit discards the whole mesh, not only the last face.
    EXPECT_TRUE(Convert(File("", polyface(4097, 1, 2, 3, 0)), host).Figs.empty());
    ASSERT_EQ(host.Messages.size(), 1u);
    EXPECT_EQ(host.Messages[0].Text.rfind("Polyface mesh contained more than 4096 faces\r\n", 0), 0u);
  }
}

TEST(DxfEntities, ColoursExtrusionsAndFaces) {
  TDxf t;
  // Gives layer G colour 3, green, so that a colour taken from the layer can be told from the red
  // and black ones.
  t.Section("TABLES").P(0, "TABLE").P(2, "LAYER").P(0, "LAYER").P(2, "G").P(62, "3").P(0, "ENDTAB").EndSec();
  TDxf e;
  // 256 means the layer's colour, and 0, outside any block, gives it as well. A negative number
  // counts by its absolute value, so -3 is green too. 7 comes out black, and 14 gives the same red
  // as 1.
  for (const char* colour : {"256", "0", "7", "14", "-3", "1"})
    e.P(0, "LINE").P(8, "G").P(62, colour).P(10, 0.0).P(20, 0.0).P(11, 1.0).P(21, 1.0);
  // Extrusion (0, 0, -1): a LINE keeps its coordinates, a CIRCLE is mirrored in x.
  e.P(0, "LINE").P(8, "G").P(62, "1").P(10, 10.0).P(20, 5.0).P(11, 20.0).P(21, 5.0).P(210, 0.0).P(220, 0.0)
      .P(230, -1.0);
  // A circle's centre is in object coordinates. For the normal (0, 0, -1) the object x axis is
  // (-1, 0, 0) and the y axis stays (0, 1, 0), so (10, 5) becomes (-10, 5). LINE points are world
  // coordinates already and are left alone.
  e.P(0, "CIRCLE").P(8, "G").P(62, "1").P(10, 10.0).P(20, 5.0).P(40, 2.0).P(210, 0.0).P(220, 0.0).P(230, -1.0);
  // A zero-length extrusion counts as (0, 0, 1).
  e.P(0, "CIRCLE").P(8, "G").P(62, "1").P(10, 10.0).P(20, 5.0).P(40, 2.0).P(210, 0.0).P(220, 0.0).P(230, 0.0);
  // A 3DFACE whose third and fourth corners coincide: three corners, closed.
  e.P(0, "3DFACE").P(8, "G").P(10, 0.0).P(20, 0.0).P(11, 5.0).P(21, 0.0).P(12, 5.0).P(22, 5.0).P(13, 5.0).P(23, 5.0);
  TRecordingHost host;
  // The tables are put ahead of everything File writes, so layer G has its colour before the first
  // entity uses it.
  const TRecordingSink sink = Convert(t.Text + File("", e.Text), host);
  EXPECT_TRUE(host.Messages.empty());
  // Six coloured lines, the extruded line, two circles and the face. The indices below depend on
  // this order.
  ASSERT_EQ(sink.Figs.size(), 10u);
  const TColor expected[] = {RGBColor(0, 255, 0), RGBColor(0, 255, 0), RGBColor(0, 0, 0),
                             RGBColor(255, 0, 0), RGBColor(0, 255, 0), RGBColor(255, 0, 0)};
  for (std::size_t i = 0; i < 6; ++i) EXPECT_EQ(sink.Figs[i].Colour, expected[i]) << i;
  ExpectPoint(sink.Figs[6].Points[0], 10, 5, "line with (0, 0, -1)");
  ExpectPoint(sink.Figs[6].Points[1], 20, 5, "line with (0, 0, -1)");
  ExpectPoint(sink.Figs[7].Points[0], -10, 5, "circle with (0, 0, -1)");
  ExpectPoint(sink.Figs[8].Points[0], 10, 5, "circle with a zero extrusion");
  EXPECT_EQ(sink.Figs[9].Kind, "polyline");
  EXPECT_EQ(sink.Figs[9].Points.size(), 3u);
  EXPECT_TRUE(sink.Figs[9].Closed);
  // Figures come grouped by class on their layer: lines first, then circles, then the face.
  EXPECT_EQ(sink.Figs[6].Kind, "line");
  EXPECT_EQ(sink.Figs[7].Kind, "circle");
}

// An arc's extents are its two end points plus each axis crossing it passes. With radius 10, 30 to
// 120 degrees runs from (8.66, 5) to (-5, 8.66) through (0, 10), so the box is (-5, 5) to (8.66,
// 10).
TEST(DxfEntities, ArcExtentsWalkTheQuarters) {
  struct Case {
    const char* Name;
    double Start, End;  // degrees
    TDoublePoint Min, Max;
  } cases[] = {
      {"30 to 120 passes 90", 30, 120, {std::cos(2 * pi / 3) * 10, std::sin(pi / 6) * 10, 0}, {std::cos(pi / 6) * 10, 10, 0}},
      {"350 to 10 passes 0", 350, 10, {std::cos(pi / 18) * 10, -std::sin(pi / 18) * 10, 0}, {10, std::sin(pi / 18) * 10, 0}},
      {"450 to -30: 90 to 330", 450, -30, {-10, -10, 0}, {std::cos(pi / 6) * 10, 10, 0}},
  };
  for (const auto& c : cases) {
    Arc_ a(TDoublePoint{0, 0, 1}, 1, c.Start, c.End, 10, TDoublePoint{0, 0, 0});
    constexpr double inf = std::numeric_limits<double>::infinity();
    // UpdateExtents only widens the box it is given, so it starts inverted and the first point
    // sets both corners.
    TDoublePoint mx{-inf, -inf, -inf}, mn{inf, inf, inf};
    a.UpdateExtents(mx, mn);
    EXPECT_NEAR(mn.x, c.Min.x, 1e-9) << c.Name;
    EXPECT_NEAR(mn.y, c.Min.y, 1e-9) << c.Name;
    EXPECT_NEAR(mx.x, c.Max.x, 1e-9) << c.Name;
    EXPECT_NEAR(mx.y, c.Max.y, 1e-9) << c.Name;
    // The stored angle is only converted to radians, not brought into one turn: 450 degrees stays
    // 2.5 pi, although the extents treat it as 90.
    EXPECT_DOUBLE_EQ(a.StartAngle, c.Start * pi / 180) << c.Name;
  }
}

TEST(DxfPlacement, HalfTheExtentsAndTheAxes) {
  const std::string entities = TDxf().Line(0, 0, 200, 100).P(0, "ARC").P(8, "0").P(10, 100.0).P(20, 50.0)
                                   .P(40, 10.0).P(50, 0.0).P(51, 90.0).P(0, "POINT").P(8, "0").P(10, 5.0).P(20, 5.0)
                                   .Text;
  // There is no header, so the extents come from the entities: 200 x 100, with the arc and the
  // point inside the line's box.
  const std::string text = TDxf().Section("ENTITIES").Raw(entities).EndSec().Eof().Text;
  struct Case {
    const char* Name;
    DXF_Page Page;
    double Shift;  // the drawing moved right by
    TDoublePoint Centre;
    double Start, End;
  } cases[] = {
      {"y up", {297, 210, false, false}, 0, {148.5, 105, 0}, 0, pi / 2},
      {"moved to start at (1000, 0) lands 1000 further right", {297, 210, false, false}, 1000, {1148.5, 105, 0}, 0,
       pi / 2},
      {"y down", {297, 210, true, false}, 0, {148.5, 105, 0}, 3 * pi / 2, 2 * pi},
      {"x leftwards", {297, 210, false, true}, 0, {148.5, 105, 0}, pi / 2, pi},
  };
  // Half the spare room is added on each side: (297 - 200) / 2 = 48.5 and (210 - 100) / 2 = 55,
  // which takes the centre (100, 50) to (148.5, 105). The offset depends on the size of the
  // extents, not their position, so a shift of 1000 stays visible. Flipping an axis mirrors the
  // arc: 0 to 90 degrees becomes 270 to 360 with y down, and 90 to 180 with x leftwards.
  for (const auto& c : cases) {
    TRecordingHost host;
    auto doc = Read(text, host);
    if (c.Shift != 0) {
      // The same file moved: extents as a header would give them.
      doc->ExtMin.x += c.Shift;
      doc->ExtMax.x += c.Shift;
      // The entities must move together with the extents, or the drawing would no longer lie
      // inside them. The POINT stays where it was, as this conversion does not import points.
      for (auto& e : doc->Layers[0]->FindList("Line_")->Entities) {
        auto* l = static_cast<Line_*>(e.get());
        l->Point.x += c.Shift;
        l->EndPoint.x += c.Shift;
      }
      static_cast<Arc_*>(doc->Layers[0]->FindList("Arc_")->Entities[0].get())->Point.x += c.Shift;
    }
    TRecordingSink sink;
    EXPECT_EQ(doc->ConvertToDrawing(sink, c.Page, false, false), 1) << c.Name;
    EXPECT_EQ(sink.Layers, std::vector<std::string>{"DXFLayer"});
    ASSERT_EQ(sink.Figs.size(), 2u) << c.Name;  // no vertex: points are not imported
    const TFig& line = sink.Figs[0];
    ExpectPoint({(line.Points[0].x + line.Points[1].x) / 2, (line.Points[0].y + line.Points[1].y) / 2, 0},
                c.Centre.x, c.Centre.y, c.Name);
    EXPECT_NEAR(sink.Figs[1].Start, c.Start, 1e-12) << c.Name;
    EXPECT_NEAR(sink.Figs[1].End, c.End, 1e-12) << c.Name;
  }
  {
    TRecordingHost host;
    auto doc = Read(text, host);
    TRecordingSink sink;
    // The first true keeps the layer name from the file instead of the single "DXFLayer"; the
    // second imports the POINT as a vertex.
    doc->ConvertToDrawing(sink, DXF_Page{}, true, true);
    EXPECT_EQ(sink.Layers, std::vector<std::string>{"0"});
    EXPECT_EQ(sink.Count("vertex"), 1);
  }
}

TEST(DxfPlacement, CancelWhileConverting) {
  TDxf e;
  for (int i = 0; i < 300; ++i) e.Line(i, 0, i, 1);
  TRecordingHost host;
  // Only converting is cancelled; the reading limit stays negative, so the same host lets Read
  // finish.
  host.CancelConvertingAt = 128;
  auto doc = Read(File("", e.Text), host);
  // ConvertToDrawing is called directly because the exception would leave the Convert helper and
  // take its sink along. Here the partial result survives and can be counted.
  TRecordingSink sink;
  EXPECT_THROW(doc->ConvertToDrawing(sink, DXF_Page{}, false, false, DXF_Limits{}, &host), DXF_cancelled);
  // An exact count, so a progress report has to fall at 128 finished entities. Reporting at steps
  // that miss 128 would stop later and change it.
  EXPECT_EQ(sink.Figs.size(), 128u);
}
