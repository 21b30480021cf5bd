// Picture figure: size from the file's resolution, record, flips and mirror,
// menu, clip-figure modes, copies, and what the engine draws (probes).
#include "cad/figures/bmp_object.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <numbers>

#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "foundation/records/tagged.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::ExpectPoint;

const test::TInstalledFigures<TPolyline, TRectangle, TBMPObject> kInstalled;

// Left half red, right half blue.
QImage TwoColours(int W, int H) {
  QImage I(W, H, QImage::Format_RGB888);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) I.setPixelColor(x, y, x < W / 2 ? QColor(255, 0, 0) : QColor(0, 0, 255));
  return I;
}

int CountColour(const QImage& Image, QColor C) {
  int N = 0;
  for (int y = 0; y < Image.height(); ++y)
    for (int x = 0; x < Image.width(); ++x) N += Image.pixelColor(x, y) == C;
  return N;
}

TEST(BMPObject, SizeFromTheFileResolution) {
  QTemporaryDir Dir;
  QImage I = TwoColours(360, 180);
  I.setDotsPerMeterX(SafeRound(72 / 0.0254));
  I.setDotsPerMeterY(SafeRound(72 / 0.0254));
  const QString Bmp = Dir.filePath("p72.bmp");
  ASSERT_TRUE(I.save(Bmp, "BMP"));
  const QString Png = Dir.filePath("p.png");
  ASSERT_TRUE(TwoColours(360, 180).save(Png, "PNG"));
  const QString Bad = Dir.filePath("bad.png");
  {
    QFile F(Bad);
    ASSERT_TRUE(F.open(QIODevice::WriteOnly));
    F.write("not a picture at all");
  }
  struct Case {
    QString File;
    std::int32_t VertZero;
    double W, H;
    bool Error;
  };
  // W and H: point 3 relative to point 1 at (0, 0).
  for (const Case& C : {Case{Bmp, 1, 127, 63.5, false}, Case{Bmp, 0, 127, -63.5, false},
                        Case{Png, 0, 50.8, -25.4, false}, Case{Bad, 0, 10 / 180.0 * 25.4, -10 / 180.0 * 25.4, true}}) {
    SCOPED_TRACE(C.File.toStdString());
    struct TTopDrawing : test::TViewDrawing {
      std::int32_t Zero = 0;
      std::int32_t VerticalZero() const override { return Zero; }
    } D;
    D.Zero = C.VertZero;
    std::string Error;
    auto F = TBMPObject::CreateFromFile(QFile::encodeName(C.File).toStdString(), 0, 0, &D.Layer, 1, &D, &Error);
    EXPECT_EQ(Error.empty(), !C.Error);
    if (C.Error) {
      EXPECT_EQ(Error, "Not a Valid Picture Format");
    }
    ExpectPoint(F->ReadPoint(1), 0, 0);
    ExpectPoint(F->ReadPoint(3), C.W, C.H);
    EXPECT_EQ(F->FBitmap.format(), QImage::Format_RGB888);
    EXPECT_EQ(F->FPenWidth, 1);
    EXPECT_EQ(F->FPenColor, 0);
  }
  // A missing file leaves the picture empty, at one point.
  auto M = TBMPObject::CreateFromFile("/nonexistent/x.png", 5, 5, nullptr, 1, nullptr);
  EXPECT_TRUE(M->FBitmap.isNull());
  ExpectPoint(M->ReadPoint(3), 5, 5);
}

TEST(BMPObject, CreatedFromThePictureAtItsDefaultResolution) {
  auto F = TBMPObject::CreateFromPicture(TwoColours(360, 180), 10, 20, nullptr, 1, nullptr);
  EXPECT_EQ(F->FFigureId, 0);
  ExpectPoint(F->ReadPoint(2), 10 + 50.8, 20);
  ExpectPoint(F->ReadPoint(3), 10 + 50.8, 20 - 25.4);
  EXPECT_EQ(F->FSelectMode, 2);
}

