// What a new game asks of the online features. The statistics and the message words are not
// kept yet; the calls say so in the log, so a new game shows where they will reset.
#include "TesselCoreLog.h"
#include "VTGameplay.h"

namespace Vantrel
{
void OnlineStatistics::resetToDefaults()
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::OnlineStatistics::resetToDefaults", __LINE__, 8,
                                                        "Online statistics reset for a new game");
}

void PlayerMessages::resetWordUnlocks()
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::PlayerMessages::resetWordUnlocks", __LINE__, 8,
                                                        "Player message word unlocks reset for a new game");
}
} // namespace Vantrel
