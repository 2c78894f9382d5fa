#include "TesselUI3DSheetReader.h"

#include "TesselFoundationJsonParse.h"
#include "TesselFoundationJsonUtil.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

namespace Tessel::UI3D
{
namespace
{
using Foundation::String;
using Json = rapidjson::Value;

// Nested deeper than this, a file is refused rather than recursed through.
constexpr uint32_t kMaxDepth = 64u;

// A number of the sheet is stored as a float: a larger magnitude would become infinity.
constexpr double kFloatLimit = double(std::numeric_limits<float>::max());

// A range one value of the sheet must lie in, and its text for the refusal.
struct Range
{
  float low;
  float high;
  const char* text;
};
constexpr Range kAnyFloat{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), nullptr};
constexpr Range kCoordinateRange{-SheetReader::kMaxCoordinate, SheetReader::kMaxCoordinate, "[-100000, 100000]"};
constexpr Range kScaleRange{0.0f, SheetReader::kMaxScale, "[0, 1000]"};
constexpr Range kFractionRange{0.0f, 1.0f, "[0, 1]"};

template <typename T>
Foundation::String sheetText(T p_Value)
{
  const std::string text = std::to_string(p_Value);
  return Foundation::String(text.c_str());
}


struct Fault
{
  String path;
  String message;
};

struct Context
{
  Fault fault;
  bool failed = false;

  void fail(const String& p_Path, const String& p_Message)
  {
    if (failed)
      return;
    failed = true;
    fault = {p_Path.empty() ? String("/") : p_Path, p_Message};
  }
};

bool parseName(const char* p_Text, Foundation::Name32& p_Name)
{
  const size_t length = std::strlen(p_Text);
  if (length == 0u)
    return false;
  if (length >= 2u && p_Text[0] == '0' && (p_Text[1] == 'x' || p_Text[1] == 'X'))
  {
    if (length != 10u)
      return false;
    char* end = nullptr;
    const unsigned long hash = std::strtoul(p_Text + 2, &end, 16);
    if (end != p_Text + 10)
      return false;
    p_Name = Foundation::Name32(static_cast<uint32_t>(hash));
    return true;
  }
  p_Name = Foundation::Name32(p_Text);
  return true;
}

bool readName(Context& p_Context, const Json& p_Object, const char* p_Key, const String& p_Path, Foundation::Name32& p_Out)
{
  auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd())
    return true;
  if (!member->value.IsString() || !parseName(member->value.GetString(), p_Out))
  {
    p_Context.fail(p_Path + "/" + p_Key, "a name must be a non-empty text (or \"0x\" and eight hexadecimal digits)");
    return false;
  }
  return true;
}

// A finite number that a float holds, inside p_Range, goes to p_Out; else the refusal's text.
// The caller names the value's path only for a refusal: a sheet holds thousands of numbers.
String numberFault(const Json& p_Value, const Range& p_Range, float& p_Out)
{
  if (!p_Value.IsNumber() || !std::isfinite(p_Value.GetDouble()) || std::fabs(p_Value.GetDouble()) > kFloatLimit)
    return "must be a finite number";
  const float value = p_Value.GetFloat();
  if (value < p_Range.low || value > p_Range.high)
    return String("must lie in ") + p_Range.text;
  p_Out = value;
  return String();
}

bool readFloats(Context& p_Context, const Json& p_Object, const char* p_Key, const String& p_Path, float* p_Out,
                uint32_t p_Count, const Range& p_Range = kAnyFloat)
{
  auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd())
    return true;
  const Json& value = member->value;
  if (!value.IsArray() || value.Size() != p_Count)
  {
    p_Context.fail(p_Path + "/" + p_Key, "must be an array of " + sheetText(p_Count) + " numbers");
    return false;
  }
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    const String fault = numberFault(value[i], p_Range, p_Out[i]);
    if (!fault.empty())
    {
      p_Context.fail(p_Path + "/" + p_Key + "/" + sheetText(i), fault);
      return false;
    }
  }
  return true;
}

