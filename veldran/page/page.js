// veldran's page: an image in, the picture drawn by veldran's own code in
// WebAssembly, and every kind of picture out, as veldran make writes it.
// The browser decodes the formats veldran reads through a library; veldran
// decodes the rest itself. Nothing is sent anywhere.

// The browser decodes an image of up to this many pixels whole, then hands
// it to veldran in bands, which veldran shrinks as its own decoders do; a
// larger one the browser shrinks as it decodes, where it can.
const kWholeDecodePixels = 40e6;
const kBandRows = 256;
const kOpaqueFormat = "JPEG";  // as veldran's table of formats names it

const $ = (id) => document.getElementById(id);
let facts = null;  // what veldran says of its kinds, defaults and limits
let imageName = "picture";  // the image's name without its extension
let fullDrawing = null;  // the timer of the picture's drawing in full, after drafts
// How long after a draft the picture is drawn in full: a slider dragged
// draws drafts until it rests.
const kFullDrawingPause = 150;

// ---- Calls into veldran ----
const heap = () => Module.HEAPU8;
const call = (name, ...args) => Module["_veldran_" + name](...args);
const answerOf = (pointer) => Module.UTF8ToString(pointer);

function withBytes(bytes, use) {
  const at = Module._malloc(Math.max(1, bytes.length));
  if (!at) throw new Error("the image does not fit in the page's memory; scale it down first");
  try {
    heap().set(bytes, at);
    return use(at);
  } finally {
    Module._free(at);
  }
}

function withText(text, use) {
  const size = Module.lengthBytesUTF8(text) + 1;
  const at = Module._malloc(size);
  try {
    Module.stringToUTF8(text, at, size);
    return use(at);
  } finally {
    Module._free(at);
  }
}

function check(answer) {
  const message = answerOf(answer);
  if (message) throw new Error(message);
}

// ---- Messages ----
function say(text) {
  $("message").textContent = text;
  $("message").hidden = !text;
}

// ---- Taking an image ----
function extensionOf(name) {
  const dot = name.lastIndexOf(".");
  return dot > 0 ? name.slice(dot) : "";
}

function stemOf(name) {
  const dot = name.lastIndexOf(".");
  const stem = dot > 0 ? name.slice(0, dot) : name;
  return stem.replace(/[\/\\:*?"<>|]/g, "_") || "picture";
}

async function takeImage(file) {
  const started = performance.now();
  say("");
  $("working").hidden = false;
  try {
    if (file.size > facts.maxImageFileBytes) {
      throw new Error(`${file.name} is over ${facts.maxImageFileBytes / 2 ** 20} MiB, more than veldran takes`);
    }
    const start = new Uint8Array(await file.slice(0, facts.signatureBytes).arrayBuffer());
    if (new TextDecoder("latin1").decode(await file.slice(0, 1 << 20).arrayBuffer()).includes(programMarkStart)) {
      throw new Error(`${file.name} is a self-showing picture already: give the image it was made from`);
    }
    const format = withBytes(start, (at) => withText(extensionOf(file.name), (ext) =>
      answerOf(call("image_format", at, start.length, ext))));
    if (format && !withText(format, (name) => call("decoded_by_browser", name))) {
      const bytes = new Uint8Array(await file.arrayBuffer());
      withBytes(bytes, (at) => withText(file.name, (name) => withText(extensionOf(file.name), (ext) =>
        check(call("read_image", at, bytes.length, name, ext)))));
    } else {
      await decodeInBrowser(file, format);
    }
    imageName = stemOf(file.name);
    $("image-name").textContent = file.name;
    drawInFull();
    for (const id of ["picture", "settings", "downloads"]) $(id).hidden = false;
    veldranPage.lastTakeMs = performance.now() - started;
  } catch (error) {
    say(error.message);
  } finally {
    $("working").hidden = true;
  }
}

function loadElement(file, format) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    const url = URL.createObjectURL(file);
    image.onload = () => { URL.revokeObjectURL(url); resolve(image); };
    image.onerror = () => {
      URL.revokeObjectURL(url);
      reject(new Error(format
        ? `${file.name} is a ${format} image that this browser cannot read, or it is damaged; save it as PNG or JPEG`
        : `${file.name} is not an image this browser can read, or it is damaged`));
    };
    image.src = url;
  });
}

