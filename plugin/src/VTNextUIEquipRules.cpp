/*
 * Puts armour, weapons and drone modules on the player and mirrors the change on the menu's own
 * figures. Armour runs from equipArmorPiece or equipItemSet through setGearPieceItem, which turns
 * a piece kind into child objects, to assignGearPiece, which writes both figures. The player's
 * components receive the item instance, the menu character's a type name. Weapons and drone
 * modules take their own paths and return false when the new item is the current one. The
 * functions at the end count set pieces and change nothing.
 */
#include "VTNextUIEquipRules.h"

#include "TesselCoreAIComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "VTApplicationModule.h"
#include "VTArmorItemData.h"
#include "VTCombatHelper.h"
#include "VTDroneAIBehaviorPlayer.h"
#include "VTGameplay.h"
#include "VTNextUIGearSlots.h"
#include "VTNextUIHelper.h"
#include "VTNextUIMenuContext.h"
#include "VTNextUITradeRules.h"

#include <optional>

namespace Vantrel::VTHelper
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

namespace
{
constexpr Name32 kTextGearTooHeavy{0x46a08f7cu};
const Name32 kHeadPiece("head");
const Name32 kUpperBodyPiece("upperbody");
const Name32 kLowerBodyPiece("lowerbody");
// Indexed by piece kind: 0 head, 1 and 2 arms, 4 and 5 legs. Kind 3, the body, spans two child
// objects, so its entry is blank and setGearPieceItem handles it apart.
const Name32 kLimbPieces[6] = {kHeadPiece, kGearPieceLeftArm, kGearPieceRightArm, Name32::Blank, kGearPieceLeftLeg,
                               kGearPieceRightLeg};

CombatGearPieceComponent* pieceOf(GameObject* p_Owner, Name32 p_Piece)
{
  GameObject* child = p_Owner != nullptr ? p_Owner->getChildByName(p_Piece) : nullptr;
  return child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
}

GameObject* player()
{
  Application* application = Application::getInstancePtr();
  return application != nullptr ? application->getPlayer(0u) : nullptr;
}

// Decided by the type name of the additional data, not by item flags; data that is no longer live
// counts as no armour.
bool isArmorPiece(const ItemInstance* p_Item)
{
  const ItemTypeAdditionalData* data = p_Item != nullptr ? p_Item->getItemType()->getAdditionalData().getLive() : nullptr;
  return data != nullptr && data->getTypeName() == ItemDataArmorPiece::getStaticTypeName();
}

// Meant to run once a change is complete: equipItemSet holds it back while undressing and calls it
// at the end.
void refreshCombatValues(const UINext::MenuContext& p_Context)
{
  if (CombatGearComponent* gear = p_Context.playerGear.getLive())
    gear->_forceGearCombatValueUpdate();
  if (CombatGearComponent* gear = p_Context.menuCharacterGear.getLive())
    gear->_forceGearCombatValueUpdate();
  // Without the scripted gameplay there are no implant modifiers to follow.
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
    gameplay->updatePlayerImplantModifiers();
}

// The player and the menu character, registered so that the combat rules ignore the
// equipment events of the scope.
struct GearEventBlocks
{
  explicit GearEventBlocks(GameObject* p_MenuCharacter) : playerBlock(player()), menuBlock(p_MenuCharacter) {}
  CombatHelper::ScopedGearEventBlock playerBlock;
  CombatHelper::ScopedGearEventBlock menuBlock;
};
} // namespace

void assignGearPiece(InventoryComponent* p_Inventory, Name32 p_Piece, ItemInstance* p_Item, GameObject* p_MenuCharacter)
{
  GameObject* wearer = player();
  // The lookup turns the raw pointer into the Ptr that the component takes; without an inventory
  // the piece gets an empty one.
  if (CombatGearPieceComponent* piece = pieceOf(wearer, p_Piece))
    piece->setItemInstance(p_Inventory != nullptr ? p_Inventory->getItem(p_Item) : Ptr<ItemInstance>());
  // The pieces are children with components of their own, so the gear component on the wearer is
  // told separately that its slots changed.
  if (CombatGearComponent* gear = wearer != nullptr ? wearer->findComponent<CombatGearComponent>() : nullptr)
    gear->_forceGearChangedOnAllSlots();
  if (CombatGearPieceComponent* shown = pieceOf(p_MenuCharacter, p_Piece))
    shown->setItemTypeName(p_Item != nullptr ? p_Item->getItemTypeName() : Name32::Blank);
}

