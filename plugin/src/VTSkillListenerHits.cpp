// Every skill hit on every actor: the struck hit zone and its names in the reaction data,
// the victim's hit counters, the player's block windows and evasions, and the hand-over to
// the hit processing, the victim's AI or its stats; and the energy the player gains from a
// hit.

#include "VTSkillListener.h"

#include "VTCallTranscriptSteps.h"
#include "VTCharacterComponents.h"
#include "VTCombatHelperInternal.h"

#include "TesselCoreAnalogInput.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreLevel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeleton.h"
#include "TesselFoundationAssert.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// Resolves each skill hit in one pass: it first finds the struck zone, from bone data or from the
// direction of the swing, then books the attacker's energy, and finally branches by victim. A
// player victim is tested for evasion and blocking before the hit is processed, while others go to
// their AI or, without one, to their stats. The reaction data passed by reference collects the
// names, factors and flags on the way, so these have to be filled in before the branch. Early
// returns end the pass and skip the steps after them.
const Name32 kPlayerDrone(0x1D1947F1u);
const Name32 kAllyBlueprint(0x14C3C1F9u);
const Name32 kLedgeGuardedVictim(0x6B4A2CCCu);
const Name32 kSteadyStrikeState(0x8622C3A3u);
const Name32 kHitReactionName("hit");
const Name32 kBlock("block");
const Name32 kEvadedEvent(0x8C11A8E9u);
const Name32 kPlayerHitEvent(0x40E93768u);
const Name32 kEnergyAllowedVariable(0xDF0E761Au);
const Name32 kEnergyForHealthTweakable(0x64703A41u);
const Name32 kHoldEnergyAction(0x1B238C0Au);
constexpr int32_t kAllyVictimKind = 11;
constexpr uint32_t kFinishingMove = 0x40u;
constexpr uint32_t kFinisherMessageFlag = 0x10000u;
// One of the two bits is enough for a hit to count as damaging, both for the lock-on and for the
// energy.
constexpr uint32_t kDamagingMask = 0x180u;
constexpr uint32_t kNoAutoLockOn = 0x20000u;
constexpr uint32_t kNoHitZone = 0x800000u;
constexpr uint32_t kStickyTarget = 0x10000u;
constexpr uint32_t kPieceBoneFlag = 0x40u;
constexpr uint32_t kBlockedFlag = 0x100u;

// The skeleton that carries the model of the object; null when it has no skinned model.
const Skeleton* hitSkeletonOf(GameObject* p_Object)
{
  // A skeleton without bones is treated like a missing one, so callers need only a null test
  // before they look up a bone.
  ModelComponent* model = p_Object != nullptr ? p_Object->findComponent<ModelComponent>() : nullptr;
  const Skeleton* skeleton = model != nullptr ? model->getSkeleton() : nullptr;
  return skeleton != nullptr && skeleton->getBoneCount() > 0u ? skeleton : nullptr;
}

float tweakableFloat(Name32 p_Name)
{
  VantrelAppModule* module = appModule();
  // Without the module the value is 0, which turns an amount scaled by it into nothing.
  return module != nullptr ? module->getTweakableFloat(p_Name) : 0.0f;
}
constexpr uint32_t kLedgeFlag = 0x400u;
constexpr uint32_t kMessageSideZoneSkill = 0x40000u;
constexpr uint32_t kBlockingActorState = 16u;
constexpr uint32_t kNoAutoLockBlueprint = 0x1000u;
constexpr float kMaxWeakpointHeight = 250.0f;

bool isBlockOf(const SkillInstance* p_Instance)
{
  // A block is recognised by the current state or by the skill's cooldown alias, so either one is
  // sufficient.
  return p_Instance != nullptr && (p_Instance->getCurrentStateName() == kBlock ||
                                   (p_Instance->getSkill() != nullptr && p_Instance->getSkill()->m_CooldownAlias == kBlock));
}

bool isNamed(const SkillInstance* p_Instance, Name32 p_Name)
{
  return p_Instance != nullptr && (p_Instance->getCurrentStateName() == p_Name ||
                                   (p_Instance->getSkill() != nullptr && p_Instance->getSkill()->m_CooldownAlias == p_Name));
}

