// The hit entry of every AI actor: the shield test before and the shield effects after the
// shared hit processing, damage transfer to named children, deferred gear wear, special-hit
// events, the evade gain and the defensive-reaction meter.

#include "VTSkillBasedAIBehavior.h"

#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "VTCombatHelper.h"
#include "VTShieldItemData.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameMessage;
using Tessel::Core::GameMessageHitEntry;
using Tessel::Core::GameObject;
using Tessel::Core::SkillInstance;
using Tessel::Core::SkillMessageReactionData;
using Tessel::Foundation::Name32;

namespace
{
// Shield flags of the shield item data.
constexpr uint32_t kShieldTriggerHitEvent = 0x1u;
constexpr uint32_t kShieldTriggerDestroyedEvent = 0x2u;
constexpr uint32_t kShieldForceRecoil = 0x4u;
constexpr uint32_t kShieldTriggerDamageEvent = 0x8u;
constexpr uint32_t kShieldDontBlockRange = 0x10u;
constexpr uint32_t kShieldDontBlockMelee = 0x20u;

// Attack directions.
constexpr uint8_t kDirectionLeft = 0x1u;
constexpr uint8_t kDirectionRight = 0x2u;
constexpr uint8_t kDirectionUp = 0x4u;
constexpr uint8_t kDirectionDown = 0x8u;
constexpr uint8_t kDirectionThrust = 0x10u;

// Returns null when the object, its AI component or data of this type is missing, since the
// dynamic_cast turns behavior data of another type into null. Callers must test the result before
// use.
SkillBasedAIBehaviorData* dataOf(GameObject* p_Object)
{
  auto* ai = p_Object != nullptr ? p_Object->findComponent<AIComponent>() : nullptr;
  return ai != nullptr ? dynamic_cast<SkillBasedAIBehaviorData*>(ai->getAIBehaviorData()) : nullptr;
}

// Looks up the item in gear slot 1. An empty slot, or an item whose data is not shield data, gives
// null, and the block test then treats the actor as having no shield.
const ItemDataShield* shieldOf(GameObject* p_Object)
{
  auto* gear = p_Object != nullptr ? p_Object->findComponent<Tessel::Core::CombatGearComponent>() : nullptr;
  Tessel::Core::ItemType* item = gear != nullptr ? gear->getCombatGearSlotItemType(1u) : nullptr;
  return item != nullptr ? dynamic_cast<const ItemDataShield*>(item->getAdditionalData().getLive()) : nullptr;
}

// The victim is passed as both objects of the event arguments, so the attacker is not part of a
// shield event.
void fireShieldEvent(ActorControllerComponent* p_Victim, Name32 p_Event)
{
  GameObject* actor = p_Victim->getGameObject();
  Tessel::Core::ObjectAnyEventArgs args(actor, actor, Tessel::Foundation::NonRTTIAny(), 0u);
  actor->fireAnimationEvent(p_Event, args, 7u);
}

// Either of the two 0x180 bits, or any bit in m_Flags2, makes the message a hit. onHitReaction
// fires events for the rest and goes no further.
bool isHitMessage(const GameMessage* p_Message)
{
  return (p_Message->m_Flags & 0x180u) != 0u || p_Message->m_Flags2 != 0u;
}
} // namespace

GameObject* findChildOrAttachedByName(GameObject* p_Object, Name32 p_Name)
{
  if (p_Object == nullptr)
    return nullptr;
  // A direct child wins over an attached object of the same name; attachments are searched only
  // when no child matches.
  if (GameObject* child = p_Object->getChildByName(p_Name))
    return child;
  if (auto* attach = p_Object->findComponent<Tessel::Core::AttachToBoneComponent>())
    return attach->getAttachedObjectByName(p_Name);
  return nullptr;
}

// The first nonzero axis decides, in the order x, y, z, and the later ones are not looked at. With
// direction (-0.2, 0.9, 0) and p_Bits 0x4 (up), x picks left (0x1), so the result is false
// although y is larger. A zero vector or empty p_Bits matches nothing.
bool matchesAttackDirection(uint8_t p_Bits, const SkillInstance* p_Skill, const GameMessage* p_Message)
{
  if (p_Bits == 0u || p_Message == nullptr)
    return false;
  const glm::vec3& direction = p_Message->getMessageDirection();
  if (direction.x != 0.0f)
    return (p_Bits & (direction.x > 0.0f ? kDirectionRight : kDirectionLeft)) != 0u;
  if (direction.y != 0.0f)
    return (p_Bits & (direction.y > 0.0f ? kDirectionUp : kDirectionDown)) != 0u;
  // Both signs of z count as a thrust, unlike x and y, where the sign picks the side.
  if (direction.z != 0.0f)
    return (p_Bits & kDirectionThrust) != 0u;
  return false;
}