// A null item empties the place. Kind 3 writes the same item to the upper and the lower body.
void setGearPieceItem(uint8_t p_Kind, ItemInstance* p_Item, InventoryComponent* p_Inventory, GameObject* p_MenuCharacter)
{
  // Guards the index into kLimbPieces, whose last entry is 5.
  if (p_Kind > 5u)
    return;
  if (p_Kind != 3u)
  {
    assignGearPiece(p_Inventory, kLimbPieces[p_Kind], p_Item, p_MenuCharacter);
    return;
  }
  assignGearPiece(p_Inventory, kUpperBodyPiece, p_Item, p_MenuCharacter);
  GameObject* shownBody = p_MenuCharacter != nullptr ? p_MenuCharacter->getChildByName(kUpperBodyPiece) : nullptr;
  if (shownBody != nullptr)
    CombatHelper::applyClothingAsset(shownBody, p_Item != nullptr ? p_Item->getItemType() : nullptr);
  assignGearPiece(p_Inventory, kLowerBodyPiece, p_Item, p_MenuCharacter);
  // The bone attachment follows the piece the player now wears on the upper body.
  GameObject* wearer = player();
  CombatHelper::applyUpperBodyAttachmentOffset(wearer != nullptr ? wearer->getChildByName(kUpperBodyPiece) : nullptr);
}

// Works as a toggle. The candidate goes on if it is neither null, nor p_Current, nor equipped
// already; otherwise the place is emptied. Choosing the worn helmet again therefore takes it off
// and returns false, so false means that nothing was put on, not that nothing changed.
bool equipArmorPiece(InventoryComponent* p_Inventory, GameObject* p_MenuCharacter, uint8_t p_Kind, ItemInstance* p_Current,
                     ItemInstance* p_Candidate, bool p_Refresh)
{
  const GearEventBlocks blocks(p_MenuCharacter);
  const bool putOn = p_Candidate != nullptr && p_Candidate != p_Current && !p_Candidate->isEquipped();
  if (putOn)
    p_Candidate->setNew(false);
  setGearPieceItem(p_Kind, putOn ? p_Candidate : nullptr, p_Inventory, p_MenuCharacter);
  if (p_Refresh)
  {
    if (const UINext::MenuContext* context = Helper::filledMenuContext())
      refreshCombatValues(*context);
  }
  return putOn;
}

bool equipWeapon(InventoryComponent* p_Inventory, CombatGearComponent* p_PlayerGear, CombatGearComponent* p_MenuGear,
                 GameObject* p_MenuCharacter, ItemInstance* p_Current, ItemInstance* p_New)
{
  if (p_New == p_Current)
    return false;
  if (p_New != nullptr)
    p_New->setNew(false);
  if (p_PlayerGear != nullptr)
  {
    // The player's combat state is switched off before slot 0 changes, while the menu character's
    // is switched on.
    p_PlayerGear->setWeaponsEquippedCombatState(false);
    p_PlayerGear->setCombatGearSlotItemInstance(0u, p_Inventory != nullptr ? p_Inventory->getItem(p_New) : Ptr<ItemInstance>());
  }
  if (p_MenuGear != nullptr)
  {
    p_MenuGear->setWeaponsEquippedCombatState(true);
    p_MenuGear->setCombatGearSlotItemTypeName(0u, p_New != nullptr ? p_New->getItemTypeName() : Name32::Blank);
  }
  Helper::playIdleAnimation(p_MenuCharacter, true, 1.0f);
  return true;
}

