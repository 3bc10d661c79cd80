// Drives the page in a browser, for the browser tests and the page's figures alike, in the engine
// that TARVELIMO_ENGINE names. Each engine's page offers the same few calls: evaluate, press,
// insert_text, click_at, goto, reload, set_viewport, close, and its uncaught errors in `errors`;
// its context, set_offline and close. Tests use no other way into a browser. Which engine needs
// which part:
// - Chromium (headless, over its DevTools protocol) and Firefox ESR (headless, over WebDriver
//   BiDi): one backend, puppeteer-core's, with on_request for the page's requests offline.
// - Chromium alone: tap_at (touch), cdp (Android's keyboards, the installability check, the
//   figures' memory) and add_init_script (the figures' timings).
// - Firefox and WebKit: the page's errors kept in the page, handed over with each call.
// - WebKit (WebKitGTK's MiniBrowser, over classic WebDriver through WebKitWebDriver and
//   selenium-webdriver): its own backend, with a window sized to the viewport, its keys, a
//   proxy that is its network (and goes offline), and the driver's port and processes.

import { execFileSync, spawn } from "node:child_process";
import { existsSync, readFileSync, readdirSync, readlinkSync } from "node:fs";
import { createServer, request as http_request } from "node:http";
import path from "node:path";
import { createInterface } from "node:readline";
import { pipeline } from "node:stream";
import { fileURLToPath, pathToFileURL } from "node:url";

import puppeteer from "puppeteer-core";
import { Builder, Key, Origin } from "selenium-webdriver";

export const source_dir = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
/// The web build's folder: build/web, or TARVELIMO_WEB_BUILD.
export const web_build = path.resolve(process.env.TARVELIMO_WEB_BUILD ?? `${source_dir}/build/web`);
export const page_url = pathToFileURL(`${web_build}/tarvelimo.html`).href;

/// The browser engine to drive: TARVELIMO_ENGINE, chromium (the default), firefox or webkit.
export const engine = process.env.TARVELIMO_ENGINE ?? "chromium";
/// Where each engine's browser is: the variable that names it, else where Debian puts it.
const engines = {
  chromium: { variable: "TARVELIMO_CHROMIUM", find: () => on_path("chromium") },
  firefox: { variable: "TARVELIMO_FIREFOX", find: () => on_path("firefox-esr") },
  // MiniBrowser is not on PATH: Debian keeps it beside WebKitGTK's library.
  webkit: { variable: "TARVELIMO_MINIBROWSER", find: () => readdirSync("/usr/lib")
    .map((folder) => `/usr/lib/${folder}/webkit2gtk-4.1/MiniBrowser`).find(existsSync) },
};
if (!engines[engine]) throw new Error(`TARVELIMO_ENGINE: no such engine: ${engine}`);

function on_path(command) {
  return execFileSync("sh", ["-c", `command -v ${command}`], { encoding: "utf8" }).trim();
}

/// What each engine's driver cannot do, with the reason that a skipped test gives: cdp
/// (Chromium's DevTools protocol: page.cdp()), mobile (a mobile browser's layout), pixel_ratio,
/// phone_width (a viewport 360 pixels wide), touch (tap_at), requests (on_request). A page or a
/// context has no call for what its engine lacks.
const lacking = {
  chromium: {},
  firefox: {
    cdp: "Chromium's DevTools protocol: Firefox is driven over WebDriver BiDi",
    mobile: "a mobile browser's layout: WebDriver BiDi sets a viewport's size and pixel ratio",
    touch: "a touch screen: Firefox's WebDriver BiDi has no touch emulation",
  },
  webkit: {
    cdp: "Chromium's DevTools protocol: WebKitGTK is driven over classic WebDriver",
    mobile: "a mobile browser's layout: WebKitWebDriver sets a window's size",
    pixel_ratio: "a device's pixel ratio: WebKitWebDriver sets a window's size only",
    phone_width: "a phone's width: MiniBrowser's window, with its toolbar, is no narrower than " +
      "some 450 pixels",
    touch: "touch: WebKitWebDriver's actions have no touch pointer",
    requests: "the requests that a page makes: classic WebDriver does not report them",
  },
};

/// Why the engine's driver cannot do `feature`, for a test to skip with; false where it can.
export function lacks(feature) {
  return lacking[engine][feature] ?? false;
}