// Passes a hit on to the object named in the row: gear wear and health are charged to the target
// first, from the full reaction, and only then is the reaction itself scaled for the victim.
// Scaling earlier would apply DamageMultiplierHealth to the target twice. If the name is not
// found, the reaction stays as it was.
void transferDamage(const AIBehaviorDamageTransferEntry& p_Entry, GameObject* p_Victim, SkillMessageReactionData& p_Reaction,
                    SkillInstance* p_Skill)
{
  GameObject* target = findChildOrAttachedByName(p_Victim, p_Entry.TransferTargetName);
  if (target == nullptr)
    return;
  if (auto* piece = target->findComponent<Tessel::Core::CombatGearPieceComponent>())
  {
    const float multiplier = CombatHelper::getDurabilityLossMultiplier(p_Skill);
    piece->changeDurability(p_Entry.DamageMultiplierDurability * p_Reaction.relativeHealthChange, 0.0f);
    piece->changeDurabilityAttachment(p_Entry.DamageMultiplierDurabilityAttachment * p_Reaction.relativeHealthChange *
                                      piece->m_AttachmentFactor * multiplier);
  }
  // The cast drops the fraction toward zero: a health change of -5 with a multiplier of 0.5 gives
  // -2.
  if (auto* stats = target->findComponent<Tessel::Core::CharacterStatsComponent>())
    stats->changeHealthAbsolute(static_cast<int32_t>(p_Reaction.healthChange * p_Entry.DamageMultiplierHealth), 0, nullptr,
                                false);
  if (target != p_Victim)
  {
    if (auto* stats = p_Victim->findComponent<Tessel::Core::CharacterStatsComponent>())
    {
      // With a health change of -50, a multiplier of 0.5 and a combined health of 200, the
      // reaction becomes -25 and -0.125. Code that runs after the transfer sees these reduced
      // values.
      p_Reaction.healthChange = static_cast<int32_t>(p_Reaction.healthChange * p_Entry.DamageMultiplierHealth);
      const int32_t combined = stats->_getExternalCombinedHealth();
      // The relative change is recomputed from the truncated integer so that the two fields agree;
      // a combined health of 0 gives 0 instead of a division by zero.
      p_Reaction.relativeHealthChange =
          combined != 0 ? static_cast<float>(p_Reaction.healthChange) / static_cast<float>(combined) : 0.0f;
    }
  }
}

