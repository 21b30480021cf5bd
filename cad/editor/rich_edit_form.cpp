/*
 * A modal editor for RTF text, built on a QTextEdit with a tool bar and a context menu. RTF is
 * read into the text document, edited there as Qt formats, and written back from it; numbering
 * starts and languages travel as custom format properties. Formatting commands change the
 * selection, after which the font and size boxes are set again from the text. FUpdating marks that
 * second direction, so that the boxes do not format the text while they are being filled.
 * RunRichTextEditor wraps the whole cycle and uses the document's modified flag to decide whether
 * the caller's text is replaced.
 */
#include "cad/editor/rich_edit_form.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QSaveFile>
#include <QScreen>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>
#include <exception>

#include "cad/rtf/rtf.h"
#include "platform/system/prompts.h"

namespace orv {
namespace {

// The default size of a rich-text box's characters, in points.
constexpr double kDefaultPointSize = 8.0;

const QString kRtfFilter = QStringLiteral("Rich Text Files (*.rtf)|*.rtf|All Files (*.*)|*.*");

// Ties a language identifier, which is what the text stores, to the Qt language and territory that
// supply the menu caption.
struct TLanguageEntry {
  int Id;
  QLocale::Language Language;
  QLocale::Territory Territory;
};

// The languages offered under "Set Language", by Windows language identifier.
const TLanguageEntry kLanguages[] = {
    {0x0436, QLocale::Afrikaans, QLocale::SouthAfrica},   {0x041C, QLocale::Albanian, QLocale::Albania},
    {0x0401, QLocale::Arabic, QLocale::SaudiArabia},      {0x042D, QLocale::Basque, QLocale::Spain},
    {0x0813, QLocale::Dutch, QLocale::Belgium},           {0x080C, QLocale::French, QLocale::Belgium},
    {0x0416, QLocale::Portuguese, QLocale::Brazil},       {0x0402, QLocale::Bulgarian, QLocale::Bulgaria},
    {0x0423, QLocale::Belarusian, QLocale::Belarus},      {0x0403, QLocale::Catalan, QLocale::Spain},
    {0x041A, QLocale::Croatian, QLocale::Croatia},        {0x0405, QLocale::Czech, QLocale::Czechia},
    {0x0406, QLocale::Danish, QLocale::Denmark},          {0x0413, QLocale::Dutch, QLocale::Netherlands},
    {0x0C09, QLocale::English, QLocale::Australia},       {0x1009, QLocale::English, QLocale::Canada},
    {0x1409, QLocale::English, QLocale::NewZealand},      {0x1C09, QLocale::English, QLocale::SouthAfrica},
    {0x0809, QLocale::English, QLocale::UnitedKingdom},   {0x0409, QLocale::English, QLocale::UnitedStates},
    {0x0425, QLocale::Estonian, QLocale::Estonia},        {0x0438, QLocale::Faroese, QLocale::FaroeIslands},
    {0x0429, QLocale::Persian, QLocale::Iran},            {0x040B, QLocale::Finnish, QLocale::Finland},
    {0x081D, QLocale::Swedish, QLocale::Finland},         {0x040C, QLocale::French, QLocale::France},
    {0x0C0C, QLocale::French, QLocale::Canada},           {0x0407, QLocale::German, QLocale::Germany},
    {0x0408, QLocale::Greek, QLocale::Greece},            {0x040D, QLocale::Hebrew, QLocale::Israel},
    {0x040E, QLocale::Hungarian, QLocale::Hungary},       {0x0410, QLocale::Italian, QLocale::Italy},
    {0x040F, QLocale::Icelandic, QLocale::Iceland},       {0x0421, QLocale::Indonesian, QLocale::Indonesia},
    {0x0411, QLocale::Japanese, QLocale::Japan},          {0x0412, QLocale::Korean, QLocale::SouthKorea},
    {0x0426, QLocale::Latvian, QLocale::Latvia},          {0x0427, QLocale::Lithuanian, QLocale::Lithuania},
    {0x042F, QLocale::Macedonian, QLocale::Macedonia},    {0x043E, QLocale::Malay, QLocale::Malaysia},
    {0x080A, QLocale::Spanish, QLocale::Mexico},          {0x0414, QLocale::NorwegianBokmal, QLocale::Norway},
    {0x0814, QLocale::NorwegianNynorsk, QLocale::Norway}, {0x0415, QLocale::Polish, QLocale::Poland},
    {0x0816, QLocale::Portuguese, QLocale::Portugal},     {0x0418, QLocale::Romanian, QLocale::Romania},
    {0x0419, QLocale::Russian, QLocale::Russia},          {0x0C1A, QLocale::Serbian, QLocale::Serbia},
    {0x081A, QLocale::Serbian, QLocale::Serbia},          {0x0430, QLocale::SouthernSotho, QLocale::SouthAfrica},
    {0x0804, QLocale::Chinese, QLocale::China},           {0x041B, QLocale::Slovak, QLocale::Slovakia},
    {0x0424, QLocale::Slovenian, QLocale::Slovenia},      {0x040A, QLocale::Spanish, QLocale::Spain},
    {0x0C0A, QLocale::Spanish, QLocale::Spain},           {0x041D, QLocale::Swedish, QLocale::Sweden},
    {0x100C, QLocale::French, QLocale::Switzerland},      {0x0807, QLocale::German, QLocale::Switzerland},
    {0x0810, QLocale::Italian, QLocale::Switzerland},     {0x041E, QLocale::Thai, QLocale::Thailand},
    {0x0404, QLocale::Chinese, QLocale::Taiwan},          {0x0431, QLocale::Tsonga, QLocale::SouthAfrica},
    {0x0432, QLocale::Tswana, QLocale::SouthAfrica},      {0x041F, QLocale::Turkish, QLocale::Turkey},
    {0x0422, QLocale::Ukrainian, QLocale::Ukraine},       {0x0433, QLocale::Venda, QLocale::SouthAfrica},
    {0x042A, QLocale::Vietnamese, QLocale::Vietnam},      {0x0434, QLocale::Xhosa, QLocale::SouthAfrica},
    {0x0435, QLocale::Zulu, QLocale::SouthAfrica},
};

// The tool bar's pictures: a glyph in a font style, or alignment lines.
QIcon GlyphIcon(const QString& Text, const QFont& Font, const QColor& Colour = Qt::black) {
  // The pixmap is filled before painting because a new QPixmap starts with undefined content.
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setFont(Font);
  p.setPen(Colour);
  p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, Text);
  return QIcon(pm);
}

// Draws five lines at y = 2, 5, 8, 11 and 14. Even ones are 14 pixels wide, odd ones 9 unless
// justified. A short line starts at x = 1 for left, (16 - 9) / 2 = 3 for centre and 15 - 9 = 6 for
// right.
QIcon AlignIcon(Qt::Alignment Alignment) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setPen(Qt::black);
  for (int i = 0; i < 5; ++i) {
    const int y = 2 + i * 3;
    const int w = Alignment == Qt::AlignJustify || i % 2 == 0 ? 14 : 9;
    const int x = Alignment == Qt::AlignRight ? 15 - w : Alignment == Qt::AlignHCenter ? (16 - w) / 2 : 1;
    p.drawLine(x, y, x + w - 1, y);
  }
  return QIcon(pm);
}

