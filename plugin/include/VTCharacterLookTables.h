#pragma once
// The constant tables of the character's look: the outfits and body parts that dress a
// character, the look options and head presets of the character editor, and the editor's
// preset texts. Names are kept as hashes; the look's gender flag picks the female table of a
// pair when set, the male one otherwise. Nothing writes a table once the program runs.

#include "TesselFoundationMemory.h"
#include "TesselFoundationName32.h"

#include <glm/vec4.hpp>

#include <cstdint>
#include <vector>

namespace Vantrel
{
using Tessel::Foundation::Name32;

template <typename T>
using LookTable = std::vector<T, Tessel::Foundation::Memory::StlAllocator<T>>;

// A colour from four components given as 8-bit values; the hair colours carry the hair's
// albedo intensity in their fourth component, on the same scale.
inline glm::vec4 colour8(double p_Red, double p_Green, double p_Blue, double p_Fourth)
{
  return glm::vec4(static_cast<float>(p_Red / 255.0), static_cast<float>(p_Green / 255.0),
                   static_cast<float>(p_Blue / 255.0), static_cast<float>(p_Fourth / 255.0));
}

// Outfits and body parts.
constexpr uint32_t kOutfitCount = 7u;
constexpr uint32_t kBodyPartCount = 7u;

// The model-name prefix of each outfit set.
inline const LookTable<Tessel::Foundation::String> kOutfitPrefixes{
    "char_outfit_veteran_", "char_outfit_sar_",     "char_outfit_vexaheavy_", "char_outfit_vexatech_",
    "char_outfit_armsdealer_", "char_outfit_manager_", "char_patient_"};
// The seven body-part child objects of a character, in body-part order.
inline const Name32 kBodyPartObjectNames[kBodyPartCount] = {
    Name32("upperbody"), Name32("upperbody_waist"), Name32(0xaaa4a629u), Name32(0xaaa4a62fu),
    Name32("lowerbody"), Name32(0x35ffc47bu), Name32(0x35ffc481u)};
// The model-name suffix of each body part.
inline const LookTable<Tessel::Foundation::String> kBodyPartNames{"upperbody", "upperbody_waist", "armL", "armR",
                                                                  "lowerbody", "legL",            "legR"};
// Sub-model visibility bits an outfit adds to the arms (parts 2 and 3), the legs (5 and 6),
// the upper body (0) and the waist (1), by outfit.
inline const LookTable<uint32_t> kOutfitArmVisibilityFlags{5u, 5u, 5u, 5u, 5u, 5u, 5u};
inline const LookTable<uint32_t> kOutfitLegVisibilityFlags{5u, 0u, 0u, 0u, 0u, 0u, 0u};
inline const LookTable<uint32_t> kOutfitUpperBodyVisibilityFlags{0u, 0u, 0u, 33u, 0u, 0u, 0u, 0u};
inline const LookTable<uint32_t> kOutfitWaistVisibilityFlags{0u, 0u, 0u, 5u, 0u, 0u, 0u, 0u};

// Look options. Body-shape step 3 is the neutral shape; lower steps are thinner, higher ones
// fuller. The female has seven steps, the male eight.
inline const LookTable<float> kAgeStepWeights{1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
inline const LookTable<float> kAgeSteps{0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
// Head attachments, offered to the male only; entry 0 is no attachment.
inline const LookTable<Name32> kAttachmentMorphMeshNames{
    Name32::Blank, Name32(0x6393cdf6u), Name32(0x3757097fu), Name32(0xbd55470eu),
    Name32(0x7561275eu), Name32(0xaa200c97u), Name32(0x96da1f5eu), Name32(0xf6fe7c5eu)};
inline const LookTable<Name32> kEyeColorImageNames{
    Name32(0xfe0ea0f0u), Name32(0xfe0ea0f1u), Name32(0xfe0ea0f2u), Name32(0xfe0ea0f3u),
    Name32(0xfe0ea0f4u), Name32(0xfe0ea0f5u), Name32(0xfe0ea0f6u), Name32(0xfe0ea0f7u),
    Name32(0xfe0ea0f8u), Name32(0xfe0ea0f9u), Name32(0xfe0fa12fu), Name32(0xfe0fa130u)};
inline const LookTable<glm::vec4> kEyeColors{
    colour8(255, 255, 255, 255), colour8(171, 171, 171, 255), colour8(168, 196, 227, 255),
    colour8(92, 144, 200, 255), colour8(158, 184, 255, 255), colour8(181, 174, 255, 255),
    colour8(173, 209, 179, 255), colour8(144, 184, 104, 255), colour8(201, 211, 146, 255),
    colour8(252, 173, 128, 255), colour8(137, 93, 70, 255), colour8(172, 144, 55, 255)};
inline const LookTable<Name32> kEyebrowMaterialNames{
    Name32(0x15c79bafu), Name32(0x444e6c6eu), Name32(0x72d53d2du), Name32(0xa15c0decu),
    Name32(0xcfe2deabu), Name32(0xfe69af6au), Name32(0x2cf08029u), Name32(0x5b7750e8u)};
inline const LookTable<float> kFemaleFullnessSteps{0.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.15f, 0.25f};
inline const LookTable<float> kMaleFullnessSteps{0.0f, 0.0f, 0.0f, 0.0f, 0.05f, 0.15f, 0.25f, 0.5f};
inline const LookTable<float> kFemaleBodyShapeWeights{0.04f, 0.05f, 0.1f, 0.6f, 0.1f, 0.06f, 0.05f};
inline const LookTable<float> kMaleBodyShapeWeights{0.04f, 0.05f, 0.1f, 0.6f, 0.1f, 0.05f, 0.04f, 0.02f};
inline const LookTable<Name32> kHairColorImageNames{
    Name32(0x238165b3u), Name32(0x238165b4u), Name32(0x238165b5u), Name32(0x238165b6u),
    Name32(0x238165b7u), Name32(0x238165b8u), Name32(0x238165b9u), Name32(0x238165bau),
    Name32(0x238165bbu), Name32(0x238165bcu), Name32(0x238265f2u), Name32(0x238265f3u),
    Name32(0x238265f4u), Name32(0x238265f5u), Name32(0x238265f6u), Name32(0x238265f7u)};
// Hair tints, also those of the first attachment and the eyebrows.
inline const LookTable<glm::vec4> kHairColors{
    colour8(222, 252, 255, 5), colour8(244, 220, 175, 4.5), colour8(96, 85, 57, 10),
    colour8(170, 141, 96, 1.3), colour8(255, 169, 102, 2.8), colour8(255, 157, 81, 1.5),
    colour8(255, 146, 38, 0.7), colour8(176, 64, 56, 1), colour8(117, 109, 104, 1),
    colour8(80, 76, 69, 0.8), colour8(0, 3, 81, 0.5), colour8(163, 169, 182, 5),
    colour8(255, 102, 0, 4), colour8(0, 159, 105, 4), colour8(159, 0, 106, 6),
    colour8(16, 135, 255, 4.5)};
inline const LookTable<Name32> kFemaleHairModelNames{
    Name32(0xc7563b4au), Name32(0xc7563b4bu), Name32(0xc7563b4cu), Name32(0xc7563b4du),
    Name32(0xc7563b4eu), Name32(0xc7563b4fu), Name32(0xc7563b51u), Name32(0xc7563b52u),
    Name32(0x777e0815u), Name32(0x777e0816u), Name32(0x777e0817u), Name32(0x777e0818u)};
// The last male hair model is no hair.
inline const LookTable<Name32> kMaleHairModelNames{
    Name32(0x89d09e4bu), Name32(0x89d09e4cu), Name32(0x89d09e4du), Name32(0x89d09e4eu),
    Name32(0x89d09e4fu), Name32(0x89d09e53u), Name32(0x89d19e89u), Name32(0x2c232d37u),
    Name32(0xcd4bc654u), Name32(0xcd4bc655u), Name32(0x2012bd03u), Name32::Blank};
inline const LookTable<Name32> kSkinColorImageNames{
    Name32(0x9b7e66f8u), Name32(0x9b7e66f9u), Name32(0x9b7e66fau), Name32(0x9b7e66fbu),
    Name32(0x9b7e66fcu), Name32(0x9b7e66fdu), Name32(0x9b7e66feu), Name32(0x9b7e66ffu)};
inline const LookTable<glm::vec4> kSkinColors{
    colour8(255, 255, 255, 255), colour8(239, 223, 213, 255), colour8(224, 218, 199, 255),
    colour8(197, 184, 167, 255), colour8(192, 179, 179, 255), colour8(183, 160, 143, 255),
    colour8(157, 144, 127, 255), colour8(124, 113, 101, 255)};
inline const LookTable<Name32> kFemaleFaceMaterialNames{Name32(0xa8492ad2u)};
inline const LookTable<float> kFemaleFaceMaterialWeights{1.0f};
inline const LookTable<Name32> kMaleFaceMaterialNames{Name32(0x57173e53u)};
inline const LookTable<float> kMaleFaceMaterialWeights{1.0f};
inline const LookTable<float> kFemaleSkinninessSteps{0.5f, 0.25f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f};
inline const LookTable<float> kMaleSkinninessSteps{0.5f, 0.25f, 0.1f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};

// Head presets: six ready-made heads per gender, preset i in entry i. A player's look record
// keeps its head configuration and face material as indices into these tables.
constexpr uint32_t kHeadPresetCount = 6u;
inline const LookTable<Name32> kFemalePresetHeadConfigurations{
    Name32(0xf1cfa223u), Name32(0xf1cfa225u), Name32(0xf1cfa224u),
    Name32(0xf1cfa226u), Name32(0xf1cfa228u), Name32(0xf1cfa227u)};
inline const LookTable<Name32> kMalePresetHeadConfigurations{
    Name32(0x8b0314e2u), Name32(0x8b0314e4u), Name32(0x8b0314e3u),
    Name32(0x8b0314e5u), Name32(0x8b0314e7u), Name32(0x8b0314e6u)};
// The eyebrow material of each preset, one of kEyebrowMaterialNames. Applying a preset leaves
// the look's eyebrows as they are, so nothing reads these.
inline const LookTable<Name32> kFemalePresetEyebrowMaterials{
    Name32(0x15c79bafu), Name32(0xfe69af6au), Name32(0x15c79bafu),
    Name32(0x72d53d2du), Name32(0xa15c0decu), Name32(0x5b7750e8u)};
inline const LookTable<Name32> kMalePresetEyebrowMaterials{
    Name32(0xfe69af6au), Name32(0x72d53d2du), Name32(0x15c79bafu),
    Name32(0x444e6c6eu), Name32(0x2cf08029u), Name32(0x5b7750e8u)};
inline const LookTable<Name32> kFemalePresetHairModels{
    Name32(0xc7563b52u), Name32(0x777e0815u), Name32(0xc7563b4eu),
    Name32(0xc7563b4cu), Name32(0xc7563b51u), Name32(0x777e0818u)};
inline const LookTable<Name32> kMalePresetHairModels{
    Name32(0x2c232d37u), Name32::Blank, Name32(0x89d09e4du),
    Name32(0x89d19e89u), Name32(0x89d09e4eu), Name32(0x2012bd03u)};
inline const LookTable<Name32> kFemalePresetAttachments(kHeadPresetCount, Name32::Blank);
inline const LookTable<Name32> kMalePresetAttachments{
    Name32(0x6393cdf6u), Name32::Blank, Name32::Blank,
    Name32(0x3757097fu), Name32::Blank, Name32::Blank};
inline const LookTable<Name32> kFemalePresetFaceMaterials(kHeadPresetCount, Name32(0xa8492ad2u));
inline const LookTable<Name32> kMalePresetFaceMaterials(kHeadPresetCount, Name32(0x57173e53u));
inline const LookTable<float> kFemalePresetAges(kHeadPresetCount, 0.0f);
inline const LookTable<float> kMalePresetAges(kHeadPresetCount, 0.0f);
inline const LookTable<float> kFemalePresetFullness(kHeadPresetCount, 0.0f);
inline const LookTable<float> kMalePresetFullness(kHeadPresetCount, 0.0f);
inline const LookTable<float> kFemalePresetSkinniness(kHeadPresetCount, 0.0f);
inline const LookTable<float> kMalePresetSkinniness(kHeadPresetCount, 0.0f);

// The character editor's texts of preset button i: its name and a second line.
inline const Name32 kPresetNameTextIds[kHeadPresetCount] = {
    Name32(0xd73ba84eu), Name32(0xd73ba84fu), Name32(0xd73ba850u),
    Name32(0xd73ba851u), Name32(0xd73ba852u), Name32(0xd73ba853u)};
inline const Name32 kPresetDescriptionTextIds[kHeadPresetCount] = {
    Name32(0x68f402c7u), Name32(0x68f402c8u), Name32(0x68f402c9u),
    Name32(0x68f402cau), Name32(0x68f402cbu), Name32(0x68f402ccu)};

// The character editor's shape options: the morph configuration each shape-feature option
// takes its weights from (one list for all eight shape features; entry 0 is also the base
// configuration of a head that changes gender), the shape features in the order of a look's
// shape options, and the two texts of each origin story.
inline const LookTable<Name32> kMaleEditorHeadConfigurations{
    Name32(0x11b093c6u), Name32(0x11b093c7u), Name32(0x11b093c8u), Name32(0x11b093c9u),
    Name32(0x11b093cau), Name32(0x11b093cbu), Name32(0x11b093ccu), Name32(0x11b093cdu)};
inline const LookTable<Name32> kFemaleEditorHeadConfigurations{
    Name32(0xa7abc33fu), Name32(0xa7abc340u), Name32(0xa7abc341u), Name32(0xa7abc342u),
    Name32(0xa7abc343u), Name32(0xa7abc344u), Name32(0xa7abc345u), Name32(0xa7abc346u)};
inline const LookTable<Name32> kHeadFeatureNames{Name32("nose"),   Name32("eyes"),  Name32("mouth"),    Name32("chin"),
                                              Name32("cheeks"), Name32("ears"),  Name32("eyebrows"), Name32(0xE815498Fu)};
constexpr uint32_t kOriginStoryCount = 6u;
inline const LookTable<Name32> kOriginStoryHeadings{
    Name32("ce_origin_story_heading_0"), Name32("ce_origin_story_heading_1"), Name32("ce_origin_story_heading_2"),
    Name32("ce_origin_story_heading_3"), Name32("ce_origin_story_heading_4"), Name32("ce_origin_story_heading_5")};
inline const LookTable<Name32> kOriginStoryDescriptions{
    Name32("ce_origin_story_description_0"), Name32("ce_origin_story_description_1"),
    Name32("ce_origin_story_description_2"), Name32("ce_origin_story_description_3"),
    Name32("ce_origin_story_description_4"), Name32("ce_origin_story_description_5")};
} // namespace Vantrel
