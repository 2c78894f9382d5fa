#include "TesselUISystem.h"

#include <map>

#include "TesselCoreApplication.h"
#include "TesselCoreInterpolator.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreVector4Property.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"
#include "TesselUI3DSheetReader.h"
#include "TesselUI3DWorldPlacement.h"
#include "TesselUIRendering.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace Tessel::UI
{
namespace
{
const Foundation::IndexedName& shapeType()
{
  static const Foundation::IndexedName s_Type("UIShape");
  return s_Type;
}

const Foundation::IndexedName& interpolationType()
{
  static const Foundation::IndexedName s_Type("Interpolation");
  return s_Type;
}

struct ShapeTable
{
  // Slot 0 stays empty, and so does the last index (a named Ref's mark). A destroyed shape's
  // slot stays null until every fresh slot has been handed out; then the slot freed longest ago
  // is taken first, so a Ref kept past its shape finds nothing for as long as the table allows
  // (and a Ref must carry the name of the shape in its slot too). Without the reuse, a process
  // that keeps making and destroying shapes (states made again, hints, markers) would refuse
  // every shape after its millionth.
  std::vector<UI3D::Shape*> slots{nullptr};
  std::deque<uint32_t> freed;
  std::unordered_map<const UI3D::Shape*, uint32_t> indices;
  std::vector<std::unique_ptr<UI3D::Shape>> roots;
  glm::vec2 screenSize{1280.0f, 720.0f};
  glm::vec2 cursor{-1.0f};
  Foundation::Ref hovered;
  std::vector<std::pair<const void*, System::CursorShapeChangedHandler>> cursorHandlers;
};

ShapeTable& table()
{
  static ShapeTable s_Table;
  return s_Table;
}

size_t countTree(const UI3D::Shape* p_Shape)
{
  size_t count = 1u;
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
    count += countTree(p_Shape->getChildByIndex(i));
  return count;
}

// Whether a tree of that many shapes gets a slot for each of them.
bool hasSlotsFor(size_t p_Count)
{
  const ShapeTable& shapes = table();
  const size_t fresh = shapes.slots.size() < Foundation::Ref::kIndexMask ? Foundation::Ref::kIndexMask - shapes.slots.size() : 0u;
  return fresh + shapes.freed.size() >= p_Count;
}

// Gives each shape of the tree a slot; the caller has checked that there are enough.
void registerTree(UI3D::Shape* p_Shape)
{
  ShapeTable& shapes = table();
  uint32_t index = 0u;
  if (shapes.slots.size() < Foundation::Ref::kIndexMask)
  {
    index = uint32_t(shapes.slots.size());
    shapes.slots.push_back(p_Shape);
  }
  else
  {
    index = shapes.freed.front();
    shapes.freed.pop_front();
    shapes.slots[index] = p_Shape;
  }
  shapes.indices[p_Shape] = index;
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
    registerTree(p_Shape->getChildByIndex(i));
}

void unregisterTree(UI3D::Shape* p_Shape)
{
  Rendering::forgetShape(p_Shape);
  ShapeTable& shapes = table();
  auto found = shapes.indices.find(p_Shape);
  if (found != shapes.indices.end())
  {
    shapes.slots[found->second] = nullptr;
    shapes.freed.push_back(found->second);
    shapes.indices.erase(found);
  }
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
    unregisterTree(p_Shape->getChildByIndex(i));
}

UI3D::Shape* findShapeAt(const glm::vec2& p_Point)
{
  const std::vector<UI3D::Shape*> roots = System::getRootShapesInDrawOrder();
  for (auto root = roots.rbegin(); root != roots.rend(); ++root)
  {
    if (UI3D::Shape* found = (*root)->findShapeAt(p_Point, table().screenSize))
      return found;
  }
  return nullptr;
}

Foundation::NonRTTIAny toPropertyValue(const Foundation::Variant& p_Value, Foundation::Name32 p_PropertyType)
{
  using Foundation::VariantType;
  const Foundation::Name32 type = p_PropertyType;
  if (type == Foundation::Name32("Float") && p_Value.getType() != VariantType::None &&
      p_Value.getType() != VariantType::String && p_Value.getType() < VariantType::Name)
    return Foundation::NonRTTIAny(p_Value.getNumeric<float>(), type);
  if (type == Foundation::Name32("Bool") && p_Value.getType() == VariantType::Bool)
    return Foundation::NonRTTIAny(p_Value.get<bool>(), type);
  if (type == Foundation::Name32("Vector4") && p_Value.getType() == VariantType::Vector4)
    return Foundation::NonRTTIAny(p_Value.get<glm::vec4>(), type);
  if (type == Foundation::Name32("Vector3") && p_Value.getType() == VariantType::Vector3)
    return Foundation::NonRTTIAny(p_Value.get<glm::vec3>(), type);
  if (type == Foundation::Name32("Quaternion") && p_Value.getType() == VariantType::Quaternion)
    return Foundation::NonRTTIAny(p_Value.get<glm::quat>(), type);
  // Colours ("ImageColor", "PanelColor").
  if (type == Foundation::Name32("Vector4") && p_Value.getType() == VariantType::Vector4)
    return Foundation::NonRTTIAny(p_Value.get<glm::vec4>(), type);
  // The shapes' one enumerated property ("DepthMode") holds a byte.
  if (type == Foundation::Name32("Enum") && p_Value.getType() != VariantType::None &&
      p_Value.getType() != VariantType::String && (p_Value.getType() < VariantType::Name || p_Value.getType() == VariantType::UChar))
    return Foundation::NonRTTIAny(p_Value.getNumeric<unsigned char>(), type);
  // A UVector2 travels as four floats: share and pixels across, share and pixels up.
  if (type == Foundation::Name32("UVector2") && p_Value.getType() == VariantType::Vector4)
  {
    const glm::vec4 value = p_Value.get<glm::vec4>();
    return Foundation::NonRTTIAny(Math2::UVector2{value.x, value.y, value.z, value.w}, type);
  }
  return Foundation::NonRTTIAny();
}
} // namespace

// Log lines name the function and line that wrote them.
#define TESSEL_UI_SYSTEM_LOG(p_Level, p_Text) \
  Core::LogManager::getDefaultLog()->logMessage(__FILE__, __func__, __LINE__, p_Level, p_Text)

Foundation::Ref System::createShape(const rapidjson::Value& p_Description, Foundation::Ref p_Parent, Foundation::String& p_Error)
{
  UI3D::Shape* parent = nullptr;
  if (p_Parent.valid() && (parent = getShape(p_Parent)) == nullptr)
  {
    p_Error = "the parent shape is gone";
    return Foundation::Ref::Invalid;
  }
  UI3D::Shape* shape = UI3D::SheetReader::read(p_Description, Foundation::String("description"), p_Error);
  if (shape == nullptr)
    return Foundation::Ref::Invalid;
  if (!hasSlotsFor(countTree(shape)))
  {
    delete shape;
    p_Error = "description: /: no free shape slot for the tree";
    return Foundation::Ref::Invalid;
  }
  if (parent != nullptr)
    parent->addChild(shape);
  else
    table().roots.emplace_back(shape);
  registerTree(shape);
  return getRef(shape);
}

Foundation::Ref System::createShapeFromFile(const Foundation::String& p_RelativePath, Foundation::Ref p_Parent)
{
  const Foundation::String path =
      Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot) + p_RelativePath;
  Foundation::String error;
  UI3D::Shape* shape = UI3D::SheetReader::readFile(path, error);
  UI3D::Shape* parent = p_Parent.valid() ? getShape(p_Parent) : nullptr;
  if (shape != nullptr && p_Parent.valid() && parent == nullptr)
  {
    delete shape;
    shape = nullptr;
    error = path + ": /: the parent shape is gone";
  }
  if (shape != nullptr && !hasSlotsFor(countTree(shape)))
  {
    delete shape;
    shape = nullptr;
    error = path + ": /: no free shape slot for the tree";
  }
  if (shape == nullptr)
  {
    TESSEL_UI_SYSTEM_LOG(3, "Could not create the shape: " + error);
    return Foundation::Ref::Invalid;
  }
  if (parent != nullptr)
    parent->addChild(shape);
  else
    table().roots.emplace_back(shape);
  registerTree(shape);
  return getRef(shape);
}

