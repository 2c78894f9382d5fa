#pragma once
// A shape flying between two poses (position, rotation, depth offset, alpha and visibility),
// each taken from a shape of the sheet: the pages fly their item grid and details panel in
// from connector shapes when they open.

#include "TesselFoundationRef.h"
#include "TesselMath2Types.h"

namespace Vantrel::UINext
{
using Tessel::Foundation::Ref;

struct ShapePose
{
  Tessel::Math2::UVector2 position;
  float rotation[3] = {0.0f, 0.0f, 0.0f};
  float depthOffset = 0.0f;
  float alpha = 1.0f;
  bool visible = true;
};

struct ShapeTransition
{
  enum Animation : uint32_t
  {
    kPosition = 0u,
    kRotation = 1u,
    kDepthOffset = 2u,
    kAlpha = 3u,
    kVisibility = 4u,
    kAnimationCount = 5u,
  };

  Ref shape;
  float positionToB = 0.0f;
  float positionToA = 0.0f;
  float alphaToB = 0.0f;
  float alphaToA = 0.0f;
  Ref animations[kAnimationCount];
  ShapePose poseA;
  ShapePose poseB;

  // Sets the pose on the moving shape at once (nothing without one).
  void applyPose(const ShapePose& p_Pose) const;
  void stopAnimations();
  // Animates towards pose A or B; towards A the shape is hidden when its alpha is gone.
  void play(bool p_TowardsA);
};

// The pose a shape has now.
ShapePose takePose(Ref p_Shape);
// The moving shape with pose A from one shape and pose B from another (poses of invalid
// shapes keep their defaults), the durations towards B and towards A.
void makeShapeTransition(ShapeTransition& p_Transition, Ref p_Moving, Ref p_PoseA, Ref p_PoseB, float p_ToB, float p_ToA);
} // namespace Vantrel::UINext