/// A new context's options for a phone held upright, 360 by 740 pixels, with as much of a phone
/// as the engine's driver emulates: its size, a mobile browser's layout, three pixels to a CSS
/// pixel, touch.
export const phone = {
  ...(lacks("phone_width") ? {} : { viewport: { width: 360, height: 740 } }),
  ...(lacks("mobile") ? {} : { mobile: true }),
  ...(lacks("pixel_ratio") ? {} : { pixel_ratio: 3 }),
  ...(lacks("touch") ? {} : { touch: true }),
};

/// A desktop's window, where a context's options name no viewport.
const desktop_viewport = { width: 1280, height: 720 };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/// The steps that press a key or a combination, named as puppeteer names keys: a key, or
/// modifiers and a key joined by "+" ("Control+Shift+C"), the space bar "Space".
function key_steps(combination) {
  const names = combination.split(/\+(?!$)/).map((name) => (name === "Space" ? " " : name));
  const key = names.pop();
  return [...names.map((name) => ["down", name]), ["down", key], ["up", key],
    ...names.reverse().map((name) => ["up", name])];
}

// Firefox and WebKit keep a page's uncaught errors in the page, and each call hands over those
// since the last: Firefox's WebDriver BiDi reports every error that the console shows (a refusal
// by the page's security policy too) as the page's, and classic WebDriver reports none.

/// Runs in the page: its uncaught errors, kept from now on.
function listen_for_errors() {
  const state = (globalThis[Symbol.for("tarvelimo.driver")] ??= { errors: [] });
  if (state.listening) return state;
  state.listening = true;
  addEventListener("error", (event) => state.errors.push(event.error?.message ?? event.message));
  addEventListener("unhandledrejection", (event) =>
    state.errors.push(event.reason?.message ?? String(event.reason)));
  return state;
}

/// The body of a function of `arg` that calls `fn` with it in the page, and gives what came of
/// it, its value or what it threw, with the page's uncaught errors since the last call.
function keeping_errors(fn) {
  return `const state = (${listen_for_errors})();
return (async () => (${fn})(arg))().then(
  (value) => ({ value, errors: state.errors.splice(0) }),
  (error) => ({ error: String(error?.message ?? error), errors: state.errors.splice(0) }));`;
}

/// The value of what keeping_errors's function gave, its errors added to `errors`.
function value_of({ value, error, errors: new_errors }, errors) {
  errors.push(...new_errors);
  if (error !== undefined) throw new Error(`evaluate: ${error}`);
  return value;
}

/// Runs in the page: inserts `text` as an input method or an on-screen keyboard does, with an
/// input event and no key (Firefox's and WebKit's insert_text).
function insert_by_editing(text) {
  document.execCommand("insertText", false, text);
}

/// The surroundings that each browser starts in, as they stand, but with no D-Bus session bus.
/// The tests need none, and with none named GTK's browsers start one for themselves, through X,
/// and leave it running; there the desktop portal that the bus starts makes WebKit wait 25 s at
/// each start, where FUSE is missing (a container). An address with a transport that D-Bus has
/// not is refused at once.
function browser_environment() {
  return { ...process.env, DBUS_SESSION_BUS_ADDRESS: "disabled:" };
}

// Chromium and Firefox, through puppeteer-core: a context is one of the browser's own contexts,
// and a page is puppeteer's.

