/*
 * Holds two constant tables that describe settings as plain data: the game's own settings and a
 * smaller set that the menu adds. Both use one row type, so code that registers settings can walk
 * either array in the same way. The position of a row is its place in the registration order, so
 * moving a row changes that order. A row names a setting and the property it is bound to but
 * carries no value or default. Everything is fixed at compile time, and a count check stops the
 * build when the game's table gains or loses a row.
 */
#pragma once
// The game settings in registration order: key, bound property, help text and the three
// registration flags.

#include <cstddef>

namespace Vantrel
{
// An aggregate without constructors, so each row is filled by position: three strings, then three
// bools. Two swapped strings or two swapped flags still compile, and a flag left off the end of a
// row becomes false without an error. A field added anywhere but at the end shifts the values of
// the rows in both tables. The struct owns nothing: its pointers refer to string literals, which
// live as long as the program, so a row can be copied or its strings kept without freeing
// anything.
struct SettingDefinition
{
  // Lower case with underscores throughout the game's table, but EULAAccepted in the menu table
  // shows that code can't rely on this spelling. Comparing two keys with == compares pointers, not
  // text, so a lookup has to compare the characters or a hash of them.
  const char* key;
  // Can't be derived from the key by changing its spelling: startgame_sequence is bound to
  // StartingCutsceneName, and limb_target_synced_to_cam_horz to
  // HorizontalLimbTargetingSyncedToCam. Both names therefore have to be written out. A typing
  // error here still compiles, since nothing in the table checks that such a property exists.
  const char* property;
  // Text for people, though in some rows it also lists the accepted values, as with Default and
  // Custom for control_scheme. Such a list is plain text that nothing enforces, so it has to be
  // kept in step by hand when the accepted values change.
  const char* helpText;
  // True in all four menu rows, which are player settings, and in game rows such as the volumes
  // and the look inversion. It does not exclude flag3: always_activate_finishing_sequences,
  // hud_aspect_ratio and hud_scale set both.
  bool flag1;
  // Set in a single row, publishing_region, where flag3 is set as well and flag1 is not.
  bool flag2;
  // Set in rows such as combat_log_enabled and hud_enabled, mostly without flag1. Rows with all
  // three flags false exist too, for example display_quest_text and lua_cpp_ports_enabled, so code
  // can't assume that at least one flag is set.
  bool flag3;
};

// Being inline, the array has one definition shared by the source files that include the header,
// so a row has the same address in all of them. Its length is taken from the number of rows.
// Nothing here detects two rows with the same key or property, so search for both before adding
// one. Mind the axes in the first two rows: vertical look goes with the X axis property and
// horizontal look with the Y axis property.
inline constexpr SettingDefinition kSettingDefinitions[] = {
    {"vertical_look_inverted", "CameraXAxisInverted", "vertical look inverted flag", true, false, false},
    {"horizontal_look_inverted", "CameraYAxisInverted", "horizontal look inverted flag", true, false, false},
    {"cam_auto_adjust_pitch", "CameraAutoAdjustPitch", "is the camera pitch animated/auto adjusted during gameplay", true, false, false},
    {"cam_auto_adjust_yaw", "CameraAutoAdjustYaw", "is the camera yaw animated/auto adjusted during gameplay", true, false, false},
    {"cam_smoothing_enabled", "CameraSmoothingEnabled", "is the camera rotation/movement automatically smoothed", true, false, false},
    {"combat_log_enabled", "CombatLogEnabled", "write combat log files for playtest evaluation", false, false, true},
    {"control_scheme", "ControlScheme", "control scheme (currently supported values: Default, Custom)", true, false, false},
    {"custom_quest_var_assignments", "CustomVariableAssignments", "custom semi colon separated list of quest vars", false, false, true},
    {"finishing_sequences_enabled", "FinishingSequencesEnabled", "will the game feature 'finishing sequences'?", false, false, true},
    {"finishing_sequence_frequency", "FinishingSequenceFrequency", "how will the game feature 'finishing sequences'?", true, false, false},
    {"always_activate_finishing_sequences", "AlwaysActivateFinishingSequences", "will the 'finishing sequences' always trigger?", true, false, true},
    {"camera_rotation_adjust_enabled", "CameraRotationAdjustEnabled", "will the camera try to avoid collision by adjusting its own rotation?", false, false, true},
    {"auto_scale_hud_enabled", "AutoScaleHUDEnabled", "will hud elements be auto-scaled for resolutions other than 1080p?", false, false, true},
    {"hud_enabled", "HUDEnabled", "will hud elements be displayed?", false, false, true},
    {"skilling_enabled", "SkillingEnabled", "will spell skilling be available?", false, false, true},
    {"publishing_region", "PublishingRegion", "for which region is this version intended", false, true, true},
    {"controller_sensitivity", "ControllerSensitivity", "the rotational speed of the camera", true, false, false},
    {"gesture_sensitivity_h", "GestureSensitivityH", "sensitivity of horizontal gesture input", true, false, false},
    {"gesture_sensitivity_v", "GestureSensitivityV", "sensitivity of vertical gesture input", true, false, false},
    {"gesture_sensitivity_generic", "GestureSensitivityGeneric", "sensitivity of generic gesture input (directional blocking)", true, false, false},
    {"gesture_sensitivity_polled", "GestureSensitivityPolled", "sensitivity of polled gesture input (body part targeting)", true, false, false},
    {"display_quest_text", "DisplayQuestText", "whether the quest text should be always displayed", false, false, false},
    {"auto_lock_on_enemies", "AutoLockOnEnemies", "whether the current enemy should be locked automatically ", true, false, false},
    {"auto_switch_lock_on", "AutoSwitchLockOn", "whether the target lock on should switch to the next target automatically after defeating the current one", true, false, false},
    {"simplified_hit_zone_detection", "SimplifiedHitZoneDetection", "whether the hit zone detection will be simplified instead of relying on the exact physics bone hit", false, false, false},
    {"camera_bobbing_enabled", "CameraBobbingEnabled", "whether the camera will 'bob' during movement", true, false, false},
    {"evade_charges_enabled", "EvadeChargesEnabled", "whether the evades will use/consume charges", false, false, false},
    {"hints_enabled", "HintsEnabled", "whether hints will be displayed in the game world", true, false, false},
    {"flavor_hints_enabled", "FlavorHintsEnabled", "whether flavor/lore hints will be displayed in the game world", true, false, false},
    {"restricted_demo_ui", "RestrictedDemoUI", "some features will be disabled for demo purposes when this setting is activated", false, false, false},
    {"menu_rotation_enabled", "MenuRotationEnabled", "enable/disable automatic menu rotation animations when using the menu", true, false, false},
    {"limb_target_synced_to_cam_horz", "HorizontalLimbTargetingSyncedToCam", "whether limb targeting using the right stick is synced to camera's setting for the horizontal axis", true, false, false},
    {"limb_target_synced_to_cam_vert", "VerticalLimbTargetingSyncedToCam", "whether limb targeting using the right stick is synced to camera's setting for the vertical axis", true, false, false},
    {"additional_tutorial_hints_enabled", "AdditionalTutorialHintsEnabled", "whether (additional) tutorial hints will be displayed within the world", true, false, false},
    {"hud_opacity", "HUDOpacity", "opacity/alpha value for 'decorative' hud elements", true, false, false},
    {"startup_script_function", "StartupScriptFunction", "script function that gets executed during startup", false, false, true},
    {"hud_aspect_ratio", "HUDAspectRatio", "the aspect ratio used for HUD display (Auto, 16By9, 16By10, 21By9, 21By10)", true, false, true},
    {"hud_scale", "HUDScale", "scale factor for HUD display", true, false, true},
    {"sticky_limb_locking_enabled", "StickyLimbLockingEnabled", "when enabled, the lock will stay on the selected limb when letting go of the right stick", true, false, false},
    {"startgame_sequence", "StartingCutsceneName", "the name of the sequence played when starting a new game", true, false, false},
    {"loading_screen_confirmation_enabled", "LoadingScreenConfirmationEnabled", "when enabled, the user has to press a button to continue playing after loading a level", true, false, false},
    {"input_event_queueing_enabled", "InputEventQueueingEnabled", "when enabled, input events may be queued while playing the game", true, false, false},
    {"limb_names_enabled", "LimbNameDisplayEnabled", "when enabled, limb names are displayed for a short amount of time upon targeting", true, false, false},
    {"limb_hitlights_enabled", "LimbHitlightsEnabled", "when enabled, limbs hit by attacks will be highlighted for a short amount of time", true, false, false},
    {"limb_highlighting_enabled", "LimbHighlightingEnabled", "when enabled, limbs will be highlighted for a short amount of time upon targeting", true, false, false},
    {"limb_targeting_ui_enabled", "LimbTargetingUIEnabled", "when enabled, ui elements will be displayed for the targeted limb", true, false, false},
    {"always_show_weapon_proficiency_ui", "AlwaysShowWeaponProficiencyUI", "when disabled, the hud element displaying the weapon proficiency will only be shown while proficiency is being awarded", true, false, false},
    {"always_show_player_status_ui", "AlwaysShowPlayerStatusUI", "when disabled, the hud element displaying the player health, stamina and energy will only be shown in combat", true, false, false},
    {"always_show_tech_scrap_ui", "AlwaysShowTechScrapUI", "when disabled, the hud element displaying the tech scrap will only be shown while scrap is being awarded", true, false, false},
    {"combat_hit_slowdowns_enabled", "CombatHitSlowdownsEnabled", "when enabled, the game will feature speedups and slowdowns during combat", true, false, false},
    {"southpaw_enabled", "SouthpawEnabled", "when enabled, the left and the right stick will be switched.", true, false, false},
    {"limb_targeting_by_mouse_movement_enabled", "LimbTargetingByMouseMovementEnabled", "when enabled, moving the mouse while being locked on will target limbs.", true, false, false},
    {"duck_hop_bound_to_move_keys", "DuckHopBoundToMoveKeys", "when enabled, ducking/hopping moves are performed with the left stick/move keys.", true, false, false},
    {"enable_network_profiling", "EnableNetworkProfiling", "send continuous performance data to the master server", false, false, false},
    {"hide_online_features", "HideOnlineFeatures", "hide online features (data might be fetched from the server nonetheless)", false, false, false},
    {"enhanced_loot_plate_enabled", "EnhancedLootPlateEnabled", "whether to deploy an enhanced 'loot reward plate' upon picking up weapons/schematics which allows for quick comparison", false, false, false},
    {"annotation_depth_test_dist", "AnnotationDepthTestDistance", "sets the distance at which the depth testing for annotations is switched on or off.", false, false, false},
    {"annotation_visibility_dist", "AnnotationVisibilityDistance", "sets the distance at which the annotations are not rendered anymore", false, false, false},
    {"lua_cpp_ports_enabled", "LuaCppPortsEnabled", "whether functions ported to cpp will be used instead of their lua counterparts", false, false, false},
    {"master_volume", "MasterVolume", "sets the master volume", true, false, false},
    {"music_volume", "MusicVolume", "sets the music volume", true, false, false},
    {"speech_volume", "SpeechVolume", "sets the speech volume", true, false, false},
    {"effect_volume", "EffectVolume", "sets the effect volume", true, false, false},
    {"gamecam_fov", "GameCameraFOV", "game camera field of view", true, false, false},
    {"selection_wheel_timeout", "SelectionWheelTimeout", "click/hold timeout for differentiating between activating the drone/injectable and showing the selection wheel(s)", true, false, false},
    {"player_helmet_visibility_preset", "PlayerHelmetVisibilityPreset", "determines when to show/hide the player's helmet", true, false, false},
    {"online_messages_enabled", "OnlineMessagesEnabled", "determines whether to show/hide other player's graffiti", true, false, false},
    {"jump_binding_behavior", "JumpBindingBehavior", "configures the behavior of the jump button", true, false, false},
    {"evade_sprint_binding_behavior", "EvadeSprintBindingBehavior", "configures the behavior of the evade/sprint button", true, false, false},
    {"image_count_to_stream_per_second", "ImageCountToStreamPerS", "configures how many images/textures are allowed to stream in per second", true, false, false},
};

// The size of the whole array divided by the size of one row gives the row count, so adding or
// dropping a row without changing this number stops the build. Only the count is tested: a row
// that is edited, moved or swapped for another passes. The menu's four settings need their own
// array, since adding them here would give 74 and fail. That second array has no such check.
static_assert(sizeof(kSettingDefinitions) / sizeof(kSettingDefinitions[0]) == 70u, "the game has 70 settings");

// The settings that the menu's option rows and its online-terms commands name beyond the game's
// own, registered after them on the menu's settings object (VTMenuSettings.h), all of them
// player settings. The online-features switch is the master-server connection's own setting.
inline constexpr SettingDefinition kMenuSettingDefinitions[] = {
    {"EULAAccepted", "OnlineTermsAccepted", "whether the online features' licence agreement was accepted", true, false, false},
    {"display_ingame_text_combat", "DisplayIngameTextCombat", "whether combat texts are displayed in the game world", true, false, false},
    {"medbay_music_mode", "MedbayMusicMode", "the music played in the medbay (Off, Moderate, Aggressive)", true, false, false},
    {"anchorman_speech_enabled", "AnchormanSpeechEnabled", "whether the announcer speaks", true, false, false},
};
} // namespace Vantrel
