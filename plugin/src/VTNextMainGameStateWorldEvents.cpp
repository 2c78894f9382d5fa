// The handlers through which the world reaches "NextMain": level changes, med stations and
// refills, the player's spawn, safe zones, camera and stance requests from scripts and the
// character editor. Missing optional objects skip their step.

#include "VTGameObjectNames.h"
#include "VTLevelNames.h"
#include "VTNextMainGameState.h"
#include "VTAppModuleAccess.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGameState.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTBaseDroneAIBehavior.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"
#include "VTKeypad.h"
#include "VTMasterserverConnection.h"

#include <glm/gtc/constants.hpp>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kSkipPlaneInteractor("iactor_pln_skip_plane");
const Name32 kCatenaryType("Catenary");
const Name32 kLevelEnteredVariable(0x07F3AFAEu);
const Name32 kMedStationReset(0x4B4284CDu);
const Name32 kPlayerNoticeEvent(0x3596DD44u);
const Name32 kHealedText(0xBE152B06u);
const Name32 kInjectionChargedText(0xC548AA7Du);
const Name32 kNothingToDoText(0x2AB1D74Eu);
const Name32 kImplantsRefilledText(0x9642FB06u);
const Name32 kAmmoRefilledText(0x4B2AE1B4u);
const Name32 kHealSound(0x49E3025Fu);
const Name32 kSpawnChildName("pos_spawn_hero");
const Name32 kLootModel("item_loot");
// The drone state a leaving level hands the drone to (the first custom state).
constexpr uint8_t kDroneStateCustom0 = 12u;
// The first entry is the hold that restartInteractionInput resets; the cooldown applies to all
// four.
const Name32 kInteractionActions[4] = {Name32("interact"), Name32("interact_alternative"), Name32("interact_message"),
                                       Name32("interact_alternative_message")};

void logWorld(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage("plugin/src/VTNextMainGameStateWorldEvents", p_Function, p_Line, p_Level, p_Text);
}

// Finds the game object an event is about. Object events name it themselves, and for other kinds
// the sender is taken. Null arguments, or an object that is no GameObject, give null, so each
// caller must check.
GameObject* eventObject(const EventArgs* p_Args)
{
  if (p_Args == nullptr)
    return nullptr;
  if (p_Args->getType() == EventArgs::kTypeObject)
    return dynamic_cast<GameObject*>(static_cast<const ObjectEventArgs*>(p_Args)->getObject());
  return dynamic_cast<GameObject*>(p_Args->getSender());
}

// A notice of the player by its localised text, for 5.0 s.
void showNotice(Name32 p_TextId)
{
  // Without the application module the notice is dropped silently.
  if (VantrelAppModule* module = appModule())
    module->addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_TextId), Name32(), 5.0f, true, Name32(),
                                   false, 0u, Name32());
}

// A new interactor: the "interact" hold starts afresh, and right after a finisher kill the
// four interactions wait out the rest of that second.
void restartInteractionInput(float p_TimeSinceFinisherKill)
{
  Next::InputSystem* input = Globals::inputSystem;
  if (input == nullptr)
    return;
  input->resetActionIdProgress(kInteractionActions[0]);
  // Fills the second after a finisher kill: 0.3 s after it the actions wait another 0.7 s. From
  // 1.0 s on, a cooldown still running is lifted instead.
  for (Name32 action : kInteractionActions)
  {
    if (p_TimeSinceFinisherKill < 1.0f)
      input->setActionIdCooldown(action, 1.0f - p_TimeSinceFinisherKill);
    else
      input->resetActionIdCooldown(action);
  }
}

// A med station's notice to the player, delivered with the next frame's queued events: the
// station's own handlers may still be running the event that asked for it.
void queuePlayerNotice(GameObject* p_Player, Name32 p_TextId)
{
  // p_Player must not be null. The arguments are allocated here and not deleted here, as they have
  // to outlast this call until the event is delivered.
  p_Player->queueEvent(kPlayerNoticeEvent, new AnyEventArgs(p_Player, Tessel::Foundation::NonRTTIAny(p_TextId, Name32())), 0.0f);
}

// The application module's cheats switch (a game mode may set it for the whole run), not the
// input system's developer tweakable the actions read.
bool cheatsEnabled()
{
  const Application* application = Application::getInstancePtr();
  const ApplicationModule* module = application != nullptr ? application->getApplicationModule() : nullptr;
  return module != nullptr && module->getCheatsEnabled();
}
} // namespace

