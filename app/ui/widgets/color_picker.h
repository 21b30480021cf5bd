// TColorPicker: a drop-down list of colours with a swatch and a name each:
// "Custom..." first, then the basic colours, the extended ones and, when asked
// for, the desktop's system colours (each standing for its fixed value,
// color_text.h). Choosing "Custom..." opens a colour dialog; a colour that has
// no entry is kept in the custom entry.
#pragma once

#include <QComboBox>

#include <functional>
#include <optional>

#include "cad/render/color.h"

namespace orv {

class TColorPicker : public QComboBox {
  Q_OBJECT

 public:
  explicit TColorPicker(QWidget* Parent = nullptr, bool SystemColors = false);

  // The colour shown; clBlack at first.
  TColor Color() const;
  // Selects the entry of Color, or puts Color into the custom entry.
  void SetColor(TColor Color);

  // Asks the user for a custom colour starting from Current; empty when the
  // user cancels. A QColorDialog unless replaced (tests answer directly).
  std::function<std::optional<TColor>(TColor Current)> ChooseCustom;

  // The swatch icon of a colour, as the entries show it.
  static QIcon Swatch(TColor Color);

 signals:
  void colorChanged(TColor Color);

 private:
  void Activated(int Index);
  void SetCustom(TColor Color);

  int FLastIndex = 1;
};

}  // namespace orv
