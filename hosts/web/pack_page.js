// Puts the show into its page: the runtime (JavaScript) and the program
// (WebAssembly) that emscripten's link wrote beside it, each deflated and in
// base64, which the page unpacks with the browser's DecompressionStream
// (page/program.js); the link's script tag for the runtime goes.
//   node pack_page.js PAGE.html      (PAGE.js and PAGE.wasm beside it; the page is written in place)
"use strict";
const fs = require("fs");
const path = require("path");
const zlib = require("zlib");

const page = process.argv[2];
const stem = page.replace(/\.html$/, "");
const packed = (file) => zlib.deflateSync(fs.readFileSync(file), { level: 9 }).toString("base64");
let text = fs.readFileSync(page, "utf8");
const tag = new RegExp(`<script[^>]*src="${path.basename(stem)}\\.js"[^>]*></script>\\n?`);
if (!tag.test(text)) throw new Error(`${page} has no script tag for its runtime`);
text = text.replace(tag, "");
for (const [placeholder, file] of [["{{{ RUNTIME }}}", stem + ".js"], ["{{{ PROGRAM }}}", stem + ".wasm"]]) {
  if (!text.includes(placeholder)) throw new Error(`${page} has no ${placeholder}`);
  text = text.replace(placeholder, () => packed(file));
}
fs.writeFileSync(page, text);