async function launch_puppeteer(executable_path) {
  const browser = await puppeteer.launch({
    browser: engine === "firefox" ? "firefox" : "chrome",
    executablePath: executable_path,
    env: browser_environment(),
    headless: true,
    // A page that does not answer fails in a minute.
    protocolTimeout: 60000,
    // Background connections are turned off: the page needs no network, and this machine has
    // none to give them. Chromium's sandbox stays on unless this runs as root, where Chromium
    // will not start with it.
    args: engine === "firefox" ? [] : ["--disable-gpu", "--disable-quic", "--no-first-run",
      "--disable-background-networking", "--disable-component-update", "--disable-sync",
      ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])],
    extraPrefsFirefox: {
      "app.update.auto": false, "browser.safebrowsing.downloads.remote.enabled": false,
      "network.captive-portal-service.enabled": false,
      "network.connectivity-service.enabled": false,
    },
  });
  return {
    /// Chromium's: a DevTools session with the browser itself, for the page's figures.
    cdp: () => browser.target().createCDPSession(),
    close: () => browser.close(),
    async new_context({ viewport = desktop_viewport, mobile, touch, pixel_ratio, offline }) {
      const context = await browser.createBrowserContext();
      const device = { isMobile: Boolean(mobile), hasTouch: Boolean(touch),
        deviceScaleFactor: pixel_ratio };
      const pages = [];
      const init_scripts = [];
      return {
        async new_page() {
          const page = await context.newPage();
          const errors = [];
          if (engine === "firefox") await page.evaluateOnNewDocument(`(${listen_for_errors})()`);
          else page.on("pageerror", (error) => errors.push(error.message));
          await page.setViewport({ ...viewport, ...device });
          for (const script of init_scripts) await page.evaluateOnNewDocument(script);
          if (offline) await page.setOfflineMode(true);
          pages.push(page);
          const evaluate = engine === "firefox"
            ? async (fn, arg) => value_of(await page.evaluate(new Function("arg",
              keeping_errors(fn)), arg), errors)
            : (fn, arg) => page.evaluate(fn, arg);
          return {
            errors,
            evaluate,
            async press(combination) {
              for (const [direction, key] of key_steps(combination)) {
                await page.keyboard[direction](key);
              }
            },
            // Chromium's is the DevTools protocol's, Firefox's the editing command's (which
            // puppeteer's own gives one character at a time).
            insert_text: engine === "firefox" ? (text) => evaluate(insert_by_editing, text)
              : (text) => page.keyboard.sendCharacter(text),
            click_at: (x, y) => page.mouse.click(x, y),
            // Chromium's alone.
            tap_at: (x, y) => page.touchscreen.tap(x, y),
            goto: (url) => page.goto(url, { timeout: 30000 }),
            reload: () => page.reload({ timeout: 30000 }),
            set_viewport: (size) => page.setViewport({ ...size, ...device }),
            on_request: (listener) => page.on("request", (request) => listener(request.url())),
            // Chromium's alone.
            cdp: () => page.createCDPSession(),
            close: () => page.close(),
          };
        },
        /// For every page of the context opened from now on: the page's figures', in Chromium.
        add_init_script(fn) {
          init_scripts.push(fn);
        },
        async set_offline(value) {
          offline = value;
          for (const page of pages) if (!page.isClosed()) await page.setOfflineMode(value);
        },
        close: () => context.close(),
      };
    },
  };
}

// WebKit: WebKitGTK's MiniBrowser in automation mode, through WebKitWebDriver, on the X display
// that DISPLAY names. Each context is a driver and a browser of its own, as a WebDriver session
// is a browser; a page is one of its windows. Where it differs otherwise: a page's uncaught
// errors are kept from the end of its loading on (classic WebDriver runs nothing earlier);
// offline, its own proxy refuses every connection (navigator.onLine stays true).

/// A proxy for one context's browser, on 127.0.0.1, through which it reaches the network: plain
/// HTTP, as the tests serve the page (it tunnels no HTTPS, which it refuses). Classic WebDriver
/// has no network emulation: offline is the proxy refusing every connection and ending those it
/// holds, as when the network has gone.
async function network_proxy(offline) {
  const connections = new Set();
  const keep = (socket) => {
    connections.add(socket);
    socket.on("close", () => connections.delete(socket));
    socket.on("error", () => socket.destroy());
    return socket;
  };
  const server = createServer((request, response) => {
    if (offline) return request.socket.destroy();
    const target = new URL(request.url);
    const { "proxy-connection": _, ...headers } = request.headers;
    const outgoing = http_request({ host: target.hostname, port: target.port || 80,
      method: request.method, path: target.pathname + target.search, headers }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      // An answer that breaks off breaks off for the browser too (pipeline ends the response).
      pipeline(answer, response, () => {});
    });
    outgoing.on("socket", keep);
    outgoing.on("error", () => response.destroy());
    request.pipe(outgoing);
  });
  server.on("connection", keep);
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    port: server.address().port,
    set_offline(value) {
      offline = value;
      if (offline) for (const socket of connections) socket.destroy();
    },
    close() {
      server.close();
      for (const socket of connections) socket.destroy();
    },
  };
}

