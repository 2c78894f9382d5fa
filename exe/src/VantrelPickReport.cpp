#include "VantrelPickReport.h"

#include "TesselCoreTriggerVolume.h"

#include "VantrelModelInstances.h"
#include "VantrelRendererCamera.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreCharacterStatsComponent.h"
#include "TesselCoreCameraShake.h"
#include "TesselCoreChaseCamera.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelCollision.h"
#include "TesselCoreModelComponent.h"
#include "TesselCoreSkeletalAnimationComponent.h"
#include "TesselCoreTimer.h"

#include "TesselRendererRenderPassData.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesMeshInstance.h"
#include "TesselRendererSystemVulkan.h"
#include "renderpasses/TesselRendererRenderPassPerPixelPicking.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <vector>

namespace Vantrel::PickReport
{
namespace
{
using Tessel::Renderer::Resources::Ref;

bool g_Started = false;
const Tessel::Foundation::Name32 kHeadBone("head");

// A name as its text, or as its hash where the names table has no text for it.
std::string nameText(Tessel::Foundation::Name32 p_Name)
{
  const std::string text = p_Name.getString().c_str();
  if (!text.empty() && Tessel::Foundation::Name32(text.c_str()) == p_Name)
    return text;
  return p_Name.toHexString().c_str();
}

std::string objectName(const Tessel::Core::GameObject* p_Object)
{
  return p_Object != nullptr ? nameText(p_Object->getName()) : "-";
}

// Where the object's skeleton holds its head bone in the world, as the game's aims and finishers
// read it (the body's pose included: a struck body's head reels back with it); false without one.
bool headOf(const Tessel::Core::GameObject& p_Object, glm::vec3& p_Position)
{
  const Tessel::Core::Skeleton* skeleton = nullptr;
  if (auto* model = p_Object.findComponent<Tessel::Core::ModelComponent>())
    skeleton = model->getSkeleton();
  else if (const auto* animation = p_Object.findComponent<Tessel::Core::SkeletalAnimationComponent>())
    skeleton = &animation->getSkeleton();
  return skeleton != nullptr && skeleton->getBoneWorldPosition(skeleton->getBoneIndex(kHeadBone), p_Position);
}

// A direction as its bearing: degrees about the vertical from +z toward +x, and above the
// horizontal.
glm::vec2 bearingOf(const glm::vec3& p_Direction)
{
  constexpr float kDegreesPerRadian = 57.2957795f;
  return glm::vec2(std::atan2(p_Direction.x, p_Direction.z), std::asin(std::clamp(p_Direction.y, -1.0f, 1.0f))) * kDegreesPerRadian;
}

// Where each tracking look-at entry of the object aims its bone, next to the way to its target.
void writeLookLines(std::FILE* p_File, uint32_t p_Frame, const Tessel::Core::GameObject& p_Object)
{
  const auto* animation = p_Object.findComponent<Tessel::Core::SkeletalAnimationComponent>();
  if (animation == nullptr)
    return;
  for (const Tessel::Core::SkeletalAnimationPostEntryLookAt& look : animation->m_LookAtEntries)
  {
    glm::vec3 aim(0.0f);
    glm::vec3 towards(0.0f);
    if (!look.m_Switches[0] || !animation->getLookAtAim(look, aim, towards))
      continue;
    const glm::vec2 aimed = bearingOf(aim);
    const glm::vec2 wanted = bearingOf(towards);
    std::fprintf(p_File, "look %u %s %s %s %.1f %.1f %.1f %.1f\n", p_Frame, objectName(&p_Object).c_str(),
                 nameText(look.getBoneName()).c_str(), nameText(look.getTargetName()).c_str(), aimed.x, aimed.y, wanted.x, wanted.y);
  }
}

Ref pickingPass()
{
  using PickingPool = Tessel::Renderer::RenderPasses::PassPool<Tessel::Renderer::RenderPasses::PerPixelPickingData>;
  for (const Ref pass : PickingPool::ms_ActiveRefs)
  {
    if (SOA_RES(PickingPool, descName, pass) == Tessel::Renderer::Foundation::Name("Picking").m_Hash)
      return pass;
  }
  return Ref();
}
// How high the renderer's camera stands over the level's ground under it: the first of the
// level's meshes a ray from high above meets there. Under the ground the height is negative;
// with no ground under it, "-".
void writeHeightLine(std::FILE* p_File, uint32_t p_Frame, const Tessel::Core::GameObject& p_Followed, const glm::vec3& p_Eye)
{
  constexpr float kSkyHeight = 100000.0f;
  const Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  const float drop = level != nullptr ? level->raycast(glm::vec3(p_Eye.x, p_Eye.y + kSkyHeight, p_Eye.z), glm::vec3(0.0f, -1.0f, 0.0f),
                                                       2.0f * kSkyHeight, Tessel::Core::LevelCollision::kLevelGeometryGroup)
                                      : -1.0f;
  if (drop >= 0.0f)
    std::fprintf(p_File, "height %u %s %.1f\n", p_Frame, objectName(&p_Followed).c_str(), drop - kSkyHeight);
  else
    std::fprintf(p_File, "height %u %s -\n", p_Frame, objectName(&p_Followed).c_str());
}

// The camera of the picture: how high its place stands over the point it circles, seen from the
// renderer's camera (what the picture was drawn from), next to the pitch its controller asks for;
// then the object (and bone) its chase camera follows, and how far the level's camera shakes move
// its view.
// The run's first lines start the report afresh, every later frame's lines go after them; a
// report that cannot be opened or written whole is named, so the run fails saying why.
std::FILE* openReport(const std::string& p_File)
{
  std::FILE* file = std::fopen(p_File.c_str(), g_Started ? "a" : "w");
  if (file == nullptr)
    fprintf(stderr, "vantrel: the pick report '%s' cannot be written\n", p_File.c_str());
  else
    g_Started = true;
  return file;
}

bool closeReport(std::FILE* p_File, const std::string& p_Name)
{
  const bool written = std::ferror(p_File) == 0;
  if (std::fclose(p_File) == 0 && written)
    return true;
  fprintf(stderr, "vantrel: the pick report '%s' could not be written whole\n", p_Name.c_str());
  return false;
}

void writeCameraLine(std::FILE* p_File, uint32_t p_Frame)
{
  using Tessel::Renderer::Resources::Camera;
  const Tessel::Core::GameObject* followed = RendererCamera::getFollowedCamera();
  const Ref camera = Camera::findByName(Tessel::Renderer::Foundation::Name("ActiveCamera"));
  Tessel::Core::ChaseCamera::Placement placement;
  if (followed == nullptr || !camera.isValid() || !Camera::isAlive(camera) ||
      !Tessel::Core::ChaseCamera::getPlacement(*followed, placement) || placement.controller == nullptr)
    return;
  const glm::vec3 outward = SOA_RES(Camera, descPosition, camera) - placement.point;
  const float length = glm::length(outward);
  if (!(length > 0.0f))
    return;
  const float elevation = glm::degrees(std::asin(std::clamp(outward.y / length, -1.0f, 1.0f)));
  std::fprintf(p_File, "camera %u %s pitch %.3f desired %.3f\n", p_Frame, objectName(followed).c_str(), elevation,
               placement.controller->getDesiredPitch());
  writeHeightLine(p_File, p_Frame, *followed, SOA_RES(Camera, descPosition, camera));
  std::fprintf(p_File, "follow %u %s %s %s\n", p_Frame, objectName(followed).c_str(), placement.reference.getString().c_str(),
               placement.bone.valid() ? placement.bone.getString().c_str() : "-");
  // The offset the main level's camera shakes give the view of this camera (as the renderer's
  // camera takes it): a walk's bob moves it from frame to frame.
  glm::vec3 offset(0.0f);
  glm::vec3 degrees(0.0f);
  if (Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel())
    level->getCameraShakeEffectManager().getShake(followed->getName(), offset, degrees);
  std::fprintf(p_File, "shake %u %s %.4f %.4f %.4f\n", p_Frame, objectName(followed).c_str(), offset.x, offset.y, offset.z);
}
} // namespace

bool project(const glm::vec3& p_World, glm::vec2& p_Screen, float* p_Depth)
{
  using Tessel::Renderer::Resources::Camera;
  using Tessel::Renderer::Resources::Frustum;
  const Ref camera = Camera::findByName(Tessel::Renderer::Foundation::Name("ActiveCamera"));
  if (!camera.isValid() || !Camera::isAlive(camera))
    return false;
  const Ref frustum = SOA_RES(Camera, frustumRef, camera);
  if (!frustum.isValid() || !Frustum::isAlive(frustum))
    return false;
  const glm::vec4 clip = SOA_RES(Frustum, unjitteredViewProjectionMatrix, frustum) * glm::vec4(p_World, 1.0f);
  if (!(clip.w > 0.0f))
    return false;
  p_Screen = glm::vec2(clip.x / clip.w * 0.5f + 0.5f, clip.y / clip.w * 0.5f + 0.5f);
  if (p_Depth != nullptr)
    *p_Depth = clip.w;
  return true;
}

Ref pickInstance(const glm::vec2& p_Screen)
{
  // The read-back holds the last frame once every frame in flight has finished.
  Tessel::Renderer::SystemVulkan::waitForAllFrames();
  const Ref pass = pickingPass();
  const Ref command = pass.isValid() ? Tessel::Renderer::RenderPasses::PerPixelPicking::pickDrawCommand(pass, p_Screen) : Ref();
  return command.isValid() ? SOA_RES(Tessel::Renderer::Resources::DrawCommand, meshInstanceRef, command) : Ref();
}

void pickInstances(std::vector<Ref>& p_Pixels, glm::uvec2& p_Size)
{
  p_Pixels.clear();
  p_Size = glm::uvec2(0u);
  Tessel::Renderer::SystemVulkan::waitForAllFrames();
  const Ref pass = pickingPass();
  if (!pass.isValid())
    return;
  Tessel::Renderer::Foundation::Vector<Ref> commands;
  Tessel::Renderer::RenderPasses::PerPixelPicking::pickDrawCommandPixels(pass, commands, p_Size);
  p_Pixels.reserve(commands.size());
  for (const Ref command : commands)
    p_Pixels.push_back(command.isValid() ? SOA_RES(Tessel::Renderer::Resources::DrawCommand, meshInstanceRef, command) : Ref());
}

namespace
{
// The size the frame's scene was rendered at, then each object's pixel box in the picking pass's
// picture (which keeps the back buffer's size): its parts' boxes together.
void writeBoxLines(std::FILE* p_File, uint32_t p_Frame)
{
  const glm::uvec2 rendered = Tessel::Renderer::Rendering::DynamicResolution::g_CurrentResolution;
  std::fprintf(p_File, "render %u %u %u\n", p_Frame, rendered.x, rendered.y);
  Tessel::Renderer::SystemVulkan::waitForAllFrames();
  const Ref pass = pickingPass();
  if (!pass.isValid())
    return;
  Tessel::Renderer::Foundation::Vector<Tessel::Renderer::RenderPasses::PerPixelPicking::DrawCommandBox> boxes;
  Tessel::Renderer::RenderPasses::PerPixelPicking::pickDrawCommandBoxes(pass, boxes);
  std::vector<std::pair<std::string, glm::uvec4>> owned;
  for (const auto& drawn : boxes)
  {
    const Ref instance = SOA_RES(Tessel::Renderer::Resources::DrawCommand, meshInstanceRef, drawn.drawCommandRef);
    const Tessel::Core::GameObject* owner = instance.isValid() ? ModelInstances::findOwner(instance) : nullptr;
    if (owner == nullptr)
      continue;
    const std::string name = objectName(owner);
    auto found = std::find_if(owned.begin(), owned.end(), [&](const auto& p_Entry) { return p_Entry.first == name; });
    if (found == owned.end())
      owned.emplace_back(name, drawn.box);
    else
      found->second = glm::uvec4(glm::min(glm::uvec2(found->second), glm::uvec2(drawn.box)),
                                 glm::max(glm::uvec2(found->second.z, found->second.w), glm::uvec2(drawn.box.z, drawn.box.w)));
  }
  std::sort(owned.begin(), owned.end(), [](const auto& p_A, const auto& p_B) { return p_A.first < p_B.first; });
  for (const auto& [name, box] : owned)
    std::fprintf(p_File, "box %u %s %u %u %u %u\n", p_Frame, name.c_str(), box.x, box.y, box.z, box.w);
}
} // namespace

bool appendHeight(const std::string& p_File, uint32_t p_Frame)
{
  using Tessel::Renderer::Resources::Camera;
  const Tessel::Core::GameObject* followed = RendererCamera::getFollowedCamera();
  const Ref camera = Camera::findByName(Tessel::Renderer::Foundation::Name("ActiveCamera"));
  if (followed == nullptr || !camera.isValid() || !Camera::isAlive(camera))
    return true;
  std::FILE* file = openReport(p_File);
  if (file == nullptr)
    return false;
  writeHeightLine(file, p_Frame, *followed, SOA_RES(Camera, descPosition, camera));
  return closeReport(file, p_File);
}

// The players' health, stamina and energy as shares of their maxima, and each clock that runs at
// another pace than its own or stands (what slows the world, a rush or a menu, shows so).
void writeStateLines(std::FILE* p_File, uint32_t p_Frame)
{
  const Tessel::Core::Application* application = Tessel::Core::Application::getInstancePtr();
  for (uint32_t index = 0u; application != nullptr && index < application->getPlayerCount(); ++index)
  {
    const Tessel::Core::GameObject* player = application->getPlayer(index);
    const auto* stats = player != nullptr ? player->findComponent<Tessel::Core::CharacterStatsComponent>() : nullptr;
    if (stats != nullptr)
      std::fprintf(p_File, "stats %u %s %.3f %.3f %.3f\n", p_Frame, objectName(player).c_str(), stats->getHealth(),
                   stats->getStamina(), stats->getMana());
  }
  for (const auto& clock : Tessel::Core::ClockManager::getInstance()->getClocks())
  {
    const float speed = clock->getRunning() ? clock->getEffectiveSpeedMultiplier() : 0.0f;
    if (speed != 1.0f)
      std::fprintf(p_File, "clock %u %s %.2f\n", p_Frame, nameText(clock->getName()).c_str(), speed);
  }
}

bool append(const std::string& p_File, uint32_t p_Frame)
{
  std::FILE* file = openReport(p_File);
  if (file == nullptr)
    return false;
  writeCameraLine(file, p_Frame);
  writeBoxLines(file, p_Frame);
  // What the trigger volumes the players walked into fired so far, and where the player stood.
  for (const Tessel::Core::TriggerVolumes::Firing& firing : Tessel::Core::TriggerVolumes::getFirings())
    std::fprintf(file, "trigger %u %s %s %llu %s %.1f %.1f %.1f\n", p_Frame, firing.volume.getString().c_str(),
                 firing.event.getString().c_str(), static_cast<unsigned long long>(firing.frame), firing.player.getString().c_str(),
                 firing.position.x, firing.position.y, firing.position.z);
  writeStateLines(file, p_Frame);
  std::vector<const Tessel::Core::GameObject*> objects;
  ModelInstances::collectDrawnObjects(objects);
  std::sort(objects.begin(), objects.end(),
            [](const auto* p_A, const auto* p_B) { return objectName(p_A) < objectName(p_B); });
  std::vector<ModelInstances::GlowingPart> glowing;
  for (const Tessel::Core::GameObject* object : objects)
  {
    std::vector<Ref> instances;
    ModelInstances::collectInstances(*object, instances);
    glm::vec3 centre(0.0f);
    uint32_t placed = 0u;
    for (const Ref instance : instances)
    {
      using Tessel::Renderer::Resources::MeshInstance;
      if (!MeshInstance::isAlive(instance))
        continue;
      centre += SOA_RES(MeshInstance, descPosition, instance);
      ++placed;
    }
    if (placed == 0u)
      continue;
    centre /= float(placed);
    // The part nearest the mean: the mean of a body's parts falls between its legs.
    float nearest = -1.0f;
    glm::vec3 picked = centre;
    for (const Ref instance : instances)
    {
      using Tessel::Renderer::Resources::MeshInstance;
      if (!MeshInstance::isAlive(instance))
        continue;
      const glm::vec3 position = SOA_RES(MeshInstance, descPosition, instance);
      const float distance = glm::length(position - centre);
      if (nearest < 0.0f || distance < nearest)
      {
        nearest = distance;
        picked = position;
      }
    }
    glm::vec2 uv(0.0f);
    float depth = 0.0f;
    if (!project(picked, uv, &depth))
      continue;
    const Ref drawn = pickInstance(uv);
    const Tessel::Core::GameObject* owner = drawn.isValid() ? ModelInstances::findOwner(drawn) : nullptr;
    std::fprintf(file, "frame %u %s %.4f %.4f %s %s %.1f\n", p_Frame, objectName(object).c_str(), uv.x, uv.y,
                 owner == object ? "hit" : "miss", objectName(owner).c_str(), depth);
    glm::vec3 head(0.0f);
    if (headOf(*object, head))
      std::fprintf(file, "head %u %s %.1f %.1f %.1f\n", p_Frame, objectName(object).c_str(), head.x, head.y, head.z);
    writeLookLines(file, p_Frame, *object);
    glowing.clear();
    ModelInstances::collectGlowingParts(*object, glowing);
    for (const ModelInstances::GlowingPart& part : glowing)
      std::fprintf(file, "glow %u %s %s %.2f %.2f %.2f %.2f\n", p_Frame, objectName(object).c_str(), nameText(part.bone).c_str(),
                   part.glow.r, part.glow.g, part.glow.b, part.glow.a);
  }
  return closeReport(file, p_File);
}
} // namespace Vantrel::PickReport