void System::destroyShape(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = getShape(p_Shape);
  if (shape == nullptr)
    return;
  unregisterTree(shape);
  ShapeTable& shapes = table();
  if (shapes.hovered.valid() && getShape(shapes.hovered) == nullptr)
    shapes.hovered = Foundation::Ref::Invalid;
  if (UI3D::Shape* parent = shape->getParentShape())
  {
    parent->removeChild(shape);
    delete shape;
    return;
  }
  auto root = std::find_if(shapes.roots.begin(), shapes.roots.end(),
                           [shape](const std::unique_ptr<UI3D::Shape>& p_Root) { return p_Root.get() == shape; });
  if (root != shapes.roots.end())
    shapes.roots.erase(root);
}

void System::destroyAllShapes()
{
  ShapeTable& shapes = table();
  for (const std::unique_ptr<UI3D::Shape>& root : shapes.roots)
    unregisterTree(root.get());
  shapes.roots.clear();
  shapes.hovered = Foundation::Ref::Invalid;
}

UI3D::Shape* System::getShape(Foundation::Ref p_Shape)
{
  if (!p_Shape.valid() || p_Shape.typeIndex() != shapeType().getIndex())
    return nullptr;
  const ShapeTable& shapes = table();
  const uint32_t index = p_Shape.index();
  UI3D::Shape* shape = index < shapes.slots.size() ? shapes.slots[index] : nullptr;
  return shape != nullptr && shape->getName() == p_Shape.name() ? shape : nullptr;
}

Foundation::Ref System::getRef(const UI3D::Shape* p_Shape)
{
  const ShapeTable& shapes = table();
  auto found = shapes.indices.find(p_Shape);
  if (found == shapes.indices.end())
    return Foundation::Ref::Invalid;
  return Foundation::Ref(found->second, p_Shape->getName(), shapeType().getIndex());
}

Foundation::Ref System::findShapeByName(Foundation::Name32 p_Name)
{
  for (const std::unique_ptr<UI3D::Shape>& root : table().roots)
  {
    if (root->getName() == p_Name)
      return getRef(root.get());
  }
  for (const std::unique_ptr<UI3D::Shape>& root : table().roots)
  {
    if (UI3D::Shape* found = root->findChildByName(p_Name))
      return getRef(found);
  }
  return Foundation::Ref::Invalid;
}

Foundation::Ref System::makeNamedRef(Foundation::Name32 p_Name)
{
  return Foundation::Ref(Foundation::Ref::kIndexMask, p_Name, shapeType().getIndex());
}

Foundation::Ref System::findShapeByRef(Foundation::Ref& p_Ref)
{
  if (!p_Ref.valid() || !p_Ref.name().valid())
    return Foundation::Ref::Invalid;
  if (getShape(p_Ref) != nullptr)
    return p_Ref;
  const Foundation::Ref found = findShapeByName(p_Ref.name());
  if (!found.valid())
  {
    p_Ref = makeNamedRef(p_Ref.name());
    return Foundation::Ref::Invalid;
  }
  p_Ref = found;
  return p_Ref;
}

std::vector<UI3D::Shape*> System::getRootShapesInDrawOrder()
{
  std::vector<UI3D::Shape*> roots;
  for (const std::unique_ptr<UI3D::Shape>& root : table().roots)
    roots.push_back(root.get());
  std::stable_sort(roots.begin(), roots.end(),
                   [](const UI3D::Shape* p_A, const UI3D::Shape* p_B) { return p_A->getDepthOffset() < p_B->getDepthOffset(); });
  return roots;
}

void System::placeWorldShapes(const Core::GameObject* p_Camera)
{
  for (const std::unique_ptr<UI3D::Shape>& root : table().roots)
  {
    UI3D::WorldPlacement::placeAnchored(root.get(), p_Camera, table().screenSize, UI3D::WorldPlacement::Point::Derived);
    UI3D::WorldPlacement::leaveOutBesideTheFrame(root.get(), table().screenSize);
  }
}

void System::setScreenSize(const glm::vec2& p_Size)
{
  table().screenSize = p_Size;
}

const glm::vec2& System::getScreenSize()
{
  return table().screenSize;
}

void System::setCursorPosition(const glm::vec2& p_Position)
{
  table().cursor = p_Position;
  updateShapeCursorIsOver();
}

void System::updateShapeCursorIsOver()
{
  ShapeTable& shapes = table();
  UI3D::Shape* hovered = shapes.cursor.x >= 0.0f && shapes.cursor.y >= 0.0f ? findShapeAt(shapes.cursor) : nullptr;
  const Foundation::Ref left = getShape(shapes.hovered) != nullptr ? shapes.hovered : Foundation::Ref::Invalid;
  shapes.hovered = hovered != nullptr ? getRef(hovered) : Foundation::Ref::Invalid;
  ms_ShapesCursorIsOverRelCoords = glm::vec2(0.0f);
  if (hovered != nullptr)
  {
    const UI3D::ScreenRect rect = hovered->getScreenRect(shapes.screenSize);
    const glm::vec2 size = rect.size();
    if (size.x > 0.0f && size.y > 0.0f)
      ms_ShapesCursorIsOverRelCoords = (shapes.cursor - rect.min) / size;
  }
  if (shapes.hovered == left)
    return;
  // A handler may connect or disconnect while it runs: call a copy.
  const auto handlers = shapes.cursorHandlers;
  for (const auto& handler : handlers)
    handler.second(shapes.hovered, left);
}

