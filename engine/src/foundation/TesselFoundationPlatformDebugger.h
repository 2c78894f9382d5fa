#pragma once
// Debugger presence and break-in: the thin platform layer of the engine's assertions.

namespace Tessel::Foundation::Platform
{
bool isDebuggerAttached();
void breakIntoDebugger();
} // namespace Tessel::Foundation::Platform
