// ---- The clock, and the show's waits.
const status = { phase: "loading", exitCode: null, videoMode: 3, failure: null };

const pageName = decodeURIComponent(location.pathname.split("/").pop() || "");
if (pageName) document.title = pageName;

// The show's clock stands still while the tab is hidden: browsers hold a
// hidden page's timers back to about once a second, and a fade would crawl.
let hiddenSince = document.hidden ? performance.now() : null;
let heldMs = 0;
const nowMs = () => (hiddenSince ?? performance.now()) - heldMs;

// The show awaits one of these at a time.
let wakeShow = null;
const wake = () => {
  const resume = wakeShow;
  wakeShow = null;
  if (resume) resume();
};

async function wait(ms, wakeOnInput) {
  await new Promise((resolve) => {
    const timer = ms >= 0 ? setTimeout(resolve, ms) : undefined;
    wakeShow = wakeOnInput ? () => { clearTimeout(timer); resolve(); } : null;
  });
  wakeShow = null;
  while (document.hidden) await new Promise((resolve) => { wakeShow = resolve; });
}

document.addEventListener("visibilitychange", () => {
  if (document.hidden) {
    hiddenSince ??= performance.now();
    suspendAudio();
  } else {
    if (hiddenSince !== null) heldMs += performance.now() - hiddenSince;
    hiddenSince = null;
    if (status.phase === "showing") resumeAudio();
    wake();
  }
});
window.addEventListener("resize", () => wake());
