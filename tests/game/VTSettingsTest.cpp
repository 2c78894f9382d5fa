// The 70 game settings: registration (key, bound property, type, initial value, help text,
// flags) and what their setters do with the targets present and absent.

#include "TesselCoreInputSystem.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselUI3DShapeManager.h"
#include "VTGameStates.h"
#include "VTGameplay.h"
#include "VTTestWorld.h"
#include "renderer/support/TesselRendererTemporaryDirectory.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace VantrelTest;
using Tessel::Foundation::String;

// One row of the registration table. A field holds the text or number that
// RegistrationMatchesTheTable compares with the registered setting at the same position, so a row
// describes a setting by its place as well as by its key.
struct ExpectedSetting
{
  // The name used in settings files and by getValue and setValue on the manager. The manager looks
  // it up with getSettingByAlias.
  const char* key;
  // The name of the module property behind the key, as setPropertyValue and getPropertyValue take
  // it. It can't be derived from the key: "startgame_sequence" is bound to "StartingCutsceneName".
  const char* property;
  // A short word that typeNameOf turns into the property system's type name. It is not compared
  // directly.
  const char* type;
  // Null for a value that lives in an engine variable.
  const char* initial;
  // The flags are written as 0 or 1 and tested with == 1, so any other number would count as
  // unset.
  int flag1;
  // Set for publishing_region alone. FileKeepsUnknownKeysAndRefusesBadValues shows the effect: the
  // player's file asks for Japan and the value stays Europe.
  int flag2;
  int flag3;
  // Compared character for character, spaces included: the text of auto_lock_on_enemies ends in a
  // space, and trimming it on one side only would fail the test.
  const char* helpText;
};

