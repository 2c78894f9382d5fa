// Loot in the level: the loot types of the data, what a body part yields when it is cut off (its
// gear piece's threshold and its inventory's loot type, from the object descriptions), a spawned
// character that drops its loot as it dies, and the player taking the dropped loot through its interaction, each item at the level
// the game's loot generator gives it.
#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreDropLootAction.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeData.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselCoreTakeLootAction.h"

#include "TesselEngineDataRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

// A plain copy of one loot entry's values, so that a whole list can be compared in a single
// expectation. The defaulted equality compares the floats exactly, which holds here because the
// test data uses values such as 0.25 and 0.5 that binary floats represent without rounding.
struct EntryText
{
  std::string item;
  int32_t min;
  int32_t max;
  float probability;
  int32_t group;
  float durability;
  bool operator==(const EntryText&) const = default;
};

// Gives an empty list both for a name the manager does not know and for a known type without
// entries. A test that must tell the two apart has to ask getByName as well. The entries keep the
// order of getItems, and the comparison depends on that order.
std::vector<EntryText> entriesOf(const char* p_LootType)
{
  std::vector<EntryText> entries;
  if (const LootType* type = LootTypeManager::getInstance()->getByName(Name32(p_LootType)))
  {
    for (const LootTypeItem& item : type->getItems())
      entries.push_back({item.getLootItemTypeName().getString().c_str(), item.getLootItemMinAmount(), item.getLootItemMaxAmount(),
                         item.getLootItemProbability(), item.getLootItemGroupID(), item.getLootItemDurability()});
  }
  return entries;
}

// The loot, item type, object description and level managers are reached through static access and
// outlive a single test, so whatever a test registers has to be cleared in TearDown or the next
// test would find its names already known. The fixture also collects the default log's text,
// because several refusals show only as a log line.
class LootTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The lambda holds this fixture's address, so it must not stay installed after the fixture is
    // gone. The listener it replaces is kept for TearDown to put back.
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      m_Lines.push_back(std::string(p_Entry.text.c_str()));
    });
  }
  void TearDown() override
  {
    // The generator is a local of the test body and is already destroyed when TearDown runs, so
    // the static pointer to it is reset before any other cleanup. This also covers a test that an
    // ASSERT ended early.
    LootType::ms_LootGenerator = nullptr;
    CharacterStatsComponent::DropLoot::getInstance().clearDrops();
    LootTypeManager::getInstance()->clear();
    SpecialGameplayObjectsManager::clear();
    ItemTypeManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
    LevelManager::getInstance()->destroyLevels();
    // The listener goes back last, so lines logged by the cleanup above still reach m_Lines, which
    // lives until the fixture is destroyed.
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
  }
  // Returns how many loot types the loader took from the text; refused and already known ones do
  // not count.
  uint32_t load(const char* p_Text)
  {
    rapidjson::Document document;
    document.Parse(p_Text);
    return LootTypeData::load(document, "LootTypeManager.bin");
  }
  // Counts lines, not occurrences: a line that holds the part twice adds one. m_Lines is not
  // emptied during a test, so the result covers everything logged since SetUp, and an unchanged
  // count after a second action shows that it logged no further match.
  size_t countLines(const std::string& p_Part) const
  {
    size_t count = 0u;
    for (const std::string& line : m_Lines)
      count += line.find(p_Part) != std::string::npos ? 1u : 0u;
    return count;
  }

  Tessel::Testing::TemporaryDataRoot m_Data;
  Log::Listener m_PreviousListener;
  std::vector<std::string> m_Lines;
};