// An allied character of the player attacking an ally-kind victim.
bool isAllyAttack(GameObject* p_Attacker, GameObject* p_Victim)
{
  // The player and the drone are left out because onAffectedBySkill tests for them separately.
  if (isPlayer(p_Attacker) || p_Attacker->getName() == kPlayerDrone)
    return false;
  CharacterStatsComponent* attackerStats = statsOf(p_Attacker);
  if (attackerStats == nullptr || attackerStats->getCharacterStatsBlueprintName() != kAllyBlueprint)
    return false;
  CharacterStatsComponent* playerStats = statsOf(getPlayer());
  if (!TESSEL_FATAL_ASSERT(playerStats != nullptr, "WeakPtr does not point to a live object"))
    return false;
  // The attacker's blueprint alone isn't enough: one whom the player's stats regard as hostile
  // doesn't count as an ally.
  if (playerStats->isHostileTowards(attackerStats))
    return false;
  CharacterStatsComponent* victimStats = statsOf(p_Victim);
  return victimStats != nullptr && victimStats->getCharacterStatsBlueprint() != nullptr &&
         victimStats->getCharacterStatsBlueprint()->m_Kind == kAllyVictimKind;
}

// A hit avoided by the player's skill state: the state of the message's hit kind, inside its
// window. The event value of the matching row, 0 when none matches.
int32_t evasionValue(uint8_t p_HitKind, const SkillInstance* p_Current)
{
  struct Row
  {
    uint8_t hitKind;
    Name32 name;
    float lowerBound;
    bool lowerInclusive;
    int32_t eventValue;
  };
  // Each row ties a hit kind to the state or alias that avoids it, with the start of its window.
  // Kind 3 is avoided from time 0 on, kind 1 only after 0, and kinds 4 and 5 only after 0.2. Kind
  // 2 has no row and cannot be evaded here.
  static const Row s_Rows[] = {{1u, Name32(0x86D89A5Bu), 0.0f, false, 1},
                               {3u, Name32(0x127513A7u), 0.0f, true, 2},
                               {4u, Name32(0x7ECDA255u), 0.2f, false, 1},
                               {5u, Name32(0x29077CEEu), 0.2f, false, 1}};
  if (p_Current == nullptr || p_Current->getSkill() == nullptr)
    return 0;
  for (const Row& row : s_Rows)
  {
    if (row.hitKind != p_HitKind || !isNamed(p_Current, row.name))
      continue;
    const float time = p_Current->getCurrentTime();
    const bool afterStart = row.lowerInclusive ? time >= row.lowerBound : time > row.lowerBound;
    // The window closes, inclusively, at the skill's minimum state duration. With a duration of
    // 0.6, a kind 4 hit is evaded at 0.3 but not at 0.2 or 0.7.
    if (afterStart && time <= p_Current->getSkill()->getMinSkillStateDuration())
      return row.eventValue;
  }
  return 0;
}

bool mayAutoLockOn(GameObject* p_Victim)
{
  VantrelAppModule* module = appModule();
  // A sequence that needs the cutscene state prevents the lock, even when the setting is on.
  if (module == nullptr || !module->getAutoLockOnEnemies() ||
      TimedActionSequenceManager::getInstance()->isSomeActionSequencePlayingThatNeedsCutsceneGameState())
    return false;
  CharacterStatsComponent* stats = statsOf(p_Victim);
  return stats != nullptr && stats->getLockable() && stats->getCharacterStatsBlueprint() != nullptr &&
         (stats->getCharacterStatsBlueprint()->getBlueprintFlags() & kNoAutoLockBlueprint) == 0u;
}
} // namespace

// By their texts where they are known, so that reports and logs name the struck part ("arm_r" is
// 0xAAA4A62F, "arm_l" 0xAAA4A629, "leg_r" 0x35FFC481, "leg_l" 0x35FFC47B).
const Name32 VantrelSkillListener::kHitZoneChildNames[9] = {
    Name32(0x2FE74FC1u), Name32("head"),  Name32("upperbody"), Name32("arm_r"), Name32("arm_l"),
    Name32("arm_r"),     Name32("arm_l"), Name32("leg_r"),     Name32("leg_l")};

