// Catenary grab: while the player jumps or falls, the hand is tested against the level's
// cables; the first one within reach starts a slide in the direction the player faces along
// it. The actor controller and the level's action sequences run the slide itself.

#include "TesselCoreApplication.h"
#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreLog.h"
#include "TesselMath2Util.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"

#include <cmath>
#include <glm/geometric.hpp>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kGrabBone(0x61AE018Cu);
const Name32 kCatenaryHolder(0x248F1001u);
const Name32 kSlideStartSequence(0x7660838Du);
const Name32 kSlideTowardsStartSequence(0x4AEED5F5u);
const Name32 kSlideTowardsEndSequence(0x4211A53Cu);
constexpr float kGrabReach = 120.0f;
// The mask is ANDed onto the character's own, which clears bits 0, 1, 20, 23 and 25 and keeps the
// others.
constexpr uint32_t kSlideCollisionMask = 0xFD6FFFFCu;
constexpr uint32_t kSlidingFlag = 0x8000000u;
constexpr uint32_t kSlidingState = 28u;
// States 5 to 7, both ends included, are the ones in which a grab is tried.
constexpr uint32_t kFirstAirState = 5u;
constexpr uint32_t kLastAirState = 7u;

void logCatenary(int p_Line, int p_Level, const char* p_Function, const char* p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, p_Function, p_Line, p_Level, p_Text);
}

// The cable's owner: the grandparent of the cable's object, when the holder between them is
// the named, active child of a live, active owner.
GameObject* grabbableOwner(const CatenaryComponent& p_Cable)
{
  const GameObject* object = p_Cable.getGameObject();
  const GameObject* holder = object != nullptr ? object->getParent() : nullptr;
  // An inactive holder or one with another child name rules the cable out, so other cables in the
  // level can be drawn without being grabbable.
  if (holder == nullptr || !holder->getDerivedActive() || holder->getNameAsChild() != kCatenaryHolder)
    return nullptr;
  GameObject* owner = holder->getParent();
  return owner != nullptr && owner->getDerivedActive() ? owner : nullptr;
}
} // namespace

