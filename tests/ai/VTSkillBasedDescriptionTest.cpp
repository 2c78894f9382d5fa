// The skill-based behaviour's reflected description: property listing, defaults, text
// forms of the masks, the stored field order, the copies to and from descriptions and the
// camera settings data gives by their descriptions.

#include "VTAITestFixture.h"

#include "TesselCoreAIBehaviorLibrary.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSerializer.h"

namespace
{
using namespace VTAITest;
using Vantrel::SkillBasedAIBehaviorDesc;

// Returns the hashes in listing order. It asks the object anew on each call, because the listing
// depends on the object's current flags.
std::vector<uint32_t> listedKeys(const Object& p_Object)
{
  PropertyList list;
  p_Object.addPropertiesToList(list);
  std::vector<uint32_t> keys;
  for (const PropertyEntry& entry : list)
    keys.push_back(entry.property->getName().getHash());
  return keys;
}

TEST(VTSkillBasedDescription, PropertiesAreListedInOrderWithTrackingOnlyUnderItsFlag)
{
  const std::vector<uint32_t> kFirst16 = {0x90B8FD66u, 0x8AB785D6u, 0x038E162Du, 0x0396181Bu, 0x22C9F702u, 0x1718AE35u,
                                          0xF2A2DF4Du, 0x31F97B93u, 0x229DC75Du, 0x73208025u, 0xD345FEC4u, 0x417F1D5Eu,
                                          0x5655FDBAu, 0xE8BA54EAu, 0xB5A25DD1u, 0x15ADA600u};
  SkillTestBehavior behavior;
  EXPECT_EQ(listedKeys(behavior), kFirst16);
  // Setting the flag through its property changes the next listing.
  behavior.setPropertyValue(Name32(0x1718AE35u), "FollowTarget|TrackTargetDuringStrikeInterval");
  std::vector<uint32_t> all19 = kFirst16;
  // The three tracking keys come after the first sixteen, which keep their places, so 19 are
  // expected.
  all19.insert(all19.end(), {0x5CE3878Cu, 0x48FBE493u, 0x0A751F30u});
  EXPECT_EQ(listedKeys(behavior), all19);
}

TEST(VTSkillBasedDescription, MaskTextsAndDefaults)
{
  // A behaviour made without a description starts with its own defaults, which differ from those
  // of a description: see the follow speed of 350 below.
  SkillTestBehavior behavior;
  EXPECT_EQ(behavior.getFollowSpeed(), 450.0f);
  EXPECT_EQ(behavior.getPropertyValue(Name32(0x1718AE35u)), "FollowTarget");
  // Blanks around the bar are accepted, and the two names combine to 0x4 | 0x8 = 0xC. Setting the
  // text replaces the whole mask and does not add to it.
  behavior.setPropertyValue(Name32(0x1718AE35u), "FollowTarget | Ranged");
  EXPECT_EQ(behavior.getBehaviorFlags(), 0xCu);
  behavior.setPropertyValue(Name32(0x1718AE35u), "None");
  EXPECT_EQ(behavior.getBehaviorFlags(), 0u);
  behavior.setPropertyValue(Name32(0x1718AE35u), "TrackTargetDuringStrikeInterval");
  EXPECT_EQ(behavior.getPropertyValue(Name32(0x48FBE493u)), "Front|Back|Left|Right");

  SkillBasedAIBehaviorDesc desc;
  // Building from an untouched description takes over its 350 in place of the behaviour's 450, so
  // the two ways of construction are not interchangeable.
  SkillTestBehavior fromDesc(&desc);
  EXPECT_EQ(fromDesc.getFollowSpeed(), 350.0f);
  EXPECT_EQ(fromDesc.getBehaviorFlags(), 4u);
}

TEST(VTSkillBasedDescription, TrackingValuesReadAndSaveAsZeroWithoutTheFlag)
{
  SkillTestBehavior behavior;
  // The setters store their values even while the flag is off. Only reading and saving hide them,
  // which the second half of the test relies on.
  behavior.setTrackingDistance(500.0f);
  behavior.setTrackingSpeed(120.0f);
  behavior.setAllowedTrackingDirections(12u);
  EXPECT_EQ(behavior.getTrackingDistance(), 0.0f);
  EXPECT_EQ(behavior.getTrackingSpeed(), 0.0f);
  SkillBasedAIBehaviorDesc desc;
  EXPECT_TRUE(behavior.saveToDescription(desc));
  EXPECT_EQ(desc.TrackingDistance, 0.0f);
  EXPECT_EQ(desc.TrackingSpeed, 0.0f);
  // The direction mask is saved as it stands, unlike the distance and the speed.
  EXPECT_EQ(desc.AllowedTrackingDirections, 12u);

  // Turning the flag on brings back the stored 500 and 120. A description saved while it was off
  // holds zeros, so those two values do not survive saving and loading in that state.
  behavior.setBehaviorFlags(Vantrel::SkillBasedFlags::kTrackTargetDuringStrikeInterval);
  EXPECT_TRUE(behavior.saveToDescription(desc));
  EXPECT_EQ(desc.TrackingDistance, 500.0f);
  EXPECT_EQ(desc.TrackingSpeed, 120.0f);
}

// Reads values back one by one in the order the test expects them.
class FieldReader
{
public:
  // The bytes are copied, and m_Reader is built from the copy. Members are initialized in
  // declaration order, so m_Bytes has to stay declared before m_Reader.
  explicit FieldReader(const MemoryWriteSerializer& p_Written)
      : m_Bytes(p_Written.getData()), m_Reader(m_Bytes.data(), m_Bytes.size())
  {
  }
  float f32()
  {
    float value = 0.0f;
    m_Reader.serialize(value);
    return value;
  }
  uint32_t u32()
  {
    uint32_t value = 0u;
    m_Reader.serialize(value);
    return value;
  }
  uint8_t u8()
  {
    uint8_t value = 0u;
    m_Reader.serialize(value);
    return value;
  }
  // Gives the hash, so names can be compared with the plain numbers they were built from.
  uint32_t name()
  {
    Name32 value;
    m_Reader.serialize(value);
    return value.getHash();
  }
  // Catches both kinds of mismatch: a read past the end sets the failure, and a field the test did
  // not expect leaves bytes over.
  bool done() const { return !m_Reader.hasFailed() && m_Reader.getBytesLeft() == 0u; }

private:
  std::vector<uint8_t> m_Bytes;
  MemoryReadSerializer m_Reader;
};

TEST(VTSkillBasedDescription, BehaviourDescriptionIsStoredInItsOrderAndReadsBack)
{
  SkillBasedAIBehaviorDesc desc;
  desc.setTypeName(Name32(0x1234u));
  // These four are in stream order, in which the longest strike interval comes before the
  // shortest.
  const float values[] = {201.0f, 351.0f, 2.0f, 0.5f};
  desc.FollowDistance = values[0];
  desc.FollowSpeed = values[1];
  desc.StrikeIntervalMax = values[2];
  desc.StrikeIntervalMin = values[3];
  desc.DieActionSequenceName = Name32(0x11u);
  desc.TrackingDistance = 801.0f;
  desc.TrackingSpeed = 5.0f;
  desc.AllowedTrackingDirections = 9u;
  // The mask has to include the tracking flag. Without it the behaviour would save the tracking
  // distance and speed as zero, and the byte comparison at the end would fail.
  desc.BehaviorFlags = 0x805u;
  desc.DefensiveSkillThreshold = 0.1f;
  desc.DefensiveSkillProbabilityIncrease = 0.2f;
  desc.DefensiveSkillProbabilityMultiplier = 0.3f;
  desc.DefensiveSkillComboProbability = 0.4f;
  desc.SkillLineOfSightSideOffset = 0.5f;
  desc.FallbackBuffName = Name32(0x22u);
  desc.EvadeDecayDelay = 0.6f;
  desc.EvadeDecayMultiplier = 0.7f;
  desc.EvadeGainMultiplier = 0.8f;
  desc.TargetVisibilitySideOffset = 0.9f;
  // addElementDesc gives a general description, and the cast is right only for the element type of
  // this very array. The other arrays below need their own types.
  auto* skill = static_cast<Vantrel::AIBehaviorSkillEntryDesc*>(desc.SkillEntry.addElementDesc());
  skill->SkillName = Name32(0x33u);
  skill->SkillProbability = 2.5f;
  skill->ComboProbability = 0.25f;
  skill->MaxRepetitions = 3u;
  auto* transfer = static_cast<Vantrel::AIBehaviorDamageTransferEntryDesc*>(desc.DamageTransferEntry.addElementDesc());
  transfer->HitZone = 2u;
  transfer->TransferTargetName = Name32(0x44u);
  auto* special = static_cast<Vantrel::AIBehaviorSpecialHitEntryDesc*>(desc.SpecialHitEntry.addElementDesc());
  special->HitWeakpoints = 6u;
  special->HitZones = 1u;
  auto* camera = static_cast<Vantrel::CustomCameraSettingEntryDesc*>(desc.CustomCameraSettingEntry.addElementDesc());
  camera->CameraPropertyName = Name32(0x55u);
  // The value carries its type with it; the stream therefore holds a type name ahead of the
  // number.
  camera->Value = Tessel::Foundation::NonRTTIAny(42.5f, Name32::Blank);

  MemoryWriteSerializer writer;
  desc.serialize(writer);

  FieldReader read(writer);
  EXPECT_EQ(read.name(), 0x1234u);
  for (float value : values)
    EXPECT_EQ(read.f32(), value);
  EXPECT_EQ(read.name(), 0x11u);
  EXPECT_EQ(read.f32(), 801.0f); // tracking distance before the directions
  EXPECT_EQ(read.u32(), 9u);
  EXPECT_EQ(read.f32(), 5.0f);
  EXPECT_EQ(read.u32(), 0x805u);
  // The four defensive values and the skill's line of sight offset lie next to each other as plain
  // floats.
  for (float value : {0.1f, 0.2f, 0.3f, 0.4f, 0.5f})
    EXPECT_EQ(read.f32(), value);
  EXPECT_EQ(read.name(), 0x22u);
  for (float value : {0.6f, 0.7f, 0.8f, 0.9f})
    EXPECT_EQ(read.f32(), value);
  // Arrays: skill, defensive, damage transfer, special hit, camera.
  EXPECT_EQ(read.u32(), 1u);
  // One skill entry is a name, two floats and a single byte for the repetitions. Reading four
  // bytes there would shift everything after it.
  EXPECT_EQ(read.name(), 0x33u);
  EXPECT_EQ(read.f32(), 2.5f);
  EXPECT_EQ(read.f32(), 0.25f);
  EXPECT_EQ(read.u8(), 3u);
  // An empty array is stored as its count of zero and nothing more; this is the defensive one.
  EXPECT_EQ(read.u32(), 0u);
  EXPECT_EQ(read.u32(), 1u);
  // The hit zone takes one byte here, while the zones of the special hit below take four.
  EXPECT_EQ(read.u8(), 2u);
  EXPECT_EQ(read.name(), 0x44u);
  // The three floats up to the next count were not set above, so they show the defaults of a
  // damage transfer: 1, 0 and 0.
  EXPECT_EQ(read.f32(), 1.0f);
  EXPECT_EQ(read.f32(), 0.0f);
  EXPECT_EQ(read.f32(), 0.0f);
  EXPECT_EQ(read.u32(), 1u);
  // The weakpoints come before the zones, followed by two names that were left empty and are
  // stored as zero.
  EXPECT_EQ(read.u32(), 6u);
  EXPECT_EQ(read.u32(), 1u);
  EXPECT_EQ(read.name(), 0u);
  EXPECT_EQ(read.name(), 0u);
  EXPECT_EQ(read.u32(), 1u);
  // Two empty names and a time range of -1 to -1 are the camera setting's defaults; the name set
  // above comes only after them.
  EXPECT_EQ(read.name(), 0u);
  EXPECT_EQ(read.name(), 0u);
  EXPECT_EQ(read.f32(), -1.0f);
  EXPECT_EQ(read.f32(), -1.0f);
  EXPECT_EQ(read.name(), 0x55u);
  // The type name tells the reader how to interpret the bytes of the value that follows.
  EXPECT_EQ(read.name(), Name32("Float").getHash());
  EXPECT_EQ(read.f32(), 42.5f);
  // The last field is the interpolation time, at its default of 1.
  EXPECT_EQ(read.f32(), 1.0f);
  EXPECT_TRUE(read.done());

  // Read back into a fresh description, then through a behaviour and out again.
  MemoryReadSerializer reader(writer.getData().data(), writer.getData().size());
  SkillBasedAIBehaviorDesc loaded;
  loaded.serialize(reader);
  ASSERT_FALSE(reader.hasFailed());
  // The values pass through a behaviour on their way back, so a field missing from either copy
  // direction changes the second stream.
  SkillTestBehavior behavior(&loaded);
  SkillBasedAIBehaviorDesc saved;
  behavior.saveToDescription(saved);
  MemoryWriteSerializer again;
  // Set by hand to match the first stream, whose first word is this type name.
  saved.setTypeName(Name32(0x1234u));
  saved.serialize(again);
  EXPECT_EQ(again.getData(), writer.getData());
  const auto* entry = static_cast<const Vantrel::CustomCameraSettingEntry*>(behavior.CustomCameraSettingEntry.getElement(0u));
  ASSERT_NE(entry, nullptr);
  // A value of another type would give no float pointer, so this is asserted before the value is
  // read.
  ASSERT_NE(entry->Value.getPointer<float>(), nullptr);
  EXPECT_EQ(*entry->Value.getPointer<float>(), 42.5f);
}

TEST(VTSkillBasedDescription, ArraysAreListedInOrderOnlyTheCameraArrayWithOwner)
{
  SkillTestBehavior behavior;
  PropertyArrayList arrays;
  behavior.addPropertyArraysToList(arrays);
  // Asserted because the loop below reads five entries without looking at the size.
  ASSERT_EQ(arrays.size(), 5u);
  const uint32_t kKeys[] = {0xD82F6181u, 0x79984174u, 0x821257D8u, 0xA877E858u, 0xB5F97238u};
  for (size_t i = 0; i < 5u; ++i)
  {
    EXPECT_EQ(arrays[i].array->getName().getHash(), kKeys[i]);
    // Of the five arrays only the last has a non-zero data value; the other four must have zero.
    EXPECT_EQ(arrays[i].data != 0u, i == 4u);
  }
}

TEST(VTSkillBasedDescription, RenamingASkillEntryDropsItsCachedSkill)
{
  Skill cached(Name32("slash"));
  Vantrel::AIBehaviorSkillEntry entry;
  entry.setSkillName(Name32("slash"));
  // The cached skill is put in after the name, so that naming the entry cannot clear it.
  entry.skill = &cached;
  // Writing the name it already has is no change and keeps the cached skill. A different name has
  // to drop it, or the entry would go on using the old skill under the new name.
  entry.setPropertyValue(Name32(0xD10F685Cu), "slash");
  EXPECT_EQ(entry.skill, &cached);
  entry.setPropertyValue(Name32(0xD10F685Cu), "thrust");
  EXPECT_EQ(entry.skill, nullptr);
  EXPECT_EQ(entry.getSkillName(), Name32("thrust"));
}

// A camera setting's value is no reflected property: data gives it through the setting's
// description, a list of its values in their stored order, read whole or not at all.
TEST(VTSkillBasedDescription, DataGivesACameraSettingItsValueThroughItsDescription)
{
  // added is both the result expected from the call and the number of elements the behaviour holds
  // afterwards.
  struct Case
  {
    const char* what;
    const char* arrays;
    uint32_t added;
  };
  // A full list has eight values: the locked name, the skill name, two times, the property name,
  // the value's type, the value and the interpolation time. Seven or nine values are refused, and
  // so is the text "0.5" where a number belongs.
  const Case cases[] = {
      {"the whole description", R"({"CustomCameraSettingEntry": [{"description": ["boss_arm", "all", 0.5, -1.0, "DesiredDistance", "Float", 800.0, 0.3]}]})", 1u},
      {"a property beside it", R"({"CustomCameraSettingEntry": [{"description": ["boss_arm", "all", 0.5, -1.0, "DesiredDistance", "Float", 800.0, 0.3], "InterpolationTime": "0.6"}]})", 1u},
      {"a list that ends early", R"({"CustomCameraSettingEntry": [{"description": ["boss_arm", "all", 0.5, -1.0, "DesiredDistance", "Float", 800.0]}]})", 0u},
      {"a list with a value too many", R"({"CustomCameraSettingEntry": [{"description": ["boss_arm", "all", 0.5, -1.0, "DesiredDistance", "Float", 800.0, 0.3, 1]}]})", 0u},
      {"a text for a number", R"({"CustomCameraSettingEntry": [{"description": ["boss_arm", "all", "0.5", -1.0, "DesiredDistance", "Float", 800.0, 0.3]}]})", 0u},
      {"no list", R"({"CustomCameraSettingEntry": [{"description": "boss_arm"}]})", 0u},
      {"an element kind without a description", R"({"SkillEntry": [{"description": ["slash", 1.0, 0.0, 0.0, 0]}]})", 0u},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    SkillTestBehavior behavior;
    rapidjson::Document arrays;
    arrays.Parse(c.arrays);
    // Text that fails to parse could also add nothing, and the refusal cases would then pass for
    // the wrong reason.
    ASSERT_FALSE(arrays.HasParseError());
    EXPECT_EQ(AIBehaviorLibrary::addArrayElements(behavior, arrays, "the test behaviour", "test"), c.added);
    // Counting both arrays shows that a refused element is not left behind half filled, whichever
    // array it was meant for.
    EXPECT_EQ(behavior.CustomCameraSettingEntry.getElementsCount() + behavior.SkillEntry.getElementsCount(), c.added);
    if (c.added == 0u || behavior.CustomCameraSettingEntry.getElementsCount() == 0u)
      continue;
    const auto* entry = static_cast<const Vantrel::CustomCameraSettingEntry*>(behavior.CustomCameraSettingEntry.getElement(0u));
    EXPECT_EQ(entry->LockedNameAsChild, Name32("boss_arm"));
    EXPECT_EQ(entry->SkillName.getHash(), 0x302FFAE1u);
    EXPECT_EQ(entry->SkillTimePosition, glm::vec2(0.5f, -1.0f));
    EXPECT_EQ(entry->CameraPropertyName, Name32("DesiredDistance"));
    // The type is asserted first, because the next check dereferences the float pointer.
    ASSERT_EQ(entry->Value.getTypeName(), Name32("Float"));
    EXPECT_FLOAT_EQ(*entry->Value.getPointer<float>(), 800.0f);
    // A property beside the description wins over the list: 0.6 replaces the 0.3 at its end.
    EXPECT_FLOAT_EQ(entry->InterpolationTime, std::string(c.what) == "a property beside it" ? 0.6f : 0.3f);
  }
}
} // namespace
