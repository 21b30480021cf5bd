/*
 * Provides two kinds of text figure: a single line whose box follows the measured letters, and a
 * panel whose text is fitted into a box the user sets. For the line, edits and scaling set
 * FBoundsStale; the next DrawFigure draws the letters, takes their measured size, and lets
 * UpdateBox rebuild corners 2 to 4 from the anchor, corner 1. Text is held as bytes in the code
 * page of the font's character set and converted for the prompts. Both kinds share the value
 * setter and the font style tags, which appear in a record only when set, so reading has to clear
 * the style first.
 */
#include "cad/figures/text.h"

#include <QAction>
#include "cad/figures/figure_menu.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <string>

#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "foundation/codepage/codepage.h"
#include "foundation/geom/geometry.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

// A stored code outside the known styles, such as -1 or 255, gives a clear brush instead of an
// invalid enum value.
TBrushStyle BrushStyleOf(std::int32_t Code) {
  return Code >= 0 && Code <= bsDiagCross ? static_cast<TBrushStyle>(Code) : bsClear;
}

void SetStyleBit(TFont& Font, TFontStyles Bit, bool On) {
  Font.Style = static_cast<TFontStyles>(On ? (Font.Style | Bit) : (Font.Style & ~Bit));
}

// A text's and a panel's records keep the font's style as four flag tags from
// First on (bold, italic, strikeout, underline), each written only when set.
constexpr TFontStyles kStyleTagBits[4] = {fsBold, fsItalic, fsStrikeOut, fsUnderline};

// With First = 90, a bold underlined font writes tags 90 and 93 and nothing for the other two. A
// reader can therefore not learn that a style is off, which is why both ReadTags start by clearing
// it.
void WriteFontStyleTags(TMemoryStream& Stream, const TFont& Font, std::uint8_t First) {
  for (std::uint8_t i = 0; i < 4; ++i)
    if (Font.Style & kStyleTagBits[i]) WriteTaggedByte(static_cast<std::uint8_t>(First + i), Stream, 1);
}

// Answers whether Tag was one of the four.
bool ApplyFontStyleTag(TFont& Font, std::uint8_t Tag, std::uint8_t First) {
  if (Tag < First || Tag - First >= 4) return false;
  // The item's value is not looked at: the presence of the tag is what turns the style on.
  SetStyleBit(Font, kStyleTagBits[Tag - First], true);
  return true;
}

// The same bytes read differently under another character set, so decoding and encoding must use
// the same font. ModelText is the reverse step.
QString ScreenText(const std::string& Bytes, const TFont& Font) {
  return DecodeCodePage(Bytes, CodePageOfCharset(Font.Charset));
}

std::string ModelText(const QString& Text, const TFont& Font) {
  return EncodeCodePage(Text, CodePageOfCharset(Font.Charset));
}

}  // namespace

// Splits one alignment number, 0 to 8, into the two codes DrawBoxText takes: 0 gives 1 and 1, 5
// gives 0 and 2, 8 gives 2 and 2. A larger number, as a record may bring, is treated as 4.
void TextAlignmentCodes(std::uint8_t Alignment, std::uint8_t& VAlign, std::uint8_t& HAlign) {
  static constexpr std::uint8_t kVertical[9] = {1, 1, 1, 0, 0, 0, 2, 2, 2};
  static constexpr std::uint8_t kHorizontal[9] = {1, 0, 2, 1, 0, 2, 1, 0, 2};
  const std::uint8_t A = Alignment <= 8 ? Alignment : 4;
  VAlign = kVertical[A];
  HAlign = kHorizontal[A];
}

