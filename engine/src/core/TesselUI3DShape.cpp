/*
 * Builds a tree of interface shapes in which a shape owns its children and its components, and
 * places, animates, clones and searches that tree. Screen rectangles are worked out on demand: a
 * shape asks its parent for its rectangle and adds its own size, position, pivot and scale, with
 * pixel parts scaled by the nearest sheet. The 3D transforms are composed through the parents too,
 * but are stored in a world matrix that has to be updated before world rectangles are read. Named
 * properties let animations and data drive a shape and its components. Adding or cloning shapes
 * marks the shared sorting flag dirty.
 */
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUI3DTextPresets.h"
#include "TesselCoreVector4Property.h"

#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCoreStringTable.h"
#include "TesselFoundationGlobals.h"
#include "TesselFoundationJsonUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <glm/common.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace Tessel::Core
{
// "scaleX offsetX scaleY offsetY".
template <>
struct PropertyText<Math2::UVector2>
{
  // All four numbers have to be there: "1 0 1" reads three, so the result is a default UVector2
  // and not a half-filled one. Text after the fourth number is ignored.
  static Math2::UVector2 parse(const String& p_Text)
  {
    Math2::UVector2 value;
    if (std::sscanf(p_Text.c_str(), "%f %f %f %f", &value.scaleX, &value.offsetX, &value.scaleY, &value.offsetY) != 4)
      return Math2::UVector2{};
    return value;
  }
  static String format(const Math2::UVector2& p_Value)
  {
    // A float printed with %g takes at most 12 characters, as in "-1.17549e-38", so four of them
    // with three blanks and the terminator need 52. Six significant digits are kept: 1234567 is
    // written as 1.23457e+06 and does not read back exactly.
    char text[96];
    std::snprintf(text, sizeof(text), "%g %g %g %g", double(p_Value.scaleX), double(p_Value.offsetX),
                  double(p_Value.scaleY), double(p_Value.offsetY));
    return String(text);
  }
};
// Applies the same test as parse, which answers malformed text with a default value; this lets a
// caller tell such text from text that spells the default. The two formats have to change
// together.
template <>
inline bool isValidText<Math2::UVector2>(const String& p_Text)
{
  float values[4];
  return std::sscanf(p_Text.c_str(), "%f %f %f %f", &values[0], &values[1], &values[2], &values[3]) == 4;
}
} // namespace Tessel::Core

// Log lines name the function and line that wrote them.
#define TESSEL_UI_SHAPE_LOG(p_Level, p_Text) \
  Core::LogManager::getDefaultLog()->logMessage(__FILE__, __func__, __LINE__, p_Level, p_Text)

namespace Tessel::UI3D
{
namespace
{
// The property registered in addPropertiesToList and the calls that start, stop and query its
// animation have to use the same name, or they would miss each other.
const Foundation::Name32 kAlphaProperty("AlphaValue");
// Applied by getDrawAlpha to a shape that is not enabled: an alpha of 0.8 is drawn as 0.4.
constexpr float kDisabledAlphaFactor = 0.5f;

template <typename T>
Foundation::String shapeText(T p_Value)
{
  const std::string text = std::to_string(p_Value);
  return Foundation::String(text.c_str());
}


} // namespace

// ---- Texts ----------------------------------------------------------------------------------

Foundation::String TextComponent::getDisplayedText() const
{
  // A text set directly wins over the id. The flag is tested and not the text's length, so a text
  // deliberately set to empty stays empty.
  if (m_HasText || !m_TextID.valid())
    return m_Text;
  // The listener is asked before the string tables and may replace the text; when it returns null
  // the localized string is used.
  if (ms_InputBindingAdjustListener != nullptr)
  {
    if (const char* adjusted = ms_InputBindingAdjustListener->adjustText(Core::ObjectID(m_TextID)))
      return Foundation::String(adjusted);
  }
  return getLocalizedStringFromName(m_TextID);
}

// An estimate from character counts, without glyph metrics: the longest line times the font size
// times 0.55. "AB" above "CDE" at size 20 gives 3 * 20 * 0.55 = 33.
float TextComponent::getTextWidth() const
{
  const Foundation::String text = getDisplayedText();
  size_t widest = 0u;
  size_t line = 0u;
  for (const char c : text)
  {
    if (c == '\n')
    {
      widest = std::max(widest, line);
      line = 0u;
    }
    else if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) // one per UTF-8 character
      ++line;
  }
  // The last line has no line break after it, so it is compared here; without this a text of one
  // line would have width 0.
  widest = std::max(widest, line);
  return static_cast<float>(widest) * m_FontSize * 0.55f;
}

Foundation::String TextComponent::getLocalizedStringFromName(Foundation::Name32 p_Id)
{
  bool found = false;
  return getLocalizedStringFromName(p_Id, found);
}

// Without string tables the id's own name stands in for the text and p_Found is false, so a caller
// has to look at p_Found to tell a translation from a fallback.
Foundation::String TextComponent::getLocalizedStringFromName(Foundation::Name32 p_Id, bool& p_Found)
{
  const Core::StringMultiTable* tables = Core::StringMultiTable::getInstancePtr();
  if (tables == nullptr)
  {
    p_Found = false;
    return p_Id.getString();
  }
  return tables->getString(Core::StringMultiTable::kInterfaceTable, p_Id, p_Found);
}

// p_Text is written only when a text was found, so a default the caller put there survives a
// failed lookup.
bool TextComponent::getLocalizedStringFromID(const Core::ObjectID& p_Id, Foundation::String& p_Text)
{
  if (p_Id.getIndex() == Core::ObjectID::kInvalidIndex || !p_Id.valid())
    return false;
  bool found = false;
  Foundation::String text = getLocalizedStringFromName(p_Id.getName(), found);
  if (found)
    p_Text = std::move(text);
  return found;
}

// The listener works on a local description of the image, and the image's name is read back from
// it after the call. Without a listener the image is returned unchanged.
Foundation::Name32 TextComponent::adjustInlineImage(Foundation::Name32 p_Image, float p_Scale)
{
  if (ms_InputBindingAdjustListener == nullptr)
    return p_Image;
  TextInlineImage image;
  image.image = Core::ObjectID(p_Image);
  image.scale = p_Scale;
  ms_InputBindingAdjustListener->adjustInlineImage(this, m_TextID, image);
  return image.image.getName();
}

