// The skill-based per-actor data: its reflected properties, its description, the copy from
// another actor's data and the target, visibility and shield upkeep.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreAINavigation.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreLevel.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "VTShieldItemData.h"

#include <glm/glm.hpp>

#include <memory>
#include <vector>

namespace Vantrel
{
using Tessel::Core::GameObject;
using Tessel::Core::Property;
using Tessel::Core::PropertyEntry;
using Tessel::Core::PropertyList;
using Tessel::Core::Serializer;
using Tessel::Foundation::Name32;

namespace
{
using D = SkillBasedAIBehaviorData;

// One table of property objects serves every SkillBasedAIBehaviorData. The objects hold only a
// key, names and member pointers; the instance to work on is supplied separately by
// addPropertiesToList. The unique_ptrs keep ownership, so callers may hold the raw pointers but
// must not delete them.
const std::vector<std::unique_ptr<Property>>& dataProperties()
{
  using namespace Tessel::Core;
  // The lambda runs once, on the first call, and the vector is not changed afterwards, so the
  // returned reference and the pointers in it stay valid until the program ends.
  static const std::vector<std::unique_ptr<Property>> s_Properties = [] {
    std::vector<std::unique_ptr<Property>> l;
    l.emplace_back(new GenericBitMaskProperty<D, unsigned int>(Name32(0xA2134F6Au), kSkillSlotNames, &D::setAllowedSkills,
                                                               &D::getAllowedSkills));
    l.emplace_back(new GenericBitMaskProperty<D, unsigned int>(Name32(0x3B6BA6CDu), kSkillSlotNames,
                                                               &D::setAllowedDefensiveSkills, &D::getAllowedDefensiveSkills));
    // The entries built as GenericReadOnlyProperty have a getter and no setter: member count,
    // distance, usable skill, visibility and current defensive probability are results the data
    // works out or keeps up itself.
    l.emplace_back(new GenericReadOnlyProperty<D, unsigned int>(Name32(0x13BCE86Du), &D::getGroupMemberCount));
    // The getter returns the modifier after buffs, so a value read through this property can
    // differ from the stored MoveSpeedModifier.
    l.emplace_back(new GenericProperty<D, float>(Name32(0xC662E72Du), &D::setMoveSpeedModifierProperty, &D::getMoveSpeedModifier));
    // The ConstRef variant fits accessors that take and return a const reference; GenericProperty
    // fits those that work by value. Changing an accessor's signature means changing the property
    // class here too.
    l.emplace_back(new GenericPropertyConstRef<D, Name32>(Name32(0xBAE57CAEu), &D::setActorDieActionSequenceName,
                                                          &D::getActorDieActionSequenceName));
    l.emplace_back(new GenericReadOnlyProperty<D, float>(Name32(0xAB79AFF8u), &D::getDistanceToTarget));
    l.emplace_back(new GenericReadOnlyProperty<D, bool>(Name32(0xC049E01Du), &D::getHasUsableSkill));
    l.emplace_back(new GenericProperty<D, float>(Name32(0x7EFDD516u), &D::setAttackSpeedModifier, &D::getAttackSpeedModifier));
    l.emplace_back(new GenericReadOnlyProperty<D, bool>(Name32(0xBD453F52u), &D::getCanSeeCurrentEnemy));
    // Reading gives the name of the object currently targeted, not a stored name, so it turns
    // blank once the target is gone.
    l.emplace_back(new GenericProperty<D, Name32>(Name32(0x337CA34Fu), &D::setCurrentEnemy, &D::getCurrentEnemy));
    l.emplace_back(new GenericProperty<D, Name32>(Name32(0xA4E98CA3u), &D::setCurrentOverrideEnemy, &D::getCurrentOverrideEnemy));
    l.emplace_back(new GenericBitMaskProperty<D, unsigned int>(Name32(0xC5B5247Fu), kGroupSlotNames, &D::setGroup, &D::getGroup));
    l.emplace_back(new GenericProperty<D, Name32>(Name32(0x6A2C1054u), &D::setRouteName, &D::getRouteName));
    l.emplace_back(new GenericProperty<D, unsigned int>(Name32(0xBF0E7348u), &D::setRouteWaypointIndex, &D::getRouteWaypointIndex));
    l.emplace_back(new GenericPropertyConstRef<D, glm::vec2>(Name32(0x460718F5u), &D::setRouteSpeedModifier,
                                                             &D::getRouteSpeedModifier));
    l.emplace_back(new GenericBitMaskProperty<D, unsigned int>(Name32(0x692EAFA1u), kHitZoneEnumNames,
                                                               &D::setShieldCoveredHitZones, &D::getShieldCoveredHitZones));
    l.emplace_back(new GenericBitMaskProperty<D, unsigned int>(Name32(0xACD82C61u), kAttackDirectionNames,
                                                               &D::setShieldBlockingDirection, &D::getShieldBlockingDirection));
    l.emplace_back(new GenericBitMaskProperty<D, unsigned int>(Name32(0xC443D2F3u), kAttackDirectionNames,
                                                               &D::setShieldFullCoverDirection, &D::getShieldFullCoverDirection));
    l.emplace_back(new GenericProperty<D, float>(Name32(0x09489B59u), &D::setShieldCurrentDurability,
                                                 &D::getShieldCurrentDurability));
    l.emplace_back(new GenericPropertyConstRef<D, glm::vec2>(Name32(0x0C3570F3u), &D::setShieldAngleRange, &D::getShieldAngleRange));
    l.emplace_back(new GenericPropertyConstRef<D, Name32>(Name32(0xB22DF1A4u), &D::setShieldBoneName, &D::getShieldBoneName));
    l.emplace_back(new GenericProperty<D, float>(Name32(0xB913FC19u), &D::setShieldYawOffset, &D::getShieldYawOffset));
    l.emplace_back(new GenericProperty<D, float>(Name32(0x8C88B4C8u), &D::setDefensiveSkillProbabilityBase,
                                                 &D::getDefensiveSkillProbabilityBase));
    l.emplace_back(new GenericReadOnlyProperty<D, float>(Name32(0x5A4A5CC2u), &D::getDefensiveSkillProbabilityCurrent));
    l.emplace_back(new GenericProperty<D, float>(Name32(0x518241CDu), &D::setEvadeCurrentProbability,
                                                 &D::getEvadeCurrentProbability));
    l.emplace_back(new GenericPropertyConstRef<D, glm::vec2>(Name32(0xF8BF8CEEu), &D::setStrikeIntervalModifier,
                                                             &D::getStrikeIntervalModifier));
    l.emplace_back(new GenericProperty<D, bool>(Name32(0x98216C41u), &D::setBehaviorPaused, &D::getBehaviorPaused));
    // This mask is an unsigned char, unlike the other masks of this table, because the override's
    // accessors use that width; the template argument has to follow them.
    l.emplace_back(new GenericBitMaskProperty<D, unsigned char>(Name32(0x6BBEF7E7u), kTrackingDirectionNames,
                                                                &D::setAllowedTrackingDirectionsOverride,
                                                                &D::getAllowedTrackingDirectionsOverride));
    return l;
  }();
  return s_Properties;
}
} // namespace

// This property is kept out of dataProperties(), so addPropertiesToList does not report it; code
// that wants it has to ask for it here. The object is static and shared, so the caller supplies
// the instance and must not delete the pointer.
Tessel::Core::Property* SkillBasedAIBehaviorData::getTimeUntilNextStrikeProperty()
{
  static Tessel::Core::GenericReadOnlyProperty<D, float> s_Property(Name32(0x35D07832u), &D::getTimeUntilNextStrike);
  return &s_Property;
}

namespace
{
// The comma expression calls both functions for their side effect, so the tables are built during
// static initialisation and not in the middle of play. The name strings they use are defined in
// another source file, but those are pointers set to literals, which are ready before any dynamic
// initialisation runs; the order of the files therefore does not matter.
const bool s_DataPropertiesBuilt = (dataProperties(), SkillBasedAIBehaviorData::getTimeUntilNextStrikeProperty(), true);
}

// ---------------------------------------------------------------------------------------
// Description.

void SkillBasedAIBehaviorDataDesc::setToDefault()
{
  // One bit stands for one skill slot. kSkillSlotNames lists None and 32 slots, so a 32-bit mask
  // with all bits set allows every slot, and a mask of 0 allows none.
  AllowedSkills = 0xFFFFFFFFu;
  AllowedDefensiveSkills = 0xFFFFFFFFu;
  ActionMask = 0xFFFFFFFFu;
  MoveSpeedModifier = 1.0f;
  ActorDieActionSequenceName = Name32::Blank;
  AttackSpeedModifier = 1.0f;
  CurrentOverrideEnemy = Name32::Blank;
  // Zero means a member of no group, and the shield masks below start the same way with no zone
  // and no direction chosen.
  Group = 0u;
  ShieldCoveredHitZones = 0u;
  ShieldBlockingDirection = 0u;
  ShieldFullCoverDirection = 0u;
  ShieldAngleRange = glm::vec2(0.0f);
  ShieldBoneName = Name32::Blank;
  ShieldYawOffset = 0.0f;
  DefensiveSkillProbabilityBase = 0.0f;
  EvadeCurrentProbability = 0.0f;
  StrikeIntervalModifier = glm::vec2(1.0f, 1.0f);
}

void SkillBasedAIBehaviorDataDesc::serialize(Serializer& p_Serializer)
{
  // The base part comes first, then the fields in a fixed order. No field names or tags are
  // written here, so this order is the stream layout: moving, adding or removing a line changes
  // how existing data is read.
  Tessel::Core::AIBehaviorDataDesc::serialize(p_Serializer);
  p_Serializer.serialize(AllowedSkills);
  p_Serializer.serialize(AllowedDefensiveSkills);
  p_Serializer.serialize(ActionMask);
  p_Serializer.serialize(MoveSpeedModifier);
  p_Serializer.serialize(ActorDieActionSequenceName);
  p_Serializer.serialize(AttackSpeedModifier);
  p_Serializer.serialize(CurrentOverrideEnemy);
  p_Serializer.serialize(Group);
  p_Serializer.serialize(ShieldCoveredHitZones);
  p_Serializer.serialize(ShieldBlockingDirection);
  p_Serializer.serialize(ShieldFullCoverDirection);
  // The vector goes through as two floats, x then y.
  serializeVec2(p_Serializer, ShieldAngleRange);
  p_Serializer.serialize(ShieldBoneName);
  p_Serializer.serialize(ShieldYawOffset);
  // Only the base probability is stored; the current one is rebuilt from it in
  // initFromDescription.
  p_Serializer.serialize(DefensiveSkillProbabilityBase);
  p_Serializer.serialize(EvadeCurrentProbability);
  serializeVec2(p_Serializer, StrikeIntervalModifier);
}

// ---------------------------------------------------------------------------------------
// Data.

SkillBasedAIBehaviorData::SkillBasedAIBehaviorData() = default;

SkillBasedAIBehaviorData::~SkillBasedAIBehaviorData()
{
  // Messages still in flight point back at this data and its skill instance.
  Tessel::Core::GameMessageManager::getInstance()->removeMessagesByCreator(this);
  // The handles are dropped in the destructor body, while all members still exist; the members'
  // own destructors run only after it.
  actorController = nullptr;
  targetNode = nullptr;
  targetStats = nullptr;
  ownStats = nullptr;
  deferredGearPiece = nullptr;
}

Name32 SkillBasedAIBehaviorData::getTypeName() const
{
  // createDescriptionObject puts this same name on the description, which ties the description to
  // this type.
  static const Name32 s_TypeName(0x1D0BA3A6u);
  return s_TypeName;
}

void SkillBasedAIBehaviorData::addPropertiesToList(PropertyList& p_List) const
{
  // Each entry pairs a shared property with the address of this object, so a list must not be used
  // after the data is destroyed. Entries are appended; what the list already holds stays in it.
  for (const auto& property : dataProperties())
    p_List.push_back(PropertyEntry{property.get(), reinterpret_cast<uintptr_t>(this)});
}

// Returns true for a description of another type as well, in which case nothing is changed. The
// result therefore does not tell whether values were taken over.
bool SkillBasedAIBehaviorData::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const SkillBasedAIBehaviorDataDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  AllowedSkills = desc->AllowedSkills;
  AllowedDefensiveSkills = desc->AllowedDefensiveSkills;
  // The mask goes in through its setter and is kept in m_EnemyFlags, the field that
  // saveToDescription and copyFrom read it back from.
  setActionMask(desc->ActionMask);
  MoveSpeedModifier = desc->MoveSpeedModifier;
  ActorDieActionSequenceName = desc->ActorDieActionSequenceName;
  AttackSpeedModifier = desc->AttackSpeedModifier;
  // The setter is used here because the name alone is not enough: it also looks up the object in
  // the main level and stores it in overrideEnemyObject.
  setCurrentOverrideEnemy(desc->CurrentOverrideEnemy);
  m_GroupBits = desc->Group;
  ShieldCoveredHitZones = desc->ShieldCoveredHitZones;
  ShieldBlockingDirection = desc->ShieldBlockingDirection;
  ShieldFullCoverDirection = desc->ShieldFullCoverDirection;
  ShieldAngleRange = desc->ShieldAngleRange;
  ShieldBoneName = desc->ShieldBoneName;
  ShieldYawOffset = desc->ShieldYawOffset;
  DefensiveSkillProbabilityBase = desc->DefensiveSkillProbabilityBase;
  // The current probability starts at the base, so a description with 0.25 gives 0.25 for both.
  // Whatever the current value had grown to before is discarded.
  DefensiveSkillProbabilityCurrent = desc->DefensiveSkillProbabilityBase;
  EvadeCurrentProbability = desc->EvadeCurrentProbability;
  StrikeIntervalModifier = desc->StrikeIntervalModifier;
  return true;
}

