#pragma once
// The game's game states as far as start-up, settings and save games reach them. Each binds
// its per-frame update as a job in its constructor. The states grow with the parts of the
// game that drive them.

#include "TesselCoreApplication.h"
#include "TesselCoreComponents.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameState.h"
#include "TesselCoreSingleton.h"
#include "VTNextMainGameState.h"

#include <algorithm>
#include <array>
#include <vector>

namespace Vantrel
{
using Tessel::Core::TaskDesc;
using Tessel::Foundation::Name32;

// Counts the frames it ran; the base of the game's own states.
class VTGameState : public Tessel::Core::GameState
{
public:
  explicit VTGameState(const TaskDesc* p_Desc);
  uint64_t getUpdateCount() const { return m_UpdateCount; }

protected:
  // The state's own per-frame work, after the frame is counted.
  virtual void onUpdate(float p_Seconds) {}

private:
  uint64_t m_UpdateCount = 0u;
};

// The key-driven main game state, registered as "Main".
class MainGameState : public VTGameState, public Tessel::Core::Singleton<MainGameState>
{
public:
  explicit MainGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}
  void onUpdate(float p_Seconds) override;

  void initInputBindings() override { ++m_InputBindingInits; }
  // The HUD is laid out again for the new size.
  void onWindowSizeChanged(const Tessel::Core::Rect2D& p_Rect) override;
  void setSoftLockMode(uint32_t p_Mode) { m_SoftLockMode = p_Mode; }
  uint32_t getSoftLockMode() const { return m_SoftLockMode; }
  // The two conditions of the death effect on the HUD (the player died; the death screen is due).
  bool m_PlayerDeathEffectPending = false;
  bool m_DeathScreenPending = false;
  // The 3D HUD's marker follows the player's current master object.
  void refreshHudMarker() { ++m_HudMarkerRefreshes; }
  uint32_t m_HudMarkerRefreshes = 0u;
  // A new game: the interaction target and the prompts of the old game go.
  void resetInteractionState(bool p_ClearTarget, bool p_KeepPrompt, bool p_ClearHints, bool p_ClearLock)
  {
    ++m_InteractionResets;
  }
  uint32_t m_InteractionResets = 0u;

  // Fills the list with the state's items; the flag is the engine's filter (unused here).
  void getItemList(Tessel::Core::ItemInstanceList& p_List, bool p_Flag) const { p_List = m_Items; }
  void setItems(const Tessel::Core::ItemInstanceList& p_Items) { m_Items = p_Items; }
  void setCurrentItem(const Tessel::Core::Ptr<Tessel::Core::ItemInstance>& p_Item) { m_CurrentItem = p_Item; }
  const Tessel::Core::Ptr<Tessel::Core::ItemInstance>& getCurrentItem() const { return m_CurrentItem; }

  Tessel::Core::GameObject* m_PlayerObject = nullptr;
  // While above 0 it runs down with frame time; at 0 or below it clears the flag it guards.
  float m_FlagClearCountdown = 0.0f;
  bool m_CountdownFlag = false;
  bool m_CameraBobbingEnabled = false;
  bool m_EvadeChargesEnabled = false;
  bool m_DuckHopBoundToMoveKeys = true;
  bool m_LimbNameDisplayEnabled = true;
  bool m_LimbHitlightsEnabled = true;
  bool m_LimbHighlightingEnabled = true;
  bool m_LimbTargetingUIEnabled = true;

  // What the combat rules read and write of the player's combat in this state.
  Tessel::Core::GameObject* getLockedTarget() const { return m_LockedTarget; }
  void setLockedTarget(Tessel::Core::GameObject* p_Target) { m_LockedTarget = p_Target; }
  void onPlayerDealtDamage(float p_Damage) { m_LastTrackedSkill = Name32(); }
  void onPlayerHit() {}
  void releaseHeldAttackKey() { ++m_HeldAttackReleases; }
  Tessel::Core::GameObject* m_LockedTarget = nullptr;
  int32_t m_TargetedBodyPart = 0;
  float m_ProtectionTimer = 0.0f;
  int32_t m_BlockedHitField = 0;
  int32_t m_StunField = 0;
  float m_FinisherImmunityTimer = 0.0f;
  Name32 m_LastTrackedSkill;
  uint32_t m_HeldAttackReleases = 0u;
  // Limb aiming and blocking as the skill hit handling reads them.
  void highlightHitLimb(int32_t p_Zone) { m_HighlightedZones.push_back(p_Zone); }
  // Refused while the state is inactive.
  void lockOnTarget(Tessel::Core::GameObject* p_Target, float p_Seconds, int32_t p_Mode)
  {
    if (isActive())
      m_LockedTarget = p_Target;
  }
  void resetLimbAimInput() { ++m_LimbAimResets; }
  bool isPlayerBlocking() const { return m_PlayerBlocking; }
  static constexpr uint32_t kKeyFlagBlock = 8u;
  float m_LookInput[2] = {0.0f, 0.0f};
  // The look input kept while the flag is set takes the place of the current one.
  bool m_HasStoredLookInput = false;
  float m_StoredLookInput[2] = {0.0f, 0.0f};
  // The free limb aiming: horizontal and vertical.
  float m_LimbAim[2] = {0.0f, 0.0f};
  void getLookInputVector(float& p_X, float& p_Y) const
  {
    p_X = m_LookInput[0];
    p_Y = m_LookInput[1];
  }
  // Gives the player's skill selector the hint of the equipped weapon's kind.
  void setNeutralSkillSelectorHint() { ++m_NeutralSkillSelectorHints; }
  uint32_t m_NeutralSkillSelectorHints = 0u;
  float m_MoveInput = 0.0f;
  uint32_t m_KeyFlags = 0u;
  bool m_PlayerBlocking = false;
  std::vector<int32_t> m_HighlightedZones;
  uint32_t m_LimbAimResets = 0u;
  Tessel::Core::WeakPtr<Tessel::Core::CharacterStatsComponent> m_CachedPlayerStats;
  Tessel::Core::WeakPtr<Tessel::Core::CombatGearComponent> m_CachedPlayerGear;
  Tessel::Core::WeakPtr<Tessel::Core::ActorControllerComponent> m_CachedPlayerController;

