#include "platform/core/game_object.h"

#include "platform/core/engine.h"

namespace dz {

GameObject::GameObject(Engine& engine, std::string name)
    : engine_(&engine), name_(std::move(name)) {}

// Components go before the object, newest first, so each still sees its GameObject.
GameObject::~GameObject() {
  while (!components_.empty()) components_.pop_back();
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  engine_->RefreshActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  engine_->AttachComponent(*this, std::move(component));
}

}  // namespace dz