// Rows stand in registration order, because the test pairs them with the manager's list by index.
// A setting registered in the middle needs its row at the same place, or every row after it is
// compared with the wrong setting. Initial values are written the way the property getter prints
// them, so a float of one is "1" and not "1.0".
const ExpectedSetting kExpected[] = {
    {"vertical_look_inverted", "CameraXAxisInverted", "bool", "false", 1, 0, 0, "vertical look inverted flag"},
    {"horizontal_look_inverted", "CameraYAxisInverted", "bool", "false", 1, 0, 0, "horizontal look inverted flag"},
    {"cam_auto_adjust_pitch", "CameraAutoAdjustPitch", "bool", "true", 1, 0, 0, "is the camera pitch animated/auto adjusted during gameplay"},
    {"cam_auto_adjust_yaw", "CameraAutoAdjustYaw", "bool", "true", 1, 0, 0, "is the camera yaw animated/auto adjusted during gameplay"},
    {"cam_smoothing_enabled", "CameraSmoothingEnabled", "bool", "true", 1, 0, 0, "is the camera rotation/movement automatically smoothed"},
    {"combat_log_enabled", "CombatLogEnabled", "bool", "false", 0, 0, 1, "write combat log files for playtest evaluation"},
    {"control_scheme", "ControlScheme", "enum", "Default", 1, 0, 0, "control scheme (currently supported values: Default, Custom)"},
    {"custom_quest_var_assignments", "CustomVariableAssignments", "string", "", 0, 0, 1, "custom semi colon separated list of quest vars"},
    {"finishing_sequences_enabled", "FinishingSequencesEnabled", "bool", "true", 0, 0, 1, "will the game feature 'finishing sequences'?"},
    {"finishing_sequence_frequency", "FinishingSequenceFrequency", "enum", "High", 1, 0, 0, "how will the game feature 'finishing sequences'?"},
    {"always_activate_finishing_sequences", "AlwaysActivateFinishingSequences", "bool", "false", 1, 0, 1, "will the 'finishing sequences' always trigger?"},
    {"camera_rotation_adjust_enabled", "CameraRotationAdjustEnabled", "bool", "false", 0, 0, 1, "will the camera try to avoid collision by adjusting its own rotation?"},
    {"auto_scale_hud_enabled", "AutoScaleHUDEnabled", "bool", "true", 0, 0, 1, "will hud elements be auto-scaled for resolutions other than 1080p?"},
    {"hud_enabled", "HUDEnabled", "bool", "true", 0, 0, 1, "will hud elements be displayed?"},
    {"skilling_enabled", "SkillingEnabled", "bool", "true", 0, 0, 1, "will spell skilling be available?"},
    {"publishing_region", "PublishingRegion", "enum", "Europe", 0, 1, 1, "for which region is this version intended"},
    {"controller_sensitivity", "ControllerSensitivity", "float", "0.6", 1, 0, 0, "the rotational speed of the camera"},
    {"gesture_sensitivity_h", "GestureSensitivityH", "float", nullptr, 1, 0, 0, "sensitivity of horizontal gesture input"},
    {"gesture_sensitivity_v", "GestureSensitivityV", "float", nullptr, 1, 0, 0, "sensitivity of vertical gesture input"},
    {"gesture_sensitivity_generic", "GestureSensitivityGeneric", "float", nullptr, 1, 0, 0, "sensitivity of generic gesture input (directional blocking)"},
    {"gesture_sensitivity_polled", "GestureSensitivityPolled", "float", nullptr, 1, 0, 0, "sensitivity of polled gesture input (body part targeting)"},
    {"display_quest_text", "DisplayQuestText", "bool", "true", 0, 0, 0, "whether the quest text should be always displayed"},
    {"auto_lock_on_enemies", "AutoLockOnEnemies", "bool", "true", 1, 0, 0, "whether the current enemy should be locked automatically "},
    {"auto_switch_lock_on", "AutoSwitchLockOn", "bool", "true", 1, 0, 0, "whether the target lock on should switch to the next target automatically after defeating the current one"},
    {"simplified_hit_zone_detection", "SimplifiedHitZoneDetection", "bool", "true", 0, 0, 0, "whether the hit zone detection will be simplified instead of relying on the exact physics bone hit"},
    {"camera_bobbing_enabled", "CameraBobbingEnabled", "bool", "false", 1, 0, 0, "whether the camera will 'bob' during movement"},
    {"evade_charges_enabled", "EvadeChargesEnabled", "bool", "false", 0, 0, 0, "whether the evades will use/consume charges"},
    {"hints_enabled", "HintsEnabled", "bool", "true", 1, 0, 0, "whether hints will be displayed in the game world"},
    {"flavor_hints_enabled", "FlavorHintsEnabled", "bool", "true", 1, 0, 0, "whether flavor/lore hints will be displayed in the game world"},
    {"restricted_demo_ui", "RestrictedDemoUI", "bool", "false", 0, 0, 0, "some features will be disabled for demo purposes when this setting is activated"},
    {"menu_rotation_enabled", "MenuRotationEnabled", "bool", "true", 1, 0, 0, "enable/disable automatic menu rotation animations when using the menu"},
    {"limb_target_synced_to_cam_horz", "HorizontalLimbTargetingSyncedToCam", "bool", "true", 1, 0, 0, "whether limb targeting using the right stick is synced to camera's setting for the horizontal axis"},
    {"limb_target_synced_to_cam_vert", "VerticalLimbTargetingSyncedToCam", "bool", "true", 1, 0, 0, "whether limb targeting using the right stick is synced to camera's setting for the vertical axis"},
    {"additional_tutorial_hints_enabled", "AdditionalTutorialHintsEnabled", "bool", "true", 1, 0, 0, "whether (additional) tutorial hints will be displayed within the world"},
    {"hud_opacity", "HUDOpacity", "float", "0.5", 1, 0, 0, "opacity/alpha value for 'decorative' hud elements"},
    {"startup_script_function", "StartupScriptFunction", "string", "", 0, 0, 1, "script function that gets executed during startup"},
    {"hud_aspect_ratio", "HUDAspectRatio", "enum", "Auto", 1, 0, 1, "the aspect ratio used for HUD display (Auto, 16By9, 16By10, 21By9, 21By10)"},
    {"hud_scale", "HUDScale", "float", "1", 1, 0, 1, "scale factor for HUD display"},
    {"sticky_limb_locking_enabled", "StickyLimbLockingEnabled", "bool", "true", 1, 0, 0, "when enabled, the lock will stay on the selected limb when letting go of the right stick"},
    {"startgame_sequence", "StartingCutsceneName", "Name32", nullptr, 1, 0, 0, "the name of the sequence played when starting a new game"},
    {"loading_screen_confirmation_enabled", "LoadingScreenConfirmationEnabled", "bool", "false", 1, 0, 0, "when enabled, the user has to press a button to continue playing after loading a level"},
    {"input_event_queueing_enabled", "InputEventQueueingEnabled", "bool", "true", 1, 0, 0, "when enabled, input events may be queued while playing the game"},
    {"limb_names_enabled", "LimbNameDisplayEnabled", "bool", "true", 1, 0, 0, "when enabled, limb names are displayed for a short amount of time upon targeting"},
    {"limb_hitlights_enabled", "LimbHitlightsEnabled", "bool", "true", 1, 0, 0, "when enabled, limbs hit by attacks will be highlighted for a short amount of time"},
    {"limb_highlighting_enabled", "LimbHighlightingEnabled", "bool", "true", 1, 0, 0, "when enabled, limbs will be highlighted for a short amount of time upon targeting"},
    {"limb_targeting_ui_enabled", "LimbTargetingUIEnabled", "bool", "true", 1, 0, 0, "when enabled, ui elements will be displayed for the targeted limb"},
    {"always_show_weapon_proficiency_ui", "AlwaysShowWeaponProficiencyUI", "bool", "true", 1, 0, 0, "when disabled, the hud element displaying the weapon proficiency will only be shown while proficiency is being awarded"},
    {"always_show_player_status_ui", "AlwaysShowPlayerStatusUI", "bool", "true", 1, 0, 0, "when disabled, the hud element displaying the player health, stamina and energy will only be shown in combat"},
    {"always_show_tech_scrap_ui", "AlwaysShowTechScrapUI", "bool", "true", 1, 0, 0, "when disabled, the hud element displaying the tech scrap will only be shown while scrap is being awarded"},
    {"combat_hit_slowdowns_enabled", "CombatHitSlowdownsEnabled", "bool", "false", 1, 0, 0, "when enabled, the game will feature speedups and slowdowns during combat"},
    {"southpaw_enabled", "SouthpawEnabled", "bool", "false", 1, 0, 0, "when enabled, the left and the right stick will be switched."},
    {"limb_targeting_by_mouse_movement_enabled", "LimbTargetingByMouseMovementEnabled", "bool", "true", 1, 0, 0, "when enabled, moving the mouse while being locked on will target limbs."},
    {"duck_hop_bound_to_move_keys", "DuckHopBoundToMoveKeys", "bool", "true", 1, 0, 0, "when enabled, ducking/hopping moves are performed with the left stick/move keys."},
    {"enable_network_profiling", "EnableNetworkProfiling", "bool", "false", 0, 0, 0, "send continuous performance data to the master server"},
    {"hide_online_features", "HideOnlineFeatures", "bool", "false", 0, 0, 0, "hide online features (data might be fetched from the server nonetheless)"},
    {"enhanced_loot_plate_enabled", "EnhancedLootPlateEnabled", "bool", "true", 0, 0, 0, "whether to deploy an enhanced 'loot reward plate' upon picking up weapons/schematics which allows for quick comparison"},
    {"annotation_depth_test_dist", "AnnotationDepthTestDistance", "float", nullptr, 0, 0, 0, "sets the distance at which the depth testing for annotations is switched on or off."},
    {"annotation_visibility_dist", "AnnotationVisibilityDistance", "float", nullptr, 0, 0, 0, "sets the distance at which the annotations are not rendered anymore"},
    {"lua_cpp_ports_enabled", "LuaCppPortsEnabled", "bool", "true", 0, 0, 0, "whether functions ported to cpp will be used instead of their lua counterparts"},
    {"master_volume", "MasterVolume", "float", "1", 1, 0, 0, "sets the master volume"},
    {"music_volume", "MusicVolume", "float", "1", 1, 0, 0, "sets the music volume"},
    {"speech_volume", "SpeechVolume", "float", "1", 1, 0, 0, "sets the speech volume"},
    {"effect_volume", "EffectVolume", "float", "1", 1, 0, 0, "sets the effect volume"},
    {"gamecam_fov", "GameCameraFOV", "float", "50", 1, 0, 0, "game camera field of view"},
    {"selection_wheel_timeout", "SelectionWheelTimeout", "float", "0.175", 1, 0, 0, "click/hold timeout for differentiating between activating the drone/injectable and showing the selection wheel(s)"},
    {"player_helmet_visibility_preset", "PlayerHelmetVisibilityPreset", "enum", "HelmetOnAlways", 1, 0, 0, "determines when to show/hide the player's helmet"},
    {"online_messages_enabled", "OnlineMessagesEnabled", "bool", "true", 1, 0, 0, "determines whether to show/hide other player's graffiti"},
    {"jump_binding_behavior", "JumpBindingBehavior", "enum", "Jump", 1, 0, 0, "configures the behavior of the jump button"},
    {"evade_sprint_binding_behavior", "EvadeSprintBindingBehavior", "enum", "EvadeSprint", 1, 0, 0, "configures the behavior of the evade/sprint button"},
    {"image_count_to_stream_per_second", "ImageCountToStreamPerS", "int", "30", 1, 0, 0, "configures how many images/textures are allowed to stream in per second"},
};

