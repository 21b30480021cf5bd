/*
 * Keeps a raster picture as a four-cornered figure and carries it from file or record to the
 * screen, through editing and back into a record. Loading fills FBitmap and, for records, also
 * keeps the raw bytes in FStoredBmp; pixel edits drop those bytes, so WriteRecord encodes afresh.
 * Edits set FBoundsStale, which makes DrawFigure ask the engine to rebuild its prepared copy in
 * FCache. An optional clip figure is owned here, and FSelectMode decides whether moves, turns and
 * scaling act on the picture, the clip or both. Menu commands depend on the tag base stored by
 * AddMenuItems, so the menu must be built first.
 */
#include "cad/figures/bmp_object.h"

#include <QAction>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include "cad/figures/figure_menu.h"
#include <QStringList>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "cad/render/engine.h"
#include "cad/render/magic_wand.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"
#include "cad/figures/polyline.h"
#include "cad/figures/wmf_object.h"
#include "foundation/geom/geometry.h"
#include "platform/system/files.h"

namespace orv {

namespace {

// A clip figure's record may hold a clip figure of its own, so ApplyTag recurses; at this depth it
// ignores further nested clips.
constexpr std::int32_t kMaxClipDepth = 16;
// The index of a caption is its tag offset in AddMenuItems and its case in MenuCommand, so the
// order must change in all three. For entries 4 to 6 the index minus 4 is the FSelectMode value.
constexpr const char* kMenuCaptions[7] = {"Transparent",   "Flip Vertical",      "Flip Horizontal", "Skew Bitmap",
                                          "Select Bitmap", "Select Clip Figure", "Select Group"};

// Stores the lowest byte first, whatever the machine's own byte order: V = 54 with Bytes = 4 gives
// 54, 0, 0, 0. There is no range check, so the caller provides At + Bytes <= B.size().
void PutLE(ByteBuffer& B, std::size_t At, std::uint32_t V, int Bytes) {
  for (int i = 0; i < Bytes; ++i) B[At + i] = static_cast<std::uint8_t>(V >> (8 * i));
}

}  // namespace

ByteBuffer WriteBmp24(const QImage& Image) {
  const QImage Src = Picture24(Image);
  const std::uint32_t W = static_cast<std::uint32_t>(std::max(0, Src.width()));
  const std::uint32_t H = static_cast<std::uint32_t>(std::max(0, Src.height()));
  // BMP rows are padded to a multiple of four bytes: W = 5 needs 15 bytes and takes (15 + 3) & ~3
  // = 16.
  const std::uint32_t Row = (W * 3 + 3) & ~3u;
  // The zero fill supplies the row padding and the header fields not set below. A null image gives
  // the 54 header bytes alone.
  ByteBuffer B(54 + static_cast<std::size_t>(Row) * H, 0);
  B[0] = 'B';
  B[1] = 'M';
  PutLE(B, 2, static_cast<std::uint32_t>(B.size()), 4);
  // Pixels start after the 14-byte file header and the 40-byte info header.
  PutLE(B, 10, 54, 4);
  PutLE(B, 14, 40, 4);
  PutLE(B, 18, W, 4);
  PutLE(B, 22, H, 4);
  PutLE(B, 26, 1, 2);
  PutLE(B, 28, 24, 2);
  PutLE(B, 34, Row * H, 4);
  for (std::uint32_t y = 0; y < H; ++y) {
    // A positive height in the header means rows stored bottom up, so output row 0 takes the last
    // image row.
    const uchar* In = Src.constScanLine(static_cast<int>(H - 1 - y));
    std::uint8_t* Out = B.data() + 54 + static_cast<std::size_t>(y) * Row;
    for (std::uint32_t x = 0; x < W; ++x) {
      // The source holds red, green, blue, while BMP stores blue first, so the outer two bytes
      // change places.
      Out[3 * x] = In[3 * x + 2];
      Out[3 * x + 1] = In[3 * x + 1];
      Out[3 * x + 2] = In[3 * x];
    }
  }
  return B;
}

QImage DecodePicture(ByteSpan Bytes) {
  if (Bytes.empty()) return QImage();
  QByteArray Data(reinterpret_cast<const char*>(Bytes.data()), static_cast<qsizetype>(Bytes.size()));
  // QBuffer works on Data through the pointer, so Data has to outlive both the buffer and the
  // reader.
  QBuffer Buffer(&Data);
  Buffer.open(QIODevice::ReadOnly);
  QImageReader Reader(&Buffer);
  QImage Image;
  if (!Reader.read(&Image)) return QImage();
  return Picture24(Image);
}

// ---------------------------------------------------------------------------
// Class

class TBMPObjectClass : public TFigureClassFor<TBMPObject, TShapeKindClass<2>> {
 public:
  // The band has no layer and is not permanent, so DrawFigure shows only its outline. All corners
  // start on the clicked point, and CreateFromRubberBand later uses corner 1 alone as the
  // insertion point.
  std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const override {
    auto F = NewFigure<TBMPObject>(nullptr, 0, nullptr);
    F->InitDefaults();
    for (std::int32_t i = 1; i <= 4; ++i) F->SetBothPoints(i, DoublePoint(X, Y));
    return F;
  }
  // Asks for a picture file in the drawing's picture folder: a metafile
  // (".emf", ".wmf") becomes a metafile figure, any other file a picture.
  // None on cancel or when a metafile does not read (the reason is shown).
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    IUserPrompts& Prompts = PromptsOf(Drawing);
    QString File =
        Drawing ? QFile::decodeName(QByteArray::fromStdString(Drawing->Defaults().PictureFolder)) : QString();
    // File goes in as the starting folder and is then read as the chosen file.
    if (!Prompts.OpenFileName(QStringLiteral("Open Picture"), PictureOpenFilter(), File)) return nullptr;
    const TDoublePoint P = RubberBand.ReadPoint(1);
    const std::string Name = QFile::encodeName(File).toStdString();
    std::string Error;
    std::unique_ptr<TFigure> F;
    if (IsMetafileName(Name))
      F = TWMFObject::CreateFromFile(Name, P.x, P.y, Layer, 1, Drawing, &Error);
    else
      F = TBMPObject::CreateFromFile(Name, P.x, P.y, Layer, 1, Drawing, &Error);
    // An error does not imply a missing figure: an undecodable picture still comes back with a
    // blank bitmap, so the message is shown and the figure returned.
    if (!Error.empty()) Prompts.Message(QString(), QString::fromStdString(Error), TMsgButtons::Ok, TMsgIcon::Error);
    if (F) F->FKeepRatio = 1;
    return F;
  }
};

