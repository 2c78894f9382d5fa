// The shipped item data as the game reads it into the item types' reflected properties:
// weapons' requirements, speed cap, stamina and energy modifiers, class, element and combo;
// armour weight classes; implant kinds and an injectable's skill; shields and drone modules; the buffs the HUD lists;
// what worn pieces leave when cut off; and the shipped lists, which name each entry once.

#include "TesselCoreCombat.h"
#include "TesselCoreLog.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreInteractionComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantInstanceData.h"
#include "VTImplantItemData.h"
#include "VTShieldItemData.h"
#include "VTTestWorld.h"
#include "VTWeaponItemData.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace VantrelTest;

// Null stands alike for an unknown item, an item without data and data of another kind, so each
// caller asserts the result before reading it. The type names must match exactly before the
// static_cast, which checks nothing itself; the pointer is borrowed from the item type and must
// not outlive it.
template <typename T>
const T* shippedDataOf(const char* p_Item)
{
  ItemType* type = ItemTypeManager::getInstance()->getByName(Name32::fromText(p_Item));
  ItemTypeAdditionalData* data = type != nullptr ? type->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == T::getStaticTypeName() ? static_cast<const T*>(data) : nullptr;
}

// Numbers are compared through the plain description, and the grade and weapon type through the
// reflected properties, which give the value's name as text. Both views have to be right for a row
// to pass.
TEST(ShippedItemsLoader, WeaponsCarryEveryRowOfTheirData)
{
  TestWorld world;
  const struct
  {
    const char* item;
    int32_t attribute;
    float speedMax, stamina, energy, decay;
    uint8_t weaponClass, element;
    const char* combo;
    // Grade, kind and the first breakpoint's bonus type, which the data gives by their names.
    const char* grade;
    const char* kind;
    const char* firstBonus;
  } cases[] = {
    {"item_weapon_hand1_01", 1, 1.6f, 1.0f, 1.0f, 1.0f, 1u, 0u, "combo_blade_light", "E", "Handheld1", "BaseDamagePhysical"},
    {"item_weapon_hand3_01", 8, 1.2f, 1.5f, 0.8f, 1.2f, 8u, 0u, "combo_blade_heavy", "E", "Handheld3", "BaseDamagePhysical"},
    {"item_weapon_demo_blade", 3, 1.8f, 0.9f, 1.1f, 0.9f, 5u, 1u, "combo_blade_light", "D", "Handheld1", "BaseDamageFire"},
    {"item_weapon_demo_crafted", 5, 1.5f, 1.1f, 1.25f, 0.8f, 3u, 2u, "combo_blade_medium", "D", "Handheld1",
     "BaseDamageElectric"},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.item);
    const Vantrel::ItemDataWeapon* weapon = shippedDataOf<Vantrel::ItemDataWeapon>(c.item);
    ASSERT_NE(weapon, nullptr);
    const Vantrel::ItemDataWeaponDesc& desc = weapon->getDesc();
    EXPECT_EQ(desc.AttributeRequirement, c.attribute);
    EXPECT_FLOAT_EQ(desc.AttackSpeedMax, c.speedMax);
    EXPECT_FLOAT_EQ(desc.StaminaConsumeModifier, c.stamina);
    EXPECT_FLOAT_EQ(desc.EnergyGenerateModifier, c.energy);
    EXPECT_FLOAT_EQ(desc.EnergyDecayCooldownModifier, c.decay);
    EXPECT_EQ(desc.WeaponClass, c.weaponClass);
    EXPECT_EQ(desc.Element, c.element);
    EXPECT_EQ(desc.PossibleCombo, Name32(c.combo));
    EXPECT_EQ(weapon->getPropertyValue(Vantrel::ItemDataWeapon::kGradeProperty), c.grade);
    EXPECT_EQ(weapon->getPropertyValue(Name32("WeaponType")), c.kind);
    ASSERT_GT(weapon->getBreakpoints().getElementsCount(), 0u);
    EXPECT_EQ(weapon->getBreakpoints().getElement(0u)->getPropertyValue(Name32("BonusType")), c.firstBonus);
    EXPECT_GT(weapon->getUpgrades().getElementsCount(), 0u);
  }
  // The level scaling's entries keep their order and the mask bits that have no names.
  const Vantrel::ItemDataWeapon* first = shippedDataOf<Vantrel::ItemDataWeapon>("item_weapon_hand1_01");
  ASSERT_NE(first, nullptr);
  // These are not in ascending order, and they are compared by position: a loader that sorted the
  // entries would put 4 where 16 is expected, at index 2.
  const uint32_t masks[] = {1u, 2u, 16u, 8u, 4u};
  ASSERT_EQ(first->getUpgrades().getElementsCount(), std::size(masks));
  for (uint32_t i = 0u; i < std::size(masks); ++i)
    EXPECT_EQ(first->getUpgrades().getElement(i)->getAny(Name32("UpgradeMask")).getValue<uint32_t>(), masks[i]) << i;
  // Both sides are text made by the same property, so the check does not depend on how a float is
  // written out. If the loader cut 0.1 to a whole number, the stored text would be that of 0 and
  // differ.
  EXPECT_EQ(first->getBreakpoints().getElement(1u)->getPropertyValue(Name32("BonusValue")),
            first->getBreakpoints().getElement(1u)->findProperty(Name32("BonusValue"))->toValidString(
              Tessel::Foundation::NonRTTIAny(0.1f, Name32::Blank)))
      << "the attack power breakpoint keeps its fraction";
}

