// The event rules on characters, their items and the loot of cut-off body parts, over a small
// running game: the player, an enemy whose limbs carry interactors, gear pieces and
// inventories, and the item catalogue the loot is drawn from.

#include "VTHardCodedGameplay.h"
#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTCombatHelper.h"
#include "VTImplantModifierTotals.h"
#include "VTItemEnums.h"
#include "VTMainGameState.h"
#include "VTNextMainGameState.h"
#include "VTOnlineStatistics.h"
#include "VTPlayerGhost.h"
#include "VTTestWorld.h"
#include "VTWeaponItemData.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreDropLootAction.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSpawnPointComponent.h"
#include "TesselFoundationAssert.h"
#include "TesselMath2Util.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace scripted_event_rule_characters_test
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::NonRTTIAny;
using Vantrel::HardCodedGameplay;

// Fires the game's events on a small world and checks what the rules leave behind: dropped
// objects, generated loot types, limb masks, items and character values. The fixture builds a
// player, an enemy and an item catalogue and points the gameplay object at them. For loot,
// activateLimb fires the body-part event, the rule looks for the limb on the finisher target and
// drops an object, and the loot type named in that object's inventory is read back through
// entriesOf. The item, loot, quest and level managers and the drop list are shared, so the fixture
// empties them when a test ends.
const Name32 kBodyPartEvent(0x95C2C7C6u);
const Name32 kLeftArm(0xAAA4A629u);
const Name32 kRightArm(0xAAA4A62Fu);
const Name32 kHead("head");
const Name32 kUpperBody("upperbody");
const Name32 kSpecialItem(0x754F089Au);
const Name32 kDropProxy(0x0E97CA29u);
const Name32 kLootResetObject(0x0692F749u);
const Name32 kEnemyLevelVariable(0xAF66449Du);

// The lines one log receives while the recorder lives.
class LogLines
{
public:
  // Takes the listener's place on the log and keeps the former one for the destructor. Recorders
  // on the same log must therefore end in the reverse order of their start.
  explicit LogLines(Log* p_Log) : m_Log(p_Log)
  {
    // The listener holds this object's address, which is why the class cannot be copied.
    m_Previous = m_Log->setListener([this](const LogEntry& p_Entry) { m_Entries.push_back(p_Entry); });
  }
  ~LogLines() { m_Log->setListener(m_Previous); }
  LogLines(const LogLines&) = delete;
  LogLines& operator=(const LogLines&) = delete;
  // Compares the whole text, not a part of it, so a caller has to spell out the complete message.
  size_t count(const std::string& p_Text, int p_Level) const
  {
    size_t found = 0u;
    for (const LogEntry& entry : m_Entries)
      found += entry.text.c_str() == p_Text && entry.level == p_Level ? 1u : 0u;
    return found;
  }
  size_t countStartingWith(const std::string& p_Start) const
  {
    size_t found = 0u;
    for (const LogEntry& entry : m_Entries)
      found += std::string(entry.text.c_str()).rfind(p_Start, 0u) == 0u ? 1u : 0u;
    return found;
  }

private:
  Log* m_Log;
  Log::Listener m_Previous;
  std::vector<LogEntry> m_Entries;
};

// The object owns the new component from here on. The returned pointer is a plain one and holds
// only as long as the component stays on the object.
template <typename T>
T* give(GameObject& p_Object)
{
  T* component = new T();
  p_Object.addComponent(Ptr<GameObjectComponent>(component));
  return component;
}

// The running game with its level, the player standing at the origin and an enemy whose four
// limbs can be cut off and looted.
class ScriptedEventRuleWorld : public ::testing::Test
{
public:
  ScriptedEventRuleWorld()
  {
    player = world.makePlayer();
    give<NodeComponent>(*player);
    level = Ptr<Level>(new Level(Name32("test_level")));
    LevelManager::getInstance()->setMainLevel(level);
    level->addObject(player);
    level->addObject(enemy);
    give<NodeComponent>(*enemy);
    give<CharacterStatsComponent>(*enemy);
    give<CombatGearComponent>(*enemy);
    give<GenericDataComponent>(*enemy);
    // These limbs start with the loot type name corpse_loot, which is not registered as a loot
    // type here. A test that needs it to exist adds it itself.
    for (Name32 part : {kUpperBody, kHead, kLeftArm, kRightArm})
    {
      Ptr<GameObject> limb(new GameObject(part));
      give<NodeComponent>(*limb);
      give<InteractionComponent>(*limb);
      give<CombatGearPieceComponent>(*limb);
      give<InventoryComponent>(*limb)->setInitialLootTypeName(Name32("corpse_loot"));
      enemy->addChild(limb);
    }
    // Well away from the player at the origin, so a drop's position tells whether it was placed at
    // the enemy or at the player.
    enemy->setWorldPosition(glm::vec3(50.0f, 0.0f, 0.0f));
    HardCodedGameplay& rules = gameplay();
    rules.m_Player.player = player.get();
    rules.m_Player.inventory = player->getComponent<InventoryComponent>();
    rules.m_Player.characterStats = player->getComponent<CharacterStatsComponent>();
    rules.m_Player.characterController = player->getComponent<CharacterControllerComponent>();
    EXPECT_TRUE(Vantrel::NextMainGameState::hasInstance());
    // The event names a limb but not whose limb it is. The loot rule takes the finisher target as
    // the owner, and without one nothing drops.
    next().setFinisherTarget(enemy->getComponent<CharacterStatsComponent>());
    // The body-part loot flag rests raised until a finisher lowers it.
    EXPECT_TRUE(PhysicsRagdollSimulationManager::hasInstance());
    // The totals are global, so flags raised by an earlier test would otherwise change the amounts
    // here.
    Vantrel::resetImplantModifierTotals();

    addArmor("piece_arm", "drop_arm");
    addArmor("piece_head", "drop_head");
    // The empty drop name leaves this piece without a drop item, which gives the tests a limb that
    // yields nothing of its own.
    addArmor("piece_body", "");
    addWeapon("sword", Vantrel::kWeaponKindHandheld1, "drop_sword");
    addWeapon("greatsword", Vantrel::kWeaponKindHandheld2, "drop_greatsword");
    // Has the same flags value as the weapons but no weapon data, and it can still be dropped from
    // the off hand.
    ItemTypeManager::getInstance()->addItemType(Name32("shield"), 0x2u)->setDropItemName(Name32("drop_shield"));
    for (const char* drop : {"drop_arm", "drop_head", "drop_sword", "drop_greatsword", "drop_shield"})
      ItemTypeManager::getInstance()->addItemType(Name32(drop));
    ItemTypeManager::getInstance()->addItemType(kSpecialItem);
    // Comes after the catalogue is filled, because wear() looks the types up by name and passes on
    // what it finds.
    wear(kLeftArm, "piece_arm");
    wear(kRightArm, "piece_arm");
    wear(kHead, "piece_head");
    wear(kUpperBody, "piece_body");
    // The standard equipment is a one-handed weapon in the main hand and an empty off hand. Tests
    // that call nothing else get drop_sword from the right arm.
    holdWeapon("sword", nullptr);
    CharacterStatsComponent::DropLoot::getInstance().clearDrops();
  }
  ~ScriptedEventRuleWorld() override
  {
    // The body runs before the members are destroyed, so the running game still stands while its
    // managers are emptied.
    CharacterStatsComponent::DropLoot::getInstance().clearDrops();
    if (PhysicsRagdollSimulationManager::hasInstance())
      PhysicsRagdollSimulationManager::getInstance()->clearDelayedFlag();
    Vantrel::resetImplantModifierTotals();
    LootTypeManager::getInstance()->clear();
    ItemTypeManager::getInstance()->clear();
    QuestManager::getInstance()->clear();
    LevelManager::getInstance()->setMainLevel(Ptr<Level>());
  }

