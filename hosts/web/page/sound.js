// ---- Sound, and the browser's leave to start it.
let audio = null;

async function openAudio() {
  const audioContext = new AudioContext();
  const source = `(${speakerWorklet})()`;
  await audioContext.audioWorklet.addModule("data:text/javascript;charset=utf-8," + encodeURIComponent(source));
  const node = new AudioWorkletNode(audioContext, "selfshow-speaker",
                                    { numberOfInputs: 0, outputChannelCount: [1] });
  node.connect(audioContext.destination);
  return { context: audioContext, node };
}

// Without tones there is nothing to ask for. With them, a browser that
// starts sound only after a gesture gets one first.
async function startAudio(tones) {
  if (!tones) return 0;
  try {
    audio = await openAudio();
  } catch (error) {
    console.warn("selfshow: no sound:", error);
    return 0;
  }
  if (!(await audioAllowed(audio.context))) await awaitGesture("click or press a key");
  return audio.context.sampleRate;
}

// Where the browser says whether sound may start, its word counts (a
// context may stay suspended for want of an audio device, which no gesture
// mends); elsewhere, whether the context starts.
async function audioAllowed(audioContext) {
  if (navigator.getAutoplayPolicy) {
    const allowed = navigator.getAutoplayPolicy("audiocontext") === "allowed";
    if (allowed) audioContext.resume();
    return allowed;
  }
  if (audioContext.state !== "running") {
    await Promise.race([audioContext.resume(), new Promise((resolve) => setTimeout(resolve, 200))]);
  }
  return audioContext.state === "running";
}

function playSamples(samples) {
  if (audio) audio.node.port.postMessage(samples, [samples.buffer]);
}

function suspendAudio() {
  if (audio) audio.context.suspend();
}

function resumeAudio() {
  if (audio) audio.context.resume();
}