// Works in three stages: find a cable near the hand, settle the direction and ask the scripted
// rules, then change the player. Nothing on the player changes until the last refusal has passed.
void NextMainGameState::updateCatenaryGrab()
{
  ActorControllerComponent* controller = actor();
  if (controller == nullptr || m_PlayerObject == nullptr)
    return;
  const uint32_t actorState = controller->getActorState();
  // A held sprint is let go once the slide is running. The slide state lies outside the air
  // states, so no second grab starts during a slide.
  if (actorState == kSlidingState && m_SprintHeld)
  {
    m_SprintHeld = false;
    return;
  }
  if (actorState < kFirstAirState || actorState > kLastAirState)
    return;
  // The player's position stands in for the hand when there is no skeleton; otherwise the bone
  // lookup receives it as its output variable.
  glm::vec3 hand = m_PlayerObject->getWorldPosition();
  if (const SkeletalAnimationComponent* bones = skeleton())
    bones->getBoneWorldPosition(kGrabBone, hand);

  const CatenaryComponent* cable = nullptr;
  GameObject* owner = nullptr;
  int32_t step = 0;
  for (const WeakPtr<GameObjectComponent>& entry : m_Catenaries)
  {
    const GameObjectComponent* component = entry.getLive();
    // The exact type name is compared, which is what allows the static cast below. Dead entries
    // are passed over and stay in the list.
    if (component == nullptr || component->getTypeName() != CatenaryComponent::getComponentTypeName())
      continue;
    const auto* candidate = static_cast<const CatenaryComponent*>(component);
    GameObject* candidateOwner = grabbableOwner(*candidate);
    float parameter = 0.0f;
    // The owner is tested before the distance. On success step tells where on the cable the hand
    // is, and the direction and progress below depend on it.
    if (candidateOwner == nullptr || !candidate->getClosestPoint(hand, kGrabReach, step, parameter))
      continue;
    cable = candidate;
    owner = candidateOwner;
    break;
  }
  if (cable == nullptr)
    return;

  const glm::quat& q = m_PlayerObject->getWorldOrientation();
  // This is the local z axis turned by the player's orientation. An identity orientation gives (0,
  // 0, 1).
  const glm::vec3 forward(2.0f * (q.x * q.z + q.w * q.y), 2.0f * (q.y * q.z - q.w * q.x), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
  const int32_t steps = cable->getSteps();
  glm::vec3 dir = cable->getPoint(steps - 1) - cable->getPoint(0);
  const float length = glm::length(dir);
  // A cable whose ends coincide keeps its near-zero vector, which avoids a division by zero.
  if (length > 1e-8f)
    dir /= length;
  // Both vectors have unit length, so this is the cosine between the view and the cable. A value
  // of -0.7 means that the player looks back towards point 0, and the slide goes there.
  const float c = glm::dot(forward, dir);
  const bool towardsStart = c < 0.0f;

  HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  if (gameplay == nullptr)
    logCatenary(__LINE__, 2, "NextMainGameState::updateCatenaryGrab", "No scripted gameplay: the slide runs without its quest rules");
  else if (gameplay->isCatenarySlideBlocked(m_PlayerObject, owner, towardsStart) != 0)
    return;
  // The steps left in the slide direction. At step 3 of 10 a slide towards the start has 3 left,
  // one towards the end 7. At the very end nothing is left and no slide begins.
  const int32_t remaining = towardsStart ? step : steps - step;
  if (remaining == 0)
    return;

  // Progress is measured from point 0 whatever the direction, so step 3 of 10 reports 0.3 for
  // both. The rules are told only now, when no refusal can follow.
  const float progress = static_cast<float>(step) / static_cast<float>(steps);
  if (gameplay != nullptr)
    gameplay->onCatenarySlideStarted(m_PlayerObject, owner, towardsStart, progress);
  if (CharacterControllerComponent* character = m_CharacterController.getLive())
    character->setCollisionMask(character->getCollisionMask() & kSlideCollisionMask);
  else
    logCatenary(__LINE__, 2, "NextMainGameState::updateCatenaryGrab", "No character controller: the slide keeps the collision mask");
  // The sign tells on which side of the cable the player faces, seen in the horizontal plane.
  const float side = forward.x * dir.z - forward.z * dir.x;
  // A slide towards the start runs against dir, so the sign test is turned round to keep the side
  // relative to the way the player travels.
  const bool positiveSide = (c >= 0.0f && side >= 0.0f) || (c < 0.0f && side <= 0.0f);
  controller->addActorFlags(kSlidingFlag);
  const Tessel::Math2::Util::Scaler swing(1.0f, 0.0f, positiveSide ? 0.4f : -0.4f, positiveSide ? 1.6f : -1.6f);
  // The absolute cosine makes both directions along the cable count alike; the side enters through
  // the sign of the output range.
  controller->m_SlideSwing = swing.scale(std::fabs(c));
  controller->m_SlideValue2 = 0.0f;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  sequences->playActionSequence(kSlideStartSequence, m_PlayerObject, 0u);
  sequences->playActionSequence(towardsStart ? kSlideTowardsStartSequence : kSlideTowardsEndSequence, m_PlayerObject, 0u);
  Application* application = Application::getInstancePtr();
  auto* game = application != nullptr ? dynamic_cast<VantrelAppModule*>(application->getApplicationModule()) : nullptr;
  // The jump that led to the cable is over, so the handler must not go on treating the actor as
  // jumping.
  if (game != nullptr)
    game->getJumpHandler().forgetJump(controller);
  else
    logCatenary(__LINE__, 2, "NextMainGameState::updateCatenaryGrab", "No game module: the jump handler keeps the jump");
}
} // namespace Vantrel
