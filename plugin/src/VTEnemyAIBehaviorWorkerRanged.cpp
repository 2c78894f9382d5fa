/*
 * Runs an enemy that walks to a named station object, mounts it, works it while aiming at a
 * target, and leaves it when the target comes close. The usual path is kGoToStation,
 * kTurnToStation, kMountStation, kOperateStation, kTurnToLeave, kDismountStation, and then Attack,
 * Idle or ReturnToBase. changeState performs the entry actions of a state, update calls the
 * matching handler each frame, and hits, alerts and started skills can cut the path short. The
 * behaviour object holds the distances and aim limits, while the per-actor data holds the station,
 * the engaged and attached flags and the pending return home. Attaching changes the station's
 * physics component, so a path that ends the hold has to go through detachFromStation.
 */
#include "VTEnemyAIBehaviorWorkerRanged.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselMath2.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::SkeletalAnimationComponent;
using Tessel::Foundation::Name32;
using Worker = EnemyAIBehaviorWorkerRanged;

const Name32 EnemyAIBehaviorWorkerRanged::kMountStationAnimation(0xD6F55E5Cu);
const Name32 EnemyAIBehaviorWorkerRanged::kDismountStationAnimation(0xDC93981Fu);
const Name32 EnemyAIBehaviorWorkerRanged::kOperateActionHint(0xCD5E55A7u);
const Name32 EnemyAIBehaviorWorkerRanged::kOperateAnimation(0x46F5C7B4u);
const Name32 EnemyAIBehaviorWorkerRanged::kCombatActionHint("combat");
// Serves as a marker as well as a hint: showsBackstabReaction compares the skeleton's current hint
// with it to tell whether the reaction is running.
const Name32 EnemyAIBehaviorWorkerRanged::kBackstabReactionHint(0xAA0F9F49u);
const Name32 EnemyAIBehaviorWorkerRanged::EventPlayerSpotted("EventPlayerSpotted");

namespace
{
// The station's physics bits while a worker's hand holds it.
constexpr uint32_t kHeldStationFlags = 0x88u;
constexpr uint32_t kMovingToStationActorFlag = 1u;
// In radians, about 2.9 degrees. It decides when a turning worker counts as lined up with its
// station.
constexpr float kFacingTolerance = 0.05f;
// In radians, about 5.7 degrees. An operating worker must be closer than this to its wanted yaw
// before a skill is chosen.
constexpr float kAimTolerance = 0.1f;
// A mount or dismount animation with less time than this left in its cycle counts as finished,
// which avoids comparing a float with exactly zero.
constexpr float kCycleEndEpsilon = 0.000001f;

// Brings an angle into the range from -pi to pi by whole turns, with both ends left as they are.
// For example, 3/2 pi becomes -1/2 pi. Differences of two yaws need this too: 170 minus -170
// degrees gives 340, which wraps to -20.
float wrapAngle(float p_Radians)
{
  while (p_Radians > Tessel::Math2::kPi)
    p_Radians -= Tessel::Math2::kTwoPi;
  while (p_Radians < -Tessel::Math2::kPi)
    p_Radians += Tessel::Math2::kTwoPi;
  return p_Radians;
}

float yawOf(const glm::quat& p_Rotation)
{
  return wrapAngle(Tessel::Math2::getYaw(p_Rotation, true).valueRadians());
}

// Tests the type name stored in the description, not its C++ class. A description can therefore
// pass here and still fail the cast to the worker's own class, which is why the callers cast again
// before they touch worker fields.
bool isWorkerDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const Tessel::Core::AIBehaviorDesc*>(&p_Desc);
  return desc != nullptr && desc->getTypeName() == Name32(EnemyAIBehaviorDescWorkerRanged::kTypeName);
}

bool isWorkerDataDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const Tessel::Core::AIBehaviorDataDesc*>(&p_Desc);
  return desc != nullptr && desc->getTypeName() == Name32(EnemyAIBehaviorDataWorkerRangedDesc::kTypeName);
}

SkeletalAnimationComponent* skeletalAnimationOf(GameObject* p_Actor)
{
  return p_Actor != nullptr ? p_Actor->findComponent<SkeletalAnimationComponent>() : nullptr;
}

// The action hint of the actor's skeleton as the enemy base's backstab reaction sets it.
bool showsBackstabReaction(EnemyAIBehaviorDataWorkerRanged& p_Data)
{
  // A missing controller ends the test before the skeleton is looked up.
  if (p_Data.getActorController() == nullptr)
    return false;
  SkeletalAnimationComponent* skeleton = skeletalAnimationOf(p_Data.getActorGameObject());
  return skeleton != nullptr && skeleton->getAnimationSelectorActionHint() == Worker::kBackstabReactionHint;
}

bool hasActiveSkill(const EnemyAIBehaviorDataWorkerRanged& p_Data)
{
  const ActorControllerComponent* controller = p_Data.getActorController();
  return controller != nullptr && controller->getCurrentSkillInstance() != nullptr;
}

