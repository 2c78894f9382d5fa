/*
 * Drives the menu frame by frame: updateMenu polls the input device, the platform's content rules,
 * the master server and background loading, and turns what it finds into dialogs, page changes and
 * widget states. An empty commandQueue and isMenuIdle act as gates, so that an automatic dialog
 * does not cut into a page change or another dialog. A dialog that waits for something names its
 * needs in waitConditions; updateMenu renews conditionFlags in each frame and answerWaitingDialog
 * compares the two. The container's lean is a spring whose resting yaw comes from setSceneTurn and
 * whose speed is carried from frame to frame.
 */
#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCursor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInterpolator.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreResourcePackage.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreWin32ControllerInput.h"
#include "TesselNetworkingMasterserverConnection.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTShapeAccess.h"
#include "VTUIMenu.h"
#include "VTUIMenuShapes.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Foundation::String;
using Tessel::Networking::MasterserverConnection;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace VTUIMenuUpdate
{
constexpr uint32_t kAnimationMode = 10u;
constexpr uint32_t kUgcUnavailable = 0u;
constexpr uint32_t kUgcRestricted = 2u;
constexpr uint32_t kUgcBlocked = 3u;
// These four are bits, used in both conditionFlags (what holds now) and waitConditions (what the
// open dialog needs), so a new condition needs a free bit of its own in the uint8_t.
constexpr uint8_t kConditionNoLoading = 1u;
constexpr uint8_t kConditionSaveLockReleased = 2u;
constexpr uint8_t kConditionController = 4u;
constexpr uint8_t kConditionServerUsable = 8u;
// Seconds on the intro sequence's own clock, not on menuClock; updateIntroTiming picks between
// this limit and the Japanese one.
constexpr float kIntroLimitSeconds = 12.0f;
constexpr float kIntroLimitSecondsJapanese = 15.0f;
const Name32 kSecondIntroSequence(0x2a7c5f90u);
const Name32 kRightStickAction(0x79efdf78u);
const Name32 kServerErrorText(0xbab716d0u);
const Name32 kOnlineTermsButtonText(0xccc444b2u);
const Name32 kWaitingMainEntry(0xb53edd55u);
const Name32 kDialogConfirmButton(0x3bfa6d47u);
const Name32 kOnlineButton(0xbfc78acau);

// The hint line's texts by mask bit.
const Name32 kHintTexts[] = {
    Name32(0x0988ed71u), Name32(0x89c2d961u), Name32(0x84fc39f8u), Name32("ID_GUI_MENU_LEGEND_SELECT"),
    Name32(0x82ef399du), Name32("ID_GUI_MENU_LEGEND_RESET_TO_DEFAULTS"), Name32("ID_GUI_MENU_LEGEND_UNDO_CHANGES"),
    Name32("ID_GUI_MENU_LEGEND_CUSTOMIZE"), Name32("ID_GUI_MENU_LEGEND_DELETE"), Name32("ID_GUI_MENU_LEGEND_CANCEL"),
    Name32("ID_GUI_MENU_LEGEND_UNBIND"), Name32("ID_GUI_MENU_LEGEND_BACK"), Name32(0x0f27f3b2u),
};

// Null without an application, and also when the running module is of another type, because the
// dynamic_cast then fails. Callers have to test the result, and treat null as the default setup:
// online features shown, rotation off, save lock released.
VantrelAppModule* gameModule()
{
  if (!Application::hasInstance())
    return nullptr;
  return dynamic_cast<VantrelAppModule*>(Application::getInstance()->getApplicationModule());
}

uint32_t lastDeviceType()
{
  return Tessel::Core::Globals::inputSystem != nullptr ? Tessel::Core::Globals::inputSystem->getInputDeviceTypeUsedLast() : 0u;
}

// Without a platform context, content counts as available, so neither the restriction notices nor
// the connecting box are triggered by its absence.
uint32_t ugcAvailability()
{
  Tessel::Core::PlatformContext* platform = Tessel::Core::PlatformContext::getInstancePtr();
  return platform != nullptr ? platform->getUGCAvailability() : Tessel::Core::PlatformContext::kUGCAvailable;
}

bool isJapanese()
{
  return Application::hasInstance() && Application::getInstance()->getGameLanguageText() == "japanese";
}

// Accepts null, which lets updateOnlineButton pass a child lookup straight in.
void setShapeText(Shape* p_Shape, Name32 p_TextId)
{
  if (p_Shape == nullptr)
    return;
  if (auto* text = p_Shape->getComponentByName<Tessel::UI3D::TextComponent>())
    text->setLocalizedStringID(p_TextId);
}

// One critically damped spring step toward the target; the rate is kept between frames.
float springStep(float p_Current, float p_Target, float& p_Velocity, float p_SmoothTime, float p_Seconds)
{
  // Example from rest at 0 toward 1 with a smooth time of 0.25 and a frame of 0.016 s: omega is 8,
  // x is 0.128 and e about 0.880. The result is about 0.007 and the stored velocity about 0.90, so
  // the motion starts gently and gathers speed over the next frames.
  const float omega = 2.0f / p_SmoothTime;
  const float x = omega * p_Seconds;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = p_Current - p_Target;
  const float temp = (p_Velocity + omega * change) * p_Seconds;
  p_Velocity = (p_Velocity - omega * temp) * e;
  return p_Target + (change + temp) * e;
}
} // namespace VTUIMenuUpdate