// Order matters here: the per-hit state is reset, the hit is processed with its shield steps,
// damage is transferred, deferred wear is settled, and then special-hit events and the defensive
// meter use the final reaction. The result is true on every path, so it does not tell whether
// damage was done.
bool SkillBasedAIBehavior::onHitReaction(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                                         GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                         SkillMessageReactionData& p_Reaction)
{
  if (p_Victim == nullptr || p_Message == nullptr)
    return true;
  GameObject* victim = p_Victim->getGameObject();
  if (!isHitMessage(p_Message))
  {
    const Name32 events[2] = {p_Message->m_HitEventName, p_Message->m_SecondHitEventName};
    const uint32_t parameters[2] = {p_Message->m_HitEventFlags, p_Message->m_SecondHitEventFlags};
    for (int i = 0; i < 2; ++i)
    {
      if (!events[i].valid())
        continue;
      Tessel::Core::ObjectEventArgs args(victim, p_Message->m_Source, 0u);
      victim->fireAnimationEvent(events[i], args, parameters[i]);
    }
    return true;
  }
  auto* ai = victim->findComponent<AIComponent>();
  auto* behavior = ai != nullptr ? dynamic_cast<SkillBasedAIBehavior*>(ai->getAIBehavior()) : nullptr;
  // The meter at the end is raised through the victim's own behavior, so that its settings count.
  // This object stands in when the victim has no behavior of this type.
  if (behavior == nullptr)
    behavior = this;
  SkillBasedAIBehaviorData* data = dataOf(victim);
  if (data != nullptr)
  {
    // The shield is looked up afresh for each hit, because checkShieldBlock and applyShieldBlock
    // both read this field. The deferred wear is cleared too, so a loss from an earlier hit cannot
    // be charged to this one.
    data->shieldData = shieldOf(victim);
    data->deferredGearPiece = nullptr;
    data->deferredDurabilityLoss = 0.0f;
    data->deferredDurabilityMultiplier = 0.0f;
  }
  if (!handleHitMessage(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction))
    return true;

  bool transferred = false;
  // healthChange is read after the shield has absorbed its share, so a hit reduced to 0 transfers
  // nothing.
  if (p_Reaction.healthChange != 0 && DamageTransferEntry.getElementsCount() > 0u)
  {
    for (uint32_t i = 0u; i < DamageTransferEntry.getElementsCount(); ++i)
    {
      const auto* row = static_cast<const AIBehaviorDamageTransferEntry*>(DamageTransferEntry.getElement(i));
      // With this flag, each row is compared with the bones that were hit, and several rows can
      // transfer in one hit. A later row then works on the reaction an earlier one has scaled:
      // from -100, two rows of 0.5 can give their targets -50 and -25.
      if (hasFlag(SkillBasedFlags::kTransferDamagePerHitBone))
      {
        if (p_Entry == nullptr)
          continue;
        for (uint32_t b = 0u; b < p_Entry->hitBoneCount && b < GameMessageHitEntry::kMaxHitBones; ++b)
        {
          if (p_Entry->hitBones[b].hitZone == row->HitZone)
          {
            transferDamage(*row, victim, p_Reaction, p_Skill);
            transferred = true;
            // Leaves the bone loop only, so a row transfers once even if several hit bones share
            // its zone.
            break;
          }
        }
      }
      else if (p_Victim->m_LastHitZone == static_cast<int32_t>(row->HitZone))
      {
        transferDamage(*row, victim, p_Reaction, p_Skill);
        transferred = true;
        // Leaves the row loop: without the per-bone flag, the first row matching the last hit zone
        // is the only one used.
        break;
      }
    }
  }
  if (data != nullptr)
  {
    // Deferred wear reaches the gear piece only if no transfer row matched, so the same hit is not
    // charged both ways. getLive covers a piece that is gone by now.
    if (!transferred)
    {
      if (auto* piece = data->deferredGearPiece.getLive())
        piece->changeDurability(data->deferredDurabilityLoss, data->deferredDurabilityMultiplier);
    }
    data->deferredGearPiece = nullptr;
    data->deferredDurabilityLoss = 0.0f;
    data->deferredDurabilityMultiplier = 0.0f;
  }

  if (p_Reaction.healthChange != 0 && SpecialHitEntry.getElementsCount() > 0u && p_Victim->getActorState() != 22u)
  {
    // A negative zone turns into a very large unsigned value, which the zone >= 32 test below
    // rejects.
    const uint32_t zone = static_cast<uint32_t>(p_Victim->m_LastHitZone);
    const uint32_t sides = ActorControllerComponent::getHitZone(p_Attacker, victim, false, nullptr);
    for (uint32_t i = 0u; i < SpecialHitEntry.getElementsCount(); ++i)
    {
      const auto* row = static_cast<const AIBehaviorSpecialHitEntry*>(SpecialHitEntry.getElement(i));
      // The range test must come first, as shifting a 32-bit value by 32 or more is undefined.
      // Zone 3 needs bit 0x8 in HitWeakpoints, and the side of the hit must also share a bit with
      // HitZones. Every row that passes fires its events.
      if (zone >= 32u || (row->HitWeakpoints & (1u << zone)) == 0u || (sides & row->HitZones) == 0u)
        continue;
      if (row->EventNameAttacker.valid() && p_Attacker != nullptr)
        p_Attacker->fireEvent(row->EventNameAttacker, nullptr);
      if (row->EventNameTarget.valid())
        victim->fireEvent(row->EventNameTarget, nullptr);
    }
  }

  // Hits an actor deals to itself do not raise the meter; a hit with no attacker does.
  if (p_Attacker != victim && data != nullptr)
    behavior->raiseDefensiveMeter(p_Victim, data, p_Reaction);
  return true;
}

