// The running game: the per-frame hooks, the return to the main menu, saving with the
// delayed autosave, notifications, item banners, changed data files and the deferred
// despawn.

#include "VTApplicationModule.h"
#include "TesselCoreGenericDataComponent.h"

#include "VTAppBannerDisplay.h"
#include "VTApplicationAccess.h"
#include "VTLevelNames.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreEntityComponents.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLiveEditingHelper.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreSpawnPoint.h"
#include "TesselCoreTalkComponent.h"
#include "TesselCoreTaskManager.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTAppHudRules.h"
#include "VTGameStates.h"
#include "VTOnlineBuffedEnemies.h"
#include "VTOnlinePlayerBanners.h"
#include "VTOnlinePlayerMessages.h"
#include "VTUIMenu.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
constexpr Name32 kLoadingLevel(0x687AA501u);
constexpr Name32 kCrashLevel(0x2D101D29u);
constexpr Name32 kCrashQuest(0x27B0EB52u);
constexpr Name32 kSaveBlockQuest(0xDF61805Du);
constexpr Name32 kSaveBlockChecklistItem(0xD4AEB8ACu);
// Hidden when the game goes back to the main menu.
constexpr Name32 kReturnHiddenShape(0xD69BA381u);
constexpr Name32 kPerFrameEvent(0x3CCFDB8Eu);
constexpr Name32 kNewEntrySound(0x944B41D6u);
constexpr Name32 kPositiveSound(0x54F5EEE6u);
constexpr Name32 kNegativeSound(0x3D239D61u);
constexpr Name32 kRepeatedMessage(0x3CC7AD15u);
constexpr Name32 kNoText(0x35048678u);
constexpr float kMinimumAutosaveHealth = 1e-6f;
// The modifier must be above this value: at 0.5 or exactly 0.65 an autosave waits, and at the
// default of 1 it may go ahead.
constexpr float kMinimumAutosaveMoveSpeedModifier = 0.65f;
const Tessel::Math2::Color kInstantMessageDefaultColor{147.0f / 255.0f, 188.0f / 255.0f, 191.0f / 255.0f, 1.0f};

Name32 topStateName()
{
  GameStateManager* manager = stateManager();
  return manager != nullptr ? manager->getTopGameStateName() : Name32::Blank;
}

bool isMainLevel(Name32 p_Level)
{
  return LevelManager::getInstance()->getMainLevelName() == p_Level;
}

// An unknown quest, or an item the quest does not list, counts as not done; the item's presence is
// asked before its state.
bool isChecklistItemDone(Name32 p_Quest, Name32 p_Item)
{
  const Quest* quest = QuestManager::getInstance()->getByName(p_Quest);
  return quest != nullptr && quest->hasChecklistItem(p_Item) && quest->isDone(p_Item);
}

bool isListedChecklistItemDone()
{
  return NextMainGameState::hasInstance() && NextMainGameState::getInstance()->isAnyListedQuestChecklistItemDone();
}

bool isMainGameStateActive()
{
  return (MainGameState::hasInstance() && MainGameState::getInstance()->isActive()) ||
         (NextMainGameState::hasInstance() && NextMainGameState::getInstance()->isActive());
}

// A free function with this signature is needed because updateItemBanners hands its address to the
// banner context.
bool isActionSequencePlaying(Name32 p_Sequence)
{
  return TimedActionSequenceManager::getInstance()->isActionSequencePlaying(p_Sequence);
}

UIMenu* findMenu()
{
  GameStateManager* manager = stateManager();
  return manager != nullptr ? dynamic_cast<UIMenu*>(manager->getGameStateByName(Name32("Menu"))) : nullptr;
}

GameObject* hero()
{
  return Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
}

// The hero's own "MoveSpeedModifier" (the value the key-driven state follows); 1 without one.
float heroMoveSpeedModifier()
{
  const GameObject* player = hero();
  const auto* data = player != nullptr ? player->findComponent<GenericDataComponent>() : nullptr;
  const Name32 modifier("MoveSpeedModifier");
  return data != nullptr && data->hasVariable(modifier) ? data->getFloatVariable(modifier) : 1.0f;
}
} // namespace

