#pragma once
// The connection of a live-editing tool to the running game: its state, the remote tool's name
// and address, as the tool (or a test) sets them when it connects.

#include "TesselFoundationStringUtil.h"

#include <cstdint>

namespace Tessel::Core
{
class LiveEditingHelper
{
public:
  // 0 not listening, 1 listening, 2 connected.
  static constexpr uint32_t kConnected = 2u;

  static LiveEditingHelper* getInstance()
  {
    static LiveEditingHelper s_Helper;
    return &s_Helper;
  }
  uint32_t getConnectionState() const { return m_ConnectionState; }
  void setConnectionState(uint32_t p_State) { m_ConnectionState = p_State; }
  const Foundation::String& getRemoteName() const { return m_RemoteName; }
  // The remote IPv4 address, most significant byte first.
  uint32_t getRemoteAddress() const { return m_RemoteAddress; }
  void setRemote(const Foundation::String& p_Name, uint32_t p_Address)
  {
    m_RemoteName = p_Name;
    m_RemoteAddress = p_Address;
  }

private:
  uint32_t m_ConnectionState = 0u;
  Foundation::String m_RemoteName;
  uint32_t m_RemoteAddress = 0u;
};
} // namespace Tessel::Core