// Moves the defensive probability one step and, once it is full, marks a reaction as pending. No
// skill is started here.
void SkillBasedAIBehavior::raiseDefensiveMeter(ActorControllerComponent* p_Victim, SkillBasedAIBehaviorData* p_Data,
                                               const SkillMessageReactionData& p_Reaction)
{
  GameObject* victim = p_Victim->getGameObject();
  auto* stats = victim->findComponent<Tessel::Core::CharacterStatsComponent>();
  // A hit breaks through when the victim's super armor is used up, or else when the reaction's
  // superArmor is below its attackPower. Without stats, only that comparison counts.
  const bool breaksThrough =
      stats != nullptr && stats->getSuperArmor() <= 0.0f ? true : p_Reaction.superArmor < p_Reaction.attackPower;
  if ((hasFlag(SkillBasedFlags::kDefensiveSkillsIncreaseOnlyInStagger) && !breaksThrough) || p_Data->defensiveSkillActive)
    return;
  // The multiplier acts on the old value as well as the increase: with 0.1 added to 0.3 and a
  // multiplier of 1.5, the result is 0.6.
  const float x = (DefensiveSkillProbabilityIncrease + p_Data->DefensiveSkillProbabilityCurrent) *
                  DefensiveSkillProbabilityMultiplier;
  // Steps stored here stay below the 0.99 needed further down, so it is the capped 1.0 that opens
  // the way to a reaction. In actor state 9, that cap is reached only by a hit that breaks
  // through.
  if (x < 0.99f)
    p_Data->DefensiveSkillProbabilityCurrent = x;
  else if (x >= 1.0f && (p_Victim->getActorState() != 9u || breaksThrough))
    p_Data->DefensiveSkillProbabilityCurrent = 1.0f;
  ActorControllerComponent* own = p_Data->actorController.getLive();
  const bool inRecoil = own != nullptr && own->getActorState() == 25u;
  if ((inRecoil && !hasFlag(SkillBasedFlags::kAllowDefensiveSkillAfterRecoil)) ||
      p_Data->DefensiveSkillProbabilityCurrent < 0.99f)
    return;
  // A pending reaction needs something to carry it out: one entry with a resolved skill is enough,
  // or else a valid fallback buff.
  bool resolved = false;
  for (uint32_t i = 0u; i < DefensiveSkillEntry.getElementsCount() && !resolved; ++i)
    resolved = static_cast<const AIBehaviorSkillEntry*>(DefensiveSkillEntry.getElement(i))->skill != nullptr;
  if (resolved || FallbackBuffName.valid())
    p_Data->defensiveReactionPending = true;
}

// The shield test runs before processHitMessage because its result travels in p_Reaction.flags,
// which that call receives. The shield effects run after it because they work on the resulting
// healthChange.
bool SkillBasedAIBehavior::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker, GameMessage* p_Message,
                                            GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                            SkillMessageReactionData& p_Reaction)
{
  CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);
  CombatHelper::CombatantComponents victim = CombatHelper::CombatantComponents::of(p_Victim->getGameObject());
  checkShieldBlock(p_Victim, p_Skill, p_Message, p_Attacker, p_Reaction);
  p_Reaction.reactionType = CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, victim, p_Reaction);
  applyShieldBlock(p_Victim, p_Skill, p_Attacker, p_Reaction);
  Tessel::Core::Skill* skill = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  if (skill != nullptr && skill->m_EvadeGain > 0.0f)
  {
    if (SkillBasedAIBehaviorData* data = dataOf(p_Victim->getGameObject()))
    {
      // The sum is held between 0 and 1: a gain of 0.2 with a multiplier of 0.5 on top of 0.95
      // gives 1.05, stored as 1.0. Each gain also restarts the decay timer.
      data->EvadeCurrentProbability =
          std::clamp(EvadeGainMultiplier * skill->m_EvadeGain + data->EvadeCurrentProbability, 0.0f, 1.0f);
      data->evadeDecayTimer = 0.0f;
    }
  }
  return true;
}