bool readFloat(Context& p_Context, const Json& p_Object, const char* p_Key, const String& p_Path, float& p_Out,
               const Range& p_Range = kAnyFloat)
{
  auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd())
    return true;
  const String fault = numberFault(member->value, p_Range, p_Out);
  if (fault.empty())
    return true;
  p_Context.fail(p_Path + "/" + p_Key, fault);
  return false;
}

bool readBool(Context& p_Context, const Json& p_Object, const char* p_Key, const String& p_Path, bool& p_Out)
{
  auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd())
    return true;
  if (!member->value.IsBool())
  {
    p_Context.fail(p_Path + "/" + p_Key, "must be true or false");
    return false;
  }
  p_Out = member->value.GetBool();
  return true;
}

bool readUnsigned(Context& p_Context, const Json& p_Object, const char* p_Key, const String& p_Path, uint32_t p_Max,
                  uint32_t& p_Out)
{
  auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd())
    return true;
  if (!member->value.IsUint() || member->value.GetUint() > p_Max)
  {
    p_Context.fail(p_Path + "/" + p_Key, "must be a whole number from 0 to " + sheetText(p_Max));
    return false;
  }
  p_Out = member->value.GetUint();
  return true;
}

bool readText(Context& p_Context, const Json& p_Object, const char* p_Key, const String& p_Path, String& p_Out)
{
  auto member = p_Object.FindMember(p_Key);
  if (member == p_Object.MemberEnd())
    return true;
  if (!member->value.IsString())
  {
    p_Context.fail(p_Path + "/" + p_Key, "must be a text");
    return false;
  }
  p_Out = String(member->value.GetString(), member->value.GetStringLength());
  return true;
}

bool readColor(Context& p_Context, const Json& p_Object, const String& p_Path, glm::vec4& p_Color)
{
  float color[4] = {p_Color.r, p_Color.g, p_Color.b, p_Color.a};
  if (!readFloats(p_Context, p_Object, "color", p_Path, color, 4u))
    return false;
  p_Color = glm::vec4(color[0], color[1], color[2], color[3]);
  return true;
}

