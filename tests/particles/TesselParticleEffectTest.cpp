/*
 * Checks how effects keep their member lists and how effect files are loaded, saved, renamed and
 * refused. The file tests write small JSON files below the fixture's root, load them into the
 * pools, edit members through their setters, save, and then compare files, pools, change flags and
 * log text. Change flags tie these steps together: a setter marks a member, a save of changed
 * effects writes the file of the effect that holds it, and a successful write clears the mark. The
 * files must be written before the load, and a log recorder must exist before the call whose lines
 * it counts.
 */
#include "TesselParticleTestSupport.h"

#include "TesselParticleSystem.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemInternal.h"
#include "TesselParticleSystemOverLifetime.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemVectorField.h"
#include "renderer/support/TesselRendererLogCapture.h"

#include <cmath>
#include <cstring>

namespace PS = Tessel::ParticleSystem;
namespace TF = Tessel::Foundation;
using PS::ParticleFX;
using TF::Name32;
using TF::Ref;

namespace
{
using ParticleEffectMembers = TesselParticleTest::DefinitionsFixture;

// Collects the engine log's entries for the length of a test.
class LogRecorder
{
public:
  // The listener holds a pointer to this object, so the recorder has to stay where it was built.
  // The destructor sets the listener to null and does not bring back an earlier one, so the
  // lifetimes of two recorders must not overlap.
  LogRecorder()
  {
    TF::Globals::logStream().setListener([this](const TF::LogEntry& p_Entry) { m_Entries.push_back(p_Entry); });
  }
  ~LogRecorder() { TF::Globals::logStream().setListener(nullptr); }
  // Counts the entries that begin with the given text: rfind with position 0 can match at the
  // start alone. A test can thus leave out the end of a line, such as a path or a byte position.
  // An empty prefix would count all entries.
  size_t count(const char* p_Prefix) const
  {
    size_t found = 0u;
    for (const TF::LogEntry& entry : m_Entries)
      found += entry.text.rfind(p_Prefix, 0u) == 0u ? 1u : 0u;
    return found;
  }
  const std::vector<TF::LogEntry>& entries() const { return m_Entries; }

private:
  std::vector<TF::LogEntry> m_Entries;
};
} // namespace