TEST(ShippedItemsLoader, ArmourImplantsShieldsAndDroneModules)
{
  TestWorld world;
  const Vantrel::ItemDataArmorPiece* head = shippedDataOf<Vantrel::ItemDataArmorPiece>("item_armor_demo_set_head");
  const Vantrel::ItemDataArmorPiece* leg = shippedDataOf<Vantrel::ItemDataArmorPiece>("item_armor_demo_set_leg");
  ASSERT_NE(head, nullptr);
  ASSERT_NE(leg, nullptr);
  EXPECT_EQ(head->getDesc().ArmorType, 1u) << "Medium";
  EXPECT_EQ(leg->getDesc().ArmorType, 0u) << "Light";
  EXPECT_GT(head->getDesc().DamageReductionPhysical, 0.0f);

  const Vantrel::ItemDataImplant* sensor = shippedDataOf<Vantrel::ItemDataImplant>("item_implant_demo_sensor");
  ASSERT_NE(sensor, nullptr);
  EXPECT_EQ(sensor->getDesc().ImplantGroup, 2u) << "HUD";
  EXPECT_EQ(sensor->getDesc().ImplantType, 8u) << "LootProximityAlert";

  // The injectable's kind and count, and the skill its quick slot runs: the slot reads it from
  // a new instance's implant data, which takes it from the item type.
  const Vantrel::ItemDataImplant* injector = shippedDataOf<Vantrel::ItemDataImplant>("item_implant_demo_injector");
  ASSERT_NE(injector, nullptr);
  EXPECT_EQ(injector->getDesc().ImplantGroup, 4u) << "Injectables";
  EXPECT_EQ(injector->getDesc().ImplantType, 1u) << "InjectibleSkill";
  EXPECT_EQ(injector->getDesc().NumberOfInjections, 2u);
  Ptr<ItemInstance> injection(new ItemInstance(ItemTypeManager::getInstance()->getByName(Name32("item_implant_demo_injector"))));
  const auto* injectionData = dynamic_cast<const Vantrel::ItemInstanceDataImplant*>(injection->getAdditionalData().getLive());
  // dynamic_cast passes a null through as null, so this one check covers both an instance without
  // data and one whose data is of another class.
  ASSERT_NE(injectionData, nullptr);
  EXPECT_EQ(injectionData->getItemSkillName(), Name32(0x9C9C14B5u));

  const Vantrel::ItemDataShield* shield = shippedDataOf<Vantrel::ItemDataShield>("item_shield_demo_buckler");
  ASSERT_NE(shield, nullptr);
  EXPECT_FLOAT_EQ(shield->getDesc().DurabilityBase, 300.0f);
  EXPECT_EQ(shield->getDesc().ShieldFlags, 3u);

  EXPECT_NE(ItemTypeManager::getInstance()->getByName(Name32(0x754F089Au)), nullptr)
      << "the drone's ammunition, written by its hash";

  // Flags are spelled as the bits they join: 1 | 256 is 257 for the shot, 1 | 2 is 3 for the beam,
  // 16 | 4 is 20 for the grenade and 32 | 128 is 160 for the hover. They are compared whole, so an
  // extra bit fails as much as a missing one.
  const struct
  {
    const char* item;
    uint32_t flags;
    const char* first;
    const char* loop;
    uint32_t ammo;
    float minimumDuration;
  } modules[] = {
    {"item_drone_module_demo_shot", 1u | 256u, "drone_demo_shot", "", 1u, 1.0f},
    {"item_drone_module_demo_beam", 1u | 2u, "drone_demo_beam_start", "drone_demo_beam_loop", 1u, 3.0f},
    {"item_drone_emp_grenade", 16u | 4u, "drone_demo_emp_grenade", "", 0u, 0.0f},
    // The hover is back in its case before the beam's slot is pressed in the drone run.
    {"item_drone_module_demo_hover", 32u | 128u, "drone_demo_hover", "", 0u, 1.5f},
  };
  for (const auto& m : modules)
  {
    SCOPED_TRACE(m.item);
    const Vantrel::ItemDataDroneModule* module = shippedDataOf<Vantrel::ItemDataDroneModule>(m.item);
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->getDesc().DroneModuleFlags, m.flags);
    EXPECT_EQ(module->getDesc().DroneSkillName, Name32(m.first));
    EXPECT_EQ(module->getDesc().DroneSkillLoopName, m.loop[0] != '\0' ? Name32(m.loop) : Name32());
    EXPECT_EQ(module->getDesc().DroneSkillRequiredAmmo, m.ammo);
    EXPECT_FLOAT_EQ(module->getDesc().DroneSkillMinimumDuration, m.minimumDuration);
  }
  const Vantrel::ItemDataDroneModule* hover = shippedDataOf<Vantrel::ItemDataDroneModule>("item_drone_module_demo_hover");
  ASSERT_NE(hover, nullptr);
  EXPECT_EQ(hover->getDesc().OwnerOffsetPosition, glm::vec3(0.0f, 150.0f, 0.0f));
}

