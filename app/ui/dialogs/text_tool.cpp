/*
 * Runs the text tool window and carries text, font and orientation between its controls, the
 * shared text font and the drawing's text figures. The shared editing mode decides what the bottom
 * button does: in the edit mode it applies, in the insert mode it closes the window. A picked text
 * fills both the controls and the text font, and Apply later writes those back into the figure
 * held from that pick. Clicks on the drawing use the same controls and font to make a new figure.
 * Both routes encode the field through ModelText before a figure is made or changed, so a refused
 * character leaves the figures as they were.
 */
#include "app/ui/dialogs/text_tool.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <numbers>

#include "analysis/support/text_fields.h"
#include "app/section/edit_modes.h"
#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/parts/window_layers.h"
#include "cad/editor/draftel.h"
#include "cad/model/insertion.h"
#include "cad/model/selection.h"
#include "cad/figures/text.h"
#include "foundation/codepage/codepage.h"
#include "foundation/records/undo_action.h"

namespace orv {

namespace {

constexpr const char* kCaption = "Text input tool";
constexpr const char* kNotInCharset = "The font's character set has no %1. Choose a font with a character set "
                                      "that has them (Font...), or leave them out.";
// Codes of the text figure's text properties.
constexpr std::int32_t kTextCode = 6;
constexpr std::int32_t kHeightCode = 8;
constexpr std::int32_t kCharsetCode = 9;
constexpr std::int32_t kStyleCode = 11;

// The sign is dropped and the value capped at a million before the cast, so the cast cannot
// overflow; NaN and infinity give 0. In the default rounding mode halves go to the even neighbour:
// -12.5 gives 12 and 13.5 gives 14.
std::int32_t WholeSize(double Points) {
  return std::isfinite(Points) ? static_cast<std::int32_t>(std::nearbyint(std::fmin(std::fabs(Points), 1.0e6))) : 0;
}

// Packs the four flags into one bit set; Button1Click takes them apart again with the same four
// masks.
TFontStyles Styles(const TFontChoice& F) {
  return static_cast<TFontStyles>((F.Bold ? fsBold : 0) | (F.Italic ? fsItalic : 0) |
                                  (F.Underline ? fsUnderline : 0) | (F.StrikeOut ? fsStrikeOut : 0));
}

// Whether a text stands turned. Its angle is read back from its points, so a
// text turned up and back again reads a hair below 0 or 2 pi: that is level.
bool Turned(double Angle) {
  // An angle that is no number counts as level.
  if (!std::isfinite(Angle)) return false;
  // The remainder folds the angle into -pi to pi, so whole turns drop out: 6.2831853 becomes about
  // -0.000000007 and is level, while 1.57 stays 1.57 and is turned.
  return std::fabs(std::remainder(Angle, 2.0 * std::numbers::pi)) > 1.0e-6;
}

}  // namespace

Ttext1::Ttext1(TDraftel& Cad, const TWindowLayers& Layers, IUserPrompts& Prompts, TFont& TextFont,
               THeldFigure& SelectedText, TEditMode& EditMode, QWidget* Parent)
    : TToolWindow(Cad, Layers, Prompts, Parent),
      FTextFont(TextFont),
      FSelectedText(SelectedText),
      FEditMode(EditMode) {
  setObjectName(QStringLiteral("text1"));
  setWindowTitle(QString::fromLatin1(kCaption));

  memo1 = new QLineEdit(QString::fromLatin1(kInitialText), this);
  memo1->setObjectName(QStringLiteral("memo1"));
  memo1->setMinimumWidth(260);
  SpeedButton1 = new QToolButton(this);
  SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
  SpeedButton1->setText(QStringLiteral("Modify"));
  SpeedButton1->setCheckable(true);
  Button1 = DialogButton(this, "Button1", QStringLiteral("Font..."));
  // Without this the button would take over the default role while it has the focus, and Enter
  // would open the font dialog instead of pressing Button2.
  Button1->setAutoDefault(false);
  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));

  auto* orientation = new QGroupBox(QStringLiteral(" Orientation "), this);
  orientation->setObjectName(QStringLiteral("RadioGroup1"));
  RadioGroup1 = new QButtonGroup(orientation);
  auto* horizontal = new QRadioButton(QStringLiteral("Horizontal"), orientation);
  auto* vertical = new QRadioButton(QStringLiteral("Vertical"), orientation);
  // Vertical and SetVertical rely on these ids, so 0 must stay the horizontal button and 1 the
  // vertical one.
  RadioGroup1->addButton(horizontal, 0);
  RadioGroup1->addButton(vertical, 1);
  horizontal->setChecked(true);
  auto* orientationBox = new QVBoxLayout(orientation);
  orientationBox->addWidget(horizontal);
  orientationBox->addWidget(vertical);

  Button2 = DialogButton(this, "Button2", QStringLiteral("OK"));
  Button2->setDefault(true);

  auto* textRow = new QHBoxLayout;
  textRow->addWidget(memo1, 1);
  textRow->addWidget(SpeedButton1);
  auto* font = new QGridLayout;
  font->addWidget(new QLabel(QStringLiteral("Font name :"), this), 0, 0);
  font->addWidget(Label3, 0, 1);
  font->addWidget(new QLabel(QStringLiteral("Font size :"), this), 1, 0);
  font->addWidget(Label4, 1, 1);
  font->setColumnStretch(1, 1);
  auto* fontColumn = new QVBoxLayout;
  fontColumn->addLayout(font);
  fontColumn->addWidget(Button1, 0, Qt::AlignLeft);
  fontColumn->addStretch(1);
  auto* middle = new QHBoxLayout;
  middle->addLayout(fontColumn, 1);
  middle->addWidget(orientation);
  auto* main = new QVBoxLayout(this);
  main->addLayout(textRow);
  main->addLayout(middle);
  main->addStretch(1);
  main->addLayout(ButtonRow(Button2));

  // The signal is clicked, not toggled: setChecked in FormShow then changes the button without
  // running SpeedButton1Click.
  connect(SpeedButton1, &QToolButton::clicked, this, [this] { Guarded([&] { SpeedButton1Click(); }); });
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded([&] { Button1Click(); }); });
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded([&] { Button2Click(); }); });
  // Comes last because it writes to the two labels made above. The font name is kept as Greek code
  // page bytes and decoded for display, whatever the font's character set is.
  ShowFont(DecodeCodePage(FTextFont.Name, kCodePageGreek), TextFontSize());
}

