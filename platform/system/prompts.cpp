/*
 * Puts the program's questions to the installed prompts object and converts between typed text and
 * values. The input functions format the current value, ask through IUserPrompts and parse the
 * answer; with nothing installed, a headless object answers at once. The scripted prompts take
 * prepared answers from the front of a queue and record each call in FCalls, so a run needs no
 * window. Beside these stand a converter for file filters and a launcher for an external opener
 * program.
 */
#include "platform/system/prompts.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "foundation/geom/number_text.h"
#include "platform/system/scripted_prompts.h"

namespace orv {

namespace {

// Not owned: whoever installs an object must keep it alive until it is replaced. Null selects the
// headless prompts.
IUserPrompts* gPrompts = nullptr;

// What answers while no prompts are installed: a program without a window
// (a tool, a test) is never stopped by a dialog. A message is written to the
// standard error stream and acknowledged, a question is refused (No, Cancel),
// and nothing is typed or chosen.
class THeadlessPrompts : public IUserPrompts {
 public:
  TMsgResult Message(const QString& Caption, const QString& Text, TMsgButtons Buttons, TMsgIcon /*Icon*/) override {
    std::fprintf(stderr, "%s: %s\n", Caption.toLocal8Bit().constData(), Text.toLocal8Bit().constData());
    switch (Buttons) {
      case TMsgButtons::Ok: return TMsgResult::Ok;
      case TMsgButtons::YesNo: return TMsgResult::No;
      default: return TMsgResult::Cancel;
    }
  }
  bool Input(TInputKind, const QString&, const QString&, QString&) override { return false; }
  bool OpenFileName(const QString&, const QString&, QString&) override { return false; }
  bool SaveFileName(const QString&, const QString&, const QString&, QString&) override { return false; }
};

THeadlessPrompts& HeadlessPrompts() {
  // Made on first use, so it is ready whatever the order in which other static objects are set up.
  static THeadlessPrompts headless;
  return headless;
}

// The bytes are UTF-8. A character outside ASCII becomes bytes that from_chars does not take, so
// such text is refused as a number.
std::string TrimmedLatin(const QString& text) { return text.trimmed().toStdString(); }

}  // namespace

IUserPrompts& UserPrompts() { return gPrompts != nullptr ? *gPrompts : HeadlessPrompts(); }

// Hands back the previous object so that a caller can install its own for a while and then restore
// the old one.
IUserPrompts* SetUserPrompts(IUserPrompts* prompts) {
  IUserPrompts* previous = gPrompts;
  gPrompts = prompts;
  return previous;
}

// ---------------------------------------------------------------------------

// Fixed notation, 16 significant digits at most, 3 decimals: the program's
// fixed format (halves away from zero).
QString FormatPromptFloat(double value) { return QString::fromStdString(FormatFixed(value, 16, 3)); }

// Takes "1,5" and "1.5" alike as 1.5. Since each comma becomes a point, "1,234.5" turns into
// "1.234.5" and is refused. On failure value is not touched, which InputFloat relies on.
bool ParsePromptFloat(const QString& text, double& value) {
  QString t = text;
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  const std::string s = TrimmedLatin(t);
  if (s.empty()) return false;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (*first == '+') ++first;  // from_chars takes no plus sign
  double v = 0.0;
  const auto [ptr, ec] = std::from_chars(first, last, v, std::chars_format::general);
  // The number must use up the whole text, so "1.5 mm" fails on what is left over. An overflow
  // such as "1e999" sets ec, and "inf" parses but is refused as not finite.
  if (ec != std::errc() || ptr != last || !std::isfinite(v)) return false;
  value = v;
  return true;
}

// Failure answers 0 here: an empty text, "12a", "1.5" (parsing stops at the point) and 3000000000
// (beyond 32 bits) all give 0.
std::int32_t ParsePromptInteger(const QString& text) {
  const std::string s = TrimmedLatin(text);
  if (s.empty()) return 0;
  const char* first = s.data();
  const char* last = s.data() + s.size();
  if (*first == '+') ++first;
  std::int32_t v = 0;
  const auto [ptr, ec] = std::from_chars(first, last, v, 10);
  if (ec != std::errc() || ptr != last) return 0;
  return v;
}

// True means the prompt was confirmed, not that a number was read. The value passes through its
// three-decimal text: 1.23456 is offered as 1.235, and confirming that unchanged stores 1.235.
bool InputFloat(IUserPrompts& prompts, const QString& Caption, const QString& Prompt, double& Value) {
  QString text = FormatPromptFloat(Value);
  if (!prompts.Input(TInputKind::Float, Caption, Prompt, text)) return false;
  ParsePromptFloat(text, Value);  // no number: Value keeps its content
  return true;
}

bool InputInteger(IUserPrompts& prompts, const QString& Caption, const QString& Prompt, std::int32_t& Value) {
  QString text = QString::number(Value);
  if (!prompts.Input(TInputKind::Integer, Caption, Prompt, text)) return false;
  // Unlike in InputFloat, a confirmed text that is no integer replaces the old value, with 0.
  Value = ParsePromptInteger(text);
  return true;
}

bool InputMemo(IUserPrompts& prompts, const QString& Caption, const QString& Prompt, QString& Text) {
  // The prompt works on a copy, so Text stays as it was on a refusal, even if the prompt changed
  // its string.
  QString text = Text;
  if (!prompts.Input(TInputKind::Memo, Caption, Prompt, text)) return false;
  Text = text;
  return true;
}

// These overloads look up the installed prompts at each call, so a change made by SetUserPrompts
// takes effect from the next question.
bool InputFloat(const QString& Caption, const QString& Prompt, double& Value) {
  return InputFloat(UserPrompts(), Caption, Prompt, Value);
}
bool InputInteger(const QString& Caption, const QString& Prompt, std::int32_t& Value) {
  return InputInteger(UserPrompts(), Caption, Prompt, Value);
}
bool InputMemo(const QString& Caption, const QString& Prompt, QString& Text) {
  return InputMemo(UserPrompts(), Caption, Prompt, Text);
}

// Reads pairs of caption and patterns: "Text|*.txt;*.log|All|*.*" becomes "Text (*.txt *.log);;All
// (*.*)".
QString QtFileFilter(const QString& pipeFilter) {
  const QStringList parts = pipeFilter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    // Both places are filled in one pass, so a "%2" inside a caption is not taken for a
    // placeholder.
    out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
  }
  // A last part without a partner, such as a filter with no bar at all, is passed on unchanged. An
  // empty filter gives an empty result.
  if (parts.size() % 2 == 1 && !parts.back().isEmpty()) out << parts.back();
  return out.join(QStringLiteral(";;"));
}

