// What screen readers are given to say of the program's output, in Node: results and the working's
// numbers in the bases that speech would read as decimal numbers, digit by digit; the working's
// operators as words; all else as it is shown.

import assert from "node:assert/strict";
import { readFileSync, readdirSync } from "node:fs";
import { test } from "node:test";

import { SpokenOutput, spoken_columns, spoken_row } from "../../web/spoken.js";

const transcripts = new URL("../transcripts/", import.meta.url);

test("a binary, octal or hexadecimal result is said digit by digit, any other row as shown", () => {
  const rows = [
    ["Hasil biner        : 11111111", "Hasil biner        : 1 1 1 1 1 1 1 1"],
    ["Hasil oktal        : 377", "Hasil oktal        : 3 7 7"],
    ["Hasil heksadesimal : FF", "Hasil heksadesimal : F F"],
    ["Hasil biner        : 0", "Hasil biner        : 0"],
    ["Hasil desimal      : 255", "Hasil desimal      : 255"],
    ["Masukkan bilangan biner        : 1010", "Masukkan bilangan biner        : 1010"],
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
    ];
    for (const [shown, said] of rows) assert.equal(spoken_row(shown), said, shown);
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
});

/// A prompt at which the program waits for a key.
const prompt = /(?<=Masukkan pilihan : |Masukkan bilangan \w+ *: |Ingin coba lagi \(Y\/N\) \? )/;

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
        assert.equal(region.textContent, lines.map(spoken_row).join("\n"), `${name}: ${answer}`);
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

test("a space between two digits stands for the column of the digit after it", () => {
  const label = "Hasil oktal        : ";
  const row = `${label}377`;
  // xterm.js's list goes one past the row's last character.
  const columns = [...Array(row.length + 1).keys()];
  const spoken = spoken_columns(row, columns);
  const n = label.length;
  assert.deepEqual(spoken.slice(n), [n, n + 1, n + 1, n + 2, n + 2, n + 3]);
  assert.deepEqual(spoken_columns("Hasil desimal      : 255", columns), columns);
});
