// The enemy's attachment to an actor, the events and game messages it listens to, the
// return home, and the small operations the state machine uses to start skills and time
// its strikes.

#include "VTBaseEnemyAIBehavior.h"

#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"

#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSpawnedObjectPool.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationAssert.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

namespace
{
// Warnings go to the default log under this file's path. The function name and line are whatever
// the caller passes as literals, so they do not follow the code when it moves.
void logBehaviorWarning(const char* p_Function, int p_Line, const Tessel::Foundation::String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage("plugin/src/VTBaseEnemyAIBehavior", p_Function, p_Line, 2u,
                                                        p_Text);
}

// Gives an empty string when the data has no actor, so a caller can build its log text without a
// check of its own.
Tessel::Foundation::String actorName(const BaseEnemyAIBehaviorData* p_Data)
{
  GameObject* actor = p_Data->getActorGameObject();
  return actor != nullptr ? Tessel::Foundation::String(actor->getName().getString()) : Tessel::Foundation::String();
}

// Turns the +Z axis by the orientation and measures it on the ground plane, so only the heading
// counts. The result lies between -180 and 180 degrees: the identity gives 0, and a quarter turn
// about Y that brings +Z onto +X gives 90.
float yawDegreesOf(const glm::quat& p_Orientation)
{
  const glm::vec3 forward = p_Orientation * glm::vec3(0.0f, 0.0f, 1.0f);
  return glm::degrees(std::atan2(forward.x, forward.z));
}
} // namespace

// The controller asks this object for its speed, and the object passes the question to the
// behaviour that owns the data. Until init has stored that behaviour the answer is 0. The speed is
// worked out from m_Data, not from the actor passed in.
float BaseEnemyAIBehaviorData::FollowSpeed::getFollowSpeed(ActorControllerComponent* p_Actor)
{
  return m_Data->enemyBehavior != nullptr ? m_Data->enemyBehavior->followTargetSpeed(m_Data) : 0.0f;
}

// ---------------------------------------------------------------------------------------
// Attach and detach.

bool BaseEnemyAIBehavior::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  Data* data = asEnemyData(p_Data);
  if (data == nullptr)
  {
    TESSEL_FATAL_ASSERT(false, "p_Data == NULL!");
    TESSEL_FATAL_ASSERT(false, "data is null");
    return false;
  }
  // The follow speed provider reaches the behaviour through this pointer, so it has to be set
  // before the provider is handed to the controller further down.
  data->enemyBehavior = this;
  data->aiComponent = p_Component;
  data->releaseNavigationPath();
  // Any earlier home is forgotten. It is taken anew from the actor at the next reached target
  // position, or at the first game message that finds the actor standing, unless a route waypoint
  // sets it sooner.
  data->m_HomeCaptured = false;
  // These charges are what computeNextStrikeInterval spends, one for each strike that follows
  // almost at once.
  data->m_AttackChainCharges = m_InitialAttackChainCharges;
  data->attackChargeTimer = m_AttackChainRechargeTime;
  data->lineObject = nullptr;
  data->lineTriggerTimer = -1.0f;

  GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  ActorControllerComponent* controller = actor != nullptr ? actor->findComponent<ActorControllerComponent>() : nullptr;
  if (controller != nullptr)
  {
    if (controller->getActorState() == EnemyActorState::kDead)
      data->handleDeath = false;
    controller->setSkillListener(data);
  }
  // The cached components are looked up again when either is unset or no longer live.
  // onGameMessage and onHitBySkill make the same repair, so a component that appears after init is
  // still picked up.
  if ((data->actorController.getLive() == nullptr || data->ownStats.getLive() == nullptr) && actor != nullptr)
  {
    data->actorController = actor->getComponent<ActorControllerComponent>();
    data->ownStats = actor->getComponent<Tessel::Core::CharacterStatsComponent>();
  }
  if (ActorControllerComponent* cached = data->getActorController())
  {
    cached->m_TurnMoveThreshold = m_TurnMoveThreshold;
    cached->m_IdleTurnThreshold = m_IdleTurnThreshold;
  }
  else
  {
    // A missing controller is only logged. The rest of the setup goes on, and the base class
    // decides the result of init.
    Tessel::Foundation::String text = actor != nullptr
                                          ? "Object named '" + Tessel::Foundation::String(actor->getName().getString()) +
                                                "' has not actorcontroller!"
                                          : Tessel::Foundation::String("error");
    logBehaviorWarning("Vantrel::BaseEnemyAIBehavior::init", 605, text);
  }
  data->connectEvents();
  // A route assigned before the behaviour starts is walked from its beginning.
  data->m_RouteWaypointIndex = 0u;
  data->m_RouteStep = 0;
  if (controller != nullptr)
  {
    data->lastActorState = static_cast<int32_t>(controller->getActorState());
    data->m_TargetOutOfStrikeRange = false;
    // The provider is a member of the data, so the controller now holds a pointer into it. The
    // same is true of the skill listener above; deinit has to take both back.
    controller->setFollowSpeedProvider(&data->followSpeedProvider);
  }
  // The base class runs last and so finds the data already prepared.
  return SkillBasedAIBehavior::init(p_Component, p_Data);
}

// An enemy that already has a live target when it starts goes straight into Attack. The base class
// runs after that change of state.
bool BaseEnemyAIBehavior::postInit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  Data* data = asEnemyData(p_Data);
  if (data != nullptr)
  {
    data->connectEvents();
    if (data->hasLiveTarget())
      changeState(data, eEnemyState::Attack, p_Component);
  }
  return SkillBasedAIBehavior::postInit(p_Component, p_Data);
}

