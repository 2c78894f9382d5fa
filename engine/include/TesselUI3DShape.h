#pragma once
// 3D UI shapes of the engine core with their components, found by component type name.

#include "TesselCoreObject.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <vector>

namespace Tessel::UI3D
{
class Shape;

class ShapeComponent : public Core::Object
{
public:
  virtual Foundation::Name32 getComponentType() const = 0;
  Shape* getShape() const { return m_Shape; }

private:
  friend class Shape;
  Shape* m_Shape = nullptr;
};

#define TESSEL_UI3D_DECLARE_COMPONENT(p_Class, p_TypeText)                                   \
  class p_Class : public ShapeComponent                                                      \
  {                                                                                          \
  public:                                                                                    \
    static Foundation::Name32 getComponentTypeName()                                         \
    {                                                                                        \
      static const Foundation::Name32 s_TypeName(p_TypeText);                                \
      return s_TypeName;                                                                     \
    }                                                                                        \
    Foundation::Name32 getComponentType() const override { return getComponentTypeName(); } \
  }

class ImageComponent : public ShapeComponent
{
public:
  static Foundation::Name32 getComponentTypeName()
  {
    static const Foundation::Name32 s_TypeName("Image");
    return s_TypeName;
  }
  Foundation::Name32 getComponentType() const override { return getComponentTypeName(); }

  // The name of the image shown.
  void setImageName(Foundation::Name32 p_Name) { m_ImageName = p_Name; }
  Foundation::Name32 getImageName() const { return m_ImageName; }
  // The image set the image is taken from.
  void setImageSetName(Foundation::Name32 p_Name) { m_ImageSetName = p_Name; }
  Foundation::Name32 getImageSetName() const { return m_ImageSetName; }

private:
  Foundation::Name32 m_ImageName;
  Foundation::Name32 m_ImageSetName;
};
// A panel: a rectangle filled with an image; panels that name none use the default image.
class PanelComponent : public ShapeComponent
{
public:
  static Foundation::Name32 getComponentTypeName()
  {
    static const Foundation::Name32 s_TypeName("Panel");
    return s_TypeName;
  }
  Foundation::Name32 getComponentType() const override { return getComponentTypeName(); }

  // The default image set and image of panels (object ids by name).
  static inline Foundation::Name32 ms_ImageSetName;
  static inline Foundation::Name32 ms_ImageName;
};
// A shape placed in the 3D world (a sheet over a game object).
class SheetComponent : public ShapeComponent
{
public:
  static Foundation::Name32 getComponentTypeName()
  {
    static const Foundation::Name32 s_TypeName("Sheet");
    return s_TypeName;
  }
  Foundation::Name32 getComponentType() const override { return getComponentTypeName(); }

  void setPosition3D(const glm::vec3& p_Position) { m_Position = p_Position; }
  const glm::vec3& getPosition3D() const { return m_Position; }
  void setOrientation3D(const glm::quat& p_Orientation) { m_Orientation = p_Orientation; }
  const glm::quat& getOrientation3D() const { return m_Orientation; }

private:
  glm::vec3 m_Position{0.0f};
  glm::quat m_Orientation{1.0f, 0.0f, 0.0f, 0.0f};
};
class TextComponent : public ShapeComponent
{
public:
  static Foundation::Name32 getComponentTypeName()
  {
    static const Foundation::Name32 s_TypeName("Text");
    return s_TypeName;
  }
  Foundation::Name32 getComponentType() const override { return getComponentTypeName(); }

  // The id of the localised text shown.
  void setTextID(Foundation::Name32 p_Id) { m_TextID = p_Id; }
  Foundation::Name32 getTextID() const { return m_TextID; }
  // A text shown as it is; the flag asks the layout to take it at once.
  void setText(const Foundation::String& p_Text, bool p_UpdateNow)
  {
    m_Text = p_Text;
    (void)p_UpdateNow;
  }
  const Foundation::String& getText() const { return m_Text; }
  // The colour of the text's first render pass.
  void setColorTextPass0(const glm::vec4& p_Color) { m_ColorTextPass0 = p_Color; }
  const glm::vec4& getColorTextPass0() const { return m_ColorTextPass0; }
  // The lines the laid-out text takes (set by the layout; the stand-in lays nothing out).
  int32_t getLineCount() const { return m_LineCount; }
  void setLineCount(int32_t p_Lines) { m_LineCount = p_Lines; }
  // 0: the text keeps its size; 3: it shrinks to fit its box.
  uint8_t getAutoFitMode() const { return m_AutoFitMode; }
  void setAutoFitMode(uint8_t p_Mode) { m_AutoFitMode = p_Mode; }

