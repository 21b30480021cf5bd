/*
 * Edits the vertices and the material of one soil profile. EditSoilLayerProperties loads a copy of
 * the vertices into the dialog and supplies OnPointCommand, the dialog's only way to the profile.
 * A point button goes through RunPointCommand to that callback, which changes the profile and
 * returns its new vertices, and the table is rebuilt from them. Vertex changes therefore remain
 * after Cancel, while the material is written only after OK. Table rows and combo box indexes
 * count from 0 but vertices and materials from 1, so every crossing between them shifts by one.
 */
#include "app/ui/dialogs/soil_layer_properties.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/support/text_fields.h"
#include "app/section/soil_profile.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/model/drawing.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/map_scale.h"
#include "foundation/geom/number_text.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// Push buttons in a dialog are auto-default, so the one with the focus would take the Enter key.
// With that turned off, Enter goes to the button made default explicitly, which is OK.
QPushButton* Button(QWidget* Parent, const char* Name, const char* Caption) {
  auto* b = new QPushButton(QString::fromLatin1(Caption), Parent);
  b->setObjectName(QString::fromLatin1(Name));
  b->setAutoDefault(false);
  return b;
}

QString Metres(double Units, std::int32_t MapScale) {
  const std::string t = FormatFixed(UnitsToMetresByThousandth(Units, MapScale), 20, 4);
  return QString::fromLatin1(t.data(), static_cast<qsizetype>(t.size()));
}

}  // namespace

TForm14::TForm14(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form14"));
  setWindowTitle(QStringLiteral("Soil layer properties"));

  auto* pointsBox = new QGroupBox(QStringLiteral(" Layer points "), this);
  ListView1 = new QTableWidget(0, 3, pointsBox);
  ListView1->setObjectName(QStringLiteral("ListView1"));
  const char* const columns[] = {"Point No", "X coord", "Y coord"};
  const int widths[] = {60, 80, 80};
  const QFontMetrics headerFont(ListView1->horizontalHeader()->font());
  // Sums the frame, the vertical scroll bar and the columns, so that the table's minimum width
  // shows all three columns without scrolling sideways.
  int tableWidth = 2 * ListView1->frameWidth() + ListView1->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < 3; ++c) {
    const QString caption = QString::fromLatin1(columns[c]);
    auto* header = new QTableWidgetItem(caption);
    header->setTextAlignment(c == 0 ? (Qt::AlignLeft | Qt::AlignVCenter) : (Qt::AlignRight | Qt::AlignVCenter));
    ListView1->setHorizontalHeaderItem(c, header);
    // The larger of the base width and the caption's own width plus 16 wins. In a column of base
    // width 80, a caption 75 pixels wide gives 91, while one of 50 leaves it at 80.
    const int width = std::max(widths[c], headerFont.horizontalAdvance(caption) + 16);
    ListView1->setColumnWidth(c, width);
    tableWidth += width;
  }
  ListView1->setMinimumWidth(tableWidth);
  ListView1->horizontalHeader()->setSectionsClickable(false);
  ListView1->horizontalHeader()->setHighlightSections(false);
  ListView1->horizontalHeader()->setStretchLastSection(true);
  ListView1->verticalHeader()->hide();
  ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
  ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
  ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ListView1->setShowGrid(false);
  BitBtn3 = Button(pointsBox, "BitBtn3", "Remove point");
  BitBtn4 = Button(pointsBox, "BitBtn4", "Insert before");
  BitBtn5 = Button(pointsBox, "BitBtn5", "Insert after");
  auto* pointButtons = new QVBoxLayout;
  pointButtons->addWidget(BitBtn3);
  pointButtons->addWidget(BitBtn4);
  pointButtons->addWidget(BitBtn5);
  pointButtons->addStretch(1);
  auto* pointsLayout = new QHBoxLayout(pointsBox);
  pointsLayout->addWidget(ListView1, 1);
  pointsLayout->addLayout(pointButtons);

  // Editing a vertex's coordinates here has no behaviour: the group is shown, not offered.
  EditGroup = new QGroupBox(QStringLiteral(" Edit point coordinates "), this);
  NumericEditor1 = new TNumberEdit(EditGroup);
  NumericEditor1->setObjectName(QStringLiteral("NumericEditor1"));
  NumericEditor2 = new TNumberEdit(EditGroup);
  NumericEditor2->setObjectName(QStringLiteral("NumericEditor2"));
  for (TNumberEdit* e : {NumericEditor1, NumericEditor2}) {
    e->SetDecimals(4);
    e->SetValue(0.0);
    e->setAlignment(Qt::AlignRight);
  }
  BitBtn6 = Button(EditGroup, "BitBtn6", "Update");
  auto* editLayout = new QGridLayout(EditGroup);
  editLayout->addWidget(new QLabel(QStringLiteral("X coord.:"), EditGroup), 0, 0);
  editLayout->addWidget(NumericEditor1, 0, 1);
  editLayout->addWidget(new QLabel(QStringLiteral("Y coord.:"), EditGroup), 1, 0);
  editLayout->addWidget(NumericEditor2, 1, 1);
  editLayout->addWidget(BitBtn6, 0, 2, 2, 1, Qt::AlignVCenter);
  EditGroup->setEnabled(false);

  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  ComboBox1->setEditable(false);
  ComboBox1->setMinimumContentsLength(20);
  auto* materialRow = new QHBoxLayout;
  auto* materialLabel = new QLabel(QStringLiteral("Material"), this);
  materialLabel->setBuddy(ComboBox1);
  materialRow->addWidget(materialLabel);
  materialRow->addWidget(ComboBox1, 1);

  BitBtn1 = Button(this, "BitBtn1", "OK");
  BitBtn1->setDefault(true);
  BitBtn2 = Button(this, "BitBtn2", "Cancel");
  auto* closeButtons = new QHBoxLayout;
  closeButtons->addStretch(1);
  closeButtons->addWidget(BitBtn1);
  closeButtons->addWidget(BitBtn2);

  auto* main = new QVBoxLayout(this);
  main->addWidget(pointsBox, 1);
  main->addWidget(EditGroup);
  main->addLayout(materialRow);
  main->addLayout(closeButtons);
  resize(sizeHint().expandedTo(QSize(420, 460)));

  connect(ListView1, &QTableWidget::itemSelectionChanged, this, [this] { SetButtons(); });
  connect(BitBtn3, &QPushButton::clicked, this, [this] { RunGuarded(FPrompts, [&] { BitBtn3Click(); }); });
  connect(BitBtn4, &QPushButton::clicked, this,
          [this] { RunGuarded(FPrompts, [&] { RunPointCommand(TPointCommand::InsertBefore); }); });
  connect(BitBtn5, &QPushButton::clicked, this,
          [this] { RunGuarded(FPrompts, [&] { RunPointCommand(TPointCommand::InsertAfter); }); });
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  connect(BitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  // Nothing is selected yet, so this starts the three point buttons disabled.
  SetButtons();
}

