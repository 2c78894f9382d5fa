#include "TesselCoreObjectEventQueue.h"

#include "TesselCoreEventArgs.h"
#include "TesselCoreGameObject.h"

#include <deque>
#include <memory>
#include <mutex>

namespace Tessel::Core::ObjectEventQueue
{
namespace
{
struct PendingEvent
{
  // Null once the object has gone.
  GameObject* object = nullptr;
  Foundation::Name32 name;
  std::unique_ptr<EventArgs> args;
  float delay = 0.0f;
};

// Events fire on the game thread; objects may be made, queue events and be destroyed on the AI
// threads too, so every access but the firing itself holds the lock.
struct Queue
{
  std::mutex lock;
  std::deque<PendingEvent> pending;
  // The due events deliver() is firing: a handler may destroy an object that has more of them.
  std::deque<PendingEvent>* firing = nullptr;
};

// Never destroyed: objects held by singletons are destroyed at exit after any function-local
// static, and each of them still forgets its events here.
Queue& queue()
{
  static Queue* const s_Queue = new Queue();
  return *s_Queue;
}
} // namespace

void push(GameObject& p_Object, Foundation::Name32 p_Name, EventArgs* p_Args, float p_Delay)
{
  Queue& events = queue();
  std::lock_guard<std::mutex> guard(events.lock);
  events.pending.push_back(PendingEvent{&p_Object, p_Name, std::unique_ptr<EventArgs>(p_Args), p_Delay});
}

uint32_t deliver(float p_Seconds)
{
  Queue& events = queue();
  std::deque<PendingEvent> due;
  std::unique_lock<std::mutex> guard(events.lock);
  for (auto it = events.pending.begin(); it != events.pending.end();)
  {
    it->delay -= p_Seconds;
    if (it->delay <= 0.0f)
    {
      due.push_back(std::move(*it));
      it = events.pending.erase(it);
    }
    else
    {
      ++it;
    }
  }
  uint32_t fired = 0u;
  std::deque<PendingEvent>* const outer = events.firing;
  events.firing = &due;
  for (PendingEvent& event : due)
  {
    GameObject* const object = event.object;
    if (object == nullptr)
      continue;
    EventArgs* const args = event.args.release();
    guard.unlock();
    object->fireEvent(event.name, args);
    ++fired;
    guard.lock();
  }
  events.firing = outer;
  return fired;
}

void forget(const GameObject& p_Object)
{
  Queue& events = queue();
  std::lock_guard<std::mutex> guard(events.lock);
  for (auto it = events.pending.begin(); it != events.pending.end();)
    it = it->object == &p_Object ? events.pending.erase(it) : it + 1;
  if (events.firing != nullptr)
  {
    for (PendingEvent& event : *events.firing)
    {
      if (event.object == &p_Object)
      {
        event.object = nullptr;
        event.args.reset();
      }
    }
  }
}

size_t getPendingCount()
{
  Queue& events = queue();
  std::lock_guard<std::mutex> guard(events.lock);
  return events.pending.size();
}
} // namespace Tessel::Core::ObjectEventQueue