// Undoes init, and the order matters: the controller lets go of the data first, then the line is
// closed while the state still says UsingLine, then the state goes to Idle, and only then is the
// data reset and taken out of its group. The base class is called even when the data is of another
// type.
bool BaseEnemyAIBehavior::deinit(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, bool p_KeepTarget)
{
  Data* data = asEnemyData(p_Data);
  if (data == nullptr)
    return SkillBasedAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
  ActorControllerComponent* controller = data->getActorController();
  if (controller != nullptr)
  {
    // Both pointers lead into this data. Left in place, the controller would go on calling a
    // detached enemy.
    controller->setFollowSpeedProvider(nullptr);
    controller->setSkillListener(nullptr);
  }
  // A line in use is left with its exit sequence: a lift plays it on the line, an exo line on
  // the level object of the last transportation trigger passed.
  if (data->getState() == eEnemyState::UsingLine && data->lineObject != nullptr)
  {
    // Transport kind 4 marks a lift; anything else is treated as an exo line. Without a controller
    // it counts as no lift, and the exo branch needs a controller too, so no sequence is played.
    const bool lift = controller != nullptr && controller->m_TransportKind == 4;
    const Name32 sequence(lift ? 0x4A4D6713u : 0x63392288u);
    auto* lineData = data->lineObject->findComponent<Tessel::Core::GenericDataComponent>();
    Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
    if (lineData != nullptr && lift)
    {
      // The sequence is started only when the line's data component holds this variable, so lines
      // set up without it are left alone.
      if (lineData->hasVariable(Name32(0x75C07377u)))
        sequences->playActionSequence(sequence, data->lineObject, 0u);
    }
    else if (lineData != nullptr && lineData->hasVariable(Name32(0x5F2B5012u)) && controller != nullptr &&
             controller->getLastTransportationTriggerName().valid())
    {
      // The trigger is looked up by name in the main level. If the level is gone or has no object
      // of that name, the exit sequence is skipped.
      if (Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel())
      {
        if (GameObject* trigger = level->getByName(controller->getLastTransportationTriggerName()))
          sequences->playActionSequence(sequence, trigger, 0u);
      }
    }
  }
  // Actor states from 10 upwards keep the AI state they have. Without a controller there is
  // nothing to ask, and the enemy goes to Idle. This has to follow the line handling above, which
  // reads the state being replaced here.
  if (controller == nullptr || controller->getActorState() < 10u)
    changeState(data, eEnemyState::Idle, p_Component);
  data->unregisterDestructionGameMessage(p_Component);
  data->reset();
  if (data->m_GroupController != nullptr)
  {
    data->m_GroupController->unregister(data->getActorGameObject(), data);
    // With the pointer cleared, a later hit no longer reports to a group this enemy has left.
    data->m_GroupController = nullptr;
  }
  data->disconnectEvents();
  return SkillBasedAIBehavior::deinit(p_Component, p_Data, p_KeepTarget);
}

// Every name that onEvent has a branch for stands in this list, so a new branch there needs its
// entry here. kListedOnly and kReturnedToCreator have no branch and pass through onEvent without
// effect.
void BaseEnemyAIBehavior::getEventList(Tessel::Core::AIEventList& p_List) const
{
  p_List.add(ActorControllerComponent::EventTargetPositionReached);
  p_List.add(Tessel::Core::AIBehavior::EventAIBehaviorStateChanged);
  p_List.add(EnemyEvents::kListedOnly);
  p_List.add(EnemyEvents::kAlert);
  p_List.add(EnemyEvents::kAlertNoAttack);
  p_List.add(EnemyEvents::kLevelSet);
  p_List.add(EnemyEvents::kWaitForLine);
  p_List.add(EnemyEvents::kLineEventC);
  p_List.add(EnemyEvents::kChooseSkill);
  p_List.add(EnemyEvents::kReturnedToCreator);
  p_List.add(EnemyEvents::kResetStrikeWait);
}

// The ban can come from the behaviour, for all enemies that share it, or from the flags of this
// one enemy. Data of another type has no flags to read, so only the behaviour's flag counts for
// it.
bool BaseEnemyAIBehavior::canBeBackstabbed(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data) const
{
  if (hasFlag(SkillBasedFlags::kNotBackstabable))
    return false;
  const Data* data = asEnemyData(p_Data);
  return data == nullptr || (data->m_EnemyFlags & eEnemyAction::kNotBackstabable) == 0u;
}

// ---------------------------------------------------------------------------------------
// Events and messages.

namespace
{
// The skill flag of blows struck on the player's behalf.
constexpr uint32_t kHitForThePlayerSkillFlag = 0x40000u;

// The name an event carries as its value (a Name32 or an object name); blank without one.
Name32 nameValueOf(const Tessel::Core::EventArgs& p_Args)
{
  // The type name is checked before the pointer is read as a Name32, because the value may hold
  // any type. An event without arguments, or with a number in them, gives the blank name.
  const auto* args = dynamic_cast<const Tessel::Core::AnyEventArgs*>(&p_Args);
  if (args == nullptr || (args->getValue().typeName != Name32("ObjectName") && args->getValue().typeName != Name32("Name32")))
    return Name32::Blank;
  const Name32* name = args->getValue().getPointer<Name32>();
  return name != nullptr ? *name : Name32::Blank;
}
} // namespace

