/*
 * Gives objects named properties, dynamic values, event connections and property animation. A name
 * is looked up first among the properties that addPropertiesToList() supplies and then among the
 * object's dynamic values; a failed read or write is logged once for its type and name. Events go
 * to the object's own connections and then to the global ones kept by event name, until a handler
 * returns true. An object's own list has no lock here, while the global lists share one mutex that
 * is not held during handler calls. Animation calls are passed on to InterpolatorManager.
 */
#include "TesselCoreObject.h"

#include "TesselCoreInterpolator.h"
#include "TesselCoreLog.h"
#include "TesselCoreProperty.h"
#include "TesselFoundationStringUtil.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

namespace Tessel::Core
{
namespace
{
using ConnectionVector = std::vector<Ptr<Object::Connection>, STLMemoryAllocator<Ptr<Object::Connection>>>;

struct GlobalConnections
{
  std::mutex lock;
  std::unordered_map<Foundation::Name32, ConnectionVector> byEvent;
};

GlobalConnections& globalConnections()
{
  static GlobalConnections s_Connections;
  return s_Connections;
}

// Higher priorities first, equal priorities in connection order.
void insertByPriority(ConnectionVector& p_List, const Ptr<Object::Connection>& p_Connection)
{
  // Stops at the first strictly lower priority, so an equal one goes in behind its peers: into 5,
  // 3, 3 a new 4 lands before the first 3 and a new 3 at the end.
  auto position = std::find_if(p_List.begin(), p_List.end(), [&](const Ptr<Object::Connection>& p_Other) {
    return p_Other->getPriority() < p_Connection->getPriority();
  });
  p_List.insert(position, p_Connection);
}

void eraseConnection(ConnectionVector& p_List, const Object::Connection* p_Connection)
{
  p_List.erase(std::remove_if(p_List.begin(), p_List.end(),
                              [&](const Ptr<Object::Connection>& p_Other) { return p_Other.get() == p_Connection; }),
               p_List.end());
}

// Runs over a copy of the list, so handlers may connect and disconnect meanwhile. isConnected() is
// asked just before each call because an earlier handler may have disconnected a later one, which
// the copy still holds.
bool dispatch(const ConnectionVector& p_Snapshot, EventArgs& p_Args)
{
  for (const Ptr<Object::Connection>& connection : p_Snapshot)
  {
    if (connection->isConnected() && connection->getHandler().invoke(p_Args))
      return true;
  }
  return false;
}
} // namespace

void Object::Connection::disconnect()
{
  if (!m_Connected)
    return;
  // Cleared before the list is touched: copies of the list that fireEvent() is walking skip this
  // connection from now on, and a second disconnect() returns early.
  m_Connected = false;
  // The lists may hold the last reference: keep this connection alive until we return.
  Ptr<Connection> keep;
  if (m_Owner != nullptr)
  {
    ConnectionList& list = m_Owner->m_Connections;
    for (const Ptr<Connection>& connection : list)
    {
      if (connection.get() == this)
        keep = connection;
    }
    eraseConnection(list, this);
    return;
  }
  GlobalConnections& global = globalConnections();
  {
    std::lock_guard<std::mutex> guard(global.lock);
    auto found = global.byEvent.find(m_Event);
    if (found == global.byEvent.end())
      return;
    for (const Ptr<Connection>& connection : found->second)
    {
      if (connection.get() == this)
        keep = connection;
    }
    eraseConnection(found->second, this);
  }
}

Object::~Object()
{
  // The manager is called with this object's address, so its animations are stopped while the
  // object still exists; with a count of zero the manager is not reached.
  if (m_AnimatedPropertyCount != 0u)
    InterpolatorManager::getInstance()->stopAll(this);
  // A caller may still hold the Ptr that connect() returned. With the flag and the owner cleared,
  // a later disconnect() on it does nothing instead of following a dangling owner.
  for (Ptr<Connection>& connection : m_Connections)
  {
    connection->m_Connected = false;
    connection->m_Owner = nullptr;
  }
}

Foundation::Name32 Object::getTypeName() const
{
  static const Foundation::Name32 s_TypeName("Object");
  return s_TypeName;
}

void Object::addPropertiesToList(PropertyList&) const
{
}

// Builds the whole list anew for each lookup and returns the first entry of that name, so a
// repeated name hides the later entries. Null when nothing matches.
Property* Object::findProperty(Foundation::Name32 p_Name) const
{
  PropertyList list;
  addPropertiesToList(list);
  for (const PropertyEntry& entry : list)
  {
    if (entry.property != nullptr && entry.property->getName() == p_Name)
      return entry.property;
  }
  return nullptr;
}

// With a property the result is true as soon as it is found. A dynamic value is written just when
// its type is "Float"; another type gives false and stays as it was.
bool Object::setPropertyValue(Foundation::Name32 p_Name, const Foundation::String& p_Text)
{
  Property* property = findProperty(p_Name);
  if (property != nullptr)
  {
    property->set(this, p_Text);
    return true;
  }
  DynamicValue* dynamic = findDynamicValue(p_Name);
  static const Foundation::Name32 s_Float("Float");
  if (dynamic == nullptr)
    reportMissingProperty(p_Name);
  if (dynamic == nullptr || dynamic->value.getTypeName() != s_Float)
    return false;
  char* end = nullptr;
  const float value = std::strtof(p_Text.c_str(), &end);
  // strtof leaves end at the start when it reads no number, so "abc" gives false, while "1.5x"
  // stores 1.5.
  if (end == p_Text.c_str())
    return false;
  dynamic->value = Foundation::NonRTTIAny(value, s_Float);
  return true;
}

Foundation::String Object::getPropertyValue(Foundation::Name32 p_Name) const
{
  Property* property = findProperty(p_Name);
  if (property != nullptr)
    return property->get(const_cast<Object*>(this));
  const DynamicValue* dynamic = findDynamicValue(p_Name);
  if (dynamic == nullptr)
    reportMissingProperty(p_Name);
  // As the setter, the getter reaches a dynamic value of type "Float".
  static const Foundation::Name32 s_Float("Float");
  if (dynamic == nullptr || dynamic->value.getTypeName() != s_Float || dynamic->value.getPointer<float>() == nullptr)
    return Foundation::String();
  return Foundation::StringUtil::toString(*dynamic->value.getPointer<float>());
}

namespace
{
// The object type and property pairs that have warned in this run.
std::mutex s_MissingPropertyLock;
std::unordered_set<uint64_t> s_ReportedMissingProperties;
} // namespace

// After this each missing pair is logged once more.
void Object::forgetReportedMissingProperties()
{
  std::lock_guard<std::mutex> guard(s_MissingPropertyLock);
  s_ReportedMissingProperties.clear();
}

void Object::reportMissingProperty(Foundation::Name32 p_Name) const
{
  const Foundation::Name32 type = getTypeName();
  // Type hash in the upper 32 bits, name hash in the lower: 0x12 and 0x34 make 0x0000001200000034.
  // The same name missing on another type is thus logged separately.
  const uint64_t key = (static_cast<uint64_t>(type.getHash()) << 32u) | p_Name.getHash();
  {
    std::lock_guard<std::mutex> guard(s_MissingPropertyLock);
    if (!s_ReportedMissingProperties.insert(key).second)
      return;
  }
  // "0x", eight digits and the terminator take 11 of the 16 characters.
  char hash[16];
  std::snprintf(hash, sizeof(hash), "0x%08X", p_Name.getHash());
  LogManager::getDefaultLog()->logMessage("TesselCoreObject", "Tessel::Core::Object::reportMissingProperty", __LINE__, 3,
                                          Foundation::String("no property ") + hash + " on '" + type.getString() + "'");
}

// Reads more types than getPropertyValue(), which turns a dynamic value into text only for
// "Float": here "Int", "Bool" and "String" work too. Other types give an empty string.
Foundation::String Object::get(Foundation::Name32 p_Name) const
{
  if (findProperty(p_Name) != nullptr)
    return getPropertyValue(p_Name);
  const DynamicValue* dynamic = findDynamicValue(p_Name);
  if (dynamic == nullptr)
  {
    reportMissingProperty(p_Name);
    return Foundation::String();
  }
  const Foundation::NonRTTIAny& value = dynamic->value;
  const Foundation::Name32 type = value.getTypeName();
  if (type == Foundation::Name32("Int"))
    return value.getPointer<int>() != nullptr ? Foundation::StringUtil::toString(*value.getPointer<int>()) : Foundation::String();
  if (type == Foundation::Name32("Float"))
    return value.getPointer<float>() != nullptr ? Foundation::StringUtil::toString(*value.getPointer<float>()) : Foundation::String();
  if (type == Foundation::Name32("Bool"))
    return value.getPointer<bool>() != nullptr ? Foundation::StringUtil::toString(*value.getPointer<bool>()) : Foundation::String();
  if (type == Foundation::Name32("String"))
    return value.getPointer<Foundation::String>() != nullptr ? *value.getPointer<Foundation::String>() : Foundation::String();
  return Foundation::String();
}

// A dynamic value takes over the type of p_Value along with its content, so get() formats it by
// the new type afterwards.
bool Object::setAny(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value)
{
  Property* property = findProperty(p_Name);
  if (property != nullptr)
  {
    property->setAny(this, p_Value);
    return true;
  }
  DynamicValue* dynamic = findDynamicValue(p_Name);
  if (dynamic == nullptr)
  {
    reportMissingProperty(p_Name);
    return false;
  }
  dynamic->value = p_Value;
  return true;
}

Foundation::NonRTTIAny Object::getAny(Foundation::Name32 p_Name) const
{
  Property* property = findProperty(p_Name);
  if (property != nullptr)
    return property->getAny(const_cast<Object*>(this));
  DynamicValue* dynamic = findDynamicValue(p_Name);
  if (dynamic == nullptr)
    reportMissingProperty(p_Name);
  return dynamic != nullptr ? dynamic->value : Foundation::NonRTTIAny();
}

bool Object::hasProperty(Foundation::Name32 p_Name) const
{
  return findProperty(p_Name) != nullptr || findDynamicValue(p_Name) != nullptr;
}

void Object::addDynamicValue(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value)
{
  // An existing name is overwritten rather than added again, since findDynamicValue() would never
  // reach a second entry.
  if (DynamicValue* dynamic = findDynamicValue(p_Name))
  {
    dynamic->value = p_Value;
    return;
  }
  m_DynamicValues.push_back(DynamicValue{p_Name, p_Value});
}

bool Object::hasDynamicValue(Foundation::Name32 p_Name) const
{
  return findDynamicValue(p_Name) != nullptr;
}

// Returns the stored entry itself, so that setters can write through the pointer; the cast lets
// const readers share the search.
Object::DynamicValue* Object::findDynamicValue(Foundation::Name32 p_Name) const
{
  for (const DynamicValue& dynamic : m_DynamicValues)
  {
    if (dynamic.name == p_Name)
      return const_cast<DynamicValue*>(&dynamic);
  }
  return nullptr;
}

Ptr<Object::Connection> Object::connect(Foundation::Name32 p_Event, const EventHandler& p_Handler,
                                        unsigned int p_Priority)
{
  // The connection is held by this object's list and by the returned Ptr together, so it stays
  // connected if the caller drops the Ptr.
  Ptr<Connection> connection(new Connection(this, p_Event, p_Handler, p_Priority));
  insertByPriority(m_Connections, connection);
  return connection;
}

void Object::disconnect(Foundation::Name32 p_Event, const EventHandler& p_Handler)
{
  // Gathered first because Connection::disconnect() erases from m_Connections, which would break a
  // loop still walking that list.
  ConnectionList matching;
  for (const Ptr<Connection>& connection : m_Connections)
  {
    if (connection->getEvent() == p_Event && connection->getHandler() == p_Handler)
      matching.push_back(connection);
  }
  for (Ptr<Connection>& connection : matching)
    connection->disconnect();
}

Ptr<Object::Connection> Object::Connect(Foundation::Name32 p_Event, const EventHandler& p_Handler,
                                        unsigned int p_Priority, bool, bool, EventArgs*)
{
  // A null owner marks the connection as global, which is what Connection::disconnect() goes by.
  Ptr<Connection> connection(new Connection(nullptr, p_Event, p_Handler, p_Priority));
  GlobalConnections& global = globalConnections();
  std::lock_guard<std::mutex> guard(global.lock);
  insertByPriority(global.byEvent[p_Event], connection);
  return connection;
}

uint32_t Object::getGlobalConnectionCount(Foundation::Name32 p_Event, const EventHandler& p_Handler)
{
  GlobalConnections& global = globalConnections();
  std::lock_guard<std::mutex> guard(global.lock);
  auto found = global.byEvent.find(p_Event);
  if (found == global.byEvent.end())
    return 0u;
  return static_cast<uint32_t>(std::count_if(found->second.begin(), found->second.end(),
                                             [&](const Ptr<Connection>& p_Connection) { return p_Connection->getHandler() == p_Handler; }));
}

uint32_t Object::getGlobalConnectionCountForObject(Foundation::Name32 p_Event, const void* p_HandlerObject)
{
  GlobalConnections& global = globalConnections();
  std::lock_guard<std::mutex> guard(global.lock);
  auto found = global.byEvent.find(p_Event);
  if (found == global.byEvent.end())
    return 0u;
  return static_cast<uint32_t>(std::count_if(found->second.begin(), found->second.end(), [&](const Ptr<Connection>& p_Connection) {
    return p_Connection->getHandler().getObject() == p_HandlerObject;
  }));
}

uint32_t Object::getConnectionCountForObject(const void* p_HandlerObject) const
{
  return static_cast<uint32_t>(std::count_if(m_Connections.begin(), m_Connections.end(), [&](const Ptr<Connection>& p_Connection) {
    return p_Connection->getHandler().getObject() == p_HandlerObject;
  }));
}

void Object::Disconnect(Foundation::Name32 p_Event, const EventHandler& p_Handler)
{
  // The removed connections are let go after the mutex is released, as this is declared outside
  // the guarded block.
  ConnectionVector removed;
  GlobalConnections& global = globalConnections();
  {
    std::lock_guard<std::mutex> guard(global.lock);
    auto found = global.byEvent.find(p_Event);
    if (found == global.byEvent.end())
      return;
    ConnectionVector& list = found->second;
    for (auto it = list.begin(); it != list.end();)
    {
      if ((*it)->getHandler() == p_Handler)
      {
        (*it)->m_Connected = false;
        removed.push_back(*it);
        it = list.erase(it);
      }
      else
      {
        ++it;
      }
    }
  }
}

bool Object::fireEvent(Foundation::Name32 p_Event, EventArgs* p_Args)
{
  // Takes ownership of p_Args, which must come from new: it is deleted on return, also when the
  // object is muted or nobody listens. Null is replaced by plain arguments, so handlers get a
  // valid reference.
  std::unique_ptr<EventArgs> args(p_Args != nullptr ? p_Args : new EventArgs(this, Foundation::Name32::Blank, 0u));
  if (!args || m_Muted)
    return false;
  if (m_LogFiredEvents)
    LogManager::getDefaultLog()->logMessage("TesselCoreObject", "Tessel::Core::Object::fireEvent", __LINE__, 1,
                                            "event " + p_Event.getString() + " on " + m_Name.getString());

  // Copied since a handler may change m_Connections. The copy also keeps the connections alive,
  // and those added during the call wait for the next event.
  ConnectionVector own;
  for (const Ptr<Connection>& connection : m_Connections)
  {
    if (connection->getEvent() == p_Event)
      own.push_back(connection);
  }
  // Priority counts within each list alone: an own handler of priority 1 runs before a global one
  // of priority 9. No member of this object is read after this dispatch, which matters when a
  // handler destroys it.
  if (dispatch(own, *args))
    return true;

  // The mutex is held just for the copy. Handlers that call Connect() or Disconnect() take it
  // themselves, and std::mutex cannot be locked twice by one thread.
  ConnectionVector global;
  {
    GlobalConnections& connections = globalConnections();
    std::lock_guard<std::mutex> guard(connections.lock);
    auto found = connections.byEvent.find(p_Event);
    if (found != connections.byEvent.end())
      global = found->second;
  }
  return dispatch(global, *args);
}
} // namespace Tessel::Core