QString PictureOpenFilter() {
  QStringList Patterns;
  // The list follows the image plugins Qt finds at run time, so it can differ between
  // installations.
  for (const QByteArray& Format : QImageReader::supportedImageFormats())
    Patterns << QStringLiteral("*.") + QString::fromLatin1(Format);
  // Our own player reads metafiles; they become metafile figures.
  Patterns << QStringLiteral("*.emf") << QStringLiteral("*.wmf");
  return QStringLiteral("Pictures|") + Patterns.join(QLatin1Char(';'));
}

ORV_FIGURE_CLASS_OBJECT(TBMPObject, TBMPObjectClass)

void TBMPObject::Install() { FigureClassList().Register(Class()); }

// ---------------------------------------------------------------------------
// Construction

void TBMPObject::InitDefaults() {
  TFigure::InitDefaults();
  FPointCount = 4;
  FClipFigure.reset();
  FSelectMode = 2;
  FBitmap = QImage();
  FStoredBmp.reset();
  FCache = QImage();
  FFlippedV = FFlippedH = 0;
  // With the cache emptied as well, the first draw has to build it.
  FBoundsStale = 1;
  FReservedFlag = 0;
}

// Converts pixels to millimetres at 25.4 mm per inch: 360 pixels at 180 dpi become 50.8 mm. Corner
// 2 lies along X from corner 1, corner 4 along Y, and corner 3 opposite corner 1.
void TBMPObject::PlaceCorners(double X, double Y, std::int32_t W, std::int32_t H, double Dpi) {
  // Written as a negation so that NaN falls back to the default along with zero and negative
  // values.
  if (!(Dpi > 0.0)) Dpi = kDefaultDpi;
  double Wmm = W / Dpi * 25.4;
  double Hmm = H / Dpi * 25.4;
  // A zero flag of 1 reverses that axis, so the picture extends the other way from corner 1. The
  // flags must therefore be set before this call.
  if (FHorzZero == 1) Wmm = -Wmm;
  if (FVertZero == 1) Hmm = -Hmm;
  SetBothPoints(1, DoublePoint(X, Y));
  SetBothPoints(2, DoublePoint(X + Wmm, Y));
  SetBothPoints(3, DoublePoint(X + Wmm, Y - Hmm));
  SetBothPoints(4, DoublePoint(X, Y - Hmm));
}

std::unique_ptr<TBMPObject> TBMPObject::CreateFromFile(const std::string& FileName, double X, double Y,
                                                       TLayer* Layer, std::uint8_t Permanent,
                                                       IDrawingServices* Drawing, std::string* Error) {
  auto F = NewFigure<TBMPObject>(Layer, Permanent, Drawing);
  F->InitDefaults();
  if (Drawing) {
    F->FVertZero = Drawing->VerticalZero();
    F->FHorzZero = Drawing->HorizontalZero();
  }
  for (std::int32_t i = 1; i <= 4; ++i) F->SetBothPoints(i, DoublePoint(X, Y));
  double Dpi = 0.0;
  // A figure that is not permanent gets neither name nor bitmap; its width and height are 0, so
  // PlaceCorners leaves all corners at (X, Y).
  if (Permanent) {
    const QString Path = QFile::decodeName(QByteArray::fromStdString(FileName));
    // Only the name without its folder is kept, and that is what the record stores.
    F->FFileName = QFile::encodeName(QFileInfo(Path).fileName()).toStdString();
    if (QFileInfo::exists(Path)) {
      QImageReader Reader(Path);
      QImage Image;
      // Only a BMP file has the resolution field at the place the reader
      // looks; other formats would give an arbitrary size, so they take the default.
      const bool IsBmp = Reader.format() == "bmp";
      // The format was asked for before this read because QImageReader reports an empty format
      // once the image has been consumed.
      if (Reader.read(&Image)) {
        F->SetBitmap(Image);
        if (IsBmp) Dpi = BitmapFileDPI(Path);
      } else {
        QImage Blank(10, 10, QImage::Format_RGB888);
        Blank.fill(Qt::white);
        F->SetBitmap(Blank);
        if (Error) *Error = "Not a Valid Picture Format";
      }
    }
  }
  // Runs after the bitmap is set because the size comes from it; a Dpi still at 0 selects the
  // default resolution.
  F->PlaceCorners(X, Y, F->FBitmap.width(), F->FBitmap.height(), Dpi);
  F->FPenWidth = 1;
  F->FPenColor = 0;
  return F;
}

