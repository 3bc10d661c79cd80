// What a phone's keyboard sends as input events rather than keys: a line break and a Backspace
// with no key event, text committed with line breaks, a word taken back into composition and
// committed again, a correction, a word or a line erased backward, and edits made away from the
// end of the line (a selection typed over, the caret moved) or in a text area that xterm.js has
// emptied. The page must take each as the keys that it stands for, on the screen and in what the
// program reads: the line that the text area holds.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  click, exit_status, keep_output, kept_output, key_229, lacks, launch_answering, open_page, phone,
  screen, wait_for_screen, wait_until,
} from "./page_driver.mjs";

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

/// Asserts that the screen has each of `rows` as a row of its own.
async function assert_rows(page, rows) {
  const shown = (await screen(page)).split("\n");
  for (const row of rows) {
    assert.ok(shown.includes(row), `a row ${JSON.stringify(row)} in:\n${shown.join("\n")}`);
  }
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
    await assert_rows(page, ["Masukkan bilangan desimal      : 12", "Hasil biner        : 1100"]);
    assert.deepEqual(errors, []);
    await context.close();
  });

/// A hundred conversions, from decimal, of 1 to 100, with the answers between them and the one
/// that ends the program.
const hundred_conversions = Array.from({ length: 100 },
  (_, i) => `A\n${i + 1}\n${i < 99 ? "y" : "n"}\n`).join("");

// What the program reads is compared, by what it writes; the echo on the screen goes before the
// program's output or among it as the text comes in one piece or in many, as on a terminal.
test("text committed with line breaks is the same text pasted: each break is Enter", async () => {
  const { page, context, errors } = await open_page(browser, phone);
  await click(page, "#terminal");
  const outputs = [];
  const paste = (text) => page.evaluate((data) => globalThis.tarvelimo.terminal.paste(data), text);
  for (const send of [page.insert_text, paste]) {
    await keep_output(page);
    await send(hundred_conversions);
    assert.equal(await exit_status(page), 0);
    outputs.push(await kept_output(page));
    await page.press("Enter");
    await wait_until(() => page.evaluate(() => !globalThis.tarvelimo.session().over), 5000,
      "Enter to start a fresh run");
  }
  assert.match(outputs[0], /Hasil biner        : 1100100\n/);
  assert.equal(outputs[0], outputs[1]);
  assert.deepEqual(errors, []);
  await context.close();
});

/// Types `text` as Android's keyboards do, by Chromium's DevTools protocol: for each character a
/// key of code 229 and the text.
async function type_as_android(cdp, text) {
  for (const character of text) {
    await key_229(cdp, "rawKeyDown");
    await cdp.send("Input.insertText", { text: character });
    await key_229(cdp, "keyUp");
  }
}

/// The editing command of Chromium's that erases backward as each input event names it.
const erasing_commands = {
  deleteWordBackward: "deleteWordBackward",
  deleteSoftLineBackward: "deleteToBeginningOfLine",
};

/// Erases backward as `input_type` names it, as iOS's keyboard does when Backspace is held: in
/// Chromium by its own editing command (the text area's text changes as on a phone), elsewhere by
/// the input event alone.
async function erase_backward(page, cdp, input_type) {
  if (cdp === null) return input_event(page, input_type);
  await key_229(cdp, "rawKeyDown", [erasing_commands[input_type]]);
  await key_229(cdp, "keyUp");
}

/// Replaces `from` with `to` in the terminal's text area by an input event of `input_type`, as a
/// keyboard's correction does.
function replace_text(page, from, to) {
  return page.evaluate(([old, replacement]) => {
    const textarea = document.querySelector(".xterm-helper-textarea");
    const event = (type) => new InputEvent(type, { inputType: "insertReplacementText",
      data: replacement, bubbles: true, cancelable: type === "beforeinput" });
    textarea.dispatchEvent(event("beforeinput"));
    textarea.value = textarea.value.replace(old, replacement);
    textarea.dispatchEvent(event("input"));
  }, [from, to]);
}

/// Android's keyboard taking the word `typed`, the whole line, back into composition, in one
/// key of 229, and committing `committed` in its place.
async function recompose(cdp, typed, committed) {
  await key_229(cdp, "rawKeyDown");
  await cdp.send("Input.imeSetComposition", { text: committed, selectionStart: committed.length,
    selectionEnd: committed.length, replacementStart: 0, replacementEnd: typed.length });
  await cdp.send("Input.insertText", { text: committed });
  await key_229(cdp, "keyUp");
}

