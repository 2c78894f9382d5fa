// Hit processing: every skill hit, whoever strikes whom, ends in processHitMessage, which
// filters it, finds the struck piece, calculates the damage and the outcome and applies the
// rules around them.

#include "VTBaseEnemyAIBehavior.h"
#include "VTCallTranscriptSteps.h"
#include "VTCombatHelper.h"

#include "VTCombatHelperInternal.h"
#include "VTLimbHighlighting.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysics.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselMath2Util.h"
#include "VTMathUtil.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <cstdlib>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace CombatDetail;

namespace
{
// Step 18 of processHitMessage sets this, or else any mix of the armoured and weak-point bits: an
// armoured piece with an open weak point gives 0x10 | 0x2000 = 0x2010.
constexpr uint32_t kReactionNotTargetedLimb = 0x20u;
constexpr uint32_t kReactionArmored = 0x10u;
constexpr uint32_t kReactionNoWear = 0x40u;
constexpr uint32_t kReactionBlocked = 0x100u;
constexpr uint32_t kReactionWeakpointActive = 0x800u;
constexpr uint32_t kReactionMessageFlag = 0x1000u;
constexpr uint32_t kReactionWeakpointOpen = 0x2000u;
// A skill flag with two effects: a parry against such a skill gives no energy, and a hit by it is
// not counted as lethal, so the protected phase and the finisher hold leave it alone.
constexpr uint32_t kSkillUnprotected = 0x40000u;
// Fired on the victim of a partial parry, and also the fallback event in fireMessageHitEvents when
// a blocked message names no event of its own.
constexpr Name32 kPartialParryEvent{0x1EC0EC6Au};
constexpr Name32 kPartialParrySequence{0x342F05FFu};
constexpr Name32 kFullParrySequence{0xF68A15BDu};
constexpr Name32 kChanceReaction{0x77C343E6u};
constexpr Name32 kFinisherHold{0x76912640u};
constexpr Name32 kKillSound{0x03A2815Eu};
constexpr Name32 kEmergencyHealEvent{0x70D53CCBu};
constexpr Name32 kPlayerDealtHitEvent{0xCB5BF279u};
constexpr Name32 kBlockedHitEvent{0x31682A5Fu};
constexpr uint32_t kLedgeMask = 0x7FFFFFF7u;

// Limb highlight colours, RGBA bytes.
constexpr uint32_t kLimbWhite = 0xFFFFFFFFu;
constexpr uint32_t kLimbOrange = 0xFFB540FFu;
constexpr uint32_t kLimbBlue = 0x4ABAFFFFu;
constexpr uint32_t kLimbPink = 0xED145CFFu;
constexpr uint32_t kLimbHighlightGroup = 14u;
constexpr float kLimbHighlightSeconds = 1.25f;
constexpr uint32_t kPieceNoHighlight = 0x400u;

// Flashes the struck limb of a damaged enemy in the colour of its weak point's state.
void highlightStruckLimb(GameObject* p_Victim, CombatHelper::CombatantComponents& p_Record,
                         const SkillMessageReactionData& p_Reaction)
{
  // Players do not flash, and neither does a hit that changed no health or named no part.
  VantrelAppModule* module = appModule();
  if (p_Victim == nullptr || module == nullptr || !module->getLimbHitlightsEnabled() || isPlayer(p_Victim) ||
      p_Reaction.healthChange == 0 || !p_Reaction.hitPartName.valid())
    return;
  // White remains when the victim has no child object under the name of the hit part, since there
  // is then no piece to ask for a state.
  uint32_t colour = kLimbWhite;
  if (GameObject* child = p_Victim->getChildByName(p_Reaction.hitPartName))
  {
    WeakPtr<CombatGearPieceComponent> piece = child->getComponent<CombatGearPieceComponent>();
    if (piece.isValid() && (piece.getLive()->getStateFlags() & kPieceNoHighlight) != 0u)
      return;
    const int32_t buffState = CombatHelper::getGearPieceBuffState(p_Record.combatGear, piece);
    const int32_t weakpointState = CombatHelper::getWeakpointState(piece);
    // The weak point's state decides first and the buff state only splits state 0: state 1 is
    // orange, state 0 is orange with buff state 1 and blue otherwise, and other states are pink.
    if (weakpointState == 1 || (weakpointState == 0 && buffState == 1))
      colour = kLimbOrange;
    else if (weakpointState == 0)
      colour = kLimbBlue;
    else
      colour = kLimbPink;
  }
  MainGameState* main = mainState();
  // Narrowed to an unsigned byte before widening, so a zone of -1 would be passed on as 255, not
  // as 0xFFFFFFFF.
  const uint32_t targeted = main != nullptr ? static_cast<uint8_t>(main->m_TargetedHitZone) : 0u;
  LimbHighlighting::highlightObject(kLimbHighlightGroup, targeted, 1u, kLimbHighlightSeconds, colour, p_Victim,
                                    p_Reaction.hitPartName);
}

// A blocked or harmless strike makes the attacker let go of what it carries or throws: the
// object leaves its bone and disappears (its own model, or its children's when it has none).
void dropCarriedObject(const SkillInstance* p_Skill)
{
  if (p_Skill == nullptr || !p_Skill->m_MessagePositionOverrideName.valid())
    return;
  GameObject* carried = p_Skill->getMessagePositionOverrideObject();
  NodeComponent* node = carried != nullptr ? carried->findComponent<NodeComponent>() : nullptr;
  // An object that is not on a bone is left visible: it is no longer in the attacker's hand.
  if (node == nullptr || !node->isAttachedToBone())
    return;
  node->detachFromBone(true);
  // The object's own model takes precedence; with one found, the children are not looked at.
  if (ModelComponent* model = carried->findComponent<ModelComponent>())
  {
    model->setModelVisible(false);
    return;
  }
  for (uint32_t i = 0u; i < carried->getChildCount(); ++i)
  {
    GameObject* child = carried->getChildByIndex(i);
    if (ModelComponent* model = child != nullptr ? child->findComponent<ModelComponent>() : nullptr)
      model->setModelVisible(false);
  }
}

bool isOneOf(int32_t p_Value, std::initializer_list<int32_t> p_Values)
{
  for (int32_t value : p_Values)
  {
    if (value == p_Value)
      return true;
  }
  return false;
}

// The second bone name wins over the hit part when it is valid; the result goes into the event
// arguments of a partial parry.
Tessel::Foundation::NonRTTIAny struckPart(const CombatHelper::ReactionData& p_Reaction)
{
  return Tessel::Foundation::NonRTTIAny(p_Reaction.secondBoneName.valid() ? p_Reaction.secondBoneName : p_Reaction.hitPartName,
                                        Name32());
}

// A quest the manager does not know counts as not done, so parries give no energy in that case.
bool parryQuestDone()
{
  Quest* quest = QuestManager::getInstance()->getByName(kParryQuest);
  return quest != nullptr && quest->isDone(kParryQuestStep);
}

// Does nothing before the parry quest step is done. An unprotected skill yields 0 energy in place
// of 10, yet the six-second decay cooldown is still started, so the parry keeps the stored energy
// from draining.
void grantParryEnergy(CharacterStatsComponent* p_Stats, const SkillInstance* p_Skill)
{
  if (!parryQuestDone() || p_Stats == nullptr)
    return;
  p_Stats->changeManaAbsolute(hasSkillFlag(p_Skill, kSkillUnprotected) ? 0 : 10);
  if (HardCodedGameplay* scripted = gameplay())
  {
    scripted->setEnergyDecayCooldown(6.0f, true);
    scripted->updateEnergyDecayCooldownPerBattery();
  }
}

bool tutorialTextShown()
{
  // The instance is asked for only after hasInstance confirms there is one; without it no text
  // counts as shown.
  ApplicationModule* module = Application::hasInstance() ? Application::getInstance()->getApplicationModule() : nullptr;
  return module != nullptr && (module->isTutorialTextActive() || module->isTutorialTextVisible());
}

// Here the victim is the one who parried and the attacker is the one to be stunned. The type
// starts at 0 and applyStun is the one call given the reaction to change, so a partial parry
// returns 0 and a full one returns what applyStun left.
int32_t parryPath(GameMessage* p_Message, SkillInstance* p_Skill, CombatHelper::CombatantComponents& p_Attacker,
                  CombatHelper::CombatantComponents& p_Victim, CombatHelper::ReactionData& p_Reaction)
{
  recordCallStep("parry");
  p_Reaction.reactionType = 0;
  GameObject* victim = objectOf(p_Victim.characterStats);
  CharacterStatsComponent* attackerStats = p_Attacker.characterStats.getLive();
  if (attackerStats != nullptr)
  {
    ElementalDmgEntry* entry = attackerStats->getElementalDmgEntries().getElementByID(5u);
    // A parry is partial while the attacker's entry 5 is below kMeterFull. An attacker without
    // that entry takes the full branch, stun included.
    const bool partial = entry != nullptr && entry->value < CombatHelper::kMeterFull;
    if (partial && victim != nullptr)
    {
      ObjectAnyEventArgs args(victim, p_Message->m_Source, struckPart(p_Reaction),
                              p_Message->m_EntryRecord != nullptr ? static_cast<unsigned int>(p_Message->m_EntryRecord->entry) : 0u);
      victim->fireAnimationEvent(kPartialParryEvent, args, 5u);
    }
    // Both kinds of parry give the player the same 0.35 immunity, set before the branches so that
    // neither can miss it.
    if (isPlayer(victim))
      CombatHelper::ms_PlayerParryImmunityTime = 0.35f;
    if (partial)
    {
      TimedActionSequenceManager::getInstance()->playActionSequence(kPartialParrySequence, nullptr, 0u);
      // The hint is requested only if its word is still 0 and no tutorial text is up, so it does
      // not interrupt another text.
      if (TutorialHints::getWord(TutorialHints::shownHint800) == 0 && !tutorialTextShown())
        TutorialHints::requestHints(0x801u);
      grantParryEnergy(p_Victim.characterStats.getLive(), p_Skill);
    }
    else
    {
      CombatHelper::applyStun(p_Message, p_Skill, p_Attacker, p_Victim, p_Reaction);
      TimedActionSequenceManager::getInstance()->playActionSequence(kFullParrySequence, nullptr, 0u);
      grantParryEnergy(p_Victim.characterStats.getLive(), p_Skill);
      if (isPlayer(victim))
      {
        if (NextMainGameState* next = nextState())
          next->onPlayerParried();
      }
    }
  }
  GameObject* attacker = objectOf(p_Attacker.characterStats);
  if (isPlayer(victim) && attacker != nullptr && !isPlayer(attacker))
  {
    // Applies to a player parrying someone who is not a player. The green hint belongs to the
    // yellow one for blocked and the red one for unblocked hits, which processHitMessage sets
    // after the point where a parry has already left it.
    p_Message->setMessageType(0x80000000u);
    if (HardCodedGameplay* scripted = gameplay())
      scripted->markActiveBlockHintGreen(attacker, p_Skill);
  }
  return p_Reaction.reactionType;
}

// Works with the health change as it is right after applyHitOutcome, so the minimum damage, the
// 5-point holds and the final factor that processHitMessage applies later do not affect wear.
void applyGearWear(SkillInstance* p_Skill, CombatHelper::CombatantComponents& p_Attacker,
                   CombatHelper::CombatantComponents& p_Victim, CombatHelper::ReactionData& p_Reaction,
                   CombatHelper::HitGearPieceInfo& p_Piece, CombatHelper::HitOutcomeFlags& p_Outcome, GameMessage* p_Message)
{
  CombatGearPieceComponent* piece = p_Piece.piece.getLive();
  // A hit has no zone when no piece was resolved and either the message flag or the special bone
  // name says so. The victim must have an actor controller; the wear then goes to all pieces and
  // the per-piece part below is skipped.
  const bool zoneLess = piece == nullptr && p_Victim.actorController.isValid() &&
                        ((p_Message->m_Flags & 0x800000u) != 0u || p_Reaction.hitPartName == kZoneLessBone);
  if (zoneLess)
  {
    CombatHelper::applyDurabilityLossToAllGearPieces(p_Attacker, p_Victim, p_Reaction, p_Piece, p_Outcome);
    return;
  }
  if (piece == nullptr)
    return;
  CharacterStatsComponent* stats = p_Victim.characterStats.get();
  if ((p_Reaction.flags & kReactionNoWear) == 0u && stats != nullptr)
  {
    // The loss is the signed share of the whole health: -50 of 200 gives -0.25. Both sides are
    // cast first because integer division would turn that into 0.
    float loss = static_cast<float>(p_Reaction.healthChange) / static_cast<float>(stats->_getExternalCombinedHealth());
    float multiplier = CombatHelper::getDurabilityLossMultiplier(p_Skill);
    adjustGearWearForBehavior(objectOf(p_Victim.characterStats), piece, loss, multiplier);
    piece->changeDurability(loss, multiplier);
  }
  MainGameState* main = mainState();
  const int32_t targeted = main != nullptr ? main->m_TargetedHitZone : 0;
  // The range test must come before the table lookup, which it protects from a zone outside 0 to
  // 8. The counter rises when the player strikes the very piece being targeted, even if the
  // no-wear flag spared its durability.
  if (isPlayer(objectOf(p_Attacker.actorController)) && targeted >= 0 && targeted < 9 &&
      CombatHelper::kBodyPartNames[targeted] == piece->getGameObject()->getNameAsChild())
    piece->m_HitCounter += 1;
}

// An android with a death sequence of its own is finished only on its weak points.
bool anyPieceAllowed(const GameObject* p_Victim)
{
  static const Name32 kAndroidBehavior("EnemyAIBehaviorAndroid");
  static const Name32 kAndroidDeathSequence(0x3849C6A3u);
  const auto* ai = p_Victim->findComponent<Tessel::Core::AIComponent>();
  const Tessel::Core::AIBehavior* behavior = ai != nullptr ? ai->getAIBehavior() : nullptr;
  // A victim without an AI component or behaviour, or with a different behaviour type, may be
  // finished on any piece.
  if (behavior == nullptr || behavior->getTypeName() != kAndroidBehavior)
    return true;
  const Tessel::Foundation::NonRTTIAny sequence = behavior->getAny(kAndroidDeathSequence);
  // An unset property and an invalid name both mean there is no own sequence; only a valid name
  // restricts the finishing move.
  return sequence.empty() || !sequence.getValue<Name32>().valid();
}

// Keeps a dying enemy at 5 health points for the finishing move.
void applyFinisherHold(SkillInstance* p_Skill, CombatHelper::CombatantComponents& p_Attacker,
                       CombatHelper::CombatantComponents& p_Victim, CombatHelper::ReactionData& p_Reaction, bool p_Lethal)
{
  // p_Lethal is worked out by the caller before the protected phase cuts the damage, so an enemy
  // spared by that phase can still be put into the hold.
  GameObject* victim = objectOf(p_Victim.characterStats);
  CharacterStatsComponent* stats = p_Victim.characterStats.get();
  // A special-damage skill qualifies whoever its attacker is; other skills need the player as
  // attacker.
  const bool special = CombatHelper::isSpecialDamageSkill(p_Skill->getSkill());
  const bool attackerIsPlayer = isPlayer(objectOf(p_Attacker.characterStats));
  if (!p_Lethal || isPlayer(victim) || !(attackerIsPlayer || special))
    return;
  // The locked target is the one the player's movement tracks: the action-driven state's lock
  // holds it as well as the key-driven state's.
  MainGameState* main = mainState();
  // The victim's own null test matters: with no locked target and no victim the comparison alone
  // would find two equal null pointers and go on.
  if (main == nullptr || main->getLockedTargetStrict() != victim || victim == nullptr)
    return;
  NextMainGameState* next = nextState();
  const Name32 blueprint = stats->getCharacterStatsBlueprintName();
  // Actor state 20 and the two listed blueprints are excluded from the hold; their lethal hit
  // passes through unchanged.
  if (actorStateOf(p_Victim) != 20u && next != nullptr && next->canStartFinishingMove(anyPieceAllowed(victim), !special) &&
      blueprint != Name32(0xADF3603Au) && blueprint != Name32(0x4D183445u))
  {
    // The engine takes the relative change as a share of the whole health: a share of what is
    // left would take the held enemy's last points with the rest.
    const int32_t current = stats->getHealthAbsolute();
    const int32_t whole = stats->_getExternalCombinedHealth();
    // With 120 health left the change becomes 5 - 120 = -115. For a whole health of 400 the
    // relative change is -115 / 400 = -0.2875. An enemy already below 5, say at 3, gets +2 and is
    // lifted to 5.
    p_Reaction.healthChange = 5 - current;
    p_Reaction.relativeHealthChange = whole > 0 ? static_cast<float>(p_Reaction.healthChange) / static_cast<float>(whole) : 0.0f;
    p_Reaction.reactionType = 11;
    p_Reaction.reactionDuration = 2.0f;
    p_Reaction.reactionName = kFinisherHold;
  }
}

// Replaces a reaction that would move an enemy over an edge with the type 4 knock-back. It looks
// at the final reaction type, so it has to run after the finisher hold, whose type 11 is among
// those tested.
void applyLedgeGuard(CombatHelper::CombatantComponents& p_Attacker, CombatHelper::CombatantComponents& p_Victim,
                     CombatHelper::ReactionData& p_Reaction)
{
  GameObject* victim = objectOf(p_Victim.characterStats);
  if (victim == nullptr || isPlayer(victim) || !p_Victim.actorController.isValid() || actorStateOf(p_Victim) == 20u ||
      !isOneOf(p_Reaction.reactionType, {1, 5, 6, 11}))
    return;
  GameObject* attacker = objectOf(p_Attacker.characterStats);
  glm::vec3 source = attacker != nullptr ? attacker->getWorldPosition() : victim->getWorldPosition();
  // A hit by the player's drone pushes away from the player, not from the drone, so the probe
  // follows that line.
  if (attacker != nullptr && attacker->getName() == kDronePlayer && getPlayer() != nullptr)
    source = getPlayer()->getWorldPosition();
  // Points from the source to the victim, the way the victim would be thrown. Without an attacker
  // the source is the victim's own position and the difference is zero.
  glm::vec3 direction = victim->getWorldPosition() - source;
  vec3Normalize(direction);
  // Type 1 is probed 150 units ahead, the other three types 200.
  const float reach = p_Reaction.reactionType == 1 ? 150.0f : 200.0f;
  glm::vec3 probe = victim->getWorldPosition() + direction * reach;
  // Raised so that the search for a floor starts above the victim's position and still finds
  // ground that climbs along the way.
  probe.y += 150.0f;
  float height = probe.y;
  // Both tests must fail to find something: no floor under the probe, and no geometry between the
  // victim and that point, since a wall would stop the fall. The negated comparison treats a
  // distance of zero or less as nothing in the way.
  if (!PhysXHelper::findNearestFloorBelow(probe, height, 750.0f, kLedgeMask, nullptr) &&
      !(PhysXHelper::distanceToGeometry(victim->getWorldPosition(), direction, false, reach, nullptr, kLedgeMask, false) > 0.0f))
  {
    p_Reaction.reactionType = 4;
    p_Reaction.reactionName = kKnockBack;
    p_Reaction.reactionDuration = 3.0f;
  }
}

// Runs last in processHitMessage and softens what the player suffers. The order of the tests
// counts: the weak stagger set by an earlier one turns type 7 into 2, so the later test for 7 no
// longer matches.
void applyPlayerAsVictim(SkillInstance* p_Skill, CombatHelper::CombatantComponents& p_Victim,
                         CombatHelper::ReactionData& p_Reaction)
{
  GameObject* victim = objectOf(p_Victim.characterStats);
  NextMainGameState* next = nextState();
  // Without the state the hold time is taken as 10, which fails the tests for under 0.5, so a
  // missing state reads as no recent attack input.
  const float attackInput = next != nullptr ? next->m_LightAttackHoldTime : 10.0f;
  // Goes on for a real loss of health, or for a fresh attack input even when the hit did no
  // damage.
  if (!isPlayer(victim) || !((p_Reaction.healthChange < 0 && p_Reaction.relativeHealthChange < 0.0f) || attackInput < 0.5f))
    return;
  SkillInstance* current = currentSkillOf(p_Victim);
  auto weakStagger = [&p_Reaction]() {
    p_Reaction.reactionName = kWeakStagger;
    p_Reaction.reactionType = 2;
  };
  if (CombatHelper::isBlockingSkill(current))
    weakStagger();
  if (next != nullptr && next->isProtectionTimerRunning())
    weakStagger();
  if (attackInput < 0.5f && p_Reaction.reactionType == 7)
    weakStagger();
  // The implant helps only in the opening of the player's own skill, before the time of its first
  // damage message, and only with a fresh attack input.
  if (implantTotals().Flags[ImplantModifierTotals::kEarlyHitHalving] && attackInput < 0.5f && current != nullptr &&
      current->getCurrentTime() < current->getTimeOfFirstDamageMessage())
  {
    CharacterStatsComponent* stats = p_Victim.characterStats.get();
    const float stamina = static_cast<float>(stats->getStaminaAbsolute());
    // Stamina can pay for half the hit and the rest is dropped. With a change of -80 and 50
    // stamina, 50 > 40 holds: stamina loses 40 and health nothing.
    if (stamina > static_cast<float>(-p_Reaction.healthChange) * 0.5f)
    {
      // Must be read from the health change before the next line clears it.
      p_Reaction.staminaChange = truncated(static_cast<float>(p_Reaction.healthChange) * 0.5f);
      p_Reaction.healthChange = 0;
      p_Reaction.relativeHealthChange = 0.0f;
    }
    else if (stats->getStamina() > 0.0f)
    {
      // Stamina covers part of the half. With -80 and 30 stamina: the half is -40, stamina pays
      // 30, the open -10 is doubled back to -20, and the player loses 30 stamina and 20 health.
      p_Reaction.healthChange = truncated(static_cast<float>(p_Reaction.healthChange) * 0.5f);
      p_Reaction.relativeHealthChange *= 0.5f;
      const int32_t available = stats->getStaminaAbsolute();
      p_Reaction.staminaChange = -available;
      p_Reaction.healthChange = truncated(static_cast<float>(p_Reaction.healthChange + available) * 2.0f);
      // Computed anew from the final amount, because the part paid by stamina does not scale the
      // share evenly.
      p_Reaction.relativeHealthChange =
          static_cast<float>(p_Reaction.healthChange) / static_cast<float>(stats->_getExternalCombinedHealth());
    }
    else
    {
      // With no stamina the hit stays whole and the implant adds no weak stagger.
      return;
    }
    weakStagger();
  }
}
} // namespace

