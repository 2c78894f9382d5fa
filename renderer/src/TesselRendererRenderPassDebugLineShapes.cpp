// The DebugLine pass's wire shapes and its per-kind emitters: lights, fog volumes, specular and
// irradiance probes, decals, particle emitter and force-field instances. Every segment goes
// through the line memory's append, first endpoint first.

#include "TesselRendererRenderPassDebugLine.h"

#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesParticleData.h"
#include "TesselParticleSystemEmitter.h"

#include <cmath>

namespace Tessel::Renderer::RenderPasses::DebugLine
{
namespace
{
using namespace Resources;

// One sixteenth of a full turn, 2 * pi / 16, so kRingSegments steps of it close a ring.
constexpr float kFullRingStep = 0.3926991f;
// Half the full step, pi / 16: the same 16 steps cover half a turn. It also serves meridianTurn as
// the half angle of pi / 8.
constexpr float kHalfRingStep = 0.19634955f;
constexpr float kHalfPi = 1.5707964f;
constexpr uint32_t kRingSegments = 16u;
constexpr float kSourceLengthEpsilon = 1.1920929e-7f;

constexpr uint8_t kPointLight = 0u;
constexpr uint8_t kSpotLight = 1u;
constexpr uint8_t kBoxLight = 2u;
// Types 3 to 5 have no source shape here; like point lights they show a sphere of the light's
// range.
constexpr uint8_t kFirstModulativeLight = 3u;
constexpr uint8_t kLastModulativeLight = 5u;
constexpr uint8_t kCastsShadows = 0x02u;
constexpr uint8_t kHasProjector = 0x04u;

// Corner c of a box: bit 0 of kBoxCornerSigns gives +x, ... in the order (-,-,-) (+,-,-) (+,+,-)
// (-,+,-) (-,-,+) (+,-,+) (+,+,+) (-,+,+).
constexpr float kBoxCornerSigns[8][3] = {{-1.0f, -1.0f, -1.0f}, {1.0f, -1.0f, -1.0f}, {1.0f, 1.0f, -1.0f}, {-1.0f, 1.0f, -1.0f},
                                         {-1.0f, -1.0f, 1.0f},  {1.0f, -1.0f, 1.0f},  {1.0f, 1.0f, 1.0f},  {-1.0f, 1.0f, 1.0f}};
// The 12 edges, then both diagonals of the -Z, -X, +X and +Z faces; the +-Y faces get none.
constexpr uint8_t kBoxSegments[kBoxSegments][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {0, 4}, {1, 5}, {2, 6},
                                                   {3, 7}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 2}, {3, 1},
                                                   {0, 7}, {3, 4}, {1, 6}, {2, 5}, {4, 6}, {5, 7}};
// Corners 0 to 3 go round one end face and 4 to 7 round the other: four edges of each, then the
// four that join corner i to corner i + 4.
constexpr uint8_t kFrustumSegmentCorners[kFrustumSegments][2] = {{2, 1}, {3, 0}, {2, 3}, {1, 0}, {6, 5}, {7, 4},
                                                                 {6, 7}, {5, 4}, {2, 6}, {3, 7}, {1, 5}, {0, 4}};

float ringAngle(uint32_t p_Index, float p_Step)
{
  // Starts a quarter turn back, at -pi / 2. With the full step, index 8 gives pi / 2 and index 16
  // gives 3 * pi / 2. With the half step, index 8 gives 0 and index 16 gives pi / 2, so the cosine
  // stays at or above 0 apart from rounding.
  return float(p_Index) * p_Step - kHalfPi;
}

// 16 segments from the point of angle i to the one of angle i + 1.
template <typename PointAt>
void appendRing(Ref p_PassRef, float p_Step, uint32_t p_Color, PointAt p_PointAt)
{
  // Each angle is computed from its index and not summed up, so the end of one segment and the
  // start of the next are the same point.
  for (uint32_t i = 0u; i < kRingSegments; ++i)
    _appendLine(p_PassRef, p_PointAt(ringAngle(i, p_Step)), p_PointAt(ringAngle(i + 1u, p_Step)), p_Color);
}

// cos and sin of k * pi / 8, formed from the half angle.
void meridianTurn(uint32_t p_Meridian, float& p_Cos, float& p_Sin)
{
  // Uses cos 2t = 1 - 2 sin² t and sin 2t = 2 sin t cos t. Meridian 4 has the half angle pi / 4,
  // so s and c are about 0.7071 and the results are 0 and 1, a quarter turn.
  const float half = float(p_Meridian) * kHalfRingStep;
  const float s = std::sin(half);
  const float c = std::cos(half);
  p_Cos = 1.0f - 2.0f * s * s;
  p_Sin = 2.0f * s * c;
}

// Rings of the ellipsoid of half extents h, each local point placed: the XY ring and the 16
// meridians over p_ArcStep (kFullRingStep: whole rings; kHalfRingStep: the half with local y >= 0
// and its apex), and the full XZ ring.
template <typename Place>
void appendEllipsoidRings(Ref p_PassRef, const glm::vec3& p_HalfExtents, float p_ArcStep, uint32_t p_Color, Place p_Place)
{
  // Local x takes the sine and y the cosine, so a half-step arc runs from -x over the apex at +y
  // to +x. p_Place gets the finished local point, which leaves moving and turning to the caller.
  // With either step this makes 18 rings of 16 segments, 288 in all.
  const glm::vec3 h = p_HalfExtents;
  appendRing(p_PassRef, p_ArcStep, p_Color,
             [&](float a) { return p_Place(glm::vec3(h.x * std::sin(a), h.y * std::cos(a), 0.0f)); });
  appendRing(p_PassRef, kFullRingStep, p_Color,
             [&](float a) { return p_Place(glm::vec3(h.x * std::sin(a), 0.0f, h.z * std::cos(a))); });
  for (uint32_t k = 0u; k < kRingSegments; ++k)
  {
    float c = 0.0f;
    float s = 0.0f;
    meridianTurn(k, c, s);
    // The XY ring turned about local Y, its sine split between x and -z: meridian 0 lies in the XY
    // plane, meridian 4 in the YZ plane. The half extents scale after the turn, so the points stay
    // on the ellipsoid when h.x and h.z differ.
    appendRing(p_PassRef, p_ArcStep, p_Color, [&](float a) {
      const float x = std::sin(a);
      return p_Place(glm::vec3(h.x * (x * c), h.y * std::cos(a), -h.z * (x * s)));
    });
  }
}

// The ellipsoid of half extents h: ring XY, ring XZ, 16 full meridians.
template <typename Place>
void appendEllipsoid(Ref p_PassRef, const glm::vec3& p_HalfExtents, uint32_t p_Color, Place p_Place)
{
  appendEllipsoidRings(p_PassRef, p_HalfExtents, kFullRingStep, p_Color, p_Place);
}

// The half with local y >= 0: the XY arc, the base ring, 16 half meridians over the apex.
template <typename Place>
void appendHemisphere(Ref p_PassRef, const glm::vec3& p_HalfExtents, uint32_t p_Color, Place p_Place)
{
  appendEllipsoidRings(p_PassRef, p_HalfExtents, kHalfRingStep, p_Color, p_Place);
}

void appendCorners(Ref p_PassRef, const glm::vec3 (&p_Corners)[8], uint32_t p_Color)
{
  // The corners must come in the order of kBoxCornerSigns, since the table joins them by index.
  for (const auto& segment : kBoxSegments)
    _appendLine(p_PassRef, p_Corners[segment[0]], p_Corners[segment[1]], p_Color);
}

glm::quat quaternion(float p_X, float p_Y, float p_Z, float p_W)
{
  // glm's constructor takes w first; this helper lets callers write x, y, z, w.
  return glm::quat(p_W, p_X, p_Y, p_Z);
}

// A point light's tube source: top cap, tube, bottom cap, along the light's local X.
void appendCapsule(Ref p_PassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, float p_Radius, float p_HalfLength,
                   uint32_t p_Color)
{
  // A quarter turn about Z takes the frame's +Y to the light's -X, so caps and tube can be built
  // along Y and still lie along the light's X.
  const glm::quat frame = p_Orientation * quaternion(0.0f, 0.0f, 0.70710677f, 0.70710677f);
  const glm::vec3 r(p_Radius);
  const glm::vec3 top = p_Position + turn(frame, glm::vec3(0.0f, p_HalfLength, 0.0f));
  appendHemisphere(p_PassRef, r, p_Color, [&](const glm::vec3& v) { return top + turn(frame, v); });
  // Each step adds a piece of the bottom ring, one of the top ring and a side line. p_HalfLength
  // reaches to the cap centres: with radius 1 and half length 2 the capsule is 6 long in all.
  for (uint32_t k = 0u; k < kRingSegments; ++k)
  {
    const float a0 = ringAngle(k, kFullRingStep);
    const float a1 = ringAngle(k + 1u, kFullRingStep);
    const auto ringPoint = [&](float a, float y) {
      return p_Position + turn(frame, glm::vec3(p_Radius * std::sin(a), y, p_Radius * std::cos(a)));
    };
    _appendLine(p_PassRef, ringPoint(a0, -p_HalfLength), ringPoint(a1, -p_HalfLength), p_Color);
    _appendLine(p_PassRef, ringPoint(a0, p_HalfLength), ringPoint(a1, p_HalfLength), p_Color);
    _appendLine(p_PassRef, ringPoint(a0, -p_HalfLength), ringPoint(a0, p_HalfLength), p_Color);
  }
  // Half a turn about the frame's X: the lower cap bulges away from the tube.
  const glm::quat lowerFrame = frame * quaternion(1.0f, 0.0f, 0.0f, 1.2167964e-8f);
  // The cap's centre is found with frame, since lowerFrame would carry it over to the top end;
  // lowerFrame turns just the cap's own points.
  const glm::vec3 bottom = p_Position + turn(frame, glm::vec3(0.0f, -p_HalfLength, 0.0f));
  appendHemisphere(p_PassRef, r, p_Color, [&](const glm::vec3& v) { return bottom + turn(lowerFrame, v); });
}

// A spot cone along local -Y from the near plane to the range: far ring, near ring, side lines.
void appendCone(Ref p_PassRef, const glm::vec3& p_Position, const glm::quat& p_Orientation, float p_Angle, float p_Near, float p_Far,
                uint32_t p_Color)
{
  // p_Angle is measured from the axis to the side, in radians, and the radius grows with distance
  // by its tangent. An angle of pi / 4 with near 1 and far 10 gives radii of 1 and 10. A near
  // plane of 0 shrinks the near ring to the light's position.
  const float t = std::tan(p_Angle);
  const float nearRadius = t * p_Near;
  const float farRadius = t * p_Far;
  const auto point = [&](float a, float radius, float distance) {
    return p_Position + turn(p_Orientation, glm::vec3(radius * std::sin(a), -distance, radius * std::cos(a)));
  };
  for (uint32_t k = 0u; k < kRingSegments; ++k)
  {
    const float a0 = ringAngle(k, kFullRingStep);
    const float a1 = ringAngle(k + 1u, kFullRingStep);
    _appendLine(p_PassRef, point(a0, farRadius, p_Far), point(a1, farRadius, p_Far), p_Color);
    _appendLine(p_PassRef, point(a0, nearRadius, p_Near), point(a1, nearRadius, p_Near), p_Color);
    _appendLine(p_PassRef, point(a0, farRadius, p_Far), point(a0, nearRadius, p_Near), p_Color);
  }
}

void appendFrustum(Ref p_PassRef, const FrustumFloats24& p_Corners)
{
  // Three consecutive floats per corner, so corner 7 reads values 21 to 23. They are in world
  // space already and are not turned or moved.
  const auto corner = [&](uint32_t i) {
    return glm::vec3(p_Corners.values[i * 3u], p_Corners.values[i * 3u + 1u], p_Corners.values[i * 3u + 2u]);
  };
  for (const auto& segment : kFrustumSegmentCorners)
    _appendLine(p_PassRef, corner(segment[0]), corner(segment[1]), kFrustumColor);
}

// The two camera-distance spheres every faded resource shows: faded out, and starting to fade.
void appendFadeSpheres(Ref p_PassRef, const glm::vec3& p_Position, float p_FadeDistance, float p_FadeRatio)
{
  // The ratio is the share of the distance over which the fade runs: a distance of 100 with a
  // ratio of 0.25 gives spheres of radius 100 and 75.
  appendSphereOutline(p_PassRef, p_Position, p_FadeDistance, kOuterFadeColor);
  appendSphereOutline(p_PassRef, p_Position, p_FadeDistance - p_FadeDistance * p_FadeRatio, kInnerFadeColor);
}

// t with bits 0 and 3 cleared picks the family: 0 sphere, 2 box, 4 cylinder.
bool isEmitterFamily(uint32_t p_Type, uint32_t p_Family)
{
  // Types 0, 1, 8 and 9 are spheres, 2, 3, 10 and 11 boxes, 4, 5, 12 and 13 cylinders; 6 and 7
  // match none. A type below the family wraps round in unsigned arithmetic, which sets high bits
  // and fails the test.
  return ((p_Type - p_Family) & ~0x9u) == 0u;
}
} // namespace

