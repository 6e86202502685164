// The preference store file: opened as at start-up, changed, saved and opened again; what was
// saved must read back. Seeds: a store of the current layout (its rows carry checks) and one
// of the layout before checks, which the store rewrites when it opens it.
#include "fuzz_support.h"
#include "platform/storage/prefs.h"
#include "platform/storage/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dz::fuzz::Quiet();
  const std::filesystem::path file = dz::fuzz::Scratch() / "prefs.sqlite";
  for (const char* suffix : {"", "-journal", "-wal", "-shm", ".corrupt", ".corrupt-journal",
                             ".corrupt-wal", ".corrupt-shm"}) {
    dz::files::Delete(file.string() + suffix);
  }
  dz::fuzz::WriteInput("prefs.sqlite", data, size);
  {
    std::unique_ptr<dz::PrefsStore> store = dz::PrefsStore::Open(file);
    store->GetString("PlayerName");
    store->SetInt("PlayerCash", store->GetInt("PlayerCash") + 1);
    if (!store->Save()) return 0;
  }
  std::unique_ptr<dz::PrefsStore> reopened = dz::PrefsStore::Open(file);
  if (!reopened->HasKey("PlayerCash")) __builtin_trap();
  return 0;
}