// Shared setter for both text figures; the references point into the caller's own fields. Returns
// false for a code it does not handle and then changes nothing.
bool SetTextFigureValue(TFigure& Figure, std::string& Text, TFont& Font, double& Height, std::int32_t Code,
                        const std::string& Value, std::int32_t Flag, std::int32_t Style, double Number) {
  switch (Code) {
    case 6: Text = Value; break;
    case 7: Font.Name = Value; break;
    case 8: Height = Number; break;
    // Rounded and clamped because the field is a byte: 300 becomes 255 instead of wrapping to 44.
    case 9: Font.Charset = static_cast<std::uint8_t>(std::clamp(SafeRound(Number), 0, 255)); break;
    case 10:
      Font.Color = SafeRound(Number);
      // The pen colour is what TText draws with and what both records store, so it has to follow
      // the font colour.
      Figure.FPenColor = Font.Color;
      return true;  // a colour leaves the box as it is
    // Bits other than the four styles are dropped, while codes 12 to 15 change one bit and leave
    // the rest.
    case 11: Font.Style = static_cast<TFontStyles>(Style & (fsBold | fsItalic | fsUnderline | fsStrikeOut)); break;
    case 12: SetStyleBit(Font, fsBold, Flag != 0); break;
    case 13: SetStyleBit(Font, fsItalic, Flag != 0); break;
    case 14: SetStyleBit(Font, fsUnderline, Flag != 0); break;
    case 15: SetStyleBit(Font, fsStrikeOut, Flag != 0); break;
    default: return false;
  }
  Figure.FBoundsStale = 1;
  return true;
}

// ===========================================================================
// TText

class TTextClass : public TFigureClassFor<TText, TShapeKindClass<2>> {
 public:
  // An empty text of height 1 at (X, Y): no layer, no drawing, not permanent.
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    return TText::Create(std::string(), X, Y, 1.0, 1.0, TFont().Name, DEFAULT_CHARSET, clBlack, nullptr, 0, nullptr);
  }
  // Asks for the text ("Text Tool", "Enter Text"); none on Cancel. The text
  // takes the drawing's font and default height.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    const TDrawingDefaults D = DefaultsOf(Drawing);
    IUserPrompts& Prompts = PromptsOf(Drawing);
    QString Answer;
    if (!Prompts.Input(TInputKind::Line, QString::fromLatin1(TText::kToolCaption),
                       QString::fromLatin1(TText::kNewTextPrompt), Answer))
      return nullptr;
    const TDoublePoint P = RubberBand.ReadPoint(1);
    // The answer is encoded with the same character set that is passed to Create, so the bytes and
    // the font agree.
    auto T = TText::Create(ModelText(Answer, D.Font), P.x, P.y, D.TextHeight, 0.0, D.Font.Name, D.Font.Charset,
                           D.Font.Color, Layer, 1, Drawing);
    // Create takes no style, so its corners were measured without one. It leaves FBoundsStale set,
    // and the first draw measures again with the style in place.
    T->FFont.Style = D.Font.Style;
    return T;
  }
};

ORV_FIGURE_CLASS_OBJECT(TText, TTextClass)

void TText::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<TText> TText::Create(const std::string& Text, double X, double Y, double Height, double FontWidth,
                                     const std::string& FontName, std::uint8_t Charset, TColor Color, TLayer* Layer,
                                     std::uint8_t Permanent, IDrawingServices* Drawing) {
  auto T = NewFigure<TText>(Layer, Permanent, Drawing);
  // Must come before the assignments below, as it resets the font and the spacing.
  T->InitDefaults();
  T->FPenColor = Color;
  T->FText = Text;
  T->FFont.Charset = Charset;
  T->FFont.Name = FontName;
  T->FFont.Color = Color;
  T->FHeight = Height;
  T->FFontWidth = FontWidth;
  T->FBoundsStale = 1;
  const TDoublePoint A = DoublePoint(X, Y);
  // The four corners at once: a search's labels are made by the ten thousand.
  T->FPoints.reserve(4);
  T->FRefPoints.reserve(4);
  // All corners start on the anchor and stay there when no drawing is given to measure with.
  for (std::int32_t i = 1; i <= 4; ++i) T->SetBothPoints(i, A);
  if (Drawing) {
    double W = 0.0, H = 0.0;
    if (TDLDrawEngine* E = Drawing->Engine()) E->MeasureSpacedText(W, H, Text, T->FFont, Height, FontWidth, 0.0);
    T->PlaceCorners(W, H, 0.0);
    // PlaceCorners writes the current points only, so the reference points are brought level here.
    // Corner 1 already has both.
    for (std::int32_t i = 2; i <= 4; ++i) T->SetRefPoint(i, T->ReadPoint(i));
  }
  return T;
}

