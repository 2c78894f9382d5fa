// The players' banners: the own banner placed where the player stands on static ground (or at a
// spot marked before), another player's banner shown, touched once for experience, and the own
// banner's owner rewarded once when the server retires it.

#include "TesselCoreApplication.h"
#include "TesselCoreGameAction.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreScriptingEnvironment.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTBannerGameActions.h"
#include "VTHintComponents.h"
#include "VTMasterserverConnection.h"
#include "VTMasterserverRecords.h"
#include "VTOnlineFeatureWorld.h"
#include "VTOnlinePlayerBanners.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace OnlineTest;
namespace Banners = Vantrel::PlayerBanners;
using Tessel::Networking::MasterserverConnection;
using Vantrel::OnlineBannerRecord;

// Pairs a text id with the wording the tests look for. The game code shows its notices by id, so
// registering these pairs first lets noticeShown compare readable text.
struct Text
{
  uint32_t id;
  const char* text;
};
const Text kTexts[] = {{0x56D4C8BBu, "A banner of another player is near"}, {0xC3979EF7u, "You found a banner"},
                       {0xC5A84D1Fu, "Banner placed"},        {0x8EA510ABu, "You already have a banner"},
                       {0x759C629Cu, "Not connected"},        {0x67A45559u, "Stand on the ground"},
                       {0x03D4E56Eu, "No ground for a banner"}, {0x145ACE93u, "A player"}};

// An online world with a banner spawn point, no ground and Lua reward functions. The banner state,
// the physics scene and the rewarded banner id are reached through static calls and outlive one
// world, so the constructor puts them back to a known start and the destructor cleans up again.
struct BannerWorld : OnlineWorld
{
  BannerWorld()
  {
    for (const Text& t : kTexts)
      Tessel::UI3D::TextComponent::setLocalizedString(Name32(t.id), t.text);
    // The spawn point joins the level before onLevelLoaded runs below; the tests then expect both
    // banner objects to exist.
    Ptr<GameObject> point(new GameObject(Banners::kBannerSpawnPoint));
    auto* spawner = new SpawnPointComponent();
    spawner->setSpawnedObjectDescriptionName(Name32("obj_online_banner"));
    point->addComponent(Ptr<GameObjectComponent>(spawner));
    level->addObject(point);
    // The scene is a singleton, so boxes added by an earlier test would still serve as ground.
    // Starting empty lets a test ask for "No ground for a banner" simply by not calling addGround.
    PhysicsScene::getInstance()->clear();
    // The reward scripts of the game data: the finder gets 100 per playthrough and 50, the owner
    // 10 per find.
    Application::getInstance()->getScriptingEnvironment()->runScript(
        "_G['0x9802834D'] = function(playthrough) return 50 + 100 * playthrough end\n"
        "_G['0x9104F067'] = function(found, playthrough) return 10 * found + playthrough end\n",
        "banner_rewards");
    // Static state as well: with -1 here, the ids 9 and 10 of the retirement test both count as
    // not yet rewarded, whatever test ran before.
    Vantrel::VTMasterserverConnection::setRewardedBannerId(-1);
    // The reset comes before the level load; the other way round it would run over what
    // onLevelLoaded has just set up.
    Banners::init();
    Banners::onLevelLoaded();
  }
  ~BannerWorld()
  {
    PhysicsScene::getInstance()->clear();
    Banners::init();
  }

