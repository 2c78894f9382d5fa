// What the deaths tell the online layer and the tutorial: the player's death report of a
// gameplay level with the marked hint nearby or not, the early-game tutorial hint for a
// player who had experience, and the spawned character's death reported with its creator.

#include "TesselCoreCharacterControllerComponent.h"
#include "online/VTMasterserverTestSupport.h"
#include "TesselUI3DShapeManager.h"
#include "VTActionStateWorld.h"
#include "VTHUD3D.h"
#include "VTHintComponents.h"
#include "VTMasterserverConnection.h"
#include "VTOnlineBuffedEnemies.h"
#include "VTTutorialHints.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
namespace VTMasterserverConnection = Vantrel::VTMasterserverConnection;

// Only fires the event, with the killer in its arguments; health is not touched. What follows in a
// test is therefore the work of the handlers listening for the death.
void die(GameObject* p_Dead, GameObject* p_Killer)
{
  p_Dead->fireEvent(Name32("EventDied"), new ObjectEventArgs(p_Dead, p_Killer, 0u));
}

// The hint counts as near only if its title is the marked one and it is close enough: 2000 passes
// and 3100 does not, so the limit lies between. Another title fails even at 100.
TEST(NextMainPlayHandler, ThePlayersDeathIsReportedWithTheMarkedHintNearby)
{
  const struct
  {
    const char* label;
    const char* level;
    uint32_t hintTitle;
    float hintDistance;
    bool reported;
    bool near;
  } cases[] = {
      {"a marked hint nearby", "test_level", 0x39F42950u, 2000.0f, true, true},
      {"the marked hint too far", "test_level", 0x39F42950u, 3100.0f, true, false},
      {"another hint nearby", "test_level", 0x12345678u, 100.0f, true, false},
      {"not a gameplay level", "loading_level", 0x39F42950u, 100.0f, false, false},
  };
  for (const auto& c : cases)
  {
    World world;
    world.setMainLevel(Name32(c.level));
    // Made only when no shape manager exists yet, and declared before the HUD so that it is
    // destroyed after it.
    std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
    if (!Tessel::UI3D::ShapeManager::hasInstance())
      ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
    Vantrel::HUD3D hud;
    Ptr<GameObject> marked(new GameObject(Name32("marked")));
    marked->setWorldPosition(glm::vec3(c.hintDistance, 0.0f, 0.0f));
    auto* hint = new Vantrel::HintComponent(marked.get(), nullptr);
    hint->setHintTitle(Name32(c.hintTitle));
    marked->addComponent(Ptr<GameObjectComponent>(hint));
    hud.hintComponents.push_back(marked->getComponent<Vantrel::HintComponent>());
    Ptr<GameObject> killer = world.makeCharacter("killer", glm::vec3(100.0f, 0.0f, 0.0f));
    world.state->m_LastGroundPosition = glm::vec3(0.0f);
    // Settled before the log is opened, so that the requests counted below belong to the death and
    // not to the setup.
    Vantrel::Testing::settleClient();
    Vantrel::Testing::MasterserverRequestLog log;

    die(world.player.get(), killer.get());

    // An ASSERT, because the code below dereferences the last request of this kind. Rows without a
    // report stop here, having nothing to read.
    ASSERT_EQ(log.count(Vantrel::kPacketLevelData0), c.reported ? 1u : 0u) << c.label;
    if (!c.reported)
      continue;
    // The level, the phase, the report flag, two positions, then the killer's name; the
    // report's last byte holds its flags (bit 1: near the marked hint).
    const Vantrel::Testing::RecordedRequest& request = *log.last(Vantrel::kPacketLevelData0);
    EXPECT_EQ(request.level(), Name32(c.level).getHash()) << c.label;
    // The offsets follow from the layout: four bytes of level and one of phase put the flag at 5.
    // Two positions of three four-byte floats fill 6 to 29, which puts the killer's name at 30.
    EXPECT_EQ(request.at<uint8_t>(5u), 1u) << c.label << ": with a death report";
    EXPECT_EQ(request.at<uint32_t>(30u), Name32("killer").getHash()) << c.label;
    EXPECT_EQ((request.payload.back() & 2u) != 0u, c.near) << c.label;
    hud.hintComponents.clear();
    Vantrel::Testing::settleClient();
  }
}

