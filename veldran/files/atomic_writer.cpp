#include "veldran/files/atomic_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <bitset>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

std::string systemError() { return std::strerror(errno); }

// The temporary file being written, for a stop signal's handler to remove
// before the process ends: its name in a fixed buffer (a handler may not
// allocate), and whether the file is there. The one piece of process-wide
// state in veldran, because a signal handler can reach nothing else.
struct PendingRemoval {
  std::array<char, PATH_MAX> path{};
  volatile std::sig_atomic_t armed = 0;
};
PendingRemoval pendingRemoval;

// Every signal whose default action ends the process, SIGKILL aside (it
// cannot be caught), each of which removes the temporary file first. The
// faults of veldran itself come in the middle of an instruction and cannot
// be held back; the others are held while the record changes.
constexpr std::array kFaultSignals{SIGILL, SIGTRAP, SIGABRT, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};
constexpr std::array kStopSignals{SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
                                  SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};

template <typename Each>
void forEachStopSignal(const Each& each) {
  for (const int signal : kStopSignals) each(signal);
  for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) each(signal);
}

extern "C" void removeTemporaryAndStop(int signal) {
  if (pendingRemoval.armed != 0) ::unlink(pendingRemoval.path.data());
  ::signal(signal, SIG_DFL);
  ::raise(signal);  // ends the process as the signal would have, once this returns
}

// Blocks the stop signals while it lives, so that a file and its record
// for the handler come into being together.
class StopSignalsHeld {
 public:
  StopSignalsHeld() {
    sigset_t stops;
    sigemptyset(&stops);
    forEachStopSignal([&](int signal) { sigaddset(&stops, signal); });
    ::sigprocmask(SIG_BLOCK, &stops, &saved_);
  }
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;
  ~StopSignalsHeld() { ::sigprocmask(SIG_SETMASK, &saved_, nullptr); }

 private:
  sigset_t saved_{};
};

// The temporary file's name: ".OUT.NNNNNN.tmp", OUT cut so that the whole
// stays within a file name's limit wherever OUT itself does.
std::string temporaryName(const std::filesystem::path& out, unsigned number) {
  constexpr std::size_t kAdded = 12;  // the dot before, ".NNNNNN.tmp" after
  std::string name = ".";             // appended piece by piece: GCC 12 misreads "." + string at -O3 (-Wrestrict)
  name += out.filename().string().substr(0, NAME_MAX - kAdded);
  name += '.';
  name += std::to_string(number % 1000000);
  name += ".tmp";
  return name;
}

// Closes the descriptor and removes the temporary file unless the write went
// through; this is what keeps a failed write from leaving anything behind,
// and the handler of every signal that would end the process by its default
// removes it on those too. SIGXFSZ (a file-size limit) is ignored meanwhile,
// so that the write fails with a message instead of ending the process.
class TemporaryFile {
 public:
  explicit TemporaryFile(const std::filesystem::path& out, unsigned mode) {
    const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : ".";
    std::random_device random;
    const StopSignalsHeld held;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
      path_ = folder / temporaryName(out, random());
      fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
      if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) failBadInput("cannot write " + inQuotes(out) + ": " + systemError());
    armRemoval();
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  ~TemporaryFile() {
    if (fd_ >= 0) ::close(fd_);
    const StopSignalsHeld held;
    if (!kept_) ::unlink(path_.c_str());
    disarmRemoval();
  }

  [[nodiscard]] int fd() const { return fd_; }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }
  // Closes the file, reporting the error a delayed write may only show here.
  bool close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd) == 0;
  }
  // Called once the file has been renamed to OUT, with the stop signals held.
  void keep() {
    kept_ = true;
    disarmRemoval();
  }

 private:
  void armRemoval() {
    const std::string& name = path_.native();
    if (name.size() >= pendingRemoval.path.size()) return;  // too long to record: only a signal would leave it
    std::copy(name.begin(), name.end(), pendingRemoval.path.begin());
    pendingRemoval.path[name.size()] = '\0';
    pendingRemoval.armed = 1;
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndStop;
    sigemptyset(&action.sa_mask);
    // Only a signal left at its default is taken: one that is ignored
    // (nohup's SIGHUP) stays ignored, and one with a handler belongs to
    // whoever set it (a sanitizer's SIGSEGV, a fuzzer's SIGALRM, which it
    // sends itself and expects to return from).
    const auto take = [&](int signal, const struct sigaction& replacement) {
      struct sigaction& saved = savedActions_[static_cast<std::size_t>(signal)];
      ::sigaction(signal, nullptr, &saved);
      if ((saved.sa_flags & SA_SIGINFO) != 0 || saved.sa_handler != SIG_DFL) return;
      ::sigaction(signal, &replacement, nullptr);
      taken_.set(static_cast<std::size_t>(signal));
    };
    for (const int signal : kFaultSignals) take(signal, action);
    forEachStopSignal([&](int signal) { take(signal, action); });
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    take(SIGXFSZ, ignore);
  }
  void disarmRemoval() {
    if (pendingRemoval.armed == 0) return;
    pendingRemoval.armed = 0;
    for (std::size_t signal = 0; signal < taken_.size(); ++signal) {
      if (taken_.test(signal)) ::sigaction(static_cast<int>(signal), &savedActions_[signal], nullptr);
    }
    taken_.reset();
  }

  std::filesystem::path path_;
  int fd_ = -1;
  bool kept_ = false;
  std::array<struct sigaction, NSIG> savedActions_{};
  std::bitset<NSIG> taken_;
};

bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return true;
}

// rename() replaces whatever is there; without leave to overwrite, a file
// that appeared since the check must survive, so the move refuses it.
bool moveInPlace(const std::filesystem::path& from, const std::filesystem::path& to, Overwrite overwrite) {
  if (overwrite == Overwrite::allow) return ::rename(from.c_str(), to.c_str()) == 0;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL) return false;
  // A file system without RENAME_NOREPLACE: link() refuses an existing name too.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

void syncFolder(const std::filesystem::path& out) {
  const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is durable once the folder is; a failure here loses nothing written
  ::close(fd);
}

}  // namespace

void checkOutputPath(const std::filesystem::path& out, std::initializer_list<std::filesystem::path> sources,
                     Overwrite overwrite) {
  if (out == "-") failUsage("-o - would be standard output; veldran writes files only: give OUT's name");
  struct stat outStat {};
  if (::stat(out.c_str(), &outStat) != 0) {
    // Nothing there yet: its folder must be, or the write would fail only
    // once the work is done (and another output may have been written).
    const std::filesystem::path folder = out.has_parent_path() ? out.parent_path() : ".";
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) {
      failBadInput("cannot write " + inQuotes(out) + ": its folder " + inQuotes(folder) + " does not exist");
    }
    return;
  }
  for (const auto& source : sources) {
    struct stat sourceStat {};
    if (::stat(source.c_str(), &sourceStat) == 0 && sourceStat.st_dev == outStat.st_dev &&
        sourceStat.st_ino == outStat.st_ino) {
      failBadInput(inQuotes(out) + " is the same file as " + inQuotes(source) + "; choose another output");
    }
  }
  struct stat selfStat {};
  if (::stat("/proc/self/exe", &selfStat) == 0 && selfStat.st_dev == outStat.st_dev &&
      selfStat.st_ino == outStat.st_ino) {
    failBadInput(inQuotes(out) + " is veldran itself; choose another output");
  }
  if (S_ISDIR(outStat.st_mode)) failBadInput(inQuotes(out) + " is a folder; give the output file's name");
  // The write replaces OUT by a new file: a device, a FIFO or a socket there
  // would be replaced, not written to.
  if (!S_ISREG(outStat.st_mode)) {
    failBadInput(inQuotes(out) + " is not a regular file (a device, a FIFO or a socket); veldran replaces only files");
  }
  if (overwrite == Overwrite::refuse) {
    failBadInput(inQuotes(out) + " already exists; pass --force to replace it");
  }
}

void writeFileAtomically(const std::filesystem::path& out, std::initializer_list<std::span<const std::uint8_t>> parts,
                         Overwrite overwrite, unsigned mode) {
  TemporaryFile temporary(out, mode);
  for (const auto part : parts) {
    if (!writeAll(temporary.fd(), part)) failBadInput("cannot write " + inQuotes(out) + ": " + systemError());
  }
  if (::fsync(temporary.fd()) != 0 || !temporary.close()) {
    failBadInput("cannot write " + inQuotes(out) + ": " + systemError());
  }
  {
    const StopSignalsHeld held;  // the rename and the handler's record change together
    if (!moveInPlace(temporary.path(), out, overwrite)) {
      if (errno == EEXIST) failBadInput(inQuotes(out) + " already exists; pass --force to replace it");
      failBadInput("cannot write " + inQuotes(out) + ": " + systemError());
    }
    temporary.keep();
  }
  syncFolder(out);
}

}  // namespace selfshow::veldran