TEST_F(LootTest, TheDataDeclaresLootTypesWithTheirEntriesFlagsAndLevel)
{
  // Registered beforehand with flags 0 and no entries, so that the flags 1 and the entry declared
  // for the same name below would show if a later declaration replaced the first.
  LootTypeManager::getInstance()->addLootType(Name32("loot_known"), 0u);
  // Of the eight declarations only loot_chest and loot_plain are taken. One name is known already,
  // three types have a malformed entry, one has no name, and the last repeats loot_chest with
  // flags 0 and no items, which must not overwrite the first.
  EXPECT_EQ(load(R"({"lootTypes": [
      {"name": "loot_chest", "flags": 1, "levelOverride": 4, "items": [
        {"item": "item_a"}, {"item": "0x12345678", "min": 2, "max": 5, "probability": 0.25, "group": 3, "durability": 0.5}]},
      {"name": "loot_plain"},
      {"name": "loot_known", "flags": 1, "items": [{"item": "item_a"}]},
      {"name": "loot_bad_amounts", "items": [{"item": "item_a", "min": 3, "max": 2}]},
      {"name": "loot_bad_entry", "items": [{"item": "item_a", "probability": "high"}]},
      {"name": "loot_no_item", "items": [{"min": 1}]},
      {"flags": 1},
      {"name": "loot_chest", "flags": 0, "items": []}]})"),
            2u);
  const LootTypeManager* manager = LootTypeManager::getInstance();
  // The first entry gives only its item, so it shows the defaults: amounts of 1, probability 1,
  // group 0 and durability 1. The second names its item by a hexadecimal number, so the expected
  // text is taken from a Name32 built from that same number.
  EXPECT_EQ(entriesOf("loot_chest"), (std::vector<EntryText>{{"item_a", 1, 1, 1.0f, 0, 1.0f}, {Name32(0x12345678u).getString().c_str(), 2, 5, 0.25f, 3, 0.5f}}));
  EXPECT_EQ(manager->getLootTypeFlags(Name32("loot_chest")), 1u);
  EXPECT_EQ(manager->getByName(Name32("loot_chest"))->getLevelOverride(), 4);
  // Without a level the type sets none; without entries it has none.
  EXPECT_EQ(manager->getByName(Name32("loot_plain"))->getLevelOverride(), -1);
  EXPECT_TRUE(entriesOf("loot_plain").empty());
  // A name known already keeps its first declaration, flags and entries.
  EXPECT_EQ(manager->getLootTypeFlags(Name32("loot_known")), 0u);
  EXPECT_TRUE(entriesOf("loot_known").empty());
  for (const char* refused : {"loot_bad_amounts", "loot_bad_entry", "loot_no_item"})
    EXPECT_EQ(manager->getByName(Name32(refused)), nullptr) << refused;
  // One line for each of the three refused types: a minimum of 3 above a maximum of 2, a
  // probability given as text, and an entry without an item.
  EXPECT_EQ(countLines("has a malformed member; it is skipped"), 3u);
  EXPECT_EQ(countLines("A loot type without a name"), 1u);
  EXPECT_EQ(load(R"({"lootTypes": {"name": "loot_x"}})"), 0u);
  EXPECT_EQ(countLines("are not a list; none is taken"), 1u);
}

// The game's generator: one item of every entry, its level the entry's minimum; the receiver's
// level is the item's plus ten.
struct EntryGenerator : LootType::LootGenerator
{
  // Ignores probability and group so that the result is predictable. The maximum becomes the
  // quantity and the minimum the level, which lets a test read both amounts back from the item:
  // min 1 and max 3 give three pieces at level 1. The item types must be registered before this
  // runs, since each is looked up by name.
  bool onGenerateLoot(LootType* p_Loot, void*, ItemInstanceList& p_Items) override
  {
    ++generated;
    for (const LootTypeItem& entry : p_Loot->getItems())
    {
      Ptr<ItemInstance> item(new ItemInstance(ItemTypeManager::getInstance()->getByName(entry.getLootItemTypeName())));
      item->setQuantity(static_cast<uint32_t>(entry.getLootItemMaxAmount()));
      item->setItemLevel(entry.getLootItemMinAmount());
      p_Items.push_back(item);
    }
    return true;
  }
  bool onLootQuery(LootType*, void*) override { return false; }
  // The level comes in by reference, so the addition changes the caller's value: an item generated
  // at level 1 ends at 11. Each call also notes the receiver, which shows who was asked about and
  // how often.
  void adjustLootItemLevel(Ptr<ItemInstance>, GameObject* p_Receiver, int32_t& p_Level) override
  {
    receivers.push_back(p_Receiver);
    p_Level += 10;
  }
  // Counts calls of onGenerateLoot, not items, so a second generation for the same loot would show
  // as 2.
  int generated = 0;
  std::vector<GameObject*> receivers;
};

