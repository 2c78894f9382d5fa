#pragma once
// The run-time shader compiler's process-wide set-up.

namespace Tessel::Renderer::Resources::Internal
{
// glslang's default limits, overwritten by "shader_compiler/resource_limits.glslang.conf" under
// the working directory when it exists; then glslang's process initialisation, whose result it is.
bool initializeShaderCompiler();
} // namespace Tessel::Renderer::Resources::Internal
