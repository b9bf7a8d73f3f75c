// ---- The speaker's player. The show renders the speaker's samples; this
// audio worklet plays them a little behind, so that the main thread's waits
// never starve it. It runs in the worklet's own scope, from a data: URL (a
// page opened from disk may not load a worklet from anywhere else).
function speakerWorklet() {
  class SpeakerPlayer extends AudioWorkletProcessor {
    constructor(options) {
      super();
      this.lead = options.processorOptions.leadSeconds * sampleRate;
      this.chunks = [];
      this.offset = 0;   // into chunks[0]
      this.queued = 0;   // samples not yet played
      this.playing = false;
      this.port.onmessage = (event) => {
        this.chunks.push(event.data);
        this.queued += event.data.length;
      };
    }
    process(inputs, outputs) {
      const out = outputs[0][0];
      const lead = this.lead;
      // The page's clock and the audio device's drift apart: too far ahead,
      // the oldest samples go; run dry, playing waits for the lead again.
      while (this.queued > 3 * lead) {
        this.queued -= this.chunks.shift().length - this.offset;
        this.offset = 0;
      }
      if (!this.playing && this.queued >= lead) this.playing = true;
      let filled = 0;
      while (this.playing && filled < out.length && this.chunks.length > 0) {
        const chunk = this.chunks[0];
        const count = Math.min(out.length - filled, chunk.length - this.offset);
        out.set(chunk.subarray(this.offset, this.offset + count), filled);
        filled += count;
        this.offset += count;
        this.queued -= count;
        if (this.offset === chunk.length) {
          this.chunks.shift();
          this.offset = 0;
        }
      }
      if (filled < out.length) this.playing = false;
      out.fill(0, filled);
      return true;
    }
  }
  registerProcessor("selfshow-speaker", SpeakerPlayer);
}
