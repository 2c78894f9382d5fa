// The scripted gameplay's services for the HUD, the menus, the combat rules and the main game
// states, over a small world: the application with the game's module, a main level and the
// player with its stats, inventory and skeleton.

#include "../nextmain/VTPlayWorld.h"

#include "TesselCoreCombat.h"
#include "TesselCoreConversation.h"
#include "TesselCoreLog.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkillManager.h"
#include "VTHardCodedGameplay.h"
#include "VTMainGameState.h"
#include "VTMathUtil.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <memory>
#include <string>
#include <vector>

namespace services_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// The world the services read: the player's references as the frame step caches them.
class ServicesWorld
{
public:
  // Builds everything in the order the rules need it: a level, then a player known to the
  // application, then the rules with their cached player references. The frame step normally fills
  // those references. Here they are set by hand, so a test can call a single service without
  // running a frame.
  ServicesWorld()
  {
    setMainLevel(Name32("test_level"));
    player = PlayWorld::makeCharacter("player", glm::vec3(0.0f));
    setup.application->setPlayer(0u, player);
    // Only one rules object may be current. If one exists it is reused and m_OwnRules stays empty;
    // otherwise this world creates one, and the lookup below finds it because constructing it
    // makes it the current instance.
    if (Vantrel::HardCodedGameplay::getInstancePtr() == nullptr)
      m_OwnRules = std::make_unique<Vantrel::HardCodedGameplay>();
    rules = Vantrel::HardCodedGameplay::getInstancePtr();
    rules->m_Player.player = player.get();
    rules->m_Player.characterStats = player->getComponent<CharacterStatsComponent>();
    rules->m_Player.inventory = player->getComponent<InventoryComponent>();
    rules->m_Player.skeletalAnimation = player->getComponent<SkeletalAnimationComponent>();
    rules->m_Player.actorController = player->getComponent<ActorControllerComponent>();
    rules->m_Player.playerAction = player->getComponent<PlayerActionComponent>();
    // The stats get the address of this world's own blueprint, so a test can fill the experience
    // tables after construction and the stats will read the new values.
    stats().setCharacterStatsBlueprint(&blueprint);
  }
  // The rules go first because they hold raw pointers into the player. The managers are singletons
  // that outlive the world, so they are emptied here; otherwise a quest, sequence or skill from
  // one table row would still be there for the next. Item types are dropped last, after the
  // shutdown.
  ~ServicesWorld()
  {
    m_OwnRules.reset();
    QuestManager::getInstance()->clear();
    TimedActionSequenceManager::getInstance()->clear();
    SkillManager::getInstance()->clear();
    setup.shutDown();
    ItemTypeManager::getInstance()->clear();
  }
  ServicesWorld(const ServicesWorld&) = delete;
  ServicesWorld& operator=(const ServicesWorld&) = delete;

  // Replaces whatever main level is current, so a test can call it again after the constructor to
  // move the rules to another level.
  static void setMainLevel(Name32 p_Name) { LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(p_Name))); }

  // Dereferenced without a check: the player made by the constructor must carry this component.
  CharacterStatsComponent& stats() const { return *player->findComponent<CharacterStatsComponent>(); }
  InventoryComponent& inventory() const { return *player->findComponent<InventoryComponent>(); }

  // Registers the type on first use of the name and then adds the quantity to the player. For a
  // name that is already known, p_Flags is ignored and the first flags stay, but the sell value is
  // overwritten on each call, with 0 if none is given.
  Ptr<ItemInstance> addItem(const char* p_Name, uint32_t p_Flags, uint32_t p_Quantity, uint32_t p_SellValue = 0u)
  {
    ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(p_Name));
    if (type == nullptr)
      type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), p_Flags);
    type->setSellValue(p_SellValue);
    return inventory().addItem(Name32(p_Name), p_Quantity);
  }

  // The quest belongs to the manager, so the reference is good only until the manager is cleared,
  // at the latest when the world is destroyed.
  static Quest& addQuest(Name32 p_Name) { return *QuestManager::getInstance()->add(p_Name); }

  // Copies the names in the manager's own order. It covers what has been recorded since the
  // manager was last cleared, so a test that cares about one action must clear the manager just
  // before it.
  static std::vector<Name32> played()
  {
    std::vector<Name32> names;
    for (const TimedActionSequenceManager::Played& entry : TimedActionSequenceManager::getInstance()->getPlayed())
      names.push_back(entry.name);
    return names;
  }

  // Declared first so that the application exists before the constructor body uses it, and so that
  // it is destroyed after the other members.
  PlayWorld::GameSetUp setup{Name32("Ostrakon 2")};
  Ptr<GameObject> player;
  CharacterStatsBlueprint blueprint{Name32("player_blueprint")};
  Vantrel::HardCodedGameplay* rules = nullptr;

