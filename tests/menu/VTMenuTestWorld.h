/*
 * Builds a small game world before each test and takes it down afterwards, so that menu code
 * reading global managers and the installed context finds known data. SetUp goes from data
 * factories to item types, then to the game objects and last to the context, because later stages
 * look up what earlier ones put in place. Types, factories, the quest and the installed context
 * pointer are process-wide state, while the objects and the context itself belong to the fixture.
 * Tests change the world through the short helpers and read back quantities or the scrap counter.
 */
#pragma once
// A small world for the menu's rules: item types with their data (a weapon, an arm armour
// piece, an implant, a plan for the arm piece, the drone ammunition and two of its packs, a
// stackable consumable), a player with inventory, stats and combat gear, and a trader with
// stock and a buy-back child. The menu context is filled by hand and made the module's.

#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreQuest.h"
#include "VTArmorItemData.h"
#include "VTDroneModuleItemData.h"
#include "VTImplantItemData.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITradeRules.h"
#include "VTWeaponItemData.h"

#include <gtest/gtest.h>

namespace VTMenuTest
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

inline const Name32 kWeapon("menu_test_weapon");
inline const Name32 kArm("menu_test_arm");
inline const Name32 kImplant("menu_test_implant");
inline const Name32 kArmPlan("menu_test_arm_plan");
inline const Name32 kConsumable("menu_test_consumable");
inline const Name32 kPack10(0x18895804u);
inline const Name32 kPack20(0x188a5843u);

