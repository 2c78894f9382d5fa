#pragma once
// Names of the engine properties the game's rules read, set and animate on shapes and objects,
// and the type names their values travel under.

#include "TesselFoundationName32.h"

namespace Vantrel
{
const Tessel::Foundation::Name32 kAlphaValue("AlphaValue");
const Tessel::Foundation::Name32 kEffectEnabled("ParticleEffectEnabled");
const Tessel::Foundation::Name32 kGameObjectType("GameObject");
const Tessel::Foundation::Name32 kObjectNameType("ObjectName");
const Tessel::Foundation::Name32 kScale("Scale");
} // namespace Vantrel
