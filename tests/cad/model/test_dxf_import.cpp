// The drawing's DXF import: the layer it makes and what it selects, the
// placement on the view's page and axes, the insert events, the reader's
// boxes answered through the prompts, and the errors that import nothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <fstream>
#include <numbers>

#include "cad/editor/drawbox.h"
#include "cad/model/drawing.h"
#include "cad/model/dxf_import.h"
#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/text.h"
#include "platform/system/scripted_prompts.h"
#include "tests/cad/dxf/dxf_fixture.h"

using namespace orv;
using dxftest::TDxf;

namespace {

constexpr double pi = std::numbers::pi;

// A document shown by a view with an A4 landscape page, y up.
struct TPage {
  TDLDrawBox View;
  TDLDrawing Doc{&View};
  TScriptedPrompts Prompts;
  int Inserted = 0;  // events of the last import (all with reason 0)
  TPage() {
    View.SetWorkWidth(297);
    View.SetWorkHeight(210);
    View.SetVerticalZero(TVertZero::vzBottom);
    Doc.OnObjectInserted = [this](void*, TInsertReason R) { Inserted += R == TInsertReason::irInserted; };
  }
  bool Import(const std::string& Text, const TDXFImportOptions& Options = {}) {
    Inserted = 0;
    return ImportDXFBytes(Doc, Text, QStringLiteral("test.dxf"), Prompts, Options);
  }
  std::vector<std::string> LayerNames() const {
    std::vector<std::string> n;
    for (const auto& l : Doc.Layers()) n.push_back(l->FName);
    return n;
  }
  int SelectedCount() const {
    int n = 0;
    for (const auto& f : Doc.Figures()) n += f->FSelected != 0;
    return n;
  }
};

std::string Entities(const std::string& Body) { return TDxf().Section("ENTITIES").Raw(Body).EndSec().Eof().Text; }

}  // namespace

TEST(DxfImport, OneLayerPerImportItsFiguresSelected) {
  TPage p;
  const std::string text = Entities(TDxf().Line(0, 0, 200, 100).Circle(100, 50, 5).P(0, "POINT").P(8, "0")
                                        .P(10, 1.0).P(20, 1.0).Text);
  ASSERT_TRUE(p.Import(text));
  ASSERT_TRUE(p.Import(text));
  EXPECT_EQ(p.LayerNames(), (std::vector<std::string>{"Base Layer", "DXFLayer", "DXFLayer"}));
  // Two figures per import (no points), each with its event, and one more for the import.
  ASSERT_EQ(p.Doc.FigureCount(), 4);
  EXPECT_EQ(p.Inserted, 3);
  for (int i = 0; i < 4; ++i) {
    const TFigure* f = p.Doc.FigureAt(i);
    EXPECT_EQ(f->FLayer, p.Doc.GetLayer(i < 2 ? 1 : 2)) << i;
    EXPECT_EQ(f->FSelected != 0, i >= 2) << i;  // exactly the last import's figures
  }
  // Extents (0, 0)-(200, 100) land centred on the 297 x 210 page.
  const auto* line = dynamic_cast<const TLine*>(p.Doc.FigureAt(0));
  ASSERT_NE(line, nullptr);
  EXPECT_DOUBLE_EQ((line->GetPoint(1).x + line->GetPoint(2).x) / 2, 148.5);
  EXPECT_DOUBLE_EQ((line->GetPoint(1).y + line->GetPoint(2).y) / 2, 105.0);
  EXPECT_EQ(line->FPenWidth, 1);
  EXPECT_TRUE(p.Prompts.Calls().empty());
}