bool VantrelAppModule::isSpeechLanguageSupported(String p_Language) const
{
  // The qualified name picks the free function of the namespace; without it the method would call
  // itself endlessly.
  return Vantrel::isSpeechLanguageSupported(p_Language);
}

// The base tick runs first. After it a return requested by an ending cutscene is carried out: menu
// page 2, then a fade-in through the state manager.
void VantrelAppModule::tick(float p_Seconds)
{
  ApplicationModule::tick(p_Seconds);
  if (!m_ReturnToMenuPending)
    return;
  // Cleared before the work, so one request leads to one return, even though update() can call
  // tick() again in the same frame.
  m_ReturnToMenuPending = false;
  m_GameFinished = true;
  returnToMainMenu(2);
  if (GameStateManager* manager = stateManager())
    manager->fadeIn(kReturnToMenuFadeSeconds, Name32::Blank);
}

// The order of the steps matters. The hero entity is brought up to date before the banners and the
// autosave, and the autosave runs before updateSaveIndicator, so the indicator shows the request
// as it stands in this same frame.
void VantrelAppModule::update(float p_Seconds)
{
  // A tick in the same frame has already taken a pending return; this takes one that came
  // after it.
  if (m_ReturnToMenuPending)
    tick(0.0f);

  m_FrameSeconds = p_Seconds;
  // The event takes its arguments over.
  fireEvent(kPerFrameEvent, new EventArgs(this, Name32::Blank, 0u));

  // While a level loads no scene runs the default speaker's talk; the module does.
  if (!Level::ms_SceneRenderingActive && m_DefaultSpeaker)
  {
    if (auto* talk = m_DefaultSpeaker->findComponent<TalkComponent>())
    {
      // The elapsed time has to be set first, as the update call below is given no time of its
      // own.
      talk->setTimeSinceLastUpdate(p_Seconds);
      talk->update(nullptr);
    }
  }
  Resource::reportResourceIssues();
  updateHeroEntity();
  updatePlayerTargetVariables();

  // Changes noted by onFileChanged are handed on from here, to whichever state is active at that
  // moment; without a manager or an active state the change is passed over.
  m_PendingFileChanges.update(p_Seconds, [](const String& p_BindingsName) {
    if (GameStateManager* manager = stateManager())
    {
      if (GameState* active = manager->getActiveGameState())
        active->onInputBindingsFileChanged(p_BindingsName);
    }
  });

  // Written again in each frame the tutorial holds the prompt, so the timer stands at half a
  // second when the hold ends.
  if (isTutorialHoldingPrompt())
    m_HudSequenceTimer = 0.5f;

  SceneSettingComponent::updateActiveSceneSettingComponents();
  updateItemBanners();

  m_Autosave.update(
    p_Seconds,
    [this]() {
      // This drops the request, while the other obstacles below put it off. requestAutosave makes
      // the same test on entry; here it catches an item finished during the wait.
      if (isListedChecklistItemDone())
        return DelayedAutosave::Verdict::Cancel;
      GameObject* player = hero();
      const ActorControllerComponent* actor = player != nullptr ? player->findComponent<ActorControllerComponent>() : nullptr;
      if (actor != nullptr && actor->getActorState() > 1u)
        return DelayedAutosave::Verdict::Postpone;
      const CharacterStatsComponent* stats = player != nullptr ? player->findComponent<CharacterStatsComponent>() : nullptr;
      const bool alive = stats == nullptr || stats->getHealth() > kMinimumAutosaveHealth;
      // Not while a scene plays out nor while the hero is slowed down.
      const bool sequencePlays = TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatIsNotLooping();
      // Stricter than isSaveAllowed alone: with the menu open over NextMain a direct saveGame call
      // can pass, but the top state is then Menu and the autosave waits.
      if (isSaveAllowed() && topStateName() == Name32("NextMain") && alive && !sequencePlays &&
          heroMoveSpeedModifier() > kMinimumAutosaveMoveSpeedModifier)
        return DelayedAutosave::Verdict::Save;
      return DelayedAutosave::Verdict::Postpone;
    },
    [this](const String& p_Name) { return saveGame(p_Name); });

  updateHudSwitch();
  // The key-driven state's held interaction shows on the HUD's charge meter.
  if (MainGameState::hasInstance() && MainGameState::getInstance()->isActive())
    MainGameState::getInstance()->updateInteractionChargeMeter();
  updateSaveIndicator();
  updateLiveEditingSheet();

  if (m_StartupScriptPending && !isMainLevel(kLoadingLevel))
  {
    // Cleared before the call and whether or not a function is named, so the script is tried once,
    // in the first frame whose main level is not the loading level.
    m_StartupScriptPending = false;
    const String& function = getStartupScriptFunction();
    if (!function.empty() && Application::hasInstance())
    {
      if (ScriptingEnvironment* scripting = Application::getInstance()->getScriptingEnvironment())
        scripting->getGameNamespace().callFunction(Name32(function));
    }
  }
  updateFpsDisplay();

  m_Gameplay.onUpdate(p_Seconds, isMainGameStateActive());

  updateInteractionPromptHold(p_Seconds);

  updateNotificationDisplay(p_Seconds);
  placeInteractionPrompt(false);

  // The engine updates the active camera's controllers itself; the module camera's
  // controller keeps following while another camera is shown.
  if (m_GameCamera.get() != LevelManager::getInstance()->getActiveCamera())
  {
    if (InfluenceNodeControllerComponent* controller = m_InfluenceNodeCameraController.getLive())
    {
      controller->setTimeSinceLastUpdate(p_Seconds);
      controller->update(nullptr);
    }
  }

  updateTutorialPanel(p_Seconds);

  // The flush is given the main level to work with, so without one the waiting objects stay
  // tracked.
  if (LevelManager::getInstance()->getMainLevel() != nullptr)
    flushUnseenDespawns(false);

  if (Application::hasInstance())
  {
    if (ScriptingEnvironment* scripting = Application::getInstance()->getScriptingEnvironment())
      scripting->collectGarbageStep();
  }
  if (Application::hasInstance())
  {
    if (DebugRenderingUtil* debug = Application::getInstance()->getDebugRenderingUtil())
      debug->updateAndRenderDebugGeometry();
  }
  // A video left behind by a state that is gone stops.
  const Name32 top = topStateName();
  // A message box or the menu may lie above a video that is still wanted, so neither stops it. An
  // empty file name means there is nothing to stop, which spares a reset in each frame.
  if (top != Name32("VideoGameState") && top != Name32("MessageBoxGameState") && top != Name32("Menu") &&
      !VideoGameState::getVideoFileName().empty())
    VideoGameState::reset();
}

