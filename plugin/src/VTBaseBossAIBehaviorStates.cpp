// The life of one boss actor between init and deinit: the per-frame update with its dispatch
// by state, state changes with their exit and entry actions, death (no ragdoll near listed
// places, despawn through the spawn point), the walk back to the spawn point, messages and
// events, stat scaling by level and the hit filter by zone and reaction.

#include "VTBaseBossAIBehavior.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePhysicsSimulationComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselMath2.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
// Compared in update with the state of the target's controller; a match makes the boss let go of
// its follow target.
constexpr uint32_t kActorStateDead = 27u;
// While the boss's own controller is in this state, onGameMessage leaves before the evade roll.
constexpr uint32_t kActorStateRecoil = 25u;
// The query flag of objects the boss's own queries look for.
constexpr uint32_t kBossQueryFlag = 0x1000000u;
// Message flags: hit by an attacker, and an attack on its way.
constexpr uint32_t kMessageFlagAttacker = 0x02u;
// Tested independently of kMessageFlagAttacker, so a message whose low byte is 0x42 first sets off
// the reaction to the attacker and then the evade check.
constexpr uint32_t kMessageFlagIncoming = 0x40u;
// The reaction kinds of the combat rules.
constexpr int32_t kReactionNone = 0;
// filterHitReaction steps a forbidden reaction down a ladder: knock, knock down or stun to normal,
// normal to additive, additive to none.
constexpr int32_t kReactionNormal = 1;
constexpr int32_t kReactionAdditive = 2;
constexpr int32_t kReactionStun = 3;
constexpr int32_t kReactionKnock = 4;
constexpr int32_t kReactionKnockDown = 5;
// Shares the permission bit of kReactionAdditive, but when that bit is set it keeps its own type
// and name instead of being rewritten to 2.
constexpr int32_t kReactionAdditiveLight = 9;
// The movement instance controller's mode word of a walk the boss makes on its own.
constexpr uint32_t kMovementModeReturning = 3u;
// Replaces the reaction name when a stun or knock is lowered to a normal hit.
const Name32 kHitAnimation("hit");

// The caller passes its own __LINE__ because the macro takes the line where it is written;
// expanded in here, it would give the same line for each message.
void logBoss(int p_Level, const char* p_Function, int p_Line, const Tessel::Foundation::String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Construction and descriptions.

BaseBossAIBehavior::BaseBossAIBehavior(const Tessel::Core::ObjectDesc* p_Desc)
    : SkillBasedAIBehavior(p_Desc), customTargetLocks(Name32("CustomTargetLockEntry"))
{
  // A behaviour made without a description starts from the boss defaults.
  FollowDistance = 400.0f;
  // Both defaults are set before the description is read, so whatever initFromDescription writes
  // to these fields stands.
  StrikeIntervalMin = 0.0f;
  // The class is named explicitly because a virtual call from a constructor can't reach an
  // override in a derived class, whose part isn't built yet.
  if (p_Desc != nullptr)
    BaseBossAIBehavior::initFromDescription(*p_Desc);
}

BaseBossAIBehavior::~BaseBossAIBehavior() = default;

Name32 BaseBossAIBehavior::getTypeName() const
{
  // Built on the first call and reused afterwards, so the name is made from the text once.
  static const Name32 s_Name(BaseBossAIBehaviorDesc::kTypeName);
  return s_Name;
}

Name32 BaseBossAIBehavior::getAIBehaviorDataTypeName() const
{
  // Creates a temporary description just to ask for its type name. That keeps this name in step
  // with whatever createAIBehaviorDataDesc makes; the Ptr holds the object until the call has
  // returned.
  return createAIBehaviorDataDesc()->getTypeName();
}

Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc> BaseBossAIBehavior::createAIBehaviorDataDesc() const
{
  return Tessel::Core::Ptr<Tessel::Core::AIBehaviorDataDesc>(new BaseBossAIBehaviorDataDesc());
}

void BaseBossAIBehavior::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  // The inherited properties go in first, followed by the three of the boss.
  SkillBasedAIBehavior::addPropertiesToList(p_List);
  using B = BaseBossAIBehavior;
  // The three property objects are static because the list receives their raw addresses; as plain
  // locals they would be gone once this method returns.
  static Tessel::Core::GenericBitMaskProperty<B, uint8_t> s_Flags(Name32(0xA6F72988u), kBossFlagNames, &B::setBossFlags,
                                                                  &B::getBossFlags);
  static Tessel::Core::GenericProperty<B, float> s_Radius(Name32(0x63300EC7u), &B::setNoRagdollRadius,
                                                          &B::getNoRagdollRadius);
  static Tessel::Core::GenericProperty<B, float> s_Delay(Name32(0x1B1EB7E7u), &B::setDestructionMessageDelay,
                                                         &B::getDestructionMessageDelay);
  // The three objects have different template types, so they are handled through a list of base
  // class pointers.
  for (Tessel::Core::Property* property : std::initializer_list<Tessel::Core::Property*>{&s_Flags, &s_Radius, &s_Delay})
    p_List.push_back(Tessel::Core::PropertyEntry{property, 0u});
}

