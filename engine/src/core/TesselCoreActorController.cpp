/*
 * Gives actors and the components around them their running behaviour: finding a look-at target,
 * judging from which side a hit came, tracking skills, playing animations, placing characters and
 * collecting item set bonuses. Skill state is shared through the actor's current skill, its
 * running skills and its record of deactivated names; the methods that end skills update these
 * first and call leaveSkillActorState last. Animations are played through the owner's skeletal
 * animation component, and the resulting instance is kept in m_CurrentAnimation. The
 * addPropertiesToList methods expose values by name, pairing a shared property object with the
 * address of the component it acts on.
 */
#include "TesselCoreSkillActorState.h"
#include "TesselCoreAINavigation.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreItemSet.h"
#include "TesselCoreLatestRecord.h"
#include "TesselCoreLevel.h"
#include "TesselCorePhysics.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Tessel::Core
{
void InfluenceNodeControllerComponent::addPropertiesToList(PropertyList& p_List) const
{
  GameObjectComponent::addPropertiesToList(p_List);
  using I = InfluenceNodeControllerComponent;
  // Function-local statics are built once, on the first call, and shared by all components of the
  // type. They must hold no per-object state; which object is meant is told by the address stored
  // beside them in the list.
  static GenericProperty<I, float> s_MaxInfluence(Foundation::Name32("MaxInfluenceCamera"), &I::setMaxInfluenceCamera,
                                                  &I::getMaxInfluenceCamera);
  static GenericProperty<I, float> s_SmoothTimeCamera(Foundation::Name32("GlobalSmoothTimeCamera"), &I::setGlobalSmoothTimeCamera,
                                                      &I::getGlobalSmoothTimeCamera);
  static GenericProperty<I, float> s_SmoothTime(Foundation::Name32("GlobalSmoothTime"), &I::setGlobalSmoothTimeCamera,
                                                &I::getGlobalSmoothTimeCamera);
  // The casts give the elements one common type, without which the braced list could not be
  // deduced in the loop.
  for (Property* property : {static_cast<Property*>(&s_MaxInfluence), static_cast<Property*>(&s_SmoothTimeCamera),
                             static_cast<Property*>(&s_SmoothTime)})
    p_List.push_back({property, reinterpret_cast<uintptr_t>(this)});
}

void CameraControllerComponent::addPropertiesToList(PropertyList& p_List) const
{
  GameObjectComponent::addPropertiesToList(p_List);
  using C = CameraControllerComponent;
  static GenericPropertyConstRef<C, glm::vec3> s_LookAtDisplacement(Foundation::Name32("LookAtDisplacement"),
                                                                   &C::setLookAtDisplacement, &C::getLookAtDisplacement);
  // The game animates the point looked at and the rotation sensitivity by their hashes.
  static GenericPropertyConstRef<C, glm::vec3> s_LookAtOffset(Foundation::Name32(0x99029CA9u), &C::setLookAtDisplacement,
                                                             &C::getLookAtDisplacement);
  static GenericProperty<C, glm::vec2> s_RotationSensitivity(Foundation::Name32(0xA78A85FDu),
                                                             &C::setSensitivityRotationPair,
                                                             &C::getSensitivityRotationPair);
  static GenericProperty<C, float> s_DesiredDistance(Foundation::Name32("DesiredDistance"), &C::setDesiredDistance,
                                                     &C::getDesiredDistance);
  p_List.push_back({&s_LookAtDisplacement, reinterpret_cast<uintptr_t>(this)});
  // Uses the same getter and setter as LookAtDisplacement, so a write through either entry is seen
  // through the other.
  p_List.push_back({&s_LookAtOffset, reinterpret_cast<uintptr_t>(this)});
  p_List.push_back({&s_RotationSensitivity, reinterpret_cast<uintptr_t>(this)});
  p_List.push_back({&s_DesiredDistance, reinterpret_cast<uintptr_t>(this)});
}

namespace
{
// Searches depth first and tests a child before its own children. A match deep under the first
// child is therefore returned ahead of a direct second child with the same name.
GameObject* findBelow(GameObject& p_Object, Foundation::Name32 p_Name, uint32_t p_Depth)
{
  // A search started at depth 0 looks at eight levels of children, depths 0 to 7; at depth 8 the
  // loop no longer runs. This also bounds the recursion.
  constexpr uint32_t kDeepestPart = 8u;
  for (uint32_t index = 0u; index < p_Object.getChildCount() && p_Depth < kDeepestPart; ++index)
  {
    GameObject* child = p_Object.getChildByIndex(index);
    if (child == nullptr)
      continue;
    if (child->getName() == p_Name)
      return child;
    if (GameObject* found = findBelow(*child, p_Name, p_Depth + 1u))
      return found;
  }
  return nullptr;
}
} // namespace

// Resolves the name once, at the time of the call. An object that appears later is not picked up
// until the name is set again.
void ActorControllerComponent::setLookAtTargetName(Foundation::Name32 p_Name)
{
  m_LookAtTargetName = p_Name;
  // Cleared before the early return, so an invalid name or a missing level drops the old target
  // instead of leaving it in place.
  m_LookAtTarget = nullptr;
  const Level* level = p_Name.valid() ? LevelManager::getInstance()->getMainLevel() : nullptr;
  if (level == nullptr)
    return;
  // The level's own lookup goes first; the loop then searches the parts below each object, and its
  // test at the top ends it as soon as either way has found something.
  m_LookAtTarget = level->getByName(p_Name);
  for (const Ptr<GameObject>& object : level->getObjects())
  {
    if (m_LookAtTarget != nullptr)
      return;
    m_LookAtTarget = findBelow(*object, p_Name, 0u);
  }
}

void ActorControllerComponent::addPropertiesToList(PropertyList& p_List) const
{
  GameObjectComponent::addPropertiesToList(p_List);
  static GenericProperty<ActorControllerComponent, float> s_TurnSpringSmoothTime(
      Foundation::Name32("TurnSpringSmoothTime"), &ActorControllerComponent::setTurnSpringSmoothTime,
      &ActorControllerComponent::getTurnSpringSmoothTime);
  p_List.push_back({&s_TurnSpringSmoothTime, reinterpret_cast<uintptr_t>(this)});
  static GenericProperty<ActorControllerComponent, uint32_t> s_AllowanceGroundType(
      Foundation::Name32("AllowanceGroundType"), &ActorControllerComponent::setAllowanceGroundType,
      &ActorControllerComponent::getAllowanceGroundTypeMask);
  p_List.push_back({&s_AllowanceGroundType, reinterpret_cast<uintptr_t>(this)});
}

namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kQuarterPi = kPi * 0.25f;
} // namespace

