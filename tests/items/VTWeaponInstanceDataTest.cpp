/*
 * Checks how per-item weapon data combines the weapon type's description fields, the upgrades and
 * breakpoints reached at the item's level, and the instance's own bonus fields. The base fixture
 * wires a sword type, one sword and a hero as player 0; tests then change fields, set the item
 * level and read the result. The derived fixture registers further item types, so that
 * attached-item slots can be filled from a description and emptied into the hero's inventory. The
 * factory registry, the item type manager and the implant callback are shared across tests, so the
 * fixtures undo their changes.
 */
#include "VTItemTestSupport.h"

#include "VTArmorItemData.h"
#include "VTWeaponInstanceData.h"
#include "VTWeaponItemData.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreInventoryComponent.h"

#include <vector>

using namespace Vantrel;
using Tessel::Core::ItemType;
using Tessel::Foundation::Name32;
using TesselEngineTest::AssertionRecorder;

namespace
{
// The implants' proficiency bonus per weapon kind, as the hard-coded gameplay would answer it.
float g_ImplantBonus[kWeaponKindCount] = {};

// Reads the table at call time, so a test may fill entries after SetUp has installed the function.
// A kind outside the table gives 0 instead of reading past its end.
float implantBonus(uint8_t p_Kind)
{
  return p_Kind < kWeaponKindCount ? g_ImplantBonus[p_Kind] : 0.0f;
}

// A weapon type with its data, one sword of it, and an application whose player 0 (the hero)
// has character stats and an inventory.
class WeaponInstance : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The table outlives the fixture object; without this reset a bonus set by one test would
    // raise the damage in a later one.
    for (float& bonus : g_ImplantBonus)
      bonus = 0.0f;
    setPlayerWeaponProficiencyBonusFunction(&implantBonus);
    // Additional data is created by factory name, so the factories have to be registered before
    // createAdditionalData is called.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new Tessel::Core::ItemTypeAdditionalDataFactory<ItemDataWeapon>(Name32("ItemDataWeapon")));
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new Tessel::Core::ItemTypeAdditionalDataFactory<ItemDataArmorPiece>(Name32("ItemDataArmorPiece")));
    // A failed ASSERT leaves SetUp at once and skips the test body, so the cast below is not
    // reached without data. TearDown still runs.
    ASSERT_TRUE(swordType.createAdditionalData(Name32("ItemDataWeapon"), nullptr));
    weapon = static_cast<ItemDataWeapon*>(swordType.getAdditionalData().getLive());
    // Ties the data to the sword, through which the queries reach the item level and the weapon
    // type.
    data.onItemInstanceSet(&sword);

    hero->addComponent(Tessel::Core::makePtr<Tessel::Core::CharacterStatsComponent>());
    hero->addComponent(Tessel::Core::makePtr<Tessel::Core::InventoryComponent>());
    application.setPlayer(0u, hero);
  }
  void TearDown() override
  {
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataWeapon"));
    ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataArmorPiece"));
    setPlayerWeaponProficiencyBonusFunction(nullptr);
  }

  // The type names of the items in the hero's inventory, in order.
  std::vector<Name32> heroItems() const
  {
    std::vector<Name32> names;
    for (const auto& item : hero->findComponent<Tessel::Core::InventoryComponent>()->getItems())
      names.push_back(item->getItemTypeName());
    return names;
  }

  Tessel::Core::Application application;
  Tessel::Core::Ptr<Tessel::Core::GameObject> hero{new Tessel::Core::GameObject(Name32("char_hero"))};
  // Members are built in declaration order and destroyed in reverse. The sword takes the address
  // of this type, so the type has to stay declared before it.
  ItemType swordType{Name32("item_sword")};
  ItemDataWeapon* weapon = nullptr;
  Tessel::Core::ItemInstance sword{&swordType};
  ItemInstanceDataWeapon data{nullptr};
};

