#pragma once
// The sound data's event groups and event descriptions, addressed by Ref handles and named by
// Name32. The groups form a tree under the game objects' group (the root); each group holds
// the descriptions of its sound events. The stand-in plays nothing: it keeps what the data
// declares, which groups had their audio files requested, how long each event plays and each
// description's cap on the instances that may play at once (SoundComponent::playSoundEvent
// honours it).

#include "TesselFoundationName32.h"
#include "TesselFoundationRef.h"

#include <cstdint>

namespace Tessel::Core
{
class SoundEventGroup
{
public:
  // The child group of that name; an invalid Ref when the group is invalid or has none.
  static Foundation::Ref getChildByName(const Foundation::Ref& p_Group, Foundation::Name32 p_Name);
  // Asks for the audio files of the group's events to be loaded ahead of their first use.
  static void requestAudioFiles(const Foundation::Ref& p_Group);
  static bool areAudioFilesRequested(const Foundation::Ref& p_Group);
  // The description of the group's event of that name; invalid when there is none.
  static Foundation::Ref getSoundEventDescription(const Foundation::Ref& p_Group, Foundation::Name32 p_Event);
  // The first group of that name anywhere under the root (the group an object's sound component
  // names); invalid when the loaded data has none.
  static Foundation::Ref findByName(Foundation::Name32 p_Name);

  // The sound data's side: a group under the parent (an invalid parent makes the root, the
  // game objects' group; a second root replaces nothing and answers the first), and an event
  // of a group. Adding a name twice answers the one made first.
  static Foundation::Ref addGroup(const Foundation::Ref& p_Parent, Foundation::Name32 p_Name);
  static Foundation::Ref addSoundEventDescription(const Foundation::Ref& p_Group, Foundation::Name32 p_Event);
  // The game objects' group; invalid before the sound data made it.
  static Foundation::Ref getRoot();
  // Forgets every group and description (a new sound data set; tests).
  static void clearAll();
};

class SoundEventDescription
{
public:
  // At most that many instances of the event play at once; 0 is handed on as it is.
  static void setMaxInstances(const Foundation::Ref& p_Description, uint8_t p_Count);
  // The cap last set, -1 while none was set or the description is invalid.
  static int32_t getMaxInstances(const Foundation::Ref& p_Description);
  // How often a cap was set on the description.
  static uint32_t getMaxInstancesSetCount(const Foundation::Ref& p_Description);
  // How long one instance of the event plays, in seconds; 0 (the default) plays until it is
  // stopped, as a loop does.
  static void setLength(const Foundation::Ref& p_Description, float p_Seconds);
  static float getLength(const Foundation::Ref& p_Description);
};
} // namespace Tessel::Core
