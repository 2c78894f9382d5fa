#pragma once
// The drawn shapes of the renderer's built-in meshes, in each mesh's own space, as triangles of
// three corners: "renderer_procedural_plane" (the unit square on the ground),
// "renderer_procedural_cube" (the unit cube about its centre), "renderer_procedural_cylinder"
// (radius 1 about the up axis, 2 high, ten sides), "renderer_procedural_sphere" (radius 1, eight
// rings of twelve) and the shapes of their files for "renderer_default", "renderer_default_cube"
// and "renderer_default_sphere" ("assets/meshes/*.obj_" under the data root, in hundredths of a
// unit, as the renderer imports them). The level's collision is made from them; a model's vertex
// streams from them or, for a model named after a file of "assets/meshes/" ("<name>.obj" or
// "<name>.obj_"), from that file's faces, read at the same scale as the renderer reads a model's
// file.

#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace Tessel::Core::MeshShapes
{
// Appends the mesh's triangles; false (nothing appended) for a mesh with no known shape.
bool buildLocalTriangles(const std::string& p_Mesh, std::vector<glm::vec3>& p_Corners);
// The same for a model: a built-in mesh's shape, else its mesh file's faces (polygons fanned).
bool buildModelTriangles(const std::string& p_Model, std::vector<glm::vec3>& p_Corners);
} // namespace Tessel::Core::MeshShapes
