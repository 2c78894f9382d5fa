#pragma once

#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
// The object's scene node, as far as the game asks it: whether it hangs on a bone.
class NodeComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("Node")

  // Moves and turns the node's object. Transform space 0 is the node's own (local) space,
  // 1 its parent's, 2 the world (the stand-in's objects hang in the world, so 1 and 2 agree).
  void move(const glm::vec3& p_Offset, int p_Space)
  {
    GameObject* object = getGameObject();
    if (object == nullptr)
      return;
    const glm::vec3 offset = p_Space == 0 ? object->getWorldOrientation() * p_Offset : p_Offset;
    object->setWorldPosition(object->getWorldPosition() + offset);
  }
  void pitch(float p_Radians, int p_Space) { rotate(glm::vec3(1.0f, 0.0f, 0.0f), p_Radians, p_Space); }
  void yaw(float p_Radians, int p_Space) { rotate(glm::vec3(0.0f, 1.0f, 0.0f), p_Radians, p_Space); }
  void rotate(const glm::vec3& p_Axis, float p_Radians, int p_Space)
  {
    GameObject* object = getGameObject();
    if (object == nullptr)
      return;
    const glm::quat turn = glm::angleAxis(p_Radians, p_Axis);
    const glm::quat& current = object->getWorldOrientation();
    object->setWorldOrientation(glm::normalize(p_Space == 0 ? current * turn : turn * current));
  }

  // The same turn given as a rotation.
  void rotate(const glm::quat& p_Turn, int p_Space)
  {
    GameObject* object = getGameObject();
    if (object == nullptr)
      return;
    const glm::quat& current = object->getWorldOrientation();
    object->setWorldOrientation(glm::normalize(p_Space == 0 ? current * p_Turn : p_Turn * current));
  }
  // The node's position in its parent's space (the world's for an object without a parent);
  // setting it places the object there in its parent's current frame.
  glm::vec3 getPosition() const
  {
    const GameObject* object = getGameObject();
    return object != nullptr ? object->getLocalPosition() : glm::vec3(0.0f);
  }
  void setPosition(const glm::vec3& p_Position)
  {
    GameObject* object = getGameObject();
    if (object == nullptr)
      return;
    const GameObject* parent = object->getParent();
    object->setWorldPosition(parent != nullptr ? parent->getWorldPosition() + parent->getWorldOrientation() * p_Position
                                               : p_Position);
  }

  bool isAttachedToBone() const { return m_AttachedToBone; }
  void setAttachedToBone(bool p_Attached) { m_AttachedToBone = p_Attached; }
  // The point of the floor straight below the node (its world position when no floor lies
  // within 500 units below it), TesselCoreSceneObjects.cpp.
  glm::vec3 getWorldPositionOnFloor() const;
  // Lets go of the bone. With p_KeepWorldTransform the node stays where the bone held it
  // (the object's world transform is already that place); the detaches are counted.
  void detachFromBone(bool p_KeepWorldTransform)
  {
    m_AttachedToBone = false;
    ++m_BoneDetaches;
  }
  uint32_t getBoneDetachCount() const { return m_BoneDetaches; }
  // Hangs the node on a bone of another node with a transform relative to that bone: the
  // object's world transform follows from the bone's (the bone node's object stands in for a
  // bone its skeleton lacks) and the local transform.
  void attachToBone(NodeComponent* p_BoneNode, uint16_t p_Bone, const glm::vec3& p_Position,
                    const glm::quat& p_Orientation, bool p_Flag)
  {
    m_AttachedToBone = true;
    m_BoneNode = p_BoneNode;
    m_BoneIndex = p_Bone;
    setLocalTransform(p_Position, p_Orientation);
  }
  NodeComponent* getAttachBoneNode() const { return m_AttachedToBone ? m_BoneNode : nullptr; }
  // While attached, places the object again where the bone now holds it; the application does so
  // for the main level's objects every frame, after the actors moved.
  void followBone();
  uint16_t getAttachBoneIndex() const { return m_BoneIndex; }
  // The transform relative to the bone (while attached) or the world (else).
  const glm::vec3& getLocalPosition() const { return m_LocalPosition; }
  const glm::quat& getLocalOrientation() const { return m_LocalOrientation; }
  void setLocalTransform(const glm::vec3& p_Position, const glm::quat& p_Orientation);

  // Turns the node, and so the object it places.
  void setOrientation(const glm::quat& p_Orientation)
  {
    if (GameObject* object = getGameObject())
      object->setWorldOrientation(p_Orientation);
  }

  // The node's bounds in world space: none (a point), a box, or unbounded.
  enum class BoundsKind : uint8_t
  {
    None,
    Box,
    Infinite
  };
  void setBoundingBox(const glm::vec3& p_Min, const glm::vec3& p_Max)
  {
    m_BoundsKind = BoundsKind::Box;
    m_BoundsMin = p_Min;
    m_BoundsMax = p_Max;
  }
  void setInfiniteBounds() { m_BoundsKind = BoundsKind::Infinite; }
  BoundsKind getBoundsKind() const { return m_BoundsKind; }
  const glm::vec3& getBoundsMin() const { return m_BoundsMin; }
  const glm::vec3& getBoundsMax() const { return m_BoundsMax; }
  // The box of the node's model in the node's own space (a point at its origin when unset);
  // the node's world transform places it in the world.
  void setLocalBoundingBox(const glm::vec3& p_Min, const glm::vec3& p_Max)
  {
    m_LocalBoundsMin = p_Min;
    m_LocalBoundsMax = p_Max;
  }
  const glm::vec3& getLocalBoundsMin() const { return m_LocalBoundsMin; }
  const glm::vec3& getLocalBoundsMax() const { return m_LocalBoundsMax; }

private:
  bool m_AttachedToBone = false;
  uint32_t m_BoneDetaches = 0u;
  NodeComponent* m_BoneNode = nullptr;
  uint16_t m_BoneIndex = 0xFFFFu;
  glm::vec3 m_LocalPosition{0.0f};
  glm::quat m_LocalOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  BoundsKind m_BoundsKind = BoundsKind::None;
  glm::vec3 m_BoundsMin{0.0f};
  glm::vec3 m_BoundsMax{0.0f};
  glm::vec3 m_LocalBoundsMin{0.0f};
  glm::vec3 m_LocalBoundsMax{0.0f};
};
} // namespace Tessel::Core
