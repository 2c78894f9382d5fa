#pragma once
// The modal Abort / Retry / Ignore box of the error path.

#include <cstdint>

namespace Tessel::Renderer::Platform
{
enum class MessageBoxAnswer : uint8_t
{
  kAbort,
  kRetry,
  kIgnore
};

// A box can be shown when a display is present, standard input is a terminal and
// neither TESSEL_HEADLESS nor CI is set.
bool canShowMessageBox();
// The answer given by TESSEL_ERROR_BOX_ANSWER (abort, retry or ignore); ignore by default.
MessageBoxAnswer answerFromEnvironment();
const char* getAnswerName(MessageBoxAnswer p_Answer);

// Shows the error box without owner window and waits for the answer. Without a usable
// display the answer comes from the environment; p_Shown tells which happened.
MessageBoxAnswer showErrorMessageBox(const char* p_Title, const char* p_Text, bool* p_Shown);
} // namespace Tessel::Renderer::Platform
