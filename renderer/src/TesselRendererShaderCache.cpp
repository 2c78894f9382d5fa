/*
 * Keeps compiled SPIR-V in memory and on disk, so that an unchanged shader needs no new compile.
 * loadShaderCacheIndex fills two JSON documents, the index and the direct records, and has to run
 * before the rest, as it also sets the directory that the paths are built from. computeCacheKey
 * names an entry, and the two match functions tell whether its stored code still fits the source,
 * the direct one without preprocessing. loadShaderCacheFile then reads the code, while
 * writeShaderCache stores new code and brings the memory cache, the index and the records up to
 * date together.
 */
#include "TesselRendererResourcesGpuProgram.h"

#include "TesselRendererFoundationFileReplace.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderFiles.h"
#include "TesselRendererShaderIncluder.h"
#include "platform/TesselRendererPlatformPath.h"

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
// The index holds what the compiler checks before it compiles: per cache entry the hash of the
// preprocessed text, the cache file's checksum and the source's file name. Older layouts are
// discarded as a whole; newer ones keep those three members of each entry.
constexpr int32_t kShaderCacheIndexVersion = 5;
// What lets a restart skip the preprocessor lives in a file of its own beside the index, so that
// the index keeps its members and nothing else.
constexpr const char* kDirectRecordsFileName = "shader_cache_direct.json";
// Only an equal version is accepted here, whereas the index also takes newer ones.
constexpr int32_t kDirectRecordsVersion = 1;

// One document for the whole process, made on first use. Pointers that findProgram returns lead
// into it, so don't hold them across a change to its members or a reload.
Foundation::JsonDocument& shaderCacheIndex()
{
  static Foundation::JsonDocument document;
  return document;
}

Foundation::JsonDocument& directRecords()
{
  static Foundation::JsonDocument document;
  return document;
}

// Leaves an object with "version" and an empty "gpuPrograms". copyIndexEntries, setIndexEntry and
// setDirectRecord index "gpuPrograms" without checking, so each document has to pass through here
// first.
void makeEmptyDocument(Foundation::JsonDocument& p_Document, int32_t p_Version)
{
  // A document's memory pool only grows: each reload of the index into the same document kept
  // the last one's memory until the heap ran out. A fresh document takes the old pool with it.
  Foundation::JsonDocument fresh;
  p_Document.Swap(fresh);
  p_Document.SetObject();
  // Fetched after the swap, because the swap exchanges the allocators as well.
  auto& allocator = p_Document.GetAllocator();
  p_Document.AddMember("version", p_Version, allocator);
  p_Document.AddMember("gpuPrograms", Foundation::JsonValue(rapidjson::kObjectType), allocator);
}

// The parts are joined without a separator, so both directories have to end in one.
Foundation::String directRecordsPath()
{
  return Settings::ms_WorkingDirectory + GpuProgram::ms_ShaderCacheDirectory + kDirectRecordsFileName;
}

// The member of "gpuPrograms" of the entry name as an object, or null.
Foundation::JsonValue* findProgram(Foundation::JsonDocument& p_Document, const Foundation::String& p_EntryName)
{
  // A document that was never filled is a JSON null; a lookup in it finds nothing instead of
  // failing.
  if (!p_Document.IsObject())
    return nullptr;
  const auto programs = p_Document.FindMember("gpuPrograms");
  if (programs == p_Document.MemberEnd() || !programs->value.IsObject())
    return nullptr;
  const auto it = programs->value.FindMember(p_EntryName.c_str());
  return it != programs->value.MemberEnd() && it->value.IsObject() ? &it->value : nullptr;
}

Foundation::JsonValue* findIndexEntry(const Foundation::String& p_EntryName)
{
  return findProgram(shaderCacheIndex(), p_EntryName);
}

// How a file read at start-up turned out.
enum class StoredDocument : uint8_t
{
  kMissing,
  kParsed,
  kUnparsable,
};

