// "Soil layers data": rows from the soil materials, Add and Update formats, the
// description rules, the colour swatches, OK's materials, Cancel, and deletions
// that renumber the soil profiles only when confirmed.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "app/section/soil_profile.h"
#include "app/section/soils_file.h"
#include "app/ui/dialogs/layers_data.h"
#include "app/ui/widgets/color_picker.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/render/color_text.h"
#include "platform/system/scripted_prompts.h"
#include "tests/cad/figures/fake_drawing.h"
#include "tests/support/soil_materials.h"

namespace orv::test {
namespace {

const TSoilMaterials kThree = {Soil("18.00", "20.00", "30.00", "5.00"),
                               Soil("19.00", "21.00", "28.00", "0.00", "Sand", "clYellow"),
                               Soil("17.50", "19.50", "25.00", "2.00", "Silt", "$00030201")};

// The side-file records of materials: what the dialog's answer writes.
std::vector<std::string> Records(const TSoilMaterials& Soils) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < Soils.size(); ++i)
    out.push_back(SoilRecordOf(Soils[i], static_cast<std::int32_t>(i + 1)));
  return out;
}

struct TLayersFixture {
  TLayersFixture() { dialog.Load({}); }
  void Fields(const char* UnitWeight, const char* Saturated, const char* Phi, const char* C, const QString& Desc) {
    dialog.NumericEditor1->setText(QString::fromLatin1(UnitWeight));
    dialog.NumericEditor5->setText(QString::fromLatin1(Saturated));
    dialog.NumericEditor2->setText(QString::fromLatin1(Phi));
    dialog.NumericEditor3->setText(QString::fromLatin1(C));
    dialog.desc->setText(Desc);
  }
  void Select(int Row) { dialog.soils1->selectRow(Row); }
  void Ok() { dialog.xibutton4->click(); }
  TScriptedPrompts prompts;
  Tlayers_data dialog{prompts};
};

// Runs Work on the modal dialog once it is up; the work ends it with OK or Cancel.
void WhenShown(const std::function<void(Tlayers_data&)>& Work) {
  QTimer::singleShot(0, [Work] {
    auto* d = qobject_cast<Tlayers_data*>(QApplication::activeModalWidget());
    ASSERT_NE(d, nullptr);
    Work(*d);
  });
}

TEST(LayersData, AddFormatsTheRowAndOkWritesTheRecordWithTheColourText) {
  const struct {
    const char* name;
    TColor colour;
    const char* text;
  } cases[] = {{"named", clRed, "clRed"}, {"custom", RGBColor(1, 2, 3), "$00030201"}};
  for (const auto& c : cases) {
    TLayersFixture f;
    f.dialog.cp->SetColor(c.colour);
    f.Fields("18", "20", "30", "5", QStringLiteral("Clay"));
    f.dialog.xibutton1->click();
    ASSERT_EQ(f.dialog.RowCount(), 1) << c.name;
    EXPECT_EQ(f.dialog.RowTexts(0), (std::vector<std::string>{"18.00", "20.00", "30.00", "5.00", "Clay"})) << c.name;
    EXPECT_EQ(f.dialog.soils1->item(0, 1)->text(), "18.00");
    EXPECT_EQ(f.dialog.soils1->item(0, 0)->text(), "1");
    // The fields are ready for the next material; the colour stays.
    EXPECT_EQ(f.dialog.NumericEditor1->text(), "0.00");
    EXPECT_EQ(f.dialog.desc->text(), "-");
    EXPECT_EQ(f.dialog.cp->Color(), c.colour);
    f.Ok();
    ASSERT_EQ(f.dialog.Soils().size(), 1u) << c.name;
    EXPECT_EQ(Records(f.dialog.Soils())[0], std::string("1;18.00;20.00;30.00;5.00;Clay;") + c.text + ";0.00;0.00")
        << c.name;
  }
}

TEST(LayersData, UpdateWritesFiveDigitsAddTen) {
  TLayersFixture f;
  f.Fields("123456", "20", "-30.5", "5", QStringLiteral("Clay"));
  f.dialog.xibutton1->click();
  EXPECT_EQ(f.dialog.RowTexts(0)[0], "123456.00");
  EXPECT_EQ(f.dialog.RowTexts(0)[2], "-30.50");
  EXPECT_FALSE(f.dialog.xibutton2->isEnabled());
  f.Select(0);
  ASSERT_TRUE(f.dialog.xibutton2->isEnabled());
  EXPECT_EQ(f.dialog.NumericEditor1->text(), "123456.00");  // the selection fills the fields
  f.dialog.NumericEditor1->setText(QStringLiteral("123456"));
  f.dialog.desc->setText(QStringLiteral("Stiff clay"));
  f.dialog.cp->SetColor(clTeal);
  f.dialog.xibutton2->click();
  EXPECT_EQ(f.dialog.RowTexts(0)[0], "1.2346E5");  // six digits before the point: the exponent form
  EXPECT_EQ(f.dialog.RowTexts(0)[1], "20.00");
  EXPECT_EQ(f.dialog.RowTexts(0)[4], "Stiff clay");
  EXPECT_EQ(f.dialog.RowColor(0), clTeal);
  // The exponent form reads back when the row is selected again.
  f.dialog.soils1->clearSelection();
  EXPECT_FALSE(f.dialog.xibutton2->isEnabled());
  f.Select(0);
  EXPECT_EQ(f.dialog.NumericEditor1->Value(), 123460.0);
  EXPECT_TRUE(f.prompts.Calls().empty());
}