private:
  // Empty when an instance already existed. Resetting it then does nothing and the borrowed rules
  // live on.
  std::unique_ptr<Vantrel::HardCodedGameplay> m_OwnRules;
};

// The default log's entries while one lives.
class LogCapture
{
public:
  LogCapture()
  {
    m_Log = LogManager::getDefaultLog();
    // Setting a listener hands back the one it replaces, which the destructor restores. Captures
    // must therefore end in the reverse order of their creation, as locals do.
    m_Previous = m_Log->setListener([this](const LogEntry& p_Entry) { entries.push_back({p_Entry.level, std::string(p_Entry.text.c_str())}); });
  }
  ~LogCapture() { m_Log->setListener(m_Previous); }
  // The listener holds this object's address, so a copy would not receive entries and would
  // restore the previous listener a second time.
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  // The level must match exactly, while the text only has to occur somewhere in the entry. Tests
  // can thus name the telling part of a message without its full wording.
  bool has(int p_Level, const char* p_Text) const
  {
    for (const auto& entry : entries)
    {
      if (entry.first == p_Level && entry.second.find(p_Text) != std::string::npos)
        return true;
    }
    return false;
  }
  std::vector<std::pair<int, std::string>> entries;

private:
  Log* m_Log = nullptr;
  Log::Listener m_Previous;
};

// A battery is 100 units. With 250 units there are 2 full batteries and 50 units over: marker 1 is
// below 2, marker 2 is not. A battery short of one unit does not count, so 399 units with marker 3
// give false and a partial of 99, while 400 give true and 0.
TEST(HardCodedGameplayServices, BatteryQueriesCountFullBatteriesAndThePartialOne)
{
  const struct
  {
    int32_t maximum;
    int32_t units;
    int32_t marker;
    bool below;
    int32_t partial;
  } cases[] = {
      {400, 250, 1, true, 50}, {400, 250, 2, false, 50}, {400, 0, 0, false, 0},
      {400, 399, 3, false, 99}, {400, 400, 3, true, 0}, {300, 300, 0, true, 0},
  };
  for (const auto& c : cases)
  {
    ServicesWorld world;
    world.stats().setMaxMana(c.maximum);
    world.stats().setManaAbsolute(c.units);
    world.rules->m_EnergyMarker = c.marker;
    EXPECT_EQ(world.rules->isBatteryCountBelowCharges(), c.below) << c.units << " units, marker " << c.marker;
    EXPECT_EQ(world.rules->getPartialBatteryEnergy(), c.partial) << c.units << " units";
  }
}

// The maximum is rounded to the nearest battery and a half goes up: 349 gives 3, 350 and 351 give
// 4, and 49 gives none. Both the capacity mark and the marker take that count.
TEST(HardCodedGameplayServices, RefillingRoundsTheMaximumToBatteriesAndFillsTheEnergy)
{
  const struct
  {
    int32_t maximum;
    int32_t batteries;
  } cases[] = {{349, 3}, {351, 4}, {350, 4}, {49, 0}, {0, 0}};
  for (const auto& c : cases)
  {
    ServicesWorld world;
    world.stats().setMaxMana(c.maximum);
    // Mana is set here as a fraction of the maximum. Starting at a quarter means the check for 1.0
    // fails if the refill leaves the energy alone; it must read full even when the maximum is 0.
    world.stats().setMana(0.25f);
    world.rules->refillBatteries();
    EXPECT_EQ(world.rules->m_BatteryCapacityMark, c.batteries) << c.maximum;
    EXPECT_EQ(world.rules->m_EnergyMarker, c.batteries) << c.maximum;
    EXPECT_FLOAT_EQ(world.stats().getMana(), 1.0f) << c.maximum;
  }
  ServicesWorld world;
  world.rules->m_EnergyMarker = 0;
  world.rules->decrementEnergyMarker();
  EXPECT_EQ(world.rules->m_EnergyMarker, 0) << "the marker does not go below 0";
  world.rules->m_EnergyMarker = 2;
  world.rules->decrementEnergyMarker();
  EXPECT_EQ(world.rules->m_EnergyMarker, 1);
}