TEST(BMPObject, RecordRoundTripsByteForByteAndKeepsStoredBytes) {
  auto F = TBMPObject::CreateFromPicture(TwoColours(7, 5), 0, 0, nullptr, 1, nullptr);
  F->FFileName = "a.png";
  F->SetTransparent(true);
  F->FSkew = 1;
  F->SetClipFigure(TRectangle::Create(1, 1, 1, 5, 5, 0, clBlack, 1, clWhite, nullptr, 1, nullptr));
  const ByteBuffer First = F->RecordBytes();
  auto G = ReadFigureRecord(ByteSpan(First.data(), First.size()), nullptr, 1, nullptr);
  ASSERT_TRUE(G);
  auto* B = dynamic_cast<TBMPObject*>(G.get());
  ASSERT_TRUE(B);
  EXPECT_EQ(G->RecordBytes(), First);
  EXPECT_EQ(B->FBitmap.pixelColor(6, 0), QColor(0, 0, 255));
  EXPECT_TRUE(B->FTransparent && B->FSkew);
  ASSERT_TRUE(B->FClipFigure);
  EXPECT_STREQ(B->FClipFigure->ClassName(), "TRectangle");

  // Bytes no decoder reads are kept and written back; the figure draws its frame.
  TMemoryStream S;
  const std::uint8_t Junk[] = {'B', 'M', 1, 2, 3};
  WriteTaggedBlob(150, S, Junk, sizeof Junk);
  TTaggedItem Item;
  TByteReader R(ByteSpan(S.Bytes().data(), S.Bytes().size()));
  ASSERT_TRUE(ReadTaggedItem(R, Item));
  B->ApplyTag(150, Item);
  EXPECT_TRUE(B->FBitmap.isNull());
  const ByteBuffer Again = G->RecordBytes();
  EXPECT_NE(std::search(Again.begin(), Again.end(), std::begin(Junk), std::end(Junk)), Again.end());
  test::TViewDrawing D;
  B->DrawFigure(D.View, 0);

  // A change of the bitmap writes our own 24-bit form.
  B->SetBitmap(TwoColours(3, 2));
  EXPECT_EQ(DecodePicture(ByteSpan(WriteBmp24(B->FBitmap).data(), WriteBmp24(B->FBitmap).size())).pixelColor(2, 1),
            QColor(0, 0, 255));
}

TEST(BMPObject, MirrorFlipsByTheLinesAngle) {
  auto F = TBMPObject::CreateFromPicture(TwoColours(4, 2), 0, 0, nullptr, 1, nullptr);
  const TDoublePoint P1 = F->ReadPoint(1), P2 = F->ReadPoint(2);
  // A vertical mirror line: flipped left-right, corners 1/2 and 3/4 swapped back into place.
  F->MirrorAbout(DoublePoint(0, 0), DoublePoint(0, 10));
  EXPECT_TRUE(F->FFlippedH);
  EXPECT_FALSE(F->FFlippedV);
  EXPECT_EQ(F->FBitmap.pixelColor(0, 0), QColor(0, 0, 255));
  ExpectPoint(F->ReadPoint(1), -P2.x, P2.y);
  ExpectPoint(F->ReadPoint(2), -P1.x, P1.y);
  // 30 degrees: flipped top to bottom.
  auto G = TBMPObject::CreateFromPicture(TwoColours(4, 2), 0, 0, nullptr, 1, nullptr);
  G->MirrorAbout(DoublePoint(0, 0), DoublePoint(std::cos(std::numbers::pi / 6), std::sin(std::numbers::pi / 6)));
  EXPECT_TRUE(G->FFlippedV);
  EXPECT_FALSE(G->FFlippedH);
}

TEST(BMPObject, MenuCommandsAndHooks) {
  auto F = TBMPObject::CreateFromPicture(TwoColours(4, 2), 0, 0, nullptr, 1, nullptr);
  std::int32_t Tag = 100;
  F->AddMenuItems(nullptr, Tag);
  EXPECT_EQ(Tag, 104);
  F->MenuCommand(103);
  F->MenuCommand(103);
  EXPECT_EQ(F->FSkew, 1);  // "Skew Bitmap" twice stays on
  EXPECT_EQ(F->EditCopyKind(), 4);
  F->MenuCommand(100);
  EXPECT_TRUE(F->FTransparent);
  EXPECT_TRUE(F->FlipPicture(true));
  EXPECT_TRUE(F->FFlippedH);
  EXPECT_TRUE(F->SetPictureTransparent(false));
  EXPECT_FALSE(F->FTransparent);
  F->SetClipFigure(TRectangle::Create(1, 0, 0, 2, 2, 0, clBlack, 1, clWhite, nullptr, 1, nullptr));
  Tag = 100;
  F->AddMenuItems(nullptr, Tag);
  EXPECT_EQ(Tag, 107);
  F->MenuCommand(105);
  EXPECT_EQ(F->FSelectMode, 1);
}