void setActionHint(GameObject* p_Actor, Name32 p_Hint)
{
  if (SkeletalAnimationComponent* skeleton = skeletalAnimationOf(p_Actor))
    skeleton->setAnimationSelectorActionHint(p_Hint);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Descriptions.

void EnemyAIBehaviorDescWorkerRanged::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  // The three distances are in world units and are squared where they are compared, so they are
  // meant to be zero or more.
  m_CloseCombatDistance = 750.0f;
  m_StationTargetDistance = 2000.0f;
  m_WorkerTargetDistance = 1500.0f;
  // Degrees, low end in x and high end in y, measured as station yaw minus target heading. The
  // operate handler converts them to radians.
  m_AimYawLimits = glm::vec2(-30.0f, 60.0f);
  m_SkillSourceBehaviorName = Name32::Blank;
}

void EnemyAIBehaviorDescWorkerRanged::serialize(Tessel::Core::Serializer& p_Serializer)
{
  // The order of these calls is the layout of the stored data: base fields first, then the
  // worker's. Reordering or inserting a field changes how existing data is read.
  BaseEnemyAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_CloseCombatDistance);
  p_Serializer.serialize(m_StationTargetDistance);
  p_Serializer.serialize(m_WorkerTargetDistance);
  p_Serializer.serialize(m_AimYawLimits.x);
  p_Serializer.serialize(m_AimYawLimits.y);
  p_Serializer.serialize(m_SkillSourceBehaviorName);
}

void EnemyAIBehaviorDataWorkerRangedDesc::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  m_StationName = Name32::Blank;
}

void EnemyAIBehaviorDataWorkerRangedDesc::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_StationName);
}

// ---------------------------------------------------------------------------------------
// Per-actor data.

bool EnemyAIBehaviorDataWorkerRanged::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (!isWorkerDataDescription(p_Desc))
    return false;
  return BaseEnemyAIBehaviorData::initFromDescription(p_Desc);
}

bool EnemyAIBehaviorDataWorkerRanged::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isWorkerDataDescription(p_Desc))
    return false;
  return BaseEnemyAIBehaviorData::saveToDescription(p_Desc);
}

void EnemyAIBehaviorDataWorkerRanged::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehaviorData::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataWorkerRanged;
  // The property objects are function statics because the list keeps pointers to them. They are
  // shared by all actors and must outlive each list they are added to.
  static Tessel::Core::GenericPropertyConstRef<D, Name32> s_Station(Name32(0xD384D1E3u), &D::setStationName,
                                                                    &D::getStationName);
  static Tessel::Core::GenericProperty<D, bool> s_Engaged(Name32(0xD2DA6A89u), &D::setStationEngaged,
                                                          &D::getStationEngaged);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Station, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Engaged, 0u});
}

void EnemyAIBehaviorDataWorkerRanged::reset()
{
  // Goes through the setter so that the station pointer is dropped together with the name.
  setStationName(Name32::Blank);
  BaseEnemyAIBehaviorData::reset();
}

// Looks the station up in the main level and keeps name and pointer in step: if there is no level,
// the name is not valid or no object is found, both end up empty. Since a failed lookup stores
// Blank rather than the requested name, a later call with the same name searches again instead of
// stopping at the early return.
void EnemyAIBehaviorDataWorkerRanged::setStationName(const Name32& p_Name)
{
  if (p_Name == m_StationName)
    return;
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  Tessel::Core::Level* level = levels != nullptr ? levels->getMainLevel() : nullptr;
  m_Station = level != nullptr && p_Name.valid() ? level->getByName(p_Name) : nullptr;
  m_StationName = m_Station != nullptr ? p_Name : Name32::Blank;
}

// Gives the spot where the worker stands, 170 units along the station's own x axis and 50 along
// its z axis. An unrotated station at (1000, 0, 0) gives (1170, 0, 50). Without a station the
// result is the world origin, so callers check for a station before they move an actor there.
glm::vec3 EnemyAIBehaviorDataWorkerRanged::getStationMountPoint() const
{
  if (m_Station == nullptr)
    return glm::vec3(0.0f);
  const glm::quat& rotation = m_Station->getWorldOrientation();
  return m_Station->getWorldPosition() + 170.0f * Tessel::Math2::xAxis(rotation) + 50.0f * Tessel::Math2::zAxis(rotation);
}

// Called on entry to kOperateStation. It adds the held bits to the station's other physics flags,
// so 0x01 becomes 0x89, and names the actor as the left hand's attachment point.
void EnemyAIBehaviorDataWorkerRanged::attachToStation()
{
  auto* physics = m_Station != nullptr ? m_Station->findComponent<Tessel::Core::PhysicsSimulationComponent>() : nullptr;
  if (physics != nullptr)
  {
    physics->setFlags(physics->getFlags() | kHeldStationFlags);
    physics->initIKChains();
    GameObject* actor = getActorGameObject();
    physics->setLeftHandAttachmentPoint(actor != nullptr ? actor->getName() : Name32::Blank);
  }
  // Set even when the station has no physics component, so the flag tells that the worker has
  // taken up the station, not that the physics changed.
  m_AttachedToStation = true;
}

