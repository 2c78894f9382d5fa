// The material pass configuration: bound resource groups and base material passes read from one
// JSON file. The whole document is checked before anything is replaced, so that a file with a
// missing key or a value of the wrong type leaves the passes of the last good load in place.

#include "TesselRendererFoundationJSONHelper.h"
#include "TesselFoundationWholeFile.h"
#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererLogging.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererResourcesMaterial.h"
#include "TesselRendererSettings.h"


#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

namespace Tessel::Renderer::Resources
{
namespace MaterialPassConfigDetail
{
// One row of a text table. The value is cast later to the matching renderer enum, so a row has to
// carry that enum's number, not its own position.
struct EnumEntry
{
  const char* text;
  uint8_t value;
};

// The values are not row positions: Compute is the third row but has the value 3. In each of these
// tables the first row has the value 0, which is also what EnumMap::lookup returns for an unknown
// text.
constexpr EnumEntry kGpuProgramTypes[] = {{"Vertex", 0u}, {"Fragment", 1u}, {"Compute", 3u}};
// Here too the numbers leave a gap, since NoSampler is the sixth row and has the value 6. Adding a
// row therefore means giving the enum's number explicitly.
constexpr EnumEntry kSamplerTypes[] = {{"LinearClamp", 0u},   {"LinearRepeat", 1u}, {"NearestClamp", 2u},
                                       {"NearestRepeat", 3u}, {"Shadow", 4u},       {"NoSampler", 6u}};
constexpr EnumEntry kInputAssemblyStates[] = {{"TriangleList", 0u}, {"LineList", 1u}, {"TriangleStrip", 2u}};
constexpr EnumEntry kRasterizationStates[] = {
    {"Default", 0u}, {"InvertedCulling", 1u}, {"DoubleSided", 2u}, {"Wireframe", 3u}};
constexpr EnumEntry kDepthStencilStates[] = {
    {"Default", 0u},          {"DefaultNoDepthTestAndWrite", 1u}, {"DefaultNoWrite", 2u},
    {"DefaultNoDepthTest", 3u}, {"Shadows", 4u},                  {"DepthEqual", 5u},
    {"DefaultNonEqual", 6u},  {"DefaultNonEqualNoWrite", 7u},     {"NoWriteInverted", 8u},
    {"DefaultStencilWrite", 9u}, {"DefaultStencilTest", 10u}};
constexpr EnumEntry kBlendStates[] = {{"Default", 0u},  {"AlphaBlend", 1u}, {"Add", 2u},
                                      {"OITReveal", 3u}, {"Distort", 4u},   {"SolidBlend", 5u},
                                      {"PremultipliedAlpha", 6u}};

// A text-to-value map built once per process on first use, keyed by name hash.
class EnumMap
{
public:
  // Count is deduced from the array, so the length cannot drift from the table. Only a pointer to
  // the rows is kept, which means the array has to outlive the map; the constexpr tables above
  // last for the whole process.
  template <size_t Count>
  EnumMap(const EnumEntry (&p_Entries)[Count], const char* p_UnknownMessage)
      : m_Entries(p_Entries), m_Count(Count), m_UnknownMessage(p_UnknownMessage)
  {
  }

