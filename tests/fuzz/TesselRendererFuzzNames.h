#pragma once
// The checks the renderer's fuzz targets share: every name a reader yields is a text the name
// table holds and hashes back to the name (unless the table had to start over).

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace Tessel::Fuzzing
{
inline void checkName(uint32_t p_Hash)
{
  if (p_Hash == 0u)
    return;
  const char* text = Tessel::Renderer::Foundation::NameTable::getString(p_Hash);
  if (std::strcmp(text, Tessel::Renderer::Foundation::NameTable::kUnknownName) != 0 &&
      Tessel::Renderer::Foundation::hashName(text) != p_Hash)
    std::abort();
}

// Quiet below errors, with the name table the readers fill.
inline void initNameChecks()
{
  Tessel::Renderer::Logging::setMinimumLevel(Tessel::Renderer::Logging::kError + 1u);
  Tessel::Renderer::Foundation::NameTable::init();
}
} // namespace Tessel::Fuzzing
