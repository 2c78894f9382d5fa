#pragma once
// The engine's connection to the game's master server: its state, the two client headers of
// every request, request buffering until a reply settles it, and the packet and tick callbacks
// the game registers. The game builds its packets in the one shared send buffer and reads each
// reply through the callback.
//
// The connection is one TCP stream, opened without blocking and polled on the game thread
// once per frame (tick, from the application's frame loop). Every packet in either direction
// is one frame: a u32 little-endian length from 1 to 65536, then that many bytes; any other
// length closes the connection. A request frame holds what the game wrote into the shared
// buffer: the plain header (lead byte 0x56, code 1, value 0, the 8-byte player id as its
// blob), the crypt header (lead byte 0x43, the request number counting from 1 on each
// connection, the client's milliseconds, the application module's epoch, the packet type),
// then the payload. A reply frame holds u8 type, u16 request number, u16 epoch (the request's
// own), u16 text length (at most 1024) and the text, then the reply payload.
//
// Nothing is encrypted or authenticated: the headers keep the fields a protected transport
// would use, but every byte goes over the stream as written. Use it on a trusted network.
//
// A request stays buffered until removeBufferedRequest settles it. One that is still buffered
// after the setting "masterserver_request_timeout" (seconds, default 10) is dropped with a
// log line; when no reply to it came at all, the connection counts as lost. A lost or refused
// connection goes offline with a failure text id and is tried again 30 seconds later. Without
// a server address (setServerAddress, "--masterserver HOST:PORT") connect does nothing and
// the state stays offline without a failure.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNetUtils.h"

