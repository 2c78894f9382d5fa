// The menu coming onto and leaving the game-state stack: the opening sequence of its start
// page, the pause-specific steps, and the teardown that hands the game back.
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCursor.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCorePostEffectConfig.h"
#include "TesselCoreRendererInterface.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTHardCodedGameplay.h"
#include "VTNextMainGameState.h"
#include "VTNextUIMenuMode.h"

#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Core::Cursor;
using Tessel::Core::GameStateManager;
using Tessel::Core::ObjectID;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace
{
// The clock the menu's world stops while it is open.
constexpr Name32 kGameClock{0xe95d30fcu};
constexpr Name32 kMenuCamera{0x68e80d06u};
constexpr Name32 kBlackoutShape{0xfb8b0bdbu};
constexpr Name32 kIntroBackdropShape{0x4c0e0d62u};
constexpr Name32 kMenuLoadingLevel{0x687aa501u};
constexpr Name32 kPostEffectObject{0x2e7d3ae9u};
constexpr Name32 kPauseMenuSound{0x66712c2fu};
constexpr Name32 kPauseOpenSound{0xd02e6cadu};

// Fields not set here, waitForDuration among them, keep the defaults of MenuCommand. A caller that
// needs another value changes the returned copy, as the scene turn in onActivate does.
MenuCommand makeCommand(int32_t p_Kind, int32_t p_Page, float p_Duration)
{
  MenuCommand command;
  command.kind = p_Kind;
  command.page = p_Page;
  command.duration = p_Duration;
  return command;
}

// With no input system the answer is 0, which the callers compare with the device constants like a
// real reading.
uint32_t lastInputDevice()
{
  return Tessel::Core::Globals::inputSystem != nullptr ? Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() : 0u;
}

// The action-driven main state's camera controller, while its camera lives.
Tessel::Core::InfluenceNodeControllerComponent* mainStateCameraController()
{
  if (!NextMainGameState::hasInstance())
    return nullptr;
  NextMainGameState& state = *NextMainGameState::getInstance();
  if (state.m_Camera.getLive() == nullptr)
    return nullptr;
  return state.m_CameraInfluence.getLive();
}
} // namespace

