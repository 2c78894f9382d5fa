// The player ghost: the experience a dead player dropped waits at the last safe point, with a
// countdown, a drain and a HUD marker, until the player takes it back.

#include "VTPlayerGhost.h"
#include "VTAppModuleAccess.h"
#include "VTPropertyNames.h"
#include "VTShapeAccess.h"
#include "VTWorldFrame.h"

#include "VTApplicationModule.h"
#include "VTHardCodedGameplay.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"
#include "VTOnlineStatistics.h"
#include "VTMathUtil.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreObject.h"
#include "TesselCorePhysics.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreTriggerComponent.h"
#include "TesselCoreAINavigation.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <cmath>
#include <cstdio>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::NonRTTIAny;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::UI3D::Shape;
using Tessel::UI3D::TextComponent;

namespace
{
const Name32 kGhostDescription("ghost");
const Name32 kGhostObjectName("obj_player_ghost");
const Name32 kGhostAcquiredEvent(0xBA2F75F1u);
const Name32 kDiedAtNamedObjectEvent(0x83D66451u);
const Name32 kHealthNoticeEvent(0x3596DD44u);
const Name32 kPromptShape(0xF42FA637u);
// The ghost's visual, raised so that it floats above the floor.
const Name32 kGhostVisualChild(0x56950AA3u);
const glm::vec3 kGhostVisualOffset(0.0f, 70.0f, 0.0f);
// Marks the ghost's stats as a ghost's for the engine: it neither fights nor is fought.
constexpr uint32_t kGhostStatsFlag = 0x80000u;

const Name32 kSpawnGhostSequence("Global_as_player_die_spawn_ghost");
const Name32 kAcquireGhostSequence("Global_as_player_acquire_ghost");
const Name32 kTimeBonusSequence(0xA13EA531u);
const Name32 kExperienceLostSequence(0xAC5C5C3Du);
const Name32 kPromptShownSound(0x2EA79AA4u);
const Name32 kDrainSound(0x54225E62u);
const Name32 kLastSecondsSound(0x1A0D5682u);
const Name32 kHealedSound(0x49E3025Fu);
// While this quest's checklist item is done the countdown waits.
const Name32 kTutorialQuest(0x0D128FCFu);
const Name32 kTutorialQuestItem(0x79D582DFu);
const Name32 kExperienceItemType(0x9C6C59FBu);
const Name32 kHealedText(0xBE152B06u);
const Name32 kParticleEffectEnabled(0x6F2356CAu);

// The square of 500, compared with a squared distance so that no root is needed. On the marker's
// scale of 100 units to the metre this is 5 m.
constexpr float kMinSafePointDistanceSquared = 250000.0f;
// Probes start this far above the candidate, so ground slightly higher than the player's feet
// still lies below them.
constexpr float kProbeRaise = 50.0f;
constexpr float kProbeReach = 150.0f;
constexpr uint32_t kProbeMask = 0x7FFFFFF7u;
constexpr float kIdleStopSeconds = 4.0f;
// Both limits are compared with keyMoveSpeedModifier() and must be exceeded, so a modifier of
// exactly 0.75 already holds the countdown while safe points are still taken.
constexpr float kSafePointMoveSpeed = 0.65f;
constexpr float kCountdownMoveSpeed = 0.75f;
constexpr float kHealExtra = 5.0f;
constexpr float kHealSeconds = 0.5f;
// A height difference of 2 m on the marker's scale, from which the up or down arrow is shown.
constexpr float kArrowHeight = 200.0f;
// The actor state of a player caught in a scripted move.
constexpr uint32_t kScriptedActorState = 9u;
constexpr uint32_t kOnGroundMode = 3u;
constexpr int32_t kItemNotificationKind = 5;
const glm::vec4 kWarningColour(1.0f, 0.25f, 0.25f, 1.0f);
const glm::vec4 kNormalColour(0.8588235f, 0.8588235f, 0.8588235f, 1.0f);

// The floor probes around a candidate, in its own frame: four near, then four far.
const glm::vec3 kProbeOffsets[8] = {{0.0f, 0.0f, 40.0f}, {-40.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -40.0f}, {40.0f, 0.0f, 0.0f},
                                    {0.0f, 0.0f, 80.0f}, {-80.0f, 0.0f, 0.0f}, {0.0f, 0.0f, -80.0f}, {80.0f, 0.0f, 0.0f}};

Level* mainLevel() { return LevelManager::getInstance()->getMainLevel(); }

// Does nothing when textOf() finds no text component, so callers can pass on a child without
// testing it first.
void setText(Shape* p_Shape, const String& p_Text)
{
  if (TextComponent* text = textOf(p_Shape))
    text->setText(p_Text, true);
}

// The key-driven state's copy of the player's move-speed modifier; neutral without the state.
float keyMoveSpeedModifier()
{
  // The neutral 1.0 lies above both move-speed limits, so a missing state blocks neither the safe
  // points nor the countdown.
  const MainGameState* state = MainGameState::getInstancePtr();
  return state != nullptr ? state->m_MoveSpeedFactor : 1.0f;
}

} // namespace

