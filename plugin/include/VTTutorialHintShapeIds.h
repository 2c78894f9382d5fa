#pragma once
// The shapes of the tutorial-hint display: the hint panel and the six skill slots beside it.
// The gameplay object names them when it is built; the display shows, hides, colours and
// animates them.

#include "TesselCoreObjectID.h"

namespace Vantrel
{
inline Tessel::Core::ObjectID g_TutorialHintShape;
inline Tessel::Core::ObjectID g_TutorialHintSkillShapes[6];
} // namespace Vantrel
