#include "TesselRendererSettingsJson.h"

#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererLogging.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

namespace Tessel::Renderer::Settings::Internal
{
bool readWholeFile(const char* p_Path, Foundation::Vector<char>& p_Text)
{
  p_Text.clear();
  FILE* file = fopen(p_Path, "rb");
  if (file == nullptr)
    return false;
  bool read = false;
  if (fseek(file, 0, SEEK_END) == 0)
  {
    const long size = ftell(file);
    if (size >= 0 && fseek(file, 0, SEEK_SET) == 0)
    {
      p_Text.resize(size_t(size) + 1u, '\0');
      read = size == 0 || fread(p_Text.data(), 1u, size_t(size), file) == size_t(size);
    }
  }
  fclose(file);
  if (!read)
    p_Text.clear();
  return read;
}

JsonFileResult loadJsonFile(const char* p_Path, bool p_AllowComments, Foundation::JsonDocument& p_Document,
                            Foundation::String* p_Failure)
{
  Foundation::Vector<char> text;
  if (!readWholeFile(p_Path, text))
  {
    if (p_Failure != nullptr)
      *p_Failure = Foundation::String("cannot read '") + p_Path + "': the file is missing or cannot be read";
    return JsonFileResult::kReadFailed;
  }
  namespace JsonParse = Foundation::JsonParse;
  JsonParse::Refusal refusal;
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
  if (buffer.GetSize() <= 64u)
    return Foundation::String(buffer.GetString(), buffer.GetSize());
  Foundation::String text(buffer.GetString(), 61u);
  text += "...";
  return text;
}
} // namespace Tessel::Renderer::Settings::Internal
