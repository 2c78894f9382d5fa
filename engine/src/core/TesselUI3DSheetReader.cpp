/*
 * Turns JSON UI sheets into trees of shapes and writes shapes back as JSON. Reading has two
 * stages: the JSON is first checked and copied into plain ShapeSheet and ComponentSheet values,
 * and live shapes are built from these once the whole document has passed, so a refused document
 * leaves no half-made tree. The first fault stops the reading and becomes one error line with
 * file, JSON path and reason. Descriptions of files are kept by path together with their text, so
 * loading an unchanged file again goes straight to building. Writing needs no description: it goes
 * from the live shape to JSON and uses the member names and value order that the reader expects.
 */
#include "TesselUI3DSheetReader.h"

#include "TesselFoundationWholeFile.h"
#include "TesselFoundationJsonParse.h"
#include "TesselFoundationJsonUtil.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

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
  // Both ends belong to the range: numberFault refuses what lies below low or above high, so an
  // open end such as "greater than 0" cannot be expressed here and needs its own check.
  float low;
  float high;
  const char* text;
};
// The null text is never shown: numberFault has already refused every magnitude above the largest
// float, so no value that gets as far as the range test can lie outside this one.
constexpr Range kAnyFloat{-std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), nullptr};
// The text is a literal of its own and does not follow the constants. When a limit changes, the
// text in the same line has to change with it, or refusals will quote the old range.
constexpr Range kCoordinateRange{-SheetReader::kMaxCoordinate, SheetReader::kMaxCoordinate, "[-100000, 100000]"};
constexpr Range kScaleRange{0.0f, SheetReader::kMaxScale, "[0, 1000]"};
constexpr Range kFractionRange{0.0f, 1.0f, "[0, 1]"};
constexpr Range kNativeResolutionRange{1.0f, SheetReader::kMaxCoordinate, "[1, 100000]"};

// Called with unsigned counts and indices, for which std::to_string gives plain decimal digits.
template <typename T>
Foundation::String sheetText(T p_Value)
{
  const std::string text = std::to_string(p_Value);
  return Foundation::String(text.c_str());
}


// The JSON path of a value being read, as a chain from the root: its text is made only for a
// refusal, as a sheet holds thousands of shapes and values and almost never a fault.
struct SheetPath
{
  // Points to a path in the caller's stack frame and owns nothing, so a path must not be kept
  // after the call it was made for.
  const SheetPath* parent = nullptr;
  // The member of the parent holding an array, and the index in it; none at the root.
  const char* member = nullptr;
  uint32_t index = 0u;

  // Recurses to the root and appends on the way back. The second component of the root's first
  // child gives "" at the root, then "/children/0", then "/children/0/components/1". The root's
  // empty text lets a caller append "/" and a member name at every level without a doubled slash.
  String text() const
  {
    if (parent == nullptr)
      return String();
    return parent->text() + "/" + member + "/" + sheetText(index);
  }
};

// Path and message stay apart until describe joins them behind the file name.
struct Fault
{
  String path;
  String message;
};

// One per description, handed by reference through all the reading functions. They report here and
// return false, and each caller passes the false on at once.
struct Context
{
  Fault fault;
  bool failed = false;

  void fail(const String& p_Path, const String& p_Message)
  {
    // Only the first fault is kept; a later call changes nothing.
    if (failed)
      return;
    failed = true;
    // The root's path is empty and would leave a gap in the error line, so it is shown as "/".
    fault = {p_Path.empty() ? String("/") : p_Path, p_Message};
  }
};

// The members the format knows.
enum class Key : uint8_t
{
  // The enumerators index both the texts in keyText and the slots in Members, so their order must
  // be that of the texts. count has to stay last, as it gives the size of both arrays.
  name,
  logicalName,
  size,
  position,
  scale,
  position3D,
  alpha,
  rotation,
  depthOffset,
  visible,
  internal,
  alphaInherited,
  childAnchor,
  pivot,
  enabled,
  components,
  children,
  type,
  color,
  image,
  imageSet,
  flags,
  text,
  textId,
  font,
  fontSize,
  alignment,
  autoFit,
  fill,
  thickness,
  min,
  max,
  step,
  thumb,
  checked,
  lines,
  start,
  end,
  effect,
  nativeResolution,
  scaleType,
  scaleMode,
  count
};

const char* keyText(Key p_Key)
{
  static constexpr const char* kTexts[] = {
    "name",
    "logicalName",
    "size",
    "position",
    "scale",
    "position3D",
    "alpha",
    "rotation",
    "depthOffset",
    "visible",
    "internal",
    "alphaInherited",
    "childAnchor",
    "pivot",
    "enabled",
    "components",
    "children",
    "type",
    "color",
    "image",
    "imageSet",
    "flags",
    "text",
    "textId",
    "font",
    "fontSize",
    "alignment",
    "autoFit",
    "fill",
    "thickness",
    "min",
    "max",
    "step",
    "thumb",
    "checked",
    "lines",
    "start",
    "end",
    "effect",
    "nativeResolution",
    "scaleType",
    "scaleMode",
  };
  // Catches a key added without its text, or a text without its key. It does not notice two
  // entries in a different order, which would read one member under the name of the other.
  static_assert(sizeof(kTexts) / sizeof(kTexts[0]) == size_t(Key::count));
  return kTexts[size_t(p_Key)];
}

// The known members of one object, found in one pass over it: a shape's values are read one by
// one, and a search for each would walk all its members every time. The first member of a key
// counts, as for a search.
class Members
{
public:
  // p_Object must be a JSON object, which callers check first. The values are kept as pointers
  // into it and not copied, so the document has to outlive this and stay unchanged meanwhile.
  explicit Members(const Json& p_Object)
  {
    // Worked out once, at the first construction in the process; C++ makes the setup of a static
    // local wait for one thread. Later objects just read the lengths.
    static const std::array<uint32_t, size_t(Key::count)> s_Lengths = [] {
      std::array<uint32_t, size_t(Key::count)> lengths{};
      for (size_t k = 0u; k < lengths.size(); ++k)
        lengths[k] = uint32_t(std::strlen(keyText(Key(k))));
      return lengths;
    }();
    // A member whose name is not among the keys matches no slot and is passed over without a
    // fault, so a misspelt optional member behaves like a missing one.
    for (const auto& member : p_Object.GetObject())
    {
      const uint32_t length = member.name.GetStringLength();
      const char* name = member.name.GetString();
      for (size_t k = 0u; k < s_Lengths.size(); ++k)
      {
        // Equal lengths are required before memcmp, so the comparison never runs past either text.
        // The null test makes the first of two equal members count: {"alpha": 0.5, "alpha": 1}
        // leaves 0.5 in the slot.
        if (s_Lengths[k] == length && m_Values[k] == nullptr && std::memcmp(keyText(Key(k)), name, length) == 0)
        {
          m_Values[k] = &member.value;
          break;
        }
      }
    }
  }
  // The member's value, null when the object has none.
  const Json* find(Key p_Key) const { return m_Values[size_t(p_Key)]; }
  bool has(Key p_Key) const { return find(p_Key) != nullptr; }

private:
  // The braces set every slot to null. Both the test for a duplicate and the meaning of "not
  // given" rest on that.
  std::array<const Json*, size_t(Key::count)> m_Values{};
};

