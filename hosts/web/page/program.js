// ---- The show's program: its runtime (JavaScript) and its WebAssembly,
// which the page carries deflated, in base64, and the browser unpacks
// (DecompressionStream). The WebAssembly is unpacked and compiled while the
// runtime starts.

// The base64 read at once by the browser's own decoder where it has one,
// else through atob; a data: URL's fetch would wait its turn behind the
// page's loading, tens of milliseconds in WebKit.
function packedBytes(id) {
  const text = document.getElementById(id).textContent;
  if (Uint8Array.fromBase64) return Uint8Array.fromBase64(text);
  return Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
}

// Through a Response's body: unpacked 1.5 to 2 ms sooner in Chromium and
// WebKit than through a Blob's stream.
function unpacked(id) {
  const packed = new Response(packedBytes(id)).body;
  return new Response(packed.pipeThrough(new DecompressionStream("deflate")));
}

let programModule = null;

async function startRuntime() {
  try {
    if (typeof DecompressionStream === "undefined") throw new Error("this browser has no DecompressionStream");
    programModule = unpacked("show-program").arrayBuffer().then(WebAssembly.compile);
    programModule.catch(() => {});  // said when the runtime asks for it
    const runtime = document.createElement("script");
    runtime.textContent = await unpacked("show-runtime").text();
    document.head.append(runtime);
  } catch (error) {
    failed(String(error));
  }
}

async function instantiateProgram(imports) {
  const module = await programModule;
  return { instance: await WebAssembly.instantiate(module, imports), module };
}
