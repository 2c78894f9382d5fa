// Lock-on: the locked, last and re-lock targets, acquisition, switching by stick direction,
// the limb remembered per target and holstering the weapon after a quiet period.

#include "TesselCoreAIBehavior.h"
#include "TesselCoreApplication.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "VTApplicationModule.h"
#include "VTComponentObjects.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// A lock is built by setLockedTarget and taken down by unlockTarget, and the rest of the code
// either picks an object for the first or asks about the state the two leave behind. acquireTarget
// and switchLockedTarget search the level and hand their choice to setLockedTarget, which resets
// the per-lock state, lets applyLockTarget take over camera, input and stance, and then restores
// the limb remembered under the target's name. unlockTarget saves that limb and sets the same
// systems back, so state added to one side needs its counterpart on the other.
const Name32 kScriptedTargetLevel(0x2D101D29u);
const Name32 kScriptedLockTarget(0xE46125B9u);
const Name32 kLockModeVariable(0x40B26C1Fu);
const Name32 kLockOnSound(0x54229688u);
const Name32 kLockOffSound(0xA64A26B8u);
const Name32 kCombatLockSound("ui_combat_lock");
const Name32 kInfluenceProperty(0xBA536936u);
const Name32 kEventTargetLocked(0x1586A6B5u);
const Name32 kEventTargetUnlocked(0x2D33B8EEu);
const Name32 kCategoryCamera(0x514EB665u);
const Name32 kCategoryTargetSwitch(0x26CB8BD2u);
const Name32 kFinisherHoldAction(0x1B238C0Au);
const Name32 kQuestChecklistItem(0xDA8F6655u);
// The order matters: isAnyListedQuestChecklistItemDone treats the last entry differently, so a new
// quest belongs before it.
const Name32 kListedQuests[17] = {Name32("GLBL"),       Name32(0x05B43542u), Name32(0xA24A3D3Eu), Name32(0x115DDE15u),
                                  Name32(0x66FD7BD6u), Name32(0x0C60D7ADu), Name32(0xF4E2E934u), Name32(0x2D0B640Du),
                                  Name32(0x2D0B640Eu), Name32(0x2D0B640Fu), Name32(0x4D8F8BC2u), Name32(0xA21564EFu),
                                  Name32(0xA21564F0u), Name32(0xD58226F7u), Name32(0x762340D2u), Name32(0x3885C116u),
                                  Name32(0x21C12F93u)};
// Raises both ends of the sight checks by 100 units on the y axis, away from the objects' origins.
const glm::vec3 kEyeOffset(0.0f, 100.0f, 0.0f);

void setCategory(Name32 p_Category, bool p_Enabled)
{
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->setActionIdCategoryEnabled(p_Category, p_Enabled);
}

// Gives the angle in the range 0 to two pi, counter-clockwise from +x. For example (0, -1) comes
// out of atan2 as -pi/2 and is returned as 3pi/2.
float heading(const glm::vec2& p_Direction)
{
  // A direction with no usable length has no angle, so it counts as a quarter turn. The short
  // vectors that flatDirection returns undivided end up here.
  if (std::fabs(p_Direction.x) < 1e-5f && std::fabs(p_Direction.y) < 1e-5f)
    return kPi * 0.5f;
  float angle = std::atan2(p_Direction.y, p_Direction.x);
  if (angle < 0.0f)
    angle += kTwoPi;
  return angle;
}

// Horizontal (x, z) direction from one point to another, unit length unless it is tiny.
glm::vec2 flatDirection(const glm::vec3& p_From, const glm::vec3& p_To)
{
  glm::vec2 direction(p_To.x - p_From.x, p_To.z - p_From.z);
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  return length > 1e-8f ? direction / length : direction;
}


// The owner of the bone a node hangs on: the object's parent.
GameObject* boneOwner(const GameObject& p_Object)
{
  const NodeComponent* node = p_Object.findComponent<NodeComponent>();
  // Null stands both for a node that hangs on no bone and for an object without a parent; the
  // switch search then judges the object by itself.
  return node != nullptr && node->isAttachedToBone() ? p_Object.getParent() : nullptr;
}
} // namespace

