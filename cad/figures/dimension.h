// Dimension figures: a measured distance or angle shown as a dimension line
// with end marks, extension lines and a label.
//
// TDimLine is the common base (never drawn, never hit). THDimLine, TVDimLine
// and TADimLine measure the horizontal, vertical and straight distance of
// points 1 and 2; point 3 places the dimension line and its label and is kept
// by each class's rule (centred between the points for the horizontal and
// vertical kinds, on the perpendicular bisector for the aligned kind).
// TCDimLine dimensions a diameter between its two points, labelled with the
// diameter sign; TArcDimLine is an arc that shows its sweep in whole degrees.
//
// The label shows the measured value in metres with two decimals (or in feet
// on an imperial ruler) at the drawing's map scale, between a prefix and a
// suffix, unless a label was entered by hand. The lines, marks and text are
// laid out by the engine's dimension renderers, which also build the hit
// region: a dimension that was never drawn has none and answers no hit test.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/render/engine.h"
#include "cad/figures/arc.h"
#include "cad/figures/figure.h"

class QAction;

namespace orv {

// The label prompt of every dimension figure.
inline constexpr const char* kDimLabelCaption = "Dimension Label";
inline constexpr const char* kDimLabelPrompt = "Enter New Label Text";

class TDimLine : public TFigure {
 public:
  ORV_FIGURE_CLASS(TDimLine, TFigure)

  std::string FLabel = "Label";  // shown when the auto label is off
  std::string FPrefix;           // before the measured value
  std::string FSuffix;           // after it
  std::uint8_t FAutoLabel = 1;
  std::uint8_t FTextPosition = 1;  // 0 on the line, 1 above it, 2 below it
  std::string FFontName = "Courier New";
  double FFontSize = 4.0;  // label height in drawing units
  std::uint8_t FBold = 0;
  std::uint8_t FItalic = 0;
  TColor FFontColor = 0;       // set only through SetTextValue; neither stored nor copied
  std::uint8_t FEndType = 1;   // 0 "ClearEnd", 1 "RowEnd", 2 "DotEnd", 3 "NickEnd"
  std::int32_t FScale = 1;     // the measured value's scale (drawing 1:FScale)
  std::uint8_t FLabeling = 0;  // where the label goes; captions by kind (LabelingNames)
  std::int32_t FMenuBase = 0;

  // The text the figure shows: empty for a rubber band or edit copy, the
  // entered label while the auto label is off, else prefix + value + suffix.
  // The scale follows the drawing's map scale first.
  std::string LabelText();
  // The distance the label measures, in drawing units.
  virtual double MeasuredDistance() const { return 0.0; }
  // Point 3 placed by the kind's rule from the measured points and a position.
  virtual TDoublePoint PlaceThirdPoint(const TDoublePoint& P1, const TDoublePoint& P2,
                                       const TDoublePoint& Position) const;
  // The captions of the kind's labeling values, in value order.
  virtual const char* const* LabelingNames(std::int32_t& Count) const;

  void InitDefaults() override;
  bool EditFigure() override;
  bool SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t Style,
                    double Number) override;
  void BuildGrips(TGripList& List) override;
  // In the hit region (a dimension never drawn has none).
  bool HitTest(double X, double Y) override { return PointInRegion(X, Y); }
  // The base makes no copy: none (handing out the figure itself would give it two owners).
  std::unique_ptr<TFigure> CloneFigure() override { return nullptr; }
  void RebuildAttached() override { ClearAttached(); }
  // Three clicks: the measured points, then the dimension line.
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  // A lime figure of the kind with the three points, end type and labeling.
  std::unique_ptr<TFigure> MakeEditCopy() override;
  // Previewed, the copy's point of the grip follows the pointer. Dropped, the
  // grip's point goes to the pointer (point 3 by the kind's rule), point 3 is
  // placed again and the labeling comes from the edit copy.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  void MenuCommand(std::int32_t Tag) override;

 protected:
  // Draw setup shared by the kinds: the colours, the pen mode, the region of
  // a figure that is not permanent marked as taken, the label and the font style.
  TDimensionStyle PrepareDraw(TDLDrawEngine& Engine, std::uint8_t Greyed);
  // A figure of the same class with this one's values (CloneFigure of the kinds).
  std::unique_ptr<TFigure> CloneDimension() const;
  virtual void CopyValuesTo(TDimLine& Target) const;
  // The menu of the kinds: end type, auto label, text position and labeling
  // (BaseTag..BaseTag + 10 + labeling count), then the kind's own items.
  void AddDimensionMenu(TFigureMenu* Menu, std::int32_t& BaseTag, std::int32_t Size);
  virtual void AddExtraMenuItems(TFigureMenu* /*Menu*/) {}
  // A menu offset beyond the labeling items; answers whether the kind knew it.
  virtual bool ExtraMenuCommand(std::int32_t /*Offset*/) { return false; }
  // Tags 180..183 (texts and font name), 220 (font size), 90..92 (bold,
  // italic, auto label), the common head of every kind's record.
  void WriteDimensionHead(TMemoryStream& Stream) const;
  bool ApplyDimensionHead(std::uint8_t Tag, const TTaggedItem& Item);
  // Tags First to First + 2 (text position, end type, labeling), where every
  // kind's record lays them out in that order after its own flags.
  void WriteLayoutTags(TMemoryStream& Stream, std::uint8_t First) const;
  bool ApplyLayoutTag(std::uint8_t Tag, const TTaggedItem& Item, std::uint8_t First);
  // The kind's labeling switch for its measured points (none by default).
  virtual void UpdateLabeling() {}

