#include "cad/render/engine.h"

#include "render_test_util.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainter>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <vector>
#include <limits>
#include <cmath>
#include <numbers>

namespace orv {
namespace {

using test::BindIdentity;
using test::BindScaled;
using test::InkBox;
using test::InkCount;
using test::IsInk;
using test::WhiteImage;

constexpr double kPi = std::numbers::pi;

TFont MakeFont(const char* Name, TColor Color = clBlack) {
  TFont F;
  F.Name = Name;
  F.Color = Color;
  return F;
}

using TextTest = test::TImageTest<300, 200>;

TEST_F(TextTest, NothingBelowFourPixels) {
  BindScaled(Engine, Canvas, 0.5, 0, 0, 200);  // heights are halved
  int H = -7, W = -7;
  Engine.DrawRotatedText(DoublePoint(20, 100), 0, "Tiny", MakeFont("Arial"), 7.8, 0, 0, H, W);  // 3.9 px
  EXPECT_EQ(H, -7);
  EXPECT_EQ(W, -7);
  double MW = -1, MH = -1;
  Engine.MeasureSpacedText(MW, MH, "Tiny", MakeFont("Arial"), 7.8, 0, 0);
  EXPECT_EQ(MW, -1);
  EXPECT_EQ(MH, -1);
  Engine.DrawCaption(DoublePoint(100, 100), clBlack, "Tiny", "Arial", 7.8);
  EXPECT_EQ(InkCount(Done()), 0);

  Engine.DrawRotatedText(DoublePoint(20, 100), 0, "Tiny", MakeFont("Arial"), 8.0, 0, 0, H, W);  // 4.0 px
  EXPECT_GT(InkCount(Done()), 0);
  EXPECT_GE(H, 3);
  EXPECT_GT(W, 0);
  Engine.MeasureSpacedText(MW, MH, "Tiny", MakeFont("Arial"), 8.0, 0, 0);
  EXPECT_NEAR(MH, 8.0, 2.0);  // back in world units
}

// A positive font height is the cell height (ascent + descent), not the em size.
TEST(TextMetrics, CellHeightMatchesTheRequestedHeight) {
  TCanvas C;
  for (const char* Name : {"Tahoma", "Arial", "Courier New", "Times New Roman"}) {
    for (const int H : {4, 5, 8, 13, 20, 24, 37, 61, 100, 250}) {
      C.Font.Name = Name;
      C.Font.Height = H;
      const TTextMetric M = C.GetTextMetrics();
      EXPECT_NEAR(M.Height, H, 1) << Name << " " << H;
      EXPECT_NEAR(C.TextExtent(QStringLiteral("Ag")).cy, H, 1) << Name << " " << H;
    }
  }
}

TEST(TextMetrics, ProgramFontsResolveToMetricCompatibleFonts) {
  TCanvas C;
  const struct {
    const char* Name;
    QStringList Accepted;
  } Cases[] = {{"Arial", {"Arial", "Liberation Sans"}},
               {"Courier New", {"Courier New", "Liberation Mono"}},
               {"Times New Roman", {"Times New Roman", "Liberation Serif"}},
               {"Tahoma", {"Tahoma", "DejaVu Sans"}}};
  for (const auto& Case : Cases) {
    C.Font.Name = Case.Name;
    const QString Family = QFontInfo(C.QtFont()).family();
    EXPECT_TRUE(Case.Accepted.contains(Family)) << Case.Name << " -> " << Family.toStdString();
  }
}

TEST_F(TextTest, UnturnedTextHangsFromItsAnchor) {
  int H = 0, W = 0;
  Engine.DrawRotatedText(DoublePoint(50, 40), 0, "HHH", MakeFont("Arial"), 40, 0, 0, H, W);
  const QRect Ink = InkBox(Done());
  EXPECT_GE(Ink.top(), 40);
  EXPECT_LE(Ink.top(), 40 + 12);  // below the internal leading
  EXPECT_GE(Ink.left(), 50);
  EXPECT_LE(Ink.left(), 50 + 6);
  EXPECT_LE(Ink.bottom(), 40 + H);
  EXPECT_NEAR(Ink.width(), W, 8);
}

// The angle turns as the device does (y down): with world y up a figure passes
// its angle negated, and the text then turns counterclockwise on the screen.
TEST_F(TextTest, RotatedInkFollowsTheTurnedBaseline) {
  BindScaled(Engine, Canvas, 1.0, 0, 0, 200);
  Canvas.Font.Name = "Arial";
  int H = 0, W = 0;
  const double Angle = 30 * kPi / 180;
  Engine.DrawRotatedText(DoublePoint(30, 30), -Angle, "MMMMMMMMMMMMMMMMMM", MakeFont("Arial"), 14, 0, 0, H, W);
  Done();
  double N = 0, SX = 0, SY = 0, SXX = 0, SXY = 0;
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X)
      if (IsInk(Img, X, Y)) {
        N += 1, SX += X, SY += Y, SXX += double(X) * X, SXY += double(X) * Y;
      }
  ASSERT_GT(N, 100);
  const double Slope = (N * SXY - SX * SY) / (N * SXX - SX * SX);
  EXPECT_NEAR(Slope, -std::tan(Angle), 0.06);
  const QRect Ink = InkBox(Img);
  EXPECT_NEAR(Ink.left(), 30, 4);
  EXPECT_NEAR(Ink.right(), 30 + W * std::cos(Angle) + H * std::sin(Angle), 6);
}

TEST_F(TextTest, SpacingAndCharacterWidth) {
  int H0 = 0, W0 = 0, HS = 0, WS = 0, HW = 0, WW = 0;
  const std::string Text = "abcdefgh";  // 8 characters
  Engine.DrawRotatedText(DoublePoint(5, 5), 0, Text, MakeFont("Arial"), 20, 0, 0, H0, W0);
  Engine.DrawRotatedText(DoublePoint(5, 50), 0, Text, MakeFont("Arial"), 20, 0, 4, HS, WS);
  const int Natural = Canvas.GetTextMetrics().AveCharWidth;
  Engine.DrawRotatedText(DoublePoint(5, 100), 0, Text, MakeFont("Arial"), 20, 2.0 * Natural, 0, HW, WW);
  Done();
  EXPECT_NEAR(WS - W0, 7 * 4, 1);  // the spacing after the last character is not counted
  EXPECT_NEAR(WW, 2 * W0, 0.1 * W0);
  EXPECT_EQ(HS, H0);
  EXPECT_EQ(Canvas.CharacterExtra, 0);  // set back after drawing
  const QRect Spaced = InkBox(Img.copy(0, 45, 300, 40));
  const QRect Plain = InkBox(Img.copy(0, 0, 300, 40));
  EXPECT_NEAR(Spaced.width() - Plain.width(), 28, 3);
}

TEST_F(TextTest, MeasureAgreesWithDrawingInWorldUnits) {
  BindScaled(Engine, Canvas, 2.0, 0, 0, 200);
  int H = 0, W = 0;
  Engine.DrawRotatedText(DoublePoint(5, 60), 0, "Measure me", MakeFont("Tahoma"), 12, 0, 1, H, W);
  double MW = 0, MH = 0;
  Engine.MeasureSpacedText(MW, MH, "Measure me", MakeFont("Tahoma"), 12, 0, 1);
  EXPECT_DOUBLE_EQ(MW, W / 2.0);
  EXPECT_DOUBLE_EQ(MH, H / 2.0);
  EXPECT_NEAR(MH, 12, 0.5);
}

TEST_F(TextTest, FitTextToLine) {
  double CW = 7, HT = 9;
  Engine.FitTextToLine(DoublePoint(0, 0), DoublePoint(100, 0), DoublePoint(100, 12), DoublePoint(0, 12), "",
                       MakeFont("Arial"), 0, CW, HT);
  EXPECT_EQ(CW, 7);  // an empty text leaves both unchanged
  EXPECT_EQ(HT, 9);

  // The start width round(line / characters) + 1 is kept when the text fits.
  const QString Text = QStringLiteral("iiiiii");
  Engine.FitTextToLine(DoublePoint(0, 0), DoublePoint(150, 0), DoublePoint(150, 20), DoublePoint(0, 20),
                       Text.toStdString(), MakeFont("Arial"), 0, CW, HT);
  EXPECT_EQ(HT, 20);
  EXPECT_EQ(CW, 26);
  EXPECT_EQ(Canvas.Font.Width, 26);  // the fitted font stays in the canvas
  EXPECT_EQ(Canvas.Font.Height, 20);

  // Wide letters: narrowed to the widest font that still fits.
  const QString Wide = QStringLiteral("WWWWWW");
  Engine.FitTextToLine(DoublePoint(0, 0), DoublePoint(150, 0), DoublePoint(150, 20), DoublePoint(0, 20),
                       Wide.toStdString(), MakeFont("Arial"), 0, CW, HT);
  EXPECT_GT(CW, 0);
  EXPECT_LT(CW, 26);
  EXPECT_LE(Canvas.TextExtent(Wide).cx, 150);
  Canvas.Font.Width = SafeRound(CW) + 1;
  EXPECT_GT(Canvas.TextExtent(Wide).cx, 150);

  // A huge line ends quickly.
  const auto Start = std::chrono::steady_clock::now();
  Engine.FitTextToLine(DoublePoint(0, 0), DoublePoint(1e12, 0), DoublePoint(1e12, 20), DoublePoint(0, 20), "ab",
                       MakeFont("Arial"), 0, CW, HT);
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(5));
  EXPECT_TRUE(std::isfinite(CW));
}

