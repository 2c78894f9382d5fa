// Input device changes: the prompts are labelled again, the tutorial hint's text, pictures and
// arrows follow the device only while its keyboard text is translated, and the handler leaves
// the event to the engine.

#include "TesselUI3DShape.h"
#include "TesselUI3DShapeManager.h"
#include "TesselUISystem.h"
#include "VTActionStateWorld.h"

#include <gtest/gtest.h>

namespace
{
using namespace ActionStateTest;
using Tessel::UI3D::ImageComponent;
using Tessel::UI3D::Shape;

struct DeviceWorld
{
  World world;
  std::unique_ptr<Tessel::UI3D::ShapeManager> ownShapes;
  Shape* image = nullptr;
  Shape* left = nullptr;
  Shape* right = nullptr;

  DeviceWorld()
  {
    if (!Tessel::UI3D::ShapeManager::hasInstance())
      ownShapes = std::make_unique<Tessel::UI3D::ShapeManager>();
    Tessel::UI3D::ShapeManager* shapes = Tessel::UI3D::ShapeManager::getInstance();
    image = shapes->createShape(Name32(0x3A040CFDu));
    image->addComponent(Name32("Image"));
    left = shapes->createShape(Name32(0x835FD92Du));
    right = shapes->createShape(Name32(0x410F0519u));
  }
  ~DeviceWorld()
  {
    for (Shape* shape : {image, left, right})
      Tessel::UI3D::ShapeManager::getInstance()->removeShape(shape);
    Tessel::UI3D::TextComponent::clearLocalizedStrings();
  }
};

TEST(NextMainPlayDevice, TheHintFollowsTheDeviceBackAndForth)
{
  DeviceWorld w;
  Tessel::UI3D::TextComponent::setLocalizedString(Name32("ID_CIT_HINT_TUTORIAL_03_MK"), "Use the mouse");
  struct Step
  {
    uint32_t device;
    float angle;
    Name32 image;
  };
  const Step steps[] = {{2u, 0.9599311f, Name32("thumb_r_64")},
                        {1u, 0.5235988f, Name32(0x7ACB6138u)},
                        {2u, 0.9599311f, Name32("thumb_r_64")}};
  const uint32_t reapplied = Tessel::UI::Component::Text::ms_ReapplyRequests;
  for (const Step& s : steps)
  {
    w.world.input->setInputDeviceTypeUsedLast(s.device);
    EXPECT_FALSE(w.world.state->onInputDeviceChanged(s.device));
    // Each switch sets the lean anew, so going back and forth does not add up.
    EXPECT_NEAR(w.left->getRotationAngles().x, -s.angle, 1e-6f);
    EXPECT_NEAR(w.right->getRotationAngles().x, s.angle, 1e-6f);
    // A lean about the first axis only: no turn in the arrows' plane, none about their height.
    for (const Shape* arrow : {w.left, w.right})
    {
      EXPECT_FLOAT_EQ(arrow->getRotation(), 0.0f);
      EXPECT_NEAR(arrow->getRotationAngles().y, 0.0f, 1e-6f);
    }
    EXPECT_EQ(w.image->getComponentByName<ImageComponent>()->getImageName(), s.image);
  }
  EXPECT_EQ(Tessel::UI::Component::Text::ms_ReapplyRequests, reapplied + 3u);
}

TEST(NextMainPlayDevice, AnUntranslatedHintIsLeftAsItWas)
{
  DeviceWorld w;
  w.left->setRotation(0.25f);
  const uint32_t refreshes = Vantrel::OnlinePrompts::ms_Refreshes;
  w.world.input->setInputDeviceTypeUsedLast(2u);
  EXPECT_FALSE(w.world.state->onInputDeviceChanged(2u));
  EXPECT_FLOAT_EQ(w.left->getRotation(), 0.25f);
  EXPECT_FALSE(w.image->getComponentByName<ImageComponent>()->getImageName().valid());
  EXPECT_EQ(Vantrel::OnlinePrompts::ms_Refreshes, refreshes + 1u) << "the other prompts are labelled all the same";
}
} // namespace
