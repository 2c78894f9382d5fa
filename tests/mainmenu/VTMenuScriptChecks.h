#pragma once
// Helpers for tests that read the menu's command scripts: the menu brought to a page with an
// empty queue and no dialog, command lists as their kinds, and shapes put under the cursor.

#include "TesselUI3DShapeManager.h"
#include "VTUIMenu.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace VantrelTest
{
using Vantrel::MenuCommand;
using Vantrel::UIMenu;

// The shape manager the menu's look-ups go to: the running game's when it has one, else one
// made for the test (the headless game does not make it). Declared after the world, so that
// it goes first.
struct TestShapes
{
  std::unique_ptr<Tessel::UI3D::ShapeManager> owned;
  TestShapes()
  {
    if (!Tessel::UI3D::ShapeManager::hasInstance())
      owned = std::make_unique<Tessel::UI3D::ShapeManager>();
  }
  Tessel::UI3D::ShapeManager& get() const { return *Tessel::UI3D::ShapeManager::getInstance(); }
};

// The menu on the given pages (the last one on top) with nothing queued or shown.
inline void putMenuOnPages(UIMenu& p_Menu, std::initializer_list<int32_t> p_Pages)
{
  p_Menu.commandQueue.clear();
  p_Menu.dialogConfirmCommands.clear();
  p_Menu.dialogCancelCommands.clear();
  p_Menu.dialogMode = 0u;
  p_Menu.waitConditions = 0u;
  p_Menu.bindingCaptureShape = nullptr;
  p_Menu.bindingCaptureActive = 0u;
  UIMenu::restartPending = false;
  // Background loading is over unless a test says otherwise.
  p_Menu.conditionFlags = 0x0Fu;
  p_Menu.pageStack.clear();
  for (const int32_t page : p_Pages)
    p_Menu.pageStack.push_back(static_cast<UIMenu::eMenuPage>(page));
  for (auto& focus : p_Menu.pageLastFocusIds)
    focus = Tessel::Core::ObjectID();
}

inline std::vector<int32_t> kindsOf(const UIMenu::CommandList& p_List)
{
  std::vector<int32_t> kinds;
  for (const MenuCommand& command : p_List)
    kinds.push_back(command.kind);
  return kinds;
}

inline const MenuCommand* findCommand(const UIMenu::CommandList& p_List, int32_t p_Kind)
{
  for (const MenuCommand& command : p_List)
  {
    if (command.kind == p_Kind)
      return &command;
  }
  return nullptr;
}

inline size_t countCommands(const UIMenu::CommandList& p_List, int32_t p_Kind)
{
  size_t count = 0u;
  for (const MenuCommand& command : p_List)
    count += command.kind == p_Kind ? 1u : 0u;
  return count;
}

// A small front-most root shape with a logical name, put under the cursor for as long as the
// object lives; the cursor leaves it and the shape goes when it ends.
class HoveredShape
{
public:
  HoveredShape(Tessel::Foundation::Name32 p_Name, Tessel::Foundation::Name32 p_LogicalName)
  {
    Tessel::UI3D::ShapeManager& shapes = *Tessel::UI3D::ShapeManager::getInstance();
    m_Shape = shapes.createShape(p_Name);
    m_Shape->setLogicalName(p_LogicalName);
    m_Shape->setSize(Tessel::Math2::UVector2{0.0f, 40.0f, 0.0f, 40.0f});
    m_Shape->setPosition(Tessel::Math2::UVector2{0.0f, 300.0f, 0.0f, -250.0f});
    m_Shape->setDepthOffset(1000.0f);
    m_Shape->addComponent(Tessel::Foundation::Name32("Panel"));
    shapes.onCursorMoved(m_Shape->getScreenPosition(shapes.getScreenSize()));
  }
  ~HoveredShape()
  {
    Tessel::UI3D::ShapeManager& shapes = *Tessel::UI3D::ShapeManager::getInstance();
    shapes.onCursorMoved(glm::vec2(-1.0f));
    shapes.removeShape(m_Shape);
  }
  HoveredShape(const HoveredShape&) = delete;
  HoveredShape& operator=(const HoveredShape&) = delete;

  Tessel::UI3D::Shape* get() const { return m_Shape; }
  bool isHovered() const { return Tessel::UI3D::ShapeManager::getInstance()->getShapeCursorIsOver() == m_Shape; }

private:
  Tessel::UI3D::Shape* m_Shape = nullptr;
};
} // namespace VantrelTest
