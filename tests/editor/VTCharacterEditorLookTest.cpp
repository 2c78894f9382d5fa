// The hero's look in the character editor: binding the editor to the player and the menu
// character, single options and whole head presets put onto the player's head, the current
// option test and the texture preload, checked on the head morph and its call transcript.
#include "VTCharacterEditorContext.h"
#include "VTCharacterEditorGameState.h"
#include "VTCharacterLookTables.h"
#include "VTCharacterEditorWorld.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreGameState.h"
#include "TesselCoreLog.h"
#include "TesselCoreMorphConfiguration.h"
#include "TesselCoreMorphMeshBuilder.h"
#include "TesselCoreMorphMeshComponent.h"
#include "TesselFoundationAssert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <rapidjson/document.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;
using Tessel::Foundation::StringVector;
using VTCharacterEditorTest::CharacterEditorWorld;
namespace Feature = Vantrel::CharacterEditorFeature;

// One list for the whole test program, created on first use. The handler is a plain function
// without a fixture to write to, so it needs a place that both sides can reach.
std::vector<std::string>& assertionMessages()
{
  static std::vector<std::string> s_Messages;
  return s_Messages;
}

// Records the message and returns, so the code under test carries on after the assertion. The
// tests rely on this to check that a refused call really leaves everything alone.
void collectAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  assertionMessages().push_back(p_Report.message);
}

// Has to give the same text as the transcript's entries, since the two are compared as strings:
// four numbers with single spaces between them.
String colourText(const glm::vec4& p_Colour)
{
  return StringUtil::toString(p_Colour.r) + " " + StringUtil::toString(p_Colour.g) + " " + StringUtil::toString(p_Colour.b) +
         " " + StringUtil::toString(p_Colour.a);
}

// These build the expected transcript lines. The type of the argument picks the form: a name, a
// number or a colour, which is why numbers are passed as floats such as 0.0f.
String call(const char* p_Operation) { return String("MorphMeshComponent::") + p_Operation; }
String call(const char* p_Operation, Name32 p_Name) { return call(p_Operation) + " " + p_Name.getString(); }
String call(const char* p_Operation, float p_Value) { return call(p_Operation) + " " + StringUtil::toString(p_Value); }
String call(const char* p_Operation, const glm::vec4& p_Colour) { return call(p_Operation) + " " + colourText(p_Colour); }

// The game with its player and menu character, the editor's context bound to them; the
// transcript, the default log's warnings and the fatal assertions are collected.
class CharacterLookHead : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Installed before the binding, so that assertions raised while binding are collected too. The
    // list is emptied because it still holds the messages of earlier tests.
    m_PreviousHandler = Tessel::Foundation::Assert::setFatalAssertionHandler(&collectAssertion);
    assertionMessages().clear();
    // The result is stored rather than checked here, and the binding test asserts it.
    m_Bound = Vantrel::bindCharacterContext(context(), m_World.module());
    // The context is a global, so the looks of an earlier test are still in it.
    for (Vantrel::CharacterLook& look : context().looks)
      look = Vantrel::CharacterLook();
    // Set after the binding, which reads the gender from the head's configuration and would
    // overwrite it.
    context().gender = 0u;
    // Keeps level 3 entries, the warnings, and drops the rest. The listener holds a pointer to the
    // fixture, so it must be removed before the fixture goes.
    m_PreviousListener = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      if (p_Entry.level == 3)
        m_Warnings.push_back(p_Entry.text);
    });
    // Switched on last, so the calls made while setting up do not appear in the transcript.
    CallTranscript::setEnabled(true);
  }
  // Gives back the previous listener and handler. Without this the log would go on calling into a
  // destroyed fixture.
  void TearDown() override
  {
    CallTranscript::setEnabled(false);
    LogManager::getDefaultLog()->setListener(m_PreviousListener);
    Tessel::Foundation::Assert::setFatalAssertionHandler(m_PreviousHandler);
  }

  static Vantrel::CharacterEditorContext& context() { return Vantrel::characterEditorContext; }
  // Resolved anew at each call from the context's gender. After a change of gender it returns the
  // other look, so the gender has to be set first.
  static Vantrel::CharacterLook& look() { return context().currentLook(); }
  // Valid only after a successful binding, since it follows the context's pointer without a check.
  MorphMeshComponent& head() { return *context().headMorph; }
  // The head morph's calls since the last take.
  static StringVector morphCalls()
  {
    // Taking the transcript also empties it, so a call whose result is ignored serves to throw
    // away what came before. Entries of other classes are dropped by their prefix.
    StringVector calls;
    for (const String& entry : CallTranscript::take())
    {
      if (entry.rfind("MorphMeshComponent::", 0) == 0)
        calls.push_back(entry);
    }
    return calls;
  }

  // As a member it is built before SetUp and destroyed after TearDown, so the binding always has a
  // game to point into.
  CharacterEditorWorld m_World;
  bool m_Bound = false;
  std::vector<String> m_Warnings;
  Log::Listener m_PreviousListener;
  Tessel::Foundation::Assert::FatalAssertionHandler m_PreviousHandler = nullptr;
};

