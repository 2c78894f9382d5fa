#pragma once
// The engine's flow data: action-flow networks, animation-flow machines, property
// animations and action sequences, each loaded as one kind from the directory packages
// (resource package type 0) with the capacity of its table and a path below the media root
// (empty: the root). The stand-in keeps the capacity and path of the last load per kind.

#include "TesselCoreCallTranscript.h"
#include "TesselFoundationStringUtil.h"

#include <cstdint>

namespace Tessel::Core
{
struct FlowDataLoad
{
  bool loaded = false;
  uint32_t capacity = 0u;
  Foundation::String path;

  void load(const char* p_Kind, uint32_t p_Capacity, const Foundation::String& p_Path)
  {
    CallTranscript::record(Foundation::String(p_Kind) + "::load " + Foundation::StringUtil::toString(p_Capacity) + " '" +
                           p_Path + "'");
    loaded = true;
    capacity = p_Capacity;
    path = p_Path;
  }
};

namespace ActionFlow
{
class Network
{
public:
  static void load(uint32_t p_Capacity, const Foundation::String& p_Path) { ms_Load.load("ActionFlow::Network", p_Capacity, p_Path); }
  static inline FlowDataLoad ms_Load;
};
} // namespace ActionFlow

namespace AnimationFlow
{
class Machine
{
public:
  static void load(uint32_t p_Capacity, const Foundation::String& p_Path) { ms_Load.load("AnimationFlow::Machine", p_Capacity, p_Path); }
  static inline FlowDataLoad ms_Load;
};
} // namespace AnimationFlow

class PropertyAnimation
{
public:
  static void load(uint32_t p_Capacity, const Foundation::String& p_Path) { ms_Load.load("PropertyAnimation", p_Capacity, p_Path); }
  static inline FlowDataLoad ms_Load;
};

class ActionSequence
{
public:
  static void load(uint32_t p_Capacity, const Foundation::String& p_Path) { ms_Load.load("ActionSequence", p_Capacity, p_Path); }
  static inline FlowDataLoad ms_Load;
};
} // namespace Tessel::Core
