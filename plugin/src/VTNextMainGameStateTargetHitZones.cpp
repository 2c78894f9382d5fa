// The locked target's hit zones: the list of the zones its skeleton carries, their indicators on
// the enemy marker, the finisher prompt that rises and falls with the finisher's availability,
// and the availability of the finisher and of the attack from behind.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShape.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"
#include "VTCombatHelper.h"
#include "VTNextMainGameState.h"
#include "VTUIEnemyMarker.h"

#include <algorithm>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Tracks which zones of the locked enemy can be aimed at and whether it can be finished, and shows
// both on the enemy marker. rebuildTargetHitZones fills m_TargetHitZones for a target,
// updateFinisherAvailability sets the finisher and back-attack flags, and updateTargetMarkers
// draws the result and raises or lowers the prompt. The limb decision that updateTargetMarkers
// stores in m_EnemyInfo flows back into the next availability check. The markers show the
// availability as last computed, so that check belongs before the drawing.
const Name32 kFinisherAction("execute_finisher");
const Name32 kPromptInSequence(0x3513732Cu);
const Name32 kPromptOutSequence(0xDA6F0ACEu);
const Name32 kFinisherPromptSound("ui_combat_finisher");
const Name32 kWholeBodyIcon(0xEF2684E0u);
constexpr uint32_t kBlueprintSpecialFinisher = 0x200u;
constexpr uint32_t kBlueprintWholeBody = 0x4000u;
constexpr uint32_t kPieceOwnSkeleton = 0x80u;
// Also the bound for reading CombatHelper::kBodyPartNames, which must hold at least this many
// entries.
constexpr int32_t kBodyPartCount = 9;

void logHitZones(const char* p_Function, int p_Line, int p_Level, const Tessel::Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("plugin/src/VTNextMainGameStateTargetHitZones", p_Function, p_Line, p_Level, p_Text);
}

// Gives null for a missing object, model or skeleton and also for a skeleton without bones, so
// callers need a single test before they look bones up.
Skeleton* skeletonOf(GameObject* p_Object)
{
  ModelComponent* model = p_Object != nullptr ? p_Object->findComponent<ModelComponent>() : nullptr;
  Skeleton* skeleton = model != nullptr ? model->getSkeleton() : nullptr;
  return skeleton != nullptr && skeleton->getBoneCount() > 0u ? skeleton : nullptr;
}

const CharacterStatsBlueprint* blueprintOf(GameObject* p_Object)
{
  const CharacterStatsComponent* stats = p_Object != nullptr ? p_Object->findComponent<CharacterStatsComponent>() : nullptr;
  return stats != nullptr ? stats->getCharacterStatsBlueprint() : nullptr;
}

// The text the targeted indicator names its limb by: the weak point's name text of the piece in
// force, as the key-driven state's label shows it; none without a piece or a name. The piece's
// icon is an image and no text to show.
ObjectID limbNameOf(const CombatGearPieceComponent* p_Piece)
{
  return p_Piece != nullptr && p_Piece->getWeakpointName().valid() ? ObjectID(p_Piece->getWeakpointName()) : ObjectID();
}

Name32 hitZoneName(int32_t p_Zone)
{
  // A zone such as -1 or 9 gives a default name instead of reading outside the table.
  return p_Zone >= 0 && p_Zone < kBodyPartCount ? CombatHelper::kBodyPartNames[p_Zone] : Name32();
}

void playSequence(Name32 p_Name)
{
  TimedActionSequenceManager::getInstance()->playActionSequence(p_Name, nullptr, 0u);
}

void cancelSequence(Name32 p_Name)
{
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // Cancelling needs the running instance; when the sequence is not playing there is nothing to
  // do.
  if (TimedActionSequenceInstance* running = sequences->getActionSequenceInstance(p_Name))
    sequences->cancelActionSequence(running);
}

