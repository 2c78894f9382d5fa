// The per-frame culling of the particle instances: one mask bit per frustum of the frame for
// emitter instances, per camera frustum for the fields; at most 32 frustums take part.
#include "TesselParticleSystem.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSystemViews.h"
#include "particles/TesselParticleInstanceTestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace TesselParticleTest;

namespace
{
class ParticleCullingFixture : public InstanceFixture
{
protected:
  void SetUp() override
  {
    InstanceFixture::SetUp();
    RR::Frustum::initializeResourceType(48u, RR::ResourceType::kFrustum);
    PS::ForceFieldInstance::initializeResourceType(8u, RR::ResourceType::kForceFieldInstance);
    PS::VectorFieldInstance::initializeResourceType(8u, RR::ResourceType::kVectorFieldInstance);
    Tessel::Renderer::System::ms_CameraFrustums.clear();
    PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  }
  void TearDown() override
  {
    // The instances here are bare slots without internal resources: they go without a release.
    destroyBareSlots<PS::EmitterInstance>();
    destroyBareSlots<PS::ForceFieldInstance>();
    destroyBareSlots<PS::VectorFieldInstance>();
    Tessel::Renderer::System::ms_CameraFrustums.clear();
    PS::Internal::ms_EnabledFeatures = 0xFFFFu;
    // The culling task sets serve every frame of the process: they go back as it starts them.
    resetTaskSet(PS::ms_EmitterInstanceCullingTaskSet);
    resetTaskSet(PS::ms_ForceFieldInstanceCullingTaskSet);
    resetTaskSet(PS::ms_VectorFieldInstanceCullingTaskSet);
    InstanceFixture::TearDown();
  }
  template <typename Pool>
  static void resetTaskSet(Tessel::Renderer::Culling::CullingTaskSet<Pool>& p_TaskSet)
  {
    p_TaskSet.m_SetSize = 1u;
    p_TaskSet.m_MinRange = 0u;
    p_TaskSet.m_PartitionsPerThread = 4u;
    p_TaskSet.m_FrustumPlanesCount = 0u;
    for (Tessel::Renderer::Culling::FrustumPlaneBlock& block : p_TaskSet.m_FrustumPlanes)
      block = Tessel::Renderer::Culling::FrustumPlaneBlock{};
  }
  // An axis-aligned box frustum of half-size 10 around the centre.
  RR::Ref makeBoxFrustum(const glm::vec3& p_Centre)
  {
    const RR::Ref frustum = RR::Frustum::createResource(RName("CullingTestFrustum"));
    const float planes[24] = {1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 1, 0, 0, -1,
                              10 - p_Centre.x, 10 + p_Centre.x, 10 - p_Centre.y, 10 + p_Centre.y, 10 - p_Centre.z,
                              10 + p_Centre.z};
    std::memcpy(SOA_RES(RR::Frustum, planes, frustum).values, planes, sizeof(planes));
    return frustum;
  }
  template <typename Pool>
  RR::Ref makeInstance(const glm::vec4& p_Sphere, uint32_t p_Mask = 0u)
  {
    const RR::Ref ref = Pool::createResource(RName("CullingTestInstance"));
    Pool::ms_Data.boundingSphere[ref.d.id] = p_Sphere;
    Pool::ms_Data.visibilityMask[ref.d.id] = p_Mask;
    return ref;
  }
  template <typename Pool>
  static uint32_t mask(RR::Ref p_Ref)
  {
    return Pool::ms_Data.visibilityMask[p_Ref.d.id];
  }
};
} // namespace

TEST_F(ParticleCullingFixture, SpheresAgainstOneFrustum)
{
  struct Case
  {
    const char* name;
    glm::vec4 sphere;
    uint32_t mask;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {"inside", {0.0f, 0.0f, 0.0f, 1.0f}, 1u},
      {"behind one plane", {30.0f, 0.0f, 0.0f, 1.0f}, 0u},
      {"crossing a plane", {10.5f, 0.0f, 0.0f, 1.0f}, 1u},
      {"touching from outside", {11.0f, 0.0f, 0.0f, 1.0f}, 1u},
      {"beyond a corner on two planes", {0.0f, -12.0f, 12.0f, 1.0f}, 0u},
      {"not a number", {nan, 0.0f, 0.0f, 1.0f}, 1u},
  };
  const PS::CommandRefList frustums{makeBoxFrustum(glm::vec3(0.0f))};
  for (const Case& c : cases)
  {
    const RR::Ref instance = makeInstance<PS::EmitterInstance>(c.sphere, c.mask ^ 1u);
    PS::cullInstances(frustums);
    EXPECT_EQ(mask<PS::EmitterInstance>(instance), c.mask) << c.name;
    PS::EmitterInstance::destroyResource(instance);
  }
  // Moved inside, the instance is visible at the next call.
  const RR::Ref moving = makeInstance<PS::EmitterInstance>({30.0f, 0.0f, 0.0f, 1.0f});
  PS::cullInstances(frustums);
  EXPECT_EQ(mask<PS::EmitterInstance>(moving), 0u);
  PS::EmitterInstance::ms_Data.boundingSphere[moving.d.id] = glm::vec4(5.0f, 0.0f, 0.0f, 1.0f);
  PS::cullInstances(frustums);
  EXPECT_EQ(mask<PS::EmitterInstance>(moving), 1u);
}