// Maps the table's type word to the name that a property reports from getTypeName. The words are
// matched exactly, in lower case.
Name32 typeNameOf(const std::string& p_Type)
{
  if (p_Type == "bool")
    return Name32("Bool");
  if (p_Type == "float")
    return Name32("Float");
  if (p_Type == "int")
    return Name32("Int");
  if (p_Type == "enum")
    return Name32("Enum");
  if (p_Type == "string")
    return Name32("String");
  // In the table only "Name32" gets this far. A misspelled type word would land here too and show
  // up as a type mismatch on its row, unless that property really is an ObjectName.
  return Name32("ObjectName");
}

// Walks the registered settings and the table side by side, then looks each setting up again by
// both of its names.
TEST(VTSettings, RegistrationMatchesTheTable)
{
  // registerSettings takes no manager, yet the settings turn up in this one, so the manager has to
  // exist before the call. The other tests that read settings files keep the same order.
  SettingsManager manager;
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  module.registerSettings();
  const std::vector<Setting>& settings = manager.getSettings();
  // Has to stop the test on a mismatch: the loop below runs over the registered settings and
  // indexes the table with the same counter, so an extra setting would read past the table's end.
  ASSERT_EQ(settings.size(), std::size(kExpected));
  for (size_t i = 0u; i < settings.size(); ++i)
  {
    const ExpectedSetting& expected = kExpected[i];
    const Setting& setting = settings[i];
    // Adds the key to any failure in this pass, since the checks below would otherwise not tell
    // which row they were on.
    SCOPED_TRACE(expected.key);
    EXPECT_EQ(setting.key, expected.key);
    EXPECT_EQ(setting.propertyName, Name32(expected.property));
    EXPECT_EQ(setting.helpText, expected.helpText);
    EXPECT_EQ(setting.flag1, expected.flag1 == 1);
    EXPECT_EQ(setting.flag2, expected.flag2 == 1);
    EXPECT_EQ(setting.flag3, expected.flag3 == 1);
    // Stops here on null, as the next checks call through the pointer.
    ASSERT_NE(setting.property, nullptr);
    EXPECT_EQ(setting.property->getTypeName(), typeNameOf(expected.type));
    // Values in engine variables are skipped because they are shared by the whole process:
    // SettersReachTheirTargets, for one, leaves the annotation depth test distance at 33, so the
    // value seen here could depend on which tests ran before.
    if (expected.initial != nullptr)
    {
      EXPECT_EQ(setting.property->get(&module), expected.initial);
    }
    // Addresses are compared, not contents. Two settings sharing a key or a property would fail on
    // one of their rows, because a lookup can return only one of them.
    EXPECT_EQ(manager.getSettingByAlias(Name32(expected.key)), &setting);
    EXPECT_EQ(manager.getSettingByPropertyName(Name32(expected.property)), &setting);
  }
}