// Rotates by a quaternion without building a matrix: v + 2w(u x v) + 2u x (u x v), with u the
// vector part. It holds for unit quaternions; other lengths distort the result. A quarter turn
// about Z has z = w = 0.7071 and takes (0, 1, 0) to (0, 1, 0) + (-1, 0, 0) + (0, -1, 0) = (-1, 0,
// 0).
glm::vec3 turn(const glm::quat& p_Orientation, const glm::vec3& p_Vector)
{
  const glm::vec3 u(p_Orientation.x, p_Orientation.y, p_Orientation.z);
  const glm::vec3 uv = glm::cross(u, p_Vector);
  return p_Vector + 2.0f * p_Orientation.w * uv + 2.0f * glm::cross(u, uv);
}

void appendSphereOutline(Ref p_PassRef, const glm::vec3& p_Centre, float p_Radius, uint32_t p_Color)
{
  // A sphere is an ellipsoid with equal half extents; its rings follow the world axes, as no
  // orientation comes in. A radius of 0 still appends all 288 segments, each of no length.
  appendEllipsoid(p_PassRef, glm::vec3(p_Radius), p_Color, [&](const glm::vec3& v) { return p_Centre + v; });
}

void appendBoxOutline(Ref p_PassRef, const glm::vec3& p_Centre, const glm::quat& p_Orientation, const glm::vec3& p_HalfExtents,
                      float p_OffsetY, uint32_t p_Color)
{
  glm::vec3 corners[8];
  for (uint32_t i = 0u; i < 8u; ++i)
  {
    // The offset is added before the turn, so it shifts the box along its own Y axis. With a half
    // extent of 2 and an offset of -2, local y runs from -4 to 0.
    const glm::vec3 local(kBoxCornerSigns[i][0] * p_HalfExtents.x, kBoxCornerSigns[i][1] * p_HalfExtents.y + p_OffsetY,
                          kBoxCornerSigns[i][2] * p_HalfExtents.z);
    corners[i] = p_Centre + turn(p_Orientation, local);
  }
  appendCorners(p_PassRef, corners, p_Color);
}