bool BaseEnemyAIBehavior::onEvent(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                  Tessel::Core::EventArgs& p_Args)
{
  // The result is false whether or not a branch below has acted on the event, so it says nothing
  // about the event having been handled.
  Data* data = asEnemyData(p_Data);
  if (data == nullptr)
    return false;
  const Name32 name = p_Args.getName();
  if (name == EnemyEvents::kAlert)
    onAlertEvent(p_Component, data);
  else if (name == EnemyEvents::kAlertNoAttack)
    onAlertEventNoAttack(p_Component, data);
  else if (name == EnemyEvents::kLevelSet)
  {
    const auto* args = dynamic_cast<const Tessel::Core::AnyEventArgs*>(&p_Args);
    // An event that carries no readable level sets level 0.
    const uint32_t* level = args != nullptr ? args->getValue().getPointer<uint32_t>() : nullptr;
    assignCharacterLevel(p_Component, data, level != nullptr ? *level : 0u);
  }
  else if (name == ActorControllerComponent::EventTargetPositionReached)
    onTargetPositionReached(p_Component, data);
  else if (name == Tessel::Core::AIBehavior::EventAIBehaviorStateChanged)
    onAllyStateChanged(p_Component, data, p_Args);
  else if (name == EnemyEvents::kResetStrikeWait)
    data->m_StrikeTimer = 99.0f;
  else if (name == EnemyEvents::kWaitForLine)
    onLineAssigned(p_Component, data, nameValueOf(p_Args));
  else if (name == EnemyEvents::kChooseSkill)
  {
    // A skill asked for from outside: the next strike takes that entry, whatever the
    // entries allowed now.
    data->repetitionCount = 0u;
    selectSkillEntryByName(nameValueOf(p_Args), data, false);
  }
  else if (name == EnemyEvents::kLineEventC)
  {
    // The flag comes as a bool, or as a whole number where senders count instead.
    const auto* args = dynamic_cast<const Tessel::Core::AnyEventArgs*>(&p_Args);
    // Stays false when the event has no value or one of another type. A count becomes true for
    // anything but 0, so -1 and 3 both mean true.
    bool flag = false;
    if (args != nullptr && args->getValue().typeName == Name32("Int"))
      flag = args->getValue().getValue<int32_t>() != 0;
    else if (args != nullptr && args->getValue().typeName == Name32("Bool"))
      flag = args->getValue().getValue<bool>();
    onLineEventC(p_Component, data, flag);
  }
  return false;
}

void BaseEnemyAIBehavior::onTargetPositionReached(AIComponent* p_Component, Data* p_Data)
{
  // The controller reports each reached target position here. The first report may capture the
  // home; beyond that only an enemy on its way back acts on it, either by setting off again or by
  // ending the return.
  GameObject* actor = p_Data->getActorGameObject();
  if (actor == nullptr)
    return;
  if (!p_Data->m_HomeCaptured)
    p_Data->takeBaseFromActor();
  if (p_Data->getState() != eEnemyState::ReturnToBase)
    return;
  // Only the ground distance counts, so a difference in height does not keep the enemy from being
  // home. The limit is 50 units: an offset of 30 in x and 40 in z gives 2500, which is not more
  // than 2500 and still counts as home.
  const glm::vec3 offset = p_Data->m_HomePosition - actor->getWorldPosition();
  if (offset.x * offset.x + offset.z * offset.z > 50.0f * 50.0f)
  {
    // Stopped too far out, the enemy first tries to get back onto the navmesh. Only if that is not
    // needed is the way home begun again, and the state stays ReturnToBase, so the next arrival is
    // checked in the same way.
    if (!returnToNavmeshIfNeeded(p_Data, p_Component))
      beginReturnHome(p_Data, !hasEightWayMoveAnimations(p_Component, p_Data));
    return;
  }
  // The target and the override enemy are dropped before the change to Idle, so the enemy does not
  // enter Idle still holding the opponent it returned from.
  p_Data->chaseTimer = 0.0f;
  p_Data->setTargetByName(Name32::Blank);
  p_Data->CurrentOverrideEnemy = Name32::Blank;
  p_Data->overrideEnemyObject = nullptr;
  changeState(p_Data, eEnemyState::Idle, p_Component);
  actor->fireEvent(EnemyEvents::kHasReachedBase, new Tessel::Core::ObjectEventArgs(actor, p_Data, 0u));
  // A creator takes precedence: a pooled actor that has one is reported to it and does not go onto
  // the module's return list.
  if (GameObject* creator = actor->getCreator())
    creator->fireEvent(EnemyEvents::kReturnedToCreator, new Tessel::Core::ObjectEventArgs(creator, p_Data, 0u));
  else if ((actor->getQueryFlags() & Tessel::Core::SpawnedObjectPool::kPooledQueryFlag) != 0u)
  {
    // A pooled actor home without a spawner waits in the module's return list.
    if (VantrelAppModule* module = appModule())
      module->getDeferredDespawn().trackSpawned(actor->getComponent<Tessel::Core::NodeComponent>());
    // With the flag gone, another arrival does not put the same actor on the list again.
    actor->removeQueryFlags(Tessel::Core::SpawnedObjectPool::kPooledQueryFlag);
  }
  if (ActorControllerComponent* controller = p_Data->getActorController())
  {
    controller->setDesiredYaw(yawDegreesOf(p_Data->m_HomeOrientation));
    controller->updateTurnDirection(true);
    // Home, the enemy turns to the way it stood, on its own clock.
    if ((controller->getActorFlags() & 0x1u) == 0u)
    {
      Tessel::Core::Interpolator* turn =
          actor->animate(Name32("Orientation"), Tessel::Foundation::NonRTTIAny(p_Data->m_HomeOrientation, Name32("Quaternion")),
                         0.75f, 9u);
      if (turn != nullptr)
      {
        // An actor without a valid clock name gets a null clock for the turn.
        const Name32 clock = actor->getClockName();
        turn->setClock(clock.valid() ? Tessel::Core::ClockManager::getInstance()->getClock(clock) : nullptr);
      }
    }
  }
}