bool NextMainGameState::onActorControllerEvent(const EventArgs* p_Args)
{
  GameObject* object = eventObject(p_Args);
  ActorControllerComponent* controller = object != nullptr ? object->findComponent<ActorControllerComponent>() : nullptr;
  if (controller == nullptr)
    return false;
  // The jump handler is told while the controller can still be found on its object. A missing
  // module or controller ends the handler without effect.
  if (VantrelAppModule* module = appModule())
    module->getJumpHandler().onActorRemoved(controller);
  return false;
}

// Runs while the old level still exists. It requests data for the next level, winds down the drone
// and then drops what refers to the old level. The result is always false.
bool NextMainGameState::onMainLevelAboutToChange(const EventArgs* p_Args)
{
  // With arguments of another type, change is null. The request and the drone's state change are
  // then skipped, but the clean-up further down still runs.
  const auto* change = dynamic_cast<const MainLevelChangeEventArgs*>(p_Args);
  const Level* leaving = change != nullptr ? change->getOldLevel() : nullptr;
  const Level* pending = change != nullptr ? change->getNewLevel() : nullptr;
  // The online data of the next level is asked for while this one still runs.
  if (leaving != nullptr && pending != nullptr && leaving->getName() != pending->getName() &&
      HardCodedGameplay::isGameplayLevel(pending->getName()))
    VTMasterserverConnection::requestLevelData(pending->getName(), HardCodedGameplay::getStoryPhase(), false, glm::vec3(0.0f),
                                               nullptr, false, false);
  // Leaving for no level: a busy drone gives up what it does.
  if (change != nullptr && pending == nullptr && m_PlayerDrone != nullptr)
  {
    // The drone's AI is reached through a weak reference, so it may already be gone although
    // m_PlayerDrone is set. Data and behaviour must also be of the drone's own kinds.
    AIComponent* ai = m_DroneRef.getLive();
    auto* data = ai != nullptr ? dynamic_cast<BaseDroneAIBehaviorData*>(ai->getAIBehaviorData()) : nullptr;
    auto* behavior = ai != nullptr ? dynamic_cast<BaseDroneAIBehavior*>(ai->getAIBehavior()) : nullptr;
    // An idle drone has nothing to give up and keeps its state.
    if (data != nullptr && behavior != nullptr && data->getState() != DroneState::Idle)
      behavior->changeState(data, kDroneStateCustom0, ai);
  }
  // The drone's HUD marker does not outlive the level it was shown in.
  if (m_PlayerDrone != nullptr)
  {
    // Fetched again because this step applies to every level change, not just to leaving for no
    // level.
    AIComponent* ai = m_DroneRef.getLive();
    if (auto* data = ai != nullptr ? dynamic_cast<BaseDroneAIBehaviorData*>(ai->getAIBehaviorData()) : nullptr)
      data->hideMarker();
  }
  if (SkillManager* skills = SkillManager::getInstance())
    skills->deleteAllPassiveSkillInstances();
  // The last target and the remembered limbs belong to objects of the level being left, so neither
  // is carried over.
  m_LastTarget = nullptr;
  m_TargetLimbMemory.clear();
  // Comes after the clear, since a table that still held elements could be forced to keep more
  // buckets than asked for.
  m_TargetLimbMemory.rehash(8u);
  PlayerMessages::resetPanelFlags();
  Keypad::hideKeypad();
  return false;
}

