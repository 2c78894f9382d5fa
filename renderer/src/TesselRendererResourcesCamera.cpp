/*
 * Turns camera descriptions into the view and projection matrices of their frustums, and fits a
 * shadow frustum to one slice of a camera's view. prepareCameraFrustums derives the axes from the
 * rotation and builds the matrices through the helpers here, which updatePssmCascadeFrustum partly
 * reuses. The cascade step reads inverseViewMatrix of the camera's frustum, which
 * prepareCameraFrustums does not write, so it has to be current beforehand. Camera depth runs from
 * 1 at the near plane to 0 at the far plane, cascade depth from 0 to 1.
 */
#include "TesselRendererResourcesCamera.h"

#include "TesselRendererLogging.h"
#include "TesselRendererProfiler.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"

#include <glm/geometric.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>

namespace Tessel::Renderer::Resources
{
namespace
{
constexpr float kCameraEpsilon = 1.1920929e-7f;
constexpr float kShadowBoxHalfHeight = 15000.0f;
constexpr float kFirstCascadeNear = 15.0f;
constexpr float kOrthographicScale = 4e-6f;

const glm::mat4 kClipSpaceYFlip(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, -1.0f, 0.0f, 0.0f),
                                glm::vec4(0.0f, 0.0f, 1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));

// Maps depth z to w - z, so with w = 1 a depth of 0 becomes 1 and 1 becomes 0.
const glm::mat4 kReverseDepthCorrection(glm::vec4(1.0f, 0.0f, 0.0f, 0.0f), glm::vec4(0.0f, 1.0f, 0.0f, 0.0f),
                                        glm::vec4(0.0f, 0.0f, -1.0f, 0.0f), glm::vec4(0.0f, 0.0f, 1.0f, 1.0f));

// The volume has a fixed size: a scale of 4e-6 puts its edges 250000 units to either side,
// whatever the aspect ratio. The y scale is already negative, so kClipSpaceYFlip is not applied.
glm::mat4 orthographicProjection(float p_Near, float p_Far)
{
  glm::mat4 o(0.0f);
  o[0][0] = kOrthographicScale;
  o[1][1] = -kOrthographicScale;
  o[2][2] = -1.0f / (p_Far - p_Near);
  o[3][2] = -p_Near / (p_Far - p_Near);
  o[3][3] = 1.0f;
  return kReverseDepthCorrection * o;
}
} // namespace

// Points ahead of the eye get a negative view z. p_Target must differ from p_Eye and p_Up must not
// be parallel to the view direction, or a zero vector is normalized.
glm::mat4 computeLookAtMatrix(const glm::vec3& p_Eye, const glm::vec3& p_Target, const glm::vec3& p_Up)
{
  const glm::vec3 f = glm::normalize(p_Target - p_Eye);
  const glm::vec3 s = glm::normalize(glm::cross(f, p_Up));
  const glm::vec3 u = glm::cross(s, f);
  glm::mat4 view(1.0f);
  view[0] = glm::vec4(s.x, u.x, -f.x, 0.0f);
  view[1] = glm::vec4(s.y, u.y, -f.y, 0.0f);
  view[2] = glm::vec4(s.z, u.z, -f.z, 0.0f);
  view[3] = glm::vec4(-glm::dot(s, p_Eye), -glm::dot(u, p_Eye), glm::dot(f, p_Eye), 1.0f);
  return view;
}

// With near 1 and far 101, r[2][2] is 0.01 and r[3][2] is 1.01, so a point at z = -1 gets depth 1
// and one at z = -101 gets 0. Near and far must differ.
glm::mat4 computeReversedPerspectiveProjection(float p_FovY, float p_AspectRatio, float p_Near, float p_Far)
{
  const float t = std::tan(p_FovY * 0.5f);
  glm::mat4 r(0.0f);
  r[0][0] = 1.0f / (t * p_AspectRatio);
  r[1][1] = 1.0f / t;
  r[2][2] = p_Near / (p_Far - p_Near);
  r[2][3] = -1.0f;
  r[3][2] = p_Near * p_Far / (p_Far - p_Near);
  return kClipSpaceYFlip * r;
}

