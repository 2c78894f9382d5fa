/*
 * Routes Vulkan's debug messages to the renderer's log and keeps a table from object handles to
 * name hashes. The callback formats a message together with the current context, has the handles
 * in the text replaced by names, and logs the result. Names and context each have their own mutex,
 * because Vulkan may call back on whichever thread made the triggering call. Both are stored only
 * while validation is enabled; the object counters run regardless.
 */
#include "TesselRendererDebuggingVulkan.h"

#include "TesselRendererLogging.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSettings.h"
#include "TesselRendererVulkanState.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Tessel::Renderer::DebuggingVulkan
{
VkDebugUtilsMessengerEXT ms_DebugUtilsMessenger = VK_NULL_HANDLE;
// Stores the hash of each name, not its text; guarded by namesMutex().
Foundation::HashMap<uint64_t, uint32_t> g_VulkanObjectNames;

namespace
{
// Extension functions have to be fetched through the instance, so both pointers are null until
// createDebugUtilsMessenger has run.
PFN_vkCreateDebugUtilsMessengerEXT g_CreateDebugUtilsMessenger = nullptr;
PFN_vkDestroyDebugUtilsMessengerEXT g_DestroyDebugUtilsMessenger = nullptr;

std::mutex& namesMutex()
{
  static std::mutex mutex;
  return mutex;
}

std::mutex& contextMutex()
{
  static std::mutex mutex;
  return mutex;
}

// Callers must hold contextMutex() for as long as they use the returned reference.
Foundation::String& debugContext()
{
  static Foundation::String context("Unknown");
  return context;
}

bool validationEnabled()
{
  return (Settings::getFlags() & Settings::kValidationEnabled) != 0u;
}

// Appends as much of the text as fits; the output stays terminated.
void appendBounded(char* p_Output, size_t p_OutputSize, size_t& p_Length, const char* p_Text, size_t p_TextLength)
{
  if (p_OutputSize == 0u)
    return;
  // One byte stays reserved for the terminator: with a size of 8 and a length of 5 there is room
  // for 2, so "abc" is cut to "ab".
  const size_t room = p_OutputSize - 1u - p_Length;
  const size_t count = p_TextLength < room ? p_TextLength : room;
  memcpy(p_Output + p_Length, p_Text, count);
  p_Length += count;
  p_Output[p_Length] = '\0';
}

void appendBounded(char* p_Output, size_t p_OutputSize, size_t& p_Length, const char* p_Text)
{
  appendBounded(p_Output, p_OutputSize, p_Length, p_Text, strlen(p_Text));
}
} // namespace

VkDebugUtilsMessengerCreateInfoEXT getDefaultMessengerCreateInfo()
{
  VkDebugUtilsMessengerCreateInfoEXT createInfo = {};
  createInfo.sType = VK_STRUCTURE_TYPE_DEBUG_UTILS_MESSENGER_CREATE_INFO_EXT;
  createInfo.messageSeverity = VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT;
  createInfo.messageType = VK_DEBUG_UTILS_MESSAGE_TYPE_GENERAL_BIT_EXT | VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT;
  createInfo.pfnUserCallback = &debugUtilsMessengerCallback;
  return createInfo;
}

// Needs a live instance. A null p_CreateInfo selects the default, which asks for warnings and
// errors only. If the instance does not offer the extension, the entry point is null and no
// messenger is created.
void createDebugUtilsMessenger(const VkDebugUtilsMessengerCreateInfoEXT* p_CreateInfo)
{
  g_CreateDebugUtilsMessenger = reinterpret_cast<PFN_vkCreateDebugUtilsMessengerEXT>(
      vkGetInstanceProcAddr(System::ms_VulkanInstance, "vkCreateDebugUtilsMessengerEXT"));
  g_DestroyDebugUtilsMessenger = reinterpret_cast<PFN_vkDestroyDebugUtilsMessengerEXT>(
      vkGetInstanceProcAddr(System::ms_VulkanInstance, "vkDestroyDebugUtilsMessengerEXT"));
  const VkDebugUtilsMessengerCreateInfoEXT createInfo =
      p_CreateInfo != nullptr ? *p_CreateInfo : getDefaultMessengerCreateInfo();
  if (g_CreateDebugUtilsMessenger == nullptr)
    return;
  TESSELR_VK_CHECK(g_CreateDebugUtilsMessenger(System::ms_VulkanInstance, &createInfo, Vulkan::allocationCallbacks,
                                               &ms_DebugUtilsMessenger));
}

// Has to run before the instance is destroyed. The pointers were fetched for that instance, so
// they are cleared with the messenger, and a second call does nothing.
void destroyDebugUtilsMessenger()
{
  if (g_DestroyDebugUtilsMessenger != nullptr && ms_DebugUtilsMessenger != VK_NULL_HANDLE)
    g_DestroyDebugUtilsMessenger(System::ms_VulkanInstance, ms_DebugUtilsMessenger, Vulkan::allocationCallbacks);
  ms_DebugUtilsMessenger = VK_NULL_HANDLE;
  g_CreateDebugUtilsMessenger = nullptr;
  g_DestroyDebugUtilsMessenger = nullptr;
}

void loadDebugMarkerFunctions()
{
  Vulkan::fetchDebugMarkerEntryPoints();
}

Foundation::Name lookupObjectName(uint64_t p_Handle)
{
  uint32_t hash = 0u;
  bool found = false;
  {
    // The lock covers just the table lookup; the Name objects are built after it is released.
    std::lock_guard<std::mutex> lock(namesMutex());
    const auto entry = g_VulkanObjectNames.find(p_Handle);
    found = entry != g_VulkanObjectNames.end();
    if (found)
      hash = entry->second;
  }
  if (!found)
    return Foundation::Name("Unknown Object");
  // Entering the text again keeps "<unknown_name>" readable in the log for hashes without one.
  return Foundation::Name(Foundation::Name(uint32_t(hash)).c_str());
}

// Copies p_Text and expands each hexadecimal token that is ended by a space: if handle 0x1f is
// named Buf, "bind 0x1f now" becomes "bind Buf (0x1f) now". A token that runs to the end of the
// text is copied without a name. Output that does not fit is cut but stays terminated.
void _resolveObjectHandles(const char* p_Text, char* p_Output, size_t p_OutputSize)
{
  if (p_OutputSize == 0u)
    return;
  size_t length = 0u;
  p_Output[0] = '\0';
  constexpr size_t kTokenDigits = 16u;
  char token[2u + kTokenDigits + 1u] = "0x";
  size_t tokenLength = 0u;
  bool inToken = false;
  // A '0' is held back until the next character shows whether it starts "0x". In "10 " the zero is
  // written only when the space arrives.
  bool heldZero = false;
  for (const char* c = p_Text; *c != '\0'; ++c)
  {
    if (inToken)
    {
      if (*c == ' ')
      {
        token[2u + tokenLength] = '\0';
        // Base 0 lets strtoll recognize the "0x" prefix kept at the front of the token.
        const uint64_t handle = uint64_t(strtoll(token, nullptr, 0));
        const Foundation::Name name = lookupObjectName(handle);
        appendBounded(p_Output, p_OutputSize, length, name.c_str());
        appendBounded(p_Output, p_OutputSize, length, " (");
        appendBounded(p_Output, p_OutputSize, length, token);
        appendBounded(p_Output, p_OutputSize, length, ") ");
        inToken = false;
        tokenLength = 0u;
      }
      else if (tokenLength < kTokenDigits)
      {
        token[2u + tokenLength++] = *c;
      }
      // Characters past the sixteen digits of a 64-bit handle are dropped.
      continue;
    }
    if (heldZero && *c == 'x')
    {
      heldZero = false;
      inToken = true;
      continue;
    }
    if (heldZero)
      appendBounded(p_Output, p_OutputSize, length, "0", 1u);
    heldZero = *c == '0';
    if (!heldZero)
      appendBounded(p_Output, p_OutputSize, length, c, 1u);
  }
  // The text ended on a zero that was still held back.
  if (heldZero)
    appendBounded(p_Output, p_OutputSize, length, "0", 1u);
  if (inToken)
  {
    token[2u + tokenLength] = '\0';
    appendBounded(p_Output, p_OutputSize, length, token);
  }
}

VKAPI_ATTR VkBool32 VKAPI_CALL debugUtilsMessengerCallback(VkDebugUtilsMessageSeverityFlagBitsEXT p_Severity,
                                                           VkDebugUtilsMessageTypeFlagsEXT p_Types,
                                                           const VkDebugUtilsMessengerCallbackDataEXT* p_Data,
                                                           void* /*p_UserData*/)
{
  // Severity and type are appended below; even all five texts together take 39 characters, so they
  // fit with the terminator.
  char levelText[64] = "";
  uint8_t level = Logging::kInfo;
  if ((p_Severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_ERROR_BIT_EXT) != 0u)
  {
    strcat(levelText, "ERROR");
    level = Logging::kError;
  }
  if ((p_Severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_WARNING_BIT_EXT) != 0u)
  {
    strcat(levelText, "WARNING");
    level = Logging::kWarning;
  }
  if ((p_Severity & VK_DEBUG_UTILS_MESSAGE_SEVERITY_INFO_BIT_EXT) != 0u)
  {
    strcat(levelText, "INFO");
    level = Logging::kInfo;
  }
  if ((p_Types & VK_DEBUG_UTILS_MESSAGE_TYPE_PERFORMANCE_BIT_EXT) != 0u)
    strcat(levelText, "/PERFORMANCE");
  if ((p_Types & VK_DEBUG_UTILS_MESSAGE_TYPE_VALIDATION_BIT_EXT) != 0u)
    strcat(levelText, "/VALIDATION");

  Foundation::Name object = Foundation::Name(uint32_t(0u));
  // Only the first object of the message supplies the name in the prefix; others can still be
  // named where their handles appear in the text.
  if (p_Data != nullptr && p_Data->objectCount > 0u && p_Data->pObjects != nullptr)
    object = lookupObjectName(p_Data->pObjects[0].objectHandle);

  // A copy, so the context lock is not held while formatting and logging.
  const Foundation::String context = getDebugContext();
  char line[kMessageBufferSize];
  snprintf(line, sizeof(line),
           "[Vulkan Debug Layer] [Context: %s] [Object: %s] [Error Level: %s] [Layer Prefix: %s] [Msg Code: %u]: %s",
           context.c_str(), object.c_str(), levelText,
           p_Data != nullptr && p_Data->pMessageIdName != nullptr ? p_Data->pMessageIdName : "null",
           p_Data != nullptr ? uint32_t(p_Data->messageIdNumber) : 0u,
           p_Data != nullptr && p_Data->pMessage != nullptr ? p_Data->pMessage : "");
  char resolved[kMessageBufferSize];
  _resolveObjectHandles(line, resolved, sizeof(resolved));
  Logging::logMessage(level, "%s", resolved);
  // VK_FALSE lets the Vulkan call that triggered the message carry on.
  return VK_FALSE;
}

void setDebugContext(const char* p_Context)
{
  if (!validationEnabled())
    return;
  std::lock_guard<std::mutex> lock(contextMutex());
  debugContext() = p_Context;
}

Foundation::String getDebugContext()
{
  std::lock_guard<std::mutex> lock(contextMutex());
  return debugContext();
}

// Pairs with countObjectDestroyed through the hash of the text, so both calls must use exactly the
// same category string.
void countObjectCreated(const char* p_Category)
{
  Statistics::changeResourceCounter(Foundation::Name(p_Category).m_Hash, 1);
}

void countObjectDestroyed(const char* p_Category)
{
  Statistics::changeResourceCounter(Foundation::Name(p_Category).m_Hash, -1);
}

void setObjectName(uint64_t p_Handle, Foundation::Name p_Name)
{
  if (!validationEnabled())
    return;
  std::lock_guard<std::mutex> lock(namesMutex());
  g_VulkanObjectNames[p_Handle] = p_Name.m_Hash;
}

// Belongs with the destruction of the object: Vulkan may reuse a handle value, and a leftover
// entry would give the new object the old name.
void removeObjectName(uint64_t p_Handle)
{
  if (!validationEnabled())
    return;
  std::lock_guard<std::mutex> lock(namesMutex());
  g_VulkanObjectNames.erase(p_Handle);
}
} // namespace Tessel::Renderer::DebuggingVulkan
