// The drawing-file container: writing a document, reading a file aside and a
// document taking what was read.
#include "cad/model/drawing_file.h"

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

#include <fmt/format.h>

#include "cad/model/drawing.h"
#include "cad/figures/group.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "foundation/records/strsplit.h"
#include "foundation/records/tagged.h"

namespace orv {

// ReadContainer and the class it drives reach the staging document's layer list and no-view axis
// corners through these three functions, so what the file code touches inside TDLDrawing stays
// listed in one place.
struct TDrawingFileAccess {
  static TLayerList& Layers(TDLDrawing& Drawing) { return Drawing.FLayers; }
  // A staging document answers the axis corners of the document it reads for.
  static void TakeAxisCorners(TDLDrawing& Drawing, const TDLDrawing& From) {
    // The values land in the no-view fields because a staging document is built without a view. A
    // corner setting in the file overrides them later, through ApplyAxisZero.
    Drawing.FVerticalZeroNoView = static_cast<TVertZero>(From.VerticalZero());
    Drawing.FHorizontalZeroNoView = static_cast<THorzZero>(From.HorizontalZero());
  }
  static void ApplyAxisZero(TDLDrawing& Drawing, const TDocumentSetting& Setting) {
    Drawing.ApplyAxisZeroNoView(Setting);
  }
};

// These four are defaulted here and not in the header, where TDLDrawing is only declared:
// destroying or replacing the unique_ptr to it needs the complete type.
TDrawingFileContent::TDrawingFileContent() = default;
TDrawingFileContent::~TDrawingFileContent() = default;
TDrawingFileContent::TDrawingFileContent(TDrawingFileContent&&) noexcept = default;
TDrawingFileContent& TDrawingFileContent::operator=(TDrawingFileContent&&) noexcept = default;

namespace {

// Document chunk tags.
enum : std::uint8_t {
  // The numbers are the file format, so a tag cannot be renumbered without losing existing files.
  // The tenths tags 23, 25, 26 and 150 are read but not written: SaveToStream puts the same values
  // under 220, 221, 222 and 151 as doubles. Tags 90 to 94 have to stay contiguous, since
  // Document() accepts the byte settings by that range.
  tagBackGround = 21, tagGridColor = 22, tagGridStepTenths = 23, tagGuideColor = 24, tagWorkWidthTenths = 25,
  tagWorkHeightTenths = 26, tagZoomScale = 27, tagMapScale = 28, tagPageColor = 29, tagPageLayout = 90,
  tagPageOrient = 91, tagVerticalZero = 92, tagHorizontalZero = 93, tagRulerSystem = 94, tagGuidesTenths = 150,
  tagGuides = 151, tagGridStep = 220, tagWorkWidth = 221, tagWorkHeight = 222
};

// Joins chunk tags: line start and end, polyline start and end.
enum : std::uint8_t { tagJoinStart = 180, tagJoinEnd = 181, tagPolyJoinStart = 182, tagPolyJoinEnd = 183 };

// The page settings of a document without a view: those a fresh view starts with.
struct TPageDefaults {
  TColor BackGround = clWhite;
  TColor GridColor = clSilver;
  double GridStep = 5.0;
  TColor GuideColor = clGreen;
  std::int32_t ZoomScale = 100;
  TColor PageColor = clWhite;
  TPageLayout PageLayout = TPageLayout::plCustom;
  TPageOrient PageOrient = TPageOrient::poPortrait;
  TVertZero VerticalZero = TVertZero::vzTop;
  THorzZero HorizontalZero = THorzZero::vzLeft;
  TRulerSystem RulerSystem = TRulerSystem::rsMetric;
};

// The size counts the payload alone, neither itself nor the name. ReadContainer depends on this:
// it consumes the size and the name first, and then takes or skips exactly that many bytes.
void WriteChunk(TMemoryStream& S, const char* Name, ByteSpan Payload) {
  S.WriteU32(static_cast<std::uint32_t>(Payload.size()));
  WriteStreamString(S, Name);
  S.Write(Payload);
}

ByteBuffer BitmapFileBytes(const QImage& Image) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QImageWriter writer(&buffer, "BMP");
  writer.write(Image);
  // A reference into the buffer's own array, so the bytes are copied out before the buffer goes
  // out of scope.
  const QByteArray& data = buffer.data();
  return ByteBuffer(data.begin(), data.end());
}

// A figure moved into another document reaches that document from now on,
// and so do the figures it holds; their axis-corner bytes are that document's.
void Rebind(TFigure& Figure, IDrawingServices* Drawing) {
  Figure.FDrawing = Drawing;
  // A null Drawing detaches the figure tree but leaves the corner bytes as they were.
  if (Drawing) {
    Figure.FVertZero = Drawing->VerticalZero();
    Figure.FHorzZero = Drawing->HorizontalZero();
  }
  // Attached figures and group members are separate lists and either can nest further, so both are
  // walked recursively; a figure missed here would go on pointing at the document it came from.
  for (auto& a : Figure.FAttached) Rebind(*a, Drawing);
  if (auto* group = dynamic_cast<TFigureGrp*>(&Figure))
    for (auto& m : group->FMembers) Rebind(*m, Drawing);
}

// Tells ReadContainer which names may be quoted in a message and which chunks to step over. The
// preview counts as known for the message, although its payload is skipped.
bool KnownChunk(std::string_view Name) {
  for (const char* known :
       {kPreviewChunkName, kChunkDocument, kChunkLayers, kChunkFigures, kChunkJoins, kChunkCustomStream})
    if (Name == known) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Reading

class TContainerReader {
 public:
  TContainerReader(TDrawingFileContent& Content, TDLDrawing& Staging, std::string& Message)
      : FContent(Content), FDoc(Staging), FMessage(Message) {}

  // Returns false so that a caller can report and leave in one statement.
  bool Damaged(std::string_view What) {
    FMessage = fmt::format("The drawing file is damaged: {}.", What);
    return false;
  }

  bool Document(TByteReader R);
  bool Layers(TByteReader R, std::vector<std::unique_ptr<TLayer>>& Layers);
  bool Figures(TByteReader R);
  // Returns nothing because a join that cannot be resolved is dropped and does not make the file
  // damaged.
  void Joins(TByteReader R);

 private:
  bool Guides(ByteSpan Blob, bool Tenths);
  void Setting(std::uint8_t Tag, std::int32_t Int, double Real) { FContent.Settings.push_back({Tag, Int, Real}); }

  TDrawingFileContent& FContent;
  TDLDrawing& FDoc;
  std::string& FMessage;
};

bool TContainerReader::Guides(ByteSpan Blob, bool Tenths) {
  // A record is a kind byte followed by the position, either a 4-byte integer in tenths or an
  // 8-byte double. A tenths blob of 10 bytes therefore holds two guides, and one of 11 bytes is
  // refused.
  const std::size_t size = Tenths ? 5 : 9;
  if (Blob.size() % size != 0) return Damaged("a guide line record is cut off");
  for (std::size_t at = 0; at < Blob.size(); at += size) {
    const std::uint8_t kind = Blob[at];
    // The cast to a signed integer keeps positions below zero: a stored -15 becomes -1.5, where
    // the unsigned value would give a huge coordinate.
    const double pos = Tenths ? static_cast<std::int32_t>(LoadU32(Blob.data() + at + 1)) / 10.0
                              : LoadF64(Blob.data() + at + 1);
    // A guide at no finite position could be neither drawn nor hit.
    if (std::isfinite(pos)) FContent.Guides.emplace_back(kind, pos);
  }
  return true;
}

// Walks the tagged items and sorts them first by payload kind, then by tag, so a known tag
// carrying another kind of payload is ignored just like an unknown tag. Settings are appended in
// the order met, which ApplyDocumentSetting's callers rely on.
bool TContainerReader::Document(TByteReader R) {
  TTaggedItem item;
  while (ReadTaggedItem(R, item, kDocumentTagRanges)) {
    if (item.Truncated) return Damaged("the page settings are cut off");
    const std::uint8_t tag = item.Tag;
    switch (item.Kind) {
      case TagPayload::Int32: {
        const std::int32_t v = item.AsInt32();
        switch (tag) {
          case tagGridStepTenths:
          case tagWorkWidthTenths:
          // Int keeps the raw tenths and Real gets the usable value: a stored 55 gives Int 55 and
          // Real 5.5. The old and the new tags can then share one branch when applied.
          case tagWorkHeightTenths: Setting(tag, v, v / 10.0); break;
          case tagBackGround:
          case tagGridColor:
          case tagGuideColor:
          case tagZoomScale:
          case tagPageColor: Setting(tag, v, v); break;
          case tagMapScale:
            Setting(tag, v, v);
            // The figures' own document knows its scale, so its section reads in metres.
            FDoc.SetStoredMapScale(v);
            break;
          default: break;
        }
        break;
      }
      case TagPayload::Byte:
        // Taken from a byte, Int lies between 0 and 255 here, which is why ApplyDocumentSetting
        // tests just the upper bound of these enumerations.
        if (tag >= tagPageLayout && tag <= tagRulerSystem) Setting(tag, item.AsByte(), item.AsByte());
        break;
      case TagPayload::Blob:
        if ((tag == tagGuidesTenths || tag == tagGuides) && !Guides(item.Blob, tag == tagGuidesTenths)) return false;
        break;
      case TagPayload::Double:
        if (tag == tagGridStep || tag == tagWorkWidth || tag == tagWorkHeight) Setting(tag, 0, item.AsDouble());
        break;
      default: break;
    }
  }
  // The loop ends both at the end of the chunk and at a refused item; this flag tells the two
  // apart.
  if (item.Refused) return Damaged("a page setting runs past its chunk");
  return true;
}

// The count comes from the file, so nothing is reserved from it: the list grows by the records
// really present, and an inflated count fails at the first record that is not there. Layers added
// before a failure sit in the staging document, which ReadContainer then discards.
bool TContainerReader::Layers(TByteReader R, std::vector<std::unique_ptr<TLayer>>& Layers) {
  std::uint32_t count = 0;
  if (!R.ReadU32(count)) return Damaged("the layer count is cut off");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    ByteSpan record;
    if (!R.ReadU32(size) || !R.ReadBytes(size, record))
      return Damaged(fmt::format("layer {} of {} runs past its chunk", i + 1, count));
    Layers.push_back(ReadLayerRecord(record, nullptr, &FDoc));
  }
  return true;
}

// Uses the same framing as Layers. Figures are appended in file order, and that order decides
// which of two figures with the same name a join finds.
bool TContainerReader::Figures(TByteReader R) {
  std::uint32_t count = 0;
  if (!R.ReadU32(count)) return Damaged("the figure count is cut off");
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint32_t size = 0;
    ByteSpan record;
    if (!R.ReadU32(size) || !R.ReadBytes(size, record))
      return Damaged(fmt::format("figure {} of {} runs past its chunk", i + 1, count));
    // A class this program does not know yields nothing; the next record is framed on its own.
    if (std::unique_ptr<TFigure> f = ReadFigureRecord(record, nullptr, 1, &FDoc)) FDoc.AppendFigure(std::move(f));
  }
  return true;
}

