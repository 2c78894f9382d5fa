/*
 * Runs an enemy whose left and right guard parts can stop a swing and whose four limbs wear down
 * separately when aimed hits get past. handleStateAttack leaves the choice of guard to shared
 * guard code, while update tracks how long the guard has been up and marks the limbs it covers.
 * handleHitMessage compares the swing's direction and the attacker's aimed zone with the guard,
 * then wears down a guard part, a limb or neither. The guard mode and raise timer in the actor's
 * data link these steps.
 */
#include "VTEnemyAIBehaviorCombatLimbsPrototype.h"

#include "VTCombatHelper.h"
#include "VTEnemyAIBehaviorCombatPrototype.h"

#include "TesselCoreAnimationPlaybackInfo.h"
#include "TesselCoreCombat.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"
#include "TesselCoreSkeletalAnimationComponent.h"

#include <cmath>

namespace Vantrel
{
using Tessel::Core::ActorControllerComponent;
using Tessel::Core::AIComponent;
using Tessel::Core::CombatGearPieceComponent;
using Tessel::Core::GameObject;
using Tessel::Foundation::Name32;
using PrototypeGuard::kModeHorizontal;
using PrototypeGuard::kModeNone;
using PrototypeGuard::kModeVertical;

// Child object names of the four limbs. limbForZone ties them to aimed zones, and update pairs
// each with a guard mode and the guard part on its own side.
const Name32 EnemyAIBehaviorCombatLimbsPrototype::kVerticalGuardRightLimbName(0x8A8FDD00u);
const Name32 EnemyAIBehaviorCombatLimbsPrototype::kVerticalGuardLeftLimbName(0x22B5BCF6u);
const Name32 EnemyAIBehaviorCombatLimbsPrototype::kHorizontalGuardRightLimbName(0x1058B216u);
const Name32 EnemyAIBehaviorCombatLimbsPrototype::kHorizontalGuardLeftLimbName(0x6A14A32Du);
const Name32 EnemyAIBehaviorCombatLimbsPrototype::kGuardChangedEvent(0xC4E4DD56u);
const Name32 EnemyAIBehaviorCombatLimbsPrototype::kGuardPartWearVariable(0x489CFAE3u);

namespace
{
const Name32 kCounterEvent(0x1EC0EC6Au);
const Name32 kChargedRightPartEvent(0x19103740u);
const Name32 kChargedLeftPartEvent(0x1910373Au);
// The first three are bits of a reaction's flags, while kLimbCoveredFlag belongs to the state
// flags of a gear piece; the two sets must not be mixed.
constexpr uint32_t kBlockFlag = 0x40u;
constexpr uint32_t kParriedFlag = 0x08u;
constexpr uint32_t kCounterFlag = 0x80u;
constexpr uint32_t kLimbCoveredFlag = 0x4u;
constexpr uint32_t kStateUsingSkill = 9u;
constexpr uint32_t kStateStaggered = 25u;
constexpr uint32_t kStateKnockedDown = 27u;

// A null target is ignored, so callers may pass an attacker that is missing.
void fireLimbAnimationEventOn(GameObject* p_Target, Name32 p_Event, GameObject* p_Sender, GameObject* p_Other, unsigned int p_Mode)
{
  if (p_Target == nullptr)
    return;
  Tessel::Core::ObjectAnyEventArgs args(p_Sender, p_Other, Tessel::Foundation::NonRTTIAny(), 0u);
  p_Target->fireAnimationEvent(p_Event, args, p_Mode);
}

// A limb's piece counts while it has lost less than its dismemberment share of durability.
bool isLimbIntact(const CombatGearPieceComponent& p_Piece)
{
  // With a threshold of 0.5, a durability of 0.7 means 0.3 lost and the limb is intact; at 0.5 the
  // loss equals the threshold and it no longer counts.
  return 1.0f - p_Piece.getDurability() < p_Piece.getDismembermentThreshold();
}

// An uncharged attack, or a hit without a skill, is marked as parried too, which later sends the
// attacker its parried event. A charged attack is marked as blocked only.
void block(Tessel::Core::SkillMessageReactionData& p_Reaction, const Tessel::Core::SkillInstance* p_Skill)
{
  p_Reaction.flags |= kBlockFlag;
  if (p_Skill == nullptr || !p_Skill->isChargedAttack())
    p_Reaction.flags |= kParriedFlag;
}
} // namespace

// ---------------------------------------------------------------------------------------
// Descriptions.

void EnemyAIBehaviorDescCombatLimbsPrototype::setToDefault()
{
  setGuardDefaults();
  EnemyFamilyDesc::setToDefault();
}

void EnemyAIBehaviorDescCombatLimbsPrototype::serialize(Tessel::Core::Serializer& p_Serializer)
{
  // The guard settings follow the inherited fields, and this order has to match data that was
  // already saved.
  EnemyAIBehaviorDescPassive::serialize(p_Serializer);
  serializeGuardSettings(p_Serializer);
}

// ---------------------------------------------------------------------------------------
// Per-actor data.

void EnemyAIBehaviorDataCombatLimbsPrototype::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorDataPassive::addPropertiesToList(p_List);
  using D = EnemyAIBehaviorDataCombatLimbsPrototype;
  addGuardStateProperties<D>(p_List);
  // Static because the list keeps its address after this call returns.
  static Tessel::Core::GenericReadOnlyProperty<D, unsigned char> s_HitEvent(Name32(0xA9729F23u), &D::getHitEventFlag);
  p_List.push_back(Tessel::Core::PropertyEntry{&s_HitEvent, 0u});
}

