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

/// A stand-in for the module: its main writes "? ", reads as src/platform_web.cpp does
/// (what is queued, or a wait when nothing is), writes back what it took, and at the end of its
/// input exits with 7.
function echoing_module({ tarvelimo_queued, tarvelimo_wait, tarvelimo_take, tarvelimo_write }) {
  const main = async () => {
    for (;;) {
      tarvelimo_write(encoder.encode("? "));
      let queued = tarvelimo_queued();
      if (queued === 0) queued = await tarvelimo_wait();
      if (queued < 0) return 7;
      tarvelimo_write(tarvelimo_take(queued));
    }
  };
  return Promise.resolve({ ccall: (name) => (name === "main" ? main() : undefined) });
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
