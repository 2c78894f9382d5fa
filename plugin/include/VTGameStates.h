#pragma once
// The game's game states as far as start-up, settings and save games reach them. Each binds
// its per-frame update as a job in its constructor. The states grow with the parts of the
// game that drive them.

#include "TesselCoreApplication.h"
#include "TesselCoreComponents.h"
#include "TesselCoreEventArgs.h"
#include "TesselCoreGameState.h"
#include "TesselCoreSingleton.h"

#include <array>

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

private:
  uint64_t m_UpdateCount = 0u;
};

// The key-driven main game state, registered as "Main".
class MainGameState : public VTGameState, public Tessel::Core::Singleton<MainGameState>
{
public:
  explicit MainGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}

  void initInputBindings() override { ++m_InputBindingInits; }
  void onWindowSizeChanged(const Tessel::Core::Rect2D& p_Rect) override
  {
    ++m_WindowSizeChanges;
    m_LastWindowSize = p_Rect;
  }
  void setSoftLockMode(uint32_t p_Mode) { m_SoftLockMode = p_Mode; }
  uint32_t getSoftLockMode() const { return m_SoftLockMode; }

  // Fills the list with the state's items; the flag is the engine's filter (unused here).
  void getItemList(Tessel::Core::ItemInstanceList& p_List, bool p_Flag) const { p_List = m_Items; }
  void setItems(const Tessel::Core::ItemInstanceList& p_Items) { m_Items = p_Items; }
  void setCurrentItem(const Tessel::Core::Ptr<Tessel::Core::ItemInstance>& p_Item) { m_CurrentItem = p_Item; }
  const Tessel::Core::Ptr<Tessel::Core::ItemInstance>& getCurrentItem() const { return m_CurrentItem; }

  Tessel::Core::GameObject* m_PlayerObject = nullptr;
  bool m_CameraBobbingEnabled = false;
  bool m_EvadeChargesEnabled = false;
  bool m_DuckHopBoundToMoveKeys = true;
  bool m_LimbNameDisplayEnabled = true;
  bool m_LimbHitlightsEnabled = true;
  bool m_LimbHighlightingEnabled = true;
  bool m_LimbTargetingUIEnabled = true;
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

// The action-driven main game state, registered as "NextMain".
class NextMainGameState : public VTGameState, public Tessel::Core::Singleton<NextMainGameState>
{
public:
  static constexpr uint32_t kQuickSlotCount = 5u;
  static constexpr uint32_t kItemReferenceCount = 6u;
  // The selection-wheel actions whose hold timeout the setting drives.
  static const Name32 kSelectionWheelActions[2];

  explicit NextMainGameState(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}

  void setControllerSensitivity(float p_Value) { m_ControllerSensitivity = p_Value; }
  float getControllerSensitivity() const { return m_ControllerSensitivity; }
  void setSelectionWheelTimeout(float p_Seconds);

  Name32 getQuickSlotItemName1(uint32_t p_Index) const { return slotName(m_QuickSlots1, p_Index); }
  Name32 getQuickSlotItemName2(uint32_t p_Index) const { return slotName(m_QuickSlots2, p_Index); }
  void setQuickSlotItem1(uint32_t p_Index, Name32 p_TypeName) { setSlot(m_QuickSlots1, p_Index, p_TypeName); }
  void setQuickSlotItem2(uint32_t p_Index, Name32 p_TypeName) { setSlot(m_QuickSlots2, p_Index, p_TypeName); }

  uint8_t getBlockingByte() const { return m_BlockingByte; }
  void setResumeDelay(float p_Seconds) { m_ResumeDelay = p_Seconds; }
  void updateHelmetVisibility(bool p_Flag) { ++m_HelmetUpdates; }

  std::array<Tessel::Core::WeakPtr<Tessel::Core::ItemInstance>, kItemReferenceCount> m_ItemReferences;
  int32_t m_Counters[3] = {0, 0, 0};
  int32_t m_Counter4 = 0;
  uint8_t m_BlockingByte = 0u;
  float m_ResumeDelay = 0.0f;
  uint32_t m_HelmetUpdates = 0u;

private:
  using Slots = std::array<Tessel::Core::WeakPtr<Tessel::Core::ItemInstance>, kQuickSlotCount>;
  static Name32 slotName(const Slots& p_Slots, uint32_t p_Index);
  static void setSlot(Slots& p_Slots, uint32_t p_Index, Name32 p_TypeName);

  float m_ControllerSensitivity = 0.6f;
  Slots m_QuickSlots1;
  Slots m_QuickSlots2;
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

class UIMenu : public VTGameState
{
public:
  explicit UIMenu(const TaskDesc* p_Desc) : VTGameState(p_Desc) {}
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
