// Gear visibility and clothing: which sub-models of the worn pieces and the weapon show,
// the extra sub-models a piece asks for where a matching item is worn, the player's helmet by
// setting and level, the pieces' cloth assets and the upper-body attachment.

#include "VTCombatHelper.h"

#include "VTArmorItemData.h"
#include "VTCombatHelperInternal.h"
#include "VTGameObjectNames.h"

#include "TesselCoreApexClothComponent.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreWeapon.h"

#include <algorithm>
#include <vector>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// These two slots, together with kLowerBody, take their sub-model mask from the armour data
// instead of the item type in updatePieceMasks. The two here also pick the alternative cloth asset
// in applyClothingAsset.
constexpr Name32 kLeftArm{0xAAA4A629u};
constexpr Name32 kLeftLeg{0x35FFC47Bu};
constexpr Name32 kBodyAttachmentName{0x250C5FF7u};
constexpr uint32_t kMaxVisiblePieces = 16u;
constexpr uint32_t kHeadSubModels = 0xE0u;
constexpr uint8_t kHiddenHelmetAddOns = 3u;
const Name32 kHead("head");
const Name32 kHero("char_hero");
constexpr Name32 kCombatZones[3] = {Name32(0x48CE9C2Du), Name32(0x68304B1Du), Name32(0x1061CF06u)};

// The type name is compared before the static_cast, as additional data may belong to another kind
// of item. A null type, dead data or data of another kind gives null, so callers need one check.
const ItemDataArmorPiece* armorDataOf(const ItemType* p_Type)
{
  ItemTypeAdditionalData* data = p_Type != nullptr ? p_Type->getAdditionalData().getLive() : nullptr;
  if (data == nullptr || data->getTypeName() != ItemDataArmorPiece::getStaticTypeName())
    return nullptr;
  return static_cast<const ItemDataArmorPiece*>(data);
}

// Zero flags on an item become 255, which turns on bits 0 to 7; passing the zero on would clear
// the whole mask of the model.
uint32_t itemMaskOf(const ItemType& p_Type)
{
  return p_Type.getItemSubModelVisibilityFlags() != 0u ? p_Type.getItemSubModelVisibilityFlags() : 255u;
}

ModelComponent* modelOf(GameObject* p_Object)
{
  return p_Object != nullptr ? p_Object->findComponent<ModelComponent>() : nullptr;
}

// Fills the list with the pieces whose masks were set. False when the owner wears more pieces
// than the engine's list holds; nothing is changed then.
bool updatePieceMasks(GameObject& p_Owner, std::vector<GameObject*>& p_Pieces)
{
  struct Change
  {
    ModelComponent* model;
    uint32_t mask;
  };
  std::vector<Change> changes;
  for (uint32_t i = 0u; i < p_Owner.getChildCount(); ++i)
  {
    GameObject* child = p_Owner.getChildByIndex(i);
    CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    const ItemType* type = piece != nullptr ? piece->getItemType() : nullptr;
    if (type == nullptr)
      continue;
    // The model sits on a child that carries the same name as the piece itself, so a piece named
    // head is looked up as head inside head. Pieces without that child, or without a model on it,
    // are left out of the list as well.
    GameObject* mesh = child->getChildByName(child->getNameAsChild());
    ModelComponent* model = mesh != nullptr ? mesh->findComponent<ModelComponent>() : nullptr;
    if (model == nullptr)
      continue;
    uint32_t mask = itemMaskOf(*type);
    const Name32 slot = child->getNameAsChild();
    if (slot == kLeftArm || slot == kLeftLeg || slot == kLowerBody)
    {
      // For these slots the item type's mask is dropped even when it is set: the armour data
      // decides, and a missing or zero limb mask becomes 255.
      const ItemDataArmorPiece* armor = armorDataOf(type);
      const uint32_t limbMask = armor != nullptr ? armor->getDesc().SubModelVisibilityMask : 0u;
      mask = limbMask != 0u ? limbMask : 255u;
    }
    // Sixteen pieces fit; the seventeenth ends the function before the write loop. p_Pieces
    // already holds the first sixteen by then, so a caller must not use the list after a false.
    if (!TESSEL_FATAL_ASSERT(changes.size() < kMaxVisiblePieces, "Array is full"))
      return false;
    changes.push_back(Change{model, mask});
    p_Pieces.push_back(child);
  }
  // Plain assignment clears the bits that addLinkedSubModels added on an earlier update, so links
  // of a piece that is no longer worn disappear here.
  for (const Change& change : changes)
    change.model->setSubModelVisibilityFlags(change.mask);
  return true;
}

