#pragma once
// The engine's task manager as the game sees it: the frame rate averaged over the last frames
// the application ran (the application reports each frame's time), and the count of frames
// run since start (behaviours that spread work over frames pick their share by it).

#include "TesselCoreFixedArray.h"
#include "TesselCoreGameState.h"
#include "TesselCoreObject.h"
#include "TesselFoundationName32.h"

#include <cstdint>
#include <functional>

namespace Tessel::Core
{
// A task the manager runs each frame once resumed; it is created suspended.
class Task : public Object
{
public:
  explicit Task(const TaskDesc* p_Desc) : Object(p_Desc != nullptr ? p_Desc->getName() : Foundation::Name32()) {}
  bool isSuspended() const { return m_Suspended; }
  void resume() { m_Suspended = false; }
  void suspend() { m_Suspended = true; }

private:
  bool m_Suspended = true;
};

class TaskManager
{
public:
  // The task array and its name index hold at most this many entries.
  static constexpr uint8_t kMaxTasks = 255u;
  struct NameIndexEntry
  {
    Foundation::Name32 name;
    uint16_t index = 0u;
  };
  using TaskArray = FixedArray<Task*, uint8_t, kMaxTasks>;
  using NameIndex = FixedArray<NameIndexEntry, uint8_t, kMaxTasks>;

  // A new task of type T made from the description: appended to the task array, its name
  // and index to the name index, and the object-created notification hears it. A full array
  // stops with the fixed array's "Array is full" report: the task is not made (null).
  template <typename T>
  static T* createTask(const TaskDesc& p_Desc)
  {
    if (!TESSEL_FATAL_ASSERT(getTasks().size() < kMaxTasks && getNameIndex().size() < kMaxTasks, "Array is full"))
      return nullptr;
    T* task = new T(&p_Desc);
    addTask(task);
    return task;
  }
  // The manager owns its tasks; destroyTask deletes one (and takes it out of both arrays).
  static Task* getTaskByName(Foundation::Name32 p_Name);
  static bool resumeTask(Foundation::Name32 p_Name);
  static void destroyTask(Foundation::Name32 p_Name);
  static const TaskArray& getTasks();
  static const NameIndex& getNameIndex();
  // Ends the run after the current frame (the application's quit request).
  static void requestQuit();
  using CreatedListener = std::function<void(Task* p_Task)>;
  static void setObjectCreatedListener(CreatedListener p_Listener);

  static constexpr uint32_t kAveragedFrames = 60u;

  // Frames per second over the last kAveragedFrames frames (fewer at the start); 0 before any
  // frame with a positive time.
  static float getAvgFPS();
  // Counts the frame whatever its time.
  static void recordFrameTime(float p_Seconds);
  // The time step of the frame recorded last (0 before any).
  static float getDeltaT();
  static uint64_t getTotalFrameCounter();
  // Tests and tools that drive behaviours frame by frame without the application.
  static void setTotalFrameCounter(uint64_t p_Frames);
  static void reset();

private:
  static void addTask(Task* p_Task);
};
} // namespace Tessel::Core