namespace Tessel::Core
{
// p_Mode has to hold the number of an eInterpolationMode value, as the cast does not check it.
Interpolator* Object::animate(Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Target, float p_Duration,
                              uint32_t p_Mode)
{
  return InterpolatorManager::getInstance()->animate(this, p_Property, p_Target, p_Duration,
                                                     static_cast<Interpolator::eInterpolationMode>(p_Mode));
}

Interpolator* Object::animate(Foundation::Name32 p_Property, float p_Target, float p_Duration, uint32_t p_Mode)
{
  return animate(p_Property, Foundation::NonRTTIAny(p_Target, Foundation::Name32::Blank), p_Duration, p_Mode);
}

void Object::queueAnimate(Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Target, float p_Duration, uint32_t p_Mode)
{
  InterpolatorManager::getInstance()->queue(this, p_Property, p_Target, p_Duration,
                                            static_cast<Interpolator::eInterpolationMode>(p_Mode));
}

void Object::stopAnimatingProperty(Foundation::Name32 p_Property)
{
  InterpolatorManager::getInstance()->stop(this, p_Property);
}

bool Object::isPropertyAnimated(Foundation::Name32 p_Property) const
{
  return InterpolatorManager::getInstance()->isAnimated(this, p_Property);
}
} // namespace Tessel::Core
