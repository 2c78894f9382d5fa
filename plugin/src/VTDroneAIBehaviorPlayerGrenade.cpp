// The EMP grenade module: the grenade sticks to the nearest suitable object it hits, the
// drone holds it powered (state 16) and detonates it when the power state has run out or on
// the player's trigger. Module shots of every module draw their particle trail.

#include "VTDroneAIBehaviorPlayer.h"

#include "VTDroneModuleItemData.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameActions.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselMath2.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::NodeComponent;
using Tessel::Foundation::Name32;

namespace
{
// onGrenadeCollision recognises its own projectile by comparing the drone's current item with this
// name, so collisions under other modules pass through untouched.
const Name32 kEmpGrenadeItem("item_drone_emp_grenade");
const Name32 kCollideLockSequence("GLBL_as_emp_grenade_collide_lock");
const Name32 kGlobalQuest("GLBL");
const Name32 kPowerStateObjective("MVEmpGrenadePowerState");
// The trigger chooses between these two skills by quest progress, while a grenade that runs out on
// its own uses the low one.
const Name32 kDamageHigh("drone_player_attack_emp_grenade_damage_high");
const Name32 kDamageLow("drone_player_attack_emp_grenade_damage_low");
// The anchor's variables: offset, bone and facing of the attachment.
const Name32 kAnchorOffset(0x35D35F4Eu);
const Name32 kAnchorBone(0x3886BC1Du);
const Name32 kAnchorFacing(0xE3D003A2u);
constexpr float kGrenadeReach = 150.0f;
// The grenade's last moment: it expires this long after the drone lets go of it.
constexpr float kExpiryLead = 0.25f;
constexpr uint32_t kShotMessageType = 7u;
constexpr uint32_t kTrailFlags = 512u;
constexpr float kTrailLinger = 0.33f;

// Returns a copy, because the pointer refers to the local value, which is gone when the function
// ends. A null pointer yields the caller's default, so an object that sets only some of the anchor
// variables still works.
template <typename T>
T readAnchorVariable(const Tessel::Core::GenericDataComponent* p_Anchor, Name32 p_Name, const T& p_Default)
{
  const Tessel::Foundation::NonRTTIAny value = p_Anchor->getVariable(p_Name);
  const T* held = value.getPointer<T>();
  return held != nullptr ? *held : p_Default;
}

// Recognises a facing along the world's up axis. Building a look rotation from a forward parallel
// to its up vector has no defined sideways axis, so onGrenadeCollision uses the identity rotation
// for it instead.
bool isUp(const glm::vec3& p_Direction)
{
  constexpr float kEpsilon = 1.1920929e-7f;
  return std::fabs(p_Direction.x) <= kEpsilon && std::fabs(p_Direction.y - 1.0f) <= kEpsilon &&
         std::fabs(p_Direction.z) <= kEpsilon;
}
} // namespace

