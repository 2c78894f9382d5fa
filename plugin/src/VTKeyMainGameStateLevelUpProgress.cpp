/*
 * Answers level-up progress queries by forwarding them to the HardCodedGameplay instance, with 0
 * as the result while there is no instance.
 */
#include "VTMainGameState.h"

#include "VTHardCodedGameplay.h"

namespace Vantrel
{
float MainGameState::getLevelUpProgress(float p_Experience) const
{
  const HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  return gameplay != nullptr ? gameplay->getLevelUpProgress(p_Experience) : 0.0f;
}

float MainGameState::getCurrentLevelUpProgress() const
{
  const HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr();
  return gameplay != nullptr ? gameplay->getCurrentLevelUpProgress() : 0.0f;
}
} // namespace Vantrel