// Shared by all instances of the state. It describes the current lock only: the copy for a target
// lives in m_TargetLimbMemory, saved on unlock or switch and read back by setLockedTarget.
float NextMainGameState::ms_LimbAimDirection[2] = {0.0f, 0.0f};

// One finished item among the listed quests is enough, and quests the manager does not know are
// passed over. acquireTarget doubles its search range on a true result.
bool NextMainGameState::isAnyListedQuestChecklistItemDone()
{
  QuestManager* quests = QuestManager::getInstance();
  for (size_t i = 0; i < std::size(kListedQuests); ++i)
  {
    const Quest* quest = quests->getByName(kListedQuests[i]);
    if (quest == nullptr)
      continue;
    const bool last = i + 1u == std::size(kListedQuests);
    // The last quest is asked whether it has the item at all before it is asked whether the item
    // is done; the others are asked directly.
    if (last && !quest->hasChecklistItem(kQuestChecklistItem))
      continue;
    if (quest->isDone(kQuestChecklistItem))
      return true;
  }
  return false;
}

GameObject* NextMainGameState::getCurrentOrLastTarget() const
{
  // The order is the priority. A live lock wins; after unlockTarget the first two references are
  // empty, so the answer comes from the re-lock candidate it stored.
  for (const WeakPtr<NodeComponent>* target : {&m_LockedTarget, &m_LastTarget, &m_RelockCandidate})
  {
    if (GameObject* object = objectOf(*target))
      return object;
  }
  return nullptr;
}

// A target the rules refuse returns false before anything has changed, so the old lock stays
// whole. Null skips the rules and sets an empty lock, which still takes over the camera and input;
// it is not a substitute for unlockTarget.
bool NextMainGameState::setLockedTarget(GameObject* p_Target)
{
  if (const HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr(); p_Target != nullptr && rules != nullptr && !rules->isLockOnAllowed(p_Target))
    return false;
  m_LockedTarget = p_Target != nullptr ? p_Target->getComponent<NodeComponent>() : WeakPtr<NodeComponent>();
  m_LastTarget = m_LockedTarget;
  m_RelockCandidate = nullptr;
  // The limb is cleared here and chosen again from memory at the end, so a target without a memory
  // entry starts with no limb.
  m_TargetLimb = 0;
  m_PreviousTargetLimb = 0;
  m_TargetLimbChanged = true;
  m_MarkerFlagA = false;
  m_MarkerFlagB = false;
  m_MarkedTarget = nullptr;
  m_FinishableGearPiece = nullptr;
  m_LockSightGraceTimer = 3.0f;
  applyLockTarget(p_Target);
  if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
  {
    if (p_Target != nullptr)
      marker->showMarker(p_Target);
    else
      marker->hideMarker();
  }
  if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
  {
    if (p_Target != nullptr)
      bar->showEnemyInfo(p_Target);
    else
      bar->hideEnemyInfo();
  }
  // Cleared for a null target too, so the aim at the previous enemy's limb does not carry over.
  ms_LimbAimDirection[0] = 0.0f;
  ms_LimbAimDirection[1] = 0.0f;
  if (p_Target != nullptr)
  {
    // The memory is keyed by name, so objects that share a name also share the remembered limb.
    const auto memory = m_TargetLimbMemory.find(p_Target->getName());
    if (memory != m_TargetLimbMemory.end())
    {
      selectTargetLimb(memory->second.limb);
      // Limb 0 means none was chosen, and its direction stays at zero. unlockTarget(false) stores
      // just such an entry.
      if (memory->second.limb != 0)
      {
        ms_LimbAimDirection[0] = memory->second.direction[0];
        ms_LimbAimDirection[1] = memory->second.direction[1];
      }
    }
  }
  return true;
}