TEST(DxfImport, IntoAGivenLayer) {
  // As the main window's "Import dxf" runs it: into the active layer.
  TPage p;
  const std::int32_t work = p.Doc.AddLayer("Work");
  TDXFImportOptions o;
  o.IntoLayer = work;
  ASSERT_TRUE(p.Import(Entities(TDxf().Line(0, 0, 10, 0).Text), o));
  ASSERT_TRUE(p.Import(Entities(TDxf().Line(0, 0, 10, 0).Circle(5, 5, 1).Text), o));
  EXPECT_EQ(p.LayerNames(), (std::vector<std::string>{"Base Layer", "Work"}));
  ASSERT_EQ(p.Doc.FigureCount(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(p.Doc.FigureAt(i)->FLayer, p.Doc.GetLayer(work)) << i;
    EXPECT_EQ(p.Doc.FigureAt(i)->FSelected != 0, i >= 1) << i;
  }
}

TEST(DxfImport, PerLayerMakesTheTablesLayersInOrder) {
  TPage p;
  TDxf f;
  f.Section("TABLES").P(0, "TABLE").P(2, "LAYER");
  for (const char* name : {"Ground", "Empty", "Water"}) f.P(0, "LAYER").P(2, name).P(62, "5");
  f.P(0, "ENDTAB").EndSec();
  f.Section("ENTITIES").Line(0, 0, 10, 0, "Water").Line(0, 0, 0, 10, "Ground").Line(0, 0, 5, 5, "Other").EndSec();
  TDXFImportOptions o;
  o.PerLayer = true;
  ASSERT_TRUE(p.Import(f.Eof().Text, o));
  EXPECT_EQ(p.LayerNames(), (std::vector<std::string>{"Base Layer", "Ground", "Empty", "Water", "Other"}));
  ASSERT_EQ(p.Doc.FigureCount(), 3);
  EXPECT_EQ(p.Doc.FigureAt(0)->FLayer, p.Doc.GetLayer(1));
  EXPECT_EQ(p.Doc.FigureAt(1)->FLayer, p.Doc.GetLayer(3));
  EXPECT_EQ(p.Doc.FigureAt(0)->FPenColor, RGBColor(0, 0, 255));
  EXPECT_EQ(p.SelectedCount(), 0);
}

TEST(DxfImport, TopDownAxisFlipsPointsAndArcs) {
  TPage p;
  p.View.SetVerticalZero(TVertZero::vzTop);
  const std::string text = Entities(TDxf().Line(0, 0, 200, 100).P(0, "ARC").P(8, "0").P(10, 100.0).P(20, 80.0)
                                        .P(40, 10.0).P(50, 0.0).P(51, 90.0).P(0, "TEXT").P(8, "0").P(10, 20.0)
                                        .P(20, 30.0).P(40, 4.0).P(1, "Crest").Text);
  ASSERT_TRUE(p.Import(text));
  ASSERT_EQ(p.Doc.FigureCount(), 3);
  const auto* line = dynamic_cast<const TLine*>(p.Doc.FigureAt(0));
  ASSERT_NE(line, nullptr);
  // x + 48.5; y taken off its offset (-55), then 210 - y.
  EXPECT_DOUBLE_EQ(line->GetPoint(1).y, 210 - 55.0);
  EXPECT_DOUBLE_EQ(line->GetPoint(2).y, 210 - 155.0);
  const auto* arc = dynamic_cast<const TArc*>(p.Doc.FigureAt(1));
  ASSERT_NE(arc, nullptr);
  EXPECT_DOUBLE_EQ(arc->FStartAngle, 3 * pi / 2);
  EXPECT_DOUBLE_EQ(arc->FEndAngle, 2 * pi);
  EXPECT_EQ(arc->FArcStyle, TArcStyle::asOpen);
  const auto* text2 = dynamic_cast<const TText*>(p.Doc.FigureAt(2));
  ASSERT_NE(text2, nullptr);
  EXPECT_EQ(text2->FText, "Crest");
  EXPECT_EQ(text2->FFont.Name, "Arial");
  EXPECT_EQ(text2->FFont.Charset, 0);
}

TEST(DxfImport, ReadBoxesAnsweredThroughThePrompts) {
  const std::string text = Entities(TDxf().Line(0, 0, 10, 10).P(0, "CIRCLE").P(8, "0").P(40, "1,5")
                                        .Line(0, 0, 20, 20).Text);
  {
    TPage p;
    p.Prompts.AnswerMessage(TMsgResult::Ok);
    ASSERT_TRUE(p.Import(text));
    ASSERT_EQ(p.Prompts.Calls().size(), 1u);
    EXPECT_EQ(p.Prompts.Calls()[0].Caption, "DXF read error warning");
    EXPECT_EQ(p.Prompts.Calls()[0].Buttons, TMsgButtons::OkCancel);
    EXPECT_TRUE(p.Prompts.Calls()[0].Text.startsWith("Invalid Floating point conversion\r\nError occured at or near"));
    EXPECT_EQ(p.Doc.FigureCount(), 2);
  }
  {
    TPage p;
    p.Prompts.AnswerMessage(TMsgResult::Cancel);
    p.Prompts.AnswerMessage(TMsgResult::Ok);
    ASSERT_TRUE(p.Import(text));
    ASSERT_EQ(p.Prompts.Calls().size(), 2u);
    EXPECT_EQ(p.Prompts.Calls()[1].Caption, "DXF Read Error");
    EXPECT_EQ(p.Prompts.Calls()[1].Text, "User aborted");
    EXPECT_EQ(p.Prompts.Calls()[1].Icon, TMsgIcon::Warning);
    EXPECT_EQ(p.Doc.FigureCount(), 1);  // what was read is converted
    EXPECT_EQ(p.Prompts.UnansweredCount(), 0);
  }
}

TEST(DxfImport, FailuresImportNothingAndSayWhy) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  struct Case {
    const char* Name;
    QString File;       // empty: the text below
    std::string Text;
    const char* Reason;
  };
  TDxf attribs;
  attribs.Section("BLOCKS").P(0, "BLOCK").P(8, "0").P(2, "B").P(10, 0.0).P(20, 0.0);
  attribs.P(0, "INSERT").P(8, "0").P(66, "1").P(2, "B").P(10, 0.0).P(20, 0.0);
  for (int i = 0; i < 17; ++i) attribs.P(0, "ATTRIB").P(8, "0").P(1, "v").P(2, "T");
  attribs.P(0, "SEQEND").P(0, "ENDBLK").EndSec();
  attribs.Section("ENTITIES").Line(0, 0, 1, 1).EndSec().Eof();
  // A name longer than 255 characters is used whole.
  const QString longName = dir.filePath(QString(300, QLatin1Char('d')).left(200) + QStringLiteral(".dxf"));
  const Case cases[] = {
      {"a file that does not exist", dir.filePath(QStringLiteral("missing.dxf")), "", "missing.dxf"},
      {"a folder", dir.path(), "", ""},
      {"17 attributes in a block definition", QString(), attribs.Text, "This version only handles 16 ATTRIBs"},
  };
  for (const auto& c : cases) {
    TPage p;
    const bool ok = c.File.isEmpty() ? p.Import(c.Text) : ImportDXF(p.Doc, c.File, p.Prompts);
    EXPECT_FALSE(ok) << c.Name;
    EXPECT_EQ(p.Doc.LayerCount(), 1) << c.Name;
    EXPECT_EQ(p.Doc.FigureCount(), 0) << c.Name;
    ASSERT_EQ(p.Prompts.Calls().size(), 1u) << c.Name;
    EXPECT_EQ(p.Prompts.Calls()[0].Caption, kDXFImportCaption) << c.Name;
    EXPECT_TRUE(p.Prompts.Calls()[0].Text.contains(QString::fromLatin1(c.Reason))) << c.Name;
    EXPECT_EQ(p.Inserted, 0) << c.Name;
  }
  {
    std::ofstream(longName.toStdString(), std::ios::binary) << Entities(TDxf().Line(0, 0, 1, 1).Text);
    TPage p;
    EXPECT_TRUE(ImportDXF(p.Doc, longName, p.Prompts));
    EXPECT_EQ(p.Doc.FigureCount(), 1);
  }
}

