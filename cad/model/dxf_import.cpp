/*
 * Turns a DXF file, or the same bytes in memory, into figures of a drawing. Both entry points wrap
 * their input in a byte source and hand it to ImportFrom, which works in two phases: the whole
 * document is read first, then converted. The reader knows neither the drawing nor the user
 * interface; it makes figures through TDrawingSink and reports through TPromptsHost. An error
 * while reading leaves the drawing untouched, whereas one while converting keeps the figures made
 * so far.
 */
#include "cad/model/dxf_import.h"

#include <QFile>

#include <algorithm>
#include <memory>
#include <new>

#include "cad/model/drawing.h"
#include "cad/model/insertion.h"
#include "cad/model/selection.h"
#include "foundation/codepage/codepage.h"
#include "platform/system/prompts.h"

namespace orv {

namespace {

QString Text(const std::string& Bytes) { return DecodeCodePage(Bytes); }

// The figures of the import through the insertion interface: pen width 1,
// solid, no arrowheads, clear brush, never selected on insertion.
class TDrawingSink : public IDXFFigureSink {
 public:
  explicit TDrawingSink(TDLDrawing& Drawing) : FDrawing(Drawing) {}
  std::int32_t AddLayer(const std::string& Name) override { return FDrawing.AddLayer(Name); }
  // The orv:: prefix is needed here and in the methods below: inside the class the plain name
  // finds the member itself, not the insertion function.
  void AddVertex(std::int32_t Layer, double X, double Y) override { orv::AddVertex(FDrawing, Layer, false, X, Y); }
  void AddLine(std::int32_t Layer, double X1, double Y1, double X2, double Y2, TColor Colour) override {
    orv::AddLine(FDrawing, Layer, 1, X1, Y1, X2, Y2, 0, Colour, 0, false);
  }
  void AddCircle(std::int32_t Layer, double CX, double CY, double Radius, TColor Colour) override {
    orv::AddCircle(FDrawing, Layer, 1, CX, CY, Radius, 0, Colour, 1, 0, false);
  }
  void AddArc(std::int32_t Layer, double CX, double CY, double Radius, double StartAngle, double EndAngle,
              TColor Colour) override {
    orv::AddArc(FDrawing, Layer, 1, CX, CY, Radius, StartAngle, EndAngle, 0, Colour, 1, 0, TArcStyle::asOpen, false);
  }
  void AddText(std::int32_t Layer, const std::string& Text, double X, double Y, double Height,
               TColor Colour) override {
    // Text is the parameter here and hides the function of that name, so the bytes are handed on
    // undecoded.
    orv::AddText(FDrawing, Layer, Text, X, Y, 0.0, Height, 0.0, "Arial", 0, Colour, false);
  }
  void AddPolyline(std::int32_t Layer, const TDoublePointArr& Points, bool Closed, TColor Colour) override {
    orv::AddPolyline(FDrawing, Layer, Points, 1, 0, Colour, 0, 1, 0, Closed, false);
  }
  void AddPolygon(std::int32_t Layer, const TDoublePointArr& Points, TColor Colour) override {
    orv::AddPolygon(FDrawing, Layer, Points, 1, 0, Colour, 1, 0, false);
  }

 private:
  TDLDrawing& FDrawing;
};

// The reader's boxes through the prompts.
class TPromptsHost : public IDXFHost {
 public:
  TPromptsHost(IUserPrompts& Prompts, const TDXFProgress& Progress) : FPrompts(Prompts), FProgress(Progress) {}
  void ReadError(const std::string& Message) override {
    FPrompts.Message(QString::fromLatin1(kDXFReadErrorCaption), Text(Message), TMsgButtons::Ok, TMsgIcon::Warning);
  }
  // Any answer other than Ok, such as closing the box if that yields another result, counts as a
  // refusal.
  bool ReadWarning(const std::string& Message) override {
    return FPrompts.Message(QString::fromLatin1(kDXFReadWarningCaption), Text(Message), TMsgButtons::OkCancel,
                            TMsgIcon::Warning) == TMsgResult::Ok;
  }
  void PlainMessage(const std::string& Message) override {
    FPrompts.Message(QString::fromLatin1(kDXFImportCaption), Text(Message), TMsgButtons::Ok, TMsgIcon::None);
  }
  // Without a progress function the answer is true, so the import runs on.
  bool Progress(Stage S, std::int64_t Done, std::int64_t Total) override {
    return !FProgress || FProgress(S, Done, Total);
  }

 private:
  IUserPrompts& FPrompts;
  // A reference into the caller's options, which must outlive this host.
  const TDXFProgress& FProgress;
};

class TQFileSource : public IDXFByteSource {
 public:
  explicit TQFileSource(QFile& File) : FFile(File) {}
  std::int64_t Read(char* Buffer, std::size_t Size) override {
    const qint64 n = FFile.read(Buffer, static_cast<qint64>(Size));
    // A negative count means failure and becomes an exception; zero is passed on as a plain count.
    if (n < 0) throw DXF_io_error(FFile.errorString().toStdString());
    return n;
  }
  std::int64_t TotalSize() const override { return FFile.size(); }

