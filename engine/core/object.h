#pragma once
// Lifetime: every object and component owns a token; handles watch it, so a handle to a
// destroyed thing reads as empty instead of dangling, and reaching through an empty one fails
// with a clear error instead of touching freed memory.

#include <cstddef>
#include <memory>
#include <typeinfo>

namespace tw {

class Object {
 public:
  Object() = default;
  Object(const Object&) : life_(std::make_shared<const bool>(true)) {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() = default;
  const std::shared_ptr<const bool>& lifeToken() const { return life_; }

 private:
  std::shared_ptr<const bool> life_ = std::make_shared<const bool>(true);
};

// Throws std::logic_error naming the handle's type: `->` or `*` on an empty handle.
[[noreturn]] void emptyHandleUsed(const std::type_info& type);

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(T* p) : ptr_(p) {
    if (p) life_ = p->lifeToken();
  }
  template <class U>
  Handle(const Handle<U>& other) : Handle(static_cast<T*>(other.get())) {}
  T* get() const { return life_.expired() ? nullptr : ptr_; }
  T* operator->() const { return &**this; }
  T& operator*() const {
    T* p = get();
    if (!p) emptyHandleUsed(typeid(T));
    return *p;
  }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Handle(); }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<const bool> life_;
};

}  // namespace tw