// A body part's description says how readily its gear piece comes off (a threshold from 0 to 1)
// and what its inventory yields; a threshold outside that range, or a value of another kind, is
// left out and the piece keeps its own; a loot type on an object without an inventory goes nowhere.
TEST_F(LootTest, ABodyPartsDescriptionGivesItsThresholdAndItsLootType)
{
  rapidjson::Document descriptions;
  descriptions.Parse(R"({"objects": [{"name": "guard", "components": ["Node"], "children": [
      {"name": "arm_cut_easily", "components": ["Node", "CombatGearPiece", "Inventory"], "dismembermentThreshold": 0.25,
       "lootType": "loot_guard_arm"},
      {"name": "arm_never", "components": ["Node", "CombatGearPiece", "Inventory"], "dismembermentThreshold": 0.0, "lootType": "0x0E97CA29"},
      {"name": "arm_above_one", "components": ["Node", "CombatGearPiece", "Inventory"], "dismembermentThreshold": 1.5, "lootType": ""},
      {"name": "arm_below_zero", "components": ["Node", "CombatGearPiece"], "dismembermentThreshold": -0.5, "lootType": "loot_guard_arm"},
      {"name": "arm_text", "components": ["Node", "CombatGearPiece", "Inventory"], "dismembermentThreshold": "0.5", "lootType": 7},
      {"name": "arm_plain", "components": ["Node", "CombatGearPiece", "Inventory"]}]}]})");
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(descriptions));
  const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(Name32("guard"));
  ASSERT_NE(desc, nullptr);
  const Ptr<GameObject> guard = SpecialGameplayObjectsManager::createObject(*desc);
  struct Case
  {
    const char* part;
    float threshold;
    Name32 lootType;
  };
  // A threshold of 0.0 is kept, so zero counts as a given value and not as a missing one. The
  // values 1.5, -0.5 and the text "0.5" all end at 1.0, the same as arm_plain, which gives none. A
  // loot type given as the number 7 leaves the name blank.
  const Case cases[] = {
      {"arm_cut_easily", 0.25f, Name32("loot_guard_arm")}, {"arm_never", 0.0f, Name32(0x0E97CA29u)},
      {"arm_above_one", 1.0f, Name32::Blank},            {"arm_below_zero", 1.0f, Name32::Blank},
      {"arm_text", 1.0f, Name32::Blank},                 {"arm_plain", 1.0f, Name32::Blank},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.part);
    GameObject* part = guard->getChildByName(Name32(c.part));
    ASSERT_NE(part, nullptr);
    ASSERT_NE(part->findComponent<CombatGearPieceComponent>(), nullptr);
    EXPECT_FLOAT_EQ(part->findComponent<CombatGearPieceComponent>()->getDismembermentThreshold(), c.threshold);
    const InventoryComponent* inventory = part->findComponent<InventoryComponent>();
    // arm_below_zero has no inventory, so its missing component is read as a blank name and the
    // one table serves for all parts.
    EXPECT_EQ(inventory != nullptr ? inventory->getInitialLootTypeName() : Name32::Blank, c.lootType);
  }
}

