#pragma once
// The tutorial boards a level places in the 3D world, and the life of the whole tutorial-hint
// unit. A level may own a UI-library sheet "sheet_tutorial_" + its name whose children are
// boards; every frame they fade with the camera's viewing angle and distance. A board can be
// attached by name to the hint overlay: it flies from its place to the camera-bound anchor
// "hint_tutorial_anchor", follows the camera until it is detached, then flies back. Trigger
// areas attach the board named after them. Start-up connects the unit's nine event handlers;
// the per-frame update runs the numbered hints' dispatcher first. Main thread only.

#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace Vantrel::TutorialHints
{
// Board state; not saved.
struct BoardState
{
  Tessel::Foundation::Ref tutorialSheet;
  // The direct children of the sheet, collected when the sheet is found.
  std::vector<Tessel::Foundation::Ref> sheetBoards;
  // The camera-bound anchor, set up by name ("hint_tutorial_anchor") and found again every
  // frame.
  Tessel::Foundation::Ref hintAnchor;
  // The attached board; set up by name ("hint_tutorial") at start-up, naming no board until
  // one is attached.
  Tessel::Foundation::Ref currentHint;
  // The board last detached.
  Tessel::Foundation::Ref previousHint;
  // The interpolators the last attachment or detachment started.
  Tessel::Foundation::Ref alphaTween;
  Tessel::Foundation::Ref positionTween;
  Tessel::Foundation::Ref orientationTween;
  Tessel::Foundation::Ref scaleTween;
  // The attached board's derived transform at the moment it was attached.
  glm::vec3 restPosition{0.0f};
  glm::quat restOrientation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 restScale{1.0f};
  // 1 at each attachment, lowered by the frame time every frame.
  float followBlend = 0.0f;
  // Round-robin index of the fading pass.
  uint32_t fadeCursor = 0u;
  // Velocities of the follow smoothing; kept from frame to frame, never reset.
  glm::vec3 positionVelocity{0.0f};
  glm::vec3 angleVelocity{0.0f};
};
inline BoardState ms_Boards;

// The camera-bound anchor shape (its derived position is in view space).
inline const Tessel::Foundation::Name32 kHintAnchorName{Tessel::Foundation::hashName32("hint_tutorial_anchor")};
// Boards handled by one fading pass.
constexpr uint32_t kBoardsPerFadePass = 6u;

// Start-up (once the render window exists): connects the nine event handlers, sets up the two
// shape references by name and writes the start values of the hint record. Teardown
// disconnects the handlers.
void initTutorialHints();
void shutdownTutorialHints();
// Every frame of the action-driven state: the dispatcher, the fading pass, the follow step.
void updateTutorialHints(float p_Seconds);
// Activation (true) and deactivation (false) of the action-driven state: the sheet's
// visibility, the arming of the dispatcher (not in the four levels without numbered hints)
// and the start delay.
void setTutorialSheetActive(bool p_Active);
// The player died: detaches the board and asks for the death hint (not after two hours of
// play, nor without experience).
void onPlayerDeath();
// Picks the sheet of the new main level (blank: none) and collects its boards.
void onMainLevelChanged(Tessel::Foundation::Name32 p_LevelName);
// Attaches the board whose name or logical name is the name; a blank name detaches the
// attached board.
void attachTutorialHintOverlay(Tessel::Foundation::Name32 p_Name);
// Shows or hides every board whose name or logical name is the name.
void setSheetBoardsVisible(Tessel::Foundation::Name32 p_Name, bool p_Visible);
// Fade the whole sheet in or out over 0.5 seconds; nothing without a sheet.
void fadeInHintOverlay();
void fadeOutHintOverlay();
// Whether the camera is within the distance of the shape and sees it (a sphere round the
// centre of its world rectangle); of a point.
bool isShapeInView(Tessel::Foundation::Ref p_Shape, float p_MaxDistance);
bool isPointInView(const glm::vec3& p_Point, float p_MaxDistance);
// Builds boards in the sheet from the 3D UI's "hint_tutorial" children and the board template
// "ui/template_hint_tutorial.json"; nothing without a sheet.
void buildSheetFromTemplate();
// True while a board is attached.
bool isBoardAttached();

// Per component, a critically damped spring from the current value towards the target over
// the smoothing time; the velocity is carried from call to call. No speed limit, no overshoot
// clamp.
glm::vec3 smoothDamp(const glm::vec3& p_Current, const glm::vec3& p_Target, glm::vec3& p_Velocity, float p_SmoothTime,
                     float p_Seconds);

// The alpha of a board that is not attached, seen from the camera: turned away 0.001; closer
// than 175 units nothing, then up to 350 a ramp with the distance alone; up to 1600 the facing
// term (twice the cosine, at most 1, squared); up to 2000 that term fading out; beyond nothing.
// Without the additional tutorial hints nothing. Never below 0.001.
float boardFadeAlpha(const glm::vec3& p_CameraPosition, const glm::vec3& p_BoardPosition, const glm::vec3& p_BoardForward,
                     bool p_AdditionalHintsEnabled);
} // namespace Vantrel::TutorialHints
