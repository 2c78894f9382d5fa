// Bosses made of several objects: child skeletons that follow the boss's pose after their
// own animation (each row is the child's post-animation processor), and the player's
// lock-on cycle over named parts of the boss.

#include "VTBaseBossAIBehavior.h"

#include "TesselCoreCombatReport.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselMath2.h"
#include "VTWorldFrame.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::GameObject;
using Tessel::Core::Skeleton;
using Tessel::Foundation::Name32;

// The child's animation system holds a plain pointer to this row, so the row must leave that slot
// before its memory goes, or the next animation pass would call a dead object.
SyncedSkeletonEntry::~SyncedSkeletonEntry()
{
  releaseProcessorSlot();
}

// Empties the slot only while this row still holds it. If another processor has taken over, that
// one stays and the row just drops its own pointers, so a second call changes nothing.
void SyncedSkeletonEntry::releaseProcessorSlot()
{
  if (m_ProcessorOwner != nullptr && m_ProcessorOwner->getPostAnimationProcessor() == this)
    m_ProcessorOwner->setPostAnimationProcessor(nullptr);
  m_ProcessorOwner = nullptr;
  m_ChildAnimation = nullptr;
}

void SyncedSkeletonEntry::resetSync()
{
  releaseProcessorSlot();
  // The report is told by the two owners, so this has to run while both skeleton pointers are
  // still set.
  if (sourceSkeleton != nullptr && targetSkeleton != nullptr)
    Tessel::Core::CombatReport::forgetSkeletonSync(sourceSkeleton->getOwner(), targetSkeleton->getOwner());
  CurrentWeight = 1.0f;
  sourceSkeleton = nullptr;
  targetSkeleton = nullptr;
  leadBoneIndex = kUnresolvedBone;
}

// Binds the row to both skeletons on first use, then moves the blend weight that postAnimate
// applies later. The bindings last until resetSync, so lookups that succeeded are not repeated.
void SyncedSkeletonEntry::updateSync(BaseBossAIBehaviorData& p_Data, float p_Seconds)
{
  if (!ChildName.valid() || !Active)
    return;
  GameObject* boss = p_Data.getActorGameObject();
  if (boss == nullptr)
    return;
  if (sourceSkeleton == nullptr)
    sourceSkeleton = BossUtil::skeletonOf(boss);
  if (targetSkeleton == nullptr)
  {
    GameObject* child = boss->getChildByName(ChildName);
    if (child == nullptr)
    {
      // A row whose child is missing stays off until its name is written again.
      ChildName = Name32::Blank;
      return;
    }
    targetSkeleton = BossUtil::skeletonOf(child);
    if (auto* animation = child->findComponent<Tessel::Core::SkeletalAnimationComponent>())
    {
      // Must come before the two assignments below, since it nulls both pointers. It also gives up
      // a slot taken on an earlier update, when the child had an animation but no skeleton yet.
      releaseProcessorSlot();
      m_ProcessorOwner = &animation->getAnimationSystem();
      m_ChildAnimation = animation;
      m_ProcessorOwner->setPostAnimationProcessor(this);
    }
    if (targetSkeleton == nullptr)
      return;
  }
  const GameObject* childObject = targetSkeleton->getOwner();
  auto* childController =
      childObject != nullptr ? childObject->findComponent<Tessel::Core::ActorControllerComponent>() : nullptr;
  if (childController == nullptr)
    return;
  if (leadBoneIndex == kUnresolvedBone && sourceSkeleton != nullptr)
  {
    const uint16_t found = LeadBoneName.valid() ? sourceSkeleton->getBoneIndex(LeadBoneName) : Skeleton::kNoBone;
    if (found == Skeleton::kNoBone)
    {
      // A blank or unknown lead name falls back to the first bone, which makes the led chain one
      // bone long.
      leadBoneIndex = sourceSkeleton->getFirstBoneIndex();
      LeadBoneName = Name32::Blank;
    }
    else
    {
      leadBoneIndex = found;
    }
  }
  // Weight change for this update: 0.1 s of a 0.5 s blend gives 0.2. A duration of zero or less
  // gives 1, which completes any blend between 0 and 1 at once.
  const float step = BlendDuration > 0.0f ? p_Seconds / BlendDuration : 1.0f;
  if (childController->getCurrentSkillInstance() != nullptr)
  {
    // While the child plays a skill the weight falls towards 0 whatever the target, so the skill's
    // own animation shows; afterwards it climbs back to TargetWeight.
    CurrentWeight = std::max(0.0f, CurrentWeight - step);
  }
  else if (CurrentWeight < TargetWeight)
  {
    CurrentWeight = std::min(TargetWeight, CurrentWeight + step);
  }
  else if (CurrentWeight > TargetWeight)
  {
    CurrentWeight = std::max(TargetWeight, CurrentWeight - step);
  }
}

