// Tarmac Sprint in a real browser: the test site (build/web/test-site) in Debian's headless
// Chromium, WebGL 2 through SwiftShader, touches through the DevTools protocol. Every test
// also fails on any console error or warning, page error or failed request it did not cause
// on purpose.
import assert from "node:assert/strict";
import fs from "node:fs";
import path from "node:path";
import { after, afterEach, before, test } from "node:test";

import {
  closeAll, command, frames, launch, look, openGame, rect, serve, shots, started, Touch, until, value,
} from "./harness.mjs";

let server;
let browser;
const measured = {};

before(async () => {
  server = await serve();
  browser = await launch();
});

afterEach(closeAll);

after(async () => {
  await browser?.close();
  server?.close();
  fs.mkdirSync(shots, { recursive: true });
  fs.writeFileSync(path.join(shots, "measurements.json"), JSON.stringify(measured, null, 2) + "\n");
});

function noProblems(page) {
  assert.deepEqual(page.problems, [], "the page had problems");
}

async function tapObject(page, touch, name, id = 0) {
  const r = await rect(page, name);
  await touch.tap(r.cx, r.cy, id);
}

// "X Y Z YAW" of an object.
async function where(page, name) {
  return (await value(page, `where ${name}`)).split(" ").map(Number);
}

test("the main menu comes first and every scene renders", async () => {
  const page = await openGame(browser, server.url);
  measured.first_frame_ms = Math.round(await page.evaluate(() => window.tarmacFirstFrameMs));
  assert.equal(await value(page, "scene"), "0");
  assert.equal(await value(page, "text SoundLabel"), "Sound: on");
  let index = 0;
  for (;; ++index) {
    try {
      await command(page, `load ${index}`);
    } catch (e) {
      assert.match(e.message, /no scene with build index/);
      break;
    }
    await frames(page, 4);
    const seen = await look(page, `scene-${index}.png`);
    assert.ok(seen.colours >= 8 && seen.commonest < 0.97,
              `scene ${index} looks blank: ${JSON.stringify(seen)}`);
    assert.equal(await value(page, "scene"), String(index));
  }
  assert.ok(index >= 9, `only ${index} scenes`);
  noProblems(page);
});

test("the menus work by touch, and a level loads from the level select", async () => {
  const page = await openGame(browser, server.url);
  const touch = new Touch(page);
  await tapObject(page, touch, "Cars");
  await until(page, () => value(page, "scene"), (s) => s === "3");
  await command(page, "load 0");
  await tapObject(page, touch, "Play");
  await until(page, () => value(page, "scene"), (s) => s === "1");
  await tapObject(page, touch, "level1");
  await until(page, () => value(page, "scene"), (s) => s === "2", 60000);
  await frames(page, 4);
  const seen = await look(page, "level-1-by-touch.png");
  assert.ok(seen.colours >= 8, JSON.stringify(seen));
  // A page cannot close itself: Exit ends the game and the page says how to play again.
  await command(page, "load 0");
  await tapObject(page, touch, "Exit");
  await page.waitForFunction(() => !document.getElementById("message").hidden);
  assert.match(await page.$eval("#message", (m) => m.textContent), /Thanks for playing/);
  noProblems(page);
});

test("two fingers steer and drive at once", async () => {
  const page = await openGame(browser, server.url);
  await command(page, "load 2");
  await frames(page, 10);
  const start = await where(page, "Car(Clone)");
  const forward = await rect(page, "Forward");
  const right = await rect(page, "SteerRight");
  const touch = new Touch(page);
  await touch.down(0, forward.cx, forward.cy);
  await touch.down(1, right.cx, right.cy);
  const speed = await until(page, () => value(page, "speed").then(Number), (s) => s > 10, 60000);
  const turned = await until(page, () => where(page, "Car(Clone)"),
                             (p) => Math.abs(p[3] - start[3]) > 5, 60000);
  assert.ok(speed > 10);
  assert.ok(Math.abs(turned[3] - start[3]) > 5, `yaw ${start[3]} -> ${turned[3]}`);

  // A level's frame in the browser while driving: 30 frames of the game run and drawn back to
  // back, a pixel read back before and after so that the drawing is done, not only queued.
  measured.level_frame_ms = Number((await page.evaluate(() => {
    const gl = document.getElementById("canvas").getContext("webgl2");
    const pixel = new Uint8Array(4);
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    const start = performance.now();
    window.tarmacTest.command("frames 30");
    gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
    return (performance.now() - start) / 30;
  })).toFixed(1));

  // And the page's own loop meanwhile: the animation frames the game runs on.
  const interval = await page.evaluate(() => new Promise((resolve) => {
    const times = [];
    const tick = (t) => {
      times.push(t);
      if (times.length < 61) requestAnimationFrame(tick);
      else resolve((times[60] - times[0]) / 60);
    };
    requestAnimationFrame(tick);
  }));
  measured.level_frame_interval_ms = Number(interval.toFixed(1));

  await touch.up(1);
  await touch.up(0);
  await look(page, "two-finger-driving.png");
  noProblems(page);
});

