// libFuzzer target: a byte buffer offered as the clipboard's figure data and
// pasted into a drawing without a view. Any program can offer that format, so
// nothing may crash, hang, read out of bounds or allocate by the stored count
// or sizes; what was pasted is exactly what one undo takes away again.
#include <cstddef>
#include <cstdint>

#include "cad/model/drawing.h"
#include "cad/editor/page_output.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  orv::TDLDrawing doc;
  doc.AddLayer("second");
  const std::int32_t pasted = orv::PasteFigureRecords(doc, -1, orv::ByteSpan(data, size));
  if (pasted != doc.FigureCount()) __builtin_trap();
  if (pasted == 0) {
    if (!doc.UndoList().empty()) __builtin_trap();
    return 0;
  }
  for (const auto& f : doc.Figures())
    if (!f->FSelected || doc.IndexOfLayer(f->FLayer) < 0) __builtin_trap();
  // What was pasted copies and pastes again whole.
  orv::TMemoryStream again;
  orv::WriteFigureRecords(doc, again);
  if (orv::PasteFigureRecords(doc, 1, again.View()) != pasted) __builtin_trap();
  doc.Undo();
  doc.Undo();
  if (doc.FigureCount() != 0) __builtin_trap();
  doc.Redo();
  return 0;
}
