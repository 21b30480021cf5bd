/*
 * Moves closed figures between the drawing's figure list and the pictures they clip, replays those
 * moves for undo, and traces picture regions into new figures. The two helpers Clip and Unclip do
 * the transfer of ownership for both the commands and the replay, so the replay repeats the same
 * steps without recording them again. Undo actions hold plain pointers in pairs, picture first and
 * clip figure second. These stay usable because a figure taken out of the list is kept by its
 * picture.
 */
#include "cad/model/picture_commands.h"

#include <QString>
#include <memory>
#include <vector>

#include "cad/model/drawing.h"
#include "cad/figures/figure.h"
#include "foundation/records/undo_action.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// The clip figure leaves the drawing and goes into the picture.
bool Clip(TDLDrawing& Drawing, TFigure* Picture, TFigure* Figure) {
  if (Drawing.IndexOfFigure(Picture) < 0 || Drawing.IndexOfFigure(Figure) < 0) return false;
  Figure->DeselectFigure();
  std::unique_ptr<TFigure> Owned = Drawing.ExtractFigure(Figure);
  if (!Owned) return false;
  // On refusal Owned still holds the figure, so it can be handed back to the drawing instead of
  // being destroyed on return.
  if (!Picture->SetPictureClip(Owned)) {
    Drawing.AppendFigure(std::move(Owned));
    return false;
  }
  return true;
}

// The picture's clip figure comes back on top of the drawing, selected.
bool Unclip(TDLDrawing& Drawing, TFigure* Picture, TFigure* Expected) {
  // Expected must be the clip the picture holds now, so a replayed pair that no longer matches
  // changes nothing.
  if (Drawing.IndexOfFigure(Picture) < 0 || Picture->PictureClipFigure() != Expected || !Expected) return false;
  std::unique_ptr<TFigure> Owned = Picture->TakePictureClip();
  if (!Owned) return false;
  Owned->FRemoved = 0;
  TFigure* F = Drawing.AppendFigure(std::move(Owned));
  F->FreeRegion();
  F->SelectFigure();
  Drawing.SetHasSelection();
  return true;
}

}  // namespace

void ClipPicture(TDLDrawing& Drawing) {
  const std::vector<TFigure*>& Sel = Drawing.Selection();
  TFigure* Picture = nullptr;
  TFigure* Figure = nullptr;
  if (Sel.size() == 2) {
    for (TFigure* F : Sel) {
      // The first picture found takes the picture's role; with two pictures selected the second
      // lands in Figure and is rejected below.
      if (F->IsPicture() && !Picture)
        Picture = F;
      else
        Figure = F;
    }
  }
  // The other figure must be closed and drawn: it has a region to clip with.
  if (!Picture || !Figure || Figure->IsPicture() || !Figure->FRegion.IsBuilt() || Figure->FRegion.Region().isEmpty()) {
    Drawing.Prompts().Message(QString(), QStringLiteral("Select a BitmapObj and a Closed Figure for Clipping"),
                              TMsgButtons::Ok, TMsgIcon::Error);
    return;
  }
  // A picture clipped already gives its old clip figure back to the drawing first.
  // Both changes are one undo step.
  bool Chained = false;
  if (TFigure* Old = Picture->PictureClipFigure()) {
    if (Drawing.RecordUndo()) {
      auto A = std::make_unique<TUndoAction>(TUndoKind::ukBitmapUnclip);
      A->Figures = {Picture, Old};
      A->Before.resize(2);
      A->Chain = 2;
      Drawing.AddUndoAction(std::move(A));
      Chained = true;
    }
    Unclip(Drawing, Picture, Old);
    // Unclip leaves the figure it returns selected; the old clip must not stay in the selection
    // beside the picture.
    Old->DeselectFigure();
  }
  if (!Clip(Drawing, Picture, Figure)) return;
  if (Drawing.RecordUndo()) {
    auto A = std::make_unique<TUndoAction>(TUndoKind::ukBitmapClip);
    A->Figures = {Picture, Figure};
    A->Before.resize(2);
    // 1 joins this action to the unclip recorded above with 2; 0 leaves the clip a step of its
    // own.
    A->Chain = Chained ? 1 : 0;
    Drawing.AddUndoAction(std::move(A));
  }
  Drawing.Refresh();
  Drawing.SetModified(true);
}

void UnclipPictures(TDLDrawing& Drawing) {
  auto A = std::make_unique<TUndoAction>(TUndoKind::ukBitmapUnclip);
  // A copy, because Unclip selects the figures it returns while this loop is still running.
  const std::vector<TFigure*> Sel = Drawing.Selection();
  for (TFigure* P : Sel) {
    TFigure* C = P->PictureClipFigure();
    if (!P->IsPicture() || !C) continue;
    if (Unclip(Drawing, P, C)) {
      A->Figures.push_back(P);
      A->Figures.push_back(C);
      A->Before.resize(A->Figures.size());
    }
  }
  if (A->Figures.empty()) return;
  if (Drawing.RecordUndo()) Drawing.AddUndoAction(std::move(A));
  Drawing.Refresh();
  Drawing.SetModified(true);
}

// For a clip action, undo gives true != false, so the figure is put back, and redo gives true !=
// true, so it is clipped again; an unclip action gives the reverse.
void ReplayClipAction(TDLDrawing& Drawing, TUndoAction& Action, bool Redo) {
  const std::vector<TFigure*>& F = Action.Figures;
  const bool Clipping = Action.Kind == TUndoKind::ukBitmapClip;
  // Clip undone and unclip redone put the figure back; the other two clip again.
  const bool PutBack = Clipping != Redo;
  if (PutBack) {
    for (std::size_t i = 0; i + 1 < F.size(); i += 2) Unclip(Drawing, F[i], F[i + 1]);
  } else {
    // Pairs are clipped again from the last to the first, opposite to the order they were released
    // in: with four entries, (2, 3) and then (0, 1).
    for (std::size_t i = F.size(); i >= 2; i -= 2) Clip(Drawing, F[i - 2], F[i - 1]);
  }
  Drawing.SetHasSelection();
}

TFigure* MagicWand(TDLDrawing& Drawing, std::int32_t Layer, double X, double Y) {
  if (Layer < 0 || Layer >= Drawing.LayerCount()) return nullptr;
  TLayer* L = Drawing.GetLayer(Layer);
  // Gathered before tracing, since appending outlines changes the figure list that is being walked
  // here.
  std::vector<TFigure*> Pictures;
  for (const auto& F : Drawing.Figures())
    if (F->IsPicture() && F->FLayer == L) Pictures.push_back(F.get());
  TFigure* Last = nullptr;
  for (TFigure* P : Pictures) {
    std::unique_ptr<TFigure> Outline = P->TracePicture(X, Y);
    if (!Outline) continue;
    TFigure* F = Drawing.AppendFigure(std::move(Outline));
    Drawing.RecordInsertUndo(F, 0);
    F->SelectFigure();
    Drawing.SetHasSelection();
    if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
    Drawing.SetModified(true);
    Last = F;
  }
  if (Last) Drawing.Refresh();
  return Last;
}

}  // namespace orv