void prepareCameraFrustums(const Ref* p_CameraRefs, uint32_t p_First, uint32_t p_End)
{
  TESSELR_PROFILE_SCOPE("Renderer", "Prepare Camera Frustums", 0x80ff00ff);
  for (uint32_t k = p_First; k < p_End; ++k)
  {
    const Ref camera = p_CameraRefs[k];
    if (!Camera::checkRef(camera))
      continue;
    const Ref frustumRef = SOA_RES(Camera, frustumRef, camera);
    TESSELR_ASSERT(frustumRef.isValid());
    // Nothing is written through a handle that cannot index the frustum columns.
    if (!frustumRef.isValid() || !Frustum::checkRef(frustumRef))
      continue;

    const glm::quat q = SOA_RES(Camera, descRotation, camera);
    // The rotated -Z and +Y axes, written out from a quaternion that must have unit length; the
    // identity gives (0, 0, -1) and (0, 1, 0).
    const glm::vec3 forward(-2.0f * (q.x * q.z + q.w * q.y), -2.0f * (q.y * q.z - q.w * q.x), 2.0f * (q.x * q.x + q.y * q.y) - 1.0f);
    const glm::vec3 up(2.0f * (q.x * q.y - q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z), 2.0f * (q.y * q.z + q.w * q.x));
    SOA_RES(Camera, viewDirection, camera) = forward;
    SOA_RES(Camera, upDirection, camera) = up;

    const glm::vec3 position = SOA_RES(Camera, descPosition, camera);
    SOA_RES(Frustum, descViewMatrix, frustumRef) = computeLookAtMatrix(position, position + forward, up);
    SOA_RES(Frustum, position, frustumRef) = position;

    const float nearPlane = SOA_RES(Camera, descNearPlane, camera);
    const float farPlane = SOA_RES(Camera, descFarPlane, camera);
    glm::mat4& projection = SOA_RES(Frustum, descProjectionMatrix, frustumRef);
    switch (SOA_RES(Camera, descProjectionType, camera))
    {
    case CameraProjectionType::kPerspective:
      projection = computeReversedPerspectiveProjection(SOA_RES(Camera, descFieldOfView, camera), SOA_RES(Camera, descAspectRatio, camera),
                                                        nearPlane, farPlane);
      break;
    case CameraProjectionType::kOrthographic:
      projection = orthographicProjection(nearPlane, farPlane);
      break;
    default:
      TESSELR_ASSERT(false && "Unsupported projection type");
      break;
    }
    SOA_RES(Frustum, nearFar, frustumRef) = glm::vec2(nearPlane, farPlane);
    glm::mat4& noJitter = SOA_RES(Frustum, descUnjitteredProjectionMatrix, frustumRef);
    // Copied before the jitter goes in, because projection refers to the stored matrix and is
    // changed in place below.
    noJitter = projection;
    const glm::vec2 jitter = SOA_RES(Camera, descJitter, camera);
    projection[2][0] = jitter.x;
    projection[2][1] = jitter.y;
    if (jitter.x + jitter.y > kCameraEpsilon)
      noJitter[2][2] += -1e-6f;
  }
}