using namespace VTUIMenuUpdate;

// The gate for dialogs the player did not ask for: no command pending, no dialog open, and the
// intro and press-start pages left behind. Test it again before each such dialog, since the one
// before may have ended the idle state.
bool UIMenu::isMenuIdle() const
{
  const int32_t page = getCurrentMenuPage();
  return commandQueue.empty() && dialogMode == 0u && page != PagePressStart && page != PageIntro;
}

// The order of the steps matters. Commands queued by steps 2 to 5 get their first run in step 8 of
// the same frame, while those queued by steps 12 to 15 wait for the next one. Step 12 must come
// before step 15, which judges the waiting dialog by this frame's conditions.
unsigned int UIMenu::updateMenu(float p_Seconds, Tessel::Core::JobData*)
{
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  VantrelAppModule* module = gameModule();
  const uint32_t device = lastDeviceType();
  const bool gamepad = device == Tessel::Core::Next::InputSystem::kControllerDevice;

  // 1. Hovering follows the mouse unless the pad drives the cursor.
  if (shapes != nullptr && !gamepad)
    shapes->onCursorMoved(glm::vec2(static_cast<float>(Tessel::Core::Cursor::getPositionX()),
                                    static_cast<float>(Tessel::Core::Cursor::getPositionY())));

  // 2. Deferred dialogs, one at a time and only while nothing else is going on.
  runDeferredDialogs();

  // 3. The platform's rules for content other players made.
  const uint32_t ugc = ugcAvailability();
  // Losing availability rearms the notice, so a restriction that is found after the next check is
  // announced again.
  if (ugc == kUgcUnavailable)
    contentRestrictionShown = 0u;
  if (MasterserverConnection::getState() == MasterserverConnection::StateOnline && ugc == kUgcRestricted &&
      contentRestrictionShown == 0u && isMenuIdle())
  {
    Tessel::Core::PlatformContext* platform = Tessel::Core::PlatformContext::getInstancePtr();
    // The platform's own notification comes first; the menu's notice is the fallback when there is
    // no platform or it reports false.
    if (platform == nullptr || !platform->showUGCRestrictionNotification())
      showContentRestrictedNotice();
    // Set whichever of the two was used, otherwise the notice would return in each idle frame.
    contentRestrictionShown = 1u;
  }
  if (ugc == kUgcBlocked)
  {
    MasterserverConnection::disconnect();
    // The block lasts for many frames: the error is shown once, not stacked every frame.
    if (dialogMode == 0u && commandQueue.empty())
      showServerErrorNotice(kServerErrorText);
    // Clears the connection's own reason before step 4 looks at it, so that the block does not
    // produce a second error dialog.
    MasterserverConnection::resetFailureStringID();
  }

  // 4. A failed connection tells the player why.
  if (MasterserverConnection::getFailureStringID().valid() && isMenuIdle())
  {
    // The id has to be read before it is reset; the reset then keeps the same failure from being
    // shown again in the next idle frame.
    showServerErrorNotice(MasterserverConnection::getFailureStringID());
    MasterserverConnection::resetFailureStringID();
  }

  // 5. The controller tab follows the connected pads.
  const uint32_t controllers = Tessel::Core::Win32ControllerInput::getConnectedControllerCount();
  if (Shape* controllerTab = MenuShapes::byId(optionsTabIds[2]))
  {
    if (controllers > 0u)
    {
      controllerTab->setEnabledState(1u);
      controllerTab->setAlphaValue(1.0f);
    }
    else
    {
      // With the last pad gone, the mouse and keyboard take over as the current device, or the
      // menu would go on showing controller hints and hiding the pointer.
      if (gamepad && Tessel::Core::Globals::inputSystem != nullptr)
        Tessel::Core::Globals::inputSystem->setInputDeviceTypeUsedLast(
            Tessel::Core::Next::InputSystem::kKeyboardAndMouseDevice);
      controllerTab->setEnabledState(0u);
      controllerTab->setAlphaValue(0.25f);
      // Once, when the controller's page has opened: queued in every frame of its page change,
      // the replacements would chain a page change per frame and hold the menu's keys.
      if (getCurrentMenuPage() == PageOptionsControls && commandQueue.empty())
        showOptionsPage(PageOptionsControlsMouse);
      controlsTabPage = PageOptionsControlsMouse;
    }
  }
  // Asked again rather than taken from gamepad above, because step 5 may just have switched the
  // device.
  const bool gamepadNow = lastDeviceType() == Tessel::Core::Next::InputSystem::kControllerDevice;

  // 6.
  menuClock += p_Seconds;

  // 7. The pointer shows only where the mouse picks entries.
  Tessel::Core::Cursor::setVisible(getCurrentMenuPage() != PageIntro && startPage != PageIntro &&
                                   lastDeviceType() == Tessel::Core::Next::InputSystem::kKeyboardAndMouseDevice);
  Tessel::Core::Cursor::setTypeVisibilityFlags(2u);

  // 8.
  runCommandQueue(p_Seconds);

  // 9. The hint line is redrawn once its delay has run out.
  if (inputHintDelay > 0.0f)
  {
    // The redraw happens in the one frame that crosses zero: 0.010 s left minus a 0.016 s frame
    // gives -0.006, the hint is drawn, and the outer test then fails until a new delay is set.
    inputHintDelay -= p_Seconds;
    if (inputHintDelay <= 0.0f)
      updateInputHint(inputHintMask);
  }

  // 10. The intro holds at its limit until the game's data have loaded.
  updateIntroTiming();

  // 11. Background loading.
  const bool loading = Tessel::Core::ResourceManagerRegistry::getBackgroundLoadingActive();
  if (loading)
    conditionFlags = static_cast<uint8_t>(conditionFlags & ~kConditionNoLoading);
  else
  {
    conditionFlags = static_cast<uint8_t>(conditionFlags | kConditionNoLoading);
    // Loading has ended, so a notification held back for it starts over; clearing the id limits
    // this to one restart.
    if (loadingNotificationId != 0u)
    {
      restartMenuNotification(loadingNotificationId);
      loadingNotificationId = 0u;
    }
  }

  // 12. What a waiting dialog may wait for.
  const uint32_t serverState = MasterserverConnection::getState();
  const uint32_t ugcNow = ugcAvailability();
  auto setCondition = [this](uint8_t p_Bit, bool p_Set)
  { conditionFlags = static_cast<uint8_t>(p_Set ? (conditionFlags | p_Bit) : (conditionFlags & ~p_Bit)); };
  // Usable means settled, not online: StateOffline sets the bit too, so a dialog waiting for the
  // server also ends when the connection attempt fails.
  setCondition(kConditionServerUsable, serverState != MasterserverConnection::StateConnecting && ugcNow != kUgcUnavailable);
  // Without a game module there is no lock to wait for, so the bit is set and a dialog cannot hang
  // on it.
  setCondition(kConditionSaveLockReleased, module == nullptr || module->saveGameLockReleased());
  setCondition(kConditionController, controllers > 0u);
  if (controllers == 0u && gamepadNow)
  {
    // A dialog that itself waits for a controller is left open; others are backed out of to make
    // room for the wait box.
    if (dialogMode != 0u && (waitConditions & kConditionController) == 0u)
      goBack();
    // dialogMode and the queue are tested afresh because goBack may have changed them. If the
    // dialog is still closing, the box comes in a later frame.
    if (dialogMode == 0u && commandQueue.empty() && Tessel::Core::Win32ControllerInput::getConnectedControllerCount() == 0u)
      showControllerWaitBox();
  }

  // 13. The front end waits for the master server before it offers online play.
  if (getCurrentMenuPage() == PageMainStart && isMenuIdle() &&
      (serverState == MasterserverConnection::StateConnecting || ugcNow == kUgcUnavailable))
    showConnectingWaitBox();

  // 14. A new game may not start while a settings or bindings write runs.
  if (getCurrentMenuPage() == PageNewGame && commandQueue.empty() && saveWriteBusy != 0u)
    showWriteWaitBox();

  // 15. A waiting dialog answers itself once everything it waits for is there.
  answerWaitingDialog();

  // 16.
  if (isActive())
  {
    if (Shape* hint = MenuShapes::byId(loadingHintId))
      hint->setVisible(true);
  }

  // 17. The container leans after the cursor unless it is being turned or the intro plays.
  Shape* container = MenuShapes::byId(containerId);
  // setSceneTurn animates the same orientation, and the sway would overwrite that animation's
  // values in each frame, so it pauses until the turn is done.
  if (container != nullptr && !container->isPropertyAnimated(Name32("Orientation")) && getCurrentMenuPage() != PageIntro)
    updateContainerSway(container, p_Seconds);

  // 18.
  updateNotificationDisplay(p_Seconds);

  // 19. The intro ends when both of its sequences have stopped.
  if (getCurrentMenuPage() == PageIntro && commandQueue.empty())
  {
    Tessel::Core::TimedActionSequenceManager* sequences = Tessel::Core::TimedActionSequenceManager::getInstance();
    if (!sequences->isActionSequencePlaying(introSequenceName) && !sequences->isActionSequencePlaying(kSecondIntroSequence))
      openMenuPage(PagePressStart, 4u);
  }

  // 20. The master server's state line.
  if (Shape* status = MenuShapes::byId(onlineStatusId))
  {
    // A server state other than the three handled here leaves the previous text standing.
    if (auto* text = status->getComponentByName<Tessel::UI3D::TextComponent>())
    {
      // A blank id shows no text and lets the state's text come back once the features show.
      if (module != nullptr && module->getHideOnlineFeatures())
        text->setLocalizedStringID(Name32());
      else if (serverState == MasterserverConnection::StateOffline)
        text->setLocalizedStringID(Name32("ID_GUI_MENU_SERVER_OFFLINE"));
      else if (serverState == MasterserverConnection::StateConnecting)
        text->setLocalizedStringID(Name32("ID_GUI_MENU_SERVER_CONNECTING"));
      else if (serverState == MasterserverConnection::StateOnline)
        text->setLocalizedStringID(Name32("ID_GUI_MENU_SERVER_ONLINE"));
    }
  }

  // 21. The front end's online button.
  if (getCurrentMenuPage() == PageMainStart)
    updateOnlineButton(serverState);

  return 0u;
}