// The event is fired only when applyBlockMode returns true, so listeners do not hear of a mode
// that was not applied.
void EnemyAIBehaviorDataCombatLimbsPrototype::setBlockMode(unsigned char p_Mode)
{
  if (!applyBlockMode(getActorController(), p_Mode))
    return;
  if (GameObject* actor = getActorGameObject())
    actor->fireEvent(EnemyAIBehaviorCombatLimbsPrototype::kGuardChangedEvent, nullptr);
}

// ---------------------------------------------------------------------------------------
// The behaviour.

EnemyAIBehaviorCombatLimbsPrototype::EnemyAIBehaviorCombatLimbsPrototype(const Tessel::Core::ObjectDesc* p_Desc)
    : EnemyFamilyBehavior(p_Desc)
{
  if (p_Desc != nullptr)
    copyOwnFields(*p_Desc);
}

void EnemyAIBehaviorCombatLimbsPrototype::copyOwnFields(const Tessel::Core::ObjectDesc& p_Desc)
{
  if (const auto* desc = dynamic_cast<const EnemyAIBehaviorDescCombatLimbsPrototype*>(&p_Desc))
    copyGuardSettings(*desc);
}

void EnemyAIBehaviorCombatLimbsPrototype::addPropertiesToList(Tessel::Core::PropertyList& p_List) const
{
  EnemyAIBehaviorPassive::addPropertiesToList(p_List);
  addGuardProperties<EnemyAIBehaviorCombatLimbsPrototype>(p_List);
}

bool EnemyAIBehaviorCombatLimbsPrototype::initFromDescription(const Tessel::Core::ObjectDesc& p_Desc)
{
  EnemyAIBehaviorPassive::initFromDescription(p_Desc);
  copyOwnFields(p_Desc);
  return true;
}

bool EnemyAIBehaviorCombatLimbsPrototype::saveToDescription(Tessel::Core::ObjectDesc& p_Desc) const
{
  EnemyAIBehaviorPassive::saveToDescription(p_Desc);
  if (auto* header = dynamic_cast<Tessel::Core::AIBehaviorDesc*>(&p_Desc))
    header->setTypeName(getTypeName());
  // Loading and saving use the same copyGuardSettings, just with the two sides swapped.
  if (auto* desc = dynamic_cast<EnemyAIBehaviorDescCombatLimbsPrototype*>(&p_Desc))
    desc->copyGuardSettings(*this);
  return true;
}

// Odd zones are right limbs and even zones left ones; 1 and 2 belong to the vertical guard, 3 and
// 4 to the horizontal. Zone 4, for example, gives the left limb of the horizontal guard. Other
// values give a blank name, which handleHitMessage takes as no limb.
Name32 EnemyAIBehaviorCombatLimbsPrototype::limbForZone(uint32_t p_Zone)
{
  switch (p_Zone)
  {
  case 1u:
    return kVerticalGuardRightLimbName;
  case 2u:
    return kVerticalGuardLeftLimbName;
  case 3u:
    return kHorizontalGuardRightLimbName;
  case 4u:
    return kHorizontalGuardLeftLimbName;
  default:
    return Name32::Blank;
  }
}

