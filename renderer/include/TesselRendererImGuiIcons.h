#pragma once
// The icon glyphs the debug windows print, as UTF-8 of the icon font merged into the UI fonts
// (Font Awesome 4.7, U+F000..U+F2E0). Icons that font lacks are mapped here to its nearest one,
// so the glyph ranges of the atlas and the windows' texts agree in one place.

namespace Tessel::Renderer::ImGuiIcons
{
constexpr const char* kUser = "\xef\x80\x87";        // U+F007
constexpr const char* kCheck = "\xef\x80\x8c";       // U+F00C
constexpr const char* kArrowCircleDown = "\xef\x80\x9a"; // U+F01A
constexpr const char* kArrowCircleUp = "\xef\x80\x9b";   // U+F01B
constexpr const char* kImage = "\xef\x80\xbe";       // U+F03E
constexpr const char* kFire = "\xef\x81\xad";        // U+F06D
constexpr const char* kMagnet = "\xef\x81\xb6";      // U+F076
constexpr const char* kLink = "\xef\x83\x81";        // U+F0C1
constexpr const char* kCloud = "\xef\x83\x82";       // U+F0C2
constexpr const char* kLightBulb = "\xef\x83\xab";   // U+F0EB
constexpr const char* kBrokenLink = "\xef\x84\xa7";  // U+F127
constexpr const char* kCube = "\xef\x86\xb2";        // U+F1B2
constexpr const char* kPaintBrush = "\xef\x87\xbc";  // U+F1FC
// The box of newer icon sets (U+F466) is not in 4.7: its cube stands in.
constexpr const char* kBox = kCube;
// The outlined circle arrows of newer sets (U+F358, U+F35B): 4.7's circled arrows stand in.
constexpr const char* kArrowAltCircleDown = kArrowCircleDown;
constexpr const char* kArrowAltCircleUp = kArrowCircleUp;
} // namespace Tessel::Renderer::ImGuiIcons
