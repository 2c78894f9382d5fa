/*
 * Turns plain 64-bit values into the engine's Refs and back around each RendererInterface call, so
 * callers hold only integers and the engine's Ref type stays out of the header.
 */
#include "VantrelMeshInstanceRecords.h"

#include "TesselCoreRendererInterface.h"

namespace Vantrel::MeshInstanceRecords
{
namespace
{
using Tessel::Core::RendererInterface;
}

uint64_t create()
{
  return RendererInterface::createMeshInstance().toBits();
}

void destroy(uint64_t p_Ref)
{
  RendererInterface::destroyMeshInstance(RendererInterface::Ref::fromBits(p_Ref));
}

bool isAlive(uint64_t p_Ref)
{
  return RendererInterface::meshInstanceIsAlive(RendererInterface::Ref::fromBits(p_Ref));
}

uint32_t getGroupMask(uint64_t p_Ref)
{
  return RendererInterface::getRenderPassGroupMask(RendererInterface::Ref::fromBits(p_Ref));
}

glm::vec4 getGlow(uint64_t p_Ref)
{
  const RendererInterface::LimbHighlightData highlight = RendererInterface::getLimbHighlightData(RendererInterface::Ref::fromBits(p_Ref));
  // The negated test also catches a NaN intensity, which "<= 0" would let through; a red highlight
  // at -0.5 gives all zeros, colour included.
  if (!(highlight.intensity > 0.0f))
    return glm::vec4(0.0f);
  return glm::vec4(highlight.color.r, highlight.color.g, highlight.color.b, highlight.intensity);
}
} // namespace Vantrel::MeshInstanceRecords
