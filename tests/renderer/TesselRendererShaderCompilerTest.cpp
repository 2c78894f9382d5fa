/*
 * Compiles real shader sources in a temporary workspace and uses the log to tell where the code
 * came from: the in-memory cache, the cache file or the compiler. A typical test compiles once,
 * keeps a copy of the code, changes a file, restarts the workspace, clears the log and recompiles.
 * The restart has to come before the recompile, since the in-memory cache would otherwise answer
 * without looking at the files. The last test calls the includer directly, without a program.
 */
#include "TesselRendererResourcesGpuProgram.h"
#include "TesselRendererShaderIncluder.h"
#include "renderer/fixtures/render8/TesselRendererShaderWorkspace.h"
#include "support/TesselRendererLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Tessel::Renderer;
using Resources::GpuProgram;
using Resources::GpuProgramType;
using Resources::Ref;
using Testing::LogCapture;
using Testing::ShaderWorkspace;

namespace
{
// The first word of every SPIR-V module; seeing it shows that real code came out and not just some
// words.
constexpr uint32_t kSpirvMagic = 0x07230203u;

class ShaderCompilerTest : public ::testing::Test
{
protected:
  // Returns a copy, so code saved before a recompile stays as it was when the program's own words
  // are cleared.
  std::vector<uint32_t> spirvOf(Ref p_Ref) const { return SOA_RES(GpuProgram, spirv, p_Ref); }
  // Sorted by hash value, so the order in which the includes were recorded does not matter.
  // Compare it only with the result of hashes(), which sorts the same way.
  std::vector<uint32_t> includesOf(Ref p_Ref) const
  {
    const auto& included = SOA_RES(GpuProgram, includedFileNames, p_Ref);
    std::vector<uint32_t> sorted(included.begin(), included.end());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
  }
  static std::vector<uint32_t> hashes(std::initializer_list<const char*> p_Names)
  {
    std::vector<uint32_t> result;
    for (const char* name : p_Names)
      result.push_back(Foundation::Name(name).m_Hash);
    std::sort(result.begin(), result.end());
    return result;
  }
  // Recompiles as createInternalResources does: the program has no code left.
  void recompile(Ref p_Ref)
  {
    // Words left from the last compilation would pass for a new result, even if compile brought
    // none.
    SOA_RES(GpuProgram, spirv, p_Ref).clear();
    m_Workspace.compile(p_Ref);
  }

  LogCapture m_Log;
  ShaderWorkspace m_Workspace;
};

// Starts each source written by these tests. GLSL wants #version ahead of everything else, and
// glslang accepts #include only with this extension switched on, so a body is always appended
// after it.
const char* kComputeHeader = "#version 450\n#extension GL_GOOGLE_include_directive : require\n";
} // namespace

TEST_F(ShaderCompilerTest, CompiledProgramIsCachedInMemoryAndOnDisk)
{
  const Ref ref = m_Workspace.makeProgram("Counter", "counter.comp.glsl", GpuProgramType::kCompute, "#define VALUE 21\n");
  m_Workspace.compile(ref);
  const std::vector<uint32_t> compiled = spirvOf(ref);
  ASSERT_FALSE(compiled.empty());
  EXPECT_EQ(compiled[0], kSpirvMagic);
  EXPECT_EQ(includesOf(ref), hashes({"counter_common.glsl"}));
  // The program's own defines come first and TESSELR_VULKAN is added behind them, each on a line
  // of its own.
  EXPECT_EQ(m_Log.count("Compiling GPU program for shader file 'counter.comp.glsl' with preprocessor #defines "
                        "'#define VALUE 21\n#define TESSELR_VULKAN 1\n'...",
                        Logging::kInfo),
            1u);
  EXPECT_TRUE(std::filesystem::exists(m_Workspace.path("media/shaders/vulkan/shader_cache.json")));

  // Same run: the in-memory cache answers without a file access or a line.
  m_Log.clear();
  // Emptied so that the check below proves that the in-memory cache gives back the include names
  // along with the code.
  SOA_RES(GpuProgram, includedFileNames, ref).clear();
  recompile(ref);
  EXPECT_EQ(spirvOf(ref), compiled);
  EXPECT_EQ(includesOf(ref), hashes({"counter_common.glsl"}));
  EXPECT_TRUE(m_Log.lines().empty());

  // Next run, unchanged source and includes: the cache file, without preprocessing or compiling.
  m_Workspace.restart();
  m_Log.clear();
  recompile(ref);
  EXPECT_EQ(spirvOf(ref), compiled);
  EXPECT_EQ(m_Log.count("Compiling GPU program"), 0u);

  // Next run, source gone: the last code that compiled.
  std::filesystem::remove(m_Workspace.path("assets/shaders/counter.comp.glsl"));
  // Without a restart the in-memory cache would answer and nobody would notice that the source is
  // gone.
  m_Workspace.restart();
  m_Log.clear();
  recompile(ref);
  EXPECT_EQ(spirvOf(ref), compiled);
  EXPECT_EQ(m_Log.count("Shader for GPU program 'counter.comp.glsl' not found, trying to load from cache...",
                        Logging::kWarning),
            1u);
}

