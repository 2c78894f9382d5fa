// The bytes of the lighting buffers' entries, read back at the offsets the shaders use, and the
// shader include checked against the same layout.

#include "support/TesselRendererLightClusteringFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

using namespace Tessel::Renderer;
using Resources::Decal;
using Resources::FogVolume;
using Resources::Light;
using Resources::Ref;
using Resources::SpecularProbe;
using Testing::LightClusteringFixture;

namespace
{
class LightingBufferFormatsTest : public LightClusteringFixture
{
};

// Reads by byte offset instead of by member name, so a member that moves makes the tests fail even
// if writer and struct still agree. memcpy avoids alignment and aliasing trouble. The offset plus
// the size of T must lie inside the entry; nothing checks this.
template <typename T, typename Entry>
T at(const Entry& p_Entry, size_t p_Offset)
{
  T value;
  memcpy(&value, reinterpret_cast<const uint8_t*>(&p_Entry) + p_Offset, sizeof(T));
  return value;
}

// Fills the entry with 0xAB so that a field the encoder forgets is not zero by luck. The checks
// for zero in unused fields depend on it.
template <typename Entry>
Entry garbage()
{
  Entry entry;
  memset(&entry, 0xAB, sizeof(entry));
  return entry;
}

constexpr float kDegrees = 0.017453292f;
} // namespace

TEST_F(LightingBufferFormatsTest, LightEntriesCarryColourIntensityConeAndShadowData)
{
  struct Case
  {
    uint8_t type;
    glm::vec3 color;
    float intensity;
    float fading;
    glm::vec3 expectedColor;
    float expectedIntensity;
  };
  // The first colour is squared, 0.5 to 0.25, and its intensity scaled by the fading, 2 * 0.5.
  // Type 3 fades towards 1 instead: the colour goes from 0.5 to 0.75 and is then squared to
  // 0.5625, and the intensity goes from 3 to 2. At fading 0 both are 1, which leaves the scene
  // unchanged.
  const Case cases[] = {
      {0u, glm::vec3(0.5f, 1.0f, 0.0f), 2.0f, 0.5f, glm::vec3(0.25f, 1.0f, 0.0f), 1.0f},
      {3u, glm::vec3(0.5f), 3.0f, 0.5f, glm::vec3(0.5625f), 2.0f},
      {3u, glm::vec3(0.5f), 3.0f, 0.0f, glm::vec3(1.0f), 1.0f},
  };
  for (const Case& c : cases)
  {
    const Ref light = addLight(c.type, glm::vec3(100.0f, 200.0f, 300.0f), 500.0f);
    SOA_RES(Light, descColor, light) = c.color;
    SOA_RES(Light, descIntensity, light) = c.intensity;
    SOA_RES(Light, fading, light) = c.fading;
    SOA_RES(Light, descModulationScalar, light) = 0.75f;
    Lighting::LightEntry entry = garbage<Lighting::LightEntry>();
    ASSERT_TRUE(Lighting::encodeLightEntry(light, -1, 3u, entry));
    const float expected[] = {100.0f, 200.0f, 300.0f, 500.0f, c.expectedColor.x, c.expectedColor.y, c.expectedColor.z,
                              c.expectedIntensity};
    // The first 32 bytes are eight floats without gaps: position, radius, colour and intensity.
    for (size_t i = 0u; i < 8u; ++i)
      EXPECT_FLOAT_EQ(at<float>(entry, i * 4u), expected[i]) << int(c.type) << " offset " << i * 4u;
    EXPECT_EQ(at<int32_t>(entry, 68u), -1);
    // Modulation only for the modulative types; spot data only for spot lights: zero otherwise.
    EXPECT_FLOAT_EQ(at<float>(entry, 72u), c.type == 3u ? 0.75f : 0.0f);
    // Read as integers, so the bits themselves must be zero.
    EXPECT_EQ(at<uint32_t>(entry, 80u), 0u);
    EXPECT_EQ(at<uint32_t>(entry, 84u), 0u);
    EXPECT_EQ(at<uint32_t>(entry, 76u), SOA_RES(Light, name, light));
  }

  const Ref spot = addLight(1u, glm::vec3(0.0f), 500.0f, 6u);
  SOA_RES(Light, descFlags, spot) = 0u;
  SOA_RES(Light, descInnerConeAngle, spot) = 20.0f * kDegrees;
  SOA_RES(Light, descOuterConeAngle, spot) = 45.0f * kDegrees;
  SOA_RES(Light, descNearPlane, spot) = 15.0f;
  SOA_RES(Light, shadowSlot, spot) = 3u;
  SOA_RES(Light, shadowFading, spot) = 0.5f;
  Lighting::LightEntry entry = garbage<Lighting::LightEntry>();
  ASSERT_TRUE(Lighting::encodeLightEntry(spot, -1, 3u, entry));
  // The cosine of the outer angle, 45 degrees.
  EXPECT_NEAR(at<float>(entry, 80u), 0.70710677f, 1.0e-6f);
  // The reciprocal of the difference between the two cosines: 1 / (0.93969 - 0.70711) is about
  // 4.29949. A shader can then get the cone falloff with one multiplication.
  EXPECT_NEAR(at<float>(entry, 84u), 4.29949f, 1.0e-3f);
  EXPECT_FLOAT_EQ(at<float>(entry, 92u), 15.0f);
  EXPECT_FLOAT_EQ(at<float>(entry, 60u), 0.5f);
  EXPECT_EQ(at<uint32_t>(entry, 104u), 3u);
  EXPECT_EQ(at<uint32_t>(entry, 108u), 6u);
  EXPECT_EQ(at<uint32_t>(entry, 64u), 1u);

  const Ref flagged = addLight(0u, glm::vec3(0.0f), 100.0f, 6u);
  SOA_RES(Light, frustumRef, flagged) = Resources::Frustum::createResource(Foundation::Name("ProjectorFrustum"));
  SOA_RES(Light, descLightProjectorImageRef, flagged) = kImage;
  ASSERT_TRUE(Lighting::encodeLightEntry(flagged, 0, 3u, entry));
  // The type is in the low bits and the flags start at bit 16, so type 0 with flags 6 reads
  // 0x00060000. The spot light above, with its flags cleared, reads as the bare type 1.
  EXPECT_EQ(at<uint32_t>(entry, 64u), 0x00060000u);
  // The index passed in is stored as it is: 0 is a real extended entry, and the -1 used above
  // stands for none.
  EXPECT_EQ(at<int32_t>(entry, 68u), 0);
}

