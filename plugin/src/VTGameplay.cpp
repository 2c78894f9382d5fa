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

Name32List HardCodedGameplay::ms_ItemNames1;
Name32List HardCodedGameplay::ms_ItemNames3;
std::vector<PlayerMessages::OfflineMessageFlags> PlayerMessages::ms_OfflineMessages;


namespace
{
void appendDropItem(const ItemType* p_Type, FixedArray<ItemType*, unsigned int, 3>& p_Items)
{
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
  appendDropItem(p_Piece->getItemType(), p_Items);
  const bool rightArm = part->getNameAsChild() == kBodyPartObjectNames[3];
  const bool leftArm = part->getNameAsChild() == kBodyPartObjectNames[2];
  GameObject* character = part->getParent();
  const CombatGearComponent* gear = (rightArm || leftArm) && character != nullptr ? character->findComponent<CombatGearComponent>() : nullptr;
  if (gear == nullptr)
    return;
  const ItemType* weapon = gear->getCombatGearSlotItemType(0u);
  const ItemTypeAdditionalData* data = weapon != nullptr ? weapon->getAdditionalData().getLive() : nullptr;
  if (data == nullptr || data->getTypeName() != ItemDataWeapon::getStaticTypeName())
    return;
  if (rightArm || isTwoHanded(static_cast<const ItemDataWeapon*>(data)->getDesc().WeaponType))
    appendDropItem(weapon, p_Items);
  else
  {
    const ItemType* offHand = gear->getCombatGearSlotItemType(1u);
    if (offHand != nullptr && (offHand->getFlags() & 0x2u) != 0u)
      appendDropItem(offHand, p_Items);
  }
}

void PlayerMessages::serializeOfflineMessageFlags(Serializer& p_Serializer)
{
  uint32_t count = static_cast<uint32_t>(ms_OfflineMessages.size());
  p_Serializer.serializeU32(count);
  if (p_Serializer.isWriting())
  {
    for (OfflineMessageFlags& entry : ms_OfflineMessages)
    {
      p_Serializer.serializeBool(entry.saved);
      p_Serializer.serializeBool(entry.pending);
    }
    return;
  }
  if (!p_Serializer.isCountReadable(count, 2u))
    return;
  std::vector<OfflineMessageFlags> read(ms_OfflineMessages);
  for (uint32_t i = 0u; i < count && !p_Serializer.hasFailed(); ++i)
  {
    OfflineMessageFlags flags;
    p_Serializer.serializeBool(flags.saved);
    p_Serializer.serializeBool(flags.pending);
    if (i < read.size())
    {
      read[i].saved = flags.saved;
      read[i].pending = flags.pending;
    }
  }
  for (size_t i = count; i < read.size(); ++i)
  {
    read[i].saved = read[i].current;
    read[i].pending = false;
  }
  if (!p_Serializer.hasFailed() && !p_Serializer.isDryRun())
    ms_OfflineMessages.swap(read);
}

void PlayerMessages::commitOfflineMessageFlags()
{
  for (OfflineMessageFlags& entry : ms_OfflineMessages)
  {
    entry.saved = entry.current;
    entry.pending = false;
  }
}
} // namespace Vantrel
