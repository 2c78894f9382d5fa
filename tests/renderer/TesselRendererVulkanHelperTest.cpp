/*
 * Checks the small Vulkan helpers that need no graphics device: lookups from engine values to
 * Vulkan ones, the choices made at start-up and for the swapchain, and the text work behind debug
 * messages. Most tests run a table of inputs through one static function and compare the result.
 * Since many failures are reported in the log while a fallback value is returned, a log capture
 * placed before the calls is what tells a fallback from a real answer. Settings, object names,
 * counters and the debug context are shared by the whole process, so tests that change them also
 * put them back or remove their entries.
 */
#include "TesselRendererCommandBufferManagerVulkan.h"
#include "TesselRendererDebuggingVulkan.h"
#include "TesselRendererHelperVulkan.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystemVulkan.h"
#include "support/TesselRendererLogCapture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

using namespace Tessel::Renderer;

// The cases sample the mapped values from 0 to 42; none of them may report an error, including 0,
// which maps to the undefined format on purpose.
TEST(VulkanHelperTest, FormatTableMapsEveryValue)
{
  Testing::LogCapture log;
  const struct
  {
    uint8_t value;
    VkFormat expected;
  } cases[] = {
      {0u, VK_FORMAT_UNDEFINED},
      {1u, VK_FORMAT_B8G8R8A8_UINT},
      {2u, VK_FORMAT_B8G8R8A8_SINT},
      {4u, VK_FORMAT_R8G8B8A8_UINT},
      {5u, VK_FORMAT_R8G8B8A8_SINT},
      {7u, VK_FORMAT_R32G32B32A32_SFLOAT},
      {17u, VK_FORMAT_B10G11R11_UFLOAT_PACK32},
      {21u, VK_FORMAT_B8G8R8A8_UNORM},
      {26u, VK_FORMAT_BC7_UNORM_BLOCK},
      {27u, VK_FORMAT_R8G8B8A8_SRGB},
      {33u, VK_FORMAT_BC7_SRGB_BLOCK},
      {37u, VK_FORMAT_BC6H_SFLOAT_BLOCK},
      {38u, VK_FORMAT_D32_SFLOAT_S8_UINT},
      {42u, VK_FORMAT_D16_UNORM},
  };
  for (const auto& c : cases)
    EXPECT_EQ(getVkFormat(Format(c.value)), c.expected) << unsigned(c.value);
  EXPECT_EQ(log.count("Failed to map format"), 0u);
}

// 42 is the highest value mapped above, so 43 is the first one outside and 255 the largest a
// uint8_t can hold. The fallback is also the proper answer for value 7, so the log entry alone
// shows that the lookup failed.
TEST(VulkanHelperTest, FormatsOutsideTheTableReportAndFallBack)
{
  Testing::LogCapture log;
  for (const uint8_t value : {uint8_t(43u), uint8_t(200u), uint8_t(255u)})
    EXPECT_EQ(getVkFormat(Format(value)), VK_FORMAT_R32G32B32A32_SFLOAT) << unsigned(value);
  EXPECT_EQ(log.count("false && \"Failed to map format\"", Logging::kError), 3u);
}

TEST(VulkanHelperTest, BindingTypesMapToDescriptorTypes)
{
  Testing::LogCapture log;
  // The position in this array is the numeric value of the binding type, so the order has to
  // follow the enumeration.
  const VkDescriptorType expected[] = {
      VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER,         VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER_DYNAMIC, VK_DESCRIPTOR_TYPE_STORAGE_BUFFER,
      VK_DESCRIPTOR_TYPE_COMBINED_IMAGE_SAMPLER, VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE,         VK_DESCRIPTOR_TYPE_STORAGE_IMAGE,
      VK_DESCRIPTOR_TYPE_SAMPLER,
  };
  for (uint8_t i = 0u; i < 7u; ++i)
    EXPECT_EQ(Resources::getVkDescriptorType(Resources::BindingType(i)), expected[i]) << unsigned(i);
  EXPECT_EQ(log.count("Failed to map binding type"), 0u);
  // The first value past the table falls back to the uniform buffer, the same answer as for value
  // 0, and reports one error.
  EXPECT_EQ(Resources::getVkDescriptorType(Resources::BindingType(7u)), VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER);
  EXPECT_EQ(log.count("false && \"Failed to map binding type\"", Logging::kError), 1u);
}