// Decides whether the shield catches the hit, without touching durability or damage. The outcome
// is bit 0x200 in p_Reaction.flags, which applyShieldBlock tests; the return value does not carry
// it.
bool SkillBasedAIBehavior::checkShieldBlock(ActorControllerComponent* p_Victim, SkillInstance* p_Skill, GameMessage* p_Message,
                                            GameObject* p_Attacker, SkillMessageReactionData& p_Reaction)
{
  GameObject* victim = p_Victim->getGameObject();
  SkillBasedAIBehaviorData* data = dataOf(victim);
  bool blocking = false;
  bool fullCover = false;
  // For a blocking skill both values stay false, so the next test ends the check.
  if (data != nullptr && !CombatHelper::isBlockingSkill(p_Skill))
  {
    blocking = matchesAttackDirection(static_cast<uint8_t>(data->ShieldBlockingDirection), p_Skill, p_Message);
    fullCover = matchesAttackDirection(static_cast<uint8_t>(data->ShieldFullCoverDirection), p_Skill, p_Message);
  }
  if (p_Victim->getActorState() == 22u || data == nullptr || data->shieldData == nullptr ||
      data->ShieldCurrentDurability <= 0.0f || (!blocking && !fullCover) || p_Attacker == nullptr)
    return false;
  const uint32_t shieldFlags = data->shieldData->getDesc().ShieldFlags;
  // A hit without a skill counts as melee and is subject to the melee flag.
  const bool ranged = p_Skill != nullptr && p_Skill->getSkill() != nullptr && (p_Skill->getSkill()->m_Flags & 0x40000u) != 0u;
  if ((ranged && (shieldFlags & kShieldDontBlockRange) != 0u) || (!ranged && (shieldFlags & kShieldDontBlockMelee) != 0u))
    return false;

  // The shield faces where its bone does, turned by the shield's own yaw offset.
  glm::quat facing = victim->getWorldOrientation();
  glm::vec3 position = victim->getWorldPosition();
  const auto* skeleton = victim->findComponent<Tessel::Core::SkeletalAnimationComponent>();
  glm::quat boneOrientation;
  glm::vec3 bonePosition;
  if (skeleton != nullptr && data->ShieldBoneName.valid() && skeleton->hasBone(data->ShieldBoneName) &&
      skeleton->getBoneWorldOrientation(data->ShieldBoneName, boneOrientation) &&
      skeleton->getBoneWorldPosition(data->ShieldBoneName, bonePosition))
  {
    // Multiplying from the left turns the bone's orientation about the world's vertical axis, not
    // the bone's own. If the bone is missing or cannot be read, the victim's own orientation and
    // position are kept.
    facing = glm::angleAxis(glm::radians(data->ShieldYawOffset), glm::vec3(0.0f, 1.0f, 0.0f)) * boneOrientation;
    position = bonePosition;
  }
  glm::vec3 toAttacker = p_Attacker->getWorldPosition() - position;
  // Height is dropped so that an attacker above or below does not change the direction to it.
  toAttacker.y = 0.0f;
  const float length = glm::length(toAttacker);
  // An attacker exactly at the shield's position leaves a zero vector; the dot product is then 0
  // and the angle comes out as 90 degrees.
  if (length > 0.0f)
    toAttacker /= length;
  const glm::vec3 forward = facing * glm::vec3(0.0f, 0.0f, 1.0f);
  // Rounding can push the dot product slightly past 1, where acos gives NaN and every range
  // comparison would fail; hence the clamp.
  float angle = glm::degrees(std::acos(std::clamp(glm::dot(toAttacker, forward), -1.0f, 1.0f)));
  const glm::vec3 local = glm::inverse(facing) * toAttacker;
  // acos yields 0 to 180 without a side, so the attacker's local x supplies the sign and the angle
  // spans -180 to 180.
  if (local.x < 0.0f)
    angle = -angle;
  float low = data->ShieldAngleRange.x;
  float high = data->ShieldAngleRange.y;
  if (low > high)
  {
    // A range across the front (300 to 60): shift it past 360 and every angle below its
    // start with it, so that the small positive angles straight ahead stay inside too.
    high += 360.0f;
    // For 300 to 60 the range becomes 300 to 420. An angle of -30 becomes 330 and 20 becomes 380,
    // both inside; 90 becomes 450 and -90 becomes 270, both outside.
    if (angle < low)
      angle += 360.0f;
  }
  const bool inRange = low <= angle && angle <= high;
  auto* attackerController = p_Attacker->findComponent<ActorControllerComponent>();
  const uint32_t zone = attackerController != nullptr ? attackerController->m_CurrentAttackZone : 0u;
  // Attack zones count from 1, so zone 5 is bit 0x10 of the mask. Zone 0 means no zone is set;
  // excluding it, and values above 32, keeps the shift valid.
  const bool covered = zone != 0u && zone <= 32u && (data->ShieldCoveredHitZones & (1u << (zone - 1u))) != 0u;
  // Full cover replaces the zone test but not the angle test, so an attacker outside the range
  // still gets past the shield.
  if (inRange && (zone == 0u || covered || fullCover))
  {
    p_Reaction.flags |= 0x200u;
    // Charged attacks are exempt from the forced recoil, though they can still be blocked.
    if ((p_Skill == nullptr || !p_Skill->isChargedAttack()) && (shieldFlags & kShieldForceRecoil) != 0u)
      p_Reaction.flags |= 0x8u;
    p_Reaction.flags |= 0x40u | 0x80u;
  }
  return false;
}