bool VantrelSkillListener::isPlayerBlockingHit(ActorControllerComponent* p_Victim, bool& p_IsBlockSkill) const
{
  SkillInstance* current = p_Victim->getCurrentSkillInstance();
  // Reported separately from the result: it is true for a block skill even outside its time
  // window, and the caller needs that for hits of kind 2.
  p_IsBlockSkill = isBlockOf(current);
  // The window starts at 0.1, so a block skill begun in the very moment of the hit doesn't pass by
  // this test.
  bool blocked = p_IsBlockSkill && current->getCurrentTime() >= 0.1f &&
                 current->getCurrentTime() <= current->getSkill()->getMinSkillStateDuration();
  if (blocked)
    return true;
  MainGameState* main = mainState();
  NextMainGameState* next = nextState();
  if (main == nullptr)
    return false;
  CharacterStatsComponent* stats = main->m_PlayerCharacterStats.getLive();
  if (!TESSEL_FATAL_ASSERT(stats != nullptr, "WeakPtr does not point to a live object"))
    return false;
  const bool wantsBlock =
      (main->m_StateFlags & MainGameState::kKeyFlagBlock) != 0u || (next != nullptr && next->isPlayerBlocking());
  // Holding the block isn't enough here: the actor must also be in the blocking state and have
  // stamina left.
  blocked = p_Victim->getActorState() == kBlockingActorState && wantsBlock && stats->getStamina() > 1e-6f;
  // Replaces the result above instead of adding to it, so actor state and stamina don't count in
  // this mode. With the next state present, a block window time of up to 0.5 is sufficient by
  // itself.
  if (!main->m_DuckHopBoundToMoveKeys)
    blocked = main->isPlayerBlocking() || (next != nullptr && (next->isPlayerBlocking() || !(next->getBlockWindowTime() > 0.5f)));
  return blocked;
}

void VantrelSkillListener::lockOnAfterHit(GameObject* p_Attacker, GameObject* p_Victim, GameMessage* p_Message) const
{
  // Only damaging hits by the player qualify, and a message can opt out by its own flag.
  if (!isPlayer(p_Attacker) || (p_Message->m_Flags & kDamagingMask) == 0u || (p_Message->m_Flags & kNoAutoLockOn) != 0u)
    return;
  MainGameState* main = mainState();
  NextMainGameState* next = nextState();
  // The two game states keep separate locks, so each is tested and set on its own.
  if (main != nullptr && main->isActive() && main->getLockedTarget() == nullptr && mayAutoLockOn(p_Victim))
    main->lockOnTarget(p_Victim, 1.0f, 7);
  if (next != nullptr && next->isActive() && next->getLockedTarget() == nullptr && mayAutoLockOn(p_Victim) &&
      !next->isAnyListedQuestChecklistItemDone())
    next->setLockedTarget(p_Victim);
  VantrelAppModule* module = appModule();
  // Happens whether or not a lock was made above, as long as limb locking isn't sticky.
  if (main != nullptr && module != nullptr && !module->getStickyLimbLockingEnabled())
    main->resetLimbAimInput();
}

