// The page: one terminal, and in it one session of the program at a time (web/session.js). The
// program is the C++ one, compiled to WebAssembly (tarvelimo_module, loaded before this script, on
// the WebAssembly that web/program.js compiles once); the page only connects the terminal to the
// session, starts a session again when the last has ended, in the converter or in the practice
// (the program's --latihan, with the code in the field above the terminal), and answers the
// program's one question of the page: whether to show the working, as the student's choice above
// the terminal says.

import { KeyboardEdits, as_typed, erases_backward, line_being_typed } from "./keyboard_edit.js";
import { CannotRun, compiled_program, instantiate_program } from "./program.js";
import { keys_from_rows, rows_apart_from_clicks, speak_as_shown } from "./reader_rows.js";
import { Session, interrupted_status } from "./session.js";
import { SpokenOutput } from "./spoken.js";
import { remember_choice, remembered_choice } from "./stored_choice.js";
import { console_rows, fit, fitted_width, font_family } from "./terminal_fit.js";
import { scroll_by_touch } from "./touch_scroll.js";

/// The terminal's own mode in which Backspace at the start of a wrapped row goes back to the end
/// of the row above (DECSET 45), which the line discipline's erasing needs.
const reverse_wraparound = "\x1b[?45h";

// Asked for before anything else: the hosted page's module streams in and compiles on the
// browser's other threads while the terminal is set up here.
compiled_program().catch(() => {});

const status_line = document.getElementById("status");
const again_button = document.getElementById("again");
const box = document.getElementById("terminal");
/// Whether the program shows its working after each number: asked at each one, so that a change
/// holds from the next number converted; kept for the next visit under its key.
const working_choice = document.getElementById("langkah");
const working_label = working_choice.labels[0];
const working_key = "tarvelimo.langkah";
/// The practice: the field for a teacher's code, the form whose button starts a set, and the
/// button back to the converter, shown while the page runs the practice.
const code_field = document.getElementById("kode");
const practice_form = document.getElementById("latihan");
const practice_button = document.getElementById("mulai-latihan");
const converter_button = document.getElementById("pengubah");
// What xterm.js says to screen readers, in the page's language.
Terminal.strings.promptLabel = "Masukan terminal";
Terminal.strings.tooMuchOutput =
  "Keluaran terlalu banyak untuk dibacakan; bacalah barisnya satu per satu";
/// What screen readers say of the program's output, at once, in the page's own live region:
/// xterm.js's own waits up to a second before it speaks, and is made silent (see speak_as_shown).
const spoken = new SpokenOutput(document.getElementById("spoken"), Terminal.strings.tooMuchOutput);
// Made at the size that fits, so that it measures its cells and draws its rows once.
const terminal = new Terminal({
  ...fitted_width(box),
  rows: console_rows,
  fontFamily: font_family,
  convertEol: true,  // a line end goes back to the first column, as a console's output does
  theme: { background: "#000000", foreground: "#ffffff", cursor: "#ffffff" },
});

// The state of the page, all of it: the session in progress, or the last one once it has ended;
// whether its sessions are the practice's (a session starts again as the last one ran);
// whether the text of the next input event is a phone keyboard's (see the input listener below);
// the keyboard's edits of the text area, followed (see take_input); the echo not yet written
// (see echo); whether the last press on the terminal was a finger's (see long_press_to_browser);
// and whether the next Tab leaves the terminal (see key_for_terminal).
let session = null;
let practising = false;
let phone_text = true;
const keyboard_edits = new KeyboardEdits();
let held_echo = "";
let pressed_by_touch = false;
let tab_leaves = false;

/// Echoes `text` once the script that echoes it has run, with all else that it echoes, in one
/// write: a paste echoes each of its characters, and xterm takes one long write far faster than
/// thousands of one character. Every other write to the terminal writes what is held first.
function echo(text) {
  if (held_echo === "") queueMicrotask(write_held_echo);
  held_echo += text;
  // Screen readers are given the line ends alone, so that what follows is a line of its own.
  const line_ends = text.replace(/[^\n]+/g, "");
  if (line_ends !== "") spoken.add(line_ends);
}

function write_held_echo() {
  if (held_echo === "") return;
  const text = held_echo;
  held_echo = "";
  terminal.write(text);
}

/// Writes the program's output, after the echo that came before it, and has it said. The echo of
/// what is typed is not said: screen readers say each key as it is pressed.
function write(data) {
  write_held_echo();
  terminal.write(data);
  spoken.add(data);
}