// Undoes attachToStation with the same steps in the same order. The mask clears the held bits
// whoever set them and leaves the rest, so 0x89 becomes 0x01. A second call just clears them
// again, and deinit relies on this by not testing the attached flag first.
void EnemyAIBehaviorDataWorkerRanged::detachFromStation()
{
  auto* physics = m_Station != nullptr ? m_Station->findComponent<Tessel::Core::PhysicsSimulationComponent>() : nullptr;
  if (physics != nullptr)
  {
    physics->setFlags(physics->getFlags() & ~kHeldStationFlags);
    physics->initIKChains();
    physics->setLeftHandAttachmentPoint(Name32::Blank);
  }
  m_AttachedToStation = false;
}

// Takes the worker off its station when a skill starts that does not belong to station work. The
// base is told of the skill afterwards, when the state has already changed.
bool EnemyAIBehaviorDataWorkerRanged::onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance)
{
  Tessel::Core::Skill* skill = p_Instance != nullptr ? p_Instance->getSkill() : nullptr;
  if (skill != nullptr && m_AttachedToStation)
  {
    GameObject* actor = getActorGameObject();
    auto* ai = actor != nullptr ? actor->findComponent<AIComponent>() : nullptr;
    auto* behavior = ai != nullptr ? dynamic_cast<BaseEnemyAIBehavior*>(ai->getAIBehavior()) : nullptr;
    // The skill counts as foreign when the actor's behaviour has no entry for it and it has no
    // valid cooldown alias. A skill borrowed from the skill source behaviour may have no entry
    // here, and then its cooldown alias is what keeps the worker at the station.
    if (behavior != nullptr && behavior->findSkillEntryIndex(skill->getName()) < 0 && !skill->getCooldownAlias().valid())
    {
      // The hold is released first because entering Attack does not do it.
      detachFromStation();
      behavior->changeState(this, eEnemyState::Attack, ai);
    }
  }
  return BaseEnemyAIBehaviorData::onSkillInstanceStarted(p_Instance);
}

// ---------------------------------------------------------------------------------------
// The behaviour.

EnemyAIBehaviorWorkerRanged::EnemyAIBehaviorWorkerRanged(const Tessel::Core::ObjectDesc* p_Desc)
    : EnemyFamilyBehavior(p_Desc, false)
{
  // The enemy base constructor has applied the description once; a second pass reads only a
  // worker's own description, with the worker's fields.
  if (p_Desc != nullptr && isWorkerDescription(*p_Desc))
    initFromDescription(*p_Desc);
}

void EnemyAIBehaviorWorkerRanged::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehavior::addPropertiesToList(p_List);
  using C = EnemyAIBehaviorWorkerRanged;
  // Function statics again, since the list stores their addresses; the values themselves are read
  // from and written to the behaviour object.
  static Tessel::Core::GenericProperty<C, float> s_Close(Name32(0xBCCE77D0u), &C::setCloseCombatDistance,
                                                         &C::getCloseCombatDistance);
  static Tessel::Core::GenericProperty<C, float> s_Station(Name32(0x7BDF5A78u), &C::setStationTargetDistance,
                                                           &C::getStationTargetDistance);
  static Tessel::Core::GenericProperty<C, float> s_Worker(Name32(0xF83023A1u), &C::setWorkerTargetDistance,
                                                          &C::getWorkerTargetDistance);
  static Tessel::Core::GenericPropertyConstRef<C, glm::vec2> s_Aim(Name32(0xA2F2C3E3u), &C::setAimYawLimits,
                                                                   &C::getAimYawLimits);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_Source(Name32(0x8A957C06u), &C::setSkillSourceBehaviorName,
                                                                   &C::getSkillSourceBehaviorName);
  for (Tessel::Core::Property* property :
       std::initializer_list<Tessel::Core::Property*>{&s_Close, &s_Station, &s_Worker, &s_Aim, &s_Source})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

bool EnemyAIBehaviorWorkerRanged::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  // A description of another type is refused before any field changes.
  if (!isWorkerDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::initFromDescription(p_Desc);
  // A description with the right type name but another class still counts as success; the worker's
  // fields then keep their present values.
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDescWorkerRanged*>(&p_Desc))
  {
    m_CloseCombatDistance = desc->m_CloseCombatDistance;
    m_StationTargetDistance = desc->m_StationTargetDistance;
    m_WorkerTargetDistance = desc->m_WorkerTargetDistance;
    m_AimYawLimits = desc->m_AimYawLimits;
    m_SkillSourceBehaviorName = desc->m_SkillSourceBehaviorName;
  }
  return true;
}

bool EnemyAIBehaviorWorkerRanged::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  if (!isWorkerDescription(p_Desc))
    return false;
  BaseEnemyAIBehavior::saveToDescription(p_Desc);
  // The header receives this behaviour's type name, the same name that isWorkerDescription tests
  // when the description is read back.
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescWorkerRanged*>(&p_Desc))
  {
    desc->m_CloseCombatDistance = m_CloseCombatDistance;
    desc->m_StationTargetDistance = m_StationTargetDistance;
    desc->m_WorkerTargetDistance = m_WorkerTargetDistance;
    desc->m_AimYawLimits = m_AimYawLimits;
    desc->m_SkillSourceBehaviorName = m_SkillSourceBehaviorName;
  }
  return true;
}

