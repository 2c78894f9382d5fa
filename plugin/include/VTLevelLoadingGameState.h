#pragma once
// The loading screen shown while the engine changes the main level: a map of the game world
// with the route between the previous and the next main level, the next level's title and
// picture, a hint that changes every few seconds and the loading music. The player may tilt
// and zoom the map and ask for the next hint; with the confirmation setting on, a key press
// leaves the screen once the level is ready.
//
// The screen outlives its game state: once the stack has left the state, the screen stays
// until texture streaming has caught up. Meanwhile the states after it (the action-driven
// main game state, the character editor) call handleUpdateFromDifferentGameState at the
// start of each frame and skip the rest of their frame while it answers true.

#include "TesselCoreEventArgs.h"
#include "TesselCoreFunctor.h"
#include "TesselCoreGameState.h"
#include "TesselCoreKeyEventArgs.h"
#include "TesselCoreObjectID.h"
#include "TesselCoreSingleton.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Util.h"

#include <cstdint>
#include <vector>

namespace Vantrel
{
class LevelLoadingGameState : public Tessel::Core::GameState, public Tessel::Core::Singleton<LevelLoadingGameState>
{
public:
  // Virtual keys of the state's own key mapping.
  static constexpr uint32_t kKeyLeft = 67u;
  static constexpr uint32_t kKeyRight = 68u;
  static constexpr uint32_t kKeyUp = 69u;
  static constexpr uint32_t kKeyDown = 70u;
  static constexpr uint32_t kKeyZoomIn = 71u;
  static constexpr uint32_t kKeyZoomOut = 72u;
  static constexpr uint32_t kKeyConfirm = 73u;
  static constexpr uint32_t kHintCount = 63u;
  // Frames the screen still needs once the state was left, before it fades away.
  static constexpr int32_t kFinishFrames = 30;
  // The named events the sequence data and the game raise.
  static inline const Tessel::Foundation::Name32 EventLoadingScreenChangeHint{"EventLoadingScreenChangeHint"};
  static inline const Tessel::Foundation::Name32 EventLoadingScreenPlain{"EventLoadingScreenPlain"};

  // A route on the map: the shape drawn between two main levels.
  struct LevelConnectionEntry
  {
    Tessel::Foundation::Name32 levelA;
    Tessel::Foundation::Name32 levelB;
    Tessel::Core::ObjectID shape;
  };

  explicit LevelLoadingGameState(const Tessel::Core::TaskDesc* p_Desc);
  ~LevelLoadingGameState() override;
  LevelLoadingGameState(const LevelLoadingGameState&) = delete;
  LevelLoadingGameState& operator=(const LevelLoadingGameState&) = delete;

  void onActivate() override;
  void onDeactivate(Tessel::Core::GameState* p_Next) override;
  void onDeactivate() override { onDeactivate(nullptr); }
  bool handleUpdateFromDifferentGameState(float p_Seconds) override;
  void prepareDeactivation() override;
  bool isReadyForDeactivation() override;
  void initInputBindings() override;
  bool onEventCursorMoved(const Tessel::Core::CursorEventArgs* p_Args) override;
  bool onEventCursorWheelMoved(const Tessel::Core::CursorWheelEventArgs* p_Args) override { return true; }
  bool onEventKeyPressed(const Tessel::Core::KeyEventArgs* p_Args) override;
  bool onEventKeyReleased(const Tessel::Core::KeyEventArgs* p_Args) override;
  bool onEventKeyClicked(const Tessel::Core::KeyEventArgs* p_Args) override { return true; }
  bool onEventKeyDoubleClicked(const Tessel::Core::KeyEventArgs* p_Args) override { return true; }

  // The screen still needs frames after the state was left.
  bool isLoading() const { return m_FramesToFinish > 0; }
  // Shows the next hint now.
  void changeHint();
  // Refills the hint urn with every hint, in order.
  void resetHintUrn();
  // The per-frame job: hint timer, map steering and the springs that smooth it.
  unsigned int update(float p_Seconds, Tessel::Core::JobData* p_Data);

  bool onChangeHintEvent(Tessel::Core::EventArgs& p_Args);
  bool onPlainScreenEvent(Tessel::Core::EventArgs& p_Args);

  // Brings a value towards its target on a critically damped spring of angular frequency
  // p_Omega (smoothing time 2 / p_Omega) over one frame of p_Seconds.
  static void springStep(float& p_Current, float& p_Velocity, float p_Target, float p_Omega, float p_Seconds);

  // False when the game runs in the game mode "None": the screen then never lingers.
  static inline bool ms_GameModeActive = true;

  float m_HintTimer = 30.0f;
  Tessel::Core::ObjectID m_SheetId;
  Tessel::Core::ObjectID m_SheetBgId;
  Tessel::Core::ObjectID m_HintTitleId;
  Tessel::Core::ObjectID m_HintTextId;
  Tessel::Core::ObjectID m_NextHintPromptId;
  Tessel::Core::ObjectID m_HintPanelId;
  Tessel::Core::ObjectID m_MapBgId;
  Tessel::Core::ObjectID m_FxId;
  float m_TargetTilt[2] = {0.0f, 0.0f};
  float m_Tilt[2] = {0.0f, 0.0f};
  float m_TiltVelocity[2] = {0.0f, 0.0f};
  float m_TargetZoom = 1.0f;
  float m_Zoom = 1.0f;
  float m_ZoomVelocity = 0.0f;
  float m_InputCooldown = -2.0f;
  bool m_Interactive = true;
  int32_t m_FramesToFinish = 0;
  bool m_PlainScreenRequested = false;
  Tessel::Math2::Util::RandUrn<unsigned int> m_HintUrn;
  float m_IdleTime = 2.0f;
  std::vector<LevelConnectionEntry> m_LevelConnections;
  bool m_WaitingForConfirmation = false;
  // Frames the lingering screen has waited for streaming; past the limit it gives up with a
  // warning rather than keep the game behind the screen (30 seconds at 60 frames a second).
  uint32_t m_StreamingWaitFrames = 0u;
  static inline uint32_t ms_StreamingWaitFrameLimit = 1800u;

private:
  void showLoadingScreen();
  void hideLoadingScreen();
  void showRoute(Tessel::Foundation::Name32 p_Next, Tessel::Foundation::Name32 p_Previous);
  void showLevel(Tessel::Foundation::Name32 p_Level);
  void refreshNextHintPrompt();
  void setGameplayClockSpeed(float p_Multiplier);
  // Set by this state's own activation and cleared by its deactivation: the stack marks a
  // state active before it activates it, so that mark cannot tell a second activation.
  bool m_ShownByActivation = false;
  Tessel::Core::ObjectID m_HintQuestId;
};
} // namespace Vantrel