TEST(VulkanHelperTest, ResultTextsNameTheCodes)
{
  Testing::LogCapture log;
  // The texts are compared exactly. VK_SUCCESS carries a trailing space, and the two codes that
  // Vulkan also knows under a KHR alias are printed with that suffix.
  const struct
  {
    VkResult result;
    const char* text;
  } cases[] = {
      {VK_SUCCESS, "VK_SUCCESS "},
      {VK_NOT_READY, "VK_NOT_READY"},
      {VK_INCOMPLETE, "VK_INCOMPLETE"},
      {VK_ERROR_OUT_OF_HOST_MEMORY, "VK_ERROR_OUT_OF_HOST_MEMORY"},
      {VK_ERROR_DEVICE_LOST, "VK_ERROR_DEVICE_LOST"},
      {VK_ERROR_FRAGMENTED_POOL, "VK_ERROR_FRAGMENTED_POOL"},
      {VK_ERROR_SURFACE_LOST_KHR, "VK_ERROR_SURFACE_LOST_KHR"},
      {VK_SUBOPTIMAL_KHR, "VK_SUBOPTIMAL_KHR"},
      {VK_ERROR_OUT_OF_DATE_KHR, "VK_ERROR_OUT_OF_DATE_KHR"},
      {VK_ERROR_INCOMPATIBLE_DISPLAY_KHR, "VK_ERROR_INCOMPATIBLE_DISPLAY_KHR"},
      {VK_ERROR_VALIDATION_FAILED_EXT, "VK_ERROR_VALIDATION_FAILED_EXT"},
      {VK_ERROR_INVALID_SHADER_NV, "VK_ERROR_INVALID_SHADER_NV"},
      {VK_ERROR_OUT_OF_POOL_MEMORY, "VK_ERROR_OUT_OF_POOL_MEMORY_KHR"},
      {VK_ERROR_INVALID_EXTERNAL_HANDLE, "VK_ERROR_INVALID_EXTERNAL_HANDLE_KHR"},
      {VK_ERROR_NOT_PERMITTED_EXT, "VK_ERROR_NOT_PERMITTED_EXT"},
  };
  for (const auto& c : cases)
    EXPECT_STREQ(System::getVkResultString(c.result), c.text) << int(c.result);
  // Ten letters and the trailing space make 11, which pins the space down a second time.
  EXPECT_EQ(strlen(System::getVkResultString(VK_SUCCESS)), 11u);
  EXPECT_EQ(log.count("Unknown VkResult"), 0u);

  // A code outside the table still yields a string and not null, so callers can print the result
  // without a test of their own.
  const char* unknown = System::getVkResultString(VkResult(-424242));
  ASSERT_NE(unknown, nullptr);
  EXPECT_EQ(log.count("false && \"Unknown VkResult\"", Logging::kError), 1u);
}

// The check is an expression that yields true on success, so callers can branch on it. An
// out-of-date swapchain counts as a failure here like other errors.
TEST(VulkanHelperTest, ResultCheckReportsFailuresOnly)
{
  Testing::LogCapture log;
  EXPECT_TRUE(TESSELR_VK_CHECK(VK_SUCCESS));
  EXPECT_EQ(log.count("Failed to execute Vulkan command"), 0u);
  EXPECT_FALSE(TESSELR_VK_CHECK(VK_ERROR_OUT_OF_DATE_KHR));
  // The message quotes the word 'result' and not the argument that was passed; the code's name
  // follows in the part checked next.
  EXPECT_EQ(log.count("Failed to execute Vulkan command 'result'", Logging::kRenderError), 1u);
  EXPECT_EQ(log.count("returned: 'VK_ERROR_OUT_OF_DATE_KHR'"), 1u);
}