/// The TCP port on which process `pid` listens: WebKitWebDriver, told port 0, takes one that is
/// free and does not say which.
function listening_port(pid) {
  const sockets = new Set();
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    let link = "";
    try {
      link = readlinkSync(`/proc/${pid}/fd/${fd}`);
    } catch {
      // closed since it was listed
    }
    const socket = /^socket:\[(\d+)\]$/.exec(link);
    if (socket) sockets.add(socket[1]);
  }
  for (const line of readFileSync("/proc/net/tcp", "utf8").split("\n").slice(1)) {
    const [, local, , state, , , , , , inode] = line.trim().split(/\s+/);
    if (state === "0A" && sockets.has(inode)) return parseInt(local.split(":")[1], 16);
  }
  return null;
}

const webkit_keys = {
  Enter: Key.ENTER, Tab: Key.TAB, Backspace: Key.BACK_SPACE, Home: Key.HOME,
  ArrowLeft: Key.ARROW_LEFT, ArrowUp: Key.ARROW_UP, Control: Key.CONTROL, Shift: Key.SHIFT,
  F2: Key.F2, Escape: Key.ESCAPE,
};

/// The WebDriver key value of a key's name: a named key, or the character itself.
function webkit_key(name) {
  if (webkit_keys[name] !== undefined) return webkit_keys[name];
  if ([...name].length !== 1) throw new Error(`webkit: no such key: ${name}`);
  return name;
}

/// A page: a window of `session`, whose driver is switched to the window that it works in.
function webkit_page(session, handle) {
  const errors = [];
  const driver = async () => {
    if (session.current !== handle) {
      await session.driver.switchTo().window(handle);
      session.current = handle;
    }
    return session.driver;
  };
  const page = {
    errors,
    async evaluate(fn, arg) {
      return value_of(await (await driver()).executeScript(
        `const arg = arguments[0];\n${keeping_errors(fn)}`, arg ?? null), errors);
    },
    async press(combination) {
      let actions = (await driver()).actions();
      // With Control down, a letter is its key's, unshifted, as a keyboard sends it.
      const held = new Set();
      for (const [direction, name] of key_steps(combination)) {
        let key = webkit_key(name);
        if (held.has(Key.CONTROL) && !held.has(Key.SHIFT) && /^[A-Z]$/.test(key)) {
          key = key.toLowerCase();
        }
        if (direction === "down") held.add(key);
        else held.delete(key);
        actions = direction === "down" ? actions.keyDown(key) : actions.keyUp(key);
      }
      await actions.perform();
    },
    insert_text: (text) => page.evaluate(insert_by_editing, text),
    async click_at(x, y) {
      await (await driver()).actions()
        .move({ origin: Origin.VIEWPORT, x: Math.round(x), y: Math.round(y) }).click().perform();
    },
    // The page's errors are kept from the end of its loading on.
    async goto(url) {
      await (await driver()).get(url);
      await page.evaluate(() => {});
    },
    async reload() {
      await (await driver()).navigate().refresh();
      await page.evaluate(() => {});
    },
    /// The window is its viewport and the browser's own bars: sized, and corrected by what its
    /// viewport turns out to be, until it is the one asked for (GTK may resize a moment late).
    async set_viewport({ width, height }) {
      const window = (await driver()).manage().window();
      let got = null;
      for (let tries = 0; tries < 10; ++tries) {
        got = await page.evaluate(() => [innerWidth, innerHeight]);
        if (got[0] === width && got[1] === height) return;
        const outer = await window.getRect();
        await window.setRect({ width: outer.width + width - got[0],
          height: outer.height + height - got[1] });
        await sleep(20 * tries);
      }
      throw new Error(`webkit: a viewport of ${width} by ${height} pixels is ${got.join(" by ")}` +
        (width < 460 ? ` (${lacking.webkit.phone_width})` : ""));
    },
    /// Closes the page's window; the session's last is emptied and kept for the next page
    /// instead, since a WebDriver session ends with its last window.
    async close() {
      const current = await driver();
      if ((await current.getAllWindowHandles()).length > 1) {
        await current.close();
        session.current = null;
      } else {
        await current.get("about:blank");
        session.spare = handle;
      }
    },
  };
  return page;
}