// Draws three rows. The marker "1" is replaced by the row's number, any other text is repeated,
// and an empty marker leaves the bare lines.
QIcon ListIcon(const QString& Marker) {
  QPixmap pm(16, 16);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  QFont f;
  f.setPixelSize(6);
  p.setFont(f);
  p.setPen(Qt::black);
  for (int i = 0; i < 3; ++i) {
    const int y = 3 + i * 5;
    if (!Marker.isEmpty()) p.drawText(QRect(0, y - 3, 6, 7), Qt::AlignCenter, Marker == "1" ? QString::number(i + 1) : Marker);
    p.drawLine(7, y, 15, y);
  }
  return QIcon(pm);
}

// The default covers plain numbers. None would also end there, but SetNumbering deals with it
// before asking for a style.
QTextListFormat::Style ListStyle(TNumbering Kind) {
  switch (Kind) {
    case TNumbering::Bullets: return QTextListFormat::ListDisc;
    case TNumbering::LowerCase: return QTextListFormat::ListLowerAlpha;
    case TNumbering::UpperCase: return QTextListFormat::ListUpperAlpha;
    default: return QTextListFormat::ListDecimal;
  }
}

}  // namespace

// Builds the controls, connects them and then fills the boxes from the text. Prompts is kept by
// reference and used by the file, colour and start number commands, so it has to outlive the
// dialog.
TfrmRichEdit::TfrmRichEdit(IUserPrompts& Prompts, QWidget* Parent)
    : QDialog(Parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FPrompts(Prompts) {
  setWindowTitle(QStringLiteral("Rich Text Editor"));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  resize(561, 430);

  ToolBar1 = new QToolBar(this);
  ToolBar1->setIconSize(QSize(16, 16));
  ToolBar1->setToolButtonStyle(Qt::ToolButtonIconOnly);
  QFont glyph(QStringLiteral("Times New Roman"));
  glyph.setPixelSize(13);
  auto styled = [&](auto set) {
    QFont f = glyph;
    set(f);
    return f;
  };
  auto add = [this](const QIcon& icon, const QString& hint, auto handler) {
    QAction* a = ToolBar1->addAction(icon, hint);
    a->setToolTip(hint);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  ToolButton1 = add(GlyphIcon("B", styled([](QFont& f) { f.setBold(true); })), tr("Bold"), [this] { ToggleBold(); });
  ToolButton2 = add(GlyphIcon("I", styled([](QFont& f) { f.setItalic(true); })), tr("Italic"), [this] { ToggleItalic(); });
  ToolButton3 = add(GlyphIcon("U", styled([](QFont& f) { f.setUnderline(true); })), tr("Underline"),
                    [this] { ToggleUnderline(); });
  ToolButton5 = add(GlyphIcon("A", styled([](QFont& f) { f.setBold(true); }), Qt::red), tr("Text Colour"),
                    [this] { ChooseColour(); });
  ToolBar1->addSeparator();
  QFont small = glyph;
  small.setPixelSize(11);
  ToolButton16 = add(GlyphIcon(QString::fromUtf8("x²"), small), tr("Superscript"),
                     [this] { SetVerticalPosition(QTextCharFormat::AlignSuperScript); });
  ToolButton15 = add(GlyphIcon(QString::fromUtf8("x₂"), small), tr("Subscript"),
                     [this] { SetVerticalPosition(QTextCharFormat::AlignSubScript); });
  ToolButton14 = add(GlyphIcon("x", small), tr("Normal Position"),
                     [this] { SetVerticalPosition(QTextCharFormat::AlignNormal); });
  ToolBar1->addSeparator();
  ToolButton7 = add(AlignIcon(Qt::AlignLeft), tr("Align Left"), [this] { SetParagraphAlignment(Qt::AlignLeft); });
  ToolButton8 = add(AlignIcon(Qt::AlignHCenter), tr("Center"), [this] { SetParagraphAlignment(Qt::AlignHCenter); });
  ToolButton9 = add(AlignIcon(Qt::AlignRight), tr("Align Right"), [this] { SetParagraphAlignment(Qt::AlignRight); });
  ToolButton6 = add(AlignIcon(Qt::AlignJustify), tr("Justify"), [this] { SetParagraphAlignment(Qt::AlignJustify); });
  ToolBar1->addSeparator();
  ToolButton12 = add(ListIcon(QString::fromUtf8("•")), tr("Bullets"), [this] { SetNumbering(TNumbering::Bullets); });
  ToolButton18 = add(ListIcon("1"), tr("Numbers"), [this] { SetNumbering(TNumbering::Numbers); });
  ToolButton19 = add(ListIcon(QString()), tr("No Numbering"), [this] { SetNumbering(TNumbering::None); });
  ToolBar1->addSeparator();

  ComboBox1 = new QComboBox(ToolBar1);
  ComboBox1->setFixedWidth(106);
  ComboBox1->addItems(QFontDatabase::families());
  ComboBox1->setCurrentIndex(ComboBox1->count() > 0 ? 0 : -1);
  ToolBar1->addWidget(ComboBox1);
  // Connected after the initial index is set: the handler reaches RichEdit1, which is created
  // further down. The size box below follows the same order.
  connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] { ComboBox1Change(); });
  ToolBar1->addSeparator();
  SpinEdit1 = new QSpinBox(ToolBar1);
  SpinEdit1->setFont(QFont(QStringLiteral("Verdana"), 8));
  SpinEdit1->setRange(0, 1638);
  SpinEdit1->setSingleStep(2);
  SpinEdit1->setValue(static_cast<int>(kDefaultPointSize));
  ToolBar1->addWidget(SpinEdit1);
  connect(SpinEdit1, &QSpinBox::valueChanged, this, [this] { SpinEdit1Change(); });

  RichEdit1 = new QTextEdit(this);
  RichEdit1->setAcceptRichText(true);
  QFont textFont = RichEdit1->document()->defaultFont();
  textFont.setPointSizeF(kDefaultPointSize);
  RichEdit1->document()->setDefaultFont(textFont);
  // The selection stays visible while the tool bar or a menu has the focus.
  QPalette pal = RichEdit1->palette();
  pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
  pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
  RichEdit1->setPalette(pal);
  // Three signals lead to the same update, because the format at the cursor can change through
  // movement, through selecting and through formatting without any movement.
  connect(RichEdit1, &QTextEdit::cursorPositionChanged, this, [this] { RichEdit1SelectionChange(); });
  connect(RichEdit1, &QTextEdit::selectionChanged, this, [this] { RichEdit1SelectionChange(); });
  connect(RichEdit1, &QTextEdit::currentCharFormatChanged, this, [this] { RichEdit1SelectionChange(); });

  PopupMenu1 = new QMenu(this);
  LoadFromFile1 = PopupMenu1->addAction(QStringLiteral("Load From File"), this, [this] { LoadFromFile1Click(); });
  SaveToFile1 = PopupMenu1->addAction(QStringLiteral("Save To File"), this, [this] { SaveToFile1Click(); });
  PopupMenu1->addSeparator();
  InsertObject1 = PopupMenu1->addAction(QStringLiteral("Insert Object"));
  InsertObject1->setEnabled(false);
  PopupMenu1->addSeparator();
  QMenu* numbering = PopupMenu1->addMenu(QStringLiteral("Numbering"));
  None1 = numbering->addAction(QStringLiteral("None"), this, [this] { SetNumbering(TNumbering::None); });
  Bullets1 = numbering->addAction(QStringLiteral("Bullets"), this, [this] { SetNumbering(TNumbering::Bullets); });
  Bumbers1 = numbering->addAction(QStringLiteral("Numbers"), this, [this] { SetNumbering(TNumbering::Numbers); });
  LowerCase1 = numbering->addAction(QStringLiteral("LowerCase"), this, [this] { SetNumbering(TNumbering::LowerCase); });
  UpperCase1 = numbering->addAction(QStringLiteral("UpperCase"), this, [this] { SetNumbering(TNumbering::UpperCase); });
  numbering->addSeparator();
  SetStartNumber1 = numbering->addAction(QStringLiteral("Set Start Number"), this, [this] { SetStartNumber1Click(); });
  PopupMenu1->addSeparator();
  SetLanguage1 = PopupMenu1->addMenu(QStringLiteral("Set Language"));
  for (const TLanguageEntry& l : kLanguages) {
    // The two-argument arg() fills both places in one pass, giving captions such as "Dutch
    // (Belgium)".
    const QString caption = QStringLiteral("%1 (%2)").arg(QLocale::languageToString(l.Language),
                                                         QLocale::territoryToString(l.Territory));
    QAction* a = SetLanguage1->addAction(caption);
    a->setData(l.Id);
    const int id = l.Id;
    connect(a, &QAction::triggered, this, [this, id] { SetLanguage(id); });
  }
  // Replaces the text edit's standard menu with PopupMenu1. The requested position is in viewport
  // coordinates, so it is mapped through the viewport and not through the editor widget.
  RichEdit1->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RichEdit1, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& pos) { PopupMenu1->popup(RichEdit1->viewport()->mapToGlobal(pos)); });

  // Tool bar on top; the editor inside 9-pixel margins left, right and above.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(ToolBar1);
  auto* margins = new QHBoxLayout;
  margins->setContentsMargins(9, 9, 9, 0);
  margins->addWidget(RichEdit1);
  // The stretch factor gives the editor all the height the tool bar leaves.
  layout->addLayout(margins, 1);

  // The boxes still show their start values here; this sets them to the font and size of the empty
  // document.
  RichEdit1SelectionChange();
}

