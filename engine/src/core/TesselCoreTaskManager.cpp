/*
 * Holds the process-wide list of tasks and the frame timing behind the average frame rate. Tasks
 * live in one array, with a parallel name index whose entries give positions in that array, so
 * adding and destroying must change both together. Frame times go into a fixed ring that
 * recordFrameTime fills and getAvgFPS reads. Nothing here takes a lock.
 */
#include "TesselCoreTaskManager.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCallTranscript.h"

#include <array>

namespace Tessel::Core
{
namespace
{
// Only the first count entries of the ring are valid, and next is the slot to write. Once the ring
// is full, each new time replaces the oldest.
struct FrameTimes
{
  std::array<float, TaskManager::kAveragedFrames> seconds{};
  uint32_t next = 0u;
  uint32_t count = 0u;
  uint64_t total = 0u;
  float last = 0.0f;
};

struct Tasks
{
  TaskManager::TaskArray tasks;
  TaskManager::NameIndex names;
  TaskManager::CreatedListener created;
};

Tasks& tasks()
{
  // Built on first use, so tasks can be added during the start-up of other static objects.
  static Tasks s_Tasks;
  return s_Tasks;
}

FrameTimes& frameTimes()
{
  static FrameTimes s_Times;
  return s_Times;
}
} // namespace

float TaskManager::getAvgFPS()
{
  const FrameTimes& times = frameTimes();
  float total = 0.0f;
  for (uint32_t i = 0u; i < times.count; ++i)
    total += times.seconds[i];
  // Divides frames by their summed time rather than averaging the rates: frames of 0.01 and 0.03
  // seconds give 2 / 0.04 = 50. With no recorded frames the result is 0.
  return total > 0.0f ? static_cast<float>(times.count) / total : 0.0f;
}

void TaskManager::recordFrameTime(float p_Seconds)
{
  FrameTimes& times = frameTimes();
  // The total and the last time are updated for every frame, including those that the ring leaves
  // out below.
  ++times.total;
  times.last = p_Seconds;
  // A frame without a positive time says nothing about the rate.
  if (!(p_Seconds > 0.0f))
    return;
  times.seconds[times.next] = p_Seconds;
  times.next = (times.next + 1u) % kAveragedFrames;
  if (times.count < kAveragedFrames)
    ++times.count;
}

float TaskManager::getDeltaT()
{
  return frameTimes().last;
}

uint64_t TaskManager::getTotalFrameCounter()
{
  return frameTimes().total;
}

void TaskManager::setTotalFrameCounter(uint64_t p_Frames)
{
  frameTimes().total = p_Frames;
}

// Also sets the total frame counter and the last frame time back to zero, not only the average.
void TaskManager::reset()
{
  frameTimes() = FrameTimes();
}
void TaskManager::addTask(Task* p_Task)
{
  Tasks& all = tasks();
  // The index entry takes the array size before the push, which is the position the task is about
  // to get.
  all.names.push_back(NameIndexEntry{p_Task->getName(), static_cast<uint16_t>(all.tasks.size())});
  all.tasks.push_back(p_Task);
  // Called after both arrays hold the task, so the listener can already find it by name.
  if (all.created)
    all.created(p_Task);
}

Task* TaskManager::getTaskByName(Foundation::Name32 p_Name)
{
  const Tasks& all = tasks();
  for (uint8_t i = 0u; i < all.names.size(); ++i)
  {
    if (all.names[i].name == p_Name)
      return all.tasks[static_cast<uint8_t>(all.names[i].index)];
  }
  return nullptr;
}

bool TaskManager::resumeTask(Foundation::Name32 p_Name)
{
  Task* task = getTaskByName(p_Name);
  if (task == nullptr)
    return false;
  task->resume();
  return true;
}

// Deletes the task, so it must have been allocated with new, and pointers to it are dead
// afterwards.
void TaskManager::destroyTask(Foundation::Name32 p_Name)
{
  Tasks& all = tasks();
  Task* task = getTaskByName(p_Name);
  if (task == nullptr)
    return;
  // Both arrays are rebuilt without the task, so the indices stay those of the array.
  TaskArray kept;
  NameIndex names;
  for (uint8_t i = 0u; i < all.tasks.size(); ++i)
  {
    if (all.tasks[i] == task)
      continue;
    // Positions come from the kept array: removing B from A, B, C moves C from index 2 to 1.
    names.push_back(NameIndexEntry{all.tasks[i]->getName(), static_cast<uint16_t>(kept.size())});
    kept.push_back(all.tasks[i]);
  }
  all.tasks = kept;
  all.names = names;
  delete task;
}

const TaskManager::TaskArray& TaskManager::getTasks() { return tasks().tasks; }
const TaskManager::NameIndex& TaskManager::getNameIndex() { return tasks().names; }
void TaskManager::setObjectCreatedListener(CreatedListener p_Listener) { tasks().created = std::move(p_Listener); }
void TaskManager::requestQuit()
{
  // Recorded even when no application exists to receive the request.
  CallTranscript::record("TaskManager::requestQuit");
  if (Application::hasInstance())
    Application::getInstance()->requestQuit();
}
} // namespace Tessel::Core