Foundation::String TextComponent::getLocalizedString(Foundation::Name32 p_Id, Foundation::Name32 p_Table, bool& p_Found)
{
  const Core::StringMultiTable* tables = Core::StringMultiTable::getInstancePtr();
  if (tables == nullptr)
  {
    p_Found = false;
    return p_Id.getString();
  }
  return tables->getString(p_Table, p_Id, p_Found);
}

bool TextComponent::hasLocalizedString(Foundation::Name32 p_Id)
{
  bool found = false;
  getLocalizedStringFromName(p_Id, found);
  return found;
}

void TextComponent::setLocalizedString(Foundation::Name32 p_Id, const Foundation::String& p_Text)
{
  Core::StringMultiTable::obtain().addStringTable(Core::StringMultiTable::kInterfaceTable)->setString(p_Id, p_Text);
}

// Goes through the pointer, so that clearing does nothing when there are no string tables.
void TextComponent::clearLocalizedStrings()
{
  if (Core::StringMultiTable* tables = Core::StringMultiTable::getInstancePtr())
    tables->clearStrings();
}

int32_t TextComponent::loadStringTable(const Foundation::String& p_Path)
{
  return Core::StringMultiTable::obtain().loadStringTable(Core::StringMultiTable::kInterfaceTable, p_Path);
}

// The name is stored first, so the component already carries it while the preset writes its
// values.
void TextComponent::setTextPreset(Foundation::Name32 p_Preset)
{
  m_Preset = p_Preset;
  TextPresets::apply(*this, p_Preset);
}

// For "en" the path is the data root followed by "strings/en.strings.json". No separator is put
// after the root, so the root has to end with one.
int32_t TextComponent::loadStringTableForLanguage(const Foundation::String& p_Language)
{
  return loadStringTable(Foundation::Globals::getGlobalStringID(Foundation::Globals::kGlobalStringDataRoot) + "strings/" +
                         p_Language + ".strings.json");
}

// ---- Components -----------------------------------------------------------------------------

void ImageComponent::addPropertiesToList(Core::PropertyList& p_List) const
{
  Core::Object::addPropertiesToList(p_List);
  // The property objects are static and shared by all image components; each list entry pairs one
  // with the address of this instance. An entry can therefore be used only while the component
  // lives.
  static Core::GenericPropertyConstRef<ImageComponent, glm::vec4> s_Color(Foundation::Name32(kImageColorProperty),
                                                                         &ImageComponent::setImageColor,
                                                                         &ImageComponent::getImageColor);
  static Core::GenericProperty<ImageComponent, Foundation::Name32> s_Name(Foundation::Name32("ImageName"),
                                                                         &ImageComponent::setImageName,
                                                                         &ImageComponent::getImageName);
  p_List.push_back({&s_Color, reinterpret_cast<uintptr_t>(this)});
  p_List.push_back({&s_Name, reinterpret_cast<uintptr_t>(this)});
}

void PanelComponent::addPropertiesToList(Core::PropertyList& p_List) const
{
  Core::Object::addPropertiesToList(p_List);
  static Core::GenericPropertyConstRef<PanelComponent, glm::vec4> s_Color(Foundation::Name32("PanelColor"),
                                                                         &PanelComponent::setPanelColor,
                                                                         &PanelComponent::getPanelColor);
  p_List.push_back({&s_Color, reinterpret_cast<uintptr_t>(this)});
}

void ImageComponent::resizeToScaledNativeImageSize(float p_Scale)
{
  // An image not drawn yet asks its set for its size.
  if (m_NativeSize.x <= 0.0f || m_NativeSize.y <= 0.0f)
    getImage();
  // If the size is still unknown after asking for the image, the shape keeps the size it has
  // instead of collapsing to zero.
  if (getShape() == nullptr || m_NativeSize.x <= 0.0f || m_NativeSize.y <= 0.0f)
    return;
  // The scale parts are set to 0, so the shape no longer grows with its parent. A native 64 x 32
  // image at scale 1.5 becomes 96 x 48 in offsets.
  getShape()->setSize(Math2::UVector2{0.0f, m_NativeSize.x * p_Scale, 0.0f, m_NativeSize.y * p_Scale});
}

// Takes a share of the range from 0 to 1 as it is: no snapping to the step and no event.
// moveThumbTo does the snapping, and its callers fire the event.
void SliderComponent::setSliderThumbPosition(float p_Position)
{
  m_Thumb = std::clamp(p_Position, 0.0f, 1.0f);
}

// Moves the thumb to a share of the range, snapped to whole steps counted from the minimum, and
// tells whether it really moved. With range 10 and step 3, a position of 0.5 is 1.67 steps, rounds
// to 2 and gives 0.6.
bool SliderComponent::moveThumbTo(float p_Position)
{
  float position = std::clamp(p_Position, 0.0f, 1.0f);
  const float range = m_Max - m_Min;
  if (m_Step > 0.0f && range > 0.0f)
  {
    const float steps = std::round(position * range / m_Step);
    // Rounding can pass the end: range 10 and step 4 at position 1 give 2.5 steps, rounded to 3,
    // which is 1.2 before the clamp.
    position = std::clamp(steps * m_Step / range, 0.0f, 1.0f);
  }
  // At an end of the range the clamped position equals the old one, so the callers fire no event
  // for a press that changes nothing.
  if (position == m_Thumb)
    return false;
  m_Thumb = position;
  return true;
}

void SliderComponent::incrementCurrentValue()
{
  const float range = m_Max - m_Min;
  // A slider with equal ends has nowhere to go, and the share below would divide by zero.
  if (range == 0.0f)
    return;
  // The thumb is kept as a share, so the step is turned into one: step 1 in a range of 4 moves it
  // by 0.25. Without a step a fixed share is used.
  const float share = m_Step > 0.0f ? m_Step / range : kContinuousStepShare;
  // The move comes first in the condition, so the value read for the event is the new one.
  if (moveThumbTo(m_Thumb + share) && getShape() != nullptr)
    getShape()->fireEvent(ShapeManager::kEventSliderValueChanged,
                          new SliderValueChangedEventArgs(getShape(), this, getCurrentValue()));
}

// Mirrors incrementCurrentValue with a negative share; moveThumbTo stops the thumb at 0.
void SliderComponent::decrementCurrentValue()
{
  const float range = m_Max - m_Min;
  if (range == 0.0f)
    return;
  const float share = m_Step > 0.0f ? m_Step / range : kContinuousStepShare;
  if (moveThumbTo(m_Thumb - share) && getShape() != nullptr)
    getShape()->fireEvent(ShapeManager::kEventSliderValueChanged,
                          new SliderValueChangedEventArgs(getShape(), this, getCurrentValue()));
}

