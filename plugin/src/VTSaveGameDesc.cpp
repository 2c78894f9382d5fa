/*
 * Captures the running game into a save description, passes it through a serializer and puts a
 * loaded description back into the game. Saving starts with initFromGameState(), which fills the
 * header and the fields that serialize() then writes; after a load, apply() hands the fields back.
 * serialize() works in both directions, so the order of its calls is the file layout, and the
 * header's version decides which fields are present. apply() lets the base class restore its part
 * first, then corrects player, placement and triggers, and ends with the game state.
 */
#include "VTSaveGameDesc.h"

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInputSystem.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePropertySetCache.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreSkillManager.h"
#include "TesselCoreSoundSystem.h"
#include "TesselCoreTimer.h"
#include "TesselCoreTriggerComponent.h"
#include "VTAppModuleAccess.h"
#include "VTCharacterLookTables.h"
#include "TesselFoundationAssert.h"
#include "TesselUI3DShape.h"
#include "VTGameplay.h"
#include "VTMasterserverConnection.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <ctime>
#include <limits>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::StringUtil;

// readHeader() and writeHeader() copy the header struct with memcpy and swap no bytes, so on a
// big-endian machine the multi-byte fields would come out reversed.
static_assert(std::endian::native == std::endian::little, "the save header is copied as it lies in memory");

namespace
{
constexpr const char* kSource = "plugin/src/VTSaveGameDesc";
const Name32 kGlobalQuest("GLBL");
const Name32 kDetQuest("DET");
const Name32 kDetChecklistItem(0x1145B6E3u);
const Name32 kClassTitleVariable(0x7FA94C84u);
const Name32 kGlobalQuestValue(0xB8EA889Fu);
const Name32 kGlobalDoneItem(0x79D582DFu);
const Name32 kMusicOverrideItem(0xDA8F6655u);
const Name32 kBlueprintData(0xBAB44DF7u);
constexpr uint32_t kBlueprintFlag = 0x1000000u;
constexpr uint32_t kDroneItemFlag = 0x4000000u;
const Name32 kCheckpointLevel(0x687AA501u);
const Name32 kCheckpointChild(0xEECCDA29u);
const Name32 kCheckpointEvent(0x6D4C55ADu);
const Name32 kSavedValueVariable(0x23120CA0u);
const Name32 kResetVariable(0x40B26C1Fu);
const Name32 kEquipmentVariable(0xDF0E761Au);
const Name32 kDeadItem(0x24294A4Du);
const Name32 kReviveItem(0x95BCBC9Cu);
const Name32 kDroneValues[3] = {Name32(0xB19BA0EBu), Name32(0x2AEF3D7Fu), Name32(0x8A9D5886u)};
// Health below this counts as dead, both when serialize() writes the player and when apply()
// decides whether to revive him. A tiny limit instead of zero also catches a rounding remainder.
constexpr float kAliveHealth = 1e-6f;
const Name32 kTriggerComponents(0xED27DAD8u);
const Name32 kAttackSpeedProperty("AttackSpeedMultiplier");
const Name32 kSpeedModifierProperties[4] = {Name32("MoveSpeedModifier"), Name32(0xD1EC3C54u), Name32(0xE26F06BDu),
                                            Name32(0xACF66F2Eu)};
constexpr uint32_t kActorFlagBusy = 0x4000u;
constexpr uint32_t kActorFlagLoaded = 0x4000000u;
constexpr uint32_t kActorFlagSlowed = 0x20000u;
constexpr Name32 kWorldClock(0x36A2AA21u);
// The capture and serialize() share this bound. The names lie in the middle of the file, so
// another value here would shift every field after them.
constexpr int kSavedExclusiveGroups = 6;

// Null when there is no application. The result can go straight into componentOf(), which accepts
// null.
GameObject* player()
{
  return Application::hasInstance() ? Application::getInstance()->getPlayer(0u) : nullptr;
}

// Null passes through, so a missing player, child or camera gives a null component and one test at
// the caller covers both cases.
template <typename T>
T* componentOf(GameObject* p_Object)
{
  return p_Object != nullptr ? p_Object->findComponent<T>() : nullptr;
}

// The pitch and yaw a loaded game's camera starts from, with the node controllers brought to
// the camera's place.
void applyCamera(Level* p_Main)
{
  GameObject* camera = p_Main != nullptr ? p_Main->getActiveCamera() : nullptr;
  if (camera == nullptr)
    return;
  if (auto* controller = componentOf<CameraControllerComponent>(camera))
  {
    controller->setDesiredPitch(10.0f);
    controller->setDesiredYaw(0.0f);
  }
  if (auto* grid = componentOf<GridNodeCameraControllerComponent>(camera))
    grid->syncCameraConfiguration();
  if (auto* influence = componentOf<InfluenceNodeCameraControllerComponent>(camera))
    influence->syncCameraConfiguration();
}

void resetActorState(ActorControllerComponent* p_Actor)
{
  if (p_Actor != nullptr)
    p_Actor->setActorState(0u, Name32::Blank, Name32::Blank);
}

// Null without a state manager. The callers use dynamic_cast on the result, which turns a null or
// a state of another class into null.
GameState* gameState(const char* p_Name)
{
  return GameStateManager::hasInstance() ? GameStateManager::getInstance()->getGameStateByName(Name32(p_Name)) : nullptr;
}

// A game object for the rows whose object is missing, so the layout stays the same.
void serializeObject(Serializer& p_Serializer, GameObject* p_Object)
{
  if (p_Object != nullptr)
  {
    p_Object->serialize(p_Serializer);
    return;
  }
  GameObject placeholder;
  placeholder.serialize(p_Serializer);
}

// Count, then the elements; a count above the capacity is refused through the array's
// own resize check and stops the reading.
template <typename T, typename S, S N, typename Each>
void serializeFixedArray(Serializer& p_Serializer, FixedArray<T, S, N>& p_Array, uint32_t p_ElementBytes, Each p_Each)
{
  // When writing, this is the count that goes into the file. When reading, it is replaced by the
  // file's count, and the array is resized before the loop at the end fills it.
  uint32_t count = static_cast<uint32_t>(p_Array.size());
  p_Serializer.serializeU32(count);
  if (p_Serializer.isReading())
  {
    // After a failed read the count cannot be relied on, so the array keeps its size and elements.
    if (p_Serializer.hasFailed())
      return;
    if (count > static_cast<uint32_t>(p_Array.capacity()))
    {
      // Clamping keeps the cast to the size type from wrapping: with an 8-bit size a count of 300
      // would become 44 and might fit, while 255 still goes to resize() as a large value.
      constexpr uint64_t kSizeMax = std::numeric_limits<S>::max();
      p_Array.resize(static_cast<S>(std::min<uint64_t>(count, kSizeMax)));
      p_Serializer.fail("Size too big!");
      return;
    }
    if (!p_Serializer.isCountReadable(count, p_ElementBytes))
      return;
    p_Array.resize(static_cast<S>(count));
  }
  for (S i = 0; i < p_Array.size(); ++i)
    p_Each(p_Array[i]);
}

// Count, then the elements; the count is bounded by the bytes left before anything grows.
template <typename T, typename Each>
void serializeVector(Serializer& p_Serializer, std::vector<T>& p_Vector, uint32_t p_ElementBytes, Each p_Each)
{
  // p_ElementBytes is the size of one element in the file, not in memory. If the count fails the
  // test, the vector is left as it was.
  uint32_t count = static_cast<uint32_t>(p_Vector.size());
  p_Serializer.serializeU32(count);
  if (p_Serializer.isReading())
  {
    if (!p_Serializer.isCountReadable(count, p_ElementBytes))
      return;
    p_Vector.resize(count);
  }
  for (T& element : p_Vector)
    p_Each(element);
}

void logOutdated(const String& p_Text, int p_Line)
{
  LogManager::getDefaultDebugLog()->logMessage(kSource, "Vantrel::VantrelSaveGameDesc::isSaveGameLoadable", p_Line, 2,
                                               p_Text);
}

// Bytes 0 to 23 (the six time fields) all 0xFF.
void markTimeUnknown(SaveGameHeader& p_Header)
{
  for (uint32_t* field : {&p_Header.seconds, &p_Header.minutes, &p_Header.hour, &p_Header.day, &p_Header.month,
                          &p_Header.year})
    *field = 0xFFFFFFFFu;
}

// Pads to at least two digits and never cuts: 7 gives "07", 42 stays "42" and 120 stays "120".
String twoDigits(uint32_t p_Value)
{
  String text = StringUtil::toString(p_Value);
  return p_Value < 10u ? "0" + text : text;
}
} // namespace

