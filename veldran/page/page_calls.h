#pragma once

#include <string_view>

// What the page's script calls in veldran, compiled to WebAssembly: one
// image at a time, held between calls so that a change of setting draws the
// picture again without decoding the image again. Every call that can fail
// gives "" for success or the message to show; the page goes on either way.
//
// The image comes either as a file in one of veldran's own formats
// (veldran_read_image) or as the browser's pixels, in bands of rows
// (veldran_begin_pixels, veldran_put_rows, veldran_end_pixels), shrunk as
// veldran's decoders shrink theirs.

namespace selfshow::veldran {

// Whether the page has the browser decode `format` (a name from veldran's
// table of formats): the formats veldran reads through a library.
[[nodiscard]] bool decodedByBrowser(std::string_view format);

}  // namespace selfshow::veldran
