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
#include <functional>
#include <vector>

namespace Tessel::Core
{
class AnimationEventHandler;
class EventArgs;
class GameObject;
class GameMessage;
class Level;
class NodeComponent;
struct GameMessageDesc;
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

  // Level-bound state (physics, cloth, bone attachments) is unloaded while the object is
  // out of every level and loaded again in the next; the stand-in keeps the flag. A component
  // type that announces itself or binds level state when it loads overrides both and calls the
  // base. The level content loader loads every component of a placed object once the object is
  // in its level.
  virtual void load() { m_Loaded = true; }
  virtual void unload() { m_Loaded = false; }
  bool isLoaded() const { return m_Loaded; }

  // Told while its object still holds it and is whole, right before the object lets it go
  // (the object is destroyed or removes it); nothing by default.
  virtual void onRemovedFromGameObject() {}

  // The component's saved state; nothing by default. Readers read into locals first and
  // assign them only when the serializer has not failed and is not in a dry run.
  virtual void serialize(Serializer& p_Serializer) {}

protected:
  // Whether values just read may be assigned.
  static bool mayAssign(const Serializer& p_Serializer);

private:
  friend class GameObject;
  GameObject* m_GameObject = nullptr;
  bool m_Loaded = true;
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
  // The same component as a weak reference (empty outside the list).
  WeakPtr<GameObjectComponent> getComponentRefByIndex(uint32_t p_Index) const
  {
    return p_Index < m_Components.size() ? WeakPtr<GameObjectComponent>(m_Components[p_Index]) : WeakPtr<GameObjectComponent>();
  }

  // Children: owned by their parent.
  void addChild(const Ptr<GameObject>& p_Child);
  GameObject* getChildByName(Foundation::Name32 p_Name) const;
  // The children of that name, in child order, into the caller's array of the capacity;
  // answers how many it wrote.
  uint32_t getChildListByName(Foundation::Name32 p_Name, GameObject** p_Children, uint32_t p_Capacity) const
  {
    uint32_t count = 0u;
    for (const Ptr<GameObject>& child : m_Children)
    {
      if (count < p_Capacity && child->getName() == p_Name)
        p_Children[count++] = child.get();
    }
    return count;
  }
  uint32_t getChildCount() const { return static_cast<uint32_t>(m_Children.size()); }
  GameObject* getChildByIndex(uint32_t p_Index) const;
  // The child's own strong reference; an empty one outside the children.
  const Ptr<GameObject>& getChildPtrByIndex(uint32_t p_Index) const
  {
    static const Ptr<GameObject> s_None;
    return p_Index < m_Children.size() ? m_Children[p_Index] : s_None;
  }
  GameObject* getParent() const { return m_Parent; }
  // Detaches the child (the first one that is that object); it lives on while others hold it.
  // The flag asks the engine to destroy it, which the stand-in leaves to the last holder.
  void removeChild(GameObject* p_Child, bool p_Destroy)
  {
    for (auto it = m_Children.begin(); it != m_Children.end(); ++it)
    {
      if (it->get() == p_Child)
      {
        p_Child->m_Parent = nullptr;
        m_Children.erase(it);
        return;
      }
    }
  }

  // An object is active in the world when it and every one of its parents are active.
  void setActive(bool p_Active) { m_Active = p_Active; }
  // The animation the object plays while it has nothing else to do (a weapon's idle sway);
  // blank for none.
  Foundation::Name32 getIdleAnimationName() const { return m_IdleAnimationName; }
  void setIdleAnimationName(Foundation::Name32 p_Name) { m_IdleAnimationName = p_Name; }
  // Whether the object's components are updated every frame.
  void setTicking(bool p_Ticking) { m_Ticking = p_Ticking; }
  bool isTicking() const { return m_Ticking; }
  bool isActive() const { return m_Active; }
  // Whether the object's level content (model, physics) has been loaded; set by the level
  // streaming.
  bool isLoaded() const { return m_ObjectLoaded; }
  void setLoaded(bool p_Loaded) { m_ObjectLoaded = p_Loaded; }
  bool m_ObjectLoaded = true;
  bool getDerivedActive() const { return m_Active && (m_Parent == nullptr || m_Parent->getDerivedActive()); }
  // A limb cut off its body (PhysicsRagdollSimulationManager::dismember): it stays the body's
  // child under its part's name, but is no longer part of the living body: it lies where it was
  // cut off while the body moves on.
  bool isSeveredFromBody() const { return m_SeveredFromBody; }
  void _setSeveredFromBody() { m_SeveredFromBody = true; }
  // The squared distance from the main level's active camera that the engine took for the
  // object at the start of the frame (Level::cacheCameraDistances); the largest float until
  // it was first taken.
  float getCachedCameraDistanceSq() const { return m_CachedCameraDistanceSq; }
  void setCachedCameraDistanceSq(float p_DistanceSq) { m_CachedCameraDistanceSq = p_DistanceSq; }