VantrelSaveGameDesc::VantrelSaveGameDesc()
{
  setToDefault();
}

uint32_t VantrelSaveGameDesc::getFileHeaderID() const
{
  return Name32(kFileTypeText).getHash();
}

// The base class goes first, so its defaults cannot overwrite the type text, type value and
// compression setting that follow. The constructor calls this too, so a new description starts
// with the same values as a reset one.
void VantrelSaveGameDesc::setToDefault()
{
  SaveGameDesc::setToDefault();
  setTypeText(kFileTypeText);
  setTypeValue(0u);
  setUsingZipCompression(true);
  m_CheckpointName = Name32::Blank;
  m_CameraName = Name32::Blank;
  m_StateFlags = 0u;
  m_KeyBindings.clear();
  std::fill(std::begin(m_TutorialValues), std::end(m_TutorialValues), 0.0f);
  for (NamedPair& pair : m_NamedPairs)
    pair = NamedPair();
  m_ScaleValue = 1.0f;
  m_ReservedFlag = false;
  m_OffHandWeaponType = 0u;
  m_ListA.clear();
  m_ListD.clear();
  m_ListB.clear();
  m_QuickList1.clear();
  m_QuickList2.clear();
  m_ListSelectionIndex = 0;
  std::fill(std::begin(m_ReservedValues), std::end(m_ReservedValues), 0);
  m_ReservedValue = 0u;
  m_GhostLevelName = Name32::Blank;
  m_GhostAmount = 0.0f;
  m_GhostValue = 0.0f;
  std::fill(std::begin(m_GameplayCounters), std::end(m_GameplayCounters), 0);
  std::fill(std::begin(m_OutfitModelNames), std::end(m_OutfitModelNames), Name32::Blank);
  m_EquipmentSets = EquipmentSets();
}

// --- header ----------------------------------------------------------------------------------

bool VantrelSaveGameDesc::readHeader(const uint8_t* p_Data, uint32_t p_Size)
{
  // Null or too few bytes leave the stored header untouched. The path is not among the copied
  // bytes, so it is filled in afterwards from the description's own file name.
  if (p_Data == nullptr || p_Size < kHeaderSize)
  {
    Tessel::Foundation::Assert::reportFatalAssertion(kSource, 288, "Vantrel::VantrelSaveGameDesc::readHeader",
                                                     "Header Size Mismatch!");
    return false;
  }
  std::memcpy(&m_Header.bytes, p_Data, kHeaderSize);
  m_Header.path = getFileName();
  return true;
}

// The buffer must have room for kHeaderSize bytes. The incoming p_Size is not looked at; it only
// reports how much was written.
bool VantrelSaveGameDesc::writeHeader(uint8_t* p_Data, uint32_t& p_Size)
{
  p_Size = kHeaderSize;
  std::memcpy(p_Data, &m_Header.bytes, kHeaderSize);
  return true;
}

// Both limits are themselves supported. isSaveGameLoadable() tests them one at a time instead, so
// that it can log whether the save is too old or too new.
bool VantrelSaveGameDesc::isVersionSupported() const
{
  return m_Header.bytes.version >= kOldestLoadableVersion && m_Header.bytes.version <= kCurrentVersion;
}

// Switching this on marks the time fields unknown at once; switching it off does not bring the
// earlier times back. While it is on, isSaveGameLoadable() reads no header from the file and
// judges the version already in m_Header.
void VantrelSaveGameDesc::setNoFileHeader(bool p_On)
{
  m_NoFileHeader = p_On;
  if (p_On)
    markTimeUnknown(m_Header.bytes);
}

void VantrelSaveGameDesc::markCorrupted()
{
  markTimeUnknown(m_Header.bytes);
}

// The path is tested first, and an .xml save is accepted without any look at its version. From
// there on m_Header is changed, its path included, even if the answer turns out to be false.
bool VantrelSaveGameDesc::isSaveGameLoadable(const String& p_Path, SaveGameStorage& p_Storage)
{
  if (!p_Storage.isValidPath(p_Path.c_str()))
    return false;
  if (StringUtil::endsWith(p_Path, ".xml"))
    return true;
  m_Header.path = p_Path;
  if (m_NoFileHeader)
    markTimeUnknown(m_Header.bytes);
  else
  {
    DefaultResourceLoader loader;
    if (!readHeaderFromFile(p_Path, loader))
      return false;
  }
  const uint32_t version = m_Header.bytes.version;
  if (version < kOldestLoadableVersion)
  {
    logOutdated("The save game '" + p_Path + "' is outdated and cannot be loaded.", 1013);
    return false;
  }
  if (version > kCurrentVersion)
  {
    logOutdated("The save game '" + p_Path + "' was written by a newer version of the game (save version " +
                    StringUtil::toString(version) + ") and cannot be loaded.",
                1020);
    return false;
  }
  return true;
}

bool VantrelSaveGameDesc::isRawDataLoadable(const uint8_t* p_Data, uint32_t p_Size)
{
  // The header is read into a local description, so no other description's header changes. The
  // size test must stand before the readHeader() call: with fewer bytes than the prefix, p_Size -
  // prefix would wrap to a huge unsigned number.
  VantrelSaveGameDesc desc;
  const uint32_t prefix = desc.getPrefixSize();
  // An unreadable header is not a loadable save.
  if (p_Data == nullptr || p_Size < prefix + kHeaderSize || !desc.readHeader(p_Data + prefix, p_Size - prefix))
  {
    markTimeUnknown(desc.m_Header.bytes);
    return false;
  }
  return desc.isVersionSupported();
}

// Missing sources are treated differently. Without stats the level and stats value keep what the
// header held, without an inventory the amount becomes 0, and without a module the play time, the
// new-game flag and the mask become 0.
void VantrelSaveGameDesc::fillHeader(SaveGameHeaderRecord& p_Header)
{
  SaveGameHeader& header = p_Header.bytes;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  // If the time cannot be had, the six time fields keep their earlier values.
  if (now != 0 && localtime_r(&now, &local) != nullptr)
  {
    header.seconds = static_cast<uint32_t>(local.tm_sec);
    header.minutes = static_cast<uint32_t>(local.tm_min);
    header.hour = static_cast<uint32_t>(local.tm_hour);
    header.day = static_cast<uint32_t>(local.tm_mday);
    // tm_mon counts from 0 and tm_year from 1900, so March gives 2 + 1 = 3, and a tm_year of 131
    // gives 31, the years since 2000.
    header.month = static_cast<uint32_t>(local.tm_mon + 1);
    header.year = static_cast<uint32_t>(local.tm_year - 100);
  }
  GameObject* hero = player();
  if (auto* stats = componentOf<CharacterStatsComponent>(hero))
  {
    header.characterLevel = stats->getCharacterLevel();
    header.statsValue = stats->getStatsValue();
  }
  auto* inventory = componentOf<InventoryComponent>(hero);
  header.inventoryAmount = inventory != nullptr ? static_cast<int32_t>(inventory->getAmount()) : 0;
  header.difficulty = 0u;

  int32_t title = 0;
  if (auto* data = componentOf<GenericDataComponent>(hero); data != nullptr && data->hasVariable(kClassTitleVariable))
    title = data->getIntVariable(kClassTitleVariable);
  // The variable counts from 0 and the text ids from 1: a title value of 0, also used when the
  // variable is missing, gives the id ending in "_1".
  String titleId = "ID_GUI_PERK_TITLE_" + StringUtil::toString(title + 1);
  static const uint32_t s_DetQuestId = kDetQuest.getHash();
  Quest* det = QuestManager::getInstance()->getObjectByID(s_DetQuestId);
  // The title counts only once the checklist item is done. A missing quest, a missing item and an
  // open item all lead to the "none" text, and the item's presence is checked before its state is
  // asked.
  if (det == nullptr || !det->hasChecklistItem(kDetChecklistItem) || !det->isDone(kDetChecklistItem))
    titleId = "ID_GUI_MENU_OPTIONS_NONE";
  // Only the hash of the text id is stored. getSlotDescription() looks the text up when the slot
  // is shown, so it follows the language in use then.
  header.classTitle = Name32(titleId).getHash();

  VantrelAppModule* module = appModule();
  header.playTime = module != nullptr ? static_cast<uint32_t>(module->getTimePlayed()) : 0u;
  header.mainLevelName = LevelManager::getInstance()->getMainLevelName().getHash();
  p_Header.path = getFileName();
  // A save made after the game was finished starts the next playthrough when loaded.
  header.newGameFlag = module != nullptr && module->isGameFinished() ? 1u : 0u;
  header.playthrough = static_cast<uint32_t>(getPlaythroughNumber());
  header.moduleMask = module != nullptr ? module->m_HeaderMask : 0u;
  Quest* global = QuestManager::getInstance()->getByName(kGlobalQuest);
  if (global != nullptr && global->hasCustomVariable(kGlobalQuestValue))
    header.globalQuestValue = static_cast<uint32_t>(global->getCustomVariable(kGlobalQuestValue));
}

