// The allocator of the large lists a search fills on its worker threads.
#pragma once

#include <memory>
#include <type_traits>
#include <utility>

namespace orv {

// An allocator whose resize leaves the new elements as the memory holds them,
// for a list of plain records that is written in full before it is read: a
// large list's pages are then first touched by the threads that fill it, not
// all by the one that sizes it.
template <class T>
struct TUnfilledAllocator : std::allocator<T> {
  template <class U>
  struct rebind {
    using other = TUnfilledAllocator<U>;
  };
  TUnfilledAllocator() = default;
  template <class U>
  TUnfilledAllocator(const TUnfilledAllocator<U>&) noexcept {}
  template <class U>
  void construct(U*) noexcept {
    static_assert(std::is_trivially_copyable_v<U> && std::is_trivially_destructible_v<U>);
  }
  template <class U, class... A>
  void construct(U* p, A&&... a) {
    ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
  }
};

}  // namespace orv
