/*
 * Feeds made-up words to the shader cache and checks what its hash, key, cache file, index and
 * in-memory records make of them; no test here compiles anything. The fixture writes the words
 * under a program's key, then a test damages files, restarts the workspace or invalidates records
 * before it looks the key up again. Cases of one loop share the log and the workspace, so loops
 * that count lines clear the log just before the step they measure.
 */
#include "TesselRendererResourcesGpuProgram.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::GpuProgram;
using Resources::GpuProgramType;
using Resources::Ref;
using Testing::LogCapture;
using Testing::ShaderWorkspace;

namespace
{
class ShaderCacheTest : public ::testing::Test
{
protected:
  // A program that holds the words, remembered as compiled from the source hash.
  Ref cacheProgram(const char* p_Name, const char* p_FileName, const std::vector<uint32_t>& p_Words, uint32_t p_SourceHash)
  {
    const Ref ref = m_Workspace.makeProgram(p_Name, p_FileName, GpuProgramType::kFragment);
    // The words must be in the program before the write below, which is handed only the program
    // and takes the code from there.
    SOA_RES(GpuProgram, spirv, ref) = p_Words;
    const Foundation::String baseName = Resources::Internal::getBaseName(Foundation::String(p_FileName));
    Resources::Internal::writeShaderCache(ref, GpuProgram::computeCacheKey(ref), Foundation::Name(baseName.c_str()).m_Hash,
                                          p_SourceHash);
    return ref;
  }

  // The path follows from the key alone, so programs with equal keys share one cache file,
  // whatever their names are.
  std::filesystem::path cacheFile(Ref p_Ref) const
  {
    return Resources::Internal::getShaderCacheFilePath(
               Resources::Internal::getShaderCacheEntryName(GpuProgram::computeCacheKey(p_Ref)))
        .c_str();
  }

  // Returns what the program holds after the load. A refused file must leave it empty, even if the
  // program still held words before the call.
  std::vector<uint32_t> loadFromDisk(Ref p_Ref)
  {
    Resources::Internal::loadShaderCacheFile(p_Ref, GpuProgram::computeCacheKey(p_Ref), 0u);
    return SOA_RES(GpuProgram, spirv, p_Ref);
  }

  // Declared before the workspace, so it is constructed first and destroyed last, and lines logged
  // while the workspace is set up or torn down still have a capture to go to.
  LogCapture m_Log;
  ShaderWorkspace m_Workspace;
};

std::string readFile(const std::filesystem::path& p_Path)
{
  return Testing::readTextFile(p_Path);
}
} // namespace

TEST(ShaderCacheHashTest, Djb2TakesBytesAsSignedValues)
{
  // Each step is hash * 33 + byte: 5381 -> 177670 -> 5863208 -> 193485963. The length is passed
  // in, so the terminating zero does not count.
  EXPECT_EQ(Resources::Internal::djb2("abc", 3u), 193485963u);
  EXPECT_EQ(Resources::Internal::djb2("", 0u), 5381u);
  // 0xFF counts as -1: 5381 * 33 - 1.
  const char high = char(0xFF);
  // That is 177572; taken as unsigned, the byte would add 255 and give 177828. Checksums in an
  // existing index depend on this, since SPIR-V words often hold bytes of 0x80 and above.
  EXPECT_EQ(Resources::Internal::djb2(&high, 1u), 5381u * 33u - 1u);
}

TEST_F(ShaderCacheTest, KeyDependsOnFileEntryPointAndDefineSetOnly)
{
  struct Case
  {
    const char* defines;
    uint64_t key;
  };
  // The keys are written out as numbers because they name the cache files: another way of
  // computing them would no longer find the files an earlier run left.
  const Case cases[] = {
      {"", 12866399190243496003ull},
      {"#define A 1\n", 12866399287028387359ull},
      // Empty lines do not count.
      {"\n#define A 1\n\n", 12866399287028387359ull},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.defines);
    const Ref ref = m_Workspace.makeProgram("Key", "a.frag.glsl", GpuProgramType::kFragment, c.defines);
    EXPECT_EQ(GpuProgram::computeCacheKey(ref), c.key);
    // The type is not part of the key.
    SOA_RES(GpuProgram, descGpuProgramType, ref) = uint8_t(GpuProgramType::kCompute);
    EXPECT_EQ(GpuProgram::computeCacheKey(ref), c.key);
  }

  const Ref ab = m_Workspace.makeProgram("AB", "a.frag.glsl", GpuProgramType::kFragment, "#define A 1\n#define B 2\n");
  const Ref ba = m_Workspace.makeProgram("BA", "a.frag.glsl", GpuProgramType::kFragment, "#define B 2\n#define A 1\n");
  const Ref otherEntry = m_Workspace.makeProgram("Entry", "a.frag.glsl", GpuProgramType::kFragment, "#define A 1\n#define B 2\n");
  // Same file and defines as the first of the three programs, so the entry point is the one thing
  // that can set the keys apart.
  SOA_RES(GpuProgram, descEntryPoint, otherEntry) = "mainAlt";
  EXPECT_EQ(GpuProgram::computeCacheKey(ab), GpuProgram::computeCacheKey(ba));
  EXPECT_NE(GpuProgram::computeCacheKey(ab), GpuProgram::computeCacheKey(otherEntry));
  EXPECT_EQ(Resources::Internal::getShaderCacheEntryName(12866399190243496003ull), "gpu_program_12866399190243496003");
  // The name "Path" differs from "Key" above, yet the key is that of the case without defines: a
  // program's name does not count.
  EXPECT_EQ(cacheFile(m_Workspace.makeProgram("Path", "a.frag.glsl", GpuProgramType::kFragment)),
            m_Workspace.path("media/shaders/vulkan/gpu_program_12866399190243496003.cached"));
}

