// Equipment and combat events: the combat values of a character recomputed when its
// equipment changes, the player's animation and skill selectors, the weapon-equipped hook,
// experience gains and the reduced-damage rule.

#include "VTCombatHelper.h"

#include "VTArmorItemData.h"
#include "VTCombatHelperInternal.h"
#include "VTGameObjectNames.h"
#include "VTGameVariableNames.h"
#include "VTWeaponInstanceData.h"
#include "VTWeaponItemData.h"

#include "TesselCoreGameState.h"
#include "TesselCoreLevel.h"
#include "TesselCorePerk.h"
#include "TesselCoreScriptingEnvironment.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
constexpr Name32 kEquipmentOffLevel{0x2D101D29u};
constexpr Name32 kMainStateName{0x2EB9C399u};
constexpr Name32 kRunningSelector{0x022CB370u};
constexpr Name32 kArmorProductSet{0x41CF6611u};
constexpr Name32 kFallbackWeapon{0x4AD0F8CBu};
constexpr Name32 kMountedWeapon{0x02E8DA9Bu};
constexpr Name32 kHookWeapon{0xE73D4F37u};
constexpr Name32 kHookRightLeg{0x35FFC481u};
constexpr Name32 kHookStateVariable{0xAC542A18u};
constexpr Name32 kHookStateValue{0x8F3062D5u};
constexpr Name32 kHookTargetVariable{0x405CB573u};
constexpr Name32 kHookTargetValue{0xAADA567Fu};
constexpr Name32 kIdleAnimation{0x46F5C7B4u};
constexpr Name32 kMoveAnimation{0x0685B7B1u};
constexpr Name32 kGearChangeSequence{0x44DF7C6Cu};
constexpr uint32_t kPlaybackRestart = 0x1000000u;
constexpr uint32_t kPlaybackMoveRestart = 0x200u;
constexpr uint32_t kPlaybackFirstQueued = 0x100u | 0x4u;
constexpr float kRestartBlendTime = 0.15f;
const Name32 kInventoryCopy("char_hero_inventory");

ItemType* s_FallbackWeapon = nullptr;

// The combat values a recomputation writes, at their start values.
struct CombatValues
{
  float attackPowerBonus = 0.0f;
  float dodgeStamina = 0.0f;
  float runStamina = 0.0f;
  float unarmoredFactor = 1.0f;
  float armoredFactor = 1.0f;
  float droneEnergy = 1.0f;
  float attackPower = 1.0f;
  float staminaConsumption = 1.0f;
  float attackSpeed = 1.0f;
  float attackSpeedCap = 1.0f;
  float moveMultiplier = 1.0f;
  float energyGeneration = 1.0f;
  float weaponValue = 1.0f;
  float armorProduct = 1.0f;
  float criticalDamage = 1.0f;
  float superArmorBonus = 0.0f;
  bool damageWritten = false;
  int32_t damage[CombatHelper::DamageTypeCount] = {};
  float reductions[CombatHelper::DamageTypeCount] = {};
};

const char* animationSetSuffix(const ItemType& p_Weapon)
{
  if (p_Weapon.getName() == kMountedWeapon)
    return "mounted4_basic";
  struct FlagSuffix
  {
    uint32_t flag;
    const char* suffix;
  };
  static const FlagSuffix s_Suffixes[] = {{0x8000u, "hand1"},     {0x10000u, "hand2"},    {0x20000u, "hand3"},
                                          {0x1u, "hand4"},        {0x4u, "hand5"},        {0x80u, "hand6"},
                                          {0x40000u, "mounted1"}, {0x80000u, "mounted2"}, {0x100u, "mounted3"},
                                          {0x800000u, "mounted4"}};
  for (const FlagSuffix& entry : s_Suffixes)
  {
    if ((p_Weapon.getItemFlags() & entry.flag) != 0u)
      return entry.suffix;
  }
  return "";
}

bool isPlayerLike(const GameObject* p_Object)
{
  return isPlayer(p_Object) || (p_Object != nullptr && p_Object->getName() == kInventoryCopy);
}

