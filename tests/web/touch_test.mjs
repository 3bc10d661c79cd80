// The page on a phone: what the terminal's input asks of a phone's keyboard, the size of its text,
// and touch: a finger selects a result line, the browser's own copy copies it, and a long press
// on the line being typed lands on the input, whose paste types it.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  lacks, launch_answering, open_page, phone, tap, type_in, wait_for_screen, wait_until,
} from "./page_driver.mjs";

let browser;
before(async () => {
  browser = await launch_answering();
});
after(() => browser?.close());

test("the terminal's input asks a phone's keyboard for capitals, in text that iOS does not " +
  "zoom in on (16 pixels or more)", async () => {
  const { page, context, errors } = await open_page(browser, phone);
  const input = await page.evaluate(() => {
    const textarea = document.querySelector(".xterm-helper-textarea");
    return { autocapitalize: textarea.getAttribute("autocapitalize"),
      font_size: parseFloat(getComputedStyle(textarea).fontSize) };
  });
  assert.equal(input.autocapitalize, "characters");
  assert.ok(input.font_size >= 16, `the input's text is ${input.font_size} pixels`);
  assert.deepEqual(errors, []);
  await context.close();
});

/// Runs in the page: the screen's row that shows `text` (the renderer's element), and what a
/// finger pressed at `column` of it, or at `column` of the cursor's row where `text` is null,
/// lands on: that element's class, whether its text can be selected, and the element itself.
function under_finger({ text, column }) {
  const { terminal } = globalThis.tarvelimo;
  const rows = [...document.querySelectorAll(".xterm-rows > div")];
  const row = text === null ? rows[terminal.buffer.active.cursorY]
    : rows.find((element) => element.textContent.trimEnd() === text);
  const box = row.getBoundingClientRect();
  const cell = box.width / terminal.cols;
  const found = document.elementFromPoint(box.left + (column + 0.5) * cell,
    box.top + box.height / 2);
  globalThis.found_row = row;
  return { class_name: found.className, in_row: row.contains(found),
    user_select: getComputedStyle(found).userSelect };
}

test("a finger selects a result line, the browser's copy copies it, and a long press on the " +
  "line being typed finds the input, whose paste types it", async (t) => {
  if (lacks("touch")) {
    t.skip(lacks("touch"));
    return;
  }
  const { page, context, errors } = await open_page(browser, phone);
  await tap(page, "#terminal");
  await type_in(page, "D\rFF\r");
  await wait_for_screen(page, "Ingin coba lagi (Y/N) ? ");
  const result = "Hasil desimal      : 255";
  // The screen's rows are drawn at the next frame after the text reaches the terminal.
  await wait_until(() => page.evaluate((text) => [...document.querySelectorAll(".xterm-rows > div")]
    .some((row) => row.textContent.trimEnd() === text), result), 5000, `the row ${result} drawn`);
  // A long press and a drag select the text that the finger is on: the row's, which can be.
  assert.deepEqual(await page.evaluate(under_finger, { text: result, column: 3 }),
    { class_name: "", in_row: true, user_select: "text" });
  // The drivers' touch has no long press: the row is selected as the drag would select it, and
  // the events that end a long press on Android are sent to it.
  const copied = await page.evaluate(() => {
    const row = globalThis.found_row;
    getSelection().selectAllChildren(row);
    row.dispatchEvent(new PointerEvent("pointerdown", { pointerType: "touch", bubbles: true }));
    row.dispatchEvent(new MouseEvent("contextmenu", { bubbles: true, cancelable: true }));
    let text = null;
    document.addEventListener("copy", () => {
      text = getSelection().toString();
    }, { once: true });
    document.execCommand("copy");
    return text;
  });
  assert.equal(copied.trimEnd(), result);
  // Beyond the cursor, on the line being typed, the finger is on the input: its long press gives
  // the system's Paste, which types what was copied.
  assert.equal((await page.evaluate(under_finger, { text: null, column: 30 })).class_name,
    "xterm-helper-textarea");
  await page.press("Control+V");
  await wait_until(() => page.evaluate((text) =>
    globalThis.tarvelimo.session().discipline.line.join("") === text, result), 5000,
  "the line being typed to be the text copied");
  assert.deepEqual(errors, []);
  await context.close();
});
