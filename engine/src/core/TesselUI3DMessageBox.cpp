// The engine's message box: shown over the game states, answered by the player or, in a
// run without a display, at once from the headless answer.

#include "TesselCoreApplication.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLog.h"
#include "TesselCoreStringTable.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace Tessel::UI3D
{
namespace
{
const Foundation::Name32 kStateName("MessageBoxGameState");

// A box is named by its title's text as the player reads it, by its message's text when its title
// has none, so that the log tells which question was answered; an id without a text in any table
// is named by itself (its hash when no name is known).
Foundation::String shownText(Foundation::Name32 p_Id)
{
  if (p_Id == Foundation::Name32::Blank || !Core::StringMultiTable::hasInstance())
    return Foundation::String();
  bool found = false;
  const Foundation::String text =
    Core::StringMultiTable::getInstance()->getString(Core::StringMultiTable::kInterfaceTable, p_Id, found);
  return found ? text : Foundation::String();
}

Foundation::String shownName(const MessageBoxDesc& p_Desc)
{
  for (const Foundation::Name32 id : {p_Desc.titleTextId, p_Desc.messageTextId})
  {
    const Foundation::String text = shownText(id);
    if (!text.empty())
      return text;
  }
  const Foundation::Name32 id = p_Desc.titleTextId != Foundation::Name32::Blank ? p_Desc.titleTextId : p_Desc.messageTextId;
  const Foundation::String name = id.getString();
  if (!name.empty())
    return name;
  char hex[16];
  std::snprintf(hex, sizeof(hex), "0x%08X", id.getHash());
  return hex;
}

void logAnswer(const MessageBoxDesc& p_Desc, uint32_t p_Option)
{
  Core::LogManager::getDefaultLog()->logMessage(
    "src/core/TesselUI3DMessageBox.cpp", "Tessel::UI3D::MessageBoxGameState::show", __LINE__, 2,
    "Message box '" + shownName(p_Desc) + "' answered with option " + Foundation::String(std::to_string(p_Option).c_str()) +
      (p_Desc.confirmationDestroysUserFile ? " (headless; the player's file is kept)" : " (headless)"));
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
    // Nobody is there to confirm the loss of a player's file.
    const uint32_t option = p_Desc.confirmationDestroysUserFile ? kKeepingOption : getHeadlessAnswer();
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
