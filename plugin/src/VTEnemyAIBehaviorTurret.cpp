/*
 * Runs a turret that sweeps its barrel, picks a target, tracks it and fires skills at it.
 * updateNavigation looks up the skeleton, perception and animation entries and turns the barrel
 * while idle or searching; update runs the logic of the current state. Control goes from
 * scanForTarget through updateIdle and engage to updateAttack, and from there to a search state
 * when the target is out of reach or sight. State, timers and cached pointers live in the data
 * object, and the states share the aim, cone and sight tests. Until updateNavigation has found the
 * rig bone, isTargetInCone fails, so no skill is fired.
 */
#include "VTEnemyAIBehaviorTurret.h"

#include "TesselCoreApplication.h"
#include "TesselCoreDebugGeometry.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2Util.h"
#include "VTCharacterComponents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::CharacterStatsComponent;
using Tessel::Core::GameObject;
using Tessel::Core::Skeleton;
using Tessel::Core::SkeletalAnimationComponent;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorTurret::kTrackingEntry("enemy_tracking");
const Name32 EnemyAIBehaviorTurret::kRigBone("RigRootExtension");
const Name32 EnemyAIBehaviorTurret::kSeekingEntry("seeking");
const Name32 EnemyAIBehaviorTurret::kPreferredTargetBone(0x414AE8F9u);
const Name32 EnemyAIBehaviorTurret::kFallbackTargetBone(0x24553372u);

namespace
{
constexpr uint32_t kDeadActorState = 27u;
constexpr float kUnreachableGiveUpSeconds = 5.0f;
constexpr float kFirstShotDelay = 0.5f;
constexpr float kAlliedConeWidening = 3.0f;
constexpr float kFastTrackingSpeed = 200.0f;
// Cosine of about 18 degrees; a target further off the barrel has no crossing side.
constexpr float kCrossingCosine = 0.95f;
constexpr uint8_t kLookAtMode = 3u;

bool isTurretDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  return dynamic_cast<const EnemyAIBehaviorDescTurret*>(&p_Desc) != nullptr;
}

bool isTurretDataDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  return dynamic_cast<const EnemyAIBehaviorDataTurretDesc*>(&p_Desc) != nullptr;
}

Skeleton* skeletonOf(const GameObject* p_Object)
{
  auto* model = p_Object != nullptr ? p_Object->findComponent<Tessel::Core::ModelComponent>() : nullptr;
  return model != nullptr ? model->getSkeleton() : nullptr;
}

GameObject* player()
{
  using Tessel::Core::Application;
  return Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
}

// Whether the player's stats are hostile towards the turret's own.
bool playerHostileTo(const CharacterStatsComponent* p_Own)
{
  // Without player stats the answer is false, which isAlliedWithPlayer turns into allied.
  const CharacterStatsComponent* stats = statsOf(player());
  return stats != nullptr && stats->isHostileTowards(p_Own);
}

SkeletalAnimationComponent* animationOf(const EnemyAIBehaviorDataTurret* p_Data)
{
  GameObject* actor = p_Data->getActorGameObject();
  return actor != nullptr ? actor->findComponent<SkeletalAnimationComponent>() : nullptr;
}

Tessel::Core::SkeletalAnimationPostEntryLookAt* firstLookAt(const EnemyAIBehaviorDataTurret* p_Data)
{
  SkeletalAnimationComponent* animation = animationOf(p_Data);
  return animation != nullptr ? animation->getLookAtEntry(0u) : nullptr;
}

// Returns a vector of practically zero length unchanged instead of dividing by it, so the result
// is not always of length one.
glm::vec3 normalised(const glm::vec3& p_Vector)
{
  const float length = glm::length(p_Vector);
  return length > 1e-8f ? p_Vector / length : p_Vector;
}

// An opponent the turret keeps or takes: live, attackable, alive, hostile towards the turret,
// and the player or lockable.
bool isValidOpponent(const CharacterStatsComponent* p_Stats, const CharacterStatsComponent* p_Own)
{
  if (p_Stats == nullptr || !p_Stats->getAttackable() || !(p_Stats->getHealth() > 0.0f) ||
      !p_Stats->isHostileTowards(p_Own))
    return false;
  const GameObject* object = p_Stats->getGameObject();
  return (object != nullptr && object->_isPlayer()) || p_Stats->getLockable();
}

// The flag belongs to the caller, so a condition that holds on every frame adds one line to the
// log and not one per frame.
void logOnce(bool& p_Reported, const GameObject* p_Actor, const char* p_Function, int p_Line, const char* p_Text)
{
  if (p_Reported)
    return;
  p_Reported = true;
  char name[16];
  std::snprintf(name, sizeof(name), "0x%08x", p_Actor != nullptr ? p_Actor->getName().getHash() : 0u);
  Tessel::Core::LogManager::getDefaultLog()->logMessage("plugin/src/VTEnemyAIBehaviorTurret", p_Function, p_Line, 2,
                                                        Tessel::Foundation::String("Turret ") + name + p_Text);
}
} // namespace

// The angles are in degrees and the sweep speed in degrees per second, as updateNavigation and the
// cone tests use them.
void EnemyAIBehaviorDataTurretDesc::setOwnDefaults()
{
  m_AimOriginOffset = glm::vec3(0.0f, 30.5f, -28.0f);
  m_DetectionPitchAngle = 10.0f;
  m_DetectionYawAngle = 3.0f;
  m_FireConeAngle = 3.0f;
  m_SweepSpeed = 50.0f;
  m_TrackingSpeed = 10.0f;
  m_SearchSweepAngle = 10.0f;
  m_SweepSlowdownAngle = 30.0f;
}

void EnemyAIBehaviorDataTurretDesc::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  setOwnDefaults();
}

void EnemyAIBehaviorDataTurretDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_AimOriginOffset);
  p_Serializer.serialize(m_DetectionPitchAngle);
  p_Serializer.serialize(m_DetectionYawAngle);
  p_Serializer.serialize(m_FireConeAngle);
  p_Serializer.serialize(m_SweepSpeed);
  p_Serializer.serialize(m_TrackingSpeed);
  p_Serializer.serialize(m_SearchSweepAngle);
  p_Serializer.serialize(m_SweepSlowdownAngle);
}

EnemyAIBehaviorDataTurret::~EnemyAIBehaviorDataTurret()
{
  m_Perception.reset();
}

