#pragma once
// The main level's models as renderer mesh instances. Every frame the game's renderer backend
// walks the main level's objects: a model (ModelComponent, or a MorphMeshComponent on an object
// without one) that enters gets a live RendererInterface mesh instance (its Ref goes to
// ModelComponent::setMeshInstanceRef) and real renderer instances for it: one of its mesh when
// the model's name is a renderer mesh or a mesh file below assets/meshes/ ("<name>.obj" or
// "<name>.obj_"), else one procedural part per bone of its skeleton (VantrelBoneParts.h). A model
// of a child whose parent draws one, and without a mesh of its own, is part of the parent's
// drawing. Only objects whose transform or pose changed are moved; visibility follows the
// object's active flag and the model's visibility; the render-pass group mask bits and the
// limb-highlight data the game gave the RendererInterface instance reach the real instances
// (the highlight as per-instance glow the mesh program adds). An object that leaves the level
// takes its instances with it.

#include "TesselCoreGameObject.h"
#include "TesselRendererResources.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace Tessel::Core
{
class Level;
}

namespace Vantrel::ModelInstances
{
// Off: no model is drawn and the live instances go (vantrel --no-models).
void setEnabled(bool p_Enabled);
bool isEnabled();
// Objects of these names are not drawn, nor their children (vantrel --hide-object).
void setHiddenObjects(const std::vector<std::string>& p_Names);

// Brings the instances in line with the level's objects; null releases every instance.
void sync(Tessel::Core::Level* p_Level);
// Releases every instance (the renderer's shutdown).
void releaseAll();

// The renderer instances that draw the object's own models (not its children's).
void collectInstances(const Tessel::Core::GameObject& p_Object, std::vector<Tessel::Renderer::Resources::Ref>& p_Instances);
// A part of a drawing of parts that glows in this frame: the bone it stands on, and the glow's
// colour with its intensity in the fourth component.
struct GlowingPart
{
  Tessel::Foundation::Name32 bone;
  glm::vec4 glow{0.0f};
};
// The glowing parts of the object's own drawing of parts, in the drawing's order of parts.
void collectGlowingParts(const Tessel::Core::GameObject& p_Object, std::vector<GlowingPart>& p_Parts);
// The objects that have drawings, in no particular order.
void collectDrawnObjects(std::vector<const Tessel::Core::GameObject*>& p_Objects);
// The object whose model the renderer instance draws; null for any other instance.
const Tessel::Core::GameObject* findOwner(Tessel::Renderer::Resources::Ref p_Instance);
// How many drawings (models) and renderer instances are live.
uint32_t getDrawingCount();
uint32_t getInstanceCount();
// How many transform updates the last sync gave the renderer.
uint32_t getLastMovedCount();
} // namespace Vantrel::ModelInstances
