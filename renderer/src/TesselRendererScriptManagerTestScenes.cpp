/*
 * Runs two animated scenes that scripts create, step and destroy: meshes that spin and may orbit a
 * centre, and a flock of agents drawn towards a target. Each scene keeps its instance Refs beside
 * arrays of motion data that share the same index. init releases the previous content, finds or
 * loads the mesh, creates the instances and then their internal resources; update computes new
 * placements and passes them to updateMeshInstanceTransform; destroy queues the instances for
 * destruction. RotatingMeshes splits its update into ranges on the task scheduler, while Swarm
 * steps its agents in one loop. The Lua bindings at the end wrap these methods.
 */
#include "TesselRendererScriptManagerTestScenes.h"

#include "TesselRendererFoundationRandom.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMesh.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererScriptManagerLuaApi.h"
#include "TesselRendererScriptValues.h"
#include "TesselRendererSettings.h"
#include "TesselRendererTaskScheduler.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace Tessel::Renderer::Testing
{
using Resources::MeshInstance;
using Resources::Ref;
namespace ScriptInternal = ScriptManager::Internal;

namespace
{
constexpr uint32_t kSceneProfileColor = 0x80ff00ffu;
constexpr float kEpsilon = FLT_EPSILON;
constexpr float kTwoPi = 6.2831855f;
// Half of 10 degrees, in radians: the spin and orbit per unit of time step.
constexpr float kHalfRatePerStep = 0.08726646f;
constexpr float kMeshImportScale = 100.0f;

constexpr uint32_t kNeighbourSamples = 32u;
constexpr float kCohesionAcceleration = 160.0f;
// This is 200 squared. The neighbour test can compare squared distances and take a square root
// only for neighbours near enough to push.
constexpr float kSeparationRadiusSquared = 40000.0f;
constexpr float kAlignmentRate = 0.1f;
constexpr float kSeekAcceleration = 190.0f;
constexpr float kSeekDistance = 200.0f;
constexpr float kSpeedLimit = 3000.0f;
// Added to each velocity component before the facing is derived, so that an agent at rest still
// has a direction: (0.01, 0.01, 0.01) has a length of about 0.017, far above kEpsilon.
constexpr float kHeadingBias = 0.01f;
constexpr float kSpawnRadius = 200.0f;
constexpr float kSwarmInstanceScale = 0.25f;

// One step beyond -60, as the flock was tuned with.
float separationAcceleration()
{
  // memcpy reinterprets the bits without breaking the aliasing rules. The result is negative, and
  // that sign turns the vector towards a neighbour into a push away from it.
  const uint32_t bits = 0xC2700001u;
  float value = 0.0f;
  memcpy(&value, &bits, sizeof(value));
  return value;
}

const Foundation::Name& rotatingMeshesName()
{
  // A function-local static is built on the first call, not during program start-up.
  static const Foundation::Name s_Name("RotatingMeshes");
  return s_Name;
}

const Foundation::Name& swarmName()
{
  static const Foundation::Name s_Name("Swarm");
  return s_Name;
}

// The quaternion of Euler angles given by their halves (glm's order: x, then y, then z).
glm::quat quatFromHalfAngles(const glm::vec3& p_HalfAngles)
{
  // Callers must halve the angles themselves. Half angles (0, h, 0) give the quaternion (cos h, 0,
  // sin h, 0) in w, x, y, z order, a turn by 2h about the y axis.
  const glm::vec3 c(std::cos(p_HalfAngles.x), std::cos(p_HalfAngles.y), std::cos(p_HalfAngles.z));
  const glm::vec3 s(std::sin(p_HalfAngles.x), std::sin(p_HalfAngles.y), std::sin(p_HalfAngles.z));
  return glm::quat(c.x * c.y * c.z + s.x * s.y * s.z, s.x * c.y * c.z - c.x * s.y * s.z, c.x * s.y * c.z + s.x * c.y * s.z,
                   c.x * c.y * s.z - s.x * s.y * c.z);
}

// Four rand() draws reduced modulo 255, least significant byte first.
uint32_t drawSpawnBits()
{
  // Each byte lies between 0 and 254, so the largest result is 0xFEFEFEFE. Divided by 2^32 that is
  // about 0.996, which keeps the fractions Swarm::init derives below 1.
  uint32_t value = 0u;
  for (uint32_t byte = 0u; byte < 4u; ++byte)
    value |= uint32_t(std::rand() % 255) << (8u * byte);
  return value;
}

// Counts beyond what the pool holds could never be created; they are not asked for.
uint32_t checkedCount(int64_t p_Count)
{
  // A negative count throws, so this has to be called inside callGuarded. The limit is applied in
  // 64 bits before narrowing; otherwise 4294967297 would turn into 1. With a pool of 1000, a
  // request for 5000 becomes 1000.
  if (p_Count < 0)
    throw std::invalid_argument("the instance count must not be negative");
  return uint32_t(std::min<int64_t>(p_Count, int64_t(MeshInstance::getPoolSize())));
}

void createInternalResources(Foundation::Vector<Ref>& p_Instances)
{
  if (!p_Instances.empty())
    MeshInstance::createInternalResources(p_Instances);
}

// Steps one index range of a RotatingMeshes scene. Ranges can run side by side because
// updateInstance changes only the offset and the instance of its own index. The scene pointer is
// borrowed and must be set before the task is run, and the arrays must not change size meanwhile.
class UpdateMeshesTaskSet final : public Tasks::UserTask
{
public:
  void execute(uint64_t p_Argument, uint32_t, uint32_t) override
  {
    const uint32_t end = std::min<uint32_t>(Tasks::getRangeEnd(p_Argument), uint32_t(m_RotatingMeshes->m_MeshInstances.size()));
    for (uint32_t index = Tasks::getRangeStart(p_Argument); index < end; ++index)
      m_RotatingMeshes->updateInstance(index, m_DeltaTime);
  }

  float m_DeltaTime = 0.0f;
  RotatingMeshes* m_RotatingMeshes = nullptr;
};
} // namespace

// ---- RotatingMeshes -------------------------------------------------------------------------

RotatingMeshes::RotatingMeshes(RotatingMeshes&& p_Other) noexcept
    : m_Center(p_Other.m_Center), m_Orbit(p_Other.m_Orbit), m_MeshInstances(std::move(p_Other.m_MeshInstances)),
      m_Offsets(std::move(p_Other.m_Offsets)), m_Angles(std::move(p_Other.m_Angles))
{
  // The source must end up empty: its destructor calls destroy, which would otherwise queue the
  // instances that now belong to this object.
  p_Other.m_MeshInstances.clear();
  p_Other.m_Offsets.clear();
  p_Other.m_Angles.clear();
}

RotatingMeshes::~RotatingMeshes()
{
  destroy();
}

// Can be called again on a scene in use, since the old instances are released first. The centre
// and the orbit flag are stored even if the mesh cannot be found, in which case the scene stays
// empty. The count is an upper bound, not a promise.
void RotatingMeshes::init(Foundation::Name p_Mesh, uint32_t p_Count, const glm::vec3& p_Center, const glm::vec3& p_Scale,
                          float p_Radius, bool p_Orbit)
{
  destroy();
  m_Center = p_Center;
  m_Orbit = p_Orbit;
  if (!Internal::findOrLoadMesh(p_Mesh).isValid())
    return;
  while (m_MeshInstances.size() < p_Count)
  {
    const Ref instance = ScriptInternal::createMeshInstanceResource(rotatingMeshesName(), p_Mesh);
    // The pool is exhausted: the scene keeps what it has.
    if (!instance.isValid())
      break;
    glm::vec3 offset;
    offset.x = Foundation::RendererRandom::nextFloat(-p_Radius, p_Radius);
    offset.y = Foundation::RendererRandom::nextFloat(-p_Radius, p_Radius);
    offset.z = Foundation::RendererRandom::nextFloat(-p_Radius, p_Radius);
    glm::vec3 angles;
    angles.x = Foundation::RendererRandom::nextFloat(0.0f, kTwoPi);
    angles.y = Foundation::RendererRandom::nextFloat(0.0f, kTwoPi);
    angles.z = Foundation::RendererRandom::nextFloat(0.0f, kTwoPi);
    // The three arrays grow together, and only after the instance proved valid, so one index
    // always addresses the same mesh in each of them.
    m_Angles.push_back(angles);
    m_Offsets.push_back(offset);
    m_MeshInstances.push_back(instance);
  }
  // Comes before the placements, because setTransform reports a live instance that has no internal
  // resources.
  createInternalResources(m_MeshInstances);
  for (size_t i = 0u; i < m_MeshInstances.size(); ++i)
    ScriptInternal::updateMeshInstanceTransform(m_MeshInstances[i], m_Offsets[i], p_Scale, quatFromHalfAngles(m_Angles[i] * 0.5f));
}

// Clearing the list makes a second call harmless, which matters because a script may call destroy
// and the destructor calls it again.
void RotatingMeshes::destroy()
{
  // Only valid Refs reach the destroy lists: a stale handle there would free whatever reuses
  // its slot.
  for (const Ref instance : m_MeshInstances)
    ScriptInternal::queueMeshInstanceDestroy(instance);
  m_MeshInstances.clear();
  m_Offsets.clear();
  m_Angles.clear();
}

void RotatingMeshes::update(float p_DeltaTime)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Update Rotating Meshes", kSceneProfileColor);
  if (m_MeshInstances.empty())
    return;
  // The task is a local that points to this scene, so its ranges have to be finished before this
  // function returns. The set size equals the number of instances, one element for each.
  UpdateMeshesTaskSet task;
  task.m_DeltaTime = p_DeltaTime;
  task.m_RotatingMeshes = this;
  task.m_SetSize = uint32_t(m_MeshInstances.size());
  task.m_MinRange = 0u;
  task.m_PartitionsPerThread = 4u;
  System::runTaskSetOnSystemScheduler(task);
}

