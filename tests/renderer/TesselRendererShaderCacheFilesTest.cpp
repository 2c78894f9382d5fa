// The shader cache's files on disk: the index keeps exactly its three members per entry (the
// records that let a restart skip the preprocessor live beside it), a damaged index or records
// file is dropped with one warning and rebuilt, a write that fails half way leaves the previous
// file whole, and a data directory moved elsewhere keeps its cache.

#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererSettings.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace ShaderCacheFilesTest
{
using namespace Tessel::Renderer;
using Resources::GpuProgram;
using Resources::GpuProgramType;
using Resources::Ref;

constexpr const char* kIndexFile = "media/shaders/vulkan/shader_cache.json";
constexpr const char* kRecordsFile = "media/shaders/vulkan/shader_cache_direct.json";
constexpr const char* kEmptyIndex = "{\n    \"version\": 5,\n    \"gpuPrograms\": {}\n}";

class ShaderCacheFiles : public ::testing::Test
{
protected:
  // The fixture's program that includes a file of the include directory.
  Ref counterProgram() { return m_Workspace.makeProgram("Counter", "counter.comp.glsl", GpuProgramType::kCompute, "#define VALUE 3\n"); }

  void compileAfresh(Ref p_Ref)
  {
    SOA_RES(GpuProgram, spirv, p_Ref).clear();
    m_Workspace.compile(p_Ref);
  }

  std::string entryName(Ref p_Ref) const
  {
    return Resources::Internal::getShaderCacheEntryName(GpuProgram::computeCacheKey(p_Ref)).c_str();
  }

  std::string readIndex() const { return Testing::readTextFile(m_Workspace.path(kIndexFile)); }

  Testing::LogCapture m_Log;
  Testing::ShaderWorkspace m_Workspace;
};

using PartLetterShaderCacheIndex = ShaderCacheFiles;

// The index is the documented one whatever else the cache keeps: version 5, and per entry "hash",
// "checksum" and "fileName" in that order; an index of version 5 from disk is read as it stands.
TEST_F(PartLetterShaderCacheIndex, HoldsVersionFiveWithTheThreeEntryMembersInOrder)
{
  const Ref ref = counterProgram();
  compileAfresh(ref);
  const std::vector<uint32_t> spirv = SOA_RES(GpuProgram, spirv, ref);
  ASSERT_FALSE(spirv.empty());
  Foundation::JsonDocument index;
  index.Parse(readIndex().c_str());
  ASSERT_TRUE(index.IsObject());
  ASSERT_EQ(index.MemberCount(), 2u);
  EXPECT_STREQ(index.MemberBegin()->name.GetString(), "version");
  EXPECT_EQ(index["version"].GetInt(), 5);
  const Foundation::JsonValue& entry = index["gpuPrograms"][entryName(ref).c_str()];
  const char* expected[] = {"hash", "checksum", "fileName"};
  ASSERT_EQ(entry.MemberCount(), 3u);
  uint32_t position = 0u;
  for (auto it = entry.MemberBegin(); it != entry.MemberEnd(); ++it, ++position)
    EXPECT_STREQ(it->name.GetString(), expected[position]);
  EXPECT_EQ(entry["checksum"].GetUint(), Resources::Internal::djb2(spirv.data(), spirv.size() * 4u));
  EXPECT_STREQ(entry["fileName"].GetString(), "counter.comp.glsl");

  struct Case
  {
    const char* label;
    std::string text;
    bool kept;
  };
  const std::string entryText = "\"" + entryName(ref) + "\": {\"hash\": " + std::to_string(entry["hash"].GetUint()) +
                                ", \"checksum\": " + std::to_string(entry["checksum"].GetUint()) + "}";
  const Case cases[] = {
      {"version 5 as written", readIndex(), true},
      {"version 5 by hand", "{\"version\": 5, \"gpuPrograms\": {" + entryText + "}}", true},
      {"version 4", "{\"version\": 4, \"gpuPrograms\": {" + entryText + "}}", false},
  };
  for (const Case& row : cases)
  {
    SCOPED_TRACE(row.label);
    m_Workspace.writeFile(kIndexFile, row.text);
    std::filesystem::remove(m_Workspace.path(kRecordsFile));
    m_Workspace.restart();
    m_Log.clear();
    compileAfresh(ref);
    EXPECT_EQ(SOA_RES(GpuProgram, spirv, ref), spirv);
    EXPECT_EQ(m_Log.count("Compiling GPU program"), row.kept ? 0u : 1u);
  }
}

using BadDataShaderCacheIndex = ShaderCacheFiles;

// Each damaged index: one warning at start, an empty index, and the first compilation writes a
// sound one again.
TEST_F(BadDataShaderCacheIndex, DamagedIndexIsDroppedWithOneWarningAndRebuilt)
{
  struct Case
  {
    const char* label;
    std::string text;
    const char* warning;
  };
  const std::string deep = std::string(100000u, '[') + std::string(100000u, ']');
  const std::string deepInside = "{\"version\": 5, \"gpuPrograms\": {\"gpu_program_1\": " + std::string(300u, '[') +
                                 std::string(300u, ']') + "}}";
  const Case cases[] = {
      {"100000 levels deep", deep, "Failed parsing JSON document"},
      {"deep inside an entry", deepInside, "Failed parsing JSON document"},
      {"truncated", "{\"version\": 5, \"gpuPrograms\": {\"gpu_program_1\": {\"hash\": 1", "Failed parsing JSON document"},
      {"root an array", "[5]", "is damaged (it is not an object)"},
      {"version a string", "{\"version\": \"5\", \"gpuPrograms\": {}}", "is damaged (its version is not an integer)"},
      {"programs an array", "{\"version\": 5, \"gpuPrograms\": []}", "is damaged (it has no object of programs)"},
      {"entry a number", "{\"version\": 5, \"gpuPrograms\": {\"gpu_program_1\": 7}}", "is damaged (an entry is not an object)"},
      {"hash a string", "{\"version\": 5, \"gpuPrograms\": {\"gpu_program_1\": {\"hash\": \"7\"}}}",
       "is damaged (an entry's hash or checksum"},
      {"negative checksum", "{\"version\": 5, \"gpuPrograms\": {\"gpu_program_1\": {\"hash\": 7, \"checksum\": -1}}}",
       "is damaged (an entry's hash or checksum"},
      {"file name a number", "{\"version\": 5, \"gpuPrograms\": {\"gpu_program_1\": {\"hash\": 7, \"fileName\": 3}}}",
       "is damaged (an entry's file name"},
  };
  const Ref ref = counterProgram();
  for (const Case& row : cases)
  {
    SCOPED_TRACE(row.label);
    m_Workspace.writeFile(kIndexFile, row.text);
    m_Log.clear();
    m_Workspace.restart();
    EXPECT_EQ(m_Log.count(row.warning, Logging::kWarning), 1u);
    EXPECT_EQ(m_Log.lines().size(), 1u);
    EXPECT_EQ(std::string(Resources::Internal::serializeShaderCacheIndex().c_str()), kEmptyIndex);
    compileAfresh(ref);
    ASSERT_FALSE(SOA_RES(GpuProgram, spirv, ref).empty());
    Foundation::JsonDocument rebuilt;
    rebuilt.Parse(readIndex().c_str());
    ASSERT_TRUE(rebuilt.IsObject());
    EXPECT_TRUE(rebuilt["gpuPrograms"].HasMember(entryName(ref).c_str()));
  }
}

// The records beside the index only save preprocessing: damaged ones are dropped with one warning,
// records of another layout silently, and either way the index still spares the compilation.
TEST_F(BadDataShaderCacheIndex, DamagedRecordsAreDroppedAndTheIndexStillServes)
{
  const Ref ref = counterProgram();
  compileAfresh(ref);
  struct Case
  {
    const char* label;
    std::string text;
    size_t warnings;
  };
  const Case cases[] = {
      {"100000 levels deep", std::string(100000u, '['), 1u},
      {"truncated", "{\"version\": 1, \"gpuPrograms\": {", 1u},
      {"programs a string", "{\"version\": 1, \"gpuPrograms\": \"x\"}", 1u},
      {"another layout", "{\"version\": 2, \"gpuPrograms\": {}}", 0u},
      {"record of wrong types", "{\"version\": 1, \"gpuPrograms\": {\"" + entryName(ref) +
                                    "\": {\"hash\": [], \"sourceHash\": \"x\", \"includes\": 4}}}",
       0u},
  };
  for (const Case& row : cases)
  {
    SCOPED_TRACE(row.label);
    m_Workspace.writeFile(kRecordsFile, row.text);
    m_Log.clear();
    m_Workspace.restart();
    EXPECT_EQ(m_Log.count("Shader cache records", Logging::kWarning), row.warnings);
    compileAfresh(ref);
    ASSERT_FALSE(SOA_RES(GpuProgram, spirv, ref).empty());
    EXPECT_EQ(m_Log.count("Compiling GPU program"), 0u);
  }
}

using BadDataShaderCacheWrite = ShaderCacheFiles;

// A write that runs out of room (a file size limit stands in for a full disk) leaves the previous
// index whole, and no temporary file stays behind.
TEST_F(BadDataShaderCacheWrite, AFailedWriteLeavesThePreviousIndexWhole)
{
  std::string programs;
  for (uint32_t i = 0u; i < 40u; ++i)
    programs += std::string(i == 0u ? "" : ", ") + "\"gpu_program_" + std::to_string(1000u + i) +
                "\": {\"hash\": 1, \"checksum\": 2, \"fileName\": \"padding_for_size.comp.glsl\"}";
  m_Workspace.writeFile(kIndexFile, "{\"version\": 5, \"gpuPrograms\": {" + programs + "}}");
  m_Workspace.restart();
  const std::string before = readIndex();
  ASSERT_GT(before.size(), 2048u);

  rlimit saved = {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
  void (*previousHandler)(int) = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limited = saved;
  limited.rlim_cur = 1024u;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
  const Ref ref = counterProgram();
  compileAfresh(ref);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previousHandler);

  EXPECT_FALSE(SOA_RES(GpuProgram, spirv, ref).empty()) << "the run goes on with the in-memory cache";
  EXPECT_EQ(readIndex(), before);
  EXPECT_EQ(m_Log.count("Failed to write shader cache index", Logging::kWarning), 1u);
  for (const auto& file : std::filesystem::directory_iterator(m_Workspace.path("media/shaders/vulkan")))
    EXPECT_NE(file.path().extension(), ".tmp") << file.path();

  // With room again the next compilation writes the whole index.
  Ref other = m_Workspace.makeProgram("CounterOther", "counter.comp.glsl", GpuProgramType::kCompute, "#define VALUE 4\n");
  compileAfresh(other);
  Foundation::JsonDocument index;
  index.Parse(readIndex().c_str());
  ASSERT_TRUE(index.IsObject());
  EXPECT_EQ(index["gpuPrograms"].MemberCount(), 42u);
}

using BadDataShaderCacheMovedData = ShaderCacheFiles;

// A warm data directory moved elsewhere: the records name the included files inside the data
// directory, so nothing compiles again; an edit of an included file after the move still does.
TEST_F(BadDataShaderCacheMovedData, AMovedDataDirectoryKeepsItsCache)
{
  const Ref ref = counterProgram();
  compileAfresh(ref);
  const std::vector<uint32_t> spirv = SOA_RES(GpuProgram, spirv, ref);
  ASSERT_FALSE(spirv.empty());
  const std::string records = Testing::readTextFile(m_Workspace.path(kRecordsFile));
  const std::string original = m_Workspace.path("").string();
  EXPECT_EQ(records.find(original), std::string::npos) << "no path of the data directory is recorded";

  Testing::TemporaryDirectory moved("render8-moved");
  const std::filesystem::path target = moved.path() / "elsewhere";
  std::filesystem::copy(m_Workspace.path(""), target, std::filesystem::copy_options::recursive);
  std::filesystem::remove_all(m_Workspace.path("assets"));
  std::filesystem::remove_all(m_Workspace.path("media"));
  Settings::setWorkingDirectory((target.string() + "/").c_str());

  m_Workspace.restart();
  m_Log.clear();
  compileAfresh(ref);
  EXPECT_EQ(SOA_RES(GpuProgram, spirv, ref), spirv);
  EXPECT_EQ(m_Log.count("Compiling GPU program"), 0u);
  EXPECT_EQ(m_Log.count("Shader cache"), 0u);

  std::ofstream(target / "assets/shaders/vulkan/counter_common.glsl", std::ios::app) << "const uint kMovedEdit = 1u;\n";
  m_Workspace.restart();
  m_Log.clear();
  compileAfresh(ref);
  EXPECT_EQ(m_Log.count("Compiling GPU program"), 1u);
}
} // namespace ShaderCacheFilesTest
