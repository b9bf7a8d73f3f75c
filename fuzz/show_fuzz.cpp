// The show on the headless host, with arbitrary bytes as its own file: every
// size from empty to well past a block. The input's first byte also picks the
// keys (and maybe a Ctrl-Break) and when they come; for a file that carries a
// block that byte lies in the leading part, which the show never looks at.
// There is always a key, so every run ends.
//
// Beyond "no crash, no hang, no sanitizer report", each run must end with the
// exit code its file and keys call for: 1 only when the file is too small to
// carry a block (and then 1, unless a Ctrl-Break came before the refusal's
// message, whose console write ends the run with 255), 255 only after a
// Ctrl-Break, 0 otherwise. Exit code 2 cannot happen: the display takes mode
// 13h.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <vector>

#include "fuzz/own_file.h"
#include "hosts/headless/headless_host.h"
#include "picture/picture_block.h"
#include "show/show_sequence.h"
#include "tests/show_file_fixture.h"

namespace {

using selfshow::ScriptedInput;

constexpr std::int64_t kMs = 1000;
// Before the show starts, during a fade-in, during the key wait or long after.
constexpr std::int64_t kMoments[4] = {0, 5 * kMs, 10'000 * kMs, 1'000'000 * kMs};

struct Keys {
  std::vector<ScriptedInput> script;
  bool ctrlBreak = false;
};

// Which keys: an ordinary one, an extended one, Ctrl-C (an ordinary key at
// the key wait) or two typed ahead.
std::vector<std::uint16_t> keyCodes(unsigned which) {
  using namespace selfshow::testing;
  switch (which) {
    case 0:
      return {kKeyA};
    case 1:
      return {kLeftArrow};
    case 2:
      return {kCtrlC};
    default:
      return {kKeyA, kKeyB};
  }
}

// Bits 0-1: which keys; bits 2-3: when they come; bit 4: a Ctrl-Break too,
// at the moment bits 5-6 pick; bit 7: one more key behind the others, for
// whatever runs next.
Keys keysFor(std::uint8_t choice) {
  Keys keys;
  const std::int64_t keyAt = kMoments[(choice >> 2) & 3];
  for (const std::uint16_t code : keyCodes(choice & 3u)) keys.script.push_back(ScriptedInput::key(keyAt, code));
  if ((choice & 0x10) != 0) {
    keys.ctrlBreak = true;
    keys.script.push_back(ScriptedInput::ctrlBreak(kMoments[(choice >> 5) & 3]));
  }
  if ((choice & 0x80) != 0) keys.script.push_back(ScriptedInput::key(keyAt, selfshow::testing::kKeyC));
  return keys;
}

[[noreturn]] void fail(const char* what, int exitCode, std::size_t size) {
  std::fprintf(stderr, "show fuzz: %s (exit code %d, file of %zu bytes)\n", what, exitCode, size);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> bytes(data, size);
  Keys keys = keysFor(bytes.empty() ? 0 : bytes[0]);
  const selfshow::fuzz::MemoryFile own(bytes);

  // A std::logic_error from the host (a key wait with no key left) is a fault
  // of the show: it escapes, and the fuzzer reports the crash.
  const selfshow::HeadlessRun run = selfshow::runHeadless(selfshow::HeadlessOptions{own.path(), keys.script});

  const int exitCode = run.trace.exitCode;
  const bool carriesBlock = size > selfshow::kBlockSize;
  if (exitCode != selfshow::kExitShown && exitCode != selfshow::kExitBadSize && exitCode != selfshow::kExitBreak) {
    fail("an exit code other than 0, 1 or 255", exitCode, size);
  }
  if (carriesBlock && exitCode == selfshow::kExitBadSize) fail("a block refused", exitCode, size);
  if (!carriesBlock && exitCode == selfshow::kExitShown) fail("the size rule not kept", exitCode, size);
  if (exitCode == selfshow::kExitBreak && !keys.ctrlBreak) fail("exit code 255 without a Ctrl-Break", exitCode, size);
  return 0;
}
