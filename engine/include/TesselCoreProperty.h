#pragma once
// Reflected properties: one static property object per class and field, holding the
// field's name, its type name and a setter and a getter member function of the class.
// The engine reads and writes the field as text (in the text forms documented in
// TesselFoundationStringUtil.h), as a type-erased value and through functors.
//
// Getters are const member functions. Setters take scalars (bool, int, unsigned int,
// unsigned char, float) by value and the other types by constant reference
// (GenericPropertyConstRef).

#include "TesselCoreFunctor.h"
#include "TesselCoreLog.h"
#include "TesselCoreObject.h"
#include "TesselFoundationAssert.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"
#include "TesselFoundationStringUtil.h"

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <type_traits>

namespace Tessel::Core
{
using Foundation::Name32;
using Foundation::NonRTTIAny;
using Foundation::String;
using Foundation::StringVector;

class Property : public AllocatedObject<CategorizedMemoryAllocator<0>>
{
public:
  explicit Property(Name32 p_Name) : name(p_Name) {}
  virtual ~Property() = default;

  Name32 getName() const { return name; }
  Name32 getTypeName() const { return typeName; }

  virtual void setAny(Object* p_Object, const NonRTTIAny& p_Value) const = 0;
  virtual NonRTTIAny getAny(Object* p_Object) const = 0;
  // False when the text does not hold a value of the property's type.
  virtual bool set(Object* p_Object, const String& p_Text) const = 0;
  virtual String get(Object* p_Object) const = 0;
  virtual bool isValidString(const String& p_Text) const = 0;
  virtual NonRTTIAny stringToAny(const String& p_Text) const = 0;
  virtual String toValidString(const NonRTTIAny& p_Value) const = 0;
  // The caller owns the functors; the base has no setter to hand out.
  virtual FunctorBase* getSetter(Object*) const { return nullptr; }
  virtual FunctorBase* getGetter(Object* p_Object) const = 0;
  virtual bool isReadable() const { return true; }
  virtual bool isWritable() const { return true; }
  virtual const StringVector& getEnumeratedNames() const
  {
    static const StringVector s_None;
    return s_None;
  }

protected:
  void _setName(Name32 p_Name) { name = p_Name; }