TEST_F(CharacterLookHead, BindingTakesThePlayerAndTheMenuCharacterWithTheirHeadsAndTheEditorCamera)
{
  ASSERT_TRUE(m_Bound);
  GameObject* player = m_World.module().getPlayer();
  GameObject* menu = m_World.module().getPlayerInventoryObject();
  ASSERT_NE(player, nullptr);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(context().character, player);
  EXPECT_EQ(context().menuCharacter, menu);
  EXPECT_EQ(context().characterHead, player->getChildByName(Name32("head")));
  EXPECT_EQ(context().headMorph, player->getChildByName(Name32("head"))->findComponent<MorphMeshComponent>());
  EXPECT_EQ(context().menuHeadMorph, menu->getChildByName(Name32("head"))->findComponent<MorphMeshComponent>());
  // If both pointers led to one component, edits of the hero's head and of the menu character's
  // could not be told apart.
  EXPECT_NE(context().headMorph, context().menuHeadMorph);
  EXPECT_EQ(context().characterData.getLive(), player->findComponent<GenericDataComponent>());
  EXPECT_EQ(context().characterGear.getLive(), player->findComponent<CombatGearComponent>());
  ASSERT_NE(context().cameraRig, nullptr);
  EXPECT_EQ(context().cameraRig->getName(), Name32(0xE67610DCu));
  ASSERT_NE(context().camera, nullptr);
  EXPECT_EQ(context().camera->getName(), Name32(1096467034u));
  ASSERT_TRUE(m_World.module().getGlobalDataComponent().isValid());
  // Compares addresses: the context must point at the component's own container, because values
  // written into a copy would never reach the game.
  EXPECT_EQ(context().guiData, &m_World.module().getGlobalDataComponent().getLive()->getDataContainer());
  EXPECT_TRUE(assertionMessages().empty());
}

TEST_F(CharacterLookHead, BindingReadsTheGenderFromTheTemplateOfTheHeadsConfiguration)
{
  struct Case
  {
    Name32 configuration;
    uint8_t gender;
  };
  // Preset and editor configurations of both genders are covered. A name without a configuration
  // and a blank name both fall back to gender 0.
  const Case cases[] = {
      {Vantrel::kMalePresetHeadConfigurations[2], 0u}, {Vantrel::kFemalePresetHeadConfigurations[4], 1u},
      {Vantrel::kFemaleEditorHeadConfigurations[0], 1u},    {Vantrel::kMaleEditorHeadConfigurations[0], 0u},
      {Name32("no_such_configuration"), 0u},           {Name32::Blank, 0u},
  };
  for (const Case& c : cases)
  {
    // Starts from the opposite gender, so the binding has to write the value itself. If it left
    // the field alone, each row would fail.
    context().gender = 1u - c.gender;
    head().setBaseMorphMeshConfigurationName(c.configuration);
    // The binding succeeds even for the unknown and the blank name; an unreadable gender is no
    // reason to refuse.
    EXPECT_TRUE(Vantrel::bindCharacterContext(context(), m_World.module()));
    EXPECT_EQ(context().gender, c.gender) << c.configuration.getString();
  }
}

// The editor's base head configurations are the shipped data's: each one's template gives the
// head its gender.
class EditorLetterHeadConfigurations : public CharacterLookHead
{
};

TEST_F(EditorLetterHeadConfigurations, TheBaseConfigurationsOfBothGendersAreInTheMorphData)
{
  for (uint32_t i = 0u; i < 8u; ++i)
  {
    // The eight configurations of a gender have consecutive hashes, so the base plus i names one.
    // For i = 2 the male one is 0x11b093c8, the same value that nose option 2 puts on the head in
    // a later test.
    for (const auto& [configuration, gender] : {std::pair<Name32, uint8_t>{Name32(0x11b093c6u + i), 0u},
                                                 std::pair<Name32, uint8_t>{Name32(0xa7abc33fu + i), 1u}})
    {
      context().gender = 1u - gender;
      head().setBaseMorphMeshConfigurationName(configuration);
      EXPECT_TRUE(Vantrel::bindCharacterContext(context(), m_World.module()));
      EXPECT_EQ(context().gender, gender) << configuration.getString();
    }
  }
}

