// The keys that a phone's keyboard sends as input events alone, with no key event: a line break
// and a Backspace, as well as text. The page must take each as the key that it stands for.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import { click, launch_answering, open_page, screen, wait_for_screen } from "./page_driver.mjs";

let browser;
before(async () => {
  browser = await launch_answering();
});
after(() => browser?.close());

/// Fires an input event of `inputType` at the terminal's text area, as a phone's keyboard does
/// for a key that it sends with no key event of its own.
function input_event(page, inputType) {
  return page.evaluate((type) => {
    document.querySelector(".xterm-helper-textarea")
      .dispatchEvent(new InputEvent("input", { inputType: type, bubbles: true }));
  }, inputType);
}

test("a line break and a Backspace sent as input events alone are Enter and Backspace",
  async () => {
    const { page, context, errors } = await open_page(browser);
    await click(page, "#terminal");
    const line_break = () => input_event(page, "insertLineBreak");
    await page.insert_text("A");
    await line_break();
    await wait_for_screen(page, "Masukkan bilangan desimal      : ");
    for (const character of "12x") await page.insert_text(character);
    await wait_for_screen(page, "Masukkan bilangan desimal      : 12x");
    await input_event(page, "deleteContentBackward");
    await line_break();
    await wait_for_screen(page, "Ingin coba lagi (Y/N) ?");
    const rows = (await screen(page)).split("\n");
    for (const row of ["Masukkan bilangan desimal      : 12", "Hasil biner        : 1100"]) {
      assert.ok(rows.includes(row), `a row ${JSON.stringify(row)} in:\n${rows.join("\n")}`);
    }
    assert.deepEqual(errors, []);
    await context.close();
  });