void BaseEnemyAIBehavior::onAllyStateChanged(AIComponent* p_Component, Data* p_Data, Tessel::Core::EventArgs& p_Args)
{
  // Reacts only to another enemy of the same data type that shares at least one group bit: groups
  // 0b0110 and 0b0100 match, 0b0110 and 0b1001 do not. A dead receiver ignores everyone.
  const auto* args = dynamic_cast<const Tessel::Core::AIBehaviorStateChangedEventArgs*>(&p_Args);
  Data* sender = args != nullptr ? asEnemyData(args->getData()) : nullptr;
  if (sender == nullptr || p_Data->getState() == eEnemyState::Dead || sender == p_Data ||
      sender->getTypeName() != p_Data->getTypeName() || (sender->m_GroupBits & p_Data->m_GroupBits) == 0u)
    return;
  // Here it is the receiver's own kInformOthers flag that decides, while onInformMessage asks for
  // the sender's. An ally already in the same state has nothing to pass on.
  if ((p_Data->m_EnemyFlags & eEnemyAction::kInformOthers) == 0u || sender->getState() == p_Data->getState())
    return;
  if (sender->getState() == eEnemyState::Attack && (p_Data->m_EnemyFlags & eEnemyAction::kAttack) != 0u)
  {
    // The old follow target is dropped first, so the attack does not begin while the controller
    // still follows someone.
    if (ActorControllerComponent* controller = p_Data->getActorController())
      controller->setFollowTarget(nullptr);
    changeState(p_Data, eEnemyState::Attack, p_Component);
  }
  else if (sender->getState() == eEnemyState::ReturnToBase && (p_Data->m_EnemyFlags & eEnemyAction::kReturnToBase) != 0u)
  {
    // The arguments mean no teleport and a run home, which also clears the target.
    onReturnToBase(p_Component, p_Data, false, true);
  }
}

bool BaseEnemyAIBehavior::onGameMessage(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                        Tessel::Core::GameMessage* p_Message)
{
  // Messages are sorted in a fixed order: incoming attacks first, then hits by a skill, then
  // messages with the 0x2 bit, and what is left goes to onInformMessage. A paused behaviour drops
  // them all.
  Data* data = asEnemyData(p_Data);
  if (data == nullptr || p_Message == nullptr || data->BehaviorPaused)
    return false;
  GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  if ((data->getActorController() == nullptr || data->ownStats.getLive() == nullptr) && actor != nullptr)
  {
    data->actorController = actor->getComponent<ActorControllerComponent>();
    data->ownStats = actor->getComponent<Tessel::Core::CharacterStatsComponent>();
  }
  ActorControllerComponent* controller = data->getActorController();
  Tessel::Core::CharacterStatsComponent* stats = data->ownStats.getLive();
  if (controller == nullptr || stats == nullptr)
    return false;
  // Home is where the enemy stands, so it is taken only in the standing state and not in the
  // middle of a move or a skill.
  if (!data->m_HomeCaptured && controller->getActorState() == EnemyActorState::kStanding)
    data->takeBaseFromActor();
  if (p_Message->getMessageType() == 0x40u)
  {
    // An incoming attack: counter it or evade.
    const uint32_t actorState = controller->getActorState();
    // Only an enemy in Attack whose actor is in state 0, 1 or 4 answers an incoming blow. In any
    // other case the message ends here.
    if (data->getState() != eEnemyState::Attack || (actorState != 0u && actorState != 1u && actorState != 4u))
      return false;
    bool countered = false;
    // The roll comes last, so a random number is drawn only when the enemy has a counter skill,
    // may use it and is not on cooldown. With a chance of 0.3, a roll of 0.25 counters and one of
    // 0.4 does not.
    if (m_CounterSkillName.valid() && (data->m_EnemyFlags & eEnemyAction::kCounter) != 0u &&
        !Tessel::Core::SkillManager::getInstance()->isOnCooldown(actor != nullptr ? actor->getName() : Name32(),
                                                                 m_CounterSkillName, 0u) &&
        randomUnit() <= m_CounterChance)
    {
      // Only a skill instance that really started counts as a counter. If the controller refuses
      // it, the enemy can still evade below.
      if (Tessel::Core::Skill* skill = Tessel::Core::SkillManager::getInstance()->getSkillByName(m_CounterSkillName))
        countered = activateSkill(p_Component, data, skill, true, false, 0u, nullptr) != nullptr;
    }
    // A player who cannot be attacked now (in a finisher, a cutscene) is not dodged.
    bool attackerAttackable = true;
    // Attackers other than the player pass without this test. A player without a stats component
    // counts as not attackable.
    if (GameObject* sender = p_Message->m_Source; sender != nullptr && sender->_isPlayer())
    {
      const auto* senderStats = sender->findComponent<Tessel::Core::CharacterStatsComponent>();
      attackerAttackable = senderStats != nullptr && senderStats->getAttackable();
    }
    // The small lower bound keeps an enemy with an evade probability of 0 from evading on a roll
    // of exactly 0, which the comparison alone would let through.
    if (!countered && hasFlag(SkillBasedFlags::kCanParryAndRiposte) && data->EvadeCurrentProbability > 1e-6f &&
        actorState != 25u && attackerAttackable && randomUnit() <= data->EvadeCurrentProbability)
      tryEvade(data, false);
    return false;
  }
  // Placed after the attack branch, so it guards the reactions to hits and group messages only.
  if (stats->getHealth() <= 0.0f)
    return false;
  // On the way home the enemy ignores what reaches it, unless its flags let it react and it has
  // been returning for more than 1.0. With the flag set, a hit at 0.6 is dropped and one at 1.4
  // goes through.
  if (data->getState() == eEnemyState::ReturnToBase &&
      !(hasFlag(SkillBasedFlags::kReactWhenReturningToBase) && data->timeInState > 1.0f))
    return false;
  if (p_Message->m_SendingInstance != nullptr)
  {
    // Any message sent by a skill restarts this time, even one whose kind provokes no reaction.
    data->timeSinceSkillHit = 0.0f;
    const uint8_t kind = p_Message->m_TypeByte;
    if (kind == 0u || kind == 2u || kind == 7u)
      return reactToAttacker(p_Component, data, p_Message->m_Source);
    return false;
  }
  if ((p_Message->getMessageType() & 0x2u) != 0u)
  {
    // A returning enemy that got past the check above can still be provoked by a skill, but not by
    // this kind of message.
    if (data->getState() != eEnemyState::ReturnToBase)
      return reactToAttacker(p_Component, data, p_Message->m_Source);
    return false;
  }
  onInformMessage(p_Component, data, p_Message);
  return false;
}

