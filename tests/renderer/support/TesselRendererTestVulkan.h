#pragma once
// A small Vulkan set-up for GPU tests: instance (with the Khronos validation layer when it is
// installed), the lavapipe device, one queue and a command pool. It fills the back end's state
// (Tessel::Renderer::Vulkan) that the code under test reads.

#include <gtest/gtest.h>
#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::Renderer::Testing
{
class TestVulkanContext
{
public:
  // False (with the reason in failureReason) when no lavapipe device can be set up.
  bool create();
  void destroy();

  VkCommandBuffer allocateCommandBuffer();
  void freeCommandBuffer(VkCommandBuffer p_CommandBuffer);
  // Submits the command buffers in one batch and waits for the queue to finish them.
  bool submitAndWait(const std::vector<VkCommandBuffer>& p_CommandBuffers);

  // Errors the validation layer has reported since create, with their texts.
  uint32_t validationErrorCount() const { return m_ValidationErrors.load(); }
  std::vector<std::string> validationErrorMessages() const;
  bool validationLayerEnabled() const { return m_ValidationLayerEnabled; }

  std::string failureReason;

private:
  static VKAPI_ATTR VkBool32 VKAPI_CALL _onValidationMessage(VkDebugUtilsMessageSeverityFlagBitsEXT p_Severity,
                                                             VkDebugUtilsMessageTypeFlagsEXT p_Types,
                                                             const VkDebugUtilsMessengerCallbackDataEXT* p_Data,
                                                             void* p_UserData);
  bool _createInstance();
  bool _pickPhysicalDevice();
  bool _createDevice();

  VkInstance m_Instance = VK_NULL_HANDLE;
  VkDebugUtilsMessengerEXT m_Messenger = VK_NULL_HANDLE;
  VkPhysicalDevice m_PhysicalDevice = VK_NULL_HANDLE;
  VkDevice m_Device = VK_NULL_HANDLE;
  VkQueue m_Queue = VK_NULL_HANDLE;
  uint32_t m_QueueFamilyIndex = 0u;
  VkCommandPool m_CommandPool = VK_NULL_HANDLE;
  bool m_ValidationLayerEnabled = false;
  std::atomic<uint32_t> m_ValidationErrors{0u};
  std::vector<std::string> m_ErrorMessages;
};

// Base of the GPU test suites: one lavapipe context per suite, every test skipped with the
// reason when none can be had, and validation errors counted from each test's start.
class VulkanGpuTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    ms_Context = new TestVulkanContext();
    if (!ms_Context->create())
    {
      ms_SkipReason = ms_Context->failureReason;
      delete ms_Context;
      ms_Context = nullptr;
    }
  }
  static void TearDownTestSuite()
  {
    if (ms_Context != nullptr)
      ms_Context->destroy();
    delete ms_Context;
    ms_Context = nullptr;
  }

  // False (and the test skipped) without a context.
  bool beginGpuTest()
  {
    if (ms_Context == nullptr)
      return false;
    m_ErrorsBefore = ms_Context->validationErrorCount();
    return true;
  }
  void expectNoValidationErrors() const
  {
    EXPECT_EQ(ms_Context->validationErrorCount(), m_ErrorsBefore) << "the validation layer reported errors";
  }

  static inline TestVulkanContext* ms_Context = nullptr;
  static inline std::string ms_SkipReason;
  uint32_t m_ErrorsBefore = 0u;
};
} // namespace Tessel::Renderer::Testing
