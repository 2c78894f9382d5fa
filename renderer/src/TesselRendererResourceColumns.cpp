/*
 * Keeps the column storage of the renderer's resource types in step: each resource is a row
 * number, and its properties are spread over parallel columns that share one entry count. A resize
 * call opens a ResizeLog, passes the count to its base class, then hands its own columns to
 * resizeColumns. Types with Vulkan objects put a Vulkan class between themselves and
 * ResourceDataBase, and the others call ResourceDataBase directly. A column missing from its list
 * would not follow the count, so a new member has to be added here as well.
 */
#include "TesselRendererResourceColumns.h"

namespace Tessel::Renderer::Resources
{
// Middle step of the chain for images. It opens no ResizeLog, because ImageData::resize already
// did, and one resize should not be logged twice.
void ImageDataVulkan::resize(uint32_t p_Entries)
{
  // The class name in front is essential: a plain resize call would find this same function and
  // recurse without end.
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkImage, vkImageView, vulkanImageViewLinear, vulkanImageViewSrgb, vkSubresourceImageViews,
                vulkanGpuMemoryAllocationInfo);
}

// Entry point for images. Calling the Vulkan class's version instead would leave the columns
// listed here at their old count.
void ImageData::resize(uint32_t p_Entries)
{
  // Declared first, so the object stays alive until the closing brace and spans the base class's
  // work too.
  ResizeLog log(kTypeId, p_Entries);
  ImageDataVulkan::resize(p_Entries);
  // The order of the arguments is free as far as row numbers go, since every column receives the
  // same p_Entries.
  resizeColumns(p_Entries, descQualityLevel, descMemoryPoolType, descMemoryPoolTag, descSource, descFormat, descFlags,
                descFileName, descDirectory, descData, descDataSizeInBytes, descDimensions, descLayerCount,
                descMipLevelCount, descMipStrippingLevel, memorySizeInBytes, imageType, rowPitchInBytes,
                streamingState, internalResourcesVersion, streamingRegistrationCount);
}

// A Vulkan stage description carries the shader module's handle, so both columns have to describe
// the same program at a given row.
void GpuProgramDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkShaderModule, vulkanShaderStageCreateInfo);
}

// Source-side columns such as the defines and the SPIR-V stay apart from the Vulkan objects, which
// the base call covers.
void GpuProgramData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  GpuProgramDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descFileName, descEntryPoint, descGpuProgramType, descPreprocessorDefines, spirv,
                includedFileNames);
}

// A single column, yet the step through ResourceDataBase is still required for the inherited part.
void ComputeCommandDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkDescriptorSet);
}

// The hashes and dynamic offsets sit beside the bindings they belong to, one row per dispatch.
void ComputeCommandData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ComputeCommandDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, pipelineRef, descBoundResources, descDispatchSize, descFlags, dispatchIndirectOffset,
                dispatchIndirectBufferRef, dynamicOffsetIndices, dynamicOffsets, boundResourcesHash, boundImagesHash);
}

// Draws add vertex and index buffer columns to the descriptor set that compute commands also have.
void DrawCommandDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkDescriptorSet, vkVertexBufferOffsets, vkVertexBuffers, vkIndexBufferOffset);
}

// The widest command type. Several names also occur in ComputeCommandData, but the two lists are
// maintained separately, so a column added to both types needs an edit in both functions.
void DrawCommandData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  DrawCommandDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descVertexCount, descVertexBufferOffsetInBytes, descIndexCount, descIndexBufferOffsetInBytes, descInstanceCount,
                baseMaterialPassIndex, materialPassInstanceIndex, meshInstanceRef, meshRef, subMeshIdx,
                emitterInstanceRef, customMeshInstanceRef, materialRef, pipelineRef, descBoundResources, descVertexBufferRefs,
                descIndexBufferRef, descFlags, descIndirectBufferOffsetInBytes, descIndirectBufferRef, dynamicOffsetIndices, dynamicOffsets,
                sortKey, instancingDataOffset, boundResourcesHash, boundImagesHash, screenCoverage, staticMeshSetIndex);
}

// This body makes no Vulkan call. Whoever shrinks the table has to destroy the framebuffers of the
// dropped rows beforehand, or their handles are lost.
void FramebufferDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkFramebuffer);
}

