// ---- The show's program: its runtime (JavaScript) and its WebAssembly,
// which the page carries deflated, in base64, and the browser unpacks
// (DecompressionStream). The WebAssembly is unpacked and compiled while the
// runtime starts.
function unpacked(id) {
  const bytes = Uint8Array.from(atob(document.getElementById(id).textContent), (c) => c.charCodeAt(0));
  return new Response(new Blob([bytes]).stream().pipeThrough(new DecompressionStream("deflate")));
}

let programModule = null;

async function startRuntime() {
  try {
    if (typeof DecompressionStream === "undefined") throw new Error("this browser has no DecompressionStream");
    programModule = unpacked("show-program").arrayBuffer().then((bytes) => WebAssembly.compile(bytes));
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