TEST_F(WeaponInstance, ModifierQueries)
{
  weapon->setDescField<&ItemDataWeaponFields::AttackPowerModifier>(1.9f);
  // Mask 16 applies the 10 % growth to attack power.
  VTItemTest::fillUpgrades(weapon->getUpgrades(), {{0.1f, 0.0f, 16u}});
  auto* bp = static_cast<WeaponBreakpoint*>(weapon->getBreakpoints().addElement());
  bp->getFields() = {3, kWeaponBonusAttackPowerModifier, 0, 0.5f, Name32::Blank};
  bp = static_cast<WeaponBreakpoint*>(weapon->getBreakpoints().addElement());
  bp->getFields() = {3, kWeaponBonusAttackSpeedModifier, 0, 0.25f, Name32::Blank};
  bp = static_cast<WeaponBreakpoint*>(weapon->getBreakpoints().addElement());
  bp->getFields() = {3, kWeaponBonusCriticalDamageModifier, 0, 0.5f, Name32::Blank};
  bp = static_cast<WeaponBreakpoint*>(weapon->getBreakpoints().addElement());
  bp->getFields() = {3, kWeaponBonusEnergyGenerateModifier, 0, 0.125f, Name32::Blank};
  data.getFields().AdditionalAttackSpeed = 0.5f;
  data.getFields().EnergyGenerationBonus = 1.0f;
  data.getFields().StaminaConsumptionReduction = 0.25f;
  // getAttackPower leaves this field out: the expected 3.4 below contains nothing of the 100.
  data.getFields().AdditionalAttackPower = 100.0f;

  sword.setItemLevel(10);
  // Type value 1.9, level increase 1.0 and breakpoint 0.5. The increase fits whole-number steps:
  // 1.9 counts as 1, ten levels of 10 % make 2.59, cut to 2, and 2 - 1 = 1.
  EXPECT_FLOAT_EQ(data.getAttackPower(), (1.0f + 1.9f) + 0.5f);
  // Default 1.0, instance bonus 0.5 and breakpoint 0.25.
  EXPECT_FLOAT_EQ(data.getAttackSpeed(), 1.75f);
  EXPECT_FLOAT_EQ(data.getCriticalDamage(), 1.5f);
  EXPECT_FLOAT_EQ(data.getEnergyGeneration(), 2.125f);
  // This instance field lowers the value: 0.25 off the default 1.0.
  EXPECT_FLOAT_EQ(data.getStaminaConsumption(), 0.75f);
  // Level 2 is below the breakpoints' unlock level 3, and 1.21 is cut back to 1, so attack power
  // is the bare 1.9. Attack speed keeps the instance's 0.5.
  sword.setItemLevel(2);
  EXPECT_FLOAT_EQ(data.getAttackPower(), 1.9f);
  EXPECT_FLOAT_EQ(data.getAttackSpeed(), 1.5f);
}

TEST_F(WeaponInstance, BaseDamageAndProficiency)
{
  weapon->setDescField<&ItemDataWeaponFields::BaseDamagePhysical>(100);
  weapon->setDescField<&ItemDataWeaponFields::BaseDamageCounter>(20);
  weapon->setDescField<&ItemDataWeaponFields::Grade>(kWeaponGradeS);
  VTItemTest::fillUpgrades(weapon->getUpgrades(), {{0.1f, 0.0f, 1u | 2u}});
  auto* bp = static_cast<WeaponBreakpoint*>(weapon->getBreakpoints().addElement());
  bp->getFields() = {2, kWeaponBonusBaseDamageCounter, 4, 0.0f, Name32::Blank};
  data.getFields().AdditionalDamage[kDamageCounter] = 3;

  sword.setItemLevel(2);
  // Growth compounds per level: 100 x 1.1 x 1.1 = 121.
  EXPECT_EQ(data.getBaseDamage(kDamagePhysical), 121);
  // Counter damage takes no level growth: 20 + 4 from the breakpoint + 3 from the instance = 27,
  // and the same at level 20.
  EXPECT_EQ(data.getBaseDamage(kDamageCounter), 27);
  sword.setItemLevel(20);
  EXPECT_EQ(data.getBaseDamage(kDamageCounter), 27);

  // At level 0 neither growth nor the level 2 breakpoint takes part, so the cases show the
  // proficiency factor alone.
  sword.setItemLevel(0);
  struct Case
  {
    uint8_t grade;
    int32_t base;
    float additionalScale;
    int32_t proficiency;
    int32_t expected;
  };
  // The factor is 1 + (proficiency - 1) x (grade scale + additional scale), and the product is
  // truncated. Grade S at 11 gives 1 + 10 x 0.045, so 145; the extra 0.005 makes it 150; 37 x
  // 1.168 = 43.2 gives 43. Proficiency 0 counts like 1 and does not lower the damage.
  const Case cases[] = {{kWeaponGradeS, 100, 0.0f, 11, 145}, {kWeaponGradeS, 100, 0.0f, 0, 100},
                        {kWeaponGradeS, 100, 0.0f, 1, 100},  {kWeaponGradeS, 100, 0.005f, 11, 150},
                        {kWeaponGradeA, 37, 0.0f, 5, 43}};
  for (const Case& c : cases)
  {
    weapon->setDescField<&ItemDataWeaponFields::Grade>(c.grade);
    weapon->setDescField<&ItemDataWeaponFields::BaseDamagePhysical>(c.base);
    data.getFields().AdditionalAttributeScale = c.additionalScale;
    EXPECT_EQ(data.getDamageWithProficiency(kDamagePhysical, c.proficiency), c.expected)
        << int(c.grade) << " " << c.base << " " << c.proficiency;
  }

  // Seven damage types make 7 the first index past the end; it and -1 each raise one assertion and
  // answer 0.
  AssertionRecorder assertions;
  EXPECT_EQ(data.getBaseDamage(7), 0);
  EXPECT_EQ(data.getDamageWithProficiency(-1, 5), 0);
  EXPECT_EQ(assertions.count(), 2u);
}