// Entry n of the table is the experience needed to reach level n from the one before. From level
// 0, 101 points pay the 100 for level 1 and leave 1 of the 200 for level 2, hence 1/200. Exactly
// 300 leaves 200 of 200 and reads 1.0: a level filled to the brim is shown full, not as the next
// one empty.
TEST(HardCodedGameplayServices, LevelUpProgressWalksTheLevelsTheExperienceFills)
{
  const struct
  {
    uint32_t level;
    float experience;
    float progress;
  } cases[] = {
      {0u, 50.0f, 0.5f},  {0u, 100.0f, 1.0f},  {0u, 101.0f, 1.0f / 200.0f}, {0u, 300.0f, 1.0f},
      {0u, 0.0f, 0.0f},   {1u, 100.0f, 0.5f},  {0u, 700.0f, 1.0f},          {2u, 100.0f, 0.25f},
  };
  for (const auto& c : cases)
  {
    ServicesWorld world;
    world.blueprint.m_XPToLevelUp = {0u, 100u, 200u, 400u};
    world.stats().setCharacterLevel(c.level);
    EXPECT_FLOAT_EQ(world.rules->getLevelUpProgress(c.experience), c.progress) << c.level << " with " << c.experience;
  }
}

// The walk must end even when the table gives it nothing to divide by. With 301 points, 100 and
// 200 are paid and 1 is left for level 3, which has no entry, so the progress is 0 and a line is
// logged. A zero entry is treated the same way as a missing one. The last row asks 1 point per
// level and is stopped by the limit of 10000 levels, with progress 1.0.
TEST(HardCodedGameplayServices, LevelUpProgressEndsOnALevelThatAsksNothing)
{
  const struct
  {
    const char* label;
    std::vector<uint32_t> table;
    float experience;
    float progress;
    const char* logged;
  } cases[] = {
      {"past the last level", {0u, 100u, 200u}, 301.0f, 0.0f, "asks no experience for level 3"},
      {"an empty table", {}, 10.0f, 0.0f, "asks no experience for level 1"},
      {"a zero in the middle", {0u, 100u, 0u, 400u}, 150.0f, 0.0f, "asks no experience for level 2"},
      {"more levels than any table holds", std::vector<uint32_t>(10003u, 1u), 20000.0f, 1.0f, "after 10000 levels"},
  };
  for (const auto& c : cases)
  {
    ServicesWorld world;
    world.blueprint.m_XPToLevelUp = c.table;
    world.stats().setCharacterLevel(0u);
    // Created after the world is set up, so messages from the setup cannot satisfy the check, and
    // destroyed before the world is.
    LogCapture log;
    EXPECT_FLOAT_EQ(world.rules->getLevelUpProgress(c.experience), c.progress) << c.label;
    EXPECT_TRUE(log.has(1, c.logged)) << c.label;
  }
  ServicesWorld world;
  world.blueprint.m_XPToLevelUp = {0u, 100u};
  world.stats().setCharacterLevel(0u);
  world.stats().setCurrentExperience(25.0f);
  EXPECT_FLOAT_EQ(world.rules->getCurrentLevelUpProgress(), 0.25f);
  // Clears only the cached pointer; the player still has its component. This shows that the rules
  // go by the cache and answer 0 when it is empty.
  world.rules->m_Player.characterStats = nullptr;
  EXPECT_FLOAT_EQ(world.rules->getCurrentLevelUpProgress(), 0.0f) << "no stats";
  EXPECT_FLOAT_EQ(world.rules->getLevelUpProgress(50.0f), 0.0f) << "no stats";
}

// The state must give the same answers as the rules. 50 points from level 0 are half of 100; the
// stored 150 pay that 100 and leave 50 of 200, which is 0.25.
TEST(HardCodedGameplayServices, TheKeyDrivenStateForwardsTheLevelUpProgress)
{
  ServicesWorld world;
  world.blueprint.m_XPToLevelUp = {0u, 100u, 200u};
  world.stats().setCharacterLevel(0u);
  world.stats().setCurrentExperience(150.0f);
  const Vantrel::MainGameState* state = Vantrel::MainGameState::getInstancePtr();
  ASSERT_NE(state, nullptr);
  EXPECT_FLOAT_EQ(state->getLevelProgressForExperience(50.0f), 0.5f);
  EXPECT_FLOAT_EQ(state->getLevelProgress(), 0.25f);
}

