#pragma once
// The engine's reflected object: a name, reflected properties published through
// addPropertiesToList, and named events.
//
// Events: handlers connect to an event name either on one object (connect) or for every
// sender (the static Connect). fireEvent reaches the object's own handlers first, then the
// handlers connected for every sender; within each group higher priorities come first and
// equal priorities in connection order. A handler that returns true consumes the event and
// stops it. Handlers may connect and disconnect while an event is being fired. A muted
// object fires nothing: its events reach no handler while the mute lasts.

#include "TesselCoreEventArgs.h"
#include "TesselCoreFunctor.h"
#include "TesselCorePtr.h"
#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"
#include "TesselFoundationNonRTTIAny.h"

#include <cstdint>
#include <type_traits>
#include <vector>

namespace Tessel::Core
{
class Property;
class PropertyArray;
class Interpolator;

struct PropertyEntry
{
  Property* property = nullptr;
  uintptr_t data = 0u;
};
using PropertyList = std::vector<PropertyEntry, STLMemoryAllocator<PropertyEntry>>;

// A property array published with the object it belongs to.
struct PropertyArrayEntry
{
  PropertyArray* array = nullptr;
  uintptr_t data = 0u;
};
using PropertyArrayList = std::vector<PropertyArrayEntry, STLMemoryAllocator<PropertyArrayEntry>>;

// An object and the function that forwards an event to it.
class EventHandler
{
public:
  using Function = bool (*)(void* p_Object, EventArgs& p_Args);

  EventHandler() = default;
  EventHandler(void* p_Object, Function p_Function) : m_Object(p_Object), m_Function(p_Function) {}

  // EventHandler::bind<&Listener::onEvent>(listener) for a member bool onEvent(EventArgs&),
  // or a handler that reads the arguments through a pointer, bool onEvent(const EventArgs*).
  template <auto Member, typename C>
  static EventHandler bind(C* p_Object)
  {
    return EventHandler(p_Object, [](void* p_Target, EventArgs& p_Args) -> bool {
      if constexpr (std::is_invocable_v<decltype(Member), C*, const EventArgs*>)
        return invokeMember(static_cast<C*>(p_Target), Member, static_cast<const EventArgs*>(&p_Args));
      else
        return invokeMember(static_cast<C*>(p_Target), Member, p_Args);
    });
  }

  bool invoke(EventArgs& p_Args) const { return m_Function != nullptr && m_Function(m_Object, p_Args); }
  const void* getObject() const { return m_Object; }
  bool operator==(const EventHandler& p_Other) const
  {
    return m_Object == p_Other.m_Object && m_Function == p_Other.m_Function;
  }

private:
  void* m_Object = nullptr;
  Function m_Function = nullptr;
};

class Object : public AllocatedObject<CategorizedMemoryAllocator<0>>
{
public:
  class Connection
  {
  public:
    Connection(Object* p_Owner, Foundation::Name32 p_Event, const EventHandler& p_Handler, unsigned int p_Priority)
        : m_Owner(p_Owner), m_Event(p_Event), m_Handler(p_Handler), m_Priority(p_Priority)
    {
    }
    virtual ~Connection() = default;

    // Removes the connection; the handler is not called again.
    void disconnect();
    bool isConnected() const { return m_Connected; }
    Foundation::Name32 getEvent() const { return m_Event; }
    const EventHandler& getHandler() const { return m_Handler; }
    unsigned int getPriority() const { return m_Priority; }

  private:
    friend class Object;
    Object* m_Owner;
    Foundation::Name32 m_Event;
    EventHandler m_Handler;
    unsigned int m_Priority;
    bool m_Connected = true;
  };

  Object() = default;
  explicit Object(Foundation::Name32 p_Name) : m_Name(p_Name) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  // Disconnects the handlers connected on this object.
  virtual ~Object();

  Foundation::Name32 getName() const { return m_Name; }
  virtual void setName(Foundation::Name32 p_Name) { m_Name = p_Name; }
  virtual Foundation::Name32 getTypeName() const;

  // A class publishes its properties here: call the base class first, then append one
  // entry per property.
  virtual void addPropertiesToList(PropertyList& p_List) const;
  // The same for property arrays; an object has none unless its class lists them.
  virtual void addPropertyArraysToList(PropertyArrayList& p_List) const {}

  // Property access by name; the setters return false when the object has no such property.
  // Both also reach a dynamic value of type "Float" (below): setPropertyValue reads the text's
  // leading number as the C library reads it ("1.0f" is 1.0), getPropertyValue gives its text.
  Property* findProperty(Foundation::Name32 p_Name) const;
  bool setPropertyValue(Foundation::Name32 p_Name, const Foundation::String& p_Text);
  Foundation::String getPropertyValue(Foundation::Name32 p_Name) const;
  // The text form of the property, else of a dynamic value of type "Int", "Float", "Bool" or
  // "String" (StringUtil's forms); empty when the object has neither.
  Foundation::String get(Foundation::Name32 p_Name) const;
  bool setAny(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value);
  // An empty value when the object has no such property.
  Foundation::NonRTTIAny getAny(Foundation::Name32 p_Name) const;
  bool hasProperty(Foundation::Name32 p_Name) const;
  // Reading, writing or animating a property the object has neither as a reflected property
  // nor as a dynamic value warns in the default log (level 3), "no property 0x<hash> on
  // '<type>'", once per object type and property for the run: a step that reaches for a value
  // nobody keeps shows in the log rather than doing nothing in silence. hasProperty asks
  // without warning.
  void reportMissingProperty(Foundation::Name32 p_Name) const;
  // Forgets which pairs have warned, as a new run would (tests that run the warnings again).
  static void forgetReportedMissingProperties();

