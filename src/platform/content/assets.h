// Asset loading by label: the templates whose content file lists a label ("labels": [...])
// are handed to a callback one by one, on a later frame than the request, as a streaming
// load would. The templates themselves are the content library's, loaded at start-up; the
// load only delivers them, so releasing a load leaves the templates (and every instance made
// from them) alone: it only stops further callbacks.
//
//   loadHandle = Assets::LoadAssetsAsync(label, [this](GameObject& t) { prefabs.push_back(&t); });
//   co_await loadHandle;            // in a routine: resumes once the callbacks have run
//   ...
//   loadHandle.Release();
//
// The library: the app sets it once, after loading the content, with Assets::SetLibrary (it
// is the current engine's AssetLoader service that keeps it). The request reads the
// library's list at once; the callbacks come at the start of the next frame (before Start
// and Update), in the library's order, skipping templates destroyed in between.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/ref.h"
#include "platform/core/routines.h"

namespace dz {

class ContentLibrary;
class GameObject;
class AssetLoader;

enum class AssetLoadStatus {
  None,       // the handle names no load (a default handle, or another engine's)
  Loading,    // requested; the callbacks have not come yet
  Succeeded,  // every callback has run (none when no template has the label)
  Failed,     // no content library was set; no callback comes
  Released,   // released; no callback comes after the release
};

const char* AssetLoadStatusName(AssetLoadStatus status);

// Names one label load. A small value, safe to copy, to keep in a field and to capture in a
// routine's lambda.
class AssetLoadHandle {
 public:
  AssetLoadHandle() = default;

  AssetLoadStatus Status() const;
  bool IsValid() const { return Status() != AssetLoadStatus::None; }
  // True when nothing more will happen: succeeded, failed, released, or no load at all, so
  // a wait on it never hangs.
  bool IsDone() const;
  // Templates handed to the callback so far.
  int DeliveredCount() const;
  // Stops further callbacks. Safe to call twice, on a finished load, or on a default handle.
  void Release();

  // `co_await handle;` in a routine waits until IsDone().
  WaitUntil Wait() const;
  operator WaitUntil() const { return Wait(); }  // NOLINT: makes the handle awaitable

  uint64_t id() const { return id_; }
  friend bool operator==(AssetLoadHandle, AssetLoadHandle) = default;

 private:
  friend class AssetLoader;
  explicit AssetLoadHandle(uint64_t id) : id_(id) {}
  AssetLoader* Loader() const;
  uint64_t id_ = 0;  // 0: none
};

// The engine service behind Assets.
class AssetLoader final : public EngineService, public EngineSystem {
 public:
  using Callback = std::function<void(GameObject& assetTemplate)>;

  explicit AssetLoader(Engine& engine);
  ~AssetLoader() override;

  // Non-owning; set it to nullptr before the library goes away (a pending load has
  // already read what it needs).
  void SetLibrary(const ContentLibrary* library) { library_ = library; }
  const ContentLibrary* library() const { return library_; }

  AssetLoadHandle LoadAssetsAsync(std::string_view label, Callback callback);
  int PendingCount() const;

  AssetLoadStatus Status(uint64_t id) const;
  int DeliveredCount(uint64_t id) const;
  void Release(uint64_t id);

  void BeginFrame() override;

 private:
  struct Load {
    std::string label;
    std::vector<Ref<GameObject>> templates;  // read at the request
    Callback callback;
    int64_t requestFrame = 0;
    AssetLoadStatus status = AssetLoadStatus::Loading;
    int delivered = 0;
  };

  Engine& engine_;
  const ContentLibrary* library_ = nullptr;
  // Finished loads stay as small records (status and count) so their handles keep reading
  // true; std::map keeps them in request order and stable while callbacks add loads.
  std::map<uint64_t, Load> loads_;
};

// Facade on the current engine's AssetLoader.
class Assets {
 public:
  static void SetLibrary(const ContentLibrary* library);
  // Calls back once per template carrying the label, on a later frame; see the top of file.
  static AssetLoadHandle LoadAssetsAsync(std::string_view label, AssetLoader::Callback callback);
};

}  // namespace dz
