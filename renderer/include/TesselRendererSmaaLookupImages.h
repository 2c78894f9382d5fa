#pragma once
// The morphological anti-aliasing's lookup images: the built-in "renderer_area" and
// "renderer_search" that its blending-weight program (screenspace/smaa_weight.frag.glsl) reads.
// The program computes no weights from images of another size, so the frame stays unfiltered;
// this check says so once.

#include <glm/vec2.hpp>

namespace Tessel::Renderer::SmaaLookupImages
{
// The sizes tools/textures/make_builtin_textures.py writes and the program is built for.
constexpr glm::uvec2 kAreaImageSize(64u, 64u);
constexpr glm::uvec2 kSearchImageSize(64u, 1u);
constexpr const char* kAreaImageName = "renderer_area";
constexpr const char* kSearchImageName = "renderer_search";

// true when both images exist with their sizes. Otherwise false, with one warning per process
// naming the first image of another size; an image whose file did not load has been reported by
// the image upload, which is the one warning then.
bool check();
} // namespace Tessel::Renderer::SmaaLookupImages
