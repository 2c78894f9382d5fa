// Helmet and player model visibility: the helmet setting per level, the empty head slot,
// heads that are left untouched, and whether the player's model is shown.

#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "VTActionStateWorld.h"
#include "VTArmorItemData.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;

// The preset numbers in the case tables index this array: 0 is always, 1 is combat zones and 2 is
// never.
const char* const kPresets[] = {"HelmetOnAlways", "HelmetOnCombatZones", "HelmetOnNever"};

// Gives the player a head gear child that carries the armour piece and the morph mesh, with the
// helmet part and the helmet models as its own children. The raw pointers are borrowed: the
// player's object tree keeps the objects alive, so they are valid as long as the World is.
struct HelmetWorld
{
  World world;
  // Bound to a member of world, which therefore has to be declared first.
  Vantrel::NextMainGameState& state = *world.state;
  GameObject* head = nullptr;
  MorphMeshComponent* morph = nullptr;
  CombatGearPieceComponent* piece = nullptr;
  std::vector<GameObject*> models;

  // The head gear with its helmet part and two helmet models (shown or hidden to start with).
  explicit HelmetWorld(bool p_HelmetChild = true, uint32_t p_ModelCount = 2u)
  {
    // The provider is static, and wear() needs this factory to create the armour data, so it is
    // registered before any item is worn and removed again in the destructor.
    ItemType::ms_ItemTypeAdditionalDataProvider.registerFactory(
        new ItemTypeAdditionalDataFactory<Vantrel::ItemDataArmorPiece>(Name32("ItemDataArmorPiece")));
    Ptr<GameObject> gear(new GameObject(Name32("head")));
    piece = new CombatGearPieceComponent();
    gear->addComponent(Ptr<GameObjectComponent>(piece));
    morph = new MorphMeshComponent();
    gear->addComponent(Ptr<GameObjectComponent>(morph));
    if (p_HelmetChild)
      gear->addChild(Ptr<GameObject>(new GameObject(Name32(0x16F1C7C2u))));
    for (uint32_t i = 0u; i < p_ModelCount; ++i)
    {
      // The models carry the same name as the gear itself; what sets them apart from the helmet
      // part is their ModelComponent.
      Ptr<GameObject> model(new GameObject(Name32("head")));
      model->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
      models.push_back(model.get());
      gear->addChild(model);
    }
    head = gear.get();
    world.player->addChild(gear);
  }
  ~HelmetWorld() { ItemType::ms_ItemTypeAdditionalDataProvider.removeFactory(Name32("ItemDataArmorPiece")); }

  // Equips an item type whose armour data holds the given add-on flags. The piece gets both the
  // type and its name; a piece that never went through here has no item type, which one of the
  // untouched cases relies on.
  void wear(const char* p_Item, uint8_t p_AddOns)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Item), 0x20u);
    Vantrel::ItemDataArmorPieceDesc desc;
    desc.MorphAddOnVisibilityFlags = p_AddOns;
    type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc);
    piece->setItemType(type);
    piece->setItemTypeName(Name32(p_Item));
  }
  // Sets the drawn state and the active state together, so a test can start from a known,
  // consistent picture.
  void setModels(bool p_Shown)
  {
    for (GameObject* model : models)
    {
      model->findComponent<ModelComponent>()->setModelVisible(p_Shown);
      model->setActive(p_Shown);
    }
  }
  // How many helmet models are drawn and active.
  int shownModels() const
  {
    int shown = 0;
    // A model counts when it is both drawn and active, so an update that switched just one of the
    // two on would still read as hidden.
    for (GameObject* model : models)
      shown += model->findComponent<ModelComponent>()->getModelVisible() && model->isActive() ? 1 : 0;
    return shown;
  }
};

