// ---- Keys: each press as the browser reports it, queued for the show,
// which makes the PC's key of its position (hosts/web/browser_keys.cpp). A
// press of a pointer is Enter, through the same queue.
const keys = [];
const pointerKey = { code: "Enter", key: "Enter", getModifierState: () => false };
const showKeys = new Set();  // the positions the show takes, from the show

document.addEventListener("keydown", (event) => {
  keyboardSeen = true;
  if (isFullscreenKey(event)) {
    event.preventDefault();
    if (!event.repeat) toggleFullscreen();
    return;
  }
  if (event.code === swallowedKey) {
    event.preventDefault();
    return;
  }
  if (gesture) {
    event.preventDefault();
    swallowedKey = event.code;
    answerGesture();
    return;
  }
  if (status.phase !== "showing" || !showKeys.has(event.code)) return;
  event.preventDefault();  // the show's, not the browser's
  if (event.repeat && (event.code === "Pause" || event.code === "Cancel")) return;
  keys.push(event);
  wake();
});
function pointerPressed() {
  if (status.phase !== "showing") return;
  keys.push(pointerKey);
  wake();
}
document.addEventListener("keyup", (event) => {
  if (event.code === swallowedKey) swallowedKey = null;
});

function keepShowKey(code) {
  showKeys.add(code);
}

// The oldest press, or null; its modifiers by the names the show asks for.
function nextKey(modifierNames) {
  const event = keys.shift();
  if (!event) return null;
  return { code: event.code, key: event.key, held: modifierNames.map((name) => event.getModifierState(name)) };
}