// Missing and unparsable are kept apart because a first start has no file yet and shouldn't warn,
// while a broken file should. For a file holding "{}" the text has three characters with its zero,
// and two are parsed.
StoredDocument readStoredDocument(const Foundation::String& p_Path, Foundation::JsonDocument& p_Document,
                                  Foundation::String& p_Error)
{
  Foundation::Vector<char> text;
  if (!ShaderFiles::readText(p_Path.c_str(), text))
    return StoredDocument::kMissing;
  // The text's terminating zero is not part of it.
  const size_t size = text.empty() ? 0u : text.size() - 1u;
  return Foundation::JsonParse::parse(text.data(), size, p_Document, p_Error) ? StoredDocument::kParsed
                                                                              : StoredDocument::kUnparsable;
}

// An unsigned 32-bit member, when present, must be one.
bool isAbsentOrUint(const Foundation::JsonValue& p_Entry, const char* p_Name)
{
  // IsUint rejects negative numbers and those above 4294967295, so GetUint can be used on the
  // member later.
  const auto it = p_Entry.FindMember(p_Name);
  return it == p_Entry.MemberEnd() || it->value.IsUint();
}

// Copies the entries of a parsed index of the current layout or a newer one into p_Index, each
// with its "hash", "checksum" and "fileName" in that order. Null when the index is usable, else
// what is wrong with it.
const char* copyIndexEntries(const Foundation::JsonValue& p_Programs, Foundation::JsonDocument& p_Index)
{
  // Everything is copied with the target's allocator, since the parsed document and its memory are
  // gone when loadIndex returns.
  auto& allocator = p_Index.GetAllocator();
  Foundation::JsonValue& programs = p_Index["gpuPrograms"];
  for (auto it = p_Programs.MemberBegin(); it != p_Programs.MemberEnd(); ++it)
  {
    const Foundation::JsonValue& source = it->value;
    // A bad entry ends the copy with the earlier entries already in p_Index; the caller has to
    // empty it again.
    if (!source.IsObject())
      return "an entry is not an object";
    if (!isAbsentOrUint(source, "hash") || !isAbsentOrUint(source, "checksum"))
      return "an entry's hash or checksum is not an unsigned 32-bit number";
    const auto fileName = source.FindMember("fileName");
    if (fileName != source.MemberEnd() && !fileName->value.IsString())
      return "an entry's file name is not a string";
    Foundation::JsonValue entry(rapidjson::kObjectType);
    for (const char* member : {"hash", "checksum", "fileName"})
    {
      // An absent member is left out, not filled in, so an entry may lack "hash" or "checksum" and
      // later readers check for them. Members of a newer layout beyond these three are dropped.
      const auto value = source.FindMember(member);
      if (value != source.MemberEnd())
        entry.AddMember(Foundation::JsonValue(member, allocator), Foundation::JsonValue(value->value, allocator), allocator);
    }
    programs.AddMember(Foundation::JsonValue(it->name, allocator), entry, allocator);
  }
  return nullptr;
}

// Only logs. The file stays on disk until the next write replaces it, and the caller sees to it
// that the document is empty.
void discardDamagedFile(const Foundation::String& p_Path, const char* p_What, const char* p_Reason)
{
  Logging::logMessage(Logging::kWarning, "%s '%s' is damaged (%s); it is rebuilt...", p_What, p_Path.c_str(), p_Reason);
}

