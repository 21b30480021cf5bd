/*
 * Builds layers, moves them to and from tagged records, and tests whether a position falls on a
 * grip. Reading starts from an empty layer, lets the drawing's init event prepare it, then applies
 * the record's items one by one, so stored values replace the prepared ones. Host data passes
 * through the drawing's events in both directions and is skipped when there is no drawing.
 */
#include "cad/figures/layer.h"

#include <cstdlib>

#include "cad/figures/drawing_services.h"
#include "cad/figures/figure.h"
#include "foundation/records/tagged.h"

namespace orv {

namespace {
// The constructor and SetName both cut here, so a name of 25 chars keeps its first 20. A direct
// write to FName is not cut.
std::string CutName(std::string_view Name) {
  return std::string(Name.substr(0, std::min(Name.size(), kLayerNameLength)));
}
}  // namespace

TLayer::TLayer(std::string_view Name) : FName(CutName(Name)) {}

// Defined here because the header only forward-declares TFigure, and destroying the owned FFigures
// needs the complete type.
TLayer::~TLayer() = default;

void TLayer::SetName(std::string_view Name) { FName = CutName(Name); }

void TLayer::Assign(std::uint8_t Tag, std::int32_t Value) {
  switch (Tag) {
    case 21: FReserved21 = Value; break;
    case 22: FWorkWidth = Value; break;
    case 23: FWorkHeight = Value; break;
    // Only the low byte is kept: 258 becomes 2.
    case 90: FMode = static_cast<std::uint8_t>(Value & 0xFF); break;
    default: break;
  }
}

void TLayer::AssignText(std::uint8_t Tag, std::string_view Text) {
  if (Tag == 180)
    SetName(Text);
  else if (Tag == 181)
    FDescription = std::string(Text);
}

void WriteLayerRecord(TLayer& Layer, TMemoryStream& Stream, IDrawingServices* Drawing) {
  WriteTaggedString(180, Stream, Layer.FName);
  WriteTaggedString(181, Stream, Layer.FDescription);
  WriteTaggedByte(90, Stream, Layer.FMode);
  // A missing tag leaves the reader's field as it stood, which is 0 by default, so zeros need no
  // item.
  if (Layer.FReserved21 != 0) WriteTaggedInt32(21, Stream, Layer.FReserved21);
  if (Layer.FWorkWidth != 0) WriteTaggedInt32(22, Stream, Layer.FWorkWidth);
  if (Layer.FWorkHeight != 0) WriteTaggedInt32(23, Stream, Layer.FWorkHeight);
  if (Layer.FCustomData && Drawing) {
    TMemoryStream data;
    // The host fills a separate stream first, so no item is written when it declines or supplies
    // no bytes.
    if (Drawing->DoLayerSaveData(&Layer, data) && data.Size() > 0) WriteTaggedStream(151, Stream, data);
  }
}

void ApplyLayerData(TLayer* Layer, std::uint8_t Tag, TMemoryStream* Stream, IDrawingServices* Drawing) {
  if (Tag != 151 || !Stream || !Drawing || !Layer) return;
  // Rewound so that the host reads from the first byte wherever the stream was left.
  Stream->SetPosition(0);
  Drawing->DoLayerLoadData(Layer, *Stream);
}

std::unique_ptr<TLayer> ReadLayerRecord(ByteSpan Record, TDLDrawEngine* Engine, IDrawingServices* Drawing) {
  auto layer = std::make_unique<TLayer>("");
  layer->FEngine = Engine;
  if (Drawing) Drawing->DoLayerInitData(layer.get());
  // Layer records carry no 2-byte and no double items: such tags cost one byte.
  ReadTaggedRecord(Record, kLayerTagRanges, [&](const TTaggedItem& item) {
    switch (item.Kind) {
      case TagPayload::Int32: layer->Assign(item.Tag, item.AsInt32()); break;
      case TagPayload::Byte: layer->Assign(item.Tag, item.AsByte()); break;
      case TagPayload::Blob: {
        TMemoryStream data(item.Blob);
        ApplyLayerData(layer.get(), item.Tag, &data, Drawing);
        break;
      }
      case TagPayload::String: layer->AssignText(item.Tag, item.Text); break;
      default: break;
    }
  });
  return layer;
}

TModPoint::TModPoint(TFigure* Figure, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double Size, double X,
                     double Y, std::int32_t Index, double Z)
    : X(X), Y(Y), Z(Z), FIndex(Index), FKind(Kind), FShape(Shape), FFigure(Figure), FColor(Colour), FSize(Size) {}

bool TModPoint::HitWorld(double PX, double PY, double HalfSize) const {
  if (FHidden) return false;
  // The edges count as hits: with X 10 and HalfSize 2, PX from 8 to 12 matches.
  return PX >= X - HalfSize && PX <= X + HalfSize && PY >= Y - HalfSize && PY <= Y + HalfSize;
}

bool TModPoint::HitScreen(std::int32_t SX, std::int32_t SY, std::int32_t Tolerance) const {
  if (FHidden) return false;
  // Widened to 64 bits before subtracting, since the difference of two far apart 32-bit
  // coordinates may not fit in 32 bits.
  return std::llabs(static_cast<long long>(FScreenPos.x) - SX) <= Tolerance &&
         std::llabs(static_cast<long long>(FScreenPos.y) - SY) <= Tolerance;
}

bool TModPoint::HitScreenAlt(std::int32_t SX, std::int32_t SY, std::int32_t Tolerance) const {
  return std::llabs(static_cast<long long>(FAltScreenPos.x) - SX) <= Tolerance &&
         std::llabs(static_cast<long long>(FAltScreenPos.y) - SY) <= Tolerance;
}

}  // namespace orv
