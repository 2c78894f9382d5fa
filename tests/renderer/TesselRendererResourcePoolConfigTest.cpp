/*
 * Checks how pool sizes are read from a JSON file and looked up by name. The fixture points the
 * working directory at a scratch folder, where loading "good" finds
 * config/good.resource_pool_config.json. Loaded values land in three static maps of
 * ResourceManager, which outlive a test and are cleared in SetUp. The last test does without the
 * fixture and runs the whole resource set-up on the default configuration.
 */
#include "TesselRendererResourcesManager.h"
#include "TesselRendererSettings.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace Logging = Tessel::Renderer::Logging;
namespace Settings = Tessel::Renderer::Settings;
using Tessel::Renderer::Foundation::Name;
using Tessel::Renderer::Foundation::NameTable;
using Tessel::Renderer::Resources::ResourceManager;

namespace
{
// Moves the process-wide working directory to a scratch folder and back again. A test writes a
// file with writeConfig and then loads it by the same bare name.
class ResourcePoolConfigTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    NameTable::init();
    // Kept as a copy, because the setting is overwritten a few lines below.
    m_PreviousDirectory = Settings::ms_WorkingDirectory.c_str();
    // The process id keeps two test runs at the same time from sharing, and deleting, one folder.
    m_Directory = std::filesystem::temp_directory_path() / ("tessel_pool_config_" + std::to_string(getpid()));
    std::filesystem::create_directories(m_Directory / "config");
    Settings::setWorkingDirectory((m_Directory.string() + "/").c_str());
    // A size left by an earlier test would make a name count as present that this test expects to
    // be absent.
    ResourceManager::ms_ResourcePoolSizes.clear();
    ResourceManager::ms_RenderPassPoolSizes.clear();
    ResourceManager::ms_OtherPoolSizes.clear();
    m_Log.clear();
  }
  void TearDown() override
  {
    // Restored before the folder is deleted, so the setting does not point at a removed directory.
    Settings::setWorkingDirectory(m_PreviousDirectory.c_str());
    std::filesystem::remove_all(m_Directory);
  }

  // The stream is a temporary that closes at the end of the statement, so the text is written out
  // before the load. An older file of that name is replaced.
  void writeConfig(const char* p_Name, const std::string& p_Text)
  {
    std::ofstream(m_Directory / "config" / (std::string(p_Name) + ".resource_pool_config.json")) << p_Text;
  }

  std::filesystem::path m_Directory;
  std::string m_PreviousDirectory;
  Tessel::Renderer::Testing::LogCapture m_Log;
};
} // namespace

TEST_F(ResourcePoolConfigTest, ReadsTheThreeSections)
{
  writeConfig("good", R"({"resources": {"Buffer": 4096, "Image": 1, "Image": 7, "Unused": 3},
                          "render_passes": {"Bloom": 2}, "others": {"SkinningBuffer": 512}})");
  EXPECT_TRUE(ResourceManager::loadResourcePoolConfig("good"));
  EXPECT_EQ(ResourceManager::getResourcePoolSize(Name("Buffer")), 4096u);
  EXPECT_EQ(ResourceManager::getResourcePoolSize(Name("Image")), 7u); // the later value counts
  EXPECT_EQ(ResourceManager::getRenderPassPoolSize(Name("Bloom")), 2u);
  EXPECT_EQ(ResourceManager::getOtherPoolSize(Name("SkinningBuffer")), 512u);
  EXPECT_STREQ(NameTable::getString(Name("Unused").m_Hash), "Unused");
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  // Names match exactly; an absent one is reported and gets no slot.
  EXPECT_EQ(ResourceManager::getResourcePoolSize(Name("buffer")), 0u);
  EXPECT_EQ(m_Log.count("ms_ResourcePoolSizes.end() != ms_ResourcePoolSizes.find(p_ResourceName)", Logging::kError),
            1u);
}