// A ref that fails its check or a null light direction returns before anything is written, so the
// cascade frustum keeps its earlier contents.
void updatePssmCascadeFrustum(Ref p_CascadeFrustumRef, Ref p_CameraRef, uint32_t p_CascadeIndex, const glm::vec3* p_LightDirection)
{
  if (!Frustum::checkRef(p_CascadeFrustumRef) || !Camera::checkRef(p_CameraRef) || p_LightDirection == nullptr)
    return;
  const Ref cameraFrustum = SOA_RES(Camera, frustumRef, p_CameraRef);
  if (!Frustum::checkRef(cameraFrustum))
    return;
  const Settings::ShadowSettings& settings = Settings::getShadowSettings();
  const float splitCount = float(std::max(settings.pssmSplitCount, 1u));
  const float resolution = float(std::max(settings.shadowMapResolution, 1u));
  const float range = settings.pssmShadowRange;
  const float power = std::sqrt(settings.pssmSplitExponent);

  const glm::vec3 origin = SOA_RES(Camera, descPosition, p_CameraRef);
  const glm::vec3 boxMin = origin - glm::vec3(range, kShadowBoxHalfHeight, range);
  const glm::vec3 boxMax = origin + glm::vec3(range, kShadowBoxHalfHeight, range);
  const float boxRadius = 0.5f * glm::length(boxMax - boxMin);
  // The light looks at the world origin, not at the camera, and boxRadius follows from the
  // settings, so this view stays put while the camera moves; the texel snapping below relies on
  // that. The direction points towards the light and must not be parallel to Z.
  const glm::mat4 lightView = computeLookAtMatrix(boxRadius * *p_LightDirection, glm::vec3(0.0f), glm::vec3(0.0f, 0.0f, 1.0f));
  SOA_RES(Frustum, descViewMatrix, p_CascadeFrustumRef) = lightView;

  // With 4 splits, an exponent of 4 (power 2) and a range of 1000, cascade 0 spans 15 to 62.5,
  // cascade 1 spans 62.5 to 250 and cascade 3 ends at 1000.
  const float splitNear = std::max(kFirstCascadeNear, std::pow(float(p_CascadeIndex) / splitCount, power) * range);
  const float splitFar = std::pow(float(p_CascadeIndex + 1u) / splitCount, power) * range;
  const glm::mat4 inverseProjection = glm::inverse(computeReversedPerspectiveProjection(
      SOA_RES(Camera, descFieldOfView, p_CameraRef), SOA_RES(Camera, descAspectRatio, p_CameraRef), splitNear, splitFar));
  glm::vec3 cornerMin(3.4028235e38f);
  glm::vec3 cornerMax(-3.4028235e38f);
  // Depth is reversed, so 1 is the slice's near plane and the epsilon lies just short of its far
  // plane.
  for (const float depth : {kCameraEpsilon, 1.0f})
    for (const float y : {-1.0f, 1.0f})
      for (const float x : {-1.0f, 1.0f})
      {
        const glm::vec4 corner = inverseProjection * glm::vec4(x, y, depth, 1.0f);
        const glm::vec3 point = glm::vec3(corner) / corner.w;
        cornerMin = glm::min(cornerMin, point);
        cornerMax = glm::max(cornerMax, point);
      }
  const glm::vec3 centre = (cornerMin + cornerMax) * 0.5f;
  const glm::vec4 centreLight = lightView * SOA_RES(Frustum, inverseViewMatrix, cameraFrustum) * glm::vec4(centre, 1.0f);
  // Half the diagonal of the view-space box does not depend on the camera's rotation, so the
  // shadow box keeps its size as the camera turns.
  const float radius = 0.5f * glm::length(cornerMax - cornerMin);

  const float left = centreLight.x - radius;
  const float right = centreLight.x + radius;
  const float bottom = centreLight.y - radius;
  const float top = centreLight.y + radius;
  const float texelX = (right - left) / resolution;
  const float texelY = (top - bottom) / resolution;
  // Edges move in whole texels, which keeps shadows from shimmering. With radius 512 and
  // resolution 1024 a texel is 1 unit, and a left edge of 10.3 becomes 10.
  const float snappedLeft = std::floor(left / texelX) * texelX;
  const float snappedRight = std::floor(right / texelX) * texelX;
  const float snappedBottom = std::floor(bottom / texelY) * texelY;
  const float snappedTop = std::floor(top / texelY) * texelY;

  // Depth bounds come from the whole box around the camera, so casters outside the slice but
  // inside the box are kept.
  float nearDepth = 3.4028235e38f;
  float farDepth = -3.4028235e38f;
  for (int i = 0; i < 8; ++i)
  {
    const glm::vec3 corner((i & 1) ? boxMax.x : boxMin.x, (i & 2) ? boxMax.y : boxMin.y, (i & 4) ? boxMax.z : boxMin.z);
    const float distance = -(lightView * glm::vec4(corner, 1.0f)).z;
    nearDepth = std::min(nearDepth, distance);
    farDepth = std::max(farDepth, distance);
  }

  glm::mat4 projection(0.0f);
  projection[0][0] = 2.0f / (snappedRight - snappedLeft);
  projection[1][1] = 2.0f / (snappedBottom - snappedTop);
  projection[2][2] = -1.0f / (farDepth - nearDepth);
  projection[3][0] = -(snappedRight + snappedLeft) / (snappedRight - snappedLeft);
  projection[3][1] = -(snappedTop + snappedBottom) / (snappedBottom - snappedTop);
  projection[3][2] = -nearDepth / (farDepth - nearDepth);
  projection[3][3] = 1.0f;
  SOA_RES(Frustum, descProjectionMatrix, p_CascadeFrustumRef) = projection;
  SOA_RES(Frustum, nearFar, p_CascadeFrustumRef) = glm::vec2(nearDepth, farDepth);
}
} // namespace Tessel::Renderer::Resources
