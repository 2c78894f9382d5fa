// The renderer's start-up and teardown change process-wide state for good (schedulers, log,
// Frame Allocator, Vulkan device), so each case runs in a process of its own.

#include "TesselRendererLogging.h"
#include "TesselRendererNetworking.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypeRegistry.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesStaticMeshInstance.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"
#include "TesselRendererSystemInternal.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVegetationSystem.h"
#include "support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace Foundation = Tessel::Renderer::Foundation;
namespace Logging = Tessel::Renderer::Logging;
namespace Resources = Tessel::Renderer::Resources;
namespace System = Tessel::Renderer::System;
using Foundation::Name;
using Resources::Ref;

namespace
{
// Checks inside the child process: each failure is printed and counted into the exit code.
struct ChildChecks
{
  // Returned by runInitAndShutdown and handed to exit(), of which the parent sees the low 8 bits
  // on POSIX. The few dozen checks stay well under 256, a count that would wrap to 0 and read as
  // success.
  int failures = 0;
  // Goes on after a failed check, so that one run of the child prints all the broken expectations
  // instead of stopping at the first.
  void check(bool p_Holds, const std::string& p_What)
  {
    if (p_Holds)
      return;
    ++failures;
    fprintf(stderr, "check failed: %s\n", p_What.c_str());
  }
};

// Filled by the log listener of runInitAndShutdown. The mutex is there because worker threads may
// log at the same moment as the main thread.
struct LogCounts
{
  std::mutex mutex;
  std::string validation;
  size_t assertions = 0u;
  size_t activeResourceReports = 0u;
  size_t finalLines = 0u;
};

// Linux lists one directory per thread of the process under /proc/self/task, so the result
// includes the calling thread and is at least 1.
size_t threadCount()
{
  size_t count = 0u;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

// A working directory with the shipped pool configuration and validation switched on; the
// process runs in its "bin" directory, whose parent is the working directory.
void prepareWorkingDirectory(const std::filesystem::path& p_Directory, bool p_FinalBuild)
{
  // Must be read before current_path is changed at the end of this function: the pool
  // configuration is copied from the directory the test was started in.
  const std::filesystem::path data = std::filesystem::current_path();
  std::filesystem::create_directories(p_Directory / "config");
  std::filesystem::create_directories(p_Directory / "media" / "pipeline_caches");
  std::filesystem::copy_file(data / "config" / "default.resource_pool_config.json",
                             p_Directory / "config" / "default.resource_pool_config.json");
  // The stream is a temporary, so it is flushed and closed at the end of this statement and the
  // settings are complete on disk before System::init runs.
  std::ofstream(p_Directory / "settings.vulkan.json")
      << R"({"validation_enabled": true, "slack_messages_disabled": true, "final_build": )"
      << (p_FinalBuild ? "true" : "false") << "}";
  std::filesystem::create_directories(p_Directory / "bin");
  std::filesystem::current_path(p_Directory / "bin");
}

// The description fields are written between createResource, which hands out the handle, and
// createInternalResources, which builds the Vulkan buffer from them. Creating the internal
// resources first would use a description without this type and size.
Ref createStaticBuffer(const char* p_Name)
{
  const Ref buffer = Resources::Buffer::createResource(Name(p_Name));
  SOA_RES(Resources::Buffer, descBufferType, buffer) = 4u;
  SOA_RES(Resources::Buffer, descSizeInBytes, buffer) = 256u;
  Resources::RefList list(1u, buffer);
  Resources::Buffer::createInternalResources(list);
  return buffer;
}

// Appends the name of each type that still has active handles and derives the result from the
// text, so p_Names has to be empty on entry. With one live Camera it becomes "Camera " and the
// function returns true.
bool anyResourceAlive(std::string& p_Names)
{
  for (const Resources::ResourceTypeEntry& entry : System::ms_ResourceTypeEntries)
  {
    if (entry.activeRefs != nullptr && !entry.activeRefs->empty())
      p_Names += std::string(Foundation::NameTable::getString(entry.typeName)) + " ";
  }
  return !p_Names.empty();
}

// init, a few built-in resources, shutdown: returns the number of failed checks.
int runInitAndShutdown(bool p_FinalBuild)
{
  // Both variables have to be in the environment before System::init, when the Vulkan loader looks
  // for its driver. A driver already chosen by the caller is kept; otherwise Mesa's software
  // driver is used.
  setenv("TESSEL_HEADLESS", "1", 1);
  if (getenv("VK_ICD_FILENAMES") == nullptr)
    setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.json", 0);
  Tessel::Renderer::Testing::TemporaryDirectory directory("tessel-sysinit-gpu");
  prepareWorkingDirectory(directory.path(), p_FinalBuild);

  // Static so that the listener can reach it without a capture, and so that it outlives this
  // function: the listener is not removed here and may still be called while the process exits.
  static LogCounts s_Log;
  Logging::init();
  // Added before System::init, otherwise the build line and any validation message of the start-up
  // would be missed.
  Logging::addListener(
      [](uint8_t p_Level, const char* p_Text)
      {
        const std::string text = p_Text;
        std::lock_guard<std::mutex> lock(s_Log.mutex);
        if (text.find("[Vulkan Debug Layer]") != std::string::npos)
          s_Log.validation += text + "\n";
        if (text.find("ASSERT HIT") != std::string::npos)
          ++s_Log.assertions;
        if (text.find("Active Resources:") != std::string::npos)
          ++s_Log.activeResourceReports;
        if (text.find("Initializing as a *FINAL* build!") != std::string::npos)
          ++s_Log.finalLines;
        (void)p_Level;
      });

  ChildChecks checks;
  // Taken after Logging::init, so a thread started by the log would be in both counts and not look
  // like a leftover of the system.
  const size_t threadsBefore = threadCount();
  System::init(false, 3u);
  checks.check(System::ms_Initialized, "initialised");
  checks.check(Tessel::Renderer::SystemVulkan::isInitialized(), "Vulkan system up");
  checks.check(System::ms_ValidationContext == Foundation::String("After System Init."), "validation context");
  checks.check(System::ms_ResourceTypeEntries.size() == 22u, "22 registered types");
  checks.check(System::ms_RenderPassTypeRegistry.size() == 21u, "21 pass types");
  checks.check(System::Internal::g_SystemScheduler.isRunning(), "System scheduler running");
  // An upper bound, not an equality: the hardware limits the count as well. A machine with 2
  // hardware threads gets 1 worker although 3 are requested.
  checks.check(System::Internal::g_SystemScheduler.getWorkerCount() <= 3u, "worker count capped");
  checks.check(System::ms_ProfilingEnabled == !p_FinalBuild, "profiling switch");
  checks.check(System::ms_DeveloperReportsEnabled == !p_FinalBuild, "reports switch");
  checks.check(Tessel::Renderer::Networking::isOpen() == !p_FinalBuild, "remote-control link open in development");

  // The vegetation state the start-up creates: its mapped skinning buffer, presets, undo ring,
  // data directory and its update among the immediate tasks.
  namespace Vegetation = Tessel::Renderer::VegetationSystem;
  const Ref skinning = Vegetation::skinningBuffer;
  checks.check(skinning.isValid(), "vegetation skinning buffer created");
  // SOA_RES indexes the pool arrays with the handle, so an invalid one must not get that far. The
  // failed check above has already been counted.
  if (skinning.isValid())
  {
    checks.check(SOA_RES(Resources::Buffer, descSizeInBytes, skinning) == 29491200u, "skinning buffer size");
    checks.check(Resources::Buffer::getMappedMemory(skinning) != nullptr, "skinning buffer mapped");
  }
  checks.check(Vegetation::presets.size() == 6u, "six painting presets");
  checks.check(Vegetation::undoHistory.size() == 256u, "undo ring of 256 entries");
  checks.check(std::string(Vegetation::vegetationDataDirectory.c_str()) ==
                   std::string(Tessel::Renderer::Settings::ms_WorkingDirectory.c_str()) + "media/",
               "vegetation data directory");
  // Counted rather than searched for, so that a second registration of the same task fails too.
  size_t vegetationTasks = 0u;
  for (const Tessel::Renderer::TaskEntry& task : System::ms_ImmediateTasks)
    vegetationTasks += task.name == Name("VegetationSystem").m_Hash ? 1u : 0u;
  checks.check(vegetationTasks == 1u, "one vegetation update among the immediate tasks");

  // What the render process leaves behind: built-in resources, pending destructions.
  System::ms_StaticResources.push_back(createStaticBuffer("SysInitStaticBuffer"));
  // An invalid handle among the static resources: shutdown has to pass over it without an
  // assertion.
  System::ms_StaticResources.push_back(Ref());
  // No frame runs after this, so it is left to shutdown to work through the two queued
  // destructions. The camera goes in without internal resources, the buffer with them.
  System::queueDestruction(Resources::Camera::createResource(Name("SysInitCamera")));
  System::queueDestruction(createStaticBuffer("SysInitPendingBuffer"));

  System::shutdown();
  std::string alive;
  checks.check(!anyResourceAlive(alive), "live resources after shutdown: " + alive);
  checks.check(s_Log.activeResourceReports == 0u, "no active resources report");
  checks.check(s_Log.assertions == 0u, "no assertion");
  checks.check(s_Log.validation.empty(), "validation messages:\n" + s_Log.validation);
  checks.check(s_Log.finalLines == (p_FinalBuild ? 1u : 0u), "final build line");
  checks.check(!System::Internal::g_SystemScheduler.isRunning(), "System scheduler stopped");
  checks.check(!Resources::StaticMeshInstance::ms_TaskScheduler.isRunning(), "static mesh scheduler stopped");
  checks.check(!Tessel::Renderer::SystemVulkan::isInitialized(), "Vulkan system down");
  checks.check(!Tessel::Renderer::Networking::isOpen(), "remote-control link closed");
  checks.check(Tessel::Renderer::Statistics::getResourceCount(Name("(Vulkan) Buffer").m_Hash) == 0,
               "no Vulkan buffer counted");
  // Shutdown leaves the flag set. It therefore tells that init has run in this process, not that
  // the system is up.
  checks.check(System::ms_Initialized, "stays initialised");
  const size_t threadsAfter = threadCount();
  // Fewer threads than before are accepted; only an increase means that a scheduler or another
  // thread of the system survived.
  checks.check(threadsAfter <= threadsBefore, "threads before " + std::to_string(threadsBefore) + ", after " +
                                                  std::to_string(threadsAfter));
  return checks.failures;
}

// Looks at files and the environment only, so the parent process decides about skipping without
// creating a Vulkan instance of its own.
bool vulkanDeviceAvailable()
{
  return std::filesystem::exists("/usr/share/vulkan/icd.d/lvp_icd.json") || getenv("VK_ICD_FILENAMES") != nullptr;
}
} // namespace

TEST(SystemInitGpuTest, InitThenShutdownLeavesNothingLiveOrRunning)
{
  if (!vulkanDeviceAvailable())
    GTEST_SKIP() << "no Vulkan device";
  // In this style the child starts the test binary anew and runs this test up to EXPECT_EXIT,
  // instead of continuing from a bare fork, so it inherits no threads of the parent.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The number of failed checks becomes the exit code, so 0 means that all held. A child killed by
  // a signal fails as well, since it did not exit normally.
  EXPECT_EXIT(exit(runInitAndShutdown(false)), ::testing::ExitedWithCode(0), "");
}

// Same run with "final_build" set to true: the profiling, reports and remote-control checks flip,
// and the final build line must appear exactly once.
TEST(SystemInitGpuTest, FinalBuildStartsWithoutTheDevelopmentSwitches)
{
  if (!vulkanDeviceAvailable())
    GTEST_SKIP() << "no Vulkan device";
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exit(runInitAndShutdown(true)), ::testing::ExitedWithCode(0), "");
}