PlayerGhost::PlayerGhost()
    : m_SafeOrientation(getIdentityQuaternion()), m_CandidateOrientation(getIdentityQuaternion()), m_PromptShape(kPromptShape)
{
}

PlayerGhost::~PlayerGhost()
{
  // The connected handlers are bound to this object, so they have to go before it does; otherwise
  // a later death event would call into a destroyed ghost.
  disconnectPlayerEvents();
  m_GhostStats.reset();
  m_PlayerController.reset();
  m_PlayerActorController.reset();
  m_PlayerStats.reset();
}

// The remaining amount lives in the ghost's own stats component and shrinks while draining.
// m_DroppedExperience is a different figure: the amount at death, which sets the speed of the
// drain.
float PlayerGhost::getDroppedExperience() const
{
  const CharacterStatsComponent* stats = m_GhostStats.getLive();
  return stats != nullptr ? stats->getCurrentExperience() : 0.0f;
}

void PlayerGhost::setGhostExperience(float p_Experience, float p_GainModifier)
{
  if (CharacterStatsComponent* stats = m_GhostStats.getLive())
  {
    stats->setCurrentExperience(p_Experience);
    stats->setCurrentCombatXPGainModifier(p_GainModifier);
  }
}

// Puts the ghost at the last confirmed safe point, not where the player died, which may be out of
// reach.
bool PlayerGhost::onPlayerDiedEvent(EventArgs& p_Args)
{
  (void)p_Args;
  onPlayerDied(m_SafePosition, m_SafeOrientation);
  return false;
}

bool PlayerGhost::onGhostAcquiredEvent(EventArgs& p_Args)
{
  (void)p_Args;
  return onGhostAcquired();
}

bool PlayerGhost::onDiedAtNamedObjectEvent(EventArgs& p_Args) { return onDiedAtNamedObject(p_Args); }

