#include "VTGameplay.h"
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
uint16_t OnlineValues::ms_Value1 = 0u;
int32_t OnlineValues::ms_Value2 = 0;
uint16_t OnlineValues::ms_Value3 = 0u;
std::vector<PlayerMessages::OfflineMessageFlags> PlayerMessages::ms_OfflineMessages;

const Name32 OutfitChildNames[7] = {Name32("upperbody"),     Name32("upperbody_waist"), Name32(0xAAA4A629u),
                                    Name32(0xAAA4A62Fu),     Name32("lowerbody"),       Name32(0x35FFC47Bu),
                                    Name32(0x35FFC481u)};

void HardCodedGameplay::playItemConversation(const ItemType* p_Type)
{
  if (p_Type == nullptr)
    return;
  m_PendingItemConversationCountdown = 0.0f;
  ConversationManager::getInstance()->startConversation(p_Type->getShortDescription());
  Application* application = Application::getInstancePtr();
  GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  InventoryComponent* inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  if (Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(p_Type->getName()) : Ptr<ItemInstance>())
    item->setNew(false);
}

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
  const bool rightArm = part->getNameAsChild() == OutfitChildNames[3];
  const bool leftArm = part->getNameAsChild() == OutfitChildNames[2];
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

int32_t getPlaythroughNumber()
{
  Quest* quest = QuestManager::getInstance()->getByName(Name32("GLBL_new_game_plus"));
  Name32 variable("PlaythroughNumber");
  return quest != nullptr && quest->hasCustomVariable(variable) ? quest->getCustomVariable(variable) : 0;
}

void StatisticsDesc::setToDefault()
{
  levelName = Name32::Blank;
  characterLevel = 0u;
  kills = 0u;
  deaths = 0u;
}

void StatisticsDesc::serialize(Serializer& p_Serializer)
{
  Name32 level = levelName;
  uint32_t values[3] = {characterLevel, kills, deaths};
  p_Serializer.serializeName32(level);
  for (uint32_t& value : values)
    p_Serializer.serializeU32(value);
  if (!p_Serializer.isReading() || p_Serializer.hasFailed() || p_Serializer.isDryRun())
    return;
  levelName = level;
  characterLevel = values[0];
  kills = values[1];
  deaths = values[2];
}

StatisticsDesc& OnlineStatistics::getLevelStatisticsDesc()
{
  m_Level.levelName = LevelManager::getInstance()->getMainLevelName();
  GameObject* player = Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
  if (auto* stats = player != nullptr ? player->findComponent<CharacterStatsComponent>() : nullptr)
    m_Level.characterLevel = stats->getCharacterLevel();
  return m_Level;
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

namespace Vantrel
{
bool HardCodedGameplay::isLockOnAllowed(const Tessel::Core::GameObject* p_Object)
{
  using namespace Tessel::Core;
  if (LevelManager::getInstance()->getMainLevelName() != Name32(0x2D101D29u))
    return true;
  const Quest* quest = QuestManager::getInstance()->getByName(Name32(0x27B0EB52u));
  return quest == nullptr || !quest->isQuestActive() || quest->isDone(Name32("CrashHappened"));
}
} // namespace Vantrel

namespace Vantrel
{
bool HardCodedGameplay::hasDecayingEnergySegments() const
{
  const CharacterStatsComponent* stats = m_PlayerStats.getLive();
  return stats != nullptr && stats->getManaAbsolute() / 100 > m_ProtectedEnergySegments;
}

int32_t HardCodedGameplay::getPartialEnergy() const
{
  const CharacterStatsComponent* stats = m_PlayerStats.getLive();
  return stats != nullptr ? stats->getManaAbsolute() % 100 : 0;
}

int32_t HardCodedGameplay::getAvailableLevelUps() const
{
  const CharacterStatsComponent* stats = m_PlayerStats.getLive();
  const CharacterStatsBlueprint* blueprint = stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
  if (blueprint == nullptr)
    return 0;
  float experience = stats->getCurrentExperience();
  int32_t count = 0;
  for (uint32_t level = stats->getCharacterLevel() + 1u;; ++level)
  {
    const uint32_t cost = blueprint->getXPToLevelUpCharacter(level);
    if (cost == 0u || experience < static_cast<float>(cost))
      break;
    experience -= static_cast<float>(cost);
    ++count;
  }
  return count;
}
} // namespace Vantrel

namespace Vantrel
{
bool HardCodedGameplay::isEvadeUnlocked()
{
  if (Tessel::Core::LevelManager::getInstance()->getMainLevelName() != Name32("detention_center"))
    return true;
  Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(Name32(0x21C12F93u));
  return quest != nullptr && quest->hasChecklistItem(Name32(0x1145B6E3u));
}
} // namespace Vantrel

namespace Vantrel
{
bool HardCodedGameplay::isInventoryAllowed()
{
  const Name32 level = Tessel::Core::LevelManager::getInstance()->getMainLevelName();
  if (level == Name32("intro_plane"))
    return false;
  if (level != Name32("detention_center"))
    return true;
  const Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(Name32(0x21C12F93u));
  return quest != nullptr && quest->hasChecklistItem(Name32(0x1145B6E3u)) && quest->isDone(Name32(0x1145B6E3u));
}
} // namespace Vantrel

namespace Vantrel
{
namespace
{
constexpr uint32_t kConvertibleFlags = 0x20000000u;

Tessel::Core::InventoryComponent* playerInventory()
{
  Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  Tessel::Core::GameObject* player = application != nullptr ? application->getPlayer(0u) : nullptr;
  return player != nullptr ? player->findComponent<Tessel::Core::InventoryComponent>() : nullptr;
}
} // namespace

uint32_t HardCodedGameplay::getConvertibleItemsValue() const
{
  const Tessel::Core::InventoryComponent* inventory = playerInventory();
  if (inventory == nullptr)
    return 0u;
  uint32_t worth = 0u;
  for (const Tessel::Core::Ptr<Tessel::Core::ItemInstance>& item : inventory->getItemListMatching(kConvertibleFlags, 0u))
  {
    if (item->getItemType()->getFlags() == kConvertibleFlags)
      worth += item->getQuantity() * item->getItemType()->getSellValue();
  }
  return worth;
}

void HardCodedGameplay::removeConvertibleItems()
{
  Tessel::Core::InventoryComponent* inventory = playerInventory();
  if (inventory == nullptr)
    return;
  for (const Tessel::Core::Ptr<Tessel::Core::ItemInstance>& item : inventory->getItemListMatching(kConvertibleFlags, 0u))
  {
    if (item->getItemType()->getFlags() == kConvertibleFlags)
      inventory->removeItem(item);
  }
}

void HardCodedGameplay::copyPlayerLookToMenuCharacter()
{
  using namespace Tessel::Core;
  Application* application = Application::getInstancePtr();
  auto* module = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  GameObject* player = module != nullptr ? module->getPlayer() : nullptr;
  GameObject* character = module != nullptr ? module->getPlayerInventoryObject() : nullptr;
  const CombatGearComponent* worn = player != nullptr ? player->findComponent<CombatGearComponent>() : nullptr;
  CombatGearComponent* shown = character != nullptr ? character->findComponent<CombatGearComponent>() : nullptr;
  if (worn == nullptr || shown == nullptr)
    return;
  for (uint32_t slot = 0u; slot < CombatGearComponent::kSlotCount; ++slot)
    shown->setCombatGearSlotItemType(slot, worn->getCombatGearSlotItemType(slot));
}
} // namespace Vantrel
