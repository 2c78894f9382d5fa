/*
 * Builds the set of GPU programs described by a JSON config file and tears that set down again.
 * Loading parses the file first, then destroys the previous set, turns each usable entry of
 * "gpuPrograms" into a resource with its type and preprocessor defines, and creates the internal
 * resources of the whole set in one call. The list ms_LoadedGpuPrograms ties the two halves
 * together: an entry joins it once its fields are filled, and destruction walks it and leaves it
 * empty.
 */
#include "TesselRendererResourcesGpuProgram.h"

#include "TesselRendererFoundationJsonParse.h"
#include "TesselRendererFoundationJSONHelper.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderFiles.h"


#include <cinttypes>
#include <cstdio>

namespace Tessel::Renderer::Resources
{
namespace
{
struct ProgramTypeMarker
{
  const char* marker;
  GpuProgramType type;
};
// First match wins: a name holding ".vert." and ".frag." is a fragment program.
constexpr ProgramTypeMarker kProgramTypeMarkers[] = {
    {".frag.", GpuProgramType::kFragment},
    {".vert.", GpuProgramType::kVertex},
    {".comp.", GpuProgramType::kCompute},
};

// The marker may stand anywhere in the name, dots included: "sky.comp.hlsl" gives a compute
// program, while "comp.hlsl" matches nothing and falls back to vertex with a warning.
GpuProgramType deduceProgramType(const Foundation::String& p_FileName)
{
  for (const ProgramTypeMarker& entry : kProgramTypeMarkers)
    if (p_FileName.contains(entry.marker))
      return entry.type;
  Logging::logMessage(Logging::kWarning, "Failed to deduce GPU program type from file name '%s'...", p_FileName.c_str());
  return GpuProgramType::kVertex;
}

// Feature names of the program come first, each defined as 1, then the global shader features with
// their numeric values. A feature "FOG" becomes "#define FOG 1", and a setting of value 4 ends its
// line in " 4".
Foundation::String buildDefines(const Foundation::JsonValue& p_Program)
{
  Foundation::String defines;
  if (p_Program.HasMember("featureNames") && p_Program["featureNames"].IsArray())
  {
    for (const Foundation::JsonValue& feature : p_Program["featureNames"].GetArray())
    {
      // An entry that is not a string is dropped without a message; the remaining names still
      // count.
      if (!feature.IsString())
        continue;
      defines.append("#define ");
      defines.append(feature.GetString());
      defines.append(" 1\n");
    }
  }
  for (const Settings::ShaderFeature& feature : Settings::getShaderFeatures())
  {
    // Sixteen bytes hold the longest case: a space, ten digits for 4294967295, the newline and the
    // terminator make 13.
    char value[16];
    snprintf(value, sizeof(value), " %" PRIu32 "\n", feature.value);
    defines.append("#define ");
    defines.append(feature.name);
    defines.append(value);
  }
  return defines;
}

// An entry without a string "name" and "fileName" is skipped with a message.
void createConfiguredProgram(const Foundation::JsonValue& p_Program)
{
  const bool named = p_Program.IsObject() && p_Program.HasMember("name") && p_Program["name"].IsString();
  if (!named || !p_Program.HasMember("fileName") || !p_Program["fileName"].IsString())
  {
    Logging::logMessage(Logging::kWarning, "Skipping GPU program entry without \"name\" or \"fileName\"...");
    return;
  }
  // An invalid ref ends this entry before any field is written, so it never reaches the list.
  const Ref ref = GpuProgram::createResource(Foundation::Name(p_Program["name"].GetString()));
  if (!ref.isValid())
    return;
  SOA_RES(GpuProgram, descEntryPoint, ref) = "main";
  SOA_RES(GpuProgram, descFileName, ref) = p_Program["fileName"].GetString();
  // The type is deduced from the stored file name, so descFileName has to be set before this line.
  SOA_RES(GpuProgram, descGpuProgramType, ref) = uint8_t(deduceProgramType(SOA_RES(GpuProgram, descFileName, ref)));
  SOA_RES(GpuProgram, descPreprocessorDefines, ref) = buildDefines(p_Program);
  // A pool slot keeps the code of the program that held it last: this one's comes from its own shader.
  std::vector<uint32_t>().swap(SOA_RES(GpuProgram, spirv, ref));
  GpuProgram::ms_LoadedGpuPrograms.push_back(ref);
}
} // namespace

// False has two meanings for the state left behind. If the file cannot be read or parsed, the
// previous programs stay loaded; if a program ends up without a module, the old set is already
// gone and the new one remains listed. p_Failure may be null and is written only on failure,
// naming the first program without code.
bool GpuProgram::loadGpuProgramConfig(const Foundation::String& p_FileName, Foundation::String* p_Failure)
{
  const Foundation::String path = Settings::ms_WorkingDirectory + "config/" + p_FileName;
  Foundation::Vector<char> text;
  Foundation::JsonDocument document;
  bool loaded = ShaderFiles::readText(path.c_str(), text);
  Foundation::String failure = "the file is missing or cannot be read";
  if (loaded)
  {
    Foundation::JsonParse::Refusal refusal;
    // The last element of the text buffer is left out of the length given to the parser.
    if (!Foundation::JsonParse::parseFileText(path.c_str(), text.data(), text.size() - 1u, document,
                                              Foundation::JsonParse::Comments::kAllowed, &refusal))
    {
      failure = Foundation::String("it is not valid JSON (") + refusal.reason + ")";
      loaded = false;
    }
  }
  if (!loaded)
  {
    Logging::logMessage(Logging::kWarning, "Failed to load GPU program config file '%s'!", p_FileName.c_str());
    if (p_Failure != nullptr)
      *p_Failure = "cannot read '" + path + "': " + failure;
    return false;
  }

  // The previous set goes only once the new file has been read.
  destroyConfigGpuPrograms();
  // A document without "gpuPrograms", or with one that is no array, still succeeds and leaves an
  // empty set.
  if (document.IsObject() && document.HasMember("gpuPrograms"))
  {
    const Foundation::JsonValue& programs = document["gpuPrograms"];
    if (programs.IsArray())
    {
      for (const Foundation::JsonValue& program : programs.GetArray())
        createConfiguredProgram(program);
    }
    else
      Logging::logMessage(Logging::kWarning, "\"gpuPrograms\" of '%s' is not an array!", path.c_str());
  }
  createInternalResources(ms_LoadedGpuPrograms);
  // Neither the source nor the shader cache gave a module: every pass using it would be broken.
  for (const Ref ref : ms_LoadedGpuPrograms)
  {
    if (areInternalResourcesCreated(ref))
      continue;
    if (p_Failure != nullptr)
      *p_Failure = "the GPU program '" + Foundation::String(Foundation::Name(SOA_RES(GpuProgram, name, ref)).c_str()) +
                   "' of '" + path + "' has no code: its shader '" + SOA_RES(GpuProgram, descFileName, ref) +
                   "' does not compile and is not in the shader cache";
    return false;
  }
  return true;
}

void GpuProgram::destroyConfigGpuPrograms()
{
  // A program whose shader never compiled has nothing to destroy.
  RefList created;
  // Filtered up front, because the check must see the programs before their internal resources are
  // destroyed.
  for (const Ref ref : ms_LoadedGpuPrograms)
    if (areInternalResourcesCreated(ref))
      created.push_back(ref);
  destroyInternalResources(created);
  for (const Ref ref : ms_LoadedGpuPrograms)
  {
    std::vector<uint32_t>().swap(SOA(spirv, ref));
    SOA(includedFileNames, ref).clear();
  }
  // The slots are released last, since the loops above still reach their fields through the refs.
  for (const Ref ref : ms_LoadedGpuPrograms)
    destroyResource(ref);
  Foundation::Vector<Ref>().swap(ms_LoadedGpuPrograms);
}
} // namespace Tessel::Renderer::Resources
