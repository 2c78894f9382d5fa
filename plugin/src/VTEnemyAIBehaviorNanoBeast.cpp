/*
 * Moves an enemy along its route in straight flights at a set speed, and gives it a special first
 * attack when it leaves the route from a flight waypoint. The behaviour holds the settings, while
 * the data object holds the state of one enemy: the last waypoint flown to, an armed flag and a
 * pending leap. changeState arms the first flight, onRouteCustomMove carries it out frame by
 * frame, and onRouteCustomMoveArrived arms the next. Leaving the route brings the enemy back to
 * the navigation mesh and may mark a leap, which handleStateAttack then uses up.
 */
#include "VTEnemyAIBehaviorNanoBeast.h"

#include "VTActionSequences.h"
#include "VTMathUtil.h"
#include "VTWorldFrame.h"

#include "TesselCoreAINavigation.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselMath2.h"

#include <glm/geometric.hpp>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::RouteWaypoint;
using Tessel::Foundation::Name32;

const Name32 EnemyAIBehaviorNanoBeast::kTurnAwaySkill(0xB2EE4DEBu);
const Name32 EnemyAIBehaviorNanoBeast::kTurnProperty(0xA5AC9330u);
const Name32 EnemyAIBehaviorNanoBeast::kLeftRouteEvent(0x5D3F2DB9u);

namespace
{
// The flying beast is found by queries for airborne objects.
constexpr uint32_t kAirborneQueryFlag = 0x01000000u;
// Waypoints of this move type count as flights. changeState compares with it both to mark a leap
// attack and to decide whether the body can be unloaded.
constexpr uint32_t kMoveTypeSpecial = 3u;

// Dividing by a zero length would give NaN, so a vector of length 1e-8 or less comes back
// unchanged. For example, (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8), while a zero vector
// stays zero.
glm::vec3 unitOrSame(glm::vec3 p_Vector)
{
  const float length = glm::length(p_Vector);
  return length > 1e-8f ? p_Vector / length : p_Vector;
}
} // namespace

void EnemyAIBehaviorDescNanoBeast::setOwnDefaults()
{
  // World units per second: a frame of 0.02 s covers 2500 * 0.02 = 50 units.
  m_FlightSpeed = 2500.0f;
  m_NanoBeastValueA = 200.0f;
  m_DepartureSequence = Name32::Blank;
  m_ArrivalSequence = Name32::Blank;
  m_NanoBeastValueB = 1.0f;
  m_NanoBeastValueC = 1.0f;
}

void EnemyAIBehaviorDescNanoBeast::setToDefault()
{
  EnemyFamilyDesc::setToDefault();
  setOwnDefaults();
}

// The values are passed without names, so their order alone ties stored data to a field. Moving a
// line would make data written earlier load into the wrong fields.
void EnemyAIBehaviorDescNanoBeast::serialize(Tessel::Core::Serializer& p_Serializer)
{
  BaseEnemyAIBehaviorDesc::serialize(p_Serializer);
  p_Serializer.serialize(m_FlightSpeed);
  p_Serializer.serialize(m_NanoBeastValueA);
  p_Serializer.serialize(m_DepartureSequence);
  p_Serializer.serialize(m_ArrivalSequence);
  p_Serializer.serialize(m_NanoBeastValueB);
  p_Serializer.serialize(m_NanoBeastValueC);
}

// A reference is returned, so the case without a waypoint needs a static object that outlives the
// call. Until the first flight the position reads as the origin.
const glm::vec3& EnemyAIBehaviorDataNanoBeast::getLastFlightPosition() const
{
  static const glm::vec3 s_None(0.0f);
  return m_LastFlightWaypoint != nullptr ? m_LastFlightWaypoint->position : s_None;
}

