/*
 * Checks the managers of emitters, force fields, vector fields and effects through three forms:
 * JSON descriptions, manager files on disk and binary pool images. Objects are made and changed
 * through the typed classes, sent through the type-erased ManagerInterface, and compared after
 * reading with text snapshots or getters. The pools behind the managers are shared static state,
 * so a test empties or alters a pool between writing and reading to prove that the values came
 * from the stored form. The refusal tests work the other way round: an object is put in the pool
 * first and must survive a load that answers false.
 */
#include "TesselParticleTestSupport.h"

#include "TesselFoundationBinaryArchive.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselParticleSystemEmitter.h"
#include "TesselParticleSystemForceField.h"
#include "TesselParticleSystemParticleFX.h"
#include "TesselParticleSystemVectorField.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstring>
#include <map>

namespace PS = Tessel::ParticleSystem;
namespace TF = Tessel::Foundation;
using TF::Name32;
using TF::Ref;

namespace
{
using ParticleManagerFiles = TesselParticleTest::DefinitionsFixture;
using ParticleManagerDescriptions = TesselParticleTest::DefinitionsFixture;
using ParticleManagerBinaryImages = TesselParticleTest::DefinitionsFixture;

// The parse result is not examined here, so callers pass literals that are valid JSON. Strings are
// copied into the document, which therefore does not depend on p_Text afterwards.
rapidjson::Document parse(const char* p_Text)
{
  rapidjson::Document document;
  document.Parse(p_Text);
  return document;
}

// Writes compact JSON with the members in document order, so two objects with the same members in
// a different order give different texts.
std::string toText(const rapidjson::Value& p_Value)
{
  rapidjson::StringBuffer buffer;
  rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
  p_Value.Accept(writer);
  return buffer.GetString();
}

// Walks the members instead of looking them up, which keeps document order and shows a repeated
// name twice. The name-list test below depends on that. p_Object must be a JSON object.
std::vector<std::string> memberNames(const rapidjson::Value& p_Object)
{
  std::vector<std::string> names;
  for (auto it = p_Object.MemberBegin(); it != p_Object.MemberEnd(); ++it)
    names.push_back(it->name.GetString());
  return names;
}
} // namespace

// In the column form a type is one object whose members are arrays, and entry i of every array
// belongs to object i.
TEST_F(ParticleManagerDescriptions, ColumnFormOfThreeEmitters)
{
  const Ref a = PS::Emitter::create(Name32("a"));
  PS::Emitter::create(Name32("b"));
  PS::Emitter::create(Name32("c"));
  PS::Emitter::setEmitterType(a, 3u);
  rapidjson::Document document(rapidjson::kObjectType);
  PS::Emitter::getManagerInterface().serializeAllObjectsToJson(document, 0x0Du);
  const rapidjson::Value& type = document["Emitter"];
  const std::vector<std::string> names = memberNames(type);
  // Two leading members and 96 properties make 98. The check is fatal because names[0] and
  // names[1] are read straight after it and would be out of range on an empty list.
  ASSERT_EQ(names.size(), 2u + 96u);
  EXPECT_EQ(names[0], "UniqueId");
  EXPECT_EQ(names[1], "Name");
  EXPECT_FALSE(type.HasMember("Ref"));
  // Three emitters give three entries per column, in creation order: the first one made was set to
  // type 3, so entry 0 must show it.
  EXPECT_EQ(type["Name"].Size(), 3u);
  EXPECT_EQ(type["Radius"].Size(), 3u);
  // Enumerations are written as their numbers.
  EXPECT_EQ(type["EmitterType"][0].GetUint(), 3u);
  // A vector property nests one level deeper: the column holds one array of components per object.
  EXPECT_TRUE(type["BoxMax"][0].IsArray());
}

