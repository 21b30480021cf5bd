/*
 * Runs one typed command line against the drawing. The line is cut into a command, compared in
 * upper case, and parameters, which become numbers before the command is looked at. Those numbers
 * pass through a last point kept in the editor's command-line state, so a later line can continue
 * from it or be relative to it. The same state holds the unit switches (millimetres or
 * centimetres, degrees or radians, page or real scale), which are applied only when a value is
 * handed to a drawing function.
 */
#include "cad/document/command_line.h"

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <numbers>

#include "cad/document/draftel.h"
#include "cad/document/edit_selection.h"
#include "cad/document/insertion.h"
#include "cad/document/selection.h"
#include "cad/document/transform_commands.h"
#include "platform/system/prompts.h"

namespace orv {

void SplitCommandLine(const std::string& Line, std::string& Command, std::vector<std::string>& Params) {
  Command.clear();
  Params.clear();
  const std::size_t blank = Line.find(' ');
  Command = Line.substr(0, blank);
  if (blank == std::string::npos) return;
  std::string part;
  for (std::size_t i = blank + 1; i < Line.size(); ++i) {
    const char c = Line[i];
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
  // std::from_chars takes a minus sign but no plus sign, so a leading plus is skipped by hand.
  if (b != e && *b == '+') ++b;
  double v = 0.0;
  const auto r = std::from_chars(b, e, v);
  // The whole text must be used up, so "12mm" fails. The finite test is needed because from_chars
  // also reads "inf" and "nan". Value is written on success only.
  if (r.ec != std::errc() || r.ptr != e || !std::isfinite(v)) return false;
  Value = v;
  return true;
}

void TDraftel::DoCustomCommand(const std::string& ComName) {
  if (OnCustomCommand) OnCustomCommand(this, ComName);
}

void TDraftel::ExecuteCommandLine(const std::string& Line) {
  if (Line.empty()) return;
  TDLDrawing& d = *FDrawing;
  TCommandLineState& st = FCommandLine;
  IUserPrompts& prompts = d.Prompts();
  auto message = [&](const char* Text) {
    prompts.Message(QCoreApplication::applicationName(), QString::fromLatin1(Text), TMsgButtons::Ok, TMsgIcon::None);
  };

  std::string command;
  std::vector<std::string> params;
  SplitCommandLine(Line, command, params);
  std::transform(command.begin(), command.end(), command.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  const std::size_t n = params.size();

  // The parameters as numbers; each updates the last point (odd: x, even: y).
  const double x0 = st.LastX, y0 = st.LastY;
  // Index 0 is unused: counting from 1 makes the odd entries x and the even ones y.
  std::vector<double> p(n + 1, 0.0);
  std::vector<bool> valid(n + 1, true);
  int mode = 0;  // 1 relative plus, -1 relative minus; once set it stays for the line
  for (std::size_t i = 1; i <= n; ++i) {
    std::string t = params[i - 1];
    if (!t.empty() && t[0] == '>') {
      mode = 1;
      t.erase(0, 1);
    } else if (!t.empty() && t[0] == '<') {
      mode = -1;
      t.erase(0, 1);
    }
    double v = 0.0;
    valid[i] = ParseCommandNumber(t, v);
    if (!valid[i]) v = 0.0;
    double& last = (i % 2 == 1) ? st.LastX : st.LastY;
    last = mode == 1 ? last + v : mode == -1 ? last - v : v;
    p[i] = last;
  }

  // Turns a typed length into page millimetres. With real scale on, a map scale of 100 and
  // centimetres, 500 becomes 5 and then 50. The last point keeps the typed number, so x0 and y0
  // must pass through here as well. A map scale of 0 skips the division.
  auto length = [&](double v) {
    if (st.RealScale && d.MapScale() != 0) v /= d.MapScale();
    if (st.Centimetres) v *= 10.0;
    return v;
  };
  auto angle = [&](double v) { return st.Degrees ? v * std::numbers::pi / 180.0 : v; };
  auto anyInvalid = [&](std::size_t From, std::size_t To) {
    for (std::size_t i = From; i <= To && i <= n; ++i)
      if (!valid[i]) return true;
    return false;
  };

  const TDrawingDefaults& df = d.Defaults();
  const std::int32_t layer = FView->ActiveLayer();
  const std::int32_t row = static_cast<std::int32_t>(df.RowStyle);
  auto is = [&](std::initializer_list<const char*> Names) {
    for (const char* nm : Names)
      if (command == nm) return true;
    return false;
  };
  bool wrongCount = false;

  if (is({"LINE"})) {
    if (n == 4)
      AddLine(d, layer, df.PenWidth, length(p[1]), length(p[2]), length(p[3]), length(p[4]), df.PenStyle, df.PenColor,
              row, true);
    else if (n == 2)
      AddLine(d, layer, df.PenWidth, length(x0), length(y0), length(p[1]), length(p[2]), df.PenStyle, df.PenColor,
              row, true);
    else
      wrongCount = true;
  } else if (is({"RECTANGLE", "RECT"})) {
    if (n == 4)
      AddRectangle(d, layer, df.PenWidth, length(p[1]), length(p[2]), length(p[3]), length(p[4]), df.PenStyle,
                   df.PenColor, df.BrushStyle, df.BrushColor, true);
    else
      wrongCount = true;
  } else if (is({"POLYLINE", "POLYGON"})) {
    if (n == 1) {
      wrongCount = true;
    } else if (n >= 4) {
      TDoublePointArr pts;
      // Takes the parameters in pairs; an unpaired last one is left out, so five parameters give
      // two points.
      for (std::size_t i = 1; i + 1 <= n; i += 2) pts.push_back(DoublePoint(length(p[i]), length(p[i + 1])));
      AddPolyline(d, layer, pts, df.PenWidth, df.PenStyle, df.PenColor, row, df.BrushStyle, df.BrushColor,
                  command == "POLYGON", true);
    }
  } else if (is({"CIRCLE", "CIRC"})) {
    if (n == 3)
      AddCircle(d, layer, df.PenWidth, length(p[1]), length(p[2]), length(p[3]), df.PenStyle, df.PenColor,
                df.BrushStyle, df.BrushColor, true);
    else
      wrongCount = true;
  } else if (is({"ELLIPSE", "ELP"})) {
    if (n == 4)
      AddEllipse(d, layer, df.PenWidth, length(p[1]), length(p[2]), length(p[3]), length(p[4]), 0.0, df.PenStyle,
                 df.PenColor, df.BrushStyle, df.BrushColor, true);
    else
      wrongCount = true;
  } else if (is({"ARC"})) {
    if (n == 4 || n == 5) {
      if (anyInvalid(1, n)) message("Invalid parameter");
      // With four parameters the arc starts at angle 0 and the fourth is its end; with five, the
      // fourth and fifth are start and end.
      const double a1 = n == 5 ? angle(p[4]) : 0.0;
      const double a2 = angle(n == 5 ? p[5] : p[4]);
      AddArc(d, layer, df.PenWidth, length(p[1]), length(p[2]), length(p[3]), a1, a2, df.PenStyle, df.PenColor,
             df.BrushStyle, df.BrushColor, TArcStyle::asOpen, true);
    } else {
      wrongCount = true;
    }
  } else if (is({"ROTATE", "ROT"})) {
    if (n == 1) {
      if (!valid[1]) message("Invalid parameter");
      const TDoubleRect b = d.GetSelectionBounds();
      // Turns by whole units only; in the default rounding mode halves go to the even neighbour,
      // so 22.5 turns by 22.
      const double whole = std::nearbyint(std::clamp(p[1], -1.0e9, 1.0e9));
      RotateSelection(d, DoublePoint((b.x1 + b.x2) / 2.0, (b.y1 + b.y2) / 2.0), angle(whole));
    } else {
      wrongCount = true;
    }
  } else if (is({"MOVE"})) {
    if (n == 2) {
      MoveSelection(d, length(p[1]), length(p[2]));
    } else {
      wrongCount = true;
    }
  } else if (is({"SELECTALL", "SALL"})) {
    if (n == 0)
      SelectAll(d, layer);
    else
      wrongCount = true;
  } else if (is({"SETMM", "MM"})) {
    st.Centimetres = false;
  } else if (is({"SETCM", "CM"})) {
    st.Centimetres = true;
  } else if (is({"SETDEG", "DEG"})) {
    st.Degrees = true;
  } else if (is({"SETRAD", "RAD"})) {
    st.Degrees = false;
  } else if (is({"PAGESCALE", "PSC"})) {
    st.RealScale = false;
  } else if (is({"REALSCALE", "RSC"})) {
    if (n == 0) {
      st.RealScale = true;
    } else if (n == 1) {
      // The scale is a whole number; anything else is reported, not thrown.
      std::int32_t scale = 0;
      // Reads the typed text and not p[1], which may be relative to the last point. "2.5" stops at
      // the point and is refused, and a refused scale leaves both the switch and the map scale
      // unchanged.
      const std::string& t = params[0];
      const auto r = std::from_chars(t.data(), t.data() + t.size(), scale);
      if (r.ec != std::errc() || r.ptr != t.data() + t.size()) {
        message("Invalid parameter");
      } else {
        st.RealScale = true;
        d.SetMapScale(scale);
      }
    } else {
      wrongCount = true;
    }
  } else {
    message("Unknown Command");
  }
  // The branches only set the flag, so a wrong count is reported once, here. An unknown command
  // never sets it and gets its own message alone.
  if (wrongCount) message("Wrong Parameter count for the command");
  Refresh();
}

}  // namespace orv