/// How many cells of the screen xterm.js gives `text`, by its own count (which its fit addon
/// reaches the same way; the version is pinned by package-lock.json).
function cells(text) {
  return terminal._core.unicodeService.getStringCellWidth(text);
}

/// Shows `text` on the status line; the bar below the terminal may have grown or shrunk.
function show_status(text) {
  status_line.textContent = text;
  fit(terminal, box);
}

/// Starts a fresh session on a clear screen, as a new console window would: a new instance of
/// the module, with nothing carried over from the last session but `typed_ahead`, the keys that
/// started it, which it takes as typed at its first prompt. A session still running is ended
/// first, as a console window closed is, and its end is not shown.
function start_session(typed_ahead = "") {
  // A new terminal is already as reset leaves it.
  const fresh = session === null;
  const last = session;
  const started = new Session({ write, echo, cells,
    finished: (status, failure) => {
      if (session === started) show_end(status, failure);
    },
    shows_working: () => working_choice.checked,
    options: practising ? practice_options(code_field.value) : [] });
  session = started;
  last?.finish(interrupted_status);
  // The last session's echo belongs to the screen that is cleared: none of it is written.
  held_echo = "";
  spoken.forget();
  if (!fresh) terminal.reset();
  terminal.write(reverse_wraparound);
  again_button.hidden = true;
  show_status(practising ? "Latihan berjalan." : "Program berjalan.");
  terminal.focus();
  session.start(instantiate_program, typed_ahead);
}

/// The program's options for a practice set with the code `typed` in the field: --latihan=CODE,
/// or --latihan alone, for a set at random, where the field is empty. The program judges the
/// code, and says why it does not take one.
function practice_options(typed) {
  const code = typed.trim();
  return [code === "" ? "--latihan" : `--latihan=${code}`];
}

/// Starts a session in the practice where `practice`, or else in the converter, now, whether or
/// not one is running; the sessions that start again after it are in the same. The practice
/// shows the working of every wrong answer, and never asks for the choice to show it: the way
/// back to the converter stands in the choice's place.
function start_in(practice) {
  practising = practice;
  converter_button.hidden = !practice;
  working_label.hidden = practice;
  start_session();
}

/// The page once a session has ended with `status`: Enter or the button starts again. Where the
/// browser cannot run the program at all, the status line says why, and no button offers it.
function show_end(status, failure) {
  if (failure instanceof CannotRun) {
    give_up_keys();
    show_status(failure.message);
    return;
  }
  again_button.hidden = false;
  show_status(status === interrupted_status
    ? `Program dihentikan dengan Ctrl-C (status keluar ${status}). ` +
      "Tekan Enter atau Mulai lagi untuk menjalankannya lagi."
    : `Program selesai dengan status keluar ${status}. ` +
      "Tekan Enter atau Mulai lagi untuk menjalankannya lagi.");
}

/// Where nothing can run, nothing can be typed: the terminal lets go of the focus and takes it no
/// more, so that a tap on it opens no phone keyboard for nothing; nor can a practice be started.
function give_up_keys() {
  terminal.textarea.blur();
  terminal.textarea.disabled = true;
  practice_button.disabled = true;
  converter_button.disabled = true;
}

/// Takes a paste once the session has ended: it starts the next session, its text that session's
/// input as if typed at its first prompt, as a paste with line ends is. What follows the last
/// line end, all of a paste without one, waits on that prompt's line for Enter, in sight, rather
/// than being dropped.
function paste_at_end(event) {
  const text = event.clipboardData?.getData("text/plain") ?? "";
  if (!session.over || text === "") return;
  event.preventDefault();
  event.stopPropagation();
  start_session(as_typed(text));
}

/// Leaves a long press on a touch screen to the browser, which selects the text under the finger
/// and offers its own menu: xterm.js takes its context menu event for a right click's, and moves
/// its text area under the finger, empties it and selects in it, which takes that selection away
/// and the line being typed out of the text area.
function long_press_to_browser(event) {
  if (pressed_by_touch) event.stopPropagation();
}

/// Copies the terminal's selection to the clipboard, as the browser's own copy does (xterm.js
/// answers the copy event with the selection), and lets go of it.
function copy_selection() {
  document.execCommand("copy");
  terminal.clearSelection();
}

