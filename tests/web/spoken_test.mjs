// What screen readers are given to say of the program's output, in Node: results, the working's
// numbers and practice questions and verdicts in the bases that speech would read as decimal
// numbers, digit by digit, and a practice set's code; the working's operators as words; all else
// as it is shown.

import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { test } from "node:test";

import { SpokenOutput, asked_after, spoken_columns, spoken_row } from "../../web/spoken.js";

const transcripts = new URL("../transcripts/", import.meta.url);

test("a binary, octal or hexadecimal result or question, and a set's code, are said digit by " +
  "digit, any other row as shown", () => {
  const rows = [
    ["Hasil biner        : 11111111", "Hasil biner        : 1 1 1 1 1 1 1 1"],
    ["Hasil oktal        : 377", "Hasil oktal        : 3 7 7"],
    ["Hasil heksadesimal : FF", "Hasil heksadesimal : F F"],
    ["Hasil biner        : 0", "Hasil biner        : 0"],
    ["Hasil desimal      : 255", "Hasil desimal      : 255"],
    ["Masukkan bilangan biner        : 1010", "Masukkan bilangan biner        : 1010"],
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

test("the working's numbers that are not decimal are said digit by digit, its operators as words",
  () => {
    const rows = [
      ["250 : 2 = 125 sisa 0", "250 dibagi 2 sama dengan 125 sisa 0"],
      ["250 : 16 = 15 sisa 10 (A)", "250 dibagi 16 sama dengan 15 sisa 10 (A)"],
      ["Jadi 250(10) = 11111010(2)", "Jadi 250 basis 10 sama dengan 1 1 1 1 1 0 1 0 basis 2"],
      ["Jadi 1111111(2)", "Jadi 1 1 1 1 1 1 1 basis 2"],
      ["= 177(8)", "sama dengan 1 7 7 basis 8"],
      ["Jadi 7FFFFFFF(16) = 2147483647(10)",
        "Jadi 7 F F F F F F F basis 16 sama dengan 2147483647 basis 10"],
      // The number that a sum of powers starts from, and a row that goes on from a line of digits
      // too long for the screen.
      ["1010", "1 0 1 0"],
      ["FF", "F F"],
      ["= 1x2^3 + 0x2^2", "sama dengan 1 kali 2 pangkat 3 tambah 0 kali 2 pangkat 2"],
      ["+ Fx16^1 + 15x16^0", "tambah F kali 16 pangkat 1 tambah 15 kali 16 pangkat 0"],
      ["= 8 + 0 + 2 + 0", "sama dengan 8 tambah 0 tambah 2 tambah 0"],
      ["= 255", "sama dengan 255"],
      // Groups of bits, and the digit of each under or over it: a pause between two.
      ["001 111 111", "0 0 1, 1 1 1, 1 1 1"],
      ["  3   7   7", "  3, 7, 7"],
      ["   1    F", "   1, F"],
      ["Ditambah 2 nol di depan; nilainya tetap.", "Ditambah 2 nol di depan; nilainya tetap."],
      ["=========================================", "========================================="],
      ["Masukkan pilihan : A", "Masukkan pilihan : A"],
      // A menu's choices are no sums, in the practice's menus too.
      ["1 = 10 soal", "1 = 10 soal"],
      ["3 = sampai 2147483647 (31 bit)", "3 = sampai 2147483647 (31 bit)"],
    ];
    for (const [shown, said] of rows) assert.equal(spoken_row(shown), said, shown);
  });

test("a practice answer and its verdict are said in the base that the question above it asked " +
  "for, which the question's line, or the row that it wraps to, names at its end", () => {
  const asked = (rows) => rows.reduce((base, row) => asked_after(row, base), undefined);
  assert.equal(asked(["Soal 1 dari 5: ubah 230 (desimal) ke biner"]), "biner");
  assert.equal(asked(["Soal 3 dari 5: ubah 11110100 (biner)", "ke heksadesimal",
    "Jawaban : F5", "Belum tepat."]), "heksadesimal");
  assert.equal(asked(["A = Desimal ke Biner, Oktal, Heksadesimal", "Langkah biner ke desimal:"]),
    undefined);
  const verdicts = [
    ["Benar! 346", "oktal", "Benar! 3 4 6"],
    ["Jawaban : Benar! 11100110", "biner", "Jawaban : Benar! 1 1 1 0 0 1 1 0"],
    // The student's own answer, as the terminal echoes it.
    ["Jawaban : 0320", "oktal", "Jawaban : 0 3 2 0"],
    ["Jawaban : f4", "heksadesimal", "Jawaban : f 4"],
    ["Jawaban : 250", "desimal", "Jawaban : 250"],
    ["Yang benar: F4", "heksadesimal", "Yang benar: F 4"],
    ["Yang benar: 23", "desimal", "Yang benar: 23"],
    ["Yang benar: 23", undefined, "Yang benar: 23"],
    // The working's rows keep their own rules after a question.
    ["Jadi 10111(2) = 23(10)", "biner", "Jadi 1 0 1 1 1 basis 2 sama dengan 23 basis 10"],
    ["1111 0100", "heksadesimal", "1 1 1 1, 0 1 0 0"],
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

test("past its most lines between two forgets, the rest is said as too much, once, and the " +
  "prompt that waits after it", async () => {
  const region = { textContent: "" };
  const spoken = new SpokenOutput(region, "terlalu banyak", 3);
  spoken.add("1\n2\n3\n4\n5\n");
  await microtasks_run();
  spoken.add("6\n");
  await microtasks_run();
  assert.equal(region.textContent, "1\n2\n3\nterlalu banyak");
  spoken.add("7\n8\nIngin coba lagi (Y/N) ? ");
  await microtasks_run();
  assert.equal(region.textContent, "1\n2\n3\nterlalu banyak\nIngin coba lagi (Y/N) ? ");
  spoken.forget();
  spoken.add("7\n");
  await microtasks_run();
  assert.equal(region.textContent, "7\n");
  spoken.forget();
  spoken.add("1\n2\n3\n4\nMasukkan pilihan : ");
  await microtasks_run();
  assert.equal(region.textContent, "1\n2\n3\nterlalu banyak\nMasukkan pilihan : ");
  // A question in the lines not said still sets the base of the verdict after it.
  spoken.forget();
  spoken.add("1\n2\n3\n4\n");
  await microtasks_run();
  spoken.add("Soal 2 dari 5: ubah 250 (desimal) ke oktal\nJawaban : ");
  await microtasks_run();
  spoken.forget();
  spoken.add("\nBenar! 372\n");
  await microtasks_run();
  assert.equal(region.textContent, "\nBenar! 3 7 2\n");
});

/// A prompt at which the program waits for a key.
const prompt = new RegExp(`(?<=${["Masukkan pilihan : ", "Masukkan bilangan \\w+ *: ",
  "Ingin coba lagi \\(Y\\/N\\) \\? ", "Masukkan ukuran : ", "Masukkan banyak soal : ",
  "Jawaban : "].join("|")})`);

/// All that `output`, a session's transcript, has said, its answer to each key in turn in one
/// region, forgotten at each key as on the page.
async function said_of(output) {
  const region = { textContent: "" };
  const spoken = new SpokenOutput(region, "terlalu banyak");
  let said = "";
  for (const answer of output.split(prompt)) {
    spoken.forget();
    spoken.add(answer);
    await microtasks_run();
    said += region.textContent;
  }
  return said;
}

test("every answer of the sessions with the working is said whole, in order, and then the prompt",
  async () => {
    const region = { textContent: "" };
    const spoken = new SpokenOutput(region, "terlalu banyak");
    let said = "";
    for (const name of readdirSync(transcripts).filter((file) => /^langkah_.*\.txt$/.test(file))) {
      const output = readFileSync(new URL(name, transcripts), "utf8");
      // Each key pressed at a prompt forgets what was said before it, as on the page.
      for (const answer of output.split(prompt)) {
        spoken.forget();
        spoken.add(answer);
        await microtasks_run();
        const lines = answer.split("\n");
        assert.equal(region.textContent, lines.map((line) => spoken_row(line)).join("\n"),
          `${name}: ${answer}`);
        said += `${region.textContent}\n`;
      }
    }
    assert.match(said, /\nLangkah desimal ke biner:\n250 dibagi 2 sama dengan 125 sisa 0\n[^]*\n/);
    assert.match(said, /\nJadi 250 basis 10 sama dengan 1 1 1 1 1 0 1 0 basis 2\n[^]*\n/);
    assert.match(said, /\nHasil biner {8}: 1 1 1 1 1 0 1 0\n[^]*\nLangkah desimal ke biner:\n/);
    // No operator that speech drops, and no mark of base, is left to it (but in the menu's words).
    for (const line of said.split("\n")) {
      if (/^=+$|^[A-D] = /.test(line)) continue;
      assert.doesNotMatch(line, /(^| )[=+]( |$)|\^|[0-9A-F]x[0-9]|\((2|8|10|16)\)/, line);
    }
  });

test("a practice set is said whole, each question's number, its code and each verdict's answer " +
  "digit by digit where their base is not decimal, and no menu's choice as a sum", async () => {
  const spaced = (digits) => [...digits].join(" ");
  for (const name of readdirSync(transcripts).filter((file) => /^latihan_.*\.txt$/.test(file))) {
    const shown = readFileSync(new URL(name, transcripts), "utf8").split("\n");
    const said = (await said_of(shown.join("\n"))).split("\n");
    assert.equal(said.length, shown.length, name);
    let target;
    shown.forEach((row, i) => {
      const question = /^(.*)\b([0-9A-F]+) \((biner|oktal|desimal|heksadesimal)\)(.*)$/.exec(row);
      const verdict = /^((?:Jawaban : )?Benar! |Yang benar: )([0-9A-F]+)$/.exec(row);
      const code = /^(Kode soal: )([0-9]{4})$/.exec(row);
      let expected = row;
      if (question !== null && question[3] !== "desimal") {
        expected = question[1] + spaced(question[2]) + ` (${question[3]})` + question[4];
      } else if (verdict !== null && target !== "desimal") {
        expected = verdict[1] + spaced(verdict[2]);
      } else if (code !== null) {
        expected = code[1] + spaced(code[2]);
      }
      if (question !== null || verdict !== null || code !== null || /^\S = /.test(row)) {
        assert.equal(said[i], expected, `${name}: ${row}`);
      }
      target = / ke (\w+)$/.exec(` ${row}`)?.[1] ?? target;
    });
    // The working after a wrong answer, as in the converter.
    for (const line of said) {
      if (/^=+$|^\S = /.test(line)) continue;
      assert.doesNotMatch(line, /(^| )[=+]( |$)|\^|[0-9A-F]x[0-9]|\((2|8|10|16)\)/, line);
    }
  }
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
  // A verdict's answer, in the base that its question asked for.
  const verdict = "Benar! F4";
  const verdict_columns = [...Array(verdict.length + 1).keys()];
  assert.deepEqual(spoken_columns(verdict, verdict_columns, "heksadesimal"),
    [0, 1, 2, 3, 4, 5, 6, 7, 8, 8, 9]);
  assert.deepEqual(spoken_columns(verdict, verdict_columns, "desimal"), verdict_columns);
});