// Replaces the document and clears its modified flag afterwards, so that loading does not count as
// an edit when RunRichTextEditor checks the flag. LoadFromFile1Click deliberately does not go this
// way: its replacement is an edit.
void TfrmRichEdit::LoadRtf(std::string_view Rtf) {
  ReadRtf(Rtf, *RichEdit1->document());
  RichEdit1->document()->setModified(false);
  RichEdit1->moveCursor(QTextCursor::Start);
  RichEdit1SelectionChange();
}

std::string TfrmRichEdit::SaveRtf() const { return WriteRtf(*RichEdit1->document()); }

// Tells whether Test holds for all the selected text, or for the format at the cursor when nothing
// is selected. The toggles build on this: a partly bold selection answers false and so becomes
// bold throughout, and the next click removes it. A selection without any text fragment, such as
// empty paragraphs, answers true.
bool TfrmRichEdit::SelectionHas(const std::function<bool(const QTextCharFormat&)>& Test) const {
  const QTextCursor c = RichEdit1->textCursor();
  if (!c.hasSelection()) return Test(c.charFormat());
  const int start = c.selectionStart();
  const int end = c.selectionEnd();
  const QTextDocument* doc = RichEdit1->document();
  for (QTextBlock b = doc->findBlock(start); b.isValid() && b.position() < end; b = b.next()) {
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      // Skips fragments outside the half-open range from start to end. With a selection from 8 to
      // 12, a fragment at 5 of length 3 ends at 8 and is skipped, and so is one that begins at 12.
      if (f.position() + f.length() <= start || f.position() >= end) continue;
      if (!Test(f.charFormat())) return false;
    }
  }
  return true;
}

