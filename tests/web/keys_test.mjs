// The keys on the page in a real browser: the screen that the editing keys leave, against a
// real terminal's (tmux, running the native program) at a desktop's width and a phone's, where
// long lines wrap; every kind of keyboard typing each character once, and going on typing when
// the choice to show the working is switched in mid-line; the clipboard's keys; Tab.
// Usage: node --test tests/web/  (after cmake --workflow --preset web and a native build)

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { rmSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { after, before, describe, test } from "node:test";

import {
  click, exit_status, focused, fresh_run, keep_output, kept_output, key_229, lacks,
  launch_answering, open_page, phone, screen, shows_working, source_dir, tap, text_of, type_in,
  wait_for_screen, wait_until, working_choice,
} from "./page_driver.mjs";

/// The native program, for the real terminal to run: build/release/tarvelimo, or TARVELIMO_NATIVE.
const native = path.resolve(
  process.env.TARVELIMO_NATIVE ?? `${source_dir}/build/release/tarvelimo`);

let browser;
before(async () => {
  browser = await launch_answering();
});
after(() => browser?.close());

/// How many real terminals this file has opened: each has a tmux server and a socket of its own.
let real_terminals = 0;

/// A real terminal: the native program in tmux, of the page's terminal's size, in UTF-8.
class RealTerminal {
  constructor(columns, rows) {
    // kill-server returns before the server has gone: a new session on the same socket may
    // reach the old server as it exits, and fail.
    this.socket = path.join(os.tmpdir(), `tarvelimo-page-test-${process.pid}-${++real_terminals}`);
    // The pane stays once the program has ended, with its last screen.
    this.tmux("new-session", "-d", "-s", "t", "-x", `${columns}`, "-y", `${rows}`,
      `${native.replaceAll(" ", "\\ ")}; exec sleep 600`);
  }
  tmux(...words) {
    return execFileSync("tmux", ["-S", this.socket, ...words],
      { encoding: "utf8", env: { ...process.env, LC_ALL: "C.UTF-8" } });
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
    try {
      this.tmux("kill-server");
    } finally {
      rmSync(this.socket, { force: true });
    }
  }
}

/// Waits until the page's screen is the real terminal's; fails with both when it does not
/// become so within 5 seconds.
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

const repeated = (key, count) => Array(count).fill(key);
const hundred_digits = [..."1234567890".repeat(10)];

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
  { name: "Backspace back across a wrapped row: the widest binary number and a typo",
    steps: [["B", "Enter"], [..."1".repeat(31), "0"], repeated("Backspace", 10), ["Enter"]] },
  { name: "a hundred digits erased by a hundred Backspaces",
    steps: [["A", "Enter"], hundred_digits, repeated("Backspace", 100), ["7", "Enter"]] },
  { name: "a hundred digits erased by Ctrl-U",
    steps: [["A", "Enter"], hundred_digits, ["Control+U"], ["7", "Enter"]] },
  { name: "a character outside the BMP erased by one Backspace",
    steps: [["A", "Enter"], { ahead: "1𝟙" }, ["Backspace"], ["Enter"]] },
  { name: "a paste of several lines", steps: [{ paste: "A\n10\ny\nB\n101\n" }] },
  { name: "type-ahead", steps: [{ ahead: "C\r17\rx\ry\rD\r" }] },
  { name: "Ctrl-D at the start of a line ends the input",
    steps: [["A", "Enter"]], end: ["Control+D"], status: 0 },
  { name: "Ctrl-C ends the run as an interrupt", steps: [["A", "Enter", "1", "2"]],
    end: ["Control+C"], status: 130, shows: /^Masukkan bilangan desimal {6}: 12\^C$/m },
];