// The whole part of the proficiency picks the cap from the table: 1.4 uses entry 1, which is 250.
// The call returns that cap, not the new amount, and the pending sum is clamped to it, so 90 plus
// 30 is stored as 100.
TEST(HardCodedGameplayServices, PendingProficiencyStopsAtTheCapOfTheClassLevel)
{
  const struct
  {
    uint32_t weaponClass;
    float proficiency;
    float already;
    float amount;
    float cap;
    float pending;
  } cases[] = {
      {0u, 0.0f, 0.0f, 30.0f, 100.0f, 30.0f}, {0u, 0.0f, 90.0f, 30.0f, 100.0f, 100.0f},
      {3u, 1.4f, 10.0f, 5.0f, 250.0f, 15.0f}, {9u, 2.0f, 0.0f, 900.0f, 500.0f, 500.0f},
      {10u, 0.0f, 0.0f, 50.0f, 100.0f, 50.0f},
  };
  for (const auto& c : cases)
  {
    ServicesWorld world;
    world.blueprint.m_XPToLevelUpWeapon = {100u, 250u, 500u};
    world.stats().setWeaponProficiency(static_cast<uint8_t>(c.weaponClass), c.proficiency);
    world.rules->m_PendingWeaponProficiency[c.weaponClass] = c.already;
    EXPECT_FLOAT_EQ(world.rules->addPendingWeaponProficiency(c.weaponClass, c.amount), c.cap) << c.weaponClass;
    EXPECT_FLOAT_EQ(world.rules->m_PendingWeaponProficiency[c.weaponClass], c.pending) << c.weaponClass;
  }
  ServicesWorld world;
  world.blueprint.m_XPToLevelUpWeapon = {100u};
  LogCapture log;
  // Classes run from 0 to 10. Index 11 must be turned away before it is used on the pending array;
  // the call returns 0 and logs a level 2 entry.
  EXPECT_FLOAT_EQ(world.rules->addPendingWeaponProficiency(11u, 5.0f), 0.0f) << "no twelfth class";
  EXPECT_TRUE(log.has(2, "weapon class 11"));
}

// An item counts when it has 0x20000000 and lacks 0x200. The two packs give 3 * 7 + 2 * 20 = 61,
// while the injectable carries both bits and its 5 * 50 is left out. Valuing and removing must
// agree on this choice, or the player would lose items that were not counted.
TEST(HardCodedGameplayServices, OnlyPureConvertibleItemsAreValuedAndRemoved)
{
  ServicesWorld world;
  EXPECT_EQ(world.rules->getConvertibleItemsValue(), 0);
  world.addItem("scrap_pack", 0x20000000u, 3u, 7u);
  world.addItem("scrap_pack_large", 0x20000000u, 2u, 20u);
  world.addItem("injectable", 0x20000200u, 5u, 50u);
  world.addItem("sword", 0x2u, 1u, 300u);
  EXPECT_EQ(world.rules->getConvertibleItemsValue(), 3 * 7 + 2 * 20);
  world.rules->removeConvertibleItems();
  EXPECT_EQ(world.rules->getConvertibleItemsValue(), 0);
  // An assertion that ends the test, because the next lines index the first two entries.
  ASSERT_EQ(world.inventory().getItems().size(), 2u) << "the injectable and the sword stay";
  EXPECT_EQ(world.inventory().getItems()[0]->getItemTypeName(), Name32("injectable"));
  EXPECT_EQ(world.inventory().getItems()[1]->getItemTypeName(), Name32("sword"));

  world.rules->m_Player.inventory = nullptr;
  EXPECT_EQ(world.rules->getConvertibleItemsValue(), 0) << "no inventory";
  // No result to check: the call only has to return with no inventory cached.
  world.rules->removeConvertibleItems();
}