void TText::InitDefaults() {
  TFigure::InitDefaults();
  FFont = TFont();
  FPointCount = 4;
  FAngle2 = 0.0;
  FSpacing = 0.0;
  FOutlined = 0;
}

TColor TText::TextColor(std::uint8_t Greyed) const {
  if (Greyed) return clSilver;
  // The layer's text colour is used here, not its pen colour.
  if (FPenColor == kByLayerColor && FLayer) return FLayer->FTextColor;
  return FPenColor;
}

// Maps two world points, one above the other, and compares their screen y. If 100 maps to 300 and
// 200 maps to 200, y is flipped and the result is -1, which turns the sign of the angle given to
// DrawRotatedText.
double TText::DirectionFactor(TDLDrawEngine& Engine) {
  double X1 = 0, Y1 = 100, Z1 = 0, X2 = 0, Y2 = 200, Z2 = 0;
  Engine.WorldToScreen(X1, Y1, Z1);
  Engine.WorldToScreen(X2, Y2, Z2);
  return Y2 > Y1 ? 1.0 : -1.0;
}

// Rebuilds corners 2 to 4 from corner 1, which stays fixed. With the anchor at (10, 20), W = 30, H
// = 5, no flips and angle 0, they become (40, 20), (40, 15) and (10, 15). FHorzZero and FVertZero
// equal to 1 mirror the box about the anchor.
void TText::PlaceCorners(double W, double H, double Angle) {
  const double SX = FHorzZero == 1 ? -1.0 : 1.0;
  const double SY = FVertZero == 1 ? -1.0 : 1.0;
  const TDoublePoint A = ReadPoint(1);
  const TDoublePoint C[3] = {DoublePoint(A.x + SX * W, A.y), DoublePoint(A.x + SX * W, A.y - SY * H),
                             DoublePoint(A.x, A.y - SY * H)};
  for (std::int32_t i = 0; i < 3; ++i) {
    TDoublePoint R = C[i];
    if (Angle != 0.0) RotatePointAbout(A, C[i], R, Angle);
    R.z = 0.0;
    WritePoint(i + 2, R);
  }
}

// Expects FTextWidth and FTextHeight in screen units, fresh from a draw. The conversion below
// divides them in place, so a second call without a new measurement would scale them twice.
void TText::UpdateBox() {
  if (!FDrawing) return;
  // Nothing has been measured yet, so the size is estimated at 0.8 of the height per byte: five
  // bytes at height 10 give a width of 40.
  if (FTextWidth == 0.0 || FTextHeight == 0.0) {
    FTextHeight = FHeight;
    FTextWidth = static_cast<double>(FText.size()) * FHeight * 0.8;
  } else if (TDLDrawEngine* E = FDrawing->Engine(); E && E->HasWorldToScreenLength()) {
    // A length of 100 is mapped to find the zoom: if it comes back as 250, K is 2.5 and a measured
    // width of 50 becomes 20. A zero, negative or non-finite factor is skipped, leaving the sizes
    // as they are.
    double K = 100.0;
    E->WorldToScreenLength(K);
    K /= 100.0;
    if (K > 0.0 && std::isfinite(K)) {
      FTextWidth /= K;
      FTextHeight /= K;
    }
  }
  PlaceCorners(FTextWidth, FTextHeight, FAngle2);
  // The measured box becomes the new reference shape, so later work from the reference points does
  // not start from the old size.
  for (std::int32_t i = 1; i <= 4; ++i) SetRefPoint(i, ReadPoint(i));
  FCenter = TDoublePoint{-1000.0, -1000.0, 0.0};
}

