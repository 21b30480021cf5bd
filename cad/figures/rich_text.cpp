/*
 * Keeps formatted text in two forms that must match: the RTF bytes that go into the record, and a
 * QTextDocument parsed from them for drawing. Whenever the document is replaced, FRevision is
 * raised, and drawing passes it on with the recorded page. Geometry, grips and corner handling
 * come from TRectangle.
 */
#include "cad/figures/rich_text.h"

#include <QFont>

#include "cad/render/engine.h"
#include "cad/figures/layer.h"

namespace orv {

namespace {

// An empty page in the box's default font: 8 points.
std::unique_ptr<QTextDocument> EmptyPage() {
  auto D = std::make_unique<QTextDocument>();
  QFont F(QStringLiteral("Tahoma"));
  F.setPointSizeF(8.0);
  D->setDefaultFont(F);
  return D;
}

}  // namespace

ORV_FIGURE_CLASS_OBJECT(TRichText, TEmbeddedBoxClass<TRichText>)

void TRichText::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<TRichText> TRichText::CreateBox(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                                std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                                TColor BrushColor, TLayer* Layer, std::uint8_t Permanent,
                                                IDrawingServices* Drawing) {
  // Create runs this class's InitDefaults, so a box made here has a document before anyone reads
  // it.
  return TRectangle::Create<TRichText>(PenWidth, X1, Y1, X2, Y2, PenStyle, PenColor, BrushStyle, BrushColor, Layer,
                                       Permanent, Drawing);
}

void TRichText::InitDefaults() {
  TRectangle::InitDefaults();
  FShowFrame = 1;
  // The check keeps existing text when defaults are applied again. The bytes are written from the
  // empty page so that both forms agree from the start.
  if (!FDocument) {
    FDocument = EmptyPage();
    FRtf = WriteRtf(*FDocument);
    ++FRevision;
  }
}

void TRichText::SetRtf(std::string Bytes) {
  auto D = EmptyPage();
  // The bytes must be parsed before they are moved into FRtf below, and into a fresh page so that
  // nothing of the old content remains.
  ReadRtf(Bytes, *D);
  FDocument = std::move(D);
  FRtf = std::move(Bytes);
  ++FRevision;
}

bool TRichText::EditFigure() {
  if (!FDrawing) return false;
  std::string Edited = FRtf;
  if (!FDrawing->EditRichText(Edited) || Edited == FRtf) return false;
  // An editor closed without a change to the text keeps the stored bytes.
  auto D = EmptyPage();
  ReadRtf(Edited, *D);
  // Both documents go through the same writer, so a mere difference in how the RTF is spelled
  // cancels out.
  if (WriteRtf(*D) == WriteRtf(*FDocument)) return false;
  FDocument = std::move(D);
  FRtf = std::move(Edited);
  ++FRevision;
  return true;
}

// The inside counts whatever the brush style, unlike in TRectangle, where style 1 leaves it out.
bool TRichText::HitTest(double X, double Y) { return TRectangle::HitTest(X, Y) || PointInRegion(X, Y); }

std::unique_ptr<TFigure> TRichText::CloneFigure() {
  const TDoublePoint R1 = GetRefPoint(1), R3 = GetRefPoint(3);
  auto C = CreateBox(FPenWidth, R1.x, R1.y, R3.x, R3.y, FPenStyle, FPenColor, FBrushStyle, FBrushColor, FLayer,
                     FPermanent, FDrawing);
  for (std::int32_t i = 1; i <= 4; ++i) {
    C->WritePoint(i, ReadPoint(i));
    C->SetRefPoint(i, GetRefPoint(i));
  }
  // SetRtf parses the bytes anew, so the clone owns its document and shares none with the source.
  C->SetRtf(FRtf);
  C->FShowFrame = FShowFrame;
  C->FAngle = FAngle;
  C->FCenter = FCenter;
  return C;
}

void TRichText::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TColor Pen = clBlack, Brush = clBlack;
  LayerColors(Pen, Brush);
  Engine.Canvas().Pen.Mode = FPermanent ? pmCopy : pmXor;
  // While temporary, the box shows as a plain outline and its text is not laid out.
  if (!FPermanent) {
    if (Greyed) Pen = Brush = clSilver;
    Engine.DrawPatternPolygon(TDoublePointArr{ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)}, Pen,
                              FPenWidth, FPenStyle, Brush, 1, FRegion, nullptr);
    return;
  }
  // FRevision starts at 1 and FPageRevision at 0, so they differ before the first recording. New
  // code that changes FDocument must raise FRevision as well.
  const TRecordedPage* Page = RecordPage(FPage, FPageRevision, *this, FRevision,
                                         [&](TCanvas& Canvas, const QSizeF& Size) {
                                           Engine.RenderRichText(FDocument.get(), Canvas, 0.0, 0.0,
                                                                 Size.width() - 3.0, Size.height() - 3.0, false);
                                         });
  Engine.DrawMetafileInBox(ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4), clWhite, 1, 5, Page, true,
                           FRegion);
}

void TRichText::DrawExtras(TDLDrawEngine& Engine) {
  TRectangle::DrawExtras(Engine);
  if (FPermanent && FShowFrame) DrawEmbeddedOutline(Engine, *this);
}

void TRichText::WriteRecord(TMemoryStream& Stream) {
  // The base must write first: it also emits a tag 91, and the reader keeps the last one it meets.
  TRectangle::WriteRecord(Stream);
  WriteTaggedBlob(150, Stream, FRtf.data(), FRtf.size());
  WriteTaggedByte(91, Stream, FShowFrame);
}

// Only the box's own tags: the rectangle's brush and side flags keep their
// defaults (its tag 91 is the frame's too, which comes later and stands).
void TRichText::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    // Values other than 1 are read as no frame.
    case 91: FShowFrame = Item.AsByte() == 1 ? 1 : 0; break;
    case 150: {
      const ByteSpan B = Item.Bytes();
      SetRtf(std::string(B.begin(), B.end()));
      break;
    }
    default: break;
  }
}

}  // namespace orv