// Loads the shipped settings over freshly registered ones and expects no value to move away from
// the table's. Changing an initial value in code while the file sets another fails here.
TEST(VTSettings, ShippedFileHoldsEveryKeyWithItsInitialValue)
{
  SettingsManager manager;
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  module.registerSettings();
  // The second argument tells whose file it is: false for the shipped one, true for the player's.
  // The two are parsed under different rules, which the next test shows.
  ASSERT_TRUE(manager.loadFile("settings.ini", false));
  // An entry here would be a key in the shipped file that no registered setting answers to, such
  // as one left behind after a rename.
  EXPECT_TRUE(manager.getUnknownEntries().empty());
  for (const ExpectedSetting& expected : kExpected)
  {
    if (expected.initial != nullptr)
    {
      // There is no scoped trace in this loop, so the key is streamed into the message to name the
      // failing row.
      EXPECT_EQ(manager.getValue(Name32(expected.key)), expected.initial) << expected.key;
    }
  }
}

// Runs one manager through a refused player's text, a shipped text with bad lines and a good
// player's file, in that order, then saves. Later steps rely on values left by earlier ones. A
// second manager reads the saved file back.
TEST(VTSettings, FileKeepsUnknownKeysAndRefusesBadValues)
{
  // Declared outside the inner block so that the file written there still exists when the second
  // manager reads it.
  Tessel::Renderer::Testing::TemporaryDirectory directory("vantrel-settings");
  {
    // The block ends the first manager and module before the second pair is made, so what is read
    // back can come only from the file and the registered defaults.
    SettingsManager manager;
    Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
    module.registerSettings();
    // Three kinds of bad line: text for a float, a name the enum does not have, and a line without
    // '='. Only the last one spoils the form of the file.
    const char* badLines = "hud_opacity = lots\nfinishing_sequence_frequency = Sometimes\nno equals sign\n";
    // One plain value, one unknown key, one enum value and one setting the player may not change.
    // The values differ from the initial ones, so a line that is applied can be told from one that
    // is ignored.
    const std::string good = "hud_scale = 1.5\nfuture_option = 7\ncontrol_scheme = Option2\npublishing_region = Japan\n";
    // The player's file is all or nothing in its form: a line without '=' and none of it is applied.
    manager.loadText((good + badLines).c_str(), true);
    // The good lines come before the bad ones in this text, and still hud_scale keeps its initial
    // 1 and future_option is not remembered. Nothing may be left applied from the part ahead of
    // the faulty line.
    EXPECT_TRUE(manager.wasUserFileUnusable());
    EXPECT_EQ(manager.getValue(Name32("hud_scale")), "1");
    EXPECT_TRUE(manager.getUnknownEntries().empty());
    // The shipped file skips its bad lines and applies the others.
    manager.loadText((std::string(badLines) + "hud_scale = 1.25\n").c_str(), false);
    // The 1.25 line stands after all three bad ones, so this shows that reading goes on past them.
    EXPECT_EQ(manager.getValue(Name32("hud_scale")), "1.25");
    // A value that does not parse leaves the setting as it was: "lots" does not turn hud_opacity
    // into 0, nor does "Sometimes" pick another enum entry.
    EXPECT_EQ(manager.getValue(Name32("hud_opacity")), "0.5");
    EXPECT_EQ(manager.getValue(Name32("finishing_sequence_frequency")), "High");
    const std::string path = directory.writeFile("usersettings.ini", good);
    ASSERT_TRUE(manager.loadFile(path.c_str(), true));
    // The mark set by the refused text above does not stick: a player's file that loads clears it.
    EXPECT_FALSE(manager.wasUserFileUnusable());
    // The player's 1.5 replaces the 1.25 that the shipped text set a moment ago.
    EXPECT_EQ(manager.getValue(Name32("hud_scale")), "1.5");
    EXPECT_EQ(manager.getValue(Name32("control_scheme")), "Option2");
    // Flag 2: the player's file cannot change it.
    EXPECT_EQ(manager.getValue(Name32("publishing_region")), "Europe");
    // Only future_option is counted. publishing_region is a known key whose value was refused, so
    // it does not appear among the unknown ones.
    ASSERT_EQ(manager.getUnknownEntries().size(), 1u);
    // A change is stored beside the file's own lines, the unknown key among them.
    ASSERT_TRUE(manager.setValue(Name32("hud_opacity"), "0.75"));
    // Saved over the same file that was loaded, which is the one the second manager opens below.
    ASSERT_TRUE(manager.saveUserFile(path.c_str()));
  }
  // A new manager and module start from the registered values: 1 for hud_scale, Default for
  // control_scheme and 0.5 for hud_opacity. The three checks below expect something else, so they
  // pass only if the file was written and read.
  SettingsManager reread;
  Vantrel::VantrelAppModule other(Name32("Ostrakon 2"));
  other.registerSettings();
  reread.loadFile(directory.path("usersettings.ini").c_str(), true);
  EXPECT_EQ(reread.getValue(Name32("hud_scale")), "1.5");
  EXPECT_EQ(reread.getValue(Name32("control_scheme")), "Option2");
  EXPECT_EQ(reread.getValue(Name32("hud_opacity")), "0.75");
  // Must stop the test when the list is empty, since the next line takes its first element.
  ASSERT_EQ(reread.getUnknownEntries().size(), 1u);
  EXPECT_EQ(reread.getUnknownEntries()[0].first, "future_option");
}