// Takes over the camera, cursor, clock and background plate, then queues the start page as
// commands instead of showing it at once. Whatever onDeactivate has to give back is read here
// before it is overwritten, so new steps must keep that order.
void UIMenu::onActivate()
{
  Tessel::Core::RendererInterface::onSceneReset();

  savedCameraName = Name32::Blank;
  if (Tessel::Core::InfluenceNodeControllerComponent* camera = mainStateCameraController())
  {
    savedCameraName = camera->m_DefaultCameraName;
    camera->m_DefaultCameraName = kMenuCamera;
  }

  if (Shape* interaction = MenuShapes::find(Name32("sheet_iactor")))
    interaction->setVisible(false);
  if (Shape* container = MenuShapes::find(containerId))
    container->setOrientation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  if (Shape* blackout = MenuShapes::find(kBlackoutShape))
  {
    blackout->setAlphaValue(0.0f);
    MenuShapes::animateAlpha(blackout, 0.0f, 0.1f);
  }

  // startPage is read here as it was on entry; PageNone and PageIntro are resolved only further
  // down.
  const bool cursorShown = startPage != PageIntro && lastInputDevice() == Tessel::Core::Next::InputSystem::kKeyboardAndMouseDevice;
  setCursorShown(cursorShown);
  Cursor::setVisible(cursorShown);
  Cursor::setLocked(false);

  ms_LastKeyCode = 0u;
  ms_LastKeyValue = 0.0f;

  GameState::onActivate();

  // The opening sequence starts with every page root hidden, so no page of an earlier visit stays
  // visible beside the new one.
  for (const ObjectID& root : pageRootIds)
  {
    if (Shape* page = MenuShapes::find(root))
      page->setVisible(false);
  }

  copyBindingTables();
  // Commands left in the queue would otherwise run ahead of the opening sequence.
  commandQueue.clear();

  // The resize handler is called by hand to fit the canvas to the present window; it also makes
  // the sheet visible.
  if (Application::hasInstance())
    onWindowSizeChanged(Application::getInstance()->getWindowSize());
  if (Shape* background = MenuShapes::find(sheetBackgroundId))
    background->setVisible(true);

  if (Tessel::Core::ClockManager* clocks = Tessel::Core::ClockManager::getInstance())
  {
    // The clock runs again through setGameClockPaused(false) in onDeactivate.
    if (Tessel::Core::Clock* clock = clocks->getClock(kGameClock))
      clock->stop();
  }

  if (Shape* overlay = MenuShapes::find(overlayId))
  {
    overlay->setVisible(true);
    overlay->setAlphaValue(1.0f);
    MenuShapes::animateAlpha(overlay, 0.0f, 0.2f);
  }

  if (GameStateManager* states = GameStateManager::getInstancePtr())
  {
    // Both plate values are read before the fade in starts, because onDeactivate writes them back.
    backgroundPlateAlpha = states->getBackgroundPlateColor().a;
    backgroundPlateVisible = states->isBackgroundPlateVisible() ? 1u : 0u;
    states->fadeIn(0.2f, Name32::Blank);
  }

  VantrelAppModule* module = appModule();
  // Only PageNone and PageIntro are resolved; another requested page is kept. A started game wins
  // over the skip setting, and with neither the intro is shown. PageNone during a running game
  // thus becomes PageMainIngame, which also selects the pause steps below.
  if (startPage == PageNone || startPage == PageIntro)
  {
    if (module != nullptr && module->getGameHasBeenStarted())
      startPage = PageMainIngame;
    else if (Application::hasInstance() && Application::getInstance()->getSkipStartScreen())
      startPage = PageMainStart;
    else
      startPage = PageIntro;
  }

  // The scene turns while the page fades in: only the fade holds the opening sequence, so the
  // page shows from the first frame after it.
  if (startPage != PageIntro)
  {
    // The turn takes 1.0 and the fade 0.2. If the queue waited for the turn as well, the page
    // would come that much later.
    MenuCommand turn = makeCommand(MenuCommand::TurnMenuScene, startPage, 1.0f);
    turn.waitForDuration = 0u;
    commandQueue.push_back(turn);
  }
  // The queue order matters: the page has to be built before it fades in, and it is enabled only
  // after it has been pushed. The sheet disabled by this first step is enabled again by the last,
  // so a new step belongs between the two.
  commandQueue.push_back(makeCommand(MenuCommand::DisableSheet, 0, 0.0f));
  commandQueue.push_back(makeCommand(MenuCommand::BuildPage, startPage, 0.0f));
  commandQueue.push_back(makeCommand(MenuCommand::FadeInPage, startPage, 0.2f));
  commandQueue.push_back(makeCommand(MenuCommand::PushPage, startPage, 0.0f));
  commandQueue.push_back(makeCommand(MenuCommand::EnablePage, startPage, 0.0f));
  commandQueue.push_back(makeCommand(MenuCommand::EnableSheet, 0, 0.0f));

  connectActivationHandlers();
  applyInputDeviceMode(lastInputDevice() == Tessel::Core::Next::InputSystem::kControllerDevice);

  // Both arrays share the index and need four entries. The loop runs after applyInputDeviceMode,
  // so the pad hints end up hidden whatever that call did to them.
  for (uint32_t index = 0u; index < 4u; ++index)
  {
    if (Shape* tab = MenuShapes::find(optionsTabIds[index]))
      tab->setVisible(true);
    if (Shape* hint = MenuShapes::find(padHintIds[index]))
      hint->setVisible(false);
  }

  // The condition groups as a module that exists and has rotation enabled; a missing module
  // therefore gives 0.75.
  swaySmoothTime = module != nullptr && module->isMenuRotationEnabled() ? 0.15f : 0.75f;

  if (startPage == PageIntro)
  {
    // The loop over the page roots has just hidden the intro root. It is shown again here at full
    // alpha, without waiting for the queued fade.
    for (const Name32 name : {pageRootIds[PageIntro].getName(), kIntroBackdropShape})
    {
      if (Shape* shape = MenuShapes::find(name))
      {
        shape->setVisible(true);
        shape->setAlphaValue(1.0f);
      }
    }
  }
  else if (Shape* background = MenuShapes::find(Name32("sheet_game_menu_bg")))
  {
    background->setAlphaValue(1.0f);
  }

  // A snapshot of the level on entry, 0 when there is no application.
  detailLevelAtActivation = Application::hasInstance() ? Application::getInstance()->getGeneralDetailLevel() : 0u;

  if (startPage == PageMainIngame)
  {
    Tessel::Core::Level::deactivateSceneRendering();
    Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
    const Name32 mainLevel = levels != nullptr ? levels->getMainLevelName() : Name32::Blank;
    // The name must be tested first: without a level manager it is Blank, and valid() has to turn
    // that down before levels is used.
    if (mainLevel.valid() && mainLevel != kMenuLoadingLevel && levels->getMainLevel() != nullptr)
      Tessel::Core::PostEffectConfig::updateRendererData(levels->getMainLevel()->getByName(kPostEffectObject));
    UINext::enterMenuMode(kPauseMenuSound);
    Tessel::Core::SoundSystem::playUISound(kPauseOpenSound, false);
  }

  if (Application::hasInstance() && Application::getInstance()->getSettingsManager() != nullptr)
    savedSettingsHash = Application::getInstance()->getSettingsManager()->calculateSettingsHash();
}