const glm::quat& EnemyAIBehaviorDataNanoBeast::getLastFlightRotation() const
{
  static const glm::quat s_Identity(1.0f, 0.0f, 0.0f, 0.0f);
  return m_LastFlightWaypoint != nullptr ? m_LastFlightWaypoint->rotation : s_Identity;
}

// The list receives the addresses of the property objects, so they are static. One pair serves all
// data objects because it names getters and not an instance.
void EnemyAIBehaviorDataNanoBeast::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehaviorData::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataNanoBeast;
  static Tessel::Core::GenericReadOnlyPropertyConstRef<D, glm::vec3> s_Position(Name32(0xB31CB0D3u),
                                                                                &D::getLastFlightPosition);
  static Tessel::Core::GenericReadOnlyPropertyConstRef<D, glm::quat> s_Rotation(Name32(0xF0097D88u),
                                                                                &D::getLastFlightRotation);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Position, 0u});
  p_List.push_back(Tessel::Core::PropertyEntry{&s_Rotation, 0u});
}

bool EnemyAIBehaviorDataNanoBeast::onSkillInstanceStarted(Tessel::Core::SkillInstance* p_Instance)
{
  GameObject* beast = getActorGameObject();
  if (p_Instance != nullptr && p_Instance->getSkillName() == EnemyAIBehaviorNanoBeast::kTurnAwaySkill &&
      m_LastFlightWaypoint != nullptr && beast != nullptr)
  {
    // The skill starts facing away from the waypoint the beast flew to.
    const glm::vec3 from = beast->getWorldPosition();
    // Height is left out so that the beast turns level and does not pitch. With the beast at (10,
    // 5, 0) and the waypoint at (4, 0, 0), the difference is (6, 0, 0) and the direction (1, 0,
    // 0).
    const glm::vec3 away = unitOrSame(glm::vec3(from.x - m_LastFlightWaypoint->position.x, 0.0f,
                                                from.z - m_LastFlightWaypoint->position.z));
    beast->setWorldOrientation(Tessel::Math2::lookRotation(away, kUp));
  }
  return BaseEnemyAIBehaviorData::onSkillInstanceStarted(p_Instance);
}

// A virtual call made while the base is being constructed would not reach this class, so the own
// fields are copied in this body.
EnemyAIBehaviorNanoBeast::EnemyAIBehaviorNanoBeast(const Tessel::Core::ObjectDesc* p_Desc) : EnemyFamilyBehavior(p_Desc)
{
  if (p_Desc != nullptr)
    copyOwnFields(*p_Desc);
}

void EnemyAIBehaviorNanoBeast::copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc)
{
  // Any description of the family's layout serves; its type name is not asked.
  const auto* desc = dynamic_cast<const EnemyAIBehaviorDescNanoBeast*>(&p_Desc);
  if (desc == nullptr)
    return;
  m_FlightSpeed = desc->m_FlightSpeed;
  m_NanoBeastValueA = desc->m_NanoBeastValueA;
  m_DepartureSequence = desc->m_DepartureSequence;
  m_ArrivalSequence = desc->m_ArrivalSequence;
  m_NanoBeastValueB = desc->m_NanoBeastValueB;
  m_NanoBeastValueC = desc->m_NanoBeastValueC;
}

// The result is true even if the description has another layout and copyOwnFields took nothing
// from it.
bool EnemyAIBehaviorNanoBeast::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  BaseEnemyAIBehavior::initFromDescription(p_Desc);
  copyOwnFields(p_Desc);
  return true;
}

// The base part is written before the layout is tested, so a description of another type has
// already received it when false is returned.
bool EnemyAIBehaviorNanoBeast::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  BaseEnemyAIBehavior::saveToDescription(p_Desc);
  auto* desc = dynamic_cast<EnemyAIBehaviorDescNanoBeast*>(&p_Desc);
  if (desc == nullptr)
    return false;
  desc->setTypeName(Name32(EnemyAIBehaviorDescNanoBeast::kTypeName));
  desc->m_FlightSpeed = m_FlightSpeed;
  desc->m_NanoBeastValueA = m_NanoBeastValueA;
  desc->m_DepartureSequence = m_DepartureSequence;
  desc->m_ArrivalSequence = m_ArrivalSequence;
  desc->m_NanoBeastValueB = m_NanoBeastValueB;
  desc->m_NanoBeastValueC = m_NanoBeastValueC;
  return true;
}