// Sets up the state for the level just loaded. The skip plane concerns the intro level and the
// large middle block gameplay levels, while the resets at the end run for any level and even for
// none.
bool NextMainGameState::onMainLevelChanged(const EventArgs* p_Args)
{
  Level* level = LevelManager::getInstance()->getMainLevel();
  const Name32 name = level != nullptr ? level->getName() : Name32();
  if (level != nullptr && name == kIntroLevel)
  {
    if (GameObject* skip = findMainLevelObject(kSkipPlaneInteractor))
    {
      // The skip plane can be used only with cheats on. The property is worded the other way
      // round, so usable means "false" for InteractorIgnored, and the object's active state
      // follows the same switch.
      const bool usable = cheatsEnabled();
      skip->setPropertyValue(Name32("InteractorIgnored"), usable ? "false" : "true");
      skip->setActive(usable);
    }
  }
  if (level != nullptr && HardCodedGameplay::isGameplayLevel(name))
  {
    // Called only while the effects are shown, because a toggle run on unlit gear would work the
    // other way.
    if (m_WeaponEffectsShown)
      toggleGearLights();
    // Each reference is emptied before the clear, so nothing of the former level lingers in the
    // container's storage.
    for (int32_t i = 0; i < m_Catenaries.size(); ++i)
      m_Catenaries[i] = WeakPtr<GameObjectComponent>();
    m_Catenaries.clear();
    for (GameObjectComponent* component : level->getGameObjectManager().getComponentArray(kCatenaryType))
    {
      // Checked before adding, so the list never grows past its capacity. The loop stops at the
      // first surplus catenary, and the warning appears once per level.
      if (m_Catenaries.size() >= kCatenaryCapacity)
      {
        logWorld("Vantrel::NextMainGameState::onMainLevelChanged", __LINE__, 2,
                 "The level has more catenaries than the state keeps; the rest are ignored.");
        break;
      }
      // The level hands out bare pointers, while the list keeps weak references. The owner is
      // therefore asked for its component, and a component without an owner is skipped.
      GameObject* owner = component != nullptr ? component->getGameObject() : nullptr;
      if (owner != nullptr)
        m_Catenaries.push_back(owner->getComponent(kCatenaryType));
    }
    PlayerCorpses::onLevelLoaded();
    PlayerBanners::onLevelLoaded();
    PlayerMessages::rebuildLevelObjects();
    const VantrelAppModule* module = appModule();
    // A missing module counts as online, so the loading data is then still applied.
    if (module == nullptr || !module->isOffline())
      VTMasterserverConnection::applyLoadingData();
    if (CameraControllerComponent* controller = m_CameraController.getLive())
    {
      // Roll and minimum distance return to fixed values in each gameplay level, whatever was set
      // in the level before.
      controller->setManualRoll(0.0f);
      controller->setMinimumDistance(20.0f);
    }
    if (GenericDataComponent* data = genericData())
      data->setBoolVariable(kLevelEnteredVariable, false);
  }
  // Outside the gameplay block on purpose of order: death flag and enemy information are cleared
  // for the intro and for a missing level as well.
  m_PlayerDied = false;
  m_EnemyInfo.clear();
  enableInfluenceNodeBits();
  return false;
}

// Gives one kind of help per event, in a fixed order. A wounded player is healed, a player at full
// health gets injectable 0 charged, and if neither applies the station is sent its reset event.
bool NextMainGameState::onPlayerHealthEvent(const EventArgs* p_Args)
{
  CharacterStatsComponent* playerStats = stats();
  if (playerStats == nullptr || m_PlayerObject == nullptr)
    return false;
  GameObject* station = eventObject(p_Args);
  if (playerStats->getHealth() < 1.0f)
  {
    // Heals five points more than are missing: with a combined health of 100 and 40 left, the
    // amount is 65.
    const int32_t amount = playerStats->_getExternalCombinedHealth() - playerStats->getHealthAbsolute() + 5;
    playerStats->applyHealOverTime(static_cast<float>(amount), 0.5f);
    SoundSystem::playUISound(kHealSound, false);
    // The player's notices are queued here, not shown at once, unlike those in
    // onHealthRestoreEvent.
    queuePlayerNotice(m_PlayerObject, kHealedText);
  }
  else if (tryChargeInjectable(0, false, true, false, false))
    queuePlayerNotice(m_PlayerObject, kInjectionChargedText);
  else
  {
    // The station is known only if the event named an object or had one as its sender. Without it
    // the player still gets the notice.
    if (station != nullptr)
      station->queueEvent(kMedStationReset, new EventArgs(station, Name32(), 0u), 0.0f);
    queuePlayerNotice(m_PlayerObject, kNothingToDoText);
  }
  return false;
}

