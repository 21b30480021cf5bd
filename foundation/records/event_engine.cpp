#include "foundation/records/event_engine.h"

#include <algorithm>
#include <utility>

namespace orv {

TEventEngine::TEventEngine(std::int32_t EventId, std::int32_t NumVal, std::string StrVal, double DblVal)
    : FEventId(EventId), FNumVal(NumVal), FStrVal(std::move(StrVal)), FDblVal(DblVal) {}

std::size_t TEventEngine::SubscriberCount() const {
  return static_cast<std::size_t>(
      std::count_if(FItems.begin(), FItems.end(), [](const auto& it) { return it != nullptr; }));
}

void TEventEngine::Notify(bool Enabled) {
  // The count is taken first: entries appended by a callback wait for the next pass.
  const std::size_t count = FItems.size();
  ++FNotifying;
  for (std::size_t i = 0; i < count && i < FItems.size(); ++i) {
    TEventItem* item = FItems[i].get();
    if (item == nullptr) continue;  // unsubscribed during this pass
    // Copy the callback: the entry may be removed while it runs.
    TEventCallback cb = item->Callback;
    cb(item->Owner, FEventId, FNumVal, FStrVal, FDblVal, Enabled);
  }
  if (--FNotifying == 0 && FNeedsPurge) {
    std::erase(FItems, nullptr);
    FNeedsPurge = false;
  }
}

void TEventEngine::SetBoolVal(bool Value) {
  FNumVal = Value ? 1 : 0;
  Notify(true);
}

void TEventEngine::SetNumVal(std::int32_t Value) {
  FNumVal = Value;
  Notify(true);
}

void TEventEngine::SetDblVal(double Value) {
  FDblVal = Value;
  Notify(true);
}

void TEventEngine::SetStrVal(const std::string& Value) {
  FStrVal = Value;
  Notify(true);
}

void TEventEngine::SetEnabled(bool Value) {
  FEnabled = Value;
  Notify(Value);
}

TEventItem* TEventEngine::Subscribe(void* Owner, TEventCallback Callback) {
  if (!Callback) return nullptr;
  FItems.push_back(std::make_unique<TEventItem>(TEventItem{Owner, std::move(Callback)}));
  TEventItem* item = FItems.back().get();
  TEventCallback cb = item->Callback;
  // Counts as a notification, so an unsubscribe from inside the first call is deferred too.
  ++FNotifying;
  cb(Owner, FEventId, FNumVal, FStrVal, FDblVal, true);
  --FNotifying;
  const bool gone =
      std::none_of(FItems.begin(), FItems.end(), [item](const auto& it) { return it.get() == item; });
  if (FNotifying == 0 && FNeedsPurge) {
    std::erase(FItems, nullptr);
    FNeedsPurge = false;
  }
  return gone ? nullptr : item;
}

void TEventEngine::Unsubscribe(void* Owner) {
  if (Owner == nullptr) return;
  if (FNotifying > 0) {
    // Keep the indices of the running pass valid; purge when it ends.
    for (auto& it : FItems) {
      if (it != nullptr && it->Owner == Owner) {
        it.reset();
        FNeedsPurge = true;
      }
    }
    return;
  }
  std::erase_if(FItems, [Owner](const auto& it) { return it != nullptr && it->Owner == Owner; });
}

// ---------------------------------------------------------------------------
// TGUIRegistry

TEventEngine* TGUIRegistry::Add(std::int32_t Id, std::int32_t NumVal, const std::string& StrVal, double DblVal) {
  FEngines.push_back(std::make_unique<TEventEngine>(Id, NumVal, StrVal, DblVal));
  return FEngines.back().get();
}

TEventEngine* TGUIRegistry::Find(std::int32_t Id) const {
  for (const auto& e : FEngines)
    if (e->EventId() == Id) return e.get();
  return nullptr;
}

}  // namespace orv