// Starts with a disconnect, so a second call replaces the old ghost and handlers instead of adding
// to them. The new ghost is inactive until reactivateInLevel() finds something to show. Without a
// description no ghost is made, but the events are still connected.
void PlayerGhost::createGhostObject(GameObject* p_Player)
{
  disconnectPlayerEvents();
  if (const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(kGhostDescription))
  {
    m_GhostObject = SpecialGameplayObjectsManager::createObject(*desc);
    GameObject* ghost = m_GhostObject.get();
    ghost->setName(kGhostObjectName);
    // The same engine bookkeeping the module gives the objects it owns itself.
    ghost->m_EngineFlags = 0xFFFFFFFFu;
    ghost->_setOwnedByManager(false, true);
    ghost->setActive(false);
    m_GhostStats = ghost->getComponent<CharacterStatsComponent>();
    // Adds the bit to the flags the object came with, so its other settings survive.
    if (CharacterStatsComponent* stats = m_GhostStats.getLive())
      stats->setStatsFlags(stats->getFlags() | kGhostStatsFlag);
  }

  m_ConnectedPlayer = p_Player;
  if (p_Player != nullptr)
  {
    m_PlayerController = p_Player->getComponent<CharacterControllerComponent>();
    m_PlayerActorController = p_Player->getComponent<ActorControllerComponent>();
    m_PlayerStats = p_Player->getComponent<CharacterStatsComponent>();
    p_Player->connect(ActorControllerComponent::EventDied, EventHandler::bind<&PlayerGhost::onPlayerDiedEvent>(this));
    p_Player->connect(kGhostAcquiredEvent, EventHandler::bind<&PlayerGhost::onGhostAcquiredEvent>(this));
  }
  // Connected globally and not on the player, so it is in place even when p_Player is null. For
  // the same reason disconnectPlayerEvents() removes it outside its player test.
  Object::Connect(kDiedAtNamedObjectEvent, EventHandler::bind<&PlayerGhost::onDiedAtNamedObjectEvent>(this), 0u, false,
                  false, nullptr);
}

// Undoes createGhostObject() and may be called when nothing is connected: the player and ghost
// parts are each guarded. Experience still held by the ghost goes with it.
void PlayerGhost::disconnectPlayerEvents()
{
  if (m_ConnectedPlayer != nullptr)
  {
    m_ConnectedPlayer->disconnect(ActorControllerComponent::EventDied, EventHandler::bind<&PlayerGhost::onPlayerDiedEvent>(this));
    m_ConnectedPlayer->disconnect(kGhostAcquiredEvent, EventHandler::bind<&PlayerGhost::onGhostAcquiredEvent>(this));
    m_PlayerController.reset();
    m_PlayerActorController.reset();
    m_PlayerStats.reset();
    m_ConnectedPlayer = nullptr;
  }
  if (GameObject* ghost = m_GhostObject.get())
  {
    // Removes the first child until none is left, because the remaining children move down as the
    // list shrinks; a counting index would skip some.
    while (ghost->getChildCount() > 0u)
      ghost->removeChild(ghost->getChildByIndex(0u), true);
    // The level that carries the ghost lets it go too.
    if (Level* level = mainLevel())
    {
      // The pointer is compared as well as the name, so another object that happens to share the
      // name stays in the level.
      if (level->getByName(ghost->getName()) == ghost)
        level->removeObject(ghost);
    }
    m_GhostStats.reset();
    m_GhostObject = Ptr<GameObject>();
  }
  Object::Disconnect(kDiedAtNamedObjectEvent, EventHandler::bind<&PlayerGhost::onDiedAtNamedObjectEvent>(this));
}

// Moves the player's experience into the ghost, places it, and leaves it inactive;
// reactivateInLevel() shows it later. Because repeated reports are ignored for a second, the first
// one also decides the place: if a named-object death arrives before the ordinary death event, the
// ghost stays at that object.
void PlayerGhost::onPlayerDied(const glm::vec3& p_Position, const glm::quat& p_Orientation)
{
  // One death moves the experience once, however many reports of it arrive.
  if (m_RecentDeathTime > 0.0f)
    return;
  // Counted down by update(), so the lock ends after one second of updates.
  m_RecentDeathTime = 1.0f;
  m_Countdown = kCountdownSeconds;
  GameObject* ghost = m_GhostObject.get();
  if (ghost != nullptr)
    ghost->setActive(false);

  CharacterStatsComponent* player = m_PlayerStats.getLive();
  const float experience = player != nullptr ? player->getCurrentExperience() : 0.0f;
  // Replaces what the ghost held and does not add to it: with 300 still waiting, a player who dies
  // carrying 50 leaves a ghost of 50. This must come before the player's values are cleared below,
  // or the gain modifier would be lost.
  setGhostExperience(experience, player != nullptr ? player->getCurrentCombatXPGainModifier() : 1.0f);
  if (OnlineStatistics* statistics = OnlineStatistics::getInstancePtr())
    statistics->addDroppedExperience(static_cast<int>(experience));
  if (player != nullptr)
  {
    player->setCurrentExperience(0.0f);
    player->setCurrentCombatXPGainModifier(1.0f);
  }

  if (ghost != nullptr)
  {
    ghost->setWorldPosition(p_Position);
    ghost->setWorldOrientation(p_Orientation);
  }
  // Read back from the ghost and not taken from the local value, so it is 0 when there is no ghost
  // to hold the experience.
  m_DroppedExperience = getDroppedExperience();
  if (GameObject* visual = ghost != nullptr ? ghost->getChildByName(kGhostVisualChild) : nullptr)
  {
    if (NodeComponent* node = visual->findComponent<NodeComponent>())
      node->setLocalTransform(kGhostVisualOffset, visual->getLocalOrientation());
  }
  if (getDroppedExperience() > 0.0f)
    TimedActionSequenceManager::getInstance()->playActionSequence(kSpawnGhostSequence, nullptr, 0u);
  // Remembered so that reactivateInLevel() brings the ghost back only in the level where it was
  // left.
  m_LevelName = LevelManager::getInstance()->getMainLevelName();
}

