// The GenericParticle pass without a device: its description with the choice of render function,
// and the bytes of the per-instance blocks its draws and preparation commands read.

#include "TesselRendererFoundationName.h"
#include "renderpasses/TesselRendererRenderPassParticle.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>

using namespace Tessel::Renderer;
using Tessel::Renderer::Testing::LogCapture;
namespace Particle = Tessel::Renderer::RenderPasses::GenericParticle;

namespace
{
class GenericParticlePassDescription : public ::testing::Test
{
protected:
  void SetUp() override { Foundation::NameTable::init(); }
  Particle::Description read(const std::string& p_Json)
  {
    Foundation::JsonDocument document;
    document.Parse(p_Json.c_str());
    EXPECT_FALSE(document.HasParseError()) << p_Json;
    return Particle::readDescription("Particles", document);
  }
  LogCapture m_Log;
};

TEST_F(GenericParticlePassDescription, RenderFunctionOnlyForZeroOneOrAbsent)
{
  struct Case
  {
    const char* json;
    Particle::RenderFunctionKind expected;
    size_t errors;
  };
  const Case cases[] = {
      {R"({})", Particle::RenderFunctionKind::Main, 0u},
      {R"({"customRenderFunction": 0})", Particle::RenderFunctionKind::Main, 0u},
      {R"({"customRenderFunction": 1})", Particle::RenderFunctionKind::Shadows, 0u},
      {R"({"customRenderFunction": 2})", Particle::RenderFunctionKind::Invalid, 1u},
      {R"({"customRenderFunction": true})", Particle::RenderFunctionKind::Invalid, 1u},
      {R"({"customRenderFunction": 1.0})", Particle::RenderFunctionKind::Invalid, 1u},
  };
  for (const Case& row : cases)
  {
    const size_t before = m_Log.count("\"customRenderFunction\" must be 0");
    EXPECT_EQ(read(row.json).renderFunction, row.expected) << row.json;
    EXPECT_EQ(m_Log.count("\"customRenderFunction\" must be 0") - before, row.errors) << row.json;
  }
}

TEST_F(GenericParticlePassDescription, MaterialPassesOrderAndShadowsLink)
{
  const Particle::Description description =
      read(R"({"materialPasses": ["A", "B", "A"], "renderOrder": "BackToFront", "shadowRenderPassName": "Shadows"})");
  ASSERT_EQ(description.materialPassNames.size(), 3u);
  EXPECT_EQ(description.materialPassNames[0], Foundation::Name("A").m_Hash);
  EXPECT_EQ(description.materialPassNames[2], Foundation::Name("A").m_Hash);
  EXPECT_EQ(description.renderOrder, 2u);
  EXPECT_TRUE(description.hasShadowRenderPassName);
  EXPECT_EQ(description.shadowRenderPassName, Foundation::Name("Shadows").m_Hash);

  EXPECT_EQ(read(R"({"renderOrder": "backToFront"})").renderOrder, 0u);
  EXPECT_EQ(m_Log.count("RenderOrder 'backToFront' not mapped / unknown, falling back to default..."), 1u);
}

// ---- Blocks ------------------------------------------------------------------------------------
Particle::InstanceBlockInputs spriteInputs()
{
  Particle::InstanceBlockInputs inputs;
  inputs.indexCount = 6u;
  inputs.particleIndexOffset = 1234u;
  inputs.drawIndirectOffset = 60u;
  inputs.trailSegments = 4u;
  inputs.renderStyle = 1u;
  inputs.renderingFlags = 0x0003u;
  inputs.overLifetimeBufferOffset = 768u;
  inputs.colorIntensity = 2.5f;
  inputs.emitterRefValue = 0xABC12345u;
  inputs.poolSize = 256u;
  inputs.spriteWidth = 256.0f;
  inputs.spriteHeight = 128.0f;
  inputs.flipbookHorizontal = 4u;
  inputs.flipbookVertical = 2u;
  inputs.timeScale = 0.5f;
  inputs.position[0] = 1.0f;
  inputs.position[1] = 2.0f;
  inputs.position[2] = 3.0f;
  inputs.drawCommandId = 17u;
  inputs.materialId = 9u;
  inputs.volumetricsFrameCounter = 0u;
  return inputs;
}

template <typename T>
uint32_t wordAt(const T& p_Block, size_t p_Offset)
{
  uint32_t value = 0u;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&p_Block) + p_Offset, 4u);
  return value;
}
template <typename T>
float floatAt(const T& p_Block, size_t p_Offset)
{
  float value = 0.0f;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&p_Block) + p_Offset, 4u);
  return value;
}

