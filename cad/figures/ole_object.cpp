/*
 * Ties an opaque byte stream to a rectangle figure. The stream enters through ApplyTag, travels
 * with CloneFigure and leaves through WriteRecord, and no method here looks inside it; drawing
 * merely asks whether it is empty. A permanent figure is drawn from a recorded page, while one
 * that is not permanent is drawn as a plain rectangle.
 */
#include "cad/figures/ole_object.h"

#include "cad/render/engine.h"

namespace orv {

ORV_FIGURE_CLASS_OBJECT(TOLEObject, TEmbeddedBoxClass<TOLEObject>)

void TOLEObject::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<TOLEObject> TOLEObject::CreateBox(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                                  std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                                  TColor BrushColor, TLayer* Layer, std::uint8_t Permanent,
                                                  IDrawingServices* Drawing) {
  return TRectangle::Create<TOLEObject>(PenWidth, X1, Y1, X2, Y2, PenStyle, PenColor, BrushStyle, BrushColor, Layer,
                                        Permanent, Drawing);
}

bool TOLEObject::EditFigure() {
  Prompts().Message(QStringLiteral("Message"), QString::fromLatin1(kOleUnavailableText), TMsgButtons::Ok,
                  TMsgIcon::Information);
  return false;
}

bool TOLEObject::HitTest(double X, double Y) { return TRectangle::HitTest(X, Y) || PointInRegion(X, Y); }

// Corners 1 and 3 are enough to create the box but cannot express a tilt, so the loop then
// overwrites all four points and reference points. The recorded page is not copied; the clone
// starts without one.
std::unique_ptr<TFigure> TOLEObject::CloneFigure() {
  const TDoublePoint R1 = GetRefPoint(1), R3 = GetRefPoint(3);
  auto C = CreateBox(FPenWidth, R1.x, R1.y, R3.x, R3.y, FPenStyle, FPenColor, FBrushStyle, FBrushColor, FLayer,
                     FPermanent, FDrawing);
  for (std::int32_t i = 1; i <= 4; ++i) {
    C->WritePoint(i, ReadPoint(i));
    C->SetRefPoint(i, GetRefPoint(i));
  }
  C->FStream = FStream;
  C->FAngle = FAngle;
  C->FCenter = FCenter;
  return C;
}

void TOLEObject::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (!FPermanent) {
    TRectangle::DrawFigure(Engine, Greyed);
    return;
  }
  const bool HasObject = !FStream.empty();
  const TRecordedPage* Page =
      RecordPage(FPage, FPageRevision, *this, HasObject ? 1 : 0, [&](TCanvas& Canvas, const QSizeF& Size) {
        // The drawing stops 3 units short of the page on both axes: a page of 100 by 50 is filled
        // to 97 by 47.
        Engine.RenderOleObject(HasObject, Canvas, 0.0, 0.0, Size.width() - 3.0, Size.height() - 3.0, false);
      });
  Engine.DrawMetafileInBox(ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4), clWhite, 1, 5, Page, true,
                           FRegion);
}

void TOLEObject::DrawExtras(TDLDrawEngine& Engine) {
  TRectangle::DrawExtras(Engine);
  if (FPermanent) DrawEmbeddedOutline(Engine, *this);
}

void TOLEObject::WriteRecord(TMemoryStream& Stream) {
  TRectangle::WriteRecord(Stream);
  if (!FStream.empty()) WriteTaggedBlob(150, Stream, ByteSpan(FStream.data(), FStream.size()));
}

void TOLEObject::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  // Assigning replaces earlier bytes, so if tag 150 occurs twice the last one wins.
  if (Tag != 150) return;
  const ByteSpan B = Item.Bytes();
  FStream.assign(B.begin(), B.end());
}

}  // namespace orv