namespace
{
// One row of the round-trip table. The functions are plain pointers, so rows of different types
// share one test body.
struct RoundTripCase
{
  // Used twice: as the key that finds the manager and as the member name under which the column
  // document stores the type.
  const char* type;
  // The returned order matters, because the values read back are compared position by position.
  PS::RefList (*create)();
  // Zero skips the count check, which would otherwise dereference a property container that may be
  // null.
  uint32_t propertyCount;
};

// Covers a colour, a quaternion, flags and a name. The quaternion has unit length (4 x 0.25 = 1),
// so normalising it would not alter the comparison.
PS::RefList createEmitters()
{
  const Ref a = PS::Emitter::create(Name32("spark"));
  PS::Emitter::setTint(a, Tessel::Math2::Color{0.5f, 0.25f, 1.0f, 1.0f});
  PS::Emitter::setLocalOrientation(a, glm::quat(0.5f, 0.5f, 0.5f, 0.5f));
  PS::Emitter::setEmissionFlags(a, 3u);
  // This name is made from a number instead of a text, so the round trip also has to carry a name
  // for which no string was given here.
  PS::Emitter::setBurstSoundEventName(a, Name32(0x12345678u));
  // A sprite emitter's model follows its style; reading the style back sets it again.
  const Ref b = PS::Emitter::create(Name32("smoke"));
  // Both styles are set before the snapshot is taken, so the model that follows from the style is
  // already among the expected values.
  PS::Emitter::setRenderStyle(a, 1u);
  PS::Emitter::setRenderStyle(b, 1u);
  return {a, b};
}

PS::RefList createForceFields()
{
  const Ref a = PS::ForceField::create(Name32("push"));
  PS::ForceField::setForceFactor(a, 3.5f);
  PS::ForceField::setParticlesFlagsToSet(a, 1u);
  PS::ForceField::setForceFieldEnabled(a, false);
  return {a};
}

// One changed object and one left at its defaults: a reader that put a value in the wrong row
// would make the two differ from the snapshot.
PS::RefList createVectorFields()
{
  const Ref a = PS::VectorField::create(Name32("flow"));
  PS::VectorField::setVolumeTextureName(a, Name32("noise"));
  PS::VectorField::setMotionFieldEnabled(a, true);
  return {a, PS::VectorField::create(Name32("calm"))};
}

// No property is set, so the name is what this row chiefly tests.
PS::RefList createEffects()
{
  const Ref fx = PS::ParticleFX::create(Name32("fire"));
  return {fx};
}

// A property added to or removed from one of the first three types changes its count here; for
// emitters the 96 also appears in the column test and in the name-list test.
const RoundTripCase kRoundTripCases[] = {
    {"Emitter", &createEmitters, 96u},
    {"ForceField", &createForceFields, 13u},
    {"VectorField", &createVectorFields, 16u},
    {"ParticleFX", &createEffects, 0u},
};

// The registry answers a pointer that is dereferenced at once, so p_Type must name a registered
// manager.
TF::ManagerInterface& managerOf(const char* p_Type)
{
  return *TF::ManagerInterfaceRegistry::findManagerInterface(TF::IndexedName(p_Type));
}

// The values of every property of the objects, as text.
std::vector<std::string> valuesOf(TF::ManagerInterface& p_Manager, const PS::RefList& p_Refs)
{
  std::vector<std::string> values;
  for (const Ref& ref : p_Refs)
  {
    // The name goes in first, so an object whose type has no properties still adds one value to
    // compare.
    values.push_back(Name32(ref.name()).getString().c_str());
    const auto* properties = p_Manager.getPropertyContainer();
    if (properties == nullptr)
      continue;
    // Keyed by name hash, so the order of the result does not depend on how the property container
    // iterates, and snapshots taken before and after a rebuild line up.
    std::map<uint32_t, std::string> sorted;
    for (const auto& [name, property] : *properties)
    {
      // Derived values follow their inputs as a reader sets them.
      if (name == Name32("BoundingSphereRadiusDefault") || name == Name32("PoolSize"))
        continue;
      TF::Variant value;
      property->get(ref.toVoidPtr(), value);
      // The document is both the target and the owner of the allocator, so the JSON value lives as
      // long as it is needed for the text below.
      rapidjson::Document json;
      TF::JsonUtil::toJsonValue(json.GetAllocator(), value, json);
      sorted[name.getHash()] = toText(json);
    }
    for (const auto& entry : sorted)
      values.push_back(entry.second);
  }
  return values;
}
// The fatal size check leaves this helper, not the calling test. It keeps p_Written[i] in range
// when fewer values were expected than were read.
void expectSameValues(const std::vector<std::string>& p_Read, const std::vector<std::string>& p_Written)
{
  ASSERT_EQ(p_Read.size(), p_Written.size());
  for (size_t i = 0u; i < p_Read.size(); ++i)
    EXPECT_EQ(p_Read[i], p_Written[i]) << "value " << i;
}
} // namespace

