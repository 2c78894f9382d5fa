#pragma once
// The profiler's GPU scope back end: each scope text gets a GPU timing entry of its own (two
// timestamp queries), written around the scope into the frame's main command buffer, so its time
// joins the renderer's GPU timings under that text. A scope is timed once per frame, at its first
// entry; scopes take query indices only while enough stay free for the render passes set up later.

#include <cstdint>

namespace Tessel::Renderer::GpuProfilerScopes
{
// Free query indices a scope leaves to the render passes.
constexpr uint32_t kReservedQueryIndices = 64u;

void install();
// Removes the back end and gives its timing entries back.
void uninstall();
} // namespace Tessel::Renderer::GpuProfilerScopes
