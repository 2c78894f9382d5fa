#pragma once
// The game's description of one save game: the 76-byte header with its version rules, the
// capture of the running game, the body layout per version and the apply on load.
//
// Versions: every new header carries 80; saves from 62 to 80 load; older saves are refused
// as outdated and newer ones as coming from a newer build (their body layout is unknown).

#include "TesselCoreFixedArray.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselFoundationName32.h"
#include "VTApplicationModule.h"
#include "VTGameStates.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Tessel::Core
{
class InventoryComponent;
}

namespace Vantrel
{
// The header as it lies in the file: little-endian, no padding.
struct SaveGameHeader
{
  uint32_t seconds = 0u;
  uint32_t minutes = 0u;
  uint32_t hour = 0u;
  uint32_t day = 0u;
  uint32_t month = 0u;
  uint32_t year = 0u;
  uint32_t playTime = 0u;
  uint32_t characterLevel = 0u;
  int32_t inventoryAmount = 0;
  uint32_t statsValue = 0u;
  uint32_t classTitle = 0u;
  uint32_t difficulty = 1u;
  uint32_t playthrough = 0u;
  uint32_t reserved52 = 0u;
  uint32_t mainLevelName = 0u;
  uint32_t globalQuestValue = 0u;
  uint8_t navigationMeshIndex = 0u;
  uint8_t newGameFlag = 0u;
  uint16_t reserved66 = 0u;
  uint32_t version = 80u;
  uint32_t moduleMask = 0u;
};
static_assert(sizeof(SaveGameHeader) == 76u, "the save header is 76 bytes");
static_assert(offsetof(SaveGameHeader, navigationMeshIndex) == 64u && offsetof(SaveGameHeader, version) == 68u,
              "save header offsets");

// The header with the two strings kept beside it.
struct SaveGameHeaderRecord
{
  SaveGameHeader bytes;
  String path;
  String thumbnailName = "default_level_thumb.dds";
};

class VantrelSaveGameDesc : public Tessel::Core::SaveGameDesc
{
public:
  static constexpr uint32_t kCurrentVersion = 80u;
  static constexpr uint32_t kOldestLoadableVersion = 62u;
  // From this version on a save file ends with a checksum over its header and body; the body is
  // that of version 78, so the saves of every older loadable version load as before, unchecked.
  static constexpr uint32_t kFirstChecksummedVersion = 79u;
  // From this version on the items of the saved inventories keep their instance data (an
  // implant's injections left); older saves give their items fresh instance data.
  static constexpr uint32_t kFirstItemInstanceDataVersion = 80u;
  static constexpr uint32_t kHeaderSize = 76u;
  static constexpr const char* kFileTypeText = "Ostrakon-SaveGame";
  static constexpr uint32_t kChildStateCount = 7u;

  VantrelSaveGameDesc();

  void setToDefault() override;
  void serialize(Tessel::Core::Serializer& p_Serializer) override;
  bool readHeader(const uint8_t* p_Data, uint32_t p_Size) override;
  bool writeHeader(uint8_t* p_Data, uint32_t& p_Size) override;
  uint32_t getHeaderSize() const override { return kHeaderSize; }
  uint32_t getFileHeaderID() const override;
  void initFromGameState() override;
  void apply() override;
  bool isSaveGameLoadable(const String& p_Path, Tessel::Core::SaveGameStorage& p_Storage) override;
  bool isVersionSupported() const override;
  String getSlotDescription() const override;
  void getStorageDisplayNames(String& p_Title, String& p_Subtitle) const override;
  void setNoFileHeader(bool p_On) override;
  bool carriesChecksum() const override { return m_Header.bytes.version >= kFirstChecksummedVersion; }
  void markCorrupted() override;

  // Fills the header from the running game.
  void fillHeader(SaveGameHeaderRecord& p_Header);
  void patchBlueprintItems(Tessel::Core::InventoryComponent* p_Inventory, bool p_NewerThan66);
  void restoreListSelection();
  // The application module's raw-data check: whether the file bytes hold a readable header
  // of a loadable version.
  static bool isRawDataLoadable(const uint8_t* p_Data, uint32_t p_Size);

