#pragma once
// Helpers of the item tests: upgrade lists built in one line, descriptions written to bytes
// and read back, and the engine's assertion reports.

#include "VTItemUpgrade.h"
#include "engine/TesselEngineTestSupport.h"

#include "TesselCoreSerializer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

namespace VTItemTest
{
using Bytes = std::vector<uint8_t>;

struct UpgradeEntry
{
  float baseIncrease;
  float curve;
  uint32_t mask;
};

inline void fillUpgrades(Tessel::Core::PropertyArray& p_List, std::initializer_list<UpgradeEntry> p_Entries)
{
  p_List.clear();
  for (const UpgradeEntry& entry : p_Entries)
  {
    auto* upgrade = static_cast<Vantrel::ItemUpgrade*>(p_List.addElement());
    upgrade->getFields() = {entry.baseIncrease, entry.curve, entry.mask};
  }
}

inline void addUpgradeDescs(Vantrel::ItemUpgradeListDesc& p_List, std::initializer_list<UpgradeEntry> p_Entries)
{
  for (const UpgradeEntry& entry : p_Entries)
    static_cast<Vantrel::ItemUpgradeDesc*>(p_List.addElementDesc())->fields = {entry.baseIncrease, entry.curve, entry.mask};
}

template <typename D>
Bytes writeDesc(D& p_Desc)
{
  Tessel::Core::MemoryWriteSerializer writer;
  p_Desc.serialize(writer);
  return writer.getData();
}

// Reads the bytes into the description; false when the read failed or left bytes over.
template <typename D>
bool readDesc(D& p_Desc, const Bytes& p_Bytes)
{
  Tessel::Core::MemoryReadSerializer reader(p_Bytes.data(), p_Bytes.size());
  p_Desc.serialize(reader);
  return !reader.hasFailed() && reader.getBytesLeft() == 0u;
}

// Little-endian byte builder for expected description streams.
class ByteBuilder
{
public:
  ByteBuilder& u8(uint8_t p_Value)
  {
    m_Bytes.push_back(p_Value);
    return *this;
  }
  ByteBuilder& u32(uint32_t p_Value)
  {
    for (int i = 0; i < 4; ++i)
      m_Bytes.push_back(static_cast<uint8_t>(p_Value >> (8 * i)));
    return *this;
  }
  ByteBuilder& i32(int32_t p_Value) { return u32(static_cast<uint32_t>(p_Value)); }
  ByteBuilder& f32(float p_Value)
  {
    uint32_t bits = 0u;
    std::memcpy(&bits, &p_Value, 4u);
    return u32(bits);
  }
  ByteBuilder& name(const char* p_Text) { return u32(Tessel::Foundation::Name32(p_Text).getHash()); }
  ByteBuilder& name(uint32_t p_Hash) { return u32(p_Hash); }
  const Bytes& bytes() const { return m_Bytes; }

private:
  Bytes m_Bytes;
};
} // namespace VTItemTest
