/*
 * Keeps a flat list of bones posed in the owner's space, converts them to world space, and turns
 * them for rigs and look-at targets. A bone stores its pose and also its offset from its parent,
 * so that a moved parent can carry it along. The component's update advances the animation system
 * first, then reapplies the stored turns on top of the animated orientations, and last steps the
 * look-at turns. It works on the model's skeleton where its game object has a model, else on one
 * of its own.
 */
#include "TesselCoreSkeleton.h"

#include "TesselCoreGameObject.h"

namespace Tessel::Core
{
uint16_t Skeleton::addBone(Foundation::Name32 p_Name, const glm::vec3& p_Position, const glm::quat& p_Orientation,
                          uint16_t p_Parent)
{
  Bone bone;
  bone.name = p_Name;
  bone.position = bone.initialPosition = p_Position;
  bone.orientation = bone.animatedOrientation = p_Orientation;
  // Checked before the bone is added, so a parent has a lower index than its child and no bone can
  // be its own parent. An index out of range makes a root.
  bone.parent = p_Parent < m_Bones.size() ? p_Parent : kNoBone;
  m_Bones.push_back(bone);
  const auto id = static_cast<uint16_t>(m_Bones.size() - 1u);
  keepOffsetFromParent(id);
  ++m_PoseVersion;
  return id;
}

// Stores the bone's pose as seen from its parent, the inverse of what updateFromParent computes.
// With an unturned parent at (1,0,0) and the bone at (3,0,0) the offset is (2,0,0); once the
// parent turns 90 degrees about y, updateFromParent puts the bone at (1,0,-2).
void Skeleton::keepOffsetFromParent(uint16_t p_Bone)
{
  Bone& bone = m_Bones[p_Bone];
  if (bone.parent == kNoBone)
    return;
  const Bone& parent = m_Bones[bone.parent];
  const glm::quat back = glm::inverse(parent.orientation);
  bone.offsetPosition = back * (bone.position - parent.position);
  bone.offsetOrientation = glm::normalize(back * bone.orientation);
}

// Rebuilds the pose from the parent's current one and the stored offset. It overwrites the
// animated orientation too, so a turn made by rotateBone on this bone is lost.
void Skeleton::updateFromParent(uint16_t p_Bone)
{
  if (p_Bone >= m_Bones.size())
    return;
  Bone& bone = m_Bones[p_Bone];
  ++bone.parentUpdates;
  if (bone.parent == kNoBone)
    return;
  const Bone& parent = m_Bones[bone.parent];
  bone.position = parent.position + parent.orientation * bone.offsetPosition;
  bone.orientation = bone.animatedOrientation = glm::normalize(parent.orientation * bone.offsetOrientation);
  ++m_PoseVersion;
}

void Skeleton::updateBonesFromParents()
{
  ++m_BonesFromParentsUpdates;
  // Parents come before their children in the list, so one pass in index order carries a change
  // down a whole chain.
  for (size_t i = 0u; i < m_Bones.size(); ++i)
  {
    if (m_Bones[i].parent != kNoBone)
      updateFromParent(static_cast<uint16_t>(i));
  }
}

uint16_t Skeleton::getBoneIndex(Foundation::Name32 p_Name) const
{
  // Stops short of kNoBone so that a found index can't be mistaken for "not found". Of bones with
  // the same name, the first wins.
  for (size_t i = 0u; i < m_Bones.size() && i < kNoBone; ++i)
  {
    if (m_Bones[i].name == p_Name)
      return static_cast<uint16_t>(i);
  }
  return kNoBone;
}

Foundation::Name32 Skeleton::getBoneName(uint16_t p_Bone) const
{
  return p_Bone < m_Bones.size() ? m_Bones[p_Bone].name : Foundation::Name32::Blank;
}

// Takes the pose as the new animated one and measures the parent offset again, so that the next
// update from the parent keeps the bone here. Its children stay put until they are updated from
// their parents.
bool Skeleton::setBoneTransform(uint16_t p_Bone, const glm::vec3& p_Position, const glm::quat& p_Orientation)
{
  if (p_Bone >= m_Bones.size())
    return false;
  m_Bones[p_Bone].position = p_Position;
  m_Bones[p_Bone].orientation = m_Bones[p_Bone].animatedOrientation = p_Orientation;
  keepOffsetFromParent(p_Bone);
  ++m_PoseVersion;
  return true;
}

// Turns about the bone's own axes for space 0, the owner's for 1 and the world's otherwise;
// without an owner, the last two are the same. The animated orientation and the parent offset are
// left alone, which lets a later restore take the turn off again.
void Skeleton::rotateBone(uint16_t p_Bone, const glm::quat& p_Rotation, int p_Space)
{
  if (p_Bone >= m_Bones.size())
    return;
  glm::quat& orientation = m_Bones[p_Bone].orientation;
  if (p_Space == 0)
    orientation = orientation * p_Rotation;
  else if (p_Space == 1 || m_Owner == nullptr)
    orientation = p_Rotation * orientation;
  else
  {
    // Bones are kept in the owner's space: a world turn is the owner's view of it.
    const glm::quat owner = m_Owner->getWorldOrientation();
    // With the owner turned 90 degrees about y, a world turn about x becomes one about z in the
    // owner's space.
    orientation = glm::inverse(owner) * p_Rotation * owner * orientation;
  }
  orientation = glm::normalize(orientation);
  ++m_PoseVersion;
}

// Leaves the output untouched on failure; callers put a fallback in it beforehand and rely on
// that.
bool Skeleton::getBoneWorldPosition(uint16_t p_Bone, glm::vec3& p_Position) const
{
  if (p_Bone >= m_Bones.size() || m_Owner == nullptr)
    return false;
  p_Position = m_Owner->getWorldPosition() + m_Owner->getWorldOrientation() * toBodySpace(m_Bones[p_Bone].position);
  return true;
}

glm::vec3 Skeleton::getPoseWorldPosition(const glm::vec3& p_Local) const
{
  if (m_Owner == nullptr)
    return toBodySpace(p_Local);
  return m_Owner->getWorldPosition() + m_Owner->getWorldOrientation() * toBodySpace(p_Local);
}

bool Skeleton::getBoneWorldOrientation(uint16_t p_Bone, glm::quat& p_Orientation) const
{
  if (p_Bone >= m_Bones.size() || m_Owner == nullptr)
    return false;
  p_Orientation = m_Owner->getWorldOrientation() * toBodySpace(m_Bones[p_Bone].orientation);
  return true;
}
glm::vec3 Skeleton::getRootBoneWorldPosition() const
{
  glm::vec3 position = m_Owner != nullptr ? m_Owner->getWorldPosition() : glm::vec3(0.0f);
  // Without a first bone or an owner this call changes nothing, and the value set above is
  // returned.
  getBoneWorldPosition(getFirstBoneIndex(), position);
  return position;
}
} // namespace Tessel::Core