void BaseBossAIBehavior::addPropertyArraysToList(Tessel::Core::PropertyArrayList& p_List) const
{
  SkillBasedAIBehavior::addPropertyArraysToList(p_List);
  // The method is const while the entry wants a mutable pointer, hence the cast. The entry points
  // at the live member of this behaviour, not at a copy, so the list must not be used after the
  // behaviour is destroyed.
  p_List.push_back(Tessel::Core::PropertyArrayEntry{const_cast<CustomTargetLockEntryArray*>(&customTargetLocks), 0u});
}

// Reads the inherited fields first and then the boss fields. It must mirror saveToDescription: a
// field added to one needs its line in the other, or it is lost on a round trip.
bool BaseBossAIBehavior::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  SkillBasedAIBehavior::initFromDescription(p_Desc);
  // The cast gives null for a description of another type. The inherited part has been read by
  // then, the boss fields keep their present values, and the result is still true.
  const auto* desc = dynamic_cast<const BaseBossAIBehaviorDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  setName(desc->getName());
  BossFlagsValue = desc->BossFlags;
  NoRagdollRadius = desc->NoRagdollRadius;
  DestructionMessageDelay = desc->DestructionMessageDelay;
  customTargetLocks.initFromDescription(desc->CustomTargetLockEntry);
  return true;
}

bool BaseBossAIBehavior::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  SkillBasedAIBehavior::saveToDescription(p_Desc);
  // As when loading, a description of another type takes the inherited fields and the call still
  // succeeds.
  auto* desc = dynamic_cast<BaseBossAIBehaviorDesc*>(&p_Desc);
  if (desc == nullptr)
    return true;
  desc->setName(getName());
  desc->BossFlags = BossFlagsValue;
  desc->NoRagdollRadius = NoRagdollRadius;
  desc->DestructionMessageDelay = DestructionMessageDelay;
  customTargetLocks.saveToDescription(desc->CustomTargetLockEntry);
  return true;
}

// Lists the two event names that onEvent tests for; keep the two methods in step when a branch is
// added there.
void BaseBossAIBehavior::getEventList(Tessel::Core::AIEventList& p_List) const
{
  p_List.add(ActorControllerComponent::EventTargetPositionReached);
  p_List.add(BossEvents::kStatScaling);
}

