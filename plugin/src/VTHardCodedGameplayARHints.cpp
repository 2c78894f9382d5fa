// The AR hints: world panels over the objects the level data mark with an AR hint. Ten panel
// shapes are prepared in the UI data, each with the look (logical name) a hint can ask for;
// hints near the camera take a free panel of their look, panels follow their objects and
// fade in and out. In the key-driven state this runs on a pool worker beside the interactor
// hints and the HUD's markers: it writes only its own slots and their panels.

#include "VTHardCodedGameplay.h"
#include "VTHintPanelRelease.h"

#include "VTHintComponents.h"

#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <string>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace
{
// Hints are offered between 250 and 2000 units from the camera, both ends left out.
constexpr float kCandidateNearDistanceSq = 62500.0f;
constexpr float kCandidateFarDistanceSq = 4000000.0f;
constexpr size_t kMaxCandidates = 10u;
constexpr float kFadeInSeconds = 0.35f;
// A panel that was on its way out comes back quicker than a new one appears.
constexpr float kFadeBackSeconds = 0.25f;
const Name32 kAlphaValueProperty("AlphaValue");

const ARHintComponent* arHintOf(const WeakPtr<GameObjectComponent>& p_Component)
{
  const GameObjectComponent* component = p_Component.getLive();
  return component != nullptr && component->getTypeName() == ARHintComponent::getComponentTypeName()
             ? static_cast<const ARHintComponent*>(component)
             : nullptr;
}

// A panel stays while its hint's object is within the hint's range, shown and active.
bool keepsPanel(const ARHintComponent* p_Hint)
{
  const GameObject* object = p_Hint != nullptr ? p_Hint->getGameObject() : nullptr;
  return object != nullptr && object->getCachedCameraDistanceSq() < p_Hint->getRange() * p_Hint->getRange() &&
         !p_Hint->isHidden() && object->getDerivedActive();
}

// The panel stands at the hint's offset in its object's frame, turned with the object; its
// content takes the hint's own rotation.
void placePanel(Shape& p_Panel, const ARHintComponent& p_Hint, bool p_TurnContent)
{
  const GameObject* object = p_Hint.getGameObject();
  const glm::quat orientation = object->getWorldOrientation();
  p_Panel.setPosition3D(object->getWorldPosition() + orientation * p_Hint.getOffset());
  p_Panel.setOrientation(orientation);
  if (!p_TurnContent)
    return;
  if (Shape* content = p_Panel.getChildShapeByIndex(0u))
    content->setOrientation(p_Hint.getRotation());
}
} // namespace

void HardCodedGameplay::updateARHints(float p_Seconds)
{
  if (m_ARHintComponents.empty())
    return;
  ShapeManager* shapes = ShapeManager::getInstancePtr();

  size_t candidates[kMaxCandidates];
  size_t candidateCount = 0u;
  for (size_t i = 0u; i < m_ARHintComponents.size() && candidateCount < kMaxCandidates; ++i)
  {
    const ARHintComponent* hint = arHintOf(m_ARHintComponents[i]);
    const GameObject* object = hint != nullptr ? hint->getGameObject() : nullptr;
    if (object == nullptr)
      continue;
    const float distanceSq = object->getCachedCameraDistanceSq();
    if (distanceSq > kCandidateNearDistanceSq && distanceSq < kCandidateFarDistanceSq)
      candidates[candidateCount++] = i;
  }

  for (ARHintSlot& slot : m_ARHintSlots)
  {
    if (keepsPanel(arHintOf(slot.component)))
      continue;
    Shape* panel = shapes != nullptr ? shapes->getObjectByID(slot.panel) : nullptr;
    if (panel == nullptr)
      continue;
    releaseHintPanel(slot, *panel, p_Seconds);
  }

  for (size_t c = 0u; c < candidateCount; ++c)
  {
    const WeakPtr<GameObjectComponent>& candidate = m_ARHintComponents[candidates[c]];
    const ARHintComponent* hint = arHintOf(candidate);
    ARHintSlot* shownIn = nullptr;
    for (ARHintSlot& slot : m_ARHintSlots)
    {
      if (slot.component.getLive() == hint)
      {
        shownIn = &slot;
        break;
      }
    }
    if (shownIn != nullptr)
    {
      Shape* panel = shapes != nullptr ? shapes->getObjectByID(shownIn->panel) : nullptr;
      if (panel == nullptr)
        continue;
      placePanel(*panel, *hint, true);
      if (shownIn->fadeOutTimer > 0.0f)
      {
        panel->queueAnimate(kAlphaValueProperty, Tessel::Foundation::NonRTTIAny(1.0f, Name32("Float")), kFadeBackSeconds, 0u);
        shownIn->fadeOutTimer = 0.0f;
      }
      continue;
    }
    for (ARHintSlot& slot : m_ARHintSlots)
    {
      if (slot.component.getLive() != nullptr)
        continue;
      Shape* panel = shapes != nullptr ? shapes->getObjectByID(slot.panel) : nullptr;
      if (panel == nullptr || panel->getLogicalName() != hint->getHintShapeName())
        continue;
      slot.component = candidate;
      panel->setVisible(true);
      panel->queueAnimate(kAlphaValueProperty, Tessel::Foundation::NonRTTIAny(1.0f, Name32("Float")), kFadeInSeconds, 0u);
      slot.fadeOutTimer = 0.0f;
      panel->setParentGameObjectName(hint->getGameObject()->getName());
      // The content turns from the next frame on.
      placePanel(*panel, *hint, false);
      break;
    }
  }
}
} // namespace Vantrel
