// A keyboard's edits of the terminal's text area, in Node: each edit's keys given to the line
// discipline, which must end with the line that the text area holds.

import assert from "node:assert/strict";
import { test } from "node:test";

import { KeyboardEdits, erases_backward, line_being_typed } from "../../web/keyboard_edit.js";
import { LineDiscipline } from "../../web/line_discipline.js";

/// The line that the discipline holds after `typed`, then the keys of the input events `events`:
/// each its type, the text area's text after it, and where a beforeinput came first, the text
/// area's text then.
function line_after(typed, events) {
  const discipline = new LineDiscipline({ echo: () => {}, send: () => {}, end: () => {},
    interrupt: () => {} });
  discipline.receive(typed);
  const edits = new KeyboardEdits();
  for (const { before, after, input_type } of events) {
    if (before !== undefined) edits.begin(before);
    discipline.receive(edits.edit(input_type, after));
  }
  return discipline.line.join("");
}

// Each: the student's edit after what was typed (the text area holding it, unless a paste or the
// focus coming back emptied it), as the input events that it fires give it, and the line that
// the program must then receive.
const edits = [
  ["select all, Backspace, type 9", "1234", [
    { before: "1234", after: "", input_type: "deleteContentBackward" },
    { before: "", after: "9", input_type: "insertText" }], "9"],
  ["select all, type 9", "1234", [{ before: "1234", after: "9", input_type: "insertText" }], "9"],
  ["select all, Cut, type 9", "1234", [
    { before: "1234", after: "", input_type: "deleteByCut" },
    { before: "", after: "9", input_type: "insertText" }], "9"],
  ["caret after 12, type 9", "1234",
    [{ before: "1234", after: "12934", input_type: "insertText" }], "12934"],
  ["caret after 12, Backspace", "1234",
    [{ before: "1234", after: "134", input_type: "deleteContentBackward" }], "134"],
  ["a word selected by a double tap, type 9", "12 34",
    [{ before: "12 34", after: "12 9", input_type: "insertText" }], "12 9"],
  ["autocorrect over a selected word", "1o1",
    [{ before: "1o1", after: "101 ", input_type: "insertReplacementText" }], "101 "],
  ["a selection typed over with its own text", "9",
    [{ before: "9", after: "9", input_type: "insertText" }], "9"],
  ["typed at the end", "12", [{ before: "12", after: "123", input_type: "insertText" }], "123"],
  ["a character outside the BMP replaced", "1\u{1f600}",
    [{ before: "1\u{1f600}", after: "1\u{1f601}", input_type: "insertReplacementText" }],
    "1\u{1f601}"],
  // xterm.js empties the text area after a paste and when the focus comes back.
  ["Backspace in the text area emptied by a paste", "1234",
    [{ before: "", after: "", input_type: "deleteContentBackward" }], "123"],
  ["a word erased in the text area emptied as the focus came back", "12 34",
    [{ before: "", after: "", input_type: "deleteWordBackward" }], "12 "],
  ["typed after a paste, then Backspace", "1234", [
    { before: "", after: "5", input_type: "insertText" },
    { before: "5", after: "", input_type: "deleteContentBackward" }], "1234"],
  // Text committed with line breaks is in the text area at the first input event, which the
  // page then keeps to the line after the last break; the events of the rest follow with no
  // beforeinput, as Chromium (insertText) and WebKit (insertParagraph) fire them.
  ["text with a line break committed, then typed on", "", [
    { before: "", after: "1\n2", input_type: "insertText" },
    { after: "2", input_type: "insertText" },
    { after: "2", input_type: "insertParagraph" },
    { after: "2", input_type: "insertText" },
    { before: "2", after: "23", input_type: "insertText" }], "23"],
  // A keyboard that sends an erasing as an input event alone, with no change to the text (the
  // text area as the typing before it left it).
  ["a Backspace's event alone", "12x", [
    { before: "12x", after: "12x", input_type: "deleteContentBackward" },
    { after: "12x", input_type: "insertText" }], "12"],
];

test("every edit leaves the line that the text area holds", () => {
  for (const [name, typed, events, line] of edits) {
    assert.equal(line_after(typed, events), line, name);
  }
});

test("a line break's event alone is Enter; only erasing backward types in an empty text area",
  () => {
    const edits = new KeyboardEdits();
    edits.begin("12");
    assert.equal(edits.edit("insertLineBreak", "12"), "\r");
    assert.equal(edits.before, "12");
    assert.equal(edits.edit("insertText", "12\n3"), "\r3");
    assert.equal(edits.before, "3");
    assert.deepEqual(["deleteContentBackward", "deleteWordBackward", "deleteSoftLineBackward",
      "deleteContentForward", "insertText", "insertLineBreak"].map(erases_backward),
    [true, true, true, false, false, false]);
    assert.equal(line_being_typed("12\n34"), "34");
  });
