// Content that other programs' objects put on the drawing: a page of rich
// text, the stand-in for an embedded object, and the plot of a function of x.
// The first two are painted into a recorded page that DrawMetafileInBox then
// places in the figure's box; the plot is drawn straight onto the canvas.
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <muParser.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <optional>
#include <string>

#include "cad/render/engine.h"

namespace orv {

namespace {

// The rectangle in Target's pixels, ordered; false when it is not finite.
bool TargetRect(const TDLDrawEngine& Engine, double X1, double Y1, double X2, double Y2, bool Convert, QRectF& Out) {
  if (Convert) {
    double Z = 0.0;
    Engine.WorldToScreen(X1, Y1, Z);
    Engine.WorldToScreen(X2, Y2, Z);
  }
  if (!std::isfinite(X1) || !std::isfinite(Y1) || !std::isfinite(X2) || !std::isfinite(Y2)) return false;
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
  Out = QRectF(QPointF(X1, Y1), QPointF(X2, Y2));
  return true;
}

// A device the text layout measures on: 96 dots per inch whatever the screen,
// so a page records the same whichever display the program runs on.
QPaintDevice& LayoutDevice96() {
  static QImage Device = [] {
    QImage I(1, 1, QImage::Format_RGB32);
    I.setDotsPerMeterX(3780);  // 96 dpi
    I.setDotsPerMeterY(3780);
    return I;
  }();
  return Device;
}

// The expression with its letters in lower case: the parser's names are
// lower case, and the figure's default is written "Sin(x)".
std::string LowerAscii(const std::string& Text) {
  std::string Out = Text;
  for (char& C : Out)
    if (C >= 'A' && C <= 'Z') C = static_cast<char>(C - 'A' + 'a');
  return Out;
}

// y = f(x) for one expression; a failed or non-finite evaluation is none.
class TFunction {
 public:
  explicit TFunction(const std::string& Expression) {
    try {
      FParser.DefineVar("x", &FX);
      FParser.SetExpr(LowerAscii(Expression));
      FX = 0.0;
      FParser.Eval();  // parses; a syntax error throws here
      FParses = true;
    } catch (const mu::Parser::exception_type&) {
      FParses = false;
    }
  }
  bool Parses() const { return FParses; }
  std::optional<double> operator()(double X) {
    if (!FParses) return std::nullopt;
    try {
      FX = X;
      const double Y = FParser.Eval();
      if (std::isfinite(Y)) return Y;
    } catch (const mu::Parser::exception_type&) {
    }
    return std::nullopt;
  }

