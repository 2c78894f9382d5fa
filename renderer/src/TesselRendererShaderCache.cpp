#include "TesselRendererResourcesGpuProgram.h"

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderFiles.h"
#include "TesselRendererShaderIncluder.h"

#include <rapidjson/error/en.h>
#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <filesystem>

namespace Tessel::Renderer::Resources
{
namespace
{
// Index files of older layouts are discarded as a whole. Version 6 added the direct records; an
// index of version 5 has none and is rebuilt rather than read half.
constexpr int32_t kShaderCacheIndexVersion = 6;

Foundation::JsonDocument& shaderCacheIndex()
{
  static Foundation::JsonDocument document;
  return document;
}

void makeEmptyIndex(Foundation::JsonDocument& p_Document)
{
  p_Document.SetObject();
  auto& allocator = p_Document.GetAllocator();
  p_Document.AddMember("version", kShaderCacheIndexVersion, allocator);
  p_Document.AddMember("gpuPrograms", Foundation::JsonValue(rapidjson::kObjectType), allocator);
}

// An index that parses but lacks the expected shape is treated like an outdated one.
bool isUsableIndex(const Foundation::JsonDocument& p_Document)
{
  if (!p_Document.IsObject() || !p_Document.HasMember("version") || !p_Document["version"].IsInt())
    return false;
  if (p_Document["version"].GetInt() < kShaderCacheIndexVersion)
    return false;
  return p_Document.HasMember("gpuPrograms") && p_Document["gpuPrograms"].IsObject();
}

// The index entry of the cache entry name, or null.
Foundation::JsonValue* findIndexEntry(const Foundation::String& p_EntryName)
{
  Foundation::JsonDocument& index = shaderCacheIndex();
  if (!index.IsObject() || !index.HasMember("gpuPrograms"))
    return nullptr;
  Foundation::JsonValue& programs = index["gpuPrograms"];
  const auto it = programs.FindMember(p_EntryName.c_str());
  return it != programs.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

uint32_t spirvChecksum(const std::vector<uint32_t>& p_Spirv)
{
  return Internal::djb2(p_Spirv.data(), p_Spirv.size() * sizeof(uint32_t));
}

// Spreads the bits of each of the three hashes before they are combined into the key.
uint32_t mixHash(uint32_t p_Value)
{
  const uint32_t a = p_Value ^ (p_Value >> 4u);
  const uint32_t b = (a ^ 0xDEADBEEFu) + (a << 5u);
  return b ^ (b >> 11u);
}

uint64_t combineHash(uint64_t p_Seed, uint32_t p_Value)
{
  return p_Seed ^ (uint64_t(p_Value) + 0xC6A4A7935BD1E995ull + (p_Seed << 6u) + (p_Seed >> 2u));
}

// The define lines' name hashes, sorted, so that their order does not change the key.
uint32_t hashDefines(const Foundation::String& p_Defines)
{
  Foundation::Vector<uint32_t> lineHashes;
  size_t start = 0u;
  while (start < p_Defines.size())
  {
    size_t end = start;
    while (end < p_Defines.size() && p_Defines[end] != '\n')
      ++end;
    if (end > start)
    {
      const Foundation::String line(p_Defines.c_str() + start, end - start);
      lineHashes.push_back(Foundation::Name(line.c_str()).m_Hash);
    }
    start = end + 1u;
  }
  std::sort(lineHashes.begin(), lineHashes.end());
  return Internal::djb2(lineHashes.data(), lineHashes.size() * sizeof(uint32_t));
}

// The directory is made on first write so that a fresh data tree still gets its cache.
void ensureCacheDirectory()
{
  std::error_code ignored;
  std::filesystem::create_directories((Settings::workingDirectory + GpuProgram::ms_ShaderCacheDirectory).c_str(), ignored);
}

bool writeBytes(const char* p_Path, const void* p_Data, size_t p_SizeInBytes)
{
  FILE* file = fopen(p_Path, "wb");
  if (file == nullptr)
    return false;
  const bool written = p_SizeInBytes == 0u || fwrite(p_Data, 1u, p_SizeInBytes, file) == p_SizeInBytes;
  return fclose(file) == 0 && written;
}

// The entry's direct record: the hash of the unpreprocessed text, the include names of its
// preprocessing and every path the includer searched. Without a record any old one is removed,
// so that a record never outlives the "hash" it was made with.
void setDirectRecord(Foundation::JsonValue& p_Entry, const Internal::DirectCacheRecord* p_Direct,
                     const Foundation::Vector<uint32_t>& p_IncludedFileNames)
{
  p_Entry.RemoveMember("sourceHash");
  p_Entry.RemoveMember("includedFileNames");
  p_Entry.RemoveMember("includes");
  if (p_Direct == nullptr)
    return;
  auto& allocator = shaderCacheIndex().GetAllocator();
  Foundation::JsonValue names(rapidjson::kArrayType);
  for (const uint32_t name : p_IncludedFileNames)
    names.PushBack(name, allocator);
  Foundation::JsonValue includes(rapidjson::kArrayType);
  if (p_Direct->probes != nullptr)
    for (const Internal::IncludeProbe& probe : *p_Direct->probes)
    {
      Foundation::JsonValue file(rapidjson::kObjectType);
      file.AddMember("path", Foundation::JsonValue(probe.path.c_str(), allocator), allocator);
      if (probe.found)
        file.AddMember("hash", probe.contentHash, allocator);
      includes.PushBack(file, allocator);
    }
  p_Entry.AddMember("sourceHash", p_Direct->sourceHash, allocator);
  p_Entry.AddMember("includedFileNames", names, allocator);
  p_Entry.AddMember("includes", includes, allocator);
}

void setIndexEntry(Ref p_Ref, const Foundation::String& p_EntryName, uint32_t p_SourceHash, uint32_t p_Checksum,
                   const Internal::DirectCacheRecord* p_Direct)
{
  Foundation::JsonDocument& index = shaderCacheIndex();
  auto& allocator = index.GetAllocator();
  const Foundation::Vector<uint32_t>& included = SOA_RES(GpuProgram, includedFileNames, p_Ref);
  Foundation::JsonValue* entry = findIndexEntry(p_EntryName);
  if (entry != nullptr)
  {
    TESSELR_ASSERT(entry->HasMember("hash") && "Unsupported shader cache format");
    if (entry->HasMember("hash"))
    {
      (*entry)["hash"].SetUint(p_SourceHash);
      if (entry->HasMember("checksum"))
        (*entry)["checksum"].SetUint(p_Checksum);
      else
        entry->AddMember("checksum", p_Checksum, allocator);
      setDirectRecord(*entry, p_Direct, included);
      return;
    }
    // An entry without "hash" is replaced by a fresh one.
    index["gpuPrograms"].RemoveMember(p_EntryName.c_str());
  }
  Foundation::JsonValue newEntry(rapidjson::kObjectType);
  newEntry.AddMember("hash", p_SourceHash, allocator);
  newEntry.AddMember("checksum", p_Checksum, allocator);
  const Foundation::String& fileName = SOA_RES(GpuProgram, descFileName, p_Ref);
  newEntry.AddMember("fileName", Foundation::JsonValue(fileName.c_str(), allocator), allocator);
  setDirectRecord(newEntry, p_Direct, included);
  index["gpuPrograms"].AddMember(Foundation::JsonValue(p_EntryName.c_str(), allocator), newEntry, allocator);
}

// Each recorded path as it is now: the same contents, or still nothing there.
bool includesUnchanged(const Foundation::JsonValue& p_Includes)
{
  std::string content;
  for (const Foundation::JsonValue& file : p_Includes.GetArray())
  {
    if (!file.IsObject() || !file.HasMember("path") || !file["path"].IsString())
      return false;
    const bool wasFound = file.HasMember("hash");
    if (wasFound && !file["hash"].IsUint64())
      return false;
    const bool found = Internal::Includer::readIncludeFile(file["path"].GetString(), content);
    if (found != wasFound)
      return false;
    if (found && Internal::hash64(content.data(), content.size()) != file["hash"].GetUint64())
      return false;
  }
  return true;
}

void writeIndexFile()
{
  const Foundation::String text = Internal::serializeShaderCacheIndex();
  const Foundation::String path = Settings::workingDirectory + GpuProgram::ms_ShaderCacheIndexPath;
  if (!writeBytes(path.c_str(), text.c_str(), text.size()))
    Logging::logMessage(Logging::kWarning, "Failed to write shader cache index '%s'!", path.c_str());
}
} // namespace

namespace Internal
{
uint32_t djb2(const void* p_Data, size_t p_SizeInBytes)
{
  const int8_t* bytes = static_cast<const int8_t*>(p_Data);
  uint32_t hash = 5381u;
  for (size_t i = 0u; i < p_SizeInBytes; ++i)
    hash = hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(bytes[i]));
  return hash;
}

uint64_t hash64(const void* p_Data, size_t p_SizeInBytes, uint64_t p_Seed)
{
  const uint8_t* bytes = static_cast<const uint8_t*>(p_Data);
  uint64_t hash = p_Seed;
  for (size_t i = 0u; i < p_SizeInBytes; ++i)
    hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  return hash;
}

Foundation::String getBaseName(const Foundation::String& p_Path)
{
  size_t start = 0u;
  for (size_t i = 0u; i < p_Path.size(); ++i)
    if (p_Path[i] == '/' || p_Path[i] == '\\')
      start = i + 1u;
  return Foundation::String(p_Path.c_str() + start, p_Path.size() - start);
}

Foundation::String getShaderCacheEntryName(uint64_t p_CacheKey)
{
  char text[48];
  snprintf(text, sizeof(text), "gpu_program_%" PRIu64, p_CacheKey);
  return Foundation::String(text);
}

Foundation::String getShaderCacheFilePath(const Foundation::String& p_EntryName)
{
  return Settings::workingDirectory + GpuProgram::ms_ShaderCacheDirectory + p_EntryName + ".cached";
}

void loadShaderCacheFile(Ref p_Ref, uint64_t p_CacheKey, uint32_t p_BaseNameHash)
{
  const Foundation::String entryName = getShaderCacheEntryName(p_CacheKey);
  const Foundation::String path = getShaderCacheFilePath(entryName);
  std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, p_Ref);

