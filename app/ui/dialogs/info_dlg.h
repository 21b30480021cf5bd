// Tinfo_dlg ("Information dialog"): the one modeless window, always on top,
// through which the calculations report: a progress bar, the message lines of
// the running calculation, OK (hides the window; off while a command runs, so
// its progress and "Cancel calculations" stay in view) and "Cancel
// calculations", whose flag the cancellable searches poll. While "Cancel
// calculations" is enabled Esc presses it, in whichever of the program's
// windows it is typed (the main window keeps the focus while a search runs);
// the window itself stays. Every line can be read whole: the list is as wide
// as its longest line and scrolls sideways.
#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QShortcut;

namespace orv {

class TG32_ProgressBar;

class Tinfo_dlg : public QDialog {
  Q_OBJECT

 public:
  explicit Tinfo_dlg(QWidget* Parent = nullptr);

  // The cancel request: set by "Cancel calculations", cleared each time the
  // dialog is shown.
  bool FCancelled = false;

  QLabel* Label1 = nullptr;
  TG32_ProgressBar* G32_ProgressBar1 = nullptr;
  QLabel* Label2 = nullptr;
  QListWidget* ListBox1 = nullptr;
  QPushButton* xibutton1 = nullptr;  // OK
  QPushButton* BitBtn1 = nullptr;    // "Cancel calculations"

  // The message lines, top to bottom.
  QStringList Lines() const;
  // The lines are changed through these, which keep the list as wide as its
  // longest line: lines added at the end, one line's text replaced, all gone.
  void AddLines(const QStringList& Lines);
  void SetLine(int Index, const QString& Text);
  void ClearLines();
  // The width in pixels of the longest line shown (its text alone).
  int WidestLine() const { return FWidest; }
  // Enables or disables "Cancel calculations" and its Esc key.
  void SetCancelEnabled(bool Enabled);
  // A command begins (OK off) or ends (OK on again).
  void SetCommandRunning(bool Running);

 public slots:
  // Esc: "Cancel calculations" when it is enabled; the window is not closed by it.
  void reject() override;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  // Widens the list for Text when it is the longest line so far; true then.
  bool Measure(const QString& Text);

  QShortcut* FEscape = nullptr;
  int FWidest = 0;
};

}  // namespace orv
