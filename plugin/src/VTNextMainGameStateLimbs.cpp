// Limb aiming and dismemberment: the aimed limb of the locked target, cycling it around the
// body, the hit reaction's questions (does a hit count for the aimed limb, does it sever), the
// severed enemies that wait for their death with their reward, the combat experience
// multiplier after kills and the limbs' flash when a lock begins.

#include "TesselCoreApplication.h"
#include "TesselCoreCombat.h"
#include "TesselCoreLevel.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTLimbHighlighting.h"
#include "VTNextMainGameState.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kEventTargetLimbSelected(0xCA128893u);
const Name32 kSeveredDeathHint(0x1D924954u);
const Name32 kSeverKillSound(0x03A2815Eu);
const Name32 kLockOnSound(0x54229688u);
const Name32 kCounterAttackSkill(0x8622C3A3u);
const Name32 kEnergyRefillLevel("detention_center");
const Name32 kEnergyRefillQuest(0x21C12F93u);
const Name32 kEnergyRefillChecklistItem(0x1145B6E3u);
constexpr uint32_t kActorFlagLimbsAimable = 0x10000u;
constexpr uint32_t kPieceNoHighlight = 0x400u;
// The limbs around the body, in cycling order (position 0 is no limb).
constexpr int32_t kLimbRing[9] = {0, 2, 8, 4, 6, 1, 5, 3, 7};

// Limb highlight colours, RGBA bytes: open weak point or droppable item, closed weak point, none.
constexpr uint32_t kLimbOrange = 0xFFB540FFu;
constexpr uint32_t kLimbPink = 0xED145CFFu;
constexpr uint32_t kLimbBlue = 0x4ABAFFFFu;

CombatGearPieceComponent* livePiece(GameObject* p_Object)
{
  return p_Object != nullptr ? p_Object->findComponent<CombatGearPieceComponent>() : nullptr;
}

// The target's gear piece of the limb, when it can be aimed at.
bool isLimbAimable(GameObject* p_Target, int32_t p_Limb)
{
  // Two conditions make a limb aimable: the target has a live gear piece for it, and that piece
  // has a targeting offset. The null test comes first because the next line dereferences
  // pieceObject.
  GameObject* pieceObject = CombatHelper::findGearPieceForBodyPart(p_Target, p_Limb);
  CombatGearPieceComponent* piece = livePiece(pieceObject);
  return piece != nullptr && CombatHelper::hasTargetingOffset(pieceObject->getComponent<CombatGearPieceComponent>());
}

// The range test guards the nine-entry table. Any other number gives an empty name instead of
// reading past its end.
Name32 bodyPartName(int32_t p_Limb)
{
  return p_Limb >= 0 && p_Limb < 9 ? CombatHelper::kBodyPartNames[p_Limb] : Name32();
}

bool isPlayingFinisher(const NextMainGameState& p_State)
{
  return p_State.isFinisherSequencePlaying();
}
} // namespace

// Leaves the old selection in place when there is no locked target or the limb cannot be aimed at,
// so callers need not test first. Selecting the same limb again still fires the event.
void NextMainGameState::selectTargetLimb(int32_t p_Limb)
{
  GameObject* target = getLockedTarget();
  if (target == nullptr || !isLimbAimable(target, p_Limb))
    return;
  // The flag is sticky: once set, selecting the same limb again does not clear it. The comparison
  // has to come before m_TargetLimb is overwritten.
  m_TargetLimbChanged = m_TargetLimbChanged || p_Limb != m_TargetLimb;
  m_PreviousTargetLimb = p_Limb;
  m_TargetLimb = p_Limb;
  if (ActorControllerComponent* controller = actor())
  {
    // The bone is cleared first, so a limb without a hit zone does not keep the bone of the limb
    // aimed at before. The loop then takes the first zone that belongs to the limb.
    controller->setCurrentAimedBone(Name32());
    controller->m_AimedLimb = static_cast<uint32_t>(p_Limb);
    for (uint8_t i = 0u; i < m_TargetHitZones.size(); ++i)
    {
      if (m_TargetHitZones[i].m_BodyPart == static_cast<uint16_t>(p_Limb))
      {
        controller->setCurrentAimedBone(m_TargetHitZones[i].m_BoneName);
        controller->m_AimedLimb = static_cast<uint32_t>(p_Limb);
        break;
      }
    }
  }
  if (m_PlayerDrone != nullptr)
    m_PlayerDrone->fireEvent(kEventTargetLimbSelected, new EventArgs(m_PlayerDrone, kEventTargetLimbSelected, 0u));
}