bool VantrelSkillListener::onAffectedBySkill(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                             GameMessage* p_Message, GameMessageHitEntry* p_Entry,
                                             SkillInstance* p_Skill, SkillMessageReactionData& p_Reaction)
{
  if (p_Victim == nullptr)
    return true;
  recordCallStep("onAffectedBySkill");
  GameObject* victim = p_Victim->getGameObject();
  // Both factors start neutral; the zone logic below lowers them only when a swing strays from the
  // targeted zone.
  p_Reaction.finalFactor = 1.0f;
  p_Reaction.unarmoredFactor = 1.0f;

  if ((p_Skill->m_Flags & kFinishingMove) != 0u)
  {
    // The flag is removed from the message before the victim is compared, so it is gone even when
    // this victim turns out not to be the finisher's target and the hit ends here.
    p_Message->m_Flags2 &= ~kFinisherMessageFlag;
    NextMainGameState* next = nextState();
    if (next == nullptr || next->getFinisherTarget() != victim)
      return true;
  }

  // Cleared first so that a hit without a gear piece doesn't leave the name of an earlier one
  // behind.
  p_Victim->setLastHitChildName(Name32());
  // Zone 0 is the body. It stays at that when the message brings no hit entry.
  int32_t zone = 0;
  int32_t secondZone = 0;
  GameObject* piece = nullptr;
  MainGameState* main = mainState();
  NextMainGameState* next = nextState();
  VantrelAppModule* module = appModule();

  if (p_Entry != nullptr)
  {
    recordCallStep("hitZone");
    const bool drone = p_Attacker->getName() == kPlayerDrone;
    const bool ally = isAllyAttack(p_Attacker, victim);
    const bool playerSide = isPlayer(p_Attacker) || drone || ally;
    // Sticky hits ignore the bone data and take the directional way below, which can favour the
    // targeted zone.
    const bool sticky = module != nullptr && module->getSimplifiedHitZoneDetection() &&
                        (playerSide || p_Message->m_HitKind != 0u) && (p_Victim->getActorFlags() & kStickyTarget) != 0u;
    // A side of the victim and not a body part; it later decides whether the chosen part can be
    // reached from there.
    const uint32_t dirZone = ActorControllerComponent::getHitZone(p_Attacker, victim, false, nullptr);

    if (p_Entry->hitBoneCount >= 1u && !sticky)
    {
      const GameMessageHitEntry::HitBone& bone = p_Entry->hitBones[0];
      // Bone data with a zone outside the body parts is reported and counts as the body.
      const uint8_t boneZone =
          TESSEL_FATAL_ASSERT(bone.hitZone < std::size(kHitZoneChildNames), "Index out of bounds") ? bone.hitZone : 0u;
      p_Reaction.hitPartName = kHitZoneChildNames[boneZone];
      p_Reaction.reactionName = kHitReactionName;
      p_Reaction.secondBoneName = bone.object != nullptr ? bone.object->getName() : Name32();
      // Only the name falls back to the body here; the zone stored on the victim remains that of
      // the bone.
      if (isPlayer(victim) && p_Skill->getSkill() != nullptr && p_Skill->getSkill()->getPassive())
        p_Reaction.hitPartName = kHitZoneChildNames[0];
      zone = boneZone;
    }
    else
    {
      if (playerSide)
      {
        const int32_t targeted = main != nullptr ? main->m_TargetedHitZone : 0;
        const bool supporter = drone || ally;
        const bool steady = p_Skill->getCurrentStateName() == kSteadyStrikeState;
        // Supporters aim for the player's targeted zone as if they had the implant flag.
        const bool keepTargeted = implantTotals().Flags[ImplantModifierTotals::kTargetedZoneKept] || supporter;
        const uint8_t attacks = next != nullptr ? next->m_SameKindAttackCount : 0u;
        // The first attack of a kind goes straight to the targeted zone. From a count of 2 on, the
        // swing direction is evaluated even for those who keep the target.
        if (keepTargeted && attacks <= 1u)
          zone = targeted;
        else
        {
          const glm::vec3& direction = p_Message->getMessageDirection();
          // A message direction purely along z has no sideways or vertical part to choose a limb
          // by, so the targeted zone is taken.
          if (direction.x == 0.0f && direction.y == 0.0f && direction.z != 0.0f)
            zone = targeted;
          else
          {
            float aim[2] = {0.0f, 0.0f};
            if (main != nullptr)
              main->getLookInputVector(aim[0], aim[1]);
            const int32_t sideZone = next != nullptr ? next->m_AttackSideZone : 0;
            // Mirrors the sideways aim when the attacker's present side and the remembered one
            // fall into different groups. A side of 2 against a remembered 16 flips it, while 2
            // against 4 doesn't.
            if ((ActorControllerComponent::getHitZone(p_Attacker, victim, false, nullptr) < 8u) != (sideZone < 8))
              aim[0] = -aim[0];
            const float swing[2] = {direction.x, direction.y};
            zone = static_cast<int32_t>(CombatHelper::selectHitZoneByDirection(
                victim, p_Attacker, main != nullptr && main->getLockedTarget() != nullptr, aim, swing, nullptr));
            if (keepTargeted || steady)
            {
              // With zone 3 targeted and a swing towards 7, the hit still counts for 3, 7 becomes
              // the second zone, and the final factor drops to 0.75. The steady strike keeps the
              // factor at 1.
              if (zone != targeted && targeted != 0 && zone != 0)
              {
                p_Reaction.finalFactor = steady ? 1.0f : 0.75f;
                secondZone = zone;
              }
              zone = targeted;
            }
            else
              secondZone = zone;
          }
        }

        // The counters use the zone as chosen so far. The checks further down may still turn it
        // into 0 without taking the count back.
        if (targeted == 0)
          ++p_Victim->m_HitsWithoutTargetedZone;
        else if (zone == targeted)
        {
          ++p_Victim->m_HitsOnTargetedZone;
          SkillInstance* sender = p_Message->m_SendingInstance;
          if (sender != nullptr && sender->getSkill() != nullptr && module != nullptr &&
              !module->getStickyLimbLockingEnabled())
          {
            // Takes a fifth of the skill's stamina cost with its sign reversed, rounded to the
            // nearest integer: a cost of 20 gives floor(0.5 - 4) = -4, and 12 gives floor(-1.9) =
            // -2.
            CharacterStatsComponent* attackerStats = statsOf(p_Attacker);
            if (TESSEL_FATAL_ASSERT(attackerStats != nullptr, "WeakPtr does not point to a live object"))
              attackerStats->changeStaminaAbsolute(
                  static_cast<int32_t>(std::floor(0.5f - 0.2f * static_cast<float>(sender->getSkill()->getStaminaCost()))));
          }
        }
        else
        {
          ++p_Victim->m_HitsOffTargetedZone;
          // A swing that misses the targeted zone keeps only a fifth of the unarmored factor.
          p_Reaction.unarmoredFactor = 0.2f;
        }

        if (zone >= 1)
        {
          // The piece is looked up only for a part that can be reached from this side, so an
          // unreachable part ends as a body hit without a piece.
          const bool hittable = CombatHelper::isBodyPartHittableFrom(victim, zone, dirZone);
          if (hittable)
            piece = CombatHelper::findGearPieceForBodyPart(victim, zone);
          CombatGearPieceComponent* gearPiece = piece != nullptr ? piece->findComponent<CombatGearPieceComponent>() : nullptr;
          const Skeleton* skeleton = hitSkeletonOf(piece);
          if (gearPiece != nullptr && !supporter && !steady && gearPiece->getWeakpointBoneName().valid() &&
              (gearPiece->getStateFlags() & kPieceBoneFlag) != 0u && skeleton != nullptr)
          {
            // The weak point's bone on the piece's skeleton; a skeleton without it leaves the
            // piece's own position.
            glm::vec3 bone = piece->getWorldPosition();
            skeleton->getBoneWorldPosition(skeleton->getBoneIndex(gearPiece->getWeakpointBoneName()), bone);
            const float height = bone.y - p_Attacker->getWorldPosition().y;
            // The offset counts upwards and downwards alike. A bone at height 400 against an
            // attacker at 100 is 300 away and turns the hit into a body hit.
            if (std::fabs(height) > kMaxWeakpointHeight)
            {
              if (victim->getName() == kLedgeGuardedVictim)
              {
                p_Reaction.flags |= kLedgeFlag;
                // Leaves before the last hit zone is stored and before energy, AI or stats are
                // reached; the flag in the reaction is what tells the caller.
                return true;
              }
              zone = 0;
              piece = nullptr;
            }
          }
          if (piece != nullptr)
            p_Victim->setLastHitChildName(piece->getNameAsChild());
          if (!hittable)
          {
            zone = 0;
            piece = nullptr;
          }
        }
        // Applied last, so the message's flag overrides the zone however it was found. The piece
        // and its name remain.
        if ((p_Message->m_Flags & kNoHitZone) != 0u)
          zone = 0;
      }
      else
      {
        // Attackers outside the player's side have no stick, so the hit kind supplies the vertical
        // aim: kind 1 aims at -1, kind 3 at 1, and others at 0.
        float aim[2] = {0.0f, p_Message->m_HitKind == 1u ? -1.0f : (p_Message->m_HitKind == 3u ? 1.0f : 0.0f)};
        const glm::vec3& direction = p_Message->getMessageDirection();
        const float swing[2] = {direction.x, direction.y};
        zone = static_cast<int32_t>(CombatHelper::selectHitZoneByDirection(victim, p_Attacker, false, aim, swing, nullptr));
      }

      // The name table has nine entries, so the zone is held to 0 to 8 before it serves as an
      // index.
      const uint32_t nameZone = static_cast<uint32_t>(std::clamp(zone, 0, 8));
      p_Reaction.hitPartName = piece != nullptr ? piece->getNameAsChild() : kHitZoneChildNames[nameZone];
      p_Reaction.secondReactionName = isPlayer(victim) ? p_Reaction.hitPartName : Name32();
      // A second zone overrides the name just set for a player victim. Of the names, "arm_r" and
      // "arm_l" appear twice in the table, so different zones can yield the same name.
      if (secondZone != 0)
        p_Reaction.secondReactionName = kHitZoneChildNames[std::clamp(secondZone, 0, 8)];
      p_Reaction.reactionName = kHitReactionName;
      p_Reaction.secondBoneName = Name32();
    }
  }

  p_Victim->m_LastHitZone = zone;
  // Booked before the victim branch, so the player gains energy whatever the victim's AI or stats
  // answer later.
  if (isPlayer(p_Attacker))
    onSkillEnergyGain(p_Attacker, victim, p_Skill, p_Message);

  if (isPlayer(victim))
  {
    const Skill* skill = p_Skill->getSkill();
    // For skills with this flag and a reach of at most 200, the side is measured from the
    // message's source instead of the attacker.
    const uint32_t dirZone = skill != nullptr && (skill->m_Flags & kMessageSideZoneSkill) != 0u && p_Message->m_Reach <= 200.0f
                                 ? ActorControllerComponent::getHitZone(p_Message->m_Source, victim, false, nullptr)
                                 : ActorControllerComponent::getHitZone(p_Attacker, victim, false, nullptr);
    // Only these sides can be blocked; a hit from elsewhere clears the block skill's mark too, so
    // that it doesn't count for kind 2.
    const bool blockable = dirZone == 1u || dirZone == 2u || dirZone == 4u || dirZone == 16u || dirZone == 32u;
    bool isBlock = false;
    const bool blocked = blockable && isPlayerBlockingHit(p_Victim, isBlock);
    if (!blockable)
      isBlock = false;

    const int32_t evaded = evasionValue(p_Message->m_HitKind, p_Victim->getCurrentSkillInstance());
    // Comes before blocking and hit processing: an evaded hit ends with reaction type 0, and the
    // player's hit event isn't queued.
    if (evaded != 0)
    {
      p_Attacker->fireEvent(kEvadedEvent, new AnyEventArgs(p_Attacker, Tessel::Foundation::NonRTTIAny(evaded, Name32("Int"))));
      p_Reaction.reactionType = 0;
      recordCallStep("evaded");
      return true;
    }
    // A hit of kind 2 is stopped only by a block skill, even outside its time window; other kinds
    // accept any form of block.
    if (p_Message->m_HitKind == 2u ? (blockable && isBlock) : blocked)
      p_Reaction.flags |= kBlockedFlag;

    CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);
    CombatHelper::CombatantComponents defender;
    // The player's components come from the main state's cached references; without that state the
    // defender stays empty.
    if (main != nullptr)
    {
      defender.characterStats = main->m_PlayerCharacterStats;
      defender.combatGear = main->m_PlayerCombatGear;
      defender.actorController = main->m_PlayerActorController;
    }
    const int32_t result = CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, defender, p_Reaction);
    p_Reaction.reactionType = result;
    // These results need a second step that works on the reaction already filled in by the first.
    if (result == 7 || result == 9 || result == 10 || result == 15)
      CombatHelper::processBlockedHitMessage(p_Message, p_Skill, attacker, defender, p_Reaction);
    victim->queueEvent(kPlayerHitEvent, nullptr, 0.0f);
    recordCallStep("queuePlayerHitEvent");
    return true;
  }

  AIComponent* ai = victim->findComponent<AIComponent>();
  // A victim may be a child object while the AI sits on its parent, which is looked up in the main
  // level by name and therefore has to have one.
  if (ai == nullptr && victim->getParent() != nullptr && victim->getParent()->getName().valid())
  {
    Level* level = LevelManager::getInstance()->getMainLevel();
    GameObject* parent = level != nullptr ? level->getByName(victim->getParent()->getName()) : nullptr;
    ai = parent != nullptr ? parent->findComponent<AIComponent>() : nullptr;
  }
  if (ai == nullptr)
  {
    // Without an AI there is no reaction and no lock-on; the stats alone take the message.
    if (CharacterStatsComponent* stats = statsOf(victim))
      stats->onAffectedBySkillMessage(p_Message, p_Entry);
    return true;
  }

  const bool result = ai->onHitReaction(p_Victim, p_Attacker, p_Message, p_Entry, p_Skill, p_Reaction);
  // Runs after the AI because the health change is only known then, and before the lock-on, so a
  // hit that first creates the lock isn't highlighted.
  if (main != nullptr && main->getLockedTarget() == victim && p_Reaction.healthChange != 0)
  {
    if (HardCodedGameplay* scripted = gameplay())
      scripted->m_LastHitOnTarget = zone == main->m_TargetedHitZone;
    main->highlightHitLimb(zone);
  }
  lockOnAfterHit(p_Attacker, victim, p_Message);
  return result;
}