void loadIndex(const Foundation::String& p_Path)
{
  Foundation::JsonDocument& index = shaderCacheIndex();
  // Emptied before anything is read, so that each early return below leaves a usable index without
  // entries.
  makeEmptyDocument(index, kShaderCacheIndexVersion);
  Foundation::JsonDocument parsed;
  Foundation::String error;
  const StoredDocument stored = readStoredDocument(p_Path, parsed, error);
  if (stored == StoredDocument::kMissing)
    return;
  if (stored == StoredDocument::kUnparsable)
  {
    Logging::logMessage(Logging::kWarning, "Failed parsing JSON document '%s'. Received error: '%s'", p_Path.c_str(),
                        error.c_str());
    return;
  }
  if (!parsed.IsObject())
    return discardDamagedFile(p_Path, "Shader cache index", "it is not an object");
  const auto version = parsed.FindMember("version");
  // An index without a version counts as an older layout and is dropped without a warning.
  if (version == parsed.MemberEnd())
    return;
  if (!version->value.IsInt())
    return discardDamagedFile(p_Path, "Shader cache index", "its version is not an integer");
  // Version 4 is dropped here, while 5 and 6 go on to the copy.
  if (version->value.GetInt() < kShaderCacheIndexVersion)
    return;
  const auto programs = parsed.FindMember("gpuPrograms");
  if (programs == parsed.MemberEnd() || !programs->value.IsObject())
    return discardDamagedFile(p_Path, "Shader cache index", "it has no object of programs");
  if (const char* reason = copyIndexEntries(programs->value, index))
  {
    // Removes the entries copied before the bad one was met: the index is taken whole or not at
    // all.
    makeEmptyDocument(index, kShaderCacheIndexVersion);
    discardDamagedFile(p_Path, "Shader cache index", reason);
  }
}

// Records of another layout are dropped silently: they only save preprocessing.
void loadDirectRecords(const Foundation::String& p_Path)
{
  Foundation::JsonDocument& records = directRecords();
  makeEmptyDocument(records, kDirectRecordsVersion);
  Foundation::JsonDocument parsed;
  Foundation::String error;
  const StoredDocument stored = readStoredDocument(p_Path, parsed, error);
  if (stored == StoredDocument::kMissing)
    return;
  if (stored == StoredDocument::kUnparsable)
    return discardDamagedFile(p_Path, "Shader cache records", error.c_str());
  if (!parsed.IsObject() || !parsed.HasMember("version") || !parsed["version"].IsInt() ||
      parsed["version"].GetInt() != kDirectRecordsVersion)
    return;
  if (!parsed.HasMember("gpuPrograms") || !parsed["gpuPrograms"].IsObject())
    return discardDamagedFile(p_Path, "Shader cache records", "it has no object of programs");
  // Takes over the parsed document with its memory, so nothing is copied. The records inside
  // haven't been checked, which is why shaderCacheDirectMatches tests the type of each member it
  // reads.
  records.Swap(parsed);
}

// Covers the words as bytes in memory order. Writing and loading both use it, so a change here
// makes the stored checksums fail.
uint32_t spirvChecksum(const std::vector<uint32_t>& p_Spirv)
{
  return Internal::djb2(p_Spirv.data(), p_Spirv.size() * sizeof(uint32_t));
}

// Spreads the bits of each of the three hashes before they are combined into the key.
uint32_t mixHash(uint32_t p_Value)
{
  // Unsigned arithmetic wraps on overflow, which is intended. The result goes into the cache key,
  // so other shifts or constants would give each shader a new key and leave the files on disk
  // unused.
  const uint32_t a = p_Value ^ (p_Value >> 4u);
  const uint32_t b = (a ^ 0xDEADBEEFu) + (a << 5u);
  return b ^ (b >> 11u);
}

// The order of calls matters: combining the same values in another order gives another key. A seed
// of 42 adds 2688 (42 << 6) and 10 (42 >> 2) to the value and the constant before the xor with 42.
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
    // Empty lines are skipped, so "A\n\nB\n" and "B\nA" give the same hash. A line given twice
    // still counts twice.
    if (end > start)
    {
      const Foundation::String line(p_Defines.c_str() + start, end - start);
      lineHashes.push_back(Foundation::Name(line.c_str()).m_Hash);
    }
    // Steps over the newline. After a last line without one this lies past the end, which ends the
    // loop.
    start = end + 1u;
  }
  std::sort(lineHashes.begin(), lineHashes.end());
  // Without any defines no bytes are hashed, and the result is djb2's start value, 5381.
  return Internal::djb2(lineHashes.data(), lineHashes.size() * sizeof(uint32_t));
}

// The directory is made on first write so that a fresh data tree still gets its cache.
void ensureCacheDirectory()
{
  // A directory that already exists isn't an error, and a real failure shows up as the failed file
  // write that follows.
  std::error_code ignored;
  std::filesystem::create_directories((Settings::ms_WorkingDirectory + GpuProgram::ms_ShaderCacheDirectory).c_str(), ignored);
}

