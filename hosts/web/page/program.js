// ---- The show's program: its runtime (JavaScript) and its WebAssembly,
// which the page carries deflated, in base64, and the browser unpacks
// (DecompressionStream). The WebAssembly is unpacked and compiled while the
// runtime starts.

// The base64 read by the browser itself (a data: URL), many times faster
// than by a script.
async function unpacked(id) {
  const packed = await fetch("data:application/octet-stream;base64," + document.getElementById(id).textContent);
  return new Response(packed.body.pipeThrough(new DecompressionStream("deflate")));
}

let programModule = null;

async function startRuntime() {
  try {
    if (typeof DecompressionStream === "undefined") throw new Error("this browser has no DecompressionStream");
    programModule = unpacked("show-program").then((program) => program.arrayBuffer()).then(WebAssembly.compile);
    programModule.catch(() => {});  // said when the runtime asks for it
    const runtime = document.createElement("script");
    runtime.textContent = await (await unpacked("show-runtime")).text();
    document.head.append(runtime);
  } catch (error) {
    failed(String(error));
  }
}

async function instantiateProgram(imports) {
  const module = await programModule;
  return { instance: await WebAssembly.instantiate(module, imports), module };
}
