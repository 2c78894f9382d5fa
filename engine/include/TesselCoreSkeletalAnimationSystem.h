#pragma once
// The animation system of one skeleton as far as the game restarts animations: it keeps the
// instances it started, in order, with the playback settings each was asked for, and which
// instance is queued first. Instances advance on their time when the skeleton is updated: a
// play-once instance with a known length ends there (blending out over its blend time before
// it); the others wrap round. Ended instances stay addressable (the game may hold them) but no
// longer count as playing. The first queued instance waits behind the weight-consuming ones
// until the game lets it take over (_playQueuedAnimationIfApplicable); the stand-in's own
// requests queue nothing, a test sets the first queued instance and the weights.

#include "TesselCoreCombat.h"
#include "TesselCoreSkeleton.h"

#include <deque>
#include <map>
#include <vector>

namespace Tessel::Core
{
class SkeletalAnimationSystem
{
public:
  using PlaybackInfo = SkeletalAnimationInstance::PlaybackInfo;

  // Called by the system after each animation step of its skeleton, so that game code can
  // pose bones on top of the animation. A system holds one processor at a time.
  class PostAnimationProcessor
  {
  public:
    virtual ~PostAnimationProcessor() = default;
    virtual void postAnimate() = 0;
  };
  void setPostAnimationProcessor(PostAnimationProcessor* p_Processor) { m_PostAnimationProcessor = p_Processor; }
  PostAnimationProcessor* getPostAnimationProcessor() const { return m_PostAnimationProcessor; }
  // One animation step: the instances move on, then the processor poses on top of them.
  void animate(float p_Seconds)
  {
    advance(p_Seconds);
    if (m_PostAnimationProcessor != nullptr)
      m_PostAnimationProcessor->postAnimate();
  }
  // Asks the system to be animated in this frame (the engine's update flag).
  bool m_UpdateRequested = false;
  // The skeleton the system poses (its component binds it whenever it hands the system out;
  // null before).
  void setSkeleton(Skeleton* p_Skeleton) { m_Skeleton = p_Skeleton; }
  Skeleton* getSkeleton() const { return m_Skeleton; }
  // Brings the skeleton's bones in line now, outside the system's own step: the bones follow
  // their parents, then each bone's derived transform is refreshed.
  void updateBonesFromParents()
  {
    if (m_Skeleton != nullptr)
      m_Skeleton->updateBonesFromParents();
  }
  void updateBoneTransforms()
  {
    if (m_Skeleton == nullptr)
      return;
    for (uint16_t bone = 0u; bone < m_Skeleton->getBoneCount(); ++bone)
      m_Skeleton->updateDerivedTransform(static_cast<uint16_t>(m_Skeleton->getFirstBoneIndex() + bone));
  }

  // One play request: what was asked for and the instance it started.
  struct Request
  {
    Foundation::Name32 animation;
    Foundation::Name32 actionHint;
    PlaybackInfo playback;
    bool flag = false;
    SkeletalAnimationInstance* instance = nullptr;
  };

  // Starts a new instance of the animation.
  SkeletalAnimationInstance* play(Foundation::Name32 p_Animation, Foundation::Name32 p_ActionHint,
                                  const PlaybackInfo& p_Playback, bool p_Flag)
  {
    SkeletalAnimationInstance& instance = *m_Instances.emplace_back(new SkeletalAnimationInstance());
    instance.m_Name = p_Animation;
    instance.m_Length = getAnimationLength(p_Animation);
    instance.m_Playback = p_Playback;
    if (p_Playback.playCount == 1u)
      instance.setCycleType(0u);
    m_Requests.push_back(Request{p_Animation, p_ActionHint, p_Playback, p_Flag, &instance});
    return &instance;
  }

  SkeletalAnimationInstance* getFirstQueuedAnimation() const { return m_FirstQueued; }
  void setFirstQueuedAnimation(SkeletalAnimationInstance* p_Instance) { m_FirstQueued = p_Instance; }

  // The latest playing instance of the animation; null when none plays.
  SkeletalAnimationInstance* findPlaying(Foundation::Name32 p_Animation) const
  {
    for (auto it = m_Instances.rbegin(); it != m_Instances.rend(); ++it)
    {
      if ((*it)->m_Name == p_Animation && !(*it)->hasEnded())
        return it->get();
    }
    return nullptr;
  }

  // Animation lengths in seconds by name, as the animation data gives them; 0 for an
  // animation the data does not know. Process-wide; tests clear what they set.
  static void setAnimationLength(Foundation::Name32 p_Animation, float p_Seconds) { lengths()[p_Animation.getHash()] = p_Seconds; }
  static float getAnimationLength(Foundation::Name32 p_Animation)
  {
    const auto found = lengths().find(p_Animation.getHash());
    return found != lengths().end() ? found->second : 0.0f;
  }
  static void clearAnimationLengths() { lengths().clear(); }