bool writeBytes(const char* p_Path, const void* p_Data, size_t p_SizeInBytes)
{
  FILE* file = fopen(p_Path, "wb");
  if (file == nullptr)
    return false;
  // No bytes count as written, so an empty file is a success.
  const bool written = p_SizeInBytes == 0u || fwrite(p_Data, 1u, p_SizeInBytes, file) == p_SizeInBytes;
  // fclose comes first so that the file is closed even after a short write. Its result counts too,
  // because buffered bytes may reach the disk only now.
  return fclose(file) == 0 && written;
}

Foundation::String serialize(const Foundation::JsonDocument& p_Document)
{
  rapidjson::StringBuffer buffer(nullptr, 256u);
  rapidjson::PrettyWriter<rapidjson::StringBuffer> writer(buffer);
  writer.SetIndent(' ', 4u);
  p_Document.Accept(writer);
  return Foundation::String(buffer.GetString(), buffer.GetSize());
}

// Through a file beside it that replaces it once written whole: a full disk leaves the previous
// file, never a truncated one that the next start would have to throw away.
void writeDocumentFile(const Foundation::JsonDocument& p_Document, const Foundation::String& p_Path, const char* p_What)
{
  // On failure the document in memory stays as it is, and the next write puts out all of it again.
  const Foundation::String text = serialize(p_Document);
  if (Foundation::replaceFile(p_Path.c_str(), text.c_str(), text.size()) != Foundation::FileReplaceResult::kReplaced)
    Logging::logMessage(Logging::kWarning, "Failed to write %s '%s'!", p_What, p_Path.c_str());
}

void writeIndexFile()
{
  writeDocumentFile(shaderCacheIndex(), Settings::ms_WorkingDirectory + GpuProgram::ms_ShaderCacheIndexPath,
                    "shader cache index");
}

void writeDirectRecordsFile()
{
  writeDocumentFile(directRecords(), directRecordsPath(), "shader cache records");
}

// Included files are recorded relative to the data directory when they lie inside it, so that a
// data directory moved elsewhere keeps its records; "./" paths of the search stay as they are.
std::string absoluteDataDirectory()
{
  return Platform::getFullPathName(Settings::ms_WorkingDirectory.c_str());
}

// Records one searched path. A missing "hash" member means that no file was there, and
// includesUnchanged relies on that.
void addProbe(Foundation::JsonValue& p_Includes, const Internal::IncludeProbe& p_Probe, const std::string& p_DataDirectory,
              Foundation::JsonAllocator& p_Allocator)
{
  Foundation::JsonValue file(rapidjson::kObjectType);
  // An empty data directory would be a prefix of every path, so it is ruled out first.
  const bool inData = !p_DataDirectory.empty() && p_Probe.path.compare(0u, p_DataDirectory.size(), p_DataDirectory) == 0;
  // What follows the prefix is kept exactly, with any leading separator, because includesUnchanged
  // joins it straight onto the current data directory.
  if (inData)
    file.AddMember("dataPath", Foundation::JsonValue(p_Probe.path.c_str() + p_DataDirectory.size(), p_Allocator), p_Allocator);
  else
    file.AddMember("path", Foundation::JsonValue(p_Probe.path.c_str(), p_Allocator), p_Allocator);
  if (p_Probe.found)
    file.AddMember("hash", p_Probe.contentHash, p_Allocator);
  p_Includes.PushBack(file, p_Allocator);
}