void TContainerReader::Joins(TByteReader R) {
  // Each name finds the first figure of that name in figure order, as
  // FindFigureByName would; one index instead of a search per join keeps a
  // drawing of many joined lines linear to read.
  std::unordered_map<std::string_view, TFigure*> byName;
  // emplace keeps the first entry for a name, so later duplicates do not replace it. The keys are
  // views of the figures' own names: neither the names nor the figure list may change while the
  // map is in use. An empty chunk builds no index.
  if (!R.AtEnd())
    for (const auto& f : FDoc.Figures()) byName.emplace(f->FName, f.get());
  const auto find = [&byName](const std::string& Name) -> TFigure* {
    const auto it = byName.find(Name);
    return it == byName.end() ? nullptr : it->second;
  };
  while (!R.AtEnd()) {
    std::uint8_t tag = 0;
    std::string text;
    R.ReadU8(tag);
    ReadStreamString(R, text);
    // The line and polyline tags lead to the same two ends, so a polyline's join, written under
    // both pairs, is simply set twice to the same target.
    const bool start = tag == tagJoinStart || tag == tagPolyJoinStart;
    const bool end = tag == tagJoinEnd || tag == tagPolyJoinEnd;
    if (!start && !end) continue;
    TStringArray parts;
    // Exactly two names are needed, the line and then its target: "L1,Box" is resolved, whereas a
    // text that splits into one part or three is passed over.
    if (SplitString(text, ",", parts) != 2) continue;
    // The joining figure has to be a line, but the target may be any kind of figure.
    auto* line = dynamic_cast<TLine*>(find(parts[0]));
    TFigure* target = find(parts[1]);
    if (!line || !target) continue;
    if (start)
      line->SetStartJoin(target);
    else
      line->SetEndJoin(target);
  }
}

