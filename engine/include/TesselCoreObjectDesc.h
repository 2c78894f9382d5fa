#pragma once
// Descriptions: every data-driven class X has a description XDesc from which it initialises
// itself and to which it saves itself. Descriptions live in memory category 1.
//
// serialize carries a description's own fields in its class's order through the engine
// serializer; the name (the header that description files hold apart) is not part of it.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class Serializer;
template <typename T>
class DataWrapper;

class ObjectDesc : public AllocatedObject<CategorizedMemoryAllocator<1>>
{
public:
  ObjectDesc() = default;
  explicit ObjectDesc(Foundation::Name32 p_Name) : m_Name(p_Name) {}
  virtual ~ObjectDesc() = default;

  // Sets the description's defaults.
  virtual void setToDefault() {}
  // A plain description has no fields of its own.
  virtual void serialize(Serializer& p_Serializer) {}
  // Reads the description from stored data (the wrapper may or may not own its bytes); false
  // when the data does not describe one. A plain description reads nothing.
  virtual bool initFromData(DataWrapper<uint8_t>& p_Data) { return false; }

  Foundation::Name32 getName() const { return m_Name; }
  void setName(Foundation::Name32 p_Name) { m_Name = p_Name; }

  // Whether the description is stored compressed.
  void setUsingZipCompression(bool p_Zip) { m_UsingZipCompression = p_Zip; }
  bool isUsingZipCompression() const { return m_UsingZipCompression; }

private:
  Foundation::Name32 m_Name;
  bool m_UsingZipCompression = false;
};
} // namespace Tessel::Core
