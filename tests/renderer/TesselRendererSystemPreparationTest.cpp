#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcePreparation.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSystemPreparation.h"
#include "TesselRendererTaskScheduler.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/matrix.hpp>

#include <cmath>
#include <cstring>
#include <string>
#include <utility>

using namespace Tessel::Renderer;
using namespace Tessel::Renderer::Resources;
using Foundation::Name;
using Testing::LogCapture;

namespace
{
constexpr float kHalfSqrt2 = 0.7071068f;
const glm::quat kIdentity(1.0f, 0.0f, 0.0f, 0.0f);
// glm::quat takes (w, x, y, z).
const glm::quat kQuarterTurnX(kHalfSqrt2, kHalfSqrt2, 0.0f, 0.0f);
const glm::quat kQuarterTurnY(kHalfSqrt2, 0.0f, kHalfSqrt2, 0.0f);
const glm::quat kQuarterTurnZ(kHalfSqrt2, 0.0f, 0.0f, kHalfSqrt2);

const char* const kMissingFrustumReport = "frustumRef.isValid() && \"Frustum for light not available\"";

void expectNear(const glm::vec3& p_Actual, const glm::vec3& p_Expected, float p_Tolerance = 1e-5f)
{
  EXPECT_NEAR(p_Actual.x, p_Expected.x, p_Tolerance);
  EXPECT_NEAR(p_Actual.y, p_Expected.y, p_Tolerance);
  EXPECT_NEAR(p_Actual.z, p_Expected.z, p_Tolerance);
}
void expectNear(const glm::vec4& p_Actual, const glm::vec4& p_Expected, float p_Tolerance = 1e-5f)
{
  expectNear(glm::vec3(p_Actual), glm::vec3(p_Expected), p_Tolerance);
  EXPECT_NEAR(p_Actual.w, p_Expected.w, p_Tolerance);
}
void expectNear(const glm::mat4& p_Actual, const glm::mat4& p_Expected, float p_Tolerance = 1e-5f)
{
  for (int column = 0; column < 4; ++column)
  {
    SCOPED_TRACE("column " + std::to_string(column));
    expectNear(p_Actual[column], p_Expected[column], p_Tolerance);
  }
}
glm::vec3 transformPoint(const glm::mat4& p_Matrix, const glm::vec3& p_Point)
{
  const glm::vec4 result = p_Matrix * glm::vec4(p_Point, 1.0f);
  return glm::vec3(result) / result.w;
}
glm::vec3 entry(const FrustumFloats24& p_Values, int p_Index)
{
  return glm::vec3(p_Values.values[p_Index * 3], p_Values.values[p_Index * 3 + 1], p_Values.values[p_Index * 3 + 2]);
}

// Writes the box description of one resource of any of the four box types.
template <typename Pool>
Ref makeBox(const char* p_Name, const glm::vec3& p_Position, const glm::quat& p_Rotation, const glm::vec3& p_HalfExtents)
{
  const Ref ref = Pool::createResource(Name(p_Name));
  SOA_RES(Pool, descPosition, ref) = p_Position;
  SOA_RES(Pool, descRotation, ref) = p_Rotation;
  SOA_RES(Pool, descHalfExtents, ref) = p_HalfExtents;
  return ref;
}

class PreparationTest : public ::testing::Test
{
protected:
  static constexpr uint32_t kPoolSize = 256u;

  void SetUp() override
  {
    Foundation::NameTable::init();
    Light::initializeResourceType(kPoolSize, ResourceType::kLight);
    Frustum::initializeResourceType(kPoolSize, ResourceType::kFrustum);
    Decal::initializeResourceType(kPoolSize, ResourceType::kDecal);
    FogVolume::initializeResourceType(kPoolSize, ResourceType::kFogVolume);
    IrradianceProbe::initializeResourceType(kPoolSize, ResourceType::kIrradianceProbe);
    SpecularProbe::initializeResourceType(kPoolSize, ResourceType::kSpecularProbe);
    m_Log.clear();
  }

  // A frustum with identity inputs and history and every flag clear.
  static Ref makeFrustum(const char* p_Name)
  {
    const Ref frustum = Frustum::createResource(Name(p_Name));
    const glm::mat4 identity(1.0f);
    SOA_RES(Frustum, frustumFlags, frustum) = 0u;
    for (auto column : {&FrustumData::descViewMatrix, &FrustumData::descProjectionMatrix, &FrustumData::descUnjitteredProjectionMatrix,
                        &FrustumData::viewMatrix, &FrustumData::inverseViewMatrix, &FrustumData::inverseProjectionMatrix,
                        &FrustumData::viewProjectionMatrix, &FrustumData::inverseViewProjectionMatrix,
                        &FrustumData::unjitteredViewProjectionMatrix, &FrustumData::previousViewProjectionMatrix,
                        &FrustumData::previousViewMatrix, &FrustumData::previousInverseProjectionMatrix,
                        &FrustumData::previousUnjitteredViewProjectionMatrix})
      Frustum::lookup(Frustum::ms_Data.*column, frustum) = identity;
    return frustum;
  }

  // A light of the given kind at p_Position; spot and box lights get a frustum of their own.
  static Ref makeLight(const char* p_Name, uint8_t p_Type, const glm::vec3& p_Position, const glm::quat& p_Rotation = kIdentity)
  {
    const Ref light = Light::createResource(Name(p_Name));
    SOA_RES(Light, descLightType, light) = p_Type;
    SOA_RES(Light, descPosition, light) = p_Position;
    SOA_RES(Light, descRotation, light) = p_Rotation;
    SOA_RES(Light, descRange, light) = 10.0f;
    SOA_RES(Light, descHalfExtents, light) = glm::vec3(1.0f, 2.0f, 3.0f);
    SOA_RES(Light, descOuterConeAngle, light) = glm::pi<float>() / 6.0f;
    SOA_RES(Light, descNearPlane, light) = 1.0f;
    // Written for box lights only; the pool keeps rows of earlier lights.
    SOA_RES(Light, inverseTransform, light) = glm::mat4(1.0f);
    SOA_RES(Light, frustumRef, light) = (p_Type == 1u || p_Type == 2u) ? makeFrustum(p_Name) : Ref();
    return light;
  }

