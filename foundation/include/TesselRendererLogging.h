#pragma once
// The renderer log: leveled lines through one call, a writer thread, a history window.

#include <cstdint>
#include <functional>

namespace Tessel::Renderer::Logging
{
enum LogLevel : uint8_t
{
  kDebug = 0u,
  kNotice = 1u,
  kInfo = 2u,
  kWarning = 3u,
  kError = 4u,
  kRenderError = 5u,
  kLogLevelCount
};

using Listener = std::function<void(uint8_t p_Level, const char* p_Text)>;

// Exit code of the process when the user chooses Abort in the error box.
constexpr int kAbortExitCode = 3;

void init();
void shutdown();
void logMessage(uint8_t p_Level, const char* p_Format, ...) __attribute__((format(printf, 2, 3)));
void addListener(Listener p_Listener);
void pushIndent();
void popIndent();
void drawLogWindow(bool* p_Open);

// Lines below this level are dropped; 1 until the renderer settings say otherwise.
uint8_t getMinimumLevel();
void setMinimumLevel(uint8_t p_Level);

struct ScopedIndent
{
  ScopedIndent() { pushIndent(); }
  ~ScopedIndent() { popIndent(); }
  ScopedIndent(const ScopedIndent&) = delete;
  ScopedIndent& operator=(const ScopedIndent&) = delete;
};

// Failed checks inside the log itself, where logMessage is unavailable: printed to
// standard output, with a debugger break when one is attached.
void reportDirectAssertion(const char* p_Expression, const char* p_File, int p_Line);
} // namespace Tessel::Renderer::Logging

// A failed check becomes a level-4 line; execution then continues.
#define TESSELR_ASSERT(expr)                                                                           \
  do                                                                                                   \
  {                                                                                                    \
    if (!(expr))                                                                                       \
      ::Tessel::Renderer::Logging::logMessage(::Tessel::Renderer::Logging::kError,                    \
                                              "ASSERT HIT: '%s' | File: '%s' | Line: '%d'", #expr,     \
                                              __FILE__, __LINE__);                                     \
  } while (false)

#define TESSELR_ASSERT_DIRECT(expr)                                                                    \
  do                                                                                                   \
  {                                                                                                    \
    if (!(expr))                                                                                       \
      ::Tessel::Renderer::Logging::reportDirectAssertion(#expr, __FILE__, __LINE__);                   \
  } while (false)