bool EnemyAIBehaviorCombatLimbsPrototype::init(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data)
{
  if (auto* data = familyData(p_Data))
  {
    data->m_BlockMode = kModeNone;
    data->m_HitsSinceGuardChange = 0u;
    data->m_BlockModeTimer = 0.0f;
    data->m_NextBlockModeTime = 0.0f;
    data->m_HitEventFlag = false;
    // Counting from 0 means that no swing matches the guard until update has added up
    // m_BlockRaiseTime.
    data->m_GuardRaiseTimer = 0.0f;
  }
  if (GameObject* actor = p_Component != nullptr ? p_Component->getGameObject() : nullptr)
    actor->addQueryFlags(0x81000000u);
  return EnemyAIBehaviorPassive::init(p_Component, p_Data);
}

void EnemyAIBehaviorCombatLimbsPrototype::onLineEventC(AIComponent* p_Component, Data* p_Data, bool p_Flag)
{
  if (auto* data = familyData(p_Data))
    data->m_HitEventFlag = p_Flag;
}

// The flag is shared by guard parts and limbs, so after one report another missing piece is not
// named. update can come here on each frame, and without the flag it would fill the log.
void EnemyAIBehaviorCombatLimbsPrototype::reportMissingPart(EnemyAIBehaviorDataCombatLimbsPrototype& p_Data,
                                                            const char* p_What, Name32 p_Name)
{
  if (p_Data.m_MissingGuardPartReported)
    return;
  p_Data.m_MissingGuardPartReported = true;
  GameObject* actor = p_Data.getActorGameObject();
  Tessel::Core::LogManager::getDefaultLog()->logMessage(
      "plugin/src/VTEnemyAIBehaviorCombatLimbsPrototype", "Vantrel::EnemyAIBehaviorCombatLimbsPrototype::update", __LINE__,
      2,
      Tessel::Foundation::String(actor != nullptr ? actor->getName().getString() : "?") + " has no " + p_What + " " +
          p_Name.getString() + "; that limb keeps its gear as it is.");
}

// Marks an intact limb as covered while its guard is in force and its guard part is not worn out,
// and otherwise uncovers it. A limb that is missing, has no gear piece or has reached its
// dismemberment threshold keeps its flags.
void EnemyAIBehaviorCombatLimbsPrototype::updateLimbWeakpoint(EnemyAIBehaviorDataCombatLimbsPrototype& p_Data,
                                                              GameObject* p_Limb, uint8_t p_Guard, GameObject* p_GuardPart)
{
  auto* piece = p_Limb != nullptr ? p_Limb->findComponent<CombatGearPieceComponent>() : nullptr;
  if (piece == nullptr || !isLimbIntact(*piece))
    return;
  if (p_Data.m_BlockMode == p_Guard)
  {
    // A limb of the guard in force whose guard part is gone is left alone (and said once)
    // rather than looked up on no object.
    if (p_GuardPart == nullptr)
    {
      reportMissingPart(p_Data, "guard part for limb", p_Limb->getName());
      return;
    }
    // Wear of 0, 1 or 2 still covers the limb, 3 or more does not. The cast turns a negative value
    // into a huge one, which counts as worn out, and a part without the variable covers nothing.
    auto* variables = p_GuardPart->findComponent<Tessel::Core::GenericDataComponent>();
    if (variables != nullptr && variables->hasVariable(kGuardPartWearVariable) &&
        static_cast<uint32_t>(variables->getIntVariable(kGuardPartWearVariable)) < 3u)
    {
      piece->setStateFlags(piece->getStateFlags() | kLimbCoveredFlag);
      return;
    }
  }
  // Clears the whole set of state flags and not just kLimbCoveredFlag.
  piece->setStateFlags(0u);
}