// Creates an unattached component that the caller has to hand to a shape or delete. A name not
// listed gives null, so a new component type needs its own case here before it can be added by
// name.
ShapeComponent* createComponentByTypeName(Foundation::Name32 p_TypeName)
{
  if (p_TypeName == ImageComponent::getComponentTypeName())
    return new ImageComponent();
  if (p_TypeName == PanelComponent::getComponentTypeName())
    return new PanelComponent();
  if (p_TypeName == SheetComponent::getComponentTypeName())
    return new SheetComponent();
  if (p_TypeName == TextComponent::getComponentTypeName())
    return new TextComponent();
  if (p_TypeName == ClockworkComponent::getComponentTypeName())
    return new ClockworkComponent();
  if (p_TypeName == SliderComponent::getComponentTypeName())
    return new SliderComponent();
  if (p_TypeName == CheckboxComponent::getComponentTypeName())
    return new CheckboxComponent();
  if (p_TypeName == TextListComponent::getComponentTypeName())
    return new TextListComponent();
  if (p_TypeName == ParticleEffectComponent::getComponentTypeName())
    return new ParticleEffectComponent();
  if (p_TypeName == SlideShowComponent::getComponentTypeName())
    return new SlideShowComponent();
  if (p_TypeName == LineConnectionComponent::getComponentTypeName())
    return new LineConnectionComponent();
  return nullptr;
}

// ---- Shape ----------------------------------------------------------------------------------

Shape::~Shape()
{
  // The shape owns both lists. A dying child does not touch its parent's list, which lets the list
  // be walked here; for the same reason a shape deleted on its own has to be taken out of its
  // parent with removeChild first.
  for (ShapeComponent* component : m_Components)
    delete component;
  for (Shape* child : m_Children)
    delete child;
}

Foundation::Name32 Shape::getTypeName() const
{
  static const Foundation::Name32 s_Type("Shape");
  return s_Type;
}

void Shape::addPropertiesToList(Core::PropertyList& p_List) const
{
  Core::Object::addPropertiesToList(p_List);
  // Bound to setAlphaFromProperty and not to setAlphaValue, because the latter stops the alpha
  // animation: an animation writing through it would end itself at its first step.
  static Core::GenericProperty<Shape, float> s_Alpha(kAlphaProperty, &Shape::setAlphaFromProperty, &Shape::getAlphaValue);
  static Core::GenericPropertyConstRef<Shape, glm::vec3> s_Scale(Foundation::Name32("Scale"), &Shape::setScale,
                                                                  &Shape::getScale);
  static Core::GenericPropertyConstRef<Shape, Math2::UVector2> s_Position(Foundation::Name32("Position"),
                                                                          &Shape::setPosition, &Shape::getPosition);
  static Core::GenericPropertyConstRef<Shape, Math2::UVector2> s_Size(Foundation::Name32("Size"), &Shape::setSize,
                                                                      &Shape::getSize);
  static Core::GenericProperty<Shape, float> s_Rotation(Foundation::Name32("Rotation"), &Shape::setRotationFromProperty,
                                                        &Shape::getRotation);
  static Core::GenericProperty<Shape, float> s_Depth(Foundation::Name32("DepthOffset"), &Shape::setDepthOffset,
                                                     &Shape::getDepthOffset);
  static Core::GenericProperty<Shape, bool> s_Visible(Foundation::Name32("Visible"), &Shape::setVisible, &Shape::getVisible);
  static Core::GenericProperty<Shape, bool> s_Effect(Foundation::Name32("ParticleEffectEnabled"),
                                                     &Shape::setParticleEffectFromProperty,
                                                     &Shape::getParticleEffectFromProperty);
  static Core::GenericPropertyConstRef<Shape, Math2::Radian> s_Clockwork(
      Foundation::Name32("ClockworkAngle"), &Shape::setClockworkAngleFromProperty, &Shape::getClockworkAngleFromProperty);
  // A video is drawn as its frame, the shape's "Panel" component, so its colour is the panel's.
  static Core::GenericPropertyConstRef<Shape, glm::vec4> s_VideoFrameColor(Foundation::Name32("VideoFrameColor"),
                                                                           &Shape::setPanelColorFromProperty,
                                                                           &Shape::getPanelColorFromProperty);
  static Core::GenericPropertyConstRef<Shape, glm::quat> s_Orientation(
      Foundation::Name32("Orientation"), &Shape::setOrientationFromProperty, &Shape::getOrientationFromProperty);
  static Core::GenericProperty<Shape, glm::vec3> s_DerivedPosition(
      Foundation::Name32("DerivedPosition3D"), &Shape::setDerivedPosition3DFromProperty, &Shape::getDerivedPosition3D);
  static Core::GenericProperty<Shape, glm::quat> s_DerivedOrientation(
      Foundation::Name32("DerivedOrientation"), &Shape::setDerivedOrientationFromProperty, &Shape::getDerivedOrientation);
  static Core::GenericProperty<Shape, glm::vec3> s_DerivedScale(Foundation::Name32("DerivedScale"),
                                                                &Shape::setDerivedScaleFromProperty, &Shape::getDerivedScale);
  static Core::GenericProperty<Shape, unsigned char> s_DepthMode(Foundation::Name32("DepthMode"), &Shape::setDepthMode,
                                                                 &Shape::getDepthMode);
  static Core::GenericPropertyConstRef<Shape, glm::vec4> s_ImageColor(Foundation::Name32(ImageComponent::kImageColorProperty),
                                                                      &Shape::setImageColorFromProperty,
                                                                      &Shape::getImageColorFromProperty);
  static Core::GenericPropertyConstRef<Shape, glm::vec4> s_PanelColor(Foundation::Name32("PanelColor"),
                                                                      &Shape::setPanelColorFromProperty,
                                                                      &Shape::getPanelColorFromProperty);
  static Core::GenericProperty<Shape, bool> s_ImageEnabled(Foundation::Name32("ImageEnabled"),
                                                           &Shape::setImageEnabledFromProperty,
                                                           &Shape::getImageEnabledFromProperty);
  static Core::GenericProperty<Shape, bool> s_PanelEnabled(Foundation::Name32("PanelEnabled"),
                                                           &Shape::setPanelEnabledFromProperty,
                                                           &Shape::getPanelEnabledFromProperty);
  static Core::GenericProperty<Shape, bool> s_TextEnabled(Foundation::Name32("TextEnabled"),
                                                          &Shape::setTextEnabledFromProperty,
                                                          &Shape::getTextEnabledFromProperty);
  static Core::GenericProperty<Shape, Foundation::Name32> s_TextPreset(Foundation::Name32("TextDataPresetName"),
                                                                       &Shape::setTextPresetFromProperty,
                                                                       &Shape::getTextPresetFromProperty);
  // Component properties are listed only while the component is there, so a list gathered earlier
  // does not show those of a component added later. The text preset is listed in either case,
  // since the shape itself can hold its value.
  if (getComponentByName<ImageComponent>() != nullptr)
  {
    p_List.push_back({&s_ImageColor, reinterpret_cast<uintptr_t>(this)});
    p_List.push_back({&s_ImageEnabled, reinterpret_cast<uintptr_t>(this)});
  }
  if (getComponentByName<PanelComponent>() != nullptr)
  {
    p_List.push_back({&s_PanelColor, reinterpret_cast<uintptr_t>(this)});
    p_List.push_back({&s_PanelEnabled, reinterpret_cast<uintptr_t>(this)});
  }
  if (getComponentByName<TextComponent>() != nullptr)
    p_List.push_back({&s_TextEnabled, reinterpret_cast<uintptr_t>(this)});
  p_List.push_back({&s_TextPreset, reinterpret_cast<uintptr_t>(this)});
  for (Core::Property* property : {static_cast<Core::Property*>(&s_DerivedPosition),
                                   static_cast<Core::Property*>(&s_DerivedOrientation),
                                   static_cast<Core::Property*>(&s_DerivedScale), static_cast<Core::Property*>(&s_DepthMode)})
    p_List.push_back({property, reinterpret_cast<uintptr_t>(this)});
  // The properties are instances of different templates; the casts to their base give the braced
  // list a single element type.
  for (Core::Property* property : {static_cast<Core::Property*>(&s_Alpha), static_cast<Core::Property*>(&s_Scale),
                                   static_cast<Core::Property*>(&s_Position), static_cast<Core::Property*>(&s_Size),
                                   static_cast<Core::Property*>(&s_Rotation), static_cast<Core::Property*>(&s_Depth),
                                   static_cast<Core::Property*>(&s_Visible), static_cast<Core::Property*>(&s_Effect),
                                   static_cast<Core::Property*>(&s_Clockwork), static_cast<Core::Property*>(&s_Orientation),
                                   static_cast<Core::Property*>(&s_VideoFrameColor)})
    p_List.push_back({property, reinterpret_cast<uintptr_t>(this)});
}