std::unique_ptr<TBMPObject> TBMPObject::CreateFromPicture(const QImage& Picture, double X, double Y, TLayer* Layer,
                                                          std::uint8_t Permanent, IDrawingServices* Drawing) {
  // InitDefaults is not called on this path, so the point count, selection mode and flip flags are
  // set by hand.
  auto F = NewFigure<TBMPObject>(Layer, Permanent, Drawing);
  F->FSelectMode = 2;
  F->FPointCount = 4;
  if (Drawing) {
    F->FVertZero = Drawing->VerticalZero();
    F->FHorzZero = Drawing->HorizontalZero();
  }
  for (std::int32_t i = 1; i <= 4; ++i) F->SetBothPoints(i, DoublePoint(X, Y));
  if (Permanent) {
    F->SetBitmap(Picture);
    F->PlaceCorners(X, Y, F->FBitmap.width(), F->FBitmap.height(), kDefaultDpi);
    F->FPenWidth = 1;
    F->FPenColor = 0;
    F->FFlippedH = F->FFlippedV = 0;
    F->FBoundsStale = 1;
  }
  return F;
}

void TBMPObject::SetBitmap(const QImage& Image) {
  FBitmap = Picture24(Image);
  // WriteRecord prefers stored bytes over FBitmap, so leaving them here would save the old
  // picture.
  FStoredBmp.reset();
  FBoundsStale = 1;
}

// ---------------------------------------------------------------------------
// Picture operations

void TBMPObject::FlipHorizontal() {
  // Only the pixels are mirrored; the corners stay where they are.
  FBitmap = FBitmap.mirrored(true, false);
  FStoredBmp.reset();
  // The flag records the parity of flips, since two flips restore the picture. The pixels are
  // already turned, so neither DrawFigure nor ApplyTag applies it again.
  FFlippedH = FFlippedH ? 0 : 1;
  FBoundsStale = 1;
}

void TBMPObject::FlipVertical() {
  FBitmap = FBitmap.mirrored(false, true);
  // The stored bytes still show the picture before the flip and must not be written any more.
  FStoredBmp.reset();
  FFlippedV = FFlippedV ? 0 : 1;
  FBoundsStale = 1;
}

void TBMPObject::SetTransparent(bool Value) {
  FTransparent = Value ? 1 : 0;
  FBoundsStale = 1;
}

bool TBMPObject::FlipPicture(bool Horizontal) {
  if (Horizontal)
    FlipHorizontal();
  else
    FlipVertical();
  return true;
}

bool TBMPObject::SetPictureTransparent(bool Value) {
  SetTransparent(Value);
  return true;
}

// Takes ownership; a null pointer removes the clip. The hit region belongs to the former outline,
// so it is freed and the next draw makes a new one.
void TBMPObject::SetClipFigure(std::unique_ptr<TFigure> Figure) {
  FClipFigure = std::move(Figure);
  FSelectMode = 2;
  FreeRegion();
  FBoundsStale = 1;
}

std::unique_ptr<TFigure> TBMPObject::TakeClipFigure() {
  FSelectMode = 2;
  FreeRegion();
  FBoundsStale = 1;
  // The move is explicit because a member is not moved implicitly on return. It leaves FClipFigure
  // null and hands ownership to the caller, who gets null if there was no clip.
  return std::move(FClipFigure);
}

// ---------------------------------------------------------------------------
// Geometry

void TBMPObject::GetBounds(double& MaxX, double& MaxY, double& MinX, double& MinY) const {
  // An active clip defines the visible extent, so its box replaces that of the corners, even where
  // the picture reaches further.
  if (ClipActive()) {
    FClipFigure->GetBounds(MaxX, MaxY, MinX, MinY);
    return;
  }
  TFigure::GetBounds(MaxX, MaxY, MinX, MinY);  // the box of the four corners
}

// Mode 1 slides the clip over a fixed picture, mode 0 slides the picture under a fixed clip, and
// mode 2 moves both together. RotateAbout and ScaleAbout follow the same scheme.
void TBMPObject::MoveBy(double DX, double DY) {
  if (FClipFigure && FSelectMode == 1) {
    FClipFigure->MoveBy(DX, DY);
    FBoundsStale = 1;
    return;
  }
  TFigure::MoveBy(DX, DY);
  if (FClipFigure && FSelectMode == 2) FClipFigure->MoveBy(DX, DY);
}

