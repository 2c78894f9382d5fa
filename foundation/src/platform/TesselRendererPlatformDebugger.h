#pragma once
// Debugger presence, breaks and debugger output.

namespace Tessel::Renderer::Platform
{
// True while a tracer (debugger) is attached to the process.
bool isDebuggerAttached();
// Stops in the attached debugger; does nothing without one.
void breakIntoDebugger();
// Debugger output: the text goes to the standard error stream while a debugger is
// attached (where the debugger shows it) and nowhere otherwise.
void outputDebugString(const char* p_Text);
} // namespace Tessel::Renderer::Platform