// Like the other setters that forward to a component, this does nothing when the shape lacks the
// component; the matching getter then reports false.
void Shape::setImageEnabledFromProperty(bool p_Enabled)
{
  if (ImageComponent* image = getComponentByName<ImageComponent>())
    image->setImageEnabled(p_Enabled);
}

bool Shape::getImageEnabledFromProperty() const
{
  const ImageComponent* image = getComponentByName<ImageComponent>();
  return image != nullptr && image->isImageEnabled();
}

void Shape::setPanelEnabledFromProperty(bool p_Enabled)
{
  if (PanelComponent* panel = getComponentByName<PanelComponent>())
    panel->setPanelEnabled(p_Enabled);
}

bool Shape::getPanelEnabledFromProperty() const
{
  const PanelComponent* panel = getComponentByName<PanelComponent>();
  return panel != nullptr && panel->isPanelEnabled();
}

void Shape::setTextEnabledFromProperty(bool p_Enabled)
{
  if (TextComponent* text = getComponentByName<TextComponent>())
    text->setTextEnabled(p_Enabled);
}

bool Shape::getTextEnabledFromProperty() const
{
  const TextComponent* text = getComponentByName<TextComponent>();
  return text != nullptr && text->isTextEnabled();
}

// Without a text component the preset is kept in the shape, so that getTextPresetFromProperty
// still reads back what was written.
void Shape::setTextPresetFromProperty(Foundation::Name32 p_Preset)
{
  if (TextComponent* text = getComponentByName<TextComponent>())
    text->setTextDataPresetName(p_Preset);
  else
    m_TextPresetWithoutText = p_Preset;
}

Foundation::Name32 Shape::getTextPresetFromProperty() const
{
  const TextComponent* text = getComponentByName<TextComponent>();
  return text != nullptr ? text->getTextPreset() : m_TextPresetWithoutText;
}

void Shape::setParticleEffectFromProperty(bool p_Enabled)
{
  if (ParticleEffectComponent* effect = getComponentByName<ParticleEffectComponent>())
    effect->setParticleEffectEnabled(p_Enabled);
}

bool Shape::getParticleEffectFromProperty() const
{
  const ParticleEffectComponent* effect = getComponentByName<ParticleEffectComponent>();
  return effect != nullptr && effect->isParticleEffectEnabled();
}

void Shape::setClockworkAngleFromProperty(const Math2::Radian& p_Angle)
{
  if (ClockworkComponent* clockwork = getComponentByName<ClockworkComponent>())
    clockwork->setClockworkAngle(p_Angle.valueRadians());
}

// The property hands out a reference, but the angle has to be built from the clockwork's float, so
// it is kept in a member. The next call on this shape overwrites it; copy the value to keep it.
const Math2::Radian& Shape::getClockworkAngleFromProperty() const
{
  const ClockworkComponent* clockwork = getComponentByName<ClockworkComponent>();
  m_ClockworkAngleRead = Math2::Radian(clockwork != nullptr ? clockwork->getClockworkAngle() : 0.0f);
  return m_ClockworkAngleRead;
}

void Shape::setImageColorFromProperty(const glm::vec4& p_Color)
{
  if (ImageComponent* image = getComponentByName<ImageComponent>())
    image->setImageColor(p_Color);
}

const glm::vec4& Shape::getImageColorFromProperty() const
{
  // Static because a reference to it is returned: a local colour would be gone when the caller
  // reads it. White stands for a shape without an image.
  static const glm::vec4 s_White(1.0f);
  const ImageComponent* image = getComponentByName<ImageComponent>();
  return image != nullptr ? image->getImageColor() : s_White;
}

void Shape::setPanelColorFromProperty(const glm::vec4& p_Color)
{
  if (PanelComponent* panel = getComponentByName<PanelComponent>())
    panel->setPanelColor(p_Color);
}