#include <cstdint>
#include <functional>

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

  static constexpr uint8_t kPlainLeadByte = 0x56u;
  static constexpr uint8_t kCryptLeadByte = 0x43u;
  static constexpr uint32_t kMaxFrameLength = 65536u;
  static constexpr uint32_t kMaxReplyTextLength = 1024u;
  static constexpr float kDefaultRequestTimeout = 10.0f;
  static constexpr float kReconnectDelay = 30.0f;
  // Failure text ids: the server could not be reached / the connection broke off.
  static inline const Foundation::Name32 kFailureConnectText{"ID_GUI_MASTERSERVER_CONNECT_FAILED"};
  static inline const Foundation::Name32 kFailureLostText{"ID_GUI_MASTERSERVER_CONNECTION_LOST"};

  // A reply: type, the request's number, the epoch the request carried, the reader positioned
  // at the reply payload, the reply's text. True: handled.
  using PacketCallback = bool (*)(uint8_t p_Type, uint16_t p_RequestNumber, uint16_t p_Epoch,
                                  Foundation::NetUtils::ReadSerializer& p_Reader, const Foundation::String& p_Text);
  using TickCallback = void (*)(float p_Seconds);

  static uint32_t getState() { return ms_State; }
  // Starts connecting to the server address (state connecting, then online); nothing without
  // an address or while already connecting or online. p_Notify: tell the player how the
  // attempt ended.
  static void connect(bool p_Notify);
  // Closes the stream and forgets the buffered requests; the state goes offline, no failure.
  static void disconnect();
  // The string id of the last failure the player should see; blank when none.
  static Foundation::Name32 getFailureStringID() { return ms_FailureStringID; }
  static void resetFailureStringID() { ms_FailureStringID = Foundation::Name32(); }

  static void setCallbacks(PacketCallback p_Packet, TickCallback p_Tick);
  // Fills both headers for a request of the type; false (nothing may be sent) unless online.
  static bool preparePacketHeader(HeaderClientPlain& p_Plain, HeaderClientCrypt& p_Crypt, uint8_t p_Type);
  // The one shared send buffer.
  static Foundation::NetUtils::LinearBuffer& _getBuffer();
  // Sends the buffer's bytes as one frame and, when p_Buffered, keeps the request buffered
  // until removeBufferedRequest settles it. False when offline, when the buffer is empty or
  // longer than a frame, or when the stream is gone. The crypt offset and the blob are what a
  // protected transport would encrypt and sign with; this one sends them as they are.
  static bool _sendSync(Foundation::NetUtils::LinearBuffer& p_Buffer, uint8_t p_Type, uint16_t p_RequestNumber,
                        uint32_t p_CryptOffset, const uint8_t* p_Blob, uint32_t p_BlobLength, bool p_Buffered,
                        const char* p_Description, bool p_Urgent);
  // True: the reply is to be dropped (its reader failed, or the server said no).
  static bool wasPayloadMalformed(Foundation::NetUtils::ReadSerializer& p_Reader, bool p_Status, uint8_t p_Type);
  static void removeBufferedRequest(uint8_t p_Type, uint16_t p_RequestNumber);
  static uint32_t countBufferedRequests();
  // The setting "masterserver_debug_view": the online features outline what they place.
  static bool getDebugViewEnabled() { return ms_DebugViewEnabled; }
  static void setDebugViewEnabled(bool p_Enabled) { ms_DebugViewEnabled = p_Enabled; }
  // The player's switch of the online features, the setting "online_features_enabled" (its
  // property is named by the hash kOnlineFeaturesProperty): off, the application does not
  // connect at start even with a server address; the menu turns it on when the player accepts
  // the online terms or goes online, and off when the player declines or goes offline.
  static constexpr Foundation::Name32 kOnlineFeaturesProperty{0x26464576u};
  static bool getOnlineFeaturesEnabled() { return ms_OnlineFeaturesEnabled; }
  static void setOnlineFeaturesEnabled(bool p_Enabled) { ms_OnlineFeaturesEnabled = p_Enabled; }

  // ---- the engine's side ----
  // The server to connect to; an empty host forgets it (and disconnects).
  static void setServerAddress(const Foundation::String& p_Host, uint16_t p_Port);
  static bool hasServerAddress();
  // "HOST:PORT" with a port from 1 to 65535 and a host without blanks; false otherwise.
  static bool parseServerAddress(const Foundation::String& p_Text, Foundation::String& p_Host, uint16_t& p_Port);
  // One frame: finishes a connect, sends what waits, reads the replies and hands each to the
  // packet callback, drops requests past their time-out, reconnects after a loss, then runs
  // the tick callback. The application calls it from its frame loop.
  static void tick(float p_Seconds);
  // Registers "masterserver_request_timeout", "masterserver_debug_view" and
  // "online_features_enabled" with the settings manager (the application does, after the
  // game's settings).
  static void registerSettings();
  static float getRequestTimeout() { return ms_RequestTimeout; }
  static void setRequestTimeout(float p_Seconds) { ms_RequestTimeout = p_Seconds > 0.0f ? p_Seconds : kDefaultRequestTimeout; }
  // The player id of the plain header's blob (PlatformContext::getPlayerID).
  static uint64_t getPlayerID();

  // While set, _sendSync hands each request (type, request number, description, the frame's
  // bytes without the length) to the recorder instead of the stream and keeps it buffered as
  // if sent: tests and tools see what the game asks for without a server. Requests are
  // prepared as online while a recorder is set.
  using RequestRecorder = std::function<void(uint8_t p_Type, uint16_t p_RequestNumber, const char* p_Description,
                                             const uint8_t* p_Bytes, uint32_t p_Count)>;
  static void setRequestRecorder(RequestRecorder p_Recorder);

  // For the transport that owns the connection (and tests).
  static void setState(uint32_t p_State) { ms_State = p_State; }
  static void setFailureStringID(Foundation::Name32 p_Id) { ms_FailureStringID = p_Id; }

private:
  static inline uint32_t ms_State = StateOffline;
  static inline Foundation::Name32 ms_FailureStringID;
  static inline bool ms_DebugViewEnabled = false;
  static inline bool ms_OnlineFeaturesEnabled = true;
  static inline float ms_RequestTimeout = kDefaultRequestTimeout;
};
} // namespace Tessel::Networking