// Reads a name either as text or as a hash written out: "0x0000002A" gives the name with hash 42,
// while "title" is handed over as text. p_Name is written only on success. nameText uses the same
// function to test whether a text would read back as the same name.
bool parseName(const char* p_Text, Foundation::Name32& p_Name)
{
  const size_t length = std::strlen(p_Text);
  if (length == 0u)
    return false;
  if (length >= 2u && p_Text[0] == '0' && (p_Text[1] == 'x' || p_Text[1] == 'X'))
  {
    // Ten characters are the "0x" and eight digits. A shorter or longer text with this start is
    // refused and not taken as plain text, so "0x12" is no valid name.
    if (length != 10u)
      return false;
    char* end = nullptr;
    const unsigned long hash = std::strtoul(p_Text + 2, &end, 16);
    // strtoul stops at the first character that it cannot use, so the end must be the end of the
    // text. "0x12G45678" has the right length but stops at the G and is refused.
    if (end != p_Text + 10)
      return false;
    p_Name = Foundation::Name32(static_cast<uint32_t>(hash));
    return true;
  }
  p_Name = Foundation::Name32(p_Text);
  return true;
}

// Like the other readers below, returns true when the member is missing and leaves p_Out as it
// was: true means "no fault", not "found". A caller that must tell the two apart asks
// Members::has. A member that is present but empty is a fault.
bool readName(Context& p_Context, const Members& p_Object, Key p_Key, const SheetPath& p_Path, Foundation::Name32& p_Out)
{
  const Json* member = p_Object.find(p_Key);
  if (member == nullptr)
    return true;
  if (!(*member).IsString() || !parseName((*member).GetString(), p_Out))
  {
    p_Context.fail(p_Path.text() + "/" + keyText(p_Key), "a name must be a non-empty text (or \"0x\" and eight hexadecimal digits)");
    return false;
  }
  return true;
}

// A finite number that a float holds, inside p_Range, goes to p_Out; else the refusal's text.
// The caller names the value's path only for a refusal: a sheet holds thousands of numbers.
String numberFault(const Json& p_Value, const Range& p_Range, float& p_Out)
{
  // IsNumber comes first because rapidjson's GetDouble demands a number. The magnitude is compared
  // as a double, before the narrowing: 1e39 is finite as a double but would be infinite as a
  // float.
  if (!p_Value.IsNumber() || !std::isfinite(p_Value.GetDouble()) || std::fabs(p_Value.GetDouble()) > kFloatLimit)
    return "must be a finite number";
  // The range is tested on the narrowed value, the one that is stored. In [0, 1] a file's
  // 1.00000001 becomes 1.0f and passes.
  const float value = p_Value.GetFloat();
  if (value < p_Range.low || value > p_Range.high)
    return String("must lie in ") + p_Range.text;
  p_Out = value;
  // An empty text means that there was no fault; the callers test for just that.
  return String();
}

// p_Out must have room for p_Count floats and holds the defaults when called. The array has to
// have exactly p_Count elements, so a partly given size or colour is refused and not filled up.
bool readFloats(Context& p_Context, const Members& p_Object, Key p_Key, const SheetPath& p_Path, float* p_Out,
                uint32_t p_Count, const Range& p_Range = kAnyFloat)
{
  const Json* member = p_Object.find(p_Key);
  if (member == nullptr)
    return true;
  const Json& value = (*member);
  if (!value.IsArray() || value.Size() != p_Count)
  {
    p_Context.fail(p_Path.text() + "/" + keyText(p_Key), "must be an array of " + sheetText(p_Count) + " numbers");
    return false;
  }
  for (uint32_t i = 0u; i < p_Count; ++i)
  {
    // Each element goes to p_Out as soon as it passes, so a fault at index 2 leaves 0 and 1
    // already replaced. The callers abandon the whole description on false, so the mixture is
    // never built into a shape.
    const String fault = numberFault(value[i], p_Range, p_Out[i]);
    if (!fault.empty())
    {
      p_Context.fail(p_Path.text() + "/" + keyText(p_Key) + "/" + sheetText(i), fault);
      return false;
    }
  }
  return true;
}

bool readFloat(Context& p_Context, const Members& p_Object, Key p_Key, const SheetPath& p_Path, float& p_Out,
               const Range& p_Range = kAnyFloat)
{
  const Json* member = p_Object.find(p_Key);
  if (member == nullptr)
    return true;
  const String fault = numberFault((*member), p_Range, p_Out);
  if (fault.empty())
    return true;
  p_Context.fail(p_Path.text() + "/" + keyText(p_Key), fault);
  return false;
}

// Takes true and false only; the numbers 0 and 1 are refused.
bool readBool(Context& p_Context, const Members& p_Object, Key p_Key, const SheetPath& p_Path, bool& p_Out)
{
  const Json* member = p_Object.find(p_Key);
  if (member == nullptr)
    return true;
  if (!(*member).IsBool())
  {
    p_Context.fail(p_Path.text() + "/" + keyText(p_Key), "must be true or false");
    return false;
  }
  p_Out = (*member).GetBool();
  return true;
}

bool readUnsigned(Context& p_Context, const Members& p_Object, Key p_Key, const SheetPath& p_Path, uint32_t p_Max,
                  uint32_t& p_Out)
{
  const Json* member = p_Object.find(p_Key);
  if (member == nullptr)
    return true;
  // IsUint is false for negative numbers and also for a number written with a fraction, so 2.0 is
  // refused where 2 is accepted. p_Max itself is allowed.
  if (!(*member).IsUint() || (*member).GetUint() > p_Max)
  {
    p_Context.fail(p_Path.text() + "/" + keyText(p_Key), "must be a whole number from 0 to " + sheetText(p_Max));
    return false;
  }
  p_Out = (*member).GetUint();
  return true;
}

