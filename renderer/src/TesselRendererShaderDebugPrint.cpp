/*
 * Turns printf statements in GLSL text into stores to a storage buffer, before the text reaches
 * glslang. It works by text substitution: the buffer's declaration goes in first, comments are cut
 * next, and then a well-formed printf becomes a braced block that reserves words with one
 * atomicAdd and writes tagged characters and values. Word 0 of the buffer is the running counter,
 * and the words after it form a ring. The compile step runs this before includes are resolved, so
 * a printf in an included file is not expanded.
 */
#include "TesselRendererShaderDebugPrint.h"

#include "TesselRendererResourcesBuffer.h"
#include "TesselRendererResourcesGpuProgram.h"

#include <cinttypes>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

namespace Tessel::Renderer
{
namespace
{
constexpr const char* kDebugBufferDeclarationAnchor = "/* __DEBUG__ */";
constexpr const char* kMainFunctionAnchor = "void main()";

std::string toStd(const Foundation::String& p_Text)
{
  return std::string(p_Text.c_str(), p_Text.size());
}

// The generated stores of one printf statement; every item is a (tag, value) pair of words.
class DebugPrintEmitter
{
public:
  void emitChar(uint32_t p_Character)
  {
    // Tag first, value second: emitTag uses the current counter and valueStart the word after it,
    // so the counter moves by 2 only once both are written.
    emitTag(kChar);
    m_Lines.push_back(valueStart() + "+ 1] = " + std::to_string(p_Character) + ";\n");
    m_WordCounter += 2u;
  }
  void emitValue(DebugPrintTag p_Tag, const std::string& p_Argument, int p_Component)
  {
    emitTag(p_Tag);
    std::string value = p_Argument;
    // A negative component means a scalar, which is stored without an index.
    if (p_Component >= 0)
      value += "[" + std::to_string(p_Component) + "]";
    // GLSL has no implicit conversion from float to uint, so the raw bits are stored and the tag
    // tells the reader how to take them.
    if (p_Tag == kFloat)
      value = "floatBitsToUint(" + value + ")";
    m_Lines.push_back(valueStart() + " + 1] = " + value + ";\n");
    m_WordCounter += 2u;
  }

  std::string assemble() const
  {
    // Each entry of m_Lines stores exactly one word, so its size is the number of words to
    // reserve. The braces give every block its own "offset", so several prints can share a
    // function, and keep the block one statement under an unbraced if.
    std::string block = "\n// Generated code\n{\n  uint offset = atomicAdd(debugBuffer[0], " + std::to_string(m_Lines.size()) + ");\n";
    for (const std::string& line : m_Lines)
      block += line;
    return block + "}\n";
  }

private:
  void emitTag(DebugPrintTag p_Tag)
  {
    // The modulo keeps the index in the ring and the + 1 steps over the counter, so indices run
    // from 1 to kRingSize. No line feed here: the value's store follows on the same line.
    m_Lines.push_back("  debugBuffer[(offset + " + std::to_string(m_WordCounter) + ") % " + kRingSizeText + " + 1] = " +
                      std::to_string(uint32_t(p_Tag)) + ";");
  }
  std::string valueStart() const
  {
    return " debugBuffer[(offset + " + std::to_string(m_WordCounter + 1u) + ") % " + kRingSizeText;
  }

