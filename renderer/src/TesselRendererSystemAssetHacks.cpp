#include "TesselRendererSystemAssetHacks.h"

#include "TesselRendererFrameParameters.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererVegetationSystem.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace Tessel::Renderer::System
{
namespace
{
constexpr float kAssetHackRadiusPerScale = 100.0f;
constexpr float kTwoPi = 6.2831855f;
constexpr uint32_t kNoParameterImage = 0xFFFFFFFFu;

// A plain find in the type's name map, without the default-resource fallback.
template <typename Pool>
bool findAssetByName(Foundation::Name p_Name, Resources::Ref& p_Ref)
{
  const auto it = Pool::ms_NameResourceMap.find(p_Name.m_Hash);
  if (it == Pool::ms_NameResourceMap.end())
    return false;
  p_Ref = it->second;
  return true;
}

// A sensor's light range follows its grid's size, and the grid pushes vegetation in pulses.
void applyHeartbeatSensor()
{
  static const Foundation::Name kName("obj_heartbeat_sensor_outer_grid");
  Resources::Ref meshInstanceRef;
  Resources::Ref lightRef;
  if (!findAssetByName<Resources::MeshInstance>(kName, meshInstanceRef) ||
      !findAssetByName<Resources::Light>(kName, lightRef))
    return;
  const float radius = glm::length(SOA_RES(Resources::MeshInstance, descScale, meshInstanceRef)) * kAssetHackRadiusPerScale;
  SOA_RES(Resources::Light, descRange, lightRef) = radius;
  SOA_RES(Resources::Light, descIntensity, lightRef) = 0.001f;
  const float force = std::max(std::sin(3.0f * ms_ScaledTime), 0.0f) * 0.25f;
  VegetationSystem::addForce(kName.m_Hash, 0u, SOA_RES(Resources::MeshInstance, descPosition, meshInstanceRef), radius,
                             force, 0u, 0u);
}

// Head-light meshes must never be culled by their own small bounds.
void applyHeadLightBounds()
{
  static const Foundation::Name kNames[] = {Foundation::Name("item_attm_head_light_02"),
                                            Foundation::Name("item_attm_head_light_01")};
  for (const Foundation::Name& name : kNames)
  {
    Resources::Ref meshRef;
    if (findAssetByName<Resources::Mesh>(name, meshRef))
      SOA_RES(Resources::Mesh, boundingSphere, meshRef).w = 10000.0f;
  }
}

bool hasDisabledDrawCommand(Resources::Ref p_MeshInstanceRef)
{
  for (const Resources::Ref drawCommandRef : SOA_RES(Resources::MeshInstance, drawCommandRefs, p_MeshInstanceRef))
    if ((SOA_RES(Resources::DrawCommand, descFlags, drawCommandRef) & Resources::kDrawHiddenFlag) != 0u)
      return true;
  return false;
}

// The repeller's distortion pushes vegetation while it is drawn, scaled by its first parameter.
void applyNanoRepeller()
{
  static const Foundation::Name kNames[] = {Foundation::Name("fx_nano_repeller_a_distort")};
  Resources::Ref meshInstanceRef;
  if (!findAssetByName<Resources::MeshInstance>(kNames[0], meshInstanceRef) || hasDisabledDrawCommand(meshInstanceRef))
    return;
  const float radius = glm::length(SOA_RES(Resources::MeshInstance, descScale, meshInstanceRef)) * kAssetHackRadiusPerScale;
  const float strength = 3.0f * SOA_RES(Resources::MeshInstance, descUserData0, meshInstanceRef).x;
  const float force = (std::sin(ms_ScaledTime * 3.0f * kTwoPi) + 1.0f) * 0.5f * strength;
  VegetationSystem::addForce(kNames[0].m_Hash, 0u, SOA_RES(Resources::MeshInstance, descPosition, meshInstanceRef),
                             radius, force, 1u, 0u);
}

// Shaders find the hexagon grid image through "ParameterIndex".x; all ones when it is absent.
void applyHexagonGridImage()
{
  // Made every frame so that the text is registered again after a reset of the name table.
  const Foundation::Name name("fx_grid_hexagon_inverted_var");
  Resources::Ref imageRef;
  g_FrameParameters.parameterIndex =
      findAssetByName<Resources::Image>(name, imageRef) ? imageRef.d.id : kNoParameterImage;
}
} // namespace

void applyAssetHacks(float)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Hacks", 0x80FF00FFu);
  applyHeartbeatSensor();
  applyHeadLightBounds();
  applyNanoRepeller();
  applyHexagonGridImage();
}
} // namespace Tessel::Renderer::System