  const char* failure = nullptr;
  // Only whole words are read: trailing bytes of a damaged file stay outside the code.
  if (!ShaderFiles::readWords(path.c_str(), spirv))
    failure = "Shader cache file '%s' not found!";
  else if (spirv.empty())
    failure = "Checksum for shader cache file '%s' is not matching!";
  else
  {
    const Foundation::JsonValue* entry = findIndexEntry(entryName);
    if (entry == nullptr)
      failure = "Checksum for shader cache file '%s' is not matching!";
    else if (entry->HasMember("checksum") && (!(*entry)["checksum"].IsUint() || (*entry)["checksum"].GetUint() != spirvChecksum(spirv)))
      failure = "Checksum for shader cache file '%s' is not matching!";
  }
  if (failure == nullptr)
  {
    rememberSpirvCacheEntry(p_CacheKey, p_BaseNameHash, p_Ref);
    return;
  }
  Logging::logMessage(Logging::kWarning, failure, path.c_str());
  std::vector<uint32_t>().swap(spirv);
}

const SpirvCacheEntry* findSpirvCacheEntry(uint64_t p_CacheKey)
{
  const auto it = GpuProgram::ms_SpirvCache.find(p_CacheKey);
  if (it == GpuProgram::ms_SpirvCache.end())
    return nullptr;
  const SpirvCacheEntry& entry = GpuProgram::ms_SpirvCacheEntries[it->second];
  return entry.valid != 0u ? &entry : nullptr;
}

void rememberSpirvCacheEntry(uint64_t p_CacheKey, uint32_t p_BaseNameHash, Ref p_Ref)
{
  const std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, p_Ref);
  const Foundation::Vector<uint32_t>& included = SOA_RES(GpuProgram, includedFileNames, p_Ref);
  const auto it = GpuProgram::ms_SpirvCache.find(p_CacheKey);
  if (it == GpuProgram::ms_SpirvCache.end())
  {
    GpuProgram::ms_SpirvCache.emplace(p_CacheKey, uint32_t(GpuProgram::ms_SpirvCacheEntries.size()));
    SpirvCacheEntry& entry = GpuProgram::ms_SpirvCacheEntries.emplace_back();
    entry.baseNameHash = p_BaseNameHash;
    entry.cacheKey = p_CacheKey;
    entry.spirv = spirv;
    entry.includedFileNames = included;
    entry.valid = 1u;
    return;
  }
  SpirvCacheEntry& entry = GpuProgram::ms_SpirvCacheEntries[it->second];
  entry.spirv = spirv;
  entry.includedFileNames = included;
  entry.valid = 1u;
}

