#pragma once
// The renderer library as the engine's renderer.

namespace Vantrel
{
// Installs the renderer library as the engine's renderer backend; the application then starts it
// in its render-system stage and renders one frame per engine frame.
void installRendererBackend();
} // namespace Vantrel
