// What a new game asks of the online statistics. They are not kept yet; the call says so in
// the log, so a new game shows where they will reset.
#include "TesselCoreLog.h"
#include "VTGameplay.h"

namespace Vantrel
{
void OnlineStatistics::resetToDefaults()
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage(__FILE__, "Vantrel::OnlineStatistics::resetToDefaults", __LINE__, 8,
                                                        "Online statistics reset for a new game");
}
} // namespace Vantrel
