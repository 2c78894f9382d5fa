#include "TesselUI3DShapeManager.h"

#include "TesselCoreCameraComponent.h"
#include "TesselCoreCombat.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLog.h"
#include "TesselFoundationGlobals.h"
#include "TesselUI3DSheetReader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

// Log lines name the function and line that wrote them.
#define TESSEL_UI_MANAGER_LOG(p_Level, p_Text) \
  Core::LogManager::getDefaultLog()->logMessage(__FILE__, __func__, __LINE__, p_Level, p_Text)

namespace Tessel::UI3D
{
float AnnotationComponent::DepthTestDistance = 15.0f;
float AnnotationComponent::VisibilityDistance = 40.0f;

const Foundation::Name32 ShapeManager::kEventDefaultButtonPressed("EventDefaultButtonPressed");
const Foundation::Name32 ShapeManager::kEventDefaultButtonReleased("EventDefaultButtonReleased");
const Foundation::Name32 ShapeManager::kEventClicked("EventClicked");
// The cursor events are known to the shapes' listeners by their hashes alone.
const Foundation::Name32 ShapeManager::kEventCursorEnter(0xFEA3931Du);
const Foundation::Name32 ShapeManager::kEventCursorShapeChanged(0x38BFAE1Fu);
const Foundation::Name32 ShapeManager::kEventSliderValueChanged(0x4BF34EFEu);
const Foundation::Name32 ShapeManager::kEventCursorLeave(0xDF5D42E1u);

namespace
{
// The shape actions of timed action sequences act on the shapes of this manager.
void applySequenceShapeAction(const Core::TimedActionSequenceManager::Action& p_Action)
{
  static const Foundation::Name32 s_Visible("Visible");
  static const Foundation::Name32 s_Alpha("AlphaValue");
  ShapeManager* shapes = ShapeManager::getInstancePtr();
  Shape* shape = shapes != nullptr ? shapes->getShapeByName(p_Action.shape) : nullptr;
  if (shape == nullptr)
    return;
  if (p_Action.property == s_Visible)
    shape->setVisible(p_Action.value != 0.0f);
  else if (p_Action.property == s_Alpha && p_Action.duration > 0.0f)
  {
    if (Core::Interpolator* interpolator = shape->animate(s_Alpha, p_Action.value, p_Action.duration, 0u))
      interpolator->setClock(nullptr);
  }
  else if (p_Action.property == s_Alpha)
    shape->setAlphaValue(p_Action.value);
}

const bool s_SequenceShapeActionsInstalled =
    (Core::TimedActionSequenceManager::setShapeActionSink(&applySequenceShapeAction), true);

bool treeContains(const Shape* p_Root, const Shape* p_Shape)
{
  if (p_Root == p_Shape)
    return true;
  for (uint32_t i = 0u; i < p_Root->getChildCount(); ++i)
  {
    if (treeContains(p_Root->getChildByIndex(i), p_Shape))
      return true;
  }
  return false;
}

// Screen pixels per world unit at a world-placed shape's point (one unit up the camera's view
// projected beside it) over the pixels of its sheet's layout.
float worldPixelScale(const Shape& p_Shape, const glm::vec2& p_Place, const Core::GameObject* p_Camera, const glm::vec2& p_ScreenSize)
{
  const Core::GameObject* camera = p_Camera != nullptr ? p_Camera : Core::LevelManager::getInstance()->getActiveCamera();
  if (camera == nullptr)
    return 1.0f;
  const glm::vec3 up = camera->getWorldOrientation() * glm::vec3(0.0f, 1.0f, 0.0f);
  const glm::vec2 above = Core::CameraComponent::getTransformedPositionFor3DUI(p_Shape.getPosition3D() + up, camera, nullptr);
  const float perUnit = std::abs(above.y - p_Place.y) * p_ScreenSize.y;
  const Shape* sheetShape = p_Shape.getSheet();
  const SheetComponent* sheet = sheetShape != nullptr ? sheetShape->getComponentByName<SheetComponent>() : nullptr;
  const float layout = sheet != nullptr ? sheet->getPixelScale(p_ScreenSize).y : 1.0f;
  return layout > 0.0f ? perUnit / layout : perUnit;
}

// Anchored sheets below a root follow their world point. What stands at a world point belongs
// to the scene: while the scene is not rendered (a paused game behind its menu) there is no view
// of that point, and the panel is left out of the frame with it.
void placeAnchored(Shape* p_Shape, const Core::GameObject* p_Camera, const glm::vec2& p_ScreenSize)
{
  const bool sceneShown = Core::Level::ms_SceneRenderingActive;
  if (SheetComponent* sheet = p_Shape->getComponentByName<SheetComponent>())
  {
    if (sheet->isWorldAnchored())
    {
      float depth = 0.0f;
      const glm::vec2 place = Core::CameraComponent::getTransformedPositionFor3DUI(sheet->getPosition3D(), p_Camera, &depth);
      // Behind the camera, too close or too far: held at the centre and left out of the frame,
      // as the world point is.
      const bool inView = sceneShown && depth >= 0.0f && depth <= 1.0f;
      sheet->setAnchorInView(inView);
      const glm::vec2 at = inView ? place : glm::vec2(0.5f);
      p_Shape->setAnchorOffset((at - glm::vec2(0.5f)) * p_ScreenSize);
    }
  }
  else if (p_Shape->getParentGameObjectName().valid() || p_Shape->isWorldPlaced())
  {
    // A panel attached to a game object, or placed in the world by the game, stands at its 3D
    // position, a world point, at any distance in front of the camera (world panels are seen
    // from afar).
    float depth = 0.0f;
    const glm::vec2 place = Core::CameraComponent::getTransformedPositionFor3DUI(p_Shape->getPosition3D(), p_Camera, &depth);
    const bool inView = sceneShown && depth >= 0.0f;
    p_Shape->setAttachedInView(inView);
    p_Shape->setAnchorOffset(((inView ? place : glm::vec2(0.5f)) - glm::vec2(0.5f)) * p_ScreenSize);
    // Attached panels keep their size to stay legible; a panel the game placed in the world
    // without an object is a world thing: its pixel sizes are world units (its world
    // rectangle's), drawn at the size the camera sees them.
    if (!p_Shape->getParentGameObjectName().valid())
      p_Shape->setWorldPixelScale(inView ? worldPixelScale(*p_Shape, place, p_Camera, p_ScreenSize) : 1.0f);
  }
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
    placeAnchored(p_Shape->getChildByIndex(i), p_Camera, p_ScreenSize);
}

// Whether a shape draws anything of its own: only its components (a panel, an image, a text...)
// draw; a sheet's own box, or a group's, is a layout and shows nothing.
bool drawsOwnComponents(const Shape& p_Shape)
{
  for (uint32_t i = 0u; i < p_Shape.getComponentCount(); ++i)
  {
    if (dynamic_cast<const SheetComponent*>(p_Shape.getComponentByIndex(i)) == nullptr)
      return true;
  }
  return false;
}

// What a shown tree covers on the screen: p_Extent grows by the rectangle of each of its shown
// shapes that draws something and has an extent; it stays empty when none does.
void addShownExtent(const Shape* p_Shape, const glm::vec2& p_ScreenSize, std::optional<ScreenRect>& p_Extent)
{
  if (!p_Shape->isVisible() || p_Shape->isOutOfView())
    return;
  const ScreenRect rect = p_Shape->getScreenRect(p_ScreenSize);
  const glm::vec2 size = rect.size();
  if ((size.x > 0.0f || size.y > 0.0f) && drawsOwnComponents(*p_Shape))
    p_Extent = p_Extent ? ScreenRect{glm::min(p_Extent->min, rect.min), glm::max(p_Extent->max, rect.max)} : rect;
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
    addShownExtent(p_Shape->getChildByIndex(i), p_ScreenSize, p_Extent);
}

// A world-anchored sheet or a world panel (attached to an object, or placed by the game) whose
// point is in view may still be projected wholly beside the frame: nothing of it is drawn there,
// so it is out of view as a point behind the camera is (neither drawn, nor hit, nor reported).
// An outer one decides first: what it holds goes with it.
void leaveOutBesideTheFrame(Shape* p_Shape, const glm::vec2& p_ScreenSize)
{
  if (!p_Shape->isVisible() || p_Shape->isOutOfView())
    return;
  SheetComponent* sheet = p_Shape->getComponentByName<SheetComponent>();
  const bool worldSheet = sheet != nullptr && sheet->isWorldAnchored();
  const bool worldPanel = p_Shape->getParentGameObjectName().valid() || p_Shape->isWorldPlaced();
  if (worldSheet || worldPanel)
  {
    std::optional<ScreenRect> extent;
    addShownExtent(p_Shape, p_ScreenSize, extent);
    const bool besideTheFrame = extent && (extent->max.x <= 0.0f || extent->max.y <= 0.0f || extent->min.x >= p_ScreenSize.x ||
                                           extent->min.y >= p_ScreenSize.y);
    if (besideTheFrame)
    {
      if (worldPanel)
        p_Shape->setAttachedInView(false);
      if (worldSheet)
        sheet->setAnchorInView(false);
      return;
    }
  }
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
    leaveOutBesideTheFrame(p_Shape->getChildByIndex(i), p_ScreenSize);
}
} // namespace

void ShapeManager::addShape(const Core::Ptr<Shape>& p_Shape)
{
  std::unique_lock<std::shared_mutex> guard(m_TreeLock);
  m_Shapes.push_back(p_Shape);
  Shape::ms_ShapeDataSortingDirty = true;
}

bool ShapeManager::removeShape(Shape* p_Shape)
{
  // The tree goes after the lock is released: a shape's teardown may look shapes up.
  Core::Ptr<Shape> removed;
  std::unique_lock<std::shared_mutex> guard(m_TreeLock);
  auto found = std::find_if(m_Shapes.begin(), m_Shapes.end(),
                            [p_Shape](const Core::Ptr<Shape>& p_Entry) { return p_Entry.get() == p_Shape; });
  if (found == m_Shapes.end())
    return false;
  if (m_Hovered != nullptr && treeContains(p_Shape, m_Hovered))
    m_Hovered = nullptr;
  if (m_Pressed != nullptr && treeContains(p_Shape, m_Pressed))
    m_Pressed = nullptr;
  removed = *found;
  m_Shapes.erase(found);
  guard.unlock();
  return true;
}

void ShapeManager::addChildShape(Shape* p_Parent, Shape* p_Child)
{
  if (p_Parent == nullptr || p_Child == nullptr)
    return;
  std::unique_lock<std::shared_mutex> guard(m_TreeLock);
  p_Parent->addChild(p_Child);
}

Shape* ShapeManager::createShape(Foundation::Name32 p_Name, Foundation::Name32 p_TypeName, Shape* p_Parent)
{
  if (p_TypeName != Foundation::Name32("Shape"))
  {
    TESSEL_UI_MANAGER_LOG(3, "Cannot create a shape of type '" + p_TypeName.getString() + "'");
    return nullptr;
  }
  if (p_Parent != nullptr)
  {
    auto* child = new Shape(p_Name);
    std::unique_lock<std::shared_mutex> guard(m_TreeLock);
    p_Parent->addChild(child);
    return child;
  }
  Core::Ptr<Shape> shape(new Shape(p_Name));
  addShape(shape);
  return shape.get();
}

Foundation::String ShapeManager::getSheetPath(Foundation::Name32 p_Name)
{
  Foundation::String name = p_Name.getString();
  if (name.empty() || Foundation::Name32(name.c_str()) != p_Name)
  {
    char hex[16];
    std::snprintf(hex, sizeof(hex), "0x%08X", p_Name.getHash());
    name = hex;
  }
  return Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot) + "ui/" + name + ".sheet.json";
}