// The browser's pixels, turned as the image's EXIF says (as veldran turns
// a JPEG), without colour management (veldran has none), handed to veldran
// a band of rows at a time.
async function decodeInBrowser(file, format) {
  const element = await loadElement(file, format);
  const width = element.naturalWidth, height = element.naturalHeight;
  const options = { premultiplyAlpha: "none", colorSpaceConversion: "none" };
  let given = { width, height };
  if (width * height > kWholeDecodePixels) {
    const factor = call("shrink_factor", width, height);
    given = { width: Math.ceil(width / factor), height: Math.ceil(height / factor) };
    Object.assign(options, { resizeWidth: given.width, resizeHeight: given.height, resizeQuality: "high" });
  }
  withText(format || "image", (name) => check(call("begin_pixels", name, width, height, given.width, given.height)));
  const vgaArt = width === facts.screen[0] && height === facts.screen[1];
  let bitmap;
  try {
    bitmap = await createImageBitmap(element, options);
  } catch {
    throw new Error(`${file.name} is too large for this browser to decode; scale it down first`);
  }
  const bandRows = Math.min(kBandRows, given.height);
  // A JPEG has no transparency: the 2D canvas gives it exactly, and sooner.
  const shrunk = given.width !== width;
  const readBand = (format !== kOpaqueFormat && glBandReader(shrunk ? bitmap : element, given.width, given.height,
                                                             bandRows)) ||
                   canvasBandReader(bitmap, given.width, bandRows);
  const at = Module._malloc(given.width * bandRows * 4);
  if (!at) throw new Error("the image does not fit in the page's memory; scale it down first");
  try {
    for (let y = 0; y < given.height; y += bandRows) {
      const rows = Math.min(bandRows, given.height - y);
      heap().set(await readBand(y, rows), at);
      call("put_rows", at, y, rows);
    }
    call("end_pixels");
  } finally {
    Module._free(at);
    bitmap.close();
  }
  if (vgaArt) {
    const bytes = new Uint8Array(await file.arrayBuffer());
    withBytes(bytes, (at) => call("keep_stored_palette", at, bytes.length));
  }
}

// A band of the image's rows as RGBA bytes, as the image stores them:
// WebGL reads a texture back as it was given, straight alpha and all. The
// image goes up whole: from the element where the browser has not shrunk it
// (a texture made from an ImageBitmap comes with its alpha multiplied in,
// in some browsers), else from the shrunk bitmap.
function glBandReader(source, width, height, bandRows) {
  const gl = document.createElement("canvas").getContext("webgl2");
  if (!gl || Math.max(width, height) > gl.getParameter(gl.MAX_TEXTURE_SIZE)) return null;
  gl.pixelStorei(gl.UNPACK_PREMULTIPLY_ALPHA_WEBGL, false);
  gl.pixelStorei(gl.UNPACK_COLORSPACE_CONVERSION_WEBGL, gl.NONE);
  const texture = gl.createTexture();
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA8, width, height, 0, gl.RGBA, gl.UNSIGNED_BYTE, source);
  gl.bindFramebuffer(gl.FRAMEBUFFER, gl.createFramebuffer());
  gl.framebufferTexture2D(gl.FRAMEBUFFER, gl.COLOR_ATTACHMENT0, gl.TEXTURE_2D, texture, 0);
  if (gl.getError() !== gl.NO_ERROR) return null;
  const out = new Uint8Array(width * bandRows * 4);
  return async (y, rows) => {
    const pixels = out.subarray(0, width * rows * 4);
    gl.readPixels(0, y, width, rows, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    return pixels;
  };
}

// Where there is no WebGL: a 2D canvas, which keeps its pixels with their
// alpha multiplied in, so a partly transparent pixel may come back a little
// off (opaque and invisible ones come back exact).
function canvasBandReader(bitmap, width, bandRows) {
  const band = document.createElement("canvas");
  band.width = width;
  band.height = bandRows;
  const context = band.getContext("2d", { willReadFrequently: true });
  return async (y, rows) => {
    context.clearRect(0, 0, width, bandRows);
    context.drawImage(bitmap, 0, y, width, rows, 0, 0, width, rows);
    return context.getImageData(0, 0, width, rows).data;
  };
}

// ---- Drawing the picture ----
// veldran's fits and crops (from its own tables, by name) in plain words.
const kFitWords = {
  contain: "The whole image, with black bars where its shape differs",
  cover: "Fill the screen: the edges are cut off",
  stretch: "Fill the screen, stretched out of shape",
};
const kCropWords = {
  top: "the top",
  centre: "the middle",
  bottom: "the bottom",
  left: "the left side",
  right: "the right side",
};
const kCoverFit = "cover";

function listFits() {
  for (const [name, value] of facts.fits) {
    const label = document.createElement("label");
    const input = document.createElement("input");
    Object.assign(input, { type: "radio", name: "fit", value, checked: value === facts.fit });
    input.dataset.name = name;
    label.append(input, " ", kFitWords[name] ?? name);
    $("fits").append(label);
  }
  const choices = [["", "a tall image's upper part (a face), a wide one's middle",
                    facts.crop]].concat(facts.crops.map(([name, across, down]) => [name, kCropWords[name] ?? name,
                                                                                    [across, down]]));
  for (const [name, words, crop] of choices) {
    const option = document.createElement("option");
    option.value = crop.join(",");
    option.textContent = words;
    option.dataset.name = name;
    $("crop").append(option);
  }
}

