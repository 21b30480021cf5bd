/*
 * Builds a modal box of fixed size from two tables, one of credits and one of references, and
 * centres it when it is shown. Each credit becomes a row with a link and a wrapped licence text. A
 * clicked link is handed to the prompts object, which the dialog keeps by reference, so that
 * object must outlive it.
 */
#include "app/ui/dialogs/about.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QUrl>
#include <QVBoxLayout>
#include <QtGlobal>

#include "platform/system/prompts.h"

namespace orv {

namespace {

// The name is a QString because one of them is put together at run time; the other two point to
// literals, which last as long as the program.
struct TCredit {
  QString Name;
  const char* Address;
  const char* Licence;
};

// The libraries the program links, with where they come from.
std::vector<TCredit> Credits() {
  // qVersion gives the version of the Qt library loaded at run time, which can differ from the one
  // compiled against.
  return {
      {QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())), "https://www.qt.io/",
       "The Qt Company. GNU LGPL 3.0; the Qt Charts module GNU GPL 3.0."},
      {QStringLiteral("Clipper"), "https://sourceforge.net/projects/polyclipping",
       "Polygon clipping by Angus Johnson. Boost Software License 1.0."},
      {QStringLiteral("{fmt}"), "https://github.com/fmtlib/fmt",
       "Text formatting by Victor Zverovich and contributors. MIT licence."},
  };
}

// These hold characters outside ASCII and are read with fromUtf8, while the licence texts go
// through fromLatin1.
const char* const kReferences[] = {
    "Bishop, A. W. (1955). The use of the slip circle in the stability analysis of slopes. "
    "G\u00e9otechnique 5 (1), 7\u201317.",
    "Morgenstern, N. R. and Price, V. E. (1965). The analysis of the stability of general slip surfaces. "
    "G\u00e9otechnique 15 (1), 79\u201393.",
};

QLabel* Heading(const QString& Text, QWidget* Parent) {
  auto* l = new QLabel(Text, Parent);
  QFont f = l->font();
  f.setBold(true);
  l->setFont(f);
  return l;
}

// A text that wraps at a fixed width, so the dialog's fixed size fits it.
QLabel* Wrapped(const QString& Text, int Width, QWidget* Parent) {
  auto* l = new QLabel(Text, Parent);
  l->setWordWrap(true);
  l->setFixedWidth(Width);
  return l;
}

// A credit row is the name, a gap of 12 and the licence text, so names up to 440 - 340 - 12 = 88
// pixels wide keep the rows within the width of the other texts.
constexpr int kTextWidth = 440;
constexpr int kLicenceWidth = 340;

}  // namespace

TForm18::TForm18(IUserPrompts& Prompts, QWidget* Parent) : QDialog(Parent), FPrompts(Prompts) {
  setObjectName(QStringLiteral("Form18"));
  setWindowTitle(QStringLiteral("About"));
  setModal(true);

  Label1 = new QLabel(QStringLiteral("Orvale"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont title = Label1->font();
  title.setBold(true);
  // Scaled from the font in use, so a 10 point font gives an 18 point title.
  title.setPointSizeF(title.pointSizeF() * 1.8);
  Label1->setFont(title);
  Label2 = Wrapped(QStringLiteral("Two-dimensional limit-equilibrium stability analysis of soil slopes "
                                  "by methods of slices."),
                   kTextWidth, this);
  Label2->setObjectName(QStringLiteral("Label2"));

  auto* credits = new QGridLayout;
  credits->setHorizontalSpacing(12);
  int row = 0;
  for (const TCredit& c : Credits()) {
    // The name is escaped because the label parses it as HTML. The address goes in as it is, so an
    // entry in the table must not contain a quotation mark.
    auto* link = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(QString::fromLatin1(c.Address),
                                                                          c.Name.toHtmlEscaped()),
                            this);
    link->setObjectName(QStringLiteral("Link%1").arg(row + 1));
    link->setTextFormat(Qt::RichText);
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // Were this true, the label would open the address itself and linkActivated would not be
    // emitted.
    link->setOpenExternalLinks(false);
    link->setToolTip(QString::fromLatin1(c.Address));
    connect(link, &QLabel::linkActivated, this, [this](const QString& Address) {
      FPrompts.OpenExternal(QUrl(Address));
    });
    Links.push_back(link);
    credits->addWidget(link, row, 0, Qt::AlignTop | Qt::AlignLeft);
    credits->addWidget(Wrapped(QString::fromLatin1(c.Licence), kLicenceWidth, this), row, 1);
    ++row;
  }
  credits->setColumnStretch(1, 1);

  auto* references = new QVBoxLayout;
  for (const char* r : kReferences) references->addWidget(Wrapped(QString::fromUtf8(r), kTextWidth, this));

  BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  BitBtn1->setDefault(true);
  connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);

  auto* main = new QVBoxLayout(this);
  main->addWidget(Label1);
  main->addWidget(Label2);
  main->addSpacing(8);
  main->addWidget(Heading(QStringLiteral("Built with"), this));
  main->addLayout(credits);
  main->addSpacing(8);
  main->addWidget(Heading(QStringLiteral("Methods of slices"), this));
  main->addLayout(references);
  main->addSpacing(8);
  main->addLayout(buttons);
  // Holds the dialog at the layout's size hint, so the user cannot resize it.
  main->setSizeConstraint(QLayout::SetFixedSize);
}

void TForm18::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // A spontaneous show comes from the window system, such as a restore after minimising; centring
  // then would undo a move by the user.
  if (Event->spontaneous()) return;
  // Half the dialog's size is taken from the middle of the free screen area: with an area of 1920
  // by 1040 at the origin and a dialog of 480 by 400, (959, 519) less (239, 199) puts the corner
  // at (720, 320).
  if (const QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

}  // namespace orv
