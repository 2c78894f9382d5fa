// The remote-control commands: the "msg" member of a delivered JSON message picks the action,
// the reply goes back to the sending client alone.
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererLogging.h"
#include "TesselRendererNetworking.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemReload.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace Tessel::Renderer::Networking
{
namespace
{
using CommandDocument = rapidjson::GenericDocument<rapidjson::UTF8<>,
                                                   rapidjson::MemoryPoolAllocator<Foundation::RapidJsonBaseAllocator>,
                                                   Foundation::RapidJsonBaseAllocator>;

bool reloadConfigs()
{
  const bool settingsRead = Settings::load(false);
  const bool configurationRead = System::tryReloadConfiguration();
  return settingsRead && configurationRead;
}

void reloadGpuPrograms()
{
  Resources::GpuProgram::reloadAllGpuPrograms();
}

CommandActions g_Actions = {&reloadConfigs, &reloadGpuPrograms};

std::string encodeReply(std::string_view p_Text)
{
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  writer.StartObject();
  writer.Key("msg");
  writer.String(p_Text.data(), static_cast<rapidjson::SizeType>(p_Text.size()));
  writer.EndObject();
  return std::string(buffer.GetString(), buffer.GetSize());
}

void reply(uint32_t p_Slot, const std::string& p_Json)
{
  // The NUL travels with the text.
  sendMessage(p_Json.c_str(), static_cast<uint32_t>(p_Json.size() + 1u), 1u << p_Slot);
}

// The echo of an unknown command is cut, at a character boundary, until its reply fits one
// message: escaping can make the reply several times longer than the command.
std::string encodeUnknownCommandReply(std::string_view p_Command)
{
  size_t kept = p_Command.size();
  for (;;)
  {
    std::string text = "Unknown command '";
    text.append(p_Command.substr(0u, kept));
    text.append("'!");
    std::string json = encodeReply(text);
    if (json.size() + 1u <= kMaxSendableMessageDataSize || kept == 0u)
      return json;
    const size_t excess = json.size() + 1u - kMaxSendableMessageDataSize;
    kept = kept > excess ? kept - excess : 0u;
    while (kept > 0u && (static_cast<uint8_t>(p_Command[kept]) & 0xC0u) == 0x80u)
      --kept;
  }
}
} // namespace

void setCommandActions(const CommandActions& p_Actions)
{
  g_Actions = p_Actions;
}

CommandActions defaultCommandActions()
{
  return {&reloadConfigs, &reloadGpuPrograms};
}

void _processMessage(uint32_t p_Slot, const UdpMessage& p_Message)
{
  if (p_Message.header.type != kMessageTypeJson)
    return;
  // The text ends at its NUL, and never later than the record's data.
  const size_t available = std::min<size_t>(p_Message.header.dataSize, sizeof(p_Message.data));
  const char* text = reinterpret_cast<const char*>(p_Message.data);
  const size_t length = strnlen(text, available);

  CommandDocument document;
  // Quietly: the refusal below is the one warning.
  Foundation::JsonParse::Refusal refusal;
  const bool parsed = Foundation::JsonParse::parse(text, length, document, Foundation::JsonParse::Comments::kRefused, refusal);
  const CommandDocument::ValueType* command = nullptr;
  if (parsed && document.IsObject() && document.HasMember("msg") && document["msg"].IsString())
    command = &document["msg"];
  if (command == nullptr)
  {
    ++ms_Statistics.malformedCommands;
    Logging::logMessage(Logging::kWarning,
                        "Remote-control message of client #%u is no JSON object with a text member 'msg', ignored!",
                        p_Slot);
    return;
  }

  const std::string_view value(command->GetString(), command->GetStringLength());
  if (value == "reload configs")
  {
    const bool reloaded = g_Actions.reloadConfigs != nullptr && g_Actions.reloadConfigs();
    reply(p_Slot, encodeReply(reloaded ? "Config files successfully reloaded!" : "Failed to reload config files!"));
  }
  else if (value == "reload gpu_programs")
  {
    if (g_Actions.reloadGpuPrograms != nullptr)
      g_Actions.reloadGpuPrograms();
    reply(p_Slot, encodeReply("GPU programs successfully reloaded!"));
  }
  else if (value == "still_alive")
  {
  }
  else
    reply(p_Slot, encodeUnknownCommandReply(value));
}
} // namespace Tessel::Renderer::Networking
