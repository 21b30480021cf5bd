// One entry of the drawing's undo list.
//
// This layer knows figures only as opaque pointers: the drawing fills the
// action, decides what it owns, and undoes and redoes it.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "foundation/records/stream.h"

namespace orv {

class TFigure;

// The kind of change, as the drawing assigns it. Ordinals are fixed.
enum class TUndoKind : std::uint8_t {
  ukModify = 0,
  ukInsert = 1,
  ukDelete = 2,
  ukZOrder = 3,
  ukGroup = 4,
  ukUngroup = 5,
  ukBitmapClip = 6,
  ukBitmapUnclip = 7,
  ukReplace = 8,
};

// A stored state of one figure: its figure record, or (for the z-order
// action) its position in the figure list.
struct TUndoState {
  ByteBuffer Record;
  std::int32_t Position = -1;

  static TUndoState FromRecord(ByteBuffer record) { return TUndoState{std::move(record), -1}; }
  static TUndoState FromPosition(std::int32_t position) { return TUndoState{{}, position}; }
};

class TUndoAction {
 public:
  explicit TUndoAction(TUndoKind kind) : Kind(kind) {}
  TUndoAction(const TUndoAction&) = delete;
  TUndoAction& operator=(const TUndoAction&) = delete;

  TUndoKind Kind;
  // Kind-specific value; the z-order action keeps its direction (0 or 1) here.
  std::int32_t Param = 0;
  // The figures the action concerns (not owned unless handed to KeepFigure).
  std::vector<TFigure*> Figures;
  // Per figure, the state when the action was recorded.
  std::vector<TUndoState> Before;
  // Per figure, the state when the action was first undone, for redo.
  std::vector<TUndoState> After;
  // Bit 1: undoing this action also undoes the next older one in the same
  // step; bit 2: redoing it also redoes the next newer one. The middle actions
  // of a step of three or more carry both (3).
  std::int32_t Chain = 0;

  // Lets the action own a figure that nothing else holds any more (a deleted
  // or replaced figure), so it lives exactly as long as the history needs it.
  // Instantiated by the drawing, where the figure type is complete.
  template <class F>
  void KeepFigure(std::unique_ptr<F> figure) {
    TFigure* raw = figure.release();
    FKept.emplace_back(raw, [](TFigure* f) { delete static_cast<F*>(f); });
  }
  bool Keeps(const TFigure* figure) const {
    for (const auto& k : FKept)
      if (k.get() == figure) return true;
    return false;
  }
  std::size_t KeptCount() const { return FKept.size(); }
  // Gives up ownership of a kept figure (when it returns to the drawing);
  // answers it, or nullptr when the action did not keep it.
  TFigure* ReleaseKept(TFigure* figure) {
    for (auto it = FKept.begin(); it != FKept.end(); ++it) {
      if (it->get() == figure) {
        TFigure* f = it->release();
        FKept.erase(it);
        return f;
      }
    }
    return nullptr;
  }

 private:
  std::vector<std::unique_ptr<TFigure, void (*)(TFigure*)>> FKept;
};

}  // namespace orv
