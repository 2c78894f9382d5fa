// The damage rule of every skill hit: per-type damage, attack power, the defender's super
// armour, block and parry.

#include "VTCombatHelper.h"

#include "VTCombatDroneData.h"
#include "VTCombatHelperInternal.h"
#include "VTDroneModuleItemData.h"
#include "VTWeaponInstanceData.h"
#include "VTWeaponItemData.h"

#include "TesselCoreLog.h"

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
constexpr uint32_t kReactionBlocked = 0x100u;
constexpr uint32_t kSkillFixedValue = 0x1000u;
constexpr uint32_t kSkillBonusArmored = 0x2000000u;
constexpr uint32_t kSkillBonusUnarmored = 0x4000000u;
constexpr uint32_t kSkill2Unblockable = 0x20u;
constexpr uint32_t kSkillDurabilityMultiplier = 0x400u;
constexpr Name32 kDurabilityLossVariable{0x1CC7E3A9u};
constexpr Name32 kArmoredBonusVariable{0xE5FB8778u};
constexpr Name32 kUnarmoredBonusVariable{0xFCED90FFu};

const ItemDataWeapon* weaponDataOf(const ItemType* p_Type)
{
  if (p_Type == nullptr)
    return nullptr;
  ItemTypeAdditionalData* data = p_Type->getAdditionalData().getLive();
  if (data == nullptr || data->getTypeName() != ItemDataWeapon::getStaticTypeName())
    return nullptr;
  return static_cast<const ItemDataWeapon*>(data);
}

const ItemInstanceDataWeapon* weaponInstanceDataOf(const ItemInstance* p_Instance)
{
  if (p_Instance == nullptr)
    return nullptr;
  ItemInstanceAdditionalData* data = p_Instance->getAdditionalData().getLive();
  if (data == nullptr || data->getTypeName() != ItemInstanceDataWeapon::getStaticTypeName())
    return nullptr;
  return static_cast<const ItemInstanceDataWeapon*>(data);
}

void scaleAll(float p_Factor)
{
  for (float& damage : CombatHelper::ms_DamagePerType)
    damage *= p_Factor;
}
} // namespace