// Gives back what onActivate took. Several steps, such as leaving the menu mode and reactivating
// scene rendering, run for each start page, although their counterparts run only for
// PageMainIngame.
void UIMenu::onDeactivate()
{
  Tessel::Core::RendererInterface::onSceneReset();
  // Only a camera the menu took over gets its own back: one that came alive while the menu was
  // up keeps what it has.
  Tessel::Core::InfluenceNodeControllerComponent* camera = mainStateCameraController();
  if (camera != nullptr && camera->m_DefaultCameraName == kMenuCamera)
    camera->m_DefaultCameraName = savedCameraName;
  savedCameraName = Name32::Blank;
  UINext::leaveMenuMode();
  if (Shape* interaction = MenuShapes::find(Name32("sheet_iactor")))
    interaction->setVisible(true);
  // The main state receives the address of the menu's own document, not a copy. It sees later
  // edits of that document, and the menu must outlive this use.
  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->m_InputBindingsDocument = &bindingsDocument;
  if (HardCodedGameplay::hasInstance())
    HardCodedGameplay::getInstance()->buildButtonImageMaps();
  slotScrollOffset = 0u;
  for (const ObjectID* id : {&sheetId, &sheetBackgroundId, &loadingHintId})
  {
    if (Shape* shape = MenuShapes::find(*id))
      shape->setVisible(false);
  }
  lastOptionsPage = 0u;
  setGameClockPaused(false);
  disconnectActivationHandlers();
  if (ShapeManager* shapes = ShapeManager::getInstancePtr())
  {
    // The hovered entry loses its highlight while its page is still on the menu's stack.
    if (Shape* hovered = shapes->getShapeCursorIsOver())
      setEntryHighlight(hovered, false);
  }
  popAllMenuPages();
  if (Shape* dialog = MenuShapes::find(dialogId))
    dialog->setVisible(false);
  dialogMode = 0u;
  for (ObjectID& focus : pageLastFocusIds)
    focus.setName(Name32::Blank);
  if (GameStateManager* states = GameStateManager::getInstancePtr())
  {
    // Only the alpha comes from the saved state. Red, green and blue are read afresh, so a colour
    // change made while the menu was open survives.
    glm::vec4 plate = states->getBackgroundPlateColor();
    plate.a = backgroundPlateAlpha;
    states->setBackgroundPlateColor(plate);
    states->setBackgroundPlateVisible(backgroundPlateVisible != 0u);
  }
  if (ShapeManager* shapes = ShapeManager::getInstancePtr())
    shapes->onInputBindingsChanged();
  GameState::onDeactivate();
  Tessel::Core::Level::reactivateSceneRendering();
}

void UIMenu::onApplicationShutdown() {}

void UIMenu::onPushedOntoStack()
{
  // Activation comes before the event, so a listener finds the menu already set up.
  onActivate();
  fireEvent(EventPushed, new Tessel::Core::EventArgs(this, Name32::Blank, 0u));
}

void UIMenu::onPoppedFromStack(Tessel::Core::GameState*)
{
  // A menu that was deactivated earlier is not torn down a second time; the event is fired in both
  // cases.
  if (isActive())
    onDeactivate();
  fireEvent(EventPopped, new Tessel::Core::EventArgs(this, Name32::Blank, 0u));
}

void UIMenu::prepareDeactivation() {}

bool UIMenu::isReadyForDeactivation()
{
  return true;
}

void UIMenu::onWindowSizeChanged(const Tessel::Core::Rect2D& p_Rect)
{
  Shape* sheet = MenuShapes::find(sheetId);
  if (sheet == nullptr)
    return;
  sheet->setVisible(true);
  auto* layout = sheet->getComponentByName<Tessel::UI3D::SheetComponent>();
  if (layout == nullptr)
    layout = static_cast<Tessel::UI3D::SheetComponent*>(sheet->addComponent(Tessel::UI3D::SheetComponent::getComponentTypeName()));
  // A zero width or height has no usable aspect ratio, so the layout keeps the resolution it had.
  if (layout == nullptr || p_Rect.width == 0u || p_Rect.height == 0u)
    return;
  const float aspect = static_cast<float>(p_Rect.width) / static_cast<float>(p_Rect.height);
  // Screens narrower than 16:9 get a taller virtual canvas, so that nothing is cut at the sides.
  layout->setNativeResolution(aspect >= 1.7777778f ? glm::vec2(1920.0f, 1080.0f) : glm::vec2(1920.0f, 1920.0f / aspect));
}
} // namespace Vantrel
