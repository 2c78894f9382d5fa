#pragma once
// Base of the GPU test suites that bring the Vulkan system up as the render system does: on
// lavapipe, with validation on, in a working directory of the suite's own. The settings the
// start-up changes are restored at tear-down; a suite that keeps more state cleans it up in its
// own TearDown before calling this one's.

#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatesVulkan.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererVulkanState.h"
#include "TesselRendererLogCapture.h"
#include "TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace Tessel::Renderer::Testing
{
class SystemVulkanFixture : public ::testing::Test
{
protected:
  explicit SystemVulkanFixture(const char* p_DirectoryName) : m_Directory(p_DirectoryName) {}

  void SetUp() override
  {
    if (getenv("VK_ICD_FILENAMES") == nullptr)
      setenv("VK_ICD_FILENAMES", "/usr/share/vulkan/icd.d/lvp_icd.json", 0);
    Memory::initFrameAllocator();
    m_PreviousFlags = Settings::getFlags();
    m_PreviousWorkingDirectory = Settings::ms_WorkingDirectory.c_str();
    Settings::setFlags(uint8_t(m_PreviousFlags | Settings::kValidationEnabled));
    std::filesystem::create_directories(m_Directory.path() / "media" / "pipeline_caches");
    Settings::setWorkingDirectory((m_Directory.path().string() + "/").c_str());
  }

  void TearDown() override
  {
    if (m_Started)
      stop();
    Settings::setWorkingDirectory(m_PreviousWorkingDirectory.c_str());
    Settings::setFlags(m_PreviousFlags);
  }

  // False when no Vulkan device can be had.
  bool start(uint32_t p_WorkerThreads = 0u)
  {
    if (!SystemVulkan::initialize())
      return false;
    m_Started = true;
    Memory::GpuMemoryManagerVulkan::initialize();
    StatesVulkan::initialize();
    CommandBufferManagerVulkan::initialize(p_WorkerThreads);
    System::ms_FrameBufferIndex = 0u;
    return true;
  }

  void stop()
  {
    SystemVulkan::shutdown();
    SystemVulkan::destroy();
    m_Started = false;
  }

  // Ends the frame as the render system does: submit, then the next buffering index.
  void endFrame()
  {
    SystemVulkan::submitAndPresent();
    ++m_FrameCounter;
    System::ms_FrameBufferIndex = m_FrameCounter % System::ms_MultiBufferingBufferCount;
  }

  // Once the frames are done, the Vulkan objects of every image that has them.
  static void destroyCreatedImages()
  {
    SystemVulkan::waitForAllFrames();
    Resources::RefList created;
    for (const Resources::Ref ref : Resources::Image::ms_ActiveRefs)
      if (Resources::Image::areInternalResourcesCreated(ref))
        created.push_back(ref);
    Resources::Image::destroyInternalResources(created);
  }

  size_t validationMessages() const { return m_Log.count("[Vulkan Debug Layer]"); }

  LogCapture m_Log;
  TemporaryDirectory m_Directory;
  std::string m_PreviousWorkingDirectory;
  uint8_t m_PreviousFlags = 0u;
  bool m_Started = false;
  uint32_t m_FrameCounter = 0u;
};

// For suites whose every test runs on the started system: skipped without a device, and failed
// when the validation layer reported anything up to the system's shutdown.
class StartedSystemVulkanFixture : public SystemVulkanFixture
{
protected:
  using SystemVulkanFixture::SystemVulkanFixture;

  // What the suite sets up on the started system, and gives up again before it stops.
  virtual void setUpOnSystem() {}
  virtual void tearDownOnSystem() {}

  void SetUp() override
  {
    SystemVulkanFixture::SetUp();
    if (!start())
      GTEST_SKIP() << "no Vulkan device";
    setUpOnSystem();
  }

  void TearDown() override
  {
    const bool started = m_Started;
    if (started)
      tearDownOnSystem();
    SystemVulkanFixture::TearDown();
    if (started)
    {
      EXPECT_EQ(validationMessages(), 0u);
    }
  }
};
} // namespace Tessel::Renderer::Testing
