// The revenge enemy: bound when its spawn point spawns a character, marked with the buff and
// the health bar's badge, avenged by the player for materials of the enemy's tier.

#include "TesselCoreEventArgs.h"
#include "TesselCoreQuest.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTOnlineBuffedEnemies.h"
#include "VTOnlineFeatureWorld.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using namespace OnlineTest;
using Vantrel::BuffedEnemies::kRevengeBuff;

const Name32 kSpawnerName("spawner_revenge");
constexpr Name32 kPresentText(0xD45673B5u);
constexpr Name32 kRevengeHidden(0xA9500757u);
// The implant prefix stands apart in the tests below: its tier is half the tier of the other five,
// rounded up.
const char* const kPrefixes[] = {"item_material_weapon_tier_", "item_material_head_tier_", "item_material_body_tier_",
                                 "item_material_arms_tier_", "item_material_legs_tier_", "item_material_implant_tier_"};

// An object without combat gear counts as not buffed, so the tests can ask this of any object.
bool hasBuff(const GameObject& p_Object)
{
  const CombatGearComponent* gear = p_Object.findComponent<CombatGearComponent>();
  return gear != nullptr && gear->hasBuff(kRevengeBuff);
}

// The revenge feature is a set of free functions with state that outlives a world. The constructor
// and the destructor both call init, so neither a record nor a bound enemy passes from one test,
// or one table row, to the next.
struct RevengeWorld : OnlineWorld
{
  // Member initialisers run after the base world is built and before the constructor's body, so
  // the spawn point exists by the time init is called.
  Ptr<GameObject> spawner = addSpawner(kSpawnerName);

  RevengeWorld()
  {
    // noticeShown recognises the notice by this very text, so the two strings have to stay equal.
    Tessel::UI3D::TextComponent::setLocalizedString(kPresentText, "The one who killed another player is here");
    // Six prefixes with 20 tiers each make 120 item types. The tier text has two digits, as in
    // "03", and the tests look the rewards up under the same names.
    for (const char* prefix : kPrefixes)
      for (int tier = 1; tier <= 20; ++tier)
        ensureItemType(Name32((std::string(prefix) + Vantrel::BuffedEnemies::getTierText(tier)).c_str()));
    Vantrel::BuffedEnemies::init();
  }
  ~RevengeWorld() { Vantrel::BuffedEnemies::init(); }

  // A record from the server, the names looked up and the level loaded.
  void receiveRecord(int32_t p_RevengeId = 7)
  {
    // The three steps belong together and run in this order: the record, then the names, then the
    // level. The row "names not looked up yet" further down leaves the middle one out, and then
    // nobody is buffed.
    Vantrel::BuffedEnemies::updateData(p_RevengeId, kSpawnerName.getHash(), 4242u, 3u);
    Vantrel::BuffedEnemies::onPlayerNamesUpdated();
    Vantrel::BuffedEnemies::onLevelLoaded();
  }
  // The spawn point tells the world it spawned the character (the scripted gameplay listens).
  void spawn(GameObject& p_Character, GameObject* p_Point = nullptr)
  {
    // The event is fired by hand, so any character can be passed off as the child of any spawn
    // point. Without a point it comes from the revenge spawner, the one the record names.
    GameObject* point = p_Point != nullptr ? p_Point : spawner.get();
    point->findComponent<SpawnPointComponent>()->fireEvent(SpawnPointComponent::EventObjectSpawned,
                                                           new ObjectEventArgs(point, &p_Character, 0u));
  }
  void despawn(GameObject& p_Character)
  {
    spawner->findComponent<SpawnPointComponent>()->fireEvent(SpawnPointComponent::EventObjectDespawned,
                                                             new ObjectEventArgs(spawner.get(), &p_Character, 0u));
  }
  bool noticeShown()
  {
    for (const auto& entry : game.module().getNotifications().getEntries())
      if (entry.text == "The one who killed another player is here")
        return true;
    return false;
  }
  size_t pendingItemNotices() { return game.module().getPendingItemEvents().size(); }
};

