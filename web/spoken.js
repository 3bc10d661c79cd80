// What screen readers are given to say for the program's output. The screen shows the output as it
// is; speech reads a row of digits as a decimal number (Indonesian speech says 1010 as "seribu
// sepuluh"), and speech-dispatcher drops "=", "+" and "^". So every number that is not decimal,
// in the result lines, in the working and in a practice set, is given to speech digit by digit
// ("1 0 1 0"), a group of bits as its digits and then a pause (a comma); the working's operators
// are given as words, as a class says them ("dibagi", "sama dengan", "kali", "pangkat", "tambah"),
// and its marks of base as "basis 2". A decimal number stays a number, which is how it is read;
// but a practice set's code, which is typed and compared digit by digit, is said so too.
//
// Each row is said by itself, as a screen reader re-reads any row on its own: a row is known by its
// shape alone, and a practice verdict's row by the base that the question above it asked for. The
// working's rows that are not decimal are the result of each step ("Jadi 250(10) = 11111010(2)",
// its base in brackets), the groups of bits ("0001 1111"), the digits written under or over them
// ("   1    F"), and the number that a sum of powers starts from, on a row of its own ("1010",
// "FF").

/// The rows with one number that is said digit by digit, each with the number as its first group:
/// a binary, octal or hexadecimal result after its label (with the colon and the space after
/// it); a practice question's number, before the name of its base, where that is not decimal (a
/// question's line may wrap before the number); and a practice set's code, whose zeros in front a
/// number would lose.
const said_by_digits = [
  /^Hasil (?:biner|oktal|heksadesimal) *: ([0-9A-F]+)$/d,
  /(?:^|: ubah )([0-9A-F]+) \((?:biner|oktal|heksadesimal)\)/d,
  /^Kode soal: ([0-9]+)$/d,
];
/// A practice answer, as the student typed it after the prompt (in either case), or a verdict's
/// (after the prompt, where no echo ended its line): in the base that the question before it
/// asked for, which its row does not name.
const verdict_answer = /^(?:Jawaban :(?: Benar!)?|Benar!|Yang benar:) ([0-9A-Fa-f]+)$/d;
/// The base that a practice question asks for, named at the end of its line, or of the row that
/// the line wraps to.
const question_target = /(?:^|\s)ke (biner|oktal|heksadesimal|desimal)$/;
/// Rows of the working that are not decimal, each as a whole: digits alone (a number of its own,
/// or a row that goes on from a line of digits too long for the screen); groups of bits; one digit
/// for each group, under or over it.
const bare_number = /^[0-9A-F]+$/;
const bit_groups = /^ *[01]+(?: +[01]+)+ *$/;
const group_digits = /^ *[0-9A-F](?: +[0-9A-F])+ *$/;
/// Within any other row: a number with its base in brackets, an operator before a number (and not
/// a menu's choice, "A = Desimal", "1 = 10 soal"), and a division's colon.
const in_row = new RegExp([
  /(?<number>[0-9A-F]+)\((?<base>2|8|10|16)\)/,
  /(?<=^| )(?<!^\S )(?<equals>=)(?= +[0-9A-F]+(?:x|[^a-z]|$))/,
  /(?<=^| )(?<plus>\+)(?= +[0-9A-F]+(?:x|[^a-z]|$))/,
  /(?<=[0-9A-F])(?<times>x)(?=[0-9])/,
  /(?<=[0-9])(?<power>\^)(?=[0-9])/,
  /(?<=[0-9] )(?<divided>:)(?= [0-9])/,
].map((part) => part.source).join("|"), "g");
/// The words for each operator.
const operator_words = { equals: "sama dengan", plus: "tambah", times: " kali ", power: " pangkat ",
  divided: "dibagi" };