#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace Tessel::Core
{
namespace
{
// How long a stance's idle takes to blend in when the action hint changes.
constexpr float kStanceBlendTime = 0.3f;
} // namespace

Skeleton& SkeletalAnimationComponent::getSkeleton()
{
  return const_cast<Skeleton&>(static_cast<const SkeletalAnimationComponent*>(this)->getSkeleton());
}

// The skeleton is chosen anew at each call, so a model added later takes over from the component's
// own skeleton. The owner is set just before that one is handed out, since world positions depend
// on it.
const Skeleton& SkeletalAnimationComponent::getSkeleton() const
{
  GameObject* owner = getGameObject();
  if (owner != nullptr)
  {
    if (ModelComponent* model = owner->findComponent<ModelComponent>())
      return *model->getSkeleton();
  }
  m_OwnSkeleton.setOwner(owner);
  return m_OwnSkeleton;
}

void SkeletalAnimationComponent::setBoneLocalPosition(Foundation::Name32 p_Bone, const glm::vec3& p_Offset)
{
  Skeleton& skeleton = getSkeleton();
  const uint16_t bone = skeleton.getBoneIndex(p_Bone);
  if (bone == Skeleton::kNoBone)
    skeleton.addBone(p_Bone, p_Offset);
  else
    skeleton.setBoneBindPosition(bone, p_Offset);
}
} // namespace Tessel::Core

