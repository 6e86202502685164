#include "economy/deduzizo_base_inventory.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/content/safe_file.h"
#include "platform/core/component_registry.h"
#include "platform/foundation/log.h"
#include "platform/storage/storage.h"

namespace dz {

std::filesystem::path DeduzIzoBaseInventory::SavePath() const {
  return DataFolder::Path() / fileName;
}
// The suffix is appended to the whole name, giving "deduzizo_base.json.tmp" in the same folder, so
// the final move never crosses into another one.
std::filesystem::path DeduzIzoBaseInventory::TempPath() const { return SavePath() += ".tmp"; }
std::filesystem::path DeduzIzoBaseInventory::BadCopyPath() const { return SavePath() += ".bad"; }

namespace {

constexpr const char* kIncomingMember = "incoming";

// "incoming": a list of {"id": name, "paid": whole cash from 0}; nullopt otherwise.
std::optional<std::vector<IncomingPurchase>> ReadIncoming(const nlohmann::json& list) {
  if (!list.is_array()) return std::nullopt;
  std::vector<IncomingPurchase> incoming;
  for (const nlohmann::json& entry : list) {
    if (!entry.is_object()) return std::nullopt;
    auto id = entry.find("id");
    auto paid = entry.find("paid");
    if (id == entry.end() || !id->is_string() || paid == entry.end() ||
        !paid->is_number_integer()) {
      return std::nullopt;
    }
    const int64_t amount = paid->get<int64_t>();
    if (amount < 0 || amount > std::numeric_limits<int>::max()) return std::nullopt;
    incoming.push_back({id->get<std::string>(), static_cast<int>(amount)});
  }
  return incoming;
}

}  // namespace

std::string DeduzIzoBaseInventory::ToFileText(const DeduzIzoBaseSave& save) {
  nlohmann::json j{{"ids", save.ids}};
  if (!save.incoming.empty()) {
    nlohmann::json& incoming = j[kIncomingMember] = nlohmann::json::array();
    for (const IncomingPurchase& p : save.incoming) {
      incoming.push_back({{"id", p.id}, {"paid", p.paid}});
    }
  }
  return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<DeduzIzoBaseSave> DeduzIzoBaseInventory::FromFileText(std::string_view text,
                                                                    std::string& error) {
  Checked<nlohmann::json> parsed = ParseJsonLimited(text, "the base list");
  if (!parsed) {
    error = parsed.error().message;
    return std::nullopt;
  }
  const nlohmann::json& j = *parsed;
  DeduzIzoBaseSave save;
  if (j.is_null()) return save;
  if (!j.is_object()) {
    error = "not a JSON object";
    return std::nullopt;
  }
  // Other members are ignored; the list itself must be there: an object without it is
  // some other file written over the base (kept aside like other damage), not an empty base.
  auto ids = j.find("ids");
  if (ids == j.end()) {
    error = "no \"ids\" list";
    return std::nullopt;
  }
  if (!ids->is_array() ||
      !std::all_of(ids->begin(), ids->end(), [](const auto& e) { return e.is_string(); })) {
    error = "\"ids\" is not a list of names";
    return std::nullopt;
  }
  save.ids = ids->get<std::vector<std::string>>();
  if (auto incoming = j.find(kIncomingMember); incoming != j.end()) {
    auto read = ReadIncoming(*incoming);
    if (!read) {
      error = "\"incoming\" is not a list of purchases";
      return std::nullopt;
    }
    save.incoming = std::move(*read);
  }
  return save;
}

void DeduzIzoBaseInventory::Load() {
  _loading = true;
  _data = DeduzIzoBaseSave{};
  keepBadCopy_ = false;
  isMemoryOnly_ = false;
  std::string error;
  Checked<std::string> text = ReadRegularFile(SavePath(), kMaxFileBytes);
  if (text) {
    if (auto save = FromFileText(*text, error)) {
      _data = std::move(*save);
    } else {
      Log::Error(fmt::format("DeduzIzoBaseInventory Load failed: {}", error));
      keepBadCopy_ = true;
    }
  } else if (text.error().fault != FileFault::Missing) {
    // The player's base may well be in there: it is never saved over. The run goes on.
    Log::Error(fmt::format(
        "DeduzIzoBaseInventory Load failed: {}; the base is kept in memory only this run "
        "and the file is left as it is",
        text.error().message));
    isMemoryOnly_ = true;
  } else if (Checked<std::string> temp = ReadRegularFile(TempPath(), kMaxFileBytes)) {
    // No list but a complete temporary one: a save was cut short between removing the old
    // file and moving the new one in (as older versions saved). It is the latest list.
    if (auto save = FromFileText(*temp, error)) {
      _data = std::move(*save);
      Log::Warning(
          fmt::format("DeduzIzoBaseInventory: recovered the base from {}", TempPath().string()));
    }
  }
  // What was just read counts as saved, so quitting without a change writes nothing.
  _dirty = false;
  _loading = false;
}

void DeduzIzoBaseInventory::Start() {
  Log::Message(fmt::format("[DeduzIzoBaseInventory] Save Path: {}", SavePath().string()));
}

// Duplicates are kept, as two DeduzIzos of one kind need two entries. Until canSaveNow is set,
// calls are dropped, so a restore cannot append the ids it is reading.
void DeduzIzoBaseInventory::AddPlaced(const std::string& id) {
  if (!canSaveNow || id.empty()) return;
  _data.ids.push_back(id);
  _dirty = true;
  SaveUnlessLoading();
  Log::Message("ADDING ID " + id);
}

// Removes the first match only: taking "A" from A, B, A leaves B, A. An unknown id returns false
// and saves nothing.
bool DeduzIzoBaseInventory::RemoveOne(const std::string& id) {
  auto it = std::find(_data.ids.begin(), _data.ids.end(), id);
  if (it == _data.ids.end()) return false;
  Log::Message("REMOVING ID " + id);
  _data.ids.erase(it);
  _dirty = true;
  SaveUnlessLoading();
  return true;
}

void DeduzIzoBaseInventory::MarkDirtyAndMaybeSave() {
  _dirty = true;
  SaveUnlessLoading();
}

// Does not look at autosave: with it off, this is how pending changes reach the disk.
void DeduzIzoBaseInventory::SaveIfDirty() {
  if (_dirty && !_loading) Save();
}

bool DeduzIzoBaseInventory::RecordPurchase(const std::string& id, int paid) {
  if (_loading || id.empty()) return false;
  _data.incoming.push_back({id, paid});
  _dirty = true;
  if (Save()) {
    Log::Message("PAID FOR ID " + id);
    return true;
  }
  _data.incoming.pop_back();  // not bought after all: memory stays what the file holds
  return false;
}

void DeduzIzoBaseInventory::PurchaseArrived(const std::string& id) {
  auto it = std::find_if(_data.incoming.begin(), _data.incoming.end(),
                         [&](const IncomingPurchase& p) { return p.id == id; });
  if (it == _data.incoming.end()) {
    AddPlaced(id);
    return;
  }
  _data.incoming.erase(it);
  _data.ids.push_back(id);  // the restore's window does not apply: this is no restored one
  _dirty = true;
  SaveUnlessLoading();
  Log::Message("ARRIVED ID " + id);
}

bool DeduzIzoBaseInventory::DropPurchase(const std::string& id) {
  auto it = std::find_if(_data.incoming.begin(), _data.incoming.end(),
                         [&](const IncomingPurchase& p) { return p.id == id; });
  if (it == _data.incoming.end()) return false;
  Log::Message("PAID BACK ID " + id);  // before the save, as a removal logs
  const IncomingPurchase dropped = *it;
  const auto at = _data.incoming.erase(it);
  _dirty = true;
  if (!Save()) {
    _data.incoming.insert(at, dropped);  // still recorded on disk: paid back some other time
    return false;
  }
  return true;
}

bool DeduzIzoBaseInventory::Save() {
  if (_loading || isMemoryOnly_) return false;  // memory only: logged once at Load
  const std::string text = ToFileText(_data);
  const std::filesystem::path path = SavePath();
  auto fail = [](const std::string& why) {
    Log::Error(fmt::format("DeduzIzoBaseInventory Save failed: {}", why));
    return false;
  };
  const Checked<std::string> read = ReadRegularFile(path, kMaxFileBytes);
  if (!read && read.error().fault != FileFault::Missing) {
    return fail(read.error().message);  // what is there now may be the player's base
  }
  const std::optional<std::string> current =
      read ? std::optional<std::string>(*read) : std::nullopt;
  if (current == text) {
    _dirty = false;
    return true;
  }
  if (!path.parent_path().empty() && !files::Exists(path.parent_path())) {
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail(ec.message());
  }
  if (keepBadCopy_ && current) {
    // The unreadable list is the player's only copy of that base: keep it for recovery.
    if (!files::WriteTextDurable(BadCopyPath(), *current))
      return fail("could not keep the unreadable file");
  }
  if (!files::WriteTextDurable(TempPath(), text))
    return fail("could not write " + TempPath().string());
  if (!files::Move(TempPath(), path)) return fail("could not replace " + path.string());
  keepBadCopy_ = false;
  _dirty = false;
  return true;
}

void DeduzIzoBaseInventory::ClearSavedFile() {
  const std::filesystem::path path = SavePath();
  if (files::Exists(path)) {
    if (!files::Delete(path)) {
      Log::Error(fmt::format("Failed to delete save file: {}", path.string()));
      return;
    }
    Log::Message("✅ Deleted save file at: " + path.string());
  }
  // The save at the end writes an empty list back. With a file in place, the next Load does not
  // turn to a leftover temporary one.
  _data.ids.clear();
  _dirty = true;
  keepBadCopy_ = false;
  isMemoryOnly_ = false;  // the developer asked for this file to go
  if (!_loading) Save();
}

DZ_REGISTER_COMPONENT(DeduzIzoBaseInventory);

}  // namespace dz
