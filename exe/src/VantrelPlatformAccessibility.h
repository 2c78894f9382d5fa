#pragma once
// The operating system's accessibility hot-key settings (Sticky Keys, Toggle Keys, Filter
// Keys): the three records the start-up saves, switches the hot-keys off in and writes back.
// This platform has no such settings: reading yields every feature off with its hot-key
// bits clear, and writing changes nothing. Each call is named in the call transcript.

#include <cstdint>

namespace Vantrel::Platform
{
// Bit 0x1: the feature is on; 0x4: its hot-key is active; 0x8: the hot-key asks first.
constexpr uint32_t kFeatureOn = 0x1u;
constexpr uint32_t kHotKeyActive = 0x4u;
constexpr uint32_t kConfirmHotKey = 0x8u;

struct StickyKeys
{
  uint32_t size = 8u;
  uint32_t flags = 0u;
};

struct ToggleKeys
{
  uint32_t size = 8u;
  uint32_t flags = 0u;
};

struct FilterKeys
{
  uint32_t size = 24u;
  uint32_t flags = 0u;
  uint32_t waitMilliseconds = 0u;
  uint32_t delayMilliseconds = 0u;
  uint32_t repeatMilliseconds = 0u;
  uint32_t bounceMilliseconds = 0u;
};
static_assert(sizeof(StickyKeys) == 8u && sizeof(ToggleKeys) == 8u && sizeof(FilterKeys) == 24u,
              "the records keep the sizes of the system's structures");

void readStickyKeys(StickyKeys& p_Record);
void readToggleKeys(ToggleKeys& p_Record);
void readFilterKeys(FilterKeys& p_Record);
// The profile is never updated: the change lasts for the session only.
void writeStickyKeys(const StickyKeys& p_Record);
void writeToggleKeys(const ToggleKeys& p_Record);
void writeFilterKeys(const FilterKeys& p_Record);
} // namespace Vantrel::Platform
