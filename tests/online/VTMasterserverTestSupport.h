#pragma once
// What the master-server tests share: a log of the requests the game hands the engine's
// connection (through its request recorder, decoded from the frame bytes), replies built with
// the game's own record code and handed to the client, and a scratch user directory.

#include "VTMasterserverConnection.h"
#include "VTMasterserverRecords.h"

#include "TesselCoreApplication.h"
#include "TesselCoreLog.h"
#include "TesselNetworkingMasterserverConnection.h"

#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <string>
#include <vector>

namespace Vantrel::Testing
{
struct RecordedRequest
{
  uint8_t type = 0u;
  uint16_t requestNumber = 0u;
  std::string description;
  uint8_t plainLeadByte = 0u;
  uint8_t plainCode = 0u;
  uint64_t playerId = 0u;
  uint8_t cryptLeadByte = 0u;
  uint16_t epoch = 0u;
  uint8_t cryptType = 0u;
  // The bytes after the crypt header.
  std::vector<uint8_t> payload;
  // The payload's value at the byte offset (0 when the payload is shorter).
  template <typename T>
  T at(size_t p_Offset) const
  {
    T value{};
    if (p_Offset + sizeof(T) <= payload.size())
      std::memcpy(&value, payload.data() + p_Offset, sizeof(T));
    return value;
  }
  // The level of the level requests (the payload's first u32).
  uint32_t level() const { return at<uint32_t>(0u); }
};

// The frame's plain header (lead, flags, value, blob length, blob, 6 padding bytes) and crypt
// header (lead, request number, stamp, word, type), then the payload; false when the bytes
// do not hold both headers.
inline bool decodeRequestFrame(const uint8_t* p_Bytes, uint32_t p_Count, RecordedRequest& p_Request)
{
  auto take = [&](uint32_t& p_At, void* p_Out, uint32_t p_Size) {
    if (p_At + p_Size > p_Count)
      return false;
    std::memcpy(p_Out, p_Bytes + p_At, p_Size);
    p_At += p_Size;
    return true;
  };
  uint32_t at = 0u;
  uint32_t value = 0u;
  uint32_t blobLength = 0u;
  uint64_t stamp = 0u;
  if (!take(at, &p_Request.plainLeadByte, 1u) || !take(at, &p_Request.plainCode, 1u) || !take(at, &value, 4u) ||
      !take(at, &blobLength, 4u) || blobLength > 32u)
    return false;
  uint8_t blob[32] = {};
  if (!take(at, blob, blobLength) || at + 6u > p_Count)
    return false;
  at += 6u;
  std::memcpy(&p_Request.playerId, blob, blobLength < 8u ? blobLength : 8u);
  if (!take(at, &p_Request.cryptLeadByte, 1u) || !take(at, &p_Request.requestNumber, 2u) || !take(at, &stamp, 8u) ||
      !take(at, &p_Request.epoch, 2u) || !take(at, &p_Request.cryptType, 1u))
    return false;
  p_Request.payload.assign(p_Bytes + at, p_Bytes + p_Count);
  return true;
}

// While it lives, every request the game sends is recorded here instead of going to a server.
class MasterserverRequestLog
{
public:
  MasterserverRequestLog()
  {
    Tessel::Networking::MasterserverConnection::setRequestRecorder(
        [this](uint8_t p_Type, uint16_t p_Number, const char* p_Description, const uint8_t* p_Bytes, uint32_t p_Count) {
          RecordedRequest request;
          request.type = p_Type;
          request.requestNumber = p_Number;
          request.description = p_Description;
          decodeRequestFrame(p_Bytes, p_Count, request);
          requests.push_back(std::move(request));
        });
  }
  ~MasterserverRequestLog()
  {
    Tessel::Networking::MasterserverConnection::setRequestRecorder(nullptr);
    // Forgets what stayed buffered.
    Tessel::Networking::MasterserverConnection::disconnect();
  }
  MasterserverRequestLog(const MasterserverRequestLog&) = delete;
  MasterserverRequestLog& operator=(const MasterserverRequestLog&) = delete;

  size_t count(uint8_t p_Type) const
  {
    size_t n = 0u;
    for (const RecordedRequest& request : requests)
      n += request.type == p_Type ? 1u : 0u;
    return n;
  }
  const RecordedRequest* last(uint8_t p_Type) const
  {
    for (auto it = requests.rbegin(); it != requests.rend(); ++it)
      if (it->type == p_Type)
        return &*it;
    return nullptr;
  }

  std::vector<RecordedRequest> requests;
};

// The application module's epoch (0 without an application).
inline uint16_t currentEpoch()
{
  using Tessel::Core::Application;
  const Tessel::Core::ApplicationModule* module =
      Application::hasInstance() ? Application::getInstance()->getApplicationModule() : nullptr;
  return module != nullptr ? module->getEpoch() : 0u;
}

// Writes the reply with the game's record code and hands its payload to the client.
template <typename Reply>
bool deliverReply(const Reply& p_Reply, uint8_t p_Type, uint16_t p_RequestNumber, uint16_t p_Epoch, uint32_t p_CutTo = ~0u)
{
  Tessel::Foundation::NetUtils::LinearBuffer buffer;
  Tessel::Foundation::NetUtils::WriteSerializer writer(buffer);
  writeReply(writer, p_Reply);
  if (p_CutTo < buffer.writePosition)
    buffer.writePosition = p_CutTo;
  Tessel::Foundation::NetUtils::ReadSerializer reader(buffer);
  return VTMasterserverConnection::onPacketReceived(p_Type, p_RequestNumber, p_Epoch, reader, Tessel::Foundation::String());
}

// A fresh directory under the system's temporary directory, removed with the object.
class ScratchDirectory
{
public:
  explicit ScratchDirectory(const char* p_Name)
  {
    path = std::filesystem::temp_directory_path() / (std::string(p_Name) + "_" + std::to_string(::getpid()));
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
  }
  ~ScratchDirectory()
  {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::filesystem::path path;
};
// The client's waiting requests given up, as a level load without a connection does: the
// next test starts without pending requests. The connection is left offline.
inline void settleClient()
{
  Tessel::Networking::MasterserverConnection::disconnect();
  VTMasterserverConnection::applyLoadingData();
  VTMasterserverConnection::applyResetData();
}

// Play time for the client's timers (the respawn limiter and the gameplay-data interval),
// as the transport's tick gives it outside the non-gameplay levels.
inline void advanceClientTimers(float p_Seconds)
{
  VTMasterserverConnection::onTick(p_Seconds);
}

// The default log's lines while it lives.
class LogCapture
{
public:
  LogCapture()
  {
    m_Previous = Tessel::Core::LogManager::getDefaultLog()->setListener(
        [this](const Tessel::Core::LogEntry& p_Entry) { entries.push_back(p_Entry); });
  }
  ~LogCapture() { Tessel::Core::LogManager::getDefaultLog()->setListener(m_Previous); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  size_t count(const char* p_Text, int p_Level) const
  {
    size_t n = 0u;
    for (const Tessel::Core::LogEntry& entry : entries)
      n += entry.text == p_Text && entry.level == p_Level ? 1u : 0u;
    return n;
  }
  bool contains(const char* p_Part) const
  {
    for (const Tessel::Core::LogEntry& entry : entries)
      if (entry.text.find(p_Part) != Tessel::Foundation::String::npos)
        return true;
    return false;
  }
  std::vector<Tessel::Core::LogEntry> entries;

private:
  Tessel::Core::Log::Listener m_Previous;
};
} // namespace Vantrel::Testing
