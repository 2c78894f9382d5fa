#pragma once
// The engine's connection to the game's master server. The game's packets and replies are
// built on top of it; the menu reads and switches its state.
//
// The stand-in stays offline: connect asks for a connection (recorded in the call
// transcript) that no server answers, so the state reads 0 and no failure text is set unless
// a caller sets one.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Networking
{
class MasterserverConnection
{
public:
  // 0 offline, 1 connecting, 2 online.
  enum State : uint32_t
  {
    StateOffline = 0u,
    StateConnecting = 1u,
    StateOnline = 2u,
  };

  static uint32_t getState() { return ms_State; }
  // p_Notify: tell the player how the attempt ended.
  static void connect(bool p_Notify);
  static void disconnect();
  // The string id of the last failure the player should see; blank when none.
  static Foundation::Name32 getFailureStringID() { return ms_FailureStringID; }
  static void resetFailureStringID() { ms_FailureStringID = Foundation::Name32(); }

  // For the transport that owns the connection (and tests).
  static void setState(uint32_t p_State) { ms_State = p_State; }
  static void setFailureStringID(Foundation::Name32 p_Id) { ms_FailureStringID = p_Id; }

private:
  static inline uint32_t ms_State = StateOffline;
  static inline Foundation::Name32 ms_FailureStringID;
};
} // namespace Tessel::Networking