  friend class TMeasuringDimClass;
};

// Horizontal distance; point 3 keeps to the middle of points 1 and 2.
class THDimLine : public TDimLine {
 public:
  ORV_FIGURE_CLASS(THDimLine, TDimLine)
  static void Install();

  std::string GetTypeName() const override { return "HDimLine"; }
  double MeasuredDistance() const override;
  TDoublePoint PlaceThirdPoint(const TDoublePoint& P1, const TDoublePoint& P2,
                               const TDoublePoint& Position) const override;
  const char* const* LabelingNames(std::int32_t& Count) const override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // From the points (x over points 1 and 2, y over all three), or from the hit region.
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  // Before the second click the label goes outside ("Right") while the
  // points are less than 10 units apart.
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  // The same switch on the edit copy while an end is dragged.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  // A horizontal dimension stays horizontal.
  void RotateAbout(const TDoublePoint&, double) override {}
  void MirrorAbout(const TDoublePoint&, const TDoublePoint&) override {}
  std::unique_ptr<TFigure> CloneFigure() override { return CloneDimension(); }
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override { AddDimensionMenu(Menu, BaseTag, 18); }
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

 protected:
  void UpdateLabeling() override;
};

// Vertical distance; point 3 keeps to the middle height of points 1 and 2.
class TVDimLine : public TDimLine {
 public:
  ORV_FIGURE_CLASS(TVDimLine, TDimLine)
  static void Install();

  std::string GetTypeName() const override { return "VDimLine"; }
  double MeasuredDistance() const override;
  TDoublePoint PlaceThirdPoint(const TDoublePoint& P1, const TDoublePoint& P2,
                               const TDoublePoint& Position) const override;
  const char* const* LabelingNames(std::int32_t& Count) const override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // From the points (x over all three, y over points 1 and 2), or from the hit region.
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  // After every move the label goes outside ("Top") while the points are
  // less than 10 units apart in height.
  void RubberBandMove(std::int32_t Step, double X, double Y) override;
  void RotateAbout(const TDoublePoint&, double) override {}
  void MirrorAbout(const TDoublePoint&, const TDoublePoint&) override {}
  std::unique_ptr<TFigure> CloneFigure() override { return CloneDimension(); }
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override { AddDimensionMenu(Menu, BaseTag, 18); }
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

 protected:
  void UpdateLabeling() override;
};

// Straight distance; point 3 stays on the perpendicular bisector of points 1 and 2.
class TADimLine : public TDimLine {
 public:
  ORV_FIGURE_CLASS(TADimLine, TDimLine)

  std::uint8_t FAlwaysHorizontal = 0;  // the label stays level instead of following the line

  // Registers the class and installs the aligned-dimension maker with which
  // lines, polylines and rectangles dimension their sides.
  static void Install();
  // A permanent aligned dimension with no layer in Drawing through the three points.
  static std::unique_ptr<TADimLine> Create(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                           IDrawingServices* Drawing);

  std::string GetTypeName() const override { return "ADimLine"; }
  double MeasuredDistance() const override;
  TDoublePoint PlaceThirdPoint(const TDoublePoint& P1, const TDoublePoint& P2,
                               const TDoublePoint& Position) const override;
  const char* const* LabelingNames(std::int32_t& Count) const override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // From the hit region, else the extremes of the three points.
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  std::unique_ptr<TFigure> CloneFigure() override { return CloneDimension(); }
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override { AddDimensionMenu(Menu, BaseTag, 15); }
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

 protected:
  void CopyValuesTo(TDimLine& Target) const override;
  void AddExtraMenuItems(TFigureMenu* Menu) override;
  bool ExtraMenuCommand(std::int32_t Offset) override;
};

// A diameter between points 1 and 2, labelled with the diameter sign. A third
// point on the perpendicular bisector is kept while the figure is made or
// dragged; it is neither stored, drawn nor gripped.
class TCDimLine : public TDimLine {
 public:
  ORV_FIGURE_CLASS(TCDimLine, TDimLine)

  std::uint8_t FAlwaysHorizontal = 1;
  std::uint8_t FInnerGuide = 0;  // the line between the points
  std::uint8_t FOuterGuide = 1;  // the second outside arrow

  static void Install();
  // A centre dimension from P1 to P2 with the class's defaults.
  static std::unique_ptr<TCDimLine> Create(const TDoublePoint& P1, const TDoublePoint& P2, TLayer* Layer,
                                           std::uint8_t Permanent, IDrawingServices* Drawing);

