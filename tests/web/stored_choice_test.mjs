// The student's choice kept for the next visit, alone in Node: read back as it was left, and
// off, without an error, wherever the browser's storage is missing or refuses.

import assert from "node:assert/strict";
import { test } from "node:test";

import { remember_choice, remembered_choice } from "../../web/stored_choice.js";

/// A storage that keeps what it is given, as localStorage does: strings by key.
function kept_storage() {
  const kept = new Map();
  return {
    getItem: (key) => kept.get(key) ?? null,
    setItem: (key, value) => kept.set(key, String(value)),
  };
}

const refuses = (name) => () => {
  throw new DOMException("refused", name);
};

test("a choice is read back as it was last left, by its own key", () => {
  const storage = kept_storage();
  const from = () => storage;
  assert.equal(remembered_choice("a", from), false, "never made: off");
  remember_choice("a", true, from);
  assert.equal(remembered_choice("a", from), true);
  assert.equal(remembered_choice("b", from), false);
  remember_choice("a", false, from);
  assert.equal(remembered_choice("a", from), false);
});

// Each storage that cannot keep the choice, as a browser gives it.
const unusable = [
  ["no storage at all", () => undefined],
  ["storage refused when asked for (cookies off, some pages from disk)",
    refuses("SecurityError")],
  ["storage that refuses every call", () => ({ getItem: refuses("SecurityError"),
    setItem: refuses("SecurityError") })],
  ["storage that is full", () => ({ getItem: () => null, setItem: refuses("QuotaExceededError") })],
];

for (const [name, storage] of unusable) {
  test(`${name}: off, and kept without an error`, () => {
    assert.equal(remembered_choice("a", storage), false);
    assert.doesNotThrow(() => remember_choice("a", true, storage));
    assert.equal(remembered_choice("a", storage), false);
  });
}
