// Finishing moves on the locked target: the limb finisher with its limb decision and its
// sequences, the weak-point finisher, and what both leave behind (camera and aiming input off,
// the decision cache emptied, a charge for the first injectable, the automatic re-lock).

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApexDestructibleComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreAttachToBoneComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "VTApplicationModule.h"
#include "VTAppModuleAccess.h"
#include "VTCombatHelper.h"
#include "VTDroneModuleItemData.h"
#include "VTGameObjectNames.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTTutorialHints.h"
#include "VTUIEnemyMarker.h"

#include <random>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Runs a finisher from the locked target to the sequences on player and victim. activateFinisher
// chooses the weak-point path if a finishable gear piece is set and the limb path otherwise, then
// applies the after-effects both share. The limb path takes its decision from decideFinisherLimb
// or from the m_EnemyInfo cache, and turns it into sequence names built from selector, weapon and
// limb. Both paths record the player's sequence and its name, which isFinisherSequencePlaying
// compares to notice the end, and both finish by unlocking the target, so the victim has to be
// remembered before that.
const Name32 kFinisherStartSequence(0x47293667u);
const Name32 kCameraCategory(0x514EB665u);
const Name32 kHitZoneCategory("pick_body_part");
const Name32 kFinisherSound(0xC34F7412u);
const Name32 kVictimVariable(0xEAEC1E17u);
const Name32 kSuccessVariable(0xDB46D7AAu);
const Name32 kNoLimb(0x2FE74FC1u);
const Name32 kBreakableAttachment(0x0DCFEB23u);
const Name32 kDeveloperQuest("DEV");
const Name32 kAlwaysSeverItem(0x34E41B58u);
const Name32 kMountedTwoWeapon(0x3F1B6E4Cu);
const Name32 kTutorialLevel(0x59F9A05Au);
const Name32 kHead("head");
const Name32 kLegLeft(0x35FFC47Bu);
const Name32 kLegRight(0x35FFC481u);
const Name32 kArmLeft(0xAAA4A629u);
const Name32 kArmRight(0xAAA4A62Fu);
constexpr uint32_t kActorFlagOutsideFinisher = 0x4000000u;
constexpr uint32_t kActorFlagFinisherVictim = 0x4000u;
constexpr uint32_t kBlueprintSpecialFinisher = 0x200u;
constexpr uint32_t kBlueprintAlwaysSucceeds = 0x80u;
constexpr uint32_t kBlueprintWeakpointCinematic = 0x1u;
constexpr uint32_t kPieceNeverSevered = 0x4u;
constexpr uint32_t kLootTypeFlag = 0x2000000u;
constexpr uint32_t kMaxLimbCandidates = 10u;
// The effect depends on the finisher. For limbs, low asks for loot that is unflagged and missing,
// high for unflagged loot, and always sets no loot condition. For weak points, low and high are
// chances of about 33 and 66 percent.
enum Frequency : unsigned char
{
  kOff = 0u,
  kLow = 1u,
  kHigh = 2u,
  kAlways = 3u
};

// Gives the stance part of a sequence name, such as "hand3_" for "hero_hand3". An unknown selector
// gives an empty part, so the name goes straight on to the limb or the ending.
std::string selectorPart(Name32 p_Selector, Name32 p_MainHandType, bool p_WeaponRule)
{
  for (int hand = 1; hand <= 6; ++hand)
  {
    if (p_Selector == Name32(("hero_hand" + std::to_string(hand)).c_str()))
      return "hand" + std::to_string(hand) + "_";
  }
  if (p_Selector == Name32("hero_mounted1"))
    return "mounted1_";
  // With the weapon rule on, one main-hand weapon type borrows the mounted4 sequences; weak-point
  // finishers pass false and keep mounted2.
  if (p_Selector == Name32("hero_mounted2"))
    return p_WeaponRule && p_MainHandType == kMountedTwoWeapon ? "mounted4_" : "mounted2_";
  if (p_Selector == Name32("hero_mounted3"))
    return "mounted3_";
  if (p_Selector == Name32("hero_mounted4"))
    return "mounted4_";
  return "";
}

