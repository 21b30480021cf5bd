// Text operations of the engine: heights, character widths and letter spacing
// are world lengths converted with the length callback; below 4 pixels of
// height most operations draw nothing.
#include "cad/render/engine.h"

#include "foundation/geom/geometry.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <initializer_list>
#include <numbers>

namespace orv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kMinTextPixels = 4.0;

// Escapement in tenths of a degree; the platform turns text counterclockwise
// on the screen for a positive value.
int EscapementOf(double Angle) { return SafeRound(-Angle / kPi * 1800.0); }

double PlainDistance(const TDoublePoint& A, const TDoublePoint& B) { return std::hypot(B.x - A.x, B.y - A.y); }

// Whether every value has a place on the device (no NaN, no infinity).
bool AllFinite(std::initializer_list<double> Values) {
  return std::all_of(Values.begin(), Values.end(), [](double V) { return std::isfinite(V); });
}

}  // namespace

void TDLDrawEngine::DrawRotatedText(const TDoublePoint& P, double Angle, const std::string& Text, const TFont& Font,
                                    double Height, double CharWidth, double Spacing, int& OutHeight, int& OutWidth) {
  const double H = LengthToDevice(Height);
  if (!(H >= kMinTextPixels)) return;  // also a non-number height
  double X = P.x, Y = P.y, Z = P.z;
  WorldToScreen(X, Y, Z);
  const double Width = CharWidth != 0 ? LengthToDevice(CharWidth) : 0.0;
  const double Space = Spacing != 0 ? LengthToDevice(Spacing) : 0.0;
  // A place, turn or size that is no finite number: no text, as for a small one.
  if (!AllFinite({H, X, Y, Angle, Width, Space})) return;
  TCanvas& C = *FCanvas;
  C.Font = Font;
  C.Font.Height = SafeRound(H);
  C.SetBrush(clNone, bsClear);
  if (Angle != 0) C.Font.Escapement = EscapementOf(Angle);
  // The metrics of the font before any width is set: only turned text reads them.
  const int Leading = Angle != 0 ? C.GetTextMetrics().InternalLeading : 0;
  if (CharWidth != 0) C.Font.Width = SafeRound(Width);
  TPoint Anchor = RoundXY(X, Y);
  if (Angle != 0) {
    // The anchor moves up by a third of the internal leading, turned with the text.
    const TPoint Shifted{Anchor.x, Anchor.y - Leading / 3};
    RotateIntPoint(C.Font.Escapement, Anchor, Shifted, Anchor);
  }
  int Extra = 0;
  if (Spacing != 0) {
    Extra = SafeRound(Space);
    C.CharacterExtra = Extra;
  }
  const TSize Ext = C.TextOutExtent(Anchor.x, Anchor.y, std::string_view(Text));
  OutHeight = Ext.cy;
  OutWidth = Ext.cx - Extra;
  if (Spacing != 0) C.CharacterExtra = 0;
}

void TDLDrawEngine::DrawSpacedText(const TDoublePoint& P, double Angle, const std::string& Text,
                                   const std::string& FontName, TColor Color, double Height, double CharWidth,
                                   double Spacing, int& OutHeight, int& OutWidth) {
  TFont F;
  F.Name = FontName;
  F.Color = Color;
  DrawRotatedText(P, Angle, Text, F, Height, CharWidth, Spacing, OutHeight, OutWidth);
}

void TDLDrawEngine::MeasureSpacedText(double& Width, double& Height, const std::string& Text, const TFont& Font,
                                      double FontHeight, double CharWidth, double Spacing) {
  const double H = LengthToDevice(FontHeight);
  if (!(H >= kMinTextPixels)) return;
  TCanvas& C = *FCanvas;
  C.Font = Font;
  C.Font.Height = SafeRound(H);
  (void)C.GetTextMetrics();
  if (CharWidth != 0) C.Font.Width = SafeRound(LengthToDevice(CharWidth));
  int Extra = 0;
  if (Spacing != 0) {
    Extra = SafeRound(LengthToDevice(Spacing));
    C.CharacterExtra = Extra;
  }
  const TSize Ext = C.TextExtent(std::string_view(Text));
  double W = Ext.cx - Extra, Ht = Ext.cy;
  ScreenToWorldLength(W);
  ScreenToWorldLength(Ht);
  Width = W;
  Height = Ht;
  if (Spacing != 0) C.CharacterExtra = 0;
}

