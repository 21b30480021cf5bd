// A small drawing for the figure tests: layers, figures, grips, joins and
// recorded events, with an optional engine whose world-to-screen conversion
// is a plain scale (y flipped).
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "cad/render/engine.h"
#include "cad/figures/drawing_services.h"
#include "cad/figures/figure.h"
#include "cad/figures/layer.h"
#include "cad/figures/line.h"
#include "foundation/records/stream.h"

namespace orv::test {

class TFakeDrawing : public IDrawingServices {
 public:
  explicit TFakeDrawing(int Layers = 1) {
    RegisterFigureClass(TLine::Class());
    for (int i = 0; i < Layers; ++i) AddLayer("Layer" + std::to_string(i));
  }
  ~TFakeDrawing() override {
    // Figures first: they hand their grips back to this drawing.
    Figures.clear();
    // The order matters beyond the first clear. Left to the members' own destruction, which runs
    // in reverse order of declaration, Grips would go before Retired and Figures, and a figure
    // returning a grip would call RemoveGrip on a vector already destroyed. Layers is declared
    // ahead of Figures, so the layers outlive both.
    Retired.clear();
    Grips.clear();
  }

  TLayer* AddLayer(const std::string& Name) {
    Layers.push_back(std::make_unique<TLayer>(Name));
    // The axis zeros are copied when the layer is made. Changing VertZero or HorzZero later alters
    // what VerticalZero() and HorizontalZero() report, but not the layers that already exist.
    Layers.back()->FVertZero = VertZero;
    Layers.back()->FHorzZero = HorzZero;
    return Layers.back().get();
  }
  template <class T>
  T* Add(std::unique_ptr<T> F) {
    // The pointer is taken before the move, which leaves F empty.
    T* raw = F.get();
    Figures.push_back(std::move(F));
    return raw;
  }
  // Figures in selection order (ascending serial).
  std::vector<TFigure*> Selection() const {
    std::vector<TFigure*> out;
    for (auto& f : Figures)
      if (f->FSelected) out.push_back(f.get());
    std::sort(out.begin(), out.end(), [](TFigure* a, TFigure* b) { return a->FSelectSerial < b->FSelectSerial; });
    return out;
  }
  // Binds an engine with Scale pixels per unit, y flipped, origin at (0, 1000) pixels.
  void BindScale(double Scale) {
    // Binding again destroys the previous engine, so a pointer from an earlier Engine() call must
    // not be kept. The lambdas capture Scale by value because they run after this function has
    // returned. Scale must not be zero, as the way back divides by it. With Scale 2 the point (10,
    // 20) becomes (20, 960), and (1000 - 960) / 2 gives 20 again.
    OwnEngine = std::make_unique<TDLDrawEngine>();
    OwnEngine->SetWorldToScreen([Scale](double& X, double& Y, double&) {
      X = X * Scale;
      Y = 1000 - Y * Scale;
    });
    OwnEngine->SetScreenToWorld([Scale](double& X, double& Y, double&) {
      X = X / Scale;
      Y = (1000 - Y) / Scale;
    });
    // Lengths take the factor alone, without the origin or the flip: 5 units at Scale 2 are 10
    // pixels.
    OwnEngine->SetWorldToScreenLength([Scale](double& V) { V *= Scale; });
    OwnEngine->SetScreenToWorldLength([Scale](double& V) { V /= Scale; });
  }

