// CharacterLook: the drawn body of a person (the player, a rival, a selectable character),
// generated from a few parameters in its template and posed by the renderer from the
// animator on the same object. Game code never reads it; colliders stay as they are.
//   {"type": "CharacterLook", "height": 1.9, "build": 1.1, "skin": "#F5CBA7",
//    "shirt": "#2E86DE", "pants": "#34495E", "shoes": "#222222", "hat": "Cap",
//    "hatColor": "#E74C3C", "shirtFrom": "Body", "hatFrom": "Cap"}
// shirtFrom / hatFrom name renderers whose first material slot gives the colour instead (a
// rival's colours are painted there), so their own shapes are not drawn (keep them
// disabled). stride is the length of one step at a walk, in metres: the walk cycle
// advances with the distance covered so that the feet do not slide.
#pragma once

#include "platform/content/json_enum.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/render/look_rig.h"
#include "platform/render/renderer.h"

namespace dz {

enum class CharacterHat { None, Cap, Beanie, Headband, Helmet, Hood };
DZ_JSON_ENUM(CharacterHat, {{CharacterHat::None, "None"},
                            {CharacterHat::Cap, "Cap"},
                            {CharacterHat::Beanie, "Beanie"},
                            {CharacterHat::Headband, "Headband"},
                            {CharacterHat::Helmet, "Helmet"},
                            {CharacterHat::Hood, "Hood"}})

class CharacterLook : public Component {
 public:
  float height = 1.9f;  // metres [Limit: 0.5..4]
  float build = 1;      // width of the shoulders and trunk, 1 average [Limit: 0.5..2]
  float headSize = 1;   // 1 average [Limit: 0.5..2]
  Color skin{0.96f, 0.8f, 0.65f, 1};
  Color shirt{0.18f, 0.53f, 0.87f, 1};
  Color pants{0.2f, 0.29f, 0.37f, 1};
  Color shoes{0.13f, 0.13f, 0.13f, 1};
  CharacterHat hat = CharacterHat::None;
  Color hatColor{0.9f, 0.3f, 0.24f, 1};
  Ref<MeshRenderer> shirtFrom;
  Ref<MeshRenderer> hatFrom;
  float stride = 0.75f;  // metres [Limit: > 0]

  // The colours in force: shirtFrom's and hatFrom's when they are set.
  Color ShirtColor() const;
  Color HatColor() const;

  static void Fields(FieldList<CharacterLook>& f) {
    f("height", &CharacterLook::height)("build", &CharacterLook::build)(
        "headSize", &CharacterLook::headSize)("skin", &CharacterLook::skin)(
        "shirt", &CharacterLook::shirt)("pants", &CharacterLook::pants)(
        "shoes", &CharacterLook::shoes)("hat", &CharacterLook::hat)(
        "hatColor", &CharacterLook::hatColor)("shirtFrom", &CharacterLook::shirtFrom)(
        "hatFrom", &CharacterLook::hatFrom)("stride", &CharacterLook::stride);
  }
};

// The parts in the rest pose, with the colours in force.
LookRig BuildCharacterRig(const CharacterLook& look);

}  // namespace dz