// Handles deaths that name an object to leave the ghost at, for instance where the player's own
// safe point does not apply. An event without a usable name, or naming nothing in the main level,
// changes nothing.
bool PlayerGhost::onDiedAtNamedObject(const EventArgs& p_Args)
{
  if (p_Args.getType() != EventArgs::kTypeAny)
    return false;
  // The object is named by an "ObjectName" value, else by the event's own name.
  const NonRTTIAny& value = static_cast<const AnyEventArgs&>(p_Args).getValue();
  // The type name is checked before the pointer is taken, so a value of another type is not read
  // as a name.
  const Name32* held = value.getTypeName() == kObjectNameType ? value.getPointer<Name32>() : nullptr;
  const Name32 name = held != nullptr ? *held : p_Args.getName();
  Level* level = mainLevel();
  GameObject* target = name.valid() && level != nullptr ? level->getByName(name) : nullptr;
  if (target == nullptr)
    return false;
  onPlayerDied(target->getWorldPosition(), target->getWorldOrientation());
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->refreshExperienceDisplay();
  return false;
}

// Shows a waiting ghost again once its level is the main level. Both amounts must be above zero:
// after a full drain m_DroppedExperience still holds the amount at death, and the ghost's own
// value is what keeps it from returning.
void PlayerGhost::reactivateInLevel()
{
  GameObject* ghost = m_GhostObject.get();
  if (ghost == nullptr || !(m_DroppedExperience > 0.0f) || m_PlayerStats.getLive() == nullptr || !(getDroppedExperience() > 0.0f) ||
      LevelManager::getInstance()->getMainLevelName() != m_LevelName)
    return;
  ghost->setActive(true);
  if (InteractionComponent* interaction = ghost->findComponent<InteractionComponent>())
    interaction->setInteractorIgnored(false);
  // updatePrompt() uses this radius, so the prompt appears at the distance at which the trigger
  // itself works. Without a trigger the earlier radius stays.
  if (const TriggerComponent* trigger = ghost->findComponent<TriggerComponent>())
    m_TriggerRadius = trigger->getRadius();
}

