// The application module's property list and the custom quest-variable assignments.

#include "TesselCoreLog.h"
#include "TesselCorePlatformContext.h"
#include "TesselCoreProperty.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShapeManager.h"
#include "VTApplicationModule.h"
#include "VTGameplay.h"

#include <gtest/gtest.h>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

TEST(VTProperties, ListHoldsTheSeventyFourPropertiesInOrder)
{
  // Position i here must match position i of the module's list, so a property added in the middle
  // shifts each one after it and fails all of those places. A new property needs its name at the
  // same position in this array.
  const char* const kOrder[] = {
      "StartingLevelName", "StartingCutsceneName", "GlobalCameraAdjustFactor", "CameraXAxisInverted",
      "CameraYAxisInverted", "CameraAutoAdjustPitch", "CameraAutoAdjustYaw", "CameraSmoothingEnabled",
      "CombatLogEnabled", "ControlScheme", "PublishingRegion", "CustomVariableAssignments",
      "FinishingSequencesEnabled", "FinishingSequenceFrequency", "AlwaysActivateFinishingSequences",
      "CameraRotationAdjustEnabled", "AutoScaleHUDEnabled", "HUDEnabled", "ControllerSensitivity",
      "GestureSensitivityH", "GestureSensitivityV", "GestureSensitivityGeneric", "GestureSensitivityPolled",
      "DisplayQuestText", "AutoLockOnEnemies", "AutoSwitchLockOn", "SkillingEnabled", "SimplifiedHitZoneDetection",
      "SoftLockMode", "StickyLimbLockingEnabled", "CameraBobbingEnabled", "EvadeChargesEnabled", "HintsEnabled",
      "FlavorHintsEnabled", "RestrictedDemoUI", "MenuRotationEnabled", "HorizontalLimbTargetingSyncedToCam",
      "VerticalLimbTargetingSyncedToCam", "AdditionalTutorialHintsEnabled", "HUDOpacity", "StartupScriptFunction",
      "HUDAspectRatio", "HUDScale", "LimbNameDisplayEnabled", "LimbHitlightsEnabled", "LimbHighlightingEnabled",
      "LimbTargetingUIEnabled", "AlwaysShowWeaponProficiencyUI", "AlwaysShowPlayerStatusUI", "AlwaysShowTechScrapUI",
      "CombatHitSlowdownsEnabled", "SouthpawEnabled", "LoadingScreenConfirmationEnabled",
      "LimbTargetingByMouseMovementEnabled", "DuckHopBoundToMoveKeys", "HealthBarEnemyInfoVisible",
      "EnableNetworkProfiling", "HideOnlineFeatures", "EnhancedLootPlateEnabled", "AnnotationDepthTestDistance",
      "AnnotationVisibilityDistance", "LuaCppPortsEnabled", "MasterVolume", "MusicVolume", "SpeechVolume",
      "EffectVolume", "GameCameraFOV", "SelectionWheelTimeout", "PlayerHelmetVisibilityPreset",
      "OnlineMessagesEnabled", "JumpBindingBehavior", "EvadeSprintBindingBehavior", "ImageCountToStreamPerS",
      "InputEventQueueingEnabled"};
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  PropertyList list;
  module.addPropertiesToList(list);
  // This has to be an ASSERT: with a longer list the loop below would read past the end of kOrder.
  ASSERT_EQ(list.size(), std::size(kOrder));
  for (size_t i = 0u; i < list.size(); ++i)
  {
    EXPECT_EQ(list[i].property->getName(), Name32(kOrder[i])) << kOrder[i];
    EXPECT_EQ(list[i].data, 0u);
  }
  // Nothing has set a property on this module yet, so this is the starting value, read back as
  // text.
  EXPECT_EQ(module.getPropertyValue(Name32("HealthBarEnemyInfoVisible")), "true");
  EXPECT_EQ(module.findProperty(Name32("SoftLockMode"))->getEnumeratedNames().size(), 4u);
}

TEST(VTProperties, StartingNamesUseTheEngineBaseModule)
{
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  // The names go in as text through the property list and come out as Name32 through the getters,
  // so each property and its getter must work on the same value.
  module.setPropertyValue(Name32("StartingLevelName"), "level_01");
  module.setPropertyValue(Name32("StartingCutsceneName"), "intro");
  EXPECT_EQ(module.getStartingLevelName(), Name32("level_01"));
  EXPECT_EQ(module.getStartingCutsceneName(), Name32("intro"));
}

