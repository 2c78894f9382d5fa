#pragma once
// The game's application module: the engine drives the game through its hooks. It owns the
// 74 reflected properties (70 of them back the game settings), registers the settings and
// the factories of the game's types, and keeps the state that save games capture and apply.

#include "TesselCoreApplication.h"
#include "TesselCoreComponents.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreItem.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePtr.h"
#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <vector>

namespace Tessel::UI3D
{
class Shape;
}

namespace Vantrel
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

struct PersistentLootEntry
{
  Name32 first;
  Name32 second;
  glm::vec3 position{0.0f};
};

struct RandomMiniBossData
{
  Name32 names[7];
  uint32_t value = 0u;
};
static_assert(sizeof(RandomMiniBossData) == 32u, "a mini-boss entry is 32 bytes");

struct ChildState
{
  Name32 childName;
  Name32 gearName;
  bool flag = false;
};

struct PlayerGhost
{
  Tessel::Core::Ptr<Tessel::Core::GameObject> ghostObject;
  float amount = 0.0f;
  float value = 0.0f;
  Name32 levelName;
  glm::vec3 position{0.0f};
  glm::quat orientation{1.0f, 0.0f, 0.0f, 0.0f};

  Tessel::Core::GameObject* getGhostObject() const { return ghostObject.get(); }
};

// The tutorial text on screen: what a save restores through showTutorialText.
struct ShowTutorialTextActionData
{
  Name32 textId;
  Name32 titleId;
  Name32 iconName;
  uint32_t options = 0u;
  float position[2] = {0.0f, 0.0f};

  void setTutorialStringID(Name32 p_Id) { textId = p_Id; }
  void setTutorialTitleStringID(Name32 p_Id) { titleId = p_Id; }
  void setTutorialIconName(Name32 p_Name) { iconName = p_Name; }
};

class VantrelAppModule : public Tessel::Core::ApplicationModule
{
public:
  static constexpr uint32_t kChildStateCount = 7u;
  static constexpr uint32_t kSettingCount = 70u;
  static constexpr uint32_t kTutorialShapeCount = 3u;
  // The engine clock that the main, next-main and character-editor states share.
  static const Name32 kGameClockName;

  // The process-wide flag behind LuaCppPortsEnabled, read by the combat rules.
  static bool ms_LuaCppPortsEnabled;

  explicit VantrelAppModule(const Name32& p_Name);
  ~VantrelAppModule() override;

  Name32 getTypeName() const override;
  void addPropertiesToList(Tessel::Core::PropertyList& p_List) const override;

  // Engine hooks.
  void registerFactories() override;
  void registerSettings() override;
  void initPreRenderWindow() override;
  void initPostRenderWindow() override;
  void initPostSharedResources() override;
  void deinitModule() override;
  Tessel::Core::Ptr<Tessel::Core::SaveGameDesc> createSaveGameDesc() override;
  bool isSaveGameDataLoadable(const uint8_t* p_Data, uint32_t p_Size) override;
  bool loadGame(const String& p_Path) override;
  void setSoundCueFlag(bool p_Value) override;

  // Registers the game-state factories and creates the states; runs once.
  void createGameStates();
  void applyCustomVariableAssignments();
  void setGameplayOptionFlag(bool p_Flag);
  bool getGameplayOptionFlag() const { return m_GameplayOptionFlag; }
  void setItemInstanceOnChild(Tessel::Core::Ptr<Tessel::Core::ItemInstance> p_Item, Tessel::Core::GameObject* p_Parent,
                              Name32 p_ChildName);
  void resetGame();

  // Handler of the platform context's gameplay-option event (connected by the constructor
  // when a platform context exists): the flag is on when the event's 32-bit value is 1.
  bool onGameplayOptionEvent(Tessel::Core::EventArgs& p_Args);
  // Handler of LevelManager::EventMainLevelChanged once a checkpoint level's save was
  // applied: unless the saved flag word's low bit is set, moves the tracked object to the
  // placement object of the new main level.
  bool onMainLevelChangedPlacement(Tessel::Core::EventArgs& p_Args);
  // Connects onMainLevelChangedPlacement; a second call keeps the one connection.
  void connectMainLevelChangedPlacement();
  bool isMainLevelChangedPlacementConnected() const;
  // The object placed on a level change: the first local player.
  Tessel::Core::GameObject* getTrackedObject() const;

