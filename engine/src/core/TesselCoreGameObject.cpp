/*
 * Keeps a tree of game objects with their components, transforms and named properties. An object
 * stores a world transform and one relative to its parent: takeLocalTransform derives the second
 * from the first, and updateFromParent goes the other way, from the parent down. Children and
 * components are held through Ptr, while their links back are raw pointers that removal and
 * destruction have to clear. The property classes give one list through which the object's own
 * transform and values kept by its components are read and set, the component being looked up anew
 * on each access.
 */
#include "TesselCoreGameObject.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreObjectEventQueue.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreSerializer.h"

#include <algorithm>

namespace Tessel::Core
{
Foundation::Name32 GameObjectComponent::getComponentTypeName()
{
  static const Foundation::Name32 s_TypeName("GameObjectComponent");
  return s_TypeName;
}

// True while writing and on a real read, false after a failure or on a dry-run read. As it also
// holds while writing, a caller about to assign must test isReading as well, as
// GameObject::serialize does.
bool GameObjectComponent::mayAssign(const Serializer& p_Serializer)
{
  return !p_Serializer.hasFailed() && !(p_Serializer.isReading() && p_Serializer.isDryRun());
}

// Membership is asked for the topmost ancestor, so a limb deep in a tree counts as in the scene
// when its root stands in the main level or directly or otherwise under the scene manager's root
// node as hasChild reports it.
bool GameObject::isInActiveSceneGraph() const
{
  const GameObject* top = this;
  while (top->m_Parent != nullptr)
    top = top->m_Parent;
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (level != nullptr && level->containsObject(top))
    return true;
  return SceneManager::getInstance()->getRootNode()->hasChild(top);
}

Level* GameObject::_getLevel() const
{
  const GameObject* top = this;
  while (top->m_Parent != nullptr)
    top = top->m_Parent;
  LevelManager* levels = LevelManager::getInstance();
  // The main level is asked first, so it wins if another level holds the same root too; the others
  // follow in list order.
  if (Level* main = levels->getMainLevel(); main != nullptr && main->containsObject(top))
    return main;
  for (const Ptr<Level>& level : levels->getLevels())
  {
    if (level->containsObject(top))
      return level.get();
  }
  return nullptr;
}

// Unloads this object's loaded components only. Children are not visited, so a caller that wants
// the whole tree unloaded has to walk it.
void GameObject::unload()
{
  for (Ptr<GameObjectComponent>& component : m_Components)
  {
    if (component->isLoaded())
      component->unload();
  }
  m_ObjectLoaded = false;
}

void GameObject::removeAllChildrenMatchingQueryFlags(uint32_t p_Mask, bool p_HasRootNode, bool p_Destroy, bool p_Unload)
{
  // The index moves on only past a child that stays, because an erase shifts the next child into
  // the current slot. With children A, B, C and A removed at 0, B is looked at next, again at 0.
  for (size_t i = 0u; i < m_Children.size();)
  {
    // A Ptr copy, not a reference: it keeps the child alive through the unload and the erase of
    // its slot.
    const Ptr<GameObject> child = m_Children[i];
    if ((child->getQueryFlags() & p_Mask) != 0u)
    {
      if (p_Unload)
        child->unload();
      // A matching child leaves with its whole subtree, so its descendants are not tested. Its
      // parent link is cleared because others may still hold the child.
      child->m_Parent = nullptr;
      m_Children.erase(m_Children.begin() + static_cast<std::ptrdiff_t>(i));
      continue;
    }
    child->removeAllChildrenMatchingQueryFlags(p_Mask, p_HasRootNode, p_Destroy, p_Unload);
    ++i;
  }
}

// Without p_Recursive the children keep their own m_InSceneManager flag, although their parent has
// left.
void GameObject::removeComponentsFromSceneManager(bool p_Recursive)
{
  m_InSceneManager = false;
  SceneManager::getInstance()->markCachedComponentArrayDirty(-1);
  if (!p_Recursive)
    return;
  for (Ptr<GameObject>& child : m_Children)
    child->removeComponentsFromSceneManager(true);
}

// Sets world and local transform alike. Under a parent the world part lasts until the next
// updateFromParent, which places the object at its parent's position and orientation, the local
// offset being zero. Children follow only on that update.
void GameObject::resetWorldMatrix()
{
  m_Position = glm::vec3(0.0f);
  m_Orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  m_Scale = glm::vec3(1.0f);
  m_LocalPosition = glm::vec3(0.0f);
  m_LocalOrientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

GameObject::~GameObject()
{
  // What the components do as they go may still queue events on the object.
  for (Ptr<GameObjectComponent>& component : m_Components)
    component->onRemovedFromGameObject();
  // Has to come after the components' notifications, or an event queued by one of them would stay
  // behind for an object that is gone.
  ObjectEventQueue::forget(*this);
  // Components and children held by another Ptr outlive this object, so their raw links to it are
  // cleared. This waits until the notifications are done, as a component may still reach its
  // object during them.
  for (Ptr<GameObjectComponent>& component : m_Components)
    component->m_GameObject = nullptr;
  for (Ptr<GameObject>& child : m_Children)
    child->m_Parent = nullptr;
}

// Attaching does not move the child: its world transform stays and the local one is worked out
// from it. The parent link must be set first, since takeLocalTransform reads it and would
// otherwise take the child for a root.
void GameObject::addChild(const Ptr<GameObject>& p_Child)
{
  if (!p_Child)
    return;
  p_Child->m_Parent = this;
  p_Child->takeLocalTransform();
  m_Children.push_back(p_Child);
}

void GameObject::takeLocalTransform()
{
  if (m_Parent == nullptr)
  {
    m_LocalPosition = m_Position;
    m_LocalOrientation = m_Orientation;
    return;
  }
  // The inverse rotation undoes the parent's turn. With the parent at (10, 0, 0) turned 90 degrees
  // about y and the child at (10, 0, -5), the offset (0, 0, -5) becomes the local position (5, 0,
  // 0). Scale plays no part, here or in updateFromParent.
  const glm::quat inverse = glm::inverse(m_Parent->m_Orientation);
  m_LocalPosition = inverse * (m_Position - m_Parent->m_Position);
  m_LocalOrientation = inverse * m_Orientation;
}

// The object's own world transform is settled before its children are visited, because they
// compute theirs from it. A root keeps its world transform as it is and only passes the update on.
void GameObject::updateFromParent()
{
  ++m_UpdateFromParentCount;
  // A limb cut off its body lies where it fell: it no longer moves with the body it hangs under.
  if (m_Parent != nullptr && m_SeveredFromBody)
    takeLocalTransform();
  else if (m_Parent != nullptr)
  {
    // The exact reverse of takeLocalTransform; the two must change together, or objects would
    // shift when attached and then updated.
    m_Position = m_Parent->m_Position + m_Parent->m_Orientation * m_LocalPosition;
    m_Orientation = m_Parent->m_Orientation * m_LocalOrientation;
  }
  for (const Ptr<GameObject>& child : m_Children)
    child->updateFromParent();
}

namespace
{
// "CharacterControllerPosition": where the object's character controller stands, the node's
// position. Set (relocations and finisher moves animate it), it moves the controller and the
// node with it; an object without a controller moves its node.
class CharacterControllerPositionProperty : public GenericPropertyReadable<GameObject, glm::vec3, const glm::vec3&>
{
public:
  CharacterControllerPositionProperty()
      : GenericPropertyReadable(Foundation::Name32("CharacterControllerPosition"), &GameObject::getWorldPosition)
  {
  }
  void setAny(Object* p_Object, const NonRTTIAny& p_Value) const override
  {
    // A value that yields no vec3 pointer leaves the object where it is, without any report; the
    // text form below returns false instead.
    if (const glm::vec3* position = p_Value.getPointer<glm::vec3>())
      move(*static_cast<GameObject*>(p_Object), *position);
  }
  bool set(Object* p_Object, const String& p_Text) const override
  {
    glm::vec3 position(0.0f);
    if (!tryStringToValue(p_Text, position))
      return false;
    move(*static_cast<GameObject*>(p_Object), position);
    return true;
  }

private:
  static void move(GameObject& p_Object, const glm::vec3& p_Position)
  {
    if (CharacterControllerComponent* controller = p_Object.findComponent<CharacterControllerComponent>())
      controller->setCharacterControllerPosition(p_Position);
    else
      p_Object.setWorldPosition(p_Position);
  }
};

// A value the game reads and animates on the object that one of its components keeps: the
// property reads and writes it through the component, and an object without that component reads
// the type's zero and keeps nothing.
template <typename T>
class ForwardedProperty : public Property
{
public:
  explicit ForwardedProperty(Foundation::Name32 p_Name) : Property(p_Name) { typeName = PropertyUtil::typeToTypeName<T>(); }
  void setAny(Object* p_Object, const NonRTTIAny& p_Value) const override
  {
    if (const T* value = p_Value.getPointer<T>())
      write(p_Object, *value);
  }
  NonRTTIAny getAny(Object* p_Object) const override { return NonRTTIAny(read(p_Object), Foundation::Name32::Blank); }
  bool set(Object* p_Object, const String& p_Text) const override
  {
    T value{};
    // The text is parsed into a local first, so text that cannot be read changes nothing on the
    // component.
    if (!tryStringToValue(p_Text, value))
      return false;
    write(p_Object, value);
    return true;
  }
  String get(Object* p_Object) const override { return PropertyText<T>::format(read(p_Object)); }
  bool isValidString(const String& p_Text) const override { return isValidText<T>(p_Text); }
  NonRTTIAny stringToAny(const String& p_Text) const override { return NonRTTIAny(PropertyText<T>::parse(p_Text), Foundation::Name32::Blank); }
  String toValidString(const NonRTTIAny& p_Value) const override
  {
    const T* value = p_Value.getPointer<T>();
    return value != nullptr ? PropertyText<T>::format(*value) : String();
  }
  // No getter functor is offered, so callers have to be ready for null and read through getAny or
  // get.
  FunctorBase* getGetter(Object*) const override { return nullptr; }

protected:
  // Implementations cast p_Object to GameObject without a check, so these properties may be used
  // on game objects only.
  virtual T read(Object* p_Object) const = 0;
  virtual void write(Object* p_Object, T p_Value) const = 0;
};

// The values of the object's actor controller that the game animates on the object: the two
// exo-line values (where on the line the actor is, 0 at the line's first point and 1 at its
// last, and the engine's second ride value) and the smoothing time of its turns
// ("TurnSpringSmoothTime", the rest pose's).
class ActorValueProperty : public ForwardedProperty<float>
{
public:
  // The member pointer selects the float, which lets one class serve several controller fields;
  // another float field needs only another instance in transformProperties.
  ActorValueProperty(Foundation::Name32 p_Name, float ActorControllerComponent::*p_Field) : ForwardedProperty(p_Name), m_Field(p_Field) {}

private:
  float read(Object* p_Object) const override
  {
    const auto* actor = static_cast<GameObject*>(p_Object)->findComponent<ActorControllerComponent>();
    return actor != nullptr ? actor->*m_Field : 0.0f;
  }
  void write(Object* p_Object, float p_Value) const override
  {
    if (auto* actor = static_cast<GameObject*>(p_Object)->findComponent<ActorControllerComponent>())
      actor->*m_Field = p_Value;
  }
  float ActorControllerComponent::*m_Field;
};

// "InteractorIgnored": whether the object's interaction component ignores interactors (a bool,
// text "true" or "false").
class InteractorIgnoredProperty : public ForwardedProperty<bool>
{
public:
  InteractorIgnoredProperty() : ForwardedProperty(Foundation::Name32("InteractorIgnored")) {}

private:
  bool read(Object* p_Object) const override
  {
    const auto* interaction = static_cast<GameObject*>(p_Object)->findComponent<InteractionComponent>();
    return interaction != nullptr && interaction->isInteractorIgnored();
  }
  void write(Object* p_Object, bool p_Ignored) const override
  {
    if (auto* interaction = static_cast<GameObject*>(p_Object)->findComponent<InteractionComponent>())
      interaction->setInteractorIgnored(p_Ignored);
  }
};

// 0xE019F2AC: the vertical field of view (radians) of the object's camera, which the game
// animates on the camera's object.
class CameraFieldOfViewProperty : public ForwardedProperty<float>
{
public:
  CameraFieldOfViewProperty() : ForwardedProperty(Foundation::Name32(0xE019F2ACu)) {}

private:
  float read(Object* p_Object) const override
  {
    const auto* camera = static_cast<GameObject*>(p_Object)->findComponent<CameraComponent>();
    return camera != nullptr ? camera->getFOVy() : 0.0f;
  }
  void write(Object* p_Object, float p_Radians) const override
  {
    if (auto* camera = static_cast<GameObject*>(p_Object)->findComponent<CameraComponent>())
      camera->setFOVy(p_Radians);
  }
};

// "CharacterLevel": the character level its stats component keeps (what the menus and the new
// playthrough's log read on the player); an object without stats reads 0.
class CharacterLevelProperty : public ForwardedProperty<unsigned int>
{
public:
  CharacterLevelProperty() : ForwardedProperty(Foundation::Name32("CharacterLevel")) {}

private:
  unsigned int read(Object* p_Object) const override
  {
    const auto* stats = static_cast<GameObject*>(p_Object)->findComponent<CharacterStatsComponent>();
    return stats != nullptr ? stats->getCharacterLevel() : 0u;
  }
  void write(Object* p_Object, unsigned int p_Level) const override
  {
    if (auto* stats = static_cast<GameObject*>(p_Object)->findComponent<CharacterStatsComponent>())
      stats->setCharacterLevel(p_Level);
  }
};

// The property objects are static, built on the first call and shared by all game objects. They
// hold no per-object state; the object is passed in on each access.
Property* const* transformProperties()
{
  static GenericPropertyConstRef<GameObject, glm::vec3> s_Position(
      Foundation::Name32("Position"), &GameObject::setWorldPosition, &GameObject::getWorldPosition);
  static GenericPropertyConstRef<GameObject, glm::quat> s_Orientation(
      Foundation::Name32("Orientation"), &GameObject::setWorldOrientation, &GameObject::getWorldOrientation);
  static GenericPropertyConstRef<GameObject, glm::vec3> s_Scale(Foundation::Name32("Scale"), &GameObject::setScale,
                                                                &GameObject::getScale);
  static CharacterControllerPositionProperty s_ControllerPosition;
  static ActorValueProperty s_ExoLinePosition(ActorControllerComponent::kExoLinePositionProperty,
                                                &ActorControllerComponent::m_ExoLinePosition);
  static ActorValueProperty s_ExoLineRideValue(ActorControllerComponent::kExoLineRideValueProperty,
                                                 &ActorControllerComponent::m_ExoLineRideValue);
  static ActorValueProperty s_TurnSpringSmoothTime(Foundation::Name32("TurnSpringSmoothTime"),
                                                     &ActorControllerComponent::m_TurnSpringSmoothTime);
  static InteractorIgnoredProperty s_InteractorIgnored;
  static CameraFieldOfViewProperty s_CameraFieldOfView;
  static CharacterLevelProperty s_CharacterLevel;
  // Adding or removing an entry here means changing kGameObjectPropertyCount too.
  static Property* const s_List[] = {&s_Position,         &s_Orientation,      &s_Scale,
                                     &s_ControllerPosition, &s_ExoLinePosition, &s_ExoLineRideValue,
                                     &s_TurnSpringSmoothTime, &s_InteractorIgnored, &s_CameraFieldOfView,
                                     &s_CharacterLevel};
  return s_List;
}
// The list is handed out as a bare pointer without its length, so this must equal the number of
// entries in s_List. Too large a count reads past the array, too small a one drops the last
// properties.
constexpr int kGameObjectPropertyCount = 10;
} // namespace

void GameObject::addPropertiesToList(PropertyList& p_List) const
{
  Object::addPropertiesToList(p_List);
  // The base class's properties come first. Each entry pairs a shared property with this object's
  // address, so the list must not be used after the object is gone.
  for (int i = 0; i < kGameObjectPropertyCount; ++i)
    p_List.push_back({transformProperties()[i], reinterpret_cast<uintptr_t>(this)});
}

// Looks at direct children only, and the first of several with the same name wins.
GameObject* GameObject::getChildByName(Foundation::Name32 p_Name) const
{
  for (const Ptr<GameObject>& child : m_Children)
  {
    if (child->getName() == p_Name)
      return child.get();
  }
  return nullptr;
}

GameObject* GameObject::getChildByIndex(uint32_t p_Index) const
{
  return p_Index < m_Children.size() ? m_Children[p_Index].get() : nullptr;
}

void GameObject::serialize(Serializer& p_Serializer)
{
  // Values pass through locals, so a failed or dry-run read leaves the object as it was. The same
  // calls serve reading and writing, which makes their order the data layout: name, position,
  // rotation x, y, z, then w.
  Foundation::Name32 name = getName();
  glm::vec3 position = m_Position;
  glm::vec3 rotation(m_Orientation.x, m_Orientation.y, m_Orientation.z);
  float w = m_Orientation.w;
  p_Serializer.serializeName32(name);
  p_Serializer.serializeVec3(position);
  p_Serializer.serializeVec3(rotation);
  p_Serializer.serializeF32(w);
  if (GameObjectComponent::mayAssign(p_Serializer) && p_Serializer.isReading())
  {
    setName(name);
    m_Position = position;
    // The quaternion constructor takes w first, though the stream carries it last.
    m_Orientation = glm::quat(w, rotation.x, rotation.y, rotation.z);
  }
  // Neither a count nor a type is stored here for the components, so on reading the object must
  // already hold the same ones in the same order as when it was written.
  for (Ptr<GameObjectComponent>& component : m_Components)
    component->serialize(p_Serializer);
}

bool GameObject::_isPlayer() const
{
  if (!Application::hasInstance())
    return false;
  const Application* application = Application::getInstance();
  for (uint32_t i = 0u; i < application->getPlayerCount(); ++i)
  {
    if (application->getPlayer(i) == this)
      return true;
  }
  return false;
}

Foundation::Name32 GameObject::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("GameObject");
  return s_TypeName;
}

// Several components of one type may be added. Their order is kept and matters: getComponent
// returns the earliest match, and serialize goes through them in this order.
void GameObject::addComponent(const Ptr<GameObjectComponent>& p_Component)
{
  if (!p_Component)
    return;
  p_Component->m_GameObject = this;
  m_Components.push_back(p_Component);
}

void GameObject::removeComponent(Foundation::Name32 p_TypeName)
{
  // Takes out all components of the type, not just the first. Those that stay move to the front in
  // their old order: from A, B, A, C, removing A leaves B, C, with both A at the tail.
  auto removed = std::stable_partition(m_Components.begin(), m_Components.end(),
                                       [&](const Ptr<GameObjectComponent>& p_Component) {
                                         return p_Component->getTypeName() != p_TypeName;
                                       });
  for (auto it = removed; it != m_Components.end(); ++it)
    (*it)->onRemovedFromGameObject();
  // A separate pass, so that during the notifications each leaving component still has its link to
  // the object and is still listed in it.
  for (auto it = removed; it != m_Components.end(); ++it)
    (*it)->m_GameObject = nullptr;
  m_Components.erase(removed, m_Components.end());
}

// The result is weak and does not keep the component alive; it is empty when no component has the
// type.
WeakPtr<GameObjectComponent> GameObject::getComponent(Foundation::Name32 p_TypeName) const
{
  for (const Ptr<GameObjectComponent>& component : m_Components)
  {
    if (component->getTypeName() == p_TypeName)
      return WeakPtr<GameObjectComponent>(component);
  }
  return WeakPtr<GameObjectComponent>();
}

WeakPtr<GameObjectComponent> GameObject::getComponentByName(Foundation::Name32 p_Name) const
{
  for (const Ptr<GameObjectComponent>& component : m_Components)
  {
    if (component->getName() == p_Name)
      return WeakPtr<GameObjectComponent>(component);
  }
  return WeakPtr<GameObjectComponent>();
}

namespace
{
// The point starts as the object's own position, which is the answer for an object without a
// model.
glm::vec3 bonePoint(const GameObject& p_Object, Foundation::Name32 p_Bone)
{
  glm::vec3 point = p_Object.getWorldPosition();
  if (auto* model = p_Object.findComponent<ModelComponent>())
  {
    const Skeleton* skeleton = model->getSkeleton();
    skeleton->getBoneWorldPosition(skeleton->getBoneIndex(p_Bone), point);
  }
  return point;
}
} // namespace

// Tests the straight line between a bone of each object. A null p_Other gives false and leaves
// *p_Blocker unwritten, so a caller that reads it should set it beforehand.
bool GameObject::canSee(const GameObject* p_Other, Foundation::Name32 p_OwnBone, Foundation::Name32 p_OtherBone,
                        GameObject** p_Blocker) const
{
  if (p_Other == nullptr)
    return false;
  const glm::vec3 from = bonePoint(*this, p_OwnBone);
  const glm::vec3 to = bonePoint(*p_Other, p_OtherBone);
  GameObject* hit = nullptr;
  // With no line-of-sight test installed, every line counts as clear.
  const bool clear = !ms_LineOfSightTest || ms_LineOfSightTest(from, to, &hit);
  // On a clear line the blocker is reported as null, even if the test filled hit. On a blocked one
  // it can be null too, when the test named no object.
  if (p_Blocker != nullptr)
    *p_Blocker = clear ? nullptr : hit;
  return clear;
}
NodeComponent* GameObject::getNode() const
{
  return findComponent<NodeComponent>();
}
} // namespace Tessel::Core
