// CPU cost of the item grid's list building: rebuilding the grid over an inventory of 300
// items (query, clean-up, sort, spacing; no sheet, so the cells cost nothing) for each sort
// mode, against the same rebuild with a mode that leaves the query order.

#include "TesselCoreInventoryComponent.h"
#include "TesselCoreItem.h"
#include "VTImplantItemData.h"
#include "VTNextUIItemGrid.h"
#include "VTNextUIItemSorting.h"
#include "VTWeaponItemData.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;
namespace Sorting = Vantrel::Helper::Sorting;

constexpr int kItems = 300;

// 300 items of 60 types: weapons, implants and plain items with levels, prices, names and set
// names spread over their ranges, some equipped or favourite.
struct Inventory
{
  Inventory()
  {
    auto& provider = ItemType::ms_ItemTypeAdditionalDataProvider;
    if (provider.getFactory(Name32("ItemDataWeapon")) == nullptr)
      provider.registerFactory(new ItemTypeAdditionalDataFactory<Vantrel::ItemDataWeapon>(Name32("ItemDataWeapon")));
    if (provider.getFactory(Name32("ItemDataImplant")) == nullptr)
      provider.registerFactory(new ItemTypeAdditionalDataFactory<Vantrel::ItemDataImplant>(Name32("ItemDataImplant")));
    ItemTypeManager& types = *ItemTypeManager::getInstance();
    for (int t = 0; t < 60; ++t)
    {
      const std::string name = "bench_item_" + std::to_string(t);
      ItemType* type = types.addItemType(Name32(name.c_str()), t % 3 == 0 ? 0x2u : (t % 3 == 1 ? 0x200u : 0x400u),
                                         Name32(("bench_set_" + std::to_string(t % 7)).c_str()));
      // Type and instance levels 1..4 and sell values 0 and 1 keep every item in one of the
      // quest groups.
      type->setItemLevel(1 + t % 4);
      type->setSellValue(static_cast<uint32_t>(t % 2));
      type->setValue(10 + (t * 37) % 500);
      type->setDescriptiveName(Name32(("Bench item " + std::to_string((t * 13) % 60)).c_str()));
      if (t % 3 == 0)
      {
        Vantrel::ItemDataWeaponDesc desc;
        desc.BaseDamagePhysical = 5 + (t * 11) % 90;
        desc.WeaponType = static_cast<uint8_t>(t % 10);
        type->createAdditionalData(Name32("ItemDataWeapon"), &desc);
      }
      else if (t % 3 == 1)
      {
        Vantrel::ItemDataImplantDesc desc;
        desc.PowerConsumption = t % 9 - 4;
        type->createAdditionalData(Name32("ItemDataImplant"), &desc);
      }
    }
    for (int i = 0; i < kItems; ++i)
    {
      Ptr<ItemInstance> item = inventory.addItem(Name32(("bench_item_" + std::to_string(i % 60)).c_str()), 1u);
      item->setItemLevel(1 + (i * 7) % 4);
      item->setAcquisitionStamp(static_cast<float>((i * 101) % kItems));
      item->setEquipped(i % 29 == 0);
      item->setFavorite(i % 11 == 0);
    }
  }
  InventoryComponent inventory;
};

Inventory& world()
{
  static Inventory s_World;
  return s_World;
}

void rebuild(benchmark::State& p_State, uint32_t p_Mode)
{
  Vantrel::UINext::ItemGridSetup setup;
  // Every type: the query masks take all items in.
  setup.queryMask2[0] = 0xffffffffu;
  setup.sortModes[0] = p_Mode;
  Vantrel::UINext::ItemGrid grid;
  grid.setup(&setup, &world().inventory);
  for (auto _ : p_State)
  {
    grid.rebuildItems(nullptr);
    benchmark::DoNotOptimize(grid.getItems().data());
  }
  p_State.counters["entries"] = static_cast<double>(grid.getItems().size());
}

// Mode 0 names no sort: the rebuild keeps the query order. It writes one log line per rebuild,
// which main sends to /dev/null with the rest of the standard error stream.
void BM_RebuildUnsorted(benchmark::State& p_State) { rebuild(p_State, 0u); }
BENCHMARK(BM_RebuildUnsorted);

void BM_RebuildSorted(benchmark::State& p_State)
{
  const uint32_t mode = 1u << p_State.range(0);
  p_State.SetLabel(Sorting::getSortModeIconName(static_cast<uint32_t>(p_State.range(0))));
  rebuild(p_State, mode);
}
BENCHMARK(BM_RebuildSorted)->DenseRange(0, 15);
} // namespace

int main(int p_Argc, char** p_Argv)
{
  if (std::freopen("/dev/null", "w", stderr) == nullptr)
    return 1;
  benchmark::Initialize(&p_Argc, p_Argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