void TBMPObject::RotateAbout(const TDoublePoint& Centre, double Angle) {
  // Set ahead of the branches so that turning the clip alone also forces a rebuild.
  FBoundsStale = 1;
  if (FClipFigure && FSelectMode == 1) {
    FClipFigure->RotateAbout(Centre, Angle);
    return;
  }
  TFigure::RotateAbout(Centre, Angle);
  if (FClipFigure && FSelectMode == 2) FClipFigure->RotateAbout(Centre, Angle);
}

// MoveGrip ends here when a box grip is dropped on a clipped picture, with the opposite side as
// Base.
void TBMPObject::ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) {
  FBoundsStale = 1;
  if (FClipFigure && FSelectMode == 1) {
    FClipFigure->ScaleAbout(Base, XFactor, YFactor);
    return;
  }
  TFigure::ScaleAbout(Base, XFactor, YFactor);
  if (FClipFigure && FSelectMode == 2) FClipFigure->ScaleAbout(Base, XFactor, YFactor);
}

// The base class mirrors the corners, and the pixels are then flipped to match the nearer main
// direction of the axis.
void TBMPObject::MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) {
  TFigure::MirrorAbout(A, B);
  const double DX = std::fabs(B.x - A.x), DY = std::fabs(B.y - A.y);
  // Absolute differences keep the angle between 0 and 90 degrees whatever the direction of the
  // axis; a vertical axis is handled apart because it would divide by zero. From (0, 0) to (10, 4)
  // the angle is about 22 degrees, which flips vertically.
  const double Angle = DX == 0.0 ? std::numbers::pi / 2 : std::atan(DY / DX);
  if (Angle <= std::numbers::pi / 4) {
    FlipVertical();
  } else {
    FlipHorizontal();
    // Exchanges left and right corners so that corner 1 returns to its former side. Mirrored about
    // x = 0, corners 1 and 2 at x = 0 and 10 land on 0 and -10, and the swap makes them -10 and 0.
    // The reference points are swapped too, to stay in step.
    for (auto [I, J] : {std::pair{1, 2}, std::pair{3, 4}}) {
      const TDoublePoint PI = ReadPoint(I), PJ = ReadPoint(J);
      const TDoublePoint RI = GetRefPoint(I), RJ = GetRefPoint(J);
      WritePoint(I, PJ);
      WritePoint(J, PI);
      SetRefPoint(I, RJ);
      SetRefPoint(J, RI);
    }
  }
  FBoundsStale = 1;
}

// After the base test fails, an active clip alone decides, so picture areas outside it do not
// count. Otherwise the region left by the last draw is asked.
bool TBMPObject::HitTest(double X, double Y) {
  if (TFigure::HitTest(X, Y)) return true;
  if (ClipActive()) {
    return FClipFigure->HitTest(X, Y);
  }
  return PointInRegion(X, Y);
}

std::unique_ptr<TFigure> TBMPObject::CloneFigure() {
  // A copy takes everything from this figure's memory: the file it once came
  // from may be gone or another picture of the same name.
  auto C = NewFigure<TBMPObject>(FLayer, FPermanent, FDrawing);
  // Must precede the copying, as it clears the bitmap, the stored bytes and the flip flags.
  C->InitDefaults();
  C->FFileName = FFileName;
  CopyPlacementTo(*C);
  C->FBitmap = FBitmap;
  C->FStoredBmp = FStoredBmp;
  C->FFlippedH = FFlippedH;
  C->FFlippedV = FFlippedV;
  C->FTransparent = FTransparent;
  C->FSkew = FSkew;
  C->FReservedFlag = FReservedFlag;
  C->FKeepRatio = FKeepRatio;
  // The clip is cloned, not shared, because each picture owns and transforms its own. FSelectMode
  // is not copied, so the copy starts in mode 2.
  if (FClipFigure) C->FClipFigure = FClipFigure->CloneFigure();
  C->FAngle = FAngle;
  C->FBoundsStale = 1;
  return C;
}

// ---------------------------------------------------------------------------
// Drawing and selection

