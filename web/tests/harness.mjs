// The browser tests' harness: the test site served on loopback, Debian's Chromium driven by
// puppeteer-core (no browser is ever downloaded), touches through the DevTools protocol, and
// every console error, page error and failed request of a page collected.
import fs from "node:fs";
import http from "node:http";
import path from "node:path";
import { fileURLToPath } from "node:url";
import puppeteer from "puppeteer-core";

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, "../..");
export const site = process.env.TARMAC_SITE || path.join(root, "build/web/test-site");
export const shots = process.env.TARMAC_SHOTS || path.join(root, "build/web/test-shots");

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm", ".data": "application/octet-stream",
};

// A static server of the site on 127.0.0.1 and a free port.
export function serve(dir = site) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    const file = path.join(dir, name === "/" ? "index.html" : name);
    if (!file.startsWith(dir + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    const body = fs.readFileSync(file);
    response.writeHead(200, {
      "Content-Type": types[path.extname(file)] || "application/octet-stream",
      "Content-Length": body.length,
      "Cache-Control": "no-cache",
    });
    response.end(body);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => {
      resolve({ url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close() });
    });
  });
}

export async function launch() {
  const args = [
    "--use-angle=swiftshader", "--enable-unsafe-swiftshader", // WebGL 2 on the CPU
    "--no-first-run", "--disable-background-networking", "--disable-component-update",
    "--disable-sync", "--disable-quic", "--disable-extensions",
    "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows",
    "--autoplay-policy=user-gesture-required", // as a phone's browser: sound waits for a touch
    "--window-size=1280,720",
  ];
  // Chromium's sandbox refuses to run as root (CI machines); users never need this.
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    protocolTimeout: 120000,
  });
}

// A page of the game in its own browser context (its own localStorage unless one is given),
// with everything that went wrong on it collected in page.problems.
// The one error line the game prints by design: the showroom's car looks for the level's pedal
// buttons, which the showroom does not have, and the engine reports it.
const known = /^error: CarUserControl\.start on "Car\(Clone\)": no object named "BackWard"$/;
// Chromium's notice about the audio node SDL 2.26 plays through, printed when the sound opens.
const browserNotice = /^The ScriptProcessorNode is deprecated/;

// The contexts opened since the last closeAll(): a page left running would slow every later test.
const opened = new Set();
export async function closeAll() {
  for (const ctx of opened) await ctx.close().catch(() => {});
  opened.clear();
}

export async function openGame(browser, url, { context, viewport, wait = true } = {}) {
  const ctx = context || (await browser.createBrowserContext());
  opened.add(ctx);
  const page = await ctx.newPage();
  page.problems = [];
  page.lines = [];
  page.on("console", (m) => {
    const text = m.text();
    page.lines.push(`${m.type()}: ${text}`);
    if ((m.type() === "error" || m.type() === "assert") && !known.test(text))
      page.problems.push(`console ${m.type()}: ${text}`);
    if (m.type() === "warning" && !browserNotice.test(text) && !page.allowedWarning?.(text))
      page.problems.push(`console warning: ${text}`);
  });
  page.on("pageerror", (e) => page.problems.push(`page error: ${e.message}`));
  page.on("requestfailed", (r) => page.problems.push(`request failed: ${r.url()} ${r.failure()?.errorText}`));
  page.on("response", (r) => { if (r.status() >= 400) page.problems.push(`HTTP ${r.status()}: ${r.url()}`); });
  await page.setViewport(viewport || { width: 1280, height: 720, hasTouch: true });
  await page.goto(url);
  if (wait) await started(page);
  return page;
}

export async function started(page, timeout = 90000) {
  await page.waitForFunction(() => window.tarmacFirstFrameMs !== undefined ||
                             !document.getElementById("message").hidden, { timeout, polling: 100 });
  const message = await page.$eval("#message", (m) => (m.hidden ? "" : m.textContent.trim()));
  if (message) throw new Error(`the page says: ${message}`);
}

// One automation script command against the running game; its reply text ("= ..." lines).
export async function command(page, line) {
  const reply = await page.evaluate((l) => window.tarmacTest.command(l), line);
  if (reply.startsWith("script error") || reply === "not started") throw new Error(`${line}: ${reply}`);
  return reply.trim();
}
export async function value(page, line) {
  return (await command(page, line)).replace(/^= /, "").replace(/^"|"$/g, "");
}

// A UI object's rect on the 1280×720 reference canvas: {x, y, w, h}, its middle as {cx, cy}.
export async function rect(page, name) {
  const [x, y, w, h] = (await value(page, `rect ${name}`)).split(" ").map(Number);
  return { x, y, w, h, cx: x + w / 2, cy: y + h / 2 };
}

// Waits for n of the page's animation frames (the game's loop runs on them).
export async function frames(page, n) {
  await page.evaluate((count) => new Promise((resolve) => {
    let left = count;
    const next = () => (--left <= 0 ? resolve() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
}

export async function until(page, what, test, timeout = 30000) {
  const end = Date.now() + timeout;
  let last;
  while (Date.now() < end) {
    last = await what();
    if (test(last)) return last;
    await frames(page, 2);
  }
  throw new Error(`gave up waiting; last seen: ${JSON.stringify(last)}`);
}

// Touches through the DevTools protocol, as a touch screen delivers them.
export class Touch {
  constructor(page) {
    this.page = page;
    this.points = new Map();
  }
  async session() {
    if (!this.cdp) this.cdp = await this.page.createCDPSession();
    return this.cdp;
  }
  async send(type) {
    const touchPoints = [...this.points].map(([id, p]) => ({ x: p.x, y: p.y, id, radiusX: 4, radiusY: 4, force: 1 }));
    await (await this.session()).send("Input.dispatchTouchEvent", { type, touchPoints });
  }
  async down(id, x, y) {
    this.points.set(id, { x, y });
    await this.send("touchStart");
  }
  async move(id, x, y) {
    this.points.set(id, { x, y });
    await this.send("touchMove");
  }
  async up(id) {
    this.points.delete(id);
    await this.send(this.points.size ? "touchEnd" : "touchEnd");
  }
  async tap(x, y, id = 0) {
    await this.down(id, x, y);
    await frames(this.page, 3);
    await this.up(id);
  }
}

// How much a screenshot of the page holds: distinct colours and the commonest one's share.
export async function look(page, file) {
  const png = await page.screenshot({ encoding: "base64" });
  if (file) {
    fs.mkdirSync(shots, { recursive: true });
    fs.writeFileSync(path.join(shots, file), Buffer.from(png, "base64"));
  }
  return page.evaluate(async (data) => {
    const image = new Image();
    image.src = "data:image/png;base64," + data;
    await image.decode();
    const c = document.createElement("canvas");
    c.width = image.width;
    c.height = image.height;
    const g = c.getContext("2d");
    g.drawImage(image, 0, 0);
    const pixels = g.getImageData(0, 0, c.width, c.height).data;
    const counts = new Map();
    for (let i = 0; i < pixels.length; i += 4 * 7) {
      const key = (pixels[i] >> 3) << 10 | (pixels[i + 1] >> 3) << 5 | pixels[i + 2] >> 3;
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const total = pixels.length / (4 * 7);
    return { colours: counts.size, commonest: Math.max(...counts.values()) / total };
  }, png);
}
