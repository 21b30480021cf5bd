#include "cad/editor/block_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <memory>
#include <vector>

#include "cad/model/drawing.h"
#include "cad/model/drawing_file.h"
#include "cad/model/edit_selection.h"
#include "cad/model/selection.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "foundation/codepage/codepage.h"
#include "platform/system/files.h"
#include "platform/system/prompts.h"
#include "platform/system/system.h"

namespace orv {

namespace {

constexpr std::string_view kBlockSignature = "TBlock";

void ShowError(TDLDrawing& Drawing, const QString& Text) {
  Drawing.Prompts().Message(QStringLiteral("Error"), Text, TMsgButtons::Ok, TMsgIcon::Error);
}

QString Quoted(const QString& FileName) { return QStringLiteral("\"%1\"").arg(QDir::toNativeSeparators(FileName)); }

ByteSpan SpanOf(const QByteArray& Bytes) {
  return ByteSpan(reinterpret_cast<const std::uint8_t*>(Bytes.constData()), static_cast<std::size_t>(Bytes.size()));
}

std::vector<TFigure*> SelectedFigures(const TDLDrawing& Drawing) {
  std::vector<TFigure*> list;
  for (const auto& f : Drawing.Figures())
    if (f->FSelected) list.push_back(f.get());
  return list;
}

// Every group of the record held all the member records it counts.
bool GroupsComplete(const TFigureGrp& Group) {
  if (!Group.RecordComplete()) return false;
  for (const auto& m : Group.FMembers)
    if (const auto* g = dynamic_cast<const TFigureGrp*>(m.get()); g && !GroupsComplete(*g)) return false;
  return true;
}

// The farthest a block's points and bounds may lie from the origin. Nothing
// drawn lies near it, and the headroom beyond it keeps every move within a
// page and every curve's bounds finite, so a block that goes in once goes in
// again wherever it is put.
constexpr double kFarthestBlockCoordinate = 1e300;

bool WithinReach(double v) { return std::fabs(v) <= kFarthestBlockCoordinate; }

// Every point of the figure and of the figures it holds lies within reach.
// The bounds alone do not tell: an arc whose centre is not a number has no
// curve to take bounds from.
bool PointsWithinReach(const TFigure& Figure) {
  for (std::int32_t i = 1; i <= Figure.FPointCount; ++i) {
    const TDoublePoint p = Figure.ReadPoint(i);
    if (!WithinReach(p.x) || !WithinReach(p.y)) return false;
  }
  if (const auto* group = dynamic_cast<const TFigureGrp*>(&Figure))
    for (const auto& m : group->FMembers)
      if (!PointsWithinReach(*m)) return false;
  return true;
}

// Every point of the figure and of the figures it holds is a number.
bool PointsFinite(const TFigure& Figure) {
  for (std::int32_t i = 1; i <= Figure.FPointCount; ++i) {
    const TDoublePoint p = Figure.ReadPoint(i);
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
  }
  if (const auto* group = dynamic_cast<const TFigureGrp*>(&Figure))
    for (const auto& m : group->FMembers)
      if (!PointsFinite(*m)) return false;
  return true;
}

// The points and the bounds lie within reach: a block reaching toward the
// largest double cannot be centred or rescaled.
bool BoundsWithinReach(const TFigure& Figure) {
  const TDoubleRect b = Figure.GetBoundsRect();
  return WithinReach(b.x1) && WithinReach(b.y1) && WithinReach(b.x2) && WithinReach(b.y2) &&
         PointsWithinReach(Figure);
}

bool SameValue(double A, double B) { return A == B || (std::isnan(A) && std::isnan(B)); }

// The same figures, member by member, at the same points with the same
// bounds: what a block read back from its own record must be.
bool SameFigures(const TFigure& A, const TFigure& B) {
  if (A.FPointCount != B.FPointCount) return false;
  for (std::int32_t i = 1; i <= A.FPointCount; ++i) {
    const TDoublePoint p = A.ReadPoint(i), q = B.ReadPoint(i);
    if (!SameValue(p.x, q.x) || !SameValue(p.y, q.y)) return false;
  }
  const TDoubleRect a = A.GetBoundsRect(), b = B.GetBoundsRect();
  if (!SameValue(a.x1, b.x1) || !SameValue(a.y1, b.y1) || !SameValue(a.x2, b.x2) || !SameValue(a.y2, b.y2))
    return false;
  const auto* ga = dynamic_cast<const TFigureGrp*>(&A);
  const auto* gb = dynamic_cast<const TFigureGrp*>(&B);
  if (!ga || !gb) return !ga && !gb;
  if (ga->FMembers.size() != gb->FMembers.size()) return false;
  for (std::size_t i = 0; i < ga->FMembers.size(); ++i)
    if (!SameFigures(*ga->FMembers[i], *gb->FMembers[i])) return false;
  return true;
}

// A block read from Bytes and taken into this drawing's axis corners; none,
// with the reason, when it is no whole block, when a point or a bound is not a
// number at all, or when it lies out of reach.
std::unique_ptr<TBlock> ReadBlock(ByteSpan Bytes, TLayer* Target, TDLDrawing& Drawing, TBlockRefusal& Refusal) {
  Refusal = TBlockRefusal::Damaged;
  std::unique_ptr<TFigure> read = ReadFigureRecord(Bytes, Target, 1, &Drawing);
  auto* block = dynamic_cast<TBlock*>(read.get());
  if (!block || !block->BlockRecordComplete() || !GroupsComplete(*block) || block->FMembers.empty()) return nullptr;
  // Into this drawing's axis corners: mirrored within the page for each corner that differs.
  block->ApplyAxisZero(block->FVerticalZero, block->FHorizontalZero);
  const TDoubleRect b = block->GetBoundsRect();
  if (!std::isfinite(b.x1) || !std::isfinite(b.y1) || !std::isfinite(b.x2) || !std::isfinite(b.y2) ||
      !PointsFinite(*block))
    return nullptr;
  if (!BoundsWithinReach(*block)) {
    Refusal = TBlockRefusal::OutOfRange;
    return nullptr;
  }
  Refusal = TBlockRefusal::None;
  read.release();
  return std::unique_ptr<TBlock>(block);
}

// A figure read into another document comes to this one: it reaches this
// drawing from now on, and takes this drawing's layer of the same index, or
// the target layer when this drawing has none such, and this drawing's axis
// corners (its points stay as they are). So do the figures it holds.
void Adopt(TFigure& Figure, const TDLDrawing& From, TDLDrawing& To, TLayer* Target) {
  const std::int32_t index = Figure.FLayer ? From.IndexOfLayer(Figure.FLayer) : -1;
  TLayer* layer = index >= 0 ? To.GetLayer(index) : nullptr;
  Figure.FLayer = layer ? layer : Target;
  Figure.FDrawing = &To;
  Figure.FVertZero = To.VerticalZero();
  Figure.FHorzZero = To.HorizontalZero();
  for (auto& a : Figure.FAttached) Adopt(*a, From, To, Target);
  if (auto* group = dynamic_cast<TFigureGrp*>(&Figure))
    for (auto& m : group->FMembers) Adopt(*m, From, To, Target);
}

}  // namespace

// ---------------------------------------------------------------------------
// The block folder

QString BlockFolder() {
  QString folder;
  if (ReadSetting(QStringLiteral("BlockDir"), folder) && !folder.trimmed().isEmpty()) return folder;
  folder = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("blocks"));
  QDir().mkpath(folder);
  return folder;
}

