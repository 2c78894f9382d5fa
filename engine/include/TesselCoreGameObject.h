#pragma once
// Game objects and their components. A game object owns its components; lookups hand out
// weak pointers, empty when the object has no such component or it has died.

#include "TesselCoreObject.h"
#include "TesselCorePtr.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <vector>

namespace Tessel::Core
{
class GameObject;

class GameObjectComponent : public Object
{
public:
  // Components live in memory category 23.
  static void* operator new(size_t p_Size) noexcept { return CategorizedMemoryAllocator<23>::allocateMemory(p_Size); }
  static void operator delete(void* p_Memory) { CategorizedMemoryAllocator<23>::freeMemory(p_Memory); }

  GameObjectComponent() = default;
  explicit GameObjectComponent(Foundation::Name32 p_Name) : Object(p_Name) {}

  static Foundation::Name32 getComponentTypeName();
  Foundation::Name32 getTypeName() const override { return getComponentTypeName(); }

  GameObject* getGameObject() const { return m_GameObject; }

private:
  friend class GameObject;
  GameObject* m_GameObject = nullptr;
};

class GameObject : public Object
{
public:
  GameObject() = default;
  explicit GameObject(Foundation::Name32 p_Name) : Object(p_Name) {}
  ~GameObject() override;

  Foundation::Name32 getTypeName() const override;

  // Takes a strong reference; the component belongs to this object from now on.
  void addComponent(const Ptr<GameObjectComponent>& p_Component);
  // Drops the object's references to its components of that type.
  void removeComponent(Foundation::Name32 p_TypeName);

  // The first component whose type name matches.
  WeakPtr<GameObjectComponent> getComponent(Foundation::Name32 p_TypeName) const;
  // The first component whose own name matches.
  WeakPtr<GameObjectComponent> getComponentByName(Foundation::Name32 p_Name) const;

  // The component of class T (found by T::getComponentTypeName()), seen as T.
  template <typename T>
  WeakPtr<T> getComponent() const
  {
    WeakPtr<GameObjectComponent> found = getComponent(T::getComponentTypeName());
    return staticPointerCast<T>(found);
  }

  uint32_t getComponentCount() const { return static_cast<uint32_t>(m_Components.size()); }

private:
  std::vector<Ptr<GameObjectComponent>, STLMemoryAllocator<Ptr<GameObjectComponent>>> m_Components;
};
} // namespace Tessel::Core
