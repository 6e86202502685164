// DeduzIzoCollectionTrigger: a base's arrival point. A bought DeduzIzo walking in is put into
// the first free slot; a carrier bringing home a stolen DeduzIzo places it the same way.
#pragma once

#include "economy/deduzizo_states.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

class BaseManager;

class DeduzIzoCollectionTrigger : public Component, public ITriggerHandler {
 public:
  Ref<BaseManager> baseManager;  // the base among its parents when unset

  static constexpr const char* kNoSpaceNotice = "NOT ENOUGH SPACE IN YOUR BASE";

  void Awake() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggered(DeduzIzoController& deduzIzo) override { TryPlaceDeduzIzo(deduzIzo); }

  bool TryPlaceDeduzIzo(DeduzIzoController& deduzIzo);
  bool TryPlaceDeduzIzo_PlayerOnly(DeduzIzoController& deduzIzo) {
    return TryPlaceDeduzIzo(deduzIzo);
  }
  bool TryPlaceDeduzIzo_AIOnly(DeduzIzoController& deduzIzo);

  static void Fields(FieldList<DeduzIzoCollectionTrigger>& f) {
    f("baseManager", &DeduzIzoCollectionTrigger::baseManager);
  }
};

}  // namespace dz