// One record is followed through its whole life: candidates that must be turned down, the binding,
// a rival while the enemy is bound, the kill with its reward, and the attempts after the record is
// used up. The steps build on each other, so their order matters.
TEST(BuffedEnemy, ACharacterOfTheRevengeSpawnerIsBoundMarkedAndAvenged)
{
  RevengeWorld world;
  world.receiveRecord();
  EXPECT_FALSE(Vantrel::BuffedEnemies::getVictimPlayerName().empty()) << "a missing name falls back to the localised one";

  Ptr<GameObject> walker = world.addCharacter("walker", 3u, false);
  world.spawn(*walker);
  EXPECT_FALSE(hasBuff(*walker)) << "a spawn without a character controller is no revenge enemy";

  Ptr<GameObject> other = world.addSpawner(Name32("spawner_elsewhere"));
  Ptr<GameObject> stranger = world.addCharacter("stranger", 3u);
  world.spawn(*stranger, other.get());
  EXPECT_FALSE(hasBuff(*stranger)) << "another spawn point's character";

  Ptr<GameObject> revenant = world.addCharacter("revenant", 3u);
  world.spawn(*revenant);
  EXPECT_TRUE(hasBuff(*revenant));
  EXPECT_TRUE(Vantrel::BuffedEnemies::isBuffedEnemy(revenant.get()));
  EXPECT_TRUE(world.noticeShown());

  Ptr<GameObject> second = world.addCharacter("second", 3u);
  world.spawn(*second);
  EXPECT_FALSE(hasBuff(*second)) << "one revenge enemy at a time";
  EXPECT_FALSE(Vantrel::BuffedEnemies::isBuffedEnemy(second.get()));

  // A kill that is not the bound enemy's returns false and leaves the binding alone, which the
  // successful kill two lines on relies on.
  EXPECT_FALSE(Vantrel::BuffedEnemies::onEnemyKilled(stranger.get(), Name32("spawner_elsewhere")));
  const size_t noticesBefore = world.pendingItemNotices();
  EXPECT_TRUE(Vantrel::BuffedEnemies::onEnemyKilled(revenant.get(), kSpawnerName));
  EXPECT_FALSE(hasBuff(*revenant));
  EXPECT_FALSE(Vantrel::BuffedEnemies::isBuffedEnemy(revenant.get()));
  for (const char* prefix : kPrefixes)
  {
    // The enemy has level 3, so gear materials are of tier 03 and the implant is of tier 02, half
    // of 3 rounded up.
    const std::string tier = std::string(prefix) == "item_material_implant_tier_" ? "02" : "03";
    EXPECT_TRUE(world.inventory().hasItem(Name32((std::string(prefix) + tier).c_str()))) << prefix << tier;
  }
  // Six materials are handed over, yet the count of pending notices rises by just one.
  EXPECT_EQ(world.pendingItemNotices(), noticesBefore + 1u) << "the avenged notice names the victim";

  EXPECT_FALSE(Vantrel::BuffedEnemies::onEnemyKilled(second.get(), kSpawnerName)) << "avenged once";
  Ptr<GameObject> late = world.addCharacter("late", 3u);
  world.spawn(*late);
  EXPECT_FALSE(hasBuff(*late)) << "an avenged record buffs nobody";
}