bool EnemyAIBehaviorDataTurret::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  // Tested before anything is copied: a foreign description leaves the object untouched, and the
  // static_cast below relies on the test.
  if (!isTurretDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::initFromDescription(p_Desc);
  const auto& desc = static_cast<const EnemyAIBehaviorDataTurretDesc&>(p_Desc);
  m_AimOriginOffset = desc.m_AimOriginOffset;
  m_DetectionPitchAngle = desc.m_DetectionPitchAngle;
  m_DetectionYawAngle = desc.m_DetectionYawAngle;
  m_FireConeAngle = desc.m_FireConeAngle;
  m_SweepSpeed = desc.m_SweepSpeed;
  m_TrackingSpeed = desc.m_TrackingSpeed;
  m_SearchSweepAngle = desc.m_SearchSweepAngle;
  m_SweepSlowdownAngle = desc.m_SweepSlowdownAngle;
  return true;
}

bool EnemyAIBehaviorDataTurret::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isTurretDataDescription(p_Desc))
    return false;
  BaseEnemyAIBehaviorData::saveToDescription(p_Desc);
  auto& desc = static_cast<EnemyAIBehaviorDataTurretDesc&>(p_Desc);
  desc.m_AimOriginOffset = m_AimOriginOffset;
  desc.m_DetectionPitchAngle = m_DetectionPitchAngle;
  desc.m_DetectionYawAngle = m_DetectionYawAngle;
  desc.m_FireConeAngle = m_FireConeAngle;
  desc.m_SweepSpeed = m_SweepSpeed;
  desc.m_TrackingSpeed = m_TrackingSpeed;
  desc.m_SearchSweepAngle = m_SearchSweepAngle;
  desc.m_SweepSlowdownAngle = m_SweepSlowdownAngle;
  return true;
}

void EnemyAIBehaviorDataTurret::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehaviorData::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataTurret;
  static Tessel::Core::GenericPropertyConstRef<D, glm::vec3> s_Offset(Name32(0x4EDC5730u), &D::setAimOriginOffset,
                                                                      &D::getAimOriginOffset);
  static Tessel::Core::GenericProperty<D, float> s_Pitch(Name32(0x8EDBDB55u), &D::setDetectionPitchAngle,
                                                         &D::getDetectionPitchAngle);
  static Tessel::Core::GenericProperty<D, float> s_Yaw(Name32(0x048009F1u), &D::setDetectionYawAngle,
                                                       &D::getDetectionYawAngle);
  static Tessel::Core::GenericProperty<D, float> s_Fire(Name32(0xD27DC7A9u), &D::setFireConeAngle,
                                                        &D::getFireConeAngle);
  static Tessel::Core::GenericProperty<D, float> s_Sweep(Name32(0x9BE03AB3u), &D::setSweepSpeed, &D::getSweepSpeed);
  static Tessel::Core::GenericProperty<D, float> s_Tracking(Name32(0x938C5807u), &D::setTrackingSpeed,
                                                            &D::getTrackingSpeed);
  static Tessel::Core::GenericProperty<D, float> s_Search(Name32(0xF10C7387u), &D::setSearchSweepAngle,
                                                          &D::getSearchSweepAngle);
  static Tessel::Core::GenericProperty<D, float> s_Slowdown(Name32(0x84F576AAu), &D::setSweepSlowdownAngle,
                                                            &D::getSweepSlowdownAngle);
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{
           &s_Offset, &s_Pitch, &s_Yaw, &s_Fire, &s_Sweep, &s_Tracking, &s_Search, &s_Slowdown})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

EnemyAIBehaviorTurret::EnemyAIBehaviorTurret(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc) {}

bool EnemyAIBehaviorTurret::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (!isTurretDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::initFromDescription(p_Desc);
  return true;
}

bool EnemyAIBehaviorTurret::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isTurretDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::saveToDescription(p_Desc);
  return true;
}

// Divisor for the strike interval, kept at 1e-6 or above so that a rate of zero gives a very long
// wait and not a division by zero.
float EnemyAIBehaviorTurret::attackRate(const EnemyAIBehaviorDataTurret* p_Data) const
{
  const float rate = CharacterStatsComponent::ms_CombineStatsInfos.getRate(p_Data->ownStats.getLive());
  return rate > 1e-6f ? rate : 1e-6f;
}

// A negative override means not set; an override of 0 counts and leaves the turret no reach.
float EnemyAIBehaviorTurret::engageReach(const EnemyAIBehaviorDataTurret* p_Data) const
{
  return p_Data->m_MaxEngageDistanceOverride >= 0.0f ? p_Data->m_MaxEngageDistanceOverride : m_MaxEngageDistance;
}

// Takes a target and enters Attack. The target has to be set first, since changeState falls back
// to Idle when there is no live target.
void EnemyAIBehaviorTurret::engage(AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data, GameObject* p_Target)
{
  p_Data->setTarget(p_Target, true);
  changeState(p_Data, eEnemyState::Attack, p_Component);
  // The timer starts so far along that the first shot is due after 0.5 seconds. With an interval
  // of 2 seconds and a rate of 1 it starts at 1.5, and updateAttack counts it up to 2. A short
  // interval of 0.2 gives -0.3 and the same delay.
  p_Data->m_TimeToNextStrike = kFirstShotDelay;
  p_Data->m_StrikeTimer = computeNextStrikeInterval(p_Data) / attackRate(p_Data) - kFirstShotDelay;
}

bool EnemyAIBehaviorTurret::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  auto* data = familyData(p_Data);
  if (data != nullptr)
  {
    data->m_SweepDirection = 1.0f;
    data->m_SeekingEntry = nullptr;
    data->m_Skeleton = nullptr;
    data->m_SweepAngle = 0.0f;
    data->m_RigBoneIndex = Skeleton::kNoBone;
  }
  const bool result = BaseEnemyAIBehavior::init(p_Component, p_Data);
  // Follows the base init, so that the target and the Attack state set here are not reset by it.
  if (data != nullptr && isAlliedWithPlayer(data))
  {
    // On the player's side from the start: the player's look-at target is the first target.
    GameObject* hero = player();
    auto* controller = hero != nullptr ? hero->findComponent<ActorControllerComponent>() : nullptr;
    if (GameObject* target = controller != nullptr ? controller->getLookAtTarget() : nullptr)
      engage(p_Component, data, target);
  }
  return result;
}

