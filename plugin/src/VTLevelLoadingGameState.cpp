// The loading screen's life: construction, activation, the way out of the stack and the
// frames it still runs after the stack has left it.

#include "VTLevelLoadingGameState.h"

#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTMainGameState.h"
#include "VTMasterserverConnection.h"
#include "VTNextMainGameState.h"
#include "VTShapeAccess.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreResourcePackage.h"
#include "TesselUIImageSetManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
using Tessel::Core::GameState;
using Tessel::Core::GameStateManager;
using Tessel::Core::ObjectID;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;

namespace
{
const Name32 kAlpha("AlphaValue");
const Name32 kLoadingMusic("music_loading_screen");
const Name32 kChangeHintSequence("GUI_loading_screen_change_hint");
const Name32 kHideSequence("GUI_hide_loading_screen_and_fade_in");
const Name32 kLoadingLevel("loading_level");
const Name32 kCharacterEditor("CharacterEditor");
const Name32 kNextMain("NextMain");
const Name32 kCutscene("CutsceneGameState");
const Name32 kGameplayClock("gameplayClock");
const Name32 kFgPlate("fg_plate_ui");
const Name32 kBusyIndicator("loading_screen_busy_indicator");
const Name32 kContinuePrompt("loading_screen_continue_prompt");
const Name32 kFg("loading_screen_fg");
const Name32 kImagePanel("loading_screen_img1");
// showLoadingScreen leaves this group alone, and onActivate starts the loading music in it. The
// confirm key handler stops the same group by the literal 2, so the two numbers have to change
// together.
constexpr int kMusicGroup = 2;
// Streaming the screen waits for before it fades: more under the character editor, whose
// close-up head shows missing detail at once.
constexpr float kStreamingThreshold = 0.5f;
constexpr float kEditorStreamingThreshold = 0.9f;
constexpr float kCatchUpImagesPerSecond = 512.0f;
// While streaming is behind, resource creation may take up to 500 ms, because the player is only
// looking at the loading screen. Once it has caught up the budget drops to 1 ms, so that the
// frames of the game stay short.
constexpr uint32_t kCatchUpBudgetMs = 500u;
constexpr uint32_t kNormalBudgetMs = 1u;
Tessel::Core::Log* log()
{
  return Tessel::Core::LogManager::getDefaultLog();
}

// Yields null when there is no shape manager. Callers test the result or hand it to a helper that
// does, so a layout without one of the shapes merely loses that part of the screen.
Shape* shapeById(const ObjectID& p_Id)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  return shapes != nullptr ? shapes->getObjectByID(p_Id) : nullptr;
}

// Every animation of the screen runs on real time, untouched by the slowed gameplay clock.
void animateAlpha(Shape* p_Shape, float p_Target, float p_Seconds)
{
  // Callers pass lookup results straight in, so a missing shape has to be accepted here.
  if (p_Shape == nullptr)
    return;
  if (Tessel::Core::Interpolator* interpolator = p_Shape->animate(kAlpha, p_Target, p_Seconds, 0u))
    interpolator->setClock(nullptr);
}

void playSequence(Name32 p_Sequence)
{
  Tessel::Core::TimedActionSequenceManager::getInstance()->playActionSequence(p_Sequence, nullptr, 0u);
}

} // namespace