  // Line of sight from this object's eye (an offset in its own frame) to a point or to
  // another object's offset point; a blocked line may name the object in the way. The world
  // installs the test; without one every line is clear.
  using LineOfSightTest = std::function<bool(const glm::vec3& p_From, const glm::vec3& p_To, GameObject** p_Hit)>;
  static inline LineOfSightTest ms_LineOfSightTest;
  bool canSee(const glm::vec3& p_Point, const glm::vec3& p_EyeOffset, GameObject** p_Hit = nullptr) const
  {
    GameObject* hit = nullptr;
    const bool clear = !ms_LineOfSightTest || ms_LineOfSightTest(m_Position + m_Orientation * p_EyeOffset, p_Point, &hit);
    if (p_Hit != nullptr)
      *p_Hit = clear ? nullptr : hit;
    return clear;
  }
  bool canSee(const GameObject* p_Other, const glm::vec3& p_OwnOffset, const glm::vec3& p_OtherOffset) const
  {
    return p_Other != nullptr && canSee(p_Other->m_Position + p_Other->m_Orientation * p_OtherOffset, p_OwnOffset);
  }
  // The same, naming the object in the way of a blocked line.
  bool canSee(const GameObject* p_Other, const glm::vec3& p_OwnOffset, const glm::vec3& p_OtherOffset,
              GameObject** p_Blocker) const
  {
    if (p_Other == nullptr)
      return false;
    return canSee(p_Other->m_Position + p_Other->m_Orientation * p_OtherOffset, p_OwnOffset, p_Blocker);
  }
  // From one of this object's bones to one of the other's (by name, through the objects'
  // model skeletons); a bone a skeleton lacks stands for its object's position.
  bool canSee(const GameObject* p_Other, Foundation::Name32 p_OwnBone, Foundation::Name32 p_OtherBone,
              GameObject** p_Blocker) const;
  // The name of the object this one hangs under; blank for an object without a parent.
  Foundation::Name32 getParentObjectName() const
  {
    return m_Parent != nullptr ? m_Parent->getName() : Foundation::Name32::Blank;
  }

  // The scene node: a child keeps its place relative to its parent (taken when it is added
  // or moved); a moved parent carries its children along once they are updated from it.
  const glm::vec3& getWorldPosition() const { return m_Position; }
  const glm::quat& getWorldOrientation() const { return m_Orientation; }
  void setWorldPosition(const glm::vec3& p_Position)
  {
    m_Position = p_Position;
    takeLocalTransform();
  }
  void setWorldOrientation(const glm::quat& p_Orientation)
  {
    m_Orientation = p_Orientation;
    takeLocalTransform();
  }
  // The node's world scale per axis (1 unless set); motion measured in the node's animations
  // is in its own units and grows with it.
  const glm::vec3& getScale() const { return m_Scale; }
  void setScale(const glm::vec3& p_Scale) { m_Scale = p_Scale; }
  const glm::vec3& getLocalPosition() const { return m_LocalPosition; }
  const glm::quat& getLocalOrientation() const { return m_LocalOrientation; }
  // Turns the node relative to its parent; its world orientation and its children follow.
  void setOrientation(const glm::quat& p_Orientation)
  {
    m_LocalOrientation = p_Orientation;
    updateFromParent();
  }
  // The world transform again from the parent's and the local one, then the children's.
  void updateFromParent();
  uint32_t getUpdateFromParentCount() const { return m_UpdateFromParentCount; }
  // The reflected "Position" and "Orientation" are the world transform (what animations move);
  // "TurnSpringSmoothTime" is the actor controller's turn smoothing (0 without one).
  void addPropertiesToList(PropertyList& p_List) const override;

