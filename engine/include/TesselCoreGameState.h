#pragma once
// Game states and AI behaviours, created by name through the factories of their managers.
//
// A game state is made by the GameStateManager from the factory registered under its name
// (one object per name) and is pushed and popped on the manager's stack by that name. Each
// state binds its per-frame update as a job in its constructor; the application runs the
// jobs of the active states once per frame, bottom of the stack first; the active state is the
// one in front (a push deactivates the state it covers, a pop activates the one that becomes
// the top again).

#include "TesselCoreAIBehavior.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreFunctor.h"
#include "TesselCoreKeyEventArgs.h"
#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCoreObjectManager.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <functional>
#include <map>
#include <glm/vec4.hpp>
#include <vector>

namespace Tessel::Core
{
class Clock;
// The window's client rectangle: width, height, then the position.
struct Rect2D
{
  uint32_t width = 0u;
  uint32_t height = 0u;
  int32_t x = 0;
  int32_t y = 0;
};

class TaskDesc : public ObjectDesc
{
public:
  explicit TaskDesc(const Foundation::Name32& p_Name) : ObjectDesc(p_Name) {}
};

class GameState : public Object
{
public:
  using UpdateJob = std::function<void(float p_Seconds)>;
  // The task's job: (time step, job data) -> the engine's job result.
  using JobFunctorBase = Functor2<unsigned int, float, JobData*>;

  // Named after the description (blank without one).
  explicit GameState(const TaskDesc* p_Desc);
  // Destroys the job functor it owns.
  ~GameState() override;

  Foundation::Name32 getTypeName() const override;

  // Fired on the state by states that announce their pushes and pops (the manager itself
  // fires neither).
  static const Foundation::Name32 EventPushed;
  static const Foundation::Name32 EventPopped;
  // Fired on the state by the manager when it leaves the stack (after onDeactivate).
  static const Foundation::Name32 EventDeactivated;

  virtual void onActivate() {}
  virtual void onDeactivate() {}
  // The deactivation told which state becomes active (null: none); a state that needs it
  // overrides this one. The active flag is still set during the call.
  virtual void onDeactivate(GameState* p_Next) { onDeactivate(); }
  // The application is shutting down (before the stack is emptied).
  virtual void onApplicationShutdown() {}
  // The manager's push and pop go through these: by default a push activates the state and a
  // pop deactivates it (told the state that becomes active, null: none). The manager calls the
  // pop's only for a state still active: a covered state was deactivated when it was covered.
  virtual void onPushedOntoStack() { onActivate(); }
  virtual void onPoppedFromStack(GameState* p_Next) { onDeactivate(p_Next); }
  // Before a pop the manager asks the top state to wind down, then whether it may go; a state
  // that is not ready stays on the stack.
  virtual void prepareDeactivation() {}
  virtual bool isReadyForDeactivation() { return true; }
  virtual void initInputBindings() {}
  virtual void onWindowSizeChanged(const Rect2D& p_Rect) {}
  // An input-binding file of that name changed on disk.
  virtual void onInputBindingsFileChanged(const Foundation::String& p_BindingsName) {}
  // The action input system delivers the enabled actions of the active binding set to the
  // top state: an action with its event flags (bit 0: queued again by the game) and value,
  // a polled input with its value, and a change of the input device type. True: handled.
  virtual bool onInputAction(Foundation::Name32 p_Action, uint32_t p_Flags, float p_Value) { return false; }
  virtual bool onInputPushed(Foundation::Name32 p_Action, float p_Value) { return false; }
  virtual bool onInputDeviceChanged(uint32_t p_DeviceType) { return false; }
  // A raw key (InputSystem's key codes) pressed or released that no conversation took. True:
  // handled.
  virtual bool onKeyEvent(uint32_t p_KeyCode, bool p_Down) { return false; }
  // The same keys through the live virtual-key mapping (InputSystem::processKeyEvent): a
  // press (or a held key's repeat), a release, and a click (a release soon after the press);
  // cursor movements and wheel turns. True: handled.
  virtual bool onEventKeyPressed(const KeyEventArgs* p_Args) { return false; }
  virtual bool onEventKeyReleased(const KeyEventArgs* p_Args) { return false; }
  virtual bool onEventKeyClicked(const KeyEventArgs* p_Args) { return false; }
  virtual bool onEventCursorMoved(const CursorEventArgs* p_Args) { return false; }
  virtual bool onEventCursorWheelMoved(const CursorWheelEventArgs* p_Args) { return false; }
  // A second click of the same key soon after the first (InputSystem::getDoubleClickTimeOut).
  virtual bool onEventKeyDoubleClicked(const KeyEventArgs* p_Args) { return false; }
  // A state that outlives its time on the stack (a loading screen fading out) is driven by
  // the states after it: they call this at the start of their frame and skip the rest of it
  // while it answers true.
  virtual bool handleUpdateFromDifferentGameState(float p_Seconds) { return false; }
  // The state's action-flow nodes see the actions and polled inputs the state lets through;
  // here they are counted, with the last input shown to them.
  void handleActionFlowEventNodesOnInputAction(Foundation::Name32 p_Action, uint32_t p_Flags)
  {
    ++m_ActionFlowInputActions;
    m_LastActionFlowInput = p_Action;
  }
  void handleActionFlowEventNodesOnInputPushed(Foundation::Name32 p_Action)
  {
    ++m_ActionFlowInputPushes;
    m_LastActionFlowInput = p_Action;
  }
  // The nodes waiting on time see every frame the state runs.
  void handleActionFlowEventNodesOnUpdate() { ++m_ActionFlowUpdates; }
  uint32_t getActionFlowUpdateCount() const { return m_ActionFlowUpdates; }
  uint32_t getActionFlowInputActionCount() const { return m_ActionFlowInputActions; }
  uint32_t getActionFlowInputPushCount() const { return m_ActionFlowInputPushes; }
  Foundation::Name32 getLastActionFlowInput() const { return m_LastActionFlowInput; }

