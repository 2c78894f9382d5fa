#pragma once
// The stand-in's pick report (vantrel --pick-report FILE): at every screenshot, one line per
// object of the main level that has a drawing,
//   frame <N> <object> <u> <v> <hit|miss> <picked object or -> <depth>
// where (u, v) is the instance of the object's drawing nearest its centre (a body's pelvis),
// projected through the renderer's camera
// (0 to 1 from the top left), <depth> is how far in front of the camera it is (world units
// along the view), "hit" says that the picking pass drew one of the object's own mesh
// instances there, and the last word names the object whose instance it drew. After the line of
// an object whose skeleton has a head bone,
//   head <N> <object> <x> <y> <z>
// where that bone stands in the world (world units to a tenth), its skeleton's pose included: a
// struck body's head reels back, a fallen one's lies low; and for each look-at entry of its
// skeletal animation that tracks (its first switch on),
//   look <N> <object> <bone> <target> <aim yaw> <aim pitch> <target yaw> <target pitch>
// where the entry's bone aims (its -z, as a rig aims) and the way from that bone to the target
// (the target's bone the entry names, else its place), as bearings: degrees about the vertical
// from +z toward +x, and above the horizontal, to a tenth. For each part of a drawing of parts
// that glows in the frame (a highlighted limb's),
//   glow <N> <object> <bone> <red> <green> <blue> <intensity>
// the bone the part stands on and the glow's colour and intensity (0 to 1, to a hundredth), in
// the drawing's order of parts. Objects sorted by
// name; the file is started anew by the run's first report. Each frame's lines begin with the
// picture's camera when a chase camera placed it,
//   camera <N> <camera object> pitch <degrees> desired <degrees>
// the first how high the renderer's camera stands over the point the chase camera circles
// (degrees above the horizontal), the second the pitch the camera's controller asks for, and
//   height <N> <camera object> <height or ->
// how high the renderer's camera stands over the level's ground (the first level mesh under it,
// world units to a tenth; negative under the ground, "-" over none), and
//   follow <N> <camera object> <object> <bone or ->
// the object the chase camera follows and the bone of it that it tracks, and
//   shake <N> <camera object> <x> <y> <z>
// the offset (world units) by which the main level's camera shakes move the picture's view off
// that camera (a walk's bob moves it from frame to frame; 0 0 0 without a shake). Then one line
// for each event a trigger volume fired so far (the latest 64, oldest first),
//   trigger <N> <volume> <event> <frame fired> <player> <x> <y> <z>
// with the position where the player who entered stood in that frame. With
// --pick-report-heights the report has the camera's height line for every other frame too.

#include "TesselRendererResources.h"

#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

namespace Vantrel::PickReport
{
// Appends the lines of the frame just rendered; false when the file cannot be written.
bool append(const std::string& p_File, uint32_t p_Frame);
// Appends only the camera's height line of the frame just rendered (none without a camera).
bool appendHeight(const std::string& p_File, uint32_t p_Frame);
// The normalised screen position (0 to 1 from the top left) of a world position through the
// renderer's camera, without the frame's jitter, and (when asked) its depth in front of the
// camera; false without a camera or behind it.
bool project(const glm::vec3& p_World, glm::vec2& p_Screen, float* p_Depth = nullptr);
// The mesh instance the picking pass drew at the screen position in the frames drawn so far
// (waits for them); the invalid Ref for none.
Tessel::Renderer::Resources::Ref pickInstance(const glm::vec2& p_Screen);
// The mesh instance the picking pass drew at every pixel of the frames drawn so far (waits for
// them), row-major (the invalid Ref where none), and the picture's size; nothing without a
// picking pass.
void pickInstances(std::vector<Tessel::Renderer::Resources::Ref>& p_Pixels, glm::uvec2& p_Size);
} // namespace Vantrel::PickReport