// Returns the reaction type, which later steps and helpers keep rewriting, so the order of the
// steps is part of the result. It leaves early for an ignored hit, for type 0 after the damage
// calculation, for a parry, and after gear wear when the victim has no stats.
int32_t CombatHelper::processHitMessage(GameMessage* p_Message, const GameMessageHitEntry* p_Entry, SkillInstance* p_Skill,
                                        CombatantComponents& p_Attacker, CombatantComponents& p_Victim,
                                        ReactionData& p_Reaction)
{
  // 1. Ignore test.
  recordCallStep("isHitIgnored");
  if (isHitIgnored(p_Message, p_Skill, p_Attacker, p_Victim))
  {
    // Both fields are cleared so that a caller reading the reaction finds neither an animation nor
    // a loss of health.
    p_Reaction.reactionType = 0;
    p_Reaction.healthChange = 0;
    return 0;
  }
  // 2-4.
  if ((p_Message->m_Flags & 0x80u) != 0u)
    p_Reaction.flags |= kReactionMessageFlag;
  GameObject* attacker = objectOf(p_Attacker.characterStats);
  GameObject* victim = objectOf(p_Victim.characterStats);
  if (isPlayer(attacker))
  {
    if (HardCodedGameplay* scripted = gameplay())
      scripted->setPlayerAttacked();
  }
  // The same message flag clears the reaction type in step 16: such a hit does its damage without
  // the buffs hearing of it beforehand and without a visible reaction.
  if ((p_Message->m_Flags & 0x400000u) == 0u)
    BuffManager::onAboutToBeHit(victim, attacker);

  // 5-6.
  p_Reaction.messageDirection = p_Message->getMessageDirection();
  // These statics are shared by all hits, so they are cleared before calculateDamage; otherwise
  // values of the previous hit would carry over into this one.
  ms_HitLocationStability = 0.0f;
  std::fill(std::begin(ms_ModifiedDamagePerType), std::end(ms_ModifiedDamagePerType), 0.0f);
  HitGearPieceInfo piece;
  HitOutcomeFlags outcome;
  recordCallStep("resolveHitGearPiece");
  // The piece has to be found before the damage is calculated, as calculateDamage takes it as
  // input.
  resolveHitGearPiece(p_Message, p_Entry, p_Victim, p_Reaction, piece);
  recordCallStep("calculateDamage");
  calculateDamage(p_Message, p_Skill, p_Attacker, p_Victim, p_Reaction, piece, outcome);
  // The parry may have re-pointed the attacker's recordCallStep to its parent.
  attacker = objectOf(p_Attacker.characterStats);

  // 7-8.
  if (p_Reaction.reactionType == 0)
    return 0;
  // Checked after the test for type 0, so a parried hit reaches parryPath only if calculateDamage
  // left a non-zero type.
  if (outcome.parried)
    return parryPath(p_Message, p_Skill, p_Attacker, p_Victim, p_Reaction);

  // 9. Attack indicator.
  const bool victimIsPlayer = isPlayer(victim);
  // Blocked hits mark the attacker's hint yellow and the others red; hits between non-players
  // leave it untouched.
  if (victimIsPlayer && attacker != nullptr && !isPlayer(attacker))
  {
    if (HardCodedGameplay* scripted = gameplay())
    {
      if ((p_Reaction.flags & kReactionBlocked) != 0u)
        scripted->markActiveBlockHintYellow(attacker, p_Skill);
      else
        scripted->markActiveBlockHintRed(attacker, p_Skill);
    }
  }

  // 10-11.
  recordCallStep("applyHitOutcome");
  applyHitOutcome(p_Message, p_Skill, p_Attacker, p_Victim, p_Reaction, piece, outcome);
  if (p_Reaction.healthChange < 0)
    BuffManager::onTargetHit(attacker, p_Reaction.healthChange, victim);

  // 12. Carried objects.
  if (outcome.blocked || p_Reaction.healthChange == 0)
    dropCarriedObject(p_Skill);

  // 13-14.
  const bool attackerActorIsPlayer = isPlayer(objectOf(p_Attacker.actorController));
  // From here on the attacker is judged by its actor controller and not by its stats, and the two
  // may belong to different objects after the re-pointing above.
  if (p_Reaction.healthChange < 0 && !attackerActorIsPlayer && victimIsPlayer)
  {
    if (NextMainGameState* next = nextState())
      next->onPlayerHurt();
  }
  // Passive skills and the player hitting itself are not reported as dealt damage. The amount is
  // passed with its sign, so damage arrives as a negative number or zero.
  if (!isSkillPassive(p_Skill) && attackerActorIsPlayer && !(p_Victim.actorController.isValid() && victimIsPlayer))
  {
    if (MainGameState* main = mainState())
      main->onPlayerDealtDamage(static_cast<float>(p_Reaction.healthChange));
  }

  // 15. Gear wear.
  recordCallStep("applyGearWear");
  applyGearWear(p_Skill, p_Attacker, p_Victim, p_Reaction, piece, outcome, p_Message);

  // 16.
  CharacterStatsComponent* victimStats = p_Victim.characterStats.get();
  // The steps below read the victim's health and kill state, so a victim without stats ends here,
  // with its gear wear already applied.
  if (victimStats == nullptr)
    return p_Reaction.reactionType;
  const float maxHealth = static_cast<float>(victimStats->_getExternalCombinedHealth());
  // Brings the share into line with the health change as the outcome step left it: -50 of 200
  // becomes -0.25.
  p_Reaction.relativeHealthChange = static_cast<float>(p_Reaction.healthChange) / maxHealth;
  if ((p_Message->m_Flags & 0x400000u) != 0u)
    p_Reaction.reactionType = 0;

  // 17.
  if (p_Reaction.healthChange < 0 && p_Attacker.actorController.isValid() && p_Victim.actorController.isValid() && victimIsPlayer)
  {
    // Real damage from an attacker with an actor ends these two passive skills on the player; a
    // hit without such an attacker leaves them running.
    SkillManager::getInstance()->deletePassiveSkillInstance(victim, Name32(0xFB769BC3u));
    SkillManager::getInstance()->deletePassiveSkillInstance(victim, Name32(0x2A2CB860u));
  }

  // 18. Targeted-limb flags.
  MainGameState* main = mainState();
  const int32_t targeted = main != nullptr ? main->m_TargetedHitZone : 0;
  GameObject* attackerActorObject = objectOf(p_Attacker.actorController);
  // The player's drone earns credit for the player, but only for a hit that cost health.
  const bool credited = p_Reaction.healthChange < 0 && p_Victim.actorController.isValid() &&
                        (attackerActorIsPlayer || (attackerActorObject != nullptr && attackerActorObject->getName() == kDronePlayer));
  const uint32_t victimFlags = p_Victim.actorController.isValid() ? p_Victim.actorController.get()->getActorFlags() : 0u;
  // A targeted-limb hit needs credit, the victim's actor flag 0x10000, a zone other than 0 and a
  // real zone; missing one of them marks the hit as not targeted.
  if (!credited || (victimFlags & 0x10000u) == 0u || targeted == 0 || p_Reaction.hitPartName == kZoneLessBone)
  {
    p_Reaction.flags |= kReactionNotTargetedLimb;
  }
  else
  {
    if (piece.armored)
      p_Reaction.flags |= kReactionArmored;
    if (piece.weakpointActive)
      p_Reaction.flags |= kReactionWeakpointActive;
    if (piece.weakpointOpen)
      p_Reaction.flags |= kReactionWeakpointOpen;
  }

  // 19-22.
  if (outcome.attackerIsPlayer)
  {
    if (HardCodedGameplay* scripted = gameplay())
    {
      scripted->onPlayerLandedHit();
      scripted->playHeldObjectHitFeedback(p_Reaction, piece.armored);
    }
  }
  // Lifts weak hits to the skill's minimum: with 15 set, a change of -4 or 0 becomes -15, while
  // -20 stays as it is.
  if (p_Skill->m_MinimumDamage > 0 && p_Reaction.healthChange > -p_Skill->m_MinimumDamage)
    p_Reaction.healthChange = -p_Skill->m_MinimumDamage;
  // Types 0 and 2 do not take control away from the player, so a held attack survives them.
  if (p_Reaction.reactionType != 0 && p_Reaction.reactionType != 2 && isPlayer(objectOf(p_Victim.combatGear)) && main != nullptr)
    main->releaseHeldAttackKey();
  // In actor state 25 the victim answers with a weak stagger to everything except types 4, 5 and
  // 6; even type 0 becomes 2.
  if (actorStateOf(p_Victim) == 25u && p_Victim.actorController.isValid() && !isOneOf(p_Reaction.reactionType, {4, 5, 6}))
  {
    p_Reaction.reactionType = 2;
    p_Reaction.reactionName = kWeakStagger;
  }

  // 23. Unkillable phase.
  NextMainGameState* next = nextState();
  // Either state's timer is enough, as the two states each keep one of their own.
  const bool protectedPhase = (main != nullptr && main->m_ProtectionTimer > 0.0f) || (next != nullptr && next->isProtectionTimerRunning());
  const int32_t currentHealth = victimStats->getHealthAbsolute();
  const bool unprotectedSkill = hasSkillFlag(p_Skill, kSkillUnprotected);
  // With 60 health a change of -80 is lethal. The value is fixed here, before the next step
  // changes the damage, because the finisher hold still needs to know that the blow would have
  // killed.
  const bool lethal = std::abs(p_Reaction.healthChange) >= currentHealth && !unprotectedSkill;
  // The enemy is left with 5 points: at 60 health the change becomes 5 - 60 = -55.
  if (protectedPhase && !victimIsPlayer && lethal)
    p_Reaction.healthChange = 5 - currentHealth;

  // 24. Finishing-move hold.
  recordCallStep("finisherHold");
  applyFinisherHold(p_Skill, p_Attacker, p_Victim, p_Reaction, lethal);

  // 25-27.
  if (victimIsPlayer && (p_Reaction.reactionType == 1 || p_Reaction.reactionType >= 3))
  {
    if (main != nullptr)
      main->onPlayerHitReaction();
    if (next != nullptr)
    {
      // A blow that makes the player react breaks the finisher's hold.
      if (next->isFinisherHoldInProgress())
        next->interruptFinisherHold();
      // Comes after the interruption, so the hold is still recognisable as running when it is
      // tested.
      next->resetOnPlayerHit();
    }
  }
  // The mask 0xCFA has bits 1, 3, 4, 5, 6, 7, 10 and 11 set, the types that start the block
  // recovery; 0, 2, 8 and 9 do not. The range test keeps the shift count valid, since a negative
  // one would be undefined.
  if (victimIsPlayer && p_Reaction.reactionType >= 0 && p_Reaction.reactionType < 12 &&
      ((0xCFAu >> p_Reaction.reactionType) & 1u) != 0u)
  {
    if (HardCodedGameplay* scripted = gameplay())
      scripted->m_BlockRecoveryTimer = 1.0f;
  }

  // 27. The drone's severing hit, only on the limb the action-driven state has on recordCallStep.
  if (next != nullptr && next->matchesRecordedLimb(victim) && (p_Reaction.flags & kReactionNoKill) == 0u)
    applyDroneDismemberment(p_Attacker, p_Message, p_Victim, p_Reaction);

  // 28. Final factor.
  p_Reaction.relativeHealthChange = p_Reaction.finalFactor * p_Reaction.relativeHealthChange;
  // Applied after the minimum damage, which is therefore scaled too: a minimum of 20 with a factor
  // of 0.5 ends as 10.
  p_Reaction.healthChange = truncated(static_cast<float>(p_Reaction.healthChange) * p_Reaction.finalFactor);

  // 29. Kill sound.
  if (victimStats->getKillable() && !victimIsPlayer && victimStats->getHealthAbsolute() <= -p_Reaction.healthChange &&
      p_Message->m_NoKillSound == 0u && (p_Reaction.flags & kReactionNoKill) == 0u)
    SoundSystem::playUISound(kKillSound, true);

  // 30. Emergency heal.
  const float heal = implantTotals().LethalHitAbsorption;
  // Fires when the blow would kill and the heal is enough to prevent it, at a price of 100 energy.
  // With 50 of 200 health, a loss of 120 and a heal of 100: 0.6 exceeds 0.25 and 120 < 150, so the
  // change becomes -20 and 30 health remain. A loss of 150 or more is not absorbed and costs no
  // energy.
  if (victimIsPlayer && -p_Reaction.relativeHealthChange > victimStats->getHealth() && heal > 0.0f &&
      victimStats->getManaAbsolute() >= 100 &&
      static_cast<float>(-p_Reaction.healthChange) < static_cast<float>(victimStats->getHealthAbsolute()) + heal)
  {
    victimStats->setManaAbsolute(victimStats->getManaAbsolute() - 100);
    // The share moves by the same heal over the whole health, in the example from -0.6 to -0.1, so
    // both forms of the change still agree.
    p_Reaction.relativeHealthChange += heal / maxHealth;
    p_Reaction.healthChange = truncated(static_cast<float>(p_Reaction.healthChange) + heal);
    victim->fireEvent(kEmergencyHealEvent, new EventArgs(victim, kEmergencyHealEvent, 4u));
  }

  // 31.
  if (isPlayer(attacker) && !victimIsPlayer && attacker != nullptr)
  {
    ObjectEventArgs args(attacker, victim, 0u);
    attacker->fireAnimationEvent(kPlayerDealtHitEvent, args, 5u);
  }

  // 32.
  highlightStruckLimb(victim, p_Victim, p_Reaction);

  // 33-34.
  applyLedgeGuard(p_Attacker, p_Victim, p_Reaction);
  // Flashes for each hit on the player that gets this far, including those that cost no health.
  if (victimIsPlayer)
  {
    if (HUD3D* hud = HUD3D::getInstance())
      hud->flashBloodVignette();
  }

  // 35. Player as attacker.
  if (isPlayer(attacker))
  {
    // While the protection timer runs the player's hits cause no reaction in the victim, but their
    // damage stands.
    if (next != nullptr && next->isProtectionTimerRunning())
    {
      p_Reaction.reactionType = 0;
      p_Reaction.reactionName = kWeakStagger;
    }
    const int32_t stacks = static_cast<int32_t>(victimStats->getStackCounter());
    if (stacks > 0 && skillAnswersTo(p_Skill, Name32(0x8622C3A3u)))
    {
      // Each stack adds 35 percent: two stacks give a factor of 1.7 and turn -100 into -170. Both
      // forms of the change are multiplied so that they stay in step.
      const float factor = static_cast<float>(stacks) * 0.35f + 1.0f;
      p_Reaction.healthChange = truncated(static_cast<float>(p_Reaction.healthChange) * factor);
      p_Reaction.relativeHealthChange *= factor;
    }
  }

  // 36. Player as victim.
  applyPlayerAsVictim(p_Skill, p_Victim, p_Reaction);
  // Read at the very end because the ledge guard and the player's own rules may have replaced the
  // type.
  return p_Reaction.reactionType;
}