// Where a container's bytes come from: memory, or a file read chunk by chunk,
// so that no chunk is read before its size has been checked.
class TContainerSource {
 public:
  virtual ~TContainerSource() = default;
  // The bytes after the position.
  virtual std::uint64_t Left() const = 0;
  // A view of up to N of the next bytes, nothing consumed; valid until the next call.
  virtual ByteSpan Peek(std::size_t N) = 0;
  // A view of the next N bytes (at most Left()), consumed; valid until the next
  // call. False when they cannot be read.
  virtual bool Take(std::size_t N, ByteSpan& Out) = 0;
  // Steps over the next N bytes (at most Left()).
  virtual bool Skip(std::uint64_t N) = 0;
};

// Its views point into the caller's bytes without copying them, so those bytes must outlive the
// source. Each advance is clamped to the size, which keeps the unsigned subtraction in Left() from
// wrapping round.
class TMemorySource final : public TContainerSource {
 public:
  explicit TMemorySource(ByteSpan Bytes) : FBytes(Bytes) {}
  std::uint64_t Left() const override { return FBytes.size() - FPos; }
  ByteSpan Peek(std::size_t N) override { return FBytes.subspan(FPos, std::min<std::size_t>(N, FBytes.size() - FPos)); }
  bool Take(std::size_t N, ByteSpan& Out) override {
    Out = Peek(N);
    FPos += Out.size();
    return Out.size() == N;
  }
  bool Skip(std::uint64_t N) override {
    FPos += static_cast<std::size_t>(std::min<std::uint64_t>(N, Left()));
    return true;
  }