  HardCodedGameplay& gameplay() { return world.module->getGameplay(); }
  Vantrel::NextMainGameState& next() { return *Vantrel::NextMainGameState::getInstance(); }
  // Gives null for a name the enemy has no child for. The staging helpers dereference the result,
  // so they must be given one of the four limbs built above.
  GameObject* limb(Name32 p_Part) const { return enemy->getChildByName(p_Part); }

  // A failed ASSERT returns from this helper alone. It needs a function that returns void, and so
  // the check sits here and not in the fixture's constructor.
  void addArmor(const char* p_Name, const char* p_Drop)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name));
    Vantrel::ItemDataArmorPieceDesc desc;
    ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    if (p_Drop[0] != '\0')
      type->setDropItemName(Name32(p_Drop));
  }
  void addWeapon(const char* p_Name, uint8_t p_Class, const char* p_Drop)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name), 0x2u);
    Vantrel::ItemDataWeaponDesc desc;
    // The class decides what a left arm drops: with Handheld2 in the main hand it drops that
    // weapon, otherwise what the off hand holds.
    desc.WeaponType = p_Class;
    ASSERT_TRUE(type->createAdditionalData(Name32("ItemDataWeapon"), &desc));
    type->setDropItemName(Name32(p_Drop));
  }
  void wear(Name32 p_Part, const char* p_Type)
  {
    limb(p_Part)->findComponent<CombatGearPieceComponent>()->setItemType(ItemTypeManager::getInstance()->getByName(Name32(p_Type)));
  }
  // Slot 0 is the main hand and slot 1 the off hand. A null off hand writes a blank name, which
  // clears what an earlier row left there.
  void holdWeapon(const char* p_MainHand, const char* p_OffHand)
  {
    CombatGearComponent* gear = enemy->findComponent<CombatGearComponent>();
    gear->setCombatGearSlotItemTypeName(0u, Name32(p_MainHand));
    gear->setCombatGearSlotItemTypeName(1u, p_OffHand != nullptr ? Name32(p_OffHand) : Name32::Blank);
  }

  // The player activates the interactor of the cut-off limb: the event names the limb in a
  // value, or (p_AsObject) as the event's object.
  void activateLimb(Name32 p_Part, bool p_AsObject = false)
  {
    // The two forms are not equal for the rule. An object event can double the amounts, and it
    // needs a limb that exists, while the value form carries a bare name and may name a limb the
    // enemy lacks.
    if (p_AsObject)
      player->fireEvent(kBodyPartEvent, new ObjectEventArgs(player.get(), limb(p_Part), 0u));
    else
      player->fireEvent(kBodyPartEvent, new AnyEventArgs(player.get(), NonRTTIAny(p_Part, Name32("ObjectName"))));
  }

  // Grows with each drop until clearDrops is called, so the tests look at the last element or
  // count from the start of the test.
  const std::vector<Ptr<GameObject>>& drops() const { return CharacterStatsComponent::DropLoot::getInstance().getDrops(); }
  // The loot type the last dropped object is filled from.
  Name32 lastDropLoot() const
  {
    return drops().empty() ? Name32::Blank : drops().back()->findComponent<InventoryComponent>()->getInitialLootTypeName();
  }
  struct Entry
  {
    std::string item;
    int32_t amount;
    // Lets whole vectors be compared, so both the order of the entries and their amounts have to
    // match.
    bool operator==(const Entry&) const = default;
  };
  // An unknown loot type gives an empty list, the same as a type without items.
  static std::vector<Entry> entriesOf(Name32 p_LootType)
  {
    std::vector<Entry> entries;
    if (const LootType* type = LootTypeManager::getInstance()->getByName(p_LootType))
    {
      for (const LootTypeItem& item : type->getItems())
      {
        // The rule has settled the amount by the time it builds the type, so minimum and maximum
        // must be the same. That is why one number per entry is enough here.
        EXPECT_EQ(item.getLootItemMinAmount(), item.getLootItemMaxAmount());
        entries.push_back({item.getLootItemTypeName().getString().c_str(), item.getLootItemMinAmount()});
      }
    }
    return entries;
  }

  // Declared before the objects below, so the game is running before they are made and ends only
  // after the fixture has let go of them.
  VantrelTest::TestWorld world;
  Ptr<GameObject> player;
  Ptr<Level> level;
  // Made together with the member, so it already exists when the constructor body adds it to the
  // level.
  Ptr<GameObject> enemy{new GameObject(Name32("enemy"))};
};