// Accepts an empty text, which readName refuses: an empty caption is a value, an empty name is
// not.
bool readText(Context& p_Context, const Members& p_Object, Key p_Key, const SheetPath& p_Path, String& p_Out)
{
  const Json* member = p_Object.find(p_Key);
  if (member == nullptr)
    return true;
  if (!(*member).IsString())
  {
    p_Context.fail(p_Path.text() + "/" + keyText(p_Key), "must be a text");
    return false;
  }
  // The length comes from the JSON value, so the end of the text is not searched for.
  p_Out = String((*member).GetString(), (*member).GetStringLength());
  return true;
}

// Works on a copy, as readFloats may stop halfway: p_Color changes only when all four numbers are
// good. The channels may be any finite float and are not held to [0, 1].
bool readColor(Context& p_Context, const Members& p_Object, const SheetPath& p_Path, glm::vec4& p_Color)
{
  float color[4] = {p_Color.r, p_Color.g, p_Color.b, p_Color.a};
  if (!readFloats(p_Context, p_Object, Key::color, p_Path, color, 4u))
    return false;
  p_Color = glm::vec4(color[0], color[1], color[2], color[3]);
  return true;
}

// What a sheet says of one component, by its kind: the values it gives, the ones it leaves out
// (the component keeps its own) and the names it sets (blank when left out, as a new
// component's are). A sheet read once builds its shapes from these as often as it is loaded.
struct PanelSheet
{
  std::optional<glm::vec4> color;
};
struct ImageSheet
{
  Foundation::Name32 image;
  Foundation::Name32 imageSet;
  std::optional<glm::vec4> color;
  // Not optional, unlike the colour: a sheet without the member hands 0 to the new component.
  uint32_t flags = 0u;
};
struct TextSheet
{
  std::optional<String> text;
  Foundation::Name32 id;
  Foundation::Name32 font;
  std::optional<glm::vec4> color;
  std::optional<float> fontSize;
  // As with an image's flags, 0 is what the component gets when the file gives no alignment or
  // autoFit.
  uint32_t alignment = 0u;
  uint32_t autoFit = 0u;
};
struct ClockworkSheet
{
  std::optional<float> fill;
  std::optional<float> thickness;
  std::optional<glm::vec4> color;
};
struct SliderSheet
{
  std::optional<float> min;
  std::optional<float> max;
  std::optional<float> step;
  std::optional<float> thumb;
};
struct CheckboxSheet
{
  std::optional<bool> checked;
};
struct TextListSheet
{
  std::optional<glm::vec4> color;
  std::vector<String> lines;
};
struct LineConnectionSheet
{
  Foundation::Name32 start;
  Foundation::Name32 end;
  std::optional<glm::vec4> color;
  std::optional<float> thickness;
};
struct ParticleEffectSheet
{
  Foundation::Name32 effect;
};
struct AnchorSheet
{
  glm::vec3 position3D{0.0f};
  // True when the file has the member position3D at all, whatever its numbers: [0, 0, 0] anchors
  // the sheet at the origin, which the point alone could not tell from a missing member.
  bool anchored = false;
  // The layout of the sheet's pixel parts (SheetComponent::getPixelScale); the component's own
  // values where the file gives none.
  glm::vec2 nativeResolution{1920.0f, 1080.0f};
  uint32_t scaleType = 0u;
  uint32_t scaleMode = 0u;
};
// A kind the format gives no values (a slide show).
struct BareSheet
{
};

// The alternative held in values must belong to the class that the factory makes for type, because
// applyValues casts by it without a check. describeComponent sets the two together.
struct ComponentSheet
{
  Foundation::Name32 type;
  // BareSheet stands first, so a newly made description holds no values until a kind is chosen.
  // Each alternative needs its own applyValues overload.
  std::variant<BareSheet, PanelSheet, ImageSheet, TextSheet, ClockworkSheet, SliderSheet, CheckboxSheet, TextListSheet,
               LineConnectionSheet, ParticleEffectSheet, AnchorSheet>
      values;
};

// The initial values are the format's defaults. buildShape sets nearly all of them on the shape,
// so a member left out gives the value written here and not the one a new Shape starts with.
// SheetReader::write leaves out some members that equal these defaults, so a change here has to be
// matched there.
struct ShapeSheet
{
  Foundation::Name32 name;
  Foundation::Name32 logical;
  // Runs scaleX, offsetX, scaleY, offsetY, as SheetReader::write puts them out. The default is a
  // scale of 1 and an offset of 0 on both axes.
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
  std::vector<ComponentSheet> components;
  // The children are held by value, so the root owns the whole tree and frees it. A vector of the
  // type still being defined is allowed since C++17.
  std::vector<ShapeSheet> children;
};

// Turns "missing" into an empty optional. readFloat is true for a missing member too, so has
// decides whether the local value came from the file; without it, a missing number would be stored
// as a given 0.
bool readGivenFloat(Context& p_Context, const Members& p_Object, Key p_Key, const SheetPath& p_Path,
                    std::optional<float>& p_Out)
{
  float value = 0.0f;
  if (!readFloat(p_Context, p_Object, p_Key, p_Path, value))
    return false;
  if (p_Object.has(p_Key))
    p_Out = value;
  return true;
}

bool readGivenColor(Context& p_Context, const Members& p_Object, const SheetPath& p_Path, std::optional<glm::vec4>& p_Out)
{
  // A placeholder: it is either overwritten in all four channels by the file's colour or not
  // handed on.
  glm::vec4 color(0.0f);
  if (!readColor(p_Context, p_Object, p_Path, color))
    return false;
  if (p_Object.has(Key::color))
    p_Out = color;
  return true;
}

// A component of the type as the factory makes it, for its kind and its defaults; made once per
// type and kept for the process (never torn down: sheets may be read while it ends). Null for a
// type the factory does not know.
const ShapeComponent* componentOfType(Foundation::Name32 p_Type)
{
  static std::mutex s_Lock;
  static auto* s_Components = new std::unordered_map<uint32_t, const ShapeComponent*>();
  // Held while the factory runs too, so two threads that ask for a new type at once do not both
  // make a component for it.
  std::lock_guard<std::mutex> guard(s_Lock);
  auto found = s_Components->find(p_Type.getHash());
  if (found != s_Components->end())
    return found->second;
  const ShapeComponent* component = createComponentByTypeName(p_Type);
  // An unknown type is not remembered; the factory is asked again the next time it appears.
  if (component != nullptr)
    s_Components->emplace(p_Type.getHash(), component);
  return component;
}