Shape* ShapeManager::createShapeFromFile(Foundation::Name32 p_Name, Shape* p_Parent)
{
  const Foundation::String path = getSheetPath(p_Name);
  Foundation::String error;
  Shape* shape = SheetReader::readFile(path, error);
  if (shape == nullptr)
  {
    TESSEL_UI_MANAGER_LOG(3, "Could not load the sheet: " + error);
    return nullptr;
  }
  shape->setName(p_Name);
  if (p_Parent != nullptr)
  {
    std::unique_lock<std::shared_mutex> guard(m_TreeLock);
    p_Parent->addChild(shape);
  }
  else
    addShape(Core::Ptr<Shape>(shape));
  fixupShapeManagerIndices();
  TESSEL_UI_MANAGER_LOG(0, "Loaded the sheet '" + path + "'");
  return shape;
}

void ShapeManager::fixupShapeManagerIndices()
{
  std::unique_lock<std::shared_mutex> guard(m_TreeLock);
  Shape::ms_ShapeDataSortingDirty = false;
  m_IndexedShapeNames.clear();
  std::vector<Shape*> tree;
  for (const Core::Ptr<Shape>& root : m_Shapes)
  {
    tree.clear();
    tree.push_back(root.get());
    root->collectDescendants(tree);
    for (Shape* shape : tree)
    {
      shape->setShapeManagerIndex(static_cast<uint32_t>(m_IndexedShapeNames.size()));
      m_IndexedShapeNames.push_back(shape->getName());
    }
  }
}