  // Setting values (Part of the property list; setters act as the settings require).
  void setCameraXAxisInverted(bool p_Value);
  void setCameraYAxisInverted(bool p_Value);
  void setHorizontalLimbTargetingSyncedToCam(bool p_Value);
  void setVerticalLimbTargetingSyncedToCam(bool p_Value);
  void setAutoScaleHUDEnabled(bool p_Value);
  void setCameraBobbingEnabled(bool p_Value);
  void setEvadeChargesEnabled(bool p_Value);
  void setDuckHopBoundToMoveKeys(bool p_Value);
  void setLimbHighlightingEnabled(bool p_Value);
  void setLimbHitlightsEnabled(bool p_Value);
  void setLimbNameDisplayEnabled(bool p_Value);
  void setLimbTargetingUIEnabled(bool p_Value);
  void setStickyLimbLockingEnabled(bool p_Value);
  void setSoftLockMode(unsigned char p_Value);
  void setControllerSensitivity(float p_Value);
  void setSelectionWheelTimeout(float p_Value);
  void setCombatHitSlowdownsEnabled(bool p_Value);
  void setHUDAspectRatio(unsigned char p_Value);
  void setHUDScale(float p_Value);
  void setHUDEnabled(bool p_Value);
  void setCameraRotationAdjustEnabled(bool p_Value);
  void setGameCameraFOV(float p_Value);
  void setImageCountToStreamPerS(int p_Value);
  void setMasterVolume(float p_Value);
  void setMusicVolume(float p_Value);
  void setSpeechVolume(float p_Value);
  void setEffectVolume(float p_Value);
  void setAnnotationDepthTestDistance(float p_Value);
  float getAnnotationDepthTestDistance() const;
  void setAnnotationVisibilityDistance(float p_Value);
  float getAnnotationVisibilityDistance() const;
  void setGestureSensitivityH(float p_Value);
  float getGestureSensitivityH() const;
  void setGestureSensitivityV(float p_Value);
  float getGestureSensitivityV() const;
  void setGestureSensitivityGeneric(float p_Value);
  float getGestureSensitivityGeneric() const;
  void setGestureSensitivityPolled(float p_Value);
  float getGestureSensitivityPolled() const;
  void setLuaCppPortsEnabled(bool p_Value) { ms_LuaCppPortsEnabled = p_Value; }
  bool getLuaCppPortsEnabled() const { return ms_LuaCppPortsEnabled; }
  void setGlobalCameraAdjustFactor(float p_Value);
  float getGlobalCameraAdjustFactor() const;
  void setHealthBarEnemyInfoVisible(bool p_Value);
  void setCustomVariableAssignments(const String& p_Value);
  const String& getCustomVariableAssignments() const { return m_CustomVariableAssignments; }
  void setStartupScriptFunction(const String& p_Value);
  const String& getStartupScriptFunction() const { return m_StartupScriptFunction; }

  // Plain value access used by the property table (and by tests through it).
  template <bool VantrelAppModule::*M>
  void setFlag(bool p_Value)
  {
    this->*M = p_Value;
  }
  template <bool VantrelAppModule::*M>
  bool getFlag() const
  {
    return this->*M;
  }
  template <float VantrelAppModule::*M>
  void setFloat(float p_Value)
  {
    this->*M = p_Value;
  }
  template <float VantrelAppModule::*M>
  float getFloat() const
  {
    return this->*M;
  }
  template <unsigned char VantrelAppModule::*M>
  void setEnum(unsigned char p_Value)
  {
    this->*M = p_Value;
  }
  template <unsigned char VantrelAppModule::*M>
  unsigned char getEnum() const
  {
    return this->*M;
  }
  int getImageCountToStreamPerS() const { return m_ImageCountToStreamPerS; }

  // The game camera object made at the post-window initialisation.
  Tessel::Core::GameObject* getGameCamera() const { return m_GameCamera.get(); }
  void setGameCamera(const Tessel::Core::Ptr<Tessel::Core::GameObject>& p_Camera) { m_GameCamera = p_Camera; }

  // Save-game state.
  PlayerGhost& getPlayerGhost() { return m_PlayerGhost; }
  Tessel::Core::GameObject* getPlayerDrone() const { return m_PlayerDrone.get(); }
  void setPlayerDrone(const Tessel::Core::Ptr<Tessel::Core::GameObject>& p_Drone) { m_PlayerDrone = p_Drone; }
  Tessel::Core::WeakPtr<Tessel::Core::GenericDataComponent> getGlobalDataComponent() const;
  void setGlobalDataObject(const Tessel::Core::Ptr<Tessel::Core::GameObject>& p_Object) { m_GlobalDataObject = p_Object; }
  void showTutorialText(const ShowTutorialTextActionData& p_Data);
  void hideTutorialText() override;
  const ShowTutorialTextActionData& getTutorialText() const { return m_TutorialText; }