void System::connectCursorShapeChanged(const void* p_Owner, CursorShapeChangedHandler p_Handler)
{
  disconnectCursorShapeChanged(p_Owner);
  table().cursorHandlers.emplace_back(p_Owner, std::move(p_Handler));
}

void System::disconnectCursorShapeChanged(const void* p_Owner)
{
  auto& handlers = table().cursorHandlers;
  handlers.erase(std::remove_if(handlers.begin(), handlers.end(),
                                [p_Owner](const auto& p_Handler) { return p_Handler.first == p_Owner; }),
                 handlers.end());
}

bool System::isCursorShapeChangedConnected(const void* p_Owner)
{
  const auto& handlers = table().cursorHandlers;
  return std::any_of(handlers.begin(), handlers.end(), [p_Owner](const auto& p_Handler) { return p_Handler.first == p_Owner; });
}

void System::updateShapeCursorIsOver(const Math2::UVector2& p_Position)
{
  setCursorPosition(glm::vec2(p_Position.offsetX, p_Position.offsetY));
}

Foundation::Ref System::getShapeCursorIsOver()
{
  return getShape(table().hovered) != nullptr ? table().hovered : Foundation::Ref::Invalid;
}

// ---- Shapes by Ref ---------------------------------------------------------------------------

std::vector<Foundation::Ref> Shape::createRefsFromDescription(const rapidjson::Value& p_Document, uint32_t)
{
  std::vector<Foundation::Ref> refs;
  const auto create = [&refs](const rapidjson::Value& p_Description) {
    Foundation::String error;
    const Foundation::Ref ref = System::createShape(p_Description, Foundation::Ref::Invalid, error);
    if (ref.valid())
      refs.push_back(ref);
    else
      TESSEL_UI_SYSTEM_LOG(3, "Could not create the shape: " + error);
  };
  if (p_Document.IsArray())
  {
    for (const rapidjson::Value& description : p_Document.GetArray())
      create(description);
  }
  else if (p_Document.IsObject())
    create(p_Document);
  return refs;
}

void Shape::setMainWindowSize(float p_Width, float p_Height, bool)
{
  System::setScreenSize(glm::vec2(p_Width, p_Height));
}

void Shape::setVisible(Foundation::Ref p_Shape, bool p_Visible)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setVisible(p_Visible);
}

bool Shape::getVisible(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr && shape->isVisible();
}

void Shape::setSize(Foundation::Ref p_Shape, const Math2::UVector2& p_Size)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setSize(p_Size);
}

void Shape::setPosition(Foundation::Ref p_Shape, const Math2::UVector2& p_Position)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setPosition(p_Position);
}

Math2::UVector2 Shape::getSize(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getSize() : Math2::UVector2{};
}

Math2::UVector2 Shape::getPosition(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getPosition() : Math2::UVector2{};
}

void Shape::setAlphaValue(Foundation::Ref p_Shape, float p_Alpha)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setAlphaValue(p_Alpha);
}

float Shape::getAlphaValue(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getAlphaValue() : 0.0f;
}

uint8_t Shape::getInputReceptionMode(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getInputReceptionMode() : 0u;
}

Foundation::Ref Shape::getChildByIndex(Foundation::Ref p_Shape, uint32_t p_Index)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  UI3D::Shape* child = shape != nullptr ? shape->getChildByIndex(p_Index) : nullptr;
  return child != nullptr ? System::getRef(child) : Foundation::Ref::Invalid;
}

Foundation::Ref Shape::getParent(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  UI3D::Shape* parent = shape != nullptr ? shape->getParentShape() : nullptr;
  return parent != nullptr ? System::getRef(parent) : Foundation::Ref::Invalid;
}

void Shape::setScale(Foundation::Ref p_Shape, const glm::vec3& p_Scale)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setScale(p_Scale);
}

void Shape::setRotation(Foundation::Ref p_Shape, float p_Radians)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setRotation(p_Radians);
}

void Shape::setDepthOffset(Foundation::Ref p_Shape, float p_Offset)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setDepthOffset(p_Offset);
}

void Shape::setAlphaInherited(Foundation::Ref p_Shape, bool p_Inherited)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setAlphaInherited(p_Inherited);
}

float Shape::getDepthOffset(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getDepthOffset() : 0.0f;
}

void Shape::setInputReceptionMode(Foundation::Ref p_Shape, uint8_t p_Mode)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setInputReceptionMode(p_Mode);
}

uint64_t Shape::getUserData(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getUserData() : 0u;
}

void Shape::setUserData(Foundation::Ref p_Shape, uint64_t p_Value)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setUserData(p_Value);
}

Foundation::Ref Shape::findChildByName(Foundation::Ref p_Shape, Foundation::Name32 p_Name)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  UI3D::Shape* child = shape != nullptr ? shape->getChildByName(p_Name) : nullptr;
  return child != nullptr ? System::getRef(child) : Foundation::Ref::Invalid;
}

Foundation::Ref Shape::findDeepChildByName(Foundation::Ref p_Shape, Foundation::Name32 p_Name)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  UI3D::Shape* child = shape != nullptr ? shape->findChildByName(p_Name) : nullptr;
  return child != nullptr ? System::getRef(child) : Foundation::Ref::Invalid;
}

void Shape::collectRootShapes(std::vector<Foundation::Ref>& p_Roots)
{
  for (const std::unique_ptr<UI3D::Shape>& root : table().roots)
    p_Roots.push_back(System::getRef(root.get()));
}

uint32_t Shape::getChildCount(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getChildShapeCount() : 0u;
}

glm::vec3 Shape::getScale(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getScale() : glm::vec3(1.0f);
}

glm::vec2 Shape::getScreenPosition(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getScreenPosition(System::getScreenSize()) : glm::vec2(0.0f);
}

Foundation::Name32 Shape::getName(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getName() : Foundation::Name32::Blank;
}

Foundation::Name32 Shape::getLogicalName(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getLogicalName() : Foundation::Name32::Blank;
}

void Shape::setLogicalName(Foundation::Ref p_Shape, Foundation::Name32 p_Name)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setLogicalName(p_Name);
}

glm::vec3 Shape::getDerivedPosition3D(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getDerivedPosition3D() : glm::vec3(0.0f);
}