TEST_F(TextTest, CaptionIsCentredOnItsPoint) {
  Engine.DrawCaption(DoublePoint(150, 100), clBlack, "Centred", "Arial", 24);
  const QRect Ink = InkBox(Done());
  EXPECT_NEAR(Ink.center().x(), 150, 3);
  EXPECT_NEAR(Ink.center().y(), 100, 4);
}

TEST_F(TextTest, XorLabelTwiceRestoresTheDrawing) {
  for (int Y = 0; Y < Img.height(); ++Y)
    for (int X = 0; X < Img.width(); ++X) Img.setPixel(X, Y, qRgb(X & 0xFF, Y, 128));
  const QImage Before = Img.copy();
  Engine.DrawXorLabel(DoublePoint(40, 50), clLime, "Label 12.5", "Tahoma", 10);
  EXPECT_NE(Done(), Before);
  Engine.DrawXorLabel(DoublePoint(40, 50), clLime, "Label 12.5", "Tahoma", 10);
  EXPECT_EQ(Done(), Before);
}

TEST_F(TextTest, ExtremeSizesAndAnglesStayBounded) {
  const double Nan = std::numeric_limits<double>::quiet_NaN();
  const double Inf = std::numeric_limits<double>::infinity();
  const auto Start = std::chrono::steady_clock::now();
  int H = 0, W = 0;
  for (const double Height : {1e6, 1e12, Inf, Nan})
    for (const double Value : {0.0, 1e9, -1e9, Nan, Inf})
      Engine.DrawRotatedText(DoublePoint(10, 10), Value, "Ab", MakeFont("Arial"), Height, Value, Value, H, W);
  double MW = 0, MH = 0;
  Engine.MeasureSpacedText(MW, MH, "Ab", MakeFont("Arial"), 1e300, 1e300, -1e300);
  Engine.DrawBoxText(DoublePoint(Nan, 0), DoublePoint(Inf, 0), DoublePoint(1e300, 1e300), DoublePoint(0, Nan),
                     "Box text", 0, 0);
  Engine.DrawCaption(DoublePoint(Inf, Nan), clBlack, "Caption", "Arial", 1e12);
  Engine.DrawXorLabel(DoublePoint(Nan, 1e300), clBlack, "Label", "Arial", 1000000);
  Done();
  EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(20));
}

