// Activation and deactivation of the action-driven state: bringing the world, the camera,
// the input system, the HUD and the player's equipment into the state the update and the
// input dispatch expect, and taking the transient parts down again when another state takes
// over. Also the preparation for a save-game load, the player model's visibility and the
// per-level hint sheet.

#include "TesselCoreApplication.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePerceptionComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTBaseDroneAIBehavior.h"
#include "VTCameraNames.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTHUD3D.h"
#include "VTImplantInstanceData.h"
#include "VTItemFlags.h"
#include "VTKeypad.h"
#include "VTLevelNames.h"
#include "VTLimbHighlighting.h"
#include "VTMasterserverConnection.h"
#include "VTNextMainGameState.h"
#include "VTRealTimeAnimation.h"
#include "VTShapeAccess.h"
#include "VTTutorialHints.h"
#include "VTUIEnemyMarker.h"

#include <string>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::Shape;

namespace
{
const Name32 kGameClock(0x22E2545Bu);
const Name32 kZoomOverlayShape(0xE456D3EAu);
const Name32 kWheelShapes[2] = {Name32(0xF359DFECu), Name32(0x754E1F67u)};
const Name32 kEventMasterInteractorSet(0x5A91A50Cu);
const Name32 kEventInjectionUsed(0x9EE2DEB0u);
const Name32 kFadePlate("sheet_fade_plate");
const Name32 kHiddenOnActivation(0xFB8B0BDBu);
const Name32 kLevelHudShape(0xDE92088Au);
const Name32 kConversationSheet("sheet_conversation_ui");
const Name32 kDeathScreen("sheet_death_screen");
const Name32 kStartingLevel("starting_level");
const Name32 kLoadingLevel("loading_level");
const Name32 kDroneShownVariable(0x984A1E2Au);
const Name32 kFemaleVariable("IsFemale");
const Name32 kHintItem(0xC62376B5u);
const Name32 kRelockSequenceTarget(0xAAC204A2u);
const Name32 kRelockSequence(0x7629FED7u);
const Name32 kAdjustExoSequence("DET_as_adjust_exo");
const Name32 kExoQuest(0x21C12F93u);
const Name32 kExoQuestItem(0x1145B6E3u);
const Name32 kDroneKit(0x1E7C357Cu);
const Name32 kDroneKitSource(0x67603FFDu);
const Name32 kLevelVariable(0xC7A2DF34u);
const Name32 kNextUI("NextUI");
const Name32 kCutsceneState("CutsceneGameState");
const Name32 kConversationState("ConversationGameState");
const Name32 kGearLights("gear_lights");
const Name32 kPlayerDroneObject("char_drone_player");
const Name32 kPlayerDroneExtra(0x82D13A1Bu);
const Name32 kActionLockVariable(0x07F3AFAEu);
constexpr uint32_t kWeaponCategory = 0x2u;
constexpr uint32_t kWeaponExclude = 0x8000000u;
constexpr uint32_t kEquippedInstanceFlag = 0x8u;
constexpr uint32_t kHiddenActorFlag = 0x10u;
constexpr float kDegrees = 0.017453292f;
// The activation's report of a failed cache carries the line the game's own log gives it.
constexpr int kCacheFailureLine = 658;

void logActivation(const char* p_Function, int p_Line, int p_Level, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

bool isShown(uint32_t p_Counter) { return TutorialHints::getWord(static_cast<TutorialHints::Word>(p_Counter)) != 0; }

// Requests the hint while its shown counter is 0.
void requestUnshownHint(uint32_t p_Bit, TutorialHints::Word p_Counter)
{
  if (!isShown(p_Counter))
    TutorialHints::requestHints(p_Bit);
}

bool isItemEquipped(const InventoryComponent* p_Inventory, Name32 p_Item)
{
  const Ptr<ItemInstance> item = p_Inventory != nullptr ? p_Inventory->getItem(p_Item) : Ptr<ItemInstance>();
  return item && (item->isEquipped() || (item->getInstanceFlags() & kEquippedInstanceFlag) != 0u);
}

} // namespace

bool NextMainGameState::forwardInjectionUsedEvent(void* p_State, EventArgs& p_Args)
{
  return static_cast<NextMainGameState*>(p_State)->onInjectionUsed(&p_Args);
}

bool NextMainGameState::isInputLocked() const
{
  GenericDataComponent* data = genericData();
  const int32_t* slot = data != nullptr ? data->getVariableSlot(kActionLockVariable) : nullptr;
  return slot != nullptr && *slot != 0;
}

void NextMainGameState::onActivate()
{
  if (getJobFunctor() == nullptr)
  {
    logActivation("Vantrel::NextMainGameState::onActivate", __LINE__, 3,
                  "No update job: the state cannot run and refuses activation.");
    setActive(false);
    return;
  }
  // The thirty-four handlers stay connected for the state's life; a state whose handlers were
  // taken down gets them back here, and a connected state is not connected twice.
  connectEventHandlers();
  VantrelAppModule* game = appModule();
  // 1. Interaction mode, offered item, tutorial text, sprint binding.
  m_AlternativeInteractionMode = false;
  m_PendingItemType = nullptr;
  m_ModuleRequestFlag = false;
  m_GameModeFlag = false;
  if (game != nullptr)
  {
    game->hideTutorialText();
    m_SprintJumpMode = game->getEvadeSprintBindingBehavior() == 2u;
  }
  m_TimeSinceActivation = 0.0f;
  // 2. The game clock.
  m_GameClock = ClockManager::getInstance()->getClock(kGameClock);
  // 3. The fade plate fades out and hides.
  if (Shape* plate = shapeNamed(kFadePlate))
  {
    animateOnRealTime(plate, Name32("AlphaValue"), Tessel::Foundation::NonRTTIAny(0.0f, Name32("Float")), 0.35f, 0u, -0.25f);
    animateOnRealTime(plate, Name32("Visible"), Tessel::Foundation::NonRTTIAny(false, Name32("Bool")), 0.0f, 14u, -0.6f);
  }
  // 4. Tutorial sheets on.
  TutorialHints::setTutorialSheetActive(true);
  // 5. Shape ids and the input lock.
  m_HudShapeId = ObjectID(kZoomOverlayShape);
  m_QuickSlotShapes[0].shapeId = ObjectID(kWheelShapes[0]);
  m_QuickSlotShapes[1].shapeId = ObjectID(kWheelShapes[1]);
  m_InputBlockTimer = 0.15f;
  m_QuickSlotValue = 1.0f;
  m_ValueB = 0.0f;
  m_CameraFlagA = false;
  // 6. The caches.
  const bool ok = cachePlayerAndCameraData();
  syncDroneItemLevel();
  CameraControllerComponent* controller = m_CameraController.getLive();
  InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
  // 7. Camera set-up.
  if (ok && controller != nullptr)
  {
    if (Level* level = LevelManager::getInstance()->getMainLevel())
      level->setActiveCameraName(kGameCamera);
    controller->setCameraControllerType(3u);
    controller->setManualYawAdjust(0.0f);
    controller->setManualPitchAdjust(0.0f);
    m_CameraBlendC = 0.0f;
    m_CameraBlendE = 0.0f;
    applyCameraControllerSensitivity();
    cacheMovementSpeeds();
    resetStanceToggleForHandPoses();
    if (CombatGearComponent* gear = m_CombatGear.getLive())
      gear->_forceGearCombatValueUpdate();
    // The ghost comes back only to a player and camera the state could take over.
    m_FrameCountdown = 10;
    if (influence != nullptr)
    {
      influence->updateCurrentSmoothTime(99.0f);
      influence->setTimeSinceLastUpdate(9999.0f);
      influence->setDefaultCameraName(kThirdPersonCamera, -1.0f);
      influence->syncCameraConfiguration();
    }
  }
  else
  {
    logActivation("Vantrel::NextMainGameState::onActivate", kCacheFailureLine, 3, "Could not cache player/camera data.");
  }
  // 8. The player's perception, voice, drone and injection event.
  if (m_PlayerObject != nullptr && m_PlayerObject->isLoaded())
  {
    if (PerceptionComponent* perception = m_PlayerObject->findComponent<PerceptionComponent>())
      perception->setPerceptionEnabled(true);
    GenericDataComponent* data = genericData();
    if (SoundComponent* sound = m_PlayerObject->findComponent<SoundComponent>(); sound != nullptr && !sound->getSoundEventGroupName().valid())
    {
      const bool female = data != nullptr && data->getDataContainerFlag(kFemaleVariable);
      sound->setSoundEventGroupName(Name32(female ? "char_hero_female" : "char_hero_male"));
    }
    if (m_PlayerDrone != nullptr)
    {
      const AIComponent* droneAI = m_DroneRef.getLive();
      const auto* droneData = droneAI != nullptr ? dynamic_cast<const BaseDroneAIBehaviorData*>(droneAI->getAIBehaviorData()) : nullptr;
      if (droneData != nullptr && droneData->getMasterName().valid())
      {
        const int32_t* shown = data != nullptr ? data->getVariableSlot(kDroneShownVariable) : nullptr;
        if (shown != nullptr && *shown != 0)
        {
          m_PlayerDrone->setActive(true);
          if (SoundComponent* droneSound = m_PlayerDrone->findComponent<SoundComponent>();
              droneSound != nullptr && !droneSound->getSoundEventGroupName().valid())
            droneSound->setSoundEventGroupName(Name32("char_hero_drone"));
        }
      }
      else
      {
        m_PlayerDrone->setActive(false);
      }
    }
    if (!m_InjectionUsedConnected)
    {
      m_PlayerObject->connect(kEventInjectionUsed, EventHandler(this, &forwardInjectionUsedEvent));
      m_InjectionUsedConnected = true;
    }
  }
  // 9. A shape hidden while playing; the finisher's energy cost.
  if (Shape* hidden = shapeNamed(kHiddenOnActivation))
    hidden->setVisible(false);
  const float finisherCost = static_cast<float>(getFinisherManaCost(true));
  // 10. The HUD's quick slots outside the start and loading levels.
  const Name32 levelName = LevelManager::getInstance()->getMainLevelName();
  HUD3D* hud = HUD3D::getInstancePtr();
  if (LevelManager::getInstance()->getMainLevel() != nullptr && levelName != kStartingLevel && levelName != kLoadingLevel)
  {
    if (hud != nullptr)
      hud->onGameStateActivated(&m_Injectables, &m_DroneSlots, areHudSlotsHidden(), finisherCost);
  }
  // 11. The base activation; the finisher hold and the influence overlay mark start cleared.
  GameState::onActivate();
  m_FinisherHoldActive = false;
  m_HudFlagA = false;
  // 12. Input categories and actions that only their own situations enable.
  if (Next::InputSystem* input = Globals::inputSystem)
  {
    input->setActionIdCategoryEnabled(Name32("pick_body_part"), false);
    input->setActionIdEnabled(Name32("execute_finisher"), false);
    input->setActionIdEnabled(Name32("activate_cinematic_camera"), false);
    input->setActionIdEnabled(Name32("deactivate_cinematic_camera"), false);
    input->setActionIdCategoryEnabled(Name32("pick_injectible"), false);
    input->setActionIdCategoryEnabled(Name32("pick_drone"), false);
  }
  // 13. Cursor, scripted gameplay, gear buffs.
  Cursor::setLocked(true, false);
  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  if (gameplay != nullptr)
    gameplay->onMainGameStateActivated();
  if (CombatGearComponent* gear = m_CombatGear.getLive())
    CombatHelper::updateGearBuffs(gear);
  // 14. The look and limb-targeting settings through their setters.
  if (game != nullptr)
  {
    game->setHorizontalLookInverted(game->getCameraYAxisInverted());
    game->setVerticalLookInverted(game->getCameraXAxisInverted());
    game->setLimbTargetSyncedToCamHorz(game->getLimbTargetSyncedToCamHorz());
    game->setLimbTargetSyncedToCamVert(game->getLimbTargetSyncedToCamVert());
  }
  // 15. Unequipped implants hold no injections.
  for (const Ptr<ItemInstance>& implant : listInjectables(false, true))
  {
    if (auto* data = dynamic_cast<ItemInstanceDataImplant*>(implant->getAdditionalData().getLive()))
      data->setRemainingInjections(0u);
  }
  // 16. Injectable slots and the influence nodes.
  refreshInjectableSlots(Name32());
  enableInfluenceNodeBits();
  // 17. The online features' enemy-respawn data, unless they are hidden or the level is not
  // played.
  if (game != nullptr && !game->getHideOnlineFeatures() && HardCodedGameplay::isGameplayLevel(levelName))
    VTMasterserverConnection::applyResetData();
  // 18. The master interactor of the hero's player action.
  if (PlayerActionComponent* action = m_PlayerAction.getLive(); action != nullptr && !m_MasterInteractorConnected)
  {
    action->connect(kEventMasterInteractorSet, EventHandler(this, &forwardMasterInteractorEvent));
    m_MasterInteractorConnected = true;
  }
  InventoryComponent* inventory = m_Inventory.getLive();
  // 19. The hint of the equipped hint item.
  if (isItemEquipped(inventory, kHintItem))
    TutorialHints::requestHints(0x20u);
  // 20. The equipped weapon and the favourite weapons.
  if (inventory != nullptr)
  {
    Ptr<ItemInstance> weapon;
    CombatGearComponent* gear = m_CombatGear.getLive();
    const ItemType* rightHand = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
    if (rightHand != nullptr)
    {
      weapon = inventory->getItem(rightHand->getName());
    }
    else
    {
      const ItemInstanceList weapons = inventory->getItemListMatching(kWeaponCategory, kWeaponExclude);
      for (const Ptr<ItemInstance>& each : weapons)
        each->setEquipped(false);
      if (!weapons.empty())
      {
        weapon = weapons.front();
        weapon->setEquipped(true);
        if (gear != nullptr)
          gear->setCombatGearSlotItemInstance(0u, weapon);
      }
    }
    if (weapon)
    {
      const bool wasFavourite = weapon->isFavorite();
      weapon->setFavorite(true);
      rebuildWeaponSwapList();
      weapon->setFavorite(wasFavourite);
    }
  }
  // 21. Stance, the marker's ring, the level hint sheet, the HUD layout and the cursor.
  setCombatStance(isInCombatStance());
  if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
    marker->setRingProgress(false, 0.0f);
  updateLevelHintSheet();
  if (hud != nullptr)
    hud->applyHudLayout();
  if (!Application::hasInstance() || !Application::getInstance()->getEditorRunning())
    Cursor::setLocked(true, false);
  // 22. The sound listener follows the player and the game camera.
  if (m_PlayerObject != nullptr)
  {
    SoundSystem::ms_ListenerPositionProvider = &m_PlayerObject->getWorldPosition().x;
    SoundSystem::ms_ListenerPositionProviderYOffset = 180.0f;
  }
  if (m_CameraObject != nullptr)
    SoundSystem::ms_ListenerOrientationProvider = &m_CameraObject->getWorldOrientation().x;
  m_ListenerMode = 0u;
  // 23. The camera's framing outside the intro.
  if (m_CameraObject != nullptr && controller != nullptr && levelName != kIntroLevel)
  {
    animateOnRealTime(controller, Name32("LookAtDisplacement"),
                      Tessel::Foundation::NonRTTIAny(glm::vec3(0.0f, 155.0f, 0.0f), Name32("Vector3")), 0.1f, 1u, 0.0f);
    controller->setMinimumPitch(-70.0f);
    controller->setMaximumPitch(70.0f);
    if (CameraComponent* thirdPerson = m_CinematicCamera.getLive(); thirdPerson != nullptr && game != nullptr)
      thirdPerson->setFOVy(game->getGameCameraFOV() * kDegrees);
    controller->setDesiredDistance(435.0f);
  }
  // 24. The level's HUD shape and the intro's input set.
  const Quest* exoQuest = QuestManager::getInstance()->getByName(kExoQuest);
  const bool questDone = exoQuest != nullptr && exoQuest->hasChecklistItem(kExoQuestItem) && exoQuest->isDone(kExoQuestItem);
  if (Shape* levelHud = shapeNamed(kLevelHudShape))
    levelHud->setVisible(levelName != kIntroLevel && (levelName != kDetentionCenter || questDone));
  if (questDone && levelName == kDetentionCenter)
    TimedActionSequenceManager::getInstance()->playActionSequence(kAdjustExoSequence, nullptr, 0u);
  if (Next::InputSystem* input = Globals::inputSystem)
  {
    if (levelName == kIntroLevel)
    {
      input->setAllActionIdCategoriesEnabled(false);
      for (const char* category : {"movement", "camera", "interact", "menu"})
        input->setActionIdCategoryEnabled(Name32(category), true);
      input->setActionIdEnabled(Name32("toggle_target_lock"), true);
    }
    else
    {
      input->setActionIdCategoryEnabled(Name32("intro"), false);
    }
    input->setActionIdEnabled(Name32("toggle_vertical_look_inverted"), levelName == kDetentionCenter || levelName == kIntroLevel);
  }
  // 25. The conversation sheet.
  if (Shape* conversation = shapeNamed(kConversationSheet))
    conversation->setVisible(true);
  // 26. The camera's stored state; the movement shake setting.
  applyCameraRequests(true);
  if (game != nullptr)
    m_ModuleFlagA = game->isCameraBobbingEnabled();
  // 27. The target locked before a state took over is locked again.
  if (const NodeComponent* last = m_LastTarget.getLive())
  {
    const int32_t zone = m_PreviousTargetLimb;
    GameObject* target = last->getGameObject();
    setLockedTarget(target);
    if (zone != 0)
      selectTargetLimb(zone);
    if (target != nullptr && target->getName() == kRelockSequenceTarget)
      TimedActionSequenceManager::getInstance()->playActionSequence(kRelockSequence, nullptr, 0u);
  }
  // 28. Binding time-outs of the quick-slot actions.
  if (game != nullptr)
    setInputBindingTimeouts(game->getSelectionWheelTimeout());
  // 29. Hints for several injectables and drone modules.
  if (listInjectables(true, false).size() > 1u)
    requestUnshownHint(0x2u, TutorialHints::shownHint2);
  if (inventory != nullptr)
  {
    const size_t modules = inventory->getItemListFavorite(kDroneModuleCategory, 0u, true).size();
    if (modules > 1u)
      requestUnshownHint(0x4u, TutorialHints::shownHint4);
    if (modules > 5u)
      requestUnshownHint(0x40000u, TutorialHints::shownHint40000);
  }
  if (isItemEquipped(inventory, kHintItem))
    requestUnshownHint(0x20u, TutorialHints::shownHint20);
  // 30. The camera controller hears of the state change; drone slots, helmet.
  if (controller != nullptr)
    controller->setGameStateChanged();
  syncDroneSlots();
  updateHelmetVisibility(false);
  PlayerMessages::refreshHiddenState();
  Tessel::UI::Component::Text::reapplyStringIds(true);
  // 31. Hints for a special weapon, a high level and several favourite weapons.
  if (CombatGearComponent* gear = m_CombatGear.getLive())
  {
    const ItemType* slotWeapon = gear->getEquippedWeaponItemType(0u);
    if (slotWeapon != nullptr && (slotWeapon->getItemFlags() & 0x80u) != 0u)
      TutorialHints::requestHints(0x200u);
  }
  if (const CharacterStatsComponent* playerStats = stats(); playerStats != nullptr && playerStats->getCharacterLevel() >= 15u &&
                                                           !isShown(TutorialHints::shownHint8000))
  {
    GenericDataComponent* data = genericData();
    if (data == nullptr || data->getIntVariable(kLevelVariable) == 0)
      TutorialHints::requestHints(0x8000u);
  }
  if (m_PendingList.size() >= 2u && !isShown(TutorialHints::shownHint10000) && levelName != kDetentionCenter)
    TutorialHints::requestHints(0x10000u);
  // 32. The injectable wheel starts at quick slot 0's item.
  m_QuickSlotItems[1][0] = m_Injectables.empty() ? WeakPtr<ItemInstance>() : m_Injectables[0].item;
  // 33. The drone's kit comes with its source item.
  if (inventory != nullptr && m_DroneRef.getLive() != nullptr && !inventory->getItem(kDroneKit) && inventory->getItem(kDroneKitSource))
    inventory->addItem(kDroneKit, 1u, true, true, false, false, 1.0f, -1, -1, 0);
  // 34. Tech scrap and equipment levels.
  if (gameplay != nullptr)
    gameplay->updateTechScrapLevel(false);
  updateGearLevels();
}

void NextMainGameState::onDeactivate(GameState* p_Next)
{
  // 1. Only an active state has anything to take down.
  m_AlternativeInteractionMode = false;
  if (!isActive())
    return;
  const Name32 next = p_Next != nullptr ? p_Next->getName() : Name32();
  ActorControllerComponent* controller = actor();
  // 2. A hidden player model shows again.
  GameObject* firstChild = m_PlayerObject != nullptr && m_PlayerObject->getChildCount() > 0u ? m_PlayerObject->getChildByIndex(0u) : nullptr;
  if (firstChild != nullptr && !firstChild->isActive() && controller != nullptr)
    setPlayerModelVisible(true);
  // 3. The death screen fades.
  fadeOutDeathScreen();
  // 4. Helmet, item pop-up, tutorial sheets, sprint.
  updateHelmetVisibility(false);
  closeItemPickupPreview();
  TutorialHints::setTutorialSheetActive(false);
  m_SprintToggle = false;
  m_SprintHeld = false;
  // 5. Camera shakes of the level end with the state.
  if (Level* level = LevelManager::getInstance()->getMainLevel())
    level->getCameraShakeEffectManager().clearAllEffects();
  // 6. The camera controller hears of the state change.
  if (CameraControllerComponent* camera = m_CameraController.getLive())
    camera->setGameStateChanged();
  VantrelAppModule* game = appModule();
  // 7. The menu takes the tutorial text away.
  if (next == kNextUI && game != nullptr)
    game->hideTutorialText();
  // 8. The conversation sheet stays for conversations and cutscenes only.
  if (next != kConversationState && next != kCutsceneState)
  {
    if (Shape* conversation = shapeNamed(kConversationSheet))
      conversation->setVisible(false);
  }
  // 9. Both wheels close.
  closeQuickSlotSelection0();
  closeQuickSlotSelection1();
  // 10. The zoom overlay hides.
  if (Shape* zoom = Tessel::UI3D::ShapeManager::getInstancePtr() != nullptr
                        ? Tessel::UI3D::ShapeManager::getInstance()->getObjectByID(m_HudShapeId)
                        : nullptr;
      zoom != nullptr && m_CameraInfluence.getLive() != nullptr)
    zoom->setVisible(false);
  // 11. The master interactor connection.
  if (m_MasterInteractorConnected)
  {
    if (PlayerActionComponent* action = m_PlayerAction.getLive())
      action->disconnect(kEventMasterInteractorSet, EventHandler(this, &forwardMasterInteractorEvent));
    m_MasterInteractorConnected = false;
  }
  // 12. The player's perception and the injection event.
  if (controller != nullptr && m_PlayerObject != nullptr && m_PlayerObject->isLoaded())
  {
    if (PerceptionComponent* perception = m_PlayerObject->findComponent<PerceptionComponent>())
      perception->setPerceptionEnabled(false);
  }
  if (m_InjectionUsedConnected && m_PlayerObject != nullptr)
  {
    m_PlayerObject->disconnect(kEventInjectionUsed, EventHandler(this, &forwardInjectionUsedEvent));
    m_InjectionUsedConnected = false;
  }
  // 13. HUD and cursor.
  if (HUD3D* hud = HUD3D::getInstancePtr())
    hud->resetOnGameStateDeactivated();
  Cursor::setLocked(false, false);
  // 14. The base deactivation; the state is no longer the active one.
  GameState::onDeactivate();
  setActive(false);
  // 15. Block, movement and key state.
  leaveBlockStance(0.2f);
  if (controller != nullptr)
    controller->setMoveDirection(glm::vec3(0.0f), 0.0f, 0);
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->resetKeyStatusDataArray();
  // 16. The lock goes; it is remembered for the state's return unless a cutscene takes over.
  const WeakPtr<NodeComponent> locked = m_LockedTarget;
  if (Globals::inputSystem != nullptr)
    unlockTarget(true);
  if (locked.getLive() != nullptr && p_Next != nullptr && next != kCutsceneState)
    m_LastTarget = locked;
  // 17. Wheels, keypad and limb highlights.
  closeQuickSlotSelection1();
  closeQuickSlotSelection0();
  PlayerMessages::closePanel(true);
  if (Keypad::isKeypadOpen())
    Keypad::closeKeypad(false, false);
  LimbHighlighting::clearAll();
}

void NextMainGameState::fadeOutDeathScreen()
{
  Shape* death = shapeNamed(kDeathScreen);
  if (death == nullptr || !(death->getAlphaValue() > 0.99f))
    return;
  death->setAlphaValue(0.98f);
  animateOnRealTime(death, Name32("AlphaValue"), Tessel::Foundation::NonRTTIAny(0.0f, Name32("Float")), 0.2f, 0u, 0.0f);
}

void NextMainGameState::prepareForGameLoad()
{
  if (actor() == nullptr && !cachePlayerAndCameraData())
    return;
  unlockTarget(true);
  if (ActorControllerComponent* controller = actor())
    controller->deactivateSkills(false);
  m_MoveSpeedModifierEntry = nullptr;
  if (VantrelAppModule* module = appModule())
    module->setGameLoadPrepared(true);
  else
    logActivation("Vantrel::NextMainGameState::prepareForGameLoad", __LINE__, 2, "No application module to tell of the load");
}

void NextMainGameState::setPlayerModelVisible(bool p_Visible)
{
  if (m_PlayerObject == nullptr)
    return;
  for (uint32_t i = 0u; i < m_PlayerObject->getChildCount(); ++i)
  {
    GameObject* child = m_PlayerObject->getChildByIndex(i);
    if (child != nullptr && child->getNameAsChild() != kGearLights)
      child->setActive(p_Visible);
  }
  const ActorControllerComponent* controller = actor();
  const bool shown = p_Visible && !(controller != nullptr && (controller->getActorFlags() & kHiddenActorFlag) != 0u);
  if (const CombatGearComponent* gear = m_CombatGear.getLive())
  {
    for (uint32_t hand = 0u; hand < 2u; ++hand)
    {
      if (GameObject* object = gear->getWeapon(hand))
        object->setActive(shown);
    }
  }
  Level* level = LevelManager::getInstance()->getMainLevel();
  GameObject* drone = level != nullptr ? level->getByName(kPlayerDroneObject) : nullptr;
  GameObject* extra = level != nullptr ? level->getByName(kPlayerDroneExtra) : nullptr;
  if (drone != nullptr && extra != nullptr)
  {
    GenericDataComponent* data = genericData();
    const int32_t* flag = data != nullptr ? data->getVariableSlot(kDroneShownVariable) : nullptr;
    const bool droneShown = p_Visible && flag != nullptr && *flag != 0;
    drone->setActive(droneShown);
    extra->setActive(droneShown);
  }
}

void NextMainGameState::updateLevelHintSheet()
{
  const Level* level = LevelManager::getInstance()->getMainLevel();
  if (level == nullptr)
    return;
  const std::string name = level->getName().toString().c_str();
  Shape* sheet = shapeNamed(Name32(("sheet_" + name).c_str()));
  if (sheet == nullptr)
    return;
  static const char* const kOwnHintLevels[] = {"detention_center", "park", "underground", "government", "wall", "harbor", "city_center"};
  bool listed = false;
  for (const char* own : kOwnHintLevels)
    listed = listed || name == own;
  const VantrelAppModule* game = appModule();
  sheet->setVisible(game != nullptr && game->isAdditionalTutorialHintsEnabled() && !listed);
}
} // namespace Vantrel