TEST_F(ParticleEffectMembers, MembersMoveBetweenEffectsAndKeepTheirBackReference)
{
  const Ref a = ParticleFX::create(Name32("a"));
  const Ref b = ParticleFX::create(Name32("b"));
  EXPECT_EQ(ParticleFX::getChangeFlags(a), 0u);
  EXPECT_TRUE(ParticleFX::getEmitters(a).empty());
  const Ref first = PS::Emitter::create(Name32("first"));
  const Ref second = PS::Emitter::create(Name32("second"));
  ParticleFX::addEmitter(a, first);
  ParticleFX::addEmitter(a, second);
  // Adding a member the effect already has moves it to the end and does not list it twice: {first,
  // second} becomes {second, first}.
  ParticleFX::addEmitter(a, first);
  EXPECT_EQ(ParticleFX::getEmitters(a), (PS::RefList{second, first}));

  // The flags are cleared so that the next call alone can set them. That one call takes the
  // emitter off a, puts it on b, marks both effects as changed and re-points the emitter's back
  // reference.
  PS::ParticleFX::Pool::ms_Data.m_ChangeFlags.set(a.index(), 0u);
  ParticleFX::addEmitter(b, second);
  EXPECT_EQ(ParticleFX::getEmitters(a), PS::RefList{first});
  EXPECT_EQ(ParticleFX::getEmitters(b), PS::RefList{second});
  EXPECT_EQ(ParticleFX::getChangeFlags(a), 0xFFu);
  EXPECT_EQ(ParticleFX::getChangeFlags(b), 0xFFu);
  EXPECT_EQ(PS::Emitter::getParticleFX(second), b);

  // Removing an absent member leaves the flags alone; replacing keeps the position.
  PS::ParticleFX::Pool::ms_Data.m_ChangeFlags.set(b.index(), 0u);
  ParticleFX::removeEmitter(b, first);
  EXPECT_EQ(ParticleFX::getChangeFlags(b), 0u);
  const Ref field = PS::ForceField::create(Name32("field"));
  const Ref other = PS::ForceField::create(Name32("other"));
  ParticleFX::addForceField(b, field);
  ParticleFX::addForceField(b, other);
  // The replacement is a Ref to no field made in this test; the list takes it as given, in the
  // place of the old one. The real fields are put back right after, so that the rename below has
  // live members to re-point.
  ParticleFX::replaceForceField(b, field, Ref(9u, Name32("x"), 1u));
  EXPECT_EQ(ParticleFX::getForceFields(b)[0], Ref(9u, Name32("x"), 1u));
  ParticleFX::setForceFields(b, {field, other});
  PS::ParticleFX::Pool::ms_Data.m_ChangeFlags.set(b.index(), 0u);
  // Setting the list an effect already has is not a change, so the flags stay clear and a later
  // save has no reason to write the file.
  ParticleFX::setForceFields(b, ParticleFX::getForceFields(b));
  EXPECT_EQ(ParticleFX::getChangeFlags(b), 0u);

  // A renamed effect re-points every member; the lists stay as they are.
  ParticleFX::setName(b, Name32("b2"));
  // The rename keeps the effect's place in the pool, so the old Ref with the new name is the one
  // that is alive.
  Ref b2 = b;
  b2.setName(Name32("b2"));
  EXPECT_TRUE(ParticleFX::Pool::isAlive(b2));
  EXPECT_EQ(PS::Emitter::getParticleFX(second), b2);
  EXPECT_EQ(PS::ForceField::getParticleFX(other), b2);
  EXPECT_EQ(ParticleFX::getEmitters(b2), PS::RefList{second});

  // Destroying a member takes it off its effect; destroying an effect leaves its members.
  PS::Emitter::destroy(second);
  EXPECT_TRUE(ParticleFX::getEmitters(b2).empty());
  // The effect still lists first when it is destroyed. The emitter outlives it and can join
  // another effect, so its link to the destroyed one must not get in the way.
  ParticleFX::destroy(a);
  EXPECT_TRUE(PS::Emitter::Pool::isAlive(first));
  ParticleFX::addEmitter(b2, first);
  EXPECT_EQ(ParticleFX::getEmitters(b2), PS::RefList{first});
}

namespace
{
// The "Name" here must lose to the file name: the effect is looked up as "fire". The second
// emitter has no name and gets "Emitter", and the "UniqueId" of 5 must not be taken over by the
// loaded emitter.
const char* const kFireEffect = R"({
  "ParticleFX": {
    "Name": "not_the_file_name",
    "Emitters": [ { "Name": "flame", "Radius": 3.0, "EmitterType": 3, "UniqueId": 5 }, { "Radius": 1.0 } ],
    "ForceFields": [ { "Name": "lift", "ForceFactor": 2.0 } ],
    "VectorFields": [ { "Name": "swirl", "VelocityFactor": 4.0 } ]
  }
})";
const char* const kSmokeEffect = R"({ "ParticleFX": { "Emitters": [ { "Name": "puff" } ] } })";

// Writes five files of which two may become effects. The others are cut-off JSON, a file without
// the .effect.json ending, and an effect file in a subdirectory. The last has the name of the fire
// effect but a single emitter, so reading it by mistake would show in the member count.
struct EffectDirectory
{
  explicit EffectDirectory(const std::string& p_Root) : directory(p_Root + "particle_effects/")
  {
    TesselParticleTest::writeText(directory + "fire.effect.json", kFireEffect);
    TesselParticleTest::writeText(directory + "smoke.effect.json", kSmokeEffect);
    TesselParticleTest::writeText(directory + "broken.effect.json", "{ \"ParticleFX\": [ 1, ");
    TesselParticleTest::writeText(directory + "notes.json", "{ \"author\": \"someone\" }");
    TesselParticleTest::writeText(directory + "old/fire.effect.json", kSmokeEffect);
  }
  std::string text(const char* p_File) const { return TesselParticleTest::readText(directory + p_File); }
  bool exists(const char* p_File) const { return std::filesystem::exists(directory + p_File); }

  // Ends with a slash, so file names are appended to it directly.
  std::string directory;
};