class BoxTextTest : public TextTest {
 protected:
  // Box (20, 40) - (220, 160) on the device, corners P1..P4 around it.
  void DrawBox(std::uint8_t VAlign, std::uint8_t HAlign, const std::string& Text) {
    Engine.SelectBoxFont("Arial", 0, 16, 0, 0, 0, 0, clBlack);
    Engine.DrawBoxText(DoublePoint(20, 40), DoublePoint(220, 40), DoublePoint(220, 160), DoublePoint(20, 160), Text,
                       VAlign, HAlign);
    Done();
  }
  const std::string Words = "one two three four five six seven eight nine ten eleven twelve";
};

TEST_F(BoxTextTest, BottomAlignmentPutsTheLastLineOnTheBottomEdge) {
  DrawBox(2, 1, Words);
  const QRect Ink = InkBox(Img);
  const int Descent = Canvas.GetTextMetrics().Descent;
  EXPECT_LE(Ink.bottom(), 159);
  EXPECT_GE(Ink.bottom(), 159 - Descent - 1);
  EXPECT_GT(Ink.height(), 16 + 8);  // wrapped onto more than one line
  EXPECT_GE(Ink.left(), 20);
  EXPECT_LE(Ink.right(), 219);
}

TEST_F(BoxTextTest, TopAndMiddleAlignment) {
  DrawBox(1, 2, "right");
  const QRect Top = InkBox(Img);
  EXPECT_GE(Top.top(), 40);
  EXPECT_LE(Top.top(), 40 + 6);
  EXPECT_NEAR(Top.right(), 219, 2);
  Img.fill(Qt::white);
  DrawBox(0, 0, "middle");
  const QRect Mid = InkBox(Img);
  EXPECT_NEAR((Mid.top() + Mid.bottom()) / 2.0, 100, 4);
  EXPECT_NEAR((Mid.left() + Mid.right()) / 2.0, 120, 3);
}

