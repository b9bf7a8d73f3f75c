// A signal that ends veldran in the middle of a write leaves nothing behind:
// the write is held at its fsync (a preloaded fsync waits first), the signal
// sent, and the folder must hold only what it held before. A file-size
// limit fails the write with a message, and a closed pipe on standard error
// fails a command by its exit code, not by the signal. A signal that has a
// handler of its own (a fuzzer's alarm) keeps it through the write.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>

#include "tests/veldran/veldran_fixture.h"
#include "veldran/files/atomic_writer.h"

namespace selfshow::veldran::testing {
namespace {

bool hasTemporary(const TempFolder& folder) {
  for (const auto& name : folder.names()) {
    if (name.ends_with(".tmp")) return true;
  }
  return false;
}

TEST(InterruptedWrite, LeavesNoTemporaryOnAnySignalThatEndsIt) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM}) {
    const TempFolder folder;
    savePng(folder / "in.png", photoLike(64, 48));
    const std::string program = showProgram(folder), in = folder / "in.png", out = folder / "out";
    const pid_t veldran = ::fork();
    ASSERT_GE(veldran, 0);
    if (veldran == 0) {
      const rlimit noCore{0, 0};  // SIGQUIT's and SIGXCPU's default would write one
      ::setrlimit(RLIMIT_CORE, &noCore);
      ::setenv("LD_PRELOAD", SLOW_FSYNC_PATH, 1);
      // A sanitizer build's runtime wants to be the first library loaded; the
      // preloaded fsync comes before it, which is harmless here.
      const char* asan = std::getenv("ASAN_OPTIONS");
      const std::string options = std::string(asan != nullptr ? asan : "") + ":verify_asan_link_order=0";
      ::setenv("ASAN_OPTIONS", options.c_str(), 1);
      ::execl(VELDRAN_PATH, VELDRAN_PATH, "make", in.c_str(), "-o", out.c_str(), "--program", program.c_str(),
              static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(60);  // a bound for a run that hangs, not a timing
    while (!hasTemporary(folder) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(hasTemporary(folder)) << "the write never began";
    ASSERT_EQ(::kill(veldran, signal), 0);
    int status = 0;
    ::waitpid(veldran, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal)
        << "ended by the signal, as without veldran's handler";
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.png"})) << "signal " << signal;
  }
}

TEST(InterruptedWrite, AFileSizeLimitFailsTheWriteWithAMessage) {
  const TempFolder folder;
  savePng(folder / "in.png", photoLike(64, 48));
  const std::string program = showProgram(folder), in = folder / "in.png", out = folder / "out";
  writeBytes(out, {'o', 'l', 'd'});
  const pid_t veldran = ::fork();
  ASSERT_GE(veldran, 0);
  if (veldran == 0) {
    const rlimit limit{20 * 1024, 20 * 1024};  // ulimit -f 20
    ::setrlimit(RLIMIT_FSIZE, &limit);
    ::freopen("/dev/null", "w", stderr);
    ::execl(VELDRAN_PATH, VELDRAN_PATH, "make", in.c_str(), "-o", out.c_str(), "--program", program.c_str(), "--force",
            static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(veldran, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.png", "out"}));
  EXPECT_EQ(readBytes(out), (std::vector<std::uint8_t>{'o', 'l', 'd'}));
}

TEST(InterruptedWrite, AClosedStandardErrorIsReportedByTheExitCode) {
  const TempFolder folder;
  writeBytes(folder / "no-picture", std::vector<std::uint8_t>(100, 0));
  const std::string file = folder / "no-picture", gif = folder / "out.gif";
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  ::close(pipeEnds[0]);
  const pid_t veldran = ::fork();
  ASSERT_GE(veldran, 0);
  if (veldran == 0) {
    ::dup2(pipeEnds[1], STDERR_FILENO);
    ::execl(VELDRAN_PATH, VELDRAN_PATH, "preview", file.c_str(), "-o", gif.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  int status = 0;
  ::waitpid(veldran, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "status " << status;
}

// A process that handles SIGALRM itself (libFuzzer's timeout alarm, which
// it sends every second and returns from) goes on through a write: the
// alarm, ringing every millisecond through twenty writes of 16 MB, reaches
// its own handler and never the writer's, which would end the process.
volatile std::sig_atomic_t alarmsTaken = 0;
extern "C" void countAlarm(int) { alarmsTaken = alarmsTaken + 1; }

TEST(InterruptedWrite, ASignalWithAHandlerOfItsOwnKeepsIt) {
  const TempFolder folder;
  const std::string out = folder / "out";
  const pid_t writer = ::fork();
  ASSERT_GE(writer, 0);
  if (writer == 0) {
    std::signal(SIGALRM, countAlarm);
    const itimerval everyMillisecond{{0, 1000}, {0, 1000}};
    ::setitimer(ITIMER_REAL, &everyMillisecond, nullptr);
    const std::vector<std::uint8_t> bytes(16 << 20, 7);
    try {
      for (int i = 0; i < 20; ++i) writeFileAtomically(out, {bytes}, Overwrite::allow, 0644);
    } catch (...) {
      ::_exit(2);
    }
    const itimerval off{};
    ::setitimer(ITIMER_REAL, &off, nullptr);
    ::_exit(alarmsTaken > 0 ? 0 : 3);
  }
  int status = 0;
  ::waitpid(writer, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"out"}));
}

}  // namespace
}  // namespace selfshow::veldran::testing
