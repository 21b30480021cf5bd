#include "app/ui/mainwindow.h"

namespace orv {

const char* const TForm1::kCaption = "Orvale v.0.94B 15/12/2005";

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QString::fromLatin1(kCaption));
  setFont(QFont(QStringLiteral("Tahoma")));
}

}  // namespace orv