namespace
{
// A blocking enemy hears of its block (its next strike and block cool-down depend on it).
void notifyBlockingEnemy(CombatHelper::CombatantComponents& p_Defender)
{
  ActorControllerComponent* actor = p_Defender.actorController.getLive();
  GameObject* object = actor != nullptr ? actor->getGameObject() : nullptr;
  auto* ai = object != nullptr ? object->findComponent<Tessel::Core::AIComponent>() : nullptr;
  auto* behavior = ai != nullptr ? ai->getAIBehavior() : nullptr;
  // The type test must come first: the cast below is unchecked and valid only for a behaviour of
  // type 3.
  if (behavior == nullptr || !behavior->isType(3u))
    return;
  if (BaseEnemyAIBehaviorData* data = asEnemyData(ai->getAIBehaviorData()))
    static_cast<BaseEnemyAIBehavior*>(behavior)->onHitBlocked(data);
}

// An attacking enemy whose strike was stopped waits a full strike interval before the next.
void resetAttackerStrikeTimer(GameObject* p_Attacker)
{
  auto* ai = p_Attacker != nullptr ? p_Attacker->findComponent<Tessel::Core::AIComponent>() : nullptr;
  auto* behavior = ai != nullptr ? ai->getAIBehavior() : nullptr;
  if (behavior == nullptr || !behavior->isType(3u))
    return;
  if (BaseEnemyAIBehaviorData* data = asEnemyData(ai->getAIBehaviorData()))
    static_cast<BaseEnemyAIBehavior*>(behavior)->resetStrikeTimer(ai, data);
}
} // namespace

