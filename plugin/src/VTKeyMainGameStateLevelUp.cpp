// The key-driven state hands the experience display the level-up progress of the scripted
// gameplay.

#include "VTHardCodedGameplay.h"
#include "VTMainGameState.h"

namespace Vantrel
{
float MainGameState::getLevelProgressForExperience(float p_Experience) const
{
  const HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr();
  return rules != nullptr ? rules->getLevelUpProgress(p_Experience) : 0.0f;
}

float MainGameState::getLevelProgress() const
{
  const HardCodedGameplay* rules = HardCodedGameplay::getInstancePtr();
  return rules != nullptr ? rules->getCurrentLevelUpProgress() : 0.0f;
}
} // namespace Vantrel