// Each light that passes the check gets its fade spheres, then outlines by type, then its frustum
// if the flags ask for one. Dim quarter-colour lines mark the point light's range and the spot's
// inner cone; full colour marks the source, the outer cone and the box.
void _generateLightLines(Ref p_PassRef, const RefList& p_Lights)
{
  for (const Ref ref : p_Lights)
  {
    if (!Light::checkRef(ref))
      continue;
    const glm::vec3 p = SOA_RES(Light, descPosition, ref);
    const glm::quat q = SOA_RES(Light, descRotation, ref);
    const glm::vec3 color = SOA_RES(Light, descColor, ref);
    const float range = SOA_RES(Light, descRange, ref);
    appendFadeSpheres(p_PassRef, p, SOA_RES(Light, descMaxDistance, ref), SOA_RES(Light, descFadeRange, ref));
    const uint8_t type = SOA_RES(Light, descLightType, ref);
    if (type == kPointLight)
    {
      const float sourceRadius = SOA_RES(Light, descLightScalarA, ref);
      const float sourceLength = SOA_RES(Light, descLightScalarB, ref);
      if (sourceLength <= kSourceLengthEpsilon)
        appendSphereOutline(p_PassRef, p, sourceRadius, packColor(color));
      else
        appendCapsule(p_PassRef, p, q, sourceRadius, 0.5f * sourceLength, packColor(color));
    }
    // A second test rather than an else branch of the one above: a point light shows both its
    // source shape and its range sphere.
    if (type == kPointLight || (type >= kFirstModulativeLight && type <= kLastModulativeLight))
      appendSphereOutline(p_PassRef, p, range, packQuarterColor(color));
    else if (type == kSpotLight)
    {
      const float nearPlane = SOA_RES(Light, descNearPlane, ref);
      appendCone(p_PassRef, p, q, SOA_RES(Light, descInnerConeAngle, ref), nearPlane, range, packQuarterColor(color));
      appendCone(p_PassRef, p, q, SOA_RES(Light, descOuterConeAngle, ref), nearPlane, range, packColor(color));
    }
    else if (type == kBoxLight)
    {
      const glm::vec3 h = SOA_RES(Light, descHalfExtents, ref);
      // The offset of -h.y puts the light's position at the centre of the box's upper face, with
      // the box reaching down local -Y.
      appendBoxOutline(p_PassRef, p, q, h, -h.y, packColor(color));
    }
    if ((SOA_RES(Light, descFlags, ref) & (kCastsShadows | kHasProjector)) == 0u)
      continue;
    // Read after the flag test, because a frustum is expected just for lights with one of those
    // two bits.
    const Ref frustumRef = SOA_RES(Light, frustumRef, ref);
    TESSELR_ASSERT(frustumRef.isValid() && "LightRef seems to be dead");
    // The corners are read only through a frustum that is there.
    if (frustumRef.isValid() && Frustum::checkRef(frustumRef))
      appendFrustum(p_PassRef, SOA_RES(Frustum, worldSpaceCorners, frustumRef));
  }
}