  SaveGameHeaderRecord& getHeader() { return m_Header; }
  const SaveGameHeaderRecord& getHeader() const { return m_Header; }
  uint32_t getVersion() const { return m_Header.bytes.version; }
  // The tracked items whose first pickup the player has seen (a bit each).
  uint32_t getFirstPickupSeenBits() const { return m_FirstPickupSeenBits; }
  void setFirstPickupSeenBits(uint32_t p_Bits) { m_FirstPickupSeenBits = p_Bits; }

  // Members in declaration order (see the body layout in serialize).
  bool m_NoFileHeader = false;
  uint32_t m_StateFlags = 0u;
  Name32 m_CheckpointName;
  Name32 m_PlacementObjectName;
  Name32 m_CameraName;
  SaveGameHeaderRecord m_Header;
  float m_GhostValue = 0.0f;
  float m_GhostAmount = 0.0f;
  Name32 m_GhostLevelName;
  int32_t m_GameplayCounters[6] = {0, 0, 0, 0, 0, 0};
  Name32 m_OutfitModelNames[7];
  ChildState m_ChildStates[kChildStateCount];
  std::vector<RandomMiniBossData> m_MiniBosses;
  Name32 m_ExclusiveSoundNames[10];
  Tessel::Core::FixedArray<Tessel::Core::InputSystem::KeyBinding, unsigned char, 128> m_KeyBindings;
  Name32 m_TutorialTextId;
  Name32 m_TutorialTitleId;
  Name32 m_TutorialIconName;
  float m_TutorialValues[3] = {0.0f, 0.0f, 0.0f};
  uint32_t m_TutorialOptions = 0u;
  struct NamedPair
  {
    Name32 name;
    uint8_t data[8] = {};
  };
  NamedPair m_NamedPairs[16];
  float m_ScaleValue = 1.0f;
  Name32 m_EventName;
  bool m_ReservedFlag = false;
  uint32_t m_OffHandWeaponType = 0u;
  Tessel::Core::FixedArray<Name32, unsigned int, 8> m_ListA;
  Tessel::Core::FixedArray<Name32, unsigned int, 4> m_ListD;
  Tessel::Core::FixedArray<Name32, unsigned int, 10> m_ListB;
  Tessel::Core::FixedArray<Name32, unsigned int, 16> m_ListC;
  Tessel::Core::FixedArray<Name32, unsigned int, 5> m_QuickList1;
  Tessel::Core::FixedArray<Name32, unsigned int, 5> m_QuickList2;
  int32_t m_ListSelectionIndex = 0;
  int32_t m_ReservedValues[3] = {0, 0, 0};
  uint32_t m_ReservedValue = 0u;
  std::vector<PersistentLootEntry> m_PersistentLoot;
  // Captured and handed back by apply, but the body has no field for it: a description read
  // from a file holds an empty map.
  std::map<Name32, Name32> m_NameMap;
  uint16_t m_NotifiedEventCount = 0u;
  int32_t m_RewardedBannerId = 0;
  uint16_t m_RewardedLikeCount = 0u;
  Tessel::Core::Name32List m_ItemNameLists[3];
  uint32_t m_TutorialHintBlock[24] = {};
  EquipmentSets m_EquipmentSets;
  Name32 m_QuickSlotNames[6];
  uint32_t m_FirstPickupSeenBits = 0u;

private:
  void serializeTutorialWord(Tessel::Core::Serializer& p_Serializer, uint32_t p_Word);
  void serializeEquipmentSets(Tessel::Core::Serializer& p_Serializer, uint32_t p_Version);
  void captureSoundsAndTutorial(VantrelAppModule* p_Module);
  void capturePlayer(VantrelAppModule* p_Module, Tessel::Core::GameObject* p_Player);
  void applyPlayerState(Tessel::Core::GameObject* p_Player);
  void applyPlacement(VantrelAppModule* p_Module, Tessel::Core::GameObject* p_Player);
  void applyGameState(VantrelAppModule* p_Module, Tessel::Core::GameObject* p_Player);
  void applyTriggersAndTime();
};
} // namespace Vantrel
