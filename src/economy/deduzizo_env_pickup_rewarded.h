// DeduzIzoEnvPickUpRewarded: a stand in the world offering one DeduzIzo kind for rewarded
// videos. Standing in it fills a bar for fillDuration seconds, then a video plays; each
// watched video counts one ("{0}/{1}"), and when videosRequired are watched the DeduzIzo
// walks to the player's base for free. Each video needs a fresh visit: the fill starts only
// when the player walks in. The count lives in memory only.
//
// A reward that cannot be delivered (the road does not carry the kind at the moment, or the
// base is full) keeps the count: the next completed fill delivers it without another video.
#pragma once

#include "economy/deduzizo_data.h"
#include "platform/core/component.h"
#include "platform/core/events.h"
#include "platform/core/fields.h"
#include "platform/core/routines.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/world_text.h"

namespace dz {

class DeduzIzoEnvPickUpRewarded : public Component {
 public:
  DeduzIzoDataRef deduzIzoStats;
  Ref<WorldText> Stats_txt;
  int videosRequired = 3;
  int videosWatched = 0;
  Ref<Image> fillBar;
  Ref<Text> progressText;
  float fillDuration = 3;
  Event<> onFillStart;
  Event<> onFillInterrupted;
  Event<> onRewardGranted;
  bool playerInTrigger = false;
  bool adInProgress = false;
  RoutineHandle fillRoutine;
  // The HUD piece holding the bar and the count, shown while the player stands inside.
  Ref<GameObject> barPanel;

  static constexpr const char* kPlacement = "deduzizo_get_env";

  void Awake() override;
  void Start() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

  void StartFill();
  void StopFill();
  Routine FillBarRoutine();
  void ResetVisuals();
  void OnFillComplete();
  void OnRewardedAdCompleted();
  void UpdateProgressText();
  bool SpawnDeduzIzo();

  static void Fields(FieldList<DeduzIzoEnvPickUpRewarded>& f) {
    f("deduzIzoStats", &DeduzIzoEnvPickUpRewarded::deduzIzoStats)(
        "Stats_txt", &DeduzIzoEnvPickUpRewarded::Stats_txt)(
        "videosRequired", &DeduzIzoEnvPickUpRewarded::videosRequired)(
        "fillBar", &DeduzIzoEnvPickUpRewarded::fillBar)(
        "progressText", &DeduzIzoEnvPickUpRewarded::progressText)(
        "fillDuration", &DeduzIzoEnvPickUpRewarded::fillDuration)(
        "barPanel", &DeduzIzoEnvPickUpRewarded::barPanel);
  }

 private:
  void SetBar(float fill);
  void GrantIfEarned();
};

}  // namespace dz
