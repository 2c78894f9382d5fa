#include "TesselCoreRendererInterface.h"

#include "TesselCoreDrawingMeshInstance.h"

namespace Tessel::Core
{
RendererInterface::Ref RendererInterface::createMeshInstance()
{
  const Ref instance{ms_NextId++, 1u, kMeshInstanceType};
  ms_Instances[instance.id] = Instance();
  return instance;
}

void RendererInterface::destroyMeshInstance(const Ref& p_Instance)
{
  if (find(p_Instance) != nullptr)
    ms_Instances.erase(p_Instance.id);
}

RendererInterface::Instance* RendererInterface::find(const Ref& p_Instance)
{
  if (!p_Instance.isValid() || p_Instance.type != kMeshInstanceType || p_Instance.generation != 1u)
    return nullptr;
  const auto found = ms_Instances.find(p_Instance.id);
  return found != ms_Instances.end() ? &found->second : nullptr;
}

bool RendererInterface::meshInstanceIsAlive(const Ref& p_Instance) { return find(p_Instance) != nullptr; }

void RendererInterface::setDrawingMeshInstance(const Ref& p_Instance, uint64_t p_RendererInstance)
{
  if (Instance* instance = find(p_Instance))
    instance->drawingMeshInstance = p_RendererInstance;
}

uint64_t RendererInterface::getDrawingMeshInstance(const Ref& p_Instance)
{
  const Instance* instance = find(p_Instance);
  return instance != nullptr ? instance->drawingMeshInstance : ~uint64_t(0u);
}

bool DrawingMeshInstance::isRecord(uint64_t p_Bits)
{
  return RendererInterface::meshInstanceIsAlive(RendererInterface::Ref::fromBits(p_Bits));
}

void DrawingMeshInstance::set(uint64_t p_Record, uint64_t p_RendererInstance)
{
  RendererInterface::setDrawingMeshInstance(RendererInterface::Ref::fromBits(p_Record), p_RendererInstance);
}

uint64_t DrawingMeshInstance::get(uint64_t p_Record)
{
  return RendererInterface::getDrawingMeshInstance(RendererInterface::Ref::fromBits(p_Record));
}

void RendererInterface::setBitNToRenderPassGroupMask(const Ref& p_Instance, uint8_t p_Bit)
{
  ++ms_GroupMaskCalls;
  if (Instance* instance = find(p_Instance); instance != nullptr && p_Bit < 32u)
    instance->groupMask |= 1u << p_Bit;
}

void RendererInterface::unsetBitNToRenderPassGroupMask(const Ref& p_Instance, uint8_t p_Bit)
{
  ++ms_GroupMaskCalls;
  if (Instance* instance = find(p_Instance); instance != nullptr && p_Bit < 32u)
    instance->groupMask &= ~(1u << p_Bit);
}

uint32_t RendererInterface::getRenderPassGroupMask(const Ref& p_Instance)
{
  const Instance* instance = find(p_Instance);
  return instance != nullptr ? instance->groupMask : 0u;
}

void RendererInterface::setPerInstanceMaterialDataForLimbHighlighting(const Ref& p_Instance, float p_Intensity,
                                                                     const Math2::Color& p_Color)
{
  if (Instance* instance = find(p_Instance))
    instance->highlight = LimbHighlightData{p_Intensity, p_Color};
}

RendererInterface::LimbHighlightData RendererInterface::getLimbHighlightData(const Ref& p_Instance)
{
  const Instance* instance = find(p_Instance);
  return instance != nullptr ? instance->highlight : LimbHighlightData();
}

void RendererInterface::reset()
{
  ms_Instances.clear();
  ms_GroupMaskCalls = 0u;
}
namespace
{
ImGuiContextGetter s_ImGuiContextGetter = nullptr;
} // namespace

void setRendererImGuiContextGetter(ImGuiContextGetter p_Getter) { s_ImGuiContextGetter = p_Getter; }

ImGuiContextGetter getRendererImGuiContextGetter() { return s_ImGuiContextGetter; }

void RendererInterface::drawDebugLine(const glm::vec3& p_From, const glm::vec3& p_To, const glm::vec4& p_Colour)
{
  if (ms_DebugLineSink != nullptr)
    ms_DebugLineSink(p_From, p_To, p_Colour);
  if (ms_DebugLines.size() >= kMaxKeptDebugLines)
    ms_DebugLines.erase(ms_DebugLines.begin(), ms_DebugLines.begin() + static_cast<std::ptrdiff_t>(kMaxKeptDebugLines / 2u));
  ms_DebugLines.push_back({p_From, p_To, p_Colour});
}
} // namespace Tessel::Core
