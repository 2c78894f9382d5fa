/*
 * Drives an enemy that guards itself with two body parts and meets horizontal or vertical blows
 * according to its current guard mode. The behaviour holds the tuning, while each actor's timers,
 * mode and part layout live in its data object. Update advances the timers and about every half
 * second measures the height between the parts, which decides the weak point slots in use. The
 * attack state runs the guard decision before the base attack step. A hit is then judged against
 * mode, raise timer and layout, and its damage, reaction and next strike follow from that.
 */
#include "VTEnemyAIBehaviorCombatPrototype.h"

#include "VTCombatHelper.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreCombat.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkeleton.h"
#include "TesselMath2Util.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;

// The same names serve the skeleton's bone table, the actor's child objects and the struck bones
// in a hit entry, so bone and child object must be named alike.
const Name32 EnemyAIBehaviorCombatPrototype::kLeftGuardPartName(0xDE2075F3u);
const Name32 EnemyAIBehaviorCombatPrototype::kRightGuardPartName(0xDE2075F9u);
const Name32 EnemyAIBehaviorCombatPrototype::kLayoutChangedEvent(0x726B997Au);

namespace
{
const Name32 kUnblockableAlias(0xAA0F9F49u);
const Name32 kSideReactionEvent(0x282A6575u);
const Name32 kCounterCueEvent(0xB42E308Cu);
using PrototypeGuard::kModeHorizontal;
using PrototypeGuard::kModeNone;
using PrototypeGuard::kModeVertical;

// Dereferences p_Target unchecked, so callers must have proved it: aimed requires a victim,
// victimData yields no data without one, and the attacker is tested before the call.
void fireAnimationEventOn(GameObject* p_Target, Name32 p_Event, GameObject* p_Other)
{
  Tessel::Core::ObjectAnyEventArgs args(p_Target, p_Other, Tessel::Foundation::NonRTTIAny(), 0u);
  p_Target->fireAnimationEvent(p_Event, args, 2u);
}
} // namespace

// ---------------------------------------------------------------------------------------
// Descriptions.

void EnemyAIBehaviorDescCombatPrototype::setToDefault()
{
  setGuardDefaults();
  EnemyFamilyDesc::setToDefault();
}

void EnemyAIBehaviorDescCombatPrototype::serialize(Tessel::Core::Serializer& p_Serializer)
{
  EnemyAIBehaviorDescPassive::serialize(p_Serializer);
  serializeGuardSettings(p_Serializer);
}

// ---------------------------------------------------------------------------------------
// Per-actor data.

void EnemyAIBehaviorDataCombatPrototype::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorDataPassive::addPropertiesToList(p_List);
  addGuardStateProperties<EnemyAIBehaviorDataCombatPrototype>(p_List);
}

void EnemyAIBehaviorDataCombatPrototype::setBlockMode(unsigned char p_Mode)
{
  applyBlockMode(getActorController(), p_Mode);
}

// ---------------------------------------------------------------------------------------
// The behaviour.

EnemyAIBehaviorCombatPrototype::EnemyAIBehaviorCombatPrototype(const Tessel::Core::ObjectDesc* p_Desc)
    : EnemyFamilyBehavior(p_Desc)
{
  if (p_Desc != nullptr)
    copyOwnFields(*p_Desc);
}

// A description of another type fails the cast and leaves the guard settings untouched, which both
// the constructor and initFromDescription rely on.
void EnemyAIBehaviorCombatPrototype::copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc)
{
  const auto* desc = dynamic_cast<const EnemyAIBehaviorDescCombatPrototype*>(&p_Desc);
  if (desc == nullptr)
    return;
  copyGuardSettings(*desc);
}

void EnemyAIBehaviorCombatPrototype::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorPassive::addPropertiesToList(p_List);
  addGuardProperties<EnemyAIBehaviorCombatPrototype>(p_List);
}

bool EnemyAIBehaviorCombatPrototype::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  EnemyAIBehaviorPassive::initFromDescription(p_Desc);
  copyOwnFields(p_Desc);
  return true;
}

bool EnemyAIBehaviorCombatPrototype::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorPassive::saveToDescription(p_Desc);
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescCombatPrototype*>(&p_Desc))
  {
    desc->copyGuardSettings(*this);
  }
  return true;
}

// Resets the guard state before the parent's init runs. The layout starts as level, so an actor
// that begins with its parts apart has its slots corrected by the first check, about half a second
// later.
bool EnemyAIBehaviorCombatPrototype::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* data = familyData(p_Data))
  {
    data->m_BlockMode = kModeNone;
    data->m_HitsSinceGuardChange = 0u;
    data->m_BlockModeTimer = 0.0f;
    data->m_NextBlockModeTime = 0.0f;
    data->m_GuardRaiseTimer = 0.0f;
    data->m_PartsApart = false;
    data->m_PartCheckCountdown = 0.5f;
  }
  if (GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr)
    actor->addQueryFlags(0x80000000u);
  return EnemyAIBehaviorPassive::init(p_Component, p_Data);
}