const glm::vec4& Shape::getPanelColorFromProperty() const
{
  static const glm::vec4 s_White(1.0f);
  const PanelComponent* panel = getComponentByName<PanelComponent>();
  return panel != nullptr ? panel->getPanelColor() : s_White;
}

// Takes the turn about z out of the quaternion and writes m_Rotation alone; setOrientation also
// writes m_Orientation3D. A quarter turn has z = w = 0.707, so atan2 gives 45 degrees and the
// doubling gives 90.
void Shape::setOrientationFromProperty(const glm::quat& p_Orientation)
{
  // A zero quaternion cannot be normalised, since that divides by its length; it counts as no
  // rotation.
  const glm::quat unit = glm::length(p_Orientation) > 0.0f ? glm::normalize(p_Orientation) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  m_Rotation = 2.0f * std::atan2(unit.z, unit.w);
}

// Keeps the two forms of the rotation in step: m_Orientation3D for the derived transforms and
// m_Rotation as the turn about z. Code that writes m_Orientation3D directly would leave m_Rotation
// behind.
void Shape::setOrientation(const glm::quat& p_Orientation)
{
  m_Orientation3D = glm::length(p_Orientation) > 0.0f ? glm::normalize(p_Orientation) : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  m_Rotation = 2.0f * std::atan2(m_Orientation3D.z, m_Orientation3D.w);
}

// The angles are in radians about x, y and z. Reading them back with getRotationAngles can give
// other numbers for the same orientation, because only the quaternion is stored.
void Shape::setRotation(const glm::vec3& p_Angles) { setOrientation(glm::quat(p_Angles)); }

glm::vec3 Shape::getRotationAngles() const { return glm::eulerAngles(m_Orientation3D); }

const glm::quat& Shape::getOrientationFromProperty() const
{
  m_OrientationRead = glm::angleAxis(m_Rotation, glm::vec3(0.0f, 0.0f, 1.0f));
  return m_OrientationRead;
}

glm::vec2 SheetComponent::getPixelScale(const glm::vec2& p_ScreenSize) const
{
  // Written as "not greater than zero" so that a NaN resolution is turned away as well as zero and
  // negative ones; each would spoil the division below.
  if (m_ScaleType != 1u || m_ScaleMode == 0u || !(m_NativeResolution.x > 0.0f) || !(m_NativeResolution.y > 0.0f))
    return glm::vec2(1.0f);
  const glm::vec2 ratio = p_ScreenSize / m_NativeResolution;
  // Mode 2 takes the smaller ratio for both axes, which keeps proportions: a 1920 x 1080 layout on
  // 2560 x 1080 has ratios 1.33 and 1 and is scaled by 1. The remaining modes stretch each axis by
  // its own ratio.
  if (m_ScaleMode == 2u)
    return glm::vec2(std::min(ratio.x, ratio.y));
  return ratio;
}

void Shape::setAlphaValue(float p_Alpha)
{
  // Stopped before the value is set, or a running animation would overwrite it at its next step.
  stopAnimatingProperty(kAlphaProperty);
  m_Alpha = p_Alpha;
}

void Shape::animateAlphaValue(float p_Target, float p_Seconds)
{
  m_AlphaAnimation = {p_Target, p_Seconds, true};
  animate(kAlphaProperty, p_Target, p_Seconds, Core::Interpolator::IM_Linear);
}

void Shape::stopAnimatingAlphaValue()
{
  stopAnimatingProperty(kAlphaProperty);
}

Shape::AlphaAnimation Shape::getAlphaAnimation() const
{
  // The stored record keeps target and duration, but its running flag is not updated when the
  // animation ends or is stopped, so the flag is replaced with the actual state.
  AlphaAnimation animation = m_AlphaAnimation;
  animation.running = isPropertyAnimated(kAlphaProperty);
  return animation;
}

float Shape::getDrawAlpha() const
{
  if (!getDerivedVisible())
    return 0.0f;
  // Clamped before the factor for disabled shapes is applied: a derived alpha of 1.5 on a disabled
  // shape draws at 0.5, not 0.75.
  const float alpha = std::clamp(getDerivedAlphaValue(), 0.0f, 1.0f);
  return getDerivedEnabled() ? alpha : alpha * kDisabledAlphaFactor;
}

// The search starts at the shape itself, so a shape with a sheet component is its own sheet. Null
// means that no shape up to the root has one.
Shape* Shape::getSheet() const
{
  for (const Shape* shape = this; shape != nullptr; shape = shape->m_Parent)
  {
    if (shape->getComponentByName<SheetComponent>() != nullptr)
      return const_cast<Shape*>(shape);
  }
  return nullptr;
}

bool Shape::isOutOfView() const
{
  // A shape tied to a game object or placed in the world counts as out of view until
  // m_AttachedInView is set. Parents are not asked here; findShapeAt gets that effect by not going
  // below a shape that is out of view.
  if ((m_ParentGameObjectName.valid() || m_WorldPlaced) && !m_AttachedInView)
    return true;
  const SheetComponent* sheet = getComponentByName<SheetComponent>();
  return sheet != nullptr && !sheet->isAnchorInView();
}

glm::vec2 Shape::getPixelScale(const glm::vec2& p_ScreenSize) const
{
  // Pixel parts follow the layout of the sheet the shape belongs to (its nearest sheet).
  // A shape placed in the world, and what it holds, is seen smaller with distance.
  glm::vec2 pixels(1.0f);
  float world = 1.0f;
  for (const Shape* shape = this; shape != nullptr; shape = shape->m_Parent)
  {
    if (const SheetComponent* sheet = shape->getComponentByName<SheetComponent>())
    {
      pixels = sheet->getPixelScale(p_ScreenSize);
      break;
    }
    // Factors multiply from the shape up to, but not including, its sheet, as the loop ends before
    // the sheet's own factor. Two levels of 0.5 below a sheet with pixel scale 2 give 2 * 0.25 =
    // 0.5. Without a sheet every ancestor counts.
    world *= shape->m_WorldPixelScale;
  }
  return pixels * world;
}

ScreenRect Shape::getScreenRect(const glm::vec2& p_ScreenSize) const
{
  glm::vec2 pivot;
  return placeOnScreen(p_ScreenSize, pivot);
}

glm::vec2 Shape::getScreenPivot(const glm::vec2& p_ScreenSize) const
{
  glm::vec2 pivot;
  placeOnScreen(p_ScreenSize, pivot);
  return pivot;
}