// The expected tiers fit level plus 10 per playthrough, held between 1 and 20: level 4 in
// playthrough 1 gives 14, level 2 in playthrough 2 gives 22 and so 20, level 0 gives 1. The
// implant tier is half of that, rounded up: 14 gives 07, 3 gives 02 and 1 gives 01.
TEST(BuffedEnemy, RewardTiersFollowTheEnemyLevelAndThePlaythrough)
{
  RevengeWorld world;
  Quest* playthroughs = QuestManager::getInstance()->add(Name32("GLBL_new_game_plus"));
  struct Case
  {
    uint32_t level;
    int32_t playthrough;
    const char* gearTier;
    const char* implantTier;
  };
  const Case cases[] = {{0u, 0, "01", "01"}, {1u, 0, "01", "01"}, {3u, 0, "03", "02"}, {20u, 0, "20", "10"},
                        {31u, 0, "20", "10"}, {2u, 2, "20", "10"}, {4u, 1, "14", "07"}};
  for (const Case& c : cases)
  {
    playthroughs->setCustomVariable(Name32("PlaythroughNumber"), c.playthrough);
    // A fresh inventory for each row keeps earlier rewards from answering for later ones. The
    // first two rows both expect tier 01, so with a shared inventory the second would pass without
    // any reward.
    world.player->removeComponent(InventoryComponent::getComponentTypeName());
    world.player->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    // A kill uses the record up, so each row needs a new one before its enemy spawns.
    world.receiveRecord();
    Ptr<GameObject> enemy = world.addCharacter("tiered", c.level);
    world.spawn(*enemy);
    ASSERT_TRUE(Vantrel::BuffedEnemies::onEnemyKilled(enemy.get(), kSpawnerName)) << c.level;
    for (const char* prefix : kPrefixes)
    {
      const std::string tier = std::string(prefix) == "item_material_implant_tier_" ? c.implantTier : c.gearTier;
      EXPECT_TRUE(world.inventory().hasItem(Name32((std::string(prefix) + tier).c_str())))
          << "level " << c.level << ", playthrough " << c.playthrough << ": " << prefix << tier;
    }
    world.level->removeObject(enemy.get());
  }
  // The quest manager is shared by the whole process. Left in place, the last playthrough number
  // would raise the tiers in tests that run later.
  QuestManager::getInstance()->clear();
}

// A despawn frees the binding but keeps the record, unlike a kill. The first enemy leaves unhurt
// and the next one is bound at once; the second leaves wounded, and that is what brings the
// cool-down into play.
TEST(BuffedEnemy, ADespawnEndsTheBuffAndTheNextSpawnCarriesIt)
{
  RevengeWorld world;
  world.receiveRecord();
  Ptr<GameObject> first = world.addCharacter("first", 5u);
  Ptr<GameObject> second = world.addCharacter("second", 5u);
  world.spawn(*first);
  ASSERT_TRUE(hasBuff(*first));
  world.despawn(*first);
  EXPECT_FALSE(hasBuff(*first));
  EXPECT_FALSE(Vantrel::BuffedEnemies::isBuffedEnemy(first.get()));
  world.spawn(*second);
  EXPECT_TRUE(hasBuff(*second)) << "held again after the despawn";

  // Hurt, the enemy starts the cool-down: after it leaves no character is buffed for a while.
  second->findComponent<CharacterStatsComponent>()->setHealth(0.5f);
  // The update has to come between the wound and the despawn, while the hurt enemy is still the
  // bound one.
  Vantrel::BuffedEnemies::update(0.1f);
  world.despawn(*second);
  Ptr<GameObject> third = world.addCharacter("third", 5u);
  world.spawn(*third);
  EXPECT_FALSE(hasBuff(*third)) << "cooling down";
  Vantrel::BuffedEnemies::update(Vantrel::BuffedEnemies::kCooldownSeconds + 1.0f);
  // The same character is announced a second time, since the binding is made in answer to a spawn
  // event. The one sent during the cool-down was turned down.
  world.spawn(*third);
  EXPECT_TRUE(hasBuff(*third)) << "the cool-down ran out";
}