// Lays the boss's pose over the child's by bone offset from each skeleton's first bone, so both
// skeletons must order their shared bones alike.
void SyncedSkeletonEntry::postAnimate()
{
  if (sourceSkeleton == nullptr || targetSkeleton == nullptr || !Active)
    return;
  const float w = CurrentWeight;
  const float m = MinLeadWeight;
  const uint16_t sourceFirst = sourceSkeleton->getFirstBoneIndex();
  const uint16_t targetFirst = targetSkeleton->getFirstBoneIndex();
  const uint32_t count = std::min<uint32_t>(sourceSkeleton->getBoneCount(), targetSkeleton->getBoneCount());
  // Counts the bones up to and including the lead bone: first index 10 and lead bone 12 give 3, so
  // offsets 0, 1 and 2 are led.
  const uint32_t lead = leadBoneIndex == kUnresolvedBone ? 1u : static_cast<uint32_t>(leadBoneIndex - sourceFirst) + 1u;
  // The report names a row as it first poses the child and each time its weight settles at its
  // target, with how far the child's bones stood from the boss's before the pose and after it.
  const bool report =
      Tessel::Core::CombatReport::isSkeletonSyncDue(sourceSkeleton->getOwner(), targetSkeleton->getOwner(), CurrentWeight, TargetWeight);
  const auto widestGap = [&]() {
    float widest = 0.0f;
    for (uint32_t k = 0u; k < count; ++k)
      widest = std::max(widest, glm::length(targetSkeleton->getBonePosition(static_cast<uint16_t>(targetFirst + k)) -
                                            sourceSkeleton->getBonePosition(static_cast<uint16_t>(sourceFirst + k))));
    return widest;
  };
  const float gapBefore = report ? widestGap() : 0.0f;
  // Maps a weight of 0 to 1 onto the range from MinLeadWeight to 1. With a minimum of 0.4, weight
  // 0 gives 0.4 and weight 0.5 gives 0.7. A minimum of 1 or more is used as it stands.
  const float leadFactor = (m < 1.0f && m < 1.0f - 0.000001f) ? m + (1.0f - m) * w : m;
  for (uint32_t k = 0u; k < count; ++k)
  {
    const auto source = static_cast<uint16_t>(sourceFirst + k);
    const auto target = static_cast<uint16_t>(targetFirst + k);
    if (k < lead)
    {
      // Led bones take the boss's position in full, even at weight 0, so the child stays in place
      // on the boss during its own skill; just their orientation is blended.
      targetSkeleton->setBonePosition(target, sourceSkeleton->getBonePosition(source));
      targetSkeleton->setBoneOrientation(
          target, nlerpShortest(targetSkeleton->getBoneOrientation(target), sourceSkeleton->getBoneOrientation(source), leadFactor));
    }
    else
    {
      targetSkeleton->setBonePosition(
          target, (1.0f - w) * targetSkeleton->getBonePosition(target) + w * sourceSkeleton->getBonePosition(source));
      targetSkeleton->setBoneOrientation(
          target, nlerpShortest(targetSkeleton->getBoneOrientation(target), sourceSkeleton->getBoneOrientation(source), w));
    }
    targetSkeleton->updateDerivedTransform(target);
  }
  // Runs over the child's full bone count, not the shared one, so extra bones of the child are
  // also refreshed after their parents moved.
  for (uint32_t k = 1u; k < targetSkeleton->getBoneCount(); ++k)
  {
    targetSkeleton->updateFromParent(static_cast<uint16_t>(targetFirst + k));
    targetSkeleton->updateDerivedTransform(static_cast<uint16_t>(targetFirst + k));
  }
  targetSkeleton->updateBonesFromParents();
  if (m_ChildAnimation != nullptr)
    m_ChildAnimation->notifyPoseChanged();
  if (report)
  {
    Tessel::Core::CombatReport::skeletonSynced(sourceSkeleton->getOwner(), targetSkeleton->getOwner(), CurrentWeight, gapBefore,
                                               widestGap());
  }
}