// The process groups of the drivers still running, each with its browser: ended when Node ends,
// however it ends, so that no browser outlives its tests.
const webkit_groups = new Set();
process.on("exit", () => {
  for (const group of webkit_groups) {
    try {
      process.kill(-group, "SIGKILL");
    } catch {
      // gone already
    }
  }
});

/// What MiniBrowser says when the inspector server through which WebKitWebDriver drives it did
/// not start: the driver, which chose its port, would wait for it for ever.
const inspector_not_started = /Failed to start remote inspector server.*/;
/// What the shell that starts the browser for the driver says once the browser has exited, with
/// its status: the driver waits for ever for a browser that has gone.
const browser_exit = "tarvelimo: the browser exited with status";

/// The browser options of WebKitWebDriver's capabilities that start `binary` in automation mode,
/// through a shell that says when it has exited (browser_exit), on its standard error.
function browser_options(binary) {
  return { binary: "/bin/sh",
    args: ["-c", `"$@"; echo "${browser_exit} $?" >&2`, "sh", binary, "--automation"] };
}

/// WebKitWebDriver and a session of it with a browser of its own (a driver of
/// selenium-webdriver), as { driver, driver_process, exited }. What the driver and the browser
/// say goes on to standard error. A browser that did not start fails the session at once, with
/// its own words, where the driver would wait for it for ever: one whose inspector server did
/// not start, and one that exited before the session began.
async function webkit_session(capabilities) {
  const driver_process = spawn("WebKitWebDriver", ["--port=0", "--host=127.0.0.1"],
    { stdio: ["ignore", "ignore", "pipe"], detached: true, env: browser_environment() });
  webkit_groups.add(driver_process.pid);
  const exited = new Promise((resolve) => driver_process.once("exit", () => {
    webkit_groups.delete(driver_process.pid);
    resolve();
  }));
  const said = [];
  let not_started;
  const failed = new Promise((resolve, reject) => {
    not_started = reject;
  });
  failed.catch(() => {});
  createInterface({ input: driver_process.stderr }).on("line", (line) => {
    if (line.startsWith(browser_exit)) {
      not_started(new Error(`webkit: the browser exited with status${line.slice(browser_exit
        .length)} before its session began; it said: ${said.slice(-3).join(" | ") || "nothing"}`));
      return;
    }
    process.stderr.write(`${line}\n`);
    if (line.trim() !== "") said.push(line.trim());
    const words = inspector_not_started.exec(line);
    if (words) not_started(new Error(`webkit: the browser did not start: ${words[0]}`));
  });
  try {
    let port = null;
    for (let tries = 0; port === null; ++tries) {
      if (driver_process.exitCode !== null || tries === 200) {
        throw new Error("webkit: WebKitWebDriver did not start listening");
      }
      await sleep(25);
      port = listening_port(driver_process.pid);
    }
    const driver = await Promise.race([failed, new Builder()
      .usingServer(`http://127.0.0.1:${port}`).withCapabilities(capabilities).build()]);
    // A script may wait, for a service worker or a run, but not for ever: a page that does not
    // answer fails in a minute.
    await driver.manage().setTimeouts({ script: 60000, pageLoad: 30000 });
    return { driver, driver_process, exited };
  } catch (error) {
    end_group(driver_process);
    throw error;
  }
}

/// Ends the driver `driver_process` and every process that it started.
function end_group(driver_process) {
  try {
    process.kill(-driver_process.pid, "SIGKILL");
  } catch {
    // gone already
  }
  driver_process.stderr.destroy();
}

