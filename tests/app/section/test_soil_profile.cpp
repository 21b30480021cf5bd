// Soil profiles: the drawing tool cut to the soil region, reshaping by drags
// and the main window's replays, the point commands of the properties
// dialog, the material menu and renumbering, the record and the look.
#include <gtest/gtest.h>

#include <QAction>

#include <algorithm>
#include <limits>

#include "analysis/section/geometry.h"
#include "app/section/section_kinds.h"
#include "app/section/section_scan.h"
#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "cad/render/color_text.h"
#include "cad/model/selection.h"
#include "cad/figures/figure_menu.h"
#include "cad/figures/layer.h"
#include "record_helpers.h"
#include "section_fixture.h"

namespace orv::test {
namespace {

const TDoublePointArr kSurface = {{10, 60}, {40, 60}, {60, 40}, {90, 40}};
const TSoilMaterial kClay = Soil("18.00", "20.00", "30.00", "5.00");

bool Near(const TDoublePoint& A, const TDoublePoint& B, double Tol = 1e-6) {
  return std::abs(A.x - B.x) < Tol && std::abs(A.y - B.y) < Tol;
}

// A section with its ground surface made in code, as a project read from a file has it.
struct TProfileFixture : TSectionFixture {
  explicit TProfileFixture(bool WithSurface = true) {
    if (WithSurface) {
      surface = static_cast<TSurface*>(D().AppendFigure(TPolyline::Create<TSurface>(
          kSurface, 3, psSolid, clMaroon, bsSolid, clBlack, 0, false, D().GetLayer(0), 1, &D())));
      EXPECT_TRUE(state.Rebuild(D()));
    }
    D().Refresh();
  }
  // Draws a profile with the tool, ended by a right click, and returns to the selection tool.
  TSoilProfile* DrawProfile(std::initializer_list<TDoublePoint> Clicks, const TDoublePoint& End) {
    const std::int32_t before = D().FigureCount();
    DrawAndEnd("TSoilProfile", Clicks, End);
    cad.SetTool(TDraftel::tkSelect, "");
    return D().FigureCount() > before ? dynamic_cast<TSoilProfile*>(Last()) : nullptr;
  }
  // A profile appended in code.
  TSoilProfile* AddProfile(const TDoublePointArr& Points, std::int32_t Material = 0) {
    auto p = TPolyline::Create<TSoilProfile>(Points, 1, psSolid, clGray, bsSolid, clInfoBk, 0, true, D().GetLayer(0),
                                             1, &D());
    p->FLabelPoint = ProfileLabelPoint(Points);
    p->FMaterial = Material;
    auto* raw = static_cast<TSoilProfile*>(D().AppendFigure(std::move(p)));
    D().Refresh();
    return raw;
  }
  // The main window's answer to a moved figure: the figure's finished drag
  // replayed with a grip that moves no point.
  void ReplayMoves() {
    D().OnFigureMoved = [this](void*, TFigure* F, double, double) { Replay(F); };
  }
  void Replay(TFigure* F) {
    TModPoint grip(F, gkRadius, 0, 0, 0.0, 0.0, 0.0, 0, 0.0);
    F->GripDragDone(&D(), &grip, nullptr, 0.0, 0.0, 0);
  }
  void Drag(const TDoublePoint& From, const TDoublePoint& To) {
    Press(From.x, From.y);
    Move(From.x + 0.5, From.y + 0.5, Qt::LeftButton);
    Move(To.x, To.y, Qt::LeftButton);
    Release(To.x, To.y);
  }
  std::string LastMessage() const {
    return prompts.Calls().empty() ? std::string() : prompts.Calls().back().Text.toStdString();
  }

