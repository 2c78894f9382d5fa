/*
 * Runs the creation of item data from a class name to a finished item. The fixture fills the
 * engine's two static providers, one for type data and one for instance data, and empties them
 * afterwards. For each key the test makes a default description, creates type data with and
 * without a description, then builds an item and checks which instance data the engine attached.
 */
#include "VTItemTestSupport.h"

#include "VTItems.h"

using namespace Vantrel;
using Tessel::Core::ItemType;
using Tessel::Foundation::Name32;

namespace
{
// The engine makes item data by name through the factories the game registers, with a
// description or (for new instances) without one.
class ItemFactories : public ::testing::Test
{
protected:
  void SetUp() override
  {
    using namespace Tessel::Core;
    types().registerFactory(new ItemTypeAdditionalDataFactory<ItemDataWeapon>(Name32("ItemDataWeapon")));
    types().registerFactory(new ItemTypeAdditionalDataFactory<ItemDataShield>(Name32("ItemDataShield")));
    types().registerFactory(new ItemTypeAdditionalDataFactory<ItemDataArmorPiece>(Name32("ItemDataArmorPiece")));
    types().registerFactory(new ItemTypeAdditionalDataFactory<ItemDataImplant>(Name32("ItemDataImplant")));
    types().registerFactory(
        new ItemTypeAdditionalDataFactory<ItemDataConstructionPlan>(Name32("ItemDataConstructionPlan")));
    types().registerFactory(new ItemTypeAdditionalDataFactory<ItemDataDroneModule>(Name32("ItemDataDroneModule")));
    // Instance factories are keyed by the name that the type data asks for, so the same key stands
    // for different classes in the two providers.
    instances().registerFactory(new ItemInstanceAdditionalDataFactory<ItemInstanceDataWeapon>(Name32("ItemDataWeapon")));
    instances().registerFactory(new ItemInstanceAdditionalDataFactory<ItemInstanceDataImplant>(Name32("ItemDataImplant")));
  }
  void TearDown() override
  {
    // Has to name every type factory registered in SetUp; a new registration there needs its key
    // in kTypeKeys too.
    for (const char* key : kTypeKeys)
      types().removeFactory(Name32(key));
    instances().removeFactory(Name32("ItemDataWeapon"));
    instances().removeFactory(Name32("ItemDataImplant"));
  }
  static Tessel::Core::ItemTypeAdditionalDataProvider& types() { return ItemType::ms_ItemTypeAdditionalDataProvider; }
  static Tessel::Core::ItemInstanceAdditionalDataProvider& instances()
  {
    return Tessel::Core::ItemInstance::ms_ItemInstanceAdditionalDataProvider;
  }

  static constexpr const char* kTypeKeys[] = {"ItemDataWeapon",  "ItemDataShield",           "ItemDataArmorPiece",
                                              "ItemDataImplant", "ItemDataConstructionPlan", "ItemDataDroneModule"};
};

TEST_F(ItemFactories, EveryClassIsMadeByItsName)
{
  // A null instanceData means that items of this type must end up without instance data.
  struct Case
  {
    const char* key;
    const char* instanceData;
  };
  // Armor pieces share the weapon's instance data, so their expected name differs from their key.
  // Shields, construction plans and drone modules have no instance factory under their names.
  const Case cases[] = {{"ItemDataWeapon", "ItemDataWeapon"},       {"ItemDataShield", nullptr},
                        {"ItemDataArmorPiece", "ItemDataWeapon"},   {"ItemDataImplant", "ItemDataImplant"},
                        {"ItemDataConstructionPlan", nullptr},      {"ItemDataDroneModule", nullptr}};
  for (const Case& c : cases)
  {
    Tessel::Core::ItemTypeAdditionalDataFactoryBase* factory = types().getFactory(Name32(c.key));
    ASSERT_NE(factory, nullptr) << c.key;
    Tessel::Core::Ptr<Tessel::Core::ObjectDesc> desc;
    factory->createDesc(desc);
    ASSERT_TRUE(desc) << c.key;
    EXPECT_EQ(desc->getName(), Name32(c.key));

    ItemType withDesc(Name32("typed"));
    ASSERT_TRUE(withDesc.createAdditionalData(Name32(c.key), desc.get())) << c.key;
    EXPECT_EQ(withDesc.getAdditionalData()->getTypeName(), Name32(c.key));
    ItemType withoutDesc(Name32("bare"));
    // A null description is valid and must still produce type data.
    ASSERT_TRUE(withoutDesc.createAdditionalData(Name32(c.key), nullptr)) << c.key;

    // Built only after withDesc has its type data, because the choice of instance data depends on
    // it.
    Tessel::Core::ItemInstance item(&withDesc);
    if (c.instanceData == nullptr)
    {
      EXPECT_FALSE(item.getAdditionalData().isValid()) << c.key;
      continue;
    }
    ASSERT_TRUE(item.getAdditionalData().isValid()) << c.key;
    EXPECT_EQ(item.getAdditionalData()->getTypeName(), Name32(c.instanceData)) << c.key;
  }
}
} // namespace