// Logs once for each data object. All causes share one flag, so only the first one met is written,
// although the layout check keeps repeating.
void EnemyAIBehaviorCombatPrototype::reportMissingGuardPart(EnemyAIBehaviorDataCombatPrototype& p_Data, const char* p_What)
{
  if (p_Data.m_MissingGuardPartReported)
    return;
  p_Data.m_MissingGuardPartReported = true;
  GameObject* actor = p_Data.getActorGameObject();
  Tessel::Core::LogManager::getDefaultLog()->logMessage(
      "plugin/src/VTEnemyAIBehaviorCombatPrototype", "Vantrel::EnemyAIBehaviorCombatPrototype::update", __LINE__, 2,
      Tessel::Foundation::String(actor != nullptr ? actor->getName().getString() : "?") + " has no guard part " + p_What +
          "; its weak points stay as they are.");
}

// Compares the heights of the two guard bones and, when the layout flips, gives both gear pieces
// new weak point slots. Nothing changes unless both pieces are found, so the slots and
// m_PartsApart stay in step and a failed attempt is repeated at the next check.
void EnemyAIBehaviorCombatPrototype::checkPartLayout(EnemyAIBehaviorDataCombatPrototype& p_Data)
{
  GameObject* actor = p_Data.getActorGameObject();
  auto* model = actor != nullptr ? actor->findComponent<Tessel::Core::ModelComponent>() : nullptr;
  Tessel::Core::Skeleton* skeleton = model != nullptr ? model->getSkeleton() : nullptr;
  if (skeleton == nullptr)
  {
    reportMissingGuardPart(p_Data, "skeleton");
    return;
  }
  glm::vec3 left(0.0f);
  glm::vec3 right(0.0f);
  // A name the bone table lacks gives no bone: the check is skipped, never read past the table.
  if (!skeleton->getBoneWorldPosition(skeleton->getBoneIndex(kLeftGuardPartName), left) ||
      !skeleton->getBoneWorldPosition(skeleton->getBoneIndex(kRightGuardPartName), right))
  {
    reportMissingGuardPart(p_Data, "bone");
    return;
  }
  // Heights of 250 and 120 differ by 130, so the parts count as apart; 180 and 120 differ by 60
  // and count as level, as does a gap of exactly 100.
  const bool apart = std::fabs(left.y - right.y) > 100.0f;
  if (apart == p_Data.m_PartsApart)
    return;
  GameObject* leftPart = actor->getChildByName(kLeftGuardPartName);
  GameObject* rightPart = actor->getChildByName(kRightGuardPartName);
  auto* leftPiece = leftPart != nullptr ? leftPart->findComponent<Tessel::Core::CombatGearPieceComponent>() : nullptr;
  auto* rightPiece = rightPart != nullptr ? rightPart->findComponent<Tessel::Core::CombatGearPieceComponent>() : nullptr;
  if (leftPiece == nullptr || rightPiece == nullptr)
  {
    reportMissingGuardPart(p_Data, "object or gear piece");
    return;
  }
  // The zone tests in handleHitMessage use slot plus one: the right part has slot 0 and zone 1
  // when apart, slot 2 and zone 3 when level. Change the numbers in both places together.
  leftPiece->setWeakpointSlot(apart ? 1u : 3u);
  rightPiece->setWeakpointSlot(apart ? 0u : 2u);
  actor->fireEvent(kLayoutChangedEvent, nullptr);
  p_Data.m_PartsApart = apart;
}

void EnemyAIBehaviorCombatPrototype::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data, float p_Seconds)
{
  if (auto* data = familyData(p_Data))
  {
    // No hit matches the guard until this timer reaches m_BlockRaiseTime, where it stops. With a
    // raise time of zero it never moves, yet 0 >= 0 lets the guard match at once.
    if (data->m_GuardRaiseTimer < m_BlockRaiseTime)
      data->m_GuardRaiseTimer += p_Seconds;
    // The counter lock runs out like the other countdowns, so one result 15 does not end
    // countering for the rest of the actor's life.
    if (data->m_CounterLock > 0.0f)
      data->m_CounterLock -= p_Seconds;
    data->m_PartCheckCountdown -= p_Seconds;
    if (!(data->m_PartCheckCountdown > 0.0f))
    {
      data->m_PartCheckCountdown = 0.5f;
      checkPartLayout(*data);
    }
  }
  EnemyAIBehaviorPassive::update(p_Component, p_Data, p_Seconds);
}