// --- body-part loot ---

struct LimbLootCase
{
  const char* what;
  Name32 part;
  // The off hand comes before the main hand here, the other way round from holdWeapon. The pair
  // nullptr, "sword" means an empty off hand and a sword in the main hand.
  const char* offHand;
  const char* mainHand;
  bool asObject;
  bool doubling;
  bool bonus;
  // Listed in the order the rule adds them, the limb's own piece first and the weapon second.
  std::vector<std::pair<std::string, int32_t>> entries;
};

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleBodyPartLootDropsTheLimbsItemsInItsGeneratedType)
{
  // The last row shows the order of the two implants. One piece doubled is 2, plus the bonus is 3,
  // whereas adding first would give 4. In the row before it the doubling flag is up as well, but
  // the limb is named by value, so the result is 1 + 1 = 2. The left arm of the greatsword wielder
  // leaves the shield out altogether.
  const LimbLootCase cases[] = {
      {"the right arm drops its piece and the weapon it held", kRightArm, nullptr, "sword", false, false, false,
       {{"drop_arm", 1}, {"drop_sword", 1}}},
      {"the left arm drops the off-hand weapon", kLeftArm, "shield", "sword", false, false, false,
       {{"drop_arm", 1}, {"drop_shield", 1}}},
      {"the left arm of a two-handed wielder drops the two-handed weapon", kLeftArm, "shield", "greatsword", false, false,
       false, {{"drop_arm", 1}, {"drop_greatsword", 1}}},
      {"the head drops its piece alone", kHead, nullptr, "sword", false, false, false, {{"drop_head", 1}}},
      {"the bonus implant adds one; doubling needs an object event or a marked victim", kHead, nullptr, "sword", false,
       true, true, {{"drop_head", 2}}},
      {"a limb named as the event's object doubles, and the bonus adds one", kHead, nullptr, "sword", true, true, true,
       {{"drop_head", 3}}},
  };
  for (const LimbLootCase& c : cases)
  {
    HardCodedGameplay& rules = gameplay();
    // Emptied for each row, because the number in a generated name counts this list. Otherwise the
    // second row would get loot_generated_0002, or reuse a type. The list points at types of the
    // manager, so it is cleared before the manager's own.
    rules.m_GeneratedLootTypes.clear();
    LootTypeManager::getInstance()->clear();
    CharacterStatsComponent::DropLoot::getInstance().clearDrops();
    holdWeapon(c.mainHand, c.offHand);
    // Both flags are written in every row, up or down, so none carries over into the next.
    Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kArmorLootDoubling] = c.doubling;
    Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kArmorLootBonus] = c.bonus;
    limb(c.part)->setWorldPosition(glm::vec3(40.0f, 5.0f, 0.0f));
    activateLimb(c.part, c.asObject);

    // Must be fatal, because drops().back() is read next and an empty list has no last element.
    ASSERT_EQ(drops().size(), 1u) << c.what;
    const GameObject* drop = drops().back().get();
    EXPECT_EQ(drop->getName(), kDropProxy) << c.what;
    const auto& inLevel = level->getObjects();
    // Being recorded as a drop is not enough. The object must also stand in the level, or the
    // player could not find it.
    EXPECT_NE(std::find_if(inLevel.begin(), inLevel.end(), [drop](const Ptr<GameObject>& p_Object) { return p_Object.get() == drop; }),
              inLevel.end())
        << c.what;
    EXPECT_EQ(drop->getWorldPosition(), glm::vec3(40.0f, 5.0f, 0.0f)) << c.what;
    EXPECT_EQ(std::string(lastDropLoot().getString().c_str()), "loot_generated_0001") << c.what;
    std::vector<Entry> expected;
    for (const auto& [item, amount] : c.entries)
      expected.push_back({item, amount});
    EXPECT_EQ(entriesOf(lastDropLoot()), expected) << c.what;
    // The enemy has no level value here, so no level variant is added beside the base type.
    ASSERT_EQ(rules.m_GeneratedLootTypes.size(), 1u) << c.what;
  }
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleBodyPartLootFullestDropHoldsThreeEntriesWithoutAssertion)
{
  // Turns the special item on, which is the third entry. The left arm of a two-handed wielder
  // supplies the other two, its piece and the weapon.
  player->findComponent<GenericDataComponent>()->setBoolVariable(Name32(0x984A1E2Au), true);
  holdWeapon("greatsword", nullptr);
  // Taken as a difference, because the counter runs for the whole process and may not start at
  // zero.
  const uint32_t assertionsBefore = Tessel::Foundation::Assert::getFatalAssertionCount();
  activateLimb(kLeftArm);
  EXPECT_EQ(Tessel::Foundation::Assert::getFatalAssertionCount(), assertionsBefore);
  const std::vector<Entry> entries = entriesOf(lastDropLoot());
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0], (Entry{"drop_arm", 1}));
  EXPECT_EQ(entries[1], (Entry{"drop_greatsword", 1}));
  // Fewer than ten held: one or two, by the draw.
  EXPECT_EQ(entries[2].item, kSpecialItem.getString().c_str());
  EXPECT_TRUE(entries[2].amount == 1 || entries[2].amount == 2) << entries[2].amount;
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleBodyPartLootSpecialAmountFollowsThePlayersStock)
{
  player->findComponent<GenericDataComponent>()->setBoolVariable(Name32(0x984A1E2Au), true);
  // Below 10 held: 2 or 1 by halves; 10 to 19: 1 or none by halves; 20 and more: 1 in 10.
  struct Case
  {
    uint32_t stock;
    int32_t low;
    int32_t high;
    float highShare;
  };
  // The rows sit on both sides of each limit: 9 and 10, 19 and 20. A limit moved by one item would
  // bring amounts a row does not allow or a share outside its tolerance.
  for (const Case c : {Case{0u, 1, 2, 0.5f}, Case{9u, 1, 2, 0.5f}, Case{10u, 0, 1, 0.5f}, Case{19u, 0, 1, 0.5f},
                       Case{20u, 0, 1, 0.1f}, Case{50u, 0, 1, 0.1f}})
  {
    InventoryComponent* inventory = player->findComponent<InventoryComponent>();
    inventory->removeAll(false);
    if (c.stock > 0u)
      inventory->addItem(kSpecialItem, 1u)->setQuantity(c.stock);
    // Enough draws for the tolerance of 0.1 to be wide. At a share of one half the standard
    // deviation is sqrt(0.25 / 400) = 0.025, so the tolerance is four of them; at one tenth it is
    // 0.015.
    constexpr int kDraws = 400;
    int highs = 0;
    for (int draw = 0; draw < kDraws; ++draw)
    {
      activateLimb(kHead);
      // Read before the next draw, because the same combination of items reuses its loot type and
      // overwrites the amounts.
      const std::vector<Entry> entries = entriesOf(lastDropLoot());
      // The head yields its piece first, so the special item can only be the second entry. When
      // the draw gives none the entry is missing, which counts as 0.
      const int32_t amount = entries.size() == 2u ? entries[1].amount : 0;
      // Fatal and checked on every draw, so a single amount outside the pair ends the test and
      // does not vanish in the average.
      ASSERT_TRUE(amount == c.low || amount == c.high) << c.stock << " gave " << amount;
      highs += amount == c.high ? 1 : 0;
    }
    EXPECT_NEAR(static_cast<float>(highs) / kDraws, c.highShare, 0.1f) << "stock " << c.stock;
  }
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleBodyPartLootRepeatedCombinationReusesItsTypeUntilTheResetDeath)
{
  HardCodedGameplay& rules = gameplay();
  activateLimb(kRightArm);
  const Name32 first = lastDropLoot();
  EXPECT_EQ(std::string(first.getString().c_str()), "loot_generated_0001");
  // The same items in the same order: the type is reused with the second drop's amounts.
  Vantrel::g_ImplantModifierTotals.Flags[Vantrel::ImplantModifierTotals::kArmorLootBonus] = true;
  activateLimb(kRightArm);
  EXPECT_EQ(lastDropLoot(), first);
  // The bonus raises both entries from 1 to 2. The first drop's object names this type as well, so
  // it now refers to the new amounts.
  EXPECT_EQ(entriesOf(first), (std::vector<Entry>{{"drop_arm", 2}, {"drop_sword", 2}}));
  EXPECT_EQ(rules.m_GeneratedLootTypes.size(), 1u);
  // Another combination of items, hence a new type with the next number.
  activateLimb(kHead);
  EXPECT_EQ(std::string(lastDropLoot().getString().c_str()), "loot_generated_0002");

  // A levelled enemy's loot is the level variant, made once; the next generated number
  // counts it.
  LootTypeManager::getInstance()->addLootType(Name32("corpse_loot"), 0u);
  // From here on a drop asks for the loot type made for this level. The reference type corpse_loot
  // had to be registered first, since the rule looks it up for a levelled enemy.
  enemy->findComponent<GenericDataComponent>()->setIntVariable(kEnemyLevelVariable, 5);
  activateLimb(kLeftArm);
  const Name32 variant = lastDropLoot();
  EXPECT_EQ(std::string(variant.getString().c_str()), "loot_generated_0003_lvl05");
  ASSERT_NE(LootTypeManager::getInstance()->getByName(variant), nullptr);
  EXPECT_EQ(LootTypeManager::getInstance()->getByName(variant)->getLevelOverride(), 5);
  // Two types from before plus the new base type loot_generated_0003 and its variant for level 5.
  EXPECT_EQ(rules.m_GeneratedLootTypes.size(), 4u);
  // Asking again for the same base type and level finds the variant already made, so the list
  // stays at four.
  EXPECT_EQ(rules.requestOverrideLevelLootType(Name32("loot_generated_0003"), 5), LootTypeManager::getInstance()->getByName(variant));
  EXPECT_EQ(rules.m_GeneratedLootTypes.size(), 4u);
  // Level 0 switches the variants off again, so the next drop names a plain generated type.
  enemy->findComponent<GenericDataComponent>()->setIntVariable(kEnemyLevelVariable, 0);
  holdWeapon("greatsword", nullptr);
  activateLimb(kRightArm);
  // Four types are listed, so the fifth gets number 5. No plain type numbered 4 exists, because
  // the variant took that place in the count.
  EXPECT_EQ(std::string(lastDropLoot().getString().c_str()), "loot_generated_0005");

  // One mask, so that the reset has something to clear besides the loot types.
  rules.m_MissingLimbMasks[Name32("spawn_point").getHash()] = 3u;
  // The names are copied out now, because the reset empties the list and destroys the types it
  // points to.
  std::vector<Name32> generated;
  for (const LootType* type : rules.m_GeneratedLootTypes)
    generated.push_back(type->getName());
  // An object on the stack that was never put into the level is enough, as the rule goes by the
  // dying object's name.
  GameObject resetObject(kLootResetObject);
  resetObject.fireEvent(Name32("EventDied"), new EventArgs(&resetObject, Name32::Blank, 0u));
  EXPECT_TRUE(rules.m_GeneratedLootTypes.empty());
  EXPECT_TRUE(rules.m_MissingLimbMasks.empty());
  for (Name32 name : generated)
    EXPECT_EQ(LootTypeManager::getInstance()->getByName(name), nullptr) << name.getString().c_str();
  // Registered by hand and not generated, so the reset has to leave it alone.
  EXPECT_NE(LootTypeManager::getInstance()->getByName(Name32("corpse_loot")), nullptr);
  // Destroyed without hurry, the types are let go at the end of the frame.
  EXPECT_EQ(LootTypeManager::getInstance()->getDeferredCount(), generated.size());
  // One full frame has to pass before the types are freed, so code that still holds one within the
  // frame of the reset does not lose it at once.
  world.application->runFrame(1.0f / 60.0f);
  EXPECT_EQ(LootTypeManager::getInstance()->getDeferredCount(), 0u);
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleBodyPartLootFailuresDropAsTheyMayAndSayWhy)
{
  LogLines log(LogManager::getDefaultLog());
  // A part that drops nothing keeps its inventory's loot type.
  activateLimb(kUpperBody);
  // The drop itself still happens: a limb that yields no item leaves an object filled from its own
  // inventory's loot type.
  ASSERT_EQ(drops().size(), 1u);
  EXPECT_EQ(lastDropLoot(), Name32("corpse_loot"));
  // ... and a levelled enemy without that reference type says so and keeps it.
  enemy->findComponent<GenericDataComponent>()->setIntVariable(kEnemyLevelVariable, 3);
  activateLimb(kUpperBody);
  EXPECT_EQ(lastDropLoot(), Name32("corpse_loot"));
  // The level is 3 and corpse_loot is not registered in this test, so no variant can be made. One
  // error line is written and the drop goes ahead with the unlevelled name.
  EXPECT_EQ(log.count("Can't find ref loot type named 'corpse_loot", 1), 1u);
  enemy->findComponent<GenericDataComponent>()->setIntVariable(kEnemyLevelVariable, 0);
  // A limb without an inventory drops without a loot type and is reported.
  limb(kRightArm)->removeComponent(Name32("Inventory"));
  activateLimb(kRightArm);
  // Counts all three activations so far. Even a limb without an inventory leaves an object in the
  // world.
  ASSERT_EQ(drops().size(), 3u);
  EXPECT_EQ(lastDropLoot(), Name32::Blank);
  EXPECT_EQ(log.count(std::string("The '") + kRightArm.getString().c_str() +
                          "' child of the 'enemy' game object does not have an Inventory component, which is required in "
                          "order to set the loot type for the DropLoot action.\n\nPlease add an Inventory component in the "
                          "corresponding module description.",
                      1),
            1u);
  // The right arm had a piece and a sword to give, yet without an inventory on the limb no type is
  // generated for them.
  EXPECT_TRUE(gameplay().m_GeneratedLootTypes.empty());
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleBodyPartLootRefusesWithoutTargetFlagLimbOrParts)
{
  struct Case
  {
    const char* what;
    // Takes away one thing the rule needs, just before the event is fired.
    std::function<void(ScriptedEventRuleWorld&)> stage;
    Name32 part;
  };
  const Case cases[] = {
      {"no target", [](ScriptedEventRuleWorld& p_World) { p_World.next().setFinisherTarget(WeakPtr<CharacterStatsComponent>()); }, kHead},
      {"the limb-loot flag is down", [](ScriptedEventRuleWorld&) { PhysicsRagdollSimulationManager::getInstance()->clearDelayedFlag(); },
       kHead},
      {"the enemy has no such limb", [](ScriptedEventRuleWorld&) {}, Name32("tail")},
      {"the limb has no interactor", [](ScriptedEventRuleWorld& p_World) { p_World.limb(kHead)->removeComponent(Name32("Interaction")); },
       kHead},
      {"the limb has no gear piece",
       [](ScriptedEventRuleWorld& p_World) { p_World.limb(kHead)->removeComponent(Name32("CombatGearPiece")); }, kHead},
  };
  for (const Case& c : cases)
  {
    c.stage(*this);
    // Fired with the bare name, because one row names a limb the enemy does not have and no object
    // could be passed for it.
    player->fireEvent(kBodyPartEvent, new AnyEventArgs(player.get(), NonRTTIAny(c.part, Name32("ObjectName"))));
    EXPECT_TRUE(drops().empty()) << c.what;
    // The first two rows take the target and the flag away. Both are put back after each row, or
    // the later rows would be refused for the wrong reason.
    next().setFinisherTarget(enemy->getComponent<CharacterStatsComponent>());
    PhysicsRagdollSimulationManager::getInstance()->raiseDelayedFlag();
  }
}

