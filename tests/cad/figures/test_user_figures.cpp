// User-drawn figures: made from their base class's band with the tool's user
// key, drawn and hit-tested by the host when it answers and as their base
// class otherwise, never asking the host for bands, copied with class and key.
#include "cad/figures/user_figures.h"

#include <gtest/gtest.h>

#include <QColor>

#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "cad/figures/layer.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"

namespace orv {
namespace {

using test::ExpectPoint;
constexpr double kPi = std::numbers::pi;

const test::TInstalledFigures<TRectangle, TPolyline, TEllipse, TArc, TCircle, TVertex, TUserLine, TUserPolyline,
                              TUserRectangle, TUserVertex, TUserCircle, TUserArc, TUserEllipse>
    kInstalled;

// A drawing whose host may take over the user figures, and the tool key it lends them.
class THostDrawing : public test::TViewDrawing {
 public:
  // The key is logged before Answers is looked at, so a declined request still shows up in Draws.
  // The tests rely on that: a host that says no must still have been asked. When it answers, it
  // paints a red patch 10 pixels square in the top left corner as its mark.
  bool DoUserDraw(const std::string& Key, TCanvas* DC, bool, TFigure*) override {
    Draws.push_back(Key);
    if (!Answers) return false;
    DC->SetBrush(clRed, bsSolid);
    DC->FillRect(0, 0, 10, 10);
    return true;
  }
  // Two results leave this method: the return value says whether the host decides at all, Answer
  // whether the point is a hit. An answering host reports a hit at whatever point is asked.
  bool DoUserHitTest(const std::string& Key, TFigure*, bool& Answer, double, double) override {
    Tests.push_back(Key);
    if (!Answers) return false;
    Answer = true;
    return true;
  }
  // CreateFromRubberBand is expected to put this key into the new figure's FUserKey; the band
  // itself is made without a drawing and cannot know it.
  std::string ToolUserKey() const override { return Key; }
  bool Answers = true;
  std::string Key = "pipe";
  std::vector<std::string> Draws, Tests;
};

// One user class paired with its base. Band takes the class as a parameter, so the same steps can
// be run for both and the results compared.
struct TUserCase {
  const char* Name;
  const TFigureClass* User;
  const TFigureClass* Base;
  const char* TypeName;
  // Makes the finished band the tool of the base class would have drawn.
  std::function<std::unique_ptr<TFigure>(const TFigureClass&)> Band;
};

std::vector<TUserCase> Cases() {
  // Shared by the line and the rectangle: from (10,10) to (40,30), with the click at step 2
  // finishing the band.
  auto TwoClicks = [](const TFigureClass& C) {
    auto B = C.CreateRubberBand(10, 10);
    B->RubberBandMove(1, 40, 30);
    B->RubberBandClick(2, 40, 30);
    return B;
  };
  return {
      {"line", &TUserLine::Class(), &TLine::Class(), "UserLine", TwoClicks},
      {"rectangle", &TUserRectangle::Class(), &TRectangle::Class(), "UserRectangle", TwoClicks},
      {"vertex", &TUserVertex::Class(), &TVertex::Class(), "UserVertext",
       [](const TFigureClass& C) { return C.CreateRubberBand(30, 30); }},
      {"circle", &TUserCircle::Class(), &TCircle::Class(), "UserCircle",
       [](const TFigureClass& C) {
         // The move puts the second point 10 units from the start. No further click is needed
         // before the figure is made.
         auto B = C.CreateRubberBand(50, 50);
         B->RubberBandMove(1, 60, 50);
         return B;
       }},
      {"arc", &TUserArc::Class(), &TArc::Class(), "UserArc",
       [](const TFigureClass& C) {
         auto B = C.CreateRubberBand(50, 50);
         // The size is set directly instead of by clicks. The cast to the base type also holds for
         // the user class, because its band is of the base class; with another band type the
         // reference cast would throw.
         auto& A = dynamic_cast<TArc&>(*B);
         A.FRadius = 10;
         A.FStartAngle = 0.0;
         A.FEndAngle = kPi / 2;
         return B;
       }},
      {"ellipse", &TUserEllipse::Class(), &TEllipse::Class(), "UserEllipse",
       [](const TFigureClass& C) {
         auto B = C.CreateRubberBand(50, 50);
         auto& E = dynamic_cast<TEllipse&>(*B);
         E.FRadiusX = 15;
         E.FRadiusY = 8;
         return B;
       }},
      {"polyline", &TUserPolyline::Class(), &TPolyline::Class(), "UserPolyline",
       [](const TFigureClass& C) {
         // Four clicks give enough band points for a figure, and the last one at (20,40) is far
         // from the start at (10,10), so the line is not closed by snapping.
         auto B = C.CreateRubberBand(10, 10);
         B->RubberBandClick(1, 10, 10);
         B->RubberBandClick(2, 40, 10);
         B->RubberBandClick(3, 40, 40);
         B->RubberBandClick(4, 20, 40);
         return B;
       }},
  };
}

// Must run before the figure is made. Host and plain drawing get the same pen and brush, otherwise
// their pictures could not be compared pixel by pixel.
void Prepare(test::TViewDrawing& V) {
  V.D.PenWidth = 2;  // the rectangle's own tool always takes 2
  V.D.BrushStyle = bsClear;
}

TEST(UserFigures, WithoutAHostAnswerTheyDrawAndHitAsTheirBase) {
  for (const TUserCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    THostDrawing Host;
    Host.Answers = false;
    test::TViewDrawing Plain;
    Prepare(Host);
    Prepare(Plain);
    auto UserBand = C.Band(*C.User);
    auto BaseBand = C.Band(*C.Base);
    // The user class shows up only in the finished figure: both bands report the base class, and
    // CreateFromRubberBand makes the difference.
    ASSERT_STREQ(UserBand->ClassName(), C.Base->Name());  // the base class's band
    auto U = C.User->CreateFromRubberBand(&Host, &Host.Layer, *UserBand);
    auto B = C.Base->CreateFromRubberBand(&Plain, &Plain.Layer, *BaseBand);
    ASSERT_NE(U, nullptr);
    ASSERT_NE(B, nullptr);
    EXPECT_STREQ(U->ClassName(), C.User->Name());
    EXPECT_EQ(U->GetTypeName(), C.TypeName);
    EXPECT_EQ(U->FUserKey, "pipe");
    U->DrawFigure(Host.View, 0);
    B->DrawFigure(Plain.View, 0);
    // The pictures are read straight from Image below, so both canvases are released first.
    Host.Canvas.Release();
    Plain.Canvas.Release();
    EXPECT_EQ(Host.Image, Plain.Image);
    // Two blank pictures would also be equal. Counting the pixels that are not white proves that
    // the base really drew something.
    int Ink = 0;
    for (int y = 0; y < 200; ++y)
      for (int x = 0; x < 200; ++x) Ink += Plain.Image.pixelColor(x, y) != QColor(Qt::white) ? 1 : 0;
    EXPECT_GT(Ink, 0);
    // The answers themselves are not fixed here, they just have to agree: once at a point of the
    // figure and once at (95,5), away from all the shapes.
    const TDoublePoint P = B->ReadPoint(1);
    EXPECT_EQ(U->HitTest(P.x, P.y), B->HitTest(P.x, P.y));
    EXPECT_EQ(U->HitTest(95, 5), B->HitTest(95, 5));
    // One drawing asks the host exactly once. For hit tests the number of requests is left open,
    // since two were made above.
    EXPECT_EQ(Host.Draws, std::vector<std::string>{"pipe"});
    EXPECT_FALSE(Host.Tests.empty());
  }
}

TEST(UserFigures, AnsweringHostDrawsAndHitTestsInstead) {
  for (const TUserCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    THostDrawing Host;
    Prepare(Host);
    auto Band = C.Band(*C.User);
    auto U = C.User->CreateFromRubberBand(&Host, &Host.Layer, *Band);
    ASSERT_NE(U, nullptr);
    U->DrawFigure(Host.View, 0);
    EXPECT_EQ(Host.At(5, 5), QColor(Qt::red));
    int Ink = 0;
    // The scan starts at 12, just past the red patch that ends at 10. The shapes lie between 10
    // and 65 units, at two pixels per unit from pixel 20 on, so any base drawing would be counted.
    for (int y = 12; y < 200; ++y)
      for (int x = 12; x < 200; ++x) Ink += Host.At(x, y) != QColor(Qt::white) ? 1 : 0;
    EXPECT_EQ(Ink, 0);  // nothing of the base drawing
    // No shape reaches (95,95), so the hit can only come from the host's Answer.
    EXPECT_TRUE(U->HitTest(95, 95));
    EXPECT_EQ(Host.Tests, std::vector<std::string>{"pipe"});
  }
}

TEST(UserFigures, BandsAndCopiesInTheEditorNeverAskTheHost) {
  for (const TUserCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    THostDrawing Host;
    Prepare(Host);
    auto Band = C.Band(*C.User);
    // Without the drawing the band could not reach the host, and the empty lists at the end would
    // prove nothing. The edit copy gets it for the same reason.
    Band->FDrawing = &Host;  // the editor lets its band know the drawing
    Band->DrawFigure(Host.View, 0);
    Band->HitTest(30, 30);
    auto U = C.User->CreateFromRubberBand(&Host, &Host.Layer, *Band);
    ASSERT_NE(U, nullptr);
    // A class may return no edit copy; the case then goes on with the figure itself.
    if (auto Copy = U->MakeEditCopy()) {
      Copy->FDrawing = &Host;
      Copy->DrawFigure(Host.View, 0);
      Copy->HitTest(30, 30);
    }
    // A user figure that is not in a drawing is drawn as its base.
    U->FPermanent = 0;
    // Drawing, layer and key are still in place, so FPermanent alone decides here that the host is
    // not asked.
    U->DrawFigure(Host.View, 0);
    U->HitTest(30, 30);
    EXPECT_TRUE(Host.Draws.empty());
    EXPECT_TRUE(Host.Tests.empty());
  }
}

TEST(UserFigures, CopiesKeepClassKeyAndShape) {
  for (const TUserCase& C : Cases()) {
    SCOPED_TRACE(C.Name);
    THostDrawing Host;
    Prepare(Host);
    auto Band = C.Band(*C.User);
    auto U = C.User->CreateFromRubberBand(&Host, &Host.Layer, *Band);
    ASSERT_NE(U, nullptr);
    // Set after the figure was made, so the clone must take the angle from the figure and cannot
    // get it from the band.
    U->FAngle = 0.25;
    auto K = U->CloneFigure();
    ASSERT_NE(K, nullptr);
    EXPECT_STREQ(K->ClassName(), C.User->Name());
    EXPECT_EQ(K->FUserKey, "pipe");
    EXPECT_EQ(K->FLayer, &Host.Layer);
    EXPECT_EQ(K->FDrawing, &Host);
    EXPECT_EQ(K->FPointCount, U->FPointCount);
    EXPECT_DOUBLE_EQ(K->FAngle, 0.25);
    // Drawn alike (as their base: the host declines).
    Host.Answers = false;
    THostDrawing Second;
    Second.Answers = false;
    U->DrawFigure(Host.View, 0);
    // The clone still points to Host. It is moved to Second so that each figure belongs to the
    // drawing whose picture it paints.
    K->FDrawing = &Second;
    K->FLayer = &Second.Layer;
    K->DrawFigure(Second.View, 0);
    Host.Canvas.Release();
    Second.Canvas.Release();
    EXPECT_EQ(Host.Image, Second.Image);
  }
}

TEST(UserFigures, PolylineClosedOnItsFirstKnotIsClosed) {
  THostDrawing Host;
  auto Band = TUserPolyline::Class().CreateRubberBand(10, 10);
  EXPECT_FALSE(Band->RubberBandClick(1, 10, 10));
  EXPECT_FALSE(Band->RubberBandClick(2, 40, 10));
  EXPECT_FALSE(Band->RubberBandClick(3, 40, 40));
  EXPECT_TRUE(Band->RubberBandClick(4, 11, 11));  // within snapping distance of knot 1
  auto F = TUserPolyline::Class().CreateFromRubberBand(&Host, &Host.Layer, *Band);
  ASSERT_NE(F, nullptr);
  auto& P = dynamic_cast<TUserPolyline&>(*F);
  EXPECT_EQ(P.FClosed, 1);
  // The closing click adds no knot: (10,10), (40,10) and (40,40) remain, and the closing is held
  // in FClosed.
  EXPECT_EQ(P.FPointCount, 3);
  EXPECT_EQ(P.FUserKey, "pipe");
  // Below 4 band points there is none.
  auto Short = TUserPolyline::Class().CreateRubberBand(10, 10);
  EXPECT_EQ(TUserPolyline::Class().CreateFromRubberBand(&Host, &Host.Layer, *Short), nullptr);
}

TEST(UserFigures, KeyAndClassSurviveTheRecord) {
  THostDrawing Host;
  auto Band = TUserArc::Class().CreateRubberBand(50, 50);
  auto& A = dynamic_cast<TArc&>(*Band);
  A.FRadius = 10;
  A.FEndAngle = kPi;
  auto F = TUserArc::Class().CreateFromRubberBand(&Host, &Host.Layer, *Band);
  ASSERT_NE(F, nullptr);
  // The span below is built from this buffer's pointer and size, so the buffer has to stay alive
  // until the record is read.
  const ByteBuffer R = F->RecordBytes();
  auto Back = ReadFigureRecord(ByteSpan(R.data(), R.size()), nullptr, 1, &Host);
  ASSERT_NE(Back, nullptr);
  // The name is written out instead of taken from the class, so a renamed class fails here.
  EXPECT_STREQ(Back->ClassName(), "TUserArc");
  EXPECT_EQ(Back->FUserKey, "pipe");
  // The angle must come back in double precision. Stored as a float, pi would be off by about 9e-8
  // and fail this check.
  EXPECT_DOUBLE_EQ(dynamic_cast<TArc&>(*Back).FEndAngle, kPi);
}

}  // namespace
}  // namespace orv
