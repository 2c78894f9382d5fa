// Gear visibility and clothing: piece sub-model masks, the player's helmet by setting and
// level, and the cloth assets of armour pieces.

#include "TesselCoreApexClothComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "VTCombatTestWorld.h"

namespace
{
using namespace VTCombatTest;

// Checks how CombatHelper carries gear data over to what is drawn: sub-model masks, helmet add-on
// flags, the carried object's offset and cloth asset names. The tests build item types with known
// values, hang pieces on a character, call updateGearVisibility or a narrower helper, and read the
// result back from the component it lands on. Pieces and models have to be in place before that
// call. Each table row builds its own character or piece, so flags set by one row cannot reach the
// next.
constexpr Name32 kLeftArm{0xAAA4A629u};
constexpr Name32 kRightArm{0xAAA4A62Fu};

class CombatVisibility : public ::testing::Test
{
protected:
  // The item mask sits on the item type itself, while the limb mask and add-on flags sit in its
  // armour data, so a test can give the two masks different values and see which one was read. The
  // two cloth names are the same for every type made here.
  ItemType* armour(const char* p_Name, uint32_t p_ItemMask, uint32_t p_LimbMask, uint8_t p_AddOns = 0u)
  {
    ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32(p_Name));
    type->setItemSubModelVisibilityFlags(p_ItemMask);
    Vantrel::ItemDataArmorPieceDesc desc;
    desc.SubModelVisibilityMask = p_LimbMask;
    desc.MorphAddOnVisibilityFlags = p_AddOns;
    desc.ClothingAssetName = Name32("cloth_right");
    desc.AlternativeClothingAssetName = Name32("cloth_left");
    EXPECT_TRUE(type->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
    return type;
  }

  // A piece child with its same-named mesh child that has a model.
  ModelComponent& addVisiblePiece(Combatant& p_Character, Name32 p_Slot, ItemType* p_Item)
  {
    // The model goes on a mesh child below the piece, not on the piece itself, and that nested
    // model is the one whose flags the tests read. The returned reference stays usable as long as
    // the character keeps its children.
    world.addPiece(p_Character, p_Slot, p_Item);
    GameObject* piece = p_Character.object->getChildByName(p_Slot);
    Ptr<GameObject> mesh(new GameObject(p_Slot));
    auto* model = new ModelComponent();
    mesh->addComponent(Ptr<GameObjectComponent>(model));
    piece->addChild(mesh);
    return *model;
  }

