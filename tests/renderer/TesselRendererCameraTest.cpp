/*
 * Checks how prepareCameraFrustums turns a camera's description into view and projection matrices,
 * and how updatePssmCascadeFrustum fits shadow cascades to that camera. Tests write description
 * fields of the fixture's camera, call prepare() and read the results from the frustum the camera
 * refers to; nothing is recomputed until prepare() runs again. Expected numbers follow from the
 * simple camera of makeCamera: a 90 degree field of view, aspect ratio 1, near plane 1 and far
 * plane 11. The cascade test also depends on the global shadow settings, which the fixture sets to
 * their defaults and restores afterwards.
 */
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesCamera.h"
#include "TesselRendererSettings.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/matrix.hpp>

#include <cmath>
#include <vector>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;
using Testing::LogCapture;

namespace
{
class CameraFrustumTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    Foundation::NameTable::init();
    Camera::initializeResourceType(4u, ResourceType::kCamera);
    // The cascade test uses all eight: one for the camera and seven for its cascades, three in the
    // first loop, three in the second and one at the end. Another cascade there needs a larger
    // pool.
    Frustum::initializeResourceType(8u, ResourceType::kFrustum);
    m_SavedShadows = Settings::ms_QualitySettings.shadows;
    // Default settings keep the cascade results independent of what ran earlier in the process.
    Settings::ms_QualitySettings.shadows = Settings::ShadowSettings();
    m_Camera = makeCamera("Main");
    // Drops whatever the setup logged, so that the message counts in the tests cover the test body
    // alone.
    m_Log.clear();
  }
  void TearDown() override { Settings::ms_QualitySettings.shadows = m_SavedShadows; }

  static Ref makeCamera(const char* p_Name)
  {
    const Ref camera = Camera::createResource(Name(p_Name));
    SOA_RES(Camera, frustumRef, camera) = Frustum::createResource(Name(p_Name));
    SOA_RES(Camera, descProjectionType, camera) = CameraProjectionType::kPerspective;
    // A pool slot keeps the description of the camera that held it last: every one is given.
    SOA_RES(Camera, descPosition, camera) = glm::vec3(0.0f);
    SOA_RES(Camera, descJitter, camera) = glm::vec2(0.0f);
    SOA_RES(Camera, descRotation, camera) = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    // The tangent of half this angle is 1, so with aspect ratio 1 the x and y scales of the
    // projection are 1 and -1.
    SOA_RES(Camera, descFieldOfView, camera) = glm::half_pi<float>();
    SOA_RES(Camera, descAspectRatio, camera) = 1.0f;
    SOA_RES(Camera, descNearPlane, camera) = 1.0f;
    SOA_RES(Camera, descFarPlane, camera) = 11.0f;
    return camera;
  }
  void prepare() { prepareCameraFrustums(&m_Camera, 0u, 1u); }
  Ref frustum() const { return SOA_RES(Camera, frustumRef, m_Camera); }
  // Returns a reference into the frustum's slot, so a later prepare() changes what it shows. Copy
  // the matrix to compare before and after.
  const glm::mat4& projection() const { return SOA_RES(Frustum, descProjectionMatrix, frustum()); }
  const glm::mat4& noJitterProjection() const { return SOA_RES(Frustum, descUnjitteredProjectionMatrix, frustum()); }
  // Applies the projection and divides by w, so the result can be compared with the -1 to 1 range
  // in x and y and the 0 to 1 range in depth.
  static glm::vec3 clip(const glm::mat4& p_Projection, const glm::vec3& p_View)
  {
    const glm::vec4 c = p_Projection * glm::vec4(p_View, 1.0f);
    return glm::vec3(c) / c.w;
  }

  LogCapture m_Log;
  Settings::ShadowSettings m_SavedShadows;
  Ref m_Camera;
};

// Compares per component, so a failure names the axis that is off.
void expectNear(const glm::vec3& p_Actual, const glm::vec3& p_Expected, float p_Tolerance = 1e-5f)
{
  EXPECT_NEAR(p_Actual.x, p_Expected.x, p_Tolerance);
  EXPECT_NEAR(p_Actual.y, p_Expected.y, p_Tolerance);
  EXPECT_NEAR(p_Actual.z, p_Expected.z, p_Tolerance);
}
} // namespace

