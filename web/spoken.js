// What screen readers are given to say for the program's output. The screen shows the output as it
// is; speech reads a row of digits as a decimal number (Indonesian speech says 1010 as "seribu
// sepuluh"), so a binary, octal or hexadecimal result is given to it digit by digit, "1 0 1 0".
// A decimal result stays a number, which is how it is read.

/// A result line whose digits are said one by one: its label (with the colon and the space after
/// it) and its digits.
const result_by_digits = /^(Hasil (?:biner|oktal|heksadesimal) *: )([0-9A-F]+)$/;

/// A terminal's control sequence (CSI), or any other character of escape, which speech has no
/// word for.
const control_sequence = /\x1b\[[0-?]*[ -/]*[@-~]|[\x00-\x09\x0b-\x1f\x7f]/g;

/// `row`, a row of the screen as shown, as it is to be said: a binary, octal or hexadecimal result
/// with a space between its digits; any other row as it is.
export function spoken_row(row) {
  const found = result_by_digits.exec(row);
  return found === null ? row : found[1] + [...found[2]].join(" ");
}

/// `output`, text that the program wrote, as it is to be said: without its control sequences and
/// carriage returns, each line as spoken_row says it.
export function spoken_output(output) {
  return output.replace(control_sequence, "").split("\n").map(spoken_row).join("\n");
}

/// The columns of the terminal for each character of `spoken_row(row)`, given `columns`, those of
/// each character of `row` (xterm.js's own list, which may go on past the row's last character):
/// a space put between two digits stands for the column of the digit after it.
export function spoken_columns(row, columns) {
  const found = result_by_digits.exec(row);
  if (found === null) return columns;
  const spoken = columns.slice(0, found[1].length);
  for (let digit = found[1].length; digit < row.length; ++digit) {
    if (digit > found[1].length) spoken.push(columns[digit]);
    spoken.push(columns[digit]);
  }
  return spoken.concat(columns.slice(row.length));
}