QString BlockFilePath(const QString& Name) {
  if (QDir::isAbsolutePath(Name)) return Name;
  return QDir(BlockFolder()).filePath(Name);
}

// ---------------------------------------------------------------------------
// Saving

bool SaveSelectionAsBlock(TDLDrawing& Drawing, const QString& FileName) {
  std::vector<TFigure*> selected = SelectedFigures(Drawing);
  if (selected.size() > 1) {
    GroupSelection(Drawing);
    selected = SelectedFigures(Drawing);
  }
  if (selected.empty()) return false;
  TFigure* source = selected.front();

  Drawing.RegisterFigureClass(TBlock::Class());
  std::unique_ptr<TBlock> block = TBlock::Create(nullptr, &Drawing);
  std::vector<TFigure*> members;
  if (auto* group = dynamic_cast<TFigureGrp*>(source)) {
    for (auto& m : group->FMembers) members.push_back(m.get());
    block->FCombined = group->FCombined;
  } else {
    members.push_back(source);
  }
  // The whole base name: "door.dfb" and "door.v2.dfb" name "door" and "door.v2".
  block->FBlockName = EncodeCodePage(QFileInfo(FileName).completeBaseName());
  TMemoryStream record;
  block->WriteRecordWith(record, members);

  QString error;
  if (!WriteFileAtomically(FileName, record.View(), error)) {
    ShowError(Drawing, QStringLiteral("The block file %1 could not be written: %2").arg(Quoted(FileName), error));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Inserting blocks

TBlock* InsertBlockStream(TDLDrawing& Drawing, std::int32_t LayerIndex, ByteSpan Bytes, double X, double Y,
                          TBlockRefusal* Refusal) {
  if (Refusal) *Refusal = TBlockRefusal::None;
  if (LayerIndex < 0 || LayerIndex >= Drawing.LayerCount()) LayerIndex = 0;
  TLayer* target = Drawing.GetLayer(LayerIndex);
  Drawing.RegisterFigureClass(TBlock::Class());

  // Read and judged aside: nothing of the drawing changes for a damaged block.
  TBlockRefusal refusal = TBlockRefusal::None;
  std::unique_ptr<TBlock> block = ReadBlock(Bytes, target, Drawing, refusal);
  if (!block) {
    if (Refusal) *Refusal = refusal;
    return nullptr;
  }

  if (X == -1.0 && Y == -1.0) {
    X = Drawing.WorkWidth() / 2.0;
    Y = Drawing.WorkHeight() / 2.0;
  }
  // A block far out can be read, yet not be moved to its place: judged again
  // after the move, so that every block that goes in writes a record that
  // reads back.
  const TDoublePoint centre = block->GetCenter();
  block->MoveBy(X - centre.x, Y - centre.y);
  if (!BoundsWithinReach(*block)) {
    if (Refusal) *Refusal = TBlockRefusal::OutOfRange;
    return nullptr;
  }

  // A map scale below 1 is no scale: such a block is taken as it is. The
  // block is rescaled before it joins the drawing, so that a factor that
  // carries its points past the largest double leaves the drawing untouched.
  const std::int32_t blockScale = block->FMapScale;
  const std::int32_t drawingScale = Drawing.MapScale();
  if (blockScale >= 1 && drawingScale >= 1 && blockScale != drawingScale) {
    bool rescale = false;
    switch (Drawing.RescaleToMap()) {
      case TMapRescale::rsAlways: rescale = true; break;
      case TMapRescale::rsAskUser:
        rescale = Drawing.Prompts().Message(QStringLiteral("Confirm"), QString::fromLatin1(kBlockRescaleQuestion),
                                            TMsgButtons::YesNo, TMsgIcon::Question) == TMsgResult::Yes;
        break;
      case TMapRescale::rsNever: break;
    }
    if (rescale) {
      const double k = static_cast<double>(blockScale) / static_cast<double>(drawingScale);
      block->ScaleAbout(block->ReadPoint(1), k, k);
      if (!BoundsWithinReach(*block)) {
        if (Refusal) *Refusal = TBlockRefusal::OutOfRange;
        return nullptr;
      }
    }
  }

  // The record the placed block writes goes in again by the same judgement
  // (a file saved from it, a copy, an undo): a block that reaches too far is
  // refused here rather than written unreadable. Read back, it must be the
  // same figures in the same places: a value its record cannot carry (a
  // radius not a number is written as 0) would put the copy's centre, and so
  // the copy, elsewhere.
  const ByteBuffer record = block->RecordBytes();
  const std::unique_ptr<TBlock> again = ReadBlock(ByteSpan(record.data(), record.size()), target, Drawing, refusal);
  if (!again) {
    if (Refusal) *Refusal = TBlockRefusal::OutOfRange;
    return nullptr;
  }
  if (!SameFigures(*block, *again)) {
    if (Refusal) *Refusal = TBlockRefusal::Damaged;
    return nullptr;
  }

  DeselectAll(Drawing, 0);
  auto* inserted = static_cast<TBlock*>(Drawing.AppendFigure(std::move(block)));
  inserted->FName = inserted->FBlockName + std::to_string(inserted->FHandle);
  inserted->SelectFigure();
  inserted->FKeepRatio = 1;
  Drawing.SetHasSelection();

  // Members that all came from one layer go on the target layer; members of
  // several layers keep theirs.
  const TLayer* first = inserted->FMembers.front()->FLayer;
  const bool oneLayer = std::all_of(inserted->FMembers.begin(), inserted->FMembers.end(),
                                    [first](const std::unique_ptr<TFigure>& m) { return m->FLayer == first; });
  if (oneLayer)
    for (auto& m : inserted->FMembers) m->FLayer = target;

  if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
  Drawing.RecordInsertUndo(inserted, 0);
  Drawing.SetModified(true);
  return inserted;
}

TBlock* InsertBlockFile(TDLDrawing& Drawing, std::int32_t LayerIndex, const QString& FileName, double X, double Y) {
  TBlock* block = nullptr;
  QByteArray bytes;
  QString reason;
  switch (ReadSignedFile(FileName, kBlockSignature, kMaxBlockFileSize, bytes, reason)) {
    case TSignedFile::Failed:
      ShowError(Drawing, QStringLiteral("The block file %1 cannot be read: %2").arg(Quoted(FileName), reason));
      break;
    case TSignedFile::OtherKind: break;
    case TSignedFile::Read: {
      TBlockRefusal refusal = TBlockRefusal::None;
      block = InsertBlockStream(Drawing, LayerIndex, SpanOf(bytes), X, Y, &refusal);
      if (refusal == TBlockRefusal::Damaged)
        ShowError(Drawing, QStringLiteral("The block file %1 is damaged.").arg(Quoted(FileName)));
      else if (refusal == TBlockRefusal::OutOfRange)
        ShowError(Drawing, QStringLiteral("The block file %1 cannot be placed: its points would lie beyond the "
                                          "largest coordinates a drawing holds.")
                               .arg(Quoted(FileName)));
      break;
    }
  }
  Drawing.SetModified(true);
  Drawing.Refresh();
  return block;
}

// ---------------------------------------------------------------------------
// Inserting drawings

namespace {

TFigureGrp* InsertDrawingContent(TDLDrawing& Drawing, std::int32_t LayerIndex, TDrawingFileContent& content) {
  if (!content.HasFigures || !content.Document) return nullptr;
  if (LayerIndex < 0 || LayerIndex >= Drawing.LayerCount()) LayerIndex = 0;
  TLayer* target = Drawing.GetLayer(LayerIndex);

  TDLDrawing& source = *content.Document;
  std::vector<std::unique_ptr<TFigure>> figures;
  while (!source.Figures().empty()) figures.push_back(source.ExtractFigure(source.Figures().back().get()));
  std::reverse(figures.begin(), figures.end());

  std::unique_ptr<TFigureGrp> group = TFigureGrp::Create(target, &Drawing);
  for (auto& f : figures) {
    Adopt(*f, source, Drawing, target);
    group->AddMember(std::move(f));
  }
  group->UpdateCorners();
  TFigure* inserted = Drawing.AppendFigure(std::move(group));
  if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irRead);
  Drawing.SetModified(true);
  return static_cast<TFigureGrp*>(inserted);
}

}  // namespace

TFigureGrp* InsertDrawingStream(TDLDrawing& Drawing, std::int32_t LayerIndex, ByteSpan Bytes, std::string& Message) {
  Message.clear();
  TDrawingFileContent content;
  if (!ReadDrawingFile(Bytes, content, Message)) return nullptr;
  return InsertDrawingContent(Drawing, LayerIndex, content);
}

TFigureGrp* InsertDrawingFile(TDLDrawing& Drawing, std::int32_t LayerIndex, const QString& FileName) {
  if (QFile file(FileName); !file.open(QIODevice::ReadOnly)) {
    ShowError(Drawing, QStringLiteral("The drawing file %1 cannot be read: %2").arg(Quoted(FileName), file.errorString()));
    return nullptr;
  }
  // Read chunk by chunk: a file that is no drawing, or a damaged one, is refused before it is read whole.
  TDrawingFileContent content;
  QString message;
  TFigureGrp* group = nullptr;
  if (ReadDrawingFile(FileName, content, message))
    group = InsertDrawingContent(Drawing, LayerIndex, content);
  else
    ShowError(Drawing, message);
  Drawing.Refresh();
  return group;
}

// ---------------------------------------------------------------------------
// Palette drops

QString BlockPathOf(const QMimeData* Data) {
  const QString type = QString::fromLatin1(kBlockPathMimeType);
  if (!Data || !Data->hasFormat(type)) return {};
  return QString::fromUtf8(Data->data(type));
}

}  // namespace orv