// Both forms are written while the original objects live; the pool is then emptied before each
// rebuild, so neither reader can find an original or an object left by the other.
TEST_F(ParticleManagerDescriptions, ColumnAndObjectFormsRoundTripForEveryType)
{
  for (const RoundTripCase& testCase : kRoundTripCases)
  {
    SCOPED_TRACE(testCase.type);
    TF::ManagerInterface& manager = managerOf(testCase.type);
    const PS::RefList refs = testCase.create();
    // Has to run before destroyAllObjects, since the Refs no longer name live objects after it.
    const std::vector<std::string> before = valuesOf(manager, refs);
    rapidjson::Document column(rapidjson::kObjectType);
    manager.serializeObjectsToJson(refs, column, 0x1Du);
    TF::ManagerInterface::DocumentVector objects;
    // Gives one document per object, unlike the single document of the column form, hence the size
    // check against refs.
    manager.writeObjectDescriptions(refs, objects, 0x07u);
    ASSERT_EQ(objects.size(), refs.size());

    manager.destroyAllObjects();
    const TF::RefVector fromColumns = manager.createRefsFromDescription(column, 0u);
    expectSameValues(valuesOf(manager, fromColumns), before);
    // The member may be absent; when it is written, it must be an empty array.
    if (column[testCase.type].HasMember("Functions"))
    {
      EXPECT_EQ(column[testCase.type]["Functions"].Size(), 0u);
    }

    manager.destroyAllObjects();
    PS::RefList fromObjects;
    for (const auto& object : objects)
      fromObjects.push_back(manager.createRefFromDescription(*object));
    expectSameValues(valuesOf(manager, fromObjects), before);
    if (testCase.propertyCount > 0u)
    {
      EXPECT_EQ(manager.getPropertyContainer()->size(), testCase.propertyCount);
    }
  }
}

