#pragma once
// The end of a run whose memory ran out where no caller could answer it: an allocation, or a
// thread, that an address-space limit refused, thrown where nothing catches it. Instead of the
// abort of an uncaught exception the run ends with one line and exit status 1.

namespace Tessel::Renderer::Foundation
{
// From now on an exception that would end the process uncaught ends it with the line
// p_Prefix + "the run ran out of memory (" + its text + ")" on the standard error stream and exit
// status 1 when it says that memory or a thread could not be had (std::bad_alloc, or a
// std::system_error for EAGAIN or ENOMEM); any other still aborts. p_Prefix is kept, not copied.
void endRunsOutOfMemoryWithALine(const char* p_Prefix);
} // namespace Tessel::Renderer::Foundation
