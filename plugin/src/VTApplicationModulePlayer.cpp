// The hero with its starting inventory and equipment, its companion objects, its inventory
// double and the player's drone, built from the special objects' descriptions.

#include "VTApplicationModule.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreCombat.h"
#include "TesselCoreItemSet.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "TesselFoundationAssert.h"
#include "VTArmorItemData.h"
#include "VTCombatHelper.h"
#include "VTDroneModuleItemData.h"
#include "VTGameObjectNames.h"
#include "VTGameStates.h"
#include "VTImplantItemData.h"
#include "VTItemDataRows.h"
#include "VTShieldItemData.h"
#include "VTWeaponItemData.h"

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::StringUtil;

namespace
{
const Name32 kHeroInventoryName("char_hero_inventory");
const Name32 kDroneName("char_drone_player");
constexpr Name32 kHeroCompanionName(0x741d7439u);
constexpr Name32 kGameplayDataName(0x36404c3au);
const Name32 kGlobalDataName("gui_data");
constexpr Name32 kDataLayer(0xec072f6cu);

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;
constexpr uint32_t kCodeNodeFlagsHero = 0x400u | 0x800u;

const Name32 kEventSetSpawnPosition("EventSetSpawnPositionObjectName");
const Name32 kEventMasterObjectSet("EventMasterObjectSet");
const Name32 kEventMasterObjectUnset("EventMasterObjectUnset");
const Name32 kEventLevelUp("EventLevelUp");
constexpr Name32 kEventPlayerWeapon(0xbd9e2f63u);
constexpr Name32 kEventPlayerMessage(0x5886e6e8u);
constexpr Name32 kPlayerBannerEvents[] = {Name32(0x3596dd44u), Name32(0x53cda1b0u), Name32(0xfa4f74b7u)};
constexpr Name32 kLevelUpText(0x1a59193du);

struct StartingItem
{
  const char* name;
  bool fourthFlag;
  bool equip;
  bool favourite;
};

// In the order they are added; equipping and marking follow the same order.
constexpr StartingItem kStartingItems[] = {
  {"item_armor_piece_no_defense_arms", false, true, false}, {"item_armor_piece_no_defense_head", false, true, false},
  {"item_armor_piece_no_defense_legs", false, true, false}, {"item_armor_piece_no_defense_body", false, true, false},
  {"item_weapon_hand1_01", true, true, false},              {"item_weapon_mounted1_01", true, false, false},
  {"item_weapon_hand2_01", true, false, false},             {"item_weapon_hand3_01", true, false, false},
  {"item_weapon_mounted2_01", true, false, false},          {"item_drone_basic", true, false, true},
  {"item_exo_skeleton_01", true, true, false},
};

void fillStartingInventory(InventoryComponent& p_Inventory)
{
  p_Inventory.removeAll(false);
  Ptr<ItemInstance> added[std::size(kStartingItems)];
  for (size_t i = 0u; i < std::size(kStartingItems); ++i)
    added[i] = p_Inventory.addItem(Name32(kStartingItems[i].name), 1u, false, false, false, kStartingItems[i].fourthFlag, 1.0f,
                                   -1, -1, 0);
  for (size_t i = 0u; i < std::size(kStartingItems); ++i)
  {
    if (!added[i])
      continue;
    if (kStartingItems[i].equip)
      added[i]->setEquipped(true);
    if (kStartingItems[i].favourite)
      added[i]->setFavorite(true);
  }
}

// Seven numbers, one per damage type in the damage-type order (physical, fire, electric,
// poison, counter, area, nano); a list of another length or with other entries is ignored.
template <typename T>
bool readPerDamageType(const rapidjson::Value& p_Block, const char* p_Key, T (&p_Values)[7])
{
  if (!p_Block.HasMember(p_Key) || !p_Block[p_Key].IsArray() || p_Block[p_Key].Size() != 7u)
    return false;
  T values[7];
  for (rapidjson::SizeType i = 0u; i < 7u; ++i)
  {
    const rapidjson::Value& value = p_Block[p_Key][i];
    if constexpr (std::is_integral_v<T>)
    {
      if (!value.IsInt())
        return false;
      values[i] = value.GetInt();
    }
    else
    {
      if (!value.IsNumber())
        return false;
      values[i] = value.GetFloat();
    }
  }
  std::copy(std::begin(values), std::end(values), std::begin(p_Values));
  return true;
}

void readFloat(const rapidjson::Value& p_Block, const char* p_Key, float& p_Value)
{
  if (p_Block.HasMember(p_Key) && p_Block[p_Key].IsNumber())
    p_Value = p_Block[p_Key].GetFloat();
}

// A weapon's own numbers: "weapon": {"damage": [7 whole numbers], "attackPower", "attackSpeed",
// "criticalDamage", "superArmor", "impactEvent"}, and its crafting costs ("crafting": "cost",
// "materialCost", "upgradeMaterialCost"). Its grade, kind, lists and further rows are read
// through its data's properties once the data is made (readWeaponRows).
void readWeaponDesc(ItemDataWeaponDesc& p_Desc, const rapidjson::Value& p_Entry)
{
  const auto intOf = [](const rapidjson::Value& p_Object, const char* p_Key, int32_t p_Default) {
    return p_Object.HasMember(p_Key) && p_Object[p_Key].IsInt() ? p_Object[p_Key].GetInt() : p_Default;
  };
  if (p_Entry.HasMember("weapon") && p_Entry["weapon"].IsObject())
  {
    const rapidjson::Value& weapon = p_Entry["weapon"];
    int32_t damage[7] = {p_Desc.BaseDamagePhysical, p_Desc.BaseDamageFire, p_Desc.BaseDamageElectric, p_Desc.BaseDamagePoison,
                         p_Desc.BaseDamageCounter,  p_Desc.BaseDamageArea, p_Desc.BaseDamageNano};
    if (readPerDamageType(weapon, "damage", damage))
    {
      p_Desc.BaseDamagePhysical = damage[0];
      p_Desc.BaseDamageFire = damage[1];
      p_Desc.BaseDamageElectric = damage[2];
      p_Desc.BaseDamagePoison = damage[3];
      p_Desc.BaseDamageCounter = damage[4];
      p_Desc.BaseDamageArea = damage[5];
      p_Desc.BaseDamageNano = damage[6];
    }
    readFloat(weapon, "attackPower", p_Desc.AttackPowerModifier);
    readFloat(weapon, "attackSpeed", p_Desc.AttackSpeedModifier);
    readFloat(weapon, "criticalDamage", p_Desc.CriticalDamageModifier);
    readFloat(weapon, "superArmor", p_Desc.SuperArmorModifier);
    if (weapon.HasMember("impactEvent") && weapon["impactEvent"].IsString())
      p_Desc.WeaponImpactEventName = Name32::fromText(weapon["impactEvent"].GetString());
  }
  if (p_Entry.HasMember("crafting") && p_Entry["crafting"].IsObject())
  {
    const rapidjson::Value& crafting = p_Entry["crafting"];
    p_Desc.CraftingCost = intOf(crafting, "cost", p_Desc.CraftingCost);
    p_Desc.CraftingMaterialCost = intOf(crafting, "materialCost", p_Desc.CraftingMaterialCost);
    p_Desc.MaxUpgradeMaterialCost = intOf(crafting, "upgradeMaterialCost", p_Desc.MaxUpgradeMaterialCost);
  }
}

// What the weapon's data reads through its properties: its grade and kind by their value names
// ("grade": "E", "weaponType": "Handheld1"), its level scaling and breakpoints, and its further
// rows ("properties").
void readWeaponRows(ItemType& p_Type, const rapidjson::Value& p_Weapon)
{
  static const ItemDataRows::RowKey kKeys[] = {{"grade", ItemDataWeapon::kGradeProperty}, {"weaponType", Name32("WeaponType")}};
  ItemDataRows::readValues(p_Type, p_Weapon, kKeys, std::size(kKeys));
  ItemDataRows::readUpgrades(p_Type, p_Weapon);
  ItemDataRows::readBreakpoints(p_Type, Name32("WeaponBreakpoint"), p_Weapon);
  ItemDataRows::readProperties(p_Type, p_Weapon);
}

// The gear data of an item type: "armor" {"weight": w (a float, negative for pieces that
// lift the carrying capacity), "damageReduction": [7 numbers], "superArmor", "upgrades",
// "breakpoints"}, "implant" {"weight": w (a whole number), "upgrades", "breakpoints"} or
// "weapon" (readWeaponDesc, readWeaponRows), "shield" {"upgrades"} or "droneModule" {"upgrades"},
// each with its "properties", and the item set the type belongs to ("itemSet"). The lists and
// properties are read into the data once it is made (ItemDataRows).
void readGearData(ItemType& p_Type, const rapidjson::Value& p_Entry)
{
  if (p_Entry.HasMember("itemSet") && p_Entry["itemSet"].IsString())
    p_Type.setItemSetName(Name32(String(p_Entry["itemSet"].GetString())));
  if (p_Entry.HasMember("armor") && p_Entry["armor"].IsObject())
  {
    ItemDataArmorPieceDesc desc;
    const rapidjson::Value& armor = p_Entry["armor"];
    if (armor.HasMember("weight") && armor["weight"].IsNumber())
      desc.PowerConsumption = armor["weight"].GetFloat();
    float reduction[7] = {desc.DamageReductionPhysical, desc.DamageReductionFire,    desc.DamageReductionElectric,
                          desc.DamageReductionPoison,   desc.DamageReductionCounter, desc.DamageReductionArea,
                          desc.DamageReductionNano};
    if (readPerDamageType(armor, "damageReduction", reduction))
    {
      desc.DamageReductionPhysical = reduction[0];
      desc.DamageReductionFire = reduction[1];
      desc.DamageReductionElectric = reduction[2];
      desc.DamageReductionPoison = reduction[3];
      desc.DamageReductionCounter = reduction[4];
      desc.DamageReductionArea = reduction[5];
      desc.DamageReductionNano = reduction[6];
    }
    readFloat(armor, "superArmor", desc.SuperArmorModifier);
    // A worn piece that can also be built keeps its costs in the same data.
    if (p_Entry.HasMember("crafting") && p_Entry["crafting"].IsObject())
    {
      const rapidjson::Value& crafting = p_Entry["crafting"];
      if (crafting.HasMember("cost") && crafting["cost"].IsInt())
        desc.CraftingCost = crafting["cost"].GetInt();
      if (crafting.HasMember("materialCost") && crafting["materialCost"].IsInt())
        desc.CraftingMaterialCost = crafting["materialCost"].GetInt();
    }
    p_Type.createAdditionalData(ItemDataArmorPiece::getStaticTypeName(), &desc);
    ItemDataRows::readUpgrades(p_Type, armor);
    ItemDataRows::readBreakpoints(p_Type, Name32("ArmorBreakpoint"), armor);
    ItemDataRows::readProperties(p_Type, armor);
  }
  else if (p_Entry.HasMember("implant") && p_Entry["implant"].IsObject())
  {
    ItemDataImplantDesc desc;
    const rapidjson::Value& implant = p_Entry["implant"];
    if (implant.HasMember("weight") && implant["weight"].IsInt())
      desc.PowerConsumption = implant["weight"].GetInt();
    p_Type.createAdditionalData(ItemDataImplant::getStaticTypeName(), &desc);
    ItemDataRows::readUpgrades(p_Type, implant);
    ItemDataRows::readBreakpoints(p_Type, Name32("ImplantBreakpoint"), implant);
    ItemDataRows::readProperties(p_Type, implant);
  }
  else if (p_Entry.HasMember("weapon") && p_Entry["weapon"].IsObject())
  {
    ItemDataWeaponDesc desc;
    readWeaponDesc(desc, p_Entry);
    if (!p_Type.createAdditionalData(ItemDataWeapon::getStaticTypeName(), &desc))
      LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::readGearData", __LINE__, 3,
                                              p_Type.getName().toString() + " keeps no weapon data: its item data is unknown");
    readWeaponRows(p_Type, p_Entry["weapon"]);
  }
  else if (p_Entry.HasMember("shield") && p_Entry["shield"].IsObject())
  {
    ItemDataShieldDesc desc;
    p_Type.createAdditionalData(ItemDataShield::getStaticTypeName(), &desc);
    ItemDataRows::readUpgrades(p_Type, p_Entry["shield"]);
    ItemDataRows::readProperties(p_Type, p_Entry["shield"]);
  }
  else if (p_Entry.HasMember("droneModule") && p_Entry["droneModule"].IsObject())
  {
    ItemDataDroneModuleDesc desc;
    p_Type.createAdditionalData(ItemDataDroneModule::getStaticTypeName(), &desc);
    ItemDataRows::readUpgrades(p_Type, p_Entry["droneModule"]);
    ItemDataRows::readProperties(p_Type, p_Entry["droneModule"]);
  }
}

