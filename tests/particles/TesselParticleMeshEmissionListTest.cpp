// The mesh emission lists: the shared list's meshes, then the level's, each name registered;
// missing files give nothing, broken ones a warning, malformed entries are skipped.
#include "TesselParticleSystem.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesManager.h"
#include "particles/TesselParticleTestSupport.h"
#include "renderer/support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PS = Tessel::ParticleSystem;
using RName = Tessel::Renderer::Foundation::Name;
using TesselParticleTest::TemporaryDirectory;
using TesselParticleTest::writeText;

namespace
{
// Each test gets its own fixture object and so an empty directory; the loader sees just the list
// files that the test writes.
class MeshEmissionListFixture : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The loader registers mesh names and the first test looks one up by hash, so the name table
    // is set up before any list is read.
    Tessel::Renderer::Foundation::NameTable::init();
    m_PreviousPath = PS::ms_ParticleMeshDataPath;
    // The trailing slash is needed because list file names are appended to this path as they are.
    PS::ms_ParticleMeshDataPath = (m_Directory.path() + "/").c_str();
    m_Log.clear();
  }
  // The path is a global that outlives the fixture, while the directory is deleted with it; later
  // tests in the process must not be left pointing there.
  void TearDown() override { PS::ms_ParticleMeshDataPath = m_PreviousPath; }
  std::string path(const char* p_File) const { return m_Directory.path() + "/" + p_File; }
  // Reduces the entries to their hashes in list order, so comparing the result also checks order
  // and duplicates.
  static std::vector<uint32_t> names(const PS::Internal::MeshEmissionList& p_Entries)
  {
    std::vector<uint32_t> hashes;
    for (const PS::Internal::MeshEmissionListEntry& entry : p_Entries)
    {
      // A freshly loaded entry has nothing but its name filled in. EXPECT is used because ASSERT
      // cannot return from a function with a result.
      EXPECT_EQ(entry.reserved, 0u);
      EXPECT_FALSE(entry.loaded);
      hashes.push_back(entry.meshName);
    }
    return hashes;
  }

  TemporaryDirectory m_Directory;
  Tessel::Renderer::Foundation::String m_PreviousPath;
  Tessel::Renderer::Testing::LogCapture m_Log;
};

// Works out the hash without registering the text, so a name found under it was registered by the
// loader. "ab" gives 97 * 65599 + 98 = 6363201, the empty string 0; larger sums wrap at 32 bits.
uint32_t hashOf(const char* p_Text)
{
  uint32_t hash = 0u;
  for (const char* c = p_Text; *c != '\0'; ++c)
    hash = uint32_t(uint8_t(*c)) + hash * 65599u;
  return hash;
}
} // namespace

TEST_F(MeshEmissionListFixture, SharedListFirstThenTheLevelsWithEveryNameRegistered)
{
  // The extra members "scale" and "version" must be ignored without a warning.
  writeText(path("level_shared.json"),
            R"({"meshes": [{"mesh_name": "fx_rock", "scale": 2}, {"mesh_name": "fx_barrel"}], "version": 3})");
  writeText(path("default.json"), R"({"meshes": [{"mesh_name": "fx_rock"}]})");
  const PS::Internal::MeshEmissionList entries = PS::Internal::loadMeshEmissionList();
  // fx_rock is in both lists and appears twice: the lists are joined, not merged.
  EXPECT_EQ(names(entries), (std::vector<uint32_t>{hashOf("fx_rock"), hashOf("fx_barrel"), hashOf("fx_rock")}));
  EXPECT_EQ(Tessel::Renderer::Resources::Internal::nameText(hashOf("fx_barrel")), "fx_barrel");
  EXPECT_EQ(m_Log.lines().size(), 0u);
}

TEST_F(MeshEmissionListFixture, MissingFilesGiveNothingAndSayNothing)
{
  EXPECT_TRUE(PS::Internal::loadMeshEmissionList().empty());
  writeText(path("default.json"), R"({"meshes": [{"mesh_name": "fx_level_only"}]})");
  EXPECT_EQ(names(PS::Internal::loadMeshEmissionList()), (std::vector<uint32_t>{hashOf("fx_level_only")}));
  EXPECT_EQ(m_Log.lines().size(), 0u);
}

// A level list that does not parse is named in the warning; the shared list still counts.
TEST_F(MeshEmissionListFixture, BrokenLevelListKeepsTheSharedEntries)
{
  writeText(path("level_shared.json"), R"({"meshes": [{"mesh_name": "fx_shared"}]})");
  // The text ends before the array and the outer object are closed; its one complete entry must
  // not be kept either.
  writeText(path("default.json"), R"({"meshes": [{"mesh_name": "fx_level"})");
  EXPECT_EQ(names(PS::Internal::loadMeshEmissionList()), (std::vector<uint32_t>{hashOf("fx_shared")}));
  // The expected text stops where the parser's own message begins, so the check does not depend on
  // its wording.
  EXPECT_EQ(m_Log.count("Failed parsing JSON document '" + path("default.json") + "'. Received error: '",
                        Tessel::Renderer::Logging::kWarning),
            1u);
}

// Values of the wrong shape are never read as lists or names: the entry (or the list) is
// skipped with a warning and the rest is kept.
TEST_F(MeshEmissionListFixture, MalformedListsAndEntriesAreSkipped)
{
  struct Case
  {
    const char* name;
    const char* text;
    std::vector<const char*> meshes;
    size_t warnings;
  };
  // A missing "meshes" member is silent, one of the wrong type warns. In "name is missing" the
  // first entry and the null each warn, giving 2, and fx_b between them is kept. An empty name is
  // a valid entry with hash 0.
  const Case cases[] = {
      {"no meshes member", R"({"models": [{"mesh_name": "fx_a"}]})", {}, 0u},
      {"empty list", R"({"meshes": []})", {}, 0u},
      {"top level is an array", R"([{"mesh_name": "fx_a"}])", {}, 1u},
      {"meshes is an object", R"({"meshes": {"mesh_name": "fx_a"}})", {}, 1u},
      {"meshes is a string", R"({"meshes": "fx_a"})", {}, 1u},
      {"entry is a string", R"({"meshes": ["fx_a", {"mesh_name": "fx_b"}]})", {"fx_b"}, 1u},
      {"name is a number", R"({"meshes": [{"mesh_name": 7}, {"mesh_name": "fx_b"}]})", {"fx_b"}, 1u},
      {"name is missing", R"({"meshes": [{"name": "fx_a"}, {"mesh_name": "fx_b"}, null]})", {"fx_b"}, 2u},
      {"empty name", R"({"meshes": [{"mesh_name": ""}]})", {""}, 0u},
      {"comments", "// the rock\n{\"meshes\": [{\"mesh_name\": \"fx_a\"}]}", {"fx_a"}, 0u},
  };
  for (const Case& c : cases)
  {
    // Without this, warnings of earlier cases would add to this case's count.
    m_Log.clear();
    PS::Internal::MeshEmissionList entries;
    const std::string text = c.text;
    // True is expected even where a warning is logged: a wrong shape does not make the call fail.
    EXPECT_TRUE(PS::Internal::parseMeshEmissionList("list.json", text.data(), text.size(), entries)) << c.name;
    std::vector<uint32_t> expected;
    for (const char* mesh : c.meshes)
      expected.push_back(hashOf(mesh));
    EXPECT_EQ(names(entries), expected) << c.name;
    EXPECT_EQ(m_Log.count("list.json", Tessel::Renderer::Logging::kWarning), c.warnings) << c.name;
  }
}
