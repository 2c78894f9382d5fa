// The two finishing moves on the locked enemy: the humanoid finisher, whose timed action
// sequences show one body part cut off (chosen, with the loot and the success, right before it
// starts), and the weak-point finisher against one finishable gear piece. The finishing hints
// mark the chosen body part and fly the marks of the other damaged parts into it.

#include "VTMainGameState.h"

#include "VTDamageEntry.h"
#include "VTGameObjectNames.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreLootTypeManager.h"
#include "TesselCoreModel.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePhysicsRagdollSimulationManager.h"
#include "TesselCoreSkeleton.h"
#include "TesselCoreSkillManager.h"
#include "TesselMath2Util.h"
#include "TesselUI3DShape.h"
#include "VTApplicationModule.h"
#include "VTDroneModuleItemData.h"
#include "VTGameplay.h"
#include "VTUIEnemyMarker.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <string>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kRollAlias(0xEF1DC8FDu);
const Name32 kVictimVariable(0xEAEC1E17u);
const Name32 kSuccessVariable(0xDB46D7AAu);
// A body part with this name takes the short path in activateAttackSkillHumanoidFinisher: the
// enemy is recorded as the finisher's target, but no time dilation, sequences or delayed damage
// time are set up.
const Name32 kNoBodyPart(0x2FE74FC1u);
const Name32 kUnlockableTargetSequence(0x8212BCFEu);
const Name32 kFinisherClock(0x36A2AA21u);
const Name32 kLevelUpReactionSkill(0x7FE76EB6u);
const Name32 kDoublingBlueprint(0x41EE6F5Du);
const Name32 kHintSequence("GUI_finishing_hint_bodypart3D");
const Name32 kHead("head");
const Name32 kLegLeft(0x35FFC47Bu);
const Name32 kLegRight(0x35FFC481u);
const Name32 kArmLeft(0xAAA4A629u);
const Name32 kArmRight(0xAAA4A62Fu);
// The hit zone code tests the same 0x200 bit as kBlueprintGearPieceFinisher. Here it makes
// evaluateFinisherTarget refuse the enemy; there it lets canPerformWeakpointFinisher decide
// instead of canFinishTarget. Change both constants together.
constexpr uint32_t kBlueprintNotFinishable = 0x200u;
constexpr uint32_t kBlueprintAlwaysSucceeds = 0x80u;
constexpr uint32_t kActorFlagFinisherVictim = 0x4000u;
constexpr uint16_t kNoBone = 0xFFFFu;
constexpr const char* kFunction = "Vantrel::MainGameState::activateAttackSkillHumanoidFinisher";

// Turns the player's skill selector into the hand part of a sequence name by rebuilding the ten
// known selector names and comparing them. hero_hand3 gives "hand3_" and hero_mounted2 gives
// "mounted2_". The trailing underscore belongs to the token, so an unknown selector yields an
// empty string and the name closes up without a gap.
std::string handToken(Name32 p_Selector)
{
  for (int hand = 1; hand <= 6; ++hand)
  {
    if (p_Selector == Name32(("hero_hand" + std::to_string(hand)).c_str()))
      return "hand" + std::to_string(hand) + "_";
  }
  for (int mounted = 1; mounted <= 4; ++mounted)
  {
    if (p_Selector == Name32(("hero_mounted" + std::to_string(mounted)).c_str()))
      return "mounted" + std::to_string(mounted) + "_";
  }
  return "";
}

// Gives the body part of a sequence name, again with its own underscore. Upper and lower body
// share one token, so they share sequences as well; any other name gives an empty string.
std::string bodyToken(Name32 p_BodyPart)
{
  if (p_BodyPart == kHead)
    return "head_";
  if (p_BodyPart == kLegLeft)
    return "legL_";
  if (p_BodyPart == kLegRight)
    return "legR_";
  if (p_BodyPart == kArmLeft)
    return "armL_";
  if (p_BodyPart == kArmRight)
    return "armR_";
  if (p_BodyPart == kUpperBody || p_BodyPart == kLowerBody)
    return "upperbody_";
  return "";
}

