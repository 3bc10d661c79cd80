// A session of the program in the page, alone in Node: its input queue, the program's wait, take
// and finish, with a stand-in for the module that reads as the program's standard input does.

import assert from "node:assert/strict";
import { test } from "node:test";

import { Session, interrupted_status } from "../../web/session.js";

const encoder = new TextEncoder();
const text_of = (data) => (typeof data === "string" ? data : new TextDecoder().decode(data));

/// A session whose output and end are kept: `shown` is everything written, in order.
function kept_session() {
  const kept = { shown: [], ends: [] };
  kept.session = new Session({
    write: (data) => kept.shown.push(text_of(data)),
    finished: (status) => kept.ends.push(status),
  });
  return kept;
}

/// A stand-in for the module's memory and its stack, which grows down from the top, with what
/// the page uses of them.
function stand_in_memory() {
  const memory = { HEAPU8: new Uint8Array(256), top: 256 };
  memory.HEAPU32 = new Uint32Array(memory.HEAPU8.buffer);
  memory.stackAlloc = (size) => {
    memory.top = (memory.top - size) & ~3;
    return memory.top;
  };
  memory.allocateUTF8OnStack = (text) => {
    const bytes = encoder.encode(`${text}\0`);
    const address = memory.stackAlloc(bytes.length);
    memory.HEAPU8.set(bytes, address);
    return address;
  };
  return memory;
}

/// The words of main's command line, read from its argc and argv in `memory` as C reads them.
function command_line(memory, argc, argv) {
  const words = [];
  for (let i = 0; i <= argc; ++i) {
    const address = memory.HEAPU32[argv / 4 + i];
    if (i === argc) {
      assert.equal(address, 0, "argv[argc] is not a null pointer");
      break;
    }
    const end = memory.HEAPU8.indexOf(0, address);
    words.push(new TextDecoder().decode(memory.HEAPU8.subarray(address, end)));
  }
  return words;
}

/// A stand-in for the module: its main writes "? ", reads as src/platform_web.cpp does
/// (what is queued, or a wait when nothing is), writes back what it took, and at the end of its
/// input exits with 7. The command line that main was given is kept in `given`.
function echoing_module({ tarvelimo_queued, tarvelimo_wait, tarvelimo_take, tarvelimo_write },
  given = []) {
  const memory = stand_in_memory();
  const main = async (argc, argv) => {
    given.push(command_line(memory, argc, argv));
    for (;;) {
      tarvelimo_write(encoder.encode("? "));
      let queued = tarvelimo_queued();
      if (queued === 0) queued = await tarvelimo_wait();
      if (queued < 0) return 7;
      tarvelimo_write(tarvelimo_take(queued));
    }
  };
  const ccall = (name, _returned, _types, [argc, argv]) =>
    (name === "main" ? main(argc, argv) : undefined);
  return Promise.resolve({ ...memory, ccall });
}

/// Resolves once the event loop has run what is pending (the program's awaits among it).
const settled = () => new Promise((resolve) => setImmediate(resolve));

test("input queued in pieces is taken in order, across and within its pieces", () => {
  const { session } = kept_session();
  session.pass(encoder.encode("A\n"));
  session.pass(encoder.encode("10\n"));
  assert.equal(session.queued(), 5);
  assert.equal(text_of(session.take(3)), "A\n1");
  assert.equal(session.queued(), 2);
  session.end_input();
  assert.equal(text_of(session.take(2)), "0\n");
  assert.equal(session.queued(), -1);
});

test("a wait lasts until input comes, or its end", async () => {
  const { session } = kept_session();
  let woken = null;
  session.wait().then((queued) => { woken = queued; });
  session.discipline.receive("12");
  await settled();
  assert.equal(woken, null, "a line not yet ended is not input");
  session.discipline.receive("\r");
  await settled();
  assert.equal(woken, 3);
  session.take(3);
  const at_end = session.wait();
  session.discipline.receive("\x04");
  assert.equal(await at_end, -1);
  assert.equal(await session.wait(), -1, "input stays ended");
});

test("a session of the module: its output and the echo in order, and its exit status", async () => {
  const kept = kept_session();
  const started = kept.session.start(echoing_module);
  await settled();
  kept.session.discipline.receive("ab\r");
  await settled();
  kept.session.discipline.receive("\x04");
  await started;
  assert.equal(kept.shown.join(""), "? ab\r\nab\n? ");
  assert.deepEqual(kept.ends, [7]);
});

test("keys typed before the session started are taken at its first prompt", async () => {
  const kept = kept_session();
  await kept.session.start(echoing_module, "D\rFF\r\x04");
  assert.equal(kept.shown.join(""), "? D\r\nFF\r\nD\n? FF\n? ");
  assert.deepEqual(kept.ends, [7]);
});

test("main is given the program's name and the session's options as C's argc and argv, " +
  "in UTF-8", async () => {
  for (const options of [[], ["--latihan=4821"], ["--langkah", "--latihan=ü"]]) {
    const given = [];
    const session = new Session({ write: () => {}, finished: () => {}, options });
    await session.start((imports) => echoing_module(imports, given), "\x04");
    assert.deepEqual(given, [["tarvelimo", ...options]]);
  }
});

test("Ctrl-C ends the session once, with 130; what the program would write then is not shown",
  async () => {
    const kept = kept_session();
    const imports = kept.session.imports();
    kept.session.discipline.receive("12\x03");
    imports.tarvelimo_write(encoder.encode("late"));
    imports.printErr("late");
    kept.session.finish(0);
    assert.equal(kept.shown.join(""), "12^C\r\n");
    assert.deepEqual(kept.ends, [interrupted_status]);
    assert.equal(kept.session.over, true);
  });

test("the question whether to show the working is answered as the page says at each asking; " +
  "no, where the page does not say", () => {
  let on = false;
  const { tarvelimo_langkah } = new Session({ write: () => {}, finished: () => {},
    shows_working: () => on }).imports();
  assert.equal(tarvelimo_langkah(), false);
  on = true;
  assert.equal(tarvelimo_langkah(), true);
  on = false;
  assert.equal(tarvelimo_langkah(), false);
  assert.equal(kept_session().session.imports().tarvelimo_langkah(), false);
});

test("a module that cannot be made ends the session with 1", async () => {
  const kept = kept_session();
  await kept.session.start(() => Promise.reject(new Error("no WebAssembly")));
  assert.deepEqual(kept.ends, [1]);
});