// The counterpart of initFromDescription, with the same answer of true for a foreign type. Target,
// route, current shield durability and current defensive probability are running state and are not
// written here. A new field has to be added in both methods, in setToDefault and in serialize.
bool SkillBasedAIBehaviorData::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  auto* desc = dynamic_cast<SkillBasedAIBehaviorDataDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  desc->AllowedSkills = AllowedSkills;
  desc->AllowedDefensiveSkills = AllowedDefensiveSkills;
  desc->ActionMask = m_EnemyFlags;
  // The stored field is written, not getMoveSpeedModifier(). With a stored 1.0 and a buff that
  // halves it, the getter gives 0.5; saving that would apply the buff a second time after loading.
  desc->MoveSpeedModifier = MoveSpeedModifier;
  desc->ActorDieActionSequenceName = ActorDieActionSequenceName;
  desc->AttackSpeedModifier = AttackSpeedModifier;
  desc->CurrentOverrideEnemy = CurrentOverrideEnemy;
  desc->Group = m_GroupBits;
  desc->ShieldCoveredHitZones = ShieldCoveredHitZones;
  desc->ShieldBlockingDirection = ShieldBlockingDirection;
  desc->ShieldFullCoverDirection = ShieldFullCoverDirection;
  desc->ShieldAngleRange = ShieldAngleRange;
  desc->ShieldBoneName = ShieldBoneName;
  desc->ShieldYawOffset = ShieldYawOffset;
  desc->DefensiveSkillProbabilityBase = DefensiveSkillProbabilityBase;
  desc->EvadeCurrentProbability = EvadeCurrentProbability;
  desc->StrikeIntervalModifier = StrikeIntervalModifier;
  return true;
}