String VantrelSaveGameDesc::getSlotDescription() const
{
  using Tessel::UI3D::TextComponent;
  String text = TextComponent::getLocalizedStringFromName(Name32(0x65E08D14u)) + " %HH%:%MM%\n" +
                TextComponent::getLocalizedStringFromName(Name32(0xD6014EA3u)) + " %LEVEL%\n" +
                TextComponent::getLocalizedStringFromName(Name32(0xAE186AB7u)) + " %CLASS%";
  // 3725 seconds give 3725 / 3600 = 1 hour and (3725 % 3600) / 60 = 125 / 60 = 2 minutes, shown as
  // "01:02". Leftover seconds are dropped.
  const uint32_t seconds = m_Header.bytes.playTime;
  StringUtil::replace(text, "%HH%", twoDigits(seconds / 3600u));
  StringUtil::replace(text, "%MM%", twoDigits((seconds % 3600u) / 60u));
  StringUtil::replace(text, "%LEVEL%", StringUtil::toString(m_Header.bytes.characterLevel));
  StringUtil::replace(text, "%CLASS%", TextComponent::getLocalizedStringFromName(Name32(m_Header.bytes.classTitle)));
  return text;
}

void VantrelSaveGameDesc::getStorageDisplayNames(String& p_Title, String& p_Subtitle) const
{
  p_Title = "Stonegrove";
  VantrelAppModule* module = appModule();
  // Slots count from 0 inside the game and from 1 on screen: slot 0, also used when there is no
  // module, is shown as 1.
  uint32_t slot = module != nullptr ? module->getCurrentSaveSlot() : 0u;
  p_Subtitle = Tessel::UI3D::TextComponent::getLocalizedStringFromName(Name32(0x3092A26Bu)) + " " +
               StringUtil::toString(slot + 1u);
}

// --- capture ---------------------------------------------------------------------------------