bool mayRecompute(const GameObject* p_Owner)
{
  LevelManager* levels = LevelManager::getInstance();
  const Name32 level = levels->getMainLevelName();
  if (!level.valid() || levels->getMainLevel() == nullptr || level == kEquipmentOffLevel)
    return false;
  if (!GameStateManager::hasInstance() || GameStateManager::getInstance()->getGameStateByName(kMainStateName) == nullptr)
    return false;
  return !CombatHelper::isGearEventBlocked(p_Owner);
}

void readWeapon(ItemType& p_Weapon, CombatGearComponent& p_Gear, CharacterStatsComponent* p_Stats, CombatValues& p_Values)
{
  ItemTypeAdditionalData* data = p_Weapon.getAdditionalData().getLive();
  if (data == nullptr || data->getTypeName() != ItemDataWeapon::getStaticTypeName())
    return;
  const ItemDataWeapon& weapon = *static_cast<const ItemDataWeapon*>(data);
  Ptr<ItemInstance> instance = p_Gear.getCombatGearSlotItemInstance(0u).lock();
  ItemInstanceAdditionalData* instanceData = instance ? instance->getAdditionalData().getLive() : nullptr;
  if (instanceData != nullptr && instanceData->getTypeName() == ItemInstanceDataWeapon::getStaticTypeName())
  {
    const auto& weaponInstance = *static_cast<const ItemInstanceDataWeapon*>(instanceData);
    if (p_Stats != nullptr)
    {
      for (uint32_t type = 0u; type < CombatHelper::DamageTypeCount; ++type)
        p_Values.damage[type] = weaponInstance.getDamage(static_cast<int32_t>(type), p_Gear.getCharacterStatsComponent());
      p_Values.damageWritten = true;
    }
    p_Values.attackPower = weaponInstance.getAttackPower();
    p_Values.attackPowerBonus = weaponInstance.getDesc().AdditionalAttackPower;
    p_Values.staminaConsumption = weaponInstance.getStaminaConsumption();
    p_Values.attackSpeed = weaponInstance.getAttackSpeed();
    p_Values.attackSpeedCap = weapon.getDesc().AttackSpeedMax;
    p_Values.energyGeneration = weaponInstance.getEnergyGeneration();
    p_Values.weaponValue = weapon.getDesc().EnergyDecayCooldownModifier;
    p_Values.criticalDamage = weaponInstance.getCriticalDamage();
    return;
  }
  int32_t level = 10 * getPlaythroughNumber() + p_Weapon.getItemLevel();
  level = std::min(CombatHelper::getLevelFromDataComponent(level, p_Gear.getGameObject()), 25);
  if (p_Stats != nullptr)
  {
    for (uint32_t type = 0u; type < CombatHelper::DamageTypeCount; ++type)
      p_Values.damage[type] = weapon.getDamageForCharacter(static_cast<int32_t>(type), p_Gear.getCharacterStatsComponent().lock(), level);
    p_Values.damageWritten = true;
  }
  const ItemDataWeaponFields& fields = weapon.getDesc();
  p_Values.attackPower = fields.AttackPowerModifier;
  p_Values.attackSpeed = fields.AttackSpeedModifier;
  p_Values.attackSpeedCap = fields.AttackSpeedMax;
  p_Values.staminaConsumption = fields.StaminaConsumeModifier;
  p_Values.energyGeneration = fields.EnergyGenerateModifier;
  p_Values.weaponValue = fields.EnergyDecayCooldownModifier;
  p_Values.criticalDamage = fields.CriticalDamageModifier;
}