TEST_F(CharacterLookHead, APresetRebuildsTheHeadInOrderAndDerivesEveryOptionOfTheLook)
{
  using namespace Vantrel;
  // Four starting values with two purposes. The hair colour and the age have to be replaced by the
  // preset's, while the face preset and the edit mode belong to the caller and must survive.
  look().hairColor = 5u;
  look().ageIndex = 4u;
  look().facePreset = 3u;
  look().editMode = 2u;
  // Throws away earlier calls, so the comparison below starts with the preset's first one.
  morphCalls();
  setHeadPreset(0u, &head());

  // The hair model step colours the hair from the look, which still holds colour 5 at that moment.
  // The preset's own colour 9 comes later, and so the tint is expected twice.
  const glm::vec4& oldHair = kHairColors[5];
  const glm::vec4& hair = kHairColors[9];
  // The configuration is set and the attachments regenerated before any option goes on. The eight
  // shape features have no entry here: they are derived into the look without a morph call of
  // their own.
  const StringVector expected = {
      call("clearAttachmentMorphMeshList"),
      call("setBaseMorphMeshConfigurationNameNoGenerate", kMalePresetHeadConfigurations[0]),
      call("regenerateAllAttachmentMorphMeshes"),
      call("setHairModelName", kMalePresetHairModels[0]),
      call("setHairTint", oldHair),
      call("setHairAlbedoIntensity", oldHair.a),
      call("setFaceMaterial", kMaleFaceMaterialNames[0]),
      call("setMorphMeshDisplacementSkinny", 0.0f),
      call("setMorphMeshDisplacementFullness", 0.0f),
      call("clearAttachmentMorphMeshList"),
      call("clearAttachmentMorphMeshList"),
      call("addAttachmentMorphMesh", kMalePresetAttachments[0]),
      call("setMorphMeshAge", 0.0f),
      call("setMorphMeshDisplacementAge", 0.0f),
      call("setHairTint", hair),
      call("setHairAlbedoIntensity", hair.a),
      call("setSkinTint", kSkinColors[1]),
      call("setEyeTint", kEyeColors[3]),
      call("setEyebrowTint", hair),
  };
  // Compares the whole list, so an extra, missing or moved call fails as well as a wrong value.
  EXPECT_EQ(morphCalls(), expected);

  const CharacterLook& result = look();
  // In this preset feature k uses option k, so two features swapped by mistake would show.
  for (uint8_t k = 0u; k < 8u; ++k)
    EXPECT_EQ(result.shapeFeatures[k], k) << int(k);
  EXPECT_EQ(result.hairModel, 7u);
  EXPECT_EQ(result.skinMaterial, 0u);
  EXPECT_EQ(result.fullnessIndex, 3u);
  EXPECT_EQ(result.beardIndex, 1u);
  EXPECT_EQ(result.hairColor, 9u);
  EXPECT_EQ(result.skinColor, 1u);
  EXPECT_EQ(result.eyeColor, 3u);
  // Eyebrows have no colour table of their own. The index counts in the hair colours, and here it
  // equals the hair's 9.
  EXPECT_EQ(result.eyebrowColor, 9u);
  // The age option follows the age the preset shows.
  EXPECT_EQ(result.ageIndex, 0u);
  // The callers' fields stay.
  EXPECT_EQ(result.facePreset, 3u);
  EXPECT_EQ(result.editMode, 2u);
  // The beard wears the preset's hair colour and waits for its mesh.
  ASSERT_EQ(head().getAttachmentMorphMeshNameArray().size(), 1u);
  // The transcript above shows the beard being added before the preset's hair colour was set. The
  // new tint here proves that the later colour step reaches a beard already in place.
  EXPECT_EQ(head().getAttachmentMorphMeshNameArray()[0].getAttachmentTint(), hair);
  EXPECT_EQ(head().getAttachmentMorphMeshNameArray()[0].getRendererHandle(), 0xFFFEFFFFFFFFFFFFull);
  EXPECT_TRUE(m_Warnings.empty());
}