bool BaseBossAIBehavior::canBeBackstabbed(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const
{
  // The flag is a prohibition, so the answer is its negation. Component and data play no part,
  // which makes it the same for all actors that share this behaviour.
  return !hasFlag(SkillBasedFlags::kNotBackstabable);
}

// ---------------------------------------------------------------------------------------
// Lifecycle.

bool BaseBossAIBehavior::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  Data* data = bossData(p_Data);
  GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  // Without boss data or an actor there is nothing to prepare here, and just the inherited init
  // runs.
  if (data == nullptr || actor == nullptr)
    return SkillBasedAIBehavior::init(p_Component, p_Data);
  data->behavior = this;
  // Registered on each init, outside the cached block below, because deinit clears the listener
  // while the cached components may still be live.
  auto* controller = actor->findComponent<ActorControllerComponent>();
  if (controller != nullptr)
    controller->setSkillListener(data);
  // One missing component is enough to fetch all three again. When all are live the block is
  // skipped, and with it the follow settings; later changes to those reach the controller through
  // followSettingsDirty in update or on entering Attack.
  if (data->actorController.getLive() == nullptr || data->ownStats.getLive() == nullptr ||
      data->skeletalAnimation.getLive() == nullptr)
  {
    data->actorController = actor->getComponent<ActorControllerComponent>();
    if (controller != nullptr)
    {
      controller->setTurnSpringSmoothTime(0.25f);
      // The behaviour's factor is multiplied by the actor's own modifier: a factor of 300 with a
      // modifier of 0.5 gives a speed of 150.
      controller->setFollowSpeed(m_FollowSpeedFactor * data->getMoveSpeedModifier());
      controller->setFollowDistance(FollowDistance);
    }
    data->ownStats = actor->getComponent<Tessel::Core::CharacterStatsComponent>();
    data->skeletalAnimation = actor->getComponent<Tessel::Core::SkeletalAnimationComponent>();
  }
  actor->addQueryFlags(kBossQueryFlag);
  // The counterpart of the call with false in deinit.
  data->onActiveChanged(true);
  // Route, hit zones and turn timer start afresh on each init, so nothing carries over from an
  // earlier life of the same data.
  data->m_Route = nullptr;
  data->m_RouteWaypointIndex = 0u;
  data->m_RouteActive = false;
  // With all bits set, a hit from any nonzero zone passes the test in filterHitReaction until the
  // mask is narrowed.
  data->VulnerableHitZones = 0xFFFFFFFFu;
  data->TurnCheckTimer = 0.0f;
  if (controller != nullptr)
    data->lastSeenActorState = controller->getActorState();
  // Runs last, so the inherited init finds the boss data already filled in.
  return SkillBasedAIBehavior::init(p_Component, p_Data);
}

bool BaseBossAIBehavior::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  Data* data = bossData(p_Data);
  if (data == nullptr)
    return true;
  // The listener is the data object itself, so the controller has to let go of it before the data
  // is reset.
  if (ActorControllerComponent* controller = data->getActorController())
    controller->setSkillListener(nullptr);
  // Comes before reset, while the data still holds the values of the life that is ending.
  data->onActiveChanged(false);
  data->reset();
  if (hasBossFlag(BossFlags::kSyncedSkeletonsSupport))
  {
    // The static cast relies on SyncedSkeletons holding nothing but SyncedSkeletonEntry elements.
    for (uint32_t i = 0u; i < data->SyncedSkeletons.getElementsCount(); ++i)
      static_cast<SyncedSkeletonEntry*>(data->SyncedSkeletons.getElement(i))->resetSync();
  }
  return true;
}

// Moves a boss whose health has run out into Dead, which sets deathPending. The despawn itself is
// left to handleStateDead.
void BaseBossAIBehavior::onDeactivate(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  Data* data = bossData(p_Data);
  if (data == nullptr)
    return;
  Tessel::Core::CharacterStatsComponent* stats = data->ownStats.getLive();
  if (stats != nullptr && stats->getHealth() <= 0.0f && !data->isInState(eBossState::Dead))
    changeState(data, eBossState::Dead, p_Component);
}