// The angle is derived from the bottom or top side 1-2 as it now lies, so the corners must be up
// to date before the call.
void TText::UpdateAngle() { FAngle2 = PointAngle(ReadPoint(1), ReadPoint(2)); }

void TText::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  // Inside a combined group the group owns the path: the letters go into it plainly.
  const bool PathMode = FOutlined != 0 && FPathMember == 0;
  const TColor Colour = TextColor(Greyed);
  TCanvas& C = Engine.Canvas();
  C.Pen.Color = clBlack;
  const double D = DirectionFactor(Engine);
  // A temporary text shows as its box only, in xor mode, and returns before the letters are drawn
  // or measured.
  if (!FPermanent) {
    C.SetPen(clLime, 1, psDash);
    C.Pen.Mode = pmXor;
    C.SetBrush(clBlack, bsSolid);
    THitRegion None = THitRegion::MakeSuppressed();
    Engine.FillPolygon(TDoublePointArr{ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)}, None);
    return;
  }
  C.Pen.Mode = pmCopy;
  // The path has to be open before the letters are drawn and closed before it is stroked and
  // filled; only then do they appear as outlines.
  if (PathMode) C.BeginPath();
  TFont Font = FFont;
  Font.Color = Colour;
  int OutHeight = 0, OutWidth = 0;
  Engine.DrawRotatedText(ReadPoint(1), D * FAngle2, FText, Font, FHeight, FFontWidth, FSpacing, OutHeight, OutWidth);
  FTextHeight = OutHeight;
  FTextWidth = OutWidth;
  if (PathMode) {
    TColor Brush = FBrushColor;
    if (Brush == kByLayerColor && FLayer) Brush = FLayer->FBrushColor;
    // Tested last, so grey wins over both the figure's own brush colour and the layer's.
    if (Greyed) Brush = clSilver;
    C.SetPen(Colour, FPenWidth, PenStyleFromIndex(FPenStyle));
    C.SetBrush(Brush, BrushStyleOf(FBrushStyle));
    C.EndPath();
    C.StrokeAndFillPath();
  }
  // The box can only be rebuilt after the letters, because it needs their size. If either measure
  // is zero, the flag stays set and the next draw tries again.
  if (FBoundsStale) {
    UpdateBox();
    if (OutHeight != 0 && OutWidth != 0) FBoundsStale = 0;
  }
  // The old region goes first, and the new one is made from the corners as UpdateBox has just left
  // them.
  FreeRegion();
  const TDoublePoint Box[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  Engine.OfferPolygonRegion(Box, FRegion);
}

bool TText::GetPaintExtent(TPaintExtent& Extent) const {
  // The bound below holds for plain TText drawing alone: a derived class may paint more, attached
  // figures add their own, and a temporary text draws its box instead.
  if (typeid(*this) != typeid(TText) || !FPermanent || !FAttached.empty()) return false;
  // The box the text last measured lags behind changes of its text, font or
  // zoom, so the extent does not rest on it: no character of any font
  // advances or reaches further than three times its height or width, a
  // line starts at most one height from its anchor (turned text moves up by
  // part of its leading), and every character adds its spacing.
  const TDoublePoint A = ReadPoint(1);
  if (!std::isfinite(FHeight) || !std::isfinite(FFontWidth) || !std::isfinite(FSpacing)) return false;
  const double Size = std::max(std::fabs(FHeight), std::fabs(FFontWidth));
  // Five bytes at height 10, font width 0 and spacing 1 give (5 + 2) * (30 + 1) = 217 in each
  // direction from the anchor, which covers the text at any angle.
  const double Reach = (static_cast<double>(FText.size()) + 2.0) * (3.0 * Size + std::fabs(FSpacing));
  Extent.MinX = A.x - Reach;
  Extent.MinY = A.y - Reach;
  Extent.MaxX = A.x + Reach;
  Extent.MaxY = A.y + Reach;
  // The outline's pen, and the rounding of the anchor to a device pixel.
  Extent.Margin = std::max(FPenWidth, 1) + 4.0;
  // Finite inputs can still overflow in the product, so the results are checked too; false means
  // that no extent is known.
  return std::isfinite(Extent.MinX) && std::isfinite(Extent.MinY) && std::isfinite(Extent.MaxX) &&
         std::isfinite(Extent.MaxY);
}

