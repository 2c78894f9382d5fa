#pragma once
// The sheet format of the 2D and 3D UI: one JSON object per shape, its children nested.
//
//   {"name": "sheet_pause", "logicalName": "row0", "size": [sx, px, sy, py],
//    "position": [sx, px, sy, py], "scale": [x, y, z], "alpha": 1, "visible": true,
//    "enabled": 1, "internal": false, "rotation": 0, "depthOffset": 0,
//    "components": [{"type": "Panel", "color": [r, g, b, a]}, ...],
//    "children": [{...}, ...]}
//
// Every member but "name" may be left out (a shape fills its parent, at alpha 1, visible and
// enabled). Names may be "0x" and eight hexadecimal digits: that hash. Components by "type":
//   Panel          "color"
//   Image          "image" (a texture file below the data root, or an image of "imageSet"),
//                  "imageSet", "color", "flags" (ImageComponent's image flags)
//   Text           "text" or "textId", "color", "font", "fontSize", "alignment" (0 left,
//                  1 centred, 2 right), "autoFit"
//   Clockwork      "fill" (0 to 1), "color", "thickness"
//   Slider         "min", "max", "step", "thumb"
//   Checkbox       "checked"
//   TextList       "lines" (texts), "color"
//   ParticleEffect "effect"
//   Sheet          "position3D" [x, y, z]: the shape follows that world point
// Every number is finite and within float range; "size", "position" and "depthOffset" lie in
// [-100000, 100000] (relative parts and pixels alike), "scale" in [0, 1000], "alpha" in [0, 1].
// A file that breaks the format is refused whole with the file name and the JSON path of the
// fault ("ui/a.sheet.json: /children/0/components/1/type: unknown component type 'Foo'").

#include "TesselFoundationMemory.h"
#include "TesselUI3DShape.h"

#include <rapidjson/document.h>

namespace Tessel::UI3D
{
class SheetReader
{
public:
  // The stated ranges of the format (see above): beyond them a shape's rectangle on any screen
  // would overflow or turn inside out.
  static constexpr float kMaxCoordinate = 100000.0f;
  static constexpr float kMaxScale = 1000.0f;

  // The shape tree of a parsed document, or null with p_Error set. p_FileName only names the
  // source in the error.
  static Shape* read(const rapidjson::Value& p_Document, const Foundation::String& p_FileName, Foundation::String& p_Error);
  // Reads and parses the file first. What a file described is kept with its text for the
  // process: a later read of the same text builds the tree again without parsing it; a changed
  // text is read anew, a refused one refused again on every read.
  static Shape* readFile(const Foundation::String& p_Path, Foundation::String& p_Error);
  // The same from text in memory (the fuzzer's entry).
  static Shape* readText(const char* p_Text, size_t p_Length, const Foundation::String& p_FileName,
                         Foundation::String& p_Error);
  // Writes a shape tree in the format (what read gives back); without p_WithChildren the
  // shape alone.
  static void write(const Shape& p_Shape, rapidjson::Value& p_Out, rapidjson::Document::AllocatorType& p_Allocator,
                    bool p_WithChildren = true);
};
} // namespace Tessel::UI3D
