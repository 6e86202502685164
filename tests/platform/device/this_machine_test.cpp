/*
 * Checks the device description read from the host, above all the identifier kept in the data
 * folder's device_id file. Files are made in temporary folders, and a second read from the same
 * folder stands for a restart. The identifier tests set up a state of the folder, read it, then
 * compare the returned identifier with what is on disk. Captured log lines tell the paths that
 * must stay silent from those that must warn.
 */
#include "platform/device/this_machine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/foundation/log.h"
#include "support/planted_file.h"
#include "support/temp_folder.h"

namespace dz {
namespace {

namespace fs = std::filesystem;

// Accepts 32 hex digits in either case. The cast matters because isxdigit is undefined for
// negative values, which a plain char can hold.
bool IsHexId(const std::string& id) {
  return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
           return std::isxdigit(static_cast<unsigned char>(c)) != 0;
         });
}

// Gives the line without its newline, and an empty string when the file is missing, so a
// comparison with an identifier fails instead of throwing.
std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

class ThisMachineTest : public testing::Test {
 protected:
  ::dz::test::TempFolder folder;
  // Must stay declared after folder: members are initialised in the order of their declaration,
  // and this one calls into it.
  const fs::path& folder_ = folder.Path();
};

TEST_F(ThisMachineTest, ThisMachineHasPlausibleValues) {
  const DeviceInfo info = ReadThisMachine(folder_ / "data");
  EXPECT_GT(info.systemMemoryMB, 0);
  EXPECT_GE(info.processorCount, 1);
  // -1 is accepted beside the range 0 to 1, as a machine may have no battery to report.
  EXPECT_TRUE(info.batteryLevel == -1.0f || (info.batteryLevel >= 0 && info.batteryLevel <= 1));
  // These three are expected to be the same on whatever host runs the test, so they are compared
  // exactly, while the host's own values are only bounded.
  EXPECT_EQ(info.refreshRateHz, 60);
  EXPECT_EQ(info.graphicsMemoryMB, 1024);
  EXPECT_EQ(info.apiLevel, 0);
  EXPECT_FALSE(info.operatingSystem.empty());
  EXPECT_FALSE(info.deviceModel.empty());
}

TEST_F(ThisMachineTest, IdentifierIsMadeOnceAndReadBackAfterARestart) {
  const fs::path data = folder_ / "data";  // not there yet: made on first use
  LogCapture log;
  const std::string first = ReadThisMachine(data).uniqueIdentifier;
  EXPECT_TRUE(IsHexId(first)) << first;
  EXPECT_EQ(FirstLine(data / "device_id"), first);
  EXPECT_EQ(ReadThisMachine(data).uniqueIdentifier, first);
  // Neither making the identifier nor reading it back may log a problem.
  EXPECT_EQ(log.Count("device identifier"), 0);

  // Another install gets another identifier.
  EXPECT_NE(ReadThisMachine(folder_ / "other").uniqueIdentifier, first);
}

TEST_F(ThisMachineTest, IdentifierKeptFromAnEarlierRunIsUsedAsItIs) {
  // Mixed case on purpose: changing the letters' case would give the install a different
  // identifier. The newline written after it is not part of the value.
  const std::string stored = "0123456789ABCDEFfedcba9876543210";
  std::ofstream(folder_ / "device_id") << stored << "\n";
  EXPECT_EQ(ReadThisMachine(folder_).uniqueIdentifier, stored);
}

TEST_F(ThisMachineTest, DamagedIdentifierFileIsReplacedWithAWarning) {
  // The last two miss the length by one on either side, with 31 and 33 digits.
  for (const char* damaged :
       {"", "not-an-id", "0123456789abcdef0123456789abcde", "0123456789abcdef0123456789abcdef0"}) {
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // read. Opening it also wipes the identifier left by the previous round.
    std::ofstream(folder_ / "device_id") << damaged;
    LogCapture log;
    const std::string id = ReadThisMachine(folder_).uniqueIdentifier;
    EXPECT_TRUE(IsHexId(id)) << damaged;
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "device_id")) << damaged;
    // The same value on a second read proves that the replacement was stored, not just returned.
    EXPECT_EQ(ReadThisMachine(folder_).uniqueIdentifier, id) << damaged;
  }
}

// Opening a FIFO for reading waits for a writer: start-up would hang on one left there.
TEST_F(ThisMachineTest, IdentifierFileThatIsNotARegularFileIsReplaced) {
  ASSERT_EQ(mkfifo((folder_ / "device_id").c_str(), 0600), 0);
  LogCapture log;
  const std::string id = ReadThisMachine(folder_).uniqueIdentifier;
  EXPECT_TRUE(IsHexId(id));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "device_id"));
  EXPECT_TRUE(fs::is_regular_file(folder_ / "device_id"));
  EXPECT_EQ(ReadThisMachine(folder_).uniqueIdentifier, id);
}

// The identifier goes through device_id.tmp: whatever is planted there is replaced, never
// waited on (a FIFO) nor written through (a link to another file).
TEST_F(ThisMachineTest, WhatIsPlantedAtTheTemporaryNameNeitherHoldsNorTakesTheIdentifier) {
  for (const test::Planted kind : test::kReplacedByAWrite) {
    SCOPED_TRACE(NameOf(kind));
    ::dz::test::TempFolder data;
    const fs::path victim = data.Path() / "deduzizo_base.json";
    std::ofstream(victim) << R"({"ids":["kept"]})";
    const fs::path temporary = data.Path() / "device_id.tmp";
    ASSERT_TRUE(Plant(kind, temporary, victim));
    LogCapture log;
    const std::string id = ReadThisMachine(data.Path()).uniqueIdentifier;
    EXPECT_EQ(FirstLine(data.Path() / "device_id"), id);
    // Had the write followed a link at the temporary name, the identifier would stand here
    // instead.
    EXPECT_EQ(FirstLine(victim), R"({"ids":["kept"]})");
    EXPECT_FALSE(fs::exists(fs::path(victim).concat(".new")));
    // symlink_status looks at the name itself. exists() on the path would follow a link and miss
    // one whose target is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(temporary)));
    EXPECT_EQ(log.Count("device identifier"), 0);
  }
}

TEST_F(ThisMachineTest, UnwritableDataFolderGivesAnIdentifierForThisRunAndAWarning) {
  // A folder beneath a plain file can never be created, even by root.
  std::ofstream(folder_ / "plain") << "x";
  const fs::path data = folder_ / "plain" / "data";
  LogCapture log;
  const std::string id = ReadThisMachine(data).uniqueIdentifier;
  // The caller still gets a well-formed identifier, but nothing is stored for a later run to read
  // back.
  EXPECT_TRUE(IsHexId(id));
  EXPECT_EQ(log.Count("Could not keep the device identifier"), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, data.string()));
}

TEST_F(ThisMachineTest, CurrentIsWhatWasLastSet) {
  // The current device is shared by the whole process, so it is put back at the end. EXPECT lets
  // the test go on to that step after a mismatch, where ASSERT would return first.
  const DeviceInfo before = Device::Current();
  DeviceInfo phone;
  phone.deviceModel = "Pebblefone Go 2";
  Device::SetCurrent(phone);
  EXPECT_EQ(Device::Current(), phone);
  Device::SetCurrent(before);
}

}  // namespace
}  // namespace dz