// Adds the piece's linked sub-models on each target slot (or the weapon) that wears the
// item the piece asks for. The armour data names the two target slots (Name43, Name44) and
// the required item (Name45).
void addLinkedSubModels(GameObject& p_Owner, GameObject& p_Piece, GameObject* p_WeaponObject, WeaponComponent* p_Weapon)
{
  CombatGearPieceComponent* piece = p_Piece.findComponent<CombatGearPieceComponent>();
  const ItemDataArmorPiece* armor = piece != nullptr ? armorDataOf(piece->getItemType()) : nullptr;
  if (armor == nullptr || !armor->getDesc().Name45.valid())
    return;
  for (Name32 targetName : {armor->getDesc().Name43, armor->getDesc().Name44})
  {
    if (!targetName.valid())
      continue;
    GameObject* target = p_Owner.getChildByName(targetName);
    // A slot with no child, or whose child has no model component of its own, falls back to the
    // weapon object. With no weapon model either, the target is skipped.
    if (modelOf(target) == nullptr)
      target = modelOf(p_WeaponObject) != nullptr ? p_WeaponObject : nullptr;
    if (target == nullptr)
      continue;
    CombatGearPieceComponent* targetPiece = target->findComponent<CombatGearPieceComponent>();
    Name32 worn;
    if (targetPiece != nullptr)
      worn = targetPiece->getItemType() != nullptr ? targetPiece->getItemType()->getName() : Name32();
    else if (p_Weapon != nullptr)
      worn = p_Weapon->getWeaponItemTypeName();
    if (worn != armor->getDesc().Name45)
      continue;
    ModelComponent* model =
        targetPiece != nullptr ? modelOf(target->getChildByName(target->getNameAsChild())) : modelOf(p_WeaponObject);
    // The bits are added to what is there, e.g. 0x07 with a linked mask of 0x10 becomes 0x17, so
    // several pieces can add to one target in any order.
    if (model != nullptr)
      model->setSubModelVisibilityFlags(model->getSubModelVisibilityFlags() | armor->getDesc().WearerSubModelVisibilityMask);
  }
}

// Applies to the hero alone; other owners keep their helmet whatever the setting. Preset 1 hides
// it in the levels of kCombatZones, preset 2 in every level, and other values or a missing module
// show it.
bool hidesHelmet(const GameObject& p_Owner)
{
  if (p_Owner.getName() != kHero)
    return false;
  VantrelAppModule* module = appModule();
  const unsigned char preset = module != nullptr ? module->getPlayerHelmetVisibilityPreset() : 0u;
  const Name32 level = LevelManager::getInstance()->getMainLevelName();
  const bool inZone = std::find(std::begin(kCombatZones), std::end(kCombatZones), level) != std::end(kCombatZones);
  switch (preset)
  {
  case 1u:
    return inZone;
  case 2u:
    return true;
  default:
    return false;
  }
}

void updateHelmet(GameObject& p_Owner)
{
  GameObject* head = p_Owner.getChildByName(kHead);
  CombatGearPieceComponent* piece = head != nullptr ? head->findComponent<CombatGearPieceComponent>() : nullptr;
  if (piece == nullptr || piece->getItemType() == nullptr)
    return;
  const ItemDataArmorPiece* armor = armorDataOf(piece->getItemType());
  const uint8_t addOns = armor != nullptr ? armor->getDesc().MorphAddOnVisibilityFlags : 0u;
  if (MorphMeshComponent* morph = head->findComponent<MorphMeshComponent>())
  {
    morph->setMorphAddOnVisibilityFlags(hidesHelmet(p_Owner) ? kHiddenHelmetAddOns : addOns);
    return;
  }
  if (ModelComponent* model = head->findComponent<ModelComponent>())
  {
    const uint32_t mask = model->getSubModelVisibilityFlags();
    // Bit 0 of the add-on flags decides for a head without a morph mesh. From 0xFF, a clear bit
    // leaves 0x1F; from 0x1F, a set bit gives 0xFF.
    model->setSubModelVisibilityFlags((addOns & 1u) != 0u ? (mask | kHeadSubModels) : (mask & ~kHeadSubModels));
  }
}
} // namespace