// The checks run in the order the values are read, so the first fault is the one reported.
bool describeComponent(Context& p_Context, const Json& p_Json, const SheetPath& p_Path, ComponentSheet& p_Out)
{
  if (!p_Json.IsObject())
  {
    p_Context.fail(p_Path.text(), "a component must be an object");
    return false;
  }
  const Members members(p_Json);
  const Json* type = members.find(Key::type);
  if (type == nullptr || !type->IsString())
  {
    p_Context.fail(p_Path.text() + "/type", "a component needs a type text");
    return false;
  }
  const String typeText(type->GetString());
  p_Out.type = Foundation::Name32(typeText.c_str());
  const ShapeComponent* component = componentOfType(p_Out.type);
  if (component == nullptr)
  {
    p_Context.fail(p_Path.text() + "/type", "unknown component type '" + typeText + "'");
    return false;
  }
  // The first matching cast decides. If one class of the chain derives from another, it must be
  // tested before its base, or the base's branch would take it.
  if (dynamic_cast<const PanelComponent*>(component) != nullptr)
  {
    PanelSheet& panel = p_Out.values.emplace<PanelSheet>();
    return readGivenColor(p_Context, members, p_Path, panel.color);
  }
  if (dynamic_cast<const ImageComponent*>(component) != nullptr)
  {
    ImageSheet& image = p_Out.values.emplace<ImageSheet>();
    // The && chain stops at the first reader that fails, so the order of the calls is the order in
    // which faults are found.
    return readName(p_Context, members, Key::image, p_Path, image.image) &&
           readName(p_Context, members, Key::imageSet, p_Path, image.imageSet) &&
           readGivenColor(p_Context, members, p_Path, image.color) &&
           readUnsigned(p_Context, members, Key::flags, p_Path, 0xFFFFu, image.flags);
  }
  if (auto* text = dynamic_cast<const TextComponent*>(component))
  {
    TextSheet& sheet = p_Out.values.emplace<TextSheet>();
    String shown;
    // Keeps a given empty text apart from a missing one: "text": "" later sets an empty text,
    // while no member leaves the component's text alone.
    const bool hasText = members.has(Key::text);
    const bool ok = readText(p_Context, members, Key::text, p_Path, shown) && readName(p_Context, members, Key::textId, p_Path, sheet.id) &&
                    readGivenColor(p_Context, members, p_Path, sheet.color) && readName(p_Context, members, Key::font, p_Path, sheet.font) &&
                    readGivenFloat(p_Context, members, Key::fontSize, p_Path, sheet.fontSize) &&
                    readUnsigned(p_Context, members, Key::alignment, p_Path, 2u, sheet.alignment) &&
                    readUnsigned(p_Context, members, Key::autoFit, p_Path, 3u, sheet.autoFit);
    if (!ok)
      return false;
    // Checks the size that the component will really have, the file's or else the component's own.
    // Range includes its ends and so cannot refuse 0 while allowing 512, which is why the test
    // stands here: 0 and 512.5 are refused, 512 passes.
    const float size = sheet.fontSize.value_or(text->getFontSize());
    if (size <= 0.0f || size > 512.0f)
    {
      p_Context.fail(p_Path.text() + "/fontSize", "must lie in (0, 512] pixels");
      return false;
    }
    if (hasText)
      sheet.text = shown;
    return true;
  }
  if (dynamic_cast<const ClockworkComponent*>(component) != nullptr)
  {
    ClockworkSheet& clockwork = p_Out.values.emplace<ClockworkSheet>();
    return readGivenFloat(p_Context, members, Key::fill, p_Path, clockwork.fill) &&
           readGivenFloat(p_Context, members, Key::thickness, p_Path, clockwork.thickness) &&
           readGivenColor(p_Context, members, p_Path, clockwork.color);
  }
  if (dynamic_cast<const SliderComponent*>(component) != nullptr)
  {
    SliderSheet& slider = p_Out.values.emplace<SliderSheet>();
    return readGivenFloat(p_Context, members, Key::min, p_Path, slider.min) &&
           readGivenFloat(p_Context, members, Key::max, p_Path, slider.max) &&
           readGivenFloat(p_Context, members, Key::step, p_Path, slider.step) &&
           readGivenFloat(p_Context, members, Key::thumb, p_Path, slider.thumb);
  }
  if (dynamic_cast<const CheckboxComponent*>(component) != nullptr)
  {
    CheckboxSheet& checkbox = p_Out.values.emplace<CheckboxSheet>();
    bool checked = false;
    if (!readBool(p_Context, members, Key::checked, p_Path, checked))
      return false;
    if (members.has(Key::checked))
      checkbox.checked = checked;
    return true;
  }
  if (dynamic_cast<const TextListComponent*>(component) != nullptr)
  {
    TextListSheet& list = p_Out.values.emplace<TextListSheet>();
    if (!readGivenColor(p_Context, members, p_Path, list.color))
      return false;
    const Json* lines = members.find(Key::lines);
    // A list without lines is valid and stays at what was read so far.
    if (lines == nullptr)
      return true;
    if (!lines->IsArray())
    {
      p_Context.fail(p_Path.text() + "/lines", "must be an array of texts");
      return false;
    }
    for (rapidjson::SizeType i = 0u; i < lines->Size(); ++i)
    {
      if (!(*lines)[i].IsString())
      {
        // The fault names the single line: a number as the third text of a root's first component
        // gives "/components/0/lines/2".
        p_Context.fail(p_Path.text() + "/lines/" + sheetText(i), "must be a text");
        return false;
      }
      list.lines.emplace_back((*lines)[i].GetString(), (*lines)[i].GetStringLength());
    }
    return true;
  }
  if (dynamic_cast<const LineConnectionComponent*>(component) != nullptr)
  {
    LineConnectionSheet& line = p_Out.values.emplace<LineConnectionSheet>();
    return readName(p_Context, members, Key::start, p_Path, line.start) && readName(p_Context, members, Key::end, p_Path, line.end) &&
           readGivenColor(p_Context, members, p_Path, line.color) &&
           readGivenFloat(p_Context, members, Key::thickness, p_Path, line.thickness);
  }
  if (dynamic_cast<const ParticleEffectComponent*>(component) != nullptr)
  {
    ParticleEffectSheet& effect = p_Out.values.emplace<ParticleEffectSheet>();
    return readName(p_Context, members, Key::effect, p_Path, effect.effect);
  }
  if (dynamic_cast<const SheetComponent*>(component) != nullptr)
  {
    AnchorSheet& anchor = p_Out.values.emplace<AnchorSheet>();
    float position[3] = {0.0f, 0.0f, 0.0f};
    anchor.anchored = members.has(Key::position3D);
    if (!readFloats(p_Context, members, Key::position3D, p_Path, position, 3u))
      return false;
    anchor.position3D = glm::vec3(position[0], position[1], position[2]);
    const auto* defaults = static_cast<const SheetComponent*>(component);
    // The component's own values are loaded first, because the readers leave their target alone
    // when a member is missing. What the file does not give therefore stays at the component's
    // default.
    float resolution[2] = {defaults->getNativeResolution().x, defaults->getNativeResolution().y};
    anchor.scaleType = defaults->getScaleType();
    anchor.scaleMode = defaults->getScaleMode();
    if (!readFloats(p_Context, members, Key::nativeResolution, p_Path, resolution, 2u, kNativeResolutionRange) ||
        !readUnsigned(p_Context, members, Key::scaleType, p_Path, 1u, anchor.scaleType) ||
        !readUnsigned(p_Context, members, Key::scaleMode, p_Path, 2u, anchor.scaleMode))
      return false;
    anchor.nativeResolution = glm::vec2(resolution[0], resolution[1]);
    return true;
  }
  // The factory knows the type but none of the classes above fits, so members other than type are
  // ignored.
  p_Out.values.emplace<BareSheet>();
  return true;
}

