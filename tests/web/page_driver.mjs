// Drives the page in a browser, for the browser tests and the page's figures alike: in Debian's
// Chromium, headless, through playwright-core; or, as TARVELIMO_ENGINE says, in Firefox ESR or
// WebKitGTK's MiniBrowser, through Playwright's API as ./playwright_facade.mjs gives it over their
// drivers. Tests use no other way into a browser.

import { execFileSync } from "node:child_process";
import { existsSync, readdirSync } from "node:fs";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

import { chromium } from "playwright-core";

import * as facade from "./playwright_facade.mjs";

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

/// Why the engine's driver cannot do `feature`, for a test to skip with; false where it can.
/// The features: cdp (Chromium's DevTools protocol), mobile (a mobile browser's layout:
/// isMobile), pixel_ratio (deviceScaleFactor), phone_width (a viewport 360 pixels wide), touch
/// (hasTouch and tap), requests (the page's "request" events), init_scripts (addInitScript).
export function lacks(feature) {
  return facade.lacking[engine]?.[feature] ?? false;
}

/// A new context's options for a phone held upright, 360 by 740 pixels, with as much of a phone
/// as the engine's driver emulates: its size, a mobile browser's layout, three pixels to a CSS
/// pixel, touch.
export const phone = {
  ...(lacks("phone_width") ? {} : { viewport: { width: 360, height: 740 } }),
  ...(lacks("mobile") ? {} : { isMobile: true }),
  ...(lacks("pixel_ratio") ? {} : { deviceScaleFactor: 3 }),
  ...(lacks("touch") ? {} : { hasTouch: true }),
};

/// The engine's browser to drive.
function browser_path() {
  const { variable, find } = engines[engine];
  return process.env[variable] || find();
}

/// Starts the browser. Its background connections are turned off: the page needs no network,
/// and this machine has none to give them. Chromium's sandbox stays on unless this runs as root,
/// where Chromium will not start with it. WebKit's MiniBrowser needs an X display (DISPLAY).
export function launch() {
  if (engine !== "chromium") return facade.launch(engine, browser_path());
  return chromium.launch({
    executablePath: browser_path(),
    chromiumSandbox: process.getuid?.() !== 0,
    args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
      "--disable-component-update", "--disable-sync"],
  });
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
  const page = await context.newPage();
  for (const [target, owner, names] of [[page, "page", ["evaluate", "evaluateHandle"]],
    [page.keyboard, "page.keyboard", ["press", "type", "insertText", "down", "up"]]]) {
    for (const name of names) {
      const call = target[name].bind(target);
      target[name] = (first, ...rest) => within(call(first, ...rest), answer_seconds,
        `the page to answer ${owner}.${name}(${String(first).slice(0, 80)})`);
    }
  }
  return page;
}

/// Opens `url` (the page from disk by default) in a new context, offline unless told, and
/// waits for the first prompt. `errors` collects the page's uncaught errors.
export async function open_page(browser, { url = page_url, offline = true, ...options } = {}) {
  const context = await browser.newContext({ offline, ...options });
  const page = await new_page(context);
  const errors = [];
  page.on("pageerror", (error) => errors.push(error.message));
  await page.goto(url);
  await wait_for_screen(page, "Masukkan pilihan : ", 10000);
  return { context, page, errors };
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
    await page.waitForFunction((wanted) => {
      const terminal = globalThis.tarvelimo?.terminal;
      const buffer = terminal?.buffer.active;
      for (let row = 0; row < (terminal?.rows ?? 0); ++row) {
        if (buffer.getLine(buffer.baseY + row)?.translateToString(true).includes(wanted)) {
          return true;
        }
      }
      return false;
    }, text, { timeout });
  } catch (error) {
    const shown = await screen(page).catch((late) => `(not readable: ${late.message})`);
    throw new Error(`the screen did not show ${JSON.stringify(text)} within ${timeout / 1000} s; ` +
      `it shows:\n${shown}`, { cause: error });
  }
}

/// The choice to show the working: its label, which a click or a tap on the choice hits.
export const working_choice = "header label";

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
  const status = page.locator("#status");
  try {
    await status.filter({ hasText: "status keluar" }).waitFor({ timeout });
  } catch (error) {
    const said = await status.textContent({ timeout: 1000 }).then(JSON.stringify,
      (late) => `nothing readable (${late.message})`);
    throw new Error(`the run did not end within ${timeout / 1000} s; the status line says ${said}`,
      { cause: error });
  }
  return Number(/status keluar (\d+)/.exec(await status.textContent())[1]);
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
    const discipline = globalThis.tarvelimo.run().discipline;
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
    const again = page.locator("#again");
    if (await within(again.isHidden(), answer_seconds, "the page to say whether Mulai lagi shows")) {
      await type_in(page, "\x03");
    }
    await again.waitFor({ timeout: 5000 }).catch((error) => {
      throw new Error("the button Mulai lagi was not shown within 5 s", { cause: error });
    });
    await keep_output(page);
    await page.keyboard.press("Enter");
    await page.waitForFunction(() => document.getElementById("again").hidden, null,
      { timeout: 5000 }).catch((error) => {
      throw new Error("Enter did not start a fresh run within 5 s", { cause: error });
    });
    await wait_for_screen(page, "Masukkan pilihan : ");
  } catch (error) {
    broken_pages.set(page, error.message);
    throw error;
  }
}
