#pragma once
// The shapes a menu test looks at: the one the menu's id names, made when the sheet lacks it,
// so a test sees what the menu changes whether or not the sheet carries the shape.

#include "TesselCoreCallTranscript.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "VTUIMenu.h"

#include <memory>

namespace VantrelTest
{
// The shape manager the program's start-up makes beside the application (the headless test
// world makes none); made for a test when none exists. Declare it after the world.
struct MenuShapes
{
  std::unique_ptr<Tessel::UI3D::ShapeManager> owned;
  MenuShapes()
  {
    if (Tessel::UI3D::ShapeManager::getInstancePtr() == nullptr)
      owned = std::make_unique<Tessel::UI3D::ShapeManager>();
  }
};

inline Tessel::UI3D::Shape* menuShape(Tessel::Core::ObjectID& p_Id, const char* p_Name)
{
  Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (!p_Id.valid())
    p_Id = Tessel::Core::ObjectID(Tessel::Foundation::Name32::fromText(p_Name));
  Tessel::UI3D::Shape* shape = shapes->getObjectByID(p_Id);
  return shape != nullptr ? shape : shapes->createShape(p_Id.getName());
}

// A shape with a text component (a row, a status line).
inline Tessel::UI3D::TextComponent* textOf(Tessel::UI3D::Shape* p_Shape)
{
  return static_cast<Tessel::UI3D::TextComponent*>(p_Shape->addComponent(Tessel::Foundation::Name32("Text")));
}

inline Tessel::UI3D::Shape* pageRoot(Vantrel::UIMenu& p_Menu, int32_t p_Page)
{
  static const char* const kNames[] = {"",
                                       "0x44A700DF",
                                       "menu_page_press_start",
                                       "menu_page_main_start",
                                       "menu_page_main_ingame",
                                       "menu_page_select_savegame",
                                       "menu_page_select_savegame",
                                       "menu_page_select_savegame",
                                       "menu_page_options_pc",
                                       "menu_page_options_gameplay",
                                       "menu_page_options_video",
                                       "menu_page_options_video_advanced",
                                       "menu_page_options_audio",
                                       "menu_page_options_controls",
                                       "menu_page_options_controls_mouse",
                                       "menu_page_options_console",
                                       "menu_page_bindings_keyboard",
                                       "menu_page_bindings_controller"};
  return menuShape(p_Menu.pageRootIds[static_cast<uint32_t>(p_Page)], kNames[p_Page]);
}

// The menu as the tests start it: no commands, no pages, no dialog.
inline void resetMenu(Vantrel::UIMenu& p_Menu)
{
  p_Menu.commandQueue.clear();
  p_Menu.dialogConfirmCommands.clear();
  p_Menu.dialogCancelCommands.clear();
  p_Menu.pageStack.clear();
  p_Menu.dialogMode = 0u;
  p_Menu.waitConditions = 0u;
}

inline std::vector<int32_t> queuedKinds(const Vantrel::UIMenu& p_Menu)
{
  std::vector<int32_t> kinds;
  for (const Vantrel::MenuCommand& command : p_Menu.commandQueue)
    kinds.push_back(command.kind);
  return kinds;
}

inline std::vector<int32_t> stackOf(const Vantrel::UIMenu& p_Menu)
{
  return std::vector<int32_t>(p_Menu.pageStack.begin(), p_Menu.pageStack.end());
}
// The engine calls recorded while it lives.
struct RecordedCalls
{
  Tessel::Foundation::StringVector calls;
  RecordedCalls() { Tessel::Core::CallTranscript::setEnabled(true); }
  ~RecordedCalls() { Tessel::Core::CallTranscript::setEnabled(false); }
  RecordedCalls(const RecordedCalls&) = delete;
  RecordedCalls& operator=(const RecordedCalls&) = delete;
  uint32_t count(const char* p_Call)
  {
    for (const Tessel::Foundation::String& call : Tessel::Core::CallTranscript::take())
      calls.push_back(call);
    uint32_t found = 0u;
    for (const Tessel::Foundation::String& call : calls)
      found += call == p_Call ? 1u : 0u;
    return found;
  }
};
} // namespace VantrelTest