void _generateFogVolumeLines(Ref p_PassRef, const RefList& p_FogVolumes)
{
  for (const Ref ref : p_FogVolumes)
  {
    if (!FogVolume::checkRef(ref))
      continue;
    const glm::vec3 p = SOA_RES(FogVolume, descPosition, ref);
    const glm::quat q = SOA_RES(FogVolume, descRotation, ref);
    const glm::vec3 h = SOA_RES(FogVolume, descHalfExtents, ref);
    appendFadeSpheres(p_PassRef, p, SOA_RES(FogVolume, descMaxDistance, ref), SOA_RES(FogVolume, descFadeRange, ref));
    const uint32_t color = packColor(SOA_RES(FogVolume, descColor, ref));
    // Turns first and then moves, so the ellipsoid and the hemisphere follow the volume's rotation
    // about its own position.
    const auto place = [&](const glm::vec3& v) { return p + turn(q, v); };
    switch (SOA_RES(FogVolume, descShape, ref))
    {
    case 0u:
      appendBoxOutline(p_PassRef, p, q, h, 0.0f, color);
      break;
    case 1u:
      appendEllipsoid(p_PassRef, h, color, place);
      break;
    case 2u:
      appendHemisphere(p_PassRef, h, color, place);
      break;
    // An unknown shape is left with its two fade spheres.
    default:
      break;
    }
  }
}

