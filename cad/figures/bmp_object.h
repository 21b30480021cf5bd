// TBMPObject: a raster picture stretched into four corners, sized from the
// picture's resolution so that it shows at its real size in millimetres. It
// can be flipped, drawn transparent (its bottom-left colour), skewed corner by
// corner and clipped by a closed figure of the drawing.
//
// The bitmap is kept 24 bits per pixel. The BMP bytes a record brought are
// kept as they were and written back unchanged until the bitmap changes;
// bytes no decoder understands are kept as well (the figure then shows its
// frame only).
#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "cad/figures/figure.h"

namespace orv {

// "Pictures|*.bmp;*.png;...;*.emf;*.wmf": every format the image reader
// knows and the metafiles.
QString PictureOpenFilter();

// The BMP file image (file header, info header, 24-bit rows bottom up) of Image.
ByteBuffer WriteBmp24(const QImage& Image);
// Decodes picture bytes of any registered format under the reader's
// allocation limit; a null image when they do not decode.
QImage DecodePicture(ByteSpan Bytes);

class TBMPObject : public TFigure {
 public:
  ORV_FIGURE_CLASS(TBMPObject, TFigure)
  static void Install();

  static constexpr double kDefaultDpi = 180.0;

  QImage FBitmap;                       // tag 150, 24 bits per pixel
  std::optional<ByteBuffer> FStoredBmp;  // the record's bytes while the bitmap is unchanged
  QImage FCache;                        // the engine's turned or warped copy
  std::string FFileName;                // tag 180
  std::uint8_t FFlippedV = 0;           // tag 90
  std::uint8_t FFlippedH = 0;           // tag 91
  std::uint8_t FTransparent = 0;        // tag 92
  double FScaleCache = 0.0;
  std::unique_ptr<TFigure> FClipFigure;  // tag 151
  std::uint8_t FSkew = 0;               // tag 93
  std::uint8_t FSelectMode = 2;         // 0 picture, 1 clip figure, 2 both
  std::uint8_t FReservedFlag = 0;       // tag 94
  std::int32_t FMenuBase = 0;

  // A picture from a file at (X, Y). A file that does not decode leaves a
  // 10 x 10 bitmap and sets Error to "Not a Valid Picture Format"; a missing
  // file leaves the bitmap empty.
  static std::unique_ptr<TBMPObject> CreateFromFile(const std::string& FileName, double X, double Y, TLayer* Layer,
                                                    std::uint8_t Permanent, IDrawingServices* Drawing,
                                                    std::string* Error = nullptr);
  // A picture from an image at 180 dots per inch (figure ID stays 0).
  static std::unique_ptr<TBMPObject> CreateFromPicture(const QImage& Picture, double X, double Y, TLayer* Layer,
                                                       std::uint8_t Permanent, IDrawingServices* Drawing);

  // Replaces the bitmap (24 bits) and forgets the stored bytes.
  void SetBitmap(const QImage& Image);
  // Corners 2..4 from corner 1 for a picture of W x H pixels at Dpi.
  void PlaceCorners(double X, double Y, std::int32_t W, std::int32_t H, double Dpi);
  void FlipHorizontal();
  void FlipVertical();
  void SetTransparent(bool Value);
  // Takes or drops the clip figure; the picture's selection mode goes back to both.
  void SetClipFigure(std::unique_ptr<TFigure> Figure);
  std::unique_ptr<TFigure> TakeClipFigure();
  bool ClipActive() const { return FClipFigure && FSelectMode != 0; }

  bool FlipPicture(bool Horizontal) override;
  bool SetPictureTransparent(bool Value) override;
  bool IsPicture() const override { return true; }
  bool PictureTransparent() const override { return FTransparent != 0; }
  TFigure* PictureClipFigure() const override { return FClipFigure.get(); }
  bool SetPictureClip(std::unique_ptr<TFigure>& Clip) override {
    SetClipFigure(std::move(Clip));
    return true;
  }
  std::unique_ptr<TFigure> TakePictureClip() override { return TakeClipFigure(); }
  std::unique_ptr<TFigure> TracePicture(double X, double Y) override;
  // The outline of the region of similar colour (Tolerance x 150 per channel)
  // around the world point (X, Y), traced in the picture's own pixels (at
  // most as many as it covers on the screen) and mapped back through its
  // four corners, so turned and skewed pictures trace as drawn. False when
  // the point is not on the picture or nothing was traced.
  bool BitmapRegionOutline(TDoublePointArr& Points, bool& Closed, double X, double Y, double Tolerance);
  void BuildGrips(TGripList& List) override;
  std::string GetTypeName() const override { return "BMPObject"; }
  void InitDefaults() override;
  bool EditFigure() override { return false; }
  void GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const override;
  void MoveBy(double DX, double DY) override;
  void RotateAbout(const TDoublePoint& Centre, double Angle) override;
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) override;
  void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void SelectFigure() override;
  void DeselectFigure() override;
  void DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  bool RubberBandClick(std::int32_t /*Step*/, double /*X*/, double /*Y*/) override { return true; }
  std::uint8_t EditCopyKind() const override { return FSkew && !ClipActive() ? 4 : 2; }
  std::unique_ptr<TFigure> MakeEditCopy() override;
  // While a clip is set the box of the picture's bounds is dragged and the
  // drop scales the picture to it; otherwise the drag is by shape.
  TGripMove MoveGrip(TFigure& Target, const TGripDrag& Drag) override;
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

 private:
  void SetBoundsOfBox(TFigure& Target) const;
};

}  // namespace orv
