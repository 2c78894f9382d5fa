/*
 * Runs the game's single stream connection to a master server, driven by tick, which polls a
 * pending connect, flushes queued bytes, hands reply frames to the packet callback, expires old
 * requests and retries after a loss. Frames in both directions are a 4-byte little-endian length
 * followed by that many bytes. To send, preparePacketHeader supplies the headers and request
 * number, and _sendSync queues the finished buffer and remembers it if a reply is expected. A
 * request recorder, when set, takes messages in place of the socket. The shared state is used
 * without a lock, so calls must not overlap across threads.
 */
#include "TesselNetworkingMasterserverConnection.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCallTranscript.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselCorePlatformSocket.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSettingsManager.h"
#include "TesselFoundationStringUtil.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <memory>
#include <vector>

namespace Tessel::Networking
{
namespace
{
using Core::Platform::Socket;
using Foundation::NetUtils::LinearBuffer;
using Foundation::NetUtils::ReadSerializer;

constexpr const char* kSource = "engine/src/core/TesselNetworkingMasterserverConnection.cpp";
// Far more than the game ever has in flight; a peer that stops reading cannot grow it further.
constexpr size_t kMaxPendingSendBytes = 4u * 1024u * 1024u;
constexpr size_t kReceiveChunk = 16384u;
// A server that keeps sending must not hold a frame of the game: each tick takes at most this
// much from the socket (unread bytes wait in the socket, whose window then stops the server)
// and hands on at most this many frames.
constexpr size_t kMaxReceivedBytesPerTick = 256u * 1024u;
constexpr uint32_t kMaxFramesPerTick = 256u;
// Replies that answer no request of the game are counted, not handed on; a server that sends
// more of them than this is let go.
constexpr uint32_t kMaxUnrequestedReplies = 16u;
// Replies the game drops as malformed or refused: the first is said, the rest are counted, and a
// server that keeps sending them past this is let go.
constexpr uint32_t kMaxDroppedReplies = 16u;
// The sum is 1 + 2 + 2 + 2 bytes, at offsets 0, 1, 3 and 5; deliverReply reads the fields there,
// so size and offsets must change together.
constexpr uint32_t kReplyHeaderSize = 7u; // type, request number, epoch, text length

// A message that waits for its reply, matched by type and number. It stays listed after the
// answer, until it times out, removeBufferedRequest takes it out or the stream closes.
struct BufferedRequest
{
  uint8_t type = 0u;
  uint16_t requestNumber = 0u;
  float age = 0.0f;
  bool answered = false;
  Foundation::String description;
};

// The connection's data in one object. closeStream clears what belongs to a single stream;
// address, callbacks, recorder and request counter outlive it.
struct ConnectionState
{
  Foundation::String host;
  uint16_t port = 0u;
  int socket = Socket::kInvalid;
  bool notify = false;
  uint16_t nextRequestNumber = 1u;
  // Seconds until tick calls connect again; 0 or less means that no retry is scheduled.
  float reconnectCountdown = -1.0f;
  std::vector<uint8_t> sendQueue;
  std::vector<uint8_t> received;
  std::deque<BufferedRequest> buffered;
  uint32_t unrequestedReplies = 0u;
  uint32_t droppedReplies = 0u;
  MasterserverConnection::PacketCallback packetCallback = nullptr;
  MasterserverConnection::TickCallback tickCallback = nullptr;
  MasterserverConnection::RequestRecorder recorder;
};

ConnectionState& connection()
{
  static ConnectionState s_Connection;
  return s_Connection;
}

void log(const char* p_Function, int p_Line, int p_Level, const Foundation::String& p_Text)
{
  if (Core::Log* log = Core::LogManager::getDefaultLog())
    log->logMessage(kSource, p_Function, p_Line, p_Level, p_Text);
}

uint64_t clientMilliseconds()
{
  using namespace std::chrono;
  // The steady clock never runs backwards, but its zero point is arbitrary, so only differences
  // between stamps mean anything.
  return static_cast<uint64_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

uint16_t currentEpoch()
{
  if (!Core::Application::hasInstance())
    return 0u;
  const Core::ApplicationModule* module = Core::Application::getInstance()->getApplicationModule();
  return module != nullptr ? module->getEpoch() : 0u;
}

// Ends the stream with everything tied to it, so no old byte, request or count reaches the next
// connection. ms_State and the reconnect countdown are left to the callers, which set the
// countdown differently.
void closeStream()
{
  ConnectionState& state = connection();
  Socket::close(state.socket);
  state.socket = Socket::kInvalid;
  state.sendQueue.clear();
  state.received.clear();
  state.buffered.clear();
  state.unrequestedReplies = 0u;
  state.droppedReplies = 0u;
}

// A refused or broken connection: offline, the player is told why, and the next attempt
// comes after the reconnect delay.
void loseConnection(Foundation::Name32 p_Failure, const Foundation::String& p_Why)
{
  ConnectionState& state = connection();
  log("Tessel::Networking::MasterserverConnection::loseConnection", __LINE__, 2,
      "Master server " + state.host + ":" + Foundation::StringUtil::toString(uint32_t(state.port)) + ": " + p_Why);
  closeStream();
  MasterserverConnection::setState(MasterserverConnection::StateOffline);
  MasterserverConnection::setFailureStringID(p_Failure);
  state.reconnectCountdown = MasterserverConnection::kReconnectDelay;
}

bool flushSendQueue()
{
  ConnectionState& state = connection();
  // Sends until the queue is empty or the socket takes nothing more. If 60 of 100 bytes go out,
  // the other 40 move to the front and are tried again, in this loop or on a later call.
  while (!state.sendQueue.empty())
  {
    const long sent = Socket::sendSome(state.socket, state.sendQueue.data(), state.sendQueue.size());
    if (sent < 0)
      return false;
    if (sent == 0)
      break;
    state.sendQueue.erase(state.sendQueue.begin(), state.sendQueue.begin() + sent);
  }
  return true;
}

// Low byte first, whatever the machine's byte order: 0x34, 0x12 gives 0x1234. The caller must have
// checked that the bytes exist.
uint16_t readU16(const uint8_t* p_Bytes) { return static_cast<uint16_t>(p_Bytes[0] | (p_Bytes[1] << 8)); }
uint32_t readU32(const uint8_t* p_Bytes)
{
  return uint32_t(p_Bytes[0]) | (uint32_t(p_Bytes[1]) << 8) | (uint32_t(p_Bytes[2]) << 16) | (uint32_t(p_Bytes[3]) << 24);
}

// One reply frame to the packet callback; false when the frame breaks the reply layout.
bool deliverReply(const uint8_t* p_Frame, uint32_t p_Length)
{
  ConnectionState& state = connection();
  if (p_Length < kReplyHeaderSize)
    return false;
  const uint8_t type = p_Frame[0];
  const uint16_t number = readU16(p_Frame + 1);
  const uint16_t epoch = readU16(p_Frame + 3);
  const uint16_t textLength = readU16(p_Frame + 5);
  // The text must end inside the frame: with 20 bytes and a text of 10, 7 + 10 = 17 fits and
  // leaves 3 payload bytes.
  if (textLength > MasterserverConnection::kMaxReplyTextLength || kReplyHeaderSize + textLength > p_Length)
    return false;
  const Foundation::String text(reinterpret_cast<const char*>(p_Frame + kReplyHeaderSize), textLength);
  // A request is answered once: another reply to it (a server replaying its answers) answers
  // nothing.
  bool requested = false;
  for (BufferedRequest& request : state.buffered)
  {
    if (request.type == type && request.requestNumber == number && !request.answered)
    {
      // Marked before the callback runs, because the callback may change the buffered list and so
      // invalidate this reference.
      request.answered = true;
      requested = true;
      break;
    }
  }
  if (!requested)
  {
    ++state.unrequestedReplies;
    // The layout is intact, so the stream goes on; receiveFrames judges the count once its loop is
    // done.
    return true;
  }
  const uint32_t payload = kReplyHeaderSize + textLength;
  LinearBuffer buffer(p_Frame + payload, p_Length - payload);
  ReadSerializer reader(buffer);
  // A false return is only logged: an unhandled type does not end the connection, and its request
  // stays answered.
  if (state.packetCallback != nullptr && !state.packetCallback(type, number, epoch, reader, text))
    log("Tessel::Networking::MasterserverConnection::tick", __LINE__, 2,
        "Reply of unknown type " + Foundation::StringUtil::toString(uint32_t(type)) + " #" +
            Foundation::StringUtil::toString(uint32_t(number)) + " was not handled");
  return true;
}

// Reads what arrived and hands on every complete frame; false when the stream broke or a
// frame broke the layout (p_Why says which).
bool receiveFrames(Foundation::String& p_Why)
{
  ConnectionState& state = connection();
  uint8_t chunk[kReceiveChunk];
  // Unparsed bytes from earlier ticks count towards this limit. The largest frame plus its 4-byte
  // prefix must fit in it, or that frame could never be completed.
  while (state.received.size() < kMaxReceivedBytesPerTick)
  {
    const long read = Socket::receiveSome(state.socket, chunk, std::min(sizeof(chunk), kMaxReceivedBytesPerTick - state.received.size()));
    if (read < 0)
    {
      p_Why = "the server closed the connection";
      return false;
    }
    if (read == 0)
      break;
    state.received.insert(state.received.end(), chunk, chunk + read);
  }
  size_t offset = 0u;
  bool intact = true;
  // Each frame uses 4 + length bytes. With 30 bytes buffered and lengths 10 and 20, the first
  // frame ends at 14; the 16 bytes left are short of the 24 needed and wait for a later tick.
  for (uint32_t frames = 0u; frames < kMaxFramesPerTick && state.received.size() - offset >= 4u; ++frames)
  {
    const uint32_t length = readU32(state.received.data() + offset);
    // A bad length leaves no way to find where the next frame starts, so the stream is given up.
    // Tested before the completeness check below, which would otherwise wait for bytes that may
    // never come.
    if (length < 1u || length > MasterserverConnection::kMaxFrameLength)
    {
      p_Why = "a frame of length " + Foundation::StringUtil::toString(length);
      intact = false;
      break;
    }
    if (state.received.size() - offset - 4u < length)
      break;
    // The callback may send or disconnect: copy the frame out first.
    std::vector<uint8_t> frame(state.received.begin() + static_cast<long>(offset + 4u),
                               state.received.begin() + static_cast<long>(offset + 4u + length));
    offset += 4u + length;
    if (!deliverReply(frame.data(), length))
    {
      p_Why = "a reply frame that breaks the reply layout";
      intact = false;
      break;
    }
    // The callback closed the connection, which emptied the receive buffer and made offset stale.
    // That was the game's own choice, so it is not reported as a failure.
    if (state.socket == Socket::kInvalid)
      return true;
  }
  // Erasing once for all frames moves the leftover bytes a single time. After a broken frame the
  // buffer is left as it is, since loseConnection clears it.
  if (state.socket != Socket::kInvalid && intact)
    state.received.erase(state.received.begin(), state.received.begin() + static_cast<long>(offset));
  // Both counts run for the whole connection, not per tick; the 17th such reply ends it.
  if (intact && state.unrequestedReplies > kMaxUnrequestedReplies)
  {
    p_Why = Foundation::StringUtil::toString(state.unrequestedReplies) + " replies that answer no request";
    return false;
  }
  if (intact && state.droppedReplies > kMaxDroppedReplies)
  {
    p_Why = Foundation::StringUtil::toString(state.droppedReplies) + " malformed or refused replies";
    return false;
  }
  return intact;
}

// Drops requests past the time-out; true when one of them never got a reply.
bool expireRequests(float p_Seconds)
{
  ConnectionState& state = connection();
  bool unanswered = false;
  const float timeout = MasterserverConnection::getRequestTimeout();
  // The header does not advance the iterator, because erase already returns the next element.
  // Answered requests age and expire here too, but only an unanswered one makes the result true.
  for (auto it = state.buffered.begin(); it != state.buffered.end();)
  {
    it->age += p_Seconds;
    if (it->age < timeout)
    {
      ++it;
      continue;
    }
    log("Tessel::Networking::MasterserverConnection::tick", __LINE__, 2,
        "Request '" + it->description + "' (type " + Foundation::StringUtil::toString(uint32_t(it->type)) + " #" +
            Foundation::StringUtil::toString(uint32_t(it->requestNumber)) + ") dropped after " +
            Foundation::StringUtil::toString(timeout) + " s" + (it->answered ? "" : " without a reply"));
    unanswered = unanswered || !it->answered;
    it = state.buffered.erase(it);
  }
  return unanswered;
}

// The two settings the engine keeps for the connection, bound as reflected properties.
class MasterserverSettings : public Core::Object
{
public:
  MasterserverSettings() : Core::Object(Foundation::Name32("MasterserverSettings")) {}
  Foundation::Name32 getTypeName() const override { return Foundation::Name32("MasterserverSettings"); }
  void addPropertiesToList(Core::PropertyList& p_List) const override
  {
    // Static, because the list receives pointers to these objects, which must stay valid after the
    // call returns.
    static Core::GenericProperty<MasterserverSettings, float> s_Timeout(
        Foundation::Name32("RequestTimeout"), &MasterserverSettings::setTimeout, &MasterserverSettings::getTimeout);
    static Core::GenericProperty<MasterserverSettings, bool> s_DebugView(
        Foundation::Name32("DebugView"), &MasterserverSettings::setDebugView, &MasterserverSettings::getDebugView);
    static Core::GenericProperty<MasterserverSettings, bool> s_OnlineFeatures(
        MasterserverConnection::kOnlineFeaturesProperty, &MasterserverSettings::setOnlineFeatures,
        &MasterserverSettings::getOnlineFeatures);
    p_List.push_back(Core::PropertyEntry{&s_Timeout, 0u});
    p_List.push_back(Core::PropertyEntry{&s_DebugView, 0u});
    p_List.push_back(Core::PropertyEntry{&s_OnlineFeatures, 0u});
  }
  // The object keeps no values of its own: these accessors forward to the connection's static
  // functions.
  void setOnlineFeatures(bool p_Enabled) { MasterserverConnection::setOnlineFeaturesEnabled(p_Enabled); }
  bool getOnlineFeatures() const { return MasterserverConnection::getOnlineFeaturesEnabled(); }
  void setTimeout(float p_Seconds) { MasterserverConnection::setRequestTimeout(p_Seconds); }
  float getTimeout() const { return MasterserverConnection::getRequestTimeout(); }
  void setDebugView(bool p_Enabled) { MasterserverConnection::setDebugViewEnabled(p_Enabled); }
  bool getDebugView() const { return MasterserverConnection::getDebugViewEnabled(); }
};
} // namespace

void MasterserverConnection::connect(bool p_Notify)
{
  Core::CallTranscript::record(Foundation::String("MasterserverConnection::connect ") + (p_Notify ? "true" : "false"));
  ConnectionState& state = connection();
  // Does nothing without an address or while a connection is up or being made, so a second call
  // cannot open a second socket.
  if (state.host.empty() || ms_State != StateOffline)
    return;
  state.notify = p_Notify;
  state.reconnectCountdown = -1.0f;
  std::string error;
  state.socket = Socket::openStream(std::string(state.host.c_str()), state.port, error);
  if (state.socket == Socket::kInvalid)
  {
    loseConnection(kFailureConnectText, Foundation::String(error.c_str()));
    return;
  }
  state.nextRequestNumber = 1u;
  ms_State = StateConnecting;
}

// Unlike loseConnection, this leaves no retry scheduled, so the state stays offline until connect
// is called. Open requests are dropped without a log line.
void MasterserverConnection::disconnect()
{
  Core::CallTranscript::record("MasterserverConnection::disconnect");
  closeStream();
  connection().reconnectCountdown = -1.0f;
  ms_State = StateOffline;
}

void MasterserverConnection::setCallbacks(PacketCallback p_Packet, TickCallback p_Tick)
{
  connection().packetCallback = p_Packet;
  connection().tickCallback = p_Tick;
}

// Fills both headers and uses up a request number, even if the message is never sent. The same
// number has to be given to _sendSync, or the reply will not match. On false the headers are
// untouched.
bool MasterserverConnection::preparePacketHeader(HeaderClientPlain& p_Plain, HeaderClientCrypt& p_Crypt, uint8_t p_Type)
{
  ConnectionState& state = connection();
  if (ms_State != StateOnline && !state.recorder)
    return false;
  const uint64_t player = getPlayerID();
  p_Plain = HeaderClientPlain();
  p_Plain.leadByte = kPlainLeadByte;
  p_Plain.code = 1u;
  p_Plain.value = 0u;
  p_Plain.blobLength = sizeof(player);
  // Written low byte first, so the layout does not depend on the machine: 0x0102 gives 0x02, 0x01
  // and six zeros.
  for (uint32_t i = 0u; i < sizeof(player); ++i)
    p_Plain.blob[i] = static_cast<uint8_t>(player >> (8u * i));
  p_Crypt = HeaderClientCrypt();
  p_Crypt.leadByte = kCryptLeadByte;
  p_Crypt.requestNumber = state.nextRequestNumber;
  // Number 0 is never used, so a reply can never match a request that was not made.
  state.nextRequestNumber = static_cast<uint16_t>(state.nextRequestNumber == 0xffffu ? 1u : state.nextRequestNumber + 1u);
  p_Crypt.stamp = clientMilliseconds();
  p_Crypt.word = currentEpoch();
  p_Crypt.packetType = p_Type;
  return true;
}

// Every caller gets the same buffer, and it is not reset here, so one message has to be finished
// and sent before the next is written.
Foundation::NetUtils::LinearBuffer& MasterserverConnection::_getBuffer()
{
  static LinearBuffer s_Buffer;
  return s_Buffer;
}

bool MasterserverConnection::_sendSync(Foundation::NetUtils::LinearBuffer& p_Buffer, uint8_t p_Type, uint16_t p_RequestNumber,
                                       uint32_t p_CryptOffset, const uint8_t* p_Blob, uint32_t p_BlobLength, bool p_Buffered,
                                       const char* p_Description, bool p_Urgent)
{
  (void)p_CryptOffset;
  (void)p_Blob;
  (void)p_BlobLength;
  (void)p_Urgent;
  ConnectionState& state = connection();
  const uint32_t length = p_Buffer.writePosition;
  // Refuses an empty or oversized message, and one whose writing ran over the buffer, before
  // anything is queued or recorded.
  if (length < 1u || length > kMaxFrameLength || p_Buffer.overflow || length > p_Buffer.capacity())
    return false;
  const char* description = p_Description != nullptr ? p_Description : "";
  if (state.recorder)
  {
    state.recorder(p_Type, p_RequestNumber, description, p_Buffer.data(), length);
  }
  else
  {
    if (ms_State != StateOnline || state.socket == Socket::kInvalid)
      return false;
    // The prefix counts towards the limit. The message is refused whole, as half a frame in the
    // queue would shift every later one.
    if (state.sendQueue.size() + 4u + length > kMaxPendingSendBytes)
      return false;
    // The length covers the message without these 4 bytes: 300 becomes 0x2c, 0x01, 0x00, 0x00.
    const uint8_t prefix[4] = {static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16),
                               static_cast<uint8_t>(length >> 24)};
    state.sendQueue.insert(state.sendQueue.end(), prefix, prefix + 4);
    state.sendQueue.insert(state.sendQueue.end(), p_Buffer.data(), p_Buffer.data() + length);
    if (!flushSendQueue())
    {
      loseConnection(kFailureLostText, "sending failed");
      return false;
    }
  }
  // Listed only after queueing succeeded, so a message that failed never waits for a reply. One
  // sent unbuffered has no entry, and a reply to it counts as unrequested.
  if (p_Buffered)
  {
    BufferedRequest request;
    request.type = p_Type;
    request.requestNumber = p_RequestNumber;
    request.description = description;
    state.buffered.push_back(std::move(request));
  }
  return true;
}

// True means that the reply is to be dropped: the reader failed or the status was a refusal. When
// both hold, it is logged as refused.
bool MasterserverConnection::wasPayloadMalformed(Foundation::NetUtils::ReadSerializer& p_Reader, bool p_Status, uint8_t p_Type)
{
  if (!p_Reader.failed && p_Status)
    return false;
  // A refusal carries its status alone: the fields after it are missing, not malformed. The first
  // of a connection is said; the others are counted (receiveFrames lets a server go that keeps
  // sending them). Without a connection each is said.
  ConnectionState& state = connection();
  // Evaluated before the count goes up; afterwards it could not be true while a socket is open.
  const bool first = state.socket == Socket::kInvalid || state.droppedReplies == 0u;
  if (state.socket != Socket::kInvalid)
    ++state.droppedReplies;
  if (first)
    log("Tessel::Networking::MasterserverConnection::wasPayloadMalformed", __LINE__, 2,
        Foundation::String(p_Status ? "Malformed" : "Refused") + " reply of type " + Foundation::StringUtil::toString(uint32_t(p_Type)) +
            " dropped");
  return true;
}

// Ends the wait early: the request can no longer time out, and a further reply with its number
// counts as unrequested. An unknown number changes nothing.
void MasterserverConnection::removeBufferedRequest(uint8_t p_Type, uint16_t p_RequestNumber)
{
  std::deque<BufferedRequest>& buffered = connection().buffered;
  const auto found = std::find_if(buffered.begin(), buffered.end(), [&](const BufferedRequest& p_Request) {
    return p_Request.type == p_Type && p_Request.requestNumber == p_RequestNumber;
  });
  if (found != buffered.end())
    buffered.erase(found);
}

// Includes requests that were answered but not yet removed.
uint32_t MasterserverConnection::countBufferedRequests()
{
  return static_cast<uint32_t>(connection().buffered.size());
}

// Drops the current connection, which belongs to the old address, and does not open a new one;
// connect has to follow.
void MasterserverConnection::setServerAddress(const Foundation::String& p_Host, uint16_t p_Port)
{
  closeStream();
  connection().reconnectCountdown = -1.0f;
  ms_State = StateOffline;
  connection().host = p_Host;
  connection().port = p_Port;
}

bool MasterserverConnection::hasServerAddress()
{
  return !connection().host.empty();
}

bool MasterserverConnection::parseServerAddress(const Foundation::String& p_Text, Foundation::String& p_Host, uint16_t& p_Port)
{
  // The last colon splits, so colons inside a bracketed host survive: [a:b]:80 gives host a:b and
  // port 80. An empty host or port is rejected, and the outputs are written only on success.
  const size_t colon = p_Text.rfind(':');
  if (colon == Foundation::String::npos || colon == 0u || colon + 1u == p_Text.size())
    return false;
  const Foundation::String host = p_Text.substr(0u, colon);
  const Foundation::String port = p_Text.substr(colon + 1u);
  for (const char c : host)
  {
    // The cast keeps bytes above 0x7f from turning negative where char is signed and being
    // rejected as control characters.
    if (static_cast<unsigned char>(c) <= ' ' || c == '/' || c == '@')
      return false;
  }
  // At most five digits keep the value at 99999 or below, so it cannot overflow before the range
  // check.
  if (port.size() > 5u)
    return false;
  uint32_t value = 0u;
  for (const char c : port)
  {
    if (c < '0' || c > '9')
      return false;
    value = value * 10u + static_cast<uint32_t>(c - '0');
  }
  if (value < 1u || value > 65535u)
    return false;
  // A numeric IPv6 address comes in brackets.
  const bool bracketed = host.size() > 2u && host.front() == '[' && host.back() == ']';
  p_Host = bracketed ? host.substr(1u, host.size() - 2u) : host;
  p_Port = static_cast<uint16_t>(value);
  return true;
}

void MasterserverConnection::tick(float p_Seconds)
{
  ConnectionState& state = connection();
  if (ms_State == StateConnecting && state.socket != Socket::kInvalid)
  {
    std::string error;
    const Socket::eConnectResult result = Socket::pollConnect(state.socket, error);
    if (result == Socket::ConnectFailed)
      loseConnection(kFailureConnectText, Foundation::String(error.c_str()));
    else if (result == Socket::ConnectDone)
    {
      ms_State = StateOnline;
      log("Tessel::Networking::MasterserverConnection::tick", __LINE__, 8,
          "Connected to master server " + state.host + ":" + Foundation::StringUtil::toString(uint32_t(state.port)));
    }
  }
  // The state is tested anew, so a connection completed just above sends and receives in this same
  // tick, and one that failed is skipped.
  if (ms_State == StateOnline && state.socket != Socket::kInvalid)
  {
    Foundation::String why;
    if (!flushSendQueue())
      loseConnection(kFailureLostText, "sending failed");
    else if (!receiveFrames(why))
      loseConnection(kFailureLostText, why);
  }
  // Runs after receiving, so a reply handled in this tick still counts. expireRequests stands
  // first in the condition so that requests age without a socket too, as with a recorder; no
  // connection is lost then.
  if (expireRequests(p_Seconds) && state.socket != Socket::kInvalid)
    loseConnection(kFailureLostText, "no reply within the request time-out");
  if (ms_State == StateOffline && state.reconnectCountdown > 0.0f)
  {
    state.reconnectCountdown -= p_Seconds;
    if (state.reconnectCountdown <= 0.0f)
      connect(state.notify);
  }
  // Called last and in every state, offline included, so it sees the state this tick arrived at.
  if (state.tickCallback != nullptr)
    state.tickCallback(p_Seconds);
}

void MasterserverConnection::registerSettings()
{
  static MasterserverSettings s_Settings;
  if (Core::SettingsManager* settings = Core::SettingsManager::getInstancePtr())
  {
    // One alias stands for all three settings: if it is already known, nothing is registered
    // again.
    if (settings->getSettingByAlias(Foundation::Name32("masterserver_request_timeout")) != nullptr)
      return;
  }
  s_Settings.registerSetting(Foundation::Name32("RequestTimeout"), "masterserver_request_timeout",
                             "seconds a master-server request waits for its reply", false, false, false);
  s_Settings.registerSetting(Foundation::Name32("DebugView"), "masterserver_debug_view",
                             "the online features outline what they place in the level", false, false, false);
  // A player setting: the choice made at the online terms is kept in the player's file.
  s_Settings.registerSetting(kOnlineFeaturesProperty, "online_features_enabled",
                             "whether the online features connect to the master server", true, false, false);
}

uint64_t MasterserverConnection::getPlayerID()
{
  return Core::PlatformContext::getPlayerID();
}

// An empty function turns recording off, and messages go to the socket again.
void MasterserverConnection::setRequestRecorder(RequestRecorder p_Recorder)
{
  connection().recorder = std::move(p_Recorder);
}
} // namespace Tessel::Networking
