#pragma once
// Whole-file reads and parses of the renderer's JSON configuration files.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationJSONHelper.h"

namespace Tessel::Renderer::Settings::Internal
{
enum class JsonFileResult : uint8_t
{
  kOk = 0u,
  // Missing, not a regular file, past the size limit or not readable.
  kReadFailed,
  // Read, but not valid JSON; "Failed parsing JSON document '%s'. Received error: '%s'" logged.
  kParseFailed,
};

// The file's bytes followed by a terminating zero; false when it is missing, not a regular file,
// larger than the JSON readers' limit or unreadable (p_Reason, when given, says which).
bool readWholeFile(const char* p_Path, Foundation::Vector<char>& p_Text, Foundation::String* p_Reason = nullptr);
// Reads and parses the file into p_Document (comments allowed when p_AllowComments); on a
// parse error logs the warning with rapidjson's English text. p_Failure, when given, receives
// one line naming the file and why it could not be used.
JsonFileResult loadJsonFile(const char* p_Path, bool p_AllowComments, Foundation::JsonDocument& p_Document,
                            Foundation::String* p_Failure = nullptr);
// A value of the wrong JSON type, read once per load: one warning naming the file, the key, the
// type the reader expects and the value it uses instead.
void warnWrongType(const char* p_File, const char* p_Key, const char* p_Expected, const char* p_ValueUsed);
// The text of a JSON value as it stands in a file (for warnings), cut after 64 characters.
Foundation::String jsonValueText(const Foundation::JsonValue& p_Value);
} // namespace Tessel::Renderer::Settings::Internal