function settings() {
  const fit = document.querySelector('input[name="fit"]:checked');
  const [across, down] = $("crop").value.split(",").map(Number);
  return {
    fit: Number(fit.value),
    covers: fit.dataset.name === kCoverFit,
    across,
    down,
    dither: Number($("dither").value),
    fadeIn: $("fade-in").checked ? 1 : 0,
    fadeOut: $("fade-out").checked ? 1 : 0,
    toneIn: $("tone-in").checked ? 1 : 0,
    toneOut: $("tone-out").checked ? 1 : 0,
    stepDelay: Number($("step-delay").value),
  };
}

function describeSettings() {
  const s = settings();
  $("crop-choice").hidden = !s.covers;
  // A tone sounds only during its fade, as the picture stores it.
  $("tone-in").disabled = !s.fadeIn;
  $("tone-out").disabled = !s.fadeOut;
  $("dither-words").textContent = s.dither === 0 ? "none" : s.dither === 1 ? "full" : `${Math.round(s.dither * 100)}%`;
  const seconds = (facts.fadeSteps * s.stepDelay) / 1000;
  $("pace-words").textContent = `${s.stepDelay} ms a step: a fade of about ${seconds.toFixed(1)} s`;
}

function applyShowSettings() {
  const s = settings();
  call("set_settings", s.fadeIn, s.fadeOut, s.toneIn, s.toneOut, s.stepDelay);
  describeSettings();
}

function paint() {
  const shown = call("shown_pixels");
  const context = $("shown").getContext("2d");
  const image = context.createImageData(facts.screen[0], facts.screen[1]);
  image.data.set(heap().subarray(shown, shown + image.data.length));
  context.putImageData(image, 0, 0);
}

// The picture in full, as veldran make draws it.
function drawInFull() {
  clearTimeout(fullDrawing);
  fullDrawing = null;
  const s = settings();
  check(call("draw", s.fit, s.across, s.down, s.dither, 0));
  paint();
}

// A change of setting: a draft at once, then the picture in full once the
// browser has shown the draft and no further change has come. Whatever is
// written is drawn in full first (pictureOf).
function redraw() {
  const s = settings();
  describeSettings();
  check(call("draw", s.fit, s.across, s.down, s.dither, 1));
  paint();
  clearTimeout(fullDrawing);
  fullDrawing = setTimeout(() => {
    try {
      drawInFull();
    } catch (error) {
      say(error.message);
    }
  }, kFullDrawingPause);
}

// ---- The pictures of every kind ----
function programOf(kind) {
  const element = document.querySelector(`script[data-program="${kind.programFile}"]`);
  if (!element) throw new Error(`this page carries no show program for ${kind.name}`);
  return Uint8Array.from(atob(element.textContent.trim()), (c) => c.charCodeAt(0));
}

function pictureOf(kind) {
  if (fullDrawing) drawInFull();
  applyShowSettings();
  const index = facts.kinds.indexOf(kind);
  const program = programOf(kind);
  return withBytes(program, (at) => withText(fileNameOf(kind), (name) => {
    check(call("wrap", index, at, program.length, name));
    const data = call("picture_data");
    return heap().slice(data, data + call("picture_size"));
  }));
}

// A name DOS takes (8.3): the image's first letters it allows, in capitals,
// and `mark`.
function dosName(stem, mark) {
  const letters = upperCase(stem).replace(/[^A-Z0-9!#$%&'()\-@^_`{}~]/g, "");
  return (letters.slice(0, 8 - mark.length) || "PICTURE".slice(0, 8 - mark.length)) + mark;
}

const upperCase = (text) => text.replace(/[a-z]/g, (c) => c.toUpperCase());

// Each kind's file, named after the image. The first kind of an extension
// (the one veldran make chooses for it) keeps the image's name; a later one
// of the same extension is named for its kind as well, so that all can sit
// in one folder: in a DOS name for a kind shown where names are 8.3.
function fileNameOf(kind) {
  const first = facts.kinds.find((k) => k.extension === kind.extension);
  if (first === kind) return imageName + kind.extension;
  if (kind.shortNames) return dosName(imageName, "_" + upperCase(kind.name).slice(0, 3)) + upperCase(kind.extension);
  return `${imageName}-${kind.name}${kind.extension}`;
}

// The kind that opens on the machine this page is on, as far as it tells.
function kindForThisMachine() {
  const agent = navigator.userAgent;
  if (/Android|iPhone|iPad|Mobile/.test(agent)) return "html";
  if (/Windows/.test(agent)) return "windows";
  if (/aarch64|arm64/i.test(agent) && /Linux/.test(agent)) return "linux-arm64";
  if (/Linux|X11/.test(agent)) return "linux";
  return "html";
}

// Where the kind's picture opens and how, in veldran's words.
function whoOpens(kind) {
  return `Opens on ${kind.runsOn}; ${kind.showHow.replaceAll("NAME", fileNameOf(kind))}.`;
}

function download(kind) {
  try {
    const bytes = pictureOf(kind);
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([bytes], { type: kind.name === "html" ? "text/html" : "application/octet-stream" }));
    link.download = fileNameOf(kind);
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60e3);
  } catch (error) {
    say(error.message);
  }
}