void TBMPObject::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  TColor Colour = FPenColor;
  if (Colour == kByLayerColor && FLayer) Colour = FLayer->FPenColor;
  if (Greyed) Colour = clSilver;
  const TDoublePoint P[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  // Greyed and temporary figures are drawn as a frame, with diagonals if permanent. This path
  // returns early and leaves the cache and its stale flag untouched.
  if (Greyed || !FPermanent) {
    const TColor C = FPermanent ? Colour : clLime;
    const int Style = FPermanent ? 0 : 1;
    auto Side = [&](const TDoublePoint& A, const TDoublePoint& B) {
      Engine.DrawArrowLine(C, 1, A.x, A.y, B.x, B.y, Style, TRowStyle::rsNone, 0.0, 0.0);
    };
    for (int i = 0; i < 4; ++i) Side(P[i], P[(i + 1) % 4]);
    if (FPermanent) {
      Side(P[0], P[2]);
      Side(P[1], P[3]);
    }
    return;
  }
  // The prepared copy fits one zoom level only, so a changed scale forces a rebuild.
  const double K = Engine.LengthToDevice(1.0);
  if (K != FScaleCache) {
    FBoundsStale = 1;
    FScaleCache = K;
  }
  const QRegion* Clip = nullptr;
  // Declared outside the block because Clip points to it until the engine call below.
  QRegion ClipRegion;
  if (FClipFigure) {
    // The clip outline serves as the picture's frame, so it takes over the picture's pen before
    // being drawn.
    FClipFigure->FBrushStyle = 0;
    FClipFigure->FreeRegion();
    FClipFigure->FPenColor = Colour;
    FClipFigure->FPenWidth = FPenWidth;
    FClipFigure->FPenStyle = FPenStyle;
    FClipFigure->FBrushColor = FBrushColor;
    // The clip figure's region is needed even where the engine keeps no hit
    // regions (previews, prints): it is taken and the slot emptied again.
    const bool Records = Engine.RecordsHitRegions();
    Engine.SetRecordsHitRegions(true);
    FClipFigure->DrawFigure(Engine, Greyed);
    Engine.SetRecordsHitRegions(Records);
    // Fetched before FreeRegion empties the slot.
    ClipRegion = FClipFigure->FRegion.Region();
    if (!Records) FClipFigure->FreeRegion();
    Clip = &ClipRegion;
  }
  bool Rebuild = FBoundsStale != 0;
  // A null bitmap goes in as a null pointer. Rebuild is read back afterwards, so the engine's
  // answer decides whether the next draw has to rebuild again.
  Engine.DrawBitmapInBox(P[0], P[1], P[2], P[3], Colour, FPenWidth, FClipFigure ? 5 : FPenStyle, FTransparent != 0,
                         Rebuild, FBitmap.isNull() ? nullptr : &FBitmap, FCache, FSkew != 0, Clip, FRegion);
  FBoundsStale = Rebuild ? 1 : 0;
}

void TBMPObject::SelectFigure() {
  TFigure::SelectFigure();
  if (FClipFigure) FClipFigure->SelectFigure();
}

void TBMPObject::DeselectFigure() {
  TFigure::DeselectFigure();
  if (FClipFigure) FClipFigure->DeselectFigure();
}

void TBMPObject::DrawGrips(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (FClipFigure && FSelectMode == 1)
    FClipFigure->DrawGrips(Engine, Greyed);
  else
    TFigure::DrawGrips(Engine, Greyed);
}