// Rebuilds the table and drops the selection. The table's signals are blocked meanwhile, so
// SetButtons does not run on half-filled rows; it does not run afterwards either, which is why the
// callers, Load and RunPointCommand, call it themselves.
void TForm14::ShowPoints(const TDoublePointArr& Points) {
  const QSignalBlocker quiet(ListView1);
  ListView1->setUpdatesEnabled(false);
  ListView1->clearSelection();
  ListView1->setRowCount(static_cast<int>(Points.size()));
  for (int i = 0; i < static_cast<int>(Points.size()); ++i) {
    ListView1->setItem(i, 0, new QTableWidgetItem(QString::number(i + 1)));
    const double xy[2] = {Points[static_cast<std::size_t>(i)].x, Points[static_cast<std::size_t>(i)].y};
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem(Metres(xy[c], FMapScale));
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      ListView1->setItem(i, c + 1, item);
    }
  }
  ListView1->setUpdatesEnabled(true);
}

void TForm14::Load(const TDoublePointArr& Points, std::int32_t MapScale, const TSoilMaterials& Soils,
                   std::int32_t Material) {
  FMapScale = MapScale;
  ShowPoints(Points);
  ComboBox1->clear();
  // Material k becomes item k - 1. Material() turns the index back into a number, so the items
  // must stay in the order of Soils, with nothing added in front or sorted.
  for (std::size_t k = 1; k <= Soils.size(); ++k)
    ComboBox1->addItem(DecodeCodePage(SoilMaterialCaption(static_cast<std::int32_t>(k), Soils[k - 1]), kCodePageGreek));
  // A material the list does not hold (a shorter soils file) selects nothing.
  ComboBox1->setCurrentIndex(Material >= 1 && Material <= ComboBox1->count() ? Material - 1 : -1);
  SetButtons();
}