// Goes through the tolerance of the readers step by step. The steps build on each other: the
// objects X, P and Q made first are counted, updated and renamed further down.
TEST_F(ParticleManagerDescriptions, ReadersTakeSingleValuesReuseByRefAndIgnoreUnknownKeys)
{
  TF::ManagerInterface& forceFields = PS::ForceField::getManagerInterface();
  // Mixes a one-entry array with a bare number and an unknown key. One object must result, with
  // ForceFactor taken from the bare 3.5 and the unmentioned NoiseIntensity at its default of 10.
  rapidjson::Document single = parse(R"({"ForceField": {"Name": ["X"], "ForceFactor": 3.5, "Unknown": 1}})");
  const TF::RefVector x = forceFields.createRefsFromDescription(single, 0u);
  ASSERT_EQ(x.size(), 1u);
  EXPECT_EQ(PS::ForceField::getForceFactor(x[0]), 3.5f);
  EXPECT_EQ(PS::ForceField::getNoiseIntensity(x[0]), 10.0f);

  rapidjson::Document positions = parse(R"({"ForceField": {"Name": ["P", "Q"], "LocalPosition": [[1, 2, 3], [4, 5, 6]]}})");
  const TF::RefVector pq = forceFields.createRefsFromDescription(positions, 0u);
  ASSERT_EQ(pq.size(), 2u);
  EXPECT_EQ(PS::ForceField::getLocalPosition(pq[1]), glm::vec3(4.0f, 5.0f, 6.0f));
  // Three bare numbers are one vector for one object here, not three rows. An update names its
  // targets by Ref, so the description needs no "Name".
  rapidjson::Document one = parse(R"({"ForceField": {"LocalPosition": [7, 8, 9]}})");
  forceFields.updateRefsFromDescription({pq[0]}, one);
  EXPECT_EQ(PS::ForceField::getLocalPosition(pq[0]), glm::vec3(7.0f, 8.0f, 9.0f));

  // Reuse by Ref: a live Ref is taken as it is; without flag 2 a second object of the name.
  const std::string reuse = R"({"ForceField": {"Ref": [)" + std::to_string(x[0].getValue()) + R"(], "Name": ["X"]}})";
  rapidjson::Document reuseDocument = parse(reuse.c_str());
  EXPECT_EQ(forceFields.createRefsFromDescription(reuseDocument, 2u), TF::RefVector{x[0]});
  // Still X, P and Q, so flag 2 made nothing new. The same document read with flags 0 then adds a
  // second X and brings the count to 4.
  EXPECT_EQ(forceFields.getActiveObjectCount(), 3u);
  forceFields.createRefsFromDescription(reuseDocument, 0u);
  EXPECT_EQ(forceFields.getActiveObjectCount(), 4u);

  // A rename and a value applied to one object in the same description.
  rapidjson::Document rename = parse(R"({"ForceField": {"Name": "B", "NoiseIntensity": 4}})");
  forceFields.updateRefsFromDescription({x[0]}, rename);
  // Finding the object under its new name proves the rename, and reading NoiseIntensity through
  // that Ref proves that the rename did not stop the other value from being applied.
  const Ref b = forceFields.findObjectByName(Name32("B"));
  ASSERT_TRUE(b.valid());
  EXPECT_EQ(PS::ForceField::getNoiseIntensity(b), 4.0f);

  // The object reader: unnamed objects take the type name; the manager never applies ids.
  rapidjson::Document object = parse(R"({"Emitter": {"Radius": 2.0, "UniqueId": 77}})");
  const Ref emitter = PS::Emitter::getManagerInterface().createRefFromDescription(object);
  EXPECT_EQ(emitter.name(), Name32("Emitter"));
  EXPECT_EQ(PS::Emitter::getRadius(emitter), 2.0f);
  EXPECT_NE(PS::Emitter::Pool::getUniqueId(emitter), 77u);
  // The document has no member for the emitter type, so the reader answers the invalid Ref and
  // does not make a default object.
  rapidjson::Document other = parse(R"({"Nothing": {}})");
  EXPECT_EQ(PS::Emitter::getManagerInterface().createRefFromDescription(other), Ref::Invalid);

  // Created just before the failing call, so the recorded list holds the message of that call
  // alone. A missing "Name" column yields no objects and exactly one assertion.
  TesselEngineTest::AssertionRecorder recorder;
  rapidjson::Document noNames = parse(R"({"ForceField": {"ForceFactor": [1]}})");
  EXPECT_TRUE(forceFields.createRefsFromDescription(noNames, 0u).empty());
  EXPECT_EQ(recorder.messages(), std::vector<std::string>{"'Name' array not found."});
}

