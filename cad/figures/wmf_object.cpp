/*
 * Places a Windows metafile in a drawing as one figure with four corners. CreateFromFile reads the
 * bytes and passes them to CreateFromMetafile, where SetMetafile builds the player and
 * PlaceCorners then sizes the figure from the player's frame, so that order matters. Drawing and
 * import work from the player, while the record stores the raw bytes, from which ApplyTag builds
 * the player again. A figure without a player draws nothing and imports nothing.
 */
#include "cad/figures/wmf_object.h"

#include <QAction>
#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include "cad/figures/figure_menu.h"
#include <algorithm>
#include <cctype>

#include "cad/render/engine.h"
#include "cad/render/metafile_player.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/layer.h"

namespace orv {

namespace {

// Larger files are refused before they are read: a metafile of this program's
// drawings is a few megabytes at most.
constexpr qint64 kMaxMetafileFile = 256LL * 1024 * 1024;

bool ReadMetafileFile(const std::string& FileName, ByteBuffer& Bytes, std::string& Error) {
  const QString Path = QFile::decodeName(QByteArray::fromStdString(FileName));
  QFile F(Path);
  if (!F.open(QIODevice::ReadOnly)) {
    Error = "Cannot open the file " + FileName;
    return false;
  }
  if (F.size() > kMaxMetafileFile) {
    Error = "The file " + FileName + " is too large for a metafile";
    return false;
  }
  const QByteArray Data = F.readAll();
  Bytes.assign(reinterpret_cast<const std::uint8_t*>(Data.constData()),
               reinterpret_cast<const std::uint8_t*>(Data.constData()) + Data.size());
  return true;
}

}  // namespace

bool IsMetafileName(const std::string& FileName) {
  if (FileName.size() < 4) return false;
  std::string Ext = FileName.substr(FileName.size() - 4);
  // The cast is needed because toupper is undefined for a negative char, as in names with accented
  // letters. "Plan.Emf" gives ".EMF" and passes.
  for (char& C : Ext) C = static_cast<char>(std::toupper(static_cast<unsigned char>(C)));
  return Ext == ".WMF" || Ext == ".EMF";
}

// ---------------------------------------------------------------------------
// Class

class TWMFObjectClass : public TFigureClassFor<TWMFObject, TShapeKindClass<2>> {
 public:
  bool CompleteOnCreate() const override { return true; }
  // Asks for a metafile file; none on cancel or when the file does not read
  // (the reason is shown).
  std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                TFigure& RubberBand) const override {
    IUserPrompts& Prompts = PromptsOf(Drawing);
    QString File;
    if (!Prompts.OpenFileName(QStringLiteral("Open"), QString::fromLatin1(kMetafileFileFilter), File)) return nullptr;
    // Point 1 of the band is enough, as the size comes from the metafile's frame. The 1 passed
    // below makes the figure permanent, which causes the file to be read.
    const TDoublePoint P = RubberBand.ReadPoint(1);
    std::string Error;
    auto F = TWMFObject::CreateFromFile(QFile::encodeName(File).toStdString(), P.x, P.y, Layer, 1, Drawing, &Error);
    if (!F) Prompts.Message(QString(), QString::fromStdString(Error), TMsgButtons::Ok, TMsgIcon::Error);
    return F;
  }
};

ORV_FIGURE_CLASS_OBJECT(TWMFObject, TWMFObjectClass)

void TWMFObject::Install() { FigureClassList().Register(Class()); }

// ---------------------------------------------------------------------------
// Construction

void TWMFObject::InitDefaults() {
  TFigure::InitDefaults();
  FPointCount = 4;
  FMetafileBytes.clear();
  FMetafile.reset();
  FKeepRatio = 1;
  FPenWidth = 1;
  FPenColor = clBlack;
  FBrushColor = RGBColor(192, 192, 192);
  // Brush style 1 together with pen style 5 is the pair DrawFigure tests for: with both at these
  // defaults it draws no polygon behind the picture.
  FBrushStyle = 1;
  FPenStyle = 5;
}