// Caches the shape ids, registers update as the state's job, connects the two screen events and
// publishes this instance to CutsceneGameState. The destructor undoes the connections and the
// published pointer, so anything connected here needs its counterpart there.
LevelLoadingGameState::LevelLoadingGameState(const Tessel::Core::TaskDesc* p_Desc)
    : GameState(p_Desc), Tessel::Core::Singleton<LevelLoadingGameState>()
{
  const Tessel::Core::Application* application =
      Tessel::Core::Application::hasInstance() ? Tessel::Core::Application::getInstance() : nullptr;
  // Only an application that reports the mode "None" turns this off; with no application at all it
  // counts as active. The flag decides whether the screen may outlive its place on the stack or
  // simply fades behind the plate.
  ms_GameModeActive = application == nullptr || application->getGameMode() != "None";
  m_SheetId = ObjectID("sheet_loading_screen");
  m_SheetBgId = ObjectID("sheet_loading_screen_bg");
  m_HintTitleId = ObjectID("loading_screen_hint_txt_title");
  m_HintTextId = ObjectID("loading_screen_hint_txt");
  m_NextHintPromptId = ObjectID("loading_screen_next_hint");
  m_HintPanelId = ObjectID("loading_screen_hint_panel");
  m_MapBgId = ObjectID("loading_screen_map_bg");
  m_FxId = ObjectID("loading_screen_fx");
  setJobFunctor(new Tessel::Core::JobFunctor<LevelLoadingGameState>(this, &LevelLoadingGameState::update));
  m_TaskFlag = true;
  m_InheritedSetting = 32u;
  m_SceneVisibilityMask = 32u;
  m_InheritedSetting2 = 32u;
  // The three main levels of the map's western half.
  const Name32 levelA("empty_arena");
  const Name32 levelB("gameplay_rules");
  const Name32 levelC("ui_demo");
  const Name32 core("core");
  const Name32 management("management");
  const Name32 research("research");
  // Each entry joins two levels with the shape that draws the line between them. The order of the
  // two names does not matter, since showRoute tests both directions.
  m_LevelConnections = {{levelA, levelB, ObjectID("map_connection_1")},   {levelB, levelC, ObjectID("map_connection_2")},
                        {levelB, core, ObjectID("map_connection_3")},     {levelB, management, ObjectID("map_connection_4")},
                        {levelA, research, ObjectID("map_connection_5")}, {management, core, ObjectID("map_connection_6")}};
  Tessel::Core::Object::Connect(EventLoadingScreenChangeHint,
                                Tessel::Core::EventHandler::bind<&LevelLoadingGameState::onChangeHintEvent>(this), 0u, false, false,
                                nullptr);
  Tessel::Core::Object::Connect(EventLoadingScreenPlain,
                                Tessel::Core::EventHandler::bind<&LevelLoadingGameState::onPlainScreenEvent>(this), 0u, false, false,
                                nullptr);
  Tessel::Core::CutsceneGameState::ms_LevelLoadingGameState = this;
}

// Disconnects the events first, so that no handler can be called on a half-destroyed state, and
// then runs the normal teardown.
LevelLoadingGameState::~LevelLoadingGameState()
{
  Tessel::Core::Object::Disconnect(EventLoadingScreenChangeHint,
                                   Tessel::Core::EventHandler::bind<&LevelLoadingGameState::onChangeHintEvent>(this));
  Tessel::Core::Object::Disconnect(EventLoadingScreenPlain,
                                   Tessel::Core::EventHandler::bind<&LevelLoadingGameState::onPlainScreenEvent>(this));
  // The null argument is harmless, because onDeactivate never reads its parameter. It looks at the
  // state stack instead.
  onDeactivate(nullptr);
  m_LevelConnections.clear();
  m_HintUrn.clear();
  // Clears the pointer only while it still names this object, so a newer instance that has
  // registered itself keeps its entry.
  if (Tessel::Core::CutsceneGameState::ms_LevelLoadingGameState == this)
    Tessel::Core::CutsceneGameState::ms_LevelLoadingGameState = nullptr;
}

bool LevelLoadingGameState::onChangeHintEvent(Tessel::Core::EventArgs&)
{
  changeHint();
  return false;
}

// Only records the wish. The next onActivate that gets past its guard reads the flag and clears
// it, so an event arriving while the screen is already up applies to the following load.
bool LevelLoadingGameState::onPlainScreenEvent(Tessel::Core::EventArgs&)
{
  m_PlainScreenRequested = true;
  return false;
}

