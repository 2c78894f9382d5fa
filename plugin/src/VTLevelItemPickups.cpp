/*
 * Lets a level entry turn a game object into a pickup that hands its items to the player once.
 * registerItemPickupAction sets placePickup as the runner for "PickUpItems"; it reads the entry,
 * stores a Pickup and connects pickUp to the named event. When that event fires, pickUp adds the
 * items to the player's inventory. The stored pickups are shared through pickups() and are kept
 * after unregistering, because connected handlers still hold pointers to them.
 */
#include "VTLevelItemPickups.h"

#include "TesselCoreDataManagers.h"
#include "TesselCoreGameObject.h"
#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "VTAppModuleAccess.h"
#include "VTApplicationModule.h"

#include <memory>
#include <mutex>
#include <vector>

namespace Vantrel
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;

namespace
{
struct PickupItem
{
  Name32 type;
  uint32_t quantity = 1u;
  // The value handed to addItem when the entry names no level.
  int32_t level = -1;
};

struct Pickup
{
  String objectName;
  std::vector<PickupItem> items;
  bool taken = false;
};

// The pickups of every level loaded so far; a handler's object slot points at its pickup.
struct Pickups
{
  std::mutex lock;
  std::vector<std::unique_ptr<Pickup>> placed;
  bool active = false;
};

Pickups& pickups()
{
  static Pickups s_Pickups;
  return s_Pickups;
}

void logPickup(int p_Line, int p_Level, const String& p_Text)
{
  if (Log* log = LogManager::getDefaultLog())
    log->logMessage(__FILE__, "Vantrel::pickUpItems", p_Line, p_Level, p_Text);
}

bool pickUp(void* p_Pickup, EventArgs&)
{
  Pickup& pickup = *static_cast<Pickup*>(p_Pickup);
  {
    Pickups& all = pickups();
    std::lock_guard<std::mutex> guard(all.lock);
    // Handlers stay connected after unregistering; active is what makes them do nothing then.
    if (pickup.taken || !all.active)
      return false;
  }
  VantrelAppModule* module = appModule();
  GameObject* player = module != nullptr ? module->getPlayer() : nullptr;
  InventoryComponent* inventory = player != nullptr ? player->findComponent<InventoryComponent>() : nullptr;
  if (inventory == nullptr)
  {
    logPickup(__LINE__, 2, "There is no player with an inventory to pick up the items at '" + pickup.objectName + "'");
    return false;
  }
  // Set only once an inventory was found, so an event that comes too early leaves the pickup for a
  // later one.
  pickup.taken = true;
  uint32_t picked = 0u;
  for (const PickupItem& item : pickup.items)
  {
    if (inventory->addItem(item.type, item.quantity, true, true, false, false, 1.0f, item.level, -1, 0))
      ++picked;
    else
      logPickup(__LINE__, 2, "The item '" + item.type.getString() + "' at '" + pickup.objectName + "' has no type; it stays");
  }
  // Counts entries, not pieces: one entry with quantity 5 adds 1.
  logPickup(__LINE__, 1, "The player picks up " + String(std::to_string(picked).c_str()) + " items at '" + pickup.objectName + "'");
  return false;
}

bool readPickupItems(const rapidjson::Value& p_Entry, std::vector<PickupItem>& p_Items, String& p_Reason)
{
  if (!p_Entry.HasMember("items") || !p_Entry["items"].IsArray() || p_Entry["items"].Empty())
  {
    p_Reason = "\"items\" is not a list of items";
    return false;
  }
  for (const rapidjson::Value& item : p_Entry["items"].GetArray())
  {
    // The order of the tests matters: HasMember needs an object, so the checks of quantity and
    // level run only after named has held.
    const bool named = item.IsObject() && item.HasMember("item") && item["item"].IsString();
    // A missing quantity passes and later becomes 1; zero, negative and fractional ones are
    // refused.
    const bool counted = named && (!item.HasMember("quantity") || (item["quantity"].IsUint() && item["quantity"].GetUint() > 0u));
    if (!counted || (item.HasMember("level") && !item["level"].IsInt()))
    {
      p_Reason = "an entry of \"items\" has no item name, or a quantity or level that is no whole number";
      return false;
    }
    PickupItem read;
    read.type = nameFromDataText(item["item"].GetString());
    read.quantity = item.HasMember("quantity") ? item["quantity"].GetUint() : 1u;
    read.level = item.HasMember("level") ? item["level"].GetInt() : -1;
    p_Items.push_back(read);
  }
  return true;
}

bool placePickup(GameObject& p_Object, const rapidjson::Value& p_Entry, String& p_Reason)
{
  if (!p_Entry.HasMember("event") || !p_Entry["event"].IsString())
  {
    p_Reason = "no \"event\" name";
    return false;
  }
  auto pickup = std::make_unique<Pickup>();
  pickup->objectName = p_Object.getName().getString();
  if (!readPickupItems(p_Entry, pickup->items, p_Reason))
    return false;
  // Taken before the move empties pickup. The address stays valid when the vector grows, because
  // the Pickup itself stays where it is on the heap.
  Pickup* placed = pickup.get();
  {
    Pickups& all = pickups();
    std::lock_guard<std::mutex> guard(all.lock);
    all.placed.push_back(std::move(pickup));
  }
  p_Object.connect(nameFromDataText(p_Entry["event"].GetString()), EventHandler(placed, &pickUp));
  return true;
}
} // namespace

void registerItemPickupAction()
{
  {
    Pickups& all = pickups();
    std::lock_guard<std::mutex> guard(all.lock);
    all.active = true;
  }
  LevelContent::setActionRunner(Name32("PickUpItems"), &placePickup);
}

// Pickups that were not taken work again once registerItemPickupAction sets active back to true.
void unregisterItemPickupAction()
{
  LevelContent::setActionRunner(Name32("PickUpItems"), LevelContent::ActionRunner());
  Pickups& all = pickups();
  std::lock_guard<std::mutex> guard(all.lock);
  all.active = false;
}
} // namespace Vantrel
