#pragma once
// Object factories of the engine's object managers. A manager creates the objects and
// descriptions of its concrete types by name: each type registers one factory under its
// key. ObjectFactory is the interface; its own create and createDesc record
// "Not implemented!" with the error tracker and leave the out argument as it was.
// SpecializedObjectFactory makes one concrete class C and C's description class
// (C::DescriptionClass when C names one, else the manager's description class, built from
// Name32::Blank when it takes a name).
//
// Ptr-form creation: a fresh RefCounts block and the object are allocated, the out
// argument lets go of what it held and takes both, and the creation's own hold is
// dropped, so the out argument ends as the only holder (strong and total count 1). When
// the object cannot be allocated the out argument ends empty.

#include "TesselCoreErrorTracker.h"
#include "TesselCorePtr.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Tessel::Core
{
namespace Detail
{
// The error category of the factory reports.
inline constexpr uint32_t kObjectFactoryErrorCategory = 0x1ad41c9cu;

// Type names as the factory reports spell them: "class Tessel::Core::GameState".
template <typename T>
Foundation::String factoryTypeText()
{
  if constexpr (std::is_same_v<T, Foundation::Name32>)
  {
    return "struct Tessel::Foundation::Name32";
  }
  else
  {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    Foundation::String text = "class ";
    text += status == 0 && demangled != nullptr ? demangled : typeid(T).name();
    std::free(demangled);
    return text;
  }
}

// Lets the out argument take over a freshly created object and its block, then drops the
// creation's hold on the block.
template <typename B, typename T>
void adoptCreated(Ptr<B>& p_Out, T* p_Object, RefCounts* p_Counts)
{
  if (p_Out.object != p_Object)
  {
    p_Out.reset();
    p_Out.object = p_Object;
    p_Out.counts = p_Counts;
    p_Counts->addStrong(1);
    p_Counts->addTotal(1);
  }
  p_Counts->addStrong(-1);
  p_Counts->addTotal(-1);
}

// Allocates the block and the object; the out argument ends empty when either fails.
template <typename B, typename T, typename Make>
void createInto(Ptr<B>& p_Out, Make p_Make)
{
  RefCounts* counts = new RefCounts();
  if (counts == nullptr)
  {
    p_Out.reset();
    return;
  }
  T* object = p_Make();
  if (object == nullptr)
  {
    delete counts;
    p_Out.reset();
    return;
  }
  adoptCreated(p_Out, static_cast<B*>(object), counts);
}

template <typename C, typename D>
auto* newDescriptionOf()
{
  if constexpr (requires { typename C::DescriptionClass; })
    return new typename C::DescriptionClass();
  else if constexpr (std::is_constructible_v<D, const Foundation::Name32&>)
    return new D(Foundation::Name32::Blank);
  else
    return new D();
}
} // namespace Detail

template <typename K, typename O, typename D>
class ObjectFactory : public AllocatedObject<CategorizedMemoryAllocator<10>>
{
public:
  ObjectFactory() = default;
  explicit ObjectFactory(const K& p_Key) : m_Key(p_Key) {}
  virtual ~ObjectFactory() = default;

  virtual void create(const D* p_Desc, Ptr<O>& p_Object) { reportNotImplemented("create", 114); }
  virtual void create(const D* p_Desc, O*& p_Object) { reportNotImplemented("create", 109); }
  virtual void destroy(Ptr<O>& p_Object) { p_Object.reset(); }
  virtual void destroy(O* p_Object) { delete p_Object; }
  virtual void createDesc(Ptr<D>& p_Desc) { reportNotImplemented("createDesc", 148); }
  virtual void createDesc(D*& p_Desc) { reportNotImplemented("createDesc", 142); }
  virtual void destroyDesc(Ptr<D>& p_Desc) { p_Desc.reset(); }
  virtual void destroyDesc(D* p_Desc) { delete p_Desc; }

  const K& getKey() const { return m_Key; }

  // "Tessel::Core::ObjectFactory<struct Tessel::Foundation::Name32,class ...,class ...>::create"
  static Foundation::String qualifiedName(const char* p_Operation)
  {
    Foundation::String name = "Tessel::Core::ObjectFactory<";
    name += Detail::factoryTypeText<K>() + "," + Detail::factoryTypeText<O>() + "," + Detail::factoryTypeText<D>();
    name += ">::";
    name += p_Operation;
    return name;
  }

protected:
  K m_Key{};

private:
  static void reportNotImplemented(const char* p_Operation, int p_Line)
  {
    ErrorTracker::getInstance()->setLastError("include/TesselCoreObjectManager.h", qualifiedName(p_Operation),
                                              "Not implemented!", p_Line,
                                              Foundation::Name32(Detail::kObjectFactoryErrorCategory));
  }
};

template <typename K, typename O, typename C, typename D>
class SpecializedObjectFactory : public ObjectFactory<K, O, D>
{
public:
  using ObjectFactory<K, O, D>::ObjectFactory;

  void create(const D* p_Desc, Ptr<O>& p_Object) override
  {
    Detail::createInto<O, C>(p_Object, [p_Desc] { return new C(p_Desc); });
  }
  void create(const D* p_Desc, O*& p_Object) override { p_Object = new C(p_Desc); }
  void createDesc(Ptr<D>& p_Desc) override
  {
    using Made = std::remove_pointer_t<decltype(Detail::newDescriptionOf<C, D>())>;
    Detail::createInto<D, Made>(p_Desc, [] { return Detail::newDescriptionOf<C, D>(); });
  }
  void createDesc(D*& p_Desc) override { p_Desc = Detail::newDescriptionOf<C, D>(); }
};

// The engine's manager template: key, object base, object pointer, description base,
// object pointer, the first count (unused by the stand-in) and the capacity of its object
// table. The stand-in keeps the registry of factories; what a manager does with the
// objects belongs to the derived managers.
template <typename K, typename O, typename OP, typename D, typename OP2, unsigned int N1, unsigned int N2>
class ObjectManager
{
public:
  using Factory = ObjectFactory<K, O, D>;
  static constexpr unsigned int kObjectCapacity = N2;

  template <typename C>
  class SpecializedFactory : public SpecializedObjectFactory<K, O, C, D>
  {
  public:
    explicit SpecializedFactory(const K& p_Key) : SpecializedObjectFactory<K, O, C, D>(p_Key) {}
  };

  // Takes the factory over. A second factory for a key already registered is deleted and
  // false comes back: the first one stays.
  static bool registerObjectFactory(Factory* p_Factory)
  {
    if (p_Factory == nullptr)
      return false;
    if (getObjectFactory(p_Factory->getKey()) != nullptr)
    {
      delete p_Factory;
      return false;
    }
    factories().push_back(p_Factory);
    return true;
  }
  static Factory* getObjectFactory(const K& p_Key)
  {
    for (Factory* factory : factories())
    {
      if (factory->getKey() == p_Key)
        return factory;
    }
    return nullptr;
  }
  static size_t getObjectFactoryCount() { return factories().size(); }
  // The keys in registration order.
  static std::vector<K> getObjectFactoryKeys()
  {
    std::vector<K> keys;
    for (Factory* factory : factories())
      keys.push_back(factory->getKey());
    return keys;
  }
  // Deletes every factory (engine shutdown).
  static void clearObjectFactories()
  {
    for (Factory* factory : factories())
      delete factory;
    factories().clear();
  }

private:
  struct Registry
  {
    std::vector<Factory*> list;
    ~Registry()
    {
      for (Factory* factory : list)
        delete factory;
    }
  };
  static std::vector<Factory*>& factories()
  {
    static Registry s_Registry;
    return s_Registry.list;
  }
};
} // namespace Tessel::Core