TEST_F(BoxTextTest, TurnedBoxTurnsItsText) {
  // The box stands upright: P1 at the bottom, P2 straight above it on the screen.
  Engine.SelectBoxFont("Arial", 0, 16, 0, 0, 0, 0, clBlack);
  Engine.DrawBoxText(DoublePoint(100, 190), DoublePoint(100, 10), DoublePoint(140, 10), DoublePoint(140, 190),
                     "Upright text", 1, 1);
  Done();
  const QRect Ink = InkBox(Img);
  EXPECT_GT(Ink.height(), 2 * Ink.width());  // the line runs up the screen
  EXPECT_GE(Ink.left(), 99);
  EXPECT_LE(Ink.right(), 141);
  EXPECT_TRUE(Canvas.WorldTransform().isIdentity());  // the transform is reset afterwards
}

TEST_F(TextTest, SelectBoxFontAndRestoreFont) {
  const TCanvasFont Saved = Canvas.Font;
  const TCanvasFont Box = Engine.SelectBoxFont("Times New Roman", fsBold, 20, 8, 2, kPi / 2, GREEK_CHARSET, clRed);
  EXPECT_EQ(Box.Name, "Times New Roman");
  EXPECT_EQ(Box.Height, 20);
  EXPECT_EQ(Box.Width, 8);
  EXPECT_EQ(Box.Escapement, 900);
  EXPECT_EQ(Box.Charset, GREEK_CHARSET);
  EXPECT_EQ(Canvas.CharacterExtra, 2);
  EXPECT_EQ(Canvas.BkMode, bkTransparent);
  Engine.RestoreFont(Saved);
  EXPECT_EQ(Canvas.Font.Name, Saved.Name);
  EXPECT_EQ(Canvas.Font.Escapement, 0);
}

TEST_F(TextTest, DecoderTurnsCodePageBytesIntoScreenText) {
  // Built in: the Western and Greek code pages by the font's character set.
  Canvas.Font.Charset = DEFAULT_CHARSET;
  EXPECT_EQ(Canvas.Decode("\x80"), QString(QChar(0x20AC)));  // the euro sign of the Western page
  Canvas.Font.Charset = GREEK_CHARSET;
  EXPECT_EQ(Canvas.Decode("\xF0"), QString(QChar(0x03C0)));
  // An installed decoder takes over.
  Engine.SetTextDecoder([](std::string_view Bytes, std::uint8_t Charset) {
    return Charset == GREEK_CHARSET ? QStringLiteral("greek") : QString::fromLatin1(Bytes);
  });
  Canvas.Font.Charset = GREEK_CHARSET;
  EXPECT_EQ(Canvas.Decode("\xF0"), QStringLiteral("greek"));
  Canvas.Font.Charset = DEFAULT_CHARSET;
  EXPECT_EQ(Canvas.Decode("\xF0"), QString(QChar(0xF0)));
}

// ---------------------------------------------------------------------------
// Text kept laid out by the canvas

