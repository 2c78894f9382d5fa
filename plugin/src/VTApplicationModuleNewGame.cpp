// A new game, loading a save game, and the steps after a loaded save game entered its level.

#include "VTApplicationModule.h"
#include "VTBaseDroneAIBehavior.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "VTConversationInstanceListenerNext.h"
#include "TesselCoreGameInfoText.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselCorePropertySetCache.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreStopwatch.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShapeManager.h"
#include "VTCombatHelper.h"
#include "VTGameStates.h"
#include "VTGameVariableNames.h"
#include "VTGameplay.h"
#include "VTShapeAccess.h"

#include <chrono>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::NonRTTIAny;
using Tessel::Foundation::StringUtil;

namespace
{
constexpr Name32 kDroneActiveVariable(0x984A1E2Au);
constexpr Name32 kDroneActivatedEvent(0xCE8C69A7u);
constexpr Name32 kLoadingPanel(0xFB8B0BDBu);
constexpr Name32 kHintShape(0x5F8F568Eu);
constexpr Name32 kNewGameResetEvent(0x077F7599u);
constexpr Name32 kLevelEnteredEvent(0x6D4C55ADu);
const Name32 kStartWeapon("item_weapon_hand1_01");

// A name without a shape is skipped, so callers need not check which shapes exist.
void hideShape(Name32 p_Name)
{
  if (Tessel::UI3D::Shape* shape = shapeNamed(p_Name))
    shape->setVisible(false);
}

// The two story panels lose their alpha when they are up.
void clearStoryPanels()
{
  for (const char* name : {"hud_panel_the_story_so_far", "hud_panel_preview_end_plate"})
  {
    Tessel::UI3D::Shape* shape = shapeNamed(Name32(name));
    if (shape != nullptr && shape->isVisible())
      shape->setAlphaValue(0.0f);
  }
}

} // namespace

void VantrelAppModule::removeAllRumble()
{
  if (Next::InputSystem* input = Globals::inputSystem)
  {
    for (uint32_t controller = 0u; controller < Next::InputSystem::kControllerCount; ++controller)
      input->removeAllRumbleEffects(controller);
  }
}

// Works on the application's first player, not on m_Player. Cooldowns are removed by the player's
// name, so loadGame calls this before the engine load, while the old player can still be looked
// up.
void VantrelAppModule::forgetPlayerSkills()
{
  GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  if (player != nullptr)
  {
    SkillManager::getInstance()->deletePassiveSkillInstances(player);
    SkillManager::getInstance()->removeCooldownEntries(player->getName());
  }
}