  // Whether the mouse cursor shows while the state is in front.
  void setCursorShown(bool p_Shown) { m_CursorShown = p_Shown; }
  bool isCursorShown() const { return m_CursorShown; }

  // Set while the state is the one in front: from its activation (pushed, or the top again once
  // the states above it left) to its deactivation (covered by a push, or leaving the stack).
  bool isActive() const { return m_Active; }
  void setActive(bool p_Active) { m_Active = p_Active; }
  // The state's two input-block flags (engine bytes): while either is set the state takes no
  // direct input.
  bool isInputBlocked() const { return m_InputBlocked[0] != 0u || m_InputBlocked[1] != 0u; }
  uint8_t m_InputBlocked[2] = {0u, 0u};

  // The per-frame update; a state binds its own in its constructor.
  void setUpdateJob(UpdateJob p_Job) { m_UpdateJob = std::move(p_Job); }
  // The task's job functor, owned by the state from here on (a previous one is destroyed);
  // runUpdateJob calls it (with no job data) before any update job.
  void setJobFunctor(JobFunctorBase* p_Functor);
  JobFunctorBase* getJobFunctor() const { return m_JobFunctor; }
  // Whether the state has a per-frame job of either kind.
  bool hasUpdateJob() const { return m_JobFunctor != nullptr || static_cast<bool>(m_UpdateJob); }
  void runUpdateJob(float p_Seconds);

  // Settings a state takes on from the engine when it is made (engine fields): a first
  // setting, the scene visibility mask the state shows the scene with, and a third setting.
  uint32_t m_InheritedSetting = 0u;
  uint32_t m_SceneVisibilityMask = 0u;
  uint32_t m_InheritedSetting2 = 0u;
  // The task's flag of the engine (the loading and selection states set it).
  bool m_TaskFlag = false;

  // The engine clock the state runs on (null: none given); several states may share one. The
  // state's job gets the clock's share of each frame (nothing while the clock stands). The
  // clock is known by its name, so a clock the manager made anew is the one the state runs on.
  void setClock(Clock* p_Clock);
  Clock* getClock() const;
  // The seconds of a frame of p_Seconds real time that the state's job runs: its clock's share.
  float getClockSeconds(float p_Seconds) const;

private:
  bool m_Active = false;
  bool m_CursorShown = false;
  Foundation::Name32 m_ClockName;
  UpdateJob m_UpdateJob;
  JobFunctorBase* m_JobFunctor = nullptr;
  uint32_t m_ActionFlowInputActions = 0u;
  uint32_t m_ActionFlowInputPushes = 0u;
  uint32_t m_ActionFlowUpdates = 0u;
  Foundation::Name32 m_LastActionFlowInput;
};

// The camera adjustment shared by the isometric camera states.
class IsoCameraGameState
{
public:
  static float GlobalCameraAdjustFactor;
};

using GameStateObjectManager = ObjectManager<Foundation::Name32, GameState, GameState*, TaskDesc, GameState*, 32, 255>;

class GameStateManager : public GameStateObjectManager, public Singleton<GameStateManager>
{
public:
  GameStateManager() = default;
  // Destroys every state it made.
  ~GameStateManager();