  // Looks through all entries by exact text, so it does not matter which notice came last or what
  // else was reported in between.
  bool noticeShown(const char* p_Text)
  {
    for (const auto& entry : game.module().getNotifications().getEntries())
      if (entry.text == p_Text)
        return true;
    return false;
  }
  // A new world is not online: the placing test relies on that for its first refusal. Tests that
  // place a banner call this first.
  void online() { MasterserverConnection::setState(MasterserverConnection::StateOnline); }
  static const Tessel::UI3D::Shape* shape(const char* p_Name)
  {
    return Tessel::UI3D::ShapeManager::getInstance()->getShapeByName(Name32(p_Name));
  }
  // A floor slab under the origin; with an owner it stands for that object.
  void addGround(GameObject* p_Owner = nullptr)
  {
    // The top face lies at height 0, where the tests stand the player. It reaches 500 to each
    // side, so the spots used here, such as (300, 0, 300), are all above it.
    PhysicsScene::getInstance()->addBox(glm::vec3(-500.0f, -20.0f, -500.0f), glm::vec3(500.0f, 0.0f, 500.0f), Name32("floor"),
                                        1u, p_Owner);
  }
  // A banner of player 99 standing in this world's own level. With the default placement it
  // depends on no object; with a name it is tied to the object of that name.
  OnlineBannerRecord remoteRecord(Name32 p_Placement = Name32::Blank) const
  {
    OnlineBannerRecord record;
    record.bannerId = 3;
    record.levelName = level->getName().getHash();
    record.position = glm::vec3(200.0f, 0.0f, 50.0f);
    record.placementName = p_Placement.getHash();
    record.playerId = 99u;
    return record;
  }
};

TEST(PlayerBanner, TheLevelSpawnsBothBannerObjectsHidden)
{
  BannerWorld world;
  GameObject* own = Banners::getOwnBannerObject();
  GameObject* remote = Banners::getRemoteBannerObject();
  ASSERT_NE(own, nullptr);
  ASSERT_NE(remote, nullptr);
  EXPECT_NE(own, remote);
  EXPECT_FALSE(own->isActive());
  EXPECT_FALSE(remote->isActive());
  EXPECT_TRUE(own->findComponent<InteractionComponent>()->isInteractorIgnored()) << "nobody touches their own banner";
  EXPECT_FALSE(remote->findComponent<InteractionComponent>()->isInteractorIgnored());
  EXPECT_EQ(own->findComponent<Vantrel::HintComponent>()->getHintDescription(), Banners::kOwnBannerHint);
  EXPECT_EQ(remote->findComponent<Vantrel::HintComponent>()->getHintDescription(), Banners::kRemoteBannerHint);
  EXPECT_TRUE(Vantrel::areBannerGameActionsRegistered());
}

// Each refusal is followed by removing just its own cause, so the next notice shows which check
// comes next: connection, then standing on the ground, then ground found below.
TEST(PlayerBanner, PlacingIsRefusedInOrderThenPlacesOneBannerUntilItIsRetired)
{
  BannerWorld world;
  world.player->setWorldPosition(glm::vec3(10.0f, 0.0f, 20.0f));
  auto& controller = *world.player->findComponent<CharacterControllerComponent>();

  EXPECT_FALSE(Banners::placeBanner(false));
  EXPECT_TRUE(world.noticeShown("Not connected"));
  world.online();
  // The scene holds no ground yet either, so the notice about standing on the ground proves that
  // this check comes before the search for ground.
  controller.setOnGround(false);
  EXPECT_FALSE(Banners::placeBanner(false));
  EXPECT_TRUE(world.noticeShown("Stand on the ground"));
  controller.setOnGround(true);
  EXPECT_FALSE(Banners::placeBanner(false));
  EXPECT_TRUE(world.noticeShown("No ground for a banner")) << "nothing under the player";
  EXPECT_FALSE(Banners::isOwnBannerPlaced());

  world.addGround();
  // The placing game action, as the banner item's sequence runs it.
  Tessel::Core::GameAction* place = Tessel::Core::GameAction::findByName(Vantrel::PlacePlayerBannerActionDataDesc::kTypeName);
  ASSERT_NE(place, nullptr);
  // Run without an object or arguments, so the spot has to come from the player.
  place->run(nullptr, nullptr);
  ASSERT_TRUE(Banners::isOwnBannerPlaced());
  EXPECT_TRUE(world.noticeShown("Banner placed"));
  const OnlineBannerRecord& own = Banners::getOwnBanner();
  // Until the server answers, the record carries -1. The call to setOwnBannerId(12) further down
  // plays the server's part.
  EXPECT_EQ(own.bannerId, -1) << "the server names it";
  EXPECT_EQ(own.levelName, world.level->getName().getHash());
  EXPECT_EQ(own.position, glm::vec3(10.0f, 0.0f, 20.0f));
  EXPECT_EQ(own.placementName, 0u) << "plain geometry names no object";
  EXPECT_TRUE(Banners::getOwnBannerObject()->isActive());
  EXPECT_EQ(Banners::getOwnBannerObject()->getWorldPosition(), own.position);

  place->run(nullptr, nullptr);
  EXPECT_TRUE(world.noticeShown("You already have a banner"));
  // Counters are taken only for the banner with the matching id, so the id must be set before the
  // update for 12 can retire this banner.
  Banners::setOwnBannerId(12);
  Banners::updateOwnBannerCounters(12, 4u, 1u, true, false);
  EXPECT_TRUE(Banners::placeBanner(false)) << "a retired banner makes room for a new one";
  // The new banner must not inherit the retired mark of the record it replaces.
  EXPECT_FALSE(Banners::getOwnBanner().bannerRetired);
}

