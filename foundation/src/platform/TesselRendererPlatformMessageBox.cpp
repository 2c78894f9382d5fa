/*
 * Asks the user through an SDL message box and falls back to an environment variable when the
 * surroundings rule a box out or SDL cannot show one. The enum values double as SDL button ids, so
 * a press converts straight back into an answer.
 */
#include "platform/TesselRendererPlatformMessageBox.h"

#include <SDL.h>

#include <cstdlib>
#include <strings.h>
#include <unistd.h>

namespace Tessel::Renderer::Platform
{
namespace
{
bool isMessageBoxVariableSet(const char* p_Name)
{
  // An empty value counts as unset, so CI set to "" does not suppress the box.
  const char* value = getenv(p_Name);
  return value != nullptr && value[0] != '\0';
}
} // namespace

bool canShowMessageBox()
{
  if (!isMessageBoxVariableSet("DISPLAY") && !isMessageBoxVariableSet("WAYLAND_DISPLAY"))
    return false;
  if (isatty(STDIN_FILENO) == 0)
    return false;
  return !isMessageBoxVariableSet("TESSEL_HEADLESS") && !isMessageBoxVariableSet("CI");
}

MessageBoxAnswer answerFromEnvironment()
{
  const char* value = getenv("TESSEL_ERROR_BOX_ANSWER");
  if (value == nullptr)
    return MessageBoxAnswer::kIgnore;
  // Case is ignored, so "Abort" matches too; unrecognised text ends up as ignore.
  if (strcasecmp(value, "abort") == 0)
    return MessageBoxAnswer::kAbort;
  if (strcasecmp(value, "retry") == 0)
    return MessageBoxAnswer::kRetry;
  return MessageBoxAnswer::kIgnore;
}

const char* getAnswerName(MessageBoxAnswer p_Answer)
{
  switch (p_Answer)
  {
  case MessageBoxAnswer::kAbort:
    return "abort";
  case MessageBoxAnswer::kRetry:
    return "retry";
  default:
    return "ignore";
  }
}

MessageBoxAnswer showErrorMessageBox(const char* p_Title, const char* p_Text, bool* p_Shown)
{
  *p_Shown = false;
  if (!canShowMessageBox())
    return answerFromEnvironment();

  // Return and Escape both pick Ignore, so aborting or retrying takes a deliberate choice.
  const SDL_MessageBoxButtonData buttons[] = {
      {0u, static_cast<int>(MessageBoxAnswer::kAbort), "Abort"},
      {0u, static_cast<int>(MessageBoxAnswer::kRetry), "Retry"},
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
       static_cast<int>(MessageBoxAnswer::kIgnore), "Ignore"},
  };
  SDL_MessageBoxData data = {};
  data.flags = SDL_MESSAGEBOX_ERROR;
  data.window = nullptr;
  data.title = p_Title;
  data.message = p_Text;
  data.numbuttons = static_cast<int>(sizeof(buttons) / sizeof(buttons[0]));
  data.buttons = buttons;

  int pressed = -1;
  // A negative id means no button was chosen and must not reach the cast below; p_Shown then stays
  // false, even if a box was visible.
  if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0)
    return answerFromEnvironment();
  *p_Shown = true;
  return static_cast<MessageBoxAnswer>(pressed);
}
} // namespace Tessel::Renderer::Platform