// Fills p_Out from one JSON object and then calls itself for the children. On false p_Out may be
// partly filled and has to be thrown away, as describe does.
bool describeShape(Context& p_Context, const Json& p_Json, const SheetPath& p_Path, uint32_t p_Depth, ShapeSheet& p_Out)
{
  // The root has depth 0, so a shape at depth 64 is read and its child at 65 is refused. The limit
  // also bounds the other recursions over the same tree: the path's text, buildShape and the
  // freeing of the description.
  if (p_Depth > kMaxDepth)
  {
    p_Context.fail(p_Path.text(), "shapes nest deeper than " + sheetText(kMaxDepth) + " levels");
    return false;
  }
  if (!p_Json.IsObject())
  {
    p_Context.fail(p_Path.text(), "a shape must be an object");
    return false;
  }
  const Members members(p_Json);
  // The name is the one member that a shape must have. It needs this test of its own, as readName
  // lets a missing member pass.
  if (!members.has(Key::name))
  {
    p_Context.fail(p_Path.text() + "/name", "a shape needs a name");
    return false;
  }
  if (!readName(p_Context, members, Key::name, p_Path, p_Out.name))
    return false;
  if (!readName(p_Context, members, Key::logicalName, p_Path, p_Out.logical) ||
      !readFloats(p_Context, members, Key::size, p_Path, p_Out.size, 4u, kCoordinateRange) ||
      !readFloats(p_Context, members, Key::position, p_Path, p_Out.position, 4u, kCoordinateRange) ||
      !readFloats(p_Context, members, Key::scale, p_Path, p_Out.scale, 3u, kScaleRange) ||
      !readFloats(p_Context, members, Key::position3D, p_Path, p_Out.position3D, 3u, kCoordinateRange) ||
      !readFloat(p_Context, members, Key::alpha, p_Path, p_Out.alpha) || !readFloat(p_Context, members, Key::rotation, p_Path, p_Out.rotation) ||
      !readFloat(p_Context, members, Key::depthOffset, p_Path, p_Out.depth, kCoordinateRange) ||
      !readBool(p_Context, members, Key::visible, p_Path, p_Out.visible) ||
      !readBool(p_Context, members, Key::internal, p_Path, p_Out.internal) ||
      !readBool(p_Context, members, Key::alphaInherited, p_Path, p_Out.alphaInherited) ||
      !readFloats(p_Context, members, Key::childAnchor, p_Path, p_Out.childAnchor, 2u, kFractionRange) ||
      !readFloats(p_Context, members, Key::pivot, p_Path, p_Out.pivot, 2u, kFractionRange) ||
      !readUnsigned(p_Context, members, Key::enabled, p_Path, 2u, p_Out.enabled))
    return false;
  // Tested after the whole chain above, so in a shape with both an alpha of 2 and a bad enabled
  // value the latter is reported.
  if (p_Out.alpha < 0.0f || p_Out.alpha > 1.0f)
  {
    p_Context.fail(p_Path.text() + "/alpha", "must lie in [0, 1]");
    return false;
  }

  const Json* components = members.find(Key::components);
  if (components != nullptr)
  {
    if (!components->IsArray())
    {
      p_Context.fail(p_Path.text() + "/components", "must be an array of components");
      return false;
    }
    p_Out.components.reserve(components->Size());
    for (rapidjson::SizeType i = 0u; i < components->Size(); ++i)
    {
      // Lives on the stack for this round of the loop and links back to the shape's own path; no
      // text is made unless something fails.
      const SheetPath path{&p_Path, "components", i};
      ComponentSheet component;
      if (!describeComponent(p_Context, (*components)[i], path, component))
        return false;
      // A shape holds at most one component of each type. The later one is blamed: if the first
      // and third share a type, the path is "/components/2/type" below the shape.
      for (const ComponentSheet& before : p_Out.components)
      {
        if (before.type == component.type)
        {
          p_Context.fail(path.text() + "/type", "the shape has a component of this type already");
          return false;
        }
      }
      p_Out.components.push_back(std::move(component));
    }
  }
  const Json* children = members.find(Key::children);
  if (children != nullptr)
  {
    if (!children->IsArray())
    {
      p_Context.fail(p_Path.text() + "/children", "must be an array of shapes");
      return false;
    }
    // Sized once before the loop, so each child is described in its final place and no finished
    // subtree has to move as the array grows.
    p_Out.children.resize(children->Size());
    for (rapidjson::SizeType i = 0u; i < children->Size(); ++i)
    {
      // The temporary path lives until the call returns, which is as long as the levels below
      // point to it.
      if (!describeShape(p_Context, (*children)[i], SheetPath{&p_Path, "children", i}, p_Depth + 1u, p_Out.children[i]))
        return false;
    }
  }
  return true;
}

// The values go onto a new component in the order the format reads them; what the sheet leaves
// out keeps the component's own value.
void applyValues(ShapeComponent&, const BareSheet&) {}

void applyValues(ShapeComponent& p_Component, const PanelSheet& p_Sheet)
{
  // The cast is not checked here or in the overloads below. It holds because describeComponent
  // chose this sheet by the class of a component made from the same type name.
  auto& panel = static_cast<PanelComponent&>(p_Component);
  // The setter is called in either case; with no colour in the file it gets the component's
  // present one back.
  panel.setPanelColor(p_Sheet.color.value_or(panel.getPanelColor()));
}

