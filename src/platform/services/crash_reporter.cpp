/*
 * Leaves a report on disk when the process dies of a fatal signal and hands it over on the next
 * run. Install prepares all the handler needs in static storage: the file path, the build id and a
 * ring of recent log lines fed by a log sink. The handler writes these with a backtrace, then lets
 * the signal end the process. TakeReport reads and removes the file, and must run before a new
 * crash, since the handler truncates it.
 */
#include "platform/services/crash_reporter.h"

#include <elf.h>
#include <execinfo.h>
#include <fcntl.h>
#include <link.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstring>
#include <sstream>

#include "platform/content/safe_file.h"
#include "platform/foundation/log.h"

namespace dz {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL};
constexpr size_t kLineCount = 32;
constexpr size_t kLineLength = 240;

// Written by the log sink, read by the handler: fixed storage, nothing to allocate there.
struct Ring {
  // Zeroed at the start, so a slot not yet used reads as an empty line and the handler skips it.
  std::array<std::array<char, kLineLength>, kLineCount> lines{};
  // Counts all lines ever remembered; the slot is this modulo 32. As 32 divides 2^32, the slots
  // stay in sequence when the counter wraps.
  std::atomic<uint32_t> next{0};
};
Ring ring;
char reportPath[4096] = {0};
char buildId[80] = {0};
// Dispositions found at Install, in the order of kSignals, for Uninstall to put back.
struct sigaction previous[std::size(kSignals)];
bool installed = false;
Log::SinkId sinkId = 0;

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGABRT: return "SIGABRT";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    default: return "signal";
  }
}

// write may accept only part of the text, so the rest is offered again; an error or zero ends the
// attempt, leaving the report short.
void Put(int fd, const char* text, size_t left) {
  while (left > 0) {
    const ssize_t n = write(fd, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}
void Put(int fd, const char* text) { Put(fd, text, strlen(text)); }

// Runs in signal context, where the heap or a lock may be in a broken state, so it uses plain
// descriptors and fixed buffers, not streams or strings.
void OnFatalSignal(int sig) {
  const int fd = open(reportPath, O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    Put(fd, "DeduzIzo crash report\nsignal: ");
    Put(fd, SignalName(sig));
    Put(fd, "\nbuild id: ");
    Put(fd, buildId);
    Put(fd, "\nbacktrace:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    // The _fd form writes straight to the file, whereas backtrace_symbols would allocate its
    // result.
    backtrace_symbols_fd(frames, count, fd);
    Put(fd, "last log lines:\n");
    const uint32_t next = ring.next.load();
    for (uint32_t i = 0; i < kLineCount; ++i) {
      const auto& line = ring.lines[(next + i) % kLineCount];
      if (line[0] == '\0') continue;
      Put(fd, line.data(), strnlen(line.data(), kLineLength));
      Put(fd, "\n");
    }
    // Pushes the report to disk before the process is ended below.
    fsync(fd);
    close(fd);
  }
  // End the process the way the signal would have: default action, raised again.
  signal(sig, SIG_DFL);
  raise(sig);
}

void Remember(const LogRecord& record) {
  // fetch_add gives each caller its own number, so two threads logging at once take different
  // slots.
  const uint32_t slot = ring.next.fetch_add(1) % kLineCount;
  auto& line = ring.lines[slot];
  // Longer text is cut to 239 bytes, leaving room for the terminator.
  const size_t length = std::min(record.text.size(), kLineLength - 1);
  std::memcpy(line.data(), record.text.data(), length);
  line[length] = '\0';
}

// Callback for dl_iterate_phdr, where a non-zero return stops the walk. It goes through the note
// segments of the executable and puts the build id in `out` as hex, two digits a byte: 20 bytes
// give 40 digits.
int ReadBuildId(dl_phdr_info* info, size_t, void* out) {
  if (info->dlpi_name && info->dlpi_name[0] != '\0') return 0;  // the executable comes first
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_NOTE) continue;
    const char* at = reinterpret_cast<const char*>(info->dlpi_addr + header.p_vaddr);
    const char* end = at + header.p_memsz;
    while (at + sizeof(ElfW(Nhdr)) <= end) {
      const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(at);
      const char* name = at + sizeof(ElfW(Nhdr));
      // Name and descriptor are each padded to a multiple of 4, while the sizes in the header are
      // unpadded: 5 becomes 8, 4 stays 4.
      const char* desc = name + ((note->n_namesz + 3) & ~3u);
      if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
        std::string hex;
        for (uint32_t b = 0; b < note->n_descsz; ++b) {
          hex += fmt::format("{:02x}", static_cast<unsigned char>(desc[b]));
        }
        *static_cast<std::string*>(out) = hex;
        return 1;
      }
      at = desc + ((note->n_descsz + 3) & ~3u);
    }
  }
  // The executable has no such note: stop here with `out` empty, so that BuildId answers "unknown"
  // and no shared library's id is taken instead.
  return 1;
}

}  // namespace

std::string CrashReporter::BuildId() {
  std::string id;
  dl_iterate_phdr(ReadBuildId, &id);
  return id.empty() ? "unknown" : id;
}

void CrashReporter::Install(const std::filesystem::path& dataFolder) {
  const std::string path = (dataFolder / kFileName).string();
  // Copying one byte less than the size keeps the final zero. The path is set even when already
  // installed, so a later call redirects the report without adding handlers or a second sink.
  std::strncpy(reportPath, path.c_str(), sizeof(reportPath) - 1);
  if (installed) return;
  // Looked up now because the search builds strings, which the handler must not do.
  std::strncpy(buildId, BuildId().c_str(), sizeof(buildId) - 1);
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside the handler
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  // SA_RESETHAND restores the default action on entry, so the same signal raised inside the
  // handler ends the process instead of recursing. SA_NODEFER leaves it unblocked, so the final
  // raise acts at once.
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
  sinkId = Log::AddSink(Remember);
  installed = true;
}

void CrashReporter::Uninstall() {
  if (!installed) return;
  // Passing null for the old action discards our own handler as the earlier one returns.
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &previous[i], nullptr);
  Log::RemoveSink(sinkId);
  installed = false;
}

bool CrashReporter::IsInstalled() { return installed; }

std::optional<CrashReport> CrashReporter::TakeReport(const std::filesystem::path& dataFolder) {
  const std::filesystem::path file = dataFolder / kFileName;
  Checked<std::string> text = ReadRegularFile(file, kMaxReportBytes);
  if (!text) return std::nullopt;
  std::error_code ignored;
  // Removed once read, so one crash is reported once; a failed removal is ignored and the report
  // is still returned.
  std::filesystem::remove(file, ignored);
  CrashReport report;
  report.text = std::move(*text);
  std::istringstream lines(report.text);
  for (std::string line; std::getline(lines, line);) {
    // 8 and 10 are the lengths of the two prefixes, which must match what the handler writes. A
    // report cut short before a line leaves that field empty.
    if (line.starts_with("signal: ")) report.signal = line.substr(8);
    if (line.starts_with("build id: ")) report.buildId = line.substr(10);
  }
  return report;
}

}  // namespace dz