TEST_F(CharacterLookHead, EveryPresetOfEitherGenderMatchesItsOptionTablesWithoutAWarning)
{
  using namespace Vantrel;
  for (uint8_t gender = 0u; gender < 2u; ++gender)
  {
    for (uint8_t preset = 0u; preset < kHeadPresetCount; ++preset)
    {
      context().gender = gender;
      // A fresh look for each preset, because an index left by the previous one could hide a
      // lookup that found nothing.
      look() = CharacterLook();
      setHeadPreset(preset, &head());
      const bool female = gender == 1u;
      const CharacterLook& result = look();
      const auto& hairModels = female ? kFemaleHairModelNames : kMaleHairModelNames;
      SCOPED_TRACE(testing::Message() << "gender " << int(gender) << " preset " << int(preset));
      EXPECT_EQ(head().getBaseMorphMeshConfigurationName(),
                (female ? kFemalePresetHeadConfigurations : kMalePresetHeadConfigurations)[preset]);
      // Compares two truth values, so it fails both for a male preset with the female template and
      // for a female preset without it.
      EXPECT_EQ(head().getBaseMorphConfigurationTemplateName() == kFemaleTemplateName, female);
      // Goes back from the index stored in the look to the name in the option table, and this must
      // be the preset's own model. A wrong index cannot pass just because the head looks right.
      EXPECT_EQ(hairModels[result.hairModel], (female ? kFemalePresetHairModels : kMalePresetHairModels)[preset]);
      EXPECT_EQ(head().getHairModelName(), hairModels[result.hairModel]);
      EXPECT_EQ(head().getHairTint(), kHairColors[result.hairColor]);
      EXPECT_EQ(head().getSkinTint(), kSkinColors[result.skinColor]);
      EXPECT_EQ(head().getEyeTint(), kEyeColors[result.eyeColor]);
      EXPECT_EQ(head().getEyebrowTint(), kHairColors[result.eyebrowColor]);
      // The weight lookup searches the gender's own pair of tables.
      EXPECT_LT(result.fullnessIndex, (female ? kFemaleFullnessSteps : kMaleFullnessSteps).size());
      EXPECT_EQ(head().getMorphMeshDisplacementSkinny(),
                (female ? kFemaleSkinninessSteps : kMaleSkinninessSteps)[result.fullnessIndex]);
      // Must stop the test if the list is empty, since the next check reads its first element.
      ASSERT_EQ(head().getAttachmentMorphMeshNameArray().size(), 1u);
      EXPECT_EQ(head().getAttachmentMorphMeshNameArray()[0].getAttachmentName(),
                (female ? kFemalePresetAttachments : kMalePresetAttachments)[preset]);
      // Women's presets also wear an attachment, but it is not offered as a beard, so the beard
      // option stays at 0.
      if (female)
        EXPECT_EQ(result.beardIndex, 0u);
    }
  }
  // The warnings of all presets gather in this one list. The first one is printed on failure, and
  // the test for empty keeps front() off an empty list.
  EXPECT_TRUE(m_Warnings.empty()) << (m_Warnings.empty() ? "" : m_Warnings.front());
  EXPECT_TRUE(assertionMessages().empty());
}

TEST_F(CharacterLookHead, APresetValueNoTableHoldsIsWarnedAboutAndTakesTheFirstOption)
{
  using namespace Vantrel;
  // Preset 0's configuration with a shape blueprint and tints that no option offers.
  rapidjson::Document document;
  // Only the first blueprint is an option, the male base hash 0x11b093c6 plus 3. The second is an
  // unknown name and the other six are absent. The white eye tint is the one colour that a table
  // offers.
  document.Parse(R"({"configurations": [{"name": "0x8B0314E2", "template": "head_template_male",
      "blueprints": ["0x11B093C9", "no_such_blueprint"],
      "hairTint": [0.9, 0.1, 0.9, 1], "skinTint": [0.1, 0.9, 0.1, 1], "eyeTint": [1, 1, 1, 1],
      "eyebrowTint": [0.01, 0.5, 0.99, 1]}]})");
  // The shipped entry has to go first. The loader keeps the first declaration of a name, so this
  // one would otherwise be skipped.
  MorphConfigurationManager::getInstance()->clear();
  ASSERT_EQ(MorphConfigurationManager::getInstance()->load(document, "test"), 1u);
  // Colours other than 0, so that falling back to the first option can be told from leaving the
  // look untouched.
  look().hairColor = 4u;
  look().skinColor = 4u;
  setHeadPreset(0u, &head());

  // Blueprints 1 to 7 are unknown; the tint warning names the skin for every tint table.
  const std::vector<String> expected = {
      "Blueprint feature is not part of presets.",  "Blueprint feature is not part of presets.",
      "Blueprint feature is not part of presets.",  "Blueprint feature is not part of presets.",
      "Blueprint feature is not part of presets.",  "Blueprint feature is not part of presets.",
      "Blueprint feature is not part of presets.",  "Blueprint skin tint is not part of presets.",
      "Blueprint skin tint is not part of presets.", "Blueprint skin tint is not part of presets."};
  // Seven warnings for the shape features and three for the hair, skin and eyebrow tints. The eye
  // tint is found and adds none.
  EXPECT_EQ(m_Warnings, expected);
  EXPECT_EQ(look().shapeFeatures[0], 3u);
  EXPECT_EQ(look().shapeFeatures[1], 0u);
  EXPECT_EQ(look().hairColor, 0u);
  // The fallback is worn as well as stored: the head gets colour 0 and not the tint from the data,
  // so the look and the head agree.
  EXPECT_EQ(head().getHairTint(), kHairColors[0]);
  EXPECT_EQ(look().skinColor, 0u);
  // The rest of the preset is still applied: white is the first eye colour.
  EXPECT_EQ(look().eyeColor, 0u);
  EXPECT_EQ(look().eyebrowColor, 0u);
  EXPECT_EQ(head().getHairModelName(), kMalePresetHairModels[0]);
}