 private:
  ByteSpan FBytes;
  std::size_t FPos = 0;
};

// FBuffer holds the result of the latest Peek or Take, so the next of either invalidates the
// earlier view. The size is the one measured when reading began; if the file turns out shorter,
// Take comes back short and returns false.
class TFileSource final : public TContainerSource {
 public:
  TFileSource(QFile& File, std::uint64_t Size) : FFile(File), FSize(Size) {}
  std::uint64_t Left() const override { return FSize - FPos; }
  ByteSpan Peek(std::size_t N) override {
    // QFile::peek leaves the file position alone, so FPos does not move either.
    FBuffer = FFile.peek(static_cast<qint64>(std::min<std::uint64_t>(N, Left())));
    return View();
  }
  bool Take(std::size_t N, ByteSpan& Out) override {
    FBuffer = FFile.read(static_cast<qint64>(std::min<std::uint64_t>(N, Left())));
    FPos += static_cast<std::uint64_t>(FBuffer.size());
    Out = View();
    return Out.size() == N;
  }
  bool Skip(std::uint64_t N) override {
    FPos += std::min(N, Left());
    // Seeks to an absolute position, so the file follows FPos whatever was peeked before.
    return FFile.seek(static_cast<qint64>(FPos));
  }

 private:
  ByteSpan View() const {
    return ByteSpan(reinterpret_cast<const std::uint8_t*>(FBuffer.constData()), static_cast<std::size_t>(FBuffer.size()));
  }
  QFile& FFile;
  std::uint64_t FSize;
  std::uint64_t FPos = 0;
  QByteArray FBuffer;
};

std::uint32_t MaxChunkSize(std::string_view Name) {
  return Name == kChunkFigures || Name == kChunkJoins ? kMaxFiguresChunkSize : kMaxChunkSize;
}