// The metadata document is global and consulted while writing, so the same emitter is written once
// with an override for "Tint" and once without.
TEST_F(ParticleManagerDescriptions, ObjectWriterHonoursThePropertyMetadata)
{
  const Ref ref = PS::Emitter::create(Name32("meta"));
  rapidjson::Document& metaData = TF::Globals::getPropertyMetaData();
  metaData.Parse(R"({"Emitter": {"Properties": {"Tint": {"WritePropertyToJson": false}}}})");
  rapidjson::Document withoutTint(rapidjson::kObjectType);
  PS::Emitter::getManagerInterface().writeObjectDescription(ref, withoutTint, withoutTint.GetAllocator(), 0x07u);
  // Back to an empty object, so the override does not reach the second write.
  metaData.SetObject();
  rapidjson::Document withTint(rapidjson::kObjectType);
  PS::Emitter::getManagerInterface().writeObjectDescription(ref, withTint, withTint.GetAllocator(), 0x07u);
  EXPECT_FALSE(withoutTint["Emitter"].HasMember("Tint"));
  EXPECT_TRUE(withTint["Emitter"].HasMember("Tint"));
  EXPECT_EQ(memberNames(withTint["Emitter"])[0], "Name");
}

// Editor descriptions are merged into an existing document, while name lists are appended; the two
// halves of the test pin down this difference.
TEST_F(ParticleManagerDescriptions, EditorDescriptionAndNameLists)
{
  rapidjson::Document document = parse(R"({"Emitter": {"Properties": {"EmitterType": {"Editor": "Custom",
      "EnumeratedNames": ["old"]}}}})");
  PS::Emitter::getManagerInterface().writeEditorDescription(document);
  const std::string once = toText(document);
  // Writing into its own output must change nothing. Comparing the texts would also reveal a
  // member that was added twice.
  PS::Emitter::getManagerInterface().writeEditorDescription(document);
  EXPECT_EQ(toText(document), once);
  const rapidjson::Value& type = document["Emitter"]["Properties"]["EmitterType"];
  // The merge keeps the "Editor" already present but replaces the name list: the single "old"
  // entry gives way to 14 names.
  EXPECT_STREQ(type["Editor"].GetString(), "Custom");
  EXPECT_EQ(type["EnumeratedNames"].Size(), 14u);
  EXPECT_STREQ(type["Type"].GetString(), "UChar");
  EXPECT_STREQ(document["Emitter"]["Properties"]["Name"]["Type"].GetString(), "Name32");

  rapidjson::Document forceFields(rapidjson::kObjectType);
  PS::ForceField::getManagerInterface().writeEditorDescription(forceFields);
  uint32_t comboBoxes = 0u;
  const rapidjson::Value& fieldProperties = forceFields["ForceField"]["Properties"];
  for (auto it = fieldProperties.MemberBegin(); it != fieldProperties.MemberEnd(); ++it)
    comboBoxes += it->value.HasMember("Editor") ? 1u : 0u;
  EXPECT_EQ(comboBoxes, 2u);

  rapidjson::Document names;
  PS::Emitter::getManagerInterface().writePropertyNamesToJson(Ref::Invalid, names);
  // The repeated call is deliberate: it adds a second "Properties" member instead of replacing the
  // first, as the member list below expects.
  PS::Emitter::getManagerInterface().writePropertyNamesToJson(Ref::Invalid, names);
  PS::Emitter::getManagerInterface().writeFunctionNamesToJson(Ref::Invalid, names);
  EXPECT_EQ(memberNames(names["Emitter"]), (std::vector<std::string>{"Properties", "Properties", "Functions"}));
  // A lookup by name finds the first of the two equal members, so this is the size of one list and
  // not of both.
  EXPECT_EQ(names["Emitter"]["Properties"].Size(), 96u);
  EXPECT_EQ(names["Emitter"]["Functions"].Size(), 0u);
}

