#pragma once
// The in-world head-up display: the shapes of the HUD sheets it changes at run time (looked up
// by name on every use, never owned), the player's components, the hint lists and the state
// its update carries from frame to frame. The main game states drive it; the skill manager
// tells it about cool-downs.

#include "TesselCoreCombat.h"
#include "TesselCoreFixedArray.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePtr.h"
#include "TesselCoreSingleton.h"
#include "TesselCoreSkillManager.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"
#include "VTStatusRows.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Tessel::Core
{
class ActorControllerComponent;
class CharacterStatsComponent;
class EventArgs;
class GameObject;
class InteractionComponent;
class ItemInstance;
class ItemType;
class Skill;
} // namespace Tessel::Core

namespace Tessel::UI3D
{
class Shape;
}

namespace Vantrel
{
class HintComponent;
struct InjectableData;
struct PlayerDroneSlotData;

class HUD3D : public Tessel::Core::SkillManager::CooldownListener, public Tessel::Core::Singleton<HUD3D>
{
public:
  // Set after a perfectly timed combo follow-up; the HUD shows its perfect-combo effect.
  bool m_PerfectComboFlag = false;
  using Name32 = Tessel::Foundation::Name32;
  using ObjectID = Tessel::Core::ObjectID;
  using Shape = Tessel::UI3D::Shape;
  using InjectableTable = Tessel::Core::FixedArray<InjectableData, int32_t, 5>;
  using DroneSlotTable = Tessel::Core::FixedArray<PlayerDroneSlotData, int32_t, 5>;

  struct BuffDebuffEntry
  {
    Tessel::Core::Skill* skill = nullptr;
    Name32 skillName;
  };
  struct HintMarkerEntry
  {
    Shape* markerShape = nullptr;
    Tessel::Core::WeakPtr<HintComponent> hint;
    uint8_t highlighted = 0u;
    uint8_t stale = 0u;
  };

  // Sheets and slot groups must be loaded: the slots 1 to 4 are read from the two groups.
  HUD3D();
  ~HUD3D() override;

  // The skill manager's reports on the player's cool-downs ("char_hero"): the injectable
  // slots' cool-down marks and the list of running buffs and debuffs.
  void onCooldownEnded(const Tessel::Core::SkillManager::CooldownEntry& p_Entry) override;
  void onCooldownStarted(const Tessel::Core::SkillManager::CooldownEntry& p_Entry) override;
  void onCooldownChanged(const Tessel::Core::SkillManager::CooldownEntry& p_Entry) override;
  void onCooldownUpdated(const Tessel::Core::SkillManager::CooldownEntry& p_Entry) override;

  // Activation and deactivation by the main game states. The action-driven state hands over
  // the finisher's energy cost it works out on activation with its slots; none of the HUD's
  // displays shows that cost.
  void onGameStateActivated(const InjectableTable* p_Injectables, const DroneSlotTable* p_DroneSlots, bool p_SlotsHidden,
                            float p_FinisherCost);
  void resetOnGameStateDeactivated();

  // Lays the seven HUD sheets out for the window and the HUD settings.
  void applyHudLayout();
  // The native resolution and scale mode of a layout (hud_aspect_ratio 0 to 4; other values
  // the reference resolution). False, with nothing written, when the window has no area or
  // the scale is not above 0: the last layout stays.
  static bool computeHudLayout(uint32_t p_Width, uint32_t p_Height, float p_Scale, uint32_t p_AspectRatio,
                               glm::vec2& p_Resolution, uint8_t& p_ScaleMode);

  float getHudAlpha() const;
  void setHudAlpha(float p_Alpha);
  bool isHudVisible() const;
  void tickStatusRevealTimer(float p_Seconds);
  void fadeInStatusShapes();
  void onOutOfStamina();

  bool onMainLevelAboutToChange(Tessel::Core::EventArgs& p_Args);
  // Hides the hint the HUD shows and forgets it, when it is the given one's (a hint whose
  // object is about to change its text).
  void clearCurrentHint(const HintComponent* p_Hint);
  bool onHintComponentLoaded(Tessel::Core::EventArgs& p_Args);
  bool onHintComponentUnloaded(Tessel::Core::EventArgs& p_Args);

  // Marker pool and focused-hint panel.
  // Places up to eight markers over the hints in view and picks the focused hint; the flag
  // has no effect.
  void updateHintMarkers(float p_Seconds, const glm::vec3& p_PlayerPosition,
                         const Tessel::Core::GameObject* p_LockedTarget, bool p_Unused);
  glm::vec3 getHintWorldPosition(const Tessel::Core::WeakPtr<HintComponent>& p_Hint) const;
  HintMarkerEntry* findTutorialHintMarker();
  void showHintPanelContent(Tessel::Core::WeakPtr<HintComponent> p_Hint);
  void showHintPanelItem(Name32 p_Icon, Name32 p_Title, Name32 p_Description);
  void fillHintMarkerPool();
  void releaseHintMarker(Shape* p_Shape);
  void releaseAllHintMarkers();
  void fadeOutHintPanel();
  void hideHintPanel();
  void dropFocusedHint();