void EnemyAIBehaviorCombatLimbsPrototype::update(AIComponent* p_Component, Tessel::Core::AIBehaviorData* p_Data,
                                                 float p_Seconds)
{
  auto* data = familyData(p_Data);
  if (data != nullptr)
  {
    // Stops once the raise time is reached. With a raise time of 0.5 and frames of 0.2 it runs
    // 0.2, 0.4, 0.6 and stays there, which meets the >= test in handleHitMessage.
    if (data->m_GuardRaiseTimer < m_BlockRaiseTime)
      data->m_GuardRaiseTimer += p_Seconds;
    ActorControllerComponent* controller = data->getActorController();
    if (controller != nullptr)
    {
      const uint32_t state = controller->getActorState();
      // The flag set by onLineEventC has to last through a skill, a knockdown or a hit, so it is
      // cleared only when none of these is going on.
      if (state != kStateUsingSkill && state != kStateKnockedDown && !controller->isBeingHit() && data->m_HitEventFlag)
        data->m_HitEventFlag = false;
    }
    if (GameObject* actor = data->getActorGameObject())
    {
      // Looked up by name on each update, so no pointer to a removed guard part is kept. Either
      // may be null, which updateLimbWeakpoint deals with.
      GameObject* left = actor->getChildByName(EnemyAIBehaviorCombatPrototype::kLeftGuardPartName);
      GameObject* right = actor->getChildByName(EnemyAIBehaviorCombatPrototype::kRightGuardPartName);
      updateLimbWeakpoint(*data, actor->getChildByName(kVerticalGuardLeftLimbName), kModeVertical, left);
      updateLimbWeakpoint(*data, actor->getChildByName(kVerticalGuardRightLimbName), kModeVertical, right);
      updateLimbWeakpoint(*data, actor->getChildByName(kHorizontalGuardLeftLimbName), kModeHorizontal, left);
      updateLimbWeakpoint(*data, actor->getChildByName(kHorizontalGuardRightLimbName), kModeHorizontal, right);
    }
  }
  EnemyAIBehaviorPassive::update(p_Component, p_Data, p_Seconds);
}

// p_Data is read without a check, so callers must pass one. The guard is decided before the base
// step, which therefore already sees this frame's choice.
void EnemyAIBehaviorCombatLimbsPrototype::handleStateAttack(AIComponent* p_Component, Data* p_Data, float p_Seconds,
                                                            bool p_KeepStrikeWait)
{
  auto* data = familyData(p_Data);
  ActorControllerComponent* controller = p_Data->getActorController();
  if (data != nullptr && controller != nullptr)
    runGuardDecision(*this, *data, *controller, p_Seconds);
  BaseEnemyAIBehavior::handleStateAttack(p_Component, p_Data, p_Seconds, p_KeepStrikeWait);
}