bool Ttext1::Vertical() const { return RadioGroup1->checkedId() == 1; }

// The group is exclusive, so checking one button releases the other.
void Ttext1::SetVertical(bool Value) { RadioGroup1->button(Value ? 1 : 0)->setChecked(true); }

std::int32_t Ttext1::TextFontSize() const { return WholeSize(FTextFont.Size()); }

void Ttext1::ShowFont(const QString& Name, std::int32_t Size) {
  Label3->setText(Name);
  Label4->setText(QString::number(Size));
}

// The field is checked against the page first and encoded only when nothing is missing, so no
// character is replaced on the way. Callers must stop on an empty result; the user has been told
// by then.
std::optional<std::string> Ttext1::ModelText() {
  const QString text = memo1->text();
  const int page = CodePageOfCharset(FTextFont.Charset);
  const QString missing = MissingFromCodePage(text, page);
  if (!missing.isEmpty()) {
    QString quoted;
    // Going by whole code points keeps a character outside the basic plane in one piece, where
    // QChar steps would split it into two halves. Two missing characters a and b are listed as
    // "a", "b".
    for (const char32_t c : missing.toUcs4())
      quoted += (quoted.isEmpty() ? QString() : QStringLiteral(", ")) + QLatin1Char('"') + QString::fromUcs4(&c, 1) +
                QLatin1Char('"');
    Prompts().Message(QString::fromLatin1(kCaption), QString::fromLatin1(kNotInCharset).arg(quoted), TMsgButtons::Ok,
                      TMsgIcon::Warning);
    return std::nullopt;
  }
  return EncodeCodePage(text, page);
}

// ---------------------------------------------------------------------------
// Commands

