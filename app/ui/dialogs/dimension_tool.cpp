/*
 * Runs a tool window that starts the drawing of dimensions and restyles existing ones. Every
 * control change goes through WriteSettings, which copies the state of the controls into the
 * shared FSettings object, so that object is current before a drawing tool starts. The draw
 * buttons first refill the label position list for their kind, then end the viewing mode and set
 * the editor's tool. Button2Click takes the same settings and applies them to the selected
 * dimensions under one undo action. The form handlers keep the temporary node layer active while
 * the window is in use.
 */
#include "app/ui/dialogs/dimension_tool.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#include "app/section/dimensions.h"
#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/widgets/icons.h"
#include "app/ui/widgets/number_edit.h"
#include "app/ui/parts/drawing_tool_mode.h"
#include "app/ui/parts/window_layers.h"
#include "cad/editor/draftel.h"
#include "cad/model/selection.h"
#include "foundation/codepage/codepage.h"
#include "foundation/records/undo_action.h"

namespace orv {

namespace {

QToolButton* ToolButton(QWidget* Parent, const char* Name, const char* Hint, TIconId Icon) {
  auto* b = new QToolButton(Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->setToolTip(QString::fromLatin1(Hint));
  b->setIcon(ProgramIcon(Icon));
  b->setIconSize(QSize(24, 24));
  b->setCheckable(true);
  b->setAutoRaise(true);
  return b;
}

// N is deduced from the array, so the list always holds exactly the items of the table it is
// given, and an item's index is its position there.
template <std::size_t N>
QComboBox* List(QWidget* Parent, const char* Name, const char* const (&Items)[N]) {
  auto* c = new QComboBox(Parent);
  c->setObjectName(QString::fromLatin1(Name));
  for (const char* item : Items) c->addItem(QString::fromLatin1(item));
  return c;
}

}  // namespace

Tdim::Tdim(TDraftel& Cad, const TWindowLayers& Layers, IUserPrompts& Prompts, TDimensionSettings& Settings,
           TEditMode& EditMode, QWidget* Parent)
    : TToolWindow(Cad, Layers, Prompts, Parent), FSettings(Settings), FEditMode(EditMode) {
  setObjectName(QStringLiteral("dim"));
  setWindowTitle(QStringLiteral("Dimension tool"));

  SpeedButton1 = ToolButton(this, "SpeedButton1", "Draw horizontal dim line", TIconId::HorizontalDimension);
  SpeedButton2 = ToolButton(this, "SpeedButton2", "Draw vertical dim line", TIconId::VerticalDimension);
  SpeedButton3 = ToolButton(this, "SpeedButton3", "Select dimensions", TIconId::SelectPointer);
  auto* tools = new QButtonGroup(this);
  // Exclusive: pressing one of the three tools releases the other two, also when a handler sets
  // the check itself.
  tools->setExclusive(true);
  for (QToolButton* b : {SpeedButton1, SpeedButton2, SpeedButton3}) tools->addButton(b);
  auto* toolRow = new QHBoxLayout;
  toolRow->addWidget(SpeedButton1);
  toolRow->addWidget(SpeedButton2);
  toolRow->addWidget(SpeedButton3);
  toolRow->addStretch(1);

  auto* line = new QGroupBox(QStringLiteral(" Dimension line properties "), this);
  text_pos = List(line, "text_pos", kTextPositionItems);
  arrow_style = List(line, "arrow_style", kArrowStyleItems);
  label_pos = new QComboBox(line);
  label_pos->setObjectName(QStringLiteral("label_pos"));
  label_pos->setMinimumContentsLength(12);
  auto* lineGrid = new QGridLayout(line);
  lineGrid->addWidget(new QLabel(QStringLiteral("Text position"), line), 0, 0);
  lineGrid->addWidget(text_pos, 0, 1);
  lineGrid->addWidget(new QLabel(QStringLiteral("Arrow style"), line), 1, 0);
  lineGrid->addWidget(arrow_style, 1, 1);
  lineGrid->addWidget(new QLabel(QStringLiteral("Label position"), line), 2, 0);
  lineGrid->addWidget(label_pos, 2, 1);

  auto* text = new QGroupBox(QStringLiteral(" Dimension text properties"), this);
  fonteditor1 = new QFontComboBox(text);
  fonteditor1->setObjectName(QStringLiteral("fonteditor1"));
  NumericEditor1 = NumberField(text, "NumericEditor1", QStringLiteral("Height"), 2, false, 3.0);
  CheckBox1 = new QCheckBox(QStringLiteral("Bold"), text);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox2 = new QCheckBox(QStringLiteral("Italic"), text);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  auto* textGrid = new QGridLayout(text);
  textGrid->addWidget(new QLabel(QStringLiteral("Name"), text), 0, 0);
  textGrid->addWidget(fonteditor1, 0, 1, 1, 2);
  textGrid->addWidget(new QLabel(QStringLiteral("Height"), text), 1, 0);
  textGrid->addWidget(NumericEditor1, 1, 1);
  auto* styles = new QHBoxLayout;
  styles->addWidget(CheckBox1);
  styles->addWidget(CheckBox2);
  styles->addStretch(1);
  textGrid->addLayout(styles, 2, 1, 1, 2);

  Button2 = DialogButton(this, "Button2", QStringLiteral("Apply to selection"));
  // Without auto-default, Enter typed in a field of a dialog does not press this button and
  // restyle the selection by accident.
  Button2->setAutoDefault(false);
  BitBtn1 = DialogButton(this, "BitBtn1", QStringLiteral("OK"));
  BitBtn1->setAutoDefault(false);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(Button2);
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);