TEST_F(CharacterLookHead, APresetWithoutItsConfigurationOrHeadIsRefusedAndLeavesTheLook)
{
  using namespace Vantrel;
  look().hairColor = 4u;
  look().shapeFeatures[2] = 6u;
  const CharacterLook before = look();
  // The missing head is tried while the configurations are still loaded, and the missing
  // configuration with a valid head. Each call thus has one reason to be refused, and the messages
  // come in this order.
  setHeadPreset(0u, nullptr);
  MorphConfigurationManager::getInstance()->clear();
  setHeadPreset(1u, &head());
  EXPECT_EQ(assertionMessages(), (std::vector<std::string>{"MorphComponent not available",
                                                           "Morph configuration of the head preset is missing"}));
  // Compares the raw bytes, so a change in any field counts, not just in the two set above.
  EXPECT_EQ(std::memcmp(&look(), &before, sizeof(before)), 0);
  // Nothing was called on the head, so the refusal comes before the old attachments would be
  // cleared.
  EXPECT_TRUE(morphCalls().empty());
}

TEST_F(CharacterLookHead, EachFeatureStoresItsOptionAndDressesTheHeadFromTheGendersTable)
{
  using namespace Vantrel;
  using Check = std::function<void(const MorphMeshComponent&, const CharacterLook&)>;
  // The check receives the head that was dressed and the look that was stored, because an option
  // has to arrive in both.
  struct Case
  {
    Name32 feature;
    uint8_t option;
    uint8_t gender;
    Check check;
  };
  // Before each case the look has hair colour 2 and a beard.
  const glm::vec4& hair2 = kHairColors[2];
  const Case cases[] = {
      {Feature::kHair, 3u, 0u,
       [&](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.hairModel, 3u);
         EXPECT_EQ(m.getHairModelName(), kMaleHairModelNames[3]);
         EXPECT_EQ(m.getHairTint(), hair2);
         // The fourth component of a hair colour is not an opacity here but the intensity of the
         // hair's albedo.
         EXPECT_EQ(m.getHairAlbedoIntensity(), hair2.a);
       }},
      {Feature::kHair, 11u, 1u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.hairModel, 11u);
         EXPECT_EQ(m.getHairModelName(), kFemaleHairModelNames[11]);
       }},
      {Feature::kBeard, 5u, 0u,
       [&](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.beardIndex, 5u);
         // The head already wore a beard before the call. One attachment afterwards means the new
         // one replaced it and was not added beside it.
         ASSERT_EQ(m.getAttachmentMorphMeshNameArray().size(), 1u);
         EXPECT_EQ(m.getAttachmentMorphMeshNameArray()[0].getAttachmentName(), kAttachmentMorphMeshNames[5]);
         EXPECT_EQ(m.getAttachmentMorphMeshNameArray()[0].getAttachmentTint(), hair2);
       }},
      {Feature::kHairColor, 14u, 0u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.hairColor, 14u);
         EXPECT_EQ(m.getHairTint(), kHairColors[14]);
         EXPECT_EQ(m.getHairAlbedoIntensity(), kHairColors[14].a);
         // The beard takes the hair colour.
         EXPECT_EQ(m.getAttachmentMorphMeshNameArray()[0].getAttachmentTint(), kHairColors[14]);
       }},
      {Feature::kSkinColor, 6u, 1u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.skinColor, 6u);
         EXPECT_EQ(m.getSkinTint(), kSkinColors[6]);
       }},
      {Feature::kSkinMaterial, 0u, 1u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.skinMaterial, 0u);
         EXPECT_EQ(m.getFaceMaterialName(), kFemaleFaceMaterialNames[0]);
       }},
      {Feature::kSkinMaterial, 0u, 0u,
       [](const MorphMeshComponent& m, const CharacterLook&) {
         EXPECT_EQ(m.getFaceMaterialName(), kMaleFaceMaterialNames[0]);
       }},
      {Feature::kEyeColor, 11u, 0u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.eyeColor, 11u);
         EXPECT_EQ(m.getEyeTint(), kEyeColors[11]);
       }},
      {Feature::kEyebrowColor, 12u, 1u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.eyebrowColor, 12u);
         EXPECT_EQ(m.getEyebrowTint(), kHairColors[12]);
         // Eyebrows leave the hair alone.
         EXPECT_EQ(m.getHairTint(), kHairColors[2]);
       }},
      {Feature::kAge, 5u, 0u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.ageIndex, 5u);
         // Option 5 stands for 0.5, and the same number goes into both the age and its
         // displacement.
         EXPECT_FLOAT_EQ(m.getMorphMeshAge(), 0.5f);
         EXPECT_FLOAT_EQ(m.getMorphMeshDisplacementAge(), 0.5f);
       }},
      {Feature::kFullness, 7u, 0u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.fullnessIndex, 7u);
         // One fullness option sets two weights. At this end of the men's steps skinniness is 0
         // and fullness 0.5.
         EXPECT_FLOAT_EQ(m.getMorphMeshDisplacementSkinny(), 0.0f);
         EXPECT_FLOAT_EQ(m.getMorphMeshDisplacementFullness(), 0.5f);
       }},
      {Feature::kFullness, 6u, 1u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.fullnessIndex, 6u);
         // The women's steps are a separate, shorter list: 6 is accepted here, while 7 is out of
         // range for them.
         EXPECT_FLOAT_EQ(m.getMorphMeshDisplacementFullness(), 0.25f);
       }},
      {Feature::kFullness, 0u, 1u,
       [](const MorphMeshComponent& m, const CharacterLook&) {
         // The other end of the scale, where skinniness is 0.5 and fullness 0.
         EXPECT_FLOAT_EQ(m.getMorphMeshDisplacementSkinny(), 0.5f);
         EXPECT_FLOAT_EQ(m.getMorphMeshDisplacementFullness(), 0.0f);
       }},
      {Feature::kNose, 2u, 0u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.shapeFeatures[0], 2u);
         // The nose is shape feature 0. Option 2 gives the base hash 0x11b093c6 plus 2.
         EXPECT_EQ(m.getFeatureWeightsConfiguration(Feature::kNose), Name32(0x11b093c8u));
       }},
      {Feature::kEars, 4u, 1u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.shapeFeatures[5], 4u);
         // The ears are shape feature 5 and use the women's configurations: 0xa7abc33f plus 4
         // gives 0xa7abc343.
         EXPECT_EQ(m.getFeatureWeightsConfiguration(Feature::kEars), Name32(0xa7abc343u));
       }},
      {Feature::kEyebrows, 5u, 1u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.shapeFeatures[6], 5u);
         EXPECT_EQ(m.getFeatureWeightsConfiguration(Feature::kEyebrows), Name32(0xa7abc344u));
         // The eyebrows are the one shape feature with a second effect, a material picked by the
         // same option number.
         EXPECT_EQ(m.getEyebrowMaterialName(), kEyebrowMaterialNames[5]);
       }},
      {Feature::kHiddenShapeFeature, 7u, 0u,
       [](const MorphMeshComponent& m, const CharacterLook& l) {
         EXPECT_EQ(l.shapeFeatures[7], 7u);
         EXPECT_EQ(m.getFeatureWeightsConfiguration(Feature::kHiddenShapeFeature), kMaleEditorHeadConfigurations[7]);
         // Only the eyebrows change the eyebrow material.
         EXPECT_FALSE(m.getEyebrowMaterialName().valid());
       }},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << c.feature.getString() << " " << int(c.option) << " gender " << int(c.gender));
    // A new head for each case, separate from the bound one. The function dresses the head it is
    // given, while the option goes into the context's look.
    MorphMeshComponent fresh;
    // Must come before look() is used, since the gender decides which look is cleared and filled.
    context().gender = c.gender;
    look() = CharacterLook();
    look().hairColor = 2u;
    fresh.setHairTint(kHairColors[2]);
    // Gives the head a beard with no mesh yet, so the hair colour case has something to tint and
    // the beard case something to replace.
    fresh.addAttachmentMorphMesh(kAttachmentMorphMeshNames[1], MorphMeshComponent::kInvalidRendererHandle);
    Vantrel::setHeadFeature(c.option, c.feature, &fresh);
    c.check(fresh, look());
  }
  EXPECT_TRUE(assertionMessages().empty());
}