void VantrelSaveGameDesc::initFromGameState()
{
  fillHeader(m_Header);
  SaveGameDesc::initFromGameState();
  VantrelAppModule* module = appModule();
  GameObject* hero = player();
  Level* main = LevelManager::getInstance()->getMainLevel();
  m_Header.bytes.navigationMeshIndex = main != nullptr ? main->getNavigationMeshActiveIndex() : 0u;

  // The energy's non-decaying batteries, capacity mark and protected marker.
  if (const HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
  {
    m_GameplayCounters[0] = gameplay->m_NonDecayingBatteryCount;
    m_GameplayCounters[1] = gameplay->m_BatteryCapacityMark;
    m_GameplayCounters[2] = gameplay->m_EnergyMarker;
  }

  // The word is rebuilt from zero. The bits 0x01 to 0x10 belong to the save itself, and the rest
  // comes from the module's flag word. applyGameState() removes the low five bits before it
  // returns the word to the module.
  m_StateFlags = 0u;
  MainGameState* mainState = MainGameState::hasInstance() ? MainGameState::getInstance() : nullptr;
  GameObject* controlled = mainState != nullptr ? mainState->m_Player : nullptr;
  if (auto* controller = componentOf<CharacterControllerComponent>(controlled))
  {
    // The bit marks a player who is subject to gravity but not on the ground. On a load
    // serialize() answers it by moving him to the ghost's safe position, so that he does not start
    // in mid-air.
    if (controller->isAffectedByGravity() && !controller->isOnGround(3))
      m_StateFlags |= 0x10u;
  }
  if (module != nullptr)
  {
    m_StateFlags |= module->m_GlobalFlagWord;
    m_PlacementObjectName = module->getSpawnTargetName();
    m_FirstPickupSeenBits = module->getFirstPickupSeenBits();
  }

  Quest* global = QuestManager::getInstance()->getByName(kGlobalQuest);
  const bool globalDone = global != nullptr && global->isDone(kGlobalDoneItem);
  capturePlayer(module, hero);

  if (m_Header.bytes.version == 64u && controlled != nullptr)
  {
    // Body part models are kept for save version 64 alone. This test, the one in serialize() and
    // the one in applyPlayerState() have to agree on that.
    for (uint32_t i = 0u; i < 7u; ++i)
    {
      if (auto* model = componentOf<ModelComponent>(controlled->getChildByName(kBodyPartObjectNames[i])))
        m_OutfitModelNames[i] = model->getModelName();
    }
  }

  auto* stats = componentOf<CharacterStatsComponent>(hero);
  const float health = stats != nullptr ? stats->getHealth() : 0.0f;
  const uint8_t blocking = NextMainGameState::hasInstance() ? NextMainGameState::getInstance()->getBlockingByte() : 0u;
  // A save asked for by the scripted gameplay while its own state is in flux is not a clean one.
  const bool scriptedSave = HardCodedGameplay::hasInstance() && HardCodedGameplay::getInstance()->getSaveStateFlag();
  // All four conditions must hold for 0x01. Without that bit apply() moves the player to a spawn
  // target, whatever place was restored before.
  if (health > 0.0f && !globalDone && blocking == 0u && !scriptedSave)
    m_StateFlags |= 0x01u;
  if (Cobble::ConversationInstanceListener::ms_GlobalFlag != 0u)
    m_StateFlags |= 0x02u;
  if (mainState != nullptr && mainState->m_HintBDone != 0u)
    m_StateFlags |= 0x04u;
  if (mainState != nullptr && mainState->m_HintAShown != 0u)
    m_StateFlags |= 0x08u;

  if (module != nullptr)
  {
    // The module's checkpoint is the default, but a save with "quick" in its name stores a blank
    // one.
    m_CheckpointName = module->m_CheckpointName;
    if (StringUtil::contains(getSaveName(), "quick"))
      m_CheckpointName = Name32::Blank;
  }

  GameObject* camera = main != nullptr ? main->getByName(Name32("gameCamera")) : nullptr;
  if (auto* grid = componentOf<GridNodeCameraControllerComponent>(camera))
    m_CameraName = grid->getDefaultCameraName();

  captureSoundsAndTutorial(module);

  if (auto* gear = componentOf<CombatGearComponent>(hero))
    m_OffHandWeaponType = gear->getCurrentOffHandWeaponType();
  // The address test skips the copy when both names refer to the same list.
  if (module != nullptr && &m_PersistentLoot != &module->m_PersistentLoot)
    m_PersistentLoot = module->m_PersistentLoot;

  if (mainState != nullptr && mainState->getCurrentItem())
  {
    // The selection is stored as a position in this list, so restoreListSelection() must build its
    // list with the same call and the same false argument. If the current item is not in the list,
    // the index stays as it was.
    ItemInstanceList items;
    mainState->getItemList(items, false);
    for (size_t i = 0u; i < items.size(); ++i)
    {
      if (items[i].get() == mainState->getCurrentItem())
        m_ListSelectionIndex = static_cast<int32_t>(i);
    }
  }

  if (module != nullptr)
  {
    m_MiniBosses = module->m_RandomMiniBosses;
    PlayerGhost& ghost = module->getPlayerGhost();
    m_GhostAmount = ghost.m_DroppedExperience;
    m_GhostLevelName = ghost.m_LevelName;
    m_GhostValue = ghost.m_Countdown;
  }
  if (HardCodedGameplay::hasInstance())
    m_NameMap = HardCodedGameplay::getInstance()->m_NameMap;
  m_NotifiedEventCount = VTMasterserverConnection::getNotifiedEventCount();
  m_RewardedBannerId = VTMasterserverConnection::getRewardedBannerId();
  m_RewardedLikeCount = VTMasterserverConnection::getRewardedLikeCount();
  m_ItemNameLists[0] = HardCodedGameplay::collectedItemNames;
  m_ItemNameLists[2] = HardCodedGameplay::collectedArmorSets;

  if (NextMainGameState::hasInstance())
    NextMainGameState::getInstance()->updateHelmetVisibility(false);
  std::copy(TutorialHints::ms_State.begin(), TutorialHints::ms_State.end(), m_TutorialHintBlock);

  if (auto* nextUI = dynamic_cast<NextUIGameState*>(gameState("NextUI")))
  {
    // The refresh stands before the copy of the equipment sets below, so whatever it changes in
    // them is still saved.
    EventArgs none(nullptr, Name32::Blank, 0u);
    nextUI->refreshEquipmentPages(none);
  }
  m_EquipmentSets = *VTHelper::getEquipmentSets();

  // Both lists need their five entries before the loop writes to them by index. Without a
  // NextMainGameState the entries are still there and are saved with what they hold.
  m_QuickList1.resize(5u);
  m_QuickList2.resize(5u);
  std::fill(std::begin(m_QuickSlotNames), std::end(m_QuickSlotNames), Name32::Blank);
  if (NextMainGameState::hasInstance())
  {
    NextMainGameState* next = NextMainGameState::getInstance();
    for (uint32_t i = 0u; i < 5u; ++i)
    {
      m_QuickList1[i] = next->getQuickSlotItemName1(i);
      m_QuickList2[i] = next->getQuickSlotItemName2(i);
    }
    // The flat index is split into rows of three: i = 7 is row 7 / 3 = 2, column 7 % 3 = 1. A slot
    // whose item no longer exists keeps the blank name set above.
    for (uint32_t i = 0u; i < NextMainGameState::kItemReferenceCount; ++i)
    {
      if (ItemInstance* item = next->m_QuickSlotItems[i / 3u][i % 3u].getLive())
        m_QuickSlotNames[i] = item->getItemTypeName();
    }
  }
}

void VantrelSaveGameDesc::capturePlayer(VantrelAppModule* p_Module, GameObject* p_Player)
{
  if (auto* stats = componentOf<CharacterStatsComponent>(p_Player))
  {
    m_GameplayCounters[3] = stats->_getOverrideCombinedHealth();
    m_GameplayCounters[4] = stats->_getOverrideCombinedStamina();
    m_GameplayCounters[5] = stats->_getOverrideCombinedEnergy();
  }
  // The table holds seven records; gear pieces beyond the seventh are not saved.
  uint32_t filled = 0u;
  // Children without a gear piece use up no record, so the filled records lie side by side in
  // child order. The player's null test is part of the loop condition, so nothing is read without
  // one.
  for (uint32_t i = 0u; p_Player != nullptr && i < p_Player->getChildCount() && filled < kChildStateCount; ++i)
  {
    GameObject* child = p_Player->getChildByIndex(i);
    auto* piece = componentOf<CombatGearPieceComponent>(child);
    if (piece == nullptr)
      continue;
    m_ChildStates[filled].childName = child->getName();
    m_ChildStates[filled].gearName = piece->getGearName();
    m_ChildStates[filled].flag = piece->getFlag();
    ++filled;
  }
}

void VantrelSaveGameDesc::captureSoundsAndTutorial(VantrelAppModule* p_Module)
{
  // The save keeps the sounds of groups 0 to 5; the names of groups 6 to 9 stay as they are.
  for (int group = 0; group < kSavedExclusiveGroups; ++group)
    m_ExclusiveSoundNames[group] = SoundSystem::getExclusive(group);
  Quest* global = QuestManager::getInstance()->getByName(kGlobalQuest);
  Level* main = LevelManager::getInstance()->getMainLevel();
  // While the override item is present with a non-zero variable, the level's original track
  // replaces the name just taken for group 0, so the save does not keep the override music.
  if (global != nullptr && global->hasChecklistItem(kMusicOverrideItem) &&
      global->getCustomVariable(kMusicOverrideItem) != 0 && main != nullptr)
    m_ExclusiveSoundNames[0] = main->getOriginalMusicTrackName();

  m_TutorialTextId = Name32::Blank;
  m_TutorialTitleId = Name32::Blank;
  m_TutorialOptions = 0u;
  // The ids were blanked above, so they stay blank unless a tutorial text is both active and
  // visible. apply() takes a blank text id as the order to hide the tutorial.
  if (p_Module != nullptr && p_Module->isTutorialTextActive() && p_Module->isTutorialTextVisible())
  {
    const ShowTutorialTextActionData& text = p_Module->getTutorialText();
    Name32* textIds[2] = {&m_TutorialTextId, &m_TutorialTitleId};
    for (uint32_t i = 0u; i < 2u; ++i)
    {
      // Shape 0 supplies the text id, shape 1 the title id and shape 2, below, the icon. A missing
      // shape or component leaves its field unchanged.
      Tessel::UI3D::Shape* shape = p_Module->getTutorialShape(i);
      if (auto* component = shape != nullptr ? shape->getComponentByName<Tessel::UI3D::TextComponent>() : nullptr)
        *textIds[i] = component->getTextID();
    }
    Tessel::UI3D::Shape* icon = p_Module->getTutorialShape(2u);
    if (auto* image = icon != nullptr ? icon->getComponentByName<Tessel::UI3D::ImageComponent>() : nullptr)
      m_TutorialIconName = image->getImageName();
    m_TutorialValues[0] = text.position[0];
    m_TutorialValues[1] = text.position[1];
    // The value's bits are copied without a numeric conversion, and the file then carries them as
    // a float.
    std::memcpy(&m_TutorialValues[2], &p_Module->m_TutorialValue3, sizeof(float));
    m_TutorialOptions = text.options;
  }
}

// --- body ------------------------------------------------------------------------------------

void VantrelSaveGameDesc::serializeTutorialWord(Serializer& p_Serializer, uint32_t p_Word)
{
  // The cast to signed and back keeps all 32 bits. When writing, the same value is simply stored
  // back.
  int32_t value = static_cast<int32_t>(m_TutorialHintBlock[p_Word]);
  p_Serializer.serializeI32(value);
  m_TutorialHintBlock[p_Word] = static_cast<uint32_t>(value);
}

void VantrelSaveGameDesc::serializeEquipmentSets(Serializer& p_Serializer, uint32_t p_Version)
{
  // The file holds 12 implant names per set before version 72 and kImplantSetSlotCount from then
  // on. When a shorter record is read, the slots from 12 on keep what they held.
  const uint32_t implants = p_Version < 72u ? 12u : kImplantSetSlotCount;
  for (uint32_t set = 0u; set < kEquipmentSetCount; ++set)
  {
    // The active set's number stands in front of every set, not once for all. When reading, the
    // last one stays.
    p_Serializer.serializeU8(m_EquipmentSets.activeSet);
    for (Name32& gear : m_EquipmentSets.gearItemTypeNames[set])
      p_Serializer.serializeName32(gear);
    for (uint32_t i = 0u; i < implants; ++i)
      p_Serializer.serializeName32(m_EquipmentSets.implantItemTypeNames[set][i]);
  }
}

void VantrelSaveGameDesc::serialize(Serializer& p_Serializer)
{
  const bool reading = p_Serializer.isReading();
  // Whether what is read may change the running game now.
  const bool live = reading && !p_Serializer.isDryRun();
  const uint32_t v = m_Header.bytes.version;
  // The body's item records follow the file's version; the serializer is the caller's again
  // afterwards, however the body ends.
  struct ItemDataFormat
  {
    Serializer& serializer;
    const bool before;
    ~ItemDataFormat() { serializer.setItemInstanceDataIncluded(before); }
  } itemDataFormat{p_Serializer, p_Serializer.isItemInstanceDataIncluded()};
  // This must be set before the base class and the player are serialized, because item records can
  // only be understood in the format of the file's version.
  p_Serializer.setItemInstanceDataIncluded(v >= kFirstItemInstanceDataVersion);

  SaveGameDesc::serialize(p_Serializer);

  GameObject* hero = player();
  auto* stats = componentOf<CharacterStatsComponent>(hero);
  // The modifier of a dead player is set back to 1 before his record is written. This changes the
  // running player too, not just the file.
  if (!reading && stats != nullptr && stats->getHealth() < kAliveHealth)
    stats->setCurrentCombatXPGainModifier(1.0f);
  serializeObject(p_Serializer, hero);
  if (live && !p_Serializer.hasFailed() && hero != nullptr)
  {
    // Conversion needs the inventory that was just read, so it follows the player's record
    // directly. It changes the running inventory, so a checking pass leaves it out.
    patchBlueprintItems(componentOf<InventoryComponent>(hero), v > 66u);
    if (p_Serializer.hasFailed())
      return;
  }

  p_Serializer.serializeName32(m_PlacementObjectName);
  p_Serializer.serializeName32(m_CheckpointName);
  p_Serializer.serializeName32(m_CameraName);
  // The 8 is one binding's size in the file, two 32-bit words. It has to change together with the
  // fields serialized here.
  serializeFixedArray(p_Serializer, m_KeyBindings, 8u, [&](InputSystem::KeyBinding& p_Binding) {
    p_Serializer.serializeU32(p_Binding.key);
    p_Serializer.serializeU32(p_Binding.action);
  });
  for (int i = 0; i < kSavedExclusiveGroups; ++i)
    p_Serializer.serializeName32(m_ExclusiveSoundNames[i]);
  p_Serializer.serializeName32(m_TutorialTextId);
  p_Serializer.serializeName32(m_TutorialTitleId);
  p_Serializer.serializeU32(m_TutorialOptions);
  p_Serializer.serializeName32(m_TutorialIconName);
  for (float& value : m_TutorialValues)
    p_Serializer.serializeF32(value);
  p_Serializer.serializeF32(m_ScaleValue);
  p_Serializer.serializeU32(m_StateFlags);
  p_Serializer.serializeBool(m_ReservedFlag);
  p_Serializer.serializeU32(m_OffHandWeaponType);
  auto name = [&](Name32& p_Name) { p_Serializer.serializeName32(p_Name); };
  serializeFixedArray(p_Serializer, m_ListA, 4u, name);
  serializeFixedArray(p_Serializer, m_ListB, 4u, name);
  p_Serializer.serializeI32(m_ListSelectionIndex);
  // The layout holds this field twice, here and after the reserved values. Both places must stay,
  // or all later fields would be read from the wrong position.
  p_Serializer.serializeU32(m_ReservedValue);
  for (int32_t& value : m_ReservedValues)
    p_Serializer.serializeI32(value);
  p_Serializer.serializeU32(m_ReservedValue);

  VantrelAppModule* module = appModule();
  PlayerGhost* ghost = module != nullptr ? &module->getPlayerGhost() : nullptr;
  serializeObject(p_Serializer, ghost != nullptr ? ghost->getGhostObject() : nullptr);
  // This can only come after m_StateFlags has been read above and after the ghost's object, and it
  // needs both the player and the ghost.
  if (live && !p_Serializer.hasFailed() && (m_StateFlags & 0x10u) != 0u && hero != nullptr && ghost != nullptr)
  {
    hero->setWorldPosition(ghost->m_SafePosition);
    hero->setWorldOrientation(ghost->m_SafeOrientation);
  }
  p_Serializer.serializeF32(m_GhostAmount);
  p_Serializer.serializeName32(m_GhostLevelName);
  // A test such as v > 44 means the field exists from version 45 on. The test must stay the same
  // for reading and writing, since the file itself does not say which fields it holds.
  if (v > 44u)
    p_Serializer.serializeF32(m_GhostValue);

  // One entry takes 20 bytes: two names of 4 bytes and three floats. The second name comes before
  // the first, and that order is part of the layout.
  serializeVector(p_Serializer, m_PersistentLoot, 20u, [&](PersistentLootEntry& p_Entry) {
    p_Serializer.serializeName32(p_Entry.second);
    p_Serializer.serializeName32(p_Entry.first);
    p_Serializer.serializeVec3(p_Entry.position);
  });
  serializeFixedArray(p_Serializer, m_ListC, 4u, name);
  for (ChildState& child : m_ChildStates)
  {
    p_Serializer.serializeName32(child.childName);
    p_Serializer.serializeName32(child.gearName);
    p_Serializer.serializeBool(child.flag);
  }
  serializeVector(p_Serializer, m_MiniBosses, 32u, [&](RandomMiniBossData& p_Entry) {
    for (Name32& entryName : p_Entry.names)
      p_Serializer.serializeName32(entryName);
    p_Serializer.serializeU32(p_Entry.value);
  });
  p_Serializer.serializeU16(m_NotifiedEventCount);
  p_Serializer.serializeI32(m_RewardedBannerId);
  // The six counters joined in two groups of three. A version 60 file, for example, holds counters
  // 0 to 2 but not 3 to 5, which then keep their values.
  if (v > 56u)
    for (int i = 0; i < 3; ++i)
      p_Serializer.serializeI32(m_GameplayCounters[i]);
  if (v > 62u)
    for (int i = 3; i < 6; ++i)
      p_Serializer.serializeI32(m_GameplayCounters[i]);
  if (v == 64u)
    for (Name32& outfit : m_OutfitModelNames)
      p_Serializer.serializeName32(outfit);
  if (v > 64u)
  {
    WeakPtr<GenericDataComponent> global =
        module != nullptr ? module->getGlobalDataComponent() : WeakPtr<GenericDataComponent>();
    // The component is held weakly, so it may be gone. A placeholder object is serialized in that
    // case, and the record still has its place in the file.
    GenericDataComponent* component = global.getLive();
    serializeObject(p_Serializer, component != nullptr ? component->getGameObject() : nullptr);
  }
  if (v > 58u)
  {
    using PropertyToSave = HardCodedGameplay::AdditionalPropertyToSave;
    using PropertiesToSave = decltype(HardCodedGameplay::m_AdditionalPropertiesToSave);
    // The scratch list stands in when there is no gameplay object or when the read is only a
    // check, so the running game's list is not touched then.
    PropertiesToSave scratch;
    PropertiesToSave& properties = HardCodedGameplay::hasInstance() && (!reading || live)
                                       ? HardCodedGameplay::getInstance()->m_AdditionalPropertiesToSave
                                       : scratch;
    std::vector<PropertyToSave> read = reading ? std::vector<PropertyToSave>()
                                               : std::vector<PropertyToSave>(properties.begin(), properties.end());
    // The names pass through a plain vector, 12 bytes for three names each. The real list is
    // replaced only after a complete read, so a failed load does not leave it half filled.
    serializeVector(p_Serializer, read, 12u, [&](PropertyToSave& p_Property) {
      p_Serializer.serializeName32(p_Property.levelName);
      p_Serializer.serializeName32(p_Property.objectName);
      p_Serializer.serializeName32(p_Property.propertyName);
    });
    if (live && !p_Serializer.hasFailed())
      properties.assign(read.begin(), read.end());
  }
  if (v > 65u)
    for (Name32List& list : m_ItemNameLists)
      p_Serializer.serializeName32List(list);

  // The statistics go with every save; a checking pass reads them into a scratch copy, which the
  // descriptions' own whole-record reads ensure as well.
  OnlineStatistics* statistics = OnlineStatistics::hasInstance() ? OnlineStatistics::getInstance() : nullptr;
  OnlineStatisticsDesc scratchStatistics;
  (statistics != nullptr && (!reading || live) ? statistics->getUpdatedDesc() : scratchStatistics).serialize(p_Serializer);

  if (v > 66u)
  {
    // Word 7 appears here and again in the list below. Both belong to the layout, and on reading
    // the second one stays.
    serializeTutorialWord(p_Serializer, 7u);
    p_Serializer.serializeU32(m_TutorialHintBlock[0]);
    for (uint32_t word : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u})
      serializeTutorialWord(p_Serializer, word);
    // Word 23 holds the bits of a float. The bit casts hand it to the float serializer and back
    // without turning the number into an integer.
    float word23 = std::bit_cast<float>(m_TutorialHintBlock[23]);
    p_Serializer.serializeF32(word23);
    m_TutorialHintBlock[23] = std::bit_cast<uint32_t>(word23);
  }
  NextMainGameState* next = NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
  // The counters pass through this buffer. It starts with the running values, which are what a
  // save writes, and a checking read changes only the buffer.
  int32_t counters[4] = {0, 0, 0, 0};
  if (next != nullptr)
  {
    std::copy(std::begin(next->m_TutorialCounters), std::end(next->m_TutorialCounters), counters);
  }
  // Each version from here on adds its fields behind the earlier ones. A version 69 file passes v
  // > 67 and v > 68 but not v > 69, so it has three counters and word 17 but no fourth counter.
  if (v > 67u)
  {
    for (uint32_t word : {2u, 16u, 18u, 19u})
      serializeTutorialWord(p_Serializer, word);
    for (int i = 0; i < 3; ++i)
      p_Serializer.serializeI32(counters[i]);
  }
  if (v > 68u)
    serializeTutorialWord(p_Serializer, 17u);
  if (v > 69u)
    p_Serializer.serializeI32(counters[3]);
  // Only counters the file's version really holds are copied back. For older files the running
  // game keeps its own.
  if (live && next != nullptr && !p_Serializer.hasFailed())
  {
    if (v > 67u)
      std::copy(counters, counters + 3, next->m_TutorialCounters);
    if (v > 69u)
      next->m_TutorialCounters[3] = counters[3];
  }
  if (v > 70u)
  {
    serializeTutorialWord(p_Serializer, 20u);
    serializeTutorialWord(p_Serializer, 21u);
  }
  if (v > 67u)
    serializeEquipmentSets(p_Serializer, v);
  // The levels follow all the sets in a block of their own instead of standing beside the item
  // names, so the record layout of earlier versions is unchanged.
  if (v > 72u)
    for (auto& set : m_EquipmentSets.gearItemLevels)
      for (int32_t& id : set)
        p_Serializer.serializeI32(id);
  if (v > 73u)
  {
    serializeFixedArray(p_Serializer, m_QuickList1, 4u, name);
    serializeFixedArray(p_Serializer, m_QuickList2, 4u, name);
  }
  else if (reading)
  {
    // Older files have no quick lists. Five blank entries are set up in each, and applyGameState()
    // later hands them on like loaded ones.
    m_QuickList1.resize(5u);
    m_QuickList2.resize(5u);
    std::fill(m_QuickList1.begin(), m_QuickList1.end(), Name32::Blank);
    std::fill(m_QuickList2.begin(), m_QuickList2.end(), Name32::Blank);
  }
  if (v > 74u)
    for (Name32& slot : m_QuickSlotNames)
      p_Serializer.serializeName32(slot);
  // An older file knows no word unlocks, so a real load resets those of the running game. A
  // checking pass must not do that.
  if (v > 75u)
    PlayerMessages::serializeWordUnlocks(p_Serializer);
  else if (live)
    PlayerMessages::resetWordUnlocks();
  OnlineStatisticsExDesc scratchExStatistics;
  // The running statistics are used when saving and in a real load, the scratch record in a
  // checking pass or when there are no statistics at all.
  OnlineStatisticsExDesc& exStatistics =
      statistics != nullptr && (!reading || live) ? statistics->getExDesc() : scratchExStatistics;
  if (v > 76u)
    exStatistics.serialize(p_Serializer);
  else if (live)
    exStatistics.setToDefault();
  if (v > 77u)
    p_Serializer.serializeU16(m_RewardedLikeCount);
  else if (reading)
    m_RewardedLikeCount = 0u;

  // Appended after the body of every version: a save written before the bits were kept ends
  // here and has seen no first pickup.
  if (!reading || p_Serializer.getBytesLeft() >= sizeof(uint32_t))
    p_Serializer.serializeU32(m_FirstPickupSeenBits);
  else
    m_FirstPickupSeenBits = 0u;
}

