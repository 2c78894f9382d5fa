#pragma once
// The renderer interface the game reaches for per-instance state: which mesh instances are
// alive, their render-pass group masks and their limb-highlight material data. The stand-in
// keeps this state per mesh instance so that the game's calls can be read back; levels and
// tests create the mesh instances.

#include "TesselCoreRendererImGuiContext.h"
#include "TesselMath2Types.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <map>
#include <vector>

namespace Tessel::Renderer::Resources
{
// A renderer resource: 32-bit id, 16-bit generation and 16-bit type, in that order from the
// low bits of its 64-bit form.
struct Ref
{
  uint32_t id = 0xFFFFFFFFu;
  uint16_t generation = 0xFFFFu;
  uint16_t type = 0xFFFFu;

  static constexpr Ref fromBits(uint64_t p_Bits)
  {
    return Ref{static_cast<uint32_t>(p_Bits), static_cast<uint16_t>(p_Bits >> 32u), static_cast<uint16_t>(p_Bits >> 48u)};
  }
  constexpr uint64_t toBits() const
  {
    return static_cast<uint64_t>(id) | (static_cast<uint64_t>(generation) << 32u) | (static_cast<uint64_t>(type) << 48u);
  }
  // False when any of the three fields holds its all-ones value.
  constexpr bool isValid() const { return id != 0xFFFFFFFFu && generation != 0xFFFFu && type != 0xFFFFu; }
  constexpr bool operator==(const Ref& p_Other) const = default;
};
} // namespace Tessel::Renderer::Resources

namespace Tessel::Core
{
class RendererInterface
{
public:
  using Ref = ::Tessel::Renderer::Resources::Ref;
  static constexpr uint16_t kMeshInstanceType = 7u;

  // The scene was changed as a whole (a menu took over the view): the renderer forgets what it
  // kept from the frames before. Counted.
  static void onSceneReset() { ++ms_SceneResets; }
  static uint32_t getSceneResetCount() { return ms_SceneResets; }
  // Shadow-casting lights the renderer allows per frame beyond its own budget (a menu's
  // lit character).
  static void addExtraShadowCastingLights(int32_t p_Count) { ms_ExtraShadowLights += p_Count; }
  static int32_t getExtraShadowCastingLights() { return ms_ExtraShadowLights; }
  // One more, and one less, of those lights per frame (a screen that lights its own figure
  // allows one while it is up and takes it back when it goes).
  static void allowOneMoreShadowCastingLightPerFrame() { addExtraShadowCastingLights(1); }
  static void allowOneLessShadowShadowCastingLightPerFrame() { addExtraShadowCastingLights(-1); }
  static inline uint32_t ms_SceneResets = 0u;
  static inline int32_t ms_ExtraShadowLights = 0;

  // A new live mesh instance (generation 1) with an empty group mask.
  static Ref createMeshInstance();
  // The instance is no longer alive; its state is dropped.
  static void destroyMeshInstance(const Ref& p_Instance);
  static bool meshInstanceIsAlive(const Ref& p_Instance);

  // Bit numbers 0..31 of the instance's render-pass group mask; other bits and dead
  // instances are ignored.
  static void setBitNToRenderPassGroupMask(const Ref& p_Instance, uint8_t p_Bit);
  static void unsetBitNToRenderPassGroupMask(const Ref& p_Instance, uint8_t p_Bit);
  static uint32_t getRenderPassGroupMask(const Ref& p_Instance);

  static void setPerInstanceMaterialDataForLimbHighlighting(const Ref& p_Instance, float p_Intensity,
                                                           const Math2::Color& p_Color);
  struct LimbHighlightData
  {
    float intensity = 0.0f;
    Math2::Color color;
  };
  // Zero intensity for an instance that never received highlight data.
  static LimbHighlightData getLimbHighlightData(const Ref& p_Instance);

  // The renderer's own mesh instance that draws the instance (its 64-bit Ref), which the renderer
  // back end sets when it draws a model with one mesh; all ones (the invalid renderer Ref) for
  // one drawn otherwise, not yet drawn or not alive. The particle system emits from its surface.
  static void setDrawingMeshInstance(const Ref& p_Instance, uint64_t p_RendererInstance);
  static uint64_t getDrawingMeshInstance(const Ref& p_Instance);

  // Calls made since the last reset, for readers that count them.
  static uint32_t getGroupMaskCallCount() { return ms_GroupMaskCalls; }
  // Forgets every instance.
  static void reset();

  // The Dear ImGui context the renderer draws its debug windows with (the game's developer
  // windows draw into it), from the getter the renderer back end installed
  // (TesselCoreRendererImGuiContext.h); without one there is no context (null).
  static void setImGuiContextGetter(ImGuiContextGetter p_Getter) { setRendererImGuiContextGetter(p_Getter); }
  static ImGuiContext* getCurrentImGuiContext()
  {
    const ImGuiContextGetter getter = getRendererImGuiContextGetter();
    return getter != nullptr ? getter() : nullptr;
  }

  // A world-space line drawn for one frame in the given colour (RGBA). The renderer back end
  // installs the sink that draws it; the stand-in also keeps the lines asked for since the
  // last clearDebugLines (at most kMaxKeptDebugLines, the oldest go first), which tests read.
  struct DebugLine
  {
    glm::vec3 from{0.0f};
    glm::vec3 to{0.0f};
    glm::vec4 colour{1.0f};
  };
  using DebugLineSink = void (*)(const glm::vec3& p_From, const glm::vec3& p_To, const glm::vec4& p_Colour);
  static constexpr size_t kMaxKeptDebugLines = 65536u;
  static void setDebugLineSink(DebugLineSink p_Sink) { ms_DebugLineSink = p_Sink; }
  static void drawDebugLine(const glm::vec3& p_From, const glm::vec3& p_To, const glm::vec4& p_Colour);
  static const std::vector<DebugLine>& getDebugLines() { return ms_DebugLines; }
  static void clearDebugLines() { ms_DebugLines.clear(); }

private:
  struct Instance
  {
    uint32_t groupMask = 0u;
    LimbHighlightData highlight;
    uint64_t drawingMeshInstance = ~uint64_t(0u);
  };
  static Instance* find(const Ref& p_Instance);
  static inline std::map<uint32_t, Instance> ms_Instances;
  static inline uint32_t ms_NextId = 0u;
  static inline uint32_t ms_GroupMaskCalls = 0u;
  static inline DebugLineSink ms_DebugLineSink = nullptr;
  static inline std::vector<DebugLine> ms_DebugLines;
};
} // namespace Tessel::Core