  CombatWorld world;
};

TEST_F(CombatVisibility, PieceMasksComeFromTheItemOrTheLimbMask)
{
  Combatant hero = world.makePlayer();
  struct Case
  {
    Name32 slot;
    uint32_t itemMask;
    uint32_t limbMask;
    uint32_t expected;
  };
  // Head and right arm read the item mask and the left arm reads the limb mask; a zero in the mask
  // that is read becomes 255. So the left arm with item mask 0x12 and limb mask 0 shows 255, not
  // 0x12, and the head with item mask 0 does not fall back to its limb mask 0x0F. The lowerbody
  // row gets its limb mask, 0x30.
  const Case cases[] = {{Name32("head"), 0u, 0x0Fu, 255u},  {Name32("head"), 0x12u, 0x0Fu, 0x12u},
                        {kLeftArm, 0x12u, 0x0Fu, 0x0Fu},    {kLeftArm, 0x12u, 0u, 255u},
                        {kRightArm, 0x12u, 0x0Fu, 0x12u},   {Name32("lowerbody"), 0u, 0x30u, 0x30u}};
  std::vector<ModelComponent*> models;
  int index = 0;
  for (const Case& c : cases)
  {
    Combatant character = world.makeCharacter("wearer");
    // The running index gives each row an item type of its own, so its masks are not mixed with
    // those of an earlier row.
    ModelComponent& model =
        addVisiblePiece(character, c.slot, armour(("piece_" + std::to_string(index++)).c_str(), c.itemMask, c.limbMask));
    CombatHelper::updateGearVisibility(&character.gear());
    EXPECT_EQ(model.getSubModelVisibilityFlags(), c.expected) << c.slot.getString().c_str() << " " << c.itemMask;
  }
}

TEST_F(CombatVisibility, HelmetFollowsThePresetInCombatZonesForTheHeroOnly)
{
  struct Case
  {
    const char* owner;
    unsigned char preset;
    uint32_t level;
    uint8_t expected;
  };
  // 0x1C is the helmet's own add-on value and 3 is what the head gets when the helmet is hidden.
  // Preset 1 hides it on level 0x48CE9C2D and shows it on the other level; preset 2 hides it on a
  // level where preset 1 would show it. The inventory figure keeps 0x1C even under preset 2,
  // because its owner name is not the hero's.
  const Case cases[] = {{"char_hero", 1u, 0x48CE9C2Du, 3u}, {"char_hero", 1u, 0x12345678u, 0x1Cu},
                        {"char_hero", 2u, 0x12345678u, 3u},  {"char_hero", 0u, 0x48CE9C2Du, 0x1Cu},
                        {"char_hero_inventory", 2u, 0x48CE9C2Du, 0x1Cu}};
  ItemType* helmet = armour("helmet", 0u, 0u, 0x1Cu);
  for (const Case& c : cases)
  {
    LevelManager::getInstance()->setMainLevel(Ptr<Level>(new Level(Name32(c.level))));
    // The order has to match the module's numbering of the presets, since the row's number picks
    // the string here; the assertion on the getter stops the test if the two drift apart.
    static const char* const kPresets[] = {"HelmetOnAlways", "HelmetOnCombatZones", "HelmetOnNever"};
    ASSERT_TRUE(world.module->setPropertyValue(Name32("PlayerHelmetVisibilityPreset"), kPresets[c.preset]));
    ASSERT_EQ(world.module->getPlayerHelmetVisibilityPreset(), c.preset);
    Combatant character = world.makeCharacter(c.owner);
    world.addPiece(character, Name32("head"), helmet);
    GameObject* head = character.object->getChildByName(Name32("head"));
    auto* morph = new MorphMeshComponent();
    head->addComponent(Ptr<GameObjectComponent>(morph));
    CombatHelper::updateGearVisibility(&character.gear());
    EXPECT_EQ(morph->getMorphAddOnVisibilityFlags(), c.expected) << c.owner << " " << int(c.preset) << " " << std::hex << c.level;
  }
}

// The upper-body armour places the object the player carries on it (0x250C5FF7) at the
// armour's offset from the bone it hangs on, and it stays there as the bone carries it.
TEST_F(CombatVisibility, GameCoreLetterTheUpperBodyArmourPlacesTheCarriedObjectOnItsBone)
{
  Combatant player = world.makePlayer();
  player.object->setWorldPosition(glm::vec3(100.0f, 0.0f, 50.0f));
  auto* holder = new AttachToBoneComponent();
  player.object->addComponent(Ptr<GameObjectComponent>(holder));
  Ptr<GameObject> carried(new GameObject(Name32(0x250C5FF7u)));
  auto* node = new NodeComponent();
  carried->addComponent(Ptr<GameObjectComponent>(node));
  LevelManager::getInstance()->getMainLevel()->addObject(carried);
  // The object starts with a zero offset, so the offset read later can come from the armour alone.
  holder->attachToBone(carried.get(), Name32("spine"), glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), false);
  ItemType* plate = armour("plate", 0u, 0u);
  Vantrel::ItemDataArmorPieceDesc desc;
  desc.DroneAttachmentPoint = glm::vec3(0.0f, 40.0f, -20.0f);
  // This second set of data replaces what armour() made, which had no attachment point.
  ASSERT_TRUE(plate->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
  world.addPiece(player, Name32("upperbody"), plate);
  // The helper gets just the piece object and works from there to the wearer and the object it
  // carries, so the piece must already be a child of the player and the object already attached.
  CombatHelper::applyUpperBodyAttachmentOffset(player.object->getChildByName(Name32("upperbody")));
  EXPECT_EQ(node->getLocalPosition(), glm::vec3(0.0f, 40.0f, -20.0f));
  // Following the bone turns the local offset into a world position: (100, 0, 50) plus (0, 40,
  // -20) gives (100, 40, 30). A helper that moved the object once without storing the offset would
  // lose it here.
  node->followBone();
  EXPECT_EQ(carried->getWorldPosition(), glm::vec3(100.0f, 40.0f, 30.0f)) << "the offset from the player's bone";
}

TEST_F(CombatVisibility, ClothingAssetsFollowTheSlotAndTheOverride)
{
  ItemType* coat = armour("coat", 0u, 0u);
  struct Case
  {
    Name32 slot;
    bool withItem;
    // The word override has a special meaning just in member function and class declarators, so it
    // is a legal field name.
    Name32 override;
    Name32 expected;
  };
  // The right arm takes the main cloth name and the left arm the alternative one from the same
  // item. Without an item the name becomes blank, unless the component has an override, which is
  // then used.
  const Case cases[] = {{kRightArm, true, Name32(), Name32("cloth_right")},
                        {kLeftArm, true, Name32(), Name32("cloth_left")},
                        {Name32("upperbody"), false, Name32(), Name32()},
                        {Name32("upperbody"), false, Name32("cloth_fixed"), Name32("cloth_fixed")}};
  for (const Case& c : cases)
  {
    Ptr<GameObject> piece(new GameObject(c.slot));
    auto* cloth = new ApexClothComponent();
    // A name is set beforehand so that the row expecting a blank name proves the helper cleared
    // it.
    cloth->setClothingAssetName(Name32("previous"));
    cloth->setOverrideClothingAssetName(c.override);
    piece->addComponent(Ptr<GameObjectComponent>(cloth));
    CombatHelper::applyClothingAsset(piece.get(), c.withItem ? coat : nullptr);
    EXPECT_EQ(cloth->getClothingAssetName(), c.expected) << c.slot.getString().c_str();
  }
}
} // namespace

