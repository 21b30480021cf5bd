// libFuzzer target: a byte buffer read as rich text, written back as RTF and
// read again. Reading may keep only part of damaged input, but nothing may
// crash, hang or grow without bound, the writer must give plain ASCII RTF, and
// what the writer gives must read back whole to the same text.
#include <QGuiApplication>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "cad/rtf/rtf.h"

namespace {

// Says which rule broke before stopping, so a replayed failure needs no debugger.
void Require(bool ok, const char* rule, const std::string& rtf) {
  if (ok) return;
  std::fprintf(stderr, "fuzz_rtf: %s\n%s\n", rule, rtf.c_str());
  __builtin_trap();
}

void EnsureApplication() {
  if (QGuiApplication::instance()) return;
  static int argc = 1;
  static char name[] = "fuzz_rtf";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1 << 16)) return 0;  // long inputs only slow the search down
  EnsureApplication();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  QTextDocument first;
  orv::ReadRtf(bytes, first);
  const std::string rtf = orv::WriteRtf(first);
  for (const char c : rtf) Require(static_cast<unsigned char>(c) < 0x80, "the RTF is not ASCII", rtf);
  QTextDocument second;
  orv::TRtfReadInfo info;
  Require(orv::ReadRtf(rtf, second, &info) && info.IsRtf && !info.HoldsUnkeptContent(),
          "the written RTF does not read back whole", rtf);
  Require(second.toRawText() == first.toRawText(), "the text changed", rtf);
  Require(orv::WriteRtf(second) == rtf, "writing what was read changed the RTF", rtf + "\n---\n" + orv::WriteRtf(second));
  return 0;
}
