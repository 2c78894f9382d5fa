// One game after another in one process: a game brought up through its start stages binds the
// message shapes of the shipped sheets; once it goes, nothing of those shapes may reach the next
// game, whichever kind comes first (a game with its banners, or a bare module whose player rates
// a message).
#include "VTOnlineFeatureWorld.h"
#include "VTPlayerMessageWritingWorld.h"

#include "TesselNetworkingMasterserverConnection.h"
#include "VTOnlinePlayerBanners.h"
#include "VTPlayerMessageActions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using Vantrel::PlayerMessages;

// A game through its start stages whose level spawns the banners; its message shapes are bound
// from the shipped reading sheet.
void playBannerGame()
{
  OnlineTest::OnlineWorld world;
  Vantrel::PlayerBanners::init();
  Vantrel::PlayerBanners::onLevelLoaded();
  ASSERT_FALSE(PlayerMessages::ms_ReadShapes.empty()) << "the start stages bind the reading sheet";
  EXPECT_NE(PlayerMessages::ms_ReadShapes[0].root, nullptr);
}

// A bare module over a level of its own: the rating action opens a received message in view.
void rateAMessage()
{
  PlayerMessageWriting::WritingWorld world;
  PlayerMessages::ms_Records[60].valid = true;
  PlayerMessages::ms_Records[60].position = glm::vec3(0.0f, 0.0f, 300.0f);
  PlayerMessages::ms_Visible[60] = true;
  Tessel::Networking::MasterserverConnection::setState(Tessel::Networking::MasterserverConnection::StateOnline);
  Vantrel::RatePlayerMessageActionData rate;
  rate.setMessageIndex(60);
  Vantrel::RatePlayerMessageAction::getInstance().run(nullptr, &rate);
  EXPECT_EQ(PlayerMessages::ms_ReadIndex, 60);
}

TEST(ShippedOnlineTeardown, NoMessageShapeOutlivesItsGameInEitherOrder)
{
  struct Case
  {
    const char* label;
    void (*first)();
    void (*second)();
  } cases[] = {{"banners, then a rating", &playBannerGame, &rateAMessage},
               {"a rating, then banners", &rateAMessage, &playBannerGame}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    c.first();
    EXPECT_TRUE(PlayerMessages::ms_ReadShapes.empty()) << "the shapes went with their game";
    c.second();
    EXPECT_TRUE(PlayerMessages::ms_ReadShapes.empty());
  }
}
} // namespace