// Turns requests noted earlier into dialogs, in a fixed order of priority. Each test asks
// isMenuIdle again, so once a dialog occupies the menu the remaining flags stay set and get their
// turn in later frames.
void UIMenu::runDeferredDialogs()
{
  if (deferredInfoDialog != 0u && isMenuIdle())
  {
    showDeferredInfoNotice();
    deferredInfoDialog = 0u;
  }
  if (deferredSaveNotice != 0u && isMenuIdle())
  {
    showPlainNotice();
    deferredSaveNotice = 0u;
  }
  if (deferredSettingsResetDialog != 0u && isMenuIdle())
  {
    askCorruptedSettings();
    deferredSettingsResetDialog = 0u;
  }
  if (deferredBindingsResetDialog != 0u && isMenuIdle())
  {
    askCorruptedBindings();
    deferredBindingsResetDialog = 0u;
  }
  Tessel::Core::SettingsManager* settings = Tessel::Core::SettingsManager::getInstancePtr();
  // The terms also wait until a running settings sync has finished; with no settings manager there
  // is nothing to wait for.
  if (deferredOnlineTerms != 0u && isMenuIdle() && (settings == nullptr || !settings->isSyncing()))
  {
    askAcceptOnlineTerms();
    deferredOnlineTerms = 0u;
  }
  if (Application::hasInstance() && Application::getInstance()->requiresRestart() && isMenuIdle())
  {
    // The request is taken back as the notice is shown, so it appears once per request. While the
    // menu is busy the request is left pending.
    Application::getInstance()->resetRestartRequest();
    showRestartNotice();
  }
}