// Steps around kLimbRing from the current limb to the next aimable one and selects it. The result
// is false, with the selection unchanged, if the target does not allow limb aiming or a full turn
// finds no other limb. Directions 0 and 4 are opposites that depend on the side the player stands
// on; any other value steps backwards.
bool NextMainGameState::cycleTargetLimb(int32_t p_Direction)
{
  GameObject* target = getLockedTarget();
  const ActorControllerComponent* targetActor = target != nullptr ? target->findComponent<ActorControllerComponent>() : nullptr;
  const CharacterStatsComponent* targetStats = target != nullptr ? target->findComponent<CharacterStatsComponent>() : nullptr;
  if (targetActor == nullptr || (targetActor->getActorFlags() & kActorFlagLimbsAimable) == 0u || targetStats == nullptr ||
      targetStats->getCharacterStatsBlueprint() == nullptr)
    return false;
  int32_t start = 0;
  for (int32_t i = 0; i < 9; ++i)
  {
    if (kLimbRing[i] == m_TargetLimb)
    {
      start = i;
      break;
    }
  }
  bool inFront = false;
  if (m_PlayerObject != nullptr)
  {
    const glm::quat& q = target->getWorldOrientation();
    glm::vec2 d(m_PlayerObject->getWorldPosition().x - target->getWorldPosition().x,
                m_PlayerObject->getWorldPosition().z - target->getWorldPosition().z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    if (length > 1e-8f)
      d /= length;
    // These two terms are the target's local Z axis turned by its orientation, in the ground
    // plane. The dot product with the direction to the player is positive when the player stands
    // in front: without rotation the axis is (0, 1), and a player 5 units along +Z gives 1.
    const float forwardX = 2.0f * (q.y * q.w + q.x * q.z);
    const float forwardZ = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    inFront = forwardX * d.x + forwardZ * d.y > 0.0f;
  }
  // With no limb aimed at, the start is picked so that the first step lands on position 1, limb 2,
  // whichever way the cycling runs. Direction 0 from the front starts at 2 and steps back to 1;
  // from behind it starts at 0 and steps forward to 1.
  if (start == 0)
  {
    if (p_Direction == 0)
      start = inFront ? 2 : 0;
    else if (p_Direction == 4)
      start = inFront ? 0 : 2;
    else
      start = 2;
  }
  // The ring is walked the other way round when the player changes sides, since left and right of
  // the body swap from the player's view.
  bool backwards = true;
  if (p_Direction == 0)
    backwards = inFront;
  else if (p_Direction == 4)
    backwards = !inFront;
  int32_t position = start;
  for (;;)
  {
    position = backwards ? (position == 0 ? 8 : position - 1) : (position == 8 ? 0 : position + 1);
    // This test must stay ahead of the skip of position 0. With a start of 0 and no aimable limb,
    // the skip would otherwise jump over the only exit and the loop would never end.
    if (position == start)
      return false;
    if (position == 0)
      continue;
    const int32_t limb = kLimbRing[position];
    if (isLimbAimable(target, limb))
    {
      // The direction is stored before selectTargetLimb fires its event, so whoever reads it in
      // response finds the one for the new limb.
      const std::array<float, 2> direction = getLimbAimDirection(static_cast<uint32_t>(limb));
      ms_LimbAimDirection[0] = direction[0];
      ms_LimbAimDirection[1] = direction[1];
      selectTargetLimb(limb);
      SoundSystem::playUISound(kLockOnSound, false);
      return true;
    }
  }
}

// Turns the limb's angle into a unit vector, with 0 degrees pointing along (0, 1) and larger
// angles turning towards negative x. Limb 5 at 80 degrees gives about (-0.98, 0.17) and limb 6 at
// 280 its mirror image (0.98, 0.17). Limbs without a case point along (0, 1).
std::array<float, 2> NextMainGameState::getLimbAimDirection(uint32_t p_Limb)
{
  float degrees = 0.0f;
  switch (p_Limb)
  {
  case 2u: degrees = 180.0f; break;
  case 5u: degrees = 80.0f; break;
  case 6u: degrees = 280.0f; break;
  case 7u: degrees = 137.5f; break;
  case 8u: degrees = 222.5f; break;
  default: break;
  }
  const float radians = degrees * 0.017453292f;
  return {-std::sin(radians), std::cos(radians)};
}

void NextMainGameState::highlightTargetLimbs(float p_Duration)
{
  GameObject* target = getLockedTarget();
  if (target == nullptr || m_TargetHitZones.empty())
    return;
  CombatGearComponent* gear = target->findComponent<CombatGearComponent>();
  for (uint8_t i = 0u; i < m_TargetHitZones.size(); ++i)
  {
    const int32_t limb = static_cast<int32_t>(m_TargetHitZones[i].m_BodyPart);
    GameObject* zoneObject = CombatHelper::getGearPieceObjectForBodyPart(target, limb);
    if (zoneObject == nullptr || !zoneObject->isActive())
      continue;
    WeakPtr<CombatGearPieceComponent> piece = zoneObject->getComponent<CombatGearPieceComponent>();
    const int32_t buffState = CombatHelper::getGearPieceBuffState(gear != nullptr ? target->getComponent<CombatGearComponent>()
                                                                                  : WeakPtr<CombatGearComponent>(),
                                                                  piece);
    const int32_t pieceState = CombatHelper::getWeakpointState(piece);
    // The weak point state decides first: 1 is orange, any other non-zero state pink. The buff
    // state matters only when the weak point state is 0, where 1 gives orange and the rest blue.
    uint32_t colour = 0u;
    if (pieceState != 0)
      colour = pieceState == 1 ? kLimbOrange : kLimbPink;
    else
      colour = buffState == 1 ? kLimbOrange : kLimbBlue;
    CombatGearPieceComponent* live = piece.getLive();
    // Zones of limb 0 and pieces that carry the no-highlight flag are left out. A zone object
    // without a live gear piece has no flag to read and is still highlighted.
    if (limb == 0 || (live != nullptr && (live->getStateFlags() & kPieceNoHighlight) != 0u))
      continue;
    LimbHighlighting::highlightObject(static_cast<uint32_t>(limb), 0u, 7u, p_Duration, colour, zoneObject, bodyPartName(limb));
  }
}

// An enemy without a record is not held to the aimed limb, so its hits count. Otherwise the
// recorded limb must be the aimed one, or the recorded zone must bear the aimed limb's name. With
// no limb aimed at, it is enough that the record agrees with itself, such as limb 3 with the zone
// name of limb 3.
bool NextMainGameState::doesHitCountForTargetLimb(GameObject* p_Object) const
{
  const auto found = m_EnemyInfo.find(p_Object);
  if (found == m_EnemyInfo.end())
    return true;
  const EnemyHitZoneInfo& record = found->second;
  return record.limb == m_TargetLimb || bodyPartName(m_TargetLimb) == record.zoneName ||
         (m_TargetLimb == 0 && bodyPartName(record.limb) == record.zoneName);
}

// With p_Record false this only answers whether the aimed limb could be severed and changes
// nothing. With p_Record true it also enters the enemy in m_PendingKills, where
// processPendingKills later finds it. p_CountHit matters only for an enemy already entered.
bool NextMainGameState::requestLimbSever(bool p_Record, bool p_CountHit)
{
  GameObject* target = getLockedTarget();
  if (target == nullptr || m_TargetLimb == 0)
    return false;
  CharacterStatsComponent* targetStats = target->findComponent<CharacterStatsComponent>();
  if (targetStats == nullptr || !targetStats->getKillable())
    return false;
  const auto info = m_EnemyInfo.find(target);
  // Only an existing record can forbid the severing. An enemy without one passes.
  if (info != m_EnemyInfo.end() && !info->second.mayBeSevered)
    return false;
  const CharacterStatsBlueprint* blueprint = targetStats->getCharacterStatsBlueprint();
  if ((blueprint != nullptr && blueprint->m_LimbSeverBlocked != 0u) || m_FinisherStopwatch >= 2.0f)
    return false;
  GameObject* zoneObject = nullptr;
  for (uint8_t i = 0u; i < m_TargetHitZones.size() && zoneObject == nullptr; ++i)
  {
    if (static_cast<int32_t>(m_TargetHitZones[i].m_BodyPart) != m_TargetLimb)
      continue;
    GameObject* candidate = CombatHelper::getGearPieceObjectForBodyPart(target, m_TargetLimb);
    if (candidate != nullptr && candidate->isActive())
      zoneObject = candidate;
  }
  if (zoneObject == nullptr)
    return false;
  // A piece with buff state 0 cannot be severed, except that of limb 5, which is exempt from this
  // condition.
  if (CombatHelper::getGearPieceBuffState(target->getComponent<CombatGearComponent>(),
                                          zoneObject->getComponent<CombatGearPieceComponent>()) == 0 &&
      m_TargetLimb != 5)
    return false;
  if (!p_Record)
    return true;

  SkillInstance* running = actor() != nullptr ? actor()->getCurrentSkillInstance() : nullptr;
  // Each enemy has one entry, found by its stats component, so a repeated blow never adds a
  // second. The hit is counted before the test: if another skill raises the count from 1 to 2 it
  // is refused, while the skill that made the entry is still accepted at any count.
  for (PendingKill& entry : m_PendingKills)
  {
    if (entry.stats.getLive() != targetStats)
      continue;
    if (p_CountHit)
      ++entry.hitCount;
    return running == entry.skillInstance || entry.hitCount < 2;
  }
  PendingKill entry;
  entry.stats = target->getComponent<CharacterStatsComponent>();
  entry.skillInstance = running;
  entry.severedByCounterAttack = running != nullptr && running->getSkillName() == kCounterAttackSkill;
  m_PendingKills.push_back(entry);

  CharacterStatsComponent* player = stats();
  InventoryComponent* inventory = m_Inventory.getLive();
  // Reached only when a new entry is made, because repeated requests return inside the loop above.
  // The cast to unsigned also shuts out a negative mana value, which turns into a very large
  // number.
  if (player != nullptr && static_cast<uint32_t>(player->getManaAbsolute()) < 100u &&
      LevelManager::getInstance()->getMainLevelName() == kEnergyRefillLevel && inventory != nullptr &&
      inventory->getItemListMatching(0x2u, 0x8000000u).size() < 3u)
  {
    const Quest* quest = QuestManager::getInstance()->getByName(kEnergyRefillQuest);
    if (quest != nullptr && quest->isDone(kEnergyRefillChecklistItem))
    {
      // 100 is the value that processPendingKills takes as full energy, so after this refill an
      // enemy in actor state 19 is held instead of being killed at once.
      player->setManaAbsolute(100);
      if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
      {
        gameplay->setEnergyDecayCooldown(6.0f, true);
        gameplay->updateEnergyDecayCooldownPerBattery();
      }
    }
  }
  return true;
}

// The hit reaction asks under the finisher's name: an android finished only on its weak points
// is held without being recorded for the state's kill, and a special skill's blow counts no hit.
bool NextMainGameState::canStartFinishingMove(bool p_AnyPieceAllowed, bool p_NotSpecial)
{
  // Stored before the request is judged, so it reflects the latest question even when the answer
  // is no.
  m_FinisherAnyPieceAsked = p_AnyPieceAllowed;
  return requestLimbSever(p_AnyPieceAllowed, p_NotSpecial);
}

// Settles each entry once no finisher plays. Enemies already dead or gone are dropped without a
// reward from here; the others are killed through killSeveredEnemy or kept for a later call.
void NextMainGameState::processPendingKills()
{
  if (isPlayingFinisher(*this))
    return;
  const CharacterStatsComponent* player = stats();
  const bool fullEnergy = player != nullptr && player->getManaAbsolute() >= 100;
  for (auto entry = m_PendingKills.begin(); entry != m_PendingKills.end();)
  {
    CharacterStatsComponent* enemy = entry->stats.getLive();
    bool remove = false;
    // Written as a negated comparison, so a health value that is not a number also counts as dead.
    if (enemy == nullptr || !(enemy->getHealth() > 0.0f))
      remove = true;
    else
    {
      const ActorControllerComponent* enemyActor =
          enemy->getGameObject() != nullptr ? enemy->getGameObject()->findComponent<ActorControllerComponent>() : nullptr;
      const bool holdFree = !(m_FinisherHoldProgress > 0.0f) && !isPlayingFinisher(*this);
      // A living enemy is kept in two cases: while the finisher's hold is in progress, or while
      // the player has full energy and the enemy is in actor state 19. At 80 energy with no hold
      // it dies on this pass. An enemy without an actor controller is killed regardless.
      if (enemyActor == nullptr || (holdFree && (!fullEnergy || enemyActor->getActorState() != 19u)))
      {
        killSeveredEnemy(*entry);
        remove = true;
      }
    }
    // erase returns the entry after the removed one, so the iterator moves on by itself only when
    // nothing was removed. Advancing after an erase as well would skip an enemy.
    entry = remove ? m_PendingKills.erase(entry) : entry + 1;
  }
}

void NextMainGameState::killSeveredEnemy(PendingKill& p_Entry)
{
  CharacterStatsComponent* enemy = p_Entry.stats.getLive();
  if (enemy != nullptr)
  {
    GameObject* object = enemy->getGameObject();
    if (SkeletalAnimationComponent* skeleton = object != nullptr ? object->findComponent<SkeletalAnimationComponent>() : nullptr)
    {
      // The hints are set before the health drops to 0, so that they are in place when the death
      // animation is chosen.
      skeleton->setAnimationInfoSelectorHint(kSeveredDeathHint);
      skeleton->setAnimationSelectorActionHint(kSeveredDeathHint);
    }
    enemy->setHealth(0.0f);
    SoundSystem::playUISound(kSeverKillSound, true);
    CharacterStatsComponent* player = stats();
    // The flag on the enemy keeps its experience from being granted twice. Without a player the
    // flag stays clear, but the enemy dies all the same.
    if (player != nullptr && !enemy->m_ExperienceGranted)
    {
      player->changeExperienceAbsolute(enemy->getXPReward(player->getCharacterLevel()), 1u);
      enemy->m_ExperienceGranted = true;
    }
  }
  p_Entry.stats = nullptr;
}

// Makes one raise for each time the pending flag was set. The flag is cleared before the player is
// looked up, so without a player that raise is lost, not postponed.
void NextMainGameState::raiseCombatXPGainModifier()
{
  if (!m_XpModifierPending)
    return;
  m_XpModifierPending = false;
  CharacterStatsComponent* player = stats();
  if (player == nullptr)
    return;
  const float current = player->getCurrentCombatXPGainModifier();
  float raised = current;
  // The steps shrink as the modifier grows, and each band is capped at its upper limit: 1.45
  // becomes 1.5, 1.5 becomes 1.55, 1.98 becomes 2 and 2 becomes 2.025. From 3 upwards the value
  // stays as it is.
  if (current < 1.5f)
    raised = std::min(current + 0.1f, 1.5f);
  else if (current < 2.0f)
    raised = std::min(current + 0.05f, 2.0f);
  else if (current < 3.0f)
    raised = std::min(current + 0.025f, 3.0f);
  player->setCurrentCombatXPGainModifier(raised);
}
} // namespace Vantrel
