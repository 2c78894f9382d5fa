#pragma once
// The host's "--scene NAME" option: which scene a run renders.

#include <cstdint>
#include <string>
#include <vector>

namespace Tessel::RendererHost
{
enum class SceneKind : uint8_t
{
  kDefault,
  // Today's clear-only frame: nothing is created.
  kEmpty,
};

// Takes "--scene NAME" out of p_Words ("default" or "empty"). false, with the reason in
// p_Error, for a missing or unknown name.
bool extractSceneOption(std::vector<std::string>& p_Words, SceneKind& p_Scene, std::string& p_Error);
} // namespace Tessel::RendererHost
