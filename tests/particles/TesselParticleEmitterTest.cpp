/*
 * Exercises the pool of emitter definitions and the shared allocators behind it. A setter stores
 * its value in a column and, depending on the field, adjusts coupled values, recomputes the pool
 * size or bounding radius, rewrites the packed records and queues the emitter for upload; the
 * tests look at each of these ends. Slots, over-lifetime offsets, index ranges and the particle
 * count are static state. The pool tests rely on a fixture for it, while the range and budget
 * tests reset what they touch. Where one setter recomputes another's field, the order of the calls
 * decides the result.
 */
#include "TesselParticleTestSupport.h"

#include "TesselFoundationBinaryArchive.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationProperty.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselRendererFoundationName.h"
#include "renderer/support/TesselRendererLogCapture.h"

#include <cstring>
#include <string>
#include <vector>

namespace PS = Tessel::ParticleSystem;
namespace TF = Tessel::Foundation;
using PS::Emitter;
using TF::Name32;
using TF::Ref;

namespace
{
using EmitterDataPool = TesselParticleTest::DefinitionsFixture;

Ref create(const char* p_Name)
{
  return Emitter::create(Name32(p_Name));
}

// Copies the four bytes instead of casting the pointer, which avoids alignment and aliasing
// trouble. Reading floats as raw bits also lets the tests compare exact encodings, infinity
// included.
uint32_t readU32(const uint8_t* p_Record, uint32_t p_Offset)
{
  uint32_t value = 0u;
  std::memcpy(&value, p_Record + p_Offset, 4u);
  return value;
}

float readF32(const uint8_t* p_Record, uint32_t p_Offset)
{
  float value = 0.0f;
  std::memcpy(&value, p_Record + p_Offset, 4u);
  return value;
}

// Records are addressed by slot index times record size. They are rewritten in place, so a pointer
// taken once shows the effect of later setters too.
const uint8_t* emissionRecord(Ref p_Ref)
{
  return PS::ms_ParticleEmitterEmissionDataBufferMemory + p_Ref.index() * PS::kEmissionDataRecordSize;
}
} // namespace

TEST_F(EmitterDataPool, SlotsNamesAndUniqueIds)
{
  const Ref a = create("a");
  const Ref b = Emitter::create(Name32());
  const Ref c = Emitter::create(Name32());
  EXPECT_EQ(a.index(), 0u);
  EXPECT_EQ(b.index(), 1u);
  // An unnamed object is named by the slot counter after it was raised.
  EXPECT_EQ(b.name().getHash(), 2u);
  EXPECT_EQ(c.name().getHash(), 3u);
  EXPECT_EQ(Emitter::getManagerInterface().getRecordSize(), 518u);
  // 16 slots of 518 bytes each: the size covers the full capacity, not just the three live
  // objects.
  EXPECT_EQ(Emitter::getManagerInterface().getMemorySize(), 16u * 518u);
  EXPECT_EQ(Emitter::getManagerInterface().getBinaryFileName(), "Emitter.bin");
  const uint64_t idA = Emitter::Pool::getUniqueId(a);
  EXPECT_NE(idA, 0u);
  EXPECT_NE(idA, Emitter::Pool::getUniqueId(b));
  EXPECT_EQ(TF::Globals::findUniqueId(idA), a);

  // Releasing the first moves the last live Ref into its place; the next object takes a fresh slot.
  Emitter::destroy(a);
  EXPECT_FALSE(Emitter::Pool::isAlive(a));
  // The active list was a, b, c; c fills the hole at the front, so the list is dense but not in
  // creation order.
  EXPECT_EQ(Emitter::Pool::ms_ActiveObjects[0], c);
  EXPECT_EQ(TF::Globals::findUniqueId(idA), Ref::Invalid);
  const Ref d = create("d");
  // Slot 0 is free by now, yet the fourth object gets index 3: released slots wait until the fresh
  // ones are used up.
  EXPECT_EQ(d.index(), 3u);

  // A stale Ref with a live name is repaired to the object's slot; without one it loses its slot.
  Ref stale(9u, Name32("d"), Emitter::Pool::ms_TypeName.getIndex());
  EXPECT_EQ(Emitter::Pool::findObjectByRef(stale, false), d);
  EXPECT_EQ(stale, d);
  // Works on a copy, because findObjectByRef writes to the Ref it is given.
  Ref gone = a;
  EXPECT_EQ(Emitter::Pool::findObjectByRef(gone, false), Ref::Invalid);
  EXPECT_EQ(gone.index(), 0xFFFFFu);
  // Through the manager the caller's copy stays as it was.
  Ref copy(9u, Name32("d"), Emitter::Pool::ms_TypeName.getIndex());
  EXPECT_EQ(Emitter::getManagerInterface().findObjectByRef(copy), d);
  EXPECT_EQ(copy.index(), 9u);
}