// Settles a strike that met a block. Returns 14 when the block has used up the striker's stamina
// and 0 otherwise; a skill with a blocked-hit override leaves at once with nothing changed.
int32_t CombatHelper::processBlockedHitMessage(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                                               CombatantComponents& p_Victim, ReactionData& p_Reaction)
{
  recordCallStep("processBlockedHitMessage");
  const Skill* skill = p_Skill->getSkill();
  if (skill->m_BlockedHitOverrideName.valid())
    return 0;
  // The stamina price of the blocked strike: an attack power of 40 with a modifier of 0.5 costs
  // 20.
  const float cost = p_Reaction.attackPower * skill->getSuperArmorModifier();
  GameObject* victim = objectOf(p_Victim.characterStats);
  if (isPlayer(victim))
  {
    if (MainGameState* main = mainState())
      main->m_BlockedHitField = 0;
    if (NextMainGameState* next = nextState())
      next->clearStunState();
  }
  GameObject* owner = p_Skill->getOwner();
  // Type 8 becomes 7 and charges the owner of the skill, not the blocker.
  if (p_Reaction.reactionType == 8)
  {
    p_Reaction.reactionType = 7;
    if (CharacterStatsComponent* ownerStats = owner != nullptr ? owner->findComponent<CharacterStatsComponent>() : nullptr)
    {
      ownerStats->changeStaminaAbsolute(-truncated(cost));
      // Tested after the charge, so the strike that empties the stamina is the one that returns
      // 14. Skill flag 0x2000 exempts the owner from this. The blocker is notified here as well,
      // because the return skips the common end; the strike timer is not reset on this way out.
      if (!(ownerStats->getStamina() > 0.0f) && (skill->m_Flags2 & 0x2000u) == 0u)
      {
        notifyBlockingEnemy(p_Victim);
        return 14;
      }
    }
  }
  if (isPlayer(objectOf(p_Victim.actorController)))
  {
    // The larger value is kept, so a block cannot shorten a recovery of 1.0 started by an
    // unblocked hit.
    if (HardCodedGameplay* scripted = gameplay())
      scripted->m_BlockRecoveryTimer = std::max(scripted->m_BlockRecoveryTimer, 0.75f);
  }
  // Type 15 makes the striker recoil: it is turned to move away from the victim and put into actor
  // state 26, while the victim's own reaction is cleared.
  if (p_Reaction.reactionType == 15)
  {
    p_Reaction.reactionType = 0;
    if (ActorControllerComponent* ownerActor = owner != nullptr ? owner->findComponent<ActorControllerComponent>() : nullptr)
    {
      glm::vec3 direction = owner->getWorldPosition() - (victim != nullptr ? victim->getWorldPosition() : glm::vec3(0.0f));
      vec3Normalize(direction);
      ownerActor->_setDesiredMoveDirectionWorldSpace(direction);
      ownerActor->_setTargetBlockedDuration(5.0f);
      ownerActor->setActorState(26u, true, Name32("hero_recoil_onehand"), nullptr, Name32());
    }
  }
  notifyBlockingEnemy(p_Victim);
  resetAttackerStrikeTimer(owner);
  return 0;
}