TEST(VulkanDeviceChoiceTest, PicksHintedThenDiscreteThenFirstDevice)
{
  Testing::LogCapture log;
  constexpr VkPhysicalDeviceType kIntegrated = VK_PHYSICAL_DEVICE_TYPE_INTEGRATED_GPU;
  constexpr VkPhysicalDeviceType kDiscrete = VK_PHYSICAL_DEVICE_TYPE_DISCRETE_GPU;
  constexpr VkPhysicalDeviceType kCpu = VK_PHYSICAL_DEVICE_TYPE_CPU;
  // 0xFFFFFFFF as the hint means no wish. A hint below the count wins even over a discrete device,
  // while 2 with two devices is out of range and is ignored, so the discrete device at 1 is taken.
  const struct
  {
    const char* label;
    VkPhysicalDeviceType types[2];
    uint32_t count;
    uint32_t hint;
    uint32_t chosen;
    uint32_t writtenBack;
  } cases[] = {
      {"integrated and discrete", {kIntegrated, kDiscrete}, 2u, 0xFFFFFFFFu, 1u, 1u},
      {"two discrete", {kDiscrete, kDiscrete}, 2u, 0xFFFFFFFFu, 0u, 0u},
      {"no discrete", {kCpu, kIntegrated}, 2u, 0xFFFFFFFFu, 0u, 0xFFFFFFFFu},
      {"hint names integrated", {kIntegrated, kDiscrete}, 2u, 0u, 0u, 0u},
      {"hint equal to count", {kIntegrated, kDiscrete}, 2u, 2u, 1u, 1u},
  };
  for (const auto& c : cases)
  {
    // Starts at 0 so that the case without a discrete device, which expects 0xFFFFFFFF, fails if
    // nothing is written. In that case device 0 is used but not recorded as a choice.
    uint32_t writtenBack = 0u;
    EXPECT_EQ(SystemVulkan::choosePhysicalDevice(c.types, c.count, c.hint, &writtenBack), c.chosen) << c.label;
    EXPECT_EQ(writtenBack, c.writtenBack) << c.label;
  }
  // One case alone is decided by its hint, so the line may appear just once over the whole table.
  EXPECT_EQ(log.count("Using device with id 0 selected via settings!"), 1u);
}

TEST(VulkanDeviceChoiceTest, QueueFamiliesSplitGraphicsAndTransfer)
{
  constexpr VkQueueFlags kAll = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT;
  // 0xFFFFFFFF stands for no such family. A single family that can do everything serves graphics
  // and leaves transfer unset, and a second full family becomes the transfer family. A family that
  // lists compute alone is not taken for transfers.
  const struct
  {
    const char* label;
    VkQueueFlags flags[2];
    uint32_t count;
    uint32_t graphics;
    uint32_t transfer;
  } cases[] = {
      {"one family for all", {kAll, 0u}, 1u, 0u, 0xFFFFFFFFu},
      {"transfer only first", {VK_QUEUE_TRANSFER_BIT, kAll}, 2u, 1u, 0u},
      {"two full families", {kAll, kAll}, 2u, 0u, 1u},
      {"no graphics", {VK_QUEUE_COMPUTE_BIT, VK_QUEUE_TRANSFER_BIT}, 2u, 0xFFFFFFFFu, 1u},
  };
  for (const auto& c : cases)
  {
    // Two entries are filled in even when the count is 1; the count decides how many the function
    // looks at.
    VkQueueFamilyProperties families[2] = {};
    families[0].queueFlags = c.flags[0];
    families[1].queueFlags = c.flags[1];
    // Both outputs start at 0, a valid family index, so the function has to write the missing
    // value itself for the cases that expect it.
    uint32_t graphics = 0u;
    uint32_t transfer = 0u;
    SystemVulkan::chooseQueueFamilies(families, c.count, &graphics, &transfer);
    EXPECT_EQ(graphics, c.graphics) << c.label;
    EXPECT_EQ(transfer, c.transfer) << c.label;
  }
}

