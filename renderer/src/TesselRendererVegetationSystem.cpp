#include "TesselRendererVegetationSystem.h"

#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererSettings.h"

#include <imgui.h>

namespace Tessel::Renderer
{
VegetationStack::VegetationStack()
{
  // A failed allocation has been reported by the heap; the stack then refuses every push.
  m_Entries = static_cast<VegetationStackEntry*>(Memory::allocate<Memory::MainAllocator>(kCapacity * sizeof(VegetationStackEntry)));
}

VegetationStack::~VegetationStack()
{
  releaseStorage();
}

void VegetationStack::releaseStorage()
{
  if (m_Entries != nullptr)
    Memory::free<Memory::MainAllocator>(m_Entries);
  m_Entries = nullptr;
  m_Count = 0u;
}

bool VegetationStack::push(const VegetationStackEntry& p_Entry)
{
  if (m_Entries == nullptr)
  {
    Logging::logMessage(Logging::kWarning, "%s", "Vegetation stack has no storage, dropping the entry...");
    return false;
  }
  if (m_Count >= kCapacity)
  {
    Logging::logMessage(Logging::kWarning, "Vegetation stack is full (%u entries), dropping the entry...", kCapacity);
    return false;
  }
  m_Entries[m_Count++] = p_Entry;
  return true;
}

bool VegetationStack::pop(VegetationStackEntry& p_Entry)
{
  if (m_Count == 0u)
    return false;
  p_Entry = m_Entries[--m_Count];
  return true;
}

void VegetationSystem::init()
{
  ms_ForceEntries.clear();
  ms_MeshSetFolder = Settings::ms_WorkingDirectory + "media/";
}

Foundation::String VegetationSystem::getMeshSetPath()
{
  return ms_MeshSetFolder + ms_MeshSetName + ".json";
}

Foundation::String VegetationSystem::getVoxelGridPath()
{
  return ms_MeshSetFolder + ms_MeshSetName + ".tslv";
}

void VegetationSystem::setLodDistances(float p_StartMeters, float p_EndMeters)
{
  ms_LodDistanceStartSquared = (100.0f * p_StartMeters) * (100.0f * p_StartMeters);
  ms_LodDistanceEndSquared = (100.0f * p_EndMeters) * (100.0f * p_EndMeters);
  ms_LodDistanceSquaredRange = ms_LodDistanceEndSquared - ms_LodDistanceStartSquared;
}

void VegetationSystem::shutdown()
{
  ms_ForceEntries.clear();
}

void VegetationSystem::update()
{
  ms_ForceEntries.clear();
}

void VegetationSystem::setForceEntry(uint32_t p_NameHash, uint8_t p_Index, const glm::vec3& p_Position, float p_Radius,
                                     float p_Force, bool p_FlagA, bool p_FlagB)
{
  for (VegetationForceEntry& entry : ms_ForceEntries)
  {
    if (entry.nameHash == p_NameHash && entry.index == p_Index)
    {
      entry.position = p_Position;
      entry.radius = p_Radius;
      entry.force = p_Force;
      return;
    }
  }
  const uint8_t flags = static_cast<uint8_t>(uint8_t(p_FlagA) | uint8_t(p_FlagB) << 1u);
  ms_ForceEntries.push_back({p_NameHash, p_Index, p_Position, p_Radius, p_Force, flags});
}

// No vegetation mesh set is loaded, so there are no draw commands to release or rebuild.
void VegetationSystem::releaseDrawCommands() {}
void VegetationSystem::rebuildDrawCommands() {}

void VegetationSystem::drawUi(bool* p_Open)
{
  if (p_Open == nullptr || !*p_Open || ImGui::GetCurrentContext() == nullptr)
    return;
  if (ImGui::Begin("[TSL] Vegetation System", p_Open) && ImGui::CollapsingHeader("Force Entries"))
  {
    for (const VegetationForceEntry& entry : ms_ForceEntries)
      ImGui::Text("%s: (%.2f, %.2f, %.2f) radius %.2f force %.2f", Foundation::NameTable::getString(entry.nameHash),
                  entry.position.x, entry.position.y, entry.position.z, entry.radius, entry.force);
  }
  ImGui::End();
}
} // namespace Tessel::Renderer
