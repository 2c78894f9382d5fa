#pragma once
// The host's lighting report line (--report-every): what of the scene's lighting the last frame
// saw.

#include <cstdint>
#include <string>

namespace Tessel::RendererHost
{
// Render camera 0's visible lighting resources of the last frame and its clusters that hold any.
struct LightingReport
{
  uint32_t lights = 0u;
  uint32_t decals = 0u;
  uint32_t fogVolumes = 0u;
  uint32_t specularProbes = 0u;
  uint32_t clusters = 0u;
};
// After a frame has been rendered.
LightingReport collectLightingReport();
// "lighting lights=L decals=D fog=F probes=P clusters=C"
std::string formatLightingReport(const LightingReport& p_Report);
} // namespace Tessel::RendererHost
