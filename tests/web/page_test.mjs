// The page in a real browser: Debian's Chromium, headless, offline. The program in the page must
// write every transcript's bytes, and the page must behave as a terminal does; a real terminal
// (tmux, running the native program) is the oracle for what the screen shows.
// Usage: node --test tests/web/  (after cmake --workflow --preset web and a native build)

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { createServer } from "node:http";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  exit_status, keep_output, kept_output, kept_writes, lacks, launch, open_page, page_url, phone,
  pipe_in, screen, source_dir, type_in, wait_for_screen, web_build,
} from "./page_driver.mjs";

const transcripts = `${source_dir}/tests/transcripts`;
const sessions = readdirSync(transcripts).filter((name) => name.endsWith(".in"))
  .map((name) => name.slice(0, -3)).sort();
/// The native program, for the real terminal to run: build/release/tarvelimo, or TARVELIMO_NATIVE.
const native = path.resolve(
  process.env.TARVELIMO_NATIVE ?? `${source_dir}/build/release/tarvelimo`);

/// The transcript of `name` as a terminal receives it. The transcripts are what a pipe gets;
/// where standard output is a terminal, as in the page, the program clears it before each
/// message about a wrong code, and before the menu that follows the answer Y.
function as_terminal_gets(name) {
  const clear = "\x1b[H\x1b[2J\x1b[3J";
  return readFileSync(`${transcripts}/${name}.txt`, "latin1")
    .replaceAll("Kode yang Anda masukkan salah!!\n", `${clear}Kode yang Anda masukkan salah!!\n`)
    .replaceAll("(Y/N) ? \nProgram Tarvelimo\n", `(Y/N) ? \n${clear}Program Tarvelimo\n`);
}

/// The keys that type `input` on a terminal, or null where a terminal cannot send it as it is
/// (bytes above 127 are UTF-8 there, a CR is a line end): Enter for each line end, and Ctrl-D
/// to end the input, twice after a line without its end (once to send it, once to end).
function keys_typing(input) {
  if (/[^\x20-\x7e\n]/.test(input)) return null;
  return input.replaceAll("\n", "\r") + (input === "" || input.endsWith("\n") ? "\x04" : "\x04\x04");
}

/// Starts a fresh run, by Enter once the last one has ended (by Ctrl-C if it has not), and keeps
/// its output.
async function fresh_run(page) {
  if (await page.locator("#again").isHidden()) await type_in(page, "\x03");
  await page.locator("#again").waitFor();
  await keep_output(page);
  await page.keyboard.press("Enter");
  await wait_for_screen(page, "Masukkan pilihan : ");
}

let browser;
before(async () => {
  browser = await launch();
});
after(() => browser.close());

describe("every transcript session through the page", () => {
  let page;
  let errors;
  before(async () => {
    ({ page, errors } = await open_page(browser));
  });
  after(() => assert.deepEqual(errors, []));

  for (const name of sessions) {
    const input = readFileSync(`${transcripts}/${name}.in`, "latin1");
    test(`${name}: its input as a pipe gives it`, async () => {
      await fresh_run(page);
      await pipe_in(page, Buffer.from(input, "latin1"));
      assert.equal(await exit_status(page), 0);
      assert.equal(await kept_output(page), as_terminal_gets(name));
    });
    const keys = keys_typing(input);
    if (keys === null) continue;
    test(`${name}: typed on the terminal, in one piece`, async () => {
      await fresh_run(page);
      await type_in(page, keys);
      assert.equal(await exit_status(page), 0);
      assert.equal(await kept_output(page), as_terminal_gets(name));
    });
  }
});

test("input typed ahead costs no wait: only the first prompt, which waited, goes out alone",
  async () => {
    const { page, errors } = await open_page(browser);
    await type_in(page, "\x04");
    await fresh_run(page);
    await type_in(page, "A\r10\ry\rB\r101\rx\rn\r");
    assert.equal(await exit_status(page), 0);
    // Every piece but a clear of the screen ends a line, unless it is a prompt that waited.
    const alone = (await kept_writes(page))
      .filter((piece) => !piece.endsWith("\n") && !piece.endsWith("\x1b[3J"));
    assert.deepEqual(alone, ["Masukkan pilihan : "]);
    assert.deepEqual(errors, []);
  });