// Resets the map's motion, shows the sheet, swaps the sound over to the loading music and fills in
// the route and level for the pending load.
void LevelLoadingGameState::onActivate()
{
  // A repeated activation must not restart the music or reset the hints while the screen is up.
  // onDeactivate clears the flag and so allows the next showing.
  if (m_ShownByActivation)
    return;
  m_ShownByActivation = true;
  m_Interactive = true;
  m_IdleTime = 2.0f;
  // Position, target and velocity are reset together; a velocity left from the last load would
  // make the springs swing the map although it starts at its target.
  for (int axis = 0; axis < 2; ++axis)
  {
    m_TargetTilt[axis] = 0.0f;
    m_Tilt[axis] = 0.0f;
    m_TiltVelocity[axis] = 0.0f;
  }
  m_TargetZoom = 1.0f;
  m_Zoom = 1.0f;
  m_ZoomVelocity = 0.0f;
  // The wait limit applies to one load, so the count must not carry over from the last one.
  m_StreamingWaitFrames = 0u;
  GameState::onActivate();
  showLoadingScreen();
  // All ten groups are silenced before the music starts. The loop covers the music's own group as
  // well, so playing first would cut the music off at once.
  for (int group = 0; group <= 9; ++group)
    Tessel::Core::SoundSystem::stopExclusive(group);
  Tessel::Core::SoundSystem::playExclusive(kMusicGroup, kLoadingMusic);

  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  const Name32 next = levels->getPendingMainLevel();
  const Name32 previous = levels->getPreviousMainLevel();
  showRoute(next, previous);
  showLevel(next);
  const bool plain = m_PlainScreenRequested;
  if (Shape* map = shapeById(m_MapBgId))
    map->setVisible(!plain);
  if (Shape* foreground = shapeNamed(kFg))
    foreground->setVisible(!plain);
  if (Shape* image = shapeNamed(kImagePanel))
  {
    // The panel is opaque black on the normal screen. A plain screen takes the colour of the
    // background plate instead, and keeps black if there is no state manager.
    glm::vec4 colour(0.0f, 0.0f, 0.0f, 1.0f);
    if (plain && GameStateManager::hasInstance())
      colour = GameStateManager::getInstance()->getBackgroundPlateColor();
    // The plate's colour may carry its own alpha; the panel has to cover what lies behind it
    // either way.
    colour.a = 1.0f;
    if (auto* panel = image->getComponentByName<Tessel::UI3D::PanelComponent>())
      panel->setPanelColor(colour);
  }
  m_PlainScreenRequested = false;
}

// Shows the line between the two levels and hides every other one, which also removes the line of
// the previous load. Going from "gameplay_rules" to "empty_arena" matches the first entry with its
// names swapped and shows map_connection_1. Two levels without a direct entry, such as "ui_demo"
// and "core", show no line.
void LevelLoadingGameState::showRoute(Name32 p_Next, Name32 p_Previous)
{
  for (const LevelConnectionEntry& entry : m_LevelConnections)
  {
    Shape* shape = shapeById(entry.shape);
    if (shape == nullptr)
      continue;
    const bool route = (entry.levelA == p_Next && entry.levelB == p_Previous) || (entry.levelA == p_Previous && entry.levelB == p_Next);
    shape->setVisible(route);
  }
}

// Fills the title, the map marker and the picture for one level. An unknown level returns before
// anything is touched, so the screen keeps what it showed last.
void LevelLoadingGameState::showLevel(Name32 p_Level)
{
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getLevelByName(p_Level);
  if (level == nullptr)
    return;
  // The level's own level name is preferred, with the object name as the fallback. The result
  // feeds the title and the picture, while the map children below are matched against p_Level.
  const Name32 levelName = level->getLevelName().valid() ? level->getLevelName() : level->getName();
  String upper = levelName.getString();
  Tessel::Foundation::StringUtil::toUpper(upper);
  if (Shape* title = shapeNamed(Name32("loading_screen_level_title")))
  {
    // The text id is built from the upper-case name: a level called "core" looks up
    // ID_GUI_MENU_LEVEL_CORE. A new level therefore needs a text under that id.
    if (auto* text = title->getComponentByName<Tessel::UI3D::TextComponent>())
      text->setLocalizedStringID(Name32(("ID_GUI_MENU_LEVEL_" + upper).c_str()));
  }
  Shape* marker = shapeNamed(Name32("loading_screen_level_marker"));
  Shape* highlight = shapeNamed(Name32("loading_screen_level_highlight"));
  // Both are hidden first, so a level that has no place on the map shows neither a marker nor a
  // highlight.
  if (marker != nullptr)
    marker->setVisible(false);
  if (highlight != nullptr)
    highlight->setVisible(false);
  if (Shape* map = shapeNamed(Name32("loading_screen_map")))
  {
    for (uint32_t index = 0u; index < map->getChildCount(); ++index)
    {
      Shape* child = map->getChildByIndex(index);
      auto* image = child->getComponentByName<Tessel::UI3D::ImageComponent>();
      // Every child's image is switched off before the name test, so only the matching level stays
      // lit after the loop. A child without a valid logical name never matches.
      if (image != nullptr)
        image->setImageEnabled(false);
      if (!child->getLogicalName().valid() || child->getLogicalName() != p_Level)
        continue;
      if (marker != nullptr)
      {
        marker->setPosition(child->getPosition());
        marker->setVisible(true);
      }
      if (image != nullptr)
      {
        image->setImageEnabled(true);
        child->setVisible(true);
      }
      if (highlight != nullptr)
        highlight->setVisible(true);
    }
  }
  Shape* picture = shapeNamed(Name32("loading_screen_level_image"));
  auto* image = picture != nullptr ? picture->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr;
  if (image == nullptr || !image->getImageSetName().valid())
    return;
  const Tessel::UI::ImageSet* set = Tessel::UI::ImageSetManager::findObjectByName(image->getImageSetName(), false);
  const Name32 pictureName(levelName.getString().c_str());
  // The picture changes only if the set really holds an image of that name. Otherwise the panel
  // keeps its current picture.
  if (set != nullptr && set->getImageByName(pictureName) != nullptr)
  {
    image->setImageName(pictureName);
    image->setImageEnabled(true);
  }
}