TEST_F(LootTest, ASpawnedCharacterDropsItsLootAsItDiesAndThePlayerTakesItOnce)
{
  ItemTypeManager::getInstance()->addItemType(Name32("item_blade"), 0x2u);
  ItemTypeManager::getInstance()->addItemType(Name32("item_stim"), 0x800u)->setStackable(true);
  // The blade's minimum of 2 above its maximum of 1 refuses the whole type, valid stim entry
  // included. The name stays free, which is why the corrected declaration below can still be taken
  // under it.
  ASSERT_EQ(load(R"({"lootTypes": [{"name": "loot_guard", "items": [{"item": "item_blade", "min": 2, "max": 1},
      {"item": "item_stim", "min": 1, "max": 3}]}]})"),
            0u)
      << "an entry whose minimum is above its maximum is refused";
  ASSERT_EQ(load(R"({"lootTypes": [{"name": "loot_guard", "items": [{"item": "item_blade", "min": 1, "max": 1},
      {"item": "item_stim", "min": 1, "max": 3}]}]})"),
            1u);
  rapidjson::Document descriptions;
  descriptions.Parse(R"({"objects": [{"name": "spawned_guard", "components": ["Node", "CharacterStats", "Inventory"]},
      {"name": "guard_loot", "components": ["Node", "Inventory", "Interaction"]}]})");
  ASSERT_TRUE(SpecialGameplayObjectsManager::load(descriptions));
  // The second spawn point gives a loot type but no "drop", which must produce exactly one log
  // line. The first gives both and is the one followed below.
  m_Data.writeLevel("loot_test", R"({"objects": [{"name": "guard_spawn", "position": [0, 0, 0], "components": ["Node", "SpawnPoint"]},
      {"name": "stray_spawn", "components": ["Node", "SpawnPoint"]}],
    "actions": [{"object": "guard_spawn", "action": "SpawnObjects", "description": "spawned_guard",
                 "loot": {"lootType": "loot_guard", "drop": "guard_loot"}},
                {"object": "stray_spawn", "action": "SpawnObjects", "description": "spawned_guard", "loot": {"lootType": "loot_guard"}}]})");
  Level* level = LevelManager::getInstance()->createLevel(Name32("loot_test"));
  ASSERT_EQ(LevelContent::load(*level), 2u);
  EXPECT_EQ(countLines("names no \"lootType\" and \"drop\""), 1u);
  ASSERT_TRUE(LevelManager::getInstance()->setMainLevelName(Name32("loot_test")));
  GameObject* guard = level->getByName(Name32("guard_spawn"))->findComponent<SpawnPointComponent>()->getSpawnedObjects().front().get();
  // The description of spawned_guard sets no loot type, so this name can only have come from the
  // spawn action.
  EXPECT_EQ(guard->findComponent<InventoryComponent>()->getInitialLootTypeName(), Name32("loot_guard"));

  Application application;
  Ptr<GameObject> hero(new GameObject(Name32("hero")));
  hero->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
  // The raw pointer stays usable after the component is handed over, for as long as the hero holds
  // it.
  auto* action = new PlayerActionComponent();
  hero->addComponent(Ptr<GameObjectComponent>(action));
  application.setPlayer(0u, hero);
  EntryGenerator generator;
  LootType::ms_LootGenerator = &generator;

  // Moved away from the spawn position at the origin, so that the drop's position shows where the
  // guard died and not where it appeared.
  guard->setWorldPosition(glm::vec3(120.0f, 0.0f, 80.0f));
  guard->fireEvent(ActorControllerComponent::EventDied, new ObjectEventArgs(guard, nullptr, 0u));
  const std::vector<Ptr<GameObject>>& drops = CharacterStatsComponent::DropLoot::getInstance().getDrops();
  ASSERT_EQ(drops.size(), 1u);
  GameObject* drop = drops.front().get();
  EXPECT_EQ(drop->getName(), Name32("guard_loot"));
  EXPECT_EQ(drop->getWorldPosition(), glm::vec3(120.0f, 0.0f, 80.0f));
  EXPECT_EQ(drop->findComponent<InventoryComponent>()->getInitialLootTypeName(), Name32("loot_guard"));
  EXPECT_TRUE(level->containsObject(drop));
  // The loot is generated when it is taken, not when it drops.
  EXPECT_EQ(generator.generated, 0);

  // The player uses the dropped loot's interaction.
  InteractionComponent* interaction = drop->findComponent<InteractionComponent>();
  ASSERT_NE(interaction, nullptr);
  action->setMasterObject(drop->getComponent<InteractionComponent>());
  action->performAction(500.0f, false);
  EXPECT_EQ(generator.generated, 1);
  // The hero appears twice because the level is adjusted once for each of the two items taken.
  EXPECT_EQ(generator.receivers, (std::vector<GameObject*>{hero.get(), hero.get()}));
  const InventoryComponent* inventory = hero->findComponent<InventoryComponent>();
  ASSERT_EQ(inventory->getItems().size(), 2u);
  // The entry's minimum of 1 plus the 10 added for the receiver.
  EXPECT_EQ(inventory->getItem(Name32("item_blade"))->getItemLevel(), 11);
  // The entry's maximum of 3, held as one stackable item, which is why the inventory above counts
  // two items and not four.
  EXPECT_EQ(inventory->getItemCount(Name32("item_stim")), 3u);
  EXPECT_TRUE(inventory->getItem(Name32("item_blade"))->isNew());
  EXPECT_TRUE(interaction->isInteractorIgnored());
  EXPECT_EQ(countLines("The player takes 2 items of the loot at 'guard_loot'"), 1u);

  // Taken loot gives nothing more.
  action->performAction(500.0f, false);
  // The master object is still the same interaction, so the second action does aim at the taken
  // loot, yet the generator is not asked again.
  EXPECT_EQ(generator.generated, 1);
  EXPECT_EQ(inventory->getItems().size(), 2u);
  EXPECT_EQ(countLines("The player takes"), 1u);
  application.setPlayer(0u, Ptr<GameObject>());
}
} // namespace
