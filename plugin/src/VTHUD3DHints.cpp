/*
 * Places a HUD marker for the hints that are in range and in view, and chooses which one of them
 * the hint panel describes. updateHintMarkers marks the entries stale, refreshes those whose hint
 * passes its tests, then projects or erases them and ends with updateHintFocus. Marker shapes come
 * from freeHintMarkerShapes and go back through releaseHintMarker. focusedHintMarker points into
 * hintMarkers, so it has to be found again whenever entries move. hintPanelDelay and
 * hintPanelTimer carry the panel's timing from one call to the next.
 */
#include "VTHUD3D.h"

#include "TesselCoreCameraComponent.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTHintComponents.h"
#include "VTPropertyNames.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <limits>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ImageComponent;

namespace
{
const Tessel::Foundation::Name32 kOrientation("Orientation");
constexpr float kFarthestHint = 12250000.0f; // 3500 units, squared
constexpr uint32_t kMarkerRayMask = 0x100001u;

// A missing application, or a module of another type, counts as enabled; only a VantrelAppModule
// can switch the flavor hints off.
bool flavorHintsEnabled()
{
  const Application* application = Application::getInstancePtr();
  const auto* module =
      application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  return module == nullptr || module->getFlavorHintsEnabled();
}

void setMarkerImageEnabled(Tessel::UI3D::Shape* p_Shape, bool p_Enabled)
{
  if (ImageComponent* image = p_Shape->getComponentByName<ImageComponent>())
    image->setImageEnabled(p_Enabled);
}

// Orientation and scale share p_TurnSeconds so that they finish together; the alpha runs on its
// own time.
void queueLook(Tessel::UI3D::Shape* p_Marker, const glm::quat& p_Orientation, float p_Scale, float p_Alpha,
               float p_TurnSeconds, float p_AlphaSeconds)
{
  const Tessel::Foundation::NonRTTIAny orientation(p_Orientation, Tessel::Foundation::Name32("Quaternion"));
  const Tessel::Foundation::NonRTTIAny scale(glm::vec3(p_Scale), Tessel::Foundation::Name32("Vector3"));
  // Queued: the look starts with the next frame, from the marker's values then.
  p_Marker->queueAnimate(kOrientation, orientation, p_TurnSeconds, 0u);
  p_Marker->queueAnimate(kScale, scale, p_TurnSeconds, 0u);
  p_Marker->queueAnimate(kAlphaValue, Tessel::Foundation::NonRTTIAny(p_Alpha, Tessel::Foundation::Name32::Blank), p_AlphaSeconds, 0u);
}

// No rotation, full size, and the 0.65 alpha that the placement pass also gives to markers without
// a highlight. Change both together.
void queueNormalLook(Tessel::UI3D::Shape* p_Marker)
{
  queueLook(p_Marker, glm::quat(1.0f, 0.0f, 0.0f, 0.0f), 1.0f, 0.65f, 0.5f, 0.5f);
}

// An eighth of a turn (45 degrees) about z at one and a half times the size. The 0.85 alpha
// matches the one the placement pass sets for highlighted entries.
void queueHighlightedLook(Tessel::UI3D::Shape* p_Marker)
{
  queueLook(p_Marker, glm::angleAxis(0.7853982f, glm::vec3(0.0f, 0.0f, 1.0f)), 1.5f, 0.85f, 0.35f, 0.15f);
}

// The extent of the anchor's bounds that may cover its own marker.
float anchorExtent(const GameObject* p_Anchor)
{
  const NodeComponent* node = p_Anchor->findComponent<NodeComponent>();
  if (node == nullptr)
    return 0.0f;
  switch (node->getBoundsKind())
  {
    case NodeComponent::BoundsKind::Box:
    {
      // The diagonal of the x-z footprint; height is left out. A box 30 wide and 40 deep gives 50.
      const glm::vec3 size = node->getBoundsMax() - node->getBoundsMin();
      return std::sqrt(size.x * size.x + size.z * size.z);
    }
    case NodeComponent::BoundsKind::Infinite:
      // With an infinite extent every hit distance passes the caller's comparison, leaving only
      // its test that the hint lies ahead of the camera.
      return std::numeric_limits<float>::infinity();
    default:
      // Zero tells the caller to show the marker whatever the ray hits.
      return 0.0f;
  }
}

// The hint's game object comes before its owner, the same choice as in the placement pass. A hint
// with neither, or without a node, counts as not attached.
bool isAttachedToBone(const HintComponent* p_Hint)
{
  const GameObject* owner = p_Hint->getGameObject() != nullptr ? p_Hint->getGameObject() : p_Hint->getOwner();
  const NodeComponent* node = owner != nullptr ? owner->findComponent<NodeComponent>() : nullptr;
  return node != nullptr && node->isAttachedToBone();
}
} // namespace

