// The module's own cameras: they hang under the scene root rather than in a level, so they
// survive every main-level change.

#include "VTApplicationModule.h"

#include "TesselCoreCallTranscript.h"
#include "TesselCoreCameraComponent.h"
#include "TesselCoreCameraControllerComponent.h"
#include "TesselCoreInfluenceNodeControllerComponent.h"
#include "TesselCoreLevel.h"
#include "TesselCoreNodeComponent.h"
#include "TesselCoreProperty.h"
#include "TesselCoreSceneManager.h"
#include "TesselCoreSettingsManager.h"
#include "TesselCoreSpecialGameplayObjectsManager.h"
#include "VTWorldFrame.h"

namespace Vantrel
{
using namespace Tessel::Core;

namespace
{
// Built from text, while the auxiliary clock below exists here only as a hash; both end up in
// setClockName() through createCamera().
const Name32 kDefaultClock("DefaultClock");
constexpr Name32 kAuxiliaryCameraClock(0x5d44b1ecu);
constexpr uint32_t kCodeNodeFlag = 0x800u;
constexpr uint32_t kThirdPersonConfigFlag = 0x40u;
constexpr uint32_t kGameCameraInfluenceNodeMask = 0x3ffu;
// A bit mask, not a group index: createGameCameras() clears this bit and keeps the others, so a
// mask of 0xF would become 0xD.
constexpr uint32_t kGameCameraIgnoredCollisionGroup = 0x2u;

// One property by name with its value as text, the form in which setProperties() hands both to
// GameObject::set().
struct PropertyText
{
  Name32 name;
  const char* text;
};

// "DefaultCameraName" follows once the third-person camera exists.
const PropertyText kGameCameraProperties[] = {
  {Name32("ControlledCameraName"), "gameCamera"},    {Name32("ControlledMainLightName"), "mainLight"},
  {Name32("DefaultMainLightName"), "light1"},        {Name32("ReferenceObjectName"), "char_hero"},
  {Name32("ShadowLightRange"), "20000.0"},           {Name32("NearClipDistance"), "10.0"},
  {Name32("FarClipDistance"), "200000.0"},           {Name32("ShadowRenderingDistance"), "5000.0"},
};

const PropertyText kThirdPersonCameraProperties[] = {
  {Name32("SensitivityRotation"), "x:4 y:4"},   {Name32("SensitivityMotion"), "12"},
  {Name32("SensitivityZoom"), "12"},            {Name32("DesiredDistance"), "435"},
  {Name32(0xda192475u), "0.99"},                {Name32("ReferenceObjectName"), "char_hero"},
  {Name32("CameraControllerType"), "Chase"},    {Name32("MinimumDistance"), "20"},
  {Name32("MaximumDistance"), "2000"},          {Name32("LodDistanceFactor"), "1.0"},
  {Name32("WorldCollisionEnabled"), "true"},    {Name32("ShadowLightRange"), "20000.0"},
  {Name32("NearClipDistance"), "10.0"},         {Name32("FarClipDistance"), "200000.0"},
  {Name32("MinimumPitch"), "-55.0"},
};

// The table is taken by reference to an array so that its length N is deduced; a plain pointer
// would not compile. Entries are applied from top to bottom.
template <size_t N>
void setProperties(GameObject& p_Object, const PropertyText (&p_Properties)[N])
{
  for (const PropertyText& property : p_Properties)
    p_Object.set(property.name, property.text);
}

// Returns a bare object with a node but no camera component yet. The caller adds that, keeps the
// returned pointer and attaches the object to the scene root.
Ptr<GameObject> createCamera(Name32 p_Name, Name32 p_Clock)
{
  Ptr<GameObject> camera(new GameObject(p_Name));
  camera->setOwnedByManager(false);
  camera->setClockName(p_Clock);
  camera->addComponent(Ptr<GameObjectComponent>(new NodeComponent()));
  return camera;
}

// Adds an engine component by its type name; the start-up relies on the engine knowing it.
template <typename T>
WeakPtr<T> addComponent(GameObject& p_Object)
{
  p_Object.addComponent(SpecialGameplayObjectsManager::createComponent(T::getComponentTypeName()));
  // The component is looked up again by type rather than kept from creation, and handed out as a
  // weak pointer; callers go through getLive() and check for null before using it.
  return p_Object.getComponent<T>();
}

void attachToSceneRoot(const Ptr<GameObject>& p_Object)
{
  SceneManager::getInstance()->getRootNode()->addChild(p_Object, false);
}

// Yields degrees, 50 when there is no settings manager or the setting is empty. The caller
// converts to radians, so the default reaches the camera as about 0.873.
float readCameraFieldOfView()
{
  const SettingsManager* settings = SettingsManager::hasInstance() ? SettingsManager::getInstance() : nullptr;
  const String text = settings != nullptr ? settings->getValue(Name32("gamecam_fov")) : String();
  return text.empty() ? 50.0f : stringToValue<float>(text);
}
} // namespace

// Fills the five camera members without looking at what they held before, so releaseGameCameras()
// has to run before a second call. Each camera gets its components before it joins the scene root.
void VantrelAppModule::createGameCameras()
{
  CallTranscript::record("VantrelAppModule::createGameCameras");
  m_FreeCamera = createCamera(Name32("freeCamera"), kDefaultClock);
  addComponent<CameraComponent>(*m_FreeCamera);
  attachToSceneRoot(m_FreeCamera);

  m_AuxiliaryCamera = createCamera(Name32(0x2a7406a6u), kAuxiliaryCameraClock);
  addComponent<CameraComponent>(*m_AuxiliaryCamera);
  attachToSceneRoot(m_AuxiliaryCamera);

  m_GameCamera = createCamera(Name32("gameCamera"), kDefaultClock);
  m_GameCameraComponent = addComponent<CameraComponent>(*m_GameCamera);
  m_InfluenceNodeCameraController = addComponent<InfluenceNodeControllerComponent>(*m_GameCamera);
  if (InfluenceNodeControllerComponent* controller = m_InfluenceNodeCameraController.getLive())
    controller->setInfluenceNodeMask(kGameCameraInfluenceNodeMask);
  // The properties are set before load() runs on the object; keep new table entries ahead of that
  // call too.
  setProperties(*m_GameCamera, kGameCameraProperties);
  m_GameCamera->load();
  m_GameCamera->addCodeNodeFlags(kCodeNodeFlag);
  m_GameCamera->setLineOfSightCheckFlags(1u);
  // Only the ignored group's bit is cleared; the other groups keep the setting the object came
  // with.
  m_GameCamera->setLineOfSightCheckCollisionGroupMask(m_GameCamera->getLineOfSightCheckCollisionGroupMask() &
                                                       ~kGameCameraIgnoredCollisionGroup);
  attachToSceneRoot(m_GameCamera);

  m_SecondAuxiliaryCamera = createCamera(Name32(0x0f95d6bau), kDefaultClock);
  addComponent<CameraComponent>(*m_SecondAuxiliaryCamera);
  attachToSceneRoot(m_SecondAuxiliaryCamera);

  m_ThirdPersonCamera = createCamera(Name32("thirdPersonCamera"), kDefaultClock);
  addComponent<CameraComponent>(*m_ThirdPersonCamera);
  WeakPtr<CameraControllerComponent> chase = addComponent<CameraControllerComponent>(*m_ThirdPersonCamera);
  setProperties(*m_ThirdPersonCamera, kThirdPersonCameraProperties);
  m_ThirdPersonCamera->addCodeNodeFlags(kCodeNodeFlag);
  // The flag is added with OR, so configuration flags that the controller already carries survive.
  if (CameraControllerComponent* controller = chase.getLive())
    controller->setCameraControllerConfigFlags(controller->getCameraControllerConfigFlags() | kThirdPersonConfigFlag);
  attachToSceneRoot(m_ThirdPersonCamera);

  // This text has to match the name passed to createCamera() for the third-person camera above.
  m_GameCamera->set(Name32("DefaultCameraName"), "thirdPersonCamera");
  m_FreeCamera->setWorldPosition(glm::vec3(0.0f));
  if (auto* camera = m_ThirdPersonCamera->findComponent<CameraComponent>())
    camera->setFOVy(readCameraFieldOfView() * kDegreesToRadians);
}

// Undoes createGameCameras(). Members that are unset are skipped, so it also works after a partial
// set-up or when called twice.
void VantrelAppModule::releaseGameCameras()
{
  // The loop runs over the addresses of the members, not copies, so that the reset at its end
  // clears the members themselves.
  for (Ptr<GameObject>* camera :
       {&m_FreeCamera, &m_AuxiliaryCamera, &m_GameCamera, &m_SecondAuxiliaryCamera, &m_ThirdPersonCamera})
  {
    if (*camera)
    {
      // The member still holds the object here, which keeps the pointer valid for the comparison
      // with each level's active camera. The reference is dropped only after that.
      SceneManager::getInstance()->getRootNode()->removeChild(camera->get());
      // A level that outlives the module must not keep the camera as its active one.
      for (const Ptr<Level>& level : LevelManager::getInstance()->getLevels())
        if (level && level->getActiveCamera() == camera->get())
          level->setActiveCamera(nullptr);
    }
    *camera = Ptr<GameObject>();
  }
  // These two point into the game camera's components, so they are cleared together with it.
  m_GameCameraComponent = WeakPtr<CameraComponent>();
  m_InfluenceNodeCameraController = WeakPtr<InfluenceNodeControllerComponent>();
}
} // namespace Vantrel
