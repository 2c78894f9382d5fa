#include "TesselRendererResourceColumns.h"

namespace Tessel::Renderer::Resources
{
void ImageDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkImage, vkImageView, vulkanImageViewLinear, vulkanImageViewSrgb, vkSubresourceImageViews,
                vulkanGpuMemoryAllocationInfo);
}

void ImageData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ImageDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descQualityLevel, descMemoryPoolType, descMemoryPoolTag, descSource, descFormat, descFlags,
                descFileName, descDirectory, descData, descDataSizeInBytes, descDimensions, descLayerCount,
                descMipLevelCount, descMipStrippingLevel, memorySizeInBytes, imageType, rowPitchInBytes,
                streamingState, internalResourcesVersion, streamingRegistrationCount);
}

void GpuProgramDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkShaderModule, vulkanShaderStageCreateInfo);
}

void GpuProgramData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  GpuProgramDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descFileName, descEntryPoint, descGpuProgramType, descPreprocessorDefines, spirv,
                includedFileNames);
}

void ComputeCommandDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkDescriptorSet);
}

void ComputeCommandData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ComputeCommandDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, pipelineRef, descBoundResources, descDispatchSize, descFlags, dispatchIndirectOffset,
                dispatchIndirectBufferRef, dynamicOffsetIndices, dynamicOffsets, boundResourcesHash, boundImagesHash);
}

void DrawCommandDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkDescriptorSet, vkVertexBufferOffsets, vkVertexBuffers, vkIndexBufferOffset);
}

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

void FramebufferDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkFramebuffer);
}

void FramebufferData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  FramebufferDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descRenderPassRef, descAttachments, descExtent, descDynamicResolutionScalingActive);
}

void PipelineDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkPipeline);
}

void PipelineData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  PipelineDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descVertexLayoutRef, descPipelineLayoutRef, descRenderPassRef, descVertexGpuProgramRef,
                descFragmentGpuProgramRef, descGeometryGpuProgram, descComputeGpuProgramRef,
                descDepthStencilState, descInputAssemblyState, descRasterizationState, descBlendStates);
}

void PipelineLayoutDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkPipelineLayout, vulkanDescriptorSetLayout, vulkanDescriptorSetCache);
}

void PipelineLayoutData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  PipelineLayoutDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descResourceBindings);
}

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

void VertexLayoutDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vulkanBindingDescriptions, vulkanAttributeDescriptions, vulkanVertexInputStateCreateInfo);
}

void VertexLayoutData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  VertexLayoutDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descBindings, descAttributes);
}

void BufferDataVulkan::resize(uint32_t p_Entries)
{
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, vkDescriptorInfo, vkBuffer, vulkanGpuMemoryAllocationInfo);
}

void BufferData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  BufferDataVulkan::resize(p_Entries);
  resizeColumns(p_Entries, descMemoryPoolType, descMemoryPoolTag, descFlags, descBufferType, descSizeInBytes, descData,
                descDataStrideInBytes, descDataElementCount, descDataElementSizeInBytes, ownedData);
}

void CameraData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descProjectionType, descPosition, descRotation, descAspectRatio, descFieldOfView,
                descNearPlane, descFarPlane, descJitter, frustumRef, viewDirection, upDirection);
}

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

void StaticMeshInstanceData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descMeshName, descPosition, descRotation, descScale, descCullingData, descWorldMatrix,
                worldBoundingSphere, worldAabb, groupInstanceIndex, screenCoverage);
}

void LightData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descLightType, descFlags, descPosition, descRange, descFloat5, descFloat6, descHalfExtents,
                descRotation, descFloat9, descFloat10, descInnerConeAngle, descOuterConeAngle,
                descLightProjectorImageRef, descFloat14, descVec15, descColor, descIntensity, descFloats18To23,
                boundingSphere, gpuIndex, fade, floats27To30, shadowSlot, frustumRef, shadowViewIndices, boxMin,
                boxMax, boxTransform);
}

void FogVolumeData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descFlags, descPosition, descRotation, descHalfExtents, descColor, descFloats6To9,
                descImageRef, descVec11, descVec12, descFloat13, descFloat14, boundingSphere, gpuIndex, floats17To20,
                worldMatrix);
}

void IrradianceProbeData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descFlags, descKind, descPosition, descHalfExtents, descRotation, descFloats6To11,
                coefficients, boundingSphere, gpuIndex, floats15To18, worldMatrix, descIrradianceSH);
}

void SpecularProbeData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descFlags, descKind, descPosition, descHalfExtents, descRotation, descFloats6To10,
                descProbeImageRef, boundingSphere, gpuIndex, floats14To17, worldMatrix, inverseWorldMatrix);
}

void DecalData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, descPosition, descHalfExtents, descRotation, descFloat4, descFloat5, descVecs6To8,
                descBytes9To12, descImageRef, descValue14, descVecs15To17, descDecalMaskImageRef, descFloat19,
                descFloat20, boundingSphere, gpuIndex, floats23To26, imageRefs);
}

void CustomMeshInstanceData::resize(uint32_t p_Entries)
{
  ResizeLog log(kTypeId, p_Entries);
  ResourceDataBase::resize(p_Entries);
  resizeColumns(p_Entries, worldMatrix, skinningBufferIndex, shaderValue, userValue);
}

} // namespace Tessel::Renderer::Resources
