#pragma once
// The 3D shape manager (root shapes by name, sheets from files, the cursor and the default
// button, directional navigation, world-anchored sheets and the HUD display switch), the
// annotation distances and the UI rendering switch.

#include "TesselCoreEventArgs.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePtr.h"
#include "TesselCoreSingleton.h"
#include "TesselUI3DShape.h"

#include <shared_mutex>
#include <vector>

namespace Tessel::Core
{
class GameObject;
}

namespace Tessel::UI3D
{
// The shapes of a change of the hovered shape; either may be null.
class CursorShapeChangedEventArgs : public Core::EventArgs
{
public:
  CursorShapeChangedEventArgs(Shape* p_Sender, Shape* p_Entered, Shape* p_Left)
      : Core::EventArgs(p_Sender, Foundation::Name32::Blank, 0u), entered(p_Entered), left(p_Left)
  {
  }
  Shape* entered;
  Shape* left;
};

// A slider's thumb moved (the pointer dragging it, or a step of the slider): the slider and
// its new value.
class SliderValueChangedEventArgs : public Core::EventArgs
{
public:
  SliderValueChangedEventArgs(Shape* p_Sender, SliderComponent* p_Slider, float p_Value)
      : Core::EventArgs(p_Sender, Foundation::Name32::Blank, 0u), slider(p_Slider), value(p_Value)
  {
  }
  SliderComponent* slider;
  float value;
};

class ShapeManager : public Core::Singleton<ShapeManager>
{
public:
  // Events fired on shapes (arguments: the shape as sender). A press goes to the shape under
  // the cursor; a release to the shape that took the press; a click follows a release over
  // the pressed shape (and toggles its checkbox). Enter and leave follow the cursor.
  static const Foundation::Name32 kEventDefaultButtonPressed;
  static const Foundation::Name32 kEventDefaultButtonReleased;
  static const Foundation::Name32 kEventClicked;
  static const Foundation::Name32 kEventCursorEnter;
  static const Foundation::Name32 kEventCursorLeave;
  // Fired once per change of the hovered shape, on the shape entered (else the one left), with
  // CursorShapeChangedEventArgs: connect for every sender to follow the cursor over all shapes.
  static const Foundation::Name32 kEventCursorShapeChanged;
  // Fired on a slider's shape whenever its thumb moves (SliderValueChangedEventArgs): while the
  // default button pressed on it is held, the thumb follows the pointer along the slider.
  static const Foundation::Name32 kEventSliderValueChanged;

  // Look-ups by name (getShapeByName, getObjectByID) may run on worker threads beside the game
  // thread (the key-driven state places the hint markers on a pool worker): they read the
  // shape trees under a shared lock, which adding and removing shapes through the manager
  // take exclusively.
  // Takes the shape over as a root shape.
  void addShape(const Core::Ptr<Shape>& p_Shape);
  // Takes a root shape out (its tree goes when the last pointer does).
  bool removeShape(Shape* p_Shape);
  // Hangs the shape into a tree as the last child of p_Parent (a shape of a root tree of this
  // manager), under the lock the look-ups read with; the parent's tree owns it then.
  void addChildShape(Shape* p_Parent, Shape* p_Child);
  // A new empty shape of that name (the type name is "Shape"; another type gives null): a root
  // shape, or the last child of p_Parent, whose tree then owns it.
  Shape* createShape(Foundation::Name32 p_Name, Foundation::Name32 p_TypeName = Foundation::Name32("Shape"),
                     Shape* p_Parent = nullptr);
  // Reads "<data root>ui/<name>.sheet.json" (a hash without text: "0x" and eight upper-case
  // hexadecimal digits). The sheet becomes a root shape, or the child of p_Parent; the root
  // shape takes the sheet's name. A file that cannot be read or breaks the format is reported
  // in the default log at level 3 with the file and the JSON path of the fault; null then.
  Shape* createShapeFromFile(Foundation::Name32 p_Name, Shape* p_Parent = nullptr);
  static Foundation::String getSheetPath(Foundation::Name32 p_Name);

