// ---- The picture's own file, base64 in the page's last element. The show
// decodes it (hosts/web/own_file_decoding.cpp), a piece at a time; it can be
// read once the page has been read to its end.
const documentRead = new Promise((resolve) => {
  if (document.readyState !== "loading") resolve();
  else document.addEventListener("DOMContentLoaded", resolve, { once: true });
});
let ownText = null;  // as UTF-8 bytes: anything but ASCII is no base64 either

async function ownFileText() {
  await documentRead;
  ownText ??= new TextEncoder().encode(document.getElementById("own-file")?.textContent ?? "");
  return ownText;
}

function copyOwnFileText(offset, out) {
  out.set(ownText.subarray(offset, offset + out.length));
}
