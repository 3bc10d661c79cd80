// One session of the program in the page, from its start to its end: its line discipline, the input
// that the line discipline has passed and the program has not yet taken, the program's wait for
// more, and how the session ended. The program reads and writes through the functions of imports()
// (see src/platform_web.cpp).

import { LineDiscipline } from "./line_discipline.js";

/// The exit status that a shell reports for a program stopped by Ctrl-C (128 + SIGINT).
export const interrupted_status = 130;

/// The program's name, as its command line's first word.
const program_name = "tarvelimo";

/// The address of main's argv for `words` in `instance`'s memory: each word in UTF-8 with its
/// NUL, then the table of their addresses with a null one after the last, all on the module's
/// stack, below the frames of the main that is called next. An instance runs main once, so the
/// room is never given back.
function argument_vector(instance, words) {
  const addresses = words.map((word) => instance.allocateUTF8OnStack(word));
  const table = instance.stackAlloc(4 * (words.length + 1));
  instance.HEAPU32.set([...addresses, 0], table / 4);
  return table;
}

export class Session {
  /// `write(data)` shows the program's output, and `echo(text)` the echo of what is typed (by
  /// `write` unless told); `finished(status, failure)` is told once, when the session ends, with
  /// the error that ended it where it failed; `cells` counts cells for the line discipline;
  /// `shows_working()` says whether the program is to show its working for the number that it
  /// has just converted (never, unless told); `options` are the words of the program's command
  /// line after its name (none unless told), such as ["--latihan=4821"].
  constructor({ write, echo = write, finished, cells, shows_working = () => false, options = [] }) {
    this.write = write;
    this.options = options;
    this.finished = finished;
    this.shows_working = shows_working;
    this.input = [];  // the pieces of input passed and not yet taken, in order
    this.queued_bytes = 0;  // the bytes in them
    this.input_ended = false;
    this.wake = null;  // resolves the program's wait for input, while it waits
    this.typed_ahead = "";  // keys typed before the program started, not yet received
    this.status = null;  // the exit status, once the session has ended
    this.discipline = new LineDiscipline({
      echo,
      send: (bytes) => this.pass(bytes),
      end: () => this.end_input(),
      interrupt: () => this.finish(interrupted_status),
      cells,
    });
  }

  get over() {
    return this.status !== null;
  }

  /// Queues `bytes` of input for the program.
  pass(bytes) {
    this.input.push(bytes);
    this.queued_bytes += bytes.length;
    this.wake_program();
  }

  /// Ends the program's input once what is queued has been taken.
  end_input() {
    this.input_ended = true;
    this.wake_program();
  }

  /// The bytes of input waiting, or -1 once input has ended and none are left.
  queued() {
    return this.queued_bytes === 0 && this.input_ended ? -1 : this.queued_bytes;
  }

  /// Resolves with queued() once it is no longer 0. Keys typed before the program started are
  /// taken now, at its first wait, as if typed at its first prompt.
  wait() {
    const typed = this.typed_ahead;
    this.typed_ahead = "";
    const waited = new Promise((resolve) => {
      this.wake = resolve;
    });
    if (typed !== "") this.discipline.receive(typed);
    this.wake_program();
    return waited;
  }

  wake_program() {
    if (this.wake === null || this.queued() === 0) return;
    this.wake(this.queued());
    this.wake = null;
  }

  /// The first `count` bytes of the input, taken from its queue.
  take(count) {
    const bytes = new Uint8Array(count);
    let filled = 0;
    while (filled < count) {
      const piece = this.input[0];
      const used = Math.min(piece.length, count - filled);
      bytes.set(piece.subarray(0, used), filled);
      filled += used;
      if (used === piece.length) this.input.shift();
      else this.input[0] = piece.subarray(used);
    }
    this.queued_bytes -= count;
    return bytes;
  }

  /// Ends the session with `status`, once: a session stopped by Ctrl-C is left waiting for input
  /// that never comes, and what it would write later is not shown.
  finish(status, failure = null) {
    if (this.over) return;
    this.status = status;
    this.finished(status, failure);
  }

  /// What the module is given: the program's standard streams, its standard error, which it
  /// writes only when its surroundings fail, and the question that it asks after each number
  /// that it has converted: whether to show the working, as the page says at that moment.
  imports() {
    return {
      tarvelimo_langkah: () => this.shows_working(),
      tarvelimo_queued: () => this.queued(),
      tarvelimo_wait: () => this.wait(),
      tarvelimo_take: (count) => this.take(count),
      tarvelimo_write: (bytes) => {
        if (!this.over) this.write(bytes);
      },
      printErr: (line) => {
        if (!this.over) this.write(line + "\n");
      },
    };
  }

  /// Runs the program: `new_instance(imports)` makes an instance of the module, whose main is
  /// awaited, given the session's command line, as it waits for input; its exit status ends the
  /// session, and a failure ends it with 1 and the error. `typed_ahead` is what was typed for the
  /// session before it started.
  async start(new_instance, typed_ahead = "") {
    this.typed_ahead = typed_ahead;
    let status = 1;
    let failure = null;
    try {
      const instance = await new_instance(this.imports());
      const words = [program_name, ...this.options];
      status = await instance.ccall("main", "number", ["number", "number"],
        [words.length, argument_vector(instance, words)], { async: true });
    } catch (error) {
      failure = error;
    }
    this.finish(status, failure);
  }
}
