// pending: bodies of calls other units define; removed when those units arrive.
#include "VTMasterserverConnection.h"
#include "VTOnlinePlayerMessages.h"

namespace Vantrel
{
// pending: defined by H5
void PlayerMessages::clearWordNew(int32_t p_Word)
{
  const std::vector<MessageWord>& words = getWords();
  if (p_Word >= 0 && p_Word < static_cast<int32_t>(words.size()))
    const_cast<MessageWord&>(words[static_cast<size_t>(p_Word)]).isNew = 0u;
}

namespace VTMasterserverConnection
{
// pending: defined by H1
bool sendPlayerMessage(const OnlinePlayerMessageSlot&) { return false; }
// pending: defined by H1
bool sendPlayerMessageRating(int32_t, bool, uint8_t) { return false; }
} // namespace VTMasterserverConnection
} // namespace Vantrel