// ---------------------------------------------------------------------------
bool RunDesktopOpener(const QString& Program, const QString& File, int WaitMs) {
  // Parented to the application so a still-running opener outlives this call
  // and is deleted once it ends, not killed with a local object.
  auto* process = new QProcess(QCoreApplication::instance());
  process->setProgram(Program);
  // The name is handed over as one argument and no shell is involved, so spaces in it need no
  // quoting.
  process->setArguments({File});
  process->setProcessChannelMode(QProcess::ForwardedChannels);
  process->start();
  if (!process->waitForStarted()) {
    delete process;
    return false;
  }
  // An opener still running after WaitMs counts as success and its exit code is not looked at. Its
  // object is then deleted through the event loop.
  if (!process->waitForFinished(WaitMs)) {
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    return true;
  }
  // A crash or a non-zero exit code within the wait answers false, although the program did start.
  const bool taken = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
  delete process;
  return taken;
}


// ---------------------------------------------------------------------------

int TScriptedPrompts::UnansweredCount() const {
  // Counts the calls that met an empty queue; a scripted refusal counts as answered.
  int n = 0;
  for (const auto& c : FCalls)
    if (!c.Answered) ++n;
  return n;
}

// Answers are used strictly in order, whatever kind of prompt asks, so they must be queued in the
// order of the calls. With an empty queue the answer is left alone.
bool TScriptedPrompts::Next(Answer& a) {
  if (FAnswers.empty()) return false;
  a = FAnswers.front();
  FAnswers.pop_front();
  return true;
}

TMsgResult TScriptedPrompts::Message(const QString& Caption, const QString& Text, TMsgButtons Buttons,
                                     TMsgIcon Icon) {
  TPromptCall call;
  call.Kind = TPromptKind::Message;
  call.Caption = Caption;
  call.Text = Text;
  call.Buttons = Buttons;
  call.Icon = Icon;
  Answer a;
  TMsgResult result;
  if (Next(a)) {
    call.Answered = true;
    // A scripted refusal becomes No for a yes/no question and Cancel otherwise, even for a message
    // with only OK. With no answer queued, that same message is acknowledged with Ok.
    result = a.accept ? a.result : (Buttons == TMsgButtons::YesNo ? TMsgResult::No : TMsgResult::Cancel);
  } else {
    switch (Buttons) {
      case TMsgButtons::Ok: result = TMsgResult::Ok; break;
      case TMsgButtons::YesNo: result = TMsgResult::No; break;
      default: result = TMsgResult::Cancel; break;
    }
  }
  FCalls.push_back(call);
  return result;
}