namespace Tessel::Core
{
void SkeletalAnimationComponent::setAnimationSelectorActionHint(Foundation::Name32 p_Hint)
{
  if (p_Hint == m_AnimationSelectorActionHint)
    return;
  m_AnimationSelectorActionHint = p_Hint;
  // The selector's stance for the new hint takes over from the one playing.
  const Foundation::Name32 idle =
      m_HasAnimationSelector ? getAnimationSelection(Foundation::Name32("idle"), p_Hint) : Foundation::Name32::Blank;
  // An idle that is already playing goes on undisturbed instead of starting over.
  if (!idle.valid() || m_AnimationSystem.findPlaying(idle) != nullptr)
    return;
  SkeletalAnimationInstance::PlaybackInfo playback;
  playback.blendTime = kStanceBlendTime;
  m_AnimationSystem.play(idle, p_Hint, playback, false);
}

void SkeletalAnimationComponent::update(float p_Seconds)
{
  m_AnimationSystem.animate(p_Seconds);
  // Look-at entries keep their turn in a post entry, so without post entries there is nothing to
  // track either.
  if (m_PostEntries.empty())
    return;
  Skeleton& skeleton = getSkeleton();
  // Each bone starts again from its animated pose once, then takes every entry on it in turn:
  // a rig's sweep and its tracking turn the same bone together.
  for (const SkeletalAnimationPostEntry& entry : m_PostEntries)
    skeleton.restoreAnimatedBoneOrientation(skeleton.getBoneIndex(entry.getBoneName()));
  for (const SkeletalAnimationPostEntry& entry : m_PostEntries)
  {
    const uint16_t bone = skeleton.getBoneIndex(entry.getBoneName());
    if (bone != Skeleton::kNoBone)
      skeleton.rotateBone(bone, entry.m_Rotation, 2);
  }
  trackLookAtTargets(p_Seconds);
}

namespace
{
// A rig aims along its bone's -z.
const glm::vec3 kRigAim(0.0f, 0.0f, -1.0f);
constexpr float kDegreesPerRadian = 57.2957795f;

// Yaw is 0 along -z and grows towards +x, so (1,0,0) gives 90 degrees. directionOf uses the same
// convention and turns the angles back into a direction.
float yawOf(const glm::vec3& p_Direction) { return std::atan2(p_Direction.x, -p_Direction.z) * kDegreesPerRadian; }
float pitchOf(const glm::vec3& p_Direction) { return std::asin(std::clamp(p_Direction.y, -1.0f, 1.0f)) * kDegreesPerRadian; }
glm::vec3 directionOf(float p_Yaw, float p_Pitch)
{
  const float yaw = p_Yaw / kDegreesPerRadian;
  const float pitch = p_Pitch / kDegreesPerRadian;
  return glm::vec3(std::sin(yaw) * std::cos(pitch), std::sin(pitch), -std::cos(yaw) * std::cos(pitch));
}
// An angle between -180 and 180 degrees.
float wrapped(float p_Degrees) { return p_Degrees - 360.0f * std::floor((p_Degrees + 180.0f) / 360.0f); }
} // namespace

bool SkeletalAnimationComponent::getRigAim(Foundation::Name32 p_Bone, glm::vec3& p_Direction) const
{
  glm::quat orientation(1.0f, 0.0f, 0.0f, 0.0f);
  if (!getBoneWorldOrientation(p_Bone, orientation))
    return false;
  p_Direction = glm::normalize(orientation * kRigAim);
  return true;
}

// Gives the bone's present aim and the direction to its target, both in world space and of unit
// length. It fails when either end is missing or the two nearly coincide, where no direction could
// be normalized.
bool SkeletalAnimationComponent::getLookAtAim(const SkeletalAnimationPostEntryLookAt& p_Look, glm::vec3& p_Aim, glm::vec3& p_Towards) const
{
  const Level* level = LevelManager::getInstance()->getMainLevel();
  const GameObject* target = level != nullptr && p_Look.getTargetName().valid() ? level->getByName(p_Look.getTargetName()) : nullptr;
  const Skeleton& skeleton = getSkeleton();
  const uint16_t bone = skeleton.getBoneIndex(p_Look.getBoneName());
  glm::vec3 from(0.0f);
  glm::quat now(1.0f, 0.0f, 0.0f, 0.0f);
  if (target == nullptr || bone == Skeleton::kNoBone || !skeleton.getBoneWorldPosition(bone, from) ||
      !skeleton.getBoneWorldOrientation(bone, now))
    return false;
  glm::vec3 to = target->getWorldPosition();
  if (auto* model = target->findComponent<ModelComponent>())
  {
    const Skeleton& theirs = *model->getSkeleton();
    // A target without the named bone leaves its object position in place as the point to aim at.
    theirs.getBoneWorldPosition(theirs.getBoneIndex(p_Look.getTargetBoneName()), to);
  }
  const glm::vec3 offset = to - from;
  if (glm::length(offset) < 1e-3f)
    return false;
  p_Aim = glm::normalize(now * kRigAim);
  p_Towards = glm::normalize(offset);
  return true;
}

void SkeletalAnimationComponent::trackLookAtTargets(float p_Seconds)
{
  Skeleton& skeleton = getSkeleton();
  for (const SkeletalAnimationPostEntryLookAt& look : m_LookAtEntries)
  {
    if (!look.m_Switches[0] || !(look.m_Speed > 0.0f))
      continue;
    const uint16_t bone = skeleton.getBoneIndex(look.getBoneName());
    // The turn built up so far lives in the post entry with the same id, which update reapplies
    // each time.
    SkeletalAnimationPostEntry* turn = findPostEntry(look.getEntryID());
    glm::vec3 aim(0.0f);
    glm::vec3 wanted(0.0f);
    if (turn == nullptr || !getLookAtAim(look, aim, wanted))
      continue;
    // Where the bone aimed without this entry's turn, and so where its start rotation aims it.
    const glm::vec3 start = glm::normalize(look.m_StartRotation * (glm::inverse(turn->m_Rotation) * aim));
    // The difference is wrapped before the limit applies, so the short way round is taken: from
    // -170 to 170 degrees is -20 rather than 340, and a limit of 15 gives a yaw of -185, the same
    // heading as 175.
    const float yaw = yawOf(start) + std::clamp(wrapped(yawOf(wanted) - yawOf(start)), -look.m_AngleLimits[0], look.m_AngleLimits[0]);
    // Pitch stays within 90 degrees either way and needs no wrapping. A start of 10, a target at
    // 60 and a limit of 30 give 40.
    const float pitch = std::clamp(pitchOf(wanted) - pitchOf(start), -look.m_AngleLimits[1], look.m_AngleLimits[1]) + pitchOf(start);
    const glm::vec3 goal = directionOf(yaw, pitch);
    const float apart = std::acos(std::clamp(glm::dot(aim, goal), -1.0f, 1.0f)) * kDegreesPerRadian;
    if (apart < 1e-3f)
      continue;
    glm::vec3 axis = glm::cross(aim, goal);
    // Straight behind: round the vertical.
    axis = glm::length(axis) > 1e-6f ? glm::normalize(axis) : glm::vec3(0.0f, 1.0f, 0.0f);
    // The step never exceeds the angle left, so the aim can't overshoot: at speed 90 and a
    // sixtieth of a second it is 1.5 degrees, or less when the goal is nearer.
    const glm::quat step = glm::angleAxis(std::min(apart, look.m_Speed * std::max(p_Seconds, 0.0f)) / kDegreesPerRadian, axis);
    // The step goes into the stored turn for later updates and onto the bone for this one, as the
    // entries were already applied before tracking began.
    turn->m_Rotation = glm::normalize(step * turn->m_Rotation);
    skeleton.rotateBone(bone, step, 2);
  }
}
} // namespace Tessel::Core