bool equipDroneModule(GameObject* p_Drone, GameObject* p_MenuDrone, ItemInstance* p_Current, ItemInstance* p_New)
{
  if (p_New == p_Current)
    return false;
  // The flag on the item is the record that getEquippedDroneModule searches by, returning the
  // first hit, so the old module must lose it when the new one gains it.
  if (p_Current != nullptr)
    p_Current->setEquipped(false);
  if (p_New != nullptr)
  {
    p_New->setNew(false);
    p_New->setEquipped(true);
  }
  const AIComponent* ai = p_Drone != nullptr ? p_Drone->findComponent<AIComponent>() : nullptr;
  if (auto* behaviour = ai != nullptr ? dynamic_cast<DroneAIBehaviorPlayerData*>(ai->getAIBehaviorData()) : nullptr)
    behaviour->setOverrideDroneItemName(p_New != nullptr ? p_New->getItemTypeName() : Name32::Blank);
  if (ModelComponent* model = p_MenuDrone != nullptr ? p_MenuDrone->findComponent<ModelComponent>() : nullptr)
  {
    // Without a module the two lowest bits are shown. A type with bit 0x10 set is reduced to 1:
    // 0x12 becomes 1, while 0x06 stays as it is.
    uint32_t flags = p_New != nullptr ? p_New->getItemType()->getItemSubModelVisibilityFlags() : 3u;
    if ((flags & 0x10u) != 0u)
      flags = 1u;
    model->setSubModelVisibilityFlags(flags);
  }
  return true;
}

ItemInstance* getEquippedDroneModule(const InventoryComponent* p_Inventory)
{
  if (p_Inventory == nullptr)
    return nullptr;
  for (const Ptr<ItemInstance>& item : p_Inventory->getItemListMatching(kItemFlagDroneModule, 0u))
  {
    if (item->isEquipped())
      return item.get();
  }
  return nullptr;
}

// Takes off the armour worn now, then fills the six kinds from the inventory. True means all six
// were filled.
bool equipItemSet(ItemInstance* p_Item)
{
  // A blank set name must stop here, since pieces without a set would otherwise match one another.
  // It leaves the context null, then the inventory, and so reaches the return below.
  const Name32 setName = isArmorPiece(p_Item) ? p_Item->getItemType()->getItemSetName() : Name32::Blank;
  UINext::MenuContext* context = setName.valid() ? Helper::filledMenuContext() : nullptr;
  InventoryComponent* inventory = context != nullptr ? context->playerInventory.getLive() : nullptr;
  if (inventory == nullptr)
    return false;
  // Fetched before the undressing, so that the search sees the inventory as it was.
  const ItemInstanceList candidates = inventory->getItemArrayMatching(0u, 0x78u, 0xb002000u, 0u, 0u);
  bool taken[6] = {};
  uint32_t placesTaken = 0u;
  {
    // The inner scope lifts the event blocks before refreshCombatValues runs.
    const GearEventBlocks blocks(context->menuCharacter);
    for (uint32_t slot = 2u; slot < kGearSlotCount; ++slot)
    {
      // Passing the worn item as candidate with no current one makes equipArmorPiece take it off,
      // because it is equipped.
      if (ItemInstance* worn = getEquippedGearItem(slot, *context))
        equipArmorPiece(inventory, context->menuCharacter, kGearSlotPieceKind[slot], nullptr, worn, false);
    }
    // Places by the piece's flags, in order: head, body, left then right arm, left then right leg.
    struct Place
    {
      uint32_t flag;
      uint8_t kinds[2];
      uint8_t kindCount;
    };
    const Place places[] = {{kItemFlagHead, {0u, 0u}, 1u}, {kItemFlagBody, {3u, 3u}, 1u}, {kItemFlagArms, {1u, 2u}, 2u},
                            {kItemFlagLegs, {4u, 5u}, 2u}};
    for (const Ptr<ItemInstance>& piece : candidates)
    {
      if (placesTaken == 6u)
        break;
      if (piece->getItemType()->getItemSetName() != setName)
        continue;
      const uint32_t flags = piece->getItemType()->getItemFlags();
      std::optional<uint8_t> kind;
      for (const Place& place : places)
      {
        if ((flags & place.flag) == 0u)
          continue;
        // The first arm piece gets kind 1 and the second kind 2; a third finds both taken, leaves
        // kind empty and is skipped.
        for (uint8_t i = 0u; i < place.kindCount && !kind; ++i)
        {
          if (!taken[place.kinds[i]])
            kind = place.kinds[i];
        }
        break;
      }
      if (!kind)
        continue;
      const bool wornAlready = piece->isEquipped();
      if (!wornAlready)
        piece->setNew(false);
      setGearPieceItem(*kind, wornAlready ? nullptr : piece.get(), inventory, context->menuCharacter);
      taken[*kind] = true;
      ++placesTaken;
    }
  }
  if (placesTaken == 6u)
  {
    refreshCombatValues(*context);
    return true;
  }
  LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::VTHelper::equipItemSet", __LINE__, 3, "Equip Set failed");
  return false;
}