Foundation::Name32 ShapeManager::getShapeNameByShapeIndex(uint32_t p_Index) const
{
  std::shared_lock<std::shared_mutex> guard(m_TreeLock);
  return p_Index < m_IndexedShapeNames.size() ? m_IndexedShapeNames[p_Index] : Foundation::Name32::Blank;
}

Shape* ShapeManager::getShapeByName(Foundation::Name32 p_Name) const
{
  std::shared_lock<std::shared_mutex> guard(m_TreeLock);
  for (const Core::Ptr<Shape>& shape : m_Shapes)
  {
    if (shape->getName() == p_Name)
      return shape.get();
  }
  for (const Core::Ptr<Shape>& shape : m_Shapes)
  {
    if (Shape* found = shape->findChildByName(p_Name))
      return found;
  }
  return nullptr;
}

Core::WeakPtr<Shape> ShapeManager::getTreeReference(const Shape* p_Shape) const
{
  if (p_Shape == nullptr)
    return Core::WeakPtr<Shape>();
  std::shared_lock<std::shared_mutex> guard(m_TreeLock);
  const Shape* root = p_Shape;
  while (root->getParentShape() != nullptr)
    root = root->getParentShape();
  for (const Core::Ptr<Shape>& shape : m_Shapes)
  {
    if (shape.get() == root)
      return Core::WeakPtr<Shape>(shape);
  }
  return Core::WeakPtr<Shape>();
}