TEST_F(EmitterDataPool, ReusesReleasedSlotsOnlyWhenNoFreshSlotIsLeft)
{
  std::vector<Ref> refs;
  for (uint32_t i = 0u; i < 16u; ++i)
    refs.push_back(Emitter::create(Name32()));
  TesselEngineTest::AssertionRecorder recorder;
  // All 16 slots are taken, so this creation must fail. The recorder collects the assertion
  // reports raised meanwhile.
  EXPECT_EQ(Emitter::create(Name32("overflow")), Ref::Invalid);
  // The full pool's refusal comes from the over-lifetime offsets running out first.
  EXPECT_EQ(Emitter::Pool::ms_ActiveObjectCount, 16u);
  Emitter::destroy(refs[5]);
  const Ref again = create("again");
  // With no fresh slot left, the one just released is used again.
  EXPECT_EQ(again.index(), 5u);
  Emitter::Pool::destroyAllObjects();
  EXPECT_FALSE(Emitter::Pool::isAlive(again));
  // After destroyAllObjects the numbering starts over at 0. The pool is called directly here,
  // which takes a slot without drawing an over-lifetime offset.
  EXPECT_EQ(Emitter::Pool::_allocateObject(Name32("x")).index(), 0u);
}

TEST_F(EmitterDataPool, NoEmitterWithoutAnOverLifetimeOffset)
{
  const Ref first = create("first");
  // Copied after the first emitter has drawn offset 0, so the copy lacks that value. At the end
  // the third emitter holds 0, and restoring the copy leaves no offset both free and in use.
  const PS::Vector<uint32_t> offsets = PS::ms_FreeOverLifetimeBufferOffsets;
  PS::ms_FreeOverLifetimeBufferOffsets.clear();
  EXPECT_EQ(create("second"), Ref::Invalid);
  EXPECT_EQ(Emitter::Pool::ms_ActiveObjectCount, 1u);
  // The refusal comes before a slot is consumed: the counter still stands at 1.
  EXPECT_EQ(Emitter::Pool::ms_IndexCounter, 1u);
  // The offset given back by a destroyed emitter makes room again.
  Emitter::destroy(first);
  const Ref third = create("third");
  EXPECT_EQ(Emitter::getOverLifetimeBufferOffset(third), 0u);
  PS::ms_FreeOverLifetimeBufferOffsets = offsets;
}

// Fills the pool through _allocateObject, since Emitter::create would run out of over-lifetime
// offsets first and the pool's own refusal would not be reached.
TEST_F(EmitterDataPool, FullPoolIsRefusedWithoutChange)
{
  for (uint32_t i = 0u; i < 16u; ++i)
    Emitter::Pool::_allocateObject(Name32());
  TesselEngineTest::AssertionRecorder recorder;
  EXPECT_EQ(Emitter::Pool::_allocateObject(Name32("more")), Ref::Invalid);
  EXPECT_EQ(recorder.messages(), std::vector<std::string>{"no more objects available."});
  EXPECT_EQ(Emitter::Pool::ms_ActiveObjectCount, 16u);
  EXPECT_EQ(Emitter::Pool::ms_IndexCounter, 16u);
}

