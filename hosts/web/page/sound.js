// ---- Sound, and the browser's leave to start it.
const kLeadSeconds = 0.08;  // how far behind the show the speaker plays
let audio = null;

async function openAudio() {
  const context = new AudioContext();
  // A page from a server that is not https gets no audio worklet, nor does
  // an older browser: there each block of samples is a buffer of its own.
  if (!context.audioWorklet) return { context, play: bufferPlayer(context) };
  const source = `(${speakerWorklet})()`;
  await context.audioWorklet.addModule("data:text/javascript;charset=utf-8," + encodeURIComponent(source));
  const node = new AudioWorkletNode(context, "selfshow-speaker", {
    numberOfInputs: 0, outputChannelCount: [1], processorOptions: { leadSeconds: kLeadSeconds } });
  node.connect(context.destination);
  return { context, play: (samples) => node.port.postMessage(samples, [samples.buffer]) };
}

// The blocks follow each other on the audio clock, as the worklet plays
// them: run dry, playing waits for the lead again; too far ahead, a block goes.
function bufferPlayer(context) {
  let at = 0;
  return (samples) => {
    const now = context.currentTime;
    if (at < now) at = now + kLeadSeconds;
    if (at > now + 3 * kLeadSeconds) return;
    const buffer = context.createBuffer(1, samples.length, context.sampleRate);
    buffer.copyToChannel(samples, 0);
    const player = new AudioBufferSourceNode(context, { buffer });
    player.connect(context.destination);
    player.start(at);
    at += samples.length / context.sampleRate;
  };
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
  if (!(await audioAllowed(audio.context))) await awaitGesture("tap to show it", "click or press a key");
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
  if (audio) audio.play(samples);
}

function suspendAudio() {
  if (audio) audio.context.suspend();
}

function resumeAudio() {
  if (audio && audio.context.state !== "running") audio.context.resume();
}
