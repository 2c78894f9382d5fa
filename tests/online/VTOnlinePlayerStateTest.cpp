// The online hide flags read from the player's generic data and the level message checklist.

#include "TesselCoreQuest.h"
#include "VTOnlineFeatureWorld.h"
#include "VTOnlinePlayerState.h"

#include <gtest/gtest.h>

namespace
{
using namespace OnlineTest;
using Tessel::Foundation::NonRTTIAny;

// Checks the player's hide flags and the checklist items that level messages complete, each test
// in its own OnlineWorld. The flag test stores one variable at a time in the player's generic data
// and reads all four queries back, so a query that looks at the wrong variable shows up. The
// remaining tests cover what may be absent: the component, the player, the quest or its item.
// These names are hashes and must match the ones the queries look up.
constexpr Name32 kBannersHidden(0x9EC9CEDEu);
constexpr Name32 kBuffedEnemiesHidden(0xA9500757u);
constexpr Name32 kCorpseHidden(0x63670A2Eu);
constexpr Name32 kMessagesHidden(0xF0D62669u);

struct HideFlags
{
  bool banners;
  bool buffedEnemies;
  bool corpse;
  bool messages;
};

HideFlags readHideFlags()
{
  return {Vantrel::areOnlineBannersHidden(), Vantrel::areBuffedEnemiesHidden(), Vantrel::isPlayerCorpseHidden(),
          Vantrel::arePlayerMessagesHidden()};
}

TEST(OnlinePlayerState, HideFlagsReadTheFirstByteOfEitherKindOfVariable)
{
  OnlineWorld world;
  const HideFlags none = readHideFlags();
  EXPECT_FALSE(none.banners || none.buffedEnemies || none.corpse || none.messages) << "no variable hides nothing";

  struct Case
  {
    const char* label;
    void (*set)(GenericDataComponent& p_Data, Name32 p_Name);
    bool hidden;
  };
  // Only the first byte in memory decides. On a little-endian machine the int 0x0100 starts with a
  // zero byte and hides nothing, although it is not zero, while 0x0101 starts with 1 and hides.
  const Case cases[] = {
      {"bool slot set", [](GenericDataComponent& d, Name32 n) { d.setBoolVariable(n, true); }, true},
      {"bool slot clear", [](GenericDataComponent& d, Name32 n) { d.setBoolVariable(n, false); }, false},
      {"typed bool", [](GenericDataComponent& d, Name32 n) { d.addVariable(n, NonRTTIAny(true, Name32("Bool"))); }, true},
      {"typed int with only a later byte set",
       [](GenericDataComponent& d, Name32 n) { d.addVariable(n, NonRTTIAny(0x0100, Name32("Int"))); }, false},
      {"int slot with the low byte set", [](GenericDataComponent& d, Name32 n) { d.setIntVariable(n, 0x0101); }, true},
  };
  const Name32 names[] = {kBannersHidden, kBuffedEnemiesHidden, kCorpseHidden, kMessagesHidden};
  for (const Case& c : cases)
  {
    for (size_t i = 0u; i < std::size(names); ++i)
    {
      // A new component for each round drops the variable set in the round before; otherwise
      // earlier flags would stay set and the i == j check would fail.
      world.player->removeComponent(GenericDataComponent::getComponentTypeName());
      world.player->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
      c.set(world.playerData(), names[i]);
      const HideFlags flags = readHideFlags();
      // Must list the queries in the same order as names, since the check below pairs the two by
      // index.
      const bool read[] = {flags.banners, flags.buffedEnemies, flags.corpse, flags.messages};
      for (size_t j = 0u; j < std::size(read); ++j)
        EXPECT_EQ(read[j], i == j && c.hidden) << c.label << ", variable " << i << ", query " << j;
      EXPECT_EQ(Vantrel::getPlayerDataFlag(names[i]) != 0u, c.hidden) << c.label;
    }
  }
}

TEST(OnlinePlayerState, APlayerWithoutGenericDataHidesNothing)
{
  OnlineWorld world;
  world.player->removeComponent(GenericDataComponent::getComponentTypeName());
  EXPECT_EQ(Vantrel::getPlayerDataFlag(kBannersHidden), 0u);
  // The component went first and the player goes now, so the two lookups that can come up empty
  // are tested apart.
  Tessel::Core::Application::getInstance()->setPlayer(0u, Ptr<GameObject>());
  EXPECT_EQ(Vantrel::getPlayerDataFlag(kBannersHidden), 0u) << "no player";
}

TEST(OnlinePlayerState, AMessageCompletesTheChecklistItemOfItsLevelOnly)
{
  OnlineWorld world;
  constexpr Name32 kQuest(0xED56ABA7u);
  constexpr Name32 kLevel(0x8B314FEAu);
  constexpr Name32 kItem(0x0C7D7087u);
  constexpr Name32 kOtherItem(0x6649F485u);
  Vantrel::completeLevelMessageItem(kLevel); // no quest: nothing happens

  Quest* quest = QuestManager::getInstance()->add(kQuest);
  ASSERT_NE(quest, nullptr);
  quest->addChecklistItem(kItem, false);
  quest->addChecklistItem(kOtherItem, false);
  // The calls that must change nothing come before the matching one, while an item completed by
  // mistake can still be noticed.
  Vantrel::completeLevelMessageItem(Name32("a_level_without_an_item"));
  EXPECT_FALSE(quest->isDone(kItem));
  EXPECT_FALSE(quest->isDone(kOtherItem));
  Vantrel::completeLevelMessageItem(Name32(0xA751812Cu)); // in the table, but the quest lacks its item
  EXPECT_FALSE(quest->isDone(kItem));
  Vantrel::completeLevelMessageItem(kLevel);
  EXPECT_TRUE(quest->isDone(kItem));
  EXPECT_FALSE(quest->isDone(kOtherItem));
  // The quest manager is shared by the whole process, so the quest would otherwise still be there
  // for later tests.
  QuestManager::getInstance()->clear();
}
} // namespace