  // Makes the state of that name with the factory of the same key; the existing state when
  // there is one already, null without a factory or beyond the table's capacity.
  GameState* createGameState(const Foundation::Name32& p_Name);
  GameState* getGameStateByName(const Foundation::Name32& p_Name) const;

  // Activates the named state on top of the stack (logged at level 0, "Pushing game state
  // '<name>'"); false when there is no such state. The state in front until then is
  // deactivated first (prepareDeactivation, then onDeactivate told the pushed state; not waited
  // for, as every push happens at once) and stays on the stack. A state that refuses
  // activation (clears its active flag in onActivate) is taken off the stack again and the
  // covered state activated again: false. An accepted state then sets up its input bindings
  // (initInputBindings) before the push answers true.
  bool pushGameState(const Foundation::Name32& p_Name);
  // The push by name. At once (p_Immediately) it is pushGameState; otherwise the push waits for
  // the manager's next update, where it follows the frame's pops and leaves, so that a state
  // popped after the request is the one that was on top when it was made. False when there is
  // no such state; a push already waiting is not asked for twice.
  bool pushGameStateName(const Foundation::Name32& p_Name, bool p_Immediately);
  // Whether a push of the named state waits for the next update.
  bool isPushPending(const Foundation::Name32& p_Name) const;
  // Drops the named state's waiting push (it never reaches the stack); false when none waits.
  bool cancelPendingPush(const Foundation::Name32& p_Name);
  // Deactivates the top state once it is ready to go; the state that becomes the top is
  // activated again (onActivate) and sets up its input bindings again.
  void popGameState();
  // With p_Immediately the top state leaves without waiting until it is ready to go.
  void popGameState(bool p_Immediately);
  // The teardown of the whole stack (the shutdown's): the state in front winds down
  // (prepareDeactivation, not waited for) and is deactivated; every state leaves, top first,
  // announced by EventDeactivated, and none is activated again on the way; pushes still
  // waiting are dropped.
  void popAllGameStates();
  GameState* getTopGameState() const;
  // The state in front while it is active (the top one), else null.
  GameState* getActiveGameState() const;
  const std::vector<GameState*>& getStack() const { return m_Stack; }

  void destroyAllGameStates();
  // Tells every state it made that the application shuts down.
  void notifyApplicationShutdown()
  {
    for (GameState* state : m_States)
      state->onApplicationShutdown();
  }

  // Takes the named state off the stack wherever it is (deactivating it); false when it is
  // not on the stack. The flag asks for the state that becomes the top to be activated again
  // (without it, that state stays deactivated until a pop or a push brings it back).
  bool removeGameStateFromStack(const Foundation::Name32& p_Name, bool p_ActivateBelow);
  // The colour behind every state (black, opaque by default).
  void setBackgroundPlateColor(const glm::vec4& p_Color) { m_BackgroundPlateColor = p_Color; }
  const glm::vec4& getBackgroundPlateColor() const { return m_BackgroundPlateColor; }
  // Whether the plate covers the screen (a fade-out left it up).
  void setBackgroundPlateVisible(bool p_Visible) { m_BackgroundPlateVisible = p_Visible; }
  bool isBackgroundPlateVisible() const { return m_BackgroundPlateVisible; }

  // The engine's status word, read directly by the game: non-zero keeps the game's menu
  // requests back unless forced. The stand-in changes states at once and leaves it 0.
  uint32_t m_Status = 0u;

  // The name of the top state; blank with an empty stack.
  Foundation::Name32 getTopGameStateName() const;
  // The state just below the top one; null with fewer than two states.
  GameState* getNextToTopGameState() const;
  // Fades the screen in from the background plate over the seconds (0: at once): the plate's
  // opacity falls from where it stands to 0 with each update and the plate hides once it is
  // clear; the name is the sequence played with it (blank: none). The mirror of fadeOut: the
  // later of the two takes over the plate from where the other left it.
  void fadeIn(float p_Seconds, Foundation::Name32 p_Name);
  bool isFadingIn() const { return m_FadeRemaining > 0.0f && m_FadeTargetAlpha < 0.5f; }
  float getLastFadeInSeconds() const { return m_LastFadeInSeconds; }

