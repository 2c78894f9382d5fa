// The renderer's base services end to end: settings, the log, heaps, the name table
// with its names file, and task sets on the "System" scheduler's workers.

#include "TesselRendererFoundationAllocators.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemory.h"
#include "TesselRendererMemoryRegistry.h"
#include "TesselRendererSettings.h"
#include "TesselRendererTaskScheduler.h"

#include <atomic>
#include <cstdio>

namespace Renderer = Tessel::Renderer;
using Renderer::Foundation::Name;
using Renderer::Foundation::NameTable;
using Renderer::Logging::kInfo;
using Renderer::Logging::logMessage;

namespace
{
// The sum over 2^20 items is about 2^60 / 3, or 3.8e17, so it fits in 64 bits. The loop's i has to
// be 64 bits wide too, because i * i comes close to 2^40.
constexpr uint32_t kItemCount = 1u << 20;

// Sums i * i over [0, kItemCount) in sub-ranges, one partial sum per worker index.
uint64_t sumOfSquares(Renderer::Tasks::Scheduler& p_Scheduler, uint32_t p_WorkerCount)
{
  // The extra slot makes the indices 0 to p_WorkerCount valid: a count of 8 gives 9 slots, each
  // starting at 0.
  Renderer::Foundation::Vector<uint64_t> partialSums(p_WorkerCount + 1u, 0u);
  Renderer::Tasks::LambdaUserTask task([&](uint64_t p_Range, uint32_t p_WorkerIndex, uint32_t) {
    uint64_t sum = 0u;
    for (uint64_t i = Renderer::Tasks::getRangeStart(p_Range); i < Renderer::Tasks::getRangeEnd(p_Range); ++i)
      sum += i * i;
    // Added rather than assigned, since one worker index may get several sub-ranges. The local sum
    // keeps this to one write to the shared vector per sub-range.
    partialSums[p_WorkerIndex] += sum;
  });
  task.m_SetSize = kItemCount;
  p_Scheduler.enqueueTask(task);
  // The lambda refers to partialSums on this stack frame, so the task must be finished before the
  // slots are added up and before either goes out of scope.
  p_Scheduler.waitForTask(task);
  uint64_t total = 0u;
  for (uint64_t sum : partialSums)
    total += sum;
  return total;
}
} // namespace

int main()
{
  Renderer::Settings::init();
  Renderer::Settings::load(false);
  Renderer::Logging::init();
  Renderer::Memory::initFrameAllocator();
  Renderer::Memory::registerAllocators();

  const Renderer::Foundation::String namesFile = Renderer::Settings::ms_WorkingDirectory + "media/names_table.json";
  NameTable::readFromJson(namesFile.c_str());

  Renderer::Tasks::Scheduler scheduler;
  const auto settings = Renderer::Tasks::SchedulerSettings::forInstance("System", 8u);
  scheduler.init(settings);
  // Computed from the same setting the scheduler was started with, because sumOfSquares sizes its
  // slots by it.
  const uint32_t workerCount = Renderer::Tasks::Scheduler::computeWorkerCount(settings.workerCount);

  {
    Renderer::Logging::ScopedIndent indent;
    // Each round sums the same range with a new task, so the four logged sums must be equal
    // however the range was split.
    for (uint32_t round = 0u; round < 4u; ++round)
    {
      const uint64_t sum = sumOfSquares(scheduler, workerCount);
      logMessage(kInfo, "Task set %u: sum of squares below %u is %llu", round, kItemCount,
                 static_cast<unsigned long long>(sum));
    }
  }

  for (const char* text : {"Static", "System", "DebugMarkersBuffer", "Frame Allocator"})
  {
    const Name name(text);
    logMessage(kInfo, "Name '%s' has hash 0x%08x", NameTable::getString(name.m_Hash), name.m_Hash);
  }
  // Comes after the loop so that the names constructed there exist by now; the path is the one the
  // table was read from at the start.
  NameTable::writeToJson(namesFile.c_str());
  logMessage(kInfo, "Names written to '%s'", namesFile.c_str());

  for (const Renderer::Memory::TlsfAllocator* heap : Renderer::Memory::Internal::g_RegisteredAllocators)
    logMessage(kInfo, "Heap '%s': %u bytes in use", heap->m_Name, heap->m_AllocatedBytes[0]);

  // The scheduler was started last and stops first, while the log and the frame allocator are
  // still up.
  scheduler.shutdown();
  Renderer::Logging::shutdown();
  Renderer::Memory::shutdownFrameAllocator();
  return 0;
}
