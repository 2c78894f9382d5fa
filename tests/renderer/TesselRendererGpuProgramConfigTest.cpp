/*
 * Writes GPU program configurations into a workspace, loads them and checks the programs that
 * result. Loading fills the static list GpuProgram::ms_LoadedGpuPrograms and makes the programs
 * findable by name; the tests compare these two views and read the described fields through
 * SOA_RES. The list and the quality settings' shader features are global, so the fixture resets
 * them before a test and cleans up after it. Besides the plain case, the tests cover reloads,
 * unusable files, duplicate names and a full pool.
 */
#include "TesselRendererResourcesGpuProgram.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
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
// Configurations whose sources do not exist: the programs are created and described, and
// stay without code, so that no GPU is needed.
class GpuProgramConfigTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Saved before the list is replaced by the single feature X with value 2, which is why the
    // expected defines below end in "#define X 2".
    m_SavedFeatures = Settings::ms_QualitySettings.shaderFeatures;
    Settings::ms_QualitySettings.shaderFeatures.clear();
    Settings::ms_QualitySettings.shaderFeatures.push_back({"X", 2u});
    GpuProgram::ms_LoadedGpuPrograms.clear();
    m_Log.clear();
  }
  // Runs before the fixture's members are destroyed, so the programs go while m_Workspace still
  // exists.
  void TearDown() override
  {
    GpuProgram::destroyConfigGpuPrograms();
    Settings::ms_QualitySettings.shaderFeatures = m_SavedFeatures;
  }

  // The file is written below config/, but the loader gets the bare name. Loading right after
  // writing lets a test pass its JSON inline.
  void load(const char* p_Name, const std::string& p_Json)
  {
    m_Workspace.writeFile((std::string("config/") + p_Name).c_str(), p_Json);
    GpuProgram::loadGpuProgramConfig(p_Name);
  }

  // Gives a default Ref when no program has the name, which the reload test relies on.
  static Ref byName(const char* p_Name) { return GpuProgram::findByName(Foundation::Name(p_Name)); }

  // Declared before m_Workspace, so it is constructed first and destroyed last. Anything logged
  // while the workspace is built is dropped by the clear in SetUp.
  LogCapture m_Log;
  ShaderWorkspace m_Workspace;
  Foundation::Vector<Settings::ShaderFeature> m_SavedFeatures;
};
} // namespace