bool hasSequence(const std::string& p_Name) { return TimedActionSequenceManager::getInstance()->getByName(Name32(p_Name.c_str())) != nullptr; }

TimedActionSequenceInstance* play(const std::string& p_Name, GameObject* p_Object)
{
  return TimedActionSequenceManager::getInstance()->playActionSequence(Name32(p_Name.c_str()), p_Object, 0u);
}

// Accepts a null object and an object without stats; both give null, so callers need a single
// test.
const CharacterStatsBlueprint* blueprintOf(const GameObject* p_Object)
{
  const CharacterStatsComponent* stats = p_Object != nullptr ? p_Object->findComponent<CharacterStatsComponent>() : nullptr;
  return stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
}

// An object without a blueprint has no flags, so the answer is false rather than an error.
bool hasBlueprintFlag(const GameObject* p_Object, uint32_t p_Flag)
{
  const CharacterStatsBlueprint* blueprint = blueprintOf(p_Object);
  return blueprint != nullptr && (blueprint->getBlueprintFlags() & p_Flag) != 0u;
}

// The line comes in as a parameter so that __LINE__ expands where the message is raised, not in
// here. The function name in the log is fixed, so calling this from another method would mislabel
// the entry.
void logFinisher(int p_Line, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, kFunction, p_Line, 1, p_Text);
}

// The bone's reference position of the skeleton's data through the object's world matrix.
glm::vec3 boneReferenceWorldPosition(GameObject& p_Object, uint16_t p_Bone)
{
  ModelComponent* model = p_Object.findComponent<ModelComponent>();
  const Skeleton* skeleton = model != nullptr ? model->getSkeleton() : nullptr;
  // A missing skeleton or a bone index past its end leaves the reference at zero, which the matrix
  // below turns into the object's own world position.
  const glm::vec3 reference = skeleton != nullptr && p_Bone < skeleton->getBoneCount() ? skeleton->getBonePosition(p_Bone) : glm::vec3(0.0f);
  // Read from right to left: the point is scaled, then rotated, then moved. Another order would
  // scale or turn the object's position as well.
  const glm::mat4 world = glm::translate(glm::mat4(1.0f), p_Object.getWorldPosition()) * glm::mat4_cast(p_Object.getWorldOrientation()) *
                          glm::scale(glm::mat4(1.0f), p_Object.getScale());
  const glm::vec4 point = world * glm::vec4(reference, 1.0f);
  return glm::vec3(point) / point.w;
}

void hideHints(FixedArray<MainGameState::FinishingHintEntry, uint8_t, 6>& p_Hints)
{
  // Shapes must be hidden before the array is cleared, because the entries hold the pointers used
  // to reach them. Hints built without a marker sheet carry a null shape.
  for (uint8_t i = 0u; i < p_Hints.size(); ++i)
  {
    if (p_Hints[i].shape != nullptr)
      p_Hints[i].shape->setVisible(false);
  }
  p_Hints.clear();
}

// The loot table of a gear piece's object, in order: its last weapon and its last plan's item.
void scanLoot(const GameObject& p_Piece, Name32* p_Weapon, Name32& p_Plan)
{
  // Both outputs keep what the caller put in them unless a matching item is found, and a later
  // match overwrites an earlier one. A null p_Weapon means that the caller wants the plan alone.
  const InventoryComponent* inventory = p_Piece.findComponent<InventoryComponent>();
  const LootType* loot = inventory != nullptr ? LootTypeManager::getInstance()->getByName(inventory->getInitialLootTypeName()) : nullptr;
  if (loot == nullptr)
    return;
  for (const LootTypeItem& item : loot->getItems())
  {
    const ItemType* type = ItemTypeManager::getInstance()->getByName(item.getLootItemTypeName());
    if (type == nullptr)
      continue;
    if (p_Weapon != nullptr && type->isWeapon())
      *p_Weapon = type->getName();
    // What is stored is the name of the item the plan builds, not the plan's own name, because the
    // loot choice later asks whether the player already has that item.
    if (const ItemDataConstructionPlan* plan = ItemDataConstructionPlan::of(type))
      p_Plan = plan->getDesc().ItemTypeName;
  }
}
} // namespace

