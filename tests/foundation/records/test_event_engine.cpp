/*
 * Checks how an event engine stores an id, a number, a string, a double and an enabled flag, and
 * hands them to its subscribers. A subscription with a usable callback is called once before
 * Subscribe returns, and each setter then calls the subscribers in the order they joined. The
 * tests therefore clear the recorded calls after subscribing or count that first call in. Owners
 * are addresses of local variables, used as keys to find and remove entries. The later tests
 * change the subscriber list from inside a running callback.
 */
#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/records/event_engine.h"

namespace orv {
namespace {

struct Call {
  void* owner;
  std::int32_t id, num;
  std::string str;
  double dbl;
  bool enabled;
  bool operator==(const Call&) const = default;
};

struct Recorder {
  std::vector<Call> calls;
  // The returned callback captures this, so the Recorder has to stay alive and in place for as
  // long as the engine may call it.
  TEventCallback Callback() {
    return [this](void* o, std::int32_t id, std::int32_t n, const std::string& s, double d, bool e) {
      calls.push_back({o, id, n, s, d, e});
    };
  }
};

TEST(EventEngine, SubscribeCallsBackOnceBeforeReturning) {
  TEventEngine e(12, 3, "abc", 2.5);
  Recorder rec;
  int owner = 0;
  TEventItem* item = e.Subscribe(&owner, rec.Callback());
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->Owner, &owner);
  ASSERT_EQ(rec.calls.size(), 1u);
  EXPECT_EQ(rec.calls[0], (Call{&owner, 12, 3, "abc", 2.5, true}));

  // An empty callback is refused with a null result and adds no entry, so the count stays at 1.
  EXPECT_EQ(e.Subscribe(&owner, TEventCallback{}), nullptr);
  EXPECT_EQ(e.SubscriberCount(), 1u);
}

TEST(EventEngine, SettersStoreAndNotifyEverySubscriberInOrder) {
  TEventEngine e(5, 7, "", 0.0);
  std::vector<int> order;
  int a = 0, b = 0;
  e.Subscribe(&a, [&](void*, std::int32_t, std::int32_t, const std::string&, double, bool) { order.push_back(1); });
  e.Subscribe(&b, [&](void*, std::int32_t, std::int32_t, const std::string&, double, bool) { order.push_back(2); });
  // The two subscription calls have already pushed 1 and 2; without clearing, the list would hold
  // four entries after the setter.
  order.clear();
  // The boolean setter writes the number value: true becomes 1 and false becomes 0, with no
  // separate boolean stored for it in the callback's arguments.
  e.SetBoolVal(true);
  EXPECT_EQ(e.NumVal(), 1);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));

  Recorder rec;
  int c = 0;
  e.Subscribe(&c, rec.Callback());
  rec.calls.clear();
  e.SetBoolVal(false);
  e.SetNumVal(9);
  e.SetDblVal(1.25);
  e.SetStrVal("txt");
  ASSERT_EQ(rec.calls.size(), 4u);
  EXPECT_EQ(rec.calls[0].num, 0);
  EXPECT_EQ(rec.calls[1].num, 9);
  EXPECT_EQ(rec.calls[2].dbl, 1.25);
  // The last call carries 9 and 1.25 from the earlier setters beside the new text, so a
  // notification passes the whole current state and not just the changed value.
  EXPECT_EQ(rec.calls[3], (Call{&c, 5, 9, "txt", 1.25, true}));
  EXPECT_EQ(e.StrVal(), "txt");
  EXPECT_EQ(e.DblVal(), 1.25);
}

TEST(EventEngine, ValueChangesReportEnabledWhileTheFlagStaysOff) {
  TEventEngine e(1, 0, "", 0.0);
  Recorder rec;
  int o = 0;
  e.Subscribe(&o, rec.Callback());
  e.SetEnabled(false);
  e.SetNumVal(3);
  // The three calls are the subscription, SetEnabled(false) and SetNumVal(3). The last one reports
  // true although the stored flag is still false.
  ASSERT_EQ(rec.calls.size(), 3u);
  EXPECT_FALSE(rec.calls[1].enabled);
  EXPECT_TRUE(rec.calls[2].enabled);
  EXPECT_FALSE(e.Enabled());
  // A new subscriber also starts as enabled.
  Recorder late;
  e.Subscribe(&o, late.Callback());
  EXPECT_TRUE(late.calls.at(0).enabled);
}

TEST(EventEngine, UnsubscribeRemovesEveryEntryOfTheOwner) {
  TEventEngine e(1, 0, "", 0.0);
  Recorder ra, rb;
  int a = 0, b = 0, never = 0;
  e.Subscribe(&a, ra.Callback());
  e.Subscribe(&b, rb.Callback());
  // The same owner may hold several entries. With a, b and a again there are three, and one
  // Unsubscribe(&a) has to take both of its entries and leave b.
  e.Subscribe(&a, ra.Callback());
  // An owner that never subscribed and a null owner match no entry, so these calls change nothing.
  e.Unsubscribe(&never);
  e.Unsubscribe(nullptr);
  EXPECT_EQ(e.SubscriberCount(), 3u);
  e.Unsubscribe(&a);
  EXPECT_EQ(e.SubscriberCount(), 1u);
  ra.calls.clear();
  rb.calls.clear();
  e.SetNumVal(2);
  EXPECT_TRUE(ra.calls.empty());
  EXPECT_EQ(rb.calls.size(), 1u);
}