bool VantrelSkillListener::onSkillEnergyGain(GameObject* p_Attacker, GameObject* p_Victim, SkillInstance* p_Skill,
                                             GameMessage* p_Message)
{
  recordCallStep("onSkillEnergyGain");
  const Skill* skill = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  float energy = skill != nullptr ? static_cast<float>(skill->getEnergyGain()) : 0.0f;
  float bonus = 0.0f;
  BuffManager::calculateEnergyGainModifier(p_Attacker, bonus);

  CombatGearComponent* gear = getPlayerCombatGear();
  if (!TESSEL_FATAL_ASSERT(gear != nullptr, "WeakPtr does not point to a live object"))
    return true;
  const ImplantModifierTotals& totals = implantTotals();
  // The three shares are added before they scale the skill's gain: 10 with 0.1, 0.2 and 1.0 gives
  // 13. If they sum to 0, nothing is gained.
  energy *= bonus + totals.EnergyGainModifier + gear->m_EnergyGeneration;

  CharacterStatsComponent* victimStats = statsOf(p_Victim);
  if (victimStats != nullptr && victimStats->getCharacterStatsBlueprint() != nullptr)
    energy *= victimStats->getCharacterStatsBlueprint()->m_EnergyFactor;

  GenericDataComponent* data = p_Attacker != nullptr ? p_Attacker->findComponent<GenericDataComponent>() : nullptr;
  if (!TESSEL_FATAL_ASSERT(data != nullptr, "WeakPtr does not point to a live object"))
    return true;
  const bool allowed = data->getIntVariable(kEnergyAllowedVariable) != 0;
  // Tested before the mana buffs run, so they cannot turn a hit without energy into a gain.
  if (!(energy > 0.0f) || !allowed || (p_Message->m_Flags & kDamagingMask) == 0u)
    return true;

  MainGameState* main = mainState();
  CombatGearComponent* cachedGear = main != nullptr ? main->m_PlayerCombatGear.getLive() : nullptr;
  if (!TESSEL_FATAL_ASSERT(cachedGear != nullptr, "WeakPtr does not point to a live object"))
    return true;
  // Both bonuses extend the weapon's value: 0.25 each on a value of 2 gives 1.5 * 2 = 3.
  const float cooldown =
      (1.0f + totals.EnergyDecayCooldownBonus + totals.TimedEnergyDecayCooldownBonus) * cachedGear->m_WeaponValue;
  BuffManager::calculateSkillAbsoluteManaChange(p_Attacker, energy);

  const bool holding = AnalogInput::pollActionIDValue(kHoldEnergyAction) > 0.5f;
  // While the action is held, positive energy isn't paid out, though the cooldown below still
  // restarts. The sign is tested again because the buffs may have changed it.
  if (!(energy > 0.0f && holding))
  {
    // The main state needs no test here, since the cached gear above could only come from it.
    CharacterStatsComponent* stats = main->m_PlayerCharacterStats.getLive();
    if (stats != nullptr)
    {
      // Looks at the mana before this hit's gain is added. The health is rounded to the nearest
      // integer: 0.3 * 13 = 3.9 gives 4.
      if (stats->getMana() >= 1.0f && totals.Flags[ImplantModifierTotals::kEnergyForHealth])
        stats->changeHealthAbsolute(
            static_cast<int32_t>(std::floor(tweakableFloat(kEnergyForHealthTweakable) * energy + 0.5f)), 0,
            nullptr, true);
      // The cast drops the fraction, unlike the rounding above: 13.9 adds 13.
      stats->changeManaAbsolute(static_cast<int32_t>(energy));
    }
  }
  if (HardCodedGameplay* scripted = gameplay())
  {
    // Set even when no mana was paid out, so that a damaging hit delays the decay in any case that
    // gets this far.
    scripted->setEnergyDecayCooldown(cooldown, true);
    scripted->updateEnergyDecayCooldownPerBattery();
  }
  return true;
}
} // namespace Vantrel