/// A terminal's control sequence (CSI), or any other character of escape, which speech has no
/// word for.
const control_sequence = /\x1b\[[0-?]*[ -/]*[@-~]|[\x00-\x09\x0b-\x1f\x7f]/g;

/// The base that the rows up to `row` have asked a practice answer in: the one that `row` names
/// where it ends a question, or else `asked`, that of the rows before it.
export function asked_after(row, asked) {
  return question_target.exec(row)?.[1] ?? asked;
}

/// Where in `row` its one number said digit by digit begins and ends, or null where it has none;
/// `asked` is the base that the rows before it asked a practice answer in (see asked_after).
function digits_of(row, asked) {
  for (const rule of said_by_digits) {
    const found = rule.exec(row);
    if (found !== null) return found.indices[1];
  }
  const verdict = asked === undefined || asked === "desimal" ? null : verdict_answer.exec(row);
  return verdict === null ? null : verdict.indices[1];
}

/// The pieces that `row` is said in, after rows that asked a practice answer in the base `asked`:
/// each a text and the index in `row` of the character that it stands for; a piece that copies
/// characters of the row stands for each of them in turn.
function said_pieces(row, asked) {
  const pieces = [];
  const copy = (start, end) => {
    if (end > start) pieces.push({ text: row.slice(start, end), at: start, copied: true });
  };
  const word = (text, at) => pieces.push({ text, at, copied: false });
  /// The digits from `start` to `end`, one by one: the space before a digit stands for it.
  const digits = (start, end) => {
    for (let at = start; at < end; ++at) {
      if (at > start) word(" ", at);
      copy(at, at + 1);
    }
  };
  /// The row's words (runs of what is not a space) from `start` to `end`, each by `say`, with a
  /// pause between two, and the spaces at either end as they are.
  const words = (start, end, say) => {
    const found = [...row.slice(start, end).matchAll(/\S+/g)];
    copy(start, start + found[0].index);
    found.forEach((one, i) => {
      if (i > 0) word(", ", start + one.index - 1);
      say(start + one.index, start + one.index + one[0].length);
    });
    const last = found[found.length - 1];
    copy(start + last.index + last[0].length, end);
  };
  const by_digits = digits_of(row, asked);
  if (by_digits !== null) {
    const [start, end] = by_digits;
    copy(0, start);
    digits(start, end);
    copy(end, row.length);
  } else if (bare_number.test(row)) {
    digits(0, row.length);
  } else if (bit_groups.test(row)) {
    words(0, row.length, digits);
  } else if (group_digits.test(row)) {
    words(0, row.length, copy);
  } else {
    let done = 0;
    for (const found of row.matchAll(in_row)) {
      copy(done, found.index);
      const { number, base } = found.groups;
      if (number !== undefined) {
        if (base === "10") copy(found.index, found.index + number.length);
        else digits(found.index, found.index + number.length);
        word(` basis ${base}`, found.index + number.length);
      } else {
        const operator = Object.keys(operator_words).find((name) => found.groups[name]);
        word(operator_words[operator], found.index);
      }
      done = found.index + found[0].length;
    }
    copy(done, row.length);
  }
  return pieces;
}

/// `row`, a row of the screen as shown, as it is to be said after rows that asked a practice
/// answer in the base `asked` (none unless told; see said_pieces).
export function spoken_row(row, asked = undefined) {
  return said_pieces(row, asked).map((piece) => piece.text).join("");
}

/// The lines of `output`, text that the program wrote, without its control sequences and carriage
/// returns.
function output_lines(output) {
  return output.replace(control_sequence, "").split("\n");
}

/// The lines of `output`, text that the program wrote after lines that asked a practice answer in
/// the base `asked`, each as spoken_row says it; and the base that they leave asked.
function spoken_output(output, asked) {
  const lines = [];
  for (const line of output_lines(output)) {
    lines.push(spoken_row(line, asked));
    asked = asked_after(line, asked);
  }
  return { lines, asked };
}

/// The columns of the terminal for each character of `spoken_row(row, asked)`, given `columns`,
/// those of each character of `row` (xterm.js's own list, which may go on past the row's last
/// character): a character copied from the row has its own column, and a word or a space put in
/// stands for the column of the character that it says or comes before.
export function spoken_columns(row, columns, asked = undefined) {
  const spoken = [];
  for (const { text, at, copied } of said_pieces(row, asked)) {
    for (let i = 0; i < text.length; ++i) spoken.push(columns[copied ? at + i : at]);
  }
  return spoken.concat(columns.slice(row.length));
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
  /// more until the next forget but the prompt that waits: the last line, which has no line end,
  /// as the program waits. The most is far more than the longest answer to one line of input, the
  /// working of the largest number (some 70 lines), which is said whole.
  constructor(region, too_much, most_lines = 200) {
    this.region = region;
    this.too_much = too_much;
    this.most_lines = most_lines;
    // The program writes UTF-8, in pieces that may end inside a character.
    this.decoder = new TextDecoder();
    this.unspoken = "";  // the output added and not yet in the region
    this.waiting = false;  // whether speak() is queued for it
    this.lines = 0;  // the lines put in the region since the last forget
    this.asked = undefined;  // the base that the practice question last written asks for, if any
  }

  /// Adds `data` (the program's bytes, or a string), to be said as spoken_output says it.
  add(data) {
    const text = typeof data === "string" ? data : this.decoder.decode(data, { stream: true });
    if (!this.waiting) queueMicrotask(() => this.speak());
    this.waiting = true;
    this.unspoken += text;
    // Past the most, only the last line can yet be said; the questions in the lines left unsaid
    // still set the base that a verdict after them is said in.
    if (this.lines > this.most_lines) {
      const last = this.unspoken.lastIndexOf("\n") + 1;
      for (const line of output_lines(this.unspoken.slice(0, last))) {
        this.asked = asked_after(line, this.asked);
      }
      this.unspoken = this.unspoken.slice(last);
    }
  }

  speak() {
    this.waiting = false;
    const { lines, asked } = spoken_output(this.unspoken, this.asked);
    this.asked = asked;
    this.unspoken = "";
    const room = this.most_lines - this.lines;
    const over = this.lines > this.most_lines;
    this.lines += lines.length - 1;
    if (this.lines <= this.most_lines) {
      this.region.textContent += lines.join("\n");
      return;
    }
    const prompt = lines[lines.length - 1];
    let added = over ? "" : lines.slice(0, room).join("\n") + "\n" + this.too_much;
    if (prompt !== "") added += `\n${prompt}`;
    this.region.textContent += added;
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
