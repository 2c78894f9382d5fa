#pragma once
// The menu's binding pages in a running game: both binding lists built under page roots of
// their own when the sheet has none, the shared label maps and the capture state emptied
// before and after each test, and what the tests read back (value texts, the stored file).

#include "TesselCoreInputSystem.h"
#include "TesselCoreLog.h"
#include "TesselCorePlatformSaveFileSystem.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTMainMenuWorld.h"
#include "VTNextMainGameState.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace VantrelTest::InputMappingFixture
{
using Tessel::Foundation::Name32;
using Tessel::Foundation::String;
using Tessel::UI3D::Shape;
using Tessel::UI3D::ShapeManager;
using Tessel::UI3D::TextComponent;

inline Name32 labelOf(const char* p_Short) { return Name32((String("ID_GUI_INPUT_MAPPING_") + p_Short).c_str()); }

inline std::string readText(const std::filesystem::path& p_Path)
{
  std::ifstream file(p_Path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

inline void resetBindingStatics()
{
  Vantrel::UIMenu::keyboardInputsByLabel.clear();
  Vantrel::UIMenu::controllerInputsByLabel.clear();
  Vantrel::UIMenu::captureLabel = Name32();
  Vantrel::UIMenu::captureTarget = nullptr;
  Vantrel::UIMenu::fourKeyCount = 0u;
  for (String& part : Vantrel::UIMenu::fourKeyParts)
    part.clear();
  if (Tessel::Core::Globals::inputSystem != nullptr)
    Tessel::Core::Globals::inputSystem->setNextKeyNameCallback(nullptr);
}

struct MenuBindingWorld : MainMenuWorld
{
  MenuBindingWorld()
  {
    // The program's start-up makes the shape manager; the world makes one when it has none.
    if (ShapeManager::getInstancePtr() == nullptr)
      shapes = std::make_unique<ShapeManager>();
    resetBindingStatics();
    Vantrel::UIMenu& menu = this->menu();
    for (const int32_t page : {int32_t(Vantrel::UIMenu::PageOptionsControlsMouse), int32_t(Vantrel::UIMenu::PageBindingsController)})
    {
      if (ShapeManager::getInstance()->getObjectByID(menu.pageRootIds[page]) != nullptr)
        continue;
      const String name = ("test_binding_page_" + std::to_string(page)).c_str();
      Shape* root = ShapeManager::getInstance()->createShape(Name32(name));
      root->addChildShape(new Shape(Name32(name + "_list")));
      menu.pageRootIds[page] = Tessel::Core::ObjectID(Name32(name));
    }
    if (menu.bindingEntries.empty())
      menu.buildBindingEntries();
  }
  ~MenuBindingWorld()
  {
    resetBindingStatics();
    // The game goes before the shapes it may still hold.
    world.reset();
  }

  Shape* bindingList(int32_t p_Page)
  {
    Shape* root = ShapeManager::getInstance()->getObjectByID(menu().pageRootIds[p_Page]);
    return root != nullptr ? root->getChildShapeByIndex(0u) : nullptr;
  }
  // The value column of a row; "(none)" when the row or its text is missing.
  String valueText(int32_t p_Page, Name32 p_Label)
  {
    Shape* list = bindingList(p_Page);
    Shape* row = list != nullptr ? list->getChildShapeByLogicalName(p_Label) : nullptr;
    Shape* value = row != nullptr ? row->getChildShapeByLogicalName(Name32("value")) : nullptr;
    TextComponent* text = value != nullptr ? value->getComponentByName<TextComponent>() : nullptr;
    return text != nullptr ? text->getText() : String("(none)");
  }
  std::filesystem::path userBindingsPath() const { return directory / "user" / "userbindings.json"; }
  Vantrel::NextMainGameState& nextMain()
  {
    Tessel::Core::GameState* state = states().getGameStateByName(Name32("NextMain"));
    if (state == nullptr)
      state = states().createGameState(Name32("NextMain"));
    return *dynamic_cast<Vantrel::NextMainGameState*>(state);
  }

  std::unique_ptr<ShapeManager> shapes;
};
} // namespace VantrelTest::InputMappingFixture