void BaseEnemyAIBehavior::onInformMessage(AIComponent* p_Component, Data* p_Data, Tessel::Core::GameMessage* p_Message)
{
  // The sender must be another enemy with data of this type. Messages from objects without an AI
  // component, and the enemy's own, are ignored.
  GameObject* sender = p_Message->m_Source;
  auto* senderComponent = sender != nullptr ? sender->findComponent<AIComponent>() : nullptr;
  Data* other = senderComponent != nullptr ? asEnemyData(senderComponent->getAIBehaviorData()) : nullptr;
  GameObject* actor = p_Data->getActorGameObject();
  if (other == nullptr || other == p_Data || actor == nullptr)
    return;
  if ((other->m_GroupBits & p_Data->m_GroupBits) == 0u)
  {
    // Enemies without a common group bit still listen to each other as team mates. Both teams must
    // be active, and this enemy must stand in the sender's member list.
    const bool teamMates = other->teamActive && p_Data->teamActive &&
                           std::find(other->teamMembers.begin(), other->teamMembers.end(), p_Data) !=
                               other->teamMembers.end();
    if (!teamMates)
      return;
  }
  // The sender must be one that informs others, and must be in a different state, otherwise there
  // is nothing to follow.
  if (other->getState() == p_Data->getState() || (other->m_EnemyFlags & eEnemyAction::kInformOthers) == 0u)
    return;
  const uint32_t type = p_Message->getMessageType();
  GameObject* target = other->getTargetGameObject();
  if ((type & 0x800u) != 0u)
  {
    if ((p_Data->m_EnemyFlags & eEnemyAction::kAttack) == 0u || p_Data->getState() == eEnemyState::Attack ||
        target == nullptr)
      return;
    // The ally's target is taken over only well inside the leash, so that the enemy does not set
    // off and give up at once. The factor applies to the square: a leash of 1000 allows a squared
    // distance of 930000, about 964 units.
    const glm::vec3 offset = target->getWorldPosition() - actor->getWorldPosition();
    const float leash = getLeashDistance(p_Component, p_Data);
    Tessel::Core::CharacterStatsComponent* targetStats = other->targetStats.getLive();
    if (glm::dot(offset, offset) > 0.93f * leash * leash || targetStats == nullptr || !targetStats->getAttackable() ||
        !targetStats->isHostileTowards(p_Data->ownStats.getLive()) || targetStats->getHealth() <= 0.0f)
      return;
    p_Data->notifyTargetChange(target);
    // This time opens the ten seconds in which followTargetSpeed may let the enemy run to catch
    // up.
    p_Data->targetAcquiredTime = getEngineSeconds();
    // Node and stats come from the ally together, so both describe the same target.
    p_Data->targetNode = other->targetNode;
    p_Data->targetStats = other->targetStats;
    p_Data->chaseTimer = 0.0f;
    if (ActorControllerComponent* controller = p_Data->getActorController())
      controller->setFollowTarget(nullptr);
    changeState(p_Data, eEnemyState::Attack, p_Component);
  }
  else if ((type & 0x1000u) != 0u && (p_Data->m_EnemyFlags & eEnemyAction::kReturnToBase) != 0u && target != nullptr)
  {
    // Measured from this enemy's home to the ally's target, not from where either enemy stands.
    // The limit is a squared distance, about 777.7 units, so a target still close to home does not
    // send this enemy back.
    const glm::vec3 offset = target->getWorldPosition() - p_Data->m_HomePosition;
    if (glm::dot(offset, offset) >= 604817.3f)
      onReturnToBase(p_Component, p_Data, false, true);
  }
}

bool BaseEnemyAIBehavior::onHitBySkill(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                       GameObject* p_Attacker, Tessel::Core::SkillInstance* p_Skill,
                                       Tessel::Core::GameMessage* p_Message)
{
  Data* data = asEnemyData(p_Data);
  if (data == nullptr)
    return false;
  // A skill of that flag strikes for the player whoever sends its message (a thrown or planted
  // blow of the player's): the enemy answers the player, not the carrier.
  const Tessel::Core::Skill* creating = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  if (creating != nullptr && (creating->m_Flags & kHitForThePlayerSkillFlag) != 0u &&
      Tessel::Core::Application::hasInstance())
    p_Attacker = Tessel::Core::Application::getInstance()->getPlayer(0u);
  // The group learns which of its members the player went for.
  if (data->m_GroupController != nullptr && p_Attacker != nullptr && Tessel::Core::Application::hasInstance() &&
      p_Attacker == Tessel::Core::Application::getInstance()->getPlayer(0u))
    data->m_GroupController->setLastAttackedByPlayer(data->m_GroupController->getMemberIndex(data));
  GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr;
  if ((data->getActorController() == nullptr || data->ownStats.getLive() == nullptr) && actor != nullptr)
  {
    data->actorController = actor->getComponent<ActorControllerComponent>();
    data->ownStats = actor->getComponent<Tessel::Core::CharacterStatsComponent>();
  }
  Tessel::Core::CharacterStatsComponent* stats = data->ownStats.getLive();
  if (data->getActorController() == nullptr || stats == nullptr || p_Attacker == nullptr)
    return false;
  // Only a hostile attacker with stats provokes a living enemy. A hit from an ally, or from an
  // object without stats, is passed over.
  auto* attackerStats = p_Attacker->findComponent<Tessel::Core::CharacterStatsComponent>();
  if (attackerStats != nullptr && stats->isHostileTowards(attackerStats) && data->getState() != eEnemyState::Dead)
    reactToAttacker(p_Component, data, p_Attacker);
  return false;
}

