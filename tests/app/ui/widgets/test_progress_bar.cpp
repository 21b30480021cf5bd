// The progress bar: where its bar ends, the percentage it shows (never more
// than 100 %), the end of a run, and that a position set again paints nothing.
#include <QApplication>

#include <gtest/gtest.h>

#include "app/ui/widgets/progress_bar.h"

namespace orv::test {
namespace {

constexpr TColor kBar = RGBColor(89, 115, 174);

struct TBar {
  TBar(std::int32_t Max, std::int32_t Position) {
    bar.resize(402, 17);
    bar.SetBackColor(clWhite);
    bar.SetColor(kBar);
    bar.SetContrast(0);
    bar.SetFontColor(clMaroon);
    bar.SetMax(Max);
    bar.SetPosition(Position);
    image = QImage(bar.size(), QImage::Format_RGB32);
    image.fill(Qt::black);
    bar.PaintBuffer(image);
  }
  // Bar-coloured pixels along the bottom row inside the frame (below the text).
  int BarPixels() const {
    int n = 0;
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, 13) == qRgb(89, 115, 174);
    return n;
  }
  int TextPixels() const {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += qRed(image.pixel(x, y)) > 96 && qGreen(image.pixel(x, y)) < 64;
    return n;
  }
  TG32_ProgressBar bar;
  QImage image;
};

TEST(ProgressBar, BarAndPercentageFollowThePosition) {
  struct Case {
    std::int32_t Max, Position;
    const char* Text;
    int InnerFraction;  // the bar's share of the 400 inner pixels
  };
  const Case cases[] = {
      {200, 50, "25%", 100},   // a quarter
      {100, 150, "100%", 400}, // past the maximum: full, and never more than 100 %
      {50, 51, "100%", 400},   // one step past it, as a search's last step may go
      {100, 0, "0%", 0},       // at the minimum: empty, text still shown
      {0, 10, "", 0},          // no maximum: background only
  };
  for (const Case& c : cases) {
    TBar b(c.Max, c.Position);
    EXPECT_EQ(b.bar.Text().toStdString(), c.Text) << c.Max << " " << c.Position;
    EXPECT_EQ(b.bar.BarRect(b.image.size()).width() > 0 ? b.bar.BarRect(b.image.size()).width() : 0, c.InnerFraction)
        << c.Text;
    // The raised edge and the frame take a pixel or two of the row.
    EXPECT_NEAR(b.BarPixels(), c.InnerFraction, 2) << c.Text;
    if (c.Max == 0)
      EXPECT_EQ(b.TextPixels(), 0);
    else
      EXPECT_GT(b.TextPixels(), 10) << c.Text;
  }
  // The frame and the white background outside the bar.
  TBar quarter(200, 50);
  EXPECT_EQ(quarter.image.pixel(0, 8), qRgb(0, 0, 0));
  EXPECT_EQ(quarter.image.pixel(300, 13), qRgb(255, 255, 255));
}

TEST(ProgressBar, AMaximumNotAboveTheMinimumLeavesTheBarEmpty) {
  TBar b(5, 3);
  b.bar.SetMin(5);
  EXPECT_EQ(b.bar.BarRect(b.image.size()).width(), 0);
  EXPECT_EQ(b.bar.Text().toStdString(), "60%");
  // A search of one trial sets the maximum to -1 at position 0.
  TBar negative(-1, 0);
  EXPECT_EQ(negative.bar.BarRect(negative.image.size()).width(), 0);
  EXPECT_EQ(negative.bar.Text().toStdString(), "0%");
}

// The end of a run fills the bar at 100 %, also after a run of one circle,
// which sets a maximum of 0 (no text at all) or -1, and after one that
// stopped short or left the position at 0.
TEST(ProgressBar, CompleteShowsAFullBarAtOneHundredPercent) {
  const struct {
    std::int32_t Max, Position;
  } cases[] = {{0, 0}, {-1, 0}, {200, 37}, {200, 0}, {100, 102}};
  for (const auto& c : cases) {
    TBar b(c.Max, c.Position);
    b.bar.Complete();
    b.bar.PaintBuffer(b.image);
    EXPECT_EQ(b.bar.Text().toStdString(), "100%") << c.Max << " " << c.Position;
    EXPECT_EQ(b.bar.BarRect(b.image.size()).width(), 400) << c.Max << " " << c.Position;
    EXPECT_GE(b.bar.Max(), 1);
  }
}

TEST(ProgressBar, APositionRepaintsAtOnceOnlyWhenItChanges) {
  TG32_ProgressBar bar;
  bar.resize(200, 16);
  bar.show();
  QApplication::processEvents();
  const std::int64_t start = bar.PaintCount();
  bar.SetPosition(10);
  EXPECT_EQ(bar.PaintCount(), start + 1);  // synchronously, without the event loop
  bar.SetPosition(10);
  QApplication::processEvents();
  EXPECT_EQ(bar.PaintCount(), start + 1);
  bar.SetPosition(11);
  EXPECT_EQ(bar.PaintCount(), start + 2);
}

}  // namespace
}  // namespace orv::test