// Each row gets its own world, so its preparation starts from a freshly initialised feature. Both
// effects are checked: the spawned character gets no buff, and its death is not taken as revenge.
TEST(BuffedEnemy, NoRecordAHiddenFeatureOrAnOfflineLevelBuffsNobody)
{
  struct Case
  {
    const char* label;
    // A plain function pointer is enough here because the lambdas in the table capture nothing;
    // all they work on comes in through the world.
    void (*prepare)(RevengeWorld& p_World);
  };
  const Case cases[] = {
      {"no record", [](RevengeWorld&) {}},
      {"record -1 clears", [](RevengeWorld& w) { w.receiveRecord(); Vantrel::BuffedEnemies::clearData(); Vantrel::BuffedEnemies::onLevelLoaded(); }},
      {"hidden by the level", [](RevengeWorld& w) { w.playerData().setBoolVariable(kRevengeHidden, true); w.receiveRecord(); }},
      {"names not looked up yet",
       [](RevengeWorld&) {
         Vantrel::BuffedEnemies::updateData(7, kSpawnerName.getHash(), 4242u, 3u);
         Vantrel::BuffedEnemies::onLevelLoaded();
       }},
  };
  for (const Case& c : cases)
  {
    RevengeWorld world;
    c.prepare(world);
    Ptr<GameObject> enemy = world.addCharacter("enemy", 5u);
    world.spawn(*enemy);
    EXPECT_FALSE(hasBuff(*enemy)) << c.label;
    EXPECT_FALSE(Vantrel::BuffedEnemies::onEnemyKilled(enemy.get(), kSpawnerName)) << c.label;
  }
}

// The debug view is switched on after the enemy is bound, so the switch itself has to outline the
// spawn point and the enemy that are already there. The kill then has to remove both outlines
// while the view stays on.
TEST(BuffedEnemy, TheOutlineShowsOnlyWithTheDebugView)
{
  RevengeWorld world;
  world.spawner->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
  world.receiveRecord();
  Ptr<GameObject> enemy = world.addCharacter("enemy", 5u);
  world.spawn(*enemy);
  // The references are taken once and read again after each switch, so they show the components'
  // current state.
  const ModelComponent& spawnerModel = *world.spawner->findComponent<ModelComponent>();
  const ModelComponent& enemyModel = *enemy->findComponent<ModelComponent>();
  EXPECT_FALSE(spawnerModel.isModelOutlineEnabled());
  EXPECT_FALSE(enemyModel.isModelOutlineEnabled());
  Vantrel::BuffedEnemies::setDebugViewEnabled(true);
  EXPECT_TRUE(spawnerModel.isModelOutlineEnabled());
  EXPECT_TRUE(enemyModel.isModelOutlineEnabled());
  ASSERT_TRUE(Vantrel::BuffedEnemies::onEnemyKilled(enemy.get(), kSpawnerName));
  EXPECT_FALSE(spawnerModel.isModelOutlineEnabled()) << "avenged: the aid goes";
  Vantrel::BuffedEnemies::setDebugViewEnabled(false);
}
// Here the spawn point creates and removes the character itself, where the other tests fire its
// events by hand. This shows that the real spawn path raises the events the binding listens to.
TEST(BuffedEnemy, ThePointsOwnSpawnAndDespawnBindAndReleaseTheEnemy)
{
  RevengeWorld world;
  auto& point = *world.spawner->findComponent<SpawnPointComponent>();
  point.setSpawnedObjectDescriptionName(Name32("char_hero"));
  world.receiveRecord();
  GameObject* spawned = point.spawnObject(nullptr, Name32("revenant"), 0u, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f),
                                          Name32::Blank, 0u);
  ASSERT_NE(spawned, nullptr);
  // A character without a controller would be turned down as a revenge enemy, so the test stops
  // here if the game data stops providing one.
  ASSERT_NE(spawned->findComponent<CharacterControllerComponent>(), nullptr) << "the game data's character";
  EXPECT_TRUE(Vantrel::BuffedEnemies::isBuffedEnemy(spawned));
  EXPECT_TRUE(hasBuff(*spawned));
  ASSERT_TRUE(point.despawnObject(spawned, true));
  EXPECT_FALSE(Vantrel::BuffedEnemies::isBuffedEnemy(spawned));
  GameObject* next = point.spawnObject(nullptr, Name32("revenant_again"), 0u, glm::vec3(0.0f, 0.0f, 1.0f), glm::vec3(0.0f),
                                       Name32::Blank, 0u);
  ASSERT_NE(next, nullptr);
  EXPECT_TRUE(Vantrel::BuffedEnemies::isBuffedEnemy(next)) << "the point's next character carries the buff";
}
} // namespace