// With no selection currentIndex is -1, which gives 0; the third item has index 2 and gives 3.
std::int32_t TForm14::Material() const { return ComboBox1->currentIndex() + 1; }

// A selected row yields several items, all with the same row number, so the first one will do.
// Inserting before needs a previous vertex and inserting after needs a next one, so a new vertex
// has a neighbour on both sides: of 5 points, the first row offers only "Insert after" and the
// last only "Insert before". Removal is offered for any selected row, as BitBtn3Click checks the
// vertex count itself.
void TForm14::SetButtons() {
  const QList<QTableWidgetItem*> selected = ListView1->selectedItems();
  const int r = selected.isEmpty() ? -1 : selected.front()->row();
  const int n = ListView1->rowCount();
  BitBtn3->setEnabled(r >= 0);
  BitBtn4->setEnabled(r > 0);
  BitBtn5->setEnabled(r >= 0 && r < n - 1);
}

void TForm14::RunPointCommand(TPointCommand Command) {
  const QList<QTableWidgetItem*> selected = ListView1->selectedItems();
  if (selected.isEmpty() || !OnPointCommand) return;
  // The vertex number is read from the selected item before ShowPoints replaces the table's items.
  // Those pointers must not be used after this line. The rebuilt table has no selection, so the
  // next command needs a new pick.
  ShowPoints(OnPointCommand(Command, selected.front()->row() + 1));
  SetButtons();
}

// The row count stands for the profile's vertex count, because the table is rebuilt from the
// profile after each command. With 4 vertices one can be removed; at 3 the button does nothing.
void TForm14::BitBtn3Click() {
  // A profile keeps at least three vertices: a smaller one is left alone without a word.
  if (ListView1->rowCount() <= 3 || ListView1->selectedItems().isEmpty()) return;
  const QString question = QStringLiteral("Are you sure you wish to delete the selected vertex?");
  if (FPrompts.Message(QStringLiteral("Warning"), question, TMsgButtons::YesNo, TMsgIcon::Warning) != TMsgResult::Yes)
    return;
  RunPointCommand(TPointCommand::Remove);
}

void EditSoilLayerProperties(TSoilProfile& Profile, TDLDrawing& Drawing, const TSoilMaterials& Soils,
                             IUserPrompts& Prompts, QWidget* Parent) {
  TForm14 dialog(Prompts, Parent);
  dialog.Load(Profile.CopyPoints(), Drawing.MapScale(), Soils, Profile.FMaterial);
  // The captures are references, which holds because the dialog is local to this function and
  // exec() returns before any of them goes out of scope.
  dialog.OnPointCommand = [&](TPointCommand Command, std::int32_t Vertex) {
    // Each command is a step of its own that one undo takes back.
    Drawing.SnapshotSelection(&Profile);
    // The snapshot must come before this switch, so that it holds the vertices as they were. With
    // vertex 3 selected, InsertBefore passes 2 and InsertAfter passes 3. Vertex 1 would make
    // InsertBefore pass 0, which SetButtons prevents by disabling that button for the first row.
    switch (Command) {
      case TPointCommand::Remove: Profile.RemoveVertex(Vertex); break;
      case TPointCommand::InsertBefore: Profile.InsertVertexAfter(Vertex - 1); break;
      case TPointCommand::InsertAfter: Profile.InsertVertexAfter(Vertex); break;
    }
    Profile.NotifyModified();
    Drawing.SetModified(true);
    Drawing.Refresh();
    return Profile.CopyPoints();
  };
  // Cancel needs no refresh here: each point command has already repainted the drawing.
  if (dialog.exec() != QDialog::Accepted) return;
  const std::int32_t material = dialog.Material();
  // The drawing is marked as modified only for a different number, so OK with the same material
  // leaves that flag as it was.
  if (material != Profile.FMaterial) {
    Profile.FMaterial = material;
    Drawing.SetModified(true);
  }
  Drawing.Refresh();
}

}  // namespace orv