  Name32 name;
  Name32 typeName;
};

class PropertyUtil
{
public:
  // The type name that type-erased values of T carry by default; blank for other types.
  template <typename T>
  static Name32 typeToTypeName()
  {
    if constexpr (requires { Foundation::NonRTTIAnyTraits<T>::kTypeName; })
      return Name32(Foundation::NonRTTIAnyTraits<T>::kTypeName);
    else
      return Name32::Blank;
  }
};

namespace Detail
{
template <typename T>
T zeroValue()
{
  if constexpr (std::is_same_v<T, glm::quat>)
    return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  else if constexpr (std::is_same_v<T, ObjectID>)
    return ObjectID(static_cast<const char*>(nullptr));
  else if constexpr (std::is_same_v<T, glm::vec2> || std::is_same_v<T, glm::vec3>)
    return T(0.0f);
  else
    return T{};
}

// A text that does not parse still stores the zero value; the engine log says so.
void reportUnparsedText(const String& p_Text, Name32 p_TypeName);
} // namespace Detail

// One value of T read from the text; false when the read fails (p_Value is then T's zero).
template <typename T>
bool tryStringToValue(const String& p_Text, T& p_Value)
{
  Foundation::StringStream stream;
  Foundation::operator&(static_cast<std::ostream&>(stream), p_Text);
  p_Value = Detail::zeroValue<T>();
  Foundation::operator&(static_cast<std::istream&>(stream), p_Value);
  return !stream.fail();
}

template <typename T>
T stringToValue(const String& p_Text)
{
  T value;
  if (!tryStringToValue(p_Text, value))
    Detail::reportUnparsedText(p_Text, PropertyUtil::typeToTypeName<T>());
  return value;
}

// Read as an unsigned int, keeping the low 8 bits: "300" gives 44.
template <>
inline unsigned char stringToValue<unsigned char>(const String& p_Text)
{
  unsigned int value = 0u;
  if (!tryStringToValue(p_Text, value))
  {
    Detail::reportUnparsedText(p_Text, PropertyUtil::typeToTypeName<unsigned char>());
    return 0u;
  }
  return static_cast<unsigned char>(value & 0xFFu);
}

template <typename T>
T valueFromString(const String& p_Text)
{
  return stringToValue<T>(p_Text);
}

template <typename T>
String valueToString(const T& p_Value)
{
  Foundation::StringStream stream;
  if constexpr (std::is_same_v<T, unsigned char>)
    Foundation::operator&(static_cast<std::ostream&>(stream), static_cast<unsigned int>(p_Value));
  else
    Foundation::operator&(static_cast<std::ostream&>(stream), p_Value);
  return stream.str();
}

// Whether one value of T can be read from the text.
template <typename T>
bool isValidText(const String& p_Text)
{
  if constexpr (std::is_same_v<T, unsigned char>)
  {
    unsigned int value = 0u;
    return tryStringToValue(p_Text, value);
  }
  else
  {
    T value;
    return tryStringToValue(p_Text, value);
  }
}

// The value types whose text setter leaves the value alone when the text does not parse.
template <typename T>
inline constexpr bool kUnparsedTextKeepsValue = std::is_same_v<T, glm::vec2> || std::is_same_v<T, bool>;

// The parse and format functions each value type uses.
template <typename T>
struct PropertyText
{
  static T parse(const String& p_Text) { return valueFromString<T>(p_Text); }
  static String format(const T& p_Value) { return valueToString(p_Value); }
};

template <typename T>
struct PropertyScalarText
{
  static T parse(const String& p_Text) { return stringToValue<T>(p_Text); }
  static String format(const T& p_Value) { return Foundation::StringUtil::toString(p_Value); }
};

template <>
struct PropertyText<bool> : PropertyScalarText<bool>
{
};
template <>
struct PropertyText<int> : PropertyScalarText<int>
{
};
template <>
struct PropertyText<unsigned int> : PropertyScalarText<unsigned int>
{
};
template <>
struct PropertyText<float> : PropertyScalarText<float>
{
};
template <>
struct PropertyText<Name32> : PropertyScalarText<Name32>
{
};

template <>
struct PropertyText<unsigned char>
{
  static unsigned char parse(const String& p_Text) { return stringToValue<unsigned char>(p_Text); }
  static String format(unsigned char p_Value) { return valueToString(p_Value); }
};

template <>
struct PropertyText<String>
{
  static String parse(const String& p_Text) { return p_Text; }
  static String format(const String& p_Value) { return p_Value; }
};

// The getter-side operations shared by the read-write and read-only variants.
template <typename C, typename T, typename A>
class GenericPropertyReadable : public Property
{
public:
  using Getter = A (C::*)() const;

  GenericPropertyReadable(Name32 p_Name, Getter p_Getter) : Property(p_Name), m_Getter(p_Getter)
  {
    typeName = PropertyUtil::typeToTypeName<T>();
  }

  // Tagged with T's default type name.
  NonRTTIAny getAny(Object* p_Object) const override { return NonRTTIAny(T(read(p_Object)), Name32::Blank); }
  String get(Object* p_Object) const override { return PropertyText<T>::format(read(p_Object)); }
  bool isValidString(const String& p_Text) const override { return isValidText<T>(p_Text); }
  NonRTTIAny stringToAny(const String& p_Text) const override
  {
    return NonRTTIAny(PropertyText<T>::parse(p_Text), Name32::Blank);
  }
  String toValidString(const NonRTTIAny& p_Value) const override
  {
    const T* value = p_Value.getPointer<T>();
    return value != nullptr ? PropertyText<T>::format(*value) : String();
  }
  FunctorBase* getGetter(Object* p_Object) const override
  {
    return new VoidMemberFunctor<C, A>(static_cast<C*>(p_Object), m_Getter);
  }

protected:
  A read(Object* p_Object) const { return invokeMember(static_cast<const C*>(p_Object), m_Getter); }

  Getter m_Getter;
};

template <typename C, typename T, typename A = T>
class GenericProperty : public GenericPropertyReadable<C, T, A>
{
public:
  using Setter = void (C::*)(A);
  using Getter = typename GenericPropertyReadable<C, T, A>::Getter;

