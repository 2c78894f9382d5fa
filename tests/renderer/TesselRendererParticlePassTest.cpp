// The GenericParticle pass without a device: its description with the choice of render function,
// the bytes of the per-instance blocks its draws and preparation commands read, and the visible
// pairs with their indirect slots.

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitterInstance.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesDrawCommand.h"
#include "renderpasses/TesselRendererParticleInstanceTaskSets.h"
#include "renderpasses/TesselRendererRenderPassParticle.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Tessel::Renderer::Testing::LogCapture;
namespace Particle = Tessel::Renderer::RenderPasses::GenericParticle;

namespace
{
class GenericParticlePassDescription : public ::testing::Test
{
protected:
  // The tests compare name hashes, so the table must be ready before a description is read or a
  // Name is built.
  void SetUp() override { Foundation::NameTable::init(); }
  Particle::Description read(const std::string& p_Json)
  {
    Foundation::JsonDocument document;
    document.Parse(p_Json.c_str());
    // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function
    // and this one returns a description.
    EXPECT_FALSE(document.HasParseError()) << p_Json;
    return Particle::readDescription("Particles", document);
  }
  // GoogleTest builds a new fixture for each test, so every test has its own capture; within one
  // test the counts add up.
  LogCapture m_Log;
};

// Only the integer 1 names a function; without the key the pass draws its particles.
using PartLetterGenericParticleDescription = GenericParticlePassDescription;
TEST_F(PartLetterGenericParticleDescription, RenderFunctionOnlyForOneOrAbsent)
{
  struct Case
  {
    // A row gives the JSON text, the function it must select and the number of error lines that
    // reading it must add.
    const char* json;
    Particle::RenderFunctionKind expected;
    size_t errors;
  };
  // An absent key and an explicit 0 differ: the first selects Main, the second is an error. The
  // value 1.0 fails too, since the parser stores it as a floating-point number and not as an
  // integer.
  const Case cases[] = {
      {R"({})", Particle::RenderFunctionKind::Main, 0u},
      {R"({"customRenderFunction": 0})", Particle::RenderFunctionKind::Invalid, 1u},
      {R"({"customRenderFunction": 1})", Particle::RenderFunctionKind::Shadows, 0u},
      {R"({"customRenderFunction": 2})", Particle::RenderFunctionKind::Invalid, 1u},
      {R"({"customRenderFunction": true})", Particle::RenderFunctionKind::Invalid, 1u},
      {R"({"customRenderFunction": 1.0})", Particle::RenderFunctionKind::Invalid, 1u},
  };
  for (const Case& row : cases)
  {
    // The log keeps the lines of earlier rows, so each row is judged by the difference: the fourth
    // row starts at 1 and must end at 2.
    const size_t before = m_Log.count("\"customRenderFunction\" must be 1");
    EXPECT_EQ(read(row.json).renderFunction, row.expected) << row.json;
    EXPECT_EQ(m_Log.count("\"customRenderFunction\" must be 1") - before, row.errors) << row.json;
  }
}

TEST_F(GenericParticlePassDescription, MaterialPassesOrderAndShadowsLink)
{
  // "A" is listed twice to show that repeated material passes are kept, in the order given: three
  // names, with the first and the third equal.
  const Particle::Description description =
      read(R"({"materialPasses": ["A", "B", "A"], "renderOrder": "BackToFront", "shadowRenderPassName": "Shadows"})");
  ASSERT_EQ(description.materialPassNames.size(), 3u);
  EXPECT_EQ(description.materialPassNames[0], Foundation::Name("A").m_Hash);
  EXPECT_EQ(description.materialPassNames[2], Foundation::Name("A").m_Hash);
  EXPECT_EQ(description.renderOrder, 2u);
  EXPECT_TRUE(description.hasShadowRenderPassName);
  EXPECT_EQ(description.shadowRenderPassName, Foundation::Name("Shadows").m_Hash);

  // Render orders are matched by exact case: "BackToFront" gives 2 above, while a small first
  // letter falls back to 0 and logs one line.
  EXPECT_EQ(read(R"({"renderOrder": "backToFront"})").renderOrder, 0u);
  EXPECT_EQ(m_Log.count("RenderOrder 'backToFront' not mapped / unknown, falling back to default..."), 1u);
}

// ---- Blocks ------------------------------------------------------------------------------------
Particle::InstanceBlockInputs spriteInputs()
{
  Particle::InstanceBlockInputs inputs;
  inputs.indexCount = 6u;
  inputs.particleIndexOffset = 1234u;
  // A byte offset: 60 is the start of slot 3 at 20 bytes a slot, and the preparation block must
  // hold it as 60 / 4 = 15 words.
  inputs.drawIndirectOffset = 60u;
  inputs.trailSegments = 4u;
  inputs.renderStyle = 1u;
  inputs.renderingFlags = 0x0003u;
  inputs.overLifetimeBufferOffset = 768u;
  inputs.colorIntensity = 2.5f;
  // Bits above the low 20 are set here, so a block that kept the whole handle would not read
  // 0x12345.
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

// Copies four bytes out of the block, which avoids reading a field through a pointer of the wrong
// type. Nothing checks the range: p_Offset + 4 must not exceed the size of T.
template <typename T>
uint32_t wordAt(const T& p_Block, size_t p_Offset)
{
  uint32_t value = 0u;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&p_Block) + p_Offset, 4u);
  return value;
}
// The same read for a float. The bits are copied and not converted, so an integer field read this
// way gives a meaningless number.
template <typename T>
float floatAt(const T& p_Block, size_t p_Offset)
{
  float value = 0.0f;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(&p_Block) + p_Offset, 4u);
  return value;
}