void _generateSpecularProbeLines(Ref p_PassRef, const RefList& p_Probes)
{
  for (const Ref ref : p_Probes)
  {
    if (!SpecularProbe::checkRef(ref))
      continue;
    const glm::vec3 p = SOA_RES(SpecularProbe, descPosition, ref);
    appendFadeSpheres(p_PassRef, p, SOA_RES(SpecularProbe, descMaxDistance, ref), SOA_RES(SpecularProbe, descFadeRange, ref));
    // The inner outline is the outer one shrunk towards its centre: a scalar of 0.25 turns a half
    // extent of 4 into 3. At 0 both outlines coincide, at 1 the inner one collapses to a point.
    const float scale = 1.0f - SOA_RES(SpecularProbe, descProbeScalarB, ref);
    const uint8_t shape = SOA_RES(SpecularProbe, descShape, ref);
    if (shape == 0u)
    {
      const glm::quat q = SOA_RES(SpecularProbe, descRotation, ref);
      const glm::vec3 h = SOA_RES(SpecularProbe, descHalfExtents, ref);
      appendBoxOutline(p_PassRef, p, q, h, 0.0f, kProbeColor);
      appendBoxOutline(p_PassRef, p, q, h * scale, 0.0f, kInnerProbeColor);
    }
    else if (shape == 1u)
    {
      // Centre and radius come from the computed bounding sphere, while the fade spheres above
      // stay centred on descPosition.
      const glm::vec4 sphere = SOA_RES(SpecularProbe, boundingSphere, ref);
      appendSphereOutline(p_PassRef, glm::vec3(sphere), sphere.w, kProbeColor);
      appendSphereOutline(p_PassRef, glm::vec3(sphere), sphere.w * scale, kInnerProbeColor);
    }
  }
}