// Remembers the projectile, tries to fix it to the object hit or to the skill's target, and starts
// the powered state either way. The result is false once the grenade is attached and true
// otherwise, including for collisions that do not concern it.
bool DroneAIBehaviorPlayerData::onGrenadeCollision(Tessel::Core::RangedCombatComponent::Projectile* p_Projectile,
                                                   GameObject* p_Hit)
{
  if (m_DroneItemName != kEmpGrenadeItem || p_Projectile == nullptr)
    return true;
  m_Grenade = p_Projectile;
  // The anchor of an earlier grenade is dropped first, so that a miss cannot leave
  // isGrenadeOnObject answering for the previous throw.
  m_GrenadeAnchor = Tessel::Core::WeakPtr<NodeComponent>();
  GameObject* grenade = p_Projectile->gameObject.get();
  GameObject* candidates[2] = {p_Hit, p_Projectile->skillInstance != nullptr ? p_Projectile->skillInstance->getTarget()
                                                                             : nullptr};
  // The projectile has to last as long as the drone holds it: a start time of 10 and a duration of
  // 5 give an end time of 15.
  p_Projectile->endTime = p_Projectile->startTime + m_PowerStateDuration;
  bool attached = false;
  // The object hit is tried first and the skill's target second. The loop goes on after a success,
  // so m_GrenadeAnchor ends with the last candidate that set it.
  for (GameObject* candidate : candidates)
  {
    NodeComponent* candidateNode = candidate != nullptr ? candidate->findComponent<NodeComponent>() : nullptr;
    if (candidateNode == nullptr || grenade == nullptr)
      continue;
    // The reach is measured on the horizontal plane and height is ignored. A character's capsule
    // radius is added, so a radius of 40 accepts centres less than 190 apart.
    float reach = kGrenadeReach;
    if (const auto* controller = candidate->findComponent<Tessel::Core::CharacterControllerComponent>())
      reach += controller->getCapsuleRadius();
    const glm::vec3 delta = candidate->getWorldPosition() - grenade->getWorldPosition();
    const auto* anchorData = candidate->findComponent<Tessel::Core::GenericDataComponent>();
    // Strictly within the reach.
    if (std::sqrt(delta.x * delta.x + delta.z * delta.z) >= reach || anchorData == nullptr)
      continue;
    const glm::vec3 offset = readAnchorVariable<glm::vec3>(anchorData, kAnchorOffset, glm::vec3(0.0f));
    const Name32 bone = readAnchorVariable<Name32>(anchorData, kAnchorBone, Name32::Blank);
    NodeComponent* grenadeNode = grenade->findComponent<NodeComponent>();
    // A named bone takes the grenade with its own facing; without one the grenade becomes a child
    // of the whole object.
    if (bone.valid())
    {
      const auto* skeleton = candidate->findComponent<Tessel::Core::SkeletalAnimationComponent>();
      const uint16_t boneIndex =
          skeleton != nullptr ? skeleton->getSkeleton().getBoneIndex(bone) : Tessel::Core::Skeleton::kNoBone;
      // An object that names a bone its skeleton lacks is refused, with no fallback to attaching
      // at its origin.
      if (boneIndex == Tessel::Core::Skeleton::kNoBone || grenadeNode == nullptr)
        continue;
      const glm::vec3 facing = readAnchorVariable<glm::vec3>(anchorData, kAnchorFacing, glm::vec3(0.0f, 0.0f, 1.0f));
      const glm::quat orientation = isUp(facing) ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                                                 : Tessel::Math2::lookRotation(facing, glm::vec3(0.0f, 1.0f, 0.0f));
      grenadeNode->attachToBone(candidateNode, boneIndex, offset, orientation, false);
    }
    else
    {
      // The grenade is parented before it is placed, so the world transform set next is the one it
      // keeps under its new parent. The offset turns with the object: (0, 50, 10) on an object
      // turned half round the vertical axis becomes (0, 50, -10).
      candidate->addChild(p_Projectile->gameObject);
      grenade->setWorldPosition(candidate->getWorldPosition() + candidate->getWorldOrientation() * offset);
      grenade->setWorldOrientation(candidate->getWorldOrientation() *
                                   Tessel::Math2::lookRotation(glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
      Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(kCollideLockSequence, grenade, 0u);
    }
    attached = true;
    if (Tessel::Core::RigidBodyComponent* body = p_Projectile->rigidBody.getLive())
    {
      // The anchor is recorded only while the projectile's rigid body is live, and it is what
      // isGrenadeOnObject later reads to decide whether the detonation costs ammunition.
      m_GrenadeAnchor = candidate->getComponent<NodeComponent>();
      body->setSyncDirection(1u);
    }
  }
  // Powered whether or not it stuck: straight into state 16, no state change event.
  m_CurrentState = PlayerDroneState::kGrenadePowered;
  // The state is assigned directly, so its clock is reset by hand. handleGrenadePowered measures
  // the power duration from here.
  timeInState = 0.0f;
  return !attached;
}

// True only for an anchor whose object has no actor controller. A grenade on a character, a loose
// one and one whose anchor has gone all answer false, and both detonation paths then ask for
// ammunition.
bool DroneAIBehaviorPlayerData::isGrenadeOnObject() const
{
  NodeComponent* anchor = m_GrenadeAnchor.getLive();
  GameObject* object = anchor != nullptr ? anchor->getGameObject() : nullptr;
  return object != nullptr && object->findComponent<ActorControllerComponent>() == nullptr;
}

// Needs m_Grenade to be still set, because the skill is activated with the grenade's object;
// callers therefore clear the pointer afterwards. The ammunition event depends on p_UsesAmmo
// alone.
void DroneAIBehaviorPlayerData::fireGrenadeDamage(Name32 p_Skill, bool p_UsesAmmo, Tessel::Core::Object* p_Sender)
{
  if (ActorControllerComponent* actor = actorController.getLive(); actor != nullptr && m_Grenade != nullptr)
    actor->activateSkill(p_Skill, true, Name32::Blank, 0u, Name32::Blank, 1.0f, 1.0f, m_Grenade->gameObject.get());
  if (p_UsesAmmo)
    queueEvent(PlayerDroneEvents::EventDroneAmmoUsed, new Tessel::Core::IntEventArgs(p_Sender, 0));
}

// Keeps the drone hovering until the power duration has passed, then detonates with the low damage
// skill, lets the grenade expire and starts the return flight.
void DroneAIBehaviorPlayer::handleGrenadePowered(AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data,
                                                 float p_Seconds)
{
  hoverBesideMaster(p_Component, p_Data, p_Seconds);
  if (p_Data->timeInState < p_Data->m_PowerStateDuration)
    return;
  Tessel::Core::RangedCombatComponent::Projectile* grenade = p_Data->m_Grenade;
  if (grenade != nullptr)
  {
    if (grenade->armed != 0u)
    {
      const bool needsAmmo = !p_Data->isGrenadeOnObject();
      // Without the ammunition it needs, the grenade still expires below, but it deals no damage
      // through this path.
      if (!needsAmmo || p_Data->hasAmmo(0))
      {
        p_Data->fireGrenadeDamage(kDamageLow, needsAmmo, this);
        grenade->armed = 0u;
      }
    }
    // Moving the elapsed time close to the end makes the projectile run out by its own lifetime:
    // an end time of 15 gives 14.75.
    grenade->elapsedTime = grenade->endTime - kExpiryLead;
  }
  // The projectile is about to expire, so the pointer and the anchor are given up before the state
  // changes.
  p_Data->m_Grenade = nullptr;
  p_Data->m_GrenadeAnchor = Tessel::Core::WeakPtr<NodeComponent>();
  changeState(p_Data, PlayerDroneState::kReturnFlight, p_Component);
}

// The player's early detonation. Whatever the outcome, the grenade is set to expire, forgotten by
// the drone, and the return flight begins.
void DroneAIBehaviorPlayer::detonateGrenadeByTrigger(DroneAIBehaviorPlayerData* p_Data)
{
  Tessel::Core::RangedCombatComponent::Projectile* grenade = p_Data->m_Grenade;
  if (grenade != nullptr)
  {
    grenade->elapsedTime = grenade->endTime - kExpiryLead;
    // Disarmed before the damage skill runs; the branch without ammunition arms it again.
    grenade->armed = 0u;
    const bool needsAmmo = !p_Data->isGrenadeOnObject();
    if (needsAmmo && !p_Data->hasAmmo(0))
    {
      grenade->armed = 1u;
      p_Data->queueFeedbackEvent(PlayerDroneEvents::EventDroneOutOfAmmo);
    }
    else
    {
      // Finishing the objective raises the damage. A quest that cannot be found counts as
      // unfinished and gives the low skill.
      const Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(kGlobalQuest);
      const bool strong = quest != nullptr && quest->isDone(kPowerStateObjective);
      p_Data->fireGrenadeDamage(strong ? kDamageHigh : kDamageLow, needsAmmo, p_Data);
    }
  }
  p_Data->m_Grenade = nullptr;
  p_Data->m_GrenadeAnchor = Tessel::Core::WeakPtr<NodeComponent>();
  // Straight into the return flight, no state change event.
  p_Data->m_CurrentState = PlayerDroneState::kReturnFlight;
}

// Draws the trail from the message's world position towards its source position. The result is
// false on every path, whether or not a trail was started.
bool DroneAIBehaviorPlayerData::emitModuleTrail(Tessel::Core::GameMessage* p_Message)
{
  if (p_Message == nullptr || p_Message->getMessageType() != kShotMessageType || m_Self == nullptr)
    return false;
  glm::vec3 direction = p_Message->getSourcePosition() - p_Message->getWorldPosition();
  const float length = glm::length(direction);
  // Guards the division; a shot this short is turned away by the length test below.
  if (length > 1e-8f)
    direction /= length;
  const ItemDataDroneModule* module = getModule();
  if (module == nullptr || !module->getDesc().TrailEffectName.valid() || length <= 1e-6f)
    return false;
  Tessel::Core::ParticleTrailActionData trail;
  trail.direction = direction;
  trail.length = length;
  trail.speed = module->getDesc().TrailSpeed;
  // The trail lasts for its travel time plus the linger: a length of 1000 at speed 2000 gives 0.5
  // + 0.33 = 0.83. A speed of zero or less leaves just the linger and avoids dividing by zero.
  trail.duration = (trail.speed > 0.0f ? length / trail.speed : 0.0f) + kTrailLinger;
  trail.effectName = module->getDesc().TrailEffectName;
  trail.flags = kTrailFlags;
  trail.boneName = p_Message->getBoneName();
  trail.position = p_Message->getMessagePosition();
  if (Tessel::Core::GameAction* action = trail.getGameAction())
    action->run(m_Self, &trail);
  return false;
}
} // namespace Vantrel
