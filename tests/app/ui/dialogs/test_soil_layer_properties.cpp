// "Soil layer properties": the vertex list in metres, the point buttons'
// rules, point commands as undoable steps on the profile, and the material.
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "app/section/soil_profile.h"
#include "app/section/surface.h"
#include "app/ui/dialogs/soil_layer_properties.h"
#include "cad/render/color_text.h"
#include "tests/app/section/section_fixture.h"

namespace orv::test {
namespace {

// Materials are numbered from 1 in this order, so a profile's material 2 is the second entry. Its
// name is given as single-byte text, which the material list has to show as Greek letters.
const TSoilMaterials kSoils = {test::Soil("18.00", "20.00", "30.00", "5.00"),
                               test::Soil("19.00", "21.00", "28.00", "0.00", "\xC1\xEC\xEC\xEF\xF2", "clYellow")};

// A ground surface and one profile below it, 4 vertices, on a real drawing with undo.
struct TPropsFixture : TSectionFixture {
  // The surface goes in first and the state is rebuilt from it before the profile is added. The
  // profile is a square from 20 to 40 both ways, below the surface at y = 60, which keeps the
  // expected middles and centroids easy to work out.
  TPropsFixture() {
    D().AppendFigure(TPolyline::Create<TSurface>({{10, 60}, {90, 60}}, 3, psSolid, clMaroon, bsSolid, clBlack, 0,
                                                 false, D().GetLayer(0), 1, &D()));
    EXPECT_TRUE(state.Rebuild(D()));
    profile = AddProfile({{20, 20}, {40, 20}, {40, 40}, {20, 40}});
  }
  // The label point is set while the figure is still held here, because the drawing takes it over
  // on the last line. The returned pointer is only borrowed from the drawing.
  TSoilProfile* AddProfile(const TDoublePointArr& Points) {
    auto p = TPolyline::Create<TSoilProfile>(Points, 1, psSolid, clGray, bsSolid, clInfoBk, 0, true,
                                             D().GetLayer(0), 1, &D());
    p->FLabelPoint = ProfileLabelPoint(Points);
    return static_cast<TSoilProfile*>(D().AppendFigure(std::move(p)));
  }
  // Opens the profile's properties and runs Work on the dialog once it is up.
  void Edit(TSoilProfile* P, const std::function<void(TForm14&)>& Work) {
    // EditSoilLayerProperties blocks while its dialog is open, so Work is queued beforehand and
    // runs inside the dialog's own event loop. Work must end by clicking OK or Cancel, or the call
    // doesn't return.
    QTimer::singleShot(0, [Work] {
      auto* d = qobject_cast<TForm14*>(QApplication::activeModalWidget());
      ASSERT_NE(d, nullptr);
      Work(*d);
    });
    EditSoilLayerProperties(*P, D(), kSoils, prompts);
  }
  TSoilProfile* profile = nullptr;
};

// The enabled states of BitBtn3, BitBtn4 and BitBtn5 in that order, compared as one value so that
// a failure covers the whole rule for a row.
struct TButtons {
  bool remove, before, after;
  friend bool operator==(const TButtons&, const TButtons&) = default;
};
TButtons Buttons(const TForm14& D) { return {D.BitBtn3->isEnabled(), D.BitBtn4->isEnabled(), D.BitBtn5->isEnabled()}; }

TEST(SoilLayerProperties, ListsVerticesInMetresAndEnablesThePointButtonsByRow) {
  TScriptedPrompts prompts;
  TForm14 d(prompts);
  // Drawing units become metres through the scale of 50: 100 * 50 / 1000 gives 5.0000, 120.5 gives
  // 6.0250 and -40 gives -2.0000.
  d.Load({{100, 20}, {120.5, 20}, {120, 40}, {100, -40}}, 50, kSoils, 1);
  ASSERT_EQ(d.ListView1->rowCount(), 4);
  EXPECT_EQ(d.ListView1->item(0, 0)->text(), "1");
  EXPECT_EQ(d.ListView1->item(0, 1)->text(), "5.0000");
  EXPECT_EQ(d.ListView1->item(1, 1)->text(), "6.0250");
  EXPECT_EQ(d.ListView1->item(3, 2)->text(), "-2.0000");
  EXPECT_FALSE(d.EditGroup->isEnabled());  // shown, but without behaviour
  // Inserting needs a neighbour on that side in the list: row 0 has none before it and row 3 none
  // after it. Without a selection all three buttons are off.
  const struct {
    int row;
    TButtons expected;
  } cases[] = {
      {-1, {false, false, false}}, {0, {true, false, true}}, {1, {true, true, true}}, {3, {true, true, false}}};
  for (const auto& c : cases) {
    if (c.row < 0)
      d.ListView1->clearSelection();
    else
      d.ListView1->selectRow(c.row);
    EXPECT_EQ(Buttons(d), c.expected) << c.row;
  }
}

TEST(SoilLayerProperties, MaterialListSelectsTheProfilesMaterialOrNothing) {
  // The list index is the material number less one. Both 0 and 5 fall outside the two soils, so
  // nothing is selected and Material() gives -1 + 1 = 0, not the number that was loaded.
  const struct {
    std::int32_t material;
    int index;
  } cases[] = {{1, 0}, {2, 1}, {0, -1}, {5, -1}};
  TScriptedPrompts prompts;
  for (const auto& c : cases) {
    TForm14 d(prompts);
    d.Load({{0, 0}, {1, 0}, {1, 1}}, 50, kSoils, c.material);
    ASSERT_EQ(d.ComboBox1->count(), 2);
    EXPECT_EQ(d.ComboBox1->itemText(0), "1. Clay");
    EXPECT_EQ(d.ComboBox1->itemText(1), QString::fromUtf8("2. Αμμος"));
    EXPECT_EQ(d.ComboBox1->currentIndex(), c.index) << c.material;
    EXPECT_EQ(d.Material(), c.index + 1) << c.material;
  }
}

TEST(SoilLayerProperties, RemoveAsksChangesTheProfileAtOnceAndOneUndoBringsTheVertexBack) {
  TPropsFixture f;
  const TDoublePointArr before = f.profile->CopyPoints();
  const std::int32_t steps = f.UndoSteps();
  // The answer has to be waiting before the dialog opens, since the click on BitBtn3 asks its
  // question at once.
  f.prompts.AnswerMessage(TMsgResult::Yes);
  f.Edit(f.profile, [&](TForm14& d) {
    d.ListView1->selectRow(1);
    d.BitBtn3->click();
    EXPECT_EQ(d.ListView1->rowCount(), 3);
    EXPECT_TRUE(d.ListView1->selectedItems().isEmpty());
    EXPECT_EQ(Buttons(d), (TButtons{false, false, false}));
    d.BitBtn2->click();  // Cancel keeps the change
  });
  ASSERT_EQ(f.prompts.Calls().size(), 1u);
  EXPECT_EQ(f.prompts.Calls()[0].Text, "Are you sure you wish to delete the selected vertex?");
  EXPECT_EQ(f.prompts.Calls()[0].Caption, "Warning");
  EXPECT_EQ(f.prompts.Calls()[0].Buttons, TMsgButtons::YesNo);
  EXPECT_EQ(f.prompts.Calls()[0].Icon, TMsgIcon::Warning);
  EXPECT_TRUE(SameVertexSet(f.profile->CopyPoints(), {{20, 20}, {40, 40}, {20, 40}}));  // cut as after a drag
  // The label point follows the new shape: x is (20 + 40 + 20) / 3 and y is (20 + 40 + 40) / 3.
  EXPECT_NEAR(f.profile->FLabelPoint.x, 80.0 / 3.0, 1e-9);  // the triangle's centroid
  EXPECT_NEAR(f.profile->FLabelPoint.y, 100.0 / 3.0, 1e-9);
  EXPECT_EQ(f.UndoSteps(), steps + 1);
  f.D().Undo();
  EXPECT_TRUE(SameXY(f.profile->CopyPoints(), before));
}

TEST(SoilLayerProperties, RemoveAnsweredNoOrOnATriangleChangesNothing) {
  TPropsFixture f;
  // Three vertices are the fewest a profile may keep, so removing one is refused before the
  // question is asked.
  TSoilProfile* triangle = f.AddProfile({{20, 20}, {40, 20}, {40, 40}});
  const std::int32_t steps = f.UndoSteps();
  // A single answer is enough for both dialogs, because only the four-vertex profile gets as far
  // as asking.
  f.prompts.AnswerMessage(TMsgResult::No);
  f.Edit(f.profile, [](TForm14& d) {
    d.ListView1->selectRow(0);
    d.BitBtn3->click();
    EXPECT_EQ(d.ListView1->rowCount(), 4);
    d.BitBtn1->click();
  });
  f.Edit(triangle, [](TForm14& d) {
    d.ListView1->selectRow(0);
    d.BitBtn3->click();
    EXPECT_EQ(d.ListView1->rowCount(), 3);
    d.BitBtn1->click();
  });
  EXPECT_EQ(f.prompts.Calls().size(), 1u);  // the triangle asked nothing
  EXPECT_EQ(f.profile->FPointCount, 4);
  EXPECT_EQ(triangle->FPointCount, 3);
  EXPECT_EQ(f.UndoSteps(), steps);
}

TEST(SoilLayerProperties, InsertsAtSegmentMiddlesEachAStepOfItsOwn) {
  TPropsFixture f;
  const std::int32_t steps = f.UndoSteps();
  f.Edit(f.profile, [](TForm14& d) {
    d.ListView1->selectRow(1);
    d.BitBtn4->click();  // between vertices 1 and 2
    // The first insertion made five rows and moved the old third vertex (40, 40) to row 3.
    // Inserting after it gives (30, 40), halfway to (20, 40).
    d.ListView1->selectRow(3);
    d.BitBtn5->click();  // between (old) vertices 3 and 4
    EXPECT_EQ(d.ListView1->rowCount(), 6);
    EXPECT_EQ(d.ListView1->item(1, 1)->text(), "1.5000");
    d.BitBtn2->click();
  });
  EXPECT_TRUE(SameXY(f.profile->CopyPoints(), {{20, 20}, {30, 20}, {40, 20}, {40, 40}, {30, 40}, {20, 40}}));
  // Both insertions outlast the Cancel, and each can be undone alone: one undo goes from six
  // vertices to five.
  EXPECT_EQ(f.UndoSteps(), steps + 2);
  f.D().Undo();
  EXPECT_EQ(f.profile->FPointCount, 5);
}

TEST(SoilLayerProperties, OkSetsTheChosenMaterialCancelKeepsIt) {
  const struct {
    const char* name;
    std::int32_t start;
    int choose;  // -2: leave as it is
    bool ok;
    std::int32_t material;
  } cases[] = {
      {"choose the second", 0, 1, true, 2},
      {"no material, OK without a choice", 0, -2, true, 0},
      {"cancel", 1, 1, false, 1},
      {"beyond the list, OK", 7, -2, true, 0},
  };
  for (const auto& c : cases) {
    TPropsFixture f;
    // A start of 7 is beyond the two soils, so the list opens with no selection and OK stores 0 in
    // its place. Cancel leaves the stored number alone even after another entry was chosen.
    f.profile->FMaterial = c.start;
    const int choose = c.choose;
    const bool ok = c.ok;
    f.Edit(f.profile, [choose, ok](TForm14& d) {
      if (choose != -2) d.ComboBox1->setCurrentIndex(choose);
      (ok ? d.BitBtn1 : d.BitBtn2)->click();
    });
    EXPECT_EQ(f.profile->FMaterial, c.material) << c.name;
  }
}

TEST(SoilLayerProperties, ADoubleClickOnAProfileOpensItThroughTheHost) {
  TPropsFixture f;
  f.host.Soils = kSoils;
  f.host.OnEditProfile = [&](TSoilProfile& P) { EditSoilLayerProperties(P, f.D(), f.host.Soils, f.prompts); };
  // Queued ahead of the double click, which doesn't return until the dialog closes. It must fire
  // once the dialog is up, as it looks for the active modal window.
  QTimer::singleShot(0, [] {
    auto* d = qobject_cast<TForm14*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    d->ComboBox1->setCurrentIndex(0);
    d->BitBtn1->click();
  });
  f.Click(30, 30);  // selects the profile
  ASSERT_TRUE(f.profile->FSelected);
  // Px turns the drawing point (30, 30), the middle of the square, into the pixel position that
  // the mouse event needs.
  QTest::mouseDClick(f.Surface(), Qt::LeftButton, Qt::NoModifier, f.Px(30, 30).toPoint());
  EXPECT_EQ(f.host.EditCalls, 1);
  EXPECT_EQ(f.profile->FMaterial, 1);
}

}  // namespace
}  // namespace orv::test