// Text as the painter draws it from the canvas's font: the cell's top-left
// corner at (X, Y), turned by the escapement, stretched by the width.
QImage PainterText(const TCanvas& From, int X, int Y, const QString& Text) {
  QImage I = WhiteImage(300, 200);
  QPainter P(&I);
  P.setRenderHint(QPainter::TextAntialiasing, true);
  QFont F = From.QtFont();
  const QFontMetricsF M(F, &I);
  const double Sx = From.Font.Width > 0 ? From.Font.Width / M.averageCharWidth() : 1.0;
  if (From.CharacterExtra != 0) F.setLetterSpacing(QFont::AbsoluteSpacing, From.CharacterExtra / Sx);
  QTransform T;
  T.translate(X, Y);
  T.rotate(-From.Font.Escapement / 10.0);
  T.scale(Sx, 1.0);
  P.setWorldTransform(T);
  P.setFont(F);
  P.setPen(ColorToQColor(From.Font.Color));
  P.drawText(QPointF(0.0, M.ascent()), Text);
  return I;
}

int DifferingPixels(const QImage& A, const QImage& B) {
  int N = 0;
  for (int Y = 0; Y < A.height(); ++Y)
    for (int X = 0; X < A.width(); ++X) N += A.pixel(X, Y) != B.pixel(X, Y);
  return N;
}

// The canvas lays a string out once and draws its glyphs from then on: the
// pixels are those of the painter's own text, the first time and after, for
// turned, stretched, spaced and styled text, Greek and Latin alike; and for
// the text it does not lay out (underlined, or with a tab or a line break).
TEST(CanvasText, KeptTextDrawsThePaintersPixels) {
  struct Case {
    const char* Name;
    const char* Font;
    int Height;
    TFontStyles Style;
    int Width;
    int Extra;
    int Escapement;
    QString Text;
  } Cases[] = {
      {"plain", "Tahoma", 14, 0, 0, 0, 0, QStringLiteral("1.234")},
      {"large", "Arial", 61, 0, 0, 0, 0, QStringLiteral("Wg (24.00)")},
      {"turned", "Tahoma", 20, 0, 0, 0, 300, QStringLiteral("Turned 30")},
      {"upside down", "Times New Roman", 18, fsItalic, 0, 0, 1790, QStringLiteral("Upside")},
      {"stretched", "Courier New", 16, fsBold, 15, 0, 0, QStringLiteral("Stretched")},
      {"spaced", "Tahoma", 12, 0, 0, 5, -200, QStringLiteral("S p a c e d")},
      {"Greek", "Tahoma", 16, 0, 0, 0, 0, QString::fromUtf8("\u03b1\u03b2\u03b3 \u0394\u03a3")},
      {"underlined", "Arial", 16, fsUnderline, 0, 0, 0, QStringLiteral("under")},
      {"tab and break", "Arial", 16, 0, 0, 0, 0, QStringLiteral("a\tb\nc")},
  };
  for (const Case& C : Cases) {
    SCOPED_TRACE(C.Name);
    QImage Img = WhiteImage(300, 200);
    TCanvas Canvas(&Img);
    Canvas.BkMode = bkTransparent;
    Canvas.Font.Name = C.Font;
    Canvas.Font.Height = C.Height;
    Canvas.Font.Style = C.Style;
    Canvas.Font.Width = C.Width;
    Canvas.Font.Escapement = C.Escapement;
    Canvas.Font.Color = clRed;
    Canvas.CharacterExtra = C.Extra;
    const QImage Reference = PainterText(Canvas, 110, 90, C.Text);
    for (int Pass = 0; Pass < 2; ++Pass) {
      Img.fill(Qt::white);
      Canvas.TextOut(110, 90, C.Text);
      Canvas.Release();
      EXPECT_GT(InkCount(Img), 20) << "pass " << Pass;
      EXPECT_EQ(DifferingPixels(Img, Reference), 0) << "pass " << Pass;
    }
  }
}

