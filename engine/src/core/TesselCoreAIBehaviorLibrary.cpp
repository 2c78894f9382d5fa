/*
 * Turns the behaviour entries of a parsed JSON document into AI behaviours, owns them and
 * registers them by name with the behaviour manager. load has a registered factory make the
 * object, sets it up from its description's defaults, applies the entry's property texts and array
 * elements, and only then registers it. The behaviours live in one function-local store that
 * lookup and clearing share, together with a manager if the run had none. Malformed input is
 * logged and left out while the rest goes on loading.
 */
#include "TesselCoreAIBehaviorLibrary.h"

#include "TesselCoreAIBehavior.h"
#include "TesselCoreDataManagers.h"
#include "TesselCoreGameMessageManager.h"
#include "TesselCoreGameState.h"
#include "TesselCoreJsonListSerializer.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselCorePropertyArray.h"

#include <memory>
#include <string_view>
#include <vector>

namespace Tessel::Core
{
namespace
{
// The member of an array element's text that gives the element by its description.
constexpr const char* kElementDescription = "description";

struct Library
{
  // Holds the owning pointers, while the manager is handed raw ones. Members are destroyed in
  // reverse order, so a manager made here goes before the behaviours it refers to.
  std::vector<std::unique_ptr<AIBehavior>> behaviors;
  // The manager the library made because the run had none.
  std::unique_ptr<AIBehaviorManager> manager;
};

Library& library()
{
  // A behaviour still running at exit frees its actors' data with the library, and that data
  // takes its messages back from the message manager: the manager is made first, so that it is
  // destroyed after the library.
  GameMessageManager::getInstance();
  static Library s_Library;
  return s_Library;
}

// Callers pass their own __LINE__, so the log entry points at the check that failed; the function
// named is load, whichever helper reports.
void report(int p_Line, const Foundation::String& p_Text)
{
  LogManager::getDefaultLog()->logMessage("TesselCoreAIBehaviorLibrary", "Tessel::Core::AIBehaviorLibrary::load", p_Line, 2,
                                          p_Text);
}

PropertyArray* findArray(const Object& p_Object, Foundation::Name32 p_Name)
{
  PropertyArrayList arrays;
  p_Object.addPropertyArraysToList(arrays);
  for (const PropertyArrayEntry& entry : arrays)
  {
    if (entry.array != nullptr && entry.array->getName() == p_Name)
      return entry.array;
  }
  return nullptr;
}

// Relies on a newly constructed manager becoming the one that getInstance returns. A manager made
// here belongs to the library, which lets clear drop it again.
AIBehaviorManager& manager()
{
  Library& kept = library();
  if (!AIBehaviorManager::hasInstance())
    kept.manager = std::make_unique<AIBehaviorManager>();
  return *AIBehaviorManager::getInstance();
}
} // namespace

namespace AIBehaviorLibrary
{
// Returns how many properties took their text. A bad member is reported and passed over, so the
// ones after it are still set.
uint32_t setProperties(Object& p_Object, const rapidjson::Value& p_Properties, const Foundation::String& p_What,
                       const Foundation::String& p_Source)
{
  if (!p_Properties.IsObject())
  {
    report(__LINE__, "The properties of " + p_What + " in '" + p_Source + "' are not an object; none is set");
    return 0u;
  }
  uint32_t set = 0u;
  for (const auto& member : p_Properties.GetObject())
  {
    // addArrayElements has already read this member through the element's description. On an
    // object that is no array element, the same name is looked up like any other property.
    if (dynamic_cast<const PropertyArrayElement*>(&p_Object) != nullptr && std::string_view(member.name.GetString()) == kElementDescription)
      continue;
    const Foundation::String name(member.name.GetString());
    Property* property = p_Object.findProperty(nameFromDataText(name.c_str()));
    // Values must be JSON strings, which the property parses itself: "5" reaches its set, while a
    // bare 5 is reported as refused.
    if (property != nullptr && member.value.IsString() && property->set(&p_Object, Foundation::String(member.value.GetString())))
    {
      ++set;
      continue;
    }
    report(__LINE__, "The property '" + name + "' of " + p_What + " in '" + p_Source +
                         "' is unknown or refuses its text");
  }
  return set;
}

// Returns the number of elements added over all the arrays together. A name that matches no array
// costs only that member.
uint32_t addArrayElements(Object& p_Object, const rapidjson::Value& p_Arrays, const Foundation::String& p_What,
                          const Foundation::String& p_Source)
{
  if (!p_Arrays.IsObject())
  {
    report(__LINE__, "The arrays of " + p_What + " in '" + p_Source + "' are not an object; none is filled");
    return 0u;
  }
  uint32_t added = 0u;
  for (const auto& member : p_Arrays.GetObject())
  {
    const Foundation::String arrayName(member.name.GetString());
    PropertyArray* array = findArray(p_Object, nameFromDataText(arrayName.c_str()));
    if (array == nullptr || !member.value.IsArray())
    {
      report(__LINE__, "The array '" + arrayName + "' of " + p_What + " in '" + p_Source +
                           "' is no list of a property array it has; it is left out");
      continue;
    }
    for (const rapidjson::Value& entry : member.value.GetArray())
    {
      // An element given by its description (values no reflected property holds) is read
      // whole before it joins the array, so a malformed one adds nothing.
      std::unique_ptr<PropertyArrayElementDesc> description;
      if (entry.IsObject() && entry.HasMember(kElementDescription))
      {
        description.reset(array->createElementDesc());
        const Foundation::String element = "An element of '" + arrayName + "' of " + p_What + " in '" + p_Source + "'";
        if (description == nullptr)
        {
          report(__LINE__, element + " has a description, which its kind of element takes none of; it is left out");
          continue;
        }
        JsonListReadSerializer reader(entry[kElementDescription]);
        description->serialize(reader);
        // A read without failure is not enough: values left over mean that the list does not fit
        // this kind of element, so it is refused too.
        if (reader.hasFailed() || !reader.isAtEnd())
        {
          report(__LINE__, element + " has a description that does not read: " +
                               (reader.hasFailed() ? reader.getFailure() : Foundation::String("it holds more values than the element's")) +
                               "; it is left out");
          continue;
        }
      }
      PropertyArrayElement* element = array->addElement();
      if (element == nullptr)
      {
        report(__LINE__, "The array '" + arrayName + "' of " + p_What + " in '" + p_Source + "' takes no more elements");
        // Leaves this array only; the outer loop goes on with the next one.
        break;
      }
      // The description comes before the properties, so a property given in the same entry has the
      // last word.
      if (description != nullptr)
        element->initFromDescription(description.get());
      // An entry that is no JSON object still leaves an added and counted element; setProperties
      // reports it and sets nothing.
      setProperties(*element, entry, "an element of '" + arrayName + "' of " + p_What, p_Source);
      ++added;
    }
  }
  return added;
}

// Returns the number of behaviours made. A document without the behaviors member is no error and
// gives 0 silently, whereas one of the wrong kind is reported.
uint32_t load(const rapidjson::Value& p_Document, const Foundation::String& p_Source)
{
  if (!p_Document.IsObject() || !p_Document.HasMember("behaviors"))
    return 0u;
  if (!p_Document["behaviors"].IsArray())
  {
    report(__LINE__, "The behaviors of '" + p_Source + "' are not a list; none is made");
    return 0u;
  }
  Library& kept = library();
  uint32_t made = 0u;
  for (const rapidjson::Value& entry : p_Document["behaviors"].GetArray())
  {
    if (!entry.IsObject() || !entry.HasMember("name") || !entry["name"].IsString() || !entry.HasMember("type") ||
        !entry["type"].IsString())
    {
      report(__LINE__, "A behaviour without a name or a type in '" + p_Source + "' is skipped");
      continue;
    }
    const Foundation::Name32 name = nameFromDataText(entry["name"].GetString());
    // The first behaviour of a name wins and later ones are skipped without a report, so loading
    // the same document twice makes nothing new.
    if (get(name) != nullptr)
      continue;
    const Foundation::String type(entry["type"].GetString());
    AIBehaviorManager::Factory* factory = AIBehaviorManager::getObjectFactory(Foundation::Name32(type));
    AIBehavior* behavior = nullptr;
    if (factory != nullptr)
      factory->create(nullptr, behavior);
    if (behavior == nullptr)
    {
      report(__LINE__, "The behaviour '" + name.getString() + "' in '" + p_Source + "' names the type '" + type +
                           "', which no registered factory makes; it is skipped");
      continue;
    }
    std::unique_ptr<AIBehavior> owned(behavior);
    // The behaviour starts from its own description's defaults, under the entry's name.
    std::unique_ptr<ObjectDesc> desc(behavior->createDescriptionObject());
    desc->setToDefault();
    desc->setName(name);
    behavior->initFromDescription(*desc);
    // The base initFromDescription does not take over the description's name, so it is set
    // directly; get and clear find a behaviour by it.
    behavior->setName(name);
    const Foundation::String what = "the behaviour '" + name.getString() + "'";
    if (entry.HasMember("properties"))
      setProperties(*behavior, entry["properties"], what, p_Source);
    if (entry.HasMember("arrays"))
      addArrayElements(*behavior, entry["arrays"], what, p_Source);
    // Registered once its properties and arrays are filled, so a lookup does not meet a half-built
    // behaviour. The raw pointer stays valid when the ownership moves into the library on the next
    // line.
    manager().addByName(name, behavior);
    kept.behaviors.push_back(std::move(owned));
    ++made;
  }
  return made;
}

// Searches the library's own behaviours only; one registered with the manager by other code is not
// found here.
AIBehavior* get(Foundation::Name32 p_Name)
{
  for (const std::unique_ptr<AIBehavior>& behavior : library().behaviors)
  {
    if (behavior->getName() == p_Name)
      return behavior.get();
  }
  return nullptr;
}

void clear()
{
  Library& kept = library();
  for (const std::unique_ptr<AIBehavior>& behavior : kept.behaviors)
  {
    // The manager may by now hold another behaviour under this name, so the entry is removed only
    // if it is this very object.
    if (AIBehaviorManager::hasInstance() && AIBehaviorManager::getInstance()->getByName(behavior->getName()) == behavior.get())
      AIBehaviorManager::getInstance()->removeByName(behavior->getName());
  }
  // By now the manager has let go of these pointers. Each destructor also makes the components
  // still running the behaviour release it, without a call to deinit.
  kept.behaviors.clear();
  kept.manager.reset();
}
} // namespace AIBehaviorLibrary
} // namespace Tessel::Core