bool EnemyAIBehaviorWorkerRanged::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // A name no behaviour carries yet is looked up again at the next init.
  if (m_SkillSourceBehaviorName.valid() && m_SkillSourceBehavior == nullptr &&
      Tessel::Core::Singleton<Tessel::Core::AIBehaviorManager>::hasInstance())
    m_SkillSourceBehavior =
        Tessel::Core::Singleton<Tessel::Core::AIBehaviorManager>::getInstance()->getByName(m_SkillSourceBehaviorName);
  // Each start begins off the station. With the engaged flag cleared, update does not send the
  // worker to its station until kGoToStation is entered or the flag is set through its property.
  if (auto* data = familyData(p_Data))
  {
    data->m_StationEngaged = false;
    data->m_AttachedToStation = false;
    data->m_ReturnToBasePending = false;
  }
  // An AI that is already active gets its turn speed and combat hint here, ahead of the base
  // initialisation.
  if (p_Component != nullptr && p_Component->getAIActive())
    onActivate(p_Component, p_Data);
  return BaseEnemyAIBehavior::init(p_Component, p_Data);
}

void EnemyAIBehaviorWorkerRanged::onActivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  // The same 0.4 is restored by changeState when the worker leaves kOperateStation, so the two
  // values belong together.
  if (auto* controller = EnemyFamily::actorComponent<ActorControllerComponent>(p_Component))
    controller->setTurnSpringSmoothTime(0.4f);
  if (auto* skeleton = EnemyFamily::actorComponent<SkeletalAnimationComponent>(p_Component))
    skeleton->setAnimationSelectorActionHint(kCombatActionHint);
}

bool EnemyAIBehaviorWorkerRanged::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                         bool p_KeepTarget)
{
  // Frees the station's hand and flags so that it does not stay held by an actor whose behaviour
  // has ended. The attached flag is not tested, as detaching twice changes nothing more.
  if (auto* data = familyData(p_Data); data != nullptr && data->m_Station != nullptr)
    data->detachFromStation();
  BaseEnemyAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
  return true;
}

void EnemyAIBehaviorWorkerRanged::playOnce(GameObject* p_Actor, Name32 p_Animation)
{
  if (SkeletalAnimationComponent* skeleton = skeletalAnimationOf(p_Actor))
  {
    Tessel::Core::AnimationPlaybackInfo playback;
    // The animation stops on its last frame instead of looping. The mount and dismount handlers
    // look this instance up by name and read the time left in its cycle to learn that it is over.
    playback.mode = Tessel::Core::AnimationPlaybackInfo::kHoldLastFrame;
    playback.playCount = 1u;
    skeleton->playAnimation(p_Animation, Name32::Blank, playback, true);
  }
}

// Called each frame of the two turning states. It returns true once the actor's orientation
// matches the station's within the tolerance; until then it steers the controller and returns
// false. A missing station or actor also gives false, so the state does not advance.
bool EnemyAIBehaviorWorkerRanged::faceStation(EnemyAIBehaviorDataWorkerRanged& p_Data)
{
  GameObject* actor = p_Data.getActorGameObject();
  if (p_Data.m_Station == nullptr || actor == nullptr)
    return false;
  if (Tessel::Math2::equals(actor->getWorldOrientation(), p_Data.m_Station->getWorldOrientation(),
                            Tessel::Math2::Radian(kFacingTolerance)))
    return true;
  if (ActorControllerComponent* controller = p_Data.getActorController())
  {
    // This setter is given radians, while changeState passes degrees to setDesiredYaw. The two
    // calls are not interchangeable.
    controller->_setDesiredYaw(yawOf(p_Data.m_Station->getWorldOrientation()));
    controller->updateTurnDirection(true);
  }
  return false;
}

bool EnemyAIBehaviorWorkerRanged::seesTarget(const EnemyAIBehaviorDataWorkerRanged& p_Data)
{
  GameObject* actor = p_Data.getActorGameObject();
  GameObject* target = p_Data.getTargetGameObject();
  return actor != nullptr && target != nullptr &&
         actor->canSee(target, glm::vec3(0.0f, 150.0f, 0.0f), glm::vec3(0.0f, 100.0f, 0.0f));
}