bool EnemyAIBehaviorTurret::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  if (auto* data = familyData(p_Data))
  {
    // The cached raw pointers refer to parts of the actor and must not outlive this run;
    // updateNavigation looks them up again.
    data->m_Perception.reset();
    data->m_SeekingEntry = nullptr;
    data->m_Skeleton = nullptr;
    data->m_RigBoneIndex = Skeleton::kNoBone;
  }
  return BaseEnemyAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
}

// Looks up what is still missing on the actor, then moves the sweep by one step. A lookup is
// repeated on each call until it succeeds, so components that turn up late are still found. There
// is no sweep in Attack, where the look-at entry turns the barrel.
void EnemyAIBehaviorTurret::updateNavigation(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                             float p_Seconds)
{
  auto* data = familyData(p_Data);
  GameObject* actor = data != nullptr ? data->getActorGameObject() : nullptr;
  if (actor == nullptr)
    return;
  if (data->m_Perception.getLive() == nullptr)
    data->m_Perception = actor->getComponent<Tessel::Core::PerceptionComponent>();
  SkeletalAnimationComponent* animation = actor->findComponent<SkeletalAnimationComponent>();
  if (data->m_SeekingEntry == nullptr && animation != nullptr)
  {
    // An entry from an earlier run is reused. When it is missing, the sweep and tracking entries
    // are created together on the same bone; changeState later finds the tracking one by its id.
    data->m_SeekingEntry = animation->findPostEntry(kSeekingEntry);
    if (data->m_SeekingEntry == nullptr)
    {
      Tessel::Core::SkeletalAnimationPostEntry* seeking = animation->addPostEntry();
      seeking->setEntryID(kSeekingEntry);
      seeking->setBoneName(kRigBone);
      data->m_SeekingEntry = seeking;
      Tessel::Core::SkeletalAnimationPostEntry* tracking = animation->addPostEntry();
      tracking->setEntryID(kTrackingEntry);
      tracking->setBoneName(kRigBone);
    }
  }
  if (data->m_Skeleton == nullptr)
  {
    data->m_Skeleton = skeletonOf(actor);
    if (data->m_Skeleton != nullptr)
    {
      data->m_RigBoneIndex = data->m_Skeleton->getBoneIndex(kRigBone);
      if (data->m_RigBoneIndex == Skeleton::kNoBone)
        logOnce(data->m_MissingRigBoneReported, actor, "Vantrel::EnemyAIBehaviorTurret::updateNavigation", __LINE__,
                " has no bone RigRootExtension; it cannot aim, detect or fire.");
    }
  }

  const eEnemyState state = data->getState();
  if (state != eEnemyState::Idle && state != eEnemyState::TargetUnreachable)
    return;
  // A search uses the search angle. Idle uses the viewing range of the perception, or 0 while
  // there is none, which holds the barrel near its centre.
  float range = data->m_SearchSweepAngle;
  if (state == eEnemyState::Idle)
  {
    const Tessel::Core::PerceptionComponent* perception = data->m_Perception.getLive();
    range = perception != nullptr ? perception->getVisualPerceptionDirRange().valueDegrees() : 0.0f;
  }
  float& direction = data->m_SweepDirection;
  const float end = direction * range;
  // Degrees left to the nearer end, as the sweep is symmetric about 0. The speed falls with it, so
  // the barrel slows down before a turn and picks up again after it. With the defaults, a gap of
  // 15 gives 15 * 50 / 30 = 25 degrees per second; a gap of 3 gives 5, which the floor raises to
  // 10. Without the floor the barrel would creep ever more slowly towards the end and not reach
  // it.
  const float gap = std::fabs(end) - std::fabs(data->m_SweepAngle);
  const float speed = gap >= data->m_SweepSlowdownAngle
                          ? data->m_SweepSpeed
                          : std::max(gap * data->m_SweepSpeed / data->m_SweepSlowdownAngle, 10.0f);
  data->m_SweepAngle += direction * speed * p_Seconds;
  if (std::fabs(direction - 1.0f) >= 1e-6f)
  {
    if (data->m_SweepAngle <= end)
      direction = 1.0f;
  }
  else if (data->m_SweepAngle >= end)
  {
    direction = -1.0f;
  }
  if (data->m_SeekingEntry != nullptr)
  {
    // Half the angle in radians, as a quaternion needs it, for a turn about the Y axis with w
    // given first. At 90 degrees, half is 0.785 and both w and y are 0.707.
    const float half = data->m_SweepAngle * 3.14159265358979f / 360.0f;
    data->m_SeekingEntry->m_Rotation = glm::quat(std::cos(half), 0.0f, std::sin(half), 0.0f);
  }
}

// Runs the logic of one state per call and leaves the base update out, except for a dead actor,
// where the base runs as well.
void EnemyAIBehaviorTurret::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return;
  switch (data->getState())
  {
  case eEnemyState::Idle:
    updateIdle(p_Component, data);
    // A target found by this scan is examined by updateIdle on the next call, so finding and
    // engaging are separate steps.
    if (data->getTargetGameObject() == nullptr)
      scanForTarget(p_Component, data);
    break;
  case eEnemyState::Attack:
    updateAttack(p_Component, data, p_Seconds);
    break;
  case eEnemyState::TargetUnreachable:
    handleStateTargetUnreachable(p_Component, data, p_Seconds);
    break;
  default:
    break;
  }
  ActorControllerComponent* controller = data->getActorController();
  if (controller != nullptr && controller->getActorState() == kDeadActorState)
    BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

// Tells on which side of the barrel the target lies: 0 when it is too far away or too far off the
// barrel, otherwise 1 or 2. Callers compare it with the side stored before, since a change from
// one side to the other means the barrel has passed over the target in between.
uint8_t EnemyAIBehaviorTurret::crossingSide(const EnemyAIBehaviorDataTurret* p_Data, GameObject* p_Target,
                                            float p_Radius) const
{
  glm::vec3 toTarget(0.0f);
  glm::vec3 aim(0.0f);
  computeAimVectors(p_Data, p_Target, toTarget, aim);
  if (glm::dot(toTarget, toTarget) > p_Radius * p_Radius)
    return 0u;
  const glm::vec3 v = normalised(toTarget);
  const glm::vec3 a = normalised(aim);
  if (!(glm::dot(v, a) > kCrossingCosine))
    return 0u;
  // The Y component of aim cross target, whose sign gives the side. With the aim at (0, 0, -1) and
  // the target towards (0.2, 0, -0.98) it is -0.2, so the side is 2; a target exactly on the line
  // gives 0 and also 2.
  return a.z * v.x - v.z * a.x > 0.0f ? 1u : 2u;
}