// The same slab is used twice, owned first by a moving object and then by a static one, so the
// owner alone decides whether it counts as ground.
TEST(PlayerBanner, OnlyStaticGroundTakesABannerAndAMarkedSpotWins)
{
  BannerWorld world;
  world.online();
  Ptr<GameObject> lift(new GameObject(Name32("moving_lift")));
  auto* liftModel = new ModelComponent();
  // The one difference that matters from the bridge below, whose model keeps its default setting
  // and is accepted.
  liftModel->setModelStatic(false);
  lift->addComponent(Ptr<GameObjectComponent>(liftModel));
  world.level->addObject(lift);
  world.addGround(lift.get());
  EXPECT_FALSE(Banners::placeBanner(false)) << "a moving model is no ground";
  EXPECT_TRUE(world.noticeShown("No ground for a banner"));

  // Without this the lift's slab would fill the same space as the bridge's, and it would be open
  // which owner the search for ground finds.
  PhysicsScene::getInstance()->clear();
  Ptr<GameObject> bridge(new GameObject(Name32("stone_bridge")));
  bridge->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  world.level->addObject(bridge);
  world.addGround(bridge.get());
  world.player->setWorldPosition(glm::vec3(-30.0f, 0.0f, 40.0f));
  // With true the call succeeds but only remembers the spot: the placement is pending and no
  // banner stands yet. The later call with false uses the spot up.
  EXPECT_TRUE(Banners::placeBanner(true)) << "the banner item marks the spot";
  EXPECT_TRUE(Banners::isPlacementPending());
  EXPECT_FALSE(Banners::isOwnBannerPlaced());
  // The new position is also above the slab, so placing there would succeed too. Only the position
  // check below tells the marked spot from the current one.
  world.player->setWorldPosition(glm::vec3(300.0f, 0.0f, 300.0f));
  ASSERT_TRUE(Banners::placeBanner(false));
  EXPECT_FALSE(Banners::isPlacementPending());
  EXPECT_EQ(Banners::getOwnBanner().position, glm::vec3(-30.0f, 0.0f, 40.0f));
  // The record keeps the hash of the ground object's name, where plain geometry gave 0 in the test
  // above.
  EXPECT_EQ(Banners::getOwnBanner().placementName, Name32("stone_bridge").getHash());
}