TEST_F(ShaderCacheTest, CacheFileAndIndexRoundTrip)
{
  // Three words make the 12 bytes expected below. The first is SPIR-V's magic number, but the
  // cache does not insist on it; other tests load words such as 5.
  const std::vector<uint32_t> words = {0x07230203u, 0x00010000u, 0xDEADBEEFu};
  const Ref ref = cacheProgram("RoundTrip", "lighting/deferred.frag.glsl", words, 1234u);

  // Raw words, least significant byte first, nothing else.
  const std::string bytes = readFile(cacheFile(ref));
  ASSERT_EQ(bytes.size(), 12u);
  EXPECT_EQ(std::vector<uint32_t>(reinterpret_cast<const uint32_t*>(bytes.data()),
                                  reinterpret_cast<const uint32_t*>(bytes.data()) + 3),
            words);

  // The index on disk, as the next run reads it.
  const std::string index = readFile(m_Workspace.path("media/shaders/vulkan/shader_cache.json"));
  const std::string entryName = Resources::Internal::getShaderCacheEntryName(GpuProgram::computeCacheKey(ref)).c_str();
  // The checksum runs over bytes, not words: 3 * 4 = 12.
  const uint32_t checksum = Resources::Internal::djb2(words.data(), 12u);
  // The whole text is compared, so indentation and member order count too. The file name keeps its
  // directory, although the write was also given the hash of the bare base name.
  EXPECT_EQ(index, "{\n    \"version\": 5,\n    \"gpuPrograms\": {\n        \"" + entryName +
                       "\": {\n            \"hash\": 1234,\n            \"checksum\": " + std::to_string(checksum) +
                       ",\n            \"fileName\": \"lighting/deferred.frag.glsl\"\n        }\n    }\n}");

  m_Workspace.restart();
  EXPECT_TRUE(Resources::Internal::shaderCacheIndexMatches(GpuProgram::computeCacheKey(ref), 1234u));
  EXPECT_FALSE(Resources::Internal::shaderCacheIndexMatches(GpuProgram::computeCacheKey(ref), 1235u));
  // Without this the words from the write would still be there, and a load that did nothing would
  // pass.
  SOA_RES(GpuProgram, spirv, ref).clear();
  EXPECT_EQ(loadFromDisk(ref), words);
  // Loading remembers the code for the rest of the run.
  ASSERT_NE(Resources::Internal::findSpirvCacheEntry(GpuProgram::computeCacheKey(ref)), nullptr);
  EXPECT_EQ(Resources::Internal::findSpirvCacheEntry(GpuProgram::computeCacheKey(ref))->spirv, words);
  EXPECT_EQ(m_Log.count("Shader cache file"), 0u);
}