  GenericProperty(Name32 p_Name, Setter p_Setter, Getter p_Getter)
      : GenericPropertyReadable<C, T, A>(p_Name, p_Getter), m_Setter(p_Setter)
  {
  }

  // The value is read as T: the caller passes a value of the property's type.
  void setAny(Object* p_Object, const NonRTTIAny& p_Value) const override
  {
    if (const T* value = p_Value.getPointer<T>())
      invokeMember(static_cast<C*>(p_Object), m_Setter, *value);
  }
  // Two-component vectors and flags keep their value when the text does not parse; other
  // types store the zero value (and the text is logged).
  bool set(Object* p_Object, const String& p_Text) const override
  {
    if constexpr (kUnparsedTextKeepsValue<T>)
    {
      T value;
      if (!tryStringToValue(p_Text, value))
        return false;
      invokeMember(static_cast<C*>(p_Object), m_Setter, value);
      return true;
    }
    else
    {
      const bool parsed = isValidText<T>(p_Text);
      invokeMember(static_cast<C*>(p_Object), m_Setter, PropertyText<T>::parse(p_Text));
      return parsed;
    }
  }
  FunctorBase* getSetter(Object* p_Object) const override
  {
    return new MemberFunctor<C, void, A>(static_cast<C*>(p_Object), m_Setter);
  }

private:
  Setter m_Setter;
};

template <typename C, typename T>
class GenericPropertyConstRef : public GenericProperty<C, T, const T&>
{
public:
  using GenericProperty<C, T, const T&>::GenericProperty;
};

template <typename C, typename T, typename A = T>
class GenericReadOnlyProperty : public GenericPropertyReadable<C, T, A>
{
public:
  using GenericPropertyReadable<C, T, A>::GenericPropertyReadable;

  void setAny(Object*, const NonRTTIAny&) const override {}
  bool set(Object*, const String&) const override { return false; }
  bool isReadable() const override { return true; }
  bool isWritable() const override { return false; }
};

template <typename C, typename T>
class GenericReadOnlyPropertyConstRef : public GenericReadOnlyProperty<C, T, const T&>
{
public:
  using GenericReadOnlyProperty<C, T, const T&>::GenericReadOnlyProperty;
};

// One setter and getter pair serving several properties that differ in a fixed parameter.
template <typename C, typename T, typename A, typename P, typename PA>
class GenericUserParamProperty : public Property
{
public:
  using Setter = void (C::*)(PA, A);
  using Getter = T (C::*)(PA) const;

  GenericUserParamProperty(Name32 p_Name, P p_Parameter, Setter p_Setter, Getter p_Getter)
      : Property(p_Name), m_Parameter(p_Parameter), m_Setter(p_Setter), m_Getter(p_Getter)
  {
    typeName = PropertyUtil::typeToTypeName<T>();
  }

  void setAny(Object* p_Object, const NonRTTIAny& p_Value) const override
  {
    if (const T* value = p_Value.getPointer<T>())
      invokeMember(static_cast<C*>(p_Object), m_Setter, m_Parameter, *value);
  }
  NonRTTIAny getAny(Object* p_Object) const override { return NonRTTIAny(read(p_Object), Name32::Blank); }
  bool set(Object* p_Object, const String& p_Text) const override
  {
    const bool parsed = isValidText<T>(p_Text);
    invokeMember(static_cast<C*>(p_Object), m_Setter, m_Parameter, PropertyText<T>::parse(p_Text));
    return parsed;
  }
  String get(Object* p_Object) const override { return PropertyText<T>::format(read(p_Object)); }
  bool isValidString(const String& p_Text) const override { return isValidText<T>(p_Text); }
  NonRTTIAny stringToAny(const String& p_Text) const override
  {
    return NonRTTIAny(PropertyText<T>::parse(p_Text), Name32::Blank);
  }
  String toValidString(const NonRTTIAny& p_Value) const override
  {
    const T* value = p_Value.getPointer<T>();
    return value != nullptr ? PropertyText<T>::format(*value) : String();
  }
  // The functors do not capture the parameter: whoever calls them passes it.
  FunctorBase* getSetter(Object* p_Object) const override
  {
    return new MemberFunctor2<C, void, PA, A>(static_cast<C*>(p_Object), m_Setter);
  }
  FunctorBase* getGetter(Object* p_Object) const override
  {
    return new ConstMemberFunctor<C, T, PA>(static_cast<C*>(p_Object), m_Getter);
  }
  P getParameter() const { return m_Parameter; }

private:
  T read(Object* p_Object) const { return invokeMember(static_cast<const C*>(p_Object), m_Getter, m_Parameter); }