void UIMenu::updateIntroTiming()
{
  if (getCurrentMenuPage() != PageIntro)
    return;
  Tessel::Core::TimedActionSequenceInstance* intro =
      Tessel::Core::TimedActionSequenceManager::getInstance()->getActionSequenceInstance(introSequenceName);
  if (intro == nullptr)
    return;
  // Example with the 12 s limit: the last frame stood at 11.99 and this one at 12.01, so the
  // sounds stop now. In the next frame introSequenceTime is already above the limit and they are
  // not stopped again.
  const float limit = isJapanese() ? kIntroLimitSecondsJapanese : kIntroLimitSeconds;
  const float time = intro->getCurrentTime();
  // The intro's music must not run on into the held picture.
  if (time > limit && introSequenceTime <= limit)
    Tessel::Core::SoundSystem::stopAllSounds();
  // Stored after the comparison above, which needs the previous frame's time to notice the
  // crossing.
  introSequenceTime = time;
  if (time >= limit)
  {
    const bool loading = Tessel::Core::ResourceManagerRegistry::getBackgroundLoadingActive();
    // Called in each frame from the limit on, so the hold is lifted in the first frame that finds
    // loading finished.
    intro->setHold(loading, loading ? 1.0f : 0.0f);
  }
}

// Confirms a dialog on the player's behalf once all its needed bits are set. With waitConditions 9
// (no loading and server usable), flags of 13 give 13 & 9 = 9 and it is answered, while flags of 5
// give 1 and it keeps waiting. Zero means that the dialog waits for nothing and is left to the
// player.
void UIMenu::answerWaitingDialog()
{
  if ((dialogMode != 1u && dialogMode != 2u) || waitConditions == 0u ||
      (conditionFlags & waitConditions) != waitConditions || !commandQueue.empty())
    return;
  if (dialogMode == 1u && getCurrentMenuPage() == PageMainStart)
  {
    Shape* entry = MenuShapes::byId(Tessel::Core::ObjectID(kWaitingMainEntry));
    // If the entry can be used, the focus goes to it once the dialog closes: it becomes the page's
    // default, and the first confirm command is replaced by a cursor move to it. This has to
    // happen before the confirm button is activated below, which is what answers the dialog.
    if (entry != nullptr && entry->getEnabledState() == 1u)
    {
      pageDefaultFocusIds[PageMainStart] = Tessel::Core::ObjectID(kWaitingMainEntry);
      if (!dialogConfirmCommands.empty())
        dialogConfirmCommands.front() = makeMenuCommand(MenuCommand::MoveCursorToShape, kWaitingMainEntry, 0.0f);
    }
  }
  activateMenuItem(kDialogConfirmButton, true);
  // Ends the wait, so the same dialog is not confirmed a second time in the next frame.
  waitConditions = 0u;
}