async function webkit_context(binary, { viewport = desktop_viewport, offline }) {
  if (!process.env.DISPLAY) throw new Error("webkit: MiniBrowser needs an X display (DISPLAY)");
  // Every connection, to 127.0.0.1 too, goes through the context's own proxy.
  const proxy = await network_proxy(Boolean(offline));
  const address = `127.0.0.1:${proxy.port}`;
  const capabilities = {
    browserName: "MiniBrowser",
    "webkitgtk:browserOptions": browser_options(binary),
    proxy: { proxyType: "manual", httpProxy: address, sslProxy: address, noProxy: [] },
  };
  // WebKitWebDriver chooses the browser's inspector port, free as it chooses it, and sets it in
  // the browser's environment over any other: where another process has taken the port before
  // the browser could, a new driver chooses again, twice at most.
  let started;
  for (let tries = 1; started === undefined; ++tries) {
    try {
      started = await webkit_session(capabilities);
    } catch (error) {
      if (tries === 3 || !/Address already in use/.test(error.message)) {
        proxy.close();
        throw error;
      }
    }
  }
  const { driver, driver_process, exited } = started;
  const session = { driver, current: await driver.getWindowHandle() };
  // The window that the session opens with is the first page's.
  session.spare = session.current;
  return {
    async new_page() {
      if (session.spare !== null) {
        await driver.switchTo().window(session.spare);
        session.current = session.spare;
        session.spare = null;
      } else {
        await driver.switchTo().newWindow("window");
        session.current = await driver.getWindowHandle();
      }
      const page = webkit_page(session, session.current);
      await page.set_viewport(viewport);
      return page;
    },
    set_offline(value) {
      proxy.set_offline(value);
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        end_group(driver_process);
        proxy.close();
        await exited;
      }
    },
  };
}

function launch_webkit(binary) {
  // node --test stops a test file that has hung with SIGTERM, which would end Node without its
  // exit handlers, and leave the drivers holding the file's standard error open, and the run
  // waiting for them.
  process.once("SIGTERM", () => process.exit(128 + 15));
  const contexts = new Set();
  return {
    async new_context(options) {
      const context = await webkit_context(binary, options);
      contexts.add(context);
      const close = context.close;
      context.close = () => {
        contexts.delete(context);
        return close();
      };
      return context;
    },
    async close() {
      for (const context of [...contexts]) await context.close();
    },
  };
}

/// The engine's browser: the file that its variable names, else where Debian puts it.
export function browser_path() {
  const { variable, find } = engines[engine];
  return process.env[variable] || find();
}

/// Starts the engine's browser: its `new_context(options)` takes a viewport ({ width, height },
/// a desktop's by default), and mobile, pixel_ratio, touch and offline, as `phone` does.
/// WebKit's MiniBrowser needs an X display (DISPLAY).
export function launch() {
  const executable_path = browser_path();
  return engine === "webkit" ? launch_webkit(executable_path) : launch_puppeteer(executable_path);
}

/// Starts the browser once the page has answered in it: a test file that starts its browser so
/// fails every test at once on a page that never answers.
export async function launch_answering() {
  const browser = await launch();
  const { context } = await open_page(browser);
  await context.close();
  return browser;
}

/// The seconds that a page is given to answer a call that waits for no time of its own: a page
/// that takes longer is frozen, and would keep the call, and the tests, waiting for ever.
const answer_seconds = 10;

/// A new page in `context` whose scripts (evaluate) and keys fail after answer_seconds, saying
/// which call waited.
export async function new_page(context) {
  const page = await context.new_page();
  for (const name of ["evaluate", "press", "insert_text"]) {
    const call = page[name];
    page[name] = (first, ...rest) => within(call(first, ...rest), answer_seconds,
      `the page to answer ${name}(${String(first).slice(0, 80)})`);
  }
  return page;
}

/// Opens `url` (the page from disk by default) in a new context, offline unless told, and
/// waits for the first prompt. `errors` collects the page's uncaught errors.
export async function open_page(browser, { url = page_url, offline = true, ...options } = {}) {
  const context = await browser.new_context({ offline, ...options });
  const page = await new_page(context);
  await page.goto(url);
  await wait_for_screen(page, "Masukkan pilihan : ", 10000);
  return { context, page, errors: page.errors };
}

/// Resolves once `check()` gives a truthy value, which it gives, asking again and again (and
/// through navigations, where asking fails); fails after `timeout` milliseconds, saying that it
/// waited for `what`.
export async function wait_until(check, timeout, what) {
  const deadline = Date.now() + timeout;
  let last_error = null;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      last_error = error;
    }
    if (Date.now() > deadline) {
      throw new Error(`waited ${timeout / 1000} s for ${what}` +
        (last_error ? `; last: ${last_error.message}` : ""));
    }
    await sleep(50);
  }
}

