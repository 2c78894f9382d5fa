#pragma once
// The static-instance property templates: reflected values of types whose objects are rows
// of a static record, reached through a Ref. The setter and getter are plain functions of the
// type taking the Ref; the property adds the conversions from and to variants and texts.
//
// Text forms are those of the foundation's operator& (TesselFoundationStringUtil.h); a vec4
// and a colour are four floats separated by one blank ("r g b a" for colours), an unsigned
// char a decimal number. Enumerations take and give the name of their value; bit masks the
// names of their set bits joined by "|" ("A|C"), where blanks around the names are ignored,
// names that match no value are skipped and the empty text is 0.

#include "TesselFoundationPropertyContainer.h"
#include "TesselFoundationStringUtil.h"

#include <glm/vec4.hpp>
#include <sstream>
#include <utility>

namespace Tessel::Foundation
{
std::ostream& operator&(std::ostream& p_Stream, const glm::vec4& p_Value);
std::istream& operator&(std::istream& p_Stream, glm::vec4& p_Value);
std::ostream& operator&(std::ostream& p_Stream, const Math2::Color& p_Value);
std::istream& operator&(std::istream& p_Stream, Math2::Color& p_Value);

class PropertyUtil
{
public:
  static constexpr VariantType typeToVariantType(const bool*) { return VariantType::Bool; }
  static constexpr VariantType typeToVariantType(const unsigned char*) { return VariantType::UChar; }
  static constexpr VariantType typeToVariantType(const unsigned short*) { return VariantType::UShort; }
  static constexpr VariantType typeToVariantType(const unsigned int*) { return VariantType::UInt; }
  static constexpr VariantType typeToVariantType(const int*) { return VariantType::Int; }
  static constexpr VariantType typeToVariantType(const uint64_t*) { return VariantType::UInt64; }
  static constexpr VariantType typeToVariantType(const float*) { return VariantType::Float; }
  static constexpr VariantType typeToVariantType(const Name32*) { return VariantType::Name; }
  static constexpr VariantType typeToVariantType(const String*) { return VariantType::String; }
  static constexpr VariantType typeToVariantType(const glm::vec2*) { return VariantType::Vector2; }
  static constexpr VariantType typeToVariantType(const glm::vec3*) { return VariantType::Vector3; }
  static constexpr VariantType typeToVariantType(const glm::vec4*) { return VariantType::Vector4; }
  static constexpr VariantType typeToVariantType(const glm::quat*) { return VariantType::Quaternion; }
  static constexpr VariantType typeToVariantType(const Math2::Color*) { return VariantType::Color; }
  template <typename T>
  static constexpr VariantType typeToVariantType()
  {
    return typeToVariantType(static_cast<const T*>(nullptr));
  }
  // "Bool", "UChar", "UShort", "UInt", "Int", "UInt64", "Float", "Name32", "String", "Vector2",
  // "Vector3", "Vector4", "Quaternion", "Color"; "None" for no type.
  static const char* variantTypeToString(VariantType p_Type);
};

namespace Detail
{
// Text to value and back through the foundation's stream operators.
template <typename T>
bool textToValue(const String& p_Text, T& p_Value)
{
  StringStream stream;
  static_cast<std::ostream&>(stream) & p_Text;
  stream.seekg(0);
  std::istream& input = stream;
  if constexpr (std::is_same_v<T, unsigned char>)
  {
    unsigned int wide = 0u;
    input & wide;
    p_Value = static_cast<unsigned char>(stream.fail() ? 0u : wide);
    return !stream.fail();
  }
  else
  {
    input & p_Value;
    return !stream.fail();
  }
}

template <typename T>
String valueToText(const T& p_Value)
{
  StringStream stream;
  std::ostream& output = stream;
  if constexpr (std::is_same_v<T, unsigned char>)
    output & static_cast<unsigned int>(p_Value);
  else
    output & p_Value;
  return stream.str();
}

template <typename T>
T variantToValue(const Variant& p_Value)
{
  if constexpr (std::is_arithmetic_v<T>)
    return p_Value.getNumeric<T>();
  else
    return p_Value.get<T>();
}
} // namespace Detail

// A plain value of type T; the setter takes A.
template <typename T, typename A = T>
class GenericStaticInstanceProperty : public Property
{
public:
  using Setter = void (*)(Ref, A);
  using Getter = T (*)(Ref);

