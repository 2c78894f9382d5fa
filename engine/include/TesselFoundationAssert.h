#pragma once
// The engine's fatal assertion: a failed check writes
//   ASSERTION FAILED!: <header path>, <line>, <qualified function>
//   <message>
// to the standard error stream, breaks into the debugger when one is attached, and lets
// the caller go on with the behaviour its check site states.

#include <cstdint>
#include <string>

namespace Tessel::Foundation::Assert
{
struct FatalAssertionReport
{
  const char* file = "";
  int line = 0;
  // As the compiler spells it, without return type and parameters, template arguments
  // written in place: "Tessel::Math2::Util::RandUrn<unsigned int>::extract".
  std::string function;
  std::string message;
};

using FatalAssertionHandler = void (*)(const FatalAssertionReport& p_Report);

void reportFatalAssertion(const char* p_File, int p_Line, const char* p_PrettyFunction, const char* p_Message);
void reportFatalAssertion(const char* p_File, int p_Line, const char* p_PrettyFunction, const std::string& p_Message);

// Observers for tools and tests; the report on the standard error stream is always written.
FatalAssertionHandler setFatalAssertionHandler(FatalAssertionHandler p_Handler);
uint64_t getFatalAssertionCount();

// "T Ns::Class<T>::fn(int) const [with T = float]" becomes "Ns::Class<float>::fn".
std::string qualifiedFunctionName(const char* p_PrettyFunction);
} // namespace Tessel::Foundation::Assert

// Evaluates to the check's value so call sites can branch on it:
//   if (!TESSEL_FATAL_ASSERT(count < N, "Array is full")) return;
#define TESSEL_FATAL_ASSERT(p_Condition, p_Message)                                                              \
  ((p_Condition) ? true                                                                                         \
                 : (::Tessel::Foundation::Assert::reportFatalAssertion(__FILE__, __LINE__, __PRETTY_FUNCTION__, \
                                                                         (p_Message)),                          \
                    false))

#define TESSEL_FATAL_FAIL(p_Message) \
  ::Tessel::Foundation::Assert::reportFatalAssertion(__FILE__, __LINE__, __PRETTY_FUNCTION__, (p_Message))
