/*
 * Reports fatal assertions: it shortens the compiler's function signature to a qualified name,
 * prints the report, counts it, calls the installed handler and breaks into an attached debugger.
 * Template parameters in the name are replaced by their bound types, taken from the "[with ...]"
 * list at the signature's end. The handler and the counter are atomics shared by all threads.
 * Reporting returns to the caller unless the handler or the debugger stops it.
 */
#include "TesselFoundationAssert.h"

#include "TesselFoundationPlatformDebugger.h"

#include <atomic>
#include <cctype>
#include <cstring>
#include <iostream>
#include <utility>
#include <vector>

namespace Tessel::Foundation::Assert
{
namespace
{
// Both atomics are constant-initialized, so an assertion raised while other static objects are
// being constructed already finds them ready.
std::atomic<FatalAssertionHandler> s_Handler{nullptr};
std::atomic<uint64_t> s_Count{0u};

bool isIdentifierChar(char p_Char)
{
  return std::isalnum(static_cast<unsigned char>(p_Char)) != 0 || p_Char == '_';
}

std::string trim(const std::string& p_Text)
{
  size_t first = p_Text.find_first_not_of(' ');
  size_t last = p_Text.find_last_not_of(' ');
  return first == std::string::npos ? std::string() : p_Text.substr(first, last - first + 1u);
}

// "T = float; unsigned int N = 5" into (T, float), (N, 5).
std::vector<std::pair<std::string, std::string>> parseBindings(const std::string& p_List)
{
  std::vector<std::pair<std::string, std::string>> bindings;
  int depth = 0;
  size_t start = 0u;
  // The loop runs one step past the end and reads a ';' there, so the last binding is closed like
  // the others. Semicolons inside brackets do not split.
  for (size_t i = 0u; i <= p_List.size(); ++i)
  {
    char c = i < p_List.size() ? p_List[i] : ';';
    if (c == '<' || c == '(' || c == '[')
      ++depth;
    else if (c == '>' || c == ')' || c == ']')
      --depth;
    else if (c == ';' && depth == 0)
    {
      std::string binding = p_List.substr(start, i - start);
      size_t equals = binding.find(" = ");
      if (equals != std::string::npos)
      {
        std::string left = trim(binding.substr(0u, equals));
        // Walking back over identifier characters drops a leading type: "unsigned int N" gives
        // "N".
        size_t nameStart = left.size();
        while (nameStart > 0u && isIdentifierChar(left[nameStart - 1u]))
          --nameStart;
        bindings.emplace_back(left.substr(nameStart), trim(binding.substr(equals + 3u)));
      }
      start = i + 1u;
    }
  }
  return bindings;
}

std::string substituteInTemplateArguments(const std::string& p_Name,
                                          const std::vector<std::pair<std::string, std::string>>& p_Bindings)
{
  std::string result;
  int depth = 0;
  for (size_t i = 0u; i < p_Name.size();)
  {
    char c = p_Name[i];
    if (isIdentifierChar(c) && !std::isdigit(static_cast<unsigned char>(c)))
    {
      size_t end = i;
      while (end < p_Name.size() && isIdentifierChar(p_Name[end]))
        ++end;
      std::string word = p_Name.substr(i, end - i);
      // Words outside template brackets stay as written: with T bound to float, "T::Pool<T>"
      // becomes "T::Pool<float>". Whole words are compared, so "Type" is not touched by a binding
      // for T.
      if (depth > 0)
      {
        for (const auto& binding : p_Bindings)
        {
          if (binding.first == word)
          {
            // The replacement is not scanned again, so a bound type that contains a parameter's
            // name is not expanded further.
            word = binding.second;
            break;
          }
        }
      }
      result += word;
      i = end;
      continue;
    }
    if (c == '<')
      ++depth;
    else if (c == '>')
      --depth;
    result += c;
    ++i;
  }
  return result;
}
} // namespace

// For example, "static T Ns::Pool<T>::get(int) [with T = float]" is cut to "static T
// Ns::Pool<T>::get", then to "Ns::Pool<T>::get", and ends as "Ns::Pool<float>::get". Null gives an
// empty string.
std::string qualifiedFunctionName(const char* p_PrettyFunction)
{
  if (p_PrettyFunction == nullptr)
    return std::string();
  std::string text = p_PrettyFunction;
  std::vector<std::pair<std::string, std::string>> bindings;
  size_t with = text.rfind(" [with ");
  if (with != std::string::npos && text.back() == ']')
  {
    // The 7 skips " [with " and the 8 also leaves out the closing bracket. The list is removed
    // from the text afterwards so that its blanks and parentheses cannot affect the scans below.
    bindings = parseBindings(text.substr(with + 7u, text.size() - with - 8u));
    text.resize(with);
  }

  // The parameter list opens at the first '(' outside template brackets, past any "operator()"
  // and clang's "(anonymous namespace)".
  static constexpr char kAnonymousNamespace[] = "(anonymous namespace)";
  size_t open = std::string::npos;
  int depth = 0;
  for (size_t i = 0u; i < text.size(); ++i)
  {
    if (text.compare(i, 10u, "operator()") == 0)
    {
      // One less than the ten characters matched, since the loop's own increment adds the last;
      // the skip below does the same.
      i += 9u;
      continue;
    }
    if (text.compare(i, sizeof(kAnonymousNamespace) - 1u, kAnonymousNamespace) == 0)
    {
      i += sizeof(kAnonymousNamespace) - 2u;
      continue;
    }
    if (text[i] == '<')
      ++depth;
    else if (text[i] == '>')
      --depth;
    else if (text[i] == '(' && depth == 0)
    {
      open = i;
      break;
    }
  }
  // Without a parameter list open is still npos, and the whole text is kept.
  std::string signature = text.substr(0u, open);

  // The name starts after the last blank outside brackets (return type and "static" go); clang
  // writes a returned pointer's or reference's mark against the name ("T *Ns::get").
  size_t nameStart = 0u;
  depth = 0;
  for (size_t i = 0u; i < signature.size(); ++i)
  {
    // Parentheses count here as well, so the blank inside "(anonymous namespace)" is not taken for
    // the start of the name.
    if (signature[i] == '<' || signature[i] == '(')
      ++depth;
    else if (signature[i] == '>' || signature[i] == ')')
      --depth;
    else if (signature[i] == ' ' && depth == 0 && signature.compare(i + 1u, 8u, "operator") != 0)
      nameStart = i + 1u;
  }
  while (nameStart < signature.size() && (signature[nameStart] == '*' || signature[nameStart] == '&'))
    ++nameStart;
  return substituteInTemplateArguments(signature.substr(nameStart), bindings);
}

void reportFatalAssertion(const char* p_File, int p_Line, const char* p_PrettyFunction, const std::string& p_Message)
{
  FatalAssertionReport report;
  report.file = p_File != nullptr ? p_File : "";
  report.line = p_Line;
  report.function = qualifiedFunctionName(p_PrettyFunction);
  report.message = p_Message;

  // Printed before the handler runs, so the message is out even if the handler never returns.
  std::cerr << "ASSERTION FAILED!: " << report.file << ", " << report.line << ", " << report.function << std::endl;
  std::cerr << report.message << std::endl;

  s_Count.fetch_add(1u, std::memory_order_relaxed);
  // The handler is loaded once into a local, so another thread clearing it between the test and
  // the call cannot lead to a null call.
  if (FatalAssertionHandler handler = s_Handler.load())
    handler(report);
  if (Platform::isDebuggerAttached())
    Platform::breakIntoDebugger();
}

void reportFatalAssertion(const char* p_File, int p_Line, const char* p_PrettyFunction, const char* p_Message)
{
  // The explicit std::string selects the other overload; passing a const char* would make this
  // function call itself.
  reportFatalAssertion(p_File, p_Line, p_PrettyFunction, std::string(p_Message != nullptr ? p_Message : ""));
}

FatalAssertionHandler setFatalAssertionHandler(FatalAssertionHandler p_Handler)
{
  // Returns the previous handler so that a caller can put it back later; null removes the handler.
  return s_Handler.exchange(p_Handler);
}

uint64_t getFatalAssertionCount()
{
  return s_Count.load(std::memory_order_relaxed);
}
} // namespace Tessel::Foundation::Assert