// Computes the rectangle and the pivot together, so getScreenRect and getScreenPivot cannot
// disagree. It recurses to the root at every call and stores nothing, so the result follows any
// change above at once, at a cost that grows with depth. m_Rotation is not applied: the rectangle
// stays aligned to the axes.
ScreenRect Shape::placeOnScreen(const glm::vec2& p_ScreenSize, glm::vec2& p_Pivot) const
{
  ScreenRect parent{glm::vec2(0.0f), p_ScreenSize};
  if (m_Parent != nullptr)
    parent = m_Parent->getScreenRect(p_ScreenSize);
  const glm::vec2 parentSize = parent.size();
  const glm::vec2 pixels = getPixelScale(p_ScreenSize);
  // A share of the parent plus scaled pixels: scaleX 0.5 and offsetX 20 in a parent 800 wide with
  // pixel scale 1.5 give 400 + 30 = 430.
  const glm::vec2 size(m_Size.scaleX * parentSize.x + m_Size.offsetX * pixels.x,
                       m_Size.scaleY * parentSize.y + m_Size.offsetY * pixels.y);
  // y upward in the shape's terms, downward on the screen; measured from the parent's child
  // anchor, placing the shape's pivot.
  const glm::vec2 anchor = m_Parent != nullptr ? glm::mix(parent.min, parent.max, m_Parent->m_ChildAnchor) : parent.center();
  const glm::vec2 pivot = anchor +
                          glm::vec2(m_Position.scaleX * parentSize.x + m_Position.offsetX * pixels.x,
                                    -(m_Position.scaleY * parentSize.y + m_Position.offsetY * pixels.y)) +
                          m_AnchorOffset;
  p_Pivot = pivot;
  // The vertical alignment counts downward on the screen: 0 puts the pivot on the top edge, 0.5 in
  // the centre and 1 on the bottom edge.
  const glm::vec2 centre(pivot.x, pivot.y + size.y * (0.5f - m_PivotAlignment.y));
  // The x scale shortens the shape from its left edge (bars); the y scale works about the centre.
  const float left = pivot.x - size.x * m_PivotAlignment.x;
  // The left edge is taken from the unscaled width, so it stays put as a bar shrinks. Width 200,
  // alignment 0.5 and a pivot at 300 give a left edge of 200; at x scale 0.25 the bar ends at 250.
  const float halfHeight = size.y * m_Scale.y * 0.5f;
  ScreenRect rect{glm::vec2(left, centre.y - halfHeight), glm::vec2(left + size.x * m_Scale.x, centre.y + halfHeight)};
  // Negative sizes (a scale below zero) still give an ordered rectangle.
  return ScreenRect{glm::min(rect.min, rect.max), glm::max(rect.min, rect.max)};
}

void Shape::addChild(Shape* p_Child)
{
  // Null and the shape itself are ignored. An ancestor of this shape must not be passed either,
  // since walks up the parents end only at a shape without one.
  if (p_Child == nullptr || p_Child == this)
    return;
  // Taken out of its old parent first: a child in two lists would be deleted twice. Adding it to
  // the same parent again moves it to the end, so it is drawn over siblings of equal depth.
  if (p_Child->m_Parent != nullptr)
    p_Child->m_Parent->removeChild(p_Child);
  p_Child->m_Parent = this;
  m_Children.push_back(p_Child);
  ms_ShapeDataSortingDirty = true;
}

// The copy becomes a sibling of the original, through the shape manager when there is one. The
// copy of a root gets no parent and is left to the caller.
Shape* Shape::clone(Foundation::Name32 p_Name) const
{
  Shape* copy = copySubtree(p_Name);
  if (m_Parent != nullptr)
  {
    if (ShapeManager* shapes = ShapeManager::getInstancePtr())
      shapes->addChildShape(m_Parent, copy);
    else
      m_Parent->addChild(copy);
  }
  ms_ShapeDataSortingDirty = true;
  return copy;
}

// Makes a detached copy of the shape and all below it. Only the top gets the new name; descendants
// keep theirs, so a search by name across both trees can meet duplicates. Fields are copied one by
// one, so a new member reaches copies only if a line is added here.
Shape* Shape::copySubtree(Foundation::Name32 p_Name) const
{
  auto* copy = new Shape(p_Name);
  copy->setMuted(getMuted());
  copy->setLogFiredEvents(getLogFiredEvents());
  for (uint32_t i = 0u; i < getDynamicValueCount(); ++i)
    copy->addDynamicValue(getDynamicValueName(i), getAny(getDynamicValueName(i)));
  // Components are cloned and not shared, because each shape deletes its own.
  for (const ShapeComponent* component : m_Components)
    copy->addComponent(component->cloneComponent());
  copy->m_LogicalName = m_LogicalName;
  copy->m_ParentGameObjectName = m_ParentGameObjectName;
  copy->m_Visible = m_Visible;
  copy->m_Internal = m_Internal;
  copy->m_InputReceptionMode = m_InputReceptionMode;
  copy->m_EnabledState = m_EnabledState;
  copy->m_Alpha = m_Alpha;
  // The original's animation moves the original only.
  copy->m_AlphaAnimation = {m_AlphaAnimation.target, m_AlphaAnimation.seconds, false};
  copy->m_Rotation = m_Rotation;
  copy->m_Orientation3D = m_Orientation3D;
  copy->m_DepthOffset = m_DepthOffset;
  copy->m_Size = m_Size;
  copy->m_Position = m_Position;
  copy->m_Scale = m_Scale;
  copy->m_ChildAnchor = m_ChildAnchor;
  copy->m_PivotAlignment = m_PivotAlignment;
  copy->m_AlphaInherited = m_AlphaInherited;
  copy->m_AnchorOffset = m_AnchorOffset;
  copy->m_AttachedInView = m_AttachedInView;
  copy->m_UserData = m_UserData;
  copy->m_Position3D = m_Position3D;
  copy->m_WorldMatrix = m_WorldMatrix;
  copy->m_RenderPriority = m_RenderPriority;
  copy->m_DepthMode = m_DepthMode;
  for (const Shape* child : m_Children)
    copy->addChild(child->copySubtree(child->getName()));
  return copy;
}

// With a manager the work is left to its index fix-up. Without one there are no indices to put
// right, so the flag is just cleared.
void Shape::resortShapeData()
{
  if (ShapeManager* shapes = ShapeManager::getInstancePtr())
    shapes->fixupShapeManagerIndices();
  else
    ms_ShapeDataSortingDirty = false;
}

