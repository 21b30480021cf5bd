// Platform helpers and the GUI event engine: the rules of the number prompts,
// code-page tables, figure identifiers and the engine's notifications.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/codepage/codepage.h"
#include "foundation/records/event_engine.h"
#include "platform/system/clipboard.h"
#include "platform/system/prompts.h"
#include "platform/system/scripted_prompts.h"
#include "platform/system/system.h"

namespace orv {
namespace {

// The float prompt shows its value in the program's fixed format: three
// decimals, halves rounded away from zero on the value's decimal digits.
TEST(ReviewPrompts, FloatPromptShowsTheFixedFormat) {
  struct Case {
    double value;
    const char* shown;
  };
  // 0.0625 and 1.0625 are exact in binary and lie halfway between two shown values, so they tell
  // the rounding rules apart: rounding halves to even would show 0.062 and 1.062.
  const Case cases[] = {
      {2.5, "2.500"},     {0.0625, "0.063"}, {1.0625, "1.063"}, {-0.0625, "-0.063"},
      {0.1875, "0.188"},  {12.0, "12.000"},  {0.0, "0.000"},    {2.0 / 3.0, "0.667"},
  };
  for (const auto& c : cases) {
    TScriptedPrompts fake;
    // Cancel ends the prompt without changing v, while the call is still recorded with the text it
    // would have shown.
    fake.AnswerCancel();
    double v = c.value;
    EXPECT_FALSE(InputFloat(fake, "Grid", "Step:", v));
    EXPECT_EQ(v, c.value);
    ASSERT_EQ(fake.Calls().size(), 1u);
    EXPECT_EQ(fake.Calls()[0].Initial.toStdString(), c.shown) << c.value;
  }
}

// What is shown reads back as the value shown.
TEST(ReviewPrompts, ShownFloatReadsBack) {
  for (double value : {0.0625, -3.25, 1e20, 123456.789}) {
    TScriptedPrompts fake;
    double v = value;
    fake.AnswerCancel();
    InputFloat(fake, "c", "p", v);
    const QString shown = fake.Calls()[0].Initial;
    double back = -1.0;
    ASSERT_TRUE(ParsePromptFloat(shown, back)) << shown.toStdString();
    // Three decimals can be off by half a unit, 0.0005, as when 0.0625 is shown as 0.063. The
    // relative part matters for 1e20, where neighbouring doubles lie thousands apart.
    EXPECT_NEAR(back, value, 0.0005 + std::abs(value) * 1e-15) << shown.toStdString();
  }
}

TEST(ReviewPrompts, IntegerAndMemoPrompts) {
  TScriptedPrompts fake;
  // Answers are used up in the order they were scripted: the first goes to the integer prompt, the
  // second to the memo.
  fake.AnswerText("-12");
  fake.AnswerText("line 1\r\nline 2\r\n");
  std::int32_t i = -4;
  QString memo = "before";
  EXPECT_TRUE(InputInteger(fake, "Copies", "Number:", i));
  EXPECT_EQ(i, -12);
  EXPECT_TRUE(InputMemo(fake, "Note", "Text:", memo));
  EXPECT_EQ(memo, "line 1\r\nline 2\r\n");
  ASSERT_EQ(fake.Calls().size(), 2u);
  EXPECT_EQ(fake.Calls()[0].Initial, "-4");
  EXPECT_EQ(fake.Calls()[0].InputKind, TInputKind::Integer);
  EXPECT_EQ(fake.Calls()[1].Initial, "before");
  EXPECT_EQ(fake.Calls()[1].InputKind, TInputKind::Memo);
  EXPECT_EQ(fake.Calls()[1].Caption, "Note");
  EXPECT_EQ(fake.Calls()[1].Text, "Text:");
}

// Windows-1252 0x80..0x9F, undefined bytes marked 0.
TEST(ReviewCodePage, WesternHighControlsRange) {
  // Indexed by byte - 0x80, so 0x80 finds the euro sign 0x20AC in the first place.
  const char16_t expected[32] = {
      0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
      0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178,
  };
  for (int b = 0x80; b <= 0x9F; ++b) {
    const std::string byte(1, static_cast<char>(b));
    const QString text = DecodeCodePage(byte, kCodePageWestern);
    ASSERT_EQ(text.size(), 1);
    // For an undefined byte the decoded character is left open; it must only be a single one that
    // encodes back to the same byte.
    if (expected[b - 0x80] != 0) {
      EXPECT_EQ(text[0].unicode(), expected[b - 0x80]) << std::hex << b;
    }
    EXPECT_EQ(EncodeCodePage(text, kCodePageWestern), byte) << std::hex << b;
  }
  // From 0xA0 up the page agrees with Latin-1, so byte and code point are the same number.
  for (int b = 0xA0; b <= 0xFF; ++b)
    EXPECT_EQ(DecodeCodePage(std::string(1, static_cast<char>(b)), 1252)[0].unicode(), b);
}

TEST(ReviewCodePage, GreekLetters) {
  struct Case {
    unsigned char byte;
    char16_t unicode;
  };
  // Most of these letters lie 0x2D0 above their byte, as 0xC1 + 0x2D0 = 0x0391. The bytes 0x80,
  // 0xA1, 0xA2, 0xA3, 0xAF and 0xB5 break that rule, so a plain offset would not do for the page.
  const Case cases[] = {
      {0xC1, 0x0391}, {0xC2, 0x0392}, {0xC3, 0x0393}, {0xD0, 0x03A0}, {0xD1, 0x03A1},
      {0xD3, 0x03A3}, {0xD9, 0x03A9}, {0xDA, 0x03AA}, {0xDC, 0x03AC}, {0xE1, 0x03B1},
      {0xF0, 0x03C0}, {0xF2, 0x03C2}, {0xF3, 0x03C3}, {0xF9, 0x03C9}, {0xFE, 0x03CE},
      {0xA2, 0x0386}, {0xB8, 0x0388}, {0xBC, 0x038C}, {0xBE, 0x038E}, {0xBF, 0x038F},
      {0xA1, 0x0385}, {0xB4, 0x0384}, {0xAF, 0x2015}, {0xC0, 0x0390}, {0xE0, 0x03B0},
      {0x80, 0x20AC}, {0xA3, 0x00A3}, {0xB5, 0x00B5},
  };
  for (const auto& c : cases) {
    const std::string byte(1, static_cast<char>(c.byte));
    const QString wide = DecodeCodePage(byte, kCodePageGreek);
    ASSERT_EQ(wide.size(), 1);
    EXPECT_EQ(wide[0].unicode(), c.unicode) << std::hex << int(c.byte);
    EXPECT_EQ(EncodeCodePage(wide, kCodePageGreek), byte);
  }
  // The page has no code point for these in Greek: Latin letters the Western page has.
  EXPECT_EQ(EncodeCodePage(QString::fromUtf16(u"\u00E9\u0160"), kCodePageGreek), "??");
}

TEST(ReviewFigureId, Extremes) {
  EXPECT_EQ(NewFigureIdAt(0, 0, 0, 0, 0), 0);
  EXPECT_EQ(NewFigureIdAt(0, 0, 0, 0, 99), 99);
  EXPECT_EQ(NewFigureIdAt(23, 59, 59, 999, 99), 237640);
  // Tells the weights of the parts apart, since all five differ: 936 + 100 + 2 + 72 + 5 = 1115.
  EXPECT_EQ(NewFigureIdAt(1, 2, 3, 4, 5), 4 * 234 + 100 + 2 + 3 * 24 + 5);
  for (int i = 0; i < 50; ++i) {
    const std::int32_t id = NewFigureId();
    EXPECT_GE(id, 0);
    EXPECT_LE(id, 237640);
  }
}

TEST(ReviewClipboard, FormatName) {
  EXPECT_STREQ(kDraftelFigureFormat, "Draftel Figure");
  EXPECT_EQ(ClipboardMimeType("Draftel Figure"), "application/x-draftel-figure");
  // Two names sharing one type would let other content pass for a figure.
  EXPECT_NE(ClipboardMimeType("Other"), ClipboardMimeType("Draftel Figure"));
}

// One notification as a subscriber received it. The string is held by value, because the callback
// gets only a reference to it.
struct Call {
  void* owner;
  std::int32_t id, num;
  std::string str;
  double dbl;
  bool enabled;
};

// Every setter notifies each subscriber once with the engine's values; only
// SetEnabled passes its own flag.
TEST(ReviewEventEngine, SettersAndTheirEnabledFlag) {
  TEventEngine e(31, 7, "a", 1.5);
  std::vector<Call> calls;
  int owner1 = 0, owner2 = 0;
  auto cb = [&](void* o, std::int32_t id, std::int32_t n, const std::string& s, double d, bool en) {
    calls.push_back({o, id, n, s, d, en});
  };
  // Subscribing calls the new subscriber back at once with the current values, so two calls are
  // recorded before any setter runs.
  ASSERT_NE(e.Subscribe(&owner1, cb), nullptr);
  ASSERT_NE(e.Subscribe(&owner2, cb), nullptr);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].owner, &owner1);
  EXPECT_EQ(calls[1].owner, &owner2);
  EXPECT_EQ(calls[1].num, 7);
  EXPECT_TRUE(calls[1].enabled);