TEST_F(LightingBufferFormatsTest, ExtendedEntriesHoldTheBoxAndProjectorData)
{
  const Ref box = addLight(2u, glm::vec3(0.0f), 100.0f);
  // A diagonal of 2 with a translation in the last column; a transposed copy would move the
  // translation and fail the comparison.
  glm::mat4 boxMatrix(2.0f);
  boxMatrix[3] = glm::vec4(1.0f, 2.0f, 3.0f, 1.0f);
  SOA_RES(Light, inverseTransform, box) = boxMatrix;
  EXPECT_TRUE(Lighting::needsExtendedLightEntry(box));
  Lighting::ExtendedLightEntry entry = garbage<Lighting::ExtendedLightEntry>();
  ASSERT_TRUE(Lighting::encodeExtendedLightEntry(box, entry));
  EXPECT_EQ(at<glm::mat4>(entry, 0u), boxMatrix);
  EXPECT_EQ(at<uint32_t>(entry, 128u), 0u);

  const Ref projector = addLight(0u, glm::vec3(0.0f), 100.0f, Lighting::kProjectorLightFlag);
  const Ref frustum = Resources::Frustum::createResource(Foundation::Name("ProjectorFrustum"));
  glm::mat4 viewProjection(3.0f);
  SOA_RES(Resources::Frustum, viewProjectionMatrix, frustum) = viewProjection;
  SOA_RES(Light, frustumRef, projector) = frustum;
  SOA_RES(Light, descLightProjectorImageRef, projector) = kImage;
  SOA_RES(Light, descProjectorScalar, projector) = 1.5f;
  SOA_RES(Light, descProjectorVector, projector) = glm::vec4(1.0f, 1.0f, 0.0f, 0.0f);
  ASSERT_TRUE(Lighting::encodeExtendedLightEntry(projector, entry));
  // The entry still holds the box matrix from the encoding above, so zeros here prove that the
  // encoder clears the part a light without a box does not use.
  EXPECT_EQ(at<glm::mat4>(entry, 0u), glm::mat4(0.0f));
  EXPECT_EQ(at<glm::mat4>(entry, 64u), viewProjection);
  EXPECT_EQ(at<uint32_t>(entry, 128u), kImage.d.id);
  EXPECT_FLOAT_EQ(at<float>(entry, 132u), 1.5f);
  // These 8 bytes lie between the scalar at 132 and the vector at 144, which needs 16-byte
  // alignment. They are written as zero rather than left as they were.
  EXPECT_EQ(at<uint64_t>(entry, 136u), 0u);
  EXPECT_EQ(at<glm::vec4>(entry, 144u), glm::vec4(1.0f, 1.0f, 0.0f, 0.0f));
  EXPECT_FALSE(Lighting::needsExtendedLightEntry(addLight(1u, glm::vec3(0.0f))));
}