std::vector<Shape*> ShapeManager::getShapesInDrawOrder() const
{
  std::vector<Shape*> shapes;
  shapes.reserve(m_Shapes.size());
  for (const Core::Ptr<Shape>& shape : m_Shapes)
    shapes.push_back(shape.get());
  std::stable_sort(shapes.begin(), shapes.end(),
                   [](const Shape* p_A, const Shape* p_B) { return p_A->getDepthOffset() < p_B->getDepthOffset(); });
  return shapes;
}

Shape* ShapeManager::findShapeAt(const glm::vec2& p_Point) const
{
  const std::vector<Shape*> shapes = getShapesInDrawOrder();
  for (auto shape = shapes.rbegin(); shape != shapes.rend(); ++shape)
  {
    if (Shape* found = (*shape)->findShapeAt(p_Point, m_ScreenSize))
      return found;
  }
  return nullptr;
}

void ShapeManager::setHovered(Shape* p_Shape)
{
  if (p_Shape == m_Hovered)
    return;
  Shape* previous = m_Hovered;
  m_Hovered = p_Shape;
  // A handler may remove shapes: the previous one is told only while it is still ours.
  if (previous != nullptr)
  {
    for (const Core::Ptr<Shape>& root : m_Shapes)
    {
      if (treeContains(root.get(), previous))
      {
        previous->fireEvent(kEventCursorLeave, nullptr);
        break;
      }
    }
  }
  // The change comes between the two: what the left shape's handlers undo, the entered
  // shape's handlers set again. Handlers may have removed either shape: only those still
  // ours are named.
  bool previousAlive = false;
  bool enteredAlive = false;
  for (const Core::Ptr<Shape>& root : m_Shapes)
  {
    previousAlive = previousAlive || (previous != nullptr && treeContains(root.get(), previous));
    enteredAlive = enteredAlive || (p_Shape != nullptr && treeContains(root.get(), p_Shape));
  }
  Shape* left = previousAlive ? previous : nullptr;
  Shape* entered = enteredAlive && m_Hovered == p_Shape ? p_Shape : nullptr;
  if (Shape* sender = entered != nullptr ? entered : left)
    sender->fireEvent(kEventCursorShapeChanged, new CursorShapeChangedEventArgs(sender, entered, left));
  if (entered != nullptr && m_Hovered == entered)
  {
    for (const Core::Ptr<Shape>& root : m_Shapes)
    {
      if (treeContains(root.get(), entered))
      {
        entered->fireEvent(kEventCursorEnter, nullptr);
        break;
      }
    }
  }
}

void ShapeManager::onCursorMoved(const glm::vec2& p_Position)
{
  m_Cursor = p_Position;
  setHovered(findShapeAt(p_Position));
  dragSlider();
}

