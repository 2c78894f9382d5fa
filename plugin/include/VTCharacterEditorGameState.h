#pragma once
// The character editor: the game state in which the player shapes the hero at the start of a
// new game. It shows two sheets over the running level, puts the menu character in front of
// the editor camera and edits the player character and the menu character together through
// the look records (VTCharacterEditorContext.h). The action-driven main game state pushes it
// by name; it pops itself once the event after its finish fade-out arrives.

#include "TesselCoreGameState.h"
#include "TesselCoreObject.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"

#include <glm/vec2.hpp>

namespace Tessel::Core
{
struct JobData;
}

namespace Vantrel
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

class Navigation;

class CharacterEditorGameState : public Tessel::Core::GameState
{
public:
  static inline const Name32 kStateName{"CharacterEditor"};
  static inline const Name32 kBindingSetName{"CharacterEditor"};
  // Ends the editor (onLeaveEvent).
  static constexpr Name32 kLeaveEvent{0x0757FA80u};
  static inline const Name32 EventDeactivateCharacterEditor{"EventDeactivateCharacterEditor"};

  explicit CharacterEditorGameState(const Tessel::Core::TaskDesc* p_Desc);
  // Releases the sheets; does not run onDeactivate.
  ~CharacterEditorGameState() override;

  void onActivate() override;
  // Also called with null by the application module's game reset while the editor is active.
  void onDeactivate(Tessel::Core::GameState* p_Next) override;
  // The game reset's call without the state that takes over.
  void onDeactivate() override { onDeactivate(nullptr); }
  void initInputBindings() override;
  // The one entry of every action of the "CharacterEditor" binding set.
  bool onInputAction(Name32 p_Action, uint32_t p_Flags, float p_Value) override;
  // Continuous input: camera rotation, the mouse drag on the character, the finish hold.
  bool onInputPushed(Name32 p_Action, float p_Value) override;
  bool onInputDeviceChanged(uint32_t p_DeviceType) override { return false; }

  // One frame of the editor; always 0.
  unsigned int updateJob(float p_Seconds, Tessel::Core::JobData* p_Data);

  // Moves the input focus from the navigation bar into the pages, on page 0.
  void enterPages(Ref p_SheetRoot);
  // With the gamepad, puts the cursor on the shape.
  void focusShape(Ref p_Shape);
  // Copies the current looks and gender into the backups.
  void takeUndoSnapshot();
  void playFinishFlash(Navigation& p_Navigation);
  bool onLeaveEvent();
  // Preloads the editor's textures once.
  void preloadEditorTextures();

  Ref getUiSheet() const { return m_UiSheet; }
  Ref getBgSheet() const { return m_BgSheet; }
  float getTimeStep() const { return m_TimeStep; }
  bool isDragging() const { return m_Dragging; }

private:
  // The handler of the leave event, the same for its connection and its disconnection.
  Tessel::Core::EventHandler leaveEventHandler();

  Ref m_UiSheet;
  Ref m_BgSheet;
  float m_TimeStep = 0.0f;
  bool m_TexturesPreloaded = false;
  bool m_Dragging = false;
  glm::vec2 m_LastDragCoords{0.0f};
};

// Glides the page entries' backgrounds toward the navigation's target colour.
void updateNavigationColors(Navigation& p_Navigation, float p_Seconds);

// The rate of the critically damped glides of the editor camera and the entries' colours, per
// second (a smoothing time of half a second).
inline constexpr float kEditorSmoothingRate = 4.0f;
// One step of p_Seconds of a critically damped glide of p_Value toward p_Target with its
// velocity; a step of 0 changes neither.
void smoothCriticallyDamped(float& p_Value, float p_Target, float& p_Velocity, float p_Seconds);
} // namespace Vantrel