bool TText::RubberBandClick(std::int32_t, double, double) { return true; }

bool TText::HitTest(double X, double Y) { return TFigure::HitTest(X, Y) || PointInRegion(X, Y); }

void TText::RotateAbout(const TDoublePoint& Centre, double Angle) {
  TFigure::RotateAbout(Centre, Angle);
  // The base turns the corners, and the angle the letters are drawn with is then read back from
  // them.
  UpdateAngle();
}

// Texts are never mirrored: a mirrored selection keeps them readable.
void TText::MirrorAbout(const TDoublePoint&, const TDoublePoint&) {}

// Hands the current corners and the font measures to the engine. Without an engine the measures
// stay as they were.
void TText::FitToBox() {
  TDLDrawEngine* E = DrawingEngine();
  if (!E) return;
  E->FitTextToLine(ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4), FText, FFont, FSpacing, FFontWidth,
                   FHeight);
}

void TText::ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) {
  TFigure::ScaleAbout(Base, XFactor, YFactor);
  // Needs the corners already scaled by the base, so this order must be kept.
  FitToBox();
  FBoundsStale = 1;
}

bool TText::SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t Style,
                         double Number) {
  return SetTextFigureValue(*this, FText, FFont, FHeight, Code, Text, Flag, Style, Number);
}

void TText::BuildGrips(TGripList& List) {
  TFigure::BuildGrips(List);
  // With a kept ratio, a red spacing grip is added at the middle of side 2-3. Otherwise the base's
  // grip with index 4 is recoloured for the job; GripDragDone recognises either by that index.
  if (FKeepRatio) {
    const TDoublePoint M = MidPoint(ReadPoint(2), ReadPoint(3));
    AddGripTo(List, gkBoxPoint, 4, clRed, M.x, M.y, 4);
    return;
  }
  for (TModPoint* G : List) {
    // The list may hold grips of other figures, so the owner is checked as well as the index.
    if (G->FFigure == this && G->FIndex == 4) {
      G->FShape = 4;
      G->FColor = clRed;
    }
  }
}

bool TText::GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                         TShiftState Flags) {
  // Taken before the base call, which may move the corners; the old width is lost after it.
  const double W0 = PointDistance(ReadPoint(1), ReadPoint(2), true);
  TFigure::GripDragDone(Drawing, Grip, EditCopy, X, Y, Flags);
  if (Grip && Grip->FIndex == 4) {
    // The spacing grip shares the change of width out between the characters.
    const double W1 = PointDistance(ReadPoint(1), ReadPoint(2), true);
    const std::size_t N = FText.size();
    // N characters have N - 1 gaps: widening five characters from 40 to 48 adds 2 to the spacing.
    // With fewer than two there is no gap to divide by, so the spacing returns to zero.
    if (N >= 2)
      FSpacing += (W1 - W0) / static_cast<double>(N - 1);
    else
      FSpacing = 0.0;
  } else {
    FitToBox();
  }
  FBoundsStale = 1;
  return true;
}

