/*
 * Runs one typed line of the editor: the text is split into a command and its parameters, the
 * parameters are turned into numbers, and four handler functions are tried in turn until one
 * recognises the command. A call object built for each line carries the parsed values to the
 * handlers, along with references to the drawing and to the editor's command-line state. The last
 * point, the units and the scale choice live in that state, so one line affects how the next is
 * read. Numbers must be parsed before a handler runs. Handlers draw or edit through the drawing's
 * model functions and report a wrong parameter count through a flag.
 */
#include "cad/editor/command_line.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

#include "cad/editor/draftel.h"
#include "cad/model/edit_selection.h"
#include "cad/model/insertion.h"
#include "cad/model/selection.h"
#include "cad/model/transform_commands.h"
#include "platform/system/prompts.h"

namespace orv {

void SplitCommandLine(const std::string& Line, std::string& Command, std::vector<std::string>& Params) {
  Command.clear();
  Params.clear();
  const std::size_t blank = Line.find(' ');
  // With no blank the position is npos, and substr then takes the whole line as the command.
  Command = Line.substr(0, blank);
  if (blank == std::string::npos) return;
  std::string part;
  for (std::size_t i = blank + 1; i < Line.size(); ++i) {
    const char c = Line[i];
    // Both separators close a part at once, so "0, 0" gives three parameters: "0", an empty one
    // and "0". This matters to the handlers, which choose by count.
    if (c == ',' || c == ' ') {
      Params.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) Params.push_back(part);
}

bool ParseCommandNumber(const std::string& Text, double& Value) {
  const char* b = Text.data();
  const char* e = b + Text.size();
  // std::from_chars takes a leading minus but no leading plus, so the plus is stepped over here.
  if (b != e && *b == '+') ++b;
  double v = 0.0;
  const auto r = std::from_chars(b, e, v);
  // The end check refuses trailing text such as "12mm", and the finite check refuses "inf" and
  // "nan", which from_chars accepts. Value is left untouched on failure.
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

namespace {

// One line of the command line as it runs: the command in capitals, its
// parameters as typed and as numbers, and what the figures it draws take.
struct TCommandLineCall {
  TCommandLineCall(TDLDrawing& Drawing, TDraftel::TCommandLineState& State)
      : D(Drawing), St(State), Df(Drawing.Defaults()) {}

  TDLDrawing& D;
  // A reference to the editor's own state, so what a handler or the number reading changes here is
  // still in force for the next line.
  TDraftel::TCommandLineState& St;
  const TDrawingDefaults& Df;
  std::int32_t Layer = 0;
  std::int32_t Row = 0;
  std::string Command;
  std::vector<std::string> Params;
  std::size_t N = 0;
  double X0 = 0.0, Y0 = 0.0;  // the last point before this line
  std::vector<double> P;      // P[1..N]: the parameters as numbers
  std::vector<bool> Valid;    // Valid[1..N]: whether each read as a number

  void Message(const char* Text) const {
    D.Prompts().Message(QCoreApplication::applicationName(), QString::fromLatin1(Text), TMsgButtons::Ok,
                        TMsgIcon::None);
  }
  // Turns a typed length into drawing units. With the real scale on, at map scale 50 and in
  // centimetres, 250 becomes 250 / 50 = 5, then 50. A map scale of 0 skips the division. The last
  // point is kept as typed, so it needs this conversion too whenever it is used.
  double Length(double v) const {
    if (St.RealScale && D.MapScale() != 0) v /= D.MapScale();
    if (St.Centimetres) v *= 10.0;
    return v;
  }
  double Angle(double v) const { return St.Degrees ? v * std::numbers::pi / 180.0 : v; }
  // Both ends are included and count from 1; a To beyond N is cut off at N.
  bool AnyInvalid(std::size_t From, std::size_t To) const {
    for (std::size_t i = From; i <= To && i <= N; ++i)
      if (!Valid[i]) return true;
    return false;
  }
  // The comparison is exact, so names must be given in capitals to match the capitalised command.
  bool Is(std::initializer_list<const char*> Names) const {
    for (const char* nm : Names)
      if (Command == nm) return true;
    return false;
  }
};

// The parameters as numbers; each updates the last point (odd: x, even: y).
// A ">" or "<" before one makes it and every later one relative (plus or
// minus) to the last point.
void ReadCommandNumbers(TCommandLineCall& c) {
  // Saved before the loop overwrites the last point; a two-number LINE starts from here.
  c.X0 = c.St.LastX;
  c.Y0 = c.St.LastY;
  // One element more than N, so that indexes match the parameter numbers and index 0 stays unused.
  c.P.assign(c.N + 1, 0.0);
  c.Valid.assign(c.N + 1, true);
  int mode = 0;  // 1 relative plus, -1 relative minus; once set it stays for the line
  for (std::size_t i = 1; i <= c.N; ++i) {
    std::string t = c.Params[i - 1];
    if (!t.empty() && t[0] == '>') {
      mode = 1;
      t.erase(0, 1);
    } else if (!t.empty() && t[0] == '<') {
      mode = -1;
      t.erase(0, 1);
    }
    double v = 0.0;
    c.Valid[i] = ParseCommandNumber(t, v);
    // An unreadable or empty parameter counts as 0: an absolute coordinate becomes 0, a relative
    // one stays where it was.
    if (!c.Valid[i]) v = 0.0;
    double& last = (i % 2 == 1) ? c.St.LastX : c.St.LastY;
    last = mode == 1 ? last + v : mode == -1 ? last - v : v;
    c.P[i] = last;
  }
}

// LINE, RECTANGLE, POLYLINE, POLYGON: false for another command.
bool StraightFigureCommand(TCommandLineCall& c, bool& wrongCount) {
  TDLDrawing& d = c.D;
  const TDrawingDefaults& df = c.Df;
  const std::vector<double>& p = c.P;
  const auto len = [&](double v) { return c.Length(v); };
  if (c.Is({"LINE"})) {
    if (c.N == 4)
      AddLine(d, c.Layer, df.PenWidth, len(p[1]), len(p[2]), len(p[3]), len(p[4]), df.PenStyle, df.PenColor, c.Row,
              true);
    else if (c.N == 2)
      AddLine(d, c.Layer, df.PenWidth, len(c.X0), len(c.Y0), len(p[1]), len(p[2]), df.PenStyle, df.PenColor, c.Row,
              true);
    else
      wrongCount = true;
  } else if (c.Is({"RECTANGLE", "RECT"})) {
    if (c.N == 4)
      AddRectangle(d, c.Layer, df.PenWidth, len(p[1]), len(p[2]), len(p[3]), len(p[4]), df.PenStyle, df.PenColor,
                   df.BrushStyle, df.BrushColor, true);
    else
      wrongCount = true;
  } else if (c.Is({"POLYLINE", "POLYGON"})) {
    if (c.N == 1) {
      wrongCount = true;
    } else if (c.N >= 4) {
      TDoublePointArr pts;
      // Testing i + 1 keeps each pair inside P: six numbers give three points.
      for (std::size_t i = 1; i + 1 <= c.N; i += 2) pts.push_back(DoublePoint(len(p[i]), len(p[i + 1])));
      // The two commands share all of this and differ only in the flag that compares the name with
      // POLYGON.
      AddPolyline(d, c.Layer, pts, df.PenWidth, df.PenStyle, df.PenColor, c.Row, df.BrushStyle, df.BrushColor,
                  c.Command == "POLYGON", true);
    }
  } else {
    return false;
  }
  return true;
}

// CIRCLE, ELLIPSE, ARC: false for another command.
bool RoundFigureCommand(TCommandLineCall& c, bool& wrongCount) {
  TDLDrawing& d = c.D;
  const TDrawingDefaults& df = c.Df;
  const std::vector<double>& p = c.P;
  const auto len = [&](double v) { return c.Length(v); };
  if (c.Is({"CIRCLE", "CIRC"})) {
    if (c.N == 3)
      AddCircle(d, c.Layer, df.PenWidth, len(p[1]), len(p[2]), len(p[3]), df.PenStyle, df.PenColor, df.BrushStyle,
                df.BrushColor, true);
    else
      wrongCount = true;
  } else if (c.Is({"ELLIPSE", "ELP"})) {
    if (c.N == 4)
      AddEllipse(d, c.Layer, df.PenWidth, len(p[1]), len(p[2]), len(p[3]), len(p[4]), 0.0, df.PenStyle, df.PenColor,
                 df.BrushStyle, df.BrushColor, true);
    else
      wrongCount = true;
  } else if (c.Is({"ARC"})) {
    if (c.N == 4 || c.N == 5) {
      if (c.AnyInvalid(1, c.N)) c.Message("Invalid parameter");
      // With four parameters the first angle is 0 and the fourth parameter is the second angle: in
      // degrees, "ARC 0,0,10,90" runs from 0 to pi / 2.
      const double a1 = c.N == 5 ? c.Angle(p[4]) : 0.0;
      const double a2 = c.Angle(c.N == 5 ? p[5] : p[4]);
      AddArc(d, c.Layer, df.PenWidth, len(p[1]), len(p[2]), len(p[3]), a1, a2, df.PenStyle, df.PenColor,
             df.BrushStyle, df.BrushColor, TArcStyle::asOpen, true);
    } else {
      wrongCount = true;
    }
  } else {
    return false;
  }
  return true;
}

// ROTATE, MOVE, SELECTALL: false for another command.
bool SelectionCommand(TCommandLineCall& c, bool& wrongCount) {
  TDLDrawing& d = c.D;
  if (c.Is({"ROTATE", "ROT"})) {
    if (c.N == 1) {
      if (!c.Valid[1]) c.Message("Invalid parameter");
      const TDoubleRect b = d.GetSelectionBounds();
      // Rounded before the conversion to radians, so 44.6 in degrees turns the selection by 45.
      const double whole = std::nearbyint(std::clamp(c.P[1], -1.0e9, 1.0e9));
      // The pivot is the middle of the selection's bounds: (5, 10) for bounds from (0, 0) to (10,
      // 20).
      RotateSelection(d, DoublePoint((b.x1 + b.x2) / 2.0, (b.y1 + b.y2) / 2.0), c.Angle(whole));
    } else {
      wrongCount = true;
    }
  } else if (c.Is({"MOVE"})) {
    if (c.N == 2) {
      MoveSelection(d, c.Length(c.P[1]), c.Length(c.P[2]));
    } else {
      wrongCount = true;
    }
  } else if (c.Is({"SELECTALL", "SALL"})) {
    if (c.N == 0)
      SelectAll(d, c.Layer);
    else
      wrongCount = true;
  } else {
    return false;
  }
  return true;
}

// The units and the scale of later lines: SETMM, SETCM, SETDEG, SETRAD,
// PAGESCALE, REALSCALE; false for another command.
bool SettingCommand(TCommandLineCall& c, bool& wrongCount) {
  TDraftel::TCommandLineState& st = c.St;
  if (c.Is({"SETMM", "MM"})) {
    st.Centimetres = false;
  } else if (c.Is({"SETCM", "CM"})) {
    st.Centimetres = true;
  } else if (c.Is({"SETDEG", "DEG"})) {
    st.Degrees = true;
  } else if (c.Is({"SETRAD", "RAD"})) {
    st.Degrees = false;
  } else if (c.Is({"PAGESCALE", "PSC"})) {
    st.RealScale = false;
  } else if (c.Is({"REALSCALE", "RSC"})) {
    if (c.N == 0) {
      // Without a parameter the drawing keeps the map scale it has.
      st.RealScale = true;
    } else if (c.N == 1) {
      // The scale is a whole number; anything else is reported, not thrown.
      std::int32_t scale = 0;
      // Parsed from the typed text rather than from P, which holds doubles already combined with
      // the last point.
      const std::string& t = c.Params[0];
      const auto r = std::from_chars(t.data(), t.data() + t.size(), scale);
      // Refuses "2.5", "1:50" and values too large for 32 bits; the scale and the mode then stay
      // as they were.
      if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        c.Message("Invalid parameter");
      } else {
        st.RealScale = true;
        c.D.SetMapScale(scale);
      }
    } else {
      wrongCount = true;
    }
  } else {
    return false;
  }
  return true;
}

}  // namespace

void TDraftel::ExecuteCommandLine(const std::string& Line) {
  if (Line.empty()) return;
  TDLDrawing& d = *FDrawing;
  TCommandLineCall c(d, FCommandLine);
  SplitCommandLine(Line, c.Command, c.Params);
  // Going through unsigned char matters: std::toupper is undefined for the negative values a plain
  // char may hold.
  std::transform(c.Command.begin(), c.Command.end(), c.Command.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::toupper(ch)); });
  c.N = c.Params.size();
  // Needs N and Params set, and must come before the handlers, which read P, Valid and the saved
  // point.
  ReadCommandNumbers(c);
  c.Layer = FView->ActiveLayer();
  c.Row = static_cast<std::int32_t>(c.Df.RowStyle);

  bool wrongCount = false;
  // The first handler to return true ends the chain. A known command with a wrong count also
  // returns true, so it gets the count message and not "Unknown Command".
  if (!StraightFigureCommand(c, wrongCount) && !RoundFigureCommand(c, wrongCount) &&
      !SelectionCommand(c, wrongCount) && !SettingCommand(c, wrongCount))
    c.Message("Unknown Command");
  if (wrongCount) c.Message("Wrong Parameter count for the command");
  Refresh();
}

}  // namespace orv