void addArmor(const ItemDataArmorPiece& p_Armor, const CombatGearPieceComponent& p_Piece, CombatValues& p_Values)
{
  const Ptr<ItemInstance>& instance = p_Piece.getItemInstance();
  if (instance)
  {
    const int32_t level = instance->getItemLevel() + 10 * getPlaythroughNumber();
    p_Values.armoredFactor += p_Armor.getDamageModifierArmoredParts(level);
    p_Values.unarmoredFactor += p_Armor.getDamageModifierUnarmoredParts(level);
    p_Values.droneEnergy += p_Armor.getDroneEnergyConsumptionModifier(level);
    p_Values.moveMultiplier *= p_Armor.getMoveSpeedModifier(level);
    p_Values.attackSpeed = std::min(p_Values.attackSpeed + p_Armor.getAttackSpeedModifier(level), p_Values.attackSpeedCap);
    p_Values.attackPower *= p_Armor.getAttackPowerModifier(level);
    p_Values.staminaConsumption *= p_Armor.getStaminaConsumptionModifier(level);
    p_Values.dodgeStamina += p_Armor.getDodgeStaminaConsumptionModifier(level);
    p_Values.runStamina += p_Armor.getRunStaminaConsumptionModifier(level);
    for (uint32_t type = 0u; type < CombatHelper::DamageTypeCount; ++type)
      p_Values.reductions[type] += static_cast<float>(p_Armor.getDamageReduction(static_cast<int32_t>(type), level));
  }
  else
  {
    const ItemDataArmorPieceFields& fields = p_Armor.getDesc();
    p_Values.armoredFactor += fields.DamageModifierArmoredParts;
    p_Values.unarmoredFactor += fields.DamageModifierUnarmoredParts;
    p_Values.droneEnergy += fields.DroneEnergyConsumptionModifier;
    p_Values.moveMultiplier *= fields.MoveSpeedModifier;
    p_Values.attackSpeed = std::min(p_Values.attackSpeed + fields.AttackSpeedModifier, p_Values.attackSpeedCap);
    p_Values.attackPower *= fields.AttackPowerModifier;
    p_Values.staminaConsumption *= fields.StaminaConsumptionModifier;
    p_Values.dodgeStamina += fields.DodgeStaminaConsumptionModifier;
    p_Values.runStamina += fields.RunStaminaConsumptionModifier;
    for (uint32_t type = 0u; type < CombatHelper::DamageTypeCount; ++type)
      p_Values.reductions[type] += fields.getDamageReduction(static_cast<int32_t>(type));
  }
  p_Values.armorProduct *= p_Armor.getDesc().MoveSoundModifier;
}

// Returns false when the character carries more item sets than the engine's list holds; the
// recomputation is then abandoned.
using ItemSetNames = FixedArray<Name32, uint8_t, 8>;

bool readArmor(GameObject& p_Owner, CombatGearComponent* p_Gear, CombatValues& p_Values, ItemSetNames& itemSets)
{
  for (uint32_t i = 0u; i < p_Owner.getChildCount(); ++i)
  {
    GameObject* child = p_Owner.getChildByIndex(i);
    if (child == nullptr || child->getNameAsChild() == kLowerBody)
      continue;
    CombatGearPieceComponent* piece = child->findComponent<CombatGearPieceComponent>();
    ItemType* itemType = piece != nullptr ? piece->getItemType() : nullptr;
    if (itemType == nullptr)
      continue;
    ItemTypeAdditionalData* data = itemType->getAdditionalData().getLive();
    if (data == nullptr || data->getTypeName() != ItemDataArmorPiece::getStaticTypeName())
    {
      CombatHelper::runWeaponPerkActionOnce(p_Gear, itemType);
      continue;
    }
    addArmor(*static_cast<const ItemDataArmorPiece*>(data), *piece, p_Values);
    const Name32 setName = itemType->getItemSetName();
    if (setName.valid() && std::find(itemSets.begin(), itemSets.end(), setName) == itemSets.end())
    {
      if (!TESSEL_FATAL_ASSERT(!itemSets.full(), "Array is full"))
        return false;
      itemSets.push_back(setName);
    }
    CombatHelper::applyClothingAsset(child, itemType);
    if (child->getName() == Name32("upperbody") && isPlayer(&p_Owner))
      CombatHelper::applyUpperBodyAttachmentOffset(child);
    CombatHelper::runWeaponPerkActionOnce(p_Gear, itemType);
  }
  return true;
}