// Picks the event for the outcome. Blocked hits of types 7, 9 and 10 send one event to the victim
// and tell the message's source; the others send up to two events from the message.
void CombatHelper::fireMessageHitEvents(GameMessage* p_Message, CombatantComponents& p_Victim, ReactionData& p_Reaction,
                                        HitGearPieceInfo& p_Piece)
{
  recordCallStep("fireMessageHitEvents");
  const bool blocked = isOneOf(p_Reaction.reactionType, {7, 9, 10});
  Name32 name = p_Message != nullptr ? p_Message->m_HitEventName : Name32();
  uint32_t flags = p_Message != nullptr ? p_Message->m_HitEventFlags : 0u;
  if (blocked)
  {
    // The name is replaced but the flags stay those of the normal hit event; only the fallback
    // event adds bit 2 to them.
    name = p_Message != nullptr ? p_Message->m_BlockedEventName : Name32();
    if (!name.valid())
    {
      name = kPartialParryEvent;
      flags |= 2u;
    }
    if (p_Reaction.reactionType == 7)
      p_Reaction.reactionDuration = 0.35f;
    if (p_Message != nullptr && p_Message->m_Source != nullptr)
      p_Message->m_Source->fireEvent(kBlockedHitEvent, new ObjectEventArgs(p_Message->m_Source, objectOf(p_Victim.characterStats), 0u));
  }
  fireHitReactionEvent(name, flags, p_Message, p_Victim, p_Reaction, p_Piece);
  // The second event is for unblocked hits, and needs the null test because the first call also
  // works without a message.
  if (!blocked && p_Message != nullptr)
    fireHitReactionEvent(p_Message->m_SecondHitEventName, p_Message->m_SecondHitEventFlags, p_Message, p_Victim, p_Reaction, p_Piece);
}