using ParticleEffectFiles = TesselParticleTest::DefinitionsFixture;
} // namespace

TEST_F(ParticleEffectFiles, LoadEditSaveAndDelete)
{
  EffectDirectory files(m_Root);
  LogRecorder log;
  // One unreadable file does not make the load fail: it is reported in the log and the remaining
  // effects are still loaded.
  ASSERT_TRUE(ParticleFX::getManagerInterface().load(nullptr, nullptr));
  EXPECT_EQ(log.count("Loading of particle effect 'broken.effect.json' failed: \n "), 1u);
  ASSERT_EQ(ParticleFX::Pool::ms_ActiveObjectCount, 2u);
  const Ref fire = ParticleFX::Pool::findObjectByName(Name32("fire"), false);
  ASSERT_TRUE(fire.valid());
  ASSERT_EQ(ParticleFX::getEmitters(fire).size(), 2u);
  const Ref flame = ParticleFX::getEmitters(fire)[0];
  EXPECT_EQ(flame.name(), Name32("flame"));
  EXPECT_EQ(ParticleFX::getEmitters(fire)[1].name(), Name32("Emitter"));
  EXPECT_EQ(PS::Emitter::getEmitterType(flame), 3u);
  EXPECT_NE(PS::Emitter::Pool::getUniqueId(flame), 5u);
  EXPECT_EQ(PS::ForceField::getForceFactor(ParticleFX::getForceFields(fire)[0]), 2.0f);
  EXPECT_EQ(PS::VectorField::getVelocityFactor(ParticleFX::getVectorFields(fire)[0]), 4.0f);
  // Freshly loaded effects and members do not count as changed.
  EXPECT_EQ(ParticleFX::getChangeFlags(fire) & 2u, 0u);
  // The bit with value 2 marks unsaved changes. The failed write test below sees it stay set until
  // a write succeeds.
  EXPECT_EQ(PS::Emitter::getChangeFlags(flame) & 2u, 0u);

  // Nothing changed: nothing written, nothing deleted.
  EXPECT_EQ(ParticleFX::saveEffects(true), 0u);
  EXPECT_EQ(log.count("No changes needed to be written."), 1u);

  // One member edited: exactly its effect's file is written.
  PS::Emitter::setRadius(flame, 6.0f);
  EXPECT_TRUE(ParticleFX::getManagerInterface().save(ParticleFX::kSaveOnlyChanged, nullptr));
  // The files are compared as whole texts. A needless save of smoke would show, because its saved
  // form differs from the constant, as the last check of BackupDumpAndAllEffects confirms.
  EXPECT_NE(files.text("fire.effect.json"), kFireEffect);
  EXPECT_EQ(files.text("smoke.effect.json"), kSmokeEffect);
  EXPECT_EQ(files.text("broken.effect.json"), "{ \"ParticleFX\": [ 1, ");
  EXPECT_TRUE(files.exists("notes.json"));
  EXPECT_TRUE(files.exists("old/fire.effect.json"));
  EXPECT_EQ(log.count("Particle effect objects saved.\n\nFiles written: 1/2\nFiles deleted: 0"), 1u);

  // Loading the directory again updates the effects by name.
  ASSERT_TRUE(ParticleFX::load());
  EXPECT_EQ(ParticleFX::Pool::ms_ActiveObjectCount, 2u);
  // Two emitters of fire and one of smoke make 3; a reload that added new members next to the old
  // ones would give 6.
  EXPECT_EQ(PS::Emitter::Pool::ms_ActiveObjectCount, 3u);
  const Ref reloaded = ParticleFX::Pool::findObjectByName(Name32("fire"), false);
  // The radius was 3 in the first file, so 6 shows that the edited value went to disk and came
  // back.
  EXPECT_EQ(PS::Emitter::getRadius(ParticleFX::getEmitters(reloaded)[0]), 6.0f);

  // Deleting an effect removes its file only.
  ParticleFX::destroy(ParticleFX::Pool::findObjectByName(Name32("smoke"), false));
  // Smoke no longer exists, so its file goes. The broken file, the notes and the subdirectory have
  // no effect in the pool either, but they never had one, and the save must leave them alone.
  ParticleFX::saveEffects(true);
  EXPECT_FALSE(files.exists("smoke.effect.json"));
  EXPECT_TRUE(files.exists("fire.effect.json"));
  EXPECT_TRUE(files.exists("broken.effect.json"));
  EXPECT_TRUE(files.exists("notes.json"));
  EXPECT_TRUE(files.exists("old/fire.effect.json"));
  EXPECT_EQ(log.count("Some files have been deleted."), 1u);
}

