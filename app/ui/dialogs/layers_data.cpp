/*
 * Edits a list of soil materials in a working copy and gives the result out only after OK. Load
 * fills FRows, the table is drawn from it, and the add, update and delete handlers change FRows
 * first and then the rows shown. Deletions are also noted as row numbers, in the order they were
 * made. OK builds FResult before the dialog hides, because hiding empties FRows; EditSoilMaterials
 * then takes the new list and replays the deletions on the drawing.
 */
#include "app/ui/dialogs/layers_data.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValidator>
#include <qdrawutil.h>

#include <algorithm>

#include "analysis/support/text_fields.h"
#include "app/section/soil_profile.h"
#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/widgets/color_picker.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/render/color_text.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/number_text.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

constexpr int kSwatchWidth = 36;   // the icon area at the start of the "No" column
constexpr int kSwatchHeight = 20;
// ShowRow stores the material's colour under this role in the "No" item, and TSwatchDelegate reads
// it back when painting.
constexpr int kColourRole = Qt::UserRole + 1;

// Column widths in pixels; the "No" column has the list's default width.
constexpr int kColumnWidths[] = {50, 67, 70, 76, 56, 210};
// Same order as kColumnWidths. After "No", the order is also that of RowTexts, whose text c goes
// to column c + 1.
const char* const kColumns[] = {"No", "Unit weight", "Sat. gamma", "Friction angle", "Cohesion", "Description"};

// DescriptionBytes encodes with the same code page, so what is decoded here for display goes back
// to bytes the same way.
QString Text(const std::string& Bytes) { return DecodeCodePage(Bytes, kCodePageGreek); }

// The side file's record has no escape for its separator: a description may not hold one.
class TNoSeparatorValidator : public QValidator {
 public:
  using QValidator::QValidator;
  // Invalid, unlike Intermediate, makes the line edit refuse the input at once, so pasting "a;b"
  // is refused as a whole.
  State validate(QString& Input, int&) const override {
    return Input.contains(QLatin1Char(';')) ? Invalid : Acceptable;
  }
};

// The "No" cell: a small raised panel in the material's colour with the row number on it.
class TSwatchDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QStyleOptionViewItem plain = Option;
    initStyleOption(&plain, Index);
    plain.text.clear();
    QStyledItemDelegate::paint(Painter, plain, Index);  // the cell's background and selection
    const QColor colour = ColorToQColor(Index.data(kColourRole).toInt());
    // Centres the swatch in the cell. In a cell 24 pixels high the offset is (24 - 20) / 2 = 2, so
    // the panel starts 3 pixels down and is 34 by 18.
    const int top = Option.rect.top() + (Option.rect.height() - kSwatchHeight) / 2;
    const QRect panel(Option.rect.left() + 1, top + 1, kSwatchWidth - 2, kSwatchHeight - 2);
    Painter->save();
    qDrawShadePanel(Painter, panel, Option.palette, false, 1, nullptr);
    // The fill stays one pixel inside the panel, so the raised edge drawn just before remains
    // visible.
    Painter->fillRect(panel.adjusted(1, 1, -1, -1), colour);
    // The number stays readable on dark and light colours alike.
    Painter->setPen(qGray(colour.rgb()) < 110 ? Qt::white : Qt::black);
    Painter->drawText(panel, Qt::AlignCenter, Index.data(Qt::DisplayRole).toString());
    Painter->restore();
  }
  // At least 36 by 22 pixels, so the swatch fits even when the number needs less room.
  QSize sizeHint(const QStyleOptionViewItem& Option, const QModelIndex& Index) const override {
    QSize s = QStyledItemDelegate::sizeHint(Option, Index);
    return QSize(std::max(s.width(), kSwatchWidth), std::max(s.height(), kSwatchHeight + 2));
  }
};