// Finds the side of the target on which the source stands, measured on the ground plane in the
// target's own frame. The angle runs from the target's forward (+z) towards its +x: a source at
// local (1, 0, 0) gives along 0, side 1 and a quarter turn, which is the left zone. If either
// object is null the result is front with angle 0.
uint32_t ActorControllerComponent::getHitZone(const GameObject* p_Source, const GameObject* p_Target, bool p_Flag,
                                              float* p_Angle)
{
  float angle = 0.0f;
  uint32_t zone = kHitZoneFront;
  if (p_Source != nullptr && p_Target != nullptr)
  {
    const glm::vec3 toSource = p_Source->getWorldPosition() - p_Target->getWorldPosition();
    const glm::quat& orientation = p_Target->getWorldOrientation();
    const glm::vec3 forward = orientation * glm::vec3(0.0f, 0.0f, 1.0f);
    const glm::vec3 left = orientation * glm::vec3(1.0f, 0.0f, 0.0f);
    // The y parts are left out, so a source standing higher or lower on the same side gets the
    // same zone.
    const float along = toSource.x * forward.x + toSource.z * forward.z;
    const float side = toSource.x * left.x + toSource.z * left.z;
    // With the source straight above, below or at the target there is no direction to judge, and
    // the defaults, front and 0, remain.
    if (std::fabs(along) > 1e-5f || std::fabs(side) > 1e-5f)
    {
      angle = std::atan2(side, along);
      // atan2 gives negative angles for the -x side; adding a full turn makes the sector tests
      // work on one rising range. A source at local (-1, 0, 0) goes from -90 to 270 degrees and is
      // put in the right zone.
      if (angle < 0.0f)
        angle += 2.0f * kPi;
      // Each zone spans 90 degrees: front lies below 45 or above 315, behind from 135 to 225 with
      // both ends included. What is left is split at 180 into left and right.
      if (angle < kQuarterPi || angle > 7.0f * kQuarterPi)
        zone = kHitZoneFront;
      else if (angle >= 3.0f * kQuarterPi && angle <= 5.0f * kQuarterPi)
        zone = kHitZoneBehind;
      else
        zone = angle < kPi ? kHitZoneLeft : kHitZoneRight;
    }
  }
  // The angle is optional for the caller and is in radians.
  if (p_Angle != nullptr)
    *p_Angle = angle;
  return zone;
}