// Flag 0x200 keeps an item and its equipped state. Gear, 0x2, stays but is unequipped, even when
// it also has 0x400. Otherwise 0x400 removes an item unless it has 0x80000000, or 0x400000
// together with 0x200000. Items with 0x8000000 are removed only when the playthrough number is 1.
TEST(HardCodedGameplayServices, NewGamePlusKeepsGearAndDropsStoryItems)
{
  struct Expected
  {
    const char* item;
    uint32_t flags;
    bool kept;
    bool equipped;
  };
  const struct
  {
    const char* label;
    bool quest;
    int32_t playthrough;
    bool firstCleared;
  } cases[] = {
      {"first new game plus", true, 1, true},
      {"second new game plus", true, 2, false},
      {"no playthrough counter", false, 0, false},
  };
  for (const auto& c : cases)
  {
    ServicesWorld world;
    // Without this quest there is no playthrough counter, and the rows expect the same result as
    // for a later playthrough: the key card stays.
    if (c.quest)
      ServicesWorld::addQuest(Name32("GLBL_new_game_plus")).setCustomVariable(Name32("PlaythroughNumber"), c.playthrough);
    const Expected items[] = {
        {"keycard", 0x8000000u, !c.firstCleared, false},
        {"keycard_kept", 0x8000000u | 0x200u, true, false},
        {"sword", 0x2u, true, false},
        {"sword_kept", 0x2u | 0x200u, true, true},
        {"sword_story", 0x2u | 0x400u, true, false},
        {"quest_note", 0x400u, false, false},
        {"note_exempt", 0x400u | 0x80000000u, true, false},
        {"note_pair", 0x400u | 0x400000u | 0x200000u, true, false},
        {"note_half_pair", 0x400u | 0x400000u, false, false},
    };
    for (const Expected& item : items)
    {
      Ptr<ItemInstance> instance = world.addItem(item.item, item.flags, 3u);
      // Gear starts equipped on both sides, so the later checks can tell an item that was
      // unequipped from one that never was equipped.
      instance->setEquipped((item.flags & 0x2u) != 0u);
      instance->setLeftEquipped((item.flags & 0x2u) != 0u);
      if ((item.flags & 0x8000000u) != 0u)
        instance->setBankQuantity(2u);
    }
    // The name is added a second time so that the removal is also tried on a name given twice;
    // nothing of it may be left.
    world.addItem("quest_note", 0x400u, 1u);
    world.rules->prepareNewGamePlusInventory();
    for (const Expected& item : items)
    {
      Ptr<ItemInstance> left = world.inventory().getItem(Name32(item.item));
      EXPECT_EQ(left.isValid(), item.kept) << c.label << ": " << item.item;
      // A removed item has no instance to look at, and its absence was checked above.
      if (!left)
        continue;
      EXPECT_EQ(left->isEquipped(), item.equipped) << c.label << ": " << item.item;
      EXPECT_EQ(left->isLeftEquipped(), item.equipped) << c.label << ": " << item.item;
      // The banked items hold 3 carried and 2 in the bank, so 5 in total; the others still have
      // their 3. Keeping an item must not change its quantity.
      EXPECT_EQ(left->getTotalQuantity(), (item.flags & 0x8000000u) != 0u ? 5u : 3u) << c.label << ": " << item.item;
    }
  }
}

// A pending item is played only while the timer is above 0. Playing marks the item as seen and
// sets the timer to 0, which prevents a second play. An unknown type leaves the timer running at
// 2.0.
TEST(HardCodedGameplayServices, ItemConversationsPlayOnceAndMarkTheItemSeen)
{
  ServicesWorld world;
  Ptr<ItemInstance> note = world.addItem("voice_note", 0x4000u, 1u);
  note->setNew(true);
  note->getItemType()->setShortDescription(Name32("voice_note_talk"));

  world.rules->m_ReceivedItemTimer = 4.0f;
  EXPECT_FALSE(world.rules->playItemConversation(nullptr));
  EXPECT_FLOAT_EQ(world.rules->m_ReceivedItemTimer, 4.0f) << "no item type, nothing happens";

  const struct
  {
    const char* label;
    float timer;
    const char* pending;
    bool seen;
    float timerAfter;
  } cases[] = {
      {"a pending item plays", 2.0f, "voice_note", true, 0.0f},
      {"the prompt ran out", 0.0f, "voice_note", false, 0.0f},
      {"an unknown item type", 2.0f, "no_such_item", false, 2.0f},
  };
  for (const auto& c : cases)
  {
    // The rows share one world and one note, so the mark is set again before each of them.
    note->setNew(true);
    world.rules->m_ReceivedItemTimer = c.timer;
    world.rules->m_ReceivedItemType = Name32(c.pending);
    // False is expected even for the row that plays, so the return value does not tell whether a
    // conversation was started; the mark and the timer do.
    EXPECT_FALSE(world.rules->playPendingItemConversation()) << c.label;
    EXPECT_EQ(note->isNew(), !c.seen) << c.label;
    EXPECT_FLOAT_EQ(world.rules->m_ReceivedItemTimer, c.timerAfter) << c.label;
  }

  world.rules->m_ReceivedItemTimer = 3.0f;
  world.rules->cancelPendingItemConversation();
  EXPECT_FLOAT_EQ(world.rules->m_ReceivedItemTimer, 0.0f);
  // Cancelling only zeroes a timer that is still running, so a negative value is left as it is.
  world.rules->m_ReceivedItemTimer = -1.0f;
  world.rules->cancelPendingItemConversation();
  EXPECT_FLOAT_EQ(world.rules->m_ReceivedItemTimer, -1.0f) << "a timer already out stays";
}