// Merging changes just the properties set in Format. Callers therefore start from an empty
// QTextCharFormat and set a single attribute, which leaves the rest of a mixed selection's
// formatting alone.
void TfrmRichEdit::MergeFormat(const QTextCharFormat& Format) {
  RichEdit1->mergeCurrentCharFormat(Format);
  RichEdit1SelectionChange();
}

void TfrmRichEdit::ToggleBold() {
  QTextCharFormat f;
  // Any weight from DemiBold up counts as bold, so semi-bold text is switched to normal rather
  // than made heavier.
  f.setFontWeight(SelectionHas([](const QTextCharFormat& c) { return c.fontWeight() >= QFont::DemiBold; })
                      ? QFont::Normal
                      : QFont::Bold);
  MergeFormat(f);
}

void TfrmRichEdit::ToggleItalic() {
  QTextCharFormat f;
  f.setFontItalic(!SelectionHas([](const QTextCharFormat& c) { return c.fontItalic(); }));
  MergeFormat(f);
}

void TfrmRichEdit::ToggleUnderline() {
  QTextCharFormat f;
  f.setFontUnderline(!SelectionHas([](const QTextCharFormat& c) { return c.fontUnderline(); }));
  MergeFormat(f);
}

void TfrmRichEdit::ChooseColour() {
  const QColor current = RichEdit1->currentCharFormat().foreground().color();
  // TColor keeps red in the lowest byte, then green, then blue. Red 255, green 128, blue 0 becomes
  // 0x0080FF, and the masks and shifts after the prompt take it apart in the same order.
  TColor colour = static_cast<TColor>(current.red() | (current.green() << 8) | (current.blue() << 16));
  if (!FPrompts.ChooseColor(colour)) return;
  QTextCharFormat f;
  f.setForeground(QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  MergeFormat(f);
}

void TfrmRichEdit::SetVerticalPosition(int Alignment) {
  QTextCharFormat f;
  f.setVerticalAlignment(static_cast<QTextCharFormat::VerticalAlignment>(Alignment));
  MergeFormat(f);
}

void TfrmRichEdit::SetParagraphAlignment(Qt::Alignment Alignment) { RichEdit1->setAlignment(Alignment); }

// Applies a numbering kind to the selected paragraphs. The edit block makes the whole change one
// undo step. There are three cases: taking paragraphs out of their lists, restyling the list at
// the cursor, or creating a new list.
void TfrmRichEdit::SetNumbering(TNumbering Kind) {
  QTextCursor c = RichEdit1->textCursor();
  c.beginEditBlock();
  if (Kind == TNumbering::None) {
    const QTextDocument* doc = RichEdit1->document();
    const int end = c.selectionEnd();
    // The comparison includes end so that a cursor without a selection, standing at the very start
    // of a paragraph, still reaches that paragraph. As a result, a selection that ends at the
    // start of a paragraph includes it too.
    for (QTextBlock b = doc->findBlock(c.selectionStart()); b.isValid() && b.position() <= end; b = b.next()) {
      if (QTextList* list = b.textList()) list->remove(b);
      // The format has to be read after the removal. A copy taken earlier would still name the
      // list and put the paragraph back into it; removal also leaves the list's indent on the
      // paragraph, which is reset here.
      QTextBlockFormat bf = b.blockFormat();
      bf.setIndent(0);
      QTextCursor(b).setBlockFormat(bf);
    }
  } else if (QTextList* list = c.currentList()) {
    // Renumbering a list keeps its start; the rest of the selection joins it.
    QTextListFormat lf = list->format();
    // The style belongs to the list, so its items outside the selection change as well.
    lf.setStyle(ListStyle(Kind));
    list->setFormat(lf);
    QTextBlockFormat join;
    // A block belongs to a list through its object index. Merging a format that holds nothing else
    // adds the selected paragraphs to the list and keeps their alignment and other settings.
    join.setObjectIndex(list->objectIndex());
    c.mergeBlockFormat(join);
  } else {
    QTextListFormat lf;
    lf.setStyle(ListStyle(Kind));
    lf.setIndent(1);
    // A start number entered while the cursor was outside a list is used here. It is not reset, so
    // lists created later get it too.
    lf.setProperty(kRtfListStartProperty, FPendingStart);
    c.createList(lf);
  }
  c.endEditBlock();
}

void TfrmRichEdit::ComboBox1Change() {
  // The index is -1 when the text's font is not in the box, and there is then no family to apply.
  if (FUpdating || ComboBox1->currentIndex() < 0) return;
  QTextCharFormat f;
  f.setFontFamilies(QStringList{ComboBox1->currentText()});
  MergeFormat(f);
}

void TfrmRichEdit::SpinEdit1Change() {
  // An empty box or a zero, as can occur while a size is being typed, is ignored because it is no
  // usable font size.
  if (FUpdating || SpinEdit1->cleanText().isEmpty() || SpinEdit1->value() <= 0) return;
  QTextCharFormat f;
  f.setFontPointSize(SpinEdit1->value());
  MergeFormat(f);
}

// Copies the font and size at the cursor into the two boxes. FUpdating stops the boxes' change
// handlers from writing the shown value back: on 10.5 point text the box shows 10, and without the
// flag merely moving the cursor there would shrink the text. It also stops this method from
// entering itself.
void TfrmRichEdit::RichEdit1SelectionChange() {
  if (FUpdating) return;
  FUpdating = true;
  const QTextCharFormat f = RichEdit1->currentCharFormat();
  // The document's default font stands in wherever the text sets no family or size of its own.
  QString family = RichEdit1->document()->defaultFont().family();
  if (f.hasProperty(QTextFormat::FontFamilies)) {
    const QStringList families = f.fontFamilies().toStringList();
    if (!families.isEmpty()) family = families.front();
  }
  // The comparison ignores case. A family that is not installed gives -1, which empties the box
  // instead of showing a wrong name.
  ComboBox1->setCurrentIndex(ComboBox1->findText(family, Qt::MatchFixedString));
  const double size = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize()
                                                                 : RichEdit1->document()->defaultFont().pointSizeF();
  // Sizes that are not finite, not positive or not below the box's maximum leave the old number
  // standing.
  if (std::isfinite(size) && size > 0 && size < SpinEdit1->maximum()) SpinEdit1->setValue(static_cast<int>(std::lrint(size)));
  FUpdating = false;
}

void TfrmRichEdit::LoadFromFile1Click() {
  QString name;
  if (!FPrompts.OpenFileName(QStringLiteral("Load From File"), kRtfFilter, name)) return;
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) {
    FPrompts.Message(QStringLiteral("Message"), QStringLiteral("Cannot open file \"%1\". %2").arg(name, file.errorString()),
                     TMsgButtons::Ok, TMsgIcon::Error);
    return;
  }
  const QByteArray bytes = file.readAll();
  // Reading into a new document first keeps the editor's text when the file
  // cannot be read; loading replaces the text as one undoable step otherwise.
  QTextDocument loaded;
  loaded.setDefaultFont(RichEdit1->document()->defaultFont());
  ReadRtf(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), loaded);
  QTextCursor c(RichEdit1->document());
  c.beginEditBlock();
  c.select(QTextCursor::Document);
  c.removeSelectedText();
  // Removing the text leaves one paragraph that keeps its old formats; they are reset so that the
  // inserted text does not take them on.
  c.setBlockFormat(QTextBlockFormat());
  c.setBlockCharFormat(QTextCharFormat());
  c.insertFragment(QTextDocumentFragment(&loaded));
  c.endEditBlock();
  RichEdit1->moveCursor(QTextCursor::Start);
  RichEdit1SelectionChange();
}