TEST_F(ShaderCompilerTest, DefineSetsOfOneSourceGetTheirOwnCode)
{
  const Ref small = m_Workspace.makeProgram("Small", "counter.comp.glsl", GpuProgramType::kCompute, "#define VALUE 1\n");
  const Ref large = m_Workspace.makeProgram("Large", "counter.comp.glsl", GpuProgramType::kCompute, "#define VALUE 1000\n");
  // Both programs go through one compile call. They share the source file but not the define set,
  // so they have different keys and neither may receive the other's code.
  Resources::RefList refs = {small, large};
  GpuProgram::compile(refs);
  ASSERT_FALSE(spirvOf(small).empty());
  ASSERT_FALSE(spirvOf(large).empty());
  EXPECT_NE(spirvOf(small), spirvOf(large));
}

TEST_F(ShaderCompilerTest, BrokenSourceFallsBackToTheLastCodeThatCompiled)
{
  m_Workspace.writeFile("assets/shaders/edited.comp.glsl",
                        std::string(kComputeHeader) + "layout(local_size_x = 1) in;\nvoid main()\n{\n}\n");
  const Ref ref = m_Workspace.makeProgram("Edited", "edited.comp.glsl", GpuProgramType::kCompute);
  m_Workspace.compile(ref);
  const std::vector<uint32_t> good = spirvOf(ref);
  ASSERT_FALSE(good.empty());

  // A syntax error the preprocessor does not see.
  m_Workspace.writeFile("assets/shaders/edited.comp.glsl",
                        std::string(kComputeHeader) + "layout(local_size_x = 1) in;\nvoid main()\n{\n  uint a = 1u\n}\n");
  // Makes the next compilation read the edited source; in the same run the in-memory cache would
  // still return the good code.
  m_Workspace.restart();
  m_Log.clear();
  recompile(ref);
  // The key is built from file name, entry point and defines, not from the source text, so the
  // edited program still finds the code of its working version.
  EXPECT_EQ(spirvOf(ref), good);
  EXPECT_EQ(m_Log.count("Parsing of GPU program failed, trying to load from cache...", Logging::kWarning), 1u);
  // At least one, because the compiler may report a single mistake in several lines.
  EXPECT_GE(m_Log.count("ERROR"), 1u);

  // Without earlier code there is nothing to fall back to.
  const Ref broken = m_Workspace.makeProgram("Broken", "broken.comp.glsl", GpuProgramType::kCompute);
  m_Log.clear();
  m_Workspace.compile(broken);
  EXPECT_TRUE(spirvOf(broken).empty());
  EXPECT_EQ(m_Log.count("Parsing of GPU program failed"), 1u);
  // The fallback is tried here too, but no cache file was ever written for this key, so it ends
  // with this one line.
  EXPECT_EQ(m_Log.count("not found!"), 1u);
}

