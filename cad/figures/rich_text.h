// TRichText: a box of formatted text, stored as RTF and edited in the
// rich-text editor. The text is laid out at 96 dots per inch on the box's
// page (four units per drawing unit) and placed in its corners, so it turns,
// mirrors and zooms with the box. A red dashed frame shows around it.
//
// The RTF bytes a record brought are kept as they were and written back
// unchanged until an edit changes the text.
#pragma once

#include <QTextDocument>
#include <cstdint>
#include <memory>
#include <string>

#include "cad/figures/embedded_box.h"
#include "cad/figures/rectangle.h"
#include "cad/rtf/rtf.h"

namespace orv {

class TRichText : public TRectangle {
 public:
  ORV_FIGURE_CLASS(TRichText, TRectangle)
  static void Install();

  std::uint8_t FShowFrame = 1;  // tag 91: the red dashed frame

  static std::unique_ptr<TRichText> CreateBox(std::int32_t PenWidth, double X1, double Y1, double X2, double Y2,
                                              std::int32_t PenStyle, TColor PenColor, std::int32_t BrushStyle,
                                              TColor BrushColor, TLayer* Layer, std::uint8_t Permanent,
                                              IDrawingServices* Drawing);

  // The content as stored (tag 150).
  const std::string& Rtf() const { return FRtf; }
  // Replaces the content; the bytes are kept as given.
  void SetRtf(std::string Bytes);
  const QTextDocument& Document() const { return *FDocument; }

  std::string GetTypeName() const override { return "RichText"; }
  void InitDefaults() override;
  // Opens the drawing's rich-text editor (which asks first when the text
  // holds pictures or objects it cannot keep); true when the text changed.
  bool EditFigure() override;
  bool HitTest(double X, double Y) override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  void DrawExtras(TDLDrawEngine& Engine) override;
  void WriteRecord(TMemoryStream& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;

 private:
  std::string FRtf;
  std::unique_ptr<QTextDocument> FDocument;
  std::uint64_t FRevision = 1;  // of the document, for the recorded page
  std::unique_ptr<TRecordedPage> FPage;
  std::uint64_t FPageRevision = 0;
};

}  // namespace orv