void invalidateSpirvCacheEntries(uint32_t p_BaseNameHash)
{
  for (SpirvCacheEntry& entry : GpuProgram::ms_SpirvCacheEntries)
  {
    const bool included = std::find(entry.includedFileNames.begin(), entry.includedFileNames.end(), p_BaseNameHash) !=
                          entry.includedFileNames.end();
    if (entry.baseNameHash == p_BaseNameHash || included)
      entry.valid = 0u;
  }
}

bool shaderCacheIndexMatches(uint64_t p_CacheKey, uint32_t p_SourceHash)
{
  const Foundation::JsonValue* entry = findIndexEntry(getShaderCacheEntryName(p_CacheKey));
  return entry != nullptr && entry->HasMember("hash") && (*entry)["hash"].IsUint() &&
         (*entry)["hash"].GetUint() == p_SourceHash;
}

bool shaderCacheDirectMatches(uint64_t p_CacheKey, uint64_t p_DirectHash, Foundation::Vector<uint32_t>& p_IncludedFileNames)
{
  const Foundation::JsonValue* entry = findIndexEntry(getShaderCacheEntryName(p_CacheKey));
  if (entry == nullptr || !entry->HasMember("sourceHash") || !(*entry)["sourceHash"].IsUint64() ||
      (*entry)["sourceHash"].GetUint64() != p_DirectHash)
    return false;
  if (!entry->HasMember("includedFileNames") || !(*entry)["includedFileNames"].IsArray() ||
      !entry->HasMember("includes") || !(*entry)["includes"].IsArray())
    return false;
  if (!includesUnchanged((*entry)["includes"]))
    return false;
  p_IncludedFileNames.clear();
  for (const Foundation::JsonValue& name : (*entry)["includedFileNames"].GetArray())
  {
    if (!name.IsUint())
      return false;
    p_IncludedFileNames.push_back(name.GetUint());
  }
  return true;
}

