// The page: one terminal, and in it one run of the program at a time. The program is the C++
// one, compiled to WebAssembly (tarvelimo_module, loaded before this script, and web/program.js,
// which compiles its WebAssembly once); the page only
// connects its standard streams to the terminal, through a line discipline, and starts it
// again when it has ended.

import { LineDiscipline } from "./line_discipline.js";
import { CannotRun, start_program } from "./program.js";

/// The exit status that a shell reports for a program stopped by Ctrl-C (128 + SIGINT).
const interrupted_status = 130;
/// A console's columns where the page is wide enough, and the fewest that keep every line of the
/// program on one row (its widest is 52 characters).
const widest_columns = 80;
const fewest_columns = 56;
const console_rows = 24;

const status_line = document.getElementById("status");
const again_button = document.getElementById("again");
const terminal = new Terminal({
  cols: widest_columns,
  rows: console_rows,
  convertEol: true,  // a line end goes back to the first column, as a console's output does
  screenReaderMode: true,
  theme: { background: "#000000", foreground: "#ffffff", cursor: "#ffffff" },
});

// The state of the page, all of it: the run in progress, or the last one once it has ended;
// whether xterm has taken the key last pressed itself (see the input listener below); and the
// echo not yet written (see echo).
let run = null;
let key_pressed = false;
let held_echo = "";

/// Echoes `text` once the script that echoes it has run, with all else that it echoes, in one
/// write: a paste echoes each of its characters, and xterm takes one long write far faster than
/// thousands of one character. Every other write to the terminal writes what is held first.
function echo(text) {
  if (held_echo === "") queueMicrotask(write_held_echo);
  held_echo += text;
}

function write_held_echo() {
  if (held_echo === "") return;
  const text = held_echo;
  held_echo = "";
  terminal.write(text);
}

/// The width of a cell of the terminal at `size` pixels, measured on the page's monospace font.
function cell_width(size) {
  const probe = document.createElement("span");
  probe.style.font = `${size}px ${terminal.options.fontFamily}`;
  probe.style.position = "absolute";
  probe.style.visibility = "hidden";
  probe.textContent = "0".repeat(100);
  document.body.append(probe);
  const width = probe.getBoundingClientRect().width / 100;
  probe.remove();
  return width;
}

/// Fits the terminal to the page's width: 80 columns at 16 pixels where there is room; on a
/// narrower screen, a smaller font, down to 8 pixels, so that at least 56 columns fit.
function fit() {
  const box = document.getElementById("terminal");
  const style = getComputedStyle(box);
  const width = box.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
  const cell = cell_width(16) / 16;  // per pixel of font size
  const size = Math.max(8, Math.min(16, Math.floor(width / (fewest_columns * cell))));
  const columns = Math.min(widest_columns, Math.floor(width / (cell * size)));
  terminal.options.fontSize = size;
  terminal.resize(Math.max(fewest_columns, columns), console_rows);
}

