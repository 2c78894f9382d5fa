/*
 * Checks how the menu queues, shows, fades, restarts and clears short text notices on a panel of
 * five rows. Each test builds a world and its shapes, fetches the menu, fills the panel with rows
 * and empties the menu's lists before it queues anything. A text goes either into the shown list
 * or, when it comes too soon or finds the rows full, into the pending list. Time moves only
 * through the seconds handed to the update calls, so ages and fades are exact and need no waiting.
 */
#include "VTMainMenuWorld.h"
#include "VTUIMenuTestSupport.h"

#include <gtest/gtest.h>

using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Vantrel::UIMenu;
using VantrelTest::MainMenuWorld;

namespace VTUIMenuNotificationsTest
{
// The panel with its five rows, as the menu finds it.
Tessel::UI3D::Shape* notificationPanel(UIMenu& p_Menu)
{
  Tessel::UI3D::Shape* panel = VantrelTest::menuShape(p_Menu.notificationPanelId, "game_menu_notification_panel");
  // Counting from the children already there makes a repeated call add nothing, so the panel is
  // not padded beyond five rows.
  for (uint32_t row = panel->getChildShapeCount(); row < 5u; ++row)
  {
    Tessel::UI3D::Shape* child = new Tessel::UI3D::Shape(Name32(("notification_row_" + std::to_string(row)).c_str()));
    VantrelTest::textOf(child);
    panel->addChildShape(child);
  }
  return panel;
}

// The row must exist, since the child is used unchecked; notificationPanel provides rows 0 to 4. A
// row without a text component reads as an empty string.
String rowText(Tessel::UI3D::Shape* p_Panel, uint32_t p_Row)
{
  auto* text = p_Panel->getChildShapeByIndex(p_Row)->getComponentByName<Tessel::UI3D::TextComponent>();
  return text != nullptr ? text->getText() : String();
}

// Empties only the lists and the cooldown. Row visibility and alpha stay as the last update left
// them, so run an update before reading the rows.
void resetNotifications(UIMenu& p_Menu)
{
  p_Menu.notifications.clear();
  p_Menu.pendingNotifications.clear();
  p_Menu.notificationCooldown = 0.0f;
}

// Lets the cooldown run out between two texts.
uint32_t queueApart(UIMenu& p_Menu, const char* p_Text, float p_Seconds = 3.0f)
{
  // Without this, a text queued right after another would be deferred for its timing, and the
  // tests could not tell that from a full panel. The result is 0 whenever the text is not shown at
  // once.
  p_Menu.notificationCooldown = 0.0f;
  return p_Menu.queueMenuNotification(p_Text, p_Seconds, false);
}
} // namespace VTUIMenuNotificationsTest

using namespace VTUIMenuNotificationsTest;

TEST(UIMenuNotifications, QueuingShowsRowsAndDefersWhatDoesNotFit)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  ASSERT_TRUE(menu.isActive());
  Tessel::UI3D::Shape* panel = notificationPanel(menu);
  resetNotifications(menu);
  // Hidden first, so that the visibility check below proves that queuing brought the panel up.
  panel->setVisible(false);

  const uint32_t first = queueApart(menu, "Settings saved");
  EXPECT_NE(first, 0u);
  EXPECT_TRUE(panel->getVisible());
  EXPECT_EQ(menu.notificationsDirty, 1u);
  // The same text again while it is shown: no second row, the first id.
  EXPECT_EQ(queueApart(menu, "Settings saved"), first);
  EXPECT_EQ(menu.notifications.size(), 1u);
  // Ids count up for every queued text.
  const uint32_t second = queueApart(menu, "Bindings saved");
  EXPECT_GT(second, first);

  // Texts that are ids without a translation are dropped.
  EXPECT_EQ(queueApart(menu, "0x1234ABCD"), 0u);
  // An id of 0 is returned for dropped and for waiting texts alike; only the pending list tells
  // them apart.
  EXPECT_TRUE(menu.pendingNotifications.empty());

  // Two texts within 0.1 s: the second waits.
  menu.notificationCooldown = 0.0f;
  EXPECT_NE(menu.queueMenuNotification("One", 3.0f, false), 0u);
  EXPECT_EQ(menu.queueMenuNotification("Two", 3.0f, false), 0u);
  ASSERT_EQ(menu.pendingNotifications.size(), 1u);
  EXPECT_EQ(menu.pendingNotifications.front().text, "Two");
  // The same waiting text with the same duration is not listed twice.
  EXPECT_EQ(menu.queueMenuNotification("Two", 3.0f, false), 0u);
  EXPECT_EQ(menu.pendingNotifications.size(), 1u);

  // Five rows shown: a sixth text waits.
  resetNotifications(menu);
  for (const char* text : {"a", "b", "c", "d", "e"})
    EXPECT_NE(queueApart(menu, text), 0u);
  EXPECT_EQ(queueApart(menu, "f"), 0u);
  EXPECT_EQ(menu.notifications.size(), 5u);
  ASSERT_EQ(menu.pendingNotifications.size(), 1u);
  EXPECT_EQ(menu.pendingNotifications.front().text, "f");
}

TEST(UIMenuNotifications, NothingIsQueuedWhileTheMenuIsInactive)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  notificationPanel(menu);
  resetNotifications(menu);
  world.states().popGameState();
  ASSERT_FALSE(menu.isActive());
  // The lists are empty and the cooldown is zero here, so the inactive menu is the only reason
  // left for the 0.
  EXPECT_EQ(queueApart(menu, "Settings saved"), 0u);
  EXPECT_TRUE(menu.notifications.empty());
  EXPECT_TRUE(menu.pendingNotifications.empty());
}

