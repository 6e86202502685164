// RemoteConfigData: one remote JSON entry with its defaults, prepared by the analytics facade
// for the device settings and the low-end device list.
#pragma once

#include <string>

#include "platform/core/events.h"

namespace dz {

struct RemoteConfigData {
  enum class DataType { NUMBER, STRING, BOOLEAN, JSON };

  std::string name;  // the remote key
  DataType type = DataType::NUMBER;
  std::string DefaultValue_Json;
  Event<const RemoteConfigData&> onFetched;  // nothing in the game raises it
};

}  // namespace dz
