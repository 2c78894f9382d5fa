/*
 * Removes each "--scene NAME" pair from the word list and keeps the last scene named, so it has to
 * run before parseOptions, which would refuse the word as unknown.
 */
#include "TesselRendererHostSceneOption.h"

namespace Tessel::RendererHost
{
bool extractSceneOption(std::vector<std::string>& p_Words, SceneKind& p_Scene, std::string& p_Error)
{
  for (size_t i = 0u; i < p_Words.size(); ++i)
  {
    if (p_Words[i] != "--scene")
      continue;
    const std::string name = i + 1u < p_Words.size() ? p_Words[i + 1u] : std::string();
    if (name == "default")
      p_Scene = SceneKind::kDefault;
    else if (name == "empty")
      p_Scene = SceneKind::kEmpty;
    else
    {
      p_Error = name.empty() ? "--scene needs a name (default or empty)" : "unknown scene '" + name + "' (default or empty)";
      return false;
    }
    p_Words.erase(p_Words.begin() + ptrdiff_t(i), p_Words.begin() + ptrdiff_t(i) + 2);
    // The next word has moved into position i; at 0 the unsigned index wraps and the loop's
    // increment brings it back.
    --i;
  }
  return true;
}
} // namespace Tessel::RendererHost