// Item sets {"name", "bonuses": [{"pieces": n, "buff": name, "stage": 1 half set or 2 full set}]}:
// each bonus buff becomes a buff the game knows, with its set-bonus stage.
void readItemSets(const rapidjson::Value& p_Sets)
{
  for (const rapidjson::Value& entry : p_Sets.GetArray())
  {
    if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString() || !entry.HasMember("bonuses") ||
        !entry["bonuses"].IsArray())
      continue;
    ItemSet* set = ItemSetManager::getInstance()->add(Name32(String(entry["name"].GetString())));
    for (const rapidjson::Value& bonus : entry["bonuses"].GetArray())
    {
      if (!bonus.IsObject() || !bonus.HasMember("pieces") || !bonus["pieces"].IsUint() || !bonus.HasMember("buff") ||
          !bonus["buff"].IsString())
        continue;
      const Name32 buff(String(bonus["buff"].GetString()));
      set->addBonusRow(static_cast<uint8_t>(bonus["pieces"].GetUint()), buff);
      if (!BuffManager::hasBuffNamed(buff))
        BuffManager::ms_BuffNames.push_back(buff);
      if (bonus.HasMember("stage") && bonus["stage"].IsUint())
        BuffManager::getBuffData(buff)->setBonusStage = static_cast<uint8_t>(bonus["stage"].GetUint());
    }
  }
}