  struct Step {
    std::function<void()> run;
    std::int32_t num;
    const char* str;
    double dbl;
    bool notified;  // the Enabled passed
    bool engineEnabled;
  };
  // The steps run in order on one engine, so each row expects what the earlier ones left behind.
  // SetBoolVal writes the number as 1 or 0 and leaves the text and the double alone: after
  // SetNumVal(3), SetBoolVal(false) brings it to 0 while "b" and -2.25 stay. From the first step
  // to the last the engine is disabled, yet the setters between them notify with true.
  const Step steps[] = {
      {[&] { e.SetEnabled(false); }, 7, "a", 1.5, false, false},
      {[&] { e.SetBoolVal(true); }, 1, "a", 1.5, true, false},
      {[&] { e.SetNumVal(3); }, 3, "a", 1.5, true, false},
      {[&] { e.SetDblVal(-2.25); }, 3, "a", -2.25, true, false},
      {[&] { e.SetStrVal("b"); }, 3, "b", -2.25, true, false},
      {[&] { e.SetBoolVal(false); }, 0, "b", -2.25, true, false},
      {[&] { e.SetEnabled(true); }, 0, "b", -2.25, true, true},
  };
  for (std::size_t i = 0; i < std::size(steps); ++i) {
    // Drops the calls of the step before, so the count of two means one per subscriber for this
    // step.
    calls.clear();
    steps[i].run();
    ASSERT_EQ(calls.size(), 2u) << i;
    for (std::size_t k = 0; k < 2; ++k) {
      // Subscribers are notified in the order they subscribed.
      EXPECT_EQ(calls[k].owner, k == 0 ? static_cast<void*>(&owner1) : static_cast<void*>(&owner2));
      EXPECT_EQ(calls[k].id, 31);
      EXPECT_EQ(calls[k].num, steps[i].num) << i;
      EXPECT_EQ(calls[k].str, steps[i].str) << i;
      EXPECT_EQ(calls[k].dbl, steps[i].dbl) << i;
      EXPECT_EQ(calls[k].enabled, steps[i].notified) << i;
    }
    EXPECT_EQ(e.Enabled(), steps[i].engineEnabled) << i;
    EXPECT_EQ(e.NumVal(), steps[i].num);
  }
  // A new subscriber starts from the current values, reported as enabled.
  e.SetEnabled(false);
  // Cleared after SetEnabled, which notified the two older subscribers; the single call that
  // follows shows that subscribing notifies the newcomer alone.
  calls.clear();
  int owner3 = 0;
  e.Subscribe(&owner3, cb);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].enabled);
  EXPECT_EQ(calls[0].num, 0);
  EXPECT_EQ(calls[0].str, "b");
  EXPECT_FALSE(e.Enabled());
  // Empty callback, null owner.
  EXPECT_EQ(e.Subscribe(&owner3, TEventCallback()), nullptr);
  // The refused subscription adds no entry, and unsubscribing a null owner below removes none.
  EXPECT_EQ(e.SubscriberCount(), 3u);
  e.Unsubscribe(nullptr);
  EXPECT_EQ(e.SubscriberCount(), 3u);
  e.Unsubscribe(&owner1);
  // With the first owner gone, the remaining two are still notified in their old order.
  calls.clear();
  e.SetNumVal(1);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].owner, &owner2);
  EXPECT_EQ(calls[1].owner, &owner3);
}

}  // namespace
}  // namespace orv