  // The interaction prompt and its charge meter (a dead interaction counts as none).
  using InteractionRef = Tessel::Core::WeakPtr<Tessel::Core::InteractionComponent>;
  void updateInteractionDisplay(InteractionRef p_Interaction, float p_Elapsed, float p_Total, bool p_PreferAlternative);
  void showInteractionPrompt(InteractionRef p_Interaction, bool p_PreferAlternative);
  void updateChargeMeter(InteractionRef p_Interaction, float p_Elapsed, float p_Total, bool p_Alternative);
  void resetChargeMeter(InteractionRef p_Interaction, bool p_Animate);
  void stopChargeMeterAnimation(bool p_ResetAngle);
  void playButtonPromptEffect();
  // The main prompt line of a collecting interaction: the name, the counter over its target
  // and the player's stock, cut to the prompt's 127 characters.
  static std::string formatCounterPrompt(const char* p_Text, float p_Value, float p_Target, float p_Stock);

  // Writes every key and button label of the HUD from the current bindings (after a device or
  // binding change): slot numbers, the interaction prompt's key texts, the prompt effect's
  // button image and the charge meter's platform colour.
  void updateInputPromptLabels(bool p_Gamepad);

  // Feedback effects.
  void flashBloodVignette();
  void updateWeaponCategoryIcon(const Tessel::Core::ItemType* p_ItemType);
  void fadeQuickSlotFlashes();
  void restartQuickSlotIconEffect(int32_t p_Slot);
  void showEnergyGainPreview(int32_t p_Amount);
  void resetPreviewScales();

  // Player status.
  void updatePlayerStatus(bool p_TargetLocked, const InjectableTable* p_Injectables, bool p_Full);
  void sizeStatusBars();
  void updateDelayedBars(float p_Seconds);
  void updateStatusFade(float p_Seconds);
  void updateElementalStatus();
  int32_t updateEnergySegments();
  void resetStatusFade();
  void updateRadialGauges();
  // The bar widths for the maxima (health, stamina, energy) and the frame width W.
  struct StatusBarWidths
  {
    float health = 0.0f;
    float stamina = 0.0f;
    float energy = 0.0f;
    float frame = 0.0f;
  };
  static StatusBarWidths computeStatusBarWidths(int32_t p_MaxHealth, int32_t p_MaxStamina, int32_t p_MaxEnergy);

  // The two icon rows: the gear's running buffs with their stack badges, and the cool-downs
  // of the buff and debuff entries with the blocked-from-hits icon.
  void updateBuffStacks();
  void updateBuffDebuffIcons();
  // The stack number a buff's script gives in "GUIStackCount" after its update function ran;
  // 0 without a script, on a Lua error or for a value that is no number.
  static int32_t readBuffStackCount(const Tessel::Core::BuffManager::Buff* p_Buff);

  // Update and refresh.
  void updateHud(bool p_TargetLocked, const InjectableTable* p_Injectables, const DroneSlotTable* p_DroneSlots,
                 bool p_SlotsHidden, float p_Seconds);
  void refreshHud(bool p_Activate, bool p_TargetLocked, bool p_SlotsHidden, const InjectableTable* p_Injectables,
                  const DroneSlotTable* p_DroneSlots);
  void refreshSlots(bool p_TargetLocked, const InjectableTable* p_Injectables, const DroneSlotTable* p_DroneSlots,
                    bool p_SlotsHidden);

  // Injectable and drone slots.
  void updateActionSlot(int32_t p_Slot, Tessel::Core::ItemInstance* p_Item, int32_t p_Count, bool p_SlotsHidden);
  void updateActionSlotUsable(int32_t p_Slot, Tessel::Core::ItemInstance* p_Item);
  Shape* showActionSlot(int32_t p_Slot, bool p_RestartBurst, bool p_SetClock, float p_Fraction);
  Shape* lightActionSlot(int32_t p_Slot, bool p_PlaySound);
  void setQuickSlotItem(int32_t p_Slot, const Tessel::Core::ItemType* p_Type, bool p_SlotsHidden);
  void updateQuickSlotCount(int32_t p_Slot, Name32 p_ItemName);
  void updateQuickSlotCountsForItem(Name32 p_ItemName);
  void setQuickSlotClock(int32_t p_Slot, float p_Duration, float p_Value);
  void fadeInQuickSlotFlashes();
  void updateQuickSlotPrompts(const DroneSlotTable* p_DroneSlots, bool p_SlotsHidden);
  // The count plate's colour of an item level (levels 6 to 10 of a ten-step cycle take the
  // last colour).
  static glm::vec4 getSlotLevelColor(int32_t p_ItemLevel);

  static constexpr uint32_t kSlotCount = 5u;