// Creates a description that carries the type name only; the values of this object get into it
// through saveToDescription.
Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> SkillBasedAIBehaviorData::createDescriptionObject() const
{
  Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> desc(new SkillBasedAIBehaviorDataDesc());
  desc->setTypeName(getTypeName());
  return desc;
}

// Takes over the links to actor and target, the override enemy, the group bits, the action mask
// and two timers. Skill masks, speed and strike modifiers, shield values and probabilities stay as
// they are in this object. A false result means that nothing was copied.
bool SkillBasedAIBehaviorData::copyFrom(const Tessel::Core::AIBehaviorData* p_Other)
{
  // The type number is checked before the cast, and both have to agree. The null test must stand
  // first because isType is called on the pointer.
  if (p_Other == nullptr || !(p_Other->isType(3u) || p_Other->isType(0x40001u)))
    return false;
  const auto* other = dynamic_cast<const SkillBasedAIBehaviorData*>(p_Other);
  if (other == nullptr)
    return false;
  setActionMask(other->m_EnemyFlags);
  m_GroupBits = other->m_GroupBits;
  targetNode = other->targetNode;
  targetStats = other->targetStats;
  // After this and the next line both data objects refer to the same actor, and getActorGameObject
  // gives the same object for both.
  ownStats = other->ownStats;
  actorController = other->actorController;
  // Name and object are copied as a pair, without setCurrentOverrideEnemy, so no second lookup in
  // the level can make them differ from the source.
  CurrentOverrideEnemy = other->CurrentOverrideEnemy;
  overrideEnemyObject = other->overrideEnemyObject;
  ActorDieActionSequenceName = other->ActorDieActionSequenceName;
  timeInState = other->timeInState;
  moveDirectionTime = other->moveDirectionTime;
  return true;
}

