#include "TesselRendererShaderCompiler.h"

#include "TesselRendererBufferPoolManager.h"
#include "TesselRendererFoundationName.h"
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererSettings.h"
#include "TesselRendererShaderDebugPrint.h"
#include "TesselRendererShaderFiles.h"
#include "TesselRendererShaderIncluder.h"
#include "platform/TesselRendererPlatformPath.h"

#include <glslang/Public/ResourceLimits.h>
#include <glslang/Public/ShaderLang.h>
#include <glslang/SPIRV/GlslangToSpv.h>

#include <memory>
#include <string>

namespace Tessel::Renderer::Resources
{
namespace
{
constexpr const char* kDefinesMarker = "/* __PREPROCESSOR DEFINES__ */";
constexpr const char* kShaderSourceDirectory = "assets/shaders";
// Inside the data directory: the external directory of every include search.
constexpr const char* kIncludeDirectory = "assets/shaders/vulkan/";
constexpr const char* kResourceLimitsFile = "shader_compiler/resource_limits.glslang.conf";
constexpr size_t kFullPathCapacity = 256u;
// Every source is GLSL for Vulkan, whatever its file name says.
constexpr EShMessages kCompileMessages = EShMessages(EShMsgSpvRules | EShMsgVulkanRules);
constexpr int kDefaultVersion = 100;

TBuiltInResource g_ResourceLimits = {};

EShLanguage getStage(uint8_t p_GpuProgramType)
{
  switch (GpuProgramType(p_GpuProgramType))
  {
  case GpuProgramType::kVertex:
    return EShLangVertex;
  case GpuProgramType::kFragment:
    return EShLangFragment;
  case GpuProgramType::kGeometry:
    return EShLangGeometry;
  case GpuProgramType::kCompute:
    return EShLangCompute;
  default:
    TESSELR_ASSERT(false && "Failed to map GPU program type");
    return EShLangVertex;
  }
}

// glslang's logs are text, never a format; an empty log gives no line.
void logCompilerText(const char* p_Text)
{
  if (p_Text != nullptr && p_Text[0] != '\0')
    Logging::logMessage(Logging::kWarning, "%s", p_Text);
}

void logShaderLogs(glslang::TShader& p_Shader)
{
  logCompilerText(p_Shader.getInfoLog());
  logCompilerText(p_Shader.getInfoDebugLog());
}

// Every occurrence of the marker, searching again from the start after each replacement.
void insertDefines(Foundation::String& p_Source, const Foundation::String& p_Defines)
{
  const Foundation::String block = p_Defines + "#define TESSELR_VULKAN 1\n";
  const size_t markerLength = strlen(kDefinesMarker);
  for (size_t position = p_Source.find(kDefinesMarker); position != Foundation::String::npos;
       position = p_Source.find(kDefinesMarker))
  {
    Foundation::String replaced(p_Source.c_str(), position);
    replaced.append(block);
    replaced.append(p_Source.c_str() + position + markerLength);
    p_Source = std::move(replaced);
  }
}

// Absolute include directory; empty when it does not fit.
std::string getIncludeDirectory()
{
  const Foundation::String directory = Settings::ms_WorkingDirectory + kIncludeDirectory;
  char fullPath[kFullPathCapacity];
  if (!Platform::getFullPathName(directory.c_str(), fullPath, sizeof(fullPath)))
  {
    Logging::logMessage(Logging::kWarning, "Shader include directory '%s' cannot be resolved!", directory.c_str());
    return std::string();
  }
  return std::string(fullPath);
}

void replaceIncludedFileNames(Ref p_Ref, const Internal::Includer& p_Includer)
{
  Foundation::Vector<uint32_t>& included = SOA_RES(GpuProgram, includedFileNames, p_Ref);
  included.assign(p_Includer.m_IncludedFileNames.begin(), p_Includer.m_IncludedFileNames.end());
}

// The identity of one program inside a compile call.
struct ProgramIdentity
{
  Ref ref;
  uint64_t cacheKey;
  uint32_t baseNameHash;
};

// Everything the preprocessor's output depends on besides the included files: the text, the
// stage, the options and the directory the includes are searched in, named inside the data
// directory so that the data directory may move without outdating the record.
uint64_t computeDirectHash(const Foundation::String& p_Source, EShLanguage p_Stage)
{
  const int32_t options[] = {int32_t(p_Stage), kDefaultVersion, int32_t(ECoreProfile), int32_t(kCompileMessages)};
  uint64_t hash = Internal::hash64(options, sizeof(options));
  hash = Internal::hash64(kIncludeDirectory, strlen(kIncludeDirectory) + 1u, hash);
  return Internal::hash64(p_Source.c_str(), p_Source.size(), hash);
}

// Preprocesses, parses, links and generates; every failure ends with the disk cache. A program
// whose text and included files are those its cache entry was made from skips the preprocessor.
void compileSource(const ProgramIdentity& p_Program, Foundation::String& p_Source, Internal::Includer& p_Includer)
{
  const Ref ref = p_Program.ref;
  const EShLanguage stage = getStage(SOA_RES(GpuProgram, descGpuProgramType, ref));
  const Internal::DirectCacheRecord direct = {computeDirectHash(p_Source, stage), &p_Includer.m_Probes};
  bool cacheFileRefused = false;
  Foundation::Vector<uint32_t> recordedNames;
  if (Internal::shaderCacheDirectMatches(p_Program.cacheKey, direct.sourceHash, recordedNames))
  {
    Internal::loadShaderCacheFile(ref, p_Program.cacheKey, p_Program.baseNameHash);
    if (!SOA_RES(GpuProgram, spirv, ref).empty())
    {
      SOA_RES(GpuProgram, includedFileNames, ref) = std::move(recordedNames);
      // The in-memory record was made before the names were set.
      Internal::rememberSpirvCacheEntry(p_Program.cacheKey, p_Program.baseNameHash, ref);
      return;
    }
    // The index check below would offer the same refused file again.
    cacheFileRefused = true;
  }

  const char* sourceText = p_Source.c_str();
  auto shader = std::make_unique<glslang::TShader>(stage);
  shader->setStrings(&sourceText, 1);
  p_Includer.clearRecords();
  std::string preprocessed;
  if (!shader->preprocess(&g_ResourceLimits, kDefaultVersion, ECoreProfile, false, false, kCompileMessages, &preprocessed,
                          p_Includer))
  {
    Logging::logMessage(Logging::kWarning, "Preprocessing of GPU program failed, trying to load from cache...");
    logShaderLogs(*shader);
    Internal::loadShaderCacheFile(ref, p_Program.cacheKey, p_Program.baseNameHash);
    return;
  }

  const uint32_t sourceHash = Internal::djb2(preprocessed.data(), preprocessed.size());
  replaceIncludedFileNames(ref, p_Includer);
  if (!cacheFileRefused && Internal::shaderCacheIndexMatches(p_Program.cacheKey, sourceHash))
  {
    Internal::loadShaderCacheFile(ref, p_Program.cacheKey, p_Program.baseNameHash);
    if (!SOA_RES(GpuProgram, spirv, ref).empty())
    {
      // Same preprocessed text from changed files (a comment, say): the next restart checks the
      // files as they are now.
      Internal::updateShaderCacheDirectRecord(ref, p_Program.cacheKey, direct);
      return;
    }
  }

  const Foundation::String defines = SOA_RES(GpuProgram, descPreprocessorDefines, ref) + "#define TESSELR_VULKAN 1\n";
  Logging::logMessage(Logging::kInfo, "Compiling GPU program for shader file '%s' with preprocessor #defines '%s'...",
                      SOA_RES(GpuProgram, descFileName, ref).c_str(), defines.c_str());

  // The preprocessed text has no include directives left.
  const char* preprocessedText = preprocessed.c_str();
  shader = std::make_unique<glslang::TShader>(stage);
  shader->setStrings(&preprocessedText, 1);
  glslang::TShader::ForbidIncluder forbidIncluder;
  if (!shader->parse(&g_ResourceLimits, kDefaultVersion, ECoreProfile, false, false, kCompileMessages, forbidIncluder))
  {
    Logging::logMessage(Logging::kWarning, "Parsing of GPU program failed, trying to load from cache...");
    logShaderLogs(*shader);
    Internal::loadShaderCacheFile(ref, p_Program.cacheKey, p_Program.baseNameHash);
    return;
  }

  glslang::TProgram program;
  program.addShader(shader.get());
  if (!program.link(kCompileMessages))
  {
    Logging::logMessage(Logging::kWarning, "Linking of GPU program failed...");
    logShaderLogs(*shader);
    Internal::loadShaderCacheFile(ref, p_Program.cacheKey, p_Program.baseNameHash);
    return;
  }
  logShaderLogs(*shader);
  std::vector<uint32_t>& spirv = SOA_RES(GpuProgram, spirv, ref);
  glslang::GlslangToSpv(*program.getIntermediate(stage), spirv);
  Internal::writeShaderCache(ref, p_Program.cacheKey, p_Program.baseNameHash, sourceHash, &direct);
}

void compileProgram(Ref p_Ref, Internal::Includer& p_Includer)
{
  std::vector<uint32_t>().swap(SOA_RES(GpuProgram, spirv, p_Ref));
  const Foundation::String& fileName = SOA_RES(GpuProgram, descFileName, p_Ref);
  const Foundation::String baseName = Internal::getBaseName(fileName);
  const ProgramIdentity program = {p_Ref, GpuProgram::computeCacheKey(p_Ref), Foundation::Name(baseName.c_str()).m_Hash};

  if (const SpirvCacheEntry* entry = Internal::findSpirvCacheEntry(program.cacheKey))
  {
    SOA_RES(GpuProgram, spirv, p_Ref) = entry->spirv;
    SOA_RES(GpuProgram, includedFileNames, p_Ref) = entry->includedFileNames;
    return;
  }

  const Foundation::String path = Settings::ms_WorkingDirectory + kShaderSourceDirectory + "/" + fileName;
  Foundation::Vector<char> text;
  if (!ShaderFiles::readText(path.c_str(), text))
  {
    Logging::logMessage(Logging::kWarning, "Shader for GPU program '%s' not found, trying to load from cache...",
                        fileName.c_str());
    Internal::loadShaderCacheFile(p_Ref, program.cacheKey, program.baseNameHash);
    return;
  }
  // The text ends at the first zero byte.
  Foundation::String source(text.data());
  insertDefines(source, SOA_RES(GpuProgram, descPreprocessorDefines, p_Ref));
  // The buffer pools' debug buffer is the one every command binds: while it exists, prints
  // have somewhere to go.
  if (BufferPoolManager::ms_DebugBuffer.isValid())
    GpuProgram::_transformForDebugPrinting(source, fileName,
                                           DebugPrint::kFirstBinding + SOA_RES(GpuProgram, descGpuProgramType, p_Ref));
  compileSource(program, source, p_Includer);
}
} // namespace

namespace Internal
{
bool initializeShaderCompiler()
{
  g_ResourceLimits = *GetDefaultResources();
  const Foundation::String path = Settings::ms_WorkingDirectory + kResourceLimitsFile;
  Foundation::Vector<char> text;
  if (ShaderFiles::readText(path.c_str(), text))
    DecodeResourceLimits(&g_ResourceLimits, text.data());
  else
    Logging::logMessage(Logging::kWarning, "Failed to find GLSLang resource limits config file '%s', using defaults...",
                        path.c_str());
  return glslang::InitializeProcess();
}
} // namespace Internal

void GpuProgram::compile(RefList& p_Refs)
{
  Internal::Includer includer;
  const std::string includeDirectory = getIncludeDirectory();
  if (!includeDirectory.empty())
    includer.pushExternalLocalDirectory(includeDirectory);
  for (const Ref ref : p_Refs)
  {
    if (!checkRef(ref))
      continue;
    compileProgram(ref, includer);
  }
}
} // namespace Tessel::Renderer::Resources