// Reads the container from In. A read that fails midway (a file that cannot
// be read) is reported as the file ending there.
bool ReadContainer(TContainerSource& In, TDrawingFileContent& Content, std::string& Message,
                   const TDLDrawing* EventsFrom) {
  // Emptied first, so nothing from an earlier read survives. After a failure the settings, guides
  // or custom stream may be partly filled, but Document is still null, and that is what
  // TakeFileContent checks.
  Content = TDrawingFileContent{};
  Message.clear();
  ByteSpan magic;
  // The order of the two tests matters: the comparison runs only once eight bytes are known to be
  // there.
  if (!In.Take(8, magic) || std::memcmp(magic.data(), kDrawingFileSignature, 8) != 0) {
    Message = kNotValidStreamFormat;
    return false;
  }
  // Events and axis corners are set before the first chunk, because layer and figure records are
  // read against this document. It stays local until the whole container has passed, so each early
  // return frees it with whatever it had gathered.
  auto doc = std::make_unique<TDLDrawing>();
  if (EventsFrom) {
    doc->OnLayerInitData = EventsFrom->OnLayerInitData;
    doc->OnLayerLoadData = EventsFrom->OnLayerLoadData;
    TDrawingFileAccess::TakeAxisCorners(*doc, *EventsFrom);
  }
  // The file's layers replace the document's, the base layer included.
  TDrawingFileAccess::Layers(*doc).clear();
  TContainerReader reader(Content, *doc, Message);
  ByteSpan header;
  if (!In.Take(3, header)) return reader.Damaged("it ends inside its header");
  // The header is a 16-bit version and an 8-bit count, as SaveToStream writes them, so a container
  // holds at most 255 chunks.
  const std::uint8_t count = header[2];  // after the version, which is not read
  for (std::uint32_t i = 0; i < count; ++i) {
    // The size and the name, whose cap bounds the bytes looked at.
    TByteReader r(In.Peek(4 + kStringReadCap));
    // r reads from a peeked view, so In has not moved yet. How much of the view belongs to the
    // chunk header is known only once the name has been read.
    std::uint32_t size = 0;
    std::string name;
    if (!r.ReadU32(size)) return reader.Damaged(fmt::format("chunk {} of {} is missing", i + 1, count));
    if (r.AtEnd() || !ReadStreamString(r, name))
      return reader.Damaged(fmt::format("the name of chunk {} is cut off", i + 1));
    // Moves past the size and the name as stored, leaving In at the first payload byte. From here
    // on Left() can be compared directly with size.
    In.Skip(r.Position());
    // Only names this program writes are repeated in a message: the others are any bytes at all.
    const std::string shown = KnownChunk(name) ? "\"" + name + "\"" : fmt::format("{} of {}", i + 1, count);
    // Both size checks come before Take, so a false size cannot make the file source allocate a
    // buffer for it. The end of the file is tested first: an oversized value in a short file is
    // reported as running past the end, not as too large.
    if (size > In.Left()) return reader.Damaged(fmt::format("chunk {} runs past the end of the file", shown));
    if (size > MaxChunkSize(name))
      return reader.Damaged(fmt::format("chunk {} is larger than {} MiB", shown, MaxChunkSize(name) >> 20));
    if (!KnownChunk(name) || name == kPreviewChunkName) {
      // Any other chunk, the preview included, is stepped over by its size.
      if (!In.Skip(size)) return reader.Damaged(fmt::format("chunk {} runs past the end of the file", shown));
      continue;
    }
    ByteSpan payload;
    if (!In.Take(size, payload)) return reader.Damaged(fmt::format("chunk {} runs past the end of the file", shown));
    // A view that the next call on In may invalidate, so each branch below has to be done with it
    // within this pass.
    const TByteReader chunk(payload);
    // The chunks are handled as they come, with no second pass, so their order in the file
    // matters: Document before Figures for the axis corners and the map scale, and Figures before
    // Joins, which can only find figures already appended. SaveToStream writes them in that order.
    if (name == kChunkDocument) {
      if (!reader.Document(chunk)) return false;
      // The page settings come before the figures: these are made for the axis corners the file sets.
      for (const TDocumentSetting& s : Content.Settings) TDrawingFileAccess::ApplyAxisZero(*doc, s);
    } else if (name == kChunkLayers) {
      if (!reader.Layers(chunk, TDrawingFileAccess::Layers(*doc))) return false;
    } else if (name == kChunkFigures) {
      if (!reader.Figures(chunk)) return false;
      Content.HasFigures = true;
    } else if (name == kChunkJoins) {
      reader.Joins(chunk);
    } else if (name == kChunkCustomStream) {
      Content.CustomStream = std::make_unique<TMemoryStream>(chunk.Frame());
    }
  }
  // The writer puts nothing after the last chunk it counts.
  if (In.Left() == 1) return reader.Damaged("1 byte follows its last chunk");
  if (In.Left() > 1) return reader.Damaged(fmt::format("{} bytes follow its last chunk", In.Left()));
  // The only place where Document is set, so a non-null one means the container was read to its
  // end.
  Content.Document = std::move(doc);
  return true;
}

}  // namespace

bool ReadDrawingFile(ByteSpan Bytes, TDrawingFileContent& Content, std::string& Message,
                     const TDLDrawing* EventsFrom) {
  TMemorySource source(Bytes);
  return ReadContainer(source, Content, Message, EventsFrom);
}

bool ReadDrawingFile(const QString& FileName, TDrawingFileContent& Content, QString& Message,
                     const TDLDrawing* EventsFrom) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Message = file.errorString();
    return false;
  }
  const qint64 size = file.size();
  std::string message;
  // A size of zero or below becomes 0; Left() is then 0 and the read fails at the signature.
  TFileSource source(file, size > 0 ? static_cast<std::uint64_t>(size) : 0);
  const bool read = ReadContainer(source, Content, message, EventsFrom);
  // Asked before the result of the read is used: a disk error looks to ReadContainer like a file
  // that ends early, and the system's reason is the more useful one. The content is emptied even
  // if the container itself seemed complete.
  if (file.error() != QFileDevice::NoError) {
    Content = TDrawingFileContent{};
    Message = file.errorString();
    return false;
  }
  if (read) return true;
  // Latin-1 is enough because the messages consist of fixed text, numbers and the chunk names of
  // this program.
  Message = QString::fromLatin1(message.data(), static_cast<qsizetype>(message.size()));
  return false;
}

