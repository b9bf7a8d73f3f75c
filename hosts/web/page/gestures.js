// ---- Gestures: the autoplay prompt and the offer to show again; full
// screen on a double-click, Alt+Enter or F11 (on a phone, with its first
// tap), never the PC's keys.
const prompt = document.getElementById("prompt");
let gesture = null;
let swallowedKey = null;  // the key that answered, until it is let go
let keyboardSeen = false;
let lastPointerType = "mouse";
let fullscreenAsked = false;

// A phone or a tablet with no mouse and no keyboard is tapped; anything
// else is clicked or typed on.
function tappedOnly() {
  return !keyboardSeen && matchMedia("(pointer: coarse)").matches && !matchMedia("(any-pointer: fine)").matches;
}

function showPrompt(message) {
  prompt.firstElementChild.textContent = message;
  prompt.hidden = false;
}

function awaitGesture(forTaps, forClicks) {
  status.phase = "prompt";
  showPrompt(tappedOnly() ? forTaps : forClicks);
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
  else document.documentElement.requestFullscreen?.().catch(() => {});
}

const isFullscreenKey = (event) =>
  event.code === "F11" || (event.altKey && (event.code === "Enter" || event.code === "NumpadEnter"));

// A touch's double tap is no double-click: a phone's full screen comes once,
// with its first tap.
document.addEventListener("dblclick", () => {
  if (lastPointerType === "mouse") toggleFullscreen();
});

// A press of the main button or of a touch or pen is a key for the show (see
// keys.js). A mouse's press counts as the browser's gesture at once; a
// touch's or a pen's only as it lifts, so the prompt is answered then.
document.addEventListener("pointerdown", (event) => {
  if (!event.isPrimary || event.button !== 0) return;
  lastPointerType = event.pointerType;
  if (gesture && event.pointerType === "mouse") answerGesture();
  else pointerPressed();
});
document.addEventListener("pointerup", (event) => {
  if (!event.isPrimary || event.pointerType === "mouse") return;
  if (gesture) answerGesture();
  if (!fullscreenAsked && document.fullscreenEnabled) {
    fullscreenAsked = true;
    toggleFullscreen();
  }
});

// Browsers let sound start inside a gesture, each counting its own kinds of
// event (WebKit's is touchend): the audio is resumed in all of them.
for (const kind of ["keydown", "pointerdown", "pointerup", "touchend", "click"]) {
  document.addEventListener(kind, () => {
    if (!document.hidden) resumeAudio();
  });
}
// A pinch is no zoom (WebKit's own gesture events; the others keep to the
// page's touch-action).
document.addEventListener("gesturestart", (event) => event.preventDefault());
