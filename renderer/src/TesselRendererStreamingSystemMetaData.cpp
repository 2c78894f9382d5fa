/*
 * Loads per-image metadata and priority rules from JSON and answers lookups by name hash.
 * loadImageMetaData reads the rules first, since fillMetaDataTable stores the matching priority in
 * each record as it builds the table. Records sit in one vector, and a hash map leads from name
 * hash to vector position. The streaming evaluation uses them to relate an image's size to its
 * size on screen.
 */
#include "TesselRendererStreamingSystemMetaData.h"

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererLogging.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"

#include <cstring>

namespace Tessel::Renderer::Resources
{
namespace Internal
{
Foundation::Vector<ImageMetaData> g_ImageMetaData;
// Maps a name hash to a position in g_ImageMetaData; the two are rebuilt together and must stay in
// step.
Foundation::HashMap<uint32_t, uint16_t> g_ImageMetaDataIndices;
} // namespace Internal

namespace
{
// Positions are stored as uint16_t, so 65535 is the last index that fits.
constexpr size_t kMaxImageMetaDataEntries = 65536u;

struct ImagePriorityRule
{
  const char* pattern;
  float priority;
};

// The rules of one load, in file order: Frame Allocator scratch of the load's scope, sized once
// to the priority array, pointing into the parsed document. Before the renderer has its Frame
// Allocator (or when it has no room) they go on the heap.
struct ImagePriorityRules
{
  // Points either into frame memory or at heap's storage. A copy of this struct would still point
  // at the original's heap, so it is passed by reference.
  ImagePriorityRule* data = nullptr;
  uint32_t count = 0u;
  Foundation::Vector<ImagePriorityRule> heap;
  const ImagePriorityRule* begin() const { return data; }
  const ImagePriorityRule* end() const { return data + count; }
};

// Never returns null, so callers can hand the result to string functions directly. A found string
// belongs to the document and lives as long as it does.
const char* metaDataString(const Foundation::JsonValue& p_Object, const char* p_Key)
{
  const auto member = p_Object.FindMember(p_Key);
  return member != p_Object.MemberEnd() && member->value.IsString() ? member->value.GetString() : "";
}

// Low 32 bits of an integer member; 0 when it is missing or no integer.
uint32_t metaDataUint32(const Foundation::JsonValue& p_Value)
{
  if (p_Value.IsUint64())
    return static_cast<uint32_t>(p_Value.GetUint64());
  // Reached by negative integers: -1 becomes 0xFFFFFFFF. A number written with a fraction is
  // neither kind and yields 0.
  if (p_Value.IsInt64())
    return static_cast<uint32_t>(p_Value.GetInt64());
  return 0u;
}

uint32_t metaDataMember(const Foundation::JsonValue& p_Object, const char* p_Key)
{
  const auto member = p_Object.FindMember(p_Key);
  return member != p_Object.MemberEnd() ? metaDataUint32(member->value) : 0u;
}

// The rules point into p_Document, which must outlive them.
void readPriorityRules(const char* p_Path, Foundation::JsonDocument& p_Document, ImagePriorityRules& p_Rules)
{
  // Without a usable rule file the rules stay empty and images get priority 0; that is no reason
  // to stop the metadata load.
  if (Settings::Internal::loadJsonFile(p_Path, true, p_Document) != Settings::Internal::JsonFileResult::kOk ||
      !p_Document.IsArray() || p_Document.Size() == 0u)
    return;
  // Room for every array element. Elements that are not objects are skipped below without raising
  // count, so count cannot pass this size.
  const uint32_t size = uint32_t(p_Document.Size() * sizeof(ImagePriorityRule));
  const uint32_t offset = Memory::Internal::g_FrameAllocatorMemory != nullptr
                              ? Memory::Internal::g_FrameAllocator.tryAllocate(size, uint32_t(alignof(ImagePriorityRule)))
                              : Memory::LinearAllocator::kInvalidOffset;
  if (offset != Memory::LinearAllocator::kInvalidOffset)
    p_Rules.data = reinterpret_cast<ImagePriorityRule*>(Memory::Internal::g_FrameAllocatorMemory + offset);
  else
  {
    p_Rules.heap.resize(p_Document.Size());
    p_Rules.data = p_Rules.heap.data();
  }
  for (const Foundation::JsonValue& element : p_Document.GetArray())
  {
    if (!element.IsObject())
      continue;
    const auto priority = element.FindMember("priority");
    // A rule without a numeric priority still counts, with 0, and can therefore cancel an earlier
    // rule that matches the same name.
    const float value = priority != element.MemberEnd() && priority->value.IsNumber() ? float(priority->value.GetDouble()) : 0.0f;
    p_Rules.data[p_Rules.count++] = {metaDataString(element, "pattern"), value};
  }
}

// The last rule whose pattern occurs in the name decides; 0 without one.
float findPriority(const char* p_Name, const ImagePriorityRules& p_Rules)
{
  // With "wall" at 1 followed by "wall_wet" at 0.5, "wall_wet_01" gets 0.5 and "wall_dry" gets 1,
  // so general patterns belong before specific ones.
  float priority = 0.0f;
  for (const ImagePriorityRule& rule : p_Rules)
    if (strstr(p_Name, rule.pattern) != nullptr)
      priority = rule.priority;
  return priority;
}

// Replaces the whole table. p_Document must be an array, which the caller has checked.
void fillMetaDataTable(const Foundation::JsonDocument& p_Document, const ImagePriorityRules& p_Rules)
{
  Internal::g_ImageMetaData.clear();
  Internal::g_ImageMetaData.reserve(p_Document.Size());
  Internal::g_ImageMetaDataIndices.clear();
  for (const Foundation::JsonValue& element : p_Document.GetArray())
  {
    if (!element.IsObject())
      continue;
    if (Internal::g_ImageMetaData.size() == kMaxImageMetaDataEntries)
    {
      Logging::logMessage(Logging::kWarning, "Image metadata beyond %u entries ignored!", unsigned(kMaxImageMetaDataEntries));
      break;
    }
    const char* name = metaDataString(element, "name");
    ImageMetaData record;
    // The record keeps just the hash; the text is needed once more below, for matching the
    // priority patterns.
    record.name = Foundation::Name(name).m_Hash;
    record.priority = findPriority(name, p_Rules);
    const auto dimensions = element.FindMember("dimensions");
    if (dimensions != element.MemberEnd() && dimensions->value.IsArray() && dimensions->value.Size() >= 2u)
    {
      // Narrowed to 16 bits, so the table holds sizes up to 65535.
      record.width = static_cast<uint16_t>(metaDataUint32(dimensions->value[0]));
      record.height = static_cast<uint16_t>(metaDataUint32(dimensions->value[1]));
    }
    record.area = metaDataMember(element, "area");
    record.sizeInBytes = metaDataMember(element, "size_in_bytes");
    record.numMips = static_cast<uint8_t>(metaDataMember(element, "num_mips"));
    // When flags are missing the record keeps its default value, unlike the members above, which
    // become 0.
    if (element.HasMember("flags"))
      record.flags = static_cast<uint8_t>(metaDataMember(element, "flags"));
    Internal::g_ImageMetaData.push_back(record);
    // If a name occurs twice, the later record is the one found; the earlier stays in the vector
    // unreferenced.
    Internal::g_ImageMetaDataIndices[record.name] = static_cast<uint16_t>(Internal::g_ImageMetaData.size() - 1u);
  }
}
} // namespace

void loadImageMetaData()
{
  const Foundation::String directory = Settings::ms_WorkingDirectory + "/media/streaming_system/";
  const Foundation::String priorityPath = directory + "images.priorities.json";
  const Foundation::String metaDataPath = directory + "images." + "vulkan" + ".metadata.json";

  // The rule list lives in this scope's Frame Allocator scratch, given back on every way out.
  Memory::FrameScope scratch;
  // Declared before the rules because their patterns point into it, and kept alive until the table
  // is filled.
  Foundation::JsonDocument priorityDocument;
  ImagePriorityRules rules;
  readPriorityRules(priorityPath.c_str(), priorityDocument, rules);

  Foundation::JsonDocument metaDataDocument;
  // Returning here leaves a previously loaded table untouched, as clearing happens in
  // fillMetaDataTable.
  if (Settings::Internal::loadJsonFile(metaDataPath.c_str(), true, metaDataDocument) != Settings::Internal::JsonFileResult::kOk ||
      !metaDataDocument.IsArray())
  {
    Logging::logMessage(Logging::kWarning, "Image metadata file '%s' not available!", metaDataPath.c_str());
    return;
  }
  fillMetaDataTable(metaDataDocument, rules);
}

// Takes the name hash and returns null for an unknown image. The pointer goes into the vector, so
// it must not be kept across another loadImageMetaData.
const ImageMetaData* findImageMetaData(uint32_t p_ImageName)
{
  const auto it = Internal::g_ImageMetaDataIndices.find(p_ImageName);
  return it != Internal::g_ImageMetaDataIndices.end() ? &Internal::g_ImageMetaData[it->second] : nullptr;
}
} // namespace Tessel::Renderer::Resources