// Runs the entry actions of the worker's states and then hands over to the base. The data still
// reports the old state throughout this method, which is how leaving kOperateStation is noticed.
// Data of another class goes straight to the base.
bool EnemyAIBehaviorWorkerRanged::changeState(Data* p_Data, eEnemyState p_State, AIComponent* p_Component)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataWorkerRanged*>(p_Data);
  if (data == nullptr)
    return BaseEnemyAIBehavior::changeState(p_Data, p_State, p_Component);
  ActorControllerComponent* controller = data->getActorController();
  GameObject* actor = data->getActorGameObject();
  if (data->getState() == kOperateStation)
  {
    // Operating uses a much quicker turn of 0.05, so the normal value is put back on the way out.
    // Entering kOperateStation again from itself sets the quick value afresh further down.
    if (controller != nullptr)
      controller->setTurnSpringSmoothTime(0.4f);
    // An operating worker leaves its station before it heads home.
    if (p_State == eEnemyState::ReturnToBase)
    {
      // The request is remembered while the worker turns and dismounts. The dismount handler then
      // asks for ReturnToBase again, and by then the state is kDismountStation, so the request
      // passes through unchanged.
      data->m_ReturnToBasePending = true;
      p_State = kTurnToLeave;
    }
  }
  GameObject* station = data->m_Station;
  // In degrees, as setDesiredYaw is used with degrees in the cases below.
  const float stationYaw = station != nullptr ? glm::degrees(yawOf(station->getWorldOrientation())) : 0.0f;
  switch (p_State)
  {
  case kGoToStation:
    if (station != nullptr && controller != nullptr)
    {
      controller->addActorFlags(kMovingToStationActorFlag);
      // The follow target is cleared before the walk is issued, so that the path leads to the
      // mount point and not after a followed actor.
      controller->setFollowTargetName(Name32::Blank);
      controller->moveTo(data->getStationMountPoint(), 1.5f * controller->getSpeedForMoveType(2u), true, -1.0f);
    }
    // From here on the worker is bound to the station: update sends it back whenever it falls into
    // Idle or one of the states from Route to Transition.
    if (station != nullptr)
      data->m_StationEngaged = true;
    break;
  case kTurnToStation:
    if (controller != nullptr)
    {
      controller->setTurnInterpolationTime(0.2f);
      controller->setTurnSpringSmoothTime(0.1f);
      if (station != nullptr)
        controller->setDesiredYaw(stationYaw);
      controller->updateTurnDirection(true);
    }
    break;
  case kMountStation:
    playOnce(actor, kMountStationAnimation);
    break;
  // While operating, the worker may be turned away from the station's yaw by its aim. It lines up
  // again before the dismount animation plays.
  case kTurnToLeave:
    if (controller != nullptr)
    {
      if (station != nullptr)
        controller->setDesiredYaw(stationYaw);
      controller->updateTurnDirection(true);
    }
    break;
  case kDismountStation:
    playOnce(actor, kDismountStationAnimation);
    // Replaces the operate hint, which would otherwise stay on the skeleton after the worker has
    // left.
    setActionHint(actor, kCombatActionHint);
    break;
  case kOperateStation:
    if (controller != nullptr)
    {
      controller->setTurnInterpolationTime(0.1f);
      controller->setTurnSpringSmoothTime(0.05f);
    }
    setActionHint(actor, kOperateActionHint);
    if (SkeletalAnimationComponent* skeleton = skeletalAnimationOf(actor))
      skeleton->playAnimation(kOperateAnimation, Name32::Blank, Tessel::Core::AnimationPlaybackInfo::DEFAULT, true);
    // Marks the worker as attached; skill, hit and alert handling all test that flag to decide
    // whether there is a hold to release.
    data->attachToStation();
    break;
  default:
    break;
  }
  return BaseEnemyAIBehavior::changeState(p_Data, p_State, p_Component);
}

// Settles the reaction pause, decides whether the worker must return to its station, runs the
// handler of the current state, and calls the base update last. Data of another class gets the
// base update alone.
void EnemyAIBehaviorWorkerRanged::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
  {
    BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
    return;
  }
  // The backstab reaction's pause: the hint goes back once it is over, and only when the
  // reaction's hint still shows. The worker's frame goes on meanwhile.
  if (data->m_ReactionPauseTime > 0.0f)
  {
    // The timer may pass zero: 0.3 left and a frame of 0.5 give -0.2. The hint is restored in that
    // frame, and the test above then skips the block in later ones.
    data->m_ReactionPauseTime -= p_Seconds;
    SkeletalAnimationComponent* skeleton = skeletalAnimationOf(data->getActorGameObject());
    if (data->m_ReactionPauseTime <= 0.0f && skeleton != nullptr &&
        skeleton->getAnimationSelectorActionHint() == kBackstabReactionHint)
      skeleton->setAnimationSelectorActionHint(data->m_SavedActionHint);
  }

  const eEnemyState state = data->getState();
  const auto value = static_cast<uint8_t>(state);
  // Relies on the numeric order of eEnemyState: Idle and each value from Route up to Transition
  // count as free to go back. A new enumerator placed in between would be included as well.
  const bool backToStation = state == eEnemyState::Idle || (value >= static_cast<uint8_t>(eEnemyState::Route) &&
                                                            value <= static_cast<uint8_t>(eEnemyState::Transition));
  // A running skill or a backstab reaction holds the return back until it is over. Without a
  // controller neither can be seen, and the worker goes at once.
  if (data->m_StationEngaged && data->m_Station != nullptr && backToStation &&
      (data->getActorController() == nullptr || (!hasActiveSkill(*data) && !showsBackstabReaction(*data))))
    changeState(data, kGoToStation, p_Component);

  // The state is read again, since the step above may just have changed it; a worker sent to its
  // station is handled in the same frame.
  switch (data->getState())
  {
  case kGoToStation:
    handleStateGoToStation(p_Component, *data, p_Seconds);
    break;
  case kTurnToStation:
    if (faceStation(*data))
      changeState(data, kMountStation, p_Component);
    break;
  case kMountStation:
    handleStateMountStation(p_Component, *data, p_Seconds);
    break;
  case kTurnToLeave:
    if (faceStation(*data))
    {
      // Released before the dismount starts, so the station's hand no longer follows the worker
      // while it steps away.
      data->detachFromStation();
      changeState(data, kDismountStation, p_Component);
    }
    break;
  case kDismountStation:
    handleStateDismountStation(p_Component, *data, p_Seconds);
    break;
  case kOperateStation:
    handleStateOperateStation(p_Component, *data, p_Seconds);
    break;
  default:
    break;
  }
  BaseEnemyAIBehavior::update(p_Component, p_Data, p_Seconds);
}

