// The tutorial hint overlay's start-up over the shipped sheets: its two shape references are set
// up by name before any sheet exists and find the shipped shapes once the sheets are made.

#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTTutorialBoards.h"

#include <gtest/gtest.h>

namespace
{
namespace Hints = Vantrel::TutorialHints;
using Tessel::Foundation::Name32;
using Tessel::Foundation::Ref;

TEST(HudLeftStepsTutorialOverlay, ReferencesSetUpByNameFindTheShippedShapes)
{
  Tessel::UI::System::destroyAllShapes();
  Hints::ms_Boards = Hints::BoardState();
  Hints::initTutorialHints();
  EXPECT_EQ(Hints::ms_Boards.hintAnchor.name(), Name32("hint_tutorial_anchor"));
  EXPECT_EQ(Hints::ms_Boards.currentHint.name(), Name32("hint_tutorial"));
  // Named, not yet found: no anchor to follow and no board attached.
  Ref anchor = Hints::ms_Boards.hintAnchor;
  EXPECT_FALSE(Tessel::UI::System::findShapeByRef(anchor).valid());
  EXPECT_EQ(anchor.name(), Name32("hint_tutorial_anchor"));
  EXPECT_FALSE(Hints::isBoardAttached());

  // The overlay sheet the start loads holds the anchor, placed in the camera's space in front
  // of it, to its left (the camera's +x) and above the centre: a board there leaves the hero and
  // the HUD's bars below free.
  const Ref overlay = Tessel::UI::System::createShapeFromFile("ui/sheet_tutorial_overlay.json");
  ASSERT_TRUE(overlay.valid());
  const Ref found = Tessel::UI::System::findShapeByRef(Hints::ms_Boards.hintAnchor);
  ASSERT_TRUE(found.valid());
  EXPECT_EQ(found, Hints::ms_Boards.hintAnchor);
  EXPECT_EQ(Tessel::UI::Shape::getParent(found), overlay);
  const glm::vec3 place = Tessel::UI::Shape::getDerivedPosition3D(found);
  EXPECT_GT(place.z, 0.0f);
  EXPECT_GT(place.x, 0.0f);
  EXPECT_GT(place.y, 0.0f);
  // The HUD sheet holds the 3D shape "hint_tutorial", hidden; the board reference still names
  // no board until one is attached.
  Tessel::UI3D::ShapeManager shapes;
  ASSERT_NE(shapes.createShapeFromFile(Name32("sheet_hud")), nullptr);
  const Tessel::UI3D::Shape* hint = shapes.getShapeByName(Name32("hint_tutorial"));
  ASSERT_NE(hint, nullptr);
  EXPECT_FALSE(hint->isVisible());
  EXPECT_FALSE(Hints::isBoardAttached());

  Hints::shutdownTutorialHints();
  Tessel::UI::System::destroyAllShapes();
  Hints::ms_Boards = Hints::BoardState();
}
} // namespace