// ---------------------------------------------------------------------------------------
// The way home.

bool BaseEnemyAIBehavior::onReturnToBase(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                         bool p_Teleport, bool p_Direction)
{
  // With p_Direction true the enemy runs home with its back to the target and forgets it; with
  // false it backs off facing the target. Backing off needs move animations for eight directions,
  // so without them false is turned into true.
  Data* data = asEnemyData(p_Data);
  if (data == nullptr)
    return false;
  if (!p_Direction)
    p_Direction = !hasEightWayMoveAnimations(p_Component, data);
  if (!data->m_HomeCaptured)
  {
    logBehaviorWarning("Vantrel::BaseEnemyAIBehavior::onReturnToBase", 1329,
               actorName(data) + " can't return to base, base transform not set!");
    return false;
  }
  GameObject* actor = data->getActorGameObject();
  // A relaxed enemy does not set out at all. It only reports its target position as reached, so
  // whoever waits for that event still gets it.
  if (data->getState() == eEnemyState::Relaxed)
  {
    if (actor != nullptr)
      actor->fireEvent(ActorControllerComponent::EventTargetPositionReached, nullptr);
    return false;
  }
  // A charge is broken off here, before the actor state is read below, so that the checks see the
  // state after the charge.
  if (data->chargeSkill.valid())
  {
    data->stopCharge();
    if (ActorControllerComponent* controller = data->getActorController())
      controller->finishCurrentSkillInstance();
  }
  // Kept in the data because the way home can be begun again later, from onTargetPositionReached,
  // where this argument is no longer at hand.
  data->pendingReturnTeleport = p_Teleport;
  ActorControllerComponent* controller = data->getActorController();
  const uint32_t actorState = controller != nullptr ? controller->getActorState() : 0u;
  // Refused when the enemy is already returning or dead, when its flags do not let it return, or
  // when it has just finished a line ride. The chase timer and the state are then left as they
  // are.
  if (data->getState() == eEnemyState::ReturnToBase || data->getState() == eEnemyState::Dead ||
      (data->m_EnemyFlags & eEnemyAction::kReturnToBase) == 0u || actorState == EnemyActorState::kLineRideFinished)
    return false;
  data->chaseTimer = 0.0f;
  changeState(data, eEnemyState::ReturnToBase, p_Component);
  // The walk begins at once only if the actor is free to act. During a skill just the state
  // changes here, so the movement does not cut into it.
  if (controller != nullptr && controller->getCurrentStateAllowsActions() &&
      actorState != EnemyActorState::kExecutingSkill)
    beginReturnHome(data, p_Direction);
  // The name of the event tells listeners which way was chosen. It goes into the queue with no
  // delay rather than being fired on the spot.
  if (actor != nullptr)
    actor->queueEvent(p_Direction ? EnemyEvents::kReturnHomeRunning : EnemyEvents::kReturnHomeFacing,
                      new Tessel::Core::ObjectEventArgs(actor, data, 0u), 0.0f);
  return true;
}

void BaseEnemyAIBehavior::beginReturnHome(Data* p_Data, bool p_ClearTarget)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller == nullptr)
    return;
  // An enemy in the air cannot walk home; one that no path engine carries is put back there.
  GameObject* actor = p_Data->getActorGameObject();
  // An actor without a character controller body skips the ground test and is handled as if it
  // stood on the ground.
  auto* body = actor != nullptr ? actor->findComponent<Tessel::Core::CharacterControllerComponent>() : nullptr;
  if (body != nullptr && !body->isOnGround(3))
  {
    if (body->getPathEngineAgent(false) == nullptr)
      teleportToBase(p_Data);
    return;
  }
  controller->setFollowTarget(nullptr);
  if (p_ClearTarget)
    p_Data->setTargetByName(Name32::Blank);
  // Stopping comes before the teleport and the new move after it, so an old direction is not
  // carried into the way home. Behaviours that handle movement themselves skip both, but a pending
  // teleport is still carried out.
  if (!hasFlag(SkillBasedFlags::kMovementCustomHandled))
    stopMovement(p_Data);
  if (p_Data->pendingReturnTeleport)
    teleportToBase(p_Data);
  if (!hasFlag(SkillBasedFlags::kMovementCustomHandled))
    moveToBase(p_Data, p_ClearTarget);
}

void BaseEnemyAIBehavior::teleportToBase(Data* p_Data)
{
  GameObject* actor = p_Data->getActorGameObject();
  if (actor == nullptr)
    return;
  actor->setWorldPosition(p_Data->m_HomePosition);
  actor->setWorldOrientation(p_Data->m_HomeOrientation);
  // The controller keeps a yaw of its own beside the actor's orientation. It has to be set as
  // well, or it would still ask for the heading from before the teleport.
  if (ActorControllerComponent* controller = p_Data->getActorController())
  {
    controller->setDesiredYaw(yawDegreesOf(p_Data->m_HomeOrientation));
    controller->syncCurrentYaw();
  }
}

void BaseEnemyAIBehavior::stopMovement(Data* p_Data)
{
  // An enemy that is already still sends nothing to the controller. The comparison is on the
  // squared length, so a direction shorter than about a millionth counts as none.
  if (glm::dot(p_Data->moveDirection, p_Data->moveDirection) < 1e-12f)
    return;
  p_Data->moveDirection = glm::vec3(0.0f);
  p_Data->moveDirectionTime = 0.0f;
  if (ActorControllerComponent* controller = p_Data->getActorController())
  {
    controller->setMoveDirection(glm::vec3(0.0f), 0.0f, 2);
    // The locomotion picks its move animation from the last movement: a stopped enemy must not keep strafing.
    if (ActorControllerComponent::MovementInstanceController* movement = controller->getMovementInstanceController())
      movement->_setLastMovement(glm::vec3(0.0f));
  }
}