// Both UI systems get the same switch in each frame, so a change of m_HUDEnabled takes effect at
// the next update, and a value written to either of them elsewhere does not last.
void VantrelAppModule::updateHudSwitch()
{
  if (Tessel::UI3D::ShapeManager::hasInstance())
    Tessel::UI3D::ShapeManager::getInstance()->m_DisplayEnabled = m_HUDEnabled ? 1u : 0u;
  Tessel::UI::Rendering::setEnabled(m_HUDEnabled);
}

Tessel::UI3D::Shape* VantrelAppModule::getSaveIndicatorShape() const
{
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    return nullptr;
  return Tessel::UI3D::ShapeManager::getInstance()->getObjectByID(m_SaveIndicatorShapeId.getName().getHash());
}

// The fades start from the ends of the range: in at alpha 0, out at 1. A value between means a
// fade is running and is left to finish, so a wish that ends halfway through a fade-in first lets
// it reach 1 and then fades out.
void VantrelAppModule::updateSaveIndicator()
{
  Tessel::UI3D::Shape* indicator = getSaveIndicatorShape();
  if (indicator == nullptr)
    return;
  float alpha = indicator->getAlphaValue();
  const bool nextMainActive = NextMainGameState::hasInstance() && NextMainGameState::getInstance()->isActive();
  const bool mainActive = MainGameState::hasInstance() && MainGameState::getInstance()->isActive();
  // A pending autosave shows ahead of the save itself while its countdown runs, but for that
  // NextMain must be active; a save under way shows in any state.
  const bool wanted = isSavingGame() || (m_Autosave.getCountdown() > 0.0f && m_Autosave.isPending() && nextMainActive);
  if (wanted && alpha < 1e-6f)
  {
    // The nudge off zero marks the fade as started. In the next frame alpha is no longer below
    // 1e-6, the start condition fails, and the 0.2-second animation is not begun anew.
    alpha = 0.01f;
    indicator->setAlphaValue(alpha);
    indicator->animateAlphaValue(1.0f, 0.2f);
  }
  else if (!wanted && alpha >= 1.0f)
  {
    if (mainActive || nextMainActive)
    {
      // 0.99 does the same for the way out: alpha is below 1, so the half-second fade is begun
      // once.
      alpha = 0.99f;
      indicator->setAlphaValue(alpha);
      indicator->animateAlphaValue(0.0f, 0.5f);
    }
    else
    {
      alpha = 0.0f;
      indicator->setAlphaValue(alpha);
      indicator->stopAnimatingAlphaValue();
    }
  }
  indicator->setVisible(alpha > 1e-6f);
}

