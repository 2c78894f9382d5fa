#pragma once
// The UI's named text styles: a text that takes a preset (TextComponent::setTextPreset) is drawn
// at the preset's font size and in its colour. The presets are data of the game's UI,
// "<data root>ui/text_presets.json"; a preset the file does not name leaves a text's own look.
#include "TesselFoundationName32.h"
#include "TesselFoundationMemory.h"

#include <glm/vec4.hpp>

#include <optional>

namespace Tessel::UI3D
{
class TextComponent;

namespace TextPresets
{
struct Preset
{
  // Native pixels of the text's sheet, as a text's own "fontSize".
  std::optional<float> fontSize;
  std::optional<glm::vec4> color;
};

// Reads {"presets": {"<name>": {"fontSize": px, "color": [r, g, b, a]}, ...}} in place of the
// presets held; a file that cannot be read or holds a malformed preset is reported (default log,
// level 2) and leaves the presets as they were. Answers how many it took, -1 on a refused file.
int32_t load(const Foundation::String& p_Path);
// The game's own file under the data root; a data tree without it has no presets (nothing
// is reported).
int32_t loadDefault();
void clear();
const Preset* find(Foundation::Name32 p_Name);
// Gives the text the named preset's size and colour (what the preset sets).
void apply(TextComponent& p_Text, Foundation::Name32 p_Name);
} // namespace TextPresets
} // namespace Tessel::UI3D
