// The player messages' frame: the writing panel floats before the player while composing and
// sticks to the surface the player aims at while placing, a read message's panel stays on it,
// distant messages fade and the message the player looks at gets the interaction. Placement
// casts closest-hit rays into the main level's physics scene under the physics lock. Game
// thread only.
#include "VTOnlinePlayerMessages.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreRendererInterface.h"
#include "TesselUI3DShape.h"
#include "VTWorldFrame.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::Application;
using Tessel::Core::CameraComponent;
using Tessel::Core::GameObject;
using Tessel::Core::LevelManager;
using Tessel::Core::PhysicsAutoLock;
using Tessel::Core::PhysicsScene;
using Tessel::Core::RaycastHit;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;

namespace
{
const glm::vec3 kForward(0.0f, 0.0f, 1.0f);
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);

// The eye sits this high above the player's feet.
constexpr float kEyeHeight = 150.0f;
// The composing panel floats this far before the eye; placement reaches this far.
constexpr float kComposeDistance = 400.0f;
constexpr float kPlacementReach = 200.0f;
// A read message closes once the player is this far from it (squared: 500 units).
constexpr float kReadingRangeSq = 250000.0f;
// Health at or below this counts as dead.
constexpr float kDeadHealth = 0.00001f;
// Aimed within this angle of the surface normal (5 degrees), the panel turns to world up.
constexpr float kFacingAngle = 0.0872665f;
// Messages are focused by the squared distance of their centre from a point 100 units before
// the eye: none from this far.
constexpr float kFocusPointDistance = 100.0f;
constexpr float kFocusStart = 32461.518f;
constexpr float kFocusLimit = 16230.759f;
// Distance fading: full alpha up to 1000 units, then down to 0.3 over 2100 units; ten slots
// a frame.
constexpr int32_t kFadeBatch = 10;
// Where the word-space probes sample behind the panel: the words' spacing across and their
// half height, the probe's start before the surface and its reach in the physics scene.
constexpr float kWordSpacing = 63.7f;
constexpr float kWordHalfHeight = 19.5f;
constexpr float kProbeLead = 100.0f;
constexpr float kProbeReach = 1.2f;
constexpr float kSurfaceToleranceSq = 25.0f;

float clamp(float p_Value, float p_Low, float p_High) { return std::min(std::max(p_Value, p_Low), p_High); }

glm::vec3 projectOntoPlane(const glm::vec3& p_Vector, const glm::vec3& p_Normal)
{
  return p_Vector - glm::dot(p_Vector, p_Normal) * p_Normal;
}

// The angle between two vectors, its sign from the side of the axis their cross product lies on.
float signedAngle(const glm::vec3& p_From, const glm::vec3& p_To, const glm::vec3& p_Axis)
{
  const float lengths = std::max(glm::length(p_From) * glm::length(p_To), 0.000001f);
  const float angle = std::acos(clamp(glm::dot(p_From, p_To) / lengths, -1.0f, 1.0f));
  return glm::dot(glm::cross(p_From, p_To), p_Axis) < 0.0f ? -angle : angle;
}

GameObject* player() { return Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr; }

PhysicsScene* mainPhysicsScene()
{
  const Tessel::Core::Level* level = LevelManager::getInstance()->getMainLevel();
  return level != nullptr ? level->getPxScene(0u) : nullptr;
}

void setImageEnabled(Shape* p_Shape, bool p_Enabled)
{
  if (auto* image = p_Shape != nullptr ? p_Shape->getComponentByName<ImageComponent>() : nullptr)
    image->setImageEnabled(p_Enabled);
}
} // namespace