// Returns the experience to the player, reports it, clears the ghost and then tops up health. The
// amount is read once at the start, since clearing the ghost would otherwise leave nothing to
// report.
bool PlayerGhost::onGhostAcquired()
{
  GameObject* ghost = m_GhostObject.get();
  const float experience = getDroppedExperience();
  // Also absorbs a repeated event: after the first one the ghost holds 0 and nothing is paid
  // twice.
  if (ghost == nullptr || !ghost->isActive() || !(experience > 0.0f))
    return false;
  TimedActionSequenceManager::getInstance()->playActionSequence(kAcquireGhostSequence, nullptr, 0u);
  VantrelAppModule* module = appModule();
  if (module != nullptr)
  {
    ItemBannerEntry entry;
    entry.itemType = ItemTypeManager::getInstance()->getByName(kExperienceItemType);
    entry.count = static_cast<int32_t>(experience);
    entry.kind = kItemNotificationKind;
    entry.deferWhileBusy = true;
    module->addItemNotification(entry);
  }
  if (OnlineStatistics* statistics = OnlineStatistics::getInstancePtr())
    statistics->addReclaimedExperience(static_cast<int>(experience));

  CharacterStatsComponent* player = m_PlayerStats.getLive();
  // Whole points are paid, matching the banner and the statistics: 120.7 in the ghost gives the
  // player 120, and the fraction goes when the ghost is cleared.
  if (player != nullptr)
    player->changeExperienceAbsolute(static_cast<float>(static_cast<int>(experience)), 0u);
  setGhostExperience(0.0f, 1.0f);
  m_DroppedExperience = 0.0f;

  if (player != nullptr && player->getHealth() < 1.0f)
  {
    // The missing health plus a small surplus, spread over half a second. With a maximum of 400
    // and 250 left, 155 is applied.
    const float missing = static_cast<float>(player->_getExternalCombinedHealth() - player->getHealthAbsolute());
    player->applyHealOverTime(missing + kHealExtra, kHealSeconds);
    SoundSystem::playUISound(kHealedSound, false);
    const NextMainGameState* state = NextMainGameState::getInstancePtr();
    // With a locked target the text goes out as a module notification; otherwise it is queued as
    // an event on the player.
    if (state != nullptr && state->hasLockedTarget())
    {
      if (module != nullptr)
        module->addGenericNotificationById(kHealedText, Name32::Blank, 5.0f, true, Name32::Blank, false, 0u, Name32::Blank,
                                           Name32::Blank);
    }
    else if (m_ConnectedPlayer != nullptr)
      m_ConnectedPlayer->queueEvent(kHealthNoticeEvent,
                                    new AnyEventArgs(m_ConnectedPlayer, NonRTTIAny(kHealedText, kObjectNameType)), 0.0f);
  }
  return false;
}

// Ignored unless a ghost with experience is out. There is no upper limit. It also helps after the
// countdown has run out: any positive time makes the next update stop the drain, as long as
// something is left.
void PlayerGhost::addCountdownTime(float p_Seconds)
{
  const GameObject* ghost = m_GhostObject.get();
  if (ghost == nullptr || !ghost->isActive() || !(getDroppedExperience() > 0.0f))
    return;
  m_Countdown += p_Seconds;
  TimedActionSequenceManager::getInstance()->playActionSequence(kTimeBonusSequence, nullptr, 0u);
}

// Gives the experience up for good, whereas deactivate() only hides the ghost.
void PlayerGhost::reset()
{
  setGhostExperience(0.0f, 1.0f);
  m_DroppedExperience = 0.0f;
  if (GameObject* ghost = m_GhostObject.get())
    ghost->setActive(false);
}

// Leaves both amounts alone, so reactivateInLevel() can bring the ghost back.
void PlayerGhost::deactivate()
{
  if (GameObject* ghost = m_GhostObject.get())
    ghost->setActive(false);
}