// Skewed pictures without an active clip get four knots numbered 1 to 4. Otherwise eight box
// points run round the figure: corners are 1, 3, 5, 7 and side middles 2, 4, 6, 8. MoveGrip relies
// on this numbering.
void TBMPObject::BuildGrips(TGripList& List) {
  TDoublePoint B[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  if (FClipFigure && FSelectMode == 2) {
    double MaxX, MaxY, MinX, MinY;
    FClipFigure->GetBounds(MaxX, MaxY, MinX, MinY);
    // Starts at the minimum corner and goes along MinY first, the same order as SetBoundsOfBox, so
    // that grip numbers and box corners agree.
    B[0] = DoublePoint(MinX, MinY);
    B[1] = DoublePoint(MaxX, MinY);
    B[2] = DoublePoint(MaxX, MaxY);
    B[3] = DoublePoint(MinX, MaxY);
  }
  if (FSkew && (!FClipFigure || FSelectMode == 0)) {
    for (int i = 0; i < 4; ++i) {
      if (TModPoint* G = AddGripTo(List, gkKnot, 0, clBlue, B[i].x, B[i].y, i + 1)) G->FSize = 3.0;
    }
    return;
  }
  const TColor Colour = FSelectMode == 2 ? RGBColor(255, 0, 0) : clBlue;
  for (int i = 0; i < 4; ++i) {
    // The modulo closes the ring: for i = 3 the middle lies between corners 4 and 1 and becomes
    // grip 8.
    const TDoublePoint M = MidPoint(B[i], B[(i + 1) % 4]);
    if (TModPoint* G = AddGripTo(List, gkBoxPoint, 0, Colour, B[i].x, B[i].y, 2 * i + 1)) G->FSize = 3.0;
    if (TModPoint* G = AddGripTo(List, gkBoxPoint, 0, Colour, M.x, M.y, 2 * i + 2)) G->FSize = 3.0;
  }
}

// ---------------------------------------------------------------------------
// Grip dragging with a clip figure: the clip figure's bounds are the box

void TBMPObject::SetBoundsOfBox(TFigure& Target) const {
  double MaxX, MaxY, MinX, MinY;
  GetBounds(MaxX, MaxY, MinX, MinY);
  Target.SetBothPoints(1, DoublePoint(MinX, MinY));
  Target.SetBothPoints(2, DoublePoint(MaxX, MinY));
  Target.SetBothPoints(3, DoublePoint(MaxX, MaxY));
  Target.SetBothPoints(4, DoublePoint(MinX, MaxY));
}

// With an active clip the dragged copy is a bare box round the clip's bounds, without bitmap or
// clip. InitDefaults comes first because it sets the point count to 4.
std::unique_ptr<TFigure> TBMPObject::MakeEditCopy() {
  if (!ClipActive()) return TFigure::MakeEditCopy();
  auto C = NewFigure<TBMPObject>(nullptr, 0, nullptr);
  C->InitDefaults();
  SetBoundsOfBox(*C);
  C->FCenter = FCenter;
  return C;
}

// During the preview only the box in Target changes; on the drop the distance dragged becomes
// scale factors for this figure. Without an active clip or a grip, the general drag by shape is
// used.
TGripMove TBMPObject::MoveGrip(TFigure& Target, const TGripDrag& Drag) {
  if (!ClipActive() || !Drag.Grip || (Drag.Preview && &Target == this)) return TGripMove::ByShape;
  const std::int32_t I = Drag.Grip->FIndex;
  const double X = Drag.X, Y = Drag.Y;
  if (Drag.Preview) {
    auto SetX = [&](std::int32_t A, std::int32_t B) {
      Target.WritePoint(A, DoublePoint(X, Target.ReadPoint(A).y));
      Target.WritePoint(B, DoublePoint(X, Target.ReadPoint(B).y));
    };
    auto SetY = [&](std::int32_t A, std::int32_t B) {
      Target.WritePoint(A, DoublePoint(Target.ReadPoint(A).x, Y));
      Target.WritePoint(B, DoublePoint(Target.ReadPoint(B).x, Y));
    };
    // Grips 3 to 5 carry the MaxX side, 7, 8 and 1 the MinX side, 1 to 3 the MinY side and 5 to 7
    // the MaxY side. A corner grip matches one test per axis, a middle grip just one.
    if (I >= 3 && I <= 5) SetX(2, 3);
    if (I == 1 || I == 7 || I == 8) SetX(1, 4);
    if (I >= 1 && I <= 3) SetY(1, 2);
    if (I >= 5 && I <= 7) SetY(3, 4);
    return TGripMove::Moved;
  }
  double MaxX, MaxY, MinX, MinY;
  GetBounds(MaxX, MaxY, MinX, MinY);
  // BX and BY are the side that stays put, opposite the dragged one.
  double DX = 0.0, DY = 0.0, BX = MinX, BY = MinY;
  if (I >= 3 && I <= 5) {
    // Positive DX means growth on either side. For a box from 0 to 10, dragging the right side to
    // 15 gives DX = 5 and factor 1.5 about 0; dragging the left side to -5 gives the same factor
    // about 10.
    DX = X - MaxX;
    BX = MinX;
  } else if (I == 1 || I == 7 || I == 8) {
    DX = MinX - X;
    BX = MaxX;
  }
  if (I >= 1 && I <= 3) {
    // DY has the opposite sense, positive for shrinking, hence the minus in FY. With Y from 0 to
    // 10, pulling the lower side to -5 gives DY = -5 and FY = 1.5.
    DY = Y - MinY;
    BY = MaxY;
  } else if (I >= 5 && I <= 7) {
    DY = MaxY - Y;
    BY = MinY;
  }
  // An axis without extent has nothing to scale by: it keeps factor 1.
  const double W = MaxX - MinX, H = MaxY - MinY;
  const double FX = W != 0.0 && std::isfinite(DX / W) ? 1.0 + DX / W : 1.0;
  const double FY = H != 0.0 && std::isfinite(DY / H) ? 1.0 - DY / H : 1.0;
  // A zero factor would flatten the figure beyond recovery, so that drop changes nothing. Negative
  // factors are let through when a side is dragged past the opposite one.
  if ((DX != 0.0 || DY != 0.0) && FX != 0.0 && FY != 0.0) ScaleAbout(DoublePoint(BX, BY), FX, FY);
  return TGripMove::Moved;
}

// ---------------------------------------------------------------------------
// Pop-up menu

void TBMPObject::AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) {
  const std::int32_t T = BaseTag;
  FMenuBase = T;
  auto Add = [&](int I, bool Checkable, bool Checked) {
    if (!Menu) return;
    QAction* A = Menu->addAction(QString::fromLatin1(kMenuCaptions[I]));
    A->setData(T + I);
    if (Checkable) {
      A->setCheckable(true);
      A->setChecked(Checked);
    }
  };
  const bool Own = !FClipFigure || FSelectMode == 0;
  if (Own) {
    Add(0, true, FTransparent != 0);
    Add(1, false, false);
    Add(2, false, false);
    Add(3, false, false);
  }
  if (!FClipFigure) {
    BaseTag = T + 4;
    return;
  }
  // Separators carry -1 so that they do not share a command's tag.
  if (Own && Menu) Menu->addSeparator()->setData(-1);
  for (int I = 0; I < 3; ++I) Add(4 + I, true, FSelectMode == I);
  BaseTag = T + 7;
  if (FSelectMode == 1) {
    if (Menu) Menu->addSeparator()->setData(-1);
    // The clip figure numbers its own items after ours, which lets MenuCommand pass unknown tags
    // on to it.
    FClipFigure->AddMenuItems(Menu, BaseTag);
  }
}