// Saves three emitters, makes two backups, then fills the pool with extra objects and loads the
// file again.
TEST_F(ParticleManagerFiles, SaveBackupAndLoad)
{
  TF::ManagerInterface& emitters = PS::Emitter::getManagerInterface();
  const Ref a = PS::Emitter::create(Name32("a"));
  PS::Emitter::create(Name32("b"));
  PS::Emitter::create(Name32("c"));
  PS::Emitter::setRadius(a, 7.0f);
  const uint64_t id = PS::Emitter::Pool::getUniqueId(a);
  std::filesystem::create_directories(m_Root + "mgr");
  ASSERT_TRUE(emitters.save(0u, nullptr));
  const std::string managerFile = m_Root + "mgr/EmitterManager.json";
  const std::string saved = TesselParticleTest::readText(managerFile);
  ASSERT_TRUE(emitters.save(1u, nullptr));
  ASSERT_TRUE(emitters.save(1u, nullptr));
  // Saving with 1 must leave the manager file itself as the plain save wrote it.
  EXPECT_EQ(TesselParticleTest::readText(managerFile), saved);
  uint32_t backups = 0u;
  for (const auto& entry : std::filesystem::directory_iterator(m_Root + "internal/backup"))
  {
    const std::string name = entry.path().filename().string();
    // A result of 0 means that the file name starts with the prefix. What follows the prefix must
    // differ between the two saves, or the second backup would replace the first and the count
    // would be 1.
    EXPECT_EQ(name.rfind("EmitterManager.", 0u), 0u);
    EXPECT_EQ(TesselParticleTest::readText(entry.path().string()), saved);
    ++backups;
  }
  EXPECT_EQ(backups, 2u);

  // Brings the pool to 8 objects, so the count of 3 after loading shows that load replaces the
  // contents and does not add to them.
  for (uint32_t i = 0u; i < 5u; ++i)
    PS::Emitter::create(Name32());
  ASSERT_TRUE(emitters.load(nullptr, nullptr));
  ASSERT_EQ(emitters.getActiveObjectCount(), 3u);
  const Ref loaded = emitters.findObjectByName(Name32("a"));
  EXPECT_EQ(loaded.index(), 0u);
  // Loading a manager file restores the stored unique id, unlike createRefFromDescription, which
  // ignores one.
  EXPECT_EQ(PS::Emitter::Pool::getUniqueId(loaded), id);
  EXPECT_EQ(PS::Emitter::getRadius(loaded), 7.0f);
}

namespace
{
// One input that load must refuse. Null content means that no file is written for the row.
struct RefusedManagerFile
{
  const char* name;
  const char* content;
};

// The oversized row lists nine names for a force-field pool with room for eight.
const RefusedManagerFile kRefusedManagerFiles[] = {
    {"missing", nullptr},
    {"not JSON", "{ \"ForceField\": [ "},
    {"no Name array", R"({"ForceField": {"ForceFactor": [1.0]}})"},
    {"more objects than capacity", R"({"ForceField": {"Name": ["a","b","c","d","e","f","g","h","i"]}})"},
    {"no objects", R"({"ForceField": {"Name": []}})"},
};
} // namespace

// A refused load reports through its return value alone: the recorder must stay empty even for the
// file without names, although the description reader asserts on such input.
TEST_F(ParticleManagerFiles, RefusedFilesLeaveThePoolAsItWas)
{
  TF::ManagerInterface& forceFields = PS::ForceField::getManagerInterface();
  const std::string path = m_Root + "mgr/ForceFieldManager.json";
  for (const RefusedManagerFile& testCase : kRefusedManagerFiles)
  {
    SCOPED_TRACE(testCase.name);
    // Clears the file of the preceding row; otherwise the rows without content would load whatever
    // lay there.
    std::filesystem::remove(path);
    if (testCase.content != nullptr)
      TesselParticleTest::writeText(path, testCase.content);
    forceFields.destroyAllObjects();
    const Ref kept = PS::ForceField::create(Name32("kept"));
    TesselEngineTest::AssertionRecorder recorder;
    EXPECT_FALSE(forceFields.load(nullptr, nullptr));
    EXPECT_EQ(recorder.count(), 0u);
    // The empty list is refused as well, but the test leaves open what happens to the kept object
    // in that case.
    if (std::string(testCase.name) != "no objects")
    {
      EXPECT_TRUE(PS::ForceField::Pool::isAlive(kept));
    }
  }
}

