#pragma once
// Animation event handlers: objects that react to events raised by animations, kept by
// their manager under their object id.

#include "TesselCoreObject.h"
#include "TesselCoreObjectID.h"
#include "TesselCorePtr.h"
#include "TesselCoreSingleton.h"

#include <vector>

namespace Tessel::Core
{
class AnimationEventHandler : public Object
{
public:
  explicit AnimationEventHandler(const ObjectID& p_Id) : Object(p_Id.getName()), m_Id(p_Id) {}

  const ObjectID& getObjectID() const { return m_Id; }

  // An animation event raised on an object that uses this handler; nothing by default.
  virtual void onAnimationEvent(Foundation::Name32 p_Name, EventArgs& p_Args) {}

private:
  ObjectID m_Id;
};

class AnimationEventHandlerManager : public Singleton<AnimationEventHandlerManager>
{
public:
  // Takes a strong reference; a second handler with the same id is not added.
  bool addObject(const Ptr<AnimationEventHandler>& p_Handler)
  {
    if (!p_Handler || getObjectByID(p_Handler->getObjectID()) != nullptr)
      return false;
    m_Handlers.push_back(p_Handler);
    return true;
  }
  // Null when no handler has the id.
  AnimationEventHandler* getObjectByID(const ObjectID& p_Id) const
  {
    for (const Ptr<AnimationEventHandler>& handler : m_Handlers)
    {
      if (handler->getObjectID() == p_Id)
        return handler.get();
    }
    return nullptr;
  }

private:
  std::vector<Ptr<AnimationEventHandler>, STLMemoryAllocator<Ptr<AnimationEventHandler>>> m_Handlers;
};
} // namespace Tessel::Core