TEST(HardCodedGameplayServices, TheQuickItemActionPlaysTheReceivedItemsRecording)
{
  ServicesWorld world;
  Ptr<ItemInstance> note = world.addItem("voice_note", 0x4000u, 1u);
  note->setNew(true);
  world.rules->m_ReceivedItemType = Name32("voice_note");
  world.rules->m_ReceivedItemTimer = 2.0f;
  // Goes in through the game state, as a key press would, to cover the path from the input action
  // to the pending item.
  world.setup.state->onInputAction(Name32(0x7C5B3E89u), 0u, 1.0f);
  EXPECT_FALSE(note->isNew());
  EXPECT_FLOAT_EQ(world.rules->m_ReceivedItemTimer, 0.0f);
}

// The rules first decide how the object is held, then pick one of two sequences. In the hand, the
// matching one needs an object that cannot be dropped and a reaction other than kAlways; in the
// detention centre it plays for a droppable object instead. On the head it plays for a droppable
// object. Held elsewhere, it is the other sequence. Each has its own variant while the tutorial is
// shown.
TEST(HardCodedGameplayServices, HeldObjectHitsPlayTheFeedbackOfHowTheObjectIsHeld)
{
  const Name32 kMatched(0xD2A58C0Du);
  const Name32 kOther(0xE3A96D14u);
  const Name32 kMatchedTutorial(0x98625D52u);
  const Name32 kOtherTutorial(0xF1E08A4Bu);
  const Name32 kAlways(0x2FE74FC1u);
  const Name32 kDetention("detention_center");
  const Name32 kElsewhereLevel("test_level");
  const struct
  {
    const char* label;
    bool hand, head, elsewhere;
    bool droppable;
    Name32 reaction;
    Name32 level;
    bool tutorial;
    // An invalid name stands for no sequence at all.
    Name32 sequence;
  } cases[] = {
      {"nothing held", false, false, false, true, kAlways, kElsewhereLevel, false, Name32()},
      {"held elsewhere", false, false, true, false, Name32(), kElsewhereLevel, false, kOther},
      {"held elsewhere, tutorial shown", false, false, true, false, Name32(), kElsewhereLevel, true, kOtherTutorial},
      {"in hand, droppable", true, false, false, true, Name32(), kElsewhereLevel, false, kOther},
      {"in hand, not droppable", true, false, false, false, Name32(), kElsewhereLevel, false, kMatched},
      {"in hand, the matching reaction", true, false, false, false, kAlways, kElsewhereLevel, false, kOther},
      {"in hand, detention centre", true, false, false, true, Name32(), kDetention, false, kMatched},
      {"in hand, detention centre, other hit", true, false, false, false, Name32(), kDetention, false, kOther},
      {"on head, not droppable", false, true, false, false, Name32(), kElsewhereLevel, false, kOther},
      {"on head, droppable", false, true, false, true, Name32(), kElsewhereLevel, false, kMatched},
      {"on head, droppable, tutorial shown", false, true, false, true, Name32(), kElsewhereLevel, true, kMatchedTutorial},
      {"hand before head", true, true, true, true, Name32(), kDetention, false, kMatched},
  };
  for (const auto& c : cases)
  {
    ServicesWorld world;
    ServicesWorld::setMainLevel(c.level);
    world.setup.module->setTutorialTextState(c.tutorial, c.tutorial);
    world.rules->m_HeldObjectInHand = c.hand;
    world.rules->m_HeldObjectOnHead = c.head;
    world.rules->m_HeldObjectElsewhere = c.elsewhere;
    SkillMessageReactionData reaction;
    reaction.reactionName = c.reaction;
    // Cleared first so that the check after the hit shows the hit itself armed it. That must
    // happen in every row, even with nothing held.
    world.rules->m_TimeDilationArmed = false;
    // What the level change itself played (its title) is not the hit's.
    TimedActionSequenceManager::getInstance()->clear();
    world.rules->onPlayerLandedHit();
    EXPECT_TRUE(world.rules->m_TimeDilationArmed) << c.label;
    world.rules->playHeldObjectHitFeedback(reaction, c.droppable);
    // The whole list is compared, so an extra sequence fails the row just as a wrong or missing
    // one does.
    const std::vector<Name32> expected = c.sequence.valid() ? std::vector<Name32>{c.sequence} : std::vector<Name32>{};
    EXPECT_EQ(ServicesWorld::played(), expected) << c.label;
  }
}

