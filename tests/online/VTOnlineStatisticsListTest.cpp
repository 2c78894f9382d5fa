// The statistics screen's scrolling list as the UI draws it: the entries follow the sheet's
// fixed lines and move up with the scroll, and the list says once when it has scrolled through.
#include "../engine/TesselEngineImGuiFrame.h"
#include "TesselUI3DShape.h"
#include "TesselUIRendering.h"

#include <gtest/gtest.h>
#include <imgui.h>

namespace
{
using Tessel::Foundation::Name32;
using Tessel::UI3D::TextListComponent;

const glm::vec2 kScreen(320.0f, 180.0f);

// The vertices the list's drawing takes.
int drawnVertices(Tessel::UI3D::Shape& p_Shape)
{
  TesselEngineTest::ImGuiFrame frame(ImVec2(kScreen.x, kScreen.y), true);
  Tessel::UI::Rendering::drawShapeTree(frame.list(), p_Shape, kScreen);
  return frame.list()->VtxBuffer.Size;
}
} // namespace

TEST(OnlineStatisticsList, EntriesScrollUpAndTheListFinishesOnce)
{
  Tessel::UI3D::Shape shape(Name32("statistics_list"));
  shape.setSize(Tessel::Math2::UVector2{0.0f, 300.0f, 0.0f, 2.0f * TextListComponent::kLinePixels});
  auto* list = static_cast<TextListComponent*>(shape.addComponent(TextListComponent::getComponentTypeName()));
  ASSERT_NE(list, nullptr);
  const int empty = drawnVertices(shape);
  list->addElement({Name32::Blank, "General", 0, 1});
  list->addElement({Name32::Blank, "Deaths:   3", 1, 1});
  list->addElement({Name32::Blank, "", 3, 1});
  list->addElement({Name32::Blank, "Harbor", 0, 1});
  const int twoShown = drawnVertices(shape);
  EXPECT_GT(twoShown, empty) << "the entries in view are drawn";

  uint32_t finished = 0u;
  list->connect(TextListComponent::EventListFinished, Tessel::Core::EventHandler(&finished, [](void* p_Count, Tessel::Core::EventArgs&) {
                  ++*static_cast<uint32_t*>(p_Count);
                  return false;
                }));
  // Switched off, the list stands still.
  list->setListEnabled(false);
  list->update(10.0f);
  EXPECT_EQ(list->getScrollOffset(), 0.0f);
  // Switched on, it scrolls by its speed factor; four entries take 72 pixels.
  list->setListEnabled(true);
  list->setScrollSpeedFactor(2.0f);
  list->update(1.0f);
  EXPECT_FLOAT_EQ(list->getScrollOffset(), 2.0f * TextListComponent::kScrollPixelsPerSecond);
  EXPECT_EQ(finished, 0u);
  const int scrolled = drawnVertices(shape);
  EXPECT_NE(scrolled, twoShown) << "other entries are in view";
  // Scrolling back never goes above the first entry.
  list->setScrollSpeedFactor(-3.0f);
  list->update(5.0f);
  EXPECT_EQ(list->getScrollOffset(), 0.0f);
  list->setScrollSpeedFactor(1.0f);
  list->update(3.0f);
  EXPECT_EQ(finished, 1u);
  list->update(3.0f);
  EXPECT_EQ(finished, 1u) << "a finished list says so once";
  EXPECT_EQ(drawnVertices(shape), empty) << "every entry has left the top";
  list->reset();
  list->update(3.0f);
  EXPECT_EQ(finished, 2u);
}
