/*
 * Delivers labelled templates to callbacks a frame after they were requested. A request stores a
 * record under a fresh id, and the handle carries just that id, looking up the current engine's
 * AssetLoader on each call. BeginFrame then runs the callbacks and moves the record from Loading
 * to Succeeded, unless a release came first. Callbacks may re-enter the loader, which shapes how
 * BeginFrame reads its records.
 */
#include "platform/content/assets.h"

#include "platform/content/content.h"
#include "platform/core/game_object.h"
#include "platform/foundation/log.h"

namespace dz {

namespace {
// Unique across engines, so a handle kept from an old engine never finds a load.
uint64_t gNextLoadId = 1;
}  // namespace

const char* AssetLoadStatusName(AssetLoadStatus status) {
  switch (status) {
    case AssetLoadStatus::None:
      return "None";
    case AssetLoadStatus::Loading:
      return "Loading";
    case AssetLoadStatus::Succeeded:
      return "Succeeded";
    case AssetLoadStatus::Failed:
      return "Failed";
    case AssetLoadStatus::Released:
      return "Released";
  }
  return "?";
}

// --- AssetLoadHandle ---

AssetLoader* AssetLoadHandle::Loader() const {
  // FindService is used so that asking about a handle works without an engine or loader; the
  // status then reads None.
  Engine* engine = Engine::TryCurrent();
  return engine ? engine->FindService<AssetLoader>() : nullptr;
}

AssetLoadStatus AssetLoadHandle::Status() const {
  const AssetLoader* loader = Loader();
  return loader ? loader->Status(id_) : AssetLoadStatus::None;
}

// None counts as done too, so a wait ends even if the engine that held the load is gone.
bool AssetLoadHandle::IsDone() const { return Status() != AssetLoadStatus::Loading; }

int AssetLoadHandle::DeliveredCount() const {
  const AssetLoader* loader = Loader();
  return loader ? loader->DeliveredCount(id_) : 0;
}

void AssetLoadHandle::Release() {
  if (AssetLoader* loader = Loader()) loader->Release(id_);
}

WaitUntil AssetLoadHandle::Wait() const {
  const AssetLoadHandle self = *this;  // a trivially destructible capture (see routines.h)
  return WaitUntil([self] { return self.IsDone(); });
}

// --- AssetLoader ---

AssetLoader::AssetLoader(Engine& engine) : engine_(engine) { engine_.AddSystem(this); }
AssetLoader::~AssetLoader() { engine_.RemoveSystem(this); }

AssetLoadHandle AssetLoader::LoadAssetsAsync(std::string_view label, Callback callback) {
  // Ids start at 1, which leaves 0 for the default handle.
  const uint64_t id = gNextLoadId++;
  Load& load = loads_[id];
  load.label = std::string(label);
  load.requestFrame = engine_.time().frameCount;
  load.callback = std::move(callback);
  if (!library_) {
    Log::Error(
        fmt::format("Assets: no content library is set; the load of label '{}' fails.", label));
    // The callback is dropped uncalled, while the record stays so the handle can report Failed.
    load.callback = nullptr;
    load.status = AssetLoadStatus::Failed;
    return AssetLoadHandle(id);
  }
  // An unknown label leaves the list empty; the load still waits for BeginFrame and then succeeds
  // with 0 delivered.
  for (GameObject* t : library_->TemplatesWithLabel(label)) load.templates.emplace_back(t);
  return AssetLoadHandle(id);
}

int AssetLoader::PendingCount() const {
  int count = 0;
  for (const auto& [id, load] : loads_) {
    if (load.status == AssetLoadStatus::Loading) ++count;
  }
  return count;
}

AssetLoadStatus AssetLoader::Status(uint64_t id) const {
  auto it = loads_.find(id);
  return it == loads_.end() ? AssetLoadStatus::None : it->second.status;
}

int AssetLoader::DeliveredCount(uint64_t id) const {
  auto it = loads_.find(id);
  return it == loads_.end() ? 0 : it->second.delivered;
}

void AssetLoader::Release(uint64_t id) {
  auto it = loads_.find(id);
  // Releasing a finished load also changes its status to Released, but its delivered count is
  // kept.
  if (it == loads_.end() || it->second.status == AssetLoadStatus::Released) return;
  Load& load = it->second;
  load.status = AssetLoadStatus::Released;
  load.templates.clear();
  // During delivery the running callback was moved out of the record, so this never
  // destroys a callback while it runs.
  load.callback = nullptr;
}

void AssetLoader::BeginFrame() {
  const int64_t frame = engine_.time().frameCount;
  // The due ids are collected before any callback runs, because callbacks can add records to the
  // map. A load requested in frame 10 is skipped while the frame is still 10 and becomes due in
  // frame 11, so one started inside a callback waits for a later frame.
  std::vector<uint64_t> due;
  for (const auto& [id, load] : loads_) {
    if (load.status == AssetLoadStatus::Loading && load.requestFrame < frame) due.push_back(id);
  }
  for (uint64_t id : due) {
    auto it = loads_.find(id);
    // A callback of an earlier load in this pass may have released this one.
    if (it == loads_.end() || it->second.status != AssetLoadStatus::Loading) continue;
    // Moved out: the callback may release this load, start others or destroy templates.
    Callback callback = std::move(it->second.callback);
    // Moved out as well, since Release clears the record's list and would otherwise empty it
    // during the loop.
    const std::vector<Ref<GameObject>> templates = std::move(it->second.templates);
    for (const Ref<GameObject>& ref : templates) {
      Load& load = loads_.at(id);  // std::map: stable while callbacks add loads
      // Checked before each template, so a release from inside the callback stops the rest.
      if (load.status != AssetLoadStatus::Loading) break;
      GameObject* t = ref.get();
      if (!t) continue;  // destroyed since the request
      // Counted before the call, so a callback that reads DeliveredCount sees its own template
      // included.
      ++load.delivered;
      if (callback) callback(*t);
    }
    Load& load = loads_.at(id);
    // The status stays Loading until the last callback returns, so waiting routines see the full
    // set; a load released on the way keeps Released.
    if (load.status == AssetLoadStatus::Loading) load.status = AssetLoadStatus::Succeeded;
  }
}

// --- Assets ---

void Assets::SetLibrary(const ContentLibrary* library) {
  // Service, unlike the FindService used by handles, is expected to yield a loader here, and
  // Engine::Current needs a running engine.
  Engine::Current().Service<AssetLoader>().SetLibrary(library);
}

AssetLoadHandle Assets::LoadAssetsAsync(std::string_view label, AssetLoader::Callback callback) {
  return Engine::Current().Service<AssetLoader>().LoadAssetsAsync(label, std::move(callback));
}

}  // namespace dz