 private:
  mu::Parser FParser;
  double FX = 0.0;
  bool FParses = false;
};

// Whole multiples of Step (> 0) from Lo to Hi, both clamped to [0, Max]:
// the distances along one half-axis at which a mark falls.
template <class F>
void ForMultiples(double Step, double Lo, double Hi, double Max, F&& Mark) {
  if (!(Step >= 1.0)) return;
  Lo = std::max(Lo, 0.0);
  Hi = std::min(Hi, Max);
  if (!(Lo <= Hi) || !std::isfinite(Lo) || !std::isfinite(Hi)) return;
  for (double R = std::ceil(Lo / Step) * Step; R <= Hi; R += Step) Mark(R);
}

std::string IntText(double V) {
  if (!std::isfinite(V)) return {};
  return std::to_string(static_cast<long long>(std::clamp(V, -1e15, 1e15)));
}

}  // namespace

void TDLDrawEngine::RenderRichText(const QTextDocument* Document, TCanvas& Target, double X1, double Y1, double X2,
                                   double Y2, bool Convert) {
  QRectF R;
  if (!TargetRect(*this, X1, Y1, X2, Y2, Convert, R)) return;
  // A document without a character shows nothing; it is not copied either,
  // because Qt's copy of one whose only paragraph is in a list crashes.
  if (!Document || Document->isEmpty()) return;
  QPainter* Painter = Target.Painter();
  if (!Painter) return;
  // A copy is laid out, so the figure's document keeps its own page size.
  std::unique_ptr<QTextDocument> Page(Document->clone());
  Page->documentLayout()->setPaintDevice(&LayoutDevice96());
  Page->setDocumentMargin(0.0);
  Page->setTextWidth(R.width());
  Painter->save();
  Painter->translate(R.topLeft());
  Page->drawContents(Painter, QRectF(0.0, 0.0, R.width(), R.height()));
  Painter->restore();
}

void TDLDrawEngine::RenderOleObject(bool HasObject, TCanvas& Target, double X1, double Y1, double X2, double Y2,
                                    bool Convert) {
  QRectF R;
  if (!TargetRect(*this, X1, Y1, X2, Y2, Convert, R)) return;
  if (!HasObject) return;
  const TRect Px = DoubleToRect(R.left(), R.top(), R.right(), R.bottom());
  const TPen SavedPen = Target.Pen;
  const TBrush SavedBrush = Target.Brush;
  Target.SetBrush(clWhite, bsSolid);
  Target.SetPen(clWhite, 1, psSolid);
  Target.Pen.Mode = pmCopy;
  Target.FillRect(Px.left, Px.top, Px.right, Px.bottom);
  Target.SetPen(clGray, 1, psSolid);
  Target.MoveTo(Px.left, Px.top);
  Target.LineTo(Px.right, Px.bottom);
  Target.MoveTo(Px.right, Px.top);
  Target.LineTo(Px.left, Px.bottom);
  Target.Pen = SavedPen;
  Target.Brush = SavedBrush;
}

void TDLDrawEngine::DrawFunctionPlot(const TDoubleRect& Box, TColor CurveColor, double X0, double Y0, int PenWidth,
                                     int PenStyle, TColor AxesColor, double Scale, const std::string& Expression,
                                     bool ShowTicks, bool ShowLabels, bool Radians, double LabelStep) {
  TCanvas& C = Canvas();
  const TPenMode Mode = C.Pen.Mode;
  C.SetPen(CurveColor, PenWidth, PenStyleFromIndex(PenStyle < 0 ? 0 : PenStyle));
  C.Pen.Mode = Mode;

  double X1s = Box.x1, Y1s = Box.y1, X2s = Box.x2, Y2s = Box.y2, X0s = X0, Y0s = Y0, Z = 0.0;
  WorldToScreen(X1s, Y1s, Z);
  WorldToScreen(X2s, Y2s, Z);
  WorldToScreen(X0s, Y0s, Z);
  double S = Scale;
  WorldToScreenLength(S);
  for (double V : {X1s, Y1s, X2s, Y2s, X0s, Y0s})
    if (!std::isfinite(V)) return;
  if (X1s > X2s) std::swap(X1s, X2s);
  if (Y1s > Y2s) std::swap(Y1s, Y2s);
  if (!(X2s - X1s > 0.0)) return;

  // Only what can show is computed: the columns and rows of the clip box
  // (plus one pixel each way, so lines entering it keep their slope).
  const TRect Visible = C.ClipBox();
  const std::optional<QRegion> SavedClip = C.ClipRegion();
  const QRegion BoxRegion = RectRgn(SafeRound(X1s), SafeRound(Y1s), SafeRound(X2s), SafeRound(Y2s));
  C.SelectClipRegion(&BoxRegion);

  // The curve, one sample per device column.
  if (std::isfinite(S) && S > 0.0 && !Expression.empty()) {
    TFunction F(Expression);
    const double K1 = std::nearbyint(X1s - X0s), K2 = std::nearbyint(X2s - X0s);
    const double JFrom = std::max(0.0, std::ceil(Visible.left - 1 - X1s));
    const double JTo = std::min(K2 - K1, std::floor(Visible.right + 1 - X1s));
    // A curve far off the box is drawn just beyond it: the part inside keeps its look.
    const double YLo = Y1s - 1000.0, YHi = Y2s + 1000.0;
    bool Started = false;
    double PrevY = 0.0;
    for (double J = JFrom; F.Parses() && J <= JTo; J += 1.0) {
      const double R = K1 + J;
      if (const std::optional<double> Y = F(R / S)) PrevY = *Y;
      else if (!Started) continue;
      const double Dy = std::clamp(Y0s - std::nearbyint(std::clamp(PrevY * S, -1e12, 1e12)), YLo, YHi);
      const int Px = SafeRound(X1s + J), Py = SafeRound(Dy);
      if (!Started) C.MoveTo(Px, Py);
      else C.LineTo(Px, Py);
      Started = true;
    }
  }

  C.Pen.Color = AxesColor;
  const TCanvasFont SavedFont = C.Font;
  const TBkMode SavedBk = C.BkMode;
  double Hl = 0.0;
  if (ShowLabels) {
    double H = 4.0;
    WorldToScreenLength(H);
    Hl = std::isfinite(H) ? std::nearbyint(std::clamp(H, 0.0, 10000.0)) : 0.0;
    TCanvasFont Font;
    Font.Name = "Tahoma";
    Font.Style = 0;
    Font.Color = AxesColor;
    Font.Charset = GREEK_CHARSET;
    Font.Height = static_cast<int>(Hl);
    C.Font = Font;
    C.BkMode = bkTransparent;
  }
  const bool Labels = ShowLabels && Hl >= 1.0;
  if (!(LabelStep >= 1.0)) LabelStep = 1.0;
  if ((ShowTicks || Labels) && std::isfinite(S) && S > 0.0) {
    const int Ox = SafeRound(X0s), Oy = SafeRound(Y0s);
    const int HalfHl = static_cast<int>(Hl / 2.0);
    // y: marks every unit, numbers every LabelStep units.
    const double TickY = std::nearbyint(S), LabelY = std::nearbyint(S * LabelStep);
    // x: the same, or in multiples of pi / 2 with Radians.
    const double W = Radians ? S * std::numbers::pi / 2.0 : S;
    const double StepX = Radians ? LabelStep * 2.0 : LabelStep;
    const double TickX = std::nearbyint(W), LabelX = std::nearbyint(W * StepX);
    const double TextDivX = Radians ? std::nearbyint(2.0 * W) : TickX;

    auto Vertical = [&](int Sign, double Max, double Lo, double Hi) {
      if (ShowTicks)
        ForMultiples(TickY, Lo, Hi, Max, [&](double R) {
          const int Y = SafeRound(Y0s + Sign * R);
          C.MoveTo(SafeRound(X0s - 2), Y);
          C.LineTo(SafeRound(X0s + 2), Y);
        });
      if (Labels && TickY >= 1.0)
        ForMultiples(LabelY, std::max(Lo, 1.0), Hi, Max, [&](double R) {
          C.TextOut(Ox + 4, SafeRound(Oy + Sign * R) - HalfHl, IntText(-Sign * std::trunc(R / TickY)));
        });
    };
    auto Horizontal = [&](int Sign, double Max, double Lo, double Hi) {
      if (ShowTicks)
        ForMultiples(TickX, Lo, Hi, Max, [&](double R) {
          const int X = SafeRound(X0s + Sign * R);
          C.MoveTo(X, SafeRound(Y0s - 2));
          C.LineTo(X, SafeRound(Y0s + 2));
        });
      if (Labels && TextDivX >= 1.0)
        ForMultiples(LabelX, std::max(Lo, 1.0), Hi, Max, [&](double R) {
          std::string Text = IntText(Sign * std::trunc(R / TextDivX));
          if (Radians) Text += '\xF0';  // pi in the Greek character set
          const int Width = C.TextWidth(C.Decode(Text));
          C.TextOut(SafeRound(Ox + Sign * R) - Width / 2, Oy + 2, Text);
        });
    };
    // Each half-axis runs from the origin to the box's edge, within the clip box.
    Vertical(-1, std::nearbyint(Y0s - Y1s), Y0s - (Visible.bottom + 1), Y0s - (Visible.top - 1));
    Vertical(+1, std::nearbyint(Y2s - Y0s), (Visible.top - 1) - Y0s, (Visible.bottom + 1) - Y0s);
    Horizontal(+1, std::nearbyint(X2s - X0s), (Visible.left - 1) - X0s, (Visible.right + 1) - X0s);
    Horizontal(-1, std::nearbyint(X0s - X1s), X0s - (Visible.right + 1), X0s - (Visible.left - 1));
  }
  C.Font = SavedFont;
  C.BkMode = SavedBk;
  C.SelectClipRegion(SavedClip ? &*SavedClip : nullptr);
}

}  // namespace orv
