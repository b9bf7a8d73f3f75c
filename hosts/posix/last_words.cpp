#include "hosts/posix/last_words.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "hosts/posix/console_stream.h"

namespace selfshow::last_words {

namespace {

// Set by the show's thread, read by a handler on any thread: a handler sees
// `saved` complete once it sees `terminalFd` set.
struct Notes {
  termios saved{};
  std::atomic<int> terminalFd{-1};
  std::atomic<int> consoleFd{-1};
  std::atomic<bool> signalsTaken{false};
};
Notes notes;

void restoreTerminal() {
  const int fd = notes.terminalFd.exchange(-1);
  if (fd >= 0) (void)tcsetattr(fd, TCSANOW, &notes.saved);
}

// The signals whose default action ends the process, but those the show
// takes as its own (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE: StopSignals).
constexpr int kFatalSignals[] = {SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR,  SIGSTKFLT, SIGXCPU,
                                 SIGXFSZ, SIGSEGV, SIGBUS,  SIGFPE,    SIGILL,  SIGABRT, SIGTRAP, SIGSYS};

// The terminal back, then the signal again with its default action: the
// process ends as it would have, by that signal.
void endBySignal(int signal) {
  const int saved = errno;
  restoreTerminal();
  errno = saved;
  (void)raise(signal);
}

void takeFatalSignals() {
  if (notes.signalsTaken.exchange(true)) return;
  struct sigaction action {};
  action.sa_handler = &endBySignal;
  // Reset to the default as the handler starts, and not blocked in it, so
  // that raising it again ends the process there and then.
  action.sa_flags = static_cast<int>(SA_RESETHAND | SA_NODEFER);
  sigemptyset(&action.sa_mask);
  for (const int signal : kFatalSignals) {
    struct sigaction current {};
    // A signal ignored by whoever started the show stays ignored.
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) continue;
    (void)sigaction(signal, &action, nullptr);
  }
}

}  // namespace

void rememberTerminal(int fd, const termios& saved) {
  notes.saved = saved;
  notes.terminalFd.store(fd);
  takeFatalSignals();
}

void forgetTerminal() { notes.terminalFd.store(-1); }

void rememberConsole(int fd) { notes.consoleFd.store(fd); }

void endNow(std::string_view line, int exitCode) {
  restoreTerminal();
  const int console = notes.consoleFd.load();
  const int fd = console >= 0 ? console : STDERR_FILENO;
  writeAll(fd, line);
  writeAll(fd, "\n");
  ::_exit(exitCode);
}

}  // namespace selfshow::last_words