// Texts drawn in a row share one painter state, which is put back before
// anything else draws: a run of texts among lines, fills, a clip, a turned
// box of wrapped text and a turned canvas draws what the same steps draw
// with the painter started afresh for each.
TEST(CanvasText, TextsInARowLeaveNothingBehindForWhatFollows) {
  const std::vector<std::function<void(TCanvas&)>> Steps = {
      [](TCanvas& C) {
        C.Font.Color = clRed;
        C.TextOut(10, 10, QStringLiteral("first"));
      },
      [](TCanvas& C) { C.TextOut(10, 30, QStringLiteral("second")); },
      [](TCanvas& C) {
        C.SetPen(clBlue, 3, psDash);
        C.MoveTo(5, 60);
        C.LineTo(290, 70);
      },
      [](TCanvas& C) {
        C.Font.Color = clGreen;
        C.BkMode = bkOpaque;
        C.BkColor = clYellow;
        C.TextOut(40, 80, QStringLiteral("opaque"));
        C.BkMode = bkTransparent;
      },
      [](TCanvas& C) {
        C.SetBrush(clAqua, bsCross);
        C.Rectangle(150, 20, 280, 110);
      },
      [](TCanvas& C) {
        const QRegion Clip(0, 0, 200, 150);
        C.SelectClipRegion(&Clip);
        C.Font.Color = clBlack;
        C.TextOut(170, 95, QStringLiteral("clipped"));
        C.SelectClipRegion(nullptr);
      },
      [](TCanvas& C) {
        C.SetRotationTransform(0.3);
        TRect R{60, 100, 160, 180};
        C.DrawText(QStringLiteral("words that wrap in a box"), R, DT_WORDBREAK | DT_CENTER);
        C.TextOut(70, 110, QStringLiteral("turned"));
        C.ResetTransform();
      },
      [](TCanvas& C) {
        C.Font.Escapement = 900;
        C.TextOut(250, 190, QStringLiteral("up"));
        C.Font.Escapement = 0;
        C.SetPen(clMaroon, 1, psSolid);
        C.SetBrush(clWhite, bsClear);
        C.Ellipse(200, 120, 290, 190);
      },
  };
  QImage Shared = WhiteImage(300, 200), Fresh = WhiteImage(300, 200);
  TCanvas A(&Shared), B(&Fresh);
  for (TCanvas* C : {&A, &B}) {
    C->BkMode = bkTransparent;
    C->Font.Name = "Tahoma";
    C->Font.Height = 16;
  }
  for (const auto& Step : Steps) {
    Step(A);
    Step(B);
    B.Release();
  }
  A.Release();
  EXPECT_GT(InkCount(Shared), 500);
  EXPECT_EQ(DifferingPixels(Shared, Fresh), 0);
}

// What the canvas keeps is found again only for the same font on the same
// kind of device: after any number of other fonts, sizes, styles, widths,
// spacings and strings, a canvas measures and draws as a new one does.
TEST(CanvasText, KeptTextFollowsEveryChangeOfTheFont) {
  auto Set = [](TCanvas& C, const char* Name, int Height, TFontStyles Style, int Width, int Extra) {
    C.Font.Name = Name;
    C.Font.Height = Height;
    C.Font.Style = Style;
    C.Font.Width = Width;
    C.CharacterExtra = Extra;
  };
  const struct {
    const char* Name;
    int Height;
    TFontStyles Style;
    int Width;
    int Extra;
  } Fonts[] = {{"Tahoma", 20, 0, 0, 0},          {"Tahoma", 40, 0, 0, 0},   {"Tahoma", -20, 0, 0, 0},
               {"Courier New", 20, 0, 0, 0},     {"Tahoma", 20, fsBold, 0, 0}, {"Tahoma", 20, 0, 12, 0},
               {"Tahoma", 20, 0, 0, 3},          {"Tahoma", 20, 0, 0, 0}};
  const QString Texts[] = {QStringLiteral("Wide text"), QStringLiteral("i"), QStringLiteral("Wide text ")};
  QImage Kept = WhiteImage(300, 200), Fresh = WhiteImage(300, 200);
  TCanvas Keeper(&Kept);
  Keeper.BkMode = bkTransparent;
  for (const auto& F : Fonts) {
    for (const QString& T : Texts) {
      SCOPED_TRACE(std::string(F.Name) + " " + std::to_string(F.Height) + " " + T.toStdString());
      Set(Keeper, F.Name, F.Height, F.Style, F.Width, F.Extra);
      TCanvas New(&Fresh);
      New.BkMode = bkTransparent;
      Set(New, F.Name, F.Height, F.Style, F.Width, F.Extra);
      EXPECT_EQ(Keeper.TextExtent(T), New.TextExtent(T));
      const TTextMetric A = Keeper.GetTextMetrics(), B = New.GetTextMetrics();
      EXPECT_EQ(A.Ascent, B.Ascent);
      EXPECT_EQ(A.Descent, B.Descent);
      EXPECT_EQ(A.InternalLeading, B.InternalLeading);
      EXPECT_EQ(A.AveCharWidth, B.AveCharWidth);
      Kept.fill(Qt::white);
      Fresh.fill(Qt::white);
      Keeper.TextOut(20, 50, T);
      New.TextOut(20, 50, T);
      Keeper.Release();
      New.Release();
      EXPECT_EQ(DifferingPixels(Kept, Fresh), 0);
    }
  }
}