// The buffs the game knows: {"name", "duration" (seconds, 0 for one that lasts while its cause
// does), "shownInHud" (the HUD's buff row lists it), "imageSet" and "image" (its icon there)}.
// A name written as "0x" and eight hexadecimal digits is that hash.
void readBuffs(const rapidjson::Value& p_Buffs)
{
  for (const rapidjson::Value& entry : p_Buffs.GetArray())
  {
    if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString())
      continue;
    const Name32 name = Name32::fromText(entry["name"].GetString());
    if (!BuffManager::hasBuffNamed(name))
      BuffManager::ms_BuffNames.push_back(name);
    BuffManager::Buff* buff = BuffManager::getBuffData(name);
    if (buff == nullptr)
      continue;
    readFloat(entry, "duration", buff->duration);
    if (entry.HasMember("shownInHud") && entry["shownInHud"].IsBool())
      buff->shownInHud = entry["shownInHud"].GetBool();
    if (entry.HasMember("imageSet") && entry["imageSet"].IsString())
      buff->imageSetName = Name32::fromText(entry["imageSet"].GetString());
    if (entry.HasMember("image") && entry["image"].IsString())
      buff->imageName = Name32::fromText(entry["image"].GetString());
  }
}

void applyStats(CharacterStatsComponent& p_Stats)
{
  p_Stats.m_StatsFlags |= 0x80000u | 0x40u;
  p_Stats.m_RegenerateInCombat = true;
  p_Stats.setMaxRegenerationValue(1.0f);
  p_Stats.setStamina(1.0f);
  p_Stats.setMana(0.0f);
  p_Stats.setHealth(1.0f);
  p_Stats.setCharacterLevel(10u);
  p_Stats.setKillable(true);
  p_Stats.setCurrentExperience(0.0f);
}
} // namespace

