// TForm5 ("Control point selection"): a list of the drawing's control points
// to tick. Made for one use and freed after it. While the window is idle
// ticking one item unticks the others; OK with nothing ticked keeps the
// dialog open.
#pragma once

#include <QDialog>

#include <cstdint>
#include <vector>

class QGroupBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace orv {

class TForm5 : public QDialog {
  Q_OBJECT

 public:
  // SingleCheck: ticking an item unticks the others (the window is idle).
  explicit TForm5(bool SingleCheck, QWidget* Parent = nullptr);

  // One item "Control Point <n>" per number, unticked.
  void Fill(const std::vector<std::int32_t>& Numbers);
  // The numbers of the ticked items, in list order, as OK took them.
  const std::vector<std::int32_t>& Selected() const { return FSelected; }

  QGroupBox* GroupBox1 = nullptr;
  QListWidget* CheckListBox1 = nullptr;
  QPushButton* Xibutton1 = nullptr;  // OK
  QPushButton* BitBtn1 = nullptr;    // Cancel

 private:
  void ItemChanged(QListWidgetItem* Item);
  void Ok();

  bool FSingleCheck;
  bool FUnticking = false;
  std::vector<std::int32_t> FSelected;
};

}  // namespace orv
