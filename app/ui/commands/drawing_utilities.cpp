/*
 * Carries out the commands that act on the drawing as a whole: moving and centring its figures,
 * copying it as a picture, scaling, page setup, preview, export, soil data and text alignment.
 * Free functions do the geometry and the painting, while TOutputCommands connects the actions,
 * opens the dialogs and refreshes the view. Both ways of moving figures end in MoveFiguresQuietly,
 * which keeps a move to one undo step and one change report. The menu handlers run inside
 * RunGuarded, apart from the export, which goes straight to the editor.
 */
#include "app/ui/commands/drawing_utilities.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "app/ui/commands/section_events.h"
#include "app/ui/dialogs/move_objects_dialog.h"
#include "app/ui/dialogs/page_setup.h"
#include "app/ui/dialogs/printout_window.h"
#include "app/ui/dialogs/scale_setup.h"
#include "app/ui/dialogs/statistics.h"
#include "app/ui/parts/command_guard.h"
#include "app/ui/parts/window_actions.h"
#include "app/ui/widgets/number_edit.h"
#include "cad/editor/draftel.h"
#include "cad/model/drawing.h"
#include "cad/model/edit_selection.h"
#include "cad/editor/page_output.h"
#include "foundation/geom/map_scale.h"
#include "platform/system/printer.h"

