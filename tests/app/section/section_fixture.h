// The section figures on a real editor: a fake host for the main window's side,
// the section state hung on the drawing, the section classes registered and
// scripted prompts; helpers to draw with the tools by explicit mouse events.
#pragma once

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "app/section/axes.h"
#include "app/section/section_host.h"
#include "app/section/section_state.h"
#include "cad/figures/polyline.h"
#include "platform/system/scripted_prompts.h"
#include "tests/support/soil_materials.h"
#include "tests/cad/editor/editor_fixture.h"

namespace orv::test {

// The main window as the section figures see it.
class TFakeSectionHost : public ISectionHost {
 public:
  TEditMode EditMode() const override { return Mode; }
  void SetStatusPanel1(const std::string& Text) override {
    Panel1 = Text;
    ++Panel1Writes;
  }
  void SelectTool() override {
    ++SelectToolCalls;
    if (Editor) Editor->SetTool(TDraftel::tkSelect, "");
  }
  TCalculationParameters Parameters() const override { return Params; }
  void SetParameters(const TCalculationParameters& Value) override {
    Params = Value;
    ++ParameterWrites;
  }
  const TSoilMaterials& SoilMaterials() const override { return Soils; }
  void EditSoilProfile(TSoilProfile& Profile) override {
    ++EditCalls;
    if (OnEditProfile) OnEditProfile(Profile);
  }
  // The property dialogs: each takes the next queued answer (none: Cancel)
  // and notes what it was shown.
  bool AskLoadProperties(TLoadProperties& Values) override { return Answer(LoadAnswers, Values, "load"); }
  bool AskControlPoint(TDoublePoint& Point, std::int32_t MapScale) override {
    ShownScale = MapScale;
    return Answer(PointAnswers, Point, "point");
  }
  bool AskBlockLineProperties(TBlockLineProperties& Values) override {
    return Answer(BlockLineAnswers, Values, "block line");
  }
  bool AskGridProperties(TGridProperties& Values) override { return Answer(GridAnswers, Values, "grid"); }
  void BeforeFigureEdit(TFigure& Figure) override { Edited.push_back(&Figure); }
  // The axes dialog: refused unless a test answers it.
  bool EditAxes(TAxesProperties& Properties) override {
    ++AxesDialogs;
    AxesShown = Properties;
    return OnEditAxes && OnEditAxes(Properties);
  }

  TEditMode Mode = emIdle;
  std::string Panel1;
  int Panel1Writes = 0;
  int SelectToolCalls = 0;
  int ParameterWrites = 0;
  TCalculationParameters Params;
  TDraftel* Editor = nullptr;
  TSoilMaterials Soils;
  int EditCalls = 0;
  std::function<void(TSoilProfile&)> OnEditProfile;
  // A queued answer of nullopt cancels; an empty queue cancels too.
  std::deque<std::optional<TLoadProperties>> LoadAnswers;
  std::deque<std::optional<TDoublePoint>> PointAnswers;
  std::deque<std::optional<TBlockLineProperties>> BlockLineAnswers;
  std::deque<std::optional<TGridProperties>> GridAnswers;
  std::vector<std::string> Asked;         // the dialogs shown, in order
  std::vector<TLoadProperties> ShownLoads;  // what the load dialog was shown
  std::int32_t ShownScale = 0;
  std::vector<TFigure*> Edited;
  int AxesDialogs = 0;
  TAxesProperties AxesShown;
  std::function<bool(TAxesProperties&)> OnEditAxes;

 private:
  template <class T>
  bool Answer(std::deque<std::optional<T>>& Queue, T& Values, const char* Name) {
    Asked.push_back(Name);
    if constexpr (std::is_same_v<T, TLoadProperties>) ShownLoads.push_back(Values);
    if (Queue.empty()) return false;
    const std::optional<T> a = Queue.front();
    Queue.pop_front();
    if (!a) return false;
    Values = *a;
    return true;
  }
};

// y grows upwards, as in the program's drawing.
struct TSectionFixture : TEditorFixture {
  TSectionFixture() {
    cad.View()->SetVerticalZero(TVertZero::vzBottom);
    RegisterSectionClasses(D());
    D().SetHostContext(&state);
    host.Editor = &cad;
  }
  ~TSectionFixture() { D().SetHostContext(nullptr); }