// Puts the sheet into its starting state, undoing what prepareDeactivation, hideLoadingScreen and
// the last hint left behind. Without the sheet it returns early and resets nothing, the hint urn
// and the confirmation flag included.
void LevelLoadingGameState::showLoadingScreen()
{
  Shape* sheet = shapeById(m_SheetId);
  if (sheet == nullptr)
    return;
  m_WaitingForConfirmation = false;
  sheet->setVisible(true);
  sheet->setAlphaValue(1.0f);
  resetHintUrn();
  // When this second runs out, update plays the change sequence again, unless changeHint has run
  // in the meantime and set the timer to 30 seconds.
  m_HintTimer = 1.0f;
  // Key presses are ignored for the first 2.5 seconds, so a key still being hit from the game
  // before does not skip a hint.
  m_InputCooldown = 2.5f;
  Shape* hintText = shapeById(m_HintTextId);
  Shape* prompt = shapeById(m_NextHintPromptId);
  Shape* title = shapeById(m_HintTitleId);
  Shape* panel = shapeById(m_HintPanelId);
  for (Shape* shape : {hintText, prompt, title, panel})
  {
    if (shape != nullptr)
      shape->setAlphaValue(0.0f);
  }
  if (prompt != nullptr)
    prompt->setVisible(false);
  if (Shape* fx = shapeById(m_FxId))
  {
    // prepareDeactivation may have left a fade to zero running on this shape. It has to stop
    // before the alpha is set, or it would go on pulling the value down.
    fx->stopAnimatingProperty(kAlpha);
    fx->setAlphaValue(1.0f);
    fx->setVisible(true);
  }
  playSequence(kChangeHintSequence);
  if (Shape* background = shapeById(m_SheetBgId))
    background->setVisible(true);
  // hideLoadingScreen raises this plate to full alpha, and isReadyForDeactivation takes full alpha
  // as a sign to leave, so it has to fade away again for each new load.
  animateAlpha(shapeNamed(kFgPlate), 0.0f, 0.5f);
  if (Shape* busy = shapeNamed(kBusyIndicator))
    busy->setVisible(true);
  if (Shape* cont = shapeNamed(kContinuePrompt))
    cont->setVisible(false);
}

// Only fades the plate in over 0.3 seconds. The sheet itself stays visible underneath;
// isReadyForDeactivation waits for the plate to become opaque, and onDeactivate then hides the
// sheet.
void LevelLoadingGameState::hideLoadingScreen()
{
  if (Shape* plate = shapeNamed(kFgPlate))
  {
    plate->setVisible(true);
    animateAlpha(plate, 1.0f, 0.3f);
  }
}

void LevelLoadingGameState::setGameplayClockSpeed(float p_Multiplier)
{
  Tessel::Core::ClockManager* clocks = Tessel::Core::ClockManager::getInstance();
  Tessel::Core::Clock* clock = clocks->getClock(kGameplayClock);
  // The gameplay states run on the module's game clock.
  if (clock == nullptr)
    clock = clocks->getClock(VantrelAppModule::kGameClockName);
  if (clock != nullptr)
    clock->setSpeedMultiplier(p_Multiplier);
}