void Shape::setDerivedPosition3D(Foundation::Ref p_Shape, const glm::vec3& p_Position)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setDerivedPosition3D(p_Position);
}

glm::quat Shape::getDerivedOrientation(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getDerivedOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void Shape::setDerivedOrientation(Foundation::Ref p_Shape, const glm::quat& p_Orientation)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setDerivedOrientation(p_Orientation);
}

glm::vec3 Shape::getDerivedScale(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getDerivedScale() : glm::vec3(1.0f);
}

glm::quat Shape::getOrientation(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getOrientation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}

void Shape::updateWorldMatrixAndUpdateChildTransforms(Foundation::Ref p_Shape)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->updateWorldMatrixAndUpdateChildTransforms();
}

namespace
{
const UI3D::Shape* rootOf(const UI3D::Shape* p_Shape)
{
  while (p_Shape != nullptr && p_Shape->getParentShape() != nullptr)
    p_Shape = p_Shape->getParentShape();
  return p_Shape;
}

// A sheet on the screen: its root carries a Sheet component that is not anchored to a world
// point, and the root is given no 3D place. Shapes without a sheet (boards hung into the world by
// their parents) stay in the world.
bool isOnScreen(const UI3D::Shape* p_Shape)
{
  const UI3D::Shape* root = rootOf(p_Shape);
  if (root == nullptr)
    return false;
  const auto* sheet = root->getComponentByName<UI3D::SheetComponent>();
  if (sheet == nullptr || sheet->isWorldAnchored())
    return false;
  const glm::quat orientation = root->getDerivedOrientation();
  return root->getDerivedPosition3D() == glm::vec3(0.0f) && orientation == glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
}
} // namespace

UI3D::Shape::WorldRectangle Shape::getRectangleWorldSpace(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  if (shape == nullptr)
    return UI3D::Shape::WorldRectangle{};
  if (!isOnScreen(shape))
    return shape->getRectangleWorldSpace();
  const UI3D::ScreenRect rect = shape->getScreenRect(System::getScreenSize());
  UI3D::Shape::WorldRectangle rectangle;
  rectangle.first = glm::vec3(rect.min, 0.0f);
  rectangle.second = glm::vec3(rect.max, 0.0f);
  return rectangle;
}

Foundation::Ref Shape::getSheet(Foundation::Ref p_Shape)
{
  const UI3D::Shape* root = rootOf(System::getShape(p_Shape));
  return root != nullptr ? System::getRef(root) : Foundation::Ref::Invalid;
}

void Shape::setRenderPriority(Foundation::Ref p_Shape, uint32_t p_Priority)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setRenderPriority(p_Priority);
}

Foundation::Ref Shape::findComponentRefByShape(Foundation::Ref p_Shape, Foundation::Name32 p_ComponentType)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr && shape->getComponentByName(p_ComponentType) != nullptr ? p_Shape : Foundation::Ref::Invalid;
}

void Shape::setParent(Foundation::Ref p_Shape, Foundation::Ref p_Parent)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  UI3D::Shape* parent = System::getShape(p_Parent);
  if (shape == nullptr || parent == nullptr)
    return;
  for (const UI3D::Shape* above = parent; above != nullptr; above = above->getParentShape())
  {
    if (above == shape)
      return;
  }
  if (shape->getParentShape() == nullptr)
  {
    // A root hands its ownership from the root list to the parent.
    std::vector<std::unique_ptr<UI3D::Shape>>& roots = table().roots;
    auto root = std::find_if(roots.begin(), roots.end(),
                             [shape](const std::unique_ptr<UI3D::Shape>& p_Root) { return p_Root.get() == shape; });
    if (root == roots.end())
      return;
    root->release();
    roots.erase(root);
  }
  parent->addChild(shape);
}

void Shape::writeRefsToDescription(const std::vector<Foundation::Ref>& p_Shapes, rapidjson::Document& p_Document, uint32_t)
{
  p_Document.SetArray();
  for (const Foundation::Ref ref : p_Shapes)
  {
    const UI3D::Shape* shape = System::getShape(ref);
    if (shape == nullptr)
      continue;
    rapidjson::Value description;
    UI3D::SheetReader::write(*shape, description, p_Document.GetAllocator(), false);
    p_Document.PushBack(description, p_Document.GetAllocator());
  }
}

void Shape::collectChildren(Foundation::Ref p_Shape, std::vector<Foundation::Ref>& p_Shapes)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  if (shape == nullptr)
    return;
  std::vector<UI3D::Shape*> children;
  shape->collectChildren(children);
  for (const UI3D::Shape* child : children)
    p_Shapes.push_back(System::getRef(child));
}

void Shape::collectDescendants(Foundation::Ref p_Shape, std::vector<Foundation::Ref>& p_Shapes)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  if (shape == nullptr)
    return;
  std::vector<UI3D::Shape*> descendants;
  shape->collectDescendants(descendants);
  for (const UI3D::Shape* descendant : descendants)
    p_Shapes.push_back(System::getRef(descendant));
}

Foundation::Ref Shape::findBestShapeMatchInCardinalDirection(Foundation::Ref p_From, uint8_t p_Direction, const glm::vec2& p_Cursor,
                                                             const glm::vec2& p_WindowSize, float p_Cone, bool p_OnlyEnabled,
                                                             float p_MinDistance, float p_AngleWeight, Foundation::Ref p_Container,
                                                             float* p_Score)
{
  UI3D::Shape* container = System::getShape(p_Container);
  if (container == nullptr || p_Direction > 3u)
    return Foundation::Ref::Invalid;
  UI3D::Shape* found = UI3D::Shape::findBestShapeMatchInCardinalDirection(
      System::getShape(p_From), static_cast<UI3D::Shape::Direction>(p_Direction), p_Cursor, p_WindowSize, p_Cone,
      p_OnlyEnabled, p_MinDistance, p_AngleWeight, container, p_Score);
  return found != nullptr ? System::getRef(found) : Foundation::Ref::Invalid;
}

glm::vec2 Shape::getPivotAlignment(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getPivotAlignment() : glm::vec2(0.5f);
}

void Shape::setPivotAlignment(Foundation::Ref p_Shape, const glm::vec2& p_Pivot)
{
  if (UI3D::Shape* shape = System::getShape(p_Shape))
    shape->setPivotAlignment(p_Pivot);
}

float Shape::getRotation(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getRotation() : 0.0f;
}

glm::vec2 Shape::getRectangleBase(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  if (shape == nullptr)
    return glm::vec2(0.0f);
  if (const UI3D::Shape* parent = shape->getParentShape())
    return parent->getScreenRect(table().screenSize).size();
  return table().screenSize;
}

// ---- Components by their shape's Ref -----------------------------------------------------------