// Enabling sets bit 0x800 in the event filter and disabling clears it. Bit 0x10 is there from the
// start to show that other bits are left alone.
TEST(HardCodedGameplayServices, FinishingSequencesSwitchTheirAnimationEvents)
{
  ServicesWorld world;
  // The mask is static and shared by all skeletal animations, so the value found is put back at
  // the end for the tests that follow.
  const uint32_t saved = SkeletalAnimationComponent::ms_AnimationEventFilterMask;
  SkeletalAnimationComponent::ms_AnimationEventFilterMask = 0x10u;
  world.rules->setFinishingSequenceEnabled(true);
  EXPECT_EQ(SkeletalAnimationComponent::ms_AnimationEventFilterMask, 0x810u);
  EXPECT_TRUE(world.rules->m_FinishingSequenceEnabled);
  world.rules->setFinishingSequenceEnabled(false);
  EXPECT_EQ(SkeletalAnimationComponent::ms_AnimationEventFilterMask, 0x10u);
  EXPECT_FALSE(world.rules->m_FinishingSequenceEnabled);
  SkeletalAnimationComponent::ms_AnimationEventFilterMask = saved;
}

// In the detention centre the menu and evading both wait for one checklist item. A missing quest,
// a quest without the item and an item not done all count as not yet. The level kCrash refuses the
// menu even when the item is done, yet allows evading without the quest. Other levels ask for
// nothing.
TEST(HardCodedGameplayServices, TheDetentionCentreHoldsMenuAndEvadeUntilItsLesson)
{
  enum class QuestState
  {
    Missing,
    NoItem,
    NotDone,
    Done
  };
  const Name32 kDetention("detention_center");
  const Name32 kCrash(0x2D101D29u);
  const Name32 kOther("test_level");
  const struct
  {
    Name32 level;
    QuestState quest;
    bool menu;
    bool evade;
  } cases[] = {
      {kOther, QuestState::Missing, true, true},    {kDetention, QuestState::Missing, false, false},
      {kDetention, QuestState::NoItem, false, false}, {kDetention, QuestState::NotDone, false, false},
      {kDetention, QuestState::Done, true, true},   {kCrash, QuestState::Done, false, true},
      {kCrash, QuestState::Missing, false, true},
  };
  for (const auto& c : cases)
  {
    ServicesWorld world;
    ServicesWorld::setMainLevel(c.level);
    if (c.quest != QuestState::Missing)
    {
      Quest& quest = ServicesWorld::addQuest(Name32(0x21C12F93u));
      // The second argument is the done state, so NotDone adds the item open and Done adds it
      // finished.
      if (c.quest != QuestState::NoItem)
        quest.addChecklistItem(Name32(0x1145B6E3u), c.quest == QuestState::Done);
    }
    EXPECT_EQ(world.rules->isInGameMenuAllowed(), c.menu) << c.level.getHash() << " " << static_cast<int>(c.quest);
    EXPECT_EQ(world.rules->isEvadeAllowed(), c.evade) << c.level.getHash() << " " << static_cast<int>(c.quest);
  }
}

TEST(HardCodedGameplayServices, TheTrackedPassiveSkillShowsItsDurationAndWhatRemains)
{
  ServicesWorld world;
  // Starting at -1 shows that both outputs are written with 0 when no instance runs, and not
  // merely left alone.
  float duration = -1.0f;
  float remaining = -1.0f;
  world.rules->getTrackedPassiveSkillTimes(duration, remaining);
  EXPECT_FLOAT_EQ(duration, 0.0f);
  EXPECT_FLOAT_EQ(remaining, 0.0f);

  SkillManager::getInstance()->addPassiveSkillInstance(world.player.get(), Name32(0x1401FD7Fu), 6.0f);
  // 2.5 of the 6 seconds pass, so 3.5 remain while the full duration stays 6.
  SkillManager::getInstance()->tickPassiveSkills(2.5f);
  world.rules->getTrackedPassiveSkillTimes(duration, remaining);
  EXPECT_FLOAT_EQ(duration, 6.0f);
  EXPECT_FLOAT_EQ(remaining, 3.5f);

  Ptr<GameObject> other = PlayWorld::makeCharacter("other", glm::vec3(0.0f));
  // The player's instance must go first, so that the only one left under this name belongs to the
  // other character. The duration still holds 6 from the query above and has to be reset to 0.
  SkillManager::getInstance()->deletePassiveSkillInstances(world.player.get());
  SkillManager::getInstance()->addPassiveSkillInstance(other.get(), Name32(0x1401FD7Fu), 6.0f);
  world.rules->getTrackedPassiveSkillTimes(duration, remaining);
  EXPECT_FLOAT_EQ(duration, 0.0f) << "another character's instance is not the player's";
}