  // Turns a text into its enum value by comparing name hashes. An unknown text is not an error for
  // the caller: it is logged and gives 0, so "Wirefram" in the rasterization table yields 0, the
  // same result as "Default".
  uint8_t lookup(const char* p_Text)
  {
    // The table is filled by the first lookup, not by the constructor. call_once makes other
    // threads that arrive meanwhile wait until the map is complete; after that, lookups only read
    // it.
    std::call_once(m_Once, [this]() {
      for (size_t i = 0u; i < m_Count; ++i)
        m_Map.emplace(Foundation::Name(m_Entries[i].text).m_Hash, m_Entries[i].value);
    });
    const Foundation::Name name(p_Text);
    const auto it = m_Map.find(name.m_Hash);
    if (it != m_Map.end())
      return it->second;
    // m_UnknownMessage is used as the format string, so each message handed to the constructor
    // needs exactly one %s, which receives the text belonging to the hash.
    Logging::logMessage(Logging::kWarning, m_UnknownMessage, Foundation::NameTable::copyString(name.m_Hash).c_str());
    return 0u;
  }

private:
  const EnumEntry* m_Entries;
  size_t m_Count;
  const char* m_UnknownMessage;
  std::once_flag m_Once;
  Foundation::HashMap<uint32_t, uint8_t> m_Map;
};

// The map is a local static, constructed on the first call and returned by reference, because the
// once_flag inside it makes EnumMap impossible to copy. The five functions below follow the same
// pattern, each with its own table and message.
EnumMap& gpuProgramTypeMap()
{
  static EnumMap map(kGpuProgramTypes, "Gpu program type '%s' not mapped / unknown, falling back to default...");
  return map;
}
EnumMap& samplerMap()
{
  static EnumMap map(kSamplerTypes, "Sampler '%s' not mapped / unknown, falling back to default...");
  return map;
}
EnumMap& inputAssemblyMap()
{
  static EnumMap map(kInputAssemblyStates,
                     "Input Assembly State '%s' not mapped / unknown, falling back to default state...");
  return map;
}
EnumMap& rasterizationMap()
{
  static EnumMap map(kRasterizationStates,
                     "Rasterization state '%s' not mapped / unknown, falling back to default state...");
  return map;
}
EnumMap& depthStencilMap()
{
  static EnumMap map(kDepthStencilStates, "Depth stencil state '%s' not mapped / unknown, falling back to default...");
  return map;
}
EnumMap& blendMap()
{
  static EnumMap map(kBlendStates, "Blend state '%s' not mapped / unknown, falling back to default...");
  return map;
}

using Foundation::JsonValue;

// Walks the document once and names the first key that is missing or of the wrong type, as a
// path such as "materialPasses[2].renderPass".
class ConfigChecker
{
public:
  // Returns false at the first problem, with m_Key and m_Problem set. Both top-level keys are
  // optional, so a document holding just {} is accepted, and loadFromText then ends with no passes
  // read. Texts that name states, samplers or stages are tested for being strings only; whether
  // they are known is settled later by EnumMap::lookup.
  bool check(const JsonValue& p_Root)
  {
    if (!p_Root.IsObject())
      return fail("<root>", "must be an object");
    if (p_Root.HasMember("boundResources"))
    {
      const JsonValue& groups = p_Root["boundResources"];
      if (!groups.IsArray())
        return fail("boundResources", "must be an array");
      for (rapidjson::SizeType i = 0u; i < groups.Size(); ++i)
      {
        if (!checkGroup(groups[i], "boundResources[" + std::to_string(i) + "]"))
          return false;
      }
    }
    if (p_Root.HasMember("materialPasses"))
    {
      const JsonValue& passes = p_Root["materialPasses"];
      if (!passes.IsArray())
        return fail("materialPasses", "must be an array");
      for (rapidjson::SizeType i = 0u; i < passes.Size(); ++i)
      {
        if (!checkPass(passes[i], "materialPasses[" + std::to_string(i) + "]"))
          return false;
      }
    }
    return true;
  }

  // Meaningful only after check has returned false; on success both strings stay empty.
  std::string m_Key;
  std::string m_Problem;

private:
  // Always returns false, so that a check can record the problem and leave in a single return
  // statement.
  bool fail(const std::string& p_Key, const char* p_Problem)
  {
    m_Key = p_Key;
    m_Problem = p_Problem;
    return false;
  }

  // HasMember has to come first, as RapidJSON's operator[] asserts on a key that does not exist. A
  // key present with the value null gets past the first test and is then reported as not being a
  // string.
  bool requireString(const JsonValue& p_Object, const char* p_Key, const std::string& p_Path)
  {
    if (!p_Object.HasMember(p_Key))
      return fail(p_Path + "." + p_Key, "is required but missing");
    if (!p_Object[p_Key].IsString())
      return fail(p_Path + "." + p_Key, "must be a string");
    return true;
  }
  bool optionalString(const JsonValue& p_Object, const char* p_Key, const std::string& p_Path)
  {
    if (p_Object.HasMember(p_Key) && !p_Object[p_Key].IsString())
      return fail(p_Path + "." + p_Key, "must be a string");
    return true;
  }
  // An absent key and an empty array both pass. A bad element is named with its position, for
  // example "materialPasses[0].blendStates[1]" when the second blend state is a number.
  bool optionalStringArray(const JsonValue& p_Object, const char* p_Key, const std::string& p_Path)
  {
    if (!p_Object.HasMember(p_Key))
      return true;
    const JsonValue& array = p_Object[p_Key];
    if (!array.IsArray())
      return fail(p_Path + "." + p_Key, "must be an array of strings");
    for (rapidjson::SizeType i = 0u; i < array.Size(); ++i)
    {
      if (!array[i].IsString())
        return fail(p_Path + "." + p_Key + "[" + std::to_string(i) + "]", "must be a string");
    }
    return true;
  }