// Turns health of zero or less into the Dead state. The check for Dead at the top lets the work
// below run once per death, although update calls this each frame.
void BaseBossAIBehavior::checkDeath(AIComponent* p_Component, Data* p_Data)
{
  Tessel::Core::CharacterStatsComponent* stats = p_Data->ownStats.getLive();
  if (stats == nullptr || stats->getHealth() > 0.0f || p_Data->isInState(eBossState::Dead))
    return;
  changeState(p_Data, eBossState::Dead, p_Component);
  GameObject* actor = p_Data->getActorGameObject();
  if (actor == nullptr)
    return;
  const glm::vec3 position = actor->getWorldPosition();
  // Distances are compared squared, which saves a square root. With a radius of 300 the limit is
  // 90000: a place offset by (200, 200, 0) gives 80000 and is near, one offset by (300, 0, 0)
  // gives 90000 and is not. A radius of 0 makes no place near.
  const float radiusSquared = NoRagdollRadius * NoRagdollRadius;
  auto isNear = [&](const glm::vec3& p_Place) {
    const glm::vec3 d = p_Place - position;
    return glm::dot(d, d) < radiusSquared;
  };
  bool near = false;
  if (Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel())
  {
    // Named objects are looked up at the moment of death, so one that has moved counts where it
    // stands now. Names that match no object are skipped.
    for (const Name32& name : p_Data->noRagdollObjectNames)
    {
      GameObject* place = level->getByName(name);
      if (place != nullptr && isNear(place->getWorldPosition()))
      {
        near = true;
        break;
      }
    }
  }
  // The fixed positions matter just when no named object was near; testing near in the loop
  // condition also ends the search at the first match.
  for (size_t i = 0u; !near && i < p_Data->noRagdollPositions.size(); ++i)
    near = isNear(p_Data->noRagdollPositions[i]);
  if (!near)
    return;
  // Ragdoll is switched off after a match and otherwise left as it was.
  if (auto* physics = actor->findComponent<Tessel::Core::PhysicsSimulationComponent>())
    physics->setRagdollEnabled(false);
}

// The order matters: follow settings, then the death check, then the pause, then the handler of
// the current state, then target visibility and last the inherited update.
void BaseBossAIBehavior::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  Data* data = bossData(p_Data);
  if (data == nullptr)
    return;
  ActorControllerComponent* controller = data->getActorController();
  // Speed or distance changes just mark the settings dirty, so the controller gets them once here
  // instead of on every frame.
  if (controller != nullptr && data->followSettingsDirty)
  {
    controller->setFollowSpeed(data->getMoveSpeedModifier() * getBossFollowSpeed());
    controller->setFollowDistance(FollowDistance);
    data->followSettingsDirty = false;
  }
  // Counts on while the behaviour is paused, because the pause is tested further down.
  data->stateTime += p_Seconds;
  // Placed before the pause test so that a paused boss can still die; Dead is then exempt from the
  // pause, and the death gets carried through.
  checkDeath(p_Component, data);
  if (data->BehaviorPaused && !data->isInState(eBossState::Dead))
    return;
  if (controller != nullptr)
  {
    // A dead target is no longer followed, but it is not cleared as the target in the data.
    GameObject* target = data->getTargetGameObject();
    auto* targetController = target != nullptr ? target->findComponent<ActorControllerComponent>() : nullptr;
    if (targetController != nullptr && targetController->getActorState() == kActorStateDead)
      controller->resetFollowTarget();
    // Taken before the dispatch, so the handlers see the controller state as it was at the start
    // of their turn.
    data->lastSeenActorState = controller->getActorState();
  }
  // The state is read after checkDeath, so a boss that dies in this frame goes straight to
  // handleStateDead.
  switch (data->getBossState())
  {
  case eBossState::Idle:
    handleStateIdle(p_Component, data, p_Seconds);
    break;
  case eBossState::Attack:
    handleStateAttack(p_Component, data, p_Seconds, nullptr);
    break;
  case eBossState::Dead:
    handleStateDead(p_Component, data, p_Seconds);
    break;
  case eBossState::Stunned:
    handleStateStunned(p_Component, data, p_Seconds);
    break;
  case eBossState::ReturnToBase:
    handleStateReturnToBase(p_Component, data, p_Seconds);
    break;
  case eBossState::Custom:
    handleStateCustom(p_Component, data, p_Seconds);
    break;
  default:
    break;
  }
  // Worked out after the handler, which may have changed state or target. The visibility update is
  // called even when watch is false.
  const bool watch = data->hasBossDataFlag(BossDataFlags::kCanSeeCurrentEnemy) && data->isInState(eBossState::Attack) &&
                     data->getTargetGameObject() != nullptr;
  data->updateTargetVisibility(watch, p_Seconds, getSightCheckValue());
  SkillBasedAIBehavior::update(p_Component, p_Data, p_Seconds);
}

// ---------------------------------------------------------------------------------------
// State changes.