void NextMainGameState::applyLockTarget(GameObject* p_Target)
{
  if (p_Target != nullptr)
    prepareTargetLock();
  setLockIkFlag(p_Target == nullptr);
  fireEvent(kEventTargetLocked, new EventArgs(p_Target, Name32(), 0u));
  // The move stick keeps its world direction while it points where it did at the lock.
  const float stickLength = std::sqrt(m_LastStick[0] * m_LastStick[0] + m_LastStick[1] * m_LastStick[1]);
  // Only the direction is kept: a stick at (0.3, 0.4) has length 0.5 and is stored as (0.6, 0.8).
  // A stick at rest stores zero instead of dividing by zero.
  m_HeldStickDirection[0] = stickLength > 1e-8f ? m_LastStick[0] / stickLength : 0.0f;
  m_HeldStickDirection[1] = stickLength > 1e-8f ? m_LastStick[1] / stickLength : 0.0f;
  if (LevelManager::getInstance()->getMainLevelName() == kScriptedTargetLevel)
    m_KeepDirection = true;
  // Without a target the lock still takes the camera and the aiming input over.
  setCategory(kCategoryCamera, false);
  setCategory(kCategoryTargetSwitch, true);
  if (CameraControllerComponent* camera = m_CameraController.getLive())
  {
    const CharacterStatsComponent* targetStats = p_Target != nullptr ? p_Target->findComponent<CharacterStatsComponent>() : nullptr;
    const CharacterStatsBlueprint* blueprint = targetStats != nullptr ? targetStats->getCharacterStatsBlueprint() : nullptr;
    // Bit 4 of the blueprint flags selects camera type 5; a target without stats or blueprint gets
    // type 4. switchLockedTarget works with these two types alone, so a further lock camera type
    // must be added there as well.
    camera->m_CameraControllerType = blueprint != nullptr && (blueprint->getBlueprintFlags() & 4u) != 0u ? 5u : 4u;
    camera->m_EnemyNode = p_Target;
  }
  aimAtLockedTarget(p_Target);
  setCombatStance(true);
  rebuildTargetHitZones(p_Target);
  if (LevelManager::getInstance()->getMainLevelName() != kScriptedTargetLevel)
    SoundSystem::playUISound(kCombatLockSound, false);
  // A lock brings a due tutorial reminder back a few seconds.
  if (p_Target != nullptr && m_HintTimer >= 600.0f)
    m_HintTimer = 595.0f;
  // The cast gives null when there is no application or its module is of another type, and the
  // limbs are then not highlighted.
  const Application* application = Application::getInstancePtr();
  const auto* module = application != nullptr ? dynamic_cast<const VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  if (module != nullptr && module->getLimbHighlightingEnabled())
    highlightTargetLimbs(1.25f);
  settleLockChange(p_Target);
}

// With p_KeepLimb the limb and its aim are stored for the next lock on this name; without it the
// stored entry is overwritten with zeros, which forgets an earlier choice too.
void NextMainGameState::unlockTarget(bool p_KeepLimb)
{
  // Without a live target the lock's state is still dropped and the camera, the input and the
  // HUD are set back, so that nothing of a lock outlives its enemy.
  GameObject* target = getLockedTarget();
  if (target != nullptr)
  {
    // Must come before m_LockedTarget is cleared below, or there would be nothing to re-lock. The
    // unlock event is likewise fired while the lock still stands.
    m_RelockCandidate = m_LockedTarget;
    fireEvent(kEventTargetUnlocked, new EventArgs(target, Name32(), 0u));
    TargetLimbMemoryEntry& memory = m_TargetLimbMemory[target->getName()];
    memory.limb = p_KeepLimb ? m_TargetLimb : 0;
    memory.direction[0] = p_KeepLimb ? ms_LimbAimDirection[0] : 0.0f;
    memory.direction[1] = p_KeepLimb ? ms_LimbAimDirection[1] : 0.0f;
  }
  m_LockedTarget = nullptr;
  m_LastTarget = nullptr;
  m_TargetLimb = 0;
  m_PreviousTargetLimb = 0;
  m_TargetLimbChanged = true;
  m_MarkerFlagA = false;
  m_MarkerFlagB = false;
  m_MarkedTarget = nullptr;
  m_LockSightGraceTimer = 0.0f;
  m_FinishableGearPiece = nullptr;
  rebuildTargetHitZones(nullptr);
  if (target != nullptr)
    SoundSystem::playUISound(kLockOffSound, false);
  if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
    marker->hideMarker();
  if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
    bar->hideEnemyInfo();
  setLockIkFlag(true);
  if (ActorControllerComponent* controller = actor())
  {
    if (ActorControllerComponent::MovementInstanceController* movement = controller->getMovementInstanceController())
      movement->setTrackedObject(nullptr);
  }
  releaseLockAim();
  // Reverses the two category switches made in applyLockTarget; leaving one out would keep the
  // player in the lock's input after the lock is gone.
  setCategory(kCategoryCamera, true);
  if (Globals::inputSystem != nullptr)
    Globals::inputSystem->setActionIdEnabled(kFinisherHoldAction, false);
  setCategory(kCategoryTargetSwitch, false);
  m_FinisherHoldActive = false;
  m_FinisherStopwatch = -1.0f;
  settleLockChange(nullptr);
  // The free camera returns to its distance, height and field of view; a finishing move or
  // the introduction level keeps the camera where it is.
  restoreFreeCameraView();
  // Comes after the aim was copied into the target's memory above; clearing it earlier would store
  // zeros.
  ms_LimbAimDirection[0] = 0.0f;
  ms_LimbAimDirection[1] = 0.0f;
}