void SkillBasedAIBehaviorData::reset()
{
  // Messages made by this data are taken out of the manager as well as out of the own list, so
  // that none sent before the reset arrives in the fresh state.
  Tessel::Core::GameMessageManager::getInstance()->removeMessagesByCreator(this);
  pendingMessages.clear();
  Tessel::Core::AIBehaviorData::reset();
  m_CurrentState = 0u;
  if (m_GroupController != nullptr)
  {
    // Unregistering needs the controller pointer, so it is cleared only afterwards. That also
    // keeps a second reset from unregistering again and makes getGroupMemberCount return 0. The
    // actor passed here can be null if its controller is no longer live.
    m_GroupController->unregister(getActorGameObject(), this);
    m_GroupController = nullptr;
  }
  cachedCameraProperties.clear();
  // clear() keeps the allocated memory; shrink_to_fit asks the vector to give it back, which the
  // standard allows it to ignore.
  cachedCameraProperties.shrink_to_fit();
  activeCameraSettings.clear();
  activeCameraSettings.shrink_to_fit();
  cameraObject = nullptr;
}

// ---------------------------------------------------------------------------------------
// Property helpers.

uint32_t SkillBasedAIBehaviorData::getGroupMemberCount() const
{
  return m_GroupController != nullptr ? m_GroupController->getMemberCount() : 0u;
}

