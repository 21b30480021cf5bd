// TFigureGrp: a figure made of other figures, which it owns in drawing order.
// Moving, rotating, mirroring, scaling, styling, hit testing and drawing are
// passed on to the members; the group's own four points are the corners of
// the members' bounds (MinX, MinY), (MaxX, MinY), (MaxX, MaxY), (MinX, MaxY).
// Its record holds every member's complete record (tag 150).
//
// A Combined group draws its members as one path, stroked and filled with the
// first member's pen and brush under the alternate rule, so that overlapping
// members cut holes into each other; the region of that path is its hit test.
//
// Ungrouping hands the members back to the drawing; the empty group then
// lives on only in undo actions, so that undoing the ungroup can take the
// members back.
//
// TBlock: a named group that remembers the map scale and the axis corners of
// the drawing it was made in. A block file holds exactly one block record.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cad/figures/figure.h"

namespace orv {

class TFigureGrp : public TFigure {
 public:
  ORV_FIGURE_CLASS(TFigureGrp, TFigure)

  // Deeper nesting of member records is not read.
  static constexpr std::int32_t kMaxNesting = 16;
  // Above this many members the bounds are taken from the cached corners.
  static constexpr std::size_t kCornerCacheMembers = 4;

  TFigureList FMembers;
  std::uint8_t FCombined = 0;  // class tag 90
  std::uint8_t FUngrouped = 0;
  std::uint8_t FCornersValid = 0;
  // While set, member records refill the existing members in order (a group
  // restored in place keeps its members' identity). Reading a record into a
  // group that has members sets it too.
  std::uint8_t FReloadInPlace = 0;
  std::int32_t FReloadIndex = 0;
  // Of the last record read: its member count (tag 20; -1 when the record
  // holds none or a cut-off one) and the member records it actually held.
  std::int32_t FRecordCount = -1;
  std::int32_t FRecordMembers = 0;
  // The first tag of the pop-up items the group added.
  std::int32_t FMenuBase = 0;

  // Registers the class and installs the reader of the older line-pattern form,
  // whose drawing is a group record.
  static void Install();

  // A permanent group of class T (TFigureGrp or TBlock) on Layer with its defaults.
  template <class T = TFigureGrp>
  static std::unique_ptr<T> Create(TLayer* Layer, IDrawingServices* Drawing) {
    std::unique_ptr<T> g = NewFigure<T>(Layer, 1, Drawing);
    g->InitDefaults();
    return g;
  }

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
  // Path mode: the members become path members (or stop being ones).
  void SetCombined(std::uint8_t Value);
  // Sets FReloadInPlace (and starts from the first member) here and in every member group.
  void SetReloadInPlace(std::uint8_t Value);
  // Appends the group itself when it is Combined; otherwise every member that
  // is no group, and the leaves of the member groups.
  void CollectLeaves(std::vector<TFigure*>& List);
  // The record of this group with Members standing in for its own members:
  // they are written, not taken. The corners written are those of Members.
  void WriteRecordWith(TMemoryStream& Stream, const std::vector<TFigure*>& Members);

  void SetPathMember(std::uint8_t Value) override;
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
  // A member circle scaled unevenly becomes an ellipse in its place (the undo
  // history, which may name the circle, is cleared first).
  void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) override;
  void SetStyleValue(std::uint8_t Index, std::int32_t Value) override;
  bool SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t Style,
                    double Number) override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawAttached(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawExtras(TDLDrawEngine& Engine) override;
  void FreeRegion() override;
  void MarkStale() override;
  std::unique_ptr<TFigure> MakeEditCopy() override;
  bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                    TShiftState Flags) override;
  // "Combined", "Ungroup" and "Keep Ratio" at BaseTag .. BaseTag + 2; BaseTag grows by 4.
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ReadTags(TByteReader& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  // Every member adds itself.
  void AddToVector(TVectorObjectList& List, const TDoublePoint& Origin) override;
  // A group of the members' exploded forms; a member without one is copied.
  // None when no member explodes.
  std::unique_ptr<TFigure> ExplodeFigure() override;

 protected:
  // The tags a derived class writes after the group's own.
  virtual void WriteClassTags(TMemoryStream& /*Stream*/) {}

 private:
  void WriteMembers(TMemoryStream& Stream, const std::vector<TFigure*>& Members);
  void SetCorners(double MaxX, double MaxY, double MinX, double MinY);
  // The members drawn in order (hidden layers skipped, greyed layers greyed).
  void DrawMembers(TDLDrawEngine& Engine);
  void DrawCombined(TDLDrawEngine& Engine);
};

class TBlock : public TFigureGrp {
 public:
  ORV_FIGURE_CLASS(TBlock, TFigureGrp)

  std::string FBlockName;          // tag 180
  std::int32_t FVerticalZero = 0;  // tag 95: the axis corners the block was stored with
  std::int32_t FHorizontalZero = 0;  // tag 96
  std::int32_t FMapScale = 1;      // tag 25

  // Which of the block's own tags the last record read held whole (bits of
  // kSeen...). A record cut off after its members lacks them.
  std::uint8_t FSeenTags = 0;
  static constexpr std::uint8_t kSeenName = 1, kSeenVertical = 2, kSeenHorizontal = 4, kSeenMapScale = 8;
  static constexpr std::uint8_t kSeenAll = kSeenName | kSeenVertical | kSeenHorizontal | kSeenMapScale;

  static void Install();
  // A permanent block on Layer (none allowed) with the drawing's map scale.
  static std::unique_ptr<TBlock> Create(TLayer* Layer, IDrawingServices* Drawing) {
    return TFigureGrp::Create<TBlock>(Layer, Drawing);
  }

  // The record read last was whole: the group's members and every block tag.
  bool BlockRecordComplete() const;

  std::string GetTypeName() const override { return "Block"; }
  void InitDefaults() override;
  // The block name followed by the handle.
  std::string InitName() override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void ReadTags(TByteReader& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

 protected:
  void WriteClassTags(TMemoryStream& Stream) override;
};

}  // namespace orv
