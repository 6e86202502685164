// JSON names for an enum, strict both ways: an unknown name is a read error (nlohmann's
// own macro would silently map it to the first member).
//
//   DZ_JSON_ENUM(Tier, {{Tier::Default, "Default"}, {Tier::Gold, "Gold"}})
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>
#include <utility>

// Generates the to_json and from_json pair through which nlohmann converts the enum E, so it
// belongs in E's own namespace, where argument-dependent lookup finds them. The table is variadic
// because the preprocessor would split its braces at the commas; __VA_ARGS__ joins the pieces
// again. Writing a value that is not in the table gives null. Reading compares names exactly, so
// "Gold" gives Tier::Gold while "gold", or anything but a string, throws std::invalid_argument
// with the enum's name and the offending JSON.
#define DZ_JSON_ENUM(E, ...)                                                \
  inline void to_json(nlohmann::json& j, const E& value) {                  \
    static const std::pair<E, const char*> names[] = __VA_ARGS__;           \
    j = nullptr;                                                            \
    for (const auto& [member, name] : names) {                              \
      if (member == value) j = name;                                        \
    }                                                                       \
  }                                                                         \
  inline void from_json(const nlohmann::json& j, E& value) {                \
    static const std::pair<E, const char*> names[] = __VA_ARGS__;           \
    if (j.is_string()) {                                                    \
      for (const auto& [member, name] : names) {                            \
        if (j.get<std::string>() == name) {                                 \
          value = member;                                                   \
          return;                                                           \
        }                                                                   \
      }                                                                     \
    }                                                                       \
    throw std::invalid_argument(std::string("unknown " #E " ") + j.dump()); \
  }
