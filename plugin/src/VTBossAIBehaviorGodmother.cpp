// The boss with a pose follower: finding the follower, fading the coupling with the
// follower's own skills, and pulling its pose onto the boss's after its animation.

#include "VTBossAIBehaviorGodmother.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "VTWorldFrame.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace Vantrel
{
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::Skeleton;
using Tessel::Foundation::Name32;

// Child of the boss that update looks up as the pose follower.
const Name32 BossAIBehaviorGodmother::kPoseFollowerChildName(0xA39BA8A6u);

namespace
{
// Function and line are passed in because __LINE__ in here would name this helper instead of the
// setter that warns.
void logGodmotherWarning(const char* p_Function, int p_Line, const char* p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, 2, p_Text);
}
} // namespace

void BossAIBehaviorGodmotherDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseBossAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(standStillWindow);
}

// ---------------------------------------------------------------------------------------
// Data.

BossAIBehaviorGodmotherData::~BossAIBehaviorGodmotherData()
{
  // The follower's animation system holds a bare pointer to this object as its processor; leaving
  // it registered would let the system call into freed memory.
  unhookPoseFollower();
}

Name32 BossAIBehaviorGodmotherData::getTypeName() const
{
  static const Name32 s_Name(BossAIBehaviorGodmotherDataDesc::kTypeName);
  return s_Name;
}

void BossAIBehaviorGodmotherData::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseBossAIBehaviorData::addPropertiesToList(p_List);
  using D = BossAIBehaviorGodmotherData;
  // The properties are function statics because the list stores their addresses, which must
  // outlive this call. All instances share them.
  static Tessel::Core::GenericProperty<D, float> s_MinRoot(Name32(0x55C22C29u), &D::setMinRootRotationBlend,
                                                           &D::getMinRootRotationBlend);
  static Tessel::Core::GenericProperty<D, float> s_Weight(Name32(0x2E260B2Bu), &D::setPoseFollowWeight,
                                                          &D::getPoseFollowWeight);
  static Tessel::Core::GenericProperty<D, float> s_BlendTime(Name32(0xB54A4A51u), &D::setPoseFollowBlendTime,
                                                             &D::getPoseFollowBlendTime);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{&s_MinRoot, &s_Weight, &s_BlendTime})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

// Values of 1 and above are stored unchanged; postAnimate then uses them directly, without the
// weight.
void BossAIBehaviorGodmotherData::setMinRootRotationBlend(float p_Value)
{
  // The root blend maps the weight onto [value, 1]; just below 1 that range is empty.
  if (p_Value < 1.0f && p_Value >= 1.0f - 0.000001f)
  {
    logGodmotherWarning("BossAIBehaviorGodmotherData::setMinRootRotationBlend", __LINE__,
               "MinRootRotationBlend just below 1 leaves the root blend no range; 1 is used");
    p_Value = 1.0f;
  }
  m_MinRootRotationBlend = p_Value;
}

void BossAIBehaviorGodmotherData::setPoseFollowBlendTime(float p_Value)
{
  // Written as a negated comparison so that NaN is refused too. update divides by this time, and a
  // refused value leaves the previous one in place.
  if (!(p_Value > 0.0f))
  {
    logGodmotherWarning("BossAIBehaviorGodmotherData::setPoseFollowBlendTime", __LINE__,
               "PoseFollowBlendTime must be above 0; the value is refused");
    return;
  }
  m_PoseFollowBlendTime = p_Value;
}

void BossAIBehaviorGodmotherData::hookPoseFollower(Tessel::Core::SkeletalAnimationSystem* p_System,
                                                   Tessel::Core::SkeletalAnimationComponent* p_Component)
{
  // Releases the earlier system first; otherwise it would keep calling this object after its
  // pointer here is overwritten.
  unhookPoseFollower();
  m_FollowerSystem = p_System;
  m_FollowerAnimation = p_Component;
  if (m_FollowerSystem != nullptr)
    m_FollowerSystem->setPostAnimationProcessor(this);
}

void BossAIBehaviorGodmotherData::unhookPoseFollower()
{
  // The slot is emptied only if this object still occupies it, so a processor that someone else
  // installed later survives.
  if (m_FollowerSystem != nullptr && m_FollowerSystem->getPostAnimationProcessor() == this)
    m_FollowerSystem->setPostAnimationProcessor(nullptr);
  m_FollowerSystem = nullptr;
  m_FollowerAnimation = nullptr;
}

