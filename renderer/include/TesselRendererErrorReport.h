#pragma once
// The error path's helpers: call stacks, system information, processor usage and the error
// report that is posted to the chat webhook.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationContainers.h"
#include "TesselRendererLogging.h"

#include <rapidjson/document.h>

namespace Tessel::Renderer::Logging
{
using ReportDocument = rapidjson::GenericDocument<rapidjson::UTF8<>,
                                                  rapidjson::MemoryPoolAllocator<Foundation::RapidJsonBaseAllocator>,
                                                  Foundation::RapidJsonBaseAllocator>;

namespace Internal
{
// The call stack of the calling thread between rulers, one "Function: " line per frame.
Foundation::String executeStackTrace();
} // namespace Internal

// Stays "<unknown>"; the render system prints it at start-up.
extern Foundation::String g_RevisionString;
// The name of the physical device in use; set by the Vulkan back end once it has queried it.
void setPhysicalDeviceName(const char* p_Name);

Foundation::String getComputerName();
// Total processor usage of the machine since the previous call, 0 to 1; 0 before the
// first successful reading.
float getProcessorUsage();

Foundation::String _appendSystemInformation();
Foundation::String _escapeBackticks(const char* p_Text);

// Builds the report document; false (and an untouched document) when reports are
// disabled by the settings or the message is empty.
bool _composeErrorReport(ReportDocument& p_Document, const char* p_Message, const char* p_CallStack,
                         const char* p_Markers);
// Composes the report and posts it when posting is switched on.
void _buildErrorReport(const char* p_Message, const char* p_CallStack, const char* p_Markers);
// A short chat message (the text and the "Details" attachment), posted to p_Address.
void _buildChatMessageJson(const char* p_Text, const char* p_Address);
// Writes the document to the temporary message file and hands it to the transfer tool.
void _postChatMessage(ReportDocument& p_Document, const char* p_Address);
} // namespace Tessel::Renderer::Logging