  static inline const std::string kRingSizeText = std::to_string(DebugPrint::kRingSize);
  std::vector<std::string> m_Lines;
  uint32_t m_WordCounter = 0u;
};

DebugPrintTag conversionTag(char p_Conversion)
{
  return p_Conversion == 'u' ? kUint : (p_Conversion == 'i' ? kInt : kFloat);
}

bool isVectorConversion(const std::string& p_Format, size_t p_Index)
{
  // The digit comes after the letter: "%f3" is a three-component vector, while "%f5" is a scalar
  // followed by the character 5.
  return p_Index + 2u < p_Format.size() && p_Format[p_Index + 2u] >= '2' && p_Format[p_Index + 2u] <= '4';
}

// Argument texts between the first "," and the first ")" after the format string, verbatim.
std::deque<std::string> splitArguments(const std::string& p_Statement, size_t p_AfterFormat)
{
  std::deque<std::string> arguments;
  const size_t comma = p_Statement.find(',', p_AfterFormat);
  const size_t parenthesis = p_Statement.find(')', p_AfterFormat);
  if (comma == std::string::npos || parenthesis == std::string::npos || parenthesis < comma)
    return arguments;
  size_t start = comma + 1u;
  while (true)
  {
    const size_t next = p_Statement.find(',', start);
    // A comma beyond the closing parenthesis belongs to later text, so this is the last argument.
    // For ("%f2 %u", uv, id) the result is " uv" and " id", leading spaces kept.
    if (next == std::string::npos || next > parenthesis)
    {
      arguments.push_back(p_Statement.substr(start, parenthesis - start));
      return arguments;
    }
    arguments.push_back(p_Statement.substr(start, next - start));
    start = next + 1u;
  }
}

void emitFormat(DebugPrintEmitter& p_Emitter, const std::string& p_Format, std::deque<std::string>& p_Arguments)
{
  std::string argument;
  size_t i = 0u;
  while (i < p_Format.size())
  {
    const char c = p_Format[i];
    if (c == '%' && !p_Arguments.empty())
    {
      // Taken once per '%', before the conversion is looked at, so that all components of a vector
      // index the same argument.
      argument = p_Arguments.front();
      p_Arguments.pop_front();
    }
    const char next = i + 1u < p_Format.size() ? p_Format[i + 1u] : '\0';
    // The format is raw shader text, where a line feed is still a backslash and an 'n'; the pair
    // becomes the single character 10.
    if (c == '\\' && next == 'n')
    {
      p_Emitter.emitChar(10u);
      i += 2u;
    }
    else if (c == '%' && (next == 'f' || next == 'u' || next == 'i') && isVectorConversion(p_Format, i))
    {
      const int componentCount = p_Format[i + 2u] - '0';
      // "%u2" with id gives '(', id[0], ',', id[1], ')': five items, or ten words.
      p_Emitter.emitChar('(');
      for (int k = 0; k < componentCount; ++k)
      {
        p_Emitter.emitValue(conversionTag(next), argument, k);
        p_Emitter.emitChar(k + 1 < componentCount ? ',' : ')');
      }
      i += 3u;
    }
    else if (c == '%' && (next == 'f' || next == 'u' || next == 'i'))
    {
      p_Emitter.emitValue(conversionTag(next), argument, -1);
      i += 2u;
    }
    else
    {
      // Through uint8_t first, so that a byte such as 0xC3 gives 195 and is not sign-extended
      // where char is signed.
      p_Emitter.emitChar(uint32_t(uint8_t(c)));
      ++i;
    }
  }
  // Every print ends its own line, whether or not the format does.
  p_Emitter.emitChar(10u);
}

} // namespace

namespace Resources
{
void GpuProgram::_injectDebugBufferDeclaration(Foundation::String& p_Source, const Foundation::String& p_FileName,
                                               uint32_t p_Binding)
{
  std::string source = toStd(p_Source);
  // The marker takes precedence over main. GLSL needs a declaration before its use, so a shader
  // that prints from functions above main has to place the marker above them.
  size_t anchor = source.rfind(kDebugBufferDeclarationAnchor);
  if (anchor == std::string::npos)
    anchor = source.rfind(kMainFunctionAnchor);
  if (anchor == std::string::npos)
  {
    Logging::logMessage(Logging::kError, "Couldn't find a main function in shader: '%s'", p_FileName.c_str());
    return;
  }
  const std::string declaration =
      "layout(binding = " + std::to_string(p_Binding) + ") buffer DebugBuffer { uint debugBuffer[]; };\n";
  // One character before the anchor: the previous line's line feed then follows the declaration.
  source.insert(anchor > 0u ? anchor - 1u : 0u, declaration);
  p_Source.assign(source.c_str(), source.size());
}

Foundation::String GpuProgram::_stripComments(const Foundation::String& p_Source)
{
  Foundation::String stripped;
  stripped.reserve(p_Source.size());
  size_t i = 0u;
  while (i < p_Source.size())
  {
    const char next = i + 1u < p_Source.size() ? p_Source[i + 1u] : '\0';
    if (p_Source[i] == '/' && next == '/')
    {
      // Stops at the line feed, which is then copied, so a directive on the next line still starts
      // its own line.
      while (i < p_Source.size() && p_Source[i] != '\n')
        ++i;
    }
    else if (p_Source[i] == '/' && next == '*')
    {
      const size_t end = p_Source.find("*/", i + 2u);
      // An unterminated block comment runs to the end of the source.
      i = end == Foundation::String::npos ? p_Source.size() : end + 2u;
    }
    else
      stripped.push_back(p_Source[i++]);
  }
  return stripped;
}

void GpuProgram::_expandDebugPrintf(Foundation::String& p_Source, size_t p_Position)
{
  std::string source = toStd(p_Source);
  const size_t semicolon = source.find(';', p_Position);
  // The semicolon goes with the statement, because the block that replaces it needs none; an else
  // after it stays valid.
  const size_t end = semicolon == std::string::npos ? source.size() : semicolon + 1u;
  const std::string statement = source.substr(p_Position, end - p_Position);
  source.erase(p_Position, end - p_Position);

  const size_t openQuote = statement.find('"');
  const size_t closeQuote = openQuote == std::string::npos ? std::string::npos : statement.find('"', openQuote + 1u);
  // Stays empty when a quote is missing: the statement is then dropped with a warning.
  std::string block;
  if (openQuote == std::string::npos)
    Logging::logMessage(Logging::kWarning, "Was not able to find first token(\"\"\") before format specifier");
  else if (closeQuote == std::string::npos)
    Logging::logMessage(Logging::kWarning, "Was not able to find first token(\"\"\") after format specifier");
  else
  {
    std::deque<std::string> arguments = splitArguments(statement, closeQuote + 1u);
    DebugPrintEmitter emitter;
    emitFormat(emitter, statement.substr(openQuote + 1u, closeQuote - openQuote - 1u), arguments);
    block = emitter.assemble();
  }
  source.insert(p_Position, block);
  p_Source.assign(source.c_str(), source.size());
}

void GpuProgram::_transformForDebugPrinting(Foundation::String& p_Source, const Foundation::String& p_FileName,
                                            uint32_t p_Binding)
{
  // Must come before the comments are stripped, since the marker it looks for is itself a comment.
  // Stripping in turn comes before the search, so that a commented-out printf is not expanded.
  _injectDebugBufferDeclaration(p_Source, p_FileName, p_Binding);
  Foundation::String text = _stripComments(p_Source);
  for (size_t position = text.find("printf"); position != Foundation::String::npos;
       position = text.find("printf", position + 1u))
    _expandDebugPrintf(text, position);
  p_Source = std::move(text);
}

} // namespace Resources

} // namespace Tessel::Renderer