TEST_F(ParticleEffectFiles, RenameWritesTheNewFileAndRemovesTheOld)
{
  EffectDirectory files(m_Root);
  ParticleFX::loadEffects();
  const Ref smoke = ParticleFX::Pool::findObjectByName(Name32("smoke"), false);
  ParticleFX::getManagerInterface().setObjectName(smoke, Name32("haze"));
  // The recorder is made after the load and the rename, so it hears the save alone.
  LogRecorder log;
  // No member was edited, so the rename by itself has to count as a change. It is one file written
  // out of two effects, plus one old file deleted.
  EXPECT_EQ(ParticleFX::saveEffects(true), 1u);
  EXPECT_TRUE(files.exists("haze.effect.json"));
  EXPECT_FALSE(files.exists("smoke.effect.json"));
  EXPECT_EQ(log.count("Particle effect objects saved.\n\nFiles written: 1/2\nFiles deleted: 1"), 1u);

  // Written and read again, an effect keeps its member names, order and values.
  ParticleFX::getManagerInterface().destroyAllObjects();
  // The pools were emptied first, so whatever is found now has been read from the files.
  ParticleFX::loadEffects();
  const Ref haze = ParticleFX::Pool::findObjectByName(Name32("haze"), false);
  ASSERT_TRUE(haze.valid());
  ASSERT_EQ(ParticleFX::getEmitters(haze).size(), 1u);
  EXPECT_EQ(ParticleFX::getEmitters(haze)[0].name(), Name32("puff"));
}

TEST_F(ParticleEffectFiles, FailedWriteKeepsTheChangeAndIsReported)
{
  EffectDirectory files(m_Root);
  ParticleFX::loadEffects();
  const Ref fire = ParticleFX::Pool::findObjectByName(Name32("fire"), false);
  PS::ForceField::setNoiseIntensity(ParticleFX::getForceFields(fire)[0], 1.0f);
  // A directory where the file belongs makes the write fail.
  std::filesystem::remove(files.directory + "fire.effect.json");
  // The file has to go first, since a directory cannot be made under a name that a file still
  // holds.
  std::filesystem::create_directories(files.directory + "fire.effect.json");
  LogRecorder log;
  EXPECT_EQ(ParticleFX::saveEffects(true), 0u);
  EXPECT_EQ(log.count("Could not write file '"), 1u);
  EXPECT_NE(PS::ForceField::getChangeFlags(ParticleFX::getForceFields(fire)[0]) & 2u, 0u);
  // remove takes a directory away just when it is empty. Nothing is edited before the next save,
  // so its one written file comes from the mark that the failed write left in place.
  std::filesystem::remove(files.directory + "fire.effect.json");
  EXPECT_EQ(ParticleFX::saveEffects(true), 1u);
  EXPECT_EQ(PS::ForceField::getChangeFlags(ParticleFX::getForceFields(fire)[0]) & 2u, 0u);
}

TEST_F(ParticleEffectFiles, BackupDumpAndAllEffects)
{
  EffectDirectory files(m_Root);
  ParticleFX::loadEffects();
  // A backup puts all effects in one file with an array per key. "Emitters" has 2 entries although
  // the effects hold three emitters, so the arrays run per effect. The effect files themselves
  // stay as they were.
  EXPECT_TRUE(ParticleFX::save(ParticleFX::kSaveBackup));
  uint32_t backups = 0u;
  for (const auto& entry : std::filesystem::directory_iterator(m_Root + "internal/backup"))
  {
    rapidjson::Document document;
    ASSERT_TRUE(TF::JsonUtil::loadFromFile(document, entry.path().string().c_str()));
    EXPECT_EQ(document["ParticleFX"]["Name"].Size(), 2u);
    EXPECT_EQ(document["ParticleFX"]["Emitters"].Size(), 2u);
    ++backups;
  }
  EXPECT_EQ(backups, 1u);
  EXPECT_EQ(files.text("smoke.effect.json"), kSmokeEffect);
  // With false the save writes both effects, changed or not, so even the untouched smoke file gets
  // new text.
  EXPECT_EQ(ParticleFX::saveEffects(false), 2u);
  EXPECT_NE(files.text("smoke.effect.json"), kSmokeEffect);
}