namespace
{
// What building and upgrading costs: a construction plan names the item it builds
// ("plan"); a weapon or an armour piece keeps its crafting costs ("crafting": "cost",
// "materialCost", and for a weapon "upgradeMaterialCost").
void loadCraftingData(ItemType& p_Type, const rapidjson::Value& p_Entry)
{
  const auto intOf = [](const rapidjson::Value& p_Object, const char* p_Key, int32_t p_Default) {
    return p_Object.HasMember(p_Key) && p_Object[p_Key].IsInt() ? p_Object[p_Key].GetInt() : p_Default;
  };
  bool created = true;
  if (p_Entry.HasMember("plan") && p_Entry["plan"].IsString())
  {
    ItemDataConstructionPlanDesc plan;
    plan.ItemTypeName = Name32(String(p_Entry["plan"].GetString()));
    created = p_Type.createAdditionalData(Name32("ItemDataConstructionPlan"), &plan);
  }
  else if (p_Entry.HasMember("crafting") && p_Entry["crafting"].IsObject())
  {
    const rapidjson::Value& crafting = p_Entry["crafting"];
    if (p_Type.isWeapon())
    {
      // A weapon with its own numbers has its data already (readGearData), costs included.
      if (!p_Entry.HasMember("weapon"))
      {
        ItemDataWeaponDesc weapon;
        readWeaponDesc(weapon, p_Entry);
        created = p_Type.createAdditionalData(Name32("ItemDataWeapon"), &weapon);
      }
    }
    else if (!p_Entry.HasMember("armor"))
    {
      ItemDataArmorPieceDesc armor;
      armor.CraftingCost = intOf(crafting, "cost", armor.CraftingCost);
      armor.CraftingMaterialCost = intOf(crafting, "materialCost", armor.CraftingMaterialCost);
      created = p_Type.createAdditionalData(Name32("ItemDataArmorPiece"), &armor);
    }
  }
  if (!created)
    LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::loadCraftingData", __LINE__, 3,
                                            p_Type.getName().toString() + " keeps no crafting data: its item data is unknown");
}
} // namespace

