#pragma once
// The GPU times of the renderer's frame as counters of a benchmark row: per pass of the frame
// "<pass> gpu ms", "<pass> cpu ms" and "<pass> active" (its switch, 1 or 0), "frame gpu ms" (the
// whole frame's, its last one), "active gpu ms" (the sum over the active passes) and "copy gpu
// ms", the GPU time of "SMAABlit": the fullscreen copy of the unfiltered RGBA16F scene colour
// into the scene colour at the back buffer's size, which runs while the morphological
// anti-aliasing is off. That copy is the unit of work the other times are read in.

#include "TesselRendererFoundationName.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererStatistics.h"
#include "TesselRendererSystem.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::Renderer::Bench
{
// The pass whose GPU time is the unit of work.
inline constexpr const char* kCopyPassName = "SMAABlit";

struct PassTiming
{
  std::string pass;
  double gpuMs = 0.0;
  double cpuMs = 0.0;
  bool active = false;
};

struct FrameTimings
{
  std::vector<PassTiming> passes;
  double frameGpuMs = 0.0;
  double activeGpuMs = 0.0;
  double maxActivePassMs = 0.0;
  double copyGpuMs = 0.0;
};

// The timings written after frame p_FirstMeasuredFrame (Statistics::ms_FrameCounter before the
// measured frames); a pass that wrote no timestamps since did no GPU work there and reads 0,
// whatever it measured before. Timestamps are read back two frames late: render a few frames
// after the measured ones before reading.
inline FrameTimings readFrameTimings(uint32_t p_FirstMeasuredFrame)
{
  namespace System = Tessel::Renderer::System;
  namespace Statistics = Tessel::Renderer::Statistics;
  using Tessel::Renderer::Foundation::Name;
  using Tessel::Renderer::Foundation::NameTable;
  const auto measuredMs = [&](const Statistics::TimingMap& p_Timings, uint32_t p_Key) {
    const auto found = p_Timings.find(p_Key);
    return found != p_Timings.end() && found->second.lastUpdateFrame > p_FirstMeasuredFrame ? double(found->second.timeInMs) : 0.0;
  };
  FrameTimings timings;
  for (const Tessel::Renderer::RenderPassEntry& entry : System::ms_RenderPassEntries)
  {
    if (entry.renderFunction == nullptr || entry.typeIndex >= System::ms_RenderPassTypeRegistry.size())
      continue;
    const Tessel::Renderer::RenderPassTypeDescriptor& descriptor = System::ms_RenderPassTypeRegistry[entry.typeIndex];
    PassTiming pass;
    pass.pass = NameTable::copyString(entry.name).c_str();
    const std::string label = "(Render Pass) " + std::string(NameTable::copyString(descriptor.name).c_str()) + ": " + pass.pass;
    const uint32_t key = Name(label.c_str()).m_Hash;
    pass.gpuMs = measuredMs(Statistics::ms_GpuTimings, key);
    pass.cpuMs = measuredMs(Statistics::ms_CpuTimings, key);
    pass.active = descriptor.passFlags == nullptr || (descriptor.passFlags(entry.ref) & Tessel::Renderer::kRenderPassInactive) == 0u;
    if (pass.active)
    {
      timings.activeGpuMs += pass.gpuMs;
      timings.maxActivePassMs = std::max(timings.maxActivePassMs, pass.gpuMs);
    }
    if (pass.pass == kCopyPassName)
      timings.copyGpuMs = pass.gpuMs;
    timings.passes.push_back(pass);
  }
  // The smoothed frame time stops at 1000 ms: the last raw measurement has no such bound.
  const uint32_t frameKey = Name("Render Frame").m_Hash;
  timings.frameGpuMs = measuredMs(Statistics::ms_GpuTimings, frameKey);
  for (const Statistics::GpuTimingEntry& entry : Statistics::ms_GpuTimingEntries)
    if (entry.allocated != 0u && entry.nameHash == frameKey && timings.frameGpuMs > 0.0)
      timings.frameGpuMs = double(entry.timeInMs);
  return timings;
}

// Timings summed frame by frame (each frame's readFrameTimings), for their mean over a run whose
// frames vary more than a few smoothed frames show: a long run on a shared machine.
struct FrameTimingSum
{
  FrameTimings sum;
  uint32_t frames = 0u;

  void add(const FrameTimings& p_Frame)
  {
    for (const PassTiming& pass : p_Frame.passes)
    {
      auto found = std::find_if(sum.passes.begin(), sum.passes.end(), [&](const PassTiming& p_Pass) { return p_Pass.pass == pass.pass; });
      if (found == sum.passes.end())
        found = sum.passes.insert(sum.passes.end(), PassTiming{pass.pass, 0.0, 0.0, false});
      found->gpuMs += pass.gpuMs;
      found->cpuMs += pass.cpuMs;
      // A pass counts as active when it was in any of the frames.
      found->active = found->active || pass.active;
    }
    sum.frameGpuMs += p_Frame.frameGpuMs;
    sum.activeGpuMs += p_Frame.activeGpuMs;
    sum.maxActivePassMs += p_Frame.maxActivePassMs;
    sum.copyGpuMs += p_Frame.copyGpuMs;
    ++frames;
  }

  FrameTimings mean() const
  {
    FrameTimings result = sum;
    const double scale = frames != 0u ? 1.0 / double(frames) : 0.0;
    for (PassTiming& pass : result.passes)
    {
      pass.gpuMs *= scale;
      pass.cpuMs *= scale;
    }
    result.frameGpuMs *= scale;
    result.activeGpuMs *= scale;
    result.maxActivePassMs *= scale;
    result.copyGpuMs *= scale;
    return result;
  }
};

// The timings as the row's counters; with the wall time of a measured frame also "frame copies",
// "max active pass copies" and "wall / active gpu".
inline void reportFrameTimings(benchmark::State& p_State, const FrameTimings& p_Timings, double p_WallMsPerFrame)
{
  for (const PassTiming& pass : p_Timings.passes)
  {
    p_State.counters[pass.pass + " gpu ms"] = pass.gpuMs;
    p_State.counters[pass.pass + " cpu ms"] = pass.cpuMs;
    p_State.counters[pass.pass + " active"] = pass.active ? 1.0 : 0.0;
  }
  p_State.counters["frame gpu ms"] = p_Timings.frameGpuMs;
  p_State.counters["active gpu ms"] = p_Timings.activeGpuMs;
  p_State.counters["copy gpu ms"] = p_Timings.copyGpuMs;
  if (p_Timings.copyGpuMs > 0.0)
  {
    p_State.counters["frame copies"] = p_Timings.frameGpuMs / p_Timings.copyGpuMs;
    p_State.counters["max active pass copies"] = p_Timings.maxActivePassMs / p_Timings.copyGpuMs;
  }
  if (p_Timings.activeGpuMs > 0.0)
    p_State.counters["wall / active gpu"] = p_WallMsPerFrame / p_Timings.activeGpuMs;
}
} // namespace Tessel::Renderer::Bench