void applyValues(ShapeComponent& p_Component, const ImageSheet& p_Sheet)
{
  auto& image = static_cast<ImageComponent&>(p_Component);
  image.setImageFlags(p_Sheet.flags);
  image.setImageName(p_Sheet.image);
  image.setImageSetName(p_Sheet.imageSet);
  image.setImageColor(p_Sheet.color.value_or(image.getImageColor()));
}

void applyValues(ShapeComponent& p_Component, const TextSheet& p_Sheet)
{
  auto& text = static_cast<TextComponent&>(p_Component);
  // The one value here with no getter as a fallback: without a text in the file the setter is not
  // called at all.
  if (p_Sheet.text)
    text.setText(*p_Sheet.text, true);
  text.setTextID(p_Sheet.id);
  text.setColorTextPass0(p_Sheet.color.value_or(text.getColorText()));
  text.setFontName(p_Sheet.font);
  text.setFontSize(p_Sheet.fontSize.value_or(text.getFontSize()));
  // The narrowing loses nothing, as describeComponent refused an alignment above 2 and an autoFit
  // above 3.
  text.setHorzTextAlignment(uint8_t(p_Sheet.alignment));
  text.setAutoFitMode(uint8_t(p_Sheet.autoFit));
}

void applyValues(ShapeComponent& p_Component, const ClockworkSheet& p_Sheet)
{
  auto& clockwork = static_cast<ClockworkComponent&>(p_Component);
  clockwork.setFillFraction(p_Sheet.fill.value_or(clockwork.getFillFraction()));
  clockwork.setThickness(p_Sheet.thickness.value_or(clockwork.getThickness()));
  clockwork.setColor(p_Sheet.color.value_or(clockwork.getColor()));
}

void applyValues(ShapeComponent& p_Component, const SliderSheet& p_Sheet)
{
  auto& slider = static_cast<SliderComponent&>(p_Component);
  // Every default is taken before the first is set, as the thumb's place depends on the range.
  const float min = p_Sheet.min.value_or(slider.getMinValue());
  const float max = p_Sheet.max.value_or(slider.getMaxValue());
  const float step = p_Sheet.step.value_or(slider.getSliderStepSize());
  const float thumb = p_Sheet.thumb.value_or(slider.getSliderThumbPosition());
  // The range and step are in place before the thumb, which is positioned within them.
  slider.setMinValue(min);
  slider.setMaxValue(max);
  slider.setSliderStepSize(step);
  slider.setSliderThumbPosition(thumb);
}

void applyValues(ShapeComponent& p_Component, const CheckboxSheet& p_Sheet)
{
  auto& checkbox = static_cast<CheckboxComponent&>(p_Component);
  checkbox.setChecked(p_Sheet.checked.value_or(checkbox.getChecked()));
}

void applyValues(ShapeComponent& p_Component, const TextListSheet& p_Sheet)
{
  auto& list = static_cast<TextListComponent&>(p_Component);
  list.setColor(p_Sheet.color.value_or(list.getColor()));
  // Lines are added one at a time in the order of the file.
  for (const String& line : p_Sheet.lines)
    list.addLine(line);
}

void applyValues(ShapeComponent& p_Component, const LineConnectionSheet& p_Sheet)
{
  auto& line = static_cast<LineConnectionComponent&>(p_Component);
  line.setStartName(p_Sheet.start);
  line.setShapeEndName(p_Sheet.end);
  line.setColor(p_Sheet.color.value_or(line.getColor()));
  line.setThickness(p_Sheet.thickness.value_or(line.getThickness()));
}

void applyValues(ShapeComponent& p_Component, const ParticleEffectSheet& p_Sheet)
{
  static_cast<ParticleEffectComponent&>(p_Component).setEffectName(p_Sheet.effect);
}

void applyValues(ShapeComponent& p_Component, const AnchorSheet& p_Sheet)
{
  auto& sheet = static_cast<SheetComponent&>(p_Component);
  sheet.setPosition3D(p_Sheet.position3D);
  // The flag is handed over next to the point because a point of zero does not say whether the
  // file gave one.
  sheet.setWorldAnchored(p_Sheet.anchored);
  sheet.setNativeResolution(p_Sheet.nativeResolution);
  sheet.setScaleType(uint8_t(p_Sheet.scaleType));
  sheet.setScaleMode(uint8_t(p_Sheet.scaleMode));
}

// Makes a new tree on each call and leaves p_Sheet unchanged, so one kept description can serve
// many loads. Nothing is checked here; the description must come from a successful describeShape.
// The caller receives the raw pointer to the root.
Shape* buildShape(const ShapeSheet& p_Sheet)
{
  auto* shape = new Shape(p_Sheet.name);
  shape->setLogicalName(p_Sheet.logical);
  shape->setSize(Math2::UVector2{p_Sheet.size[0], p_Sheet.size[1], p_Sheet.size[2], p_Sheet.size[3]});
  shape->setPosition(Math2::UVector2{p_Sheet.position[0], p_Sheet.position[1], p_Sheet.position[2], p_Sheet.position[3]});
  shape->setScale(glm::vec3(p_Sheet.scale[0], p_Sheet.scale[1], p_Sheet.scale[2]));
  // A sheet's shape stands at its layout place unless the sheet gives it a world point.
  if (p_Sheet.position3D[0] != 0.0f || p_Sheet.position3D[1] != 0.0f || p_Sheet.position3D[2] != 0.0f)
    shape->setPosition3D(glm::vec3(p_Sheet.position3D[0], p_Sheet.position3D[1], p_Sheet.position3D[2]));
  shape->setAlphaValue(p_Sheet.alpha);
  shape->setRotation(p_Sheet.rotation);
  shape->setDepthOffset(p_Sheet.depth);
  shape->setVisible(p_Sheet.visible);
  shape->setInternal(p_Sheet.internal);
  shape->setAlphaInherited(p_Sheet.alphaInherited);
  shape->setChildAnchor(glm::vec2(p_Sheet.childAnchor[0], p_Sheet.childAnchor[1]));
  shape->setPivotAlignment(glm::vec2(p_Sheet.pivot[0], p_Sheet.pivot[1]));
  // Fits the narrower type, since describeShape accepts 0 to 2.
  shape->setEnabledState(uint8_t(p_Sheet.enabled));
  for (const ComponentSheet& described : p_Sheet.components)
  {
    // A fresh component for this shape, not the shared one from componentOfType. There is no test
    // for null because describeComponent has already refused types that the factory does not know.
    ShapeComponent* component = createComponentByTypeName(described.type);
    // The alternative held picks the overload at run time. One added to the variant without an
    // overload does not compile, so a kind cannot be forgotten here. The values are set before the
    // shape gets the component.
    std::visit([component](const auto& p_Values) { applyValues(*component, p_Values); }, described.values);
    shape->addComponent(component);
  }
  // Children are added in the order of the file, each with its own subtree already complete.
  for (const ShapeSheet& child : p_Sheet.children)
    shape->addChild(buildShape(child));
  return shape;
}