void VantrelAppModule::loadSpecialObjectData()
{
  rapidjson::Document objects;
  if (readDataFile("SpecialGameObjectDescsManager.bin", objects))
    SpecialGameplayObjectsManager::load(objects);
  rapidjson::Document items;
  if (!readDataFile("ItemTypeManager.bin", items) || !items.IsObject() || !items.HasMember("itemTypes") ||
      !items["itemTypes"].IsArray())
    return;
  for (const rapidjson::Value& entry : items["itemTypes"].GetArray())
  {
    if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString())
      continue;
    // A name written as "0x" and eight hexadecimal digits is that hash (an item known by it).
    const Name32 name = Name32::fromText(entry["name"].GetString());
    const uint32_t flags = entry.HasMember("flags") && entry["flags"].IsUint() ? entry["flags"].GetUint() : 0u;
    if (ItemTypeManager::getInstance()->getByName(name) != nullptr)
      continue;
    ItemType* type = ItemTypeManager::getInstance()->addItemType(name, flags);
    // What the trade rules read of a type: its worth, its sell value and how it stacks.
    if (entry.HasMember("value") && entry["value"].IsInt())
      type->setValue(entry["value"].GetInt());
    if (entry.HasMember("sellValue") && entry["sellValue"].IsUint())
      type->setSellValue(entry["sellValue"].GetUint());
    if (entry.HasMember("stackable") && entry["stackable"].IsBool())
      type->setStackable(entry["stackable"].GetBool());
    // The materials a type is worth when loot turns it into materials (a broken part, or a
    // weapon the player owns already).
    if (entry.HasMember("sellMaterialValue") && entry["sellMaterialValue"].IsUint())
      type->setSellMaterialValue(entry["sellMaterialValue"].GetUint());
    // What a gear piece of the type leaves when its body part is cut off (a broken part, the
    // weapon an arm held): an item type of the data.
    if (entry.HasMember("dropItem") && entry["dropItem"].IsString() && entry["dropItem"].GetStringLength() > 0u)
      type->setDropItemName(Name32::fromText(entry["dropItem"].GetString()));
    if (entry.HasMember("stackLimit") && entry["stackLimit"].IsUint())
      type->setStackLimit(entry["stackLimit"].GetUint());
    // The menus show the icons (image files of the data) and the description text; a type
    // without a small icon of its own shows its icon small as well.
    if (entry.HasMember("icon") && entry["icon"].IsString())
    {
      type->setIconName(Name32(String(entry["icon"].GetString())));
      type->setIconNameSmall(type->getIconName());
    }
    if (entry.HasMember("iconSmall") && entry["iconSmall"].IsString())
      type->setIconNameSmall(Name32(String(entry["iconSmall"].GetString())));
    if (entry.HasMember("description") && entry["description"].IsString())
      type->setShortDescription(Name32(String(entry["description"].GetString())));
    // The text id of the item's name: the string tables name the items by their type names
    // unless the data gives a text of its own.
    type->setDescriptiveName(entry.HasMember("descriptiveName") && entry["descriptiveName"].IsString()
                               ? Name32(String(entry["descriptiveName"].GetString()))
                               : name);
    // The skill the item runs when used (an injectable's injection).
    if (entry.HasMember("skill") && entry["skill"].IsString())
      type->setItemSkillName(Name32::fromText(entry["skill"].GetString()));
    // The item level of the kind (quest logs are grouped by it).
    if (entry.HasMember("level") && entry["level"].IsInt())
      type->setItemLevel(entry["level"].GetInt());
    // The meshes a weapon object of the type draws (the left one for the off hand).
    if (entry.HasMember("model") && entry["model"].IsString())
      type->setItemModelName(Name32(String(entry["model"].GetString())));
    if (entry.HasMember("modelLeft") && entry["modelLeft"].IsString())
      type->setItemModelNameLeft(Name32(String(entry["modelLeft"].GetString())));
    // The sub-models of the model that shows the type (a bit each: the drone's body with a module
    // mounted, a worn piece's parts); 0 when the data names none.
    if (entry.HasMember("subModelVisibilityFlags") && entry["subModelVisibilityFlags"].IsUint())
      type->setItemSubModelVisibilityFlags(entry["subModelVisibilityFlags"].GetUint());
    readGearData(*type, entry);
    loadCraftingData(*type, entry);
  }
  if (items.HasMember("itemSets") && items["itemSets"].IsArray())
    readItemSets(items["itemSets"]);
  if (items.HasMember("buffs") && items["buffs"].IsArray())
    readBuffs(items["buffs"]);
}