// A hint that has gone or has no anchor yields the world origin, so the result alone cannot tell a
// missing position from a real one there.
glm::vec3 HUD3D::getHintWorldPosition(const Tessel::Core::WeakPtr<HintComponent>& p_Hint) const
{
  const HintComponent* hint = p_Hint.getLive();
  const GameObject* anchor = hint != nullptr ? hint->getHintObject() : nullptr;
  if (anchor == nullptr)
    return glm::vec3(0.0f);
  glm::vec3 position = anchor->getWorldPosition();
  const NodeComponent* node = anchor->findComponent<NodeComponent>();
  if (node != nullptr && node->getBoundsKind() == NodeComponent::BoundsKind::Box)
  {
    // The bounds are taken as world coordinates: their midpoint replaces the world position
    // outright.
    const glm::vec3 centre = (node->getBoundsMin() + node->getBoundsMax()) * 0.5f;
    // A box around the origin is one the engine has not placed yet.
    if (!(glm::dot(centre, centre) < 1e-12f) && (hint->getHintFlags() & HintFlags::AlwaysUseWorldPosition) == 0u)
      position = centre;
  }
  // The offset is given in the anchor's own axes, so it turns with the anchor.
  return position + anchor->getWorldOrientation() * hint->getHintOffset();
}

// p_Position is written in either case; the result says whether it lies within 0 to 1 on both
// axes, edges included.
bool HUD3D::projectToHud(const glm::vec3& p_World, glm::vec2& p_Position) const
{
  const GameObject* camera = LevelManager::getInstance()->getActiveCamera();
  p_Position = CameraComponent::getTransformedPositionFor3DUI(p_World, camera, nullptr);
  return !(p_Position.x < 0.0f || p_Position.y < 0.0f || p_Position.x > 1.0f || p_Position.y > 1.0f);
}

// Later entries move down by one and keep their order, so a pointer to one of them names a
// different hint afterwards. p_Index must be an existing entry.
void HUD3D::eraseHintMarker(uint8_t p_Index)
{
  for (uint8_t j = p_Index; j + 1u < hintMarkers.size(); ++j)
    hintMarkers[j] = hintMarkers[j + 1u];
  hintMarkers.pop_back();
}