// Shown when a locked enemy has no hit zones of its own but can be finished as a whole.
Tessel::UI3D::Shape* s_WholeBodyIndicator = nullptr;
} // namespace

// The finisher's availability at the end of the last marker update, so a difference from the
// current value marks its rise or fall. It is shared program-wide and not kept per enemy.
bool NextMainGameState::ms_FinisherPromptShown = false;

void NextMainGameState::rebuildTargetHitZones(GameObject* p_Target)
{
  UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  if (marker == nullptr)
    logHitZones("Vantrel::NextMainGameState::rebuildTargetHitZones", __LINE__, 2, "No enemy marker; the hit zones have no indicators.");
  // The old indicators are hidden before the list is cleared, because the list holds the pointers
  // to them; cleared first, they would stay on screen. Passing null as target is thus the way to
  // remove all zones.
  for (const TargetHitZoneData& zone : m_TargetHitZones)
  {
    if (marker != nullptr)
      marker->hideIndicator(zone.m_Indicator);
  }
  m_TargetHitZones.clear();
  if (p_Target == nullptr || skeletonOf(p_Target) == nullptr)
    return;
  // A new target starts from its front side; updateTargetMarkers changes to the other set of
  // shapes when it finds the player behind.
  m_FacingTargetFront = true;
  for (int32_t part = 0; part < kBodyPartCount; ++part)
  {
    const Name32 name = CombatHelper::getGearPieceNameForBodyPart(p_Target, part);
    Skeleton* skeleton = skeletonOf(p_Target);
    if (name.valid())
    {
      GameObject* pieceObject = CombatHelper::findGearPieceForBodyPart(p_Target, part);
      const CombatGearPieceComponent* piece = pieceObject != nullptr ? pieceObject->findComponent<CombatGearPieceComponent>() : nullptr;
      // The piece's skeleton is used only if the flag is set and it really has bones; otherwise
      // the search stays with the enemy's own.
      if (piece != nullptr && (piece->getStateFlags() & kPieceOwnSkeleton) != 0u && skeletonOf(pieceObject) != nullptr)
        skeleton = skeletonOf(pieceObject);
    }
    const uint16_t bone = skeleton->getBoneIndex(name);
    // A part without a bone gets no zone, so the list can have gaps: with parts 0, 2 and 5
    // present, entry 1 is part 2. Identify a zone by m_BodyPart, never by its place in the list.
    if (bone == Skeleton::kNoBone)
      continue;
    if (m_TargetHitZones.full())
    {
      logHitZones("Vantrel::NextMainGameState::rebuildTargetHitZones", __LINE__, 2,
                  "The target has more hit zones than the list holds; skipping body part " +
                      Tessel::Foundation::StringUtil::toString(part) + ".");
      // Goes on instead of stopping, so each further part that finds a bone but no room gets its
      // own warning.
      continue;
    }
    TargetHitZoneData zone;
    zone.m_BoneName = name;
    zone.m_BodyPart = static_cast<uint16_t>(part);
    zone.m_BoneIndex = bone;
    // Without a marker the zone is still listed, just without an indicator.
    zone.m_Indicator = marker != nullptr ? marker->getIndicatorShape(static_cast<uint16_t>(part), m_FacingTargetFront) : nullptr;
    m_TargetHitZones.push_back(zone);
  }
}

bool NextMainGameState::matchesFinisherDecision(const FinisherDecision& p_Decision) const
{
  // Say the decision holds limb 3 and the name of part 3: aiming at 3 fits, and so does 0, because
  // with no particular limb aimed at it is enough that the decision's limb and name agree. If the
  // name belongs to part 5 instead, aiming at 3 or 5 fits.
  return m_TargetLimb == p_Decision.limb || hitZoneName(m_TargetLimb) == p_Decision.zoneName ||
         (m_TargetLimb == 0 && hitZoneName(p_Decision.limb) == p_Decision.zoneName);
}

