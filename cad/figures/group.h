// TFigureGrp: a figure made of other figures, which it owns in drawing order.
// Moving, rotating, mirroring, scaling, styling, hit testing and drawing are
// passed on to the members; the group's own four points are the corners of
// the members' bounds (MinX, MinY), (MaxX, MinY), (MaxX, MaxY), (MinX, MaxY).
// Its record holds every member's complete record (tag 150).
//
// Ungrouping hands the members back to the drawing; the empty group then
// lives on only in undo actions, so that undoing the ungroup can take the
// members back.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/figures/figure.h"

namespace orv {

class TFigureGrp : public TFigure {
 public:
  ORV_FIGURE_CLASS(TFigureGrp, TFigure)

  // Deeper nesting of member records is not read.
  static constexpr std::int32_t kMaxNesting = 16;

  TFigureList FMembers;
  std::uint8_t FCombined = 0;  // class tag 90; kept and stored, members drawn one by one
  std::uint8_t FUngrouped = 0;
  std::uint8_t FCornersValid = 0;
  // While set, member records refill the existing members in order (a group
  // restored in place keeps its members' identity). Reading a record into a
  // group that has members sets it.
  std::uint8_t FReloadInPlace = 0;
  std::int32_t FReloadIndex = 0;
  // Of the last record read: its member count (tag 20; -1 when the record
  // holds none or a cut-off one) and the member records it actually held.
  std::int32_t FRecordCount = -1;
  std::int32_t FRecordMembers = 0;

  // Registers the class and installs the reader of the older line-pattern form,
  // whose drawing is a group record.
  static void Install();

  // A permanent group on Layer with its defaults.
  static std::unique_ptr<TFigureGrp> Create(TLayer* Layer, IDrawingServices* Drawing);

  void AddMember(std::unique_ptr<TFigure> Figure);
  // Gives up every member (the list is emptied).
  std::vector<std::unique_ptr<TFigure>> ReleaseMembers();
  // The four points := the corners of the members' bounds.
  void UpdateCorners();
  // Extents over every member's bounds; all 0 without members.
  void MembersBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const;
  // False when the last record read was cut off: its member count is missing
  // or it held fewer member records than it counts.
  bool RecordComplete() const { return FRecordCount >= 0 && FRecordMembers >= FRecordCount; }

  std::string GetTypeName() const override { return "FigureGrp"; }
  void InitDefaults() override;
  std::string InitName() override;
  void ApplyAxisZero(std::int32_t VertZero, std::int32_t HorzZero) override;
  void BuildGrips(TGripList& List) override;
  // Double click: the group turns to its rotation grips.
  bool EditFigure() override;
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  void MoveBy(double DX, double DY) override;
  void RotateAbout(const TDoublePoint& Centre, double Angle) override;
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) override;
  void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) override;
  void SetStyleValue(std::uint8_t Index, std::int32_t Value) override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawAttached(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawExtras(TDLDrawEngine& Engine) override;
  void FreeRegion() override;
  void MarkStale() override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  bool GripDragPreview(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                       TShiftState Flags) override;
  bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                    TShiftState Flags) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ReadTags(TByteReader& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  // Every member adds itself.
  void AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) override;
};

}  // namespace orv