// Replaces blueprint items in three passes: take the old ones out, add up to four item types of
// the same set for each, then restore level and new mark where the old type is present again.
void VantrelSaveGameDesc::patchBlueprintItems(InventoryComponent* p_Inventory, bool p_NewerThan66)
{
  if (p_Inventory == nullptr)
  {
    Tessel::Foundation::Assert::reportFatalAssertion(kSource, __LINE__,
                                                     "Vantrel::VantrelSaveGameDesc::patchBlueprintItems", "nullptr");
    return;
  }
  struct Removed
  {
    ItemType* type;
    bool isNew;
  };
  std::vector<Removed> removed;
  for (const Ptr<ItemInstance>& item : p_Inventory->getItemListMatching(kBlueprintFlag))
  {
    // Up to version 66 every item with the blueprint flag is converted, after that only those of
    // level 1.
    if (p_NewerThan66 && item->getItemLevel() != 1)
      continue;
    // Type and new mark are noted before the removal, because the later passes work after the
    // instance has left the inventory.
    removed.push_back(Removed{item->getItemType(), item->isNew()});
    p_Inventory->removeItem(item);
  }
  if (removed.empty())
    return;
  ItemTypeList withData = ItemTypeManager::getInstance()->getObjectListHavingData(kBlueprintData);
  for (const Removed& entry : removed)
  {
    // The count starts again for each removed item. If six candidates share its set, the first
    // four in list order are added and the other two are passed over.
    int added = 0;
    for (ItemType* candidate : withData)
    {
      if (added == 4)
        break;
      if (candidate->getItemSetName() != entry.type->getItemSetName())
        continue;
      p_Inventory->addItem(candidate->getName(), 1u);
      ++added;
    }
  }
  for (const Removed& entry : removed)
  {
    // A removed type that was not among the added ones is not found, and its new mark is then
    // dropped.
    if (Ptr<ItemInstance> item = p_Inventory->getItem(entry.type->getName()))
    {
      item->setItemLevel(1);
      item->setNew(entry.isNew);
    }
  }
}

