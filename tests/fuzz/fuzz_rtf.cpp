// libFuzzer target: a byte buffer read as rich text, copied, laid out and
// recorded as a rich-text box does, written back as RTF and read again.
// Reading may keep only part of damaged input, but nothing may crash, hang or
// grow without bound, the writer must give plain ASCII RTF, and what the
// writer gives must read back whole to the same text.
#include <QAbstractTextDocumentLayout>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPicture>
#include <QTextDocument>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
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

// What a rich-text box does with the text it read: a copy laid out at 96 dots
// per inch on a narrow page and painted into a recorded picture.
void Record(const QTextDocument& Doc) {
  static QImage device = [] {
    QImage i(1, 1, QImage::Format_RGB32);
    i.setDotsPerMeterX(3780);
    i.setDotsPerMeterY(3780);
    return i;
  }();
  std::unique_ptr<QTextDocument> page(Doc.clone());
  page->documentLayout()->setPaintDevice(&device);
  page->setTextWidth(120.0);
  page->size();
  QPicture picture;
  QPainter painter(&picture);
  page->drawContents(&painter, QRectF(0.0, 0.0, 120.0, 160.0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1 << 16)) return 0;  // long inputs only slow the search down
  EnsureApplication();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  QTextDocument first;
  orv::ReadRtf(bytes, first);
  Record(first);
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