// Detaches without deleting, so the caller becomes responsible for the child. The pointer is
// looked up before it is used: null or a shape that is not a direct child gives false.
bool Shape::removeChild(Shape* p_Child)
{
  auto found = std::find(m_Children.begin(), m_Children.end(), p_Child);
  if (found == m_Children.end())
    return false;
  m_Children.erase(found);
  p_Child->m_Parent = nullptr;
  return true;
}

Shape* Shape::getChildByName(Foundation::Name32 p_Name) const
{
  for (Shape* child : m_Children)
  {
    if (child->getName() == p_Name)
      return child;
  }
  return nullptr;
}

// Searches depth first, below this shape and not including it. A match deep under the first child
// is found before a direct child that comes later; getChildByName looks at direct children only.
Shape* Shape::findChildByName(Foundation::Name32 p_Name) const
{
  for (Shape* child : m_Children)
  {
    if (child->getName() == p_Name)
      return child;
    if (Shape* found = child->findChildByName(p_Name))
      return found;
  }
  return nullptr;
}

// The first direct child wins. Clones keep the logical name of their original, so several siblings
// can share one.
Shape* Shape::getChildShapeByLogicalName(Foundation::Name32 p_Name) const
{
  for (Shape* child : m_Children)
  {
    if (child->m_LogicalName == p_Name)
      return child;
  }
  return nullptr;
}

// The shape takes over the component and deletes it at its own end, so a component must not be
// given to two shapes. Types are not checked here: a second one of the same type is stored, but
// lookups by type return the first.
void Shape::addComponent(ShapeComponent* p_Component)
{
  if (p_Component == nullptr)
    return;
  p_Component->m_Shape = this;
  m_Components.push_back(p_Component);
}

// Asking again for a type the shape already has returns the present component, so that callers can
// use this as "get or create". An unknown type returns null and adds nothing.
ShapeComponent* Shape::addComponent(Foundation::Name32 p_TypeName)
{
  if (ShapeComponent* present = getComponentByName(p_TypeName))
    return present;
  ShapeComponent* component = createComponentByTypeName(p_TypeName);
  addComponent(component);
  return component;
}

ShapeComponent* Shape::getComponentByName(Foundation::Name32 p_TypeName) const
{
  for (ShapeComponent* component : m_Components)
  {
    if (component->getComponentType() == p_TypeName)
      return component;
  }
  return nullptr;
}

// Sorts a copy, leaving the stored order alone. The sort is stable so that shapes of equal depth
// keep the order in which they were added; otherwise overlapping ones could swap places.
std::vector<Shape*> Shape::getChildrenInDrawOrder() const
{
  std::vector<Shape*> children(m_Children.begin(), m_Children.end());
  std::stable_sort(children.begin(), children.end(),
                   [](const Shape* p_A, const Shape* p_B) { return p_A->m_DepthOffset < p_B->m_DepthOffset; });
  return children;
}

Shape* Shape::findShapeAt(const glm::vec2& p_Point, const glm::vec2& p_ScreenSize)
{
  // Each of these conditions shuts out the whole subtree, not just this shape.
  if (!m_Visible || m_EnabledState == 0u || m_InputReceptionMode == 0u || isOutOfView())
    return nullptr;
  // The front-most first: children drawn last are on top of those before and of this shape.
  const std::vector<Shape*> children = getChildrenInDrawOrder();
  // Children are tried before this shape's own rectangle is tested, so a child that sticks out of
  // its parent can still be hit.
  for (auto child = children.rbegin(); child != children.rend(); ++child)
  {
    if (Shape* found = (*child)->findShapeAt(p_Point, p_ScreenSize))
      return found;
  }
  // Layout shapes (no component, or only the "Sheet" that lays out a sheet on the screen: its
  // root covers the screen and would hide every sheet drawn before it; a world-anchored sheet is
  // a marker in the world and is hit), internal ones and those drawn fully transparent (their
  // own alpha, or a parent's they inherit, at 0: a panel faded out) let the cursor through to
  // what is behind.
  const SheetComponent* sheet = m_Components.size() == 1u ? getComponentByName<SheetComponent>() : nullptr;
  const bool layoutOnly = m_Components.empty() || (sheet != nullptr && !sheet->isWorldAnchored());
  if (m_Internal || getDerivedAlphaValue() <= 0.0f || layoutOnly)
    return nullptr;
  return getScreenRect(p_ScreenSize).contains(p_Point) ? this : nullptr;
}

namespace
{
// A hidden shape, or a disabled one when only enabled ones are wanted, is skipped with everything
// below it. An internal shape is not a candidate itself, but its children can be.
void collectCandidates(Shape* p_Shape, bool p_OnlyEnabled, std::vector<Shape*>& p_Out)
{
  for (uint32_t i = 0u; i < p_Shape->getChildCount(); ++i)
  {
    Shape* child = p_Shape->getChildByIndex(i);
    if (!child->isVisible() || (p_OnlyEnabled && child->getEnabledState() == 0u))
      continue;
    if (!child->isInternal())
      p_Out.push_back(child);
    collectCandidates(child, p_OnlyEnabled, p_Out);
  }
}
} // namespace

// Picks the shape with the lowest score, distance plus p_AngleWeight times the angle off the axis
// in radians. With weight 100, a shape 120 pixels straight ahead scores 120 and beats one 100
// pixels away at 0.5 radians, which scores 150. *p_Score is left untouched when nothing matches.
Shape* Shape::findBestShapeMatchInCardinalDirection(Shape* p_From, Direction p_Direction, const glm::vec2& p_Cursor,
                                                    const glm::vec2& p_ScreenSize, float p_Cone, bool p_OnlyEnabled,
                                                    float p_MinDistance, float p_AngleWeight, Shape* p_Container,
                                                    float* p_Score)
{
  if (p_Container == nullptr)
    return nullptr;
  // Up, right, down and left on a screen whose y grows downward, indexed by the direction's value,
  // so the order has to follow the enum. The mask keeps the index inside the table.
  static const glm::vec2 kAxes[4] = {{0.0f, -1.0f}, {1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}};
  const glm::vec2 axis = kAxes[static_cast<uint8_t>(p_Direction) & 3u];
  const glm::vec2 start = p_From != nullptr ? p_From->getScreenPosition(p_ScreenSize) : p_Cursor;
  std::vector<Shape*> candidates;
  collectCandidates(p_Container, p_OnlyEnabled, candidates);
  Shape* best = nullptr;
  float bestScore = 0.0f;
  for (Shape* candidate : candidates)
  {
    // The collection tests each shape's own state from the container downward; the derived state
    // is tested here as well.
    if (candidate == p_From || (p_OnlyEnabled && !candidate->getDerivedEnabled()))
      continue;
    const glm::vec2 offset = candidate->getScreenPosition(p_ScreenSize) - start;
    const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
    // A shape at the same point has no direction, and the division below needs a distance above
    // zero.
    if (distance <= 0.0f || distance < p_MinDistance)
      continue;
    // Rounding can push the quotient slightly past 1, for which acos would return NaN.
    const float cosine = std::clamp((offset.x * axis.x + offset.y * axis.y) / distance, -1.0f, 1.0f);
    const float angle = std::acos(cosine);
    // p_Cone is the full opening in radians, so half of it lies on each side of the axis: pi / 2
    // accepts up to 45 degrees either way.
    if (angle > p_Cone * 0.5f)
      continue;
    const float score = distance + p_AngleWeight * angle;
    // Strictly less, so that of two equal scores the shape collected first is kept.
    if (best == nullptr || score < bestScore)
    {
      best = candidate;
      bestScore = score;
    }
  }
  if (p_Score != nullptr && best != nullptr)
    *p_Score = bestScore;
  return best;
}
} // namespace Tessel::UI3D