void EnemyAIBehaviorNanoBeast::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  BaseEnemyAIBehavior::addPropertiesToList(p_List);
  using C = EnemyAIBehaviorNanoBeast;
  static Tessel::Core::GenericProperty<C, float> s_Speed(Name32(0x0B978DADu), &C::setFlightSpeed, &C::getFlightSpeed);
  static Tessel::Core::GenericProperty<C, float> s_A(Name32(0x85910FD6u), &C::setNanoBeastValueA, &C::getNanoBeastValueA);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_Departure(Name32(0x786961D4u), &C::setDepartureSequence,
                                                                      &C::getDepartureSequence);
  static Tessel::Core::GenericPropertyConstRef<C, Name32> s_Arrival(Name32(0x79EB72CDu), &C::setArrivalSequence,
                                                                    &C::getArrivalSequence);
  static Tessel::Core::GenericProperty<C, float> s_B(Name32(0xEAF74CF3u), &C::setNanoBeastValueB, &C::getNanoBeastValueB);
  static Tessel::Core::GenericProperty<C, float> s_C(Name32(0xEC795DECu), &C::setNanoBeastValueC, &C::getNanoBeastValueC);
  for (Tessel::Core::Property* property :
       std::initializer_list<Tessel::Core::Property*>{&s_Speed, &s_A, &s_Departure, &s_Arrival, &s_B, &s_C})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

// The waypoint is cleared because a pointer from an earlier run may be stale, and a match with it
// would make onRouteCustomMove skip the departure sequence and the turn.
bool EnemyAIBehaviorNanoBeast::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* data = familyData(p_Data))
    data->m_LastFlightWaypoint = nullptr;
  if (GameObject* beast = p_Component != nullptr ? p_Component->getGameObject() : nullptr)
    beast->addQueryFlags(kAirborneQueryFlag);
  return BaseEnemyAIBehavior::init(p_Component, p_Data);
}

const RouteWaypoint* EnemyAIBehaviorNanoBeast::currentWaypoint(const Data& p_Data)
{
  return p_Data.m_Route != nullptr ? p_Data.m_Route->getWaypointInfo(p_Data.getRouteWaypointIndex()) : nullptr;
}

// Flies one frame's distance. After the landing the flight is disarmed, so further calls leave the
// beast in place until the flight is armed again.
void EnemyAIBehaviorNanoBeast::onRouteCustomMove(Data* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  GameObject* beast = data != nullptr ? data->getActorGameObject() : nullptr;
  const RouteWaypoint* waypoint = data != nullptr ? currentWaypoint(*data) : nullptr;
  if (data == nullptr || !data->m_FlightArmed || beast == nullptr || waypoint == nullptr)
    return;
  const glm::vec3 heading = unitOrSame(waypoint->position - beast->getWorldPosition());
  // A waypoint other than the stored one marks the first frame of a new flight. Storing it keeps
  // later frames from repeating the sequence and the turn.
  if (waypoint != data->m_LastFlightWaypoint)
  {
    playSequenceOn(m_DepartureSequence, beast);
    beast->setWorldOrientation(Tessel::Math2::lookRotation(heading, kUp));
    data->m_LastFlightWaypoint = waypoint;
  }
  const glm::vec3 next = beast->getWorldPosition() + heading * (p_Seconds * m_FlightSpeed);
  // The dot product is the distance left along the heading after this step. With 100 units to go
  // and steps of 50, the first frame leaves 50 and moves on; the second leaves 0 and lands. A
  // beast already at the waypoint has a zero heading and lands at once.
  if (glm::dot(waypoint->position - next, heading) >= 1e-6f)
  {
    beast->setWorldPosition(next);
    return;
  }
  // This frame's flight would overshoot: the beast lands on the waypoint.
  beast->setWorldPosition(waypoint->position);
  beast->setWorldOrientation(waypoint->rotation);
  data->m_FlightArmed = false;
}