// Attachments and extent are stored per row next to the reference to the render pass.
void FramebufferData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  FramebufferDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descRenderPassRef, descAttachments, descExtent, descDynamicResolutionScalingActive);
}

// As with framebuffers, only the storage for the handle is handled here, not the pipeline's
// lifetime.
void PipelineDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkPipeline);
}

// Graphics and compute pipelines share one table, so a row has columns for all program stages
// whichever kind it is.
void PipelineData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  PipelineDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descVertexLayoutRef, descPipelineLayoutRef, descRenderPassRef, descVertexGpuProgramRef,
                descFragmentGpuProgramRef, descGeometryGpuProgram, descComputeGpuProgramRef,
                descDepthStencilState, descInputAssemblyState, descRasterizationState, descBlendStates);
}

// The set layout and the descriptor set cache belong to the same row as the pipeline layout, so
// they grow and shrink together.
void PipelineLayoutDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkPipelineLayout, vulkanDescriptorSetLayout, vulkanDescriptorSetCache);
}

// The only column of its own is the binding list; the rest comes through the base call.
void PipelineLayoutData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  PipelineLayoutDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descResourceBindings);
}

// Holds one render pass handle per row, at the same index as the attachment descriptions in
// RenderPassData.
void RenderPassDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkRenderPass);
}

void RenderPassData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  RenderPassDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descAttachmentDescs, descFlags);
}

// A Vulkan vertex input create info refers to its binding and attribute arrays by raw pointer.
// Code that fills the third column must not count on such pointers surviving a resize that moves
// the other two.
void VertexLayoutDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vulkanBindingDescriptions, vulkanAttributeDescriptions, vulkanVertexInputStateCreateInfo);
}

// Bindings and attributes here are the descriptive side; their Vulkan counterparts have been
// resized by the time this list is reached.
void VertexLayoutData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  VertexLayoutDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descBindings, descAttributes);
}

// Descriptor info, buffer handle and memory allocation concern the same buffer, so they must share
// a row.
void BufferDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkDescriptorInfo, vkBuffer, vulkanGpuMemoryAllocationInfo);
}

// descData and ownedData are separate columns, and both have to be listed.
void BufferData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  BufferDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descMemoryPoolType, descMemoryPoolTag, descFlags, descBufferType, descSizeInBytes, descData,
                descDataStrideInBytes, descDataElementCount, descDataElementSizeInBytes, ownedData);
}

// There is no Vulkan class for cameras, so ResourceDataBase is called directly. If one were added,
// its resize would have to replace that call, as in BufferData.
void CameraData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descProjectionType, descPosition, descRotation, descAspectRatio, descFieldOfView,
                descNearPlane, descFarPlane, descJitter, frustumRef, viewDirection, upDirection);
}

// Matrices of the previous frame are columns like the current ones, so a row keeps both sets under
// one index.
void FrustumData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, frustumFlags, nearFar, descViewMatrix, descProjectionMatrix, descUnjitteredProjectionMatrix,
                viewMatrix, inverseViewMatrix, inverseProjectionMatrix, viewProjectionMatrix,
                inverseViewProjectionMatrix, unjitteredViewProjectionMatrix, previousViewProjectionMatrix,
                previousViewMatrix, previousInverseProjectionMatrix, previousUnjitteredViewProjectionMatrix, position,
                planes, viewSpaceCorners, worldSpaceCorners);
}

// p_Entries counts meshes, not submeshes. The PerSubMesh columns also get one element per mesh,
// and nothing in this function sizes what lies inside an element.
void MeshData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descMemoryCategory, descIndexStreams, descPositionStreams,
                descUv0Streams, descColorStreams, descNormalStreams, descTangentStreams,
                descBlendIndexStreams, descBlendWeightStreams, descMorphWeightStreams,
                descMaterialNamesPerSubMesh, vertexCountPerSubMesh, indexCountPerSubMesh, indexBufferPerSubMesh,
                vertexBuffersPerSubMesh, boundingBoxPerSubMesh, boundingSpherePerSubMesh, streamingWeightsPerSubMesh, boundingBox,
                boundingSphere);
}