bool TText::EditFigure() {
  QString Text = ScreenText(FText, FFont);
  if (!Prompts().Input(TInputKind::Line, QString::fromLatin1(kToolCaption),
                              QString::fromLatin1(kEditTextPrompt), Text))
    return false;
  // Reached only when the prompt was confirmed; a cancelled one leaves the text and its box alone.
  FText = ModelText(Text, FFont);
  FBoundsStale = 1;
  return true;
}

std::unique_ptr<TFigure> TText::CloneFigure() {
  const TDoublePoint R1 = GetRefPoint(1);
  auto T = TText::Create(FText, R1.x, R1.y, FHeight, FFontWidth, FFont.Name, FFont.Charset, FFont.Color, FLayer,
                         FPermanent, FDrawing);
  // Create has laid out an unturned box from its own measurement, so the current corners are
  // copied over it.
  for (std::int32_t i = 1; i <= 4; ++i) T->WritePoint(i, ReadPoint(i));
  T->FAngle2 = FAngle2;
  T->FHeight = FHeight;
  T->FSpacing = FSpacing;
  T->FFont.Style = FFont.Style;
  T->FCenter.x = FCenter.x;
  T->FCenter.y = FCenter.y;
  // Create sets the pen colour from the font colour; the two can differ, so the real one is
  // restored here.
  T->FPenColor = FPenColor;
  T->FAngle = FAngle;
  return T;
}

void TText::AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) {
  // MenuCommand subtracts this base to find the entry chosen, so the items' offsets 0 to 2 must
  // match its cases.
  FMenuBase = BaseTag;
  if (Menu) {
    static constexpr const char* kCaptions[3] = {"Aspect Ratio", "Default Spacing", "Outlined"};
    for (std::int32_t i = 0; i < 3; ++i) {
      QAction* A = Menu->addAction(QString::fromLatin1(kCaptions[i]));
      A->setData(BaseTag + i);
      if (i == 2) {
        A->setCheckable(true);
        A->setChecked(FOutlined != 0);
      }
    }
  }
  // The range is reserved even without a menu, so the numbering of what follows does not depend on
  // it.
  BaseTag += 3;
}

void TText::MenuCommand(std::int32_t Tag) {
  switch (Tag - FMenuBase) {
    case 0: FFontWidth = 0.0; break;
    case 1: FSpacing = 0.0; break;
    case 2: FOutlined = FOutlined ? 0 : 1; break;
    // A tag outside this figure's range leaves it unchanged, including the stale flag.
    default: return;
  }
  FBoundsStale = 1;
}

void TText::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteTaggedString(180, Stream, FText);
  WriteTaggedString(181, Stream, FFont.Name);
  WriteTaggedInt32(21, Stream, FPenColor);
  WriteTaggedInt32(22, Stream, FBrushColor);
  // FiniteOrZero keeps infinities and NaN out of the record.
  WriteTaggedDouble(221, Stream, FiniteOrZero(FHeight));
  WriteTaggedDouble(222, Stream, FiniteOrZero(FSpacing));
  WriteTaggedDouble(223, Stream, FiniteOrZero(FFontWidth));
  WriteTaggedDouble(224, Stream, FiniteOrZero(FAngle2));
  WriteFontStyleTags(Stream, FFont, 90);
  if (FOutlined) WriteTaggedByte(94, Stream, 1);
  // Cut to a byte, -1 would be stored as 255. The figure's own field is changed here as well, not
  // just the stored value.
  if (FBrushStyle == -1) FBrushStyle = 1;
  WriteTaggedByte(95, Stream, static_cast<std::uint8_t>(FBrushStyle & 0xFF));
  // The character set, so that Greek text reopens as Greek; readers that do
  // not know the tag skip it.
  WriteTaggedByte(96, Stream, FFont.Charset);
}

void TText::ReadTags(TByteReader& Stream) {
  // Style and outline tags are written only when set, so what the figure held before would
  // otherwise survive the reading.
  FFont.Style = 0;
  FOutlined = 0;
  TFigure::ReadTags(Stream);
}

