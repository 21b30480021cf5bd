#include "platform/system/system.h"

#include <QSettings>
#include <QStringList>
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

std::int32_t NewFigureId() {
  // The process's generator, seeded from the clock once.
  static std::mt19937 gen(static_cast<std::uint32_t>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^
      std::chrono::system_clock::now().time_since_epoch().count()));
  static std::mutex lock;
  int r;
  {
    std::lock_guard<std::mutex> g(lock);
    r = std::uniform_int_distribution<int>(0, 99)(gen);
  }
  const QTime now = QTime::currentTime();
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

TShiftState RemapShiftState(TShiftState Shift) {
  TShiftState out = Shift & ~(ssAlt | ssCtrl);
  if (Shift & ssAlt) out |= ssCtrl;
  if (Shift & ssCtrl) out |= ssAlt;
  return out;
}

const TOSVersionInfo& OSVersionInfo() {
  static const TOSVersionInfo info;
  return info;
}

}  // namespace orv