// The pose is set again here, so the beast stands exactly on the waypoint however far the flight
// had come. Arming comes last and readies the flight to the next waypoint.
void EnemyAIBehaviorNanoBeast::onRouteCustomMoveArrived(Data* p_Data, float p_Seconds)
{
  auto* data = familyData(p_Data);
  GameObject* beast = data != nullptr ? data->getActorGameObject() : nullptr;
  const RouteWaypoint* waypoint = data != nullptr ? currentWaypoint(*data) : nullptr;
  if (data == nullptr || beast == nullptr || waypoint == nullptr)
    return;
  playSequenceOn(m_ArrivalSequence, beast);
  beast->setWorldPosition(waypoint->position);
  beast->setWorldOrientation(waypoint->rotation);
  data->m_FlightArmed = true;
}

// The base is called last so that getState still gives the old state for the comparisons. A change
// that neither enters nor leaves the route only drops a pending leap.
bool EnemyAIBehaviorNanoBeast::changeState(Data* p_Data, eEnemyState p_State, AIComponent* p_Component)
{
  auto* data = familyData(p_Data);
  if (data == nullptr)
    return BaseEnemyAIBehavior::changeState(p_Data, p_State, p_Component);
  // Cleared on each change so that a leap marked for one attack cannot carry over to a later one.
  data->m_LeapAttackPending = false;
  GameObject* beast = data->getActorGameObject();
  auto* body = beast != nullptr ? beast->findComponent<Tessel::Core::CharacterControllerComponent>() : nullptr;
  const bool onRoute = data->getState() == eEnemyState::Route;
  if (onRoute && p_State != eEnemyState::Route)
  {
    if (p_State == eEnemyState::Attack && data->m_Route != nullptr)
    {
      const RouteWaypoint* waypoint = currentWaypoint(*data);
      data->m_LeapAttackPending = waypoint != nullptr && waypoint->moveType == kMoveTypeSpecial;
    }
    // Undoes the unload made on entering the route. Nothing records whether that happened, so the
    // call is made either way.
    if (body != nullptr)
      body->load();
    auto* node = beast != nullptr ? beast->findComponent<Tessel::Core::NodeComponent>() : nullptr;
    // Flights write the world position directly, so the agent is placed anew at the floor position
    // before the beast leaves its route.
    if (node != nullptr)
      Tessel::Core::PathFinder::getInstance()->placeAgent(beast, node->getWorldPositionOnFloor(), -1.0f);
    if (beast != nullptr && beast->isPropertyAnimated(kTurnProperty))
      beast->stopAnimatingProperty(kTurnProperty);
    captureHomeOnNavmesh(p_Component, data);
    if (beast != nullptr)
      beast->fireEvent(kLeftRouteEvent, nullptr);
  }
  else if (!onRoute && p_State == eEnemyState::Route)
  {
    if (ActorControllerComponent* controller = data->getActorController())
    {
      controller->removeActorFlags(1u);
      controller->removeActorFlags(0x8000000u);
    }
    // Starts as true, so a route without waypoints also counts as flights only. A single waypoint
    // of another type keeps the body: move types 3, 3, 1 give false.
    bool allSpecial = true;
    if (data->m_Route != nullptr)
    {
      for (uint32_t index = 0u; index < data->m_Route->getWaypointsCount(); ++index)
        allSpecial = allSpecial && data->m_Route->getWaypointInfo(index)->moveType == kMoveTypeSpecial;
    }
    // A route of flights only (or none at all) needs no walking body.
    if (allSpecial && body != nullptr)
      body->unload();
    data->m_FlightArmed = true;
  }
  return BaseEnemyAIBehavior::changeState(p_Data, p_State, p_Component);
}

