/*
 * Runs the veldran program as a child process and hands back its exit code and both output
 * streams, so that tests judge it as a user would. Around that it makes input images from
 * formulas, saves them through SDL, and turns a finished block back into the colours on screen. A
 * test usually makes a TempFolder, saves an input there, runs veldran on it and reads the result
 * before the folder goes out of scope. Setup steps that fail and are checked throw, which ends the
 * test at once.
 */
#include "tests/veldran/veldran_fixture.h"

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

#include "platform/emulated/dac.h"
#include "tests/veldran/fake_program.h"

namespace selfshow::veldran::testing {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Copies the image into a surface SDL can save. RGBA32 means the bytes red, green, blue, alpha in
// memory on either byte order, which is how Rgba8 is laid over them. Rows are copied one at a time
// because the pitch may be larger than four bytes times the width.
Surface rgbaSurface(const RgbaImage& image) {
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_RGBA32));
  if (!surface) throw std::runtime_error(SDL_GetError());
  for (int y = 0; y < image.height; ++y) {
    std::copy_n(image.pixels.begin() + y * image.width, image.width,
                reinterpret_cast<Rgba8*>(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch));
  }
  return surface;
}

// A file that cannot be opened reads as empty text rather than as an error.
std::string readText(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "veldran-test-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's, so the pattern holds the real path only after
  // this call.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  path_ = pattern;
}

TempFolder::~TempFolder() {
  // A destructor must not throw, so a failed removal is ignored.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::vector<std::string> TempFolder::names() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) names.push_back(entry.path().filename());
  // The directory iterator promises no order; sorting makes the list comparable. Only the top
  // level is listed.
  std::ranges::sort(names);
  return names;
}

// A newline at the end adds no empty line: one warning gives one line, and empty output gives
// none.
std::vector<std::string> VeldranRun::errLines() const {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

VeldranRun runVeldran(const std::vector<std::string>& args, mode_t umask) {
  return runVeldranAt(VELDRAN_PATH, args, umask);
}

VeldranRun runVeldranAt(const std::filesystem::path& veldran, const std::vector<std::string>& args, mode_t umask) {
  const TempFolder streams;
  const std::string outPath = streams / "stdout";
  const std::string errPath = streams / "stderr";
  std::vector<std::string> argv = {veldran.string()};
  argv.insert(argv.end(), args.begin(), args.end());
  // These point into the strings of argv, so argv must be complete first: growing it later could
  // move the strings. execv needs the null at the end.
  std::vector<char*> pointers;
  for (auto& arg : argv) pointers.push_back(arg.data());
  pointers.push_back(nullptr);

  // All strings are built before the fork, so the child makes only system calls until execv. The
  // umask is set in the child alone and leaves the test process as it was.
  const pid_t child = ::fork();
  if (child < 0) throw std::runtime_error("cannot fork");
  if (child == 0) {
    ::umask(umask);
    // Anything that reads standard input meets its end at once instead of waiting for a terminal.
    const int in = ::open("/dev/null", O_RDONLY);
    const int out = ::open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::execv(pointers[0], pointers.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // The streams are read only after the child has ended, and before their folder is removed on
  // return. A child killed by a signal gives -1, one whose execv failed gives 127.
  return VeldranRun{WIFEXITED(status) ? WEXITSTATUS(status) : -1, readText(outPath), readText(errPath)};
}

std::filesystem::path showProgram(const TempFolder& folder) {
#ifdef SHOW_PROGRAM_PATH
  (void)folder;
  return SHOW_PROGRAM_PATH;
#else
  const auto path = folder / "selfshow";
  // The fake program lies in the caller's own folder, so names() lists it as well.
  writeBytes(path, fakeShowProgram("linux", 5712));
  return path;
#endif
}

std::vector<std::uint8_t> readBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Writing to a stream that never opened fails too, so this check covers a bad path.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

RgbaImage photoLike(int width, int height) {
  RgbaImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
      const double detail = 0.5 + 0.5 * std::sin(x * 0.37) * std::cos(y * 0.23);
      // Clamping comes before the cast, since converting a double outside the range of a byte is
      // undefined.
      auto channel = [](double value) { return static_cast<std::uint8_t>(std::clamp(value, 0.0, 1.0) * 255); };
      image.pixels.push_back(Rgba8{channel(u * 0.8 + 0.2 * detail), channel(v * 0.7 + 0.3 * (1 - u)),
                                   channel(0.5 + 0.4 * std::sin(6 * u + 4 * v) * detail), 255});
    }
  }
  return image;
}

// Column x takes colour x * count / width: with four colours on 320 columns each stripe is 80
// wide, and column 310 gets 1240 / 320 = 3, the last. The list must not be empty.
RgbaImage flatColours(int width, int height, const std::vector<Rgba8>& colours) {
  RgbaImage image{width, height, {}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(colours[static_cast<std::size_t>(x) * colours.size() / static_cast<std::size_t>(width)]);
  }
  return image;
}

RgbaImage filled(int width, int height, Rgba8 colour) {
  return RgbaImage{width, height,
                   std::vector<Rgba8>(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour)};
}

void savePng(const std::filesystem::path& path, const RgbaImage& image) {
  if (IMG_SavePNG(rgbaSurface(image).get(), path.c_str()) != 0) throw std::runtime_error(IMG_GetError());
}

void saveJpeg(const std::filesystem::path& path, const RgbaImage& image) {
  if (IMG_SaveJPG(rgbaSurface(image).get(), path.c_str(), 92) != 0) throw std::runtime_error(IMG_GetError());
}

// The size is fixed at 320×200, so the image must hold at least 64000 indices.
void saveIndexedBmp(const std::filesystem::path& path, const IndexedImage& image) {
  Surface surface(SDL_CreateRGBSurfaceWithFormat(0, 320, 200, 8, SDL_PIXELFORMAT_INDEX8));
  if (!surface) throw std::runtime_error(SDL_GetError());
  std::vector<SDL_Color> colours;
  for (const Rgba8 c : image.palette) colours.push_back(SDL_Color{c.r, c.g, c.b, 255});
  SDL_SetPaletteColors(surface->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
  for (int y = 0; y < 200; ++y) {
    std::copy_n(image.indices.begin() + y * 320, 320, static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch);
  }
  if (SDL_SaveBMP(surface.get(), path.c_str()) != 0) throw std::runtime_error(SDL_GetError());
}

std::vector<Rgba8> shownPixels(const PictureBlock& block) {
  std::vector<Rgba8> pixels;
  for (const std::uint8_t index : block.blockPixels) {
    // Each entry is three bytes, so index 2 starts at byte 6.
    const std::uint8_t* c = &block.blockPalette[3u * index];
    pixels.push_back(Rgba8{dacToRgb8(c[0]), dacToRgb8(c[1]), dacToRgb8(c[2]), 255});
  }
  return pixels;
}

}  // namespace selfshow::veldran::testing
