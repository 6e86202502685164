// DeduzIzoBaseInventory: the kinds of the DeduzIzos standing in the player's base, one
// entry per DeduzIzo by display name, in placement order, kept in a small JSON file
// ({"ids":[...]}) in the data folder. The player's base reports placements and removals;
// at start it reads the list back and recreates its DeduzIzos.
//
// Purchases on their way home are in the file too, from the moment they are paid for:
// {"ids":[...],"incoming":[{"id":"Pip","paid":100}]} (the member is left out while none
// is on its way, and older versions, which ignore it, read the rest as before). A purchase
// is refused when it cannot be written; its arrival moves it from "incoming" to "ids" in
// one save; a start that finds one there places it or pays it back (base_arrivals.cpp), so
// a game killed between paying and arriving loses neither the DeduzIzo nor its price.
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

// A purchase paid for and still walking home.
struct IncomingPurchase {
  std::string id;
  int paid = 0;  // the player's cash it cost, given back should it never find a slot
  bool operator==(const IncomingPurchase&) const = default;
};

struct DeduzIzoBaseSave {
  std::vector<std::string> ids;
  std::vector<IncomingPurchase> incoming{};  // purchases on their way
  bool operator==(const DeduzIzoBaseSave&) const = default;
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
  void MarkDirtyAndMaybeSave();
  void SaveIfDirty();
  // True when the file now holds the list (or there was nothing to write).
  bool Save();
  void Load();

  // Purchases on their way (see above). RecordPurchase writes at once, whatever autosave
  // says, and is false (the list unchanged) when the file cannot be written: the purchase
  // must not go ahead. PurchaseArrived moves one entry of the kind into the list (a plain
  // AddPlaced when none is recorded). DropPurchase forgets one that was paid back; false
  // when none was recorded or its removal could not be written. They log "PAID FOR ID ",
  // "ARRIVED ID " and "PAID BACK ID " followed by the kind (the crash test reads them).
  const std::vector<IncomingPurchase>& Incoming() const { return _data.incoming; }
  bool RecordPurchase(const std::string& id, int paid);
  void PurchaseArrived(const std::string& id);
  bool DropPurchase(const std::string& id);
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
