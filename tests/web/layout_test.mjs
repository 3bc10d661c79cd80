// The page on every screen, in a real browser: text that can be read (12 pixels or more), no
// sideways scrolling, the terminal inside its box with as many columns as fit, up to 80, the
// status line and the button in sight above the window's bottom edge, and the choice to show the
// working a target for a thumb, 48 pixels square at least.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  exit_status, lacks, launch_answering, open_page, phone, type_in,
} from "./page_driver.mjs";

let browser;
before(async () => {
  browser = await launch_answering();
});
after(() => browser?.close());

/// The page's layout as the tests look at it.
function layout(page) {
  return page.evaluate(() => {
    const { terminal } = globalThis.tarvelimo;
    const box = document.getElementById("terminal");
    const screen = box.querySelector(".xterm-screen").getBoundingClientRect();
    const padding = parseFloat(getComputedStyle(box).paddingRight);
    const bottom = (selector) => document.querySelector(selector).getBoundingClientRect().bottom;
    return {
      window: { width: innerWidth, height: innerHeight },
      page_width: document.documentElement.scrollWidth,
      room_right: box.getBoundingClientRect().right - padding,
      screen_right: screen.right,
      cell_width: screen.width / terminal.cols,
      columns: terminal.cols,
      rows: terminal.rows,
      font: parseFloat(getComputedStyle(box.querySelector(".xterm-rows")).fontSize),
      row_height: screen.height / terminal.rows,
      room_below: innerHeight - bottom("main"),
      coarse: matchMedia("(pointer: coarse)").matches,
      status_bottom: bottom("#status"),
      button_bottom: bottom("#again"),
      choice: (({ width, height, right }) => ({ width, height, right }))(
        document.getElementById("langkah").labels[0].getBoundingClientRect()),
    };
  });
}

/// Checks what must hold on every screen, once the run has ended and the button is shown.
function check_layout(shown) {
  const { window, columns } = shown;
  const about = JSON.stringify(shown);
  assert.ok(shown.font >= 12, `text of ${shown.font} pixels: ${about}`);
  assert.ok(shown.page_width <= window.width, `sideways scrolling: ${about}`);
  assert.ok(shown.screen_right <= shown.room_right + 0.5, `the terminal outside its box: ${about}`);
  assert.ok(columns === 80 || shown.room_right - shown.screen_right < shown.cell_width,
    `room for more than ${columns} columns: ${about}`);
  assert.ok(shown.status_bottom <= window.height && shown.button_bottom <= window.height,
    `the status line or the button below the window: ${about}`);
  assert.ok(shown.rows >= 10, `${shown.rows} rows: ${about}`);
  // 24 rows where they fit, and on a touch screen as many as fit: less than a row left below.
  assert.ok(shown.coarse ? shown.room_below < shown.row_height
    : shown.rows <= 24 && (shown.rows === 24 || shown.room_below < shown.row_height),
  `rows that do not fill the room: ${about}`);
  const { choice } = shown;
  assert.ok(choice.width >= 48 && choice.height >= 48 && choice.right <= window.width,
    `the choice too small for a thumb, or outside the window: ${about}`);
}

// A phone, as far as the engine's driver emulates one, at the size that each screen gives.
const { viewport: _, ...like_a_phone } = phone;
// Each screen, what it shows besides what every screen must, and what the driver must emulate.
const screens = [
  ["a desktop", { viewport: { width: 1280, height: 720 } }, { columns: 80, rows: 24, font: 16 }],
  ["a phone held upright, 360 pixels", { viewport: { width: 360, height: 740 }, ...like_a_phone },
    { font: 12 }, "phone_width"],
  ["a folding phone's cover screen, 280 pixels",
    { viewport: { width: 280, height: 653 }, ...like_a_phone }, { font: 12 }, "phone_width"],
  ["a phone held sideways, 640 by 360", { viewport: { width: 640, height: 360 }, ...like_a_phone },
    {}],
  ["a laptop's window at 200 % zoom", { viewport: { width: 640, height: 360 },
    pixel_ratio: 2 }, {}, "pixel_ratio"],
];

for (const [name, options, expected, needs] of screens) {
  test(`${name}: readable, in the window's width, the status line and the button in sight`,
    { skip: needs !== undefined && lacks(needs) }, async () => {
      const { page, context } = await open_page(browser, options);
      await type_in(page, "\x04");
      assert.equal(await exit_status(page), 0);
      const shown = await layout(page);
      check_layout(shown);
      for (const [what, value] of Object.entries(expected)) {
        assert.equal(shown[what], value, `${what}: ${JSON.stringify(shown)}`);
      }
      await context.close();
    });
}

/// Checks the layout once the page has fitted its terminal to a window that has changed size:
/// what must hold on every screen, once it holds, or after 5 seconds.
async function check_fitted_layout(page) {
  for (let tries = 0; tries < 50; ++tries) {
    try {
      return check_layout(await layout(page));
    } catch {
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }
  return check_layout(await layout(page));
}

// Each window that changes size: its first viewport, the others in turn, and what the driver
// must emulate. The desktop's window keeps its height, so that only its width is fitted again.
const resizes = [
  ["a phone turned from sideways to upright",
    [{ width: 740, height: 360 }, { width: 360, height: 740 }], like_a_phone, "phone_width"],
  ["a desktop's window narrowed, then widened again",
    [{ width: 1280, height: 720 }, { width: 500, height: 720 }, { width: 1280, height: 720 }], {}],
];

for (const [name, [first, ...then], options, needs] of resizes) {
  test(`${name}: the terminal is fitted again each time`,
    { skip: needs !== undefined && lacks(needs) }, async () => {
      const { page, context } = await open_page(browser, { viewport: first, ...options });
      await type_in(page, "\x04");
      assert.equal(await exit_status(page), 0);
      for (const viewport of then) {
        await page.set_viewport(viewport);
        await check_fitted_layout(page);
      }
      await context.close();
    });
}