// Works through two independent parts. Missing spawn point data skips the interactors but not the
// loot, and a missing player action component skips the loot but not the interactors.
bool NextMainGameState::onSpawnPointActionEvent(const EventArgs*)
{
  // The interactors the spawn point lists act as if the respawned player had used them.
  const VantrelAppModule* module = appModule();
  GameObject* spawnPoint = module != nullptr ? module->getSpawnPointObject() : nullptr;
  const SpawnPointComponent* point = spawnPoint != nullptr ? spawnPoint->findComponent<SpawnPointComponent>() : nullptr;
  Level* level = LevelManager::getInstance()->getMainLevel();
  if (point != nullptr && level != nullptr)
  {
    for (Name32 name : point->getListedObjectNames())
    {
      // Names are resolved in the current main level. A name without an object, or an object
      // without an interaction component, is passed over.
      GameObject* listed = level->getByName(name);
      if (listed != nullptr && listed->findComponent<InteractionComponent>() != nullptr)
        listed->fireEvent(InteractionComponent::EventActionPerformed, new ObjectEventArgs(m_PlayerObject, listed, 0u));
    }
  }
  // The loot near the respawned player lights up for ten seconds.
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  // Both are needed: the action component supplies the candidates and the player's position the
  // distance.
  if (action != nullptr && m_PlayerObject != nullptr)
  {
    for (const WeakPtr<InteractionComponent>& tracked : action->getTrackedInteractions())
    {
      // The tracked interactions are weak references, so one may have expired since it was
      // recorded.
      const InteractionComponent* interaction = tracked.getLive();
      const GameObject* object = interaction != nullptr ? interaction->getGameObject() : nullptr;
      // Model and hint are sought on the object's first child, not on the object that carries the
      // interaction. An object without children drops out here.
      GameObject* first = object != nullptr && object->getChildCount() > 0u ? object->getChildByIndex(0u) : nullptr;
      ModelComponent* model = first != nullptr ? first->findComponent<ModelComponent>() : nullptr;
      HintComponent* hint = first != nullptr ? first->getComponent<HintComponent>().getLive() : nullptr;
      if (model == nullptr || hint == nullptr || model->getModelName() != kLootModel)
        continue;
      // The distance is measured from the parent object. The limit itself is excluded: 3499 units
      // light up, 3500 do not.
      if (glm::length(object->getWorldPosition() - m_PlayerObject->getWorldPosition()) >= 3500.0f)
        continue;
      model->setModelOutlineEnabled(true);
      // The flag is added to those already set, so other hints on the loot survive.
      hint->setHintFlags(static_cast<uint8_t>(hint->getHintFlags() | HintFlags::MarkedByFinder));
    }
  }
  else
    logWorld("Vantrel::NextMainGameState::onSpawnPointActionEvent", __LINE__, 2, "No player action component: no loot lights up.");
  // Started on each respawn event, even if no loot was found to light up.
  m_CountdownD = 10.0f;
  return false;
}

bool NextMainGameState::onOpenCharacterEditor(const EventArgs*)
{
  // The editor is pushed onto the state stack by name, so this state is not replaced by it.
  if (GameStateManager* states = GameStateManager::getInstancePtr())
    states->pushGameState(Name32("CharacterEditor"));
  return false;
}

bool NextMainGameState::onHealthRestoreEvent(const EventArgs*)
{
  // Both refills run before any test and keep their results, so neither depends on the other or on
  // the player's health. The results decide which notices appear, and up to three can follow one
  // event.
  const bool refilled = refillInjections();
  const bool ammo = updateDroneAmmoCapacity();
  CharacterStatsComponent* playerStats = stats();
  if (playerStats != nullptr && playerStats->getHealth() < 1.0f)
  {
    // Sets full health at once, where onPlayerHealthEvent heals over time.
    playerStats->setHealth(1.0f);
    showNotice(kHealedText);
  }
  if (refilled)
    showNotice(kImplantsRefilledText);
  if (ammo)
    showNotice(kAmmoRefilledText);
  HUD3D* hud = HUD3D::getInstancePtr();
  if (hud == nullptr)
  {
    logWorld("Vantrel::NextMainGameState::onHealthRestoreEvent", __LINE__, 2, "No HUD: the quick slots stay as they were.");
    return false;
  }
  // Comes after the refills, so the slots are drawn with the new charges and ammunition.
  hud->refreshSlots(hasLockedTarget(), &m_Injectables, &m_DroneSlots, areHudSlotsHidden());
  return false;
}

// Reacts only to the object with the hero's name and then returns true, unlike the other handlers
// here, which return false.
bool NextMainGameState::onPlayerObjectEvent(const EventArgs* p_Args)
{
  GameObject* object = eventObject(p_Args);
  if (object == nullptr || object->getName() != kHeroName)
    return false;
  // The player's data is cached before the HUD is refreshed, so the slots are not drawn from the
  // data of an earlier player object.
  cachePlayerData();
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->refreshSlots(hasLockedTarget(), &m_Injectables, &m_DroneSlots, areHudSlotsHidden());
  else
    logWorld("Vantrel::NextMainGameState::onPlayerObjectEvent", __LINE__, 2, "No HUD: the quick slots stay as they were.");
  return true;
}

