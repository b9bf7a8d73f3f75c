#include "veldran/html_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "veldran/veldran_error.h"

namespace selfshow::veldran {
namespace {

// A template as the build makes it, cut to what matters here: the own file
// holds the program's mark and its NUL.
const std::string kTemplate = std::string("<!doctype html>\n<p>before</p>\n") + std::string(kOwnFileStart) +
                              "c2VsZnNob3cgc2hvdyBwcm9ncmFtIGZvciBodG1sAA==" + std::string(kOwnFileEnd) +
                              "\n<script>after()</script>\n";
constexpr std::string_view kMark{"selfshow show program for html\0", 31};

std::array<std::uint8_t, kBlockSize> numberedBlock() {
  std::array<std::uint8_t, kBlockSize> block{};
  for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + i / 256);
  return block;
}

TEST(HtmlPicture, TheOwnFileIsTheTemplatesWithTheBlockAfterIt) {
  const auto block = numberedBlock();
  const std::string page = makeHtmlPicture(kTemplate, block);

  const std::vector<std::uint8_t> ownFile = readHtmlOwnFile(page);
  ASSERT_EQ(ownFile.size(), kMark.size() + kBlockSize);
  EXPECT_TRUE(std::equal(kMark.begin(), kMark.end(), ownFile.begin()));
  EXPECT_TRUE(std::equal(block.begin(), block.end(), ownFile.begin() + static_cast<std::ptrdiff_t>(kMark.size())));
  // The page around the own file is the template's, byte for byte.
  EXPECT_EQ(page.substr(0, page.find(kOwnFileStart)), kTemplate.substr(0, kTemplate.find(kOwnFileStart)));
  EXPECT_TRUE(page.ends_with(kTemplate.substr(kTemplate.find(kOwnFileEnd))));
}

TEST(HtmlPicture, EveryLengthOfLeadingPartRoundTrips) {
  // Base64 pads by the length modulo 3: leading parts of 31, 32 and 33 bytes.
  const auto block = numberedBlock();
  for (const auto& [encoded, leading] : {std::pair{"c2VsZnNob3cgc2hvdyBwcm9ncmFtIGZvciBodG1sAA==", ""},
                                         std::pair{"c2VsZnNob3cgc2hvdyBwcm9ncmFtIGZvciBodG1sAHg=", "x"},
                                         std::pair{"c2VsZnNob3cgc2hvdyBwcm9ncmFtIGZvciBodG1sAHh5", "xy"}}) {
    const std::string base = std::string(kOwnFileStart) + encoded + std::string(kOwnFileEnd);
    std::string expected(kMark);
    expected += leading;
    expected.append(block.begin(), block.end());
    const std::vector<std::uint8_t> ownFile = readHtmlOwnFile(makeHtmlPicture(base, block));
    EXPECT_EQ(std::string(ownFile.begin(), ownFile.end()), expected) << leading;
  }
}

TEST(HtmlPicture, WhitespaceInTheBase64IsLetThrough) {
  const std::string page = std::string(kOwnFileStart) + "c2Vs\nZnNo b3cg\r\n\tc2hvdw==" + std::string(kOwnFileEnd);
  const std::vector<std::uint8_t> ownFile = readHtmlOwnFile(page);
  EXPECT_EQ(std::string(ownFile.begin(), ownFile.end()), "selfshow show");
}

TEST(HtmlPicture, PagesThatAreNotPicturesAreRefused) {
  const std::string start(kOwnFileStart);
  const std::string end(kOwnFileEnd);
  for (const std::string& page : {std::string("<html>no picture here</html>"), start + "c2Vs", start + "c2V$bGY=" + end,
                                  start + "c2Vs=ZnNo" + end, start + "c2VsZ" + end}) {
    EXPECT_THROW((void)readHtmlOwnFile(page), VeldranError) << page;
    EXPECT_THROW((void)makeHtmlPicture(page, numberedBlock()), VeldranError) << page;
  }
}

}  // namespace
}  // namespace selfshow::veldran