void _generateDecalLines(Ref p_PassRef, const RefList& p_Decals)
{
  for (const Ref ref : p_Decals)
  {
    if (!Decal::checkRef(ref))
      continue;
    const glm::vec3 p = SOA_RES(Decal, descPosition, ref);
    appendFadeSpheres(p_PassRef, p, SOA_RES(Decal, descMaxDistance, ref), SOA_RES(Decal, descFadeRange, ref));
    const glm::vec3 h = SOA_RES(Decal, descHalfExtents, ref);
    // The box hangs from the decal's position along its local -Y.
    appendBoxOutline(p_PassRef, p, SOA_RES(Decal, descRotation, ref), h, -h.y, kDecalBoxColor);
  }
}

// Unlike the specular probes, these get no fade spheres and no inner outline, and a kind other
// than 0 or 1 draws nothing.
void _generateIrradianceProbeLines(Ref p_PassRef, const RefList& p_Probes)
{
  for (const Ref ref : p_Probes)
  {
    if (!IrradianceProbe::checkRef(ref))
      continue;
    const uint8_t shape = SOA_RES(IrradianceProbe, descKind, ref);
    if (shape == 0u)
      appendBoxOutline(p_PassRef, SOA_RES(IrradianceProbe, descPosition, ref), SOA_RES(IrradianceProbe, descRotation, ref),
                       SOA_RES(IrradianceProbe, descHalfExtents, ref), 0.0f, kProbeColor);
    else if (shape == 1u)
    {
      const glm::vec4 sphere = SOA_RES(IrradianceProbe, boundingSphere, ref);
      appendSphereOutline(p_PassRef, glm::vec3(sphere), sphere.w, kProbeColor);
    }
  }
}