/// Runs in the page: whether the one element that `selector` finds shows (a box of some size,
/// and not visibility: hidden), and its centre, once it is scrolled into view where `scroll`.
function element_box({ selector, scroll }) {
  const found = document.querySelectorAll(selector);
  if (found.length !== 1) throw new Error(`${selector} finds ${found.length} elements`);
  const [element] = found;
  if (scroll) element.scrollIntoView({ block: "center", inline: "center" });
  const box = element.getBoundingClientRect();
  const visible = getComputedStyle(element).visibility !== "hidden";
  return { shown: box.width > 0 && box.height > 0 && visible,
    x: box.left + box.width / 2, y: box.top + box.height / 2 };
}

/// What has the focus in `page`: the element's id, or else its class.
export function focused(page) {
  return page.evaluate(() => document.activeElement.id || document.activeElement.className);
}

/// Whether the one element that `selector` finds shows.
export async function shown(page, selector) {
  return (await page.evaluate(element_box, { selector })).shown;
}

/// The text of the one element that `selector` finds.
export function text_of(page, selector) {
  return page.evaluate((wanted) => document.querySelector(wanted).textContent, selector);
}

/// Where a click on the element that `selector` finds lands: its centre, once it shows and is
/// in view, within 5 seconds.
async function point_of(page, selector) {
  return wait_until(async () => {
    const box = await page.evaluate(element_box, { selector, scroll: true });
    return box.shown && box;
  }, 5000, `${selector} to show`);
}

/// Clicks the element that `selector` finds, at its centre.
export async function click(page, selector) {
  const { x, y } = await point_of(page, selector);
  await page.click_at(x, y);
}

/// Taps the element that `selector` finds, at its centre, where the engine has touch.
export async function tap(page, selector) {
  const { x, y } = await point_of(page, selector);
  await page.tap_at(x, y);
}

/// The rows of the terminal's screen, with trailing blanks and blank rows at the end left out, as
/// tests/terminal_test.sh reads tmux's.
export function screen(page) {
  return page.evaluate(() => {
    const { terminal } = globalThis.tarvelimo;
    const buffer = terminal.buffer.active;
    const rows = [];
    for (let row = 0; row < terminal.rows; ++row) {
      rows.push(buffer.getLine(buffer.baseY + row).translateToString(true).trimEnd());
    }
    return rows.join("\n").replace(/\n+$/, "");
  });
}

/// Waits until the screen holds `text`; fails with the screen when it does not within `timeout`
/// milliseconds.
export async function wait_for_screen(page, text, timeout = 5000) {
  try {
    await wait_until(() => page.evaluate((wanted) => {
      const terminal = globalThis.tarvelimo?.terminal;
      const buffer = terminal?.buffer.active;
      for (let row = 0; row < (terminal?.rows ?? 0); ++row) {
        if (buffer.getLine(buffer.baseY + row)?.translateToString(true).includes(wanted)) {
          return true;
        }
      }
      return false;
    }, text), timeout, JSON.stringify(text));
  } catch (error) {
    const shown_now = await screen(page).catch((late) => `(not readable: ${late.message})`);
    throw new Error(`the screen did not show ${JSON.stringify(text)} within ${timeout / 1000} s; ` +
      `it shows:\n${shown_now}`, { cause: error });
  }
}

/// The choice to show the working: its label, which a click or a tap on the choice hits.
export const working_choice = "header > label";

/// The practice's controls: the field for a teacher's code, the button that starts a set, and
/// the one that goes back to the converter, which shows while the page runs the practice.
export const code_field = "#kode";
export const practice_button = "#mulai-latihan";
export const converter_button = "#pengubah";

/// The code that the practice's transcripts are run with, as the native transcripts' runner has
/// it.
export const practice_code = /practice_code\[\] = "(\d+)";/
  .exec(readFileSync(`${source_dir}/tests/run_program.h`, "utf8"))[1];

/// Whether the page runs the practice: its way back to the converter shows.
export function practising(page) {
  return shown(page, converter_button);
}

/// Whether the choice to show the working is on.
export function shows_working(page) {
  return page.evaluate(() => document.getElementById("langkah").checked);
}