// The start-up log names each chosen family as the walk over the families meets it.
TEST(VulkanDeviceChoiceTest, RendererBaseLetterTheQueueFamilyLinesFollowTheFamiliesOrder)
{
  constexpr VkQueueFlags kAll = VK_QUEUE_GRAPHICS_BIT | VK_QUEUE_COMPUTE_BIT | VK_QUEUE_TRANSFER_BIT;
  // The expected lines are in order of family index, so the transfer line comes first when family
  // 0 is the transfer family. A family that was not found gets no line.
  const struct
  {
    const char* label;
    VkQueueFlags flags[2];
    uint32_t count;
    std::vector<std::string> lines;
  } cases[] = {
      {"one family for all", {kAll, 0u}, 1u, {"Using queue #0 for graphics and compute..."}},
      {"transfer only first", {VK_QUEUE_TRANSFER_BIT, kAll}, 2u,
       {"Using queue #0 for transfers..", "Using queue #1 for graphics and compute..."}},
      {"two full families", {kAll, kAll}, 2u,
       {"Using queue #0 for graphics and compute...", "Using queue #1 for transfers.."}},
      {"no graphics", {VK_QUEUE_COMPUTE_BIT, VK_QUEUE_TRANSFER_BIT}, 2u, {"Using queue #1 for transfers.."}},
  };
  for (const auto& c : cases)
  {
    // A fresh capture per case keeps lines of the previous case out of the comparison.
    Testing::LogCapture log;
    VkQueueFamilyProperties families[2] = {};
    families[0].queueFlags = c.flags[0];
    families[1].queueFlags = c.flags[1];
    uint32_t graphics = 0u;
    uint32_t transfer = 0u;
    SystemVulkan::chooseQueueFamilies(families, c.count, &graphics, &transfer);
    std::vector<std::string> seen;
    // Other messages may be logged too, so just the queue lines are collected, cut to start at the
    // fixed words so that a prefix does not matter.
    for (const Testing::LogCapture::Line& line : log.lines())
      if (line.text.find("Using queue #") != std::string::npos)
      {
        EXPECT_EQ(line.level, Logging::kInfo) << c.label;
        seen.push_back(line.text.substr(line.text.find("Using queue #")));
      }
    // Comparing whole vectors checks the order and the number of lines as well as their text.
    EXPECT_EQ(seen, c.lines) << c.label;
  }
}

// SDL that cannot start its video (no such driver here) is reported, and the start-up goes on
// without it: nothing is left running that the shutdown would have to stop.
TEST(VulkanStartUpTest, RendererBaseLetterSdlThatDoesNotStartIsReported)
{
  const char* driverBefore = getenv("SDL_VIDEODRIVER");
  // The value is copied before setenv runs, because that call may change or invalidate the string
  // getenv returned.
  const std::string keptDriver = driverBefore != nullptr ? driverBefore : "";
  // The variable outranks the offscreen hint a headless start gives.
  setenv("SDL_VIDEODRIVER", "tessel_no_such_video_driver", 1);
  Testing::LogCapture log;
  SystemVulkan::_initializeSdl();
  EXPECT_EQ(log.count("sdlResult == 0u && \"Failed to init. SDL\"", Logging::kError), 1u);
  // The second count shows that the failed start is the sole assertion: the steps after it must
  // not trip over the missing video system.
  EXPECT_EQ(log.count("ASSERT HIT", Logging::kError), 1u);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
  // Restores the variable, or removes it if it was not set, so that later tests that start SDL do
  // not inherit the bogus driver.
  if (driverBefore != nullptr)
    setenv("SDL_VIDEODRIVER", keptDriver.c_str(), 1);
  else
    unsetenv("SDL_VIDEODRIVER");
}