TEST_F(CharacterLookHead, AFeatureOrOptionTheEditorDoesNotOfferIsReportedAndChangesNothing)
{
  using namespace Vantrel;
  struct Case
  {
    Name32 feature;
    uint8_t option;
    bool withHead;
    const char* message;
  };
  // All rows run as gender 1. Option 11 is the last accepted women's hair in the test above, so 12
  // is the first one out, and fullness 7 is valid for men only. Eyebrow option 8 is stopped by the
  // material check with its own message.
  const Case cases[] = {
      {Feature::kFace, 0u, true, "Function called for unsupported Feature."},
      {Feature::kOutfit, 1u, true, "Function called for unsupported Feature."},
      {Name32("no_such_feature"), 1u, true, "Function called for unsupported Feature."},
      {Feature::kEyebrows, 8u, true, "index accessing the Eyebrow Material is out of range"},
      {Feature::kHair, 12u, true, "Option index is out of range of its table"},
      {Feature::kFullness, 7u, true, "Option index is out of range of its table"},
      {Feature::kSkinColor, 1u, false, "MorphComponent not available"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.feature.getString());
    context().gender = 1u;
    look() = CharacterLook();
    look().hairColor = 3u;
    const CharacterLook before = look();
    assertionMessages().clear();
    // Drops calls left from before, so an empty transcript at the end speaks for this one call.
    morphCalls();
    setHeadFeature(c.option, c.feature, c.withHead ? &head() : nullptr);
    // Exactly one message is expected: a refused call must stop there and not run on into a second
    // assertion.
    EXPECT_EQ(assertionMessages(), std::vector<std::string>{c.message});
    EXPECT_EQ(std::memcmp(&look(), &before, sizeof(before)), 0);
    EXPECT_TRUE(morphCalls().empty());
  }
}

