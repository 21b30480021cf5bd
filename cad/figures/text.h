// TText and TTextPanel: the figures that carry text.
//
// A TText is one line of text with a height in drawing units, an optional
// character width and letter spacing, any rotation and an outlined mode in
// which its letters become a stroked and filled path. Its four points are the
// corners of the box the text takes on the page: point 1 is the anchor (the
// corner at the start of the baseline side), the box runs along the reading
// direction and downwards on the page, and every drawing that measures the
// text brings the box in step with the measured extent.
//
// A TTextPanel is a rectangle whose box holds word-wrapped text placed by one
// of nine alignments; its own outline and fill are never drawn.
//
// Text is kept as code-page bytes; the font's character set says which code
// page (161 Greek, else Western). Both figures store their character set in a
// tag of their own, so Greek text reopens as Greek.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/figures/figure.h"
#include "cad/figures/rectangle.h"

namespace orv {

// Captions of the text panel's alignments (menu items), by alignment value.
inline constexpr const char* kTextAlignmentNames[9] = {
    "Text Top Left",    "Text Top Center",    "Text Top Right",    "Text Middle Left", "Text Middle Center",
    "Text Middle Right", "Text Bottom Left", "Text Bottom Center", "Text Bottom Right"};

// The vertical (1 top, 0 middle, 2 bottom) and horizontal (1 left, 0 centre,
// 2 right) codes of the engine's box text for an alignment value; a value
// outside 0..8 places as the default, middle centre.
void TextAlignmentCodes(std::uint8_t Alignment, std::uint8_t& VAlign, std::uint8_t& HAlign);

class TText : public TFigure {
 public:
  ORV_FIGURE_CLASS(TText, TFigure)

  static constexpr const char* kToolCaption = "Text Tool";
  static constexpr const char* kNewTextPrompt = "Enter Text";
  static constexpr const char* kEditTextPrompt = "Enter New Text";
  // Below this height in pixels a text is neither drawn nor measured.
  static constexpr double kMinPixels = 4.0;

  std::string FText;          // tag 180
  TFont FFont;                // name (181), style (90..93), character set (96); colour = text colour
  double FHeight = 0.0;       // character height in drawing units (221, older 20)
  double FFontWidth = 0.0;    // character width in drawing units, 0 natural (223, older 220)
  double FSpacing = 0.0;      // extra space between characters (222)
  double FTextWidth = 0.0;    // measured extent: pixels after drawing, drawing units after UpdateBox
  double FTextHeight = 0.0;
  std::uint8_t FOutlined = 0;  // tag 94
  std::int32_t FMenuBase = 0;

  // A one-line text anchored at (X, Y) in Color (text and pen colour). With a
  // drawing whose view can measure it, the box takes the measured extent;
  // otherwise all four corners are the anchor until the first drawing.
  static std::unique_ptr<TText> Create(const std::string& Text, double X, double Y, double Height, double FontWidth,
                                       const std::string& FontName, std::uint8_t Charset, TColor Color,
                                       TLayer* Layer, std::uint8_t Permanent, IDrawingServices* Drawing);
  static void Install();

  // The corners from the measured extent (or the estimate 0.8 x height per
  // character when nothing was measured), turned by FAngle2 about the anchor.
  // Nothing without a drawing.
  void UpdateBox();
  // FAngle2 := the direction from point 1 to point 2.
  void UpdateAngle();
  // The text colour as drawn: FPenColor, the layer's text colour for -255,
  // silver when greyed.
  TColor TextColor(std::uint8_t Greyed) const;