void TText::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  if (ApplyFontStyleTag(FFont, Tag, 90)) return;
  switch (Tag) {
    case 180: FText = Item.Text; break;
    case 181: FFont.Name = Item.Text; break;
    case 21:
      FPenColor = Item.AsInt32();
      FFont.Color = FPenColor;
      break;
    case 22: FBrushColor = Item.AsInt32(); break;
    // This tag holds the height in tenths: 125 becomes 12.5.
    case 20: FHeight = Item.AsInt32() / 10.0; break;
    case 221: FHeight = Item.AsDouble(); break;
    case 222: FSpacing = Item.AsDouble(); break;
    case 223: FFontWidth = Item.AsDouble(); break;
    case 220: {
      // The older form stored the width as a ratio of the height read before it.
      const double R = Item.AsDouble();
      // With height 10, a ratio of 0.5 gives a width of 5. A negative value is a plain width with
      // its sign turned: -6 gives 6. The result depends on the height tag having come first.
      FFontWidth = R >= 0.0 ? R * FHeight : -R;
      break;
    }
    case 224: FAngle2 = Item.AsDouble(); break;
    case 94: FOutlined = 1; break;
    case 95: FBrushStyle = Item.AsByte(); break;
    case 96: FFont.Charset = Item.AsByte(); break;
    default: break;
  }
}

// ===========================================================================
// TTextPanel

class TTextPanelClass : public TFigureClassFor<TTextPanel, TRectangleClass> {
 public:
  // A panel on the box spanned by the band's points 1 and 3.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    return TTextPanel::Create(RubberBand.ReadPoint(1), RubberBand.ReadPoint(3), Layer, 1, Drawing);
  }
};

ORV_FIGURE_CLASS_OBJECT(TTextPanel, TTextPanelClass)

void TTextPanel::Install() { FigureClassList().Register(Class()); }

std::unique_ptr<TTextPanel> TTextPanel::Create(const TDoublePoint& Corner1, const TDoublePoint& Corner2,
                                               TLayer* Layer, std::uint8_t, IDrawingServices* Drawing) {
  return TRectangle::Create<TTextPanel>(1, Corner1.x, Corner1.y, Corner2.x, Corner2.y, psClear, clBlack, bsClear,
                                        clWhite, Layer, 1, Drawing);
}

// Runs after the corners and colours are set, so the text colour chosen here replaces the black
// pen passed by Create. Without a drawing the plain TFont values remain.
void TTextPanel::InitDefaults() {
  TRectangle::InitDefaults();
  FText = "TextPanel" + std::to_string(FHandle);
  FFont = TFont();
  FFont.Style = 0;
  FAlignment = 4;
  FSpacing = 0.0;
  if (FDrawing) {
    const TDrawingDefaults& D = FDrawing->Defaults();
    FFont.Name = D.Font.Name;
    FFont.Charset = D.Font.Charset;
    FFont.Style = D.Font.Style;
    FFont.Color = D.Font.Color;
    FHeight = D.TextHeight;
  }
  // The panel's colour is kept as its pen colour in the record: start the two equal.
  FPenColor = FFont.Color;
}

bool TTextPanel::EditFigure() {
  QString Text = ScreenText(FText, FFont);
  if (!InputMemo(Prompts(), QString::fromLatin1(kEditCaption), QString::fromLatin1(kEditPrompt), Text))
    return false;
  // Unlike TText, the panel does not resize with its text, so no new measurement is asked for.
  FText = ModelText(Text, FFont);
  return true;
}

bool TTextPanel::SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t Style,
                              double Number) {
  return SetTextFigureValue(*this, FText, FFont, FHeight, Code, Text, Flag, Style, Number);
}

// Sides are not tested, as no outline is drawn; the region comes from the TRectangle drawing call
// in DrawFigure.
bool TTextPanel::HitTest(double X, double Y) { return PointInRegion(X, Y); }