void HUD3D::updateHintMarkers(float p_Seconds, const glm::vec3& p_PlayerPosition, const GameObject* p_LockedTarget,
                              bool p_Unused)
{
  (void)p_Unused;
  LevelManager* levels = LevelManager::getInstance();
  // Until there is a main level, neither the markers nor the panel's timers advance.
  if (levels->getMainLevel() == nullptr)
    return;
  // The direction and position passed here are fillers: without entries the focus loop never reads
  // them.
  if (hintComponents.empty() && hintMarkers.empty())
  {
    // Nothing to place or to focus: only the panel's hiding runs.
    updateHintFocus(p_Seconds, p_PlayerPosition, p_LockedTarget, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f));
    return;
  }
  const Level* level = levels->getMainLevel();
  const GameObject* camera = levels->getActiveCamera();
  const CameraComponent* cameraComponent = camera != nullptr ? camera->findComponent<CameraComponent>() : nullptr;
  // Without a camera no hint is in view: every marker goes stale and the panel follows.
  const bool viewing = camera != nullptr && cameraComponent != nullptr;
  const glm::vec3 cameraPosition = viewing ? camera->getWorldPosition() : glm::vec3(0.0f);
  // The camera looks along its local +z axis.
  const glm::vec3 viewDirection =
      viewing ? camera->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 0.0f, 1.0f);
  // The focused entry is kept by hint: entries move when others are erased.
  const HintComponent* focusedHint = focusedHintMarker != nullptr ? focusedHintMarker->hint.getLive() : nullptr;
  const bool hadFocus = focusedHintMarker != nullptr;

  // Placement pass.
  for (HintMarkerEntry& entry : hintMarkers)
    entry.stale = 1u;
  // The entries are all stale at this point. Each test below that skips a hint therefore also
  // costs it its existing marker in the sweep.
  const bool flavor = flavorHintsEnabled();
  for (const WeakPtr<HintComponent>& weak : hintComponents)
  {
    const HintComponent* hint = weak.getLive();
    if (hint == nullptr || !viewing)
      continue;
    const uint8_t flags = hint->getHintFlags();
    const GameObject* anchor = hint->getHintObject();
    if ((flags & HintFlags::Visible) == 0u || anchor == nullptr || !anchor->getDerivedActive())
      continue;
    if ((flags & HintFlags::FlavorHint) != 0u && !flavor)
      continue;
    // A coarse cut, measured from the camera to the hint's own object rather than to its anchor. A
    // hint without such an object skips it.
    const GameObject* own = hint->getGameObject() != nullptr ? hint->getGameObject() : hint->getOwner();
    if (own != nullptr)
    {
      const glm::vec3 toOwn = own->getWorldPosition() - cameraPosition;
      if (glm::dot(toOwn, toOwn) > kFarthestHint)
        continue;
    }
    const glm::vec3 position = getHintWorldPosition(weak);
    const glm::vec3 toHint = position - cameraPosition;
    const float range = glm::length(toHint);
    // The tested point lies up to 20 units nearer the camera, so whatever is in that last stretch
    // cannot block the sight check. A range of 100 tests at 80; a range of 12 tests at the camera
    // itself.
    const glm::vec3 testPoint = range > 0.0f ? position - toHint / range * std::min(20.0f, range) : position;
    const glm::vec3 direction = range > 1e-8f ? toHint / range : toHint;

    const bool marked = (flags & HintFlags::MarkedByFinder) != 0u;
    // Markers reach three times the display distance: an override of 500 gives 1500. Without an
    // override 1200 applies, three times the 400 within which updateHintFocus accepts such a hint.
    const float display = marked ? 3500.0f : hint->getDisplayDistanceOverride();
    const float reach = display > 0.000001f ? 3.0f * display : 1200.0f;
    const glm::vec3 toPlayer = position - p_PlayerPosition;
    if (glm::dot(toPlayer, toPlayer) >= reach * reach)
      continue;
    if (!cameraComponent->isVisible(testPoint))
      continue;
    if ((flags & HintFlags::LineOfSightCheckEnabled) != 0u && !camera->canSee(testPoint, glm::vec3(0.0f, 100.0f, 0.0f)) &&
        !marked)
      continue;

    // A negative distance is read as no hit. A hit within the anchor's extent is taken for the
    // anchor itself: at range 300 and extent 50, a hit at 260 keeps the marker shown and one at
    // 200 hides it. Unlike the tests above, failing here hides the marker but keeps its entry.
    const float hitDistance = level->raycast(cameraPosition, direction, range, kMarkerRayMask);
    const float extent = anchorExtent(anchor);
    const bool shown = marked || extent < 0.000001f ||
                       (glm::dot(viewDirection, direction) > 0.0f && (hitDistance < 0.0f || hitDistance >= range - extent));

    HintMarkerEntry* existing = nullptr;
    for (HintMarkerEntry& entry : hintMarkers)
    {
      if (entry.hint.getLive() == hint)
        existing = &entry;
    }
    if (existing != nullptr)
    {
      // This is what carries the entry through the sweep.
      existing->stale = 0u;
      Shape* marker = existing->markerShape;
      marker->setAlphaValue(existing->highlighted != 0u ? 0.85f : 0.65f);
      marker->setVisible(shown);
      setMarkerImageEnabled(marker, (flags & HintFlags::SquareDisabled) == 0u);
      if (existing->highlighted != 0u && existing != focusedHintMarker)
      {
        queueNormalLook(marker);
        existing->highlighted = 0u;
      }
    }
    else if (!freeHintMarkerShapes.empty())
    {
      Shape* marker = freeHintMarkerShapes.back();
      marker->setVisible(shown);
      setMarkerImageEnabled(marker, (flags & HintFlags::SquareDisabled) == 0u);
      marker->setAlphaValue(0.65f);
      if (!hintMarkers.full())
      {
        // The shape leaves the free list as its entry is added, so the next new hint cannot be
        // given the same one.
        freeHintMarkerShapes.pop_back();
        hintMarkers.push_back(HintMarkerEntry{marker, weak, 0u, 0u});
      }
    }
  }

  // The index advances only when an entry stays, because erasing moves the next entry into the
  // same slot.
  for (uint8_t i = 0u; i < hintMarkers.size();)
  {
    HintMarkerEntry& entry = hintMarkers[i];
    const HintComponent* hint = entry.hint.getLive();
    if (hint != nullptr)
    {
      // Screen coordinates run from the top left, the HUD's from the centre with y upwards: (0.75,
      // 0.25) becomes (0.25, 0.25). Off screen, the marker is hidden whatever the placement pass
      // decided, but its entry stays.
      glm::vec2 uv;
      if (projectToHud(getHintWorldPosition(entry.hint), uv))
        entry.markerShape->setPosition(Tessel::Math2::UVector2{uv.x - 0.5f, 0.0f, 0.5f - uv.y, 0.0f});
      else
        entry.markerShape->setVisible(false);
    }
    if (entry.stale != 0u || hint == nullptr)
    {
      // The shape has to be released before the erase, which overwrites the slot that entry refers
      // to.
      releaseHintMarker(entry.markerShape);
      if (&entry == focusedHintMarker || (hadFocus && hint != nullptr && hint == focusedHint))
      {
        fadeOutHintPanel();
        focusedHintMarker = nullptr;
        focusedHint = nullptr;
      }
      eraseHintMarker(i);
      continue;
    }
    ++i;
  }
  // Entries moved down: find the focused one again by its hint.
  if (focusedHintMarker != nullptr)
  {
    // Cleared first, so the focus ends empty if no entry matches. With the focus at index 3 and
    // entry 1 erased, it is found at 2.
    focusedHintMarker = nullptr;
    for (HintMarkerEntry& entry : hintMarkers)
    {
      if (focusedHint != nullptr && entry.hint.getLive() == focusedHint)
        focusedHintMarker = &entry;
    }
  }

  // Runs last because it reads the visibility set above and keeps a pointer to an entry, which
  // must not move again during this call.
  updateHintFocus(p_Seconds, p_PlayerPosition, p_LockedTarget, viewDirection, cameraPosition);
}

