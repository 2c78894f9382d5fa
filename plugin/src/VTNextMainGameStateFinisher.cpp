// Finishing moves: the victim and its gear piece, the running sequence and its end, the hold
// of the finisher action and its interruption, and the energy cost.

#include "TesselCoreCombat.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreLevel.h"
#include "TesselCoreSkillManager.h"
#include "VTGameplay.h"
#include "VTNextMainGameState.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
const Name32 kFinisherHoldAction(0x1B238C0Au);
const Name32 kFinisherSkill(0x3B043687u);
constexpr float kFinisherBaseCostWithoutSkill = 20.0f;
constexpr uint32_t kActorFlagOutsideFinisher = 0x4000000u;
} // namespace

GameObject* NextMainGameState::getFinisherTarget() const
{
  CharacterStatsComponent* target = m_FinisherTarget.getLive();
  return target != nullptr ? target->getGameObject() : nullptr;
}

bool NextMainGameState::isFinisherSequencePlaying() const
{
  auto* self = const_cast<NextMainGameState*>(this);
  if (m_FinisherSequence != nullptr)
  {
    TimedActionSequenceManager* sequences = TimedActionSequenceManager::getInstance();
    if (sequences->isActionSequenceInstancePlaying(m_FinisherSequence) && m_FinisherSequence->getSequenceName() == m_FinisherSequenceName)
      return true;
    // The finishing move is over: the player is itself again.
    if (ActorControllerComponent* controller = actor())
      controller->addActorFlags(kActorFlagOutsideFinisher);
    TutorialHints::fadeInHintOverlay();
    self->m_FinisherSequence = nullptr;
    self->m_FinisherSequenceName = Name32();
    if (CameraControllerComponent* camera = m_CameraController.getLive())
      camera->m_FollowFlag = 1u;
  }
  Level::ms_SyncCCTsEarly = !hasLockedTarget();
  return false;
}

void NextMainGameState::interruptFinisherHold()
{
  if (Globals::inputSystem != nullptr)
  {
    Globals::inputSystem->resetActionIdProgress(kFinisherHoldAction);
    Globals::inputSystem->setActionIdEnabled(kFinisherHoldAction, false);
  }
  m_FinisherHoldActive = false;
  m_FinisherHoldProgress = 0.0f;
  m_FinisherStopwatch = -1.0f;
  if (UIEnemyMarker* marker = UIEnemyMarker::getInstancePtr())
    marker->setRingProgress(true, 0.0f);
}

int32_t NextMainGameState::getFinisherManaCost(bool p_Recompute)
{
  if (!p_Recompute && m_FinisherManaCost >= 0.0f)
    return static_cast<int32_t>(m_FinisherManaCost);
  // The skill's cost is fixed for the process; only the player's buffs change the total. The
  // skill keeps it as the change of energy it makes, a negative one.
  static const float s_Base = []() {
    const Skill* skill = SkillManager::getInstance()->getSkillByName(kFinisherSkill);
    return skill != nullptr ? -static_cast<float>(skill->m_EnergyCost) : kFinisherBaseCostWithoutSkill;
  }();
  float cost = s_Base;
  if (m_PlayerObject != nullptr)
    BuffManager::calculateFinisherManaCost(m_PlayerObject, cost);
  m_FinisherManaCost = cost;
  return static_cast<int32_t>(cost);
}
} // namespace Vantrel