// Works in a fixed order: judge the swing against guard and aim, choose a block or a limb, let
// processHitMessage work out the result, wear down the part or limb, then correct the reaction. A
// block and a valid limbName exclude each other, so one hit does not wear both a guard part and a
// limb.
bool EnemyAIBehaviorCombatLimbsPrototype::handleHitMessage(ActorControllerComponent* p_Victim, GameObject* p_Attacker,
                                                           Tessel::Core::GameMessage* p_Message,
                                                           Tessel::Core::GameMessageHitEntry* p_Entry,
                                                           Tessel::Core::SkillInstance* p_Skill,
                                                           Tessel::Core::SkillMessageReactionData& p_Reaction)
{
  GameObject* victim = p_Victim->getGameObject();
  auto* data = dynamic_cast<EnemyAIBehaviorDataCombatLimbsPrototype*>(EnemyFamily::victimData(p_Victim));
  const uint32_t state = p_Victim->getActorState();
  const uint32_t zone = ActorControllerComponent::getHitZone(p_Attacker, victim, false, nullptr);
  const bool zoneAcceptable = EnemyFamily::isBlockableZone(zone);
  const bool charged = p_Skill != nullptr && p_Skill->isChargedAttack();
  const uint8_t mode = data != nullptr ? data->m_BlockMode : kModeNone;

  // The swing's direction against the guard in force; a swing without a direction meets
  // no guard.
  bool horizontal = false;
  bool matches = false;
  if (data != nullptr && data->m_GuardRaiseTimer >= m_BlockRaiseTime && p_Message != nullptr)
  {
    const glm::vec3& v = p_Message->getMessageDirection();
    // Depth is ignored. (0.8, 0.3) is horizontal, while equal parts such as (0.5, 0.5) count as
    // vertical because the test is strict. With no guard in force, neither direction matches.
    horizontal = std::fabs(v.x) > std::fabs(v.y);
    if (v.x != 0.0f || v.y != 0.0f)
      matches = mode == kModeHorizontal ? horizontal : mode == kModeVertical && !horizontal;
  }
  CombatHelper::CombatantComponents attacker = CombatHelper::CombatantComponents::of(p_Attacker);
  CombatHelper::CombatantComponents defender = CombatHelper::CombatantComponents::of(victim);

  auto* attackerController = p_Attacker != nullptr ? p_Attacker->findComponent<ActorControllerComponent>() : nullptr;
  uint32_t aimedZone = 0u;
  bool aimed = false;
  bool aimedAbove = false;
  // The aimed zone counts only if the attacker's look-at target has this victim's name; a zone
  // outside 1 to 4 leaves the hit unaimed.
  if (attackerController != nullptr && victim != nullptr && attackerController->getLookAtTargetName() == victim->getName())
  {
    aimedZone = attackerController->getTargetedZone();
    aimed = aimedZone >= 1u && aimedZone <= 4u;
    aimedAbove = aimedZone == 1u || aimedZone == 2u;
  }

  // As read further down, 1 stands for the right guard part, 2 for the left and 0 for none.
  int side = 0;
  GameObject* part = nullptr;
  Name32 limbName;
  bool blocked = false;
  // A staggered victim enters neither this branch nor the next, so the hit is not blocked and no
  // limb loses durability. A victim using a skill has its own rules below.
  if (zoneAcceptable && state != kStateUsingSkill && state != kStateStaggered)
  {
    if (aimed && matches)
    {
      // The guard faces the swing, so a part on either side may stop it. If none was struck, the
      // aimed limb takes the blow.
      part = EnemyAIBehaviorCombatPrototype::findStruckGuardPart(p_Entry, side);
      if (part != nullptr)
      {
        block(p_Reaction, p_Skill);
        blocked = true;
      }
      else
        limbName = limbForZone(aimedZone);
    }
    else if (aimed)
    {
      // A guard across the swing still covers the limb on the guard part's own side.
      Name32 filter;
      // With a horizontal guard and a vertical swing aimed at zone 3, only the right guard part
      // can block. Aimed at zone 1, the filter stays blank.
      if (mode == kModeHorizontal && !aimedAbove)
        filter = aimedZone == 3u ? EnemyAIBehaviorCombatPrototype::kRightGuardPartName
                                 : EnemyAIBehaviorCombatPrototype::kLeftGuardPartName;
      else if (mode == kModeVertical && aimedAbove)
        filter = aimedZone == 1u ? EnemyAIBehaviorCombatPrototype::kRightGuardPartName
                                 : EnemyAIBehaviorCombatPrototype::kLeftGuardPartName;
      part = EnemyAIBehaviorCombatPrototype::findStruckGuardPart(p_Entry, side, filter);
      // A search with a blank filter may still return a part, so the filter is tested as well;
      // without one the aimed limb is hit.
      if (part != nullptr && filter.valid())
      {
        block(p_Reaction, p_Skill);
        blocked = true;
      }
      else
        limbName = limbForZone(aimedZone);
    }
    else if (matches)
    {
      // No zone is aimed at here, so missing the guard parts leaves the hit unblocked without
      // wearing a limb.
      part = EnemyAIBehaviorCombatPrototype::findStruckGuardPart(p_Entry, side);
      if (part != nullptr)
      {
        block(p_Reaction, p_Skill);
        blocked = true;
      }
    }
  }
  else if (data != nullptr && (data->m_EnemyFlags & eEnemyAction::kBlockDuringSkills) != 0u && state == kStateUsingSkill &&
           zoneAcceptable)
  {
    Tessel::Core::SkillInstance* own = p_Victim->getCurrentSkillInstance();
    const glm::vec3 direction = p_Message != nullptr ? p_Message->getMessageDirection() : glm::vec3(0.0f);
    // If the skill can block this direction but no guard part was struck, the limb shield test
    // below is not tried.
    if (own != nullptr && own->canBlockDuringSkill(direction))
    {
      part = EnemyAIBehaviorCombatPrototype::findStruckGuardPart(p_Entry, side);
      if (part != nullptr)
      {
        block(p_Reaction, p_Skill);
        blocked = true;
      }
    }
    else if (aimed && horizontal && aimedAbove && own != nullptr && own->isWithinBlockDuringSkillWindow() &&
             own->getSkill() != nullptr)
    {
      // Bit 0x01 shields zone 1 and bit 0x02 zone 2, so flags of 0x02 stop a hit aimed at 2 but
      // not one aimed at 1. No guard part is involved: side stays 0, and the charged wear further
      // down is skipped.
      const uint8_t shields = own->getSkill()->getLimbBlockFlags();
      if (((shields & 0x01u) != 0u && aimedZone == 1u) || ((shields & 0x02u) != 0u && aimedZone == 2u))
      {
        block(p_Reaction, p_Skill);
        blocked = true;
      }
    }
  }

  const bool blockingSkill = CombatHelper::isBlockingSkill(p_Skill);
  if (blocked && !blockingSkill)
  {
    // The strike timer gets half a second less than a new interval, so an interval of 2.0 gives
    // 1.5.
    if (data != nullptr)
      data->m_StrikeTimer = computeNextStrikeInterval(data) - 0.5f;
    p_Reaction.flags |= kCounterFlag;
    fireLimbAnimationEventOn(victim, kCounterEvent, victim, p_Attacker, 7u);
  }
  if ((p_Reaction.flags & kParriedFlag) != 0u && !blockingSkill)
    fireLimbAnimationEventOn(p_Attacker, kParriedAttackerEvent, p_Attacker, victim, 2u);

  // Must run after the block flags are set, as it is handed the reaction that carries them, and
  // before the durability changes, which read relativeHealthChange from it.
  int32_t result = CombatHelper::processHitMessage(p_Message, p_Entry, p_Skill, attacker, defender, p_Reaction);
  p_Reaction.reactionType = result;

  if (limbName.valid() && victim != nullptr)
  {
    GameObject* limb = victim->getChildByName(limbName);
    auto* piece = limb != nullptr ? limb->findComponent<CombatGearPieceComponent>() : nullptr;
    // The limb wears in addition to the victim's own loss, since the health change is cleared only
    // for blocked hits.
    if (piece != nullptr)
      piece->changeDurability(p_Reaction.relativeHealthChange, CombatHelper::getDurabilityLossMultiplier(p_Skill));
    else if (data != nullptr)
      reportMissingPart(*data, "limb", limbName);
  }

  if (blocked)
  {
    // A block wears the guard part only against a charged attack. Forcing the result to 2 leads
    // into the side animation below.
    if (side != 0 && charged)
    {
      auto* piece = part != nullptr ? part->findComponent<CombatGearPieceComponent>() : nullptr;
      if (piece != nullptr)
      {
        result = 2;
        p_Reaction.reactionType = result;
        piece->changeDurability(p_Reaction.relativeHealthChange, CombatHelper::getDurabilityLossMultiplier(p_Skill));
      }
      fireLimbAnimationEventOn(victim, side == 1 ? kChargedRightPartEvent : kChargedLeftPartEvent, p_Attacker, victim, 1u);
    }
    // Cleared only now because the guard part's wear is taken from this value; zeroing it earlier
    // would pass 0 to changeDurability.
    p_Reaction.relativeHealthChange = 0.0f;
    p_Reaction.healthChange = 0;
  }

  if (blocked && result == 2)
  {
    // The normal reaction is dropped in favour of a side animation played once. Setting result to
    // 0 also keeps the hit out of the downgrade that follows.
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

  // An unaimed, unblocked result of 2 drops to 1 unless the victim is staggered or its guard
  // matched the swing. The state is read afresh because processing the hit may have changed it.
  if (!aimed && result == 2 && p_Victim->getActorState() != kStateStaggered && (mode == kModeNone || !matches))
  {
    result = 1;
    p_Reaction.reactionType = result;
    p_Reaction.reactionName.clear();
  }

  // The block flag alone does not spare the guard from changing; the hit must also have been
  // blocked in this call.
  if (data != nullptr && !((p_Reaction.flags & kBlockFlag) != 0u && blocked))
  {
    auto* ai = victim != nullptr ? victim->findComponent<AIComponent>() : nullptr;
    // The chances come from the behaviour the victim is running now; if that is missing or of
    // another type, this object's own are used.
    const auto* chances =
        ai != nullptr ? dynamic_cast<const EnemyAIBehaviorCombatLimbsPrototype*>(ai->getAIBehavior()) : nullptr;
    changeGuardAfterHit(chances != nullptr ? *chances : *this, *this, *data);
  }
  return true;
}
} // namespace Vantrel