ShapeComponent* readComponent(Context& p_Context, const Json& p_Json, const String& p_Path)
{
  if (!p_Json.IsObject())
  {
    p_Context.fail(p_Path, "a component must be an object");
    return nullptr;
  }
  auto type = p_Json.FindMember("type");
  if (type == p_Json.MemberEnd() || !type->value.IsString())
  {
    p_Context.fail(p_Path + "/type", "a component needs a type text");
    return nullptr;
  }
  const String typeText(type->value.GetString());
  std::unique_ptr<ShapeComponent> component(createComponentByTypeName(Foundation::Name32(typeText.c_str())));
  if (!component)
  {
    p_Context.fail(p_Path + "/type", "unknown component type '" + typeText + "'");
    return nullptr;
  }
  bool ok = true;
  if (auto* panel = dynamic_cast<PanelComponent*>(component.get()))
  {
    glm::vec4 color = panel->getPanelColor();
    ok = readColor(p_Context, p_Json, p_Path, color);
    panel->setPanelColor(color);
  }
  else if (auto* image = dynamic_cast<ImageComponent*>(component.get()))
  {
    Foundation::Name32 name;
    Foundation::Name32 set;
    glm::vec4 color = image->getImageColor();
    uint32_t flags = 0u;
    ok = readName(p_Context, p_Json, "image", p_Path, name) && readName(p_Context, p_Json, "imageSet", p_Path, set) &&
         readColor(p_Context, p_Json, p_Path, color) && readUnsigned(p_Context, p_Json, "flags", p_Path, 0xFFFFu, flags);
    image->setImageFlags(flags);
    image->setImageName(name);
    image->setImageSetName(set);
    image->setImageColor(color);
  }
  else if (auto* text = dynamic_cast<TextComponent*>(component.get()))
  {
    String shown;
    bool hasText = p_Json.HasMember("text");
    Foundation::Name32 id;
    Foundation::Name32 font;
    glm::vec4 color = text->getColorTextPass0();
    float size = text->getFontSize();
    uint32_t alignment = 0u;
    uint32_t autoFit = 0u;
    ok = readText(p_Context, p_Json, "text", p_Path, shown) && readName(p_Context, p_Json, "textId", p_Path, id) &&
         readColor(p_Context, p_Json, p_Path, color) && readName(p_Context, p_Json, "font", p_Path, font) &&
         readFloat(p_Context, p_Json, "fontSize", p_Path, size) &&
         readUnsigned(p_Context, p_Json, "alignment", p_Path, 2u, alignment) &&
         readUnsigned(p_Context, p_Json, "autoFit", p_Path, 3u, autoFit);
    if (ok && (size <= 0.0f || size > 512.0f))
    {
      p_Context.fail(p_Path + "/fontSize", "must lie in (0, 512] pixels");
      ok = false;
    }
    if (hasText)
      text->setText(shown, true);
    text->setTextID(id);
    text->setColorTextPass0(color);
    text->setFontName(font);
    text->setFontSize(size);
    text->setHorzTextAlignment(uint8_t(alignment));
    text->setAutoFitMode(uint8_t(autoFit));
  }
  else if (auto* clockwork = dynamic_cast<ClockworkComponent*>(component.get()))
  {
    float fill = clockwork->getFillFraction();
    float thickness = clockwork->getThickness();
    glm::vec4 color = clockwork->getColor();
    ok = readFloat(p_Context, p_Json, "fill", p_Path, fill) && readFloat(p_Context, p_Json, "thickness", p_Path, thickness) &&
         readColor(p_Context, p_Json, p_Path, color);
    clockwork->setFillFraction(fill);
    clockwork->setThickness(thickness);
    clockwork->setColor(color);
  }
  else if (auto* slider = dynamic_cast<SliderComponent*>(component.get()))
  {
    float min = slider->getMinValue();
    float max = slider->getMaxValue();
    float step = slider->getSliderStepSize();
    float thumb = slider->getSliderThumbPosition();
    ok = readFloat(p_Context, p_Json, "min", p_Path, min) && readFloat(p_Context, p_Json, "max", p_Path, max) &&
         readFloat(p_Context, p_Json, "step", p_Path, step) && readFloat(p_Context, p_Json, "thumb", p_Path, thumb);
    slider->setMinValue(min);
    slider->setMaxValue(max);
    slider->setSliderStepSize(step);
    slider->setSliderThumbPosition(thumb);
  }
  else if (auto* checkbox = dynamic_cast<CheckboxComponent*>(component.get()))
  {
    bool checked = checkbox->getChecked();
    ok = readBool(p_Context, p_Json, "checked", p_Path, checked);
    checkbox->setChecked(checked);
  }
  else if (auto* list = dynamic_cast<TextListComponent*>(component.get()))
  {
    glm::vec4 color = list->getColor();
    ok = readColor(p_Context, p_Json, p_Path, color);
    list->setColor(color);
    auto lines = p_Json.FindMember("lines");
    if (ok && lines != p_Json.MemberEnd())
    {
      if (!lines->value.IsArray())
      {
        p_Context.fail(p_Path + "/lines", "must be an array of texts");
        return nullptr;
      }
      for (rapidjson::SizeType i = 0u; i < lines->value.Size(); ++i)
      {
        if (!lines->value[i].IsString())
        {
          p_Context.fail(p_Path + "/lines/" + sheetText(i), "must be a text");
          return nullptr;
        }
        list->addLine(String(lines->value[i].GetString(), lines->value[i].GetStringLength()));
      }
    }
  }
  else if (auto* line = dynamic_cast<LineConnectionComponent*>(component.get()))
  {
    Foundation::Name32 start;
    Foundation::Name32 end;
    glm::vec4 color = line->getColor();
    float thickness = line->getThickness();
    ok = readName(p_Context, p_Json, "start", p_Path, start) && readName(p_Context, p_Json, "end", p_Path, end) &&
         readColor(p_Context, p_Json, p_Path, color) && readFloat(p_Context, p_Json, "thickness", p_Path, thickness);
    line->setStartName(start);
    line->setEndName(end);
    line->setColor(color);
    line->setThickness(thickness);
  }
  else if (auto* effect = dynamic_cast<ParticleEffectComponent*>(component.get()))
  {
    Foundation::Name32 name;
    ok = readName(p_Context, p_Json, "effect", p_Path, name);
    effect->setEffectName(name);
  }
  else if (auto* sheet = dynamic_cast<SheetComponent*>(component.get()))
  {
    float position[3] = {0.0f, 0.0f, 0.0f};
    const bool anchored = p_Json.HasMember("position3D");
    ok = readFloats(p_Context, p_Json, "position3D", p_Path, position, 3u);
    sheet->setPosition3D(glm::vec3(position[0], position[1], position[2]));
    sheet->setWorldAnchored(anchored);
  }
  return ok ? component.release() : nullptr;
}

