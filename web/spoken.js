// What screen readers are given to say for the program's output. The screen shows the output as it
// is; speech reads a row of digits as a decimal number (Indonesian speech says 1010 as "seribu
// sepuluh"), so a binary, octal or hexadecimal number is given to it digit by digit, "1 0 1 0".
// A decimal number stays a number, which is how it is read.

/// The rows with a number that is said digit by digit, each with the number as its first group:
/// a binary, octal or hexadecimal result after its label (with the colon and the space after
/// it); a practice question's number, before the name of its base, where that is not decimal (a
/// question's line may wrap before the number); and a practice set's code, which is typed and
/// compared digit by digit, and whose zeros in front a number would lose.
const said_by_digits = [
  /^Hasil (?:biner|oktal|heksadesimal) *: ([0-9A-F]+)$/d,
  /(?:^|: ubah )([0-9A-F]+) \((?:biner|oktal|heksadesimal)\)/d,
  /^Kode soal: ([0-9]+)$/d,
];
/// A practice verdict's answer (after the prompt, where no echo ended its line), which is in the
/// base that the question before it asked for, and which its row does not name.
const verdict_answer = /^(?:(?:Jawaban : )?Benar!|Yang benar:) ([0-9A-F]+)$/d;
/// The base that a practice question asks for, named at the end of its line, or of the row that
/// the line wraps to.
const question_target = /(?:^|\s)ke (biner|oktal|heksadesimal|desimal)$/;

/// The base that the rows up to `row` have asked a practice answer in: the one that `row` names
/// where it ends a question, or else `asked`, that of the rows before it.
export function asked_after(row, asked) {
  return question_target.exec(row)?.[1] ?? asked;
}

/// A terminal's control sequence (CSI), or any other character of escape, which speech has no
/// word for.
const control_sequence = /\x1b\[[0-?]*[ -/]*[@-~]|[\x00-\x09\x0b-\x1f\x7f]/g;

/// Where in `row` its number said digit by digit begins and ends, or null where it has none;
/// `asked` is the base that the rows before it asked a practice answer in (see asked_after).
function digits_of(row, asked) {
  for (const rule of said_by_digits) {
    const found = rule.exec(row);
    if (found !== null) return found.indices[1];
  }
  const verdict = asked === undefined || asked === "desimal" ? null : verdict_answer.exec(row);
  return verdict === null ? null : verdict.indices[1];
}

/// `row`, a row of the screen as shown, as it is to be said after rows that asked a practice
/// answer in the base `asked` (none unless told): with a space between the digits of its number
/// that is said digit by digit; any other row as it is.
export function spoken_row(row, asked = undefined) {
  const digits = digits_of(row, asked);
  if (digits === null) return row;
  const [start, end] = digits;
  return row.slice(0, start) + [...row.slice(start, end)].join(" ") + row.slice(end);
}

/// The lines of `output`, text that the program wrote after lines that asked a practice answer in
/// the base `asked`, as they are to be said: without its control sequences and carriage returns,
/// each line as spoken_row says it; and the base that they leave asked.
function spoken_output(output, asked) {
  const lines = [];
  for (const line of output.replace(control_sequence, "").split("\n")) {
    lines.push(spoken_row(line, asked));
    asked = asked_after(line, asked);
  }
  return { lines, asked };
}

/// The columns of the terminal for each character of `spoken_row(row, asked)`, given `columns`,
/// those of each character of `row` (xterm.js's own list, which may go on past the row's last
/// character): a space put between two digits stands for the column of the digit after it.
export function spoken_columns(row, columns, asked = undefined) {
  const digits = digits_of(row, asked);
  if (digits === null) return columns;
  const [start, end] = digits;
  const spoken = columns.slice(0, start);
  for (let digit = start; digit < end; ++digit) {
    if (digit > start) spoken.push(columns[digit]);
    spoken.push(columns[digit]);
  }
  return spoken.concat(columns.slice(end));
}

/// The page's live region for what the program writes: screen readers say what is added to it.
/// All that the program writes before it waits for input again is said as one: the program runs
/// until it waits, so that a microtask comes after its last write. The region is one text, which
/// grows: Orca says what is added to it as one, but reads elements added one by one in any
/// order. Its line ends are white space to screen readers (the region's text is not
/// preformatted): Orca reads a preformatted text that grows again from offsets that its line
/// ends have moved.
export class SpokenOutput {
  /// `region`: the live region (only its textContent is used); past `most_lines` lines between
  /// two forgets (a paste of many lines), `too_much` is said in place of the rest, and nothing
  /// more until the next forget.
  constructor(region, too_much, most_lines = 20) {
    this.region = region;
    this.too_much = too_much;
    this.most_lines = most_lines;
    // The program writes UTF-8, in pieces that may end inside a character.
    this.decoder = new TextDecoder();
    this.unspoken = "";  // the output added and not yet in the region
    this.lines = 0;  // the lines put in the region since the last forget
    this.asked = undefined;  // the base of the practice question last said, if any
  }

  /// Adds `data` (the program's bytes, or a string), to be said as spoken_output says it.
  add(data) {
    const text = typeof data === "string" ? data : this.decoder.decode(data, { stream: true });
    if (this.lines > this.most_lines) return;
    if (this.unspoken === "") queueMicrotask(() => this.speak());
    this.unspoken += text;
  }

  speak() {
    const { lines, asked } = spoken_output(this.unspoken, this.asked);
    this.asked = asked;
    this.unspoken = "";
    const room = this.most_lines - this.lines;
    this.lines += lines.length - 1;
    this.region.textContent += lines.length - 1 > room
      ? lines.slice(0, room).join("\n") + "\n" + this.too_much
      : lines.join("\n");
  }

  /// Empties the region, before a key is said or a new session starts, so that it holds only
  /// what is new.
  forget() {
    this.region.textContent = "";
    this.unspoken = "";
    this.lines = 0;
  }

  /// Says `text` alone, in place of all that came before.
  say(text) {
    this.forget();
    this.region.textContent = text;
  }
}