  // The first instance that plays (the oldest started); null when none plays.
  SkeletalAnimationInstance* getFirstPlayingAnimation() const
  {
    for (const Ptr<SkeletalAnimationInstance>& instance : m_Instances)
    {
      if (!instance->hasEnded())
        return instance.get();
    }
    return nullptr;
  }
  // Every instance that plays, oldest first.
  std::vector<SkeletalAnimationInstance*> getAnimations() const
  {
    std::vector<SkeletalAnimationInstance*> playing;
    for (const Ptr<SkeletalAnimationInstance>& instance : m_Instances)
    {
      if (!instance->hasEnded())
        playing.push_back(instance.get());
    }
    return playing;
  }
  // Ends the instance at once (no blend out).
  void stopAnimation(SkeletalAnimationInstance* p_Instance)
  {
    if (p_Instance != nullptr)
      p_Instance->stop();
  }
  uint32_t getPlayingAnimationCount() const
  {
    uint32_t count = 0u;
    for (const Ptr<SkeletalAnimationInstance>& instance : m_Instances)
      count += instance->hasEnded() ? 0u : 1u;
    return count;
  }

  // Every instance the system keeps, played out or not, by position (null past the end).
  uint32_t getInstanceCount() const { return static_cast<uint32_t>(m_Instances.size()); }
  SkeletalAnimationInstance* getInstanceByIndex(uint32_t p_Index) { return p_Index < m_Instances.size() ? m_Instances[p_Index].get() : nullptr; }

  // Moves every playing instance on by the seconds at its play speed.
  void advance(float p_Seconds)
  {
    for (const Ptr<SkeletalAnimationInstance>& instance : m_Instances)
      instance->advance(p_Seconds);
  }

  // The first playing instance that takes weight in the pose (its weight above 0); null when
  // none does.
  SkeletalAnimationInstance* getFirstWeightConsumingAnimation() const
  {
    for (const Ptr<SkeletalAnimationInstance>& instance : m_Instances)
    {
      if (!instance->hasEnded() && instance->m_Weight > 0.0f)
        return instance.get();
    }
    return nullptr;
  }
  // Lets the first queued instance take over at once when the priority allows it: no
  // weight-consuming instance ahead of it was requested with a higher priority. It then takes
  // the whole weight and blends in over its blend-in time, the ones ahead of it blend out over
  // the same time, and the queue is empty. An instance of another system, or one that ended,
  // only leaves the queue.
  void _playQueuedAnimationIfApplicable(uint32_t p_Priority)
  {
    ++m_QueuedPlayRequests;
    SkeletalAnimationInstance* queued = m_FirstQueued;
    if (queued == nullptr)
      return;
    if (queued->hasEnded() || !getInstanceHandle(queued).getLive())
    {
      m_FirstQueued = nullptr;
      return;
    }
    for (const Ptr<SkeletalAnimationInstance>& instance : m_Instances)
    {
      if (instance.get() != queued && !instance->hasEnded() && instance->m_Weight > 0.0f &&
          instance->m_Playback.priority > p_Priority)
        return;
    }
    for (const Ptr<SkeletalAnimationInstance>& instance : m_Instances)
    {
      if (instance.get() == queued || instance->hasEnded() || !(instance->m_Weight > 0.0f))
        continue;
      instance->m_Weight = 0.0f;
      instance->m_TargetWeight = 0.0f;
      instance->blendOut(queued->getBlendInTime());
    }
    queued->m_Weight = queued->m_TargetWeight = 1.0f;
    queued->blendIn();
    m_FirstQueued = nullptr;
  }
  uint32_t m_QueuedPlayRequests = 0u;
  // Moves the instances on by the seconds now, outside the skeleton's own update.
  void updateAnimationInstances(float p_Seconds, bool p_Flag)
  {
    advance(p_Seconds);
    ++m_InstanceUpdates;
  }
  uint32_t m_InstanceUpdates = 0u;

  // The animation the system blends through to change between two others; blank while no
  // transition runs.
  Foundation::Name32 getTransitionAnimationName() const { return m_TransitionAnimationName; }
  void setTransitionAnimationName(Foundation::Name32 p_Name) { m_TransitionAnimationName = p_Name; }
  Foundation::Name32 m_TransitionAnimationName;

  // A weak hold on an instance the system started, for game code that keeps it across
  // frames; empty for an instance of another system (or null).
  WeakPtr<SkeletalAnimationInstance> getInstanceHandle(const SkeletalAnimationInstance* p_Instance) const
  {
    for (const Ptr<SkeletalAnimationInstance>& instance : m_Instances)
    {
      if (instance.get() == p_Instance)
        return instance;
    }
    return WeakPtr<SkeletalAnimationInstance>();
  }

  const std::deque<Request>& getRequests() const { return m_Requests; }
  void clearRequests() { m_Requests.clear(); }

private:
  static std::map<uint32_t, float>& lengths()
  {
    static std::map<uint32_t, float> s_Lengths;
    return s_Lengths;
  }

  std::deque<Ptr<SkeletalAnimationInstance>> m_Instances;
  std::deque<Request> m_Requests;
  SkeletalAnimationInstance* m_FirstQueued = nullptr;
  PostAnimationProcessor* m_PostAnimationProcessor = nullptr;
  Skeleton* m_Skeleton = nullptr;
};
} // namespace Tessel::Core