bool TScriptedPrompts::Input(TInputKind Kind, const QString& Caption, const QString& Prompt, QString& Text) {
  TPromptCall call;
  call.Kind = TPromptKind::Input;
  call.InputKind = Kind;
  call.Caption = Caption;
  call.Text = Prompt;
  // Recorded before Text is overwritten, so the call keeps what was offered.
  call.Initial = Text;
  Answer a;
  bool ok = false;
  if (Next(a)) {
    call.Answered = true;
    if (a.accept) {
      Text = a.text;
      ok = true;
    }
  }
  FCalls.push_back(call);
  return ok;
}

// Serves the four file prompts. The open prompts pass an empty DefaultExt, which switches the
// completion off; when saving with "dxf", "plan" becomes "plan.dxf" and "plan.txt" stays.
bool TScriptedPrompts::File(TPromptKind kind, const QString& Caption, const QString& Filter, QString& FileName,
                            const QString& DefaultExt) {
  TPromptCall call;
  call.Kind = kind;
  call.Caption = Caption;
  call.Filter = Filter;
  call.Initial = FileName;
  call.DefaultExt = DefaultExt;
  Answer a;
  bool ok = false;
  if (Next(a)) {
    call.Answered = true;
    if (a.accept) {
      FileName = a.text;
      // As the save dialog does: a name chosen without an extension gets the default one.
      if (!DefaultExt.isEmpty() && QFileInfo(FileName).suffix().isEmpty()) FileName += QLatin1Char('.') + DefaultExt;
      ok = true;
    }
  }
  FCalls.push_back(call);
  return ok;
}

bool TScriptedPrompts::OpenFileName(const QString& Caption, const QString& Filter, QString& FileName) {
  return File(TPromptKind::OpenFile, Caption, Filter, FileName, QString());
}

bool TScriptedPrompts::OpenDrawingFileName(const QString& Caption, const QString& Filter, QString& FileName) {
  return File(TPromptKind::OpenDrawingFile, Caption, Filter, FileName, QString());
}

bool TScriptedPrompts::SaveFileName(const QString& Caption, const QString& Filter, const QString& DefaultExt,
                                    QString& FileName) {
  return File(TPromptKind::SaveFile, Caption, Filter, FileName, DefaultExt);
}

bool TScriptedPrompts::SaveDrawingFileName(const QString& Caption, const QString& Filter, const QString& DefaultExt,
                                           QString& FileName) {
  return File(TPromptKind::SaveDrawingFile, Caption, Filter, FileName, DefaultExt);
}

bool TScriptedPrompts::ChooseColor(TColor& Color) {
  TPromptCall call;
  call.Kind = TPromptKind::Color;
  call.Color = Color;
  Answer a;
  bool ok = false;
  if (Next(a)) {
    call.Answered = true;
    if (a.accept) {
      Color = a.color;
      ok = true;
    }
  }
  FCalls.push_back(call);
  return ok;
}

bool TScriptedPrompts::ChooseFont(TFontChoice& Font) {
  TPromptCall call;
  call.Kind = TPromptKind::Font;
  call.Initial = Font.Name;
  call.Font = Font;
  Answer a;
  bool ok = false;
  if (Next(a)) {
    call.Answered = true;
    if (a.accept) {
      Font = a.font;
      ok = true;
    }
  }
  FCalls.push_back(call);
  return ok;
}

// Opens nothing and takes no answer from the queue, so the answers meant for later prompts stay in
// step. The result is the preset OpenExternalResult.
bool TScriptedPrompts::OpenExternal(const QUrl& Url) {
  TPromptCall call;
  call.Kind = TPromptKind::OpenExternal;
  call.Text = Url.toString();
  call.Answered = true;  // nothing is asked
  FCalls.push_back(call);
  return OpenExternalResult;
}

std::vector<QUrl> TScriptedPrompts::Opened() const {
  std::vector<QUrl> urls;
  for (const TPromptCall& c : FCalls)
    if (c.Kind == TPromptKind::OpenExternal) urls.emplace_back(c.Text);
  return urls;
}
bool TScriptedPrompts::PrinterPrompt(TPromptKind Kind, QPrinter& Printer) {
  TPromptCall call;
  call.Kind = Kind;
  Answer a;
  bool ok = false;
  if (Next(a)) {
    call.Answered = true;
    ok = a.accept;
    // The callback can set up the printer as a user would in the dialog. It runs only on an
    // accepting answer, and before this call is added to FCalls.
    if (ok && OnPrinter) OnPrinter(Printer);
  }
  FCalls.push_back(call);
  return ok;
}

bool TScriptedPrompts::PrintDialog(QPrinter& Printer) { return PrinterPrompt(TPromptKind::Print, Printer); }
bool TScriptedPrompts::PrinterSetup(QPrinter& Printer) { return PrinterPrompt(TPromptKind::PrinterSetup, Printer); }

}  // namespace orv
