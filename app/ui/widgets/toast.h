// A small notice that slides in at the bottom right of the screen, stays a
// moment and goes by itself; a click on it sends it away at once. It never
// takes the focus from the window.
#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QPropertyAnimation;
class QTimer;

namespace orv {

class TToast : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSlideMs = 400;
  static constexpr int kStayMs = 2000;

  explicit TToast(const QString& Title, QWidget* Parent = nullptr);
  ~TToast() override;

  // Slide and stay times in milliseconds (tests shorten them).
  void SetTimings(int SlideMs, int StayMs);
  int SlideMs() const { return FSlideMs; }
  int StayMs() const { return FStayMs; }

  QString Title() const;
  QString Text() const;
  // Slides in with Text; a notice still shown takes the new text and stays again.
  void Notify(const QString& Text);
  // Where the notice comes to rest: the bottom right corner of the screen's free area.
  QPoint RestingPosition() const;

 protected:
  void mousePressEvent(QMouseEvent* Event) override;

 private:
  QLabel* FTitle;
  QLabel* FText;
  QPropertyAnimation* FSlide;
  QTimer* FStay;
  int FSlideMs = kSlideMs;
  int FStayMs = kStayMs;
};

}  // namespace orv