bool NextMainGameState::onSafeZoneEntered(const EventArgs* p_Args)
{
  // Sent on each entry, even if the event names no zone or the module is missing.
  VTMasterserverConnection::requestEnemyRespawnData(LevelManager::getInstance()->getMainLevelName(), HardCodedGameplay::getStoryPhase());
  GameObject* zone = eventObject(p_Args);
  VantrelAppModule* module = appModule();
  if (zone != nullptr && module != nullptr)
  {
    module->setLastSafeZoneName(zone->getName());
    // A zone without this child leaves the spawn child name of an earlier zone in place, while the
    // zone's own name is already updated.
    if (GameObject* spawn = zone->getChildByName(kSpawnChildName))
      module->setSpawnChildName(spawn->getName());
  }
  // Entering a safe zone ends a combat XP bonus: 1.3 drops to 1.0. Values of 1.0 or less, such as
  // 0.8, are left alone.
  if (CharacterStatsComponent* playerStats = stats(); playerStats != nullptr && playerStats->getCurrentCombatXPGainModifier() > 1.0f)
    playerStats->setCurrentCombatXPGainModifier(1.0f);
  if (Globals::inputSystem != nullptr && Globals::inputSystem->getInputDeviceTypeUsedLast() == 2u)
    Globals::inputSystem->updateDeviceConnectedState(nullptr);
  return false;
}

// Stores a pitch given in degrees as radians, 90 becoming about 1.571, and marks it as pending. An
// event without a readable number changes neither the angle nor the flag.
bool NextMainGameState::onCameraPitchRequest(const EventArgs* p_Args)
{
  float degrees = 0.0f;
  if (!readEventFloat(p_Args, degrees))
    return false;
  m_RequestedCameraPitch = degrees * glm::pi<float>() / 180.0f;
  m_CameraRequestFlags |= 2u;
  return false;
}

bool NextMainGameState::onCameraYawRequest(const EventArgs* p_Args)
{
  float degrees = 0.0f;
  if (!readEventFloat(p_Args, degrees))
    return false;
  m_RequestedCameraYaw = degrees * glm::pi<float>() / 180.0f;
  // Yaw uses bit 1 and pitch bit 2. As the bits are added, both requests can be pending together
  // as 3.
  m_CameraRequestFlags |= 1u;
  return false;
}

bool NextMainGameState::onLockOnTimerEvent(const EventArgs* p_Args)
{
  // The stance is set even if the event carries no number. The timer is written afterwards, so a
  // timeout in the event takes precedence over whatever the stance change leaves there.
  setCombatStance(true);
  float timeout = 0.0f;
  if (readEventFloat(p_Args, timeout))
    m_CombatStanceTimer = timeout;
  return false;
}

// The parameter is unused. Without a player action component the HUD is handed an empty
// interaction, and the interaction input restarts whether or not a HUD exists.
void NextMainGameState::refreshHudMarker(int32_t)
{
  if (HUD3D* hud = HUD3D::getInstancePtr())
  {
    const PlayerActionComponent* action = m_PlayerAction.getLive();
    hud->updateInteractionDisplay(action != nullptr ? action->getMasterObject() : HUD3D::InteractionRef(), 0.0f, 1.0f,
                                  m_AlternativeInteractionMode);
  }
  else
    logWorld("Vantrel::NextMainGameState::refreshHudMarker", __LINE__, 2, "No HUD: the interaction marker stays.");
  restartInteractionInput(m_TimeSinceFinisherKill);
}

// Differs from refreshHudMarker in updating the charge meter with the caller's flag instead of the
// interaction display with the stored mode. The input restart is the same and also runs without a
// HUD.
void NextMainGameState::refreshInteractionCooldowns(bool p_Flag)
{
  if (HUD3D* hud = HUD3D::getInstancePtr())
  {
    const PlayerActionComponent* action = m_PlayerAction.getLive();
    hud->updateChargeMeter(action != nullptr ? action->getMasterObject() : HUD3D::InteractionRef(), 0.0f, 1.0f, p_Flag);
  }
  else
    logWorld("Vantrel::NextMainGameState::refreshInteractionCooldowns", __LINE__, 2, "No HUD: the charge meter stays.");
  restartInteractionInput(m_TimeSinceFinisherKill);
}
// The injectable charging code replaces this at merge: nothing is charged here.
} // namespace Vantrel
