#pragma once

#include <cstdint>
#include <limits>

#include "hosts/shared/pacing.h"
#include "platform/emulated/host.h"

namespace selfshow {

// The one loop of every host with a real clock and screen: how time passes
// and how a key is awaited, with the frames paced as Pacing says. The loop
// takes in input, presents a changed screen when a frame is due, tends the
// sound, and sleeps until it next has something to do. A host derives from it
// and supplies only those steps: its clock, its input, its present, its
// sleep (or await, in a browser) and its sound.
//
// The screen counts as changed when the PC loads its DAC or writes its frame
// buffer, and when the host says so (markChanged: a window exposed, a new
// size).
class HostLoop : public Host {
 public:
  // A sleep with no moment to wake at: until input arrives.
  static constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

  void passTime(Pc& pc, std::int64_t untilUs) final;
  void waitForInput(Pc& pc) final;
  void pollInput(Pc& pc) final { takeInput(pc); }
  void dacLoaded(const Pc& pc, int firstRegister, int count) final;
  void frameBufferWritten(const Pc& pc) final;

 protected:
  // Takes in the input that has arrived, without waiting: keys into the PC's
  // buffer, Ctrl-Break; throws RunEnded where the host stops the show.
  virtual void takeInput(Pc& pc) = 0;
  // Whether there is a screen to present on now (a window may be closed
  // while the PC is in text mode).
  [[nodiscard]] virtual bool canPresent() const { return true; }
  // Draws the PC's screen as it is now and hands it to the display.
  virtual void present(const Pc& pc) = 0;
  // How often the display shows a frame: frames go out at most that often.
  [[nodiscard]] virtual std::int64_t refreshIntervalUs() const = 0;
  // Sleeps (or awaits the browser) until `untilUs` at the latest, or
  // kNoDeadline: until input. With `inputEnds` (the key wait), input
  // arriving ends the sleep early; a host may end any sleep early, the loop
  // just goes round again.
  virtual void sleepUntil(Pc& pc, std::int64_t untilUs, bool inputEnds) = 0;
  // Gives the sound what it needs at `nowUs` and says when it next needs
  // tending (kNoDeadline: not until something else happens).
  virtual std::int64_t tendSound(std::int64_t nowUs) {
    (void)nowUs;
    return kNoDeadline;
  }

  void markChanged() { changed_ = true; }
  [[nodiscard]] bool framePending() const { return changed_ && canPresent(); }
  // A new display: its first frame goes out at once.
  void displayOpened();
  // Presents a pending frame now, due or not (the run's last screen).
  void presentPending(const Pc& pc);

 private:
  void presentIfDue(const Pc& pc, std::int64_t nowUs);

  bool changed_ = true;
  Pacing pacing_;
};

}  // namespace selfshow
