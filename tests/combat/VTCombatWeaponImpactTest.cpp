// Weapon impacts: the struck object's material or the world's along the swing, the impact
// event of the weapon, the kept records and the played collision events.

#include "VTCombatTestWorld.h"
#include "VTWeaponImpactEventListener.h"

#include "TesselCoreParticleGpuEffectComponent.h"
#include "TesselCoreSoundSystem.h"

#include <rapidjson/document.h>

namespace
{
using namespace VTCombatTest;
using Vantrel::VantrelWeaponImpactEventListener;

// Follows a weapon impact from WeaponComponent::onWeaponImpactEvent through the registered
// listener to the collision event manager, and checks the material, event, sound and effect that
// come out. A struck object gives the material itself; without one the listener casts along the
// swing into the physics scene. The listener keeps its own short list of records beside the
// manager's list of played events, and both are bounded. Listener and manager state is shared
// across tests, so the fixture installs a small event table and the listener first and takes both
// away at the end.
class CombatWeaponImpact : public ::testing::Test
{
protected:
  void SetUp() override
  {
    CollisionEventManager::getInstance()->clear();
    // Every impact event of these tests plays, whatever the material.
    rapidjson::Document table;
    // Neither row names a material, so each matches whatever was struck. The row given as a number
    // is the default impact event, heard as sfx_default; the blunt row has a sound but no effect.
    table.Parse(R"({"events": [{"event": "0x9A96FE38", "sound": "sfx_default", "effect": "default_sparks"},
                              {"event": "impact_blunt", "sound": "sfx_blunt"}]})");
    CollisionEventManager::getInstance()->initFromDocument(table);
    attacker = world.makeCharacter("attacker");
    WeaponComponent::setWeaponImpactEventListener(&listener);
  }
  void TearDown() override
  {
    // The weapon component keeps a static pointer to the listener, which is a member of this
    // fixture, so it has to be reset before the fixture is destroyed.
    WeaponComponent::setWeaponImpactEventListener(nullptr);
    CollisionEventManager::getInstance()->clear();
    // Without this the two-row table would stay in the manager and answer lookups in later tests.
    CollisionEventManager::getInstance()->unloadTable();
  }

  const std::deque<CollisionEventManager::Played>& played() const { return CollisionEventManager::getInstance()->getPlayed(); }

  CombatWorld world;
  VantrelWeaponImpactEventListener listener;
  Combatant attacker;
};

TEST_F(CombatWeaponImpact, StruckObjectsGiveTheirMaterialWithoutARay)
{
  Combatant armoured = world.makeEnemy();
  Ptr<GameObject> crate(new GameObject(Name32("crate")));
  // The enemy carries combat gear and gives the armoured material, while the bare crate gives the
  // plain one. No plane or box has been added to the scene, so neither answer can come from a ray.
  WeaponComponent::onWeaponImpactEvent(attacker.get(), armoured.get(), 0x100u);
  WeaponComponent::onWeaponImpactEvent(attacker.get(), crate.get(), 0x100u);
  ASSERT_EQ(played().size(), 2u);
  EXPECT_EQ(played()[0].material, VantrelWeaponImpactEventListener::kArmoredMaterial);
  EXPECT_EQ(played()[0].object, armoured.get());
  EXPECT_EQ(played()[1].material, VantrelWeaponImpactEventListener::kPlainMaterial);
  EXPECT_EQ(played()[1].event, VantrelWeaponImpactEventListener::kDefaultImpactEvent);
  ASSERT_EQ(listener.getRecords().size(), 2);
  EXPECT_EQ(listener.getRecords()[1].hitObjectName, Name32("crate"));
  EXPECT_EQ(listener.getRecords()[1].attackerName, Name32("attacker"));
}

