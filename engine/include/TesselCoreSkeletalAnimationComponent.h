#pragma once

#include "TesselCoreCombat.h"
#include "TesselCoreComponentType.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreSkeletalAnimationPostEntry.h"
#include "TesselCoreSkeletalAnimationSystem.h"
#include "TesselCoreSkeleton.h"

#include <deque>
#include <map>
#include <vector>

namespace Tessel::Core
{
// The animations playing on a skeleton, through its animation system, which update advances.
class SkeletalAnimationComponent;

// A weak reference to an instance that a component's animation system started: alive while
// the component lives and the instance has not ended.
class SkeletalAnimationInstanceRef
{
public:
  SkeletalAnimationInstanceRef() = default;
  SkeletalAnimationInstanceRef(const WeakPtr<SkeletalAnimationComponent>& p_Owner, SkeletalAnimationInstance* p_Instance)
      : m_Owner(p_Owner), m_Instance(p_Instance)
  {
  }
  SkeletalAnimationInstance* getLive() const;
  bool isAlive() const { return getLive() != nullptr; }
  void reset() { *this = SkeletalAnimationInstanceRef(); }

private:
  WeakPtr<SkeletalAnimationComponent> m_Owner;
  SkeletalAnimationInstance* m_Instance = nullptr;
};

class SkeletalAnimationComponent : public GameObjectComponent
{
public:
  TESSEL_CORE_COMPONENT_TYPE("SkeletalAnimation")
  // The animation events that reach listeners (a bit per event class; all by default).
  static inline uint32_t ms_AnimationEventFilterMask = 0xFFFFFFFFu;

