// ---- The picture's own file, base64 in the page's last element. The show
// decodes it (hosts/web/own_file_decoding.cpp) by the rule veldran reads it
// by (hosts/web/own_file_text.h), a piece at a time; it can be read once the
// page has been read to its end.
const documentRead = new Promise((resolve) => {
  if (document.readyState !== "loading") resolve();
  else document.addEventListener("DOMContentLoaded", resolve, { once: true });
});
let ownText = null;  // as UTF-8 bytes: anything but ASCII is no base64 either

// A page that holds the element twice is damaged, as veldran reads it: no
// text, so the show finds no picture in its file.
async function ownFileText() {
  await documentRead;
  const elements = document.querySelectorAll("#@SELFSHOW_OWN_FILE_ID@");
  ownText ??= new TextEncoder().encode(elements.length === 1 ? elements[0].textContent : "");
  return ownText;
}

function copyOwnFileText(offset, out) {
  out.set(ownText.subarray(offset, offset + out.length));
}