// What a worn piece leaves when its body part is cut off: the guard bracer its broken part, the
// blade an arm held the blade itself; a piece the data gives no drop item leaves nothing. The
// severable demo enemy's right arm, made from its description, comes off at any draw and yields
// its own loot type besides.
TEST(ShippedItemsLoader, GearPiecesNameWhatTheyLeaveWhenCutOff)
{
  TestWorld world;
  const struct
  {
    const char* item;
    Name32 drop;
  } cases[] = {
    {"item_armor_demo_guard_arm", Name32("item_broken_demo_arm")},
    {"item_weapon_demo_blade", Name32("item_weapon_demo_blade")},
    {"item_armor_demo_set_arm", Name32::Blank},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.item);
    const ItemType* type = ItemTypeManager::getInstance()->getByName(Name32(c.item));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getDropItemName(), c.drop);
    // A blank drop passes without a lookup; a named one must also be a known item type, or the
    // cut-off piece would name something that cannot be found.
    EXPECT_TRUE(!c.drop.valid() || ItemTypeManager::getInstance()->getByName(c.drop) != nullptr);
  }
  const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(Name32("char_demo_severable"));
  ASSERT_NE(desc, nullptr);
  // The arm below is a raw pointer to a child of this object, so the Ptr has to stay in scope
  // until the last check.
  const Ptr<GameObject> enemy = SpecialGameplayObjectsManager::createObject(*desc);
  GameObject* arm = enemy->getChildByName(Name32(0xAAA4A62Fu));
  ASSERT_NE(arm, nullptr);
  ASSERT_NE(arm->findComponent<CombatGearPieceComponent>(), nullptr);
  EXPECT_FLOAT_EQ(arm->findComponent<CombatGearPieceComponent>()->getDismembermentThreshold(), 0.0f);
  ASSERT_NE(arm->findComponent<InventoryComponent>(), nullptr);
  EXPECT_EQ(arm->findComponent<InventoryComponent>()->getInitialLootTypeName(), Name32("loot_demo_severed_arm"));
  EXPECT_NE(arm->findComponent<InteractionComponent>(), nullptr);
}