// Texts drawn within a batch may wait to be drawn together: the pixels are
// those of the same texts drawn one by one, whatever comes between them.
// The texts overlap, repeat at one place (their edges blend twice), change
// colour, font, size, character set, angle and stretch, reach off the image
// and sit among lines, fills, clips and boxes of wrapped text.
TEST(CanvasText, BatchedTextsDrawTheirPixelsOneByOne) {
  using TStep = std::function<void(TCanvas&)>;
  auto Text = [](int X, int Y, std::string Bytes) { return [=](TCanvas& C) { C.TextOut(X, Y, std::string_view(Bytes)); }; };
  auto Colour = [](TColor Colour) { return [=](TCanvas& C) { C.Font.Color = Colour; }; };
  auto Height = [](int Height) { return [=](TCanvas& C) { C.Font.Height = Height; }; };
  const std::vector<std::pair<const char*, std::vector<TStep>>> Cases = {
      {"labels in a row",
       {Text(10, 10, "1.234"), Text(14, 12, "1.243"), Text(10, 10, "1.234"), Text(10, 10, "1.234"),
        Text(-8, 40, "2.500"), Text(290, 190, "3.333"), Colour(clBlue), Text(16, 14, "1.234"),
        Text(12, 10, "F.O.S.: 1.234 long enough for the wide table")}},
      {"fonts and sizes between",
       {Text(20, 20, "0.987"), Height(40), Text(22, 24, "0.987"), Height(14), Text(24, 26, "0.987"),
        [](TCanvas& C) { C.Font.Name = "Courier New"; }, Text(26, 22, "0.987"),
        [](TCanvas& C) { C.Font.Style = fsBold; }, Text(20, 20, "0.987")}},
      {"character sets",
       {Text(30, 30, "\xe1\xe2\xe3"), [](TCanvas& C) { C.Font.Charset = GREEK_CHARSET; }, Text(32, 30, "\xe1\xe2\xe3"),
        [](TCanvas& C) { C.Font.Charset = DEFAULT_CHARSET; }, Text(34, 30, "\xe1\xe2\xe3")}},
      {"turned, stretched, spaced, opaque",
       {Text(40, 40, "1.111"), [](TCanvas& C) { C.Font.Escapement = 300; }, Text(42, 40, "1.111"),
        [](TCanvas& C) { C.Font.Escapement = 0; C.Font.Width = 11; }, Text(44, 42, "1.111"),
        [](TCanvas& C) { C.Font.Width = 0; C.CharacterExtra = 3; }, Text(40, 44, "1.111"),
        [](TCanvas& C) { C.CharacterExtra = 0; C.BkMode = bkOpaque; C.BkColor = clYellow; }, Text(46, 40, "1.111"),
        [](TCanvas& C) { C.BkMode = bkTransparent; }, Text(40, 40, "1.111")}},
      {"drawing between",
       {Text(50, 50, "4.321"), [](TCanvas& C) { C.SetPen(clBlue, 3, psSolid); C.MoveTo(40, 55); C.LineTo(120, 60); },
        Text(52, 50, "4.321"), [](TCanvas& C) { C.SetBrush(clAqua, bsSolid); C.Rectangle(48, 48, 70, 58); },
        Text(54, 50, "4.321"), [](TCanvas& C) { const QRegion Clip(0, 0, 60, 200); C.SelectClipRegion(&Clip); },
        Text(50, 52, "4.321"), [](TCanvas& C) { C.SelectClipRegion(nullptr); },
        [](TCanvas& C) { TRect R{50, 50, 150, 120}; C.DrawText(QStringLiteral("words that wrap"), R, DT_WORDBREAK); },
        Text(56, 54, "4.321"), [](TCanvas& C) { C.SetRotationTransform(0.2); }, Text(58, 50, "4.321"),
        [](TCanvas& C) { C.ResetTransform(); }, Text(50, 50, "4.321")}},
  };
  for (const auto& [Name, Steps] : Cases) {
    SCOPED_TRACE(Name);
    QImage Batched = WhiteImage(300, 200), OneByOne = WhiteImage(300, 200);
    TCanvas A(&Batched), B(&OneByOne);
    for (TCanvas* C : {&A, &B}) {
      C->BkMode = bkTransparent;
      C->Font.Name = "Tahoma";
      C->Font.Height = 14;
      C->Font.Color = clRed;
    }
    {
      const TTextBatchScope Batch(A);
      for (const TStep& Step : Steps) {
        Step(A);
        Step(B);
        B.Release();
      }
    }
    A.Release();
    EXPECT_GT(InkCount(Batched), 100);
    EXPECT_EQ(DifferingPixels(Batched, OneByOne), 0);
  }
}