// The entry's direct record: the hash of the unpreprocessed text, the include names of its
// preprocessing and every path the includer searched, with the index entry's "hash" and
// "checksum" it was made beside. Without a record any old one is removed.
void setDirectRecord(const Foundation::String& p_EntryName, const Internal::DirectCacheRecord* p_Direct,
                     const Foundation::Vector<uint32_t>& p_IncludedFileNames)
{
  // Copies "hash" and "checksum" from the index entry, so setIndexEntry has to have run for the
  // new code before this.
  Foundation::JsonDocument& records = directRecords();
  Foundation::JsonValue& programs = records["gpuPrograms"];
  // Comes before the early return, so that a call without a record still removes the old one. It
  // also prevents duplicates, as AddMember doesn't look for an existing name.
  programs.RemoveMember(p_EntryName.c_str());
  const Foundation::JsonValue* indexEntry = findIndexEntry(p_EntryName);
  if (p_Direct == nullptr || indexEntry == nullptr || !indexEntry->HasMember("hash"))
    return;
  auto& allocator = records.GetAllocator();
  Foundation::JsonValue record(rapidjson::kObjectType);
  // The value belongs to the index's memory, so it is copied into that of the records.
  record.AddMember("hash", Foundation::JsonValue((*indexEntry)["hash"], allocator), allocator);
  if (indexEntry->HasMember("checksum"))
    record.AddMember("checksum", Foundation::JsonValue((*indexEntry)["checksum"], allocator), allocator);
  record.AddMember("sourceHash", p_Direct->sourceHash, allocator);
  Foundation::JsonValue names(rapidjson::kArrayType);
  for (const uint32_t name : p_IncludedFileNames)
    names.PushBack(name, allocator);
  record.AddMember("includedFileNames", names, allocator);
  Foundation::JsonValue includes(rapidjson::kArrayType);
  // Without probes the array stays empty, and includesUnchanged then has nothing to compare and
  // accepts it.
  if (p_Direct->probes != nullptr)
  {
    const std::string dataDirectory = absoluteDataDirectory();
    for (const Internal::IncludeProbe& probe : *p_Direct->probes)
      addProbe(includes, probe, dataDirectory, allocator);
  }
  record.AddMember("includes", includes, allocator);
  programs.AddMember(Foundation::JsonValue(p_EntryName.c_str(), allocator), record, allocator);
}

// Updates an existing entry in place, which takes no new pool memory for the two numbers and keeps
// its "fileName". Otherwise it adds a complete entry.
void setIndexEntry(Ref p_Ref, const Foundation::String& p_EntryName, uint32_t p_SourceHash, uint32_t p_Checksum)
{
  Foundation::JsonDocument& index = shaderCacheIndex();
  auto& allocator = index.GetAllocator();
  Foundation::JsonValue* entry = findIndexEntry(p_EntryName);
  if (entry != nullptr)
  {
    TESSELR_ASSERT(entry->HasMember("hash") && "Unsupported shader cache format");
    if (entry->HasMember("hash"))
    {
      (*entry)["hash"].SetUint(p_SourceHash);
      // loadIndex accepts entries without a checksum, so it may have to be added here.
      if (entry->HasMember("checksum"))
        (*entry)["checksum"].SetUint(p_Checksum);
      else
        entry->AddMember("checksum", p_Checksum, allocator);
      return;
    }
    // An entry without "hash" is replaced by a fresh one.
    index["gpuPrograms"].RemoveMember(p_EntryName.c_str());
  }
  // Reached with no entry under this name, either because there was none or because it was just
  // removed. The old entry pointer must not be used from here on.
  Foundation::JsonValue newEntry(rapidjson::kObjectType);
  newEntry.AddMember("hash", p_SourceHash, allocator);
  newEntry.AddMember("checksum", p_Checksum, allocator);
  const Foundation::String& fileName = SOA_RES(GpuProgram, descFileName, p_Ref);
  newEntry.AddMember("fileName", Foundation::JsonValue(fileName.c_str(), allocator), allocator);
  index["gpuPrograms"].AddMember(Foundation::JsonValue(p_EntryName.c_str(), allocator), newEntry, allocator);
}

// The record still belongs to the index entry: made beside the same "hash" and "checksum".
bool recordMatchesIndexEntry(const Foundation::JsonValue& p_Record, const Foundation::JsonValue& p_Entry)
{
  // The two documents are written to separate files, so one can be newer than the other. A record
  // with checksum 20 beside an index entry with 21 is then ignored. A member missing from both
  // counts as equal.
  for (const char* member : {"hash", "checksum"})
  {
    const auto recorded = p_Record.FindMember(member);
    const auto indexed = p_Entry.FindMember(member);
    const bool inRecord = recorded != p_Record.MemberEnd();
    const bool inIndex = indexed != p_Entry.MemberEnd();
    if (inRecord != inIndex)
      return false;
    if (inRecord && !(recorded->value.IsUint() && indexed->value.IsUint() && recorded->value.GetUint() == indexed->value.GetUint()))
      return false;
  }
  return true;
}