TEST(ShippedItemsLoader, SetAndClassBuffsAreListedInTheHud)
{
  TestWorld world;
  for (const char* name : {"buff_demo_armor_set_half", "buff_demo_armor_set_full", "0x7C01B1D3"})
  {
    SCOPED_TRACE(name);
    // The third entry is a hash written as text, so the names are turned into a Name32 by fromText
    // and not by the constructor that plain names elsewhere go through.
    const BuffManager::Buff* buff = BuffManager::getBuffByName(Name32::fromText(name));
    ASSERT_NE(buff, nullptr);
    EXPECT_TRUE(buff->shownInHud);
    EXPECT_EQ(buff->imageSetName, Name32("vt_ui_items"));
    EXPECT_TRUE(buff->imageName.valid());
  }
}
// An item file beside the shipped game, read as the start-up reads the item types: what each
// row gives is set through the item data's properties and arrays, and what the data cannot take
// is reported with the item's name.
TEST(ShippedItemsLoader, RowsAreReadThroughTheDataAndWhatItCannotTakeIsNamed)
{
  TestWorld world;
  Tessel::Renderer::Testing::TemporaryDirectory directory("vantrel-item-rows");
  const std::string root = directory.path("") + "/";
  std::filesystem::create_directories(root + "bin");
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the load reads it. The first weapon row mixes one value that cannot be taken (Ice)
  // with valid ones, so the checks below also show that a bad value does not cost the row its
  // others.
  std::ofstream(root + "bin/ItemTypeManager.bin") << R"({"itemTypes": [
    {"name": "item_rows_weapon", "flags": 1, "weapon": {"grade": "S", "weaponType": 7,
      "upgrades": [{"baseIncrease": 0.2, "curve": -123, "mask": 28}],
      "breakpoints": [{"level": 2, "bonusType": "ItemBuff", "object": "buff_rows"}, {"level": 3, "bonusType": "BaseDamageFire", "int": 7}],
      "properties": {"0xB3DA3CD2": "HeavySharp", "0x5E5227D0": "Ice"}}},
    {"name": "item_rows_bad_weapon", "flags": 1, "weapon": {"grade": "s", "weaponType": 10,
      "breakpoints": [{"level": 1, "bonusType": "DamageReductionFire", "int": 3}]}},
    {"name": "item_rows_armor", "flags": 16, "armor": {"breakpoints": [{"level": 1, "bonusType": "ItemBuff", "object": "buff_rows"}],
      "properties": {"ArmorType": "heavy", "0xBA506BD0": "NanoHeavy"}}},
    {"name": "item_rows_shield", "flags": 0, "shield": {"properties": {"ShieldFlags": "TriggerHitEvent | Shiny", "Shine": 1}}},
    {"name": "item_rows_module", "flags": 0, "droneModule": {"properties": {"DroneModuleFlags": 17}}}]})";
  const char* const previousRoot = Application::ms_GameRootPath;
  // Only the character pointer is kept, so root must stay alive and unchanged until the old path
  // is back.
  Application::ms_GameRootPath = root.c_str();
  std::vector<std::string> reports;
  // The listener holds a reference to reports, so it has to be taken off again while that vector
  // exists.
  const Log::Listener previousListener = LogManager::getDefaultLog()->setListener([&reports](const LogEntry& p_Entry) {
    // Just level 2 entries that mention an item_rows item are kept, because the total is compared
    // at the end and other log lines would upset it.
    if (p_Entry.level == 2 && p_Entry.text.find("item_rows") != Tessel::Foundation::String::npos)
      reports.emplace_back(p_Entry.text.c_str());
  });
  // The handler below captures nothing, so it needs a static to write to. A static keeps its
  // contents when the test is repeated in one process, hence the clear.
  static std::vector<std::string> s_Assertions;
  s_Assertions.clear();
  const auto previousHandler = Tessel::Foundation::Assert::setFatalAssertionHandler(
    [](const Tessel::Foundation::Assert::FatalAssertionReport& p_Report) { s_Assertions.push_back(p_Report.message); });
  world.module->loadSpecialObjectData();
  // The three globals are restored before the first ASSERT: a failing ASSERT returns at once and
  // would leave them pointing at locals that are gone and at this test's handler.
  Tessel::Foundation::Assert::setFatalAssertionHandler(previousHandler);
  LogManager::getDefaultLog()->setListener(previousListener);
  Application::ms_GameRootPath = previousRoot;

  const Vantrel::ItemDataWeapon* weapon = shippedDataOf<Vantrel::ItemDataWeapon>("item_rows_weapon");
  ASSERT_NE(weapon, nullptr);
  // Grades count from 0 in the order Z, E, D, C, B, A, S, so S is 6.
  EXPECT_EQ(weapon->getDesc().Grade, 6u) << "S";
  EXPECT_EQ(weapon->getDesc().WeaponType, 7u) << "a number below the count names its value";
  EXPECT_EQ(weapon->getDesc().WeaponClass, 9u) << "HeavySharp";
  ASSERT_EQ(weapon->getUpgrades().getElementsCount(), 1u);
  EXPECT_EQ(weapon->getUpgrades().getElement(0u)->getAny(Name32("UpgradeMask")).getValue<uint32_t>(), 28u);
  Vantrel::BuffList buffs;
  // Level 3 covers both breakpoints, at 2 and 3, but just the ItemBuff one holds a buff, so one
  // name is expected.
  weapon->collectBuffNames(buffs, 3);
  ASSERT_EQ(buffs.size(), 1u);
  EXPECT_EQ(buffs[0], Name32("buff_rows"));
  // The 1 is Fire, which follows NoElement in the element names, and 3 is the level of the fire
  // breakpoint. Only a value above 0 is asked for, so the check is not tied to the exact 7 in the
  // row.
  EXPECT_GT(weapon->getBreakpointDamageBonus(1, 3), 0u) << "the fire breakpoint's whole number";

  const Vantrel::ItemDataWeapon* bad = shippedDataOf<Vantrel::ItemDataWeapon>("item_rows_bad_weapon");
  ASSERT_NE(bad, nullptr);
  // Compared with a freshly made description and not a literal, so the check still holds if the
  // default grade changes. The row gives the grade as 's', and names have to match in case.
  EXPECT_EQ(bad->getDesc().Grade, Vantrel::ItemDataWeaponDesc().Grade) << "an unknown name keeps the value";
  EXPECT_EQ(bad->getDesc().WeaponType, Vantrel::ItemDataWeaponDesc().WeaponType) << "a number past the names too";
  const Vantrel::ItemDataArmorPiece* armor = shippedDataOf<Vantrel::ItemDataArmorPiece>("item_rows_armor");
  ASSERT_NE(armor, nullptr);
  EXPECT_EQ(armor->getDesc().ArmorType, Vantrel::ItemDataArmorPieceDesc().ArmorType) << "names are case-sensitive";
  // The rejected ArmorType stands beside this property in the same row, so one bad value must not
  // stop the other from being read.
  EXPECT_EQ(armor->getDesc().ServoClass, 8u) << "NanoHeavy";
  Vantrel::BuffList armorBuffs;
  armor->collectBuffNames(armorBuffs, 1);
  ASSERT_EQ(armorBuffs.size(), 1u) << "the armour's item buff is its value 6, not the weapon's 7";
  const Vantrel::ItemDataShield* shield = shippedDataOf<Vantrel::ItemDataShield>("item_rows_shield");
  ASSERT_NE(shield, nullptr);
  EXPECT_EQ(shield->getDesc().ShieldFlags, 1u) << "the flags it knows";
  const Vantrel::ItemDataDroneModule* module = shippedDataOf<Vantrel::ItemDataDroneModule>("item_rows_module");
  ASSERT_NE(module, nullptr);
  // 17 is 16 | 1, so a loader that took the number would give 17 here and not 1.
  EXPECT_EQ(module->getDesc().DroneModuleFlags, 1u) << "a number is no text of the mask: the default stays";

  const struct
  {
    const char* item;
    const char* text;
  } expected[] = {
    {"item_rows_weapon", "'Ice' is no value of '0x5E5227D0' (NoElement, Fire, Lightning, Poison, Nano); it keeps 'NoElement'"},
    {"item_rows_bad_weapon", "'s' is no value of 'grade' (Z, E, D, C, B, A, S)"},
    {"item_rows_bad_weapon", "'10' is no value of 'weaponType'"},
    {"item_rows_bad_weapon", "breakpoints row 0: 'DamageReductionFire' is no value of 'bonusType'"},
    {"item_rows_armor", "'heavy' is no value of 'ArmorType' (Light, Medium, Heavy); it keeps 'Light'"},
    {"item_rows_shield", "'TriggerHitEvent | Shiny' is no value of 'ShieldFlags'"},
    {"item_rows_shield", "has no property 'Shine' to read"},
    {"item_rows_module", "'DroneModuleFlags' takes the names of its flags, not a number"},
  };
  for (const auto& e : expected)
  {
    SCOPED_TRACE(e.text);
    // One report has to hold both the quoted item name and the text. Exactly 1 is expected, so a
    // value reported twice fails as well as one passed over in silence.
    EXPECT_EQ(std::count_if(reports.begin(), reports.end(),
                            [&e](const std::string& p_Report) {
                              return p_Report.find(std::string("'") + e.item + "'") != std::string::npos &&
                                     p_Report.find(e.text) != std::string::npos;
                            }),
              1);
  }
  // An equal total means that no further report about these items slipped in.
  EXPECT_EQ(reports.size(), std::size(expected));
  // The enumerations report each name they do not know themselves.
  EXPECT_EQ(std::count(s_Assertions.begin(), s_Assertions.end(), "Enum value not found: Ice"), 1);
  EXPECT_EQ(std::count(s_Assertions.begin(), s_Assertions.end(), "Enum value not found: heavy"), 1);
  // The manager is global and now holds this test's rows, so it is emptied last; the data pointers
  // above are borrowed from its types and are not used after this.
  ItemTypeManager::getInstance()->clear();
}