TEST_F(LightingBufferFormatsTest, DecalEntriesProjectDownTheirLocalYAxis)
{
  const Ref decal = addDecal(glm::vec3(0.0f));
  const glm::vec3 e(10.0f, 20.0f, 30.0f);
  SOA_RES(Decal, descHalfExtents, decal) = e;
  SOA_RES(Decal, fading, decal) = 0.5f;
  SOA_RES(Decal, descDecalVectorA, decal) = glm::vec4(2.0f, 1.0f, 1.0f, 1.0f);
  SOA_RES(Decal, descDecalVectorB, decal) = glm::vec4(3.0f, 4.0f, 5.0f, 6.0f);
  SOA_RES(Decal, descDecalByteA, decal) = 0x11u;
  SOA_RES(Decal, descDecalByteB, decal) = 0x22u;
  SOA_RES(Decal, descDecalByteC, decal) = 0x33u;
  const float scalar = 0.25f;
  // The column stores the float's bits in an integer, so the value is copied bit by bit; assigning
  // 0.25f directly would convert it to 0.
  uint32_t scalarBits = 0u;
  memcpy(&scalarBits, &scalar, 4u);
  SOA_RES(Decal, descDecalScalar, decal) = scalarBits;

  struct Case
  {
    uint8_t flags;
    float vectorBX;
    glm::vec3 tangent;
  };
  // Flag 0x40 changes two things at once: the tangent turns from +x to -z, and the x of vector B
  // changes sign.
  const Case cases[] = {{0u, 3.0f, glm::vec3(1.0f, 0.0f, 0.0f)}, {0x40u, -3.0f, glm::vec3(0.0f, 0.0f, -1.0f)}};
  for (const Case& c : cases)
  {
    SOA_RES(Decal, descFlags, decal) = c.flags;
    Lighting::DecalEntry entry = garbage<Lighting::DecalEntry>();
    ASSERT_TRUE(Lighting::encodeDecalEntry(decal, entry));
    const glm::mat4 view = at<glm::mat4>(entry, 0u);
    // (x, y, z) to (-x, z, y).
    EXPECT_EQ(glm::vec3(view * glm::vec4(1.0f, 2.0f, 3.0f, 1.0f)), glm::vec3(-1.0f, 3.0f, 2.0f));
    const glm::mat4 viewProjection = at<glm::mat4>(entry, 64u);
    // Depth starts at 0 in the plane y = 0 and reaches 1 two half extents below it, here at y =
    // -40. Dividing by w keeps the check valid for any kind of projection.
    const glm::vec4 bottom = viewProjection * glm::vec4(0.0f, -2.0f * e.y, 0.0f, 1.0f);
    const glm::vec4 centre = viewProjection * glm::vec4(5.0f, 0.0f, 5.0f, 1.0f);
    EXPECT_FLOAT_EQ(bottom.z / bottom.w, 1.0f);
    EXPECT_FLOAT_EQ(centre.z / centre.w, 0.0f);
    // From the lowest byte up: byte A, the flags, byte B and byte C. With flag 0x40 the word is
    // 0x33224011.
    EXPECT_EQ(at<uint32_t>(entry, 128u), 0x33220011u | (uint32_t(c.flags) << 8u));
    EXPECT_FLOAT_EQ(at<float>(entry, 132u), 0.25f);
    EXPECT_EQ(at<uint32_t>(entry, 136u), kMaterial.d.id);
    EXPECT_EQ(at<uint32_t>(entry, 140u), kImage.d.id);
    EXPECT_EQ(at<glm::vec4>(entry, 144u), glm::vec4(2.0f, 1.0f, 1.0f, 1.0f));
    EXPECT_FLOAT_EQ(at<float>(entry, 160u), c.vectorBX);
    EXPECT_EQ(at<glm::vec3>(entry, 240u), glm::vec3(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(at<glm::vec3>(entry, 256u), c.tangent) << int(c.flags);
    // The two vec3 members at 240 and 256 end at 252 and 268; the word after each is padding and
    // has to be zero.
    EXPECT_EQ(at<uint32_t>(entry, 252u), 0u);
    EXPECT_EQ(at<uint32_t>(entry, 268u), 0u);
  }
}

TEST_F(LightingBufferFormatsTest, FogVolumeAndProbeEntriesCarryTheirColumns)
{
  const Ref fog = addFogVolume(glm::vec3(0.0f));
  SOA_RES(FogVolume, descShape, fog) = 1u;
  SOA_RES(FogVolume, fading, fog) = 0.5f;
  SOA_RES(FogVolume, descFogScalarA, fog) = 0.8f;
  SOA_RES(FogVolume, descFogScalarD, fog) = 9.0f;
  SOA_RES(FogVolume, inverseTransform, fog) = glm::mat4(4.0f);
  Lighting::FogVolumeEntry fogEntry = garbage<Lighting::FogVolumeEntry>();
  Lighting::encodeFogVolumeEntry(fog, fogEntry);
  EXPECT_EQ(at<glm::mat4>(fogEntry, 0u), glm::mat4(4.0f));
  EXPECT_EQ(at<glm::vec3>(fogEntry, 64u), glm::vec3(0.25f));
  // The density is scaled by the fading, 0.8 * 0.5.
  EXPECT_FLOAT_EQ(at<float>(fogEntry, 76u), 0.4f);
  // The shape is an integer in the column but a float in the entry.
  EXPECT_FLOAT_EQ(at<float>(fogEntry, 80u), 1.0f);
  EXPECT_FLOAT_EQ(at<float>(fogEntry, 124u), 9.0f);
  // No noise image is written as all ones, not as 0, which differs from the projector image id of
  // an extended light.
  EXPECT_EQ(at<uint32_t>(fogEntry, 128u), 0xFFFFFFFFu);
  SOA_RES(FogVolume, descNoiseImageRef, fog) = kImage;
  Lighting::encodeFogVolumeEntry(fog, fogEntry);
  EXPECT_EQ(at<uint32_t>(fogEntry, 128u), kImage.d.id);

  const Ref probe = addSpecularProbe(glm::vec3(1.0f, 2.0f, 3.0f));
  SOA_RES(SpecularProbe, descProbeByteA, probe) = 7u;
  SOA_RES(SpecularProbe, fading, probe) = 0.75f;
  SOA_RES(SpecularProbe, descProbeScalarC, probe) = 2.5f;
  SOA_RES(SpecularProbe, transform, probe) = glm::mat4(5.0f);
  SOA_RES(SpecularProbe, inverseTransform, probe) = glm::mat4(0.2f);
  Lighting::SpecularProbeEntry probeEntry = garbage<Lighting::SpecularProbeEntry>();
  ASSERT_TRUE(Lighting::encodeSpecularProbeEntry(probe, probeEntry));
  EXPECT_EQ(at<glm::vec4>(probeEntry, 0u), glm::vec4(1.0f, 2.0f, 3.0f, 173.3f));
  EXPECT_EQ(at<glm::mat4>(probeEntry, 16u), glm::mat4(5.0f));
  // The inverse comes from its own column, so whoever changes a probe's transform has to keep both
  // columns in step.
  EXPECT_EQ(at<glm::mat4>(probeEntry, 80u), glm::mat4(0.2f));
  EXPECT_EQ(at<uint32_t>(probeEntry, 144u), kImage.d.id);
  EXPECT_EQ(at<uint32_t>(probeEntry, 148u), 7u);
  EXPECT_FLOAT_EQ(at<float>(probeEntry, 160u), 0.75f);
  EXPECT_FLOAT_EQ(at<float>(probeEntry, 164u), 1.0f);
  EXPECT_FLOAT_EQ(at<float>(probeEntry, 172u), 0.0f);
  EXPECT_FLOAT_EQ(at<float>(probeEntry, 176u), 2.5f);
  EXPECT_EQ(at<uint32_t>(probeEntry, 168u), 0u);
}

// The shader include's structs, laid out by std430, land on the writer's offsets and sizes.
TEST(LightingBufferShaderIncludeTest, StructsMatchTheWrittenLayout)
{
  // The path is relative, so the result depends on the working directory. The assert stops the
  // test here instead of letting every later lookup fail.
  std::ifstream file("assets/shaders/vulkan/lighting_buffers.glsl");
  ASSERT_TRUE(file.good()) << "run from the data directory";
  std::stringstream text;
  text << file.rdbuf();
  const std::string source = text.str();

  struct Type
  {
    uint32_t size;
    uint32_t alignment;
  };
  // In std430 a vec3 is aligned to 16 bytes but takes only 12, so a float can follow it directly:
  // colour at 16, intensity at 28.
  const std::map<std::string, Type> types = {{"float", {4u, 4u}}, {"uint", {4u, 4u}}, {"int", {4u, 4u}},
                                             {"vec3", {12u, 16u}}, {"vec4", {16u, 16u}}, {"mat4", {64u, 16u}}};
  // Per struct: field name to offset, and the size.
  std::map<std::string, std::map<std::string, uint32_t>> offsets;
  std::map<std::string, uint32_t> sizes;
  // The body ends at the first closing brace, which must be followed by a semicolon. A brace
  // inside the body, even in a comment, would keep the struct from being found.
  const std::regex structPattern(R"(struct\s+(\w+)\s*\{([^}]*)\};)");
  // Expects one field per declaration and array sizes as plain decimal numbers. A list such as
  // "float a, b;" or a size given by a macro does not match, and the field would be left out of
  // the layout.
  const std::regex fieldPattern(R"((\w+)\s+(\w+)(?:\[(\d+)\])?\s*;)");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), structPattern); it != std::sregex_iterator(); ++it)
  {
    const std::string name = (*it)[1];
    const std::string body = (*it)[2];
    uint32_t offset = 0u;
    uint32_t structAlignment = 4u;
    for (auto field = std::sregex_iterator(body.begin(), body.end(), fieldPattern); field != std::sregex_iterator(); ++field)
    {
      const auto type = types.find((*field)[1]);
      // An unknown type ends the test, since every offset after it would be wrong.
      ASSERT_NE(type, types.end()) << name << "." << (*field)[2];
      const uint32_t count = (*field)[3].matched ? uint32_t(std::stoul((*field)[3])) : 1u;
      // Rounds up to the next multiple of the alignment: for a vec4, 12 becomes 16 and 16 stays
      // 16.
      offset = (offset + type->second.alignment - 1u) / type->second.alignment * type->second.alignment;
      offsets[name][(*field)[2]] = offset;
      offset += count == 1u ? type->second.size : count * type->second.alignment;
      structAlignment = std::max(structAlignment, type->second.alignment);
    }
    // The size is padded to the largest member alignment, because that is the stride between
    // entries in the shader's arrays.
    sizes[name] = (offset + structAlignment - 1u) / structAlignment * structAlignment;
  }