TNumberEdit* SoilField(QWidget* Parent, const char* Name, const char* Caption) {
  auto* e = new TNumberEdit(Parent);
  e->setObjectName(QString::fromLatin1(Name));
  e->SetCaption(QString::fromLatin1(Caption));
  e->SetAllowDecimals(true);
  e->SetAllowSign(true);
  e->SetDecimals(2);
  e->SetValue(0.0);
  e->setAlignment(Qt::AlignRight);
  return e;
}

// With auto default off, Enter in a field does not press one of these buttons, as a QDialog would
// otherwise let it do.
QPushButton* Button(QWidget* Parent, const char* Name, const char* Caption) {
  auto* b = new QPushButton(QString::fromLatin1(Caption), Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->setAutoDefault(false);
  return b;
}

}  // namespace

Tlayers_data::Tlayers_data(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("layers_data"));
  setWindowTitle(QStringLiteral("Soil layers data"));

  auto* layersBox = new QGroupBox(QStringLiteral(" Layers "), this);
  soils1 = new QTableWidget(0, 6, layersBox);
  soils1->setObjectName(QStringLiteral("soils1"));
  // The columns' widths are where they start; a caption wider than its column widens it.
  const QFontMetrics headerFont(soils1->horizontalHeader()->font());
  // Starts with the frame and the vertical scroll bar; the columns are added below, so the minimum
  // width shows all six without scrolling sideways.
  int tableWidth = 2 * soils1->frameWidth() + soils1->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < 6; ++c) {
    const QString caption = QString::fromLatin1(kColumns[c]);
    soils1->setHorizontalHeaderItem(c, new QTableWidgetItem(caption));
    // A caption 60 pixels wide asks for 76, so a column of 67 grows to 76 while one of 210 stays.
    const int width = std::max(kColumnWidths[c], headerFont.horizontalAdvance(caption) + 16);
    soils1->setColumnWidth(c, width);
    tableWidth += width;
  }
  soils1->setMinimumWidth(tableWidth);
  soils1->horizontalHeader()->setSectionsClickable(false);
  soils1->horizontalHeader()->setHighlightSections(false);
  soils1->horizontalHeader()->setStretchLastSection(true);
  soils1->verticalHeader()->hide();
  soils1->verticalHeader()->setDefaultSectionSize(kSwatchHeight + 4);
  soils1->setSelectionBehavior(QAbstractItemView::SelectRows);
  soils1->setSelectionMode(QAbstractItemView::SingleSelection);
  soils1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  soils1->setShowGrid(true);
  // The table does not take ownership of a column's delegate; making soils1 its parent is what
  // frees it.
  soils1->setItemDelegateForColumn(0, new TSwatchDelegate(soils1));
  auto* layersLayout = new QVBoxLayout(layersBox);
  layersLayout->addWidget(soils1);

  auto* dataBox = new QGroupBox(QStringLiteral(" Soil layer data "), this);
  NumericEditor1 = SoilField(dataBox, "NumericEditor1", "Bulk unit wt.");
  NumericEditor5 = SoilField(dataBox, "NumericEditor5", "Saturated wt.");
  NumericEditor2 = SoilField(dataBox, "NumericEditor2", "Friction angle");
  NumericEditor3 = SoilField(dataBox, "NumericEditor3", "Cohesion");
  desc = new QLineEdit(QStringLiteral("-"), dataBox);
  desc->setObjectName(QStringLiteral("desc"));
  desc->setValidator(new TNoSeparatorValidator(desc));
  cp = new TColorPicker(dataBox, true);
  cp->setObjectName(QStringLiteral("cp"));
  auto* grid = new QGridLayout(dataBox);
  auto label = [&](const char* Caption, QWidget* Buddy) {
    auto* l = new QLabel(QString::fromLatin1(Caption), dataBox);
    l->setBuddy(Buddy);
    return l;
  };
  grid->addWidget(label("Bulk unit wt.", NumericEditor1), 0, 0);
  grid->addWidget(NumericEditor1, 0, 1);
  grid->addWidget(label("Saturated wt.", NumericEditor5), 0, 2);
  grid->addWidget(NumericEditor5, 0, 3);
  grid->addWidget(label("Friction angle", NumericEditor2), 1, 0);
  grid->addWidget(NumericEditor2, 1, 1);
  grid->addWidget(label("Cohesion", NumericEditor3), 1, 2);
  grid->addWidget(NumericEditor3, 1, 3);
  grid->addWidget(label("Description", desc), 2, 0);
  grid->addWidget(desc, 2, 1, 1, 3);
  grid->addWidget(label("Color", cp), 3, 0);
  grid->addWidget(cp, 3, 1, 1, 2);

  xibutton1 = Button(this, "xibutton1", "Add");
  xibutton2 = Button(this, "xibutton2", "Update");
  xibutton2->setEnabled(false);
  xibutton3 = Button(this, "xibutton3", "Delete layer");
  xibutton4 = Button(this, "xibutton4", "OK");
  BitBtn1 = Button(this, "BitBtn1", "Cancel");
  auto* rowButtons = new QVBoxLayout;
  rowButtons->addWidget(xibutton1);
  rowButtons->addWidget(xibutton2);
  rowButtons->addWidget(xibutton3);
  rowButtons->addStretch(1);
  auto* dataRow = new QHBoxLayout;
  dataRow->addWidget(dataBox, 1);
  dataRow->addLayout(rowButtons);
  auto* closeButtons = new QHBoxLayout;
  closeButtons->addStretch(1);
  closeButtons->addWidget(xibutton4);
  closeButtons->addWidget(BitBtn1);
  auto* main = new QVBoxLayout(this);
  main->addWidget(layersBox, 1);
  main->addLayout(dataRow);
  main->addLayout(closeButtons);
  resize(sizeHint().expandedTo(QSize(620, 460)));

  // Driven by the selection and not by mouse clicks, so moving through the rows with the keyboard
  // loads the fields too. The handlers run inside RunGuarded because a step such as the number
  // conversion in soils1Click can fail partway.
  connect(soils1, &QTableWidget::itemSelectionChanged, this, [this] { RunGuarded(FPrompts, [&] { soils1Click(); }); });
  connect(xibutton1, &QPushButton::clicked, this, [this] { RunGuarded(FPrompts, [&] { XiButton1Click(); }); });
  connect(xibutton2, &QPushButton::clicked, this, [this] { RunGuarded(FPrompts, [&] { XiButton2Click(); }); });
  connect(xibutton3, &QPushButton::clicked, this, [this] { RunGuarded(FPrompts, [&] { XiButton3Click(); }); });
  connect(xibutton4, &QPushButton::clicked, this, [this] { RunGuarded(FPrompts, [&] { XiButton4Click(); }); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
  connect(desc, &QLineEdit::editingFinished, this, [this] { descExit(); });
}

Tlayers_data::~Tlayers_data() = default;

// ---------------------------------------------------------------------------
// Rows

std::vector<std::string> Tlayers_data::RowTexts(std::int32_t Row) const {
  // A row outside the list gives an empty vector, so a caller has to check the row or the size
  // before indexing, as ShowRow does by taking only rows of FRows.
  if (Row < 0 || Row >= RowCount()) return {};
  const TSoilMaterial& m = FRows[static_cast<std::size_t>(Row)].Material;
  return {m.UnitWeight.Text(), m.SaturatedWeight.Text(), m.FrictionAngle.Text(), m.Cohesion.Text(), m.Description};
}

TColor Tlayers_data::RowColor(std::int32_t Row) const {
  return Row >= 0 && Row < RowCount() ? FRows[static_cast<std::size_t>(Row)].Colour : clBlack;
}

// Row must exist both in FRows and in the table, so callers set the row count first. setItem
// deletes the item it replaces, which lets the same method fill a new row or refresh an old one.
void Tlayers_data::ShowRow(std::int32_t Row) {
  const TRow& r = FRows[static_cast<std::size_t>(Row)];
  auto* no = new QTableWidgetItem(QString::number(Row + 1));
  no->setData(kColourRole, static_cast<int>(r.Colour));
  soils1->setItem(Row, 0, no);
  const std::vector<std::string> texts = RowTexts(Row);
  for (int c = 0; c < 5; ++c) {
    auto* item = new QTableWidgetItem(Text(texts[static_cast<std::size_t>(c)]));
    item->setTextAlignment(c < 4 ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
    soils1->setItem(Row, c + 1, item);
  }
}

void Tlayers_data::ShowRows() {
  // With the table's signals blocked, clearing the selection does not reach soils1Click. Load and
  // XiButton3Click therefore turn "Update" off themselves after calling this.
  const QSignalBlocker quiet(soils1);
  soils1->clearSelection();
  soils1->setRowCount(RowCount());
  for (std::int32_t i = 0; i < RowCount(); ++i) ShowRow(i);
}

// Whole rows are selected, one at a time, so the first selected item gives the row; -1 means none.
std::int32_t Tlayers_data::SelectedRow() const {
  const QList<QTableWidgetItem*> items = soils1->selectedItems();
  return items.isEmpty() ? -1 : items.front()->row();
}

// Builds a complete row from the fields. The two arrays are paired by index, so their orders must
// agree. The colour is kept twice, as a TColor for painting and as text in the material.
Tlayers_data::TRow Tlayers_data::RowOfFields(std::int32_t Precision) const {
  TRow r;
  const TNumberEdit* fields[] = {NumericEditor1, NumericEditor5, NumericEditor2, NumericEditor3};
  TSoilValue* values[] = {&r.Material.UnitWeight, &r.Material.SaturatedWeight, &r.Material.FrictionAngle,
                          &r.Material.Cohesion};
  for (int f = 0; f < 4; ++f) *values[f] = TSoilValue(FormatFixed(fields[f]->Value(), Precision, 2));
  r.Material.Description = DescriptionBytes();
  r.Colour = cp->Color();
  r.Material.Colour = ColorToString(r.Colour);
  return r;
}

// Applies the same rule as descExit, so a blank description is stored as "-" even if the field has
// not finished editing.
std::string Tlayers_data::DescriptionBytes() const {
  const std::string bytes = EncodeCodePage(desc->text(), kCodePageGreek);
  return TStringManager::IsBlank(bytes) ? std::string("-") : bytes;
}

void Tlayers_data::Load(const TSoilMaterials& Soils) {
  FRows.clear();
  FDeletions.clear();
  FResult.clear();
  // A colour text that cannot be read is shown as white, but the material keeps the text itself,
  // and XiButton4Click passes it on unchanged.
  for (const TSoilMaterial& m : Soils) FRows.push_back({m, StringToColor(m.Colour).value_or(clWhite)});
  ShowRows();
  xibutton2->setEnabled(false);
}

bool Tlayers_data::Execute(const TSoilMaterials& Soils) {
  Load(Soils);
  return exec() == QDialog::Accepted;
}

// ---------------------------------------------------------------------------
// Handlers

void Tlayers_data::soils1Click() {
  const std::int32_t row = SelectedRow();
  // With nothing selected the fields keep their contents; only "Update" goes off.
  if (row < 0) {
    xibutton2->setEnabled(false);
    return;
  }
  xibutton2->setEnabled(true);
  const TRow& r = FRows[static_cast<std::size_t>(row)];
  // One field after the other: a sub-item that is no number stops the
  // loading with the conversion's message, the fields before it keep theirs.
  TNumberEdit* fields[] = {NumericEditor1, NumericEditor5, NumericEditor2, NumericEditor3};
  // fields[f] is paired with kSoilProperties[f], so the two orders must agree.
  for (int f = 0; f < 4; ++f)
    fields[f]->SetValue(StrToFloat(SoilValue(r.Material, kSoilProperties[f]).Text()));
  desc->setText(Text(r.Material.Description));
  cp->SetColor(r.Colour);
  cp->update();
}

void Tlayers_data::XiButton1Click() {
  if (!DecimalFieldsRead(FPrompts, *this)) return;
  // Ten is the precision RowOfFields passes to FormatFixed; "Update" uses 5.
  FRows.push_back(RowOfFields(10));
  {
    // Only the new row is drawn; the others and the selection stay as they are.
    const QSignalBlocker quiet(soils1);
    soils1->setRowCount(RowCount());
    ShowRow(RowCount() - 1);
  }
  // The numbers and the description are reset for the next material, while the chosen colour
  // stays.
  for (TNumberEdit* f : {NumericEditor1, NumericEditor5, NumericEditor2, NumericEditor3}) f->SetValue(0.0);
  NumericEditor1->setFocus();
  desc->setText(QStringLiteral("-"));
}

void Tlayers_data::XiButton2Click() {
  const std::int32_t row = SelectedRow();
  if (row < 0) return;
  if (!DecimalFieldsRead(FPrompts, *this)) return;
  // Replaces the whole row, so members of the old material that have no field here return to their
  // defaults. XiButton4Click sets both offsets and clears ReadAs for all rows anyway.
  FRows[static_cast<std::size_t>(row)] = RowOfFields(5);
  const QSignalBlocker quiet(soils1);
  ShowRow(row);
}

// The number recorded is the row's place at that moment, counted from 1 and taken before the
// erase. Deleting the original materials 2 and then 3 records 2 and 2, because the third has moved
// up by then.
void Tlayers_data::XiButton3Click() {
  const std::int32_t row = SelectedRow();
  if (row < 0) return;
  // The profiles are renumbered by the caller, after OK, in this order.
  FDeletions.push_back(row + 1);
  FRows.erase(FRows.begin() + row);
  ShowRows();
  xibutton2->setEnabled(false);
}

void Tlayers_data::XiButton4Click() {
  // Starts empty so that an earlier result is not added to. FRows itself is only read here.
  FResult.clear();
  for (const TRow& r : FRows) {
    // Handed back as the dialog writes a material: a colour it shows by its
    // own text, both offsets "0.00", numbered by its row (the material is new
    // to the side file).
    TSoilMaterial m = r.Material;
    // A readable colour gets the text form of the TColor shown; an unreadable one keeps its
    // original text, although the row was painted white.
    if (StringToColor(m.Colour)) m.Colour = ColorToString(r.Colour);
    m.MaxOffset = m.MinOffset = "0.00";
    m.ReadAs.clear();
    FResult.push_back(std::move(m));
  }
  // Must stay last: accept() hides the dialog, and hideEvent then clears FRows through FormClose.
  accept();
}

void Tlayers_data::descExit() {
  if (TStringManager::IsBlank(EncodeCodePage(desc->text(), kCodePageGreek))) desc->setText(QStringLiteral("-"));
}

// Drops the working rows after OK and Cancel alike. FResult and FDeletions are left alone, since
// the caller needs them after exec() has returned; the next Load clears them.
void Tlayers_data::FormClose() {
  FRows.clear();
  // Removing the rows must not call soils1Click while the dialog is going away.
  const QSignalBlocker quiet(soils1);
  soils1->setRowCount(0);
  xibutton2->setEnabled(false);
}

void Tlayers_data::hideEvent(QHideEvent* Event) {
  FormClose();
  QDialog::hideEvent(Event);
}

// ---------------------------------------------------------------------------

bool EditSoilMaterials(Tlayers_data& Dialog, TSoilMaterials& Soils, IDrawingServices& Drawing) {
  // After Cancel neither the materials nor the drawing is touched, whatever was edited or deleted
  // in the dialog.
  if (!Dialog.Execute(Soils)) return false;
  Soils = Dialog.Soils();
  // The order matters because each number counts the list as the earlier deletions left it.
  // Deleting the original materials 1 and then 3 records 1 and 2; replayed backwards, that would
  // remove materials 2 and 1.
  for (const std::int32_t k : Dialog.Deletions()) RemoveSoilMaterial(Drawing, k);
  return true;
}

}  // namespace orv