// Each: how the number is typed at the prompt for a hexadecimal one, the number that it leaves,
// and that number in decimal; "cdp" where only Chromium's DevTools protocol can send it.
const edits = [
  ["a word that Android's keyboard takes back into composition and commits shorter",
    async (page, cdp) => {
      await type_as_android(cdp, "ABD");
      await wait_for_screen(page, "Masukkan bilangan heksadesimal : ABD");
      // Backspace: the keyboard composes the word again, and commits it without its last letter.
      await recompose(cdp, "ABD", "AB");
    }, "AB", "171", "cdp"],
  ["a word taken back into composition and committed longer", async (page, cdp) => {
    await type_as_android(cdp, "1F");
    await recompose(cdp, "1F", "1FF");
  }, "1FF", "511", "cdp"],
  ["a correction that replaces the word", async (page) => {
    await page.insert_text("ABD");
    await wait_for_screen(page, "Masukkan bilangan heksadesimal : ABD");
    await replace_text(page, "ABD", "AB");
  }, "AB", "171"],
  ["a word erased backward, as iOS's Backspace held erases", async (page, cdp) => {
    await page.insert_text("12 3456");
    await erase_backward(page, cdp, "deleteWordBackward");
    await wait_for_screen(page, "Masukkan bilangan heksadesimal : 12 ");
    await erase_backward(page, cdp, "deleteWordBackward");
    await page.insert_text("9");
  }, "9", "9"],
  ["a line erased backward", async (page, cdp) => {
    await page.insert_text("12 34");
    await erase_backward(page, cdp, "deleteSoftLineBackward");
    await page.insert_text("7");
  }, "7", "7"],
];

for (const [name, edit, line, decimal, needs] of edits) {
  test(`${name}: the screen and the program have the same number`, async (t) => {
    if (needs === "cdp" && lacks("cdp")) {
      t.skip("needs Chromium's DevTools protocol");
      return;
    }
    const { page, context, errors } = await open_page(browser, phone);
    const cdp = lacks("cdp") ? null : await page.cdp();
    await click(page, "#terminal");
    await page.insert_text("D\n");
    await wait_for_screen(page, "Masukkan bilangan heksadesimal : ");
    await edit(page, cdp);
    await wait_for_screen(page, `Masukkan bilangan heksadesimal : ${line}`);
    await page.press("Enter");
    await wait_for_screen(page, "Ingin coba lagi (Y/N) ?");
    await assert_rows(page, [`Masukkan bilangan heksadesimal : ${line}`,
      `Hasil desimal      : ${decimal}`]);
    assert.deepEqual(errors, []);
    await context.close();
  });
}

/// Runs in the page: puts the text area's selection from `start` to `end` (null: its end), as a
/// finger moving the caret or a double tap selecting a word does.
function select_in_text_area([start, end]) {
  const textarea = document.querySelector(".xterm-helper-textarea");
  textarea.setSelectionRange(start, end ?? textarea.value.length);
}

/// Erases backward once where the text area's selection is, as a phone's Backspace does: in
/// Chromium by its own editing command after a key of code 229, elsewhere by the browser's editing
/// command (Firefox and WebKit fire its input events alike).
async function backspace(page, cdp) {
  if (cdp === null) {
    await page.evaluate(() => document.execCommand("delete"));
    return;
  }
  await key_229(cdp, "rawKeyDown", ["deleteBackward"]);
  await key_229(cdp, "keyUp");
}

// Each: what is done to 1234, typed at the prompt for a decimal number, and the number that the
// text area then holds, which the screen and the program must have.
const edits_away_from_the_end = [
  ["select all, type 9", async (page) => {
    await page.evaluate(select_in_text_area, [0, null]);
    await page.insert_text("9");
  }, "9"],
  ["select all, Backspace, type 9", async (page, cdp) => {
    await page.evaluate(select_in_text_area, [0, null]);
    await backspace(page, cdp);
    await page.insert_text("9");
  }, "9"],
  ["caret after 12, type 9", async (page) => {
    await page.evaluate(select_in_text_area, [2, 2]);
    await page.insert_text("9");
  }, "12934"],
  ["caret after 12, Backspace", async (page, cdp) => {
    await page.evaluate(select_in_text_area, [2, 2]);
    await backspace(page, cdp);
  }, "134"],
  // xterm.js empties the text area as the focus leaves; the line stays, and so must Backspace,
  // for which the browser fires a beforeinput and no input event.
  ["the focus gone and back, Backspace", async (page, cdp) => {
    await page.evaluate(() => {
      globalThis.tarvelimo.terminal.blur();
      globalThis.tarvelimo.terminal.focus();
    });
    if (cdp === null) {
      await page.evaluate(() => document.querySelector(".xterm-helper-textarea").dispatchEvent(
        new InputEvent("beforeinput", { inputType: "deleteContentBackward", bubbles: true,
          cancelable: true })));
    } else {
      await backspace(page, cdp);
    }
  }, "123"],
];

for (const [name, edit, line] of edits_away_from_the_end) {
  test(`${name}: the program converts the number that the keyboard shows`, async () => {
    const { page, context, errors } = await open_page(browser, phone);
    const cdp = lacks("cdp") ? null : await page.cdp();
    const prompt = "Masukkan bilangan desimal      : ";
    await click(page, "#terminal");
    await page.insert_text("A\n");
    await wait_for_screen(page, prompt);
    await page.insert_text("1234");
    await wait_for_screen(page, `${prompt}1234`);
    await edit(page, cdp);
    await wait_for_screen(page, `${prompt}${line}`);
    await page.press("Enter");
    await wait_for_screen(page, "Ingin coba lagi (Y/N) ?");
    await assert_rows(page, [`${prompt}${line}`,
      `Hasil biner        : ${Number(line).toString(2)}`]);
    assert.deepEqual(errors, []);
    await context.close();
  });
}
