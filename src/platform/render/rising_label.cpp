/*
 * Restarts a rise and fade each time the component is enabled, with position and alpha worked out
 * afresh from its age. Awake must run first, since it finds the label and keeps its authored
 * colour.
 */
#include "platform/render/rising_label.h"

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/foundation/markup.h"
#include "platform/render/effect_curves.h"

namespace dz {
namespace {

constexpr float kFadeShare = 0.5f;  // of the lifetime, at its end

}  // namespace

void RisingLabel::Awake() {
  label_ = Ref<WorldText>(GetComponent<WorldText>());
  if (WorldText* label = label_.get()) color_ = label->color;
}

void RisingLabel::OnEnable() {
  age_ = 0;
  WorldText* label = label_.get();
  if (!label) return;
  if (const WorldText* from = source.get()) {
    const std::string plain = StripMarkup(from->text);
    const size_t lastLine = plain.rfind('\n');
    // For "Cash\n$120" this is "$120", shown as "+$120".
    const std::string amount = lastLine == std::string::npos ? plain : plain.substr(lastLine + 1);
    label->text = amount.empty() ? std::string() : prefix + amount;  // nothing said, no bare prefix
  }
  Show();
}

void RisingLabel::Show() {
  WorldText* label = label_.get();
  if (!label) return;
  label->offset = {0, rise * effects::EaseOut(age_, lifetime), 0};
  // Fades from the kept colour, not the label's current one, or the fade would compound each
  // frame.
  const Color faded{color_.r, color_.g, color_.b, color_.a * effects::FadeOut(age_, lifetime, kFadeShare)};
  if (!(label->color == faded)) label->color = faded;
}

void RisingLabel::Update() {
  // The step that passes the lifetime still calls Show, so the label ends fully faded.
  if (age_ >= lifetime) return;
  age_ += Time::deltaTime();
  Show();
}

DZ_REGISTER_COMPONENT(RisingLabel);

}  // namespace dz