TEST_F(GpuProgramConfigTest, ProgramsAreDescribedFromTheirEntries)
{
  // The text holds a // line, so the loader has to accept comments in its JSON. An unknown key
  // does not cost an entry its program, but a missing name does: five entries give four programs.
  load("types.gpu_program_config.json", R"({
    // Types come from the file names, first match wins.
    "gpuPrograms": [
      {"name": "Both", "fileName": "a.vert.frag.glsl"},
      {"name": "Compute", "fileName": "lighting/b.comp.glsl", "featureNames": ["A", "B"]},
      {"name": "Unmarked", "fileName": "c.glsl", "featureNames": []},
      {"name": "Vertex", "fileName": "d.vert.glsl", "unknownKey": 1},
      {"fileName": "nameless.vert.glsl"}
    ]
  })");
  struct Case
  {
    const char* name;
    const char* fileName;
    GpuProgramType type;
    const char* defines;
  };
  // "a.vert.frag.glsl" carries two markers and becomes a fragment program, so the fragment marker
  // is matched before the vertex one. A name without a marker falls back to vertex. The entry's
  // own features come first, each with value 1, followed by the global ones: A and B give A 1, B
  // 1, X 2.
  const Case cases[] = {
      {"Both", "a.vert.frag.glsl", GpuProgramType::kFragment, "#define X 2\n"},
      {"Compute", "lighting/b.comp.glsl", GpuProgramType::kCompute, "#define A 1\n#define B 1\n#define X 2\n"},
      {"Unmarked", "c.glsl", GpuProgramType::kVertex, "#define X 2\n"},
      {"Vertex", "d.vert.glsl", GpuProgramType::kVertex, "#define X 2\n"},
  };
  // Must hold before the loop, which uses the same index for the cases and the loaded programs.
  ASSERT_EQ(GpuProgram::ms_LoadedGpuPrograms.size(), std::size(cases));
  for (size_t i = 0u; i < std::size(cases); ++i)
  {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name);
    const Ref ref = byName(c.name);
    EXPECT_EQ(ref, GpuProgram::ms_LoadedGpuPrograms[i]);
    EXPECT_EQ(SOA_RES(GpuProgram, descFileName, ref), c.fileName);
    EXPECT_EQ(SOA_RES(GpuProgram, descEntryPoint, ref), "main");
    EXPECT_EQ(SOA_RES(GpuProgram, descGpuProgramType, ref), uint8_t(c.type));
    EXPECT_EQ(SOA_RES(GpuProgram, descPreprocessorDefines, ref), c.defines);
  }
  // Only the unmarked file warns; "d.vert.glsl" gets the same type from its marker.
  EXPECT_EQ(m_Log.count("Failed to deduce GPU program type from file name 'c.glsl'...", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Skipping GPU program entry", Logging::kWarning), 1u);
}

TEST_F(GpuProgramConfigTest, ReloadReplacesTheWholeSetOnlyWhenTheFileIsUsable)
{
  const std::string config = R"({"gpuPrograms": [{"name": "P", "fileName": "p.vert.glsl"}, {"name": "Q", "fileName": "q.frag.glsl"}]})";
  load("set.gpu_program_config.json", config);
  // A copy, because the next load replaces the contents of the static list.
  const std::vector<Ref> first(GpuProgram::ms_LoadedGpuPrograms.begin(), GpuProgram::ms_LoadedGpuPrograms.end());
  ASSERT_EQ(first.size(), 2u);

  // The same file again: fresh resources, the names resolve to them.
  GpuProgram::loadGpuProgramConfig("set.gpu_program_config.json");
  const std::vector<Ref> second(GpuProgram::ms_LoadedGpuPrograms.begin(), GpuProgram::ms_LoadedGpuPrograms.end());
  ASSERT_EQ(second.size(), 2u);
  // Old references must be dead and must not equal a new one, so that a holder of an old reference
  // can tell that its program is gone.
  for (const Ref ref : first)
  {
    EXPECT_FALSE(GpuProgram::isAlive(ref));
    EXPECT_EQ(std::count(second.begin(), second.end(), ref), 0);
  }
  EXPECT_EQ(byName("P"), second[0]);
  EXPECT_EQ(byName("Q"), second[1]);

  // Unusable files change nothing.
  struct Case
  {
    const char* fileName;
    const char* content;
    size_t messages;
  };
  // The count covers all captured lines: the broken file logs one more besides the failure
  // warning, the missing one just the warning. Null content means that the file is never written.
  const Case cases[] = {
      {"broken.gpu_program_config.json", "{\"gpuPrograms\": [", 2u},
      {"missing.gpu_program_config.json", nullptr, 1u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fileName);
    m_Log.clear();
    if (c.content != nullptr)
      load(c.fileName, c.content);
    else
      GpuProgram::loadGpuProgramConfig(c.fileName);
    EXPECT_EQ(m_Log.count(std::string("Failed to load GPU program config file '") + c.fileName + "'!", Logging::kWarning), 1u);
    EXPECT_EQ(m_Log.lines().size(), c.messages);
    // The same references in the same order: a failed load must neither destroy nor recreate
    // programs.
    EXPECT_EQ(std::vector<Ref>(GpuProgram::ms_LoadedGpuPrograms.begin(), GpuProgram::ms_LoadedGpuPrograms.end()), second);
    EXPECT_TRUE(GpuProgram::isAlive(second[0]));
  }

  // A usable file without programs empties the set.
  load("empty.gpu_program_config.json", "{}");
  // "{}" parses, so a missing program list means zero programs and not a failure: the old set is
  // destroyed and its names no longer resolve.
  EXPECT_TRUE(GpuProgram::ms_LoadedGpuPrograms.empty());
  EXPECT_FALSE(GpuProgram::isAlive(second[0]));
  EXPECT_EQ(byName("P"), Ref());
}

TEST_F(GpuProgramConfigTest, DuplicateNamesResolveToTheLaterProgram)
{
  load("twice.gpu_program_config.json",
       R"({"gpuPrograms": [{"name": "Same", "fileName": "one.vert.glsl"}, {"name": "Same", "fileName": "two.vert.glsl"}]})");
  ASSERT_EQ(GpuProgram::ms_LoadedGpuPrograms.size(), 2u);
  const Ref later = GpuProgram::ms_LoadedGpuPrograms[1];
  EXPECT_EQ(byName("Same"), later);
  // Destroying the earlier program must not take away the name, which belongs to the later one by
  // now.
  GpuProgram::destroyResource(GpuProgram::ms_LoadedGpuPrograms[0]);
  // Keeps a destroyed reference out of the list that is still in place when TearDown runs.
  GpuProgram::ms_LoadedGpuPrograms.erase(GpuProgram::ms_LoadedGpuPrograms.begin());
  EXPECT_EQ(byName("Same"), later);
}

TEST_F(GpuProgramConfigTest, PoolExhaustionSkipsTheEntriesThatDoNotFit)
{
  std::string programs;
  // Two entries more than the pool has slots, with a comma before every entry but the first.
  for (uint32_t i = 0u; i < ShaderWorkspace::kPoolSize + 2u; ++i)
    programs += std::string(i == 0u ? "" : ", ") + "{\"name\": \"P" + std::to_string(i) + "\", \"fileName\": \"p.vert.glsl\"}";
  load("full.gpu_program_config.json", "{\"gpuPrograms\": [" + programs + "]}");
  EXPECT_EQ(GpuProgram::ms_LoadedGpuPrograms.size(), size_t(ShaderWorkspace::kPoolSize));
  const std::string exhausted =
      "'GpuProgram' resource pool exhausted (available Refs in total: " + std::to_string(ShaderWorkspace::kPoolSize) + ")!";
  // One report for the pool, not one per entry it refused.
  EXPECT_EQ(m_Log.count(exhausted, Logging::kError), 1u);
  // Both surplus entries are counted as refused, although the log reports the full pool once.
  EXPECT_EQ(GpuProgram::getRefusedCount(), 2u);
}
