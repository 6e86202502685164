// The app's persistent data folder and the few file operations the game needs on it.
// Every operation returns a status, logs one clear line when it fails and never throws.
// All calls come from the main thread.
//
// Saving a file safely (old or new content survives a crash, never a mix):
//
//   if (files::WriteTextDurable(temp, text)) files::Move(temp, target);
//
// Anything may have been put in the data folder in place of a file: a FIFO, a device, a
// folder, or a link to another file. Nothing here ever blocks on such a thing, writes
// through a link, or writes anything but a regular file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace dz {

class DataFolder {
 public:
  // Where the game keeps what outlives a run. The folder set by SetPath() when there is one,
  // else $XDG_DATA_HOME/deduzizo, or ~/.local/share/deduzizo when XDG_DATA_HOME is unset,
  // empty or relative (a relative value is invalid for that variable and ignored). The
  // environment is read on every call; the folder may not exist yet (see Ensure()).
  static std::filesystem::path Path();

  // Uses `path` instead of the default (the --data-dir flag); an empty path goes back to
  // the default. Valid until the next SetPath().
  static void SetPath(std::filesystem::path path);

  // Path() ignoring SetPath().
  static std::filesystem::path DefaultPath();

  // Creates Path() and its parents when missing. False, with an error line, when that
  // fails or something other than a folder is in the way.
  static bool Ensure();
};

// Where the game keeps what a player may look at but need not keep: its log of the last runs.
// $XDG_STATE_HOME/deduzizo, or ~/.local/state/deduzizo when XDG_STATE_HOME is unset, empty or
// relative; empty when no home folder can be found. Read from the environment on every call.
std::filesystem::path StateFolderPath();

namespace files {

// The whole content of a regular file. nullopt when it is missing (logs nothing) or cannot
// be read or is not a regular file (logs an error). An empty file gives an empty string.
std::optional<std::string> ReadText(const std::filesystem::path& path);

// Writes `text` to a new regular file at `path`. Whatever was there is removed first, never
// opened: a link goes (what it points to is left alone), so do a FIFO, socket or device; a
// folder there refuses the write. The data may still sit in the operating system's cache
// when this returns; use WriteTextDurable before a Move.
bool WriteText(const std::filesystem::path& path, std::string_view text);

// As WriteText, then flushes the file to the disk (fsync) before returning, so a later
// Move of it cannot leave an empty or partial file behind after a crash.
bool WriteTextDurable(const std::filesystem::path& path, std::string_view text);

// Renames `from` to `to`, replacing an existing file at `to` in one step: a reader sees
// either the old or the new file, never none. Both must be on the same file system.
// The folders holding them are flushed afterwards so the rename itself survives a crash.
bool Move(const std::filesystem::path& from, const std::filesystem::path& to);

// Removes a file (not a folder). True when no file is at `path` afterwards, including when
// there was none to begin with (logs nothing then).
bool Delete(const std::filesystem::path& path);

// True when anything (file or folder) is at `path`; false too when that cannot be told.
bool Exists(const std::filesystem::path& path);

// SQLite opens the files it keeps beside a store ("-journal", "-wal", "-shm") itself, waiting
// on a FIFO and following links. Checked before a store is opened: nullopt when each is
// absent or a regular file, else the reason naming the one in the way.
std::optional<std::string> SideFileProblem(const std::filesystem::path& store);

// Moves a damaged SQLite store and the files SQLite keeps beside it to "<store><suffix>…", so
// that a journal of the damaged file is never applied to a fresh one ("x-journal" becomes
// "x.corrupt-journal", where SQLite looks for the journal of "x.corrupt"); side files of an
// older damaged copy go. False, with the store left where it was, when that fails.
bool MoveStoreAside(const std::filesystem::path& store, std::string_view suffix);

}  // namespace files
}  // namespace dz