// The bytes are stored whether or not they parse, so a failed read leaves them in place with a
// null player. The region is dropped either way, because it belongs to the former picture.
bool TWMFObject::SetMetafile(ByteSpan Bytes, std::string* Error) {
  FMetafileBytes.assign(Bytes.begin(), Bytes.end());
  FMetafile = TMetafilePlayer::FromBytes(Bytes, Error);
  FreeRegion();
  return FMetafile != nullptr;
}

// The frame is in hundredths of a millimetre. A frame of 5000 by 3000 placed at (10, 20) gives W =
// 50 and H = 30, with corners (10, 20), (60, 20), (60, -10) and (10, -10). With FVertZero at 1, H
// becomes -30 and the last two corners lie at y = 50. Without a player all four meet at (X, Y).
void TWMFObject::PlaceCorners(double X, double Y) {
  double W = FMetafile ? FMetafile->FrameWidthHmm() / 100.0 : 0.0;
  double H = FMetafile ? FMetafile->FrameHeightHmm() / 100.0 : 0.0;
  if (FHorzZero == 1) W = -W;
  if (FVertZero == 1) H = -H;
  SetBothPoints(1, DoublePoint(X, Y));
  SetBothPoints(2, DoublePoint(X + W, Y));
  SetBothPoints(3, DoublePoint(X + W, Y - H));
  SetBothPoints(4, DoublePoint(X, Y - H));
}

std::unique_ptr<TWMFObject> TWMFObject::CreateFromMetafile(ByteSpan Bytes, double X, double Y, TLayer* Layer,
                                                           std::uint8_t Permanent, IDrawingServices* Drawing,
                                                           std::string* Error) {
  auto F = NewFigure<TWMFObject>(Layer, Permanent, Drawing);
  F->InitDefaults();
  if (Drawing) {
    // The zero sides must be set before PlaceCorners runs, as it takes the signs of W and H from
    // them.
    F->FVertZero = Drawing->VerticalZero();
    F->FHorzZero = Drawing->HorizontalZero();
  }
  for (std::int32_t i = 1; i <= 4; ++i) F->SetBothPoints(i, DoublePoint(X, Y));
  // Bytes is ignored for a figure that is not permanent: it keeps its four corners on (X, Y) and
  // has no player.
  if (Permanent) {
    if (!F->SetMetafile(Bytes, Error)) return nullptr;
    F->PlaceCorners(X, Y);
  }
  return F;
}

std::unique_ptr<TWMFObject> TWMFObject::CreateFromFile(const std::string& FileName, double X, double Y,
                                                       TLayer* Layer, std::uint8_t Permanent,
                                                       IDrawingServices* Drawing, std::string* Error) {
  ByteBuffer Bytes;
  std::string Reason;
  if (Permanent && !ReadMetafileFile(FileName, Bytes, Reason)) {
    if (Error) *Error = Reason;
    return nullptr;
  }
  auto F = CreateFromMetafile(ByteSpan(Bytes.data(), Bytes.size()), X, Y, Layer, Permanent, Drawing, &Reason);
  if (!F) {
    if (Error) *Error = FileName + ": " + Reason;
    return nullptr;
  }
  if (Permanent) {
    const QString Path = QFile::decodeName(QByteArray::fromStdString(FileName));
    F->FFileName = QFile::encodeName(QFileInfo(Path).fileName()).toStdString();
  }
  return F;
}

// ---------------------------------------------------------------------------
// Geometry, copies, drawing

bool TWMFObject::HitTest(double X, double Y) { return TFigure::HitTest(X, Y) || PointInRegion(X, Y); }

