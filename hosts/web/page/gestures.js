// ---- Gestures: the autoplay prompt and the offer to show again; full
// screen on a double-click, Alt+Enter or F11, never the PC's keys.
const prompt = document.getElementById("prompt");
let gesture = null;
let swallowedKey = null;  // the key that answered, until it is let go

function showPrompt(message) {
  prompt.firstElementChild.textContent = message;
  prompt.hidden = false;
}

function awaitGesture(message) {
  status.phase = "prompt";
  showPrompt(message);
  return new Promise((resolve) => {
    gesture = () => {
      prompt.hidden = true;
      resumeAudio();  // inside the gesture, where browsers allow it
      resolve();
    };
  });
}

function answerGesture() {
  const answer = gesture;
  gesture = null;
  answer();
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen().catch(() => {});
}

const isFullscreenKey = (event) =>
  event.code === "F11" || (event.altKey && (event.code === "Enter" || event.code === "NumpadEnter"));

document.addEventListener("dblclick", toggleFullscreen);
document.addEventListener("pointerdown", () => {
  if (gesture) answerGesture();
});