// Returns the object that was found, or null. What setLockedTarget answered is not passed on, so a
// caller that needs to know whether the lock took must ask getLockedTarget.
GameObject* NextMainGameState::acquireTarget(float p_Range, const float* p_Angle, int32_t p_Mode)
{
  const bool extended = isAnyListedQuestChecklistItemDone();
  // Happens before the search, so the camera influence is dropped even when no target is found.
  if (InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive(); influence != nullptr && influence->m_Influence > 0.0f)
  {
    influence->stopAnimatingProperty(kInfluenceProperty);
    influence->setMaxInfluenceCamera(0.0f);
  }
  GenericDataComponent* data = genericData();
  const int32_t lockMode = data != nullptr ? data->getIntVariable(kLockModeVariable) : 0;
  GameObject* target = nullptr;
  Level* level = LevelManager::getInstance()->getMainLevel();
  // In the scripted level one named object is preferred over the search. If it is not there, the
  // normal search below runs.
  if (level != nullptr && level->getName() == kScriptedTargetLevel)
    target = level->getByName(kScriptedLockTarget);
  if (target == nullptr)
  {
    // A null angle is passed on as 0. The range doubles once a listed quest item is done, for
    // example from 1000 to 2000.
    const float angle = p_Angle != nullptr ? *p_Angle : 0.0f;
    target = CombatHelper::findTarget(m_ActorController, lockMode, extended ? p_Range * 2.0f : p_Range, Tessel::Math2::Radian(angle),
                                      p_Mode != 0);
  }
  if (target == nullptr)
    return nullptr;
  // Finding the current target again leaves the lock alone, so its limb and sight timer are not
  // reset.
  if (target != getLockedTarget())
    setLockedTarget(target);
  return target;
}