TEST_F(ShaderCompilerTest, DefinesReplaceEveryMarkerAndOnlyMarkers)
{
  struct Case
  {
    const char* label;
    const char* body;
  };
  // Each source fails to compile unless the defines arrived exactly where the markers are.
  const Case cases[] = {
      {"marker twice", "/* __PREPROCESSOR DEFINES__ */\n#undef A\n#undef TESSELR_VULKAN\n/* __PREPROCESSOR DEFINES__ */\n"
                       "#if !defined(A) || !defined(TESSELR_VULKAN)\n#error defines missing\n#endif\n"},
      {"no marker", "#ifdef TESSELR_VULKAN\n#error defines without marker\n#endif\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    m_Workspace.writeFile("assets/shaders/defines.comp.glsl", std::string(kComputeHeader) + c.body +
                                                                  "layout(local_size_x = 1) in;\nvoid main()\n{\n}\n");
    // Both cases use the same file name and defines, hence the same key; without a restart the
    // second would get the first one's code from memory.
    m_Workspace.restart();
    const Ref ref = m_Workspace.makeProgram(c.label, "defines.comp.glsl", GpuProgramType::kCompute, "#define A 1\n");
    m_Workspace.compile(ref);
    EXPECT_FALSE(spirvOf(ref).empty());
  }
}

TEST_F(ShaderCompilerTest, HlslNamedSourceIsCompiledAsGlsl)
{
  // The text is GLSL: an HLSL front end would stop at the #version line, so code comes out only if
  // the file extension does not choose the language.
  m_Workspace.writeFile("assets/shaders/tonemap.comp.hlsl",
                        std::string(kComputeHeader) + "layout(local_size_x = 4) in;\nvoid main()\n{\n}\n");
  const Ref ref = m_Workspace.makeProgram("Hlsl", "tonemap.comp.hlsl", GpuProgramType::kCompute);
  m_Workspace.compile(ref);
  EXPECT_FALSE(spirvOf(ref).empty());
}

TEST_F(ShaderCompilerTest, IncludesAreFoundAndRecordedByBaseName)
{
  m_Workspace.writeFile("assets/shaders/vulkan/lighting/common.glsl", "#include \"detail.glsl\"\n");
  // Searched first next to the file that includes it.
  m_Workspace.writeFile("assets/shaders/vulkan/lighting/detail.glsl", "#define DETAIL 1\n");
  // Same name, other value: a search that began in the include directory would find this one, and
  // the backslash case would end in its #error.
  m_Workspace.writeFile("assets/shaders/vulkan/detail.glsl", "#define DETAIL 2\n");
  m_Workspace.writeFile("assets/shaders/vulkan/other/common.glsl", "#define OTHER_COMMON 1\n");

  // Each case has a source of its own: a failed one would otherwise get an earlier case's code
  // from the shader cache.
  struct Case
  {
    const char* fileName;
    const char* includes;
    bool compiles;
    // Compared only where the case compiles; for the others the log line is checked instead.
    std::vector<uint32_t> recorded;
  };
  // The backslash case needs the separator treated as a slash. In the second case two files named
  // common.glsl are read from different directories, but with detail.glsl they make two recorded
  // names, not three, because only base names are kept.
  const Case cases[] = {
      {"backslash.comp.glsl", "#include \"lighting\\common.glsl\"\n#if DETAIL != 1\n#error wrong detail\n#endif\n", true,
       hashes({"common.glsl", "detail.glsl"})},
      {"twice.comp.glsl", "#include \"lighting/common.glsl\"\n#include \"other/common.glsl\"\n", true,
       hashes({"common.glsl", "detail.glsl"})},
      {"angle.comp.glsl", "#include <common.glsl>\n", false, hashes({"common.glsl"})},
      {"missing.comp.glsl", "#include \"missing.glsl\"\n", false, hashes({"missing.glsl"})},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.fileName);
    m_Workspace.writeFile((std::string("assets/shaders/") + c.fileName).c_str(),
                          std::string(kComputeHeader) + c.includes + "layout(local_size_x = 1) in;\nvoid main()\n{\n}\n");
    const Ref ref = m_Workspace.makeProgram(c.fileName, c.fileName, GpuProgramType::kCompute);
    m_Workspace.compile(ref);
    EXPECT_EQ(!spirvOf(ref).empty(), c.compiles);
    if (c.compiles)
      EXPECT_EQ(includesOf(ref), c.recorded);
    else
      EXPECT_EQ(m_Log.count("Preprocessing of GPU program failed, trying to load from cache..."), 1u);
    // Each failing case expects exactly one line, so the lines of this case must not reach the
    // next.
    m_Log.clear();
  }

  // One compile call shares the includer; a program without includes records none.
  m_Workspace.writeFile("assets/shaders/plain.comp.glsl",
                        std::string(kComputeHeader) + "layout(local_size_x = 1) in;\nvoid main()\n{\n}\n");
  m_Workspace.writeFile("assets/shaders/includes.comp.glsl",
                        std::string(kComputeHeader) +
                            "#include \"lighting/common.glsl\"\nlayout(local_size_x = 1) in;\nvoid main()\n{\n}\n");
  m_Workspace.restart();
  const Ref including = m_Workspace.makeProgram("Including", "includes.comp.glsl", GpuProgramType::kCompute);
  const Ref plain = m_Workspace.makeProgram("Plain", "plain.comp.glsl", GpuProgramType::kCompute);
  // The order matters: the program with includes goes first, so names left over in the shared
  // includer would show up in the plain one.
  Resources::RefList refs = {including, plain};
  GpuProgram::compile(refs);
  EXPECT_EQ(includesOf(including), hashes({"common.glsl", "detail.glsl"}));
  EXPECT_TRUE(includesOf(plain).empty());
}