TEST(HardCodedGameplayServices, GameplayDataComesFromTheModulesDataHolder)
{
  ServicesWorld world;
  EXPECT_EQ(world.rules->getGameplayDataContainer(), nullptr) << "no data holder";
  Ptr<GameObject> holder(new GameObject(Name32("gameplay_data")));
  holder->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
  world.setup.module->setGameplayDataObject(holder);
  GenericDataContainer* data = world.rules->getGameplayDataContainer();
  ASSERT_NE(data, nullptr);
  // Written through one pointer and read through a second query, which shows that the rules hand
  // out the stored container itself and not a copy.
  data->setFloatVariable(Name32("DesiredCameraPitchOnPlane"), 12.5f);
  EXPECT_FLOAT_EQ(world.rules->getGameplayDataContainer()->getFloatVariable(Name32("DesiredCameraPitchOnPlane")), 12.5f);
  world.setup.module->setGameplayDataObject(Ptr<GameObject>());
}

// Returns the length before the change and scales the vector in place: (3, 0, 4) gives 5 and
// becomes (0.6, 0, 0.8). A zero vector would mean a division by zero, and one of length 5e-9 is
// also left unscaled, though its length is still returned.
TEST(HardCodedGameplayServices, NormalisingLeavesAVectorWithoutLengthAlone)
{
  const struct
  {
    glm::vec3 in;
    float length;
    glm::vec3 out;
  } cases[] = {
      {{3.0f, 0.0f, 4.0f}, 5.0f, {0.6f, 0.0f, 0.8f}},
      {{0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 0.0f}},
      {{0.0f, -2.0f, 0.0f}, 2.0f, {0.0f, -1.0f, 0.0f}},
      {{5e-9f, 0.0f, 0.0f}, 5e-9f, {5e-9f, 0.0f, 0.0f}},
  };
  for (const auto& c : cases)
  {
    glm::vec3 v = c.in;
    EXPECT_FLOAT_EQ(Vantrel::vec3Normalize(v), c.length);
    EXPECT_FLOAT_EQ(v.x, c.out.x);
    EXPECT_FLOAT_EQ(v.y, c.out.y);
    EXPECT_FLOAT_EQ(v.z, c.out.z);
  }
}
} // namespace services_test

namespace services_test
{
// Using a recording plays the conversation its item's short description names.
TEST(GameplayLetterServices, AnItemConversationStartsTheConversationItsShortDescriptionNames)
{
  ServicesWorld world;
  rapidjson::Document document;
  // The second conversation bears the item's own name, so a lookup by the wrong name would start
  // it and be noticed.
  document.Parse(R"({"conversations": [{"name": "voice_note_talk", "blocks": [{"sentences": [
      {"speaker": "char_hero", "text": "a note", "seconds": 5}]}]}, {"name": "voice_note", "blocks": [{"sentences": [
      {"speaker": "char_hero", "text": "the item's own name", "seconds": 5}]}]}]})");
  ASSERT_TRUE(Tessel::Core::ConversationManager::getInstance()->createFrom(document));
  Ptr<ItemInstance> note = world.addItem("voice_note", 0x4000u, 1u);
  note->getItemType()->setShortDescription(Name32("voice_note_talk"));
  // False although the conversation starts, which the next line confirms.
  EXPECT_FALSE(world.rules->playItemConversation(note->getItemType()));
  EXPECT_TRUE(Tessel::Core::ConversationManager::getInstance()->isConversationPlaying(Name32("voice_note_talk")));
  EXPECT_FALSE(Tessel::Core::ConversationManager::getInstance()->isConversationPlaying(Name32("voice_note")));
  // The world's destructor does not touch the conversation manager, so the test stops and clears
  // it itself.
  Tessel::Core::ConversationManager::stopAllConversations();
  Tessel::Core::ConversationManager::getInstance()->clear();
}
} // namespace