// Scales a loss of health in place when the hit came from behind p_Actor. If something needed is
// missing, the reaction is left as it was.
void ActorControllerComponent::applyDamageFromBehind(ActorControllerComponent* p_Actor, const GameMessage* p_Message,
                                                     const CharacterStatsComponent* p_Stats,
                                                     SkillMessageReactionData& p_Reaction)
{
  if (p_Actor == nullptr || p_Stats == nullptr || p_Message == nullptr || p_Message->m_Source == nullptr ||
      p_Actor->getGameObject() == nullptr)
    return;
  const int32_t type = p_Reaction.reactionType;
  // These three reaction types are never scaled, nor is a reaction that takes no health: damage is
  // a negative healthChange, so zero and healing leave here.
  if (type == 7 || type == 9 || type == 10 || p_Reaction.healthChange >= 0)
    return;
  if (getHitZone(p_Message->m_Source, p_Actor->getGameObject(), false, nullptr) != kHitZoneBehind)
    return;
  const float factor = p_Actor->m_DamageFromBehindFactor;
  // The cast cuts towards zero: a change of -15 with factor 1.5 gives -22.5 and is stored as -22.
  p_Reaction.healthChange = static_cast<int32_t>(static_cast<float>(p_Reaction.healthChange) * factor);
  p_Reaction.totalDamage = static_cast<int32_t>(static_cast<float>(p_Reaction.totalDamage) * factor);
}

// The current skill is asked first and so wins over a running one of the same name. Entries of
// m_RunningSkills are used without a null test, so none may be null.
SkillInstance* ActorControllerComponent::getSkillInstanceBySkillName(Foundation::Name32 p_Name) const
{
  if (m_CurrentSkill != nullptr && m_CurrentSkill->getSkillName() == p_Name)
    return m_CurrentSkill;
  for (SkillInstance* instance : m_RunningSkills)
  {
    if (instance->getSkillName() == p_Name)
      return instance;
  }
  return nullptr;
}

void ActorControllerComponent::deactivateSkill(Foundation::Name32 p_Skill)
{
  // The name is recorded even if no instance matches below, so the record holds requests to
  // deactivate, not proof that a skill was running.
  keepLatest(m_DeactivatedSkills, p_Skill, kKeptDeactivatedSkills);
  // The name is the skill's own or the request its selector turned into it.
  auto named = [p_Skill](const SkillInstance* p_Instance) {
    return p_Instance->getSkillName() == p_Skill || p_Instance->getActivationName() == p_Skill;
  };
  if (m_CurrentSkill != nullptr && named(m_CurrentSkill))
    m_CurrentSkill = nullptr;
  // Removes all matching instances, not just the first.
  std::erase_if(m_RunningSkills, named);
  leaveSkillActorState(*this);
}