// SDL's start leaves SIGINT and SIGTERM as they were (the default, or ignored when a shell
// started the process in the background): its own handlers would turn a quit signal into an
// event no headless run reads, and the run would go on.
TEST(VulkanStartUpTest, SdlLeavesTheQuitSignalsToTheProgram)
{
  // The handlers are recorded before SDL starts and compared afterwards, so the test does not
  // depend on how the process was launched. sigaction with a null new action just reads the
  // current one.
  const int signals[] = {SIGINT, SIGTERM};
  struct sigaction before[std::size(signals)] = {};
  for (size_t i = 0u; i < std::size(signals); ++i)
    ASSERT_EQ(sigaction(signals[i], nullptr, &before[i]), 0);
  SystemVulkan::_initializeSdl();
  // Without running events SDL would have had no reason to install handlers, and the comparison
  // below would prove nothing.
  ASSERT_NE(SDL_WasInit(SDL_INIT_EVENTS), 0u);
  for (size_t i = 0u; i < std::size(signals); ++i)
  {
    struct sigaction action = {};
    ASSERT_EQ(sigaction(signals[i], nullptr, &action), 0);
    EXPECT_EQ(action.sa_handler, before[i].sa_handler) << "signal " << signals[i];
  }
  SystemVulkan::destroy();
}

// A transfer asked for from a worker thread is reported in the manager's words; before the
// pools exist the thread has no pool either, and no command buffer is handed out.
TEST(VulkanStartUpTest, RendererBaseLetterATransferFromAWorkerThreadIsReported)
{
  // The second error depends on there being no pools, so this precondition is checked first; a
  // test that left pools behind would otherwise give a confusing failure.
  ASSERT_EQ(CommandBufferManagerVulkan::getThreadPoolCount(), 0u);
  Testing::LogCapture log;
  // Thread 1 with the transfer hint breaks the rule that transfers belong to thread 0. The call
  // goes on after reporting that, finds no pool, reports again and returns the invalid entry,
  // hence two assertions in total.
  EXPECT_EQ(CommandBufferManagerVulkan::allocateSecondaryCommandBuffer(1u, DeviceQueueHint::kImmediateTransfer),
            CommandBufferManagerVulkan::kInvalidEntry);
  EXPECT_EQ(log.count("ASSERT HIT: 'p_DeviceQueueHint != DeviceQueueHint::kImmediateTransfer || p_ThreadId == 0u && "
                      "\"Transfers are not supported from multiple threads\"'",
                      Logging::kError),
            1u);
  EXPECT_EQ(log.count("No command pool for this thread", Logging::kError), 1u);
  EXPECT_EQ(log.count("ASSERT HIT", Logging::kError), 2u);
}

// Turns validation on for the test, since object names are stored only with that flag set, and
// restores the settings afterwards.
class VulkanDebuggingTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The flags are saved before the change; TearDown writes them back as a whole, so a test may
    // alter them freely.
    m_Flags = Settings::getFlags();
    Settings::setFlags(uint8_t(m_Flags | Settings::kValidationEnabled));
  }
  void TearDown() override
  {
    // Names are kept in a table that outlives the fixture. Without the removal, a later test would
    // find 0x1a2b named and see different text.
    DebuggingVulkan::removeObjectName(0x1a2bu);
    Settings::setFlags(m_Flags);
  }
  Testing::LogCapture m_Log;
  uint8_t m_Flags = 0u;
};

TEST_F(VulkanDebuggingTest, HandlesInMessagesGetTheirNames)
{
  DebuggingVulkan::setObjectName(0x1a2bu, Foundation::Name("Vertices"));
  // A handle is the text from "0x" up to the next space, so a comma directly behind it ends up
  // inside the brackets: "0x1a2b," becomes "Vertices (0x1a2b,)". A handle at the very end has no
  // space behind it and stays as it is, as does a 0 without the x.
  const struct
  {
    const char* input;
    const char* output;
  } cases[] = {
      {"Object 0: handle = 0x1a2b, type = VK_OBJECT_TYPE_BUFFER",
       "Object 0: handle = Vertices (0x1a2b,) type = VK_OBJECT_TYPE_BUFFER"},
      {"count 100, size 0", "count 100, size 0"},
      {"x0 and 0y", "x0 and 0y"},
      {"handle 0x99 is here", "handle Unknown Object (0x99) is here"},
      {"ends in 0x1a2b", "ends in 0x1a2b"},
      {"0", "0"},
  };
  for (const auto& c : cases)
  {
    char output[DebuggingVulkan::kMessageBufferSize];
    DebuggingVulkan::_resolveObjectHandles(c.input, output, sizeof(output));
    EXPECT_STREQ(output, c.output) << c.input;
  }
}

