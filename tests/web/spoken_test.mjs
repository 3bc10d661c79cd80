// What screen readers are given to say of the program's output, in Node: results and practice
// questions in the bases that speech would read as decimal numbers, digit by digit; all else as it
// is shown.

import assert from "node:assert/strict";
import { test } from "node:test";

import { SpokenOutput, asked_after, spoken_columns, spoken_row } from "../../web/spoken.js";

test("a binary, octal or hexadecimal result or question, and a set's code, are said digit by " +
  "digit, any other row as shown", () => {
  const rows = [
    ["Hasil biner        : 11111111", "Hasil biner        : 1 1 1 1 1 1 1 1"],
    ["Hasil oktal        : 377", "Hasil oktal        : 3 7 7"],
    ["Hasil heksadesimal : FF", "Hasil heksadesimal : F F"],
    ["Hasil biner        : 0", "Hasil biner        : 0"],
    ["Hasil desimal      : 255", "Hasil desimal      : 255"],
    ["Masukkan bilangan biner        : 1010", "Masukkan bilangan biner        : 1010"],
    // A row that wraps a result's line is no result row of its own.
    ["1111", "1111"],
    // The practice: a question's number in its base, on the question's row or wrapped to the
    // next, decimal as a number; a set's code, with its zeros in front.
    ["Soal 1 dari 5: ubah 11100110 (biner) ke oktal",
      "Soal 1 dari 5: ubah 1 1 1 0 0 1 1 0 (biner) ke oktal"],
    ["Soal 2 dari 10: ubah F4 (heksadesimal)", "Soal 2 dari 10: ubah F 4 (heksadesimal)"],
    ["Soal 3 dari 5: ubah 377 (oktal) ke biner", "Soal 3 dari 5: ubah 3 7 7 (oktal) ke biner"],
    ["1101 (biner)", "1 1 0 1 (biner)"],
    ["Soal 4 dari 5: ubah 173 (desimal) ke biner", "Soal 4 dari 5: ubah 173 (desimal) ke biner"],
    ["Kode soal: 0042", "Kode soal: 0 0 4 2"],
    ["Nilai: 8 dari 10 benar", "Nilai: 8 dari 10 benar"],
  ];
  for (const [shown, said] of rows) assert.equal(spoken_row(shown), said, shown);
});

test("a practice verdict's answer is said in the base that the question above it asked for, " +
  "which the question's line, or the row that it wraps to, names at its end", () => {
  const asked = (rows) => rows.reduce((base, row) => asked_after(row, base), undefined);
  assert.equal(asked(["Soal 1 dari 5: ubah 230 (desimal) ke biner"]), "biner");
  assert.equal(asked(["Soal 3 dari 5: ubah 11110100 (biner)", "ke heksadesimal",
    "Jawaban : F5", "Belum tepat."]), "heksadesimal");
  assert.equal(asked(["A = Desimal ke Biner, Oktal, Heksadesimal", "Langkah biner ke desimal:"]),
    undefined);
  const verdicts = [
    ["Benar! 346", "oktal", "Benar! 3 4 6"],
    ["Jawaban : Benar! 11100110", "biner", "Jawaban : Benar! 1 1 1 0 0 1 1 0"],
    ["Yang benar: F4", "heksadesimal", "Yang benar: F 4"],
    ["Yang benar: 23", "desimal", "Yang benar: 23"],
    ["Yang benar: 23", undefined, "Yang benar: 23"],
  ];
  for (const [shown, base, said] of verdicts) assert.equal(spoken_row(shown, base), said, shown);
});

/// Resolves once the microtasks queued so far have run.
const microtasks_run = () => new Promise((resolve) => setTimeout(resolve));

test("output until the program waits is said as one, without control sequences", async () => {
  const region = { textContent: "" };
  const spoken = new SpokenOutput(region, "terlalu banyak");
  // A character of UTF-8 split between two writes is said whole.
  const bytes =
    new TextEncoder().encode("\x1b[H\x1b[2JProgram \u00e9\r\nHasil oktal        : 17\r\n");
  spoken.add(bytes.subarray(0, 16));
  spoken.add(bytes.subarray(16));
  assert.equal(region.textContent, "", "said before the program waits");
  spoken.add("\x07Ingin");
  await microtasks_run();
  assert.equal(region.textContent, "Program \u00e9\nHasil oktal        : 1 7\nIngin");
  spoken.add(" lagi");
  await microtasks_run();
  assert.equal(region.textContent, "Program \u00e9\nHasil oktal        : 1 7\nIngin lagi");
  spoken.say("Tekan Tab");
  assert.equal(region.textContent, "Tekan Tab");
  spoken.forget();
  assert.equal(region.textContent, "");
});

test("a verdict said after its question, in a write of its own and after a forget, is said in " +
  "the question's base", async () => {
  const region = { textContent: "" };
  const spoken = new SpokenOutput(region, "terlalu banyak");
  spoken.add("Soal 3 dari 5: ubah 11110100 (biner)\nke heksadesimal\nJawaban : ");
  await microtasks_run();
  spoken.forget();
  spoken.add("\n");
  spoken.add("Belum tepat.\nYang benar: F4\n");
  await microtasks_run();
  assert.equal(region.textContent, "\nBelum tepat.\nYang benar: F 4\n");
});

test("past its most lines between two forgets, the rest is said as too much, once", async () => {
  const region = { textContent: "" };
  const spoken = new SpokenOutput(region, "terlalu banyak", 3);
  spoken.add("1\n2\n3\n4\n5\n");
  await microtasks_run();
  spoken.add("6\n");
  await microtasks_run();
  assert.equal(region.textContent, "1\n2\n3\nterlalu banyak");
  spoken.forget();
  spoken.add("7\n");
  await microtasks_run();
  assert.equal(region.textContent, "7\n");
});

test("a space between two digits stands for the column of the digit after it", () => {
  const label = "Hasil oktal        : ";
  const row = `${label}377`;
  // xterm.js's list goes one past the row's last character.
  const columns = [...Array(row.length + 1).keys()];
  const spoken = spoken_columns(row, columns);
  const n = label.length;
  assert.deepEqual(spoken.slice(n), [n, n + 1, n + 1, n + 2, n + 2, n + 3]);
  assert.deepEqual(spoken_columns("Hasil desimal      : 255", columns), columns);
  // A number inside its row: the columns after it are those of the row's rest.
  const question = "Soal 1 dari 5: ubah 101 (biner) ke oktal";
  const at = question.indexOf("101");
  const question_columns = [...Array(question.length + 1).keys()];
  assert.deepEqual(spoken_columns(question, question_columns),
    [...question_columns.slice(0, at), at, at + 1, at + 1, at + 2, at + 2,
      ...question_columns.slice(at + 3)]);
});
