// The page around the game: the download with its progress bar, the one-tab lock, the
// canvas at the device's pixel ratio, the phone held upright, the page going away, the full
// screen button, and the messages shown instead of a blank page.
"use strict";

(function () {
  const canvas = document.getElementById("canvas");
  const loading = document.getElementById("loading");
  const progress = document.getElementById("progress");
  const loadingText = document.getElementById("loading-text");
  const message = document.getElementById("message");
  const messageText = document.getElementById("message-text");
  const turn = document.getElementById("turn");
  const fullscreenButton = document.getElementById("fullscreen");

  const maxPixelRatio = 2; // sharper costs a phone more than it shows
  const lockName = "tarmac-sprint";
  const lockKey = "tarmac-sprint/lock";
  const beatMs = 1000;
  const staleMs = 10000; // a lock not renewed for this long was left by a closed tab

  let started = false;
  let stopped = false;
  const away = { hidden: false, upright: false, otherTab: false };

  function say(text) {
    stopped = true;
    loading.hidden = true;
    turn.hidden = true;
    fullscreenButton.hidden = true;
    messageText.textContent = text;
    message.hidden = false;
  }

  // --- the browser's own gestures stay off the game ---------------------------------------
  for (const type of ["contextmenu", "selectstart", "dragstart", "gesturestart", "dblclick"])
    document.addEventListener(type, (e) => e.preventDefault());
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });

  // --- the canvas at the device's pixel ratio, capped -----------------------------------
  function fitCanvas() {
    const ratio = Math.min(window.devicePixelRatio || 1, maxPixelRatio);
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
  }
  function fitEveryFrame() {
    fitCanvas();
    if (!stopped) requestAnimationFrame(fitEveryFrame);
  }

  // --- away: hidden, held upright, or taken over by another tab -------------------------
  const phone = window.matchMedia("(pointer: coarse)").matches || navigator.maxTouchPoints > 0;
  function updateAway() {
    const isAway = away.hidden || away.upright || away.otherTab;
    if (started && !stopped) {
      Module._tarmac_set_away(isAway ? 1 : 0);
      const audio = Module.SDL2 && Module.SDL2.audioContext;
      if (audio) (isAway ? audio.suspend() : audio.resume()).catch(() => {});
    }
  }
  function checkUpright() {
    away.upright = phone && window.innerHeight > window.innerWidth;
    turn.hidden = stopped || !away.upright;
    updateAway();
  }
  document.addEventListener("visibilitychange", () => {
    away.hidden = document.visibilityState === "hidden";
    updateAway();
  });
  window.addEventListener("resize", checkUpright);
  window.addEventListener("orientationchange", checkUpright);

  // --- full screen ------------------------------------------------------------------------
  const root = document.documentElement;
  const canFullscreen = !!(document.fullscreenEnabled && root.requestFullscreen);
  function updateFullscreenButton() {
    fullscreenButton.setAttribute("aria-pressed", document.fullscreenElement ? "true" : "false");
  }
  fullscreenButton.addEventListener("click", () => {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
      return;
    }
    root.requestFullscreen({ navigationUI: "hide" }).then(() => {
      // Phones that allow it stay sideways while the game is full screen.
      if (screen.orientation && screen.orientation.lock)
        screen.orientation.lock("landscape").catch(() => {});
    }).catch(() => {});
    canvas.focus();
  });
  document.addEventListener("fullscreenchange", updateFullscreenButton);

  // --- one tab at a time ------------------------------------------------------------------
  // Two tabs would each keep their own copy of the progress and overwrite the other's coins.
  // Web Locks where the page may use them (https, localhost); elsewhere (a phone on the
  // LAN over http) a heartbeat in localStorage.
  let holdsLock = true;
  function heartbeatLock(start, refuse) {
    const id = Math.random().toString(36).slice(2) + Date.now().toString(36);
    const read = () => {
      try {
        return JSON.parse(window.localStorage.getItem(lockKey));
      } catch (e) {
        return null;
      }
    };
    const write = () => {
      try {
        window.localStorage.setItem(lockKey, JSON.stringify({ id: id, at: Date.now() }));
        return true;
      } catch (e) {
        return false; // storage blocked or full: nothing to keep apart then
      }
    };
    const heldElsewhere = () => {
      const held = read();
      return !!(held && held.id !== id && Date.now() - held.at < staleMs);
    };
    if (heldElsewhere()) {
      refuse();
      return;
    }
    write();
    setInterval(() => {
      if (!holdsLock) return;
      if (heldElsewhere()) {
        holdsLock = false;
        away.otherTab = true;
        updateAway();
        say("Tarmac Sprint was opened in another tab, which now keeps your progress. " +
            "Close this tab, or close the other one and reload this page.");
        return;
      }
      write();
    }, beatMs);
    window.addEventListener("pagehide", () => {
      const held = read();
      if (held && held.id === id) {
        try {
          window.localStorage.removeItem(lockKey);
        } catch (e) { /* nothing to release */ }
      }
    });
    start();
  }
  function takeLock(start, refuse) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(lockName, { ifAvailable: true }, (lock) => {
        if (!lock) {
          refuse();
          return undefined;
        }
        start();
        return new Promise(() => {}); // held for the life of the page
      }).catch(() => heartbeatLock(start, refuse));
      return;
    }
    heartbeatLock(start, refuse);
  }

  // --- the download, with its progress --------------------------------------------------
  const files = { wasm: { url: "tarmac.wasm", got: 0, total: 0 }, data: { url: "tarmac.data", got: 0, total: 0 } };
  function showProgress() {
    let got = 0;
    let total = 0;
    for (const f of Object.values(files)) {
      got += f.got;
      total += Math.max(f.total, f.got);
    }
    const fraction = total > 0 ? got / total : 0;
    progress.style.width = (100 * fraction).toFixed(1) + "%";
    loadingText.textContent = total > 0
      ? "Loading… " + (got / 1048576).toFixed(1) + " of " + (total / 1048576).toFixed(1) + " MB"
      : "Loading…";
  }
  async function download(file) {
    const response = await fetch(file.url);
    if (!response.ok) throw new Error(file.url + ": " + response.status + " " + response.statusText);
    file.total = Number(response.headers.get("Content-Length")) || 0;
    if (!response.body || !response.body.getReader) {
      const whole = await response.arrayBuffer();
      file.got = whole.byteLength;
      showProgress();
      return whole;
    }
    const reader = response.body.getReader();
    const chunks = [];
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      file.got += value.length;
      showProgress();
    }
    const bytes = new Uint8Array(file.got);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  }

  // --- the game ---------------------------------------------------------------------------
  function startGame(wasm, data) {
    window.Module = {
      canvas: canvas,
      wasmBinary: wasm,
      getPreloadedPackage: () => data,
      // The game's log reaches the console line by line at its own level; this is what
      // else the program prints.
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
      tarmacHoldsLock: () => holdsLock,
      tarmacStarted: () => {
        started = true;
        window.tarmacFirstFrameMs = performance.now();
        loading.hidden = true;
        fullscreenButton.hidden = !canFullscreen;
        fitCanvas();
        canvas.focus();
        checkUpright();
      },
      tarmacStopped: (kind, detail) => {
        if (kind === "quit") say("Thanks for playing. Reload the page to play again.");
        else say("Tarmac Sprint cannot start: " + detail);
      },
      onAbort: (what) => say("Tarmac Sprint stopped: " + what),
    };
    const script = document.createElement("script");
    script.src = "tarmac.js";
    script.onerror = () => say("Tarmac Sprint cannot be loaded: tarmac.js is missing.");
    document.body.appendChild(script);
    requestAnimationFrame(fitEveryFrame);
  }

  function hasWebGl2() {
    try {
      return !!document.createElement("canvas").getContext("webgl2");
    } catch (e) {
      return false;
    }
  }

  window.addEventListener("error", (e) => {
    if (!stopped) say("Tarmac Sprint stopped: " + (e.message || "an error in the page"));
  });

  checkUpright();
  if (!hasWebGl2()) {
    say("Tarmac Sprint needs WebGL 2, which this browser does not offer or has switched off. " +
        "A current Chrome, Firefox, Safari or Edge plays it.");
    return;
  }
  takeLock(() => {
    showProgress();
    Promise.all([download(files.wasm), download(files.data)])
      .then(([wasm, data]) => startGame(wasm, data))
      .catch((e) => say("Tarmac Sprint cannot be loaded: " + e.message +
                        ". Check the connection and reload the page."));
  }, () => {
    say("Tarmac Sprint is already open in another tab. Close this one, or close the other " +
        "and reload this page.");
  });
})();