namespace Component
{
void Text::setText(Foundation::Ref p_Shape, const Foundation::String& p_Text)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* text = shape != nullptr ? shape->getComponentByName<UI3D::TextComponent>() : nullptr)
    text->setText(p_Text, true);
}

Foundation::String Text::getText(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  const auto* text = shape != nullptr ? shape->getComponentByName<UI3D::TextComponent>() : nullptr;
  return text != nullptr ? text->getDisplayedText() : Foundation::String();
}

void Text::setTextEnabled(Foundation::Ref p_Shape, bool p_Enabled)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* text = shape != nullptr ? shape->getComponentByName<UI3D::TextComponent>() : nullptr)
    text->setTextEnabled(p_Enabled);
}

bool Text::isTextEnabled(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  const auto* text = shape != nullptr ? shape->getComponentByName<UI3D::TextComponent>() : nullptr;
  return text != nullptr && text->isTextEnabled();
}

void Text::setTextColor(Foundation::Ref p_Shape, const glm::vec4& p_Color)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* text = shape != nullptr ? shape->getComponentByName<UI3D::TextComponent>() : nullptr)
    text->setColorTextPass0(p_Color);
}

void Panel::setPanelColor(Foundation::Ref p_Shape, const glm::vec4& p_Color)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* panel = shape != nullptr ? shape->getComponentByName<UI3D::PanelComponent>() : nullptr)
    panel->setPanelColor(p_Color);
}

glm::vec4 Panel::getPanelColor(Foundation::Ref p_Shape)
{
  const UI3D::Shape* shape = System::getShape(p_Shape);
  const auto* panel = shape != nullptr ? shape->getComponentByName<UI3D::PanelComponent>() : nullptr;
  return panel != nullptr ? panel->getPanelColor() : glm::vec4(1.0f);
}

Foundation::Ref Panel::findRefByShape(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr && shape->getComponentByName<UI3D::PanelComponent>() != nullptr ? p_Shape
                                                                                         : Foundation::Ref::Invalid;
}

namespace
{
std::map<uint64_t, Foundation::Name32>& videoFiles()
{
  static std::map<uint64_t, Foundation::Name32> s_Files;
  return s_Files;
}
} // namespace

void Clockwork::setClockworkAngle(Foundation::Ref p_Shape, float p_Radians)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* clockwork = shape != nullptr ? shape->getComponentByName<UI3D::ClockworkComponent>() : nullptr)
    clockwork->setClockworkAngle(p_Radians);
}

void Clockwork::setClockworkColor(Foundation::Ref p_Shape, const glm::vec4& p_Color)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* clockwork = shape != nullptr ? shape->getComponentByName<UI3D::ClockworkComponent>() : nullptr)
    clockwork->setColor(p_Color);
}

void Video::setVideoFileName(Foundation::Ref p_Shape, Foundation::Name32 p_File)
{
  if (System::getShape(p_Shape) == nullptr)
    return;
  if (p_File.valid())
    videoFiles()[p_Shape.getValue()] = p_File;
  else
    videoFiles().erase(p_Shape.getValue());
}

Foundation::Name32 Video::getVideoFileName(Foundation::Ref p_Shape)
{
  const auto found = videoFiles().find(p_Shape.getValue());
  return found != videoFiles().end() && System::getShape(p_Shape) != nullptr ? found->second : Foundation::Name32::Blank;
}

void Video::setVideoFrameColor(Foundation::Ref p_Shape, const glm::vec4& p_Color)
{
  Panel::setPanelColor(p_Shape, p_Color);
}

Foundation::Ref Video::findRefByShape(Foundation::Ref p_Shape)
{
  return Panel::findRefByShape(p_Shape);
}

bool Sheet::getYCoordinateDown(Foundation::Ref p_Sheet)
{
  return isOnScreen(System::getShape(p_Sheet));
}

glm::mat4 Sheet::getProjectionMatrix(Foundation::Ref p_Sheet)
{
  if (!isOnScreen(System::getShape(p_Sheet)))
    return glm::mat4(1.0f);
  // x from 0 to the width, and y (negated) from minus the height to 0, onto -1 to 1.
  const glm::vec2 size = glm::max(System::getScreenSize(), glm::vec2(1.0f));
  glm::mat4 projection(1.0f);
  projection[0][0] = 2.0f / size.x;
  projection[3][0] = -1.0f;
  projection[1][1] = 2.0f / size.y;
  projection[3][1] = 1.0f;
  return projection;
}

void Text::setStringId(Foundation::Ref p_Shape, Foundation::Name32 p_Id)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* text = shape != nullptr ? shape->getComponentByName<UI3D::TextComponent>() : nullptr)
    text->setLocalizedStringID(p_Id);
}

Foundation::Name32 Text::getStringId(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  const auto* text = shape != nullptr ? shape->getComponentByName<UI3D::TextComponent>() : nullptr;
  return text != nullptr ? text->getTextID() : Foundation::Name32();
}

Foundation::Ref Text::findRefByShape(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr && shape->getComponentByName<UI3D::TextComponent>() != nullptr ? p_Shape : Foundation::Ref::Invalid;
}

Foundation::Ref Image::findRefByShape(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr && shape->getComponentByName<UI3D::ImageComponent>() != nullptr ? p_Shape : Foundation::Ref::Invalid;
}

glm::vec4 Image::getImageColor(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  const auto* image = shape != nullptr ? shape->getComponentByName<UI3D::ImageComponent>() : nullptr;
  return image != nullptr ? image->getImageColor() : glm::vec4(1.0f);
}

void Image::setImageName(Foundation::Ref p_Shape, Foundation::Name32 p_Image)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* image = shape != nullptr ? shape->getComponentByName<UI3D::ImageComponent>() : nullptr)
    image->setImageName(p_Image);
}

void Image::setImageColor(Foundation::Ref p_Shape, const glm::vec4& p_Color)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* image = shape != nullptr ? shape->getComponentByName<UI3D::ImageComponent>() : nullptr)
    image->setImageColor(p_Color);
}

void Image::resizeToScaledNativeImageSize(Foundation::Ref p_Shape, float p_Scale)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (auto* image = shape != nullptr ? shape->getComponentByName<UI3D::ImageComponent>() : nullptr)
    image->resizeToScaledNativeImageSize(p_Scale);
}

namespace
{
UI3D::ImageComponent* imageOf(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getComponentByName<UI3D::ImageComponent>() : nullptr;
}
} // namespace

void Image::setImageSetName(Foundation::Ref p_Shape, Foundation::Name32 p_Set)
{
  if (UI3D::ImageComponent* image = imageOf(p_Shape))
    image->setImageSetName(p_Set);
}

