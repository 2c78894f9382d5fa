/*
 * Sizes the column storage behind the render pass types: each property of a pass sits in its own
 * array, and a pass's id is the index into the arrays of its type. A derived resize runs
 * BaseData::resize for the columns the pass types share and then hands its own columns to
 * Resources::resizeColumns with the same count. Code such as the Custom and DebugGeometry passes
 * reads several columns with one id and does not check each array's length, so the columns of a
 * type must stay equally long. A column added to a type therefore has to join that type's list
 * here as well.
 */
#include "TesselRendererRenderPassData.h"

#include "TesselRendererRenderPassBase.h"

#include "TesselRendererStatistics.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesImage.h"

namespace Tessel::Renderer::RenderPasses
{

// The timing index stands apart from the list because it needs a fill value: 0xFFFF means that the
// entry has no timing row, whereas 0 would look like a row that was taken.
void BaseData::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  Resources::resizeColumns(p_Entries, descName, descType, passFlags, swapchainName, framebufferRefs, renderPassResourceRef,
                           descGroup, descStencilRef, viewportSize, clearValues, uniformDataPerFrameFragment,
                           uniformDataPerFrameVertex, uniformDataPerViewFragment, uniformDataPerViewVertex,
                           uniformDataPerRenderPassVertex, uniformDataPerRenderPassFragment, descQueueId);
  // No timing entry until the set-up takes one.
  gpuTimingEntryIndex.resize(p_Entries, 0xFFFFu);
}

void BloomData::resize(uint32_t p_Entries)
{
  // The qualified name matters here and in the resizes below: a plain resize(p_Entries) would find
  // this very method and recurse without end.
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, lumImageRef, blurPingPongImageRef, bloomBlurImageRef, summedImageRef, brightImageRef,
                           brightLumComputeCommandRef, brightComputeCommandRef, avgLumComputeCommandRef,
                           blurXComputeCommandRefs, blurYComputeCommandRefs, addComputeCommandRefs);
}

// The two columns belong together and are written as a pair when a callback is applied. A null
// function at an id makes that pass draw nothing, and the user pointer is kept as a 64-bit integer
// beside it.
void CustomData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, userData, renderFunctions);
}

// The batch columns hold one group of kDebugBatchSlotCount values per pass, not one value. Sizing
// them only makes room: the pass's init fills the groups of its own id with invalid Refs, null
// pointers and zero counts before it creates anything.
void DebugGeometryData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, pipelineLayoutRef, batchPipelineRefs, batchVertexBufferRefs, batchMappedMemory,
                           batchVertexCounts, batchRegions, batchRegionStates, batchDrawCommandRefs, irradianceProbeSphereDrawCommandRef,
                           specularProbeSphereDrawCommandRef, probeSphereDrawCommandsCreated, queuedInstances, descFlags,
                           flagMasks);
}

void DebugLineData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, pipelineRef, pipelineLayoutRef, drawCommandRef, flags, flagMasks, lineVertexBufferRef,
                           lineVertexBufferMemory, lineVertexCount, lineRegion, lineRegionState, missingMemoryReported);
}

void EyeAdaptationData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, histogramImageRef, histogramReduceImageRef, eyeAdaptationBufferRef,
                           histogramReadBackBufferRef, eyeAdaptationReadbackBufferRef, histogramCommandRef,
                           histogramReduceCommandRef, eyeAdaptationCommandRef);
}

void GenerateHiZData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, depthBufferName, hiZBufferName, computeCommandRefs);
}

void GenericFullscreenData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, resourceRefs);
}

void GenericFullscreenComputeData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, computeCommandRefs, uniformDataPerInstanceName, uniformDataPerViewName, dimensions,
                           dynamicResolutionScalingActive);
}

// The material pass names and the render order also occur in GenericParticleData, and the static
// command buffer switch in ShadowsData. BaseData does not list them, so each of these types has to
// size its own copy.
void GenericMeshData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, materialPassNames, baseMaterialPassIndices, renderOrder, useStaticCommandBuffer,
                           staticCommandBufferIndices);
}

void GenericParticleData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, materialPassNames, materialPassIds, renderOrder, shadowRenderPassRef,
                           shadowBufferImageRef, shadowFramebufferRefs);
}

// There are no columns beyond the shared ones, so the base call is the whole job. The first column
// added to this type needs a resizeColumns call here, as in the neighbouring types.
void ImguiData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
}

void IrradianceData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, computeCommandRef, outputImageRef);
}

void LensflaresData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, refTriples, brightpassCommandRef, filter0CommandRef, filter1CommandRef,
                           lensGhostCommandRef, blurXCommandRef, blurYCommandRef, addCommandRef, lensflares0ImageRef,
                           lensflares1ImageRef, lensGhostImageRef, flareCount, transform);
}

void LightingData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, passResources);
}

void MotionBlurData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, velocityEncodingCommandRef, tileMaxHorzCommandRef, tileMaxVertCommandRef,
                           neighborMaxCommandRef, motionBlurCommandRef, encodedVelocityImageRef, tileMaxHorzVelocityImageRef,
                           tileMaxVertVelocityImageRef, neighborMaxVelocityImageRef, motionBlurImageRef);
}

void MotionBlurRenderStep1Data::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, motionBlurPassName);
}

void PerPixelPickingData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, materialPassNames, baseMaterialPassIndices, readBackBufferRef, readBackSize,
                           drawnGenerations);
}

void RefractionData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, unusedRefs, downsampleCommandRef, blurXCommandRefs, blurYCommandRefs, refractionBuffer0Ref,
                           refractionBuffer1Ref);
}

void ShadowsData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, shadowBufferRef, shadowFramebufferRefs, shadowLayerCount, shadowRenderPassRef,
                           materialPassNames, materialPassIndices, useStaticCommandBuffer);
}

// The resolve and sharpen steps each have a compute command column and a draw command column, and
// both kinds get room for each entry, whichever of them a pass fills.
void TemporalAAData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, resolveComputeCommandRefs, sharpenComputeCommandRefs, resolveDrawCommands,
                           sharpenDrawCommands, resetComputeCommandRefs, historyImageRefs, frameIndex);
}

void VolumetricsData::resize(uint32_t p_Entries)
{
  BaseData::resize(p_Entries);
  Resources::resizeColumns(p_Entries, accumComputeCommandRefs, scatterComputeCommandRefs, accumBufferRefs, lightingBufferRefs,
                           scatterBufferRef, frameCounter, prevViewProjectionMatrix, shadowBufferBound);
}
} // namespace Tessel::Renderer::RenderPasses
