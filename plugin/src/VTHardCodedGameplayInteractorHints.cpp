// The interactor hints: world panels pinned to the hotspots of the interactables the player
// tracks in the middle distance. Ten panel shapes come with the UI data; an interactor in reach
// takes a free one, the panel follows and turns with its object and fades in and out. Icon
// panels are dressed from the interactor's hint settings when assigned; interactors of the drone
// kind show the drone marker, which spins and grows while the player's drone has that object as
// its target. In the key-driven state this runs on a pool worker beside the AR hints and the
// HUD's markers: it writes only its own slots and their panels, and the drone's target under the
// target's own lock.

#include "VTHardCodedGameplay.h"
#include "VTHintPanelRelease.h"

#include "VTBaseDroneAIBehavior.h"
#include "VTMathUtil.h"

#include "TesselCoreAIComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <cmath>
#include <mutex>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace
{
// Interactors are hinted between 250 and 2000 units from the camera, both ends left out.
constexpr float kBandNearDistanceSq = 62500.0f;
constexpr float kBandFarDistanceSq = 4000000.0f;
constexpr size_t kMaxCandidates = 10u;
constexpr uint8_t kKindNeverHinted = 2u;
constexpr uint8_t kKindDroneMarker = 3u;
constexpr float kFadeInStartAlpha = 0.02f;
constexpr float kFadeInSeconds = 0.25f;
constexpr float kFadedAwayAlpha = 0.000001f;
constexpr float kDroneTargetRefreshSeconds = 0.5f;
constexpr uint32_t kDroneStrikeState = 2u;
const Name32 kAlphaValueProperty("AlphaValue");

// The flag bits of an interactor's hint settings.
constexpr uint8_t kFlagAlert = 0x02u;
constexpr uint8_t kFlagLocked = 0x04u;
constexpr uint8_t kFlagDrone = 0x08u;
constexpr uint8_t kFlagHostileA = 0x20u;
constexpr uint8_t kFlagHostileB = 0x40u;

// The icon group's images by logical name.
enum IconImage : uint32_t
{
  kBase,
  kFrame,
  kTint,
  kIcon,
  kMark,
  kSymbol,
  kAlternateMark,
  kIconImageCount,
};
const Name32 kIconImageNames[kIconImageCount] = {Name32(0x7a33c4fcu), Name32(0x887b9c5cu), Name32(0x00621885u), Name32("icon"),
                                                 Name32(0xf991cd0au), Name32(0xb969b78eu), Name32(0xd036a1b2u)};

// The base, frame and tint images of the three icon sets (0, 1, any other).
const Name32 kIconSetImages[3][3] = {{Name32(0x62839570u), Name32(0xa89cb841u), Name32(0x2b9b8cf2u)},
                                     {Name32(0xb987cd6cu), Name32(0x1c885edbu), Name32(0x2defb66au)},
                                     {Name32(0x611539c4u), Name32(0xa72e5c95u), Name32(0x2a2d3146u)}};
const Name32 kIconImageDrone(0x0515c465u);
const Name32 kIconImageLocked(0xa1cbfa33u);
const Name32 kIconImageHostile(0xbfdd1433u);
const Name32 kIconImagePlain(0xd734a351u);
const Name32 kMarkImage(0x5a8bb466u);
const Name32 kSymbolImagePlain(0x5eb63d79u);

struct HintColours
{
  glm::vec4 yellow;
  glm::vec4 red;
  glm::vec4 green;
  glm::vec4 cyan;
  glm::vec4 darkRed;
};

glm::vec4 colour(float p_Red, float p_Green, float p_Blue)
{
  return glm::vec4(p_Red / 255.0f, p_Green / 255.0f, p_Blue / 255.0f, 1.0f);
}

// Built once, on first use, whichever thread comes first.
const HintColours& hintColours()
{
  static const HintColours kColours{colour(255.0f, 231.0f, 115.0f), colour(224.0f, 20.0f, 68.0f), colour(83.0f, 252.0f, 123.0f),
                                    colour(61.0f, 225.0f, 246.0f), colour(109.0f, 8.0f, 27.0f)};
  return kColours;
}

// The drone's target as the hints see it, shared by every call: the pool's job and a game
// thread's call may meet when two states drive the hints in one frame.
struct DroneTarget
{
  std::mutex lock;
  Name32 droneTargetName;
  float droneTargetRefresh = 0.0f;
};

DroneTarget& droneTarget()
{
  static DroneTarget s_Target;
  return s_Target;
}

const InteractionComponent* interactionOf(const WeakPtr<GameObjectComponent>& p_Component)
{
  const GameObjectComponent* component = p_Component.getLive();
  return component != nullptr && component->getTypeName() == InteractionComponent::getComponentTypeName()
             ? static_cast<const InteractionComponent*>(component)
             : nullptr;
}

// An interactor qualifies while its object is inside the band, active and hinted at all.
bool qualifies(const InteractionComponent* p_Interaction)
{
  const GameObject* object = p_Interaction != nullptr ? p_Interaction->getGameObject() : nullptr;
  if (object == nullptr)
    return false;
  const float distanceSq = object->getCachedCameraDistanceSq();
  return distanceSq > kBandNearDistanceSq && distanceSq < kBandFarDistanceSq && !p_Interaction->hintExcluded &&
         object->getDerivedActive() && p_Interaction->hintKind != kKindNeverHinted;
}

void fadeIn(Shape& p_Panel)
{
  p_Panel.setAlphaValue(kFadeInStartAlpha);
  p_Panel.queueAnimate(kAlphaValueProperty, Tessel::Foundation::NonRTTIAny(1.0f, Name32("Float")), kFadeInSeconds, 0u);
}

// The panel stands at the interactor's hotspot, turned with its object and the hint's turn.
void placePanel(Shape& p_Panel, const InteractionComponent& p_Interaction)
{
  const GameObject* object = p_Interaction.getGameObject();
  const glm::quat orientation = object->getWorldOrientation();
  p_Panel.setPosition3D(object->getWorldPosition() + orientation * p_Interaction.getInteractorHotspotOffset());
  p_Panel.setOrientation(orientation * p_Interaction.hintRotation);
}

void placeIconGroup(Shape& p_Panel, const InteractionComponent& p_Interaction)
{
  Shape* group = p_Panel.getChildShapeByIndex(0u);
  if (group == nullptr)
    return;
  group->setOrientation(eulerAnglesToQuaternion(p_Interaction.hintIconRotation));
  group->setPosition(Tessel::Math2::UVector2{0.0f, p_Interaction.hintIconOffset.x, 0.0f, p_Interaction.hintIconOffset.y});
  group->setDepthOffset(p_Interaction.hintIconDepthOffset);
}

// One image of the icon group: its shape and image component (either may be missing).
struct IconPart
{
  Shape* shape = nullptr;
  ImageComponent* image = nullptr;

  void show(bool p_Visible) const
  {
    if (shape != nullptr)
      shape->setVisible(p_Visible);
  }
  void setImage(Name32 p_Image) const
  {
    if (image != nullptr)
      image->setImageName(p_Image);
  }
  void setColour(const glm::vec4& p_Colour) const
  {
    if (image != nullptr)
      image->setImageColor(p_Colour);
  }
};

void dressIconPanel(Shape& p_Panel, const InteractionComponent& p_Interaction)
{
  Shape* group = p_Panel.getChildShapeByIndex(0u);
  if (group == nullptr)
    return;
  IconPart parts[kIconImageCount];
  for (uint32_t i = 0u; i < kIconImageCount; ++i)
  {
    parts[i].shape = group->getChildShapeByLogicalName(kIconImageNames[i]);
    parts[i].image = parts[i].shape != nullptr ? parts[i].shape->getComponentByName<ImageComponent>() : nullptr;
  }
  const uint32_t set = p_Interaction.hintIconSet < 2u ? p_Interaction.hintIconSet : 2u;
  parts[kBase].setImage(kIconSetImages[set][0]);
  parts[kFrame].setImage(kIconSetImages[set][1]);
  parts[kTint].setImage(kIconSetImages[set][2]);

  const HintColours& colours = hintColours();
  const uint8_t flags = p_Interaction.hintFlags;
  const bool hostile = (flags & (kFlagHostileA | kFlagHostileB)) != 0u;
  const bool alert = (flags & kFlagAlert) != 0u;
  if (set == 0u)
  {
    parts[kFrame].show(hostile || alert);
    parts[kFrame].setColour(hostile ? colours.darkRed : colours.yellow);
    if ((flags & kFlagDrone) != 0u)
      parts[kTint].setColour(colours.cyan);
    else if (hostile || (flags & kFlagLocked) != 0u)
      parts[kTint].setColour(colours.red);
    else if (alert)
      parts[kTint].setColour(colours.yellow);
    else
      parts[kTint].setColour(colours.green);
    parts[kIcon].show(true);
    if ((flags & kFlagDrone) != 0u)
      parts[kIcon].setImage(kIconImageDrone);
    else if ((flags & kFlagLocked) != 0u)
      parts[kIcon].setImage(kIconImageLocked);
    else if (hostile)
      parts[kIcon].setImage(kIconImageHostile);
    else
      parts[kIcon].setImage(kIconImagePlain);
    parts[kAlternateMark].show(false);
    parts[kMark].show(true);
    parts[kMark].setImage(kMarkImage);
    if (alert)
    {
      parts[kIcon].show(false);
      parts[kMark].show(false);
      parts[kAlternateMark].show(true);
    }
    parts[kSymbol].show(false);
  }
  else
  {
    parts[kTint].setColour(hostile ? colours.red : colours.yellow);
    parts[kFrame].show(hostile);
    if (hostile)
      parts[kFrame].setColour(colours.darkRed);
    parts[kSymbol].setImage(hostile ? kIconImageHostile : kSymbolImagePlain);
    parts[kSymbol].show(true);
    parts[kIcon].show(false);
    parts[kMark].show(false);
    parts[kAlternateMark].show(false);
  }
  // The group is half the base image's size; a base without a known image leaves it as it is.
  if (parts[kBase].image != nullptr && parts[kBase].image->getImage())
  {
    const glm::vec2& size = parts[kBase].image->getNativeImageSize();
    group->setSize(Tessel::Math2::UVector2{0.0f, 0.5f * size.x, 0.0f, 0.5f * size.y});
  }
}

// The drone group's rotor and marker, each with the shape that carries its image.
struct DroneMarker
{
  Shape* group = nullptr;
  Shape* rotor = nullptr;
  Shape* marker = nullptr;
  Shape* rotorImage = nullptr;
  Shape* markerImage = nullptr;

  explicit DroneMarker(Shape& p_Panel)
  {
    group = p_Panel.getChildShapeByIndex(1u);
    rotor = group != nullptr ? group->getChildShapeByIndex(0u) : nullptr;
    marker = group != nullptr ? group->getChildShapeByIndex(1u) : nullptr;
    rotorImage = rotor != nullptr ? rotor->getChildShapeByIndex(0u) : nullptr;
    markerImage = marker != nullptr ? marker->getChildShapeByIndex(0u) : nullptr;
  }
  void setLook(float p_Scale, float p_Alpha, bool p_MarkerShown) const
  {
    if (group != nullptr)
      group->setScale(glm::vec3(p_Scale));
    for (Shape* image : {rotorImage, markerImage})
    {
      if (image != nullptr)
        image->setAlphaValue(p_Alpha);
    }
    if (marker != nullptr)
      marker->setVisible(p_MarkerShown);
  }
  void turnRotor(const glm::quat& p_Turn) const
  {
    if (rotor != nullptr)
      rotor->setRotation(quaternionToEulerAngles(p_Turn));
  }
};

BaseDroneAIBehaviorData* droneBehaviorData(GameObject* p_Drone)
{
  AIComponent* ai = p_Drone != nullptr ? p_Drone->findComponent<AIComponent>() : nullptr;
  return ai != nullptr ? dynamic_cast<BaseDroneAIBehaviorData*>(ai->getAIBehaviorData()) : nullptr;
}
} // namespace