  // IDrawingServices
  std::int32_t VerticalZero() const override { return VertZero; }
  std::int32_t HorizontalZero() const override { return HorzZero; }
  double WorkWidth() const override { return Width; }
  double WorkHeight() const override { return Height; }
  const TDrawingDefaults& Defaults() const override { return DefaultValues; }
  TDLDrawEngine* Engine() const override { return OwnEngine.get(); }
  std::int32_t LayerCount() const override { return static_cast<std::int32_t>(Layers.size()); }
  // An index out of range gives null, so the -1 from IndexOfLayer can be passed straight in.
  TLayer* LayerAt(std::int32_t I) const override {
    return I >= 0 && I < LayerCount() ? Layers[static_cast<std::size_t>(I)].get() : nullptr;
  }
  std::int32_t IndexOfLayer(const TLayer* L) const override {
    for (std::size_t i = 0; i < Layers.size(); ++i)
      if (Layers[i].get() == L) return static_cast<std::int32_t>(i);
    return -1;
  }
  std::int32_t FigureCount() const override { return static_cast<std::int32_t>(Figures.size()); }
  TFigure* FigureAt(std::int32_t I) const override {
    return I >= 0 && I < FigureCount() ? Figures[static_cast<std::size_t>(I)].get() : nullptr;
  }
  std::int32_t IndexOfFigure(const TFigure* F) const override {
    for (std::size_t i = 0; i < Figures.size(); ++i)
      if (Figures[i].get() == F) return static_cast<std::int32_t>(i);
    return -1;
  }
  // The replacement takes the figure's place and selection; the figure waits
  // in Retired (freed with the fake), as the drawing keeps it until its own
  // operation has returned.
  bool ReplaceFigure(TFigure* Figure, std::unique_ptr<TFigure> Replacement) override {
    const std::int32_t I = IndexOfFigure(Figure);
    // An unknown figure or a null replacement is turned down before anything changes. The
    // selection flag is read ahead of DeselectFigure, and the replacement is selected only once it
    // stands in Figures, where IndexOfFigure can find it.
    if (I < 0 || !Replacement) return false;
    const bool Selected = Figure->FSelected != 0;
    Figure->DeselectFigure();
    Retired.push_back(std::move(Figures[static_cast<std::size_t>(I)]));
    Figures[static_cast<std::size_t>(I)] = std::move(Replacement);
    if (Selected) Figures[static_cast<std::size_t>(I)]->SelectFigure();
    return true;
  }
  void SetHasSelection() override { HasSelection = 1; }
  TModPoint* AddGrip(TFigure* Figure, std::uint8_t Kind, std::uint8_t Shape, TColor Colour, double Size, double X,
                     double Y, std::int32_t Index, double Z, std::uint8_t Hidden, std::uint8_t Extra) override {
    Grips.push_back(std::make_unique<TModPoint>(Figure, Kind, Shape, Colour, Size, X, Y, Index, Z));
    // These two are not constructor arguments of the grip, so they are set afterwards.
    Grips.back()->FHidden = Hidden;
    Grips.back()->FExtra = Extra;
    return Grips.back().get();
  }
  void RemoveGrip(TModPoint* Grip) override {
    // Removing destroys the grip, so the caller's pointer is dead afterwards. A grip that is not
    // in the list is ignored.
    std::erase_if(Grips, [Grip](const std::unique_ptr<TModPoint>& g) { return g.get() == Grip; });
  }
  void JoinEndAtPoint(TLine* Line, std::int32_t EndIndex, const TDoublePoint& P) override {
    // The walk goes from the last figure to the first and does not stop at a hit, so with several
    // figures under the point the one with the lowest index is joined last. An EndIndex other than
    // 1 or 2 joins nothing.
    for (std::int32_t i = FigureCount() - 1; i >= 0; --i) {
      TFigure* f = FigureAt(i);
      if (f == Line || !f->HitTest(P.x, P.y)) continue;
      if (EndIndex == 1)
        Line->SetStartJoin(f);
      else if (EndIndex == 2)
        Line->SetEndJoin(f);
    }
  }
  // The editing tools' commands, recorded with their arguments in order.
  void MoveSelection(double DX, double DY) override { Call("MoveSelection", {DX, DY}); }
  void RotateSelection(const TDoublePoint& C, double Angle) override { Call("RotateSelection", {C.x, C.y, Angle}); }
  void MirrorSelection(const TDoublePoint& A, const TDoublePoint& B, bool Duplicates) override {
    Call("MirrorSelection", {A.x, A.y, B.x, B.y, Duplicates ? 1.0 : 0.0});
  }
  void DuplicateSelection(double DX, double DY) override { Call("DuplicateSelection", {DX, DY}); }
  void DuplicateAsBezier(double DX, double DY) override { Call("DuplicateAsBezier", {DX, DY}); }
  void ArrayRectSelection(std::int32_t Columns, std::int32_t Rows, double DX, double DY) override {
    Call("ArrayRectSelection", {static_cast<double>(Columns), static_cast<double>(Rows), DX, DY});
  }
  void ArrayPolarSelection(const TDoublePoint& C, double Step) override {
    Call("ArrayPolarSelection", {C.x, C.y, Step});
  }
  void KnifeCutSelection(const TDoublePoint& A, const TDoublePoint& B) override {
    Call("KnifeCutSelection", {A.x, A.y, B.x, B.y});
  }
  void CalibrateLayer(const TDoublePoint& A, const TDoublePoint& B, std::uint8_t Unit) override {
    Call("CalibrateLayer", {A.x, A.y, B.x, B.y, static_cast<double>(Unit)});
  }
  void UngroupFigure(TFigure* Group) override { Ungrouped.push_back(Group); }
  TShiftState LastMouseShift() const override { return MouseShift; }
  void ClearUndo() override { ++UndoCleared; }
  THostContext* HostContext() const override { return Context; }
  // The rich-text editor: a test scripts what the user does to the text.
  bool EditRichText(std::string& Rtf) override {
    // The text is copied before the handler can change it. With no handler the edit returns false
    // and Rtf stays as it was.
    RichTextEdits.push_back(Rtf);
    return OnEditRichText ? OnEditRichText(Rtf) : false;
  }
  void DoFigureModify(TFigure* F) override { Modified.push_back(F); }
  void DoFigureEdit(TFigure* F) override { Edited.push_back(F); }
  void DoLayerInitData(TLayer* L) override { InitData.push_back(L); }
  bool DoLayerSaveData(TLayer*, TMemoryStream& S) override {
    if (!HasSaveHandler) return false;
    S.Write(SaveBytes.data(), SaveBytes.size());
    return true;
  }
  void DoLayerLoadData(TLayer*, TMemoryStream& S) override {
    // Takes what lies from the stream's current position to its end, replacing bytes kept from an
    // earlier load. The position itself is not advanced.
    LoadedBytes.assign(S.Bytes().begin() + static_cast<std::ptrdiff_t>(S.Position()), S.Bytes().end());
  }

