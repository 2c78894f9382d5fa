// The hit outcome: the defender's reaction, the super-armour meter, stagger, guard break and
// stun, and the health and stamina changes after armour and blocking.

#include "VTCombatHelper.h"

#include "VTArmorItemData.h"
#include "VTCombatHelperInternal.h"
#include "VTUI3DHealthBar.h"

#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"

#include "TesselCoreQuest.h"
#include "TesselCoreSoundComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreWeapon.h"
#include "VTMathUtil.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// Tested against ReactionData::flags in applyHitOutcome; when it is set, the hit's attack power is
// dropped to 0 before the reaction is chosen.
constexpr uint32_t kReactionNoStagger = 0x8u;
constexpr uint32_t kSkillWeakStagger = 0x10000u;
constexpr uint32_t kSkillNoReaction = 0x2000u;
// This flag is read in four ways: it lets part of the damage through a block, makes the block pay
// no energy, lets elemental damage survive a block in proportion, and has the hit zone measured
// from the message's source instead of the attacker.
constexpr uint32_t kSkillBlockPasses = 0x40000u;
// With this flag a skill's kind can mostly only reshape a reaction the hit has already earned; see
// the switch in applySkillReactionOverrides.
constexpr uint32_t kSkill2Restricted = 0x8000000u;
constexpr Name32 kPlainHitDown{0xDD695EBFu};
constexpr Name32 kHeavy{0x48C3130Au};
constexpr Name32 kUpward{0xCCC25662u};
constexpr Name32 kSpecialStagger{0xEF95C3BEu};
constexpr Name32 kBlockedWeak{0x5BE5800Bu};
constexpr Name32 kCooldownSpecialA{0xAA0F9F49u};
constexpr Name32 kCooldownSpecialB{0x94453F6Eu};
constexpr Name32 kSpecialAReaction{0x948552ACu};
constexpr Name32 kStunSequence{0xF68A15BDu};
constexpr Name32 kStunEvent{0x37884A92u};
constexpr Name32 kFollowUpEvent{0x99FBAA6Eu};
constexpr Name32 kStaggerEvent{0x20C9E66Fu};
constexpr Name32 kStaggerSound{0xC6CB32E5u};
constexpr Name32 kDelayProperty{0xF9AB1641u};
constexpr uint32_t kMaxChildActors = 8u;
constexpr uint32_t kStaggerFrame = 0x04786980u;
const Name32 kGlowEnabled(0x6F2356CAu);

// Strength grows by a quarter per level, so the ratio of two factors is 1.25 to the power of the
// level difference. Level 2 returns 1.25 squared as a literal, and level 0 gives 1.
float levelFactor(int32_t p_Level)
{
  return p_Level == 2 ? 1.5625f : std::pow(1.25f, static_cast<float>(p_Level));
}

// Levels past 10 repeat in bands of ten, so 11 becomes 1, 20 stays at the top as 10, and 25
// becomes 5. Levels of 10 or less, including 0, come back unchanged.
int32_t wrapLevel(int32_t p_Level)
{
  return p_Level > 10 ? ((p_Level - 11) % 10) + 1 : p_Level;
}

// The property is read as text and parsed, so a missing object and text that does not start with a
// number both give 0.
float propertyFloat(const Object* p_Object, Name32 p_Name)
{
  return p_Object != nullptr ? std::strtof(p_Object->getPropertyValue(p_Name).c_str(), nullptr) : 0.0f;
}

// These four types do not take the direct route to health in applyDamageReductions; they feed
// applyElementalBuildUp instead.
bool isElemental(uint32_t p_Type)
{
  return p_Type == CombatHelper::Fire || p_Type == CombatHelper::Electric || p_Type == CombatHelper::Poison ||
         p_Type == CombatHelper::Nano;
}

// The reaction name of a stagger: the stagger animation for the player, a plain hit for
// everybody else.
Name32 staggerName(bool p_DefenderIsPlayer)
{
  return p_DefenderIsPlayer ? kStagger : kHit;
}

// A frontal zone has a blank name and leaves hitPartName as it was. That matters because
// applyDamageReductions later compares hitPartName with kZoneLessBone to pick the armour it
// counts.
void setZoneName(CombatHelper::ReactionData& p_Reaction, uint32_t p_Zone)
{
  const Name32 name = zoneName(p_Zone);
  if (name.valid())
    p_Reaction.hitPartName = name;
}

// The parry tutorial's energy reward once its quest step is done.
void grantBlockEnergy(CharacterStatsComponent* p_Stats, const SkillInstance* p_Skill)
{
  Quest* quest = QuestManager::getInstance()->getByName(kParryQuest);
  if (quest == nullptr || !quest->isDone(kParryQuestStep) || p_Stats == nullptr)
    return;
  // A skill that passes through blocks pays 0 energy and others pay 10, but the decay cooldown
  // below is restarted in both cases.
  p_Stats->changeManaAbsolute(hasSkillFlag(p_Skill, kSkillBlockPasses) ? 0 : 10);
  if (HardCodedGameplay* scripted = gameplay())
  {
    scripted->setEnergyDecayCooldown(6.0f, true);
    scripted->updateEnergyDecayCooldownPerBattery();
  }
}

// The HUD counts as on unless the module holds a bool that says otherwise: a missing module, or a
// value of another type, gives true.
bool hudEnabled()
{
  const Object* module = dynamic_cast<const Object*>(appModule());
  if (module == nullptr)
    return true;
  const Tessel::Foundation::NonRTTIAny value = module->getAny(Name32("HUDEnabled"));
  const bool* enabled = value.getPointer<bool>();
  return enabled == nullptr || *enabled;
}

// The stagger frame of the HUD lights up (its glow restarted) while the HUD and the
// super-armour displays are on; otherwise it is put away.
void showStaggerFrame(bool p_Shown)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  Tessel::UI3D::Shape* frame = shapes != nullptr ? shapes->getObjectByID(kStaggerFrame) : nullptr;
  if (frame == nullptr)
    return;
  frame->setVisible(p_Shown);
  if (!p_Shown)
    return;
  if (Tessel::UI3D::Shape* glow = frame->getChildShapeByIndex(0u))
  {
    glow->setVisible(true);
    // Writing false before true makes the property change even when the glow was already enabled.
    glow->setPropertyValue(kGlowEnabled, "false");
    glow->setPropertyValue(kGlowEnabled, "true");
  }
}