void updateShaderCacheDirectRecord(Ref p_Ref, uint64_t p_CacheKey, const DirectCacheRecord& p_Direct)
{
  Foundation::JsonValue* entry = findIndexEntry(getShaderCacheEntryName(p_CacheKey));
  if (entry == nullptr)
    return;
  setDirectRecord(*entry, &p_Direct, SOA_RES(GpuProgram, includedFileNames, p_Ref));
  writeIndexFile();
}

void writeShaderCache(Ref p_Ref, uint64_t p_CacheKey, uint32_t p_BaseNameHash, uint32_t p_SourceHash,
                      const DirectCacheRecord* p_Direct)
{
  const std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, p_Ref);
  const Foundation::String entryName = getShaderCacheEntryName(p_CacheKey);
  setIndexEntry(p_Ref, entryName, p_SourceHash, spirvChecksum(spirv), p_Direct);

  ensureCacheDirectory();
  const Foundation::String path = getShaderCacheFilePath(entryName);
  if (!writeBytes(path.c_str(), spirv.data(), spirv.size() * sizeof(uint32_t)))
    Logging::logMessage(Logging::kWarning, "Failed to write shader cache file '%s'!", path.c_str());

  rememberSpirvCacheEntry(p_CacheKey, p_BaseNameHash, p_Ref);
  writeIndexFile();
}

Foundation::String serializeShaderCacheIndex()
{
  rapidjson::StringBuffer buffer(nullptr, 256u);
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  writer.SetIndent(' ', 4u);
  shaderCacheIndex().Accept(writer);
  return Foundation::String(buffer.GetString(), buffer.GetSize());
}

void resetShaderCache()
{
  GpuProgram::ms_SpirvCacheEntries.clear();
  GpuProgram::ms_SpirvCache.clear();
  makeEmptyIndex(shaderCacheIndex());
}
} // namespace Internal

uint64_t GpuProgram::computeCacheKey(Ref p_Ref)
{
  const Foundation::String& fileName = SOA(descFileName, p_Ref);
  const Foundation::String& entryPoint = SOA(descEntryPoint, p_Ref);
  const uint32_t fileHash = Internal::djb2(fileName.c_str(), fileName.size());
  const uint32_t entryHash = Internal::djb2(entryPoint.c_str(), entryPoint.size());
  const uint32_t definesHash = hashDefines(SOA(descPreprocessorDefines, p_Ref));
  return combineHash(combineHash(combineHash(42u, mixHash(fileHash)), mixHash(entryHash)), mixHash(definesHash));
}

void GpuProgram::loadShaderCacheIndex(const char* p_CacheDirectory)
{
  ms_ShaderCacheDirectory = p_CacheDirectory;
  ms_ShaderCacheIndexPath = ms_ShaderCacheDirectory + "shader_cache.json";

  Foundation::JsonDocument& index = shaderCacheIndex();
  makeEmptyIndex(index);
  const Foundation::String path = Settings::workingDirectory + ms_ShaderCacheIndexPath;
  Foundation::Vector<char> text;
  if (!ShaderFiles::readText(path.c_str(), text))
    return;
  Foundation::JsonDocument parsed;
  parsed.Parse<rapidjson::kParseCommentsFlag>(text.data());
  if (parsed.HasParseError())
  {
    Logging::logMessage(Logging::kWarning, "Failed parsing JSON document '%s'. Received error: '%s'", path.c_str(),
                        rapidjson::GetParseError_En(parsed.GetParseError()));
    return;
  }
  if (isUsableIndex(parsed))
    index.Swap(parsed);
}
} // namespace Tessel::Renderer::Resources
