// The render process on a copy of the shipped data directory: start-up, then configuration
// reloads, direct and through the configuration watches (also with the renderer host's own
// steps in the frame). The renderer starts once per process,
// so each test needs a process of its own (ctest runs every test alone).

#include "TesselRendererDefaultSceneOverlay.h"
#include "TesselRendererFoundationDirectoryWatcher.h"
#include "TesselRendererNetworking.h"
#include "TesselRendererRenderConfig.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesManager.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererLoggingInternal.h"
#include "support/TesselRendererLogCapture.h"
#include "support/TesselRendererRemoteControlPeer.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using Tessel::Renderer::Foundation::DirectoryWatcher;
using Tessel::Renderer::Foundation::Name;
namespace Resources = Tessel::Renderer::Resources;
namespace Settings = Tessel::Renderer::Settings;
namespace System = Tessel::Renderer::System;
namespace fs = std::filesystem;

uint64_t s_NowMs = 0u;
uint64_t fakeClock()
{
  return s_NowMs;
}

std::string s_CallbackOrder;
void reloadFinishedA()
{
  s_CallbackOrder += 'A';
}
void reloadFinishedB()
{
  s_CallbackOrder += 'B';
}

std::string readText(const fs::path& p_Path)
{
  std::ifstream file(p_Path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

void writeText(const fs::path& p_Path, const std::string& p_Text)
{
  std::ofstream(p_Path, std::ios::binary) << p_Text;
}

bool replaceOnce(std::string& p_Text, const std::string& p_From, const std::string& p_To)
{
  const size_t position = p_Text.find(p_From);
  if (position == std::string::npos)
    return false;
  p_Text.replace(position, p_From.size(), p_To);
  return true;
}

// The log indentation each line was written with, by its text (the last line of a text wins).
std::map<std::string, uint32_t> s_IndentByText;
std::mutex s_IndentMutex;
void recordIndents()
{
  static bool registered = false;
  if (registered)
    return;
  registered = true;
  Tessel::Renderer::Logging::addListener([](uint8_t, const char* p_Text) {
    std::lock_guard<std::mutex> lock(s_IndentMutex);
    s_IndentByText[p_Text] = Tessel::Renderer::Logging::Internal::g_CurrentIndent.load();
  });
}

template <typename Pool>
Resources::Ref findNamed(const char* p_Name)
{
  const auto it = Pool::ms_NameResourceMap.find(Name(p_Name).m_Hash);
  return it != Pool::ms_NameResourceMap.end() ? it->second : Resources::Ref();
}

// Per material, how many of its passes it found; the passes come from the material pass
// configuration, which names the renderer configuration's render passes.
std::vector<size_t> countAvailableMaterialPasses(const Resources::RefList& p_Materials)
{
  std::vector<size_t> counts;
  for (const Resources::Ref material : p_Materials)
  {
    size_t available = 0u;
    for (const uint32_t index : SOA_RES(Resources::Material, materialPassInstanceIndices, material))
      if (index != Resources::MaterialPass::kInvalidMaterialPassInstanceIndex)
        ++available;
    counts.push_back(available);
  }
  return counts;
}

// Live resources per registered type, by type name hash.
std::map<uint32_t, size_t> countLiveResources()
{
  std::map<uint32_t, size_t> counts;
  for (const Resources::ResourceTypeEntry& entry : Resources::ResourceManager::ms_ResourceTypeEntries)
    counts[entry.typeName] = entry.activeRefs != nullptr ? entry.activeRefs->size() : 0u;
  return counts;
}

std::string configurationName()
{
  const auto& document = System::ms_RendererConfigDocument;
  if (!document.IsObject() || !document.HasMember("name") || !document["name"].IsString())
    return std::string();
  return document["name"].GetString();
}

// Starts the renderer in a copy of the data directory (the working directory of the tests)
// with validation on, and runs the render process initialisation.
class RenderProcessGpuTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (System::ms_Initialized)
      GTEST_SKIP() << "the renderer starts once per process";
    const fs::path data = fs::current_path();
    if (!fs::exists(data / "config" / "simple.renderer_config.json"))
      GTEST_SKIP() << "needs the data directory as the working directory";
    if (getenv("VK_ICD_FILENAMES") == nullptr)
      setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.json", 0);

    m_Root = m_Directory.path();
    for (const char* entry : {"assets", "config", "media", "working_dir", "settings.vulkan.json"})
      if (fs::exists(data / entry))
        fs::copy(data / entry, m_Root / entry, fs::copy_options::recursive);
    fs::create_directories(m_Root / "assets" / "scripts");
    std::string settings = readText(m_Root / "settings.vulkan.json");
    ASSERT_TRUE(replaceOnce(settings, "\"validation_enabled\": false", "\"validation_enabled\": true"));
    writeText(m_Root / "settings.vulkan.json", settings);

    m_PreviousDirectory = data;
    fs::current_path(m_Root);
    s_CallbackOrder.clear();
    s_NowMs = 1000000u;
    DirectoryWatcher::setClock(&fakeClock);

    recordIndents();
    System::init(false, 2u);
    m_IndentBeforeRenderProcess = Tessel::Renderer::Logging::Internal::g_CurrentIndent.load();
    m_Started = true;
    if (!Tessel::Renderer::SystemVulkan::isInitialized())
      GTEST_SKIP() << "no Vulkan device";
    beforeRenderProcess();
    System::initRenderProcess();
  }

  // What a program does between the renderer's start and its render process.
  virtual void beforeRenderProcess() {}

  // Validation is judged up to the end of the test body: start-up and reloads.
  void TearDown() override
  {
    if (m_Started)
    {
      EXPECT_EQ(m_Log.count("[Vulkan Debug Layer]"), 0u);
      System::shutdown();
    }
    DirectoryWatcher::setClock(nullptr);
    if (!m_PreviousDirectory.empty())
      fs::current_path(m_PreviousDirectory);
  }

  // Frames end with the watcher update; here the clock jumps past the quiet time in between.
  void runWatcherPastQuietTime()
  {
    DirectoryWatcher::update();
    s_NowMs += DirectoryWatcher::kQuietTimeInMs + 1u;
    DirectoryWatcher::update();
  }

  Tessel::Renderer::Testing::LogCapture m_Log;
  Tessel::Renderer::Testing::TemporaryDirectory m_Directory{"tessel-render-process-gpu"};
  fs::path m_Root;
  fs::path m_PreviousDirectory;
  bool m_Started = false;
  uint32_t m_IndentBeforeRenderProcess = 0u;
};
} // namespace