// Only picks a candidate. m_SafePosition stays as it was until updateProbe() has tested the
// surroundings, so a death in between still uses the last confirmed point.
void PlayerGhost::updateSafePoint(float p_Seconds)
{
  m_SafePointTimer -= p_Seconds;
  const CharacterControllerComponent* controller = m_PlayerController.getLive();
  if (m_SafePointTimer > 0.0f || controller == nullptr)
    return;
  // Restarted before the conditions are tested, so a rejected attempt waits a full period instead
  // of trying again on the next update.
  m_SafePointTimer = kSafePointPeriod;
  const GameObject* player = m_ConnectedPlayer;
  const CharacterStatsComponent* stats = m_PlayerStats.getLive();
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (player == nullptr || !controller->isOnGround(kOnGroundMode) || controller->m_MovementStateByte != 0u)
    return;
  // A dead player or one in a scripted move may be standing somewhere that cannot be returned to
  // freely.
  if (stats == nullptr || !(stats->getHealth() > 0.0f) || (actor != nullptr && actor->getActorState() == kScriptedActorState))
    return;
  // Keeps the ghost out of places that hurt or slow the player.
  if (SkillManager::getInstance()->isDamagingPassiveSkillRegistered(player) || !(keyMoveSpeedModifier() > kSafePointMoveSpeed))
    return;
  // Near the present safe point a new one would gain little, so the probes are saved.
  if (!(squaredDistance(player->getWorldPosition(), m_SafePosition) > kMinSafePointDistanceSquared))
    return;
  m_CandidatePosition = player->getWorldPosition();
  m_CandidateOrientation = player->getWorldOrientation();
  // Starts the probe series. If one were still running, it would begin again with the new
  // candidate.
  m_ProbeStep = 0;
}

// Makes one floor probe per update, which spreads the cost of eight over eight updates.
// m_ProbeStep is the next offset to test, 0 to 7, and -1 means that nothing is being tested.
void PlayerGhost::updateProbe()
{
  if (m_ProbeStep < 0 || m_ProbeStep > 7)
    return;
  // The offsets turn with the player's orientation at the time the candidate was taken, not with
  // the present one.
  const glm::vec3 probe =
      m_CandidatePosition + glm::vec3(0.0f, kProbeRaise, 0.0f) + m_CandidateOrientation * kProbeOffsets[m_ProbeStep];
  float height = 0.0f;
  const bool floor = PhysXHelper::findNearestFloorBelow(probe, height, kProbeReach, kProbeMask, m_ConnectedPlayer);
  if (m_ProbeStep < 7)
  {
    // The first probe without floor drops the candidate, so a spot near a ledge is not used and
    // the previous safe point remains.
    m_ProbeStep = floor ? m_ProbeStep + 1 : -1;
    return;
  }
  Level* level = mainLevel();
  PathFinder* finder = level != nullptr ? level->getPathFinder() : nullptr;
  // The last probe alone is not enough: the path finder must also accept the spot. Without a level
  // or path finder the candidate is dropped.
  if (floor && finder != nullptr)
  {
    const NextMainGameState* state = NextMainGameState::getInstancePtr();
    const ActorControllerComponent* actor = state != nullptr ? state->m_ActorController.getLive() : nullptr;
    const uint8_t groundType = actor != nullptr ? actor->getAllowanceGroundType() : 0u;
    glm::vec3 onMesh(0.0f);
    if (finder->isValidPosition(m_CandidatePosition, onMesh, groundType))
    {
      // The candidate itself is stored; the position returned in onMesh is not used.
      m_SafePosition = m_CandidatePosition;
      m_SafeOrientation = m_CandidateOrientation;
    }
  }
  m_ProbeStep = -1;
}

void PlayerGhost::updatePrompt()
{
  const GameObject* ghost = m_GhostObject.get();
  const GameObject* player = m_ConnectedPlayer;
  // Compares squares to avoid a root. The result is kept in m_PlayerInRange even when the prompt
  // shape is missing.
  m_PlayerInRange = ghost != nullptr && player != nullptr && ghost->isActive() &&
                    squaredDistance(ghost->getWorldPosition(), player->getWorldPosition()) < m_TriggerRadius * m_TriggerRadius;
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Shape* prompt = shapes != nullptr ? shapes->getObjectByID(m_PromptShape) : nullptr;
  if (prompt == nullptr)
    return;
  const bool wasShown = prompt->isVisible();
  prompt->setVisible(m_PlayerInRange);
  // Plays on the change from hidden to shown, not on every update spent in range.
  if (!wasShown && m_PlayerInRange)
    SoundSystem::playUISound(kPromptShownSound, false);
}