namespace orv {

namespace {

// Larger pictures are refused: the allocation could fail or exhaust the machine.
constexpr double kMaxPixels = 256.0 * 1024.0 * 1024.0;

// Moves the figures by (DX, DY) as one modify step and reports the change
// once, not figure by figure: a section half moved must not be rebuilt from
// each figure in turn.
void MoveFiguresQuietly(TDLDrawing& Drawing, const std::vector<TFigure*>& Figures, double DX, double DY) {
  // A shift that is zero or not finite leaves no undo step and no modified mark; an infinite or
  // NaN shift would also ruin the coordinates for good.
  if (Figures.empty() || !std::isfinite(DX) || !std::isfinite(DY) || (DX == 0.0 && DY == 0.0)) return;
  if (Drawing.RecordUndo()) {
    auto action = std::make_unique<TUndoAction>(TUndoKind::ukModify);
    // Snapshots are taken before any figure moves, as they must hold the old positions for Undo.
    for (TFigure* f : Figures) TDLDrawing::SnapshotFigure(*action, f);
    Drawing.AddUndoAction(std::move(action));
  }
  for (TFigure* f : Figures) f->MoveBy(DX, DY);
  Drawing.SetModified(true);
  // One report for the whole move: the section follows once.
  Drawing.DocumentChanged();
}

}  // namespace

void MoveObjects(TDLDrawing& Drawing, double DXMetres, double DYMetres) {
  // Raised to at least 1, so a zero or negative map scale never reaches the conversion.
  const double scale = std::max(1, Drawing.MapScale());
  std::vector<TFigure*> all;
  // Takes in every figure, with none of the layer and lock exceptions that CenterObjects makes.
  for (const auto& f : Drawing.Figures()) all.push_back(f.get());
  MoveFiguresQuietly(Drawing, all, MetresToUnits(DXMetres, scale), MetresToUnits(DYMetres, scale));
}

bool CenterObjects(TDLDrawing& Drawing) {
  // The limits start reversed, so the first point read replaces them; `any` tells a drawing
  // without points from a real extent.
  double minX = 1e8, minY = 1e8, maxX = -1e8, maxY = -1e8;
  bool any = false;
  for (const auto& f : Drawing.Figures()) {
    // Figure points are numbered from 1, so the last one is FPointCount itself.
    for (std::int32_t k = 1; k <= f->FPointCount; ++k) {
      const TDoublePoint p = f->ReadPoint(k);
      minX = std::min(minX, p.x);
      minY = std::min(minY, p.y);
      maxX = std::max(maxX, p.x);
      maxY = std::max(maxY, p.y);
      any = true;
    }
  }
  if (!any) return false;
  // Half the free width, less the present left edge. On a sheet 200 wide, figures from 30 to 90
  // give (200 - 60) / 2 - 30 = 40 and end up from 70 to 130.
  const double dx = (Drawing.WorkWidth() - (maxX - minX)) / 2.0 - minX;
  const double dy = (Drawing.WorkHeight() - (maxY - minY)) / 2.0 - minY;
  std::vector<TFigure*> moved;
  const TLayer* base = Drawing.GetLayer(0);
  for (const auto& f : Drawing.Figures()) {
    // Figures on layer 0, locked figures and those on the "soil" layer stay where they are,
    // although their points counted towards the extent above.
    if (f->FLayer == base || f->FLockMove) continue;
    if (f->FLayer && f->FLayer->FName == "soil") continue;
    moved.push_back(f.get());
  }
  MoveFiguresQuietly(Drawing, moved, dx, dy);
  // True means that the drawing had points, not that something moved: it may be centred already or
  // hold only figures that stay.
  return true;
}

QImage DrawingPicture(TDLDrawing& Drawing) {
  const TDoubleRect b = Drawing.GetDrawingBounds();  // left, top, right, bottom
  const double w = std::nearbyint(std::abs(b.x2 - b.x1) * kBaseScale);
  const double h = std::nearbyint(std::abs(b.y1 - b.y2) * kBaseScale);
  // Tested while the sizes are still doubles, because converting an out-of-range value to int is
  // undefined. The limit is 268,435,456 pixels, which a picture of 16384 by 16384 just meets.
  if (!std::isfinite(w) || !std::isfinite(h) || (w + 1) * (h + 1) > kMaxPixels) return {};
  // The extra pixel takes in the far edge and gives a drawing of no width or height one column or
  // row. At three bytes a pixel, the largest picture needs about 768 MiB.
  QImage image(static_cast<int>(w) + 1, static_cast<int>(h) + 1, QImage::Format_RGB888);
  // An allocation that fails leaves a null image, reported to the caller in the same way as a
  // refused size.
  if (image.isNull()) return {};
  image.fill(Qt::white);
  // Shifts the left edge of the bounds to pixel column 0.
  const double ox = std::nearbyint(-b.x1 * kBaseScale);
  // With the zero at the bottom, the distance from the top is the work height less the upper edge:
  // 300 and 280 give 20. Otherwise y2 is used as it stands.
  const double top = Drawing.VerticalZero() == static_cast<std::int32_t>(TVertZero::vzBottom)
                         ? Drawing.WorkHeight() - b.y1
                         : b.y2;
  const double oy = std::nearbyint(-top * kBaseScale);
  // Keeps both offsets inside the 32-bit range, which ends near 2.147e9, before they are cast.
  if (std::abs(ox) > 2.0e9 || std::abs(oy) > 2.0e9) return {};
  PaintToCanvas(Drawing, &image, static_cast<std::int32_t>(ox), static_cast<std::int32_t>(oy), 1.0);
  return image;
}

// ---------------------------------------------------------------------------

TOutputCommands::TOutputCommands(const TWindowParts& Parts, TSectionEvents& Events,
                                 const TSoilMaterials& Soils, std::function<Tstatistics&()> Statistics)
    : QObject(&Parts.Window), FParts(Parts), FSoils(Soils), FStatistics(std::move(Statistics)) {
  // The window is this object's QObject parent and deletes it, and the connections made with
  // `this` as context end with it.
  TWindowActions& a = Parts.Actions;
  auto on = [&](const char* Name, void (TOutputCommands::*Fn)()) {
    if (QAction* act = a.Action(Name))
      connect(act, &QAction::triggered, this, [this, Fn] { RunGuarded(FParts.Prompts, [&] { (this->*Fn)(); }); });
  };
  on("Moveobjects1", &TOutputCommands::MoveObjectsCommand);
  on("Centerobjectstopage1", &TOutputCommands::CenterObjectsCommand);
  on("Copytoclipoard1", &TOutputCommands::CopyDrawingCommand);
  on("Pagesetup1", &TOutputCommands::PageSetupCommand);
  on("Drawingscale1", &TOutputCommands::DrawingScaleCommand);
  on("print_preview", &TOutputCommands::PrintPreviewCommand);
  on("Soildata2", &TOutputCommands::SoilDataCommand);
  // The alignment menu: a right click while texts are edited.
  FAlign = new QMenu(&Parts.Window);
  FAlign->setObjectName(QStringLiteral("align"));
  // Each entry carries a code for one direction and 0 for the other.
  struct TAlignItem {
    const char* Name;
    const char* Caption;
    std::uint8_t Horizontal;
    std::uint8_t Vertical;
  };
  const TAlignItem horizontal[] = {{"Left1", "Left", 1, 0},
                                   {"Right1", "Right", 2, 0},
                                   {"Center1", "Center", 3, 0},
                                   {"Distribute1", "Distribute", 4, 0}};
  // Object names repeat those of the horizontal items with a 2, so "Left2" is the item that reads
  // "Top".
  const TAlignItem vertical[] = {{"Left2", "Top", 0, 1},
                                 {"Right2", "Bottom", 0, 2},
                                 {"Center2", "Center", 0, 3},
                                 {"Distribute2", "Distribute", 0, 4}};
  auto fill = [this](const char* Title, const auto& Items) {
    QMenu* sub = FAlign->addMenu(QString::fromLatin1(Title));
    for (const TAlignItem& item : Items) {
      QAction* act = sub->addAction(QString::fromLatin1(item.Caption));
      act->setObjectName(QString::fromLatin1(item.Name));
      // Copied by value because the item arrays are gone once the constructor returns, long before
      // an action is triggered.
      const std::uint8_t h = item.Horizontal, v = item.Vertical;
      connect(act, &QAction::triggered, this, [this, h, v] {
        RunGuarded(FParts.Prompts, [&] {
          // AlignSelection takes the vertical code first, the reverse of the order in the table.
          AlignSelection(*FParts.Cad.Drawing(), v, h);
          FParts.Cad.Drawing()->Refresh();
        });
      });
    }
  };
  fill("Horizontal", horizontal);
  fill("Vertical", vertical);
  // The callback holds `this`, so it must not be called once this object is gone.
  Events.PopupAlignmentMenu = [this](const QPoint& At) { FAlign->popup(At); };

  if (QAction* exp = a.Action("Export1"))
    connect(exp, &QAction::triggered, this, [this] { FParts.Cad.DoGUICommand(TGUICommand::ExportPicture); });
}

void TOutputCommands::MoveObjectsCommand() {
  TForm12 dialog(FParts.Prompts, &FParts.Window);
  if (dialog.exec() != QDialog::Accepted) return;
  // The two values are in metres; MoveObjects turns them into drawing units at the current map
  // scale.
  MoveObjects(*FParts.Cad.Drawing(), dialog.NumericEditor1->Value(), dialog.NumericEditor2->Value());
  FParts.Cad.Drawing()->Refresh();
}

void TOutputCommands::CenterObjectsCommand() {
  if (!CenterObjects(*FParts.Cad.Drawing())) return;
  FParts.Cad.Drawing()->Refresh();
}

void TOutputCommands::CopyDrawingCommand() {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const QImage image = DrawingPicture(*FParts.Cad.Drawing());
  // Restored before the message below, so the user does not answer it under a wait cursor.
  QApplication::restoreOverrideCursor();
  // A null image stands for too many pixels, bounds that are not finite or a failed allocation
  // alike; the clipboard then keeps what it held.
  if (image.isNull()) {
    FParts.Prompts.Message(QString::fromLatin1(kErrorCaption),
                           QStringLiteral("The drawing is too large to be copied as a picture."), TMsgButtons::Ok,
                           TMsgIcon::Error);
    return;
  }
  QGuiApplication::clipboard()->setImage(image);
}

void TOutputCommands::PageSetupCommand() {
  Tpage_setup dialog(FParts.Prompts, SharedPrinter(), &FParts.Window);
  dialog.Execute(*FParts.Cad.View());
}

void TOutputCommands::ApplyMapScale(std::int32_t Scale) {
  // The drawing reports the new scale: the section follows.
  FParts.Cad.Drawing()->SetMapScale(Scale);
  FParts.Cad.Drawing()->Refresh();
}

void TOutputCommands::SoilDataCommand() {
  Tstatistics& statistics = FStatistics();
  // The rows are worked out again at each opening, so the window shows the soils as they are now.
  statistics.SetRows(SoilStatisticsRows(FSoils));
  statistics.exec();
}

void TOutputCommands::DrawingScaleCommand() {
  Tscale_setup dialog(FParts.Prompts, &FParts.Window);
  TDLDrawing& d = *FParts.Cad.Drawing();
  // Passed in as the starting value and read back as the choice; on a cancel the drawing's scale
  // is not touched.
  std::int32_t scale = d.MapScale();
  if (!dialog.Execute(scale, d.WorkWidth(), d.WorkHeight())) return;
  ApplyMapScale(scale);
}

void TOutputCommands::PrintPreviewCommand() {
  TpreviewForm preview(*FParts.Cad.Drawing(), FParts.Prompts, SharedPrinter(), &FParts.Window, FParts.Cad.FileName());
  // Runs modally, so the local preview lives until the user closes it.
  preview.exec();
}

}  // namespace orv
