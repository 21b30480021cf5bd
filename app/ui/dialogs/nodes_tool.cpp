/*
 * Adds vertices to the temporary nodes layer at coordinates typed in metres, in a tool window that
 * stays open between nodes. Each click on the add button checks the fields, converts metres to
 * drawing units at the drawing's current map scale, inserts the vertex, records its undo and hands
 * the focus back to X for the next entry. FormShow and FormClose frame this work: the first calls
 * ActivateTmpNodes, the second leaves the soil layer active and the selection tool chosen.
 */
#include "app/ui/dialogs/nodes_tool.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/ui/dialogs/dialog_fields.h"
#include "app/ui/parts/window_layers.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/editor/draftel.h"
#include "cad/model/insertion.h"
#include "cad/figures/vertex.h"
#include "foundation/geom/map_scale.h"

namespace orv {

namespace {

TNumberEdit* MetresField(QWidget* Parent, const char* Name, const QString& Caption) {
  TNumberEdit* e = NumberField(Parent, Name, Caption, 3, true, 0.0);
  e->SetZeroText(QStringLiteral("0.00"));
  e->SetValue(0.0);
  return e;
}

}  // namespace

Tnodes::Tnodes(TDraftel& Cad, const TWindowLayers& Layers, IUserPrompts& Prompts, QWidget* Parent)
    : TToolWindow(Cad, Layers, Prompts, Parent) {
  setObjectName(QStringLiteral("nodes"));
  setWindowTitle(QStringLiteral("Add nodes by keyboard"));
  // A title without buttons: the window closes with Cancel or Esc.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  x = MetresField(this, "x", QStringLiteral("X"));
  y = MetresField(this, "y", QStringLiteral("Y"));
  button1 = DialogButton(this, "button1", QStringLiteral("Add Node"));
  button1->setDefault(true);
  button2 = DialogButton(this, "button2", QStringLiteral("Cancel"));
  // An auto-default button takes over Enter in a dialog while it has the focus; with this off,
  // Enter stays with "Add Node".
  button2->setAutoDefault(false);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("X"), this), 0, 0);
  grid->addWidget(x, 0, 1);
  grid->addWidget(new QLabel(QStringLiteral("(m)"), this), 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Y"), this), 1, 0);
  grid->addWidget(y, 1, 1);
  grid->addWidget(new QLabel(QStringLiteral("(m)"), this), 1, 2);
  auto* main = new QVBoxLayout(this);
  main->addLayout(grid);
  main->addStretch(1);
  main->addLayout(ButtonRow(button1, button2));

  connect(button1, &QPushButton::clicked, this, [this] { Guarded([&] { Button1Click(); }); });
  connect(button2, &QPushButton::clicked, this, [this] { close(); });
}

// Answers the new vertex, or nullptr when a field could not be read; in that case nothing is
// inserted and no undo is recorded.
TVertex* Tnodes::Button1Click() {
  if (!DecimalFieldsRead(Prompts(), *this)) return nullptr;
  TDLDrawing& d = Drawing();
  // Read once per click, so X and Y of one node are converted at the same scale.
  const double scale = d.MapScale();
  TVertex* node = AddVertex(d, Layers().FLayerTmpNodes, false, MetresToUnits(x->Value(), scale),
                            MetresToUnits(y->Value(), scale));
  // One Undo takes the node away again.
  d.RecordInsertUndo(node, 0);
  d.Refresh();
  x->setFocus();
  x->selectAll();
  return node;
}

// Activates the layer at every showing, because FormClose switches the view to the soil layer.
void Tnodes::FormShow() {
  ActivateTmpNodes();
  // Typing starts a new X rather than adding to the one shown.
  x->setFocus();
  x->selectAll();
}

void Tnodes::FormClose() {
  // Must come before SetActiveLayer: it works on whichever layer is active, so after the switch it
  // would deselect the soil layer and leave the previous layer's figures selected.
  DeselectLayer(Cad().View()->ActiveLayer());
  Cad().View()->SetActiveLayer(Layers().FLayerSoil);
  SelectTool();
}

}  // namespace orv