class MenuWorld : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // createAdditionalData is given a factory's name, so the factories have to be registered
    // before the types below ask for them. TearDown removes the same four names; a new kind of
    // data needs its name in both places.
    auto& provider = ItemType::ms_ItemTypeAdditionalDataProvider;
    provider.registerFactory(new ItemTypeAdditionalDataFactory<Vantrel::ItemDataWeapon>(Name32("ItemDataWeapon")));
    provider.registerFactory(new ItemTypeAdditionalDataFactory<Vantrel::ItemDataArmorPiece>(Name32("ItemDataArmorPiece")));
    provider.registerFactory(new ItemTypeAdditionalDataFactory<Vantrel::ItemDataImplant>(Name32("ItemDataImplant")));
    provider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataConstructionPlan>(Name32("ItemDataConstructionPlan")));
    ItemTypeManager& types = *ItemTypeManager::getInstance();
    types.clear();

    ItemType* weapon = types.addItemType(kWeapon, Vantrel::VTHelper::kItemFlagWeapon);
    Vantrel::ItemDataWeaponDesc weaponDesc;
    weaponDesc.MaxUpgradeMaterialCost = 3;
    weaponDesc.CraftingMaterialCost = 40;
    // A failed ASSERT leaves SetUp at once. GoogleTest then skips the test body but still runs
    // TearDown, which has to cope with a half-built world.
    ASSERT_TRUE(weapon->createAdditionalData(Name32("ItemDataWeapon"), &weaponDesc));
    weapon->setValue(200);

    ItemType* arm = types.addItemType(kArm, Vantrel::VTHelper::kItemFlagArms);
    Vantrel::ItemDataArmorPieceDesc armDesc;
    armDesc.CraftingCost = 300;
    armDesc.CraftingMaterialCost = 25;
    ASSERT_TRUE(arm->createAdditionalData(Name32("ItemDataArmorPiece"), &armDesc));

    ItemType* implant = types.addItemType(kImplant, Vantrel::VTHelper::kItemFlagImplant);
    Vantrel::ItemDataImplantDesc implantDesc;
    implantDesc.CraftingCost = 150;
    implantDesc.MaxUpgradeMaterialCost = 4;
    ASSERT_TRUE(implant->createAdditionalData(Name32("ItemDataImplant"), &implantDesc));

    ItemType* plan = types.addItemType(kArmPlan, Vantrel::VTHelper::kItemFlagConstructionPlan);
    Vantrel::ItemDataConstructionPlanDesc planDesc;
    planDesc.ItemTypeName = kArm;
    ASSERT_TRUE(plan->createAdditionalData(Name32("ItemDataConstructionPlan"), &planDesc));
    plan->setValue(80);

    // Flags of 0 match no item category, so a flag test cannot pick out the ammunition or its
    // packs; they are known by name.
    for (Name32 name : {Vantrel::VTHelper::kDroneAmmoItem, kPack10, kPack20})
    {
      ItemType* ammo = types.addItemType(name, 0u);
      ammo->setStackable(true);
      ammo->setStackLimit(100u);
      ammo->setValue(10);
    }
    ItemType* consumable = types.addItemType(kConsumable, Vantrel::VTHelper::kItemFlagConsumable);
    consumable->setStackable(true);
    consumable->setValue(5);
    for (const char* word : Vantrel::UINext::kMaterialCategoryWords)
    {
      for (int tier = 1; tier <= 20; ++tier)
      {
        // The fixed text, two digits and the terminator take 23 of the 64 characters, which leaves
        // 41 for the word. A longer word would cut into the tier at the end, and several tiers
        // could then share one name. The padding is part of the name: tier 3 ends in tier_03.
        char name[64];
        std::snprintf(name, sizeof(name), "item_material_%s_tier_%02d", word, tier);
        // A material's type carries its tier as its item level, as the shipped data does.
        ItemType* material = types.addItemType(Name32(name), Vantrel::VTHelper::kItemFlagMaterial);
        material->setStackable(true);
        material->setItemLevel(tier);
      }
    }

    player = makeObject("player");
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new CombatGearComponent()));
    trader = makeObject("trader");
    // Not attached to the trader as a child object; here the context alone ties the two together.
    buyBack = makeObject("trader_buyback");
    context.player = player.get();
    context.playerInventory = player->getComponent<InventoryComponent>();
    context.playerStats = player->getComponent<CharacterStatsComponent>();
    context.playerGear = player->getComponent<CombatGearComponent>();
    context.trader = trader.get();
    context.traderInventory = trader->getComponent<InventoryComponent>();
    context.buyBackInventory = buyBack->getComponent<InventoryComponent>();
    // Comes after the material types and the inventories are in place.
    context.collectMaterialItems();
    Vantrel::UINext::setMenuContext(&context);
    // TearDown leaves this quest in its manager, so writing 0 here is what lets techScrapSpent()
    // count from nothing in each test.
    QuestManager::getInstance()->add(Name32(0xf1812150u))->setCustomVariableFloat(Name32(0x2354afaeu), 0.0f);
  }
  void TearDown() override
  {
    // The context is a member of this fixture, so the global pointer has to go before the fixture
    // is destroyed.
    Vantrel::UINext::setMenuContext(nullptr);
    ItemTypeManager::getInstance()->clear();
    auto& provider = ItemType::ms_ItemTypeAdditionalDataProvider;
    for (const char* name : {"ItemDataWeapon", "ItemDataArmorPiece", "ItemDataImplant", "ItemDataConstructionPlan"})
      provider.removeFactory(Name32(name));
  }

  static Ptr<GameObject> makeObject(const char* p_Name)
  {
    Ptr<GameObject> object(new GameObject(Name32(p_Name)));
    object->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    return object;
  }
  // Dereferences without a check: the object must carry an inventory, as those from makeObject do.
  InventoryComponent& inventoryOf(const Ptr<GameObject>& p_Object) { return *p_Object->findComponent<InventoryComponent>(); }
  InventoryComponent& playerInventory() { return inventoryOf(player); }
  InventoryComponent& stock() { return inventoryOf(trader); }
  InventoryComponent& buyBackStock() { return inventoryOf(buyBack); }
  CharacterStatsComponent& stats() { return *player->findComponent<CharacterStatsComponent>(); }
  void setPools(float p_Carried, float p_Banked)
  {
    stats().setCurrentExperience(p_Carried);
    stats().setBankedExperience(p_Banked);
  }
  Ptr<ItemInstance> addTo(InventoryComponent& p_Inventory, Name32 p_Type, uint32_t p_Quantity, int32_t p_Level)
  {
    return p_Inventory.addItem(p_Type, p_Quantity, false, false, false, false, 1.0f, p_Level, -1, 0);
  }
  // Sums over separate stacks, so 250 rounds held as 100, 100 and 50 give 250; a type that is not
  // held gives 0.
  uint32_t quantityOf(const InventoryComponent& p_Inventory, Name32 p_Type)
  {
    uint32_t total = 0u;
    for (const Ptr<ItemInstance>& item : p_Inventory.getItems())
      total += item->getItemTypeName() == p_Type ? item->getQuantity() : 0u;
    return total;
  }
  float techScrapSpent() { return QuestManager::getInstance()->getByName(Name32(0xf1812150u))->getCustomVariableFloat(Name32(0x2354afaeu)); }

  Ptr<GameObject> player;
  Ptr<GameObject> trader;
  Ptr<GameObject> buyBack;
  Vantrel::UINext::MenuContext context;
};
} // namespace VTMenuTest
