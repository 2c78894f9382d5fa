#pragma once
// A type-erased value with a declared type name. The value lives in a typed holder; the
// type name says what it holds ("Float", "Vector3" ...), there is no run-time type check:
// whoever reads the value reads it as the type the type name stands for.

#include "TesselCoreObjectID.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselMath2Types.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <new>
#include <utility>

namespace Tessel::Foundation
{
// Per value type: the default type name, equality of two holders and the empty value.
template <typename T>
struct NonRTTIAnyTraits;

namespace Detail
{
// Equal unless one is less than or greater than the other: a NaN on either side is equal.
inline bool floatEqual(float p_A, float p_B)
{
  return !(p_A < p_B) && !(p_A > p_B);
}

inline bool bitEqual(float p_A, float p_B)
{
  return std::memcmp(&p_A, &p_B, sizeof(float)) == 0;
}
} // namespace Detail

template <>
struct NonRTTIAnyTraits<float>
{
  static constexpr const char* kTypeName = "Float";
  static bool isEqual(float p_A, float p_B) { return Detail::floatEqual(p_A, p_B); }
  static void clear(float& p_Value) { p_Value = 0.0f; }
};

template <>
struct NonRTTIAnyTraits<int>
{
  static constexpr const char* kTypeName = "Int";
  static bool isEqual(int p_A, int p_B) { return p_A == p_B; }
  static void clear(int& p_Value) { p_Value = 0; }
};

template <>
struct NonRTTIAnyTraits<unsigned int>
{
  static constexpr const char* kTypeName = "UInt32";
  static bool isEqual(unsigned int p_A, unsigned int p_B) { return p_A == p_B; }
  static void clear(unsigned int& p_Value) { p_Value = 0u; }
};

template <>
struct NonRTTIAnyTraits<unsigned char>
{
  static constexpr const char* kTypeName = "Enum";
  static bool isEqual(unsigned char p_A, unsigned char p_B) { return p_A == p_B; }
  static void clear(unsigned char& p_Value) { p_Value = 0u; }
};

template <>
struct NonRTTIAnyTraits<bool>
{
  static constexpr const char* kTypeName = "Bool";
  static bool isEqual(bool p_A, bool p_B) { return p_A == p_B; }
  static void clear(bool& p_Value) { p_Value = false; }
};

template <>
struct NonRTTIAnyTraits<Name32>
{
  static constexpr const char* kTypeName = "ObjectName";
  static bool isEqual(const Name32& p_A, const Name32& p_B) { return p_A == p_B; }
  static void clear(Name32& p_Value) { p_Value = Name32(0u); }
};

template <>
struct NonRTTIAnyTraits<String>
{
  static constexpr const char* kTypeName = "String";
  static bool isEqual(const String& p_A, const String& p_B)
  {
    return p_A.size() == p_B.size() && std::memcmp(p_A.data(), p_B.data(), p_A.size()) == 0;
  }
  static void clear(String& p_Value) { p_Value.clear(); }
};

template <>
struct NonRTTIAnyTraits<glm::vec2>
{
  static constexpr const char* kTypeName = "Vector2";
  static bool isEqual(const glm::vec2& p_A, const glm::vec2& p_B)
  {
    return Detail::bitEqual(p_A.x, p_B.x) && Detail::bitEqual(p_A.y, p_B.y);
  }
  static void clear(glm::vec2& p_Value) { p_Value = glm::vec2(0.0f); }
};

template <>
struct NonRTTIAnyTraits<glm::vec3>
{
  static constexpr const char* kTypeName = "Vector3";
  // Bit for bit: 0.0 and -0.0 differ.
  static bool isEqual(const glm::vec3& p_A, const glm::vec3& p_B)
  {
    return Detail::bitEqual(p_A.x, p_B.x) && Detail::bitEqual(p_A.y, p_B.y) && Detail::bitEqual(p_A.z, p_B.z);
  }
  static void clear(glm::vec3& p_Value) { p_Value = glm::vec3(0.0f); }
};

template <>
struct NonRTTIAnyTraits<glm::quat>
{
  static constexpr const char* kTypeName = "Quaternion";
  // Every component closer than the single-precision epsilon.
  static bool isEqual(const glm::quat& p_A, const glm::quat& p_B)
  {
    constexpr float kEpsilon = 1.1920929e-07f;
    return std::fabs(p_A.x - p_B.x) < kEpsilon && std::fabs(p_A.y - p_B.y) < kEpsilon &&
           std::fabs(p_A.z - p_B.z) < kEpsilon && std::fabs(p_A.w - p_B.w) < kEpsilon;
  }
  static void clear(glm::quat& p_Value) { p_Value = glm::quat(1.0f, 0.0f, 0.0f, 0.0f); }
};

template <>
struct NonRTTIAnyTraits<Core::ObjectID>
{
  static constexpr const char* kTypeName = "Bool";
  static bool isEqual(const Core::ObjectID& p_A, const Core::ObjectID& p_B) { return p_A == p_B; }
  static void clear(Core::ObjectID& p_Value) { p_Value = Core::ObjectID(static_cast<const char*>(nullptr)); }
};

template <>
struct NonRTTIAnyTraits<Math2::Radian>
{
  static constexpr const char* kTypeName = "Radian";
  static bool isEqual(const Math2::Radian& p_A, const Math2::Radian& p_B)
  {
    return Detail::floatEqual(p_A.m_Value, p_B.m_Value);
  }
  static void clear(Math2::Radian& p_Value) { p_Value = Math2::Radian(0.0f); }
};

template <>
struct NonRTTIAnyTraits<Math2::UVector2>
{
  static constexpr const char* kTypeName = "UVector2";
  static bool isEqual(const Math2::UVector2& p_A, const Math2::UVector2& p_B)
  {
    return Detail::floatEqual(p_A.scaleX, p_B.scaleX) && Detail::floatEqual(p_A.offsetX, p_B.offsetX) &&
           Detail::floatEqual(p_A.scaleY, p_B.scaleY) && Detail::floatEqual(p_A.offsetY, p_B.offsetY);
  }
  static void clear(Math2::UVector2& p_Value) { p_Value = Math2::UVector2{}; }
};

template <>
struct NonRTTIAnyTraits<Math2::Rotate>
{
  static constexpr const char* kTypeName = "Rotate";
  static bool isEqual(const Math2::Rotate& p_A, const Math2::Rotate& p_B)
  {
    return Detail::floatEqual(p_A.x, p_B.x) && Detail::floatEqual(p_A.y, p_B.y) && Detail::floatEqual(p_A.z, p_B.z);
  }
  static void clear(Math2::Rotate& p_Value) { p_Value = Math2::Rotate{}; }
};

class NonRTTIAny
{
public:
  class placeholder
  {
  public:
    virtual ~placeholder() = default;
    virtual placeholder* clone() const = 0;
    // Compares with the other holder's value read as this holder's type.
    virtual bool isEqual(const placeholder* p_Other) const = 0;
    virtual void clear() = 0;
    // Where the held value's bytes start.
    virtual const void* getData() const = 0;
  };