// Charges a blocked hit to the shield, fires its events, then reduces the damage left for the
// victim. It does nothing unless checkShieldBlock has set 0x200 for this hit.
void SkillBasedAIBehavior::applyShieldBlock(ActorControllerComponent* p_Victim, SkillInstance* p_Skill, GameObject* p_Attacker,
                                            SkillMessageReactionData& p_Reaction)
{
  if ((p_Reaction.flags & 0x200u) == 0u)
    return;
  SkillBasedAIBehaviorData* data = dataOf(p_Victim->getGameObject());
  if (data == nullptr || data->shieldData == nullptr)
    return;
  const ItemDataShieldDesc& shield = data->shieldData->getDesc();
  const float factor = p_Skill != nullptr && p_Skill->isChargedAttack() ? shield.FactorEe905486 : shield.Factor7bd7402c;
  // Damage is a negative health change, so the loss is negative and is added: -40 with a factor of
  // 0.5 takes durability from 100 to 80. The damage event may come ahead of either event below.
  const float loss = static_cast<float>(p_Reaction.healthChange) * factor;
  data->ShieldCurrentDurability += loss;
  if (loss < 0.0f && (shield.ShieldFlags & kShieldTriggerDamageEvent) != 0u)
    fireShieldEvent(p_Victim, Name32(0x6B2EA752u));
  const float ratio = data->shieldDurabilityMax != 0.0f ? data->ShieldCurrentDurability / data->shieldDurabilityMax : 0.0f;
  // The shield breaks at or below this ratio, not just at zero: with a limit of 0.1 and a maximum
  // of 200, it breaks at 20. A maximum of 0 counts as ratio 0.
  if (ratio > shield.FactorCbeeeb66)
  {
    if ((shield.ShieldFlags & kShieldTriggerHitEvent) != 0u)
      fireShieldEvent(p_Victim, Name32(0x00062C10u));
  }
  else
  {
    // Setting it to exactly 0 makes checkShieldBlock turn down later hits for as long as the
    // durability stays there.
    data->ShieldCurrentDurability = 0.0f;
    data->updateShieldDurabilityAttachment(true);
    if ((shield.ShieldFlags & kShieldTriggerDestroyedEvent) != 0u)
      fireShieldEvent(p_Victim, Name32(0x717F17D7u));
  }
  const float absorption = shield.Factor01bd76bb;
  // Absorption also applies to the hit that breaks the shield. With 0.75, a change of -40 becomes
  // -10; the integer is cut toward zero, while the relative change keeps its fraction.
  p_Reaction.healthChange = static_cast<int32_t>((1.0f - absorption) * static_cast<float>(p_Reaction.healthChange));
  p_Reaction.relativeHealthChange = (1.0f - absorption) * p_Reaction.relativeHealthChange;
}

// Parks a gear piece's wear until onHitReaction knows whether damage was transferred. One piece is
// held at a time, so a later call replaces the earlier one, and a null piece clears the record.
void SkillBasedAIBehavior::deferGearPieceDurabilityLoss(SkillBasedAIBehaviorData* p_Data,
                                                        Tessel::Core::CombatGearPieceComponent* p_Piece, float& p_Loss,
                                                        float& p_Multiplier)
{
  if (p_Data != nullptr)
  {
    if (p_Piece != nullptr)
    {
      p_Data->deferredGearPiece = p_Piece->getGameObject()->getComponent<Tessel::Core::CombatGearPieceComponent>();
      p_Data->deferredDurabilityLoss = p_Loss;
      p_Data->deferredDurabilityMultiplier = p_Multiplier;
    }
    else
    {
      p_Data->deferredGearPiece = nullptr;
      p_Data->deferredDurabilityLoss = 0.0f;
      p_Data->deferredDurabilityMultiplier = 0.0f;
    }
  }
  // The caller's values are zeroed in every case, even without p_Data, so the caller is left with
  // no wear of its own to apply.
  p_Loss = 0.0f;
  p_Multiplier = 0.0f;
}
} // namespace Vantrel