// Sets a module property from text, by property name and not by settings key. It returns void
// because ASSERT_TRUE needs that, and a failure leaves only this helper: the calling test carries
// on with its next line.
void setSetting(Vantrel::VantrelAppModule& p_Module, const char* p_Property, const char* p_Text)
{
  ASSERT_TRUE(p_Module.setPropertyValue(Name32(p_Property), p_Text)) << p_Property;
}

// Calls setters on a bare module, with no application or test world around it. A setter that
// reaches for its target without checking that it exists would crash here.
TEST(VTSettings, SettersWithoutTargetsOnlyStore)
{
  // The test means something only without an application, so it stops if an earlier test left one
  // alive.
  ASSERT_FALSE(Application::hasInstance());
  Vantrel::VantrelAppModule module(Name32("Ostrakon 2"));
  const char* const properties[][2] = {
      {"CameraXAxisInverted", "true"},  {"CameraYAxisInverted", "true"},   {"AutoScaleHUDEnabled", "false"},
      {"CameraBobbingEnabled", "true"}, {"StickyLimbLockingEnabled", "false"}, {"ControllerSensitivity", "0.9"},
      {"SelectionWheelTimeout", "0.3"}, {"CombatHitSlowdownsEnabled", "true"}, {"HUDScale", "2"},
      {"HUDEnabled", "false"},          {"GameCameraFOV", "90"},             {"ImageCountToStreamPerS", "45"},
      {"HealthBarEnemyInfoVisible", "false"}, {"LimbHighlightingEnabled", "false"},
  };
  for (const auto& property : properties)
  {
    setSetting(module, property[0], property[1]);
    // The text must come back unchanged, so the rows use the getter's own spelling: "0.9" has to
    // survive the trip through a float, and "2" is not written as "2.0".
    EXPECT_EQ(module.getPropertyValue(Name32(property[0])), property[1]) << property[0];
  }
  // No row sets SoftLockMode itself. It reads None here with StickyLimbLockingEnabled off, and
  // SettersReachTheirTargets reads Always once that is on.
  EXPECT_EQ(module.getPropertyValue(Name32("SoftLockMode")), "None");
}