// Turns a target already chosen, by the scan or by reactToAttacker, into an engaged one. It needs
// a clear view, and then either the detection cone or a crossing of the barrel.
void EnemyAIBehaviorTurret::updateIdle(AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data)
{
  const Tessel::Core::PerceptionComponent* perception = p_Data->m_Perception.getLive();
  GameObject* target = p_Data->getTargetGameObject();
  if (perception == nullptr || target == nullptr)
    return;
  const float radius = perception->getVisualPerceptionRadius();
  if (!canSeeTarget(target, p_Data))
    return;
  if (!isTargetInCone(p_Data, target, radius, p_Data->m_DetectionPitchAngle, p_Data->m_DetectionYawAngle))
  {
    // Beside the barrel: engage only when the sweep carried the barrel across the target.
    const uint8_t previous = p_Data->m_CrossingSide;
    p_Data->m_CrossingSide = crossingSide(p_Data, target, radius);
    // Both sides have to be known, so a target that has just come near the barrel is not enough:
    // going from 1 to 2 engages, going from 0 to 2 does not.
    if (p_Data->m_CrossingSide == 0u || previous == 0u || previous == p_Data->m_CrossingSide)
      return;
    p_Data->m_CrossingSide = 0u;
  }
  engage(p_Component, p_Data, target);
}

// Picks the nearest hostile character that is in view and either in the detection cone or newly on
// a side of the barrel. It sets the target but leaves the change of state to updateIdle.
void EnemyAIBehaviorTurret::scanForTarget(AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data)
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  const Tessel::Core::PerceptionComponent* perception = p_Data->m_Perception.getLive();
  GameObject* actor = p_Data->getActorGameObject();
  if (level == nullptr || perception == nullptr || actor == nullptr)
    return;
  const float radius = perception->getVisualPerceptionRadius();
  // Starting at the squared radius also keeps out a candidate at or beyond the radius, since the
  // comparison below is strict.
  float best = radius * radius;
  CharacterStatsComponent* own = p_Data->ownStats.getLive();
  CharacterStatsComponent* choice = nullptr;
  for (CharacterStatsComponent* stats : level->getCharacterStatsArray())
  {
    GameObject* candidate = stats != nullptr ? stats->getGameObject() : nullptr;
    if (candidate == nullptr || candidate == actor || !candidate->wasVisibleLastFrame(0u))
      continue;
    auto* controller = candidate->findComponent<ActorControllerComponent>();
    if ((controller != nullptr && controller->getActorState() == kDeadActorState) || !stats->getAttackable() ||
        !stats->isHostileTowards(own) || stats->getHealth() <= 1e-6f || (!candidate->_isPlayer() && !stats->getLockable()))
      continue;
    const bool seen = canSeeTarget(candidate, p_Data);
    const bool inCone = isTargetInCone(p_Data, candidate, radius, p_Data->m_DetectionPitchAngle,
                                       p_Data->m_DetectionYawAngle);
    glm::vec3 toTarget(0.0f);
    glm::vec3 aim(0.0f);
    computeAimVectors(p_Data, candidate, toTarget, aim);
    const float squared = glm::dot(toTarget, toTarget);
    bool accepted = seen && inCone;
    if (seen && !inCone)
    {
      const uint8_t previous = p_Data->m_CrossingSide;
      p_Data->m_CrossingSide = crossingSide(p_Data, candidate, radius);
      // Unlike in updateIdle, coming from side 0 is enough here; the target still has to pass
      // updateIdle afterwards.
      if (p_Data->m_CrossingSide != 0u && p_Data->m_CrossingSide != previous)
      {
        accepted = true;
        p_Data->m_CrossingSide = 0u;
      }
    }
    if (accepted && squared < best)
    {
      best = squared;
      choice = stats;
    }
  }
  if (choice == nullptr)
    return;
  p_Data->setTargetByName(choice->getGameObject()->getName());
  p_Data->targetStats = choice->getGameObject()->getComponent<CharacterStatsComponent>();
}

// Keeps the look-at speed current, counts towards the next strike and fires when the barrel is
// lined up. A strike that is due is held back while a skill runs or the target is outside the
// cone, and is tried again on later calls. Reach and sight are checked only when a strike is due
// and no skill is running, so a target that hides between strikes is noticed at the next one.
void EnemyAIBehaviorTurret::updateAttack(AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller != nullptr && controller->getActorState() == kDeadActorState)
    return;
  GameObject* target = p_Data->getTargetGameObject();
  const CharacterStatsComponent* targetStats = p_Data->targetStats.getLive();
  const bool valid = p_Data->hasLiveTarget() &&
                     (targetStats == nullptr ||
                      (targetStats->getHealth() > 1e-6f &&
                       ((target != nullptr && target->_isPlayer()) || targetStats->getLockable())));
  const bool runningSkill = controller != nullptr && controller->getCurrentSkillInstance() != nullptr;
  if (!valid)
  {
    // A running skill is allowed to finish first; Idle follows on a later call.
    if (!runningSkill)
      changeState(p_Data, eEnemyState::Idle, p_Component);
    return;
  }
  Tessel::Core::SkeletalAnimationPostEntryLookAt* lookAt = firstLookAt(p_Data);
  if (lookAt != nullptr)
    lookAt->m_Speed = getTrackingSpeed(p_Data);
  // The timer stops once the strike is due, so waiting for the barrel does not build up extra
  // time.
  if (p_Data->m_TimeToNextStrike > 0.0f)
    p_Data->m_StrikeTimer += p_Seconds;
  // Recomputed on each call, so a new attack rate acts on the wait already running: an interval of
  // 2 with the timer at 0.5 leaves 1.5 at rate 1, but 0.5 at rate 2.
  p_Data->m_TimeToNextStrike = computeNextStrikeInterval(p_Data) / attackRate(p_Data) - p_Data->m_StrikeTimer;
  if (runningSkill || p_Data->m_TimeToNextStrike > 0.0f || target == nullptr)
    return;
  const Tessel::Core::PerceptionComponent* perception = p_Data->m_Perception.getLive();
  const float cone = isAlliedWithPlayer(p_Data) ? p_Data->m_FireConeAngle + kAlliedConeWidening : p_Data->m_FireConeAngle;
  GameObject* actor = p_Data->getActorGameObject();
  if (perception != nullptr && actor != nullptr &&
      isTargetInCone(p_Data, target, perception->getVisualPerceptionRadius(), cone, 0.0f))
  {
    // Skill ranges are measured between the two objects' positions, not from the barrel to the aim
    // bone.
    const glm::vec3 offset = target->getWorldPosition() - actor->getWorldPosition();
    if (Tessel::Core::Skill* skill = selectSkill(p_Component, p_Data, glm::dot(offset, offset)))
    {
      // Reset only when a skill was found; otherwise the strike stays due.
      p_Data->m_StrikeTimer = 0.0f;
      p_Data->strikeDelay = -1.0f;
      if (lookAt != nullptr)
        lookAt->setTargetBoneName(selectTargetBone(p_Data, target));
      activateSkill(p_Component, p_Data, skill, false, false, 0u, nullptr);
    }
  }
  // An angle of 180 lets all directions pass, which leaves a test of distance against the engage
  // reach. Without perception this part is skipped, as isTargetInCone would fail whatever the
  // distance.
  if ((perception != nullptr && !isTargetInCone(p_Data, target, engageReach(p_Data), 180.0f, 0.0f)) ||
      !canSeeTarget(target, p_Data))
  {
    // The look-at gets speed 0 because the search sweep takes over the barrel.
    if (lookAt != nullptr)
      lookAt->m_Speed = 0.0f;
    changeState(p_Data, eEnemyState::TargetUnreachable, p_Component);
    return;
  }
  p_Data->m_UnreachableTime = 0.0f;
}