void TDLDrawEngine::FitTextToLine(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                  const TDoublePoint& P4, const std::string& Text, const TFont& Font,
                                  double Spacing, double& CharWidth, double& Height) {
  (void)P3;
  // An empty text has no characters to share the line: leave everything as it is.
  if (Text.empty()) return;
  TCanvas& C = *FCanvas;
  C.Font = Font;
  C.SetBrush(clNone, bsClear);
  const double Angle = PointAngle(P1, P2);
  if (Angle != 0) C.Font.Escapement = EscapementOf(Angle);
  const double WorldHeight = PlainDistance(P1, P4);
  C.Font.Height = SafeRound(LengthToDevice(WorldHeight));
  const double Line = LengthToDevice(PlainDistance(P1, P2));
  const double S = LengthToDevice(Spacing);
  const QString Str = C.Decode(Text);
  const double Count = static_cast<double>(Str.size());
  int N = SafeRound(std::nearbyint(Line / Count - SafeRound(S)) + 1.0);
  C.Font.Width = N;
  C.CharacterExtra = SafeRound(S);
  auto TooWide = [&](int Width) {
    C.Font.Width = Width;
    return C.TextExtent(Str).cx > Line;
  };
  // Narrow the characters until the text fits: the largest width not above the
  // start value that fits (the width grows with N, so a bisection finds the same
  // width as counting down one by one, without a long loop on a huge line).
  if (N > 0 && TooWide(N)) {
    int Lo = 0, Hi = N;  // Hi is too wide; Lo is the answer if nothing fits
    while (Hi - Lo > 1) {
      const int Mid = Lo + (Hi - Lo) / 2;
      if (TooWide(Mid))
        Hi = Mid;
      else
        Lo = Mid;
    }
    N = Lo;
    C.Font.Width = N;
  }
  double CW = std::max(N, 0);
  ScreenToWorldLength(CW);
  CharWidth = CW;
  Height = WorldHeight;
}

void TDLDrawEngine::DrawCaption(const TDoublePoint& P, TColor Color, const std::string& Text,
                                const std::string& FontName, double Height) {
  const double H = LengthToDevice(Height);
  if (!(H >= kMinTextPixels)) return;
  double X = P.x, Y = P.y, Z = P.z;
  WorldToScreen(X, Y, Z);
  if (!AllFinite({H, X, Y})) return;
  TCanvas& C = *FCanvas;
  C.SetBrush(C.Brush.Color, bsClear);
  C.Font.Name = FontName;
  C.Font.Height = SafeRound(H);
  C.Font.Color = Color;
  const QString S = C.Decode(Text);
  const TSize Ext = C.TextExtent(S);
  const TPoint A = RoundXY(X, Y);
  C.TextOut(SafeRound(double(A.x) - Ext.cx / 2), SafeRound(double(A.y) - Ext.cy / 2), S);
}

void TDLDrawEngine::DrawXorLabel(const TDoublePoint& P, TColor Color, const std::string& Text,
                                 const std::string& FontName, int FontSize) {
  TPoint A;
  if (!DevicePixel(P, A)) return;
  TFont F;
  F.Name = FontName;
  F.SetSize(FontSize);
  F.Color = Color;
  F.Charset = FCanvas->Font.Charset;
  // Measure on a scratch canvas so the bound canvas keeps its font.
  TCanvas Scratch;
  if (FDecoder) Scratch.SetTextDecoder(FDecoder);
  Scratch.Font = F;
  const QString S = FCanvas->Decode(Text);
  const TSize Ext = Scratch.TextExtent(S);
  const int W = std::clamp(Ext.cx + 10, 1, 16384), H = std::clamp(Ext.cy + 10, 1, 16384);
  QImage Label(W, H, QImage::Format_RGB32);
  Label.fill(Qt::black);
  {
    TCanvas L(&Label);
    L.Font = F;
    L.BkMode = bkTransparent;
    L.TextOut(0, 0, S);
  }
  FCanvas->InvertImage(A.x, A.y, Label);
}