// The bonuses of the complete item sets among the names, each from its set's bonus item.
void applyItemSets(CombatGearComponent& p_Gear, const ItemSetNames& p_Names, CombatValues& p_Values)
{
  for (Name32 name : p_Names)
  {
    ItemSet* set = CombatHelper::getCompleteItemSet(&p_Gear, name);
    if (set == nullptr)
      continue;
    if (name == kArmorProductSet)
      p_Values.armorProduct *= 0.75f;
    ItemType* bonus = ItemTypeManager::getInstance()->getByName(set->getProxyItemTypeName());
    ItemTypeAdditionalData* data = bonus != nullptr ? bonus->getAdditionalData().getLive() : nullptr;
    if (data == nullptr)
      continue;
    if (data->getTypeName() == ItemDataWeapon::getStaticTypeName())
      p_Values.criticalDamage *= static_cast<const ItemDataWeapon*>(data)->getDesc().CriticalDamageModifier;
    if (data->getTypeName() == ItemDataArmorPiece::getStaticTypeName())
    {
      const auto* armor = static_cast<const ItemDataArmorPiece*>(data);
      p_Values.superArmorBonus += static_cast<float>(armor->getScaledStat(bonus->getItemLevel()));
      for (uint32_t type = 0u; type < CombatHelper::DamageTypeCount; ++type)
        p_Values.reductions[type] += armor->getDesc().getDamageReduction(static_cast<int32_t>(type));
    }
  }
}

// Restarts the idle or move animation so that the new animation set takes over at once; the
// move animation goes on from the same point of its cycle.
void restartAnimation(GameObject& p_Owner, ActorControllerComponent& p_Actor, SkeletalAnimationComponent& p_Skeleton)
{
  SkeletalAnimationInstance::PlaybackInfo playback;
  playback.blendTime = kRestartBlendTime;
  const uint32_t state = p_Actor.getActorState();
  if (state == 0u)
  {
    if (CombatHelper::isPlayingGearChangeBlockingAnimation(&p_Owner) ||
        TimedActionSequenceManager::getInstance()->isActionSequencePlaying(kGearChangeSequence))
      return;
    playback.flags = kPlaybackRestart;
    p_Skeleton.playAnimation(kIdleAnimation, p_Skeleton.getAnimationSelectorActionHint(), playback, true);
    return;
  }
  if (state != 1u && state != 4u)
    return;
  SkeletalAnimationInstance* move = p_Actor.getMoveAnimationInstance();
  if (move == nullptr)
    return;
  const bool firstQueued = move == p_Skeleton.getAnimationSystem().getFirstQueuedAnimation();
  if (!(move->m_Weight > 0.000001f) && !firstQueued)
    return;
  playback.flags = kPlaybackMoveRestart | (firstQueued ? kPlaybackFirstQueued : 0u) | kPlaybackRestart;
  playback.startPosition = move->getLength() > 0.0f ? move->getTimePosition() / move->getLength() : 0.0f;
  if (SkeletalAnimationInstance* restarted =
          p_Skeleton.playAnimation(kMoveAnimation, p_Skeleton.getAnimationSelectorActionHint(), playback, true))
    p_Actor._setMoveAnimationInstance(restarted);
}

// The main-hand weapon whose animations a character uses; the player without one fights with
// the fallback weapon.
ItemType* mainHandWeapon(const GameObject& p_Owner, const CombatGearComponent& p_Gear)
{
  ItemType* weapon = p_Gear.getEquippedWeaponItemType(0u);
  if (weapon == nullptr && isPlayer(&p_Owner))
  {
    if (s_FallbackWeapon == nullptr)
      s_FallbackWeapon = ItemTypeManager::getInstance()->getByName(kFallbackWeapon);
    weapon = s_FallbackWeapon;
  }
  return weapon;
}

// The skill and animation sets of a player-like character for its weapon ("hero_" and the
// weapon's hand or mount, "hero_unarmed_" without one; the animations of a female hero have
// their own set), then the idle or move animation again so that the set takes over at once.
void selectAnimationSets(GameObject& p_Owner, const ItemType* p_Weapon)
{
  std::string setName = p_Weapon != nullptr ? std::string("hero_") + animationSetSuffix(*p_Weapon) : "hero_unarmed_";
  bool female = false;
  if (p_Weapon != nullptr)
  {
    const GenericDataComponent* data = p_Owner.findComponent<GenericDataComponent>();
    female = data != nullptr && data->hasVariable(kFemaleVariable) && data->getIntVariable(kFemaleVariable) != 0;
  }
  ActorControllerComponent* actor = p_Owner.findComponent<ActorControllerComponent>();
  SkeletalAnimationComponent* skeleton = p_Owner.findComponent<SkeletalAnimationComponent>();
  const Name32 selector(setName.c_str());
  if (actor != nullptr)
    actor->setSkillSelectorName(selector);
  if (skeleton != nullptr)
    skeleton->setAnimationSelectorName(female ? Name32((setName + "_female").c_str()) : selector);
  if (actor != nullptr && skeleton != nullptr)
    restartAnimation(p_Owner, *actor, *skeleton);
}