  // The localised text of a text id: the text registered for it, else the id's own text.
  static Foundation::String getLocalizedStringFromName(Foundation::Name32 p_Id);
  static void setLocalizedString(Foundation::Name32 p_Id, const Foundation::String& p_Text);
  static bool hasLocalizedString(Foundation::Name32 p_Id);
  static void clearLocalizedStrings();

private:
  Foundation::Name32 m_TextID;
  Foundation::String m_Text;
  glm::vec4 m_ColorTextPass0{1.0f};
  int32_t m_LineCount = 0;
  uint8_t m_AutoFitMode = 0u;
};

class Shape : public Core::Object
{
public:
  Shape() = default;
  explicit Shape(Foundation::Name32 p_Name) : Core::Object(p_Name) {}
  // Destroys its components.
  ~Shape() override;

  // Takes ownership of the component.
  void addComponent(ShapeComponent* p_Component);

  void setVisible(bool p_Visible) { m_Visible = p_Visible; }
  bool isVisible() const { return m_Visible; }

  // Opacity ("AlphaValue"). An animation of it is kept as its target and length; the
  // stand-in does not advance it, so the value changes only when set.
  struct AlphaAnimation
  {
    float target = 0.0f;
    float seconds = 0.0f;
    bool running = false;
  };
  void setAlphaValue(float p_Alpha) { m_Alpha = p_Alpha; }
  float getAlphaValue() const { return m_Alpha; }
  void animateAlphaValue(float p_Target, float p_Seconds) { m_AlphaAnimation = {p_Target, p_Seconds, true}; }
  void stopAnimatingAlphaValue() { m_AlphaAnimation.running = false; }
  const AlphaAnimation& getAlphaAnimation() const { return m_AlphaAnimation; }
  // With the parents': alpha multiplies, visibility needs every parent visible.
  float getDerivedAlphaValue() const { return m_Parent != nullptr ? m_Alpha * m_Parent->getDerivedAlphaValue() : m_Alpha; }
  bool getDerivedVisible() const { return m_Visible && (m_Parent == nullptr || m_Parent->getDerivedVisible()); }
  // Rotation in the shape's plane, radians.
  void setRotation(float p_Radians) { m_Rotation = p_Radians; }
  float getRotation() const { return m_Rotation; }

  // Scale per axis ("Scale", a Vector3 that property animation moves); 1 per axis unless set.
  void setScale(const glm::vec3& p_Scale);
  glm::vec3 getScale() const;

  // Child shapes; the parent owns them.
  void addChild(Shape* p_Child);
  uint32_t getChildCount() const { return static_cast<uint32_t>(m_Children.size()); }
  Shape* getChildByIndex(uint32_t p_Index) const { return p_Index < m_Children.size() ? m_Children[p_Index] : nullptr; }
  Shape* getChildShapeByIndex(uint32_t p_Index) const { return getChildByIndex(p_Index); }
  Shape* getChildByName(Foundation::Name32 p_Name) const;

  // The component of that type, or null.
  ShapeComponent* getComponentByName(Foundation::Name32 p_TypeName) const;
  template <typename T>
  T* getComponentByName() const
  {
    return static_cast<T*>(getComponentByName(T::getComponentTypeName()));
  }

private:
  std::vector<ShapeComponent*, Core::STLMemoryAllocator<ShapeComponent*>> m_Components;
  std::vector<Shape*, Core::STLMemoryAllocator<Shape*>> m_Children;
  Shape* m_Parent = nullptr;
  bool m_Visible = true;
  float m_Alpha = 1.0f;
  AlphaAnimation m_AlphaAnimation;
  float m_Rotation = 0.0f;
};
} // namespace Tessel::UI3D