// A restart checks the files the last preprocessing read instead of preprocessing again; any
// change among them, a file appearing where the search looked first included, brings the
// preprocessor back, and a changed text compiles again.
TEST_F(ShaderCompilerTest, RestartRecompilesOnlyWhenAnIncludedFileChanges)
{
  m_Workspace.writeFile("assets/shaders/vulkan/direct/common.glsl", "#include \"value.glsl\"\n");
  m_Workspace.writeFile("assets/shaders/vulkan/value.glsl", "#define VALUE 1u\n");
  m_Workspace.writeFile("assets/shaders/direct.comp.glsl",
                        std::string(kComputeHeader) +
                            "#include \"direct/common.glsl\"\nlayout(local_size_x = 1) in;\n"
                            "layout(std430, binding = 0) buffer Result { uint value; };\nvoid main()\n{\n  value = VALUE;\n}\n");
  const Ref ref = m_Workspace.makeProgram("Direct", "direct.comp.glsl", GpuProgramType::kCompute);
  m_Workspace.compile(ref);
  std::vector<uint32_t> previous = spirvOf(ref);
  ASSERT_FALSE(previous.empty());

  struct Case
  {
    const char* label;
    const char* file; // null: nothing changes
    const char* text;
    bool compiles;
  };
  // The cases build on each other's files and must run in this order. VALUE goes from 1 to 2,
  // stays 2 through the comment edit, becomes 3 through the shadowing file and falls back to 2
  // when that file is removed. The last step compiles again although code for 2 existed before,
  // because the key has one cache file and it now holds the code for 3.
  const Case cases[] = {
      {"unchanged", nullptr, nullptr, false},
      {"include edited", "assets/shaders/vulkan/value.glsl", "#define VALUE 2u\n", true},
      {"include edited in a comment only", "assets/shaders/vulkan/value.glsl", "#define VALUE 2u // two\n", false},
      {"unchanged after the comment", nullptr, nullptr, false},
      // Searched before the external directory, next to the file that includes it.
      {"include shadowed", "assets/shaders/vulkan/direct/value.glsl", "#define VALUE 3u\n", true},
      {"include removed", "assets/shaders/vulkan/direct/value.glsl", nullptr, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.label);
    // A file with a text is written, a file without one is removed, and no file means that the
    // case only restarts.
    if (c.file != nullptr && c.text != nullptr)
      m_Workspace.writeFile(c.file, c.text);
    else if (c.file != nullptr)
      std::filesystem::remove(m_Workspace.path(c.file));
    m_Workspace.restart();
    m_Log.clear();
    // Emptied so that the names checked below must come from this round, also when nothing is
    // compiled.
    SOA_RES(GpuProgram, includedFileNames, ref).clear();
    recompile(ref);
    ASSERT_FALSE(spirvOf(ref).empty());
    EXPECT_EQ(m_Log.count("Compiling GPU program"), c.compiles ? 1u : 0u);
    EXPECT_EQ(spirvOf(ref) != previous, c.compiles);
    EXPECT_EQ(includesOf(ref), hashes({"common.glsl", "value.glsl"}));
    EXPECT_EQ(m_Log.count("Shader cache file"), 0u);
    // The next case compares with this one, not with the first compilation: after the removal, 2
    // is measured against 3.
    previous = spirvOf(ref);
  }

  // The comment-only edit rewrote the record, so the records name the file's current contents.
  const std::string value = "#define VALUE 2u // two\n";
  const std::string records = Testing::readTextFile(m_Workspace.path("media/shaders/vulkan/shader_cache_direct.json"));
  // Later cases touched only direct/value.glsl, so vulkan/value.glsl still has the comment. Its
  // hash over the exact bytes, written in decimal, must appear in the records.
  EXPECT_NE(records.find(std::to_string(Resources::Internal::hash64(value.data(), value.size()))), std::string::npos);
}

