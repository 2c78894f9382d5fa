#pragma once
// What the image streaming reads from the scene and how its requests take effect: the users'
// screen coverage, the draw commands' sub-mesh streaming weights, the images' versions and types,
// and the request handler that re-creates a texture-file image at the detail of its requested
// quality level.

#include "TesselRendererStreamingSystem.h"

#include <glm/vec3.hpp>

namespace Tessel::Renderer::Resources::StreamingHooks
{
// Installs the reads (coverage, weights, image version and type) and registers the request
// handler; after StreamingSystem::init.
void install();

// Coverage of a draw command, decal, specular probe or light; 1 for any other user.
float userCoverage(Ref p_User);
// The draw command's mesh weights of its sub-mesh; false when it has none.
bool streamingWeights(Ref p_DrawCommand, glm::vec3& p_Weights);
// Gives each requested texture-file image its level, makes its GPU objects again at that detail
// and rebinds the commands that use it.
void serveRequests(const DispatchedImageRequestList& p_Requests);
// Rebuilds the descriptor sets of the draw and compute commands that bind the image.
void rebindImageUsers(Ref p_Image);

// Mip levels a streamed image leaves out at a quality level: none at kVeryHigh, one more per
// level below it; none for images outside streaming (kUnknown).
uint32_t mipLevelsDroppedAt(uint8_t p_QualityLevel);
} // namespace Tessel::Renderer::Resources::StreamingHooks
