#pragma once
// A model's skeleton: its bone table (names, and each bone's position and orientation in the
// space of the object that carries the model) and the bones' world transforms through that
// object. A bone id outside the table, and the id kNoBone that lookups answer for a name the
// table lacks, name no bone. A bone may hang under a parent bone: it keeps its offset from the
// parent as its pose was last set, and follows a moved parent once it is updated from it.

#include "TesselFoundationName32.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace Tessel::Core
{
class GameObject;

class Skeleton
{
public:
  static constexpr uint16_t kNoBone = 0xFFFFu;

  // Adds a bone at the end of the table, under the parent (kNoBone, or a bone not yet in the
  // table: a root); its id comes back.
  uint16_t addBone(Foundation::Name32 p_Name, const glm::vec3& p_Position,
                   const glm::quat& p_Orientation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f), uint16_t p_Parent = kNoBone);
  // The bone's parent; kNoBone for a root or an id that names no bone.
  uint16_t getBoneParent(uint16_t p_Bone) const { return p_Bone < m_Bones.size() ? m_Bones[p_Bone].parent : kNoBone; }
  uint16_t getBoneCount() const { return static_cast<uint16_t>(m_Bones.size()); }
  // The id of the first bone of that name; kNoBone when the table has none.
  uint16_t getBoneIndex(Foundation::Name32 p_Name) const;
  // Blank for an id that names no bone.
  Foundation::Name32 getBoneName(uint16_t p_Bone) const;
  // Moves a bone within its object's space (animation does this in the engine).
  bool setBoneTransform(uint16_t p_Bone, const glm::vec3& p_Position, const glm::quat& p_Orientation);
  // The bone's world position and orientation through the owner's transform; false (out
  // values untouched) for an id that names no bone or a skeleton without an owner.
  bool getBoneWorldPosition(uint16_t p_Bone, glm::vec3& p_Position) const;
  bool getBoneWorldOrientation(uint16_t p_Bone, glm::quat& p_Orientation) const;

  // The bone range as the animation system addresses it: bones first to first + count - 1.
  uint16_t getFirstBoneIndex() const { return 0u; }
  // A bone's pose in the owner's space; the identity and the origin for an id that names no
  // bone. The setters ignore such ids.
  glm::vec3 getBonePosition(uint16_t p_Bone) const { return p_Bone < m_Bones.size() ? m_Bones[p_Bone].position : glm::vec3(0.0f); }
  glm::quat getBoneOrientation(uint16_t p_Bone) const
  {
    return p_Bone < m_Bones.size() ? m_Bones[p_Bone].orientation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  void setBonePosition(uint16_t p_Bone, const glm::vec3& p_Position)
  {
    if (p_Bone < m_Bones.size())
    {
      m_Bones[p_Bone].position = p_Position;
      keepOffsetFromParent(p_Bone);
      ++m_PoseVersion;
    }
  }
  void setBoneOrientation(uint16_t p_Bone, const glm::quat& p_Orientation)
  {
    if (p_Bone < m_Bones.size())
    {
      m_Bones[p_Bone].orientation = m_Bones[p_Bone].animatedOrientation = p_Orientation;
      keepOffsetFromParent(p_Bone);
      ++m_PoseVersion;
    }
  }
  // Turns a bone by the rotation after the animations have posed it: in its own frame (space 0),
  // in the owner's (1) or in the world (2). The animated orientation stays.
  void rotateBone(uint16_t p_Bone, const glm::quat& p_Rotation, int p_Space);
  // The orientation the animations last gave the bone (setBoneOrientation), before any turn of
  // rotateBone; the post-animation step starts every frame from it.
  glm::quat getAnimatedBoneOrientation(uint16_t p_Bone) const
  {
    return p_Bone < m_Bones.size() ? m_Bones[p_Bone].animatedOrientation : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  }
  void restoreAnimatedBoneOrientation(uint16_t p_Bone)
  {
    if (p_Bone < m_Bones.size())
    {
      m_Bones[p_Bone].orientation = m_Bones[p_Bone].animatedOrientation;
      ++m_PoseVersion;
    }
  }
  // The derived transforms: bones are kept in the owner's space, so a bone's derived
  // transform is its pose; the refreshes are counted per bone (and for the whole skeleton)
  // so that the order in which callers refresh them can be checked.
  void updateDerivedTransform(uint16_t p_Bone)
  {
    if (p_Bone < m_Bones.size())
      ++m_Bones[p_Bone].derivedUpdates;
  }
  // The bone takes its pose from its parent's and its offset from it (a root stays).
  void updateFromParent(uint16_t p_Bone);
  // Every bone with a parent follows it, parents first (the table lists a parent before its
  // children).
  void updateBonesFromParents();
  uint32_t getDerivedUpdateCount(uint16_t p_Bone) const { return p_Bone < m_Bones.size() ? m_Bones[p_Bone].derivedUpdates : 0u; }
  uint32_t getParentUpdateCount(uint16_t p_Bone) const { return p_Bone < m_Bones.size() ? m_Bones[p_Bone].parentUpdates : 0u; }
  uint32_t getBonesFromParentsUpdateCount() const { return m_BonesFromParentsUpdates; }
  // The first bone's world position (the owner's position for a skeleton without bones).
  glm::vec3 getRootBoneWorldPosition() const;
  // The bone's position in the object's space as the skeleton was built (its bind pose);
  // the origin for a bone out of range.
  glm::vec3 getDerivedInitialPosition(uint16_t p_Bone) const
  {
    return p_Bone < m_Bones.size() ? m_Bones[p_Bone].initialPosition : glm::vec3(0.0f);
  }

  // Moves a bone and its bind pose together (the skeleton as built).
  void setBoneBindPosition(uint16_t p_Bone, const glm::vec3& p_Position)
  {
    if (p_Bone < m_Bones.size())
    {
      m_Bones[p_Bone].position = m_Bones[p_Bone].initialPosition = p_Position;
      keepOffsetFromParent(p_Bone);
      ++m_PoseVersion;
    }
  }
  // Counts every pose change through the setters, so that a drawing of the skeleton can tell a
  // still one from a moved one without comparing its bones.
  uint32_t getPoseVersion() const { return m_PoseVersion; }

  void setOwner(const GameObject* p_Owner) { m_Owner = p_Owner; }
  const GameObject* getOwner() const { return m_Owner; }

  // The whole pose turned and moved within the owner's space, as a body that fell lies
  // (BodyFall) or one that reels or swings leans (BodyLean): a bone's place in the owner's space is offset + turn x its pose. The world
  // queries above and the drawing of the skeleton go through it; the bones' own poses stay.
  // A body pose set again as it stands is no change of the pose.
  void setBodyPose(const glm::quat& p_Turn, const glm::vec3& p_Offset)
  {
    if (p_Turn == m_BodyTurn && p_Offset == m_BodyOffset)
      return;
    m_BodyTurn = p_Turn;
    m_BodyOffset = p_Offset;
    ++m_PoseVersion;
  }
  // How limp a fallen body's limbs lie, 0 (held as posed) to 1 (spread on the ground as they
  // dropped): a ragdoll or a slump lets its arms and legs fall away from the body about its
  // shoulders and hips (BodyFall); the drawing of the skeleton spreads them by it.
  void setLimbSlack(float p_Slack)
  {
    if (p_Slack == m_LimbSlack)
      return;
    m_LimbSlack = p_Slack;
    ++m_PoseVersion;
  }
  float getLimbSlack() const { return m_LimbSlack; }
  // A point or a turn of the pose as the body stands in the owner's space.
  glm::vec3 toBodySpace(const glm::vec3& p_Local) const { return m_BodyOffset + m_BodyTurn * p_Local; }
  glm::quat toBodySpace(const glm::quat& p_Local) const { return m_BodyTurn * p_Local; }
  // A point of the pose in the world through the owner (the owner's position without one).
  glm::vec3 getPoseWorldPosition(const glm::vec3& p_Local) const;

private:
  struct Bone
  {
    Foundation::Name32 name;
    glm::vec3 position{0.0f};
    glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::quat animatedOrientation{1.0f, 0.0f, 0.0f, 0.0f};
    uint32_t derivedUpdates = 0u;
    uint32_t parentUpdates = 0u;
    glm::vec3 initialPosition{0.0f};
    uint16_t parent = kNoBone;
    // The pose in the parent's frame, as the bone's pose was last set.
    glm::vec3 offsetPosition{0.0f};
    glm::quat offsetOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  };
  // A pose set on a child bone becomes its offset from the parent as the parent stands now.
  void keepOffsetFromParent(uint16_t p_Bone);
  std::vector<Bone> m_Bones;
  uint32_t m_BonesFromParentsUpdates = 0u;
  uint32_t m_PoseVersion = 0u;
  const GameObject* m_Owner = nullptr;
  glm::quat m_BodyTurn{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 m_BodyOffset{0.0f};
  float m_LimbSlack = 0.0f;
};
} // namespace Tessel::Core