TEST(LayersData, DescriptionRefusesTheSeparatorAndABlankOneBecomesADash) {
  TLayersFixture f;
  f.dialog.show();
  QApplication::setActiveWindow(&f.dialog);
  f.dialog.desc->setFocus();
  f.dialog.desc->clear();
  QTest::keyClicks(f.dialog.desc, "a;b");
  EXPECT_EQ(f.dialog.desc->text(), "ab");
  f.dialog.desc->clear();
  QTest::keyClicks(f.dialog.desc, "   ");
  f.dialog.NumericEditor1->setFocus();  // leaving the field
  EXPECT_EQ(f.dialog.desc->text(), "-");
  // A blank description never reaches a record, whether or not the field was left.
  f.dialog.desc->setText(QStringLiteral("  "));
  f.dialog.xibutton1->click();
  EXPECT_EQ(f.dialog.RowTexts(0)[4], "-");
  f.dialog.hide();
}

TEST(LayersData, LoadedRowsKeepTheirTextsAndGreekBytesAndSwatchesShowTheColour) {
  TLayersFixture f;
  const TSoilMaterial greek = Soil("18", "20.5", "30", "5", "\xC1\xF1\xE3\xE9\xEB\xEF\xF2", "$00030201");
  f.dialog.Load({greek, kThree[0]});
  EXPECT_EQ(f.dialog.RowTexts(0), (std::vector<std::string>{"18", "20.5", "30", "5", "\xC1\xF1\xE3\xE9\xEB\xEF\xF2"}));
  EXPECT_EQ(f.dialog.soils1->item(0, 5)->text(), QString::fromUtf8("Αργιλος"));
  EXPECT_EQ(f.dialog.RowColor(0), RGBColor(1, 2, 3));
  f.dialog.show();
  QApplication::processEvents();
  const QImage shot = f.dialog.soils1->viewport()->grab().toImage();
  for (int row = 0; row < 2; ++row) {
    const QRect cell = f.dialog.soils1->visualItemRect(f.dialog.soils1->item(row, 0));
    const QColor probe = shot.pixelColor(cell.left() + 5, cell.center().y());
    EXPECT_EQ(QColorToColor(probe), row == 0 ? RGBColor(1, 2, 3) : clRed) << row;
  }
  f.Ok();
  // OK writes the loaded texts as they stood; only the number and the colour are the dialog's own.
  EXPECT_EQ(Records(f.dialog.Soils()),
            (std::vector<std::string>{"1;18;20.5;30;5;\xC1\xF1\xE3\xE9\xEB\xEF\xF2;$00030201;0.00;0.00",
                                      "2;18.00;20.00;30.00;5.00;Clay;clRed;0.00;0.00"}));
}

// OK hands back every material as the dialog writes one, whatever record it
// was read from: numbered by its row, a colour it shows by its own text, a
// colour text that names none as it stood, both offsets "0.00".
TEST(LayersData, OkWritesEveryMaterialAsTheDialogDoes) {
  TLayersFixture f;
  const TSoilMaterials loaded = {SoilMaterialOfRecord("7;18;;20;30;5;-;clred;1;2;more"),
                                 SoilMaterialOfRecord("3;19;21;25;0;Sand;no colour;0;0")};
  f.dialog.Load(loaded);
  EXPECT_EQ(f.dialog.RowColor(0), clRed);
  EXPECT_EQ(f.dialog.RowColor(1), clWhite);
  f.Ok();
  EXPECT_EQ(Records(f.dialog.Soils()),
            (std::vector<std::string>{"1;18;20;30;5;-;clRed;0.00;0.00", "2;19;21;25;0;Sand;no colour;0.00;0.00"}));
}

TEST(LayersData, ANonNumericSubItemShowsTheConversionMessage) {
  TLayersFixture f;
  f.dialog.Load({Soil("18", "abc", "30", "5")});
  f.dialog.NumericEditor5->setText(QStringLiteral("7"));
  f.dialog.desc->setText(QStringLiteral("keep"));
  f.Select(0);
  ASSERT_EQ(f.prompts.Calls().size(), 1u);
  EXPECT_EQ(f.prompts.Calls()[0].Text, "'abc' is not a valid floating point value");
  EXPECT_EQ(f.dialog.NumericEditor1->text(), "18.00");  // loaded before the failing field
  EXPECT_EQ(f.dialog.NumericEditor5->text(), "7");      // not reached
  EXPECT_EQ(f.dialog.desc->text(), "keep");
}

