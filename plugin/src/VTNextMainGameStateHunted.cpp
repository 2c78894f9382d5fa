// Hunted state and per-frame combat upkeep: whether a living character is after the hero
// (the player's generic data and an animated blend), the hold actions reset while the player
// is knocked about, the ragdoll manager's delayed flag, and whether the companion drone is busy.

#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "TesselCoreTimer.h"
#include "VTGameObjectNames.h"
#include "VTNextMainGameState.h"
#include "VTSkillBasedAIBehavior.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kHuntedVariable(0xDD57F030u);
const Name32 kHuntedBlendEnabled(0xE719C08Eu);
const Name32 kHuntedBlendProperty(0x6758ECB4u);
const Name32 kHoldActions[4] = {Name32(0xA941DC76u), Name32(0xBD4CC664u), Name32(0x61ABBDFEu), Name32(0xA4830FECu)};
constexpr uint32_t kDeadActorState = 27u;
// The behavior data's type number must equal this before huntsHero casts it to the skill-based
// type.
constexpr uint32_t kSkillBasedData = 3u;
// Actor states above this count as the player being knocked about; the dead state, 27, is among
// them.
constexpr uint32_t kLastNonHitState = 9u;
constexpr float kHuntedScanInterval = 0.5f;
constexpr float kHuntedBlendSeconds = 5.0f;

void logHunted(int p_Line, int p_Level, const char* p_Function, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// An object without an actor controller counts as not alive, and so does null.
bool isAlive(const GameObject* p_Object)
{
  const ActorControllerComponent* controller = p_Object != nullptr ? p_Object->findComponent<ActorControllerComponent>() : nullptr;
  return controller != nullptr && controller->getActorState() != kDeadActorState;
}

// Whether the character behind the controller is after the hero.
bool huntsHero(const CharacterControllerComponent& p_Character)
{
  GameObject* object = p_Character.getGameObject();
  const ActorControllerComponent* controller = object != nullptr ? object->findComponent<ActorControllerComponent>() : nullptr;
  if (controller == nullptr || controller->getActorState() == kDeadActorState)
    return false;
  // First of two ways to hunt: the controller follows an object with the hero's name. A dead hero
  // does not count, and the test then moves on to the AI's own target.
  if (controller->getFollowTargetName() == kHeroName && isAlive(controller->getFollowTarget()))
    return true;
  const AIComponent* ai = object->findComponent<AIComponent>();
  const AIBehaviorData* data = ai != nullptr ? ai->getAIBehaviorData() : nullptr;
  if (data == nullptr || data->getTypeID() != kSkillBasedData)
    return false;
  // The type number checked above makes this downcast valid; other kinds of behavior data have
  // already returned false.
  const GameObject* target = static_cast<const SkillBasedAIBehaviorData*>(data)->getTargetGameObject();
  return target != nullptr && target->getName() == kHeroName && isAlive(target);
}
} // namespace

// Scans the level's characters at intervals and writes to the player's data only when the answer
// changes. Returns the time left until the next scan, also on the calls that skip it.
float NextMainGameState::updateHuntedState(float p_Seconds)
{
  m_FollowScanTimer -= p_Seconds;
  if (m_FollowScanTimer > 0.0f)
    return m_FollowScanTimer;
  // Restarted before the checks below, so a scan that finds no data or level also waits the full
  // half second. Overshoot is not carried over: a step of 0.6 still restarts at 0.5.
  m_FollowScanTimer = kHuntedScanInterval;
  GenericDataComponent* data = genericData();
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (data == nullptr || level == nullptr)
    return m_FollowScanTimer;
  bool hunted = false;
  for (const CharacterControllerComponent* character : level->getCharacterControllerArray())
  {
    if (character != nullptr && huntsHero(*character))
    {
      hunted = true;
      // One hunter is enough, so the rest of the array is not examined.
      break;
    }
  }
  // Both flags are the data component's saved "Bool" variables.
  const bool known = data->hasVariable(kHuntedVariable) && data->getIntVariable(kHuntedVariable) != 0;
  // A missing variable reads as not hunted, so it is first created when a hunter appears.
  // Returning here also keeps the blend from being restarted at every scan.
  if (known == hunted)
    return m_FollowScanTimer;
  data->setVariable(kHuntedVariable, Tessel::Foundation::NonRTTIAny(hunted, Name32("Bool")));
  // The flag is stored by now; the animated blend is optional and needs its own variable to be
  // present and nonzero.
  if (m_PlayerObject == nullptr || !data->hasVariable(kHuntedBlendEnabled) || data->getIntVariable(kHuntedBlendEnabled) == 0)
    return m_FollowScanTimer;
  // Blends over five seconds towards 1 when the hunt begins and towards 0 when it ends.
  Interpolator* animation =
      m_PlayerObject->animate(kHuntedBlendProperty, Tessel::Foundation::NonRTTIAny(hunted ? 1.0f : 0.0f, Name32("Float")),
                              kHuntedBlendSeconds, 0u);
  if (animation != nullptr)
  {
    const Name32 clockName = m_PlayerObject->getClockName();
    // The blend runs on the clock the player object names, or gets a null clock if it names none.
    animation->setClock(clockName.valid() ? ClockManager::getInstance()->getClock(clockName) : nullptr);
  }
  return m_FollowScanTimer;
}

void NextMainGameState::updateInteractionInputState()
{
  const ActorControllerComponent* controller = actor();
  if (controller != nullptr && controller->getActorState() > kLastNonHitState && Globals::inputSystem != nullptr)
  {
    // Repeated on each call while the hit state lasts, so hold progress cannot build up during it.
    for (const Name32& action : kHoldActions)
      Globals::inputSystem->resetActionIdProgress(action);
  }
  // The queued step is handled even while the player is knocked about; continueHeldInteraction
  // clears the request.
  if (m_QueuedFlagB)
    continueHeldInteraction(m_QueuedFlagA);
}

void NextMainGameState::continueHeldInteraction(bool p_Flag)
{
  // Cleared before the checks, so a request without a live interaction is dropped and logged once
  // rather than repeated on every call.
  m_QueuedFlagB = false;
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  if (action == nullptr || action->getMasterObject().getLive() == nullptr)
  {
    logHunted(__LINE__, 4, "NextMainGameState::continueHeldInteraction", "No interaction for the held step; it is dropped");
    return;
  }
  ++m_HeldInteractionSteps;
}

// One-shot countdown: the flag is raised on the call that brings the timer to zero or below, and
// later calls return at the first test until the timer is set again.
void NextMainGameState::updateDelayedHudFlag(float p_Seconds)
{
  if (!(m_RagdollFlagTimer > 0.0f))
    return;
  m_RagdollFlagTimer -= p_Seconds;
  if (m_RagdollFlagTimer > 0.0f)
    return;
  if (PhysicsRagdollSimulationManager* ragdolls = PhysicsRagdollSimulationManager::getInstancePtr())
    ragdolls->raiseDelayedFlag();
  else
    logHunted(__LINE__, 2, "NextMainGameState::updateDelayedHudFlag", "No ragdoll simulation manager: its delayed flag stays down");
}

// Busy means the behavior data's current state is nonzero. A missing drone, behavior or data reads
// as not busy.
bool NextMainGameState::isPlayerDroneBusy() const
{
  const AIComponent* drone = m_DroneRef.getLive();
  if (drone == nullptr || drone->getAIBehavior() == nullptr)
    return false;
  const AIBehaviorData* data = drone->getAIBehaviorData();
  return data != nullptr && data->m_CurrentState != 0u;
}
} // namespace Vantrel
