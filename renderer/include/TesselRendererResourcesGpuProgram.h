#pragma once
// GPU programs (type 1): one shader stage each, compiled at run time from GLSL to SPIR-V through
// a shader cache, reflected for its set-0 bindings, created from the GPU program configuration
// and rebuilt in place when a source file changes.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResourceColumns.h"
#include "TesselRendererResourcesManager.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::Renderer::Resources
{
// One set-0 binding of one program as the reflection reports it.
using ReflectedBinding = ResourceBinding;

// The in-memory shader cache's record of one cache key.
struct SpirvCacheEntry
{
  uint32_t baseNameHash = 0u;
  uint64_t cacheKey = 0u;
  std::vector<uint32_t> spirv;
  Foundation::Vector<uint32_t> includedFileNames;
  // Cleared by hot reload; the record is then ignored until the key is remembered again.
  uint8_t valid = 0u;
};

class GpuProgram : public ResourcePool<ResourceType::kGpuProgram, GpuProgramData>
{
public:
  // Sets the pool up, loads the compiler's resource limits and starts glslang; the result is
  // glslang's process initialisation.
  static bool initializeResourceType(uint32_t p_Entries, uint16_t p_TypeId);

  // Compiles the programs that have no SPIR-V yet and creates their shader modules. A program
  // that yields no SPIR-V is left without module and without the created mark.
  static void createInternalResources(RefList& p_Refs);
  // Hands the shader modules to deferred deletion; SPIR-V and include lists stay.
  static void destroyInternalResources(RefList& p_Refs);
  // The registry's entry: the above, then SPIR-V and include lists are released too.
  static void destroyInternalResourcesAndLists(RefList& p_Refs);

  // Fills spirv and includedFileNames of each program: from the in-memory cache, the source
  // file, or the disk cache when the source is missing or does not compile.
  static void compile(RefList& p_Refs);

  // Key over file name, entry point and the define lines (in any order).
  static uint64_t computeCacheKey(Ref p_Ref);
  // Sets the cache directory and index path (relative to the working directory) and reads the
  // index; an unreadable or outdated index starts empty.
  static void loadShaderCacheIndex(const char* p_CacheDirectory);

  // Replaces the programs of the last successful load by those of "config/" + p_FileName. false
  // when the file cannot be used (the programs stay) or a program got no code from its source
  // or the cache; p_Failure, when given, then says which in one line.
  static bool loadGpuProgramConfig(const Foundation::String& p_FileName, Foundation::String* p_Failure = nullptr);
  static void destroyConfigGpuPrograms();

  // Replaces the layout's binding list by the set-0 bindings of the programs, sorted by binding.
  static void reflectResourceBindings(Ref p_PipelineLayoutRef, const RefList& p_GpuProgramRefs, uint32_t p_UserValue);

  static void watchShaderSourceDirectory();
  static void _onShaderSourceFileChanged(const Foundation::String& p_Path);
  // Rebuilds, in place, every program whose source is p_Path or that included a file of its base
  // name, and every created pipeline that uses one of them. An empty path with p_Force rebuilds all.
  static void reloadChangedGpuPrograms(const Foundation::String& p_Path, bool p_Force);
  static void reloadAllGpuPrograms();

  // Debug printing: the DebugBuffer block goes in front of the anchor; printf statements become
  // stores of tagged words into it.
  static void _injectDebugBufferDeclaration(Foundation::String& p_Source, const Foundation::String& p_FileName,
                                            uint32_t p_Binding);
  static Foundation::String _stripComments(const Foundation::String& p_Source);
  static void _expandDebugPrintf(Foundation::String& p_Source, size_t p_Position);
  // The whole transformation of a source: declaration, comment stripping, printf expansion.
  static void _transformForDebugPrinting(Foundation::String& p_Source, const Foundation::String& p_FileName,
                                         uint32_t p_Binding);

  // Relative to the working directory; set by loadShaderCacheIndex.
  static inline Foundation::String ms_ShaderCacheDirectory;
  static inline Foundation::String ms_ShaderCacheIndexPath;
  static inline Foundation::Vector<SpirvCacheEntry> ms_SpirvCacheEntries;
  static inline Foundation::HashMap<uint64_t, uint32_t> ms_SpirvCache;
  // The programs of the last successful configuration load, in file order.
  static inline Foundation::Vector<Ref> ms_LoadedGpuPrograms;
  // The renderer's global shader features, appended to every configured program's defines.
};

namespace Internal
{
// djb2 over the bytes taken as signed values: h = h * 33 + c from 5381.
uint32_t djb2(const void* p_Data, size_t p_SizeInBytes);
// The text after the last "/" or "\\"; the whole text when there is none.
Foundation::String getBaseName(const Foundation::String& p_Path);
// "gpu_program_" + the key in decimal.
Foundation::String getShaderCacheEntryName(uint64_t p_CacheKey);
// Working directory + cache directory + entry name + ".cached".
Foundation::String getShaderCacheFilePath(const Foundation::String& p_EntryName);
// Fills the program's spirv from its cache file when the file and its index entry agree;
// otherwise logs why and leaves spirv empty.
void loadShaderCacheFile(Ref p_Ref, uint64_t p_CacheKey, uint32_t p_BaseNameHash);
// The valid in-memory record of the key, or null.
const SpirvCacheEntry* findSpirvCacheEntry(uint64_t p_CacheKey);
void rememberSpirvCacheEntry(uint64_t p_CacheKey, uint32_t p_BaseNameHash, Ref p_Ref);
// Clears the valid flag of records of that base name or that included a file of it.
void invalidateSpirvCacheEntries(uint32_t p_BaseNameHash);
// True when the index holds the key with this source hash.
bool shaderCacheIndexMatches(uint64_t p_CacheKey, uint32_t p_SourceHash);

// 64-bit FNV-1a over the bytes, continuing from p_Seed.
constexpr uint64_t kHash64Seed = 0xCBF29CE484222325ull;
uint64_t hash64(const void* p_Data, size_t p_SizeInBytes, uint64_t p_Seed = kHash64Seed);

// One file the preprocessor looked for, by the path it was searched under: its contents' hash,
// or found == false when nothing was there (so that a file appearing there later is noticed).
struct IncludeProbe
{
  std::string path;
  uint64_t contentHash = 0u;
  bool found = false;
};

// What lets a restart skip the preprocessor: a hash of the text handed to it together with the
// stage and options, and every file it looked for while it ran.
struct DirectCacheRecord
{
  uint64_t sourceHash = 0u;
  const std::vector<IncludeProbe>* probes = nullptr;
};

// True when the key has a direct record of this source hash, made beside the index entry's
// current "hash" and "checksum", and every file it lists still hashes as recorded (and every file
// recorded as absent is still absent); then p_IncludedFileNames holds the include names of the
// preprocessing that made the record.
bool shaderCacheDirectMatches(uint64_t p_CacheKey, uint64_t p_DirectHash, Foundation::Vector<uint32_t>& p_IncludedFileNames);
// After a source hash match whose direct record was outdated: the key gets the new record (with
// the program's includedFileNames) and the records file is written.
void updateShaderCacheDirectRecord(Ref p_Ref, uint64_t p_CacheKey, const DirectCacheRecord& p_Direct);
// After a successful compilation: index entry, cache file, in-memory record, index file; then the
// direct record (removed when there is none) and its file.
void writeShaderCache(Ref p_Ref, uint64_t p_CacheKey, uint32_t p_BaseNameHash, uint32_t p_SourceHash,
                      const DirectCacheRecord* p_Direct = nullptr);
// The index as text, as it is written to its file.
Foundation::String serializeShaderCacheIndex();
// The direct records as text, as they are written to their file beside the index.
Foundation::String serializeShaderCacheDirectRecords();
// Forgets every in-memory record and resets the index and the direct records to empty documents
// of their current versions (tests use it to simulate a restart).
void resetShaderCache();
} // namespace Internal
} // namespace Tessel::Renderer::Resources