  static void prepareAllLights() { System::prepareLights(Light::ms_ActiveRefs.data(), 0u, uint32_t(Light::ms_ActiveRefs.size())); }
  static void prepareFrustum(Ref p_Frustum) { System::prepareFrustumMatrices(&p_Frustum, 0u, 1u); }
  static Ref frustumOf(Ref p_Light) { return SOA_RES(Light, frustumRef, p_Light); }

  LogCapture m_Log;
};
} // namespace

// ---- Lights ---------------------------------------------------------------------------------

TEST_F(PreparationTest, LightDirectionsFollowTheOrientation)
{
  const struct
  {
    const char* name;
    glm::quat rotation;
    glm::vec3 direction;
    glm::vec3 right;
  } cases[] = {
      {"identity", kIdentity, {0.0f, -1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}},
      {"quarter turn about +X", kQuarterTurnX, {0.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 0.0f}},
      {"quarter turn about +Y", kQuarterTurnY, {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, -1.0f}},
      {"quarter turn about +Z", kQuarterTurnZ, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    for (uint8_t type = 0u; type <= 5u; ++type)
    {
      const Ref light = makeLight(c.name, type, glm::vec3(1.0f, 2.0f, 3.0f), c.rotation);
      System::prepareLights(&light, 0u, 1u);
      expectNear(SOA_RES(Light, directionWS, light), c.direction);
      expectNear(SOA_RES(Light, rightWS, light), c.right);
    }
  }
}

TEST_F(PreparationTest, PointAndModulativeLightsKeepTheRangeSphereAndTouchNoFrustum)
{
  for (const uint8_t type : {0u, 3u, 4u, 5u})
  {
    SCOPED_TRACE(int(type));
    const Ref light = makeLight("Point", type, glm::vec3(1.0f, 2.0f, 3.0f), kQuarterTurnX);
    SOA_RES(Light, descRange, light) = 7.5f;
    System::prepareLights(&light, 0u, 1u);
    expectNear(SOA_RES(Light, boundingSphere, light), glm::vec4(1.0f, 2.0f, 3.0f, 7.5f));
  }
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u) << "the invalid frustumRef of these lights is never read";
}

TEST_F(PreparationTest, SpotLightSphereWrapsTheCone)
{
  const glm::vec3 position(1.0f, 2.0f, 3.0f);
  const float range = 10.0f;
  const struct
  {
    const char* name;
    float halfAngle;
    float centreDistance;
    float radius;
  } cases[] = {
      // Through the apex and the base rim.
      {"narrow", glm::pi<float>() / 6.0f, 5.773503f, 5.773503f},
      // Exactly a quarter turn is not yet wide.
      {"quarter turn", 0.7853982f, 7.071068f, 7.071068f},
      // Around the base disc.
      {"wide", glm::pi<float>() / 3.0f, 5.0f, 8.660254f},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Ref light = makeLight(c.name, 1u, position);
    SOA_RES(Light, descOuterConeAngle, light) = c.halfAngle;
    SOA_RES(Light, descRange, light) = range;
    System::prepareLights(&light, 0u, 1u);
    expectNear(SOA_RES(Light, boundingSphere, light), glm::vec4(position - glm::vec3(0.0f, c.centreDistance, 0.0f), c.radius), 1e-4f);
  }
}

TEST_F(PreparationTest, SpotLightFrustumLooksAlongTheLight)
{
  const glm::vec3 position(1.0f, 2.0f, 3.0f);
  const Ref light = makeLight("Spot", 1u, position);
  System::prepareLights(&light, 0u, 1u);
  const glm::mat4& view = SOA_RES(Frustum, descViewMatrix, frustumOf(light));
  // The view's x axis is the light's local -X, its y axis the local +Z, and it looks down -Y.
  const struct
  {
    glm::vec3 world;
    glm::vec3 viewSpace;
  } points[] = {
      {position, {0.0f, 0.0f, 0.0f}},
      {position + glm::vec3(0.0f, -5.0f, 0.0f), {0.0f, 0.0f, -5.0f}},
      {position + glm::vec3(1.0f, 0.0f, 0.0f), {-1.0f, 0.0f, 0.0f}},
      {position + glm::vec3(0.0f, 0.0f, 1.0f), {0.0f, 1.0f, 0.0f}},
  };
  for (const auto& point : points)
    expectNear(transformPoint(view, point.world), point.viewSpace);

  // A turned light turns its view with it.
  const Ref turned = makeLight("Turned", 1u, position, kQuarterTurnZ);
  System::prepareLights(&turned, 0u, 1u);
  expectNear(transformPoint(SOA_RES(Frustum, descViewMatrix, frustumOf(turned)), position + glm::vec3(5.0f, 0.0f, 0.0f)),
             glm::vec3(0.0f, 0.0f, -5.0f));
}