// Waits for a lost target to come back. Seeing it again within the detection angles and the engage
// reach returns to Attack without going through engage, so the strike timer goes on from where it
// was. A target that is gone, or stays lost for more than 5 seconds, leads to Idle.
void EnemyAIBehaviorTurret::handleStateTargetUnreachable(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return;
  GameObject* target = data->getTargetGameObject();
  if (!data->hasLiveTarget() || target == nullptr)
  {
    changeState(data, eEnemyState::Idle, p_Component);
    return;
  }
  if ((data->m_Perception.getLive() != nullptr &&
       !isTargetInCone(data, target, engageReach(data), data->m_DetectionPitchAngle, data->m_DetectionYawAngle)) ||
      !canSeeTarget(target, data))
  {
    data->m_UnreachableTime += p_Seconds;
    if (data->m_UnreachableTime <= kUnreachableGiveUpSeconds)
      return;
    data->m_UnreachableTime = 0.0f;
    changeState(data, eEnemyState::Idle, p_Component);
    return;
  }
  data->m_UnreachableTime = 0.0f;
  changeState(data, eEnemyState::Attack, p_Component);
}

// Prepares the animation entries for the new state and calls the base last, so getState still
// gives the state being left. Attack without a live target is treated as Idle, which also clears
// the target. TargetUnreachable keeps the target, so the search can return to it.
bool EnemyAIBehaviorTurret::changeState(Data* p_Data, eEnemyState p_State, AIComponent* p_Component)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return BaseEnemyAIBehavior::changeState(p_Data, p_State, p_Component);
  SkeletalAnimationComponent* animation = animationOf(data);
  if (p_State == eEnemyState::Attack && data->hasLiveTarget())
  {
    GameObject* target = data->getTargetGameObject();
    if (animation != nullptr)
    {
      Tessel::Core::SkeletalAnimationPostEntryLookAt* lookAt = animation->getLookAtEntry(0u);
      if (lookAt == nullptr)
      {
        lookAt = animation->addLookAtEntry();
        lookAt->setEntryID(kTrackingEntry);
        lookAt->m_Mode = kLookAtMode;
      }
      lookAt->setTargetName(target != nullptr ? target->getName() : Name32::Blank);
      lookAt->setTargetBoneName(selectTargetBone(data, target));
      lookAt->setBoneName(kRigBone);
      lookAt->m_Speed = getTrackingSpeed(data);
      lookAt->m_AngleLimits[0] = 180.0f;
      lookAt->m_AngleLimits[1] = 180.0f;
      lookAt->m_Switches[0] = true;
      lookAt->m_Switches[1] = true;
      if (data->m_SeekingEntry != nullptr)
      {
        // The tracking takes over where the sweep left the rig.
        const glm::quat seeking = data->m_SeekingEntry->m_Rotation;
        if (Tessel::Core::SkeletalAnimationPostEntry* tracking = animation->findPostEntry(kTrackingEntry))
        {
          // Coming from Idle, the tracking starts at the sweep's rotation; without this the barrel
          // would jump at the moment of engaging.
          if (data->getState() == eEnemyState::Idle)
          {
            tracking->m_Rotation = seeking;
            lookAt->m_StartRotation = seeking;
          }
          else if (data->getState() == eEnemyState::TargetUnreachable)
          {
            tracking->m_Rotation.x += seeking.x;
            tracking->m_Rotation.y += seeking.y;
            tracking->m_Rotation.z += seeking.z;
            tracking->m_Rotation.w += seeking.w;
          }
        }
        // Both entries work on the same bone, so the sweep goes back to identity, w = 1, or its
        // angle would come on top of the tracking.
        data->m_SeekingEntry->m_Rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
      }
    }
    return BaseEnemyAIBehavior::changeState(p_Data, eEnemyState::Attack, p_Component);
  }
  if (p_State == eEnemyState::Attack || p_State == eEnemyState::Idle)
  {
    if (Tessel::Core::SkeletalAnimationPostEntryLookAt* lookAt = firstLookAt(data))
    {
      lookAt->m_Speed = kFastTrackingSpeed;
      lookAt->m_Switches[0] = false;
    }
    data->m_SweepAngle = 0.0f;
    data->setTargetByName(Name32::Blank);
    return BaseEnemyAIBehavior::changeState(p_Data, eEnemyState::Idle, p_Component);
  }
  if (p_State == eEnemyState::TargetUnreachable)
    data->m_SweepAngle = 0.0f;
  return BaseEnemyAIBehavior::changeState(p_Data, p_State, p_Component);
}