void CombatHelper::calculateBaseDamage(SkillInstance* p_Skill, CombatantComponents& p_Defender, ReactionData& p_Reaction,
                                       CombatantComponents& p_Attacker, HitGearPieceInfo& p_Piece,
                                       HitOutcomeFlags& p_Outcome)
{
  const Skill* skill = p_Skill->getSkill();
  CombatGearComponent* gear = p_Attacker.combatGear.getLive();
  ItemType* equippedWeapon = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
  ItemType* weaponType = p_Skill->m_OverrideWeaponItemType != nullptr ? p_Skill->m_OverrideWeaponItemType : equippedWeapon;
  const ItemDataWeapon* weaponData = weaponDataOf(weaponType);
  Ptr<ItemInstance> weaponInstance;
  if (weaponData != nullptr && gear != nullptr)
    weaponInstance = gear->getCombatGearSlotItemInstance(0u).lock();

  const bool fixedValue = (skill->m_Flags & kSkillFixedValue) != 0u;
  if (fixedValue)
  {
    p_Reaction.fixedValueB = skill->m_FixedValues[1];
    p_Reaction.fixedValueA = skill->m_FixedValues[0];
    p_Reaction.attackPower = -static_cast<float>(skill->m_FixedValues[0]);
  }

  const bool weaponDamage = gear != nullptr && !fixedValue;
  p_Outcome.attackerIsPlayer = gear != nullptr && isPlayer(gear->getGameObject());
  const ImplantModifierTotals& implants = implantTotals();
  ActorControllerComponent* defenderActor = p_Defender.actorController.getLive();
  const bool defenderDown =
      defenderActor != nullptr && defenderActor->getActorState() == 20u && !isPlayer(defenderActor->getGameObject());
  CombatGearPieceComponent* piece = p_Piece.piece.getLive();

  float largest = 0.0f;
  for (uint32_t type = 0u; type < DamageTypeCount; ++type)
  {
    float value = 0.0f;
    if (weaponDamage)
    {
      if (p_Skill->m_OverrideWeaponItemType != nullptr && weaponData != nullptr)
        value = static_cast<float>(weaponData->getDamageForCharacter(static_cast<int32_t>(type), p_Attacker.characterStats.lock(),
                                                                     weaponType->getItemLevel()));
      else
        value = static_cast<float>(gear->m_DamageTable[p_Skill->m_Flags & 1u][type]);
      if (p_Outcome.attackerIsPlayer)
      {
        if (type == Physical)
          value += implants.PhysicalDamageBonus + implants.TimedPhysicalDamageBonus;
        value *= 1.0f + implants.DamageFactor;
      }
      if (type != Counter && defenderDown)
      {
        value *= 3.0f;
        p_Reaction.dismembermentThreshold = piece != nullptr ? piece->getDismembermentThreshold() : 1.0f;
      }
    }
    else
    {
      value = static_cast<float>(skill->m_Damage[type]);
    }
    ms_DamagePerType[type] = value;
    largest = std::max(largest, value);
  }

  if (gear == nullptr && !fixedValue)
    ms_DamagePerType[Physical] = 10.0f;

  if (weaponDamage)
  {
    if (weaponData != nullptr)
    {
      p_Reaction.attackPower = weaponData->getDesc().AttackPowerModifier;
      if (p_Outcome.attackerIsPlayer && weaponInstance)
      {
        if (const ItemInstanceDataWeapon* instanceData = weaponInstanceDataOf(weaponInstance.get()))
          p_Reaction.attackPower = instanceData->getAttackPower();
        else
          p_Reaction.attackPower = ItemUpgrade::scaleByLevel(weaponData->getUpgrades(), p_Reaction.attackPower,
                                                             weaponInstance->getItemLevel(), 16u);
      }
    }
  }
  else if (weaponData != nullptr)
  {
    p_Reaction.attackPower = weaponData->getDesc().AttackPowerModifier;
  }
  else
  {
    p_Reaction.attackPower = std::max(p_Reaction.attackPower, largest);
  }

  if (ms_DamagePerType[Area] != 0.0f && !(ms_DamagePerType[Nano] > 0.0f) && !(ms_DamagePerType[Physical] > 0.0f) &&
      !(ms_DamagePerType[Fire] > 0.0f) && !(ms_DamagePerType[Electric] > 0.0f) && !(ms_DamagePerType[Poison] > 0.0f) &&
      !(ms_DamagePerType[Counter] > 0.0f))
    p_Reaction.flags &= ~kReactionBlocked;

  // The player's attack power grows with the implants' damage factor, as the damage does.
  if (p_Outcome.attackerIsPlayer)
    p_Reaction.attackPower *= 1.0f + implants.DamageFactor;
}

void CombatHelper::checkParry(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                              CombatantComponents& p_Defender, ReactionData& p_Reaction, HitOutcomeFlags& p_Outcome)
{
  p_Outcome.parried = false;
  if (hasSkillFlag2(p_Skill, kSkill2Unblockable) || (p_Message->m_Flags & 0x1000000u) != 0u ||
      (p_Message->m_Flags2 != 0u && (p_Message->m_Flags2 & 0xF800u) == 0u))
    return;
  SkillInstance* current = currentSkillOf(p_Defender);
  if (current == nullptr)
    return;
  if (skillAnswersTo(current, Name32(0xB640A7A7u)) && p_Message->getMessageDirection().z >= 50.0f)
    p_Reaction.superArmor = 0.0f;
  if (!isBlockingSkill(current) || !current->isInsideParryTimeWindow())
    return;

  const glm::vec3& d = p_Skill->getNextOrCurrentMessageDirection();
  constexpr float kEpsilon = 0.000001f;
  Name32 matching;
  if (std::fabs(d.z) > kEpsilon && std::fabs(d.x) < std::fabs(d.z) && std::fabs(d.y) < std::fabs(d.z))
    matching = Name32(0xC9FD4752u);
  else if (d.x > kEpsilon)
    matching = Name32(0x1268D69Eu);
  else if (d.x < -kEpsilon)
    matching = Name32(0xB0825AE5u);
  else if (d.y > kEpsilon)
    matching = Name32(0xA32FEFD9u);
  else if (d.y < -kEpsilon)
    matching = Name32(0xC9FD4752u);
  if (!skillAnswersTo(current, matching))
    return;

  p_Outcome.parried = true;
  GameObject* attackerActor = objectOf(p_Attacker.actorController);
  GameObject* parent = attackerActor != nullptr ? attackerActor->getParent() : nullptr;
  if (parent != nullptr && parent->getComponent<ActorControllerComponent>().isValid())
  {
    p_Attacker.actorController = parent->getComponent<ActorControllerComponent>();
    p_Attacker.characterStats = parent->getComponent<CharacterStatsComponent>();
    p_Attacker.combatGear = parent->getComponent<CombatGearComponent>();
  }
  applyStunBuildUp(objectOf(p_Defender.characterStats), objectOf(p_Attacker.characterStats), 100.0f);
}

