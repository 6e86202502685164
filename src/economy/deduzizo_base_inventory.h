// DeduzIzoBaseInventory: the kinds of the DeduzIzos standing in the player's base, one
// entry per DeduzIzo by display name, in placement order, kept in a small JSON file
// ({"ids":[...]}) in the data folder. The player's base reports placements and removals;
// at start it reads the list back and recreates its DeduzIzos.
//
// Saving writes "<file>.tmp", flushes it to the disk and renames it over the file in one
// step, so a crash leaves either the old or the new list. A file that is not a base list is
// kept as "<file>.bad" before the first save replaces it. A file that is there but cannot be
// read (permissions, an I/O error, a FIFO or folder in its place, beyond kMaxFileBytes) is
// never saved over: the run keeps the base in memory only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace dz {

struct DeduzIzoBaseSave {
  std::vector<std::string> ids;
};

class DeduzIzoBaseInventory : public Component {
 public:
  // Thousands of times what a base holds: a larger file is not a base list.
  static constexpr std::size_t kMaxFileBytes = 1024 * 1024;

  std::string fileName = "deduzizo_base.json";
  bool autosave = true;
  // Additions are accepted only once the player's base has finished its restore.
  bool canSaveNow = false;

  std::filesystem::path SavePath() const;
  std::filesystem::path TempPath() const;
  std::filesystem::path BadCopyPath() const;

  const std::vector<std::string>& CurrentIds() const { return _data.ids; }
  void AddPlaced(const std::string& id);
  bool RemoveOne(const std::string& id);
  void ClearAll();
  void MarkDirtyAndMaybeSave();
  void SaveIfDirty();
  void Save();
  void Load();
  // Developer maintenance: deletes the file and empties the list.
  void ClearSavedFile();

  bool IsDirty() const { return _dirty; }
  // The file could not be read: nothing is written to it this run.
  bool IsMemoryOnly() const { return isMemoryOnly_; }

  void Awake() override { Load(); }
  void Start() override;
  // A pending change is flushed when the component is disabled, the app quits or goes to
  // the background.
  void OnDisable() override { SaveIfDirty(); }
  void OnApplicationQuit() override { SaveIfDirty(); }
  void OnApplicationPause(bool paused) override {
    if (paused) SaveIfDirty();
  }

  // The compact file text of a list, and its reading: nullopt for text that is not a
  // base list (the error is in `error`); JSON null reads as an empty list.
  static std::string ToFileText(const DeduzIzoBaseSave& save);
  static std::optional<DeduzIzoBaseSave> FromFileText(std::string_view text, std::string& error);

  static void Fields(FieldList<DeduzIzoBaseInventory>& f) {
    f("fileName", &DeduzIzoBaseInventory::fileName)("autosave", &DeduzIzoBaseInventory::autosave);
  }

 private:
  void SaveUnlessLoading() {
    if (autosave && !_loading) Save();
  }

  DeduzIzoBaseSave _data;
  bool _dirty = false;
  bool _loading = false;
  bool keepBadCopy_ = false;  // the file on disk failed to load: keep it before replacing it
  bool isMemoryOnly_ = false;  // the file on disk could not be read: never replace it
};

}  // namespace dz
