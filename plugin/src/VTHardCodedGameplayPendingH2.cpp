// Frame steps of the scripted gameplay that other rules own; they join from their own units.

#include "VTHardCodedGameplay.h"

namespace Vantrel
{
// pending: defined by h4
void HardCodedGameplay::updateTutorialHints(float p_Seconds) {}
// pending: defined by h6
void HardCodedGameplay::updateProficiencyDisplay(float p_Seconds) {}
// pending: defined by h6
void HardCodedGameplay::updateExperienceCounting(float p_Seconds) {}
} // namespace Vantrel
