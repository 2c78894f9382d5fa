/*
 * Builds JSON reports for errors and chat texts and posts them by running an external tool on a
 * temporary file. An error goes through _buildErrorReport, which composes a document from the
 * message, system details, pool statistics and optional stack and marker texts, then hands it to
 * _postChatMessage; chat texts take a shorter route to the same function. A static initialiser
 * registers the stack trace and report functions with the log. The processor usage sampler stands
 * apart and keeps its previous reading in globals.
 */
#include "TesselRendererErrorReport.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererLoggingInternal.h"
#include "TesselRendererMemoryRegistry.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "platform/TesselRendererPlatformProcess.h"
#include "platform/TesselRendererPlatformStackTrace.h"
#include "platform/TesselRendererPlatformSystemInfo.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <cstdio>
#include <fstream>

namespace Tessel::Renderer::Logging
{
Foundation::String g_RevisionString = "<unknown>";

namespace
{
using ReportValue = rapidjson::GenericValue<rapidjson::UTF8<>, rapidjson::MemoryPoolAllocator<Foundation::RapidJsonBaseAllocator>>;
using ReportStringBuffer = rapidjson::GenericStringBuffer<rapidjson::UTF8<>, Foundation::RapidJsonBaseAllocator>;

constexpr const char* kReportRuler = "//---------------------------------------------------------------------------//";
constexpr const char* kCodeFence = "```";
constexpr const char* kMessageFileName = "tools/curl/slack_message.tmp";
constexpr double kPoolWarningRatio = 0.95;
constexpr double kBytesPerMegabyte = 1048576.0;

Foundation::String g_PhysicalDeviceName;

// Processor-usage sampler state: only the statistics window's thread calls it.
bool g_ProcessorTimesValid = false;
// Both counters hold the last successful reading and mean nothing until g_ProcessorTimesValid is
// set.
uint64_t g_PreviousBusyTicks = 0u;
uint64_t g_PreviousTotalTicks = 0u;
double g_ProcessorUsagePercent = 0.0;

// Backticks inside the text are replaced before fencing, since three in a row would close the
// block early. p_Text must not be null; _composeErrorReport passes an empty string instead.
Foundation::String makeReportCodeBlock(const char* p_Text)
{
  Foundation::String block(kCodeFence);
  block.append(_escapeBackticks(p_Text));
  block.append(kCodeFence);
  return block;
}

// Marks pools that are more than 95% full: 96 of 100 gets the arrow, exactly 95 of 100 does not.
// An empty total skips the division. Both prefixes are four characters wide, so the names stay
// aligned.
const char* reportPoolPrefix(double p_Used, double p_Total)
{
  return (p_Total > 0.0 && p_Used / p_Total > kPoolWarningRatio) ? "--> " : "    ";
}

// NameTable::getString takes the table's read lock itself; holding it here as well could
// deadlock behind a waiting writer, so each text is copied right after the lookup.
void appendResourceStatistics(Foundation::String& p_Text)
{
  for (const Resources::ResourceTypeEntry& entry : System::ms_ResourceTypeEntries)
  {
    // A missing column counts as zero, and a pool size of zero gets the plain prefix.
    const uint32_t liveCount = entry.activeRefs != nullptr ? static_cast<uint32_t>(entry.activeRefs->size()) : 0u;
    // The name column has one entry per pool slot.
    const uint32_t poolSize = entry.names != nullptr ? static_cast<uint32_t>(entry.names->size()) : 0u;
    // snprintf cuts a line that does not fit and still terminates it, so a long name cannot
    // overrun the buffer.
    char line[256];
    snprintf(line, sizeof(line), "%s'%s': %u/%u\n", reportPoolPrefix(liveCount, poolSize),
             Foundation::NameTable::getString(entry.typeName), liveCount, poolSize);
    p_Text.append(line);
  }
}

void appendAllocatorLine(Foundation::String& p_Text, const char* p_Name, uint64_t p_Used, uint64_t p_Total)
{
  char line[256];
  snprintf(line, sizeof(line), "%s'%s': %.2f MB / %.2f MB\n", reportPoolPrefix(double(p_Used), double(p_Total)), p_Name,
           double(p_Used) / kBytesPerMegabyte, double(p_Total) / kBytesPerMegabyte);
  p_Text.append(line);
}

void appendAllocatorStatistics(Foundation::String& p_Text)
{
  for (const auto& [nameHash, usage] : Statistics::memoryUsageTable)
    appendAllocatorLine(p_Text, Foundation::NameTable::getString(nameHash), usage.usedInBytes, usage.totalInBytes);
  for (const Memory::TlsfAllocator* allocator : Memory::Internal::g_RegisteredAllocators)
    appendAllocatorLine(p_Text, allocator->m_Name, allocator->m_AllocatedBytes[0], allocator->m_MemorySize);
}

ReportValue makeReportString(const char* p_Text, ReportDocument& p_Document)
{
  ReportValue value;
  // Passing the allocator makes rapidjson copy the text into the document, so the caller's string
  // may be destroyed before the document is written.
  value.SetString(p_Text, static_cast<rapidjson::SizeType>(strlen(p_Text)), p_Document.GetAllocator());
  return value;
}

void addReportAttachment(ReportValue& p_Attachments, ReportDocument& p_Document, const char* p_Title, const char* p_Text,
                   const char* p_Colour)
{
  ReportValue attachment(rapidjson::kObjectType);
  attachment.AddMember("title", makeReportString(p_Title, p_Document), p_Document.GetAllocator());
  attachment.AddMember("text", makeReportString(p_Text, p_Document), p_Document.GetAllocator());
  attachment.AddMember("color", makeReportString(p_Colour, p_Document), p_Document.GetAllocator());
  // PushBack moves the value: attachment is null afterwards and must not be filled any further.
  p_Attachments.PushBack(attachment, p_Document.GetAllocator());
}

bool areErrorReportsDisabled()
{
  return (Settings::getFlags() & Settings::kSlackMessagesDisabled) != 0u;
}

// An absolute tool path is used as it stands. A relative one is joined to the working directory
// with no separator added, so the directory text has to end with its own.
Foundation::String resolveReportToolPath()
{
  const Foundation::String& tool = Settings::errorReportTool;
  if (!tool.empty() && tool[0] == '/')
    return tool;
  char workingDirectory[4096];
  Settings::copyWorkingDirectory(workingDirectory, sizeof(workingDirectory));
  return Foundation::String(workingDirectory) + tool;
}
} // namespace

namespace Internal
{
Foundation::String executeStackTrace()
{
  class CustomStackWalker : public Platform::StackWalker
  {
  public:
    ~CustomStackWalker() override = default;
    Foundation::String m_Text;

  protected:
    // Adds one stack frame to m_Text. File and line are left out when the walker has no value for
    // them, while the function line is written for each entry.
    void onCallstackEntry(const CallstackEntry& p_Entry) override
    {
      if (p_Entry.lineFileName[0] != '\0')
      {
        m_Text.append("File: ");
        m_Text.append(p_Entry.lineFileName);
        m_Text.append("\n");
      }
      if (p_Entry.lineNumber != 0u)
      {
        char number[16];
        snprintf(number, sizeof(number), "%u", p_Entry.lineNumber);
        m_Text.append("Line Number: ");
        m_Text.append(number);
        m_Text.append("\n");
      }
      m_Text.append("Function: ");
      m_Text.append(p_Entry.name);
      m_Text.append("\n");
    }
  };

  CustomStackWalker walker;
  // The heading must be in place before showCallstack, because the entries are appended to the
  // same string.
  walker.m_Text.append("\n");
  walker.m_Text.append(kReportRuler);
  walker.m_Text.append("\n// [TSL] Stack Trace\n");
  walker.m_Text.append(kReportRuler);
  walker.m_Text.append("\n");
  walker.showCallstack();
  walker.m_Text.append(kReportRuler);
  // A member of a local object is not moved implicitly on return; without std::move the whole
  // trace would be copied.
  return std::move(walker.m_Text);
}
} // namespace Internal

void setPhysicalDeviceName(const char* p_Name)
{
  g_PhysicalDeviceName = p_Name;
}

// Falls back to a placeholder when the platform query fails, so reports can use the result
// unchecked.
Foundation::String getComputerName()
{
  char name[64];
  if (!Platform::getComputerName(name, sizeof(name)))
    return Foundation::String("<unknown>");
  return Foundation::String(name);
}

float getProcessorUsage()
{
  uint64_t busyTicks = 0u;
  uint64_t totalTicks = 0u;
  if (Platform::readProcessorTimes(&busyTicks, &totalTicks))
  {
    // Requiring total to grow avoids a division by zero, and requiring busy not to shrink avoids
    // an unsigned wrap. Otherwise the old percentage stays, but the new reading still becomes the
    // next baseline.
    if (g_ProcessorTimesValid && totalTicks > g_PreviousTotalTicks && busyTicks >= g_PreviousBusyTicks)
      g_ProcessorUsagePercent =
          100.0 * double(busyTicks - g_PreviousBusyTicks) / double(totalTicks - g_PreviousTotalTicks);
    g_PreviousBusyTicks = busyTicks;
    g_PreviousTotalTicks = totalTicks;
    g_ProcessorTimesValid = true;
  }
  return static_cast<float>(g_ProcessorUsagePercent) * 0.01f;
}

Foundation::String _appendSystemInformation()
{
  Foundation::String text("Computer Name: `");
  text.append(getComputerName());
  text.append("`\nRevision: `");
  text.append(System::ms_Revision);
  text.append("`\nPlatform: `[VULKAN] ");
  text.append(g_PhysicalDeviceName);
  text.append("`\nContext: `");
  text.append(System::ms_ReportContext);
  text.append("`");
  return text;
}

Foundation::String _escapeBackticks(const char* p_Text)
{
  Foundation::String text(p_Text);
  text.replace('`', '\'');
  return text;
}

// Returns false with p_Document untouched when reports are disabled or the message is null or
// empty. On true the document is ready for _postChatMessage.
bool _composeErrorReport(ReportDocument& p_Document, const char* p_Message, const char* p_CallStack,
                         const char* p_Markers)
{
  if (areErrorReportsDisabled() || p_Message == nullptr || p_Message[0] == '\0')
    return false;

  const Foundation::String messageBlock = makeReportCodeBlock(p_Message);
  // Null becomes empty text here because the block builder needs a real string; the checks further
  // down then leave the attachment out.
  const Foundation::String callStackBlock = makeReportCodeBlock(p_CallStack ? p_CallStack : "");
  const Foundation::String markerBlock = makeReportCodeBlock(p_Markers ? p_Markers : "");
  const Foundation::String details = _appendSystemInformation();

  Foundation::String resourceStatistics(kCodeFence);
  appendResourceStatistics(resourceStatistics);
  resourceStatistics.append(kCodeFence);

  Foundation::String allocatorStatistics(kCodeFence);
  appendAllocatorStatistics(allocatorStatistics);
  allocatorStatistics.append(kCodeFence);

  // rapidjson accepts AddMember on objects only, so the document has to become one first.
  p_Document.SetObject();
  p_Document.AddMember("text", makeReportString(messageBlock.c_str(), p_Document), p_Document.GetAllocator());
  ReportValue attachments(rapidjson::kArrayType);
  addReportAttachment(attachments, p_Document, "Details", details.c_str(), "#00FF00");
  addReportAttachment(attachments, p_Document, "Resource Stats", resourceStatistics.c_str(), "#0000FF");
  addReportAttachment(attachments, p_Document, "Allocator Stats", allocatorStatistics.c_str(), "#0000FF");
  if (p_CallStack != nullptr && p_CallStack[0] != '\0')
    addReportAttachment(attachments, p_Document, "Stack Trace", callStackBlock.c_str(), "#FF0000");
  if (p_Markers != nullptr && p_Markers[0] != '\0')
    addReportAttachment(attachments, p_Document, "Debug Markers", markerBlock.c_str(), "#FF0000");
  // This moves the array into the document, so it has to follow the last addReportAttachment call.
  p_Document.AddMember("attachments", attachments, p_Document.GetAllocator());
  return true;
}

void _buildErrorReport(const char* p_Message, const char* p_CallStack, const char* p_Markers)
{
  ReportDocument document;
  if (!_composeErrorReport(document, p_Message, p_CallStack, p_Markers))
    return;
  if (Settings::extendedChecksEnabled)
    _postChatMessage(document, Settings::errorReportWebhook.c_str());
}

// Unlike an error message, the text is neither fenced nor escaped, so its formatting reaches the
// chat. Null is rejected, but an empty text is still posted.
void _buildChatMessageJson(const char* p_Text, const char* p_Address)
{
  if (areErrorReportsDisabled() || p_Text == nullptr)
    return;
  const Foundation::String details = _appendSystemInformation();
  ReportDocument document;
  document.SetObject();
  document.AddMember("text", makeReportString(p_Text, document), document.GetAllocator());
  ReportValue attachments(rapidjson::kArrayType);
  addReportAttachment(attachments, document, "Details", details.c_str(), "#00FF00");
  document.AddMember("attachments", attachments, document.GetAllocator());
  _postChatMessage(document, p_Address);
}

// Failures end the post silently; callers get no result to check.
void _postChatMessage(ReportDocument& p_Document, const char* p_Address)
{
  // Without an address there is nobody to post to; the address itself is never logged.
  if (p_Address == nullptr || p_Address[0] == '\0')
    return;

  ReportStringBuffer buffer;
  rapidjson::PrettyWriter<ReportStringBuffer, rapidjson::UTF8<>, rapidjson::UTF8<>, Foundation::RapidJsonBaseAllocator>
      writer(buffer);
  writer.SetIndent(' ', 4u);
  p_Document.Accept(writer);

  char workingDirectory[4096];
  Settings::copyWorkingDirectory(workingDirectory, sizeof(workingDirectory));
  const Foundation::String messagePath = Foundation::String(workingDirectory) + kMessageFileName;
  {
    // The inner block destroys the stream before the tool starts, so the data is flushed and the
    // file closed by then. Truncating drops whatever an earlier post left under the same name.
    std::ofstream file(messagePath.c_str(), std::ios::out | std::ios::binary | std::ios::trunc);
    if (!file.is_open())
      return;
    file.write(buffer.GetString(), static_cast<std::streamsize>(buffer.GetSize()));
    if (!file.good())
    {
      // Closed first because some platforms refuse to delete an open file.
      file.close();
      remove(messagePath.c_str());
      return;
    }
  }

  const Foundation::String toolPath = resolveReportToolPath();
  // The @ prefix tells curl to read the body from the file. Its --data option drops line breaks
  // while reading, which is harmless: rapidjson escapes those inside strings, and the rest is
  // indentation.
  const Foundation::String dataArgument = Foundation::String("@") + messagePath;
  // Laid out like argv: the tool path comes first and a null pointer ends the list. The pointers
  // borrow from the strings above, which outlive the call.
  const char* const arguments[] = {toolPath.c_str(), "-X",       "POST", "-H", "Content-Type: application/json", "--data",
                                   dataArgument.c_str(), p_Address, nullptr};
  Platform::runProcessAndWait(toolPath.c_str(), arguments);
  remove(messagePath.c_str());
}
namespace
{
// The log sits below the renderer: its error path reaches the call stack and the report here.
[[maybe_unused]] const bool g_CallStackAndReportOffered = [] {
  // This runs during static initialisation, so no setup call is needed; the returned value merely
  // gives the constant something to hold.
  Internal::services().callStack = &Internal::executeStackTrace;
  Internal::services().errorReport = &_buildErrorReport;
  return true;
}();
} // namespace
} // namespace Tessel::Renderer::Logging
