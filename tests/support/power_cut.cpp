/*
 * Replays recorded file changes to build the directory contents a power cut could leave.
 * ChangeRecorder collects the changes in order; Read takes the starting state, which must be from
 * before the first of them. StatesAtCut then copies that state once per guess at what reached the
 * disk and applies the surviving changes to each copy. Files are keyed by inode number, so the
 * `file` of a change must be that same number for a replay to reach the right contents.
 */
#include "support/power_cut.h"

#include <sys/stat.h>

#include <functional>
#include <set>

#include "support/card_fixtures.h"

namespace support {

using platform_file_events::Change;

// `changes` is declared before `previous_`, so it is already built when SetWatcher makes this
// object reachable.
ChangeRecorder::ChangeRecorder() : previous_(platform_file_events::SetWatcher(this)) {}

// Puts back the watcher found at construction, so nested recorders must end in reverse order.
ChangeRecorder::~ChangeRecorder() { platform_file_events::SetWatcher(previous_); }

platform_file_events::Fault ChangeRecorder::Before(platform_file_events::Call call) {
  return previous_ != nullptr ? previous_->Before(call) : platform_file_events::Fault{};
}

void ChangeRecorder::Changed(const Change& change) {
  changes.push_back(change);
  if (previous_ != nullptr) previous_->Changed(change);
}

FileSystemState FileSystemState::Read(const std::filesystem::path& directory) {
  FileSystemState system;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    struct stat info {};
    if (::stat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    system.names[entry.path().string()] = info.st_ino;
    // Two hard links share one inode, hence two names and a single entry here.
    system.files[info.st_ino] = {ReadFileBytes(entry.path()), info.st_mode & 07777};
  }
  return system;
}

void FileSystemState::Apply(const Change& change) {
  // A file number not met before gets an empty File with mode 0644.
  File& file = files[change.file];
  switch (change.kind) {
    case Change::Create:
      // Creating over a name that already holds this file empties it; otherwise the name just
      // moves to the new file.
      if (names.count(change.path) && names[change.path] == change.file) file.bytes.clear();
      names[change.path] = change.file;
      break;
    case Change::Write: {
      std::size_t end = static_cast<std::size_t>(change.offset) + change.bytes.size();
      // Fills any gap with NULs, as when an earlier write was dropped: 5 bytes at offset 20 of a
      // 10-byte file make 25, with 10 to 19 zero.
      if (file.bytes.size() < end) file.bytes.resize(end, '\0');
      file.bytes.replace(static_cast<std::size_t>(change.offset), change.bytes.size(), change.bytes);
      break;
    }
    case Change::Truncate: file.bytes.resize(static_cast<std::size_t>(change.length), '\0'); break;
    case Change::SetMode: file.mode = change.length; break;
    case Change::Rename:
      // A file that `target` named before loses that name, but its bytes stay in `files` for its
      // other links.
      names.erase(change.path);
      names[change.target] = change.file;
      break;
    case Change::Remove: names.erase(change.path); break;
    case Change::Link: names[change.path] = change.file; break;
    case Change::Sync:
    case Change::SyncDirectory: break;
  }
}

std::optional<FileSystemState::File> FileSystemState::At(const std::string& path) const {
  auto name = names.find(path);
  if (name == names.end()) return std::nullopt;
  auto file = files.find(name->second);
  return file == files.end() ? File{} : file->second;
}

void FileSystemState::Write(const std::filesystem::path& into) const {
  std::map<std::uint64_t, std::string> made;
  for (const auto& [path, file] : names) {
    std::string name = into / std::filesystem::path(path).filename();
    // The second name of a file already written becomes a hard link, so both still share one
    // inode.
    if (made.count(file)) {
      std::filesystem::create_hard_link(made[file], name);
      continue;
    }
    File content = At(path).value_or(File{});
    WriteFileBytes(name, content.bytes);
    ::chmod(name.c_str(), static_cast<mode_t>(content.mode));
    made[file] = name;
  }
}

namespace {

bool IsNameChange(const Change& change) {
  return change.kind == Change::Create || change.kind == Change::Rename || change.kind == Change::Remove ||
         change.kind == Change::Link;
}

std::string DirectoryOf(const std::string& path) { return path.substr(0, path.find_last_of('/')); }

// Whether change `i` is on disk at a power cut before change `cut`: a
// flush of its file, or of its directory for a change of names, came
// between.
bool Durable(const std::vector<Change>& changes, std::size_t i, std::size_t cut) {
  const Change& change = changes[i];
  for (std::size_t s = i + 1; s < cut; ++s) {
    const Change& sync = changes[s];
    if (IsNameChange(change)) {
      // A rename counts as flushed by the folder of its new name.
      std::string directory = DirectoryOf(change.kind == Change::Rename ? change.target : change.path);
      if (sync.kind == Change::SyncDirectory && sync.path == directory) return true;
    } else if (sync.kind == Change::Sync && sync.file == change.file) {
      return true;
    }
  }
  // Flushes count as durable themselves, so they add no file to the set in StatesAtCut.
  return change.kind == Change::Sync || change.kind == Change::SyncDirectory;
}

}  // namespace

// `cut` may be at most changes.size(). Equal states are not merged: three unflushed writes to one
// file at cut 3 give four runs, one without that file and one without name changes, six in all.
std::vector<FileSystemState> StatesAtCut(const FileSystemState& before, const std::vector<Change>& changes,
                                         std::size_t cut) {
  std::vector<bool> durable(cut);
  std::set<std::uint64_t> files;
  for (std::size_t i = 0; i < cut; ++i) {
    durable[i] = Durable(changes, i, cut);
    if (!durable[i]) files.insert(changes[i].file);
  }
  std::vector<std::function<bool(std::size_t)>> keeps;
  // Run 0 keeps only what was flushed and run `cut` keeps everything. `run` is captured by value
  // because the loop goes on changing it.
  for (std::size_t run = 0; run <= cut; ++run) keeps.push_back([run](std::size_t i) { return i < run; });
  for (std::uint64_t file : files) {
    keeps.push_back([&changes, file](std::size_t i) { return changes[i].file != file; });
  }
  keeps.push_back([&changes](std::size_t i) { return !IsNameChange(changes[i]); });

  std::vector<FileSystemState> states;
  for (const auto& keep : keeps) {
    FileSystemState state = before;
    for (std::size_t i = 0; i < cut; ++i) {
      // Survivors are applied in recorded order, so a flushed change still lands when an earlier
      // one is lost.
      if (durable[i] || keep(i)) state.Apply(changes[i]);
    }
    states.push_back(std::move(state));
  }
  return states;
}

}  // namespace support