 private:
  QFile& FFile;
};

void Stopped(IUserPrompts& Prompts, const QString& Name, const QString& Reason) {
  Prompts.Message(QString::fromLatin1(kDXFImportCaption),
                  QStringLiteral("The DXF file %1 could not be imported:\n%2").arg(Name, Reason), TMsgButtons::Ok,
                  TMsgIcon::Error);
}

// The result tells whether conversion was begun, not whether it finished: after the reading phase
// it is true even if an error cuts the conversion short.
bool ImportFrom(TDLDrawing& Drawing, IDXFByteSource& Source, const QString& Name, IUserPrompts& Prompts,
                const TDXFImportOptions& Options) {
  TPromptsHost host(Prompts, Options.Progress);
  std::unique_ptr<DXF_Object> doc;
  try {
    doc = DXF_Object::Create(Source, host);
  } catch (const DXF_cancelled&) {
    // No message here: the stop was asked for, so there is nothing to report.
    return false;
  } catch (const std::bad_alloc&) {
    Stopped(Prompts, Name, QStringLiteral("Not enough memory"));
    return false;
  } catch (const DXF_io_error& e) {
    // This text was made with toStdString in TQFileSource::Read and is UTF-8, so it must not go
    // through Text, which decodes a code page.
    Stopped(Prompts, Name, QString::fromStdString(e.what()));
    return false;
  } catch (const std::exception& e) {
    // An error outside the entities (an insertion with too many attributes
    // in a block definition) ends the reading before any figure is made.
    Stopped(Prompts, Name, Text(e.what()));
    return false;
  }

  // Kinds the reader does not take are told once; a file of nothing else
  // leaves the drawing as it was.
  const std::string skipped = SkippedEntitiesMessage(doc->Skipped);
  // With skipped kinds and no top-level entity the import ends here; with skipped kinds and, say,
  // three usable entities it goes on and the message follows at the end.
  if (!skipped.empty() && doc->TopLevelEntityCount() == 0) {
    host.PlainMessage(skipped);
    return false;
  }

  DXF_Page page;
  page.WorkWidth = Drawing.WorkWidth();
  page.WorkHeight = Drawing.WorkHeight();
  page.VerticalTop = Drawing.VerticalZero() == static_cast<std::int32_t>(TVertZero::vzTop);
  page.HorizontalRight = Drawing.HorizontalZero() == static_cast<std::int32_t>(THorzZero::vzRight);
  TDrawingSink sink(Drawing);
  {
    TRepaintOff off(Drawing);
    try {
      // An index outside the drawing's layers falls back to -1, a new layer. With 3 layers, 0 to 2
      // are kept, while 3 or -5 become -1.
      const std::int32_t into =
          Options.IntoLayer >= 0 && Options.IntoLayer < Drawing.LayerCount() ? Options.IntoLayer : -1;
      // Taken before converting, as it marks where the new figures begin. With 10 figures before
      // and 4 made, the selection loop below runs from 10 to 13; it relies on new figures being
      // added at the end of the list.
      const std::int32_t first = Drawing.FigureCount();
      const std::int32_t layer = doc->ConvertToDrawing(sink, page, Options.PerLayer, Options.ImportPoints,
                                                       Options.Limits, &host, into);
      // Afterwards exactly the imported figures are selected, ready to be moved.
      if (!Options.PerLayer) {
        DeselectAll(Drawing, 0);
        if (into < 0) {
          // A new layer holds nothing but the import, so it can be selected whole. An existing
          // layer may hold older figures, hence the walk by index in the other branch.
          SelectAll(Drawing, layer);
        } else {
          for (std::int32_t i = first; i < Drawing.FigureCount(); ++i)
            if (TFigure* f = Drawing.FigureAt(i); !f->FLockSelect) f->SelectFigure();
          Drawing.SetHasSelection();
          Drawing.RedrawSelection();
        }
      }
    } catch (const DXF_cancelled&) {
      // What was made stays, as after an error.
    } catch (const DXF_limit_reached& e) {
      // An exception from the conversion has also jumped over the selection step above, so the
      // figures made before the limit are not selected here.
      Prompts.Message(QString::fromLatin1(kDXFImportCaption), Text(e.what()), TMsgButtons::Ok, TMsgIcon::Warning);
    } catch (const std::bad_alloc&) {
      Stopped(Prompts, Name, QStringLiteral("Not enough memory"));
    } catch (const std::exception& e) {
      Stopped(Prompts, Name, Text(e.what()));
    }
    // Reached after a complete, a stopped and a failed conversion alike, since the handlers above
    // do not return; listeners hear of the figures that stayed.
    if (Drawing.OnObjectInserted) Drawing.OnObjectInserted(&Drawing, TInsertReason::irInserted);
    Drawing.RepaintNow();
  }
  // Shown after the block has ended, so the repaint guard is already released while the box is
  // open.
  if (!skipped.empty()) host.PlainMessage(skipped);
  return true;
}

}  // namespace

bool ImportDXF(TDLDrawing& Drawing, const QString& FileName, IUserPrompts& Prompts,
               const TDXFImportOptions& Options) {
  QFile file(FileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Stopped(Prompts, FileName, file.errorString());
    return false;
  }
  // The source only refers to the file, so the file is declared first and outlives it.
  TQFileSource source(file);
  return ImportFrom(Drawing, source, FileName, Prompts, Options);
}

// Bytes is a view: the caller keeps the memory valid until the call returns.
bool ImportDXFBytes(TDLDrawing& Drawing, std::string_view Bytes, const QString& Name, IUserPrompts& Prompts,
                    const TDXFImportOptions& Options) {
  DXF_MemorySource source(Bytes);
  return ImportFrom(Drawing, source, Name, Prompts, Options);
}

}  // namespace orv
