#pragma once
// Two scenes a Lua script fills with many moving mesh instances in a few calls: RotatingMeshes,
// a cloud spinning about +Y and optionally orbiting its centre (updated on the task scheduler),
// and Swarm, a flock steering towards a target. Their instances are released through the
// frame's deferred destruction, never destroyed at the call.

#include "TesselRendererFoundationContainers.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResources.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cstdint>

struct lua_State;

namespace Tessel::Renderer::Testing
{
class RotatingMeshes
{
public:
  RotatingMeshes() = default;
  // The instances belong to one object: moving hands them over, copying is not offered.
  RotatingMeshes(RotatingMeshes&& p_Other) noexcept;
  RotatingMeshes& operator=(RotatingMeshes&&) = delete;
  RotatingMeshes(const RotatingMeshes&) = delete;
  RotatingMeshes& operator=(const RotatingMeshes&) = delete;
  ~RotatingMeshes();

  // p_Count instances of p_Mesh at random offsets within p_Radius of the centre, each with
  // three random angles; the instances of an earlier init are released first.
  void init(Foundation::Name p_Mesh, uint32_t p_Count, const glm::vec3& p_Center, const glm::vec3& p_Scale,
            float p_Radius, bool p_Orbit);
  void destroy();
  void setCenter(const glm::vec3& p_Center) { m_Center = p_Center; }
  glm::vec3 getCenter() const { return m_Center; }
  // 10 degrees about +Y per unit of p_DeltaTime, and the orbit when it is on.
  void update(float p_DeltaTime);
  // One instance's step; the task set calls it for its range.
  void updateInstance(uint32_t p_Index, float p_DeltaTime);

  glm::vec3 m_Center = glm::vec3(0.0f);
  bool m_Orbit = false;
  Foundation::Vector<Resources::Ref> m_MeshInstances;
  Foundation::Vector<glm::vec3> m_Offsets;
  Foundation::Vector<glm::vec3> m_Angles;
};

class Swarm
{
public:
  struct Agent
  {
    glm::vec3 velocity;
    glm::vec3 position;
  };

  Swarm() = default;
  Swarm(Swarm&& p_Other) noexcept;
  Swarm& operator=(Swarm&&) = delete;
  Swarm(const Swarm&) = delete;
  Swarm& operator=(const Swarm&) = delete;
  ~Swarm();

  // p_Count instances of p_Mesh on the sphere of radius 200 around p_Target, at rest.
  void init(Foundation::Name p_Mesh, uint32_t p_Count, const glm::vec3& p_Target);
  void destroy();
  void setTarget(const glm::vec3& p_Target) { m_Target = p_Target; }
  glm::vec3 getTarget() const { return m_Target; }
  // Cohesion, separation from 32 sampled neighbours, alignment and seek; then each agent moves
  // and faces its direction of flight.
  void update(float p_DeltaTime);

  glm::vec3 m_AverageVelocity = glm::vec3(0.0f);
  glm::vec3 m_Centroid = glm::vec3(0.0f);
  glm::vec3 m_Target = glm::vec3(0.0f);
  Foundation::Vector<Agent> m_Agents;
  Foundation::Vector<Resources::Ref> m_MeshInstances;
};
static_assert(sizeof(Swarm::Agent) == 24u, "An agent is its velocity followed by its position");

namespace Internal
{
// The mesh of that name, loaded from "assets/meshes/" + name + ".obj" below the data root the
// first time it is asked for; the invalid Ref when the file cannot be loaded.
Resources::Ref findOrLoadMesh(Foundation::Name p_Mesh);
// The rotation from +Z to the unit vector p_Direction by the shortest arc.
glm::quat rotationFromForward(const glm::vec3& p_Direction);
} // namespace Internal

// Registers the globals RotatingMeshes and Swarm.
void registerTestScenes(lua_State* p_L);
} // namespace Tessel::Renderer::Testing