// --- apply -----------------------------------------------------------------------------------

void VantrelSaveGameDesc::restoreListSelection()
{
  auto* main = dynamic_cast<MainGameState*>(gameState("Main"));
  if (main == nullptr)
    return;
  ItemInstanceList items;
  main->getItemList(items, false);
  // The list can be shorter now than when the game was saved. An index of 4 with three items fails
  // the test, and the current item stays as it is.
  if (m_ListSelectionIndex >= 0 && static_cast<size_t>(m_ListSelectionIndex) < items.size())
    main->setCurrentItem(items[static_cast<size_t>(m_ListSelectionIndex)]);
}

void VantrelSaveGameDesc::applyPlayerState(GameObject* p_Player)
{
  auto* stats = componentOf<CharacterStatsComponent>(p_Player);
  if (stats != nullptr)
  {
    // The value is raised to at least 0.007: a saved 0.002 becomes 0.007, while 0.01 is left
    // alone.
    if (stats->getRegenerateManaValue() < 0.007f)
      stats->setRegenerateManaValue(0.007f);
    stats->setMaxRegenerationValue(1.0f);
    stats->setManaRegenerationEnabled(true);
  }
  if (auto* animation = componentOf<SkeletalAnimationComponent>(p_Player))
    animation->stopAllAnimations();
  resetActorState(componentOf<ActorControllerComponent>(p_Player));
  if (stats != nullptr)
  {
    // Counters 3 to 5 were taken from these same three overrides in capturePlayer(), so the
    // indices must match there.
    stats->_setOverrideCombinedHealth(m_GameplayCounters[3]);
    stats->_setOverrideCombinedStamina(m_GameplayCounters[4]);
    stats->_setOverrideCombinedEnergy(m_GameplayCounters[5]);
  }
  PropertySetCache::clear();
  if (p_Player != nullptr && p_Player->hasProperty(kAttackSpeedProperty))
    p_Player->setPropertyValue(kAttackSpeedProperty, "1.0f");
  if (auto* controller = componentOf<CharacterControllerComponent>(p_Player))
    controller->setStickToGround(false);
  auto* data = componentOf<GenericDataComponent>(p_Player);
  if (data != nullptr && data->hasVariable(kSavedValueVariable) && HardCodedGameplay::hasInstance())
    HardCodedGameplay::getInstance()->setPlayerExoLevel(data->getIntVariable(kSavedValueVariable));
  // Mirrors the capture for version 64. A name that is not valid, as when the part had no model at
  // saving, leaves the current model in place.
  if (m_Header.bytes.version == 64u && p_Player != nullptr)
  {
    for (uint32_t i = 0u; i < 7u; ++i)
    {
      auto* model = componentOf<ModelComponent>(p_Player->getChildByName(kBodyPartObjectNames[i]));
      if (model != nullptr && m_OutfitModelNames[i].valid())
        model->setModelName(m_OutfitModelNames[i]);
    }
  }
}

// Decides where the player stands from the checkpoint name. In the level kCheckpointLevel the
// module is prepared to do it on a main level change; in others he is moved here, if the
// checkpoint has the expected child. apply() may still overrule this place afterwards.
void VantrelSaveGameDesc::applyPlacement(VantrelAppModule* p_Module, GameObject* p_Player)
{
  Level* main = LevelManager::getInstance()->getMainLevel();
  if (p_Module == nullptr)
    return;
  if (main != nullptr && main->getName() == kCheckpointLevel)
  {
    p_Module->m_SkipStartPosition = 1u;
    p_Module->m_CheckpointName = m_CheckpointName;
    p_Module->connectMainLevelChangedPlacement();
  }
  else
  {
    p_Module->m_CheckpointName = m_CheckpointName;
    GameObject* checkpoint = main != nullptr ? main->getByName(m_CheckpointName) : nullptr;
    GameObject* spot = checkpoint != nullptr ? checkpoint->getChildByName(kCheckpointChild) : nullptr;
    if (spot != nullptr && p_Player != nullptr)
    {
      p_Player->setWorldPosition(spot->getWorldPosition());
      p_Player->setWorldOrientation(spot->getWorldOrientation());
    }
    // The checkpoint's handlers run once the load has finished, not inside it.
    p_Module->queueEvent(kCheckpointEvent, new EventArgs(p_Module, kCheckpointEvent, 0u), 0.0f);
  }
}