bool BaseBossAIBehavior::changeState(Data* p_Data, eBossState p_State, AIComponent* p_Component)
{
  // Asking for the current state does nothing, so entry actions such as stopping or restarting the
  // state clock are not repeated.
  if (p_Data == nullptr || p_Data->isInState(p_State))
    return false;
  // The destruction message is tied to Attack with a delay above zero. A change to any other state
  // takes it back, so it doesn't outlast the fight.
  if (p_State == eBossState::Attack && DestructionMessageDelay > 0.0f)
    p_Data->registerDestructionGameMessage(p_Component, DestructionMessageDelay);
  else
    p_Data->unregisterDestructionGameMessage(p_Component);
  GameObject* actor = p_Data->getActorGameObject();
  auto* character = actor != nullptr ? actor->findComponent<Tessel::Core::CharacterControllerComponent>() : nullptr;
  // Idle and Dead leave the combat mark as it is; entering any other state sets it, the walk back
  // included.
  if (character != nullptr && p_State != eBossState::Idle && p_State != eBossState::Dead)
    character->m_InCombat = 1u;
  ActorControllerComponent* controller = p_Data->getActorController();
  // Each real state change drops the old follow target. This has to come before the switch,
  // because Attack sets a new one there.
  if (controller != nullptr)
    controller->resetFollowTarget();
  const auto state = static_cast<uint8_t>(p_State);
  switch (p_State)
  {
  case eBossState::Idle:
    if (controller != nullptr)
    {
      controller->stop(true, true);
      controller->setAutoPlayIdleAnimation(true);
    }
    p_Data->setState(state);
    // Idle and Attack restart the state clock. The other states let it run on from the state
    // before.
    p_Data->stateTime = 0.0f;
    break;
  case eBossState::Attack:
    if (controller != nullptr)
    {
      // Speed and distance are sent again along with the target, so the chase starts with the
      // current modifier even if no dirty mark is set.
      controller->setFollowTarget(p_Data->getTargetGameObject());
      controller->setFollowSpeed(p_Data->getMoveSpeedModifier() * getBossFollowSpeed());
      controller->setFollowDistance(FollowDistance);
      controller->setAutoPlayIdleAnimation(true);
    }
    p_Data->setState(state);
    p_Data->stateTime = 0.0f;
    break;
  case eBossState::Dead:
    if (controller != nullptr)
      controller->setAutoPlayIdleAnimation(true);
    // Arms handleStateDead, which clears the mark once it has started the die sequence or gone on
    // to the despawn.
    p_Data->deathPending = true;
    p_Data->setState(state);
    break;
  case eBossState::Stunned:
  case eBossState::ReturnToBase:
    if (controller != nullptr)
      controller->setAutoPlayIdleAnimation(true);
    p_Data->setState(state);
    break;
  default:
    p_Data->setState(state);
    break;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// Death and the walk back.

void BaseBossAIBehavior::handleStateDead(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  // Called on each frame in Dead; after the death has been dealt with, it returns here.
  if (!p_Data->deathPending)
    return;
  ActorControllerComponent* controller = p_Data->getActorController();
  GameObject* actor = p_Data->getActorGameObject();
  // A sequence name set on the actor's data takes precedence over the one the behaviour shares
  // among its actors.
  const Name32 sequence =
      p_Data->ActorDieActionSequenceName.valid() ? p_Data->ActorDieActionSequenceName : DieActionSequenceName;
  if (sequence.valid())
  {
    if (controller != nullptr)
      controller->resetFollowTarget();
    // Cleared before the sequence is started, so the next frame doesn't start it a second time.
    // With a sequence, the despawn below is not reached.
    p_Data->deathPending = false;
    Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(sequence, actor, 0u);
    return;
  }
  // Without a sequence the body stays until the controller's own state time passes 5. The boss's
  // stateTime would not do, since entering Dead doesn't restart it. Until then deathPending stays
  // set and the test is repeated each frame.
  if (controller == nullptr || controller->m_StateTime <= 5.0f)
    return;
  controller->resetFollowTarget();
  p_Data->deathPending = false;
  // The spawn point is found through the actor's creator. If that is missing or has no spawn point
  // component, no despawn takes place and no event is fired.
  GameObject* creator = BossUtil::spawnPointCreator(actor);
  auto* spawnPoint = creator != nullptr ? creator->findComponent<Tessel::Core::SpawnPointComponent>() : nullptr;
  if (spawnPoint == nullptr || actor == nullptr)
    return;
  spawnPoint->despawnObject(actor, false);
  actor->fireEvent(BossEvents::kBossDespawned, new Tessel::Core::ObjectEventArgs(actor, creator, 0u));
}

// Repeats the move order on each frame for which its conditions hold. The state ends in onEvent,
// when the controller reports the target position reached, or here when there is no spawn point.
void BaseBossAIBehavior::handleStateReturnToBase(AIComponent* p_Component, Data* p_Data, float p_Seconds)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller == nullptr)
    return;
  const uint32_t actorState = controller->getActorState();
  // In these actor states, or while the current one allows no actions, the order is put off to a
  // later frame and the boss stays in ReturnToBase.
  if (actorState == 4u || actorState == 2u || actorState == 9u || !controller->getCurrentStateAllowsActions())
    return;
  GameObject* actor = p_Data->getActorGameObject();
  GameObject* spawnPoint = BossUtil::spawnPointCreator(actor);
  if (spawnPoint == nullptr)
  {
    // With nowhere to go, the boss settles where it is instead of waiting for an arrival that
    // can't come.
    changeState(p_Data, eBossState::Idle, p_Component);
    return;
  }
  auto* character = actor->findComponent<Tessel::Core::CharacterControllerComponent>();
  // An airborne boss waits; the next frame tries again.
  if (character == nullptr || !character->isOnGround(3))
    return;
  controller->resetFollowTarget();
  const auto* movement = controller->getMovementInstanceController();
  // The boss runs unless the mode word says returning. Without a movement controller there is no
  // mode word to read, so it runs as well.
  const bool run = !(movement != nullptr && movement->m_ModeWord == kMovementModeReturning);
  // The boss ends up facing the way the spawn point does. The yaw is converted from radians, so a
  // quarter turn of about 1.571 becomes 90.
  const float yaw = glm::degrees(Tessel::Math2::getYaw(spawnPoint->getWorldOrientation()).valueRadians());
  controller->moveTo(spawnPoint->getWorldPosition(), getBossFollowSpeed(), yaw, run, 10.0f);
}

