// Lock-on of the key-driven state: the one entry that locks a target (camera, tracking,
// marker, health bar, highlights and the aim remembered per target), the searches for the
// nearest target and for the next one in a compass direction, and stepping the targeted
// limb round its ring.

#include "VTKeyMainGameStateInput.h"

#include "TesselCoreAIBehavior.h"
#include "TesselCoreCombat.h"
#include "TesselCoreSkeletalAnimationSystem.h"
#include "VTCombatHelper.h"
#include "VTGameplay.h"
#include "VTLimbHighlighting.h"
#include "VTUI3DHealthBar.h"
#include "VTUIEnemyMarker.h"
#include "VTWorldFrame.h"

#include <cmath>

namespace Vantrel
{
using namespace Tessel::Core;
using namespace KeyInput;
using Tessel::Foundation::NonRTTIAny;

namespace
{
const Name32 kCameraPitchProperty(0x83F6E9C6u);
const Name32 kRotationSensitivityProperty(0xA78A85FDu);
const Name32 kUnmarkedTarget(0xBFFF1B15u);
const Name32 kLookAtBone(0x4E166D70u);
const Name32 kEventTargetLocked(0x1586A6B5u);
const Name32 kTallBehaviour(0x9896FB37u);
const Name32 kScriptedTargetLevel(0x2D101D29u);
const Name32 kScriptedLockTarget(0xE46125B9u);
const Name32 kLockModeVariable(0x40B26C1Fu);
const Name32 kCombatSet("combat");
const Name32 kIdleStanceAnimation(0x46F5C7B4u);
// Added at both ends of the sight tests in findTargetInDirection, so the line runs 100 units above
// each object's origin.
const glm::vec3 kEyeOffset(0.0f, 100.0f, 0.0f);

// Hit zones by ring position, and the aim direction of each zone.
constexpr int32_t kLimbRing[9] = {0, 1, 2, 8, 4, 6, 5, 3, 7};
// Indexed by zone, not by ring position: ring position 3 is zone 8, whose direction is (1, 1).
// Zone 0 has no direction, and cycleLimbTarget passes over it.
constexpr float kZoneDirections[9][2] = {{0.0f, 0.0f},  {0.0f, -1.0f}, {0.0f, 1.0f},  {-1.0f, 0.0f}, {1.0f, 0.0f},
                                         {-1.0f, -1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {1.0f, 1.0f}};

// Angle from 0 to a full turn: (0, -1) gives -pi/2 from atan2 and comes out as 3pi/2. A direction
// too short to have an angle counts as pi/2.
float angleOf2D(const glm::vec2& p_Direction)
{
  if (std::fabs(p_Direction.x) < 1e-5f && std::fabs(p_Direction.y) < 1e-5f)
    return kPi * 0.5f;
  float angle = std::atan2(p_Direction.y, p_Direction.x);
  if (angle < 0.0f)
    angle += kTwoPi;
  return angle;
}

// Ground-plane direction from one point to another, unit length unless it is tiny.
glm::vec2 groundDirection(const glm::vec3& p_From, const glm::vec3& p_To)
{
  // Height is dropped: world x and z become the x and y of the result. Two points at the same spot
  // keep their tiny difference, which avoids a division by zero.
  glm::vec2 direction(p_To.x - p_From.x, p_To.z - p_From.z);
  const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y);
  return length > 1e-8f ? direction / length : direction;
}

// The owner of the bone an object hangs on: its parent.
GameObject* boneOwner(const GameObject& p_Object)
{
  const NodeComponent* node = p_Object.findComponent<NodeComponent>();
  return node != nullptr && node->isAttachedToBone() ? p_Object.getParent() : nullptr;
}

// The behaviour of the tracked object, or of the main-level object its parent is named after.
AIComponent* trackedBehaviour(GameObject& p_Tracked)
{
  // The tracked object's own component wins; the lookup by parent name serves parts that carry no
  // behaviour themselves.
  if (AIComponent* ai = p_Tracked.findComponent<AIComponent>())
    return ai;
  Level* level = mainLevel();
  GameObject* parent = level != nullptr && p_Tracked.getParentObjectName().valid() ? level->getByName(p_Tracked.getParentObjectName()) : nullptr;
  return parent != nullptr ? parent->findComponent<AIComponent>() : nullptr;
}

// The behaviour must be running as well as own a finder; with an inactive AI the general search is
// used.
bool hasLockFinder(const AIComponent* p_Ai)
{
  return p_Ai != nullptr && p_Ai->getAIActive() && p_Ai->getAIBehavior() != nullptr && p_Ai->getAIBehavior()->hasCustomLockTargetFinder();
}

// Bone and blend are reset together, so no blend weight remains for a bone that is no longer aimed
// at.
void clearAim(ActorControllerComponent* p_Actor)
{
  if (p_Actor == nullptr)
    return;
  p_Actor->setCurrentAimedBone(Name32());
  p_Actor->m_AimedBoneBlend = 0.0f;
}
} // namespace

// Locks p_Target, or clears the lock state when it is null. True means that a target was locked;
// clearing returns false too. Locking the same target again refreshes camera, zones and highlights
// but keeps the aim. p_Blend is the time over which the rotation sensitivity settles, and p_Mode
// goes only to that animation.
bool MainGameState::setLockedTarget(GameObject* p_Target, float p_Blend, int32_t p_Mode)
{
  // 1. and 2.
  if (!isActive())
    return false;
  if (p_Target != nullptr)
  {
    m_AutoTargetTimer = -1.0f;
    if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
      marker->resetMarkerAlpha();
    if (UI3DHealthBar* bar = UI3DHealthBar::getInstancePtr())
      bar->showEnemyInfo(p_Target);
  }
  // 3. to 5.
  const bool same = p_Target != nullptr && getLockedTarget() == p_Target;
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  // Null never counts as the same target, so a call with null runs this reset as well.
  if (!same)
  {
    m_LockOnSearchWide = false;
    m_TargetPitchPoint[0] = m_TargetPitchPoint[1] = m_TargetPitchPoint[2] = 0.0f;
    m_LockedTargetComponent = nullptr;
    m_PreviousLockedTarget = nullptr;
    clearAim(actor);
    if (AIComponent* drone = m_PlayerDroneAI.getLive())
      clearAim(drone->getGameObject() != nullptr ? drone->getGameObject()->findComponent<ActorControllerComponent>() : nullptr);
  }
  // A target with no remembered aim starts without one. In lock mode 3 this is skipped, so that
  // aimWasValid below can carry a valid aim over to the new target.
  if (p_Target != nullptr && !same && m_LockMode != 3 && m_TargetAimMemory.find(p_Target->getName()) == m_TargetAimMemory.end())
  {
    m_AimInputValid = false;
    m_LastHitZone = 0;
    m_AimInput[0] = m_AimInput[1] = 0.0f;
    m_LimbAimDelay = -1.0f;
  }
  // 6.
  CameraControllerComponent* camera = m_CameraController.getLive();
  if (camera == nullptr)
    return false;
  // Old limb highlights go before any new ones are added further down.
  LimbHighlighting::removeHighlights(LimbHighlighting::kAnyGroup, 1);
  if (!same)
  {
    m_AimInput[0] = m_AimInput[1] = 0.0f;
    m_LastHitZone = -1;
    m_HitZoneMarkerValue = -1;
  }
  // Read here because the flag is written again near the end, where the old value decides whether
  // the aim continues.
  const bool aimWasValid = m_AimInputValid;
  camera->stopAnimatingProperty(kCameraPitchProperty);
  camera->setDesiredPitch(3.0f);
  camera->setDesiredYaw(0.0f);
  clearManualLookOffsets();
  // Clearing ends here: the camera's pitch and yaw and the manual look are already reset, and
  // everything below needs a target.
  if (p_Target == nullptr)
  {
    m_LockLossTimer = 0.0f;
    return false;
  }
  // 6.5 and 6.6: the player's movement tracks the target, in the combat stance.
  if (actor != nullptr && actor->getMovementInstanceController() == nullptr)
    actor->createMovementInstanceController();
  ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  // Taken before setTrackedObject, since the stance change and the camera sensitivity depend on
  // whether this is the first lock or a switch between targets.
  const bool trackedBefore = movement != nullptr && movement->m_TrackedObject != nullptr;
  if (movement != nullptr)
  {
    SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive();
    SkeletalAnimationSystem* animations = skeleton != nullptr ? &skeleton->getAnimationSystem() : nullptr;
    if (!trackedBefore && animations != nullptr && animations->getFirstQueuedAnimation() != nullptr)
    {
      const SkeletalAnimationInstance* current = animations->getFirstWeightConsumingAnimation();
      // At a first lock a queued animation cuts in if the current one is less than 65 % through.
      // Of a 2 s animation, 1.2 s played (0.6) is cut and 1.4 s (0.7) runs on. The length test
      // comes first to avoid dividing by zero.
      if (current == nullptr || current->getLength() <= 0.0f || current->getTimePosition() / current->getLength() < 0.65f)
      {
        animations->getFirstQueuedAnimation()->setBlendInTime(0.1f);
        animations->_playQueuedAnimationIfApplicable(999u);
      }
    }
    movement->setTrackedObject(p_Target);
    if (!trackedBefore)
    {
      // Asked for again, because the queued animation may have taken over in the step above.
      const SkeletalAnimationInstance* current = animations != nullptr ? animations->getFirstWeightConsumingAnimation() : nullptr;
      // From actor state 0, outside the idle stance animation, the stance is switched off first,
      // so that switching it on is a real change.
      if (actor->getActorState() == 0u && (current == nullptr || current->getName() != kIdleStanceAnimation))
        setCombatStance(false);
      setCombatStance(true);
    }
  }
  // 6.7 and 6.8: the lock-on camera frames the target.
  m_SkillStartTimer = 5.0f;
  const CharacterStatsComponent* targetStats = p_Target->findComponent<CharacterStatsComponent>();
  const CharacterStatsBlueprint* blueprint = targetStats != nullptr ? targetStats->getCharacterStatsBlueprint() : nullptr;
  // Blueprint flag 4 selects controller type 5, otherwise 4. switchLockTarget accepts just these
  // two types as a lock-on camera, so a further type has to be added there too.
  camera->setCameraControllerType(blueprint != nullptr && (blueprint->getBlueprintFlags() & 4u) != 0u ? 5u : 4u);
  camera->m_EnemyNode = p_Target;
  if (blueprint != nullptr)
  {
    camera->setEnemyHeightOffset(blueprint->m_CameraHeight);
    // Without a reference bone of its own the blueprint's name serves as the bone name.
    camera->setEnemyReferenceBone(blueprint->m_CameraReferenceBone.valid() ? blueprint->m_CameraReferenceBone : blueprint->getName());
  }
  // 6.9 and 6.10.
  if (!trackedBefore)
    applyCameraControllerSensitivity();
  // Both branches settle at 25: from 1 over p_Blend seconds, or from 10 over 0.25 s when no blend
  // is asked for. The start value is set after applyCameraControllerSensitivity, which could
  // otherwise replace it.
  const NonRTTIAny settled(glm::vec2(25.0f, 25.0f), Name32("Vector2"));
  if (p_Blend > 0.0f)
  {
    camera->setSensitivityRotation(1.0f, 1.0f);
    animateOnRealTime(camera, kRotationSensitivityProperty, settled, p_Blend, static_cast<uint32_t>(p_Mode));
  }
  else
  {
    camera->setSensitivityRotation(10.0f, 10.0f);
    animateOnRealTime(camera, kRotationSensitivityProperty, settled, 0.25f, static_cast<uint32_t>(p_Mode));
  }
  // 6.11 and 6.12.
  if (actor != nullptr)
    actor->setLookAtTargetName(p_Target->getName(), kLookAtBone);
  // One target, known by name, is locked and framed like the others but gets no marker, no lock
  // event, no relock entry and no restored aim.
  GameObject* marked = p_Target->getName() == kUnmarkedTarget ? nullptr : p_Target;
  if (!same)
  {
    if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
      marker->showMarker(marked);
    m_LockLossTimer = 1.0f;
    m_AimSmoothing = 0.0f;
    m_InfluenceResetPending = false;
  }
  // 6.13: the hit zones of the new target.
  m_LockedTargetComponent = p_Target->getComponent<NodeComponent>();
  m_LockedTargetNode = m_LockedTargetComponent;
  // highlightTargetLimbs walks m_HitZoneEntries, so the entries must belong to the new target
  // before it is called.
  rebuildHitZoneEntries();
  updateTrackedPartMarkers();
  // Black: each limb in the colour of what it holds.
  if (m_PlayerHudEnabled && m_LimbHitlightsEnabled)
    highlightTargetLimbs(p_Target, 0.5f, Tessel::Math2::Color{0.0f, 0.0f, 0.0f, 1.0f});
  // 6.14: the remembered aim of this target comes back.
  if (marked != nullptr)
  {
    m_RelockTarget = marked->getComponent<NodeComponent>();
    fireEvent(kEventTargetLocked, new EventArgs(marked, Name32(), 0u));
    const auto remembered = m_TargetAimMemory.find(marked->getName());
    const bool found = remembered != m_TargetAimMemory.end();
    // The aim is valid again if this target has a remembered one, or if lock mode 3 carries a
    // valid aim over. The carried one starts at (0, 0); only a remembered one brings its values.
    if (found || (aimWasValid && m_LockMode == 3))
    {
      if (!same)
      {
        m_AimInputValid = true;
        m_LastHitZone = 0;
        m_AimInput[0] = found ? remembered->second[0] : 0.0f;
        m_AimInput[1] = found ? remembered->second[1] : 0.0f;
        // The wait before the limb aim is 0.25 s when the right stick also locks enemies, and next
        // to nothing otherwise.
        m_LimbAimDelay = m_RightStickLocksEnemies ? 0.25f : 0.001f;
      }
    }
    else if (!same)
    {
      m_AimInputValid = false;
      m_LastHitZone = 0;
      m_AimInput[0] = m_AimInput[1] = 0.0f;
    }
  }
  // 6.15 to 6.18.
  if (same)
    m_HitZoneRefreshFrames = 0;
  const AIComponent* ai = p_Target->findComponent<AIComponent>();
  // This one behaviour has the camera look 215 units higher.
  if (ai != nullptr && ai->getAIBehavior() != nullptr && ai->getAIBehavior()->getName() == kTallBehaviour)
    camera->setLookAtDisplacement(glm::vec3(0.0f, 215.0f, 0.0f));
  if (HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr())
    rules->applyLevelCameraOverrides(marked);
  return true;
}

void MainGameState::lockOnTarget(GameObject* p_Target, float p_Seconds, int32_t p_Mode) { setLockedTarget(p_Target, p_Seconds, p_Mode); }

// Tries three sources in order: the pending target, the scripted target of one level, then the
// search. p_Distance, p_Angle and p_Flag matter only to the search.
bool MainGameState::lockOnNearestTarget(float p_Distance, Tessel::Math2::Radian p_Angle, bool p_Flag)
{
  // 1. A target that waited for its lock.
  if (NodeComponent* pending = m_PendingLockTarget.getLive())
  {
    GameObject* object = pending->getGameObject();
    const CharacterStatsComponent* stats = object != nullptr ? object->findComponent<CharacterStatsComponent>() : nullptr;
    // A pending target that is inactive or not yet lockable stays pending, and the call goes on to
    // the other sources.
    if (object != nullptr && object->getDerivedActive() && stats != nullptr && stats->getLockable())
    {
      const bool locked = setLockedTarget(object, 1.0f, 7);
      // The pending entry is used up by the attempt, even if the lock was refused.
      m_PendingLockTarget = nullptr;
      if (locked)
        return true;
    }
  }
  // 2. and 3.
  const GenericDataComponent* data = m_PlayerGenericData.getLive();
  const int32_t kind = data != nullptr ? data->getIntVariable(kLockModeVariable) : 0;
  Level* level = mainLevel();
  if (level != nullptr && level->getName() == kScriptedTargetLevel)
  {
    // If the scripted object exists its result is final, and no search follows a refused lock.
    if (GameObject* scripted = level->getByName(kScriptedLockTarget))
      return setLockedTarget(scripted, 1.0f, 7);
  }
  // 4.
  GameObject* found = CombatHelper::findTarget(m_PlayerActorController, kind, p_Distance, p_Angle, p_Flag);
  return found != nullptr && setLockedTarget(found, 1.0f, 7);
}

// Steps from the current target to the next one, and works only under a lock-on camera. The search
// may fall back, so a step can land on a target outside the asked direction when nothing lies in
// it.
bool MainGameState::switchLockTarget(int32_t p_Direction, float p_MaxDistance, bool p_SkipFinder)
{
  const CameraControllerComponent* camera = m_CameraController.getLive();
  const uint32_t type = camera != nullptr ? camera->getCameraControllerType() : 0u;
  if (type != 4u && type != 5u)
    return false;
  m_LookHoldTime = 0.0f;
  // The aim is stored before setLockedTarget zeroes it; a later lock of the same target finds it
  // under the object's name.
  if (GameObject* locked = getLockedTarget(); locked != nullptr && m_AimInputMirrored)
    m_TargetAimMemory[locked->getName()] = {m_AimInput[0], m_AimInput[1]};
  GameObject* next = findTargetInDirection(p_Direction, p_MaxDistance, true, p_SkipFinder);
  // A blend of 0 selects the short 0.25 s settling of the camera sensitivity.
  if (next != nullptr)
    setLockedTarget(next, 0.0f, 10);
  return next != nullptr;
}

// Picks the candidate with the smallest angle to the current target, seen from the player, among
// those the direction admits. Direction 0 refuses nearer ones, 4 farther ones, 2 a negative side
// and 6 a side of zero or more. Null if nothing is tracked or nothing fits.
GameObject* MainGameState::findTargetInDirection(int32_t p_Direction, float p_MaxDistance, bool p_Fallback, bool p_SkipFinder)
{
  // 1. and 2.
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  const ActorControllerComponent::MovementInstanceController* movement = actor != nullptr ? actor->getMovementInstanceController() : nullptr;
  GameObject* current = movement != nullptr ? movement->m_TrackedObject : nullptr;
  if (current == nullptr || m_Player == nullptr)
    return nullptr;
  const glm::vec3 playerPosition = m_Player->getWorldPosition();
  const float currentDistance = glm::length(current->getWorldPosition() - playerPosition);
  AIComponent* ai = trackedBehaviour(*current);
  // A behaviour with its own finder decides alone, and its result is returned even if null.
  if (!p_SkipFinder && hasLockFinder(ai))
    return ai->getAIBehavior()->findNextLockTarget(ai, current, p_Direction);
  // 3. and 4.
  const glm::vec2 reference = groundDirection(current->getWorldPosition(), playerPosition);
  GameObject* best = nullptr;
  GameObject* fallback = nullptr;
  float bestScore = 0.0f;
  float widest = -1.0f;
  Level* level = mainLevel();
  if (level != nullptr)
  {
    for (const Ptr<GameObject>& object : level->getObjects())
    {
      GameObject* candidate = object.get();
      const CharacterStatsComponent* stats = candidate->findComponent<CharacterStatsComponent>();
      // Written as a negated comparison so that a health that is not a number also drops the
      // candidate.
      if (stats == nullptr || !stats->getLockable() || candidate == m_Player || candidate == current || !candidate->isTicking() ||
          !candidate->isActive() || !candidate->wasVisibleLastFrame(0u) || !(stats->getHealth() > 0.0f))
        continue;
      GameObject* owner = boneOwner(*candidate);
      // A part on a bone goes out of the running with an inactive owner, even if it is active
      // itself.
      if (owner != nullptr && !owner->isActive())
        continue;
      // A part whose hits go to another object is dead with it.
      if (const GameObject* handler = candidate->getGameMessageHandler())
      {
        const CharacterStatsComponent* handlerStats = handler->findComponent<CharacterStatsComponent>();
        if (handlerStats == nullptr || !(handlerStats->getHealth() > 0.0f))
          continue;
      }
      const glm::vec2 toCandidate = groundDirection(candidate->getWorldPosition(), playerPosition);
      const float dot = reference.x * toCandidate.x + reference.y * toCandidate.y;
      // Rounding can push the dot product of two unit vectors just past 1 or -1, where acos has no
      // result; the ends are therefore answered directly.
      const float angle = dot <= -1.0f ? kPi : dot >= 1.0f ? 0.0f : std::acos(dot);
      float side = angleOf2D(toCandidate) - angleOf2D(reference);
      // Brings the difference back to the shorter way round: 0.2 - 6.0 = -5.8 becomes about 0.48,
      // a small step to the positive side.
      if (side > kPi)
        side -= kTwoPi;
      else if (side < -kPi)
        side += kTwoPi;
      const float distance = glm::length(candidate->getWorldPosition() - playerPosition);
      // A negative maximum means no limit; a candidate exactly at the limit is dropped.
      if (p_MaxDistance >= 0.0f && !(distance < p_MaxDistance))
        continue;
      // The two see each other; a part on a bone, which has no eyes of its own, is seen when
      // the player sees it.
      const bool playerSees = m_Player->canSee(candidate, kEyeOffset, kEyeOffset);
      const bool visible = playerSees && (owner != nullptr || candidate->canSee(m_Player, kEyeOffset, kEyeOffset));
      if (!visible)
        continue;
      const bool refused = (p_Direction == 0 && distance < currentDistance) || (p_Direction == 4 && distance > currentDistance) ||
                           (p_Direction == 2 && side < 0.0f) || (p_Direction == 6 && side >= 0.0f);
      // 0 is the same bearing as the current target, 1 the opposite one; distance plays no part in
      // the score.
      const float score = angle / kPi;
      if (!refused && (best == nullptr || score < bestScore))
      {
        best = candidate;
        bestScore = score;
      }
      // Candidates refused for their direction still count here. The fallback is the one farthest
      // round from the current target, so a step past the last target wraps to the other end.
      if (angle > widest)
      {
        fallback = candidate;
        widest = angle;
      }
    }
  }
  // 5. and 6.
  GameObject* result = best != nullptr ? best : (p_Fallback ? fallback : nullptr);
  if (result != nullptr && result != current && ai != nullptr && ai->getAIActive())
  {
    GameObject* currentOwner = boneOwner(*current);
    // Both are parts of one body, or the result is the body that carries the current part. The
    // behaviour's finder then chooses between the parts; it gets here only if p_SkipFinder held it
    // back above.
    const bool sameBody = currentOwner != nullptr && (result == currentOwner || boneOwner(*result) == currentOwner);
    if (sameBody && hasLockFinder(ai))
      result = ai->getAIBehavior()->findNextLockTarget(ai, current, p_Direction);
  }
  return result;
}

// Steps through kLimbRing from the targeted zone until pickHitZoneFromLook settles on another
// zone. False if the target has no targetable limbs or a full round finds nothing.
bool MainGameState::cycleLimbTarget(int32_t p_Direction)
{
  // 1.
  GameObject* target = getLockedTarget();
  const ActorControllerComponent* targetActor = target != nullptr ? target->findComponent<ActorControllerComponent>() : nullptr;
  const CharacterStatsComponent* stats = target != nullptr ? target->findComponent<CharacterStatsComponent>() : nullptr;
  if (targetActor == nullptr || (targetActor->getActorFlags() & 0x10000u) == 0u || stats == nullptr || stats->getCharacterStatsBlueprint() == nullptr)
    return false;
  // 2. and 3.
  int32_t position = 0;
  // A zone that is not in the ring leaves position at 0, the same as no limb chosen.
  for (int32_t i = 0; i < 9; ++i)
    position = kLimbRing[i] == m_TargetedHitZone ? i : position;
  const bool mirrored = m_AimInputMirrored;
  if (position == 0)
  {
    // With no limb chosen the start is set beside the wanted first limb, because the loop steps
    // before it tests. Unmirrored with anatomy hint 0, direction 4 starts at 3 and tries position
    // 4, zone 4, first; other directions start at 2 and try position 1, zone 1.
    if (stats->getAnatomyHint() == 0u)
      position = p_Direction == 4 ? (mirrored ? 5 : 3) : (mirrored ? 0 : 2);
    else
      position = p_Direction == 4 ? (mirrored ? 3 : 0) : (mirrored ? 0 : 3);
  }
  const int32_t start = position;
  const int32_t zoneAtEntry = m_TargetedHitZone;
  // 4. and 5.
  const int32_t step = (p_Direction == 4) != mirrored ? 1 : -1;
  for (;;)
  {
    // The added 9 keeps the remainder positive: from 0, a step of -1 gives 8.
    position = (position + step + 9) % 9;
    if (position == start)
      return false;
    const float* direction = kZoneDirections[kLimbRing[position]];
    // Position 0 is no limb and has no direction to look in.
    if (position == 0 || direction[0] * direction[0] + direction[1] * direction[1] < 1e-12f)
      continue;
    // The pick takes no direction as an argument, so the look offset is set before each try. Zone
    // 6 gives (1, -1), or (-1, -1) when mirrored.
    m_ManualLookOffset[0] = mirrored ? -direction[0] : direction[0];
    m_ManualLookOffset[1] = direction[1];
    m_FreeCameraOffset[0] = m_FreeCameraOffset[1] = 0.0f;
    const int32_t zone = pickHitZoneFromLook(false);
    // The pick may return the zone held at entry or none; the ring is then followed further.
    if (zone != 0 && zone != zoneAtEntry)
    {
      if (position != start)
        m_HitZoneAimMode = 3;
      return true;
    }
  }
}

// Expects an angle from 0 up to a full turn and returns a zone of kZoneDirections. In degrees: 315
// to 45 is zone 1, to 115 zone 5, to 160 zone 7, to 200 zone 2, to 245 zone 8, and the rest zone
// 6. Each range includes its lower bound; zones 3 and 4 are not returned.
int32_t MainGameState::getDirectionFromAngle(float p_Radians)
{
  // The first range runs across zero, hence the || where the others need only an upper bound.
  if (p_Radians < 0.7853982f || p_Radians >= 5.497787f)
    return 1;
  if (p_Radians < 2.0071287f)
    return 5;
  if (p_Radians < 2.7925267f)
    return 7;
  if (p_Radians < 3.4906585f)
    return 2;
  if (p_Radians < 4.276057f)
    return 8;
  return 6;
}

void MainGameState::handleSoftLockKey(uint32_t p_VirtualKey)
{
  // Lock mode 1 has no toggle; there the reset key below applies instead.
  if (p_VirtualKey == kToggleSoftLock && m_LockMode != 1)
  {
    if (m_AimInputValid)
    {
      m_AimInputValid = false;
      m_AimInputMirrored = false;
      m_AimInput[0] = m_AimInput[1] = 0.0f;
      m_LimbAimDelay = -1.0f;
      m_HitZoneAimMode = 2;
      // Forgets the aim of all targets, not just the locked one, or the next lock would bring an
      // aim back.
      m_TargetAimMemory.clear();
    }
    else
    {
      // Only the delay is started here; the aim does not become valid in this call.
      m_LimbAimDelay = 0.05f;
    }
  }
  else if (p_VirtualKey == kResetHitZone && m_LockMode == 1 && m_AimInputValid)
  {
    // The aim returns to the centre but stays valid, unlike with the toggle. The -1 values match
    // no zone.
    m_AimInputMirrored = false;
    m_AimInput[0] = m_AimInput[1] = 0.0f;
    m_LastHitZone = -1;
    m_HitZoneMarkerValue = -1;
  }
}

// Drops the current aim only: m_TargetAimMemory keeps its entries, so a later lock of a remembered
// target restores its aim.
void MainGameState::resetLimbAimInput()
{
  if (m_AimInput[0] == 0.0f && m_AimInput[1] == 0.0f && !m_AimInputValid)
    return;
  m_AimInput[0] = m_AimInput[1] = 0.0f;
  m_AimInputValid = false;
}
} // namespace Vantrel
