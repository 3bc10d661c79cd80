// The page in a real browser, offline: Chromium, Firefox or WebKit, as TARVELIMO_ENGINE says.
// The program in the page must write every transcript's bytes, with the working where the
// student has chosen to see it, and the practice's where its controls started it; it starts again
// as a new console would; it keeps the student's choice for the next visit; it speaks to every
// reader; and it opens with no network. Its keys are tested in keys_test.mjs, its size on every
// screen in layout_test.mjs, the practice's controls in practice_test.mjs.
// Usage: node --test tests/web/  (after cmake --workflow --preset web and a native build)

import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { after, before, describe, test } from "node:test";

import {
  click, code_field, converter_button, exit_status, focused, fresh_run, keep_output, kept_output,
  kept_writes, lacks, launch_answering, new_page, open_page, page_url, pipe_in, practice_button,
  practice_code, practising, screen, shown, shows_working, source_dir, text_of, type_in,
  wait_for_screen, wait_until, within, working_choice,
} from "./page_driver.mjs";
import { static_host } from "./static_host.mjs";

const transcripts = `${source_dir}/tests/transcripts`;
const sessions = readdirSync(transcripts).filter((name) => name.endsWith(".in"))
  .map((name) => name.slice(0, -3)).sort();
/// Whether a session's transcript is the one with the working shown: those are named so.
const with_working = (name) => name.startsWith("langkah_");
/// Whether a session is the practice's, run with practice_code.
const practised = (name) => name.startsWith("latihan_");

/// The transcript of `name` as a terminal receives it. The transcripts are what a pipe gets;
/// where standard output is a terminal, as in the page, the program clears it before each
/// message about a wrong code, and before the menu (or the practice's first screen) that follows
/// the answer Y.
function as_terminal_gets(name) {
  const clear = "\x1b[H\x1b[2J\x1b[3J";
  return readFileSync(`${transcripts}/${name}.txt`, "latin1")
    .replaceAll("Kode yang Anda masukkan salah!!\n", `${clear}Kode yang Anda masukkan salah!!\n`)
    .replaceAll("(Y/N) ? \nProgram Tarvelimo\n", `(Y/N) ? \n${clear}Program Tarvelimo\n`)
    .replaceAll("(Y/N) ? \nLatihan Tarvelimo\n", `(Y/N) ? \n${clear}Latihan Tarvelimo\n`);
}

/// The keys that type `input` on a terminal, or null where a terminal cannot send it as it is
/// (bytes above 127 are UTF-8 there, a CR is a line end): Enter for each line end, and Ctrl-D
/// to end the input, twice after a line without its end (once to send it, once to end).
function keys_typing(input) {
  if (/[^\x20-\x7e\n]/.test(input)) return null;
  return input.replaceAll("\n", "\r") + (input === "" || input.endsWith("\n") ? "\x04" : "\x04\x04");
}

let browser;
before(async () => {
  browser = await launch_answering();
});
after(() => browser?.close());

/// Switches the choice to show the working to `on`, by a click, where it is not so already.
async function choose_working(page, on) {
  if (await shows_working(page) !== on) await click(page, working_choice);
  assert.equal(await shows_working(page), on);
}

/// Puts the page in the mode of the session `name` by its controls, so that the runs that start
/// from then on are in it: the practice with practice_code for the practice's sessions, the
/// converter for the others.
async function choose_mode(page, name) {
  if (practised(name)) {
    await page.evaluate(([field, code]) => {
      document.querySelector(field).value = code;
    }, [code_field, practice_code]);
    if (!(await practising(page))) await click(page, practice_button);
  } else if (await practising(page)) {
    await click(page, converter_button);
  }
}