// A shown helmet means both models on, the morph mesh hidden and the item's own add-on flags 0x14
// applied. A hidden helmet means the models off, the morph mesh visible and the flags set to 3.
// With preset 1 the same item gives the first result in test_level and the second in the two hub
// levels.
TEST(ActionStateHelmet, PresetAndLevelDecide)
{
  struct Case
  {
    const char* label;
    int preset;
    Name32 level;
    const char* item;
    bool shown;
    uint8_t addOns;
  } cases[] = {{"always", 0, Name32("test_level"), "helmet", true, 0x14u},
               {"combat zones, in a combat zone", 1, Name32("test_level"), "helmet", true, 0x14u},
               {"combat zones, in a hub", 1, Name32(0x48CE9C2Du), "helmet", false, 3u},
               {"combat zones, in the other hubs", 1, Name32(0x1061CF06u), "helmet", false, 3u},
               {"never", 2, Name32("test_level"), "helmet", false, 3u},
               {"always, with the empty head slot", 0, Name32("test_level"), "item_armor_piece_no_defense_head", false, 3u}};
  for (const Case& c : cases)
  {
    HelmetWorld helmet;
    helmet.world.setMainLevel(c.level);
    ASSERT_TRUE(helmet.world.module->setPropertyValue(Name32("PlayerHelmetVisibilityPreset"), kPresets[c.preset]));
    helmet.wear(c.item, 0x14u);
    // The models start in the opposite of the expected state, so an update that does nothing fails
    // in every row.
    helmet.setModels(!c.shown);
    helmet.morph->setMorphMeshVisible(false);
    helmet.state.updateHelmetVisibility(false);
    EXPECT_EQ(helmet.shownModels(), c.shown ? 2 : 0) << c.label;
    EXPECT_EQ(helmet.morph->getMorphAddOnVisibilityFlags(), c.addOns) << c.label;
    EXPECT_EQ(helmet.morph->isMorphMeshVisible(), !c.shown) << c.label;
  }
}

// In the first two rows preset 2 would normally hide the helmet and write flags 3; without the
// helmet part or without models, the update stops before that. In the third row preset 0 would
// show the models, but there is no item type to take the flags from, so they stay hidden.
TEST(ActionStateHelmet, HeadsLeftUntouched)
{
  struct Case
  {
    const char* label;
    bool helmetChild;
    uint32_t models;
    bool itemType;
    int preset;
  } cases[] = {{"no helmet part", false, 2u, true, 2},
               {"no helmet models", true, 0u, true, 2},
               {"shown, but no item type", true, 2u, false, 0}};
  for (const Case& c : cases)
  {
    HelmetWorld helmet(c.helmetChild, c.models);
    ASSERT_TRUE(helmet.world.module->setPropertyValue(Name32("PlayerHelmetVisibilityPreset"), kPresets[c.preset]));
    if (c.itemType)
      helmet.wear("helmet", 0x14u);
    helmet.setModels(false);
    helmet.state.updateHelmetVisibility(false);
    EXPECT_EQ(helmet.shownModels(), 0) << c.label;
    // 0xFF is neither the item's 0x14 nor the 3 of a hidden helmet, which shows that the flags
    // were not written.
    EXPECT_EQ(helmet.morph->getMorphAddOnVisibilityFlags(), 0xFFu) << c.label;
  }
  // A player without head gear is left alone as well.
  World world;
  world.state->updateHelmetVisibility(false);
  EXPECT_EQ(world.player->getChildCount(), 0u);
}

// The answer follows the active state of the player's child object. Having no child and having no
// player object both count as not visible rather than as an error.
TEST(ActionStateHelmet, PlayerModelIsTheFirstChild)
{
  World world;
  EXPECT_FALSE(world.state->isPlayerModelVisible()) << "no model";
  Ptr<GameObject> model(new GameObject(Name32("body")));
  world.player->addChild(model);
  EXPECT_TRUE(world.state->isPlayerModelVisible());
  model->setActive(false);
  EXPECT_FALSE(world.state->isPlayerModelVisible());
  world.state->m_PlayerObject = nullptr;
  EXPECT_FALSE(world.state->isPlayerModelVisible());
}
} // namespace
