#pragma once
// The light components of the main level (TesselCoreLightComponent.h) in the renderer: every
// frame each shining light of the level's objects and their children is a renderer light placed
// where its object stands, with its colour, intensity and radius; a light that stops shining or
// leaves the level (with its object, or the level itself) loses its renderer light.

#include "TesselRendererResources.h"

#include <cstdint>

namespace Tessel::Core
{
class Level;
class LightComponent;
} // namespace Tessel::Core

namespace Vantrel::LightComponents
{
void sync(const Tessel::Core::Level* p_MainLevel);
// Lets every renderer light go.
void release();
uint32_t getLightCount();
// The renderer light of the component; the invalid Ref while it has none.
Tessel::Renderer::Resources::Ref findLight(const Tessel::Core::LightComponent* p_Component);
} // namespace Vantrel::LightComponents
