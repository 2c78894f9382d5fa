/*
 * Builds p_Count frustum resources whose view directions are spaced evenly round the horizontal
 * circle, and returns their refs; a count of zero gives an empty list.
 */
#pragma once
// Frusta for the culling benchmarks: perspective-like views spread around the origin, planes
// pointing inwards.

#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"

#include <glm/geometric.hpp>

#include <cmath>

namespace Tessel::Renderer::Bench
{
inline Resources::RefList makeFrusta(uint32_t p_Count)
{
  Resources::RefList frusta;
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const Resources::Ref frustum = Resources::Frustum::createResource(Foundation::Name("bench_frustum"));
    const float angle = 6.2831853f * float(i) / float(p_Count);
    const glm::vec3 forward(std::cos(angle), 0.0f, std::sin(angle));
    const glm::vec3 side(-forward.z, 0.0f, forward.x);
    const glm::vec3 normals[6] = {forward, -forward, glm::normalize(forward + side), glm::normalize(forward - side),
                                  glm::normalize(forward + glm::vec3(0, 1, 0)), glm::normalize(forward - glm::vec3(0, 1, 0))};
    // With a point p inside when dot(normal, p) + distance >= 0, forward with -1 puts the near
    // plane 1 unit out, and -forward with 500 puts the far plane at 500. The four side planes pass
    // through the origin at 45 degrees to forward.
    const float distances[6] = {-1.0f, 500.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    float* values = SOA_RES(Resources::Frustum, planes, frustum).values;
    for (uint32_t p = 0u; p < 6u; ++p)
    {
      values[p * 3u + 0u] = normals[p].x;
      values[p * 3u + 1u] = normals[p].y;
      values[p * 3u + 2u] = normals[p].z;
      values[18u + p] = distances[p];
    }
    frusta.push_back(frustum);
  }
  return frusta;
}
} // namespace Tessel::Renderer::Bench
