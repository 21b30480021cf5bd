// The drawing tool windows: how each one shows and closes (Esc, the layer
// "tmpnodes", the selection tool), the dimension tool's lists, drawing and
// restyling, the text tool's insertion, editing, code pages and the text it
// holds, and the nodes typed in metres.
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "app/section/dimensions.h"
#include "app/ui/commands/tool_windows.h"
#include "app/ui/dialogs/dimension_tool.h"
#include "app/ui/dialogs/nodes_tool.h"
#include "app/ui/dialogs/text_tool.h"
#include "app/section/edit_modes.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/model/edit_selection.h"
#include "cad/model/selection.h"
#include "cad/figures/text.h"
#include "cad/figures/vertex.h"
#include "window_fixture.h"

namespace orv {
namespace {

using test::SectionWindowTest;

class ToolWindowTest : public SectionWindowTest {
 protected:
  std::int32_t TmpNodes() { return W().Layers().FLayerTmpNodes; }
  Tdim& Dim() { return W().ToolWindows().Dim(); }
  Ttext1& Text() { return W().ToolWindows().Text1(); }
  Tnodes& Nodes() { return W().ToolWindows().Nodes(); }
  // Runs a menu command as the user would, enabled or not.
  void Run(const char* Name) {
    QAction* a = Action(Name);
    a->setEnabled(true);
    a->trigger();
    QApplication::processEvents();
  }
  template <class T>
  std::vector<T*> All() {
    std::vector<T*> found;
    for (const auto& f : D().Figures())
      if (auto* t = dynamic_cast<T*>(f.get())) found.push_back(t);
    return found;
  }
  static TDoublePoint Centre(TFigure& F) {
    const TDoubleRect b = F.GetBoundsRect();
    return {(b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2};
  }
  TFigure* Last() { return D().FigureCount() ? D().FigureAt(D().FigureCount() - 1) : nullptr; }
  std::vector<std::string> Items(const QComboBox& Box) {
    std::vector<std::string> items;
    for (int i = 0; i < Box.count(); ++i) items.push_back(Box.itemText(i).toStdString());
    return items;
  }
};

// Every tool window makes "tmpnodes" active when shown, closes on Esc and
// leaves the editor's selection tool; the text tool owns the editing mode
// while it is open, the nodes window gives the drawing back to "soil".
TEST_F(ToolWindowTest, EachToolWindowShowsOnTmpNodesAndClosesOnEsc) {
  constexpr auto kNoMode = static_cast<TEditMode>(777);  // a number that is no mode: the window keeps it
  const struct {
    const char* Command;
    std::function<QDialog&()> Window;
    TEditMode ModeOpen, ModeClosed;  // the editing mode while open and after closing
    const char* LayerAfter;
  } rows[] = {
      {"Drawdimensions1", [this]() -> QDialog& { return Dim(); }, kNoMode, kNoMode, "tmpnodes"},
      {"Drawtext1", [this]() -> QDialog& { return Text(); }, emTextInsert, emIdle, "tmpnodes"},
      {"Action6", [this]() -> QDialog& { return Nodes(); }, kNoMode, kNoMode, "soil"},
  };
  for (const auto& r : rows) {
    W().FEditMode = kNoMode;
    View().SetActiveLayer(W().Layers().FLayerSurface);
    Run(r.Command);
    QDialog& w = r.Window();
    EXPECT_TRUE(w.isVisible()) << r.Command;
    EXPECT_EQ(ActiveLayerName(), "tmpnodes") << r.Command;
    EXPECT_EQ(W().FEditMode, r.ModeOpen) << r.Command;
    Cad().SetTool(TDraftel::tkCreate, "TLine");
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible()) << r.Command;
    EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect) << r.Command;
    EXPECT_EQ(W().FEditMode, r.ModeClosed) << r.Command;
    EXPECT_EQ(ActiveLayerName(), r.LayerAfter) << r.Command;
  }
}

// The draw buttons fill the label positions of their kind with "Inside"
// chosen and start their kind's tool; three clicks draw a dimension with
// the window's choices, labelled in metres.
TEST_F(ToolWindowTest, DimensionToolDrawsWithTheChosenLabelPosition) {
  Run("Drawdimensions1");
  EXPECT_TRUE(Dim().SpeedButton3->isChecked());
  EXPECT_EQ(Dim().text_pos->currentText(), QStringLiteral("OnLine"));
  EXPECT_EQ(Dim().arrow_style->currentText(), QStringLiteral("Dot"));
  EXPECT_EQ(Dim().label_pos->count(), 0);

  const struct {
    QToolButton* Button;
    const char* Class;
    std::vector<std::string> Items;
    TDoublePoint A, B, Line;
    int Labeling;  // for the second item ("Right", "Top")
  } rows[] = {
      {Dim().SpeedButton1, "TMyDimH",
       {"Inside", "Right", "Left", "Left-Top", "Left-Bottom", "Right-Top", "Right-Bottm"},
       {100, 100}, {300, 100}, {200, 120}, 2},
      {Dim().SpeedButton2, "TMyDim",
       {"Inside", "Top", "Bottom", "Left-Top", "Left-Right", "Bottom-Left", "Bottom-Right"},
       {400, 50}, {400, 150}, {420, 100}, 1},
  };
  for (const auto& r : rows) {
    QTest::mouseClick(r.Button, Qt::LeftButton);
    EXPECT_EQ(Items(*Dim().label_pos), r.Items) << r.Class;
    EXPECT_EQ(Dim().label_pos->currentText(), QStringLiteral("Inside")) << r.Class;
    EXPECT_EQ(Cad().ToolKind(), TDraftel::tkCreate) << r.Class;
    EXPECT_EQ(Cad().ToolClass(), r.Class) << r.Class;
    Dim().label_pos->setCurrentIndex(1);
    Dim().arrow_style->setCurrentText(QStringLiteral("Line"));
    const std::int32_t before = D().FigureCount();
    Click(r.A.x, r.A.y);
    Click(r.B.x, r.B.y);
    Click(r.Line.x, r.Line.y);
    ASSERT_EQ(D().FigureCount(), before + 1) << r.Class;
    auto* dim = dynamic_cast<TDimLine*>(Last());
    ASSERT_NE(dim, nullptr) << r.Class;
    EXPECT_STREQ(dim->ClassName(), r.Class);
    EXPECT_EQ(dim->FLayer, D().GetLayer(TmpNodes())) << r.Class;
    D().Refresh();
    // The clicks land on whole pixels, a third of a unit apart at this zoom:
    // the label is the measured distance (200 units is " 10.00 m ").
    EXPECT_NEAR(dim->MeasuredDistance(), std::fabs(r.B.x - r.A.x) + std::fabs(r.B.y - r.A.y), 0.5) << r.Class;
    EXPECT_EQ(dim->FLabel, DimensionLabel(dim->MeasuredDistance(), 50)) << r.Class;
    EXPECT_EQ(dim->FLabeling, r.Labeling) << r.Class;
    EXPECT_EQ(dim->FEndType, 3) << r.Class;
    EXPECT_EQ(dim->FFontSize, 3.0) << r.Class;
  }
}

// "Apply to selection" restyles the selected section dimensions only, as
// one undo step; without a selection it does nothing.
TEST_F(ToolWindowTest, ApplyToSelectionRestylesOnlySelectedDimensions) {
  Run("Drawdimensions1");
  QTest::mouseClick(Dim().SpeedButton1, Qt::LeftButton);
  for (double y : {100.0, 160.0}) {
    Click(100, y);
    Click(300, y);
    Click(200, y + 20);
  }
  const std::vector<TMyDimH*> dims = All<TMyDimH>();
  ASSERT_EQ(dims.size(), 2u);
  TPolyline* line = Put(TmpNodes(), "", {{20, 20}, {60, 30}});
  line->FSelected = 1;
  const std::int32_t penWidth = line->FPenWidth;
  const TColor penColor = line->FPenColor;
  dims[0]->FSelected = 1;
  dims[1]->FSelected = 0;

  Dim().arrow_style->setCurrentText(QStringLiteral("None"));
  Dim().text_pos->setCurrentText(QStringLiteral("BelowLine"));
  Dim().NumericEditor1->setText(QStringLiteral("5.5"));
  Dim().CheckBox1->setChecked(true);
  const std::size_t undo = D().UndoList().size();
  QTest::mouseClick(Dim().Button2, Qt::LeftButton);
  EXPECT_EQ(dims[0]->FEndType, 0);
  EXPECT_EQ(dims[0]->FTextPosition, 2);
  EXPECT_EQ(dims[0]->FFontSize, 5.5);
  EXPECT_EQ(dims[0]->FBold, 1);
  // The other dimension and the polyline stay as they were.
  EXPECT_EQ(dims[1]->FEndType, 2);
  EXPECT_EQ(dims[1]->FFontSize, 3.0);
  EXPECT_EQ(line->FPenWidth, penWidth);
  EXPECT_EQ(line->FPenColor, penColor);
  EXPECT_EQ(line->FPointCount, 2);
  EXPECT_DOUBLE_EQ(line->GetPoint(2).x, 60.0);
  EXPECT_EQ(D().UndoList().size(), undo + 1);
  D().Undo();
  EXPECT_EQ(All<TMyDimH>()[0]->FEndType, 2);

  DeselectAll(D(), 0);
  QTest::mouseClick(Dim().Button2, Qt::LeftButton);
  EXPECT_EQ(All<TMyDimH>()[0]->FEndType, 2);
}

// "Modify" switches between inserting and editing: on, the text is emptied
// and the button applies; off, it is "OK" again.
TEST_F(ToolWindowTest, ModifySwitchesBetweenInsertingAndEditing) {
  Run("Drawtext1");
  EXPECT_EQ(Text().memo1->text(), QStringLiteral("Your text goes here"));
  EXPECT_EQ(Text().Label3->text(), QStringLiteral("Tahoma"));
  EXPECT_EQ(Text().Label4->text(), QStringLiteral("4"));
  QTest::mouseClick(Text().SpeedButton1, Qt::LeftButton);
  EXPECT_TRUE(Text().memo1->text().isEmpty());
  EXPECT_EQ(Text().Button2->text(), QStringLiteral("Apply"));
  EXPECT_EQ(W().FEditMode, emTextEdit);
  QTest::mouseClick(Text().SpeedButton1, Qt::LeftButton);
  EXPECT_EQ(Text().Button2->text(), QStringLiteral("OK"));
  EXPECT_EQ(W().FEditMode, emTextInsert);
  // "OK" while inserting closes the tool.
  QTest::mouseClick(Text().Button2, Qt::LeftButton);
  EXPECT_FALSE(Text().isVisible());
  EXPECT_EQ(W().FEditMode, emIdle);
}

// A click while inserting puts the compacted text on "tmpnodes", upright
// for "Vertical"; editing it with "Horizontal" turns it back by 1.57 and
// writes the window's text into it, as one undo step.
TEST_F(ToolWindowTest, ClickInsertsTheTextAndApplyEditsThePickedOne) {
  Run("Drawtext1");
  Text().memo1->setText(QStringLiteral("  slip   circle "));
  Text().SetVertical(true);
  Click(200, 80);
  const std::vector<TText*> texts = All<TText>();
  ASSERT_EQ(texts.size(), 1u);
  TText* t = texts[0];
  EXPECT_EQ(t->FText, "slip circle");
  EXPECT_EQ(t->FLayer, D().GetLayer(TmpNodes()));
  EXPECT_DOUBLE_EQ(TDLDrawing::GetFigureAngle(t), Ttext1::kVerticalAngle);
  EXPECT_EQ(t->FHeight, 4.0);
  EXPECT_EQ(t->FFont.Name, "Tahoma");
  // Blanks alone make no text.
  Text().memo1->setText(QStringLiteral("   "));
  Click(300, 80);
  EXPECT_EQ(All<TText>().size(), 1u);

  QTest::mouseClick(Text().SpeedButton1, Qt::LeftButton);
  Text().SetVertical(false);
  ASSERT_TRUE(ClickSelect(D(), TmpNodes(), false, Centre(*t).x, Centre(*t).y));
  EXPECT_EQ(Text().memo1->text(), QStringLiteral("slip circle"));
  EXPECT_TRUE(Text().Vertical());
  Text().SetVertical(false);
  Text().memo1->setText(QStringLiteral("toe"));
  const std::size_t undo = D().UndoList().size();
  QTest::mouseClick(Text().Button2, Qt::LeftButton);
  EXPECT_EQ(t->FText, "toe");
  EXPECT_NEAR(std::remainder(TDLDrawing::GetFigureAngle(t), 2 * std::numbers::pi), 0.0, 1e-9);
  EXPECT_EQ(D().UndoList().size(), undo + 1);
  // Level again, it stays level when applied once more and reads "Horizontal" when picked.
  QTest::mouseClick(Text().Button2, Qt::LeftButton);
  EXPECT_NEAR(std::remainder(TDLDrawing::GetFigureAngle(t), 2 * std::numbers::pi), 0.0, 1e-9);
  Text().SetVertical(true);
  DeselectAll(D(), 0);
  ASSERT_TRUE(ClickSelect(D(), TmpNodes(), false, Centre(*t).x, Centre(*t).y));
  EXPECT_FALSE(Text().Vertical());
  EXPECT_TRUE(Text().isVisible());
}

// The text tool forgets a text that left the drawing: after it was deleted
// and the history that kept it trimmed, "Apply" with another figure
// selected changes nothing (and reads no freed memory).
TEST_F(ToolWindowTest, ApplyAfterTheHeldTextWasDeletedChangesNothing) {
  Run("Drawtext1");
  Click(200, 80);
  ASSERT_EQ(All<TText>().size(), 1u);
  TText* t = All<TText>()[0];
  QTest::mouseClick(Text().SpeedButton1, Qt::LeftButton);
  ASSERT_TRUE(ClickSelect(D(), TmpNodes(), false, Centre(*t).x, Centre(*t).y));
  ASSERT_EQ(Text().memo1->text(), QStringLiteral("Your text goes here"));
  DeleteSelection(D());
  ASSERT_TRUE(All<TText>().empty());
  D().ClearUndo();
  TPolyline* line = Put(TmpNodes(), "", {{20, 20}, {60, 30}});
  line->FSelected = 1;
  const std::int32_t count = D().FigureCount();
  Text().memo1->setText(QStringLiteral("changed"));
  QTest::mouseClick(Text().Button2, Qt::LeftButton);
  EXPECT_EQ(D().FigureCount(), count);
  EXPECT_TRUE(D().UndoList().empty());
  EXPECT_TRUE(W().SelectedText.Empty());
  EXPECT_TRUE(FPrompts.Calls().empty());
}

// Texts are stored in the code page of the text font's character set: a
// Greek letter is refused with a message naming it under a Western font,
// and stored in code page 1253 once the Greek set is chosen.
TEST_F(ToolWindowTest, TextsAreStoredInTheFontsCodePage) {
  Run("Drawtext1");
  Text().memo1->setText(QString::fromUtf8("φ = 30°"));
  FPrompts.AnswerMessage(TMsgResult::Ok);
  Click(200, 80);
  EXPECT_TRUE(All<TText>().empty());
  ASSERT_EQ(FPrompts.Calls().size(), 1u);
  EXPECT_TRUE(FPrompts.Calls()[0].Text.contains(QString::fromUtf8("\"φ\""))) << FPrompts.Calls()[0].Text.toStdString();
  EXPECT_FALSE(FPrompts.Calls()[0].Text.contains(QString::fromUtf8("°")));

  TFontChoice greek;
  greek.Name = QStringLiteral("Arial");
  greek.Size = 6;
  greek.Italic = true;
  greek.Charset = 161;
  FPrompts.AnswerFont(greek);
  QTest::mouseClick(Text().Button1, Qt::LeftButton);
  EXPECT_EQ(FPrompts.Calls().back().Font.Name, QStringLiteral("Tahoma"));
  EXPECT_EQ(FPrompts.Calls().back().Font.Size, 4);
  EXPECT_EQ(FPrompts.Calls().back().Font.Charset, 0);  // the start-up set is written as Western
  EXPECT_EQ(Text().Label3->text(), QStringLiteral("Arial"));
  EXPECT_EQ(Text().Label4->text(), QStringLiteral("6"));
  Click(200, 80);
  ASSERT_EQ(All<TText>().size(), 1u);
  const TText* t = All<TText>()[0];
  EXPECT_EQ(t->FText, "\xF6 = 30\xB0");
  EXPECT_EQ(t->FFont.Charset, 161);
  EXPECT_EQ(t->FFont.Name, "Arial");
  EXPECT_EQ(t->FHeight, 6.0);
}

// Nodes typed in metres land on "tmpnodes" at the drawing's scale, one after
// the other with X ready for the next; Cancel gives the drawing back to "soil".
TEST_F(ToolWindowTest, NodesTypedInMetresLandOnTmpNodes) {
  D().SetMapScale(50);
  Run("Action6");
  EXPECT_EQ(Nodes().x->text(), QStringLiteral("0.00"));
  // Shown with X ready to be typed over.
  EXPECT_EQ(Nodes().focusWidget(), Nodes().x);
  EXPECT_EQ(Nodes().x->selectedText(), QStringLiteral("0.00"));
  EXPECT_TRUE(Nodes().button1->isDefault());
  EXPECT_FALSE(Nodes().windowFlags() & Qt::WindowCloseButtonHint);
  Nodes().x->setText(QStringLiteral("5"));
  Nodes().y->setText(QStringLiteral("2"));
  QTest::mouseClick(Nodes().button1, Qt::LeftButton);
  const std::vector<TVertex*> nodes = All<TVertex>();
  ASSERT_EQ(nodes.size(), 1u);
  EXPECT_EQ(nodes[0]->FLayer, D().GetLayer(TmpNodes()));
  EXPECT_DOUBLE_EQ(nodes[0]->GetPoint(1).x, 100.0);
  EXPECT_DOUBLE_EQ(nodes[0]->GetPoint(1).y, 40.0);
  EXPECT_EQ(Nodes().focusWidget(), Nodes().x);
  EXPECT_EQ(Nodes().x->selectedText(), Nodes().x->text());

  QTest::mouseClick(Nodes().button2, Qt::LeftButton);
  EXPECT_FALSE(Nodes().isVisible());
  EXPECT_EQ(ActiveLayerName(), "soil");
  EXPECT_EQ(Cad().ToolKind(), TDraftel::tkSelect);
}

}  // namespace
}  // namespace orv