std::unique_ptr<TFigure> TWMFObject::CloneFigure() {
  // A copy takes the metafile from this figure's memory: the file it came
  // from may be gone, another picture of that name, or never have existed
  // (a metafile pasted or added by code).
  auto C = NewFigure<TWMFObject>(FLayer, FPermanent, FDrawing);
  // The defaults come first because InitDefaults clears the metafile and resets the pen and brush;
  // run later, it would wipe what is copied below.
  C->InitDefaults();
  C->FFileName = FFileName;
  CopyPlacementTo(*C);
  C->FBrushStyle = FBrushStyle;
  C->FMetafileBytes = FMetafileBytes;
  // The player is shared rather than parsed again. A later SetMetafile on either figure replaces
  // just that figure's pointer.
  C->FMetafile = FMetafile;
  C->FKeepRatio = FKeepRatio;
  C->FAngle = FAngle;
  return C;
}

void TWMFObject::DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) {
  if (!FMetafile) return;
  TColor Pen = clBlack, Brush = clBlack;
  DrawColors(Greyed, Pen, Brush);
  TCanvas& C = Engine.Canvas();
  C.Pen.Mode = FPermanent ? pmCopy : pmXor;
  const TDoublePoint P[4] = {ReadPoint(1), ReadPoint(2), ReadPoint(3), ReadPoint(4)};
  // The polygon gets a suppressed region of its own, so FRegion is handed to the metafile drawing
  // below alone.
  if (FPenStyle != 5 || FBrushStyle != 1) {
    const TDoublePointArr Pts(P, P + 4);
    THitRegion None = THitRegion::MakeSuppressed();
    Engine.DrawPatternPolygon(Pts, Pen, FPenWidth, FPenStyle, Brush, FBrushStyle, None, nullptr);
  }
  C.BkColor = clWhite;
  Engine.DrawMetafileInBox(P[0], P[1], P[2], P[3], Pen, FPenWidth, 5, FMetafile.get(), true, FRegion);
}

// ---------------------------------------------------------------------------
// Pop-up menu and the import

void TWMFObject::AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) {
  // MenuCommand finds the entry by its distance from this base. Given 40, the entry carries 40,
  // BaseTag leaves as 41, and MenuCommand(40) computes 0. BaseTag moves on even when there is no
  // menu.
  FMenuBase = BaseTag;
  if (Menu) Menu->addAction(QStringLiteral("Clone As Edit-Objects"))->setData(BaseTag);
  BaseTag += 1;
}

TFigure* TWMFObject::ImportIntoDrawing() {
  if (!FDrawing || !FMetafile) return nullptr;
  return FDrawing->ImportMetafile(FDrawing->ActiveLayerIndex(), FMetafile->Metafile(), -1.0, -1.0);
}

void TWMFObject::MenuCommand(std::int32_t Tag) {
  if (Tag - FMenuBase == 0) ImportIntoDrawing();
}

std::unique_ptr<TFigure> TWMFObject::ExplodeFigure() {
  // The callers know a form the drawing already holds and never list it twice.
  return std::unique_ptr<TFigure>(ImportIntoDrawing());
}

// ---------------------------------------------------------------------------
// Record

void TWMFObject::WriteRecord(TMemoryStream& Stream) {
  TFigure::WriteRecord(Stream);
  // The tag numbers must match the cases in ApplyTag. Tag 150 takes the stored bytes and not the
  // player's data, so the source format is kept.
  WriteTaggedString(180, Stream, FFileName);
  WriteTaggedByte(90, Stream, static_cast<std::uint8_t>(FBrushStyle));
  WriteTaggedInt32(20, Stream, FBrushColor);
  WriteTaggedBlob(150, Stream, ByteSpan(FMetafileBytes.data(), FMetafileBytes.size()));
}

void TWMFObject::ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) {
  switch (Tag) {
    case 20: FBrushColor = Item.AsInt32(); break;
    case 90: FBrushStyle = Item.AsByte(); break;
    case 150: {
      // Bytes that do not read are kept, so the record is written back as it
      // came; the figure then draws nothing.
      const ByteSpan B = Item.Bytes();
      // PlaceCorners is not called here, so reading the bytes leaves the corners as they are
      // instead of resetting them to the frame's size.
      SetMetafile(B);
      break;
    }
    case 180: FFileName = Item.Text; break;
    default: break;
  }
}

}  // namespace orv