std::string limbPart(Name32 p_Limb)
{
  if (p_Limb == kHead)
    return "head_";
  if (p_Limb == kLegLeft)
    return "legL_";
  if (p_Limb == kLegRight)
    return "legR_";
  if (p_Limb == kArmLeft)
    return "armL_";
  if (p_Limb == kArmRight)
    return "armR_";
  // Both body halves share one set of sequences.
  if (p_Limb == kUpperBody || p_Limb == kLowerBody)
    return "upperbody_";
  return "";
}

bool isRegistered(const std::string& p_Name)
{
  return TimedActionSequenceManager::getInstance()->getByName(Name32(p_Name.c_str())) != nullptr;
}

TimedActionSequenceInstance* play(const std::string& p_Name, GameObject* p_Object)
{
  return TimedActionSequenceManager::getInstance()->playActionSequence(Name32(p_Name.c_str()), p_Object, 0u);
}

std::mt19937& randomEngine()
{
  // The seed is constant and the engine lives as long as the process, so each draw depends on how
  // many were made before it.
  static std::mt19937 s_Engine(0x5EEDu);
  return s_Engine;
}

// The maximum must not be negative; a maximum of 0 gives 0.
float draw(float p_Max)
{
  return std::uniform_real_distribution<float>(0.0f, p_Max)(randomEngine());
}

unsigned char finishingFrequency()
{
  const VantrelAppModule* module = appModule();
  // High is the setting assumed without an application module.
  return module != nullptr ? module->getFinishingSequenceFrequency() : static_cast<unsigned char>(kHigh);
}

const CharacterStatsBlueprint* blueprintOf(GameObject* p_Object)
{
  const CharacterStatsComponent* stats = p_Object != nullptr ? p_Object->findComponent<CharacterStatsComponent>() : nullptr;
  return stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
}

bool hasBlueprintFlag(GameObject* p_Object, uint32_t p_Flag)
{
  const CharacterStatsBlueprint* blueprint = blueprintOf(p_Object);
  return blueprint != nullptr && (blueprint->getBlueprintFlags() & p_Flag) != 0u;
}

// What cutting the limb off yields: the scripted rules' drops for the body part, else the
// item the victim's initial loot names.
Tessel::Core::FixedArray<ItemType*, unsigned int, 3> limbLoot(const CombatGearPieceComponent& p_Piece, GameObject& p_Victim)
{
  Tessel::Core::FixedArray<ItemType*, unsigned int, 3> loot;
  HardCodedGameplay::collectBodyPartLootItems(&p_Piece, loot);
  const InventoryComponent* inventory = p_Victim.findComponent<InventoryComponent>();
  // The initial loot is a fallback, used when the scripted rules gave nothing.
  if (loot.empty() && inventory != nullptr && inventory->getInitialLootTypeName().valid())
  {
    if (ItemType* initial = ItemTypeManager::getInstance()->getByName(inventory->getInitialLootTypeName()))
      loot.push_back(initial);
  }
  return loot;
}

// The limbs whose cloth follows the bones once the finisher cut them off.
std::vector<Name32> hiddenLimbs(Name32 p_Limb)
{
  if (p_Limb == kHead || p_Limb == kArmLeft || p_Limb == kArmRight || p_Limb == kLegLeft || p_Limb == kLegRight)
    return {p_Limb};
  // Losing the upper body takes the head and both arms along. The lower body and unknown names
  // give an empty list, which the caller skips.
  if (p_Limb == kUpperBody)
    return {kHead, kArmLeft, kArmRight};
  return {};
}
} // namespace