void BaseEnemyAIBehavior::moveToBase(Data* p_Data, bool p_Run)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller == nullptr)
    return;
  const float overrideLimit = p_Data->m_ReturnThresholdOverride;
  // The first positive value wins: the enemy's own override, then the behaviour's threshold, then
  // 25. An override of 0 with a threshold of 40 gives 40; with both at 0 the limit is 25.
  const float limit = overrideLimit > 0.0f ? overrideLimit : m_ReturnThreshold > 0.0f ? m_ReturnThreshold : 25.0f;
  const float speed = p_Run ? m_WalkSpeed : getTrackingSpeed(nullptr, p_Data);
  controller->moveTo(p_Data->m_HomePosition, speed, yawDegreesOf(p_Data->m_HomeOrientation), p_Run, limit);
  if (ActorControllerComponent::MovementInstanceController* movement = controller->getMovementInstanceController())
  {
    // Backing off keeps the target in view; a run home turns its back on it.
    movement->m_FacingTarget = !p_Run;
    movement->m_TrackedObject = p_Run ? nullptr : p_Data->getTargetGameObject();
    if (!p_Run)
    {
      faceTarget(p_Data);
      controller->m_PathFollowingFlag = 0u;
      return;
    }
  }
  if (!p_Run)
    return;
  GameObject* actor = p_Data->getActorGameObject();
  // The move animation is chosen under the current action hint, so a run home under "none" does
  // not keep a selection made for the fight.
  if (auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr)
    skeleton->m_AnimationSelectorActionHint = Name32("none");
}

void BaseEnemyAIBehavior::advanceRouteWaypoint(AIComponent* p_Component, Data* p_Data)
{
  Tessel::Core::Route* route = p_Data->m_Route;
  // When there is a next waypoint, the route goes on and the rest of the method is skipped. An
  // enemy without a route, or at its end, goes to Idle.
  if (route != nullptr && Tessel::Core::AIBehavior::selectNextRouteWaypoint(p_Data))
  {
    const Tessel::Core::RouteWaypoint* next = route->getWaypointInfo(p_Data->m_RouteWaypointIndex);
    if (next != nullptr && (next->flags & 0x2u) != 0u)
    {
      // A waypoint with this flag becomes the new home as soon as the enemy is sent towards it, so
      // a later return leads there and not to the place it started from. Marking the home as
      // captured keeps it from being replaced by the actor's own position.
      p_Data->m_HomePosition = next->position;
      p_Data->m_HomeOrientation = next->rotation;
      p_Data->m_HomeCaptured = true;
    }
    return;
  }
  // The route is over.
  p_Data->m_Route = nullptr;
  changeState(p_Data, eEnemyState::Idle, p_Component);
  p_Data->currentRouteName = Name32::Blank;
}

// ---------------------------------------------------------------------------------------
// Skills and strike timing.

Tessel::Core::SkillInstance* BaseEnemyAIBehavior::activateSkillByName(AIComponent* p_Component, Data* p_Data,
                                                                      Name32 p_Skill, bool p_MarkChosen,
                                                                      bool p_SecondFlag, uint32_t p_Value,
                                                                      GameObject* p_Target)
{
  // The entry is marked before the controller is asked, so it stays chosen even when no skill
  // starts.
  if (p_MarkChosen)
  {
    p_Data->chosenSkillFlag = true;
    selectSkillEntryByName(p_Skill, p_Data, true);
  }
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller == nullptr)
    return nullptr;
  // Handed over as a name: a generic request stands for the actor's own skill through its selector.
  return controller->activateSkill(p_Skill, p_SecondFlag, Name32::Blank, p_Value, Name32::Blank, 1.0f, 1.0f, p_Target);
}

Tessel::Core::SkillInstance* BaseEnemyAIBehavior::activateSkill(AIComponent* p_Component, Data* p_Data,
                                                                Tessel::Core::Skill* p_Skill, bool p_MarkChosen,
                                                                bool p_SecondFlag, uint32_t p_Value,
                                                                GameObject* p_Target)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (p_Skill == nullptr || controller == nullptr)
    return nullptr;
  if (p_MarkChosen)
  {
    p_Data->chosenSkillFlag = true;
    selectSkillEntryByName(p_Skill->getName(), p_Data, true);
  }
  // A behaviour that keeps asking while a skill runs is refused after the second request.
  if (controller->getCurrentSkillInstance() != nullptr)
  {
    // After a kChooseSkill event has set the count to 0, two requests during a running skill go
    // through and the third is refused. When the count was 1 from a start with nothing running,
    // only one more goes through. A request made while no skill runs puts it back to 1.
    ++p_Data->repetitionCount;
    if (p_Data->repetitionCount > 2u)
      return nullptr;
  }
  else
  {
    p_Data->repetitionCount = 1u;
  }
  return controller->activateSkill(p_Skill, p_SecondFlag, Name32::Blank, p_Value, Name32::Blank, 1.0f, 1.0f, p_Target);
}

float BaseEnemyAIBehavior::computeNextStrikeInterval(Data* p_Data)
{
  // A delay of 0 or more is one already decided, and it is returned unchanged until
  // resetStrikeTiming makes it negative. Repeated calls therefore do not roll again, which would
  // shift the wait each time.
  if (p_Data->strikeDelay >= 0.0f)
    return p_Data->strikeDelay;
  // No roll is made without a charge. A won roll costs one charge and sets a delay so short that
  // the strike is due almost at once, yet not negative, so the next call keeps it.
  if (p_Data->m_AttackChainCharges > 0 && randomUnit() <= m_AttackChainChance)
  {
    --p_Data->m_AttackChainCharges;
    p_Data->strikeDelay = 0.001f;
    return p_Data->strikeDelay;
  }
  const float maximum = getStrikeIntervalMax(nullptr, p_Data);
  const float minimum = getStrikeIntervalMin(nullptr, p_Data);
  const glm::vec2& modifier = p_Data->StrikeIntervalModifier;
  // Each end has its own modifier. A minimum of 2 and a maximum of 4 with modifiers 0.5 and 1.5
  // give the range 1 to 6, and a roll of 0.5 gives 3.5.
  if (minimum >= 0.0f && maximum > minimum)
  {
    const float low = minimum * modifier.x;
    const float high = maximum * modifier.y;
    p_Data->strikeDelay = low + (high - low) * randomUnit();
  }
  else
  {
    // Without a usable range there is nothing to roll for: a minimum of -1 and a maximum of 3 with
    // an upper modifier of 1.5 give a fixed 4.5.
    p_Data->strikeDelay = maximum * modifier.y;
  }
  return p_Data->strikeDelay;
}