// The loaders keep the first row of a name and pass over any later one: a list that names an
// entry twice (two branches' rows of one item kept side by side) silently loses the later row.
TEST(ShippedItemsLoader, EachShippedListNamesAnEntryOnce)
{
  TestWorld world;
  const struct
  {
    const char* file;
    const char* list;
  } lists[] = {
    {"ItemTypeManager.bin", "itemTypes"}, {"ItemTypeManager.bin", "itemSets"},    {"ItemTypeManager.bin", "buffs"},
    {"SkillManager.bin", "skills"},       {"SkillManager.bin", "skillSelectors"}, {"AIBehaviorManager.bin", "behaviors"},
  };
  for (const auto& l : lists)
  {
    SCOPED_TRACE(std::string(l.file) + " " + l.list);
    rapidjson::Document document;
    // The raw file is checked, since a manager that passed over a duplicate no longer shows it.
    ASSERT_TRUE(Vantrel::VantrelAppModule::readDataFile(l.file, document));
    // The order matters: a member can be looked up only in an object, and RapidJSON's operator[]
    // asserts on a name that is not there.
    ASSERT_TRUE(document.IsObject() && document.HasMember(l.list) && document[l.list].IsArray());
    // Made anew for each list, so an item and a buff may share a name; the value keeps the
    // spelling met first for the message.
    std::map<uint32_t, std::string> seen;
    for (const rapidjson::Value& entry : document[l.list].GetArray())
    {
      if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString())
        continue;
      const std::string name = entry["name"].GetString();
      // The key is the hash, so a name and the same name written as its hash count as one entry.
      // emplace leaves an existing key alone: for a repeated one, second is false and first points
      // at the earlier entry, which the message then quotes.
      const auto added = seen.emplace(Name32::fromText(name.c_str()).getHash(), name);
      EXPECT_TRUE(added.second) << "'" << name << "' is listed again (first as '" << added.first->second << "')";
    }
  }
}
} // namespace