void VantrelAppModule::updateLiveEditingSheet()
{
  const LiveEditingHelper* helper = LiveEditingHelper::getInstance();
  const bool connected = helper->getConnectionState() == LiveEditingHelper::kConnected;
  // The method is called each frame, but the sheet is touched only when the connection state or
  // the remote name has changed.
  if (connected == m_LiveEditingConnected && helper->getRemoteName() == m_LiveEditingRemoteName)
    return;
  m_LiveEditingConnected = connected;
  m_LiveEditingRemoteName = helper->getRemoteName();
  Tessel::UI3D::Shape* sheet = Tessel::UI3D::ShapeManager::hasInstance()
                                 ? Tessel::UI3D::ShapeManager::getInstance()->getObjectByID(m_LiveEditingShapeId.getName().getHash())
                                 : nullptr;
  if (sheet == nullptr)
    return;
  sheet->setVisible(connected);
  if (!connected)
    return;
  const std::pair<Name32, String> texts[] = {{Name32(0x5F540286u), Tessel::Foundation::StringUtil::unsignedToIpString(helper->getRemoteAddress())},
                                             {Name32(0x151B65EAu), helper->getRemoteName()}};
  for (const auto& [child, text] : texts)
  {
    Tessel::UI3D::Shape* shape = sheet->getChildByName(child);
    if (auto* component = shape != nullptr ? shape->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr)
      component->setText(text, true);
  }
}

void VantrelAppModule::updateFpsDisplay()
{
  if (!isFpsDisplayEnabled() || !Tessel::UI3D::ShapeManager::hasInstance())
    return;
  Tessel::UI3D::Shape* display = Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(Name32("txt_fps_display"));
  if (display == nullptr)
    return;
  const FpsDisplay fps = getFpsDisplay(TaskManager::getAvgFPS());
  if (auto* text = display->getComponentByName<Tessel::UI3D::TextComponent>())
  {
    text->setText(String(std::to_string(fps.value).c_str()) + " FPS", true);
    text->setColorTextPass0(glm::vec4(fps.color.r, fps.color.g, fps.color.b, fps.color.a));
  }
  display->setVisible(true);
}

// Mirrors the player into the entity named char_hero, one way: what else was written to its
// transform is overwritten. The search by name is made while the kept reference is invalid, so a
// stale one is renewed.
void VantrelAppModule::updateHeroEntity()
{
  using namespace Tessel::Core::Component;
  if (!m_HeroEntity.valid())
    m_HeroEntity = EntityManager::findObjectByName(Name32("char_hero"), true);
  if (!m_HeroEntity.valid())
    return;
  const Tessel::Foundation::Ref transform = ComponentBaseInterface<Transform>::findRefByEntity(m_HeroEntity);
  if (transform.valid() && m_Player)
  {
    Transform::setPosition(transform, m_Player->getWorldPosition());
    Transform::setOrientation(transform, m_Player->getWorldOrientation());
  }
  const Tessel::Foundation::Ref action = ComponentBaseInterface<PlayerAction>::findRefByEntity(m_HeroEntity);
  if (action.valid())
    PlayerAction::updateMasterInteractor(action);
}