TEST_F(EmitterDataPool, NewEmitterReadsDefaultsAndTakesOverLifetimeOffsets)
{
  const Ref first = create("first");
  const Ref second = create("second");
  EXPECT_EQ(Emitter::getOverLifetimeBufferOffset(first), 0u);
  // Offsets are handed out in steps of 384.
  EXPECT_EQ(Emitter::getOverLifetimeBufferOffset(second), 384u);
  EXPECT_TRUE(Emitter::getEmitterEnabled(first));
  EXPECT_FALSE(Emitter::getPrewarmingEnabled(first));
  EXPECT_EQ(Emitter::getParticleFX(first), Ref::Invalid);
  EXPECT_EQ(Emitter::getChangeFlags(first), 0u);
  EXPECT_EQ(Emitter::getRenderStyle(first), 1u);
  EXPECT_FLOAT_EQ(Emitter::getGravity(first), -980.0f);
  EXPECT_EQ(Emitter::getDamping(first), 0.003f);
  // glm::quat takes w first, so this is the identity rotation.
  EXPECT_EQ(Emitter::getLocalOrientation(first), glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  EXPECT_EQ(Emitter::getDissolveFadeThreshold(first), glm::vec4(0.2f));
  EXPECT_EQ(Emitter::getBurstParticleCountMax(first), 100u);
  EXPECT_EQ(Emitter::getTrailSegments(first), 4u);
  Emitter::destroy(first);
  const Ref third = create("third");
  // Offsets are recycled apart from slots: the third emitter moves on to a fresh slot but receives
  // the offset the first gave back.
  EXPECT_EQ(Emitter::getOverLifetimeBufferOffset(third), 0u);
}

// A getter and a setter called with a dead Ref both report it and return, and each report carries
// the full name of the function that was called.
TEST_F(EmitterDataPool, DeadRefsAreReportedByName)
{
  const Ref ref = create("gone");
  Emitter::destroy(ref);
  TesselEngineTest::AssertionRecorder recorder;
  Emitter::getBoxMax(ref);
  Emitter::setRadius(ref, 1.0f);
  // Must hold before the reports are indexed below, so it ends the test on failure.
  ASSERT_EQ(recorder.count(), 2u);
  EXPECT_EQ(recorder.reports()[0].message, "Ref alive check failed.");
  EXPECT_EQ(recorder.reports()[0].function, "Tessel::ParticleSystem::Emitter::getBoxMax");
  EXPECT_EQ(recorder.reports()[1].function, "Tessel::ParticleSystem::Emitter::setRadius");
}

namespace
{
// One round trip of a property: text is set, then read back. The read-back text differs from the
// input where parsing normalises it.
struct PropertyTextCase
{
  const char* property;
  const char* text;
  const char* readBack;
};

// Flag texts show the normalising: blanks around the separators are dropped, and an unknown name
// is left out, so "Group1|Unknown" reads back as "Group1". An empty text stands for no flags and
// comes back empty. A property listed twice is overwritten by its later row.
const PropertyTextCase kPropertyTextCases[] = {
    {"Radius", "2.5", "2.5"},
    {"PoolSize", "64", "64"},
    {"EmitterEnabled", "false", "false"},
    {"BoxMax", "1 2 3", "1 2 3"},
    {"LocalOrientation", "0 0 1 0", "0 0 1 0"},
    {"Tint", "1 0.5 0.25 1", "1 0.5 0.25 1"},
    {"DissolveFadeThreshold", "0.1 0.2 0.3 0.4", "0.1 0.2 0.3 0.4"},
    {"SpriteTextureName", "spark", "spark"},
    {"EmitterType", "CylinderHullRadial", "CylinderHullRadial"},
    {"RenderStyle", "Distort", "Distort"},
    {"EmissionFlags", " SpreadParticlesOnTriangles | SkinSpawnPositions ", "SpreadParticlesOnTriangles|SkinSpawnPositions"},
    {"EmissionFlags", "ReadFieldWeightFromColorR(!)|ReadEmissionRateFromColorG(!)",
     "ReadFieldWeightFromColorR(!)|ReadEmissionRateFromColorG(!)"},
    {"ForceFieldCollisionMask", "Group00|Group31", "Group00|Group31"},
    {"CollisionMaterialMask", "Group1|Unknown", "Group1"},
    {"RenderingFlags", "", ""},
};
} // namespace

TEST_F(EmitterDataPool, PropertiesByNameAndText)
{
  EXPECT_EQ(TF::PropertyContainer<Emitter>::getProperties().size(), 96u);
  // The owning effect and the buffer offset are kept by the code itself, so they cannot be reached
  // as properties by name.
  EXPECT_EQ(Emitter::getManagerInterface().findProperty(Name32("ParticleFX")), nullptr);
  EXPECT_EQ(Emitter::getManagerInterface().findProperty(Name32("OverLifetimeBufferOffset")), nullptr);
  const Ref ref = create("texts");
  for (const PropertyTextCase& testCase : kPropertyTextCases)
  {
    SCOPED_TRACE(testCase.property);
    TF::Property* property = Emitter::getManagerInterface().findProperty(Name32(testCase.property));
    ASSERT_NE(property, nullptr);
    // The property has no setter to hand out, but writing through set() must succeed all the same.
    EXPECT_EQ(property->getSetter(), nullptr);
    EXPECT_TRUE(property->set(ref.toVoidPtr(), TF::String(testCase.text)));
    TF::String text;
    EXPECT_TRUE(property->get(ref.toVoidPtr(), text));
    EXPECT_EQ(text, testCase.readBack);
  }
  EXPECT_EQ(Emitter::getEmitterType(ref), 13u);
  // The second EmissionFlags row replaced the first, leaving the two bits 1024 + 2048 = 3072.
  EXPECT_EQ(Emitter::getEmissionFlags(ref), 3072u);
  // Group00 is bit 0 and Group31 is bit 31.
  EXPECT_EQ(Emitter::getForceFieldCollisionMask(ref), 0x80000001u);
  EXPECT_EQ(Emitter::getCollisionMaterialMask(ref), 1u);
}

TEST_F(EmitterDataPool, EnumerationsThroughVariants)
{
  const Ref ref = create("variants");
  TF::Property* style = Emitter::getManagerInterface().findProperty(Name32("RenderStyle"));
  TesselEngineTest::AssertionRecorder recorder;
  EXPECT_TRUE(style->set(ref.toVoidPtr(), TF::Variant(Name32("Distort"))));
  EXPECT_EQ(Emitter::getRenderStyle(ref), 2u);
  // The braces matter: with parentheses, Variant asName(Name32()) would declare a function. The
  // variant starts out holding a name, and the read returns the enumerator's name in it.
  TF::Variant asName{Name32()};
  EXPECT_TRUE(style->get(ref.toVoidPtr(), asName));
  EXPECT_EQ(asName.get<Name32>(), Name32("Distort"));
  // A number is stored without a check against the enumerators, so 7 is accepted although the
  // names end at 2. Reading it back as text then fails.
  EXPECT_TRUE(style->set(ref.toVoidPtr(), TF::Variant(uint32_t{7u})));
  EXPECT_EQ(Emitter::getRenderStyle(ref), 7u);
  TF::String text;
  EXPECT_FALSE(style->get(ref.toVoidPtr(), text));
  EXPECT_FALSE(style->set(ref.toVoidPtr(), TF::String("Nothing")));
  // The exact list in this order also shows that the successful calls above raised no assertion.
  EXPECT_EQ(recorder.messages(), (std::vector<std::string>{"Index out of bounds", "Enum value not found: Nothing"}));
  TF::NameStringVector names;
  style->getEnumeratedNames(names);
  // The position of a name is its value: Mesh 0, Sprite 1, Distort 2.
  EXPECT_EQ(names, (TF::NameStringVector{"Mesh", "Sprite", "Distort"}));
  // Enable flags share one byte and leave each other alone.
  Emitter::setPrewarmingEnabled(ref, true);
  EXPECT_TRUE(Emitter::getEmitterEnabled(ref));
  Emitter::setEmitterEnabled(ref, false);
  EXPECT_TRUE(Emitter::getPrewarmingEnabled(ref));
  // Writing the simulation flags must leave the two enable bits as they were.
  Emitter::setSimulationFlags(ref, 4u);
  EXPECT_FALSE(Emitter::getEmitterEnabled(ref));
  EXPECT_TRUE(Emitter::getPrewarmingEnabled(ref));
}

namespace
{
// The inputs of the pool size estimate with the result expected once they are all in place. A
// burst count of 0 sets no limit on the number of bursts.
struct PoolSizeCase
{
  const char* name;
  uint8_t type;
  float trailLifetime;
  float lifetimeMax;
  float emissionRate;
  float burstIntervalMin;
  uint32_t burstCount;
  uint32_t burstParticlesMax;
  uint32_t expected;
};

// The estimate is rounded up to a power of two, at least 8. Trail: 2 * 50 = 100 gives 128, from
// the trail lifetime and not the 8.0. Continuous: 3 * 100 = 300 gives 512. Burst: 2 / 0.5 = 4
// bursts of 40 make 160, so 256; limited to 2 bursts they make 80, and 128 is expected. Continuous
// particles are not added to bursts, as 100 + 160 would need 512. At 3000 * 100 = 300000, above
// 262144, the size stays untouched.
const PoolSizeCase kPoolSizeCases[] = {
    {"trail", 7u, 2.0f, 8.0f, 50.0f, -1.0f, 0u, 100u, 128u},
    {"continuous", 0u, 1.0f, 3.0f, 100.0f, -1.0f, 0u, 100u, 512u},
    {"burst", 0u, 1.0f, 2.0f, 50.0f, 0.5f, 0u, 40u, 256u},
    {"burst count limits", 0u, 1.0f, 2.0f, 50.0f, 0.5f, 2u, 40u, 128u},
    {"beyond the largest pool keeps the size", 0u, 1.0f, 3000.0f, 100.0f, -1.0f, 0u, 100u, 7u},
    {"one particle", 0u, 1.0f, 0.5f, 2.0f, -1.0f, 0u, 100u, 8u},
};
} // namespace

// An engine name reaches the renderer with the same hash and the engine's text, the hexadecimal
// form when the engine has none; the blank name keeps the empty text, so that the renderer's
// reports name an empty name as empty rather than as "0x00000000".
TEST(ParticleRendererNames, EngineNamesTakeTheirTextIntoTheRenderersTable)
{
  // There is no fixture here, so the renderer's name table is set up before the first name is
  // entered.
  Tessel::Renderer::Foundation::NameTable::init();
  const struct
  {
    Name32 name;
    const char* text;
  } cases[] = {
      {Name32("particle_names_sparks"), "particle_names_sparks"},
      {Name32(0x5EB0C4A1u), "0x5EB0C4A1"},
      {Name32::Blank, ""},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.text);
    const Tessel::Renderer::Foundation::Name name = PS::toRendererName(c.name);
    // The hash carries over unchanged, which lets both sides compare names without a translation
    // table.
    EXPECT_EQ(name.m_Hash, c.name.getHash());
    EXPECT_STREQ(Tessel::Renderer::Foundation::NameTable::getString(name.m_Hash), c.text);
  }
}

