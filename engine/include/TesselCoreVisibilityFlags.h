#pragma once
// Bit names of the model and morph-mesh visibility masks, shared by the components that
// show and hide sub-models and morph add-ons and by the item data that sets those masks,
// so that both name the bits alike. The first name is the empty set (value 0); the further
// names are the bits 1, 2, 4, ... in order (the bit-mask property convention).
//
// The stand-in's own lists: eight sub-models and eight morph add-ons, numbered.

namespace Tessel::Core
{
// ModelComponent's sub-model visibility flags (32-bit masks).
inline constexpr const char* kSubModelVisibilityFlagsString =
    "None:SubModel0:SubModel1:SubModel2:SubModel3:SubModel4:SubModel5:SubModel6:SubModel7";
// MorphMeshComponent's morph add-on visibility flags (8-bit masks).
inline constexpr const char* kMorphAddOnVisibilityFlagsEnumStr =
    "None:AddOn0:AddOn1:AddOn2:AddOn3:AddOn4:AddOn5:AddOn6:AddOn7";
} // namespace Tessel::Core
