#pragma once
// The process entry and start-up sequence: keeps the accessibility hot-keys out of play,
// builds the engine's application, the store's platform context and the game module,
// drives the engine's start stages and frame loop, and tears everything down in order.

#include "TesselCoreApplication.h"
#include "TesselCorePlatformContext.h"
#include "TesselFoundationStringUtil.h"

namespace Vantrel::Startup
{
struct CommandLineOptions
{
  bool wipeCloudSaves = false;
};

// The words of "-wipe_steam_saves=<value>": the value "true" (exactly) sets the flag, any
// other value clears it; the last such word wins; a word without a value changes nothing.
CommandLineOptions parseCommandLineOptions(const Tessel::Foundation::String& p_CommandLine);

// false saves nothing new: it switches the hot-keys off for every feature that is not on;
// true writes the saved settings back.
void allowAccessibilityShortcutKeys(bool p_Allow);

// The store's platform context. With the wipe option and a context that initialises, the
// cloud saves are wiped, the result is shown, the accessibility settings are restored and
// the process ends: status 0 after a wipe that succeeded, 1 after one that failed.
Tessel::Core::PlatformContext* createPlatformContext(const Tessel::Foundation::String& p_CommandLine, int p_ShowCommand);

// The text shown after a wipe.
const char* wipeResultMessage(bool p_Wiped);

void runGame(const Tessel::Foundation::String& p_CommandLine, int p_ShowCommand);
void shutdownGame();
// Run once the frame loop has ended, before the game shuts down (the renderer's last-frame
// screenshot); none by default.
inline void (*ms_FrameLoopEndedHook)() = nullptr;

// The whole process: returns 0 on every path that returns.
int winMain(const Tessel::Foundation::String& p_CommandLine, int p_ShowCommand);

// How the wipe road ends the process (std::exit unless replaced, for tools and tests).
using ProcessExit = void (*)(int p_Status);
ProcessExit setProcessExit(ProcessExit p_Exit);

// Ends the process from within the start-up when it cannot go on (a renderer that did not
// start): the accessibility settings are restored, then the process exit runs with p_Status.
void endProcess(int p_Status);

Tessel::Core::Application* getApplicationPointer();
} // namespace Vantrel::Startup