// No name is set in this test, so a short handle grows from "0x1a2b" to "Unknown Object (0x1a2b)",
// and more than 4000 characters of input expand far past the output buffer.
TEST_F(VulkanDebuggingTest, LongTextsAndTokensStayInsideTheBuffers)
{
  // Every handle grows the text; the output must stop at its buffer.
  std::string text;
  while (text.size() < 4000u)
    text += "0x1a2b ";
  text += "0x123456789abcdef0123456789 tail";
  char output[64];
  // The fill makes a write behind the allowed size visible, since the function is told of 56 bytes
  // while the array has 64.
  memset(output, 'Z', sizeof(output));
  char guard[16];
  memset(guard, 'G', sizeof(guard));
  DebuggingVulkan::_resolveObjectHandles(text.c_str(), output, sizeof(output) - 8u);
  // 56 bytes hold 55 characters and the terminator, so the output is cut but still a valid string,
  // and the last byte of the array keeps its fill.
  EXPECT_EQ(strlen(output), sizeof(output) - 9u);
  EXPECT_EQ(output[sizeof(output) - 1u], 'Z');

  char large[DebuggingVulkan::kMessageBufferSize];
  // The token is cut to 18 characters, "0x" and 16 digits, which is as much as a 64-bit handle can
  // need; the remaining digits are dropped and the text behind the token goes on.
  DebuggingVulkan::_resolveObjectHandles("a 0x123456789abcdef0123456789 b", large, sizeof(large));
  EXPECT_STREQ(large, "a Unknown Object (0x123456789abcdef0) b");
}

TEST_F(VulkanDebuggingTest, CallbackLogsLevelObjectAndContext)
{
  DebuggingVulkan::setObjectName(0x1a2bu, Foundation::Name("Vertices"));
  DebuggingVulkan::setDebugContext("GBuffer");
  // The structure names its object by handle alone; the name in the log line comes from the one
  // set above for the same handle.
  VkDebugUtilsObjectNameInfoEXT object = {};
  object.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT;
  object.objectHandle = 0x1a2bu;
  VkDebugUtilsMessengerCallbackDataEXT data = {};
  data.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CALLBACK_DATA_EXT;
  data.pMessageIdName = "VUID-Test";
  data.messageIdNumber = 7;
  data.pMessage = "bad use of 0x1a2b here";
  data.objectCount = 1u;
  data.pObjects = &object;
  // VK_FALSE tells Vulkan not to abort the call that caused the message, so the callback reports
  // and the program goes on.
  EXPECT_EQ(DebuggingVulkan::debugUtilsMessengerCallback(VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT,
                                                         VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT, &data, nullptr),
            VK_FALSE);
  // The name appears twice by different routes: once from the object list and once from the handle
  // found inside the message text.
  EXPECT_EQ(m_Log.count("[Context: GBuffer] [Object: Vertices] [Error Level: ERROR/VALIDATION] [Layer Prefix: VUID-Test] "
                        "[Msg Code: 7]: bad use of Vertices (0x1a2b) here",
                        Logging::kError),
            1u);

  // A warning without objects and a null identifier name; a message far beyond the buffer.
  const std::string huge(5000u, 'm');
  // Count and pointer are cleared together, as the structure requires a valid array when the count
  // is not zero.
  data.objectCount = 0u;
  data.pObjects = nullptr;
  data.pMessageIdName = nullptr;
  data.pMessage = huge.c_str();
  DebuggingVulkan::debugUtilsMessengerCallback(VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT,
                                               VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT, &data, nullptr);
  // A missing identifier is printed as the word null, and the head of the line must survive
  // although the message is longer than the buffer.
  EXPECT_EQ(m_Log.count("[Error Level: WARNING] [Layer Prefix: null]", Logging::kWarning), 1u);
  // The context is static and TearDown does not touch it, so it is set back here to keep "GBuffer"
  // out of later messages.
  DebuggingVulkan::setDebugContext("Unknown");
}