// Checks the inversion of the limb targeting input against that of the camera input, first with
// the horizontal sync switched off and on, then by inverting the camera's axes with both syncs on.
TEST(VTSettings, LimbTargetingFollowsTheCamera)
{
  TestWorld world;
  Next::InputSystem* input = Tessel::Core::Globals::inputSystem;
  ASSERT_NE(input, nullptr);
  // The two input bindings are looked up by numeric id. Nothing in this test creates them, so they
  // have to be in place once the world is up.
  const Name32 camera(0x514EB665u);
  const Name32 limbs(0x26CB8BD2u);
  setSetting(*world.module, "HorizontalLimbTargetingSyncedToCam", "false");
  // The camera is not inverted at this point, so with the sync off the limb axis differs from it.
  // With the sync on, two lines below, it takes the camera's value.
  EXPECT_TRUE(input->getUserInputPollEventBindingXInverted(limbs));
  setSetting(*world.module, "HorizontalLimbTargetingSyncedToCam", "true");
  EXPECT_FALSE(input->getUserInputPollEventBindingXInverted(limbs));

  // "horizontal_look_inverted" inverts the camera's X axis and re-applies both syncs.
  setSetting(*world.module, "CameraYAxisInverted", "true");
  EXPECT_TRUE(input->getUserInputPollEventBindingXInverted(camera));
  // The limb binding changed although its own setting was not touched, so the camera's setter has
  // to apply the syncs again.
  EXPECT_TRUE(input->getUserInputPollEventBindingXInverted(limbs));
  setSetting(*world.module, "CameraXAxisInverted", "true");
  EXPECT_TRUE(input->getUserInputPollEventBindingYInverted(camera));
  // The vertical sync was not set in this test and stands at its initial true, so the limb's Y
  // axis follows the camera's.
  EXPECT_TRUE(input->getUserInputPollEventBindingYInverted(limbs));
}

