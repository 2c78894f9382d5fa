// libFuzzer target: a save file of arbitrary bytes is loaded into a small running game.
// Loading must never crash or allocate without bound; a file that reads whole is written
// again and must read back to the same file, and is then applied. A fatal assertion of the
// loader is a finding, except the refusals the loader is meant to report.
// With VANTREL_SAVEGAME_SEED_DIR set, the program writes its seed corpus there and exits: a
// save of every loadable version, empty and with inventory, quests, levels and key bindings,
// a current save whose tutorial-hint record is set, and a finished save with quest states. The
// corpus keeps the seeds written before the saves kept quest states as they were: older files.

#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreGenericDataComponent.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "TesselCoreQuest.h"
#include "TesselFoundationAssert.h"
#include "VTSaveGameDesc.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Vantrel::VantrelSaveGameDesc;

// The reports with which the loader refuses a file by design: a header too short, and a list
// count above its fixed capacity (refused by the array's own resize check).
bool isIntendedRefusal(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  return p_Report.message == "Header Size Mismatch!" ||
         (p_Report.message == "Size too big!" && p_Report.function.find("FixedArray") != std::string::npos);
}

// The engine writes each fatal assertion to std::cerr; while a file loads, those lines go here
// and are shown only for a finding, so that the intended refusals leave the fuzz log readable.
std::ostringstream& loaderErrors()
{
  static std::ostringstream s_Errors;
  return s_Errors;
}

class SilencedLoaderErrors
{
public:
  SilencedLoaderErrors() : m_Previous(std::cerr.rdbuf(loaderErrors().rdbuf())) { loaderErrors().str(""); }
  ~SilencedLoaderErrors() { std::cerr.rdbuf(m_Previous); }
  SilencedLoaderErrors(const SilencedLoaderErrors&) = delete;
  SilencedLoaderErrors& operator=(const SilencedLoaderErrors&) = delete;

private:
  std::streambuf* m_Previous;
};

void onFatalAssertion(const Tessel::Foundation::Assert::FatalAssertionReport& p_Report)
{
  if (isIntendedRefusal(p_Report))
    return;
  std::fputs(loaderErrors().str().c_str(), stderr);
  std::fprintf(stderr, "fatal assertion while loading a save game: %s (%s:%d, %s)\n", p_Report.message.c_str(),
               p_Report.file, p_Report.line, p_Report.function.c_str());
  std::abort();
}

// The application with the game module, a level, quests and a player with an inventory, made once.
struct World
{
  Application* application = new Application();
  Vantrel::VantrelAppModule* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));
  Ptr<GameObject> player{new GameObject(Name32("player"))};

  World()
  {
    Tessel::Foundation::Assert::setFatalAssertionHandler(&onFatalAssertion);
    application->setApplicationModule(module);
    application->initPreRenderWindow({"--headless"});
    application->initInputSystem(0u);
    application->initPostRenderWindow(true);
    // The start asks for the custom key bindings; the first frame would complete the request.
    Tessel::Core::PlatformSaveFileSystem::deliverCompletions();
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    application->setPlayer(0u, player);
    ItemTypeManager::getInstance()->addItemType(Name32("medkit"), 0x1000000u);
    ItemTypeManager::getInstance()->addItemType(Name32("pistol"));
    LevelManager::getInstance()->createLevel(Name32("level_07"));
    LevelManager::getInstance()->setMainLevelName(Name32("level_07"));
  }
};

World& world()
{
  static World s_World;
  return s_World;
}

// Puts p_Value first in a list, which may already hold its full count of entries.
template <typename List, typename Value>
void putFirst(List& p_List, const Value& p_Value)
{
  if (p_List.size() == 0u)
    p_List.push_back(p_Value);
  else
    p_List[0] = p_Value;
}

// A description of a game in progress: inventory, quests, levels, key bindings and lists.
void fillGameInProgress(VantrelSaveGameDesc& p_Desc)
{
  InventoryComponent* inventory = world().player->findComponent<InventoryComponent>();
  if (inventory->countItems(Name32("medkit")) == 0u)
  {
    inventory->addItem(Name32("medkit"), 3u);
    inventory->addItem(Name32("pistol"), 1u);
    Quest* global = QuestManager::getInstance()->add(Name32("GLBL"));
    global->setCustomVariable(Name32(0xB8EA889Fu), 4);
    global->addChecklistItem(Name32("met_trader"), true);
    QuestManager::getInstance()->add(Name32("DET"))->addChecklistItem(Name32("found_key"), false);
  }
  p_Desc.initFromGameState();
  p_Desc.getLevels().push_back({Name32("level_03"), 2u});
  p_Desc.setCurrentLevelName(Name32("level_07"));
  p_Desc.m_CheckpointName = Name32("cp_bridge");
  p_Desc.m_PlacementObjectName = Name32("spawn_a");
  putFirst(p_Desc.m_KeyBindings, InputSystem::KeyBinding{65u, 7u});
  putFirst(p_Desc.m_ListA, Name32("medkit"));
  putFirst(p_Desc.m_QuickList1, Name32("pistol"));
  p_Desc.m_PersistentLoot.push_back({Name32("level_07"), Name32("crate"), glm::vec3(1.0f, 2.0f, 3.0f)});
  p_Desc.m_MiniBosses.resize(1u);
  p_Desc.m_ItemNameLists[0].push_back(Name32("medkit"));
  p_Desc.m_EquipmentSets.gearItemTypeNames[0][0] = Name32("pistol");
  p_Desc.m_QuickSlotNames[0] = Name32("medkit");
  p_Desc.m_GameplayCounters[2] = 9;
  p_Desc.m_FirstPickupSeenBits = 0x5u;
}

