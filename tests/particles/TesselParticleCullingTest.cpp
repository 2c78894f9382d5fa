#include "TesselParticleSystemInternal.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesParticleData.h"

#include <gtest/gtest.h>

#include <cstring>

namespace PS = Tessel::ParticleSystem;
namespace RR = Tessel::Renderer::Resources;
using Tessel::Renderer::Culling::FrustumPlaneBlock;

namespace
{
template <typename Pool>
void expectUntouchedTaskSet(const Tessel::Renderer::Culling::CullingTaskSet<Pool>& p_TaskSet)
{
  EXPECT_EQ(p_TaskSet.m_SetSize, 1u);
  EXPECT_EQ(p_TaskSet.m_MinRange, 0u);
  EXPECT_EQ(p_TaskSet.m_PartitionsPerThread, 4u);
  EXPECT_EQ(p_TaskSet.m_RunningSubTaskCount.load(), 0u);
  EXPECT_EQ(p_TaskSet.m_FrustumPlanesCount, 0u);
  const FrustumPlaneBlock zero{};
  for (const FrustumPlaneBlock& block : p_TaskSet.m_FrustumPlanes)
    EXPECT_EQ(std::memcmp(&block, &zero, sizeof(block)), 0);
}
} // namespace

TEST(ParticleManagerCulling, InstanceTaskSetsStartWithTaskDefaultsAndNoFrustum)
{
  expectUntouchedTaskSet(PS::ms_EmitterInstanceCullingTaskSet);
  expectUntouchedTaskSet(PS::ms_ForceFieldInstanceCullingTaskSet);
  expectUntouchedTaskSet(PS::ms_VectorFieldInstanceCullingTaskSet);
}

// The particle instance types keep their spheres and masks in boundingSphere and
// visibilityMask: the shared culling reads those.
TEST(ParticleManagerCulling, ForceFieldInstancesAreCulledThroughTheirOwnColumns)
{
  Tessel::Renderer::Foundation::NameTable::init();
  PS::ForceFieldInstance::initializeResourceType(8u, RR::ResourceType::kForceFieldInstance);
  const RR::Ref inside = PS::ForceFieldInstance::createResource(Tessel::Renderer::Foundation::Name("Inside"));
  const RR::Ref outside = PS::ForceFieldInstance::createResource(Tessel::Renderer::Foundation::Name("Outside"));
  SOA_RES(PS::ForceFieldInstance, boundingSphere, inside) = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
  SOA_RES(PS::ForceFieldInstance, boundingSphere, outside) = glm::vec4(30.0f, 0.0f, 0.0f, 1.0f);
  // The pool's slots keep what an earlier resource left in them: both start from a mask of their own.
  SOA_RES(PS::ForceFieldInstance, visibilityMask, inside) = 0u;
  SOA_RES(PS::ForceFieldInstance, visibilityMask, outside) = 1u;

  // A box of half-size 10 around the origin: six normals pointing inwards, then the distances.
  const float box[24] = {1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 10, 10, 10, 10, 10, 10};
  auto& taskSet = PS::ms_ForceFieldInstanceCullingTaskSet;
  taskSet.m_FrustumPlanes[0] = Tessel::Renderer::Culling::makeFrustumPlaneBlock(box);
  taskSet.m_FrustumPlanesCount = 1u;
  const uint64_t allInstances = uint64_t(PS::ForceFieldInstance::ms_ActiveRefs.size()) << 32u;
  taskSet.execute(allInstances, 0u, 0u);
  EXPECT_EQ(SOA_RES(PS::ForceFieldInstance, visibilityMask, inside), 1u);
  EXPECT_EQ(SOA_RES(PS::ForceFieldInstance, visibilityMask, outside), 0u);

  // The task set serves every frame: leave it as the program starts it.
  taskSet.m_FrustumPlanes[0] = FrustumPlaneBlock{};
  taskSet.m_FrustumPlanesCount = 0u;
  PS::ForceFieldInstance::destroyResource(inside);
  PS::ForceFieldInstance::destroyResource(outside);
}