// Up to 32 frustums fill bits 0 to 31 without a report; more are reported and the instance is
// culled against the first 32 only.
TEST_F(ParticleCullingFixture, AtMostThirtyTwoFrustumsTakePart)
{
  struct Case
  {
    uint32_t frustums;
    uint32_t mask;
    size_t warnings;
  };
  const Case cases[] = {{1u, 0x1u, 0u}, {31u, 0x7FFFFFFFu, 0u}, {32u, 0xFFFFFFFFu, 0u}, {33u, 0xFFFFFFFFu, 1u}, {40u, 0xFFFFFFFFu, 1u}};
  // Frustum i is the box around x = 100 i; the instance sits in every box but the 33rd and later.
  PS::CommandRefList all;
  for (uint32_t i = 0u; i < 40u; ++i)
    all.push_back(makeBoxFrustum(glm::vec3(i < 32u ? 0.0f : 100.0f, 0.0f, 0.0f)));
  const RR::Ref instance = makeInstance<PS::EmitterInstance>({0.0f, 0.0f, 0.0f, 1.0f});
  for (const Case& c : cases)
  {
    PS::EmitterInstance::ms_Data.visibilityMask[instance.d.id] = 0u;
    m_Log.clear();
    PS::cullInstances(PS::CommandRefList(all.begin(), all.begin() + c.frustums));
    EXPECT_EQ(mask<PS::EmitterInstance>(instance), c.mask) << c.frustums;
    EXPECT_EQ(m_Log.count("Only 32 frustums are supported", Tessel::Renderer::Logging::kWarning), c.warnings) << c.frustums;
  }
}

// The fields are culled against the camera frustums only; bits beyond them keep their values.
TEST_F(ParticleCullingFixture, FieldsTakeOnlyTheCameraFrustums)
{
  const RR::Ref camera = makeBoxFrustum(glm::vec3(0.0f));
  const RR::Ref shadow = makeBoxFrustum(glm::vec3(100.0f, 0.0f, 0.0f));
  Tessel::Renderer::System::ms_CameraFrustums = {camera};
  const RR::Ref emitter = makeInstance<PS::EmitterInstance>({100.0f, 0.0f, 0.0f, 1.0f});
  const RR::Ref forceField = makeInstance<PS::ForceFieldInstance>({100.0f, 0.0f, 0.0f, 1.0f}, 0x5u);
  const RR::Ref vectorField = makeInstance<PS::VectorFieldInstance>({0.0f, 0.0f, 0.0f, 1.0f}, 0x4u);
  PS::cullInstances({camera, shadow});
  EXPECT_EQ(mask<PS::EmitterInstance>(emitter), 0x2u);
  EXPECT_EQ(mask<PS::ForceFieldInstance>(forceField), 0x4u);
  EXPECT_EQ(mask<PS::VectorFieldInstance>(vectorField), 0x5u);
}

// Without emitter instances, without frustums or with culling switched off, no mask changes.
TEST_F(ParticleCullingFixture, MasksStayWhenThereIsNothingToCullOrCullingIsOff)
{
  const RR::Ref frustum = makeBoxFrustum(glm::vec3(0.0f));
  Tessel::Renderer::System::ms_CameraFrustums = {frustum};
  const RR::Ref forceField = makeInstance<PS::ForceFieldInstance>({0.0f, 0.0f, 0.0f, 1.0f}, 0xA0u);
  PS::cullInstances({frustum});
  EXPECT_EQ(mask<PS::ForceFieldInstance>(forceField), 0xA0u) << "no emitter instance";
  const RR::Ref emitter = makeInstance<PS::EmitterInstance>({0.0f, 0.0f, 0.0f, 1.0f}, 0xA0u);
  PS::cullInstances({});
  EXPECT_EQ(mask<PS::EmitterInstance>(emitter), 0xA0u) << "no frustum";
  PS::Internal::ms_EnabledFeatures = uint16_t(0xFFFFu & ~0x0800u);
  PS::cullInstances({frustum});
  EXPECT_EQ(mask<PS::EmitterInstance>(emitter), 0xA0u) << "culling switched off";
  EXPECT_EQ(mask<PS::ForceFieldInstance>(forceField), 0xA0u) << "culling switched off";
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  PS::cullInstances({frustum});
  EXPECT_EQ(mask<PS::EmitterInstance>(emitter), 0xA1u);
  EXPECT_EQ(mask<PS::ForceFieldInstance>(forceField), 0xA1u);
}
