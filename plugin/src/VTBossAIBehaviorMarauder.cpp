// The rolling boss: the rolling bone turns with the root's travel in the boss's own frame,
// and the attached particle effect emits with the boss's speed.

#include "VTBossAIBehaviorMarauder.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

// Rolls the boss's bone by the distance its root bone travels and scales a particle effect by how
// fast it moves. Both happen in updateNavigation, which keeps its working state (skeleton,
// previous root position, emitter) in the behaviour data, while the roll and follow speed factors
// belong to the behaviour itself. init must run first, because it finds the skeleton and seeds the
// previous position that the first step is measured from; deinit drops the references again. Data
// of another type skips the roll and the emission and gets just the base behaviour.
const Name32 BossAIBehaviorMarauder::kRollBoneName(0x35004DAFu);
const Name32 BossAIBehaviorMarauder::kEmitterObjectName(0xDDC0A80Fu);

namespace
{
// Half an angle in degrees, in radians.
constexpr float kHalfRadiansPerDegree = 0.008726646f;
// The follow speed divides the emission factor: values this close to 0 are not used.
constexpr float kMinFollowSpeed = 0.000001f;

// Builds a quaternion from the cosine and sine of half the angle, w first as glm expects. The axis
// must have unit length. For 90 degrees the half angle is about 0.785 radians, so w and the axis
// factor are both about 0.707.
glm::quat rotationAbout(const glm::vec3& p_Axis, float p_Degrees)
{
  const float half = p_Degrees * kHalfRadiansPerDegree;
  return glm::quat(std::cos(half), p_Axis * std::sin(half));
}
} // namespace

void BossAIBehaviorMarauderDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseBossAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_RollAngleFactor);
}

Name32 BossAIBehaviorMarauderData::getTypeName() const
{
  static const Name32 s_Name(BossAIBehaviorMarauderDataDesc::kTypeName);
  return s_Name;
}

BossAIBehaviorMarauder::BossAIBehaviorMarauder(const Tessel::Core::ObjectDesc* p_Desc) : BaseBossAIBehavior(p_Desc)
{
  // Holds when no description is given: one degree of roll per unit travelled.
  m_RollAngleFactor = 1.0f;
  if (p_Desc != nullptr)
    BossAIBehaviorMarauder::initFromDescription(*p_Desc);
}

Name32 BossAIBehaviorMarauder::getTypeName() const
{
  static const Name32 s_Name(BossAIBehaviorMarauderDesc::kTypeName);
  return s_Name;
}

void BossAIBehaviorMarauder::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseBossAIBehavior::addPropertiesToList(p_List);
  using B = BossAIBehaviorMarauder;
  // The list stores the address of this property, so it has static storage; one object serves all
  // instances, as it reaches the factor through member functions.
  static Tessel::Core::GenericProperty<B, float> s_Factor(Name32(0x55EADC8Cu), &B::setRollAngleFactor, &B::getRollAngleFactor);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Factor, 0u});
}

bool BossAIBehaviorMarauder::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  BaseBossAIBehavior::initFromDescription(p_Desc);
  if (const auto* desc = dynamic_cast<const BossAIBehaviorMarauderDesc*>(&p_Desc))
    m_RollAngleFactor = desc->m_RollAngleFactor;
  // Runs after the base has read the description, whatever the description's type. A factor of 0
  // is raised to 0.000001.
  if (std::fabs(m_FollowSpeedFactor) < kMinFollowSpeed)
  {
    // The emission maps [0, follow speed] onto [0, 1]; an empty range has no mapping.
    Tessel::Core::LogManager::getDefaultLog()->logMessage(
        __FILE__, "BossAIBehaviorMarauder::initFromDescription", __LINE__, 2,
        "Marauder follow speed is 0; the smallest usable follow speed is taken for its emission");
    m_FollowSpeedFactor = kMinFollowSpeed;
  }
  return true;
}

bool BossAIBehaviorMarauder::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  BaseBossAIBehavior::saveToDescription(p_Desc);
  if (auto* desc = dynamic_cast<BossAIBehaviorMarauderDesc*>(&p_Desc))
    desc->m_RollAngleFactor = m_RollAngleFactor;
  return true;
}

bool BossAIBehaviorMarauder::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  const bool result = BaseBossAIBehavior::init(p_Component, p_Data);
  if (auto* data = dynamic_cast<BossAIBehaviorMarauderData*>(p_Data))
  {
    data->m_Skeleton = BossUtil::skeletonOf(data->getActorGameObject());
    // Without this seed the first updateNavigation would take the distance from a stale position
    // as travel and spin the bone by it.
    if (data->m_Skeleton != nullptr)
      data->m_PreviousRootPosition = data->m_Skeleton->getRootBoneWorldPosition();
  }
  return result;
}

