/*
 * Turns a JSON array of render step objects into the global lists that describe a frame: steps,
 * pass instances and frustum sets. parseRenderSteps walks the array in order, lets the control
 * entries open, flip and close conditions, and hands each other entry whose condition holds to
 * parseStep, which appends to ms_RenderSteps. Pass instances are created during that walk but
 * initialised only after it. An include step loads another file and calls parseRenderSteps again,
 * so its steps land at the point of the include. The find functions look up registered types and
 * created instances by name hash.
 */
#include "TesselRendererRenderSteps.h"

#include "TesselRendererConfigFault.h"
#include "TesselRendererLogging.h"
#include "TesselRendererRenderPassBase.h"
#include "TesselRendererResourceTypes.h"
#include "TesselRendererSettings.h"
#include "TesselRendererSettingsJson.h"
#include "TesselRendererSystemFrame.h"
#include "TesselRendererSystemRenderStepExecution.h"
#include "TesselRendererVulkanState.h"

#include <cstring>

namespace Tessel::Renderer::System
{
// Steps in file order. What the operand means depends on the kind: an index into
// ms_RenderPassEntries, ms_Tasks or ms_FrustumSets, a pair of image layouts, a queue id or a clear
// value.
Foundation::Vector<RenderStep> ms_RenderSteps;
Foundation::Vector<RenderPassEntry> ms_RenderPassEntries;
Foundation::Vector<FrustumSet> ms_FrustumSets;
// Instances refer to their type by position in this list, so its entries must not be moved or
// removed while ms_RenderPassEntries holds instances.
Foundation::Vector<RenderPassTypeDescriptor> ms_RenderPassTypeRegistry;
Foundation::Vector<TaskEntry> ms_Tasks;
uint8_t ms_CurrentFrustumSetIndex = 0u;
bool ms_Hdr10OutputEnabled = false;

namespace
{
struct RenderStepCondition
{
  uint8_t kind = 1u;
  Foundation::String settingName;
  uint32_t expectedValue = 0u;
  bool inverted = false;
};

// The instance is held by index, not by pointer, because ms_RenderPassEntries can grow, through
// later steps or includes, before the init loop runs. stepObject points into the parsed JSON,
// which therefore has to outlive the parse.
struct PendingPassInit
{
  uint32_t instanceIndex;
  const Foundation::JsonValue* stepObject;
};

// State of one parse of one step array; includes get their own.
struct StepArrayParse
{
  Foundation::Vector<RenderStepCondition> conditions;
  Foundation::Vector<PendingPassInit> pendingInits;
  // Position in the array being parsed, counting control entries and skipped steps too. It starts
  // again at 0 in an included file, so it is not an index into ms_RenderSteps.
  uint16_t stepIndex = 0u;
};

// Paths of the step files being parsed, outermost first; an include of one of them is a cycle.
Foundation::Vector<Foundation::String> g_IncludedStepFiles;

// A missing member and one that is not a string both read as "". The object test matters because
// the array may hold anything: for a number or a string the type becomes "", which parseStep
// reports as invalid before another reader touches the entry. The returned text belongs to the
// JSON document.
const char* stepString(const Foundation::JsonValue& p_Step, const char* p_Key)
{
  if (!p_Step.IsObject())
    return "";
  const auto member = p_Step.FindMember(p_Key);
  return member != p_Step.MemberEnd() && member->value.IsString() ? member->value.GetString() : "";
}

// Only the low 32 bits are kept: 4294967296 gives 0 and -1 gives 4294967295. A missing member, a
// string or a fraction such as 1.5 gives 0.
uint32_t stepUint32(const Foundation::JsonValue& p_Step, const char* p_Key)
{
  const auto member = p_Step.FindMember(p_Key);
  if (member == p_Step.MemberEnd())
    return 0u;
  if (member->value.IsUint64())
    return static_cast<uint32_t>(member->value.GetUint64());
  if (member->value.IsInt64())
    return static_cast<uint32_t>(member->value.GetInt64());
  return 0u;
}

bool stepIsTrue(const Foundation::JsonValue& p_Step, const char* p_Key)
{
  const auto member = p_Step.FindMember(p_Key);
  return member != p_Step.MemberEnd() && member->value.IsBool() && member->value.GetBool();
}

// A settings document member decides alone (true only for the literal true); else the first
// shader feature of that name (true when not 0); else false.
bool isSettingTrue(const Foundation::String& p_SettingName)
{
  const Settings::SettingsDocument& document = Settings::ms_SettingsDocument;
  if (document.IsObject())
  {
    const auto member = document.FindMember(p_SettingName.c_str());
    if (member != document.MemberEnd())
      return member->value.IsBool() && member->value.GetBool();
  }
  for (const Settings::ShaderFeature& feature : Settings::getShaderFeatures())
    if (feature.name == p_SettingName)
      return feature.value != 0u;
  return false;
}

// Both sides are hashes of "True" or "False". With the setting true and "condition" false, the
// hashes differ, so the block is skipped; after an "Else" inverted is true and the same comparison
// lets the steps through. The setting is read at parse time, so a later change has no effect on
// steps already parsed.
bool conditionHolds(const RenderStepCondition& p_Condition)
{
  const uint32_t value = Foundation::Name(isSettingTrue(p_Condition.settingName) ? "True" : "False").m_Hash;
  return (value == p_Condition.expectedValue) != p_Condition.inverted;
}

// Only the innermost open block decides: the blocks around it are not consulted, so an inner
// block whose condition holds is taken inside an outer one whose condition fails.
bool innermostConditionHolds(const Foundation::Vector<RenderStepCondition>& p_Conditions)
{
  return p_Conditions.empty() || conditionHolds(p_Conditions.back());
}

// Handles "IfEquals", "Else" and "EndIf"; false for every other type.
bool handleControlStep(const Foundation::String& p_Type, const Foundation::JsonValue& p_Step, StepArrayParse& p_Parse)
{
  if (p_Type == "IfEquals")
  {
    RenderStepCondition condition;
    condition.settingName = stepString(p_Step, "setting");
    // Without a "condition" member the block expects false, so it is taken when the setting is
    // false or unknown.
    condition.expectedValue = Foundation::Name(stepIsTrue(p_Step, "condition") ? "True" : "False").m_Hash;
    p_Parse.conditions.push_back(condition);
    return true;
  }
  if (p_Type == "Else")
  {
    if (p_Parse.conditions.empty())
      Logging::logMessage(Logging::kWarning, "Render step 'Else' without 'IfEquals', ignoring...");
    else
      p_Parse.conditions.back().inverted = !p_Parse.conditions.back().inverted;
    return true;
  }
  if (p_Type == "EndIf")
  {
    if (p_Parse.conditions.empty())
      Logging::logMessage(Logging::kWarning, "Render step 'EndIf' without 'IfEquals', ignoring...");
    else
      p_Parse.conditions.pop_back();
    return true;
  }
  return false;
}

// "RenderPass" removed wherever it occurs.
Foundation::String passTypeName(const Foundation::String& p_Type)
{
  return RenderPasses::removeEveryOccurrence(p_Type, "RenderPass");
}

// Vendor names are compared exactly, including case; entries that are neither of the two names, or
// not strings, have no effect. The physical device properties must be filled in before parsing, as
// the vendor id is read here.
bool isDisabledOnThisPlatform(const Foundation::JsonValue& p_Step)
{
  const auto platforms = p_Step.FindMember("disableOnPlatforms");
  if (platforms == p_Step.MemberEnd() || !platforms->value.IsArray())
    return false;
  const uint32_t vendorId = ms_VulkanPhysicalDeviceProperties.vendorID;
  for (const Foundation::JsonValue& platform : platforms->value.GetArray())
  {
    if (!platform.IsString())
      continue;
    if ((strcmp(platform.GetString(), "AMD") == 0 && vendorId == kVendorIdAmd) ||
        (strcmp(platform.GetString(), "NVIDIA") == 0 && vendorId == kVendorIdNvidia))
      return true;
  }
  return false;
}

// Creates the instance and its step but leaves the full init to the end of parseRenderSteps. A
// disabled or unknown type leaves neither an instance nor a step behind.
void parseRenderPassStep(const Foundation::String& p_Type, const Foundation::JsonValue& p_Step, StepArrayParse& p_Parse)
{
  const Foundation::String typeName = passTypeName(p_Type);
  const Foundation::Name typeHash(typeName.c_str());
  if (isDisabledOnThisPlatform(p_Step))
  {
    Logging::logMessage(Logging::kWarning, "Skipping render pass type '%s' on this platform...", typeHash.c_str());
    return;
  }
  const uint16_t typeIndex = findRenderPassType(typeHash.m_Hash);
  if (typeIndex == 0xFFFFu)
  {
    Logging::logMessage(Logging::kWarning, "Unknown render pass type '%s', skipping...", typeHash.c_str());
    return;
  }
  const RenderPassTypeDescriptor& descriptor = ms_RenderPassTypeRegistry[typeIndex];
  RenderPassEntry instance;
  instance.typeIndex = typeIndex;
  instance.ref = descriptor.create(Foundation::Name("RenderPass"));
  instance.stepIndex = p_Parse.stepIndex;
  instance.name = Foundation::Name(stepString(p_Step, "name")).m_Hash;
  const uint32_t instanceIndex = static_cast<uint32_t>(ms_RenderPassEntries.size());
  // Stored before earlyInit is called, so the new instance can already be found by name from
  // there. Its step follows only after earlyInit returns.
  ms_RenderPassEntries.push_back(instance);
  if (descriptor.earlyInit != nullptr)
    descriptor.earlyInit(instance.ref, &p_Step);
  p_Parse.pendingInits.push_back({instanceIndex, &p_Step});

  RenderStep step;
  step.operand = static_cast<uint16_t>(instanceIndex);
  step.kind = RenderStepType::kRenderPass;
  ms_RenderSteps.push_back(step);
  Logging::logMessage(Logging::kInfo, "Loaded render pass '%s' from config file...", stepString(p_Step, "name"));
}

// The name is resolved now, so the task has to be registered before this step is parsed. An
// unknown name adds no step and logs nothing; if two tasks share a name, the first registered
// wins.
void parseTaskStep(const Foundation::JsonValue& p_Step)
{
  const uint32_t name = Foundation::Name(stepString(p_Step, "taskName")).m_Hash;
  for (size_t i = 0u; i < ms_Tasks.size(); ++i)
  {
    if (ms_Tasks[i].name != name)
      continue;
    RenderStep step;
    step.operand = static_cast<uint8_t>(i);
    step.kind = RenderStepType::kTask;
    ms_RenderSteps.push_back(step);
    return;
  }
}

// Steps that switch to the same camera share one set, so the frustums are created only at its
// first use. All frustums of a set carry the same name: camera "Main" gives "Main_Set" each time.
uint8_t findOrCreateFrustumSet(Foundation::Name p_CameraName)
{
  for (size_t i = 0u; i < ms_FrustumSets.size(); ++i)
    if (ms_FrustumSets[i].cameraName == p_CameraName.m_Hash)
      return static_cast<uint8_t>(i);
  FrustumSet set;
  set.cameraName = p_CameraName.m_Hash;
  const Foundation::String frustumName = Foundation::String(p_CameraName.c_str()) + "_Set";
  for (uint32_t i = 0u; i < kFrustumSetFrustumCount; ++i)
    set.frustumRefs.push_back(Resources::Frustum::createResource(Foundation::Name(frustumName.c_str())));
  ms_FrustumSets.push_back(set);
  return static_cast<uint8_t>(ms_FrustumSets.size() - 1u);
}

void parseSwitchCameraStep(const Foundation::JsonValue& p_Step)
{
  RenderStep step;
  step.operand = findOrCreateFrustumSet(Foundation::Name(stepString(p_Step, "cameraName")));
  step.kind = RenderStepType::kSwitchCamera;
  ms_RenderSteps.push_back(step);
}

void parseImageMemoryBarrierStep(const Foundation::JsonValue& p_Step)
{
  RenderStep step;
  step.key = Foundation::Name(stepString(p_Step, "imageResourceName")).m_Hash;
  const uint32_t source = uint32_t(findMemoryBarrierImageLayout(stepString(p_Step, "srcLayout")));
  const uint32_t target = uint32_t(findMemoryBarrierImageLayout(stepString(p_Step, "targetLayout")));
  // Packs both layouts into one operand, source in the low byte and target in the next. From
  // "ColorAttachment" (4) to "ShaderReadOnly" (1) gives 4 | (1 << 8) = 260.
  step.operand = source | (target << 8u);
  step.kind = RenderStepType::kImageMemoryBarrier;
  ms_RenderSteps.push_back(step);
}

struct SyncStepType
{
  const char* text;
  uint8_t type;
};
constexpr SyncStepType kSyncStepTypes[] = {
    {"SyncGraphicsToCompute", RenderStepType::kSyncGraphicsToCompute},
    {"SyncComputeToGraphics", RenderStepType::kSyncComputeToGraphics},
    {"SyncGraphicsToDMA", RenderStepType::kSyncGraphicsToDMA},
    {"SyncDMAToGraphics", RenderStepType::kSyncDMAToGraphics},
    {"SyncComputeToDMA", RenderStepType::kSyncComputeToDMA},
    {"SyncDMAToCompute", RenderStepType::kSyncDMAToCompute},
};

// Returns false without adding a step when the type is not in the table, so that parseStep can go
// on to test the remaining types.
bool parseSyncStep(const Foundation::String& p_Type, const Foundation::JsonValue& p_Step)
{
  for (const SyncStepType& syncType : kSyncStepTypes)
  {
    if (!(p_Type == syncType.text))
      continue;
    RenderStep step;
    step.operand = stepUint32(p_Step, "queueId");
    step.kind = syncType.type;
    ms_RenderSteps.push_back(step);
    return true;
  }
  return false;
}

void parseDmaClearStep(const Foundation::JsonValue& p_Step)
{
  RenderStep step;
  step.operand = stepUint32(p_Step, "clearValue");
  step.key = Foundation::Name(stepString(p_Step, "imageResourceName")).m_Hash;
  step.kind = RenderStepType::kDMAClear;
  ms_RenderSteps.push_back(step);
}

bool isStepFileBeingParsed(const Foundation::String& p_Path)
{
  for (const Foundation::String& path : g_IncludedStepFiles)
    if (path == p_Path)
      return true;
  return false;
}

void parseIncludeStep(const Foundation::JsonValue& p_Step)
{
  const Foundation::String path =
      Settings::ms_WorkingDirectory + "config/" + stepString(p_Step, "renderSteps") + ".render_steps.json";
  // A file that includes itself, directly or through others, would recurse without end.
  if (isStepFileBeingParsed(path))
  {
    Logging::logMessage(Logging::kError, "Render steps file '%s' is already being parsed (include cycle), skipping...",
                        path.c_str());
    return;
  }
  Foundation::JsonDocument document;
  Foundation::String failure;
  const Settings::Internal::JsonFileResult result = Settings::Internal::loadJsonFile(path.c_str(), false, document, &failure);
  if (result != Settings::Internal::JsonFileResult::kOk || !document.IsArray())
  {
    Logging::logMessage(Logging::kWarning, "Failed to load render steps from file '%s'...", path.c_str());
    noteConfigFault(result != Settings::Internal::JsonFileResult::kOk
                        ? failure
                        : Foundation::String("cannot use '") + path + "': it is not an array of render steps");
    return;
  }
  // The path stays listed only while its file is being parsed. The same file can therefore be
  // included twice in a row, and each include creates its own pass instances.
  g_IncludedStepFiles.push_back(path);
  // The nested call also initialises the passes of the included file before it returns, while
  // document, into which their pending entries point, is still alive.
  parseRenderSteps(document);
  g_IncludedStepFiles.pop_back();
}

void parseStep(const Foundation::String& p_Type, const Foundation::JsonValue& p_Step, StepArrayParse& p_Parse)
{
  // Any type containing "RenderPass" is taken as a pass, so this test comes before the exact names
  // and a new step type must not contain that text.
  if (strstr(p_Type.c_str(), "RenderPass") != nullptr)
    parseRenderPassStep(p_Type, p_Step, p_Parse);
  else if (p_Type == "Task")
    parseTaskStep(p_Step);
  else if (p_Type == "SwitchCamera")
    parseSwitchCameraStep(p_Step);
  else if (p_Type == "ImageMemoryBarrier")
    parseImageMemoryBarrierStep(p_Step);
  else if (parseSyncStep(p_Type, p_Step))
    return;
  else if (p_Type == "DMAClear")
    parseDmaClearStep(p_Step);
  else if (p_Type == "IncludeRenderSteps")
    parseIncludeStep(p_Step);
  else
    Logging::logMessage(Logging::kError, "Invalid render step type '%s' provided!", p_Type.c_str());
}
} // namespace

// An unknown name still yields a usable value, so the barrier step is added even when its layout
// text is misspelled.
MemoryBarrierImageLayout findMemoryBarrierImageLayout(const char* p_Text)
{
  static const Foundation::HashMap<uint32_t, uint8_t> kLayouts = []()
  {
    Foundation::HashMap<uint32_t, uint8_t> layouts;
    // The position of a text is cast to MemoryBarrierImageLayout below, so this order must match
    // the values of that enum. The map is built once, on the first call.
    const char* texts[] = {"Undefined", "ShaderReadOnly", "DepthStencilAttachment", "DepthStencilAttachmentReadOnly",
                           "ColorAttachment", "General"};
    for (uint8_t i = 0u; i < uint8_t(sizeof(texts) / sizeof(texts[0])); ++i)
      layouts.emplace(Foundation::Name(texts[i]).m_Hash, i);
    return layouts;
  }();
  const auto it = kLayouts.find(Foundation::Name(p_Text).m_Hash);
  if (it != kLayouts.end())
    return MemoryBarrierImageLayout(it->second);
  Logging::logMessage(Logging::kWarning, "Image layout '%s' not mapped / unknown, falling back to default layout...",
                      p_Text);
  return MemoryBarrierImageLayout::kUndefined;
}

// 0xFFFF means not found. The loop stops before that index, so a valid result can't be mistaken
// for it.
uint16_t findRenderPassType(uint32_t p_TypeNameHash)
{
  for (size_t i = 0u; i < ms_RenderPassTypeRegistry.size() && i < 0xFFFFu; ++i)
    if (ms_RenderPassTypeRegistry[i].name == p_TypeNameHash)
      return static_cast<uint16_t>(i);
  return 0xFFFFu;
}

// Returns the first match if several instances share type and name. The pointer leads into
// ms_RenderPassEntries and must not be kept across a parse, which may grow that list.
RenderPassEntry* findRenderPassInstance(const char* p_TypeName, const char* p_PassName)
{
  const uint32_t typeName = Foundation::Name(p_TypeName).m_Hash;
  const uint32_t passName = Foundation::Name(p_PassName).m_Hash;
  for (RenderPassEntry& instance : ms_RenderPassEntries)
    if (instance.typeIndex < ms_RenderPassTypeRegistry.size() && ms_RenderPassTypeRegistry[instance.typeIndex].name == typeName &&
        instance.name == passName)
      return &instance;
  return nullptr;
}

// Null means either that no such instance exists or that its type offers no flags. Otherwise the
// pointer gives direct write access to the flags of the instance.
uint8_t* findRenderPassFlags(const char* p_TypeName, const char* p_PassName)
{
  RenderPassEntry* instance = findRenderPassInstance(p_TypeName, p_PassName);
  if (instance == nullptr || instance->typeIndex >= ms_RenderPassTypeRegistry.size() ||
      ms_RenderPassTypeRegistry[instance->typeIndex].passFlags == nullptr)
    return nullptr;
  return &ms_RenderPassTypeRegistry[instance->typeIndex].passFlags(instance->ref);
}

// Gives one pointer per instance of the type, in creation order, and an empty list if the type is
// unknown, has no instances or offers no flags.
Foundation::Vector<uint8_t*> findRenderPassFlagsOfType(const char* p_TypeName)
{
  const uint32_t typeName = Foundation::Name(p_TypeName).m_Hash;
  Foundation::Vector<uint8_t*> flags;
  for (RenderPassEntry& instance : ms_RenderPassEntries)
    if (instance.typeIndex < ms_RenderPassTypeRegistry.size() && ms_RenderPassTypeRegistry[instance.typeIndex].name == typeName &&
        ms_RenderPassTypeRegistry[instance.typeIndex].passFlags != nullptr)
      flags.push_back(&ms_RenderPassTypeRegistry[instance.typeIndex].passFlags(instance.ref));
  return flags;
}

// Steps store the position of a task in ms_Tasks, so tasks are appended and must keep their place
// while steps refer to them.
void registerRenderStepTask(const char* p_Name, TaskFunction p_Function)
{
  ms_Tasks.push_back({Foundation::Name(p_Name).m_Hash, p_Function});
}

namespace
{
// Set by the outermost parse of a first start; included step files keep it.
bool g_StopAtMemoryFailure = false;
// Count of failed allocations when the outermost parse began. Included files compare against the
// same number, so a failure inside an include also stops the inits of the files around it.
uint32_t g_FailedAllocationsBeforeParse = 0u;
} // namespace

// Adds to whatever the global lists already hold. For the steps A, an include containing B, and C,
// the step order is A, B, C, but the init order is B, A, C, because the include finishes its own
// inits before the outer loop reaches C.
void parseRenderSteps(const Foundation::JsonValue& p_RenderSteps, bool p_StopAtMemoryFailure)
{
  // Only the call that switches the stop flag on may switch it off again. The destructor does so
  // on leaving the function, so a nested parse can't clear the flag for the parse around it.
  struct OutermostParse
  {
    explicit OutermostParse(bool p_Stop) : owner(p_Stop && !g_StopAtMemoryFailure)
    {
      if (!owner)
        return;
      g_StopAtMemoryFailure = true;
      g_FailedAllocationsBeforeParse = Vulkan::getFailedGpuMemoryAllocationCount();
    }
    ~OutermostParse()
    {
      if (owner)
        g_StopAtMemoryFailure = false;
    }
    bool owner;
  } outermost(p_StopAtMemoryFailure);
  Logging::ScopedIndent indent;
  Logging::logMessage(Logging::kInfo, "Parsing render steps from renderer config file:");
  // "Task" steps can name the renderer's own tasks from the first configuration on.
  registerBuiltInRenderStepTasks();
  StepArrayParse parse;
  parse.pendingInits.reserve(64u);
  if (p_RenderSteps.IsArray())
  {
    for (rapidjson::SizeType i = 0u; i < p_RenderSteps.Size(); ++i)
    {
      const Foundation::JsonValue& step = p_RenderSteps[i];
      parse.stepIndex = static_cast<uint16_t>(i);
      const Foundation::String type = stepString(step, "type");
      // Control entries are handled before the condition is tested. Were they skipped inside a
      // failing block, its "Else" and "EndIf" would be missed and the block would never close.
      if (handleControlStep(type, step, parse))
        continue;
      if (!innermostConditionHolds(parse.conditions))
        continue;
      parseStep(type, step, parse);
    }
  }
  Logging::logMessage(Logging::kInfo, "Initializing render passes...");
  for (const PendingPassInit& pending : parse.pendingInits)
  {
    // Compared before each init: with 2 failures at the start, an init that raises the count to 3
    // ends the loop at the next pass. A failure during creation or earlyInit stops it before the
    // first init. The remaining instances and their steps stay in the lists without having been
    // initialised.
    if (g_StopAtMemoryFailure && Vulkan::getFailedGpuMemoryAllocationCount() != g_FailedAllocationsBeforeParse)
    {
      Logging::logMessage(Logging::kError, "The GPU memory of a render pass could not be allocated: the passes after it "
                                           "are not initialised");
      break;
    }
    const RenderPassEntry& instance = ms_RenderPassEntries[pending.instanceIndex];
    const RenderPassTypeDescriptor& descriptor = ms_RenderPassTypeRegistry[instance.typeIndex];
    if (descriptor.init != nullptr)
      descriptor.init(instance.ref, pending.stepObject);
  }
  Logging::logMessage(Logging::kInfo, "Done!");
}

} // namespace Tessel::Renderer::System