TEST_F(RenderProcessGpuTest, ReloadRebuildsWhatItReleasedAndKeepsTheResourceCounts)
{
  EXPECT_EQ(System::ms_ConfigurationReloadPending, 0u);
  EXPECT_EQ(configurationName(), "Simple");
  EXPECT_EQ(m_Log.count("Initializing Render Process...", 2), 1u);
  // The phases log one level deeper; afterwards the level is back.
  std::unique_lock<std::mutex> indentLock(s_IndentMutex);
  EXPECT_EQ(s_IndentByText["Initializing Render Process..."], m_IndentBeforeRenderProcess);
  EXPECT_EQ(s_IndentByText["Loading renderer config 'Simple'..."], m_IndentBeforeRenderProcess + 1u);
  indentLock.unlock();
  EXPECT_EQ(Tessel::Renderer::Logging::Internal::g_CurrentIndent.load(), m_IndentBeforeRenderProcess);

  // The services' own resources and the ImGui atlas exist, and a reload leaves them alone.
  const Resources::Ref builtIns[] = {
      findNamed<Resources::Buffer>("IrradianceGridBuffer"),
      findNamed<Resources::Buffer>("LightingLightBuffer"),
      findNamed<Resources::Image>("ImGui"),
  };
  EXPECT_TRUE(Resources::Buffer::areInternalResourcesCreated(builtIns[0]));
  EXPECT_TRUE(Resources::Buffer::areInternalResourcesCreated(builtIns[1]));
  EXPECT_TRUE(Resources::Image::areInternalResourcesCreated(builtIns[2]));
  EXPECT_NE(SOA_RES(Resources::Image, vkImageView, builtIns[2]), VK_NULL_HANDLE);

  // One mesh instance with GPU objects, one without: the reload must keep each as it was.
  const Resources::Ref drawn = Resources::MeshInstance::create(Name("ReloadTestDrawn"));
  const Resources::Ref described = Resources::MeshInstance::create(Name("ReloadTestDescribed"));
  ASSERT_TRUE(drawn.isValid());
  ASSERT_TRUE(described.isValid());
  for (const Resources::Ref instance : {drawn, described})
    SOA_RES(Resources::MeshInstance, descMeshName, instance) = Name("renderer_default_cube").m_Hash;
  Resources::RefList toCreate = {drawn};
  Resources::MeshInstance::createInternalResources(toCreate);
  ASSERT_TRUE(Resources::MeshInstance::areInternalResourcesCreated(drawn));

  Resources::RefList materials;
  for (const Resources::Ref material : Resources::Material::ms_ActiveRefs)
    if (Resources::Material::areInternalResourcesCreated(material))
      materials.push_back(material);
  ASSERT_FALSE(materials.empty());
  const std::vector<size_t> passesBefore = countAvailableMaterialPasses(materials);

  System::addReloadFinishedCallback(&reloadFinishedA);
  System::addReloadFinishedCallback(&reloadFinishedB);
  const auto countsBefore = countLiveResources();

  for (int reload = 1; reload <= 2; ++reload)
  {
    SCOPED_TRACE(reload);
    System::reloadConfiguration();

    EXPECT_EQ(countLiveResources(), countsBefore);
    EXPECT_EQ(s_CallbackOrder, reload == 1 ? "AB" : "ABAB");
    EXPECT_TRUE(Resources::MeshInstance::areInternalResourcesCreated(drawn));
    EXPECT_FALSE(Resources::MeshInstance::areInternalResourcesCreated(described));
    for (const Resources::Ref material : materials)
      EXPECT_TRUE(Resources::Material::areInternalResourcesCreated(material));
    EXPECT_EQ(countAvailableMaterialPasses(materials), passesBefore);
    EXPECT_TRUE(Resources::Buffer::isAlive(builtIns[0]) && Resources::Buffer::isAlive(builtIns[1]));
    EXPECT_TRUE(Resources::Image::areInternalResourcesCreated(builtIns[2]));
    EXPECT_EQ(configurationName(), "Simple");
  }

  Resources::RefList toDestroy = {drawn};
  Resources::MeshInstance::destroyInternalResources(toDestroy);
  Resources::MeshInstance::destroy(drawn);
  Resources::MeshInstance::destroy(described);
}

