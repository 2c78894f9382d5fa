// The permanent spawn points and the default speaker that the post-window start-up makes.

#include "VTTestWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using VantrelTest::TestWorld;

TEST(VTAppScene, SpawnPointsStartEmptyWithTheirLimitsAndDescriptions)
{
  TestWorld world;
  const Vantrel::VantrelAppModule& module = *world.module;
  struct Case
  {
    GameObject* object;
    const char* name;
    uint32_t maxSpawnCount;
    Name32 description;
  };
  const Case cases[] = {
    {module.getBossSkillsSpawnPoint(), "spawnpoint_boss_skills", 32u, Name32::Blank},
    {module.getOnlineCorpseSpawnPoint(), "spawnpoint_online_corpse", 1u, Name32("obj_online_corpse")},
    {module.getOnlineBannersSpawnPoint(), "spawnpoint_online_banners", 2u, Name32("obj_online_banner")},
    {module.getOnlineMessagesSpawnPoint(), "spawnpoint_online_messages", 100u, Name32(0x92c85b32u)},
  };
  for (const Case& expected : cases)
  {
    SCOPED_TRACE(expected.name);
    ASSERT_NE(expected.object, nullptr);
    EXPECT_EQ(expected.object->getName(), Name32(expected.name));
    EXPECT_FALSE(expected.object->isOwnedByManager());
    EXPECT_EQ(expected.object->getLayer(), Name32(0xec072f6cu));
    EXPECT_NE(expected.object->findComponent<NodeComponent>(), nullptr);
    const SpawnPointComponent* spawnPoint = expected.object->findComponent<SpawnPointComponent>();
    ASSERT_NE(spawnPoint, nullptr);
    EXPECT_EQ(spawnPoint->getMaxSpawnCount(), expected.maxSpawnCount);
    EXPECT_EQ(spawnPoint->getTotalSpawnCount(), 0u);
    EXPECT_EQ(spawnPoint->getSpawnedObjectDescriptionName(), expected.description);
  }
}

TEST(VTAppScene, TheDefaultSpeakerTalksAndCarriesTheLanguageAsText)
{
  TestWorld world;
  GameObject* speaker = world.module->getDefaultSpeaker();
  ASSERT_NE(speaker, nullptr);
  EXPECT_EQ(speaker->getName(), Name32("default_speaker"));
  EXPECT_TRUE(speaker->isTicking());
  EXPECT_FALSE(speaker->isOwnedByManager());
  EXPECT_NE(speaker->findComponent<TalkComponent>(), nullptr);
  const GenericDataComponent* data = speaker->findComponent<GenericDataComponent>();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->getDataContainerSize(2u), 1u);
  EXPECT_EQ(data->getVariable(Name32("Language")).getTypeName(), Name32("String"));
}
} // namespace