// Blends the follower's freshly animated bones towards the boss's, root first, then the bones both
// have, then brings the whole follower hierarchy up to date. Bones are paired by their offset from
// each skeleton's first bone, not by name, so both must list them in the same order.
void BossAIBehaviorGodmotherData::postAnimate()
{
  if (m_OwnSkeleton == nullptr || m_PoseFollowerSkeleton == nullptr)
    return;
  Skeleton& own = *m_OwnSkeleton;
  Skeleton& follower = *m_PoseFollowerSkeleton;
  if (own.getBoneCount() == 0u || follower.getBoneCount() == 0u)
    return;
  const uint16_t b = own.getFirstBoneIndex();
  const uint16_t f = follower.getFirstBoneIndex();
  // The root position is copied outright, whatever the weight, so the follower stays on the boss
  // even while it plays its own skill.
  follower.setBonePosition(f, own.getBonePosition(b));
  float r = m_MinRootRotationBlend;
  // The root turns with the boss by at least the minimum blend: with a minimum of 0.4, weight 0
  // gives 0.4, weight 0.5 gives 0.7 and weight 1 gives 1.
  if (r < 1.0f)
    r = r + (1.0f - r) * m_PoseFollowWeight;
  follower.setBoneOrientation(f, nlerpShortest(follower.getBoneOrientation(f), own.getBoneOrientation(b), r));
  follower.updateDerivedTransform(f);
  // The smaller bone count bounds the blend, since a larger index would run past the end of one
  // skeleton.
  const uint32_t count = std::min<uint32_t>(own.getBoneCount(), follower.getBoneCount());
  const float w = m_PoseFollowWeight;
  for (uint32_t k = 1u; k < count; ++k)
  {
    const auto fk = static_cast<uint16_t>(f + k);
    const auto bk = static_cast<uint16_t>(b + k);
    // Weight 0 keeps the follower's own animation and weight 1 takes the boss's pose; at 0.25 a
    // position is three quarters the follower's and one quarter the boss's.
    follower.setBonePosition(fk, (1.0f - w) * follower.getBonePosition(fk) + w * own.getBonePosition(bk));
    follower.setBoneOrientation(fk, nlerpShortest(follower.getBoneOrientation(fk), own.getBoneOrientation(bk), w));
    follower.updateDerivedTransform(fk);
  }
  // This pass runs over all the follower's bones but the root, because those beyond the shared
  // count were not blended yet still hang on parents that moved.
  for (uint32_t k = 1u; k < follower.getBoneCount(); ++k)
  {
    follower.updateFromParent(static_cast<uint16_t>(f + k));
    follower.updateDerivedTransform(static_cast<uint16_t>(f + k));
  }
  follower.updateBonesFromParents();
  // Comes after the last bone write, so whoever reacts to the notice finds the finished pose.
  if (m_FollowerAnimation != nullptr)
    m_FollowerAnimation->notifyPoseChanged();
}

// ---------------------------------------------------------------------------------------
// Behaviour.

BossAIBehaviorGodmother::BossAIBehaviorGodmother(const Tessel::Core::ObjectDesc* p_Desc) : BaseBossAIBehavior(p_Desc)
{
  standStillWindow = 0.0f;
}

Name32 BossAIBehaviorGodmother::getTypeName() const
{
  static const Name32 s_Name(BossAIBehaviorGodmotherDesc::kTypeName);
  return s_Name;
}

void BossAIBehaviorGodmother::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseBossAIBehavior::addPropertiesToList(p_List);
  using B = BossAIBehaviorGodmother;
  static Tessel::Core::GenericProperty<B, float> s_Window(Name32(0x2A7F2A88u), &B::setStandStillWindow,
                                                          &B::getStandStillWindow);
  // The window is listed only for behaviors that track their target during the strike interval.
  // Loading and saving below handle it regardless of that flag.
  if (hasFlag(SkillBasedFlags::kTrackTargetDuringStrikeInterval))
    p_List.push_back(Tessel::Core::PropertyEntry{&s_Window, 0u});
}