void TBMPObject::MenuCommand(std::int32_t Tag) {
  switch (Tag - FMenuBase) {
    case 0: SetTransparent(!FTransparent); break;
    case 1: FlipVertical(); break;
    case 2: FlipHorizontal(); break;
    case 3:
      // Choosing this again changes nothing; from now on BuildGrips offers one free knot per
      // corner while no clip is active.
      FSkew = 1;
      FBoundsStale = 1;
      break;
    case 4: FSelectMode = 0; break;
    case 5: FSelectMode = 1; break;
    case 6: FSelectMode = 2; break;
    default:
      // The full tag is passed, not the offset, since the clip figure subtracts its own base.
      if (FClipFigure) FClipFigure->MenuCommand(Tag);
      break;
  }
}

// ---------------------------------------------------------------------------
// Record

void TBMPObject::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  WriteTaggedString(180, Stream, FFileName);
  WriteTaggedByte(90, Stream, FFlippedV);
  WriteTaggedByte(91, Stream, FFlippedH);
  WriteTaggedByte(92, Stream, FTransparent);
  WriteTaggedByte(93, Stream, FSkew);
  WriteTaggedByte(94, Stream, FReservedFlag);
  // Unchanged bytes go back exactly as read, so even a picture that could not be decoded survives
  // loading and saving.
  if (FStoredBmp) {
    WriteTaggedBlob(150, Stream, ByteSpan(FStoredBmp->data(), FStoredBmp->size()));
  } else {
    const ByteBuffer Bmp = WriteBmp24(FBitmap);
    WriteTaggedBlob(150, Stream, ByteSpan(Bmp.data(), Bmp.size()));
  }
  if (FClipFigure) {
    const ByteBuffer Clip = FClipFigure->RecordBytes();
    WriteTaggedBlob(151, Stream, ByteSpan(Clip.data(), Clip.size()));
  }
}

// Flag bytes count as set only when they equal 1, and unknown tags are skipped.
void TBMPObject::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 90: FFlippedV = Item.AsByte() == 1 ? 1 : 0; break;
    case 91: FFlippedH = Item.AsByte() == 1 ? 1 : 0; break;
    case 92: SetTransparent(Item.AsByte() == 1); break;
    case 93: FSkew = Item.AsByte() == 1 ? 1 : 0; break;
    case 94: FReservedFlag = Item.AsByte() == 1 ? 1 : 0; break;
    case 150: {
      const ByteSpan B = Item.Bytes();
      FBitmap = DecodePicture(B);
      // Assigned directly and not through SetBitmap, which would discard the stored bytes. They
      // are kept even if decoding gave a null image.
      FStoredBmp = ByteBuffer(B.begin(), B.end());
      FCache = QImage();
      FBoundsStale = 1;
      break;
    }
    case 151: {
      if (FReadDepth >= kMaxClipDepth) break;
      TByteReader R(Item.Bytes());
      std::string Name;
      // The nested record begins with its class name; an unregistered name leaves the clip figure
      // as it was.
      ReadStreamString(R, Name);
      if (const TFigureClass* Cls = FigureClassList().Find(Name)) {
        std::unique_ptr<TFigure> F = Cls->Construct(FLayer, FPermanent, FDrawing);
        // Must be set before ReadFigureBase, because a nested tag 151 checks it there.
        F->FReadDepth = FReadDepth + 1;
        F->FLoading = 1;
        F->InitDefaults();
        F->ReadFigureBase(R);
        FClipFigure = std::move(F);
      }
      break;
    }
    case 180: FFileName = Item.Text; break;
    default: break;
  }
}

// ---------------------------------------------------------------------------
// Bitmap outline