void NextMainGameState::updateFinisherAvailability()
{
  GameObject* enemy = getLockedTarget();
  if (enemy == nullptr)
  {
    // Without a target both offers and the hold are cleared, so nothing carries over to the next
    // enemy.
    backAttackAvailable() = false;
    finisherAvailable() = false;
    m_FinisherHoldProgress = 0.0f;
    return;
  }
  // Both player components are needed by the combat checks below; if one is gone the result is the
  // same as without a target.
  if (liveForStep(m_ActorController, "the finisher availability") == nullptr ||
      liveForStep(m_CharacterStats, "the finisher availability") == nullptr)
  {
    backAttackAvailable() = false;
    finisherAvailable() = false;
    m_FinisherHoldProgress = 0.0f;
    return;
  }
  CharacterStatsComponent* enemyStats = enemy->findComponent<CharacterStatsComponent>();
  if (enemyStats != nullptr)
  {
    const CharacterStatsBlueprint* blueprint = enemyStats->getCharacterStatsBlueprint();
    const bool special = blueprint != nullptr && (blueprint->getBlueprintFlags() & kBlueprintSpecialFinisher) != 0u;
    const float threshold = blueprint != nullptr ? blueprint->m_FinisherHealthThreshold : 0.25f;
    // The range widens once the finisher is offered.
    const float range = isFinisherAvailable() ? 600.0f : 400.0f;
    const bool canFinish = CombatHelper::canPerformFinisher(enemy, m_ActorController, m_CharacterStats, range, threshold, 100, false);
    bool weakPoint = false;
    if (m_AimedHitZone != 0)
    {
      GameObject* found =
          CombatHelper::findFinishableGearPiece(enemy, m_AimedHitZone, m_ActorController, m_CharacterStats, range, 100);
      // Cleared before the test, so a piece that no longer qualifies is forgotten, while
      // m_LastFinishableGearPiece keeps the last one that did.
      m_FinishableGearPiece = nullptr;
      const CombatGearPieceComponent* piece = found != nullptr ? found->findComponent<CombatGearPieceComponent>() : nullptr;
      if (piece != nullptr && piece->canWeakpointBeFinished())
      {
        m_FinishableGearPiece = found->getComponent<CombatGearPieceComponent>();
        m_LastFinishableGearPiece = m_FinishableGearPiece;
        weakPoint = true;
      }
    }
    // An enemy with the special flag is not finished by low health alone; it needs a weak point
    // that can be finished.
    bool available = (canFinish && !special) || weakPoint;
    if (available && !m_DecideFinisherOnActivation && !special)
    {
      // Once the prompt has settled on a limb, the finisher is available just while the aim fits
      // that decision. An enemy without an entry stays available, so that updateTargetMarkers can
      // make the decision.
      const auto decision = m_EnemyInfo.find(enemy);
      if (decision != m_EnemyInfo.end())
        available = matchesFinisherDecision(decision->second);
    }
    const ActorControllerComponent* playerActor = m_ActorController.getLive();
    // Being hit withdraws the offer, even when enemy and range are right.
    if (available)
      available = (playerActor == nullptr || !playerActor->isBeingHit()) && hasLockedTarget();
    finisherAvailable() = available;

    ActorControllerComponent* behind = CombatHelper::canAttackFromBehind(enemy, m_ActorController, m_CharacterStats);
    // The cooldown holds back just the last victim: while it runs, that enemy is not offered
    // again, but another one is at once.
    backAttackAvailable() = behind != nullptr && (behind != m_BackAttackVictimController.getLive() || m_TakedownPromptCooldown <= 0.0f);
    if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
      marker->setOverlayDetailVisible(backAttackAvailable());
    else
      logSkippedStep("the attack-from-behind hint", "No enemy marker");
    // Comes after the checks above, which still work on this enemy and its components.
    if (enemyStats->getHealth() <= 0.0f)
      unlockTarget(false);
  }
  // A half-finished hold is dropped with the offer, so the next one starts from zero.
  if (!isFinisherAvailable())
    m_FinisherHoldProgress = 0.0f;
}