TEST(UIMenuNotifications, RowsAgeFadeAndMakeRoomForWaitingTexts)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  Tessel::UI3D::Shape* panel = notificationPanel(menu);
  resetNotifications(menu);

  // Newest on the top row.
  queueApart(menu, "oldest");
  queueApart(menu, "middle");
  queueApart(menu, "newest");
  menu.updateNotificationDisplay(0.0f);
  EXPECT_EQ(rowText(panel, 0u), "newest");
  EXPECT_EQ(rowText(panel, 2u), "oldest");
  EXPECT_TRUE(panel->getChildShapeByIndex(2u)->getVisible());
  EXPECT_FALSE(panel->getChildShapeByIndex(3u)->getVisible());

  // A text's duration, the age it is brought to in a single update, and the alpha its row must
  // then have, with times in seconds.
  struct Case
  {
    float duration;
    float at;
    float alpha;
  };
  // The faded values are the time left divided by 0.5 s: 0.25 / 0.5 = 0.5 and 0.3 / 0.5 = 0.6.
  // Time left alone does not start the fade, as the 0.6 s text is still opaque at 0.25 s with 0.35
  // s to go. Duration 0 means no expiry, hence full alpha after 100 s.
  const Case cases[] = {
      {3.0f, 2.5f, 1.0f}, {3.0f, 2.75f, 0.5f}, {0.6f, 0.25f, 1.0f}, {0.6f, 0.3f, 0.6f}, {0.0f, 100.0f, 1.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.duration << " s at " << c.at << " s");
    resetNotifications(menu);
    queueApart(menu, "ageing", c.duration);
    menu.updateNotificationDisplay(c.at);
    ASSERT_EQ(menu.notifications.size(), 1u);
    EXPECT_NEAR(panel->getChildShapeByIndex(0u)->getAlphaValue(), c.alpha, 1e-4f);
  }

  // Removed in the first frame after its time; the empty panel fades out.
  resetNotifications(menu);
  queueApart(menu, "going", 3.0f);
  // Reaching the duration exactly still keeps the text; the next step, however small, removes it.
  menu.updateNotificationDisplay(3.0f);
  EXPECT_EQ(menu.notifications.size(), 1u);
  menu.updateNotificationDisplay(0.01f);
  EXPECT_TRUE(menu.notifications.empty());
  EXPECT_FALSE(panel->getChildShapeByIndex(0u)->getVisible());
  EXPECT_TRUE(panel->isPropertyAnimated(Name32("AlphaValue")));

  // A sixth text waits while all rows are shown, once, and takes the row the first leaves.
  resetNotifications(menu);
  queueApart(menu, "short", 0.5f);
  for (const char* text : {"b", "c", "d", "e"})
    queueApart(menu, text, 10.0f);
  queueApart(menu, "waiting", 10.0f);
  // Eight frames of 0.05 s make 0.4 s, short of the 0.5 s of the first text, so no row is free yet
  // and the retries must not list the waiting text again.
  for (int frame = 0; frame < 8; ++frame)
  {
    menu.updateNotificationDisplay(0.05f);
    ASSERT_EQ(menu.pendingNotifications.size(), 1u) << "frame " << frame;
  }
  // Up to six more frames reach 0.7 s, which leaves slack for rounding and for a removal that
  // comes a frame late.
  for (int frame = 0; frame < 6 && !menu.pendingNotifications.empty(); ++frame)
    menu.updateNotificationDisplay(0.05f);
  EXPECT_TRUE(menu.pendingNotifications.empty());
  ASSERT_EQ(menu.notifications.size(), 5u);
  // The list runs from oldest to newest while the rows run the other way, so the last entry
  // belongs on row 0.
  EXPECT_EQ(menu.notifications.back().text, "waiting");
  menu.updateNotificationDisplay(0.0f);
  EXPECT_EQ(rowText(panel, 0u), "waiting");
}

TEST(UIMenuNotifications, RestartingAndClearing)
{
  MainMenuWorld world;
  VantrelTest::MenuShapes shapeManager;
  UIMenu& menu = world.menu();
  Tessel::UI3D::Shape* panel = notificationPanel(menu);
  resetNotifications(menu);
  const uint32_t loading = queueApart(menu, "Loading", 0.0f);
  queueApart(menu, "other", 5.0f);
  menu.updateNotificationDisplay(2.0f);

  // A restart sets the age to 0 and gives this notice, queued without expiry, a duration of 1 s so
  // that it can now run out. The other text keeps its age of 2 s.
  menu.restartMenuNotification(loading);
  EXPECT_FLOAT_EQ(menu.notifications[0].elapsed, 0.0f);
  EXPECT_FLOAT_EQ(menu.notifications[0].duration, 1.0f);
  EXPECT_FLOAT_EQ(menu.notifications[1].elapsed, 2.0f);

  // The loading notice restarts when background loading ends.
  menu.loadingNotificationId = loading;
  // The notice is already at age 0 from the restart above, so the id going back to 0 is what shows
  // that this step ran.
  menu.updateMenu(0.0f, nullptr);
  EXPECT_EQ(menu.loadingNotificationId, 0u);

  menu.clearMenuNotifications();
  EXPECT_TRUE(menu.notifications.empty());
  EXPECT_EQ(menu.notificationsDirty, 1u);
  // Clearing hides the rows and zeroes their alpha by itself, with no update in between, and
  // covers the rows that never held a text.
  for (uint32_t row = 0u; row < 5u; ++row)
  {
    EXPECT_FALSE(panel->getChildShapeByIndex(row)->getVisible());
    EXPECT_FLOAT_EQ(panel->getChildShapeByIndex(row)->getAlphaValue(), 0.0f);
  }
}