TEST(VTProperties, EnemyInfoShapesChangeOnlyWhenBothExist)
{
  // The module is never handed this manager, yet its setter has to find the shapes registered
  // here.
  Tessel::UI3D::ShapeManager shapes;
  Ptr<Tessel::UI3D::Shape> first(new Tessel::UI3D::Shape(Name32(0xE102720Fu)));
  shapes.addShape(first);
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  // Only the first of the two shapes is registered at this point, so the call must leave it
  // visible rather than hide half of the pair.
  module.setHealthBarEnemyInfoVisible(false);
  EXPECT_TRUE(first->isVisible());
  Ptr<Tessel::UI3D::Shape> second(new Tessel::UI3D::Shape(Name32(0x72832295u)));
  shapes.addShape(second);
  // The same value is passed a second time on purpose. A setter that returned early on an
  // unchanged value would leave both shapes visible here.
  module.setHealthBarEnemyInfoVisible(false);
  EXPECT_FALSE(first->isVisible());
  EXPECT_FALSE(second->isVisible());
}

TEST(VTProperties, GameplayOptionFlagReachesTheGlobalQuest)
{
  const Name32 property(0x8B2E3615u);
  Quest* global = QuestManager::getInstance()->add(Name32("Global"));
  // The value starts as false, so the true read below can only come from the setter. It is added
  // with the type name "Bool", which the write must keep.
  global->addDynamicValue(property, Tessel::Foundation::NonRTTIAny(false, Name32("Bool")));
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  module.setGameplayOptionFlag(true);
  EXPECT_TRUE(global->getAny(property).getValue<bool>());
  EXPECT_EQ(global->getAny(property).getTypeName(), Name32("Bool"));
  QuestManager::getInstance()->clear();
  // With the quests cleared there is no "Global" to write to; the setter must cope with that and
  // still change the module's own flag. The pointer global is not used from here on.
  module.setGameplayOptionFlag(false);
  EXPECT_FALSE(module.getGameplayOptionFlag());
}

TEST(VTProperties, PlatformGameplayOptionEventSetsTheFlag)
{
  using Tessel::Foundation::NonRTTIAny;
  PlatformContext context;
  // The module lives on the heap so that it can be deleted while the context still exists. It is
  // created after the context because it connects its handler only if there is one at
  // construction.
  auto* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
  struct Case
  {
    const char* name;
    EventArgs* args;
    bool flag;
  };
  // The expected flags alternate, so every event has to change the flag. If the handler ignored
  // the unsigned 1, for example, the flag would stay false from the int 2 before it and the case
  // would fail. The int 2 also shows that the value is compared with 1, not merely tested for
  // being non-zero.
  const Case cases[] = {
      {"int 1", new AnyEventArgs(&context, NonRTTIAny(1, Name32::Blank)), true},
      {"int 2", new AnyEventArgs(&context, NonRTTIAny(2, Name32::Blank)), false},
      {"unsigned 1", new AnyEventArgs(&context, NonRTTIAny(1u, Name32::Blank)), true},
      {"int 0", new AnyEventArgs(&context, NonRTTIAny(0, Name32::Blank)), false},
      {"plain value 1", new EventArgs(&context, Name32::Blank, 1u), true},
  };
  for (const Case& testCase : cases)
  {
    context.fireEvent(PlatformContext::EventGameplayOptionChanged, testCase.args);
    EXPECT_EQ(module->getGameplayOptionFlag(), testCase.flag) << testCase.name;
  }
  // The context outlives the module: later events reach no handler of it.
  delete module;
  EXPECT_FALSE(context.fireEvent(PlatformContext::EventGameplayOptionChanged,
                                 new AnyEventArgs(&context, NonRTTIAny(1, Name32::Blank))));
}

TEST(VTProperties, ModuleWithoutPlatformContextListensToNothing)
{
  // A context left over from elsewhere would give the module something to connect to and make the
  // rest of this test meaningless.
  ASSERT_FALSE(PlatformContext::hasInstance());
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  // Created after the module, this context is not picked up later, so the event fired on it leaves
  // the flag false.
  PlatformContext context;
  context.fireEvent(PlatformContext::EventGameplayOptionChanged, new EventArgs(&context, Name32::Blank, 1u));
  EXPECT_FALSE(module.getGameplayOptionFlag());
}

TEST(VTProperties, SoundCueFlagPlaysTheCueWhenSet)
{
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  // The sound count is static and may already include sounds from earlier tests, so it is compared
  // with its value before the call, not with zero.
  uint32_t before = SoundSystem::getUISoundCount();
  module.setSoundCueFlag(false);
  EXPECT_EQ(SoundSystem::getUISoundCount(), before);
  module.setSoundCueFlag(true);
  EXPECT_EQ(SoundSystem::getLastUISound(), Name32(0x140CD908u));
  EXPECT_TRUE(module.getSoundCueFlag());
}

TEST(VTProperties, ItemOnUpperBodyAppliesTheClothing)
{
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  ItemType* type = ItemTypeManager::getInstance()->addItemType(Name32("jacket"));
  Ptr<ItemInstance> item(new ItemInstance(type));
  GameObject parent(Name32("hero"));
  Ptr<GameObject> upper(new GameObject(Name32("upperbody")));
  upper->addComponent(Ptr<GameObjectComponent>(new CombatGearPieceComponent()));
  parent.addChild(upper);
  // The parent has no child of this name, so nothing may take the item: the strong count stays at
  // 1, the reference held by this test.
  module.setItemInstanceOnChild(item, &parent, Name32("lowerbody"));
  EXPECT_EQ(item.getRefCounts()->getStrong(), 1);
  module.setItemInstanceOnChild(item, &parent, Name32("upperbody"));
  EXPECT_EQ(upper->findComponent<CombatGearPieceComponent>()->getItemInstance().get(), item.get());
  EXPECT_EQ(Vantrel::CombatHelper::ms_LastClothedCharacter, &parent);
  EXPECT_EQ(Vantrel::CombatHelper::ms_LastClothingItemType, type);
}

