/*
 * Passes the calls of tween handles on to the tween service, which holds the state; a handle
 * carries no more than an id. Calls on a handle go through TweenService::Current() and do nothing
 * when that is null, while the calls that make a tween go through Service(), because the new tween
 * needs a service to own it. The option and sequence calls return *this, so they can be chained in
 * one expression.
 */
#include "platform/animation/tween.h"

#include "platform/core/engine.h"
#include "platform/animation/tween_service.h"

namespace dz {

namespace {
TweenService& Service() { return Engine::Current().Service<TweenService>(); }
}  // namespace

// Ids start at 1, so a default-made handle with id 0 reads inactive.
bool Tween::IsActive() const {
  TweenService* service = TweenService::Current();
  return service && service->IsActive(id_);
}

Tween& Tween::SetEase(Ease ease) {
  if (TweenService* service = TweenService::Current()) service->SetEase(id_, ease);
  return *this;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenService* service = TweenService::Current()) service->SetDelay(id_, seconds);
  return *this;
}

Tween& Tween::SetUpdate(bool realTime) {
  if (TweenService* service = TweenService::Current()) service->SetUpdate(id_, realTime);
  return *this;
}

Tween& Tween::LinkTo(const Object& object) {
  if (TweenService* service = TweenService::Current()) service->LinkTo(id_, object);
  return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
  // Without a service the callback is dropped without being called.
  if (TweenService* service = TweenService::Current())
    service->SetOnComplete(id_, std::move(callback));
  return *this;
}

void Tween::Kill(bool complete) {
  if (TweenService* service = TweenService::Current()) service->Kill(id_, complete);
}

// A Sequence can be passed here as well: it is sliced to a Tween, which loses nothing because it
// adds no fields and the service finds the state by id.
Sequence& Sequence::Append(Tween tween) {
  if (TweenService* service = TweenService::Current()) service->Add(id_, tween.id(), false);
  return *this;
}

Sequence& Sequence::Join(Tween tween) {
  // The last argument is the join flag: true starts the tween beside the last appended one instead
  // of after everything.
  if (TweenService* service = TweenService::Current()) service->Add(id_, tween.id(), true);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenService* service = TweenService::Current()) service->AddInterval(id_, seconds);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  if (TweenService* service = TweenService::Current())
    service->AddCallback(id_, std::move(callback));
  return *this;
}

Tween Tweens::MoveLocal(Transform& target, Vec3 localPosition, float seconds) {
  return Service().MoveLocal(target, localPosition, seconds);
}
Tween Tweens::RotateLocal(Transform& target, Vec3 localEulerDegrees, float seconds) {
  return Service().RotateLocal(target, localEulerDegrees, seconds);
}
Tween Tweens::Fill(Image& image, float fillAmount, float seconds) {
  return Service().Fill(image, fillAmount, seconds);
}
Tween Tweens::Float(float from, float to, float seconds, std::function<void(float)> setter) {
  return Service().Float(from, to, seconds, std::move(setter));
}
Sequence Tweens::NewSequence() { return Service().NewSequence(); }
int Tweens::ActiveCount() {
  // Counting does not bring a service into being; no service means no tweens.
  TweenService* service = TweenService::Current();
  return service ? service->ActiveCount() : 0;
}
void Tweens::KillAll(bool complete) {
  if (TweenService* service = TweenService::Current()) service->KillAll(complete);
}

}  // namespace dz
