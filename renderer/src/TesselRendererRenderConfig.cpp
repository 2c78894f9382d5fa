#include "TesselRendererRenderConfig.h"

#include "TesselRendererConfigFault.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselRendererUniformManager.h"
#include "TesselRendererVulkanState.h"

namespace Tessel::Renderer::System
{
Foundation::JsonDocument ms_RendererConfigDocument;
Foundation::Vector<uint16_t> ms_RenderWindows;
Foundation::Vector<uint32_t> ms_SwapchainNames;
Foundation::Vector<Resources::Ref> ms_ConfigImages;
Foundation::Vector<InitialImageLayout> ms_ConfigImageLayouts;
Foundation::Vector<InitialImageLayout> ms_InitialImageLayouts;

namespace
{
Foundation::String g_ConfigFault;

const char* configString(const Foundation::JsonValue& p_Object, const char* p_Key, const char* p_Default)
{
  const auto member = p_Object.FindMember(p_Key);
  return member != p_Object.MemberEnd() && member->value.IsString() ? member->value.GetString() : p_Default;
}

const Foundation::JsonValue* configMember(const Foundation::JsonValue& p_Object, const char* p_Key)
{
  if (!p_Object.IsObject())
    return nullptr;
  const auto member = p_Object.FindMember(p_Key);
  return member != p_Object.MemberEnd() ? &member->value : nullptr;
}

// Reads the file into the kept document; the previous one stays when it cannot be used, and
// p_Failure then says why.
bool readRendererConfigFile(const char* p_Path, Foundation::String& p_Failure)
{
  Foundation::JsonDocument document;
  if (Settings::Internal::loadJsonFile(p_Path, true, document, &p_Failure) != Settings::Internal::JsonFileResult::kOk ||
      !document.IsObject())
  {
    if (p_Failure.empty())
      p_Failure = Foundation::String("cannot read '") + p_Path + "': it is not a JSON object";
    Logging::logMessage(Logging::kError, "Failed to load/parse renderer config from file '%s'...", p_Path);
    return false;
  }
  ms_RendererConfigDocument.Swap(document);
  return true;
}

void createRenderWindow(const Foundation::JsonValue& p_Window)
{
  const char* title = configString(p_Window, "title", nullptr);
  const char* swapchainName = configString(p_Window, "swapchainName", nullptr);
  const Foundation::JsonValue* dimensions = configMember(p_Window, "dimensions");
  if (title == nullptr || swapchainName == nullptr || dimensions == nullptr || !dimensions->IsArray() ||
      dimensions->Size() < 2u || !(*dimensions)[0].IsUint() || !(*dimensions)[1].IsUint())
  {
    Logging::logMessage(Logging::kWarning,
                        "Render window without \"title\", \"swapchainName\" or two \"dimensions\", skipping...");
    return;
  }
  const VkExtent2D extent = {(*dimensions)[0].GetUint(), (*dimensions)[1].GetUint()};
  const char* modeText = configString(p_Window, "windowMode", nullptr);
  const uint8_t mode = modeText != nullptr ? findWindowMode(modeText) : 0u;
  const Foundation::JsonValue* display = configMember(p_Window, "displayIndex");
  const int32_t displayIndex = display != nullptr && display->IsUint() ? int32_t(display->GetUint()) : 0;

  const uint16_t window = SystemVulkan::createWindow(title, extent, WindowMode(mode), displayIndex);
  ms_RenderWindows.push_back(window);
  const Foundation::Name name(swapchainName);
  const bool created = SystemVulkan::createOrUpdateSwapchain(name.m_Hash, window);
  ms_SwapchainNames.push_back(name.m_Hash);
  // The first window's swap chain was just made with the current back-buffer size and vsync
  // switches, and the images of this load follow them too: a request raised before (a size set
  // before start-up) is answered. Left standing, the first surface check would rebuild the swap
  // chain and reload the configuration at whatever frame the wall clock reaches it, resetting
  // the instances' previous transforms and the passes' histories there.
  if (created && ms_RenderWindows.size() == 1u)
    Settings::setSwapchainUpdateRequired(false);
}

// The top-level keys the steps below read without a fallback of their own.
void checkTopLevelKeyTypes(const Foundation::JsonDocument& p_Document, const char* p_File)
{
  if (const Foundation::JsonValue* name = configMember(p_Document, "name"))
    if (!name->IsString())
      Settings::Internal::warnWrongType(p_File, "name", "a text", "''");
  if (const Foundation::JsonValue* clearColor = configMember(p_Document, "clearColor"))
  {
    bool numbers = clearColor->IsArray() && clearColor->Size() <= 4u;
    if (numbers)
      for (const Foundation::JsonValue& channel : clearColor->GetArray())
        numbers = numbers && channel.IsNumber();
    if (!numbers)
    {
      const glm::vec4 used = getConfiguredClearColor();
      char text[96];
      snprintf(text, sizeof(text), "[%g, %g, %g, %g]", double(used.r), double(used.g), double(used.b), double(used.a));
      Settings::Internal::warnWrongType(p_File, "clearColor", "an array of up to four numbers", text);
    }
  }
  const char* const arrays[] = {"renderWindows", "images", "renderSteps"};
  for (const char* key : arrays)
    if (const Foundation::JsonValue* value = configMember(p_Document, key))
      if (!value->IsArray())
        Settings::Internal::warnWrongType(p_File, key, "an array", "none");
}

// Every full-size image takes the back buffer's size: one the device cannot make would leave the
// passes without their targets.
void noteBackbufferAboveDeviceLimit()
{
  if (ms_VulkanDevice == VK_NULL_HANDLE)
    return;
  const glm::uvec2 size = Settings::getBackbufferSize();
  const uint32_t limit = ms_VulkanPhysicalDeviceProperties.limits.maxImageDimension2D;
  if (size.x <= limit && size.y <= limit)
    return;
  char text[160];
  snprintf(text, sizeof(text), "the back-buffer size %u x %u is above the device's limit of %u pixels per side", size.x,
           size.y, limit);
  noteConfigFault(text);
}

// Whether the build goes on after a part of it: always on a reload, only without a fault on the
// first start (which then gives up).
bool goesOn(bool p_StopAtFault)
{
  return !p_StopAtFault || g_ConfigFault.empty();
}

void buildRendererConfig(const char* p_File, bool p_StopAtFault)
{
  const Foundation::JsonDocument& document = ms_RendererConfigDocument;
  checkTopLevelKeyTypes(document, p_File);
  const char* name = document.IsObject() ? configString(document, "name", "") : "";
  Logging::logMessage(Logging::kInfo, "Loading renderer config '%s'...", name);

  // Without the key the uniform buffers of an earlier load stay.
  if (const Foundation::JsonValue* uniformBuffers = configMember(document, "uniformBuffers"))
    UniformManager::loadUniformBuffers(*uniformBuffers);
  if (!goesOn(p_StopAtFault))
    return;
  noteBackbufferAboveDeviceLimit();
  if (!goesOn(p_StopAtFault))
    return;
  if (const Foundation::JsonValue* windows = configMember(document, "renderWindows"))
    if (windows->IsArray())
      for (const Foundation::JsonValue& window : windows->GetArray())
        createRenderWindow(window);
  // Every image and pass is sized from the first window's swap chain.
  if (ms_RenderWindows.empty())
    noteConfigFault(Foundation::String("cannot use '") + p_File +
                    "': it has no render window with a \"title\", a \"swapchainName\" and two whole-number \"dimensions\"");
  if (!goesOn(p_StopAtFault))
    return;
  const uint32_t failedAllocations = Vulkan::getFailedGpuMemoryAllocationCount();
  if (const Foundation::JsonValue* images = configMember(document, "images"))
    createConfigImages(*images, p_File);
  if (Vulkan::getFailedGpuMemoryAllocationCount() != failedAllocations)
    noteConfigFault(Foundation::String("cannot use '") + p_File + "': the GPU memory for its images could not be allocated");
  if (!goesOn(p_StopAtFault))
    return;
  if (const Foundation::JsonValue* renderSteps = configMember(document, "renderSteps"))
    parseRenderSteps(*renderSteps, p_StopAtFault);
  if (Vulkan::getFailedGpuMemoryAllocationCount() != failedAllocations)
    noteConfigFault(Foundation::String("cannot use '") + p_File +
                    "': the GPU memory for the images and buffers of its render passes could not be allocated");
  if (!goesOn(p_StopAtFault))
    return;
  Settings::applyRenderPassSwitches();
}
} // namespace

void noteConfigFault(const Foundation::String& p_Reason)
{
  if (g_ConfigFault.empty())
    g_ConfigFault = p_Reason;
}

bool loadRendererConfig(const Foundation::String& p_FileName, Foundation::String* p_Failure)
{
  const Foundation::String path = Settings::ms_WorkingDirectory + "config/" + p_FileName.c_str();
  Foundation::String failure;
  const bool read = readRendererConfigFile(path.c_str(), failure);
  if (!read && p_Failure != nullptr)
    *p_Failure = failure;
  // Nothing was ever read: there is no configuration to rebuild, the caller decides.
  if (!read && !ms_RendererConfigDocument.IsObject())
    return false;

  Resources::ResourceManager::processPendingDestroys();
  unloadRendererConfig();
  if (SystemVulkan::isInitialized())
    SystemVulkan::flushAllFrames();

  g_ConfigFault.clear();
  const bool stopAtFault = p_Failure != nullptr;
  buildRendererConfig(path.c_str(), stopAtFault);
  if (stopAtFault && !g_ConfigFault.empty())
  {
    *p_Failure = g_ConfigFault;
    return false;
  }
  return read;
}
} // namespace Tessel::Renderer::System