  GenericStaticInstanceProperty(const char* p_Name, Setter p_Setter, Getter p_Getter)
      : Property(Name32(p_Name), PropertyUtil::typeToVariantType<T>()), m_Setter(p_Setter), m_Getter(p_Getter)
  {
  }

  bool set(void* p_Object, const Variant& p_Value) const override
  {
    m_Setter(Ref::fromVoidPtr(p_Object), Detail::variantToValue<T>(p_Value));
    return true;
  }
  bool set(void* p_Object, const String& p_Text) const override
  {
    T value{};
    if constexpr (std::is_same_v<T, glm::quat>)
      value = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (!Detail::textToValue(p_Text, value) && std::is_same_v<T, unsigned char>)
      value = T{};
    m_Setter(Ref::fromVoidPtr(p_Object), value);
    return true;
  }
  bool get(void* p_Object, Variant& p_Value) const override
  {
    p_Value = Variant(m_Getter(Ref::fromVoidPtr(p_Object)));
    return true;
  }
  bool get(void* p_Object, String& p_Text) const override
  {
    p_Text = Detail::valueToText(m_Getter(Ref::fromVoidPtr(p_Object)));
    return true;
  }
  void initValueNames() {}

private:
  Setter m_Setter;
  Getter m_Getter;
};

// Common part of enumerations and bit masks: up to 32 value names from one ":"-separated list,
// filled by `initValueNames` after the property is registered.
class StaticInstanceValueNames
{
public:
  static constexpr uint32_t kMaxValueNames = 32u;

  explicit StaticInstanceValueNames(const char* p_List) : m_List(p_List) {}
  void initValueNames() { StringUtil::splitEnumString(m_List, ":", m_ValueNames, m_ValueNameCount); }
  uint8_t getValueNameCount() const { return m_ValueNameCount; }
  Name32 getValueName(uint32_t p_Index) const { return m_ValueNames[p_Index]; }
  // The position of the first value name equal to the name, or -1.
  int findValueName(Name32 p_Name) const
  {
    for (uint32_t i = 0u; i < m_ValueNameCount; ++i)
      if (m_ValueNames[i] == p_Name)
        return static_cast<int>(i);
    return -1;
  }
  void fillEnumeratedNames(NameStringVector& p_Names) const
  {
    p_Names.clear();
    for (uint32_t i = 0u; i < m_ValueNameCount; ++i)
      p_Names.push_back(m_ValueNames[i].getString());
  }

private:
  const char* m_List;
  Name32 m_ValueNames[kMaxValueNames];
  uint8_t m_ValueNameCount = 0u;
};

// An enumeration stored as the position of its value name.
template <typename T = unsigned char, typename A = T>
class GenericStaticInstanceEnumProperty : public Property, public StaticInstanceValueNames
{
public:
  using Setter = void (*)(Ref, A);
  using Getter = T (*)(Ref);

  GenericStaticInstanceEnumProperty(const char* p_Name, Setter p_Setter, Getter p_Getter, const char* p_List)
      : Property(Name32(p_Name), PropertyUtil::typeToVariantType<T>()), StaticInstanceValueNames(p_List),
        m_Setter(p_Setter), m_Getter(p_Getter)
  {
  }