// The player's drone lands a lethal blow on the arm the player aims at: the cut takes the arm
// off the living body, and its event hands the arm, still the enemy's child, to the loot rule,
// which drops what the arm carried where it lies.
TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleBodyPartLootOfTheArmTheDronesBlowCutOff)
{
  ASSERT_TRUE(Vantrel::MainGameState::hasInstance());
  give<ActorControllerComponent>(*enemy);
  // The blow below takes 0.5 from a health of 0.3, so it is lethal.
  enemy->findComponent<CharacterStatsComponent>()->setHealth(0.3f);
  limb(kRightArm)->findComponent<CombatGearPieceComponent>()->setDismembermentThreshold(0.0f);
  // A place far from both the body and the player, so the drop's position can only have come from
  // the arm.
  limb(kRightArm)->setWorldPosition(glm::vec3(70.0f, 120.0f, 5.0f));
  Ptr<GameObject> drone(new GameObject(Name32("char_drone_player")));
  give<ActorControllerComponent>(*drone);
  level->addObject(drone);
  // Nothing has been finished yet: the cut itself names the enemy.
  next().setFinisherTarget(WeakPtr<CharacterStatsComponent>());
  Vantrel::MainGameState::getInstance()->m_TargetedHitZone = 3;
  Vantrel::CombatHelper::CombatantComponents attacker = Vantrel::CombatHelper::CombatantComponents::of(drone.get());
  Vantrel::CombatHelper::CombatantComponents victim = Vantrel::CombatHelper::CombatantComponents::of(enemy.get());
  SkillMessageReactionData reaction;
  reaction.relativeHealthChange = -0.5f;
  reaction.dismembermentThreshold = -1.0f;
  // Fixes the random generator, so any draw made during the blow comes out the same in each run.
  Tessel::Math2::Util::Detail::randomFloatState() = 5u;
  GameMessage message;
  Vantrel::CombatHelper::applyDroneDismemberment(attacker, &message, victim, reaction);

  ASSERT_NE(limb(kRightArm), nullptr) << "the cut-off arm stays the enemy's child";
  EXPECT_TRUE(limb(kRightArm)->isSeveredFromBody());
  EXPECT_FALSE(limb(kLeftArm)->isSeveredFromBody());
  // Calling the cut a second time has to be refused, otherwise the same arm could be looted twice.
  EXPECT_FALSE(PhysicsRagdollSimulationManager::dismember(enemy.get(), kRightArm)) << "the arm comes off once";
  // The target was cleared before the blow, so the cut must have set it, and it must do so before
  // its event reaches the loot rule.
  EXPECT_EQ(next().getFinisherTarget(), enemy.get());
  // The test fires no event of its own here. The single drop comes from the one sent by the cut.
  ASSERT_EQ(drops().size(), 1u);
  EXPECT_EQ(drops().back()->getWorldPosition(), glm::vec3(70.0f, 120.0f, 5.0f));
  EXPECT_EQ(entriesOf(lastDropLoot()), (std::vector<Entry>{{"drop_arm", 1}, {"drop_sword", 1}}));
  // The body moves on; the arm lies where it was cut off, the other arm goes with the body.
  enemy->updateFromParent();
  // Read after an update, so it is the arm's settled place on the body and the move below can be
  // compared with it.
  const glm::vec3 leftArm = limb(kLeftArm)->getWorldPosition();
  enemy->setWorldPosition(enemy->getWorldPosition() + glm::vec3(0.0f, 0.0f, 300.0f));
  // The move reaches the limbs through this call. It carries the left arm 300 along z and must
  // pass over the severed one.
  enemy->updateFromParent();
  EXPECT_EQ(limb(kRightArm)->getWorldPosition(), glm::vec3(70.0f, 120.0f, 5.0f));
  EXPECT_EQ(limb(kLeftArm)->getWorldPosition(), leftArm + glm::vec3(0.0f, 0.0f, 300.0f));
  level->removeObject(drone.get());
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleBodyPartLootLiesAtTheInteractorUnlessThePlayerIsFarAbove)
{
  struct Case
  {
    float playerHeight;
    glm::vec3 expected;
  };
  limb(kHead)->setWorldPosition(glm::vec3(40.0f, 0.0f, 7.0f));
  // The head lies at height 0, so the limit is a player height of 100. At exactly 100 the drop
  // still lies at the head. At 100.5 it goes to the player's place, raised by 10 to 110.5. Being
  // 300 below changes nothing, since only a player above counts.
  for (const Case c : {Case{100.0f, glm::vec3(40.0f, 0.0f, 7.0f)}, Case{100.5f, glm::vec3(-3.0f, 110.5f, 4.0f)},
                       Case{-300.0f, glm::vec3(40.0f, 0.0f, 7.0f)}})
  {
    player->setWorldPosition(glm::vec3(-3.0f, c.playerHeight, 4.0f));
    activateLimb(kHead);
    EXPECT_EQ(drops().back()->getWorldPosition(), c.expected) << c.playerHeight;
  }
}

