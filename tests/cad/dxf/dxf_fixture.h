// Small DXF texts written by the tests, a host that records the reader's
// messages and answers its OK/Cancel boxes from a queue, and a sink that
// records the figures an import makes.
#pragma once

#include <charconv>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "cad/dxf/dxf_object.h"
#include "cad/dxf/dxf_reader.h"

namespace orv::dxftest {

// Pairs as text, one line each, LF ended.
struct TDxf {
  std::string Text;
  // The value is written as given, so it must not hold a line break: an extra line would make the
  // reader take a value for a code. Returning the object lets calls chain.
  TDxf& P(int Code, const std::string& Value) {
    Text += std::to_string(Code) + "\n" + Value + "\n";
    return *this;
  }
  // Without a format argument, to_chars gives the shortest text that reads back as the same
  // double, so 10.0 becomes "10" and 0.1 becomes "0.1". It writes no terminating null, hence the
  // string is built from the range up to r.ptr.
  TDxf& P(int Code, double Value) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, Value);
    return P(Code, std::string(buf, r.ptr));
  }
  TDxf& Section(const std::string& Name) { return P(0, "SECTION").P(2, Name); }
  TDxf& EndSec() { return P(0, "ENDSEC"); }
  TDxf& Eof() { return P(0, "EOF"); }
  TDxf& Line(double X1, double Y1, double X2, double Y2, const std::string& Layer = "0") {
    return P(0, "LINE").P(8, Layer).P(10, X1).P(20, Y1).P(30, 0.0).P(11, X2).P(21, Y2).P(31, 0.0);
  }
  TDxf& Circle(double X, double Y, double R, const std::string& Layer = "0") {
    return P(0, "CIRCLE").P(8, Layer).P(10, X).P(20, Y).P(40, R);
  }
  // S must hold whole pairs and end in LF, or the next code would join its last line. Raw("") on a
  // temporary is also useful: it yields an lvalue that helpers taking TDxf& accept until the full
  // expression ends.
  TDxf& Raw(const std::string& S) {
    Text += S;
    return *this;
  }
  // A header whose extents make the placement offsets 0 on a 297 x 210 page.
  TDxf& PageHeader() {
    return Section("HEADER").P(9, "$EXTMIN").P(10, 0.0).P(20, 0.0).P(9, "$EXTMAX").P(10, 297.0).P(20, 210.0).EndSec();
  }
};

struct TMessage {
  enum Kind { Error, Warning, Plain } K;
  std::string Text;
};

// The three message callbacks share one list, so tests can check the order of messages as well as
// their kind and text.
class TRecordingHost : public IDXFHost {
 public:
  std::vector<TMessage> Messages;
  std::deque<bool> WarningAnswers;  // none left: OK
  // A negative value never cancels. Otherwise the first report whose count reaches the value gets
  // false, so with 128 a report of 127 goes on and one of 128 stops.
  std::int64_t CancelReadingAt = -1;  // bytes
  std::int64_t CancelConvertingAt = -1;  // entities
  int ProgressCalls = 0;

  void ReadError(const std::string& M) override { Messages.push_back({TMessage::Error, M}); }
  // Each warning uses up one queued answer from the front; once the queue is empty, further
  // warnings are answered with OK.
  bool ReadWarning(const std::string& M) override {
    Messages.push_back({TMessage::Warning, M});
    if (WarningAnswers.empty()) return true;
    const bool a = WarningAnswers.front();
    WarningAnswers.pop_front();
    return a;
  }
  void PlainMessage(const std::string& M) override { Messages.push_back({TMessage::Plain, M}); }
  bool Progress(Stage S, std::int64_t Done, std::int64_t) override {
    ++ProgressCalls;
    if (S == Stage::Reading) return CancelReadingAt < 0 || Done < CancelReadingAt;
    return CancelConvertingAt < 0 || Done < CancelConvertingAt;
  }
  bool Said(const std::string& Part) const {
    for (const auto& m : Messages)
      if (m.Text.find(Part) != std::string::npos) return true;
    return false;
  }
};