TEST(LayersData, FieldsKeepTheirValuesBetweenShowingsRowsDoNot) {
  TLayersFixture f;
  TSoilMaterials soils = {kThree[0]};
  TFakeDrawing drawing(1);
  WhenShown([](Tlayers_data& d) {
    d.NumericEditor3->setText(QStringLiteral("12.5"));
    d.desc->setText(QStringLiteral("Gravel"));
    d.BitBtn1->click();
  });
  EXPECT_FALSE(EditSoilMaterials(f.dialog, soils, drawing));
  EXPECT_EQ(f.dialog.RowCount(), 0);
  WhenShown([](Tlayers_data& d) {
    EXPECT_EQ(d.RowCount(), 1);
    EXPECT_EQ(d.NumericEditor3->text(), "12.5");
    EXPECT_EQ(d.desc->text(), "Gravel");
    d.BitBtn1->click();
  });
  EXPECT_FALSE(EditSoilMaterials(f.dialog, soils, drawing));
}

// Three materials and a profile on each; the second material is selected and deleted.
struct TDeleteFixture : TLayersFixture {
  TDeleteFixture() {
    for (int m = 1; m <= 3; ++m) {
      auto p = TPolyline::Create<TSoilProfile>({{0, 0}, {10, 0}, {10, 10}}, 1, psSolid, clGray, bsSolid, clWhite, 0,
                                               true, drawing.LayerAt(0), 1, &drawing);
      p->FMaterial = m;
      profiles.push_back(static_cast<TSoilProfile*>(drawing.Add(std::move(p))));
    }
  }
  std::vector<std::int32_t> Materials() const {
    std::vector<std::int32_t> out;
    for (const TSoilProfile* p : profiles) out.push_back(p->FMaterial);
    return out;
  }
  TFakeDrawing drawing{1};
  std::vector<TSoilProfile*> profiles;
  TSoilMaterials soils = kThree;
};

TEST(LayersData, ADeletionRenumbersTheProfilesOnlyOnOk) {
  const struct {
    const char* name;
    bool ok;
    std::vector<std::string> soils;
    std::vector<std::int32_t> materials;
  } cases[] = {
      {"OK", true,
       {"1;18.00;20.00;30.00;5.00;Clay;clRed;0.00;0.00", "2;17.50;19.50;25.00;2.00;Silt;$00030201;0.00;0.00"},
       {1, 0, 2}},
      {"Cancel", false, Records(kThree), {1, 2, 3}},
  };
  for (const auto& c : cases) {
    TDeleteFixture f;
    const bool ok = c.ok;
    WhenShown([ok](Tlayers_data& d) {
      d.soils1->selectRow(1);
      d.xibutton3->click();
      EXPECT_EQ(d.RowCount(), 2);
      EXPECT_EQ(d.soils1->item(1, 0)->text(), "2");  // the swatches are renumbered at once
      EXPECT_FALSE(d.xibutton2->isEnabled());
      (ok ? d.xibutton4 : d.BitBtn1)->click();
    });
    EXPECT_EQ(EditSoilMaterials(f.dialog, f.soils, f.drawing), c.ok) << c.name;
    EXPECT_EQ(Records(f.soils), c.soils) << c.name;
    EXPECT_EQ(f.Materials(), c.materials) << c.name;
  }
}

TEST(LayersData, DeletionsAreAppliedInTheOrderMade) {
  TDeleteFixture f;
  WhenShown([](Tlayers_data& d) {
    d.soils1->selectRow(0);
    d.xibutton3->click();  // material 1; material 3 is now row 2
    d.soils1->selectRow(1);
    d.xibutton3->click();
    d.xibutton4->click();
  });
  EXPECT_TRUE(EditSoilMaterials(f.dialog, f.soils, f.drawing));
  EXPECT_EQ(Records(f.soils), (std::vector<std::string>{"1;19.00;21.00;28.00;0.00;Sand;clYellow;0.00;0.00"}));
  EXPECT_EQ(f.Materials(), (std::vector<std::int32_t>{0, 1, 0}));
}

TEST(LayersData, SelectingAndCancellingChangesNothing) {
  TDeleteFixture f;
  WhenShown([](Tlayers_data& d) {
    d.soils1->selectRow(2);
    d.NumericEditor1->setText(QStringLiteral("99"));
    d.xibutton2->click();
    d.BitBtn1->click();
  });
  EXPECT_FALSE(EditSoilMaterials(f.dialog, f.soils, f.drawing));
  EXPECT_EQ(f.soils, kThree);
  EXPECT_EQ(f.Materials(), (std::vector<std::int32_t>{1, 2, 3}));
}

TEST(LayersData, AnEmptyListStaysEmpty) {
  TLayersFixture f;
  TSoilMaterials soils;
  TFakeDrawing drawing(1);
  WhenShown([](Tlayers_data& d) {
    EXPECT_EQ(d.soils1->rowCount(), 0);
    d.xibutton3->click();  // nothing selected: nothing happens
    d.xibutton4->click();
  });
  EXPECT_TRUE(EditSoilMaterials(f.dialog, soils, drawing));
  EXPECT_TRUE(soils.empty());
}

}  // namespace
}  // namespace orv::test