// The result is no plain sign of success. true also comes back where the menu stays shut: while it
// is disabled, in the loading level, or under NextUI or a message box. false comes while a level
// loads, while a certain sequence or a video runs, and when the menu is missing or already active.
bool VantrelAppModule::openIngameMenu(bool p_Force)
{
  GameStateManager* manager = stateManager();
  const auto* loading =
      manager != nullptr ? dynamic_cast<const LevelLoadingGameState*>(manager->getGameStateByName(Name32("LevelLoading"))) : nullptr;
  if (loading != nullptr && loading->isLoading())
    return false;
  if (isActionSequencePlaying(Name32(0x0FE5E3DAu)))
    return false;
  if (!m_MenuEnabled)
    return true;
  // p_Force lifts this one check; the other refusals hold for returnToMainMenu too.
  if (manager != nullptr && manager->m_Status != 0u && !p_Force)
    return true;
  if (isMainLevel(kLoadingLevel))
    return true;
  const Name32 top = topStateName();
  if (top == Name32("NextUI") || top == Name32("MessageBoxGameState"))
    return true;
  if (top == Name32("VideoGameState"))
    return false;
  UIMenu* menu = findMenu();
  if (menu == nullptr || menu->isActive())
    return false;
  menu->startPage = m_GameHasBeenStarted ? UIMenu::PageMainIngame : UIMenu::PagePressStart;
  // The manager is not null here, as findMenu() found the menu through it.
  return stateManager()->pushGameState(Name32("Menu"));
}

// With the editor running, focus does not matter. Elsewhere a loss opens the menu in full screen,
// while in a window the game goes on; the input flag is cleared on gain and loss alike.
void VantrelAppModule::onApplicationFocusChanged(bool p_HasFocus)
{
  if (Application::hasInstance() && Application::getInstance()->getEditorRunning())
    return;
  if (topStateName() != Name32("NextMain"))
    return;
  if (!p_HasFocus && Application::hasInstance() && Application::getInstance()->isFullScreen())
    openIngameMenu(false);
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->m_FocusInputFlag = 0u;
}

// The running game is wound up before the menu is shown: scene rendering is on again, the message
// box and a shape are hidden, the interaction ends and the held object is released, and then
// resetGame follows.
bool VantrelAppModule::returnToMainMenu(int32_t p_Page)
{
  CallTranscript::record("VantrelAppModule::returnToMainMenu " + String(std::to_string(p_Page).c_str()));
  Level::reactivateSceneRendering();
  UIMenu* menu = findMenu();
  if (menu != nullptr)
    menu->hideMessageBox();
  if (Tessel::UI3D::ShapeManager::hasInstance())
  {
    if (Tessel::UI3D::Shape* shape = Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(kReturnHiddenShape))
      shape->setVisible(false);
  }
  if (auto* main = dynamic_cast<MainGameState*>(findGameState(Name32("Main"))))
  {
    main->resetInteraction(true, false, true, true);
    main->releaseHeldObject();
  }
  resetGame(true);
  const bool demo = Application::hasInstance() && Application::getInstance()->getGameMode().find("Demo") != String::npos;
  // Page 0 becomes PagePressStart and 2 stays 2; a game mode whose name contains "Demo" goes to
  // its own page whatever was asked.
  const int32_t page = demo ? UIMenu::PageReserved19 : (p_Page == 0 ? UIMenu::PagePressStart : p_Page);
  // Taken before openIngameMenu can change the answer; it tells below whether the menu has just
  // come onto the stack and lost its queue.
  const bool wasOpen = menu != nullptr && menu->isActive();
  if (menu != nullptr)
  {
    menu->openMenuPage(page, 4u);
    MenuCommand fadeOut;
    fadeOut.kind = MenuCommand::FadeOutOverlay;
    menu->queueMenuCommand(fadeOut);
  }
  const bool opened = openIngameMenu(true);
  // Coming onto the stack the menu starts afresh from its start page and drops what was queued
  // before; a page asked for beyond that start page is opened after it.
  if (menu != nullptr && !wasOpen && menu->isActive() && page != menu->startPage)
    menu->openMenuPage(page, 4u);
  return opened;
}