bool WriteFileAtomically(const QString& FileName, ByteSpan Bytes, QString& Error) {
  // QSaveFile writes to a temporary file and renames it over the target in commit(), so each
  // failure path below leaves the old file in place.
  QSaveFile file(FileName);
  if (!file.open(QIODevice::WriteOnly)) {
    Error = file.errorString();
    return false;
  }
  const auto size = static_cast<qint64>(Bytes.size());
  if (file.write(reinterpret_cast<const char*>(Bytes.data()), size) != size) {
    // Taken before cancelWriting, while the error still describes the failed write.
    Error = file.errorString();
    file.cancelWriting();
    return false;
  }
  if (!file.commit()) {
    Error = file.errorString();
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// TDLDrawing

TFigure* TDLDrawing::FindFigureByName(std::string_view Name) const {
  // Searches the document's own list and not group members or attached figures. With duplicate
  // names the first in figure order wins, and null means no such figure.
  for (const auto& f : FFigures)
    if (f->FName == Name) return f.get();
  return nullptr;
}

void TDLDrawing::SaveToStream(TMemoryStream& S) {
  // The count is fixed before the host may touch the custom stream.
  const bool preview = FSaveWithPreview;
  const bool custom = FCustomStream != nullptr;
  S.Write(kDrawingFileSignature, sizeof kDrawingFileSignature);
  S.WriteU16(static_cast<std::uint16_t>(kFileVersion));
  // Document, Layers, Figures and Joins are written unconditionally, hence 4; with a preview and
  // no custom stream the count is 5. It must equal the chunks that follow, since the reader
  // refuses a missing chunk as well as bytes after the last one.
  S.WriteU8(static_cast<std::uint8_t>(4 + (preview ? 1 : 0) + (custom ? 1 : 0)));

  if (preview) {
    const ByteBuffer bmp = BitmapFileBytes(MakePreviewBitmap());
    WriteChunk(S, kPreviewChunkName, ByteSpan(bmp.data(), bmp.size()));
  }

  {
    TMemoryStream d;
    const TPageDefaults none;
    // Without a view the view's settings come from the defaults, while size, scale, axis corners
    // and ruler are asked of the document itself. Either way the same tags are written.
    const IDrawingView* v = View();
    WriteTaggedInt32(tagBackGround, d, v ? v->BackGround() : none.BackGround);
    WriteTaggedInt32(tagGridColor, d, v ? v->GridColor() : none.GridColor);
    WriteTaggedDouble(tagGridStep, d, v ? v->GridStep() : none.GridStep);
    WriteTaggedInt32(tagGuideColor, d, v ? v->GuideColor() : none.GuideColor);
    // The work size has to stay ahead of the layout and orientation: settings are applied in file
    // order, and setting the size switches the layout.
    WriteTaggedDouble(tagWorkWidth, d, WorkWidth());
    WriteTaggedDouble(tagWorkHeight, d, WorkHeight());
    WriteTaggedInt32(tagZoomScale, d, v ? v->ZoomScale() : none.ZoomScale);
    WriteTaggedInt32(tagMapScale, d, FMapScale);
    WriteTaggedInt32(tagPageColor, d, v ? v->PageColor() : none.PageColor);
    WriteTaggedByte(tagPageLayout, d, static_cast<std::uint8_t>(v ? v->PageLayout() : none.PageLayout));
    WriteTaggedByte(tagPageOrient, d, static_cast<std::uint8_t>(v ? v->PageOrient() : none.PageOrient));
    WriteTaggedByte(tagVerticalZero, d, static_cast<std::uint8_t>(VerticalZero()));
    WriteTaggedByte(tagHorizontalZero, d, static_cast<std::uint8_t>(HorizontalZero()));
    WriteTaggedByte(tagRulerSystem, d, static_cast<std::uint8_t>(RulerSystem()));
    if (v && !v->Guides().empty()) {
      TMemoryStream g;
      // One kind byte and one double make the 9-byte record that Guides() expects for this tag. A
      // page without guides gets no such item.
      for (const TGuideLine& l : v->Guides()) {
        g.WriteU8(l.FKind);
        g.WriteF64(l.FPosition);
      }
      WriteTaggedStream(tagGuides, d, g);
    }
    WriteChunk(S, kChunkDocument, d.View());
  }

  {
    TMemoryStream l;
    l.WriteU32(static_cast<std::uint32_t>(FLayers.size()));
    for (auto& layer : FLayers) {
      TMemoryStream record;
      WriteLayerRecord(*layer, record, this);
      WriteFramedRecord(l, record.View());
    }
    WriteChunk(S, kChunkLayers, l.View());
  }

  {
    TMemoryStream f;
    f.WriteU32(static_cast<std::uint32_t>(FFigures.size()));
    for (auto& figure : FFigures) {
      TMemoryStream record;
      figure->WriteRecord(record);
      WriteFramedRecord(f, record.View());
      // Raised once the figure's record is complete, so changes a handler makes to that figure
      // miss this file. A handler must not add or remove figures: the loop is walking the list,
      // and its count is already written.
      if (OnObjectSaved) OnObjectSaved(this, figure.get());
    }
    WriteChunk(S, kChunkFigures, f.View());
  }

  {
    TMemoryStream j;
    auto join = [&](std::uint8_t Tag, const TFigure& From, const TFigure* To) {
      // A line "L1" starting at "Box" gives tag 180 with the text "L1,Box"; an end without a
      // target writes nothing. Figures are identified by name alone, so a target that shares its
      // name is read back as the first figure so called.
      if (To) WriteTaggedString(Tag, j, From.FName + "," + To->FName);
    };
    for (auto& figure : FFigures) {
      const auto* line = dynamic_cast<const TLine*>(figure.get());
      if (!line) continue;
      join(tagJoinStart, *line, line->FStartJoin);
      join(tagJoinEnd, *line, line->FEndJoin);
      // A polyline is a line too: its joins go under both pairs of tags.
      if (dynamic_cast<const TPolyline*>(line)) {
        join(tagPolyJoinStart, *line, line->FStartJoin);
        join(tagPolyJoinEnd, *line, line->FEndJoin);
      }
    }
    WriteChunk(S, kChunkJoins, j.View());
  }

  if (FCustomStream) FCustomStream->SetPosition(0);
  // Raised even when there is no stream. One that the handler creates now is left out of this
  // file, because the chunk count was settled without it.
  if (OnCustomStreamUpdate) OnCustomStreamUpdate(this);
  if (custom) {
    // A host that dropped the stream while updating it still gets the chunk the count promised.
    const TMemoryStream empty;
    WriteChunk(S, kChunkCustomStream, FCustomStream ? FCustomStream->View() : empty.View());
  }
}

// Saving also ends the undo history, so changes made before a save cannot be undone after it.
void TDLDrawing::MarkSaved() {
  ClearUndo();
  SetModified(false);
}

// The whole container is built in memory before the file is touched. MarkSaved runs only after the
// replacement has succeeded, so a failed save keeps both the undo history and the modified flag.
// Error may be null.
bool TDLDrawing::SaveToFile(const QString& FileName, QString* Error) {
  TMemoryStream s;
  SaveToStream(s);
  QString error;
  if (!WriteFileAtomically(FileName, s.View(), error)) {
    if (Error) *Error = error;
    return false;
  }
  MarkSaved();
  return true;
}

bool TDLDrawing::LoadFromStream(ByteSpan Bytes, std::string* Error) {
  TDrawingFileContent content;
  std::string message;
  // Passing this document lends its layer events and axis corners to the staging document; nothing
  // here changes until TakeFileContent runs.
  if (!ReadDrawingFile(Bytes, content, message, this)) {
    if (Error) *Error = message;
    return false;
  }
  TakeFileContent(content);
  return true;
}

bool TDLDrawing::LoadFromFile(const QString& FileName, QString* Error) {
  TDrawingFileContent content;
  QString message;
  if (!ReadDrawingFile(FileName, content, message, this)) {
    if (Error) *Error = message;
    return false;
  }
  TakeFileContent(content);
  return true;
}

void TDLDrawing::ApplyDocumentSetting(const TDocumentSetting& S) {
  // Handled ahead of the view test because the scale belongs to the document and is needed with or
  // without a view.
  if (S.Tag == tagMapScale) {
    SetStoredMapScale(S.Int);
    return;
  }
  IDrawingView* v = View();
  if (!v) {
    // With no view just the two axis corners have somewhere to go; the other settings are dropped.
    ApplyAxisZeroNoView(S);
    return;
  }
  switch (S.Tag) {
    case tagBackGround: v->SetBackGround(S.Int); break;
    case tagGridColor: v->SetGridColor(S.Int); break;
    case tagGuideColor: v->SetGuideColor(S.Int); break;
    case tagPageColor: v->SetPageColor(S.Int); break;
    case tagZoomScale: v->SetZoomScale(S.Int); break;
    case tagGridStepTenths:
    case tagGridStep: v->SetGridStep(S.Real); break;
    case tagWorkWidthTenths:
    case tagWorkWidth: v->SetWorkWidth(S.Real); break;
    case tagWorkHeightTenths:
    case tagWorkHeight: v->SetWorkHeight(S.Real); break;
    // Enumerations outside their ranges are no settings of ours.
    case tagPageLayout:
      if (S.Int <= static_cast<std::int32_t>(TPageLayout::plCustom)) v->SetPageLayout(static_cast<TPageLayout>(S.Int));
      break;
    case tagPageOrient:
      if (S.Int <= 1) v->SetPageOrient(static_cast<TPageOrient>(S.Int));
      break;
    case tagVerticalZero:
      if (S.Int <= 1) v->SetVerticalZero(static_cast<TVertZero>(S.Int));
      break;
    case tagHorizontalZero:
      if (S.Int <= 1) v->SetHorizontalZero(static_cast<THorzZero>(S.Int));
      break;
    case tagRulerSystem:
      if (S.Int <= 1) v->SetRulerSystem(static_cast<TRulerSystem>(S.Int));
      break;
    default: break;
  }
}

void TDLDrawing::ApplyAxisZeroNoView(const TDocumentSetting& S) {
  // A value other than 0 or 1 leaves the present corner in place.
  if (S.Int < 0 || S.Int > 1) return;
  if (S.Tag == tagVerticalZero)
    FVerticalZeroNoView = static_cast<TVertZero>(S.Int);
  else if (S.Tag == tagHorizontalZero)
    FHorizontalZeroNoView = static_cast<THorzZero>(S.Int);
}

// Replaces the whole drawing with a content read aside. The steps depend on each other: the old
// figures go first, then the settings set the axis corners, then layers and figures move in and
// are bound to this document, and the flags and notifications come last. A content without a
// Document, as a failed read leaves it, changes none of the figures, layers or settings.
void TDLDrawing::TakeFileContent(TDrawingFileContent& Content) {
  FiguresChanged();
  if (!Content.Document) return;
  TDLDrawing& source = *Content.Document;
  IDrawingView* v = View();
  // Remembered so that a caller who had already turned repainting off finds it still off
  // afterwards.
  const bool repaint = v && v->RepaintEnabled();
  if (v) v->SetRepaintEnabled(false);

  // Raised while the old figures, layers and guides are all still present, so a handler can look
  // at them one last time.
  if (OnBeforeClear) OnBeforeClear(this);
  ClearUndo();
  FreeAllFigures();
  FRetired.clear();
  if (v) v->Guides().clear();

  // A file without a scale of its own leaves none unused.
  FUnusedStoredMapScale.reset();
  // Comes before the figures are taken: Rebind copies this document's axis corners into each of
  // them, and those must already be the file's.
  for (const TDocumentSetting& s : Content.Settings) ApplyDocumentSetting(s);

  FLayers = std::move(source.FLayers);
  source.FLayers.clear();
  // A file with no layers still leaves one, so layer index 0, the fallback below, exists.
  if (FLayers.empty()) FLayers.push_back(std::make_unique<TLayer>(kBaseLayerName));
  TDLDrawEngine* engine = Engine();
  for (auto& l : FLayers) l->FEngine = engine;
  AxisZeroChanged();
  if (v) {
    // The active layer is kept by index where the new list reaches that far: with three layers,
    // index 2 stays and index 5 becomes 0.
    if (v->ActiveLayer() >= LayerCount()) v->SetActiveLayer(0);
    v->Guides() = std::move(Content.Guides);
  } else if (FActiveLayerNoView >= LayerCount()) {
    FActiveLayerNoView = 0;
  }

  // Only the owning pointers move, not the figures themselves, so the joins between lines and
  // their targets that Joins() resolved stay valid.
  TFigureList figures = std::move(source.FFigures);
  source.FFigures.clear();
  for (auto& f : figures) {
    // Done before the figure is appended, so that AppendFigure and the insert event already see it
    // belonging to this document.
    Rebind(*f, this);
    AppendFigure(std::move(f));
    if (OnObjectInserted) OnObjectInserted(this, TInsertReason::irRead);
  }

  // A file without the chunk clears any stream held before, and no loaded event is raised. When
  // there is one, it is rewound so that the host reads from its start.
  FCustomStream = std::move(Content.CustomStream);
  if (FCustomStream) {
    FCustomStream->SetPosition(0);
    if (OnCustomStreamLoaded) OnCustomStreamLoaded(this);
  }
  // Frees the staging document now that its layers and figures have been moved out, and leaves the
  // caller an empty content.
  Content = TDrawingFileContent{};

  // Placed after the setters, appends and handlers above, so a freshly loaded drawing counts as
  // unmodified whatever they did to the flag.
  SetModified(false);
  // Restored before Refresh, so the finished drawing is refreshed with the caller's own repaint
  // state in force.
  if (v) v->SetRepaintEnabled(repaint);
  Refresh();
  DocumentChanged();
}

}  // namespace orv