/// Starts a fresh run on a clear screen, as a new console window would: a new instance of the
/// module, with nothing carried over from the last run.
function start_run() {
  const this_run = {
    input: [],  // lines sent by the line discipline and not yet taken by the program
    queued: 0,  // the bytes in them
    input_ended: false,
    wake: null,  // resolves the program's wait for input
    over: false,
  };
  const is_current = () => run === this_run && !this_run.over;
  const queued = () => (this_run.queued === 0 && this_run.input_ended ? -1 : this_run.queued);
  const wake = () => {
    if (this_run.wake === null) return;
    this_run.wake(queued());
    this_run.wake = null;
  };
  this_run.discipline = new LineDiscipline({
    echo,
    send: (bytes) => {
      this_run.input.push(bytes);
      this_run.queued += bytes.length;
      wake();
    },
    end: () => {
      this_run.input_ended = true;
      wake();
    },
    interrupt: () => finish(this_run, interrupted_status),
  });
  run = this_run;
  write_held_echo();
  terminal.reset();
  status_line.textContent = "Program berjalan.";
  again_button.hidden = true;
  terminal.focus();

  start_program({
    // The program's standard streams (see src/platform_web.cpp).
    tarvelimo_queued: queued,
    tarvelimo_wait: () => new Promise((resolve) => {
      this_run.wake = resolve;
    }),
    tarvelimo_take: (count) => take(this_run, count),
    tarvelimo_write: (bytes) => {
      if (!is_current()) return;
      write_held_echo();
      terminal.write(bytes);
    },
    // Standard error, which the program writes only when its surroundings fail.
    printErr: (line) => {
      if (!is_current()) return;
      write_held_echo();
      terminal.write(line + "\n");
    },
  })
    .then((instance) => instance.ccall("main", "number", ["number", "number"], [0, 0],
      { async: true }))
    .then((status) => finish(this_run, status),
      (error) => (error instanceof CannotRun ? cannot_run(this_run, error) : finish(this_run, 1)));
}

/// The first `count` bytes of the run's input, taken from its queue.
function take(this_run, count) {
  const bytes = new Uint8Array(count);
  let filled = 0;
  while (filled < count) {
    const piece = this_run.input[0];
    const used = Math.min(piece.length, count - filled);
    bytes.set(piece.subarray(0, used), filled);
    filled += used;
    if (used === piece.length) this_run.input.shift();
    else this_run.input[0] = piece.subarray(used);
  }
  this_run.queued -= count;
  return bytes;
}

/// Ends `this_run` with `status`: the page says so, and Enter or the button starts again. A run
/// stopped by Ctrl-C is left waiting for input that never comes, and is dropped.
function finish(this_run, status) {
  if (this_run.over) return;
  this_run.over = true;
  status_line.textContent = status === interrupted_status
    ? `Program dihentikan dengan Ctrl-C (status keluar ${status}). ` +
      "Tekan Enter atau Mulai lagi untuk menjalankannya lagi."
    : `Program selesai dengan status keluar ${status}. ` +
      "Tekan Enter atau Mulai lagi untuk menjalankannya lagi.";
  again_button.hidden = false;
}

/// Ends `this_run` before it could start, where the browser cannot run the program: the status
/// line says why, and nothing offers to start it again.
function cannot_run(this_run, error) {
  this_run.over = true;
  status_line.textContent = error.message;
  again_button.hidden = true;
}

terminal.onData((data) => {
  if (!run.over) run.discipline.receive(data);
  else if (data.includes("\r")) start_run();
});
// Tab leaves the terminal for the button, so that the page works with the keyboard alone.
terminal.attachCustomKeyEventHandler((event) => event.key !== "Tab");
again_button.addEventListener("click", start_run);
terminal.open(document.getElementById("terminal"));
// WebKit copies only a selection of the document's own, or where a beforecopy listener cancels
// the event to say that there is one: the terminal's selection is its own (xterm.js answers the
// copy event with it).
document.addEventListener("beforecopy", (event) => {
  if (terminal.hasSelection()) event.preventDefault();
});
// In screen-reader mode xterm leaves to the page the text that a phone's keyboard inserts with
// no key press of its own (an input event alone): it is taken as typed. Text that follows a key
// press is xterm's, which has sent it already.
terminal.textarea.addEventListener("keydown", () => {
  key_pressed = false;
}, true);
terminal.textarea.addEventListener("keypress", () => {
  key_pressed = true;
}, true);
terminal.textarea.addEventListener("input", (event) => {
  if (!key_pressed && event.inputType === "insertText" && event.data && !event.isComposing) {
    terminal.input(event.data);
  }
  key_pressed = false;
});
fit();
window.addEventListener("resize", fit);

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

// For a look from the browser's console, and for the browser tests: the terminal, and the run.
globalThis.tarvelimo = { terminal, run: () => run };

start_run();