TEST(BMPObject, ClipFigureModes) {
  auto F = TBMPObject::CreateFromPicture(TwoColours(180, 180), 0, 0, nullptr, 1, nullptr);  // 25.4 square
  F->SetClipFigure(TRectangle::Create(1, 5, -5, 15, -15, 0, clBlack, 1, clWhite, nullptr, 1, nullptr));
  double MaxX, MaxY, MinX, MinY;
  F->GetBounds(MaxX, MaxY, MinX, MinY);
  EXPECT_DOUBLE_EQ(MinX, 5);
  EXPECT_DOUBLE_EQ(MaxX, 15);
  // Mode 1 moves the clip figure only; mode 2 both.
  F->FSelectMode = 1;
  F->MoveBy(1, 0);
  ExpectPoint(F->ReadPoint(1), 0, 0);
  ExpectPoint(F->FClipFigure->ReadPoint(1), 6, -5);
  F->FSelectMode = 2;
  F->MoveBy(1, 0);
  ExpectPoint(F->ReadPoint(1), 1, 0);
  ExpectPoint(F->FClipFigure->ReadPoint(1), 7, -5);
  // A corner grip drop scales by the bounds.
  test::DragGrip(*F, gkBoxPoint, 3, 26, -15);
  F->GetBounds(MaxX, MaxY, MinX, MinY);
  EXPECT_NEAR(MaxX, 26, 1e-9);
  EXPECT_NEAR(MinX, 7, 1e-9);
  // Bounds without width: that axis keeps factor 1, nothing becomes NaN.
  F->SetClipFigure(TRectangle::Create(1, 5, -5, 5, -15, 0, clBlack, 1, clWhite, nullptr, 1, nullptr));
  test::DragGrip(*F, gkBoxPoint, 3, 9, -3);
  for (std::int32_t i = 1; i <= 4; ++i) {
    EXPECT_TRUE(std::isfinite(F->FClipFigure->ReadPoint(i).x));
    EXPECT_TRUE(std::isfinite(F->FClipFigure->ReadPoint(i).y));
  }
}

TEST(BMPObject, CopiesComeFromMemory) {
  QTemporaryDir Dir;
  const QString Old = QDir::currentPath();
  QDir::setCurrent(Dir.path());
  auto F = TBMPObject::CreateFromPicture(TwoColours(6, 4), 0, 0, nullptr, 1, nullptr);
  F->FFileName = "gone.png";
  F->FlipHorizontal();
  auto C = F->CloneFigure();
  QDir::setCurrent(Old);
  auto* B = dynamic_cast<TBMPObject*>(C.get());
  ASSERT_TRUE(B);
  EXPECT_EQ(B->FBitmap, F->FBitmap);
  EXPECT_EQ(B->FFlippedH, 1);
  ExpectPoint(B->ReadPoint(3), F->ReadPoint(3).x, F->ReadPoint(3).y);
}

// Engine probes on the 200 x 200 view (2 px per unit, y up).
TEST(BMPObjectDrawing, StretchedRotatedAndOffWindow) {
  {
    test::TViewDrawing D;
    auto F = TBMPObject::CreateFromPicture(TwoColours(180, 180), 10, 60, &D.Layer, 1, &D);  // 25.4 units square
    F->DrawFigure(D.View, 0);
    EXPECT_EQ(D.At(30, 100), QColor(255, 0, 0));  // left half
    EXPECT_EQ(D.At(60, 100), QColor(0, 0, 255));  // right half
    EXPECT_TRUE(F->FCache.isNull());              // unrotated: no cache
    EXPECT_TRUE(F->HitTest(20, 50));
  }
  {
    // Turned by 90 degrees: the rotated cache is drawn, red now at the bottom.
    test::TViewDrawing D;
    auto F = TBMPObject::CreateFromPicture(TwoColours(180, 180), 50, 50, &D.Layer, 1, &D);
    F->RotateAbout(DoublePoint(50, 50), std::numbers::pi / 2);
    F->DrawFigure(D.View, 0);
    EXPECT_FALSE(F->FCache.isNull());
    EXPECT_FALSE(F->FBoundsStale);
    EXPECT_EQ(D.At(125, 90), QColor(255, 0, 0));
    EXPECT_EQ(D.At(125, 60), QColor(0, 0, 255));
  }
  {
    // Wholly left of the window: outline only (its right edge shows at x 0..).
    test::TViewDrawing D;
    auto F = TBMPObject::CreateFromPicture(TwoColours(180, 180), -30, 50, &D.Layer, 1, &D);
    F->DrawFigure(D.View, 0);
    EXPECT_EQ(CountColour(D.Image, QColor(255, 0, 0)) + CountColour(D.Image, QColor(0, 0, 255)), 0);
  }
}