// The codes are those of getLockNextTargetDirection: 0 looks for targets no nearer than the
// current one, 4 for targets no farther, 2 and 6 for one side each, and the odd codes in between
// set no condition. It needs a live target and a camera in one of the lock types.
bool NextMainGameState::switchLockedTarget(uint32_t p_Direction, float p_MaxDistance)
{
  const CameraControllerComponent* camera = m_CameraController.getLive();
  GameObject* current = getLockedTarget();
  if (camera == nullptr || (camera->m_CameraControllerType != 4u && camera->m_CameraControllerType != 5u) || current == nullptr ||
      m_PlayerObject == nullptr)
    return false;
  // Saved here because setLockedTarget replaces the lock without storing the old target's limb.
  TargetLimbMemoryEntry& memory = m_TargetLimbMemory[current->getName()];
  memory.limb = m_TargetLimb;
  memory.direction[0] = ms_LimbAimDirection[0];
  memory.direction[1] = ms_LimbAimDirection[1];
  const glm::vec3 playerPosition = m_PlayerObject->getWorldPosition();
  const float currentDistance = glm::length(current->getWorldPosition() - playerPosition);
  Level* level = LevelManager::getInstance()->getMainLevel();

  // A behaviour may cycle over the parts of its actor itself.
  GameObject* custom = nullptr;
  // The target's own behaviour comes first, then its parent's, so that a part can be handled by
  // the actor it belongs to.
  AIComponent* ai = current->findComponent<AIComponent>();
  if (ai == nullptr && level != nullptr)
  {
    GameObject* parent = current->getParent();
    ai = parent != nullptr ? parent->findComponent<AIComponent>() : nullptr;
  }
  // An object named by the behaviour skips all the filters below; null falls back to the search
  // through the level.
  if (ai != nullptr && ai->getAIActive() && ai->getAIBehavior() != nullptr && ai->getAIBehavior()->hasCustomLockTargetFinder())
    custom = ai->getAIBehavior()->findNextLockTarget(ai, current, static_cast<int32_t>(p_Direction));

  GameObject* best = nullptr;
  GameObject* fallback = nullptr;
  if (custom == nullptr && level != nullptr)
  {
    // This vector and the candidate's both run from the object to the player. Turning both round
    // changes neither the angle between them nor its sign.
    const glm::vec2 toCurrent = flatDirection(current->getWorldPosition(), playerPosition);
    float bestScore = 0.0f;
    float widest = -1.0f;
    for (const Ptr<GameObject>& object : level->getObjects())
    {
      GameObject* candidate = object.get();
      const CharacterStatsComponent* candidateStats = candidate->findComponent<CharacterStatsComponent>();
      if (candidateStats == nullptr || !candidateStats->getLockable() || candidate == m_PlayerObject || candidate == current ||
          !candidate->isTicking() || !candidate->isActive() || !candidate->wasVisibleLastFrame(0u) ||
          !(candidateStats->getHealth() > 0.0f))
        continue;
      // A part on a bone is out of the running as soon as its owner is inactive, even if the part
      // itself is still active.
      GameObject* owner = boneOwner(*candidate);
      if (owner != nullptr && !owner->isActive())
        continue;
      // A part whose hits go to another object is dead with it.
      if (const GameObject* handler = candidate->getGameMessageHandler())
      {
        const CharacterStatsComponent* handlerStats = handler->findComponent<CharacterStatsComponent>();
        if (handlerStats == nullptr || !(handlerStats->getHealth() > 0.0f))
          continue;
      }
      const glm::vec2 toCandidate = flatDirection(candidate->getWorldPosition(), playerPosition);
      const float dot = toCurrent.x * toCandidate.x + toCurrent.y * toCandidate.y;
      // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
      // NaN, so the ends are handled by hand.
      const float angle = dot <= -1.0f ? kPi : dot >= 1.0f ? 0.0f : std::acos(dot);
      float side = heading(toCandidate) - heading(toCurrent);
      // Brings the difference back to the short way round: headings of 10 and 350 degrees differ
      // by -340, which becomes 20.
      if (side > kPi)
        side -= kTwoPi;
      else if (side < -kPi)
        side += kTwoPi;
      const float distance = glm::length(candidate->getWorldPosition() - playerPosition);
      // The factor is 1/pi, so the score runs from 0 for the same direction to 1 for the opposite
      // one, with 90 degrees at 0.5. Distance does not enter the score; it only filters.
      const float score = angle * 0.3183099f;
      // A negative maximum means no limit. A candidate exactly at the maximum is left out.
      if (p_MaxDistance >= 0.0f && !(distance < p_MaxDistance))
        continue;
      // For a part on a bone the player must see its owner; a free-standing candidate must see the
      // player as well.
      const bool visible = owner != nullptr ? m_PlayerObject->canSee(owner, kEyeOffset, kEyeOffset)
                                            : m_PlayerObject->canSee(candidate, kEyeOffset, kEyeOffset) &&
                                                  candidate->canSee(m_PlayerObject, kEyeOffset, kEyeOffset);
      if (!visible)
        continue;
      const bool refused = (p_Direction == 0u && distance < currentDistance) || (p_Direction == 4u && distance > currentDistance) ||
                           (p_Direction == 2u && side < 0.0f) || (p_Direction == 6u && side >= 0.0f);
      // The smallest angle from the current target wins, and on a tie the object that comes first
      // in the level.
      if (!refused && (best == nullptr || score < bestScore))
      {
        best = candidate;
        bestScore = score;
      }
      // Also fed by candidates refused for their direction. When nothing lies the way the stick
      // points, the switch thus wraps round to the target farthest away in angle.
      if (angle > widest)
      {
        fallback = candidate;
        widest = angle;
      }
    }
  }
  GameObject* next = custom != nullptr ? custom : best != nullptr ? best : fallback;
  if (next == nullptr)
    return false;
  SoundSystem::playUISound(kLockOnSound, false);
  setLockedTarget(next);
  return true;
}

