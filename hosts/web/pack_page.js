// Puts the show into the page's shell: its runtime (JavaScript) and its
// program (WebAssembly), each deflated and in base64, which the page unpacks
// with the browser's DecompressionStream (page/program.js).
//   node pack_page.js SHELL RUNTIME PROGRAM OUT
"use strict";
const fs = require("fs");
const zlib = require("zlib");

const [shellPath, runtimePath, programPath, outPath] = process.argv.slice(2);
const packed = (path) => zlib.deflateSync(fs.readFileSync(path), { level: 9 }).toString("base64");
let page = fs.readFileSync(shellPath, "utf8");
for (const [placeholder, path] of [["{{{ RUNTIME }}}", runtimePath], ["{{{ PROGRAM }}}", programPath]]) {
  if (!page.includes(placeholder)) throw new Error(`${shellPath} has no ${placeholder}`);
  page = page.replace(placeholder, () => packed(path));
}
fs.writeFileSync(outPath, page);
