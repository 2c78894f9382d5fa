#pragma once
// The inline markup of UI texts, drawn by the text components:
//   <img image=<set>:<image> scale=<s>>   an image of an image set, s times the text height
//   <fx color=0xAARRGGBB>...</fx>          the enclosed text in that colour
//   <fx thick=<t>>...</fx>                 the enclosed text with its outline thickness (kept;
//                                          the stand-in's font has no outline)
// Spans nest. A tag that is unknown, malformed or never closed is plain text, as is a stray
// "</fx>". Nothing in a text can make the reader go past its end.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace Tessel::UI
{
struct TextRun
{
  // Text (when image is Blank) or an image.
  Foundation::String text;
  Foundation::Name32 imageSet;
  Foundation::Name32 image;
  float imageScale = 1.0f;
  // Set by the innermost colour span around the run.
  bool hasColor = false;
  glm::vec4 color{1.0f};
  float thickness = 0.0f;
};

// The runs of the text in order; a text without markup is one run. At most kMaxRuns runs:
// the rest of a longer text stays plain in the last one.
std::vector<TextRun> parseTextMarkup(const Foundation::String& p_Text);
inline constexpr size_t kMaxTextRuns = 256u;
// Whether the text holds anything the markup reader would treat as a tag.
bool hasTextMarkup(const Foundation::String& p_Text);
} // namespace Tessel::UI