// The same spelling serves as the map key and as the C++ member, so both sides must use equal
// names. A name absent from the shader reads as offset 0, which cannot match, as none of the
// fields checked below is at the start of its struct.
#define EXPECT_FIELD(p_Struct, p_Field) \
  EXPECT_EQ(offsets[#p_Struct][#p_Field], uint32_t(offsetof(Lighting::p_Struct, p_Field))) << #p_Struct "." #p_Field
  EXPECT_EQ(sizes["LightEntry"], sizeof(Lighting::LightEntry));
  EXPECT_EQ(sizes["ExtendedLightEntry"], sizeof(Lighting::ExtendedLightEntry));
  EXPECT_EQ(sizes["DecalEntry"], sizeof(Lighting::DecalEntry));
  EXPECT_EQ(sizes["FogVolumeEntry"], sizeof(Lighting::FogVolumeEntry));
  EXPECT_EQ(sizes["SpecularProbeEntry"], sizeof(Lighting::SpecularProbeEntry));
  EXPECT_FIELD(LightEntry, color);
  EXPECT_FIELD(LightEntry, intensity);
  EXPECT_FIELD(LightEntry, axisX);
  EXPECT_FIELD(LightEntry, typeAndFlags);
  EXPECT_FIELD(LightEntry, extendedLightIndex);
  EXPECT_FIELD(LightEntry, cosOuterConeAngle);
  EXPECT_FIELD(LightEntry, shadowMatrixIndex);
  EXPECT_FIELD(ExtendedLightEntry, projectorViewProjectionMatrix);
  EXPECT_FIELD(ExtendedLightEntry, projectorImageId);
  EXPECT_FIELD(ExtendedLightEntry, projectorVector);
  EXPECT_FIELD(DecalEntry, packedBytes);
  EXPECT_FIELD(DecalEntry, maskImageId);
  EXPECT_FIELD(DecalEntry, vectorA);
  EXPECT_FIELD(DecalEntry, vectorF);
  EXPECT_FIELD(DecalEntry, projectionDirection);
  EXPECT_FIELD(DecalEntry, tangent);
  EXPECT_FIELD(FogVolumeEntry, color);
  EXPECT_FIELD(FogVolumeEntry, density);
  EXPECT_FIELD(FogVolumeEntry, shape);
  EXPECT_FIELD(FogVolumeEntry, fogVectorA);
  EXPECT_FIELD(FogVolumeEntry, fogScalarD);
  EXPECT_FIELD(FogVolumeEntry, noiseImageId);
  EXPECT_FIELD(SpecularProbeEntry, worldMatrix);
  EXPECT_FIELD(SpecularProbeEntry, imageId);
  EXPECT_FIELD(SpecularProbeEntry, fading);
  EXPECT_FIELD(SpecularProbeEntry, shape);
  EXPECT_FIELD(SpecularProbeEntry, probeScalarC);
#undef EXPECT_FIELD

  const std::map<std::string, uint32_t> defines = {
      {"LIGHT_ENTRY_SIZE", 112u},          {"EXTENDED_LIGHT_ENTRY_SIZE", 160u}, {"DECAL_ENTRY_SIZE", 272u},
      {"FOG_VOLUME_ENTRY_SIZE", 144u},     {"SPECULAR_PROBE_ENTRY_SIZE", 192u}, {"CLUSTER_RESOURCE_LIST_SIZE", 780u},
      {"CLUSTER_COUNT", Lighting::kClusterCount}, {"LIGHTING_MAX_LIGHTS", Lighting::kMaxVisibleLights},
      {"LIGHTING_MAX_FOG_VOLUMES", Lighting::kMaxVisibleFogVolumes}, {"CLUSTER_RESOURCE_LIST_WORDS", 390u}};
  for (const auto& [name, value] : defines)
  {
    // The name follows "#define " directly, so LIGHT_ENTRY_SIZE does not match inside
    // EXTENDED_LIGHT_ENTRY_SIZE. The value must be a decimal literal; a suffix such as u after the
    // digits is ignored.
    const std::regex definePattern("#define " + name + R"(\s+(\d+))");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(source, match, definePattern)) << name;
    EXPECT_EQ(uint32_t(std::stoul(match[1])), value) << name;
  }
}