TEST(PlayerBanner, ARemoteBannerIsShownNamedAndRewardsItsFinderOnce)
{
  BannerWorld world;
  GameObject* remote = Banners::getRemoteBannerObject();
  ASSERT_NE(remote, nullptr);
  // Three steps lead to a visible banner: the record is stored, then applied, then the names
  // arrive. After the first two it already counts as shown although its object is still inactive.
  Banners::setRemoteBanner(world.remoteRecord());
  Banners::applyRemoteBanner();
  EXPECT_TRUE(Banners::isRemoteBannerShown());
  EXPECT_FALSE(remote->isActive()) << "not before its owner's name is known";
  Banners::onPlayerNamesUpdated();
  EXPECT_TRUE(remote->isActive());
  EXPECT_EQ(remote->getWorldPosition(), glm::vec3(200.0f, 0.0f, 50.0f));
  // The banner sheet's remote label names the owner (here the fallback: the name table has none)
  // and waits hidden above the banner.
  const Tessel::UI3D::Shape* label = world.shape("online_banner_remote_label");
  const Tessel::UI3D::Shape* labelText = world.shape("online_banner_remote_label_text");
  ASSERT_NE(label, nullptr);
  ASSERT_NE(labelText, nullptr);
  EXPECT_EQ(labelText->getComponentByName<Tessel::UI3D::TextComponent>()->getText(), "A player");
  EXPECT_FALSE(label->isVisible());
  // The record's height is 0, so the label hangs 320 above the banner, with the same x and z.
  EXPECT_EQ(label->getPosition3D(), glm::vec3(200.0f, 320.0f, 50.0f));
  EXPECT_TRUE(world.noticeShown("A banner of another player is near"));

  Tessel::Core::GameAction* touch = Tessel::Core::GameAction::findByName(Vantrel::TouchPlayerBannerActionDataDesc::kTypeName);
  ASSERT_NE(touch, nullptr);
  // Starting from zero lets the later checks read the reward directly.
  world.playerStats().setCurrentExperience(0.0f);
  // The own banner and the player are wrong targets; neither may use up the remote banner, which
  // has to stay available for the real touch.
  touch->run(Banners::getOwnBannerObject(), nullptr);
  touch->run(world.player.get(), nullptr);
  EXPECT_TRUE(Banners::isRemoteBannerAvailable()) << "only the remote banner object is touched";
  touch->run(remote, nullptr);
  EXPECT_FALSE(remote->isActive());
  EXPECT_FALSE(Banners::isRemoteBannerAvailable());
  // The script returns 50 + 100 * playthrough, so 50 means playthrough 0 in this world.
  EXPECT_FLOAT_EQ(world.playerStats().getCurrentExperience(), 50.0f);
  EXPECT_TRUE(world.noticeShown("You found a banner"));
  // The same object is touched again although it is now inactive; the experience must stay at 50.
  touch->run(remote, nullptr);
  EXPECT_FLOAT_EQ(world.playerStats().getCurrentExperience(), 50.0f) << "touched once";
}

TEST(PlayerBanner, ARemoteBannerOnAMissingOrSwitchedOffObjectIsNeverShown)
{
  // The first row is the control that must show the banner. The others keep the same record and
  // steps and change only the placement object or the level's wish to hide banners.
  struct Case
  {
    const char* label;
    bool placeObject;
    // Decides whether the named crate is added to the level at all. When it is added it is also
    // switched off, so true stands for an inactive object and false for a name that nothing
    // answers to.
    bool objectActive;
    bool hidden;
    bool shown;
  };
  const Case cases[] = {{"no placement object", false, false, false, true},
                        {"placement object missing", true, false, false, false},
                        {"placement object switched off", true, true, false, false},
                        {"banners hidden by the level", false, false, true, false}};
  for (const Case& c : cases)
  {
    // A new world for each row, so neither a shown banner nor a crate carries over.
    BannerWorld world;
    Name32 placement;
    Ptr<GameObject> crate;
    if (c.placeObject)
    {
      placement = Name32("banner_crate");
      if (c.objectActive)
      {
        crate = Ptr<GameObject>(new GameObject(placement));
        crate->setActive(false);
        world.level->addObject(crate);
      }
    }
    // Written in each row, also as false, and before the banner is applied, so the row alone
    // decides it.
    world.playerData().setBoolVariable(Name32(0x9EC9CEDEu), c.hidden);
    Banners::setRemoteBanner(world.remoteRecord(placement));
    Banners::applyRemoteBanner();
    Banners::onPlayerNamesUpdated();
    EXPECT_EQ(Banners::getRemoteBannerObject()->isActive(), c.shown) << c.label;
  }
}

