// Quick slot selection wheels: stick steering with the tilt and pointer targets, snapping to
// a segment (across 2π too) and selecting its item, the deflection below which nothing is
// selected, and the per-frame smoothing with the pointer's visibility.

#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Tessel::UI3D::ClockworkComponent;
using Tessel::UI3D::Shape;

// A sixth of a full turn, about 1.0472 radians; the highlight stands at the middle of a segment,
// so at 0.5 or 1.5 times this value.
constexpr float kSegment = 6.2831855f / 6.0f;

struct WheelWorld
{
  World world;
  Vantrel::NextMainGameState& state = *world.state;
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  Shape* root = nullptr;
  Shape* pointer = nullptr;
  std::vector<ItemType*> items;

  // An injectable wheel of six segments; each item child carries its item type.
  WheelWorld()
  {
    if (!Tessel::UI3D::ShapeManager::hasInstance())
      ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
    Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstance();
    root = shapes->createShape(Name32("test_wheel"));
    // Must be added before the other children, because highlightAngle reads the child at index 0.
    Shape* highlight = new Shape(Name32("test_wheel_highlight"));
    root->addChildShape(highlight);
    static_cast<ClockworkComponent*>(highlight->addComponent(Name32("Clockwork")))->setClockworkAngle(kSegment);
    for (int i = 0; i < 6; ++i)
    {
      const std::string name = "wheel_item_" + std::to_string(i);
      ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(name.c_str()));
      items.push_back(type);
      Shape* child = new Shape(Name32((name + "_shape").c_str()));
      // The item type travels as an integer in the shape's user data; the item type manager
      // creates the type, and the shape merely points to it.
      child->setUserData(reinterpret_cast<uint64_t>(type));
      root->addChildShape(child);
    }
    pointer = new Shape(Name32("test_wheel_pointer"));
    root->addChildShape(pointer);
    static_cast<ClockworkComponent*>(pointer->addComponent(Name32("Clockwork")))->setClockworkAngle(kSegment);
    // Index 1 is the slot that steerInjectableWheel works on, in this array and in
    // m_QuickSlotMenuOpen alike. The shape is referred to by id, so it has to be registered under
    // the same name.
    state.m_QuickSlotShapes[1].shapeId = ObjectID(Name32("test_wheel"));
    state.m_QuickSlotMenuOpen[1].open = true;
  }
  // Closes the menu and removes the root from a manager that may outlive this object; the next
  // WheelWorld can then create test_wheel afresh.
  ~WheelWorld()
  {
    state.m_QuickSlotMenuOpen[1].open = false;
    Tessel::UI3D::ShapeManager::getInstance()->removeShape(root);
  }
  float highlightAngle() const { return root->getChildShapeByIndex(0u)->getRotation(); }
};

TEST(NextMainPlayWheel, SteeringSetsTargetsAndSnapsToASegment)
{
  struct Case
  {
    const char* what;
    float u;
    float v;
    float highlight; // in-plane angle of the highlight, -1: untouched
  };
  // θ = angleOf2D(v, -u): full deflection along v points at 0, along -u at π/2.
  const Case cases[] = {
      {"straight ahead: first segment", 0.0f, 1.0f, kSegment * 0.5f},
      {"a sixth of a turn: second segment", -std::sin(kSegment), std::cos(kSegment), kSegment * 1.5f},
      {"6.27 rad wraps to the first segment", -std::sin(6.27f), std::cos(6.27f), kSegment * 0.5f},
      {"below the selecting deflection", 0.0f, 0.5f, -1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    WheelWorld w;
    w.state.steerInjectableWheel(0, c.u, c.v);
    const Vantrel::QuickSlotShape& wheel = w.state.m_QuickSlotShapes[1];
    // The tilt and pointer targets are checked in every case, as they follow the stick even below
    // the selecting deflection. For v = 0.5 the forward tilt is 0.05 and the pointer scale 0.5,
    // while the highlight is not touched.
    EXPECT_NEAR(wheel.targetTilt[1], -0.25f - std::clamp(c.u, -1.0f, 1.0f) * 0.1f, 1e-5f);
    EXPECT_NEAR(wheel.targetTilt[0], std::clamp(c.v, -1.0f, 1.0f) * 0.1f, 1e-5f);
    EXPECT_NEAR(wheel.targetPointerScale, std::min(std::sqrt(c.u * c.u + c.v * c.v), 1.0f), 1e-5f);
    // The remainder compares angles modulo a full turn, so 0.5236 and 0.5236 plus 2π both pass.
    if (c.highlight < 0.0f)
      EXPECT_FLOAT_EQ(w.highlightAngle(), 0.0f);
    else
      EXPECT_NEAR(std::remainder(w.highlightAngle() - c.highlight, 6.2831855f), 0.0f, 1e-4f);
  }
}

TEST(NextMainPlayWheel, ClosedWheelIgnoresTheStick)
{
  WheelWorld w;
  w.state.m_QuickSlotMenuOpen[1].open = false;
  // On an open wheel u = 1 would set this target to -0.25 - 0.1 = -0.35, so the unchanged -0.5
  // shows that the call did nothing.
  w.state.steerInjectableWheel(0, 1.0f, 0.0f);
  EXPECT_FLOAT_EQ(w.state.m_QuickSlotShapes[1].targetTilt[1], -0.5f) << "the constructor's target stays";
}

TEST(NextMainPlayWheel, SmoothingApproachesAndSnapsAndShowsThePointer)
{
  WheelWorld w;
  Vantrel::QuickSlotShape& wheel = w.state.m_QuickSlotShapes[1];
  wheel.targetPointerScale = 1.0f;
  w.state.m_FrameTime = 0.016f;
  // A single step must land strictly between start and target, which rules out both a jump to the
  // end and no movement.
  w.state.updateQuickSlotWheel(1, 99.0f);
  EXPECT_GT(wheel.pointerScale, 0.0f);
  EXPECT_LT(wheel.pointerScale, 1.0f);
  EXPECT_LT(wheel.tilt[1], 0.0f);
  EXPECT_FALSE(w.pointer->getVisible()) << "keyboard and mouse: hidden while the scale is 0.9 or less";
  // 200 steps of 0.016 seconds are 3.2 seconds. The values must then equal their targets, which
  // takes the final snap, as smoothing alone would only come close.
  for (int frame = 0; frame < 200; ++frame)
    w.state.updateQuickSlotWheel(1, 0.0f);
  EXPECT_FLOAT_EQ(wheel.pointerScale, 1.0f);
  EXPECT_FLOAT_EQ(wheel.tilt[1], -0.5f);
  EXPECT_TRUE(w.pointer->getVisible());
  EXPECT_FLOAT_EQ(w.pointer->getAlphaValue(), 1.0f);
  EXPECT_FLOAT_EQ(w.pointer->getScale().x, 1.0f);
  // Both wheels closed: nothing moves.
  w.state.m_QuickSlotMenuOpen[1].open = false;
  // Moving the target away to 0 makes the next check meaningful: if the closed wheel were still
  // updated, the scale would drop below 1.
  wheel.targetPointerScale = 0.0f;
  w.state.updateQuickSlotWheel(1, 0.0f);
  EXPECT_FLOAT_EQ(wheel.pointerScale, 1.0f);
}
} // namespace
