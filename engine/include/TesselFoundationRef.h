#pragma once
// Engine handles and indexed names.

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Foundation
{
// A name with a small process-wide index: the index names a type in a Ref's type field.
// Index 0 is no name; registered texts get 1, 2, 3 ... in order of first use.
class IndexedName
{
public:
  IndexedName() = default;
  IndexedName(const char* p_Text);

  uint32_t getIndex() const { return m_Index; }
  // The text, "" for index 0.
  const char* c_str() const;
  Name32 getName32() const;

  bool operator==(const IndexedName& p_Other) const { return m_Index == p_Other.m_Index; }
  bool operator!=(const IndexedName& p_Other) const { return m_Index != p_Other.m_Index; }

  // The name of an index, or the empty name when the index was never handed out.
  static IndexedName fromIndex(uint32_t p_Index);

private:
  uint32_t m_Index = 0u;
};

// 64-bit handle: the first word holds the slot index in bits 0 to 19 and the type (an
// IndexedName index) in bits 20 to 31; the second word is the object's Name32.
class Ref
{
public:
  static constexpr uint32_t kIndexMask = 0xFFFFFu;
  static constexpr uint32_t kTypeShift = 20u;
  static constexpr uint32_t kTypeMask = 0xFFFu;
  static constexpr uint32_t kInvalidId = 0xFFFFFFFFu;

  static const Ref Invalid;

  constexpr Ref() = default;
  constexpr Ref(uint32_t p_Index, Name32 p_Name, uint32_t p_Type)
      : m_Id((p_Index & kIndexMask) | ((p_Type & kTypeMask) << kTypeShift)), m_Name(p_Name.getHash())
  {
  }

  constexpr bool valid() const { return m_Id != kInvalidId; }
  constexpr uint32_t index() const { return m_Id & kIndexMask; }
  constexpr uint32_t typeIndex() const { return m_Id >> kTypeShift; }
  IndexedName type() const { return IndexedName::fromIndex(typeIndex()); }
  constexpr Name32 name() const { return Name32(m_Name); }
  constexpr void setName(Name32 p_Name) { m_Name = p_Name.getHash(); }
  constexpr void setIndex(uint32_t p_Index) { m_Id = (m_Id & ~kIndexMask) | (p_Index & kIndexMask); }
  constexpr uint64_t getValue() const { return (static_cast<uint64_t>(m_Name) << 32u) | m_Id; }
  // The handle's value as an untyped pointer: the object argument of property operations.
  void* toVoidPtr() const { return reinterpret_cast<void*>(static_cast<uintptr_t>(getValue())); }
  static Ref fromVoidPtr(const void* p_Pointer)
  {
    Ref ref;
    uint64_t value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p_Pointer));
    ref.m_Id = static_cast<uint32_t>(value);
    ref.m_Name = static_cast<uint32_t>(value >> 32u);
    return ref;
  }

  constexpr bool operator==(const Ref& p_Other) const { return m_Id == p_Other.m_Id && m_Name == p_Other.m_Name; }
  constexpr bool operator!=(const Ref& p_Other) const { return !(*this == p_Other); }

private:
  uint32_t m_Id = kInvalidId;
  uint32_t m_Name = 0u;
};

inline constexpr Ref Ref::Invalid{};
} // namespace Tessel::Foundation