namespace {

struct TQuad {
  TDoublePoint P[4];  // screen order: 1 top-left as drawn, 2 along the rows, 4 along the columns
  TDoublePoint At(double U, double V) const {
    // Bilinear weights that add up to 1: (0, 0) gives corner 1, (1, 0) corner 2, (1, 1) corner 3
    // and (0, 1) corner 4.
    const double a = (1 - U) * (1 - V), b = U * (1 - V), c = U * V, d = (1 - U) * V;
    return DoublePoint(a * P[0].x + b * P[1].x + c * P[2].x + d * P[3].x,
                       a * P[0].y + b * P[1].y + c * P[2].y + d * P[3].y);
  }
  // (U, V) of a point through Newton steps on the bilinear map; false when it does not settle.
  bool Inverse(const TDoublePoint& Q, double& U, double& V) const {
    U = V = 0.5;
    for (int k = 0; k < 50; ++k) {
      const TDoublePoint F = At(U, V);
      const double fx = F.x - Q.x, fy = F.y - Q.y;
      // The four partial derivatives of At at the present (U, V), used below to solve the 2 x 2
      // system for the step.
      const double dxu = (1 - V) * (P[1].x - P[0].x) + V * (P[2].x - P[3].x);
      const double dyu = (1 - V) * (P[1].y - P[0].y) + V * (P[2].y - P[3].y);
      const double dxv = (1 - U) * (P[3].x - P[0].x) + U * (P[2].x - P[1].x);
      const double dyv = (1 - U) * (P[3].y - P[0].y) + U * (P[2].y - P[1].y);
      const double Det = dxu * dyv - dxv * dyu;
      // A quad collapsed to a line or point has no unique inverse, and dividing by such a
      // determinant would blow up.
      if (!std::isfinite(Det) || std::fabs(Det) < 1e-12) return false;
      const double du = (fx * dyv - fy * dxv) / Det, dv = (fy * dxu - fx * dyu) / Det;
      U -= du;
      V -= dv;
      // On a parallelogram the map is linear, so the first step lands and the second confirms it;
      // warped quads take more.
      if (std::fabs(du) < 1e-10 && std::fabs(dv) < 1e-10) return std::isfinite(U) && std::isfinite(V);
    }
    return false;
  }
};

}  // namespace

bool TBMPObject::BitmapRegionOutline(TDoublePointArr& Points, bool& Closed, double X, double Y, double Tolerance) {
  Points.clear();
  Closed = false;
  TDLDrawEngine* E = DrawingEngine();
  if (!E || FBitmap.isNull()) return false;
  TQuad Q;
  for (int i = 0; i < 4; ++i) {
    TDoublePoint P = ReadPoint(i + 1);
    E->WorldToScreen(P.x, P.y, P.z);
    Q.P[i] = P;
  }
  // The corners in the order the engine draws the picture in.
  if (Q.P[1].x < Q.P[0].x) {
    // Both pairs are exchanged together so that the corners still run round the quad; swapping one
    // pair would cross its sides.
    std::swap(Q.P[0], Q.P[1]);
    std::swap(Q.P[2], Q.P[3]);
  }
  if (Q.P[3].y < Q.P[0].y) {
    std::swap(Q.P[0], Q.P[3]);
    std::swap(Q.P[1], Q.P[2]);
  }
  // Sampled at the picture's own resolution, or coarser where it covers fewer screen pixels.
  const double SW = std::hypot(Q.P[1].x - Q.P[0].x, Q.P[1].y - Q.P[0].y);
  const double SH = std::hypot(Q.P[3].x - Q.P[0].x, Q.P[3].y - Q.P[0].y);
  if (!std::isfinite(SW) || !std::isfinite(SH)) return false;
  // A picture 4000 pixels wide shown over 800 screen pixels is sampled at 800, while enlargement
  // stops at its own width. The lower limit of 1 keeps later divisions valid.
  const int W = std::clamp(SafeRound(SW), 1, FBitmap.width());
  const int H = std::clamp(SafeRound(SH), 1, FBitmap.height());
  const QImage Sample = (W == FBitmap.width() && H == FBitmap.height())
                            ? FBitmap
                            : FBitmap.scaled(W, H, Qt::IgnoreAspectRatio, Qt::FastTransformation);
  TDoublePoint S = DoublePoint(X, Y);
  E->WorldToScreen(S.x, S.y, S.z);
  double U, V;
  // U and V are read only after Inverse succeeds. Values of 1 are excluded because they would
  // index one past the last pixel.
  if (!Q.Inverse(S, U, V) || U < 0 || V < 0 || U >= 1 || V >= 1) return false;
  const int SX = std::clamp(static_cast<int>(std::floor(U * W)), 0, W - 1);
  const int SY = std::clamp(static_cast<int>(std::floor(V * H)), 0, H - 1);
  // Indexed by column, then row, and larger than the sample by five cells each way.
  tbool2darray Mask(static_cast<std::size_t>(W) + 5, std::vector<bool>(static_cast<std::size_t>(H) + 5, false));
  MagicWandFill(Sample, SX, SY, Mask, Tolerance, Sample.pixel(SX, SY));
  TPointArray Contour;
  TraceRegionContour(Mask, Contour, Closed);
  for (const TPoint& C : Contour) {
    // Half a pixel is added to map pixel centres: column 0 of 10 gives U = 0.05.
    TDoublePoint P = Q.At((C.x + 0.5) / W, (C.y + 0.5) / H);
    P.z = 0;
    E->ScreenToWorld(P.x, P.y, P.z);
    Points.push_back(DoublePoint(P.x, P.y));
  }
  return !Points.empty();
}

std::unique_ptr<TFigure> TBMPObject::TracePicture(double X, double Y) {
  // Tested first so that a point outside an active clip does not start a trace of hidden pixels.
  if (!HitTest(X, Y)) return nullptr;
  TDoublePointArr Points;
  bool Closed = false;
  if (!BitmapRegionOutline(Points, Closed, X, Y, 0.3)) return nullptr;
  return TPolyline::Create(Points, 2, 0, clBlack, 1, clWhite, 0, true, FLayer, 1, FDrawing);
}

}  // namespace orv