// Works on a single index and touches no other element, as the parallel ranges require. The orbit
// result is written back to the offset and so adds up over the steps, while the spin builds on the
// orientation read from the instance.
void RotatingMeshes::updateInstance(uint32_t p_Index, float p_DeltaTime)
{
  const Ref instance = m_MeshInstances[p_Index];
  if (m_Orbit)
  {
    const glm::vec3& angles = m_Angles[p_Index];
    const float length = glm::length(angles);
    // All three angles drawn as 0 give no axis to orbit about.
    if (length > kEpsilon)
    {
      // The drawn angles act as a direction only, as dividing by their length removes the size.
      // For angles (0, 2, 0) and a time step of 1 the half angles are (0, 0.0873, 0), which turns
      // the offset by 10 degrees about y.
      const glm::quat orbit = quatFromHalfAngles(angles / length * kHalfRatePerStep * p_DeltaTime);
      m_Offsets[p_Index] = orbit * m_Offsets[p_Index];
    }
  }
  const glm::quat orientation = SOA_RES(MeshInstance, descOrientation, instance);
  const glm::vec3 scale = SOA_RES(MeshInstance, descScale, instance);
  const float half = p_DeltaTime * kHalfRatePerStep;
  // A turn about the y axis, given by its half angle. Multiplied from the left, it applies after
  // the present orientation, so the mesh spins about the world's y axis, however it is tilted.
  const glm::quat spin(std::cos(half), 0.0f, std::sin(half), 0.0f);
  ScriptInternal::updateMeshInstanceTransform(instance, m_Center + m_Offsets[p_Index], scale, spin * orientation);
}