// Each recorded path as it is now: the same contents, or still nothing there.
bool includesUnchanged(const Foundation::JsonValue& p_Includes)
{
  // The current directory, not the one at the time of recording, so records still match after the
  // data has moved.
  const std::string dataDirectory = absoluteDataDirectory();
  std::string content;
  for (const Foundation::JsonValue& file : p_Includes.GetArray())
  {
    if (!file.IsObject())
      return false;
    std::string path;
    if (file.HasMember("dataPath") && file["dataPath"].IsString())
      path = dataDirectory + file["dataPath"].GetString();
    else if (file.HasMember("path") && file["path"].IsString())
      path = file["path"].GetString();
    else
      return false;
    const bool wasFound = file.HasMember("hash");
    if (wasFound && !file["hash"].IsUint64())
      return false;
    const bool found = Internal::Includer::readIncludeFile(path, content);
    // A file that has appeared counts as a change too: it may lie earlier in the search than the
    // one used before, and would now be included in its place.
    if (found != wasFound)
      return false;
    // The recorded hash has to come from hash64 with the same seed, or no record would ever match.
    if (found && Internal::hash64(content.data(), content.size()) != file["hash"].GetUint64())
      return false;
  }
  return true;
}
} // namespace

namespace Internal
{
uint32_t djb2(const void* p_Data, size_t p_SizeInBytes)
{
  const int8_t* bytes = static_cast<const int8_t*>(p_Data);
  uint32_t hash = 5381u;
  // Bytes are taken as signed: 'a' gives 5381 * 33 + 97 = 177670, but a byte of 0xFF gives 177572,
  // as it adds -1. The results are stored on disk, so the sign extension has to stay.
  for (size_t i = 0u; i < p_SizeInBytes; ++i)
    hash = hash * 33u + static_cast<uint32_t>(static_cast<int32_t>(bytes[i]));
  return hash;
}

// Reads bytes as unsigned, unlike djb2. Empty input returns the seed, and passing an earlier
// result as the seed continues that hash over further data.
uint64_t hash64(const void* p_Data, size_t p_SizeInBytes, uint64_t p_Seed)
{
  const uint8_t* bytes = static_cast<const uint8_t*>(p_Data);
  uint64_t hash = p_Seed;
  for (size_t i = 0u; i < p_SizeInBytes; ++i)
    hash = (hash ^ bytes[i]) * 0x100000001B3ull;
  return hash;
}

// Takes what follows the last separator of either kind: "a/b\c.h" gives "c.h". A path without a
// separator comes back whole, and one that ends in a separator gives an empty name.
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
  // The prefix has 12 characters and a 64-bit key at most 20 digits, so with the zero 33 of the 48
  // bytes are used. Key 42 gives "gpu_program_42".
  char text[48];
  snprintf(text, sizeof(text), "gpu_program_%" PRIu64, p_CacheKey);
  return Foundation::String(text);
}

Foundation::String getShaderCacheFilePath(const Foundation::String& p_EntryName)
{
  return Settings::ms_WorkingDirectory + GpuProgram::ms_ShaderCacheDirectory + p_EntryName + ".cached";
}