// The instance's damage grows by the nearest single-precision grade value; the item-type
// damage's factors one unit off it would lose a point of damage at high proficiencies.
TEST_F(WeaponInstance, GameCoreLetterTheInstanceDamageGrowsByThePlainGradeScale)
{
  struct Case
  {
    uint8_t grade;
    int32_t base;
    int32_t proficiency;
    float scale;
    int32_t expected;
  };
  // The exact products are whole numbers, such as 50 x (1 + 80 x 0.045) = 230, so a factor
  // slightly too small would be truncated to one point less.
  const Case cases[] = {{kWeaponGradeS, 50, 81, 0.045f, 230}, {kWeaponGradeS, 25, 81, 0.045f, 115},
                        {kWeaponGradeA, 50, 11, 0.042f, 71},  {kWeaponGradeE, 50, 11, 0.018f, 59}};
  sword.setItemLevel(0);
  for (const Case& c : cases)
  {
    weapon->setDescField<&ItemDataWeaponFields::Grade>(c.grade);
    weapon->setDescField<&ItemDataWeaponFields::BaseDamagePhysical>(c.base);
    // Compared exactly, because EXPECT_FLOAT_EQ would also accept a neighbouring float.
    EXPECT_EQ(weapon->getAttributeScale(), c.scale) << int(c.grade);
    EXPECT_EQ(data.getDamageWithProficiency(kDamagePhysical, c.proficiency), c.expected)
        << int(c.grade) << " " << c.base << " " << c.proficiency;
  }
}

// Hero and enemy get equal proficiencies, so a difference in damage comes from the implant bonus
// alone. Without it 100 x (1 + 5 x 0.045) = 122.5 is cut to 122; with proficiency 11 it is 145.
TEST_F(WeaponInstance, DamageForWielderAddsPlayerImplantBonus)
{
  weapon->setDescField<&ItemDataWeaponFields::BaseDamagePhysical>(100);
  weapon->setDescField<&ItemDataWeaponFields::Grade>(kWeaponGradeS);
  g_ImplantBonus[kWeaponKindHandheld1] = 5.0f;
  // The callback would answer 5 for this kind as well, yet the case below expects the damage
  // without a bonus.
  g_ImplantBonus[kWeaponKindHandheld4] = 5.0f;
  // The proficiency is cut to 6 before the bonus is added. Adding first would give 6.7 + 5.5 =
  // 12.2, counted as 12, and a damage of 149.
  g_ImplantBonus[kWeaponKindMounted2] = 5.5f;

  Tessel::Core::GameObject enemy(Name32("enemy"));
  enemy.addComponent(Tessel::Core::makePtr<Tessel::Core::CharacterStatsComponent>());
  for (Tessel::Core::GameObject* wielder : {hero.get(), &enemy})
  {
    for (uint8_t kind = 0u; kind < kWeaponKindCount; ++kind)
      wielder->findComponent<Tessel::Core::CharacterStatsComponent>()->setWeaponProficiency(kind, 6.7f);
  }

  struct Case
  {
    uint8_t kind;
    bool player;
    int32_t expected;
  };
  // Proficiency 6.7 counts as 6; the player's Handheld1 bonus makes it 11, Mounted2's 11.5
  // truncates to 11; Handheld4 has no implant bonus.
  const Case cases[] = {{kWeaponKindHandheld1, true, 145},  {kWeaponKindHandheld1, false, 122},
                        {kWeaponKindHandheld4, true, 122},  {kWeaponKindMounted2, true, 145}};
  for (const Case& c : cases)
  {
    weapon->setDescField<&ItemDataWeaponFields::WeaponType>(c.kind);
    Tessel::Core::GameObject& wielder = c.player ? *hero : enemy;
    EXPECT_EQ(data.getDamage(kDamagePhysical, wielder.getComponent<Tessel::Core::CharacterStatsComponent>()), c.expected)
        << int(c.kind) << " " << c.player;
  }
  // Without a wielder the answer is 0, not the unscaled base damage of 100.
  EXPECT_EQ(data.getDamage(kDamagePhysical, Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent>()), 0);
}