// Entities of kinds the reader does not take are told once, by kind and
// number, after what it takes has been imported; a file of nothing else says
// so and leaves the drawing as it was.
TEST(DxfImport, EntitiesNotTakenAreToldOnceAndAFileOfNothingElseChangesNothing) {
  auto lwpolylines = [](TDxf& f, int N) {
    for (int i = 0; i < N; ++i)
      f.P(0, "LWPOLYLINE").P(8, "0").P(90, "2").P(10, 0.0).P(20, 0.0).P(10, 5.0 + i).P(20, 5.0);
  };
  struct Case {
    const char* Name;
    bool WithLine;
    bool Imported;
    int Figures;
  } cases[] = {{"with a line", true, true, 1}, {"nothing else", false, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TDxf body;
    lwpolylines(body, 12);
    if (c.WithLine) body.Line(0, 0, 20, 10);
    body.P(0, "HATCH").P(8, "0").P(2, "SOLID");
    TPage p;
    EXPECT_EQ(p.Import(Entities(body.Text)), c.Imported);
    EXPECT_EQ(p.Doc.FigureCount(), c.Figures);
    EXPECT_EQ(p.LayerNames().size(), c.Imported ? 2u : 1u);
    EXPECT_EQ(p.Inserted, c.Imported ? 2 : 0);
    ASSERT_EQ(p.Prompts.Calls().size(), 1u);
    EXPECT_EQ(p.Prompts.Calls()[0].Caption, kDXFImportCaption);
    EXPECT_EQ(p.Prompts.Calls()[0].Text, "12 LWPOLYLINE and 1 HATCH entities were not imported.");
  }
  // A file that holds only what the reader takes says nothing more.
  TPage p;
  ASSERT_TRUE(p.Import(Entities(TDxf().Line(0, 0, 20, 10).Text)));
  EXPECT_TRUE(p.Prompts.Calls().empty());
}

TEST(DxfImport, AFileWithUnsetExtentsLandsOnThePage) {
  // Hand-written: unset header extents, CLASSES and OBJECTS sections, a
  // viewport table with a handle first, CR LF lines.
  TPage p;
  ASSERT_TRUE(ImportDXF(p.Doc, QStringLiteral(ORV_FIXTURES "/dxf/slope_section.dxf"), p.Prompts));
  EXPECT_TRUE(p.Prompts.Calls().empty());
  ASSERT_GE(p.Doc.FigureCount(), 6);
  for (const auto& f : p.Doc.Figures()) {
    for (int i = 1; i <= 2; ++i) {
      const TDoublePoint pt = f->GetPoint(i);
      EXPECT_GE(pt.x, 0) << f->ClassName();
      EXPECT_LE(pt.x, 297) << f->ClassName();
      EXPECT_GE(pt.y, 0) << f->ClassName();
      EXPECT_LE(pt.y, 210) << f->ClassName();
    }
  }
}

TEST(DxfImport, ProgressCancelAndLimits) {
  TDxf body;
  for (int i = 0; i < 400; ++i) body.Line(i, 0, i, 1);
  const std::string text = Entities(body.Text);
  {  // cancelled while reading: nothing at all
    TPage p;
    TDXFImportOptions o;
    o.Progress = [](IDXFHost::Stage S, std::int64_t, std::int64_t) { return S != IDXFHost::Stage::Reading; };
    EXPECT_FALSE(p.Import(text, o));
    EXPECT_EQ(p.Doc.LayerCount(), 1);
    EXPECT_EQ(p.Doc.FigureCount(), 0);
    EXPECT_TRUE(p.Prompts.Calls().empty());
  }
  {  // cancelled while converting: what was made stays
    TPage p;
    TDXFImportOptions o;
    o.Progress = [](IDXFHost::Stage S, std::int64_t Done, std::int64_t Total) {
      EXPECT_LE(Done, Total);
      return S == IDXFHost::Stage::Reading || Done < 128;
    };
    EXPECT_TRUE(p.Import(text, o));
    EXPECT_EQ(p.Doc.FigureCount(), 128);
    EXPECT_EQ(p.Inserted, 128 + 1);
  }
  {  // the figure limit ends the import with a message, keeping what was made
    TPage p;
    TDXFImportOptions o;
    o.Limits.MaxFigures = 100;
    EXPECT_TRUE(p.Import(text, o));
    EXPECT_EQ(p.Doc.FigureCount(), 100);
    ASSERT_EQ(p.Prompts.Calls().size(), 1u);
    EXPECT_TRUE(p.Prompts.Calls()[0].Text.contains(QStringLiteral("100 figures")));
  }
}