// Reports through the resource: its spirv holds the code on success and is empty on failure. The
// resource's includedFileNames have to be set beforehand, because a success copies them into the
// memory cache.
void loadShaderCacheFile(Ref p_Ref, uint64_t p_CacheKey, uint32_t p_BaseNameHash)
{
  const Foundation::String entryName = getShaderCacheEntryName(p_CacheKey);
  const Foundation::String path = getShaderCacheFilePath(entryName);
  std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, p_Ref);

  // Used as the format string of the warning, so each text needs exactly one %s for the path.
  const char* failure = nullptr;
  // Only whole words are read: trailing bytes of a damaged file stay outside the code.
  if (!ShaderFiles::readWords(path.c_str(), spirv))
    failure = "Shader cache file '%s' not found!";
  else if (spirv.empty())
    failure = "Checksum for shader cache file '%s' is not matching!";
  else
  {
    // Code without an index entry is refused, since nothing vouches for it. An entry that has no
    // "checksum" member lets the code pass unchecked.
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
  // Swapping with an empty vector also gives the memory back, which clear() would not.
  std::vector<uint32_t>().swap(spirv);
}

// An invalidated entry counts as not found. The result points into the shared entries, whose
// contents the next rememberSpirvCacheEntry for this key overwrites.
const SpirvCacheEntry* findSpirvCacheEntry(uint64_t p_CacheKey)
{
  const auto it = GpuProgram::ms_SpirvCache.find(p_CacheKey);
  if (it == GpuProgram::ms_SpirvCache.end())
    return nullptr;
  const SpirvCacheEntry& entry = GpuProgram::ms_SpirvCacheEntries[it->second];
  return entry.valid != 0u ? &entry : nullptr;
}

// Stores copies of the resource's code and include names. A known key reuses its slot and becomes
// valid again, so recompiling a shader doesn't add entries.
void rememberSpirvCacheEntry(uint64_t p_CacheKey, uint32_t p_BaseNameHash, Ref p_Ref)
{
  const std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, p_Ref);
  const Foundation::Vector<uint32_t>& included = SOA_RES(GpuProgram, includedFileNames, p_Ref);
  const auto it = GpuProgram::ms_SpirvCache.find(p_CacheKey);
  if (it == GpuProgram::ms_SpirvCache.end())
  {
    // The size is taken before the append and so is the index of the new entry: with three entries
    // stored, the new one gets 3.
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

// Touches the memory cache only; for the files on disk the hash comparisons notice a change.
// Entries are marked instead of erased because ms_SpirvCache refers to them by index, and erasing
// one would shift those behind it.
void invalidateSpirvCacheEntries(uint32_t p_BaseNameHash)
{
  for (SpirvCacheEntry& entry : GpuProgram::ms_SpirvCacheEntries)
  {
    // Matches shaders that include the file as well as the file itself, which is why each entry
    // keeps its include names.
    const bool included = std::find(entry.includedFileNames.begin(), entry.includedFileNames.end(), p_BaseNameHash) !=
                          entry.includedFileNames.end();
    if (entry.baseNameHash == p_BaseNameHash || included)
      entry.valid = 0u;
  }
}

// p_SourceHash has to be the hash of the preprocessed text, as given to writeShaderCache. An entry
// without a hash never matches.
bool shaderCacheIndexMatches(uint64_t p_CacheKey, uint32_t p_SourceHash)
{
  const Foundation::JsonValue* entry = findIndexEntry(getShaderCacheEntryName(p_CacheKey));
  return entry != nullptr && entry->HasMember("hash") && (*entry)["hash"].IsUint() &&
         (*entry)["hash"].GetUint() == p_SourceHash;
}

bool shaderCacheDirectMatches(uint64_t p_CacheKey, uint64_t p_DirectHash, Foundation::Vector<uint32_t>& p_IncludedFileNames)
{
  const Foundation::String entryName = getShaderCacheEntryName(p_CacheKey);
  const Foundation::JsonValue* record = findProgram(directRecords(), entryName);
  const Foundation::JsonValue* entry = findIndexEntry(entryName);
  // The checks run from cheap to costly: the comparisons in memory come first, and the include
  // files are read only once those have passed.
  if (record == nullptr || entry == nullptr || !recordMatchesIndexEntry(*record, *entry))
    return false;
  if (!record->HasMember("sourceHash") || !(*record)["sourceHash"].IsUint64() ||
      (*record)["sourceHash"].GetUint64() != p_DirectHash)
    return false;
  if (!record->HasMember("includedFileNames") || !(*record)["includedFileNames"].IsArray() ||
      !record->HasMember("includes") || !(*record)["includes"].IsArray())
    return false;
  if (!includesUnchanged((*record)["includes"]))
    return false;
  // Hands back the include names stored with the record, since no preprocessor run collects them
  // on this path.
  p_IncludedFileNames.clear();
  for (const Foundation::JsonValue& name : (*record)["includedFileNames"].GetArray())
  {
    if (!name.IsUint())
      return false;
    p_IncludedFileNames.push_back(name.GetUint());
  }
  return true;
}

// For code that is still current in the index but needs a new record. Without an index entry there
// is nothing to tie the record to. Only the records file is written.
void updateShaderCacheDirectRecord(Ref p_Ref, uint64_t p_CacheKey, const DirectCacheRecord& p_Direct)
{
  const Foundation::String entryName = getShaderCacheEntryName(p_CacheKey);
  if (findIndexEntry(entryName) == nullptr)
    return;
  setDirectRecord(entryName, &p_Direct, SOA_RES(GpuProgram, includedFileNames, p_Ref));
  writeDirectRecordsFile();
}

void writeShaderCache(Ref p_Ref, uint64_t p_CacheKey, uint32_t p_BaseNameHash, uint32_t p_SourceHash,
                      const DirectCacheRecord* p_Direct)
{
  const std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, p_Ref);
  const Foundation::String entryName = getShaderCacheEntryName(p_CacheKey);
  // Comes first, because setDirectRecord below copies the hash and checksum set here.
  setIndexEntry(p_Ref, entryName, p_SourceHash, spirvChecksum(spirv));

  ensureCacheDirectory();
  const Foundation::String path = getShaderCacheFilePath(entryName);
  // A failed write doesn't stop the rest: the memory entry still serves this run, and a cut-off
  // file fails its checksum when it is loaded later.
  if (!writeBytes(path.c_str(), spirv.data(), spirv.size() * sizeof(uint32_t)))
    Logging::logMessage(Logging::kWarning, "Failed to write shader cache file '%s'!", path.c_str());

  rememberSpirvCacheEntry(p_CacheKey, p_BaseNameHash, p_Ref);
  writeIndexFile();
  // A record never outlives the "hash" it was made with: without a new one the old one goes.
  const bool hadRecord = findProgram(directRecords(), entryName) != nullptr;
  // Removes the old record in any case, so whether there was one had to be read before this call.
  setDirectRecord(entryName, p_Direct, SOA_RES(GpuProgram, includedFileNames, p_Ref));
  // With no record before or now the document hasn't changed, and the write is saved.
  if (p_Direct != nullptr || hadRecord)
    writeDirectRecordsFile();
}