// The offsets are written as plain numbers, so moving, inserting or resizing a field fails here
// even though everything still compiles.
TEST(GenericParticlePassBlocks, PreparationAndDrawBlocksHoldTheirFieldsAtTheirOffsets)
{
  const Particle::InstanceBlockInputs inputs = spriteInputs();
  // Each element holds its own index, so a float read from the matrix tells which element lies
  // there: byte 60 must give 60 / 4 = 15.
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
  // The input flags 0x03 with bit 0x80 added give 0x83; the other vertex block below keeps the
  // plain 0x03.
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

  // This layout differs from style 0 right after the matrix: byte 64 holds the emitter and the
  // particle offset moves from 64 to 72, so the two blocks can't stand in for each other.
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
  // The position takes bytes 96 to 107, with x and z checked here, and the colour intensity
  // follows it directly at 108.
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

// The visible pairs of a material pass and their indirect slots, over pair counts around the
// 2048 slots: draw command k gets slot k (20 bytes each); those beyond the slots leave both lists,
// keep the offset they had and are counted. A pair of an instance the view does not see is never
// collected.
TEST(GenericParticlePassIndirectSlots, VisiblePairsGetSlotsUpToTheLast)
{
  namespace PS = Tessel::ParticleSystem;
  namespace RR = Tessel::Renderer::Resources;
  Foundation::NameTable::init();
  constexpr uint16_t kMaterialPass = 3u;
  // No slot can have this offset, as the last one starts at 2047 * 20 = 40940, so finding it later
  // proves that the update left the command alone.
  constexpr uint32_t kUntouched = 0xFFFFFFFFu;
  // The largest round makes 2049 visible draws and one hidden, 2050 in all, which is exactly this
  // capacity. Each round destroys its draws, so the next can use the pool again.
  RR::DrawCommand::initializeResourceType(Particle::kMaxParticleDrawCommands + 2u, RR::ResourceType::kDrawCommand);
  PS::EmitterInstance::initializeResourceType(2u, RR::ResourceType::kParticleEmitterInstance);
  const uint16_t features = PS::Internal::ms_EnabledFeatures;
  PS::Internal::ms_EnabledFeatures = 0xFFFFu;
  const RR::Ref seen = PS::EmitterInstance::createResource(Foundation::Name("slots_seen"));
  const RR::Ref unseen = PS::EmitterInstance::createResource(Foundation::Name("slots_unseen"));
  for (const RR::Ref instance : {seen, unseen})
    PS::EmitterInstance::ms_Data.stateFlags[instance.d.id] = PS::EmitterInstanceFlags::Rendering;
  PS::EmitterInstance::ms_Data.visibilityMask[seen.d.id] = 1u;
  PS::EmitterInstance::ms_Data.visibilityMask[unseen.d.id] = 2u;
  // One name hash serves as all four block names passed to the update.
  const uint32_t block = Foundation::Name("MeshPerView").m_Hash;

  // None, one, exactly full and one too many. With 0 the only pair is the hidden one, so the
  // collection must return empty lists.
  for (const uint32_t count : {0u, 1u, Particle::kMaxParticleDrawCommands, Particle::kMaxParticleDrawCommands + 1u})
  {
    SCOPED_TRACE(count);
    PS::ms_ParticleDrawCommandsPerMaterialPass.assign(kMaterialPass + 1u, {});
    auto& pairs = PS::ms_ParticleDrawCommandsPerMaterialPass[kMaterialPass];
    std::vector<RR::Ref> drawCommands;
    // One more than count, because one pair of each round is hidden and count is the number of
    // visible ones.
    for (uint32_t i = 0u; i < count + 1u; ++i)
    {
      const RR::Ref drawCommand = RR::DrawCommand::createResource(Foundation::Name("slots_draw"));
      ASSERT_TRUE(drawCommand.isValid());
      // The pair in the middle belongs to the instance the view does not see.
      const bool hidden = i == count / 2u;
      // For count 1 the hidden index is 1 / 2 = 0, so the hidden pair comes first; for 2049 it is
      // 1024, with visible pairs on both sides.
      SOA_RES(RR::DrawCommand, emitterInstanceRef, drawCommand) = hidden ? unseen : seen;
      SOA_RES(RR::DrawCommand, descIndirectBufferOffsetInBytes, drawCommand) = kUntouched;
      // A pool slot keeps the flags of the draw that held it last.
      SOA_RES(RR::DrawCommand, descFlags, drawCommand) = 0u;
      // The preparation command is an invalid reference. Such a pair must still be collected, and
      // the compute list must keep the same length as the draw list.
      pairs.emplace_back(RR::Ref(), drawCommand);
      if (!hidden)
        drawCommands.push_back(drawCommand);
    }
    const Particle::VisibleParticleCommandLists lists =
        Particle::_collectVisibleDrawCommands(0u, Foundation::Vector<uint16_t>{kMaterialPass});
    ASSERT_EQ(lists.drawCommandRefs->size(), size_t(count));
    EXPECT_EQ(lists.computeCommandRefs->size(), size_t(count));
    // Order matters here, unlike in a collection over workers: the slot check below takes
    // drawCommands[k] to be the k-th collected command.
    EXPECT_TRUE(std::equal(drawCommands.begin(), drawCommands.end(), lists.drawCommandRefs->begin()));

    // The update shortens the collected lists in place, so their full length has to be checked
    // before this call and the cut length after it.
    const uint32_t dropped = Particle::_updateInstanceUniformData(lists, RR::Ref(), 0u, &block, &block, &block, &block);
    const uint32_t slots = std::min(count, Particle::kMaxParticleDrawCommands);
    // For 2049 visible pairs there are 2048 slots, so one is reported as dropped; the other rounds
    // drop none.
    EXPECT_EQ(dropped, count - slots);
    EXPECT_EQ(lists.drawCommandRefs->size(), size_t(slots));
    EXPECT_EQ(lists.computeCommandRefs->size(), size_t(slots));
    // Runs to count and not to slots, so the dropped command is checked as well: k = 2047 must
    // read 40940, and k = 2048 the value set before the update.
    for (uint32_t k = 0u; k < count; ++k)
    {
      const uint32_t expected = k < slots ? k * Particle::kDrawIndirectArgumentWords * 4u : kUntouched;
      ASSERT_EQ(SOA_RES(RR::DrawCommand, descIndirectBufferOffsetInBytes, drawCommands[k]), expected) << k;
    }
    // Only the second of each pair was created; the first is the invalid reference.
    for (const auto& pair : pairs)
      RR::DrawCommand::destroyResource(pair.second);
  }
  // The table still holds references to the draw commands just destroyed, so it is emptied before
  // another test can collect from it.
  PS::ms_ParticleDrawCommandsPerMaterialPass.clear();
  PS::EmitterInstance::destroyResource(seen);
  PS::EmitterInstance::destroyResource(unseen);
  PS::Internal::ms_EnabledFeatures = features;
  // No pass went away to put the task sets back: the collection and the update leave their
  // parameters (set size, material pass, lists) in them.
  Tessel::Renderer::RenderPasses::Internal::resetParticleTaskSets();
}
