// What screen readers are given to say of the program's output, in Node: results in the bases
// that speech would read as decimal numbers, digit by digit; all else as it is shown.

import assert from "node:assert/strict";
import { test } from "node:test";

import { spoken_columns, spoken_output, spoken_row } from "../../web/spoken.js";

test("a binary, octal or hexadecimal result is said digit by digit, any other row as shown", () => {
  const rows = [
    ["Hasil biner        : 11111111", "Hasil biner        : 1 1 1 1 1 1 1 1"],
    ["Hasil oktal        : 377", "Hasil oktal        : 3 7 7"],
    ["Hasil heksadesimal : FF", "Hasil heksadesimal : F F"],
    ["Hasil biner        : 0", "Hasil biner        : 0"],
    ["Hasil desimal      : 255", "Hasil desimal      : 255"],
    ["Masukkan bilangan biner        : 1010", "Masukkan bilangan biner        : 1010"],
    // A row that wraps a result's line is no result row of its own.
    ["1111", "1111"],
  ];
  for (const [shown, said] of rows) assert.equal(spoken_row(shown), said, shown);
});

test("the output is said without its control sequences and carriage returns, line by line", () => {
  assert.equal(spoken_output("\x1b[H\x1b[2JProgram\r\nHasil oktal        : 17\r\n\x07Ingin"),
    "Program\nHasil oktal        : 1 7\nIngin");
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