TEST_F(EmitterDataPool, PoolSizeFollowsItsInputs)
{
  for (const PoolSizeCase& testCase : kPoolSizeCases)
  {
    SCOPED_TRACE(testCase.name);
    const Ref ref = create(testCase.name);
    // 7 is a marker: computed sizes are powers of two from 8 up, so reading 7 back means that no
    // new size was stored. It is written again after the setters below because they may recompute
    // the size from half-set inputs.
    Emitter::setPoolSize(ref, 7u);
    Emitter::setEmitterType(ref, testCase.type);
    Emitter::setBurstCount(ref, testCase.burstCount);
    // The two count limits pull each other along, so a minimum of 0 keeps the maximum set next
    // free of that coupling.
    Emitter::setBurstParticleCountMin(ref, 0u);
    Emitter::getManagerInterface().findProperty(Name32("BurstParticleCountMax"))
        ->set(ref.toVoidPtr(), TF::Variant(testCase.burstParticlesMax));
    Emitter::setPoolSize(ref, 7u);
    Emitter::setEmissionRate(ref, testCase.emissionRate);
    Emitter::setPoolSize(ref, 7u);
    Emitter::setTrailLifetime(ref, testCase.trailLifetime);
    Emitter::setPoolSize(ref, 7u);
    // The interval setter recomputes last, with every input in place.
    TF::DataColumn<float>& intervalMin = Emitter::Pool::ms_Data.m_BurstIntervalMin;
    // Written straight to the column, past the setter, so that bursts are off without another
    // recomputation.
    intervalMin.set(ref.index(), -1.0f);
    Emitter::setInitialLifetimeMax(ref, testCase.lifetimeMax);
    // Last return to the marker: from here the interval setter alone can change the size.
    Emitter::setPoolSize(ref, 7u);
    Emitter::setBurstIntervalMin(ref, testCase.burstIntervalMin);
    EXPECT_EQ(Emitter::getPoolSize(ref), testCase.expected);
    Emitter::destroy(ref);
  }
}