GameObject* SkillBasedAIBehaviorData::getActorGameObject() const
{
  // The handle can outlive the controller, so the live pointer is fetched on each call and not
  // kept. Callers have to expect null.
  Tessel::Core::ActorControllerComponent* controller = actorController.getLive();
  return controller != nullptr ? controller->getGameObject() : nullptr;
}

GameObject* SkillBasedAIBehaviorData::getTargetGameObject() const
{
  // Works like getActorGameObject, but from the target's node; null means that there is no target
  // or that it is gone.
  Tessel::Core::NodeComponent* node = targetNode.getLive();
  return node != nullptr ? node->getGameObject() : nullptr;
}

// Returns -1 when actor or target is missing. A real distance is never negative, but -1 passes any
// "closer than" test, so test for it first. Height counts too: an offset of (3, 4, 0) gives 5.
float SkillBasedAIBehaviorData::getDistanceToTarget() const
{
  GameObject* target = getTargetGameObject();
  GameObject* actor = getActorGameObject();
  if (target == nullptr || actor == nullptr)
    return -1.0f;
  return glm::length(target->getWorldPosition() - actor->getWorldPosition());
}

float SkillBasedAIBehaviorData::getMoveSpeedModifier() const
{
  // The buff manager gets a local copy by reference and adjusts that, so the stored value stays
  // free of buffs however often this is called. Without a live controller the stored value is
  // returned unchanged.
  float modifier = MoveSpeedModifier;
  if (actorController.getLive() != nullptr)
    Tessel::Core::BuffManager::calculateMoveSpeedModifier(getActorGameObject(), modifier);
  return modifier;
}