TEST_F(RenderProcessGpuTest, ChangedJsonFileReloadsWithTheSettingsAsTheyAreNow)
{
  System::addReloadFinishedCallback(&reloadFinishedA);
  const fs::path config = m_Root / "config";

  // Not a JSON file: nothing happens.
  writeText(config / "notes.txt", "x");
  runWatcherPastQuietTime();
  EXPECT_EQ(s_CallbackOrder, "");

  // The configuration in use, saved twice in a burst: one reload, with the new content.
  std::string simple = readText(config / "simple.renderer_config.json");
  ASSERT_TRUE(replaceOnce(simple, "\"name\": \"Simple\"", "\"name\": \"Simple Saved\""));
  writeText(config / "simple.renderer_config.json", simple);
  DirectoryWatcher::update();
  writeText(config / "simple.renderer_config.json", simple);
  runWatcherPastQuietTime();
  EXPECT_EQ(s_CallbackOrder, "A");
  EXPECT_EQ(m_Log.count("Config file 'simple.renderer_config.json' changed, reconfiguring renderer...", 2), 1u);
  EXPECT_EQ(configurationName(), "Simple Saved");

  // A settings file naming another configuration: the settings are read before the reload, so
  // the reload loads the other one.
  std::string other = simple;
  ASSERT_TRUE(replaceOnce(other, "\"name\": \"Simple Saved\"", "\"name\": \"Other\""));
  writeText(config / "other.renderer_config.json", other);
  runWatcherPastQuietTime(); // the new file itself reloads once, still with "simple"
  EXPECT_EQ(s_CallbackOrder, "AA");
  std::string settings = readText(m_Root / "settings.vulkan.json");
  ASSERT_TRUE(replaceOnce(settings, "\"renderer_config\": \"simple\"", "\"renderer_config\": \"other\""));
  writeText(m_Root / "settings.vulkan.json", settings);
  runWatcherPastQuietTime();
  EXPECT_EQ(s_CallbackOrder, "AAA");
  EXPECT_EQ(std::string(Settings::ms_RendererConfig.c_str()), "other");
  EXPECT_EQ(configurationName(), "Other");

  // A name that goes on after ".json" still counts.
  writeText(config / "other.renderer_config.json.bak", other);
  runWatcherPastQuietTime();
  EXPECT_EQ(s_CallbackOrder, "AAAA");

  // Two quality changes before one presentation: one reload there, and the request is gone.
  const uint32_t shadows = Settings::getShadowsQualityLevel();
  const uint32_t general = Settings::getGeneralQualityLevel();
  Settings::setShadowsQualityLevel(shadows == 1u ? 2u : 1u);
  Settings::setGeneralQualityLevel(general == 1u ? 2u : 1u);
  EXPECT_NE(System::ms_ConfigurationReloadPending, 0u);
  Tessel::Renderer::SystemVulkan::waitForFrame();
  Tessel::Renderer::SystemVulkan::submitAndPresent();
  EXPECT_EQ(s_CallbackOrder, "AAAAA");
  EXPECT_EQ(System::ms_ConfigurationReloadPending, 0u);
}