Shape* readShape(Context& p_Context, const Json& p_Json, const String& p_Path, uint32_t p_Depth)
{
  if (p_Depth > kMaxDepth)
  {
    p_Context.fail(p_Path, "shapes nest deeper than " + sheetText(kMaxDepth) + " levels");
    return nullptr;
  }
  if (!p_Json.IsObject())
  {
    p_Context.fail(p_Path, "a shape must be an object");
    return nullptr;
  }
  Foundation::Name32 name;
  auto nameMember = p_Json.FindMember("name");
  if (nameMember == p_Json.MemberEnd())
  {
    p_Context.fail(p_Path + "/name", "a shape needs a name");
    return nullptr;
  }
  if (!readName(p_Context, p_Json, "name", p_Path, name))
    return nullptr;
  std::unique_ptr<Shape> shape(new Shape(name));
  Foundation::Name32 logical;
  float size[4] = {1.0f, 0.0f, 1.0f, 0.0f};
  float position[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float scale[3] = {1.0f, 1.0f, 1.0f};
  // The place in 3D of a shape hung into a camera's or the world's space (its parent's space).
  float position3D[3] = {0.0f, 0.0f, 0.0f};
  float alpha = 1.0f;
  float rotation = 0.0f;
  float depth = 0.0f;
  bool visible = true;
  bool internal = false;
  bool alphaInherited = true;
  float childAnchor[2] = {0.5f, 0.5f};
  float pivot[2] = {0.5f, 0.5f};
  uint32_t enabled = 1u;
  if (!readName(p_Context, p_Json, "logicalName", p_Path, logical) ||
      !readFloats(p_Context, p_Json, "size", p_Path, size, 4u, kCoordinateRange) ||
      !readFloats(p_Context, p_Json, "position", p_Path, position, 4u, kCoordinateRange) ||
      !readFloats(p_Context, p_Json, "scale", p_Path, scale, 3u, kScaleRange) ||
      !readFloats(p_Context, p_Json, "position3D", p_Path, position3D, 3u, kCoordinateRange) ||
      !readFloat(p_Context, p_Json, "alpha", p_Path, alpha) || !readFloat(p_Context, p_Json, "rotation", p_Path, rotation) ||
      !readFloat(p_Context, p_Json, "depthOffset", p_Path, depth, kCoordinateRange) || !readBool(p_Context, p_Json, "visible", p_Path, visible) ||
      !readBool(p_Context, p_Json, "internal", p_Path, internal) ||
      !readBool(p_Context, p_Json, "alphaInherited", p_Path, alphaInherited) ||
      !readFloats(p_Context, p_Json, "childAnchor", p_Path, childAnchor, 2u, kFractionRange) ||
      !readFloats(p_Context, p_Json, "pivot", p_Path, pivot, 2u, kFractionRange) ||
      !readUnsigned(p_Context, p_Json, "enabled", p_Path, 2u, enabled))
    return nullptr;
  if (alpha < 0.0f || alpha > 1.0f)
  {
    p_Context.fail(p_Path + "/alpha", "must lie in [0, 1]");
    return nullptr;
  }
  shape->setLogicalName(logical);
  shape->setSize(Math2::UVector2{size[0], size[1], size[2], size[3]});
  shape->setPosition(Math2::UVector2{position[0], position[1], position[2], position[3]});
  shape->setScale(glm::vec3(scale[0], scale[1], scale[2]));
  shape->setPosition3D(glm::vec3(position3D[0], position3D[1], position3D[2]));
  shape->setAlphaValue(alpha);
  shape->setRotation(rotation);
  shape->setDepthOffset(depth);
  shape->setVisible(visible);
  shape->setInternal(internal);
  shape->setAlphaInherited(alphaInherited);
  shape->setChildAnchor(glm::vec2(childAnchor[0], childAnchor[1]));
  shape->setPivotAlignment(glm::vec2(pivot[0], pivot[1]));
  shape->setEnabledState(uint8_t(enabled));

  auto components = p_Json.FindMember("components");
  if (components != p_Json.MemberEnd())
  {
    if (!components->value.IsArray())
    {
      p_Context.fail(p_Path + "/components", "must be an array of components");
      return nullptr;
    }
    for (rapidjson::SizeType i = 0u; i < components->value.Size(); ++i)
    {
      const String path = p_Path + "/components/" + sheetText(i);
      ShapeComponent* component = readComponent(p_Context, components->value[i], path);
      if (component == nullptr)
        return nullptr;
      if (shape->getComponentByName(component->getComponentType()) != nullptr)
      {
        delete component;
        p_Context.fail(path + "/type", "the shape has a component of this type already");
        return nullptr;
      }
      shape->addComponent(component);
    }
  }
  auto children = p_Json.FindMember("children");
  if (children != p_Json.MemberEnd())
  {
    if (!children->value.IsArray())
    {
      p_Context.fail(p_Path + "/children", "must be an array of shapes");
      return nullptr;
    }
    for (rapidjson::SizeType i = 0u; i < children->value.Size(); ++i)
    {
      Shape* child = readShape(p_Context, children->value[i], p_Path + "/children/" + sheetText(i), p_Depth + 1u);
      if (child == nullptr)
        return nullptr;
      shape->addChild(child);
    }
  }
  return shape.release();
}

String nameText(Foundation::Name32 p_Name)
{
  const String text = p_Name.getString();
  Foundation::Name32 check;
  if (!text.empty() && parseName(text.c_str(), check) && check == p_Name)
    return text;
  char hex[16];
  std::snprintf(hex, sizeof(hex), "0x%08X", p_Name.getHash());
  return String(hex);
}

void writeName(Json& p_Out, const char* p_Key, Foundation::Name32 p_Name, rapidjson::Document::AllocatorType& p_Allocator)
{
  if (!p_Name.valid())
    return;
  const String text = nameText(p_Name);
  p_Out.AddMember(rapidjson::StringRef(p_Key), Json(text.c_str(), rapidjson::SizeType(text.size()), p_Allocator), p_Allocator);
}

void writeFloats(Json& p_Out, const char* p_Key, const float* p_Values, uint32_t p_Count,
                 rapidjson::Document::AllocatorType& p_Allocator)
{
  Json array(rapidjson::kArrayType);
  for (uint32_t i = 0u; i < p_Count; ++i)
    array.PushBack(double(p_Values[i]), p_Allocator);
  p_Out.AddMember(rapidjson::StringRef(p_Key), array, p_Allocator);
}

void writeColor(Json& p_Out, const glm::vec4& p_Color, rapidjson::Document::AllocatorType& p_Allocator)
{
  const float values[4] = {p_Color.r, p_Color.g, p_Color.b, p_Color.a};
  writeFloats(p_Out, "color", values, 4u, p_Allocator);
}

void writeComponent(const ShapeComponent& p_Component, Json& p_Out, rapidjson::Document::AllocatorType& p_Allocator)
{
  p_Out.SetObject();
  const String type = p_Component.getComponentType().getString();
  p_Out.AddMember("type", Json(type.c_str(), rapidjson::SizeType(type.size()), p_Allocator), p_Allocator);
  if (const auto* panel = dynamic_cast<const PanelComponent*>(&p_Component))
    writeColor(p_Out, panel->getPanelColor(), p_Allocator);
  else if (const auto* image = dynamic_cast<const ImageComponent*>(&p_Component))
  {
    writeName(p_Out, "image", image->getImageName(), p_Allocator);
    writeName(p_Out, "imageSet", image->getImageSetName(), p_Allocator);
    writeColor(p_Out, image->getImageColor(), p_Allocator);
    if (image->getImageFlags() != 0u)
      p_Out.AddMember("flags", image->getImageFlags(), p_Allocator);
  }
  else if (const auto* text = dynamic_cast<const TextComponent*>(&p_Component))
  {
    if (!text->getText().empty() || !text->getTextID().valid())
      p_Out.AddMember("text", Json(text->getText().c_str(), rapidjson::SizeType(text->getText().size()), p_Allocator),
                      p_Allocator);
    writeName(p_Out, "textId", text->getTextID(), p_Allocator);
    writeColor(p_Out, text->getColorTextPass0(), p_Allocator);
    writeName(p_Out, "font", text->getFontName(), p_Allocator);
    p_Out.AddMember("fontSize", double(text->getFontSize()), p_Allocator);
    p_Out.AddMember("alignment", unsigned(text->getHorzTextAlignment()), p_Allocator);
    p_Out.AddMember("autoFit", unsigned(text->getAutoFitMode()), p_Allocator);
  }
  else if (const auto* clockwork = dynamic_cast<const ClockworkComponent*>(&p_Component))
  {
    p_Out.AddMember("fill", double(clockwork->getFillFraction()), p_Allocator);
    p_Out.AddMember("thickness", double(clockwork->getThickness()), p_Allocator);
    writeColor(p_Out, clockwork->getColor(), p_Allocator);
  }
  else if (const auto* slider = dynamic_cast<const SliderComponent*>(&p_Component))
  {
    p_Out.AddMember("min", double(slider->getMinValue()), p_Allocator);
    p_Out.AddMember("max", double(slider->getMaxValue()), p_Allocator);
    p_Out.AddMember("step", double(slider->getSliderStepSize()), p_Allocator);
    p_Out.AddMember("thumb", double(slider->getSliderThumbPosition()), p_Allocator);
  }
  else if (const auto* checkbox = dynamic_cast<const CheckboxComponent*>(&p_Component))
    p_Out.AddMember("checked", checkbox->getChecked(), p_Allocator);
  else if (const auto* list = dynamic_cast<const TextListComponent*>(&p_Component))
  {
    Json lines(rapidjson::kArrayType);
    for (const String& line : list->getLines())
      lines.PushBack(Json(line.c_str(), rapidjson::SizeType(line.size()), p_Allocator), p_Allocator);
    p_Out.AddMember("lines", lines, p_Allocator);
    writeColor(p_Out, list->getColor(), p_Allocator);
  }
  else if (const auto* effect = dynamic_cast<const ParticleEffectComponent*>(&p_Component))
    writeName(p_Out, "effect", effect->getEffectName(), p_Allocator);
  else if (const auto* line = dynamic_cast<const LineConnectionComponent*>(&p_Component))
  {
    writeName(p_Out, "start", line->getStartName(), p_Allocator);
    writeName(p_Out, "end", line->getEndName(), p_Allocator);
    writeColor(p_Out, line->getColor(), p_Allocator);
    p_Out.AddMember("thickness", double(line->getThickness()), p_Allocator);
  }
  else if (const auto* sheet = dynamic_cast<const SheetComponent*>(&p_Component))
  {
    if (sheet->isWorldAnchored())
    {
      const glm::vec3& position = sheet->getPosition3D();
      const float values[3] = {position.x, position.y, position.z};
      writeFloats(p_Out, "position3D", values, 3u, p_Allocator);
    }
  }
}
} // namespace

