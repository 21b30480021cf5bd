/*
 * Puts a record stream on the Qt clipboard, reads it back, and checks that plain text is not taken
 * for one. The tests that touch the clipboard share the application's single one, so they first
 * put their own content there and do not depend on what ran before.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "foundation/records/tagged.h"
#include "gui_app.h"
#include "platform/system/clipboard.h"

namespace orv {
namespace {

TEST(Clipboard, RecordListRoundTripsUnderOurFormat) {
  test::EnsureGuiApp();
  TMemoryStream out;
  WriteRecordList(out, {{0x14, 1, 0, 0, 0}, {0xb4, 'A', 0}});
  ASSERT_TRUE(PutClipboardStream(out));
  EXPECT_TRUE(ClipboardHasFormat());
  EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(kDraftelFigureMime));

  // Appended at the stream's position, which is then set to 0.
  TMemoryStream in;
  // A byte already in the stream shows that reading appends: the copy starts at offset 1 and the
  // size grows by one.
  in.WriteU8(0xee);
  ASSERT_TRUE(GetClipboardStream(in));
  EXPECT_EQ(in.Position(), 0u);
  ASSERT_EQ(in.Size(), out.Size() + 1);
  EXPECT_TRUE(std::equal(out.Bytes().begin(), out.Bytes().end(), in.Bytes().begin() + 1));
}

TEST(Clipboard, OtherContentIsNotOurs) {
  test::EnsureGuiApp();
  QGuiApplication::clipboard()->setText("plain text");
  EXPECT_FALSE(ClipboardHasFormat());
  TMemoryStream in;
  EXPECT_FALSE(GetClipboardStream(in));
  EXPECT_EQ(in.Size(), 0u);
  EXPECT_EQ(ClipboardMimeType("Draftel Figure"), kDraftelFigureMime);
  // A name without a type of its own is lowercased, its blank turned into a hyphen, behind a
  // common prefix.
  EXPECT_EQ(ClipboardMimeType("My Format"), "application/x-orvale-my-format");
}

TEST(Clipboard, FormatName) {
  EXPECT_STREQ(kDraftelFigureFormat, "Draftel Figure");
  EXPECT_EQ(ClipboardMimeType("Draftel Figure"), "application/x-draftel-figure");
  EXPECT_NE(ClipboardMimeType("Other"), ClipboardMimeType("Draftel Figure"));
}

}  // namespace
}  // namespace orv