bool BaseBossAIBehavior::onReturnToBase(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_Flag1,
                                        bool p_Flag2)
{
  // Without a spawn point the state is left alone and the request still counts as answered.
  Data* data = bossData(p_Data);
  if (data == nullptr || BossUtil::spawnPointCreator(data->getActorGameObject()) == nullptr)
    return true;
  data->returnToBaseArgument = p_Flag1 ? 1u : 0u;
  changeState(data, eBossState::ReturnToBase, p_Component);
  ActorControllerComponent* controller = data->getActorController();
  // With p_Flag2 false the mode word is set, which makes handleStateReturnToBase order a walk
  // instead of a run. With p_Flag2 true the word keeps its value.
  if (!p_Flag2 && controller != nullptr && controller->getMovementInstanceController() != nullptr)
    controller->getMovementInstanceController()->m_ModeWord = kMovementModeReturning;
  return true;
}

// ---------------------------------------------------------------------------------------
// Events and messages.

bool BaseBossAIBehavior::onEvent(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                 Tessel::Core::EventArgs& p_Args)
{
  Data* data = bossData(p_Data);
  if (data == nullptr)
    return false;
  const Name32 name = p_Args.getName();
  if (name == BossEvents::kStatScaling)
  {
    const auto* args = dynamic_cast<const Tessel::Core::AnyEventArgs*>(&p_Args);
    // The level stays null if the event has another argument type or its value gives no uint32_t;
    // the event is then logged and changes nothing.
    const uint32_t* level = args != nullptr ? args->getValue().getPointer<uint32_t>() : nullptr;
    if (level != nullptr)
      applyStatScaling(p_Component, data, *level);
    else
      logBoss(2, "BaseBossAIBehavior::onEvent", __LINE__, "Stat scaling event without a level; ignored");
  }
  else if (name == ActorControllerComponent::EventTargetPositionReached && data->isInState(eBossState::ReturnToBase))
  {
    // Reaching a position ends just the walk back. The same event in another state, such as a
    // chase, must not send the boss to Idle.
    changeState(data, eBossState::Idle, p_Component);
  }
  return false;
}