Shape* SheetReader::read(const rapidjson::Value& p_Document, const Foundation::String& p_FileName, Foundation::String& p_Error)
{
  Context context;
  Shape* shape = readShape(context, p_Document, String(), 0u);
  if (shape == nullptr)
    p_Error = p_FileName + ": " + context.fault.path + ": " + context.fault.message;
  return shape;
}

Shape* SheetReader::readText(const char* p_Text, size_t p_Length, const Foundation::String& p_FileName,
                             Foundation::String& p_Error)
{
  rapidjson::Document document;
  const Foundation::JsonParse::Result parsed = Foundation::JsonParse::parse(document, p_Text, p_Length);
  if (!parsed)
  {
    p_Error = p_FileName + ": /: not valid JSON: " + Foundation::String(parsed.reason().c_str());
    return nullptr;
  }
  return read(document, p_FileName, p_Error);
}

Shape* SheetReader::readFile(const Foundation::String& p_Path, Foundation::String& p_Error)
{
  std::ifstream file(p_Path.c_str(), std::ios::binary);
  if (!file)
  {
    p_Error = p_Path + ": /: the file cannot be read";
    return nullptr;
  }
  std::stringstream text;
  text << file.rdbuf();
  const std::string content = text.str();
  return readText(content.data(), content.size(), p_Path, p_Error);
}