// --- the death rule ---

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleDeathForgetsWhatTheDeadLeaves)
{
  Ptr<GameObject> point(new GameObject(Name32("spawn_point_a")));
  // This component is what makes the creator a spawn point for the rule. The second object goes
  // without it on purpose, although its name has a mask too.
  give<SpawnPointComponent>(*point);
  Ptr<GameObject> other(new GameObject(Name32("spawn_point_b")));
  struct Case
  {
    const char* what;
    GameObject* dead;
    GameObject* creator;
    // The masks left after the death, in alphabetical order to match the sorted list below.
    std::vector<std::string> keptMasks;
  };
  GameObject spawned(Name32("spawned"));
  GameObject stray(Name32("stray"));
  const Case cases[] = {
      {"a spawned character frees its spawn point", &spawned, point.get(), {"spawn_point_b"}},
      {"a character another object made changes nothing", &stray, other.get(), {"spawn_point_a", "spawn_point_b"}},
      {"the player's death forgets every mask", player.get(), nullptr, {}},
  };
  for (const Case& c : cases)
  {
    HardCodedGameplay& rules = gameplay();
    // Filled again for each row, because the previous death may have removed some. The key is the
    // hash of the spawn point's name.
    rules.m_MissingLimbMasks = {{Name32("spawn_point_a").getHash(), 5u}, {Name32("spawn_point_b").getHash(), 6u}};
    // The link from the dead character to its mask: the rule goes to the creator and takes that
    // object's name as the key. The player has no creator, and its death clears the whole map.
    c.dead->setCreator(c.creator);
    c.dead->fireEvent(Name32(0x484252E3u), new EventArgs(c.dead, Name32::Blank, 0u));
    std::vector<std::string> kept;
    for (const auto& [key, mask] : rules.m_MissingLimbMasks)
      kept.push_back(Name32(key).getString().c_str());
    // The map is keyed by hash, so its order says nothing about the names. Sorting makes the
    // comparison independent of it.
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, c.keptMasks) << c.what;
  }
}