bool BaseBossAIBehavior::onGameMessage(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                       Tessel::Core::GameMessage* p_Message)
{
  Data* data = bossData(p_Data);
  // A paused, dead or returning boss ignores messages, so a hit on the way home doesn't pull it
  // back into the fight.
  if (data == nullptr || p_Message == nullptr || data->BehaviorPaused || data->isInState(eBossState::Dead) ||
      data->isInState(eBossState::ReturnToBase))
    return false;
  GameObject* sender = p_Message->m_Source;
  // The rest of the method looks at the low byte alone; higher bits are cut off.
  const uint32_t flags = p_Message->m_Flags & 0xFFu;
  if ((flags & kMessageFlagAttacker) != 0u)
  {
    // A direct hit gets a reaction even when the boss already has a target.
    reactToAttacker(p_Component, data, sender);
  }
  else if (data->getTargetGameObject() == nullptr || data->isInState(eBossState::Idle))
  {
    // Without the hit flag, a message can still rouse a boss that is idle or has no target,
    // provided it was sent by a skill of kind 0, 2 or 7.
    const Tessel::Core::SkillInstance* instance = p_Message->m_SendingInstance;
    const Tessel::Core::Skill* skill = instance != nullptr ? instance->getSkill() : nullptr;
    if (skill != nullptr && (skill->m_SkillKind == 0u || skill->m_SkillKind == 2u || skill->m_SkillKind == 7u))
      reactToAttacker(p_Component, data, sender);
  }
  ActorControllerComponent* controller = data->getActorController();
  if ((flags & kMessageFlagIncoming) == 0u || controller == nullptr || controller->getActorState() == kActorStateRecoil)
    return false;
  // Senders that are not players pass, as does a missing sender. A player has to have stats and be
  // attackable, otherwise the boss doesn't try to evade.
  bool attackable = true;
  if (sender != nullptr && sender->_isPlayer())
  {
    auto* stats = sender->findComponent<Tessel::Core::CharacterStatsComponent>();
    attackable = stats != nullptr && stats->getAttackable();
  }
  // The random roll comes last, so it is drawn only when all other conditions hold. At a
  // probability of 0.3 a roll of 0.25 leads to an evade and 0.6 does not. The small lower bound
  // matters because a roll of exactly 0 would otherwise pass against a probability of 0.
  if (attackable && hasFlag(SkillBasedFlags::kCanParryAndRiposte) && data->DefensiveSkillProbabilityCurrent > 0.000001f &&
      !data->hasBossDataFlag(BossDataFlags::kDisabledEvade) && randomUnit() <= data->DefensiveSkillProbabilityCurrent)
    tryEvade(data, false);
  return false;
}

// ---------------------------------------------------------------------------------------
// Stat scaling.

void BaseBossAIBehavior::applyStatScaling(AIComponent* p_Component, Data* p_Data, uint32_t p_Level)
{
  // The actor known to the data comes first; the component's object is the fallback when the data
  // is missing or has no actor.
  GameObject* actor = p_Data != nullptr ? p_Data->getActorGameObject() : nullptr;
  if (actor == nullptr && p_Component != nullptr)
    actor = p_Component->getGameObject();
  applyStatScalingToObject(actor, p_Level);
}