/// Has a click or a tap on `label`, a choice's, leave the keys with the terminal where they were,
/// so that the line being typed goes on, and on a phone its keyboard stays up and xterm.js does
/// not empty the text area as the focus leaves: the press does not take the focus, and the label's
/// own click, which would give it to the control as it clicks it, clicks it without. The
/// keyboard's Space and a screen reader's click leave the focus where they put it.
function keys_stay_on_click(label) {
  label.addEventListener("mousedown", (event) => {
    if (box.contains(document.activeElement)) event.preventDefault();
  });
  label.addEventListener("click", (event) => {
    // The label's own click, not the control's that it passes on, and a pointer's.
    if (event.target !== label || event.detail === 0) return;
    if (!box.contains(document.activeElement)) return;
    event.preventDefault();
    label.control.click();
  });
}

/// The keys that the page takes before xterm.js, as browsers' terminals do: false leaves the key
/// to the page and the browser.
function key_for_terminal(event) {
  if (event.type === "keydown" && !modifiers.has(event.key)) {
    if (leaves_terminal(event)) return false;
    spoken.forget();
  }
  if (event.key === "Tab") {
    // Tab leaves the terminal for the button; while the button is hidden it stays, unless
    // Escape came before it. Shift+Tab goes back to the choice above the terminal.
    if (event.type === "keydown" && !event.shiftKey && again_button.hidden && !tab_leaves) {
      event.preventDefault();
    }
    tab_leaves = false;
    return false;
  }
  if (event.type !== "keydown") return true;
  // A phone keyboard's key: its text comes with the input event (see below).
  if (event.keyCode === 229) return false;
  if (!event.ctrlKey || event.altKey || event.metaKey) return true;
  const key = event.key.toLowerCase();
  // Ctrl+C copies where there is a selection and interrupts where there is none; Ctrl+Shift+C
  // copies.
  if (key === "c" && (event.shiftKey || terminal.hasSelection())) {
    event.preventDefault();
    copy_selection();
    return false;
  }
  // Ctrl+V and Ctrl+Shift+V paste: the browser's paste, which xterm.js takes as typed.
  return key !== "v";
}

/// The keys that only change others, and leave the way out of the terminal open.
const modifiers = new Set(["Shift", "Control", "Alt", "Meta", "AltGraph", "CapsLock"]);

/// The way out of the terminal for the keyboard alone, where Tab is the terminal's: Escape, which
/// is said, and then Tab (or Shift+Tab, which leaves in any case). True where `event`, a keydown,
/// is that Escape; any other key but Tab closes the way out again.
function leaves_terminal(event) {
  if (event.key === "Escape") {
    tab_leaves = true;
    spoken.say(terminal_exit_words);
    return true;
  }
  if (event.key !== "Tab") tab_leaves = false;
  return false;
}

/// What screen readers say when Escape is pressed in the terminal (the terminal's description,
/// in the page, names Escape).
const terminal_exit_words = "Tekan Tab untuk keluar dari terminal, atau Shift+Tab untuk kembali " +
  "ke pilihan di atasnya.";

/// Takes the input event `event` of the terminal's text area where it is the page's to take:
/// every composition and replacement (the page takes them from xterm.js, see below), and a phone
/// keyboard's text and edits, wherever in the text area the keyboard made them.
function take_input(event) {
  const textarea = terminal.textarea;
  const replacing =
    event.inputType === "insertCompositionText" || event.inputType === "insertReplacementText";
  if (!replacing && (!phone_text || event.isComposing)) {
    // A key that xterm.js took, which has sent its text; or an event within a composition that
    // is not the composition's text, which types nothing of its own.
    const kept = line_being_typed(textarea.value);
    if (!event.isComposing && kept !== textarea.value) textarea.value = kept;
    keyboard_edits.begin(textarea.value);
    return;
  }
  const typed = keyboard_edits.edit(event.inputType, textarea.value, event.isComposing);
  if (typed !== "") terminal.input(typed);
  // The text area keeps the line being typed and no more, as xterm.js leaves it after Enter.
  if (textarea.value !== keyboard_edits.before) textarea.value = keyboard_edits.before;
}

/// Takes a keyboard's erasing where the text area is empty and the line is not (after a paste,
/// or after the focus left and came back, xterm.js empties it): the browser fires the beforeinput
/// alone, and no input event, as there is nothing in the text area to erase. The page cancels it
/// and types the key that it stands for.
function erase_in_empty_text_area(event) {
  if (!phone_text || event.isComposing || !event.cancelable) return;
  if (terminal.textarea.value !== "" || !erases_backward(event.inputType)) return;
  event.preventDefault();
  terminal.input(keyboard_edits.edit(event.inputType, ""));
}