Foundation::String serializeShaderCacheIndex()
{
  return serialize(shaderCacheIndex());
}

Foundation::String serializeShaderCacheDirectRecords()
{
  return serialize(directRecords());
}

// Clears memory only. The files stay on disk, but the next write replaces the index with one that
// holds just the entries made since.
void resetShaderCache()
{
  // Both containers go together, since the map's values are indices into the entries.
  GpuProgram::ms_SpirvCacheEntries.clear();
  GpuProgram::ms_SpirvCache.clear();
  makeEmptyDocument(shaderCacheIndex(), kShaderCacheIndexVersion);
  makeEmptyDocument(directRecords(), kDirectRecordsVersion);
}
} // namespace Internal

// The key names a variant, not its contents: an edited source keeps its key and overwrites its old
// entry, and the stored hashes tell the two apart. The file name is hashed as written, so another
// spelling of the same path gives another key.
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
  // Set before the loads, because directRecordsPath reads it. It has to end in a separator, as
  // file names are appended directly.
  ms_ShaderCacheDirectory = p_CacheDirectory;
  // Kept without the working directory, which is put in front at each use.
  ms_ShaderCacheIndexPath = ms_ShaderCacheDirectory + "shader_cache.json";
  loadIndex(Settings::ms_WorkingDirectory + ms_ShaderCacheIndexPath);
  loadDirectRecords(directRecordsPath());
}
} // namespace Tessel::Renderer::Resources
