// Preloaded into veldran by the interrupted-write test: every fsync first
// waits a while, so that a signal can be sent while a write is in flight.
#include <dlfcn.h>
#include <unistd.h>

extern "C" int fsync(int fd) {
  ::usleep(2'000'000);
  using Fsync = int (*)(int);
  const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
  return real(fd);
}
