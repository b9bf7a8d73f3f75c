#include "veldran/kinds/html_picture.h"

#include <gtest/gtest.h>

#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {
namespace {

// A view, not a copy: the text must outlive it. A temporary passed inside a call lasts until that
// full expression ends, which is long enough here.
std::span<const std::uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

std::string textOf(std::span<const std::uint8_t> bytes) { return {bytes.begin(), bytes.end()}; }

// The own file's element as the page's skeleton writes it, and a template as
// the build makes it, cut to what matters here.
const std::string kOwnFileStart = R"(<script type="application/octet-stream" id="own-file">)";
const std::string kOwnFileEnd = "</script>";
const std::string kTemplate = "<!doctype html>\n<!-- selfshow show program for html -->\n" + kOwnFileStart +
                              kOwnFileEnd + "\n<script>run()</script>\n";

std::string page(std::string_view base64) { return kOwnFileStart + std::string(base64) + kOwnFileEnd; }

TEST(HtmlPicture, TheBareTemplateCarriesNoOwnFile) { EXPECT_EQ(htmlOwnFile(bytesOf(kTemplate)), std::nullopt); }

TEST(HtmlPicture, AFilledPageGivesItsOwnFileBackAndIsTheTemplateAroundIt) {
  // Base64 pads by the length modulo 3, and every byte value must survive.
  for (const std::size_t length : {1u, 2u, 3u, 64811u, 64812u}) {
    std::vector<std::uint8_t> ownFile(length);
    // As 7 is odd, each full run of 256 bytes holds every value once. The i / 256 term shifts the
    // pattern from run to run: byte 0 is 0, byte 256 is 1.
    for (std::size_t i = 0; i < length; ++i) ownFile[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
    const std::vector<std::uint8_t> filled = fillHtmlTemplate(bytesOf(kTemplate), ownFile);

    EXPECT_EQ(htmlOwnFile(filled), ownFile) << length;
    const std::string text = textOf(filled);
    // The first position behind the start marker. In the template the end marker follows there at
    // once, so kTemplate.substr(start) is all that must come after the Base64.
    const std::size_t start = text.find(kOwnFileStart) + kOwnFileStart.size();
    EXPECT_EQ(text.substr(0, start), kTemplate.substr(0, start));
    EXPECT_EQ(text.substr(text.find(kOwnFileEnd, start)), kTemplate.substr(start));
  }
}

TEST(HtmlPicture, WhitespaceInTheBase64IsLetThrough) {
  EXPECT_EQ(htmlOwnFile(bytesOf(page("c2Vs\nZnNo b3cg\r\n\tc2hvdw=="))),
            std::vector<std::uint8_t>({'s', 'e', 'l', 'f', 's', 'h', 'o', 'w', ' ', 's', 'h', 'o', 'w'}));
}

TEST(HtmlPicture, PagesThatAreNotSelfshowsAreRefused) {
  const std::vector<std::string> notPages = {
      "<html>no place for a picture</html>",  // no markers
      kOwnFileStart + "c2Vs",                 // no end
      page("c2V$bGY="),                       // not base64
      page("c2Vs=ZnNo"),                      // data after the padding
      page("c2VsZ"),                          // a character left over
      page("c2Vs\fZnNo"),                     // a form feed
      page("c2VsZg==!junk"),                  // junk after the padding
      page("cmVk") + page("Ymx1ZQ=="),        // the place twice: which would the browser show?
      "<!-- " + page("cmVk") + " -->",        // the only place in a comment: none
      // The browser finds the element by its id however it is written: two
      // are two, and one that is no script is no place for the own file.
      "<script id=own-file>cmVk</script>" + page("Ymx1ZQ=="),
      "<div id=\"own-file\"></div>" + page("Ymx1ZQ=="),
      "<div id=\"own-file\">Ymx1ZQ==</div>",
  };
  for (const std::string& text : notPages) {
    EXPECT_THROW((void)htmlOwnFile(bytesOf(text)), VeldranError) << text;
    EXPECT_THROW((void)fillHtmlTemplate(bytesOf(text), bytesOf("x")), VeldranError) << text;
  }
}

// A decoy in a comment ahead of the element: the browser shows the element.
TEST(HtmlPicture, TheOwnFileIsTheElementNotTextInAComment) {
  EXPECT_EQ(htmlOwnFile(bytesOf("<!-- " + page("cmVk") + " -->" + page("Ymx1ZQ=="))),
            std::vector<std::uint8_t>({'b', 'l', 'u', 'e'}));
}

// The element as the browser's parser finds it by its id, which the page's
// script asks for: its attributes in any order, case and quoting, and none
// of the look-alikes the parser does not take for it (Chromium's
// querySelectorAll("#own-file") finds in each page the one element here
// too). Each is read, and filled as a template.
TEST(HtmlPicture, TheOwnFileIsTheElementWithItsIdHoweverItIsWritten) {
  struct Case {
    std::string before, after;  // the page around its own file's text
  };
  const std::string start = kOwnFileStart, end = kOwnFileEnd;
  const std::vector<Case> cases = {
      {R"(<script id="own-file" type="application/octet-stream">)", end},
      {"<script type=application/octet-stream id=own-file>", end},
      {"<script type='application/octet-stream' id='own-file'>", end},
      {R"(<SCRIPT Type="application/octet-stream" ID="own-file">)", "</Script >"},
      {"<script\n\ttype = \"application/octet-stream\"\r\n  id =own-file >", end},
      {R"(<script title="a > b" id="own-file">)", end},
      {R"(<p id="x" id="own-file"></p>)" + start, end},  // the first id is the element's
      {R"(<div data-id="own-file" id="own-file-2"></div>)" + start, end},
      {R"(</div id="own-file">)" + start, end},                                  // an end tag is no element
      {R"(<script>const s = '<script id="own-file">';</script>)" + start, end},  // a script's text
      {R"(<title><script id="own-file"></title>)" + start, end},
      {"<!doctype html><!-- <script id=own-file> -->" + start, end + "<!-- " + start + " -->"},
  };
  const std::vector<std::uint8_t> blue = {'b', 'l', 'u', 'e'};
  for (const Case& c : cases) {
    EXPECT_EQ(htmlOwnFile(bytesOf(c.before + "Ymx1ZQ==" + c.after)), blue) << c.before;
    const std::vector<std::uint8_t> filled = fillHtmlTemplate(bytesOf(c.before + c.after), blue);
    EXPECT_EQ(textOf(filled), c.before + "Ymx1ZQ==" + c.after);
  }
}

TEST(HtmlPicture, APictureIsNoTemplate) {
  const std::vector<std::uint8_t> picture = fillHtmlTemplate(bytesOf(kTemplate), bytesOf("own file"));
  EXPECT_THROW((void)fillHtmlTemplate(picture, bytesOf("another")), VeldranError);
}

TEST(HtmlPicture, TheTitleAndTheStillGoInTheirPlacesAndTheOwnFileReadsBackThroughThem) {
  const std::string withPlaces =
      std::string("<title>selfshow</title>") + std::string(kStillStart) + "\" alt=\"\">" + kTemplate;
  const std::vector<std::uint8_t> still = {0x89, 'P', 'N', 'G', 0xFF};
  const std::vector<std::uint8_t> filled =
      fillHtmlTemplate(bytesOf(withPlaces), bytesOf("own file"), {.title = "a&b <c>.html", .still = still});

  const std::string text = textOf(filled);
  EXPECT_EQ(text.substr(0, text.find(kOwnFileStart)), std::string("<title>a&amp;b &lt;c>.html</title>") +
                                                          std::string(kStillStart) + "iVBOR/8=\" alt=\"\">" +
                                                          kTemplate.substr(0, kTemplate.find(kOwnFileStart)));
  EXPECT_EQ(htmlOwnFile(filled), std::vector<std::uint8_t>(bytesOf("own file").begin(), bytesOf("own file").end()));
  // A template without the places carries the own file alone.
  EXPECT_EQ(fillHtmlTemplate(bytesOf(kTemplate), bytesOf("x"), {.title = "t", .still = still}),
            fillHtmlTemplate(bytesOf(kTemplate), bytesOf("x")));
}

}  // namespace
}  // namespace selfshow::veldran