  P m_Parameter;
  Setter m_Setter;
  Getter m_Getter;
};

// Values 0 to n - 1 named by one ":"-separated list: "Off:Low:High:Always".
template <typename C, typename T = unsigned char>
class GenericEnumProperty : public Property
{
public:
  using Setter = void (C::*)(T);
  using Getter = T (C::*)() const;

  GenericEnumProperty(Name32 p_Name, const char* p_Names, Setter p_Setter, Getter p_Getter)
      : Property(p_Name), m_Setter(p_Setter), m_Getter(p_Getter)
  {
    typeName = PropertyUtil::typeToTypeName<T>();
    if (!typeName.valid())
      typeName = Name32("Enum");
    names = Foundation::StringUtil::split(String(p_Names != nullptr ? p_Names : ""), ":");
  }

  void setAny(Object* p_Object, const NonRTTIAny& p_Value) const override
  {
    if (const T* value = p_Value.getPointer<T>())
      invokeMember(static_cast<C*>(p_Object), m_Setter, *value);
  }
  NonRTTIAny getAny(Object* p_Object) const override { return NonRTTIAny(read(p_Object), Name32("Enum")); }
  // A name (exact, case-sensitive), else a decimal number below the count; anything else
  // is reported and leaves the value.
  bool set(Object* p_Object, const String& p_Text) const override
  {
    for (size_t i = 0u; i < names.size(); ++i)
    {
      if (names[i] == p_Text)
      {
        invokeMember(static_cast<C*>(p_Object), m_Setter, static_cast<T>(i));
        return true;
      }
    }
    int number = 0;
    if (Foundation::StringUtil::isNumber(p_Text) && tryStringToValue(p_Text, number) && number >= 0 &&
        static_cast<size_t>(number) < names.size())
    {
      invokeMember(static_cast<C*>(p_Object), m_Setter, static_cast<T>(number));
      return true;
    }
    TESSEL_FATAL_FAIL(std::string("Enum value not found: ") + p_Text.c_str());
    return false;
  }
  // The name of the value; a value past the names is reported and gives "".
  String get(Object* p_Object) const override
  {
    T value = read(p_Object);
    if (!TESSEL_FATAL_ASSERT(static_cast<size_t>(value) < names.size(), "Index out of bounds"))
      return String();
    return names[value];
  }
  // Only the names are valid text, not numbers.
  bool isValidString(const String& p_Text) const override
  {
    for (const String& entry : names)
    {
      if (entry == p_Text)
        return true;
    }
    return false;
  }
  NonRTTIAny stringToAny(const String& p_Text) const override
  {
    T index = 0;
    for (size_t i = 0u; i < names.size(); ++i)
    {
      if (names[i] == p_Text)
      {
        index = static_cast<T>(i);
        break;
      }
    }
    return NonRTTIAny(index, Name32("Enum"));
  }
  String toValidString(const NonRTTIAny& p_Value) const override
  {
    T value = p_Value.getValue<T>();
    if (!TESSEL_FATAL_ASSERT(static_cast<size_t>(value) < names.size(), "Index out of bounds"))
      return String();
    return names[value];
  }
  FunctorBase* getSetter(Object* p_Object) const override
  {
    return new MemberFunctor<C, void, T>(static_cast<C*>(p_Object), m_Setter);
  }
  FunctorBase* getGetter(Object* p_Object) const override
  {
    return new VoidMemberFunctor<C, T>(static_cast<C*>(p_Object), m_Getter);
  }
  const StringVector& getEnumeratedNames() const override { return names; }

  StringVector names;

private:
  T read(Object* p_Object) const { return invokeMember(static_cast<const C*>(p_Object), m_Getter); }