// Minimum and maximum follow the value written last. With 1 and 2 set, a maximum of 0.5 pulls the
// minimum down to 0.5; with a maximum of 2, a minimum of 3 raises it to 3. The particle counts
// behave the same way.
TEST_F(EmitterDataPool, CouplingsModelAndMarks)
{
  const Ref ref = create("couplings");
  Emitter::setBurstIntervalMin(ref, 1.0f);
  Emitter::setBurstIntervalMax(ref, 2.0f);
  Emitter::setBurstIntervalMax(ref, 0.5f);
  EXPECT_EQ(Emitter::getBurstIntervalMin(ref), 0.5f);
  EXPECT_EQ(Emitter::getBurstIntervalMax(ref), 0.5f);
  Emitter::setBurstIntervalMax(ref, 2.0f);
  Emitter::setBurstIntervalMin(ref, 3.0f);
  EXPECT_EQ(Emitter::getBurstIntervalMax(ref), 3.0f);
  Emitter::setBurstParticleCountMax(ref, 5u);
  Emitter::setBurstParticleCountMin(ref, 10u);
  EXPECT_EQ(Emitter::getBurstParticleCountMax(ref), 10u);
  Emitter::setBurstParticleCountMin(ref, 5u);
  Emitter::setBurstParticleCountMax(ref, 3u);
  EXPECT_EQ(Emitter::getBurstParticleCountMin(ref), 3u);

  Emitter::setModelName(ref, Name32::Blank);
  // A blank model name is replaced by the default plane instead of being stored.
  EXPECT_EQ(Emitter::getModelName(ref), Name32("fx_plane_default"));
  Emitter::setModelName(ref, Name32("rock"));
  // Style 0 keeps the chosen model, while style 2 puts the default plane back in its place.
  Emitter::setRenderStyle(ref, 0u);
  EXPECT_EQ(Emitter::getModelName(ref), Name32("rock"));
  Emitter::setRenderStyle(ref, 2u);
  EXPECT_EQ(Emitter::getModelName(ref), Name32("fx_plane_default"));

  // A fresh emitter is needed, as the setters above have already marked the first one.
  const Ref quiet = create("quiet");
  Emitter::setEmitterEnabled(quiet, false);
  // Switching an emitter off leaves no change marks.
  EXPECT_EQ(Emitter::getChangeFlags(quiet), 0u);
  Emitter::setPrewarmingEnabled(quiet, false);
  // Prewarming was off by default, so the value did not change. The marks are set even so, which
  // means the setter does not compare old and new values.
  EXPECT_EQ(Emitter::getChangeFlags(quiet), 0xFFu);
}