// Turns the reaction type into a name and a duration. It may change the type first, and types
// without a case keep the name and duration they came with.
void CombatHelper::assignReactionAnimation(GameMessage* p_Message, SkillInstance* p_Skill, CombatantComponents& p_Attacker,
                                           CombatantComponents& p_Victim, ReactionData& p_Reaction, HitOutcomeFlags& p_Outcome)
{
  recordCallStep("assignReactionAnimation");
  const Skill* skill = p_Skill->getSkill();
  // Testing for more than 0 first saves the random draw for skills without a chance reaction. A
  // probability of 0.25 turns about one hit in four into type 3, whatever type it had.
  if (skill->m_ChanceReactionProbability > 0.0f && skill->m_ChanceReactionProbability > Tessel::Math2::Util::randomFloat(0.0f, 1.0f))
    p_Reaction.reactionType = 3;
  GameObject* victim = objectOf(p_Victim.characterStats);
  const bool victimIsPlayer = isPlayer(victim);
  ActorControllerComponent* victimActor = p_Victim.actorController.getLive();
  if (!victimIsPlayer && victimActor != nullptr)
  {
    // Keeps flag 0x800 of an enemy in step with actor state 20; for the player the cases below set
    // and clear it instead.
    if (victimActor->getActorState() == 20u)
      victimActor->addActorFlags(0x800u);
    else
      victimActor->removeActorFlags(0x800u);
  }
  switch (p_Reaction.reactionType)
  {
  case 0:
    p_Reaction.reactionName = Name32();
    p_Reaction.reactionDuration = 0.0f;
    break;
  case 1:
    // An enemy with type 1 keeps the name and duration already in the reaction.
    if (victimIsPlayer)
    {
      p_Reaction.reactionName = chooseHitReactionName(p_Message, p_Attacker, p_Victim, kHit);
      p_Reaction.reactionDuration = p_Outcome.reactionSpeed;
      if (victimActor != nullptr)
        victimActor->addActorFlags(0x800u);
    }
    break;
  case 2:
    p_Reaction.reactionName = kWeakStagger;
    p_Reaction.reactionDuration = 0.0f;
    break;
  case 3:
    // Lasts 3 seconds unless message flag 0x4000000 hands the duration over to the skill.
    p_Reaction.reactionName = kChanceReaction;
    p_Reaction.reactionDuration =
        p_Message != nullptr && (p_Message->m_Flags & 0x4000000u) != 0u ? skill->getTargetBlockedDuration() : 3.0f;
    break;
  case 4:
  {
    p_Reaction.reactionName = kKnockBack;
    p_Reaction.reactionDuration = 2.0f;
    // The knock-back clears for the player the flag that types 1 and 11 set.
    if (victimIsPlayer && victimActor != nullptr)
      victimActor->removeActorFlags(0x800u);
    p_Reaction.pushDistance = 0.0f;
    if (skill->m_PushRange > 0.000001f && victim != nullptr)
    {
      GameObject* attackerActor = objectOf(p_Attacker.actorController);
      glm::vec3 source = attackerActor != nullptr ? attackerActor->getWorldPosition() : victim->getWorldPosition();
      // The message's position is preferred to the attacker's, so a push starts where the blow
      // came from.
      if (p_Message != nullptr)
        source = p_Message->getWorldPosition();
      // Pushes the victim out to the edge of the range: a range of 300 at a distance of 120 gives
      // 180. Beyond the range the result would be negative, so it is held at 0.01 or more.
      p_Reaction.pushDistance = std::max(skill->m_PushRange - glm::length(victim->getWorldPosition() - source), 0.01f);
    }
    break;
  }
  case 9:
    p_Reaction.reactionName = Name32(0x5BE5800Bu);
    p_Reaction.reactionDuration = 0.0f;
    break;
  case 10:
    p_Reaction.reactionName = kGuardBreak;
    // The reaction speed of the outcome counts only for a guard broken by the player; others break
    // it for a fixed 1.0.
    p_Reaction.reactionDuration = isPlayer(objectOf(p_Attacker.characterStats)) ? p_Outcome.reactionSpeed : 1.0f;
    break;
  case 11:
    p_Reaction.reactionName = victimIsPlayer ? chooseHitReactionName(p_Message, p_Attacker, p_Victim, kStagger) : kHit;
    p_Reaction.reactionDuration = p_Outcome.reactionSpeed;
    if (victimIsPlayer && victimActor != nullptr)
      victimActor->addActorFlags(0x800u);
    break;
  // Types such as 5, 6 and 7 pass through with what earlier steps stored, for example the 0.35
  // that fireMessageHitEvents sets for type 7.
  default:
    break;
  }
}
} // namespace Vantrel