void EnemyAIBehaviorWorkerRanged::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                                    bool p_KeepStrikeWait)
{
  // The base goes first and may change the state, which is why the state is tested again before
  // the worker thinks of its station.
  BaseEnemyAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
  auto* data = dynamic_cast<EnemyAIBehaviorDataWorkerRanged*>(p_Data);
  if (data == nullptr || data->getState() != eEnemyState::Attack || data->m_Station == nullptr || hasActiveSkill(*data))
    return;
  GameObject* target = data->getTargetGameObject();
  GameObject* actor = data->getActorGameObject();
  if (target == nullptr || actor == nullptr)
    return;
  const glm::vec3& aim = target->getWorldPosition();
  // The target must be out of both ranges. With the defaults, a target 2500 from the station but
  // 1000 from the worker is still fought on foot. The engaged flag is not needed here, because
  // entering kGoToStation sets it.
  if (squaredDistance(aim, data->m_Station->getWorldPosition()) > m_StationTargetDistance * m_StationTargetDistance &&
      squaredDistance(aim, actor->getWorldPosition()) > m_WorkerTargetDistance * m_WorkerTargetDistance)
    changeState(data, kGoToStation, p_Component);
}

void EnemyAIBehaviorWorkerRanged::handleStateGoToStation(AIComponent* p_Component, EnemyAIBehaviorDataWorkerRanged& p_Data,
                                                         float p_Seconds)
{
  GameObject* target = p_Data.getTargetGameObject();
  GameObject* actor = p_Data.getActorGameObject();
  if (target != nullptr && actor != nullptr && p_Data.m_Station != nullptr && seesTarget(p_Data))
  {
    const glm::vec3& aim = target->getWorldPosition();
    // The counterpart of the test in handleStateAttack: either range is enough to turn back to
    // fighting, but the target must also be in sight. Both tests are strict, so a target exactly
    // on a limit triggers neither.
    if (squaredDistance(aim, p_Data.m_Station->getWorldPosition()) < m_StationTargetDistance * m_StationTargetDistance ||
        squaredDistance(aim, actor->getWorldPosition()) < m_WorkerTargetDistance * m_WorkerTargetDistance)
      changeState(&p_Data, eEnemyState::Attack, p_Component);
  }
  // The walk issued on entry has ended once the actor no longer follows its path.
  ActorControllerComponent* controller = p_Data.getActorController();
  if (controller != nullptr && controller->getActorState() != EnemyActorState::kFollowing)
    changeState(&p_Data, kTurnToStation, p_Component);
}

// Waits for the mount animation to reach its end and then starts operating. If the animation is no
// longer found, perhaps because another one replaced it, it is started again, so the worker does
// not operate without having mounted.
void EnemyAIBehaviorWorkerRanged::handleStateMountStation(AIComponent* p_Component,
                                                          EnemyAIBehaviorDataWorkerRanged& p_Data, float p_Seconds)
{
  GameObject* actor = p_Data.getActorGameObject();
  SkeletalAnimationComponent* skeleton = skeletalAnimationOf(actor);
  if (skeleton == nullptr)
    return;
  if (Tessel::Core::SkeletalAnimationInstance* mount = skeleton->isAnimationPlaying(kMountStationAnimation))
  {
    if (mount->getTimeToCycleEnd() < kCycleEndEpsilon)
      changeState(&p_Data, kOperateStation, p_Component);
    return;
  }
  playOnce(actor, kMountStationAnimation);
}

void EnemyAIBehaviorWorkerRanged::handleStateDismountStation(AIComponent* p_Component,
                                                             EnemyAIBehaviorDataWorkerRanged& p_Data, float p_Seconds)
{
  SkeletalAnimationComponent* skeleton = skeletalAnimationOf(p_Data.getActorGameObject());
  // Unlike mounting, a missing skeleton or animation counts as finished here, so leaving the
  // station does not depend on the animation being there.
  const Tessel::Core::SkeletalAnimationInstance* dismount =
      skeleton != nullptr ? skeleton->isAnimationPlaying(kDismountStationAnimation) : nullptr;
  if (dismount != nullptr && dismount->getTimeToCycleEnd() >= kCycleEndEpsilon)
    return;
  // Completes a return home that changeState put off when the worker was still operating.
  if (p_Data.m_ReturnToBasePending)
  {
    changeState(&p_Data, eEnemyState::ReturnToBase, p_Component);
    p_Data.m_ReturnToBasePending = false;
  }
  else
  {
    changeState(&p_Data, p_Data.hasLiveTarget() ? eEnemyState::Attack : eEnemyState::Idle, p_Component);
  }
}

