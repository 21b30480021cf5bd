// libFuzzer target: a byte buffer read as a drawing file (a project file),
// with the program's section classes registered. Its figures are inserted
// into another drawing as one group. A file that reads is taken by a document
// as opening a project does, the section is rebuilt from its
// figures, the stored parameters are read, and the document is written again;
// what was written must read back. Nothing may crash, hang, read out of
// bounds or allocate by a stored size or count.
#include <cstddef>
#include <cstdint>
#include <string>

#include "app/section/project_file.h"
#include "app/section/section_state.h"
#include "cad/editor/block_files.h"
#include "cad/model/drawing.h"
#include "platform/system/scripted_prompts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Questions (a polygon the clipper refuses) are answered, never shown.
  static orv::TScriptedPrompts prompts;
  static const bool installed = [] {
    orv::SetUserPrompts(&prompts);
    orv::TDLDrawing registry;
    orv::RegisterSectionClasses(registry);
    return true;
  }();
  (void)installed;
  prompts.Clear();

  std::string message;
  {
    orv::TDLDrawing target;
    target.AddLayer("second");
    orv::InsertDrawingStream(target, 1, orv::ByteSpan(data, size), message);
  }

  orv::TDrawingFileContent content;
  if (!orv::ReadDrawingFile(orv::ByteSpan(data, size), content, message)) return 0;

  orv::TSectionState state;
  orv::TDLDrawing doc;
  doc.SetHostContext(&state);
  doc.SetSaveWithPreview(false);
  doc.TakeFileContent(content);
  state.Rebuild(doc);
  orv::StoredProjectParameters(doc);

  orv::TMemoryStream written;
  doc.SaveToStream(written);
  orv::TDrawingFileContent again;
  if (!orv::ReadDrawingFile(written.View(), again, message)) __builtin_trap();
  doc.SetHostContext(nullptr);
  return 0;
}
