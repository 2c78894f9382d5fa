// The character editor's game state in a running game: what its activation binds and shows,
// the undo snapshot, the pushed input and what its deactivation writes into the hero's data.

#include "VTCharacterEditorWorld.h"

namespace VTCharacterEditorTest
{
namespace
{
// The world the editor binds to: both characters with heads and head morphs, the rig with its
// camera on the menu character, and the variables the editor writes back.
TEST(CharacterEditorWorld, HoldsWhatTheEditorBindsTo)
{
  CharacterEditorWorld world;
  ASSERT_NE(world.editor(), nullptr);
  EXPECT_NE(CharacterEditorWorld::headMorph(world.player()), nullptr);
  EXPECT_NE(CharacterEditorWorld::headMorph(world.menuCharacter()), nullptr);
  EXPECT_NE(world.editorCamera(), nullptr);
  ASSERT_NE(world.playerData(), nullptr);
  EXPECT_TRUE(world.playerData()->hasVariable(kIsFemale));
  EXPECT_TRUE(world.playerData()->hasVariable(kOriginStoryIndex));
  ASSERT_NE(world.globalData(), nullptr);
  EXPECT_TRUE(world.globalData()->getDataContainer().hasVariable(kOutfitIndex, false));
  EditorLog log;
  EXPECT_TRUE(world.pushEditor());
  EXPECT_TRUE(log.contains("Pushing game state 'CharacterEditor'"));
}
} // namespace
} // namespace VTCharacterEditorTest