NextMainGameState::FinisherSequenceNames NextMainGameState::getHumanoidFinisherNames(Name32 p_Selector, Name32 p_MainHandType,
                                                                                     Name32 p_Limb, bool p_Success)
{
  // Selector "hero_hand2" with the head gives "Finisher_as_hand2_head_camera", and likewise for
  // attacker and target. The failure names leave the limb out: "Finisher_as_hand2_fail_attacker".
  // Each failure name is checked on its own, so one can be replaced while the other keeps the limb
  // version.
  const std::string prefix = "Finisher_as_" + selectorPart(p_Selector, p_MainHandType, true);
  const std::string withLimb = prefix + limbPart(p_Limb);
  FinisherSequenceNames names;
  names.camera = withLimb + "camera";
  names.attacker = withLimb + "attacker";
  names.target = withLimb + "target";
  if (!p_Success)
  {
    // A failure sequence the game data lacks falls back to the success animation.
    if (isRegistered(prefix + "fail_attacker"))
      names.attacker = prefix + "fail_attacker";
    if (isRegistered(prefix + "fail_target"))
      names.target = prefix + "fail_target";
  }
  return names;
}

// No target name is set here, because the victim's sequence comes from its blueprint.
NextMainGameState::FinisherSequenceNames NextMainGameState::getWeakpointFinisherNames(Name32 p_Selector)
{
  const std::string prefix = "FINISHER_as_" + selectorPart(p_Selector, Name32(), false);
  FinisherSequenceNames names;
  names.attacker = prefix + "generic_attacker";
  names.camera = prefix + "generic_camera";
  return names;
}

void NextMainGameState::activateFinisher()
{
  if (getLockedTarget() == nullptr || !isFinisherAvailable())
    return;
  m_FinisherStopwatch = -1.0f;
  // Both paths unlock the target before they return, so this copy is what leads back to the victim
  // afterwards.
  m_FinisherVictim = m_LockedTarget;
  const bool ran = m_FinishableGearPiece.getLive() != nullptr ? activateAttackSkillWeakpointFinisher() : activateAttackSkillHumanoidFinisher();
  if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
    marker->setRingProgress(false, 0.0f);
  else
    logSkippedStep("the finisher ring", "No enemy marker");
  if (ran)
  {
    NodeComponent* victimNode = m_FinisherVictim.getLive();
    GameObject* victim = victimNode != nullptr ? victimNode->getGameObject() : nullptr;
    // Damage over time is cancelled so that it does not go on working on the victim during the
    // sequence.
    if (CharacterStatsComponent* victimStats = victim != nullptr ? victim->findComponent<CharacterStatsComponent>() : nullptr)
      victimStats->cancelDamageOverTime();
    if (m_PlayerObject != nullptr)
      m_FinisherGroundPosition = m_PlayerObject->getWorldPosition();
    TimedActionSequenceManager::getInstance()->playActionSequence(kFinisherStartSequence, nullptr, 0u);
    if (Globals::inputSystem != nullptr)
    {
      // Camera and hit-zone input go off only when a finisher really ran; a failed start leaves
      // the player's controls as they were.
      Globals::inputSystem->setActionIdCategoryEnabled(kCameraCategory, false);
      Globals::inputSystem->setActionIdCategoryEnabled(kHitZoneCategory, false);
    }
    // The cached decisions belong to the moment before this finisher, so later ones have to be
    // made afresh.
    m_EnemyInfo.clear();
    // isFinisherSequencePlaying adds this flag again once it sees that the sequence is over.
    if (ActorControllerComponent* controller = actor())
      controller->removeActorFlags(kActorFlagOutsideFinisher);
    const HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
    if (gameplay != nullptr && gameplay->getImplantFinisherInjectable())
      tryChargeInjectable(0, false, false, true, false);
    const VantrelAppModule* module = appModule();
    if (module != nullptr && module->getAutoSwitchLockOn() && !isAnyListedQuestChecklistItemDone())
    {
      m_AutoLockDelay = 0.5f;
      m_AutoLockRange = 1000.0f;
    }
  }
  // A target still locked at this point has its limb memory reset to a default entry; the entry
  // itself remains.
  if (GameObject* still = getLockedTarget())
    m_TargetLimbMemory[still->getName()] = TargetLimbMemoryEntry();
  TutorialHints::fadeOutHintOverlay();
  if (LevelManager::getInstance()->getMainLevelName() != kTutorialLevel)
  {
    if (VantrelAppModule* module = appModule())
      module->hideTutorialText();
  }
  // isFinisherSequencePlaying sets this again from the lock state as soon as no sequence is
  // running.
  Level::ms_SyncCCTsEarly = false;
}