  // Engine bookkeeping that the game writes on the objects it owns itself; the stand-in
  // keeps the values for the engine's systems to read.
  uint32_t m_EngineFlags = 0u;
  void _setOwnedByManager(bool p_Owned, bool p_Recursive) { m_OwnedByManager = p_Owned; }
  void setOwnedByManager(bool p_Owned) { m_OwnedByManager = p_Owned; }
  bool isOwnedByManager() const { return m_OwnedByManager; }
  void _setPlayer(int32_t p_Index) { m_PlayerIndex = p_Index; }
  int32_t getPlayerIndex() const { return m_PlayerIndex; }
  void addCodeNodeFlags(uint32_t p_Flags) { m_CodeNodeFlags |= p_Flags; }
  uint32_t getCodeNodeFlags() const { return m_CodeNodeFlags; }
  void addQueryFlags(uint32_t p_Flags) { m_QueryFlags |= p_Flags; }
  void removeQueryFlags(uint32_t p_Flags) { m_QueryFlags &= ~p_Flags; }
  uint32_t getQueryFlags() const { return m_QueryFlags; }
  void setLineOfSightCheckFlags(uint32_t p_Flags) { m_LineOfSightCheckFlags = p_Flags; }
  uint32_t getLineOfSightCheckFlags() const { return m_LineOfSightCheckFlags; }
  void setClockName(Foundation::Name32 p_Name) { m_ClockName = p_Name; }
  Foundation::Name32 getClockName() const { return m_ClockName; }
  void setLayerName(Foundation::Name32 p_Layer) { m_Layer = p_Layer; }
  Foundation::Name32 getLayer() const { return m_Layer; }

  virtual void serialize(Serializer& p_Serializer);

  // A property of the object set from its text form; the engine parses the text when the
  // object loads. The stand-in keeps the text as a "String" value of the object (getAny).
  void set(Foundation::Name32 p_Name, const Foundation::String& p_Text);
  // Loads the object after its properties are set: every component not yet loaded loads
  // (takes its level-bound state), and the object counts as loaded.
  void load();
  // The collision groups that block the object's line of sight.
  uint32_t getLineOfSightCheckCollisionGroupMask() const { return m_LineOfSightGroupMask; }
  void setLineOfSightCheckCollisionGroupMask(uint32_t p_Mask) { m_LineOfSightGroupMask = p_Mask; }

  // Whether the object is one of the application's local players (false without an
  // application).
  bool _isPlayer() const;

  // The object that spawned this one (a spawn point's object); null for placed objects.
  GameObject* getCreator() const { return m_Creator; }
  void setCreator(GameObject* p_Creator) { m_Creator = p_Creator; }
  GameObject* _getCreator() const { return m_Creator; }
  void _setCreator(GameObject* p_Creator) { m_Creator = p_Creator; }
  // The level that holds the object (through its topmost parent); null outside every level.
  Level* _getLevel() const;
  // Takes the object's level-bound state away again: every component unloads and the object
  // counts as not loaded (the opposite of load).
  void unload();
  // Drops the children (at any depth) whose query flags share a bit with the mask. The flags
  // ask the engine whether the level's root node holds the object and whether the children
  // are destroyed and their components unloaded first; the stand-in unloads a child when the
  // last flag is set and leaves its end to its last holder.
  void removeAllChildrenMatchingQueryFlags(uint32_t p_Mask, bool p_HasRootNode, bool p_Destroy, bool p_Unload);
  // Takes the object's components out of the scene's component arrays (the renderer stops
  // walking them; they are rebuilt before the next frame); the flag asks for the children's
  // too. The object counts as in the scene again once a level takes it in.
  void removeComponentsFromSceneManager(bool p_Recursive);
  bool isInSceneManager() const { return m_InSceneManager; }
  void _setInSceneManager(bool p_In) { m_InSceneManager = p_In; }
  // The node's world and local transform back to the identity (unit scale).
  void resetWorldMatrix();
  // The engine object that looks after this one (the object pool it came from); null when
  // none does.
  Object* getUserData() const { return m_UserData; }
  void setUserData(Object* p_UserData) { m_UserData = p_UserData; }
  // Whether the object was drawn in the last frame, per view; the stand-in renders
  // nothing, so the flag is what was set.
  bool wasVisibleLastFrame(uint32_t p_View) const { return p_View == 0u && m_VisibleLastFrame; }
  void setVisibleLastFrame(bool p_Visible) { m_VisibleLastFrame = p_Visible; }
  // Whether the object's node hangs in the active scene graph: its topmost parent is an
  // object of the main level or a child of the scene manager's root node.
  bool isInActiveSceneGraph() const;
  // Whether the renderer's occlusion test hid the node last frame; the stand-in keeps what
  // was set.
  bool isOcclusionCulled() const { return m_OcclusionCulled; }
  void setOcclusionCulled(bool p_Culled) { m_OcclusionCulled = p_Culled; }