  template <typename T>
  class holder : public placeholder
  {
  public:
    explicit holder(const T& p_Value) : value(p_Value) {}

    placeholder* clone() const override { return new (std::nothrow) holder(value); }
    bool isEqual(const placeholder* p_Other) const override
    {
      return NonRTTIAnyTraits<T>::isEqual(value, static_cast<const holder*>(p_Other)->value);
    }
    void clear() override { NonRTTIAnyTraits<T>::clear(value); }
    const void* getData() const override { return &value; }

    T value;
  };

  NonRTTIAny() = default;

  // An invalid type name (Name32::Blank) is replaced by T's default type name.
  template <typename T>
  NonRTTIAny(const T& p_Value, Name32 p_TypeName)
      : content(new (std::nothrow) holder<T>(p_Value)),
        typeName(p_TypeName.valid() ? p_TypeName : Name32(NonRTTIAnyTraits<T>::kTypeName))
  {
  }

  NonRTTIAny(const NonRTTIAny& p_Other)
      : content(p_Other.content != nullptr ? p_Other.content->clone() : nullptr), typeName(p_Other.typeName)
  {
  }
  NonRTTIAny(NonRTTIAny&& p_Other) noexcept { swap(p_Other); }
  NonRTTIAny& operator=(const NonRTTIAny& p_Other)
  {
    NonRTTIAny copy(p_Other);
    swap(copy);
    return *this;
  }
  NonRTTIAny& operator=(NonRTTIAny&& p_Other) noexcept
  {
    NonRTTIAny moved(std::move(p_Other));
    swap(moved);
    return *this;
  }
  ~NonRTTIAny() { delete content; }

  void swap(NonRTTIAny& p_Other) noexcept
  {
    std::swap(content, p_Other.content);
    std::swap(typeName, p_Other.typeName);
  }
  void reset()
  {
    delete content;
    content = nullptr;
    typeName = Name32::Blank;
  }
  bool empty() const { return content == nullptr; }
  Name32 getTypeName() const { return typeName; }

  // Equal type names and equal values (two empty values are equal).
  bool operator==(const NonRTTIAny& p_Other) const
  {
    if (typeName != p_Other.typeName)
      return false;
    if (content == nullptr || p_Other.content == nullptr)
      return content == p_Other.content;
    return content->isEqual(p_Other.content);
  }
  bool operator!=(const NonRTTIAny& p_Other) const { return !(*this == p_Other); }

  // The held value read as T; the caller knows the type from the type name. Null when empty.
  template <typename T>
  T* getPointer()
  {
    return content != nullptr ? &static_cast<holder<T>*>(content)->value : nullptr;
  }
  template <typename T>
  const T* getPointer() const
  {
    return content != nullptr ? &static_cast<const holder<T>*>(content)->value : nullptr;
  }
  // The first byte of the held value as it lies in memory (a "Bool" holds its truth there, an
  // "Int" its lowest byte); 0 when empty.
  uint8_t getFirstByte() const
  {
    uint8_t first = 0u;
    if (content != nullptr)
      std::memcpy(&first, content->getData(), 1u);
    return first;
  }
  // The held value read as T, or T's empty value when there is none.
  template <typename T>
  T getValue() const
  {
    if (const T* value = getPointer<T>())
      return *value;
    T empty{};
    NonRTTIAnyTraits<T>::clear(empty);
    return empty;
  }

  placeholder* content = nullptr;
  Name32 typeName;
};
} // namespace Tessel::Foundation