TEST(EventEngine, SubscriberAddedDuringNotificationWaitsForTheNextPass) {
  TEventEngine e(1, 0, "", 0.0);
  Recorder added;
  int a = 0, b = 0;
  int aCalls = 0;
  e.Subscribe(&a, [&](void*, std::int32_t, std::int32_t n, const std::string&, double, bool) {
    ++aCalls;
    // The subscription call passes 0, so this branch runs only in the pass for 5 and adds b once.
    if (n == 5) e.Subscribe(&b, added.Callback());
  });
  e.SetNumVal(5);
  // The new entry got only its own subscription call, not the running pass.
  ASSERT_EQ(added.calls.size(), 1u);
  EXPECT_EQ(added.calls[0].num, 5);
  e.SetNumVal(6);
  EXPECT_EQ(added.calls.size(), 2u);
  // One call on subscribing, one for 5 and one for 6 make three.
  EXPECT_EQ(aCalls, 3);
}

TEST(EventEngine, UnsubscribeFromInsideACallbackIsSafe) {
  TEventEngine e(1, 0, "", 0.0);
  Recorder rb;
  int a = 0, b = 0;
  // Subscribe runs the callback at once, so armed must still be false then; otherwise a would
  // remove itself before b has even joined.
  bool armed = false;
  e.Subscribe(&a, [&](void*, std::int32_t, std::int32_t, const std::string&, double, bool) {
    if (armed) {
      e.Unsubscribe(&a);
      e.Unsubscribe(&b);
    }
  });
  e.Subscribe(&b, rb.Callback());
  rb.calls.clear();
  armed = true;
  e.SetNumVal(1);
  EXPECT_TRUE(rb.calls.empty());  // removed before its turn in the same pass
  EXPECT_EQ(e.SubscriberCount(), 0u);
  e.SetNumVal(2);  // nothing left to call

  // Unsubscribing itself during the first call leaves no dangling entry.
  int c = 0;
  // The callback gets its own owner as the first argument and removes it while Subscribe is still
  // running. Subscribe then returns null, because a pointer to the new entry would refer to
  // something already removed.
  TEventItem* item = e.Subscribe(&c, [&](void* o, std::int32_t, std::int32_t, const std::string&, double, bool) {
    e.Unsubscribe(o);
  });
  EXPECT_EQ(item, nullptr);
  EXPECT_EQ(e.SubscriberCount(), 0u);
}

// Every setter notifies each subscriber once with the engine's values; only
// SetEnabled passes its own flag.
TEST(EventEngine, SettersAndTheirEnabledFlag) {
  TEventEngine e(31, 7, "a", 1.5);
  std::vector<Call> calls;
  int owner1 = 0, owner2 = 0;
  auto cb = [&](void* o, std::int32_t id, std::int32_t n, const std::string& s, double d, bool en) {
    calls.push_back({o, id, n, s, d, en});
  };
  ASSERT_NE(e.Subscribe(&owner1, cb), nullptr);
  ASSERT_NE(e.Subscribe(&owner2, cb), nullptr);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].owner, &owner1);
  EXPECT_EQ(calls[1].owner, &owner2);
  EXPECT_EQ(calls[1].num, 7);
  EXPECT_TRUE(calls[1].enabled);

  // One setter call with the state expected after it. The steps share one engine and build on each
  // other, so their order matters: the text "b" set in the fifth step is still expected in the two
  // after it.
  struct Step {
    std::function<void()> run;
    std::int32_t num;
    const char* str;
    double dbl;
    bool notified;  // the Enabled passed
    bool engineEnabled;
  };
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
    calls.clear();
    steps[i].run();
    // One call per subscriber and no more; a setter that notified twice would give four.
    ASSERT_EQ(calls.size(), 2u) << i;
    for (std::size_t k = 0; k < 2; ++k) {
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
  calls.clear();
  int owner3 = 0;
  e.Subscribe(&owner3, cb);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].enabled);
  // The number is 0 because the SetBoolVal(false) step was the last to write it.
  EXPECT_EQ(calls[0].num, 0);
  EXPECT_EQ(calls[0].str, "b");
  EXPECT_FALSE(e.Enabled());
  // Empty callback, null owner.
  EXPECT_EQ(e.Subscribe(&owner3, TEventCallback()), nullptr);
  EXPECT_EQ(e.SubscriberCount(), 3u);
  e.Unsubscribe(nullptr);
  EXPECT_EQ(e.SubscriberCount(), 3u);
  e.Unsubscribe(&owner1);
  calls.clear();
  e.SetNumVal(1);
  // With owner1 gone, the two left are still called in the order they subscribed.
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].owner, &owner2);
  EXPECT_EQ(calls[1].owner, &owner3);
}

}  // namespace
}  // namespace orv
