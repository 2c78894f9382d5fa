#pragma once
// Property arrays: a named list of elements (each a reflected object) with its description,
// a list of element descriptions. The generic templates create the concrete element and
// element description classes.
//
// An array description serialises as its element count (u32) followed by each element
// description's own serialisation. A count read is bounded by the bytes left, at the
// element class's smallest serialised size (ED::kMinSerializedBytes where the class gives
// one, else one byte); a count the data cannot hold fails the serializer and leaves the
// list as it was.

#include "TesselCoreObject.h"
#include "TesselCoreObjectDesc.h"
#include "TesselCoreSerializer.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <vector>

namespace Tessel::Core
{
class PropertyArrayElementDesc : public ObjectDesc
{
};

class PropertyArrayElement : public Object
{
public:
  virtual void initFromDescription(const PropertyArrayElementDesc*) {}
  virtual void saveToDescription(PropertyArrayElementDesc*) const {}
};

// Owns its element descriptions.
class PropertyArrayDesc : public ObjectDesc
{
public:
  explicit PropertyArrayDesc(Foundation::Name32 p_Name) : ObjectDesc(p_Name) {}
  ~PropertyArrayDesc() override { clear(); }

  // The default is the empty list.
  void setToDefault() override { clear(); }
  virtual PropertyArrayElementDesc* createElementDesc() = 0;

  // Creates an element description at the end of the list; null when allocation fails.
  PropertyArrayElementDesc* addElementDesc()
  {
    PropertyArrayElementDesc* desc = createElementDesc();
    if (desc != nullptr)
      m_ElementDescs.push_back(desc);
    return desc;
  }
  uint32_t getElementDescsCount() const { return static_cast<uint32_t>(m_ElementDescs.size()); }
  PropertyArrayElementDesc* getElementDesc(uint32_t p_Index) const
  {
    return p_Index < m_ElementDescs.size() ? m_ElementDescs[p_Index] : nullptr;
  }
  void clear()
  {
    for (PropertyArrayElementDesc* desc : m_ElementDescs)
      delete desc;
    m_ElementDescs.clear();
  }

  void serialize(Serializer& p_Serializer) override
  {
    uint32_t count = getElementDescsCount();
    p_Serializer.serialize(count);
    if (p_Serializer.isWriting())
    {
      for (PropertyArrayElementDesc* desc : m_ElementDescs)
        desc->serialize(p_Serializer);
      return;
    }
    if (p_Serializer.hasFailed() || !p_Serializer.isCountReadable(count, getMinSerializedElementBytes()))
      return;
    clear();
    for (uint32_t i = 0u; i < count && !p_Serializer.hasFailed(); ++i)
    {
      if (PropertyArrayElementDesc* desc = addElementDesc())
        desc->serialize(p_Serializer);
    }
  }

protected:
  virtual uint32_t getMinSerializedElementBytes() const { return 1u; }

private:
  std::vector<PropertyArrayElementDesc*, STLMemoryAllocator<PropertyArrayElementDesc*>> m_ElementDescs;
};

// Owns its elements.
class PropertyArray
{
public:
  explicit PropertyArray(Foundation::Name32 p_Name) : m_Name(p_Name) {}
  PropertyArray(const PropertyArray&) = delete;
  PropertyArray& operator=(const PropertyArray&) = delete;
  virtual ~PropertyArray() { clear(); }

  virtual bool isReadonly() const { return false; }
  virtual bool isFull() const { return false; }
  virtual PropertyArrayElement* createElement() = 0;
  // A fresh description of the array's element kind, for data that gives an element by its
  // description (values no reflected property holds); null when the element class names none.
  virtual PropertyArrayElementDesc* createElementDesc() const { return nullptr; }
  virtual void onElementAdded(PropertyArrayElement*) {}
  virtual void onElementAboutToBeRemoved(PropertyArrayElement*) {}
  virtual void onElementRemoved() {}
  virtual void onAllElementsAboutToBeRemoved() {}

  Foundation::Name32 getName() const { return m_Name; }

  // Null when the array is full or allocation fails.
  PropertyArrayElement* addElement()
  {
    if (isFull())
      return nullptr;
    PropertyArrayElement* element = createElement();
    if (element == nullptr)
      return nullptr;
    m_Elements.push_back(element);
    onElementAdded(element);
    return element;
  }
  void removeElement(uint32_t p_Index)
  {
    if (p_Index >= m_Elements.size())
      return;
    PropertyArrayElement* element = m_Elements[p_Index];
    onElementAboutToBeRemoved(element);
    m_Elements.erase(m_Elements.begin() + p_Index);
    delete element;
    onElementRemoved();
  }
  void clear()
  {
    if (!m_Elements.empty())
      onAllElementsAboutToBeRemoved();
    for (PropertyArrayElement* element : m_Elements)
      delete element;
    m_Elements.clear();
  }

  uint32_t getElementsCount() const { return static_cast<uint32_t>(m_Elements.size()); }
  // In list order; null past the end.
  PropertyArrayElement* getElement(uint32_t p_Index) const
  {
    return p_Index < m_Elements.size() ? m_Elements[p_Index] : nullptr;
  }

  // One element per element description, each initialised from its description.
  void initFromDescription(const PropertyArrayDesc& p_Desc)
  {
    clear();
    for (uint32_t i = 0u; i < p_Desc.getElementDescsCount(); ++i)
    {
      if (PropertyArrayElement* element = addElement())
        element->initFromDescription(p_Desc.getElementDesc(i));
    }
  }
  void saveToDescription(PropertyArrayDesc& p_Desc) const
  {
    p_Desc.clear();
    for (PropertyArrayElement* element : m_Elements)
    {
      if (PropertyArrayElementDesc* desc = p_Desc.addElementDesc())
        element->saveToDescription(desc);
    }
  }

private:
  Foundation::Name32 m_Name;
  std::vector<PropertyArrayElement*, STLMemoryAllocator<PropertyArrayElement*>> m_Elements;
};

template <typename E>
class GenericPropertyArray : public PropertyArray
{
public:
  explicit GenericPropertyArray(Foundation::Name32 p_Name) : PropertyArray(p_Name) {}
  PropertyArrayElement* createElement() override { return new E(); }
  // An element class that names its description type ("using Description = ...") can be
  // given by one.
  PropertyArrayElementDesc* createElementDesc() const override
  {
    if constexpr (requires { typename E::Description; })
      return new typename E::Description();
    else
      return nullptr;
  }
};

template <typename ED>
class GenericPropertyArrayDesc : public PropertyArrayDesc
{
public:
  explicit GenericPropertyArrayDesc(Foundation::Name32 p_Name) : PropertyArrayDesc(p_Name) {}
  PropertyArrayElementDesc* createElementDesc() override { return new ED(); }

protected:
  uint32_t getMinSerializedElementBytes() const override
  {
    if constexpr (requires { ED::kMinSerializedBytes; })
      return ED::kMinSerializedBytes > 0u ? ED::kMinSerializedBytes : 1u;
    else
      return 1u;
  }
};
} // namespace Tessel::Core
