/*
 * Finds primes by trial division, stepping up or down from a given bound.
 */
#include "TesselRendererFoundationContainers.h"

namespace Tessel::Renderer::Foundation::Internal
{
namespace
{
bool isPrime(uint32_t p_Value)
{
  if (p_Value < 2u)
    return false;
  if (p_Value % 2u == 0u)
    return p_Value == 2u;
  // The square is taken in 64 bits: 65537 * 65537 would wrap in 32.
  for (uint32_t divisor = 3u; uint64_t(divisor) * divisor <= p_Value; divisor += 2u)
    if (p_Value % divisor == 0u)
      return false;
  return true;
}
} // namespace

uint32_t nextPrime(uint32_t p_Minimum)
{
  uint32_t value = p_Minimum < 2u ? 2u : p_Minimum;
  while (!isPrime(value))
    ++value;
  return value;
}

uint32_t largestPrimeAtMost(uint32_t p_Maximum)
{
  uint32_t value = p_Maximum;
  while (value > 2u && !isPrime(value))
    --value;
  // For 0 and 1 the result, 2, lies above the maximum.
  return value < 2u ? 2u : value;
}
} // namespace Tessel::Renderer::Foundation::Internal
