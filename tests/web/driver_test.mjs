// The driver's own failures, where they would otherwise keep the tests waiting: a browser that
// did not start fails at once, with what it said.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { test } from "node:test";

import { browser_path, engine, launch, source_dir, within } from "./page_driver.mjs";

test("a WebKit browser whose inspector port another process has taken fails at once, saying so",
  { skip: engine !== "webkit" && "WebKitWebDriver's alone" }, async () => {
    // Every browser that the drivers start, on every port that they choose, finds it taken.
    process.env.TARVELIMO_HELD_PORT_BROWSER = browser_path();
    process.env.TARVELIMO_MINIBROWSER = `${source_dir}/tests/web/held_inspector_port.mjs`;
    const browser = launch();
    try {
      await assert.rejects(within(browser.new_context({}), 30, "the browser to fail"), new RegExp(
        "the browser did not start: Failed to start remote inspector server on 127\\.0\\.0\\.1:" +
        "\\d+: .*Address already in use"));
    } finally {
      await browser.close();
    }
  });