  // Fades the screen out to the background plate over the seconds (0: at once): the plate
  // shows and its opacity rises from where it stands to 1 with each update; the name is the
  // sequence played with it (blank: none). A fade-out over time that runs to its end (no fade
  // took the plate over first) fires EventFadeOutOver on the top state, once: what waits for
  // the screen to be dark (the character editor's leave) goes on from there.
  static constexpr Foundation::Name32 EventFadeOutOver{0x0757FA80u};
  void fadeOut(float p_Seconds, Foundation::Name32 p_Name);
  bool isFadingOut() const { return m_FadeRemaining > 0.0f && m_FadeTargetAlpha > 0.5f; }
  float getLastFadeOutSeconds() const { return m_LastFadeOutSeconds; }
  // The plate's opacity, 0 to 1 (the colour's own alpha aside).
  void setBackgroundPlateAlpha(float p_Alpha) { m_BackgroundPlateAlpha = p_Alpha < 0.0f ? 0.0f : (p_Alpha > 1.0f ? 1.0f : p_Alpha); }
  float getBackgroundPlateAlpha() const { return m_BackgroundPlateAlpha; }
  // Non-zero while the stack has work outstanding: a state asked to leave that is not ready
  // yet (it is asked again every frame, see update), or a push that waits for the next update.
  // 0 when the stack is idle.
  int32_t getBusyCounter() const { return static_cast<int32_t>(m_PendingLeaves.size() + m_PendingPushes.size()); }
  // Asks the state to leave the stack: its prepareDeactivation runs in the next update, and the
  // state leaves in the first update in which it is ready (isReadyForDeactivation), that one
  // included; its onDeactivate is
  // told the state below it and runs while it still stands on the stack, so the state just
  // below it is the next-to-top state then; that state, now the top, is activated again. False
  // when it is not on the stack or already leaving.
  bool requestDeactivation(GameState* p_State);
  bool isDeactivationRequested(const GameState* p_State) const;
  // Once per frame before the states' jobs: the states asked to leave that are ready now go,
  // then the pushes that waited for this update happen, in the order they were asked for.
  void update(float p_Seconds);

private:
  void pushPendingGameStates();
  std::vector<GameState*> m_PendingLeaves;
  std::vector<Foundation::Name32> m_PendingPushes;
  std::vector<GameState*> m_UnpreparedLeaves;
  // The plate glides from where it stands to the target opacity (1 a fade-out, 0 a fade-in)
  // over the fade's seconds.
  void startFade(float p_Seconds, float p_TargetAlpha, Foundation::Name32 p_Name);
  float m_LastFadeOutSeconds = 0.0f;
  float m_FadeRemaining = 0.0f;
  float m_FadeTargetAlpha = 1.0f;
  float m_BackgroundPlateAlpha = 1.0f;
  bool m_TimedFadeOut = false;

  std::vector<GameState*> m_States;
  std::vector<GameState*> m_Stack;
  float m_LastFadeInSeconds = 0.0f;
  glm::vec4 m_BackgroundPlateColor{0.0f, 0.0f, 0.0f, 1.0f};
  bool m_BackgroundPlateVisible = false;
};

// Besides the factories, the behaviours the level's data names: shared behaviour objects
// that other behaviours may borrow by name (not owned by the manager).
class AIBehaviorManager
    : public ObjectManager<Foundation::Name32, AIBehavior, AIBehavior*, ObjectDesc, AIBehavior*, 64, 128>,
      public Singleton<AIBehaviorManager>
{
public:
  // A second behaviour under a name already taken replaces the first.
  void addByName(Foundation::Name32 p_Name, AIBehavior* p_Behavior) { m_Named[p_Name.getHash()] = p_Behavior; }
  void removeByName(Foundation::Name32 p_Name) { m_Named.erase(p_Name.getHash()); }
  // Null for a name no behaviour carries.
  AIBehavior* getByName(Foundation::Name32 p_Name) const
  {
    const auto found = m_Named.find(p_Name.getHash());
    return found != m_Named.end() ? found->second : nullptr;
  }

private:
  std::map<uint32_t, AIBehavior*> m_Named;
};
} // namespace Tessel::Core

