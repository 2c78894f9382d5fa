#pragma once
// The morph mesh builder's texture preloads: the textures of a hair model or a face material
// are read ahead so that a head changing to it later shows no blank texture. The stand-in
// keeps the names asked for (a preloaded texture stays for the run) and records each call in
// the CallTranscript as "MorphMeshBuilder::<operation> <name> <option>".

#include "TesselFoundationName32.h"

#include <cstdint>

namespace Tessel::Core
{
class MorphMeshBuilder
{
public:
  enum PreloadOption : uint32_t
  {
    // Every texture of the model or material.
    PreloadAll = 0u,
    // The albedo textures only.
    PreloadAlbedoOnly = 1u
  };

  // False for a blank name (nothing to load).
  static bool preloadTexturesFromModelName(Foundation::Name32 p_Model, PreloadOption p_Option);
  static bool preloadTexturesFromMaterialName(Foundation::Name32 p_Material, PreloadOption p_Option);
  static bool isModelPreloaded(Foundation::Name32 p_Model);
  static bool isMaterialPreloaded(Foundation::Name32 p_Material);
  // Forgets the preloads (the application's shutdown).
  static void clearPreloads();
};
} // namespace Tessel::Core