// The safe-point work and the death timer come before the early return because they must also run
// without a ghost. If the timer stood below it, a death that leaves no active ghost would block
// later ones. Probing follows the choice of a candidate, so the first probe happens in the same
// update.
void PlayerGhost::update(float p_Seconds)
{
  updateSafePoint(p_Seconds);
  updateProbe();
  m_RecentDeathTime -= p_Seconds;
  updatePrompt();

  const GameObject* ghost = m_GhostObject.get();
  const float experience = getDroppedExperience();
  // Covers a ghost that was taken, drained, hidden or never made. Marker and drain sound are
  // cleared here, so the methods that end a ghost need not do it themselves.
  if (ghost == nullptr || !ghost->isActive() || !(experience > 0.0f))
  {
    if (m_MarkerShape != nullptr && m_MarkerShape->isVisible())
      m_MarkerShape->setVisible(false);
    if (SoundEventInstance::isAlive(m_DrainSound))
      SoundEventInstance::stop(m_DrainSound);
    m_DrainSound = Tessel::Foundation::Ref();
    return;
  }

  if (m_MarkerShape != nullptr && !m_MarkerShape->isVisible())
    m_MarkerShape->setVisible(true);

  bool countdownRan = false;
  const NextMainGameState* state = NextMainGameState::getInstancePtr();
  const float idle = state != nullptr ? state->m_IdleInputTime : 0.0f;
  const Quest* tutorial = QuestManager::getInstance()->getByName(kTutorialQuest);
  const bool heldByQuest = tutorial != nullptr && tutorial->isDone(kTutorialQuestItem);
  // The countdown waits while the player gives no input for four seconds, while the quest holds
  // it, or while movement is slowed. Such a pause also makes the marker's time blink.
  if (m_Countdown > 0.0f && idle < kIdleStopSeconds && !heldByQuest && keyMoveSpeedModifier() > kCountdownMoveSpeed)
  {
    m_Countdown = std::max(0.0f, m_Countdown - p_Seconds);
    countdownRan = true;
  }

  // The rate is the amount at death per second, not the amount left, so the drain is even and
  // takes about one second from full. With 600 dropped and updates of 0.05 s, 30 go each time and
  // the ghost is empty after 20 updates.
  const float drain = m_Countdown <= 0.0f ? m_DroppedExperience : 0.0f;
  const bool draining = SoundEventInstance::isAlive(m_DrainSound);
  // Started and stopped on a change of state, so the sound is not started again on every update.
  // Added time can end a drain midway, which the second branch handles.
  if (drain > 0.0f && !draining)
    m_DrainSound = SoundSystem::playUISoundInstance(kDrainSound, false);
  else if (!(drain > 0.0f) && draining)
  {
    SoundEventInstance::stop(m_DrainSound);
    m_DrainSound = Tessel::Foundation::Ref();
  }

  const float left = experience - p_Seconds * drain;
  if (left > 0.0f)
    setGhostExperience(left, m_GhostStats.getLive() != nullptr ? m_GhostStats.getLive()->getCurrentCombatXPGainModifier() : 1.0f);
  else
  {
    // Setting 0 makes the next update take the early return, so the loss sequence plays once.
    if (CharacterStatsComponent* stats = m_GhostStats.getLive())
      stats->setCurrentExperience(0.0f);
    TimedActionSequenceManager::getInstance()->playActionSequence(kExperienceLostSequence, nullptr, 0u);
  }
  // Reads the amount again so that the marker shows it after this update's drain.
  updateMarker(getDroppedExperience(), countdownRan);
}

