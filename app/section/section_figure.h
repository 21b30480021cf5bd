// What the program's section figure classes share: reaching the section state
// and its host through the figure's drawing, the stored properties written
// after the figure record as tagged texts, the polyline drawing tool (snap to
// the first vertex, growing band, completion, the vertices it leaves), the
// segment read-out on the main window's status panel 1, the return to the
// selection tool, grips hidden right after an insertion, and the font made for
// each painting of a text.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/section/section_host.h"
#include "app/section/section_state.h"
#include "cad/render/canvas.h"
#include "cad/figures/polyline.h"
#include "foundation/geom/types.h"
#include "foundation/records/stream.h"
#include "foundation/records/tagged.h"

namespace orv {

class TDLDrawEngine;

// ---- Stored properties --------------------------------------------------------------
// Written with WriteTaggedString after the figure record: integers as decimal
// text, reals in the general format of 15 significant digits with "."; the
// show-coordinates flag of the centre grid as a one-byte tag.
void WriteSectionInt(TMemoryStream& Stream, std::uint8_t Tag, std::int32_t Value);
void WriteSectionReal(TMemoryStream& Stream, std::uint8_t Tag, double Value);
void WriteSectionFlag(TMemoryStream& Stream, std::uint8_t Tag, std::uint8_t Value);
// The text of a tag read back. A text that is no number (or no finite one, or
// out of the value's range) answers false and leaves Value as it was.
bool ReadSectionInt(const TTaggedItem& Item, std::int32_t& Value);
bool ReadSectionReal(const TTaggedItem& Item, double& Value);
bool ReadSectionReal(const TTaggedItem& Item, float& Value);

// ---- The segment read-out ------------------------------------------------------------------
// "L=" + the length in metres + " <" + the direction in degrees (0 to 360,
// counterclockwise from the x axis) + the degree sign, 2 decimals each; the
// length is in drawing units at 1 : MapScale.
std::string SegmentReadout(const TDoublePoint& From, const TDoublePoint& To, std::int32_t MapScale);

// ---- Texts ------------------------------------------------------------------------------------
// The font of one painting of a section text: the height in drawing units
// converted to pixels by the engine (rounded, or cut when Truncate), width 0,
// the escapement in tenths of a degree, default weight, the face given and
// the Greek character set of the section's texts (code page 1253). The
// previous font is put back when the scope ends.
class TSectionFont {
 public:
  TSectionFont(TDLDrawEngine& Engine, const std::string& Face, double Height, std::int32_t Escapement = 0,
               bool Truncate = false);
  ~TSectionFont();
  TSectionFont(const TSectionFont&) = delete;
  TSectionFont& operator=(const TSectionFont&) = delete;
  // The pixel height the font was made with.
  std::int32_t PixelHeight() const { return FPixelHeight; }

 private:
  TCanvas& FCanvas;
  TCanvasFont FSaved;
  std::int32_t FPixelHeight = 0;
};

// ---- The base of the polyline section figures ---------------------------------------------
// The section state of Drawing when it has a ground surface; none without a
// section or a surface.
const TSectionState* SurfaceSectionOf(const IDrawingServices* Drawing);

// A polyline that reaches the section through its drawing and draws with the
// shared polyline tool. The drawn vertices are the band's points 1 to count - 2:
// point k is placed by click k, point step + 1 follows the mouse.
class TSectionPolyline : public TPolyline {
 public:
  using TPolyline::TPolyline;

  // A copy of the same class with the same record (kind tag, stored
  // properties) and a name of its own.
  std::unique_ptr<TFigure> CloneFigure() override;

  // The section state of the figure's drawing, and its host; none without.
  TSectionState* Section() const { return SectionStateOf(FDrawing); }
  ISectionHost* Host() const { return SectionHostOf(FDrawing); }
  // The section state when it has a ground surface, which the drawing tools
  // keep to; none without a section or a surface.
  const TSectionState* SurfaceSection() const { return SurfaceSectionOf(FDrawing); }

  // The band a drawing tool of figure class T starts with at (X, Y): a dashed
  // lime polyline of two points there, the first vertex and the point that
  // follows the mouse, with no layer and no drawing.
  template <class T>
  static std::unique_ptr<TFigure> DashedBand(double X, double Y) {
    const TDoublePoint p = DoublePoint(X, Y);
    return TPolyline::Create<T>({p, p}, 1, psDash, clLime, bsSolid, clBlack, 0, false, nullptr, 0, nullptr);
  }

  // Every transform of the vertices takes the carried points along.
  void MoveBy(double DX, double DY) override;
  void RotateAbout(const TDoublePoint& Centre, double Angle) override;
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) override;
  void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) override;
  void ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) override;

 protected:
  // Points of the figure beside its vertices (where its label or number is
  // drawn) that belong to its shape: they move, turn, mirror and scale with it.
  virtual std::vector<TDoublePoint*> CarriedPoints() { return {}; }

  // Within 3 drawing units of the first vertex in x and in y, the point becomes
  // that vertex.
  void SnapToFirst(double& X, double& Y) const;
  // Click Step (2 or more): the band grows by one point; points Step and Step + 1 take P.
  void PlaceClick(std::int32_t Step, const TDoublePoint& P);
  // A click that lands exactly on the first vertex from the third click on
  // completes the drawing; the figure stays open.
  bool CompletesOnFirst(std::int32_t Step, const TDoublePoint& P);
  // The point that follows the mouse.
  void SetMovingPoint(std::int32_t Step, const TDoublePoint& P) { WritePoint(Step + 1, P); }
  // Shows the segment read-out from From to To on status panel 1.
  void ShowReadout(const TDoublePoint& From, const TDoublePoint& To) const;
  // No grips (and no vertex numbers) while the main window's editing mode is
  // "just inserted".
  bool GripsHidden() const;
};

// No grips (and no vertex numbers) while the main window's editing mode is
// "just inserted": right after an insertion the section shows none.
bool SectionGripsHidden(const IDrawingServices* Drawing);

// A copy of Source of the same class made from its record (kind tag, stored
// properties, points), in the same layer and drawing, with a name of its own.
std::unique_ptr<TFigure> CloneByRecord(TFigure& Source);

// X limited to the ground surface's horizontal extent (its first and last
// vertices' x, in whichever order they stand).
double LimitToSurfaceX(const TSectionState& State, double X);

// The vertices a finished polyline band leaves: its points 1 to count - 2.
TDoublePointArr BandVertices(const TFigure& Band);
// Returns the editor to its selection tool through the drawing's section host.
void ReturnToSelectTool(const IDrawingServices* Drawing);

}  // namespace orv