// Sets properties one by one in a full test world and looks for the effect in the object or static
// variable that the setter drives. Several of those are static and outlive the test, which is why
// some are put back along the way.
TEST(VTSettings, SettersReachTheirTargets)
{
  TestWorld world;
  // The cast gives null both when no state has this name and when it is of another type. The
  // assert below covers the two, as main is used throughout the test.
  auto* main = dynamic_cast<Vantrel::MainGameState*>(
      GameStateManager::getInstance()->getGameStateByName(Name32("Main")));
  ASSERT_NE(main, nullptr);
  // The GUI set-up made the HUD; it finds its sheets by name whenever it lays them out.
  ASSERT_NE(world.module->getHud(), nullptr);
  Vantrel::HardCodedGameplay& gameplay = *Vantrel::HardCodedGameplay::getInstance();
  // The HUD setters are not handed this manager, yet they act on it, so it has to exist before the
  // first of them runs. Being declared after the world, it is also destroyed before it.
  Tessel::UI3D::ShapeManager shapes;
  // The name is what ties this sheet to the HUD: under another name the layout checks below would
  // see an untouched component.
  Tessel::UI3D::Shape* hudSheet = shapes.createShape(Name32("sheet_hud"));
  // The cast is unchecked, so it holds only as long as the component registered as "Sheet" is a
  // SheetComponent.
  auto* hudLayout = static_cast<Tessel::UI3D::SheetComponent*>(hudSheet->addComponent(Name32("Sheet")));
  // Fixes the size that the HUD resolutions below are worked out from.
  world.application->setWindowSize(Rect2D{1920u, 1080u, 0, 0});

  // Switched off first because it starts out true: going to 0 and back to 1 shows that the setter
  // drives the lock mode both ways.
  setSetting(*world.module, "StickyLimbLockingEnabled", "false");
  EXPECT_EQ(main->m_LockMode, 0);
  setSetting(*world.module, "StickyLimbLockingEnabled", "true");
  EXPECT_EQ(main->m_LockMode, 1);
  EXPECT_EQ(world.module->getPropertyValue(Name32("SoftLockMode")), "Always");

  setSetting(*world.module, "GameCameraFOV", "90");
  auto* cameraComponent = world.module->getGameCamera()->findComponent<CameraComponent>();
  // The property is in degrees and the camera in radians: 90 degrees is pi / 2, about 1.5708.
  EXPECT_NEAR(cameraComponent->getFOVy(), 1.5708f, 1e-4f);
  setSetting(*world.module, "CameraRotationAdjustEnabled", "true");
  EXPECT_TRUE(
    world.module->getThirdPersonCamera()->findComponent<CameraControllerComponent>()->isManualYawPitchAdjustEnabled());

  setSetting(*world.module, "CameraBobbingEnabled", "true");
  setSetting(*world.module, "LimbNameDisplayEnabled", "false");
  EXPECT_TRUE(main->m_CameraBobbingEnabled);
  EXPECT_FALSE(main->m_LimbNamesEnabled);

  setSetting(*world.module, "ControllerSensitivity", "0.9");
  EXPECT_FLOAT_EQ(Vantrel::NextMainGameState::getInstance()->getControllerSensitivity(), 0.9f);
  setSetting(*world.module, "CombatHitSlowdownsEnabled", "true");
  EXPECT_TRUE(gameplay.m_CombatHitSlowdownsEnabled);
  setSetting(*world.module, "HUDScale", "1.25");
  // The native resolution is the window divided by the scale: 1920 / 1.25 = 1536 and 1080 / 1.25 =
  // 864. A larger scale gives fewer units across the screen, so HUD elements come out bigger.
  EXPECT_EQ(hudLayout->getNativeResolution(), glm::vec2(1536.0f, 864.0f));
  EXPECT_EQ(hudLayout->getScaleMode(), 1u);
  setSetting(*world.module, "HUDAspectRatio", "ar21By9");
  // The height stays at 864 and the width follows the ratio. The ratio used is 64:27, as on a 2560
  // by 1080 screen: 864 * 64 / 27 = 2048, where a literal 21 / 9 would give 2016.
  EXPECT_NEAR(hudLayout->getNativeResolution().x, 2048.0f, 0.01f);
  EXPECT_NEAR(hudLayout->getNativeResolution().y, 864.0f, 0.01f);
  // The scale mode was 1 with the aspect ratio on Auto and becomes 2 with a fixed one.
  EXPECT_EQ(hudLayout->getScaleMode(), 2u);
  setSetting(*world.module, "HUDEnabled", "false");
  // One property switches two things off: the shape manager's display and the UI rendering. The
  // second is static, so it is switched on again below.
  EXPECT_EQ(shapes.m_DisplayEnabled, 0u);
  EXPECT_FALSE(Tessel::UI::Rendering::isEnabled());
  setSetting(*world.module, "HUDEnabled", "true");
  EXPECT_TRUE(Tessel::UI::Rendering::isEnabled());

  setSetting(*world.module, "ImageCountToStreamPerS", "12");
  // The property is an int and the application keeps a float. 12 differs from the 60 that the
  // world starts with, so the setter must have passed it on.
  EXPECT_FLOAT_EQ(world.application->getImagesToStreamInPerS(), 12.0f);

  // Has to be set before the music volume, whose setter works out the product: 0.8 * 0.5 = 0.4
  // goes to the platform, while ms_MusicVolume keeps the plain 0.8.
  SoundSystem::ms_MasterVolumeModifier = 0.5f;
  setSetting(*world.module, "MusicVolume", "0.8");
  EXPECT_FLOAT_EQ(SoundSystem::ms_MusicVolume, 0.8f);
  EXPECT_FLOAT_EQ(SoundSystem::ms_PlatformMusicVolume, 0.4f);
  // The modifier is static and would otherwise stay at 0.5 for tests that run later.
  SoundSystem::ms_MasterVolumeModifier = 1.0f;

  // Values kept in engine variables read back from them.
  Tessel::UI3D::AnnotationComponent::DepthTestDistance = 33.0f;
  // No setter ran for this property, so the getter must read the engine variable itself and not a
  // copy in the module.
  EXPECT_EQ(world.module->getPropertyValue(Name32("AnnotationDepthTestDistance")), "33");
  // Generic goes first so that the 3 set for V stands whatever Generic writes to the vertical
  // part. GestureSensitivityH is not set here, yet reads 2, because Generic wrote the component
  // that H reads back.
  setSetting(*world.module, "GestureSensitivityGeneric", "2");
  setSetting(*world.module, "GestureSensitivityV", "3");
  EXPECT_EQ(Next::InputSystem::ms_GestureSensitivity, glm::vec2(2.0f, 3.0f));
  EXPECT_EQ(world.module->getPropertyValue(Name32("GestureSensitivityH")), "2");
  setSetting(*world.module, "GestureSensitivityGeneric", "1");

  setSetting(*world.module, "LuaCppPortsEnabled", "false");
  EXPECT_FALSE(Vantrel::VantrelAppModule::ms_LuaCppPortsEnabled);
  // Back to its initial true, as the flag is static and shared with the tests that follow.
  setSetting(*world.module, "LuaCppPortsEnabled", "true");
}

// A bare module registers this setting with 30, as the table says. The test world takes the module
// through its later start-up, after which both the module's property and the application's rate
// have to read 60.
TEST(VTSettings, AfterThePostWindowStageImagesStreamAtSixty)
{
  TestWorld world;
  EXPECT_EQ(world.module->getImageCountToStreamPerS(), 60);
  EXPECT_FLOAT_EQ(world.application->getImagesToStreamInPerS(), 60.0f);
}
} // namespace
