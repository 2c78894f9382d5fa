// A shape flying between the poses of two other shapes, as the pages fly their grid and
// details panel in.

#include "TesselCoreInterpolator.h"
#include "TesselFoundationJsonParse.h"
#include "TesselUI3DShape.h"
#include "TesselUISystem.h"
#include "VTNextUIShapeTransition.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
namespace UI = Tessel::UI;
using Tessel::Foundation::Ref;
using Vantrel::UINext::ShapeTransition;

// Builds one moving shape and two pose shapes from inline JSON, with the transition's pose A taken
// from the connector and pose B from the slot.
class IngameMenuTransitions : public testing::Test
{
protected:
  void SetUp() override
  {
    // A position lists scale, then offset, for x and then y: the slot's [0.25, 0, -0.1, 4] has
    // scaleX 0.25 and offsetY 4. The order of the children matters, because they are fetched by
    // index below.
    const char* text = R"({"name": "transition_test", "children": [
      {"name": "moving", "position": [0.1, 0, 0.1, 0], "components": [{"type": "Panel"}]},
      {"name": "connector", "position": [-0.5, 10, 0, 0], "alpha": 0.0, "rotation": 0.5, "depthOffset": 2.0},
      {"name": "slot", "position": [0.25, 0, -0.1, 4], "alpha": 1.0}]})";
    rapidjson::Document document;
    ASSERT_TRUE(Tessel::Foundation::JsonParse::parse<0>(document, text, std::strlen(text)));
    Tessel::Foundation::String error;
    root = UI::System::createShape(document, Ref::Invalid, error);
    ASSERT_TRUE(root.valid()) << error.c_str();
    moving = UI::Shape::getChildByIndex(root, 0u);
    Vantrel::UINext::makeShapeTransition(transition, moving, UI::Shape::getChildByIndex(root, 1u),
                                         UI::Shape::getChildByIndex(root, 2u), 0.3f, 0.2f);
  }
  void TearDown() override
  {
    // The interpolators animate the shape, so they are cleared before it is destroyed.
    Tessel::Core::InterpolatorManager::getInstance()->clear();
    UI::System::destroyShape(root);
  }

  Ref root;
  Ref moving;
  ShapeTransition transition;
};

TEST_F(IngameMenuTransitions, PosesComeFromTheirShapesAndApplyAtOnce)
{
  EXPECT_FLOAT_EQ(transition.poseA.position.scaleX, -0.5f);
  EXPECT_FLOAT_EQ(transition.poseA.position.offsetX, 10.0f);
  EXPECT_FLOAT_EQ(transition.poseA.alpha, 0.0f);
  // The single rotation number in the JSON lands in the third component.
  EXPECT_FLOAT_EQ(transition.poseA.rotation[2], 0.5f);
  EXPECT_FLOAT_EQ(transition.poseB.position.offsetY, 4.0f);
  EXPECT_FLOAT_EQ(transition.positionToB, 0.3f);
  EXPECT_FLOAT_EQ(transition.alphaToA, 0.2f);
  // Takes effect without any interpolator update, so the shape can be read straight away.
  transition.applyPose(transition.poseA);
  EXPECT_FLOAT_EQ(UI::Shape::getPosition(moving).scaleX, -0.5f);
  EXPECT_FLOAT_EQ(UI::Shape::getAlphaValue(moving), 0.0f);
  EXPECT_FLOAT_EQ(UI::System::getShape(moving)->getDepthOffset(), 2.0f);
}

TEST_F(IngameMenuTransitions, PlayingFliesToThePoseAndBackHidesTheShape)
{
  transition.applyPose(transition.poseA);
  // False flies to pose B and true back to pose A. The shape must be visible as soon as the flight
  // starts, before any update has run.
  transition.play(false);
  EXPECT_TRUE(Tessel::Core::Interpolation::isAlive(transition.animations[ShapeTransition::kPosition]));
  EXPECT_TRUE(UI::Shape::getVisible(moving));
  // Thirty steps of 1/60 s make 0.5 s, longer than the 0.3 s and 0.2 s given in SetUp. The manager
  // is stepped by hand, so the result does not depend on real time.
  for (int i = 0; i < 30; ++i)
    Tessel::Core::InterpolatorManager::getInstance()->update(1.0f / 60.0f);
  EXPECT_NEAR(UI::Shape::getPosition(moving).scaleX, 0.25f, 1e-4f);
  EXPECT_NEAR(UI::Shape::getAlphaValue(moving), 1.0f, 1e-4f);

  transition.play(true);
  for (int i = 0; i < 30; ++i)
    Tessel::Core::InterpolatorManager::getInstance()->update(1.0f / 60.0f);
  EXPECT_NEAR(UI::Shape::getPosition(moving).offsetX, 10.0f, 1e-3f);
  EXPECT_FALSE(UI::Shape::getVisible(moving)) << "hidden once its alpha is gone";

  // Stopping leaves the shape where it is and frees the handles.
  transition.play(false);
  // Called with no update since play, so the handle is dropped while its animation is still
  // unfinished.
  transition.stopAnimations();
  EXPECT_FALSE(Tessel::Core::Interpolation::isAlive(transition.animations[ShapeTransition::kAlpha]));
}
} // namespace
