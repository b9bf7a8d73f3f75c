// A stop signal in the middle of a write leaves nothing behind: the write is
// held at its fsync (strace delays the call), the signal sent, and the folder
// must hold only what it held before.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "tests/veldran/veldran_fixture.h"

namespace selfshow::veldran::testing {
namespace {

bool hasTemporary(const TempFolder& folder) {
  for (const auto& name : folder.names()) {
    if (name.ends_with(".tmp")) return true;
  }
  return false;
}

// The process strace started, found as strace's one child.
pid_t tracedChild(pid_t strace) {
  std::ifstream children("/proc/" + std::to_string(strace) + "/task/" + std::to_string(strace) + "/children");
  pid_t child = 0;
  children >> child;
  return child;
}

TEST(InterruptedWrite, LeavesNoTemporaryOnAnyStopSignal) {
  if (std::system("command -v strace >/dev/null 2>&1") != 0) GTEST_SKIP() << "strace is not installed";
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    const TempFolder folder;
    savePng(folder / "in.png", photoLike(64, 48));
    const std::string program = showProgram(folder), in = folder / "in.png", out = folder / "out";
    const pid_t strace = ::fork();
    ASSERT_GE(strace, 0);
    if (strace == 0) {
      ::execlp("strace", "strace", "-o", "/dev/null", "-e", "inject=fsync:delay_enter=1000000", VELDRAN_PATH, "make",
               in.c_str(), "-o", out.c_str(), "--program", program.c_str(), static_cast<char*>(nullptr));
      ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!hasTemporary(folder) && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(hasTemporary(folder)) << "the write never began";
    ASSERT_EQ(::kill(tracedChild(strace), signal), 0);
    int status = 0;
    ::waitpid(strace, &status, 0);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"in.png"})) << "signal " << signal;
  }
}

}  // namespace
}  // namespace selfshow::veldran::testing
