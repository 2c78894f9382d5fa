#pragma once
// Image-based lighting: GGX prefiltering of cube maps, their projection onto spherical
// harmonics and the 48-byte packing of the coefficients that shaders read.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererResources.h"
#include "TesselRendererTextureFile.h"

#include <glm/vec3.hpp>
#include <glm/geometric.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <memory>

namespace Tessel::Renderer::Tasks
{
class Scheduler;
}

namespace Tessel::Renderer::Rendering::IBL
{
// Nine coefficients of red, green and blue at 3k, 3k + 1, 3k + 2; the 28th float is 0.
struct SHCoefficients
{
  float values[28];
};

// Bytes 0-27: seven RGBA8 direction words; 32-45: seven half-float lengths. 28-31 and 46-47
// belong to the caller and are never written.
constexpr uint32_t kPackedSHSizeInBytes = 48u;

constexpr uint32_t kSampleCountsPerMipLevel[] = {32u, 64u, 128u, 256u, 256u, 256u, 256u, 256u, 256u};
constexpr float kMinRoughness = 0.05f;

// ---- Probes --------------------------------------------------------------------------------
// One pending or in-flight capture; the capture texture travels with the record.
struct ProbeRecord
{
  Resources::Ref ref;
  Foundation::String path;
  std::unique_ptr<Textures::Texture> tempCaptureTex;
  uint32_t capturedFaceCount = 0u;
};

struct FinishedProbe
{
  Resources::Ref ref;
  Foundation::String path;
};

using ProbesProcessedCallback = void (*)(Foundation::Vector<FinishedProbe>* p_FinishedProbes);
// One whole frame of the render system (frame time, time scale); null: faces are read back
// without rendering.
using RenderFrameFunction = void (*)(float p_FrameTime, float p_TimeScale);
extern RenderFrameFunction ms_RenderFrameFunction;

// Captured probes waiting for processing, and processed probes waiting for delivery, at most.
constexpr uint32_t kProbeQueueCapacity = 512u;

// Starts the "IBL" scheduler and the processing thread.
void init();
// Stops and joins the processing thread and the scheduler's workers, and forgets the
// coefficient records of processed probes.
void shutdown();
void captureProbes(const Foundation::Vector<Resources::Ref>& p_Probes, const char* p_Prefix);
void registerProbesProcessedCallback(ProbesProcessedCallback p_Callback);
// Captures up to p_MaxFacesPerCall faces (0: no limit), holding captures back while the
// processing queue is full, then delivers the finished probes to every callback.
void update(uint32_t p_MaxFacesPerCall);
// The coefficient record processing computed for an irradiance probe; false when none yet.
bool findIrradianceCoefficients(Resources::Ref p_ProbeRef, SHCoefficients& p_Coefficients);
uint32_t getPendingCount();

// Blocks until done; the work runs on the "IBL" scheduler, started on first use.
SHCoefficients projectToSH(const Textures::Texture& p_CubeMap);
// Fills every level and face of the destination (32-bit float RGBA cube maps). Levels past the
// end of the sample-count table use its last entry.
void preFilterGGX(const Textures::Texture& p_Source, Textures::Texture& p_Destination, const uint32_t* p_SampleCounts,
                  uint32_t p_SampleCountCount, float p_MinRoughness);
void packIrradianceSH(const SHCoefficients& p_Coefficients, uint8_t* p_Packed);

// The scheduler the filtering and projection tasks run on.
Tasks::Scheduler& getScheduler();
void startScheduler();
void stopScheduler();

namespace Internal
{
void captureCubemapFaces(ProbeRecord& p_Record, uint32_t p_FirstFace, uint32_t p_EndFace);
void processProbe(ProbeRecord& p_Entry);
// The record findIrradianceCoefficients answers for the probe from now on.
void storeIrradianceCoefficients(Resources::Ref p_ProbeRef, const SHCoefficients& p_Coefficients);
// W + "media/" + "ip_" / "sp_" + prefix + "_" + name + ".dds"; irradiance paths lower-cased.
Foundation::String buildProbePath(const Foundation::String& p_WorkingDirectory, uint16_t p_TypeId, const char* p_Prefix,
                                  const char* p_Name);

struct PackedVector
{
  uint32_t word;
  float length;
};
PackedVector packNormalizedRGBA8(const glm::vec4& p_Vector);

// Direction of texel (p_X, p_Y) of a face of p_Width x p_Height, as the capture shows the scene.
glm::vec3 texelDirection(uint32_t p_Face, uint32_t p_X, uint32_t p_Y, uint32_t p_Width, uint32_t p_Height);
// The face a direction falls on and its (s, t) coordinates in [0, 1], t = 0 the top row.
void selectFace(const glm::vec3& p_Direction, uint32_t& p_Face, float& p_S, float& p_T);
} // namespace Internal
} // namespace Tessel::Renderer::Rendering::IBL
