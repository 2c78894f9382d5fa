/*
 * Runs the clustering code on plain host memory so that tests can inspect what it writes. SetUp
 * saves the renderer's global state, overrides it with fixed values and points the clustering's
 * buffer refs at vectors owned by the fixture. A test then adds cameras and resources through the
 * add helpers, which write pool fields directly, calls cullAndPrepare, and reads the result
 * through slotOf, counter and m_Log. The state touched is static and outlives a test, so whatever
 * SetUp overrides, TearDown has to put back.
 */
#pragma once
// The light clustering without a GPU: lights of each type, decals, fog volumes, specular probes
// and render cameras with their frustums in fresh pools, and the six lighting buffers backed by
// host memory. Everything the clustering keeps between frames starts empty and is restored.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFrameParameters.h"
#include "TesselRendererLightClustering.h"
#include "TesselRendererLightClusteringInternal.h"
#include "TesselRendererLightingBufferFormats.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererSettings.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemPreparation.h"
#include "TesselRendererLogCapture.h"

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Tessel::Renderer::Testing
{
class LightClusteringFixture : public ::testing::Test
{
protected:
  using Ref = Resources::Ref;
  static constexpr float kNear = 10.0f;
  // Twice the 50000 that the add helpers use as maximum distance, so an object 60000 units ahead
  // of a camera is inside its frustum yet beyond its own distance limit.
  static constexpr float kFar = 100000.0f;
  // Stand-ins for images and materials: only their validity and ids are read.
  static constexpr Ref kImage = Ref(7u, 0u, Resources::ResourceType::kImage);
  static constexpr Ref kMaterial = Ref(3u, 0u, Resources::ResourceType::kMaterial);

  void SetUp() override
  {
    using namespace Resources;
    // Comes first because the buffers below and every add helper build Names from strings.
    Foundation::NameTable::init();
    // The allocator is left in place by TearDown, so only the first test of the process that needs
    // it creates it.
    if (Memory::Internal::g_FrameAllocatorMemory == nullptr)
      Memory::initFrameAllocator();
    // The first argument is the pool's size and so the most a test can add of that type. Each
    // addCamera takes one camera and one frustum, and createHostBuffers takes six of the buffers.
    Light::initializeResourceType(256u, ResourceType::kLight);
    Decal::initializeResourceType(160u, ResourceType::kDecal);
    FogVolume::initializeResourceType(64u, ResourceType::kFogVolume);
    SpecularProbe::initializeResourceType(64u, ResourceType::kSpecularProbe);
    Camera::initializeResourceType(64u, ResourceType::kCamera);
    Frustum::initializeResourceType(128u, ResourceType::kFrustum);
    Buffer::initializeResourceType(64u, ResourceType::kBuffer);
    // The old values have to be copied before the lines below overwrite them, as TearDown restores
    // from these copies.
    m_SavedQuality = Settings::ms_QualitySettings;
    // Default shadow settings keep the results independent of settings an earlier test or a
    // settings file left behind.
    Settings::ms_QualitySettings.shadows = Settings::ShadowSettings();
    Settings::ms_QualitySettings.lightingFeatureFlags = 0xFFu;
    m_SavedFrameCounter = System::ms_FrameCounter;
    m_SavedBufferIndex = System::ms_FrameBufferIndex;
    m_SavedPlayer = g_FrameParameters.playerWorldPosition;
    System::ms_FrameCounter = 1u;
    // Index 0 agrees with the default p_Slot of lightSlot and clusterSlot.
    System::ms_FrameBufferIndex = 0u;
    // Puts the player about 1.7e9 units from the origin, far outside the 50000 unit distances of
    // the helpers, so that objects placed around the origin are not close to the player by
    // accident. A test that needs the player nearby sets the position after SetUp.
    g_FrameParameters.playerWorldPosition = glm::vec3(1.0e9f);
    resetClustering();
    createHostBuffers();
    // Done last, so that lines logged during the setup do not count in a test's expectations.
    m_Log.clear();
  }

  void TearDown() override
  {
    resetClustering();
    // The memory behind these buffers is freed with the fixture, so the static refs must not go on
    // naming them.
    for (Ref* member : members())
      *member = Ref();
    Settings::ms_QualitySettings = m_SavedQuality;
    System::ms_FrameCounter = m_SavedFrameCounter;
    System::ms_FrameBufferIndex = m_SavedBufferIndex;
    g_FrameParameters.playerWorldPosition = m_SavedPlayer;
    // Later suites look cameras up by name: none of these may stay behind.
    Resources::Camera::initializeResourceType(8u, Resources::ResourceType::kCamera);
  }

  // Called from both ends of a test: SetUp cannot rely on earlier suites having cleaned up, and
  // TearDown must not leave refs into pools that later suites rebuild.
  static void resetClustering()
  {
    System::ms_FrustumSets.clear();
    for (LightClustering::RefLists* lists :
         {&LightClustering::ms_VisibleLights, &LightClustering::ms_VisibleDecals, &LightClustering::ms_VisibleFogVolumes,
          &LightClustering::ms_VisibleSpecularProbes, &LightClustering::ms_VisibleShadowCastingLights})
      lists->clear();
    LightClustering::ms_ShadowSlotEntries.clear();
    // Fresh stamps keep the warnings of one test from influencing those of the next.
    Internal::g_LightClusteringWarnings = Internal::LightClusteringWarningStamps();
  }

  // The order is a contract: sizes and names in createHostBuffers, m_HostMemory and the index
  // given to slotOf all follow it, with lights at 0 and the resource index at 5. A new buffer
  // needs an entry in each of them and a larger loop bound.
  static std::vector<Ref*> members()
  {
    return {&LightClustering::ms_LightBufferRef,       &LightClustering::ms_ExtendedLightBufferRef,
            &LightClustering::ms_DecalBufferRef,       &LightClustering::ms_FogVolumeBufferRef,
            &LightClustering::ms_SpecularProbeBufferRef, &LightClustering::ms_ResourceIndexBufferRef};
  }

  // Both slots of every buffer start as 0xCD bytes, so that untouched bytes show.
  void createHostBuffers()
  {
    const uint32_t sizes[] = {LightClustering::kLightBufferSizeInBytes,      LightClustering::kExtendedLightBufferSizeInBytes,
                              LightClustering::kDecalBufferSizeInBytes,      LightClustering::kFogVolumeBufferSizeInBytes,
                              LightClustering::kSpecularProbeBufferSizeInBytes, LightClustering::kResourceIndexBufferSizeInBytes};
    const char* names[] = {"LightingLightBuffer", "LightingExtendedLightBuffer", "LightingDecalBuffer",
                           "LightingFogVolumeBuffer", "LightingSpecularProbeBuffer", "LightingResourceIndexBuffer"};
    const std::vector<Ref*> refs = members();
    for (size_t i = 0u; i < 6u; ++i)
    {
      // Each size covers both slots. The vector must reach its final size before data() is taken
      // below, since a later reallocation would leave mappedData dangling.
      m_HostMemory[i].assign(sizes[i], 0xCDu);
      const Ref buffer = Resources::Buffer::createResource(Foundation::Name(names[i]));
      SOA_RES(Resources::Buffer, descSizeInBytes, buffer) = sizes[i];
      SOA_RES(Resources::Buffer, vulkanGpuMemoryAllocationInfo, buffer).mappedData = m_HostMemory[i].data();
      // Marks the buffer as created although no Vulkan buffer stands behind it.
      SOA_RES(Resources::Buffer, flags, buffer) |= Resources::kInternalResourcesCreatedFlag;
      *refs[i] = buffer;
    }
  }

  // A render camera at p_Position looking along p_Forward: 90 degrees, aspect 1.
  Ref addCamera(const char* p_Name, const glm::vec3& p_Position, const glm::vec3& p_Forward)
  {
    using namespace Resources;
    const Ref camera = Camera::createResource(Foundation::Name(p_Name));
    const Ref frustum = Frustum::createResource(Foundation::Name((std::string(p_Name) + "_Frustum").c_str()));
    SOA_RES(Frustum, frustumFlags, frustum) = 0u;
    // The up vector must not be parallel to the view direction, or the look-at basis collapses.
    // p_Forward is expected to have unit length: (0, -1, 0) takes the Z axis as up, while (0, 0.6,
    // 0.8) keeps the Y axis.
    const glm::vec3 up = std::fabs(p_Forward.y) > 0.9f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    const glm::mat4 projection = computeReversedPerspectiveProjection(1.5707964f, 1.0f, kNear, kFar);
    SOA_RES(Frustum, descViewMatrix, frustum) = computeLookAtMatrix(p_Position, p_Position + p_Forward, up);
    SOA_RES(Frustum, descProjectionMatrix, frustum) = projection;
    // Equal to the projection above, so the camera has no jitter.
    SOA_RES(Frustum, descUnjitteredProjectionMatrix, frustum) = projection;
    SOA_RES(Frustum, nearFar, frustum) = glm::vec2(kNear, kFar);
    // Has to follow the matrices and flags written above, as it prepares the frustum from them. A
    // test that moves the camera afterwards must update the view matrix and call this again.
    System::prepareFrustumMatrices(&frustum, 0u, 1u);
    SOA_RES(Camera, frustumRef, camera) = frustum;
    SOA_RES(Camera, descPosition, camera) = p_Position;
    SOA_RES(Camera, descNearPlane, camera) = kNear;
    SOA_RES(Camera, descFarPlane, camera) = kFar;
    FrustumSet set;
    set.cameraName = Foundation::Name(p_Name).m_Hash;
    set.cameraRef = camera;
    System::ms_FrustumSets.push_back(set);
    return camera;
  }
  // A render camera whose camera does not exist this frame.
  void addMissingCamera(const char* p_Name)
  {
    // cameraRef keeps its default value, so the set carries a name with no camera to go with it.
    FrustumSet set;
    set.cameraName = Foundation::Name(p_Name).m_Hash;
    System::ms_FrustumSets.push_back(set);
  }

  // Fills in a white-box light: unrotated, pointing down, without projector image or frustum. The
  // world-space fields are written by hand next to the descriptions, so a test that changes
  // descPosition or descRange later must also change boundingSphere.
  Ref addLight(uint8_t p_Type, const glm::vec3& p_Position, float p_Radius = 100.0f, uint8_t p_Flags = 0u)
  {
    using Resources::Light;
    // The counter is shared by all helpers, which keeps names unique: a light followed by a decal
    // gives Light0 and Decal1.
    const Ref light = Light::createResource(Foundation::Name(("Light" + std::to_string(m_NextName++)).c_str()));
    SOA_RES(Light, descLightType, light) = p_Type;
    SOA_RES(Light, descFlags, light) = p_Flags;
    SOA_RES(Light, descPosition, light) = p_Position;
    SOA_RES(Light, descRange, light) = p_Radius;
    SOA_RES(Light, descRotation, light) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(Light, descHalfExtents, light) = glm::vec3(p_Radius * 0.5f);
    SOA_RES(Light, descColor, light) = glm::vec3(1.0f, 0.5f, 0.25f);
    SOA_RES(Light, descIntensity, light) = 2.0f;
    SOA_RES(Light, descMaxDistance, light) = 50000.0f;
    SOA_RES(Light, descMaxShadowDistance, light) = 50000.0f;
    SOA_RES(Light, descShadowStrength, light) = 1.0f;
    SOA_RES(Light, descFadeRange, light) = 0.1f;
    SOA_RES(Light, descInnerConeAngle, light) = 0.3f;
    SOA_RES(Light, descOuterConeAngle, light) = 0.5f;
    SOA_RES(Light, boundingSphere, light) = glm::vec4(p_Position, p_Radius);
    SOA_RES(Light, directionWS, light) = glm::vec3(0.0f, -1.0f, 0.0f);
    SOA_RES(Light, rightWS, light) = glm::vec3(1.0f, 0.0f, 0.0f);
    SOA_RES(Light, frustumRef, light) = Ref();
    SOA_RES(Light, descLightProjectorImageRef, light) = Ref();
    SOA_RES(Light, visibilityMask, light) = 0u;
    return light;
  }

  Ref addDecal(const glm::vec3& p_Position, float p_SortKey = 0.0f)
  {
    using Resources::Decal;
    const Ref decal = Decal::createResource(Foundation::Name(("Decal" + std::to_string(m_NextName++)).c_str()));
    SOA_RES(Decal, descPosition, decal) = p_Position;
    SOA_RES(Decal, descHalfExtents, decal) = glm::vec3(50.0f, 20.0f, 50.0f);
    SOA_RES(Decal, descRotation, decal) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(Decal, descDecalIntensity, decal) = 1.0f;
    SOA_RES(Decal, descDecalSortKey, decal) = p_SortKey;
    SOA_RES(Decal, descMaterialRef, decal) = kMaterial;
    SOA_RES(Decal, descDecalMaskImageRef, decal) = kImage;
    SOA_RES(Decal, descMaxDistance, decal) = 50000.0f;
    SOA_RES(Decal, descFadeRange, decal) = 0.1f;
    // Encloses the box: half extents of 50, 20 and 50 have a diagonal of about 73.5, rounded up to
    // 75. Larger extents need a larger radius.
    SOA_RES(Decal, boundingSphere, decal) = glm::vec4(p_Position, 75.0f);
    return decal;
  }

  Ref addFogVolume(const glm::vec3& p_Position)
  {
    using Resources::FogVolume;
    const Ref fog = FogVolume::createResource(Foundation::Name(("Fog" + std::to_string(m_NextName++)).c_str()));
    SOA_RES(FogVolume, descShape, fog) = 0u;
    SOA_RES(FogVolume, descPosition, fog) = p_Position;
    SOA_RES(FogVolume, descRotation, fog) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(FogVolume, descHalfExtents, fog) = glm::vec3(100.0f);
    SOA_RES(FogVolume, descColor, fog) = glm::vec3(0.5f);
    SOA_RES(FogVolume, descFogScalarA, fog) = 1.0f;
    SOA_RES(FogVolume, descNoiseImageRef, fog) = Ref();
    SOA_RES(FogVolume, descMaxDistance, fog) = 50000.0f;
    SOA_RES(FogVolume, descFadeRange, fog) = 0.1f;
    // The half diagonal of a box with half extents of 100 is 100 times the square root of 3, about
    // 173.2, so this radius just encloses it.
    SOA_RES(FogVolume, boundingSphere, fog) = glm::vec4(p_Position, 173.3f);
    return fog;
  }

  Ref addSpecularProbe(const glm::vec3& p_Position, float p_SortKey = 0.0f)
  {
    using Resources::SpecularProbe;
    const Ref probe = SpecularProbe::createResource(Foundation::Name(("Probe" + std::to_string(m_NextName++)).c_str()));
    SOA_RES(SpecularProbe, descShape, probe) = 0u;
    SOA_RES(SpecularProbe, descPosition, probe) = p_Position;
    SOA_RES(SpecularProbe, descRotation, probe) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    SOA_RES(SpecularProbe, descHalfExtents, probe) = glm::vec3(100.0f);
    SOA_RES(SpecularProbe, descProbeScalarB, probe) = 1.0f;
    SOA_RES(SpecularProbe, descProbeSortKey, probe) = p_SortKey;
    SOA_RES(SpecularProbe, descProbeImageRef, probe) = kImage;
    SOA_RES(SpecularProbe, descMaxDistance, probe) = 50000.0f;
    SOA_RES(SpecularProbe, descFadeRange, probe) = 0.1f;
    SOA_RES(SpecularProbe, boundingSphere, probe) = glm::vec4(p_Position, 173.3f);
    return probe;
  }

  // The frame's lighting phase: culling, then the preparation.
  static void cullAndPrepare()
  {
    LightClustering::cullLightingResources();
    LightClustering::prepareVisibleLightResources();
  }

  // The slot of a buffer as the clustering leaves it.
  template <typename Entry>
  const Entry* slotOf(size_t p_Buffer, uint32_t p_Slot) const
  {
    // Both slots share one allocation, so a buffer of 1024 bytes has slot 1 at byte 512. p_Slot
    // must be 0 or 1, and Entry must be the type stored in that buffer because the bytes are only
    // reinterpreted.
    const size_t slotSize = m_HostMemory[p_Buffer].size() / 2u;
    return reinterpret_cast<const Entry*>(m_HostMemory[p_Buffer].data() + slotSize * p_Slot);
  }
  const Lighting::LightEntry* lightSlot(uint32_t p_Slot = 0u) const { return slotOf<Lighting::LightEntry>(0u, p_Slot); }
  const Lighting::ClusterResourceList* clusterSlot(uint32_t p_Slot = 0u) const
  {
    return slotOf<Lighting::ClusterResourceList>(5u, p_Slot);
  }

  static int32_t counter(const char* p_Name)
  {
    // Looks the counter up without creating it, so -1 tells a counter that was never registered
    // from one that stands at 0.
    const auto it = Statistics::ms_CustomCounters.find(Foundation::Name(p_Name).m_Hash);
    return it != Statistics::ms_CustomCounters.end() ? it->second.current : -1;
  }

  // Constructed with the fixture, before SetUp, and destroyed after TearDown, so the log runs
  // during both.
  LogCapture m_Log;
  std::vector<uint8_t> m_HostMemory[6];
  Settings::QualitySettings m_SavedQuality;
  uint32_t m_SavedFrameCounter = 0u;
  uint32_t m_SavedBufferIndex = 0u;
  glm::vec3 m_SavedPlayer = glm::vec3(0.0f);
  uint32_t m_NextName = 0u;
};
} // namespace Tessel::Renderer::Testing