// These three values are static and shared, so each call replaces the previous stagger. The weak
// stagger in applyHitOutcome and the Counter damage in applyDamageReductions both write them.
void storeStagger(const glm::vec3& p_Direction, Name32 p_Name, float p_Delay)
{
  CombatHelper::ms_LastStaggerDirection = p_Direction;
  CombatHelper::ms_LastStaggerDirectionName = p_Name;
  CombatHelper::ms_DelayedPlayerReactionTime = p_Delay;
}
} // namespace

// Type 10 has no case in the duration switch of applyHitOutcome, so the duration given here
// survives as long as the type does. Callers pass p_Notify as true only when the defender is the
// player.
void CombatHelper::setGuardBreak(ReactionData& p_Reaction, float p_Duration, bool p_Notify)
{
  p_Reaction.reactionType = 10;
  p_Reaction.reactionName = kGuardBreak;
  p_Reaction.reactionDuration = p_Duration;
  if (p_Notify)
  {
    if (NextMainGameState* next = nextState())
      next->onPlayerGuardBreak();
  }
}

// Maps a skill's kind number (m_SkillKind or m_BlockKind) to a reaction, with kinds 2 to 4 taking
// another type when the hit was blocked. Kind 0 and numbers above 6 leave the reaction untouched,
// so an earlier choice stands.
void CombatHelper::applyReactionKind(uint8_t p_Kind, ReactionData& p_Reaction, HitOutcomeFlags& p_Outcome, uint32_t p_Zone,
                                     GameMessage* p_Message)
{
  // Without a message the direction is zero, which fails each direction test of kind 5 and leaves
  // a plain knock-back.
  const glm::vec3 m = p_Message != nullptr ? p_Message->getMessageDirection() : glm::vec3(0.0f);
  switch (p_Kind)
  {
  case 1u:
    p_Reaction.reactionType = 0;
    p_Reaction.reactionName = Name32();
    break;
  case 2u:
    p_Reaction.reactionType = p_Outcome.blocked ? 9 : 2;
    p_Reaction.reactionName = kWeakStagger;
    break;
  case 3u:
    setZoneName(p_Reaction, p_Zone);
    p_Reaction.reactionType = p_Outcome.blocked ? 7 : 1;
    p_Reaction.reactionName = p_Outcome.blocked ? kBlockedHit : kHit;
    break;
  case 4u:
    setZoneName(p_Reaction, p_Zone);
    p_Reaction.reactionType = p_Outcome.blocked ? 10 : 11;
    p_Reaction.reactionName = kStagger;
    break;
  case 5u:
    p_Reaction.reactionType = 4;
    p_Reaction.reactionName = kKnockBack;
    // The side is named only when the sideways part outweighs the forward part: (-3, 0, 1) gives
    // right, while (-1, 0, 3) names no side.
    if (m.x < 0.0f && std::fabs(m.x) > std::fabs(m.z))
      p_Reaction.hitPartName = kRight;
    else if (m.x > 0.0f && std::fabs(m.x) > std::fabs(m.z))
      p_Reaction.hitPartName = kLeft;
    // This test is separate from the sideways one, so a blow of (-3, 5, 1) keeps the right side as
    // its hit part and still becomes the upward type 6.
    if (m.y > 0.0f && std::fabs(m.y) > std::fabs(m.z))
    {
      p_Reaction.reactionType = 6;
      p_Reaction.reactionName = kUpward;
    }
    break;
  case 6u:
    p_Reaction.reactionType = 5;
    p_Reaction.reactionName = kHeavy;
    break;
  default:
    break;
  }
}

// Lets the skill's own data replace the reaction picked from the armour margins. Later steps win
// over earlier ones: the message and skill flags first, then the skill kind, then the block kind.
// The caller must pass a skill instance whose getSkill() is not null, as it is read without a
// test.
void CombatHelper::applySkillReactionOverrides(GameMessage* p_Message, SkillInstance* p_Skill,
                                               CombatantComponents& p_Attacker, CombatantComponents& p_Defender,
                                               ReactionData& p_Reaction, HitOutcomeFlags& p_Outcome)
{
  const Skill* skill = p_Skill->getSkill();
  GameObject* defender = objectOf(p_Defender.characterStats);
  const bool defenderIsPlayer = isPlayer(defender);
  // Any defender but the player gets zone 1, which has no side name, so the hit part stays as it
  // was.
  const uint32_t zone =
      defenderIsPlayer ? ActorControllerComponent::getHitZone(objectOf(p_Attacker.characterStats), defender, false, nullptr) : 1u;

  if (p_Message != nullptr && (p_Message->m_Flags & 0x400000u) != 0u)
    p_Reaction.reactionType = 0;
  if ((skill->m_Flags & kSkillWeakStagger) != 0u)
    p_Reaction.reactionType = p_Outcome.blocked ? 9 : 2;
  ActorControllerComponent* defenderActor = p_Defender.actorController.getLive();
  // This comes after the weak stagger test, so a skill with both flags ends at type 0 here. The
  // skill kind below can still set a new type.
  if ((skill->m_Flags & kSkillNoReaction) != 0u || (defenderActor != nullptr && (defenderActor->getActorFlags() & 0x8u) != 0u))
    p_Reaction.reactionType = 0;

  // A type 7 reaction is kept from the skill kind, but not from the block kind at the end.
  if (p_Reaction.reactionType != 7)
  {
    if ((skill->m_Flags2 & kSkill2Restricted) != 0u)
    {
      // Kinds 3, 4 and 6 act only on a strong enough reaction. With kind 4, a knock-back (type 4)
      // becomes a stagger (type 11), while a weak stagger (type 2) stays as it is. Kind 5 has no
      // case and changes nothing.
      const int32_t type = p_Reaction.reactionType;
      switch (skill->m_SkillKind)
      {
      case 1u:
        p_Reaction.reactionType = 0;
        p_Reaction.reactionName = Name32();
        break;
      case 2u:
        p_Reaction.reactionType = p_Outcome.blocked ? 9 : 2;
        p_Reaction.reactionName = kWeakStagger;
        break;
      case 3u:
        if (type != 0 && type != 2)
        {
          setZoneName(p_Reaction, zone);
          p_Reaction.reactionType = 1;
          p_Reaction.reactionName = kHit;
        }
        break;
      case 4u:
        if (type > 2)
        {
          setZoneName(p_Reaction, zone);
          p_Reaction.reactionType = 11;
          p_Reaction.reactionName = staggerName(defenderIsPlayer);
        }
        break;
      case 6u:
        if (type > 2 && type != 11)
        {
          p_Reaction.reactionType = 5;
          p_Reaction.reactionName = kHeavy;
        }
        break;
      default:
        break;
      }
    }
    else
    {
      applyReactionKind(skill->m_SkillKind, p_Reaction, p_Outcome, zone, p_Message);
    }
  }
  SkillInstance* current = currentSkillOf(p_Defender);
  // A defender whose running skill answers to kBlockSkill gets the block kind's reaction last,
  // over anything chosen above. A block kind of 0 leaves the reaction alone.
  if (skillAnswersTo(current, kBlockSkill))
    applyReactionKind(skill->m_BlockKind, p_Reaction, p_Outcome, zone, p_Message);
}