// An emitter's "OverLifetime" curves in its effect file fill its over-lifetime block: evenly
// spaced points, resampled to the block's 64 ages; an emitter without them, and a curve whose
// points are all unusable, stays flat at 1.
TEST_F(ParticleEffectFiles, ParticleBehaviourOverLifetimeCurvesComeFromTheEffectFile)
{
  TesselParticleTest::writeText(m_Root + "particle_effects/curves.effect.json", R"({ "ParticleFX": { "Emitters": [
    { "Name": "curved", "OverLifetime": { "Scale": [1.0, 3.0], "Alpha": [1.0, 0.0, 1.0], "Velocity": ["fast", null],
      "Color": [[1.0, 0.5, 0.0], [0.0, 0.5, 1.0]] } },
    { "Name": "plain" } ] } })");
  ASSERT_TRUE(ParticleFX::load());
  const Ref curved = PS::Emitter::Pool::findObjectByName(Name32("curved"), false);
  const Ref plain = PS::Emitter::Pool::findObjectByName(Name32("plain"), false);
  ASSERT_TRUE(curved.valid() && plain.valid());
  ASSERT_NE(PS::ms_ParticleOverLifetimeBufferMemory, nullptr);
  // The block offset and p_Float count floats, so their sum is multiplied by 4 to give bytes. The
  // value is copied out with memcpy because the buffer is addressed in bytes.
  const auto value = [](Ref p_Emitter, uint32_t p_Float) {
    float result = 0.0f;
    std::memcpy(&result,
                PS::ms_ParticleOverLifetimeBufferMemory + (PS::Emitter::getOverLifetimeBufferOffset(p_Emitter) + p_Float) * 4u,
                4u);
    return result;
  };
  struct Sample
  {
    uint32_t index;
    float at;
  };
  // The 64 ages are indices 0 to 63, so index i stands at i / 63. Index 21 is at one third,
  // between the points of the curves, and tests the interpolation: scale 1 + 2/3 = 1.667, alpha |1
  // - 2/3| = 0.333, red 1 - 1/3 = 0.667.
  for (const Sample sample : {Sample{0u, 0.0f}, Sample{21u, 21.0f / 63.0f}, Sample{63u, 1.0f}})
  {
    EXPECT_NEAR(value(curved, PS::kOverLifetimeScaleOffset + sample.index), 1.0f + 2.0f * sample.at, 1e-5f) << sample.index;
    EXPECT_NEAR(value(curved, PS::kOverLifetimeAlphaOffset + sample.index), std::abs(1.0f - 2.0f * sample.at), 1e-5f)
        << sample.index;
    // A colour takes three floats per age, hence the index times 3. Red falls from 1 to 0, and
    // green, one float further on, stays at 0.5.
    EXPECT_NEAR(value(curved, PS::kOverLifetimeColorOffset + sample.index * 3u), 1.0f - sample.at, 1e-5f) << sample.index;
    EXPECT_NEAR(value(curved, PS::kOverLifetimeColorOffset + sample.index * 3u + 1u), 0.5f, 1e-5f) << sample.index;
    EXPECT_EQ(value(curved, PS::kOverLifetimeVelocityOffset + sample.index), 1.0f) << "no usable point: flat";
  }
  for (uint32_t i = 0u; i < PS::kOverLifetimeRecordSize; ++i)
    EXPECT_EQ(value(plain, i), 1.0f) << i;
}