// Starts the finisher in a fixed order: checks that leave everything unchanged, the choice of body
// part, loot and success, the sequences, and then the release of the lock. The choice reads the
// locked target and therefore has to come before unlockTarget. False is returned by the early
// checks alone; when evaluateFinisherTarget refuses, the lock release and the timers below still
// run.
bool MainGameState::activateAttackSkillHumanoidFinisher()
{
  // Kept in a local because the lock is given up further down, while the enemy is needed as the
  // sequence's object and as m_FinisherTarget.
  GameObject* enemy = getLockedTarget();
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor == nullptr)
    return false;
  // A running skill with the roll's cooldown alias blocks the finisher. Both pointers are tested
  // because an instance may come without a skill.
  const SkillInstance* running = actor->getCurrentSkillInstance();
  if (running != nullptr && running->getSkill() != nullptr && running->getSkill()->_getCooldownAlias() == kRollAlias)
    return false;
  const uint32_t actorState = actor->getActorState();
  if (actorState != 0u && actorState != 1u && actorState != 9u)
    return false;
  Name32 bodyPart;
  Name32 loot;
  bool success = false;
  if (evaluateFinisherTarget(bodyPart, loot, success))
  {
    if (GenericDataComponent* data = m_PlayerGenericData.getLive())
    {
      data->setBoolVariable(kVictimVariable, false);
      data->setBoolVariable(kSuccessVariable, success);
    }
    // The hint is queued by a failed attempt, and not again once m_HintAShown is set.
    if (!success && !m_HintAShown)
      m_HintAPending = true;
    if (PhysicsRagdollSimulationManager* ragdolls = PhysicsRagdollSimulationManager::getInstancePtr())
      ragdolls->setDelayedFlag(success);
    m_RagdollRestoreTimer = 10.0f;
    // May be an empty name: the chosen piece can offer neither a weapon nor a plan.
    m_FinisherLootItem = loot;
    const std::string hand = handToken(actor->getSkillSelectorName());
    const std::string body = bodyToken(bodyPart);
    if (bodyPart == kNoBodyPart)
      m_FinisherTarget = enemy;
    else
    {
      HardCodedGameplay::applyTimeDilation(this, glm::vec3(0.02f, 0.0033f, 1.0f));
      std::string attacker;
      std::string target;
      if (!success)
      {
        // With hand token "hand2_" this gives "Finisher_as_hand2_fail_attacker". The failure
        // sequences are optional: a missing attacker or target falls back, independently of the
        // other, to the one for the body part, such as "Finisher_as_hand2_head_attacker".
        attacker = "Finisher_as_" + hand + "fail_attacker";
        target = "Finisher_as_" + hand + "fail_target";
        if (!hasSequence(attacker))
          attacker.clear();
      }
      if (attacker.empty())
        attacker = "Finisher_as_" + hand + body + "attacker";
      // An empty target means success, since the failure branch fills it in. The same line thus
      // covers both a success and a missing failure sequence.
      if (target.empty() || !hasSequence(target))
        target = "Finisher_as_" + hand + body + "target";
      if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
        rules->setFinishingSequenceEnabled(true);
      const std::string camera = "Finisher_as_" + hand + body + "camera";
      // The camera sequence needs both a successful outcome and an existing sequence. Otherwise
      // m_FinisherCameraSequence keeps its former value.
      if (success && hasSequence(camera))
      {
        logFinisher(__LINE__, "Activating CAMERA sequence");
        m_FinisherCameraSequence = play(camera, m_Player);
      }
      else
        logFinisher(__LINE__, "NOT Activating CAMERA sequence");
      play(attacker, m_Player);
      if (CharacterStatsComponent* enemyStats = enemy != nullptr ? enemy->findComponent<CharacterStatsComponent>() : nullptr)
      {
        if (!enemyStats->getLockable())
          TimedActionSequenceManager::getInstance()->playActionSequence(kUnlockableTargetSequence, enemy, 0u);
        const CharacterStatsBlueprint* blueprint = enemyStats->getCharacterStatsBlueprint();
        // The suffix is added after the fallback above has settled the name, so it extends the
        // failure name as well as the body part name. An enemy with a suffix therefore needs
        // target sequences under the extended names.
        if (blueprint != nullptr && blueprint->m_FinisherSequenceSuffix.valid())
          target += "_" + std::string(blueprint->m_FinisherSequenceSuffix.toString().c_str());
        // Regeneration is switched off so that the enemy's health does not climb back while the
        // sequences play.
        enemyStats->setHealthRegenerationEnabled(false);
      }
      if (ActorControllerComponent* enemyActor = enemy != nullptr ? enemy->findComponent<ActorControllerComponent>() : nullptr)
        enemyActor->addActorFlags(kActorFlagFinisherVictim);
      play(target, enemy);
      m_DelayedDamageTime = 1.0f;
      if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
      {
        // The arguments live on the stack for this one call, so a handler must not keep the
        // pointer.
        const ObjectEventArgs fadeArgs(enemy, enemy, 0u);
        gameplay->onEventFadeOutWeaponEffects(&fadeArgs);
      }
      // evaluateFinisherTarget has just rebuilt and shown the hints as a side effect, so they are
      // hidden here, after the choice and not before it.
      hideHints(m_FinishingHints);
      // The lock is read again instead of reusing enemy, since the sequences and the event above
      // run other code first. If the lock is gone by now, the clock and passive skills are left
      // alone.
      if (GameObject* still = getLockedTarget())
      {
        m_LockedTargetNode = still->getComponent<NodeComponent>();
        if (still->getClockName() != kFinisherClock)
          still->setClockName(kFinisherClock);
        SkillManager::getInstance()->deletePassiveSkillInstances(still);
      }
      m_FinisherTarget = enemy;
    }
  }
  // Has to follow everything that reads the lock, above all evaluateFinisherTarget and the block
  // that changes the enemy's clock.
  unlockTarget(true, false, false, true);
  // The more level-ups the experience pays for, the likelier the player's reaction.
  const HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  const int32_t levelUps = gameplay != nullptr ? gameplay->getAvailableLevelUps() : 0;
  // Each level-up adds a fifth: three give a chance of 0.6, five or more make the reaction
  // practically certain, and with none the comparison against zero fails.
  if (Tessel::Math2::Util::randomFloat(0.0f, 1.0f) < 0.2f * static_cast<float>(levelUps))
  {
    // Cancelling first lets a reaction that is still running start over.
    actor->cancelSkill(kLevelUpReactionSkill);
    actor->activateSkill(kLevelUpReactionSkill, false, Name32(), 0u, Name32(), 1.0f, 1.0f, nullptr);
  }
  m_FinisherActive = true;
  m_FinisherActiveTimer = 0.0f;
  m_PostFinisherTimer = 0.65f;
  const Application* application = Application::getInstancePtr();
  const auto* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (module != nullptr && module->getAutoSwitchLockOn())
    m_AutoTargetTimer = 0.5f;
  m_StateFlags &= ~kKeyFlagBlock;
  return true;
}

