/*
 * Manages the tutorial boards that hang in a level's sheet: it fades them by distance and viewing
 * angle, and flies a requested board up to an anchor before the camera and back again. Events and
 * direct calls end in a few functions that change the shared state ms_Boards, and
 * updateTutorialHints works on that state frame by frame. onMainLevelChanged has to fill the sheet
 * and its board list before a board can be found by name. Attaching records the board's resting
 * pose and hands its movement to the follow step; detaching hands it to tweens that lead back to
 * that pose.
 */
#include "VTTutorialBoards.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTMathUtil.h"
#include "VTTutorialHints.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

namespace Vantrel::TutorialHints
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;
using Tessel::Foundation::Variant;
using Tessel::Core::PropertyHelper;
namespace UIShape = Tessel::UI;

namespace
{
// Floor of boardFadeAlpha's result: boards that face away, are too near or too far, or are
// switched off end at this value and not at zero.
constexpr float kLeastAlpha = 0.001f;
// The four distances cut the fade into bands: invisible below 175, rising up to 350, governed by
// the viewing angle alone up to 1600, falling off up to 2000 and invisible beyond.
constexpr float kNearCut = 175.0f;
constexpr float kRampEnd = 350.0f;
constexpr float kFadeStart = 1600.0f;
constexpr float kFarCut = 2000.0f;
// Both smoothing times of the follow step.
constexpr float kFollowSmoothTime = 0.2f;
constexpr float kAttachViewDistance = 2500.0f;
// The square of 5000, because detachBoard compares it with a dot product and so needs no square
// root.
constexpr float kDetachViewDistanceSquared = 25000000.0f;
constexpr double kDeathHintPlayTimeLimit = 7200.0;
constexpr uint32_t kDeathHintBit = 0x80u;

// The engine's interpolation modes: fades, flights and the scale-up, the depth switch.
constexpr uint32_t kModeFade = 0u;
constexpr uint32_t kModeFlight = 10u;
constexpr uint32_t kModeSwitch = 14u;

const Name32 kAlphaValue("AlphaValue");
const Name32 kDerivedPosition("DerivedPosition3D");
const Name32 kDerivedOrientation("DerivedOrientation");
const Name32 kDerivedScale("DerivedScale");
const Name32 kDepthMode("DepthMode");
const Name32 kBoardTitle("hint_tutorial_title");
const Name32 kBoardText("hint_tutorial_text");
const Name32 kHintShape3D("hint_tutorial");
const Name32 kTitleText("ID_HINT_TUTORIAL_TITLE");

const Name32 kLevelPark("park");
const Name32 kLevelDetention("detention_center");
const Name32 kQuestPark("Tarvik_PAK");
const Name32 kQuestDetention("DET");
const Name32 kDetentionFirstItem(0x1145B6E3u);
const Name32 kPlayerDied("PlayerDied");
const uint32_t kDetentionFirstBoards[] = {0x54A28A0Bu, 0x54A28A07u, 0x54A48A8Du};
const Name32 kDetentionDeathBoard(0x54A189CDu);
const Name32 kSpecialTriggerArea(0xDA8A59B4u);
const Name32 kSpecialAreaShapes[] = {Name32(0x7658FBE6u), Name32(0xF3FE00BAu)};

// Callers pass their own __LINE__ and __func__, since expanded in here they would name this helper
// instead of the place that reports.
void logBoards(int p_Line, const char* p_Function, uint32_t p_Level, const Tessel::Foundation::String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

Tessel::Core::ApplicationModule* applicationModule()
{
  const Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  return application != nullptr ? application->getApplicationModule() : nullptr;
}

// A missing module or an unset value counts as enabled, so the boards disappear only when the
// setting is present and false.
bool additionalHintsEnabled()
{
  Tessel::Core::ApplicationModule* module = applicationModule();
  if (module == nullptr)
    return true;
  const Tessel::Foundation::NonRTTIAny value = module->getAny(Name32("AdditionalTutorialHintsEnabled"));
  return value.empty() || value.getValue<bool>();
}

Tessel::Core::GameObject* activeCamera()
{
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  return levels != nullptr ? levels->getActiveCamera() : nullptr;
}

// An active camera object without a CameraComponent still gets a frustum, built from its own world
// position and orientation, so the view tests and followAnchor work with either kind.
Tessel::Core::Frustum cameraFrustum(const Tessel::Core::GameObject& p_Camera)
{
  if (const auto* camera = p_Camera.findComponent<Tessel::Core::CameraComponent>())
    return camera->getFrustum();
  return Tessel::Core::Frustum(p_Camera.getWorldPosition(), p_Camera.getWorldOrientation(), 0.8726646f, 16.0f / 9.0f);
}

// A Ref that still names a live shape.
bool resolves(Ref p_Shape) { return p_Shape.valid() && UIShape::System::getShape(p_Shape) != nullptr; }

// Either name will do: trigger areas and events can address a board by its logical name or by its
// plain shape name.
bool boardMatches(Ref p_Board, Name32 p_Name)
{
  return UIShape::Shape::getLogicalName(p_Board) == p_Name || UIShape::Shape::getName(p_Board) == p_Name;
}

// The very short duration makes this a switch rather than a blend. A negative p_Offset delays it,
// which detachBoard uses to change the mode in mid-flight.
void animateDescendantsDepthMode(Ref p_Board, unsigned char p_Mode, float p_Offset)
{
  std::vector<Ref> descendants;
  UIShape::Shape::collectDescendants(p_Board, descendants);
  for (Ref descendant : descendants)
    PropertyHelper::animate(descendant, kDepthMode, Variant(p_Mode), 0.01f, kModeSwitch, p_Offset, true);
}

// Changes the alpha of the sheet itself, not of its boards, so the values fadeBoards writes to the
// boards are kept. Without a live sheet nothing happens.
void fadeSheet(float p_Alpha)
{
  if (!resolves(ms_Boards.tutorialSheet))
    return;
  PropertyHelper::animate(ms_Boards.tutorialSheet, kAlphaValue, Variant(p_Alpha), 0.5f, kModeFade, 0.0f, true);
}

// The naming rule that ties a sheet to its level: "park" gives "sheet_tutorial_park". A sheet
// under another name is not found.
Name32 sheetNameOf(Name32 p_Level) { return Name32("sheet_tutorial_" + p_Level.getString()); }

// "park": the sheet is shown only while the quest "Tarvik_PAK" is absent or active.
bool parkSheetAllowed()
{
  const Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(kQuestPark);
  return quest == nullptr || quest->isQuestActive();
}

// ---- Event handlers --------------------------------------------------------------------------

// The handler object of the unit's global connections.
struct HandlerOwner
{
};
// Holds no data. Its address is what counts: Disconnect has to be given the same object and
// function pair that Connect received.
HandlerOwner s_Handlers;

// Checks the kind of the arguments, then that a value is present, then the type of that value, and
// only then reads it as a Name32. On false p_Name is left untouched, so callers must not use it.
bool namedValue(const Tessel::Core::EventArgs& p_Args, Name32& p_Name)
{
  if (p_Args.getType() != Tessel::Core::EventArgs::kTypeAny)
    return false;
  const auto* any = dynamic_cast<const Tessel::Core::AnyEventArgs*>(&p_Args);
  if (any == nullptr || any->getValue().empty() ||
      any->getValue().getTypeName() != Name32(Tessel::Foundation::NonRTTIAnyTraits<Name32>::kTypeName))
    return false;
  p_Name = any->getValue().getValue<Name32>();
  return true;
}

// Gives Blank for arguments of another kind and for a null object, so callers need to test only
// the name.
Name32 objectName(const Tessel::Core::EventArgs& p_Args)
{
  const auto* object = p_Args.getType() == Tessel::Core::EventArgs::kTypeObject
                           ? dynamic_cast<const Tessel::Core::ObjectEventArgs*>(&p_Args)
                           : nullptr;
  return object != nullptr && object->getObject() != nullptr ? object->getObject()->getName() : Name32::Blank;
}

bool onShowTutorialHint(void*, Tessel::Core::EventArgs& p_Args)
{
  Name32 name;
  if (namedValue(p_Args, name))
    setSheetBoardsVisible(name, true);
  return false;
}

bool onHideTutorialHint(void*, Tessel::Core::EventArgs& p_Args)
{
  Name32 name;
  if (namedValue(p_Args, name))
    setSheetBoardsVisible(name, false);
  return false;
}

bool onAttachTutorialHintOverlay(void*, Tessel::Core::EventArgs& p_Args)
{
  Name32 name;
  if (namedValue(p_Args, name))
    attachTutorialHintOverlay(name);
  return false;
}

bool onDetachCurrentTutorialHintOverlay(void*, Tessel::Core::EventArgs&)
{
  // A blank name is the request to detach.
  attachTutorialHintOverlay(Name32::Blank);
  return false;
}

bool onFadeInTutorialHintSheet(void*, Tessel::Core::EventArgs&)
{
  fadeInHintOverlay();
  return false;
}

bool onFadeOutTutorialHintSheet(void*, Tessel::Core::EventArgs&)
{
  fadeOutHintOverlay();
  return false;
}

bool onTriggerAreaEntered(void*, Tessel::Core::EventArgs& p_Args)
{
  const Name32 name = objectName(p_Args);
  // This test has to come before the attach call: passed on, an invalid name would be taken as a
  // request to detach the current board.
  if (!name.valid())
    return false;
  attachTutorialHintOverlay(name);
  if (name == kSpecialTriggerArea)
  {
    for (Name32 shape : kSpecialAreaShapes)
    {
      const Ref found = UIShape::System::findShapeByName(shape);
      if (found.valid())
        UIShape::Shape::setVisible(found, false);
    }
  }
  return false;
}

bool onTriggerAreaLeft(void*, Tessel::Core::EventArgs& p_Args)
{
  const Name32 name = objectName(p_Args);
  // Compares with the board attached now. If area B's board has replaced area A's by the time the
  // player leaves A, the names differ and B's board stays up.
  if (name.valid() && isBoardAttached() && UIShape::Shape::getLogicalName(ms_Boards.currentHint) == name)
    attachTutorialHintOverlay(Name32::Blank);
  return false;
}

bool onLevelChanged(void*, Tessel::Core::EventArgs& p_Args)
{
  const auto* change = dynamic_cast<const Tessel::Core::MainLevelChangeEventArgs*>(&p_Args);
  const Tessel::Core::Level* level = change != nullptr ? change->getNewLevel() : nullptr;
  // Arguments of another type and a change to no level both arrive as Blank, which drops the old
  // sheet and empties the board list.
  onMainLevelChanged(level != nullptr ? level->getName() : Name32::Blank);
  return false;
}

struct Connection
{
  Name32 event;
  Tessel::Core::EventHandler::Function handler;
};
// Both initTutorialHints and shutdownTutorialHints walk this table, so a new event needs just one
// row to be connected and disconnected.
const Connection kConnections[] = {
  {Name32("EventShowTutorialHint"), &onShowTutorialHint},
  {Name32("EventHideTutorialHint"), &onHideTutorialHint},
  {Name32("EventAttachTutorialHintOverlay"), &onAttachTutorialHintOverlay},
  {Name32("EventDetachCurrentTutorialHintOverlay"), &onDetachCurrentTutorialHintOverlay},
  {Name32("EventFadeInTutorialHintSheet"), &onFadeInTutorialHintSheet},
  {Name32("EventFadeOutTutorialHintSheet"), &onFadeOutTutorialHintSheet},
  {Name32("EventTriggerAreaEntered"), &onTriggerAreaEntered},
  {Name32("EventTriggerAreaLeft"), &onTriggerAreaLeft},
  {Name32("EventMainLevelChanged"), &onLevelChanged},
};

// ---- Per-frame steps -------------------------------------------------------------------------

void fadeBoards()
{
  BoardState& boards = ms_Boards;
  // Starts the next round, and also catches a cursor left beyond the end when a level change has
  // made the list shorter.
  if (boards.fadeCursor >= boards.sheetBoards.size())
    boards.fadeCursor = 0u;
  const Tessel::Core::GameObject* camera = activeCamera();
  if (camera == nullptr)
    return;
  const bool enabled = additionalHintsEnabled();
  uint32_t handled = 0u;
  // Fading pauses for the whole sheet while a flight or a recorded alpha fade runs. A board flying
  // back is no longer currentHint, so the test inside the loop would not keep it from being
  // overwritten here.
  while (boards.fadeCursor < boards.sheetBoards.size() && !Tessel::Core::Interpolation::isAlive(boards.positionTween) &&
         !Tessel::Core::Interpolation::isAlive(boards.alphaTween) && handled < kBoardsPerFadePass)
  {
    const Ref board = boards.sheetBoards[boards.fadeCursor];
    // The attached board keeps the alpha of its attachment.
    if (!(boards.currentHint.valid() && board == boards.currentHint) && resolves(board))
    {
      // A board's front is its local +z axis; boardFadeAlpha expects this direction in world
      // space.
      const glm::vec3 forward = UIShape::Shape::getDerivedOrientation(board) * glm::vec3(0.0f, 0.0f, 1.0f);
      UIShape::Shape::setAlphaValue(
          board, boardFadeAlpha(camera->getWorldPosition(), UIShape::Shape::getDerivedPosition3D(board), forward, enabled));
      // Counts only boards whose alpha was set, so skipped boards use up none of the pass's
      // budget.
      ++handled;
    }
    ++boards.fadeCursor;
  }
}

// Brings an angle into [-pi, pi].
float wrapAngle(float p_Angle)
{
  if (p_Angle < -glm::pi<float>())
    return p_Angle + glm::two_pi<float>();
  if (p_Angle > glm::pi<float>())
    return p_Angle - glm::two_pi<float>();
  return p_Angle;
}

// Moves the attached board towards the anchor's place before the camera. followBlend starts at 1
// on attachment and falls by the elapsed seconds, which shortens the smoothing time: after 0.25 s
// it is 0.2 * 0.75 = 0.15, and after 1 s the board takes the target pose directly and sticks to
// the camera.
void followAnchor(float p_Seconds)
{
  BoardState& boards = ms_Boards;
  boards.followBlend -= p_Seconds;
  const Ref anchor = UIShape::System::findShapeByRef(boards.hintAnchor);
  const Tessel::Core::GameObject* camera = activeCamera();
  if (anchor.valid() && resolves(boards.currentHint) && camera != nullptr)
  {
    const Ref board = boards.currentHint;
    const glm::vec3 position = UIShape::Shape::getDerivedPosition3D(board);
    const glm::quat orientation = UIShape::Shape::getDerivedOrientation(board);
    const glm::vec3 anchorPosition = UIShape::Shape::getDerivedPosition3D(anchor);
    const glm::quat anchorOrientation = UIShape::Shape::getOrientation(anchor);
    const glm::quat targetOrientation = camera->getWorldOrientation() * anchorOrientation;
    // The anchor's position is read as a point in camera space; the inverse view matrix carries it
    // into the world, so the target moves along with the camera.
    const glm::vec4 world = glm::inverse(cameraFrustum(*camera).getViewMatrix()) * glm::vec4(anchorPosition, 1.0f);
    const glm::vec3 targetPosition = world.w != 0.0f ? glm::vec3(world) / world.w : glm::vec3(world);

    const float positionSmoothing = kFollowSmoothTime * boards.followBlend;
    const float angleSmoothing = kFollowSmoothTime * boards.followBlend;
    glm::vec3 newPosition = targetPosition;
    glm::quat newOrientation = targetOrientation;
    // smoothDamp divides by the smoothing time, so it must not be reached once followBlend has run
    // down to zero or below. The target pose set above then stands.
    if (positionSmoothing > 0.000001f && boards.followBlend > 0.0f)
    {
      newPosition = smoothDamp(position, targetPosition, boards.positionVelocity, positionSmoothing, p_Seconds);
      glm::vec3 current = quaternionToEulerAngles(orientation);
      glm::vec3 target = quaternionToEulerAngles(targetOrientation);
      for (int axis = 0; axis < 3; ++axis)
      {
        // Both angles must be wrapped before they are compared. With current 3.0 and target -3.0
        // the gap is 6.0, more than pi, so the target becomes about 3.28 and the board turns by
        // 0.28 instead of almost a full circle.
        current[axis] = wrapAngle(current[axis]);
        target[axis] = wrapAngle(target[axis]);
        // The short way round.
        if (target[axis] - current[axis] > glm::pi<float>())
          target[axis] -= glm::two_pi<float>();
        else if (current[axis] - target[axis] > glm::pi<float>())
          target[axis] += glm::two_pi<float>();
      }
      newOrientation = eulerAnglesToQuaternion(smoothDamp(current, target, boards.angleVelocity, angleSmoothing, p_Seconds));
    }
    UIShape::Shape::setDerivedPosition3D(board, newPosition);
    UIShape::Shape::setDerivedOrientation(board, newOrientation);
    // Comes after both setters, so that the children are placed from the finished pose.
    UIShape::Shape::updateWorldMatrixAndUpdateChildTransforms(board);
  }
  // The board flying back keeps its children with it.
  if (Tessel::Core::Interpolation::isAlive(boards.positionTween))
    UIShape::Shape::updateWorldMatrixAndUpdateChildTransforms(boards.previousHint);
}

// Makes the board the current one, which exempts it from fadeBoards and lets followAnchor move it.
// The position gets no tween here; only the alpha and scale are animated.
void attachBoard(Ref p_Board)
{
  BoardState& boards = ms_Boards;
  boards.currentHint = p_Board;
  PropertyHelper::animate(UIShape::Shape::findChildByName(p_Board, kBoardTitle), kAlphaValue, Variant(1.0f), 0.5f, kModeFade,
                          0.0f, true);
  PropertyHelper::animate(p_Board, kAlphaValue, Variant(1.0f), 0.5f, kModeFade, 0.0f, true);
  if (Tessel::Core::Interpolation::isAlive(boards.positionTween) && boards.previousHint == p_Board)
  {
    // Still on its way back: it turns round and keeps the place recorded before.
    Tessel::Core::Interpolation::destroyRef(boards.positionTween);
    // Left alive, these tweens would keep pulling the board towards its resting pose, against
    // followAnchor and the scale-up below.
    Tessel::Core::Interpolation::destroyRef(boards.orientationTween);
    Tessel::Core::Interpolation::destroyRef(boards.scaleTween);
  }
  else
  {
    // Has to be read before anything moves the board, because detachBoard flies it back to exactly
    // these values.
    boards.restPosition = UIShape::Shape::getDerivedPosition3D(p_Board);
    boards.restOrientation = UIShape::Shape::getDerivedOrientation(p_Board);
    boards.restScale = UIShape::Shape::getDerivedScale(p_Board);
    // Asked while the board still hangs in its place. If it cannot be seen there, it starts fully
    // transparent and fades in on the way to the anchor.
    if (!isShapeInView(p_Board, kAttachViewDistance))
    {
      UIShape::Shape::setAlphaValue(p_Board, 0.0f);
      boards.alphaTween = PropertyHelper::animate(p_Board, kAlphaValue, Variant(1.0f), 0.75f, kModeFade, 0.0f, true);
    }
  }
  boards.scaleTween = PropertyHelper::animate(p_Board, kDerivedScale, Variant(glm::vec3(1.0f)), 0.35f, kModeFlight, 0.0f, true);
  UIShape::Shape::setRenderPriority(p_Board, 150u);
  animateDescendantsDepthMode(p_Board, 0u, 0.0f);
  // Restarts the smoothed approach; with an old, run-down value the board would jump to the anchor
  // at once.
  boards.followBlend = 1.0f;
}

// Sends the current board back to the pose recorded by attachBoard. The caller makes sure that a
// live board is attached.
void detachBoard()
{
  BoardState& boards = ms_Boards;
  const Ref board = boards.currentHint;
  // Remembered for the flight: followAnchor updates this board's children, and attachBoard
  // recognises it if it is asked for again before it has landed.
  boards.previousHint = board;
  PropertyHelper::animate(UIShape::Shape::findChildByName(board, kBoardTitle), kAlphaValue, Variant(0.0f), 0.5f, kModeFade,
                          0.0f, true);
  float offset = 0.0f;
  const Tessel::Core::GameObject* camera = activeCamera();
  // Tests the resting place, not the board, which is still in front of the camera. Without a
  // camera the place counts as unseen.
  const bool restInView = camera != nullptr &&
                          glm::dot(camera->getWorldPosition() - boards.restPosition,
                                   camera->getWorldPosition() - boards.restPosition) <= kDetachViewDistanceSquared &&
                          cameraFrustum(*camera).isVisible(boards.restPosition);
  if (!restInView)
  {
    // Out of sight of its place: it fades out first and then flies unseen.
    boards.alphaTween = PropertyHelper::animate(board, kAlphaValue, Variant(0.0f), 0.25f, kModeFade, 0.0f, true);
    // Delays the flight by 0.25, the length of the fade-out just started, so that movement begins
    // when the board has vanished.
    offset = -0.25f;
  }
  boards.positionTween =
      PropertyHelper::animate(board, kDerivedPosition, Variant(boards.restPosition), 1.0f, kModeFlight, offset, true);
  boards.orientationTween =
      PropertyHelper::animate(board, kDerivedOrientation, Variant(boards.restOrientation), 1.0f, kModeFlight, offset, true);
  boards.scaleTween = PropertyHelper::animate(board, kDerivedScale, Variant(boards.restScale), 1.0f, kModeFlight, offset, true);
  UIShape::Shape::setRenderPriority(board, 200u);
  // The depth mode changes after 0.5, halfway through a flight of 1.0 that starts without delay.
  animateDescendantsDepthMode(board, 4u, -0.5f);
  // Ends the pull of followAnchor, which would otherwise overwrite the position and orientation
  // tweens in each frame.
  boards.currentHint = Ref::Invalid;
}
} // namespace

// ---- Life of the unit ------------------------------------------------------------------------

void initTutorialHints()
{
  // A second start-up (a new module) keeps one connection per event.
  shutdownTutorialHints();
  for (const Connection& connection : kConnections)
    Tessel::Core::Object::Connect(connection.event, Tessel::Core::EventHandler(&s_Handlers, connection.handler), 0u, false,
                                  false, nullptr);
  // Only named refs are made here. followAnchor looks the anchor up by its ref at each step and
  // does nothing to the board while no shape is found.
  ms_Boards.hintAnchor = UIShape::System::makeNamedRef(kHintAnchorName);
  ms_Boards.currentHint = UIShape::System::makeNamedRef(kHintShape3D);
  initHintState();
  Tessel::Core::CallTranscript::record("TutorialHints::initTutorialHints hint_tutorial_anchor hint_tutorial");
}

void shutdownTutorialHints()
{
  for (const Connection& connection : kConnections)
    Tessel::Core::Object::Disconnect(connection.event, Tessel::Core::EventHandler(&s_Handlers, connection.handler));
}

// To be called once per frame with the time since the last call: the follow step spends p_Seconds
// both on running down followBlend and on the damping, so a second call would speed the board up.
void updateTutorialHints(float p_Seconds)
{
  dispatchPendingHints(p_Seconds);
  fadeBoards();
  followAnchor(p_Seconds);
}

// Swaps the sheet and its board list. The list is emptied first, so that no board of the former
// level stays in it when the new level is blank or has no sheet.
void onMainLevelChanged(Name32 p_LevelName)
{
  BoardState& boards = ms_Boards;
  boards.sheetBoards.clear();
  if (boards.tutorialSheet.valid())
  {
    UIShape::Shape::setVisible(boards.tutorialSheet, false);
    boards.tutorialSheet = Ref::Invalid;
  }
  if (p_LevelName.valid())
    boards.tutorialSheet = UIShape::System::findShapeByName(sheetNameOf(p_LevelName));
  if (!resolves(boards.tutorialSheet))
  {
    // Stores Invalid rather than a ref that leads nowhere, so the other functions find no sheet.
    boards.tutorialSheet = Ref::Invalid;
    return;
  }
  const bool visible = p_LevelName != kLevelPark || parkSheetAllowed();
  UIShape::Shape::setVisible(boards.tutorialSheet, visible);
  // Collected even if the sheet is hidden, so its boards can still be addressed by name.
  UIShape::Shape::collectChildren(boards.tutorialSheet, boards.sheetBoards);
  logBoards(__LINE__, __func__, 0u,
            "Tutorial sheet of '" + p_LevelName.toString() + "' with " +
                Tessel::Foundation::String(std::to_string(boards.sheetBoards.size()).c_str()) + " boards");
}

// Shows or hides the main level's sheet and, if it ends up active, arms the hint dispatcher. In
// "park" a quest that is present but no longer active turns the request into a hide, which also
// leaves the arming out. Without a main level only the arming and the delay remain.
void setTutorialSheetActive(bool p_Active)
{
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  if (levels == nullptr)
    return;
  bool active = p_Active;
  const Name32 level = levels->getMainLevel() != nullptr ? levels->getMainLevelName() : Name32::Blank;
  if (levels->getMainLevel() != nullptr)
  {
    if (active && level == kLevelPark && !parkSheetAllowed())
      active = false;
    if (active && level == kLevelDetention)
    {
      // Sets the boards tied to quest progress one by one: the first group follows the first item,
      // the death board follows "PlayerDied". If the quest is missing they keep the visibility
      // they have.
      if (const Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(kQuestDetention))
      {
        const bool firstDone = quest->isDone(kDetentionFirstItem);
        const bool diedDone = quest->isDone(kPlayerDied);
        for (Ref board : ms_Boards.sheetBoards)
        {
          const Name32 name = UIShape::Shape::getName(board);
          if (std::find(std::begin(kDetentionFirstBoards), std::end(kDetentionFirstBoards), name.getHash()) !=
              std::end(kDetentionFirstBoards))
            UIShape::Shape::setVisible(board, firstDone);
          else if (name == kDetentionDeathBoard)
            UIShape::Shape::setVisible(board, diedDone);
        }
      }
    }
    // Looked up by name and not taken from ms_Boards, so showing the sheet does not depend on
    // onMainLevelChanged having run for this level.
    const Ref sheet = UIShape::System::findShapeByName(sheetNameOf(level));
    if (sheet.valid())
      UIShape::Shape::setVisible(sheet, active);
  }
  if (active)
    requestHints(kArmBit);
  setHintDelay(kStartDelay);
  // Must follow the request above, since it takes the arm bit away again: in these levels the
  // sheet may be shown, but the dispatcher is not armed from here.
  if (level == Name32("intro_plane") || level == Name32(0x48CE9C2Du) || level == Name32(0x68304B1Du) ||
      level == Name32(0x1061CF06u))
    clearHints(kArmBit);
}

void onPlayerDeath()
{
  Tessel::Core::ApplicationModule* module = applicationModule();
  // From this play time on a death changes nothing here, and even an attached board stays. Without
  // a module the limit does not apply.
  if (module != nullptr && module->getTimePlayed() >= kDeathHintPlayTimeLimit)
    return;
  attachTutorialHintOverlay(Name32::Blank);
  // The action-driven state plays the application's first player.
  const Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  const Tessel::Core::GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  const auto* stats = player != nullptr ? player->findComponent<Tessel::Core::CharacterStatsComponent>() : nullptr;
  // A player without stats or experience has the board put away but gets no death hint.
  if (stats != nullptr && stats->getCurrentExperience() > 0.0f)
  {
    // Waits for the respawn, whose activation arms the dispatcher again.
    requestHints(kDeathHintBit);
    clearHints(kArmBit);
  }
}

void attachTutorialHintOverlay(Name32 p_Name)
{
  if (!p_Name.valid())
  {
    // Cleared even when no board is attached, so the record of the shown hint never outlasts a
    // detach request.
    ms_ShownHint = Name32::Blank;
    if (isBoardAttached())
      detachBoard();
    return;
  }
  bool attached = false;
  for (Ref board : ms_Boards.sheetBoards)
  {
    if (resolves(board) && boardMatches(board, p_Name))
    {
      attachBoard(board);
      attached = true;
    }
  }
  // A level without a tutorial sheet teaches by no board: only a sheet that lacks the board
  // asked for is a fault of its data.
  if (!attached && resolves(ms_Boards.tutorialSheet))
    logBoards(__LINE__, __func__, 0u, "No tutorial board '" + p_Name.toString() + "' to attach");
}

// Sets the visible flag only. The alpha stays with fadeBoards, so a board switched on here can
// still be faded out by distance or angle.
void setSheetBoardsVisible(Name32 p_Name, bool p_Visible)
{
  for (Ref board : ms_Boards.sheetBoards)
  {
    if (resolves(board) && boardMatches(board, p_Name))
      UIShape::Shape::setVisible(board, p_Visible);
  }
}

void fadeInHintOverlay() { fadeSheet(1.0f); }
void fadeOutHintOverlay() { fadeSheet(0.0f); }

bool isPointInView(const glm::vec3& p_Point, float p_MaxDistance)
{
  const Tessel::Core::GameObject* camera = activeCamera();
  if (camera == nullptr || glm::length(camera->getWorldPosition() - p_Point) > p_MaxDistance)
    return false;
  return cameraFrustum(*camera).isVisible(p_Point);
}

// The distance is measured to the shape's position, but the view test uses a sphere around its
// whole rectangle: corners (0,0,0) and (6,8,0) give centre (3,4,0) and radius 5. A missing camera
// or shape counts as not in view.
bool isShapeInView(Ref p_Shape, float p_MaxDistance)
{
  const Tessel::Core::GameObject* camera = activeCamera();
  if (camera == nullptr || !resolves(p_Shape) ||
      glm::length(camera->getWorldPosition() - UIShape::Shape::getDerivedPosition3D(p_Shape)) > p_MaxDistance)
    return false;
  const Tessel::UI3D::Shape::WorldRectangle rectangle = UIShape::Shape::getRectangleWorldSpace(p_Shape);
  const glm::vec3 centre = (rectangle.first + rectangle.second) * 0.5f;
  const float radius = glm::length(rectangle.second - rectangle.first) * 0.5f;
  return cameraFrustum(*camera).isVisible(centre, radius);
}

// Creates one board in the current sheet for each child of the "hint_tutorial" shape, taking over
// pose, visibility and text. It needs a live sheet and does not look for boards built earlier, so
// a second call adds a second set.
void buildSheetFromTemplate()
{
  if (!resolves(ms_Boards.tutorialSheet))
    return;
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  const Tessel::UI3D::Shape* source = shapes != nullptr ? shapes->getShapeByName(kHintShape3D) : nullptr;
  if (source != nullptr)
  {
    const Tessel::Foundation::String path =
        Tessel::Foundation::Globals::getGlobalStringID(Tessel::Foundation::Globals::kGlobalStringDataRoot) +
        "ui/template_hint_tutorial.json";
    for (uint32_t index = 0u; index < source->getChildShapeCount(); ++index)
    {
      const Tessel::UI3D::Shape* child = source->getChildShapeByIndex(index);
      const auto* text = child->getComponentByName<Tessel::UI3D::TextComponent>();
      const Name32 textId = text != nullptr ? text->getTextID() : Name32::Blank;
      rapidjson::Document description;
      if (!Tessel::Foundation::JsonUtil::loadFromFile(description, path.c_str()))
      {
        logBoards(__LINE__, __func__, 2u, "Could not read the tutorial board template '" + path + "'");
        // Ends the building but not the function: boards already made stay, and the refresh at the
        // end still collects them.
        break;
      }
      Tessel::Foundation::String error;
      const Ref board = UIShape::System::createShape(description, ms_Boards.tutorialSheet, error);
      if (!board.valid())
      {
        logBoards(__LINE__, __func__, 2u, "The tutorial board template '" + path + "' is refused: " + error);
        break;
      }
      UIShape::Shape::setDerivedPosition3D(board, child->getDerivedPosition3D());
      UIShape::Shape::setDerivedOrientation(board, child->getDerivedOrientation());
      const Ref title = UIShape::Shape::findChildByName(board, kBoardTitle);
      UIShape::Component::Text::setText(title, Tessel::UI3D::TextComponent::getLocalizedStringFromName(kTitleText));
      // Titles start hidden; attachBoard fades a title in and detachBoard fades it out again.
      UIShape::Shape::setAlphaValue(title, 0.0f);
      UIShape::Component::Text::setText(UIShape::Shape::findChildByName(board, kBoardText),
                                        Tessel::UI3D::TextComponent::getLocalizedStringFromName(textId));
      UIShape::Shape::setVisible(board, child->getVisible());
      UIShape::Shape::setAlphaValue(board, kLeastAlpha);
      UIShape::Shape::setLogicalName(board, Name32::Blank);
    }
  }
  Tessel::Core::LevelManager* levels = Tessel::Core::LevelManager::getInstance();
  // Runs the level change again for the same level, because the new boards are missing from
  // sheetBoards until the sheet's children are collected anew.
  onMainLevelChanged(levels != nullptr && levels->getMainLevel() != nullptr ? levels->getMainLevelName() : Name32::Blank);
}

// A ref whose shape no longer exists counts as not attached.
bool isBoardAttached() { return resolves(ms_Boards.currentHint); }

// ---- Arithmetic ------------------------------------------------------------------------------

glm::vec3 smoothDamp(const glm::vec3& p_Current, const glm::vec3& p_Target, glm::vec3& p_Velocity, float p_SmoothTime,
                     float p_Seconds)
{
  const float omega = 2.0f / p_SmoothTime;
  const float x = omega * p_Seconds;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const glm::vec3 change = p_Current - p_Target;
  const glm::vec3 temp = (p_Velocity + omega * change) * p_Seconds;
  // Carries the motion over to the next step, so the caller has to keep one velocity per quantity
  // and pass the same one each time.
  p_Velocity = (p_Velocity - omega * temp) * k;
  return p_Target + (change + temp) * k;
}

// Expects p_BoardForward to be of unit length, as the dot product serves as the cosine of the
// viewing angle. At distance 1800 with a cosine of 0.25 the angle gives 0.25 and the distance 1 -
// 200 * 0.0025 = 0.5, together 0.125.
float boardFadeAlpha(const glm::vec3& p_CameraPosition, const glm::vec3& p_BoardPosition, const glm::vec3& p_BoardForward,
                     bool p_AdditionalHintsEnabled)
{
  const glm::vec3 toCamera = p_CameraPosition - p_BoardPosition;
  const float distance = glm::length(toCamera);
  // A camera on the board's own place sees it head on.
  const float facing = distance > 1e-6f ? glm::dot(toCamera / distance, p_BoardForward) : 1.0f;
  float alpha = kLeastAlpha;
  if (facing >= 0.0f)
  {
    // Full strength holds up to 60 degrees off the front, where the cosine is 0.5; beyond that it
    // drops with the square and reaches zero edge-on.
    const float term = std::min(1.0f, 2.0f * facing);
    const float squared = term * term;
    if (distance < kNearCut)
      alpha = 0.0f;
    else if (distance < kRampEnd)
      alpha = (distance - kNearCut) / (kRampEnd - kNearCut);
    else if (distance <= kFadeStart)
      alpha = squared;
    else if (distance <= kFarCut)
      alpha = squared * (1.0f - (distance - kFadeStart) * 0.0025f);
    else
      alpha = 0.0f;
  }
  if (!p_AdditionalHintsEnabled)
    alpha = 0.0f;
  return std::max(alpha, kLeastAlpha);
}
} // namespace Vantrel::TutorialHints