class CustomVariableAssignments : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // GrammarCases calls SetUp again for each of its cases, so the containers are emptied first
    // and every case starts from done 0, failed 1, count 0 and kills 10.
    GenericDataContainerManager* containers = GenericDataContainerManager::getInstance();
    containers->clear();
    GenericDataContainer* q1 = containers->add(Name32("q1"));
    q1->addVariable(Name32("done"), 0);
    GenericDataContainer* q2 = containers->add(Name32("q2"));
    q2->addVariable(Name32("failed"), 1);
    GenericDataContainer* q3 = containers->add(Name32("q3"));
    q3->addVariable(Name32("count"), 0);
    q3->addVariable(Name32("kills"), 10);
    m_Previous = LogManager::getDefaultLog()->setListener([this](const LogEntry& p_Entry) {
      // Entries logged by other functions are dropped. Those kept become the line number, a space
      // and the text, so the expected strings depend on the line number the module reports as well
      // as on the wording.
      if (p_Entry.function == "Vantrel::VantrelAppModule::applyCustomVariableAssignments")
        m_Logged.push_back(std::to_string(p_Entry.line) + " " + p_Entry.text.c_str());
    });
  }
  void TearDown() override
  {
    LogManager::getDefaultLog()->setListener(m_Previous);
    GenericDataContainerManager::getInstance()->clear();
  }
  int32_t value(const char* p_Container, const char* p_Variable)
  {
    // The container is used without a null check, so only names added in SetUp may be asked for.
    return GenericDataContainerManager::getInstance()->getByName(Name32(p_Container))->getIntVariable(Name32(p_Variable));
  }

  std::vector<std::string> m_Logged;
  Log::Listener m_Previous;
};

TEST_F(CustomVariableAssignments, GrammarCases)
{
  struct Case
  {
    const char* text;
    // The values expected after the assignments have run, not the changes to them; a variable the
    // text leaves alone keeps its starting value.
    int32_t done, failed, count, kills;
    std::vector<std::string> logged;
  };
  // A bare name sets 1 and a leading '!' sets 0, while '=' stores a number and '++' or '--' steps
  // by one. The first row thus turns 0, 1, 0, 10 into 1, 0, 5, 11, and in the fourth kills goes
  // 10, 9, 8. Next to '=' or '++' the '!' has no effect: count becomes 4 and kills 11. A second
  // '=' makes the whole piece a variable name, which is not found. Of "q1:middle:done" the first
  // and last parts count. An unknown container is logged once per piece.
  const Case cases[] = {
      {"q1:done;!q2:failed;q3:count=5;q3:kills++", 1, 0, 5, 11, {}},
      // With '&' anywhere only '&' separates: the semicolons stay inside the pieces.
      {"q1:done&q3:kills++;x", 1, 1, 0, 10, {"10600 There is no var named 'kills;x'"}},
      {"q3:count=5=6", 0, 1, 0, 10, {"10600 There is no var named 'count=5=6'"}},
      {"q3:--kills;q3:kills--", 0, 1, 0, 8, {}},
      {"!q3:count=4;!q3:kills++", 0, 1, 4, 11, {}},
      {"", 0, 1, 0, 10, {}},
      {"nope:x;nope:y", 0, 1, 0, 10,
       {"10575 There is no generic data container named 'nope'", "10575 There is no generic data container named 'nope'"}},
      {"q1:middle:done", 1, 1, 0, 10, {}},
      {"q3:count=abc", 0, 1, 0, 10, {}},
  };
  for (const Case& testCase : cases)
  {
    SetUp();
    Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
    module.setPropertyValue(Name32("CustomVariableAssignments"), testCase.text);
    // Setting the property must not apply the text by itself: if it did, this call would be the
    // second run and "kills++" would end at 12 instead of 11.
    module.applyCustomVariableAssignments();
    EXPECT_EQ(value("q1", "done"), testCase.done) << testCase.text;
    EXPECT_EQ(value("q2", "failed"), testCase.failed) << testCase.text;
    EXPECT_EQ(value("q3", "count"), testCase.count) << testCase.text;
    EXPECT_EQ(value("q3", "kills"), testCase.kills) << testCase.text;
    EXPECT_EQ(m_Logged, testCase.logged) << testCase.text;
    TearDown();
    // SetUp does not empty this list, so lines logged in one case would otherwise be counted in
    // the next.
    m_Logged.clear();
  }
  SetUp();
}
} // namespace
