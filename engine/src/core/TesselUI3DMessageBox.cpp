// The engine's message box: shown over the game states, answered by the player or, in a
// run without a display, at once from the headless answer.

#include "TesselCoreApplication.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLog.h"

#include <cstdlib>
#include <string>

namespace Tessel::UI3D
{
namespace
{
const Foundation::Name32 kStateName("MessageBoxGameState");

void logAnswer(const MessageBoxDesc& p_Desc, uint32_t p_Option)
{
  Core::LogManager::getDefaultLog()->logMessage(
    "src/core/TesselUI3DMessageBox.cpp", "Tessel::UI3D::MessageBoxGameState::show", __LINE__, 2,
    "Message box '" + p_Desc.titleTextId.getString() + "' answered with option " +
      Foundation::String(std::to_string(p_Option).c_str()) + " (headless)");
}
} // namespace

uint32_t MessageBoxGameState::getHeadlessAnswer()
{
  const char* text = std::getenv("TESSEL_MESSAGE_BOX_ANSWER");
  if (text == nullptr || *text == '\0' || std::string(text) == "continue")
    return kContinueOption;
  if (std::string(text) == "cancel")
    return 0u;
  char* end = nullptr;
  const unsigned long option = std::strtoul(text, &end, 10);
  return end != nullptr && *end == '\0' ? static_cast<uint32_t>(option) : kContinueOption;
}

void MessageBoxGameState::show(const MessageBoxDesc& p_Desc)
{
  ms_Desc = p_Desc;
  ms_Showing = true;
  const bool headless = !Core::Application::hasInstance() || Core::Application::getInstance()->isHeadless();
  if (headless)
  {
    const uint32_t option = getHeadlessAnswer();
    logAnswer(p_Desc, option);
    answer(option);
    return;
  }
  if (Core::GameStateManager::hasInstance())
    Core::GameStateManager::getInstance()->pushGameState(kStateName);
}

void MessageBoxGameState::answer(uint32_t p_Option)
{
  if (!ms_Showing)
    return;
  ms_Showing = false;
  ms_SelectedOption = p_Option;
  if (Core::GameStateManager::hasInstance() && Core::GameStateManager::getInstance()->getTopGameStateName() == kStateName)
    Core::GameStateManager::getInstance()->popGameState();
  // The callback may show the next box.
  const std::function<void()> callback = ms_Desc.onAnswered;
  if (callback)
    callback();
}
} // namespace Tessel::UI3D