  // Animation events: handed to the object's animation event handler when it has one and
  // recorded (name, flags and the handler that received it) so callers can be observed.
  // Queued events are recorded the same way; the stand-in delivers them nowhere.
  struct EventRecord
  {
    Foundation::Name32 name;
    unsigned int flags = 0u;
    const AnimationEventHandler* handler = nullptr;
  };
  Foundation::Name32 getNameAsChild() const { return getName(); }
  void fireAnimationEvent(Foundation::Name32 p_Name, EventArgs& p_Args, unsigned int p_Flags);
  void queueEvent(Foundation::Name32 p_Name, EventArgs* p_Args, float p_Delay);
  AnimationEventHandler* getAnimationEventHandler() const { return m_AnimationEventHandler; }
  void setAnimationEventHandler(AnimationEventHandler* p_Handler) { m_AnimationEventHandler = p_Handler; }
  const std::vector<EventRecord>& getFiredAnimationEvents() const { return m_FiredAnimationEvents; }
  const std::vector<EventRecord>& getQueuedEvents() const { return m_QueuedEvents; }

  // Game messages the object sends while they are registered (its footsteps): made from the
  // description with the object as their owner and creator and held by the game message
  // manager until they are unregistered, so whoever keeps one never holds a freed message.
  // Unregistering a name the object registered no message of answers false.
  GameMessage* registerMessage(const GameMessageDesc& p_Desc);
  bool unregisterMessage(Foundation::Name32 p_Name);
  GameMessage* getRegisteredMessage(Foundation::Name32 p_Name) const;
  // The object that answers the game messages sent to this one (a weak point hands its hits to
  // the body it belongs to); null when the object answers its own, or the handler is gone.
  void setGameMessageHandler(const Ptr<GameObject>& p_Handler) { m_GameMessageHandler = p_Handler; }
  GameObject* getGameMessageHandler() const { return m_GameMessageHandler.getLive(); }

  // The object's scene node (its "Node" component); null for an object without one.
  NodeComponent* getNode() const;

private:
  using Components = std::vector<Ptr<GameObjectComponent>, STLMemoryAllocator<Ptr<GameObjectComponent>>>;
  using Children = std::vector<Ptr<GameObject>, STLMemoryAllocator<Ptr<GameObject>>>;

  Components m_Components;
  GameObject* m_Creator = nullptr;
  Object* m_UserData = nullptr;
  bool m_InSceneManager = true;
  bool m_VisibleLastFrame = false;
  bool m_OcclusionCulled = false;
  Children m_Children;
  GameObject* m_Parent = nullptr;
  AnimationEventHandler* m_AnimationEventHandler = nullptr;
  WeakPtr<GameObject> m_GameMessageHandler;
  std::vector<EventRecord> m_FiredAnimationEvents;
  std::vector<EventRecord> m_QueuedEvents;
  bool m_Active = true;
  bool m_Ticking = false;
  bool m_SeveredFromBody = false;
  Foundation::Name32 m_IdleAnimationName;
  void takeLocalTransform();

  float m_CachedCameraDistanceSq = 3.402823466e+38f;
  glm::vec3 m_Position{0.0f};
  glm::vec3 m_Scale{1.0f, 1.0f, 1.0f};
  glm::quat m_Orientation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 m_LocalPosition{0.0f};
  glm::quat m_LocalOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  uint32_t m_UpdateFromParentCount = 0u;
  bool m_OwnedByManager = true;
  int32_t m_PlayerIndex = -1;
  uint32_t m_CodeNodeFlags = 0u;
  uint32_t m_QueryFlags = 0x80000000u;
  uint32_t m_LineOfSightCheckFlags = 0u;
  uint32_t m_LineOfSightGroupMask = 0x0000ffffu;
  Foundation::Name32 m_ClockName;
  Foundation::Name32 m_Layer;
};
} // namespace Tessel::Core