// Puts the loaded description into the running game. The player and his actor controller are
// looked up once and used to the end, so the base class's apply() must leave the same objects in
// place.
void VantrelSaveGameDesc::apply()
{
  PropertySetCache::clear();
  VantrelAppModule* module = appModule();
  GameObject* hero = player();
  if (HardCodedGameplay::hasInstance())
    HardCodedGameplay::getInstance()->resetImplantEffects();
  auto* actor = componentOf<ActorControllerComponent>(hero);
  if (actor != nullptr)
    actor->deactivateSkills(false);
  if (module != nullptr)
    module->m_CameraName = m_CameraName;
  // The header holds the mesh index of the main level only. It has to reach the matching level
  // entry before the base class applies the levels.
  for (SaveGameLevelEntry& entry : getLevels())
  {
    if (entry.name == getCurrentLevelName())
      entry.navigationMeshIndex = m_Header.bytes.navigationMeshIndex;
  }
  SaveGameDesc::apply();
  applyPlayerState(hero);
  applyPlacement(module, hero);
  if (actor != nullptr)
  {
    // The full mask set here lasts only until applyGameState(), which clears it and starts the
    // delay after which the actions return.
    actor->setActionFlags(0xFFFFFFFFu);
    resetActorState(actor);
    actor->removeActorFlags(kActorFlagBusy);
    actor->addActorFlags(kActorFlagLoaded);
  }

  auto* stats = componentOf<CharacterStatsComponent>(hero);
  auto* inventory = componentOf<InventoryComponent>(hero);
  if (stats != nullptr)
  {
    // A living player gets at least a fifth of his health: 0.05 becomes 0.2 and 0.6 stays. One
    // below kAliveHealth is revived with full health and stamina but no mana.
    if (stats->getHealth() >= kAliveHealth)
    {
      if (stats->getHealth() < 0.2f)
        stats->setHealth(0.2f);
    }
    else
    {
      stats->setHealth(1.0f);
      stats->setMana(0.0f);
      stats->setStamina(1.0f);
      stats->setStaminaRegenerationEnabled(true);
      // Swaps the kDeadItem instances one at a time for a kReviveItem each, until the inventory
      // finds no more. Without an inventory the loop does not start.
      while (inventory != nullptr)
      {
        Ptr<ItemInstance> dead = inventory->getItem(kDeadItem);
        if (!dead)
          break;
        inventory->removeItem(dead);
        inventory->addItem(kReviveItem, 1u);
      }
    }
    stats->setStamina(1.0f);
    stats->setStaminaRegenerationEnabled(true);
  }
  Level* main = LevelManager::getInstance()->getMainLevel();
  applyCamera(main);
  SkillManager::getInstance()->deletePassiveSkillInstances(hero);
  if (module != nullptr)
  {
    // Play time never goes down: with 500 seconds running and 300 in the header it stays at 500,
    // while a header with 900 raises it to 900.
    if (module->getTimePlayed() < m_Header.bytes.playTime)
      module->setTimePlayed(m_Header.bytes.playTime);
    module->m_PersistentLoot = m_PersistentLoot;
  }
  // A player saved without the 0x01 bit, or one without health or stats, is placed anew. This
  // comes after the health step, so a revived player with the bit set keeps his place.
  if (main != nullptr && hero != nullptr &&
      ((m_StateFlags & 0x01u) == 0u || stats == nullptr || stats->getHealth() <= 0.0f))
  {
    // The module's present spawn target comes first and the saved name second. That works only
    // because the saved name is handed to the module further down.
    GameObject* target = module != nullptr ? main->getByName(module->getSpawnTargetName()) : nullptr;
    if (target == nullptr)
      target = main->getByName(m_PlacementObjectName);
    if (target != nullptr)
    {
      // A running glide would carry the player off the placement again.
      hero->stopAnimatingProperty(Name32("Position"));
      hero->stopAnimatingProperty(Name32(0xA5AC9330u));
    }
    // With no target at all the player goes to the origin with no rotation.
    hero->setWorldPosition(target != nullptr ? target->getWorldPosition() : glm::vec3(0.0f));
    hero->setWorldOrientation(target != nullptr ? target->getWorldOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    hero->updateFromParent();
  }
  applyTriggersAndTime();
  if (module != nullptr)
  {
    if (m_TutorialTextId.valid())
    {
      ShowTutorialTextActionData text;
      text.setTutorialStringID(m_TutorialTextId);
      text.setTutorialTitleStringID(m_TutorialTitleId);
      text.setTutorialIconName(m_TutorialIconName);
      // Bit 0x10000 is taken out of the saved options before the text is shown again; the other
      // options are passed on as saved.
      text.options = m_TutorialOptions & ~0x10000u;
      text.position[0] = m_TutorialValues[0];
      text.position[1] = m_TutorialValues[1];
      // Files up to version 52 leave the tutorial display as it is: their text is neither shown
      // nor hidden.
      if (m_Header.bytes.version > 52u)
        module->showTutorialText(text);
    }
    else
    {
      module->hideTutorialText();
    }
    // The module receives the complete flag word here. applyGameState() gives it a second copy
    // without the save's own low five bits.
    module->m_SavedFlagWord = m_StateFlags;
    module->setSpawnTargetName(m_PlacementObjectName);
    module->setFirstPickupSeenBits(m_FirstPickupSeenBits);
  }
  applyGameState(module, hero);
}

// Triggers take the loaded positions without reacting to them; the frame timer and the
// rumble start afresh.
void VantrelSaveGameDesc::applyTriggersAndTime()
{
  if (Level* main = LevelManager::getInstance()->getMainLevel())
  {
    // The array is looked up by component type, and the cast below relies on its holding trigger
    // components only. Objects that are inactive, themselves or through a parent, are passed over.
    for (GameObjectComponent* component : main->getGameObjectManager().getComponentArray(kTriggerComponents))
    {
      GameObject* object = component->getGameObject();
      if (object == nullptr || !object->getDerivedActive())
        continue;
      // Muting spans just the one update, so the trigger can take note of who is inside it without
      // its events getting out.
      object->setMuted(true);
      static_cast<TriggerComponent*>(component)->update(nullptr);
      object->setMuted(false);
    }
  }
  Timer::getInstance()->update();
  Timer::getInstance()->update();
  if (Next::InputSystem* input = Globals::inputSystem)
  {
    // The player's own setting is remembered, so switching rumble off and on again leaves a
    // disabled rumble disabled.
    const bool rumble = input->isRumbleEnabled();
    input->setRumbleEnabled(false);
    input->setRumbleEnabled(rumble);
  }
}

// Returns what initFromGameState() collected to the module, the gameplay object, the game states
// and the connection. It runs last, when player, inventory and placement are already restored.
void VantrelSaveGameDesc::applyGameState(VantrelAppModule* p_Module, GameObject* p_Player)
{
  // The three bits read here are the ones the capture set: 0x02 for the conversation flag, 0x04
  // and 0x08 for the two hints. A clear bit resets its flag too, so nothing from the game before
  // the load remains.
  Cobble::ConversationInstanceListener::ms_GlobalFlag = (m_StateFlags & 0x02u) != 0u ? 1u : 0u;
  if (MainGameState::hasInstance())
  {
    MainGameState* main = MainGameState::getInstance();
    main->m_HintBDone = (m_StateFlags & 0x04u) != 0u ? 1u : 0u;
    main->m_HintAShown = (m_StateFlags & 0x08u) != 0u ? 1u : 0u;
    main->m_HintBShown = 0u;
    // The loaded game goes on from the saved player: a death the state recorded before the
    // load is over (the health step above revived a dead player).
    main->m_PlayerDied = false;
  }
  applyCamera(LevelManager::getInstance()->getMainLevel());

  auto* actor = componentOf<ActorControllerComponent>(p_Player);
  if (actor != nullptr)
    actor->removeActorFlags(kActorFlagBusy);
  auto* gear = componentOf<CombatGearComponent>(p_Player);
  if (gear != nullptr)
    gear->_forceGearChangedOnAllSlots();
  if (actor != nullptr)
    actor->setActionFlags(0u);
  // The player gets his actions back two seconds into the loaded game.
  if (auto* next = dynamic_cast<NextMainGameState*>(gameState("NextMain")))
    next->setActionFlagsDelay(2.0f);
  if (gear != nullptr)
    gear->setCurrentOffHandWeaponType(static_cast<uint8_t>(m_OffHandWeaponType));
  // The world's clock, which slow-downs and finishers change, runs at its own speed again.
  if (Clock* clock = ClockManager::getInstance()->getClock(kWorldClock))
    clock->setSpeedMultiplier(1.0f);
  restoreListSelection();
  auto* stats = componentOf<CharacterStatsComponent>(p_Player);
  // A modifier of 0 or less is lifted to 1, so that a player saved with it does not go on without
  // combat experience.
  if (stats != nullptr && stats->getCurrentCombatXPGainModifier() <= 0.0f)
    stats->setCurrentCombatXPGainModifier(1.0f);
  if (p_Module != nullptr)
  {
    std::copy(std::begin(m_ChildStates), std::end(m_ChildStates), p_Module->m_HeroGearStates);
    p_Module->m_RandomMiniBosses = m_MiniBosses;
  }
  if (HardCodedGameplay::hasInstance())
    HardCodedGameplay::getInstance()->m_NameMap = m_NameMap;
  auto* data = componentOf<GenericDataComponent>(p_Player);
  if (data != nullptr)
    data->setIntVariable(kResetVariable, 0);
  if (p_Module != nullptr)
  {
    PlayerGhost& ghost = p_Module->getPlayerGhost();
    ghost.m_LevelName = m_GhostLevelName;
    ghost.m_DroppedExperience = m_GhostAmount;
    ghost.m_Countdown = m_GhostValue;
    // The saved amount goes to the ghost's own stats as well as to the ghost, so both agree on the
    // experience it holds.
    if (auto* ghostStats = componentOf<CharacterStatsComponent>(ghost.getGhostObject()))
      ghostStats->setCurrentExperience(m_GhostAmount);
  }
  if (p_Player != nullptr)
  {
    for (Name32 property : kSpeedModifierProperties)
      p_Player->setPropertyValue(property, "1.0");
  }
  if (actor != nullptr)
    actor->removeActorFlags(kActorFlagSlowed);
  auto* inventory = componentOf<InventoryComponent>(p_Player);
  GameObject* drone = p_Module != nullptr ? p_Module->getPlayerDrone() : nullptr;
  if (inventory != nullptr && drone != nullptr)
  {
    // Only the first equipped item with the drone flag counts, as the loop ends there. Items
    // without a type are passed over before the flags are read.
    for (const Ptr<ItemInstance>& item : inventory->getItemListEquipped())
    {
      if (item->getItemType() == nullptr || (item->getItemType()->getItemFlags() & kDroneItemFlag) == 0u)
        continue;
      drone->setAny(kDroneValues[0], Tessel::Foundation::NonRTTIAny(item->getItemTypeName(), Name32::Blank));
      drone->setAny(kDroneValues[1], Tessel::Foundation::NonRTTIAny(120.0f, Name32::Blank));
      drone->setAny(kDroneValues[2], Tessel::Foundation::NonRTTIAny(50.0f, Name32::Blank));
      break;
    }
  }
  VTMasterserverConnection::setNotifiedEventCount(m_NotifiedEventCount);
  VTMasterserverConnection::setRewardedBannerId(m_RewardedBannerId);
  VTMasterserverConnection::setRewardedLikeCount(m_RewardedLikeCount);
  // Counters 0 to 2 go back to the fields they were taken from. The HUD preview below uses the
  // third of them and is updated even without a gameplay object.
  if (HardCodedGameplay* gameplay = HardCodedGameplay::getInstancePtr())
  {
    gameplay->m_NonDecayingBatteryCount = m_GameplayCounters[0];
    gameplay->m_BatteryCapacityMark = m_GameplayCounters[1];
    gameplay->m_EnergyMarker = m_GameplayCounters[2];
  }
  if (HUD3D::hasInstance())
    HUD3D::getInstance()->showEnergyGainPreview(m_GameplayCounters[2]);
  HardCodedGameplay::collectedItemNames = m_ItemNameLists[0];
  HardCodedGameplay::collectedArmorSets = m_ItemNameLists[2];
  const uint32_t v = m_Header.bytes.version;
  // The copy starts at word 1, so word 0 of the running state is left as it is although the file
  // contains it.
  if (v > 66u)
    std::copy(m_TutorialHintBlock + 1, m_TutorialHintBlock + TutorialHints::kWordCount,
              TutorialHints::ms_State.begin() + 1);
  // The mask ~0x1F takes out 0x01, 0x02, 0x04, 0x08 and 0x10, which describe this save. Left in,
  // they would be merged into the next save's flags by the capture.
  if (p_Module != nullptr)
    p_Module->m_GlobalFlagWord = m_StateFlags & ~0x1Fu;
  if (v > 67u)
  {
    EquipmentSets& sets = *VTHelper::getEquipmentSets();
    // The same split as in serializeEquipmentSets(): for a version 70 file 12 names per set are
    // copied, and the further slots of the running sets are not touched.
    const uint32_t implants = v < 72u ? 12u : kImplantSetSlotCount;
    // A damaged or hostile save may name a set beyond the three; the first one is used then.
    sets.activeSet = m_EquipmentSets.activeSet;
    if (!isEquipmentSetIndex(sets.activeSet, "Vantrel::VantrelSaveGameDesc::applyGameState"))
      sets.activeSet = 0u;
    for (uint32_t set = 0u; set < kEquipmentSetCount; ++set)
    {
      std::copy(std::begin(m_EquipmentSets.gearItemTypeNames[set]), std::end(m_EquipmentSets.gearItemTypeNames[set]),
                sets.gearItemTypeNames[set]);
      std::copy(m_EquipmentSets.implantItemTypeNames[set], m_EquipmentSets.implantItemTypeNames[set] + implants,
                sets.implantItemTypeNames[set]);
      // Item levels are in the file only from version 73 on. For an older one the running levels
      // stay.
      if (v > 72u)
        std::copy(std::begin(m_EquipmentSets.gearItemLevels[set]), std::end(m_EquipmentSets.gearItemLevels[set]),
                  sets.gearItemLevels[set]);
    }
  }
  // The capture reads this flag as a sign of a scripted save. Were it still set after a load, the
  // next save would be written without its 0x01 bit.
  if (HardCodedGameplay::hasInstance())
    HardCodedGameplay::getInstance()->clearSaveStateFlag();
  NextMainGameState* next = NextMainGameState::hasInstance() ? NextMainGameState::getInstance() : nullptr;
  if (next != nullptr)
    next->updateHelmetVisibility(false);
  // The quest item decides two things: the player's variable is set to match it either way, but
  // the equipment pages are dealt with only when the item is done.
  if (Quest* det = QuestManager::getInstance()->getByName(kDetQuest))
  {
    const bool done = det->isDone(kDetChecklistItem);
    if (data != nullptr)
      data->setBoolVariable(kEquipmentVariable, done);
    auto* nextUI = dynamic_cast<NextUIGameState*>(gameState("NextUI"));
    if (done && nextUI != nullptr)
    {
      // Before version 75 the pages are only refreshed. From then on the active set is applied,
      // and its index was already brought into range above.
      if (v < 75u)
      {
        EventArgs none(nullptr, Name32::Blank, 0u);
        nextUI->refreshEquipmentPages(none);
      }
      else
      {
        nextUI->applyEquipmentSet(VTHelper::getEquipmentSets()->activeSet);
      }
    }
  }
  if (next != nullptr)
  {
    // The lists are as long as the file made them, so the loops go by their size and not by a
    // fixed five.
    for (uint32_t i = 0u; i < m_QuickList1.size(); ++i)
      next->setQuickSlotItem1(i, m_QuickList1[i]);
    for (uint32_t i = 0u; i < m_QuickList2.size(); ++i)
      next->setQuickSlotItem2(i, m_QuickList2[i]);
    for (uint32_t i = 0u; i < NextMainGameState::kItemReferenceCount; ++i)
    {
      // The file has only type names, so each slot is linked again to an item of that name in the
      // loaded inventory. If none is found, the slot gets an empty reference.
      Ptr<ItemInstance> item = inventory != nullptr ? inventory->getItem(m_QuickSlotNames[i]) : Ptr<ItemInstance>();
      next->m_QuickSlotItems[i / 3u][i % 3u] = WeakPtr<ItemInstance>(item);
    }
  }
}
} // namespace Vantrel