terminal.onData((data) => {
  if (!session.over) {
    session.discipline.receive(data);
  } else if (data.includes("\r")) {
    // Enter starts again; text with a line end (a paste) is the new session's input as well.
    start_session(data === "\r" ? "" : data);
  }
});
terminal.attachCustomKeyEventHandler(key_for_terminal);
again_button.addEventListener("click", () => start_session());
// The field's Enter, or a phone keyboard's Go, sends the form as its button does.
practice_form.addEventListener("submit", (event) => {
  event.preventDefault();
  start_in(true);
});
converter_button.addEventListener("click", () => start_in(false));
terminal.open(box);
// Set once the terminal is open, as at its making xterm.js gives every row that it makes for
// screen readers a height of 0, and they read them all as one line.
terminal.options.screenReaderMode = true;
speak_as_shown(terminal, box);
keys_from_rows(terminal, box);
rows_apart_from_clicks(box);
// Screen readers say how the keyboard alone leaves the terminal when it gets the keys.
terminal.textarea.setAttribute("aria-describedby", "terminal-hint");
// Phone keyboards start in lower case, and the program takes only A to F as hexadecimal digits:
// the keyboard is asked for capitals.
terminal.textarea.setAttribute("autocapitalize", "characters");
// Before xterm.js, which would take the paste as typed, and the press as a mouse's.
box.addEventListener("paste", paste_at_end, true);
box.addEventListener("pointerdown", (event) => {
  pressed_by_touch = event.pointerType === "touch";
}, true);
box.addEventListener("contextmenu", long_press_to_browser, true);
scroll_by_touch(terminal, box);
// WebKit copies only a selection of the document's own, or where a beforecopy listener cancels
// the event to say that there is one: the terminal's selection is its own (xterm.js answers the
// copy event with it).
document.addEventListener("beforecopy", (event) => {
  if (terminal.hasSelection()) event.preventDefault();
});
// In screen-reader mode xterm.js leaves to the page the text that a keyboard inserts with no key
// of its own: a phone's keyboard sends keys so, with no key event (iOS) or with a keydown of 229
// (Android), which xterm.js is told to leave alone. The text of a key that xterm.js took is
// xterm's, which has sent it already. Compositions are the page's: xterm.js sends a composition's
// text once it ends, taken from where the text area's text ended as it began, which loses a word
// that the keyboard took back into composition and edited; the page follows the text area instead
// as the composition goes, so that the screen shows what the keyboard shows.
for (const type of ["compositionstart", "compositionupdate", "compositionend"]) {
  box.addEventListener(type, (event) => event.stopPropagation(), true);
}
terminal.textarea.addEventListener("keydown", (event) => {
  phone_text = event.keyCode === 229;
}, true);
terminal.textarea.addEventListener("keyup", () => {
  phone_text = true;
}, true);
terminal.textarea.addEventListener("beforeinput", (event) => {
  keyboard_edits.begin(terminal.textarea.value);
  erase_in_empty_text_area(event);
});
// xterm.js empties the text area as the focus leaves, after a paste, and at the keys Enter and
// Ctrl-C that it takes, with no input event; the next edit starts from there, also where the
// browser fires no beforeinput for it (Firefox's editing commands).
for (const type of ["blur", "focus", "paste", "keyup"]) {
  terminal.textarea.addEventListener(type, () => keyboard_edits.begin(terminal.textarea.value));
}
terminal.textarea.addEventListener("input", (event) => {
  take_input(event);
  phone_text = true;
});
// The choice is disabled until here, so that a click before this script has run is not lost, and
// the practice's button, which would send its form and load the page again.
working_choice.checked = remembered_choice(working_key);
working_choice.disabled = false;
practice_button.disabled = false;
working_choice.addEventListener("change", () => {
  remember_choice(working_key, working_choice.checked);
});
keys_stay_on_click(working_label);
window.addEventListener("resize", () => fit(terminal, box));

// Served over HTTP(S), the page can be installed and kept for use offline; opened from disk it
// asks for nothing. The service worker fetches every file afresh, so it waits until the page has
// loaded its own.
if (location.protocol === "https:" || location.protocol === "http:") {
  const manifest = document.createElement("link");
  manifest.rel = "manifest";
  manifest.href = "manifest.webmanifest";
  document.head.append(manifest);
  window.addEventListener("load", () => navigator.serviceWorker?.register("sw.js"));
}

// For a look from the browser's console, and for the browser tests: the terminal, and the
// session.
globalThis.tarvelimo = { terminal, session: () => session };

start_session();
