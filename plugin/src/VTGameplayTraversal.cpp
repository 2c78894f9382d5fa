// Operations the main game states call for the player's movement and for the look of
// characters and hints: a finished character's cloth and bounding spheres, the tilt of the
// player's camera-following child, the lock-on camera's aim height, and the focus marker of
// the interactor hint panels. The exo-line ride starts in the exo-line rules.

#include "VTHardCodedGameplay.h"

#include "TesselCoreApexClothComponent.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTMathUtil.h"
#include "VTPropertyNames.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

namespace
{
// The cloth of a finished character's severed parts follows its bones rather than the
// simulation (the engine's source number).
constexpr uint32_t kClothFollowsBones = 2u;
constexpr float kFinishedBoundingSphereHint = 5.0f;
const Name32 kTiltingChild(0x75DA5D4Du);
constexpr float kMaxTilt = 0.43633232f;
constexpr float kTiltSpringOmega = 10.0f;
const Name32 kFixedHeightLockTarget(0x6B4A2CCCu);
constexpr float kFixedLockTargetHeight = 230.0f;
const Name32 kFocusMarker("focus");
constexpr float kFocusFadeOutSeconds = 0.5f;
constexpr float kFocusFadeInSeconds = 0.25f;

// The skeleton the object's animations move: its skeletal animation's, else its model's; none
// without either or without bones.
const Skeleton* skeletonOf(const GameObject& p_Object)
{
  const Skeleton* skeleton = nullptr;
  if (const auto* animation = p_Object.findComponent<SkeletalAnimationComponent>())
    skeleton = &animation->getSkeleton();
  else if (auto* model = p_Object.findComponent<ModelComponent>())
    skeleton = model->getSkeleton();
  return skeleton != nullptr && skeleton->getBoneCount() > 0u ? skeleton : nullptr;
}

// The focus marker of a hint panel: the child "focus" of the panel's second child.
Shape* focusMarker(Shape& p_Panel)
{
  Shape* content = p_Panel.getChildShapeByIndex(1u);
  return content != nullptr ? content->getChildShapeByLogicalName(kFocusMarker) : nullptr;
}

// Hint animations run on real time: slow motion does not hold the marker back.
void fadeFocusMarker(Shape& p_Marker, float p_Alpha, float p_Seconds)
{
  p_Marker.setVisible(true);
  if (Interpolator* fade = p_Marker.animate(kAlphaValue, p_Alpha, p_Seconds, 0u))
    fade->setClock(nullptr);
}
} // namespace

void HardCodedGameplay::setClothBoneTransformSource(GameObject* p_Object, const Name32* p_Children, uint32_t p_Count)
{
  if (p_Object == nullptr || p_Children == nullptr)
    return;
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const GameObject* child = p_Object->getChildByName(p_Children[i]);
    if (ApexClothComponent* cloth = child != nullptr ? child->findComponent<ApexClothComponent>() : nullptr)
      cloth->setApexClothBoneTransformSource(kClothFollowsBones);
  }
}

void HardCodedGameplay::setBoundingSphereSizeHints(GameObject* p_Object)
{
  if (p_Object == nullptr)
    return;
  if (ModelComponent* model = p_Object->findComponent<ModelComponent>())
    model->setModelBoundingSphereSizeHint(kFinishedBoundingSphereHint);
  if (MorphMeshComponent* morph = p_Object->findComponent<MorphMeshComponent>())
    morph->setMorphMeshBoundingSphereSizeHint(kFinishedBoundingSphereHint);
  for (uint32_t i = 0u; i < p_Object->getChildCount(); ++i)
    setBoundingSphereSizeHints(p_Object->getChildByIndex(i));
}

void HardCodedGameplay::updatePlayerTilt(float p_Seconds)
{
  GameObject* child = m_Player.player != nullptr ? m_Player.player->getChildByName(kTiltingChild) : nullptr;
  if (child == nullptr)
    return;
  if (!child->isActive())
  {
    m_TiltVelocity = 0.0f;
    return;
  }
  GameObject* tilted = child->getChildByIndex(0u);
  if (m_Cameras.gameCamera == nullptr || tilted == nullptr)
    return;
  const float target = std::clamp(-quaternionToEulerAngles(m_Cameras.gameCamera->getWorldOrientation()).x, -kMaxTilt, kMaxTilt);
  glm::vec3 angles = quaternionToEulerAngles(tilted->getLocalOrientation());
  // One step of a critically damped spring towards the camera's pitch.
  const float x = kTiltSpringOmega * p_Seconds;
  const float k = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = angles.x - target;
  const float temp = (kTiltSpringOmega * change + m_TiltVelocity) * p_Seconds;
  m_TiltVelocity = (m_TiltVelocity - kTiltSpringOmega * temp) * k;
  angles.x = target + (change + temp) * k;
  tilted->setOrientation(eulerAnglesToQuaternion(angles));
}

float HardCodedGameplay::getLockTargetHeightOffset(const GameObject* p_Target)
{
  if (p_Target == nullptr)
    return 0.0f;
  if (p_Target->getName() == kFixedHeightLockTarget)
    return kFixedLockTargetHeight;
  const Skeleton* skeleton = skeletonOf(*p_Target);
  if (skeleton == nullptr)
    return 0.0f;
  return skeleton->getDerivedInitialPosition(skeleton->getFirstBoneIndex()).y * p_Target->getScale().y;
}

void HardCodedGameplay::onFocusedInteractorChanged(const WeakPtr<GameObjectComponent>& p_Previous,
                                                   const WeakPtr<GameObjectComponent>& p_Current)
{
  const GameObjectComponent* previous = p_Previous.getLive();
  const GameObjectComponent* current = p_Current.getLive();
  ShapeManager* shapes = ShapeManager::hasInstance() ? ShapeManager::getInstance() : nullptr;
  if (shapes == nullptr)
    return;
  for (const InteractorHintSlot& slot : m_InteractorHintSlots)
  {
    Shape* panel = shapes->getObjectByID(slot.panel);
    const GameObjectComponent* interactor = slot.component.getLive();
    if (panel == nullptr || interactor == nullptr)
      continue;
    Shape* marker = focusMarker(*panel);
    if (marker == nullptr)
      continue;
    if (interactor == previous)
      fadeFocusMarker(*marker, 0.0f, kFocusFadeOutSeconds);
    if (interactor == current)
      fadeFocusMarker(*marker, 1.0f, kFocusFadeInSeconds);
  }
}
} // namespace Vantrel