// The same instance data can belong to an item whose type carries armour data. The weapon queries
// then answer 0 even though bonus fields are filled; the weight is still reduced, 10 x (1 - 0.2) =
// 8.
TEST_F(WeaponInstance, ArmourItemsAnswerOnlyWeight)
{
  ItemType armorType(Name32("item_chest"));
  ASSERT_TRUE(armorType.createAdditionalData(Name32("ItemDataArmorPiece"), nullptr));
  armorType.setWeight(10.0f);
  Tessel::Core::ItemInstance chest(&armorType);
  chest.setItemLevel(5);
  ItemInstanceDataWeapon armorData(nullptr);
  armorData.onItemInstanceSet(&chest);
  armorData.getFields().WeightReduction = 0.2f;
  armorData.getFields().AdditionalAttackSpeed = 3.0f;
  armorData.getFields().AdditionalDamage[0] = 9;
  EXPECT_EQ(armorData.getAttackPower(), 0.0f);
  EXPECT_EQ(armorData.getAttackSpeed(), 0.0f);
  EXPECT_EQ(armorData.getCriticalDamage(), 0.0f);
  EXPECT_EQ(armorData.getEnergyGeneration(), 0.0f);
  EXPECT_EQ(armorData.getStaminaConsumption(), 0.0f);
  EXPECT_EQ(armorData.getBaseDamage(kDamagePhysical), 0);
  EXPECT_EQ(armorData.getDamageWithProficiency(kDamagePhysical, 10), 0);
  EXPECT_FLOAT_EQ(armorData.getWeight(), 8.0f);
  BuffList names;
  armorData.collectBuffNames(names);
  EXPECT_EQ(names.size(), 0u);

  // With no item set there is no type to ask, so even the weight is 0.
  ItemInstanceDataWeapon orphan(nullptr);
  EXPECT_EQ(orphan.getAttackPower(), 0.0f);
  EXPECT_EQ(orphan.getWeight(), 0.0f);
}

TEST_F(WeaponInstance, BuffNamesStartWithTypeDefaults)
{
  auto* bp = static_cast<WeaponBreakpoint*>(weapon->getBreakpoints().addElement());
  bp->getFields() = {4, kWeaponBonusItemBuff, 0, 0.0f, Name32("buff_bp")};
  bp = static_cast<WeaponBreakpoint*>(weapon->getBreakpoints().addElement());
  bp->getFields() = {4, kWeaponBonusItemBuff, 0, 0.0f, Name32("buff_default")};
  // This name also comes from a breakpoint; it is listed once, in its place as a type default,
  // ahead of buff_bp.
  swordType.addDefaultBuff(Name32("buff_default"));
  sword.setItemLevel(4);
  BuffList names;
  data.collectBuffNames(names);
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], Name32("buff_default"));
  EXPECT_EQ(names[1], Name32("buff_bp"));
  // Below level 4 both breakpoints are locked and the type default alone remains.
  sword.setItemLevel(3);
  BuffList fewer;
  data.collectBuffNames(fewer);
  EXPECT_EQ(fewer.size(), 1u);
}