void callWeaponEquippedHook(GameObject* p_Owner, ItemType* p_Weapon)
{
  if (VantrelAppModule::ms_LuaCppPortsEnabled)
  {
    CombatHelper::onWeaponEquippedNative(p_Owner, p_Weapon);
    return;
  }
  if (!Application::hasInstance())
    return;
  if (ScriptingEnvironment* scripts = Application::getInstance()->getScriptingEnvironment())
    scripts->getGameNamespace().callFunction(Name32("onWeaponEquipped"), p_Owner, p_Weapon->getName());
}
} // namespace

void CombatHelper::onCombatGearChanged(CombatGearComponent* p_Gear)
{
  GameObject* owner = p_Gear != nullptr ? p_Gear->getGameObject() : nullptr;
  if (owner == nullptr || !mayRecompute(owner))
    return;
  runWeaponPerkActionOnce(p_Gear, p_Gear->getEquippedWeaponItemType(0u));

  CharacterStatsComponent* stats = p_Gear->getCharacterStatsComponent().getLive();
  ActorControllerComponent* actor = owner->findComponent<ActorControllerComponent>();
  CombatValues values;
  if (actor != nullptr && actor->getSkillSelectorName() == kRunningSelector)
    values.runStamina = 1.0f;
  updateGearBuffs(p_Gear);

  ItemType* weapon = mainHandWeapon(*owner, *p_Gear);
  const bool playerLike = isPlayerLike(owner);
  if (weapon != nullptr)
    readWeapon(*weapon, *p_Gear, stats, values);

  ItemSetNames itemSets;
  if (!readArmor(*owner, p_Gear, values, itemSets))
    return;
  applyItemSets(*p_Gear, itemSets, values);

  updateGearVisibility(p_Gear, weapon);

  const float maxWeight = stats != nullptr ? static_cast<float>(stats->_getExternalCombinedMaxCombatGearWeight()) : 1.0f;
  const float ratio = maxWeight > 0.0f ? 1.0f / maxWeight : 0.75f;

  if (playerLike)
  {
    selectAnimationSets(*owner, weapon);
    if (HardCodedGameplay* scripted = gameplay())
    {
      NextMainGameState* next = nextState();
      scripted->setArmorLightsVisible(owner, next != nullptr && next->m_WeaponEffectsShown, false);
    }
    if (weapon != nullptr)
      callWeaponEquippedHook(owner, weapon);
  }

  const float weightFactor = ratio <= 0.6f ? 0.2f : 0.1f;
  p_Gear->m_MoveSpeed = values.moveMultiplier + (0.6f - ratio) * weightFactor;
  p_Gear->m_AttackPowerBonus = values.attackPowerBonus;
  p_Gear->m_DodgeStaminaFactor = values.dodgeStamina;
  p_Gear->m_RunStaminaFactor = values.runStamina;
  p_Gear->m_DamageFactorUnarmored = values.unarmoredFactor;
  p_Gear->m_DamageFactorArmored = values.armoredFactor;
  p_Gear->m_DroneEnergyFactor = values.droneEnergy;
  p_Gear->m_AttackPowerFactor = values.attackPower;
  p_Gear->m_StaminaConsumption = values.staminaConsumption;
  p_Gear->m_AttackSpeed = values.attackSpeed;
  if (values.damageWritten)
    std::copy(std::begin(values.damage), std::end(values.damage), p_Gear->m_DamageTable[0]);
  std::copy(std::begin(values.reductions), std::end(values.reductions), p_Gear->m_DamageReductions);
  p_Gear->m_SuperArmorBonus = values.superArmorBonus;
  p_Gear->m_EnergyGeneration = values.energyGeneration;
  p_Gear->m_WeaponValue = values.weaponValue;
  p_Gear->m_ArmorProduct = values.armorProduct;
  p_Gear->m_CriticalDamage = values.criticalDamage;
  p_Gear->m_ConstantValue = 1.0f;
}