#include "TesselCoreWeapon.h"

namespace
{
// The character's main weapon object with a model and, when named, a weapon component.
ModelComponent& addWeaponObject(Combatant& p_Character, Ptr<GameObject>& p_Holder, bool p_WithComponent, Name32 p_ItemName)
{
  // The owner goes back through p_Holder because the gear is given the bare pointer; the caller
  // has to keep the object alive until the update is over.
  p_Holder = Ptr<GameObject>(new GameObject(Name32("weapon")));
  auto* model = new ModelComponent();
  // 0x1 differs from every mask the update can assign in these tests, so reading it back shows
  // that the model was left alone.
  model->setSubModelVisibilityFlags(0x1u);
  p_Holder->addComponent(Ptr<GameObjectComponent>(model));
  if (p_WithComponent)
  {
    auto* weapon = new WeaponComponent();
    weapon->setWeaponItemTypeName(p_ItemName);
    p_Holder->addComponent(Ptr<GameObjectComponent>(weapon));
  }
  p_Character.gear().m_MainWeaponObject = p_Holder.get();
  return *model;
}

TEST_F(CombatVisibility, WeaponSubModelsFollowTheChosenWeaponType)
{
  ItemType* plain = ItemTypeManager::getInstance()->addItemType(Name32("plain_blade"));
  ItemType* masked = ItemTypeManager::getInstance()->addItemType(Name32("masked_blade"));
  masked->setItemSubModelVisibilityFlags(0x21u);
  struct Case
  {
    const char* label;
    bool withComponent;
    ItemType* chosen;
    uint32_t expected;
  };
  // The passed type decides, not the name in the weapon component: that name is masked_blade in
  // the first row too, yet the plain type gives 255. With no type passed, or no weapon component
  // on the object, the starting 0x1 stays.
  const Case cases[] = {{"type without a mask shows all", true, plain, 255u},
                        {"type's own mask", true, masked, 0x21u},
                        {"no weapon chosen", true, nullptr, 0x1u},
                        {"object without a weapon component", false, masked, 0x1u}};
  for (const Case& c : cases)
  {
    Combatant character = world.makeCharacter("wielder");
    Ptr<GameObject> weaponObject;
    ModelComponent& model = addWeaponObject(character, weaponObject, c.withComponent, Name32("masked_blade"));
    CombatHelper::updateGearVisibility(&character.gear(), c.chosen);
    EXPECT_EQ(model.getSubModelVisibilityFlags(), c.expected) << c.label;
  }
}

TEST_F(CombatVisibility, LinkedSubModelsShowWhereTheRequiredItemIsWorn)
{
  constexpr uint32_t kLinkedBits = 0x300u;
  ItemType* coat = ItemTypeManager::getInstance()->addItemType(Name32("linked_coat"));
  Vantrel::ItemDataArmorPieceDesc desc;
  // Name43 and Name44 hold the slots to look at and Name45 the item that must be worn there. Where
  // it is, the wearer mask is added to the bits the slot already shows: 0x5 becomes 0x305 on the
  // left arm and 0x3 becomes 0x303 on the right.
  desc.Name43 = kLeftArm;
  desc.Name44 = kRightArm;
  desc.Name45 = Name32("gauntlet");
  desc.WearerSubModelVisibilityMask = kLinkedBits;
  ASSERT_TRUE(coat->createAdditionalData(Name32("ItemDataArmorPiece"), &desc));
  ItemType* gauntlet = armour("gauntlet", 0x3u, 0x5u);
  ItemType* other = armour("other_glove", 0x3u, 0x5u);
  struct Case
  {
    const char* label;
    ItemType* leftArm;   // null: no left-arm piece
    ItemType* rightArm;  // null: no right-arm piece
    Name32 weaponItem;   // blank: no weapon object
    // A mask is compared just when its piece or weapon object exists, so the 0 in rows without one
    // is a filler.
    uint32_t leftMask;
    uint32_t rightMask;
    uint32_t weaponMask;
  };
  // The left arm takes its limb mask (0x5), the right arm the item's mask (0x3); a weapon
  // object stands in for a target slot that is not worn.
  const Case cases[] = {{"worn on the left", gauntlet, other, Name32(), 0x5u | kLinkedBits, 0x3u, 0u},
                        {"worn on both", gauntlet, gauntlet, Name32(), 0x5u | kLinkedBits, 0x3u | kLinkedBits, 0u},
                        {"worn on neither", other, other, Name32("gauntlet"), 0x5u, 0x3u, 0x1u},
                        {"weapon is the required item", nullptr, other, Name32("gauntlet"), 0u, 0x3u, 0x1u | kLinkedBits},
                        {"weapon is another item", nullptr, nullptr, Name32("axe"), 0u, 0u, 0x1u}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    Combatant character = world.makeCharacter("wearer");
    addVisiblePiece(character, Name32("upperbody"), coat);
    ModelComponent* left = c.leftArm != nullptr ? &addVisiblePiece(character, kLeftArm, c.leftArm) : nullptr;
    ModelComponent* right = c.rightArm != nullptr ? &addVisiblePiece(character, kRightArm, c.rightArm) : nullptr;
    // A target slot counts when its piece object has a model of its own.
    for (Name32 slot : {kLeftArm, kRightArm})
    {
      if (GameObject* piece = character.object->getChildByName(slot))
        piece->addComponent(Ptr<GameObjectComponent>(new ModelComponent()));
    }
    // Declared outside the conditional below so that the weapon object outlives the update and the
    // checks.
    Ptr<GameObject> weaponObject;
    ModelComponent* weapon = c.weaponItem.valid() ? &addWeaponObject(character, weaponObject, true, c.weaponItem) : nullptr;
    // No weapon type is passed, so the weapon model keeps its 0x1 and gains at most the linked
    // bits. In the third row the weapon is the required item but stays at 0x1, because both arm
    // slots are worn and it stands in for neither.
    CombatHelper::updateGearVisibility(&character.gear(), nullptr);
    if (left != nullptr)
    {
      EXPECT_EQ(left->getSubModelVisibilityFlags(), c.leftMask);
    }
    if (right != nullptr)
    {
      EXPECT_EQ(right->getSubModelVisibilityFlags(), c.rightMask);
    }
    if (weapon != nullptr)
    {
      EXPECT_EQ(weapon->getSubModelVisibilityFlags(), c.weaponMask);
    }
  }
}
} // namespace