TEST_F(CombatWeaponImpact, WithoutAStruckObjectTheSwingIsCastIntoTheWorld)
{
  Ptr<GameObject> blade(new GameObject(Name32("blade")));
  // The attacker faces +z with the blade 120 above the gravel plane. The 0x40 swing strikes the
  // ground and the 0x100 swing the wooden box ahead, whose near face at z = 200 is 170 from the
  // blade.
  blade->setWorldPosition(glm::vec3(0.0f, 120.0f, 30.0f));
  attacker.actor().m_WeaponObjects[0] = blade.get();
  PhysicsScene::getInstance()->addPlane(glm::vec3(0.0f, 1.0f, 0.0f), 0.0f, Name32("gravel"));
  PhysicsScene::getInstance()->addBox(glm::vec3(-50.0f, 0.0f, 200.0f), glm::vec3(50.0f, 300.0f, 220.0f), Name32("wood"));

  WeaponComponent::onWeaponImpactEvent(attacker.get(), nullptr, 0x40u);
  WeaponComponent::onWeaponImpactEvent(attacker.get(), nullptr, 0x100u);
  Skill shortSwing(Name32("short_swing"));
  // A current skill limits the cast to its target range: 100 falls short of the 170 to the box, so
  // the third swing hits nothing.
  shortSwing.m_TargetRange = 100.0f;
  SkillInstance swinging(&shortSwing, attacker.get());
  attacker.actor().setCurrentSkillInstance(&swinging);
  WeaponComponent::onWeaponImpactEvent(attacker.get(), nullptr, 0x100u);

  // A cast that hits nothing plays no event and leaves no record, hence two of each after three
  // calls.
  ASSERT_EQ(played().size(), 2u);
  EXPECT_EQ(played()[0].material, Name32("gravel"));
  EXPECT_EQ(played()[1].material, Name32("wood"));
  EXPECT_EQ(listener.getRecords().size(), 2);
}

TEST_F(CombatWeaponImpact, WeaponDataNamesTheImpactEvent)
{
  Vantrel::ItemDataWeaponDesc desc;
  desc.WeaponImpactEventName = Name32("impact_blunt");
  world.makeWeapon(Name32("mace"), desc);
  // An item type without weapon data falls back to the default event.
  ItemTypeManager::getInstance()->addItemType(Name32("stick"));
  EXPECT_EQ(VantrelWeaponImpactEventListener::getWeaponImpactEventName(Name32("mace")), Name32("impact_blunt"));
  EXPECT_EQ(VantrelWeaponImpactEventListener::getWeaponImpactEventName(Name32("stick")),
            VantrelWeaponImpactEventListener::kDefaultImpactEvent);
  // The active hand is the index into the weapon names, so name and hand have to be set as a pair;
  // with hand 0 the mace would not be found.
  attacker.actor().m_WeaponNames[1] = Name32("mace");
  attacker.actor().m_ActiveHand = 1u;
  Ptr<GameObject> crate(new GameObject(Name32("crate")));
  WeaponComponent::onWeaponImpactEvent(attacker.get(), crate.get(), 0u);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].event, Name32("impact_blunt"));
  EXPECT_EQ(listener.getRecords()[0].weaponItemName, Name32("mace"));
}

TEST_F(CombatWeaponImpact, OnlyTheNewestSevenImpactsAreKept)
{
  std::vector<Ptr<GameObject>> targets;
  for (int i = 1; i <= 8; ++i)
  {
    // The vector keeps the objects alive through the loop, and their distinct names show which
    // records remain.
    targets.push_back(Ptr<GameObject>(new GameObject(Name32(("target_" + std::to_string(i)).c_str()))));
    WeaponComponent::onWeaponImpactEvent(attacker.get(), targets.back().get(), 0u);
  }
  ASSERT_EQ(listener.getRecords().size(), 7);
  for (int i = 0; i < 7; ++i)
  {
    // Records run from oldest to newest: after eight impacts target_1 has been dropped, so index 0
    // holds target_2 and index 6 holds target_8.
    EXPECT_EQ(listener.getRecords()[i].hitObjectName, Name32(("target_" + std::to_string(i + 2)).c_str()));
  }
}

TEST_F(CombatWeaponImpact, WorldQueryWithoutAttackerIsReported)
{
  // The recorder has to exist before the call to catch the assertion, which lets the test go on
  // and see the false result.
  TesselEngineTest::AssertionRecorder assertions;
  Name32 material;
  EXPECT_FALSE(VantrelWeaponImpactEventListener::getWeaponImpactMaterialFromWorld(nullptr, nullptr, nullptr, 0u, material));
  ASSERT_EQ(assertions.count(), 1u);
  EXPECT_EQ(assertions.last().message, "No attacker game object pointer in VantrelWeaponImpactEventListener");
}