// Starts the way out along one of three paths: wait for the confirm key, fade the plate when no
// game mode is active, or fade the effects and hand over to the frames counted in
// handleUpdateFromDifferentGameState.
void LevelLoadingGameState::prepareDeactivation()
{
  // From here on update steers the map back to rest whatever the player presses, and
  // isReadyForDeactivation can see it settle.
  m_Interactive = false;
  VantrelAppModule* module = appModule();
  if (module != nullptr && module->getLoadingScreenConfirmationEnabled())
  {
    if (Shape* busy = shapeNamed(kBusyIndicator))
      busy->setVisible(false);
    if (Shape* cont = shapeNamed(kContinuePrompt))
      cont->setVisible(true);
    Tessel::Core::SoundSystem::playUISound(Name32("ui_loading_done"), true);
    // Lets the confirm key in onEventKeyPressed call hideLoadingScreen. The flag holds until
    // showLoadingScreen clears it.
    m_WaitingForConfirmation = true;
    return;
  }
  if (!ms_GameModeActive)
  {
    hideLoadingScreen();
    Tessel::Core::SoundSystem::stopExclusive(kMusicGroup);
    return;
  }
  animateAlpha(shapeById(m_FxId), 0.0f, 0.5f);
  m_FramesToFinish = kFinishFrames;
  m_StreamingWaitFrames = 0u;
  if (NextMainGameState* next = NextMainGameState::getInstancePtr())
    next->snapCamera();
  // Slows the game to a hundredth of its speed while the screen is still in front of it. The speed
  // returns to 1 in onDeactivate if the screen does not linger, otherwise with the last counted
  // frame.
  setGameplayClockSpeed(0.01f);
}

// The loading data must be there in every case. After that either of two signs is enough: in game
// mode, a map that has settled with its effect fade finished, or else an opaque foreground plate.
bool LevelLoadingGameState::isReadyForDeactivation()
{
  if (!VTMasterserverConnection::isLoadingDataReady())
    return false;
  const Shape* fx = shapeById(m_FxId);
  const bool fxFading = fx != nullptr && fx->isPropertyAnimated(kAlpha);
  if (ms_GameModeActive && !m_Interactive && std::fabs(m_Tilt[0]) < 0.000001f && std::fabs(m_Tilt[1]) < 0.000001f &&
      std::fabs(m_Zoom) > 0.999999f && !fxFading)
    return true;
  const Shape* plate = shapeNamed(kFgPlate);
  // A missing plate counts as opaque, so a layout without it cannot hold up the load forever.
  return plate == nullptr || plate->getAlphaValue() >= 1.0f;
}

// Runs when the state leaves the stack, and from the destructor. What it tears down depends on the
// state below, since the screen may have to stay visible for some frames more.
void LevelLoadingGameState::onDeactivate(GameState* p_Next)
{
  m_ShownByActivation = false;
  GameState::onDeactivate();
  GameStateManager* states = GameStateManager::getInstancePtr();
  const GameState* below = states != nullptr ? states->getNextToTopGameState() : nullptr;
  // With the next main state or a cutscene below, the sheet stays up and the clock stays slow;
  // handleUpdateFromDifferentGameState finishes both later.
  const bool lingers = ms_GameModeActive && below != nullptr && (below->getName() == kNextMain || below->getName() == kCutscene);
  if (!lingers)
  {
    if (Shape* sheet = shapeById(m_SheetId))
      sheet->setVisible(false);
    MainGameState* keyDriven = MainGameState::getInstancePtr();
    if (keyDriven != nullptr && states != nullptr && below == keyDriven)
    {
      // The sheet has just been hidden, so an opaque plate takes over at once to cover the scene,
      // and the main state waits a second before it fades in.
      states->setBackgroundPlateVisible(true);
      states->setBackgroundPlateAlpha(1.0f);
      states->fadeOut(0.0f, Name32::Blank);
      keyDriven->m_FadeInDelay = 1.0f;
      Tessel::Core::LevelManager::getInstance()->getFadeOutInActionData().flags &= ~2u;
    }
    if (Shape* background = shapeById(m_SheetBgId))
      background->setVisible(false);
    setGameplayClockSpeed(1.0f);
  }
  if (Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel())
  {
    Tessel::Core::GameObject* camera = level->getByName(Name32("gameCamera"));
    auto* controller = camera != nullptr ? camera->findComponent<Tessel::Core::InfluenceNodeControllerComponent>() : nullptr;
    if (controller != nullptr)
      controller->setDefaultCustomObjectName(Name32("char_hero"));
  }
}