// A cache file refused on the direct check is refused once: the program compiles without offering
// the same file again.
TEST_F(ShaderCompilerTest, CacheFileRefusedOnRestartIsReportedOnce)
{
  m_Workspace.writeFile("assets/shaders/refused.comp.glsl",
                        std::string(kComputeHeader) + "layout(local_size_x = 1) in;\nvoid main()\n{\n}\n");
  const Ref ref = m_Workspace.makeProgram("Refused", "refused.comp.glsl", GpuProgramType::kCompute);
  m_Workspace.compile(ref);
  const std::vector<uint32_t> compiled = spirvOf(ref);
  ASSERT_FALSE(compiled.empty());
  const std::string cacheFile =
      Resources::Internal::getShaderCacheFilePath(Resources::Internal::getShaderCacheEntryName(GpuProgram::computeCacheKey(ref)))
          .c_str();
  // Four more bytes change the checksum, while source and includes stay as they were; the restart
  // therefore takes the direct way to the cache file and is refused there.
  std::ofstream(cacheFile, std::ios::binary | std::ios::app) << "abcd";
  m_Workspace.restart();
  m_Log.clear();
  recompile(ref);
  // The code comes from a new compilation, which has to yield the same words for the same source.
  EXPECT_EQ(spirvOf(ref), compiled);
  EXPECT_EQ(m_Log.count("is not matching!", Logging::kWarning), 1u);
  EXPECT_EQ(m_Log.count("Compiling GPU program"), 1u);
}

TEST_F(ShaderCompilerTest, IncluderRecordsEveryNameAskedForEvenWhenNotFound)
{
  m_Workspace.writeFile("assets/shaders/vulkan/lighting/common.glsl", "// common\n");
  Resources::Internal::Includer includer;
  // The only directory to search, since the calls below pass an empty name for the including file.
  includer.pushExternalLocalDirectory(m_Workspace.path("assets/shaders/vulkan").string());

  using IncludeResult = glslang::TShader::Includer::IncludeResult;
  IncludeResult* found = includer.includeLocal("lighting\\common.glsl", "", 1u);
  ASSERT_NE(found, nullptr);
  // Built with the length, because the header data need not end with a zero.
  EXPECT_EQ(std::string(found->headerData, found->headerLength), "// common\n");
  // The includer handed out the result, so it has to go back to it; the pointer must not be used
  // after this.
  includer.releaseInclude(found);
  EXPECT_EQ(includer.includeLocal("missing.glsl", "", 1u), nullptr);
  EXPECT_EQ(includer.includeSystem("system/common.glsl", "", 1u), nullptr);

  std::vector<uint32_t> recorded(includer.m_IncludedFileNames.begin(), includer.m_IncludedFileNames.end());
  std::sort(recorded.begin(), recorded.end());
  // The name with a backslash is recorded as its base name, common.glsl, and missing.glsl is
  // recorded although the call returned null.
  EXPECT_EQ(recorded, hashes({"common.glsl", "missing.glsl"}));
}