TEST_F(CameraFrustumTest, OrientationAndPositionGiveTheViewMatrix)
{
  const struct
  {
    // The quaternions below are written w first, so (1, 0, 0, 0) is no rotation.
    glm::vec3 position;
    glm::quat rotation;
    glm::vec3 forward;
    glm::vec3 up;
  } cases[] = {
      {glm::vec3(0.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f)},
      {glm::vec3(1.0f, 2.0f, 3.0f), glm::quat(1.0f, 0.0f, 0.0f, 0.0f), glm::vec3(0.0f, 0.0f, -1.0f), glm::vec3(0.0f, 1.0f, 0.0f)},
      // A quarter turn about +Y looks down -X.
      {glm::vec3(0.0f), glm::quat(std::sqrt(0.5f), 0.0f, std::sqrt(0.5f), 0.0f), glm::vec3(-1.0f, 0.0f, 0.0f), glm::vec3(0.0f, 1.0f, 0.0f)},
  };
  for (const auto& c : cases)
  {
    SOA_RES(Camera, descPosition, m_Camera) = c.position;
    SOA_RES(Camera, descRotation, m_Camera) = c.rotation;
    prepare();
    expectNear(SOA_RES(Camera, viewDirection, m_Camera), c.forward);
    expectNear(SOA_RES(Camera, upDirection, m_Camera), c.up);
    const glm::mat4& view = SOA_RES(Frustum, descViewMatrix, frustum());
    // The eye maps to the origin and a point ahead to -Z.
    expectNear(glm::vec3(view * glm::vec4(c.position, 1.0f)), glm::vec3(0.0f));
    // One unit along the expected forward must land at -1 on z, which checks the matrix's rotation
    // and not just its translation.
    expectNear(glm::vec3(view * glm::vec4(c.position + c.forward, 1.0f)), glm::vec3(0.0f, 0.0f, -1.0f));
    expectNear(SOA_RES(Frustum, position, frustum()), c.position);
  }
  // The last case stands at the origin, so the translation column left in the matrix must be
  // empty.
  EXPECT_EQ(SOA_RES(Frustum, descViewMatrix, frustum())[3], glm::vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

TEST_F(CameraFrustumTest, PerspectiveAndOrthographicProjectionsUseReversedDepth)
{
  prepare();
  const glm::mat4& p = projection();
  EXPECT_NEAR(p[0][0], 1.0f, 1e-6f);
  EXPECT_NEAR(p[1][1], -1.0f, 1e-6f);
  // Reversed depth with near 1 and far 11: [2][2] is 1 / (11 - 1) = 0.1 and [3][2] is 11 / 10 =
  // 1.1. A point at z = -1 gets (-0.1 + 1.1) / 1 = 1, a point at z = -11 gets (-1.1 + 1.1) / 11 =
  // 0.
  EXPECT_NEAR(p[2][2], 0.1f, 1e-6f);
  EXPECT_NEAR(p[2][3], -1.0f, 1e-6f);
  EXPECT_NEAR(p[3][2], 1.1f, 1e-6f);
  EXPECT_NEAR(clip(p, glm::vec3(0.0f, 0.0f, -1.0f)).z, 1.0f, 1e-6f);
  EXPECT_NEAR(clip(p, glm::vec3(0.0f, 0.0f, -11.0f)).z, 0.0f, 1e-6f);
  EXPECT_LT(clip(p, glm::vec3(0.0f, 0.5f, -1.0f)).y, 0.0f) << "view-space up is clip-space down";
  EXPECT_EQ(SOA_RES(Frustum, nearFar, frustum()), glm::vec2(1.0f, 11.0f));

  SOA_RES(Camera, descProjectionType, m_Camera) = CameraProjectionType::kOrthographic;
  prepare();
  // The orthographic view reaches 250000 units to each side at this aspect ratio. The corner lands
  // at y = -1 because Y is flipped here too, and at depth 1 because it lies on the near plane.
  expectNear(clip(projection(), glm::vec3(250000.0f, 250000.0f, -1.0f)), glm::vec3(1.0f, -1.0f, 1.0f));
  EXPECT_NEAR(clip(projection(), glm::vec3(0.0f, 0.0f, -11.0f)).z, 0.0f, 1e-6f);

  // An unknown kind is reported and the last projection stays.
  const glm::mat4 previous = projection();
  SOA_RES(Camera, descProjectionType, m_Camera) = 2u;
  // A new far plane would change any projection built from it, so an equal matrix below proves
  // that the old one was kept. The near and far pair is still updated, to 50.
  SOA_RES(Camera, descFarPlane, m_Camera) = 50.0f;
  prepare();
  EXPECT_EQ(m_Log.count("Unsupported projection type", Logging::kError), 1u);
  EXPECT_EQ(projection(), previous);
  EXPECT_EQ(SOA_RES(Frustum, nearFar, frustum()), glm::vec2(1.0f, 50.0f));
}

TEST_F(CameraFrustumTest, JitterGoesIntoTheJitteredProjectionOnly)
{
  const struct
  {
    glm::vec2 jitter;
    float depthNudge;
  } cases[] = {{glm::vec2(0.0f), 0.0f}, {glm::vec2(0.001f, -0.001f), 0.0f}, {glm::vec2(0.001f, 0.001f), -1e-6f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.jitter.x << ", " << c.jitter.y);
    SOA_RES(Camera, descJitter, m_Camera) = c.jitter;
    prepare();
    glm::mat4 expected = noJitterProjection();
    // Column 2 is multiplied by the view-space z and w is -z, so after the divide the jitter is
    // the same offset at any depth: 0.001 here moves x by -0.001.
    expected[2][0] = c.jitter.x;
    expected[2][1] = c.jitter.y;
    // The nudge sits in the unjittered matrix: for jitter (0.001, 0.001) its [2][2] is 0.1 -
    // 0.000001, while the jittered one has 0.1. Subtracting the negative nudge turns the one into
    // the other.
    expected[2][2] -= c.depthNudge;
    EXPECT_EQ(projection(), expected);
    // Floats near 0.1 are about 7.5e-9 apart, so this tolerance accepts only the exact value.
    EXPECT_NEAR(noJitterProjection()[2][2], 0.1f + c.depthNudge, 1e-9f);
  }
}

TEST_F(CameraFrustumTest, ACameraWithoutFrustumIsReportedAndSkipped)
{
  // Its creator gave it no frustum; a reused slot would otherwise still name its last holder's.
  const Ref lonely = Camera::createResource(Name("Lonely"));
  SOA_RES(Camera, frustumRef, lonely) = Ref();
  SOA_RES(Camera, descPosition, lonely) = glm::vec3(5.0f);
  // Copied before the call, because the slot may hold any earlier direction; the check is that it
  // does not change.
  const glm::vec3 viewDirection = SOA_RES(Camera, viewDirection, lonely);
  prepareCameraFrustums(&lonely, 0u, 1u);
  EXPECT_EQ(m_Log.count("frustumRef.isValid()", Logging::kError), 1u);
  EXPECT_EQ(SOA_RES(Camera, viewDirection, lonely), viewDirection) << "nothing of the camera is prepared";
}

TEST_F(CameraFrustumTest, ShadowCascadesCoverTheRangeAndSnapToTexels)
{
  SOA_RES(Camera, descFarPlane, m_Camera) = 10000.0f;
  const glm::vec3 light = glm::normalize(glm::vec3(1.0f));
  // Prepares the camera again on each call, so a changed position, far plane or split count takes
  // effect, and returns a new frustum without touching earlier cascades.
  const auto cascadeOf = [&](uint32_t p_Index)
  {
    prepare();
    // Derived from the view matrix that prepare() has just written, so it has to come after
    // prepare() and before the cascade is updated.
    SOA_RES(Frustum, inverseViewMatrix, frustum()) = glm::inverse(SOA_RES(Frustum, descViewMatrix, frustum()));
    const Ref cascade = Frustum::createResource(Name("Cascade"));
    updatePssmCascadeFrustum(cascade, m_Camera, p_Index, &light);
    return cascade;
  };

  float previousWidth = 0.0f;
  std::vector<glm::mat4> projections;
  for (uint32_t i = 0u; i < 3u; ++i)
  {
    SCOPED_TRACE(i);
    const Ref cascade = cascadeOf(i);
    const glm::mat4& view = SOA_RES(Frustum, descViewMatrix, cascade);
    const glm::mat4& p = SOA_RES(Frustum, descProjectionMatrix, cascade);
    // Column 3 of the inverse view is the eye in world space. With half extents of 5000, 15000 and
    // 5000 the distance is sqrt(275000000), about 16583.
    EXPECT_NEAR(glm::length(glm::vec3(glm::inverse(view)[3])), std::sqrt(2.0f * 5000.0f * 5000.0f + 15000.0f * 15000.0f), 0.05f)
        << "the light's eye sits the shadow box's half-diagonal away along the light";
    // Forward depth over the whole shadow box.
    const glm::vec2 nearFar = SOA_RES(Frustum, nearFar, cascade);
    // The light has equal positive components, so these two corners are the box's extremes along
    // it: 25000 / sqrt(3), about 14434, to either side of the centre. If both fit the depth range,
    // the whole box does.
    for (const glm::vec3 corner : {glm::vec3(-5000.0f, -15000.0f, -5000.0f), glm::vec3(5000.0f, 15000.0f, 5000.0f)})
    {
      const float depth = clip(p * view, corner).z;
      EXPECT_GE(depth, -1e-4f);
      EXPECT_LE(depth, 1.0f + 1e-4f);
    }
    // Depth grows linearly from near to far, so the origin, one eye distance away, must land at
    // its exact fraction of the range.
    EXPECT_NEAR(clip(p * view, glm::vec3(0.0f)).z, (glm::length(glm::vec3(glm::inverse(view)[3])) - nearFar.x) / (nearFar.y - nearFar.x),
                1e-3f);
    EXPECT_LT(p[1][1], 0.0f) << "Y flipped";
    // An orthographic [0][0] is 2 / width, so this gives the cascade's width in world units. After
    // the loop previousWidth holds that of the third cascade, which the last check uses.
    const float width = 2.0f / p[0][0];
    EXPECT_GT(width, previousWidth) << "farther cascades cover more";
    previousWidth = width;
    projections.push_back(p);
  }

  // Edges stay on the texel grid: a move by a fraction of a texel moves an edge by a whole
  // texel or not at all.
  const float texel = 2.0f / projections[0][0][0] / 1024.0f;
  // Solves [0][0] * x + [3][0] = -1 for x, the light-space position of the left edge.
  const auto leftEdge = [](const glm::mat4& p_Projection) { return (-1.0f - p_Projection[3][0]) / p_Projection[0][0]; };
  for (const float move : {0.3f, -0.3f, 0.7f})
  {
    SCOPED_TRACE(move);
    SOA_RES(Camera, descPosition, m_Camera) = glm::vec3(texel * move, 0.0f, 0.0f);
    const glm::mat4 moved = SOA_RES(Frustum, descProjectionMatrix, cascadeOf(0u));
    const float left = leftEdge(moved);
    // The edge must be a whole number of texels from zero, with 0.02 of a texel left for rounding.
    // The width is divided by 1024 texels above.
    EXPECT_NEAR(left / texel, std::round(left / texel), 0.02f);
    const float shift = (left - leftEdge(projections[0])) / texel;
    EXPECT_NEAR(shift, std::round(shift), 0.02f);
    EXPECT_LE(std::abs(shift), 1.02f);
  }

  // One split: a single cascade over the whole range, as wide as the last of three.
  Settings::ms_QualitySettings.shadows.pssmSplitCount = 1u;
  // The loop above left the camera moved; the widths are comparable only from the same position.
  SOA_RES(Camera, descPosition, m_Camera) = glm::vec3(0.0f);
  const glm::mat4 single = SOA_RES(Frustum, descProjectionMatrix, cascadeOf(0u));
  EXPECT_GT(2.0f / single[0][0], 0.99f * previousWidth);
}