void notifyGearTooHeavy()
{
  if (VantrelAppModule* module = Helper::getAppModule())
    module->addGenericNotificationById(kTextGearTooHeavy, Name32::Blank, 4.0f, true, Name32::Blank, false, 0u, Name32::Blank,
                                       Name32::Blank);
}

uint8_t countEquippedSetPieces(const ItemInstance* p_Item)
{
  return countEquippedSetPieces(p_Item != nullptr ? p_Item->getItemType() : nullptr);
}

// Compares set names over the worn slots from 2 upwards; the type asked about need not be worn
// itself.
uint8_t countEquippedSetPieces(const ItemType* p_Type)
{
  const UINext::MenuContext* context = Helper::filledMenuContext();
  if (p_Type == nullptr || context == nullptr)
    return 0u;
  const Name32 setName = p_Type->getItemSetName();
  uint8_t count = 0u;
  for (uint32_t slot = 2u; slot < kGearSlotCount; ++slot)
  {
    const ItemInstance* worn = getEquippedGearItem(slot, *context);
    if (worn != nullptr && worn->getItemType()->getItemSetName() == setName)
      ++count;
  }
  return count;
}

// A piece counts once, under the first flag that matches. One head, one body, two arms and one leg
// piece give false, as two leg pieces are needed.
bool holdsWholeArmorSet(const InventoryComponent& p_Inventory, Name32 p_SetName, int32_t p_MinLevel)
{
  uint32_t heads = 0u;
  uint32_t bodies = 0u;
  uint32_t arms = 0u;
  uint32_t legs = 0u;
  for (const Ptr<ItemInstance>& item : p_Inventory.getItems())
  {
    const uint32_t flags = item->getItemType()->getItemFlags();
    if (!isArmorPiece(item.get()) || item->getItemLevel() < p_MinLevel || item->getItemType()->getItemSetName() != p_SetName)
      continue;
    if ((flags & kItemFlagHead) != 0u)
      ++heads;
    else if ((flags & kItemFlagBody) != 0u)
      ++bodies;
    else if ((flags & kItemFlagArms) != 0u)
      ++arms;
    else if ((flags & kItemFlagLegs) != 0u)
      ++legs;
  }
  return heads >= 1u && bodies >= 1u && arms >= 2u && legs >= 2u;
}

bool isItemSetComplete(const ItemType* p_Type, const InventoryComponent* p_Inventory, int32_t p_Playthrough)
{
  if (p_Type == nullptr || p_Inventory == nullptr || !p_Type->getAdditionalData().getLive() || !p_Type->getItemSetName().valid())
    return false;
  const int32_t tierStep = (p_Type->getItemFlags() & kItemFlagImplant) != 0u ? 5 : 10;
  // Playthrough 0 asks for level 10, and 1 or higher for 20, since the factor stops at 2; with the
  // implant flag the levels are 5 and 10.
  const int32_t highestLevel = std::min(p_Playthrough + 1, 2) * tierStep;
  return holdsWholeArmorSet(*p_Inventory, p_Type->getItemSetName(), highestLevel);
}
} // namespace Vantrel::VTHelper