  auto* main = new QVBoxLayout(this);
  main->addLayout(toolRow);
  main->addWidget(line);
  main->addWidget(text);
  main->addStretch(1);
  main->addLayout(buttons);

  // The choices of a fresh start.
  text_pos->setCurrentIndex(0);
  arrow_style->setCurrentIndex(1);
  // The list is still empty here; a draw button fills it. Until then Settings gives -1 as the
  // label position.
  label_pos->setCurrentIndex(-1);
  fonteditor1->setCurrentFont(QFont(QStringLiteral("Tahoma")));
  // Settings reads the box's text and not its font, so the text is set explicitly as well.
  fonteditor1->setEditText(QStringLiteral("Tahoma"));
  // The change signals are connected further down, so the starting choices have to be stored by
  // hand once.
  WriteSettings();

  connect(SpeedButton1, &QToolButton::clicked, this, [this] { Guarded([&] { SpeedButton1Click(); }); });
  connect(SpeedButton2, &QToolButton::clicked, this, [this] { Guarded([&] { SpeedButton2Click(); }); });
  connect(SpeedButton3, &QToolButton::clicked, this, [this] { Guarded([&] { SpeedButton3Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded([&] { Button2Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, [this] { close(); });
  // These signals fire for changes made by code as well as by the user, so refilling label_pos
  // also reaches WriteSettings.
  for (QComboBox* c : {text_pos, arrow_style, label_pos})
    connect(c, &QComboBox::currentIndexChanged, this, [this] { WriteSettings(); });
  connect(fonteditor1, &QComboBox::currentTextChanged, this, [this] { WriteSettings(); });
  connect(NumericEditor1, &QLineEdit::textChanged, this, [this] { WriteSettings(); });
  connect(CheckBox1, &QCheckBox::toggled, this, [this] { WriteSettings(); });
  connect(CheckBox2, &QCheckBox::toggled, this, [this] { WriteSettings(); });
}

// Builds the settings from the controls alone, except for the height, which falls back to
// FSettings. List choices are stored as plain indexes, -1 meaning nothing chosen, and the font
// name is converted from Unicode to the Greek code page.
TDimensionSettings Tdim::Settings() const {
  TDimensionSettings s;
  s.TextPosition = text_pos->currentIndex();
  s.ArrowStyle = arrow_style->currentIndex();
  s.LabelPosition = label_pos->currentIndex();
  s.FontName = EncodeCodePage(fonteditor1->currentText(), kCodePageGreek);
  // The settings are taken as the fields change: a height that is no number
  // (yet) leaves the last one in force.
  s.FontHeight = NumericEditor1->IsNumber() ? NumericEditor1->Value() : FSettings.FontHeight;
  s.Bold = CheckBox1->isChecked();
  s.Italic = CheckBox2->isChecked();
  return s;
}

// Replaces the whole shared object, so a value that something else put into FSettings is lost at
// the next control change, apart from a height kept because the field holds no number.
void Tdim::WriteSettings() { FSettings = Settings(); }

// Refills the label list and goes back to its first item, so a label position chosen earlier is
// dropped each time a draw button is pressed. While the list is being cleared and filled the index
// may pass through -1 and be stored; the closing WriteSettings makes sure that 0 is what stays.
void Tdim::FillLabelPositions(const char* const (&Items)[7]) {
  label_pos->clear();
  for (const char* item : Items) label_pos->addItem(QString::fromLatin1(item));
  label_pos->setCurrentIndex(0);
  WriteSettings();
}

void Tdim::SpeedButton1Click() {
  // Keeps the button pressed when the method is called directly and not through a click.
  SpeedButton1->setChecked(true);
  FillLabelPositions(kHorizontalLabelItems);
  EndViewingMode(FEditMode);
  // The tool starts last, when the settings already hold the label position for the new kind. The
  // string names the figure class to create, one of the two that Button2Click restyles.
  Cad().SetTool(TDraftel::tkCreate, "TMyDimH");
}

void Tdim::SpeedButton2Click() {
  SpeedButton2->setChecked(true);
  FillLabelPositions(kVerticalLabelItems);
  EndViewingMode(FEditMode);
  Cad().SetTool(TDraftel::tkCreate, "TMyDim");
}

void Tdim::SpeedButton3Click() {
  SpeedButton3->setChecked(true);
  SelectTool();
}

void Tdim::Button2Click() {
  TDLDrawing& d = Drawing();
  if (!AnySelected(d)) return;
  // Read once, so all the dimensions get the same values.
  const TDimensionSettings settings = Settings();
  std::vector<TFigure*> dimensions;
  // Dimensions are collected before anything changes, so a selection of other figures alone
  // records no undo action and does not mark the drawing as modified.
  for (const auto& f : d.Figures())
    if (f->FSelected && (dynamic_cast<TMyDimH*>(f.get()) || dynamic_cast<TMyDim*>(f.get())))
      dimensions.push_back(f.get());
  if (!dimensions.empty()) {
    // The restyled dimensions come back as they were with one Undo.
    if (d.RecordUndo()) {
      auto action = std::make_unique<TUndoAction>(TUndoKind::ukModify);
      // The snapshots have to be taken before ApplyDimensionSettings runs, or Undo would bring
      // back the new look. When RecordUndo is false the restyling still happens, but without an
      // undo step.
      for (TFigure* f : dimensions) TDLDrawing::SnapshotFigure(*action, f);
      d.AddUndoAction(std::move(action));
    }
    for (TFigure* f : dimensions) ApplyDimensionSettings(*f, settings);
    d.SetModified(true);
  }
  // Reached for every selection, even one without a dimension; only an empty selection returns
  // earlier.
  d.Refresh();
}

void Tdim::FormShow() {
  DeselectAllLayers();
  ActivateTmpNodes();
  // setChecked does not emit clicked, so this only shows the button as pressed and
  // SpeedButton3Click does not run.
  SpeedButton3->setChecked(true);
}

void Tdim::FormActivate() {
  // The window can be activated many times while open; the test skips the work when the layer is
  // already the active one.
  if (Cad().View()->ActiveLayer() != Layers().FLayerTmpNodes) ActivateTmpNodes();
}

void Tdim::FormClose() {
  DeselectLayer(Layers().FLayerTmpNodes);
  SelectTool();
}

}  // namespace orv