/// A real terminal: the native program in tmux, 80 by 24 as the page's terminal.
class RealTerminal {
  constructor() {
    this.socket = `tarvelimo-page-test-${process.pid}`;
    // The pane stays once the program has ended, with its last screen.
    this.tmux("new-session", "-d", "-s", "t", "-x", "80", "-y", "24",
      `${native.replaceAll(" ", "\\ ")}; exec sleep 600`);
  }
  tmux(...words) {
    return execFileSync("tmux", ["-L", this.socket, ...words], { encoding: "utf8" });
  }
  /// Sends `data` as the keys of a terminal send it.
  send(data) {
    const hex = [...Buffer.from(data, "utf8")].map((byte) => byte.toString(16).padStart(2, "0"));
    this.tmux("send-keys", "-t", "t", "-H", ...hex);
  }
  screen() {
    return this.tmux("capture-pane", "-p", "-t", "t").split("\n").map((row) => row.trimEnd())
      .join("\n").replace(/\n+$/, "");
  }
  close() {
    this.tmux("kill-server");
  }
}

/// Waits until the page's screen is the real terminal's; fails with both when it does not
/// become so.
async function same_screens(page, real) {
  for (let tries = 0; tries < 50; ++tries) {
    if (await screen(page) === real.screen()) return;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
  assert.equal(await screen(page), real.screen());
}

// What each key sends, as xterm.js and a terminal send it, and its name for a real key press.
const keys = {
  Enter: "\r", Backspace: "\x7f", "Control+U": "\x15", "Control+D": "\x04", "Control+C": "\x03",
};
// A console's line discipline echoes these as ^[[D and the like and passes them on, where the
// program reads them as a wrong answer; the page ignores them, and the real terminal is not
// given them.
const ignored = new Set(["ArrowLeft", "ArrowUp", "F2", "Home"]);

// Each case's steps are keys pressed on the page one by one (a string is its characters), or
// text given in one piece: pasted, or typed ahead of the prompts that it answers. After each
// step the screens must be the same. A case that ends the run names the status it ends with.
const terminal_cases = [
  { name: "a session typed key by key",
    steps: [["A", "Enter", "1", "0", "Enter", "x", "Enter", "y", "Enter", "E", "Enter"],
      [..."ff", "Enter", ..."D", "Enter", ..."FF", "Enter", "n", "Enter"]] },
  { name: "Backspace", steps: [["A", "Enter"], ["1", "2", "x"], ["Backspace"], ["Enter"]] },
  { name: "Ctrl-U", steps: [["D", "Enter"], [..."123"], ["Control+U"], ["F", "F", "Enter"]] },
  { name: "Ctrl-D in mid-line sends the line without its end",
    steps: [["B", "Control+D"], ["1", "0", "1", "Control+D"], ["Enter"]] },
  { name: "arrow and function keys are ignored",
    steps: [["A", "ArrowLeft", "ArrowUp", "F2", "Home", "Enter"], ["7", "Enter"]] },
  { name: "a paste of several lines", steps: [{ paste: "A\n10\ny\nB\n101\n" }] },
  { name: "type-ahead", steps: [{ ahead: "C\r17\rx\ry\rD\r" }] },
  { name: "Ctrl-D at the start of a line ends the input",
    steps: [["A", "Enter"]], end: ["Control+D"], status: 0 },
  { name: "Ctrl-C ends the run as an interrupt", steps: [["A", "Enter", "1", "2"]],
    end: ["Control+C"], status: 130, shows: "12^C" },
];

describe("the screen is a real terminal's", () => {
  let page;
  before(async () => {
    ({ page } = await open_page(browser));
  });

  async function press(names, real) {
    for (const name of names) {
      await page.keyboard.press(name);
      if (!ignored.has(name)) real.send(keys[name] ?? name);
    }
  }

  for (const { name, steps, end, status, shows } of terminal_cases) {
    test(name, async () => {
      await fresh_run(page);
      const real = new RealTerminal();
      try {
        await same_screens(page, real);
        for (const step of steps) {
          if (step.paste) {
            await page.evaluate((text) => globalThis.tarvelimo.terminal.paste(text), step.paste);
            real.send(step.paste.replaceAll("\n", "\r"));  // xterm.js sends a pasted line end as CR
          } else if (step.ahead) {
            await type_in(page, step.ahead);
            real.send(step.ahead);
          } else {
            await press(step, real);
          }
          await same_screens(page, real);
        }
      } finally {
        real.close();
      }
      if (end === undefined) return;
      for (const key of end) await page.keyboard.press(key);
      assert.equal(await exit_status(page), status);
      if (shows) assert.ok((await screen(page)).includes(shows), `the screen shows ${shows}`);
    });
  }
});

describe("starting again", () => {
  test("a fresh run on a clear screen, from Enter or the button, with nothing carried over",
    async () => {
      const { page, errors } = await open_page(browser);
      const first_run = await page.evaluateHandle(() => globalThis.tarvelimo.run());
      // Input typed ahead and not read when Ctrl-C stops the run must not reach the next one.
      await type_in(page, "A\r");
      await page.keyboard.press("Control+C");
      assert.equal(await exit_status(page), 130);
      assert.match(await page.locator("#status").textContent(), /Ctrl-C/);
      await page.keyboard.press("Enter");
      await wait_for_screen(page, "Masukkan pilihan : ");
      assert.equal(await page.evaluate((old) => globalThis.tarvelimo.run() !== old, first_run),
        true);
      assert.doesNotMatch(await screen(page), /\^C/);
      await type_in(page, "n\r");  // a wrong code here, as no number was asked for
      await wait_for_screen(page, "Kode yang Anda masukkan salah!!");
      await type_in(page, "\x04");
      assert.equal(await exit_status(page), 0);
      assert.match(await page.locator("#status").textContent(), /selesai dengan status keluar 0/);
      // With the keyboard alone: Tab leaves the terminal for the button, Enter presses it.
      await page.keyboard.press("Tab");
      assert.equal(await page.evaluate(() => document.activeElement.id), "again");
      await page.keyboard.press("Enter");
      await wait_for_screen(page, "Masukkan pilihan : ");
      assert.equal(await page.locator("#again").isHidden(), true);
      assert.equal((await screen(page)).split("\n")[0], "Program Tarvelimo");
      assert.deepEqual(errors, []);
    });
});

describe("on a phone", () => {
  let page;
  let errors;
  before(async () => {
    ({ page, errors } = await open_page(browser, phone));
  });
  after(() => assert.deepEqual(errors, []));

  test("360 pixels portrait: no sideways scrolling, and 56 columns or more",
    { skip: lacks("phone_width") }, async () => {
      const layout = await page.evaluate(() => ({
        page_width: document.documentElement.scrollWidth,
        terminal_right: document.querySelector(".xterm-screen").getBoundingClientRect().right,
        columns: globalThis.tarvelimo.terminal.cols,
      }));
      assert.ok(layout.page_width <= 360, `the page is ${layout.page_width} pixels wide`);
      assert.ok(layout.terminal_right <= 360, `the terminal ends at ${layout.terminal_right}`);
      assert.ok(layout.columns >= 56, `${layout.columns} columns`);
    });

  test("a tap brings the keyboard", { skip: lacks("touch") }, async () => {
    await page.evaluate(() => document.activeElement.blur());
    await page.tap("#terminal");
    assert.equal(await page.evaluate(() => document.activeElement.className),
      "xterm-helper-textarea");
  });

  test("a keyboard with suggestions composes a word and then commits it: the word answers",
    { skip: lacks("cdp") }, async () => {
      await fresh_run(page);
      const cdp = await page.context().newCDPSession(page);
      await cdp.send("Input.imeSetComposition", { text: "d", selectionStart: 1, selectionEnd: 1 });
      await cdp.send("Input.insertText", { text: "d" });
      await page.keyboard.press("Enter");
      await wait_for_screen(page, "Masukkan bilangan heksadesimal : ");
    });

  test("plain text from an on-screen keyboard, with no key events, answers the prompts",
    async () => {
      await fresh_run(page);
      await page.keyboard.insertText("D");
      await page.keyboard.press("Enter");
      await page.keyboard.insertText("7FFFFFFF");
      await page.keyboard.press("Enter");
      await wait_for_screen(page, "Ingin coba lagi (Y/N) ?");
      // The widest line that the program writes stays on one row.
      assert.match(await screen(page), /^Hasil biner {8}: 1{31}$/m);
    });
});

/// The contrast ratio of two CSS colours "rgb(r, g, b)", as WCAG defines it.
function contrast(first, second) {
  const luminance = (colour) => {
    const [r, g, b] = colour.match(/\d+/g).slice(0, 3).map((c) => {
      const s = Number(c) / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

describe("for every reader", () => {
  test("Indonesian, the terminal's text exposed to screen readers, and text with the " +
    "contrast that WCAG asks (4.5 to 1)", async () => {
    const { page } = await open_page(browser);
    assert.equal(await page.getAttribute("html", "lang"), "id");
    assert.equal(await page.title(), "Tarvelimo");
    await page.waitForFunction(() => document.querySelector(".xterm-accessibility-tree")
      ?.textContent.includes("Masukkan pilihan"));
    await type_in(page, "\x04");
    await page.locator("#again").waitFor();
    const colours = await page.evaluate(() => {
      const style = (selector) => getComputedStyle(document.querySelector(selector));
      const { theme } = globalThis.tarvelimo.terminal.options;
      const hex = (h) => `rgb(${[1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16))})`;
      return {
        status: [style("#status").color, style("body").backgroundColor],
        button: [style("#again").color, style("#again").backgroundColor],
        terminal: [hex(theme.foreground), hex(theme.background)],
      };
    });
    for (const [what, [foreground, background]] of Object.entries(colours)) {
      assert.ok(contrast(foreground, background) >= 4.5, `${what}: ${foreground} on ${background}`);
    }
  });
});

describe("offline", () => {
  test("opened from disk, the page asks for nothing but itself", async () => {
    const context = await browser.newContext({ offline: true });
    const page = await context.newPage();
    const requests = [];
    if (!lacks("requests")) page.on("request", (request) => requests.push(request.url()));
    await page.goto(page_url);
    await wait_for_screen(page, "Masukkan pilihan : ");
    // Firefox does not report the opening of a file as a request; Chromium does.
    assert.deepEqual(requests.filter((url) => !url.startsWith("data:") && url !== page_url), []);
    await context.close();
  });

  test("served from 127.0.0.1, it is installable, and after one visit opens with no network",
    async () => {
      const site = path.join(web_build, "site");
      const types = { ".html": "text/html", ".js": "text/javascript", ".png": "image/png",
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json" };
      const server = createServer((request, response) => {
        const file = new URL(request.url, "http://x").pathname.replace(/\/$/, "/index.html");
        try {
          const body = readFileSync(path.join(site, path.normalize(file)));
          response.writeHead(200, { "content-type": types[path.extname(file)] });
          response.end(body);
        } catch {
          response.writeHead(404).end();
        }
      });
      await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
      const url = `http://127.0.0.1:${server.address().port}/`;
      const { context, page } = await open_page(browser, { url, offline: false });
      try {
        await page.evaluate(() => navigator.serviceWorker.ready);
        const manifest = await page.evaluate(async () => {
          const link = document.querySelector("link[rel=manifest]");
          return (await fetch(link.href)).json();
        });
        assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ["192x192", "512x512"]);
        if (!lacks("cdp")) {
          // What Chromium itself finds missing for the page to be installed: nothing, but that a
          // browser context of Playwright's is an incognito one, where nothing is ever installed.
          const cdp = await context.newCDPSession(page);
          const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
          assert.deepEqual(installabilityErrors.map((error) => error.errorId)
            .filter((id) => id !== "in-incognito"), []);
        }
        await new Promise((resolve) => server.close(resolve));
        await context.setOffline(true);
        await page.reload();
        await wait_for_screen(page, "Masukkan pilihan : ");
        await type_in(page, "D\rFF\r");
        await wait_for_screen(page, "Hasil desimal      : 255");
        assert.equal(await page.evaluate(async () => (await fetch("icon-512.png")).ok), true);
      } finally {
        server.close();
        await context.close();
      }
    });
});
