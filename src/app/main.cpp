// The deduzizo executable: everything but turning argv into views and sending ALSA's
// complaints to the log lives in deduzizo_app.
#include <iostream>
#include <string_view>
#include <vector>

#include "app/alsa_messages.h"
#include "app/app_main.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const dz::AlsaMessagesToLog alsaMessages;
  return dz::RunDeduzIzo(args, std::cout, std::cerr);
}