  bool set(void* p_Object, const Variant& p_Value) const override
  {
    if (p_Value.getType() == VariantType::Name || p_Value.getType() == VariantType::String)
    {
      const Name32 name =
          p_Value.getType() == VariantType::Name ? p_Value.get<Name32>() : Name32(p_Value.get<String>());
      const int index = findValueName(name);
      if (!TESSEL_FATAL_ASSERT(index >= 0, "Enum value not found"))
        return false;
      m_Setter(Ref::fromVoidPtr(p_Object), static_cast<T>(index));
      return true;
    }
    m_Setter(Ref::fromVoidPtr(p_Object), p_Value.getNumeric<T>());
    return true;
  }
  bool set(void* p_Object, const String& p_Text) const override
  {
    const int index = findValueName(Name32(p_Text));
    if (!TESSEL_FATAL_ASSERT(index >= 0, std::string("Enum value not found: ") + p_Text.c_str()))
      return false;
    m_Setter(Ref::fromVoidPtr(p_Object), static_cast<T>(index));
    return true;
  }
  bool get(void* p_Object, Variant& p_Value) const override
  {
    const T value = m_Getter(Ref::fromVoidPtr(p_Object));
    if (p_Value.getType() == VariantType::Name)
    {
      if (!TESSEL_FATAL_ASSERT(value < getValueNameCount(), "Index out of bounds"))
        return false;
      p_Value = Variant(getValueName(value));
      return true;
    }
    p_Value = Variant(static_cast<T>(value));
    return true;
  }
  bool get(void* p_Object, String& p_Text) const override
  {
    const T value = m_Getter(Ref::fromVoidPtr(p_Object));
    if (!TESSEL_FATAL_ASSERT(value < getValueNameCount(), "Index out of bounds"))
      return false;
    p_Text = getValueName(value).getString();
    return true;
  }
  void getEnumeratedNames(NameStringVector& p_Names) const override { fillEnumeratedNames(p_Names); }

private:
  Setter m_Setter;
  Getter m_Getter;
};

// A bit mask: value name i stands for bit i.
template <typename T, typename A = T>
class GenericStaticInstanceBitMaskProperty : public Property, public StaticInstanceValueNames
{
public:
  using Setter = void (*)(Ref, A);
  using Getter = T (*)(Ref);

  GenericStaticInstanceBitMaskProperty(const char* p_Name, Setter p_Setter, Getter p_Getter, const char* p_List)
      : Property(Name32(p_Name), PropertyUtil::typeToVariantType<T>()), StaticInstanceValueNames(p_List),
        m_Setter(p_Setter), m_Getter(p_Getter)
  {
  }

  bool set(void* p_Object, const Variant& p_Value) const override
  {
    if (p_Value.getType() == VariantType::String)
      return set(p_Object, p_Value.get<String>());
    m_Setter(Ref::fromVoidPtr(p_Object), p_Value.getNumeric<T>());
    return true;
  }
  bool set(void* p_Object, const String& p_Text) const override
  {
    m_Setter(Ref::fromVoidPtr(p_Object), parse(p_Text));
    return true;
  }
  bool get(void* p_Object, Variant& p_Value) const override
  {
    const T value = m_Getter(Ref::fromVoidPtr(p_Object));
    if (p_Value.getType() == VariantType::String)
      p_Value = Variant(toText(value));
    else
      p_Value = Variant(static_cast<T>(value));
    return true;
  }
  bool get(void* p_Object, String& p_Text) const override
  {
    p_Text = toText(m_Getter(Ref::fromVoidPtr(p_Object)));
    return true;
  }
  void getEnumeratedNames(NameStringVector& p_Names) const override { fillEnumeratedNames(p_Names); }

  T parse(const String& p_Text) const
  {
    String text = p_Text;
    StringUtil::removeWhiteSpace(text);
    uint64_t bits = 0u;
    for (const String& piece : StringUtil::split(text, "|"))
    {
      const int index = findValueName(Name32(piece));
      if (index >= 0)
        bits |= uint64_t{1u} << static_cast<uint32_t>(index);
    }
    return static_cast<T>(bits);
  }
  String toText(T p_Value) const
  {
    String text;
    for (uint32_t i = 0u; i < getValueNameCount() && i < sizeof(T) * 8u; ++i)
    {
      if ((static_cast<uint64_t>(p_Value) & (uint64_t{1u} << i)) == 0u)
        continue;
      if (!text.empty())
        text += "|";
      text += getValueName(i).getString();
    }
    return text;
  }

private:
  Setter m_Setter;
  Getter m_Getter;
};

// A static property object registered in the container of Owner when it is built; the value
// names of enumerations and bit masks are filled after the registration.
template <typename Owner, typename P>
class RegisteredStaticProperty : public P
{
public:
  template <typename... Args>
  explicit RegisteredStaticProperty(Args&&... p_Args) : P(std::forward<Args>(p_Args)...)
  {
    PropertyContainer<Owner>::registerProperty(this);
    this->initValueNames();
  }
};
} // namespace Tessel::Foundation
