#pragma once
// Point and spot lights of the world in the renderer: one description, written into a renderer
// light when it is made and whenever it changes (level lights, light components).

#include "TesselRendererResources.h"

#include <glm/vec3.hpp>

namespace Vantrel::RendererLights
{
struct Description
{
  bool spot = false;
  glm::vec3 position{0.0f};
  // The way a spot shines (unit length); points ignore it.
  glm::vec3 direction{0.0f, -1.0f, 0.0f};
  glm::vec3 color{1.0f};
  float intensity = 1.0f;
  float radius = 500.0f;
};

// A renderer light of that name shining as described; the invalid Ref when none can be made.
Tessel::Renderer::Resources::Ref create(const char* p_Name, const Description& p_Description);
// Makes a live light shine as described.
void write(Tessel::Renderer::Resources::Ref p_Light, const Description& p_Description);
// Lets a light go (nothing for one that is gone already).
void destroy(Tessel::Renderer::Resources::Ref p_Light);
} // namespace Vantrel::RendererLights
