#pragma once
// Game objects and their components. A game object owns its components and its children;
// lookups hand out weak pointers (components) or plain pointers (children), empty or null
// when there is no match. A game object has a world position and orientation.
//
// serialize writes and reads the object's name, its transform and then each component in
// order (GameObjectComponent::serialize); a reader expects the same components as the
// writer had. What is read is applied only when the whole object read without failure and
// the serializer is not in a dry run.

#include "TesselCoreObject.h"
#include "TesselCorePtr.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace Tessel::Core
{
class GameObject;
class Serializer;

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

  // The component's saved state; nothing by default. Readers read into locals first and
  // assign them only when the serializer has not failed and is not in a dry run.
  virtual void serialize(Serializer& p_Serializer) {}

protected:
  // Whether values just read may be assigned.
  static bool mayAssign(const Serializer& p_Serializer);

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
  // The same as a plain pointer, null when there is none (for callers that use it at once).
  template <typename T>
  T* findComponent() const
  {
    return static_cast<T*>(getComponent(T::getComponentTypeName()).getLive());
  }

  uint32_t getComponentCount() const { return static_cast<uint32_t>(m_Components.size()); }
  GameObjectComponent* getComponentByIndex(uint32_t p_Index) const
  {
    return p_Index < m_Components.size() ? m_Components[p_Index].get() : nullptr;
  }

  // Children: owned by their parent.
  void addChild(const Ptr<GameObject>& p_Child);
  GameObject* getChildByName(Foundation::Name32 p_Name) const;
  uint32_t getChildCount() const { return static_cast<uint32_t>(m_Children.size()); }
  GameObject* getChildByIndex(uint32_t p_Index) const;
  GameObject* getParent() const { return m_Parent; }

  // An object is active in the world when it and every one of its parents are active.
  void setActive(bool p_Active) { m_Active = p_Active; }
  bool isActive() const { return m_Active; }
  bool getDerivedActive() const { return m_Active && (m_Parent == nullptr || m_Parent->getDerivedActive()); }

  const glm::vec3& getWorldPosition() const { return m_Position; }
  const glm::quat& getWorldOrientation() const { return m_Orientation; }
  void setWorldPosition(const glm::vec3& p_Position) { m_Position = p_Position; }
  void setWorldOrientation(const glm::quat& p_Orientation) { m_Orientation = p_Orientation; }

  virtual void serialize(Serializer& p_Serializer);

  // Whether the object is one of the application's local players (false without an
  // application).
  bool _isPlayer() const;

private:
  using Components = std::vector<Ptr<GameObjectComponent>, STLMemoryAllocator<Ptr<GameObjectComponent>>>;
  using Children = std::vector<Ptr<GameObject>, STLMemoryAllocator<Ptr<GameObject>>>;

  Components m_Components;
  Children m_Children;
  GameObject* m_Parent = nullptr;
  bool m_Active = true;
  glm::vec3 m_Position{0.0f};
  glm::quat m_Orientation{1.0f, 0.0f, 0.0f, 0.0f};
};
} // namespace Tessel::Core