void TfrmRichEdit::SaveToFile1Click() {
  QString name;
  if (!FPrompts.SaveFileName(QStringLiteral("Save To File"), kRtfFilter, QStringLiteral("rtf"), name)) return;
  const std::string rtf = SaveRtf();
  // QSaveFile writes to a temporary file and replaces the target at commit(), so a failed open, a
  // short write or a failed commit leaves an existing file as it was. The conditions run in that
  // order, and commit() is not reached after a failure.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly) || file.write(rtf.data(), static_cast<qint64>(rtf.size())) != static_cast<qint64>(rtf.size()) ||
      !file.commit()) {
    FPrompts.Message(QStringLiteral("Message"), QStringLiteral("Cannot write file \"%1\". %2").arg(name, file.errorString()),
                     TMsgButtons::Ok, TMsgIcon::Error);
  }
}

// Sets the start number of the list at the cursor, or keeps it in FPendingStart for lists created
// later. Cancelling or leaving the input empty changes nothing.
void TfrmRichEdit::SetStartNumber1Click() {
  QString text;
  if (!FPrompts.Input(TInputKind::Line, QStringLiteral("Numbering Start"), QStringLiteral("Enter a Number"), text) ||
      text.isEmpty())
    return;
  const int start = ParsePromptInteger(text);
  QTextCursor c = RichEdit1->textCursor();
  if (QTextList* list = c.currentList()) {
    QTextListFormat lf = list->format();
    lf.setProperty(kRtfListStartProperty, start);
    c.beginEditBlock();
    list->setFormat(lf);
    c.endEditBlock();
  } else {
    FPendingStart = start;
  }
}