// Keeps the worker at the mount point, turns it towards the target within the aim limits, and
// picks a skill once it is lined up. Aiming goes on without a target or during a skill, but the
// decisions after it do not.
void EnemyAIBehaviorWorkerRanged::handleStateOperateStation(AIComponent* p_Component,
                                                            EnemyAIBehaviorDataWorkerRanged& p_Data, float p_Seconds)
{
  GameObject* actor = p_Data.getActorGameObject();
  GameObject* station = p_Data.m_Station;
  if (actor == nullptr || station == nullptr)
    return;
  // A worker that is not engaged stays only as long as it has a target in sight. An engaged one
  // skips these tests and keeps its post without a target.
  if (!p_Data.m_StationEngaged)
  {
    if (p_Data.getTargetGameObject() == nullptr)
    {
      changeState(&p_Data, kDismountStation, p_Component);
      return;
    }
    if (!seesTarget(p_Data))
    {
      // The target is dropped before the dismount, because the end of the dismount asks for a live
      // target to choose between Attack and Idle.
      p_Data.setTargetByName(Name32::Blank);
      changeState(&p_Data, kDismountStation, p_Component);
      return;
    }
  }
  const float stationYaw = yawOf(station->getWorldOrientation());
  const glm::vec3 mountPoint = p_Data.getStationMountPoint();
  GameObject* target = p_Data.getTargetGameObject();
  // Without a target, a point one unit along the station's z axis takes its place, so the worker
  // looks out along the station.
  const glm::vec3 aim =
      target != nullptr ? target->getWorldPosition() : mountPoint + Tessel::Math2::zAxis(station->getWorldOrientation());
  const float heading = wrapAngle(Tessel::Math2::headingTo(mountPoint, aim).valueRadians());
  const float actorYaw = yawOf(actor->getWorldOrientation());
  // Positive when the heading is below the station's yaw. With limits of -30 and 60 degrees, a gap
  // of 20 is kept and the worker faces the target; 75 is cut to 60, -50 is raised to -30, and 120
  // gives 0. The offset is subtracted from the station's yaw to undo the sign.
  const float gap = wrapAngle(stationYaw - heading);
  const float lower = m_AimYawLimits.x * 0.017453292f;
  const float upper = m_AimYawLimits.y * 0.017453292f;
  // Beyond a quarter turn the station points straight ahead rather than at the nearest limit.
  const float offset = std::fabs(gap) > Tessel::Math2::kHalfPi ? 0.0f : gap < lower ? lower : std::min(gap, upper);
  const float desired = wrapAngle(stationYaw - offset);
  // Set each frame, so nothing that pushes the actor can move it off the station. The distance to
  // the target below is therefore measured from the mount point.
  actor->setWorldPosition(mountPoint);
  ActorControllerComponent* controller = p_Data.getActorController();
  if (controller != nullptr)
  {
    controller->_setDesiredYaw(desired);
    controller->updateTurnDirection(true);
  }
  // A running skill is allowed to finish: neither the close combat test nor a new choice is made
  // until it ends.
  if (target == nullptr || hasActiveSkill(p_Data))
    return;
  const float distanceSquared = squaredDistance(aim, actor->getWorldPosition());
  // With the default of 750, a target 600 away gives 360000 against 562500, and the worker gives
  // up the station to fight on foot.
  if (distanceSquared < m_CloseCombatDistance * m_CloseCombatDistance)
  {
    changeState(&p_Data, kTurnToLeave, p_Component);
    return;
  }
  // Compares the yaw read before this frame's turn with the limited yaw, not with the true
  // heading. A worker resting at an aim limit passes, even if the target lies further round.
  if (std::fabs(actorYaw - desired) >= kAimTolerance)
    return;
  // Another behaviour may supply the choice of skills, but it works on this worker's component and
  // data, and the worker itself activates the result. With no source, or one that is not an enemy
  // behaviour, the worker chooses for itself.
  auto* source = dynamic_cast<BaseEnemyAIBehavior*>(m_SkillSourceBehavior);
  BaseEnemyAIBehavior& chooser = source != nullptr ? *source : static_cast<BaseEnemyAIBehavior&>(*this);
  if (Tessel::Core::Skill* skill = chooser.selectAttackSkill(p_Component, &p_Data, distanceSquared))
    activateSkill(p_Component, &p_Data, skill, false, false, 0u, nullptr);
}

