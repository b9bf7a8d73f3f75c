/*
 * Turns a `make` command line into one or more self-showing pictures. The option handlers fill a
 * MakeOptions; make() then has planPictures settle an output path for each image, gathers what the
 * pictures share in a MakeRun, and passes each planned picture to makePicture, which checks,
 * reads, draws and writes. Contradictions in the command line are thrown before a picture is
 * written, so a refused run leaves nothing half done. Once several pictures are under way, a
 * failure belongs to its own image and the loop goes on.
 */
#include <sys/stat.h>

#include <algorithm>
#include <charconv>
#include <limits>

#include "veldran/commands/commands.h"
#include "veldran/commands/picture_request.h"
#include "veldran/core/case_folding.h"
#include "veldran/decode/image_formats.h"
#include "veldran/decode/image_loading.h"
#include "veldran/picture_making.h"
#include "veldran/veldran_error.h"

namespace selfshow::veldran {

namespace {

constexpr std::string_view kStandardInput = "-";

// `fit` and `crop` stay empty unless given, so that drawingOptions can tell a choice from a
// default.
struct MakeOptions : CommandLine {
  BlockTrailer show = kDefaultShowSettings;
  PictureOutput output;
  std::optional<Fit> fit;
  std::optional<Crop> crop;
  float dither = 1.0f;
  std::optional<std::filesystem::path> folder;
};

// The names of a table of named values, space-separated.
template <typename Named>
std::string namesOf(std::span<const Named> table) {
  std::string names;
  for (const Named& each : table) names += (names.empty() ? "" : " ") + std::string(each.name);
  return names;
}

std::string fitChoices() { return namesOf<FitName>(kFitNames); }
std::string cropChoices() { return namesOf<CropName>(kCropNames); }

// "a, b or c" from "a b c".
std::string listed(const std::string& words) {
  // The part before the last space gets the commas and the last word the "or", so the names
  // themselves must hold no space. A single word has none and comes back unchanged.
  const std::size_t last = words.rfind(' ');
  if (last == std::string::npos) return words;
  std::string list;
  for (const char c : words.substr(0, last)) list += c == ' ' ? std::string(", ") : std::string(1, c);
  return list + " or " + words.substr(last + 1);
}

// The entry of `table` that the option's value names, in any case.
template <typename Named>
const Named& named(std::span<const Named> table, const OptionSpec& spec, const std::string& value) {
  // Only the typed value is folded, so the table's own names must be in lower case to be found:
  // "COVER" is looked up as "cover". The reference returned points into the table and stays valid
  // as long as the table does.
  const auto it = std::ranges::find(table, lowerCase(value), &Named::name);
  if (it == table.end()) {
    failBadInput(std::string(spec.name) + " takes " + listed(namesOf(table)) + ", not '" + value + "'");
  }
  return *it;
}

float ditherLevel(const OptionSpec& spec, const std::string& value) {
  float level = -1;
  const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), level);
  // Comparing `end` refuses trailing text such as "0.5x", which from_chars would read as 0.5. The
  // range test is negated as a whole so that "nan", for which both comparisons are false, is
  // refused too.
  if (error != std::errc{} || end != value.data() + value.size() || !(level >= 0 && level <= 1)) {
    failBadInput(std::string(spec.name) + " takes a level from 0 (none) to 1 (full), not '" + value + "'");
  }
  return level;
}

constexpr Option<MakeOptions> kDrawingOptions[] = {
    {{"--fit",
      "MODE",
      "contain (default): the whole image, black borders;\ncover: fill the screen, cropping the edges;\n"
      "stretch: fill the screen, ignoring the shape",
      {},
      fitChoices},
     [](MakeOptions& o, const OptionSpec& spec, const std::string& value) {
       o.fit = named<FitName>(kFitNames, spec, value).fit;
     }},
    {{"--crop",
      "PART",
      "what cover keeps: top, centre or bottom of a tall image,\nleft, centre or right of a wide one (default: a tall\n"
      "image's upper part, where a portrait has the face; a wide\none's centre); --crop alone means --fit cover",
      {},
      cropChoices},
     [](MakeOptions& o, const OptionSpec& spec, const std::string& value) {
       o.crop = named<CropName>(kCropNames, spec, value).crop;
     }},
    {{"--dither", "LEVEL",
      "0 (none) to 1 (full, default); give 0 for flat art\n(logos, cartoons, pixel art), which dithering speckles"},
     [](MakeOptions& o, const OptionSpec& spec, const std::string& value) { o.dither = ditherLevel(spec, value); }},
};