// Marks the selection with a language identifier, for example 0x0409 for English (United States).
// The value is kept as a custom property of the character format.
void TfrmRichEdit::SetLanguage(int Language) {
  QTextCharFormat f;
  f.setProperty(kRtfLanguageProperty, Language);
  MergeFormat(f);
}

void TfrmRichEdit::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // A dialog without a parent has nothing to be centred on, so it is placed in the middle of the
  // primary screen's usable area.
  if (!parentWidget()) {
    if (const QScreen* screen = QGuiApplication::primaryScreen())
      move(screen->availableGeometry().center() - rect().center());
  }
  // Puts the cursor into the text, so that typing does not land in a tool bar box.
  RichEdit1->setFocus();
}

// Closing the window ends the dialog as accepted, and so does reject(), which QDialog calls on
// Escape. The result code thus says nothing about whether there were edits.
void TfrmRichEdit::closeEvent(QCloseEvent* Event) {
  Event->accept();
  done(QDialog::Accepted);
}

void TfrmRichEdit::reject() { done(QDialog::Accepted); }

// Edits Rtf in place and returns true when it was replaced. Rtf is assigned last, so a refusal, an
// unmodified document or an exception leaves the caller's text as it was.
bool RunRichTextEditor(QWidget* Parent, IUserPrompts& Prompts, std::string& Rtf) {
  try {
    // A trial read into a throwaway document finds out whether the text holds content that editing
    // would lose, before any window opens. Any answer other than Yes ends the call.
    QTextDocument probe;
    TRtfReadInfo info;
    ReadRtf(Rtf, probe, &info);
    if (info.HoldsUnkeptContent() &&
        Prompts.Message(QStringLiteral("Confirm"), QString::fromLatin1(kRichTextLossQuestion), TMsgButtons::YesNo,
                        TMsgIcon::Question) != TMsgResult::Yes)
      return false;
    TfrmRichEdit form(Prompts, Parent);
    form.LoadRtf(Rtf);
    form.exec();
    // The modified flag decides, not the result of exec(). Text that was not edited is not
    // rewritten, so merely opening and closing the editor keeps the original RTF.
    if (!form.RichEdit1->document()->isModified()) return false;
    Rtf = form.SaveRtf();
    return true;
  } catch (const std::exception& e) {
    Prompts.Message(QStringLiteral("Message"), QString::fromLocal8Bit(e.what()), TMsgButtons::Ok, TMsgIcon::Error);
    return false;
  }
}

}  // namespace orv
