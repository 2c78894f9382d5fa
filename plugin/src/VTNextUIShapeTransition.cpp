/*
 * Moves a UI shape between two poses, A and B, that are sampled from other shapes.
 * makeShapeTransition resets the transition and copies the poses, so later changes to the sampled
 * shapes have no effect on it. applyPose then sets a pose at once, while play animates toward one
 * with a separate animation for each property. The animation refs stay in the transition, where
 * stopAnimations finds them again.
 */
#include "VTNextUIShapeTransition.h"

#include "TesselFoundationVariant.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"

namespace Vantrel::UINext
{
namespace UI = Tessel::UI;
using Tessel::Core::Interpolation;
using Tessel::Core::PropertyHelper;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Variant;

namespace
{
const Name32 kPropertyPosition("Position");
const Name32 kPropertyRotation("Rotation");
const Name32 kPropertyDepthOffset("DepthOffset");
const Name32 kPropertyAlphaValue("AlphaValue");
const Name32 kPropertyVisible("Visible");
constexpr uint32_t kEaseMode = 10u;
} // namespace

// A ref without a shape behind it yields the default pose rather than an error.
ShapePose takePose(Ref p_Shape)
{
  ShapePose pose;
  const Tessel::UI3D::Shape* shape = UI::System::getShape(p_Shape);
  if (shape == nullptr)
    return pose;
  pose.position = shape->getPosition();
  // The 2D shapes turn in their plane only.
  pose.rotation[2] = shape->getRotation();
  pose.depthOffset = shape->getDepthOffset();
  pose.alpha = UI::Shape::getAlphaValue(p_Shape);
  pose.visible = UI::Shape::getVisible(p_Shape);
  return pose;
}

void makeShapeTransition(ShapeTransition& p_Transition, Ref p_Moving, Ref p_PoseA, Ref p_PoseB, float p_ToB, float p_ToA)
{
  // The fresh value also overwrites the stored animation refs, so stopAnimations has to run before
  // this if any are still playing.
  p_Transition = ShapeTransition();
  p_Transition.shape = p_Moving;
  p_Transition.positionToB = p_Transition.alphaToB = p_ToB;
  p_Transition.positionToA = p_Transition.alphaToA = p_ToA;
  // An invalid pose ref leaves that pose at its default.
  if (p_PoseA.valid())
    p_Transition.poseA = takePose(p_PoseA);
  if (p_PoseB.valid())
    p_Transition.poseB = takePose(p_PoseB);
}

void ShapeTransition::applyPose(const ShapePose& p_Pose) const
{
  Tessel::UI3D::Shape* moving = UI::System::getShape(shape);
  if (moving == nullptr)
    return;
  moving->setPosition(p_Pose.position);
  moving->setRotation(p_Pose.rotation[2]);
  moving->setDepthOffset(p_Pose.depthOffset);
  UI::Shape::setAlphaValue(shape, p_Pose.alpha);
  UI::Shape::setVisible(shape, p_Pose.visible);
}

void ShapeTransition::stopAnimations()
{
  for (Ref& animation : animations)
  {
    // Animations that have already ended are skipped. Resetting the refs makes a second call
    // harmless.
    if (Interpolation::isAlive(animation))
      Interpolation::destroyRef(animation);
    animation = Ref::Invalid;
  }
}

void ShapeTransition::play(bool p_TowardsA)
{
  if (UI::System::getShape(shape) == nullptr)
    return;
  const ShapePose& target = p_TowardsA ? poseA : poseB;
  const float moveTime = p_TowardsA ? positionToA : positionToB;
  const float fadeTime = p_TowardsA ? alphaToA : alphaToB;
  // The vector interleaves scale and offset for each axis, so the two middle values must not be
  // swapped.
  const glm::vec4 position(target.position.scaleX, target.position.offsetX, target.position.scaleY, target.position.offsetY);
  animations[kPosition] = PropertyHelper::animate(shape, kPropertyPosition, Variant(position), moveTime, kEaseMode, 0.0f, true);
  animations[kRotation] = PropertyHelper::animate(shape, kPropertyRotation, Variant(target.rotation[2]), moveTime, kEaseMode, 0.0f, true);
  animations[kDepthOffset] = PropertyHelper::animate(shape, kPropertyDepthOffset, Variant(target.depthOffset), moveTime, kEaseMode, 0.0f, true);
  animations[kAlpha] = PropertyHelper::animate(shape, kPropertyAlphaValue, Variant(target.alpha), fadeTime, kEaseMode, 0.0f, true);
  // Shown at once in both directions, or the fade could not be seen.
  UI::Shape::setVisible(shape, true);
  // Toward A the shape also ends hidden. The negated fade time goes where the other calls pass 0:
  // a fade of 0.3 gives -0.3. The pose's own visible flag is read by applyPose, not here.
  if (p_TowardsA)
    animations[kVisibility] = PropertyHelper::animate(shape, kPropertyVisible, Variant(false), 0.01f, kEaseMode, -alphaToA, true);
}
} // namespace Vantrel::UINext
