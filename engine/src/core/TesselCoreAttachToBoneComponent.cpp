#include "TesselCoreAttachToBoneComponent.h"

#include "TesselCoreCallTranscript.h"

namespace Tessel::Core
{
void AttachToBoneComponent::updateInternalDescription()
{
  m_DescribedNames.clear();
  for (const GameObject* object : m_Attached)
  {
    if (object != nullptr)
      m_DescribedNames.push_back(object->getName());
  }
  const GameObject* owner = getGameObject();
  CallTranscript::record("AttachToBoneComponent::updateInternalDescription " +
                         (owner != nullptr ? owner->getName().toString() : Foundation::String("-")) + " " +
                         Foundation::String(std::to_string(m_DescribedNames.size()).c_str()));
}
} // namespace Tessel::Core
