/*
 * Installs a terminate handler that turns an uncaught exception about exhausted memory or threads
 * into one stderr line and exit status 1; other terminations go to the handler installed before,
 * or abort.
 */
#include "TesselRendererFoundationOutOfMemory.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <system_error>

namespace Tessel::Renderer::Foundation
{
namespace
{
const char* g_Prefix = "";
std::terminate_handler g_PreviousHandler = nullptr;

// The text of the uncaught exception when it is one of memory or threads running out.
const char* outOfMemoryText(const std::exception_ptr& p_Exception)
{
  try
  {
    std::rethrow_exception(p_Exception);
  }
  catch (const std::bad_alloc& p_Error)
  {
    return p_Error.what();
  }
  catch (const std::system_error& p_Error)
  {
    const int code = p_Error.code().value();
    // std::thread reports EAGAIN when the system cannot start another thread.
    return p_Error.code().category() == std::generic_category() || p_Error.code().category() == std::system_category()
               ? (code == EAGAIN || code == ENOMEM ? p_Error.what() : nullptr)
               : nullptr;
  }
  catch (...)
  {
    return nullptr;
  }
}

[[noreturn]] void endRun()
{
  const std::exception_ptr exception = std::current_exception();
  const char* text = exception ? outOfMemoryText(exception) : nullptr;
  if (text == nullptr)
  {
    if (g_PreviousHandler != nullptr)
      g_PreviousHandler();
    std::abort();
  }
  std::fflush(stdout);
  std::fprintf(stderr, "%sthe run ran out of memory (%s)\n", g_Prefix, text);
  std::fflush(stderr);
  // Runs no static destructors or exit handlers, hence the explicit flushes.
  std::_Exit(1);
}
} // namespace

void endRunsOutOfMemoryWithALine(const char* p_Prefix)
{
  // Only the pointer is kept, so the text must stay valid until the process ends.
  g_Prefix = p_Prefix;
  const std::terminate_handler previous = std::set_terminate(&endRun);
  // On a repeated call the previous handler is endRun itself; storing it would make endRun
  // recurse.
  if (previous != &endRun)
    g_PreviousHandler = previous;
}
} // namespace Tessel::Renderer::Foundation