// Finishes a weak point without any roll for success. All refusals come before the first change,
// so a false result leaves the enemy's skills, the sequences and the finisher state as they were.
// Unlike the humanoid finisher, this method does not call unlockTarget.
bool MainGameState::activateWeakpointFinisher()
{
  GameObject* enemy = getLockedTarget();
  if (enemy == nullptr || !canPerformWeakpointFinisher(enemy))
    return false;
  // m_WeakpointTarget refers to a general component, so the cast both narrows it and rejects a
  // target that is no gear piece. A dead reference gives null and ends here too.
  auto* weakPoint = dynamic_cast<CombatGearPieceComponent*>(m_WeakpointTarget.getLive());
  const ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (weakPoint == nullptr || actor == nullptr)
    return false;
  // The enemy's skills and movement are stopped before its finishing sequence starts, so that they
  // do not run against it.
  if (ActorControllerComponent* enemyActor = enemy->findComponent<ActorControllerComponent>())
  {
    enemyActor->deactivateSkills(false);
    enemyActor->stop(true, true);
  }
  const std::string hand = handToken(actor->getSkillSelectorName());
  // No body part enters the name: hand token "hand1_" gives "FINISHER_as_hand1_generic_attacker".
  // The enemy's side comes from its blueprint instead, and is left out if the blueprint names no
  // existing sequence.
  const std::string attacker = "FINISHER_as_" + hand + "generic_attacker";
  const std::string camera = "FINISHER_as_" + hand + "generic_camera";
  const CharacterStatsBlueprint* blueprint = blueprintOf(enemy);
  const Name32 enemySequence = blueprint != nullptr ? blueprint->m_WeakpointFinishSequence : Name32();
  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
    rules->setFinishingSequenceEnabled(true);
  if (hasSequence(camera))
    m_FinisherCameraSequence = play(camera, m_Player);
  play(attacker, m_Player);
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  if (enemySequence.valid() && sequences->getByName(enemySequence) != nullptr)
    sequences->playActionSequence(enemySequence, enemy, 0u);
  hideHints(m_FinishingHints);
  // The finisher state is complete before the event below is fired, so a handler already finds the
  // finisher active with its target set.
  m_FinisherTarget = enemy;
  m_FinisherActive = true;
  m_FinisherActiveTimer = 0.0f;
  // The weak point's own finish runs once: its event is spent with the finisher.
  const Name32 finished = weakPoint->getWeakpointFinishedEventName();
  if (GameObject* object = weakPoint->getGameObject(); object != nullptr && finished.valid())
    object->fireEvent(finished, nullptr);
  // A handler of the event may have taken the piece away.
  if (auto* spent = dynamic_cast<CombatGearPieceComponent*>(m_WeakpointTarget.getLive()))
  {
    // An empty name fails the valid() test above, so a later finisher on the same piece fires no
    // second event.
    spent->setWeakpointFinishedEventName(Name32());
    spent->m_WeakpointFinishedValue = 0u;
  }
  return true;
}