// Lets an attacker become the target when there is no live one, and returns false on every path. A
// valid current target is not replaced; the attacker can at most reset chaseTimer. In Idle, a
// target taken here is engaged later by updateIdle.
bool EnemyAIBehaviorTurret::reactToAttacker(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                            GameObject* p_Attacker)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataTurret*>(p_Data);
  if (data == nullptr || p_Attacker == nullptr)
    return false;
  const float now = getEngineSeconds();
  CharacterStatsComponent* own = data->ownStats.getLive();
  if (GameObject* target = data->getTargetGameObject(); target != nullptr && data->hasLiveTarget())
  {
    const CharacterStatsComponent* stats = data->targetStats.getLive();
    // Stats left over from another target would make the check below judge the wrong character.
    if (stats == nullptr || stats->getGameObject() != target)
      data->targetStats = target->getComponent<CharacterStatsComponent>();
    if (!isValidOpponent(data->targetStats.getLive(), own))
    {
      data->notifyTargetChange(nullptr);
      data->targetNode = Tessel::Core::WeakPtr<Tessel::Core::NodeComponent>();
      data->targetStats = Tessel::Core::WeakPtr<CharacterStatsComponent>();
      data->targetAcquiredTime = 10.0f;
    }
    else if (target->getName() == p_Attacker->getName() || now <= data->targetAcquiredTime + 7.5f)
    {
      // Nothing changes for a hit by the target itself, or within 7.5 seconds of taking the
      // target: with a target taken at 100, an attack at 106 ends here.
      return false;
    }
  }
  if (!isValidOpponent(statsOf(p_Attacker), own))
    return false;
  data->chaseTimer = 0.0f;
  if (!data->hasLiveTarget())
  {
    data->notifyTargetChange(p_Attacker);
    data->targetAcquiredTime = now;
    data->targetNode = p_Attacker->getComponent<Tessel::Core::NodeComponent>();
    data->targetStats = p_Attacker->getComponent<CharacterStatsComponent>();
  }
  return false;
}

// Collects the skills usable at this distance and draws one at random by weight; null when none is
// usable, and updateAttack then keeps the strike due.
Tessel::Core::Skill* EnemyAIBehaviorTurret::selectSkill(AIComponent* p_Component, EnemyAIBehaviorDataTurret* p_Data,
                                                        float p_SquaredDistance)
{
  updateSkillEntries(p_Data);
  p_Data->chosenSkillFlag = false;
  GameObject* actor = p_Data->getActorGameObject();
  const Name32 actorName = actor != nullptr ? actor->getName() : Name32::Blank;
  Tessel::Core::Skill* candidates[kMaxSkillCandidates] = {};
  float weights[kMaxSkillCandidates] = {};
  uint32_t count = 0u;
  float sum = 0.0f;
  uint32_t mask = 1u;
  // The mask rotates by one bit per entry, so entry 0 uses bit 0, entry 31 uses bit 31, and entry
  // 32 uses bit 0 again.
  for (uint32_t i = 0u; i < SkillEntry.getElementsCount(); ++i, mask = (mask << 1u) | (mask >> 31u))
  {
    const auto* entry = static_cast<const AIBehaviorSkillEntry*>(SkillEntry.getElement(i));
    Tessel::Core::Skill* skill = entry != nullptr ? entry->skill : nullptr;
    if (skill == nullptr)
      continue;
    const float maximum = skill->getTargetDistanceMax();
    const float minimum = skill->getTargetDistanceMin();
    // A maximum of practically 0 means no upper limit. With limits of 100 and 500, squared
    // distances from 10000 to 250000 pass.
    if ((maximum * maximum >= 1e-6f && p_SquaredDistance > maximum * maximum) || p_SquaredDistance < minimum * minimum)
      continue;
    if ((p_Data->AllowedSkills & mask) == 0u ||
        Tessel::Core::SkillManager::getInstance()->isOnCooldown(actorName, skill->getName(), 0u) ||
        !isSkillEntryUsable(p_Data, skill) || !(entry->SkillProbability > 0.0f))
      continue;
    // The choice holds a fixed number of skills: the first ones count, the rest are
    // reported once for the actor.
    if (count == kMaxSkillCandidates)
    {
      logOnce(p_Data->m_CandidateOverflowReported, actor, "Vantrel::EnemyAIBehaviorTurret::selectSkill", __LINE__,
              " has more than 32 usable skills; its choice considers the first 32.");
      continue;
    }
    candidates[count] = skill;
    weights[count] = entry->SkillProbability;
    sum += entry->SkillProbability;
    ++count;
  }
  Tessel::Core::Skill* chosen = nullptr;
  // The draw goes up to at least 1 even if the weights add up to less, and the first candidate
  // takes the rest. With weights 0.2 and 0.3, a draw of 0.4 picks the second, where the running
  // sum reaches 0.5; a draw of 0.8 passes both and falls back to the first.
  const float draw = Tessel::Math2::Util::randomFloat(0.0f, std::max(sum, 1.0f));
  float running = 0.0f;
  for (uint32_t i = 0u; i < count; ++i)
  {
    running += weights[i];
    if (running >= draw)
    {
      chosen = candidates[i];
      break;
    }
  }
  if (chosen == nullptr && count > 0u)
    chosen = candidates[0];
  p_Data->chosenSkillFlag = chosen != nullptr;
  return chosen;
}

// A live target that is the player settles it as not allied. Otherwise the player's stats decide,
// and missing ones count as allied.
bool EnemyAIBehaviorTurret::isAlliedWithPlayer(const EnemyAIBehaviorDataTurret* p_Data) const
{
  const GameObject* target = p_Data->getTargetGameObject();
  if (target != nullptr && p_Data->hasLiveTarget() && target->_isPlayer())
    return false;
  return !playerHostileTo(p_Data->ownStats.getLive());
}

