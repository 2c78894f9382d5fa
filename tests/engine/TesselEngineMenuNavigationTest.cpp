// What the game's menu asks of the engine beside its shapes: the directional search within one
// page and texts shown by id in place of a text set before.

#include "TesselCoreInputSystem.h"
#include "TesselCoreWin32ControllerInput.h"
#include "TesselCoreWin32InputDeviceHelper.h"
#include "TesselUI3DShapeManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TesselEngineMenuNavigationTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;

// Two pages hold rows in one column, and the search may only return rows of the page given as its
// scope.
TEST(EngineMenuNavigation, TheScopedSearchStaysWithinItsShapeAndLeavesTheCursor)
{
  ShapeManager shapes;
  Shape* page = shapes.createShape(Name32("test_page"));
  page->setSize(Tessel::Math2::UVector2{1.0f, 0.0f, 1.0f, 0.0f});
  Shape* other = shapes.createShape(Name32("test_other_page"));
  other->setSize(Tessel::Math2::UVector2{1.0f, 0.0f, 1.0f, 0.0f});
  // Only the last position value differs between rows. A larger one lies higher, as the cases
  // below show: up from -50 finds the row at 50.
  const auto addRow = [](Shape* p_Parent, const char* p_Name, float p_Y) {
    Shape* row = new Shape(Name32(p_Name));
    row->setSize(Tessel::Math2::UVector2{0.0f, 100.0f, 0.0f, 30.0f});
    row->setPosition(Tessel::Math2::UVector2{0.0f, 0.0f, 0.0f, p_Y});
    row->addComponent(Name32("Panel"));
    p_Parent->addChildShape(row);
    return row;
  };
  Shape* upper = addRow(page, "test_upper", 50.0f);
  Shape* lower = addRow(page, "test_lower", -50.0f);
  // At 20 this row is 30 away from the upper one, while the lower row is 100 away. A search that
  // ignored the scope would prefer it.
  addRow(other, "test_nearer_elsewhere", 20.0f);
  shapes.onCursorMoved(glm::vec2(5.0f, 5.0f));

  struct SearchCase
  {
    const char* name;
    Shape* from;
    uint32_t direction;
    Shape* scope;
    Shape* found;
  };
  // Direction 0 is up and 4 is down; 2 and 3 stand for sideways and diagonal and find nothing
  // here. A null scope finds nothing either, instead of widening the search to every page.
  const SearchCase cases[] = {
      {"down within the page", upper, 4u, page, lower},
      {"up within the page", lower, 0u, page, upper},
      {"nothing above the top row", upper, 0u, page, nullptr},
      {"nothing sideways", upper, 2u, page, nullptr},
      {"no diagonals", upper, 3u, page, nullptr},
      {"no scope", upper, 4u, nullptr, nullptr},
  };
  for (const SearchCase& entry : cases)
  {
    SCOPED_TRACE(entry.name);
    // Starts below zero, so a positive score after a match shows that the search wrote it.
    float score = -1.0f;
    EXPECT_EQ(shapes.findBestShapeMatch(entry.from, entry.direction, 0.7853982f, true, 0u, 100.0f, entry.scope, &score),
              entry.found);
    if (entry.found != nullptr)
      EXPECT_GT(score, 0.0f);
  }
  EXPECT_EQ(shapes.getCursorPosition(), glm::vec2(5.0f, 5.0f));
}

TEST(EngineMenuNavigation, AnIdShownAfterATextReplacesIt)
{
  Tessel::UI3D::TextComponent text;
  text.setText("Saved.", true);
  text.setLocalizedStringID(Name32("test_text_id_without_text"));
  EXPECT_TRUE(text.getText().empty());
  // The id has no text of its own, so the test only requires that the old text is gone, not what
  // is displayed in its place.
  EXPECT_NE(text.getDisplayedText(), "Saved.");
  EXPECT_EQ(text.getTextID(), Name32("test_text_id_without_text"));
}
} // namespace TesselEngineMenuNavigationTest
