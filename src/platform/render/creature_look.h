// CreatureLook: the drawn creature of a DeduzIzo kind, generated from the parameters in its
// template and posed by the renderer from the animator on the same object (it walks with
// its gait, looks about when idle, cheers when placed in a slot). Game code never reads it.
//   {"type": "CreatureLook", "body": "Bean", "size": [0.7, 0.9, 0.6],
//    "color": "#A7C957", "belly": "#CFE1A3", "accent": "#6D8339", "pattern": "Belly",
//    "eyes": 2, "eyeSize": 0.16, "mouth": "Smile", "ears": "Round", "hat": "None",
//    "feet": true, "arms": true, "gait": "Waddle", "stride": 0.35}
// Sizes are metres; the body stands on the feet (or on the ground without them).
// colorsFrom names a renderer whose material slots 0, 1 and 3 colour the body, the belly
// and the accent while it is drawn (a kind's colour changer works on that renderer), so
// that renderer's own shape is not drawn (keep it disabled).
#pragma once

#include "platform/content/json_enum.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/render/look_rig.h"
#include "platform/render/renderer.h"

namespace dz {

enum class CreatureBody { Blob, Bean, Box, Cone, Ring, Star, Pancake, Tower };
DZ_JSON_ENUM(CreatureBody, {{CreatureBody::Blob, "Blob"},
                            {CreatureBody::Bean, "Bean"},
                            {CreatureBody::Box, "Box"},
                            {CreatureBody::Cone, "Cone"},
                            {CreatureBody::Ring, "Ring"},
                            {CreatureBody::Star, "Star"},
                            {CreatureBody::Pancake, "Pancake"},
                            {CreatureBody::Tower, "Tower"}})

enum class CreaturePattern { None, Belly, Spots, Stripes };
DZ_JSON_ENUM(CreaturePattern, {{CreaturePattern::None, "None"},
                               {CreaturePattern::Belly, "Belly"},
                               {CreaturePattern::Spots, "Spots"},
                               {CreaturePattern::Stripes, "Stripes"}})

enum class CreatureMouth { None, Smile, Open, Beak, Whiskers };
DZ_JSON_ENUM(CreatureMouth, {{CreatureMouth::None, "None"},
                             {CreatureMouth::Smile, "Smile"},
                             {CreatureMouth::Open, "Open"},
                             {CreatureMouth::Beak, "Beak"},
                             {CreatureMouth::Whiskers, "Whiskers"}})

enum class CreatureEars { None, Round, Pointy, Long, Antennae, Horns, Wings };
DZ_JSON_ENUM(CreatureEars, {{CreatureEars::None, "None"},
                            {CreatureEars::Round, "Round"},
                            {CreatureEars::Pointy, "Pointy"},
                            {CreatureEars::Long, "Long"},
                            {CreatureEars::Antennae, "Antennae"},
                            {CreatureEars::Horns, "Horns"},
                            {CreatureEars::Wings, "Wings"}})

enum class CreatureHat { None, TopHat, Crown, Cone, Bow, Halo, Sprout, Spout, Bicorne };
DZ_JSON_ENUM(CreatureHat, {{CreatureHat::None, "None"},
                           {CreatureHat::TopHat, "TopHat"},
                           {CreatureHat::Crown, "Crown"},
                           {CreatureHat::Cone, "Cone"},
                           {CreatureHat::Bow, "Bow"},
                           {CreatureHat::Halo, "Halo"},
                           {CreatureHat::Sprout, "Sprout"},
                           {CreatureHat::Spout, "Spout"},
                           {CreatureHat::Bicorne, "Bicorne"}})

enum class CreatureGait { Waddle, Hop, Roll, Float };
DZ_JSON_ENUM(CreatureGait, {{CreatureGait::Waddle, "Waddle"},
                            {CreatureGait::Hop, "Hop"},
                            {CreatureGait::Roll, "Roll"},
                            {CreatureGait::Float, "Float"}})

class CreatureLook : public Component {
 public:
  CreatureBody body = CreatureBody::Blob;
  Vec3 size{0.7f, 0.8f, 0.7f};  // the body's, metres [Limit: 0.1..3 each]
  Color color{0.65f, 0.79f, 0.34f, 1};
  Color belly{0.81f, 0.88f, 0.64f, 1};
  Color accent{0.43f, 0.51f, 0.22f, 1};
  CreaturePattern pattern = CreaturePattern::Belly;
  int eyes = 2;           // 1..3
  float eyeSize = 0.16f;  // metres
  CreatureMouth mouth = CreatureMouth::Smile;
  CreatureEars ears = CreatureEars::None;
  CreatureHat hat = CreatureHat::None;
  bool feet = true;
  bool arms = true;
  CreatureGait gait = CreatureGait::Waddle;
  float stride = 0.35f;  // metres covered by one step or hop [Limit: > 0]
  Ref<MeshRenderer> colorsFrom;

  static void Fields(FieldList<CreatureLook>& f) {
    f("body", &CreatureLook::body)("size", &CreatureLook::size)("color", &CreatureLook::color)(
        "belly", &CreatureLook::belly)("accent", &CreatureLook::accent)(
        "pattern", &CreatureLook::pattern)("eyes", &CreatureLook::eyes)(
        "eyeSize", &CreatureLook::eyeSize)("mouth", &CreatureLook::mouth)(
        "ears", &CreatureLook::ears)("hat", &CreatureLook::hat)("feet", &CreatureLook::feet)(
        "arms", &CreatureLook::arms)("gait", &CreatureLook::gait)("stride", &CreatureLook::stride)(
        "colorsFrom", &CreatureLook::colorsFrom);
  }
};

// The material of a part's slot in colorsFrom, or none when it has no slot there.
const Material* PartMaterial(const LookPart& part, const MeshRenderer* colorsFrom);
// The colour of a part: its slot's in colorsFrom when it has one, else its own.
Color PartColor(const LookPart& part, const MeshRenderer* colorsFrom);

// The parts in the rest pose.
LookRig BuildCreatureRig(const CreatureLook& look);

}  // namespace dz
