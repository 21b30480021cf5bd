// libFuzzer target: a byte buffer imported as a DXF file into a document
// without a view. Every box is answered OK (the reader goes on after each
// bad entity), and the limits are small so a nested-insert bomb ends fast.
// Nothing may crash, hang, read out of bounds or allocate by a count in the
// file.
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cad/model/drawing.h"
#include "cad/model/dxf_import.h"
#include "platform/system/prompts.h"

namespace {

class TOkPrompts : public orv::IUserPrompts {
 public:
  orv::TMsgResult Message(const QString&, const QString&, orv::TMsgButtons, orv::TMsgIcon) override {
    return orv::TMsgResult::Ok;
  }
  bool Input(orv::TInputKind, const QString&, const QString&, QString&) override { return false; }
  bool OpenFileName(const QString&, const QString&, QString&) override { return false; }
  bool SaveFileName(const QString&, const QString&, const QString&, QString&) override { return false; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Texts measure themselves with the application's fonts.
  static const bool started = [] {
    static int argc = 1;
    static char name[] = "fuzz_dxf_import";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return true;
  }();
  (void)started;
  static TOkPrompts prompts;

  orv::TDLDrawing doc;
  orv::TDXFImportOptions options;
  options.PerLayer = size % 2 == 1;
  options.ImportPoints = size % 3 == 0;
  options.Limits.MaxFigures = 2000;
  options.Limits.MaxInserts = 4000;
  options.Limits.MaxDepth = 8;
  orv::ImportDXFBytes(doc, std::string_view(reinterpret_cast<const char*>(data), size), QStringLiteral("fuzz.dxf"),
                      prompts, options);
  if (doc.FigureCount() > options.Limits.MaxFigures) __builtin_trap();
  return 0;
}