struct TFig {
  // Lets the case tables write an expected figure as a braced list. The fields it does not take
  // keep their defaults until the sink sets them.
  TFig(std::string K, std::int32_t L, TDoublePointArr P, double R = 0)
      : Kind(std::move(K)), Layer(L), Points(std::move(P)), Radius(R) {}
  std::string Kind;  // vertex, line, circle, arc, text, polyline, polygon
  std::int32_t Layer = 0;
  TDoublePointArr Points;
  double Radius = 0, Start = 0, End = 0, Height = 0;
  bool Closed = false;
  TColor Colour = 0;
  std::string Text;
};

class TRecordingSink : public IDXFFigureSink {
 public:
  std::vector<std::string> Layers;
  std::vector<TFig> Figs;

  // Numbers are 1-based, so the first layer gets 1. A repeated name is not merged and gets a new
  // number.
  std::int32_t AddLayer(const std::string& Name) override {
    Layers.push_back(Name);
    return static_cast<std::int32_t>(Layers.size());
  }
  void AddVertex(std::int32_t L, double X, double Y) override { Figs.push_back(TFig("vertex", L, {{X, Y, 0}})); }
  void AddLine(std::int32_t L, double X1, double Y1, double X2, double Y2, TColor C) override {
    TFig f{"line", L, {{X1, Y1, 0}, {X2, Y2, 0}}};
    f.Colour = C;
    Figs.push_back(f);
  }
  void AddCircle(std::int32_t L, double X, double Y, double R, TColor C) override {
    TFig f{"circle", L, {{X, Y, 0}}};
    f.Radius = R;
    f.Colour = C;
    Figs.push_back(f);
  }
  void AddArc(std::int32_t L, double X, double Y, double R, double S, double E, TColor C) override {
    TFig f{"arc", L, {{X, Y, 0}}};
    f.Radius = R;
    f.Start = S;
    f.End = E;
    f.Colour = C;
    Figs.push_back(f);
  }
  void AddText(std::int32_t L, const std::string& T, double X, double Y, double H, TColor C) override {
    TFig f{"text", L, {{X, Y, 0}}};
    f.Text = T;
    f.Height = H;
    f.Colour = C;
    Figs.push_back(f);
  }
  void AddPolyline(std::int32_t L, const TDoublePointArr& P, bool Closed, TColor C) override {
    TFig f{"polyline", L, P};
    f.Closed = Closed;
    f.Colour = C;
    Figs.push_back(f);
  }
  void AddPolygon(std::int32_t L, const TDoublePointArr& P, TColor C) override {
    TFig f{"polygon", L, P};
    f.Closed = true;
    f.Colour = C;
    Figs.push_back(f);
  }
  int Count(const std::string& Kind) const {
    int n = 0;
    for (const auto& f : Figs) n += f.Kind == Kind;
    return n;
  }
};

// Reads Text; the document, what the host heard.
inline std::unique_ptr<DXF_Object> Read(const std::string& Text, TRecordingHost& Host) {
  // The source is gone when this function returns, so the document must not read from it after
  // Create.
  DXF_MemorySource source(Text);
  return DXF_Object::Create(source, Host);
}

// Reads and converts onto a 297 x 210 page, y up, one "DXFLayer".
inline TRecordingSink Convert(const std::string& Text, TRecordingHost& Host, bool ImportPoints = false,
                              const DXF_Limits& Limits = {}) {
  // Declared outside the try so that the figures delivered before a limit was reached are still
  // returned and can be counted.
  TRecordingSink sink;
  auto doc = Read(Text, Host);
  try {
    doc->ConvertToDrawing(sink, DXF_Page{}, false, ImportPoints, Limits, &Host);
  } catch (const DXF_limit_reached& e) {
    Host.Messages.push_back({TMessage::Plain, e.what()});
  }
  return sink;
}

}  // namespace orv::dxftest