// Without a live target nothing happens and a pending leap stays pending.
void EnemyAIBehaviorNanoBeast::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                                 bool p_KeepStrikeWait)
{
  auto* data = familyData(p_Data);
  if (data == nullptr || !data->hasLiveTarget())
    return;
  if (!data->m_LeapAttackPending)
  {
    // This returns at once when a home is already held, so the repeated call serves as a retry
    // after a search that found no navigable position.
    captureHomeOnNavmesh(p_Component, data);
    BaseEnemyAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
    return;
  }
  // If no skill can be chosen, the leap stays pending and the next call tries again.
  Tessel::Core::Skill* skill = selectAttackSkill(p_Component, data, 0.0f);
  if (skill == nullptr)
    return;
  Tessel::Core::SkillInstance* instance = activateSkill(p_Component, data, skill, true, false, 0u, nullptr);
  data->m_StrikeTimer = 0.0f;
  data->m_LeapAttackPending = false;
  GameObject* beast = data->getActorGameObject();
  if (GameObject* target = data->getTargetGameObject(); target != nullptr && beast != nullptr)
  {
    // The height difference is kept, so the beast also tilts towards a target above or below it.
    glm::vec3 toTarget = target->getWorldPosition() - beast->getWorldPosition();
    vec3Normalize(toTarget);
    beast->setWorldOrientation(Tessel::Math2::lookRotation(toTarget, kUp));
  }
  // The squared length is compared, so 1e-12 stands for a length of 1e-6. Movement left from
  // before is stopped both in the data and in the controller.
  if (instance != nullptr && glm::dot(data->moveDirection, data->moveDirection) >= 1e-12f)
  {
    data->moveDirection = glm::vec3(0.0f);
    data->moveDirectionDuration = 0.0f;
    if (ActorControllerComponent* controller = data->getActorController())
      controller->setMoveDirection(glm::vec3(0.0f), 0.0f, 0);
  }
  if (hasFlag(SkillBasedFlags::kRoamAfterEachAttack))
    data->m_RoamCountdown = -2.0f;
}

// p_Data must not be null; both callers test it first. An existing home is never replaced here.
void EnemyAIBehaviorNanoBeast::captureHomeOnNavmesh(AIComponent* p_Component, Data* p_Data)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  Tessel::Core::PathFinder* pathFinder = controller != nullptr ? controller->getPathFinder() : nullptr;
  GameObject* beast = p_Data->getActorGameObject();
  auto* node = beast != nullptr ? beast->findComponent<Tessel::Core::NodeComponent>() : nullptr;
  if (p_Data->m_HomeCaptured || pathFinder == nullptr || node == nullptr)
    return;
  const glm::vec3 floor = node->getWorldPositionOnFloor();
  glm::vec3 home = floor;
  if (!pathFinder->findNearestNavigablePosition(beast, floor, home, -1, 55, 55))
    return;
  glm::quat orientation(1.0f, 0.0f, 0.0f, 0.0f);
  if (GameObject* target = p_Data->hasLiveTarget() ? p_Data->getTargetGameObject() : nullptr)
  {
    // The direction runs from the navigable position and not from the beast, so that the facing
    // fits the stored place. The home fields are written only after the search has succeeded.
    glm::vec3 toTarget(target->getWorldPosition().x - home.x, 0.0f, target->getWorldPosition().z - home.z);
    vec3Normalize(toTarget);
    orientation = Tessel::Math2::lookRotation(toTarget, kUp);
  }
  p_Data->m_HomePosition = home;
  p_Data->m_HomeOrientation = orientation;
  p_Data->m_HomeCaptured = true;
}
} // namespace Vantrel
