#include "TesselCoreInputCapture.h"

#include "TesselCoreInputSystem.h"

#include <cctype>
#include <mutex>
#include <set>

namespace Tessel::Core::InputCapture
{
namespace
{
// The window's events and the replay come from the frame's thread; the lock keeps a consumer
// set from another thread (a test's) safe all the same.
std::mutex g_Mutex;
const Consumer* g_Consumer = nullptr;
// Keys whose press the consumer took: their releases are its as well.
std::set<uint32_t> g_TakenKeys;
} // namespace

void setConsumer(const Consumer* p_Consumer)
{
  const std::lock_guard<std::mutex> lock(g_Mutex);
  g_Consumer = p_Consumer;
  g_TakenKeys.clear();
}

bool offerCursor(float p_X, float p_Y)
{
  const std::lock_guard<std::mutex> lock(g_Mutex);
  return g_Consumer != nullptr && g_Consumer->cursorMoved != nullptr && g_Consumer->cursorMoved(p_X, p_Y);
}

bool offerKey(uint32_t p_KeyCode, bool p_Down)
{
  const std::lock_guard<std::mutex> lock(g_Mutex);
  if (g_Consumer == nullptr || g_Consumer->keyChanged == nullptr)
    return false;
  const bool taken = g_Consumer->keyChanged(p_KeyCode, p_Down);
  if (p_Down)
  {
    if (taken)
      g_TakenKeys.insert(p_KeyCode);
    else
      g_TakenKeys.erase(p_KeyCode);
    return taken;
  }
  // A game's key held while a window came under the cursor is let go in the game.
  return g_TakenKeys.erase(p_KeyCode) != 0u;
}

bool offerWheel(float p_Steps)
{
  const std::lock_guard<std::mutex> lock(g_Mutex);
  return g_Consumer != nullptr && g_Consumer->wheelMoved != nullptr && g_Consumer->wheelMoved(p_Steps);
}

void offerCharacter(uint32_t p_Codepoint)
{
  const std::lock_guard<std::mutex> lock(g_Mutex);
  if (g_Consumer != nullptr && g_Consumer->characterTyped != nullptr && p_Codepoint != 0u)
    g_Consumer->characterTyped(p_Codepoint);
}

uint32_t characterOfKey(uint32_t p_KeyCode)
{
  // The key's own name in the key map, whatever the game's language calls it.
  const Foundation::String name = InputSystem::getKeyMapString(p_KeyCode);
  struct Sign
  {
    const char* name;
    char sign;
  };
  static constexpr Sign kSigns[] = {{"SPACE", ' '}, {"MINUS", '-'},  {"EQUALS", '='}, {"COMMA", ','},
                                    {"PERIOD", '.'}, {"SLASH", '/'}, {"SEMICOLON", ';'}, {"APOSTROPHE", '\''}};
  for (const Sign& sign : kSigns)
  {
    if (name == sign.name)
      return uint32_t(sign.sign);
  }
  if (name.size() != 1u)
    return 0u;
  const unsigned char sign = static_cast<unsigned char>(name[0]);
  return std::isalnum(sign) != 0 ? uint32_t(std::tolower(sign)) : 0u;
}
} // namespace Tessel::Core::InputCapture