  // Plays the animation with the default playback settings.
  void playAnimation(Foundation::Name32 p_Animation)
  {
    m_AnimationSystem.play(p_Animation, Foundation::Name32::Blank, SkeletalAnimationInstance::PlaybackInfo(), false);
  }
  // Ends every animation that plays, at once.
  void stopAllAnimations()
  {
    for (SkeletalAnimationInstance* instance : m_AnimationSystem.getAnimations())
      m_AnimationSystem.stopAnimation(instance);
  }
  // The animation events let through are filtered by this mask's bits.
  void addToAnimationEventFilterMask(uint32_t p_Bits) { m_AnimationEventFilterMask |= p_Bits; }
  void removeFromAnimationEventFilterMask(uint32_t p_Bits) { m_AnimationEventFilterMask &= ~p_Bits; }
  uint32_t getAnimationEventFilterMask() const { return m_AnimationEventFilterMask; }
  uint32_t m_AnimationEventFilterMask = 0u;
  // The skeleton the animations move: the model's (ModelComponent::getSkeleton) when the object
  // carries a model, else the component's own. Bone ids and names are the skeleton's.
  Skeleton& getSkeleton();
  const Skeleton& getSkeleton() const;
  // A bone's bind pose (and pose): an offset from the owner in its local frame; a name the
  // skeleton lacks adds the bone at the end of its table.
  void setBoneLocalPosition(Foundation::Name32 p_Bone, const glm::vec3& p_Offset);
  bool hasBone(Foundation::Name32 p_Bone) const { return getSkeleton().getBoneIndex(p_Bone) != Skeleton::kNoBone; }
  // The bind-pose offset of the skeleton's first bone (zero without bones).
  glm::vec3 getFirstBoneLocalPosition() const { return getSkeleton().getDerivedInitialPosition(0u); }
  // The bone that stands for the whole skeleton (aiming, lock-on); blank when it has none.
  Foundation::Name32 getDefaultBoneName() const { return m_DefaultBoneName; }
  void setDefaultBoneName(Foundation::Name32 p_Bone) { m_DefaultBoneName = p_Bone; }
  Foundation::Name32 m_DefaultBoneName;
  // The bone's world position through the owner's transform; false (position untouched) for
  // a bone the skeleton lacks or a component without an owner.
  bool getBoneWorldPosition(Foundation::Name32 p_Bone, glm::vec3& p_Position) const
  {
    const Skeleton& skeleton = getSkeleton();
    return skeleton.getBoneWorldPosition(skeleton.getBoneIndex(p_Bone), p_Position);
  }
  // The same for the bone's world orientation (orientation untouched when it answers false).
  bool getBoneWorldOrientation(Foundation::Name32 p_Bone, glm::quat& p_Orientation) const
  {
    const Skeleton& skeleton = getSkeleton();
    return skeleton.getBoneWorldOrientation(skeleton.getBoneIndex(p_Bone), p_Orientation);
  }
  uint32_t getPlayingAnimationCount() const { return m_AnimationSystem.getPlayingAnimationCount(); }
  Foundation::Name32 getAnimationSelectorName() const { return m_AnimationSelectorName; }
  void setAnimationSelectorName(Foundation::Name32 p_Name) { m_AnimationSelectorName = p_Name; }
  Foundation::Name32 m_AnimationSelectorName;
  // Plays through the skeleton's animation system with the engine's playback settings.
  // The name of an animation group of the set plays the group: an instance that blends its
  // animations, all the weight on the first until something blends it otherwise.
  SkeletalAnimationInstance* playAnimation(Foundation::Name32 p_Animation, Foundation::Name32 p_ActionHint,
                                           const SkeletalAnimationInstance::PlaybackInfo& p_Playback, bool p_Flag)
  {
    SkeletalAnimationInstance* instance = m_AnimationSystem.play(p_Animation, p_ActionHint, p_Playback, p_Flag);
    if (const std::vector<Foundation::Name32>* group = instance != nullptr ? getAnimationGroupByName(p_Animation) : nullptr)
    {
      for (size_t i = 0u; i < group->size(); ++i)
        instance->addSubAnimation((*group)[i], i == 0u ? 1.0f : 0.0f);
    }
    return instance;
  }
  // A weak hold on an instance this component's system started (see the system).
  WeakPtr<SkeletalAnimationInstance> getAnimationInstanceHandle(const SkeletalAnimationInstance* p_Instance) const
  {
    return m_AnimationSystem.getInstanceHandle(p_Instance);
  }
  // The instance of the animation when the system plays it; null otherwise.
  SkeletalAnimationInstance* isAnimationPlaying(Foundation::Name32 p_Animation) const
  {
    return m_AnimationSystem.findPlaying(p_Animation);
  }
  Foundation::Name32 getAnimationSelectorActionHint() const { return m_AnimationSelectorActionHint; }
  // A new hint starts the selector's "idle" for it, blending in (TesselCoreSkeleton.cpp).
  void setAnimationSelectorActionHint(Foundation::Name32 p_Hint);
  // The idle animation controller: its flag lets the idle variations play.
  struct IdleController
  {
    bool flag = true;
  };
  IdleController* getIdleController() { return m_HasIdleController ? &m_IdleController : nullptr; }
  void setHasIdleController(bool p_Has) { m_HasIdleController = p_Has; }
  IdleController m_IdleController;
  bool m_HasIdleController = true;
  Foundation::Name32 m_AnimationSelectorActionHint;
  // The hint the animation info selector picks the skeleton's animation infos by.
  Foundation::Name32 getAnimationInfoSelectorHint() const { return m_AnimationInfoSelectorHint; }
  void setAnimationInfoSelectorHint(Foundation::Name32 p_Hint) { m_AnimationInfoSelectorHint = p_Hint; }
  Foundation::Name32 m_AnimationInfoSelectorHint;
  // The animation selector (when the skeleton has one): the selection it gives for an action
  // under a hint, blank when it has none.
  struct Selection
  {
    Foundation::Name32 action;
    Foundation::Name32 hint;
    Foundation::Name32 selection;
  };
  bool m_HasAnimationSelector = false;
  std::vector<Selection> m_Selections;
  Foundation::Name32 getAnimationSelection(Foundation::Name32 p_Action, Foundation::Name32 p_Hint) const
  {
    for (const Selection& entry : m_Selections)
    {
      if (entry.action == p_Action && entry.hint == p_Hint)
        return entry.selection;
    }
    return Foundation::Name32::Blank;
  }
  // The animation set: groups of animations by name; null for an unknown group.
  struct AnimationGroup
  {
    Foundation::Name32 name;
    std::vector<Foundation::Name32> animations;
  };
  std::vector<AnimationGroup> m_AnimationGroups;
  const std::vector<Foundation::Name32>* getAnimationGroupByName(Foundation::Name32 p_Name) const
  {
    for (const AnimationGroup& group : m_AnimationGroups)
    {
      if (group.name == p_Name)
        return &group.animations;
    }
    return nullptr;
  }
  // The system, bound to the skeleton it poses.
  SkeletalAnimationSystem& getAnimationSystem()
  {
    m_AnimationSystem.setSkeleton(&getSkeleton());
    return m_AnimationSystem;
  }
  // The post entries (rotations applied to bones after the animations) and the look-at
  // entries (bones turned toward a target); the component owns them.
  SkeletalAnimationPostEntry* findPostEntry(Foundation::Name32 p_EntryID)
  {
    for (SkeletalAnimationPostEntry& entry : m_PostEntries)
    {
      if (entry.getEntryID() == p_EntryID)
        return &entry;
    }
    return nullptr;
  }
  SkeletalAnimationPostEntry* addPostEntry() { return &m_PostEntries.emplace_back(); }
  uint32_t getPostEntryCount() const { return static_cast<uint32_t>(m_PostEntries.size()); }
  uint32_t getLookAtEntryCount() const { return static_cast<uint32_t>(m_LookAtEntries.size()); }
  SkeletalAnimationPostEntryLookAt* getLookAtEntry(uint32_t p_Index)
  {
    return p_Index < m_LookAtEntries.size() ? &m_LookAtEntries[p_Index] : nullptr;
  }
  SkeletalAnimationPostEntryLookAt* addLookAtEntry() { return &m_LookAtEntries.emplace_back(); }
  std::deque<SkeletalAnimationPostEntry> m_PostEntries;
  std::deque<SkeletalAnimationPostEntryLookAt> m_LookAtEntries;
  // One frame of the skeleton's animation system, its post-animation processor included: each
  // post entry turns its bone (world space) from the bone's animated orientation, then each
  // look-at entry that tracks turns its bone on toward its target (trackLookAtTargets).
  void update(float p_Seconds);
  // A look-at entry tracks while its first switch is on and its speed is above 0: its bone turns
  // toward the target object of the main level (at the target's bone of that name, else at the
  // object's place) by at most its speed in degrees a second, aiming the bone's -z as rigs aim,
  // and no further from where its start rotation aims it than its angle limits (degrees about
  // the vertical, then up or down). The turn reached is kept in the post entry of the same
  // identifier, so it holds on the next frames; an entry without one, or whose bone or target
  // is missing, turns nothing.
  void trackLookAtTargets(float p_Seconds);
  // Where a look-at entry's bone aims now (its -z in the world) and the way from the bone to the
  // entry's target, as tracking finds it, both of length 1; false while the bone or the target is
  // missing or the target stands on the bone.
  bool getLookAtAim(const SkeletalAnimationPostEntryLookAt& p_Look, glm::vec3& p_Aim, glm::vec3& p_Towards) const;
  // The world direction the rig bone aims along (a rig aims along its bone's -z, as its post and
  // look-at entries turn it); false (direction untouched) for a bone the skeleton lacks.
  bool getRigAim(Foundation::Name32 p_Bone, glm::vec3& p_Direction) const;
  // The animation the skeleton plays for an action hint ("move", ...); blank when the
  // animation data names none.
  std::map<uint32_t, Foundation::Name32> m_AnimationNames;
  Foundation::Name32 getAnimationName(Foundation::Name32 p_Hint) const
  {
    const auto found = m_AnimationNames.find(p_Hint.getHash());
    return found != m_AnimationNames.end() ? found->second : Foundation::Name32::Blank;
  }
  // Told that game code changed the pose after the animation step: what hangs on the owner's
  // bones among the main level's objects (a weapon in a hand) goes where the new pose holds it
  // (TesselCoreSceneObjects.cpp).
  void notifyPoseChanged();
  SkeletalAnimationSystem m_AnimationSystem;

private:
  // The skeleton of an object without a model; its owner is set whenever it is handed out.
  mutable Skeleton m_OwnSkeleton;
};
inline SkeletalAnimationInstance* SkeletalAnimationInstanceRef::getLive() const
{
  return m_Owner.getLive() != nullptr && m_Instance != nullptr && !m_Instance->hasEnded() ? m_Instance : nullptr;
}
} // namespace Tessel::Core
