// ---- The run's start and end.
async function startShow(tones) {
  const sampleRate = await startAudio(tones);
  showStarts();
  return sampleRate;
}

function showStarts() {
  status.phase = "showing";
  status.exitCode = null;
  keys.length = 0;
}

function runEnded(exitCode) {
  status.exitCode = exitCode;
  status.phase = "ended";
}

async function awaitShowAgain() {
  await awaitGesture("tap to show it again", "click or press a key to show it again");
  showStarts();
}

function failed(what) {
  status.phase = "failed";
  status.failure = what;
  showPrompt("selfshow stopped: " + what);
}

return {
  status, nowUs: () => nowMs() * 1000, wait, keepShowKey, startShow, playSamples, nextKey, hasScreen, screenSize, setVideoMode,
  setText, presentPicture, presentText, ownFileText, copyOwnFileText, runEnded, awaitShowAgain, failed,
  startRuntime, instantiateProgram, textScreen: () => text.lines.slice(),
};