Name32 SkillBasedAIBehaviorData::getCurrentEnemy() const
{
  GameObject* target = getTargetGameObject();
  return target != nullptr ? target->getName() : Name32::Blank;
}

void SkillBasedAIBehaviorData::setCurrentOverrideEnemy(Name32 p_Name)
{
  // The name is stored before the level is looked up, so it is kept even when there is no main
  // level. In that case overrideEnemyObject is left as it was.
  CurrentOverrideEnemy = p_Name;
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return;
  // A blank name clears the object without asking the level.
  overrideEnemyObject = p_Name.valid() ? level->getByName(p_Name) : nullptr;
}

Name32 SkillBasedAIBehaviorData::getRouteName() const
{
  return m_Route != nullptr ? m_Route->getName() : Name32::Blank;
}

void SkillBasedAIBehaviorData::setRouteName(Name32 p_Name)
{
  m_Route = Tessel::Core::RouteManager::getInstance()->getByName(p_Name);
  // Step and direction start over on each call, also when the same route is set again.
  m_RouteStep = 0;
  m_RouteDirection = 1;
  m_RouteActive = true;
}

void SkillBasedAIBehaviorData::setRouteWaypointIndex(uint32_t p_Index)
{
  if (m_Route == nullptr)
    return;
  const uint32_t count = m_Route->getWaypointsCount();
  // A route without waypoints has no index to hold.
  if (count == 0u)
    return;
  // An index past the end becomes the last waypoint: with 5 waypoints, 9 turns into 4. The zero
  // check above has to stay in front, because count - 1u would wrap to 4294967295 and let any
  // index through.
  const uint32_t index = std::min(p_Index, count - 1u);
  // Setting the index already held has no effect. Without this test, repeated calls would stop the
  // actor each time.
  if (index == m_RouteWaypointIndex)
    return;
  m_RouteWaypointIndex = index;
  m_RouteStep = 1;
  // A move already under way belongs to the former index, so it is stopped.
  if (Tessel::Core::ActorControllerComponent* controller = actorController.getLive())
    controller->stop(true, true);
}

void SkillBasedAIBehaviorData::setShieldCurrentDurability(float p_Value)
{
  ShieldCurrentDurability = p_Value;
  // The maximum only rises: setting 100, then 40, then 120 leaves it at 100, 100 and 120.
  // updateShieldDurabilityAttachment measures the current durability against it.
  if (p_Value > shieldDurabilityMax)
    shieldDurabilityMax = p_Value;
}

// ---------------------------------------------------------------------------------------
// Target and visibility.

void SkillBasedAIBehaviorData::setTargetByName(const Name32& p_Name)
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  // No level or a blank name gives a null object, and setTarget treats null as a request to clear.
  // Such a call therefore drops the former target.
  GameObject* object = level != nullptr && p_Name.valid() ? level->getByName(p_Name) : nullptr;
  setTarget(object, true);
}

// Null clears the target, while an object whose controller is in state 27 is refused and leaves
// the former target in place.
void SkillBasedAIBehaviorData::setTarget(GameObject* p_Object, bool p_Flag)
{
  // A dead object is no target; the actor itself may change or clear its target at any time.
  if (const auto* controller = p_Object != nullptr ? p_Object->findComponent<Tessel::Core::ActorControllerComponent>() : nullptr;
      controller != nullptr && controller->getActorState() == 27u)
    return;
  if (p_Object == nullptr)
  {
    targetNode = nullptr;
    targetStats = nullptr;
    return;
  }
  // Node and stats are taken from the same object and are set and cleared together, so the two
  // never describe different targets.
  targetNode = p_Object->getComponent<Tessel::Core::NodeComponent>();
  targetStats = p_Object->getComponent<Tessel::Core::CharacterStatsComponent>();
}