// Picks the limb and whether cutting it off succeeds. An aimed zone with a gear piece wins;
// otherwise the pieces are drawn by weight, or by damage when no piece has a weight. Returns false
// without a target or when no limb could be chosen.
bool NextMainGameState::decideFinisherLimb(Name32& p_Limb, bool& p_LootUnflagged, bool& p_LootMissing, bool& p_Success)
{
  GameObject* victim = getLockedTarget();
  if (victim == nullptr)
    return false;
  // Such a victim needs no limb: success is set and p_Limb stays as the caller passed it.
  if (hasBlueprintFlag(victim, kBlueprintSpecialFinisher))
  {
    p_Success = true;
    return true;
  }
  // A limb index outside 0 to 8 gives an empty name, which stands for no aimed zone.
  const Name32 zoneName = m_TargetLimb >= 0 && m_TargetLimb < 9 ? CombatHelper::kBodyPartNames[m_TargetLimb] : Name32();
  struct Candidate
  {
    GameObject* object;
    float cumulativeDamage;
    float cumulativeWeight;
  };
  std::vector<Candidate> candidates;
  float damage = 0.0f;
  float weight = 0.0f;
  GameObject* chosen = nullptr;
  // Finding the aimed piece ends the loop, since the sums are then no longer needed.
  for (uint32_t i = 0u; i < victim->getChildCount() && chosen == nullptr; ++i)
  {
    GameObject* child = victim->getChildByIndex(i);
    const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
    if (piece == nullptr)
      continue;
    if (child->getNameAsChild() == zoneName)
      chosen = child;
    else if (child->getNameAsChild() != kLowerBody)
    {
      // Each candidate stores the running sums up to and including itself, so one random number
      // can be compared against them in order.
      damage += 1.0f - piece->getDurability();
      weight += static_cast<float>(piece->m_FinisherWeight);
      // Pieces beyond the candidates held still count in the sums.
      if (candidates.size() < kMaxLimbCandidates)
        candidates.push_back({child, damage, weight});
    }
  }
  if (chosen == nullptr)
  {
    if (weight != 0.0f)
    {
      // Weights of 1, 3 and 2 give sums of 1, 4 and 6. A draw of 2.5 passes the first and picks
      // the second, whose chance is 3 in 6.
      const float r = draw(weight);
      for (const Candidate& candidate : candidates)
      {
        if (r <= candidate.cumulativeWeight)
        {
          chosen = candidate.object;
          break;
        }
      }
    }
    else if (!candidates.empty())
    {
      // Durabilities of 1.0, 0.6 and 0.9 give sums of 0, 0.4 and 0.5, so a draw of 0.45 picks the
      // third piece.
      const float r = draw(candidates.back().cumulativeDamage);
      for (const Candidate& candidate : candidates)
      {
        // The second test keeps a draw of 0 from picking an undamaged piece at the front. If no
        // piece is damaged, none is chosen and the method returns false.
        if (r <= candidate.cumulativeDamage && candidate.cumulativeDamage > 0.0f)
        {
          chosen = candidate.object;
          break;
        }
      }
    }
  }
  if (chosen == nullptr)
    return false;
  const CombatGearPieceComponent* piece = chosen->findComponent<CombatGearPieceComponent>();
  p_Limb = chosen->getNameAsChild();
  // The loop below only adds to both flags, so they have to start cleared. A limb without loot
  // leaves them false, which rules out the cinematic at low and high frequency unless the
  // detention centre rule grants it.
  p_LootUnflagged = false;
  p_LootMissing = false;
  const InventoryComponent* inventory = m_Inventory.getLive();
  for (const ItemType* loot : limbLoot(*piece, *victim))
  {
    // One unflagged item is enough for the first flag and one the player lacks for the second;
    // they need not be the same item.
    p_LootUnflagged |= (loot->getItemFlags() & kLootTypeFlag) == 0u;
    // A plan counts as owned once the player holds what it builds.
    if (const ItemDataConstructionPlan* plan = ItemDataConstructionPlan::of(loot))
      p_LootMissing |= inventory == nullptr || !inventory->getItem(plan->getDesc().ItemTypeName).isValid();
    else
      p_LootMissing |= inventory == nullptr || !inventory->hasItem(loot);
  }
  const Quest* developerQuest = QuestManager::getInstance()->getByName(kDeveloperQuest);
  // The order sets the priority: the blueprint's guaranteed success and the finished developer
  // entry both override a piece that is marked as never severed.
  if (hasBlueprintFlag(victim, kBlueprintAlwaysSucceeds))
    p_Success = true;
  else if (developerQuest != nullptr && developerQuest->hasChecklistItem(kAlwaysSeverItem) && developerQuest->isDone(kAlwaysSeverItem))
    p_Success = true;
  else if ((piece->getStateFlags() & kPieceNeverSevered) != 0u)
    p_Success = false;
  else
  {
    const CharacterStatsComponent* victimStats = victim->findComponent<CharacterStatsComponent>();
    const float health = victimStats != nullptr ? victimStats->getHealth() : 0.0f;
    // A durability of 0.4 gives 0.6. Counters of 2, 1 and 1 add 0.33 times 2/4, making 0.765. At a
    // health of 0.1 the draw runs up to 0.9, so about 85 percent succeed.
    float chance = 1.0f - piece->getDurability();
    // The victim's combat history adds up to a third to the chance.
    if (const ActorControllerComponent* victimActor = victim->findComponent<ActorControllerComponent>())
    {
      const int32_t* counters = victimActor->m_FinisherChanceCounters;
      const int32_t sum = counters[0] + counters[1] + counters[2];
      // With all three counters at zero there is no history, and the test avoids dividing by zero.
      if (sum > 0)
        chance += 0.33f * static_cast<float>(counters[0]) / static_cast<float>(sum);
    }
    // The lower bound keeps the draw's range from turning negative when health is above 1.
    p_Success = chance >= draw(std::max(0.0f, 1.0f - health));
  }
  return true;
}