bool writeSeed(const std::string& p_Path, const ByteBuffer& p_File)
{
  FILE* file = std::fopen(p_Path.c_str(), "wb");
  if (file == nullptr)
    return false;
  const bool written = std::fwrite(p_File.data(), 1u, p_File.size(), file) == p_File.size();
  return std::fclose(file) == 0 && written;
}

int writeSeeds(const std::string& p_Directory)
{
  for (uint32_t version = VantrelSaveGameDesc::kOldestLoadableVersion; version <= VantrelSaveGameDesc::kCurrentVersion;
       ++version)
  {
    for (const bool inProgress : {false, true})
    {
      VantrelSaveGameDesc desc;
      if (inProgress)
        fillGameInProgress(desc);
      desc.getHeader().bytes.version = version;
      ByteBuffer file;
      const std::string path =
          p_Directory + "/v" + std::to_string(version) + (inProgress ? "_in_progress" : "_empty") + ".sav";
      if (!desc.buildFileImage(file, desc.isUsingZipCompression()) || !writeSeed(path, file))
      {
        std::fprintf(stderr, "cannot write the seed '%s'\n", path.c_str());
        return 1;
      }
    }
  }
  // Games with three equipment sets filled, one of them naming an active set beyond the three.
  for (const uint8_t active : {1u, 7u})
  {
    VantrelSaveGameDesc sets;
    fillGameInProgress(sets);
    Vantrel::EquipmentSets& record = sets.m_EquipmentSets;
    record.activeSet = active;
    for (uint32_t set = 0u; set < Vantrel::kEquipmentSetCount; ++set)
    {
      for (uint32_t slot = 0u; slot < Vantrel::kGearSlotCount; ++slot)
      {
        record.gearItemTypeNames[set][slot] = Name32(slot == 0u ? "pistol" : "armor_piece");
        record.gearItemLevels[set][slot] = static_cast<int32_t>(set * 10u + slot);
      }
      for (uint32_t entry = 0u; entry < Vantrel::kImplantSetSlotCount; entry += 1u + set)
        record.implantItemTypeNames[set][entry] = Name32("implant");
    }
    ByteBuffer file;
    const std::string path = p_Directory + "/v" + std::to_string(VantrelSaveGameDesc::kCurrentVersion) + "_equipment_sets_active_" +
                             std::to_string(active) + ".sav";
    if (!sets.buildFileImage(file, sets.isUsingZipCompression()) || !writeSeed(path, file))
    {
      std::fprintf(stderr, "cannot write the seed '%s'\n", path.c_str());
      return 1;
    }
  }
  // A finished game whose quests' states travel with the save: one carried into a new game plus
  // (engine flag 2), inactive, with a number and a Bool variable.
  {
    Quest* carried = QuestManager::getInstance()->add(Name32("seed_carried_quest"));
    carried->setQuestFlags(2u);
    carried->addChecklistItem(Name32("seed_done"), true);
    carried->setCustomVariable(Name32("seed_count"), 3);
    carried->setCustomVariableBool(Name32("seed_flag"), true);
    carried->setQuestActive(false);
    VantrelSaveGameDesc finished;
    fillGameInProgress(finished);
    finished.getHeader().bytes.newGameFlag = 1u;
    ByteBuffer image;
    const std::string questPath = p_Directory + "/v" + std::to_string(VantrelSaveGameDesc::kCurrentVersion) + "_quest_states.sav";
    QuestManager::getInstance()->remove(Name32("seed_carried_quest"));
    if (!finished.buildFileImage(image, finished.isUsingZipCompression()) || !writeSeed(questPath, image))
    {
      std::fprintf(stderr, "cannot write the seed '%s'\n", questPath.c_str());
      return 1;
    }
  }
  // A game whose tutorial hints have been played: every stored word of the hint record set.
  VantrelSaveGameDesc hints;
  fillGameInProgress(hints);
  for (uint32_t word = 0u; word < 23u; ++word)
    hints.m_TutorialHintBlock[word] = 1u + word;
  hints.m_TutorialHintBlock[23] = 0x3FC00000u; // 1.5 seconds of delay
  ByteBuffer file;
  const std::string path = p_Directory + "/v" + std::to_string(VantrelSaveGameDesc::kCurrentVersion) + "_tutorial_hints.sav";
  if (!hints.buildFileImage(file, hints.isUsingZipCompression()) || !writeSeed(path, file))
  {
    std::fprintf(stderr, "cannot write the seed '%s'\n", path.c_str());
    return 1;
  }
  return 0;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  world();
  if (const char* seeds = std::getenv("VANTREL_SAVEGAME_SEED_DIR"))
    std::exit(writeSeeds(seeds));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  world();
  const SilencedLoaderErrors silenced;
  VantrelSaveGameDesc::isRawDataLoadable(p_Data, static_cast<uint32_t>(p_Size));
  VantrelSaveGameDesc desc;
  if (!desc.readFromMemory(p_Data, p_Size))
    return 0;

  // What loads, writes and loads again the same.
  ByteBuffer written;
  if (!desc.buildFileImage(written, desc.isUsingZipCompression()))
  {
    std::fprintf(stderr, "a save game that loaded cannot be written again\n");
    std::abort();
  }
  VantrelSaveGameDesc again;
  ByteBuffer rewritten;
  if (!again.readFromMemory(written.data(), written.size()) || !again.buildFileImage(rewritten, again.isUsingZipCompression()) ||
      rewritten != written)
  {
    std::fprintf(stderr, "a save game does not survive a round trip: %s\n", again.getLoadError().c_str());
    std::abort();
  }
  desc.apply();
  return 0;
}