// A reload whose manager file has gone must not drop the definitions the effects on screen use:
// the load answers false and both pools keep what they held.
using PartLetterManagerFiles = TesselParticleTest::DefinitionsFixture;

TEST_F(PartLetterManagerFiles, AMissingFileAnswersFalseAndKeepsTheLoadedDefinitions)
{
  // Pairs the type-erased manager with the typed calls it does not offer, so one loop serves both
  // pools.
  struct Pool
  {
    const char* file;
    TF::ManagerInterface& manager;
    Ref (*create)(Name32);
    bool (*isAlive)(Ref);
  };
  const Pool pools[] = {
      {"EmitterManager.json", PS::Emitter::getManagerInterface(),
       [](Name32 p_Name) { return PS::Emitter::create(p_Name); },
       [](Ref p_Ref) { return PS::Emitter::Pool::isAlive(p_Ref); }},
      {"ForceFieldManager.json", PS::ForceField::getManagerInterface(),
       [](Name32 p_Name) { return PS::ForceField::create(p_Name); },
       [](Ref p_Ref) { return PS::ForceField::Pool::isAlive(p_Ref); }},
  };
  for (const Pool& pool : pools)
  {
    SCOPED_TRACE(pool.file);
    std::filesystem::remove(m_Root + "mgr/" + pool.file);
    pool.manager.destroyAllObjects();
    const Ref kept = pool.create(Name32("kept"));
    TesselEngineTest::AssertionRecorder recorder;
    EXPECT_FALSE(pool.manager.load(nullptr, nullptr));
    EXPECT_EQ(recorder.count(), 0u);
    EXPECT_TRUE(pool.isAlive(kept));
    EXPECT_EQ(pool.manager.getActiveObjectCount(), 1u);
    // The same Ref must come back, which rules out a pool that was emptied and filled with an
    // equal object.
    EXPECT_EQ(pool.manager.findObjectByName(Name32("kept")), kept);
  }
}

TEST_F(ParticleManagerBinaryImages, WriteAndReadBackRestoreThePool)
{
  TF::ManagerInterface& emitters = PS::Emitter::getManagerInterface();
  const Ref a = PS::Emitter::create(Name32("a"));
  const Ref b = PS::Emitter::create(Name32("b"));
  const Ref c = PS::Emitter::create(Name32("c"));
  PS::Emitter::setRadius(c, 9.0f);
  // Frees slot 0 and leaves b and c in slots 1 and 2, so the image has to carry a gap as well as
  // live objects.
  PS::Emitter::destroy(a);
  const uint64_t idC = PS::Emitter::Pool::getUniqueId(c);
  TF::BinaryArchive writer;
  ASSERT_TRUE(emitters.serialize(writer));
  // 20 header bytes, one free index of 4, 16 records of 518 and 16 Refs of 8 give 8440 bytes.
  // Records and Refs are written for the full capacity, not just for the two live objects.
  EXPECT_EQ(writer.getData().size(), 20u + 4u + 16u * 518u + 16u * 8u);

  // From here the pool is made to differ from the image in a value, a missing object and an extra
  // one, so each kind of restoration can be seen.
  PS::Emitter::setRadius(c, 1.0f);
  PS::Emitter::destroy(b);
  const Ref d = PS::Emitter::create(Name32("d"));
  TF::BinaryArchive reader(writer.getData().data(), writer.getData().size());
  ASSERT_TRUE(emitters.serialize(reader));
  // The old Ref of a destroyed object is valid again, so the image restores the identity of a slot
  // and not just its values.
  EXPECT_TRUE(PS::Emitter::Pool::isAlive(b));
  EXPECT_TRUE(PS::Emitter::Pool::isAlive(c));
  EXPECT_FALSE(PS::Emitter::Pool::isAlive(d));
  EXPECT_EQ(PS::Emitter::getRadius(c), 9.0f);
  EXPECT_EQ(TF::Globals::findUniqueId(idC), c);
  // Three slots had been handed out when the image was written, and slot 0 was the free one; both
  // must return, or later creations would pick the wrong slot.
  EXPECT_EQ(PS::Emitter::Pool::ms_IndexCounter, 3u);
  ASSERT_EQ(PS::Emitter::Pool::ms_FreeIndices->size(), 1u);
  EXPECT_EQ(PS::Emitter::Pool::ms_FreeIndices->front(), 0u);
  // Effects keep their members in lists: their pool has no binary image.
  EXPECT_FALSE(PS::ParticleFX::getManagerInterface().isBinarySerializable());
}

