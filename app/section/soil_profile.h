// TSoilProfile: a closed polygon of the section that carries one soil
// material. It is always cut to the soil region below the ground surface:
// when it is drawn, when a vertex or the whole profile is dragged, when the
// main window refits it to a changed surface and when a vertex is removed in
// its properties. It paints itself in its material's colour with the
// material's description at the centroid of its area.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/section/section.h"
#include "app/section/section_figure.h"

namespace orv {

// A material in the material lists and menus: "n. description" (code-page bytes).
std::string SoilMaterialCaption(std::int32_t Number, const TSoilMaterial& Material);

class TSoilProfile : public TSectionPolyline {
 public:
  ORV_FIGURE_CLASS(TSoilProfile, TSectionPolyline)

  // Stored property tags.
  enum : std::uint8_t { tagMaterial = 180, tagLabelX = 181, tagLabelY = 182, tagLabelHeight = 183 };

  // The 1-based number of the soil material (record FMaterial - 1 of the
  // host's soils list); 0 or less is no material.
  std::int32_t FMaterial = 0;
  // Where the material label is drawn: the centroid of the area, recomputed
  // whenever the profile is cut to the soil region.
  TDoublePoint FLabelPoint;

  void InitDefaults() override;
  // Opens the host's properties dialog; answers false (the dialog repaints).
  bool EditFigure() override;
  // Inside the polygon only: a point on the outline is no hit.
  bool HitTest(double X, double Y) override;
  // The polygon filled with the material's colour and its label; without a
  // material (or one the soils list does not hold) the polygon as it is.
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // Grips and vertex numbers, none right after an insertion.
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  // The label moves along (as with every transform), and the shape before
  // the move is kept for the cut that the main window runs after a move
  // (GripDragDone).
  void MoveBy(double DX, double DY) override;
  // A label point read from a record that does not lie inside the outline
  // (on it, outside it, or no finite point) is put back at the centroid of the area.
  void ReadTags(TByteReader& Stream) override;
  // Applies the drag, then cuts the profile to the soil region. A profile left
  // wholly outside it is refused with a message and put back as it was before
  // the drag (or before the move just made, for the main window's replay).
  bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                    TShiftState Flags) override;
  // The material choice: the menu is emptied, then one item per soil record
  // ("n. description"), or a single "-" without records.
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& NextTag) override;
  // The item with Tag chooses its material.
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  // Tag 183 sets the section's soil label height: the last profile read decides it.
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

  // The material items AddMenuItems adds, without a menu: captions are
  // code-page bytes, tags run from NextTag (which each item advances).
  std::vector<TPolylineMenuItem> MaterialMenuItems(std::int32_t& NextTag);

  // The soil material FMaterial; none when FMaterial is not a material of the
  // host's soils list.
  const TSoilMaterial* Material() const;
  // The label text: the material's description, or the material number when
  // the description is "-".
  std::string LabelText() const;

  // The properties dialog's point commands; I is the vertex number from 1.
  // They change the profile at once (the caller records the undo step) and
  // recompute the label point. A vertex is removed only above 3 vertices,
  // then the profile is cut to the soil region as after a drag. A vertex is
  // inserted in the middle of the segment from vertex I to the next.
  bool RemoveVertex(std::int32_t I);
  bool InsertVertexAfter(std::int32_t I);

 protected:
  std::vector<TDoublePoint*> CarriedPoints() override { return {&FLabelPoint}; }

 private:
  // Everything a refused cut puts back.
  struct TShape {
    TDoublePointArr Points, RefPoints;
    std::vector<TPlSegment> Segments;
    TDoublePoint Label, Centre;
  };
  TShape SaveShape() const;
  void RestoreShape(const TShape& Shape);
  // Sets the vertices (all segments straight) and the label point at their centroid.
  void SetVertices(const TDoublePointArr& Points);
  // Cuts the profile to the soil region of Drawing's section; a profile
  // outside it (or a cut the clipper cannot make) gets its message and is put
  // back to Before. Without a ground surface the profile stays as it is.
  void FitToSoilRegion(IDrawingServices* Drawing, const TShape& Before);

  // The shape before and after the last move, until the next cut.
  struct TMove {
    TShape Before;
    TDoublePointArr After;
  };
  std::optional<TMove> FMoved;
  std::int32_t FMenuFirstTag = 0;
};

// The label point of a polygon: the centroid of its area, or the mean of its
// vertices when it has no area.
TDoublePoint ProfileLabelPoint(const TDoublePointArr& Points);

// Points cut to the soil region of Section, the region closed below the
// lowest vertex of the section with Points taken as one of its profiles: the
// first outer contour of the intersection; empty when Points lie outside the
// region or Section has no ground surface. Raises EClipError when the
// clipper cannot do it.
TDoublePointArr ClipToSoilRegion(const TSectionData& Section, const TDoublePointArr& Points);

// Material K (from 1) was taken out of the soils list: every soil profile of
// the drawing on a later material moves down by one, one on K has none.
void RemoveSoilMaterial(IDrawingServices& Drawing, std::int32_t K);

}  // namespace orv