// Gives the vector from the aim origin to the aim point and the direction of the barrel, both in
// world space. p_ToTarget is not normalised, so its length is the distance that callers compare
// with their ranges. Without an actor both are zero.
void EnemyAIBehaviorTurret::computeAimVectors(const EnemyAIBehaviorDataTurret* p_Data, GameObject* p_Target,
                                              glm::vec3& p_ToTarget, glm::vec3& p_Aim) const
{
  const GameObject* actor = p_Data->getActorGameObject();
  if (actor == nullptr)
  {
    p_ToTarget = p_Aim = glm::vec3(0.0f);
    return;
  }
  glm::vec3 origin = actor->getWorldPosition();
  glm::quat orientation = actor->getWorldOrientation();
  if (p_Data->m_Skeleton != nullptr && p_Data->m_RigBoneIndex != Skeleton::kNoBone)
  {
    p_Data->m_Skeleton->getBoneWorldPosition(p_Data->m_RigBoneIndex, origin);
    p_Data->m_Skeleton->getBoneWorldOrientation(p_Data->m_RigBoneIndex, orientation);
  }
  // In Attack the origin is the bone itself; in the other states the offset, turned with the bone,
  // is added. Code that rebuilds the aim point from p_ToTarget has to make the same distinction.
  if (p_Data->getState() != eEnemyState::Attack)
    origin += orientation * p_Data->m_AimOriginOffset;
  p_Aim = orientation * glm::vec3(0.0f, 0.0f, -1.0f);
  glm::vec3 point(0.0f);
  // Without a target, the point lies one viewing radius along the barrel, but its height starts
  // from the actor's position and not from the origin. The debug drawing can get here.
  if (p_Target == nullptr)
  {
    const Tessel::Core::PerceptionComponent* perception = p_Data->m_Perception.getLive();
    const float radius = perception != nullptr ? perception->getVisualPerceptionRadius() : 0.0f;
    point = glm::vec3(origin.x + radius * p_Aim.x, actor->getWorldPosition().y + radius * p_Aim.y,
                      origin.z + radius * p_Aim.z);
  }
  else
  {
    point = p_Target->getWorldPosition();
    if (const Skeleton* skeleton = skeletonOf(p_Target))
    {
      // A bone the target's skeleton lacks is never read from its table: the turret aims at
      // the target's own position and says so once.
      const uint16_t bone = skeleton->getBoneIndex(selectTargetBone(p_Data, p_Target));
      if (bone != Skeleton::kNoBone)
        skeleton->getBoneWorldPosition(bone, point);
      else
        logOnce(p_Data->m_MissingTargetBoneReported, actor, "Vantrel::EnemyAIBehaviorTurret::computeAimVectors",
                __LINE__, " aims at a target without its aim bone; it aims at the target's position.");
    }
  }
  p_ToTarget = point - origin;
}

// Tests range and angle, with two shapes. If p_AngleB is 0 or less, or equal to p_AngleA, then
// p_AngleA is the half angle of a round cone about the barrel. Otherwise p_AngleA limits the
// height angle and p_AngleB the sideways angle. It fails when perception, skeleton, rig bone or
// target is missing, and for a dead target.
bool EnemyAIBehaviorTurret::isTargetInCone(const EnemyAIBehaviorDataTurret* p_Data, GameObject* p_Target,
                                           float p_Range, float p_AngleA, float p_AngleB) const
{
  if (p_Data->m_Perception.getLive() == nullptr || p_Data->m_Skeleton == nullptr ||
      p_Data->m_RigBoneIndex == Skeleton::kNoBone || p_Target == nullptr)
    return false;
  const auto* controller = p_Target->findComponent<ActorControllerComponent>();
  if (controller != nullptr && controller->getActorState() == kDeadActorState)
    return false;
  glm::vec3 toTarget(0.0f);
  glm::vec3 aim(0.0f);
  computeAimVectors(p_Data, p_Target, toTarget, aim);
  const float squared = glm::dot(toTarget, toTarget);
  if (squared > p_Range * p_Range)
    return false;
  const float length = std::sqrt(squared);
  const glm::vec3 direction = length > 1e-8f ? toTarget / length : toTarget;
  if (p_AngleB <= 0.0f || p_AngleB == p_AngleA)
    return glm::dot(direction, normalised(aim)) >= std::cos(glm::radians(p_AngleA));
  // Measured from the horizontal, not from the barrel, and the same for up and down. The clamp
  // guards asin against a quotient that rounding pushes above 1. A vector of (0, 100, -1000) has a
  // length of about 1005 and a pitch of about 5.7 degrees, within the default 10.
  const float pitch = length > 0.0f ? glm::degrees(std::asin(std::clamp(std::fabs(toTarget.y) / length, -1.0f, 1.0f)))
                                    : 0.0f;
  if (pitch > std::fabs(p_AngleA))
    return false;
  // Height is taken out of both vectors, so this compares the sideways angle alone. With the aim
  // along -Z, a vector of (100, 0, -1000) is about 5.7 degrees off and fails the default yaw of 3.
  const glm::vec3 flatDirection = normalised(glm::vec3(direction.x, 0.0f, direction.z));
  const glm::vec3 flatAim = normalised(glm::vec3(aim.x, 0.0f, aim.z));
  return glm::dot(flatDirection, flatAim) >= std::cos(glm::radians(p_AngleB));
}

// The kind of sight test depends on the target and on the sides. A target with a skeleton is
// checked with fixed offsets if the player is hostile to the turret, and otherwise from the rig
// bone to a bone of the target. A target without a skeleton is checked with offsets and gets a
// second chance through the blocker.
bool EnemyAIBehaviorTurret::canSeeTarget(GameObject* p_Target, const EnemyAIBehaviorDataTurret* p_Data) const
{
  GameObject* actor = p_Data->getActorGameObject();
  if (actor == nullptr || p_Target == nullptr)
    return false;
  if (const Skeleton* skeleton = skeletonOf(p_Target))
  {
    if (playerHostileTo(p_Data->ownStats.getLive()))
      return actor->canSee(p_Target, glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f, 100.0f, 0.0f), nullptr);
    const Name32 bone =
        skeleton->getBoneIndex(kPreferredTargetBone) != Skeleton::kNoBone ? kPreferredTargetBone : kFallbackTargetBone;
    return actor->canSee(p_Target, kRigBone, bone, nullptr);
  }
  GameObject* blocker = nullptr;
  if (actor->canSee(p_Target, glm::vec3(0.0f, 30.0f, 0.0f), glm::vec3(0.0f, 100.0f, 0.0f), &blocker))
    return true;
  // Hidden only by the object it belongs to: seen.
  return blocker != nullptr && blocker->getName() == p_Target->getParentObjectName();
}