// --- items, character values, enemy information ---

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleItemsFollowTheirEvents)
{
  InventoryComponent* inventory = player->findComponent<InventoryComponent>();
  // The two quest items carry the flag 0x4000 and the shield carries 0x2, so of the three items
  // added below the count must come to 2.
  ItemTypeManager::getInstance()->addItemType(Name32("quest_note"), 0x4000u);
  ItemTypeManager::getInstance()->addItemType(Name32("quest_map"), 0x4000u);
  ItemTypeManager::getInstance()->addItemType(Name32(0x8B200DDDu));
  ItemTypeManager::getInstance()->addItemType(Name32("medkit"));
  inventory->addItem(Name32("quest_note"), 1u);
  inventory->addItem(Name32("quest_map"), 1u);
  inventory->addItem(Name32("shield"), 1u);
  Quest* quest = QuestManager::getInstance()->add(Name32(0x4AF91783u));

  // The flagged items are counted for the quest.
  player->fireEvent(Name32(0xFA62C7E1u), new EventArgs(player.get(), Name32::Blank, 0u));
  EXPECT_EQ(quest->getCustomVariable(Name32(0x8BD314C4u)), 2);

  // A received item waits a moment for its sequence and is announced.
  const size_t pending = world.module->getPendingItemEvents().size();
  player->fireEvent(Name32(0xA74A36A3u), new AnyEventArgs(player.get(), NonRTTIAny(Name32("medkit"), Name32("ObjectName"))));
  EXPECT_EQ(gameplay().m_ReceivedItemType, Name32("medkit"));
  EXPECT_FLOAT_EQ(gameplay().m_ReceivedItemTimer, 0.1f);
  ASSERT_EQ(world.module->getPendingItemEvents().size(), pending + 1u);
  // A value of another kind is not an item.
  player->fireEvent(Name32(0xA74A36A3u), new AnyEventArgs(player.get(), NonRTTIAny(7, Name32("Int"))));
  EXPECT_EQ(gameplay().m_ReceivedItemType, Name32("medkit"));
  EXPECT_EQ(world.module->getPendingItemEvents().size(), pending + 1u);

  // The story item comes off and goes.
  inventory->addItem(Name32(0x8B200DDDu), 1u)->setEquipped(true);
  // Keeps the instance alive after it has left the inventory, so its equipped mark can still be
  // read. Removing the item must also take it off.
  const Ptr<ItemInstance> storyItem = inventory->getItem(Name32(0x8B200DDDu));
  player->fireEvent(Name32(0x646A0C89u), new EventArgs(player.get(), Name32::Blank, 0u));
  EXPECT_FALSE(inventory->hasItem(Name32(0x8B200DDDu)));
  EXPECT_FALSE(storyItem->isEquipped());

  // A favourite in either name form.
  player->fireEvent(Name32(0x6E4D7EA8u), new AnyEventArgs(player.get(), NonRTTIAny(Name32("quest_map"), Name32("ObjectName"))));
  EXPECT_TRUE(inventory->getItem(Name32("quest_map"))->isFavorite());
  EXPECT_FALSE(inventory->getItem(Name32("quest_note"))->isFavorite());

  // An item put back anew is a new instance, marked new.
  const Ptr<ItemInstance> before = inventory->getItem(Name32("shield"));
  // The plain arguments name the shield in their own name field, which this rule does not read, so
  // the old instance stays.
  player->fireEvent(Name32(0x944E057Fu), new EventArgs(player.get(), Name32("shield"), 0u));
  EXPECT_EQ(inventory->getItem(Name32("shield")).get(), before.get()) << "only value arguments re-add";
  player->fireEvent(Name32(0x944E057Fu), new AnyEventArgs(player.get(), NonRTTIAny(Name32("shield"), Name32("ObjectName"))));
  const Ptr<ItemInstance> after = inventory->getItem(Name32("shield"));
  ASSERT_TRUE(after);
  EXPECT_NE(after.get(), before.get());
  EXPECT_TRUE(after->isNew());
  // The old instance was replaced and not joined by a second one.
  EXPECT_EQ(inventory->countItems(Name32("shield")), 1u);
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleCharacterValuesFollowTheirEvents)
{
  HardCodedGameplay& rules = gameplay();
  struct Case
  {
    float before;
    float raisedTo;
    float after;
  };
  // The larger of the two values stays. A cooldown of 1 raised to 3 becomes 3, 3 is not lowered to
  // 0.5, and a negative value leaves 2 as it was.
  for (const Case c : {Case{1.0f, 3.0f, 3.0f}, Case{3.0f, 0.5f, 3.0f}, Case{2.0f, -1.0f, 2.0f}})
  {
    rules.m_EnergyDecayCooldown = c.before;
    player->fireEvent(Name32(0x90278DD5u), new AnyEventArgs(player.get(), NonRTTIAny(c.raisedTo, Name32("Float"))));
    EXPECT_FLOAT_EQ(rules.m_EnergyDecayCooldown, c.after) << c.raisedTo;
  }
  rules.m_EnergyDecayCooldown = 1.0f;
  player->fireEvent(Name32(0xD7E6D7B0u), new EventArgs(player.get(), Name32::Blank, 0u));
  EXPECT_FLOAT_EQ(rules.m_EnergyDecayCooldown, 6.0f);

  // The event carries no value. The rule reads the figure from the player's stats and takes it
  // over as its own rate.
  player->findComponent<CharacterStatsComponent>()->setRegenerateStaminaValue(0.8f);
  player->fireEvent(Name32(0x40E93768u), new EventArgs(player.get(), Name32::Blank, 0u));
  EXPECT_FLOAT_EQ(rules.m_StaminaRegenerationRate, 0.8f);

  CharacterControllerComponent* controller = player->findComponent<CharacterControllerComponent>();
  // All three low bits are set, so the result 0x3 shows that only bit 0x4 is cleared while the
  // flag value goes back to 0.
  controller->m_StateFlags = 0x7u;
  controller->m_StateFlagsValue = 42u;
  player->fireEvent(Name32(0x58970BC4u), new EventArgs(player.get(), Name32::Blank, 0u));
  EXPECT_EQ(controller->m_StateFlags, 0x3u);
  EXPECT_EQ(controller->m_StateFlagsValue, 0u);
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleReturnToTheSafePointCostsHealthAboveAHundred)
{
  CharacterStatsComponent* stats = player->findComponent<CharacterStatsComponent>();
  next().m_PlayerObject = player.get();
  Vantrel::PlayerGhost& ghost = world.module->getPlayerGhost();
  ghost.m_SafePosition = glm::vec3(7.0f, 8.0f, 9.0f);
  ghost.m_SafeOrientation = glm::angleAxis(1.0f, glm::vec3(0.0f, 1.0f, 0.0f));
  // The price is 20 and is asked of a health above 100: 150 becomes 130. At 101 it is still paid
  // in full and leaves 81, not 100. At 100 and below nothing is taken, and the player is moved in
  // all four cases.
  for (const auto& [start, expected] : {std::pair{150, 130}, std::pair{101, 81}, std::pair{100, 100}, std::pair{40, 40}})
  {
    stats->setHealthAbsolute(start);
    // Fatal, because a start value that the stats did not accept would make the expected result
    // meaningless.
    ASSERT_EQ(stats->getHealthAbsolute(), start);
    // Moved away from the safe position before each event, so the check below cannot pass on the
    // last row's move.
    player->setWorldPosition(glm::vec3(0.0f));
    player->fireEvent(Name32(0xD7E22810u), new EventArgs(player.get(), Name32::Blank, 0u));
    EXPECT_EQ(stats->getHealthAbsolute(), expected) << start;
    EXPECT_EQ(player->getWorldPosition(), ghost.m_SafePosition) << start;
  }
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleEnemyArchetypeFillsThePanelAndFinisherKillsCount)
{
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  // Made here only when the running game has no shape manager. It is declared before the two
  // shapes, so they are released first.
  if (!Tessel::UI3D::ShapeManager::hasInstance())
    ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
  // The rule finds the panel's shapes by these names in the manager, so a text and an image shape
  // stand in for the whole panel.
  Ptr<Tessel::UI3D::Shape> name(new Tessel::UI3D::Shape(Name32(0x055641C6u)));
  name->addComponent(new Tessel::UI3D::TextComponent());
  Ptr<Tessel::UI3D::Shape> icon(new Tessel::UI3D::Shape(Name32(0x0D91E8F0u)));
  icon->addComponent(new Tessel::UI3D::ImageComponent());
  Tessel::UI3D::ShapeManager::getInstance()->addShape(name);
  Tessel::UI3D::ShapeManager::getInstance()->addShape(icon);
  CharacterStatsBlueprint blueprint(Name32("raider"));
  blueprint.m_ArchetypeName = Name32("ID_ARCHETYPE_RAIDER");
  blueprint.m_ArchetypeIcon = Name32("icon_raider");

  // Without a blueprint nothing shows.
  enemy->fireEvent(Name32(0x0B586DD9u), new EventArgs(enemy.get(), Name32::Blank, 0u));
  // The enemy has stats but no blueprint yet, so there is no archetype to read and the panel must
  // not be marked as shown.
  EXPECT_FALSE(gameplay().m_EnemyArchetypeShown);
  enemy->findComponent<CharacterStatsComponent>()->setCharacterStatsBlueprint(&blueprint);
  enemy->fireEvent(Name32(0x0B586DD9u), new EventArgs(enemy.get(), Name32::Blank, 0u));
  EXPECT_TRUE(gameplay().m_EnemyArchetypeShown);
  EXPECT_EQ(name->getComponentByName<Tessel::UI3D::TextComponent>()->getTextID(), Name32("ID_ARCHETYPE_RAIDER"));
  EXPECT_EQ(icon->getComponentByName<Tessel::UI3D::ImageComponent>()->getImageName(), Name32("icon_raider"));
  // The manager may belong to the running game, so the shapes are taken out by hand before the
  // local pointers end.
  Tessel::UI3D::ShapeManager::getInstance()->removeShape(name.get());
  Tessel::UI3D::ShapeManager::getInstance()->removeShape(icon.get());

  // A finishing kill makes the victim the finisher target.
  Ptr<GameObject> victim(new GameObject(Name32("victim")));
  give<CharacterStatsComponent>(*victim);
  victim->fireEvent(Name32(0x8A54114Fu), new EventArgs(victim.get(), Name32::Blank, 0u));
  // The fixture had made the enemy the target, so the change to the victim shows that the event
  // replaces an earlier one.
  EXPECT_EQ(next().getFinisherTarget(), victim.get());
  // Has no stats component and fires a different event. The target must remain the victim.
  GameObject bystander(Name32("bystander"));
  bystander.fireEvent(Name32(0x407BA636u), new EventArgs(&bystander, Name32::Blank, 0u));
  EXPECT_EQ(next().getFinisherTarget(), victim.get());
}