Foundation::Name32 Image::getImageSetName(Foundation::Ref p_Shape)
{
  const UI3D::ImageComponent* image = imageOf(p_Shape);
  return image != nullptr ? image->getImageSetName() : Foundation::Name32::Blank;
}

Foundation::Name32 Image::getImageName(Foundation::Ref p_Shape)
{
  const UI3D::ImageComponent* image = imageOf(p_Shape);
  return image != nullptr ? image->getImageName() : Foundation::Name32::Blank;
}

void Image::setImageEnabled(Foundation::Ref p_Shape, bool p_Enabled)
{
  if (UI3D::ImageComponent* image = imageOf(p_Shape))
    image->setImageEnabled(p_Enabled);
}

bool Image::isImageEnabled(Foundation::Ref p_Shape)
{
  const UI3D::ImageComponent* image = imageOf(p_Shape);
  return image != nullptr && image->isImageEnabled();
}

void Image::setImageFlags(Foundation::Ref p_Shape, uint32_t p_Flags)
{
  if (UI3D::ImageComponent* image = imageOf(p_Shape))
    image->setImageFlags(p_Flags);
}

uint32_t Image::getImageFlags(Foundation::Ref p_Shape)
{
  const UI3D::ImageComponent* image = imageOf(p_Shape);
  return image != nullptr ? image->getImageFlags() : 0u;
}

namespace
{
// Effects by their shape's Ref; an entry marked removed has been taken off its shape.
struct EffectEntry
{
  ParticleEffect::State state;
  bool removed = false;
};
std::map<uint64_t, EffectEntry>& effects()
{
  static std::map<uint64_t, EffectEntry> s_Effects;
  return s_Effects;
}

UI3D::ParticleEffectComponent* effectComponent(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  return shape != nullptr ? shape->getComponentByName<UI3D::ParticleEffectComponent>() : nullptr;
}

// The live effect's entry; null without one.
EffectEntry* liveEffect(Foundation::Ref p_Effect)
{
  if (effectComponent(p_Effect) == nullptr)
    return nullptr;
  EffectEntry& entry = effects()[p_Effect.getValue()];
  return entry.removed ? nullptr : &entry;
}
} // namespace

Foundation::Ref ParticleEffect::findRefByShape(Foundation::Ref p_Shape)
{
  return liveEffect(p_Shape) != nullptr ? p_Shape : Foundation::Ref::Invalid;
}

Foundation::Ref ParticleEffect::createRef(Foundation::Ref p_Shape)
{
  UI3D::Shape* shape = System::getShape(p_Shape);
  if (shape == nullptr)
    return Foundation::Ref::Invalid;
  if (liveEffect(p_Shape) != nullptr)
    return p_Shape;
  auto* component = static_cast<UI3D::ParticleEffectComponent*>(
      shape->addComponent(UI3D::ParticleEffectComponent::getComponentTypeName()));
  component->setParticleEffectEnabled(true);
  EffectEntry& entry = effects()[p_Shape.getValue()];
  entry = EffectEntry{};
  entry.state.starts = 1u;
  return p_Shape;
}

void ParticleEffect::destroyRef(Foundation::Ref p_Effect)
{
  if (EffectEntry* entry = liveEffect(p_Effect))
  {
    // The component stays with the shape, switched off, until an effect is made there again.
    effectComponent(p_Effect)->setParticleEffectEnabled(false);
    entry->removed = true;
  }
}

void ParticleEffect::setParticleEffectVisible(Foundation::Ref p_Effect, bool p_Visible)
{
  if (EffectEntry* entry = liveEffect(p_Effect))
  {
    if (p_Visible && !entry->state.visible)
      ++entry->state.starts;
    entry->state.visible = p_Visible;
  }
}

void ParticleEffect::setParticleEffectEmitterEnabled(Foundation::Ref p_Effect, bool p_Enabled)
{
  if (EffectEntry* entry = liveEffect(p_Effect))
  {
    if (p_Enabled && !entry->state.emitterEnabled)
      ++entry->state.triggers;
    entry->state.emitterEnabled = p_Enabled;
  }
}

void ParticleEffect::setParticleEffectEnabled(Foundation::Ref p_Effect, bool p_Enabled)
{
  if (liveEffect(p_Effect) != nullptr)
    effectComponent(p_Effect)->setParticleEffectEnabled(p_Enabled);
}

void ParticleEffect::setParticleEffectRef(Foundation::Ref p_Effect, Foundation::Name32 p_EffectName)
{
  if (liveEffect(p_Effect) == nullptr)
    return;
  // A name the manager does not know plays its default effect, so that the shape still shows one.
  Foundation::Ref effect = ParticleSystem::Effect::findObjectByName(p_EffectName, false);
  if (!effect.valid())
    effect = ParticleSystem::Effect::findDefaultObject();
  const Foundation::Name32 played = effect.valid() ? ParticleSystem::Effect::getName(effect) : p_EffectName;
  effectComponent(p_Effect)->setEffectName(played);
}

void ParticleEffect::setParticleEffectRef(Foundation::Ref p_Effect, Foundation::Ref p_EffectObject)
{
  const Foundation::Name32 name = ParticleSystem::Effect::getName(p_EffectObject);
  if (name.valid())
    setParticleEffectRef(p_Effect, name);
}

Foundation::Name32 ParticleEffect::getParticleEffectName(Foundation::Ref p_Effect)
{
  return liveEffect(p_Effect) != nullptr ? effectComponent(p_Effect)->getEffectName() : Foundation::Name32::Blank;
}

uint16_t ParticleEffect::getRenderPriority(Foundation::Ref p_Effect)
{
  const EffectEntry* entry = liveEffect(p_Effect);
  return entry != nullptr ? entry->state.renderPriority : 0u;
}

void ParticleEffect::setRenderPriority(Foundation::Ref p_Effect, uint16_t p_Priority)
{
  if (EffectEntry* entry = liveEffect(p_Effect))
    entry->state.renderPriority = p_Priority;
}

void ParticleEffect::setInitialSize(Foundation::Ref p_Effect, const Math2::UVector2& p_Min, const Math2::UVector2& p_Max)
{
  if (EffectEntry* entry = liveEffect(p_Effect))
  {
    entry->state.initialSizeMin = p_Min;
    entry->state.initialSizeMax = p_Max;
  }
}

ParticleEffect::State ParticleEffect::getState(Foundation::Ref p_Effect)
{
  const EffectEntry* entry = liveEffect(p_Effect);
  return entry != nullptr ? entry->state : State{};
}

float ParticleEffect::getParticleEffectSimulationSpeed(Foundation::Ref p_Effect)
{
  const EffectEntry* entry = liveEffect(p_Effect);
  return entry != nullptr ? entry->state.simulationSpeed : 1.0f;
}