void Ttext1::SpeedButton1Click() {
  // The button has already flipped when the click arrives, so isChecked tells the state being
  // entered. Both ways deselect the layer, so a selection made there in one mode does not carry
  // over into the other.
  const std::int32_t tmpNodes = Layers().FLayerTmpNodes;
  if (SpeedButton1->isChecked()) {
    Cad().View()->Surface()->setCursor(Qt::ArrowCursor);
    DeselectLayer(tmpNodes);
    // The field is emptied until a picked text fills it through TextFigureSelected.
    memo1->clear();
    FEditMode = emTextEdit;
    Button2->setText(QStringLiteral("Apply"));
  } else {
    FEditMode = emTextInsert;
    DeselectLayer(tmpNodes);
    Button2->setText(QStringLiteral("OK"));
  }
}

// The dialog works on a copy filled from the text font, and the font is written only after the
// user accepts, so cancelling changes nothing.
void Ttext1::Button1Click() {
  TFontChoice choice;
  choice.Name = DecodeCodePage(FTextFont.Name, kCodePageGreek);
  choice.Size = TextFontSize();
  choice.Bold = (FTextFont.Style & fsBold) != 0;
  choice.Italic = (FTextFont.Style & fsItalic) != 0;
  choice.Underline = (FTextFont.Style & fsUnderline) != 0;
  choice.StrikeOut = (FTextFont.Style & fsStrikeOut) != 0;
  // The dialog offers the two scripts texts are written in; any other set
  // (the default one of a fresh start) is written in the Western page.
  choice.Charset = CodePageOfCharset(FTextFont.Charset) == kCodePageGreek ? kGreekCharset : 0;
  choice.Color = FTextFont.Color;
  if (!Prompts().ChooseFont(choice)) return;
  FTextFont.Name = EncodeCodePage(choice.Name, kCodePageGreek);
  FTextFont.SetSize(choice.Size);
  FTextFont.Style = Styles(choice);
  FTextFont.Charset = choice.Charset;
  FTextFont.Color = choice.Color;
  // The size is read back from the font after SetSize, so the label shows the same whole number
  // that Apply and InsertAt will use.
  ShowFont(choice.Name, TextFontSize());
}

// Goes by the shared mode and not by the button's caption. In another mode, set meanwhile by some
// other command, the button does nothing until Resume or "Modify" sets one of these two again.
void Ttext1::Button2Click() {
  if (FEditMode == emTextEdit)
    Apply();
  else if (FEditMode == emTextInsert)
    close();
}

// The checks come before the undo step is recorded, so an Apply that is turned down leaves neither
// a change nor an empty step. The selection is just a condition here: what gets written is the
// held text, whichever figure is selected.
void Ttext1::Apply() {
  TDLDrawing& d = Drawing();
  if (!AnySelected(d)) return;
  // The text picked before may have left the drawing since (deleted, undone, a new drawing).
  auto* text = dynamic_cast<TText*>(FSelectedText.In(d));
  if (!text) return;
  const std::optional<std::string> bytes = ModelText();
  if (!bytes) return;
  if (d.RecordUndo()) {
    auto action = std::make_unique<TUndoAction>(TUndoKind::ukModify);
    // The snapshot has to be taken before the first setter below, or Undo would bring back the
    // changed text.
    TDLDrawing::SnapshotFigure(*action, text);
    d.AddUndoAction(std::move(action));
  }
  const std::int32_t size = TextFontSize();
  text->SetTextValue(kTextCode, *bytes, 0, 0, 0.0);
  text->SetTextValue(kStyleCode, {}, 0, FTextFont.Style, 0.0);
  TDLDrawing::SetTextFontName(text, FTextFont.Name);
  TDLDrawing::SetTextHeight(text, size);
  TDLDrawing::SetTextColor(text, FTextFont.Color);
  // The bytes are the text font's code page: the text reads them in it.
  text->SetTextValue(kCharsetCode, {}, 0, 0, FTextFont.Charset);
  // The rotation is relative, so it is made only when the text does not yet stand as the window
  // asks. A text at 1.57 with "Horizontal" is turned by -1.57 to 0; with "Vertical" it is left
  // alone, and applying twice does not turn it twice.
  const bool turned = Turned(TDLDrawing::GetFigureAngle(text));
  if (!Vertical() && turned)
    d.RotateFigure(text, -kVerticalAngle);
  else if (Vertical() && !turned)
    d.RotateFigure(text, kVerticalAngle);
  d.SetModified(true);
  d.Refresh();
}

