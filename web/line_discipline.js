// What a terminal's line discipline does for a program that reads whole lines, as a console's
// does in canonical mode: it echoes what is typed, edits the line until Enter, and only then
// hands the line to the program. Typed-ahead lines and pasted ones queue up in order.
//
// The screen must always show exactly the line that Enter will send, also where the line wraps
// onto more rows than one. Erasing writes "\b \b" for each cell that the erased characters
// took; the terminal has to take a Backspace at the start of a wrapped row back to the end of
// the row above, as tmux does and xterm.js does in its reverse-wraparound mode (DECSET 45).

const encoder = new TextEncoder();
/// What Ctrl-W takes for a word: letters, digits (with their marks) and the underscore.
const word_character = /^[\p{L}\p{N}\p{M}_]$/u;

/// How a character of the line is echoed: control characters as ^X, as a terminal echoes them.
function echo_of(character) {
  const code = character.codePointAt(0);
  if (code < 0x20) return "^" + String.fromCharCode(code + 0x40);
  if (code === 0x7f) return "^?";
  return character;
}

/// The length of the escape sequence at `data[start]` (ESC): a CSI sequence up to its final
/// byte, an SS3 sequence and its one letter, or ESC and one character (Alt and a key).
function escape_length(data, start) {
  const kind = data[start + 1];
  if (kind === "[") {
    let end = start + 2;
    while (end < data.length && !/[\x40-\x7e]/.test(data[end])) ++end;
    return end + 1 - start;
  }
  if (kind === "O") return 3;
  return kind === undefined ? 1 : 2;
}

export class LineDiscipline {
  /// `echo(text)` writes to the screen; `send(bytes)` gives the program input, as UTF-8;
  /// `end()` ends its input; `interrupt()` stops it, as Ctrl-C does. `cells(text)` is how many
  /// cells of the screen the terminal gives `text`: one for each code point unless told.
  constructor({ echo, send, end, interrupt, cells = (text) => [...text].length }) {
    this.echo = echo;
    this.send = send;
    this.end = end;
    this.interrupt = interrupt;
    this.cells = cells;
    this.line = [];  // the characters (code points) of the line being typed, not yet sent
  }

  /// Takes what the terminal sends for the keys pressed, a paste or a keyboard's composed text.
  receive(data) {
    for (let i = 0; i < data.length; ) {
      if (data[i] === "\x1b") {
        // Arrows, function keys and the like: the line is edited with Backspace, Ctrl-W and Ctrl-U
        // only.
        i += escape_length(data, i);
        continue;
      }
      const character = String.fromCodePoint(data.codePointAt(i));
      i += character.length;
      this.take(character);
    }
  }

  take(character) {
    switch (character) {
      case "\r":
      case "\n":
        this.echo("\r\n");
        this.pass_line("\n");
        break;
      case "\x7f":  // Backspace
      case "\b":
        this.erase(1);
        break;
      case "\x15":  // Ctrl-U
        this.erase(this.line.length);
        break;
      case "\x17":  // Ctrl-W
        this.erase(this.word_length());
        break;
      case "\x04":  // Ctrl-D: the line as it is, and at the start of a line the end of input
        if (this.line.length === 0) this.end();
        else this.pass_line("");
        break;
      case "\x03":  // Ctrl-C
        this.echo("^C\r\n");
        this.line = [];
        this.interrupt();
        break;
      default:
        this.line.push(character);
        this.echo(echo_of(character));
    }
  }

  /// Sends the line typed so far with `ending` after it, and starts a new one.
  pass_line(ending) {
    this.send(encoder.encode(this.line.join("") + ending));
    this.line = [];
  }

  /// How many characters Ctrl-W erases at the end of the line: what is not a word back to the
  /// last word, and that word, as Linux's console erases a word.
  word_length() {
    let start = this.line.length;
    while (start > 0 && !word_character.test(this.line[start - 1])) --start;
    while (start > 0 && word_character.test(this.line[start - 1])) --start;
    return this.line.length - start;
  }

  /// Removes the last `count` characters of the line, from the line and from the screen.
  erase(count) {
    if (count === 0) return;
    const removed = this.line.splice(this.line.length - count, count);
    const width = this.cells(removed.map(echo_of).join(""));
    if (width > 0) {
      this.echo("\b \b".repeat(width));
      return;
    }
    // A mark of no width of its own (an accent, a variation selector) is drawn in the cell of
    // the character before it: that character is drawn again without it.
    let base = this.line.length - 1;
    while (base >= 0 && this.cells(echo_of(this.line[base])) === 0) --base;
    if (base < 0) return;
    const redrawn = this.line.slice(base).map(echo_of).join("");
    this.echo("\b".repeat(this.cells(echo_of(this.line[base]))) + redrawn);
  }
}