TEST(PlayerBanner, ARetiredOwnBannerRewardsItsOwnerOncePerBannerId)
{
  BannerWorld world;
  OnlineBannerRecord record = world.remoteRecord();
  record.bannerId = 9;
  // The record names this world's level, which is why the own banner may appear here after the
  // refresh.
  Banners::setOwnBanner(record);
  Banners::refreshOwnBannerIfChanged();
  EXPECT_TRUE(Banners::getOwnBannerObject()->isActive()) << "shown in its own level";

  // The update is for banner 8 while the own one is 9. Taking it would retire the wrong banner.
  Banners::updateOwnBannerCounters(8, 8u, 1u, true, true);
  EXPECT_FALSE(Banners::getOwnBanner().bannerRetired) << "another banner's counters";
  world.playerStats().setCurrentExperience(0.0f);
  // Eight times shown and twice found: the script gives 10 * 2 + 0 = 20 and the found share is 2 /
  // 8 = 0.25. The refresh pays it out and notes id 9 as rewarded.
  Banners::updateOwnBannerCounters(9, 8u, 2u, true, false);
  Banners::refreshOwnBannerIfChanged();
  EXPECT_FALSE(Banners::getOwnBannerObject()->isActive());
  EXPECT_FLOAT_EQ(Banners::getOwnBannerReward(), 20.0f);
  EXPECT_FLOAT_EQ(Banners::getFoundFraction(), 0.25f);
  EXPECT_FLOAT_EQ(world.playerStats().getCurrentExperience(), 20.0f);
  EXPECT_EQ(Vantrel::VTMasterserverConnection::getRewardedBannerId(), 9);

  // The same banner again, after a reload: no second reward.
  Banners::setOwnBanner(Banners::getOwnBanner());
  // The record is still retired, but its id is the one already rewarded, so the refresh must leave
  // the experience at 20.
  Banners::refreshOwnBannerIfChanged();
  EXPECT_FLOAT_EQ(world.playerStats().getCurrentExperience(), 20.0f);

  // A new id counts as a new banner. With nothing shown, the share has to be 0 and not the result
  // of 0 / 0, and id 10 is noted as rewarded even though no find was made.
  record.bannerId = 10;
  record.bannerRetired = true;
  record.timesShown = 0u;
  record.timesFound = 0u;
  Banners::setOwnBanner(record);
  Banners::refreshOwnBannerIfChanged();
  EXPECT_FLOAT_EQ(Banners::getFoundFraction(), 0.0f) << "never shown: no share";
  EXPECT_EQ(Vantrel::VTMasterserverConnection::getRewardedBannerId(), 10);
}
TEST(PlayerBanner, ABrokenOrMissingRewardScriptGivesNothing)
{
  struct Case
  {
    const char* label;
    const char* script;
  };
  // Each script replaces the finder's reward function: 0/0 is not a number in Lua, 1e30 fits no
  // integer type, error raises, and nil leaves nothing to call.
  const Case cases[] = {{"no number", "_G['0x9802834D'] = function(playthrough) return 0/0 end"},
                        {"beyond the integers", "_G['0x9802834D'] = function(playthrough) return 1e30 end"},
                        {"a script error", "_G['0x9802834D'] = function(playthrough) error('broken') end"},
                        {"no function", "_G['0x9802834D'] = nil"}};
  for (const Case& c : cases)
  {
    // Built before the script runs, since its constructor installs the working reward functions
    // and would otherwise overwrite the broken one.
    BannerWorld world;
    Application::getInstance()->getScriptingEnvironment()->runScript(c.script, "broken_reward");
    Banners::setRemoteBanner(world.remoteRecord());
    Banners::applyRemoteBanner();
    Banners::onPlayerNamesUpdated();
    // Ten and not zero, so a failed reward that wiped or replaced the player's experience would be
    // noticed.
    world.playerStats().setCurrentExperience(10.0f);
    Banners::onBannerTouched(Banners::getRemoteBannerObject());
    EXPECT_FALSE(Banners::isRemoteBannerAvailable()) << c.label << ": touched all the same";
    EXPECT_FLOAT_EQ(world.playerStats().getCurrentExperience(), 10.0f) << c.label;
  }
}
} // namespace