bool PlayerMessages::raycastPlacement(const glm::vec3& p_Eye, const glm::vec3& p_Direction, float p_Maximum, glm::vec3& p_Point,
                                      glm::vec3& p_Normal, Name32& p_Name)
{
  const PhysicsScene* scene = mainPhysicsScene();
  if (scene == nullptr)
    return false;
  const float length = glm::length(p_Direction);
  const glm::vec3 direction = length > 0.0f ? p_Direction / length : kForward;
  RaycastHit hit;
  bool found = false;
  {
    PhysicsAutoLock lock(0u, false);
    found = scene->raycastStatic(p_Eye * PhysicsScene::kPhysicsUnitsPerWorldUnit, direction,
                                 p_Maximum * PhysicsScene::kPhysicsUnitsPerWorldUnit, &hit);
  }
  if (!found)
  {
    p_Point = p_Eye + direction * p_Maximum;
    p_Normal = -direction;
    return false;
  }
  p_Point = hit.point / PhysicsScene::kPhysicsUnitsPerWorldUnit;
  p_Normal = hit.normal;
  p_Name = Name32::Blank;
  if (hit.objectType == Name32("GameObject") && hit.object != nullptr)
  {
    const auto* object = static_cast<const GameObject*>(hit.object);
    p_Name = object->getName();
    // Messages stick only to what stays put.
    const auto* model = object->findComponent<Tessel::Core::ModelComponent>();
    return model == nullptr || model->getModelStatic();
  }
  return true;
}