namespace
{
// The renderer host's start: its overlay steps in the frame of the default scene.
class HostOverlayReloadGpuTest : public RenderProcessGpuTest
{
protected:
  void beforeRenderProcess() override
  {
    Tessel::RendererHost::enableSceneOverlaySteps();
    Tessel::RendererHost::installSceneOverlay();
  }

  static bool overlayStepsInTheFrame()
  {
    return System::findRenderPassInstance("Custom", Tessel::RendererHost::kOverlayPassName) != nullptr &&
           System::findRenderPassInstance("GenericFullscreen", Tessel::RendererHost::kOverlaySourcePassName) != nullptr;
  }
};

// A settings file saved while the host runs replaces the whole settings document before the
// configuration is loaded again: the host's overlay steps stay in the frame through it, also when
// the saved file says otherwise.
TEST_F(HostOverlayReloadGpuTest, HostOverlayStepsHoldThroughASettingsFileReload)
{
  ASSERT_TRUE(overlayStepsInTheFrame());
  const std::string settings = readText(m_Root / "settings.vulkan.json");
  std::string refusing = settings;
  ASSERT_TRUE(replaceOnce(refusing, "{", "{\n  \"host_overlay\": false,"));
  for (const std::string& saved : {settings, refusing})
  {
    const size_t reloads = m_Log.count("changed, reconfiguring renderer...", 2);
    writeText(m_Root / "settings.vulkan.json", saved);
    runWatcherPastQuietTime();
    ASSERT_EQ(m_Log.count("changed, reconfiguring renderer...", 2), reloads + 1u);
    EXPECT_TRUE(overlayStepsInTheFrame()) << saved.substr(0u, 80u);
  }
  Tessel::Renderer::SystemVulkan::waitForFrame();
  Tessel::Renderer::SystemVulkan::submitAndPresent();
}

// The remote-control commands from a tool on the loopback interface, with the renderer's own
// reloads behind them. The link moves to a free port so that parallel runs never meet.
class RemoteControlGpuTest : public RenderProcessGpuTest
{
};

TEST_F(RemoteControlGpuTest, ReloadCommandsRunTheRenderersReloadsAndReplyHowTheyWent)
{
  namespace Net = Tessel::Renderer::Networking;
  ASSERT_TRUE(Net::isOpen());
  Net::shutdown();
  Net::setClock(&fakeClock);
  Net::init("127.0.0.1", 0u);
  const uint16_t port = Net::getBoundPort();
  ASSERT_NE(port, 0u);
  System::addReloadFinishedCallback(&reloadFinishedA);

  Tessel::Renderer::Testing::RemoteControlPeer tool;
  // The command runs in one update, its reply travels in the next.
  const auto command = [&](const char* p_Command) {
    tool.sendCommand(p_Command, port);
    s_NowMs += Net::kUpdateIntervalInMs;
    Net::update();
    tool.receive(20);
    s_NowMs += Net::kUpdateIntervalInMs;
    Net::update();
    std::vector<std::string> replies;
    for (const auto& message : Tessel::Renderer::Testing::RemoteControlPeer::messagesOf(tool.receive()))
      if (message.data != R"({"msg":"still_alive"})")
        replies.push_back(message.data);
    return replies;
  };
  const std::vector<std::string> reloaded = {R"({"msg":"Config files successfully reloaded!"})"};
  const std::vector<std::string> failed = {R"({"msg":"Failed to reload config files!"})"};

  EXPECT_EQ(command("reload configs"), reloaded);
  EXPECT_EQ(s_CallbackOrder, "A");
  EXPECT_EQ(configurationName(), "Simple");

  // Settings naming a configuration that is not there: the reload runs and says it failed.
  const std::string settings = readText(m_Root / "settings.vulkan.json");
  std::string missing = settings;
  ASSERT_TRUE(replaceOnce(missing, "\"renderer_config\": \"simple\"", "\"renderer_config\": \"missing\""));
  writeText(m_Root / "settings.vulkan.json", missing);
  EXPECT_EQ(command("reload configs"), failed);
  EXPECT_EQ(s_CallbackOrder, "AA");
  writeText(m_Root / "settings.vulkan.json", settings);
  EXPECT_EQ(command("reload configs"), reloaded);
  EXPECT_EQ(configurationName(), "Simple");

  EXPECT_EQ(command("reload gpu_programs"), std::vector<std::string>({R"({"msg":"GPU programs successfully reloaded!"})"}));
  EXPECT_EQ(m_Log.count("GPU program source file '' changed, searching for affected GPU programs...", 2), 1u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);
  Net::setClock(nullptr);
}
} // namespace