TCanvasFont TDLDrawEngine::SelectBoxFont(const std::string& FontName, TFontStyles Style, double Height,
                                         double CharWidth, double Spacing, double Angle, std::uint8_t Charset,
                                         TColor Color) {
  const double H = LengthToDevice(Height);
  TCanvas& C = *FCanvas;
  TFont F;
  F.Name = FontName;
  F.Style = Style;
  F.Color = Color;
  F.Charset = Charset;
  C.Font = F;
  C.BkMode = bkTransparent;
  C.Font.Height = SafeRound(H);
  if (Angle != 0) C.Font.Escapement = SafeRound(Angle / kPi * 1800.0);
  (void)C.GetTextMetrics();
  if (CharWidth != 0) C.Font.Width = SafeRound(LengthToDevice(CharWidth));
  if (Spacing != 0) C.CharacterExtra = SafeRound(LengthToDevice(Spacing));
  return C.Font;
}

void TDLDrawEngine::RestoreFont(const TCanvasFont& Font) { FCanvas->Font = Font; }

void TDLDrawEngine::DrawBoxText(const TDoublePoint& P1, const TDoublePoint& P2, const TDoublePoint& P3,
                                const TDoublePoint& P4, const std::string& Text, std::uint8_t VAlign,
                                std::uint8_t HAlign) {
  (void)P4;
  TCanvas& C = *FCanvas;
  TDoublePoint D[4] = {P1, P2, P3, P4};
  for (TDoublePoint& Q : D) {
    WorldToScreen(Q.x, Q.y, Q.z);
    Q.z = 0;
  }
  // The corners the box is laid out from need a place on the device.
  if (!AllFinite({D[0].x, D[0].y, D[1].x, D[1].y, D[2].x, D[2].y})) return;
  const double Angle = PointAngle(D[0], D[1]);
  const bool Turned = Angle != 0;
  if (Turned) {
    C.SetRotationTransform(Angle);
    const TDoublePoint O = DoublePoint(0, 0);
    for (TDoublePoint& Q : D) RotatePoint(O, Q, Q, -Angle);
  }
  TRect R = DoubleToRect(D[0].x, D[0].y, D[2].x, D[2].y);
  TTextFormat Format = DT_WORDBREAK;
  if (HAlign == 0)
    Format |= DT_CENTER;
  else if (HAlign == 2)
    Format |= DT_RIGHT;
  const QString S = C.Decode(Text);
  if (VAlign == 0 || VAlign == 2) {
    TRect M = R;
    const int Measured = C.DrawText(S, M, Format | DT_CALCRECT);
    if (VAlign == 0)
      R.top = SafeRound(R.top + std::nearbyint((double(R.bottom) - M.bottom) / 2.0));
    else
      R.top = SafeRound(double(R.bottom) - Measured);
  }
  C.DrawText(S, R, Format);
  if (Turned) C.ResetTransform();
}

// ---------------------------------------------------------------------------

void InstallProgramFonts() {
  if (!QGuiApplication::instance()) return;
  static bool Done = false;
  if (Done) return;
  Done = true;
  // Tahoma ships with the platform-compatibility fonts outside fontconfig's folders.
  if (!QFontDatabase::hasFamily(QStringLiteral("Tahoma"))) {
    for (const char* File : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
      std::error_code Ec;
      if (std::filesystem::exists(File, Ec)) QFontDatabase::addApplicationFont(QString::fromLatin1(File));
    }
  }
  // The metric-compatible stand-ins, where fontconfig does not already map them.
  const struct {
    const char* Name;
    const char* StandIn;
  } Map[] = {{"Arial", "Liberation Sans"},
             {"Courier New", "Liberation Mono"},
             {"Times New Roman", "Liberation Serif"},
             {"Tahoma", "DejaVu Sans"}};
  for (const auto& M : Map) {
    const QString Name = QString::fromLatin1(M.Name);
    if (QFontDatabase::hasFamily(Name)) continue;
    const QFontInfo Info{QFont(Name)};
    if (Info.family() == QString::fromLatin1(M.StandIn)) continue;
    QFont::insertSubstitution(Name, QString::fromLatin1(M.StandIn));
  }
}

}  // namespace orv
