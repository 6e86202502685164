#include "app/alsa_messages.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include "platform/foundation/log.h"

namespace dz {
namespace {

// ALSA complains as it does at start on a machine without a sound card: a device it cannot
// find. The complaint reaches the log, once however often it is made, not the terminal, and
// only while the object lives.
TEST(AlsaMessagesTest, ComplaintsGoToTheLogInsteadOfStandardError) {
  const auto openMissingDevice = [] {
    snd_pcm_t* pcm = nullptr;
    if (snd_pcm_open(&pcm, "no_such_device_here", SND_PCM_STREAM_PLAYBACK, 0) == 0) {
      snd_pcm_close(pcm);
    }
  };
  LogCapture capture;
  testing::internal::CaptureStderr();
  {
    const AlsaMessagesToLog toLog;
    openMissingDevice();
    openMissingDevice();
  }
  const std::string quietStderr = testing::internal::GetCapturedStderr();
  EXPECT_EQ(quietStderr.find("ALSA lib"), std::string::npos) << quietStderr;
  EXPECT_TRUE(capture.Contains(LogLevel::Message, "ALSA: Unknown PCM no_such_device_here (pcm.c:"));
  EXPECT_EQ(capture.Count("Unknown PCM no_such_device_here"), 1);

  testing::internal::CaptureStderr();
  openMissingDevice();
  EXPECT_NE(testing::internal::GetCapturedStderr().find("ALSA lib"), std::string::npos)
      << "ALSA's own handler is not back";
}

}  // namespace
}  // namespace dz