TEST_F(CharacterLookHead, TheCurrentOptionIsTheLooksValueForFifteenFeaturesOnly)
{
  using namespace Vantrel;
  Vantrel::CharacterLook& l = look();
  l.facePreset = 4u;
  l.outfitIndex = 2u;
  l.skinColor = 5u;
  l.skinMaterial = 0u;
  l.ageIndex = 3u;
  l.fullnessIndex = 2u;
  l.eyeColor = 9u;
  l.hairModel = 6u;
  l.hairColor = 13u;
  l.beardIndex = 7u;
  l.eyebrowColor = 1u;
  // Feature k gets option k + 1, and feature 7 wraps round to 0. So the hidden shape feature holds
  // 0 and must still not report option 0 as current.
  for (uint8_t k = 0u; k < 8u; ++k)
    l.shapeFeatures[k] = static_cast<uint8_t>(k + 1u) % 8u;
  struct Case
  {
    Name32 feature;
    // Signed, so that -1 can stand for a feature with no current option; no tested option equals
    // it.
    int current;
  };
  // Age, fullness and skin material have values in the look as well, but the test must answer
  // false for them whatever the option.
  const Case cases[] = {
      {Feature::kHair, 6},         {Feature::kFace, 4},        {Feature::kNose, 1},         {Feature::kEyes, 2},
      {Feature::kMouth, 3},        {Feature::kChin, 4},        {Feature::kCheeks, 5},       {Feature::kEars, 6},
      {Feature::kEyebrows, 7},     {Feature::kBeard, 7},       {Feature::kOutfit, 2},       {Feature::kHairColor, 13},
      {Feature::kSkinColor, 5},    {Feature::kEyebrowColor, 1}, {Feature::kEyeColor, 9},
      // Never current.
      {Feature::kAge, -1},         {Feature::kFullness, -1},   {Feature::kSkinMaterial, -1}, {Feature::kHiddenShapeFeature, -1},
  };
  for (const Case& c : cases)
  {
    // Tries 16 options per feature, so a match must occur at the stored value and nowhere else in
    // that range.
    for (int option = 0; option < 16; ++option)
      EXPECT_EQ(isCurrentOption(static_cast<uint8_t>(option), c.feature), option == c.current)
          << c.feature.getString() << " " << option;
  }
  // The other gender's look answers for itself.
  context().gender = 1u;
  // The women's look is still the cleared one from SetUp, so option 0 is current and the 6 stored
  // for the men is not.
  EXPECT_TRUE(isCurrentOption(0u, Feature::kHair));
  EXPECT_FALSE(isCurrentOption(6u, Feature::kHair));
}