// Turns ms_DamagePerType into health and stamina changes. A blocked hit is paid for in stamina
// with little or no health loss and returns early; an unblocked one goes through the armour type
// by type. It reads the reaction type and name, so it must run after applySkillReactionOverrides,
// and it may replace them with a guard break or a stun.
void CombatHelper::applyDamageReductions(SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                                         CombatantComponents& p_Defender, ReactionData& p_Reaction,
                                         HitGearPieceInfo& p_Piece, HitOutcomeFlags& p_Outcome)
{
  const Skill* skill = p_Skill->getSkill();
  CharacterStatsComponent* stats = p_Defender.characterStats.get();
  if (stats == nullptr)
    return;
  GameObject* defender = stats->getGameObject();
  GameObject* owner = p_Skill->getOwner();
  const bool defenderIsPlayer = isPlayer(defender);
  const ImplantModifierTotals& implants = implantTotals();
  HardCodedGameplay* scripted = gameplay();
  CombatGearComponent* gear = p_Defender.combatGear.getLive();
  ActorControllerComponent* defenderActor = p_Defender.actorController.getLive();

  // Implant factors help only the player, and the physical factor multiplies with the general one.
  // With factors of 0.1 and 0.2, a physical reduction of 100 becomes 110 and then 132; another
  // type becomes 120.
  auto playerDefence = [&](uint32_t p_Type, float p_Reduction) {
    if (!defenderIsPlayer)
      return p_Reduction;
    if (p_Type == Physical)
      p_Reduction *= 1.0f + implants.PhysicalDefenceFactor;
    return p_Reduction * (1.0f + implants.DefenceFactor);
  };

  if (p_Outcome.blocked)
  {
    // This local copy goes down as the damage types are paid for, so a later type is measured
    // against what the earlier ones left.
    float stamina = static_cast<float>(stats->getStaminaAbsolute());
    const float meter = stats->getSuperArmor();
    if (defenderIsPlayer)
    {
      // Only a block that ends with no reaction at all earns energy, which is why the reaction
      // overrides have to be settled before this point.
      if (p_Reaction.reactionType == 0)
        grantBlockEnergy(stats, p_Skill);
      // A guard break already set by applyHitOutcome is not softened into the weak blocked
      // reaction.
      if (skill->m_BlockKind == 2u && p_Reaction.reactionName != kGuardBreak)
      {
        p_Reaction.reactionType = 9;
        p_Reaction.reactionName = kBlockedWeak;
      }
      if (skill->m_BlockKind == 0u && skill->m_SkillKind > 3u && (skill->m_Flags2 & kSkill2Restricted) == 0u)
        setGuardBreak(p_Reaction, 2.0f, true);
      // For positive armour this asks for an attack of at least three times the armour on a meter
      // that is not full. With armour 100, an attack of 300 gives a margin of -200 and breaks the
      // guard; an attack of 250 gives -150 and does not.
      const float margin = p_Reaction.superArmor - p_Reaction.attackPower;
      if (skill->m_BlockKind == 0u && !(margin > -p_Reaction.superArmor) && meter < 1.0f &&
          !(margin > -2.0f * p_Reaction.superArmor) && defenderActor != nullptr)
        setGuardBreak(p_Reaction, 2.0f, true);
    }
    // The share of the reduced damage that still reaches health through a block. For an ordinary
    // skill it is 0 when the defender has combat gear and 1 when there is none.
    const float passing = (skill->m_Flags & kSkillBlockPasses) != 0u ? (scripted != nullptr ? scripted->m_GlobalBlockPassFactor : 0.0f)
                                                                    : (gear != nullptr ? 0.0f : 1.0f);
    if (defenderIsPlayer && scripted != nullptr)
      scripted->m_BlockRecoveryTimer = 1.5f;
    for (uint32_t type = 0u; type < DamageTypeCount; ++type)
    {
      const float damage = ms_DamagePerType[type];
      float gearReduction = gear != nullptr ? gear->m_DamageReductions[type] : 0.0f;
      if (gearReduction > 0.0f)
        BuffManager::calculateDamageReduction(defender, gearReduction, owner);
      // Reductions are in thousandths, and a block counts a seventh of them: a gear value of 700
      // becomes 100, which takes off 10 percent.
      gearReduction *= 1.0f / 7.0f;
      float blocked = damage > 0.0f && !(gearReduction > 1000.0f) ? (1.0f - gearReduction * 0.001f) * damage : 0.0f;
      if (defenderIsPlayer && type == Physical)
        blocked *= (1.0f + implants.PhysicalDefenceFactor) * (1.0f + implants.DefenceFactor);
      // The stamina price mixes damage after gear with raw damage, so good armour lowers it but
      // cannot remove it. Damage of 100 with 90 left after gear costs 54 + 40 = 94. A parry costs
      // nothing.
      const float cost = p_Outcome.parried ? 0.0f : 0.6f * blocked + 0.4f * damage;
      // The player's guard breaks as soon as the price exceeds the stamina left. The health
      // penalty further down starts only 30 points later.
      if (cost > stamina && defenderIsPlayer)
      {
        p_Outcome.reactionSpeed = 2.0f;
        if (scripted != nullptr)
          scripted->m_BlockRecoveryTimer = 2.0f;
        setGuardBreak(p_Reaction, 2.0f, true);
      }

      // Area damage has no reduction of its own here and uses the physical one, including the
      // player's physical implant factor.
      const uint32_t reductionType = type == Area ? Physical : type;
      float reduction = (gear != nullptr ? gear->m_DamageReductions[reductionType] : 0.0f) + stats->getAdditionalDefense(reductionType);
      reduction = playerDefence(reductionType, reduction) * (1.0f / 7.0f);
      if (reduction > 0.0f)
        BuffManager::calculateDamageReduction(defender, reduction, owner);

      // Elemental damage takes neither health nor stamina in this loop, as the continue skips
      // both. The damage entry is rewritten before applyElementalBuildUp is called, and that call
      // receives only the type and the reduction.
      if (isElemental(type))
      {
        ms_DamagePerType[type] = (skill->m_Flags & kSkillBlockPasses) != 0u ? damage * passing : 0.0f;
        applyElementalBuildUp(defender, owner, type, reduction);
        continue;
      }
      // A reduction above 1000 would turn the damage negative, so it is treated as full
      // protection. Below that, 250 lets 75 percent through.
      const float passed = damage > 0.0f && !(reduction > 1000.0f) ? (1.0f - reduction * 0.001f) * damage : 0.0f;
      ms_DamagePerType[type] = passed;
      // Stamina may be overdrawn by 30 before health pays. With 20 stamina, a price of 100 and 80
      // damage after armour, the factor is 50 / 100 - 1 = -0.5, so 40 health is lost and the guard
      // breaks for any defender.
      if (cost > stamina + 30.0f && cost > 0.0f)
      {
        p_Reaction.staminaChange = truncated(static_cast<float>(p_Reaction.staminaChange) - cost);
        p_Reaction.healthChange = truncated(static_cast<float>(p_Reaction.healthChange) + ((stamina + 30.0f) / cost - 1.0f) * passed);
        setGuardBreak(p_Reaction, 2.0f, defenderIsPlayer);
      }
      else
      {
        // The passing share is rounded down, so 50 damage at a share of 0.25 costs 12 health.
        p_Reaction.healthChange -= static_cast<int32_t>(std::floor(passed * passing));
        p_Reaction.staminaChange = truncated(static_cast<float>(p_Reaction.staminaChange) - cost);
        stamina -= cost;
      }
    }
    // The efficiency buffs see the summed stamina change once, after all damage types. The return
    // keeps the unblocked rules below from charging the same hit again.
    BuffManager::calculateBlockingStaminaEfficiency(defender, p_Reaction.staminaChange);
    return;
  }

  CharacterStatsBlueprint* blueprint = stats->getCharacterStatsBlueprint();
  for (uint32_t type = 0u; type < DamageTypeCount; ++type)
  {
    float reduction = 0.0f;
    // The armour is picked in a fixed order: the average over the worn pieces for an elemental hit
    // on kZoneLessBone, then the struck piece, then the whole gear, then a gear piece component on
    // the defender itself. If none applies, the reduction starts at 0.
    if (p_Reaction.hitPartName == kZoneLessBone && isElemental(type))
    {
      float sum = 0.0f;
      for (uint32_t i = 0u; i < defender->getChildCount(); ++i)
      {
        GameObject* child = defender->getChildByIndex(i);
        CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
        ItemType* itemType = piece != nullptr ? piece->getItemType() : nullptr;
        ItemTypeAdditionalData* data = itemType != nullptr ? itemType->getAdditionalData().getLive() : nullptr;
        // Children without an armour piece's data are skipped. The type name is compared first
        // because the static_cast below does no check of its own.
        if (data == nullptr || data->getTypeName() != ItemDataArmorPiece::getStaticTypeName())
          continue;
        // Each playthrough adds ten levels up to the cap: an item of level 5 with a playthrough
        // number of 1 counts as 15 if the cap allows it. A piece without an instance uses its item
        // type's level.
        const int32_t instanceLevel = piece->getItemInstance() ? piece->getItemInstance()->getItemLevel() : itemType->getItemLevel();
        const int32_t level = std::min(getPlaythroughNumber() * 10 + instanceLevel, getArmorLevelCap());
        sum += static_cast<float>(static_cast<ItemDataArmorPiece*>(data)->getDamageReduction(static_cast<int32_t>(type), level));
      }
      // The sum is divided by a fixed number of slots, not by the pieces found, so gaps in the
      // armour lower the average. A player wearing three pieces of 200 gets 600 / 6 = 100.
      const float divisor = defenderIsPlayer ? 6.0f : static_cast<float>(blueprint != nullptr ? blueprint->m_WeakpointSchemeEntryCount : 6u);
      reduction = divisor > 0.0f ? sum / divisor : 0.0f;
    }
    else if (p_Piece.addsSuperArmor)
    {
      reduction = p_Piece.damageReductions[type];
    }
    else if (gear != nullptr)
    {
      reduction = gear->m_DamageReductions[type];
    }
    else if (CombatGearPieceComponent* self = defender->findComponent<CombatGearPieceComponent>())
    {
      ItemType* itemType = self->getItemType();
      ItemTypeAdditionalData* data = itemType != nullptr ? itemType->getAdditionalData().getLive() : nullptr;
      if (data != nullptr && data->getTypeName() == ItemDataArmorPiece::getStaticTypeName())
        reduction = static_cast<ItemDataArmorPiece*>(data)->getDesc().getDamageReduction(static_cast<int32_t>(type));
    }
    reduction += stats->getAdditionalDefense(type);
    SkillInstance* current = currentSkillOf(p_Defender);
    // Inside its window, the defender's current skill scales the Counter reduction, additional
    // defence included, before the implant factors are applied.
    if (type == Counter && actorStateOf(p_Defender) == 9u && current != nullptr && current->isInsideCounterDefenceWindow() &&
        current->getSkill() != nullptr)
      reduction *= current->getSkill()->m_CounterDefenceModifier;
    reduction = playerDefence(type, reduction);
    if (reduction > 0.0f)
      BuffManager::calculateDamageReduction(defender, reduction, owner);

    const float damage = ms_DamagePerType[type];
    if (type == Physical || type == Area)
    {
      const float passed = damage > 0.0f && !(reduction > 1000.0f) ? (1.0f - reduction * 0.001f) * damage : 0.0f;
      ms_DamagePerType[type] = passed;
      // The running total is cut to a whole number after each type, so fractions are lost on the
      // way: 10.7 physical gives -10, and 5.5 area damage then gives -15.
      p_Reaction.healthChange = truncated(static_cast<float>(p_Reaction.healthChange) - passed);
    }
    else if (type == Counter)
    {
      // Counter damage takes no health here. For these two skills it is stored as a stagger along
      // the defender's forward axis, unless an evasive move hint skill is set; otherwise it builds
      // up stun.
      const Name32 name = skillAnswersTo(p_Skill, Name32(0x5F1C3030u))   ? Name32(0x5F1C3030u)
                          : skillAnswersTo(p_Skill, Name32(0x5274CB92u)) ? Name32(0x5274CB92u)
                                                                          : Name32();
      HardCodedGameplay* scripted = gameplay();
      if (name.valid() &&
          (scripted == nullptr || !scripted->getEvasiveMoveHintSkill().valid()))
      {
        NextMainGameState* next = nextState();
        storeStagger(defender->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f), name,
                     next != nullptr ? next->m_HudDelay : 0.0f);
      }
      else if (damage > 0.000001f && applyStunBuildUp(owner, defender, damage))
      {
        // Type 14 is only a mark at this point; applyHitOutcome sees it after the durations are
        // settled and calls applyStun.
        p_Reaction.reactionType = 14;
      }
    }
    else
    {
      applyElementalBuildUp(defender, owner, type, reduction);
    }
  }
}

