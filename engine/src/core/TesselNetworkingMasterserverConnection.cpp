#include "TesselNetworkingMasterserverConnection.h"

#include "TesselCoreCallTranscript.h"

namespace Tessel::Networking
{
void MasterserverConnection::connect(bool p_Notify)
{
  Core::CallTranscript::record(Foundation::String("MasterserverConnection::connect ") + (p_Notify ? "true" : "false"));
}

void MasterserverConnection::disconnect()
{
  Core::CallTranscript::record("MasterserverConnection::disconnect");
  ms_State = StateOffline;
}
} // namespace Tessel::Networking