// Applies the level to the object, then to what is attached to its bones, then to its children,
// calling itself for each. The recursion has no depth limit, so it relies on attachments and
// children not leading back to the same object.
void BaseBossAIBehavior::applyStatScalingToObject(GameObject* p_Object, uint32_t p_Level)
{
  if (p_Object == nullptr)
    return;
  // An object without stats is skipped itself but still passes the level on, so a weapon under a
  // plain holder object is reached.
  if (auto* stats = p_Object->findComponent<Tessel::Core::CharacterStatsComponent>())
    applyCharacterLevel(stats, p_Level);
  if (auto* attach = p_Object->findComponent<Tessel::Core::AttachToBoneComponent>())
  {
    for (uint32_t i = 0u; i < attach->getAttachEntryCount(); ++i)
      applyStatScalingToObject(attach->getAttachedObject(i), p_Level);
  }
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    applyStatScalingToObject(p_Object->getChildByIndex(i), p_Level);
}

// ---------------------------------------------------------------------------------------
// Hits.

bool BaseBossAIBehavior::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                          Tessel::Core::GameMessage* p_Message, Tessel::Core::GameMessageHitEntry* p_Entry,
                                          Tessel::Core::SkillInstance* p_Skill,
                                          Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  // The inherited handling runs first because the filter has to work on the reaction as that call
  // leaves it. Its return value is passed on unchanged.
  const bool handled = SkillBasedAIBehavior::handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  GameObject* victim = p_Victim != nullptr ? p_Victim->getGameObject() : nullptr;
  // The data comes from the victim's AI component, since the limits on zones and reactions are
  // kept per actor. A victim without boss data keeps the reaction unfiltered.
  auto* ai = victim != nullptr ? victim->findComponent<AIComponent>() : nullptr;
  Data* data = ai != nullptr ? bossData(ai->getAIBehaviorData()) : nullptr;
  if (data == nullptr)
    return handled;
  filterHitReaction(data, p_Attacker, p_Reaction);
  return handled;
}

void BaseBossAIBehavior::filterHitReaction(Data* p_Data, GameObject* p_Attacker,
                                           Tessel::Core::SkillMessageReactionData& p_Reaction) const
{
  Data* data = p_Data;
  GameObject* victim = data->getActorGameObject();
  const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, victim, false, nullptr);
  // With a mask of 0x5, a hit from zone 0x2 gives 0 and loses its damage, while zone 0x4 keeps it.
  // The reaction kind is still filtered below, so a hit without damage can still play an
  // animation.
  if ((zone & data->VulnerableHitZones) == 0u)
  {
    p_Reaction.healthChange = 0;
    p_Reaction.relativeHealthChange = 0.0f;
  }
  const uint8_t allowed = data->AllowedHitReactions;
  // Keeps the incoming kind throughout; the two marks below record how far it is lowered, and the
  // reaction is written once at the end.
  int32_t kind = p_Reaction.reactionType;
  bool toNormal = false;
  // Knock and knock down share one permission bit, and stun has its own.
  if (((kind == kReactionKnock || kind == kReactionKnockDown) && (allowed & BossHitReactions::kAllowedKnock) == 0u) ||
      (kind == kReactionStun && (allowed & BossHitReactions::kAllowedStun) == 0u))
    toNormal = true;
  bool toAdditive = false;
  // Also takes a reaction just lowered to normal, so a knock can drop two steps. At most one of
  // the two marks remains set afterwards.
  if ((kind == kReactionNormal || toNormal) && (allowed & BossHitReactions::kAllowedNormal) == 0u)
  {
    toNormal = false;
    toAdditive = true;
  }
  // Take kind 5 with just the additive bit allowed: it is marked normal, then additive, and ends
  // as type 2. With no bits allowed, this test catches it and it ends as type 0 with a blank name.
  // A kind that is allowed from the start matches no branch and keeps its type and name.
  if ((kind == kReactionAdditive || kind == kReactionAdditiveLight || toAdditive) &&
      (allowed & BossHitReactions::kAllowedAdditive) == 0u)
  {
    p_Reaction.reactionType = kReactionNone;
    p_Reaction.reactionName = Name32::Blank;
  }
  else if (toAdditive)
  {
    p_Reaction.reactionType = kReactionAdditive;
    p_Reaction.reactionName = BossEvents::kAdditiveHitAnimation;
  }
  else if (toNormal)
  {
    p_Reaction.reactionType = kReactionNormal;
    p_Reaction.reactionName = kHitAnimation;
  }
}
} // namespace Vantrel