void BaseBossAIBehavior::updateNavigation(Tessel::Core::AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                          float p_Seconds)
{
  Data* data = bossData(p_Data);
  if (data == nullptr || !hasBossFlag(BossFlags::kSyncedSkeletonsSupport))
    return;
  GameObject* boss = p_Component != nullptr ? p_Component->getGameObject() : data->getActorGameObject();
  // The boss's own pose is brought up to date before the rows run, because the children copy its
  // bones. Without an animation component this is skipped and the rows still run.
  if (auto* animation = boss != nullptr ? boss->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr)
  {
    Tessel::Core::SkeletalAnimationSystem& system = animation->getAnimationSystem();
    system.m_UpdateRequested = true;
    system.updateAnimationInstances(-1.0f, false);
    system.updateBonesFromParents();
    system.updateBoneTransforms();
  }
  for (uint32_t i = 0u; i < data->SyncedSkeletons.getElementsCount(); ++i)
    static_cast<SyncedSkeletonEntry*>(data->SyncedSkeletons.getElement(i))->updateSync(*data, p_Seconds);
}

// Finds p_Current in the list and walks on from there, returning the first part that is active,
// alive and lockable. A blank name in the list stands for the boss itself. Null means that
// p_Current is not listed or no other entry qualifies.
GameObject* BaseBossAIBehavior::findNextLockTarget(Tessel::Core::AIComponent* p_Component, GameObject* p_Current,
                                                   int32_t p_Direction)
{
  const uint32_t count = customTargetLocks.getElementsCount();
  GameObject* boss = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  if (count == 0u || boss == nullptr)
    return nullptr;
  auto nameOf = [&](uint32_t p_Index) {
    return static_cast<const ::Vantrel::CustomTargetLockEntry*>(customTargetLocks.getElement(p_Index))->TargetLockName;
  };
  uint32_t start = 0u;
  bool found = false;
  for (uint32_t i = 0u; i < count && !found; ++i)
  {
    const Name32 name = nameOf(i);
    const bool matches = p_Current != nullptr && ((name.valid() && (name == p_Current->getName() || name == p_Current->getNameAsChild())) ||
                                                  (!name.valid() && p_Current == boss));
    if (matches)
    {
      start = i;
      found = true;
    }
  }
  if (!found)
    return nullptr;
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  // With 4 entries and start 2 the order is 3, 0, 1. The current entry is not tried again, so a
  // list of one ends at once.
  for (uint32_t next = (start + 1u) % count; next != start; next = (next + 1u) % count)
  {
    const Name32 name = nameOf(next);
    GameObject* candidate = nullptr;
    // The boss's own children and attachments are searched before the whole level, so a part of
    // the boss wins over an object of the same name elsewhere.
    if (!name.valid())
      candidate = boss;
    else if ((candidate = findChildOrAttachedByName(boss, name)) == nullptr && level != nullptr)
      candidate = level->getByName(name);
    if (candidate == nullptr || !candidate->isActive())
      continue;
    auto* stats = candidate->findComponent<Tessel::Core::CharacterStatsComponent>();
    if (stats != nullptr && stats->getHealth() > 0.0f && stats->getLockable())
      return candidate;
  }
  return nullptr;
}
} // namespace Vantrel