  bool checkGroup(const JsonValue& p_Group, const std::string& p_Path)
  {
    if (!p_Group.IsObject())
      return fail(p_Path, "must be an object");
    if (!requireString(p_Group, "name", p_Path))
      return false;
    // A group without resources is valid, and readBoundResourceGroups then stores it with an empty
    // list, so passes can still refer to it by name.
    if (!p_Group.HasMember("resources"))
      return true;
    const JsonValue& resources = p_Group["resources"];
    if (!resources.IsArray())
      return fail(p_Path + ".resources", "must be an array of resource arrays");
    for (rapidjson::SizeType i = 0u; i < resources.Size(); ++i)
    {
      if (!checkResource(resources[i], p_Path + ".resources[" + std::to_string(i) + "]"))
        return false;
    }
    return true;
  }

  // A resource is a positional array: type, resource name, binding name and stage, then for images
  // an optional sampler name and optional view flags. Being positional, the flags can be given
  // only together with a sampler.
  bool checkResource(const JsonValue& p_Resource, const std::string& p_Path)
  {
    if (!p_Resource.IsArray())
      return fail(p_Path, "must be an array [type, resource name, binding name, stage, ...]");
    // This has to precede the loop below, which indexes elements 0 to 3 without looking at the
    // size again.
    if (p_Resource.Size() < 4u)
      return fail(p_Path, "needs at least four elements: type, resource name, binding name, stage");
    for (rapidjson::SizeType i = 0u; i < 4u; ++i)
    {
      if (!p_Resource[i].IsString())
        return fail(p_Path + "[" + std::to_string(i) + "]", "must be a string");
    }
    // Elements 4 and 5 mean something for images only; a buffer's are not read.
    if (std::string(p_Resource[0].GetString()) != "Image")
      return true;
    if (p_Resource.Size() >= 5u && !p_Resource[4].IsString())
      return fail(p_Path + "[4]", "must be a sampler name");
    // The range matches the uint8_t that readBoundResource stores, so its mask with 0xFF loses
    // nothing; a 256 let through here would turn into 0 there. IsInt64 also turns down a number
    // written with a fraction, such as 3.0.
    if (p_Resource.Size() >= 6u && !(p_Resource[5].IsInt64() && p_Resource[5].GetInt64() >= 0 && p_Resource[5].GetInt64() <= 255))
      return fail(p_Path + "[5]", "must be an integer from 0 to 255");
    return true;
  }

