// libFuzzer target: a byte buffer inserted as a block file's record into a
// drawing without a view, the rescaling question answered Yes. A block that
// goes in is undone and redone, and its record is written and read again.
// Nothing may crash, hang, read out of bounds or allocate by a stored size or
// count, and a record that is no whole block must leave the drawing as it was.
#include <cstddef>
#include <cstdint>

#include "cad/editor/block_files.h"
#include "cad/model/drawing.h"
#include "cad/figures/group.h"
#include "platform/system/scripted_prompts.h"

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
  doc.SetPrompts(nullptr);
  return 0;
}