// ---- Swarm ------------------------------------------------------------------------------------

Swarm::Swarm(Swarm&& p_Other) noexcept
    : m_AverageVelocity(p_Other.m_AverageVelocity), m_Centroid(p_Other.m_Centroid), m_Target(p_Other.m_Target),
      m_Agents(std::move(p_Other.m_Agents)), m_MeshInstances(std::move(p_Other.m_MeshInstances))
{
  p_Other.m_Agents.clear();
  p_Other.m_MeshInstances.clear();
}

Swarm::~Swarm()
{
  destroy();
}

// Starts the centroid at the target and the mean velocity at zero, because the first update reads
// both before it has computed any of its own.
void Swarm::init(Foundation::Name p_Mesh, uint32_t p_Count, const glm::vec3& p_Target)
{
  destroy();
  m_AverageVelocity = glm::vec3(0.0f);
  m_Centroid = p_Target;
  m_Target = p_Target;
  if (!Internal::findOrLoadMesh(p_Mesh).isValid())
    return;
  m_MeshInstances.resize(p_Count);
  m_Agents.resize(p_Count);
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const Ref instance = ScriptInternal::createMeshInstanceResource(swarmName(), p_Mesh);
    if (!instance.isValid())
    {
      // The pool is exhausted: the swarm keeps the agents it has instances for.
      m_MeshInstances.resize(i);
      // Both arrays are cut to the same length. If 100 agents were asked for and creation fails at
      // i = 40, agents 0 to 39 remain.
      m_Agents.resize(i);
      break;
    }
    m_MeshInstances[i] = instance;
    // update reads this scale back for each placement and passes it on unchanged.
    SOA_RES(MeshInstance, descScale, instance) = glm::vec3(kSwarmInstanceScale);
    const float u = float(drawSpawnBits()) * 2.3283064e-10f;
    const float t = float(drawSpawnBits()) * kTwoPi / 4294967296.0f;
    // Picks a point on a sphere around the target. Drawing the height z evenly, not an angle,
    // keeps points from crowding at the poles: u = 0.5 gives z = 0 and a ring radius s of 1, u = 0
    // gives the pole z = -1 with s = 0. The max keeps rounding from handing sqrt a negative
    // number.
    const float z = 2.0f * u - 1.0f;
    const float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
    m_Agents[i].velocity = glm::vec3(0.0f);
    m_Agents[i].position = m_Target + kSpawnRadius * glm::vec3(std::cos(t) * s, std::sin(t) * s, z);
  }
  createInternalResources(m_MeshInstances);
}