// Picks the body part, the loot and the outcome, and rebuilds the hints to match. Random draws are
// involved, so two calls on the same enemy can differ: the results must be carried along, not
// fetched again. It also changes the actor's closest target and, without valid aim input,
// m_TargetedHitZone.
bool MainGameState::evaluateFinisherTarget(Name32& p_BodyPart, Name32& p_Loot, bool& p_Success)
{
  GameObject* enemy = getLockedTarget();
  if (enemy != nullptr)
  {
    const CharacterStatsComponent* enemyStats = enemy->findComponent<CharacterStatsComponent>();
    if (hasBlueprintFlag(enemy, kBlueprintNotFinishable) || enemyStats == nullptr || enemyStats->getHealth() <= 0.0f)
      return false;
    ActorControllerComponent* actor = m_PlayerActorController.getLive();
    if (actor != nullptr)
      actor->setClosestTarget(enemy);
    // Without valid aim input the zone is picked afresh from the look direction. A result of zero
    // falls back to the zone remembered from earlier.
    if (!m_AimInputValid)
    {
      m_TargetedHitZone = pickHitZoneFromLook(true);
      if (m_TargetedHitZone == 0)
        m_TargetedHitZone = m_RememberedHitZone;
    }
    // At most ten candidates; the sums go on over the pieces that no longer fit.
    FixedArray<DamageEntry, uint8_t, 10> candidates;
    bool fallback = false;
    // Zones 1 to 8 index kHitZoneNames and mean that the player aimed at a part. Zero, or anything
    // outside that range, leaves the choice to the weighted draw below.
    if (m_TargetedHitZone > 0 && m_TargetedHitZone < 9)
    {
      const Name32 zone = kHitZoneNames[m_TargetedHitZone];
      for (uint32_t i = 0u; i < enemy->getChildCount(); ++i)
      {
        GameObject* child = enemy->getChildByIndex(i);
        const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
        if (piece == nullptr || child->getNameAsChild() != zone || candidates.size() == candidates.capacity())
          continue;
        DamageEntry entry{child->getNameAsChild(), piece->getItemTypeName(), Name32(), piece->getDurability(), 1.0f - piece->getDurability(), 0.0f};
        // The entry starts with the piece's own item type, and a weapon in its loot replaces that.
        // If several children carry the zone's name, the last one stored is used, because the
        // choice reads candidates.back().
        scanLoot(*child, &entry.m_ItemTypeName, entry.m_PlanItemName);
        candidates.push_back(entry);
      }
    }
    else
    {
      float damage = 0.0f;
      float weight = 0.0f;
      // The first pass takes pieces with a positive m_FinisherWeight. If it finds none, the second
      // takes them all regardless of weight. The lower body is left out of both.
      for (const bool weighted : {true, false})
      {
        damage = 0.0f;
        weight = 0.0f;
        for (uint32_t i = 0u; i < enemy->getChildCount(); ++i)
        {
          GameObject* child = enemy->getChildByIndex(i);
          const CombatGearPieceComponent* piece = child != nullptr ? child->findComponent<CombatGearPieceComponent>() : nullptr;
          if (piece == nullptr || child->getNameAsChild() == kLowerBody || (weighted && piece->m_FinisherWeight <= 0))
            continue;
          // Entries store running sums, not their own share. Weights 1 and 3 give sums 1 and 4, so
          // a draw of 2.5 lands on the second piece, which wins three times in four.
          damage += 1.0f - piece->getDurability();
          if (weighted)
            weight += static_cast<float>(piece->m_FinisherWeight);
          if (candidates.size() == candidates.capacity())
            continue;
          DamageEntry entry{child->getNameAsChild(), piece->getItemTypeName(), Name32(), piece->getDurability(), damage, weight};
          scanLoot(*child, nullptr, entry.m_PlanItemName);
          candidates.push_back(entry);
        }
        if (!candidates.empty())
        {
          fallback = !weighted;
          break;
        }
      }
      if (!candidates.empty())
      {
        // The weighted pass draws over the total weight. The fallback draws over the enemy's
        // missing health instead: at health 0.4 the top is 0.6, and with damage sums 0.5 and 0.7 a
        // draw of 0.55 takes the second piece.
        const float top = fallback ? 1.0f - enemyStats->getHealth() : weight;
        const float r = Tessel::Math2::Util::randomFloat(0.0f, top);
        // The first candidate stands in when no sum reaches the draw, as happens when missing
        // health exceeds the summed damage, or when the draw falls to a piece beyond the ten
        // stored.
        DamageEntry taken = candidates[0];
        for (uint8_t i = 0u; i < candidates.size(); ++i)
        {
          if ((fallback ? candidates[i].m_DamageSum : candidates[i].m_WeightSum) >= r)
          {
            taken = candidates[i];
            break;
          }
        }
        // The list shrinks to the winner so that candidates.back() below serves both the aimed and
        // the drawn choice.
        candidates.clear();
        candidates.push_back(taken);
      }
    }
    if (candidates.empty())
      return false;
    const DamageEntry& chosen = candidates.back();
    p_BodyPart = chosen.m_GearPieceName;

    const InventoryComponent* inventory = m_PlayerInventory.getLive();
    // A plan counts as wanted while the player lacks the item it builds. Without an inventory
    // nothing counts as owned.
    const bool planWanted = chosen.m_PlanItemName.valid() && (inventory == nullptr || !inventory->getItem(chosen.m_PlanItemName).isValid());
    const ItemType* weapon = chosen.m_ItemTypeName.valid() ? ItemTypeManager::getInstance()->getByName(chosen.m_ItemTypeName) : nullptr;
    const bool weaponWanted = weapon != nullptr && weapon->isWeapon() && (inventory == nullptr || !inventory->hasItem(weapon));
    // A plan the player still lacks goes before a weapon. The weapon is taken if the player lacks
    // it and no plan is wanted; in every other case the plan's name is used, even if it is empty
    // or the item is already owned.
    p_Loot = weaponWanted && !planWanted ? chosen.m_ItemTypeName : chosen.m_PlanItemName;

    if (hasBlueprintFlag(enemy, kBlueprintAlwaysSucceeds))
      p_Success = true;
    else
    {
      const CharacterStatsBlueprint* blueprint = blueprintOf(enemy);
      // The chance starts from the piece's wear: durability 0.25 gives 0.75, raised to 0.9 by the
      // factor 1.2, or to 1.5 for the doubling blueprint. It is not a capped probability, and
      // values above 1 are fine for the comparison below.
      float chance = 1.0f - chosen.m_Durability;
      if (blueprint != nullptr && blueprint->getName() == kDoublingBlueprint)
        chance *= 2.0f;
      else
      {
        chance *= 1.2f;
        // An unweighted choice may land on an intact piece with no wear at all, so it gets a floor
        // of 0.33.
        if (fallback)
          chance = std::max(chance, 0.33f);
      }
      if (const ActorControllerComponent* enemyActor = enemy->findComponent<ActorControllerComponent>())
      {
        const int32_t* hits = enemyActor->m_FinisherChanceCounters;
        // The bonus is the first counter's share of all three: counts 2, 1 and 1 add 0.33 * 2 / 4
        // = 0.165. The test on the sum avoids a division by zero.
        const int32_t sum = hits[0] + hits[1] + hits[2];
        if (sum > 0)
          chance += 0.33f * static_cast<float>(hits[0]) / static_cast<float>(sum);
      }
      // The roll runs up to the missing health. At health 0.2 it lies between 0 and 0.8, so a
      // chance of 0.6 succeeds three times in four.
      p_Success = chance >= Tessel::Math2::Util::randomFloat(0.0f, 1.0f - enemyStats->getHealth());
    }
  }
  rebuildFinishingHints(p_BodyPart);
  return true;
}

