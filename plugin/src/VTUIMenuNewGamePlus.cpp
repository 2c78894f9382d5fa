// New game plus: the playthrough counter kept in the quest system, and the start of a new
// playthrough from a save written after the game was finished. The finished save gives its
// play time, its two collection lists and its playthrough number (raised by one); the current
// player keeps its experience as banked experience and has its equipment reset.

#include "TesselCoreActorControllerComponent.h"
#include "TesselCoreApplication.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCombatGearComponent.h"
#include "TesselCoreCombatGearPieceComponent.h"
#include "TesselCoreConversation.h"
#include "TesselCoreDataWrapper.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLog.h"
#include "TesselCoreModelComponent.h"
#include "TesselCorePlayerActionComponent.h"
#include "TesselCoreQuest.h"
#include "TesselCoreSaveGameDesc.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselFoundationStringUtil.h"
#include "VTApplicationModule.h"
#include "VTGameVariableNames.h"
#include "VTHardCodedGameplay.h"
#include "VTSaveGameDesc.h"
#include "VTUIMenu.h"

#include <algorithm>

namespace Vantrel
{
using Tessel::Core::GameObject;
using Tessel::Foundation::String;
using Tessel::Foundation::StringUtil;

namespace
{
// The engine quest flag that carries a quest's finished state into a new playthrough.
constexpr uint32_t kNewGamePlusQuestFlag = 2u;
const Name32 kCharacterLevelProperty("CharacterLevel");
const Name32 kExoSkeleton1("item_exo_skeleton_01");
const Name32 kExoSkeleton2("item_exo_skeleton_02");
const Name32 kExoSkeleton3("item_exo_skeleton_03");
const Name32 kEmpGrenade("item_drone_emp_grenade");
const Name32 kStartWeapon("item_weapon_hand1_01");
const Name32 kBaseAnimationSelector("hero_base");
const Name32 kBodyParts[7] = {Name32("upperbody"), Name32("upperbody_waist"), Name32("arm_l"), Name32("arm_r"),
                              Name32("lowerbody"),  Name32("leg_l"),           Name32("leg_r")};
const Name32 kHeroHead("char_hero_head");
const Name32 kHeadModelChild(0x413A4320u);
constexpr uint32_t kActionFlagsForNewPlaythrough = 3u;
constexpr uint32_t kMostRemoved = 1000u;
constexpr int kReceivedData = 8;

void logNewGamePlus(const char* p_Function, int p_Line, const String& p_Text)
{
  Tessel::Core::LogManager::getDefaultLog()->logMessage("src/VTUIMenuNewGamePlus.cpp", p_Function, p_Line,
                                                        kReceivedData, p_Text);
}

// Passes null through, so the result of a failed lookup, such as a child of a missing player, can
// be handed in unchecked; the caller then has one result to test.
template <typename T>
T* componentOf(const GameObject* p_Object)
{
  return p_Object != nullptr ? p_Object->findComponent<T>() : nullptr;
}

void setEquippedIfHeld(Tessel::Core::InventoryComponent& p_Inventory, Name32 p_Type, bool p_Equipped)
{
  if (Tessel::Core::Ptr<Tessel::Core::ItemInstance> item = p_Inventory.getItem(p_Type))
    item->setEquipped(p_Equipped);
}
// Up to 1000 of the type, at any level: everything the player carries of it. The inventory
// refuses a removal of more than it holds, so the count asked for is what it holds.
void removeCarried(Tessel::Core::InventoryComponent& p_Inventory, Name32 p_Type)
{
  // Stacks add up, so 3 and 5 ask for 8. With 1200 carried, 1000 go and 200 stay, and with none
  // carried no removal is asked for.
  uint32_t held = 0u;
  for (const Tessel::Core::Ptr<Tessel::Core::ItemInstance>& item : p_Inventory.getItemListMatching(p_Type))
    held += item->getQuantity();
  if (held != 0u)
    p_Inventory.removeItem(p_Type, std::min(held, kMostRemoved), false, -1);
}
} // namespace

// Only overwrites a variable the quest already has: if the quest or the variable is missing, the
// number is logged and otherwise dropped. The value is tagged UInt32 to match the type of
// p_Number.
void UIMenu::setPlaythroughNumber(uint32_t p_Number)
{
  logNewGamePlus("Vantrel::UIMenu::setPlaythroughNumber", __LINE__,
                 "setPlaythroughNumber: " + StringUtil::toString(p_Number));
  Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(kNewGamePlusQuest);
  if (quest != nullptr && quest->hasCustomVariable(kPlaythroughVariable))
    quest->setCustomVariable(kPlaythroughVariable, Tessel::Foundation::NonRTTIAny(p_Number, Name32("UInt32")));
}

// Works in two parts. Clearing notifications, renewing the epoch and setting the option flag at
// the end need only their module. The changes to player, quests and collections wait for readBack,
// so a save that cannot be read leaves them as they were. Within that part the order counts:
// experience is banked before it is zeroed, items are taken off before they are removed, and the
// outfit is refreshed a second time after the gear has changed.
void UIMenu::setupNewGamePlus()
{
  Tessel::Core::Application* application =
      Tessel::Core::Application::hasInstance() ? Tessel::Core::Application::getInstance() : nullptr;
  Tessel::Core::ApplicationModule* engine = application != nullptr ? application->getApplicationModule() : nullptr;
  VantrelAppModule* module = dynamic_cast<VantrelAppModule*>(engine);

  // 1
  if (module != nullptr)
    module->clearNotifications();
  // A new playthrough: replies the master server still owes the old one are stale.
  if (engine != nullptr)
    engine->regenerateEpoch();

  // 2, 3: the finished save, read again into a description of its own (the running game is
  // not touched by that read).
  Tessel::Core::Ptr<Tessel::Core::SaveGameDesc> cached;
  VantrelSaveGameDesc* save = nullptr;
  // save is a plain pointer to the object that cached holds, so cached must stay in scope as long
  // as save is used. It remains null if the cache has nothing for the slot or holds a description
  // of another class.
  if (engine != nullptr && engine->getSaveGameFromCacheViaSlotIndex(selectedSlot, cached))
    save = dynamic_cast<VantrelSaveGameDesc*>(cached.get());
  bool readBack = false;
  SaveGameHeader header;
  if (save != nullptr)
  {
    // Copied before initFromData runs on the same object; the play time and playthrough number
    // used further down come from this copy.
    header = save->getHeader().bytes;
    Tessel::Core::DataWrapper<uint8_t> data;
    data.data = save->getStoredData().data();
    data.size = static_cast<uint32_t>(save->getStoredData().size());
    // The wrapper only borrows the bytes, which belong to the save's stored data. It must not
    // release them, or memory still owned by save would be freed.
    data.setReleaseDataOnDestruction(false);
    readBack = save->initFromData(data);
    if (!readBack)
      Tessel::Core::LogManager::getDefaultLog()->logMessage(
          "src/VTUIMenuNewGamePlus.cpp", "Vantrel::UIMenu::setupNewGamePlus", __LINE__, 1,
          "The finished save of slot " + StringUtil::toString(selectedSlot) +
              " cannot be read again: " + save->getLoadError());
  }

  // readBack is only true if save was found through engine, and engine comes from application, so
  // all three are non-null in this block. module and player may still be null and are tested
  // before use.
  if (readBack)
  {
    // 4
    HardCodedGameplay::collectedItemNames = save->m_ItemNameLists[0];
    // Both assignments replace the lists of the running game; nothing is merged.
    HardCodedGameplay::collectedArmorSets = save->m_ItemNameLists[2];
    // 5: the quests flagged for it carry their finished states into the new playthrough.
    for (const Tessel::Core::SaveGameQuestRecord& record : save->getQuestRecords())
    {
      Tessel::Core::Quest* quest = Tessel::Core::QuestManager::getInstance()->getByName(record.name);
      // The flag is tested as a bit: quest flags of 3 contain it, flags of 5 do not. A record
      // whose quest cannot be found is skipped.
      if (quest == nullptr || (quest->getQuestFlags() & kNewGamePlusQuestFlag) == 0u)
        continue;
      quest->restoreState(record.state);
      quest->setQuestActive(record.state.active);
    }
    // 6
    engine->setTimePlayed(static_cast<double>(header.playTime));
    // 7
    logNewGamePlus("Vantrel::UIMenu::setupNewGamePlus", __LINE__, "setupNewGamePlus");
    // 8
    GameObject* player = application->getPlayer(0u);
    if (player != nullptr)
      logNewGamePlus("Vantrel::UIMenu::setupNewGamePlus", __LINE__,
                     "CharacterLevel: " + player->getPropertyValue(kCharacterLevelProperty));
    // 9
    setPlaythroughNumber(header.playthrough + 1u);
    // 10
    if (module != nullptr)
      module->getGameplay().refreshPlayerOutfit();
    // 11
    if (auto* stats = componentOf<Tessel::Core::CharacterStatsComponent>(player))
    {
      // The sum must be taken before the current experience is zeroed: 500 banked and 120 current
      // become 620 and 0.
      stats->setBankedExperience(stats->getBankedExperience() + stats->getCurrentExperience());
      stats->setCurrentExperience(0.0f);
    }
    // 12 to 14
    if (auto* inventory = componentOf<Tessel::Core::InventoryComponent>(player))
    {
      // Everything is taken off first, then the first exo skeleton is put back on if the player
      // holds one, and only then are the other two and the grenade removed, so none of these is
      // still equipped when it goes.
      for (const Tessel::Core::Ptr<Tessel::Core::ItemInstance>& item : inventory->getItems())
      {
        if (item)
          item->setEquipped(false);
      }
      setEquippedIfHeld(*inventory, kExoSkeleton2, false);
      setEquippedIfHeld(*inventory, kExoSkeleton3, false);
      setEquippedIfHeld(*inventory, kExoSkeleton1, true);
      setEquippedIfHeld(*inventory, kEmpGrenade, false);
      for (const Name32 removed : {kExoSkeleton2, kExoSkeleton3, kEmpGrenade})
        removeCarried(*inventory, removed);
    }
    // 15
    GameObject* preview = module != nullptr ? module->getPlayerInventoryObject() : nullptr;
    // The same seven parts are looked up on the player and on the inventory preview but emptied
    // differently: the player's pieces are given an empty item pointer, the preview's a blank type
    // name. A part missing on either side is passed over.
    for (const Name32 part : kBodyParts)
    {
      if (auto* piece = componentOf<Tessel::Core::CombatGearPieceComponent>(player != nullptr ? player->getChildByName(part) : nullptr))
        piece->setItemInstance(Tessel::Core::Ptr<Tessel::Core::ItemInstance>());
      if (auto* piece = componentOf<Tessel::Core::CombatGearPieceComponent>(preview != nullptr ? preview->getChildByName(part) : nullptr))
        piece->setItemTypeName(Name32::Blank);
    }
    // 16
    if (module != nullptr)
      module->getGameplay().prepareNewGamePlusInventory();
    // 17
    if (auto* actions = componentOf<Tessel::Core::PlayerActionComponent>(player))
      actions->setActionFlags(kActionFlagsForNewPlaythrough);
    // 18
    if (auto* gear = componentOf<Tessel::Core::CombatGearComponent>(player))
    {
      // Slot 0 gets the start weapon and slot 1 is emptied before updateWeaponVisibility is
      // called, so that the update works from the new gear.
      gear->setCombatGearSlotItemTypeName(0u, kStartWeapon);
      gear->setCombatGearSlotItemTypeName(1u, Name32::Blank);
      if (auto* actor = componentOf<Tessel::Core::ActorControllerComponent>(player))
        actor->updateWeaponVisibility();
    }
    // 19
    if (auto* animation = componentOf<Tessel::Core::SkeletalAnimationComponent>(player))
      animation->setAnimationSelectorName(kBaseAnimationSelector);
    // 20
    if (GameObject* drone = module != nullptr ? module->getPlayerDrone() : nullptr)
      drone->setActive(false);
    if (module != nullptr)
      module->getGameplay().refreshPlayerOutfit();
    // 21
    GameObject* head = player != nullptr ? player->getChildByName(kHeroHead) : nullptr;
    // The model sits two levels below the player; if either child is missing, headModel is null
    // and the visibility step is skipped.
    auto* headModel = componentOf<Tessel::Core::ModelComponent>(head != nullptr ? head->getChildByName(kHeadModelChild) : nullptr);
    if (Tessel::Core::ConversationManager* conversations = Tessel::Core::ConversationManager::getInstance())
      conversations->getAlreadySpokenMap().clear();
    if (headModel != nullptr)
      headModel->setModelVisible(true);
  }
  // 22
  if (module != nullptr)
    module->setGameplayOptionFlag(true);
}
} // namespace Vantrel