// A file that cannot be read as a JSON object gives a warning; a bad value gives an error naming
// its key and section. Both make the load return false.
TEST_F(ResourcePoolConfigTest, UnusableFilesFailTheLoad)
{
  struct Case
  {
    const char* label;
    const char* name;
    const char* text; // null: no file
    const char* message;
    uint8_t level;
  };
  const Case cases[] = {
      {"missing", "missing", nullptr, "Failed to find/parse resource pool config file '", Logging::kWarning},
      {"empty", "empty", "", "Failed to find/parse resource pool config file '", Logging::kWarning},
      {"not JSON", "broken", "{\"resources\": {\"Buffer\": ", "Failed to find/parse resource pool config file '", Logging::kWarning},
      {"not an object", "array", "[1, 2]", "Failed to find/parse resource pool config file '", Logging::kWarning},
      {"negative", "negative", R"({"resources": {"Buffer": -4, "Image": 2}})",
       "value of 'Buffer' in 'resources' is not a non-negative integer", Logging::kError},
      {"fraction", "fraction", R"({"others": {"SkinningBuffer": 1.5}})",
       "value of 'SkinningBuffer' in 'others' is not a non-negative integer", Logging::kError},
      {"text", "text", R"({"render_passes": {"Bloom": "2"}})",
       "value of 'Bloom' in 'render_passes' is not a non-negative integer", Logging::kError},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    m_Log.clear();
    if (c.text != nullptr)
      writeConfig(c.name, c.text);
    EXPECT_FALSE(ResourceManager::loadResourcePoolConfig(c.name));
    EXPECT_EQ(m_Log.count(c.message, c.level), 1u);
  }
  // The refused values were not stored; the good neighbour was.
  EXPECT_EQ(ResourceManager::ms_ResourcePoolSizes.count(Name("Buffer")), 0u);
  // The file held Buffer at -4 and Image at 2, so one bad value does not stop its neighbour.
  // operator[] would insert 0 for an absent name, so the value 2 is the proof.
  EXPECT_EQ(ResourceManager::ms_ResourcePoolSizes[Name("Image")], 2u);
}

// A section may be left out without failing the load; a lookup in it then returns 0 and logs one
// error.
TEST_F(ResourcePoolConfigTest, AbsentSectionsLeaveTheirMapsEmpty)
{
  writeConfig("partial", R"({"resources": {"Mesh": 16}})");
  EXPECT_TRUE(ResourceManager::loadResourcePoolConfig("partial"));
  EXPECT_EQ(ResourceManager::getResourcePoolSize(Name("Mesh")), 16u);
  EXPECT_EQ(ResourceManager::getOtherPoolSize(Name("SkinningBuffer")), 0u);
  EXPECT_EQ(m_Log.count("ms_OtherPoolSizes.end() != ms_OtherPoolSizes.find(p_OtherName)", Logging::kError), 1u);
}

// Needs a current directory from which the default configuration can be found. The three counts
// belong to the set-up and have to change with it when a type or destroy callback is added.
TEST(ResourcePoolConfigShippedTest, DefaultConfigurationSetsUpEveryPool)
{
  // Capturing starts before the set-up, so asserts raised during it are counted.
  Tessel::Renderer::Testing::LogCapture log;
  NameTable::init();
  const std::string previous = Settings::ms_WorkingDirectory.c_str();
  Settings::setWorkingDirectory((std::filesystem::current_path().string() + "/").c_str());
  ASSERT_TRUE(Tessel::Renderer::Resources::initializeResourceModel("default"));
  Settings::setWorkingDirectory(previous.c_str());
  EXPECT_EQ(log.count("ASSERT HIT"), 0u);
  EXPECT_EQ(ResourceManager::ms_ResourceTypeEntries.size(), 22u);
  EXPECT_EQ(ResourceManager::ms_ResourceTypeRegistry.size(), 31u);
  EXPECT_EQ(ResourceManager::ms_DestroyCallbacks.size(), 1u);
}