bool BossAIBehaviorMarauder::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  if (auto* data = dynamic_cast<BossAIBehaviorMarauderData*>(p_Data))
  {
    // Cleared before the base teardown; with m_Skeleton null, updateNavigation leaves the roll
    // alone until init has run again.
    data->m_Skeleton = nullptr;
    data->m_Emitter = nullptr;
  }
  return BaseBossAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
}

float BossAIBehaviorMarauder::emissionFactor(BossAIBehaviorMarauderData& p_Data) const
{
  Tessel::Core::ActorControllerComponent* controller = p_Data.getActorController();
  // No emission while a skill is running, even if the boss moves during it.
  if (controller == nullptr || controller->getCurrentSkillInstance() != nullptr)
    return 0.0f;
  const float speed = controller->getCurrentMoveSpeed();
  if (speed <= 0.000001f)
    return 0.0f;
  // Capped at full emission: with a follow speed of 4, a speed of 3 gives 0.75 and a speed of 6
  // gives 1.
  return std::min(1.0f, speed / getBossFollowSpeed());
}

void BossAIBehaviorMarauder::updateNavigation(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = dynamic_cast<BossAIBehaviorMarauderData*>(p_Data);
  GameObject* boss = data != nullptr ? data->getActorGameObject() : nullptr;
  // A boss without a skeleton has nothing to roll.
  Tessel::Core::SkeletalAnimationComponent* animation = data != nullptr ? data->skeletalAnimation.getLive() : nullptr;
  if (data != nullptr && boss != nullptr && data->m_Skeleton != nullptr && animation != nullptr)
  {
    // The entry is looked up by its ID and created just once, because its rotation accumulates
    // from frame to frame.
    Tessel::Core::SkeletalAnimationPostEntry* entry = animation->findPostEntry(kRollPostEntryID);
    if (entry == nullptr)
    {
      entry = animation->addPostEntry();
      entry->setEntryID(kRollPostEntryID);
      entry->setBoneName(kRollBoneName);
    }
    const glm::vec3 position = data->m_Skeleton->getRootBoneWorldPosition();
    const glm::vec3 travelled = position - data->m_PreviousRootPosition;
    const glm::quat orientation = boss->getWorldOrientation();
    const float norm = glm::dot(orientation, orientation);
    // norm is the squared length, so conjugate / norm is the true inverse even for a quaternion
    // that is not normalised. A zero quaternion falls back to identity instead of dividing by 0.
    const glm::quat inverse = norm > 0.0f ? glm::conjugate(orientation) / norm : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 local = inverse * travelled;
    // Travel along local Z rolls about X, and travel along local X rolls about Z; vertical travel
    // adds nothing. With a factor of 30, moving 2 units along local Z gives -60 degrees about X.
    const glm::quat aboutX = rotationAbout(glm::vec3(1.0f, 0.0f, 0.0f), -local.z * m_RollAngleFactor);
    const glm::quat aboutZ = rotationAbout(glm::vec3(0.0f, 0.0f, 1.0f), local.x * m_RollAngleFactor);
    // The new step multiplies from the left, so it turns about the boss's axes and not about the
    // already rolled axes of the bone.
    entry->m_Rotation = (aboutX * aboutZ) * entry->m_Rotation;
    data->m_PreviousRootPosition = position;
  }
  if (data != nullptr && boss != nullptr)
  {
    // A live emitter is reused; the search through the attached objects below runs only while
    // there is none, for example before the object is attached.
    if (Tessel::Core::ParticleGpuEffectComponent* emitter = data->m_Emitter.getLive())
    {
      emitter->setGpuEmissionRateFactor(emissionFactor(*data));
    }
    else if (auto* attach = boss->findComponent<Tessel::Core::AttachToBoneComponent>())
    {
      if (GameObject* object = attach->getAttachedObjectByName(kEmitterObjectName))
      {
        data->m_Emitter = object->getComponent<Tessel::Core::ParticleGpuEffectComponent>();
        if (Tessel::Core::ParticleGpuEffectComponent* found = data->m_Emitter.getLive())
        {
          found->setGpuEmitterActive(true);
          // Emission starts at 0 in the call that finds the emitter; the speed-based factor
          // follows from the next call on.
          found->setGpuEmissionRateFactor(0.0f);
        }
      }
    }
  }
  // Reached on every path, so navigation goes on without a skeleton, an emitter or matching data.
  BaseBossAIBehavior::updateNavigation(p_Component, p_Data, p_Seconds);
}
} // namespace Vantrel