// Adds two registered item types and a description naming them in slots 0 and 3. Slot 1 names an
// unregistered type and slot 2 stays blank, so both kinds of empty slot are covered.
class AttachedItems : public WeaponInstance
{
protected:
  void SetUp() override
  {
    WeaponInstance::SetUp();
    // The manager is a singleton; clearing it here and in TearDown keeps item types from passing
    // between tests.
    manager->clear();
    gem = manager->addItemType(Name32("item_gem"));
    rune = manager->addItemType(Name32("item_rune"));
    desc.AttachedItemNames[0] = Name32("item_gem");
    desc.AttachedItemNames[1] = Name32("item_unknown");
    desc.AttachedItemNames[3] = Name32("item_rune");
    desc.AdditionalDamage[2] = 5;
    desc.WeightReduction = 0.5f;
    desc.EnergyGenerationBonus = 2.0f;
    // Names are resolved to item types during this call, so gem and rune have to be registered
    // first.
    ASSERT_TRUE(data.initFromDescription(&desc));
  }
  void TearDown() override
  {
    manager->clear();
    WeaponInstance::TearDown();
  }

  Tessel::Core::ItemTypeManager* manager = Tessel::Core::ItemTypeManager::getInstance();
  ItemType* gem = nullptr;
  ItemType* rune = nullptr;
  ItemInstanceDataWeaponDesc desc;
};

TEST_F(AttachedItems, SlotsComeFromDescriptionNames)
{
  const auto& slots = data.getAttachedItems();
  ASSERT_EQ(slots.size(), 4u);
  EXPECT_EQ(slots[0], gem);
  EXPECT_EQ(slots[1], nullptr);
  EXPECT_EQ(slots[2], nullptr);
  EXPECT_EQ(slots[3], rune);

  ItemInstanceDataWeaponDesc saved;
  ASSERT_TRUE(data.saveToDescription(&saved));
  EXPECT_EQ(saved.AttachedItemNames[0], Name32("item_gem"));
  // Names are saved from the resolved slots, so the unknown name is lost and comes back blank.
  EXPECT_FALSE(saved.AttachedItemNames[1].valid());
  EXPECT_EQ(saved.AttachedItemNames[3], Name32("item_rune"));
  EXPECT_EQ(saved.AdditionalDamage[2], 5);
}

// Slot -1 searches for the type; a slot from 0 to 3 addresses that slot directly. A search that
// finds nothing leaves the inventory and the bonuses as they were.
TEST_F(AttachedItems, DetachOneBySlotOrByType)
{
  AssertionRecorder assertions;
  EXPECT_FALSE(data.detachItem(nullptr, -1));
  EXPECT_FALSE(data.detachItem(&swordType, -1));
  EXPECT_TRUE(heroItems().empty());
  EXPECT_EQ(data.getDesc().WeightReduction, 0.5f);

  // A successful detach gives the item to the hero, empties its slot and resets the instance
  // bonuses, while the other attached names stay.
  EXPECT_TRUE(data.detachItem(rune, -1));
  EXPECT_EQ(heroItems(), std::vector<Name32>{Name32("item_rune")});
  EXPECT_EQ(data.getAttachedItems()[3], nullptr);
  EXPECT_EQ(data.getDesc().WeightReduction, 0.0f);
  EXPECT_EQ(data.getDesc().AdditionalDamage[2], 0);
  EXPECT_EQ(data.getDesc().AttachedItemNames[0], Name32("item_gem"));

  EXPECT_FALSE(data.detachItem(gem, 1));
  EXPECT_EQ(heroItems().size(), 1u);
  // With an explicit slot the result is false even though the gem moves to the inventory, so
  // success shows in the slot and the inventory, not in the return value.
  EXPECT_FALSE(data.detachItem(gem, 0));
  EXPECT_EQ(heroItems().size(), 2u);
  EXPECT_EQ(data.getAttachedItems()[0], nullptr);
  EXPECT_EQ(assertions.count(), 0u);

  // Slots outside the array raise one assertion each and move nothing; -1 is exempt as the search
  // value.
  for (int32_t slot : {4, 200, -2})
    EXPECT_FALSE(data.detachItem(gem, slot));
  EXPECT_EQ(assertions.count(), 3u);
  EXPECT_EQ(heroItems().size(), 2u);
}

