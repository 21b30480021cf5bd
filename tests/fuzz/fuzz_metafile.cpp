// libFuzzer target: a byte buffer read as a metafile (EMF or placeable WMF),
// every record put through every decoder, played onto a 64 x 64 picture
// (stretched into a box, and record by record into a turned box), then
// imported into a document without a view. Nothing may crash, hang, read outside the buffer or
// allocate by a count in the file.
#include <QGuiApplication>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "cad/model/drawing.h"
#include "cad/render/canvas.h"
#include "cad/render/engine.h"
#include "cad/render/metafile_player.h"
#include "cad/model/metafile_import.h"
#include "cad/metafile/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Texts measure themselves with the application's fonts.
  static const bool started = [] {
    static int argc = 1;
    static char name[] = "fuzz_metafile";
    static char* argv[] = {name, nullptr};
    new QGuiApplication(argc, argv);
    return true;
  }();
  (void)started;

  orv::emf::TEnhMetafile metafile;
  std::string error;
  if (!metafile.LoadFromBytes(std::span<const std::uint8_t>(data, size), error)) return 0;
  if (metafile.Records().empty() || metafile.Records().front().Type != orv::emf::EMR_HEADER) __builtin_trap();

  std::size_t decoded = 0;
  for (std::size_t i = 0; i < metafile.Records().size(); ++i) {
    const orv::emf::TRecord r = metafile.Record(i);
    decoded += orv::emf::DecodePoly(r).has_value() + orv::emf::DecodePolyPoly(r).has_value() +
               orv::emf::DecodePair(r).has_value() + orv::emf::DecodeValue(r).has_value() +
               orv::emf::DecodeSetTransform(r).has_value() + orv::emf::DecodeModifyTransform(r).has_value() +
               orv::emf::DecodePen(r).has_value() + orv::emf::DecodeBrush(r).has_value() +
               orv::emf::DecodeFont(r).has_value() + orv::emf::DecodeText(r).has_value() +
               orv::emf::DecodeBox(r).has_value() + orv::emf::DecodeRoundRect(r).has_value() +
               orv::emf::DecodeArc(r).has_value();
  }
  // A record is of one type: at most one decoder reads it.
  if (decoded > metafile.Records().size()) __builtin_trap();

  if (auto player = orv::TMetafilePlayer::FromBytes(orv::ByteSpan(data, size))) {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    orv::TCanvas canvas(&image);
    orv::TDLDrawEngine engine;
    engine.Bind(&canvas, false, {}, {}, {}, {}, nullptr);
    orv::THitRegion stretched, rotated;
    engine.DrawMetafileInBox({4, 4, 0}, {60, 4, 0}, {60, 60, 0}, {4, 60, 0}, orv::clBlack, 1, 5, player.get(), true,
                             stretched);
    engine.PlayMetafileRotated({4, 4, 0}, {60, 10, 0}, {54, 60, 0}, {0, 54, 0}, orv::clBlack, 1, 5, player.get(),
                               rotated);
  }

  orv::TDLDrawing doc;
  orv::ImportMetafile(doc, 0, metafile, -1, -1);
  return 0;
}
