#include "VantrelRendererBackend.h"

#include "TesselCoreApplication.h"
#include "TesselCoreCombatReport.h"
#include "TesselCoreLevel.h"
#include "TesselCoreLevelContent.h"
#include "TesselCoreLog.h"
#include "TesselCoreParticleEffectInstances.h"
#include "TesselCoreParticleEngineCalls.h"
#include "TesselCoreRenderer.h"
#include "TesselCoreRendererImGuiContext.h"
#include "TesselParticleSystem.h"
#include "TesselParticleSystemDefinitions.h"
#include "TesselParticleSystemFrameUpdate.h"
#include "TesselParticleSystemInstanceSupport.h"
#include "TesselParticleSystemInstanceUpdate.h"
#include "TesselRendererImGuiContext.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererImageFile.h"
#include "TesselRendererLogging.h"
#include "TesselRendererMemoryGpuMemoryManagerVulkan.h"
#include "TesselRendererResourcesImage.h"
#include "TesselRendererScreenshotManager.h"
#include "TesselRendererRenderSteps.h"
#include "TesselRendererRenderingIBL.h"
#include "TesselRendererRenderingDynamicResolution.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSystem.h"
#include "TesselRendererVulkanState.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemDebugUi.h"
#include "TesselRendererSystemReload.h"
#include "TesselRendererSystemRenderProcess.h"
#include "TesselRendererSystemVulkan.h"
#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUIImageSetManager.h"
#include "TesselUIInputScript.h"
#include "TesselUIRendering.h"
#include "TesselUISystem.h"

#include <imgui.h>

#include "VantrelFrameTimeReport.h"
#include "VantrelImGuiInputFeed.h"
#include "VantrelLevelGeometry.h"
#include "VantrelLightComponents.h"
#include "VantrelModelInstances.h"
#include "VantrelParticleReport.h"
#include "VantrelPickReport.h"
#include "VantrelRendererCamera.h"
#include "VantrelRendererOptions.h"
#include "VantrelWorldMaterials.h"
#include "Vantrel_Win32.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unordered_map>

