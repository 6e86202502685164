// The preference store file: opened as at start-up, changed, saved and opened again; what was
// saved must read back.
#include "fuzz_support.h"
#include "platform/storage/prefs.h"
#include "platform/storage/storage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dz::fuzz::Quiet();
  const std::filesystem::path file = dz::fuzz::Scratch() / "prefs.sqlite";
  for (const char* suffix : {"", "-journal", ".corrupt", ".corrupt-journal"}) {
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