bool PlayerMessages::checkWordSpace(int32_t p_Column, int32_t p_Row)
{
  const PhysicsScene* scene = mainPhysicsScene();
  if (scene == nullptr)
    return false;
  const glm::vec3 sample = ms_PlacementPoint + static_cast<float>(p_Column) * kWordSpacing * ms_PlacementAxisX +
                           static_cast<float>(p_Row) * kWordHalfHeight * ms_PlacementAxisY;
  const glm::vec3 start = sample + kProbeLead * ms_PlacementNormal;
  RaycastHit hit;
  bool found = false;
  {
    PhysicsAutoLock lock(0u, false);
    found = scene->raycastStatic(start * PhysicsScene::kPhysicsUnitsPerWorldUnit, -ms_PlacementNormal, kProbeReach, &hit);
  }
  const glm::vec3 end = found ? hit.point / PhysicsScene::kPhysicsUnitsPerWorldUnit
                              : start - ms_PlacementNormal * (kProbeReach / PhysicsScene::kPhysicsUnitsPerWorldUnit);
  const glm::vec3 offset = end - sample;
  const bool space = found && glm::dot(offset, offset) <= kSurfaceToleranceSq;
  // The developers see each probe: green where the word has a surface under it, red where not.
  if (ms_PlayerMessageColliderDebugDraw)
    Tessel::Core::RendererInterface::drawDebugLine(start, end, space ? glm::vec4(0.0f, 1.0f, 0.0f, 1.0f) : glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
  return space;
}

void PlayerMessages::placePanel(const glm::vec3& p_Eye, const glm::vec3& p_Direction)
{
  glm::vec3 point(0.0f);
  glm::vec3 normal(0.0f, 0.0f, 1.0f);
  ms_PlacementValid = raycastPlacement(p_Eye, p_Direction, kPlacementReach, point, normal, ms_AttachName);
  const glm::vec3 direction = glm::length(p_Direction) > 0.0f ? glm::normalize(p_Direction) : kForward;

  glm::quat base;
  if (std::fabs(normal.z) > 0.999999f)
    base = normal.z >= 0.0f ? kIdentity : glm::quat(1.2167964e-8f, 0.0f, 1.0f, 0.0f);
  else
    base = glm::rotation(kForward, normal);
  const glm::vec3 up = base * kUp;
  const float facing = std::acos(clamp(glm::dot(-direction, normal), -1.0f, 1.0f));
  float angle = 0.0f;
  if (facing > kFacingAngle)
    // On a wall (normal.y 0) the panel stays upright; on a floor it turns towards the viewer.
    angle = signedAngle(up, projectOntoPlane(direction, normal), normal) * normal.y;
  else
    angle = signedAngle(up, projectOntoPlane(kUp, normal), normal);
  const glm::quat orientation = glm::angleAxis(angle, normal) * base;

  const MessageCollider collider = buildMessageCollider(point, orientation, ms_Vertical);
  bool overlaps = false;
  for (int32_t slot = 0; slot < kMessageSlotCount; ++slot)
  {
    ms_OverlapFlags[static_cast<size_t>(slot)] = overlapsMessage(slot, collider);
    overlaps = overlaps || ms_OverlapFlags[static_cast<size_t>(slot)];
  }
  ms_PlacementBlocked = overlaps || overlapsBlocker(collider);
  ms_PlacementOverlapsOffline = ms_PlayerMessageDeveloperMode && overlapsOfflineMessage(collider);
  drawPlacementColliders(collider);

  ms_PlacementPoint = point;
  ms_PlacementNormal = normal;
  const glm::quat rolled = ms_Vertical ? orientation * glm::angleAxis(1.5707964f, kForward) : orientation;
  ms_PlacementAxisX = rolled * glm::vec3(1.0f, 0.0f, 0.0f);
  ms_PlacementAxisY = rolled * kUp;
  Shape* warnings = ms_WritingPanel.spaceWarnings;
  const bool checkSpace = ms_PlayerMessageDeveloperMode ? !ms_PlacementOverlapsOffline : !ms_PlacementBlocked;
  if (ms_PlacementValid && checkSpace)
  {
    bool allHaveSpace = true;
    for (int32_t column = -1; column <= 1; ++column)
    {
      const bool lacksSpace = !checkWordSpace(column, -1) || !checkWordSpace(column, 1);
      if (Shape* warning = warnings != nullptr ? warnings->getChildByIndex(static_cast<uint32_t>(column + 1)) : nullptr)
        warning->setVisible(lacksSpace);
      allHaveSpace = allHaveSpace && !lacksSpace;
    }
    ms_PlacementValid = allHaveSpace;
  }
  else
  {
    for (uint32_t i = 0u; i < 3u; ++i)
    {
      if (Shape* warning = warnings != nullptr ? warnings->getChildByIndex(i) : nullptr)
        warning->setVisible(true);
    }
  }
  if (ms_WritingPanel.root != nullptr)
  {
    ms_WritingPanel.root->setPosition3D(point);
    ms_WritingPanel.root->setOrientation(orientation);
  }
}

void PlayerMessages::update(float p_Seconds)
{
  ms_StickRepeatTimers[0] -= p_Seconds;
  ms_StickRepeatTimers[1] -= p_Seconds;
  GameObject* hero = player();
  const GameObject* camera = LevelManager::getInstance()->getActiveCamera();
  const CameraComponent* lens = camera != nullptr ? camera->findComponent<CameraComponent>() : nullptr;
  const glm::vec3 playerPosition = hero != nullptr ? hero->getWorldPosition() : glm::vec3(0.0f);
  const glm::vec3 eye = playerPosition + glm::vec3(0.0f, kEyeHeight, 0.0f);
  const glm::vec3 dir = lens != nullptr ? lens->getDirection() : kForward;

  const bool reading = ms_PanelActive && ms_ReadIndex >= 0;
  const bool writing = ms_PanelActive && ms_ReadIndex == -1;
  ms_PlacementValid = false;
  Shape* panelRoot = ms_WritingPanel.root;
  if (ms_PanelActive)
  {
    const auto* stats = hero != nullptr ? hero->findComponent<Tessel::Core::CharacterStatsComponent>() : nullptr;
    // The panel stays on screen this frame; the next one closes it.
    if (stats != nullptr && stats->getHealth() <= kDeadHealth)
      ms_PanelActive = false;
    if (writing && ms_ConfirmStep)
      placePanel(eye, dir);
    else if (writing)
    {
      const glm::vec3 back = -glm::normalize(dir);
      const glm::quat base = glm::rotation(kForward, back);
      const glm::vec3 up = base * kUp;
      const float angle = signedAngle(up, projectOntoPlane(kUp, back), back);
      if (panelRoot != nullptr)
      {
        panelRoot->setOrientation(glm::angleAxis(angle, back) * base);
        panelRoot->setPosition3D(eye + glm::normalize(dir) * kComposeDistance);
      }
    }
    else if (reading && ms_ReadIndex < kMessageSlotCount)
    {
      // The read message's root lies where its record says (its shapes may be missing).
      const OnlinePlayerMessageSlot& record = ms_Records[static_cast<size_t>(ms_ReadIndex)];
      const Shape* read = ms_ReadIndex < ms_ReadShapes.size() ? ms_ReadShapes[ms_ReadIndex].root : nullptr;
      const glm::vec3 position = read != nullptr ? read->getPosition3D() : record.position;
      const glm::quat orientation = read != nullptr ? read->getOrientation() : record.rotation;
      if (panelRoot != nullptr)
      {
        panelRoot->setPosition3D(position);
        panelRoot->setOrientation(orientation);
      }
      const glm::vec3 away = playerPosition - position;
      if (glm::dot(away, away) > kReadingRangeSq)
        ms_PanelActive = false;
    }
  }
  if (!ms_PanelActive && ms_ReadIndex >= 0)
  {
    // Reading ended: the composition the message lent the panel goes, the message shows again.
    for (int32_t i = 0; i < ms_WritingSlots.size(); ++i)
    {
      WritingSlot& slot = ms_WritingSlots[i];
      slot.category = slot.wordPosition = slot.wordId = slot.colourId = 0;
    }
    if (ms_ReadIndex < ms_ReadShapes.size() && ms_ReadShapes[ms_ReadIndex].root != nullptr)
      ms_ReadShapes[ms_ReadIndex].root->setVisible(ms_Visible[static_cast<size_t>(ms_ReadIndex)]);
    ms_ReadIndex = -1;
  }
  if (panelRoot != nullptr)
    panelRoot->setVisible(reading || writing);
  if (ms_WritingPanel.spaceWarnings != nullptr)
    ms_WritingPanel.spaceWarnings->setVisible(writing && ms_ConfirmStep && (ms_PlacementBlocked || !ms_PlacementValid));

  const glm::vec3 focusPoint = eye + dir * kFocusPointDistance;
  float nearest = kFocusStart;
  int32_t nearestSlot = -1;
  const int32_t shapeCount = ms_ReadShapes.size();
  for (int32_t slot = 0; slot < kMessageSlotCount; ++slot)
  {
    const size_t index = static_cast<size_t>(slot);
    if (!ms_Records[index].valid || !ms_Visible[index] || ms_AuthorKinds[index] == kAuthorNone)
      continue;
    const ReadShapes* shapes = slot < shapeCount ? &ms_ReadShapes[slot] : nullptr;
    glm::vec3 root = ms_Records[index].position;
    if (shapes != nullptr)
    {
      if (shapes->authorBox != nullptr)
        shapes->authorBox->setVisible(false);
      // While placing, the messages in the way light up.
      const bool highlight = writing && ms_ConfirmStep && ms_OverlapFlags[index];
      setImageEnabled(shapes->panel, highlight);
      setImageEnabled(shapes->authorBox, highlight);
      if (shapes->root != nullptr)
      {
        root = shapes->root->getPosition3D();
        if (slot >= ms_FadeStart && slot < ms_FadeStart + kFadeBatch)
          shapes->root->setAlphaValue(
            clamp(1.0f - (glm::distance(playerPosition, root) - 1000.0f) * 0.00033333333f, 0.3f, 1.0f));
      }
    }
    if (!ms_PanelActive)
    {
      const glm::vec3 offset = root - focusPoint;
      const float distance = glm::dot(offset, offset);
      if (distance < nearest)
      {
        nearest = distance;
        nearestSlot = slot;
      }
    }
  }
  const int32_t focus = ms_PanelActive || nearest >= kFocusLimit ? -1 : nearestSlot;
  if (focus != ms_FocusIndex)
  {
    if (ms_FocusIndex >= 0)
      focusMessage(ms_FocusIndex, false);
    ms_FocusIndex = focus;
    if (focus >= 0)
      focusMessage(focus, true);
  }
  ms_FadeStart += kFadeBatch;
  if (ms_FadeStart > kMessageSlotCount)
    ms_FadeStart = 0;
  if (ms_PlayerMessageDeveloperMode)
    drawDeveloperWindow();
}
} // namespace Vantrel