TEST_F(CharacterLookHead, TheEditorPreloadsTheHairAndFaceTexturesOfBothGendersOnce)
{
  using namespace Vantrel;
  // Asks the running game for its registered editor state, and the cast gives null if the name
  // leads to another type.
  auto* editor = dynamic_cast<CharacterEditorGameState*>(
      Application::getInstance()->getGameStateManager()->getGameStateByName(CharacterEditorGameState::kStateName));
  ASSERT_NE(editor, nullptr);
  editor->preloadEditorTextures();
  // The men's table may hold an invalid name, which has no model to preload and is passed over.
  for (const Name32 model : kMaleHairModelNames)
  {
    if (model.valid())
      EXPECT_TRUE(MorphMeshBuilder::isModelPreloaded(model)) << model.getString();
  }
  for (const Name32 model : kFemaleHairModelNames)
    EXPECT_TRUE(MorphMeshBuilder::isModelPreloaded(model)) << model.getString();
  EXPECT_TRUE(MorphMeshBuilder::isMaterialPreloaded(kMaleFaceMaterialNames[0]));
  EXPECT_TRUE(MorphMeshBuilder::isMaterialPreloaded(kFemaleFaceMaterialNames[0]));
  // Marks the limit of the preload: the eyebrow materials are not part of it.
  EXPECT_FALSE(MorphMeshBuilder::isMaterialPreloaded(kEyebrowMaterialNames[0]));
  // Empties the transcript after the first preload, so what is found below comes from the second
  // call alone.
  CallTranscript::take();
  editor->preloadEditorTextures();
  // No entry may start with the builder's prefix, which means the second call never reaches the
  // mesh builder.
  for (const String& entry : CallTranscript::take())
    EXPECT_EQ(entry.rfind("MorphMeshBuilder::", 0), String::npos) << entry;
}
TEST_F(CharacterLookHead, MorphConfigurationDataSkipsMalformedEntriesAndKeepsTheFirstDeclaration)
{
  std::vector<String> reports;
  // Takes the fixture's place for the length of the load and collects level 2 entries, where the
  // loader reports. The old listener is put back afterwards.
  const Log::Listener previous = LogManager::getDefaultLog()->setListener([&](const LogEntry& p_Entry) {
    if (p_Entry.level == 2)
      reports.push_back(p_Entry.text);
  });
  rapidjson::Document document;
  // Counted from 0: entry 1 has no name, entry 2 a tint of two numbers instead of four, entry 3 a
  // text where a list belongs. Entry 4 is well formed but repeats the name of entry 0.
  document.Parse(R"({"configurations": [
      {"name": "test_head_a", "template": "0x98E28594", "blueprints": ["test_shape"], "hairTint": [0.5, 0.25, 0, 1]},
      {"template": "no_name"},
      {"name": "test_head_b", "hairTint": [1, 2]},
      {"name": "test_head_c", "blueprints": "not_a_list"},
      {"name": "test_head_a", "template": "second_declaration"}]})");
  MorphConfigurationManager& manager = *MorphConfigurationManager::getInstance();
  // The shipped configurations are already loaded, so the test compares the growth of the count
  // and not its absolute value.
  const uint32_t before = manager.getCount();
  // The return value counts the entries taken in. Of the five, three are malformed and one is a
  // repeat, which leaves 1.
  EXPECT_EQ(manager.load(document, "test.bin"), 1u);
  LogManager::getDefaultLog()->setListener(previous);
  EXPECT_EQ(manager.getCount(), before + 1u);
  const MorphConfiguration* a = manager.getByName(Name32("test_head_a"));
  ASSERT_NE(a, nullptr);
  // Holds the template of the first declaration; "second_declaration" from the repeated entry has
  // not replaced it.
  EXPECT_EQ(a->getTemplateName(), Vantrel::kFemaleTemplateName);
  EXPECT_EQ(a->getBlueprintName(0u), Name32("test_shape"));
  // Asking past the end of the blueprint list gives an invalid name.
  EXPECT_FALSE(a->getBlueprintName(1u).valid());
  EXPECT_EQ(a->getHairTint(), glm::vec4(0.5f, 0.25f, 0.0f, 1.0f));
  // A tint the entry does not mention is white.
  EXPECT_EQ(a->getSkinTint(), glm::vec4(1.0f));
  EXPECT_EQ(manager.getByName(Name32("test_head_b")), nullptr);
  EXPECT_EQ(manager.getByName(Name32("test_head_c")), nullptr);
  // The messages give the position in the list, as an entry may have no name to report. The
  // repeated entry is skipped without a message.
  EXPECT_EQ(reports, (std::vector<String>{"Configuration 1 of 'test.bin' is malformed and skipped",
                                          "Configuration 2 of 'test.bin' is malformed and skipped",
                                          "Configuration 3 of 'test.bin' is malformed and skipped"}));
  // The shipped data holds every head preset and shape option of both genders.
  for (const auto* table : {&Vantrel::kMalePresetHeadConfigurations, &Vantrel::kFemalePresetHeadConfigurations,
                            &Vantrel::kMaleEditorHeadConfigurations, &Vantrel::kFemaleEditorHeadConfigurations})
  {
    // The four tables are looked up in the manager after the malformed load, so this also shows
    // that the load left the earlier configurations in place.
    for (const Name32 name : *table)
      EXPECT_NE(manager.getByName(name), nullptr) << name.getString();
  }
}
} // namespace