// With createPlayer the hero is built or re-initialised through createPlayerObjects, and the
// started flag and played time are reset. Without it the present hero stays and only its stats are
// reset. Everything else is reset in both cases.
void VantrelAppModule::resetGame(bool createPlayer)
{
  const char* function = "Vantrel::VantrelAppModule::resetGame";
  // 1-4: the notifications and loot of the old game, the interaction prompt, the event.
  m_LastNotifiedItemType = nullptr;
  m_Gameplay.resetForNewGame();
  m_PendingItemEvents.clear();
  m_PersistentLoot.clear();
  hideTutorialText();
  PropertySetCache::clear();
  if (auto* main = dynamic_cast<MainGameState*>(findGameState(Name32("Main"))))
    main->resetInteraction(true, false, true, true);
  if (Tessel::UI3D::Shape* prompt = shapeNamed(Name32("sheet_iactor")))
  {
    // The animation is stopped first, since a fade still running could overwrite the zero alpha.
    prompt->stopAnimatingAlphaValue();
    prompt->setAlphaValue(0.0f);
  }
  fireEvent(Name32("EventNewGameStarted"), new AnyEventArgs(this, NonRTTIAny(0u, Name32("UInt32"))));
  // Cleared a second time, so that item events queued while EventNewGameStarted was handled do not
  // reach the new game.
  m_PendingItemEvents.clear();

  // 5-6: the HUD sheets of the old game, its sounds, the plate colour and the clocks.
  static const Name32 kHiddenShapes[] = {Name32(0x24CB0E24u), Name32(0x6E653044u), Name32("sheet_intro"), Name32(0x96EB2D2Au),
                                         kHintShape,          Name32(0x860D0742u), Name32(0xFAF2FC22u),  Name32(0xB7E7EE49u),
                                         Name32(0x0E24B9F1u), Name32(0xCA069A11u), Name32(0xFE67B753u),  Name32(0x41A65139u)};
  for (size_t i = 0u; i < std::size(kHiddenShapes); ++i)
  {
    hideShape(kHiddenShapes[i]);
    // The sounds stop once, right after the first shape of the list is hidden; reordering the list
    // does not move this step.
    if (i == 0u)
      SoundSystem::stopAllSounds();
  }
  GameStateManager* states = GameStateManager::hasInstance() ? GameStateManager::getInstance() : nullptr;
  if (states != nullptr)
    states->setBackgroundPlateColor(glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
  for (Name32 clockName : {Name32("DefaultNonPlayerClock"), Name32(0x5D44B1ECu)})
  {
    if (Clock* clock = ClockManager::getInstance()->getClock(clockName))
      clock->setSpeedMultiplier(1.0f);
  }

  // 7-9: quests, conversations, sequences, stop watches and the screens of the old game.
  const auto quests = QuestManager::getInstance()->getObjects();
  for (const Ptr<Quest>& quest : quests)
  {
    // Quests with flag bit 4 keep their state: flags 6 give 6 & 4 = 4 and are skipped, flags 3
    // give 0 and are deactivated.
    if ((quest->getQuestFlags() & 4u) == 0u)
      quest->setQuestActive(false);
  }
  ConversationManager::stopAllConversations();
  TimedActionSequenceManager::getInstance()->cancelAllSequences();
  StopWatchManager::getInstance()->stopAllStopWatches();
  for (const char* name : {"NextUI", "CreditsGameState", "CharacterEditor", "VideoGameState"})
  {
    GameState* state = findGameState(Name32(name));
    if (state != nullptr && state->isActive())
      state->onDeactivate();
  }
  if (states != nullptr)
  {
    // Removal from the stack does not depend on a state having been active. The conversation and
    // cutscene states are only removed here, not deactivated by the loop above.
    for (const char* name : {"ConversationGameState", "CutsceneGameState", "VideoGameState", "CharacterEditor", "CreditsGameState", "NextUI"})
      states->removeGameStateFromStack(Name32(name), false);
  }

  // 10-11: back to the menu level; no level keeps a save game's state.
  LevelManager* levels = LevelManager::getInstance();
  levels->setMainLevelName(Name32(0x6A5B2565u), true);
  for (const Ptr<Level>& level : levels->getLevels())
    level->setSaveGameLevelDesc(Ptr<ObjectDesc>());
  GameInfoTextHandler* infoTexts = getGameInfoTextHandler();
  // The visibility is remembered so that the last step can restore it; texts that were hidden
  // before the reset stay hidden after it.
  const bool infoTextsVisible = infoTexts != nullptr && infoTexts->isVisible();
  if (infoTexts != nullptr)
    infoTexts->setVisible(false);
  // The ghost of the old hero goes before createPlayerObjects, which builds a new one for the hero
  // it has prepared.
  m_PlayerGhost.reset();
  fireEvent(kNewGameResetEvent, nullptr);

  // 12: the hero of the new game.
  if (createPlayer)
  {
    // An existing hero is not replaced but initialised again from its description, and its
    // inventory is emptied and refilled with the starting items.
    createPlayerObjects();
    if (m_Player)
    {
      m_Player->setActive(false);
      if (auto* skeleton = m_Player->findComponent<SkeletalAnimationComponent>())
        skeleton->stopAllAnimations();
      if (auto* controller = m_Player->findComponent<CharacterControllerComponent>())
        controller->setVerticalSpeed(0.0f);
      auto* actor = m_Player->findComponent<ActorControllerComponent>();
      // This flag decides where the start weapon is kept: in gear slot 0 or as a weapon name on
      // the actor. createPlayerObjects adds 0x410000, which contains 0x400000, so a hero it has
      // just prepared takes the gear path.
      if (actor != nullptr && (actor->getActorFlags() & 0x400000u) != 0u)
      {
        if (auto* gear = m_Player->findComponent<CombatGearComponent>())
          gear->setCombatGearSlotItemType(0u, ItemTypeManager::getInstance()->getByName(kStartWeapon));
      }
      else if (actor != nullptr)
      {
        // Both weapon names are blanked before the start weapon is set, so index 1 ends up empty
        // whatever the hero held.
        actor->setWeaponName(Name32(), 0u);
        actor->setWeaponName(Name32(), 1u);
        actor->setWeaponName(kStartWeapon, 0u);
      }
    }
  }
  else if (auto* stats = m_Player ? m_Player->findComponent<CharacterStatsComponent>() : nullptr)
  {
    // The kept hero gets its values and maxima first; mana and stamina are consumed last, so the
    // setters cannot undo that.
    stats->setMana(1.0f);
    stats->setHealth(1.0f);
    stats->setMaxHealthValue(1.0f);
    stats->setMaxManaValue(1.0f);
    stats->setMaxStaminaValue(1.0f);
    stats->consumeMana();
    stats->consumeStamina();
  }

  // 13-15: the mini-bosses, the quests of a new game, the preview flags and assignments.
  m_RandomMiniBosses.clear();
  LogManager::getDefaultLog()->logMessage("plugin/src/VTApplicationModule", function, __LINE__, 8, "(Re)Creating quest objects...");
  // The quests are loaded before the preview variables and custom assignments are applied, so that
  // values meant for quests land on the new objects.
  loadQuests(4u);
  applyPreviewModeQuestVariables();
  applyCustomVariableAssignments();

  // 16-18: the started flag, the passive skills, the hint counters, the info texts.
  if (createPlayer)
  {
    setGameHasBeenStarted(false);
    m_PlayedSeconds = 0u;
  }
  // This drops the passive skills of all owners, whereas forgetPlayerSkills handles the player
  // alone.
  SkillManager::getInstance()->deleteAllPassiveSkillInstances();
  TutorialHints::resetHintCounters();
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->resetNewGameCounters();
  if (infoTexts != nullptr)
    infoTexts->setVisible(infoTextsVisible);
}

// Takes a bare save name, a path or "autosave", each with an optional trailing "+", and returns
// the engine's result. The old game's display is cleared before the outcome is known, so a failed
// load does not bring it back.
bool VantrelAppModule::loadGame(const String& p_Path)
{
  // Replies the master server still owes the game before the load are stale after it; drawn
  // first, so that the requests the loaded level makes carry the new epoch.
  regenerateEpoch();
  // 1-4: what the old game showed goes before the load.
  TutorialHints::attachTutorialHintOverlay(Name32());
  hideShape(kHintShape);
  clearStoryPanels();
  if (Tessel::UI3D::Shape* panel = shapeNamed(kLoadingPanel))
  {
    // The alpha is set as well as the visibility, because a panel left at zero alpha would stay
    // unseen even when visible.
    panel->setAlphaValue(1.0f);
    panel->setVisible(true);
  }
  ConversationManager::stopAllConversations();
  if (m_ConversationListener != nullptr)
    m_ConversationListener->clearTalkEntries();
  forgetPlayerSkills();
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->prepareForGameLoad();
  m_MenuEnabled = true;
  if (GameInfoTextHandler* infoTexts = getGameInfoTextHandler())
    infoTexts->removeAll();
  String path = p_Path;
  // The flag is static and outlives the call, so each load sets it anew; otherwise an earlier load
  // with "+" would still affect this one.
  SaveGameDesc::ms_LoadPlayerFromSavegame = true;
  // A trailing "+" loads without the saved player. It is cut off before resolveSaveName compares
  // names: "autosave+" becomes "autosave" and then the current slot's path, while the uncut name
  // would not match.
  if (StringUtil::endsWith(path, "+"))
  {
    path.pop_back();
    SaveGameDesc::ms_LoadPlayerFromSavegame = false;
  }
  removeAllRumble();

  // 5: the engine reads and applies the save game.
  m_LoadingSaveGame = true;
  // The qualified call runs the base class's load instead of this method again. m_LoadingSaveGame
  // is true just for its duration and is cleared whether or not the load succeeds.
  const bool loaded = ApplicationModule::loadGame(resolveSaveName(path));
  m_LoadingSaveGame = false;

  if (loaded)
  {
    m_LastNotifiedItemType = nullptr;
    if (PlatformContext::hasInstance())
      PlatformContext::getInstance()->checkChunkAvailability();
    setNoGameMode(true);
    m_AfterLoadDelay = 1.5f;
    const NonRTTIAny droneActive = m_Player ? m_Player->getAny(kDroneActiveVariable) : NonRTTIAny();
    // The type is checked before the value is read, since the variable may be missing or of
    // another type; without a hero the value is empty and the drone stays as it is.
    if (droneActive.getTypeName() == Name32("Bool") && droneActive.getValue<bool>())
    {
      fireEvent(kDroneActivatedEvent, nullptr);
      if (m_PlayerDrone)
      {
        m_PlayerDrone->setActive(true);
        // The master is the behaviour data's: the drone follows and serves whom its data names.
        AIComponent* ai = m_PlayerDrone->findComponent<AIComponent>();
        if (auto* data = ai != nullptr ? dynamic_cast<BaseDroneAIBehaviorData*>(ai->getAIBehaviorData()) : nullptr)
          data->setMasterObject(m_Player.get());
      }
    }
    Quest* global = QuestManager::getInstance()->getByName(Name32("GLBL"));
    // The preview flag is switched off only in the "Default" game mode, and only where the quest
    // already has the property, so none is added to it.
    if (Application::hasInstance() && Application::getInstance()->getGameMode() == "Default" && global != nullptr &&
        global->hasProperty(kPreviewModeVariable))
      global->setAny(kPreviewModeVariable, NonRTTIAny(false, Name32("Bool")));
  }
  // 7: the outfit follows whatever the hero now wears.
  m_Gameplay.refreshPlayerOutfit();
  // This and the outfit refresh above also run after a failed load.
  m_GameFinished = false;
  if (!loaded)
  {
    // The panel raised at the start comes down here only on failure; after a successful load this
    // method leaves it up.
    if (Tessel::UI3D::Shape* panel = shapeNamed(kLoadingPanel))
    {
      panel->setAlphaValue(1.0f);
      panel->setVisible(false);
    }
    addGenericNotification("Loading failed.", Name32(), 5.0f, true, Name32(), false, 0u, Name32());
  }
  if (m_Player)
  {
    if (auto* data = m_Player->findComponent<GenericDataComponent>())
      data->setMuted(false);
  }
  return loaded;
}

bool VantrelAppModule::onSaveGameLevelEntered(EventArgs&)
{
  // The handler runs once per applied save game.
  if (m_LevelChangedConnection)
  {
    // Disconnecting comes before the pointer is dropped, as the connection is reached through it.
    m_LevelChangedConnection->disconnect();
    m_LevelChangedConnection = Ptr<Object::Connection>();
  }
  // The hero is the application's first player.
  GameObject* hero = getTrackedObject() != nullptr ? getTrackedObject() : m_Player.get();
  Level* main = LevelManager::getInstance()->getMainLevel();
  // Bit 0 of the saved word keeps the hero where the save put it. A word of 2 moves the hero to
  // the spawn target and is then zeroed; a word of 3 skips the block and stays 3.
  if (main != nullptr && (m_SavedFlagWord & 0x1u) == 0u && hero != nullptr)
  {
    // Without a matching target the hero keeps its position, but the word is still cleared below.
    if (GameObject* target = main->getByName(m_SpawnTargetName))
    {
      hero->setWorldPosition(target->getWorldPosition());
      hero->setWorldOrientation(target->getWorldOrientation());
      // The drone is placed only after the hero has its new position and orientation.
      placeDroneAtHero();
    }
    m_SavedFlagWord = 0u;
  }
  if (hero != nullptr)
  {
    for (const ChildState& state : m_HeroGearStates)
    {
      // The saved gear flags are matched by child name; a child that is gone or has no gear piece
      // is passed over.
      GameObject* child = hero->getChildByName(state.childName);
      if (auto* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr)
        piece->setFlag(state.flag);
    }
    if (auto* inventory = hero->findComponent<InventoryComponent>())
    {
      for (const Ptr<ItemInstance>& item : inventory->getItemListEquipped())
      {
        const ItemType* type = item ? item->getItemType() : nullptr;
        // The mask 0x78 covers the bits 0x08, 0x10, 0x20 and 0x40; equipped items with none of
        // them have no child to be put on.
        const uint32_t flags = type != nullptr ? type->getItemFlags() & 0x78u : 0u;
        if (flags == 0u)
          continue;
        const bool alternate = (item->getInstanceFlags() & 0x10u) != 0u;
        Name32 child;
        // The order of the tests decides when several bits are set: 0x30 goes to the head, not the
        // upper body. The last branch is left with 0x08 alone.
        if ((flags & 0x20u) != 0u)
          child = Name32("head");
        else if ((flags & 0x10u) != 0u)
          child = Name32("upperbody");
        else if ((flags & 0x40u) != 0u)
          child = Name32(alternate ? 0xAAA4A629u : 0xAAA4A62Fu);
        else
          child = Name32(alternate ? 0x35FFC47Bu : 0x35FFC481u);
        setItemInstanceOnChild(item, hero, child);
      }
    }
  }
  // The outfit is refreshed once the gear flags and equipped items are back on the children, so
  // that it can reflect them.
  m_Gameplay.refreshPlayerOutfit();
  // Milliseconds become seconds: 12500 is stored as 12.5.
  m_LoadedAtTime = static_cast<float>(Timer::getInstance()->getMilliseconds()) * 0.001f;
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->updateHelmetVisibility(false);
  // The event is queued rather than fired here, so it is not handled in the middle of this
  // handler.
  m_QueuedEvents.push_back(kLevelEnteredEvent);
  return false;
}
} // namespace Vantrel