// The kinds whose show program this page carries.
function carriedKinds() {
  return facts.kinds.filter((kind) => document.querySelector(`script[data-program="${kind.programFile}"]`));
}

function listKinds() {
  for (const kind of carriedKinds()) {
    const item = document.createElement("li");
    item.dataset.kind = kind.name;
    const button = document.createElement("button");
    button.type = "button";
    button.dataset.kind = kind.name;
    button.addEventListener("click", () => download(kind));
    const line = document.createElement("span");
    line.className = "who";
    item.append(button, line);
    $("kinds").append(item);
  }
  renameDownloads();
}

// The buttons and lines name the files after the image taken.
function renameDownloads() {
  const here = kindForThisMachine();
  for (const item of $("kinds").children) {
    const kind = facts.kinds.find((k) => k.name === item.dataset.kind);
    item.querySelector("button").textContent = `Download ${fileNameOf(kind)}`;
    item.querySelector(".who").textContent = whoOpens(kind) + (kind.name === here ? " (this machine)" : "");
  }
}

// ---- The show, in place ----
function playShow() {
  try {
    const page = pictureOf(facts.kinds.find((k) => k.name === "html"));
    const frame = $("show");
    if (frame.src) URL.revokeObjectURL(frame.src);
    frame.src = URL.createObjectURL(new Blob([page], { type: "text/html" }));
    frame.onload = () => frame.focus();
    $("stage").hidden = false;
  } catch (error) {
    say(error.message);
  }
}

function stopShow() {
  const frame = $("show");
  $("stage").hidden = true;
  frame.removeAttribute("src");
  frame.src = "about:blank";
}

// ---- Wiring ----
function firstImageFile(items) {
  for (const item of items) {
    const file = item instanceof File ? item : item.kind === "file" ? item.getAsFile() : null;
    if (file) return file;
  }
  return null;
}

function take(file) {
  if (!file) return;
  takeImage(file).then(renameDownloads);
}

function start() {
  facts = JSON.parse(answerOf(call("page_facts")));
  listFits();
  $("dither").value = facts.dither;
  $("fade-in").checked = !!facts.fadeIn;
  $("fade-out").checked = !!facts.fadeOut;
  $("tone-in").checked = !!facts.toneIn;
  $("tone-out").checked = !!facts.toneOut;
  $("step-delay").value = facts.stepDelay;
  listKinds();
  describeSettings();

  $("image-file").addEventListener("change", (event) => {
    take(event.target.files[0]);
    event.target.value = "";
  });
  const drop = $("drop");
  drop.addEventListener("dragover", (event) => { event.preventDefault(); drop.classList.add("over"); });
  drop.addEventListener("dragleave", () => drop.classList.remove("over"));
  drop.addEventListener("drop", (event) => {
    event.preventDefault();
    drop.classList.remove("over");
    take(firstImageFile(event.dataTransfer.files));
  });
  document.addEventListener("paste", (event) => take(firstImageFile(event.clipboardData?.items ?? [])));
  for (const input of document.querySelectorAll('input[name="fit"], #crop, #dither')) {
    input.addEventListener("input", () => {
      try {
        redraw();
      } catch (error) {
        say(error.message);
      }
    });
  }
  for (const input of document.querySelectorAll("#fade-in, #fade-out, #tone-in, #tone-out, #step-delay")) {
    input.addEventListener("input", applyShowSettings);
  }
  $("play").addEventListener("click", playShow);
  $("stop-show").addEventListener("click", stopShow);
  document.body.dataset.ready = "true";
}

// For the tests and the benchmarks: the picture of a kind, as its download
// would hold it; the picture drawn again; how long the last image took
// from its file to its picture.
window.veldranPage = {
  pictureOf: (name) => pictureOf(facts.kinds.find((k) => k.name === name)),
  fileNameOf: (name) => fileNameOf(facts.kinds.find((k) => k.name === name)),
  redraw,
  drawInFull,
  lastTakeMs: null,
  memoryBytes: () => heap().length,
  kinds: () => carriedKinds().map((kind) => kind.name),
};

var Module = {
  print: (line) => console.log(line),
  printErr: (line) => console.warn(line),
  onAbort: (what) => say(`veldran stopped: ${what}; reload the page`),
  onRuntimeInitialized: start,
};
