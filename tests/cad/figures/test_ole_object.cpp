// Box of another program's object: the stored stream kept byte for byte in
// records and copies, the stand-in drawn for it (probes), and editing, which
// this system cannot do.
#include "cad/figures/ole_object.h"

#include "cad/figures/layer.h"
#include "platform/system/scripted_prompts.h"
#include "tests/cad/figures/installed_figures.h"
#include "tests/cad/figures/test_shapes.h"
#include "tests/cad/figures/view_drawing.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

using test::ExpectPoint;

const test::TInstalledFigures<TRectangle, TOLEObject> kInstalled;

ByteBuffer Stream1K() {
  ByteBuffer B(1024);
  for (std::size_t i = 0; i < B.size(); ++i) B[i] = static_cast<std::uint8_t>((i * 37 + 11) % 256);
  return B;
}

std::unique_ptr<TOLEObject> Box(test::TViewDrawing& D) {
  return TOLEObject::CreateBox(1, 10, 90, 90, 10, 0, clBlack, 1, clWhite, &D.Layer, 1, &D);
}

TEST(OLEObject, StreamRoundTripsAndCopiesByteForByte) {
  test::TViewDrawing D;
  auto F = Box(D);
  F->FStream = Stream1K();
  F->FSideDim14 = 1;
  F->FSideDim23 = 0;
  // As read from a file: the box takes none of the rectangle's tags, so its brush is the default one.
  F->FBrushStyle = -1;
  F->FBrushColor = kUnsetColor;
  const ByteBuffer Bytes = F->RecordBytes();
  auto R = ReadFigureRecord(ByteSpan(Bytes), &D.Layer, 1, &D);
  auto* Back = dynamic_cast<TOLEObject*>(R.get());
  ASSERT_NE(Back, nullptr);
  EXPECT_EQ(Back->FStream, Stream1K());
  // The rectangle's tags are not the box's: its side flags read back as the defaults.
  EXPECT_EQ(Back->FSideDim14, 0);
  EXPECT_EQ(Back->FSideDim23, 1);
  Back->FSideDim14 = 1;
  Back->FSideDim23 = 0;
  EXPECT_EQ(Back->RecordBytes(), Bytes);

  auto Copy = F->CloneFigure();
  auto* C = dynamic_cast<TOLEObject*>(Copy.get());
  ASSERT_NE(C, nullptr);
  EXPECT_EQ(C->FStream, Stream1K());
  for (int i = 1; i <= 4; ++i) ExpectPoint(C->ReadPoint(i), F->ReadPoint(i).x, F->ReadPoint(i).y);

  // A box without an object stores no stream at all.
  auto Empty = Box(D);
  auto E = ReadFigureRecord(ByteSpan(Empty->RecordBytes()), &D.Layer, 1, &D);
  ASSERT_NE(dynamic_cast<TOLEObject*>(E.get()), nullptr);
  EXPECT_TRUE(dynamic_cast<TOLEObject*>(E.get())->FStream.empty());
}

TEST(OLEObject, StandInIsAWhiteBoxWithGreyDiagonalsInsideTheRedDashedOutline) {
  const QColor Cyan(0, 255, 255), White(255, 255, 255), Grey(128, 128, 128), Red(255, 0, 0);
  for (bool HasObject : {true, false}) {
    SCOPED_TRACE(HasObject);
    test::TViewDrawing D;
    D.Image.fill(Cyan);
    auto F = Box(D);  // pixels (20, 20) to (180, 180)
    if (HasObject) F->FStream = Stream1K();
    F->DrawFigure(D.View, 0);
    F->DrawExtras(D.View);
    EXPECT_EQ(D.At(60, 40) == White, HasObject);
    EXPECT_EQ(D.At(60, 40) == Cyan, !HasObject);
    int GreyNearMiddle = 0;
    for (int y = 98; y <= 102; ++y)
      for (int x = 98; x <= 102; ++x) GreyNearMiddle += D.At(x, y) == Grey;
    EXPECT_EQ(GreyNearMiddle > 0, HasObject);
    EXPECT_EQ(D.At(5, 5), Cyan);
    int RedOnTop = 0;
    for (int x = 20; x <= 180; ++x) RedOnTop += D.At(x, 20) == Red;
    EXPECT_GT(RedOnTop, 40);   // the outline ...
    EXPECT_LT(RedOnTop, 150);  // ... dashed
  }
}

TEST(OLEObject, EditingTellsTheUserAndChangesNothing) {
  TScriptedPrompts Prompts;
  TScopedUserPrompts Scope(Prompts);
  test::TViewDrawing D;
  auto F = Box(D);
  F->FStream = Stream1K();
  const ByteBuffer Before = F->RecordBytes();
  EXPECT_FALSE(F->EditFigure());
  ASSERT_EQ(Prompts.Calls().size(), 1u);
  EXPECT_EQ(Prompts.Calls()[0].Kind, TPromptKind::Message);
  EXPECT_EQ(Prompts.Calls()[0].Text, "OLE objects cannot be created or opened on this system.");
  EXPECT_EQ(F->RecordBytes(), Before);
}

}  // namespace
}  // namespace orv
