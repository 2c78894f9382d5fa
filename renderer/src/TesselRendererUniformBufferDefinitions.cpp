/*
 * Turns JSON lists of uniform buffer definitions into UniformManager::ms_CachedUniformBuffers, a
 * table keyed by name hash. processList walks a list: an object becomes a buffer through
 * defineBuffer, and a string names a further file, which processFile loads and hands back to
 * processList. Entries are resolved at once against ms_UniformParameters and the buffers defined
 * so far, so the parameters must be registered beforehand and an included buffer must come first.
 */
#include "TesselRendererUniformManager.h"

#include "TesselRendererConfigFault.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"

#include <cstring>

namespace Tessel::Renderer
{
namespace
{
using CachedUniformBuffer = Internal::CachedUniformBuffer;

struct FrequencyName
{
  const char* name;
  uint8_t frequency;
};
constexpr FrequencyName kFrequencyNames[] = {
    {"PerFrame", UniformFrequency::kPerFrame},
    {"PerView", UniformFrequency::kPerView},
    {"PerRenderPass", UniformFrequency::kPerRenderPass},
};

// The comparison is case-sensitive. A missing, non-string or unknown frequency gives kNone without
// a log message.
uint8_t parseFrequency(const Foundation::JsonValue& p_Definition)
{
  if (!p_Definition.HasMember("frequency") || !p_Definition["frequency"].IsString())
    return UniformFrequency::kNone;
  for (const FrequencyName& entry : kFrequencyNames)
    if (strcmp(p_Definition["frequency"].GetString(), entry.name) == 0)
      return entry.frequency;
  return UniformFrequency::kNone;
}

// false, after the report, when the buffer already holds the most references it can.
bool appendReference(CachedUniformBuffer& uniformBuffer, uint32_t p_Reference)
{
  TESSELR_ASSERT(uniformBuffer.dataReferencesCount < Internal::CachedUniformBuffer::ms_MaxDataReferenceCount);
  if (uniformBuffer.dataReferencesCount >= CachedUniformBuffer::ms_MaxDataReferenceCount)
    return false;
  uniformBuffer.dataReferences[uniformBuffer.dataReferencesCount++] = p_Reference;
  // dataSize is the running sum of the references' sizes, so it must change together with the
  // list.
  uniformBuffer.dataSize += getUniformDataSize(p_Reference);
  return true;
}

void appendEntry(CachedUniformBuffer& p_Buffer, const char* p_Entry)
{
  // "#Common" adds all references of the buffer Common in their order; without the mark the entry
  // names a single parameter. An unknown name costs just this entry, and the rest of the buffer is
  // still built.
  if (p_Entry[0] == '#')
  {
    const char* includedName = p_Entry + 1;
    const auto it = UniformManager::ms_CachedUniformBuffers.find(Foundation::Name(includedName).m_Hash);
    if (it == UniformManager::ms_CachedUniformBuffers.end())
    {
      Logging::logMessage(Logging::kWarning, "Failed to include uniform buffer '%s'!", includedName);
      return;
    }
    // Copied: a later redefinition of the included buffer does not change this one.
    const CachedUniformBuffer included = it->second;
    for (uint32_t i = 0u; i < included.dataReferencesCount; ++i)
      if (!appendReference(p_Buffer, included.dataReferences[i]))
        return;
    return;
  }
  const auto it = UniformManager::ms_UniformParameters.find(Foundation::Name(p_Entry).m_Hash);
  if (it == UniformManager::ms_UniformParameters.end())
  {
    Logging::logMessage(Logging::kWarning, "Failed to find uniform parameter '%s', skipping...", p_Entry);
    return;
  }
  appendReference(p_Buffer, it->second);
}

void defineBuffer(const Foundation::JsonValue& p_Definition)
{
  if (!p_Definition.HasMember("name") || !p_Definition["name"].IsString())
  {
    Logging::logMessage(Logging::kWarning, "Skipping uniform buffer definition without \"name\"...");
    return;
  }
  // Built locally and stored at the end, so a "#" entry with the buffer's own name finds an
  // earlier definition or nothing.
  CachedUniformBuffer buffer;
  buffer.frequency = parseFrequency(p_Definition);
  if (p_Definition.HasMember("entries") && p_Definition["entries"].IsArray())
  {
    for (const Foundation::JsonValue& entry : p_Definition["entries"].GetArray())
    {
      if (entry.IsString())
        appendEntry(buffer, entry.GetString());
      else
        Logging::logMessage(Logging::kWarning, "Skipping uniform buffer entry that is not a string in '%s'...",
                            p_Definition["name"].GetString());
    }
  }
  // A later definition of the same name replaces the earlier one. Without a usable "entries" array
  // the buffer is stored all the same.
  UniformManager::ms_CachedUniformBuffers[Foundation::Name(p_Definition["name"].GetString()).m_Hash] = buffer;
}

// Declared ahead because processFile and processList call each other.
void processList(const Foundation::JsonValue& p_UniformBuffers);

void processFile(const char* p_Name)
{
  // The name "common" becomes "config/common.uniform_buffers.json" below the working directory.
  const Foundation::String path = Settings::ms_WorkingDirectory + "config/" + p_Name + ".uniform_buffers.json";
  Foundation::JsonDocument document;
  Foundation::String failure;
  if (Settings::Internal::loadJsonFile(path.c_str(), true, document, &failure) != Settings::Internal::JsonFileResult::kOk)
  {
    Logging::logMessage(Logging::kError, "Failed to load/parse uniform buffers from file '%s'...", path.c_str());
    // A file that cannot be used is recorded as a configuration fault, and the referring list goes
    // on with its next element.
    System::noteConfigFault(failure);
    return;
  }
  if (!document.IsArray())
  {
    Logging::logMessage(Logging::kError, "Failed to load/parse uniform buffers from file '%s'...", path.c_str());
    System::noteConfigFault(Foundation::String("cannot use '") + path + "': it is not an array of uniform buffers");
    return;
  }
  // Reached only with a valid array, so a failed file leaves the table as it was instead of
  // clearing it.
  processList(document);
}

// Every list starts from an empty table, a referenced file's list included: "#" entries name
// buffers of the same file or defined after it in the referring list.
void processList(const Foundation::JsonValue& p_UniformBuffers)
{
  UniformManager::ms_CachedUniformBuffers.clear();
  TESSELR_ASSERT(p_UniformBuffers.IsArray());
  if (!p_UniformBuffers.IsArray())
    return;
  for (const Foundation::JsonValue& element : p_UniformBuffers.GetArray())
  {
    if (element.IsString())
    {
      processFile(element.GetString());
      continue;
    }
    const Foundation::JsonValue& uniformBufferDesc = element;
    TESSELR_ASSERT(uniformBufferDesc.IsObject());
    if (uniformBufferDesc.IsObject())
      defineBuffer(uniformBufferDesc);
  }
}
} // namespace

void UniformManager::loadUniformBuffers(const Foundation::JsonValue& p_UniformBuffers)
{
  processList(p_UniformBuffers);
}
} // namespace Tessel::Renderer