  Setter m_Setter;
  Getter m_Getter;
};

// Flags named by one ":"-separated list: the first name has the value 0, the next ones
// 1, 2, 4, 8 ... in list order. Text is the set flags' names joined by "|".
template <typename C, typename T>
class GenericBitMaskProperty : public Property
{
  static_assert(std::is_same_v<T, unsigned char> || std::is_same_v<T, unsigned int>,
                "bit masks are unsigned char or unsigned int");

public:
  using Setter = void (C::*)(T);
  using Getter = T (C::*)() const;
  using BitNames = std::map<unsigned int, String, std::less<unsigned int>,
                            STLMemoryAllocator<std::pair<const unsigned int, String>>>;

  GenericBitMaskProperty(Name32 p_Name, const char* p_Names, Setter p_Setter, Getter p_Getter)
      : Property(p_Name), m_Setter(p_Setter), m_Getter(p_Getter)
  {
    typeName = PropertyUtil::typeToTypeName<T>();
    if (!typeName.valid())
      typeName = Name32("Enum");
    unsigned int value = 0u;
    for (const String& entry : Foundation::StringUtil::split(String(p_Names != nullptr ? p_Names : ""), ":"))
    {
      bitNames[value] = entry;
      value = value == 0u ? 1u : value << 1u;
    }
  }
  ~GenericBitMaskProperty() override { bitNames.clear(); }

  void setAny(Object* p_Object, const NonRTTIAny& p_Value) const override
  {
    if (const T* value = p_Value.getPointer<T>())
      invokeMember(static_cast<C*>(p_Object), m_Setter, *value);
  }
  NonRTTIAny getAny(Object* p_Object) const override { return NonRTTIAny(read(p_Object), Name32::Blank); }
  // Unknown names are skipped.
  bool set(Object* p_Object, const String& p_Text) const override
  {
    invokeMember(static_cast<C*>(p_Object), m_Setter, textToBits(p_Text));
    return true;
  }
  String get(Object* p_Object) const override { return bitsToText(read(p_Object)); }
  bool isValidString(const String& p_Text) const override
  {
    String text = p_Text;
    Foundation::StringUtil::removeWhiteSpace(text);
    for (const String& token : Foundation::StringUtil::split(text, "|"))
    {
      if (findValue(token) == nullptr)
        return false;
    }
    return true;
  }
  NonRTTIAny stringToAny(const String& p_Text) const override { return NonRTTIAny(textToBits(p_Text), Name32::Blank); }
  String toValidString(const NonRTTIAny& p_Value) const override { return bitsToText(p_Value.getValue<T>()); }
  FunctorBase* getSetter(Object* p_Object) const override
  {
    return new MemberFunctor<C, void, T>(static_cast<C*>(p_Object), m_Setter);
  }
  FunctorBase* getGetter(Object* p_Object) const override
  {
    return new VoidMemberFunctor<C, T>(static_cast<C*>(p_Object), m_Getter);
  }
  // One vector shared by every bit-mask property of the same class and value type, refilled
  // by each call: valid, and unchanged, until the next call on such a property.
  const StringVector& getEnumeratedNames() const override
  {
    static StringVector s_Names;
    s_Names.clear();
    for (const auto& entry : bitNames)
      s_Names.push_back(entry.second);
    return s_Names;
  }

  T textToBits(const String& p_Text) const
  {
    String text = p_Text;
    Foundation::StringUtil::removeWhiteSpace(text);
    unsigned int bits = 0u;
    for (const String& token : Foundation::StringUtil::split(text, "|"))
    {
      if (const unsigned int* value = findValue(token))
        bits |= *value;
    }
    return static_cast<T>(bits);
  }
  // The value-0 name never matches.
  String bitsToText(T p_Bits) const
  {
    String text;
    for (const auto& entry : bitNames)
    {
      if ((entry.first & p_Bits) == 0u)
        continue;
      if (!text.empty())
        text += "|";
      text += entry.second;
    }
    return text;
  }

  BitNames bitNames;

private:
  const unsigned int* findValue(const String& p_Name) const
  {
    for (const auto& entry : bitNames)
    {
      if (entry.second == p_Name)
        return &entry.first;
    }
    return nullptr;
  }
  T read(Object* p_Object) const { return invokeMember(static_cast<const C*>(p_Object), m_Getter); }

  Setter m_Setter;
  Getter m_Getter;
};
} // namespace Tessel::Core
