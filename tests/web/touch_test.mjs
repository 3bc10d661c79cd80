// The page on a phone: what the terminal's input asks of a phone's keyboard, the size of its text,
// and touch: a finger selects a result line, the browser's own copy copies it, a long press on the
// line being typed lands on the input, whose paste types it, and a swipe scrolls the terminal.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  click, lacks, launch_answering, open_page, phone, tap, type_in, wait_for_screen, wait_until,
  working_choice,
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

/// Runs in the page: a swipe of one finger from `from` to `to` (points of the viewport), in ten
/// steps, as touch events made in the page.
function swipe_in_page({ from, to }) {
  const target = document.elementFromPoint(from.x, from.y);
  const touch = (x, y) => new Touch({ identifier: 1, target, clientX: x, clientY: y });
  const fire = (type, touches) => {
    const event = new TouchEvent(type, { touches, targetTouches: touches,
      changedTouches: touches.length ? touches : [touch(to.x, to.y)], bubbles: true,
      cancelable: true });
    target.dispatchEvent(event);
  };
  fire("touchstart", [touch(from.x, from.y)]);
  for (let step = 1; step <= 10; ++step) {
    fire("touchmove", [touch(from.x + (to.x - from.x) * step / 10,
      from.y + (to.y - from.y) * step / 10)]);
  }
  fire("touchend", []);
}

/// A swipe from `from` to `to`: in Chromium by its DevTools protocol's touch (the browser's own
/// touch events), elsewhere by touch events made in the page. Returns whether every move that
/// could be cancelled was (the browser makes a move that comes while the page is busy one that
/// cannot be, which the terminal's touch-action keeps from panning the page).
async function swipe(page, cdp, from, to) {
  await page.evaluate(() => {
    globalThis.moves = [];
    if (globalThis.moves_listened) return;
    globalThis.moves_listened = true;
    // At the element that the touch starts on, after the page's own listener there.
    document.getElementById("terminal").addEventListener("touchstart", (event) => {
      event.target.addEventListener("touchmove", (moved) => {
        globalThis.moves.push(!moved.cancelable || moved.defaultPrevented);
      });
    });
  });
  if (cdp === null) {
    await page.evaluate(swipe_in_page, { from, to });
  } else {
    const at = ({ x, y }) => [{ x: Math.round(x), y: Math.round(y) }];
    await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: at(from) });
    for (let step = 1; step <= 10; ++step) {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints:
        at({ x: from.x + (to.x - from.x) * step / 10, y: from.y + (to.y - from.y) * step / 10 }) });
    }
    await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: at(to) });
  }
  const moves = await page.evaluate(() => globalThis.moves);
  return moves.length > 0 && moves.every((cancelled) => cancelled);
}

test("a swipe and a drag of the scroll bar scroll the working back and forth, and the page " +
  "neither scrolls, nor refreshes, nor goes back", async (t) => {
  const { page, context, errors } = await open_page(browser, phone);
  const touch_events = await page.evaluate(() => {
    try {
      return new TouchEvent("touchstart", { touches: [new Touch({ identifier: 1,
        target: document.body })] }).touches.length === 1;
    } catch {
      return false;
    }
  });
  if (lacks("cdp") && !touch_events) {
    t.skip("touch events: the driver sends none, and the page cannot make them");
    await context.close();
    return;
  }
  const cdp = lacks("cdp") ? null : await page.cdp();
  await click(page, working_choice);
  await click(page, "#terminal");
  await type_in(page, "A\r2147483647\r");
  await wait_for_screen(page, "Ingin coba lagi (Y/N) ? ");
  const state = () => page.evaluate(() => {
    const buffer = globalThis.tarvelimo.terminal.buffer.active;
    const bar = document.querySelector(".xterm .scrollbar.vertical .slider")
      .getBoundingClientRect();
    const screen = document.querySelector(".xterm-screen").getBoundingClientRect();
    return { top: buffer.viewportY, bottom: buffer.baseY, page_y: scrollY,
      overscroll: getComputedStyle(document.documentElement).overscrollBehavior,
      touch_action: getComputedStyle(document.getElementById("terminal")).touchAction,
      rows: { x: screen.left + screen.width / 2, top: screen.top + 20, bottom: screen.bottom - 20 },
      slider: { x: bar.left + bar.width / 2, y: bar.top + bar.height / 2 } };
  });
  const at_end = await state();
  assert.ok(at_end.bottom > 0 && at_end.top === at_end.bottom, JSON.stringify(at_end));
  const { rows } = at_end;
  // The finger down the rows: the working's first rows come back into sight; at the top, the
  // swipe goes no further, to the page's refresh.
  assert.ok(await swipe(page, cdp, { x: rows.x, y: rows.top }, { x: rows.x, y: rows.bottom }),
    "a move not cancelled");
  const scrolled_back = await state();
  assert.ok(scrolled_back.top < at_end.top, `viewportY ${scrolled_back.top}`);
  assert.equal(at_end.overscroll, "none");
  assert.equal(at_end.touch_action, "pinch-zoom");
  for (let more = 0; more < 3; ++more) {
    assert.ok(await swipe(page, cdp, { x: rows.x, y: rows.top }, { x: rows.x, y: rows.bottom }),
      "a move towards the top, or at it, not cancelled");
  }
  assert.equal((await state()).top, 0);
  // Sideways, as a swipe back would: the page stays.
  assert.ok(await swipe(page, cdp, { x: 20, y: rows.bottom }, { x: 340, y: rows.bottom }),
    "a move sideways not cancelled");
  // Up the rows, and the scroll bar's slider dragged: back to the end.
  await swipe(page, cdp, { x: rows.x, y: rows.bottom }, { x: rows.x, y: rows.top + 100 });
  assert.ok((await state()).top > 0);
  const { slider } = await state();
  await swipe(page, cdp, slider, { x: slider.x, y: rows.bottom + 100 });
  const after_drag = await state();
  assert.equal(after_drag.top, after_drag.bottom);
  assert.equal(after_drag.page_y, 0);
  assert.deepEqual(errors, []);
  await context.close();
});
