// TOLEObject: a box holding an object of another program. Such objects can
// be neither created nor opened on this system, so the figure keeps the
// object's stored stream byte for byte (records and copies carry it
// unchanged) and shows a stand-in for it, a white box with grey diagonals,
// inside its red dashed outline.
#pragma once

#include <cstdint>
#include <memory>

#include "cad/figures/embedded_box.h"
#include "cad/figures/rectangle.h"

namespace orv {

inline constexpr const char* kOleUnavailableText = "OLE objects cannot be created or opened on this system.";

class TOLEObject : public TRectangle {
 public:
  ORV_FIGURE_CLASS(TOLEObject, TRectangle)
  static void Install();

  ByteBuffer FStream;  // tag 150: the object as stored; empty when the box holds none

  static std::unique_ptr<TOLEObject> CreateBox(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                               std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                               TColor BrushColor, TLayer* Layer, std::uint8_t Permanent,
                                               IDrawingServices* Drawing);

  std::string GetTypeName() const override { return "OLEObject"; }
  // Tells the user that objects cannot be opened here; nothing changes.
  bool EditFigure() override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawExtras(TDLDrawEngine& Engine) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

 private:
  std::unique_ptr<TRecordedPage> FPage;
  std::uint64_t FPageRevision = 0;
};

}  // namespace orv