// The played impact is heard and seen where it struck, the effect goes when its time is up,
// and nothing of the impacts piles up over a long fight.
TEST_F(CombatWeaponImpact, GameCoreLetterTheImpactPlaysItsSoundAndEffectAndKeepsNoGrowingRecord)
{
  Combatant struck = world.makeEnemy();
  struck.get()->setWorldPosition(glm::vec3(40.0f, 0.0f, 90.0f));
  Level* level = LevelManager::getInstance()->getMainLevel();
  ASSERT_NE(level, nullptr);
  // The level already holds objects of its own, so the effect is counted as a difference from this
  // number.
  const size_t objectsBefore = level->getObjects().size();
  WeaponComponent::onWeaponImpactEvent(attacker.get(), struck.get(), 0x100u);
  ASSERT_EQ(played().size(), 1u);
  EXPECT_EQ(played()[0].argumentsName, VantrelWeaponImpactEventListener::kDefaultImpactEvent)
      << "the event arguments carry the impact event's name";
  EXPECT_EQ(SoundSystem::getLast3DSound(), Name32("sfx_default"));
  EXPECT_EQ(SoundSystem::getLast3DSoundPosition(), glm::vec3(40.0f, 0.0f, 90.0f));
  ASSERT_EQ(level->getObjects().size(), objectsBefore + 1u);
  // The new effect object is added at the end of the level's list.
  GameObject* effect = level->getObjects().back().get();
  EXPECT_EQ(effect->getName(), CollisionEventManager::kEffectObjectName);
  ASSERT_NE(effect->findComponent<ParticleGpuEffectComponent>(), nullptr);
  EXPECT_EQ(effect->findComponent<ParticleGpuEffectComponent>()->getGpuEffectName(), Name32("default_sparks"));
  EXPECT_EQ(effect->getWorldPosition(), glm::vec3(40.0f, 0.0f, 90.0f));
  CollisionEventManager::getInstance()->update(0.5f);
  EXPECT_EQ(level->getObjects().size(), objectsBefore + 1u);
  // 0.5 and 0.6 add up to 1.1 seconds, past the effect's lifetime of one second, while 0.5 alone
  // was still within it.
  CollisionEventManager::getInstance()->update(0.6f);
  EXPECT_EQ(level->getObjects().size(), objectsBefore) << "the effect leaves after its second";

  // Every impact is heard, the ones past the kept recent events too: each plays its sound.
  const uint32_t soundsBefore = SoundSystem::getUISoundCount();
  // No update runs between these impacts, so no effect expires by time and the limit on live
  // effects alone holds the number down. Sounds have no such limit and are counted from
  // soundsBefore, which leaves out the first impact.
  for (int impact = 0; impact < 100; ++impact)
    WeaponComponent::onWeaponImpactEvent(attacker.get(), struck.get(), 0x100u);
  EXPECT_EQ(played().size(), CollisionEventManager::kRecentEvents);
  EXPECT_EQ(SoundSystem::getUISoundCount() - soundsBefore, 100u) << "one sound handle per impact";
  EXPECT_EQ(SoundSystem::getLast3DSound(), Name32("sfx_default"));
  EXPECT_EQ(CollisionEventManager::getInstance()->getLiveEffectCount(), CollisionEventManager::kMaxLiveEffects);
  EXPECT_EQ(level->getObjects().size(), objectsBefore + CollisionEventManager::kMaxLiveEffects);
}

// The shipped collision table plays the default impact on armour, flesh and the world.
TEST(GameCoreLetterCollisionEvents, TheShippedTablePlaysTheDefaultImpact)
{
  CollisionEventManager* manager = CollisionEventManager::getInstance();
  // With no table loaded, the lookups below go to the shipped table instead of one left by another
  // test.
  manager->unloadTable();
  const Name32 kDefault = VantrelWeaponImpactEventListener::kDefaultImpactEvent;
  for (const Name32 material : {VantrelWeaponImpactEventListener::kArmoredMaterial, VantrelWeaponImpactEventListener::kPlainMaterial,
                                Name32("gravel")})
  {
    const CollisionEventManager::Entry* entry = manager->findEntry(kDefault, material);
    ASSERT_NE(entry, nullptr) << material.getString().c_str();
    EXPECT_TRUE(entry->sound.valid());
  }
  // An unknown event gives null and does not fall back to the default entry.
  EXPECT_EQ(manager->findEntry(Name32("no_such_impact"), Name32("gravel")), nullptr);
  manager->unloadTable();
}
} // namespace
