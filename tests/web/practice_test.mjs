// The practice in a real browser, started by its controls beside Tampilkan langkah: with a
// teacher's code by touch at a phone's size and by the keyboard alone, one answer right and one
// wrong, the verdicts on the screen and said; Mulai lagi starts again in the practice, and its
// other button goes back to the converter; a code that the program refuses, and none.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { after, before, test } from "node:test";

import {
  click, code_field, converter_button, exit_status, focused, lacks, launch_answering, open_page,
  phone, practice_button, practice_code, practising, screen, tap, text_of, type_in,
  wait_for_screen,
} from "./page_driver.mjs";

let browser;
before(async () => {
  browser = await launch_answering();
});
after(() => browser?.close());

/// The practice's first screen, which the converter's does not show.
const practice_screen = "Latihan mengubah bilangan: jawaban diperiksa.";

/// The set of practice_code in direction B, 8 bits, 5 questions (as latihan_wrong_answers): the
/// keys that choose it, and its first two questions, each with an answer to it and the verdict,
/// what is said of the question, and of the verdict.
const choices = ["B", "1", "2"];
const questions = [
  { shown: "Soal 1 dari 5: ubah 11100110 (biner) ke oktal", answer: "346",
    verdict: ["Benar! 346"],
    said: "Soal 1 dari 5: ubah 1 1 1 0 0 1 1 0 (biner) ke oktal",
    verdict_said: "Benar! 3 4 6" },
  { shown: "Soal 2 dari 5: ubah 10111 (biner) ke desimal", answer: "22",
    verdict: ["Belum tepat.", "Yang benar: 23", "Langkah biner ke desimal:", "= 23"],
    said: "Soal 2 dari 5: ubah 1 0 1 1 1 (biner) ke desimal",
    verdict_said: "Belum tepat.\nYang benar: 23\n\nLangkah biner ke desimal:" },
];

/// Answers the set's first two questions with `type(text)`, which types a line without its
/// Enter, and checks each verdict on the screen, and what is said of the questions and verdicts.
async function answer_two(page, type) {
  const spoken = () => text_of(page, "#spoken");
  for (const choice of choices) {
    await type(choice);
    await page.press("Enter");
  }
  await wait_for_screen(page, `Kode soal: ${practice_code}`);
  for (const { shown, answer, verdict, said, verdict_said } of questions) {
    await wait_for_screen(page, shown);
    assert.match(await spoken(), new RegExp(`^${said.replace(/[()]/g, "\\$&")}$`, "m"));
    await type(answer);
    await wait_for_screen(page, `Jawaban : ${answer}`);
    await page.press("Enter");
    for (const line of verdict) await wait_for_screen(page, line);
    // After the line end of the answer's echo.
    assert.ok((await spoken()).startsWith(`\n${verdict_said}`), `said: ${await spoken()}`);
  }
}

test("on a phone, by touch: a set with a teacher's code, a right and a wrong answer; Mulai lagi " +
  "starts the practice again, and the converter is a tap away", async () => {
  const { page, context, errors } = await open_page(browser, phone);
  const touch = (selector) => (lacks("touch") ? click(page, selector) : tap(page, selector));
  await touch(code_field);
  assert.equal(await focused(page), "kode");
  await page.insert_text(practice_code);
  await touch(practice_button);
  await wait_for_screen(page, practice_screen);
  // The keys are the terminal's at once, so that a phone's keyboard stays up.
  assert.equal(await focused(page), "xterm-helper-textarea");
  assert.equal(await text_of(page, "#status"), "Latihan berjalan.");
  await answer_two(page, (text) => type_in(page, text));
  await type_in(page, "\x04");
  assert.equal(await exit_status(page), 0);
  await touch("#again");
  await wait_for_screen(page, practice_screen);
  assert.equal(await practising(page), true);
  await touch(converter_button);
  await wait_for_screen(page, "Program Tarvelimo");
  assert.doesNotMatch(await screen(page), /Latihan/);
  assert.equal(await practising(page), false);
  assert.deepEqual(errors, []);
  await context.close();
});

test("by the keyboard alone: Shift+Tab past Tampilkan langkah to the code, Enter starts the set, " +
  "the answers typed; Tab and Enter on Mulai lagi start the practice again", async () => {
  const { page, context, errors } = await open_page(browser);
  for (const control of ["langkah", "mulai-latihan", "kode"]) {
    await page.press("Shift+Tab");
    assert.equal(await focused(page), control);
  }
  for (const digit of practice_code) await page.press(digit);
  await page.press("Enter");
  await wait_for_screen(page, practice_screen);
  assert.equal(await focused(page), "xterm-helper-textarea");
  await answer_two(page, async (text) => {
    for (const key of text) await page.press(key);
  });
  // A set broken off: its end, and the same mode again from the end screen.
  await page.press("Control+D");
  assert.equal(await exit_status(page), 0);
  await page.press("Tab");
  assert.equal(await focused(page), "again");
  await page.press("Enter");
  await wait_for_screen(page, practice_screen);
  assert.deepEqual(errors, []);
  await context.close();
});

test("a code that the program does not take is refused by the program, with its status; an " +
  "empty field gives a set at random, with its code shown", async () => {
  const { page, context, errors } = await open_page(browser);
  await page.evaluate((field) => {
    document.querySelector(field).value = " 12a ";
  }, code_field);
  await click(page, practice_button);
  await wait_for_screen(page, "kode soal tidak valid (0 sampai 9999): '--latihan=12a'");
  assert.equal(await exit_status(page), 2);
  await page.evaluate((field) => {
    document.querySelector(field).value = "";
  }, code_field);
  await click(page, practice_button);
  await wait_for_screen(page, practice_screen);
  await type_in(page, `${choices.join("\r")}\r`);
  await wait_for_screen(page, "Soal 1 dari 5: ubah ");
  assert.match(await screen(page), /^Kode soal: \d{4}$/m);
  assert.deepEqual(errors, []);
  await context.close();
});