// The top state decides first: Main and NextMain allow a save, a listed sequence allows it under
// another top state, and the menu allows it when it lies directly on a main state. The loading
// level and the finished checklist item then override all of these.
bool VantrelAppModule::isSaveAllowed() const
{
  GameStateManager* manager = stateManager();
  if (!isLoadSaveEnabled() || manager == nullptr || manager->getTopGameState() == nullptr)
    return false;
  const Name32 top = manager->getTopGameStateName();
  const auto isMain = [](Name32 p_Name) { return p_Name == Name32("Main") || p_Name == Name32("NextMain"); };
  bool allowed = isMain(top);
  if (!allowed)
  {
    static const Name32 kSaveSequences[] = {Name32(0xDDAC876Du), Name32(0x8020092Du), Name32(0x0EDDAAD9u),
                                            Name32(0x14171E24u), Name32(0x16E76B7Au), Name32(0x4DBC6BBEu)};
    for (Name32 sequence : kSaveSequences)
      allowed = allowed || isActionSequencePlaying(sequence);
  }
  if (!allowed && top == Name32("Menu"))
  {
    const GameState* below = manager->getNextToTopGameState();
    allowed = below != nullptr && isMain(below->getName());
  }
  if (!allowed || isMainLevel(kLoadingLevel))
    return false;
  return !isChecklistItemDone(kSaveBlockQuest, kSaveBlockChecklistItem);
}

// Returns false without saving when isSaveAllowed refuses or the menu level is loaded. The delayed
// autosave comes through here too, so the same checks hold for it.
bool VantrelAppModule::saveGame(const String& p_Path)
{
  if (!isSaveAllowed() || isMainLevel(kMenuLevel) || isMainLevel(kLoadingLevel))
    return false;
  const bool saved = ApplicationModule::saveGame(resolveSaveName(p_Path));
  // The flags are committed after a success; a failed save leaves them for the next one.
  if (saved)
  {
    // The words unlocked since the last save are in this one now.
    PlayerMessages::commitOfflineMessageFlags();
    _onGameSaved();
  }
  return saved;
}

// true means the request was taken, not that a save was made; update() decides that later through
// the verdict. On the crash level requests are refused until CrashHappened is done, but a missing
// quest does not block them.
bool VantrelAppModule::requestAutosave(const String& p_Name)
{
  if (isListedChecklistItemDone())
    return false;
  if (Application::hasInstance() && Application::getInstance()->getGameMode() == "Demo")
    return false;
  const Quest* crash = QuestManager::getInstance()->getByName(kCrashQuest);
  if (isMainLevel(kCrashLevel) && crash != nullptr && !crash->isDone(Name32("CrashHappened")))
    return false;
  m_Autosave.request(p_Name);
  return true;
}

void VantrelAppModule::onEventDisableMenu()
{
  m_MenuEnabled = false;
  // The argument is evaluated first, so the autosave is already requested when onDisableMenu runs,
  // and it learns whether the request was accepted.
  m_Autosave.onDisableMenu(requestAutosave("autosave"));
}

void VantrelAppModule::logNotification(const String& p_Text)
{
  LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::VantrelAppModule::addGenericNotification", __LINE__, 1,
                                          "Notification: " + p_Text);
}

// When the list does not take the entry, nothing is logged or played, yet the answer is still
// true. The message flags have no effect here; addGenericNotificationById has already acted on
// them.
bool VantrelAppModule::addGenericNotification(const String& p_Text, Name32 p_IconImage, float p_Duration, bool p_PlaySound,
                                              Name32 p_BackgroundImage, bool replaceSame, uint8_t, Name32 p_ImageSet)
{
  if (!m_VisibleNotifications.add(p_Text, p_IconImage, p_Duration, p_BackgroundImage, replaceSame, p_ImageSet))
    return true;
  if (m_NotificationPanel != nullptr)
    m_NotificationPanel->setVisible(true);
  logNotification(p_Text);
  if (p_PlaySound && isMainGameStateActive())
    SoundSystem::playUISound(kNewEntrySound, false);
  return true;
}

