#pragma once
// One globally reachable instance per class: class X derives Singleton<X>.

#include "TesselFoundationAssert.h"

namespace Tessel::Core
{
template <typename T>
class Singleton
{
public:
  Singleton()
  {
    TESSEL_FATAL_ASSERT(ms_Singleton == nullptr, "Tried to create already existing Singleton object");
    ms_Singleton = this;
  }
  ~Singleton()
  {
    TESSEL_FATAL_ASSERT(ms_Singleton != nullptr, "Tried to delete 0 Singleton");
    ms_Singleton = nullptr;
  }
  Singleton(const Singleton&) = delete;
  Singleton& operator=(const Singleton&) = delete;

  // Null, after the report, when no instance exists.
  static T* getInstance()
  {
    TESSEL_FATAL_ASSERT(ms_Singleton != nullptr, "Accessing a non-initialized Singleton object!");
    return instance();
  }
  // Null, without a report, when no instance exists.
  static T* getInstancePtr() { return instance(); }
  // For callers that use the instance only when it exists.
  static bool hasInstance() { return ms_Singleton != nullptr; }

protected:
  // Kept as the base: while T's constructor runs the object is not a T yet, so the cast to
  // T waits until the instance is asked for.
  static T* instance() { return ms_Singleton != nullptr ? static_cast<T*>(ms_Singleton) : nullptr; }
  static inline Singleton* ms_Singleton = nullptr;
};
} // namespace Tessel::Core