namespace
{
struct RefusedImage
{
  const char* name;
  // Changes a copy of a valid image of the force-field pool (capacity 8, record size 91).
  void (*damage)(std::vector<uint8_t>& p_Bytes);
};

// Copies the bytes, so p_Offset needs no alignment. The four bytes from p_Offset on must lie
// inside p_Bytes.
void putU32(std::vector<uint8_t>& p_Bytes, size_t p_Offset, uint32_t p_Value)
{
  std::memcpy(p_Bytes.data() + p_Offset, &p_Value, 4u);
}

// The header words changed here are the count at byte 0, record size at 4, capacity at 8 and
// free-queue length at 16. The Refs fill the last 8 x 8 = 64 bytes, so the final row overwrites
// the first Ref, that of slot 0, with index 5.
const RefusedImage kRefusedImages[] = {
    {"record size", [](std::vector<uint8_t>& p_Bytes) { putU32(p_Bytes, 4u, 90u); }},
    {"capacity", [](std::vector<uint8_t>& p_Bytes) { putU32(p_Bytes, 8u, 9u); }},
    {"count beyond capacity", [](std::vector<uint8_t>& p_Bytes) { putU32(p_Bytes, 0u, 9u); }},
    {"queue beyond capacity", [](std::vector<uint8_t>& p_Bytes) { putU32(p_Bytes, 16u, 0xFFFFFFFFu); }},
    {"truncated", [](std::vector<uint8_t>& p_Bytes) { p_Bytes.resize(p_Bytes.size() - 1u); }},
    {"empty", [](std::vector<uint8_t>& p_Bytes) { p_Bytes.clear(); }},
    {"active Ref of another slot", [](std::vector<uint8_t>& p_Bytes) { putU32(p_Bytes, p_Bytes.size() - 64u, 5u); }},
};
} // namespace

// The image holds two objects while the pool holds one with another force factor, so even a partly
// applied image would show in the count, the value or the index counter.
TEST_F(ParticleManagerBinaryImages, RefusedImagesLeaveThePoolUnchanged)
{
  TF::ManagerInterface& forceFields = PS::ForceField::getManagerInterface();
  PS::ForceField::create(Name32("one"));
  PS::ForceField::create(Name32("two"));
  TF::BinaryArchive writer;
  ASSERT_TRUE(forceFields.serialize(writer));
  PS::ForceField::Pool::destroyAllObjects();
  const Ref live = PS::ForceField::create(Name32("live"));
  PS::ForceField::setForceFactor(live, 2.0f);
  for (const RefusedImage& testCase : kRefusedImages)
  {
    SCOPED_TRACE(testCase.name);
    // A fresh copy per row keeps the damage from adding up, so each refusal has a single cause.
    std::vector<uint8_t> bytes = writer.getData();
    testCase.damage(bytes);
    TesselEngineTest::AssertionRecorder recorder;
    TF::BinaryArchive reader(bytes.data(), bytes.size());
    EXPECT_FALSE(forceFields.serialize(reader));
    EXPECT_EQ(forceFields.getActiveObjectCount(), 1u);
    EXPECT_TRUE(PS::ForceField::Pool::isAlive(live));
    EXPECT_EQ(PS::ForceField::getForceFactor(live), 2.0f);
    EXPECT_EQ(PS::ForceField::Pool::ms_IndexCounter, 1u);
  }
}