void BaseEnemyAIBehavior::resetStrikeTiming(SkillBasedAIBehaviorData* p_Data, AIComponent* p_Component)
{
  if (Data* data = asEnemyData(p_Data))
  {
    // The negative value marks the delay as undecided, so the next call of
    // computeNextStrikeInterval works out a new one.
    data->strikeDelay = -1.0f;
    data->m_StrikeTimer = getStrikeIntervalMax(p_Component, data);
  }
  SkillBasedAIBehavior::resetStrikeTiming(p_Data, p_Component);
}

bool BaseEnemyAIBehavior::onHitBlocked(Data* p_Data)
{
  // Writes the longest interval straight into the delay. As long as that is not negative,
  // computeNextStrikeInterval returns it as it is, with no chain attack and no modifier.
  p_Data->strikeDelay = getStrikeIntervalMax(nullptr, p_Data);
  return false;
}

bool BaseEnemyAIBehavior::resetStrikeTimer(AIComponent* p_Component, Data* p_Data)
{
  // Has the same effect as a blocked hit, but lets the interval depend on the component.
  p_Data->strikeDelay = getStrikeIntervalMax(p_Component, p_Data);
  return false;
}

float BaseEnemyAIBehavior::followTargetSpeed(Data* p_Data)
{
  ActorControllerComponent* controller = p_Data->getActorController();
  if (controller == nullptr)
    return 0.0f;
  float speed = controller->m_FollowSpeed;
  GameObject* target = p_Data->getTargetGameObject();
  GameObject* actor = p_Data->getActorGameObject();
  const float runSpeed = controller->m_MoveSpeed;
  // The enemy runs only in the first ten seconds after gaining its target, and only if its move
  // speed is above its follow speed. After that it follows at the normal speed, however far away
  // the target is.
  if (target != nullptr && actor != nullptr && runSpeed > speed &&
      getEngineSeconds() - p_Data->targetAcquiredTime < 10.0f)
  {
    const glm::vec3 offset = target->getWorldPosition() - actor->getWorldPosition();
    if (glm::dot(offset, offset) > m_RangeTimerMaxDistance * m_RangeTimerMaxDistance)
      speed = runSpeed;
  }
  // A small fixed spread per actor keeps a pack from moving in lockstep. It follows from the
  // actor's name, so that an actor walks at the same speed in every run of the same data.
  const uint32_t name = actor != nullptr ? actor->getName().getHash() : 0u;
  // The four bytes of the name's hash are combined into one and read as a signed number from -128
  // to 127, which changes the speed by -10 to just under +10 percent. The hash 0x12345678 gives
  // 0x08, so a speed of 400 becomes 402.5. Without an actor the spread is 0.
  const auto spread = static_cast<int8_t>(static_cast<uint8_t>((name ^ (name >> 8u) ^ (name >> 16u) ^ (name >> 24u)) & 0xFFu));
  return speed * (1.0f + static_cast<float>(spread) / 1280.0f);
}

namespace
{
// The animations of the group the actor's selector picks for moving under the current
// action hint ("none" without a selector); null without such a group.
const std::vector<Name32>* moveAnimationGroup(const BaseEnemyAIBehaviorData* p_Data)
{
  static const Name32 kMove("move");
  static const Name32 kNone("none");
  GameObject* actor = p_Data->getActorGameObject();
  auto* skeleton = actor != nullptr ? actor->findComponent<Tessel::Core::SkeletalAnimationComponent>() : nullptr;
  if (skeleton == nullptr)
    return nullptr;
  // The group depends on the action hint of the moment, so the answers of the two methods below
  // can change when the hint does. They should not be stored for long.
  const Name32 group = skeleton->m_HasAnimationSelector
                           ? skeleton->getAnimationSelection(kMove, skeleton->getAnimationSelectorActionHint())
                           : kNone;
  return skeleton->getAnimationGroupByName(group);
}
} // namespace

bool BaseEnemyAIBehavior::hasEightWayMoveAnimations(AIComponent* p_Component, Data* p_Data)
{
  const std::vector<Name32>* group = moveAnimationGroup(p_Data);
  if (group == nullptr || group->size() < 8u)
    return false;
  // Different names are counted, not entries, since a group can fill its eight places by repeating
  // an animation. Eight entries that all name the same walk give false, and the search ends as
  // soon as the eighth different name is found.
  std::vector<Name32> distinct;
  distinct.reserve(8u);
  for (const Name32& animation : *group)
  {
    if (std::find(distinct.begin(), distinct.end(), animation) == distinct.end())
      distinct.push_back(animation);
    if (distinct.size() >= 8u)
      return true;
  }
  return false;
}

bool BaseEnemyAIBehavior::hasDistinctReverseMoveAnimation(AIComponent* p_Component, Data* p_Data)
{
  // Compares only the first and fifth entries, so a group can pass here and still fail
  // hasEightWayMoveAnimations. A group of fewer than eight entries is refused before either is
  // read.
  const std::vector<Name32>* group = moveAnimationGroup(p_Data);
  return group != nullptr && group->size() >= 8u && (*group)[0] != (*group)[4];
}
} // namespace Vantrel