void _generateParticleEmitterInstanceLines(Ref p_PassRef, const RefList& p_Instances)
{
  using ParticleSystem::Emitter;
  using ParticleSystem::EmitterInstance;
  for (const Ref ref : p_Instances)
  {
    if (!EmitterInstance::isAlive(ref) || !EmitterInstance::isCompatible(ref))
      continue;
    const Tessel::Foundation::Ref emitter = SOA_RES(EmitterInstance, emitterRef, ref);
    // The getters stop the program on a dead definition; such an instance is passed over.
    if (!Emitter::Pool::isAlive(emitter))
      continue;
    const glm::vec3 p = SOA_RES(EmitterInstance, worldPosition, ref);
    const glm::quat q = SOA_RES(EmitterInstance, worldRotation, ref);
    const uint32_t type = Emitter::getEmitterType(emitter);
    if (isEmitterFamily(type, 0u))
      appendSphereOutline(p_PassRef, p, Emitter::getRadius(emitter), kEmitterInstanceColor);
    else if (isEmitterFamily(type, 2u))
    {
      const glm::vec3 boxMin = Emitter::getBoxMin(emitter);
      // A box from (-1, 0, 0) to (3, 2, 2) gives half extents (2, 1, 1), and boxMin + h puts its
      // centre at (1, 1, 1) from the instance's position.
      const glm::vec3 h = (Emitter::getBoxMax(emitter) - boxMin) * 0.5f;
      // The centre's offset runs along the world axes; only the corners turn.
      appendBoxOutline(p_PassRef, p + boxMin + h, q, h, 0.0f, kEmitterInstanceColor);
    }
    else if (isEmitterFamily(type, 4u))
    {
      const float r = Emitter::getRadius(emitter);
      // Half the height, as the cylinder is centred on the position and runs along local Y from -e
      // to e. Each of the 16 steps adds a piece of both rings and one side line.
      const float e = Emitter::getCylinderHeight(emitter) * 0.5f;
      const auto point = [&](float a, float y) { return p + turn(q, glm::vec3(r * std::sin(a), y, r * std::cos(a))); };
      for (uint32_t i = 0u; i < kRingSegments; ++i)
      {
        const float a0 = ringAngle(i, kFullRingStep);
        const float a1 = ringAngle(i + 1u, kFullRingStep);
        _appendLine(p_PassRef, point(a0, -e), point(a1, -e), kEmitterInstanceColor);
        _appendLine(p_PassRef, point(a0, e), point(a1, e), kEmitterInstanceColor);
        _appendLine(p_PassRef, point(a0, -e), point(a0, e), kEmitterInstanceColor);
      }
    }
  }
}

void _generateForceFieldInstanceLines(Ref p_PassRef, const RefList& p_Instances)
{
  using ParticleSystem::ForceFieldInstance;
  for (const Ref ref : p_Instances)
  {
    if (!ForceFieldInstance::isAlive(ref) || !ForceFieldInstance::isCompatible(ref))
      continue;
    const glm::vec3 p = SOA_RES(ForceFieldInstance, worldPosition, ref);
    const glm::quat q = SOA_RES(ForceFieldInstance, worldRotation, ref);
    // The scale is the full size, so half of it serves as radius or half extent in the cases
    // below.
    const glm::vec3 h = SOA_RES(ForceFieldInstance, worldScale, ref) * 0.5f;
    switch (SOA_RES(ForceFieldInstance, forceFieldType, ref))
    {
    case 0u:
    case 1u:
      // Stretched along the world axes, not turned.
      appendEllipsoid(p_PassRef, h, kForceFieldInstanceColor, [&](const glm::vec3& v) { return p + v; });
      break;
    case 2u:
    {
      // A flat rectangle in the world's XZ plane at the height of the position, with neither h.y
      // nor the rotation used. Four edges, the last one closed by the modulo, and two diagonals
      // make six segments.
      const glm::vec3 corners[4] = {p + glm::vec3(-h.x, 0.0f, -h.z), p + glm::vec3(h.x, 0.0f, -h.z), p + glm::vec3(h.x, 0.0f, h.z),
                                    p + glm::vec3(-h.x, 0.0f, h.z)};
      for (uint32_t i = 0u; i < 4u; ++i)
        _appendLine(p_PassRef, corners[i], corners[(i + 1u) % 4u], kForceFieldInstanceColor);
      _appendLine(p_PassRef, corners[0], corners[2], kForceFieldInstanceColor);
      _appendLine(p_PassRef, corners[1], corners[3], kForceFieldInstanceColor);
      break;
    }
    // The one force-field shape that follows the instance's rotation.
    case 3u:
      appendBoxOutline(p_PassRef, p, q, h, 0.0f, kForceFieldInstanceColor);
      break;
    default:
      break;
    }
  }
}
} // namespace Tessel::Renderer::RenderPasses::DebugLine
