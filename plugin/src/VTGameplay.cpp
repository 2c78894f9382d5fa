/*
 * Works out which items a character's body part yields: the drop item of the gear piece on it and,
 * for an arm, that of a weapon in the character's combat gear. Arms are recognised by the part's
 * child name, and the gear is read from the part's parent. A call appends at most two entries and
 * does not clear the list first.
 */
#include "VTGameplay.h"
#include "VTMasterserverConnection.h"
#include "VTCharacterLookTables.h"
#include "VTCombatHelper.h"
#include "VTApplicationModule.h"
#include "VTGameStates.h"
#include "VTWeaponItemData.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreConversation.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreQuest.h"
#include "TesselFoundationStringUtil.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

namespace Vantrel
{
using namespace Tessel::Core;


namespace
{
void appendDropItem(const ItemType* p_Type, FixedArray<ItemType*, unsigned int, 3>& p_Items)
{
  // A type without a valid drop item name, or whose name finds no type, adds nothing.
  ItemType* drop = p_Type != nullptr && p_Type->getDropItemName().valid()
                       ? ItemTypeManager::getInstance()->getByName(p_Type->getDropItemName())
                       : nullptr;
  if (drop != nullptr)
    p_Items.push_back(drop);
}

bool isTwoHanded(uint8_t p_Kind)
{
  return p_Kind == kWeaponKindHandheld2 || p_Kind == kWeaponKindHandheld3 || p_Kind == kWeaponKindHandheld5 ||
         p_Kind == kWeaponKindHandheld6 || p_Kind == kWeaponKindMounted2 || p_Kind == kWeaponKindMounted4;
}
} // namespace

void HardCodedGameplay::collectBodyPartLootItems(const CombatGearPieceComponent* p_Piece, FixedArray<ItemType*, unsigned int, 3>& p_Items)
{
  GameObject* part = p_Piece != nullptr ? p_Piece->getGameObject() : nullptr;
  if (part == nullptr)
    return;
  // Comes before the arm checks so that parts other than arms still yield their piece.
  appendDropItem(p_Piece->getItemType(), p_Items);
  const bool rightArm = part->getNameAsChild() == kBodyPartObjectNames[3];
  const bool leftArm = part->getNameAsChild() == kBodyPartObjectNames[2];
  GameObject* character = part->getParent();
  const CombatGearComponent* gear = (rightArm || leftArm) && character != nullptr ? character->findComponent<CombatGearComponent>() : nullptr;
  if (gear == nullptr)
    return;
  const ItemType* weapon = gear->getCombatGearSlotItemType(0u);
  const ItemTypeAdditionalData* data = weapon != nullptr ? weapon->getAdditionalData().getLive() : nullptr;
  // The type name check is what makes the static_cast to ItemDataWeapon below valid.
  if (data == nullptr || data->getTypeName() != ItemDataWeapon::getStaticTypeName())
    return;
  // A two-handed weapon in slot 0 drops with either arm, a one-handed one only with the right. For
  // the left arm, kWeaponKindHandheld2 in slot 0 yields that weapon, while a one-handed kind leads
  // to slot 1.
  if (rightArm || isTwoHanded(static_cast<const ItemDataWeapon*>(data)->getDesc().WeaponType))
    appendDropItem(weapon, p_Items);
  else
  {
    const ItemType* offHand = gear->getCombatGearSlotItemType(1u);
    if (offHand != nullptr && (offHand->getItemFlags() & 0x2u) != 0u)
      appendDropItem(offHand, p_Items);
  }
}

} // namespace Vantrel
