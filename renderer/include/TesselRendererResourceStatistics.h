#pragma once
// The statistics the resource model writes (object counters, CPU timings) are the renderer
// statistics'.

#include "TesselRendererStatistics.h"
