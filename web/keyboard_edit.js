// What a keyboard's edit of the terminal's text area types: the keys that the line discipline is
// given so that the line it will send is what the text area holds for the line being typed.
//
// A phone's keyboard edits the text area where its caret or selection is (a character inserted in
// the middle, a selection typed over or cut, a word corrected), and the line discipline erases only
// at the end of the line, as a console does: an edit becomes Backspaces back to the first character
// that it changed, and the rest of the text area typed again. The text area holds the end of the
// line, or all of it: xterm.js empties it after a paste and when the focus leaves and comes back,
// and the page keeps in it no more than the line being typed.

/// The key that each kind of edit stands for where it changes nothing in the text area: a line
/// break is Enter; a character, a word or a line erased backward is Backspace, Ctrl-W or Ctrl-U,
/// which erase what the line discipline calls so. A keyboard erases backward in an empty text area
/// (the line typed before a paste or before the focus came back) with no change to show for it.
const keys_of_edits = {
  insertLineBreak: "\r",
  insertParagraph: "\r",
  deleteContentBackward: "\x7f",
  deleteWordBackward: "\x17",
  deleteSoftLineBackward: "\x15",
  deleteHardLineBackward: "\x15",
};

/// `text` as a terminal's keys send it: a line end is Enter (as xterm.js sends a paste).
export function as_typed(text) {
  return text.replace(/\r?\n/g, "\r");
}

/// The keys that make the text area's text `after` of `before`: Backspace for every character
/// (code point) of `before` from where the two part, and then the rest of `after`.
function keys_between(before, after) {
  let same = 0;
  while (same < before.length && before[same] === after[same]) ++same;
  // Both halves of a surrogate pair go, or neither.
  if (same > 0 && /[\ud800-\udbff]/.test(before[same - 1])) --same;
  return "\x7f".repeat([...before.slice(same)].length) + as_typed(after.slice(same));
}

/// The input events that stand for a line break.
const line_breaks = new Set(["insertLineBreak", "insertParagraph"]);

/// A keyboard's edits of the text area, followed from one input event to the next: the keys that
/// each makes. The caret and the selection are not needed: where the text before and after an
/// edit first part is the first character changed, wherever the caret was (a correction replaces
/// a word before it).
export class KeyboardEdits {
  constructor() {
    this.before = "";  // the text area's text as the next edit begins
    this.breaks_ahead = 0;  // line breaks typed from the text area before their own events came
  }

  /// The text area holds `text` as an edit begins (a beforeinput), or after xterm.js changed it
  /// with no input event.
  begin(text) {
    this.before = text;
    this.breaks_ahead = 0;
  }

  /// The keys of an input event of `input_type` that left `after` in the text area. Where the
  /// text changed, the keys make the line end as the text area does; where it did not, the edit's
  /// own key (an erasing's, a line break's Enter), or none: a selection typed over with its own
  /// text changes nothing. Text committed with line breaks is in the text area at its first input
  /// event; the events for its lines and breaks that follow (WebKit's insertParagraph, Chromium's
  /// insertText with no text) change nothing more, and type nothing. Unless `composing`, the text
  /// area is to be left with the line being typed alone, line_being_typed(after).
  edit(input_type, after, composing = false) {
    let keys = "";
    if (after !== this.before) {
      keys = keys_between(this.before, after);
      this.breaks_ahead += keys.split("\r").length - 1;
    } else if (line_breaks.has(input_type) && this.breaks_ahead > 0) {
      --this.breaks_ahead;
    } else {
      keys = keys_of_edits[input_type] ?? "";
    }
    this.before = composing ? after : line_being_typed(after);
    return keys;
  }
}

/// Whether an edit of `input_type` erases backward: in an empty text area it changes nothing, and
/// the browser fires no input event for it, only the beforeinput.
export function erases_backward(input_type) {
  return input_type.startsWith("delete") && input_type in keys_of_edits;
}

/// What the text area keeps of `text`: the line being typed, after its last line break, as
/// xterm.js leaves it after Enter, so that a keyboard takes back into composition only words of
/// that line and an edit's keys reach no further back than it.
export function line_being_typed(text) {
  return text.slice(text.lastIndexOf("\n") + 1);
}