void CombatHelper::selectWeaponAnimations(GameObject* p_Character)
{
  const CombatGearComponent* gear = p_Character != nullptr ? p_Character->findComponent<CombatGearComponent>() : nullptr;
  if (gear == nullptr || !isPlayerLike(p_Character))
    return;
  selectAnimationSets(*p_Character, mainHandWeapon(*p_Character, *gear));
}

void CombatHelper::runWeaponPerkActionOnce(CombatGearComponent* p_Gear, ItemType* p_ItemType)
{
  Perk* perk = p_ItemType != nullptr ? p_ItemType->getPerk() : nullptr;
  if (perk == nullptr || (perk->m_Flags & Perk::kRunsOnEquip) == 0u)
    return;
  Ptr<GameActionData> data = perk->getGameActionData();
  if (!data || perk->m_Done != 0u)
    return;
  if (GameAction* action = data->getGameAction())
    action->run(p_Gear != nullptr ? p_Gear->getGameObject() : nullptr, data.get(), nullptr, nullptr);
  perk->m_Done = 1u;
}

bool CombatHelper::onGlobalEvent(EventArgs& p_Args)
{
  GameObject* player = getPlayer();
  m_PlayerStats = player != nullptr ? player->getComponent<CharacterStatsComponent>() : WeakPtr<CharacterStatsComponent>();
  if (p_Args.getType() == EventArgs::kTypeObject)
  {
    auto* object = dynamic_cast<GameObject*>(static_cast<ObjectEventArgs&>(p_Args).getObject());
    CombatGearComponent* gear = object != nullptr ? object->findComponent<CombatGearComponent>() : nullptr;
    if (gear != nullptr)
      onCombatGearChanged(gear);
  }
  return false;
}

void CombatHelper::onWeaponEquippedNative(GameObject* p_Character, ItemType* p_Weapon)
{
  if (p_Character == nullptr || p_Weapon == nullptr || p_Weapon->getName() != kHookWeapon)
    return;
  GameObject* leg = p_Character->getChildByName(kHookRightLeg);
  if (leg == nullptr)
    return;
  const Tessel::Foundation::NonRTTIAny state = leg->getAny(kHookStateVariable);
  const Name32* value = state.getPointer<Name32>();
  if (value == nullptr || *value != kHookStateValue)
    return;
  leg->setAny(kHookTargetVariable, Tessel::Foundation::NonRTTIAny(kHookTargetValue, Name32("ObjectName")));
  leg->setTicking(true);
}

void CombatHelper::onExperienceGain(CharacterStatsComponent* p_Stats, int32_t& p_Change, uint32_t p_Source)
{
  GameObject* owner = p_Stats != nullptr ? p_Stats->getGameObject() : nullptr;
  if (!isPlayer(owner))
    return;
  float multiplier = 1.0f;
  if (p_Source == 1u)
  {
    float buffs = 0.0f;
    BuffManager::calculateAdditionalXPGainModifier(owner, buffs);
    multiplier = p_Stats->getCurrentCombatXPGainModifier() + (buffs + implantTotals().AdditionalXPGain);
    p_Change = static_cast<int32_t>(std::floor(static_cast<float>(p_Change) * multiplier + 0.5f));
  }
  HardCodedGameplay* scripted = gameplay();
  if (scripted == nullptr || p_Change == 0)
    return;
  scripted->showExperienceGain(static_cast<uint32_t>(p_Stats->getCurrentExperience()), p_Change, p_Change > 0 ? multiplier : 1.0f);
}

void CombatHelper::onReducedDamage(float p_Amount, float& p_Total, float p_Reduction)
{
  if (p_Amount > 0.0f)
    p_Total += std::max((1.0f - p_Reduction * 0.001f) * p_Amount, 0.0f);
}
} // namespace Vantrel