TEST_F(PreparationTest, SpotLightProjectionClampsTheNearPlaneAndFlipsY)
{
  const float range = 100.0f;
  const float halfAngle = glm::pi<float>() / 6.0f;
  const float tangent = std::tan(halfAngle);
  const struct
  {
    float nearPlane;
    float effectiveNear;
  } cases[] = {{0.5f, 1.0f}, {0.0f, 1.0f}, {15.0f, 15.0f}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.nearPlane);
    const Ref light = makeLight("Spot", 1u, glm::vec3(0.0f));
    SOA_RES(Light, descRange, light) = range;
    SOA_RES(Light, descOuterConeAngle, light) = halfAngle;
    SOA_RES(Light, descNearPlane, light) = c.nearPlane;
    System::prepareLights(&light, 0u, 1u);
    const glm::mat4& projection = SOA_RES(Frustum, descProjectionMatrix, frustumOf(light));
    EXPECT_NEAR(transformPoint(projection, glm::vec3(0.0f, 0.0f, -c.effectiveNear)).z, 0.0f, 1e-5f);
    EXPECT_NEAR(transformPoint(projection, glm::vec3(0.0f, 0.0f, -range)).z, 1.0f, 1e-5f);
    // The cone's edges are the clip volume's sides; view-space +y lands on clip-space -1.
    const float depth = 50.0f;
    expectNear(transformPoint(projection, glm::vec3(tangent * depth, tangent * depth, -depth)),
               glm::vec3(1.0f, -1.0f, transformPoint(projection, glm::vec3(0.0f, 0.0f, -depth)).z), 1e-5f);
  }
}

