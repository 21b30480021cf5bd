// Publishes the state of one numbered GUI command of the editor (available or
// not, and its current value) to any number of subscribers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orv {

// Called with: Owner, EventId, NumVal, StrVal, DblVal, Enabled.
using TEventCallback = std::function<void(void* Owner, std::int32_t EventId, std::int32_t NumVal,
                                          const std::string& StrVal, double DblVal, bool Enabled)>;

struct TEventItem {
  void* Owner = nullptr;
  TEventCallback Callback;
};

class TEventEngine {
 public:
  TEventEngine(std::int32_t EventId, std::int32_t NumVal, std::string StrVal, double DblVal);
  TEventEngine(const TEventEngine&) = delete;
  TEventEngine& operator=(const TEventEngine&) = delete;

  std::int32_t EventId() const { return FEventId; }
  std::int32_t NumVal() const { return FNumVal; }
  const std::string& StrVal() const { return FStrVal; }
  double DblVal() const { return FDblVal; }
  bool Enabled() const { return FEnabled; }
  // Live subscriber entries.
  std::size_t SubscriberCount() const;

  // Every setter stores its value and notifies all subscribers in order.
  // The value setters report Enabled as true (whatever the engine's own flag);
  // only SetEnabled reports the flag itself.
  void SetBoolVal(bool Value);  // NumVal = 1 or 0
  void SetNumVal(std::int32_t Value);
  void SetDblVal(double Value);
  void SetStrVal(const std::string& Value);
  void SetEnabled(bool Value);

  // Appends a subscriber and calls it back once at once with the current
  // values (Enabled true). An empty callback adds nothing and answers nullptr.
  // A subscriber added while a notification runs is not called in that pass.
  TEventItem* Subscribe(void* Owner, TEventCallback Callback);
  // Removes every entry of Owner; nothing for a null Owner. Safe from inside
  // a callback: a removed entry is not called any more.
  void Unsubscribe(void* Owner);

 private:
  void Notify(bool Enabled);

  std::int32_t FEventId;
  std::int32_t FNumVal;
  std::string FStrVal;
  double FDblVal;
  bool FEnabled = true;
  std::vector<std::unique_ptr<TEventItem>> FItems;
  int FNotifying = 0;       // nesting depth of running notifications
  bool FNeedsPurge = false;  // entries were unsubscribed during a notification
};

// The GUI state publishers of one part of the component, in registration order.
class TGUIRegistry {
 public:
  // A new enabled engine with no subscribers, owned by the registry.
  TEventEngine* Add(std::int32_t Id, std::int32_t NumVal, const std::string& StrVal, double DblVal);
  // The first engine registered under Id; none when there is none.
  TEventEngine* Find(std::int32_t Id) const;
  std::size_t Count() const { return FEngines.size(); }
  TEventEngine* At(std::size_t Index) const { return Index < FEngines.size() ? FEngines[Index].get() : nullptr; }

 private:
  std::vector<std::unique_ptr<TEventEngine>> FEngines;
};

}  // namespace orv