void Swarm::destroy()
{
  for (const Ref instance : m_MeshInstances)
    ScriptInternal::queueMeshInstanceDestroy(instance);
  // Swapping with a temporary releases the storage too, where clear would usually keep the
  // capacity.
  Foundation::Vector<Ref>().swap(m_MeshInstances);
  Foundation::Vector<Agent>().swap(m_Agents);
}

// Steers by the centroid and mean velocity of the previous step and replaces both at the end.
// Agents are moved in place, so a later agent that samples an earlier one sees its new position.
// The order of the forces matters: alignment acts on the velocity already changed by cohesion and
// separation.
void Swarm::update(float p_DeltaTime)
{
  const uint32_t count = uint32_t(std::min(m_Agents.size(), m_MeshInstances.size()));
  // No agent: nothing moves, and the centroid and mean velocity keep their values.
  if (count == 0u)
    return;
  // Caps the neighbour draws at 32 for each agent, so the cost grows linearly with the flock
  // instead of with its square.
  const uint32_t samples = std::min(count, kNeighbourSamples);
  const float separation = separationAcceleration();
  glm::vec3 positionSum(0.0f);
  glm::vec3 velocitySum(0.0f);
  for (uint32_t i = 0u; i < count; ++i)
  {
    Agent& agent = m_Agents[i];
    const glm::vec3 position = agent.position;
    glm::vec3 velocity = agent.velocity;

    const glm::vec3 toCentroid = m_Centroid - position;
    const float centroidDistance = glm::length(toCentroid);
    if (centroidDistance > kEpsilon)
      velocity += toCentroid / centroidDistance * kCohesionAcceleration * p_DeltaTime;

    for (uint32_t sample = 0u; sample < samples; ++sample)
    {
      // Draws are independent, so a neighbour can come up more than once and then pushes each
      // time. A draw of the agent itself is skipped but still uses up a sample.
      const uint32_t j = Foundation::RendererRandom::nextU32() % count;
      if (j == i)
        continue;
      const glm::vec3 away = m_Agents[j].position - position;
      const float distanceSquared = glm::dot(away, away);
      // The lower bound leaves out agents at practically the same spot, where the division has no
      // usable direction. A neighbour 100 away along +x gives the unit vector (1, 0, 0), and a
      // time step of 0.1 then changes velocity.x by about -6.
      if (distanceSquared < kSeparationRadiusSquared && distanceSquared > kEpsilon)
        velocity += away / std::sqrt(distanceSquared) * separation * p_DeltaTime;
    }

    // Closes a fraction of the gap to the mean velocity: with a time step of 0.5 it is 0.1 * 0.5,
    // or 5 percent.
    velocity += (m_AverageVelocity - velocity) * kAlignmentRate * p_DeltaTime;

    const glm::vec3 toTarget = m_Target - position;
    const float targetDistance = glm::length(toTarget);
    // Within 200 of the target this pull stops, and the other forces alone shape the motion.
    if (targetDistance > kEpsilon && targetDistance > kSeekDistance)
      velocity += toTarget / targetDistance * kSeekAcceleration * p_DeltaTime;

    positionSum += position;
    const float speed = glm::length(velocity);
    // Limits the speed but keeps the direction; a speed of 6000 halves each component. It comes
    // before the sum, so agents over the limit do not inflate the mean velocity.
    if (speed > kSpeedLimit)
      velocity = velocity / speed * kSpeedLimit;
    velocitySum += velocity;

    agent.position = position + velocity * p_DeltaTime;
    agent.velocity = velocity;

    const glm::vec3 heading = velocity + glm::vec3(kHeadingBias);
    const float headingLength = glm::length(heading);
    const glm::quat facing = headingLength > kEpsilon ? Internal::rotationFromForward(heading / headingLength)
                                                      : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const Ref instance = m_MeshInstances[i];
    ScriptInternal::updateMeshInstanceTransform(instance, agent.position, SOA_RES(MeshInstance, descScale, instance), facing);
  }
  m_Centroid = positionSum / float(count);
  m_AverageVelocity = velocitySum / float(count);
}