void ParticleEffect::setParticleEffectSimulationSpeed(Foundation::Ref p_Effect, float p_Speed)
{
  if (EffectEntry* entry = liveEffect(p_Effect))
    entry->state.simulationSpeed = p_Speed;
}

namespace
{
const UI3D::LineConnectionComponent* lineOf(Foundation::Ref p_Line)
{
  const UI3D::Shape* shape = System::getShape(p_Line);
  return shape != nullptr ? shape->getComponentByName<UI3D::LineConnectionComponent>() : nullptr;
}

Foundation::Ref lineEnd(Foundation::Ref p_Line, bool p_Start)
{
  const UI3D::LineConnectionComponent* line = lineOf(p_Line);
  if (line == nullptr)
    return Foundation::Ref::Invalid;
  const UI3D::Shape* sheet = line->getShape();
  while (sheet->getParentShape() != nullptr)
    sheet = sheet->getParentShape();
  return Shape::findDeepChildByName(System::getRef(sheet), p_Start ? line->getStartName() : line->getEndName());
}
} // namespace

Foundation::Ref LineConnection::findRefByShape(Foundation::Ref p_Shape)
{
  return lineOf(p_Shape) != nullptr ? p_Shape : Foundation::Ref::Invalid;
}

Foundation::Ref LineConnection::getShapeStart(Foundation::Ref p_Line)
{
  return lineEnd(p_Line, true);
}

Foundation::Ref LineConnection::getShapeEnd(Foundation::Ref p_Line)
{
  return lineEnd(p_Line, false);
}
} // namespace Component

namespace ParticleSystem
{
namespace
{
const Foundation::IndexedName& effectType()
{
  static const Foundation::IndexedName s_Type("UIParticleEffect");
  return s_Type;
}

const Foundation::IndexedName& emitterType()
{
  static const Foundation::IndexedName s_Type("UIParticleEmitter");
  return s_Type;
}

UI3D::ParticleEffectManager& manager() { return *UI3D::ParticleEffectManager::getInstance(); }

UI3D::ParticleEffectData* effectOf(Foundation::Ref p_Effect)
{
  if (!p_Effect.valid() || p_Effect.typeIndex() != effectType().getIndex())
    return nullptr;
  UI3D::ParticleEffectData* effect = manager().getByIndex(p_Effect.index());
  return effect != nullptr && effect->name == p_Effect.name() ? effect : nullptr;
}

// An emitter's Ref: its effect's index times the emitter limit plus its own index, named as
// its effect.
UI3D::ParticleEmitterData* emitterOf(Foundation::Ref p_Emitter)
{
  if (!p_Emitter.valid() || p_Emitter.typeIndex() != emitterType().getIndex())
    return nullptr;
  const uint32_t limit = UI3D::ParticleEffectData::kMaxEmitters;
  UI3D::ParticleEffectData* effect = manager().getByIndex(p_Emitter.index() / limit);
  if (effect == nullptr || effect->name != p_Emitter.name() || p_Emitter.index() % limit >= effect->emitters.size())
    return nullptr;
  return &effect->emitters[p_Emitter.index() % limit];
}

bool readEffectName(const rapidjson::Value& p_Value, Foundation::Name32& p_Name)
{
  if (!p_Value.IsString())
    return false;
  const Foundation::String text(p_Value.GetString());
  if (text.size() == 10u && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
  {
    char* end = nullptr;
    const unsigned long hash = std::strtoul(text.c_str() + 2, &end, 16);
    if (end != text.c_str() + 10)
      return false;
    p_Name = Foundation::Name32(static_cast<uint32_t>(hash));
    return true;
  }
  if (text.empty())
    return false;
  p_Name = Foundation::Name32(text.c_str());
  return true;
}
} // namespace

namespace
{
// The game's effect library is read the first time a name is asked for that the manager does
// not know yet, through either look-up.
bool g_LibraryRead = false;

void readEffectLibraryOnce()
{
  if (g_LibraryRead)
    return;
  g_LibraryRead = true;
  Effect::loadEffectsFromFile(Foundation::String(Core::Application::ms_GameRootPath) + Effect::kEffectLibraryPath);
}

[[maybe_unused]] const bool g_LibraryReaderSet = [] {
  UI3D::ParticleEffectManager::ms_LibraryReader = &readEffectLibraryOnce;
  return true;
}();
} // namespace

Foundation::Ref Effect::findObjectByName(Foundation::Name32 p_Name, bool p_Report)
{
  for (int pass = 0; pass < 2; ++pass)
  {
    for (uint32_t i = 0u; i < manager().getEffectCount(); ++i)
    {
      if (manager().getByIndex(i)->name == p_Name)
        return Foundation::Ref(i, p_Name, effectType().getIndex());
    }
    if (g_LibraryRead)
      break;
    readEffectLibraryOnce();
  }
  if (p_Report)
    TESSEL_UI_SYSTEM_LOG(2, "No UI particle effect is named '" + p_Name.toString() + "'");
  return Foundation::Ref::Invalid;
}

Foundation::Ref Effect::findDefaultObject()
{
  // The library is read by the first look-up of a name the manager does not know.
  if (manager().getEffectCount() == 0u)
    findObjectByName(Foundation::Name32::Blank, false);
  const UI3D::ParticleEffectData* first = manager().getByIndex(0u);
  return first != nullptr ? Foundation::Ref(0u, first->name, effectType().getIndex()) : Foundation::Ref::Invalid;
}

Foundation::Name32 Effect::getName(Foundation::Ref p_Effect)
{
  const UI3D::ParticleEffectData* effect = effectOf(p_Effect);
  return effect != nullptr ? effect->name : Foundation::Name32::Blank;
}

std::vector<Foundation::Ref> Effect::getEmitters(Foundation::Ref p_Effect)
{
  std::vector<Foundation::Ref> emitters;
  if (const UI3D::ParticleEffectData* effect = effectOf(p_Effect))
  {
    for (uint32_t i = 0u; i < effect->emitters.size(); ++i)
      emitters.push_back(
          Foundation::Ref(p_Effect.index() * UI3D::ParticleEffectData::kMaxEmitters + i, effect->name, emitterType().getIndex()));
  }
  return emitters;
}

bool Effect::loadEffectsFromFile(const Foundation::String& p_Path)
{
  rapidjson::Document document;
  std::string reason;
  if (!Foundation::JsonUtil::loadFromFile(document, p_Path.c_str(), &reason))
  {
    TESSEL_UI_SYSTEM_LOG(2, "Could not read the UI particle effects '" + p_Path + "': " + Foundation::String(reason.c_str()));
    return false;
  }
  const auto refuse = [&p_Path](const Foundation::String& p_Where, const char* p_Reason) {
    TESSEL_UI_SYSTEM_LOG(3, p_Path + ": " + p_Where + ": " + p_Reason);
    return false;
  };
  if (!document.IsObject() || !document.HasMember("effects") || !document["effects"].IsArray())
    return refuse("/effects", "must be an array of effects");
  std::vector<UI3D::ParticleEffectData> effects;
  const rapidjson::Value& list = document["effects"];
  for (rapidjson::SizeType i = 0u; i < list.Size(); ++i)
  {
    const Foundation::String at = "/effects/" + Foundation::String(std::to_string(i).c_str());
    const rapidjson::Value& entry = list[i];
    UI3D::ParticleEffectData effect;
    if (!entry.IsObject() || !entry.HasMember("name") || !readEffectName(entry["name"], effect.name))
      return refuse(at + "/name", "must be a name");
    if (!entry.HasMember("emitters") || !entry["emitters"].IsArray() ||
        entry["emitters"].Size() > UI3D::ParticleEffectData::kMaxEmitters)
      return refuse(at + "/emitters", "must be an array of at most 8 emitters");
    const rapidjson::Value& emitters = entry["emitters"];
    for (rapidjson::SizeType k = 0u; k < emitters.Size(); ++k)
    {
      const Foundation::String emitterAt = at + "/emitters/" + Foundation::String(std::to_string(k).c_str());
      UI3D::ParticleEmitterData emitter;
      if (!emitters[k].IsObject())
        return refuse(emitterAt, "must be an object");
      if (emitters[k].HasMember("imageSet") && !readEffectName(emitters[k]["imageSet"], emitter.imageSetName))
        return refuse(emitterAt + "/imageSet", "must be a name");
      if (emitters[k].HasMember("image") && !readEffectName(emitters[k]["image"], emitter.imageName))
        return refuse(emitterAt + "/image", "must be a name");
      effect.emitters.push_back(emitter);
    }
    effects.push_back(effect);
  }
  for (const UI3D::ParticleEffectData& effect : effects)
    manager().addEffect(effect.name).emitters = effect.emitters;
  return true;
}

void Emitter::setImageSetName(Foundation::Ref p_Emitter, Foundation::Ref p_ImageSet)
{
  if (UI3D::ParticleEmitterData* emitter = emitterOf(p_Emitter))
    emitter->imageSetName = p_ImageSet.name();
}

void Emitter::setImageName(Foundation::Ref p_Emitter, Foundation::Ref p_Image)
{
  if (UI3D::ParticleEmitterData* emitter = emitterOf(p_Emitter))
    emitter->imageName = p_Image.name();
}

Foundation::Name32 Emitter::getImageSetName(Foundation::Ref p_Emitter)
{
  const UI3D::ParticleEmitterData* emitter = emitterOf(p_Emitter);
  return emitter != nullptr ? emitter->imageSetName : Foundation::Name32::Blank;
}

Foundation::Name32 Emitter::getImageName(Foundation::Ref p_Emitter)
{
  const UI3D::ParticleEmitterData* emitter = emitterOf(p_Emitter);
  return emitter != nullptr ? emitter->imageName : Foundation::Name32::Blank;
}
} // namespace ParticleSystem
} // namespace Tessel::UI