  TSurface* surface = nullptr;
};

TEST(SoilProfileTool, CutsTheProfileToTheSoilRegionOrRefusesIt) {
  // Upper edge of the rectangle 20..80 x 20..70 cut by the surface.
  const TDoublePointArr across = {{20, 20}, {80, 20}, {80, 40}, {60, 40}, {40, 60}, {20, 60}};
  const struct {
    const char* name;
    bool surface;
    std::initializer_list<TDoublePoint> clicks;
    const char* message;  // nullptr: a profile is made
    bool toolStays;
  } cases[] = {
      {"no surface", false, {{20, 50}, {30, 50}, {30, 40}}, "There is no soil surface present.", false},
      {"above the ground", true, {{20, 70}, {80, 70}, {80, 65}, {20, 65}},
       "Soil profiles must lie within soil surface area.", true},
      {"across the surface", true, {{20, 70}, {80, 70}, {80, 20}, {20, 20}}, nullptr, true},
      {"drawn right to left", true, {{80, 20}, {20, 20}, {20, 70}, {80, 70}}, nullptr, true},
  };
  for (const auto& c : cases) {
    TProfileFixture f(c.surface);
    f.DrawAndEnd("TSoilProfile", c.clicks, {50, 90});
    EXPECT_EQ(f.cad.ToolKind(), c.toolStays ? TDraftel::tkCreate : TDraftel::tkSelect) << c.name;
    if (c.message) {
      EXPECT_EQ(f.D().FigureCount(), c.surface ? 1 : 0) << c.name;
      ASSERT_EQ(f.prompts.Calls().size(), 1u) << c.name;
      EXPECT_EQ(f.LastMessage(), c.message) << c.name;
      EXPECT_EQ(f.prompts.Calls()[0].Caption.toStdString(), "Error") << c.name;
      EXPECT_EQ(f.prompts.Calls()[0].Icon, TMsgIcon::Error) << c.name;
      continue;
    }
    EXPECT_TRUE(f.prompts.Calls().empty()) << c.name;
    auto* p = dynamic_cast<TSoilProfile*>(f.Last());
    ASSERT_NE(p, nullptr) << c.name;
    EXPECT_EQ(p->FCaption, kKindSoilProfile);
    EXPECT_TRUE(SameVertexSet(p->CopyPoints(), across)) << c.name;
    EXPECT_TRUE(Near(p->FLabelPoint, ageom::PolygonCentroid(across))) << c.name;
    EXPECT_TRUE(p->FClosed);
    EXPECT_EQ(p->FMaterial, 0);
    EXPECT_EQ(p->FPenColor, clGray);
    EXPECT_EQ(p->FPenWidth, 1);
    EXPECT_EQ(p->FBrushColor, clInfoBk);
  }
}

TEST(SoilProfileTool, ADeepProfileIsNotCutAtTheRegionsBase) {
  TProfileFixture f;
  // The surface's own region ends 1000 below its lowest vertex (at -960); this profile reaches below that.
  TSoilProfile* p = f.DrawProfile({{20, 50}, {30, 50}, {30, -1500}, {20, -1500}}, {25, 55});
  ASSERT_NE(p, nullptr);
  EXPECT_TRUE(SameVertexSet(p->CopyPoints(), {{20, 50}, {30, 50}, {30, -1500}, {20, -1500}}));
}

TEST(SoilProfileDrag, AVertexDraggedIntoTheAirIsCutAtTheGround) {
  TProfileFixture f;
  TSoilProfile* p = f.DrawProfile({{20, 20}, {35, 20}, {35, 50}, {20, 50}}, {25, 55});
  ASSERT_NE(p, nullptr);
  f.Click(27, 35);  // inside: selects it
  ASSERT_TRUE(p->FSelected);
  f.Drag({35, 50}, {35, 80});
  EXPECT_TRUE(SameVertexSet(p->CopyPoints(), {{20, 20}, {35, 20}, {35, 60}, {25, 60}, {20, 50}}));
  EXPECT_TRUE(Near(p->FLabelPoint, ageom::PolygonCentroid(p->CopyPoints())));
  EXPECT_TRUE(f.prompts.Calls().empty());
}

TEST(SoilProfileDrag, TheWholeProfileDraggedOutIsRefusedAndComesBack) {
  TProfileFixture f;
  f.ReplayMoves();
  TSoilProfile* p = f.DrawProfile({{20, 20}, {35, 20}, {35, 50}, {20, 50}}, {25, 55});
  ASSERT_NE(p, nullptr);
  f.Click(27, 35);
  ASSERT_TRUE(p->FSelected);
  const TDoublePointArr before = p->CopyPoints();
  const TDoublePoint label = p->FLabelPoint;
  const std::int32_t steps = f.UndoSteps();
  f.Drag({27, 35}, {27, 90});  // 55 up: wholly above the ground
  ASSERT_EQ(f.prompts.Calls().size(), 1u);
  EXPECT_EQ(f.LastMessage(), "Soil profiles must lie beneath soil surface area.");
  EXPECT_EQ(f.prompts.Calls()[0].Caption.toStdString(), "Error");
  EXPECT_TRUE(SameXY(p->CopyPoints(), before));
  EXPECT_TRUE(Near(p->FLabelPoint, label));
  EXPECT_EQ(f.UndoSteps(), steps + 1);  // the move's own step stays; undoing it changes nothing

  // A move that stays partly below the ground is kept, cut at the ground.
  f.Drag({27, 35}, {27, 40});
  EXPECT_EQ(f.prompts.Calls().size(), 1u);
  EXPECT_TRUE(SameVertexSet(p->CopyPoints(), {{20, 25}, {35, 25}, {35, 55}, {20, 55}}));
  EXPECT_TRUE(Near(p->FLabelPoint, {27.5, 40}));
}

TEST(SoilProfileDrag, ARefitAfterARecordedSurfaceDragPutsTheProfileBackWithoutUndoingTheDrag) {
  TProfileFixture f;
  TSoilProfile* p = f.AddProfile({{12, 55}, {20, 55}, {20, 58}, {12, 58}});
  const TDoublePointArr before = p->CopyPoints();
  SelectByClick(f.D(), 0, f.surface, false);
  f.D().Refresh();
  f.Drag({10, 60}, {10, 40});  // the ground now lies below the profile
  ASSERT_TRUE(SameXY(f.surface->CopyPoints(), {{10, 40}, {40, 60}, {60, 40}, {90, 40}}));
  const std::int32_t steps = f.UndoSteps();
  ASSERT_GT(steps, 0);
  const TUndoAction& dragged = *f.D().UndoList()[static_cast<std::size_t>(steps) - 1];

  f.Replay(p);  // as the main window does after the surface changed
  EXPECT_EQ(f.LastMessage(), "Soil profiles must lie beneath soil surface area.");
  EXPECT_TRUE(SameXY(p->CopyPoints(), before));
  EXPECT_TRUE(SameXY(f.surface->CopyPoints(), {{10, 40}, {40, 60}, {60, 40}, {90, 40}}));
  EXPECT_EQ(f.UndoSteps(), steps);
  EXPECT_EQ(f.D().UndoList()[static_cast<std::size_t>(steps) - 1].get(), &dragged);
  // The surface drag is still the step an undo takes back.
  f.D().Undo();
  EXPECT_TRUE(SameXY(f.surface->CopyPoints(), kSurface));
  EXPECT_TRUE(SameXY(p->CopyPoints(), before));
}

TEST(SoilProfileDrag, WithoutAGroundSurfaceTheDragStaysUncut) {
  TProfileFixture f(false);
  TSoilProfile* p = f.AddProfile({{20, 20}, {35, 20}, {35, 50}, {20, 50}});
  SelectByClick(f.D(), 0, p, false);
  f.D().Refresh();
  f.Drag({35, 50}, {35, 80});
  EXPECT_TRUE(SameXY(p->CopyPoints(), {{20, 20}, {35, 20}, {35, 80}, {20, 50}}));
  EXPECT_TRUE(f.prompts.Calls().empty());
}

TEST(SoilProfilePoints, RemovalAboveThreeVerticesIsCutAtTheGroundInsertionAtSegmentMiddles) {
  TProfileFixture f;
  // Removing vertex 2 leaves an edge from (30, 58) to (75, 38) that runs over the slope.
  TSoilProfile* p = f.AddProfile({{30, 58}, {50, 45}, {75, 38}, {75, 20}, {30, 20}});
  ASSERT_TRUE(p->RemoveVertex(2));
  const TDoublePointArr cut = p->CopyPoints();
  EXPECT_EQ(cut.size(), 7u);
  EXPECT_TRUE(std::any_of(cut.begin(), cut.end(), [](const TDoublePoint& v) { return Near(v, {60, 40}, 1e-4); }));
  for (const TDoublePoint& v : cut) EXPECT_LE(v.y, v.x < 40 ? 60.0001 : v.x > 60 ? 40.0001 : 100.0001 - v.x);
  EXPECT_TRUE(Near(p->FLabelPoint, ageom::PolygonCentroid(cut)));

  TSoilProfile* r = f.AddProfile({{20, 20}, {36, 20}, {36, 50}, {20, 50}});
  ASSERT_TRUE(r->InsertVertexAfter(1));
  EXPECT_TRUE(SameXY(r->CopyPoints(), {{20, 20}, {28, 20}, {36, 20}, {36, 50}, {20, 50}}));
  ASSERT_TRUE(r->RemoveVertex(2));
  ASSERT_TRUE(r->RemoveVertex(1));
  EXPECT_EQ(r->FPointCount, 3);
  EXPECT_FALSE(r->RemoveVertex(1));  // a triangle keeps its three vertices
  EXPECT_EQ(r->FPointCount, 3);
  EXPECT_TRUE(Near(r->FLabelPoint, ageom::PolygonCentroid(r->CopyPoints())));
  EXPECT_TRUE(f.prompts.Calls().empty());
}

TEST(SoilProfileMaterial, MenuListsTheSoilsAndItsItemsChooseTheMaterial) {
  TProfileFixture f;
  TSoilProfile* p = f.AddProfile({{20, 20}, {36, 20}, {36, 50}, {20, 50}});
  TFigureMenu menu;
  menu.addAction(QStringLiteral("stale"));
  std::int32_t tag = 20;
  p->AddMenuItems(&menu, tag);
  ASSERT_EQ(menu.actions().size(), 1);  // no soils: a single separator
  EXPECT_TRUE(menu.actions()[0]->isSeparator());
  EXPECT_EQ(tag, 21);

  f.host.Soils = {kClay, Soil("19.00", "21.00", "28.00", "0.00", "Sand", "clYellow"),
                  Soil("17.00", "19.00", "25.00", "2.00", "\xC1\xF1\xE3\xE9\xEB\xEF\xF2", "$00030201")};
  tag = 20;
  p->AddMenuItems(&menu, tag);
  ASSERT_EQ(menu.actions().size(), 3);
  EXPECT_EQ(tag, 23);
  EXPECT_EQ(menu.actions()[0]->text(), "1. Clay");
  EXPECT_EQ(menu.actions()[2]->text(), QString::fromUtf8("3. Αργιλος"));  // the description's Greek bytes
  EXPECT_EQ(menu.actions()[1]->data().toInt(), 21);
  p->MenuCommand(21);
  EXPECT_EQ(p->FMaterial, 2);
  p->MenuCommand(23);  // beyond the items offered: nothing
  p->MenuCommand(19);
  EXPECT_EQ(p->FMaterial, 2);
  // The scan gives the analysis the profile's material.
  EXPECT_EQ(ScanSection(f.D()).Profiles.at(0).FMaterial, 2);
}

TEST(SoilProfileMaterial, ATakenOutMaterialRenumbersTheProfilesAfterIt) {
  TProfileFixture f;
  TSoilProfile* a = f.AddProfile({{20, 20}, {30, 20}, {30, 30}}, 1);
  TSoilProfile* b = f.AddProfile({{40, 20}, {50, 20}, {50, 30}}, 2);
  TSoilProfile* c = f.AddProfile({{60, 20}, {70, 20}, {70, 30}}, 3);
  RemoveSoilMaterial(f.D(), 2);
  EXPECT_EQ(a->FMaterial, 1);
  EXPECT_EQ(b->FMaterial, 0);
  EXPECT_EQ(c->FMaterial, 2);
}

TEST(SoilProfileRecord, CarriesMaterialLabelPointAndTheSoilLabelHeightTheLastReadDecides) {
  TProfileFixture f;
  TSoilProfile* p = f.AddProfile({{20, 20}, {36, 20}, {36, 50}, {20, 50}}, 2);
  p->FLabelPoint = DoublePoint(28.25, 35.5);
  f.state.SoilLabelFontHeight = 4.5f;
  const ByteBuffer record = p->RecordBytes();
  const auto tags = OwnTextTags(record);
  EXPECT_EQ(tags.at(TSoilProfile::tagMaterial), "2");
  EXPECT_EQ(tags.at(TSoilProfile::tagLabelX), "28.25");
  EXPECT_EQ(tags.at(TSoilProfile::tagLabelY), "35.5");
  EXPECT_EQ(tags.at(TSoilProfile::tagLabelHeight), "4.5");

  f.state.SoilLabelFontHeight = 3.0f;
  auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), f.D().GetLayer(0), 1, &f.D());
  auto* q = dynamic_cast<TSoilProfile*>(read.get());
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->FCaption, kKindSoilProfile);
  EXPECT_EQ(q->FMaterial, 2);
  EXPECT_TRUE(Near(q->FLabelPoint, {28.25, 35.5}));
  EXPECT_TRUE(SameXY(q->CopyPoints(), p->CopyPoints()));
  EXPECT_EQ(f.state.SoilLabelFontHeight, 4.5f);
  EXPECT_EQ(q->RecordBytes(), record);
  // A copy (paste, duplicate) keeps the material and the label point.
  const std::unique_ptr<TFigure> copy = p->CloneFigure();
  auto* c = dynamic_cast<TSoilProfile*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->FMaterial, 2);
  EXPECT_TRUE(Near(c->FLabelPoint, {28.25, 35.5}));
  // A tag that is no number leaves the value as it was.
  TTaggedItem bad;
  bad.Kind = TagPayload::String;
  bad.Text = "abc";
  c->ApplyTag(TSoilProfile::tagMaterial, bad);
  c->ApplyTag(TSoilProfile::tagLabelHeight, bad);
  EXPECT_EQ(c->FMaterial, 2);
  EXPECT_EQ(f.state.SoilLabelFontHeight, 4.5f);
}