void VantrelAppModule::createPlayerObjects()
{
  ActorControllerComponent::m_AffectedBySkillListener = &m_SkillListener;
  ActorControllerComponent::m_SkillTargetPickListener = &m_SkillListener;

  if (const SpecialObjectDesc* heroDesc = SpecialGameplayObjectsManager::getObjectDesc(kHeroName))
  {
    const bool isNew = !m_Player;
    if (isNew)
    {
      m_Player = SpecialGameplayObjectsManager::createObject(*heroDesc);
      CallTranscript::record("VantrelAppModule::createPlayerObjects player created");
    }
    else
      SpecialGameplayObjectsManager::initFromDescription(*m_Player, *heroDesc);

    m_Player->m_EngineFlags = kAllOnes;
    m_Player->removeQueryFlags(0x80000000u);
    m_Player->addQueryFlags(0x1000000u);
    m_Player->addCodeNodeFlags(kCodeNodeFlagsHero);
    m_Player->_setOwnedByManager(false, true);
    m_Player->_setPlayer(0);
    if (Application::hasInstance())
      Application::getInstance()->setPlayer(0u, m_Player);
    m_Player->setLineOfSightCheckFlags(1u);

    if (isNew)
    {
      GameObject* hero = m_Player.get();
      hero->connect(kEventSetSpawnPosition, EventHandler::bind<&VantrelAppModule::onEventSetSpawnPositionObjectName>(this));
      hero->connect(kEventMasterObjectSet, EventHandler::bind<&VantrelAppModule::onMasterObjectSet>(this));
      hero->connect(kEventMasterObjectUnset, EventHandler::bind<&VantrelAppModule::onMasterObjectUnset>(this));
      hero->connect(kEventLevelUp, EventHandler::bind<&VantrelAppModule::onHeroLevelUp>(this));
      hero->connect(kEventPlayerWeapon, EventHandler::bind<&VantrelAppModule::onPlayerWeaponEvent>(this));
      const EventHandler message = EventHandler::bind<&VantrelAppModule::onPlayerMessageEvent>(this);
      hero->connect(kEventPlayerMessage, message);
      for (Name32 event : kPlayerBannerEvents)
        hero->connect(event, message);
    }

    if (auto* controller = m_Player->findComponent<ActorControllerComponent>())
    {
      controller->setSkillListener(&m_SkillListener);
      controller->setSkillValidator(static_cast<SkillValidator*>(&m_SkillListener));
      controller->setWeaponAttachToBoneListener(m_CombatHelper);
      controller->addActorFlags(0x410000u);
      controller->m_TurnSpringSmoothTime = 0.05f;
      controller->m_TurnInterpolationTime = 1.1666f;
      controller->m_IdleTurnThreshold = 6.2831855f;
      controller->m_TurnMoveThreshold = 6.2831855f;
    }
    if (auto* gear = m_Player->findComponent<CombatGearComponent>())
      gear->m_GameObjectManagementEnabled = true;
    if (auto* inventory = m_Player->findComponent<InventoryComponent>())
      fillStartingInventory(*inventory);
    if (auto* stats = m_Player->findComponent<CharacterStatsComponent>())
      applyStats(*stats);
    if (auto* data = m_Player->findComponent<GenericDataComponent>())
      data->setMuted(false);
  }

  struct Companion
  {
    Name32 name;
    Ptr<GameObject>* member;
  };
  const Companion companions[] = {{kHeroCompanionName, &m_HeroCompanion},
                                  {kGameplayDataName, &m_GameplayDataObject},
                                  {kGlobalDataName, &m_GlobalDataObject}};
  for (const Companion& companion : companions)
  {
    const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(companion.name);
    if (desc == nullptr || *companion.member)
      continue;
    *companion.member = SpecialGameplayObjectsManager::createObject(*desc);
    GameObject* object = companion.member->get();
    object->_setOwnedByManager(false, true);
    if (companion.name == kHeroCompanionName)
    {
      if (m_Player)
        m_Player->addChild(*companion.member);
    }
    else
      object->setLayerName(kDataLayer);
  }

  const SpecialObjectDesc* inventoryDesc = SpecialGameplayObjectsManager::getObjectDesc(kHeroInventoryName);
  if (TESSEL_FATAL_ASSERT(inventoryDesc != nullptr,
                          "Missing module_descriptions/special_code_objects/char_hero_inventory.description.xml"))
  {
    if (!m_PlayerInventory)
    {
      m_PlayerInventory = SpecialGameplayObjectsManager::createObject(*inventoryDesc);
      CallTranscript::record("VantrelAppModule::createPlayerObjects inventory created");
      GameObject* inventory = m_PlayerInventory.get();
      inventory->addCodeNodeFlags(0x400u);
      inventory->m_EngineFlags = kAllOnes;
      inventory->setActive(false);
      inventory->_setOwnedByManager(false, true);
      inventory->_setPlayer(1);
      inventory->setClockName(kGameClockName);
      inventory->addCodeNodeFlags(0x800u);
      if (auto* controller = inventory->findComponent<ActorControllerComponent>())
      {
        controller->removeActorFlags(0x40u);
        controller->setWeaponAttachToBoneListener(m_CombatHelper);
      }
      // Its parts were named to their parent's skeleton before they hung under it: they bind
      // to the double's skeleton now that they do.
      for (uint32_t i = 0u; i < inventory->getChildCount(); ++i)
      {
        GameObject* child = inventory->getChildByIndex(i);
        auto* model = child != nullptr ? child->findComponent<ModelComponent>() : nullptr;
        if (model != nullptr && model->getExternalSkeletonObjectName() == ModelComponent::kParentSkeletonObjectName)
          model->setExternalSkeletonObjectName(ModelComponent::kParentSkeletonObjectName);
      }
    }
    else
      SpecialGameplayObjectsManager::initFromDescription(*m_PlayerInventory, *inventoryDesc);
  }

  m_HeroChildNames.clear();
  if (m_Player)
  {
    // The hero's parts are drawn with a small bounding sphere hint, their own parts too.
    const auto hintModel = [](GameObject* p_Object) {
      if (auto* model = p_Object != nullptr ? p_Object->findComponent<ModelComponent>() : nullptr)
        model->setModelBoundingSphereSizeHint(5.0f);
    };
    for (uint32_t i = 0u; i < m_Player->getChildCount(); ++i)
    {
      GameObject* child = m_Player->getChildByIndex(i);
      m_HeroChildNames.push_back(child->getName());
      hintModel(child);
      for (uint32_t j = 0u; j < child->getChildCount(); ++j)
        hintModel(child->getChildByIndex(j));
    }
  }

  createPlayerDrone();
  if (m_Player)
    m_PlayerGhost.createGhostObject(m_Player.get());
}

