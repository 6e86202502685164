// The facade itself: one live instance, and the start of its chain.
#include "analytics/jorv_analysis_manager.h"

#include "platform/core/component_registry.h"
#include "platform/core/engine.h"
#include "platform/foundation/log.h"

namespace dz {

DZ_REGISTER_COMPONENT(JorvAnalysisManager);

JorvAnalysisManager* JorvAnalysisManager::instance() {
  if (JorvAnalysisManager* live = Instance.get()) return live;
  Log::Message(
      "JorvAnalysisManager instance is null. Make sure the instance is initialized before "
      "accessing it.");
  return nullptr;
}

void JorvAnalysisManager::Awake() {
  if (JorvAnalysisManager* live = Instance.get(); live && live != this) {
    // The first instance wins. A later one removes its whole game object, not just this component,
    // and leaves Instance untouched.
    Destroy(&gameObject());
    return;
  }
  Instance = Ref<JorvAnalysisManager>(this);
}

void JorvAnalysisManager::OnDestroy() {
  // A destroyed duplicate must not clear the reference to the live instance.
  if (Instance.get() == this) Instance = Ref<JorvAnalysisManager>();
}

void JorvAnalysisManager::Start() {
  // Subscribed before the routine starts, so that even an immediate answer from the dependency
  // check leads to the fetch.
  OnServiceInitialized.Add(this, &JorvAnalysisManager::FetchRemoteConfig);
  StartRoutine(analyticsStartup());
  SetupPluginRemoteData();
}

}  // namespace dz