TEST_F(EmitterDataPool, BoundingSphereRadiusEstimate)
{
  const Ref ref = create("radius");
  Emitter::setInitialScaleMax(ref, 1.0f);
  Emitter::setGravity(ref, 0.0f);
  Emitter::setInitialLifetimeMax(ref, 1.0f);
  // Written after the scale, gravity and lifetime, so that the radius setter below finds a known
  // starting value.
  Emitter::setBoundingSphereRadiusDefault(ref, 0.5f);
  Emitter::setRadius(ref, 2.0f);
  // Zero velocities and gravity: the radius plus half the largest scale.
  EXPECT_FLOAT_EQ(Emitter::getBoundingSphereRadiusDefault(ref), 2.5f);
  Emitter::setBoundingSphereRadiusDefault(ref, 1.8f);
  Emitter::setRadius(ref, 2.0f);
  // The inputs still give an estimate of 2.5, yet 1.8 stays, whereas 0.5 was replaced above. A
  // radius set by hand is therefore not overwritten in every case.
  EXPECT_FLOAT_EQ(Emitter::getBoundingSphereRadiusDefault(ref), 1.8f);
}

// Checks the packed records at fixed byte offsets, so moving a field in a record or changing its
// conversion shows up here. Raw bits are compared where the exact rounding or an infinity matters.
TEST_F(EmitterDataPool, GpuRecordsByteForByte)
{
  const Ref ref = create("records");
  Emitter::setInitialRotationMax(ref, glm::vec3(0.0f, 90.0f, 180.0f));
  Emitter::setTimeToReturnToOrigin(ref, 0.0f);
  Emitter::setTrailTextureDistance(ref, 0.0f);
  Emitter::setCollisionMaterialMask(ref, 5u);
  Emitter::setTrailTextureMode(ref, 3u);
  // Stays out of sight at first: the emitter is of type 7 from the next line on, and the lifetime
  // pair holds the trail lifetime instead. The 0.2 surfaces at the end of the test.
  Emitter::setInitialLifetimeMin(ref, 0.2f);
  Emitter::setEmitterType(ref, 7u);
  Emitter::setTrailLifetime(ref, 1.5f);
  const uint8_t* emission = emissionRecord(ref);
  // 90 and 180 degrees as the single-precision products with 0.017453292.
  EXPECT_EQ(readU32(emission, 12u), 0x00000000u);
  EXPECT_EQ(readU32(emission, 16u), 0x3FC90FDBu);
  EXPECT_EQ(readU32(emission, 20u), 0x40490FDBu);
  // For type 7 both ends of the lifetime pair at offsets 56 and 60 take the trail lifetime of 1.5.
  EXPECT_EQ(readF32(emission, 56u), 1.5f);
  EXPECT_EQ(readF32(emission, 60u), 1.5f);
  EXPECT_EQ(readF32(emission, 80u), 1.0f);
  EXPECT_EQ(readF32(emission, 144u), 50.0f);
  const uint8_t* simulation =
      PS::ms_ParticleEmitterSimulationDataBufferMemory + ref.index() * PS::kSimulationDataRecordSize;
  EXPECT_EQ(readF32(simulation, 0u), -980.0f);
  // A time to return of 0 stores the infinite reciprocal (the return completes in one step).
  EXPECT_EQ(readU32(simulation, 4u), 0x7F800000u);
  // The bits of 0.003f, the default damping.
  EXPECT_EQ(readU32(simulation, 8u), 0x3B449BA6u);
  EXPECT_EQ(readU32(simulation, 36u), 5u);
  EXPECT_EQ(readF32(simulation, 68u), 2500.0f);
  const uint8_t* vertex =
      PS::ms_ParticleEmitterSpriteRenderingVertexDataBufferMemory + ref.index() * PS::kSpriteRenderingVertexDataRecordSize;
  EXPECT_EQ(readU32(vertex, 16u), 3u);
  // A texture distance of 0 is stored as an infinite reciprocal as well.
  EXPECT_EQ(readU32(vertex, 20u), 0x7F800000u);
  EXPECT_EQ(readU32(vertex, 24u), 0x3CA3D70Au);
  Emitter::setTimeToReturnToOrigin(ref, 0.5f);
  Emitter::setTrailTextureDistance(ref, 50.0f);
  // The reciprocal is stored: 1 / 0.5 = 2. The distance of 50 likewise becomes 0.02, whose bits
  // are 0x3CA3D70A.
  EXPECT_EQ(readF32(simulation, 4u), 2.0f);
  EXPECT_EQ(readU32(vertex, 20u), 0x3CA3D70Au);
  const uint8_t* fragment = PS::ms_ParticleEmitterSpriteRenderingFragmentDataBufferMemory +
                            ref.index() * PS::kSpriteRenderingFragmentDataRecordSize;
  EXPECT_EQ(readF32(fragment, 0u), 5.0f);
  EXPECT_EQ(readU32(fragment, 20u), 1u);
  EXPECT_EQ(readU32(fragment, 64u), 0x3E4CCCCDu);
  EXPECT_EQ(readF32(fragment, 84u), 1.0f);
  // Switching the type reaches the lifetime pair only with the next rewrite.
  Emitter::setEmitterType(ref, 0u);
  EXPECT_EQ(readF32(emission, 56u), 1.5f);
  // Any field of this record would do as the trigger: its setter rewrites the whole record, and
  // offset 56 then picks up the minimum lifetime of 0.2 set earlier.
  Emitter::setFlipProbability(ref, 0.25f);
  EXPECT_EQ(readF32(emission, 56u), 0.2f);
  EXPECT_EQ(readF32(emission, 48u), 0.25f);
}