  struct TToolCall {
    std::string Name;
    std::vector<double> Args;
  };
  // Arguments are widened to double so that one vector fits all the commands: a mirror in the line
  // (0, 0) to (0, 1) with duplicates is kept as {0, 0, 0, 1, 1}.
  void Call(const std::string& Name, std::vector<double> Args) { ToolCalls.push_back({Name, std::move(Args)}); }

  std::vector<TToolCall> ToolCalls;
  std::function<bool(std::string& Rtf)> OnEditRichText;
  std::vector<std::string> RichTextEdits;  // the text the editor was opened on, each time
  std::vector<TFigure*> Ungrouped;
  TShiftState MouseShift = 0;
  int UndoCleared = 0;
  std::vector<std::unique_ptr<TLayer>> Layers;
  std::vector<std::unique_ptr<TFigure>> Figures;
  std::vector<std::unique_ptr<TFigure>> Retired;
  std::vector<std::unique_ptr<TModPoint>> Grips;
  std::unique_ptr<TDLDrawEngine> OwnEngine;
  THostContext* Context = nullptr;
  TDrawingDefaults DefaultValues;
  // Layers made by the constructor copy these while they are still 0. A test that wants a layer
  // with another zero sets them first and then calls AddLayer.
  std::int32_t VertZero = 0;
  std::int32_t HorzZero = 0;
  double Width = 297;
  double Height = 210;
  std::uint8_t HasSelection = 0;
  std::vector<TFigure*> Modified;
  std::vector<TFigure*> Edited;
  std::vector<TLayer*> InitData;
  bool HasSaveHandler = false;
  ByteBuffer SaveBytes;
  ByteBuffer LoadedBytes;
};

}  // namespace orv::test