Name32 HardCodedGameplay::getInteractorHintDroneTarget()
{
  DroneTarget& target = droneTarget();
  std::lock_guard<std::mutex> guard(target.lock);
  return target.droneTargetName;
}

void HardCodedGameplay::resetInteractorHintDroneTarget()
{
  DroneTarget& target = droneTarget();
  std::lock_guard<std::mutex> guard(target.lock);
  target.droneTargetName = Name32::Blank;
  target.droneTargetRefresh = 0.0f;
}

void HardCodedGameplay::updateInteractorHints(float p_Seconds)
{
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  auto panelOf = [shapes](const InteractorHintSlot& p_Slot) { return shapes != nullptr ? shapes->getObjectByID(p_Slot.panel) : nullptr; };

  // Without the player's action component nothing is offered and every shown panel fades out.
  const InteractionComponent* candidates[kMaxCandidates];
  // The tracked references the candidates came from: a new slot holds its candidate itself,
  // not the first interaction component of the candidate's object.
  const WeakPtr<InteractionComponent>* candidateRefs[kMaxCandidates];
  size_t candidateCount = 0u;
  const PlayerActionComponent* action = m_Player.playerAction.getLive();
  if (action != nullptr)
  {
    for (const WeakPtr<InteractionComponent>& tracked : action->getTrackedInteractions())
    {
      if (candidateCount == kMaxCandidates)
        break;
      const InteractionComponent* interaction = tracked.getLive();
      if (qualifies(interaction))
      {
        candidateRefs[candidateCount] = &tracked;
        candidates[candidateCount++] = interaction;
      }
    }
  }

  for (InteractorHintSlot& slot : m_InteractorHintSlots)
  {
    if (action != nullptr && qualifies(interactionOf(slot.component)))
      continue;
    Shape* panel = panelOf(slot);
    if (panel == nullptr)
      continue;
    releaseHintPanel(slot, *panel, p_Seconds);
  }

  // Without the drone or its behaviour data the target goes blank at its next look-up.
  BaseDroneAIBehaviorData* drone = droneBehaviorData(m_Player.playerDrone);
  Name32 droneTargetName;
  {
    DroneTarget& target = droneTarget();
    std::lock_guard<std::mutex> guard(target.lock);
    if (target.droneTargetRefresh > 0.0f)
    {
      target.droneTargetRefresh -= p_Seconds;
    }
    else
    {
      const GameObject* hit = drone != nullptr ? drone->findSkillTarget() : nullptr;
      target.droneTargetName = hit != nullptr ? hit->getName() : Name32::Blank;
      target.droneTargetRefresh = kDroneTargetRefreshSeconds;
    }
    droneTargetName = target.droneTargetName;
  }

  for (size_t c = 0u; c < candidateCount; ++c)
  {
    const InteractionComponent& candidate = *candidates[c];
    GameObject* object = candidate.getGameObject();
    InteractorHintSlot* shownIn = nullptr;
    for (InteractorHintSlot& slot : m_InteractorHintSlots)
    {
      if (slot.component.getLive() == &candidate)
      {
        shownIn = &slot;
        break;
      }
    }
    if (shownIn != nullptr)
    {
      Shape* panel = panelOf(*shownIn);
      if (panel == nullptr)
        continue;
      if (shownIn->fadeOutTimer > 0.0f || panel->getAlphaValue() < kFadedAwayAlpha)
      {
        fadeIn(*panel);
        shownIn->fadeOutTimer = 0.0f;
      }
      if (panel->getAlphaValue() < kFadeInStartAlpha || !panel->getVisible())
        continue;
      placePanel(*panel, candidate);
      placeIconGroup(*panel, candidate);
      if (candidate.hintKind < kKindDroneMarker)
        continue;
      const DroneMarker marker(*panel);
      if (object->getName() == droneTargetName)
      {
        // A turn of spinTime radians about z.
        shownIn->spinTime += p_Seconds;
        marker.turnRotor(glm::quat(std::cos(0.5f * shownIn->spinTime), 0.0f, 0.0f, std::sin(0.5f * shownIn->spinTime)));
        BaseDroneAIBehaviorData::SkillTargetRecord record;
        const bool striking = drone != nullptr && drone->getCurrentSkillTarget(record) && record.state == kDroneStrikeState;
        marker.setLook(1.0f, 1.0f, !striking);
      }
      else
      {
        marker.setLook(0.5f, 0.5f, true);
      }
      continue;
    }

    InteractorHintSlot* free = nullptr;
    for (InteractorHintSlot& slot : m_InteractorHintSlots)
    {
      if (slot.component.getLive() == nullptr)
      {
        free = &slot;
        break;
      }
    }
    if (free == nullptr)
      continue;
    free->component = *candidateRefs[c];
    free->spinTime = 0.0f;
    Shape* panel = panelOf(*free);
    if (panel == nullptr)
      continue;
    panel->setVisible(true);
    fadeIn(*panel);
    free->fadeOutTimer = 0.0f;
    panel->setParentGameObjectName(object->getName());
    placePanel(*panel, candidate);
    if (candidate.hintKind >= kKindDroneMarker)
    {
      if (Shape* icons = panel->getChildShapeByIndex(0u))
        icons->setVisible(false);
      const DroneMarker marker(*panel);
      if (marker.group != nullptr)
        marker.group->setVisible(true);
      marker.turnRotor(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
      marker.setLook(0.5f, 0.5f, true);
      continue;
    }
    if (Shape* drones = panel->getChildShapeByIndex(1u))
      drones->setVisible(false);
    if (Shape* icons = panel->getChildShapeByIndex(0u))
      icons->setVisible(true);
    placeIconGroup(*panel, candidate);
    dressIconPanel(*panel, candidate);
  }
}
} // namespace Vantrel