// Calls the tutorial's death function directly, without the event. The limit is 7200 s played: 100
// s is early, 7300 s is past it.
TEST(NextMainPlayHandler, AnEarlyDeathWithExperienceRequestsTheLossHint)
{
  const struct
  {
    const char* label;
    double played;
    float experience;
    bool hinted;
  } cases[] = {{"early with experience", 100.0, 50.0f, true},
               {"early without experience", 100.0, 0.0f, false},
               {"after two hours", 7300.0, 50.0f, false}};
  for (const auto& c : cases)
  {
    World world;
    world.module->setTimePlayed(c.played);
    world.stats().setCurrentExperience(c.experience);
    Vantrel::TutorialHints::clearAllHints();
    // Set to a valid id so that its removal can be seen. An early death drops it with or without
    // experience, so the second row loses the text although it gets no hint.
    world.module->setLastTutorialTextId(Name32("ID_SOME_TEXT"));
    Vantrel::TutorialHints::onPlayerDied();
    EXPECT_EQ(Vantrel::TutorialHints::areHintsRequested(0x80u), c.hinted) << c.label;
    EXPECT_EQ(world.module->getLastTutorialTextId().valid(), c.played >= 7200.0) << c.label << ": the tutorial text starts again";
    Vantrel::TutorialHints::clearAllHints();
  }
}

// A record is tied to the spawner's name and reached through the creator of the dead character, so
// only a character that has that creator can settle it.
TEST(NextMainPlayHandler, ASpawnedCharactersDeathAvengesTheRevengeRecordOfItsCreator)
{
  World world;
  Ptr<GameObject> spawner(new GameObject(Name32("spawner_online")));
  Ptr<GameObject> spawned = world.makeCharacter("buffed", glm::vec3(300.0f, 0.0f, 0.0f));
  Ptr<GameObject> plain = world.makeCharacter("plain", glm::vec3(400.0f, 0.0f, 0.0f));
  spawned->setCreator(spawner.get());
  spawned->addComponent(Ptr<GameObjectComponent>(new CharacterControllerComponent()));
  Vantrel::BuffedEnemies::init();
  // The order matters: the record is filed under the hash of the spawner's name, then names and
  // level are announced, and only then is the character bound to it.
  Vantrel::BuffedEnemies::updateData(5, Name32("spawner_online").getHash(), 77u, 1u);
  Vantrel::BuffedEnemies::onPlayerNamesUpdated();
  Vantrel::BuffedEnemies::onLevelLoaded();
  ASSERT_TRUE(Vantrel::BuffedEnemies::bindBuffedEnemy(spawned.get(), spawner.get()));
  // Dies first, while the record is still open. It has no creator, so the spawned character must
  // stay bound.
  die(plain.get(), world.player.get());
  EXPECT_TRUE(Vantrel::BuffedEnemies::isBuffedEnemy(spawned.get())) << "a placed character avenges nothing";
  die(spawned.get(), world.player.get());
  EXPECT_FALSE(Vantrel::BuffedEnemies::isBuffedEnemy(spawned.get())) << "the death of the spawner's character avenged it";
  // The same spawner accepted a binding earlier in the test, so this refusal comes from the record
  // having been used up.
  EXPECT_FALSE(Vantrel::BuffedEnemies::bindBuffedEnemy(plain.get(), spawner.get())) << "the record is spent";
  // The records are static, so they are reset for the next test.
  Vantrel::BuffedEnemies::init();
}
} // namespace
