// The companion drone's module: the four orders, ammunition, the target's perception and the
// line of fire, the feedback events, the firing state with its burst (first, repeat and
// finish skills), the module skill states and the fire-window ring on the 3D HUD.

#include "VTDroneAIBehaviorPlayer.h"

#include "VTDroneModuleItemData.h"
#include "VTWorldFrame.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Core::LevelManager;
using Tessel::Core::NodeComponent;
using Tessel::Core::SkillInstance;
using Tessel::Core::SkillManager;
using Tessel::Foundation::Name32;

namespace
{
// The item in the master's inventory whose quantity hasAmmo compares with the cost of a shot.
const Name32 kDroneAmmoItem(0x754F089Au);
// The module skill that picks its own target.
const Name32 kAutoTargetSkill(0x6D18C1F7u);
// The master's variables that may name the module's target, in the order they are read.
const Name32 kMasterTargetVariables[] = {Name32(0xE158C8EEu), Name32(0x337CA34Fu)};
// The largest height difference an automatic target may have (a float variable of the drone).
const Name32 kAutoTargetHeightVariable(0xF92875D7u);
// The shape property that updateChargeRing animates to fade the ring, its shadow and the shadow's
// parent.
const Name32 kShapeAlpha(0x7E03A593u);
const Name32 kPositionProperty("Position");
// A skill with this engine flag gets no glide in onCustomSkillActivated, even if it is
// unleashable.
constexpr uint32_t kEngineFlagNoGlide = 0x40000u;
// The line-of-fire ray: distance and both mesh sides, static and dynamic shapes, groups 3.
constexpr uint32_t kLineOfFireGroups = 3u;
constexpr uint32_t kLineOfFireShapes =
    Tessel::Core::PhysicsScene::kQueryStatic | Tessel::Core::PhysicsScene::kQueryDynamic;
// These tags are the sole evidence of what a hit record's object pointer refers to, so each cast
// in struckObject must stay paired with its own tag.
const Name32 kCharacterControllerTag("CharacterController");
const Name32 kPhysicsBoneInstanceTag("PhysicsBoneInstance");
const Name32 kGameObjectTag("GameObject");

// The object a ray struck, by the type tag of the shape's record: a character's capsule or one
// of its physics bones stands for the character; null for level geometry and other records.
GameObject* struckObject(const Tessel::Core::RaycastHit& p_Hit)
{
  if (p_Hit.object == nullptr)
    return nullptr;
  if (p_Hit.objectType == kCharacterControllerTag)
    return static_cast<Tessel::Core::CharacterControllerComponent*>(p_Hit.object)->getGameObject();
  if (p_Hit.objectType == kPhysicsBoneInstanceTag)
  {
    const auto* bone = static_cast<const Tessel::Core::PhysicsBoneInstance*>(p_Hit.object);
    // A bone without a simulation has no owner to report and counts as no object.
    return bone->simulation != nullptr ? bone->simulation->getGameObject() : nullptr;
  }
  if (p_Hit.objectType == kGameObjectTag)
    return static_cast<GameObject*>(p_Hit.object);
  return nullptr;
}

// Looks the shape up by the hash of its name on each call, so no shape pointer is held between
// frames. Null when there is no shape manager, which callers must expect.
Tessel::UI3D::Shape* findShape(const Tessel::Core::ObjectID& p_ID)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getObjectByID(p_ID.getName().getHash()) : nullptr;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Queries.

const ItemDataDroneModule* DroneAIBehaviorPlayerData::getModule() const
{
  // The cast is unchecked: m_DroneItemType must hold a drone module's item type. An item type that
  // is no longer live gives null, and callers test for it.
  return static_cast<const ItemDataDroneModule*>(m_DroneItemType.getLive());
}

uint32_t DroneAIBehaviorPlayerData::getModuleFlags() const
{
  const ItemDataDroneModule* module = getModule();
  // Without a module there are no flags, so each flag test fails and no special rule applies.
  return module != nullptr ? module->getDesc().DroneModuleFlags : 0u;
}

// Compares by name and is false while no skill is requested. handleFiring uses it to tell which
// part of the burst comes next.
bool DroneAIBehaviorPlayerData::isRequestSkill(Name32 p_Name) const
{
  return m_CustomSkillRequest.skill != nullptr && m_CustomSkillRequest.skill->getName() == p_Name;
}

GameObject* DroneAIBehaviorPlayerData::getRequestTargetObject() const
{
  NodeComponent* node = m_CustomSkillRequest.target.getLive();
  return node != nullptr ? node->getGameObject() : nullptr;
}

// True for a full burst: first, repeat and finish skill all named. It implies hasRepeatSkill and a
// live module, which is why callers may use getModule() after it without another test.
bool DroneAIBehaviorPlayerData::hasModuleSkills() const
{
  const ItemDataDroneModule* module = getModule();
  return module != nullptr && module->getDesc().DroneSkillName.valid() && module->getDesc().DroneSkillLoopName.valid() &&
         module->getDesc().DroneSkillLoopEndName.valid();
}

// Asks for the repeat skill alone, so it also holds for a module that lacks the first or the
// finish skill. Such a module waits for the trigger but fires one shot per trigger.
bool DroneAIBehaviorPlayerData::hasRepeatSkill() const
{
  const ItemDataDroneModule* module = getModule();
  return module != nullptr && module->getDesc().DroneSkillLoopName.valid();
}

// A cost of 0 stands for the module's own requirement. With a requirement of 3, a stack of 2 fails
// and a stack of 3 passes. A master without an inventory fails even when the shot would be free.
bool DroneAIBehaviorPlayerData::hasAmmo(int32_t p_Cost) const
{
  auto* inventory = m_Master != nullptr ? m_Master->findComponent<Tessel::Core::InventoryComponent>() : nullptr;
  if (inventory == nullptr)
    return false;
  const ItemDataDroneModule* module = getModule();
  int32_t cost = p_Cost;
  if (cost == 0 && module != nullptr)
    cost = static_cast<int32_t>(module->getDesc().DroneSkillRequiredAmmo);
  // A free shot of a consumable module still needs at least one of the module item itself.
  if (cost <= 0)
  {
    if ((getModuleFlags() & DroneModuleFlag::kConsumable) != 0u)
      return inventory->countItems(m_DroneItemName) >= 1u;
    return true;
  }
  Tessel::Core::Ptr<Tessel::Core::ItemInstance> ammo = inventory->getItem(kDroneAmmoItem);
  return ammo.isValid() && static_cast<int32_t>(ammo->getQuantity()) >= cost;
}

// The length of the wait for the trigger, or 0 when the drone is not waiting: no repeat skill,
// already firing, in another state, or with a skill still running.
float DroneAIBehaviorPlayerData::getFireWindowLength() const
{
  const ActorControllerComponent* actor = actorController.getLive();
  if (!hasRepeatSkill() || m_Firing || m_CurrentState != PlayerDroneState::kFiring ||
      (actor != nullptr && actor->getCurrentSkillInstance() != nullptr))
    return 0.0f;
  return getModule()->getDesc().DroneSkillMinimumDuration;
}

// What is left of that wait. It also runs during the return flight, so a trigger can call the
// drone back to fire, and an override item closes it. It may go below zero: a duration of 3 after
// 3.5 in the state gives -0.5, so test it against 0.
float DroneAIBehaviorPlayerData::getFireWindowRemaining() const
{
  const ActorControllerComponent* actor = actorController.getLive();
  if (!hasRepeatSkill() || hasOverrideItem() ||
      (m_CurrentState != PlayerDroneState::kFiring && m_CurrentState != PlayerDroneState::kReturnFlight) ||
      (actor != nullptr && actor->getCurrentSkillInstance() != nullptr))
    return 0.0f;
  return getModule()->getDesc().DroneSkillMinimumDuration - timeInState;
}

// With no target, or one without a perception component, there is nothing to refuse and the answer
// is true.
bool DroneAIBehaviorPlayerData::isTargetEngageable() const
{
  GameObject* target = getRequestTargetObject();
  const auto* perception = target != nullptr ? target->findComponent<Tessel::Core::PerceptionComponent>() : nullptr;
  if (perception == nullptr)
    return true;
  return perception->getPerceptionEnabled() && (perception->getPerceptionFlags() & 0x4u) != 0u;
}

// Casts a ray from the drone to the target's aimed bone and accepts either no hit or a hit on the
// target itself. Modules that do not require sight, and cases where no ray can be cast, count as
// clear.
bool DroneAIBehaviorPlayerData::hasLineOfFire() const
{
  const ItemDataDroneModule* module = getModule();
  if ((getModuleFlags() & DroneModuleFlag::kLineOfSightRequired) == 0u || module == nullptr)
    return true;
  GameObject* target = getRequestTargetObject();
  if (target == nullptr || m_Self == nullptr)
    return true;
  // The repeat skill supplies the muzzle bone when it is named, otherwise the first skill does;
  // without a usable bone the ray starts at the drone's position.
  const Name32 skillName =
      module->getDesc().DroneSkillLoopName.valid() ? module->getDesc().DroneSkillLoopName : module->getDesc().DroneSkillName;
  const Tessel::Core::Skill* skill = SkillManager::getInstance()->getSkillByName(skillName);
  glm::vec3 origin = m_Self->getWorldPosition();
  const auto* ownSkeleton = m_Self->findComponent<Tessel::Core::SkeletalAnimationComponent>();
  if (skill != nullptr && skill->getRangedAttackOriginBone().valid() && ownSkeleton != nullptr)
    ownSkeleton->getBoneWorldPosition(skill->getRangedAttackOriginBone(), origin);
  glm::vec3 point = target->getWorldPosition();
  if (const auto* skeleton = target->findComponent<Tessel::Core::SkeletalAnimationComponent>())
  {
    const ActorControllerComponent* actor = actorController.getLive();
    const Name32 aimed = actor != nullptr ? actor->getCurrentAimedBone() : Name32::Blank;
    // The bone the player aims at comes before the skeleton's default one, as in getAimPoint, so
    // the check and the drone's aim refer to the same spot.
    skeleton->getBoneWorldPosition(aimed.valid() ? aimed : skeleton->getDefaultBoneName(), point);
  }
  const glm::vec3 delta = point - origin;
  const float distance = glm::length(delta);
  // Coinciding points have no direction to divide out and nothing between them.
  if (distance <= 1e-8f)
    return true;
  Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel();
  Tessel::Core::PhysicsScene* scene = level != nullptr ? level->getPxScene(0u) : nullptr;
  if (scene == nullptr)
    return true;
  // The scene's own query takes world units. The struck object is read under the lock, which
  // keeps a character's controller from going away meanwhile.
  Tessel::Core::PhysicsAutoLock lock(0u, false);
  Tessel::Core::RaycastHit hit;
  if (!scene->raycast(origin, delta / distance, distance, kLineOfFireGroups, &hit, kLineOfFireShapes))
    return true;
  // Level geometry yields null here and so blocks the shot, as does another object standing in
  // front of the target.
  return struckObject(hit) == target;
}

// Finds the closest target by the limits of the automatic skill, then drops it if it fails the
// sight or height rule. It does not go on to the next closest, so one rejected candidate means no
// target.
GameObject* DroneAIBehaviorPlayerData::findAutoTarget() const
{
  const Tessel::Core::Skill* skill = SkillManager::getInstance()->getSkillByName(kAutoTargetSkill);
  ActorControllerComponent* actor = actorController.getLive();
  if (skill == nullptr || actor == nullptr || m_Self == nullptr)
    return nullptr;
  // The skill's search angle is converted from degrees to radians: 90 becomes about 1.571.
  GameObject* target = actor->findClosestTarget(skill->getTargetRange(), skill->getSearchAngle() * 0.017453292f, 2u,
                                                skill->getFactionCheck(), 2u, false, 512u, 0u, 1.0f, 1.0f);
  if (target == nullptr)
    return nullptr;
  // Only targets without an actor controller are tested for sight here.
  if (target->findComponent<ActorControllerComponent>() == nullptr &&
      !m_Self->canSee(target, glm::vec3(0.0f), glm::vec3(0.0f, 100.0f, 0.0f)))
    return nullptr;
  // The height limit applies only when the drone carries the variable. With a limit of 200, a
  // difference of 250 is refused and exactly 200 is accepted.
  if (const auto* data = m_Self->findComponent<Tessel::Core::GenericDataComponent>();
      data != nullptr && data->hasVariable(kAutoTargetHeightVariable) &&
      data->getFloatVariable(kAutoTargetHeightVariable) <
          std::fabs(m_Self->getWorldPosition().y - target->getWorldPosition().y))
    return nullptr;
  return target;
}

void DroneAIBehaviorPlayerData::queueFeedbackEvent(Name32 p_Event)
{
  // The same refusal repeats at most every 0.2 s; another one goes out at once.
  if (p_Event == m_LastFeedbackEvent && m_FeedbackTimer <= 0.2f)
    return;
  queueEvent(p_Event, nullptr);
  // Name and timer change only when an event is sent, so swallowed repeats do not extend the wait:
  // after one at 0 s, a repeat at 0.1 s is dropped and one at 0.25 s goes out.
  m_LastFeedbackEvent = p_Event;
  m_FeedbackTimer = 0.0f;
}

void DroneAIBehaviorPlayerData::hideChargeRing()
{
  // Takes effect at once, unlike the fade in updateChargeRing.
  if (Tessel::UI3D::Shape* ring = findShape(m_ChargeRingShape))
    ring->setAlphaValue(0.0f);
}

// ---------------------------------------------------------------------------------------
// Orders.

bool DroneAIBehaviorPlayerData::onUseModuleOrder(Tessel::Core::EventArgs& p_Args)
{
  // Turns the equipped module into a custom skill request and hands it to the behaviour. An order
  // that cannot be carried out leaves before anything is changed, and the result is false on every
  // path.
  const ItemDataDroneModule* module = getModule();
  if (module == nullptr || !module->getDesc().DroneSkillName.valid() || hasOverrideItem())
    return false;
  Tessel::Core::Skill* skill = SkillManager::getInstance()->getSkillByName(module->getDesc().DroneSkillName);
  if (skill == nullptr)
    return false;
  // Until this is set again, the preparing and custom skill states snap the drone to its case each
  // time they run.
  m_Deployed = false;
  copyMasterTarget();
  if (Tessel::Core::CharacterStatsComponent* stats = ownStats.getLive())
  {
    stats->setConsumingMana(false);
    stats->setConsumingStamina(false);
  }
  GameObject* target = nullptr;
  Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel();
  if (m_Master != nullptr && level != nullptr)
  {
    // The first variable that leads to an object in the level wins. A name that finds no object
    // moves on to the next variable.
    for (const Name32& variable : kMasterTargetVariables)
    {
      const Tessel::Foundation::NonRTTIAny value = m_Master->getAny(variable);
      const Name32* name = value.getPointer<Name32>();
      if (name != nullptr && name->valid())
        target = level->getByName(*name);
      if (target != nullptr)
        break;
    }
  }
  // Only the automatic skill searches for itself; other skills go ahead without a target.
  if (target == nullptr && skill->getName() == kAutoTargetSkill)
    target = findAutoTarget();

  const ItemDataDroneModuleDesc& fields = module->getDesc();
  DroneCustomSkillRequest request;
  request.skill = skill;
  // The target is held weakly through its node, so an object that disappears during the skill
  // reads as no target in getRequestTargetObject.
  request.target = target != nullptr ? target->getComponent<NodeComponent>() : Tessel::Core::WeakPtr<NodeComponent>();
  // Set when the module has no horizontal offset from its owner; height does not count, so (0,
  // 120, 0) qualifies.
  request.flags[0] = std::fabs(fields.OwnerOffsetPosition.x) < 1e-6f && std::fabs(fields.OwnerOffsetPosition.z) < 1e-6f;
  // The next three flags are read back by the skill states: 1 allows the height adjustment during
  // the skill, 2 lets aimAt pitch the sled bone, 3 makes the turn towards the target snap.
  request.flags[1] = (fields.DroneModuleFlags & DroneModuleFlag::kAdjustYPosition) != 0u;
  request.flags[2] = (fields.DroneModuleFlags & DroneModuleFlag::kAdjustXOrientation) != 0u;
  request.flags[3] = (fields.DroneModuleFlags & DroneModuleFlag::kSnapOrientationOnSkill) != 0u;
  request.variant = 0u;
  request.hint = fields.Name798afd8e;
  request.value = fields.DroneSkillDamageModifier;
  request.offset = fields.OwnerOffsetPosition;
  request.duration = fields.DroneSkillMinimumDuration;
  request.scale = 1.0f;
  // handleStateCustomSkill passes this to followPath; a value of zero turns path following off.
  request.extra = fields.DroneSkillFollowTargetDistance;
  if (BaseDroneAIBehavior* behavior = getDroneBehavior())
    behavior->prepareCustomSkill(getAIComponent(), this, request);
  return false;
}

// The order of the tests matters: a powered grenade takes the trigger for itself, then the fire
// window, the ammunition and the target are checked, and only then does the state change. The
// result is false on every path.
bool DroneAIBehaviorPlayerData::onTriggerOrder(Tessel::Core::EventArgs& p_Args)
{
  if (m_CurrentState == PlayerDroneState::kGrenadePowered)
  {
    if (DroneAIBehaviorPlayer* behavior = getPlayerBehavior())
      behavior->detonateGrenadeByTrigger(this);
    return false;
  }
  // Outside the window the trigger is ignored without feedback.
  if (getFireWindowRemaining() <= 0.0f)
    return false;
  if (!hasAmmo(0))
  {
    queueFeedbackEvent(PlayerDroneEvents::EventDroneOutOfAmmo);
    return false;
  }
  copyMasterTarget();
  // The target tests apply only when there is one; without a target the shot goes ahead.
  if (getRequestTargetObject() != nullptr)
  {
    if (!isTargetEngageable())
    {
      queueFeedbackEvent(PlayerDroneEvents::EventDroneTargetNotEngageable);
      // A refusal for the target restarts the fire window, so the player has the full time to find
      // a better one. Running out of ammunition does not restart it.
      timeInState = 0.0f;
      return false;
    }
    if (!hasLineOfFire())
    {
      queueFeedbackEvent(PlayerDroneEvents::EventDroneNoLineOfFire);
      timeInState = 0.0f;
      return false;
    }
  }
  // Straight into firing: no state change event, the fire window keeps running.
  m_CurrentState = PlayerDroneState::kFiring;
  m_Firing = true;
  // A count above zero is what later entitles the burst to its finish skill in handleFiring.
  ++m_ShotCount;
  // A new burst begins with the first skill again, since the request may still name the repeat or
  // finish skill of the previous one.
  if (hasModuleSkills())
    m_CustomSkillRequest.skill = SkillManager::getInstance()->getSkillByName(getModule()->getDesc().DroneSkillName);
  return false;
}

// Ends a burst by stopping the running skill and clearing m_Firing, after which handleFiring can
// play the finish skill. A module without all three skills only loses its pending retrigger, as
// its single shot ends by itself.
bool DroneAIBehaviorPlayerData::onCancelOrder(Tessel::Core::EventArgs& p_Args)
{
  if (!hasModuleSkills())
  {
    m_RetriggerPending = false;
    return false;
  }
  if (ActorControllerComponent* actor = actorController.getLive();
      actor != nullptr && actor->getCurrentSkillInstance() != nullptr)
    actor->cancelSkill(actor->getCurrentSkillInstance()->getSkillName());
  m_Firing = false;
  m_RetriggerPending = false;
  return false;
}

bool DroneAIBehaviorPlayerData::onRetargetOrder(Tessel::Core::EventArgs& p_Args)
{
  // An idle drone keeps the target it has; in the other states the master's current target is
  // taken over.
  if (m_CurrentState != static_cast<uint8_t>(DroneState::Idle))
    copyMasterTarget();
  return false;
}

// ---------------------------------------------------------------------------------------
// The behaviour's module states.

void DroneAIBehaviorPlayer::setRequestSkill(DroneAIBehaviorPlayerData* p_Data, Name32 p_Skill) const
{
  p_Data->m_CustomSkillRequest.skill = SkillManager::getInstance()->getSkillByName(p_Skill);
}

// Runs the preparing handler within the current frame instead of waiting for a state change, with
// the state's time set far ahead. Passing zero seconds keeps aimAt from pitching further: its
// blend factor is min(5 * 0, 1) = 0.
void DroneAIBehaviorPlayer::fireRequestSkill(AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data)
{
  p_Data->timeInState = 100.0f;
  handleStatePreparingCustomSkill(p_Component, p_Data, 0.0f);
}

// One step of the burst. It settles a pending retrigger, hovers, checks ammunition, then either
// fires the next shot, plays the finish skill, waits for the trigger or goes idle.
void DroneAIBehaviorPlayer::handleFiring(AIComponent* p_Component, DroneAIBehaviorPlayerData* p_Data, float p_Seconds)
{
  if (p_Data->m_RetriggerPending)
  {
    // Cleared before the event is fired, so one request gives one trigger and a handler may set it
    // again.
    p_Data->m_RetriggerPending = false;
    p_Data->m_Self->fireEvent(PlayerDroneEvents::EventDroneTrigger,
                              new Tessel::Core::EventArgs(p_Data->m_Self, Name32::Blank, 0u));
  }
  hoverBesideMaster(p_Component, p_Data, p_Seconds);
  // Checked before each shot of a burst, so running dry stops the firing here and leaves the
  // finish skill to the code below.
  if (p_Data->m_Firing && p_Data->hasModuleSkills() && !p_Data->hasAmmo(0))
  {
    p_Data->m_Firing = false;
    p_Data->queueFeedbackEvent(PlayerDroneEvents::EventDroneOutOfAmmo);
  }
  const ItemDataDroneModule* module = p_Data->getModule();
  if (p_Data->hasOverrideItem())
    p_Data->m_Firing = false;
  else if (p_Data->m_Firing && module != nullptr)
  {
    // The first skill is fired as it stands; otherwise the repeat skill is put in before firing.
    // Calls after a trigger thus fire first, repeat, repeat and so on until m_Firing is cleared.
    const bool keepFirst = p_Data->hasModuleSkills() && p_Data->isRequestSkill(module->getDesc().DroneSkillName);
    if (!keepFirst)
      setRequestSkill(p_Data, module->getDesc().DroneSkillLoopName);
    fireRequestSkill(p_Component, p_Data);
    // Without the full set of skills one trigger means one shot.
    if (!p_Data->hasModuleSkills())
      p_Data->m_Firing = false;
    // Must come after the shot, since replacing the request earlier would skip the first skill.
    if (keepFirst)
      setRequestSkill(p_Data, module->getDesc().DroneSkillLoopName);
    return;
  }
  if (p_Data->getFireWindowLength() > p_Data->timeInState && module != nullptr)
  {
    // The finish skill plays once after a burst: when it has been requested, the name test fails
    // on the next pass and the drone goes on waiting. It has to be requested before firing,
    // because the preparing handler lets a drone that is not firing through only for this skill.
    if (p_Data->hasModuleSkills() && p_Data->m_ShotCount > 0u &&
        !p_Data->isRequestSkill(module->getDesc().DroneSkillLoopEndName))
    {
      setRequestSkill(p_Data, module->getDesc().DroneSkillLoopEndName);
      fireRequestSkill(p_Component, p_Data);
      return;
    }
    // With ammunition and no override item the drone stays in this state and waits for the next
    // trigger until the window closes.
    if (p_Data->hasAmmo(0) && !p_Data->hasOverrideItem())
      return;
  }
  changeState(p_Data, static_cast<uint8_t>(DroneState::Idle), p_Component);
}

void DroneAIBehaviorPlayer::handleStatePreparingCustomSkill(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                            float p_Seconds)
{
  // Data of another type gets the base handling, as in handleStateCustomSkill.
  auto* data = dynamic_cast<DroneAIBehaviorPlayerData*>(p_Data);
  if (data == nullptr)
  {
    DroneAIBehavior::handleStatePreparingCustomSkill(p_Component, p_Data, p_Seconds);
    return;
  }
  if (!data->m_Deployed)
    data->snapToCase();
  const DroneCustomSkillRequest& request = data->m_CustomSkillRequest;
  if (GameObject* target = data->getRequestTargetObject())
  {
    glm::vec3 point;
    // The turn is gradual during preparation, whatever the request's snap flag says.
    aimAt(data, getAimPoint(point, data, target), request.flags[2] != 0u, false, p_Seconds);
  }
  // The skill must not start while the deploy sequence is still playing on the drone; the handler
  // tries again on its next call.
  if (m_DeploySequenceName.valid() &&
      Tessel::Core::TimedActionSequenceManager::getInstance()->getActionSequenceInstance(m_DeploySequenceName,
                                                                                         data->m_Self) != nullptr)
    return;
  const ItemDataDroneModule* module = data->getModule();
  // The finish skill passes although m_Firing is already false, otherwise a burst could not end
  // with it.
  if (data->hasRepeatSkill() && !data->m_Firing &&
      (request.skill == nullptr || module == nullptr || !data->isRequestSkill(module->getDesc().DroneSkillLoopEndName)))
  {
    // A repeat-fire module waits for the trigger.
    changeState(data, PlayerDroneState::kFiring, p_Component);
    return;
  }
  DroneAIBehavior::handleStatePreparingCustomSkill(p_Component, p_Data, p_Seconds);
  // Set after the base handler, so this value stands at the end of the step.
  if (!data->m_Deployed)
    data->m_PlayMovementAnimations = false;
}

// Moves and aims the drone while a skill runs. Following the path comes first, then the approach
// before the unleash, then aiming at the running skill's target and the height adjustment, and the
// base handling last.
void DroneAIBehaviorPlayer::handleStateCustomSkill(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                   float p_Seconds)
{
  auto* data = dynamic_cast<DroneAIBehaviorPlayerData*>(p_Data);
  if (data == nullptr)
  {
    DroneAIBehavior::handleStateCustomSkill(p_Component, p_Data, p_Seconds);
    return;
  }
  if (!data->m_Deployed)
    data->snapToCase();
  const DroneCustomSkillRequest& request = data->m_CustomSkillRequest;
  const ItemDataDroneModule* module = data->getModule();
  GameObject* currentTarget = data->getTargetGameObject();
  GameObject* requestTarget = data->getRequestTargetObject();
  // Only the first and repeat skills follow the target; the drone does not chase it during the
  // finish skill.
  if (currentTarget != nullptr && request.extra > 1e-6f && module != nullptr &&
      (data->isRequestSkill(module->getDesc().DroneSkillName) || data->isRequestSkill(module->getDesc().DroneSkillLoopName)))
  {
    size_t pointCount = 0u;
    {
      // The lock covers reading the point count and is released before followPath is called.
      Tessel::Foundation::ScopedCriticalSection lock(data->m_PathLock);
      pointCount = data->m_TargetPath.m_Points.size();
    }
    // A path of at most two points is followed as it is. On a longer one a repeat-fire drone moves
    // only while it can see the requested target; other modules follow regardless.
    if (pointCount <= 2u || !data->hasRepeatSkill() ||
        (requestTarget != nullptr &&
         data->m_Self->canSee(requestTarget, glm::vec3(0.0f, 100.0f, 0.0f), glm::vec3(0.0f))))
      followPath(data, data->m_TargetPath, request.extra, p_Seconds);
  }
  if (currentTarget != nullptr && data->m_UnleashApproachTime > 0.0f)
  {
    // Until the approach time set by onCustomSkillActivated has run out, the drone just keeps
    // aiming and the base handling is held back.
    data->m_UnleashApproachTime -= p_Seconds;
    glm::vec3 point;
    aimAt(data, getAimPoint(point, data, currentTarget), request.flags[2] != 0u, request.flags[3] != 0u, p_Seconds);
    return;
  }
  ActorControllerComponent* actor = data->actorController.getLive();
  SkillInstance* instance = actor != nullptr ? actor->getCurrentSkillInstance() : nullptr;
  GameObject* instanceTarget = instance != nullptr ? instance->getTarget() : nullptr;
  if (instanceTarget != nullptr)
  {
    glm::vec3 point;
    // A skill that has locked its yaw also stops the sled from pitching.
    const bool pitch = request.flags[2] != 0u && !instance->getYawCurrentlyLocked(0xFFFFFFFFu);
    aimAt(data, getAimPoint(point, data, instanceTarget), pitch, request.flags[3] != 0u, p_Seconds);
    if (data->m_SkillTargetNode.getLive() == nullptr || data->m_SkillTargetNode.getLive()->getGameObject() != instanceTarget)
      data->m_SkillTargetNode = instanceTarget->getComponent<NodeComponent>();
  }
  else if (instance == nullptr && data->hasRepeatSkill())
  {
    // The shot is over: a repeat-fire drone returns to the firing state, where the burst goes on
    // or the window opens. Without a requested skill there is nothing to continue and it goes
    // idle.
    changeState(data, request.skill != nullptr ? PlayerDroneState::kFiring : static_cast<uint8_t>(DroneState::Idle),
                p_Component);
    return;
  }
  if (request.flags[1] != 0u && requestTarget != nullptr && instanceTarget != nullptr && instance->getSkill() != nullptr)
  {
    const glm::vec2 span = instance->getSkill()->getMinMaxDisplacementAdjustment();
    const float time = instance->getCurrentTime();
    // The height changes only inside the time span the skill allows, both ends included.
    if (span.x <= time && time <= span.y)
    {
      glm::vec3 aim;
      getAimPoint(aim, data, requestTarget);
      const glm::vec3 position = data->m_Self->getWorldPosition();
      const float distance = horizontalDistance(position, aim);
      // The first usable frame in the span only records the mapping; the drone's height follows it
      // from the next one.
      if (!data->m_HeightMapReady)
      {
        // Two points of equal distance or height make no map: the height stays this frame.
        if (std::fabs(distance) > 1e-6f && std::fabs(position.y - aim.y) > 1e-6f)
        {
          // Pairs the present distance with the present height, and distance 0 with the aim
          // point's height. From 400 away at height 300 against an aim height of 100, 400 belongs
          // to 300 and 0 to 100, so closing in brings the drone level with its aim.
          data->m_HeightByDistance = Tessel::Math2::Util::Scaler(distance, 0.0f, position.y, aim.y);
          data->m_HeightMapReady = true;
        }
      }
      else
        data->m_Self->setWorldPosition(glm::vec3(position.x, data->m_HeightByDistance.scale(distance), position.z));
    }
  }
  DroneAIBehavior::handleStateCustomSkill(p_Component, p_Data, p_Seconds);
}

// Prepares the approach before the unleash, fills in the skill instance and reports the ammunition
// used. It returns false only when the data is of another type or no skill is requested.
bool DroneAIBehaviorPlayer::onCustomSkillActivated(AIComponent* p_Component, BaseDroneAIBehaviorData* p_Data,
                                                   SkillInstance* p_Instance)
{
  auto* data = dynamic_cast<DroneAIBehaviorPlayerData*>(p_Data);
  const Tessel::Core::Skill* skill = data != nullptr ? data->m_CustomSkillRequest.skill : nullptr;
  if (data == nullptr || skill == nullptr)
    return false;
  const glm::vec2 window = skill->getUnleashActionTimeWindow();
  // The approach ends in the middle of the unleash window: a window from 0.4 to 0.8 gives 0.6.
  const float midpoint = (window.x + window.y) * 0.5f;
  if (skill->isUnleashable() && (skill->getEngineFlags() & kEngineFlagNoGlide) == 0u)
  {
    data->m_UnleashApproachTime = midpoint;
    GameObject* target = data->getRequestTargetObject();
    if (midpoint > 0.0f && target != nullptr)
    {
      glm::vec3 aim;
      getAimPoint(aim, data, target);
      const glm::vec3 position = data->m_Self->getWorldPosition();
      const glm::vec3 delta = aim - position;
      const float distance = glm::length(delta);
      glm::vec3 goal = position;
      if (distance > 1e-8f)
        goal = position + delta / distance * (distance - skill->getTargetRange());
      // Real time: a slowed or stopped game clock does not hold the glide.
      if (Tessel::Core::Interpolator* glide =
              data->m_Self->animate(kPositionProperty, Tessel::Foundation::NonRTTIAny(goal, Name32("Vector3")), midpoint, 3u))
        glide->setClock(nullptr);
    }
  }
  else
    data->m_UnleashApproachTime = skill->getUnleashActionName().valid() ? midpoint : 0.0f;

  const ItemDataDroneModule* module = data->getModule();
  if (p_Instance != nullptr)
  {
    if (std::fabs(p_Instance->m_DamageScale + 1.0f) <= 1e-6f)
      p_Instance->m_IntegerFlag = 1u;
    if (module != nullptr)
      p_Instance->m_ItemType =
          Tessel::Core::ItemTypeManager::getInstance()->getByName(module->getDesc().DroneSkillWeaponType);
  }
  // A burst of one first, three repeat and one finish skill therefore queues three ammunition
  // events.
  if (module != nullptr && (skill->getName() == module->getDesc().DroneSkillLoopEndName ||
                            (data->hasModuleSkills() && skill->getName() == module->getDesc().DroneSkillName)))
    return true;
  // Every repeat shot, and every shot of a module without all three skills, uses ammunition.
  data->queueEvent(PlayerDroneEvents::EventDroneAmmoUsed, new Tessel::Core::IntEventArgs(data, 0));
  return true;
}

// Shows the fire window as a dial near the drone. m_ChargeRingShown remembers which fade was
// started last, so that each fade starts once and not on every frame.
void DroneAIBehaviorPlayer::updateChargeRing(DroneAIBehaviorPlayerData* p_Data)
{
  Tessel::UI3D::Shape* ring = findShape(p_Data->m_ChargeRingShape);
  Tessel::UI3D::Shape* shadow = findShape(p_Data->m_ChargeRingShadowShape);
  if (ring == nullptr)
    return;
  Tessel::UI3D::Shape* parent = shadow != nullptr ? shadow->getParentShape() : nullptr;
  if (shadow != nullptr)
    shadow->setVisible(ring->isVisible());
  float depth = 0.0f;
  glm::vec2 projected =
      Tessel::Core::CameraComponent::getTransformedPositionFor3DUI(p_Data->m_Self->getWorldPosition(), nullptr, &depth);
  // When the projected depth is outside this range the position is replaced by the centre of the
  // view.
  if (depth < 0.9f || depth > 1.0f)
    projected = glm::vec2(0.5f);
  const float length = p_Data->getFireWindowLength();
  // The window length is 0 during a shot and outside the firing state, which leads to the fade-out
  // below.
  if (length > 1e-6f && p_Data->timeInState > 1e-6f)
  {
    if (p_Data->m_ChargeRingShown == 0u && ring->getAlphaValue() < 1.0f)
    {
      // Real time: the ring shows while the game clock is slowed or stopped.
      for (Tessel::UI3D::Shape* shown : {ring, shadow, parent})
      {
        Tessel::Core::Interpolator* fade = shown != nullptr ? shown->animate(kShapeAlpha, 1.0f, 0.2f, 10u) : nullptr;
        if (fade != nullptr)
          fade->setClock(nullptr);
      }
      p_Data->m_ChargeRingShown = 1u;
    }
    // The projection counts y downward from the top of the view, the sheet upward from its
    // centre: the ring sits a tenth of the view below the drone.
    ring->setPosition(Tessel::Math2::UVector2{std::clamp(projected.x - 0.5f, -0.48f, 0.48f), 0.0f,
                                              std::clamp(0.4f - projected.y, -0.48f, 0.48f), 0.0f});
    // The full circle stands for the whole window: with a length of 4 and 1 remaining, the angle
    // is a quarter turn, about 1.571.
    const float angle = 2.0f * Tessel::Math2::kPi / length * p_Data->getFireWindowRemaining();
    Tessel::UI3D::Shape* dial = ring->getChildShapeByIndex(0u);
    for (Tessel::UI3D::Shape* shape : {dial, shadow})
    {
      // A missing dial or shadow, or one without this component, is passed over and the rest still
      // updates.
      if (auto* clockwork = shape != nullptr ? shape->getComponentByName<Tessel::UI3D::ClockworkComponent>() : nullptr)
        clockwork->setClockworkAngle(angle);
    }
    return;
  }
  // The ring, the shadow and its parent fade out together; a ring that is already fully
  // transparent needs no fade.
  if (p_Data->m_ChargeRingShown == 1u && ring->getAlphaValue() > 0.0f)
  {
    ring->animate(kShapeAlpha, 0.0f, 0.6f, 6u);
    if (shadow != nullptr)
      shadow->animate(kShapeAlpha, 0.0f, 0.6f, 10u);
    if (parent != nullptr)
      parent->animate(kShapeAlpha, 0.0f, 0.6f, 6u);
    p_Data->m_ChargeRingShown = 0u;
  }
  // While the ring is still more than half visible it keeps following the drone, here without the
  // clamp to the view's edges. A drone at (0.5, 0.5) puts it at x 0 and y -0.1.
  if (ring->getAlphaValue() > 0.5f)
    ring->setPosition(Tessel::Math2::UVector2{projected.x - 0.5f, 0.0f, 0.4f - projected.y, 0.0f});
}
} // namespace Vantrel