bool NextMainGameState::activateAttackSkillHumanoidFinisher()
{
  GameObject* victim = getLockedTarget();
  ActorControllerComponent* controller = actor();
  if (victim == nullptr || controller == nullptr || m_PlayerObject == nullptr)
    return false;
  const uint32_t actorState = controller->getActorState();
  // Limb finishers start from actor states 0, 1 and 9 alone; in other states nothing has been
  // changed yet.
  if (actorState != 0u && actorState != 1u && actorState != 9u)
    return false;
  FinisherDecision decision;
  bool decided = true;
  if (m_DecideFinisherOnActivation)
    decided = decideFinisherLimb(decision.zoneName, decision.lootUnflagged, decision.lootMissing, decision.mayBeSevered);
  else
  {
    const auto found = m_EnemyInfo.find(victim);
    // The cached decision starts a finisher only if the limb may be severed. A decision made on
    // the spot has no such condition and can play the failure sequences.
    if (found == m_EnemyInfo.end() || !found->second.mayBeSevered)
      return false;
    decision = found->second;
  }
  if (decided)
  {
    if (GenericDataComponent* data = genericData())
    {
      data->setBoolVariable(kVictimVariable, false);
      data->setBoolVariable(kSuccessVariable, decision.mayBeSevered);
    }
    if (PhysicsRagdollSimulationManager* ragdolls = PhysicsRagdollSimulationManager::getInstancePtr())
      ragdolls->setDelayedFlag(decision.mayBeSevered);
    m_RagdollFlagTimer = 10.0f;
    if (decision.zoneName != kNoLimb)
    {
      const CombatGearComponent* gear = m_CombatGear.getLive();
      const ItemType* mainHand = gear != nullptr ? gear->getEquippedWeaponItemType(0u) : nullptr;
      const FinisherSequenceNames names = getHumanoidFinisherNames(controller->getSkillSelectorName(),
                                                                   mainHand != nullptr ? mainHand->getName() : Name32(),
                                                                   decision.zoneName, decision.mayBeSevered);
      const unsigned char frequency = finishingFrequency();
      // The cinematic needs both characters at nearly the same height: a difference of 15 passes
      // and one of 20 does not.
      const bool near = frequency != kOff && std::abs(m_PlayerObject->getWorldPosition().y - victim->getWorldPosition().y) < 20.0f &&
                        !hasBlueprintFlag(victim, 0x2000u);
      // Probed even when the cinematic is already ruled out, because the detention centre rule
      // below needs the result too.
      const bool cameraSpaceFree = probeFinisherCameraSpace();
      bool cinematic = near && cameraSpaceFree;
      if (frequency == kLow)
        cinematic = cinematic && decision.lootUnflagged && decision.lootMissing;
      else if (frequency == kHigh)
        cinematic = cinematic && decision.lootUnflagged;
      // This comes after the frequency rules because it can still turn a refused cinematic into a
      // shown one.
      cinematic = applyDetentionCenterFinisherRule(decision.zoneName, *victim, cinematic, cameraSpaceFree, frequency == kOff);
      HardCodedGameplay::applyTimeDilation(this, glm::vec3(0.02f, 0.0033f, 1.0f));
      if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
        rules->setFinishingSequenceEnabled(cinematic);
      if (cinematic)
      {
        // A failed cut has no camera sequence of its own, even when the cinematic is on.
        if (decision.mayBeSevered && isRegistered(names.camera))
          play(names.camera, m_PlayerObject);
      }
      else if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
        gameplay->m_PostFinisherValue = 5.0f;
      // Name and instance have to be set together: isFinisherSequencePlaying treats the finisher
      // as over when the playing instance has another name.
      m_FinisherSequenceName = Name32(names.attacker.c_str());
      m_FinisherSequence = play(names.attacker, m_PlayerObject);
      m_FinisherGroundPosition = m_PlayerObject->getWorldPosition();
      std::string target = names.target;
      const CharacterStatsBlueprint* blueprint = blueprintOf(victim);
      // A victim type with its own animation adds its suffix after an underscore, so the name ends
      // in "target_" plus the suffix; this applies to failure names as well.
      if (blueprint != nullptr && blueprint->m_FinisherSequenceSuffix.valid())
        target += "_" + std::string(blueprint->m_FinisherSequenceSuffix.toString().c_str());
      if (CharacterStatsComponent* victimStats = victim->findComponent<CharacterStatsComponent>())
        victimStats->setHealthRegenerationEnabled(false);
      if (ActorControllerComponent* victimActor = victim->findComponent<ActorControllerComponent>())
        victimActor->addActorFlags(kActorFlagFinisherVictim);
      play(target, victim);
      m_CountdownB = 1.0f;
      if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
      {
        // The arguments live on the stack and are valid just for the duration of this call.
        const ObjectEventArgs victimArgs(victim, victim, 0u);
        gameplay->onEventFadeOutWeaponEffects(&victimArgs);
      }
      SkillManager::getInstance()->deletePassiveSkillInstances(victim);
      if (OnlineStatistics* statistics = OnlineStatistics::getInstancePtr())
        statistics->countKill(true, decision.zoneName);
      setFinisherTarget(victim->getComponent<CharacterStatsComponent>());
      // A limb finisher goes for no weak point: an earlier one's piece must not steer its alignment.
      m_FinisherGearPiece = nullptr;
      // A breakable piece the victim carries breaks apart with the finish.
      if (const AttachToBoneComponent* attached = victim->findComponent<AttachToBoneComponent>())
      {
        GameObject* breakable = attached->getAttachedObjectByName(kBreakableAttachment);
        if (ApexDestructibleComponent* destructible = breakable != nullptr ? breakable->findComponent<ApexDestructibleComponent>() : nullptr)
          destructible->setApexDestructibleFlags(2u);
      }
    }
  }
  HardCodedGameplay* scripted = HardCodedGameplay::getInstancePtr();
  // Cloth is rebound only for a limb that really comes off; after a failed cut it stays as it is.
  if (decision.mayBeSevered && scripted != nullptr)
  {
    const std::vector<Name32> limbs = hiddenLimbs(decision.zoneName);
    if (!limbs.empty())
      scripted->setClothBoneTransformSource(victim, limbs.data(), static_cast<uint32_t>(limbs.size()));
  }
  // The hit filter reads this one timer, so the player stays untouchable while the kill plays out.
  m_HitImmunityTimer = 0.75f;
  SoundSystem::playUISound(kFinisherSound, false);
  if (scripted != nullptr)
    scripted->setBoundingSphereSizeHints(victim);
  // Unlocking is the last step, after everything that works on the victim.
  unlockTarget(true);
  return true;
}