TEST(GenericParticlePassBlocks, PreparationAndDrawBlocksHoldTheirFieldsAtTheirOffsets)
{
  const Particle::InstanceBlockInputs inputs = spriteInputs();
  float transform[16];
  for (int i = 0; i < 16; ++i)
    transform[i] = float(i);

  const Particle::ParticlePrepareInstanceBlock prepare = Particle::makePrepareBlock(inputs);
  EXPECT_EQ(wordAt(prepare, 0u), 6u);
  EXPECT_EQ(wordAt(prepare, 4u), 1234u);
  EXPECT_EQ(wordAt(prepare, 8u), 15u) << "the indirect slot in words";
  EXPECT_EQ(wordAt(prepare, 12u), 4u);

  const Particle::ParticleInstanceVertexBlockStyle0 vertex0 = Particle::makeVertexBlockStyle0(inputs, transform);
  EXPECT_EQ(floatAt(vertex0, 60u), 15.0f);
  EXPECT_EQ(wordAt(vertex0, 64u), 1234u);
  EXPECT_EQ(wordAt(vertex0, 68u), 0x83u) << "style 0 marks its rendering flags";
  EXPECT_EQ(wordAt(vertex0, 72u), 768u);
  EXPECT_EQ(floatAt(vertex0, 76u), 2.5f);

  const Particle::ParticleInstanceFragmentBlockStyle0 fragment0 = Particle::makeFragmentBlockStyle0(inputs);
  EXPECT_EQ(wordAt(fragment0, 0u), 0u);
  EXPECT_EQ(wordAt(fragment0, 8u), 17u);
  EXPECT_EQ(wordAt(fragment0, 12u), 9u);
  EXPECT_EQ(floatAt(fragment0, 16u), 1.0f);
  EXPECT_EQ(floatAt(fragment0, 44u), 1.0f);
  EXPECT_EQ(wordAt(fragment0, 48u), 0xFFFFFFFFu);
  EXPECT_EQ(wordAt(fragment0, 76u), 0u);

  const Particle::ParticleInstanceVertexBlock vertex = Particle::makeVertexBlock(inputs, transform);
  EXPECT_EQ(floatAt(vertex, 0u), 0.0f);
  EXPECT_EQ(wordAt(vertex, 64u), 0x12345u) << "the low 20 bits of the emitter's handle";
  EXPECT_EQ(wordAt(vertex, 68u), 0x3u);
  EXPECT_EQ(wordAt(vertex, 72u), 1234u);
  EXPECT_EQ(wordAt(vertex, 76u), 768u);
  EXPECT_EQ(wordAt(vertex, 80u), 256u);
  EXPECT_EQ(wordAt(vertex, 84u), 4u);
  // One frame is 64 x 64 of a 256 x 128 sheet of 4 x 2 frames: 1 / ((2 * (256 / 4)) / 128) = 1.
  EXPECT_FLOAT_EQ(floatAt(vertex, 88u), 1.0f);
  EXPECT_FLOAT_EQ(floatAt(vertex, 92u), 1.0f) << "half the inverse of the time scale 0.5";
  EXPECT_EQ(floatAt(vertex, 96u), 1.0f);
  EXPECT_EQ(floatAt(vertex, 104u), 3.0f);
  EXPECT_EQ(floatAt(vertex, 108u), 2.5f);

  const Particle::ParticleInstanceFragmentBlock fragment = Particle::makeFragmentBlock(inputs);
  EXPECT_EQ(wordAt(fragment, 0u), 0x3u);
  EXPECT_EQ(wordAt(fragment, 4u), 1u) << "a volumetrics pass that never rendered reads result 1";
  EXPECT_EQ(wordAt(fragment, 8u), 0x12345u);
  EXPECT_EQ(floatAt(fragment, 20u), 2.0f);
  EXPECT_EQ(wordAt(fragment, 28u), 0u);
}
} // namespace
