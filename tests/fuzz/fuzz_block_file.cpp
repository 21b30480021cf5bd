// libFuzzer target: a byte buffer inserted as a block file's record into a
// drawing without a view, the rescaling question answered Yes. A block that
// goes in is undone and redone, and its record is written and read again:
// it goes in anywhere on the page, and put where the block stands it gives
// back the same figures at the same points.
// Nothing may crash, hang, read out of bounds or allocate by a stored size or
// count, and a record that is no whole block must leave the drawing as it was.
#include <cstddef>
#include <cstdint>

#include "cad/editor/block_files.h"
#include "cad/model/drawing.h"
#include "cad/figures/group.h"
#include "platform/system/scripted_prompts.h"

namespace {

bool SamePlace(const orv::TDoublePoint& A, const orv::TDoublePoint& B) { return A.x == B.x && A.y == B.y; }

bool SameBounds(const orv::TDoubleRect& A, const orv::TDoubleRect& B) {
  return A.x1 == B.x1 && A.y1 == B.y1 && A.x2 == B.x2 && A.y2 == B.y2;
}

// The same figures, member by member, at the same points with the same bounds.
bool SameFigures(const orv::TFigure& A, const orv::TFigure& B) {
  if (A.FPointCount != B.FPointCount || !SameBounds(A.GetBoundsRect(), B.GetBoundsRect())) return false;
  for (std::int32_t i = 1; i <= A.FPointCount; ++i)
    if (!SamePlace(A.ReadPoint(i), B.ReadPoint(i))) return false;
  const auto* ga = dynamic_cast<const orv::TFigureGrp*>(&A);
  const auto* gb = dynamic_cast<const orv::TFigureGrp*>(&B);
  if (!ga || !gb) return !ga && !gb;
  if (ga->FMembers.size() != gb->FMembers.size()) return false;
  for (std::size_t i = 0; i < ga->FMembers.size(); ++i)
    if (!SameFigures(*ga->FMembers[i], *gb->FMembers[i])) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TScriptedPrompts prompts;
  prompts.AnswerMessage(orv::TMsgResult::Yes);
  orv::TDLDrawing doc;
  doc.SetPrompts(&prompts);
  doc.AddLayer("second");
  doc.SetRescaleToMap(orv::TMapRescale::rsAskUser);

  orv::TBlockRefusal refusal = orv::TBlockRefusal::None;
  orv::TBlock* block = orv::InsertBlockStream(doc, 1, orv::ByteSpan(data, size), -1, -1, &refusal);
  if (!block) {
    if (doc.FigureCount() != 0 || doc.UndoCursor() != 0) __builtin_trap();
    doc.SetPrompts(nullptr);
    return 0;
  }
  if (refusal != orv::TBlockRefusal::None || doc.FigureCount() != 1 || doc.UndoCursor() != 1) __builtin_trap();
  const orv::ByteBuffer again = block->RecordBytes();
  doc.Undo();
  doc.Redo();
  // A block that went in once writes a record that goes in again.
  doc.SetRescaleToMap(orv::TMapRescale::rsNever);
  if (!orv::InsertBlockStream(doc, 0, orv::ByteSpan(again.data(), again.size()), 5, 5)) __builtin_trap();
  // (-1, -1) would mean the page's centre rather than the block's.
  const orv::TDoublePoint centre = block->GetCenter();
  if (centre.x != -1.0 || centre.y != -1.0) {
    const orv::TBlock* copy =
        orv::InsertBlockStream(doc, 0, orv::ByteSpan(again.data(), again.size()), centre.x, centre.y);
    if (!copy || !SameFigures(*block, *copy)) __builtin_trap();
  }
  doc.SetPrompts(nullptr);
  return 0;
}