// ---- Shared -----------------------------------------------------------------------------------

namespace Internal
{
// A valid entry under this name is reused without touching the disk. Otherwise the name becomes a
// path, so "cube" loads assets/meshes/cube.obj below the working directory. Callers must test the
// result, as a refused name yields a default Ref.
Ref findOrLoadMesh(Foundation::Name p_Mesh)
{
  using Resources::Mesh;
  const auto it = Mesh::ms_NameResourceMap.find(p_Mesh.m_Hash);
  if (it != Mesh::ms_NameResourceMap.end() && it->second.isValid())
    return it->second;
  const Foundation::String meshText = Foundation::NameTable::copyString(p_Mesh.m_Hash);
  // A script names a mesh below "assets/meshes/", never a file elsewhere.
  if (meshText.contains(".."))
  {
    Logging::logMessage(Logging::kWarning, "Mesh name '%s' leaves the mesh directory; not loaded", meshText.c_str());
    return Ref();
  }
  const Foundation::String path = Settings::ms_WorkingDirectory + "assets/meshes/" + meshText + ".obj";
  const Foundation::Name material("renderer_default_no_normal_mapping");
  return Mesh::createFromObjFile(p_Mesh, material, path.c_str(), kMeshImportScale);
}

// Gives the shortest rotation that takes +z to p_Direction, which must have unit length because
// its z is used as the cosine. Directions almost along +z return the identity. Those almost along
// -z return a half turn about y, as the general formula would divide by a root close to 0 there.
glm::quat rotationFromForward(const glm::vec3& p_Direction)
{
  const float cosine = p_Direction.z;
  if (cosine >= 1.0f - kEpsilon)
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  if (cosine < -1.0f + kEpsilon)
    return glm::quat(-4.371139e-8f, 0.0f, -1.0f, 0.0f);
  // The root equals twice the cosine of the half angle. For (1, 0, 0) it is 1.4142, which gives w
  // = 0.7071 and y = 0.7071, a quarter turn about y that takes +z to +x.
  const float root = std::sqrt(2.0f + 2.0f * cosine);
  return glm::quat(root * 0.5f, -p_Direction.y / root, p_Direction.x / root, 0.0f);
}
} // namespace Internal