// Drawing and measuring in one call (TextOutExtent) draws the pixels and
// answers the size that TextOut and TextExtent give, for texts laid out the
// first time and after, in a batch and out of one, plain, spaced, stretched
// and turned.
TEST(CanvasText, DrawingAndMeasuringAtOnceAgreesWithTheTwoCalls) {
  auto Setup = [](TCanvas& C) {
    C.BkMode = bkTransparent;
    C.Font.Name = "Tahoma";
    C.Font.Height = 14;
    C.Font.Color = clRed;
  };
  const std::vector<std::function<void(TCanvas&)>> Changes = {
      [](TCanvas&) {},
      [](TCanvas& C) { C.CharacterExtra = 2; },
      [](TCanvas& C) { C.Font.Width = 9; },
      [](TCanvas& C) { C.Font.Escapement = 450; },
      [](TCanvas& C) { C.Font.Height = 40; },
  };
  for (const bool Batched : {false, true}) {
    QImage Once = WhiteImage(300, 200), Twice = WhiteImage(300, 200);
    TCanvas A(&Once), B(&Twice);
    Setup(A);
    Setup(B);
    A.BeginTextBatch();
    B.BeginTextBatch();
    int Step = 0;
    for (const auto& Change : Changes) {
      Change(A);
      Change(B);
      for (const char* Text : {"1.234", "1.243", "1.234", "0.999 wide"}) {
        SCOPED_TRACE(std::string(Text) + " step " + std::to_string(Step) + (Batched ? " batched" : ""));
        const int X = 10 + 7 * Step, Y = 20 + 11 * Step;
        const TSize Got = A.TextOutExtent(X, Y, std::string_view(Text));
        B.TextOut(X, Y, std::string_view(Text));
        EXPECT_EQ(Got, B.TextExtent(std::string_view(Text)));
        if (!Batched) {
          A.EndTextBatch();
          B.EndTextBatch();
          A.BeginTextBatch();
          B.BeginTextBatch();
        }
        ++Step;
      }
    }
    A.EndTextBatch();
    B.EndTextBatch();
    A.Release();
    B.Release();
    EXPECT_GT(InkCount(Once), 200);
    EXPECT_EQ(DifferingPixels(Once, Twice), 0);
  }
}

// A batch still open leaves its texts to be drawn: a canvas that ends its
// painter (to read the image or bind another) draws them first.
TEST(CanvasText, WaitingTextsAreDrawnBeforeThePainterEnds) {
  QImage Img = WhiteImage(120, 60);
  TCanvas C(&Img);
  C.BkMode = bkTransparent;
  C.Font.Name = "Tahoma";
  C.Font.Height = 14;
  C.BeginTextBatch();
  C.TextOut(10, 10, "1.234");
  C.Release();
  EXPECT_GT(InkCount(Img), 20);
  C.EndTextBatch();
}

}  // namespace
}  // namespace orv