// The label stays at the centroid of the area whatever the figure takes; the
// outline is concave, so the centroid is no vertex mean.
TEST(SoilProfileTransform, TheLabelStaysOnItsAreaThroughEveryTransform) {
  for (const TFigureTransform& t : FigureTransforms()) {
    SCOPED_TRACE(t.Name);
    TProfileFixture f;
    TSoilProfile* p = f.AddProfile({{20, 10}, {56, 10}, {56, 20}, {30, 20}, {30, 40}, {20, 40}}, 1);
    t.Apply(*p);
    EXPECT_TRUE(Near(p->FLabelPoint, ProfileLabelPoint(p->CopyPoints()), 1e-9))
        << p->FLabelPoint.x << "," << p->FLabelPoint.y;
  }
}

// A stored label point outside the outline (as files written before the label
// followed every transform hold) is read back at the centroid; one inside stays.
TEST(SoilProfileRecord, AStoredLabelOutsideTheOutlineIsReadAtTheCentroid) {
  const struct {
    const char* Name;
    TDoublePoint Stored, Read;
  } cases[] = {{"inside", {22, 45}, {22, 45}},
               {"outside", {100, 100}, {28, 35}},
               {"on the outline", {20, 20}, {28, 35}},
               {"on no number", {std::numeric_limits<double>::quiet_NaN(), 30}, {28, 35}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TProfileFixture f;
    TSoilProfile* p = f.AddProfile({{20, 20}, {36, 20}, {36, 50}, {20, 50}}, 1);
    p->FLabelPoint = c.Stored;
    const ByteBuffer record = p->RecordBytes();
    auto read = ReadFigureRecord(ByteSpan(record.data(), record.size()), f.D().GetLayer(0), 1, &f.D());
    auto* q = dynamic_cast<TSoilProfile*>(read.get());
    ASSERT_NE(q, nullptr);
    EXPECT_TRUE(Near(q->FLabelPoint, c.Read)) << q->FLabelPoint.x << "," << q->FLabelPoint.y;
  }
}

TEST(SoilProfileLook, HitOnlyInsideNotOnTheOutline) {
  TProfileFixture f;
  TSoilProfile* p = f.AddProfile({{20, 20}, {36, 20}, {36, 50}, {20, 50}});
  EXPECT_TRUE(p->HitTest(28, 35));
  for (const TDoublePoint& q : {DoublePoint(28, 20), DoublePoint(36, 35), DoublePoint(20, 50), DoublePoint(28, 50),
                                DoublePoint(20, 35), DoublePoint(40, 35)})
    EXPECT_FALSE(p->HitTest(q.x, q.y)) << q.x << "," << q.y;
}

// Label and fill probes: a profile on the lower bench, well away from the surface line.
struct TLookFixture : TProfileFixture {
  TLookFixture() {
    profile = AddProfile({{20, 10}, {56, 10}, {56, 40}, {20, 40}});
    DeselectAll(D(), 0);
    D().Refresh();
  }
  // Dark (text) pixels of the frame in a world box; the box's top and bottom rows of ink.
  int DarkPixels(double X1, double Y1, double X2, double Y2, int* Top = nullptr, int* Bottom = nullptr) {
    const QImage img = cad.View()->BackBuffer();
    const QPointF a = Px(X1, Y2), b = Px(X2, Y1);
    int n = 0, top = -1, bottom = -1;
    for (int y = static_cast<int>(a.y()); y <= static_cast<int>(b.y()); ++y)
      for (int x = static_cast<int>(a.x()); x <= static_cast<int>(b.x()); ++x) {
        if (!img.valid(x, y)) continue;
        const QColor c = img.pixelColor(x, y);
        if (c.red() > 96 || c.green() > 96 || c.blue() > 96) continue;
        ++n;
        if (top < 0) top = y;
        bottom = y;
      }
    if (Top) *Top = top;
    if (Bottom) *Bottom = bottom;
    return n;
  }
  // Ink of the label around the label point.
  int LabelInk() {
    const TDoublePoint c = profile->FLabelPoint;
    return DarkPixels(c.x - 8, c.y - 4, c.x + 8, c.y + 4);
  }
  // Rows from the first to the last row of label ink.
  int LabelInkHeight() {
    const TDoublePoint c = profile->FLabelPoint;
    int top = -1, bottom = -1;
    DarkPixels(c.x - 12, c.y - 8, c.x + 12, c.y + 8, &top, &bottom);
    return top < 0 ? 0 : bottom - top + 1;
  }
  TSoilProfile* profile = nullptr;
};

TEST(SoilProfileLook, FillsWithTheMaterialColourAndLabelsTheDescription) {
  const struct {
    const char* name;
    std::int32_t material;
    TSoilMaterials soils;
    TColor fill;
    const char* label;
  } cases[] = {
      {"red clay", 1, {kClay}, clRed, "Clay"},
      {"hex colour", 1, {Soil("18", "20", "30", "5", "Silt", "$00030201")}, RGBColor(1, 2, 3), "Silt"},
      {"description -", 2, {kClay, Soil("18", "20", "30", "5", "-", "clLime")}, clLime, "2"},
      {"no material", 0, {kClay}, clInfoBk, ""},
      {"beyond the list", 3, {kClay}, clInfoBk, ""},
  };
  for (const auto& c : cases) {
    TLookFixture f;
    f.host.Soils = c.soils;
    f.profile->FMaterial = c.material;
    f.D().Refresh();
    EXPECT_GT(f.CountColour(22, 12, 30, 20, c.fill), 500) << c.name;
    EXPECT_EQ(f.profile->LabelText(), c.label) << c.name;
    if (*c.label)
      EXPECT_GT(f.LabelInk(), 10) << c.name;
    else
      EXPECT_EQ(f.LabelInk(), 0) << c.name;
  }
}

TEST(SoilProfileLook, AMaterialSetBackToNoneKeepsTheColourLastPainted) {
  TLookFixture f;
  f.host.Soils = {kClay};
  f.profile->FMaterial = 1;
  f.D().Refresh();
  f.profile->FMaterial = 0;
  f.D().Refresh();
  EXPECT_GT(f.CountColour(22, 12, 30, 20, clRed), 500);
  EXPECT_EQ(f.LabelInk(), 0);
}

TEST(SoilProfileLook, ALargerSoilLabelHeightPaintsLargerLabels) {
  TLookFixture f;
  f.host.Soils = {kClay};
  f.profile->FMaterial = 1;
  f.D().Refresh();
  const int small = f.LabelInkHeight();
  f.state.SoilLabelFontHeight = 6.0f;
  f.D().Refresh();
  const int large = f.LabelInkHeight();
  EXPECT_GT(small, 5);
  EXPECT_GT(large, small * 3 / 2);
  EXPECT_EQ(OwnTextTags(f.profile->RecordBytes()).at(TSoilProfile::tagLabelHeight), "6");
}

TEST(SoilProfileLook, VertexNumbersOnlyWhenSelectedAndNotRightAfterAnInsertion) {
  TLookFixture f;
  // The number "3" hangs right of and below vertex 3 (56, 40), outside the profile; the grips are blue.
  auto numberInk = [&] { return f.DarkPixels(56.1, 37.5, 58, 39.9); };
  EXPECT_EQ(numberInk(), 0);
  SelectByClick(f.D(), 0, f.profile, false);
  f.host.Mode = emIdle;
  f.D().Refresh();
  EXPECT_GT(numberInk(), 3);
  f.host.Mode = emInserted;
  f.D().Refresh();
  EXPECT_EQ(numberInk(), 0);
}

TEST(SoilProfileEdit, ADoubleClickOpensTheHostsDialogAndRepaintsNothingItself) {
  TProfileFixture f;
  TSoilProfile* p = f.AddProfile({{20, 20}, {36, 20}, {36, 50}, {20, 50}});
  TSoilProfile* edited = nullptr;
  f.host.OnEditProfile = [&](TSoilProfile& Profile) { edited = &Profile; };
  EXPECT_FALSE(p->EditFigure());
  EXPECT_EQ(edited, p);
  EXPECT_EQ(f.host.EditCalls, 1);
}

}  // namespace
}  // namespace orv::test
