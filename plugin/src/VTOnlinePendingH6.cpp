// pending: bodies of calls other units define; removed when those units arrive.
#include "VTMasterserverConnection.h"
#include "VTOnlinePlayerMessages.h"

namespace Vantrel
{
namespace VTMasterserverConnection
{
// pending: defined by H1
bool sendPlayerMessage(const OnlinePlayerMessageSlot&) { return false; }
// pending: defined by H1
bool sendPlayerMessageRating(int32_t, bool, uint8_t) { return false; }
} // namespace VTMasterserverConnection
} // namespace Vantrel