namespace
{
using ScriptValues::callGuarded;
using ScriptValues::checkSelf;
using ScriptValues::checkValue;

template <typename Scene>
int newScene(lua_State* p_L)
{
  ScriptValues::pushValue<Scene>(p_L);
  return 1;
}

template <typename Scene>
int destroyScene(lua_State* p_L)
{
  Scene& scene = checkSelf<Scene>(p_L);
  return callGuarded(p_L, [&] {
    scene.destroy();
    return 0;
  });
}

// Self takes the first stack slot in scene:update(dt), so the time step is argument 2.
template <typename Scene>
int updateScene(lua_State* p_L)
{
  Scene& scene = checkSelf<Scene>(p_L);
  const float deltaTime = ScriptValues::checkNumber(p_L, 2);
  return callGuarded(p_L, [&] {
    scene.update(deltaTime);
    return 0;
  });
}

// Arguments are read in stack order before the guarded call, since a failed check leaves through
// luaL_error. Only the count's range is tested inside, where checkedCount may throw.
int initRotatingMeshes(lua_State* p_L)
{
  RotatingMeshes& scene = checkSelf<RotatingMeshes>(p_L);
  const Foundation::Name mesh = checkValue<Foundation::Name>(p_L, 2);
  const int64_t count = ScriptValues::checkInteger(p_L, 3);
  const glm::vec3 center = checkValue<glm::vec3>(p_L, 4);
  const glm::vec3 scale = checkValue<glm::vec3>(p_L, 5);
  const float radius = ScriptValues::checkNumber(p_L, 6);
  const bool orbit = ScriptValues::checkBoolean(p_L, 7);
  return callGuarded(p_L, [&] {
    scene.init(mesh, checkedCount(count), center, scale, radius, orbit);
    return 0;
  });
}

int setRotatingMeshesCenter(lua_State* p_L)
{
  RotatingMeshes& scene = checkSelf<RotatingMeshes>(p_L);
  scene.setCenter(checkValue<glm::vec3>(p_L, 2));
  return 0;
}

int getRotatingMeshesCenter(lua_State* p_L)
{
  const RotatingMeshes& scene = checkSelf<RotatingMeshes>(p_L);
  ScriptValues::pushValue<glm::vec3>(p_L, scene.getCenter());
  return 1;
}

int initSwarm(lua_State* p_L)
{
  Swarm& swarm = checkSelf<Swarm>(p_L);
  const Foundation::Name mesh = checkValue<Foundation::Name>(p_L, 2);
  const int64_t count = ScriptValues::checkInteger(p_L, 3);
  const glm::vec3 target = checkValue<glm::vec3>(p_L, 4);
  return callGuarded(p_L, [&] {
    swarm.init(mesh, checkedCount(count), target);
    return 0;
  });
}

int setSwarmTarget(lua_State* p_L)
{
  Swarm& swarm = checkSelf<Swarm>(p_L);
  swarm.setTarget(checkValue<glm::vec3>(p_L, 2));
  return 0;
}

int getSwarmTarget(lua_State* p_L)
{
  const Swarm& swarm = checkSelf<Swarm>(p_L);
  ScriptValues::pushValue<glm::vec3>(p_L, swarm.getTarget());
  return 1;
}
} // namespace

// Both scenes share the templated new, destroy and update bindings; init and the accessors differ
// in their arguments and are written out for each type.
void registerTestScenes(lua_State* p_L)
{
  const luaL_Reg rotatingMeshes[] = {{"new", &newScene<RotatingMeshes>},
                                     {"init", &initRotatingMeshes},
                                     {"destroy", &destroyScene<RotatingMeshes>},
                                     {"setCenter", &setRotatingMeshesCenter},
                                     {"getCenter", &getRotatingMeshesCenter},
                                     {"update", &updateScene<RotatingMeshes>},
                                     {nullptr, nullptr}};
  ScriptValues::registerValueType<RotatingMeshes>(p_L, "RotatingMeshes", rotatingMeshes);
  const luaL_Reg swarm[] = {{"new", &newScene<Swarm>},
                            {"init", &initSwarm},
                            {"destroy", &destroyScene<Swarm>},
                            {"setTarget", &setSwarmTarget},
                            {"getTarget", &getSwarmTarget},
                            {"update", &updateScene<Swarm>},
                            {nullptr, nullptr}};
  ScriptValues::registerValueType<Swarm>(p_L, "Swarm", swarm);
}
} // namespace Tessel::Renderer::Testing
