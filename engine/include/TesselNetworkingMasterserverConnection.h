#pragma once
// The engine's connection to the game's master server: its state, the two client headers of
// every request, request buffering until a reply settles it, and the packet and tick callbacks
// the game registers. The game builds its packets in the one shared send buffer and reads each
// reply through the callback.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNetUtils.h"

#include <cstdint>

namespace Tessel::Networking
{
// The plain header that opens every request.
struct HeaderClientPlain
{
  uint8_t leadByte = 0u;
  uint8_t code = 0u;
  uint32_t value = 0u;
  uint32_t blobLength = 0u;
  uint8_t blob[32] = {};
  bool highFlag = false;
  bool lowFlag = false;
};

// The header that follows the plain one.
struct HeaderClientCrypt
{
  uint8_t leadByte = 0u;
  uint16_t requestNumber = 0u;
  uint64_t stamp = 0u;
  uint16_t word = 0u;
  uint8_t packetType = 0u;
};

class MasterserverConnection
{
public:
  enum eState : uint32_t
  {
    StateOffline = 0u,
    StateConnecting = 1u,
    StateOnline = 2u,
  };

  // A reply: type, the request's number, the epoch the request carried, the reader positioned
  // at the reply payload, the reply's text. True: handled.
  using PacketCallback = bool (*)(uint8_t p_Type, uint16_t p_RequestNumber, uint16_t p_Epoch,
                                  Foundation::NetUtils::ReadSerializer& p_Reader, const Foundation::String& p_Text);
  using TickCallback = void (*)(float p_Seconds);

  static uint32_t getState() { return ms_State; }
  // p_Notify: tell the player how the attempt ended.
  static void connect(bool p_Notify);
  static void disconnect();
  // The string id of the last failure the player should see; blank when none.
  static Foundation::Name32 getFailureStringID() { return ms_FailureStringID; }
  static void resetFailureStringID() { ms_FailureStringID = Foundation::Name32(); }

  static void setCallbacks(PacketCallback p_Packet, TickCallback p_Tick);
  // Fills both headers for a request of the type; false: nothing may be sent.
  static bool preparePacketHeader(HeaderClientPlain& p_Plain, HeaderClientCrypt& p_Crypt, uint8_t p_Type);
  // The one shared send buffer.
  static Foundation::NetUtils::LinearBuffer& _getBuffer();
  // Sends the packet and keeps the request buffered until removeBufferedRequest settles it.
  static bool _sendSync(Foundation::NetUtils::LinearBuffer& p_Buffer, uint8_t p_Type, uint16_t p_RequestNumber,
                        uint32_t p_CryptOffset, const uint8_t* p_Blob, uint32_t p_BlobLength, bool p_Buffered,
                        const char* p_Description, bool p_Urgent);
  // True: the reply is to be dropped.
  static bool wasPayloadMalformed(Foundation::NetUtils::ReadSerializer& p_Reader, bool p_Status, uint8_t p_Type);
  static void removeBufferedRequest(uint8_t p_Type, uint16_t p_RequestNumber);
  static uint32_t countBufferedRequests();
  static bool getDebugViewEnabled();

  // For the transport that owns the connection (and tests).
  static void setState(uint32_t p_State) { ms_State = p_State; }
  static void setFailureStringID(Foundation::Name32 p_Id) { ms_FailureStringID = p_Id; }

private:
  static inline uint32_t ms_State = StateOffline;
  static inline Foundation::Name32 ms_FailureStringID;
};
} // namespace Tessel::Networking