// Unlike deactivateSkill, this leaves no name in m_DeactivatedSkills and does not touch the
// running skills.
void ActorControllerComponent::finishCurrentSkillInstance()
{
  m_CurrentSkill = nullptr;
  leaveSkillActorState(*this);
}

void ActorControllerComponent::deactivateActiveSkills()
{
  // The names have to be recorded before the clearing below, which drops the instances they are
  // read from.
  if (m_CurrentSkill != nullptr)
    keepLatest(m_DeactivatedSkills, m_CurrentSkill->getSkillName(), kKeptDeactivatedSkills);
  for (SkillInstance* instance : m_RunningSkills)
    keepLatest(m_DeactivatedSkills, instance->getSkillName(), kKeptDeactivatedSkills);
  for (Foundation::Name32 active : m_ActiveSkills)
    keepLatest(m_DeactivatedSkills, active, kKeptDeactivatedSkills);
  m_CurrentSkill = nullptr;
  m_RunningSkills.clear();
  m_ActiveSkills.clear();
  // Comes last, when the actor no longer holds a current, running or active skill.
  leaveSkillActorState(*this);
}

// Moves the skill and its animation to the same second so that they stay in step. Without an
// animation the skill's own time still moves, and the report is made either way.
void SkillInstance::setTimePosition(float p_Seconds)
{
  m_CurrentTime = p_Seconds;
  if (m_AnimationInstance != nullptr)
    m_AnimationInstance->setTimePosition(p_Seconds);
  CombatReport::skillMoved(m_Owner, getSkillName(), p_Seconds);
}

bool SkillInstance::shouldBeCanceledBecauseOfTargetDistance(const GameObject* p_Target) const
{
  // A negative distance switches the check off. Zero does not: it cancels as soon as the two
  // positions differ.
  if (m_CancelDistance < 0.0f || p_Target == nullptr || m_Owner == nullptr)
    return false;
  // Height counts here. With a cancel distance of 5, an offset of (3, 4, 0) is exactly 5 long and
  // does not cancel, while (3, 4, 1) does.
  return glm::length(p_Target->getWorldPosition() - m_Owner->getWorldPosition()) > m_CancelDistance;
}

SkillInstance* ActorControllerComponent::getSkillInstanceByCooldownAlias(Foundation::Name32 p_Alias) const
{
  auto matches = [p_Alias](const SkillInstance* p_Instance) {
    return p_Instance->getSkill() != nullptr && p_Instance->getSkill()->getCooldownAlias() == p_Alias;
  };
  // Without this test a blank alias could match a skill that has no alias of its own.
  if (!p_Alias.valid())
    return nullptr;
  if (m_CurrentSkill != nullptr && matches(m_CurrentSkill))
    return m_CurrentSkill;
  for (SkillInstance* instance : m_RunningSkills)
  {
    if (matches(instance))
      return instance;
  }
  return nullptr;
}
} // namespace Tessel::Core

#include "TesselCoreAnimationEventHandler.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreObjectEventQueue.h"

namespace Tessel::Core
{
// The event is recorded before the handler runs and even when there is none; the record keeps the
// handler set at that moment. The handler is called directly, so its work is done when this
// returns.
void GameObject::fireAnimationEvent(Foundation::Name32 p_Name, EventArgs& p_Args, unsigned int p_Flags)
{
  m_FiredAnimationEvents.push_back(EventRecord{p_Name, p_Flags, m_AnimationEventHandler});
  if (m_AnimationEventHandler != nullptr)
    m_AnimationEventHandler->onAnimationEvent(p_Name, p_Args);
}

void GameObject::queueEvent(Foundation::Name32 p_Name, EventArgs* p_Args, float p_Delay)
{
  // Recorded at once, whatever the delay; the delay goes to the queue alone. No handler is noted,
  // as none is called here.
  m_QueuedEvents.push_back(EventRecord{p_Name, 0u, nullptr});
  ObjectEventQueue::push(*this, p_Name, p_Args, p_Delay);
}
} // namespace Tessel::Core

