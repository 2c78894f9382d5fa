#pragma once
// Entries a skeleton applies after its animations: a post entry turns one bone by its
// rotation; a look-at entry turns its bone toward a bone of a target object at its speed,
// within its two angle limits. The skeletal animation component turns each post entry's bone
// after the animations, every entry on a bone in turn (SkeletalAnimationComponent::update); the
// stand-in keeps a look-at entry's values as callers set them and turns no bone by it.

#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>

#include <cstdint>

namespace Tessel::Core
{
class SkeletalAnimationPostEntry
{
public:
  void setEntryID(Foundation::Name32 p_ID) { m_EntryID = p_ID; }
  Foundation::Name32 getEntryID() const { return m_EntryID; }
  void setBoneName(Foundation::Name32 p_Bone) { m_BoneName = p_Bone; }
  Foundation::Name32 getBoneName() const { return m_BoneName; }

  // The rotation applied to the bone (x, y, z, w as glm keeps them).
  glm::quat m_Rotation{1.0f, 0.0f, 0.0f, 0.0f};

private:
  Foundation::Name32 m_EntryID;
  Foundation::Name32 m_BoneName;
};

class SkeletalAnimationPostEntryLookAt
{
public:
  void setEntryID(Foundation::Name32 p_ID) { m_EntryID = p_ID; }
  Foundation::Name32 getEntryID() const { return m_EntryID; }
  void setBoneName(Foundation::Name32 p_Bone) { m_BoneName = p_Bone; }
  Foundation::Name32 getBoneName() const { return m_BoneName; }
  // The object (by name) and its bone the entry's bone turns toward.
  void setTargetName(Foundation::Name32 p_Name) { m_TargetName = p_Name; }
  Foundation::Name32 getTargetName() const { return m_TargetName; }
  void setTargetBoneName(Foundation::Name32 p_Bone) { m_TargetBoneName = p_Bone; }
  Foundation::Name32 getTargetBoneName() const { return m_TargetBoneName; }

  // How fast the bone turns, its two angle limits (degrees), its two engine switches (the
  // first one turns the tracking on), the engine's mode value and the rotation it starts from.
  float m_Speed = 0.0f;
  float m_AngleLimits[2] = {0.0f, 0.0f};
  bool m_Switches[2] = {false, false};
  uint8_t m_Mode = 0u;
  glm::quat m_StartRotation{1.0f, 0.0f, 0.0f, 0.0f};

private:
  Foundation::Name32 m_EntryID;
  Foundation::Name32 m_BoneName;
  Foundation::Name32 m_TargetName;
  Foundation::Name32 m_TargetBoneName;
};
} // namespace Tessel::Core