  void InitDefaults() override;
  std::string GetTypeName() const override { return "Text"; }
  void BuildGrips(TGripList& List) override;
  bool EditFigure() override;
  void RotateAbout(const TDoublePoint& Centre, double Angle) override;
  void MirrorAbout(const TDoublePoint& A, const TDoublePoint& B) override;
  void ScaleAbout(const TDoublePoint& Base, double XFactor, double YFactor) override;
  bool SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t Style,
                    double Number) override;
  bool HitTest(double X, double Y) override;
  // A square about the anchor that holds the text at any angle, whether or
  // not its box has been measured yet.
  bool GetPaintExtent(TPaintExtent& Extent) const override;
  std::unique_ptr<TFigure> CloneFigure() override;
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  bool RubberBandClick(std::int32_t Step, double X, double Y) override;
  bool GripDragDone(IDrawingServices* Drawing, TModPoint* Grip, TFigure* EditCopy, double X, double Y,
                    TShiftState Flags) override;
  // "Aspect Ratio", "Default Spacing" and "Outlined" at BaseTag..BaseTag + 2.
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  // Style bits and the outlined flag are stored only when set, so a record
  // read into a figure (an undo step too) starts them cleared.
  void ReadTags(TByteReader& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
  // The letter outlines at the current zoom as a group of one polyline per
  // contour (text_outline.cpp); none without a drawing or below 4 pixels.
  std::unique_ptr<TFigure> ExplodeFigure() override;

 private:
  // +1 when world y grows downwards on the screen, else -1.
  static double DirectionFactor(TDLDrawEngine& Engine);
  // The corners for an extent W x H, turned by Angle about the anchor.
  void PlaceCorners(double W, double H, double Angle);
  // Height and character width refitted to the box (with a view to measure on).
  void FitToBox();
};

class TTextPanel : public TRectangle {
 public:
  ORV_FIGURE_CLASS(TTextPanel, TRectangle)

  static constexpr const char* kEditCaption = "Text Panel Content";
  static constexpr const char* kEditPrompt = "Type Text";

  std::string FText;              // tag 180; may hold line breaks
  std::uint8_t FAlignment = 4;    // tag 104, 0..8
  double FHeight = 0.0;           // tag 221
  double FSpacing = 0.0;          // tag 222
  TFont FFont;                    // name (181), style (100..103), character set (105); colour = text colour
  std::int32_t FMenuBase = 0;

  // Always permanent: a panel is never a rubber band.
  static std::unique_ptr<TTextPanel> Create(const TDoublePoint& Corner1, const TDoublePoint& Corner2, TLayer* Layer,
                                            std::uint8_t Permanent, IDrawingServices* Drawing);
  static void Install();

  void InitDefaults() override;
  std::string GetTypeName() const override { return "TTextPanel"; }
  bool EditFigure() override;
  bool SetTextValue(std::int32_t Code, const std::string& Text, std::int32_t Flag, std::int32_t Style,
                    double Number) override;
  // Inside the box only (the panel's outline is never drawn).
  bool HitTest(double X, double Y) override;
  // None: the duplicate and array commands skip text panels.
  std::unique_ptr<TFigure> CloneFigure() override { return nullptr; }
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override;
  // "Text Alignment" (BaseTag) with the nine alignments at BaseTag + 1..9.
  void AddMenuItems(TFigureMenu* Menu, std::int32_t& BaseTag) override;
  void MenuCommand(std::int32_t Tag) override;
  void WriteRecord(TMemoryStream& Stream) override;
  // The style bits start cleared: only the stored ones apply, whatever the
  // drawing's font or the figure had before.
  void ReadTags(TByteReader& Stream) override;
  void ApplyTag(std::uint8_t Tag, const TTaggedItem& Item) override;
};

// What SetTextValue does to a text's font and values, shared by both figures
// (code 6 text, 7 font name, 8 height, 9 character set, 10 colour with the pen
// colour, 11 style, 12..15 bold, italic, underline, strike-out on or off).
// Every code but 10 marks the bounds stale.
bool SetTextFigureValue(TFigure& Figure, std::string& Text, TFont& Font, double& Height, std::int32_t Code,
                    const std::string& Value, std::int32_t Flag, std::int32_t Style, double Number);

}  // namespace orv