test("progress written in one page load is there after a reload", async () => {
  const page = await openGame(browser, server.url);
  const touch = new Touch(page);
  await tapObject(page, touch, "Sound");
  await until(page, () => value(page, "text SoundLabel"), (t) => t === "Sound: off");
  await command(page, "pref set-int currency 150");
  await page.reload();
  await started(page);
  assert.equal(await value(page, "text SoundLabel"), "Sound: off");
  assert.equal(await value(page, "pref get-int tarmac.sound.muted"), "1");
  assert.equal(await value(page, "pref get-int currency"), "150");
  noProblems(page);
});

test("a second tab is refused and leaves the progress alone", async (t) => {
  for (const lock of ["Web Locks", "heartbeat"]) {
    await t.test(lock, async () => {
      const context = await browser.createBrowserContext();
      const withoutLocks = async (page) => {
        if (lock === "heartbeat")
          await page.evaluateOnNewDocument(() => Object.defineProperty(navigator, "locks", { value: undefined }));
      };
      const firstPage = await openGame(browser, "about:blank", { context, wait: false });
      await withoutLocks(firstPage);
      await firstPage.goto(server.url);
      await started(firstPage);
      await command(firstPage, "pref set-int currency 42");
      const saved = await firstPage.evaluate(() => localStorage.getItem("tarmac-sprint/progress"));

      const second = await openGame(browser, "about:blank", { context, wait: false });
      await withoutLocks(second);
      await second.goto(server.url);
      await second.waitForFunction(() => !document.getElementById("message").hidden, { timeout: 30000 });
      assert.match(await second.$eval("#message", (m) => m.textContent), /already open in another tab/);
      assert.equal(await second.evaluate(() => typeof window.Module), "undefined", "the game started");
      // The first tab is in the background now: it runs no animation frames, only timers.
      await new Promise((resolve) => setTimeout(resolve, 1500));
      assert.equal(await second.evaluate(() => localStorage.getItem("tarmac-sprint/progress")), saved);
      assert.equal(await value(firstPage, "pref get-int currency"), "42");
      noProblems(firstPage);
      noProblems(second);
      await context.close();
    });
  }
});

