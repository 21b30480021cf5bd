/*
 * Keeps a colour value as each entry's item data, so Color reads the current entry and SetColor
 * searches the list. Entry 0 is the only one whose value changes. FLastIndex remembers the last
 * settled entry, to which a cancelled dialog returns.
 */
#include "app/ui/widgets/color_picker.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

#include <string>

#include "cad/render/color_text.h"

namespace orv {

namespace {

// Holds because the constructor adds this entry first.
constexpr int kCustomIndex = 0;

// "clMoneyGreen" is listed as "MoneyGreen".
QString ListName(const char* Name) {
  std::string n(Name);
  // rfind from position 0 tests the start of the name only.
  if (n.rfind("cl", 0) == 0) n.erase(0, 2);
  return QString::fromLatin1(n.data(), static_cast<qsizetype>(n.size()));
}

}  // namespace

QIcon TColorPicker::Swatch(TColor Color) {
  QPixmap pm(16, 12);
  pm.fill(ColorToQColor(Color));
  QPainter p(&pm);
  p.setPen(Qt::black);
  // The pen adds one pixel to the size, so 15 by 11 fills the 16 by 12 pixmap exactly.
  p.drawRect(0, 0, pm.width() - 1, pm.height() - 1);
  return QIcon(pm);
}

TColorPicker::TColorPicker(QWidget* Parent, bool SystemColors) : QComboBox(Parent) {
  setMaxVisibleItems(20);
  addItem(Swatch(clBlack), QStringLiteral("Custom..."), QVariant::fromValue<qint32>(clBlack));
  auto add = [this](const std::vector<TNamedColor>& List) {
    for (const TNamedColor& c : List) addItem(Swatch(c.Value), ListName(c.Name), QVariant::fromValue<qint32>(c.Value));
  };
  add(StandardColors());
  add(ExtendedColors());
  if (SystemColors) add(orv::SystemColors());
  ChooseCustom = [this](TColor Current) -> std::optional<TColor> {
    const QColor c = QColorDialog::getColor(ColorToQColor(Current), this);
    if (!c.isValid()) return std::nullopt;
    return QColorToColor(c);
  };
  SetColor(clBlack);
  // activated reports user choices only, so setCurrentIndex in SetColor does not come back here.
  connect(this, &QComboBox::activated, this, &TColorPicker::Activated);
}

TColor TColorPicker::Color() const { return static_cast<TColor>(currentData().value<qint32>()); }

void TColorPicker::SetCustom(TColor Color) {
  setItemData(kCustomIndex, QVariant::fromValue<qint32>(Color));
  setItemIcon(kCustomIndex, Swatch(Color));
}

void TColorPicker::SetColor(TColor Value) {
  // Read first, because SetCustom may overwrite the entry being shown.
  const TColor before = Color();
  int index = -1;
  for (int i = kCustomIndex + 1; i < count() && index < 0; ++i)
    if (static_cast<TColor>(itemData(i).value<qint32>()) == Value) index = i;
  if (index < 0) {
    SetCustom(Value);
    index = kCustomIndex;
  }
  setCurrentIndex(index);
  FLastIndex = index;
  if (Value != before) emit colorChanged(Value);
}

void TColorPicker::Activated(int Index) {
  if (Index != kCustomIndex) {
    FLastIndex = Index;
    emit colorChanged(Color());
    return;
  }
  // The box already stands on "Custom..." by now, so the earlier colour has to come from
  // FLastIndex.
  const TColor previous = static_cast<TColor>(itemData(FLastIndex).value<qint32>());
  const std::optional<TColor> chosen = ChooseCustom ? ChooseCustom(previous) : std::nullopt;
  if (!chosen) {
    setCurrentIndex(FLastIndex);  // cancelled: the colour stays as it was
    return;
  }
  SetColor(*chosen);
}

}  // namespace orv
