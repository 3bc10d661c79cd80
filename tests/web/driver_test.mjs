// The driver's own failures, where they would otherwise keep the tests waiting: a browser that
// did not start fails at once, with what it said.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { test } from "node:test";

import { browser_path, engine, launch, source_dir, within } from "./page_driver.mjs";

// Each: the browser that did not start, the surroundings that its driver is started in, and
// what its context's start says.
const not_started = [
  // Every browser that the drivers start, on every port that they choose, finds it taken.
  ["whose inspector port another process has taken", {
    TARVELIMO_HELD_PORT_BROWSER: browser_path(),
    TARVELIMO_MINIBROWSER: `${source_dir}/tests/web/held_inspector_port.mjs`,
  }, new RegExp("the browser did not start: Failed to start remote inspector server on " +
    "127\\.0\\.0\\.1:\\d+: .*Address already in use")],
  ["that cannot open its display, and exits", { DISPLAY: ":65000" },
    /the browser exited with status \d+ before its session began; it said: .*cannot open display/],
];

for (const [name, surroundings, says] of not_started) {
  test(`a WebKit browser ${name} fails its start at once, saying so`,
    { skip: engine !== "webkit" && "WebKitWebDriver's alone" }, async () => {
      const before = Object.fromEntries(Object.keys(surroundings)
        .map((variable) => [variable, process.env[variable]]));
      Object.assign(process.env, surroundings);
      const browser = launch();
      try {
        await assert.rejects(within(browser.new_context({}), 30, "the browser to fail"), says);
      } finally {
        await browser.close();
        for (const [variable, value] of Object.entries(before)) {
          if (value === undefined) delete process.env[variable];
          else process.env[variable] = value;
        }
      }
    });
}