// false means that a level is loading or that the menu or loading level is up. Otherwise the text
// goes to the instant line or, failing that, to the notification list.
bool VantrelAppModule::addGenericNotificationById(Name32 p_TextId, Name32 p_IconImage, float p_Duration, bool p_PlaySound,
                                                  Name32 p_BackgroundImage, bool replaceSame, uint8_t p_MessageFlags,
                                                  Name32 p_PrefixTextId, Name32 p_ImageSet)
{
  if (isLoadingGame() || isMainLevel(kMenuLevel) || isMainLevel(kLoadingLevel) ||
      (LevelLoadingGameState::hasInstance() && LevelLoadingGameState::getInstance()->isLoading()))
    return false;
  static const Name32 kBlockingSequences[] = {Name32(0x01334880u), Name32(0xDD9E7D28u), Name32(0xEF2F7428u),
                                              Name32(0x4718E2C0u), Name32(0x4F4531AAu), Name32(0x125B75CDu)};
  bool blocked = false;
  for (Name32 sequence : kBlockingSequences)
    blocked = blocked || isActionSequencePlaying(sequence);

  Tessel::Math2::Color color = kInstantMessageDefaultColor;
  bool instant = false;
  // The low three bits name the kind: 0x1 keeps the default colour, plays no sound and wins over
  // the others, 0x2 is positive, and 0x4 alone is negative. So 0x3 is neutral and 0x6 positive.
  if ((p_MessageFlags & 0x7u) != 0u)
  {
    instant = true;
    if ((p_MessageFlags & 0x1u) == 0u)
    {
      const InstantMessageKind kind = (p_MessageFlags & 0x2u) != 0u ? InstantMessageKind::Positive : InstantMessageKind::Negative;
      color = getInstantMessageColor(kind, color);
      SoundSystem::playUISound(kind == InstantMessageKind::Positive ? kPositiveSound : kNegativeSound, false);
    }
  }
  else
  {
    const InstantMessageKind kind = classifyInstantMessage(p_TextId);
    instant = kind != InstantMessageKind::None;
    color = getInstantMessageColor(kind, color);
    if (kind == InstantMessageKind::Positive)
      SoundSystem::playUISound(kPositiveSound, false);
    else if (kind == InstantMessageKind::Negative)
      SoundSystem::playUISound(kNegativeSound, false);
  }
  // Forcing overrides a blocking sequence but does not make a message instant: 0x8 alone with a
  // kind of None still goes on to the list, while 0xA is positive and shown at once.
  const bool forced = (p_MessageFlags & 0x8u) != 0u || (p_TextId == kRepeatedMessage && (p_MessageFlags & 0x7u) != 0u);
  // An instant message held up by a blocking sequence is not dropped here; it goes on to the
  // checks for the list below.
  if (instant && (forced || !blocked))
  {
    m_LastInstantMessage = p_TextId;
    m_LastInstantMessageColor = color;
    showInstantMessage(p_TextId, p_PrefixTextId, color, blocked);
    // A run's log shows the instant line's texts as it shows the listed notifications.
    if (Tessel::UI3D::TextComponent::hasLocalizedString(p_TextId))
      logNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_TextId));
    return true;
  }
  if (!p_TextId.valid() || p_TextId == kNoText || !Tessel::UI3D::TextComponent::hasLocalizedString(p_TextId))
    return true;
  return addGenericNotification(Tessel::UI3D::TextComponent::getLocalizedStringFromName(p_TextId), p_IconImage, p_Duration,
                                p_PlaySound, p_BackgroundImage, replaceSame, p_MessageFlags, p_ImageSet);
}

// With a target locked, kind 5 becomes a plain notification at once instead of waiting for a
// banner; everything else is queued for updateItemBanners.
void VantrelAppModule::addItemNotification(const ItemBannerEntry& p_Entry)
{
  if (p_Entry.kind == 5 && NextMainGameState::hasInstance() && NextMainGameState::getInstance()->getLockedTarget() != nullptr)
  {
    addGenericNotificationById(Name32(0x74B85A8Cu), Name32::Blank, 5.0f, true, Name32::Blank, false, 0u, Name32::Blank,
                               Name32::Blank);
    return;
  }
  m_PendingItemEvents.push(p_Entry);
}

bool VantrelAppModule::isItemBannerShown() const
{
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    return false;
  const Tessel::UI3D::Shape* overlay = Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(Name32(0xb7e7ee49u));
  return overlay != nullptr && overlay->getAlphaValue() > 0.000001f;
}

