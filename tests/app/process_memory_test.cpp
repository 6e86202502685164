/*
 * Checks the reading of resident and peak memory, first on made-up status texts with known
 * answers, then on the running process, where just the relation between the two numbers can be
 * known.
 */
#include "app/process_memory.h"

#include <gtest/gtest.h>

#include <string>

namespace dz {
namespace {

TEST(ProcessMemoryTest, ReadsResidentAndPeakFromTheStatusText) {
  struct Case {
    const char* what;
    std::string status;
    long resident;  // -1: nothing read
    long peak;
  };
  // Both figures must be found or nothing is returned. In the last case the 42 stands on the next
  // line, so the search for a number has to stop at the line's end.
  const Case cases[] = {
      {"a kernel's file", "\nName:\tdeduzizo\nVmPeak:\t  900 kB\nVmHWM:\t   5120 kB\nVmRSS:\t   4096 kB\n",
       4096, 5120},
      {"no peak line", "\nVmRSS:\t 4096 kB\n", -1, 0},
      {"a label inside another line is not the line", "\nXVmRSS: 1 kB\nVmHWM:\t 2 kB\n", -1, 0},
      {"no number on the line", "\nVmRSS:\t kB\n42\nVmHWM:\t 2 kB\n", -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<ResidentMemory> read = ParseProcStatus(c.status);
    if (c.resident < 0) {
      EXPECT_FALSE(read);
      continue;
    }
    ASSERT_TRUE(read);
    EXPECT_EQ(read->residentKiB, c.resident);
    EXPECT_EQ(read->peakKiB, c.peak);
  }
}

TEST(ProcessMemoryTest, ThisProcessIsResident) {
  const std::optional<ResidentMemory> read = ReadResidentMemory();
  ASSERT_TRUE(read);
  EXPECT_GT(read->residentKiB, 0);
  // The peak is a high-water mark, so it cannot lie below the current size.
  EXPECT_GE(read->peakKiB, read->residentKiB);
}

}  // namespace
}  // namespace dz