test("hiding the page pauses a race and stops the sound, which waited for a touch", async () => {
  const page = await openGame(browser, server.url);
  assert.equal(await page.evaluate(() => !!(window.Module.SDL2 && Module.SDL2.audioContext)), false,
               "the sound started before any touch");
  const touch = new Touch(page);
  await command(page, "load 2");
  await frames(page, 4);
  await tapObject(page, touch, "Forward");
  await until(page, () => page.evaluate(() => Module.SDL2?.audioContext?.state), (s) => s === "running");
  assert.equal(await value(page, "active PausePanel"), "inactive");
  assert.equal(await value(page, "clock"), "1");

  const setHidden = (hidden) => page.evaluate((h) => {
    Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await setHidden(true);
  assert.equal(await value(page, "active PausePanel"), "active");
  assert.equal(await value(page, "clock"), "0");
  await until(page, () => page.evaluate(() => Module.SDL2.audioContext.state), (s) => s === "suspended");
  await setHidden(false);
  await until(page, () => page.evaluate(() => Module.SDL2.audioContext.state), (s) => s === "running");
  assert.equal(await value(page, "active PausePanel"), "active", "the race stays paused until resumed");
  noProblems(page);
});

test("on a phone the canvas is capped at twice the CSS size and upright play pauses", async () => {
  const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };
  const page = await openGame(browser, server.url, { viewport: phone });
  await frames(page, 3);
  const size = await page.$eval("#canvas", (c) => [c.width, c.height, c.clientWidth, c.clientHeight]);
  assert.deepEqual(size, [1688, 780, 844, 390]);
  // The game draws into all of it, not into a window of its own idea of the screen.
  const viewport = () => page.evaluate(() => {
    const gl = document.getElementById("canvas").getContext("webgl2");
    return [...gl.getParameter(gl.VIEWPORT)];
  });
  assert.deepEqual(await viewport(), [0, 0, 1688, 780]);
  assert.equal(await page.$eval("#turn", (t) => t.hidden), true);
  await command(page, "load 2");
  await frames(page, 4);
  await page.setViewport({ ...phone, width: 390, height: 844 });
  await until(page, () => page.$eval("#turn", (t) => t.hidden), (h) => h === false);
  assert.equal(await value(page, "active PausePanel"), "active");
  await page.setViewport(phone);
  await until(page, () => page.$eval("#turn", (t) => t.hidden), (h) => h === true);
  await frames(page, 3);
  assert.deepEqual(await viewport(), [0, 0, 1688, 780]);
  await look(page, "phone-level.png");
  noProblems(page);
});

test("the full-screen button works and covers none of the game's controls", async () => {
  const page = await openGame(browser, server.url);
  const button = await page.$eval("#fullscreen", (b) => {
    const r = b.getBoundingClientRect();
    return { hidden: b.hidden, x: r.x, y: r.y, w: r.width, h: r.height };
  });
  assert.equal(button.hidden, false);
  const controls = {
    0: ["Play", "Cars", "Exit", "Sound"],
    1: ["Back", "level1", "level4"],
    2: ["Forward", "BackWard", "SteerLeft", "SteerRight", "PauseButton"],
  };
  for (const [scene, names] of Object.entries(controls)) {
    await command(page, `load ${scene}`);
    for (const name of names) {
      const r = await rect(page, name);
      const apart = button.x + button.w <= r.x || r.x + r.w <= button.x ||
                    button.y + button.h <= r.y || r.y + r.h <= button.y;
      assert.ok(apart, `the button covers ${name} of scene ${scene}`);
    }
  }
  await page.click("#fullscreen");
  await until(page, () => page.$eval("#fullscreen", (b) => b.getAttribute("aria-pressed")), (p) => p === "true");
  assert.equal(await page.evaluate(() => !!document.fullscreenElement), true);
  await page.click("#fullscreen");
  await until(page, () => page.$eval("#fullscreen", (b) => b.getAttribute("aria-pressed")), (p) => p === "false");
  noProblems(page);
});

test("full or blocked storage is the store error the game reports, never a crash", async (t) => {
  await t.test("full", async () => {
    const page = await openGame(browser, server.url);
    page.allowedWarning = () => false;
    await page.evaluate(() => {
      // Filled to the last character: big pieces first, then ever smaller ones.
      let n = 0;
      for (const size of [262144, 16384, 1024, 64, 1]) {
        const chunk = "x".repeat(size);
        try {
          for (;;) localStorage.setItem("filler-" + n++, chunk);
        } catch (e) { /* no room for one more of this size */ }
      }
    });
    await tapObject(page, new Touch(page), "Sound");
    await until(page, () => page.problems.length, (n) => n > 0);
    const expected = page.problems.filter((p) => /cannot save progress key "tarmac.sound.muted".*storage is full/.test(p));
    assert.equal(expected.length, 1, page.problems.join("\n"));
    page.problems = page.problems.filter((p) => !expected.includes(p));
    assert.equal(await value(page, "text SoundLabel"), "Sound: on");
    assert.equal(await value(page, "pref get-int tarmac.sound.muted"), "0");
    await command(page, "load 1"); // and the game goes on
    noProblems(page);
  });
  await t.test("blocked", async () => {
    const context = await browser.createBrowserContext();
    const page = await openGame(browser, "about:blank", { context, wait: false });
    await page.evaluateOnNewDocument(() => {
      const refuse = () => { throw new DOMException("The operation is insecure.", "SecurityError"); };
      Storage.prototype.getItem = refuse;
      Storage.prototype.setItem = refuse;
    });
    page.allowedWarning = (text) => /the browser's storage cannot be used/.test(text);
    await page.goto(server.url);
    await started(page);
    assert.ok(page.lines.some((l) => /storage cannot be used.*will not be saved/.test(l)), page.lines.join("\n"));
    await tapObject(page, new Touch(page), "Sound");
    await until(page, () => page.problems.length, (n) => n > 0);
    assert.match(page.problems.join("\n"), /cannot save progress key "tarmac.sound.muted".*SecurityError/);
    page.problems = page.problems.filter((p) => !/cannot save progress key/.test(p));
    noProblems(page);
    await context.close();
  });
});

test("without WebGL 2 the page says so", async () => {
  const context = await browser.createBrowserContext();
  const page = await openGame(browser, "about:blank", { context, wait: false });
  await page.evaluateOnNewDocument(() => {
    const original = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === "webgl2" ? null : original.call(this, kind, ...rest);
    };
  });
  await page.goto(server.url);
  await page.waitForFunction(() => !document.getElementById("message").hidden);
  assert.match(await page.$eval("#message", (m) => m.textContent), /needs WebGL 2/);
  assert.equal(await page.evaluate(() => typeof window.Module), "undefined");
  noProblems(page);
  await context.close();
});