namespace Tessel::Core
{
WeakPtr<CharacterStatsComponent> CombatGearComponent::getCharacterStatsComponent() const
{
  GameObject* owner = getGameObject();
  return owner != nullptr ? owner->getComponent<CharacterStatsComponent>() : WeakPtr<CharacterStatsComponent>();
}

// Counts the worn pieces of each item set among the owner's direct children, then appends the
// buffs those counts have earned. p_Names is not cleared, so a caller wanting just these names
// must pass an empty list.
void CombatGearComponent::getActiveSetBoniBuffNames(std::vector<Foundation::Name32>& p_Names) const
{
  const GameObject* owner = getGameObject();
  if (owner == nullptr)
    return;
  std::vector<std::pair<Foundation::Name32, uint32_t>> counts;
  // Remembers item instances so that one item shown by several pieces counts once towards its set.
  std::vector<const ItemInstance*> counted;
  for (uint32_t i = 0u; i < owner->getChildCount(); ++i)
  {
    const CombatGearPieceComponent* piece = owner->getChildByIndex(i)->findComponent<CombatGearPieceComponent>();
    const ItemInstance* item = piece != nullptr ? piece->getItemInstance().get() : nullptr;
    // Children without a gear piece or an item get the blank name and are skipped by the next
    // test, as are items that belong to no set.
    const Foundation::Name32 set = item != nullptr ? item->getItemType()->getItemSetName() : Foundation::Name32::Blank;
    if (!set.valid() || std::find(counted.begin(), counted.end(), item) != counted.end())
      continue;
    counted.push_back(item);
    auto found = std::find_if(counts.begin(), counts.end(), [set](const auto& p_Count) { return p_Count.first == set; });
    if (found == counts.end())
      counts.emplace_back(set, 1u);
    else
      ++found->second;
  }
  for (const auto& [name, count] : counts)
  {
    if (const ItemSet* set = ItemSetManager::getInstance()->getByName(name))
    {
      // Each row whose threshold is reached counts, not just the highest. With rows for 2 and 4
      // pieces, 3 pieces earn the first buff and 4 pieces earn both.
      for (const ItemSet::BonusRow& row : set->getBonusRows())
        if (row.requiredPieces <= count && row.buffName.valid())
          p_Names.push_back(row.buffName);
    }
  }
}
} // namespace Tessel::Core

#include "TesselCoreSkillManager.h"

namespace Tessel::Core
{
// Without a skeleton this returns false before anything is stored, so m_LastAnimation and
// m_LastBlendTime describe the last animation actually handed to a skeleton by this overload.
bool ActorControllerComponent::playAnimation(Foundation::Name32 p_Animation, float p_BlendTime)
{
  GameObject* owner = getGameObject();
  SkeletalAnimationComponent* skeleton = owner != nullptr ? owner->findComponent<SkeletalAnimationComponent>() : nullptr;
  if (skeleton == nullptr)
    return false;
  skeleton->playAnimation(p_Animation);
  SkeletalAnimationInstance::PlaybackInfo playback;
  playback.blendTime = p_BlendTime;
  m_CurrentAnimation = skeleton->getAnimationSystem().play(p_Animation, Foundation::Name32::Blank, playback, false);
  m_LastAnimation = p_Animation;
  m_LastBlendTime = p_BlendTime;
  return true;
}

// True says that the name is known and was passed on to the one-argument overload, not that the
// skill has started.
bool ActorControllerComponent::activateSkill(Foundation::Name32 p_Skill, Foundation::Name32 p_ActionHint)
{
  if (SkillManager::getInstance()->getSkillByName(p_Skill) == nullptr)
    return false;
  activateSkill(p_Skill);
  return true;
}
} // namespace Tessel::Core

