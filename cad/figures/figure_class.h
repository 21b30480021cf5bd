// Figure classes as values: what the editor and the record reader ask of a
// class rather than of one figure (its name, the base construction, the shape
// kind, the rubber-band steps), and the process-wide registry FigureClassList
// that finds a class by its name.
//
// Every figure class declares itself with ORV_FIGURE_CLASS inside its class
// body and defines its one class object in its source file with
// ORV_FIGURE_CLASS_OBJECT. The class object is TFigureClassFor<F, Parent>:
// Parent holds the class operations (the shape kind, through TShapeKindClass,
// and the rubber-band steps), TFigureClassFor adds the name and the
// construction of F. A class with operations of its own derives them from
// TFigureClassFor, e.g.
//   class TLineClass : public TFigureClassFor<TLine, TShapeKindClass<1>> { ... };
//   ORV_FIGURE_CLASS_OBJECT(TLine, TLineClass)
// and a class whose class operations are those of its base names that:
//   ORV_FIGURE_CLASS_OBJECT(TMyLine, TFigureClassFor<TMyLine, TLineClass>)
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace orv {

class IDrawingServices;
class TFigure;
class TLayer;

class TFigureClass {
 public:
  virtual ~TFigureClass() = default;

  // The class name as stored in figure records ("TLine").
  virtual const char* Name() const = 0;
  // The base construction only (no InitDefaults): what the record reader runs
  // for a class it found by name.
  virtual std::unique_ptr<TFigure> Construct(TLayer* Layer, std::uint8_t Permanent,
                                             IDrawingServices* Drawing) const = 0;

  // 0 none, 1 line through points 1 and 2, 2 box through points 1 to 4,
  // 3 circle with centre point 1 and radius FRadius.
  virtual std::uint8_t GetShapeKind() const { return 0; }
  // True when the figure made at the first click is final.
  virtual bool CompleteOnCreate() const { return false; }
  // The rubber band the editor makes at the first click; by shape kind.
  virtual std::unique_ptr<TFigure> CreateRubberBand(double X, double Y) const;
  // The figure made when the rubber band is complete; none when the class
  // cannot be drawn with the mouse.
  virtual std::unique_ptr<TFigure> CreateFromRubberBand(IDrawingServices* Drawing, TLayer* Layer,
                                                        TFigure& RubberBand) const;
};

// Parent's class operations with the shape kind Kind.
template <std::uint8_t Kind, class Parent = TFigureClass>
class TShapeKindClass : public Parent {
 public:
  std::uint8_t GetShapeKind() const override { return Kind; }
};

// The class object of figure class F whose class operations are those of
// Parent. F may still be incomplete where the template is named as a base; its
// name and construction are only needed once F is complete.
template <class F, class Parent>
class TFigureClassFor : public Parent {
 public:
  const char* Name() const override { return F::kClassName; }
  std::unique_ptr<TFigure> Construct(TLayer* Layer, std::uint8_t Permanent,
                                     IDrawingServices* Drawing) const override;
};

// Declares the class name and the class object of a figure class and inherits
// its base's construction. Put it first in the public part of the class body.
#define ORV_FIGURE_CLASS(Self, Base)                                         \
  static constexpr const char* kClassName = #Self;                          \
  static const ::orv::TFigureClass& Class();                                \
  const ::orv::TFigureClass& FigureClass() const override { return Class(); } \
  using Base::Base;

// Defines Self::Class(), the one class object of figure class Self; the
// arguments after Self name its type (a template with several arguments too).
#define ORV_FIGURE_CLASS_OBJECT(Self, ...)      \
  const ::orv::TFigureClass& Self::Class() {   \
    static const __VA_ARGS__ c;                \
    return c;                                  \
  }

// The process-wide registry of figure classes, in registration order.
class TFigureClassList {
 public:
  // Appends the class unless this very class object is in the list already.
  void Register(const TFigureClass& Class);
  // Exact, case-sensitive name; the last registered match wins. None when absent.
  const TFigureClass* Find(std::string_view Name) const;
  // Name compared ignoring ASCII case (the editor's insertion tool).
  const TFigureClass* FindIgnoreCase(std::string_view Name) const;
  std::size_t Count() const { return FClasses.size(); }
  const TFigureClass* At(std::size_t Index) const { return Index < FClasses.size() ? FClasses[Index] : nullptr; }

 private:
  std::vector<const TFigureClass*> FClasses;
};

TFigureClassList& FigureClassList();

}  // namespace orv