void SheetReader::write(const Shape& p_Shape, rapidjson::Value& p_Out, rapidjson::Document::AllocatorType& p_Allocator,
                        bool p_WithChildren)
{
  p_Out.SetObject();
  writeName(p_Out, "name", p_Shape.getName(), p_Allocator);
  writeName(p_Out, "logicalName", p_Shape.getLogicalName(), p_Allocator);
  const Math2::UVector2& size = p_Shape.getSize();
  const float sizes[4] = {size.scaleX, size.offsetX, size.scaleY, size.offsetY};
  writeFloats(p_Out, "size", sizes, 4u, p_Allocator);
  const Math2::UVector2& position = p_Shape.getPosition();
  const float positions[4] = {position.scaleX, position.offsetX, position.scaleY, position.offsetY};
  writeFloats(p_Out, "position", positions, 4u, p_Allocator);
  const float scale[3] = {p_Shape.getScale().x, p_Shape.getScale().y, p_Shape.getScale().z};
  writeFloats(p_Out, "scale", scale, 3u, p_Allocator);
  if (p_Shape.getPosition3D() != glm::vec3(0.0f))
  {
    const float position3D[3] = {p_Shape.getPosition3D().x, p_Shape.getPosition3D().y, p_Shape.getPosition3D().z};
    writeFloats(p_Out, "position3D", position3D, 3u, p_Allocator);
  }
  p_Out.AddMember("alpha", double(p_Shape.getAlphaValue()), p_Allocator);
  p_Out.AddMember("visible", p_Shape.isVisible(), p_Allocator);
  p_Out.AddMember("enabled", unsigned(p_Shape.getEnabledState()), p_Allocator);
  p_Out.AddMember("internal", p_Shape.isInternal(), p_Allocator);
  p_Out.AddMember("rotation", double(p_Shape.getRotation()), p_Allocator);
  p_Out.AddMember("depthOffset", double(p_Shape.getDepthOffset()), p_Allocator);
  if (!p_Shape.isAlphaInherited())
    p_Out.AddMember("alphaInherited", false, p_Allocator);
  if (p_Shape.getChildAnchor() != glm::vec2(0.5f))
  {
    const float anchor[2] = {p_Shape.getChildAnchor().x, p_Shape.getChildAnchor().y};
    writeFloats(p_Out, "childAnchor", anchor, 2u, p_Allocator);
  }
  if (p_Shape.getPivotAlignment() != glm::vec2(0.5f))
  {
    const float pivot[2] = {p_Shape.getPivotAlignment().x, p_Shape.getPivotAlignment().y};
    writeFloats(p_Out, "pivot", pivot, 2u, p_Allocator);
  }
  Json components(rapidjson::kArrayType);
  for (uint32_t i = 0u; i < p_Shape.getComponentCount(); ++i)
  {
    Json component;
    writeComponent(*p_Shape.getComponentByIndex(i), component, p_Allocator);
    components.PushBack(component, p_Allocator);
  }
  p_Out.AddMember("components", components, p_Allocator);
  Json children(rapidjson::kArrayType);
  for (uint32_t i = 0u; p_WithChildren && i < p_Shape.getChildCount(); ++i)
  {
    Json child;
    write(*p_Shape.getChildByIndex(i), child, p_Allocator);
    children.PushBack(child, p_Allocator);
  }
  p_Out.AddMember("children", children, p_Allocator);
}
} // namespace Tessel::UI3D