// Decides whether an attacker becomes the new target and which state follows. A worker with a live
// target keeps it and at most wakes from Idle; during a backstab reaction it may switch to the
// attacker all the same. The result is true on each path.
bool EnemyAIBehaviorWorkerRanged::reactToAttacker(AIComponent* p_Component, SkillBasedAIBehaviorData* p_Data,
                                                  GameObject* p_Attacker)
{
  auto* data = dynamic_cast<EnemyAIBehaviorDataWorkerRanged*>(p_Data);
  if (data == nullptr)
    return true;
  const bool reacting = showsBackstabReaction(*data);
  if (data->hasLiveTarget() && !reacting)
  {
    if (data->getState() == eEnemyState::Idle)
      changeState(data, eEnemyState::Attack, p_Component);
    return true;
  }
  auto* own = data->ownStats.getLive();
  auto* attackerStats = p_Attacker != nullptr ? p_Attacker->findComponent<Tessel::Core::CharacterStatsComponent>() : nullptr;
  // The attacker must have stats, be hostile and be attackable. Otherwise the target and state
  // stay as they were.
  if (own == nullptr || attackerStats == nullptr || !own->isHostileTowards(attackerStats) || !attackerStats->getAttackable())
    return true;
  // Node and stats must refer to the same actor, so both are brought up to date before the state
  // changes; a reference that already matches is left alone.
  if (data->targetNode.getLive() == nullptr || data->targetNode.getLive()->getGameObject() != p_Attacker)
    data->targetNode = p_Attacker->getComponent<Tessel::Core::NodeComponent>();
  if (data->targetStats.getLive() != attackerStats)
    data->targetStats = p_Attacker->getComponent<Tessel::Core::CharacterStatsComponent>();
  eEnemyState next = eEnemyState::Attack;
  GameObject* actor = data->getActorGameObject();
  if (data->m_Station != nullptr)
  {
    const bool far = actor != nullptr && squaredDistance(actor->getWorldPosition(), p_Attacker->getWorldPosition()) >
                                             m_CloseCombatDistance * m_CloseCombatDistance;
    // The order decides. A worker not yet engaged heads for its station if the attacker is far,
    // for example 900 away with a limit of 750. Otherwise a backstab reaction means fighting on
    // foot, and an attached worker stays at its station. If none applies, Attack stands.
    if (!data->m_StationEngaged && far)
      next = kGoToStation;
    else if (reacting)
      next = eEnemyState::Attack;
    else if (data->m_AttachedToStation)
      next = kOperateStation;
  }
  changeState(data, next, p_Component);
  return true;
}

void EnemyAIBehaviorWorkerRanged::onAlertEvent(AIComponent* p_Component, Data* p_Data)
{
  if (auto* data = dynamic_cast<EnemyAIBehaviorDataWorkerRanged*>(p_Data); data != nullptr && data->m_AttachedToStation)
  {
    // An alert skips the turn and the dismount animation, so the hold is released here. An engaged
    // worker that is still Idle at the next update is sent to its station again.
    data->detachFromStation();
    changeState(data, eEnemyState::Idle, p_Component);
  }
  BaseEnemyAIBehavior::onAlertEvent(p_Component, p_Data);
}

bool EnemyAIBehaviorWorkerRanged::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                                   Tessel::Core::GameMessage* p_Message,
                                                   Tessel::Core::GameMessageHitEntry* p_Entry,
                                                   Tessel::Core::SkillInstance* p_Skill,
                                                   Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  EnemyFamily::handleHitWithPlainReaction(*this, p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  // The behaviour gets the victim's controller rather than its data, so the data is looked up from
  // there. The type test then leaves out data that reports another type, even if the cast
  // succeeds.
  auto* data = dynamic_cast<EnemyAIBehaviorDataWorkerRanged*>(EnemyFamily::victimData(p_Victim));
  if (data == nullptr || data->getTypeID() != EnemyTypeID::kWorkerRanged)
    return true;
  const eEnemyState state = data->getState();
  // A hit in one of these states breaks off the station work directly, without the remaining turn
  // or dismount. In kDismountStation the hold may already be released, hence the test of the
  // attached flag.
  if (state == kTurnToLeave || state == kDismountStation || state == kOperateStation)
  {
    if (data->m_AttachedToStation)
      data->detachFromStation();
    changeState(data, data->hasLiveTarget() ? eEnemyState::Attack : eEnemyState::Idle, data->getAIComponent());
  }
  return true;
}

bool EnemyAIBehaviorWorkerRanged::onGameMessage(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                                Tessel::Core::GameMessage* p_Message)
{
  // Bit 2 of the message type must be set and the source must be a player for the event to fire.
  // The base receives the message in either case, including a null one.
  if (p_Message != nullptr && (p_Message->getMessageType() & 2u) != 0u && p_Message->m_Source != nullptr &&
      p_Message->m_Source->_isPlayer())
  {
    GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
    fireEvent(EventPlayerSpotted, new Tessel::Core::EventArgs(actor, Name32::Blank, 0u));
  }
  return BaseEnemyAIBehavior::onGameMessage(p_Component, p_Data, p_Message);
}

float EnemyAIBehaviorWorkerRanged::getFollowSpeed(AIComponent* p_Component, Data* p_Data)
{
  return EnemyFamily::plainFollowSpeed(*this, p_Data);
}
} // namespace Vantrel