namespace Tessel::Core
{
// On false p_Position is left unwritten, so the result must be checked before the position is
// used.
bool SkillInstance::Listener::getSkillTargetPosition(SkillInstance* p_Instance, ActorControllerComponent* p_Controller,
                                                     GameObject* p_Target, glm::vec3& p_Position)
{
  if (p_Instance == nullptr || p_Target == nullptr)
    return false;
  p_Position = p_Target->getWorldPosition();
  return true;
}
} // namespace Tessel::Core

namespace Tessel::Core
{
bool ActorControllerComponent::getYawToFace(const GameObject* p_Target, float& p_Yaw, uint32_t p_Mode, bool p_Flag) const
{
  const GameObject* self = getGameObject();
  if (p_Target == nullptr || self == nullptr)
    return false;
  // The yaw whose turn brings +z onto the way to the target along the ground: set as the
  // desired yaw, it faces the target whichever way the actor faces now.
  const glm::vec3 offset = p_Target->getWorldPosition() - self->getWorldPosition();
  // A target at offset (1, 0, 0) gives atan2(1, 0), a quarter turn in radians. The test compares a
  // squared length, so it means closer than about 1e-6 on the ground; there the present yaw is
  // kept, converted from degrees to match the other branch.
  p_Yaw = offset.x * offset.x + offset.z * offset.z > 1e-12f ? std::atan2(offset.x, offset.z) : glm::radians(getObjectYaw());
  return true;
}

// A direction of (1, 0, 0) becomes a turn of 90 degrees about the vertical. A zero direction gives
// no turn, so the result is then the movement frame itself.
glm::quat ActorControllerComponent::localMoveDirectionToWorldOrientation(const glm::vec3& p_Direction) const
{
  // The turn about the vertical that brings the object's forward (+z) onto the direction, taken
  // in the actor's movement frame.
  return getTransformLocalToWorld() * glm::angleAxis(std::atan2(p_Direction.x, p_Direction.z), glm::vec3(0.0f, 1.0f, 0.0f));
}
SkeletalAnimationInstance* ActorControllerComponent::setActorState(uint32_t p_State, bool p_Force,
                                                                  Foundation::Name32 p_Animation,
                                                                  const SkillMessageReactionData* p_Reaction,
                                                                  Foundation::Name32 p_Direction)
{
  // The state is set before the animation is looked at, so it changes even when null is returned
  // because the animation name is invalid or there is no skeleton. In those cases
  // m_CurrentAnimation also keeps its former value.
  setActorState(p_State, p_Animation, p_Direction);
  GameObject* owner = getGameObject();
  auto* skeleton = owner != nullptr && p_Animation.valid() ? owner->findComponent<SkeletalAnimationComponent>() : nullptr;
  if (skeleton == nullptr)
    return nullptr;
  m_CurrentAnimation = skeleton->playAnimation(p_Animation, Foundation::Name32::Blank, SkeletalAnimationInstance::PlaybackInfo(), false);
  return m_CurrentAnimation;
}
} // namespace Tessel::Core