void ShapeManager::onDefaultButtonPressed()
{
  m_Hovered = findShapeAt(m_Cursor);
  m_Pressed = m_Hovered;
  if (m_Pressed != nullptr)
    m_Pressed->fireEvent(kEventDefaultButtonPressed, nullptr);
  dragSlider();
}

void ShapeManager::dragSlider()
{
  if (m_Pressed == nullptr)
    return;
  bool alive = false;
  for (const Core::Ptr<Shape>& root : m_Shapes)
    alive = alive || treeContains(root.get(), m_Pressed);
  SliderComponent* slider = alive ? m_Pressed->getComponentByName<SliderComponent>() : nullptr;
  if (slider == nullptr)
    return;
  const ScreenRect rect = m_Pressed->getScreenRect(m_ScreenSize);
  const float width = slider->getTrackWidth(rect.size().x, m_Pressed->getPixelScale(m_ScreenSize).x);
  if (width <= 0.0f)
    return;
  const float left = rect.center().x - width * 0.5f;
  if (!slider->moveThumbTo((m_Cursor.x - left) / width))
    return;
  m_Pressed->fireEvent(kEventSliderValueChanged,
                       new SliderValueChangedEventArgs(m_Pressed, slider, slider->getCurrentValue()));
}

void ShapeManager::onDefaultButtonReleased()
{
  Shape* pressed = m_Pressed;
  m_Pressed = nullptr;
  bool alive = false;
  for (const Core::Ptr<Shape>& root : m_Shapes)
    alive = alive || (pressed != nullptr && treeContains(root.get(), pressed));
  if (!alive)
    return;
  pressed->fireEvent(kEventDefaultButtonReleased, nullptr);
  if (findShapeAt(m_Cursor) != pressed)
    return;
  if (CheckboxComponent* checkbox = pressed->getComponentByName<CheckboxComponent>())
    checkbox->toggle();
  pressed->fireEvent(kEventClicked, nullptr);
}

Shape* ShapeManager::findBestShapeMatch(Shape::Direction p_Direction)
{
  Shape* from = findShapeAt(m_Cursor);
  Shape* best = nullptr;
  float bestScore = 0.0f;
  for (const Core::Ptr<Shape>& root : m_Shapes)
  {
    if (!root->isVisible())
      continue;
    float score = 0.0f;
    Shape* candidate = Shape::findBestShapeMatchInCardinalDirection(from, p_Direction, m_Cursor, m_ScreenSize, 1.5707964f,
                                                                    true, 0.0f, 100.0f, root.get(), &score);
    if (candidate != nullptr && (best == nullptr || score < bestScore))
    {
      best = candidate;
      bestScore = score;
    }
  }
  if (best != nullptr)
    onCursorMoved(best->getScreenPosition(m_ScreenSize));
  return best;
}

Shape* ShapeManager::findBestShapeMatch(Shape* p_From, uint32_t p_Direction, float p_MaxAngle, bool p_OnlyEnabled,
                                        uint32_t p_Count, float p_AngleWeight, Shape* p_Scope, float* p_Score) const
{
  if (p_Scope == nullptr || p_Count != 0u || (p_Direction & 1u) != 0u || p_Direction > 6u)
    return nullptr;
  const Shape::Direction direction = static_cast<Shape::Direction>(p_Direction / 2u);
  return Shape::findBestShapeMatchInCardinalDirection(p_From, direction, m_Cursor, m_ScreenSize, 2.0f * p_MaxAngle,
                                                      p_OnlyEnabled, 0.0f, p_AngleWeight, p_Scope, p_Score);
}

void ShapeManager::update(const Core::GameObject* p_Camera)
{
  for (const Core::Ptr<Shape>& shape : m_Shapes)
  {
    placeAnchored(shape.get(), p_Camera, m_ScreenSize);
    leaveOutBesideTheFrame(shape.get(), m_ScreenSize);
  }
  if (m_Cursor.x >= 0.0f && m_Cursor.y >= 0.0f)
    setHovered(findShapeAt(m_Cursor));
}
} // namespace Tessel::UI3D

namespace Tessel::UI::Rendering
{
namespace
{
bool s_Enabled = true;
}

void setEnabled(bool p_Enabled)
{
  s_Enabled = p_Enabled;
}

bool isEnabled()
{
  return s_Enabled;
}
} // namespace Tessel::UI::Rendering