// Runs the lingering screen on behalf of the state below. True means that the screen still holds
// the frame; false lets the caller go on with its own update.
bool LevelLoadingGameState::handleUpdateFromDifferentGameState(float p_Seconds)
{
  if (!ms_GameModeActive || m_FramesToFinish < 1)
    return false;
  // While the stack still holds the state, its own job runs the screen; the states below it
  // skip their frame.
  if (isActive())
    return true;
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  if (levels->getMainLevelName() == kLoadingLevel)
    return true;
  // The effects were faded to zero on the way out and come back here. Raising the alpha to exactly
  // the tested limit makes the test fail on the next frame, so the fade starts once and not on
  // every frame.
  if (Shape* fx = shapeById(m_FxId); fx != nullptr && fx->getAlphaValue() < 0.000001f)
  {
    fx->setAlphaValue(0.000001f);
    fx->setVisible(true);
    animateAlpha(fx, 1.0f, 0.3f);
  }
  m_Interactive = true;
  // The state has left the stack and its job no longer drives the screen, so the springs and the
  // hint timer have to be stepped by hand.
  update(p_Seconds, nullptr);

  GameStateManager* states = GameStateManager::getInstancePtr();
  const float threshold = states != nullptr && states->getTopGameStateName() == kCharacterEditor ? kEditorStreamingThreshold : kStreamingThreshold;
  const float streamed = Tessel::Core::Application::getStreamingRequestPercentage();
  Tessel::Core::Application* application = Tessel::Core::Application::hasInstance() ? Tessel::Core::Application::getInstance() : nullptr;
  bool caughtUp = streamed >= threshold;
  // The count rises only on frames below the threshold. Once it has passed the limit it stays
  // there, so later frames count as caught up too, even if streaming still lags.
  if (!caughtUp && ++m_StreamingWaitFrames > ms_StreamingWaitFrameLimit)
  {
    // A stream that never completes must not keep the game behind the screen.
    log()->logMessage(__FILE__, "Vantrel::LevelLoadingGameState::handleUpdateFromDifferentGameState", __LINE__, 3,
                      "Streaming stayed below " + Tessel::Foundation::StringUtil::toString(threshold) + " for " +
                          Tessel::Foundation::StringUtil::toString(m_StreamingWaitFrames - 1u) + " frames; the loading screen closes");
    caughtUp = true;
  }
  if (!caughtUp)
  {
    if (application != nullptr)
      application->setImagesToStreamInPerS(kCatchUpImagesPerSecond);
    Tessel::Core::ResourceManagerRegistry::setResourceCreationBudgetMS(kCatchUpBudgetMs);
  }
  else
  {
    VantrelAppModule* module = appModule();
    // Returns to the module's own streaming rate, or to 60 images per second when there is no
    // module.
    if (application != nullptr)
      application->setImagesToStreamInPerS(float(module != nullptr ? module->getImageCountToStreamPerS() : 60));
    Tessel::Core::ResourceManagerRegistry::setResourceCreationBudgetMS(kNormalBudgetMs);
  }
  // A frame counts down only when streaming has caught up and no further main level is pending. A
  // relapse pauses the countdown without starting it over.
  if (caughtUp && !levels->getPendingMainLevel().valid())
    --m_FramesToFinish;
  if (m_FramesToFinish > 0)
  {
    // The camera is snapped on each remaining frame, so that it is already in place when the
    // screen opens.
    if (NextMainGameState* next = NextMainGameState::getInstancePtr())
      next->snapCamera();
  }
  else
  {
    // The last counted frame gives the game its speed back, hides the screen and ends the music.
    // It already returns false, and later calls stop at the first test, so this runs once per
    // load.
    setGameplayClockSpeed(1.0f);
    playSequence(kHideSequence);
    Tessel::Core::SoundSystem::stopExclusive(kMusicGroup);
  }
  return m_FramesToFinish > 0;
}
} // namespace Vantrel