  Name32 m_StartupTag;
  Name32 m_CheckpointName;
  Name32 m_PlacementObjectName;
  Name32 m_CameraName;
  uint32_t m_SavedFlagWord = 0u;
  uint32_t m_GlobalFlagWord = 0u;
  uint32_t m_HeaderMask = 0u;
  uint8_t m_SuspendStartPointPlacement = 0u;
  uint8_t m_NewGameFlag = 0u;
  uint32_t m_TutorialValue3 = 0u;
  std::vector<PersistentLootEntry> m_PersistentLoot;
  std::vector<RandomMiniBossData> m_MiniBosses;
  ChildState m_ChildStates[kChildStateCount];
  // The tutorial text's shapes: two texts (text, title) and the icon image.
  Tessel::Core::ObjectID m_TutorialShapeIds[kTutorialShapeCount];
  // The shape of that index, null when the shape manager does not know it.
  Tessel::UI3D::Shape* getTutorialShape(uint32_t p_Index) const;

private:
  friend class VantrelAppModuleProperties;

  void reapplyLimbTargetingSync();
  Tessel::Core::GameState* findGameState(Name32 p_Name) const;

  bool m_CameraXAxisInverted = false;
  bool m_CameraYAxisInverted = false;
  bool m_CameraAutoAdjustPitch = true;
  bool m_CameraAutoAdjustYaw = true;
  bool m_CameraSmoothingEnabled = true;
  bool m_CombatLogEnabled = false;
  unsigned char m_ControlScheme = 0u;
  String m_CustomVariableAssignments;
  bool m_FinishingSequencesEnabled = true;
  unsigned char m_FinishingSequenceFrequency = 2u;
  bool m_AlwaysActivateFinishingSequences = false;
  bool m_CameraRotationAdjustEnabled = false;
  bool m_AutoScaleHUDEnabled = true;
  bool m_HUDEnabled = true;
  bool m_SkillingEnabled = true;
  unsigned char m_PublishingRegion = 0u;
  float m_ControllerSensitivity = 0.6f;
  bool m_DisplayQuestText = true;
  bool m_AutoLockOnEnemies = true;
  bool m_AutoSwitchLockOn = true;
  bool m_SimplifiedHitZoneDetection = true;
  bool m_CameraBobbingEnabled = false;
  bool m_EvadeChargesEnabled = false;
  bool m_HintsEnabled = true;
  bool m_FlavorHintsEnabled = true;
  bool m_RestrictedDemoUI = false;
  bool m_MenuRotationEnabled = true;
  bool m_HorizontalLimbTargetingSyncedToCam = true;
  bool m_VerticalLimbTargetingSyncedToCam = true;
  bool m_AdditionalTutorialHintsEnabled = true;
  float m_HUDOpacity = 0.5f;
  String m_StartupScriptFunction;
  unsigned char m_HUDAspectRatio = 0u;
  float m_HUDScale = 1.0f;
  bool m_StickyLimbLockingEnabled = true;
  bool m_LoadingScreenConfirmationEnabled = false;
  bool m_InputEventQueueingEnabled = true;
  bool m_LimbNameDisplayEnabled = true;
  bool m_LimbHitlightsEnabled = true;
  bool m_LimbHighlightingEnabled = true;
  bool m_LimbTargetingUIEnabled = true;
  bool m_AlwaysShowWeaponProficiencyUI = true;
  bool m_AlwaysShowPlayerStatusUI = true;
  bool m_AlwaysShowTechScrapUI = true;
  bool m_CombatHitSlowdownsEnabled = false;
  bool m_SouthpawEnabled = false;
  bool m_LimbTargetingByMouseMovementEnabled = true;
  bool m_DuckHopBoundToMoveKeys = true;
  bool m_EnableNetworkProfiling = false;
  bool m_HideOnlineFeatures = false;
  bool m_EnhancedLootPlateEnabled = true;
  float m_MasterVolume = 1.0f;
  float m_MusicVolume = 1.0f;
  float m_SpeechVolume = 1.0f;
  float m_EffectVolume = 1.0f;
  float m_GameCameraFOV = 50.0f;
  float m_SelectionWheelTimeout = 0.175f;
  unsigned char m_PlayerHelmetVisibilityPreset = 0u;
  bool m_OnlineMessagesEnabled = true;
  unsigned char m_JumpBindingBehavior = 0u;
  unsigned char m_EvadeSprintBindingBehavior = 1u;
  int m_ImageCountToStreamPerS = 30;
  bool m_HealthBarEnemyInfoVisible = true;
  unsigned char m_SoftLockMode = 1u;
  bool m_GameplayOptionFlag = false;
  bool m_GameStatesCreated = false;

  Tessel::Core::Ptr<Tessel::Core::GameObject> m_GameCamera;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_PlayerDrone;
  Tessel::Core::Ptr<Tessel::Core::GameObject> m_GlobalDataObject;
  PlayerGhost m_PlayerGhost;
  ShowTutorialTextActionData m_TutorialText;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_PlatformConnection;
  Tessel::Core::Ptr<Tessel::Core::Object::Connection> m_LevelChangedConnection;
};
} // namespace Vantrel
