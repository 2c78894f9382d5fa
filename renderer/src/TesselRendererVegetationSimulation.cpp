/*
 * Moves the strands of a batch, three nodes each, and decides which of them are drawn. For each
 * step simulateStrands hides strands by distance, gives the visible ones a place among their
 * mesh's instances in the first step, and passes those that are not rigid to simulateStrand. That
 * applies cuts and forces, integrates nodes 1 and 2, and then pulls them back to the rest shape
 * and the segment length. Everything reads simulationSettings, so updateDerivedSettings has to run
 * after a change to the distances or the grid size.
 */
#include "TesselRendererVegetationSimulation.h"

#include "TesselRendererSystemFrame.h"
#include "TesselRendererVegetationEvents.h"
#include "TesselRendererVegetationSystem.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace Tessel::Renderer::VegetationSystem
{
namespace
{
// 2 to the power of -32. The largest 32-bit values round up when made floats, so the product can
// reach exactly 1.
constexpr float kVegetationTwoPow32Inverse = 2.3283064e-10f;

// Rounding down rather than towards zero keeps negative input in the same range: -0.25 gives 0.75.
float vegetationFract(float p_Value)
{
  return p_Value - std::floor(p_Value);
}

float vegetationNoiseHash(float p_Value)
{
  return vegetationFract(std::sin(p_Value) * 753.5453f);
}

float vegetationMix(float p_A, float p_B, float p_T)
{
  return p_A + (p_B - p_A) * p_T;
}

// Zero maps to zero and every other value to another non-zero one, since each of the three steps
// can be undone.
uint32_t vegetationXorshift(uint32_t p_Value)
{
  p_Value ^= p_Value << 13u;
  p_Value ^= p_Value >> 17u;
  p_Value ^= p_Value << 15u;
  return p_Value;
}

glm::vec3 restDirectionVector(const StrandInstance& p_Instance)
{
  // Bytes reach from -128 to 127, and -128 / 127 is about -1.008, hence the clamp. The result is
  // not normalised.
  return glm::clamp(glm::vec3(float(p_Instance.restDirection[0]), float(p_Instance.restDirection[1]),
                              float(p_Instance.restDirection[2])) /
                        127.0f,
                    glm::vec3(-1.0f), glm::vec3(1.0f));
}

// Normalising a zero vector leaves it zero instead of making it NaN.
glm::vec3 strandNormalizeOrZero(const glm::vec3& p_Vector)
{
  const float length = glm::length(p_Vector);
  return length > 0.0f ? p_Vector / length : glm::vec3(0.0f);
}

// The strand's mesh switches to its cut variant: the segments keep their directions and take the
// length in proportion to the two meshes' heights.
void switchToCutMesh(StrandInstance& p_Instance, StrandNode* p_Nodes, uint8_t p_CutMeshIndex)
{
  const SimulationSettings& settings = simulationSettings;
  const uint8_t oldMesh = p_Instance.meshIndex;
  const float oldHeight = oldMesh < meshHeights.size() ? meshHeights[oldMesh] : 0.0f;
  const float cutHeight = p_CutMeshIndex < meshHeights.size() ? meshHeights[p_CutMeshIndex] : 0.0f;
  // The half and the distance factor stand on both sides of the ratio and cancel out, so heights
  // 100 and 40 turn a length of 50 into 20. An old height or factor of zero leaves the length as
  // it is.
  const float denominator = oldHeight * 0.5f * settings.particleDistanceFactor;
  const float length = float(p_Instance.segmentLength);
  float newLength = length;
  if (denominator > 0.0f)
    newLength = std::trunc((cutHeight * 0.5f * settings.particleDistanceFactor) * length / denominator);
  // The length is stored in 16 bits, and converting a float outside that range is undefined.
  newLength = std::clamp(newLength, 0.0f, 65535.0f);
  p_Instance.segmentLength = uint16_t(newLength);
  p_Instance.meshIndex = p_CutMeshIndex;

  // Both old positions are taken before node 1 moves, because the direction of the second segment
  // needs them.
  const glm::vec3 oldNode1 = p_Nodes[1].position;
  const glm::vec3 oldNode2 = p_Nodes[2].position;
  p_Nodes[1].position = p_Nodes[0].position + strandNormalizeOrZero(oldNode1 - p_Nodes[0].position) * newLength;
  p_Nodes[2].position = p_Nodes[1].position + strandNormalizeOrZero(oldNode2 - oldNode1) * newLength;
  // Integration reads speed from the difference of the two positions. Making them equal keeps the
  // jump to the new length from throwing the strand.
  p_Nodes[1].previousPosition = p_Nodes[1].position;
  p_Nodes[2].previousPosition = p_Nodes[2].position;
}

// Cuts and tints by the cut entries that reach node p_Node.
void applyCuts(StrandInstance& p_Instance, StrandNode* p_Nodes, uint32_t p_Node, float p_CutRandom)
{
  const SimulationSettings& settings = simulationSettings;
  const uint8_t cutAndTinted = StrandFlags::kCut | StrandFlags::kTinted;
  for (const CutEntry& entry : cutEntries)
  {
    if ((p_Instance.flags & cutAndTinted) == cutAndTinted)
      return;
    const glm::vec3 q = p_Nodes[p_Node].position;
    const glm::vec3 delta = entry.position - q;
    // A draw passes when it is at or above cutChance, so a setting of 0.25 lets about three
    // quarters of the draws through. The negated form also turns away NaN.
    if (!(glm::dot(delta, delta) <= entry.radiusSquared) || !(p_CutRandom >= settings.cutChance))
      continue;

    const glm::vec3 colour(float(entry.tint & 0xFFu) / 255.0f, float((entry.tint >> 8u) & 0xFFu) / 255.0f,
                           float((entry.tint >> 16u) & 0xFFu) / 255.0f);
    // White means no tint and leaves the flag clear, so a later entry can still colour the strand.
    // Otherwise the colours multiply once: a channel of 200 under an entry channel of 128 becomes
    // 200 * 128 / 255, rounded to 100.
    if ((p_Instance.flags & StrandFlags::kTinted) == 0u && (entry.tint & 0x00FFFFFFu) != 0x00FFFFFFu)
    {
      p_Instance.flags |= StrandFlags::kTinted;
      for (uint32_t c = 0u; c < 3u; ++c)
        p_Instance.tint[c] = uint8_t(std::round(std::clamp(float(p_Instance.tint[c]) / 255.0f * colour[int(c)], 0.0f, 1.0f) * 255.0f));
    }

    // A strand that is already cut gets this far only to be tinted; the event and the mesh switch
    // happen once.
    if ((p_Instance.flags & StrandFlags::kCut) != 0u)
      continue;
    p_Nodes[p_Node].flags |= 1u;
    p_Instance.flags |= StrandFlags::kCut;
    // Taken before the switch below, so the event is that of the uncut mesh, and q is still the
    // place where the cut hit.
    const uint8_t mesh = p_Instance.meshIndex;
    if ((entry.flags & kCutFlagRaiseEvent) != 0u && mesh < meshCutEvents.size() && meshCutEvents[mesh].name != 0u)
      pushEvent(VegetationEventType::kCut, meshCutEvents[mesh].name, meshCutEvents[mesh].flags, entry.name, q);
    if (mesh < meshes.size() && meshes[mesh].cutMeshIndex != kNoCutMesh && meshes[mesh].cutMeshIndex < meshes.size())
      switchToCutMesh(p_Instance, p_Nodes, meshes[mesh].cutMeshIndex);
  }
}

// Adds the pushes of the force entries that reach node p_Node to p_Force.
void applyForces(const StrandInstance& p_Instance, const StrandNode* p_Nodes, uint32_t p_Node, float p_Random,
                 bool& p_ForceEventRaised, glm::vec3& p_Force)
{
  // p_Force is shared by both nodes of the strand: what reaches node 2 is added to what reached
  // node 1, and the sum later moves both.
  const SimulationSettings& settings = simulationSettings;
  const glm::vec3 q = p_Nodes[p_Node].position;
  const uint8_t mesh = p_Instance.meshIndex;
  for (const ForceEntry& entry : forceEntries)
  {
    // A force without extent reaches nothing.
    if (!(entry.radius > 0.0f))
      continue;
    // Points from the node to the force, so subtracting it below drives the node off when the push
    // is positive.
    const glm::vec3 away = entry.position - q;
    const float distance = glm::length(away);
    if (!(distance <= entry.radius))
      continue;
    // The push fades smoothly from 1 at the centre to 0 at the rim. At half the radius share is
    // 0.75 and the falloff 0.5625, or 0.4375 when the flag turns it round.
    const float share = 1.0f - (distance * distance) / (entry.radius * entry.radius);
    float falloff = share * share;
    if ((entry.flags & kForceFlagStrongestAtRim) != 0u)
      falloff = 1.0f - falloff;
    const float push = falloff * settings.interactionForce * entry.force * p_Random;
    // The caller keeps the raised flag across both nodes, so a strand raises at most one force
    // event per step, however many entries reach it.
    if ((entry.flags & kForceFlagRaiseEvent) != 0u && !p_ForceEventRaised && mesh < meshForceEvents.size() &&
        meshForceEvents[mesh].name != 0u)
    {
      pushEvent(VegetationEventType::kForce, meshForceEvents[mesh].name, meshForceEvents[mesh].flags, entry.name, q);
      p_ForceEventRaised = true;
    }
    // At the very centre the push has no direction.
    if (distance > 0.0f)
      p_Force -= push * away / distance;
  }
}

// Verlet integration: the speed is not stored but is the distance moved since the last step. With
// a damping of 0.1, a node that moved 2 units carries on by 1.8 before the acceleration is added.
void integrateStrandNode(StrandNode& p_Node, const glm::vec3& p_Acceleration, float p_StepSq)
{
  const glm::vec3 old = p_Node.position;
  p_Node.position = old + (old - p_Node.previousPosition) * (1.0f - simulationSettings.integrationDamping) +
                    p_Acceleration * p_StepSq;
  p_Node.previousPosition = old;
}

// Pulls p_Node towards the limit cone around p_Parent when it bends further than the limit.
void applyAngularLimit(StrandNode& p_Node, const glm::vec3& p_PreviousNode, const glm::vec3& p_Parent, float p_Length,
                       float p_Strength)
{
  const float limit = simulationSettings.angularLimit;
  const glm::vec3 segment = strandNormalizeOrZero(p_Node.position - p_PreviousNode);
  // Rounding can take the dot product of two unit vectors just past 1, where acos gives NaN. The
  // limit is compared in radians.
  const float angle = std::acos(std::clamp(glm::dot(p_Parent, segment), -1.0f, 1.0f));
  if (!(angle > limit))
    return;
  // Also zero when the node lies on the previous one and the segment has no direction.
  const glm::vec3 axisVector = glm::cross(p_Parent, segment);
  // Segments straight along or against the parent have no side to bend towards.
  if (glm::dot(axisVector, axisVector) < 1.1920929e-7f)
    return;
  // Turning the parent direction by exactly the limit towards the segment gives the nearest
  // allowed direction. The node moves only the p_Strength share of the way there.
  const glm::quat rotation = glm::angleAxis(limit, glm::normalize(axisVector));
  const glm::vec3 target = p_PreviousNode + (rotation * p_Parent) * p_Length;
  p_Node.position += (target - p_Node.position) * p_Strength;
}

// Moves two nodes along their line towards the distance p_Length. An inverse mass of zero pins a
// node and leaves the whole correction to the other. At length 12 for a wanted 10 and a stiffness
// of 1, two free nodes move 1 each, and a free node next to a pinned one moves 2.
void keepSegmentLength(StrandNode& p_A, StrandNode& p_B, float p_Length)
{
  const glm::vec3 delta = p_B.position - p_A.position;
  // Avoids a division by zero; nodes in the same place have a zero delta and stay where they are.
  const float length = std::max(glm::length(delta), 1.1920929e-7f);
  const glm::vec3 correction = delta * (1.0f - p_Length / length);
  float weightA = 0.0f;
  float weightB = 0.0f;
  if (!(p_A.invMass > 0.0f))
    weightB = p_B.invMass > 0.0f ? 1.0f : 0.0f;
  else if (p_B.invMass > 0.0f)
    weightA = weightB = 0.5f;
  else
    weightA = 1.0f;
  const float stiffness = simulationSettings.stiffness;
  p_A.position += correction * weightA * stiffness;
  p_B.position -= correction * weightB * stiffness;
}

void simulateStrand(StrandInstance& p_Instance, StrandNode* p_Nodes, uint32_t p_IndexInSlot, const WindState& p_Wind,
                    float p_Random)
{
  const SimulationSettings& settings = simulationSettings;
  // Spreads the stiffness between strands: random 1 gives 1, random 0 gives stiffnessVariation
  // itself, and 0.5 with a variation of 0.5 gives 0.75.
  const float k = (1.0f - p_Random) * settings.stiffnessVariation + p_Random;
  // Depends only on the frame counter and the strand's index, so steps run under the same counter
  // repeat the same draw.
  const uint32_t cutBits = vegetationXorshift(System::ms_FrameCounter + p_IndexInSlot);
  const float cutRandom = float(cutBits) * kVegetationTwoPow32Inverse;

  const glm::vec3 root = p_Nodes[0].position;
  const glm::vec3& d = p_Wind.direction;
  // The root's position shifts the phase, which makes the wave travel across the field instead of
  // swaying all strands together.
  const float wave = std::sin(d.x * root.x * 0.008f + p_Wind.phase) * std::fabs(d.x) +
                     std::cos(d.z * root.z * 0.008f + p_Wind.phase) * std::fabs(d.z);
  // The wave is capped at 1 but not from below, so negative values go on past windWaveMin. With a
  // range of 0.2 to 1, a wave of -0.5 gives -0.2, a push against the wind.
  const float strength = (std::min(wave, 1.0f) * (settings.windWaveMax - settings.windWaveMin) + settings.windWaveMin) *
                         settings.windForce * p_Wind.gust;
  glm::vec3 force = d * strength;
  bool forceEventRaised = false;

  for (uint32_t node = 1u; node <= 2u; ++node)
  {
    applyCuts(p_Instance, p_Nodes, node, cutRandom);
    applyForces(p_Instance, p_Nodes, node, p_Random, forceEventRaised, force);
  }

  // Read after the loop above, because a cut can shorten the segments.
  const float length = float(p_Instance.segmentLength);
  const float step = System::ms_TimeScale * kSimulationStepSeconds;
  const glm::vec3 acceleration(force.x * 2.0f * length, (force.y - settings.gravity) * 2.0f * length, force.z * 2.0f * length);
  integrateStrandNode(p_Nodes[1], acceleration, step * step);
  integrateStrandNode(p_Nodes[2], acceleration, step * step);

  // Scaled by the square of the time scale like the acceleration, so at a time scale of 0 neither
  // the forces nor the rest pulls act.
  const float s = System::ms_TimeScale * System::ms_TimeScale * k;
  const glm::vec3 n = restDirectionVector(p_Instance);
  // Node 1 is drawn to its rest place first; node 2 is then drawn to the straight continuation of
  // the first segment, as node 1 now lies.
  p_Nodes[1].position += (p_Nodes[0].position + n * length - p_Nodes[1].position) * s * settings.localConstraintsFactorPositional;
  p_Nodes[2].position += (p_Nodes[1].position + strandNormalizeOrZero(p_Nodes[1].position - p_Nodes[0].position) * length -
                          p_Nodes[2].position) *
                         s * settings.localConstraintsFactorPositional;

  const float angularStrength = s * settings.localConstraintsFactorAngular;
  applyAngularLimit(p_Nodes[1], p_Nodes[0].position, n, length, angularStrength);
  applyAngularLimit(p_Nodes[2], p_Nodes[1].position, strandNormalizeOrZero(p_Nodes[1].position - p_Nodes[0].position), length,
                    angularStrength);

  // The length comes last, so the pulls above cannot leave the strand stretched at full stiffness.
  // The second call may shift a free node 1 again, which leaves a small error in the first
  // segment.
  keepSegmentLength(p_Nodes[0], p_Nodes[1], length);
  keepSegmentLength(p_Nodes[1], p_Nodes[2], length);
}
} // namespace

void updateDerivedSettings()
{
  SimulationSettings& settings = simulationSettings;
  // A distance setting counts 100 units of position, so a setting of 20 becomes 2000 squared,
  // ready to compare with squared distances without a root.
  settings.lodDistanceStartSq = settings.lodDistanceStart * settings.lodDistanceStart * 10000.0f;
  settings.lodDistanceEndSq = settings.lodDistanceEnd * settings.lodDistanceEnd * 10000.0f;
  settings.lodDistanceRangeSq = settings.lodDistanceEndSq - settings.lodDistanceStartSq;
  // The three sizes build on each other and have to be set in this order.
  gridSlotCount = gridSize.x * gridSize.y * gridSize.z;
  settings.maxStrandCount = gridSlotCount * kMaxStrandsPerSlot;
  settings.skinningBytesPerFrame = settings.maxStrandCount * kSkinningBytesPerStrand;
}

// Turns a running number into an offset around the window's centre, x fastest, then y, then z. In
// a 5 by 5 by 1 grid number 7 gives (0, -1, 0). An even size reaches one further on the positive
// side: 4 gives -1 to 2. No size may be zero.
glm::ivec3 windowOffset(uint32_t p_Position, const glm::uvec3& p_GridSize)
{
  const glm::ivec3 size(p_GridSize);
  const int32_t k = int32_t(p_Position);
  return glm::ivec3(k % size.x - (size.x - 1) / 2, (k / size.x) % size.y - (size.y - 1) / 2,
                    k / (size.x * size.y) - (size.z - 1) / 2);
}

// Blends hashes of the eight corners of the unit cell around the position. The offsets are 1 for
// x, 157 for y and 113 for z, so 271 is the corner one up in all three.
float noise3(const glm::vec3& p_Position)
{
  const glm::vec3 i = glm::floor(p_Position);
  const glm::vec3 f = p_Position - i;
  // Smoothed weights have zero slope at both ends, so the noise has no kinks at cell borders.
  const glm::vec3 w = f * f * (glm::vec3(3.0f) - 2.0f * f);
  const float n = i.x + 157.0f * i.y + 113.0f * i.z;
  const auto h = [n](float p_Offset) { return vegetationNoiseHash(n + p_Offset); };
  return vegetationMix(vegetationMix(vegetationMix(h(0.0f), h(1.0f), w.x), vegetationMix(h(157.0f), h(158.0f), w.x), w.y),
                       vegetationMix(vegetationMix(h(113.0f), h(114.0f), w.x), vegetationMix(h(270.0f), h(271.0f), w.x), w.y),
                       w.z);
}

// Depends on the time and the settings alone, so ranges of one frame computed apart get the same
// wind.
WindState computeWind(float p_TotalTime)
{
  const SimulationSettings& settings = simulationSettings;
  WindState wind;
  const float s1 = settings.windDirectionNoiseFrequency * p_TotalTime;
  const float a = 2.0f * noise3(glm::vec3(0.13781f, 0.13781f, s1)) - 0.99f;
  const float b = 2.0f * noise3(glm::vec3(0.7461f, 0.7461f, s1)) - 0.99f;
  // The 0.0001 is the square of the y part, which also keeps the root above zero when a and b
  // vanish.
  wind.direction = glm::vec3(a, 0.01f, b) / std::sqrt(a * a + 0.0001f + b * b);
  const float s2 = settings.windGustNoiseFrequency * p_TotalTime;
  // Noise up to 0.75 gives the floor of 0.5, and 0.9 gives 0.8, both before the intensity.
  wind.gust = std::max(2.0f * noise3(glm::vec3(s2)) - 1.0f, 0.5f) * settings.windNoiseIntensity;
  wind.phase = settings.windWaveSpeed * p_TotalTime;
  return wind;
}

float computeLodKeep(float p_DistanceSq)
{
  const SimulationSettings& settings = simulationSettings;
  // Equal distances make a hard edge instead of a fade.
  if (!(settings.lodDistanceRangeSq > 0.0f))
    return p_DistanceSq <= settings.lodDistanceStartSq ? 1.0f : 0.0f;
  // The fade is linear in the squared distance. With settings of 20 and 40, a strand 3000 units
  // away has t = 5 / 12 and a share of about 0.58.
  const float t = std::max(p_DistanceSq - settings.lodDistanceStartSq, 0.0f) / settings.lodDistanceRangeSq;
  return 1.0f - std::min(t, 1.0f);
}

void simulateStrands(const StrandBatch& p_Batch, const glm::uvec2& p_Range)
{
  if (p_Batch.stepCount == 0u || p_Batch.nodes == nullptr || p_Batch.instances == nullptr)
    return;
  // Computed once and used for all steps of the call.
  const WindState wind = computeWind(System::ms_ScaledTime);
  for (uint32_t step = 0u; step < p_Batch.stepCount; ++step)
  {
    for (uint32_t i = p_Range.x; i < p_Range.y; ++i)
    {
      StrandInstance& instance = p_Batch.instances[i];
      StrandNode* nodes = p_Batch.nodes + size_t(i) * kNodesPerStrand;
      const float random = float(instance.random) / 255.0f;
      const glm::vec3 toCamera = nodes[0].position - p_Batch.cameraPosition;
      // The strand's fixed random value decides, so the same strands go first as the camera moves
      // away. A strand with random 0 is never above the share and stays at any distance.
      if (random > computeLodKeep(glm::dot(toCamera, toCamera)))
      {
        instance.flags |= StrandFlags::kHidden;
        if (step == 0u)
          instance.meshSlot = kNoMeshSlot;
        continue;
      }
      instance.flags &= uint8_t(~StrandFlags::kHidden);

      // Counting in each step would give a strand as many instances as there are steps.
      if (step == 0u)
      {
        if (instance.meshIndex < meshStrandCounts.size())
        {
          // Ranges running on several threads add to the same counters. The value before the
          // addition is the strand's own slot; only its uniqueness matters, so relaxed order is
          // enough.
          std::atomic_ref<uint64_t> count(meshStrandCounts[instance.meshIndex]);
          instance.meshSlot = uint32_t(count.fetch_add(1u, std::memory_order_relaxed));
        }
        else
        {
          instance.meshSlot = kNoMeshSlot;
        }
      }
      // Rigid strands are counted and drawn, but wind, cuts and forces do not reach them.
      if ((instance.flags & StrandFlags::kRigid) != 0u)
        continue;
      simulateStrand(instance, nodes, i, wind, random);
    }
  }
}
} // namespace Tessel::Renderer::VegetationSystem