TEST_F(EmitterDataPool, ChangedEmittersAreQueuedOncePerRewrite)
{
  const Ref ref = create("queued");
  // Empties the queue first, so that what creation may have queued is not counted.
  PS::ms_EmittersPendingUpload.clear();
  Emitter::setTint(ref, Tessel::Math2::Color{1.0f, 0.0f, 0.0f, 1.0f});
  Emitter::setFlowStrength(ref, 1.0f);
  Emitter::setLightRadius(ref, 10.0f);
  Emitter::setBurstCount(ref, 2u);
  // Four setters ran but three entries are expected, so one of these changes needs no rewrite.
  // Repeated entries for the same emitter are kept.
  EXPECT_EQ(PS::ms_EmittersPendingUpload, (PS::Vector<Ref>{ref, ref, ref}));
}

namespace
{
struct RangeCase
{
  uint32_t poolSize;
  // Class n holds pools of up to 8 << n particles: 9 to 16 fall into class 1, and 262144 = 8 << 15
  // is the last one covered. -1 means that no class fits, which includes a pool of 0.
  int sizeClass;
};

// Above the largest pool type no class holds the pool: a range of the largest would be too short.
const RangeCase kRangeCases[] = {{0u, -1}, {1u, 0},  {8u, 0},       {9u, 1},       {15u, 1},
                                 {16u, 1}, {17u, 2}, {32u, 2},      {131073u, 15}, {262144u, 15},
                                 {262145u, -1},      {524287u, -1}, {524288u, -1}};
} // namespace

TEST(ParticleManagerIndexRanges, SizeClassesRoundUpAndRangesAreNeverShared)
{
  for (const RangeCase& testCase : kRangeCases)
    EXPECT_EQ(PS::Internal::getParticleIndexSizeClass(testCase.poolSize), testCase.sizeClass) << testCase.poolSize;
  // The ranges are static and this suite has no fixture, so the test starts from an empty state by
  // itself.
  PS::Internal::resetParticleIndexRanges();
  uint32_t a = 0u;
  uint32_t b = 0u;
  uint32_t c = 0u;
  uint32_t unused = 0u;
  EXPECT_FALSE(PS::Internal::acquireParticleIndexRange(0u, unused));
  EXPECT_FALSE(PS::Internal::acquireParticleIndexRange(262145u, unused));
  ASSERT_TRUE(PS::Internal::acquireParticleIndexRange(15u, a));
  ASSERT_TRUE(PS::Internal::acquireParticleIndexRange(16u, b));
  EXPECT_EQ(a, 0u);
  // 15 and 16 share the class of 16. A range takes that size plus 4 further elements, so the
  // second one starts at 20.
  EXPECT_EQ(b, 20u);
  // The pool size is passed again because it selects the class whose free list receives the range.
  PS::Internal::releaseParticleIndexRange(15u, a);
  PS::Internal::releaseParticleIndexRange(16u, b);
  // Given back last, handed out first; then a fresh range.
  ASSERT_TRUE(PS::Internal::acquireParticleIndexRange(16u, c));
  EXPECT_EQ(c, b);
  ASSERT_TRUE(PS::Internal::acquireParticleIndexRange(9u, c));
  // A request for 9 is served with the range acquired for 15, as both belong to the same class.
  EXPECT_EQ(c, a);
  ASSERT_TRUE(PS::Internal::acquireParticleIndexRange(16u, c));
  EXPECT_EQ(c, 40u);
  // Shutdown empties the classes: a range given back before it is not handed out again.
  PS::Internal::releaseParticleIndexRange(16u, c);
  PS::shutdownSharedState();
  ASSERT_TRUE(PS::Internal::acquireParticleIndexRange(16u, c));
  ASSERT_TRUE(PS::Internal::acquireParticleIndexRange(16u, a));
  // Shutdown also restarts the offsets: the two ranges lie at 0 and 20 again, not at the 40
  // released just before.
  EXPECT_EQ(c, 0u);
  EXPECT_EQ(a, 20u);
  PS::Internal::resetParticleIndexRanges();
}