// The description of a parsed document, or null with the refusal in p_Error.
std::shared_ptr<const ShapeSheet> describe(const Json& p_Document, const String& p_FileName, String& p_Error)
{
  Context context;
  auto sheet = std::make_shared<ShapeSheet>();
  if (!describeShape(context, p_Document, SheetPath(), 0u, *sheet))
  {
    p_Error = p_FileName + ": " + context.fault.path + ": " + context.fault.message;
    return nullptr;
  }
  return sheet;
}

std::shared_ptr<const ShapeSheet> describeText(const char* p_Text, size_t p_Length, const String& p_FileName, String& p_Error)
{
  // Gone when this returns, while the description may be kept for the rest of the process, so
  // nothing in a ShapeSheet may point into the document.
  rapidjson::Document document;
  const Foundation::JsonParse::Result parsed = Foundation::JsonParse::parse(document, p_Text, p_Length);
  if (!parsed)
  {
    p_Error = p_FileName + ": /: not valid JSON: " + Foundation::String(parsed.reason().c_str());
    return nullptr;
  }
  return describe(document, p_FileName, p_Error);
}

// The sheets read from files, by path, with the text each was read from. The game makes its
// states (and their sheets) again and again within one process; a file whose text is the one
// described before builds its shapes from that description. The whole text is compared, not its
// size and time, so a file rewritten within one tick of the file system's clock is read anew.
// Refused files are not kept: they are read, and refused, on every load.
class ReadSheets
{
public:
  // Null both for a path not seen before and for one whose text has changed; the caller describes
  // the file in either case. The shared pointer is copied under the lock, so the description lives
  // on for the caller even if another thread replaces or forgets the entry meanwhile.
  std::shared_ptr<const ShapeSheet> find(const String& p_Path, const std::string& p_Text)
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    auto found = m_Sheets.find(std::string(p_Path.c_str(), p_Path.size()));
    return found != m_Sheets.end() && found->second.text == p_Text ? found->second.sheet : nullptr;
  }
  // Adds the entry or replaces the old text and description together under one lock, so find
  // cannot pair a new text with an old description.
  void keep(const String& p_Path, std::string p_Text, std::shared_ptr<const ShapeSheet> p_Sheet)
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    Entry& entry = m_Sheets[std::string(p_Path.c_str(), p_Path.size())];
    entry.text = std::move(p_Text);
    entry.sheet = std::move(p_Sheet);
  }
  // Does nothing when the path has no entry.
  void forget(const String& p_Path)
  {
    std::lock_guard<std::mutex> guard(m_Lock);
    m_Sheets.erase(std::string(p_Path.c_str(), p_Path.size()));
  }

private:
  struct Entry
  {
    std::string text;
    std::shared_ptr<const ShapeSheet> sheet;
  };
  // Guards the map only. Files are described and shapes built outside it, so two threads may both
  // describe the same new file; the entry kept last stays.
  std::mutex m_Lock;
  // Keyed by the path exactly as given, so two spellings of one file have two entries. Nothing
  // limits the number of entries; one goes only through forget.
  std::unordered_map<std::string, Entry> m_Sheets;
};

// One store for the whole process, made at first use.
ReadSheets& readSheets()
{
  static ReadSheets s_Sheets;
  return s_Sheets;
}

// Gives a text that parseName turns back into the same name. A name with no text, or with one that
// the reader would refuse or take for a hash, is written as its hash: 42 becomes "0x0000002A".
String nameText(Foundation::Name32 p_Name)
{
  const String text = p_Name.getString();
  Foundation::Name32 check;
  if (!text.empty() && parseName(text.c_str(), check) && check == p_Name)
    return text;
  // Ten characters and the closing zero fit with room to spare.
  char hex[16];
  std::snprintf(hex, sizeof(hex), "0x%08X", p_Name.getHash());
  return String(hex);
}

void writeName(Json& p_Out, const char* p_Key, Foundation::Name32 p_Name, rapidjson::Document::AllocatorType& p_Allocator)
{
  // A name that is not valid is left out, and the reader then leaves its name blank.
  if (!p_Name.valid())
    return;
  const String text = nameText(p_Name);
  // StringRef keeps only the pointer, so p_Key must outlive the document; the callers pass
  // literals. The value is copied into the allocator, because text ends with this function.
  p_Out.AddMember(rapidjson::StringRef(p_Key), Json(text.c_str(), rapidjson::SizeType(text.size()), p_Allocator), p_Allocator);
}

void writeFloats(Json& p_Out, const char* p_Key, const float* p_Values, uint32_t p_Count,
                 rapidjson::Document::AllocatorType& p_Allocator)
{
  Json array(rapidjson::kArrayType);
  // Each float is widened to double, which is exact.
  for (uint32_t i = 0u; i < p_Count; ++i)
    array.PushBack(double(p_Values[i]), p_Allocator);
  p_Out.AddMember(rapidjson::StringRef(p_Key), array, p_Allocator);
}

void writeColor(Json& p_Out, const glm::vec4& p_Color, rapidjson::Document::AllocatorType& p_Allocator)
{
  const float values[4] = {p_Color.r, p_Color.g, p_Color.b, p_Color.a};
  writeFloats(p_Out, "color", values, 4u, p_Allocator);
}