void EnemyAIBehaviorCombatPrototype::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                                       bool p_KeepStrikeWait)
{
  auto* data = familyData(p_Data);
  ActorControllerComponent* controller = p_Data->getActorController();
  if (data != nullptr && controller != nullptr)
    runGuardDecision(*this, *data, *controller, p_Seconds);
  BaseEnemyAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
}

// Takes the first struck bone that is a guard part and returns the child of that name under the
// bone's parent. p_Side becomes 1 for right or 2 for left and is left alone when no bone matches;
// it can be set although the result is null, because the child lookup comes last. A valid p_Filter
// admits one part only.
GameObject* EnemyAIBehaviorCombatPrototype::findStruckGuardPart(const Tessel::Core::GameMessageHitEntry* p_Entry, int& p_Side,
                                                                Name32 p_Filter)
{
  if (p_Entry == nullptr)
    return nullptr;
  const uint32_t count = std::min<uint32_t>(p_Entry->hitBoneCount, Tessel::Core::GameMessageHitEntry::kMaxHitBones);
  for (uint32_t i = 0u; i < count; ++i)
  {
    GameObject* bone = p_Entry->hitBones[i].object;
    if (bone == nullptr)
      continue;
    const Name32 name = bone->getNameAsChild();
    if ((name != kRightGuardPartName && name != kLeftGuardPartName) || (p_Filter.valid() && name != p_Filter))
      continue;
    p_Side = name == kRightGuardPartName ? 1 : 2;
    GameObject* owner = bone->getParent() != nullptr ? bone->getParent() : bone;
    return owner->getChildByName(name);
  }
  return nullptr;
}