// As in MeshData, the count is that of instances; the per-submesh material names and the draw
// command references are one element per instance.
void MeshInstanceData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descMeshName, descFlags, descPosition, descOrientation, descScale, descRenderDistance,
                descRenderPassMask, descSubMeshVisibilityMask, descBoundingSphereScale, descMaterialNamesPerSubMesh,
                descUserData0, descUserData1, descUserData2, descUserData3, frustumVisibilityMask, renderDistanceMask,
                transformFlags, meshRef, worldMatrix, previousWorldMatrix, meshBoundingBox, worldBoundingBox, worldBoundingSphere,
                drawCommandRefs, skinningBufferIndices, screenCoverage);
}

// Has its own, shorter list and does not go through MeshInstanceData, so a column added there does
// not appear here.
void StaticMeshInstanceData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descMeshName, descPosition, descRotation, descScale, descCullingData, descWorldMatrix,
                worldBoundingSphere, worldAabb, groupInstanceIndex, screenCoverage);
}

// Shares boundingSphere, visibilityMask, fading, sortDistanceSquared, cameraDistance and
// screenCoverage by name with fog volumes, specular probes and decals. Each type lists them
// itself, so a change to this common set means four edits.
void LightData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descLightType, descFlags, descPosition, descRange, descLightScalarA, descLightScalarB,
                descHalfExtents, descRotation, descLightScalarC, descModulationScalar, descInnerConeAngle,
                descOuterConeAngle, descLightProjectorImageRef, descProjectorScalar, descProjectorVector, descColor,
                descIntensity, descShadowStrength, descLightScalarD, descNearPlane, descMaxDistance,
                descMaxShadowDistance, descFadeRange, boundingSphere, visibilityMask, fading, shadowFading,
                sortDistanceSquared, cameraDistance, screenCoverage, shadowSlot, frustumRef, shadowViewIndices,
                rightWS, directionWS, inverseTransform);
}

// Carries the common set named at LightData::resize plus an inverse transform, but no shadow
// columns.
void FogVolumeData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descShape, descPosition, descRotation, descHalfExtents, descColor, descFogScalarA,
                descFogScalarB, descMaxDistance, descFadeRange, descNoiseImageRef, descFogVectorA, descFogVectorB,
                descFogScalarC, descFogScalarD, boundingSphere, visibilityMask, fading, sortDistanceSquared,
                cameraDistance, screenCoverage, inverseTransform);
}

// Differs from the specular probes: there is no visibilityMask or fading column, while
// coefficients and descIrradianceSH are both kept.
void IrradianceProbeData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descFlags, descKind, descPosition, descHalfExtents, descRotation, descBlendWeight,
                descFloats7To11, coefficients, boundingSphere, gpuIndex, floats15To16, cameraDistance, float18,
                inverseTransform, descIrradianceSH);
}

// Stores transform as well as inverseTransform; lights, fog volumes and irradiance probes list
// only the inverse.
void SpecularProbeData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descProbeByteA, descShape, descPosition, descHalfExtents, descRotation, descFadeRange,
                descProbeScalarB, descProbeScalarC, descProbeSortKey, descMaxDistance, descProbeImageRef,
                boundingSphere, visibilityMask, fading, sortDistanceSquared, cameraDistance, screenCoverage,
                transform, inverseTransform);
}

// Has no transform column in either direction, and adds imageRefs to the common set.
void DecalData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descPosition, descHalfExtents, descRotation, descDecalIntensity, descDecalSortKey,
                descDecalVectorA, descDecalVectorB, descDecalVectorC, descDecalByteC, descDecalByteB, descFlags,
                descDecalByteA, descMaterialRef, descDecalScalar, descDecalVectorD, descDecalVectorE,
                descDecalVectorF, descDecalMaskImageRef, descMaxDistance, descFadeRange, boundingSphere,
                visibilityMask, fading, sortDistanceSquared, cameraDistance, screenCoverage, imageRefs);
}

// The shortest list among the types without a Vulkan class, but it follows the same order: log,
// base, own columns.
void CustomMeshInstanceData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, worldMatrix, skinningBufferIndex, parameter, parameterBits);
}

} // namespace Tessel::Renderer::Resources
