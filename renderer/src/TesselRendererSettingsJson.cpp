/*
 * Reads whole configuration files and parses them as JSON for the settings readers. Both public
 * readers go through readText, which puts a zero behind the bytes so that the buffer also works as
 * a C string. The outcome comes back as a result code, and a caller that passes a string for the
 * failure text receives the reason there.
 */
#include "TesselRendererSettingsJson.h"

#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererLogging.h"
#include "TesselFoundationWholeFile.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

namespace Tessel::Renderer::Settings::Internal
{
namespace
{
::Tessel::Foundation::WholeFile readText(const char* p_Path, Foundation::Vector<char>& p_Text)
{
  ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path, Foundation::kJsonFileMaxSize, p_Text);
  // The zero is counted in the vector's size: a file of 10 bytes gives 11 elements. After a failed
  // read none is added, so the buffer must not be used as text then.
  if (file.read())
    p_Text.push_back('\0');
  return file;
}
} // namespace

bool readWholeFile(const char* p_Path, Foundation::Vector<char>& p_Text, Foundation::String* p_Reason)
{
  const ::Tessel::Foundation::WholeFile file = readText(p_Path, p_Text);
  if (!file.read() && p_Reason != nullptr)
    *p_Reason = file.reason.c_str();
  return file.read();
}

JsonFileResult loadJsonFile(const char* p_Path, bool p_AllowComments, Foundation::JsonDocument& p_Document,
                            Foundation::String* p_Failure)
{
  Foundation::Vector<char> text;
  const ::Tessel::Foundation::WholeFile file = readText(p_Path, text);
  if (!file.read())
  {
    // A missing file is the caller's to report (or not); a refused one is always said.
    if (p_Failure != nullptr)
      *p_Failure = Foundation::String("cannot read '") + p_Path +
                   "': " + (file.missing() ? "the file is missing or cannot be read" : file.reason.c_str());
    else if (file.refused())
      Logging::logMessage(Logging::kWarning, "Failed reading '%s': %s", p_Path, file.reason.c_str());
    return JsonFileResult::kReadFailed;
  }
  namespace JsonParse = Foundation::JsonParse;
  JsonParse::Refusal refusal;
  // Leaves out the added zero. A successful read has at least that one element, so an empty file
  // gives a length of 0 and no underflow.
  if (!JsonParse::parseFileText(p_Path, text.data(), text.size() - 1u, p_Document,
                                p_AllowComments ? JsonParse::Comments::kAllowed : JsonParse::Comments::kRefused, &refusal))
  {
    if (p_Failure != nullptr)
    {
      char offset[32];
      snprintf(offset, sizeof(offset), "%zu", refusal.offset);
      *p_Failure = Foundation::String("cannot read '") + p_Path + "': it is not valid JSON (at byte " + offset + ": " +
                   refusal.reason + ")";
    }
    return JsonFileResult::kParseFailed;
  }
  return JsonFileResult::kOk;
}
void warnWrongType(const char* p_File, const char* p_Key, const char* p_Expected, const char* p_ValueUsed)
{
  Logging::logMessage(Logging::kWarning, "'%s': \"%s\" should be %s; using %s", p_File, p_Key, p_Expected, p_ValueUsed);
}

Foundation::String jsonValueText(const Foundation::JsonValue& p_Value)
{
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  p_Value.Accept(writer);
  // A text of 64 characters is returned whole. One of 65 keeps its first 61 and gains three dots,
  // which makes 64 again.
  if (buffer.GetSize() <= 64u)
    return Foundation::String(buffer.GetString(), buffer.GetSize());
  Foundation::String text(buffer.GetString(), 61u);
  text += "...";
  return text;
}
} // namespace Tessel::Renderer::Settings::Internal