  // A root shape by name, or a shape anywhere below one.
  Shape* getShapeByName(Foundation::Name32 p_Name) const;
  // A weak reference to the root tree that holds the shape (the shape itself when it is a
  // root): it expires when the tree goes, with removeShape or with the manager. Empty for a
  // shape outside every tree of this manager. Who keeps plain pointers into a tree checks it
  // before each use.
  Core::WeakPtr<Shape> getTreeReference(const Shape* p_Shape) const;
  Shape* getByName(Foundation::Name32 p_Name) const { return getShapeByName(p_Name); }
  // Objects are identified by the hash of their name.
  Shape* getObjectByID(uint32_t p_ID) const { return getShapeByName(Foundation::Name32(p_ID)); }
  Shape* getObjectByID(const Core::ObjectID& p_ID) const { return p_ID.valid() ? getShapeByName(p_ID.getName()) : nullptr; }
  uint32_t getShapeCount() const { return static_cast<uint32_t>(m_Shapes.size()); }
  Shape* getShapeByIndex(uint32_t p_Index) const { return p_Index < m_Shapes.size() ? m_Shapes[p_Index].get() : nullptr; }
  // Numbers every shape of every root tree (roots in order, each tree depth first, parents
  // before children) and keeps the shapes' names by number: the shape data a list of child
  // indices (Shape::getChildShapes) is read against. Shapes added later have no number until
  // the next fix-up.
  void fixupShapeManagerIndices();
  // The name of the shape of that number at the last fix-up; blank for a number it never gave.
  Foundation::Name32 getShapeNameByShapeIndex(uint32_t p_Index) const;
  // The shape data of an id (Shape::getShapeDataID): whether the manager knows it, and the
  // name it records for the shape. Sheets read from a file are numbered when they load.
  bool getShapeDataName(uint32_t p_ShapeDataID, Foundation::Name32& p_Name) const
  {
    p_Name = getShapeNameByShapeIndex(p_ShapeDataID);
    return p_Name.valid();
  }
  // Root shapes back to front (depth offset, then the order they came in).
  std::vector<Shape*> getShapesInDrawOrder() const;

  // The screen the shapes are laid out on, in pixels.
  void setScreenSize(const glm::vec2& p_Size) { m_ScreenSize = p_Size; }
  const glm::vec2& getScreenSize() const { return m_ScreenSize; }

  // Input, in screen pixels.
  void onCursorMoved(const glm::vec2& p_Position);
  void onDefaultButtonPressed();
  void onDefaultButtonReleased();
  // Nothing in the shapes depends on the bindings; counted for callers that check the call.
  void onInputBindingsChanged() { ++m_InputBindingsChangedCount; }
  uint32_t getInputBindingsChangedCount() const { return m_InputBindingsChangedCount; }
  const glm::vec2& getCursorPosition() const { return m_Cursor; }
  // The front-most shape under the cursor (visible, enabled, not internal), or null.
  Shape* getShapeCursorIsOver() const { return m_Hovered; }
  // Moves to the best shape in the direction among the root shapes from the hovered one (or
  // the cursor): the cursor goes to its centre. Null when none qualifies.
  Shape* findBestShapeMatch(Shape::Direction p_Direction);
  // The best shape within p_Scope's subtree to move to from p_From (null: from the cursor) in
  // an eight-way direction (0 up, 2 right, 4 down, 6 left; the stand-in knows no diagonals
  // and answers null for them): among the shapes within p_MaxAngle radians of the direction
  // (p_OnlyEnabled: enabled ones only), the lowest distance plus p_AngleWeight times the
  // angle off the direction. Only the best is offered (p_Count 0; other counts find none).
  // The cursor does not move; p_Score, when given, receives the winner's score. Null when none qualifies.
  Shape* findBestShapeMatch(Shape* p_From, uint32_t p_Direction, float p_MaxAngle, bool p_OnlyEnabled, uint32_t p_Count,
                            float p_AngleWeight, Shape* p_Scope, float* p_Score) const;

  // Once per frame: places the world-anchored sheets through the camera (null: the main
  // level's active camera) and finds the hovered shape again.
  void update(const Core::GameObject* p_Camera = nullptr);

  // One byte: whether the HUD's shapes are displayed.
  uint8_t m_DisplayEnabled = 1u;

private:
  void setHovered(Shape* p_Shape);
  // While a slider is pressed, its thumb follows the pointer.
  void dragSlider();
  Shape* findShapeAt(const glm::vec2& p_Point) const;

  std::vector<Core::Ptr<Shape>, Core::STLMemoryAllocator<Core::Ptr<Shape>>> m_Shapes;
  mutable std::shared_mutex m_TreeLock;
  std::vector<Foundation::Name32, Core::STLMemoryAllocator<Foundation::Name32>> m_IndexedShapeNames;
  glm::vec2 m_ScreenSize{1280.0f, 720.0f};
  glm::vec2 m_Cursor{-1.0f};
  Shape* m_Hovered = nullptr;
  Shape* m_Pressed = nullptr;
  uint32_t m_InputBindingsChangedCount = 0u;
};

class AnnotationComponent
{
public:
  static float DepthTestDistance;
  static float VisibilityDistance;
};
} // namespace Tessel::UI3D

namespace Tessel::UI::Rendering
{
void setEnabled(bool p_Enabled);
bool isEnabled();
} // namespace Tessel::UI::Rendering