// Puts p_Stunned and its child actors into the stun state. False means too many children; true
// also covers the early exits where nobody enters the state, so it is no proof of a stun.
bool CombatHelper::applyStun(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Stunned,
                             CombatantComponents& p_Other, ReactionData& p_Reaction)
{
  SkillInstance* otherSkill = currentSkillOf(p_Other);
  ActorControllerComponent* stunnedActor = p_Stunned.actorController.getLive();
  GameObject* stunnedObject = objectOf(p_Stunned.actorController);
  // True when the skill belongs to the stunned side itself, or when that side has no actor
  // controller. The stun then depends on the other side's running skill, and without one nothing
  // is changed.
  const bool ownerTest = (p_Skill != nullptr && p_Skill->getOwner() == stunnedObject && stunnedObject != nullptr) ||
                         stunnedActor == nullptr;
  if (ownerTest)
  {
    if (otherSkill == nullptr)
      return true;
    p_Reaction.staminaChange = 0;
    // The 0x80 part of these bits keeps applyHitOutcome from playing the weapon impact at its end.
    p_Reaction.flags |= 0x580u;
  }

  // The engine keeps the stunned actor's child actors in an array of eight; more is a data
  // fault that is reported and leaves the stun unapplied.
  std::vector<ActorControllerComponent*> children;
  // The children are gathered before any actor changes state, so a failed count cannot leave some
  // of them stunned and others not. Only direct children are looked at.
  if (stunnedObject != nullptr)
  {
    for (uint32_t i = 0u; i < stunnedObject->getChildCount(); ++i)
    {
      GameObject* child = stunnedObject->getChildByIndex(i);
      if (ActorControllerComponent* childActor = child != nullptr ? child->findComponent<ActorControllerComponent>() : nullptr)
        children.push_back(childActor);
    }
  }
  if (!TESSEL_FATAL_ASSERT(children.size() <= kMaxChildActors, "Array is full"))
    return false;

  p_Reaction.reactionType = 14;
  GameObject* otherObject = objectOf(p_Other.actorController);
  if (otherObject != nullptr)
  {
    EventArgs args(otherObject, Name32(), 0u);
    otherObject->fireAnimationEvent(kStunEvent, args, 5u);
    if (isPlayer(otherObject))
    {
      if (MainGameState* main = mainState())
      {
        main->m_BlockedHitField = 0;
        main->m_StunField = 0;
      }
      if (NextMainGameState* next = nextState())
        next->clearStunState();
    }
  }
  const Skill* skill = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  // A skill with a follow-up name ends here: the follow-up event goes to the message's position
  // source and the message type is replaced. No actor enters state 25, though the reaction keeps
  // type 14.
  if (skill != nullptr && skill->m_FollowUpName.valid())
  {
    if (p_Message != nullptr && p_Message->m_PositionSourceOverride != nullptr)
    {
      EventArgs args(p_Message->m_PositionSourceOverride, Name32(), 0u);
      p_Message->m_PositionSourceOverride->fireAnimationEvent(kFollowUpEvent, args, 5u);
    }
    if (p_Message != nullptr)
      p_Message->setMessageType(0x80000000u);
    return true;
  }
  if (stunnedObject != nullptr)
  {
    EventArgs args(stunnedObject, Name32(), 0u);
    stunnedObject->fireAnimationEvent(kFollowUpEvent, args, 5u);
  }
  if (ownerTest && otherSkill != nullptr)
  {
    if (otherSkill->getSkill() != nullptr)
      p_Reaction.superArmor *= otherSkill->getSkill()->getSuperArmorModifier();
    // The case values are the hashes blockingNameOf can return, so the two lists must be changed
    // together. The chosen direction is handed to setActorState below as the second reaction name.
    switch (blockingNameOf(otherSkill).getHash())
    {
    case 0x1268D69Eu:
      p_Reaction.secondReactionName = kRight;
      break;
    case 0xB0825AE5u:
      p_Reaction.secondReactionName = kLeft;
      break;
    case 0xA32FEFD9u:
      p_Reaction.secondReactionName = Name32("up");
      break;
    case 0xC9FD4752u:
      p_Reaction.secondReactionName = Name32("down");
      break;
    default:
      break;
    }
  }
  // The block lasts as long as the stun animation, less its recovery, stretched to the
  // slower play.
  const auto blockedDuration = [](const SkeletalAnimationInstance* p_Stun) {
    // The factor 1.25 is 1 / 0.8, matching the play speed set below: an animation of 2.3 seconds
    // gives (2.3 - 0.3) * 1.25 = 2.5 seconds.
    return ((p_Stun != nullptr ? p_Stun->getLength() : 0.0f) - 0.3f) * 1.25f;
  };
  if (stunnedActor != nullptr)
  {
    stunnedActor->m_StunFlag = 1u;
    SkeletalAnimationInstance* stun = stunnedActor->setActorState(25u, true, kStunAnimation, nullptr, p_Reaction.secondReactionName);
    if (stun != nullptr)
      stun->setPlaySpeed(0.8f);
    stunnedActor->_setTargetBlockedDuration(blockedDuration(stun));
  }
  for (ActorControllerComponent* child : children)
  {
    child->m_StunFlag = 1u;
    // Child actors play the stun without a direction name, unlike their parent.
    child->_setTargetBlockedDuration(blockedDuration(child->setActorState(25u, true, kStunAnimation, nullptr, Name32())));
    child->_setBeingHitStateDuration(0.0f);
  }
  return true;
}

