#include "TesselRendererDebugLineMemory.h"

#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassData.h"
#include "TesselRendererSystemFrame.h"

namespace Tessel::Renderer::RenderPasses::DebugLine
{
uint32_t ms_LastLineMemoryWarningFrame = 0u;

namespace
{
using Pool = PassPool<DebugLineData>;

// By pass id: the CPU list of the pass's line vertices.
Foundation::HashMap<uint32_t, Foundation::Vector<LineVertex>> g_LineLists;

bool isDebugLinePass(Resources::Ref p_PassRef)
{
  return p_PassRef.isValid() && Pool::isAlive(p_PassRef) && p_PassRef.d.id < Pool::ms_Data.vertexCount.size();
}

uint32_t channelByte(float p_Channel)
{
  return uint32_t(p_Channel * p_Channel * 255.0f) & 0xFFu;
}
} // namespace

uint32_t packColor(const glm::vec3& p_Color)
{
  return 0xFF000000u | (channelByte(p_Color.r) << 16u) | (channelByte(p_Color.g) << 8u) | channelByte(p_Color.b);
}

const LineVertex* lineVertexBufferMemory(Resources::Ref p_PassRef)
{
  if (!isDebugLinePass(p_PassRef))
    return nullptr;
  const auto it = g_LineLists.find(p_PassRef.d.id);
  return it != g_LineLists.end() ? it->second.data() : nullptr;
}

uint32_t lineVertexCount(Resources::Ref p_PassRef)
{
  return isDebugLinePass(p_PassRef) ? Pool::ms_Data.vertexCount[p_PassRef.d.id] : 0u;
}

void resetLineVertexCount(Resources::Ref p_PassRef)
{
  if (isDebugLinePass(p_PassRef))
    Pool::ms_Data.vertexCount[p_PassRef.d.id] = 0u;
}

void _appendLine(Resources::Ref p_PassRef, const glm::vec3& p_Start, const glm::vec3& p_End, uint32_t p_Color)
{
  if (!isDebugLinePass(p_PassRef))
    return;
  uint32_t& count = Pool::ms_Data.vertexCount[p_PassRef.d.id];
  const uint32_t index = count;
  if (index + 2u > kMaxLineVertices)
  {
    if (System::ms_FrameCounter - ms_LastLineMemoryWarningFrame > kLineMemoryWarningInterval)
    {
      Logging::logMessage(Logging::kWarning, "%s", "Line memory exhausted!");
      ms_LastLineMemoryWarningFrame = System::ms_FrameCounter;
    }
    return;
  }
  Foundation::Vector<LineVertex>& list = g_LineLists[p_PassRef.d.id];
  if (list.size() < size_t(index) + 2u)
    list.resize(size_t(index) + 2u);
  list[index] = {p_Start, p_Color};
  list[index + 1u] = {p_End, p_Color};
  count = index + 2u;
}
} // namespace Tessel::Renderer::RenderPasses::DebugLine