TEST_F(PreparationTest, BoxLightHangsFromItsPosition)
{
  const glm::vec3 position(5.0f, 6.0f, 7.0f);
  const struct
  {
    const char* name;
    glm::quat rotation;
    glm::vec3 centre;
    // World points and where the inverse transform takes them in the unit cube.
    glm::vec3 world[3];
    glm::vec3 cube[3];
  } cases[] = {
      {"identity",
       kIdentity,
       position - glm::vec3(0.0f, 2.0f, 0.0f),
       {position - glm::vec3(0.0f, 2.0f, 0.0f), position - glm::vec3(0.0f, 4.0f, 0.0f), position + glm::vec3(1.0f, 0.0f, 3.0f)},
       {{0.0f, 0.0f, 0.0f}, {0.0f, -1.0f, 0.0f}, {1.0f, 1.0f, 1.0f}}},
      {"quarter turn about +Z",
       kQuarterTurnZ,
       position + glm::vec3(2.0f, 0.0f, 0.0f),
       {position, position + glm::vec3(2.0f, 1.0f, 0.0f), position + glm::vec3(4.0f, 0.0f, -3.0f)},
       {{0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, -1.0f, -1.0f}}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Ref light = makeLight(c.name, 2u, position, c.rotation);
    System::prepareLights(&light, 0u, 1u);
    expectNear(SOA_RES(Light, boundingSphere, light), glm::vec4(c.centre, std::sqrt(14.0f)));
    for (int i = 0; i < 3; ++i)
      expectNear(transformPoint(SOA_RES(Light, inverseTransform, light), c.world[i]), c.cube[i]);
  }
}

TEST_F(PreparationTest, BoxLightProjectionIsOrthographicOverTheBox)
{
  const Ref light = makeLight("Box", 2u, glm::vec3(5.0f, 6.0f, 7.0f));
  System::prepareLights(&light, 0u, 1u);
  const glm::mat4& projection = SOA_RES(Frustum, descProjectionMatrix, frustumOf(light));
  // x spans h.x, y spans h.z (flipped), depth runs over 2 h.y.
  const struct
  {
    glm::vec3 viewSpace;
    glm::vec4 clip;
  } points[] = {
      {{1.0f, 3.0f, -4.0f}, {1.0f, -1.0f, 1.0f, 1.0f}},
      {{0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}},
      {{-0.5f, -1.5f, -2.0f}, {-0.5f, 0.5f, 0.5f, 1.0f}},
  };
  for (const auto& point : points)
    expectNear(projection * glm::vec4(point.viewSpace, 1.0f), point.clip);
}

TEST_F(PreparationTest, EveryLightStartsTheFrameUnfadedWithoutShadowSlot)
{
  for (uint8_t type = 0u; type <= 5u; ++type)
  {
    const Ref light = makeLight("Light", type, glm::vec3(0.0f));
    SOA_RES(Light, shadowSlot, light) = 3u;
    SOA_RES(Light, fading, light) = 0.25f;
  }
  prepareAllLights();
  for (const Ref light : Light::ms_ActiveRefs)
  {
    EXPECT_EQ(SOA_RES(Light, shadowSlot, light), 255u);
    EXPECT_EQ(SOA_RES(Light, fading, light), 1.0f);
  }
}

TEST_F(PreparationTest, LightWithoutFrustumIsReportedAndWritesNothingThroughIt)
{
  const Ref bystander = makeFrustum("Bystander");
  SOA_RES(Frustum, descViewMatrix, bystander) = glm::mat4(2.0f);
  for (const uint8_t type : {1u, 2u})
  {
    SCOPED_TRACE(int(type));
    m_Log.clear();
    const Ref light = makeLight("Lonely", type, glm::vec3(1.0f, 2.0f, 3.0f));
    Frustum::destroyResource(frustumOf(light));
    SOA_RES(Light, frustumRef, light) = Ref();
    SOA_RES(Light, shadowSlot, light) = 3u;
    System::prepareLights(&light, 0u, 1u);
    EXPECT_EQ(m_Log.count(kMissingFrustumReport, Logging::kError), 1u);
    EXPECT_EQ(m_Log.count("ASSERT HIT"), 1u) << "nothing else is looked up through the invalid handle";
    // The light itself is still prepared.
    EXPECT_EQ(SOA_RES(Light, shadowSlot, light), 255u);
    EXPECT_NE(SOA_RES(Light, boundingSphere, light), glm::vec4(1.0f, 2.0f, 3.0f, 10.0f));
  }
  EXPECT_EQ(SOA_RES(Frustum, descViewMatrix, bystander), glm::mat4(2.0f));
}

TEST_F(PreparationTest, EmptyRangesChangeNothing)
{
  const Ref light = makeLight("Spot", 1u, glm::vec3(1.0f));
  const Ref decal = Decal::createResource(Name("Decal"));
  const Ref fog = FogVolume::createResource(Name("Fog"));
  const Ref irradiance = IrradianceProbe::createResource(Name("Irradiance"));
  const Ref specular = SpecularProbe::createResource(Name("Specular"));
  const Ref frustum = frustumOf(light);
  const glm::vec4 sentinel(-7.0f);
  SOA_RES(Light, boundingSphere, light) = sentinel;
  SOA_RES(Decal, boundingSphere, decal) = sentinel;
  SOA_RES(FogVolume, boundingSphere, fog) = sentinel;
  SOA_RES(IrradianceProbe, boundingSphere, irradiance) = sentinel;
  SOA_RES(SpecularProbe, boundingSphere, specular) = sentinel;
  SOA_RES(Frustum, descViewMatrix, frustum) = glm::mat4(3.0f);

  for (const auto& range : {std::pair<uint32_t, uint32_t>{0u, 0u}, {1u, 0u}})
  {
    System::prepareLights(&light, range.first, range.second);
    System::prepareDecals(&decal, range.first, range.second);
    System::prepareFogVolumes(&fog, range.first, range.second);
    System::prepareIrradianceProbes(&irradiance, range.first, range.second);
    System::prepareSpecularProbes(&specular, range.first, range.second);
    System::prepareFrustumMatrices(&frustum, range.first, range.second);
  }
  EXPECT_EQ(SOA_RES(Light, boundingSphere, light), sentinel);
  EXPECT_EQ(SOA_RES(Decal, boundingSphere, decal), sentinel);
  EXPECT_EQ(SOA_RES(FogVolume, boundingSphere, fog), sentinel);
  EXPECT_EQ(SOA_RES(IrradianceProbe, boundingSphere, irradiance), sentinel);
  EXPECT_EQ(SOA_RES(SpecularProbe, boundingSphere, specular), sentinel);
  EXPECT_EQ(SOA_RES(Frustum, viewMatrix, frustum), glm::mat4(1.0f));
}

// ---- Frustum matrices -----------------------------------------------------------------------

TEST_F(PreparationTest, IdentityFrustumGivesTheClipVolume)
{
  const Ref frustum = makeFrustum("Identity");
  prepareFrustum(frustum);
  const glm::mat4 identity(1.0f);
  for (auto column : {&FrustumData::viewMatrix, &FrustumData::inverseViewMatrix, &FrustumData::inverseProjectionMatrix,
                      &FrustumData::viewProjectionMatrix, &FrustumData::inverseViewProjectionMatrix,
                      &FrustumData::unjitteredViewProjectionMatrix})
    EXPECT_EQ(Frustum::lookup(Frustum::ms_Data.*column, frustum), identity);

  const glm::vec4 planes[6] = {{0.0f, 0.0f, -1.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {1.0f, 0.0f, 0.0f, 1.0f},
                               {-1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, -1.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f}};
  const FrustumFloats24& stored = SOA_RES(Frustum, planes, frustum);
  for (int i = 0; i < 6; ++i)
  {
    SCOPED_TRACE(i);
    expectNear(entry(stored, i), glm::vec3(planes[i]));
    EXPECT_FLOAT_EQ(stored.values[18 + i], planes[i].w);
  }

  const float epsilon = 1.1920929e-7f;
  const glm::vec3 corners[8] = {{1.0f, 1.0f, 1.0f},     {-1.0f, 1.0f, 1.0f},     {-1.0f, -1.0f, 1.0f},     {1.0f, -1.0f, 1.0f},
                                {1.0f, 1.0f, epsilon}, {-1.0f, 1.0f, epsilon}, {-1.0f, -1.0f, epsilon}, {1.0f, -1.0f, epsilon}};
  for (int i = 0; i < 8; ++i)
  {
    SCOPED_TRACE(i);
    EXPECT_EQ(entry(SOA_RES(Frustum, viewSpaceCorners, frustum), i), corners[i]);
    EXPECT_EQ(entry(SOA_RES(Frustum, worldSpaceCorners, frustum), i), corners[i]);
  }
}

TEST_F(PreparationTest, BoxLightFrustumPlanesAndCornersBoundTheBox)
{
  // Identity orientation, half extents (1, 2, 3): the box spans x in [-1, 1], y in [6, 10],
  // z in [-3, 3]; the light looks down -Y with view x = world -x and view y = world +z.
  const Ref light = makeLight("Box", 2u, glm::vec3(0.0f, 10.0f, 0.0f));
  System::prepareLights(&light, 0u, 1u);
  const Ref frustum = frustumOf(light);
  prepareFrustum(frustum);

  const glm::vec4 planes[6] = {
      {0.0f, 1.0f, 0.0f, -6.0f},  // far face, y >= 6
      {0.0f, -1.0f, 0.0f, 14.0f}, // depth -1 behind the light, y <= 14
      {-1.0f, 0.0f, 0.0f, 1.0f},  // clip x >= -1: world x <= 1
      {1.0f, 0.0f, 0.0f, 1.0f},   // clip x <= 1: world x >= -1
      {0.0f, 0.0f, 1.0f, 3.0f},   // clip y <= 1: world z >= -3
      {0.0f, 0.0f, -1.0f, 3.0f},  // clip y >= -1: world z <= 3
  };
  const FrustumFloats24& stored = SOA_RES(Frustum, planes, frustum);
  for (int i = 0; i < 6; ++i)
  {
    SCOPED_TRACE(i);
    expectNear(entry(stored, i), glm::vec3(planes[i]));
    EXPECT_NEAR(stored.values[18 + i], planes[i].w, 1e-5f);
  }

  const struct
  {
    glm::vec3 viewSpace;
    glm::vec3 world;
  } corners[8] = {
      {{1.0f, -3.0f, -4.0f}, {-1.0f, 6.0f, -3.0f}}, {{-1.0f, -3.0f, -4.0f}, {1.0f, 6.0f, -3.0f}},
      {{-1.0f, 3.0f, -4.0f}, {1.0f, 6.0f, 3.0f}},   {{1.0f, 3.0f, -4.0f}, {-1.0f, 6.0f, 3.0f}},
      {{1.0f, -3.0f, 0.0f}, {-1.0f, 10.0f, -3.0f}}, {{-1.0f, -3.0f, 0.0f}, {1.0f, 10.0f, -3.0f}},
      {{-1.0f, 3.0f, 0.0f}, {1.0f, 10.0f, 3.0f}},   {{1.0f, 3.0f, 0.0f}, {-1.0f, 10.0f, 3.0f}},
  };
  for (int i = 0; i < 8; ++i)
  {
    SCOPED_TRACE(i);
    expectNear(entry(SOA_RES(Frustum, viewSpaceCorners, frustum), i), corners[i].viewSpace);
    expectNear(entry(SOA_RES(Frustum, worldSpaceCorners, frustum), i), corners[i].world);
  }
  expectNear(SOA_RES(Frustum, inverseViewMatrix, frustum) * glm::vec4(0.0f, 0.0f, 0.0f, 1.0f), glm::vec4(0.0f, 10.0f, 0.0f, 1.0f));
}

TEST_F(PreparationTest, SpotLightFrustumPlanesSeparateInsideFromOutside)
{
  // At the origin shining down -Y, range 100, half-angle 30 degrees, near 1.
  const Ref light = makeLight("Spot", 1u, glm::vec3(0.0f));
  SOA_RES(Light, descRange, light) = 100.0f;
  System::prepareLights(&light, 0u, 1u);
  const Ref frustum = frustumOf(light);
  prepareFrustum(frustum);
  const FrustumFloats24& planes = SOA_RES(Frustum, planes, frustum);
  auto outsidePlanes = [&](const glm::vec3& p_Point) {
    uint32_t mask = 0u;
    for (int i = 0; i < 6; ++i)
      if (glm::dot(entry(planes, i), p_Point) + planes.values[18 + i] < 0.0f)
        mask |= 1u << i;
    return mask;
  };
  const float edge = std::tan(glm::pi<float>() / 6.0f) * 50.0f;
  const struct
  {
    glm::vec3 point;
    uint32_t outsideMask;
  } cases[] = {
      {{0.0f, -50.0f, 0.0f}, 0u},
      {{0.9f * edge, -50.0f, -0.9f * edge}, 0u},
      {{0.0f, -101.0f, 0.0f}, 1u << 0},
      {{-1.1f * edge, -50.0f, 0.0f}, 1u << 3},
      {{1.1f * edge, -50.0f, 0.0f}, 1u << 2},
      {{0.0f, -50.0f, 1.1f * edge}, 1u << 5},
      {{0.0f, -50.0f, -1.1f * edge}, 1u << 4},
  };
  for (const auto& c : cases)
    EXPECT_EQ(outsidePlanes(c.point), c.outsideMask) << c.point.x << ", " << c.point.y << ", " << c.point.z;
}

TEST_F(PreparationTest, PreviousFrameMatricesFollowTheHistoryFlag)
{
  const glm::mat4 firstView = glm::translate(glm::mat4(1.0f), glm::vec3(1.0f, 2.0f, 3.0f));
  const glm::mat4 secondView = glm::translate(glm::mat4(1.0f), glm::vec3(-4.0f, 0.0f, 2.0f));
  const glm::mat4 firstProjection = glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, -2.0f, 0.5f));
  const glm::mat4 secondProjection = glm::scale(glm::mat4(1.0f), glm::vec3(4.0f, -4.0f, 0.25f));
  const glm::mat4 unjittered = glm::scale(glm::mat4(1.0f), glm::vec3(3.0f, 3.0f, 1.0f));
  const struct
  {
    const char* name;
    uint8_t flagsBefore;
    bool restarts;
  } cases[] = {{"kept", 0x02u, false}, {"restarted", 0x03u, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Ref frustum = makeFrustum(c.name);
    SOA_RES(Frustum, descViewMatrix, frustum) = firstView;
    SOA_RES(Frustum, descProjectionMatrix, frustum) = firstProjection;
    SOA_RES(Frustum, descUnjitteredProjectionMatrix, frustum) = unjittered;
    prepareFrustum(frustum);

    SOA_RES(Frustum, frustumFlags, frustum) = c.flagsBefore;
    SOA_RES(Frustum, descViewMatrix, frustum) = secondView;
    SOA_RES(Frustum, descProjectionMatrix, frustum) = secondProjection;
    prepareFrustum(frustum);

    EXPECT_EQ(SOA_RES(Frustum, viewMatrix, frustum), secondView);
    EXPECT_EQ(SOA_RES(Frustum, viewProjectionMatrix, frustum), secondProjection * secondView);
    EXPECT_EQ(SOA_RES(Frustum, unjitteredViewProjectionMatrix, frustum), unjittered * secondView);
    const glm::mat4& expectedView = c.restarts ? secondView : firstView;
    const glm::mat4& expectedProjection = c.restarts ? secondProjection : firstProjection;
    EXPECT_EQ(SOA_RES(Frustum, previousViewMatrix, frustum), expectedView);
    EXPECT_EQ(SOA_RES(Frustum, previousViewProjectionMatrix, frustum), expectedProjection * expectedView);
    EXPECT_EQ(SOA_RES(Frustum, previousUnjitteredViewProjectionMatrix, frustum), unjittered * expectedView);
    // Always the inverse projection of the previous processing.
    expectNear(SOA_RES(Frustum, previousInverseProjectionMatrix, frustum), glm::inverse(firstProjection));
    expectNear(SOA_RES(Frustum, inverseProjectionMatrix, frustum), glm::inverse(secondProjection));
    EXPECT_EQ(SOA_RES(Frustum, frustumFlags, frustum), 0x02u) << "only the history bit is cleared";
  }
}

TEST_F(PreparationTest, FrustumProcessedAgainWithOldInputsHasPreviousEqualCurrent)
{
  const Ref frustum = makeFrustum("Cascade");
  SOA_RES(Frustum, descViewMatrix, frustum) = glm::translate(glm::mat4(1.0f), glm::vec3(0.0f, 5.0f, 0.0f));
  SOA_RES(Frustum, descProjectionMatrix, frustum) = glm::scale(glm::mat4(1.0f), glm::vec3(0.5f, -0.5f, 0.25f));
  prepareFrustum(frustum);
  const glm::mat4 view = SOA_RES(Frustum, viewMatrix, frustum);
  const glm::mat4 viewProjection = SOA_RES(Frustum, viewProjectionMatrix, frustum);
  prepareFrustum(frustum);
  EXPECT_EQ(SOA_RES(Frustum, viewMatrix, frustum), view);
  EXPECT_EQ(SOA_RES(Frustum, viewProjectionMatrix, frustum), viewProjection);
  EXPECT_EQ(SOA_RES(Frustum, previousViewMatrix, frustum), view);
  EXPECT_EQ(SOA_RES(Frustum, previousViewProjectionMatrix, frustum), viewProjection);
  EXPECT_EQ(SOA_RES(Frustum, previousInverseProjectionMatrix, frustum), SOA_RES(Frustum, inverseProjectionMatrix, frustum));
  EXPECT_EQ(SOA_RES(Frustum, previousUnjitteredViewProjectionMatrix, frustum),
            SOA_RES(Frustum, unjitteredViewProjectionMatrix, frustum));
}

// ---- Decals, fog volumes and probes ---------------------------------------------------------

TEST_F(PreparationTest, BoxResourcesGetSphereAndTransforms)
{
  const glm::vec3 p(10.0f, 0.0f, 0.0f);
  const glm::vec3 h(1.0f, 2.0f, 2.0f);
  const struct
  {
    const char* name;
    glm::quat rotation;
    glm::vec3 decalCentre;
    // A unit-cube point and where the box transform takes it.
    glm::vec3 cube;
    glm::vec3 world;
  } cases[] = {
      {"identity", kIdentity, {10.0f, -2.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {11.0f, 2.0f, 2.0f}},
      {"identity, lower corner", kIdentity, {10.0f, -2.0f, 0.0f}, {-1.0f, -1.0f, -1.0f}, {9.0f, -2.0f, -2.0f}},
      {"quarter turn about +Y", kQuarterTurnY, {10.0f, -2.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {10.0f, 0.0f, -1.0f}},
      {"quarter turn about +X", kQuarterTurnX, {10.0f, 0.0f, -2.0f}, {0.0f, 1.0f, 0.0f}, {10.0f, 0.0f, 2.0f}},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Ref decal = makeBox<Decal>(c.name, p, c.rotation, h);
    const Ref fog = makeBox<FogVolume>(c.name, p, c.rotation, h);
    const Ref irradiance = makeBox<IrradianceProbe>(c.name, p, c.rotation, h);
    const Ref specular = makeBox<SpecularProbe>(c.name, p, c.rotation, h);
    SOA_RES(FogVolume, fading, fog) = 0.125f;
    System::prepareDecals(&decal, 0u, 1u);
    System::prepareFogVolumes(&fog, 0u, 1u);
    System::prepareIrradianceProbes(&irradiance, 0u, 1u);
    System::prepareSpecularProbes(&specular, 0u, 1u);

    // Decals hang from their position; the others are centred on it.
    expectNear(SOA_RES(Decal, boundingSphere, decal), glm::vec4(c.decalCentre, 3.0f));
    expectNear(SOA_RES(FogVolume, boundingSphere, fog), glm::vec4(p, 3.0f));
    expectNear(SOA_RES(IrradianceProbe, boundingSphere, irradiance), glm::vec4(p, 3.0f));
    expectNear(SOA_RES(SpecularProbe, boundingSphere, specular), glm::vec4(p, 3.0f));

    expectNear(transformPoint(SOA_RES(SpecularProbe, transform, specular), c.cube), c.world);
    for (const glm::mat4* inverse : {&SOA_RES(FogVolume, inverseTransform, fog), &SOA_RES(IrradianceProbe, inverseTransform, irradiance),
                                     &SOA_RES(SpecularProbe, inverseTransform, specular)})
    {
      expectNear(transformPoint(*inverse, c.world), c.cube);
      expectNear(transformPoint(*inverse, p), glm::vec3(0.0f));
    }
    EXPECT_EQ(SOA_RES(FogVolume, fading, fog), 1.0f);
  }
}

TEST_F(PreparationTest, UnusableHandlesAreReportedAndTheirNeighboursStillPrepared)
{
  const glm::vec4 sentinel(-7.0f);
  const struct
  {
    const char* name;
    Ref (*make)();
    void (*prepare)(const Ref*, uint32_t, uint32_t);
    glm::vec4& (*sphere)(Ref);
  } cases[] = {
      {"light", [] { return makeLight("Light", 0u, glm::vec3(1.0f)); }, &System::prepareLights,
       [](Ref p_Ref) -> glm::vec4& { return SOA_RES(Light, boundingSphere, p_Ref); }},
      {"decal", [] { return makeBox<Decal>("Decal", glm::vec3(1.0f), kIdentity, glm::vec3(1.0f)); }, &System::prepareDecals,
       [](Ref p_Ref) -> glm::vec4& { return SOA_RES(Decal, boundingSphere, p_Ref); }},
      {"fog volume", [] { return makeBox<FogVolume>("Fog", glm::vec3(1.0f), kIdentity, glm::vec3(1.0f)); }, &System::prepareFogVolumes,
       [](Ref p_Ref) -> glm::vec4& { return SOA_RES(FogVolume, boundingSphere, p_Ref); }},
      {"irradiance probe", [] { return makeBox<IrradianceProbe>("Irradiance", glm::vec3(1.0f), kIdentity, glm::vec3(1.0f)); },
       &System::prepareIrradianceProbes, [](Ref p_Ref) -> glm::vec4& { return SOA_RES(IrradianceProbe, boundingSphere, p_Ref); }},
      {"specular probe", [] { return makeBox<SpecularProbe>("Specular", glm::vec3(1.0f), kIdentity, glm::vec3(1.0f)); },
       &System::prepareSpecularProbes, [](Ref p_Ref) -> glm::vec4& { return SOA_RES(SpecularProbe, boundingSphere, p_Ref); }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Ref good = c.make();
    c.sphere(good) = sentinel;
    // The invalid handle and one of another type.
    const Ref refs[3] = {Ref(), Ref(good.d.id, good.d.generationId, ResourceType::kMesh), good};
    m_Log.clear();
    c.prepare(refs, 0u, 3u);
    EXPECT_EQ(m_Log.count("Invalid ref used for lookup", Logging::kError), 1u);
    EXPECT_EQ(m_Log.count("Ref resource type does not match", Logging::kError), 2u);
    // The invalid handle fails three checks, the other one; once per handle, not once per column.
    EXPECT_EQ(m_Log.count("ASSERT HIT"), 4u);
    EXPECT_NE(c.sphere(good), sentinel);
  }

  const Ref frustum = makeFrustum("Frustum");
  const Ref frustums[2] = {Ref(), frustum};
  SOA_RES(Frustum, descViewMatrix, frustum) = glm::mat4(2.0f);
  m_Log.clear();
  System::prepareFrustumMatrices(frustums, 0u, 2u);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 3u);
  EXPECT_EQ(SOA_RES(Frustum, viewMatrix, frustum), glm::mat4(2.0f));
}

// ---- Parallel preparation -------------------------------------------------------------------

namespace
{
// Two identical scenes: one prepared by direct calls, the other through the "System" scheduler.
struct Scene
{
  Foundation::Vector<Ref> lights;
  Foundation::Vector<Ref> frustums;
  Foundation::Vector<Ref> decals;
  Foundation::Vector<Ref> fogVolumes;
  Foundation::Vector<Ref> irradianceProbes;
  Foundation::Vector<Ref> specularProbes;
};

template <typename Column>
bool sameRows(const Column& p_Column, const Foundation::Vector<Ref>& p_A, const Foundation::Vector<Ref>& p_B)
{
  for (size_t i = 0u; i < p_A.size(); ++i)
    if (std::memcmp(&p_Column[p_A[i].d.id], &p_Column[p_B[i].d.id], sizeof(p_Column[0])) != 0)
      return false;
  return true;
}
} // namespace

class ParallelPreparationTest : public PreparationTest
{
protected:
  static constexpr uint32_t kCount = 100u;

  // The scenes' resources go with the test: a later test's pools list none of them as active.
  void TearDown() override
  {
    for (Scene& scene : m_Scenes)
    {
      for (const Ref ref : scene.lights)
        Light::destroyResource(ref);
      for (const Ref ref : scene.frustums)
        Frustum::destroyResource(ref);
      for (const Ref ref : scene.decals)
        Decal::destroyResource(ref);
      for (const Ref ref : scene.fogVolumes)
        FogVolume::destroyResource(ref);
      for (const Ref ref : scene.irradianceProbes)
        IrradianceProbe::destroyResource(ref);
      for (const Ref ref : scene.specularProbes)
        SpecularProbe::destroyResource(ref);
    }
    m_Scenes.clear();
    PreparationTest::TearDown();
  }
  Foundation::Vector<Scene> m_Scenes;

  Scene makeScene(const char* p_Prefix)
  {
    Scene scene;
    for (uint32_t i = 0u; i < kCount; ++i)
    {
      const std::string name = std::string(p_Prefix) + std::to_string(i);
      const float f = float(i);
      const glm::quat rotation = glm::normalize(glm::quat(1.0f + 0.1f * f, 0.03f * f, -0.02f * f, 0.05f * f));
      const glm::vec3 position(f, -2.0f * f, 0.5f * f);
      const Ref light = makeLight(name.c_str(), uint8_t(i % 6u), position, rotation);
      SOA_RES(Light, descRange, light) = 5.0f + f;
      SOA_RES(Light, descOuterConeAngle, light) = 0.2f + 0.012f * f;
      SOA_RES(Light, descNearPlane, light) = 0.1f * f;
      SOA_RES(Light, descHalfExtents, light) = glm::vec3(1.0f + f, 2.0f, 0.5f + 0.1f * f);
      scene.lights.push_back(light);
      if (SOA_RES(Light, frustumRef, light).isValid())
        scene.frustums.push_back(SOA_RES(Light, frustumRef, light));
      const glm::vec3 halfExtents(1.0f + 0.5f * f, 2.0f, 3.0f);
      scene.decals.push_back(makeBox<Decal>(name.c_str(), position, rotation, halfExtents));
      scene.fogVolumes.push_back(makeBox<FogVolume>(name.c_str(), position, rotation, halfExtents));
      scene.irradianceProbes.push_back(makeBox<IrradianceProbe>(name.c_str(), position, rotation, halfExtents));
      scene.specularProbes.push_back(makeBox<SpecularProbe>(name.c_str(), position, rotation, halfExtents));
    }
    // Half of the frustums restart their history this frame.
    for (size_t i = 0u; i < scene.frustums.size(); i += 2u)
      SOA_RES(Frustum, frustumFlags, scene.frustums[i]) = 1u;
    m_Scenes.push_back(scene);
    return scene;
  }

  static void prepareDirectly(const Scene& p_Scene)
  {
    System::prepareLights(p_Scene.lights.data(), 0u, kCount);
    System::prepareDecals(p_Scene.decals.data(), 0u, kCount);
    System::prepareFogVolumes(p_Scene.fogVolumes.data(), 0u, kCount);
    System::prepareIrradianceProbes(p_Scene.irradianceProbes.data(), 0u, kCount);
    System::prepareSpecularProbes(p_Scene.specularProbes.data(), 0u, kCount);
    System::prepareFrustumMatrices(p_Scene.frustums.data(), 0u, uint32_t(p_Scene.frustums.size()));
  }

  static void prepareOnScheduler(const Scene& p_Scene)
  {
    Tasks::Scheduler scheduler;
    Tasks::SchedulerSettings settings = Tasks::SchedulerSettings::forInstance("System");
    settings.workerCount = 3u;
    scheduler.init(settings);
    System::ms_SystemScheduler = &scheduler;
    System::queueResourcePreparation(&System::prepareLights, p_Scene.lights);
    System::queueResourcePreparation(&System::prepareDecals, p_Scene.decals);
    System::queueResourcePreparation(&System::prepareFogVolumes, p_Scene.fogVolumes);
    System::queueResourcePreparation(&System::prepareIrradianceProbes, p_Scene.irradianceProbes);
    System::queueResourcePreparation(&System::prepareSpecularProbes, p_Scene.specularProbes);
    System::runResourcePreparation();
    System::queueResourcePreparation(&System::prepareFrustumMatrices, p_Scene.frustums);
    System::runResourcePreparation();
    System::ms_SystemScheduler = nullptr;
    scheduler.shutdown();
  }
};

TEST_F(ParallelPreparationTest, DisjointRangesOnTheSchedulerEqualOneDirectCall)
{
  const Scene direct = makeScene("Direct");
  const Scene parallel = makeScene("Parallel");
  prepareDirectly(direct);
  prepareOnScheduler(parallel);
  EXPECT_EQ(m_Log.count("ASSERT HIT"), 0u);

  const LightData& light = Light::ms_Data;
  EXPECT_TRUE(sameRows(light.boundingSphere, direct.lights, parallel.lights));
  EXPECT_TRUE(sameRows(light.directionWS, direct.lights, parallel.lights));
  EXPECT_TRUE(sameRows(light.rightWS, direct.lights, parallel.lights));
  EXPECT_TRUE(sameRows(light.inverseTransform, direct.lights, parallel.lights));
  EXPECT_TRUE(sameRows(light.shadowSlot, direct.lights, parallel.lights));
  EXPECT_TRUE(sameRows(light.fading, direct.lights, parallel.lights));

  const FrustumData& frustum = Frustum::ms_Data;
  for (auto column : {&FrustumData::descViewMatrix, &FrustumData::descProjectionMatrix, &FrustumData::viewMatrix,
                      &FrustumData::inverseViewMatrix, &FrustumData::inverseProjectionMatrix, &FrustumData::viewProjectionMatrix,
                      &FrustumData::inverseViewProjectionMatrix, &FrustumData::unjitteredViewProjectionMatrix,
                      &FrustumData::previousViewProjectionMatrix, &FrustumData::previousViewMatrix,
                      &FrustumData::previousInverseProjectionMatrix, &FrustumData::previousUnjitteredViewProjectionMatrix})
    EXPECT_TRUE(sameRows(frustum.*column, direct.frustums, parallel.frustums));
  EXPECT_TRUE(sameRows(frustum.frustumFlags, direct.frustums, parallel.frustums));
  EXPECT_TRUE(sameRows(frustum.planes, direct.frustums, parallel.frustums));
  EXPECT_TRUE(sameRows(frustum.viewSpaceCorners, direct.frustums, parallel.frustums));
  EXPECT_TRUE(sameRows(frustum.worldSpaceCorners, direct.frustums, parallel.frustums));

  EXPECT_TRUE(sameRows(Decal::ms_Data.boundingSphere, direct.decals, parallel.decals));
  EXPECT_TRUE(sameRows(FogVolume::ms_Data.boundingSphere, direct.fogVolumes, parallel.fogVolumes));
  EXPECT_TRUE(sameRows(FogVolume::ms_Data.inverseTransform, direct.fogVolumes, parallel.fogVolumes));
  EXPECT_TRUE(sameRows(FogVolume::ms_Data.fading, direct.fogVolumes, parallel.fogVolumes));
  EXPECT_TRUE(sameRows(IrradianceProbe::ms_Data.boundingSphere, direct.irradianceProbes, parallel.irradianceProbes));
  EXPECT_TRUE(sameRows(IrradianceProbe::ms_Data.inverseTransform, direct.irradianceProbes, parallel.irradianceProbes));
  EXPECT_TRUE(sameRows(SpecularProbe::ms_Data.boundingSphere, direct.specularProbes, parallel.specularProbes));
  EXPECT_TRUE(sameRows(SpecularProbe::ms_Data.transform, direct.specularProbes, parallel.specularProbes));
  EXPECT_TRUE(sameRows(SpecularProbe::ms_Data.inverseTransform, direct.specularProbes, parallel.specularProbes));

  // The scenes really were prepared: a spot light's frustum holds a projection, every row a sphere.
  EXPECT_NE(frustum.descProjectionMatrix[parallel.frustums[0].d.id], glm::mat4(1.0f));
  EXPECT_NE(light.boundingSphere[parallel.lights[kCount - 1u].d.id], glm::vec4(0.0f));
}