void VantrelAppModule::createPlayerDrone()
{
  if (m_PlayerDrone)
    return;
  const SpecialObjectDesc* desc = SpecialGameplayObjectsManager::getObjectDesc(kDroneName);
  if (!TESSEL_FATAL_ASSERT(desc != nullptr, "Missing module_descriptions/special_code_objects/char_drone_player.description.xml"))
    return;
  m_PlayerDrone = SpecialGameplayObjectsManager::createObject(*desc);
  CallTranscript::record("VantrelAppModule::createPlayerDrone drone created");
  m_PlayerDrone->_setOwnedByManager(false, true);
  m_PlayerDrone->m_EngineFlags = kAllOnes;
  m_PlayerDrone->setActive(false);
}

void VantrelAppModule::releasePlayerObjects()
{
  const auto release = [](Ptr<GameObject>& p_Object) {
    if (p_Object && p_Object->getParent() != nullptr)
      p_Object->getParent()->removeChild(p_Object.get(), true);
    p_Object = Ptr<GameObject>();
  };
  if (m_Player)
  {
    m_PlayerGhost.disconnectPlayerEvents();
    // The engine may hold the hero a little longer than the module: none of the module's
    // handlers may stay on it.
    GameObject* hero = m_Player.get();
    hero->disconnect(kEventSetSpawnPosition, EventHandler::bind<&VantrelAppModule::onEventSetSpawnPositionObjectName>(this));
    hero->disconnect(kEventMasterObjectSet, EventHandler::bind<&VantrelAppModule::onMasterObjectSet>(this));
    hero->disconnect(kEventMasterObjectUnset, EventHandler::bind<&VantrelAppModule::onMasterObjectUnset>(this));
    hero->disconnect(kEventLevelUp, EventHandler::bind<&VantrelAppModule::onHeroLevelUp>(this));
    hero->disconnect(kEventPlayerWeapon, EventHandler::bind<&VantrelAppModule::onPlayerWeaponEvent>(this));
    const EventHandler message = EventHandler::bind<&VantrelAppModule::onPlayerMessageEvent>(this);
    hero->disconnect(kEventPlayerMessage, message);
    for (Name32 event : kPlayerBannerEvents)
      hero->disconnect(event, message);
  }
  release(m_HeroCompanion);
  release(m_GameplayDataObject);
  release(m_GlobalDataObject);
  for (Ptr<GameObject>* owner : {&m_Player, &m_PlayerInventory})
  {
    if (!*owner)
      continue;
    while ((*owner)->getChildCount() > 0u)
      (*owner)->removeChild((*owner)->getChildByIndex(0u), true);
    release(*owner);
  }
  m_HeroChildNames.clear();
  release(m_PlayerDrone);
}

