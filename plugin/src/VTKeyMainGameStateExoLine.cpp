// The exo line: a player in the air whose hand comes within reach of a level's line rides it
// to the end it faces, once the quest allows that direction.

#include "VTMainGameState.h"

#include "TesselCoreCatenaryComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreQuest.h"
#include "TesselMath2.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Tests the player's hand against the lines that collectExoLines gathered at the level change and
// starts a ride on the first one in reach. Nothing is changed until the actor state, the line, the
// quest and the owner have all passed their checks. After that the line's position, the progress
// animation and the ride sequence are set from one share and one travel time, so they stay in
// step.
const Name32 kHandBone(0x61AE018Cu);
const Name32 kLineHolder(0x248F1001u);
const Name32 kHolderSequence(0x47879B15u);
const Name32 kGlobalQuest("GLBL");
const Name32 kBackwardsAllowed(0x6356FEA9u);
const Name32 kForwardsAllowed(0x4312BE22u);
const Name32 kRiddenLineVariable(0xBF752697u);
const Name32 kRideProgress(0xEA463045u);
const Name32 kRideSpeedProperty(0x08611DF9u);
const Name32 kFacingProperty(0xA5AC9330u);
const Name32 kRideAnimation(0xAD696AC2u);
const Name32 kRideSequence(0xE436BEDFu);
constexpr float kReach = 120.0f;
constexpr float kRideSpeed = 1200.0f;
} // namespace

void MainGameState::updateExoLineAttach()
{
  ActorControllerComponent* actor = m_PlayerActorController.getLive();
  if (actor == nullptr || m_Player == nullptr || actor->getActorState() < 5u || actor->getActorState() > 7u)
    return;
  // The player's own position stands in for the hand when there is no live skeleton.
  glm::vec3 hand = m_Player->getWorldPosition();
  if (const SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive())
    skeleton->getBoneWorldPosition(kHandBone, hand);
  const CatenaryComponent* line = nullptr;
  int32_t step = 0;
  // The search stops at the first line within 120 units, not the nearest one, so step still
  // belongs to the chosen line afterwards.
  for (uint32_t i = 0u; i < m_ComponentScratch.size() && line == nullptr; ++i)
  {
    const auto* candidate = dynamic_cast<const CatenaryComponent*>(m_ComponentScratch[i].getLive());
    float parameter = 0.0f;
    if (candidate != nullptr && candidate->getClosestPoint(hand, kReach, step, parameter))
      line = candidate;
  }
  if (line == nullptr || line->getSteps() < 2)
    return;
  // Direction and length are taken straight from the first point to the last, so sag does not
  // count. A line whose ends meet has no direction and is refused before the division.
  glm::vec3 along = line->getPoint(line->getSteps() - 1) - line->getPoint(0);
  const float length = glm::length(along);
  if (length <= 1e-6f)
    return;
  along /= length;
  const glm::vec3 forward = m_Player->getWorldOrientation() * glm::vec3(0.0f, 0.0f, 1.0f);
  // A player facing exactly across the line gives 0 and rides forwards.
  const bool backwards = glm::dot(forward, along) < 0.0f;
  const Quest* quest = QuestManager::getInstance()->getByName(kGlobalQuest);
  if (quest == nullptr || !quest->isDone(backwards ? kBackwardsAllowed : kForwardsAllowed))
    return;
  const int32_t steps = line->getSteps();
  // The part of the line still ahead. With 20 steps, a grab at step 5 and a length of 2400,
  // forwards gives 0.75 and 1.5 seconds, backwards 0.25 and 0.5 seconds.
  const float share = static_cast<float>(backwards ? step : steps - step) / static_cast<float>(steps);
  const float travel = length * share / kRideSpeed;

  const GameObject* object = line->getGameObject();
  const GameObject* parent = object != nullptr ? object->getParent() : nullptr;
  GameObject* owner = parent != nullptr ? parent->getParent() : nullptr;
  if (owner == nullptr)
    return;
  TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
  // The holder is optional: without it the ride starts all the same, but its sequence and the
  // quest variable are skipped.
  if (GameObject* holder = owner->getChildByName(kLineHolder))
  {
    sequences->playActionSequence(kHolderSequence, holder, 0u);
    if (Quest* global = QuestManager::getInstance()->getByName(kGlobalQuest))
      global->setCustomVariable(kRiddenLineVariable, static_cast<int32_t>(holder->getName().getHash()));
  }
  actor->setExoLineName(owner->getName());
  actor->setExoLineAttachmentBoneName(kHandBone);
  // Both cases come to step divided by steps, which is 0.25 in the example above.
  actor->m_ExoLinePosition = backwards ? share : 1.0f - share;

  m_Player->animate(kRideProgress, backwards ? 0.0f : 1.0f, travel, 0u);
  actor->m_RidingExoLine = true;
  m_Player->animate(kRideSpeedProperty, 50.0f, 0.5f, 0u);
  if (CharacterControllerComponent* character = m_Player->findComponent<CharacterControllerComponent>())
    character->setAffectedByGravity(false);
  if (SkeletalAnimationComponent* skeleton = m_PlayerSkeletalAnimation.getLive())
    skeleton->playAnimation(kRideAnimation, skeleton->getAnimationSelectorActionHint(), SkeletalAnimationInstance::PlaybackInfo(), false);

  // Facing along the line, level.
  glm::vec3 facing = backwards ? -along : along;
  facing.y = 0.0f;
  // A vertical line leaves nothing once the height is removed, and normalizing that would divide
  // by zero, so the player keeps the present facing.
  if (glm::dot(facing, facing) > 1e-12f)
  {
    const glm::quat orientation = Tessel::Math2::lookRotation(glm::normalize(facing), glm::vec3(0.0f, 1.0f, 0.0f));
    m_Player->animate(kFacingProperty, Tessel::Foundation::NonRTTIAny(orientation, Name32("Quaternion")), 1.0f, 0u);
  }
  // The sequence is given the same duration as the progress animation, so both end together.
  if (TimedActionSequenceInstance* ride = sequences->playActionSequence(kRideSequence, m_Player, 0u))
    ride->setTimedDuration(travel);
}
} // namespace Vantrel