  std::string GetTypeName() const override { return "CDimLine"; }
  double MeasuredDistance() const override;
  TDoublePoint PlaceThirdPoint(const TDoublePoint& P1, const TDoublePoint& P2,
                               const TDoublePoint& Position) const override;
  const char* const* LabelingNames(std::int32_t& Count) const override;
  void InitDefaults() override;
  // In rotate mode (with a drawing): rotate grips at both ends and the centre
  // grip at the middle of the diameter, which becomes the rotation centre.
  void BuildRotateGrips(TGripList& List) override;
  // From the hit region, else the extremes of the two points.
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // Two clicks: the ends of the diameter.
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override { return CloneDimension(); }
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override { AddDimensionMenu(Menu, BaseTag, 17); }
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

 protected:
  void CopyValuesTo(TDimLine& Target) const override;
  void AddExtraMenuItems(TFigureMenu* Menu) override;
  bool ExtraMenuCommand(std::int32_t Offset) override;
};

// The sweep of an arc in whole degrees, drawn with guides along the radii of
// its ends. The guide length is measured from the arc towards the centre.
class TArcDimLine : public TArc {
 public:
  ORV_FIGURE_CLASS(TArcDimLine, TArc)

  std::string FLabel = "Label";
  std::string FPrefix;
  std::string FSuffix = "\xB0";  // the degree sign
  std::uint8_t FAutoLabel = 1;
  std::string FFontName = "Courier New";
  double FFontSize = 4.0;
  std::uint8_t FBold = 0;
  std::uint8_t FItalic = 0;
  TColor FFontColor = 0;          // set only through SetTextValue, not stored
  std::uint8_t FDimPosition = 0;  // 0 "Inside Arc", 1 "Outside Arc"
  double FGuideLength = 10.0;
  std::uint8_t FDrawGuides = 1;

  static void Install();
  static std::unique_ptr<TArcDimLine> Create(TLayer* Layer, double X, double Y, double Radius, double StartAngle,
                                             double EndAngle, std::uint8_t Permanent, IDrawingServices* Drawing);

  // Empty for a rubber band or edit copy, the entered label while the auto
  // label is off, else prefix + the sweep in whole degrees + suffix.
  std::string LabelText() const;

  void InitDefaults() override;
  std::string GetTypeName() const override { return "ArcDimLine"; }
  bool EditFigure() override;
  bool SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t Style,
                    double Number) override;
  // The guide grip (index 5, while guides are drawn), then the arc's grips.
  void BuildGrips(TGripList& List) override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  // The arc's drop, then the guide length: a radius drag takes the guide along
  // when it reached the centre and never leaves it longer than the radius; a
  // guide drag sets it to the radius less the pointer's distance from the centre.
  bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                    TShiftState Flags) override;
  // "Draw Guides", "Dim Position" ("Inside Arc", "Outside Arc"), "Invert Arc"
  // and "AutoLabel" at BaseTag..BaseTag + 4.
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  // An arc dimension carries no dimensions of its own.
  void RebuildAttached() override { ClearAttached(); }
};

// The straight dimensions and the arc dimension keep their label and font
// values under the same names (FLabel, FAutoLabel, FFontName, FFontSize,
// FFontColor, FBold, FItalic) on different bases; these serve both (defined
// in dimension.cpp for TDimLine and TArcDimLine only).

// The label values of a new dimension: "Label", the auto label on, no prefix,
// Suffix, 4-unit plain black "Courier New".
template <class TDim>
void ResetDimensionLabel(TDim& Dim, const char* Suffix);
// The label values a copy takes over (the font colour is neither stored nor copied).
template <class TDim>
void CopyDimensionLabel(const TDim& From, TDim& To);
// The label prompt: an answer becomes the label and turns the auto label off.
template <class TDim>
bool EditDimensionLabel(TDim& Dim);
// Font name (code 7), size (8), colour (10, not stored, so no new layout),
// bold (12) and italic (13); other codes are not a dimension's.
template <class TDim>
bool SetDimensionTextValue(TDim& Dim, std::int32_t Code, const std::string& Text, std::int32_t Flag, double Number);
// The label Text in the figure's font, its lines in Line; silver text when greyed.
template <class TDim>
TDimensionStyle DimensionLabelStyle(const TDim& Dim, std::string Text, TColor Line, std::uint8_t Greyed);

// A pop-up menu item of a dimension: its tag as data, ticked when checkable.
QAction* AddDimensionMenuItem(TFigureMenu* Menu, const char* Caption, std::int32_t Tag, bool Ticked,
                              bool Checkable = true);

// The class operations of the dimension kinds: a three-click rubber band
// (the two measured points, then the dimension line) and the figure made from
// it. The figures are made by the class's own construction, so a class
// derived from a dimension kind makes figures of itself.
class TDimLineClass : public TFigureClass {
 public:
  // A TDimLine (no layer, not permanent, no drawing) with point 1 at (X, Y).
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override;
};

class TMeasuringDimClass : public TDimLineClass {
 public:
  // A figure of the class, points 1 to 3 at (X, Y), lime, labeling "Inside".
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override;
  // A permanent figure of the class with the band's measured points, point 3
  // placed by the class's rule, and the band's labeling and end type.
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override;
};

}  // namespace orv
