/*
 * Places a single probe at the centre of a grid cell. placeProbe does all its refusals first, then
 * creates the probe and adds one element to each of the five parallel arrays, with a zero offset.
 */
#include "TesselRendererIrradianceGridManager.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"

namespace Tessel::Renderer::IrradianceGridManager
{
using namespace Internal;

void placeProbe(uint32_t p_CellIndex, bool p_SkipIfOccupied)
{
  // Without the flag, occupancy is not looked up and a cell can receive a second probe.
  if (p_SkipIfOccupied && findProbeIndexOfCell(p_CellIndex) != kInvalidProbeIndex)
    return;
  // A probe outside the grid box would have no record in the grid buffer.
  if (!isCellIndexValid(p_CellIndex))
  {
    Logging::logMessage(Logging::kWarning, "Irradiance grid cell %u is outside the grid (%u cells), no probe placed...",
                        p_CellIndex, g_CellCount);
    return;
  }
  const glm::vec3 center = computeCellCenter(p_CellIndex);
  // Checked before the first push_back: leaving after it would give g_PopulatedCells one element
  // more than the other arrays and shift their pairing.
  if (Resources::IrradianceProbe::ms_FreeIds.empty())
  {
    Logging::logMessage(Logging::kWarning, "Grid too dense, no more irradiance probes available...");
    return;
  }
  g_PopulatedCells.push_back({center, g_CellHalfSize});
  static const Foundation::Name kProbeName("IrradianceGridProbe");
  const Resources::Ref probe = Resources::IrradianceProbe::createResource(kProbeName);
  SOA_RES(Resources::IrradianceProbe, descFlags, probe) |= Resources::kIrradianceProbeFlagGridProbe;
  SOA_RES(Resources::IrradianceProbe, descPosition, probe) = center;
  SOA_RES(Resources::IrradianceProbe, descHalfExtents, probe) = g_CellHalfSize;
  g_ProbeRefs.push_back(probe);
  g_ProbeCellIndices.push_back(p_CellIndex);
  g_ProbeBasePositions.push_back(center);
  g_ProbeOffsets.push_back(glm::vec3(0.0f));
}
} // namespace Tessel::Renderer::IrradianceGridManager