void UIMenu::updateOnlineButton(uint32_t p_ServerState)
{
  const VantrelAppModule* module = gameModule();
  Shape* root = MenuShapes::byId(pageRootIds[PageMainStart]);
  Shape* first = root != nullptr ? root->getChildShapeByIndex(0u) : nullptr;
  Shape* button = first != nullptr ? first->findChildByName(kOnlineButton) : nullptr;
  if (button == nullptr)
    return;
  // A missing module counts as features shown.
  const bool shown = module == nullptr || !module->getHideOnlineFeatures();
  button->setVisible(shown);
  button->setEnabledState(shown ? 2u : 0u);
  button->setAlphaValue(shown ? 1.0f : 0.0f);
  // Being online decides first, whatever the terms say. In the other states the label offers to go
  // online if the terms were accepted, and otherwise stays with the terms text.
  Name32 label(kOnlineTermsButtonText);
  if (p_ServerState == MasterserverConnection::StateOnline)
    label = Name32("ID_GUI_MENU_GO_OFFLINE");
  else if (module != nullptr && module->isOnlineTermsAccepted())
    label = Name32("ID_GUI_MENU_GO_ONLINE");
  setShapeText(button->getChildShapeByIndex(0u), label);
}

// Leans the container by moving its rotation one spring step toward a target rebuilt from scratch
// in each frame. Leans therefore do not add up: without the rotation option the target falls back
// to the resting yaw as soon as the mouse and stick are still.
void UIMenu::updateContainerSway(Shape* p_Container, float p_Seconds)
{
  VantrelAppModule* module = gameModule();
  const bool rotation = module != nullptr && module->isMenuRotationEnabled();
  // 1.
  const glm::vec3 current = p_Container->getRotationAngles();
  // 2.
  swayTarget = {0.0f, swayYawLimit, 0.0f};
  // 3. The mouse's movement and the right stick lean the container; not while a key is captured.
  glm::vec2 offset(0.0f);
  if (bindingCaptureActive == 0u && Tessel::Core::Globals::inputSystem != nullptr)
  {
    // The first component turns about the horizontal axis, so it takes the vertical movement.
    const glm::vec2 mouse = Tessel::Core::Globals::inputSystem->getMouseAxisDelta();
    // Starts at zero so that the stick adds nothing if the poll leaves the value untouched.
    glm::vec2 stick(0.0f);
    Tessel::Core::Globals::inputSystem->pollActionIDValue(kRightStickAction, stick);
    offset = glm::vec2(mouse.y + stick.y, mouse.x + stick.x);
  }
  // The vertical look inversion is the camera's x axis, the horizontal one its y axis.
  if (module == nullptr || !module->getCameraXAxisInverted())
    offset.x = -offset.x;
  if (module == nullptr || !module->getCameraYAxisInverted())
    offset.y = -offset.y;
  // 4.
  swaySmoothTime = rotation ? 0.25f : 0.75f;
  // 5. With the rotation option the container faces the point the cursor looks at.
  if (rotation)
  {
    // Clamping keeps the cursor's share of the offset within -0.5 to 0.5, which is at most 0.05 of
    // rotation after the factor in step 6.
    const float cursorX = std::clamp(Tessel::Core::Cursor::getRelativePositionX(), 0.0f, 1.0f);
    const float cursorY = std::clamp(Tessel::Core::Cursor::getRelativePositionY(), 0.0f, 1.0f);
    float pageValue = cursorX;
    if (lastDeviceType() == Tessel::Core::Next::InputSystem::kControllerDevice)
    {
      // On the pad a fixed value per page replaces the cursor's horizontal position, so the
      // container turns with the page that is open. The range tests rely on the order of the page
      // constants: a page inserted between two of them falls into that range.
      const int32_t page = getCurrentMenuPage();
      if ((page >= PageNone && page <= PageMainIngame) || page == PageOptionsPc)
        pageValue = 0.5f;
      else if (page >= PageLoadGame && page <= PageNewGame)
        pageValue = cursorX;
      else if (page == PageOptionsGameplay)
        pageValue = 0.0f;
      else if (page == PageOptionsVideo || page == PageOptionsVideoAdvanced)
        pageValue = 0.33f;
      else if (page == PageOptionsAudio)
        pageValue = 0.66f;
      else if (page >= PageOptionsControls && page <= PageBindingsController)
        pageValue = 1.0f;
      else
        pageValue = 0.5f;
    }
    // The middle of the screen is neutral. With no movement and the cursor at the left edge, the
    // second component is 0.5 - 0 = 0.5 and adds 0.05 to the yaw; on the audio page with a pad it
    // is 0.5 - 0.66 = -0.16 and adds -0.016.
    offset = glm::vec2(0.5f - (offset.x + cursorY), 0.5f - (offset.y + pageValue));
  }
  // 6.
  swayTarget[0] += 0.1f * offset.x;
  swayTarget[1] += 0.1f * offset.y;
  // 7.
  const glm::vec3 target(swayTarget[0], swayTarget[1], swayTarget[2]);
  // Close enough to rest, the container is not touched. The second test guards springStep, which
  // divides by the smooth time.
  if (glm::length(target - current) <= 0.001f || swaySmoothTime <= 0.0f)
    return;
  glm::vec3 next;
  for (int axis = 0; axis < 3; ++axis)
    next[axis] = springStep(current[axis], target[axis], swayVelocity[static_cast<size_t>(axis)], swaySmoothTime, p_Seconds);
  // The new angles are also the state of the spring: the next frame reads them back as current,
  // while swayVelocity holds the speed of each axis.
  p_Container->setRotation(next);
}