constexpr Option<MakeOptions> kFolderOptions[] = {
    {{"-d", "FOLDER",
      "write into FOLDER instead of -o, one picture an image, each\nnamed after its image with the kind's extension",
      "--folder", nullptr, true},
     [](MakeOptions& o, const OptionSpec&, const std::string& value) { o.folder = value; }},
};

constexpr OptionGroup<MakeOptions> kMakeOptions[] = {
    {"Show settings", kShowSettingOptions<MakeOptions>},
    {"Picture options", kPictureOutputOptions<MakeOptions>},
    {"Drawing", kDrawingOptions},
    {"Several images", kFolderOptions},
};

DrawingOptions drawingOptions(const MakeOptions& options) {
  // --fit wins if given; otherwise --crop implies cover, and with neither the fit is contain. So
  // `--crop left` alone gives cover, while `--fit contain --crop left` keeps contain and fails the
  // test below.
  DrawingOptions drawing{options.fit.value_or(options.crop ? Fit::cover : Fit::contain), options.crop.value_or(Crop{}),
                         options.dither};
  if (options.crop && drawing.fit != Fit::cover) {
    failUsage("--crop chooses what --fit cover keeps; give --fit cover, or no --fit");
  }
  return drawing;
}

// One image of the run and the picture it becomes.
struct PlannedPicture {
  std::filesystem::path image;
  std::filesystem::path out;
};

// Each image with its OUT, before any is made: a command line wrong for any
// of them, or two images that would be written to one OUT, is refused here.
std::vector<PlannedPicture> planPictures(const MakeOptions& options) {
  const std::vector<std::string>& images = options.operands;
  const std::string seeHelp = "; see veldran make --help";
  // The first read uses the stream up, so a second "-" would have nothing left to read.
  if (std::ranges::count(images, kStandardInput) > 1) failUsage("standard input (-) can be read once only");
  const auto& out = options.output.out;
  const auto& folder = options.folder;
  if (out && folder) failUsage("-o and -d contradict each other; give one" + seeHelp);
  // Past these two checks exactly one of `out` and `folder` is set, which the dereferences below
  // rely on.
  if (!out && !folder) failUsage("make needs -o OUT, or -d FOLDER for several images" + seeHelp);
  std::vector<PlannedPicture> pictures;
  if (out) {
    if (images.size() > 1) failUsage("-o names one OUT for one image; give -d FOLDER for several" + seeHelp);
    // front() needs at least one operand; kMakeCommand's lower bound of 1 provides it.
    pictures.push_back({images.front(), *out});
    return pictures;
  }
  struct stat folderStat {};
  // stat follows symbolic links, so a link to a folder is accepted, while a plain file of that
  // name is refused.
  if (::stat(folder->c_str(), &folderStat) != 0 || !S_ISDIR(folderStat.st_mode)) {
    failBadInput("the folder " + inQuotes(*folder) + " does not exist; make it first (mkdir " + inQuotes(*folder) +
                 ")");
  }
  // Named, not a temporary: GCC 14 takes the table entry returned for a
  // reference into the OUT it was given.
  const std::filesystem::path noOut;
  // The path passed is empty because the output names are still to be built from the kind's
  // extension; of the options, only --target can tell the kind here.
  const PictureKind& kind = kindOf(options.output, noOut);
  const std::string extension = kind.extensions.empty() ? "" : std::string(kind.extensions.front());
  for (const std::string& image : images) {
    if (image == kStandardInput)
      failUsage("standard input has no name to take into " + inQuotes(*folder) + "; give -o OUT");
    // stem() drops the image's folder and its last extension only, and the new extension is
    // appended as text: "art/cat.v2.png" keeps "cat.v2" and gains the kind's extension after it.
    const std::filesystem::path path = *folder / (std::filesystem::path(image).stem().string() + extension);
    // Images from different folders can share a stem: a/cat.png and b/cat.jpg both become "cat".
    // Normalising compares the spelling of the paths without touching the disk.
    const auto same = std::ranges::find_if(
        pictures, [&](const PlannedPicture& p) { return p.out.lexically_normal() == path.lexically_normal(); });
    if (same != pictures.end()) {
      failUsage(inQuotes(same->image) + " and " + inQuotes(image) + " would both be written to " + inQuotes(path) +
                "; make them in two runs, or rename one");
    }
    pictures.push_back({image, path});
  }
  return pictures;
}

