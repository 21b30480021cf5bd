/*
 * Shows a short notice that slides up from below the screen's free area, waits and hides. Notify
 * starts the slide, the end of the slide starts the stay timer, and the timer hides the widget.
 * The same object serves one notice after another, so Notify and a click both stop the slide and
 * the timer before they do anything else.
 */
#include "app/ui/widgets/toast.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace orv {

namespace {

constexpr int kMargin = 8;

QFont NoticeFont(bool Bold) {
  QFont f(QStringLiteral("Tahoma"));
  f.setPointSize(9);
  f.setBold(Bold);
  return f;
}

}  // namespace

TToast::TToast(const QString& Title, QWidget* Parent)
    : QWidget(Parent, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("popform"));
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(255, 255, 240));
  pal.setColor(QPalette::WindowText, QColor(0, 0, 128));  // navy
  setPalette(pal);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 8, 12, 12);
  FTitle = new QLabel(Title, this);
  FTitle->setFont(NoticeFont(true));
  FText = new QLabel(this);
  FText->setFont(NoticeFont(false));
  FText->setWordWrap(true);
  FText->setMinimumWidth(260);
  layout->addWidget(FTitle);
  layout->addWidget(FText);

  FSlide = new QPropertyAnimation(this, "pos", this);
  FStay = new QTimer(this);
  FStay->setSingleShot(true);
  // Stopping the slide early does not emit finished, so the timer starts only after a slide that
  // ran to its end.
  connect(FSlide, &QPropertyAnimation::finished, this, [this] { FStay->start(FStayMs); });
  connect(FStay, &QTimer::timeout, this, &QWidget::hide);
}

TToast::~TToast() = default;

void TToast::SetTimings(int SlideMs, int StayMs) {
  FSlideMs = std::max(0, SlideMs);
  FStayMs = std::max(0, StayMs);
}

QString TToast::Title() const { return FTitle->text(); }
QString TToast::Text() const { return FText->text(); }

// Uses the current size, so the widget must be sized first. With a free area of 1920 by 1040 at
// the origin and a 300 by 80 notice, the result is (1611, 951).
QPoint TToast::RestingPosition() const {
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const QRect free = screen ? screen->availableGeometry() : QRect(0, 0, 800, 600);
  return QPoint(free.right() - width() - kMargin, free.bottom() - height() - kMargin);
}

void TToast::Notify(const QString& Text) {
  FSlide->stop();
  FStay->stop();
  FText->setText(Text);
  // Must come before RestingPosition, since the new text can change the height.
  adjustSize();
  const QPoint rest = RestingPosition();
  const QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
  const int below = screen ? screen->availableGeometry().bottom() + 1 : rest.y() + height();
  // Moved before it is shown, so that it does not appear at its last place first.
  move(rest.x(), below);
  show();
  raise();
  FSlide->setDuration(FSlideMs);
  FSlide->setStartValue(QPoint(rest.x(), below));
  FSlide->setEndValue(rest);
  FSlide->start();
}

void TToast::mousePressEvent(QMouseEvent* Event) {
  FSlide->stop();
  FStay->stop();
  hide();
  Event->accept();
}

}  // namespace orv