bool BossAIBehaviorGodmother::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  BaseBossAIBehavior::initFromDescription(p_Desc);
  // A description of another type leaves the window at its current value.
  if (const auto* desc = dynamic_cast<const BossAIBehaviorGodmotherDesc*>(&p_Desc))
    standStillWindow = desc->standStillWindow;
  return true;
}

bool BossAIBehaviorGodmother::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  BaseBossAIBehavior::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<BossAIBehaviorGodmotherDesc*>(&p_Desc))
    desc->standStillWindow = standStillWindow;
  return true;
}

bool BossAIBehaviorGodmother::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // Set before the base init runs, so the skeleton is already in place for anything that call
  // triggers.
  if (auto* data = dynamic_cast<BossAIBehaviorGodmotherData*>(p_Data))
    data->m_OwnSkeleton = BossUtil::skeletonOf(p_Component != nullptr ? p_Component->getGameObject() : nullptr);
  return BaseBossAIBehavior::init(p_Component, p_Data);
}

bool BossAIBehaviorGodmother::postInit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // Looked up again, so a skeleton that was added or replaced since init is the one used.
  if (auto* data = dynamic_cast<BossAIBehaviorGodmotherData*>(p_Data))
    data->m_OwnSkeleton = BossUtil::skeletonOf(p_Component != nullptr ? p_Component->getGameObject() : nullptr);
  return SkillBasedAIBehavior::postInit(p_Component, p_Data);
}

bool BossAIBehaviorGodmother::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  if (auto* data = dynamic_cast<BossAIBehaviorGodmotherData*>(p_Data))
  {
    // With the skeletons cleared, postAnimate returns at once, and unhooking stops the calls
    // themselves. The empty follower pointer also makes update search for the child again if the
    // behavior is started anew.
    data->m_OwnSkeleton = nullptr;
    data->m_PoseFollowerSkeleton = nullptr;
    data->unhookPoseFollower();
  }
  return BaseBossAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
}

// Finds the follower if needed, moves the pose weight, then runs the base update. Each path calls
// the base update exactly once, so the boss behaves normally without a follower.
void BossAIBehaviorGodmother::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = dynamic_cast<BossAIBehaviorGodmotherData*>(p_Data);
  GameObject* boss = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  if (data == nullptr || boss == nullptr)
  {
    BaseBossAIBehavior::update(p_Component, p_Data, p_Seconds);
    return;
  }
  // The search repeats on each update until a skeleton is found, so the follower may appear some
  // time after the boss.
  if (data->m_PoseFollowerSkeleton == nullptr)
  {
    if (GameObject* child = boss->getChildByName(kPoseFollowerChildName))
    {
      data->m_PoseFollowerSkeleton = BossUtil::skeletonOf(child);
      if (auto* animation = child->findComponent<Tessel::Core::SkeletalAnimationComponent>())
        data->hookPoseFollower(&animation->getAnimationSystem(), animation);
    }
    if (data->m_PoseFollowerSkeleton == nullptr)
    {
      BaseBossAIBehavior::update(p_Component, p_Data, p_Seconds);
      return;
    }
  }
  const GameObject* follower = data->m_PoseFollowerSkeleton->getOwner();
  auto* controller = follower != nullptr ? follower->findComponent<Tessel::Core::ActorControllerComponent>() : nullptr;
  if (controller != nullptr)
  {
    // Share of the full fade that this frame covers. With a blend time of 0.5 s and a frame of 0.1
    // s the step is 0.2, so a full fade takes about five updates.
    const float step = p_Seconds / data->m_PoseFollowBlendTime;
    // While the follower runs a skill of its own, the weight sinks so that its animation shows;
    // afterwards it climbs back to the boss's pose. The clamps keep it within 0 and 1, which the
    // blend in postAnimate relies on.
    if (controller->getCurrentSkillInstance() != nullptr)
    {
      if (data->m_PoseFollowWeight > 0.0f)
        data->m_PoseFollowWeight = std::max(0.0f, data->m_PoseFollowWeight - step);
    }
    else if (data->m_PoseFollowWeight < 1.0f)
    {
      data->m_PoseFollowWeight = std::min(1.0f, data->m_PoseFollowWeight + step);
    }
  }
  BaseBossAIBehavior::update(p_Component, p_Data, p_Seconds);
}
} // namespace Vantrel