// Builds the list that updateTrackedPartMarkers moves: first the entries of the chosen part, then
// the other damaged parts with the chosen bone as their goal. The first loop has to finish before
// the second, which needs the bone it finds.
void MainGameState::rebuildFinishingHints(Name32 p_BodyPart)
{
  // The shapes already shown stay as they are: the finisher hides them when it starts.
  m_FinishingHints.clear();
  GameObject* target = getLockedTarget();
  if (target == nullptr)
    return;
  // updateTrackedPartMarkers works from this node and not from the lock.
  m_LockedTargetNode = target->getComponent<NodeComponent>();
  const UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  Tessel::UI3D::Shape* shape = marker != nullptr ? marker->getFinishingHintShape() : nullptr;
  // More hints than the array holds keep the first six in build order.
  uint16_t primary = kNoBone;
  for (uint8_t i = 0u; i < m_HitZoneEntries.size(); ++i)
  {
    const HitZoneBoneEntry& entry = m_HitZoneEntries[i];
    if (entry.gearPieceName != p_BodyPart || m_FinishingHints.size() == m_FinishingHints.capacity())
      continue;
    // If several entries match, the last one added sets the goal for the others.
    primary = entry.boneIndex;
    FinishingHintEntry hint;
    hint.shape = shape;
    hint.currentBone = entry.boneIndex;
    if (shape != nullptr)
    {
      shape->setVisible(true);
      TimedActionSequenceManager::getInstance()->playActionSequenceOn(kHintSequence, shape, 0u);
    }
    m_FinishingHints.push_back(hint);
  }
  for (uint8_t i = 0u; i < m_HitZoneEntries.size(); ++i)
  {
    const HitZoneBoneEntry& entry = m_HitZoneEntries[i];
    const CombatGearPieceComponent* piece = entry.gearPiece.getLive();
    // Intact pieces, entries without a live piece and the chosen bone itself get no flying hint.
    if (piece == nullptr || piece->getDurability() >= 1.0f || entry.boneIndex == primary ||
        m_FinishingHints.size() == m_FinishingHints.capacity())
      continue;
    FinishingHintEntry hint;
    hint.shape = shape;
    hint.currentBone = entry.boneIndex;
    // If no entry matched, this stays kNoBone, and updateTrackedPartMarkers then keeps the hint on
    // its own bone instead of moving it.
    hint.m_PrimaryBoneIndex = primary;
    // The flight needs a starting point in world space, since the spring works on from the stored
    // position. Later calls overwrite it with each new position.
    const glm::vec3 start = boneReferenceWorldPosition(*target, entry.boneIndex);
    hint.m_WorldPosition[0] = start.x;
    hint.m_WorldPosition[1] = start.y;
    hint.m_WorldPosition[2] = start.z;
    if (shape != nullptr)
      shape->setVisible(true);
    m_FinishingHints.push_back(hint);
  }
}
} // namespace Vantrel