namespace Tessel::UI3D
{
// The local position is scaled, turned and then moved by the parent's derived values. With a
// parent at x = 10, scale 2 and no turn, a child at x = 1 ends at x = 12.
glm::vec3 Shape::getDerivedPosition3D() const
{
  if (m_Parent == nullptr)
    return m_Position3D;
  return m_Parent->getDerivedPosition3D() + m_Parent->getDerivedOrientation() * (m_Parent->getDerivedScale() * m_Position3D);
}

// The parent's turn stands on the left, so the child's is applied within the parent's frame;
// quaternion products depend on the order.
glm::quat Shape::getDerivedOrientation() const
{
  return m_Parent != nullptr ? m_Parent->getDerivedOrientation() * m_Orientation3D : m_Orientation3D;
}

glm::vec3 Shape::getDerivedScale() const { return m_Parent != nullptr ? m_Parent->getDerivedScale() * m_Scale : m_Scale; }

void Shape::setDerivedPosition3D(const glm::vec3& p_Position)
{
  if (m_Parent == nullptr)
  {
    m_Position3D = p_Position;
    return;
  }
  const glm::vec3 scale = m_Parent->getDerivedScale();
  // Undoes getDerivedPosition3D in reverse order: first the move, then the turn, then the scale in
  // the loop below. In a parent at x = 10 with scale 2, a target of x = 12 becomes 2 and then 1.
  const glm::vec3 local = glm::inverse(m_Parent->getDerivedOrientation()) * (p_Position - m_Parent->getDerivedPosition3D());
  // A parent flattened to nothing on an axis keeps the child's place on that axis.
  for (int axis = 0; axis < 3; ++axis)
    m_Position3D[axis] = scale[axis] != 0.0f ? local[axis] / scale[axis] : m_Position3D[axis];
}

void Shape::setDerivedOrientation(const glm::quat& p_Orientation)
{
  // Goes through setOrientation so that the result is normalised and m_Rotation follows.
  setOrientation(m_Parent != nullptr ? glm::inverse(m_Parent->getDerivedOrientation()) * p_Orientation : p_Orientation);
}

// Divides out the parent's scale per axis: a wanted 3 under a parent of 2 stores 1.5. Where the
// parent is 0 no local scale could give the wanted one, so the old value stays.
void Shape::setDerivedScale(const glm::vec3& p_Scale)
{
  const glm::vec3 parent = m_Parent != nullptr ? m_Parent->getDerivedScale() : glm::vec3(1.0f);
  for (int axis = 0; axis < 3; ++axis)
    m_Scale[axis] = parent[axis] != 0.0f ? p_Scale[axis] / parent[axis] : m_Scale[axis];
}

void Shape::updateWorldMatrixAndUpdateChildTransforms()
{
  // Read from right to left: scale, then turn, then move. The derived values come from the local
  // fields of the parents and not from their matrices, so the update can start at any shape, but
  // it has to run again after a local value changes above or in the subtree.
  m_WorldMatrix = glm::translate(glm::mat4(1.0f), getDerivedPosition3D()) * glm::mat4_cast(getDerivedOrientation()) *
                  glm::scale(glm::mat4(1.0f), getDerivedScale());
  ++m_WorldMatrixUpdates;
  for (Shape* child : m_Children)
    child->updateWorldMatrixAndUpdateChildTransforms();
}

Shape::WorldRectangle Shape::getRectangleWorldSpace() const
{
  // Uses the offset parts of the size alone; shares of a parent do not count here. A size of 4 x 2
  // gives the corners (-2, -1) and (2, 1) about the shape's origin, carried into the world by the
  // stored matrix, which has to be up to date.
  const glm::vec2 half(m_Size.offsetX * 0.5f, m_Size.offsetY * 0.5f);
  WorldRectangle rectangle;
  rectangle.first = glm::vec3(m_WorldMatrix * glm::vec4(-half.x, -half.y, 0.0f, 1.0f));
  rectangle.second = glm::vec3(m_WorldMatrix * glm::vec4(half.x, half.y, 0.0f, 1.0f));
  return rectangle;
}

// Appends to the list, keeping what is already in it, as collectDescendants does.
void Shape::collectChildren(std::vector<Shape*>& p_Shapes) const
{
  p_Shapes.insert(p_Shapes.end(), m_Children.begin(), m_Children.end());
}

void Shape::collectDescendants(std::vector<Shape*>& p_Shapes) const
{
  // Each child is followed by its own descendants before the next sibling, so a parent comes
  // before what it holds.
  for (Shape* child : m_Children)
  {
    p_Shapes.push_back(child);
    child->collectDescendants(p_Shapes);
  }
}

void Shape::getChildShapes(ChildShapeIndices& p_Indices) const
{
  for (const Shape* child : m_Children)
  {
    // A child without an index in the shape manager has nothing to report and is left out, so the
    // list can be shorter than the child count.
    if (child->m_ShapeManagerIndex == kNoShapeIndex)
      continue;
    // The list has a fixed capacity. When it is full and the assertion lets the program go on, the
    // remaining children are dropped instead of being pushed past its end.
    if (!TESSEL_FATAL_ASSERT(!p_Indices.full(), "the child index list is full"))
      return;
    p_Indices.push_back(child->m_ShapeManagerIndex);
  }
}
} // namespace Tessel::UI3D