// The counterpart of describeComponent and to be kept in step with it: a member written here under
// another name or form would be ignored or refused on reading. A kind that matches no branch gets
// its type alone.
void writeComponent(const ShapeComponent& p_Component, Json& p_Out, rapidjson::Document::AllocatorType& p_Allocator)
{
  p_Out.SetObject();
  const String type = p_Component.getComponentType().getString();
  // Written as plain text and not through nameText, because describeComponent takes the type as
  // text and does not decode the "0x" form.
  p_Out.AddMember("type", Json(type.c_str(), rapidjson::SizeType(type.size()), p_Allocator), p_Allocator);
  if (const auto* panel = dynamic_cast<const PanelComponent*>(&p_Component))
    writeColor(p_Out, panel->getPanelColor(), p_Allocator);
  else if (const auto* image = dynamic_cast<const ImageComponent*>(&p_Component))
  {
    writeName(p_Out, "image", image->getImageName(), p_Allocator);
    writeName(p_Out, "imageSet", image->getImageSetName(), p_Allocator);
    writeColor(p_Out, image->getImageColor(), p_Allocator);
    // Left out at 0, which is what the reader assumes for a missing member.
    if (image->getImageFlags() != 0u)
      p_Out.AddMember("flags", image->getImageFlags(), p_Allocator);
  }
  else if (const auto* text = dynamic_cast<const TextComponent*>(&p_Component))
  {
    // An empty text is left out only when a valid text ID stands in for it. With neither a text
    // nor an ID, "text": "" is written, so that reading sets the empty text explicitly.
    if (!text->getText().empty() || !text->getTextID().valid())
      p_Out.AddMember("text", Json(text->getText().c_str(), rapidjson::SizeType(text->getText().size()), p_Allocator),
                      p_Allocator);
    writeName(p_Out, "textId", text->getTextID(), p_Allocator);
    writeColor(p_Out, text->getColorText(), p_Allocator);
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
    // The member's presence is what anchors a sheet on reading, so it is written for an anchored
    // one even at the origin and left out for any other.
    if (sheet->isWorldAnchored())
    {
      const glm::vec3& position = sheet->getPosition3D();
      const float values[3] = {position.x, position.y, position.z};
      writeFloats(p_Out, "position3D", values, 3u, p_Allocator);
    }
    // With both at 0 the resolution is left out as well, and reading takes all three from a newly
    // made component.
    if (sheet->getScaleType() != 0u || sheet->getScaleMode() != 0u)
    {
      const float resolution[2] = {sheet->getNativeResolution().x, sheet->getNativeResolution().y};
      writeFloats(p_Out, "nativeResolution", resolution, 2u, p_Allocator);
      p_Out.AddMember("scaleType", unsigned(sheet->getScaleType()), p_Allocator);
      p_Out.AddMember("scaleMode", unsigned(sheet->getScaleMode()), p_Allocator);
    }
  }
}
} // namespace

// Reads a document that is parsed already and does not use the kept descriptions. Null means
// refused, with the reason in p_Error; p_FileName serves only to begin that message.
Shape* SheetReader::read(const rapidjson::Value& p_Document, const Foundation::String& p_FileName, Foundation::String& p_Error)
{
  const std::shared_ptr<const ShapeSheet> sheet = describe(p_Document, p_FileName, p_Error);
  return sheet != nullptr ? buildShape(*sheet) : nullptr;
}

// Parses and builds anew each time; the text is not kept, even when p_FileName names a real file.
Shape* SheetReader::readText(const char* p_Text, size_t p_Length, const Foundation::String& p_FileName,
                             Foundation::String& p_Error)
{
  const std::shared_ptr<const ShapeSheet> sheet = describeText(p_Text, p_Length, p_FileName, p_Error);
  return sheet != nullptr ? buildShape(*sheet) : nullptr;
}

Shape* SheetReader::readFile(const Foundation::String& p_Path, Foundation::String& p_Error)
{
  // UI sheets are far smaller.
  std::string content;
  const Foundation::WholeFile file = Foundation::readWholeFile(p_Path.c_str(), 0x4000000u, content);
  if (!file.read())
  {
    // The temporary behind c_str lives until the end of the whole statement, so its characters are
    // still there when they are appended. This return leaves an entry kept for the path untouched.
    p_Error = p_Path + ": /: the file cannot be read" + (file.refused() ? (": " + file.reason).c_str() : "");
    return nullptr;
  }
  ReadSheets& sheets = readSheets();
  // A hit skips both parsing and checking, which is sound because only descriptions that passed
  // are kept.
  std::shared_ptr<const ShapeSheet> sheet = sheets.find(p_Path, content);
  if (sheet == nullptr)
  {
    sheet = describeText(content.data(), content.size(), p_Path, p_Error);
    if (sheet == nullptr)
    {
      // The entry belonged to an earlier text of this file and is dropped, so its text and
      // description do not stay in memory.
      sheets.forget(p_Path);
      return nullptr;
    }
    // content is moved away here and must not be used afterwards; describeText has finished with
    // it. sheet is copied, not moved, as the build below still needs it.
    sheets.keep(p_Path, std::move(content), sheet);
  }
  return buildShape(*sheet);
}

// Replaces whatever p_Out held. Without p_WithChildren the shape gets an empty array of children,
// which still reads as a valid sheet.
void SheetReader::write(const Shape& p_Shape, rapidjson::Value& p_Out, rapidjson::Document::AllocatorType& p_Allocator,
                        bool p_WithChildren)
{
  p_Out.SetObject();
  writeName(p_Out, "name", p_Shape.getName(), p_Allocator);
  writeName(p_Out, "logicalName", p_Shape.getLogicalName(), p_Allocator);
  const Math2::UVector2& size = p_Shape.getSize();
  // The order here has to be the one in which buildShape fills a UVector2, or scales and offsets
  // would change places on reading.
  const float sizes[4] = {size.scaleX, size.offsetX, size.scaleY, size.offsetY};
  writeFloats(p_Out, "size", sizes, 4u, p_Allocator);
  const Math2::UVector2& position = p_Shape.getPosition();
  const float positions[4] = {position.scaleX, position.offsetX, position.scaleY, position.offsetY};
  writeFloats(p_Out, "position", positions, 4u, p_Allocator);
  const float scale[3] = {p_Shape.getScale().x, p_Shape.getScale().y, p_Shape.getScale().z};
  writeFloats(p_Out, "scale", scale, 3u, p_Allocator);
  // Zero is the reader's default and means "no place in 3D", so it is left out.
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
  // This member and the two below are written only when they differ from the ShapeSheet defaults
  // of true and 0.5.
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
    // PushBack moves the value into the array and leaves component null, so each round starts with
    // a new one.
    components.PushBack(component, p_Allocator);
  }
  p_Out.AddMember("components", components, p_Allocator);
  Json children(rapidjson::kArrayType);
  // The flag sits in the loop's condition, so without children the loop ends before its first
  // round. The recursive call leaves the flag out and so takes the default of the declaration.
  for (uint32_t i = 0u; p_WithChildren && i < p_Shape.getChildCount(); ++i)
  {
    Json child;
    write(*p_Shape.getChildByIndex(i), child, p_Allocator);
    children.PushBack(child, p_Allocator);
  }
  p_Out.AddMember("children", children, p_Allocator);
}
} // namespace Tessel::UI3D
