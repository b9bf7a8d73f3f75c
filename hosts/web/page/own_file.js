// ---- The picture's own file, base64 in the page's last element. The show
// decodes it (hosts/web/own_file_decoding.cpp), a piece at a time; it can be
// read once the page has been read to its end.
const documentRead = new Promise((resolve) => {
  if (document.readyState !== "loading") resolve();
  else document.addEventListener("DOMContentLoaded", resolve, { once: true });
});
let ownText = null;

async function ownFileText() {
  await documentRead;
  ownText ??= document.getElementById("own-file")?.textContent ?? "";
  return ownText;
}

// Characters beyond Latin-1 are no base64 either: they arrive as 0xFF.
function copyOwnFileText(offset, out) {
  for (let i = 0; i < out.length; ++i) out[i] = Math.min(ownText.charCodeAt(offset + i), 0xff);
}