bool NextMainGameState::activateAttackSkillWeakpointFinisher()
{
  GameObject* victim = getLockedTarget();
  CombatGearPieceComponent* weakPoint = m_FinishableGearPiece.getLive();
  const ActorControllerComponent* controller = actor();
  if (victim == nullptr || weakPoint == nullptr || controller == nullptr || m_PlayerObject == nullptr)
    return false;
  // The victim's own skills and movement are stopped first, so that they do not run on into the
  // finisher.
  if (ActorControllerComponent* victimActor = victim->findComponent<ActorControllerComponent>())
  {
    victimActor->deactivateActiveSkills();
    victimActor->stop(true, true);
  }
  const FinisherSequenceNames names = getWeakpointFinisherNames(controller->getSkillSelectorName());
  const unsigned char frequency = finishingFrequency();
  // The draw is made for low and high only, so off and always use up no random number.
  bool cinematic = frequency == kAlways || (frequency == kLow && draw(1.0f) <= 0.33f) || (frequency == kHigh && draw(1.0f) <= 0.66f);
  // The blueprint can force the cinematic, even when the frequency is off or the draw failed.
  if (!cinematic && hasBlueprintFlag(victim, kBlueprintWeakpointCinematic))
    cinematic = true;
  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
        rules->setFinishingSequenceEnabled(cinematic);
  if (isRegistered(names.camera))
    play(names.camera, m_PlayerObject);
  m_FinisherSequenceName = Name32(names.attacker.c_str());
  m_FinisherSequence = play(names.attacker, m_PlayerObject);
  const CharacterStatsBlueprint* blueprint = blueprintOf(victim);
  // The victim's sequence is optional; a blueprint without one, or with a name that is not
  // registered, leaves the victim without an animation from here.
  if (blueprint != nullptr && blueprint->m_WeakpointFinishSequence.valid() &&
      TimedActionSequenceManager::getInstance()->getByName(blueprint->m_WeakpointFinishSequence) != nullptr)
    TimedActionSequenceManager::getInstance()->playActionSequence(blueprint->m_WeakpointFinishSequence, victim, 0u);
  setFinisherTarget(victim->getComponent<CharacterStatsComponent>());
  // Kept past the unlock below, which lets go of the aimed piece: the finisher's own track lines
  // the player up with this weak point while it plays.
  m_FinisherGearPiece = m_FinishableGearPiece;
  m_CountdownB = 1.0f;
  // The weak point's own finish runs once: its event is spent with the finisher.
  const Name32 finishedEvent = weakPoint->getWeakpointFinishedEventName();
  GameObject* weakPointObject = weakPoint->getGameObject();
  if (weakPointObject != nullptr && finishedEvent.valid())
    weakPointObject->fireEvent(finishedEvent, nullptr);
  // A handler of the event may have taken the piece away.
  if (CombatGearPieceComponent* spent = m_FinishableGearPiece.getLive())
  {
    spent->setWeakpointFinishedEventName(Name32::Blank);
    spent->m_WeakpointFinishedValue = 0u;
  }
  // A weak-point kill is counted without a limb, whereas the limb path passes true and the zone.
  if (OnlineStatistics* statistics = OnlineStatistics::getInstancePtr())
    statistics->countKill(false, Name32());
  // Limb choice and aimed zone go back to 0, so this victim's selection does not carry over to the
  // next target.
  m_TargetLimb = 0;
  m_AimedHitZone = 0;
  unlockTarget(true);
  return true;
}
} // namespace Vantrel
