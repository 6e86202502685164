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
#include <optional>
#include <sstream>
#include <string_view>

#include "platform/content/safe_file.h"
#include "platform/foundation/log.h"
#include "platform/foundation/version.h"
#include "platform/storage/storage.h"

namespace dz {
namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGILL};
constexpr size_t kLineCount = 32;
constexpr size_t kLineLength = 240;
// A signal's name or a build id is far shorter; a longer one is no line of ours.
constexpr size_t kMaxFieldLength = 80;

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
char version[80] = {0};  // "1.0 (build v1.0-3-gabc1234)"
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

void OnFatalSignal(int sig) {
  // Made new, whatever is at its name: a FIFO there would hold the crash open for ever, a
  // link would send the report over another file.
  unlink(reportPath);
  const int fd =
      open(reportPath, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd >= 0) {
    Put(fd, "DeduzIzo crash report\nsignal: ");
    Put(fd, SignalName(sig));
    Put(fd, "\nversion: ");
    Put(fd, version);
    Put(fd, "\nbuild id: ");
    Put(fd, buildId);
    Put(fd, "\nbacktrace:\n");
    void* frames[64];
    const int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    Put(fd, "last log lines:\n");
    const uint32_t next = ring.next.load();
    for (uint32_t i = 0; i < kLineCount; ++i) {
      const auto& line = ring.lines[(next + i) % kLineCount];
      if (line[0] == '\0') continue;
      Put(fd, line.data(), strnlen(line.data(), kLineLength));
      Put(fd, "\n");
    }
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

// The code point whose UTF-8 form starts at text[at] and takes `length` bytes; nullopt when
// those bytes are not one (cut short, overlong, a surrogate, beyond U+10FFFF).
std::optional<uint32_t> DecodeUtf8(std::string_view text, size_t at, size_t length) {
  if (length == 0 || at + length > text.size()) return std::nullopt;
  static constexpr uint32_t kLeadBits[] = {0, 0x7f, 0x1f, 0x0f, 0x07};
  static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  uint32_t point = static_cast<unsigned char>(text[at]) & kLeadBits[length];
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[at + i]);
    if ((byte & 0xc0) != 0x80) return std::nullopt;
    point = (point << 6) | (byte & 0x3f);
  }
  const bool isValid =
      point >= kSmallest[length] && point <= 0x10ffff && (point < 0xd800 || point > 0xdfff);
  return isValid ? std::optional<uint32_t>(point) : std::nullopt;
}

// The report as it may reach a terminal: line breaks and tabs stay; every other control
// character, C0 or C1 (the escapes that start a terminal's commands among them), becomes
// '?', and so does every byte that is not part of UTF-8.
std::string Printable(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t length = lead < 0x80    ? 1
                          : lead > 0xf4  ? 0
                          : lead >= 0xf0 ? 4
                          : lead >= 0xe0 ? 3
                          : lead >= 0xc0 ? 2
                                         : 0;  // a continuation byte with no lead
    const std::optional<uint32_t> point = DecodeUtf8(text, at, length);
    if (!point) {
      out += '?';
      ++at;
      continue;
    }
    const bool isControl = *point < 0x20 || (*point >= 0x7f && *point <= 0x9f);
    if (isControl && *point != '\n' && *point != '\t') {
      out += '?';
    } else {
      out.append(text.substr(at, length));
    }
    at += length;
  }
  return out;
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
  std::strncpy(reportPath, path.c_str(), sizeof(reportPath) - 1);
  if (installed) return;
  std::strncpy(buildId, BuildId().c_str(), sizeof(buildId) - 1);
  const std::string versionLine = fmt::format("{} (build {})", GameVersion(), GameBuild());
  std::strncpy(version, versionLine.c_str(), sizeof(version) - 1);
  void* warm[1];
  backtrace(warm, 1);  // loads the unwinder now, not inside the handler
  struct sigaction action {};
  action.sa_handler = OnFatalSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i], &action, &previous[i]);
  sinkId = Log::AddSink(Remember, Log::Text::Plain);  // the report is read as plain text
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
  // One byte more than is shown tells whether there was more.
  Checked<std::string> head = ReadRegularFileHead(file, kMaxShownBytes + 1);
  if (!head) return std::nullopt;
  // Set aside rather than removed: taken once, and still there for the player to send.
  const std::filesystem::path aside = dataFolder / kTakenFileName;
  if (!files::Move(file, aside)) files::Delete(file);
  CrashReport report;
  const bool isCut = head->size() > kMaxShownBytes;
  if (isCut) head->resize(kMaxShownBytes);
  report.text = Printable(*head);
  if (isCut) {
    report.text += fmt::format("\n[only its first {} bytes are shown; the whole report is {}]",
                               kMaxShownBytes, aside.string());
  }
  std::istringstream lines(report.text);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("signal: ")) report.signal = line.substr(8, kMaxFieldLength);
    if (line.starts_with("build id: ")) report.buildId = line.substr(10, kMaxFieldLength);
  }
  return report;
}

}  // namespace dz