for (const [where, options] of [["a desktop's", {}], ["a phone's", phone]]) {
  describe(`the screen is a real terminal's, at ${where} width`, () => {
    let page;
    before(async () => {
      ({ page } = await open_page(browser, options));
    });

    // The real terminal is given the keys of a line in one piece, and once the line has ended,
    // the program's answer is waited for before the next keys, as the page's comes before them.
    async function press(names, real) {
      let line = "";
      for (const name of names) {
        await page.press(name);
        if (!ignored.has(name)) line += keys[name] ?? name;
        if (/[\r\x03\x04]$/.test(line)) {
          real.send(line);
          line = "";
          await same_screens(page, real);
        }
      }
      if (line !== "") real.send(line);
    }

    for (const { name, steps, end, status, shows } of terminal_cases) {
      test(name, async () => {
        await fresh_run(page);
        const size = await page.evaluate(() => {
          const { terminal } = globalThis.tarvelimo;
          return [terminal.cols, terminal.rows];
        });
        const real = new RealTerminal(...size);
        try {
          await same_screens(page, real);
          for (const step of steps) {
            if (step.paste) {
              await page.evaluate((text) => globalThis.tarvelimo.terminal.paste(text), step.paste);
              // xterm.js sends a pasted line end as CR
              real.send(step.paste.replaceAll("\n", "\r"));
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
        for (const key of end) await page.press(key);
        assert.equal(await exit_status(page), status);
        if (shows) assert.match(await screen(page), shows);
      });
    }
  });
}

test("an accent typed on its own and erased leaves its letter on the screen, as in the line",
  async () => {
    // A real terminal's line discipline erases a cell for the accent, and the letter with it.
    const { page, context } = await open_page(browser);
    await type_in(page, "A\r");
    await wait_for_screen(page, "Masukkan bilangan desimal      : ");
    await type_in(page, "1e\u0301");
    await wait_for_screen(page, "Masukkan bilangan desimal      : 1e\u0301");
    await page.press("Backspace");
    await wait_until(() => page.evaluate(() => globalThis.tarvelimo.session().discipline.line.length
      === 2), 5000, "the line to be two characters long");
    assert.equal((await screen(page)).split("\n").at(-1), "Masukkan bilangan desimal      : 1e");
    await context.close();
  });

// How each keyboard sends a character: a hardware keyboard its key; iOS's keyboard the text
// alone, with no key event; Android's keyboards a key of code 229 and then the text, or with
// the text composed first (as with suggestions). Android's go by Chromium's DevTools protocol.
const keyboards = [
  ["a hardware keyboard", (page, character) => page.press(character)],
  ["iOS's keyboard, text alone", (page, character) => page.insert_text(character)],
  ["Android's keyboard, key 229 and text", async (page, character, cdp) => {
    await key_229(cdp, "rawKeyDown");
    await cdp.send("Input.insertText", { text: character });
    await key_229(cdp, "keyUp");
  }, "cdp"],
  ["Android's keyboard, key 229, a composition and its text", async (page, character, cdp) => {
    await key_229(cdp, "rawKeyDown");
    await cdp.send("Input.imeSetComposition", { text: character, selectionStart: 1,
      selectionEnd: 1 });
    await cdp.send("Input.insertText", { text: character });
    await key_229(cdp, "keyUp");
  }, "cdp"],
];

describe("every keyboard types each character once", () => {
  for (const [name, type, needs] of keyboards) {
    test(name, async (t) => {
      const { page, context } = await open_page(browser, phone);
      if (needs === "cdp" && lacks("cdp")) {
        t.skip("needs Chromium's DevTools protocol");
        return;
      }
      const cdp = needs === "cdp" ? await page.cdp() : null;
      // Where the driver has no touch, a click stands for the tap.
      if (lacks("touch")) await click(page, "#terminal");
      else await tap(page, "#terminal");
      assert.equal(await focused(page), "xterm-helper-textarea",
        "a tap on the terminal brings the keyboard");
      // Each character's echo is waited for before the next key, as a person looks.
      for (const [text, prompt] of [["D", "Masukkan pilihan : "],
        ["7F", "Masukkan bilangan heksadesimal : "]]) {
        await wait_for_screen(page, prompt);
        for (let typed = 1; typed <= text.length; ++typed) {
          await type(page, text[typed - 1], cdp);
          await wait_for_screen(page, prompt + text.slice(0, typed));
        }
        await page.press("Enter");
      }
      await wait_for_screen(page, "Ingin coba lagi (Y/N) ?");
      const rows = (await screen(page)).split("\n");
      for (const row of ["Masukkan pilihan : D", "Masukkan bilangan heksadesimal : 7F",
        "Hasil desimal      : 127"]) {
        assert.ok(rows.includes(row), `a row ${JSON.stringify(row)} in:\n${rows.join("\n")}`);
      }
      await context.close();
    });
  }
});

/// The rows of the terminal's whole buffer, its scrollback with its screen, from the first that
/// begins with `first` on (none where no row does), each with whether it goes on from the row
/// before (a wrapped line).
function rows_from(page, first) {
  return page.evaluate((start) => {
    const buffer = globalThis.tarvelimo.terminal.buffer.active;
    const rows = [];
    for (let row = 0; row < buffer.length; ++row) {
      const line = buffer.getLine(row);
      rows.push({ text: line.translateToString(true), wrapped: line.isWrapped });
    }
    const from = rows.findIndex((row) => row.text.startsWith(start));
    return from < 0 ? [] : rows.slice(from);
  }, first);
}

// The choice is switched by a tap (a click where the driver has no touch) with a number half
// typed; the rest of it is typed after. The screen stays as it was, the keys stay with the
// terminal (they never leave it, which would empty its text area), and the number typed in two
// parts is the number converted, with the working from it on, and without from the number after
// which it is switched off.
describe("switched in mid-line on a phone, the choice holds from that number on", () => {
  for (const [name, type, needs] of keyboards) {
    test(name, async (t) => {
      const { page, context, errors } = await open_page(browser, phone);
      if (needs === "cdp" && lacks("cdp")) {
        t.skip("needs Chromium's DevTools protocol");
        await context.close();
        return;
      }
      const cdp = needs === "cdp" ? await page.cdp() : null;
      const touch = (selector) => (lacks("touch") ? click(page, selector) : tap(page, selector));
      /// Types `text` at the end of the screen's `line`, each character's echo waited for.
      const typed = async (line, text) => {
        for (let count = 1; count <= text.length; ++count) {
          await type(page, text[count - 1], cdp);
          await wait_for_screen(page, line + text.slice(0, count));
        }
      };
      /// Types `first`, switches the choice, types `rest` and Enter, at the prompt for a number.
      const number_switched_in_mid_line = async (first, rest) => {
        const prompt = "Masukkan bilangan desimal      : ";
        await typed("Masukkan pilihan : ", "A");
        await page.press("Enter");
        await typed(prompt, first);
        const before = await screen(page);
        const was_on = await shows_working(page);
        // The terminal's input losing the focus within the page (the window's own losing it,
        // which WebKit's window may, is not the page's).
        await page.evaluate(() => {
          globalThis.focus_moves = 0;
          document.querySelector(".xterm-helper-textarea").addEventListener("blur", () => {
            if (document.hasFocus()) ++globalThis.focus_moves;
          });
        });
        await touch(working_choice);
        assert.equal(await shows_working(page), !was_on);
        assert.equal(await screen(page), before, "switching the choice changed the screen");
        assert.equal(await focused(page), "xterm-helper-textarea", "the keys left the terminal");
        assert.equal(await page.evaluate(() => globalThis.focus_moves), 0,
          "the keys left the terminal, and came back");
        await typed(prompt + first, rest);
        await page.press("Enter");
        await wait_for_screen(page, "Ingin coba lagi (Y/N) ? ");
        return kept_output(page);
      };

      await touch("#terminal");
      await keep_output(page);
      // A number whose working is longer than a phone's rows, as many as fill its height.
      const on = await number_switched_in_mid_line("214748364", "7");
      assert.match(on, /Hasil biner {8}: 1{31}$/m);
      assert.match(on, /^Langkah desimal ke biner:$/m);
      // It scrolls as any output does, and at a phone's width none of its lines wraps.
      const working = await rows_from(page, "Langkah desimal ke biner:");
      assert.ok(working.length > await page.evaluate(() => globalThis.tarvelimo.terminal.rows),
        `the working in fewer rows than the screen's: ${JSON.stringify(working)}`);
      assert.deepEqual(working.filter((row) => row.wrapped), []);

      await typed("Ingin coba lagi (Y/N) ? ", "y");
      await keep_output(page);
      await page.press("Enter");
      const off = await number_switched_in_mid_line("1", "7");
      assert.match(off, /Hasil biner {8}: 10001$/m);
      assert.doesNotMatch(off, /Langkah/);
      assert.deepEqual(errors, []);
      await context.close();
    });
  }
});

describe("the clipboard's keys, as in a browser's terminal", () => {
  test("Ctrl+C copies a selection and interrupts without one; Ctrl+Shift+C copies; " +
    "Ctrl+V and Ctrl+Shift+V paste", async () => {
    const { page, context } = await open_page(browser);
    // What is copied, as the copy event gives it to the clipboard.
    await page.evaluate(() => {
      globalThis.copied = [];
      document.addEventListener("copy", (event) => {
        globalThis.copied.push(event.clipboardData.getData("text/plain"));
      });
    });
    const select = (column, row, length) => page.evaluate(([c, r, l]) => {
      const { terminal } = globalThis.tarvelimo;
      terminal.select(c, terminal.buffer.active.baseY + r, l);
    }, [column, row, length]);
    const copied = () => page.evaluate(() => globalThis.copied);

    await select(0, 5, 1);  // the D of the menu's line "D = Heksadesimal ke ..."
    await page.press("Control+C");
    assert.deepEqual(await copied(), ["D"]);
    assert.equal(await text_of(page, "#status"), "Program berjalan.");
    await page.press("Control+V");
    await wait_for_screen(page, "Masukkan pilihan : D");
    await page.press("Enter");
    await wait_for_screen(page, "Masukkan bilangan heksadesimal : ");

    await select(20, 5, 5);  // "Biner" on the same line: Ctrl+Shift+C copies it
    await page.press("Control+Shift+C");
    assert.deepEqual(await copied(), ["D", "Biner"]);
    await page.press("Control+Shift+V");
    await wait_for_screen(page, "Masukkan bilangan heksadesimal : Biner");
    // The selection is let go once copied: a second Ctrl+C interrupts.
    await select(0, 5, 1);
    await page.press("Control+C");
    await page.press("Control+C");
    assert.equal(await exit_status(page), 130);
    assert.deepEqual(await copied(), ["D", "Biner", "D"]);
    await context.close();
  });
});

test("Tab while the program runs leaves the keys with the terminal; Shift+Tab goes back to the " +
  "choice, which Space switches, and Tab from there to the terminal", async () => {
  const { page, context } = await open_page(browser);
  await page.press("Tab");
  assert.equal(await focused(page), "xterm-helper-textarea");
  await page.press("A");
  await wait_for_screen(page, "Masukkan pilihan : A");
  await page.press("Shift+Tab");
  assert.equal(await focused(page), "langkah");
  await page.press("Space");
  assert.equal(await shows_working(page), true);
  await page.press("Tab");
  assert.equal(await focused(page), "xterm-helper-textarea");
  await page.press("Enter");
  await wait_for_screen(page, "Masukkan bilangan desimal      : ");
  await context.close();
});

test("Escape, which is said, and then Tab leave the terminal while the program runs; a key " +
  "between them keeps Tab the terminal's", async () => {
  const { page, context } = await open_page(browser);
  await wait_for_screen(page, "Masukkan pilihan : ");
  assert.match(await page.evaluate(() => document.getElementById(document.activeElement
    .getAttribute("aria-describedby")).textContent), /^Tekan Escape, lalu Tab, untuk keluar /);
  await page.press("Escape");
  assert.match(await text_of(page, "#spoken"), /^Tekan Tab untuk keluar dari terminal/);
  await page.press("A");
  await page.press("Tab");
  assert.equal(await focused(page), "xterm-helper-textarea");
  await page.press("Escape");
  await page.press("Tab");
  assert.notEqual(await focused(page), "xterm-helper-textarea");
  await click(page, "#terminal");
  await page.press("Escape");
  await page.press("Shift+Tab");
  assert.equal(await focused(page), "langkah");
  // Escape typed nothing.
  await page.press("Tab");
  await page.press("Enter");
  await wait_for_screen(page, "Masukkan bilangan desimal      : ");
  await context.close();
});