// Call this regularly with the time passed. It counts down and does the sight tests only about
// every half second; the event goes out only when the result changes. Steps of 0.016 give a test
// on the 32nd call, since 31 of them leave 0.004 on the timer.
void SkillBasedAIBehaviorData::updateTargetVisibility(bool p_Enabled, float p_Seconds, float p_SideOffset)
{
  static const Name32 kVisibilityChanged(0x3CCFF2D9u);
  GameObject* actor = getActorGameObject();
  Tessel::Core::ActorControllerComponent* controller = actorController.getLive();
  if (!p_Enabled)
  {
    // Switching off takes effect at once, but the timer is set to the full interval, so the first
    // test after switching on again comes 0.5 later.
    visibilityTimer = 0.5f;
    if (CanSeeCurrentEnemy)
    {
      CanSeeCurrentEnemy = false;
      if (actor != nullptr)
        actor->fireEvent(kVisibilityChanged, nullptr);
    }
    if (controller != nullptr && controller->getFollowTarget() != nullptr)
      controller->m_FollowTargetVisible = false;
    return;
  }
  visibilityTimer -= p_Seconds;
  if (visibilityTimer > 0.0f)
    return;
  // The timer is set anew and not topped up, so a single long step of 3 seconds leads to one test,
  // not six.
  visibilityTimer = 0.5f;
  GameObject* target = getTargetGameObject();
  const bool visible = target != nullptr && canSeeTarget(target, p_SideOffset);
  if (visible != CanSeeCurrentEnemy)
  {
    // The field is written before the event is fired, so a handler that reads it sees the new
    // state.
    CanSeeCurrentEnemy = visible;
    if (actor != nullptr)
      actor->fireEvent(kVisibilityChanged, nullptr);
  }
  if (controller != nullptr && controller->getFollowTarget() != nullptr)
  {
    // The follow target is tested separately from the enemy, since the two can be different
    // objects. Its result is kept on the controller and fires no event.
    const bool followVisible = canSeeTarget(controller->getFollowTarget(), p_SideOffset);
    if (followVisible != controller->m_FollowTargetVisible)
      controller->m_FollowTargetVisible = followVisible;
  }
}

bool SkillBasedAIBehaviorData::canSeeTarget(GameObject* p_Object, float p_SideOffset)
{
  GameObject* actor = getActorGameObject();
  if (actor == nullptr || p_Object == nullptr)
    return false;
  // A zero, tiny or negative offset selects the single test at the end of the method.
  if (p_SideOffset > 1e-6f)
  {
    const glm::vec3 point = p_Object->getWorldPosition() + glm::vec3(0.0f, 100.0f, 0.0f);
    // Both lines have to be clear: with an offset of 40 the actor looks from 40 to either side,
    // 100 up, at the same point 100 above the target's position. An obstacle that blocks one side
    // is enough for false, and the second test is then skipped.
    return actor->canSee(point, glm::vec3(p_SideOffset, 100.0f, 0.0f)) &&
           actor->canSee(point, glm::vec3(-p_SideOffset, 100.0f, 0.0f));
  }
  return actor->canSee(p_Object, glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f, 100.0f, 0.0f));
}

void SkillBasedAIBehaviorData::updateShieldDurabilityAttachment(bool p_Force)
{
  // Zero durability is skipped unless the caller forces the update.
  if (ShieldCurrentDurability == 0.0f && !p_Force)
    return;
  GameObject* actor = getActorGameObject();
  if (actor == nullptr || shieldData == nullptr)
    return;
  GameObject* arm = actor->getChildByName(Name32(0xAAA4A629u));
  auto* piece = arm != nullptr ? arm->findComponent<Tessel::Core::CombatGearPieceComponent>() : nullptr;
  if (piece == nullptr)
    return;
  // The factor t marks the share of the maximum at which the attachment value reaches 0. The range
  // from max * t to max is stretched to 0 to 1.
  const float t = shieldData->getDesc().FactorCbeeeb66;
  const float max = shieldDurabilityMax;
  const float denominator = max - max * t;
  // The denominator is 0 when no durability has been set yet (max is 0) or when t is 1; the
  // division below would then have no usable result.
  if (denominator == 0.0f)
    return;
  // With max 100 and t 0.25 the denominator is 75: a durability of 100 gives 1, 62.5 gives 0.5 and
  // 25 gives 0. Below that the result is negative, for example -0.2 at 10, and it is passed on
  // without clamping.
  piece->setDurabilityAttachment((ShieldCurrentDurability - max * t) / denominator);
}
} // namespace Vantrel