// Acts on one decision per call. The surroundings are gathered first as values and callbacks, and
// takeFront decides from them: forward the entry as a notification, show a banner, or neither in
// this frame.
void VantrelAppModule::updateItemBanners()
{
  ItemBanner::World world;
  world.bannerId = m_GameInfoShapeIdA;
  world.copyPanelId = m_GameInfoShapeIdB;
  world.hero = hero();
  world.nextMain = NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
  world.enhancedLootPlateEnabled = m_EnhancedLootPlateEnabled;
  world.mainLevelName = LevelManager::getInstance()->getMainLevelName();
  world.onlineRewardTechScrap = PlayerBanners::getOwnBannerReward();
  world.onlineFoundFraction = PlayerBanners::getFoundFraction();
  world.onlinePlayerName = BuffedEnemies::getVictimPlayerName();

  BannerContext context;
  context.isSequencePlaying = &isActionSequencePlaying;
  context.playerLockedOnTarget = world.nextMain != nullptr && world.nextMain->getLockedTarget() != nullptr;
  const ActorControllerComponent* actor = world.hero != nullptr ? world.hero->findComponent<ActorControllerComponent>() : nullptr;
  context.heroActorFlags = actor != nullptr ? actor->getActorFlags() : 0u;
  context.mainGameStateActive = isMainGameStateActive();
  context.enhancedLootPlateEnabled = m_EnhancedLootPlateEnabled;
  context.onNotBusy = &ItemBanner::pushStoryPanelsAside;
  const auto shortDescription = [](const ItemBannerEntry& p_Entry) {
    return p_Entry.itemType != nullptr ? p_Entry.itemType->getItemDescriptionShort() : Name32::Blank;
  };
  // world is captured by reference, so it must be filled before takeFront is called and outlive
  // that call.
  const auto prefix = [&world](const ItemBannerEntry& p_Entry) { return ItemBanner::getShortDescriptionPrefix(p_Entry, world); };
  const BannerDecision decision = m_PendingItemEvents.takeFront(context, shortDescription, prefix);
  if (decision.action == BannerDecision::Action::Forward)
    addGenericNotificationById(decision.textId, Name32::Blank, 5.0f, true, Name32::Blank, false, decision.messageFlags,
                               decision.prefixTextId, Name32::Blank);
  else if (decision.action == BannerDecision::Action::Show)
    m_LastBannerSequence = ItemBanner::showBanner(decision.entry, world);
}

// One path can meet several of these tests. The active state hears of it later, through update(),
// while the menu reloads its bindings at once. Matching by substring accepts the file in any
// folder.
void VantrelAppModule::onFileChanged(const String& p_Path)
{
  m_PendingFileChanges.onFileChanged(p_Path);
  if (p_Path.find("NextMain.input_bindings.json") != String::npos)
  {
    if (UIMenu* menu = findMenu())
      menu->loadBindingsDocument();
  }
  if (p_Path.find(".template.json") != String::npos)
  {
    SpawnPoint::shutdownSpawnTemplateArray();
    SpawnPoint::initSpawnTemplateArray();
  }
}

void VantrelAppModule::flushUnseenDespawns(bool p_Force)
{
  m_DeferredDespawn.flushUnseenDespawns(p_Force, LevelManager::getInstance()->getMainLevel());
}

// When the fit asks for no resize, both the box and the remembered offset stay as they were.
void VantrelAppModule::onEventAutoResizeTutorialTextBox(int32_t p_LineCount)
{
  const TutorialTextBoxFit fit = fitTutorialTextBox(p_LineCount);
  if (!fit.resize)
    return;
  m_TutorialTextBoxOffset = fit.verticalOffset;
  // The box keeps its width and its share of the screen; its height follows the lines.
  Tessel::UI3D::Shape* box = Tessel::UI3D::ShapeManager::hasInstance()
                               ? Tessel::UI3D::ShapeManager::getInstance()->getObjectByID(m_TutorialPanelShapeId.getName().getHash())
                               : nullptr;
  if (box != nullptr)
  {
    // size is a copy: offsetY alone is replaced, and setSize puts it into effect.
    Tessel::Math2::UVector2 size = box->getSize();
    size.offsetY = fit.verticalOffset;
    box->setSize(size);
  }
}
} // namespace Vantrel