  uint8_t m_StateByte1 = 0u;
  uint8_t m_StateByte2 = 0u;
  uint8_t m_StateByte3 = 0u;
  uint32_t m_InputBindingInits = 0u;
  uint32_t m_WindowSizeChanges = 0u;
  Tessel::Core::Rect2D m_LastWindowSize;

private:
  uint32_t m_SoftLockMode = 1u;
  Tessel::Core::ItemInstanceList m_Items;
  Tessel::Core::Ptr<Tessel::Core::ItemInstance> m_CurrentItem;
};

// The equipment-set record of the in-game menu: three sets.
struct EquipmentSets
{
  static constexpr uint32_t kSetCount = 3u;
  static constexpr uint32_t kGearCount = 8u;
  static constexpr uint32_t kImplantCount = 16u;

  EquipmentSets();

  uint8_t activeSetIndex = 0u;
  Name32 gear[kSetCount][kGearCount];
  int32_t itemIds[kSetCount][kGearCount];
  Name32 implants[kSetCount][kImplantCount];
};

class VTHelper
{
public:
  // The global record, made on first use.
  static EquipmentSets& getEquipmentSets();
  // Kind 0 the item in combat-gear slot 0, 1 the first equipped drone module, 2 "head",
  // 3 "upperbody", 4 and 5 one pair of armour slots, 6 and 7 the other pair; null when the
  // player wears nothing there.
  static Tessel::Core::ItemInstance* getEquippedGearOfKind(uint8_t p_Kind);
  // False for a null or equipped instance; reason 2 when no implant slot is free, 1 when the
  // implant's power consumption does not fit the player's free implant capacity.
  static bool canEquipImplant(Tessel::Core::ItemInstance* p_Item, int32_t* p_Reason = nullptr);
  // The player's implant slots and capacity, as the equipment screen sets them.
  static inline int32_t ms_ImplantSlotCount = 4;
  static inline int32_t ms_ImplantCapacity = 10;
};

// The in-game menu, registered as "NextUI".
class NextUIGameState : public VTGameState
{
public:
  explicit NextUIGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}

  // Brings the global equipment-set record up to date when the equipment feature is open.
  void syncEquipmentSets(Tessel::Core::EventArgs& p_Args);
  void applyEquipmentSet(uint32_t p_Index);

  uint32_t m_Syncs = 0u;
  uint32_t m_AppliedSets = 0u;
};

// The main menu, registered as "Menu". Page requests and menu commands wait here until
// the menu's own pages take them.
class UIMenu : public VTGameState
{
public:
  explicit UIMenu(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}

  // Opens a menu page (request kind 4) the next time the menu runs.
  void requestPage(int32_t p_Page) { m_RequestedPage = p_Page; }
  int32_t getRequestedPage() const { return m_RequestedPage; }
  void queueCommand(int32_t p_Kind) { m_QueuedCommands.push_back(p_Kind); }
  const std::vector<int32_t>& getQueuedCommands() const { return m_QueuedCommands; }
  void hideFadeShapes() { ++m_FadeShapeHides; }
  // Reads "NextMain.input_bindings.json" of the binding sets again.
  void reloadInputBindings() { ++m_InputBindingReloads; }
  uint32_t m_InputBindingReloads = 0u;
  int32_t getCurrentMenuPage() const { return m_CurrentPage; }
  void setCurrentMenuPage(int32_t p_Page) { m_CurrentPage = p_Page; }
  int32_t m_CurrentPage = 0;
  void setPendingEnding(bool p_Pending) { m_PendingEnding = p_Pending; }
  bool isEndingPending() const { return m_PendingEnding; }
  // The page the in-game menu opens with.
  void setStartPage(int32_t p_Page) { m_StartPage = p_Page; }
  int32_t getStartPage() const { return m_StartPage; }

  uint32_t m_FadeShapeHides = 0u;

private:
  int32_t m_RequestedPage = -1;
  int32_t m_StartPage = 2;
  std::vector<int32_t> m_QueuedCommands;
  bool m_PendingEnding = false;
};

class LevelSelectionGameState : public VTGameState
{
public:
  explicit LevelSelectionGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}
};

class LevelLoadingGameState : public VTGameState
{
public:
  explicit LevelLoadingGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}
  // Whether the loading state runs this frame in place of the state that asks (the loading
  // state's own issue owns the decision; it claims the frames while m_ClaimsFrames is set).
  bool handleUpdateFromDifferentGameState(float p_Seconds) { return m_ClaimsFrames; }
  bool m_ClaimsFrames = false;
};

class CharacterEditorGameState : public VTGameState
{
public:
  explicit CharacterEditorGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}
};

class WaitForInputEventGameState : public VTGameState
{
public:
  explicit WaitForInputEventGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}
};

class ShowOnlineStatisticsGameState : public VTGameState
{
public:
  explicit ShowOnlineStatisticsGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}
};
} // namespace Vantrel