TEST(BMPObjectDrawing, TurnedPictureFirstDrawnOffTheWindowShowsTurnedOnceScrolledIn) {
  // The picture lies 100 units right of the window when it is turned and first
  // drawn; the window then scrolls onto it without the picture changing.
  test::TViewDrawing D;
  auto F = TBMPObject::CreateFromPicture(TwoColours(180, 180), 150, 50, &D.Layer, 1, &D);
  F->RotateAbout(DoublePoint(150, 50), std::numbers::pi / 2);
  F->DrawFigure(D.View, 0);
  EXPECT_EQ(CountColour(D.Image, QColor(255, 0, 0)) + CountColour(D.Image, QColor(0, 0, 255)), 0);
  EXPECT_FALSE(F->FBoundsStale);
  D.View.Bind(
      &D.Canvas, false, [](double& X, double& Y, double&) { X = (X - 100) * 2; Y = 200 - Y * 2; },
      [](double& X, double& Y, double&) { X = X / 2 + 100; Y = (200 - Y) / 2; }, [](double& V) { V *= 2; },
      [](double& V) { V /= 2; }, nullptr);
  F->DrawFigure(D.View, 0);
  EXPECT_FALSE(F->FCache.isNull());
  // As the same picture turned on the window: red at the bottom, blue above.
  EXPECT_EQ(D.At(125, 90), QColor(255, 0, 0));
  EXPECT_EQ(D.At(125, 60), QColor(0, 0, 255));
}

TEST(BMPObjectDrawing, DegenerateBoxesAndPicturesAreSafe) {
  test::TViewDrawing D;
  // A skewed 1-pixel picture.
  auto One = TBMPObject::CreateFromPicture(TwoColours(1, 1), 10, 10, &D.Layer, 1, &D);
  One->FSkew = 1;
  One->WritePoint(3, DoublePoint(40, 0));
  One->DrawFigure(D.View, 0);
  // A flat box: outline only.
  auto Flat = TBMPObject::CreateFromPicture(TwoColours(50, 50), 10, 80, &D.Layer, 1, &D);
  Flat->WritePoint(3, DoublePoint(Flat->ReadPoint(3).x, 80));
  Flat->WritePoint(4, DoublePoint(10, 80));
  Flat->DrawFigure(D.View, 0);
  // A skewed picture zoomed far in keeps its cache under the cap.
  QImage Big;
  TDLDrawEngine::WarpBitmap(TPoint{0, 0}, TPoint{100000, 10}, TPoint{100000, 100000}, TPoint{0, 90000},
                            TwoColours(4, 4), Big, false);
  EXPECT_LE(static_cast<std::int64_t>(Big.width()) * Big.height(), kMaxCachePixels);
  TDLDrawEngine::RotateBitmapToBox(TPoint{0, 0}, TPoint{100000, 1}, TPoint{100000, 2}, TPoint{0, 1},
                                   TwoColours(400, 400), Big, false);
  EXPECT_LE(static_cast<std::int64_t>(Big.width()) * Big.height(), 2 * kMaxCachePixels);
}

TEST(BMPObjectDrawing, TransparentColourIsTheBottomLeftPixel) {
  test::TViewDrawing D;
  D.Image.fill(QColor(0, 255, 0));
  auto F = TBMPObject::CreateFromPicture(TwoColours(180, 180), 10, 60, &D.Layer, 1, &D);
  F->SetTransparent(true);  // red is the key: the green background shows through
  F->DrawFigure(D.View, 0);
  EXPECT_EQ(D.At(30, 100), QColor(0, 255, 0));
  EXPECT_EQ(D.At(60, 100), QColor(0, 0, 255));
}

}  // namespace
}  // namespace orv