namespace Tessel::UI3D
{
// A modal message with options. The texts are text ids; the option mode and the last value
// are the engine's layout choices; the progress source, when given, is read while the box is
// up; the callback runs once the player has chosen.
struct MessageBoxDesc
{
  Foundation::Name32 titleTextId;
  Foundation::Name32 messageTextId;
  uint32_t optionMode = 0u;
  const uint32_t* progressSource = nullptr;
  std::function<void()> onAnswered;
  uint32_t lastValue = 0u;
  // Set where the confirming option removes or overwrites a file of the player's: a run
  // without a display then answers with the keeping option, whatever the headless answer is.
  bool confirmationDestroysUserFile = false;
};

class MessageBoxGameState : public Core::GameState
{
public:
  // The option a run without a display answers with: TESSEL_MESSAGE_BOX_ANSWER ("continue"
  // or 1, "cancel" or 0, or another option number); "continue" when it is not set.
  static constexpr uint32_t kContinueOption = 1u;
  // The option that leaves the player's files as they are.
  static constexpr uint32_t kKeepingOption = 0u;
  static uint32_t getHeadlessAnswer();

  explicit MessageBoxGameState(const Core::TaskDesc* p_Desc) : Core::GameState(p_Desc) {}

  // Shows the box on top of the game states. A headless application answers at once with
  // the headless answer (the keeping option for a box whose confirmation destroys a user file)
  // and logs the box's title (its text where it has none) with the answer; otherwise the box
  // waits for answer().
  static void show(const MessageBoxDesc& p_Desc);
  // The player chose an option: the box closes and its callback runs.
  static void answer(uint32_t p_Option);
  static bool isShowing() { return ms_Showing; }
  static const MessageBoxDesc& getShownDesc() { return ms_Desc; }
  static uint32_t getSelectedOption() { return ms_SelectedOption; }

private:
  static inline MessageBoxDesc ms_Desc;
  static inline bool ms_Showing = false;
  static inline uint32_t ms_SelectedOption = 0u;
};
} // namespace Tessel::UI3D

namespace Tessel::Core
{
// The full-screen video player: the file it holds stays until reset.
class VideoGameState : public GameState
{
public:
  explicit VideoGameState(const TaskDesc* p_Desc) : GameState(p_Desc) {}

  static void setVideoFileName(const Foundation::String& p_File) { ms_VideoFileName = p_File; }
  static const Foundation::String& getVideoFileName() { return ms_VideoFileName; }
  // Stops and forgets the video.
  static void reset()
  {
    CallTranscript::record("VideoGameState::reset");
    ms_VideoFileName.clear();
  }

private:
  static inline Foundation::String ms_VideoFileName;
};

// The credits: the sheet "sheet_credits" (read the first time the state comes in front)
// shows while the state is in front; Escape, Backspace, or the pad's B or Back, pressed and
// released while it is, take it off the stack, and the state below comes back.
class CreditsGameState : public GameState
{
public:
  static constexpr const char* kSheetName = "sheet_credits";
  explicit CreditsGameState(const TaskDesc* p_Desc) : GameState(p_Desc) {}
  using GameState::onDeactivate;
  void onActivate() override;
  void onDeactivate() override;
  bool onKeyEvent(uint32_t p_KeyCode, bool p_Down) override;

private:
  // The leaving key whose press the credits saw: its release leaves, so that neither half of
  // the press reaches the state below.
  uint32_t m_LeavingKey = 0u;
};

// A cutscene. While one is fast-forwarded, its listener hears every skipped frame and says
// whether the frame's update runs.
class CutsceneGameState : public GameState
{
public:
  class FastForwardFrameUpdateListener
  {
  public:
    virtual ~FastForwardFrameUpdateListener() = default;
    virtual bool onFastForwardFrameUpdate(float p_Seconds) = 0;
  };

  explicit CutsceneGameState(const TaskDesc* p_Desc) : GameState(p_Desc) {}

  // The engine's slot for the loading screen's state: a change of main level through the
  // loading level pushes it (LevelManager::setMainLevelName with the flag). Null: none.
  static inline GameState* ms_LevelLoadingGameState = nullptr;

  void setFastForwardFrameUpdateListener(FastForwardFrameUpdateListener* p_Listener) { m_FastForwardListener = p_Listener; }
  FastForwardFrameUpdateListener* getFastForwardFrameUpdateListener() const { return m_FastForwardListener; }
  // One skipped frame; true when its update runs (always without a listener).
  bool fastForwardFrame(float p_Seconds)
  {
    return m_FastForwardListener == nullptr || m_FastForwardListener->onFastForwardFrameUpdate(p_Seconds);
  }

private:
  FastForwardFrameUpdateListener* m_FastForwardListener = nullptr;
};
} // namespace Tessel::Core