describe("every transcript session through the page, the working shown for those with it, the " +
  "practice's started by its controls", () => {
  let page;
  let errors;
  before(async () => {
    ({ page, errors } = await open_page(browser));
  });
  after(() => assert.deepEqual(errors, []));

  for (const name of sessions) {
    const input = readFileSync(`${transcripts}/${name}.in`, "latin1");
    test(`${name}: its input as a pipe gives it`, async () => {
      await choose_working(page, with_working(name));
      await choose_mode(page, name);
      await fresh_run(page);
      await pipe_in(page, Buffer.from(input, "latin1"));
      assert.equal(await exit_status(page), 0);
      assert.equal(await kept_output(page), as_terminal_gets(name));
    });
    const keys = keys_typing(input);
    if (keys === null) continue;
    test(`${name}: typed on the terminal, in one piece`, async () => {
      await choose_working(page, with_working(name));
      await choose_mode(page, name);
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

/// What the status line says once a run has ended with an exit status.
const end_status = {
  0: "Program selesai dengan status keluar 0. " +
    "Tekan Enter atau Mulai lagi untuk menjalankannya lagi.",
  130: "Program dihentikan dengan Ctrl-C (status keluar 130). " +
    "Tekan Enter atau Mulai lagi untuk menjalankannya lagi.",
};

describe("starting again", () => {
  test("a fresh run on a clear screen, from Enter or the button, with nothing carried over",
    async () => {
      const { page, errors } = await open_page(browser);
      const status_line = () => text_of(page, "#status");
      const same_run = () =>
        page.evaluate(() => globalThis.tarvelimo.session() === globalThis.first_run);
      await page.evaluate(() => {
        globalThis.first_run = globalThis.tarvelimo.session();
      });
      // Input typed ahead and not read when Ctrl-C stops the run must not reach the next one.
      await type_in(page, "A\r");
      await page.press("Control+C");
      assert.equal(await exit_status(page), 130);
      assert.equal(await status_line(), end_status[130]);
      // Only Enter starts again.
      for (const key of ["x", "Space", "Backspace", "Control+D"]) await page.press(key);
      assert.equal(await same_run(), true, "a key other than Enter started a run");
      await page.press("Enter");
      await wait_for_screen(page, "Masukkan pilihan : ");
      assert.equal(await same_run(), false);
      assert.equal(await status_line(), "Program berjalan.");
      assert.doesNotMatch(await screen(page), /\^C/);
      await type_in(page, "n\r");  // a wrong code here, as no number was asked for
      await wait_for_screen(page, "Kode yang Anda masukkan salah!!");
      await type_in(page, "\x04");
      assert.equal(await exit_status(page), 0);
      assert.equal(await status_line(), end_status[0]);
      // With the keyboard alone: Tab leaves the terminal for the button, Enter presses it.
      await page.press("Tab");
      assert.equal(await focused(page), "again");
      await page.press("Enter");
      await wait_for_screen(page, "Masukkan pilihan : ");
      assert.equal(await shown(page, "#again"), false);
      assert.equal((await screen(page)).split("\n")[0], "Program Tarvelimo");
      assert.deepEqual(errors, []);
    });

  test("text pasted once the run has ended is the input of the run that it starts", async () => {
    const { page, errors } = await open_page(browser);
    await type_in(page, "\x04");
    assert.equal(await exit_status(page), 0);
    await keep_output(page);
    await page.evaluate(() => globalThis.tarvelimo.terminal.paste("D\nFF\nn\n"));
    await wait_for_screen(page, "Hasil desimal      : 255");
    assert.equal(await exit_status(page), 0);
    assert.equal(await kept_output(page), as_terminal_gets("hexadecimal"));
    assert.deepEqual(errors, []);
  });

  test("text pasted without a line end once the run has ended starts the next run, typed at " +
    "its first prompt", async () => {
    const { page, errors } = await open_page(browser);
    const first_screen = await screen(page);
    await type_in(page, "D\rFF\rn\r");
    assert.equal(await exit_status(page), 0);
    // The octal result copied from the screen, and pasted by the browser's own paste.
    await page.evaluate(() => {
      const { terminal } = globalThis.tarvelimo;
      const buffer = terminal.buffer.active;
      const label = "Hasil oktal        : ";
      for (let row = 0; row < buffer.length; ++row) {
        if (buffer.getLine(row).translateToString(true) === `${label}377`) {
          terminal.select(label.length, row, 3);
        }
      }
    });
    await page.press("Control+Shift+C");
    await page.press("Control+V");
    await wait_for_screen(page, "Masukkan pilihan : 377");
    // Typed once: the first screen (its rows without their trailing blanks), and the text after
    // its prompt's space.
    assert.equal(await screen(page), `${first_screen} 377`);
    assert.equal(await text_of(page, "#status"), "Program berjalan.");
    assert.equal(await shown(page, "#again"), false);
    assert.deepEqual(errors, []);
  });

  // The button has the keys once it is pressed, and is hidden as the run starts.
  const button_presses = [
    ["clicked", (page) => click(page, "#again")],
    ["Tab and Enter from the terminal", async (page) => {
      await page.evaluate(() => document.querySelector(".xterm-helper-textarea").focus());
      await page.press("Tab");
      assert.equal(await focused(page), "again");
      await page.press("Enter");
    }],
  ];
  for (const [how, press] of button_presses) {
    test(`Mulai lagi, ${how}, gives the keys back to the terminal`, async () => {
      const { page, context } = await open_page(browser);
      await type_in(page, "\x04");
      assert.equal(await exit_status(page), 0);
      await press(page);
      await wait_until(async () => !(await shown(page, "#again")), 5000, "Mulai lagi to hide");
      await page.press("D");
      await wait_for_screen(page, "Masukkan pilihan : D");
      await context.close();
    });
  }
});

/// Whether the program's output since keep_output shows the working: its heading for a number
/// given in hexadecimal and shown in decimal.
async function working_shown(page) {
  return /^Langkah heksadesimal ke desimal:$/m.test(await kept_output(page));
}

test("the choice to show the working: off at the first visit, and as it was left at the next",
  async () => {
    const { page, context, errors } = await open_page(browser);
    for (const on of [false, true, false]) {
      assert.equal(await shows_working(page), on);
      await keep_output(page);
      await type_in(page, "D\rFF\rn\r");
      assert.equal(await exit_status(page), 0);
      assert.equal(await working_shown(page), on);
      await click(page, working_choice);
      await page.reload();
      await wait_for_screen(page, "Masukkan pilihan : ");
    }
    assert.deepEqual(errors, []);
    await context.close();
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
    assert.equal(await page.evaluate(() => document.documentElement.getAttribute("lang")), "id");
    assert.equal(await page.evaluate(() => document.title), "Tarvelimo");
    assert.equal(await page.evaluate(() => document.querySelector(".xterm-helper-textarea")
      .getAttribute("aria-label")), "Masukan terminal");
    // The choice is a checkbox that its label names.
    assert.deepEqual(await page.evaluate(() => {
      const choice = document.getElementById("langkah");
      return [choice.type, choice.labels[0].textContent.trim()];
    }), ["checkbox", "Tampilkan langkah"]);
    await wait_until(() => page.evaluate(() => document
      .querySelector(".xterm-accessibility-tree")?.textContent.includes("Masukkan pilihan")), 5000,
    "the screen readers' copy of the prompt");
    await type_in(page, "\x04");
    assert.equal(await exit_status(page), 0);
    const colours = await page.evaluate((choice) => {
      const style = (selector) => getComputedStyle(document.querySelector(selector));
      const { theme } = globalThis.tarvelimo.terminal.options;
      const hex = (h) => `rgb(${[1, 3, 5].map((i) => parseInt(h.slice(i, i + 2), 16))})`;
      return {
        status: [style("#status").color, style("body").backgroundColor],
        choice: [style(choice).color, style("body").backgroundColor],
        button: [style("#again").color, style("#again").backgroundColor],
        terminal: [hex(theme.foreground), hex(theme.background)],
      };
    }, working_choice);
    for (const [what, [foreground, background]] of Object.entries(colours)) {
      assert.ok(contrast(foreground, background) >= 4.5, `${what}: ${foreground} on ${background}`);
    }
  });
});

describe("for a screen reader", () => {
  test("each row of its copy of the screen is a row high, so that it reads one row at a time",
    async () => {
      const { page, context } = await open_page(browser);
      await wait_for_screen(page, "Masukkan pilihan : ");
      const { heights, row_height } = await page.evaluate(() => {
        const { terminal } = globalThis.tarvelimo;
        const rows = [...document.querySelector(".xterm-accessibility-tree").children];
        return { heights: rows.map((row) => row.getBoundingClientRect().height),
          row_height: document.querySelector(".xterm-screen").getBoundingClientRect().height /
            terminal.rows };
      });
      assert.ok(heights.every((height) => Math.abs(height - row_height) < 0.5),
        `rows of ${row_height} pixels: ${heights}`);
      await context.close();
    });

  test("keys pressed on a row of that copy, where browse mode leaves the focus, are typed in " +
    "the terminal, which takes the focus back", async () => {
    const { page, context } = await open_page(browser);
    await wait_for_screen(page, "Masukkan pilihan : ");
    await page.evaluate(() => document.querySelector(".xterm-accessibility-tree > div").focus());
    await page.press("A");
    await wait_for_screen(page, "Masukkan pilihan : A");
    assert.equal(await focused(page), "xterm-helper-textarea");
    await page.evaluate(() => document.querySelector(".xterm-accessibility-tree > div").focus());
    await page.press("Enter");
    await wait_for_screen(page, "Masukkan bilangan desimal      : ");
    await context.close();
  });

  test("the answer is said as soon as the program has written it, once, with binary, octal and " +
    "hexadecimal digit by digit on the screen reader's copy of the screen too; decimal as a " +
    "number; the screen as it is", async () => {
    const { page, context } = await open_page(browser);
    await wait_for_screen(page, "Masukkan pilihan : ");
    const spoken = () => text_of(page, "#spoken");
    assert.match(await spoken(), /^Program Tarvelimo\n[^]*\nMasukkan pilihan : $/);
    // The program answers the line in microtasks, before a timer of 0 can run; xterm.js's own
    // live region, which waits up to a second, is silent.
    const said_at_once = (line) => page.evaluate(async (typed) => {
      globalThis.tarvelimo.terminal.input(typed);
      await new Promise((resolve) => setTimeout(resolve));
      return document.getElementById("spoken").textContent;
    }, line);
    await type_in(page, "A\r");
    await wait_for_screen(page, "Masukkan bilangan desimal      : ");
    const binary = "Hasil biner        : 1 1 1 1 1 1 1 1";
    assert.equal((await said_at_once("255\r")).split(/\n/).slice(-5).join("\n"), [binary,
      "Hasil oktal        : 3 7 7", "Hasil heksadesimal : F F", "", "Ingin coba lagi (Y/N) ? "]
      .join("\n"));
    // Typed, as keys empty the live region.
    for (const key of ["y", "Enter", "D", "Enter"]) await page.press(key);
    await wait_for_screen(page, "Masukkan bilangan heksadesimal : ");
    assert.match(await said_at_once("FF\r"), /^Hasil desimal {6}: 255$/m);
    assert.equal(await page.evaluate(() => document.querySelector(".xterm .live-region")
      .getAttribute("aria-hidden")), "true");
    await wait_for_screen(page, "Hasil biner        : 11111111");

    // The copy of the screen: its rows as said, and a selection made in it by a screen reader
    // (the three digits "1 1 1") selects the digits that the screen shows there.
    const row_said = () => page.evaluate((wanted) => [...document
      .querySelector(".xterm-accessibility-tree").children]
      .find((row) => row.textContent.startsWith(wanted))?.textContent, "Hasil biner");
    await wait_until(async () => await row_said() === binary, 5000, `a row ${binary}`);
    await page.evaluate(() => {
      const row = [...document.querySelector(".xterm-accessibility-tree").children]
        .find((element) => element.textContent.startsWith("Hasil biner"));
      const label = "Hasil biner        : ".length;
      const range = document.createRange();
      range.setStart(row.firstChild, label);
      range.setEnd(row.firstChild, label + "1 1 1 ".length);
      document.getSelection().removeAllRanges();
      document.getSelection().addRange(range);
    });
    const selected = await wait_until(() => page.evaluate(() => globalThis.tarvelimo.terminal
      .getSelection()), 5000, "the terminal to take the selection");
    assert.equal(selected, "111");
    await context.close();
  });
});

describe("screen readers and the working", () => {
  test("with the working shown, the answer is said whole and in order, its numbers that are not " +
    "decimal digit by digit and its operators as words, and then the question; the rows as said",
  async () => {
    const { page, context, errors } = await open_page(browser);
    await wait_for_screen(page, "Masukkan pilihan : ");
    await click(page, working_choice);
    await type_in(page, "A\r");
    await wait_for_screen(page, "Masukkan bilangan desimal      : ");
    const said = await page.evaluate(async () => {
      globalThis.tarvelimo.terminal.input("250\r");
      await new Promise((resolve) => setTimeout(resolve));
      return document.getElementById("spoken").textContent;
    });
    const order = ["Hasil biner        : 1 1 1 1 1 0 1 0", "Langkah desimal ke biner:",
      "250 dibagi 2 sama dengan 125 sisa 0",
      "Jadi 250 basis 10 sama dengan 1 1 1 1 1 0 1 0 basis 2",
      "Langkah desimal ke oktal:", "Jadi 250 basis 10 sama dengan 3 7 2 basis 8",
      "Langkah desimal ke heksadesimal:", "Jadi 250 basis 10 sama dengan F A basis 16"];
    const lines = said.split("\n");
    const found = order.map((line) => lines.indexOf(line));
    assert.deepEqual(found, [...found].sort((a, b) => a - b), said);
    assert.ok(found.every((at) => at >= 0), said);
    assert.equal(lines.at(-1), "Ingin coba lagi (Y/N) ? ", said);
    assert.doesNotMatch(said, /terlalu banyak/);
    await wait_for_screen(page, "Jadi 250(10) = FA(16)");
    const row = "Jadi 250 basis 10 sama dengan F A basis 16";
    await wait_until(() => page.evaluate((wanted) => [...document
      .querySelector(".xterm-accessibility-tree").children]
      .some((element) => element.textContent.trimEnd() === wanted), row), 5000, `a row ${row}`);
    assert.deepEqual(errors, []);
    await context.close();
  });
});

describe("offline", () => {
  test("opened from disk, the page asks for nothing but itself", async () => {
    const context = await browser.new_context({ offline: true });
    const page = await new_page(context);
    const requests = [];
    if (!lacks("requests")) page.on_request((url) => requests.push(url));
    await page.goto(page_url);
    await wait_for_screen(page, "Masukkan pilihan : ");
    // Firefox does not report the opening of a file as a request; Chromium does.
    assert.deepEqual(requests.filter((url) => !url.startsWith("data:") && url !== page_url), []);
    await context.close();
  });

  test("served from 127.0.0.1, it is installable, and after one visit opens with no network, " +
    "the choice to show the working kept",
    async () => {
      const host = await static_host();
      const { url } = host;
      const { context, page } = await open_page(browser, { url, offline: false });
      try {
        await within(page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 10,
          "the service worker to be ready");
        const manifest = await page.evaluate(async () => {
          const link = document.querySelector("link[rel=manifest]");
          return (await fetch(link.href)).json();
        });
        assert.deepEqual(manifest.icons.map((icon) => icon.sizes), ["192x192", "512x512"]);
        if (!lacks("cdp")) {
          // What Chromium itself finds missing for the page to be installed: nothing, but that a
          // browser context of the driver's is an incognito one, where nothing is ever installed.
          const cdp = await page.cdp();
          const { installabilityErrors } = await cdp.send("Page.getInstallabilityErrors");
          assert.deepEqual(installabilityErrors.map((error) => error.errorId)
            .filter((id) => id !== "in-incognito"), []);
        }
        await click(page, working_choice);
        await host.close();
        await context.set_offline(true);
        await page.reload();
        await wait_for_screen(page, "Masukkan pilihan : ");
        // The choice too is as it was left.
        assert.equal(await shows_working(page), true);
        await keep_output(page);
        await type_in(page, "D\rFF\r");
        await wait_for_screen(page, "Ingin coba lagi (Y/N) ? ");
        assert.equal(await working_shown(page), true);
        assert.equal(await page.evaluate(async () => (await fetch("icon-512.png")).ok), true);
        // The icon of iOS's home screen, offline too, of the size that it asks for.
        assert.deepEqual(await page.evaluate(() => new Promise((resolve, reject) => {
          const icon = new Image();
          icon.onload = () => resolve([icon.naturalWidth, icon.naturalHeight]);
          icon.onerror = () => reject(new Error("the home-screen icon did not load"));
          icon.src = document.querySelector("link[rel=apple-touch-icon]").href;
        })), [180, 180]);
      } finally {
        await host.close();
        await context.close();
      }
    });
});
