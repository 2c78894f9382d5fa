#pragma once
// Child processes, the end of the process and thread priorities.

namespace Tessel::Renderer::Platform
{
// Starts p_Path with the argument vector p_Arguments (null-terminated, p_Arguments[0] being
// the program name) directly, without a shell, and waits for it. Returns its exit code,
// or -1 when it could not be started or did not exit normally.
int runProcessAndWait(const char* p_Path, const char* const* p_Arguments);

// Ends the process at once with p_ExitCode: no destructors, no exit handlers.
[[noreturn]] void terminateProcess(int p_ExitCode);

// Lowers the calling thread to the lowest scheduling priority an unprivileged process
// may choose; false when the system refused.
bool setCurrentThreadLowestPriority();
} // namespace Tessel::Renderer::Platform
