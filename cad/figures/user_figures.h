// The user-drawn figures: a line, polyline, rectangle, vertex, circle, arc
// and ellipse whose drawing and hit test the host program may take over.
//
// Each is its base class in everything else (geometry, grips, transforms,
// record). Its user key (FUserKey, stored in the base record) tells the host
// what the figure stands for; it comes from the tool that drew the figure,
// named "Class>Key". A figure in a drawing asks the drawing's host first
// (DoUserDraw, DoUserHitTest) and falls back on its base class when the host
// does not answer. Rubber bands and edit copies are plain base-class figures
// and never reach the host.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/figures/arc.h"
#include "cad/figures/ellipse.h"
#include "cad/figures/line.h"
#include "cad/figures/polyline.h"
#include "cad/figures/rectangle.h"
#include "cad/figures/vertex.h"

namespace orv {

// The host's drawing of a user figure: true when the host drew it.
bool HostDrawsFigure(TFigure& Figure, TDLDrawEngine& Engine, std::uint8_t Greyed);
// The host's hit test of a user figure: true when the host tested (Answer holds its result).
bool HostTestsFigure(TFigure& Figure, double X, double Y, bool& Answer);

#define ORV_USER_FIGURE(Self, Base)                                                             \
  ORV_FIGURE_CLASS(Self, Base)                                                                  \
  void DrawFigure(TDLDrawEngine& Engine, std::uint8_t Greyed) override {                        \
    if (!HostDrawsFigure(*this, Engine, Greyed)) Base::DrawFigure(Engine, Greyed);              \
  }                                                                                             \
  bool HitTest(double X, double Y) override {                                                   \
    bool Answer = false;                                                                        \
    return HostTestsFigure(*this, X, Y, Answer) ? Answer : Base::HitTest(X, Y);                 \
  }                                                                                             \
  std::unique_ptr<TFigure> CloneFigure() override;                                              \
  static void Install() { FigureClassList().Register(Class()); }

class TUserLine : public TLine {
 public:
  ORV_USER_FIGURE(TUserLine, TLine)
  std::string GetTypeName() const override { return "UserLine"; }
};

class TUserPolyline : public TPolyline {
 public:
  ORV_USER_FIGURE(TUserPolyline, TPolyline)
  std::string GetTypeName() const override { return "UserPolyline"; }
};

class TUserRectangle : public TRectangle {
 public:
  ORV_USER_FIGURE(TUserRectangle, TRectangle)
  std::string GetTypeName() const override { return "UserRectangle"; }
};

class TUserVertex : public TVertex {
 public:
  ORV_USER_FIGURE(TUserVertex, TVertex)
  // The stored type name, spelled as the files hold it.
  std::string GetTypeName() const override { return "UserVertext"; }
};

class TUserCircle : public TCircle {
 public:
  ORV_USER_FIGURE(TUserCircle, TCircle)
  std::string GetTypeName() const override { return "UserCircle"; }
};

class TUserArc : public TArc {
 public:
  ORV_USER_FIGURE(TUserArc, TArc)
  std::string GetTypeName() const override { return "UserArc"; }
};

class TUserEllipse : public TEllipse {
 public:
  ORV_USER_FIGURE(TUserEllipse, TEllipse)
  std::string GetTypeName() const override { return "UserEllipse"; }
};

#undef ORV_USER_FIGURE

}  // namespace orv