// Relies on the order of children in the marker shape: 0 is the amount, 1 the distance with the
// arrow as its first child, 4 the countdown.
void PlayerGhost::updateMarker(float p_Experience, bool p_CountdownRan)
{
  Shape* marker = m_MarkerShape;
  const GameObject* ghost = m_GhostObject.get();
  if (marker == nullptr || ghost == nullptr)
    return;
  const glm::vec3 playerPosition = m_ConnectedPlayer != nullptr ? m_ConnectedPlayer->getWorldPosition() : glm::vec3(0.0f);
  const glm::vec3 ghostPosition = ghost->getWorldPosition();

  // Rounded to the nearest whole number, halves upwards, with points between the thousands: 1234.5
  // is shown as 1.235.
  setText(marker->getChildByIndex(0u),
          StringUtil::numericToStringWithThousandsSeparators(static_cast<uint64_t>(std::floor(p_Experience + 0.5f)), "."));

  Shape* distanceShape = marker->getChildByIndex(1u);
  const float distance = std::sqrt(squaredDistance(ghostPosition, playerPosition));
  char buffer[32];
  // From one metre on the value is cut to whole metres, below that it has one decimal: 2350 units
  // give [23m] and 87 units give [0.9m].
  if (distance >= 100.0f)
    std::snprintf(buffer, sizeof(buffer), "[%im]", static_cast<int>(distance * 0.01f));
  else
    std::snprintf(buffer, sizeof(buffer), "[%1.1fm]", distance * 0.01f);
  setText(distanceShape, buffer);
  if (Shape* arrow = distanceShape != nullptr ? distanceShape->getChildByIndex(0u) : nullptr)
  {
    const float rise = ghostPosition.y - playerPosition.y;
    if (std::fabs(rise) >= kArrowHeight)
    {
      arrow->setVisible(true);
      // One arrow serves both directions: the negative vertical scale flips it when the ghost is
      // below the player.
      arrow->setScale(rise > 0.0f ? glm::vec3(1.0f, 1.0f, 1.0f) : glm::vec3(1.0f, -1.0f, 1.0f));
    }
    else
      arrow->setVisible(false);
  }

  Shape* countdown = marker->getChildByIndex(4u);
  updateCountdownText(countdown);
  if (TextComponent* text = textOf(countdown))
  {
    // A stopped countdown blinks.
    const bool evenSecond = (static_cast<int64_t>(Tessel::Foundation::Timer::getSeconds()) % 2) == 0;
    text->setTextEnabled(p_CountdownRan || evenSecond);
  }
}

// Writes the time and handles the effects of the final seconds. m_LastShownSecond carries the last
// shown value between calls, so those effects can follow a change of second.
void PlayerGhost::updateCountdownText(Shape* p_Text)
{
  if (p_Text == nullptr)
    return;
  if (!(m_Countdown > 0.0f))
  {
    setText(p_Text, "[0:00]");
    return;
  }
  const int32_t minutes = static_cast<int32_t>(m_Countdown * 0.016666668f);
  // Both parts are cut, not rounded: 125.4 s gives 2 minutes and 5 seconds, shown as [2:05].
  const int32_t seconds = static_cast<int32_t>(m_Countdown) % 60;
  TextComponent* text = textOf(p_Text);
  // Runs once for each new second instead of on every update. The minutes test keeps times such as
  // 1:05 from setting it off.
  if (seconds != m_LastShownSecond && seconds <= 10 && minutes <= 0)
  {
    // Each of the last ten seconds pulses, sounds and turns the text red.
    p_Text->setPropertyValue(kParticleEffectEnabled, "false");
    p_Text->setPropertyValue(kParticleEffectEnabled, "true");
    p_Text->setScale(glm::vec3(1.35f));
    p_Text->animate(kScale, NonRTTIAny(glm::vec3(1.0f), Name32("Vector3")), 0.35f, 10u);
    SoundSystem::playUISound(kLastSecondsSound, false);
    if (text != nullptr)
      text->setColorTextPass0(kWarningColour);
  }
  else if (seconds > 10 && minutes > 0)
  {
    if (text != nullptr)
      text->setColorTextPass0(kNormalColour);
  }
  m_LastShownSecond = seconds;
  char buffer[32];
  // The extra zero keeps two digits for the seconds, so 9 s reads [0:09].
  std::snprintf(buffer, sizeof(buffer), "[%i:%s%i]", minutes, seconds < 10 ? "0" : "", seconds);
  setText(p_Text, buffer);
}
} // namespace Vantrel