// Three creations and one destruction leave 2 current objects, while the highest count stays at 3.
TEST_F(VulkanDebuggingTest, CountersFollowCreationAndDestruction)
{
  const char* category = "(Vulkan) TestPool";
  for (int i = 0; i < 3; ++i)
    DebuggingVulkan::countObjectCreated(category);
  DebuggingVulkan::countObjectDestroyed(category);
  // This is a reference into the table, so both values have to be read before the entry is erased
  // at the end.
  const Statistics::ResourceCounter& counter = Statistics::ms_TypeCounters[Foundation::Name(category).m_Hash];
  EXPECT_EQ(counter.current, 2);
  EXPECT_EQ(counter.highest, 3);
  // The counters live for the process: drop this test's own kind, so a repeat counts anew.
  Statistics::ms_TypeCounters.erase(Foundation::Name(category).m_Hash);
}

TEST_F(VulkanDebuggingTest, NoNamesWithoutValidation)
{
  // Clearing the flag undoes what SetUp did, and the name given next must then not be stored: the
  // lookup answers with the text for unknown handles.
  Settings::setFlags(uint8_t(m_Flags & ~Settings::kValidationEnabled));
  DebuggingVulkan::setObjectName(0x77u, Foundation::Name("Hidden"));
  EXPECT_STREQ(DebuggingVulkan::lookupObjectName(0x77u).c_str(), "Unknown Object");
}

TEST(VulkanSwapchainChoiceTest, PresentModeFollowsTheVsyncSettings)
{
  Testing::LogCapture log;
  const VkPresentModeKHR fifoOnly[] = {VK_PRESENT_MODE_FIFO_KHR};
  const VkPresentModeKHR all[] = {VK_PRESENT_MODE_IMMEDIATE_KHR, VK_PRESENT_MODE_FIFO_KHR, VK_PRESENT_MODE_FIFO_RELAXED_KHR};
  // Adaptive matters just when vsync is on. Where the wanted mode is missing from the list, or the
  // list is empty, FIFO is the answer, the mode Vulkan guarantees for presentation.
  const struct
  {
    bool vsync;
    bool adaptive;
    const VkPresentModeKHR* supported;
    uint32_t count;
    VkPresentModeKHR expected;
  } cases[] = {
      {false, false, all, 3u, VK_PRESENT_MODE_IMMEDIATE_KHR},
      {false, true, all, 3u, VK_PRESENT_MODE_IMMEDIATE_KHR},
      {true, true, all, 3u, VK_PRESENT_MODE_FIFO_RELAXED_KHR},
      {true, false, all, 3u, VK_PRESENT_MODE_FIFO_KHR},
      {true, true, fifoOnly, 1u, VK_PRESENT_MODE_FIFO_KHR},
      {false, false, fifoOnly, 1u, VK_PRESENT_MODE_FIFO_KHR},
      {false, false, nullptr, 0u, VK_PRESENT_MODE_FIFO_KHR},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SystemVulkan::choosePresentMode(c.vsync, c.adaptive, c.supported, c.count), c.expected)
        << c.vsync << c.adaptive << c.count;
  // The log prints the mode as a number, and FIFO is 2. Four cases end in FIFO but three such
  // lines are expected, so a change to the logging or to the table has to adjust these counts too.
  EXPECT_EQ(log.count("Using present mode '2'"), 3u);
  EXPECT_EQ(log.count("Selected present mode is not supported, falling back to FIFO mode...", Logging::kWarning), 1u);

  // Pairs of the requested count and the expected one: 2 and 3 are kept, while 0 and 8 both become
  // 3.
  const uint32_t imageCounts[][2] = {{0u, 3u}, {2u, 2u}, {3u, 3u}, {8u, 3u}};
  for (const auto& c : imageCounts)
    EXPECT_EQ(SystemVulkan::chooseImageCount(c[0]), c[1]) << c[0];
}