// Turns the container to a new resting yaw and shifts it sideways to match, both over p_Duration.
// The yaw is stored even if the container is not found, so the sway uses it later.
void UIMenu::setSceneTurn(float p_Duration, float p_Angle)
{
  swayYawLimit = p_Angle;
  Shape* container = MenuShapes::byId(containerId);
  if (container == nullptr)
    return;
  VantrelAppModule* module = gameModule();
  // With the rotation option no orientation animation is started; the sway's spring carries the
  // container to the new yaw by itself. Otherwise the animation does the turn and the sway resumes
  // at the same yaw.
  if (module == nullptr || !module->isMenuRotationEnabled())
  {
    const glm::quat turn = glm::quat(glm::vec3(0.0f, p_Angle, 0.0f));
    MenuShapes::animate(container, "Orientation", Tessel::Foundation::NonRTTIAny(turn, Name32::Blank), p_Duration);
  }
  // The shift is proportional to the angle: 0.5 gives an x of about 0.143, and an angle of 0
  // brings the container back to the middle.
  const Tessel::Math2::UVector2 position{p_Angle * 0.2864789f, 0.0f, 0.0f, 0.0f};
  MenuShapes::animate(container, "Position", Tessel::Foundation::NonRTTIAny(position, Name32::Blank), p_Duration);
}