// Items return in slot order, skipping empty slots. The slot array itself shrinks to zero, so slot
// 0 is out of range afterwards and asserts.
TEST_F(AttachedItems, DetachAllGivesEveryItemBack)
{
  data.detachAllItems();
  EXPECT_EQ(heroItems(), (std::vector<Name32>{Name32("item_gem"), Name32("item_rune")}));
  EXPECT_EQ(data.getAttachedItems().size(), 0u);
  EXPECT_EQ(data.getDesc().EnergyGenerationBonus, 0.0f);

  AssertionRecorder assertions;
  EXPECT_FALSE(data.detachItem(gem, 0));
  EXPECT_EQ(assertions.count(), 1u);
  // Loading a description gives the slots back.
  ASSERT_TRUE(data.initFromDescription(&desc));
  EXPECT_EQ(data.getAttachedItems().size(), 4u);
  EXPECT_EQ(data.getAttachedItems()[0], gem);
}

TEST(ItemInstanceDataWeaponDesc, WrittenInFieldOrder)
{
  ItemInstanceDataWeaponDesc desc;
  EXPECT_EQ(desc.getName(), Name32("ItemDataWeapon"));
  for (int32_t i = 0; i < kDamageTypeCount; ++i)
  {
    desc.AdditionalDamage[i] = i + 1;
    desc.FirstPerIndex[i] = 0.5f * static_cast<float>(i);
    // Index 0 yields negative zero, whose sign bit survives in the byte comparison.
    desc.SecondPerIndex[i] = -static_cast<float>(i);
  }
  desc.AdditionalAttributeScale = 0.01f;
  desc.AdditionalLevelScale = 0.02f;
  desc.AdditionalAttackPower = 3.0f;
  desc.AdditionalAttackSpeed = 0.25f;
  desc.StaminaConsumptionReduction = 0.125f;
  desc.WeightReduction = 0.5f;
  desc.EnergyGenerationBonus = 4.0f;
  desc.AttachedItemNames[1] = Name32("item_gem");

  VTItemTest::ByteBuilder expected;
  // The three per-type arrays are interleaved in the stream: one value from each for a damage
  // type, then the next type.
  for (int32_t i = 0; i < kDamageTypeCount; ++i)
    expected.i32(i + 1).f32(0.5f * static_cast<float>(i)).f32(-static_cast<float>(i));
  expected.f32(0.01f).f32(0.02f).f32(3.0f).f32(0.25f).f32(0.125f).f32(0.5f).f32(4.0f);
  expected.name(0u).name("item_gem").name(0u).name(0u);
  EXPECT_EQ(VTItemTest::writeDesc(desc), expected.bytes());

  ItemInstanceDataWeaponDesc read;
  ASSERT_TRUE(VTItemTest::readDesc(read, expected.bytes()));
  EXPECT_EQ(VTItemTest::writeDesc(read), expected.bytes());

  ItemInstanceDataWeapon data(&read);
  Tessel::Core::PropertyList list;
  data.addPropertiesToList(list);
  const Name32 names[] = {"AdditionalDamage",      "AdditionalAttributeScale",    "AdditionalLevelScale",
                          "AdditionalAttackPower", "AdditionalAttackSpeed",       "StaminaConsumptionReduction",
                          "WeightReduction"};
  // The whole damage array appears as one property, whose text is its first element.
  // EnergyGenerationBonus and the two other per-type arrays are stored but not listed.
  ASSERT_EQ(list.size(), std::size(names));
  for (size_t i = 0; i < list.size(); ++i)
    EXPECT_EQ(list[i].property->getName(), names[i]);
  EXPECT_EQ(data.getPropertyValue(Name32("AdditionalDamage")), "1");
  data.resetBonuses();
  ItemInstanceDataWeaponDesc reset;
  ASSERT_TRUE(data.saveToDescription(&reset));
  VTItemTest::ByteBuilder zeros;
  // Three values per damage type plus seven single floats, all zero after the reset; a float 0.0
  // has the same bytes as an integer 0.
  for (int32_t i = 0; i < kDamageTypeCount * 3 + 7; ++i)
    zeros.u32(0u);
  // The test registers no item_gem type, so that slot is unresolved and its name is saved blank.
  zeros.name(0u).name(0u).name(0u).name(0u);
  EXPECT_EQ(VTItemTest::writeDesc(reset), zeros.bytes());
}
} // namespace