void NextMainGameState::forgetTarget(GameObject* p_Object)
{
  if (p_Object == nullptr)
    return;
  // Unlocking writes a memory entry for the target, so it must come before the erase or the entry
  // would survive.
  if (p_Object == getLockedTarget())
    unlockTarget(true);
  m_TargetLimbMemory.erase(p_Object->getName());
}

bool NextMainGameState::isPlayerInFrontOf(const GameObject* p_Object) const
{
  if (p_Object == nullptr || m_PlayerObject == nullptr)
    return false;
  const glm::quat q = p_Object->getWorldOrientation();
  // This is the object's z axis turned by its orientation; without rotation it is (0, 0, 1). A
  // player exactly level with the object counts as in front.
  const glm::vec3 forward(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
  return glm::dot(m_PlayerObject->getWorldPosition() - p_Object->getWorldPosition(), forward) >= 0.0f;
}

bool NextMainGameState::canUseCameraInfluence() const
{
  // A focus object is enough on its own. Otherwise there must be no lock and the stance timer must
  // have run down to 3.5 or less.
  const bool wanted = m_FocusObject.getLive() != nullptr || (m_CombatStanceTimer <= 3.5f && !hasLockedTarget());
  const InfluenceNodeControllerComponent* influence = m_CameraInfluence.getLive();
  if (influence == nullptr || influence->m_Enabled == 0u || influence->getCameraInfluenceNode() == nullptr)
    return false;
  const PlayerActionComponent* action = m_PlayerAction.getLive();
  if (action != nullptr && action->getMasterObject().getLive() != nullptr)
    return false;
  return wanted && !isFinisherSequencePlaying();
}

bool NextMainGameState::isInCombatStance() const
{
  // Read from the animation's hint, not from the timer, so the two can disagree; without a
  // skeleton the answer is no.
  const SkeletalAnimationComponent* animation = skeleton();
  return animation != nullptr && animation->getAnimationSelectorActionHint() == Name32("combat");
}

void NextMainGameState::updateCombatStanceTimer(float p_Seconds)
{
  if (m_CombatStanceTimer <= 0.0f || hasLockedTarget() || isPlayerBlocking())
    return;
  const ActorControllerComponent* controller = actor();
  const uint32_t state = controller != nullptr ? controller->getActorState() : 0u;
  // State 9 holds the timer at any value, state 1 only from 1.5 down. A timer at 5 in state 1
  // therefore runs to about 1.5 and waits there until the state changes.
  if (state == 9u || (m_CombatStanceTimer <= 1.5f && state == 1u))
    return;
  m_CombatStanceTimer -= p_Seconds;
  if (m_CombatStanceTimer <= 0.0f)
  {
    if (isInCombatStance())
      setCombatStance(false);
    // Zero marks the timer as finished: the check at the top then returns at once, so the stance
    // is dropped once and not on every update.
    m_CombatStanceTimer = 0.0f;
  }
}
} // namespace Vantrel