// --- the hero's events ------------------------------------------------------------------------

void VantrelAppModule::updatePlayerTargetVariables()
{
  static const Name32 kCurrentEnemyVariable(0x337CA34Fu);
  if (!m_Player || !m_Player->hasDynamicValue(kCurrentEnemyVariable))
    return;
  // Only the state the game plays keeps a lock; it stays while a menu is over it.
  GameObject* target = MainGameState::hasInstance() ? MainGameState::getInstance()->getLockedTarget() : nullptr;
  if (target == nullptr && NextMainGameState::hasInstance())
    target = NextMainGameState::getInstance()->getLockedTarget();
  const Name32 name = target != nullptr ? target->getName() : Name32::Blank;
  const Tessel::Foundation::NonRTTIAny held = m_Player->getAny(kCurrentEnemyVariable);
  const Name32* current = held.getPointer<Name32>();
  if (current == nullptr || *current != name)
    m_Player->setAny(kCurrentEnemyVariable, Tessel::Foundation::NonRTTIAny(name, Name32("ObjectName")));
}

bool VantrelAppModule::onEventSetSpawnPositionObjectName(EventArgs& p_Args)
{
  if (p_Args.getType() != EventArgs::kTypeAny)
    return false;
  const auto& value = static_cast<AnyEventArgs&>(p_Args).getValue();
  if (value.getTypeName() == Name32("ObjectName"))
    m_SpawnTargetName = value.getValue<Name32>();
  return false;
}

GameObject* VantrelAppModule::getSpawnPointObject() const
{
  Level* main = LevelManager::getInstance()->getMainLevel();
  return main != nullptr && m_SpawnTargetName.valid() ? main->getByName(m_SpawnTargetName) : nullptr;
}

bool VantrelAppModule::onHeroLevelUp(EventArgs& p_Args)
{
  addGenericNotificationById(kLevelUpText, Name32::Blank, 5.0f, true, Name32::Blank, false, 0u, Name32::Blank, Name32::Blank);
  return false;
}

bool VantrelAppModule::onPlayerMessageEvent(EventArgs& p_Args)
{
  if (p_Args.getType() != EventArgs::kTypeAny)
    return false;
  const auto& value = static_cast<AnyEventArgs&>(p_Args).getValue();
  if (value.getTypeName() != Name32("ObjectName"))
    return false;
  const Name32 text = value.getValue<Name32>();
  if (!text.valid())
    return false;
  if (p_Args.getName() == kEventPlayerMessage)
  {
    addGenericNotificationById(text, Name32::Blank, 5.0f, true, Name32::Blank, false, 0u, Name32::Blank, Name32::Blank);
    return false;
  }
  ItemBannerEntry entry;
  entry.count = static_cast<int32_t>(text.getHash());
  entry.deferWhileBusy = true;
  for (int32_t i = 0; i < 3; ++i)
  {
    if (p_Args.getName() == kPlayerBannerEvents[i])
      entry.kind = 24 + i;
  }
  queueItemBanner(entry);
  return false;
}

bool VantrelAppModule::onPlayerWeaponEvent(EventArgs& p_Args)
{
  const CombatGearComponent* gear = m_Player ? m_Player->findComponent<CombatGearComponent>() : nullptr;
  ItemType* weapon = gear != nullptr ? gear->getCombatGearSlotItemType(0u) : nullptr;
  if (weapon == nullptr)
    return false;
  ItemBannerEntry entry;
  entry.itemType = weapon;
  entry.kind = 4;
  entry.deferWhileBusy = true;
  if (p_Args.getType() == EventArgs::kTypeAny)
  {
    const auto& value = static_cast<AnyEventArgs&>(p_Args).getValue();
    if (value.getTypeName() == Name32("Int"))
      entry.count = value.getValue<int>();
  }
  queueItemBanner(entry);
  return false;
}
} // namespace Vantrel