TEST_F(ScriptedEventRuleWorld, ScriptedEventRuleCharacterCreatedTellsItsGenderFromItsHead)
{
  struct Case
  {
    const char* what;
    Name32 headTemplate;
    bool hasVariable;
    // The value -1 stands for a character that still has no such variable after the event.
    int32_t expected;
  };
  const Case cases[] = {
      {"the female head", Name32(0x98E28594u), true, 1},
      {"another head", Name32("head_male_01"), true, 0},
      {"no variable: none is made", Name32(0x98E28594u), false, -1},
  };
  for (const Case& c : cases)
  {
    Ptr<GameObject> character(new GameObject(Name32("newcomer")));
    GenericDataComponent* data = give<GenericDataComponent>(*character);
    // Starts from the opposite of the expected value, so a rule that wrote nothing would fail in
    // both directions. In the third row the variable is left out, and the rule must not create it.
    if (c.hasVariable)
      data->setIntVariable(Name32(0x914FC236u), c.expected == 1 ? 0 : 1);
    Ptr<GameObject> head(new GameObject(kHead));
    // The head's configuration name is what the rule goes by, so it has to be set and the head
    // attached before the event is fired.
    give<MorphMeshComponent>(*head)->setBaseMorphMeshConfigurationName(c.headTemplate);
    character->addChild(head);
    // The new character is the event's object and the sender is null. The player merely fires it,
    // so the rule must read the character from the arguments.
    player->fireEvent(Name32(0x5FE519A1u), new ObjectEventArgs(nullptr, character.get(), 0u));
    EXPECT_EQ(data->hasVariable(Name32(0x914FC236u)) ? data->getIntVariable(Name32(0x914FC236u)) : -1, c.expected) << c.what;
  }
}
} // namespace scripted_event_rule_characters_test