namespace Tessel::Core
{
void CharacterControllerComponent::setCharacterControllerPosition(const glm::vec3& p_Position)
{
  // Makes room before adding, so that the list stays within kKeptPlacements and the oldest
  // placement, at the front, goes first.
  if (m_Placements.size() >= kKeptPlacements)
    m_Placements.erase(m_Placements.begin());
  // Stored even when the component has no owner to move.
  m_Placements.push_back(p_Position);
  if (GameObject* owner = getGameObject())
    owner->setWorldPosition(p_Position);
}

glm::vec3 CharacterControllerComponent::getCharacterControllerPosition() const
{
  const GameObject* owner = getGameObject();
  // Without an owner the answer is the origin, which a caller cannot tell from a character really
  // standing there.
  return owner != nullptr ? owner->getWorldPosition() : glm::vec3(0.0f);
}

CharacterControllerComponent::~CharacterControllerComponent()
{
  // Takes the component out of the physics scene before its memory goes, so that the scene is not
  // left with a pointer to it.
  PhysicsScene::getInstance()->removeCharacter(this);
}

namespace
{
// The controller's own "CharacterControllerPosition": property animations that move a
// character into place (a riposte's approach) run on the controller.
class ControllerPositionProperty
    : public GenericPropertyReadable<CharacterControllerComponent, glm::vec3, glm::vec3>
{
public:
  ControllerPositionProperty()
      : GenericPropertyReadable(Foundation::Name32("CharacterControllerPosition"), &CharacterControllerComponent::getCharacterControllerPosition)
  {
  }
  // A value that is not a vec3 is ignored without a report. The cast is unchecked, so p_Object
  // must be a CharacterControllerComponent, as it is for the entries made by addPropertiesToList.
  void setAny(Object* p_Object, const NonRTTIAny& p_Value) const override
  {
    if (const glm::vec3* position = p_Value.getPointer<glm::vec3>())
      static_cast<CharacterControllerComponent*>(p_Object)->setCharacterControllerPosition(*position);
  }
  bool set(Object* p_Object, const String& p_Text) const override
  {
    glm::vec3 position(0.0f);
    // Text that cannot be read as a vector returns false before the character is moved. Good text
    // goes through the controller's setter, so the placement is recorded like any other.
    if (!tryStringToValue(p_Text, position))
      return false;
    static_cast<CharacterControllerComponent*>(p_Object)->setCharacterControllerPosition(position);
    return true;
  }
};
} // namespace

void CharacterControllerComponent::addPropertiesToList(PropertyList& p_List) const
{
  GameObjectComponent::addPropertiesToList(p_List);
  static ControllerPositionProperty s_Position;
  p_List.push_back({&s_Position, reinterpret_cast<uintptr_t>(this)});
}
} // namespace Tessel::Core

namespace Tessel::Core
{
// Looks the component up on each call and keeps nothing, so a skeleton added or removed later is
// noticed.
SkeletalAnimationComponent* ActorControllerComponent::getSkeletalAnimationComponent() const
{
  GameObject* owner = getGameObject();
  return owner != nullptr ? owner->findComponent<SkeletalAnimationComponent>() : nullptr;
}
PathFinder* ActorControllerComponent::getPathFinder() const
{
  return PathFinder::getInstance();
}

Foundation::Name32 ActorControllerComponent::getSkillNameLastAffectedBy() const
{
  // The last affecting instance may be absent or may have no skill; both cases end in the blank
  // name.
  const Skill* skill = m_SkillLastAffectedBy != nullptr ? m_SkillLastAffectedBy->getSkill() : nullptr;
  return skill != nullptr ? skill->getName() : Foundation::Name32::Blank;
}

SkeletalAnimationInstance* ActorControllerComponent::playAnimation(Foundation::Name32 p_Animation,
                                                                   const SkeletalAnimationInstance::PlaybackInfo& p_Playback,
                                                                   Foundation::Name32 p_Name)
{
  // Noted before the skeleton is looked up, so a reaction is on record even if it could not be
  // played. This differs from the overload that takes a blend time, which stores nothing without a
  // skeleton; m_LastBlendTime is not changed here.
  m_ReactionAnimations.emplace_back(p_Animation, p_Name);
  m_LastAnimation = p_Animation;
  SkeletalAnimationComponent* skeleton = getSkeletalAnimationComponent();
  if (skeleton == nullptr)
    return nullptr;
  m_CurrentAnimation = skeleton->playAnimation(p_Animation, p_Name, p_Playback, false);
  return m_CurrentAnimation;
}
} // namespace Tessel::Core