  // Values that data attaches to one object by name, beside the reflected properties of its
  // class (quest variables, values on game objects). setAny and getAny reach them when no
  // reflected property has the name; setAny stores the value with its own type name.
  void addDynamicValue(Foundation::Name32 p_Name, const Foundation::NonRTTIAny& p_Value);
  bool hasDynamicValue(Foundation::Name32 p_Name) const;
  // The attached values in the order they came.
  uint32_t getDynamicValueCount() const { return static_cast<uint32_t>(m_DynamicValues.size()); }
  Foundation::Name32 getDynamicValueName(uint32_t p_Index) const
  {
    return p_Index < m_DynamicValues.size() ? m_DynamicValues[p_Index].name : Foundation::Name32();
  }

  // Binds a game setting to one of this object's reflected properties: the settings manager
  // (SettingsManager) keeps the setting under the key and reads and writes the value through
  // the property. Reported when there is no settings manager or no such property.
  void registerSetting(Foundation::Name32 p_PropertyName, const Foundation::String& p_Key,
                       const Foundation::String& p_HelpText, bool p_Flag1, bool p_Flag2, bool p_Flag3);

  // Fired on an object whose list of reflected properties changed (editors list them anew).
  static inline const Foundation::Name32 EventPropertiesChanged{"EventPropertiesChanged"};

  // Handlers of events fired on this object.
  Ptr<Connection> connect(Foundation::Name32 p_Event, const EventHandler& p_Handler, unsigned int p_Priority = 0u);
  void disconnect(Foundation::Name32 p_Event, const EventHandler& p_Handler);

  // Handlers of events fired on any object. The two flags and the argument filter are
  // kept with the connection for the engine's use; they do not change the dispatch.
  static Ptr<Connection> Connect(Foundation::Name32 p_Event, const EventHandler& p_Handler, unsigned int p_Priority,
                                 bool p_FlagA, bool p_FlagB, EventArgs* p_Arguments);
  static void Disconnect(Foundation::Name32 p_Event, const EventHandler& p_Handler);
  // How many connections for every sender the handler has on the event.
  static uint32_t getGlobalConnectionCount(Foundation::Name32 p_Event, const EventHandler& p_Handler);
  // How many connections on the event reach handlers of that object, on any sender and on
  // this object: a listener that goes away must leave none behind.
  static uint32_t getGlobalConnectionCountForObject(Foundation::Name32 p_Event, const void* p_HandlerObject);
  uint32_t getConnectionCountForObject(const void* p_HandlerObject) const;

  // Takes ownership of the arguments (may be null: plain arguments are made with this
  // object as sender). Returns true when a handler consumed the event.
  bool fireEvent(Foundation::Name32 p_Event, EventArgs* p_Args);

  void setMuted(bool p_Muted) { m_Muted = p_Muted; }
  bool getMuted() const { return m_Muted; }
  // Objects a level description placed log every event fired on them ("event <name> on
  // <object>", default log, level 1), so a run's log shows what its input reached.
  void setLogFiredEvents(bool p_Log) { m_LogFiredEvents = p_Log; }
  bool getLogFiredEvents() const { return m_LogFiredEvents; }

  // Property animation (TesselCoreInterpolator.h): moves the property to the target over the
  // duration on the interpolator's clock. Null when the object has no such property; the
  // interpolator is the caller's to use at once (setClock), not to keep.
  Interpolator* animate(Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Target, float p_Duration,
                        uint32_t p_Mode);
  Interpolator* animate(Foundation::Name32 p_Property, float p_Target, float p_Duration, uint32_t p_Mode);
  // The same animation started with the interpolators' next frame (InterpolatorManager::queue),
  // from the property's value then: what a worker thread asks for.
  void queueAnimate(Foundation::Name32 p_Property, const Foundation::NonRTTIAny& p_Target, float p_Duration, uint32_t p_Mode);
  void stopAnimatingProperty(Foundation::Name32 p_Property);
  bool isPropertyAnimated(Foundation::Name32 p_Property) const;

private:
  friend class InterpolatorManager;
  using ConnectionList = std::vector<Ptr<Connection>, STLMemoryAllocator<Ptr<Connection>>>;

  struct DynamicValue
  {
    Foundation::Name32 name;
    Foundation::NonRTTIAny value;
  };
  using DynamicValues = std::vector<DynamicValue, STLMemoryAllocator<DynamicValue>>;
  DynamicValue* findDynamicValue(Foundation::Name32 p_Name) const;

  Foundation::Name32 m_Name;
  ConnectionList m_Connections;
  DynamicValues m_DynamicValues;
  bool m_Muted = false;
  bool m_LogFiredEvents = false;
  // Interpolators that still name this object; it stops them when it goes.
  uint32_t m_AnimatedPropertyCount = 0u;
};
} // namespace Tessel::Core