void TTextPanel::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  // No outline and no fill, ever; the record stores them so.
  FBrushStyle = bsClear;
  FPenStyle = psClear;
  TRectangle::DrawFigure(Engine, Greyed);  // nothing visible, but the region
  TCanvas& C = Engine.Canvas();
  // Saved before the panel's font is selected and put back at the end, so the next figure finds
  // the canvas font as it was.
  const TCanvasFont Previous = C.Font;
  Engine.SelectBoxFont(FFont.Name, FFont.Style, FHeight, 0.0, FSpacing, 0.0, FFont.Charset, FFont.Color);
  std::uint8_t V = 0, H = 0;
  TextAlignmentCodes(FAlignment, V, H);
  Engine.DrawBoxText(ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4), FText, V, H);
  // The extra character spacing is canvas state of its own and is reset separately from the font.
  C.CharacterExtra = 0;
  Engine.RestoreFont(Previous);
}

void TTextPanel::AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) {
  FMenuBase = BaseTag;
  if (Menu) {
    TFigureMenu* Sub = Menu->addMenu(QStringLiteral("Text Alignment"));
    // The submenu takes the base tag itself and the alignments take the next nine, so ten tags are
    // reserved. MenuCommand undoes this: with base 100, tag 105 selects alignment 4.
    Sub->menuAction()->setData(BaseTag);
    for (std::int32_t i = 0; i < 9; ++i) {
      QAction* A = Sub->addAction(QString::fromLatin1(kTextAlignmentNames[i]));
      A->setData(BaseTag + 1 + i);
      A->setCheckable(true);
      A->setChecked(FAlignment == i);
    }
  }
  BaseTag += 10;
}

void TTextPanel::MenuCommand(std::int32_t Tag) {
  const std::int32_t A = Tag - FMenuBase - 1;
  // The submenu's own tag gives -1 here and is ignored, as are tags of other figures.
  if (A >= 0 && A <= 8) FAlignment = static_cast<std::uint8_t>(A);
}

void TTextPanel::WriteRecord(TMemoryStream& Stream) {
  TRectangle::WriteRecord(Stream);
  WriteTaggedString(180, Stream, FText);
  WriteTaggedString(181, Stream, FFont.Name);
  WriteTaggedInt32(21, Stream, FPenColor);
  WriteTaggedDouble(221, Stream, FiniteOrZero(FHeight));
  WriteTaggedDouble(222, Stream, FiniteOrZero(FSpacing));
  // Starts at 100, not 90 as in TText, because the rectangle's record already uses 90 to 94.
  WriteFontStyleTags(Stream, FFont, 100);
  WriteTaggedByte(104, Stream, FAlignment);
  WriteTaggedByte(105, Stream, FFont.Charset);
}

void TTextPanel::ReadTags(TByteReader& Stream) {
  // InitDefaults copied the drawing's style, so a bold default would otherwise stick to a panel
  // stored without bold.
  FFont.Style = 0;
  TRectangle::ReadTags(Stream);
}

void TTextPanel::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  // The rectangle sees the item first. Its tags and the panel's do not overlap, so each item is
  // applied by one of them at most.
  TRectangle::ApplyTag(Tag, Item);
  if (ApplyFontStyleTag(FFont, Tag, 100)) return;
  switch (Tag) {
    case 21:
      // The record keeps the panel's colour only here: the font takes it too.
      FPenColor = Item.AsInt32();
      FFont.Color = FPenColor;
      break;
    // Stored without a range check; TextAlignmentCodes copes with numbers above 8 when drawing.
    case 104: FAlignment = Item.AsByte(); break;
    case 105: FFont.Charset = Item.AsByte(); break;
    case 180: FText = Item.Text; break;
    case 181: FFont.Name = Item.Text; break;
    case 221: FHeight = Item.AsDouble(); break;
    case 222: FSpacing = Item.AsDouble(); break;
    default: break;
  }
}

}  // namespace orv