// An effect file with more members than their pools hold is refused whole with one line that
// says which and how many, before any member is asked of a full pool (no assertion); the effect
// after it still gets its members.
TEST_F(ParticleEffectFiles, ReliabilityAnEffectWithMoreMembersThanThePoolsHoldIsRefusedWhole)
{
  struct Case
  {
    const char* key;
    uint32_t inFile;
    const char* said;
  };
  // The numbers in the texts are the file's count and the size of the fixture's pool, so a change
  // to a pool's capacity has to be made here too. Nine vector fields against room for 8 is the
  // tightest case, one over.
  const Case cases[] = {
      {"Emitters", 100u, "it lists 100 Emitters, and the particle system has room for 16"},
      {"ForceFields", 20u, "it lists 20 ForceFields, and the particle system has room for 8"},
      {"VectorFields", 9u, "it lists 9 VectorFields, and the particle system has room for 8"},
  };
  TesselParticleTest::writeText(m_Root + "particle_effects/plain.effect.json", kSmokeEffect);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.key);
    std::string members;
    for (uint32_t i = 0u; i < c.inFile; ++i)
      members += std::string(i ? ", " : "") + "{ \"Name\": \"member_" + std::to_string(i) + "\" }";
    const std::string file = std::string("crowded_") + c.key + ".effect.json";
    TesselParticleTest::writeText(m_Root + "particle_effects/" + file,
                                  std::string("{ \"ParticleFX\": { \"") + c.key + "\": [ " + members + " ] } }");
    // The recorders are made anew in each round, so their counts start at zero and cover one load.
    LogRecorder log;
    Tessel::Renderer::Testing::LogCapture rendererLog;
    TesselEngineTest::AssertionRecorder assertions;
    ASSERT_TRUE(ParticleFX::load());
    EXPECT_EQ(log.count(("Loading of particle effect '" + file + "' failed: \n " + c.said).c_str()), 1u);
    EXPECT_FALSE(ParticleFX::Pool::findObjectByName(Name32(("crowded_" + std::string(c.key)).c_str()), false).valid());
    const Ref plain = ParticleFX::Pool::findObjectByName(Name32("plain"), false);
    ASSERT_TRUE(plain.valid());
    // If the refused file had filled the emitter pool up to its 16 places first, there would be no
    // room left for this emitter.
    EXPECT_EQ(ParticleFX::getEmitters(plain).size(), 1u);
    EXPECT_EQ(assertions.count(), 0u);
    for (const auto& line : rendererLog.lines())
      EXPECT_EQ(line.text.find("ASSERT HIT"), std::string::npos) << line.text;
    // The file is removed so that the next round's load meets its own crowded file and no earlier
    // one.
    std::filesystem::remove(m_Root + "particle_effects/" + file);
  }
}

namespace
{
using ReliabilityRound6EffectFiles = TesselParticleTest::DefinitionsFixture;
} // namespace

// An effect file that cannot be read is refused with the loader's own reason: one nested past
// the parser's bound says so (it said "Invalid value.", the error its cut text left), a damaged
// one names rapidjson's error; the effect is not made.
TEST_F(ReliabilityRound6EffectFiles, AnEffectFileThatCannotBeReadIsRefusedWithItsOwnReason)
{
  struct Case
  {
    const char* effect;
    std::string text;
    const char* said;
  };
  // The 300 brackets are all closed, so the first text is wrong in its depth alone. The expected
  // messages stop at "(at byte ", which leaves the position itself open.
  const Case cases[] = {
      {"deep", "{ \"ParticleFX\": " + std::string(300u, '[') + std::string(300u, ']') + " }", "nested deeper than 256 levels (at byte "},
      {"cut", "{ \"ParticleFX\": { \"Emitters\": [ 1, ", "Invalid value. (at byte "},
      {"comma", "{ \"ParticleFX\": { \"Emitters\": [ 1 2 ] } }", "Missing a comma or ']' after an array element. (at byte "},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.effect);
    const std::string file = std::string(c.effect) + ".effect.json";
    TesselParticleTest::writeText(m_Root + "particle_effects/" + file, c.text);
    LogRecorder log;
    ASSERT_TRUE(ParticleFX::load());
    EXPECT_EQ(log.count(("Loading of particle effect '" + file + "' failed: \n " + c.said).c_str()), 1u);
    EXPECT_FALSE(ParticleFX::Pool::findObjectByName(Name32(c.effect), false).valid());
    std::filesystem::remove(m_Root + "particle_effects/" + file);
  }
}