// ---------------------------------------------------------------------------
// The drawing's clicks and picks

void Ttext1::InsertAt(double X, double Y) {
  if (memo1->text().isEmpty()) return;
  // The layer is made active before the text is checked, so it stays active even when the text is
  // then refused.
  ActivateTmpNodes();
  const std::optional<std::string> bytes = ModelText();
  if (!bytes) return;
  // Blanks are compacted in the encoded bytes, after ModelText has accepted the field; the field
  // itself keeps what the user typed.
  const std::string text = TStringManager::CompactSpaces(*bytes, false);
  // Blanks alone would make a text nobody can see or pick.
  if (text.empty()) return;
  TDLDrawing& d = Drawing();
  const std::int32_t size = TextFontSize();
  TText* t = AddText(d, Layers().FLayerTmpNodes, text, X, Y, Vertical() ? kVerticalAngle : 0.0, size, 0.0,
                     FTextFont.Name, FTextFont.Charset, FTextFont.Color, false);
  // AddText may give no figure; then no undo step is recorded, but the layer is still deselected
  // and the view redrawn.
  if (t) {
    t->SetTextValue(kHeightCode, {}, 0, 0, size);
    t->SetTextValue(kStyleCode, {}, 0, FTextFont.Style, 0.0);
    // One Undo takes the text away again.
    d.RecordInsertUndo(t, 0);
  }
  DeselectLayer(Layers().FLayerTmpNodes);
  d.Refresh();
}

// A figure that is not a text is ignored, and the text held before stays held.
void Ttext1::TextFigureSelected(TFigure& Figure) {
  auto* text = dynamic_cast<TText*>(&Figure);
  if (!text) return;
  FSelectedText.Hold(text);
  SetVertical(Turned(TDLDrawing::GetFigureAngle(text)));
  // The content is decoded by the figure's own character set, unlike the font name below, which is
  // in the Greek page.
  memo1->setText(DecodeCodePage(text->FText, CodePageOfCharset(text->FFont.Charset)));
  // The height is rounded as TextFontSize rounds the font's size, so 12.4 is shown and kept as 12.
  const std::int32_t size = WholeSize(text->FHeight);
  ShowFont(DecodeCodePage(text->FFont.Name, kCodePageGreek), size);
  // The text font becomes the picked text's, so "Apply" keeps what is not changed here.
  FTextFont.Name = text->FFont.Name;
  // The character set moves along with the text, so a later ModelText checks the field against the
  // page this text was decoded from.
  FTextFont.Charset = text->FFont.Charset;
  FTextFont.Color = text->FFont.Color;
  FTextFont.Style = text->FFont.Style;
  FTextFont.SetSize(size);
}

// Restores the mode from the button's state alone; the field, the caption and the selection stay
// as they are.
void Ttext1::Resume() { FEditMode = SpeedButton1->isChecked() ? emTextEdit : emTextInsert; }

// ---------------------------------------------------------------------------

void Ttext1::FormShow() {
  // Each new showing starts by inserting, with nothing selected. The field is not reset, so text
  // left from the last use is still there.
  DeselectAllLayers();
  ActivateTmpNodes();
  ShowFont(DecodeCodePage(FTextFont.Name, kCodePageGreek), TextFontSize());
  // As setChecked does not run the click handler, the caption and the mode must be set here too,
  // or they would disagree with the button.
  SpeedButton1->setChecked(false);
  Button2->setText(QStringLiteral("OK"));
  FEditMode = emTextInsert;
}

void Ttext1::FormActivate() {
  // The active layer may have been changed in the main window while this one was in the
  // background, so it is checked on each activation.
  if (Cad().View()->ActiveLayer() != Layers().FLayerTmpNodes) ActivateTmpNodes();
}

void Ttext1::FormClose() {
  // The idle mode is set last, so it holds whatever the tool change did to the mode.
  SelectTool();
  FEditMode = emIdle;
}

}  // namespace orv