  bool checkPass(const JsonValue& p_Pass, const std::string& p_Path)
  {
    if (!p_Pass.IsObject())
      return fail(p_Path, "must be an object");
    if (!requireString(p_Pass, "name", p_Path) || !requireString(p_Pass, "renderPass", p_Path))
      return false;
    // These are the optional string keys that readMaterialPass and writeBasePipeline read. Those
    // functions call GetString without testing the type, so a new string key read there needs an
    // entry here as well.
    for (const char* key : {"boundResources", "group", "family", "baseFragmentGpuProgram", "baseVertexGpuProgram",
                            "vertexLayout", "inputAssemblyState", "rasterizationState", "depthStencilState"})
    {
      if (!optionalString(p_Pass, key, p_Path))
        return false;
    }
    return optionalStringArray(p_Pass, "additionalFeatureNames", p_Path) &&
           optionalStringArray(p_Pass, "blendStates", p_Path);
  }
};

// Expects an array that checkResource has accepted, and indexes it without further tests.
BoundResourceDesc readBoundResource(const JsonValue& p_Resource)
{
  // The empty initialiser matters for buffers: their branch sets just the resource type, so the
  // sampler and view flags keep the values given here.
  BoundResourceDesc desc = {};
  desc.resourceName = Foundation::Name(p_Resource[1].GetString()).m_Hash;
  desc.stage = gpuProgramTypeMap().lookup(p_Resource[3].GetString());
  desc.bindingName = Foundation::Name(p_Resource[2].GetString()).m_Hash;
  const std::string type = p_Resource[0].GetString();
  if (type == "Buffer")
  {
    desc.resourceType = BoundResourceType::kBuffer;
  }
  else if (type == "Image")
  {
    desc.resourceType = BoundResourceType::kImage;
    // Leaving the sampler out and misspelling it give different results. A four-element image
    // keeps LinearRepeat, whereas an unknown name in element 4 goes through lookup and becomes 0,
    // which is LinearClamp.
    desc.sampler = uint8_t(SamplerType::kLinearRepeat);
    if (p_Resource.Size() >= 6u)
      desc.imageViewFlags = static_cast<uint8_t>(p_Resource[5].GetInt64() & 0xFF);
    if (p_Resource.Size() >= 5u)
      desc.sampler = samplerMap().lookup(p_Resource[4].GetString());
  }
  else
  {
    TESSELR_ASSERT(false && "Bound resource type unknown");
  }
  return desc;
}

// Appends to Material::ms_BoundResourceGroups in file order. Passes store a group's position in
// that list, so its order must not change once passes have been read.
void readBoundResourceGroups(const JsonValue& p_Root)
{
  if (!p_Root.HasMember("boundResources"))
    return;
  for (const JsonValue& groupValue : p_Root["boundResources"].GetArray())
  {
    BoundResourceGroup group;
    group.name = Foundation::Name(groupValue["name"].GetString()).m_Hash;
    if (groupValue.HasMember("resources"))
    {
      for (const JsonValue& resource : groupValue["resources"].GetArray())
        group.resources.push_back(readBoundResource(resource));
    }
    Material::ms_BoundResourceGroups.push_back(std::move(group));
  }
}

// Linear search by name hash that returns a position, not a pointer. With two groups of the same
// name the first one wins. An unknown name gives the invalid index without a log message.
uint16_t findBoundResourceGroup(const char* p_Name)
{
  const uint32_t name = Foundation::Name(p_Name).m_Hash;
  for (size_t i = 0u; i < Material::ms_BoundResourceGroups.size(); ++i)
  {
    if (Material::ms_BoundResourceGroups[i].name == name)
      return static_cast<uint16_t>(i);
  }
  return MaterialPass::kInvalidBoundResourceGroupIndex;
}

// Render passes are looked up while the config is being loaded, so they have to be registered in
// ms_NameResourceMap beforehand. An unknown name gives a default Ref, which readMaterialPass tests
// with isValid.
Ref findRenderPass(const char* p_Name)
{
  const auto it = RenderPass::ms_NameResourceMap.find(Foundation::Name(p_Name).m_Hash);
  return it != RenderPass::ms_NameResourceMap.end() ? it->second : Ref();
}

// Fills the descriptor of a pipeline that has just been created. For most keys, absent and unknown
// differ: an absent state key leaves what createResource put there, while an unknown state text
// overwrites it with 0 after a warning.
void writeBasePipeline(Ref p_Pipeline, Ref p_RenderPass, const JsonValue& p_Pass)
{
  if (p_Pass.HasMember("baseFragmentGpuProgram"))
    SOA_RES(Pipeline, descFragmentGpuProgramRef, p_Pipeline) =
        GpuProgram::findByName(Foundation::Name(p_Pass["baseFragmentGpuProgram"].GetString()));
  if (p_Pass.HasMember("baseVertexGpuProgram"))
    SOA_RES(Pipeline, descVertexGpuProgramRef, p_Pipeline) =
        GpuProgram::findByName(Foundation::Name(p_Pass["baseVertexGpuProgram"].GetString()));
  SOA_RES(Pipeline, descRenderPassRef, p_Pipeline) = p_RenderPass;
  // The vertex layout is always written, with "Mesh" standing in when the key is absent.
  const char* vertexLayout = p_Pass.HasMember("vertexLayout") ? p_Pass["vertexLayout"].GetString() : "Mesh";
  SOA_RES(Pipeline, descVertexLayoutRef, p_Pipeline) = VertexLayout::findByName(Foundation::Name(vertexLayout));
  if (p_Pass.HasMember("inputAssemblyState"))
    SOA_RES(Pipeline, descInputAssemblyState, p_Pipeline) =
        InputAssemblyState(inputAssemblyMap().lookup(p_Pass["inputAssemblyState"].GetString()));
  if (p_Pass.HasMember("rasterizationState"))
    SOA_RES(Pipeline, descRasterizationState, p_Pipeline) =
        RasterizationState(rasterizationMap().lookup(p_Pass["rasterizationState"].GetString()));
  if (p_Pass.HasMember("depthStencilState"))
    SOA_RES(Pipeline, descDepthStencilState, p_Pipeline) =
        DepthStencilState(depthStencilMap().lookup(p_Pass["depthStencilState"].GetString()));
  if (p_Pass.HasMember("blendStates"))
  {
    // One entry is appended per array element, in file order, so ["Default", "Add"] appends 0 and
    // then 2.
    for (const JsonValue& blendState : p_Pass["blendStates"].GetArray())
      SOA_RES(Pipeline, descBlendStates, p_Pipeline).push_back(BlendState(blendMap().lookup(blendState.GetString())));
  }
}

// Adds exactly one entry to ms_BaseMaterialPasses on every path, but an entry in
// ms_BaseMaterialPassIndices only when both the render pass and the pipeline are valid. Code that
// walks the list can therefore meet passes whose pipelineRef was never made valid.
void readMaterialPass(const JsonValue& p_Pass)
{
  BaseMaterialPass pass;
  // Points into the JSON document, which loadFromText keeps alive until all passes have been read.
  const char* passName = p_Pass["name"].GetString();
  pass.name = Foundation::Name(passName).m_Hash;
  pass.group = Foundation::Name("Dynamic").m_Hash;

  const char* renderPassName = p_Pass["renderPass"].GetString();
  const Ref renderPass = findRenderPass(renderPassName);
  if (!renderPass.isValid())
  {
    Logging::logMessage(Logging::kWarning, "Render pass '%s' not found, skipping material pass '%s'...", renderPassName,
                        passName);
    // The pass is listed with its name and the "Dynamic" group alone, because the optional keys
    // are read further down.
    Material::ms_BaseMaterialPasses.push_back(std::move(pass));
    return;
  }

  // With no groups loaded the search is skipped, and boundResourceGroupIndex keeps the default of
  // BaseMaterialPass.
  if (p_Pass.HasMember("boundResources") && !Material::ms_BoundResourceGroups.empty())
    pass.boundResourceGroupIndex = findBoundResourceGroup(p_Pass["boundResources"].GetString());
  if (p_Pass.HasMember("group"))
    pass.group = Foundation::Name(p_Pass["group"].GetString()).m_Hash;
  if (p_Pass.HasMember("family"))
    pass.family = Foundation::Name(p_Pass["family"].GetString()).m_Hash;
  if (p_Pass.HasMember("additionalFeatureNames"))
  {
    for (const JsonValue& feature : p_Pass["additionalFeatureNames"].GetArray())
      pass.additionalFeatureNames.emplace_back(feature.GetString());
  }

  // The base pipeline is created under the pass's own name, and only after the render pass is
  // known to be valid, so a skipped pass leaves no pipeline behind.
  pass.pipelineRef = Pipeline::createResource(Foundation::Name(passName));
  if (!pass.pipelineRef.isValid())
  {
    // Without its base pipeline the pass cannot be drawn: listed, but not found by name.
    Material::ms_BaseMaterialPasses.push_back(std::move(pass));
    return;
  }
  writeBasePipeline(pass.pipelineRef, renderPass, p_Pass);

  Material::ms_BaseMaterialPasses.push_back(std::move(pass));
  // pass has been moved from, so the name is read back from the stored element. The index counts
  // skipped passes too: if the first pass had no render pass, the second one gets index 1. When a
  // name occurs twice, the later pass replaces the index of the earlier one.
  Material::ms_BaseMaterialPassIndices[Material::ms_BaseMaterialPasses.back().name] =
      static_cast<uint16_t>(Material::ms_BaseMaterialPasses.size() - 1u);
}

// Logs a reason only for a file that was refused, for instance one over kJsonFileMaxSize. Other
// failures are reported by loadMaterialPassConfig, which logs whenever this returns false.
bool readFile(const std::string& p_Path, std::string& p_Text)
{
  const ::Tessel::Foundation::WholeFile file = ::Tessel::Foundation::readWholeFile(p_Path.c_str(), Foundation::kJsonFileMaxSize, p_Text);
  if (file.refused())
    Logging::logMessage(Logging::kWarning, "Failed reading '%s': %s", p_Path.c_str(), file.reason.c_str());
  return file.read();
}

// p_Text has to be zero-terminated, as its length is taken with strlen. p_FullPath goes to the
// parser and p_FileName into the warning below. The result tells whether the document was
// accepted; a pass skipped for an unknown render pass still counts as success.
bool loadFromText(const char* p_Text, const char* p_FileName, const char* p_FullPath)
{
  Foundation::JsonDocument document;
  if (!Foundation::JsonParse::parseFileText(p_FullPath, p_Text, strlen(p_Text), document,
                                            Foundation::JsonParse::Comments::kAllowed))
    return false;
  ConfigChecker checker;
  if (!checker.check(document))
  {
    Logging::logMessage(Logging::kWarning, "Material pass config file '%s': '%s' %s!", p_FileName,
                        checker.m_Key.c_str(), checker.m_Problem.c_str());
    return false;
  }

  // Nothing after this line returns false: parsing and checking are finished, and the old passes
  // are given up here. A new test that can reject the document belongs above it.
  Material::destroyMaterialPasses();
  // Groups come before passes, because each pass resolves its group name to an index in the list
  // filled here.
  readBoundResourceGroups(document);
  if (document.HasMember("materialPasses"))
  {
    for (const JsonValue& pass : document["materialPasses"].GetArray())
      readMaterialPass(pass);
  }
  return true;
}
} // namespace MaterialPassConfigDetail

// There is no path for a text in memory, so the name serves as both the display name and the full
// path.
bool Material::loadMaterialPassConfigFromText(const char* p_Text, const char* p_FileName)
{
  using namespace MaterialPassConfigDetail;
  if (loadFromText(p_Text, p_FileName, p_FileName))
    return true;
  Logging::logMessage(Logging::kWarning, "Failed to load material pass config file '%s'!", p_FileName);
  return false;
}

// p_FileName is relative to the config folder below the working directory. p_Failure may be null;
// it is written only on failure and left untouched on success.
bool Material::loadMaterialPassConfig(const char* p_FileName, Foundation::String* p_Failure)
{
  using namespace MaterialPassConfigDetail;
  const std::string path = std::string(Settings::ms_WorkingDirectory.c_str()) + "config/" + p_FileName;
  std::string text;
  // Kept in a variable because the failure text depends on it: true with a failed load means the
  // content was rejected, false means the file never yielded any text.
  const bool read = readFile(path, text);
  if (read && loadFromText(text.c_str(), p_FileName, path.c_str()))
    return true;
  Logging::logMessage(Logging::kWarning, "Failed to load material pass config file '%s'!", p_FileName);
  if (p_Failure != nullptr)
    *p_Failure = Foundation::String("cannot read '") + path.c_str() + "': " +
                 (read ? "it is not valid JSON or misses a required key (see the log)" : "the file is missing or cannot be read");
  return false;
}

// Uses the same map as the JSON reader, so an unknown text logs a warning and gives 0. Callers
// cannot tell that result from a real "Vertex". The three functions below behave alike with their
// own tables.
uint8_t findGpuProgramTypeByName(const char* p_Text)
{
  return MaterialPassConfigDetail::gpuProgramTypeMap().lookup(p_Text);
}
uint8_t findSamplerByName(const char* p_Text)
{
  return MaterialPassConfigDetail::samplerMap().lookup(p_Text);
}
uint8_t findDepthStencilStateByName(const char* p_Text)
{
  return MaterialPassConfigDetail::depthStencilMap().lookup(p_Text);
}
uint8_t findBlendStateByName(const char* p_Text)
{
  return MaterialPassConfigDetail::blendMap().lookup(p_Text);
}
} // namespace Tessel::Renderer::Resources