void CombatHelper::applyPlayerDroneModuleFactors(CombatantComponents& p_Attacker, CombatantComponents& p_Defender,
                                                 ReactionData& p_Reaction, HitGearPieceInfo& p_Piece)
{
  CombatGearPieceComponent* piece = p_Piece.piece.getLive();
  GameObject* defender = objectOf(p_Defender.characterStats);
  if (piece == nullptr && p_Reaction.hitPartName.valid() && defender != nullptr)
  {
    GameObject* child = defender->getChildByName(p_Reaction.hitPartName);
    piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
  }
  if (piece == nullptr)
    return;

  GameObject* drone = objectOf(p_Attacker.characterStats);
  AIComponent* ai = drone != nullptr ? drone->findComponent<AIComponent>() : nullptr;
  const auto* droneData = ai != nullptr ? dynamic_cast<const BaseDroneAIBehaviorData*>(ai->getAIBehaviorData()) : nullptr;
  if (droneData == nullptr)
    return;
  ItemType* module = ItemTypeManager::getInstance()->getByName(droneData->m_DroneItemName);
  ItemTypeAdditionalData* data = module != nullptr ? module->getAdditionalData().getLive() : nullptr;
  if (data == nullptr || data->getTypeName() != ItemDataDroneModule::getStaticTypeName())
    return;
  const ItemDataDroneModuleFields& factors = static_cast<const ItemDataDroneModule*>(data)->getDesc();

  CharacterStatsComponent* defenderStats = p_Defender.characterStats.getLive();
  if (defenderStats != nullptr && defenderStats->getAnatomyHint() == 0u)
  {
    const Name32 part = piece->getGameObject()->getNameAsChild();
    if (part == Name32("head"))
      scaleAll(factors.Factor3f6e0826);
    else if (part == Name32("upperbody"))
      scaleAll(factors.Factor2d34bf88);
    else if (part == Name32(0x35FFC47Bu) || part == Name32(0x35FFC481u))
      p_Reaction.attackPower *= factors.Factor5cc5748a;
  }
  ItemType* item = piece->getItemType();
  const bool armored = item != nullptr && (item->getItemFlags() & 0x2000000u) == 0u;
  scaleAll(armored ? factors.Factor1d0ef728 : factors.Factor8ef9b661);
}