// The order matters: the base masks of the pieces and the weapon are assigned first, then the
// links are added on top, then the helmet is set. Links added earlier would be lost to the
// assignments.
void CombatHelper::updateGearVisibility(CombatGearComponent* p_Gear, ItemType* p_Weapon)
{
  GameObject* owner = p_Gear != nullptr ? p_Gear->getGameObject() : nullptr;
  std::vector<GameObject*> pieces;
  if (owner == nullptr || !updatePieceMasks(*owner, pieces))
    return;
  GameObject* weaponObject = p_Gear->getMainWeaponObject();
  WeaponComponent* weapon = weaponObject != nullptr ? weaponObject->findComponent<WeaponComponent>() : nullptr;
  if (weapon != nullptr && p_Weapon != nullptr)
  {
    if (ModelComponent* model = modelOf(weaponObject))
      model->setSubModelVisibilityFlags(itemMaskOf(*p_Weapon));
  }
  for (GameObject* piece : pieces)
    addLinkedSubModels(*owner, *piece, weaponObject, weapon);
  updateHelmet(*owner);
}

// The last piece and item type are recorded before any check, so both are updated even when the
// piece has no cloth component.
void CombatHelper::applyClothingAsset(Object* p_Piece, Object* p_ItemType)
{
  ms_LastClothedCharacter = p_Piece;
  ms_LastClothingItemType = p_ItemType;
  auto* piece = dynamic_cast<GameObject*>(p_Piece);
  ApexClothComponent* cloth = piece != nullptr ? piece->findComponent<ApexClothComponent>() : nullptr;
  if (cloth == nullptr)
    return;
  // Later assignments win: the armour's own asset, then its alternative on the left arm or left
  // leg, then the component's override. With none of them valid, the blank name is what gets set
  // on the component.
  Name32 asset;
  if (const ItemDataArmorPiece* armor = armorDataOf(dynamic_cast<ItemType*>(p_ItemType)))
  {
    if (armor->getDesc().ClothingAssetName.valid())
      asset = armor->getDesc().ClothingAssetName;
    const Name32 slot = piece->getNameAsChild();
    if (armor->getDesc().AlternativeClothingAssetName.valid() && (slot == kLeftArm || slot == kLeftLeg))
      asset = armor->getDesc().AlternativeClothingAssetName;
  }
  if (cloth->getOverrideClothingAssetName().valid())
    asset = cloth->getOverrideClothingAssetName();
  cloth->setClothingAssetName(asset);
}

// The offset comes from the armour data of the piece passed in, but the object moved is the one
// attached to the player under kBodyAttachmentName. Nothing happens when either is absent.
void CombatHelper::applyUpperBodyAttachmentOffset(GameObject* p_Piece)
{
  GameObject* player = getPlayer();
  AttachToBoneComponent* attachments = player != nullptr ? player->findComponent<AttachToBoneComponent>() : nullptr;
  GameObject* attached = attachments != nullptr ? attachments->getAttachedObjectByName(kBodyAttachmentName) : nullptr;
  CombatGearPieceComponent* piece = p_Piece != nullptr ? p_Piece->findComponent<CombatGearPieceComponent>() : nullptr;
  if (attached == nullptr || piece == nullptr)
    return;
  const ItemDataArmorPiece* armor = armorDataOf(piece->getItemType());
  if (armor == nullptr)
    return;
  // The offset is the object's place on its holder: relative to the bone it hangs on (which
  // carries it there every frame), else in its parent's space.
  const glm::vec3& offset = armor->getDesc().DroneAttachmentPoint;
  NodeComponent* node = attached->findComponent<NodeComponent>();
  if (node != nullptr && node->isAttachedToBone())
    node->setLocalTransform(offset, node->getLocalOrientation());
  else if (node != nullptr)
    node->setPosition(offset);
  else
    attached->setWorldPosition(offset);
}
} // namespace Vantrel