  float refreshTimer = 0.5f;
  bool alwaysShowPlayerStatus = true;
  float statusFadeTimers[5] = {};
  ObjectID statusBackgroundShape;
  uint8_t actionSlotUsable[kSlotCount] = {};
  Name32 quickSlotItemNames[kSlotCount];
  float statusRevealTimer = 0.0f;
  ObjectID bloodVignetteSheet;
  ObjectID hudSheet;
  ObjectID opacityShape;
  ObjectID statusFrameShape;
  ObjectID statusGlowShape;
  ObjectID questIndicatorShape;
  ObjectID healthBarShape;
  ObjectID healthBarExtraShape;
  ObjectID staminaBarExtraShape;
  ObjectID staminaBarShape;
  ObjectID energyBarExtraShape;
  ObjectID energyBarShape;
  ObjectID statusExtraShape;
  ObjectID radialGaugeShapes[4];
  ObjectID actionSlotShapes[kSlotCount];
  ObjectID actionSlotImageShapes[kSlotCount];
  ObjectID actionSlotCooldownShapes[kSlotCount];
  ObjectID actionSlotInnerShapes[kSlotCount];
  ObjectID actionSlotFrameShapes[kSlotCount];
  ObjectID actionSlotBurstShapes[kSlotCount];
  ObjectID actionSlotGroupShape;
  ObjectID quickSlotShapes[kSlotCount];
  ObjectID quickSlotKeyShapes[kSlotCount];
  ObjectID quickSlotIconShapes[kSlotCount];
  ObjectID quickSlotFlashShapes[kSlotCount];
  ObjectID quickSlotClockShapes[kSlotCount];
  ObjectID quickSlotCountTextShapes[kSlotCount];
  ObjectID quickSlotContentShapes[kSlotCount];
  ObjectID quickSlotCountShapes[kSlotCount];
  ObjectID quickSlotGroupShape;
  ObjectID hintPanelShape;
  ObjectID hintPanelShapes[5];
  ObjectID hintPanelPointerShape;
  ObjectID proficiencyShapes[3];
  ObjectID weaponTypeIconShape;
  ObjectID equippedWeaponTypeName;
  int32_t equippedWeaponCategory = 0;
  ObjectID buffDebuffListShape;
  ObjectID guiStackShape;
  Tessel::Core::FixedArray<BuffDebuffEntry, uint8_t, 4> buffDebuffEntries;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> playerStats;
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> playerActorController;
  Tessel::Core::FixedArray<Shape*, uint8_t, 8> freeHintMarkerShapes;
  ObjectID chargeMeterShape;
  bool hintPanelHidden = false;
  bool fillingMarkerPool = false;
  ObjectID energySegmentsFillShape;
  ObjectID energyDecayMarkerShape;
  ObjectID energyPartialSegmentShape;
  ObjectID energyGainPreviewShape;
  float barTargetScales[3] = {};
  float barDelayTimers[3] = {};
  ObjectID barFrontShapes[3];
  ObjectID barBackShapes[3];
  glm::vec4 barLossColors[3];
  glm::vec4 barBackColors[3];
  Name32 actionSlotSkillNames[kSlotCount];
  ObjectID elementalStatusShape;
  ElementalStatus elementalStatusCurrent;
  ElementalStatus elementalStatusPrevious;
  ObjectID pendingBurstShape;
  bool pendingBurst = false;
  bool alternativePromptShown = false;
  float hintPanelDelay = 0.0f;
  float hintPanelTimer = 0.0f;
  HintMarkerEntry* focusedHintMarker = nullptr;
  Tessel::Core::FixedArray<HintMarkerEntry, uint8_t, 8> hintMarkers;
  std::vector<Tessel::Core::WeakPtr<HintComponent>> hintComponents;
  bool hudActive = true;

  // Full energy segments at the last segment update (-1 before the first).
  int32_t lastFullSegments = -1;

private:
  Shape* shape(const ObjectID& p_Id) const;
  void refetchPlayerComponents();
  void fadeInShape(const ObjectID& p_Id);
  void fadeOutShape(const ObjectID& p_Id);
  bool isGamepad() const;
  bool droneSlotsEnabled() const;
  void placeQuickSlotGroup(float p_OffsetX);
  void countQuickSlot(int32_t p_Slot, Name32 p_ItemName);
  // Shows a slot's cool-down mark at a remaining fraction (1 at the start).
  void showCooldownMark(Name32 p_Skill, float p_Fraction);
  void readSlotGroups();
  // A world point on the HUD sheet, (0, 0) top left; false outside the view.
  bool projectToHud(const glm::vec3& p_World, glm::vec2& p_Position) const;
  void eraseHintMarker(uint8_t p_Index);
  void updateHintFocus(float p_Seconds, const glm::vec3& p_PlayerPosition, const Tessel::Core::GameObject* p_LockedTarget,
                       const glm::vec3& p_ViewDirection, const glm::vec3& p_CameraPosition);
  void fitHintPanelIcon(Shape* p_Icon);
  // Sizes a prompt's background around its key text and its text, keeping their gap.
  static void fitPromptBackground(Shape* p_Key, Shape* p_Text, Shape* p_Background);
  void setHintPanelDescription(Shape* p_Entry, Name32 p_Description, bool p_OnlyMarkedLevel);
};
} // namespace Vantrel
