// The page's line discipline alone, in Node: what the keys typed send to the program, and what
// they show on the screen.

import assert from "node:assert/strict";
import { test } from "node:test";

import { LineDiscipline } from "../../web/line_discipline.js";

/// Cells as a terminal counts them, for these cases: two for a CJK ideograph, none for a
/// combining mark, one for anything else (a character outside the BMP too).
function cells(text) {
  const width = (c) => (/\p{Mn}/u.test(c) ? 0 : /\p{Ideo}/u.test(c) ? 2 : 1);
  return [...text].reduce((sum, c) => sum + width(c), 0);
}

/// What `input`, received in one piece, makes the line discipline do.
function discipline_given(input) {
  const done = { echo: "", sent: [], ends: 0, interrupts: 0 };
  const decoder = new TextDecoder();
  new LineDiscipline({
    echo: (text) => { done.echo += text; },
    send: (bytes) => done.sent.push(decoder.decode(bytes)),
    end: () => ++done.ends,
    interrupt: () => ++done.interrupts,
    cells,
  }).receive(input);
  return done;
}

const erased = (cells_count) => "\b \b".repeat(cells_count);

// Each case: the input, what is echoed, the lines sent, and how often input is ended or the
// program interrupted (none unless told).
const cases = [
  ["a line and its end", "A 10\r", "A 10\r\n", ["A 10\n"]],
  ["Ctrl-J ends a line as Enter does", "12\n", "12\r\n", ["12\n"]],
  ["several lines in one piece, as pasted", "A\r10\rn\r", "A\r\n10\r\nn\r\n",
    ["A\n", "10\n", "n\n"]],
  ["control characters echoed as ^X and sent", "a\x01\x1f\r", "a^A^_\r\n", ["a\x01\x1f\n"]],
  ["text beyond ASCII sent as UTF-8", "é𝟙\r", "é𝟙\r\n", ["é𝟙\n"]],
  ["Backspace", "12x\x7f3\r", `12x${erased(1)}3\r\n`, ["123\n"]],
  ["Ctrl-H erases as Backspace does", "12\b3\r", `12${erased(1)}3\r\n`, ["13\n"]],
  ["Backspace at the start of the line leaves the prompt alone", "\x7f\x7fA\r", "A\r\n", ["A\n"]],
  ["an erased ^A takes its two cells", "1\x01\x7f\r", `1^A${erased(2)}\r\n`, ["1\n"]],
  ["an erased character outside the BMP takes its one cell and all its bytes", "7😀\x7f\r",
    `7😀${erased(1)}\r\n`, ["7\n"]],
  ["an erased wide character takes its two cells", "中\x7f\r", `中${erased(2)}\r\n`, ["\n"]],
  ["an erased accent redraws the letter it was on", "ae\u0301\x7f\r", "ae\u0301\be\r\n",
    ["ae\n"]],
  ["Ctrl-U erases the whole line", "1^中\x15FF\r", `1^中${erased(4)}FF\r\n`, ["FF\n"]],
  ["Ctrl-W erases the last word and the blanks after it", "12 3A_é \x17\x17FF\r",
    `12 3A_é ${erased(5)}${erased(3)}FF\r\n`, ["FF\n"]],
  ["Ctrl-W stops at what is not a word, and takes it with the word before it",
    "1+2\x17-\x17\x17\r", `1+2${erased(1)}-${erased(3)}\r\n`, ["\n"]],
  ["arrows, function keys and Alt with a key are ignored", "1\x1b[D\x1bOP\x1b[15~\x1ba2\r",
    "12\r\n", ["12\n"]],
  ["Ctrl-D sends the line without its end", "101\x04", "101", ["101"]],
  ["Ctrl-D at the start of a line ends the input", "1\r\x04", "1\r\n", ["1\n"], { ends: 1 }],
  ["Ctrl-C drops the line, and the cursor goes to the next row", "12\x03", "12^C\r\n", [],
    { interrupts: 1 }],
];

for (const [name, input, echo, sent, { ends = 0, interrupts = 0 } = {}] of cases) {
  test(name, () => {
    assert.deepEqual(discipline_given(input), { echo, sent, ends, interrupts });
  });
}
