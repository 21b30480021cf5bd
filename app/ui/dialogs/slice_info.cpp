/*
 * Writes the figures of one slice as a short rich-text list in a tool window. ShowSlice first
 * gathers the lines, leaving out loads and water forces that are zero, and then writes them one
 * text block at a time. Showing the window blanks it and then calls OnShown, so ShowSlice has to
 * run during or after that call, or its text is lost. Closing the window calls OnClose, which lets
 * the owner react whichever way it was closed.
 */
#include "app/ui/dialogs/slice_info.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QVBoxLayout>

#include <fmt/format.h>

#include <string>
#include <vector>

#include "app/section/slice_figure.h"

namespace orv {

namespace {

constexpr const char* kSliceNo = "Slice No : ";
constexpr const char* kNoResults = "This slice holds no results. Calculate again to see its values.";
constexpr double kFirstTab = 100.0;
constexpr double kLoadIndent = 20.0;

// One paragraph to write: its text, whether it belongs to a bulleted list, and the indent of its
// first line.
struct TInfoLine {
  std::string Text;
  bool Bullet;
  double Indent;
};

// Without the L option fmt ignores the locale, so 2.5 reads "2.50" with a dot whatever the system
// settings.
std::string Value(float V) { return fmt::format("{:.2f}", static_cast<double>(V)); }

}  // namespace

TForm6::TForm6(QWidget* Parent) : QWidget(Parent, Qt::Tool) {
  setObjectName(QStringLiteral("Form6"));
  setWindowTitle(QStringLiteral("Slice information"));
  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont bold = Label1->font();
  bold.setBold(true);
  Label1->setFont(bold);
  RichEdit1 = new QTextEdit(this);
  RichEdit1->setObjectName(QStringLiteral("RichEdit1"));
  RichEdit1->setReadOnly(true);
  BitBtn1 = new QPushButton(QStringLiteral("Close"), this);
  BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
  connect(BitBtn1, &QPushButton::clicked, this, &QWidget::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(BitBtn1);
  auto* main = new QVBoxLayout(this);
  main->addWidget(Label1);
  main->addWidget(RichEdit1, 1);
  main->addLayout(buttons);
  Label1->setText(QString::fromLatin1(kSliceNo));
  resize(320, 280);
}

void TForm6::ShowSlice(const TSliceFigure& Slice) {
  // A slice without results (drawn by hand, or from a file saved without
  // them) has no values to show: zeros would read as a slice of no weight.
  if (!Slice.HoldsResults()) {
    Label1->setText(QString::fromLatin1(kSliceNo));
    RichEdit1->setPlainText(QString::fromLatin1(kNoResults));
    return;
  }
  Label1->setText(QString::fromLatin1(kSliceNo) + QString::number(Slice.FSliceNumber));
  std::vector<TInfoLine> lines = {
      {"Slice weight :\t\t" + Value(Slice.FWeight), true, 0},
      {"Slice width :\t\t" + Value(Slice.FWidth), true, 0},
      {"Slice height :\t\t" + Value(Slice.FHeight), true, 0},
      {"Base angle :\t\t" + Value(Slice.FAlpha), true, 0},
      {"Base friction angle :\t" + Value(Slice.FPhi), true, 0},
      {"Base cohesion :\t\t" + Value(Slice.FCohesion), true, 0},
  };
  if (Slice.FVerticalLoad != 0.0f || Slice.FHorizontalLoad != 0.0f) {
    lines.push_back({"External loads", false, kLoadIndent});
    lines.push_back({"Vertical load :  \t" + Value(Slice.FVerticalLoad), false, kLoadIndent});
    lines.push_back({"Horizontal load :\t" + Value(Slice.FHorizontalLoad), false, kLoadIndent});
  }
  if (Slice.FPoreForce != 0.0f) lines.push_back({"Pore water force :  \t" + Value(Slice.FPoreForce), true, 0});
  if (Slice.FPondedForce != 0.0f)
    lines.push_back({"External water force :  \t" + Value(Slice.FPondedForce), true, 0});

  RichEdit1->clear();
  QTextCursor c(RichEdit1->document());
  QTextListFormat bullets;
  bullets.setStyle(QTextListFormat::ListDisc);
  QTextList* list = nullptr;  // the bulleted run being written
  bool first = true;
  for (const TInfoLine& line : lines) {
    QTextBlockFormat block;
    block.setTabPositions({QTextOption::Tab(kFirstTab, QTextOption::LeftTab)});
    block.setAlignment(Qt::AlignLeft);
    block.setTextIndent(line.Indent);
    // A cleared document still holds one empty block. The first line formats that block, since
    // inserting another would leave a blank line at the top.
    if (first)
      c.setBlockFormat(block);
    else
      c.insertBlock(block);
    first = false;
    // The first bulleted line creates a list and the following ones join it. A plain line resets
    // the pointer, so a water force that comes after the external loads starts a second list
    // instead of joining the one above them.
    if (line.Bullet) {
      if (list)
        list->add(c.block());
      else
        list = c.createList(bullets);
    } else {
      list = nullptr;
    }
    c.insertText(QString::fromLatin1(line.Text.c_str()));
  }
}

// Spontaneous show events come from the window system, for example when a minimised window is
// restored, and must leave the text alone. On other showings the clearing comes before OnShown, so
// the callback can fill the window.
void TForm6::showEvent(QShowEvent* Event) {
  QWidget::showEvent(Event);
  // What an earlier showing listed belongs to a slice no longer picked.
  if (Event->spontaneous()) return;
  RichEdit1->clear();
  Label1->setText(QString::fromLatin1(kSliceNo));
  if (OnShown) OnShown();
}

void TForm6::closeEvent(QCloseEvent* Event) {
  QWidget::closeEvent(Event);
  if (OnClose) OnClose();
}

}  // namespace orv
