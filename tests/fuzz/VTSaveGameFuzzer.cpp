// libFuzzer target: a save file of arbitrary bytes is loaded into a small running game.
// Loading must never crash or allocate without bound; a file that reads whole is applied.

#include "TesselCoreApplication.h"
#include "TesselCoreComponents.h"
#include "TesselFoundationAssert.h"
#include "VTSaveGameDesc.h"

#include <cstddef>
#include <cstdint>

namespace
{
using namespace Tessel::Core;
using Tessel::Foundation::Name32;

void ignoreAssertion(const Tessel::Foundation::Assert::FatalAssertionReport&)
{
}

// The application with the game module and a player, made once.
struct World
{
  Application* application = new Application();
  Vantrel::VantrelAppModule* module = new Vantrel::VantrelAppModule(Name32("Ostrakon 2"));

  World()
  {
    Tessel::Foundation::Assert::setFatalAssertionHandler(&ignoreAssertion);
    application->setApplicationModule(module);
    application->initPreRenderWindow({"--headless"});
    application->initInputSystem(0u);
    application->initPostRenderWindow(true);
    Ptr<GameObject> player(new GameObject(Name32("player")));
    player->addComponent(Ptr<GameObjectComponent>(new CharacterStatsComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new InventoryComponent()));
    player->addComponent(Ptr<GameObjectComponent>(new GenericDataComponent()));
    application->setPlayer(0u, player);
    ItemTypeManager::getInstance()->addItemType(Name32("medkit"), 0x1000000u);
  }
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* p_Data, size_t p_Size)
{
  static World s_World;
  Vantrel::VantrelSaveGameDesc desc;
  if (desc.readFromMemory(p_Data, p_Size))
    desc.apply();
  Vantrel::VantrelSaveGameDesc::isRawDataLoadable(p_Data, static_cast<uint32_t>(p_Size));
  return 0;
}
