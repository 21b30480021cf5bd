#include "platform/system/system.h"

#include <QSettings>
#include <QStringList>
#include <QDateTime>
#include <QTime>
#include <chrono>
#include <mutex>
#include <random>

namespace orv {

QString SettingsGroupOfKey(const QString& Key) {
  QStringList parts = Key.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  return parts.join(QLatin1Char('/'));
}

bool ReadSetting(const QString& Name, QString& Value, const QString& Key) {
  QSettings settings(QSettings::IniFormat, QSettings::UserScope, QString::fromLatin1(kSettingsOrganization),
                     QString::fromLatin1(kSettingsApplication));
  if (settings.status() != QSettings::NoError) return false;
  settings.beginGroup(SettingsGroupOfKey(Key.isEmpty() ? QString::fromLatin1(kDefaultSettingsKey) : Key));
  Value = settings.value(Name, QString()).toString();
  settings.endGroup();
  return true;
}

// ---------------------------------------------------------------------------

std::int32_t NewFigureIdAt(int Hour, int Min, int Sec, int MSec, int Random0To99) {
  return MSec * 234 + Hour * 100 + Min + Sec * 24 + Random0To99;
}

namespace {

// The local time of day in milliseconds. Asking for the local time reads the
// time zone each time, which costs more than making a figure; the offset from
// UTC is asked again only in a new minute (a change of zone or of summer time
// happens at a whole minute). Called with the figure ids' lock held.
qint64 LocalMSecsOfDay() {
  static qint64 minuteStart = -1;
  static qint64 offsetMSecs = 0;
  const qint64 utc = QDateTime::currentMSecsSinceEpoch();
  const qint64 minute = utc - (utc % 60000 + 60000) % 60000;
  if (minute != minuteStart) {
    offsetMSecs = qint64(QDateTime::fromMSecsSinceEpoch(utc).offsetFromUtc()) * 1000;
    minuteStart = minute;
  }
  return ((utc + offsetMSecs) % 86400000 + 86400000) % 86400000;
}

}  // namespace

std::int32_t NewFigureId() {
  // The process's generator, seeded from the clock once.
  static std::mt19937 gen(static_cast<std::uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^
      std::chrono::system_clock::now().time_since_epoch().count()));
  static std::mutex lock;
  int r;
  qint64 msecs;
  {
    std::lock_guard<std::mutex> g(lock);
    r = std::uniform_int_distribution<int>(0, 99)(gen);
    msecs = LocalMSecsOfDay();
  }
  const QTime now = QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs));
  return NewFigureIdAt(now.hour(), now.minute(), now.second(), now.msec(), r);
}

// ---------------------------------------------------------------------------

TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons) {
  TShiftState s = 0;
  if (Modifiers & Qt::ShiftModifier) s |= ssShift;
  if (Modifiers & Qt::AltModifier) s |= ssAlt;
  if (Modifiers & Qt::ControlModifier) s |= ssCtrl;
  if (Buttons & Qt::LeftButton) s |= ssLeft;
  if (Buttons & Qt::RightButton) s |= ssRight;
  if (Buttons & Qt::MiddleButton) s |= ssMiddle;
  return s;
}

}  // namespace orv