// Resolves one hit from attack power to final reaction. The steps depend on their order: levels
// scale power and armour before the margins, the margins pick a reaction, the skill's data
// overrides it, the reductions work out health and stamina, and only then are durations, stun and
// animation settled. The skill instance and its getSkill() must not be null; a defender without
// stats ends the call before anything changes.
void CombatHelper::applyHitOutcome(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                                   CombatantComponents& p_Defender, ReactionData& p_Reaction, HitGearPieceInfo& p_Piece,
                                   HitOutcomeFlags& p_Outcome)
{
  const Skill* skill = p_Skill->getSkill();
  CharacterStatsComponent* defenderStats = p_Defender.characterStats.get();
  if (defenderStats == nullptr)
    return;
  GameObject* defender = defenderStats->getGameObject();
  GameObject* attacker = objectOf(p_Attacker.characterStats);
  CharacterStatsComponent* attackerStats = p_Attacker.characterStats.getLive();
  const bool defenderIsPlayer = isPlayer(defender);
  const bool attackerIsPlayer = isPlayer(attacker);
  ActorControllerComponent* defenderActor = p_Defender.actorController.getLive();
  NextMainGameState* next = nextState();

  // 1. Unarmoured factor.
  if (!p_Piece.armored)
    p_Reaction.attackPower *= p_Reaction.unarmoredFactor;

  // 2. Level scaling.
  int32_t attackerLevel = attackerStats != nullptr ? static_cast<int32_t>(attackerStats->_calculateCurrentCharacterLevelForDisplay()) : 0;
  int32_t defenderLevel = static_cast<int32_t>(defenderStats->_calculateCurrentCharacterLevelForDisplay());
  // The player's strength comes from item levels, slot 0 when attacking and slot 1 when defending,
  // with an empty 0 counted as level 1.
  if (attackerIsPlayer && next != nullptr)
    attackerLevel = next->m_ItemLevels[0] != 0 ? next->m_ItemLevels[0] : 1;
  else if (defenderIsPlayer && next != nullptr)
    defenderLevel = next->m_ItemLevels[1] != 0 ? next->m_ItemLevels[1] : 1;
  attackerLevel = wrapLevel(attackerLevel);
  defenderLevel = wrapLevel(defenderLevel);
  // Only the stronger side is raised; the weaker one is never cut. Attacker level 5 against
  // defender level 3 multiplies attack power by 1.25 squared, about 1.56.
  if (attackerLevel != defenderLevel)
  {
    const float attackFactor = levelFactor(attackerLevel);
    const float defenceFactor = levelFactor(defenderLevel);
    if (attackFactor > defenceFactor)
      p_Reaction.attackPower *= attackFactor / defenceFactor;
    else
      p_Reaction.superArmor *= defenceFactor / attackFactor;
  }

  // 3. Margins.
  const float meter = defenderStats->getSuperArmor();
  // Positive means the armour still left in the meter withstands the blow: meter 1, armour 100 and
  // attack 60 give 40. It is taken before the sprint cut, so for a sprinting player it differs
  // from the margins worked out further down.
  float overMargin = meter * p_Reaction.superArmor - p_Reaction.attackPower;
  float stabilityMargin = ms_HitLocationStability - p_Reaction.attackPower;
  // In state 20 both margins are neutral, so an ordinary hit cannot end as a weak stagger and
  // falls through to the plain hit.
  if (defenderActor != nullptr && defenderActor->getActorState() == 20u)
    overMargin = stabilityMargin = 0.0f;
  p_Outcome.reactionSpeed = std::clamp(1.0f - 0.1f * overMargin, 0.5f, 1.5f);

  // 4. Sprint.
  if (defenderIsPlayer && next != nullptr && next->isPlayerSprinting())
    p_Reaction.superArmor *= 0.5f;

  // 5. Super-armour meter.
  if (defenderStats->getVulnerable() && p_Reaction.superArmor > 0.0f)
  {
    // The exhaustion is the attack's share of the armour: 50 against 200 drains 0.25 of the meter.
    // The armour test above also keeps this division from dividing by zero.
    const float exhaust = p_Reaction.attackPower / p_Reaction.superArmor;
    // A full meter is not drained by a blow stronger than the armour; that case goes to the
    // stagger branch. An exhaustion of exactly 1 on a full meter does neither. The local meter
    // keeps the value from before the drain, and the reaction choice below relies on it.
    if (exhaust < 1.0f || meter < 1.0f)
    {
      defenderStats->changeSuperArmorRelative(-exhaust);
    }
    else if (exhaust > 1.0f)
    {
      // A stagger through a full meter flashes the super-armour bar of the enemy the player
      // has locked on.
      if (next != nullptr && next->getLockedTarget() == defender)
      {
        if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
          bar->flashSuperArmour();
      }
      if (CharacterStatsBlueprint* blueprint = defenderStats->getCharacterStatsBlueprint())
        blueprint->m_StabilityBonus += blueprint->getStabilityPercIncreasePerStagger();
      defenderStats->fireEvent(kStaggerEvent, new ObjectEventArgs(defender, nullptr, 0u));
      // Passing false hides a frame that is still showing, so the display switches take effect
      // here as well.
      if (!(meter > exhaust) && !defenderIsPlayer)
        showStaggerFrame(hudEnabled() && UI3DHealthBar::ms_ShowSuperArmour);
    }
  }

  // 6. Reaction choice.
  const uint32_t attackSide = ActorControllerComponent::getHitZone(attacker, defender, false, nullptr);
  // Zones from 8 up are the back and the sides, so an actor with flag 0x800 can block only from
  // the front. Clearing blocked here sends the hit through the unblocked rules, in the reductions
  // too.
  if (defenderActor != nullptr && (defenderActor->getActorFlags() & 0x800u) != 0u && attackSide >= 8u)
    p_Outcome.blocked = false;
  if (p_Outcome.blocked)
  {
    p_Reaction.reactionName = kBlockedHit;
    const float margin = p_Reaction.superArmor * meter - p_Reaction.attackPower;
    // A partly drained meter breaks at a margin of minus one armour, a full one at minus two. With
    // armour 100, meter 0.5 breaks at an attack of 150 and meter 1 at 300.
    if (!(margin > -p_Reaction.superArmor) &&
        (meter < 1.0f || (!(margin > -2.0f * p_Reaction.superArmor) && defenderActor != nullptr)))
      setGuardBreak(p_Reaction, 1.0f, defenderIsPlayer);
  }
  else
  {
    CharacterStatsBlueprint* blueprint = defenderStats->getCharacterStatsBlueprint();
    if ((p_Reaction.flags & kReactionNoStagger) != 0u ||
        (defender->getName() == Name32(0xAAC204A2u) && p_Reaction.superArmor > 9000.0f &&
         (p_Piece.armored || p_Reaction.hitPartName == kZoneLessBone)))
    {
      // With power 0, armour 1 and margins of 1, the tests below end in the weak stagger, and a
      // player's attack also meets the damage cap there. An actor still in the early part of state
      // 24 is the exception, since its armour is zeroed next.
      p_Reaction.attackPower = 0.0f;
      p_Reaction.superArmor = 1.0f;
      overMargin = stabilityMargin = 1.0f;
    }
    const bool staggerSound = p_Reaction.attackPower < p_Reaction.superArmor && !skill->getPassive() &&
                              !(next != nullptr && next->isFinisherSequencePlaying()) && meter > 0.0f && meter < 1.0f &&
                              !defenderIsPlayer && !(blueprint != nullptr && (blueprint->getBlueprintFlags() & 0x400u) != 0u);
    uint32_t zone = 1u;
    // Only actors with flag 0x800 tell sides apart. The rest keep zone 1, so their reactions get
    // no side name from it.
    if (defenderActor != nullptr && (defenderActor->getActorFlags() & 0x800u) != 0u)
      zone = (skill->m_Flags & kSkillBlockPasses) != 0u
                 ? ActorControllerComponent::getHitZone(p_Message != nullptr ? p_Message->m_Source : nullptr, defender, false, nullptr)
                 : attackSide;
    // Without armour, the margin tests below always take the heaviest branch, and its stagger case
    // needs armour above 0. An actor hit early in state 24 is therefore knocked back rather than
    // staggered.
    if (defenderActor != nullptr && defenderActor->getActorState() == 24u && !(defenderActor->_getAlreadyBlockedFromBeingHit() > 1.25f))
      p_Reaction.superArmor = 0.0f;
    const float superArmor = p_Reaction.superArmor;
    const float margin = superArmor * meter - p_Reaction.attackPower;
    const glm::vec3 m = p_Message != nullptr ? p_Message->getMessageDirection() : glm::vec3(0.0f);
    const bool downState20 = defenderActor != nullptr && defenderActor->getActorState() == 20u;

    // The heaviest of four outcomes. With armour 100 and a full meter, an attack of 300 lands
    // here, 200 gives a stagger, 150 a plain hit and 60 a weak stagger.
    if (!(margin > -superArmor) && (meter < 1.0f || (!(margin > -2.0f * superArmor) && defenderActor != nullptr)))
    {
      bool up = m.y > 0.0f && std::fabs(m.y) > std::fabs(m.z);
      bool down = m.y < 0.0f && std::fabs(m.y) > std::fabs(m.z);
      if (attackerIsPlayer && (up || down))
      {
        const int32_t difference = attackerLevel - defenderLevel;
        // A player's vertical launch needs a higher level, or an equal one with flag 0x2000000;
        // flag 0x4000000 waives the level. Other attackers are not held to this. The levels
        // compared are the wrapped ones, so a level 11 counts as 1.
        const bool counts = (difference >= 0 && (skill->m_Flags2 & 0x2000000u) != 0u) || (skill->m_Flags2 & 0x4000000u) != 0u ||
                            difference >= 1;
        up = up && counts;
        down = down && counts;
      }
      const bool withstands = defenderActor != nullptr &&
                              (defenderActor->getActorState() != 24u || defenderActor->_getAlreadyBlockedFromBeingHit() > 1.25f);
      if ((margin > -10000.0f && !up && !down && superArmor > 0.0f) || ((skill->m_Flags2 & 0x400u) != 0u && withstands))
      {
        if (downState20)
        {
          p_Reaction.reactionType = 1;
          p_Reaction.reactionName = kPlainHitDown;
        }
        else
        {
          p_Reaction.reactionType = 11;
          p_Reaction.reactionName = kStagger;
          // Back, left and right zones alike give the back variant of the stagger.
          if (zone > 7u)
            p_Reaction.secondReactionName = kBack;
        }
      }
      else
      {
        p_Reaction.reactionType = 4;
        p_Reaction.reactionName = kKnockBack;
      }
      SkillInstance* current = currentSkillOf(p_Defender);
      // The pairing of special attack and special defence wins over any direction, and a downward
      // blow is tested before an upward one.
      if (skillAnswersTo(current, kSpecialDefence) && skillAnswersTo(p_Skill, kSpecialAttack))
      {
        p_Reaction.reactionType = 6;
        p_Reaction.reactionName = kSpecialStagger;
      }
      else if (down)
      {
        p_Reaction.reactionType = 5;
        p_Reaction.reactionName = kHeavy;
      }
      else if (up)
      {
        const bool recoiling = defenderActor != nullptr && defenderActor->getActorState() == 24u;
        p_Reaction.reactionType = recoiling ? 4 : 6;
        p_Reaction.reactionName = recoiling ? kKnockBack : kUpward;
      }
      if (staggerSound)
      {
        if (superArmor - p_Reaction.attackPower > -superArmor)
        {
          p_Reaction.reactionType = 11;
          p_Reaction.reactionName = staggerName(defenderIsPlayer);
        }
        SoundSystem::playUISound(kStaggerSound, false);
      }
    }
    else if ((meter < 1.0f || !(overMargin > -superArmor)) && (!(overMargin > -0.5f * superArmor) || superArmor == 0.0f))
    {
      setZoneName(p_Reaction, zone);
      p_Reaction.reactionType = 11;
      p_Reaction.reactionName = staggerName(defenderIsPlayer);
      // Within three seconds of a parry, a strongly upward blow launches a defender other than the
      // player instead of staggering it.
      if (!isPlayer(objectOf(p_Defender.actorController)) && m.y > 10.0f && next != nullptr && next->getTimeSinceParry() < 3.0f)
      {
        p_Reaction.reactionType = 6;
        p_Reaction.reactionName = kUpward;
      }
      if (staggerSound)
        SoundSystem::playUISound(kStaggerSound, false);
    }
    else if (overMargin > 0.0f)
    {
      p_Reaction.reactionType = 2;
      p_Reaction.reactionName = kWeakStagger;
      if (attackerIsPlayer && (p_Reaction.attackPower == 0.0f || stabilityMargin > 0.0f))
      {
        // The AI data's entry test of flag 0x200 belongs to the behaviours; without it the cap
        // applies to every skill but the special ones.
        if (!isSpecialDamageSkill(skill))
        {
          // Each type is capped on its own, so 80 physical and 5 fire become 1 and 1. This has to
          // happen before the totals below, which then count 2.
          for (float& damage : ms_DamagePerType)
            damage = std::min(damage, 1.0f);
        }
        if ((skill->m_Flags2 & kSkillNoReaction) == 0u && attacker != nullptr)
        {
          // The direction points from the defender towards the attacker.
          glm::vec3 direction = attacker->getWorldPosition() - defender->getWorldPosition();
          vec3Normalize(direction);
          Name32 name = p_Skill->getSkillName();
          if (!name.valid())
          {
            // A skill without a name is labelled by the blow's sideways part, and only when that
            // exceeds 100 in size; otherwise the name stays blank.
            if (std::fabs(m.x) > std::fabs(m.y) && m.x > 100.0f)
              name = kRight;
            else if (m.x < -100.0f)
              name = kLeft;
          }
          storeStagger(direction, name, propertyFloat(attacker, kDelayProperty));
        }
      }
    }
    else
    {
      setZoneName(p_Reaction, zone);
      p_Reaction.reactionType = 1;
      p_Reaction.reactionName = downState20 ? kPlainHitDown : kHit;
      if (!downState20)
        p_Reaction.reactionDuration = 1.0f;
      if (staggerSound)
        SoundSystem::playUISound(kStaggerSound, false);
    }
  }

  // 7. Totals.
  int32_t total = 0;
  // The total holds the damage before armour and blocking, as the reductions are applied
  // afterwards. It is cut to a whole number at each addition, so 10.7 and 5.6 make 15.
  for (float damage : ms_DamagePerType)
    total = truncated(static_cast<float>(total) + damage);
  p_Reaction.totalDamage = total;
  applySkillReactionOverrides(p_Message, p_Skill, p_Attacker, p_Defender, p_Reaction, p_Outcome);
  applyDamageReductions(p_Skill, p_Attacker, p_Defender, p_Reaction, p_Piece, p_Outcome);

  // 8. Durations.
  switch (p_Reaction.reactionType)
  {
  case 4:
  case 5:
  case 6:
    p_Reaction.reactionDuration = 2.0f;
    break;
  case 11:
    p_Reaction.reactionDuration = 1.0f;
    // Only the player keeps the true stagger, and not in state 19; for others type 11 turns into a
    // plain hit of 0.75 seconds, though the stagger's reaction name stays.
    if (!defenderIsPlayer || (defenderActor != nullptr && defenderActor->getActorState() == 19u))
    {
      p_Reaction.reactionType = 1;
      p_Reaction.reactionDuration = 0.75f;
    }
    break;
  case 1:
    p_Reaction.reactionDuration = 0.75f;
    break;
  default:
    break;
  }
  p_Outcome.reactionSpeed = p_Reaction.reactionDuration;

  // 9. Attack on a parryable skill.
  SkillInstance* current = currentSkillOf(p_Defender);
  // This comes before the stun step, so a type 14 replaced by 15 here is not carried out as a
  // stun.
  if (skillAnswersTo(p_Skill, Name32(0x93A0FD69u)) && current != nullptr && current->canCurrentlyBeParried())
    p_Reaction.reactionType = 15;

  // 10.
  BuffManager::calculateHealthChange(attacker, p_Reaction.healthChange, defender);

  // 11. Stun.
  if (p_Reaction.reactionType == 14)
  {
    // The defender is passed as the stunned side and the attacker as the other one, the reverse of
    // this function's own parameter order.
    applyStun(p_Message, p_Skill, p_Defender, p_Attacker, p_Reaction);
    if (attackerIsPlayer)
    {
      TimedActionSequenceManager::getInstance()->playActionSequence(kStunSequence, nullptr, 0u);
      if (next != nullptr)
        next->clearStunState();
    }
  }

  // 12. Special cooldown aliases.
  CombatGearComponent* attackerGear = p_Attacker.combatGear.getLive();
  const float specialFactor = attackerGear != nullptr ? attackerGear->m_SpecialDamageFactor : 1.0f;
  // These aliases replace whatever type was chosen before, even a stun just applied. A health
  // change of -100 with a factor of 1.5 becomes -150, and an attacker without gear uses a factor
  // of 1.
  if (skill->getCooldownAlias() == kCooldownSpecialA)
  {
    p_Reaction.reactionType = 12;
    p_Reaction.reactionName = kSpecialAReaction;
    p_Reaction.reactionDuration = 3.0f;
    p_Reaction.healthChange = truncated(static_cast<float>(p_Reaction.healthChange) * specialFactor);
  }
  else if (skill->getCooldownAlias() == kCooldownSpecialB)
  {
    p_Reaction.reactionType = 13;
    p_Reaction.healthChange = truncated(static_cast<float>(p_Reaction.healthChange) * specialFactor);
  }

  // 13. A blow on the back, then the reaction animation and the hit events.
  ActorControllerComponent::applyDamageFromBehind(defenderActor, p_Message, defenderStats, p_Reaction);
  // The animation and the events read the finished reaction, so changes to its type, name or
  // duration belong above this point.
  assignReactionAnimation(p_Message, p_Skill, p_Attacker, p_Defender, p_Reaction, p_Outcome);
  fireMessageHitEvents(p_Message, p_Defender, p_Reaction, p_Piece);

  // 14. Weapon impact of a landed hit, sounding with the struck piece's event group.
  if (p_Message != nullptr && (p_Reaction.flags & 0x80u) == 0u && ((p_Message->m_Flags | p_Message->m_Flags2) & 0x180u) != 0u)
  {
    const uint32_t impact = (p_Message->m_ImpactBits[0] | p_Message->m_ImpactBits[1]) & 0x60u;
    const int32_t type = p_Reaction.reactionType;
    // Types 7, 9 and 10 are the ones applyReactionKind gives to blocked hits; they make no weapon
    // impact here.
    if (impact != 0u && type != 7 && type != 9 && type != 10)
    {
      SoundComponent* sound = defender != nullptr ? defender->findComponent<SoundComponent>() : nullptr;
      // The defender's sound component borrows the struck piece's event group for the length of
      // the impact call. The previous name is saved first and put back afterwards; otherwise later
      // sounds of the defender would keep using the piece's group.
      const bool lend = sound != nullptr && p_Piece.piece.getLive() != nullptr && p_Piece.soundEventGroupName.valid();
      const Name32 previous = sound != nullptr ? sound->getSoundEventGroupName() : Name32();
      if (lend)
        sound->setSoundEventGroupName(p_Piece.soundEventGroupName);
      WeaponComponent::onWeaponImpactEvent(attacker, defender, impact);
      if (lend)
        sound->setSoundEventGroupName(previous);
    }
  }
}
} // namespace Vantrel