void HUD3D::updateHintFocus(float p_Seconds, const glm::vec3& p_PlayerPosition, const GameObject* p_LockedTarget,
                            const glm::vec3& p_ViewDirection, const glm::vec3& p_CameraPosition)
{
  // The whole step waits, including the call that uses up the delay. A delay of 1.0 at 0.4 seconds
  // a call skips three calls, and the fourth goes on.
  if (hintPanelDelay > 0.0f)
  {
    hintPanelDelay -= p_Seconds;
    return;
  }
  HintMarkerEntry* best = nullptr;
  float bestDistance = 9999999.0f;
  for (HintMarkerEntry& entry : hintMarkers)
  {
    const HintComponent* hint = entry.hint.getLive();
    if (hint == nullptr || (hint->getHintFlags() & HintFlags::TutorialHint) != 0u || !entry.markerShape->isVisible())
      continue;
    const glm::vec3 position = getHintWorldPosition(entry.hint);
    const glm::vec3 toHint = position - p_CameraPosition;
    const float length = glm::length(toHint);
    const glm::vec3 unit = length > 0.0f ? toHint / length : toHint;
    // The hint must lie within about 32 degrees of the view direction. One exactly at the camera
    // has a zero vector and fails.
    if (!(glm::dot(p_ViewDirection, unit) > 0.85f))
      continue;
    const glm::vec3 toPlayer = position - p_PlayerPosition;
    const float distance = glm::dot(toPlayer, toPlayer);
    const float range =
        (hint->getHintFlags() & HintFlags::MarkedByFinder) != 0u ? 5000.0f : hint->getDisplayDistanceOverride();
    // Compared squared; the default is 400 units. The angle is judged from the camera but the
    // distance from the player.
    const float limit = range > 0.000001f ? range * range : 160000.0f;
    if (!(distance < limit))
      continue;
    // While a target is locked, only hints on objects attached to a bone can take the focus.
    if (p_LockedTarget != nullptr && !isAttachedToBone(hint))
      continue;
    // The nearest to the player wins; on a tie the earlier entry stays.
    if (distance < bestDistance)
    {
      bestDistance = distance;
      best = &entry;
    }
  }

  if (focusedHintMarker != nullptr && best != nullptr)
  {
    const HintComponent* focused = focusedHintMarker->hint.getLive();
    const HintComponent* candidate = best->hint.getLive();
    // Moving straight from one hint to another closes the panel and pauses for a second. The new
    // hint is then taken up as if nothing had been focused.
    if (focused != nullptr && candidate != nullptr && focused != candidate)
    {
      hideHintPanel();
      hintPanelDelay = 1.0f;
      queueNormalLook(focusedHintMarker->markerShape);
      focusedHintMarker->highlighted = 0u;
      focusedHintMarker = nullptr;
      return;
    }
  }

  Shape* panel = shape(hintPanelShape);
  // A missing panel counts as fully faded, which releases the focus further down.
  const float alpha = panel != nullptr ? panel->getAlphaValue() : 0.0f;
  // The highlight comes at once, before the panel's half second of waiting is over.
  if (best != nullptr && best->highlighted == 0u)
  {
    queueHighlightedLook(best->markerShape);
    best->highlighted = 1u;
  }

  if (focusedHintMarker == nullptr)
  {
    if (best != nullptr)
    {
      // At 0.2 seconds a call, the panel opens on the third call in a row with a candidate.
      hintPanelTimer += p_Seconds;
      if (hintPanelTimer >= 0.5f)
      {
        showHintPanelContent(best->hint);
        focusedHintMarker = best;
      }
    }
    else
    {
      hintPanelTimer = 0.0f;
    }
  }
  else
  {
    // The focus outlives its candidate until the panel has faded out. A fade starts only from full
    // alpha, so one already running is not started again on each call.
    if (alpha <= 0.000001f)
      focusedHintMarker = nullptr;
    else if (best != focusedHintMarker && alpha >= 0.999999f)
      fadeOutHintPanel();
    else if (best == nullptr)
      hintPanelTimer = 0.0f;
    // Two different live hints have already returned above, so this takes over when the focused
    // hint itself is gone.
    if (focusedHintMarker != nullptr && best != nullptr && focusedHintMarker->hint.getLive() != best->hint.getLive())
    {
      showHintPanelContent(best->hint);
      focusedHintMarker = best;
    }
  }

  if (focusedHintMarker != nullptr && !hintPanelHidden)
  {
    glm::vec2 uv;
    Shape* pointer = shape(hintPanelPointerShape);
    if (pointer != nullptr && projectToHud(getHintWorldPosition(focusedHintMarker->hint), uv))
      pointer->setPosition(Tessel::Math2::UVector2{uv.x - 0.5f, 0.0f, 0.5f - uv.y, 0.0f});
  }
  if (focusedHintMarker == nullptr || !focusedHintMarker->hint.isValid())
  {
    hintPanelHidden = true;
    // Only a fully opaque panel starts this fade, so later calls do not restart it.
    if (panel != nullptr && alpha >= 1.0f)
    {
      panel->animate(kAlphaValue, 0.0f, 0.15f, 9u);
    }
  }
}

// Returns the first match in list order, or null. The pointer holds only until an entry is erased.
HUD3D::HintMarkerEntry* HUD3D::findTutorialHintMarker()
{
  for (HintMarkerEntry& entry : hintMarkers)
  {
    const HintComponent* hint = entry.hint.getLive();
    if (hint != nullptr && (hint->getHintFlags() & HintFlags::TutorialHint) != 0u)
      return &entry;
  }
  return nullptr;
}
} // namespace Vantrel
