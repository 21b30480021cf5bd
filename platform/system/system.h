// Small platform services of the CAD layer: the settings store, figure
// identifiers, keyboard and mouse shift states, and the platform record the
// embedded-object figures look at.
#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

#include "foundation/geom/figure_types.h"
#include "foundation/geom/types.h"

namespace orv {

// ---------------------------------------------------------------------------
// Settings (QSettings in INI format, user scope, in place of the registry).

// The key the editor reads its block folder ("BlockDir") under.
inline constexpr const char* kDefaultSettingsKey = "\\Software\\Corvantis\\Draftel\\Settings\\";
inline constexpr const char* kSettingsOrganization = "Orvale";
inline constexpr const char* kSettingsApplication = "Orvale";

// Value = the string value Name under Key (the default key when Key is empty),
// or the empty text when there is none. Answers false, leaving Value alone,
// when the settings store cannot be read.
bool ReadSetting(const QString& Name, QString& Value, const QString& Key = QString());
// The settings group a registry-style key maps to: "\A\B\" -> "A/B".
QString SettingsGroupOfKey(const QString& Key);

// ---------------------------------------------------------------------------
// Figure identifiers: MSec*234 + Hour*100 + Min + Sec*24 + a random 0..99.
// Between 0 and 237,640 and not unique; figures are told apart by pointer.
std::int32_t NewFigureId();
std::int32_t NewFigureIdAt(int Hour, int Min, int Sec, int MSec, int Random0To99);

// ---------------------------------------------------------------------------
// Shift states (bits of TShiftState: 1 Shift, 2 Alt, 4 Ctrl, 8 left, 16 right, 32 middle).

// The shift state of a Qt event's modifiers and mouse buttons.
TShiftState ShiftStateFromQt(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);

}  // namespace orv