// A turret against the player gets the preferred bone without a check that the skeleton has it;
// computeAimVectors deals with a missing one. An allied turret checks, and can also take over the
// bone the player is aiming at. In that case the look-at entry is changed as well, although the
// method is const.
Name32 EnemyAIBehaviorTurret::selectTargetBone(const EnemyAIBehaviorDataTurret* p_Data, GameObject* p_Target) const
{
  Name32 bone = kPreferredTargetBone;
  if (p_Target == nullptr || !isAlliedWithPlayer(p_Data))
    return bone;
  if (const Skeleton* skeleton = skeletonOf(p_Target); skeleton != nullptr && skeleton->getBoneIndex(bone) == Skeleton::kNoBone)
    bone = kFallbackTargetBone;
  GameObject* hero = player();
  const auto* controller = hero != nullptr ? hero->findComponent<ActorControllerComponent>() : nullptr;
  const CharacterStatsComponent* targetStats = p_Data->targetStats.getLive();
  if (controller != nullptr && controller->getCurrentAimedBone().valid() && controller->getLookAtTarget() == p_Target &&
      targetStats != nullptr && targetStats->getCharacterKind() == kFastTrackedKind)
  {
    bone = controller->getCurrentAimedBone();
    if (Tessel::Core::SkeletalAnimationPostEntryLookAt* lookAt = firstLookAt(p_Data);
        lookAt != nullptr && lookAt->getTargetBoneName() != bone)
      lookAt->setTargetBoneName(bone);
  }
  return bone;
}

// Quick tracking is limited to one kind of target on the allied side; with the defaults that is
// 200 in place of 10.
float EnemyAIBehaviorTurret::getTrackingSpeed(const EnemyAIBehaviorDataTurret* p_Data) const
{
  if (isAlliedWithPlayer(p_Data) && p_Data->hasLiveTarget())
  {
    const CharacterStatsComponent* stats = statsOf(p_Data->getTargetGameObject());
    if (stats != nullptr && stats->getCharacterKind() == kFastTrackedKind)
      return kFastTrackingSpeed;
  }
  return p_Data->m_TrackingSpeed;
}

// Draws the area the turret works with, in the colour of its state: green for Idle, red for
// Attack, orange for the rest. Idle shows the detection angles out to the viewing radius, the
// other states the fire cone out to the engage reach.
void EnemyAIBehaviorTurret::drawDebugGeometry(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const
{
  const auto* data = dynamic_cast<const EnemyAIBehaviorDataTurret*>(p_Data);
  if (data == nullptr || data->m_Perception.getLive() == nullptr || data->m_Skeleton == nullptr ||
      data->m_RigBoneIndex == Skeleton::kNoBone)
    return;
  using Tessel::Core::DebugGeometry;
  glm::vec3 bone(0.0f);
  glm::quat orientation(1.0f, 0.0f, 0.0f, 0.0f);
  data->m_Skeleton->getBoneWorldPosition(data->m_RigBoneIndex, bone);
  data->m_Skeleton->getBoneWorldOrientation(data->m_RigBoneIndex, orientation);
  const glm::vec3 origin = bone + orientation * data->m_AimOriginOffset;
  const glm::vec3 aim = normalised(orientation * glm::vec3(0.0f, 0.0f, -1.0f));
  glm::vec3 toTarget(0.0f);
  glm::vec3 computedAim(0.0f);
  GameObject* target = data->getTargetGameObject();
  computeAimVectors(data, target, toTarget, computedAim);
  glm::vec3 targetPoint(0.0f);
  {
    // The target point as the aim computes it, from its own origin.
    glm::vec3 aimOrigin = bone;
    if (data->getState() != eEnemyState::Attack)
      aimOrigin += orientation * data->m_AimOriginOffset;
    targetPoint = aimOrigin + toTarget;
  }
  const eEnemyState state = data->getState();
  float length = data->m_Perception.getLive()->getVisualPerceptionRadius();
  if (state != eEnemyState::Idle)
    length = data->m_MaxEngageDistanceOverride >= 0.0f ? data->m_MaxEngageDistanceOverride : m_MaxEngageDistance;
  float angle = data->m_DetectionPitchAngle;
  if (state != eEnemyState::Idle)
    angle = isAlliedWithPlayer(data) ? data->m_FireConeAngle + kAlliedConeWidening : data->m_FireConeAngle;
  const float radians = glm::radians(angle);
  glm::vec4 colour(1.0f, 0.415f, 0.0f, 1.0f);
  if (state == eEnemyState::Attack)
    colour = DebugGeometry::RED;
  else if (state == eEnemyState::Idle)
    colour = DebugGeometry::GREEN;
  DebugGeometry* debug = DebugGeometry::getInstance();
  const float yaw = data->m_DetectionYawAngle;
  if (state == eEnemyState::Idle && yaw != 0.0f && yaw != data->m_DetectionPitchAngle)
  {
    // A four-sided pyramid: pitch about the bone's own X axis, yaw about the vertical.
    const glm::vec3 axisX = orientation * glm::vec3(1.0f, 0.0f, 0.0f);
    const glm::vec3 pitched = glm::angleAxis(radians, axisX) * aim;
    const glm::vec3 up(0.0f, 1.0f, 0.0f);
    const glm::vec3 d1 = glm::angleAxis(glm::radians(yaw), up) * pitched;
    const glm::vec3 d2 = glm::angleAxis(-glm::radians(yaw), up) * pitched;
    const glm::vec3 c1 = origin + length * d1;
    const glm::vec3 c2 = origin + length * d2;
    // These corners mirror the first two in the horizontal plane, as the pitch limit is the same
    // above and below the horizontal.
    const glm::vec3 c3 = origin + length * glm::vec3(d1.x, -d1.y, d1.z);
    const glm::vec3 c4 = origin + length * glm::vec3(d2.x, -d2.y, d2.z);
    for (const glm::vec3& corner : {c1, c2, c3, c4})
      debug->drawLine(origin, corner, colour, 1.0f);
    // Goes round the base as c1, c2, c4, c3; taking the corners by number would draw the
    // diagonals.
    debug->drawLine(c1, c2, colour, 1.0f);
    debug->drawLine(c2, c4, colour, 1.0f);
    debug->drawLine(c4, c3, colour, 1.0f);
    debug->drawLine(c3, c1, colour, 1.0f);
    return;
  }
  debug->drawCone(origin, aim, radians, length, colour);
  debug->drawLine(origin, targetPoint, DebugGeometry::GREEN, 1.0f);
}
} // namespace Vantrel