// Works in three stages: it gathers facts about the blow, turns them into reaction flags, then
// passes these to CombatHelper::processHitMessage and corrects the outcome. The flags must be
// complete before that call, and the corrections must follow it so that they have the last word.
bool EnemyAIBehaviorCombatPrototype::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                                      Tessel::Core::GameMessage* p_Message,
                                                      Tessel::Core::GameMessageHitEntry* p_Entry,
                                                      Tessel::Core::SkillInstance* p_Skill,
                                                      Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  GameObject* victim = p_Victim->getGameObject();
  auto* data = dynamic_cast<EnemyAIBehaviorDataCombatPrototype*>(EnemyFamily::victimData(p_Victim));
  auto* ai = victim != nullptr ? victim->findComponent<AIComponent>() : nullptr;
  const auto* chances = ai != nullptr ? dynamic_cast<const EnemyAIBehaviorCombatPrototype*>(ai->getAIBehavior()) : nullptr;
  if (chances == nullptr)
    chances = this;
  const uint32_t state = p_Victim->getActorState();
  const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, victim, false, nullptr);
  const Tessel::Core::Skill* skill = p_Skill != nullptr ? p_Skill->getSkill() : nullptr;
  const bool charged = p_Skill != nullptr && p_Skill->isChargedAttack();

  bool matches = false;
  if (data != nullptr && data->m_GuardRaiseTimer >= m_BlockRaiseTime && p_Message != nullptr)
  {
    // The larger component decides: (0.8, 0.3) is horizontal, (0.3, 0.8) vertical, and a tie goes
    // to vertical. In kModeNone neither case applies and matches stays false.
    const glm::vec3& d = p_Message->getMessageDirection();
    const bool horizontal = std::fabs(d.x) > std::fabs(d.y);
    matches = data->m_BlockMode == kModeHorizontal ? horizontal : data->m_BlockMode == kModeVertical && !horizontal;
  }
  // A counter needs matches, so it cannot arise in the branches below where the guard failed. An
  // uncharged blow that the guard absorbs cancels it again.
  bool counter = data != nullptr && (state == 0u || state == 1u || state == 4u || state == 16u) &&
                 EnemyFamily::isBlockableZone(zone) && matches && data->m_CounterLock <= 0.0f && data->hasLiveTarget() &&
                 (skill == nullptr || skill->getCooldownAlias() != kUnblockableAlias);
  CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);
  CombatHelper::CombatantComponents defender = CombatHelper::CombatantComponents::of(victim);

  auto* attackerController = p_Attacker != nullptr ? p_Attacker->findComponent<ActorControllerComponent>() : nullptr;
  const uint32_t aimedZone = attackerController != nullptr ? attackerController->getTargetedZone() : 0u;
  // The attacker must be looking at this victim and targeting a zone of the present layout: 1 or 2
  // with the parts apart, 3 or 4 when level. Zone 3 while they are apart does not count.
  const bool aimed = data != nullptr && attackerController != nullptr && victim != nullptr &&
                     attackerController->getLookAtTargetName() == victim->getName() &&
                     (data->m_PartsApart ? (aimedZone == 1u || aimedZone == 2u) : (aimedZone == 3u || aimedZone == 4u));

  int side = 0;
  bool absorbed = false;
  bool sideReaction = false;
  bool counterCue = true;
  if (aimed && matches)
  {
    absorbed = true;
    if (!charged)
    {
      // Bit 0x08 marks a parry: further down it restarts the strike timer and fires the parried
      // event on the attacker.
      p_Reaction.flags |= 0x48u;
      counter = false;
    }
  }
  else if (aimed)
  {
    // Aimed at a part, but the guard does not cover the blow. Zones 1 and 3 are the right part, 2
    // and 4 the left; damage is dropped and the side animation plays instead.
    p_Reaction.flags |= 0xC0u;
    side = aimedZone == 1u || aimedZone == 3u ? 1 : 2;
    sideReaction = true;
    absorbed = true;
    counterCue = false;
    fireAnimationEventOn(victim, kSideReactionEvent, p_Attacker);
  }
  else if (matches)
  {
    if (GameObject* part = findStruckGuardPart(p_Entry, side))
    {
      if (charged)
      {
        if (auto* piece = part->findComponent<Tessel::Core::CombatGearPieceComponent>())
          piece->changeDurability(-0.05f, CombatHelper::getDurabilityLossMultiplier(p_Skill));
        sideReaction = true;
      }
      else
      {
        p_Reaction.flags |= 0x48u;
        counter = false;
      }
      absorbed = true;
    }
    else
    {
      // The direction matched but no guard part was found, so nothing is absorbed. The report
      // needs at least one struck bone, since a hit without bones says nothing about a missing
      // part.
      p_Reaction.flags |= 0x40u;
      if (data != nullptr && p_Entry != nullptr && p_Entry->hitBoneCount > 0u)
        reportMissingGuardPart(*data, "object");
    }
  }
  else
    p_Reaction.flags |= 0x40u;

  if (data != nullptr && (counter || (p_Reaction.flags & 0x08u) != 0u))
  {
    // An interval of 2.0 seconds sets the timer to 1.5.
    data->m_StrikeTimer = computeNextStrikeInterval(data) - 0.5f;
    if (counterCue)
    {
      p_Reaction.flags |= 0x80u;
      fireAnimationEventOn(victim, kCounterCueEvent, p_Attacker);
    }
  }
  if ((p_Reaction.flags & 0x08u) != 0u && p_Attacker != nullptr)
    fireAnimationEventOn(p_Attacker, kParriedAttackerEvent, victim);

  int32_t result = CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, defender, p_Reaction);
  p_Reaction.reactionType = result;
  if (result == 15 && data != nullptr)
    data->m_CounterLock = 6.0f;
  if (absorbed)
  {
    p_Reaction.relativeHealthChange = 0.0f;
    p_Reaction.healthChange = 0;
  }
  // Swaps the normal reaction for the animation played here. Result 2 can arrive with side still
  // 0, which selects "none". Clearing result also keeps the blocked-hit step at the end from
  // running.
  if (sideReaction || result == 2)
  {
    p_Reaction.reactionName = Name32::Blank;
    p_Reaction.reactionType = 0;
    result = 0;
    if (auto* skeleton = p_Victim->getSkeletalAnimationComponent())
    {
      Tessel::Core::AnimationPlaybackInfo playback;
      playback.flags &= ~1u;
      playback.playCount = 1u;
      playback.blendTime = 0.0f;
      skeleton->playAnimation(kSideReactionAnimation, Name32(side == 1 ? "right" : side == 2 ? "left" : "none"), playback,
                              true);
    }
  }
  // A blow neither aimed at a guard part nor absorbed by one gets reaction 1 whatever came before,
  // including the 0 set just above.
  if (!aimed && (!matches || !absorbed))
  {
    p_Reaction.reactionType = 1;
    result = 1;
  }
  // An absorbed blow whose flags hold 0x40 leaves the guard as it is. An uncharged parry has 0x48
  // and so keeps the mode, while an absorbed charged blow is not given 0x40 here and can lead to a
  // change.
  if (data != nullptr && !((p_Reaction.flags & 0x40u) != 0u && absorbed))
  {
    changeGuardAfterHit(*chances, *this, *data);
  }
  if (result == 7 || result == 9 || result == 15)
    CombatHelper::processBlockedHitMessage(p_Message, p_Skill, attacker, defender, p_Reaction);
  return true;
}
} // namespace Vantrel
