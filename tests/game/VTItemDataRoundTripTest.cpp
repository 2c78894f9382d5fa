// Item types made through the factories the game module registers carry the game's item data,
// and their descriptions survive the engine serializer.

#include "TesselCoreItem.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "VTItems.h"
#include "VTTestWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace VantrelTest;
using Bytes = std::vector<uint8_t>;

// Returns the serialized bytes by value, so they outlive the writer and can be compared with a
// later write of the same data.
Bytes write(ObjectDesc& p_Desc)
{
  MemoryWriteSerializer writer;
  p_Desc.serialize(writer);
  return writer.getData();
}

// Every listed property of the data as text, in list order.
std::vector<std::string> propertyTexts(ItemTypeAdditionalData& p_Data)
{
  PropertyList list;
  p_Data.addPropertiesToList(list);
  std::vector<std::string> texts;
  // Each text has the form name=value, so a failed comparison shows which property differs.
  for (const PropertyEntry& entry : list)
    texts.push_back(std::string(entry.property->getName().c_str()) + "=" + entry.property->get(&p_Data).c_str());
  return texts;
}

class ItemDataRoundTrip : public ::testing::Test
{
protected:
  // TearDown runs before the fixture's members are destroyed, so the item types are cleared while
  // the world still exists.
  void TearDown() override { ItemTypeManager::getInstance()->clear(); }

  // The world member has to exist first, since the module registers these factories. Callers use
  // the result unchecked, so the key must be a registered one.
  static ItemTypeAdditionalDataFactoryBase* factory(const char* p_Key)
  {
    return ItemType::ms_ItemTypeAdditionalDataProvider.getFactory(Name32(p_Key));
  }

  TestWorld world;
};

TEST_F(ItemDataRoundTrip, FactoryProductsCarryTheGameData)
{
  // A weapon description with values of its own, made by the registered factory.
  Ptr<ObjectDesc> desc;
  factory("ItemDataWeapon")->createDesc(desc);
  auto* weaponDesc = dynamic_cast<Vantrel::ItemDataWeaponDesc*>(desc.get());
  ASSERT_NE(weaponDesc, nullptr);
  // Values set on the description before the data is made from it, so the checks below show that
  // creation reads the description.
  weaponDesc->BaseDamagePhysical = 100;
  weaponDesc->Grade = Vantrel::kWeaponGradeS;
  // addElementDesc returns a general description that belongs to the list; the cast only gives
  // access to the upgrade's own fields.
  static_cast<Vantrel::ItemUpgradeDesc*>(weaponDesc->Upgrades.addElementDesc())->fields = {0.1f, 0.0f, 1u};

  ItemType* sword = ItemTypeManager::getInstance()->addItemType(Name32("item_sword"));
  ASSERT_TRUE(sword->createAdditionalData(Name32("ItemDataWeapon"), desc.get()));
  sword->setWeight(4.0f);
  auto* weapon = dynamic_cast<Vantrel::ItemDataWeapon*>(sword->getAdditionalData().getLive());
  ASSERT_NE(weapon, nullptr);
  EXPECT_EQ(weapon->getPropertyValue(Name32("BaseDamagePhysical")), "100");
  EXPECT_EQ(weapon->getUpgrades().getElementsCount(), 1u);
  EXPECT_EQ(weapon->getDamage(Vantrel::kDamagePhysical, 11, 2), 166);

  // Its items carry the weapon instance data, attached to the item.
  ItemInstance item(sword);
  item.setItemLevel(2);
  auto* instanceData = dynamic_cast<Vantrel::ItemInstanceDataWeapon*>(item.getAdditionalData().getLive());
  ASSERT_NE(instanceData, nullptr);
  // The data refers back to this very item by address, not to a copy.
  EXPECT_EQ(instanceData->getItemInstance(), &item);
  EXPECT_EQ(instanceData->getBaseDamage(Vantrel::kDamagePhysical), 121);
  // The weight was set on the item type, after its data was created, and is read here through the
  // item's instance data.
  EXPECT_FLOAT_EQ(instanceData->getWeight(), 4.0f);
}

// Takes each kind of data through the whole path: live data, description, bytes, second
// description, second live data, and bytes again.
TEST_F(ItemDataRoundTrip, DescriptionsSurviveTheSerializer)
{
  struct Case
  {
    const char* key;
    // Null for both property and value means the data goes round with its defaults only.
    const char* property;
    const char* value;
  };
  const Case cases[] = {{"ItemDataWeapon", "AttackSpeedMax", "3.5"},
                        {"ItemDataShield", "ShieldFlags", "TriggerHitEvent|ForceRecoil"},
                        {"ItemDataArmorPiece", "ArmorType", "Heavy"},
                        {"ItemDataImplant", "ImplantGroup", "HUD"},
                        {"ItemDataConstructionPlan", nullptr, nullptr},
                        {"ItemDataDroneModule", "DroneModuleFlags", "TargetRequired|Consumable"}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.key);
    Ptr<ObjectDesc> desc;
    factory(c.key)->createDesc(desc);
    // Both types live in one manager, so the suffix keeps them apart: ItemDataWeapon_a is the
    // original and ItemDataWeapon_b the copy.
    ItemType* original = ItemTypeManager::getInstance()->addItemType(Name32((std::string(c.key) + "_a").c_str()));
    ASSERT_TRUE(original->createAdditionalData(Name32(c.key), desc.get()));
    ItemTypeAdditionalData& data = *original->getAdditionalData().getLive();
    if (c.property != nullptr)
    {
      // Set on the live data after creation, so desc does not hold the value and only
      // saveToDescription can carry it on.
      ASSERT_TRUE(data.setPropertyValue(Name32(c.property), c.value));
    }

    // Saved into a fresh description, written, read into another one, made into new data.
    Ptr<ObjectDesc> saved(data.createDescriptionObject());
    ASSERT_TRUE(data.saveToDescription(saved.get()));
    const Bytes bytes = write(*saved);
    Ptr<ObjectDesc> read;
    factory(c.key)->createDesc(read);
    // The reader is given a pointer and a size, so bytes has to stay alive while it reads.
    MemoryReadSerializer reader(bytes.data(), bytes.size());
    read->serialize(reader);
    ASSERT_FALSE(reader.hasFailed());
    // Reading must use up exactly what was written; leftover bytes mean that the two directions
    // disagree about the layout.
    EXPECT_EQ(reader.getBytesLeft(), 0u);
    // The name is copied by hand, so this test does not show whether the stream carries it.
    read->setName(saved->getName());

    ItemType* copy = ItemTypeManager::getInstance()->addItemType(Name32((std::string(c.key) + "_b").c_str()));
    ASSERT_TRUE(copy->createAdditionalData(Name32(c.key), read.get()));
    ItemTypeAdditionalData& copied = *copy->getAdditionalData().getLive();
    EXPECT_EQ(propertyTexts(copied), propertyTexts(data));
    if (c.property != nullptr)
    {
      // Checked against the literal as well, since the two lists would also agree if the value had
      // been lost before saving.
      EXPECT_EQ(copied.getPropertyValue(Name32(c.property)), c.value);
    }
    Ptr<ObjectDesc> resaved(copied.createDescriptionObject());
    ASSERT_TRUE(copied.saveToDescription(resaved.get()));
    // Equal bytes also cover description content that is not listed as a property.
    EXPECT_EQ(write(*resaved), bytes);
  }
}
} // namespace