// Shows the actions in p_Mask as one line of text for a controller, or as clickable buttons for
// other devices. Bit n stands for entry n of kHintTexts, and the button table below uses the same
// numbering, so both must change together.
void UIMenu::updateInputHint(uint32_t p_Mask)
{
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  const bool hovered = shapes != nullptr && shapes->getShapeCursorIsOver() != nullptr;
  Shape* bar = MenuShapes::byId(inputHintBarId);
  if (lastDeviceType() == Tessel::Core::Next::InputSystem::kControllerDevice)
  {
    if (Shape* buttons = shapeNamed("game_menu_buttons"))
      buttons->setVisible(false);
    Shape* hintText = MenuShapes::byId(inputHintTextId);
    if (bar != nullptr)
      bar->setVisible(true);
    if (hintText != nullptr)
      hintText->setVisible(true);
    MenuShapes::animateAlpha(bar, p_Mask != 0u && hovered ? 1.0f : 0.0f, 0.15f);
    // The text is left as it was, so the old line stays readable while the bar fades out.
    if (!hovered)
      return;
    String line;
    for (uint32_t bit = 0u; bit < sizeof(kHintTexts) / sizeof(kHintTexts[0]); ++bit)
    {
      // A mask of 0x808 has bits 3 and 11 set and gives the select text followed by the back text,
      // each with trailing spaces as a separator.
      if ((p_Mask & (1u << bit)) != 0u)
        line += Tessel::UI3D::TextComponent::getLocalizedStringFromName(kHintTexts[bit]) + "            ";
    }
    if (p_Mask != 0u && hintText != nullptr)
    {
      if (auto* text = hintText->getComponentByName<Tessel::UI3D::TextComponent>())
        text->setText(line, true);
    }
    return;
  }
  MenuShapes::animateAlpha(bar, 0.0f, 0.15f);
  const struct
  {
    const char* name;
    bool shown;
  } buttons[] = {
      {"game_menu_buttons", p_Mask != 0u},
      {"game_menu_btn_back", (p_Mask & (1u << 11u)) != 0u},
      {"game_menu_btn_reset", (p_Mask & (1u << 5u)) != 0u},
      {"game_menu_btn_undo", (p_Mask & (1u << 6u)) != 0u},
      {"game_menu_btn_customize", (p_Mask & (1u << 7u)) != 0u},
  };
  // The parent game_menu_buttons is shown for any nonzero mask, even one without a button of its
  // own, such as bit 3 alone.
  for (const auto& button : buttons)
  {
    if (Shape* shape = shapeNamed(button.name))
      shape->setVisible(button.shown);
  }
}
} // namespace Vantrel