// The index space is told used up as soon as a range ends at its end, also exactly there; that
// range is still handed out, the next one is refused.
TEST(ParticleManagerIndexRanges, ParticlesLetterARangeEndingAtTheEndOfTheIndexSpaceIsReported)
{
  Tessel::Renderer::Testing::LogCapture log;
  PS::Internal::resetParticleIndexRanges();
  // Seven of 262144, then 131072, 32768, 1024, 64 and 16 particles, each with its four further
  // elements: 2000000 in all.
  const uint32_t pools[] = {262144u, 262144u, 262144u, 262144u, 262144u, 262144u, 262144u, 131072u, 32768u, 1024u, 64u, 16u};
  uint32_t offset = 0u;
  uint32_t end = 0u;
  for (const uint32_t pool : pools)
  {
    // Tested before each request, so the report can come from none but the last range, the one
    // that ends exactly at the limit.
    ASSERT_EQ(log.count("ASSERT HIT"), 0u) << "before the range of " << pool;
    ASSERT_TRUE(PS::Internal::acquireParticleIndexRange(pool, offset));
    // These pool sizes fill their classes exactly, so consecutive ranges join without a gap and
    // the running sum predicts each offset.
    EXPECT_EQ(offset, end);
    end += pool + PS::kParticleIndexRangePadding;
  }
  EXPECT_EQ(end, PS::PS_MAX_PARTICLE_INDEX_COUNT);
  EXPECT_EQ(log.count("ms_NextFreeParticleIndexBufferOffset < PS_MAX_PARTICLE_INDEX_COUNT"), 1u);
  // Even the smallest class needs 8 + 4 elements, and none are left.
  EXPECT_FALSE(PS::Internal::acquireParticleIndexRange(8u, offset));
  PS::Internal::resetParticleIndexRanges();
}

TEST(ParticleManagerBudget, ReservesBelowTheLimit)
{
  PS::ms_TotalParticleCount = 1000u;
  EXPECT_TRUE(PS::Internal::reserveParticles(999u));
  // 1999 + 998001 is exactly 1000000 and is refused: the total has to stay below the limit. A
  // refused request leaves the count alone, as the next check shows.
  EXPECT_FALSE(PS::Internal::reserveParticles(998001u));
  EXPECT_EQ(PS::ms_TotalParticleCount, 1999u);
  PS::Internal::returnParticles(999u);
  EXPECT_EQ(PS::ms_TotalParticleCount, 1000u);
  PS::ms_TotalParticleCount = 0u;
}

// A change to an emitter that belongs to no effect (as while effects load, or for emitters made
// in code) posts nothing; one whose effect is gone says it cannot find it.
TEST_F(EmitterDataPool, ParticleBehaviourOnlyALostEffectIsReportedOnChange)
{
  std::vector<std::string> lines;
  // Keeps the reporting function's name for lines with this one text, so unrelated log output
  // cannot upset the checks.
  TF::Globals::logStream().setListener([&lines](const TF::LogEntry& p_Entry) {
    if (p_Entry.text == "Can't find particle effect for emitter instance.")
      lines.emplace_back(p_Entry.function.c_str());
  });
  const Ref loose = create("loose");
  Emitter::setEmissionRate(loose, 12.0f);
  Emitter::setInitialLifetimeMax(loose, 3.0f);
  Emitter::setPoolSize(loose, 32u);
  EXPECT_TRUE(lines.empty()) << "an emitter of no effect says nothing";

  const Ref member = create("member");
  const Ref effect = PS::ParticleFX::create(Name32("short_lived_effect"));
  // From here on the emitter refers to the effect, and its changes are passed on to it.
  PS::ParticleFX::addEmitter(effect, member);
  Emitter::setEmissionRate(member, 12.0f);
  EXPECT_TRUE(lines.empty()) << "an emitter of a live effect refreshes it";
  // Destroying the effect leaves the emitter alive with a Ref that no longer resolves, the state
  // the next change has to report.
  PS::ParticleFX::destroy(effect);
  Emitter::setEmissionRate(member, 13.0f);
  // Needed before the loop, which would pass without checking anything if no line had been
  // recorded.
  ASSERT_FALSE(lines.empty()) << "the effect it names is gone";
  for (const std::string& function : lines)
    EXPECT_EQ(function, "Tessel::ParticleSystem::Emitter::updateEmitterInstances");
  // The listener holds a reference to the local vector, so it is removed before that vector ends
  // with the test.
  TF::Globals::logStream().setListener(nullptr);
}