  // Clicks the points with the tool of Class.
  void Draw(const char* Class, std::initializer_list<TDoublePoint> Clicks) {
    cad.SetTool(TDraftel::tkCreate, Class);
    for (const TDoublePoint& p : Clicks) Click(p.x, p.y);
  }
  // The same, then a right click at End ends the drawing.
  void DrawAndEnd(const char* Class, std::initializer_list<TDoublePoint> Clicks, const TDoublePoint& End) {
    Draw(Class, Clicks);
    Click(End.x, End.y, Qt::RightButton);
  }
  // The last figure of the drawing, or none.
  TPolyline* Last() {
    return D().FigureCount() ? dynamic_cast<TPolyline*>(D().FigureAt(D().FigureCount() - 1)) : nullptr;
  }
  TDoublePointArr Points(const TFigure* F) const { return F ? F->CopyPoints() : TDoublePointArr{}; }
  // A plain polyline carrying the kind tag Kind, appended to the drawing.
  TPolyline* AddTagged(const std::string& Kind, std::initializer_list<TDoublePoint> Vertices) {
    auto p = TPolyline::Create(TDoublePointArr(Vertices), 1, 0, clBlack, 1, clWhite, 0, false, D().GetLayer(0), 1,
                               &D());
    p->FCaption = Kind;
    return static_cast<TPolyline*>(D().AppendFigure(std::move(p)));
  }
  // Pixels of colour C in the view's frame inside a world box.
  int CountColour(double X1, double Y1, double X2, double Y2, TColor C) {
    const QImage img = cad.View()->BackBuffer();
    const QPointF a = Px(X1, Y1), b = Px(X2, Y2);
    int n = 0;
    for (int x = static_cast<int>(std::min(a.x(), b.x())); x <= static_cast<int>(std::max(a.x(), b.x())); ++x)
      for (int y = static_cast<int>(std::min(a.y(), b.y())); y <= static_cast<int>(std::max(a.y(), b.y())); ++y)
        if (img.valid(x, y) && QColorToColor(img.pixelColor(x, y)) == C) ++n;
    return n;
  }

  TScriptedPrompts prompts;
  TScopedUserPrompts scopedPrompts{prompts};
  TFakeSectionHost host;
  TSectionState state{&host};
};

inline bool SameXY(const TDoublePointArr& A, const TDoublePointArr& B, double Tol = 1e-9) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i)
    if (std::abs(A[i].x - B[i].x) > Tol || std::abs(A[i].y - B[i].y) > Tol) return false;
  return true;
}

// Same vertices, in any order and from any start (as the clipper gives them back).
inline bool SameVertexSet(const TDoublePointArr& A, const TDoublePointArr& B, double Tol = 1e-6) {
  if (A.size() != B.size()) return false;
  for (const TDoublePoint& a : A)
    if (std::none_of(B.begin(), B.end(),
                     [&](const TDoublePoint& b) { return std::abs(a.x - b.x) < Tol && std::abs(a.y - b.y) < Tol; }))
      return false;
  return true;
}

// A polygon's first contour as points.
inline TDoublePointArr ContourPoints(const TClipPolygon& P) {
  TDoublePointArr out;
  if (P.Contours.empty()) return out;
  for (const TClipVertex& v : P.Contours[0].Vertices) out.push_back(DoublePoint(v.x, v.y));
  return out;
}

// The transforms a figure takes from the drawing's commands (Move objects,
// the drawing scale's rescale, rotate, mirror, a changed axis origin), each
// an affine map: a point carried by the figure (a label, a number) must end
// where the same map puts it, e.g. at the centroid of the mapped outline.
struct TFigureTransform {
  const char* Name;
  std::function<void(TFigure&)> Apply;
};
inline std::vector<TFigureTransform> FigureTransforms() {
  return {
      {"move", [](TFigure& F) { F.MoveBy(12.5, -7.25); }},
      {"scale up", [](TFigure& F) { F.ScaleAbout(DoublePoint(5, 90), 2.0, 2.0); }},
      {"scale down", [](TFigure& F) { F.ScaleAbout(DoublePoint(0, 0), 0.5, 0.5); }},
      {"rotate", [](TFigure& F) { F.RotateAbout(DoublePoint(30, 30), 0.7); }},
      {"mirror", [](TFigure& F) { F.MirrorAbout(DoublePoint(0, 0), DoublePoint(10, 25)); }},
      {"axis origin", [](TFigure& F) { F.ApplyAxisZero(F.FVertZero == 0 ? 1 : 0, F.FHorzZero == 0 ? 1 : 0); }},
  };
}

}  // namespace orv::test