/// Starts keeping, afresh, what the program writes to its standard output: its bytes as they
/// reach the terminal (the line discipline's echo is text, and is not kept).
export function keep_output(page) {
  return page.evaluate(() => {
    const { terminal } = globalThis.tarvelimo;
    globalThis.kept_output = [];
    if (terminal.write.keeps) return;
    const write = terminal.write.bind(terminal);
    terminal.write = (data, callback) => {
      if (data instanceof Uint8Array) globalThis.kept_output.push(data);
      return write(data, callback);
    };
    terminal.write.keeps = true;
  });
}

/// Has every run that starts in `page` from now on start `ms` milliseconds late, as on a loaded
/// machine: the program's module function (tarvelimo_module) waits so long before it makes the
/// run's instance, whose first write comes after.
export function delay_runs(page, ms) {
  return page.evaluate((delay) => {
    const make_instance = globalThis.tarvelimo_module;
    globalThis.tarvelimo_module = (options) =>
      new Promise((resolve) => setTimeout(resolve, delay)).then(() => make_instance(options));
  }, ms);
}

/// What the program has written since keep_output, as a string of bytes (one char each).
export async function kept_output(page) {
  return (await kept_writes(page)).join("");
}

/// The same, one string for each piece that the program handed to the terminal.
export async function kept_writes(page) {
  const pieces = await page.evaluate(() => globalThis.kept_output.map((piece) => [...piece]));
  return pieces.map((piece) => Buffer.from(piece).toString("latin1"));
}

/// Waits until the run has ended, and gives the exit status that the page shows; fails when the
/// run has not ended within `timeout` milliseconds.
export async function exit_status(page, timeout = 5000) {
  try {
    await wait_until(async () => (await text_of(page, "#status")).includes("status keluar"),
      timeout, "the run to end");
  } catch (error) {
    const said = await text_of(page, "#status").then(JSON.stringify,
      (late) => `nothing readable (${late.message})`);
    throw new Error(`the run did not end within ${timeout / 1000} s; the status line says ${said}`,
      { cause: error });
  }
  return Number(/status keluar (\d+)/.exec(await text_of(page, "#status"))[1]);
}

/// Sends a key with key code 229, as Android's keyboards do, by Chromium's DevTools protocol
/// (`cdp`, a page's), with the editing `commands` that it runs, if any.
export function key_229(cdp, type, commands = []) {
  return cdp.send("Input.dispatchKeyEvent", { type, windowsVirtualKeyCode: 229,
    nativeVirtualKeyCode: 229, key: "Unidentified", code: "", commands });
}

/// Types `text` into the terminal as its keys send it, in one piece, as a paste or a fast typist
/// would.
export function type_in(page, text) {
  return page.evaluate((data) => globalThis.tarvelimo.terminal.input(data), text);
}

/// Gives the running program `bytes` as its input, as a pipe would, past the line discipline;
/// then ends its input.
export function pipe_in(page, bytes) {
  return page.evaluate((data) => {
    const discipline = globalThis.tarvelimo.session().discipline;
    discipline.send(Uint8Array.from(data));
    discipline.end();
  }, [...bytes]);
}

/// Resolves as `promise` does, or fails after `seconds`, saying that it waited for `what`.
export function within(promise, seconds, what) {
  let timer;
  const late = new Promise((resolve, reject) => {
    timer = setTimeout(() => reject(new Error(`waited ${seconds} s for ${what}`)), seconds * 1000);
  });
  return Promise.race([promise, late]).finally(() => clearTimeout(timer));
}

// The pages that once failed to start a fresh run, and how: a suite that shares a page fails its
// later tests at once, rather than waiting again for a page that does not answer.
const broken_pages = new WeakMap();

/// Starts a fresh run, by Enter once the last one has ended (by Ctrl-C if it has not), and keeps
/// its output.
export async function fresh_run(page) {
  if (broken_pages.has(page)) {
    throw new Error(`the page failed to start a fresh run before: ${broken_pages.get(page)}`);
  }
  try {
    if (!(await shown(page, "#again"))) await type_in(page, "\x03");
    await wait_until(() => shown(page, "#again"), 5000, "the button Mulai lagi to show");
    await keep_output(page);
    await page.press("Enter");
    await wait_until(() => page.evaluate(() => document.getElementById("again").hidden), 5000,
      "Enter to start a fresh run");
    await wait_for_screen(page, "Masukkan pilihan : ");
  } catch (error) {
    broken_pages.set(page, error.message);
    throw error;
  }
}