void NextMainGameState::updateTargetMarkers(WeakPtr<NodeComponent> p_Target)
{
  UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr();
  // Returns before ms_FinisherPromptShown is updated, so a rise or fall that happens without a
  // marker is still noticed once there is one.
  if (marker == nullptr)
  {
    logSkippedStep("the hit-zone markers", "No enemy marker");
    return;
  }
  NodeComponent* node = p_Target.getLive();
  GameObject* enemy = node != nullptr ? node->getGameObject() : nullptr;
  // Without an enemy the drawing is skipped, but the code after this block still runs, so a prompt
  // left from the last target comes down.
  if (enemy != nullptr)
  {
    const CharacterStatsComponent* enemyStats = enemy->findComponent<CharacterStatsComponent>();
    const CharacterStatsBlueprint* blueprint = blueprintOf(enemy);
    const VantrelAppModule* module = appModule();
    // Without an application module the limb display counts as enabled.
    const bool limbUi = module == nullptr || module->getLimbTargetingUIEnabled();
    const int32_t requested = m_TargetLimb;
    Skeleton* skeleton = skeletonOf(enemy);
    updateHitZoneMarkerFrame(*enemy, blueprint, skeleton, limbUi);

    // The piece the player asks for: its buff kind and weak-point state drive the indicator.
    GameObject* pieceObject = CombatHelper::getGearPieceObjectForBodyPart(enemy, requested);
    // With no zones at all and the whole-body flag set, the enemy object itself is searched for
    // the piece.
    if (pieceObject == nullptr && m_TargetHitZones.empty() && blueprint != nullptr &&
        (blueprint->getBlueprintFlags() & kBlueprintWholeBody) != 0u)
      pieceObject = enemy;
    WeakPtr<CombatGearPieceComponent> piece =
        pieceObject != nullptr ? WeakPtr<CombatGearPieceComponent>(pieceObject->getComponent<CombatGearPieceComponent>())
                               : WeakPtr<CombatGearPieceComponent>();
    int32_t kind = 0;
    int32_t state = 0;
    if (piece.getLive() != nullptr)
    {
      kind = CombatHelper::getGearPieceBuffState(enemy->getComponent<CombatGearComponent>(), piece);
      state = CombatHelper::getWeakpointState(piece);
    }

    // Shapes and styles are set anew only when the aim, the buff kind or the weak-point state
    // changed; positions and progress further down are refreshed in every call.
    if (m_TargetLimbChanged || kind != m_HitZoneMarkerKind || state != m_HitZoneMarkerState)
    {
      marker->hideIndicator(s_WholeBodyIndicator);
      // Dropped at every restyling and fetched again below if still needed, so it cannot outlive a
      // change to a target with zones.
      s_WholeBodyIndicator = nullptr;
      const bool front = isPlayerInFrontOf(enemy);
      if (front != m_FacingTargetFront)
      {
        // Must come before the loop below replaces the pointers, or the shapes of the old side
        // would stay visible.
        for (const TargetHitZoneData& zone : m_TargetHitZones)
          marker->hideIndicator(zone.m_Indicator);
        m_FacingTargetFront = front;
      }
      for (TargetHitZoneData& zone : m_TargetHitZones)
      {
        zone.m_Indicator = marker->getIndicatorShape(zone.m_BodyPart, m_FacingTargetFront);
        // The limb the player asked for comes first: if it is also m_AimedHitZone it gets the
        // targeted look, not the selected one.
        if (static_cast<int32_t>(zone.m_BodyPart) == requested)
        {
          const CombatGearPieceComponent* live = piece.getLive();
          marker->showTargetedIndicator(zone.m_Indicator, limbNameOf(live), kind, state);
          highlightAimedHitZone(live != nullptr ? live->getGameObject() : nullptr, requested, kind, state);
        }
        else if (static_cast<int32_t>(zone.m_BodyPart) == m_AimedHitZone)
          marker->showIndicatorSelected(zone.m_Indicator);
        else
          marker->showIndicatorIdle(zone.m_Indicator);
      }
      if (m_TargetHitZones.empty() && blueprint != nullptr && (blueprint->getBlueprintFlags() & kBlueprintWholeBody) != 0u)
      {
        s_WholeBodyIndicator = marker->getIndicatorShape(2u, m_FacingTargetFront);
        marker->showTargetedIndicator(s_WholeBodyIndicator, ObjectID(kWholeBodyIcon), kind, state);
        marker->setIndicatorsVisible(true);
      }
      // A special finisher offers its prompt again after the aim moved.
      if (m_TargetLimbChanged && ms_FinisherPromptShown && isFinisherAvailable() && blueprint != nullptr &&
          (blueprint->getBlueprintFlags() & kBlueprintSpecialFinisher) != 0u)
        ms_FinisherPromptShown = false;
      // From here the new look counts as shown; without these three lines every call would restyle
      // all indicators.
      m_TargetLimbChanged = false;
      m_HitZoneMarkerKind = kind;
      m_HitZoneMarkerState = state;
      updateEnemyReferenceBone(*enemy, blueprint, skeleton);
    }

    const float threshold = blueprint != nullptr ? blueprint->m_FinisherHealthThreshold : 0.25f;
    const float health = enemyStats != nullptr ? enemyStats->getHealth() : 0.0f;
    glm::vec3 selected(0.0f);
    for (const TargetHitZoneData& zone : m_TargetHitZones)
    {
      glm::vec3 position = enemy->getWorldPosition();
      // The bind pose is in the skeleton's own units; a scaled enemy carries its bones apart.
      if (skeleton != nullptr)
        position += enemy->getWorldOrientation() * (skeleton->getBonePosition(zone.m_BoneIndex) * enemy->getScale());
      marker->placeIndicator(zone.m_Indicator, position);
      if (static_cast<int32_t>(zone.m_BodyPart) != requested)
        continue;
      const CombatGearPieceComponent* live = piece.getLive();
      // Rescales durability so that the finisher threshold is 0 and full is 1: with a threshold of
      // 0.25, a durability of 0.55 gives 0.30 / 0.75 = 0.4. A threshold of 1 would divide by zero,
      // so it gives 0, as does a missing piece.
      const float fraction =
          live != nullptr && threshold < 1.0f ? std::clamp((live->getDurability() - threshold) / (1.0f - threshold), 0.0f, 1.0f) : 0.0f;
      // The ring shows how far the piece is from a finisher, the bar how well it still holds on.
      marker->setIndicatorProgress(zone.m_Indicator, kind, m_FinisherHoldActive ? 0.0f : fraction, state,
                                   live != nullptr ? live->getDurabilityAttachment() : 0.0f);
      // Remembered for the secondary marker below; if no listed zone is the requested one, it
      // stays at the origin.
      selected = position;
    }
    if (m_TargetHitZones.empty() && s_WholeBodyIndicator != nullptr)
    {
      selected = enemy->getWorldPosition();
      marker->placeIndicator(s_WholeBodyIndicator, selected);
      // The same scale, with the enemy's health in place of a piece's durability: 0.4 over a
      // threshold of 0.25 gives 0.2. Ring and bar both take this value.
      const float fraction = threshold < 1.0f ? std::clamp((health - threshold) / (1.0f - threshold), 0.0f, 1.0f) : 0.0f;
      marker->setIndicatorProgress(s_WholeBodyIndicator, kind, fraction, state, fraction);
    }
    marker->setSecondaryMarker(requested != 0 && limbUi, selected);
    marker->setMarkerLockState(isFinisherAvailable(), threshold >= health,
                               Tessel::Math2::Color{207.0f / 255.0f, 211.0f / 255.0f, 222.0f / 255.0f, 1.0f}, backAttackAvailable());

    // The prompt rises once per availability period.
    if (isFinisherAvailable() && !ms_FinisherPromptShown)
    {
      // When the limb is chosen on activation, the prompt is offered without a decision
      // beforehand.
      bool offer = m_DecideFinisherOnActivation;
      bool decided = offer;
      if (!decided)
      {
        const auto entry = m_EnemyInfo.find(enemy);
        const bool special = blueprint != nullptr && (blueprint->getBlueprintFlags() & kBlueprintSpecialFinisher) != 0u;
        // A first offer decides and stores the result; a special enemy is decided again at every
        // rise.
        if (entry == m_EnemyInfo.end() || special)
        {
          FinisherDecision decision;
          const bool chosen = decideFinisherLimb(decision.zoneName, decision.lootUnflagged, decision.lootMissing, decision.mayBeSevered);
          // Read after decideFinisherLimb has run, so the entry holds the limb aimed at once the
          // choice is made.
          decision.limb = m_TargetLimb;
          m_EnemyInfo[enemy] = decision;
          offer = chosen && decision.mayBeSevered;
          decided = true;
          // An enemy whose finisher will fail is no longer waited for as a severed kill.
          if (!offer)
            std::erase_if(m_PendingKills, [enemyStats](const PendingKill& p_Entry) { return p_Entry.stats.getLive() == enemyStats; });
        }
        else if (matchesFinisherDecision(entry->second))
        {
          // A stored decision is reused and not made again. If the aim does not fit it, decided
          // stays false and no prompt rises.
          offer = entry->second.mayBeSevered;
          decided = true;
        }
      }
      if (decided && offer)
      {
        // The input is enabled together with the prompt and disabled when it falls, so it does not
        // stay live without an offer.
        if (Globals::inputSystem != nullptr)
          Globals::inputSystem->setActionIdEnabled(kFinisherAction, true);
        m_FinisherHoldActive = true;
        // A prompt already rising is left alone, since a restart would repeat its sound. Otherwise
        // the falling sequence is cancelled first, so the two do not run against each other.
        if (!TimedActionSequenceManager::getInstance()->isActionSequencePlaying(kPromptInSequence))
        {
          cancelSequence(kPromptOutSequence);
          playSequence(kPromptInSequence);
          SoundSystem::playUISound(kFinisherPromptSound, false);
          m_FinisherStopwatch = 0.01f;
        }
      }
    }
    placeWeakpointPrompt(skeleton);
  }
  // The prompt falls with the availability.
  if (!isFinisherAvailable() && ms_FinisherPromptShown)
  {
    if (Globals::inputSystem != nullptr)
    {
      // The input's own progress is cleared as well as m_FinisherHoldProgress, otherwise the next
      // prompt could begin partly filled.
      Globals::inputSystem->resetActionIdProgress(kFinisherAction);
      Globals::inputSystem->setActionIdEnabled(kFinisherAction, false);
    }
    m_FinisherHoldActive = false;
    m_FinisherHoldProgress = 0.0f;
    m_FinisherStopwatch = -1.0f;
    marker->setRingProgress(true, 0.0f);
    // Mirrors the rise: a fall already under way is not started again, and a rise still playing is
    // cancelled.
    if (!TimedActionSequenceManager::getInstance()->isActionSequencePlaying(kPromptOutSequence))
    {
      cancelSequence(kPromptInSequence);
      playSequence(kPromptOutSequence);
    }
  }
  // Must stay last: set any earlier, it would hide the change from the tests above. It becomes
  // true even when no prompt was offered, so a refused decision is not retried in each frame of
  // the same availability period.
  ms_FinisherPromptShown = isFinisherAvailable();
}
} // namespace Vantrel
