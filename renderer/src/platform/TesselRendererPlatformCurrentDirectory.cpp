/*
 * Wraps getcwd so that a failure leaves an empty string.
 */
#include "TesselRendererPlatformCurrentDirectory.h"

#include <unistd.h>

namespace Tessel::Renderer::Platform
{
bool getCurrentDirectory(char* p_Buffer, size_t p_Capacity)
{
  if (p_Capacity == 0u)
    return false;
  if (getcwd(p_Buffer, p_Capacity) == nullptr)
  {
    // Needs one character, which the capacity check above guarantees.
    p_Buffer[0] = '\0';
    return false;
  }
  return true;
}
} // namespace Tessel::Renderer::Platform