namespace Vantrel
{
namespace
{
// A renderer that cannot read its configuration or data would only clear its frames: the first start
// ends the process with one line naming the file and the reason.
constexpr int kStartFailureExitStatus = 1;

void failStart()
{
  const char* reason = Tessel::Renderer::System::ms_StartFailure.empty()
                           ? "see the log"
                           : Tessel::Renderer::System::ms_StartFailure.c_str();
  fprintf(stderr, "vantrel: the renderer did not start: %s\n", reason);
  Startup::endProcess(kStartFailureExitStatus);
}

// What a run takes of the address space after its start, beside its screenshots: the level's
// geometry and textures, the frames' buffers and the threads' heaps (about 170 MB on the shipped
// data), with room to spare.
constexpr uint64_t kRunMemoryAfterStart = 256ull << 20u;
// A screenshot holds its picture about four times at once: the read-back buffer, the texture it
// is copied into, and the encoder's filtered rows and output.
constexpr uint64_t kScreenshotBytesPerPixel = 16u;

// The frame time of the frame being rendered, for the particle update the render steps run;
// headless runs advance a fixed step so that what they render does not depend on the machine.
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
float g_FrameSeconds = 0.0f;
bool g_Headless = false;
// A headless run without --size renders at this size.
constexpr uint32_t kHeadlessWidth = 1280u;
constexpr uint32_t kHeadlessHeight = 720u;

// The particles of a frame are simulated once the G-buffer can be sampled: the shipped render
// steps run this task after the scene's G-buffer barriers. A frame that takes no time (a probe
// capture's face between the game's frames) leaves the particles as they were.
void updateParticleSystem(float p_DeltaTime, uint8_t p_FrustumSetIndex)
{
  Tessel::ParticleSystem::update(p_DeltaTime > 0.0f ? g_FrameSeconds : 0.0f, p_FrustumSetIndex);
}

Startup::FrameCaptureOptions g_Capture;
uint32_t g_RenderedFrames = 0u;
// The GPU allocations refused before the run's frames (the start's own are its failure), and
// whether the start went through.
uint32_t g_FailedAllocationsAtStart = 0u;
// Those a failed screenshot's line named already: the run's last line does not count them again.
uint32_t g_FailedAllocationsNamed = 0u;
bool g_RendererStarted = false;
FrameTimeReport g_FrameTimes;

// The screenshot manager appends ".png" to the name it is given; the file is moved to the name
// asked for. A failure is reported on the standard error stream. The picture is the frame just
// drawn, blitted by one more frame at a standing game clock: the run's own frames have settled
// it already, and the screenshot's thirty would be a fifth of the frames of a headless run.
bool takeScreenshot(const std::string& p_File)
{
  // Only a regular file (or a new one) is written over: a device, a pipe or a folder in its place
  // stays as it is and the run fails.
  std::error_code kind;
  const std::filesystem::file_status status = std::filesystem::status(p_File, kind);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
  {
    fprintf(stderr, "vantrel: cannot write the screenshot '%s': it is not a regular file\n", p_File.c_str());
    return false;
  }
  std::filesystem::path stem(p_File);
  if (stem.extension() == ".png")
    stem.replace_extension();
  const std::filesystem::path written = stem.string() + ".png";
  // A picture an earlier run left under the name is no picture of this one.
  std::error_code error;
  const bool existedBefore = std::filesystem::exists(written, error);
  const std::filesystem::file_time_type before =
      existedBefore ? std::filesystem::last_write_time(written, error) : std::filesystem::file_time_type();
  const uint32_t failedBefore = Tessel::Renderer::Vulkan::getFailedGpuMemoryAllocationCount();
  Tessel::Renderer::ScreenshotManager::takeScreenshot(stem.string().c_str(), Tessel::Renderer::Foundation::kPng, false, 1u);
  Tessel::Renderer::ScreenshotManager::waitForPendingWrites();
  if (!std::filesystem::exists(written, error) || (existedBefore && std::filesystem::last_write_time(written, error) == before))
  {
    const uint32_t failedDuring = Tessel::Renderer::Vulkan::getFailedGpuMemoryAllocationCount() - failedBefore;
    g_FailedAllocationsNamed += failedDuring;
    fprintf(stderr, "vantrel: no screenshot was written to '%s'%s\n", written.string().c_str(),
            failedDuring != 0u ? ": the GPU memory for its picture could not be allocated" : "");
    return false;
  }
  if (written != std::filesystem::path(p_File))
    std::filesystem::rename(written, p_File, error);
  if (error)
  {
    fprintf(stderr, "vantrel: the screenshot could not be moved to '%s': %s\n", p_File.c_str(), error.message().c_str());
    return false;
  }
  // The file's whole path, so that a run started from a script can find its picture.
  printf("screenshot: %s\n", std::filesystem::absolute(p_File).string().c_str());
  fflush(stdout);
  return true;
}

void shutdownRenderer();

// The run's input script, fed into the application's frames.
Tessel::UI::InputScript g_InputScript;

// The script's cursor places are in its reference space; the back buffer is the window (times
// the render scale, which the player may change while the script plays).
void deliverInputScript(uint32_t p_Frame)
{
  const glm::uvec2 backbuffer = Tessel::Renderer::Settings::getBackbufferSize();
  g_InputScript.setScreenSize(float(backbuffer.x), float(backbuffer.y));
  g_InputScript.deliverFrame(p_Frame);
}

// One renderer frame with the UI's shape trees in its ImGui draw data, under the renderer's
// own windows; also the frames a screenshot renders.
void renderFrameWithUi(float p_Seconds, float p_TimeScale)
{
  // A frame of the application's loop began before the game's update (beginGameFrame).
  if (!Tessel::Renderer::System::ms_ImGuiFrameBegun)
    Tessel::Renderer::System::beginImGuiFrame();
  if (ImGui::GetCurrentContext() != nullptr)
  {
    const glm::uvec2 size = Tessel::Renderer::Settings::getBackbufferSize();
    // The scene behind the UI is the main level's; without one the frame shows only its ground.
    Tessel::UI::Rendering::setWorldDrawn(Tessel::Core::LevelManager::getInstance()->getMainLevel() != nullptr);
    Tessel::UI::Rendering::drawFrame(ImGui::GetBackgroundDrawList(), glm::vec2(float(size.x), float(size.y)));
  }
  Tessel::Renderer::System::renderFrame(p_Seconds, p_TimeScale);
}

// The UI's fonts join the renderer's ImGui atlas when the render process builds it.
void addUiFonts()
{
  const Tessel::Renderer::Foundation::String directory = Tessel::Renderer::Settings::ms_WorkingDirectory + "assets/fonts/";
  Tessel::UI::Rendering::addFontsToAtlas(Tessel::Foundation::String(directory.c_str()));
}

// The UI's images are texture files below the data directory, read by the renderer as images
// of their path, or rectangles of an image set's texture; each texture is made once and kept
// until the renderer shuts down.
struct UiImage
{
  Tessel::Renderer::Resources::Ref ref;
  bool missing = false;
  // An image of a set shares its set's texture, which its own entry owns.
  bool ownsRef = true;
  glm::vec2 size{0.0f};
  glm::vec2 uvMin{0.0f};
  glm::vec2 uvMax{1.0f};
};
std::unordered_map<uint64_t, UiImage> g_UiImages;

Tessel::Renderer::Resources::Ref defaultImage()
{
  return Tessel::Renderer::Resources::Image::findByName(
      Tessel::Renderer::Foundation::Name(Tessel::Renderer::Resources::Image::kDefaultImageName));
}

UiImage loadUiImage(Tessel::Foundation::Name32 p_ImageSet, Tessel::Foundation::Name32 p_Image);

// The image's rectangle of its set's texture; the default image for a set that is not loaded,
// an image the set lacks or a texture that cannot be read.
UiImage loadUiSetImage(Tessel::Foundation::Name32 p_ImageSet, Tessel::Foundation::Name32 p_Image)
{
  using Tessel::Renderer::Resources::Image;
  const Tessel::UI::ImageSet* set = Tessel::UI::ImageSetManager::findObjectByName(p_ImageSet, false);
  const Tessel::UI::ImageSet::Image* image = set != nullptr ? set->getImageByName(p_Image) : nullptr;
  if (image == nullptr || set->getTextureName().empty())
    return {defaultImage(), true};
  const Tessel::Foundation::Name32 textureName(set->getTextureName().c_str());
  const uint64_t key = textureName.getHash();
  auto texture = g_UiImages.find(key);
  if (texture == g_UiImages.end())
    texture = g_UiImages.emplace(key, loadUiImage(Tessel::Foundation::Name32::Blank, textureName)).first;
  const Tessel::Renderer::Resources::Ref ref = texture->second.ref;
  if (texture->second.missing || !ref.isValid() || !Image::isAlive(ref))
    return {defaultImage(), true};
  const glm::uvec3& dimensions = SOA_RES(Image, descDimensions, ref);
  UiImage part{ref, false, false};
  part.size = glm::vec2(image->rect.z, image->rect.w);
  Tessel::UI::ImageSet::getTextureCoordinates(*image, glm::vec2(float(dimensions.x), float(dimensions.y)), part.uvMin,
                                              part.uvMax);
  return part;
}

UiImage loadUiImage(Tessel::Foundation::Name32 p_ImageSet, Tessel::Foundation::Name32 p_Image)
{
  using Tessel::Renderer::Resources::Image;
  if (p_ImageSet.valid())
    return loadUiSetImage(p_ImageSet, p_Image);
  const Tessel::Foundation::String path = p_Image.getString();
  std::error_code error;
  if (path.empty() || path.find("..") != Tessel::Foundation::String::npos || path[0] == '/' ||
      !std::filesystem::is_regular_file((Tessel::Renderer::Settings::ms_WorkingDirectory + path.c_str()).c_str(), error))
    return {defaultImage(), true};
  const size_t slash = path.rfind('/');
  const Tessel::Renderer::Resources::Ref ref = Image::createResource(Tessel::Renderer::Foundation::Name(path.c_str()));
  if (!ref.isValid())
    return {defaultImage(), true};
  SOA_RES(Image, descFlags, ref) = uint16_t(Tessel::Renderer::Resources::ImageFlags::kSampled);
  SOA_RES(Image, descSource, ref) = uint8_t(Tessel::Renderer::Resources::ImageSourceType::kFile);
  SOA_RES(Image, descDirectory, ref) = slash == Tessel::Foundation::String::npos ? "" : path.substr(0u, slash + 1u).c_str();
  SOA_RES(Image, descFileName, ref) = slash == Tessel::Foundation::String::npos ? path.c_str() : path.substr(slash + 1u).c_str();
  Tessel::Renderer::Resources::RefList images = {ref};
  Image::createInternalResources(images);
  return {ref, false};
}

bool resolveUiImage(Tessel::Foundation::Name32 p_ImageSet, Tessel::Foundation::Name32 p_Image,
                    Tessel::UI::Rendering::ResolvedImage& p_Out)
{
  using Tessel::Renderer::Resources::Image;
  const uint64_t key = (uint64_t(p_ImageSet.getHash()) << 32u) | p_Image.getHash();
  auto found = g_UiImages.find(key);
  if (found == g_UiImages.end())
    found = g_UiImages.emplace(key, loadUiImage(p_ImageSet, p_Image)).first;
  const Tessel::Renderer::Resources::Ref ref = found->second.ref;
  if (!ref.isValid() || !Image::isAlive(ref))
    return false;
  p_Out.texture = reinterpret_cast<void*>(static_cast<uintptr_t>(ref._raw));
  const glm::uvec3& dimensions = SOA_RES(Image, descDimensions, ref);
  const UiImage& image = found->second;
  p_Out.size = image.ownsRef ? glm::vec2(float(dimensions.x), float(dimensions.y)) : image.size;
  p_Out.uvMin = image.uvMin;
  p_Out.uvMax = image.uvMax;
  p_Out.missing = image.missing;
  return true;
}

void releaseUiImages()
{
  using Tessel::Renderer::Resources::Image;
  const Tessel::Renderer::Resources::Ref fallback = defaultImage();
  for (const auto& entry : g_UiImages)
  {
    const Tessel::Renderer::Resources::Ref ref = entry.second.ref;
    if (entry.second.missing || !entry.second.ownsRef || ref == fallback || !ref.isValid() || !Image::isAlive(ref))
      continue;
    Tessel::Renderer::Resources::RefList images = {ref};
    if (Image::areInternalResourcesCreated(ref))
      Image::destroyInternalResources(images);
    Image::destroyResource(ref);
  }
  g_UiImages.clear();
}

bool initRenderer(bool p_Headless)
{
  // The renderer reads the switch itself: no window, and its message boxes answered from the setting.
  g_Headless = p_Headless;
  if (p_Headless)
    setenv("TESSEL_HEADLESS", "1", 1);
  Tessel::Renderer::Logging::init();
  if (g_Capture.width != 0u)
    Tessel::Renderer::Settings::setBackbufferSize(glm::uvec2(g_Capture.width, g_Capture.height));
  else if (p_Headless)
    Tessel::Renderer::Settings::setBackbufferSize(glm::uvec2(kHeadlessWidth, kHeadlessHeight));
  Tessel::Renderer::setImGuiFontLoader(&addUiFonts);
  Tessel::UI::Rendering::setImageResolver(&resolveUiImage);
  // The HUD asks whether an image exists before it shows it.
  Tessel::UI3D::ImageComponent::ms_ImageLookup = [](Tessel::Foundation::Name32 p_Set, Tessel::Foundation::Name32 p_Image,
                                                    glm::vec2& p_Size) {
    Tessel::UI::Rendering::ResolvedImage resolved;
    if (!resolveUiImage(p_Set, p_Image, resolved) || resolved.missing)
      return false;
    p_Size = resolved.size;
    return true;
  };
  Tessel::Renderer::System::registerRenderStepTask("ParticleSystemUpdate", &updateParticleSystem);
  Tessel::Renderer::System::init(false, std::thread::hardware_concurrency());
  if (!Tessel::Renderer::System::ms_Initialized)
  {
    Tessel::Renderer::Logging::shutdown();
    failStart();
    return false;
  }
  if (!Tessel::Renderer::System::initRenderProcess())
  {
    Tessel::Renderer::System::shutdown();
    failStart();
    return false;
  }
  // The game's developer windows draw into the renderer's ImGui context.
  Tessel::Core::setRendererImGuiContextGetter(&Tessel::Renderer::System::getImGuiContext);
  // The particle definitions after the render process, so that their textures resolve; the
  // particle system between the emitter manager and the emitters, which take its blocks. The
  // particle system reaches the game's levels, models and clocks through the engine's calls.
  Tessel::Core::ParticleEngineCalls::install();
  Tessel::ParticleSystem::initDefinitions(Tessel::ParticleSystem::DefinitionCapacities(),
                                          Tessel::Core::Application::ms_GameRootPath);
  g_FailedAllocationsAtStart = Tessel::Renderer::Vulkan::getFailedGpuMemoryAllocationCount();
  const bool particlesStarted = Tessel::ParticleSystem::init();
  // Particle buffers without memory would be drawn from and written to every frame.
  if (particlesStarted && Tessel::Renderer::Vulkan::getFailedGpuMemoryAllocationCount() != g_FailedAllocationsAtStart)
  {
    Tessel::ParticleSystem::shutdown();
    Tessel::ParticleSystem::shutdownDefinitions();
    Tessel::Renderer::System::shutdown();
    fprintf(stderr, "vantrel: the particle system did not start: the GPU memory for its buffers could not be allocated\n");
    Startup::endProcess(kStartFailureExitStatus);
    return false;
  }
  if (!particlesStarted)
  {
    Tessel::ParticleSystem::shutdownDefinitions();
    Tessel::Renderer::System::shutdown();
    fprintf(stderr, "vantrel: the particle system did not start: see the log\n");
    Startup::endProcess(kStartFailureExitStatus);
    return false;
  }
  Tessel::ParticleSystem::loadDefinitions();
  // The run's later requests are taken from what the start leaves under an address-space limit: a
  // start that leaves too little ends here, not in a later frame with a level or a picture
  // without its memory.
  uint64_t runMemory = kRunMemoryAfterStart;
  if (!g_Capture.screenshot.empty() || !g_Capture.screenshotsAt.empty())
  {
    const glm::uvec2 backbuffer = Tessel::Renderer::Settings::getBackbufferSize();
    runMemory += kScreenshotBytesPerPixel * uint64_t(backbuffer.x) * uint64_t(backbuffer.y);
  }
  if (!Tessel::Renderer::Memory::GpuMemoryManagerVulkan::startRunWithHostRoomFor(runMemory))
  {
    Tessel::ParticleSystem::shutdown();
    Tessel::ParticleSystem::shutdownDefinitions();
    Tessel::Renderer::System::shutdown();
    fprintf(stderr, "vantrel: the renderer did not start: the %llu MB the run takes after its start are not left under the "
                    "address-space limit\n",
            static_cast<unsigned long long>(runMemory >> 20u));
    Startup::endProcess(kStartFailureExitStatus);
    return false;
  }
  // The game reports a world material it cannot make in its default log, with the level's other faults.
  WorldMaterials::setReporter([](int p_Line, const std::string& p_Text) {
    Tessel::Core::LogManager::getDefaultLog()->logMessage("VantrelWorldMaterials", "Vantrel::WorldMaterials", p_Line, 3,
                                                          Tessel::Foundation::String(p_Text.c_str()));
  });
  WorldMaterials::create();
  ModelInstances::setEnabled(!g_Capture.noModels);
  ModelInstances::setHiddenObjects(g_Capture.hiddenObjects);
  LevelGeometry::setMeshesEnabled(!g_Capture.noModels);
  Tessel::UI::Rendering::recordDrawnTexts(!g_Capture.shapeReport.empty() || !g_Capture.shapeReportsAt.empty());
  RendererCamera::create();
  Tessel::Renderer::ScreenshotManager::ms_RenderFrameFunction = &renderFrameWithUi;
  g_FrameTimes.start();
  // The debug and tool windows hear the player's input before the game.
  ImGuiInputFeed::install();
  if (!g_Capture.inputScript.empty())
  {
    if (!g_InputScript.load(g_Capture.inputScript.c_str()))
    {
      fprintf(stderr, "vantrel: the input script '%s' cannot be used: see the log\n", g_Capture.inputScript.c_str());
      shutdownRenderer();
      Startup::endProcess(kStartFailureExitStatus);
      return false;
    }
    Tessel::Core::Application::ms_InputSource = &deliverInputScript;
  }
  g_RendererStarted = true;
  return true;
}

bool g_LastShotDone = false;
bool g_LastShotFailed = false;
} // namespace

namespace
{
std::string shapeNameText(Tessel::Foundation::Name32 p_Name)
{
  if (!p_Name.valid())
    return "-";
  const std::string text(p_Name.getString().c_str());
  if (!text.empty() && Tessel::Foundation::Name32(text.c_str()) == p_Name)
    return text;
  char hex[16];
  std::snprintf(hex, sizeof(hex), "0x%08X", p_Name.getHash());
  return hex;
}

// The text a shape shows, in double quotes: empty without a shown text component; a quote, a
// backslash and a line break inside are written \", \\ and \n, so that the line stays one line.
std::string quotedText(const std::string& p_Text)
{
  std::string quoted("\"");
  for (const char c : p_Text)
  {
    if (c == '"' || c == '\\')
      quoted += '\\';
    if (c == '\n')
      quoted += "\\n";
    else
      quoted += c;
  }
  return quoted + '"';
}

std::string shownText(const Tessel::UI3D::Shape* p_Shape)
{
  const auto* text = p_Shape->getComponentByName<Tessel::UI3D::TextComponent>();
  if (text == nullptr || !text->isTextEnabled())
    return quotedText(std::string());
  return quotedText(std::string(text->getDisplayedText().c_str()));
}

std::string fieldsOf(const Tessel::UI::Rendering::DrawnText& p_Drawn)
{
  char fields[96];
  std::snprintf(fields, sizeof(fields), "%d %d %d %d %.1f %.2f", p_Drawn.x, p_Drawn.y, p_Drawn.width, p_Drawn.height,
                static_cast<double>(p_Drawn.pixels), static_cast<double>(p_Drawn.alpha));
  // Only a cut or bare text says so: the readers that end their patterns at the alpha keep
  // matching.
  std::string line(fields);
  if (p_Drawn.cut)
    line += " cut";
  if (p_Drawn.bare)
    line += " bare";
  return line;
}

// A text list's lines, one a line under its shape: "<list>/line <i> \"<text>\"" and where the
// last frame drew the line (the fields of a text, "0 0 0 0 0" for one it did not draw), first its
// fixed lines, then its entries from the first one the list has not yet scrolled up past its top
// (by its own count of scrolled lines; i counts the lines scrolled away too); empty entries are
// spacers and left out.
void reportTextList(std::FILE* p_File, const Tessel::UI3D::Shape* p_Shape)
{
  using Tessel::UI3D::TextListComponent;
  const auto* list = p_Shape->getComponentByName<TextListComponent>();
  if (list == nullptr)
    return;
  const std::string name = shapeNameText(p_Shape->getName());
  const auto lineFields = [&](size_t p_Index) {
    Tessel::UI::Rendering::DrawnText drawn;
    if (!Tessel::UI::Rendering::findDrawnListLine(p_Shape, p_Index, drawn))
      drawn.alpha = p_Shape->getDrawAlpha() * list->getColor().a;
    return fieldsOf(drawn);
  };
  size_t index = 0u;
  for (const Tessel::Foundation::String& line : list->getLines())
  {
    std::fprintf(p_File, "%s/line %zu %s %s\n", name.c_str(), index, quotedText(std::string(line.c_str())).c_str(),
                 lineFields(index).c_str());
    ++index;
  }
  float top = TextListComponent::kLinePixels * static_cast<float>(list->getLines().size()) - list->getScrollOffset();
  for (const TextListComponent::ListEntry& entry : list->getElements())
  {
    if (top + TextListComponent::kLinePixels >= 0.0f && !entry.text.empty())
      std::fprintf(p_File, "%s/line %zu %s %s\n", name.c_str(), index, quotedText(std::string(entry.text.c_str())).c_str(),
                   lineFields(index).c_str());
    top += TextListComponent::kLinePixels;
    ++index;
  }
}

// After the text, where the last frame drew it: its box on the screen (the union of its glyphs,
// cut to the shape's box), the pixel size it was drawn at and its alpha (the shape's drawing
// alpha, times the text colour's for a text), then "cut" when its lines ran wider than the box,
// then "bare" when it stands over the world with no backdrop drawn before it; "0 0 0 0 0" and the
// alpha for a text not drawn.
std::string drawnTextFields(const Tessel::UI3D::Shape* p_Shape)
{
  Tessel::UI::Rendering::DrawnText drawn;
  if (!Tessel::UI::Rendering::findDrawnText(p_Shape, drawn))
  {
    drawn.alpha = p_Shape->getDrawAlpha();
    if (const auto* text = p_Shape->getComponentByName<Tessel::UI3D::TextComponent>())
      drawn.alpha *= text->getColorText().a;
  }
  return fieldsOf(drawn);
}

void reportShape(std::FILE* p_File, const Tessel::UI3D::Shape* p_Shape)
{
  // A shape whose world point the camera does not see is neither drawn nor hit.
  if (!p_Shape->isVisible() || p_Shape->isOutOfView())
    return;
  // A shape drawn fully transparent is left out as the drawing leaves it out; its children are
  // still drawn, with their own alpha when they do not inherit it.
  if (p_Shape->getDrawAlpha() > 0.0f)
  {
    const Tessel::UI3D::Shape* parent = p_Shape->getParentShape();
    std::fprintf(p_File, "%s/%s %s %s %s\n", parent != nullptr ? shapeNameText(parent->getName()).c_str() : "",
                 shapeNameText(p_Shape->getName()).c_str(), shapeNameText(p_Shape->getLogicalName()).c_str(),
                 shownText(p_Shape).c_str(), drawnTextFields(p_Shape).c_str());
    reportTextList(p_File, p_Shape);
  }
  for (uint32_t i = 0u; i < p_Shape->getChildShapeCount(); ++i)
    reportShape(p_File, p_Shape->getChildShapeByIndex(i));
}

// The shown 3D UI shapes (a shape and every parent visible and in view, the shape drawn with an
// alpha above 0, the HUD switch on), then the shown 2D UI shapes, each in draw order, one a line:
// "<parent>/<name> <logical name> \"<text shown>\" <x> <y> <w> <h> <font px> <alpha>".
bool writeShapeReport(const std::string& p_File)
{
  std::FILE* file = std::fopen(p_File.c_str(), "w");
  if (file == nullptr)
  {
    fprintf(stderr, "vantrel: the shape report '%s' cannot be written\n", p_File.c_str());
    return false;
  }
  const Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr();
  if (shapes != nullptr && shapes->m_DisplayEnabled != 0u)
  {
    for (const Tessel::UI3D::Shape* root : shapes->getShapesInDrawOrder())
      reportShape(file, root);
  }
  // Then the 2D UI's shapes (the in-game menu, its help and tutorials), drawn over the 3D UI.
  for (const Tessel::UI3D::Shape* root : Tessel::UI::System::getRootShapesInDrawOrder())
    reportShape(file, root);
  const bool written = std::ferror(file) == 0;
  if (std::fclose(file) == 0 && written)
    return true;
  fprintf(stderr, "vantrel: the shape report '%s' could not be written whole\n", p_File.c_str());
  return false;
}
} // namespace

void takeLastFrameScreenshot()
{
  if (g_LastShotDone ||
      (g_Capture.screenshot.empty() && g_Capture.shapeReport.empty() && g_Capture.pickReport.empty() && g_Capture.particleReport.empty()))
    return;
  g_LastShotDone = true;
  if (!g_Capture.screenshot.empty())
    if (g_RenderedFrames == 0u || !takeScreenshot(g_Capture.screenshot))
      g_LastShotFailed = true;
  if (!g_Capture.shapeReport.empty() && !writeShapeReport(g_Capture.shapeReport))
    g_LastShotFailed = true;
  if (!g_Capture.pickReport.empty() && !PickReport::append(g_Capture.pickReport, g_RenderedFrames))
    g_LastShotFailed = true;
  if (!g_Capture.particleReport.empty() && !ParticleReport::append(g_Capture.particleReport, g_RenderedFrames))
    g_LastShotFailed = true;
}

namespace
{
// The main level the frames drew last: the particles live in one level at a time.
const Tessel::Core::Level* g_ParticleLevel = nullptr;

// Between frames, when the game has left the level the last frame drew: every particle instance
// of it ends at once (their particles back in the pool, the index lists cleared on the GPU, the
// level's mesh emission entries gone), and the effects still shown are placed anew.
void leaveParticleLevel()
{
  Tessel::ParticleSystem::destroyAllInstances();
  Tessel::Core::ParticleEffectInstances::releaseAll();
}

void renderFrame(float p_Seconds)
{
  // Probe captures the irradiance grid's editor asked for progress between frames, one cube-map
  // face at a time, and finished probes reach the grid before this frame is lit.
  Tessel::Renderer::Rendering::IBL::update(1u);
  RendererCamera::follow();
  // The main level's placed objects move before their particle effects are placed.
  Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel();
  const bool levelChanged = level != g_ParticleLevel;
  if (levelChanged && g_ParticleLevel != nullptr)
    leaveParticleLevel();
  g_ParticleLevel = level;
  if (level != nullptr)
    Tessel::Core::LevelContent::update(*level, p_Seconds);
  // The level's meshes and lights, then its models and the lights its objects carry where they
  // now stand.
  LevelGeometry::sync(level);
  ModelInstances::sync(level);
  LightComponents::sync(level);
  // A level's meshes that particles emit from, once its models are drawn.
  if (levelChanged && level != nullptr)
    Tessel::ParticleSystem::loadMainLevelMeshEmissionEntries();
  Tessel::ParticleSystem::syncEffectInstances();
  g_FrameSeconds = g_Headless ? kHeadlessFrameSeconds : p_Seconds;
  // The graphics options the player changed since the last frame draw this one.
  RendererOptions::sync();
  // World-anchored sheets follow the camera this frame is drawn with, which is the game camera
  // when the main level's active camera names no object (the in-game menu's).
  if (Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstancePtr())
    shapes->update(RendererCamera::getFollowedCamera());
  renderFrameWithUi(p_Seconds, 1.0f);
  RendererCamera::markVisibleObjects();
  ++g_RenderedFrames;
  if (g_Headless)
    g_FrameTimes.frameEnded(g_RenderedFrames);
  bool reported = false;
  for (const auto& [frame, file] : g_Capture.screenshotsAt)
  {
    if (frame == g_RenderedFrames)
    {
      if (!takeScreenshot(file))
        g_LastShotFailed = true;
      if (!g_Capture.pickReport.empty() && !PickReport::append(g_Capture.pickReport, g_RenderedFrames))
        g_LastShotFailed = true;
      if (!g_Capture.particleReport.empty() && !ParticleReport::append(g_Capture.particleReport, g_RenderedFrames))
        g_LastShotFailed = true;
      reported = true;
    }
  }
  // A screenshot's lines hold the frame's height already.
  if (g_Capture.pickReportHeights && !reported && !PickReport::appendHeight(g_Capture.pickReport, g_RenderedFrames))
    g_LastShotFailed = true;
  for (const auto& [frame, file] : g_Capture.shapeReportsAt)
    if (frame == g_RenderedFrames && !writeShapeReport(file))
      g_LastShotFailed = true;
}

void shutdownRenderer()
{
  Tessel::Core::Application::ms_InputSource = nullptr;
  ImGuiInputFeed::uninstall();
  // The last frame's screenshot, before anything of the frame goes (taken already when the
  // frame loop ended).
  takeLastFrameScreenshot();
  bool shotFailed = g_LastShotFailed;
  // A GPU allocation refused after the start left a picture, a pass or an effect without its
  // memory: the run did not show what it was to show.
  const uint32_t failedAllocations =
      Tessel::Renderer::Vulkan::getFailedGpuMemoryAllocationCount() - g_FailedAllocationsAtStart - g_FailedAllocationsNamed;
  if (g_RendererStarted && failedAllocations != 0u)
  {
    fprintf(stderr, "vantrel: %u GPU memory allocations failed during the run (see the log); it ends with a failure\n",
            failedAllocations);
    shotFailed = true;
  }
  if (!g_Capture.combatReport.empty() && Tessel::Core::CombatReport::writeFailed())
  {
    fprintf(stderr, "vantrel: the combat report '%s' could not be written whole\n", g_Capture.combatReport.c_str());
    shotFailed = true;
  }
  releaseUiImages();
  Tessel::UI::Rendering::setImageResolver(nullptr);
  Tessel::UI3D::ImageComponent::ms_ImageLookup = nullptr;
  Tessel::UI::Rendering::clearFonts();
  RendererCamera::destroy();
  ModelInstances::releaseAll();
  LightComponents::release();
  LevelGeometry::release();
  WorldMaterials::destroy();
  Tessel::ParticleSystem::shutdown();
  Tessel::ParticleSystem::shutdownDefinitions();
  Tessel::Core::setRendererImGuiContextGetter(nullptr);
  Tessel::Renderer::System::shutdown();
  RendererOptions::reset();
  // A run asked for a screenshot it could not write fails.
  if (shotFailed)
    Startup::endProcess(kStartFailureExitStatus);
}

void getDynamicResolution(bool& p_Enabled, bool& p_ScaleOnlyWidth, glm::uvec2& p_MinBackbufferSize)
{
  const Tessel::Renderer::Settings::DynamicResolutionSettings& settings = Tessel::Renderer::Settings::getDynamicResolutionSettings();
  p_Enabled = settings.enabled;
  p_ScaleOnlyWidth = settings.scaleOnlyWidth;
  p_MinBackbufferSize = settings.minBackbufferSize;
}

void setDynamicResolution(const glm::uvec2& p_MinBackbufferSize, bool p_Enabled, int32_t p_Mode)
{
  Tessel::Renderer::Settings::setDynamicResolutionSettings(p_MinBackbufferSize, p_Enabled, p_Mode);
}

void getBackBufferSize(uint32_t& p_Width, uint32_t& p_Height)
{
  const glm::uvec2 size = Tessel::Renderer::Settings::getBackbufferSize();
  p_Width = size.x;
  p_Height = size.y;
}

// The frame after a resize is drawn at the new size: the back buffer, the main window's swap
// chain and the frame's images follow now, between frames. Left to the renderer's surface check,
// they would follow at whatever frame the wall clock reaches it.
void resizeBackBuffer(uint32_t p_Width, uint32_t p_Height)
{
  namespace Renderer = Tessel::Renderer;
  if (p_Width == 0u || p_Height == 0u)
    return;
  Renderer::Settings::setBackbufferSize(glm::uvec2(p_Width, p_Height));
  const uint32_t mainName = Renderer::Foundation::Name("Main").m_Hash;
  for (const Renderer::SwapchainEntry& swapchain : Renderer::System::ms_VulkanSwapchains)
  {
    if (swapchain.name != mainName)
      continue;
    const uint16_t window = swapchain.windowHandle;
    Renderer::SystemVulkan::resizeWindow(window, p_Width, p_Height);
    break;
  }
  Renderer::Settings::setSwapchainUpdateRequired(false);
  Renderer::System::reloadConfiguration();
}

// The ImGui frame opens before the game's update, which may draw windows of its own into it.
void beginGameFrame()
{
  if (!Tessel::Renderer::System::ms_ImGuiFrameBegun)
    Tessel::Renderer::System::beginImGuiFrame();
}

const Tessel::Core::RendererBackend kRendererBackend = {&initRenderer,
                                                        &renderFrame,
                                                        &shutdownRenderer,
                                                        &getDynamicResolution,
                                                        &setDynamicResolution,
                                                        &Tessel::Renderer::Rendering::DynamicResolution::update,
                                                        &getBackBufferSize,
                                                        &beginGameFrame,
                                                        &RendererOptions::getQualityLevels,
                                                        &RendererOptions::getScalingModes,
                                                        &resizeBackBuffer};
} // namespace

void setFrameCaptureOptions(const Startup::FrameCaptureOptions& p_Options)
{
  g_Capture = p_Options;
}

namespace
{
// A main level is a loaded one: those who hear of the change find the objects of the level's
// content in it (the game's state collects the level's cables then); the frame starts them.
bool placeMainLevelContent(void*, Tessel::Core::EventArgs&)
{
  if (Tessel::Core::Level* level = Tessel::Core::LevelManager::getInstance()->getMainLevel())
    Tessel::Core::LevelContent::placeObjects(*level);
  return false;
}
} // namespace

void installRendererBackend()
{
  Tessel::Core::Renderer::setBackend(&kRendererBackend);
  constexpr unsigned int kBeforeTheGame = 0xFFFFu;
  Tessel::Core::LevelManager::getInstance()->getEventObject().connect(
      Tessel::Core::LevelManager::EventMainLevelChanged, Tessel::Core::EventHandler(nullptr, &placeMainLevelContent), kBeforeTheGame);
  // The screenshot of the last frame shows the game as it ran, before its states go.
  Startup::ms_FrameLoopEndedHook = &takeLastFrameScreenshot;
}
} // namespace Vantrel