// What every picture of a run shares.
struct MakeRun {
  // A reference, so the options must outlive the run; make() holds both for its whole duration.
  const MakeOptions& options;
  ShowProgram program;
  DrawingOptions drawing;
  BlockTrailer settings;
};

LoadedImage readImage(const std::filesystem::path& image) {
  // Only "-" itself means standard input; "./-" is loaded as a file of that name.
  if (image != kStandardInput) return loadImage(image);
  return loadStandardInput();
}

// read → decode → fit → colours → write
void makePicture(const MakeRun& run, const PlannedPicture& planned) {
  const PictureOutput& output = run.options.output;
  // The output path is checked before the image is read, so a refusal costs no decoding. "-" is
  // left out of the list because here it names no file.
  if (planned.image == kStandardInput) {
    checkOutputPath(planned.out, {run.program.path}, output.overwrite);
  } else {
    checkOutputPath(planned.out, {planned.image, run.program.path}, output.overwrite);
  }
  warnOfOutName(output, *run.program.kind, planned.out);
  const LoadedImage image = readImage(planned.image);
  // This warning has to wait for the decoder, which is what finds out whether there are several
  // frames.
  if (image.animated && !output.quiet) {
    reportWarning(inQuotes(planned.image) + " is an animation: its picture is its first frame");
  }
  // drawPicture runs as an argument, before writePicture is entered, so a failure while drawing
  // leaves the output untouched.
  writePicture(output, run.program, drawPicture(image, run.drawing, run.settings, output.quiet), planned.out);
}

int make(const MakeOptions& options) {
  const std::vector<PlannedPicture> pictures = planPictures(options);
  // The first output path can stand for all: with -o it is the only one, and with -d each path was
  // given the same kind's extension. The braces evaluate in order, so a problem with the show
  // program is reported before one with --crop.
  const MakeRun run{options, findShowProgram(kindOf(options.output, pictures.front().out), options.output.program),
                    drawingOptions(options), storedSettings(options.show)};
  // A lone picture's error leaves make() as an exception instead of being reported here. A run
  // with -d and one image takes this way too.
  if (pictures.size() == 1) {
    makePicture(run, pictures.front());
    return kExitOk;
  }
  int worst = kExitOk;
  for (const PlannedPicture& planned : pictures) {
    // The larger exit code counts as the worse, and a later success does not lower it.
    // withErrorsReported also flushes standard output after each picture, so a report line that
    // could not be written counts against that picture's result.
    worst = std::max(worst, withErrorsReported([&] {
                       makePicture(run, planned);
                       return kExitOk;
                     }));
  }
  return worst;
}

std::string imagesHelp() {
  // The pixel limit is taken from the constant, so the help follows a change to it; the integer
  // division drops any fraction of a megapixel.
  return "\n" + wrapped("IMAGE may be " + readableFormats() + ", up to " + std::to_string(kMaxImagePixels / 1'000'000) +
                        " megapixels, or - for standard input. An image of exactly 320×200 is taken as VGA art: it "
                        "is not resized, and if it has a palette of at most 255 colours that palette is kept. Of an "
                        "animation, the first frame is taken. Of several images, each is made or refused on its own: "
                        "the exit code is the worst of them.");
}

}  // namespace

// The operand count has no upper limit because -d takes many images; planPictures is what holds -o
// to one.
const Command kMakeCommand{"make",
                           "make IMAGE -o OUT [options]\nmake IMAGE... -d FOLDER [options]",
                           "make a self-showing picture from an image",
                           "Writes a self-showing picture of IMAGE, and says on standard output what it\n"
                           "wrote and how the receiver shows it.\n",
                           imagesHelp,
                           {1, std::numeric_limits<std::size_t>::max()},
                           optionsOf<MakeOptions, kMakeOptions>,
                           runWith<MakeOptions, kMakeOptions, make>};

}  // namespace selfshow::veldran