void CombatHelper::calculateDamage(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                                   CombatantComponents& p_Defender, ReactionData& p_Reaction, HitGearPieceInfo& p_Piece,
                                   HitOutcomeFlags& p_Outcome)
{
  Skill* skill = p_Skill->getSkill();
  GameObject* defender = objectOf(p_Defender.characterStats);

  // 1. Preparation.
  if ((skill->m_Flags2 & kSkill2Unblockable) != 0u || (p_Skill->m_Flags & 0x40u) != 0u || defender == p_Skill->getOwner())
    p_Reaction.flags &= ~kReactionBlocked;
  if (!p_Attacker.combatGear.isValid())
    LogManager::getDefaultLog()->logMessage("plugin/src/VTCombatHelper", "Vantrel::CombatHelper::calculateDamage", 2537, 2,
                                            "Attacker has no CombatGear!");
  std::fill(std::begin(ms_DamagePerType), std::end(ms_DamagePerType), 0.0f);

  // 2. Base damage.
  calculateBaseDamage(p_Skill, p_Defender, p_Reaction, p_Attacker, p_Piece, p_Outcome);

  // 3. Elemental hint.
  GameObject* attacker = objectOf(p_Attacker.characterStats);
  if (isPlayer(attacker) && !skill->getPassive() &&
      (ms_DamagePerType[Fire] != 0.0f || ms_DamagePerType[Electric] != 0.0f || ms_DamagePerType[Poison] != 0.0f ||
       ms_DamagePerType[Nano] != 0.0f) &&
      TutorialHints::getWord(TutorialHints::shownHint1000) == 0)
    TutorialHints::requestHints(0x1001u);

  // 4. Super armour of the defender.
  CharacterStatsComponent* defenderStats = p_Defender.characterStats.get();
  float superArmor = static_cast<float>(defenderStats->_getExternalCombinedSuperArmor());
  if (CombatGearComponent* defenderGear = p_Defender.combatGear.getLive())
    superArmor += defenderGear->m_SuperArmorBonus;
  if (p_Piece.addsSuperArmor)
    superArmor += p_Piece.superArmorBonus;
  SkillInstance* defenderSkill = currentSkillOf(p_Defender);
  if (defenderSkill != nullptr)
    superArmor += defenderSkill->m_SuperArmorBonus;
  p_Reaction.superArmor = superArmor * (1.0f + defenderStats->getSuperArmorFactor());

  // 5. Per-type modifiers.
  const float savedDamageFactor = p_Message->m_DamageFactor;
  if (p_Outcome.attackerIsPlayer && (skillAnswersTo(p_Skill, Name32(0xBD98F537u)) || skillAnswersTo(p_Skill, Name32(0x6C909BCFu))))
    p_Message->m_DamageFactor *= 2.0f;
  const float effectiveness = p_Message->_calculateTactileGameMessageEffectiveness(defender);
  ActorControllerComponent* attackerActor = p_Attacker.actorController.getLive();
  ActorControllerComponent* defenderActor = p_Defender.actorController.getLive();
  CombatGearComponent* attackerGear = p_Attacker.combatGear.getLive();
  const bool pieceLive = p_Piece.piece.isValid();
  for (uint32_t type = 0u; type < DamageTypeCount; ++type)
  {
    float value = ms_DamagePerType[type];
    value *= skill->m_DamageFactor[type];
    value *= std::max(p_Skill->m_DamageScale, 0.5f);
    value *= p_Message->m_DamageFactor * effectiveness;
    if (attackerActor != nullptr && attackerActor != defenderActor)
      BuffManager::calculateDamageTypeModifier(attackerActor->getGameObject(), value, type, defender);
    value *= 1.0f + p_Skill->m_DamageBonus;
    value *= p_Message->getDamageTypeModifier(type);
    if (p_Outcome.attackerIsPlayer && pieceLive && attackerGear != nullptr)
      value *= p_Piece.armored ? attackerGear->m_DamageFactorArmored : attackerGear->m_DamageFactorUnarmored;
    ms_DamagePerType[type] = value;
    ms_ModifiedDamagePerType[type] = value;
  }
  p_Message->m_DamageFactor = savedDamageFactor;

  // 6. Attack power.
  float attackPower = (skill->getAttackPowerModifier() + p_Skill->m_AttackPowerBonus) * p_Reaction.attackPower;
  attackPower *= p_Message->m_AttackPowerFactor * effectiveness;
  if (attackerGear != nullptr && (skill->m_Flags & kSkillFixedValue) == 0u)
  {
    Ptr<ItemInstance> weaponInstance = attackerGear->getCombatGearSlotItemInstance(0u).lock();
    bool scaled = false;
    if (weaponInstance)
    {
      if (const ItemInstanceDataWeapon* instanceData = weaponInstanceDataOf(weaponInstance.get()))
      {
        attackPower *= 1.0f / instanceData->getAttackPower();
        scaled = true;
      }
    }
    else if (const ItemDataWeapon* weaponData = weaponDataOf(attackerGear->getEquippedWeaponItemType(0u)))
    {
      attackPower /= weaponData->getDesc().AttackPowerModifier;
      scaled = true;
    }
    if (scaled)
    {
      attackPower = attackerGear->m_AttackPowerFactor * attackPower;
      attackPower += attackerGear->m_AttackPowerBonus;
    }
  }
  p_Reaction.attackPower = attackPower;

  // 7. Block and parry.
  if (skill->getCooldownAlias() == Name32(0xAA0F9F49u) || skill->getCooldownAlias() == Name32(0x94453F6Eu) ||
      (skill->m_Flags2 & kSkill2Unblockable) != 0u)
    p_Reaction.flags &= ~kReactionBlocked;
  p_Reaction.reactionType = (p_Reaction.flags & kReactionBlocked) != 0u ? 7 : 1;
  checkParry(p_Message, p_Skill, p_Attacker, p_Defender, p_Reaction, p_Outcome);
  p_Outcome.blocked = (p_Reaction.flags & kReactionBlocked) != 0u;

  // 8. Defender's defensive modifiers.
  if (defenderSkill != nullptr)
  {
    const Skill* defensive = defenderSkill->getSkill();
    if (defensive != nullptr && !skillAnswersTo(defenderSkill, kBlockSkill) && defenderSkill->isInsideSuperArmorModifierActiveWindow() &&
        !(p_Outcome.blocked && isPlayer(defender) && (p_Message->m_HitKind == 1u || p_Message->m_HitKind == 3u)))
      p_Reaction.superArmor *= defensive->getSuperArmorModifier();
    if (CombatGearComponent* defenderGear = p_Defender.combatGear.getLive())
    {
      if (const ItemDataWeapon* weaponData = weaponDataOf(defenderGear->getEquippedWeaponItemType(0u)))
      {
        const float factor = weaponData->getDesc().SuperArmorModifier;
        if (factor < 1.0f || isPlayer(objectOf(p_Defender.actorController)))
          p_Reaction.superArmor *= factor;
      }
    }
  }
  if (defenderActor != nullptr && defenderActor->getActorState() == 24u && !(defenderActor->_getAlreadyBlockedFromBeingHit() > 1.25f))
    p_Reaction.superArmor = 0.0f;
  if (skillAnswersTo(defenderSkill, kSpecialDefence) && skillAnswersTo(p_Skill, kSpecialAttack) &&
      p_Message->m_SpecialFactor > 0.5f)
    p_Reaction.attackPower *= 4.0f;

  // 9. Player drone.
  if (attacker != nullptr && attacker->getName() == kDronePlayer)
    applyPlayerDroneModuleFactors(p_Attacker, p_Defender, p_Reaction, p_Piece);

  // 10. Player's skill bonus against armour.
  if (isPlayer(attacker))
  {
    float factor = 1.0f;
    if (p_Piece.armored && (skill->m_Flags & kSkillBonusArmored) != 0u)
      factor = gameplayVariable(kArmoredBonusVariable, 1.0f);
    if (!p_Piece.armored && (skill->m_Flags & kSkillBonusUnarmored) != 0u)
      factor = gameplayVariable(kUnarmoredBonusVariable, 1.0f);
    if ((skill->m_Flags & kSkillBonusArmored) != 0u && (skill->m_Flags & kSkillBonusUnarmored) != 0u)
      factor = (factor - 1.0f) * 0.5f + 1.0f;
    scaleAll(factor);
  }

  // 11. Friendly fire.
  CharacterStatsComponent* attackerStats = p_Attacker.characterStats.getLive();
  if (attackerStats != nullptr && !attackerStats->isHostileTowards(defenderStats))
    scaleAll(skill->getFriendlyFirePowerModifier());

  // 12. Special skills.
  if (isSpecialDamageSkill(skill))
    scaleAll(getSpecialSkillDamageFactor(p_Defender));
}

float CombatHelper::getDurabilityLossMultiplier(const SkillInstance* p_Skill)
{
  if (p_Skill == nullptr || !hasSkillFlag(p_Skill, kSkillDurabilityMultiplier))
    return 1.0f;
  if (GameObject* source = p_Skill->getSourceGameObject())
  {
    GenericDataComponent* data = source->findComponent<GenericDataComponent>();
    if (data != nullptr && data->hasVariable(kDurabilityLossVariable))
      return data->getFloatVariable(kDurabilityLossVariable);
  }
  return gameplayVariable(kDurabilityLossVariable, 4.0f);
}
} // namespace Vantrel