TEST_F(ShaderCacheTest, RefusedCacheFilesLeaveNoCode)
{
  const std::vector<uint32_t> words = {1u, 2u, 3u};
  struct Case
  {
    const char* label;
    void (*damage)(const std::filesystem::path& p_File);
    const char* message;
  };
  // Four appended bytes form a whole extra word, so only the checksum can give the edit away. An
  // empty file exists and is therefore a mismatch, not a missing file.
  const Case cases[] = {
      {"missing", [](const std::filesystem::path& p_File) { std::filesystem::remove(p_File); }, "not found!"},
      {"edited by hand",
       [](const std::filesystem::path& p_File) { std::ofstream(p_File, std::ios::binary | std::ios::app) << "abcd"; },
       "is not matching!"},
      {"empty", [](const std::filesystem::path& p_File) { std::ofstream(p_File, std::ios::binary | std::ios::trunc); },
       "is not matching!"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // Every case has the same file name and so the same key; writing file and index entry anew
    // undoes the damage of the case before.
    const Ref ref = cacheProgram(c.label, "refused.frag.glsl", words, 1u);
    c.damage(cacheFile(ref));
    m_Log.clear();
    EXPECT_TRUE(loadFromDisk(ref).empty());
    EXPECT_EQ(m_Log.count(std::string(cacheFile(ref).string()) + "' " + c.message, Logging::kWarning), 1u);
  }

  // A file without index entry is refused as well.
  const Ref unindexed = m_Workspace.makeProgram("Unindexed", "unindexed.frag.glsl", GpuProgramType::kFragment);
  // Eight bytes are two whole words, so the missing entry is the only ground for refusal. The
  // directory already exists because the cases above wrote their cache files into it.
  std::ofstream(cacheFile(unindexed), std::ios::binary) << "abcdefgh";
  m_Log.clear();
  EXPECT_TRUE(loadFromDisk(unindexed).empty());
  EXPECT_EQ(m_Log.count("is not matching!"), 1u);
}

TEST_F(ShaderCacheTest, PartialWordIsNeverReadAndEntryWithoutChecksumAcceptsAnyCode)
{
  const Ref ref = cacheProgram("Partial", "partial.frag.glsl", {7u}, 9u);
  m_Workspace.writeFile("media/shaders/vulkan/shader_cache.json",
                        "{ /* hand-written */ \"version\": 5, \"gpuPrograms\": { \"" +
                            std::string(Resources::Internal::getShaderCacheEntryName(GpuProgram::computeCacheKey(ref)).c_str()) +
                            "\": { \"hash\": 9 } } }");
  // Replaces the index in memory, which still has the checksum of the word 7, by the hand-written
  // one without any.
  m_Workspace.restart();
  // 6 bytes: one whole word; the two bytes after it must not be read.
  std::ofstream(cacheFile(ref), std::ios::binary | std::ios::trunc).write("\x05\x00\x00\x00\x11\x22", 6);
  // The bytes 05 00 00 00 are the word 5, least significant byte first; 6 / 4 leaves one whole
  // word, and 11 22 is dropped.
  EXPECT_EQ(loadFromDisk(ref), std::vector<uint32_t>{5u});
}

TEST_F(ShaderCacheTest, OutdatedOrBrokenIndexStartsEmpty)
{
  struct Case
  {
    const char* label;
    const char* text;
    size_t parseWarnings;
  };
  const Case cases[] = {
      {"version 4", "{\"version\": 4, \"gpuPrograms\": {\"gpu_program_1\": {\"hash\": 1}}}", 0u},
      {"no version", "{\"gpuPrograms\": {\"gpu_program_1\": {\"hash\": 1}}}", 0u},
      {"not JSON", "{\"version\": 6, ", 1u},
      {"programs not an object", "{\"version\": 6, \"gpuPrograms\": 3}", 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    m_Workspace.writeFile("media/shaders/vulkan/shader_cache.json", c.text);
    m_Log.clear();
    m_Workspace.restart();
    EXPECT_EQ(m_Log.count("Failed parsing JSON document"), c.parseWarnings);
    // The first two texts hold exactly this entry, key 1 with hash 1, so a match would mean that
    // an entry of a dropped index survived.
    EXPECT_FALSE(Resources::Internal::shaderCacheIndexMatches(1u, 1u));
    EXPECT_EQ(std::string(Resources::Internal::serializeShaderCacheIndex().c_str()),
              "{\n    \"version\": 5,\n    \"gpuPrograms\": {}\n}");
  }
}

TEST_F(ShaderCacheTest, InvalidatedRecordsAreIgnoredUntilRememberedAgain)
{
  const Ref ref = cacheProgram("Stale", "lighting/deferred.frag.glsl", {1u}, 1u);
  SOA_RES(GpuProgram, includedFileNames, ref) = {Foundation::Name("common.glsl").m_Hash};
  const uint64_t key = GpuProgram::computeCacheKey(ref);
  // The include list was set after cacheProgram had remembered the program, so it has to be
  // remembered again for the record to know common.glsl.
  Resources::Internal::rememberSpirvCacheEntry(key, Foundation::Name("deferred.frag.glsl").m_Hash, ref);

  struct Case
  {
    const char* changedBaseName;
    bool staysValid;
  };
  const Case cases[] = {{"other.glsl", true}, {"common.glsl", false}, {"deferred.frag.glsl", false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.changedBaseName);
    // Makes the record valid again for each case. The base name hash 0 must not replace the one
    // given earlier, or the last case could not invalidate by deferred.frag.glsl.
    Resources::Internal::rememberSpirvCacheEntry(key, 0u, ref);
    Resources::Internal::invalidateSpirvCacheEntries(Foundation::Name(c.changedBaseName).m_Hash);
    EXPECT_EQ(Resources::Internal::findSpirvCacheEntry(key) != nullptr, c.staysValid);
  }
}

TEST_F(ShaderCacheTest, UnwritableCacheIsReportedAndTheRunGoesOn)
{
  // A file where the cache directory should be: neither cache file nor index can be written.
  std::filesystem::create_directories(m_Workspace.path("media/shaders"));
  m_Workspace.writeFile("media/shaders/vulkan", "not a directory");
  const Ref ref = cacheProgram("Unwritable", "unwritable.frag.glsl", {4u, 5u}, 3u);
  EXPECT_EQ(m_Log.count("Failed to write shader cache file", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Failed to write shader cache index", Logging::kWarning), 1u);
  // Both writes failed, but the code stays available in memory for the rest of the run.
  ASSERT_NE(Resources::Internal::findSpirvCacheEntry(GpuProgram::computeCacheKey(ref)), nullptr);
}