namespace Tessel::Core
{
Foundation::Ref PropertyHelper::animate(Foundation::Ref p_Shape, Foundation::Name32 p_Property, const Foundation::Variant& p_Target,
                                        float p_Seconds, uint32_t p_Mode, float p_TimeOffset, bool p_Flag)
{
  (void)p_Flag;
  UI3D::Shape* shape = UI::System::getShape(p_Shape);
  if (shape == nullptr)
    return Foundation::Ref::Invalid;
  const Foundation::NonRTTIAny current = shape->getAny(p_Property);
  if (current.empty())
    return Foundation::Ref::Invalid;
  const Foundation::NonRTTIAny target = UI::toPropertyValue(p_Target, current.getTypeName());
  if (target.empty())
    return Foundation::Ref::Invalid;
  Interpolator* interpolator = InterpolatorManager::getInstance()->animate(
      shape, p_Property, target, p_Seconds, static_cast<Interpolator::eInterpolationMode>(p_Mode), p_TimeOffset);
  if (interpolator == nullptr)
    return Foundation::Ref::Invalid;
  interpolator->setClock(nullptr);
  if (interpolator->isFinished())
    return Foundation::Ref::Invalid;
  return Foundation::Ref(interpolator->getId() & Foundation::Ref::kIndexMask, Foundation::Name32(interpolator->getId()),
                         UI::interpolationType().getIndex());
}

void Interpolation::destroyRef(Foundation::Ref p_Animation)
{
  if (p_Animation.valid() && p_Animation.typeIndex() == UI::interpolationType().getIndex())
    InterpolatorManager::getInstance()->stopById(p_Animation.name().getHash());
}

bool Interpolation::isAlive(Foundation::Ref p_Animation)
{
  return p_Animation.valid() && p_Animation.typeIndex() == UI::interpolationType().getIndex() &&
         InterpolatorManager::getInstance()->findRunning(p_Animation.name().getHash()) != nullptr;
}
} // namespace Tessel::Core

namespace Tessel::UI
{
namespace
{
// The sheets of the level whose content was placed last: the next placement takes them down.
struct LevelSheets
{
  std::mutex lock;
  std::vector<Foundation::Ref> shown;
};

LevelSheets& levelSheets()
{
  static LevelSheets s_Sheets;
  return s_Sheets;
}

void replaceLevelSheets(const std::vector<Foundation::String>& p_Files, const Foundation::String&)
{
  std::vector<Foundation::Ref> previous;
  {
    LevelSheets& sheets = levelSheets();
    std::lock_guard<std::mutex> guard(sheets.lock);
    previous.swap(sheets.shown);
  }
  for (Foundation::Ref sheet : previous)
    System::destroyShape(sheet);
  std::vector<Foundation::Ref> created;
  for (const Foundation::String& file : p_Files)
  {
    // A sheet that cannot be made is reported (naming its file) and left out.
    const Foundation::Ref sheet = System::createShapeFromFile(file);
    if (sheet.valid())
      created.push_back(sheet);
  }
  LevelSheets& sheets = levelSheets();
  std::lock_guard<std::mutex> guard(sheets.lock);
  sheets.shown = std::move(created);
}

const bool s_LevelSheetHookInstalled = [] {
  Core::LevelContent::setSheetHook(&replaceLevelSheets);
  return true;
}();
} // namespace
} // namespace Tessel::UI
