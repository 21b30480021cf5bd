// TDLDrawEngine: the one object through which every figure draws. Figures hand
// it geometry in world units (drawing units, y up); the engine converts each
// point and length through four callbacks that the binder installs, rounds the
// device coordinates to whole pixels (x and y separately, halves to even) and
// draws on the bound canvas. Only the bound canvas and callbacks change between
// the screen, printers, pictures and foreign canvases.
//
// A device coordinate or size that is not a finite number (a figure's NaN or
// infinity, or an overflow of the conversion) has no pixel: the primitive that
// needs it draws nothing and offers no hit region. Lines and curves lose only
// their pieces that touch such a point; a fill with one loses the whole
// shape; a move or line to one leaves the pen's place unknown (the next line
// only moves it, TCanvas::LosePenPos). Huge finite values are drawn clamped
// to the 32-bit range, as always.
#pragma once

#include "cad/render/box_content.h"
#include "cad/render/canvas.h"
#include "cad/render/color.h"
#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

#include <QImage>
#include <QRegion>

class QTextDocument;

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace orv {

class TMetafilePlayer;

// World point to device and back, in place; z is passed along.
using TPointTransform = std::function<void(double& X, double& Y, double& Z)>;
// World length to device length and back, in place.
using TLengthTransform = std::function<void(double& Value)>;

// The figure model's extra factor and device offset, read by the binder's
// conversions: 1, 0 and 0 except while a scaled group draws its members.
struct TRenderContext {
  double RenderScale = 1.0;
  double RenderOffsetX = 0.0;
  double RenderOffsetY = 0.0;
};

// A view's plain placement of the world on its device: a world point goes
// to device x = OriginX + x * Zoom * RenderScale (OriginX - ... when MirrorX)
// plus RenderOffsetX, and y the same way with OriginY, MirrorY and
// RenderOffsetY; a length to length * Zoom * RenderScale. The render context
// is the engine's at each point.
struct TPlainPlacement {
  double Zoom = 1.0;
  double OriginX = 0.0;
  double OriginY = 0.0;
  bool MirrorX = false;
  bool MirrorY = false;
};

// Where the binder's point and length conversions are such a placement, it
// may say so through this: it fills the placement and answers true.
using TPlacementSource = std::function<bool(TPlainPlacement& Placement)>;

// Sets the render context for a scope and puts the old values back.
class TRenderScaleScope {
 public:
  TRenderScaleScope(TRenderContext& Context, double Scale, double OffsetX, double OffsetY)
      : FContext(Context), FSaved(Context) {
    Context.RenderScale = Scale;
    Context.RenderOffsetX = OffsetX;
    Context.RenderOffsetY = OffsetY;
  }
  ~TRenderScaleScope() { FContext = FSaved; }
  TRenderScaleScope(const TRenderScaleScope&) = delete;
  TRenderScaleScope& operator=(const TRenderScaleScope&) = delete;

 private:
  TRenderContext& FContext;
  TRenderContext FSaved;
};

// Pen style index (0..6) of a figure to the canvas pen style.
TPenStyle PenStyleFromIndex(int Index);

// Pictures cached or drawn by the engine are capped at this many pixels; a
// larger one is made smaller and stretched when it is drawn.
inline constexpr std::int64_t kMaxCachePixels = 16 * 1024 * 1024;
// A 24-bit copy of Image (null stays null).
QImage Picture24(const QImage& Image);
// Image with its bottom-left pixel's colour made transparent.
QImage TransparentCopy(const QImage& Image);
// Stretches the bitmap's pixels into Rect as plain bits (the printer's way).
void StretchBitmapBits(TCanvas& Canvas, const TRect& Rect, const QImage& Bitmap);

// What a dimension renderer draws besides the geometry: the label, its font
// (height in world units), the colours and the layout codes. Labeling says
// where the label and the arrows go (0 inside; the outside places differ by
// renderer), TextPosition puts the label on the line (0, on a white box),
// on its near side (1: above, or left of an upright line) or its far side
// (2); EndType marks the line's ends: 0 plain, 1 arrowheads, 2 dots,
// 3 slashes (other values plain).
struct TDimensionStyle {
  std::string Text;  // code-page bytes; empty draws no label
  std::string FontName = "Courier New";
  TFontStyles FontStyle = 0;
  TColor LineColor = clBlack;
  TColor TextColor = clBlack;
  double FontHeight = 4.0;
  std::uint8_t Labeling = 0;
  std::uint8_t TextPosition = 0;
  std::uint8_t EndType = 0;
};

class TDLDrawEngine {
 public:
  TDLDrawEngine();
  ~TDLDrawEngine();
  TDLDrawEngine(const TDLDrawEngine&) = delete;
  TDLDrawEngine& operator=(const TDLDrawEngine&) = delete;

  // ---- Binding and conversion ------------------------------------------------
  // Replaces the canvas; nullptr goes back to the engine's own canvas (bound to
  // no device). The canvas is the binder's; the engine never frees it.
  void SetCanvas(TCanvas* Canvas);
  TCanvas& Canvas() const { return *FCanvas; }
  // What the view's binder does: canvas, print mode, the four callbacks and
  // the background picture (print mode only; nullptr otherwise).
  // Placement, where given, states the conversions WorldToScreen and
  // WorldToScreenLength make (TPlainPlacement) for a figure pass.
  void Bind(TCanvas* Canvas, bool PrintMode, TPointTransform WorldToScreen, TPointTransform ScreenToWorld,
            TLengthTransform WorldToScreenLength, TLengthTransform ScreenToWorldLength,
            const QImage* Background, TPlacementSource Placement = {});
  void SetWorldToScreen(TPointTransform F) {
    FWorldToScreen = std::move(F);
    DropPlacement();
  }
  void SetScreenToWorld(TPointTransform F) { FScreenToWorld = std::move(F); }
  void SetWorldToScreenLength(TLengthTransform F) {
    FWorldToScreenLength = std::move(F);
    DropPlacement();
  }
  // A figure pass (TPlainPass): until it ends, or the engine is bound again,
  // points and lengths go to the device by the binder's placement as it
  // stood at the start, worked out here rather than through the callbacks
  // (a page of labels converts a handful of points for each). Without a
  // placement the callbacks convert as always. Passes nest.
  void BeginPlainPass();
  void EndPlainPass();
  void SetScreenToWorldLength(TLengthTransform F) { FScreenToWorldLength = std::move(F); }
  bool HasWorldToScreenLength() const { return static_cast<bool>(FWorldToScreenLength); }
  bool PrintMode() const { return FPrintMode; }
  const QImage* Background() const { return FBackground; }
  TRenderContext& RenderContext() { return FRenderContext; }
  const TRenderContext& RenderContext() const { return FRenderContext; }
  // Turns code-page text into screen text; installed on every canvas bound.
  void SetTextDecoder(TTextDecoder Decoder);
  // Whether drawing fills the figures' empty hit-region slots (on by default).
  // Pictures of the drawing made elsewhere than in its view (file previews,
  // prints, exports) turn it off: their device pixels are not the view's.
  bool RecordsHitRegions() const { return FRecordsHitRegions; }
  void SetRecordsHitRegions(bool Value) { FRecordsHitRegions = Value; }

  void WorldToScreen(double& X, double& Y, double& Z) const;
  void WorldToScreenLength(double& Value) const;
  void ScreenToWorld(double& X, double& Y, double& Z) const;
  void ScreenToWorldLength(double& Value) const;
  // Converted and rounded device pixel of a world point (the caller's point is not changed).
  TPoint ToDevice(const TDoublePoint& P) const;
  // The same where the converted coordinates are finite numbers; false, and
  // Out untouched, where they are not (such a point is not drawn).
  bool DevicePixel(const TDoublePoint& P, TPoint& Out) const;
  double LengthToDevice(double Value) const;

  // ---- Pen moves and primitive lines (current pen) ----------------------------
  void MoveToPoint(const TDoublePoint& P);
  void LineToPoint(const TDoublePoint& P);
  void MoveToXY(double X, double Y);  // device
  void LineToXY(double X, double Y);  // device
  void DrawSegment(const TDoublePoint& P1, const TDoublePoint& P2);
  void BezierTo(double X1, double Y1, double X2, double Y2, double X3, double Y3);  // world
  void DrawBezier(const TDoublePoint& P0, const TDoublePoint& P1, const TDoublePoint& P2,
                  const TDoublePoint& P3);

  // ---- Point arrays and regions -----------------------------------------------
  void DrawPolyline(const TDoublePointArr& Points);
  void FillPolygon(const TDoublePointArr& Points, THitRegion& Region);
  void DrawPointArray(const TDoublePointArr& Points, bool Filled);
  QRegion PolygonRegion(const TDoublePointArr& Points) const;
  // The same region, offered to an empty slot and made when it is first read.
  void OfferPolygonRegion(std::span<const TDoublePoint> Points, THitRegion& Region) const;
  void DrawPatternPolygon(const TDoublePointArr& Points, TColor PenColor, int PenWidth, int PenStyle,
                          TColor BrushColor, int BrushStyle, THitRegion& Region, const QImage* PatternBitmap);

  // ---- Circles, dots and markers ------------------------------------------------
  void DrawCircle(const TDoublePoint& Centre, TColor PenColor, double Radius, int PenWidth, TPenStyle PenStyle,
                  TColor BrushColor, int BrushStyle, THitRegion& Region);
  void DrawCircleXY(TColor PenColor, int PenWidth, double X, double Y, double Radius, TPenStyle PenStyle,
                    TColor BrushColor, int BrushStyle, THitRegion& Region);
  void CircleOutline(const TDoublePoint& Centre, double Radius);
  void DrawScreenCircle(int X, int Y, int Radius, TColor PenColor, int PenWidth, int PenStyle, TColor BrushColor,
                        int BrushStyle, THitRegion& Region);
  void DrawDot(const TDoublePoint& P);
  void DrawColorDot(const TDoublePoint& P, TColor Color);
  void EllipseXY(double X1, double Y1, double X2, double Y2);    // device
  void RectangleXY(double X1, double Y1, double X2, double Y2);  // device
  // Grip and snap markers; Size is in device pixels.
  void DrawMarker(std::uint8_t Kind, TColor Color, double X, double Y, double Z, double Size, bool XorMode);
  void DrawCrossMarker(const TDoublePoint& Centre, TColor Color, int Width, int PenStyle, double HalfSize,
                       bool Rotated);
  void DrawRotatedEllipse(const TDoublePoint& Centre, double RadiusX, double RadiusY, double Angle);

  // ---- Arrowheads and arrow lines -------------------------------------------------
  // Answers false (points untouched) for a zero-length segment or a fault in the geometry.
  bool ArrowheadPoints(double BaseX, double BaseY, double TipX, double TipY, double Length, double HalfWidth,
                       TDoublePoint& Corner1, TDoublePoint& Tip, TDoublePoint& Corner2) const;
  void DrawArrowhead(bool Solid, double BaseX, double BaseY, double TipX, double TipY, double Length,
                     double HalfWidth);
  void DrawArrowheadPx(int FromX, int FromY, int TipX, int TipY, int HalfWidth, int Length, bool Solid);
  void DrawArrowSegment(const TDoublePoint& P1, const TDoublePoint& P2, TColor Color, int Width, int PenStyle,
                        TRowStyle RowStyle, double Length, double HalfWidth);
  void DrawArrowLine(TColor Color, int Width, double X1, double Y1, double X2, double Y2, int PenStyle,
                     TRowStyle RowStyle, double Length, double HalfWidth);
  void DrawArrowLineXY(TColor Color, int Width, double X1, double Y1, double X2, double Y2, int PenStyle,
                       TRowStyle RowStyle);  // device
  void DrawArrowLinePx(int X1, int Y1, int X2, int Y2, TColor Color, int Width, int PenStyle, TRowStyle RowStyle);
  void DrawArrowPolyline(const TDoublePointArr& Points, TColor Color, int Width, int PenStyle, TRowStyle RowStyle);

  // ---- Pictures (24-bit bitmaps; the transparent colour is the bottom-left pixel) ----
  // Draws Picture stretched into the box P1..P4 (world points) with its
  // outline. Rebuild asks for the rotated or warped Cache to be made again and
  // is cleared afterwards. ClipRegion (device pixels) limits the picture; the
  // box's polygon goes into an empty Region slot.
  void DrawBitmapInBox(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                       const TDoublePoint& P4, TColor PenColor, int PenWidth, int PenStyle, bool Transparent,
                       bool& Rebuild, const QImage* Picture, QImage& Cache, bool Warp, const QRegion* ClipRegion,
                       THitRegion& Region);
  // Places Content in the box P1..P4 (world points), stretched to it unless
  // Stretch is off (then at its own size at the box's top-left corner). A box
  // whose P1 lies right of P2 on the device shows the content mirrored
  // left-right, one whose P1 lies below P4 mirrored top-bottom; a turned box
  // turns it. Leaves the pen and a clear brush on the canvas; the box's
  // polygon goes into an empty Region slot. Nothing but the region without a
  // content.
  void DrawMetafileInBox(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                         const TDoublePoint& P4, TColor PenColor, int PenWidth, int PenStyle,
                         const IBoxContent* Content, bool Stretch, THitRegion& Region);
  // Plays the metafile record by record into the box P1..P4 (world points),
  // stretched and turned with it but never mirrored; texts that would paint
  // an opaque background draw without it. The box's polygon goes into an
  // empty Region slot.
  void PlayMetafileRotated(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                           const TDoublePoint& P4, TColor PenColor, int PenWidth, int PenStyle,
                           const TMetafilePlayer* Metafile, THitRegion& Region);
  static bool BoxIsTilted(const TPoint& P1, const TPoint& P2, const TPoint& P4, const TPoint& P3);
  // Maps the picture onto the quadrilateral (device points).
  static void WarpBitmap(const TPoint& P1, const TPoint& P2, const TPoint& P3, const TPoint& P4,
                         const QImage& Picture, QImage& Cache, bool Transparent);
  // Rescales the picture to the box's proportions and turns it by the box's angle.
  static void RotateBitmapToBox(const TPoint& P1, const TPoint& P2, const TPoint& P3, const TPoint& P4,
                                const QImage& Picture, QImage& Cache, bool Transparent);
  static void RotateBitmap(const QImage& Source, QImage& Target, bool Transparent, double Angle);

  // ---- Embedded content (embedded_render.cpp) ---------------------------------------
  // The rectangle (X1, Y1)-(X2, Y2) is in world units converted through the
  // engine when Convert is set, else already in Target's pixels; it is ordered
  // so that X1 <= X2 and Y1 <= Y2.
  //
  // Lays Document out at 96 dots per inch over the rectangle's width and
  // paints it into the rectangle on Target (a recorded page, usually). The
  // caller's document is not changed. Nothing without a document.
  void RenderRichText(const QTextDocument* Document, TCanvas& Target, double X1, double Y1, double X2, double Y2,
                      bool Convert);
  // The stand-in for an embedded object of another program, which cannot be
  // shown here: a white box with grey diagonals. Nothing without an object.
  void RenderOleObject(bool HasObject, TCanvas& Target, double X1, double Y1, double X2, double Y2, bool Convert);
  // Plots y = f(x) of Expression (variable x, any case) over Box, one sample
  // per device column, with tick marks and numbers along the axes through the
  // origin (X0, Y0); Scale is the world length of one unit of x and y.
  // LabelStep below 1 counts as 1. A sample whose evaluation fails or is not
  // finite keeps the previous value; the curve starts at the first column
  // that evaluates, and an expression that does not parse draws no curve.
  // Marks whose spacing rounds to less than a pixel are left out, and so is
  // the curve when Scale is not a positive length on the device. Only what
  // lies in the canvas's clip box is computed. The axes themselves are the
  // caller's.
  void DrawFunctionPlot(const TDoubleRect& Box, TColor CurveColor, double X0, double Y0, int PenWidth, int PenStyle,
                        TColor AxesColor, double Scale, const std::string& Expression, bool ShowTicks,
                        bool ShowLabels, bool Radians, double LabelStep);

  // ---- Text ---------------------------------------------------------------------------
  // Text is code-page bytes as the model keeps it. Heights, character widths and
  // spacing are world lengths. Below 4 pixels of height nothing is drawn and the
  // output arguments keep their values.
  void DrawRotatedText(const TDoublePoint& P, double Angle, const std::string& Text, const TFont& Font,
                       double Height, double CharWidth, double Spacing, int& OutHeight, int& OutWidth);
  void DrawSpacedText(const TDoublePoint& P, double Angle, const std::string& Text, const std::string& FontName,
                      TColor Color, double Height, double CharWidth, double Spacing, int& OutHeight,
                      int& OutWidth);
  void MeasureSpacedText(double& Width, double& Height, const std::string& Text, const TFont& Font,
                         double FontHeight, double CharWidth, double Spacing);
  void FitTextToLine(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3, const TDoublePoint& P4,
                     const std::string& Text, const TFont& Font, double Spacing, double& CharWidth, double& Height);
  void DrawCaption(const TDoublePoint& P, TColor Color, const std::string& Text, const std::string& FontName,
                   double Height);
  void DrawXorLabel(const TDoublePoint& P, TColor Color, const std::string& Text, const std::string& FontName,
                    int FontSize);
  // Installs a text box's font in the canvas and answers it.
  TCanvasFont SelectBoxFont(const std::string& FontName, TFontStyles Style, double Height, double CharWidth,
                            double Spacing, double Angle, std::uint8_t Charset, TColor Color);
  void RestoreFont(const TCanvasFont& Font);
  void DrawBoxText(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3, const TDoublePoint& P4,
                   const std::string& Text, std::uint8_t VAlign, std::uint8_t HAlign);

  // ---- Dimension renderers (dimension_render.cpp) -------------------------------------
  // Each draws the extension lines, the dimension line with its end marks or
  // its outside arrows and leaders, and the label, and builds the figure's hit
  // region (lines, arrows and label) when Region is still an empty slot.
  // Outside arrows are 8 world units long, arrowheads 3.5, ticks and dots 1.
  //
  // Horizontal distance of P1 and P2 with the dimension line at P3's height;
  // Labeling 0 to 6 ("Inside", "Left", "Right", "LeftTop", "LeftBottom",
  // "RightTop", "RightBottom"); labels upright from 3 on.
  void DrawHorzDimension(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                         const TDimensionStyle& Style, THitRegion& Region);
  // Vertical distance with the line at P3's x; Labeling 0 to 6 ("Inside",
  // "Top", "Bottom", "TopLeft", "TopRight", "BottomLeft", "BottomRight");
  // labels upright for 0 to 2.
  void DrawVertDimension(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                         const TDimensionStyle& Style, THitRegion& Region);
  // Straight distance laid out along P1-P2, the line through P3's level;
  // Labeling 0 to 2. The label follows the line unless AlwaysHorizontal.
  void DrawAlignedDimension(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                            const TDimensionStyle& Style, bool AlwaysHorizontal, THitRegion& Region);
  // A diameter: the aligned layout on the line P1-P2 itself, without
  // extension lines. InnerGuide draws the line between the points (the
  // outside arrows then have no heads); OuterGuide the second outside arrow.
  void DrawCDimension(const TDoublePoint& P1, const TDoublePoint& P2, const TDimensionStyle& Style,
                      bool AlwaysHorizontal, bool OuterGuide, bool InnerGuide, THitRegion& Region);
  // The angle of an arc: the arc with heads at its ends (DimPosition 0) or two
  // short outside arcs pointing at them (1), radial guides reaching from the
  // arc GuideLength towards the centre, and the label beyond the middle of
  // the arc. StartPoint and EndPoint receive the arc's ends; other
  // DimPosition values draw no arc and leave them as they are. Labeling,
  // TextPosition and EndType of the style are not used.
  void DrawArcDimension(const TDoublePoint& Centre, double Radius, double StartAngle, double EndAngle,
                        const TDimensionStyle& Style, double GuideLength, std::uint8_t DimPosition,
                        THitRegion& Region, TDoublePoint& StartPoint, TDoublePoint& EndPoint);

  // Shapes, paths, pattern strokes and fills and pictures are added to this
  // class by their own units as free functions over it.

 private:
  // Device pixels of the points; false where any of them has no place.
  bool ConvertArray(const TDoublePointArr& Points, std::vector<TPoint>& Out) const;
  void HeadsByRowStyle(TRowStyle RowStyle, bool EndFirst, const std::function<void(bool AtEnd, bool Solid)>& Head);

  std::unique_ptr<TCanvas> FOwnCanvas;
  TCanvas* FCanvas = nullptr;
  std::unique_ptr<QImage> FWorkBitmap;
  TPointTransform FWorldToScreen;
  TLengthTransform FWorldToScreenLength;
  TPointTransform FScreenToWorld;
  TLengthTransform FScreenToWorldLength;
  const QImage* FBackground = nullptr;
  bool FPrintMode = false;
  TRenderContext FRenderContext;
  TTextDecoder FDecoder;
  bool FRecordsHitRegions = true;
  // The binder's placement, and the one a pass converts by (FPlainPasses deep).
  TPlacementSource FPlacementSource;
  std::optional<TPlainPlacement> FPlacement;
  int FPlainPasses = 0;

  void DropPlacement() {
    FPlacementSource = nullptr;
    FPlacement.reset();
  }
};

// A figure pass of the engine (TDLDrawEngine::BeginPlainPass) for as long as the object lives.
class TPlainPass {
 public:
  explicit TPlainPass(TDLDrawEngine& Engine) : FEngine(Engine) { FEngine.BeginPlainPass(); }
  ~TPlainPass() { FEngine.EndPlainPass(); }
  TPlainPass(const TPlainPass&) = delete;
  TPlainPass& operator=(const TPlainPass&) = delete;

 private:
  TDLDrawEngine& FEngine;
};

// Registers the fonts the program names by name ("Tahoma", "Arial",
// "Courier New", "Times New Roman") with their installed metric-compatible
// stand-ins. Call once after the QGuiApplication exists.
void InstallProgramFonts();

}  // namespace orv
